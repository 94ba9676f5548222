#pragma once

// What the desktop bridge plug-in offers the application: the desktop services that the toolkit itself
// does not reach (the main window's screen, showing and hiding the window, and the interception of its
// close button and of the application's quit request, and the trackpad capture that feeds the signature
// pad from the pointer). The application never links the plug-in: it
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
// - windowImage is the registered main window's picture: its contents, without the desktop's frame, at the
//   window's size times its device pixel ratio; null without a window or when the desktop gives none.
// - Trackpad capture: a transparent capture view over a rectangle of a window follows the pointer's
//   relative motion with the cursor hidden and held at the view's centre; the pointer with its left button
//   down is the one finger on the pad. Reports reach the block later, on the main thread, in the order
//   they were raised; the block is read when a report is delivered. The capture ends at the first key
//   press, when the window is deactivated, hidden, closed or destroyed, at an explicit finish and when a
//   new capture begins (one capture at a time), always with a last report that says so; the cursor comes
//   back whichever way it ends. All timestamps are seconds of one monotonic clock.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtPlugin>

#include <functional>

class QImage;
class QWidget;
class QWindow;

class DeskBridgeCommonInterface {
public:
  // The version of the interface; a plug-in of another version is not used.
  static constexpr int kVersion = 3;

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
  // The main window's picture (see the rules above); the caller keeps it.
  virtual QImage windowImage() = 0;

  // Empty handlers restore the standard close and quit behaviour.
  virtual void setWindowCloseHandler(std::function<void()> handler) = 0;
  virtual void setApplicationCloseHandler(std::function<void()> handler) = 0;
  // Schedules the final quit on the main event loop and returns at once.
  virtual void closeApplication() = 0;
  // Whether the final quit has begun and not been cancelled.
  virtual bool applicationIsTerminating() = 0;

  // One report of the trackpad capture.
  struct TrackpadReport {
    // The finger's position on the pad, 0...1 on each axis, y up; (0, 0) in the reports without a finger.
    QPointF point;
    // The pad's size in points (the capture view's); (0, 0) in the reports without a finger.
    QSizeF deviceSize{0, 0};
    // What caused the report: 1 began, 2 moved, 3 ended, 4 cancelled.
    int state = 0;
    // Seconds of the capture's monotonic clock.
    double timestamp = 0.0;
    // Set only in the last report of a capture.
    bool finished = false;
  };
  using TrackpadBlock = std::function<void(const TrackpadReport& report)>;

  // Lays a capture view over the rectangle (in the window's coordinates) of the window and starts
  // listening; a capture still listening is finished first. A null window starts nothing.
  virtual void beginListeningForTrackpadEvents(QWidget* window, const QRectF& rect, TrackpadBlock block) = 0;
  // Finishes the capture that is listening, if any.
  virtual void finishListeningForTrackpadEvents() = 0;
  virtual bool isListeningForTrackpadEvents() = 0;
};

#define DeskBridgeCommonInterface_iid "com.quorvane.dabwork.DeskBridgeCommon/3"
Q_DECLARE_INTERFACE(DeskBridgeCommonInterface, DeskBridgeCommonInterface_iid)
