#include "app/shell/DeskBridge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>

#include <memory>

#include "deskbridge/DeskBridgeCommonInterface.h"
#include "foundation/CLog.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace {

using QV::Foundation::CLog;

struct Binding {
  bool tried = false;
  std::unique_ptr<QPluginLoader> loader;
  QPointer<QObject> root;
  DeskBridgeCommonInterface* bridge = nullptr;
  std::optional<QString> executableFolder;
  std::optional<double> scaleFactor;
  std::function<void(const tk::Window*, const tk::Rect&, DeskBridge::TrackpadBlock)> beginTrackpadForTesting;
  std::function<void()> finishTrackpadForTesting;
};

Binding& binding() {
  static Binding value;
  return value;
}

void failed(const QString& path, const char* reason) {
  CLog::Format("DeskBridge: Failed to load %s: %s", qUtf8Printable(path), reason);
}

void forget() {
  Binding& b = binding();
  if (b.loader != nullptr) b.loader->unload();
  b.loader.reset();
  b.root = nullptr;
  b.bridge = nullptr;
  b.tried = false;
}

// The bridge, or nullptr for the null bridge. Tries once per process.
DeskBridgeCommonInterface* bridge() {
  Binding& b = binding();
  if (b.tried) return b.root != nullptr ? b.bridge : nullptr;
  b.tried = true;
  QString path = DeskBridge::pluginPath();
  if (path.isEmpty()) {
    failed(QStringLiteral("the bridge plug-in"), "no application, so no executable folder");
    return nullptr;
  }
  // Only this absolute file: a missing one is never looked for elsewhere.
  QFileInfo file(path);
  if (!file.isAbsolute() || !file.isFile()) {
    failed(path, "no such file");
    return nullptr;
  }
  auto loader = std::make_unique<QPluginLoader>(file.absoluteFilePath());
  QJsonObject meta = loader->metaData();
  if (meta.isEmpty()) {
    failed(path, "not a plug-in");
    return nullptr;
  }
  if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(DeskBridgeCommonInterface_iid) ||
      meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("version")).toInt(-1) !=
          DeskBridgeCommonInterface::kVersion) {
    failed(path, "another interface or version");
    return nullptr;
  }
  QObject* root = loader->instance();
  auto* common = qobject_cast<DeskBridgeCommonInterface*>(root);
  if (common == nullptr) {
    if (root == nullptr) {
      failed(path, qUtf8Printable(loader->errorString()));
    } else {
      failed(path, "its root object has no bridge interface");
    }
    loader->unload();
    return nullptr;
  }
  b.loader = std::move(loader);
  b.root = root;
  b.bridge = common;
  return common;
}

}  // namespace

QString DeskBridge::pluginPath() {
  const Binding& b = binding();
  QString folder;
  if (b.executableFolder) {
    folder = *b.executableFolder;
  } else {
    if (QCoreApplication::instance() == nullptr) return {};
    folder = QCoreApplication::applicationDirPath();
  }
  if (folder.isEmpty()) return {};
  return folder + QStringLiteral("/plugins/libDeskBridge.so");
}

bool DeskBridge::isLoaded() { return bridge() != nullptr; }

void DeskBridge::setMainWindow(QWindow* window) {
  if (auto* b = bridge()) b->setMainWindow(window);
}

QSizeF DeskBridge::mainWindowScreenSize() {
  auto* b = bridge();
  return b != nullptr ? b->mainWindowScreenSize() : QSizeF(0, 0);
}

QSizeF DeskBridge::mainWindowScreenSizeWithScaleFactor() {
  auto* b = bridge();
  return b != nullptr ? b->mainWindowScreenSizeWithScaleFactor() : QSizeF(0, 0);
}

double DeskBridge::mainWindowScaleFactor() {
  if (binding().scaleFactor) return *binding().scaleFactor;
  auto* b = bridge();
  return b != nullptr ? b->mainWindowScaleFactor() : 1.0;
}

bool DeskBridge::mainWindowIsActive() {
  auto* b = bridge();
  return b != nullptr && b->mainWindowIsActive();
}

bool DeskBridge::applicationIsActive() {
  auto* b = bridge();
  return b != nullptr && b->applicationIsActive();
}

void DeskBridge::toggleFullScreen() {
  if (auto* b = bridge()) b->toggleFullScreen();
}

void DeskBridge::centerWindow() {
  if (auto* b = bridge()) b->centerWindow();
}

void DeskBridge::showWindow() {
  if (auto* b = bridge()) b->showWindow();
}

void DeskBridge::hideWindow() {
  hideColorPanel();
  if (auto* b = bridge()) b->hideWindow();
}

QImage DeskBridge::windowImage() {
  auto* b = bridge();
  if (b == nullptr) return {};
  QImage image = b->windowImage();
  if (image.isNull())
    CLog::Line("DeskBridge: no window image: there is no main window, or the desktop gave no picture of it");
  return image;
}

void DeskBridge::setWindowCloseBlock(std::function<void()> block) {
  if (auto* b = bridge()) b->setWindowCloseHandler(std::move(block));
}

void DeskBridge::setApplicationCloseBlock(std::function<void()> block) {
  if (auto* b = bridge()) b->setApplicationCloseHandler(std::move(block));
}

void DeskBridge::closeApplication() {
  if (auto* b = bridge()) b->closeApplication();
}

tk::Rect DeskBridge::rectForNativeWindow(const tk::Rect& rect, const tk::Window* window) {
  constexpr double kDesktopContentScale = 0.77;
  double height = window != nullptr ? window->bounds().size.height : 0.0;
  return tk::Rect(kDesktopContentScale * rect.origin.x,
                  kDesktopContentScale * (height - rect.origin.y - rect.size.height),
                  kDesktopContentScale * rect.size.width, kDesktopContentScale * rect.size.height);
}

QWidget* DeskBridge::nativeWindowForWindow(const tk::Window* window) {
  tk::WindowHost* host = tk::WindowHost::hostOf(window);
  return host != nullptr ? host->QWidget::window() : nullptr;
}

QRectF DeskBridge::rectInNativeWindow(const tk::Rect& rect, const tk::Window* window) {
  tk::WindowHost* host = tk::WindowHost::hostOf(window);
  if (host == nullptr) return rect.toQt();
  return QRectF(host->mapTo(host->QWidget::window(), rect.origin.toQt()), rect.size.toQt());
}

bool DeskBridge::canListenForTrackpadEvents() {
  return binding().beginTrackpadForTesting != nullptr || bridge() != nullptr;
}

bool DeskBridge::beginListeningForTrackpadEventsInWindow(const tk::Window* window, const tk::Rect& rect,
                                                         TrackpadBlock block) {
  if (binding().beginTrackpadForTesting) {
    binding().beginTrackpadForTesting(window, rect, std::move(block));
    return true;
  }
  auto* b = bridge();
  if (b == nullptr) return false;
  QWidget* native = nativeWindowForWindow(window);
  if (native == nullptr) {
    CLog::Line("DeskBridge: no desktop window shows the window, so the trackpad capture does not start");
    return false;
  }
  b->beginListeningForTrackpadEvents(
      native, rectInNativeWindow(rect, window),
      [block = std::move(block)](const DeskBridgeCommonInterface::TrackpadReport& report) {
        if (block)
          block(tk::Point::fromQt(report.point), tk::Size::fromQt(report.deviceSize), report.state, report.timestamp,
                report.finished);
      });
  return true;
}

void DeskBridge::finishListeningForTrackpadEvents() {
  if (binding().beginTrackpadForTesting) {
    if (binding().finishTrackpadForTesting) binding().finishTrackpadForTesting();
    return;
  }
  if (auto* b = bridge()) b->finishListeningForTrackpadEvents();
}

bool DeskBridge::isListeningForTrackpadEvents() {
  auto* b = bridge();
  return b != nullptr && b->isListeningForTrackpadEvents();
}

void DeskBridge::setTrackpadListenerForTesting(
    std::function<void(const tk::Window* window, const tk::Rect& rect, TrackpadBlock block)> begin,
    std::function<void()> finish) {
  binding().beginTrackpadForTesting = std::move(begin);
  binding().finishTrackpadForTesting = std::move(finish);
}

void DeskBridge::setMainWindowScaleFactorForTesting(std::optional<double> factor) { binding().scaleFactor = factor; }

void DeskBridge::setExecutableFolderForTesting(std::optional<QString> folder) {
  forget();
  binding().executableFolder = std::move(folder);
}
