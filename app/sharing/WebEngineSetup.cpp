#include "app/sharing/WebEngineSetup.h"

#include <QCoreApplication>

#include <cstdlib>

#include <unistd.h>

#include "foundation/CLog.h"

void prepareWebEngineBeforeApplication() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0 && std::getenv("QTWEBENGINE_DISABLE_SANDBOX") == nullptr) {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QV::Foundation::CLog::Line("The web engine runs without its sandbox: the program runs as the superuser");
  }
}
