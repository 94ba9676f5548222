// A plug-in for the bridge client's tests that must be refused: the bridge's identifier with an older version.

#include <QObject>
#include <QtPlugin>

#include "deskbridge/DeskBridgeCommonInterface.h"

class OtherVersionPlugin : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID DeskBridgeCommonInterface_iid FILE "OtherVersion.json")
};

#include "OtherVersionPlugin.moc"
