#pragma once

// The root object of the desktop bridge plug-in: the desktop services of the registered main window and
// of the application, and the interception of the window's close requests and of quit requests (see the
// interface for the rules). One instance per loaded plug-in; main thread only.
//
// Interception is an application-wide event filter: a close event of the registered window and a quit
// event of the application are refused while their handler is set, and the handler runs instead. The
// final quit passes both; when the window's own close flow or the quit is refused after all, the final
// quit is cancelled and the terminating flag is cleared, so that the handlers work again.
//
// The window's picture: a widget's window draws itself into it (QWidget::grab), so it holds exactly what
// the window shows, whatever lies over it on the desktop; any other window is grabbed from its screen.
//
// Trackpad capture: one MacTrackpadView at a time; a new capture finishes the one before it. Its reports
// are queued to this object, so that none is delivered once the plug-in is gone.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include "deskbridge/DeskBridgeCommonInterface.h"
#include "deskbridge/MacTrackpadView.h"

class DeskBridgeCommon : public QObject, public DeskBridgeCommonInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID DeskBridgeCommonInterface_iid FILE "DeskBridge.json")
  Q_INTERFACES(DeskBridgeCommonInterface)

public:
  DeskBridgeCommon();
  ~DeskBridgeCommon() override;

  void setMainWindow(QWindow* window) override;

  QSizeF mainWindowScreenSize() override;
  QSizeF mainWindowScreenSizeWithScaleFactor() override;
  double mainWindowScaleFactor() override;
  bool mainWindowIsActive() override;
  bool applicationIsActive() override;

  void toggleFullScreen() override;
  void centerWindow() override;
  void showWindow() override;
  void hideWindow() override;
  QImage windowImage() override;

  void setWindowCloseHandler(std::function<void()> handler) override;
  void setApplicationCloseHandler(std::function<void()> handler) override;
  void closeApplication() override;
  bool applicationIsTerminating() override;

  void beginListeningForTrackpadEvents(QWidget* window, const QRectF& rect, TrackpadBlock block) override;
  void finishListeningForTrackpadEvents() override;
  bool isListeningForTrackpadEvents() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void finalQuit();

  QPointer<QWindow> m_window;
  std::function<void()> m_windowCloseHandler;
  std::function<void()> m_applicationCloseHandler;
  bool m_terminating = false;
  QPointer<MacTrackpadView> m_trackpadView;
};
