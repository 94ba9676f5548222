#include "deskbridge/DeskBridgeCommon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

bool isGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QScreen* primaryScreen() { return isGuiApplication() ? QGuiApplication::primaryScreen() : nullptr; }

// The top-level widget that window is the native window of; null for a window of no widget.
QWidget* widgetOfWindow(const QWindow* window) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window) return widget;
  return nullptr;
}

}  // namespace

DeskBridgeCommon::DeskBridgeCommon() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

DeskBridgeCommon::~DeskBridgeCommon() {
  // The view's code goes with the plug-in.
  delete m_trackpadView.data();
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

void DeskBridgeCommon::setMainWindow(QWindow* window) { m_window = window; }

QSizeF DeskBridgeCommon::mainWindowScreenSize() {
  QScreen* screen = m_window != nullptr ? m_window->screen() : primaryScreen();
  if (screen == nullptr) return {0, 0};
  return QSizeF(screen->geometry().size());
}

QSizeF DeskBridgeCommon::mainWindowScreenSizeWithScaleFactor() {
  QScreen* main = primaryScreen();
  if (main == nullptr) return {0, 0};
  return mainWindowScreenSize() * main->devicePixelRatio();
}

double DeskBridgeCommon::mainWindowScaleFactor() {
  QScreen* main = primaryScreen();
  return main != nullptr ? main->devicePixelRatio() : 0.0;
}

bool DeskBridgeCommon::mainWindowIsActive() { return m_window != nullptr && m_window->isActive(); }

bool DeskBridgeCommon::applicationIsActive() {
  return isGuiApplication() && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void DeskBridgeCommon::toggleFullScreen() {
  if (m_window == nullptr) return;
  m_window->setWindowStates(m_window->windowStates() ^ Qt::WindowFullScreen);
}

void DeskBridgeCommon::centerWindow() {
  if (m_window == nullptr || m_window->screen() == nullptr) return;
  QRect frame = m_window->frameGeometry();
  frame.moveCenter(m_window->screen()->availableGeometry().center());
  m_window->setFramePosition(frame.topLeft());
}

void DeskBridgeCommon::showWindow() {
  if (m_window == nullptr) return;
  m_window->show();
  m_window->raise();
  m_window->requestActivate();
}

void DeskBridgeCommon::hideWindow() {
  if (m_window != nullptr) m_window->hide();
}

QImage DeskBridgeCommon::windowImage() {
  if (m_window == nullptr) return {};
  if (QWidget* widget = widgetOfWindow(m_window)) return widget->grab().toImage();
  QScreen* screen = m_window->screen();
  if (screen == nullptr) return {};
  return screen->grabWindow(m_window->winId()).toImage();
}

void DeskBridgeCommon::setWindowCloseHandler(std::function<void()> handler) {
  m_windowCloseHandler = std::move(handler);
}

void DeskBridgeCommon::setApplicationCloseHandler(std::function<void()> handler) {
  m_applicationCloseHandler = std::move(handler);
}

void DeskBridgeCommon::closeApplication() {
  QMetaObject::invokeMethod(this, &DeskBridgeCommon::finalQuit, Qt::QueuedConnection);
}

bool DeskBridgeCommon::applicationIsTerminating() { return m_terminating; }

void DeskBridgeCommon::finalQuit() {
  m_terminating = true;
  // The window's own close flow decides first; a refusal cancels the quit.
  if (m_window != nullptr && m_window->isVisible() && !m_window->close()) {
    m_terminating = false;
    return;
  }
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(application, &quit);
  if (!quit.isAccepted()) m_terminating = false;
}

bool DeskBridgeCommon::eventFilter(QObject* watched, QEvent* event) {
  if (m_terminating) return false;
  if (event->type() == QEvent::Close && m_window != nullptr && watched == m_window && m_windowCloseHandler) {
    event->ignore();
    std::function<void()> handler = m_windowCloseHandler;
    handler();
    return true;
  }
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && m_applicationCloseHandler) {
    event->ignore();
    std::function<void()> handler = m_applicationCloseHandler;
    handler();
    return true;
  }
  return false;
}

void DeskBridgeCommon::beginListeningForTrackpadEvents(QWidget* window, const QRectF& rect, TrackpadBlock block) {
  finishListeningForTrackpadEvents();
  if (window == nullptr) return;
  auto* view = new MacTrackpadView(window, rect, this);
  view->setBlock(std::move(block));
  m_trackpadView = view;
  view->beginListeningForTrackpadEvents();
}

void DeskBridgeCommon::finishListeningForTrackpadEvents() {
  if (m_trackpadView != nullptr) m_trackpadView->finishListeningForTrackpadEvents();
}

bool DeskBridgeCommon::isListeningForTrackpadEvents() {
  return m_trackpadView != nullptr && m_trackpadView->listeningForTrackpadEvents();
}
