#pragma once

// The application's client of the desktop bridge: what the desktop tells the screens about its main
// window, the interception of the window's close button and of the quit request, and the trackpad
// capture over a rectangle of a toolkit window. Every other part of
// the application asks this class, never the plug-in. Main thread only.
//
// Binding: the first call of any service loads the bridge plug-in, once, from the plug-ins folder beside
// the executable (pluginPath()) and nowhere else: no library search path, never the working folder. Its
// root object must carry the bridge interface with the expected identifier and version. When the file is
// missing or does not fit, one log line ("Failed to load") says why and the client keeps a null bridge for
// the rest of the process: every service then gives its default answer (sizes (0, 0), scale factor 1.0,
// not active) or does nothing, and nothing fails.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"

class QWidget;
class QWindow;

namespace tk {
class Window;
}

class DeskBridge {
public:
  DeskBridge() = delete;

  // The file the bridge is loaded from: "<executable folder>/plugins/libDeskBridge.so".
  static QString pluginPath();
  // Whether the plug-in is in use (binds first when not bound yet).
  static bool isLoaded();

  // The window whose services the bridge gives and whose close button it intercepts; nullptr unregisters.
  static void setMainWindow(QWindow* window);

  // The full size, in points, of the main window's screen (of the primary screen without a main window).
  static QSizeF mainWindowScreenSize();
  // The same size in pixels.
  static QSizeF mainWindowScreenSizeWithScaleFactor();
  // The backing scale factor of the desktop's primary screen.
  static double mainWindowScaleFactor();
  static bool mainWindowIsActive();
  static bool applicationIsActive();

  static void toggleFullScreen();
  static void centerWindow();
  static void showWindow();
  // Hides the colour panel first (hideColorPanel).
  static void hideWindow();
  // The main window's picture: what the window shows, without the desktop's frame, at the window's size
  // times its device pixel ratio (the image carries that ratio). Null when there is no main window or the
  // desktop gives no picture of it (with a log line), and without the bridge.
  static QImage windowImage();

  // --- The colour panel (DeskBridgeColorPanel.cpp) ---
  // A colour crosses as four numbers: red, green, blue, alpha, sRGB components in 0...1. The panel is the
  // shared colour picker presenter's (tk::ColorPickerPresenter), continuous, without an alpha control.
  using ColorArray = std::vector<float>;
  using ColorChangedBlock = std::function<void(const ColorArray& color)>;
  // The colour the panel shows (now, or when it next opens); it neither opens the panel nor tells the
  // block. An array of fewer than four numbers, or one with a number that is not finite, is ignored (a
  // log line); components outside 0...1 are taken to the nearest end.
  static void setColorPanelColor(const ColorArray& color);
  // Keeps the block (replacing the last) for every colour the user picks from now on, and opens the panel
  // when it is not showing; when it is showing only the block changes.
  static void showColorPanel(ColorChangedBlock block);
  // Closes the panel when it shows; the block is kept.
  static void hideColorPanel();
  static bool colorPanelIsVisible();
  // The panel's report of a colour the user picked: the colour's sRGB components (a grey gives its level
  // three times, colours of other models are converted, extended components are clamped) go to the block,
  // or are dropped without one.
  static void colorUpdate(const tk::Color& color);
  // The four numbers of a colour as the panel reports them.
  static ColorArray colorArray(const tk::Color& color);
  // Forgets the block and the colour and lets go of the panel (tests).
  static void resetColorPanelForTesting();

  // While set, a close request of the main window runs the handler instead of closing it.
  static void setWindowCloseBlock(std::function<void()> block);
  // While set, a quit request runs the handler instead of quitting.
  static void setApplicationCloseBlock(std::function<void()> block);
  // The final quit, once the application's close flow has finished: the main window's own close flow
  // runs and, when it accepts, the application quits. Returns at once.
  static void closeApplication();

  // A rectangle in a toolkit window's points converted for the native window that shows it (for the
  // trackpad capture area): the toolkit content is shown there at 0.77 of its size and the native y axis
  // points up from the window's bottom edge. x, y, width and height are each scaled once; the window's
  // height is its bounds height, 0 without a window.
  static tk::Rect rectForNativeWindow(const tk::Rect& rect, const tk::Window* window);

  // --- The trackpad capture ---
  // One report: the finger's position on the pad (0...1 on each axis, y up; (0, 0) without a finger),
  // the pad's size ((0, 0) without a finger), the state (1 began, 2 moved, 3 ended, 4 cancelled), the
  // time in seconds of the capture's one monotonic clock, and whether it is the capture's last report.
  using TrackpadBlock = std::function<void(const tk::Point& point, const tk::Size& deviceSize, int state,
                                           double timestamp, bool finished)>;
  // Lays the bridge's capture over rect (in window's points) of the desktop window that shows window, and
  // listens: the pointer's motion moves one finger on a pad of the rectangle's size, its left button
  // down touches; the cursor is hidden and held at the rectangle's centre. The block gets every report,
  // later, on the main thread; the capture ends at the first key press, when the desktop window is
  // deactivated, hidden or closed, at finishListeningForTrackpadEvents, and when a new capture begins,
  // with a last report that says so. Without the bridge, or with a window that no desktop window shows,
  // nothing starts (a log line for the window) and the answer is false.
  static bool beginListeningForTrackpadEventsInWindow(const tk::Window* window, const tk::Rect& rect,
                                                      TrackpadBlock block);
  static void finishListeningForTrackpadEvents();
  static bool isListeningForTrackpadEvents();
  // Whether a capture can start at all (the bridge is in use, or a listener for testing is set).
  static bool canListenForTrackpadEvents();
  // The desktop window (top-level widget) that shows a toolkit window; null when none does.
  static QWidget* nativeWindowForWindow(const tk::Window* window);
  // A rectangle in a toolkit window's points in the coordinates of the desktop window that shows it (the
  // host shows the toolkit window at one point a pixel, y down); unchanged when no desktop window does.
  static QRectF rectInNativeWindow(const tk::Rect& rect, const tk::Window* window);

  // Takes the captures instead of the bridge (begin gets the toolkit window and rectangle, finish the
  // requests to finish) until called with empty functions.
  static void setTrackpadListenerForTesting(
      std::function<void(const tk::Window* window, const tk::Rect& rect, TrackpadBlock block)> begin,
      std::function<void()> finish);

  // Answers the factor instead of the bridge until called with no value.
  static void setMainWindowScaleFactorForTesting(std::optional<double> factor);
  // Looks for the plug-ins folder beside this folder instead of the executable's until called with no
  // value; forgets the binding (the plug-in is unloaded) either way.
  static void setExecutableFolderForTesting(std::optional<QString> folder);
};
