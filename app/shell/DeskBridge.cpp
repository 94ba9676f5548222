#include "app/shell/DeskBridge.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

std::optional<double>& scaleFactorForTesting() {
  static std::optional<double> factor;
  return factor;
}

}  // namespace

void DeskBridge::setMainWindowScaleFactorForTesting(std::optional<double> factor) { scaleFactorForTesting() = factor; }

double DeskBridge::mainWindowScaleFactor() {
  if (scaleFactorForTesting()) return *scaleFactorForTesting();
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 1.0;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}
