#include "app/shell/DeskBridge.h"

#include <QGuiApplication>
#include <QScreen>

double DeskBridge::mainWindowScaleFactor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 1.0;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}
