// A plug-in for the bridge client's tests that must be refused: another identifier with the bridge's version.

#include <QObject>
#include <QtPlugin>

#include "deskbridge/DeskBridgeCommonInterface.h"

class OtherIdentifierPlugin : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "com.quorvane.dabwork.DeskBridgeCommon/0" FILE "OtherIdentifier.json")
};

#include "OtherIdentifierPlugin.moc"
