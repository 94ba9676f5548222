#pragma once

// What the desktop bridge plug-in offers the application: the desktop services that the toolkit itself
// does not reach (the main window's screen, showing and hiding the window, and the interception of its
// close button and of the application's quit request). The application never links the plug-in: it
// loads it at run time from the plug-ins folder beside its executable and asks its root object for this
// interface, checked by identifier and version. Main thread only.
//
// Rules of the services:
// - The main window is the window the application registers (setMainWindow), never "the first window".
//   Without a registered window the window services answer for no window.
// - Without a screen the sizes are (0, 0) and the scale factor is 0.0; without a window mainWindowIsActive
//   answers false and the actions do nothing.
// - Close interception: while a window close handler is set, a close request of the registered main
//   window is refused and the handler runs instead; while an application close handler is set, a quit
//   request is refused and that handler runs instead. closeApplication schedules the final quit: the
//   registered window's own close flow runs (the handlers are passed by) and, when it accepts, the
//   application quits; when it refuses, the quit is cancelled and the handlers work again.

#include <QSizeF>
#include <QtPlugin>

#include <functional>

class QWindow;

class DeskBridgeCommonInterface {
public:
  // The version of the interface; a plug-in of another version is not used.
  static constexpr int kVersion = 1;

  virtual ~DeskBridgeCommonInterface() = default;

  // The window whose services the bridge gives; nullptr unregisters it. The bridge does not own it and
  // forgets it when it is destroyed.
  virtual void setMainWindow(QWindow* window) = 0;

  // The full size, in points, of the main window's screen (of the primary screen without a main window).
  virtual QSizeF mainWindowScreenSize() = 0;
  // mainWindowScreenSize in pixels (multiplied by the primary screen's scale factor).
  virtual QSizeF mainWindowScreenSizeWithScaleFactor() = 0;
  // The primary screen's device pixel ratio.
  virtual double mainWindowScaleFactor() = 0;
  virtual bool mainWindowIsActive() = 0;
  virtual bool applicationIsActive() = 0;

  virtual void toggleFullScreen() = 0;
  virtual void centerWindow() = 0;
  virtual void showWindow() = 0;
  virtual void hideWindow() = 0;

  // Empty handlers restore the standard close and quit behaviour.
  virtual void setWindowCloseHandler(std::function<void()> handler) = 0;
  virtual void setApplicationCloseHandler(std::function<void()> handler) = 0;
  // Schedules the final quit on the main event loop and returns at once.
  virtual void closeApplication() = 0;
  // Whether the final quit has begun and not been cancelled.
  virtual bool applicationIsTerminating() = 0;
};

#define DeskBridgeCommonInterface_iid "com.quorvane.dabwork.DeskBridgeCommon/1"
Q_DECLARE_INTERFACE(DeskBridgeCommonInterface, DeskBridgeCommonInterface_iid)
