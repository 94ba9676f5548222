// A plug-in for the bridge client's tests that must be refused: the bridge's identifier and version, but a root object without the interface.

#include <QObject>
#include <QtPlugin>

#include "deskbridge/DeskBridgeCommonInterface.h"

class NoInterfacePlugin : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID DeskBridgeCommonInterface_iid FILE "NoInterface.json")
};

#include "NoInterfacePlugin.moc"
