#pragma once

// The desktop window's size rules: its minimum size, chosen from the height of the screen it opens on,
// and the size it opens at on the very first launch. Main thread.
//
// - The minimum is 900 points wide and 800 high; a screen less than 800 points high gets 768 (a screen of
//   exactly 800 keeps 800).
// - On the first launch the window is held, for one second, at the screen height (at least the minimum
//   height) and 1.333 times that wide (at least the minimum width); the factor is the single-precision
//   1.333, so a 1000-point screen gives a width a hair under 1333. Then the earlier limits come back.
//
// - The window always fits the screen it opens on: the room is the screen's available area (without its
//   panels) less the window's frame; the minimum, the first-launch size and a kept size are cut to the
//   room, and the window's frame is placed inside the area (centred on the first launch).
//
// The rules are plain functions; the window is reached through WindowSizeRestrictions, so that the rules
// run the same on a Qt window and on a recording one in tests.

#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/values/Geometry.h"

// The minimum and maximum size of a window (points).
class WindowSizeRestrictions {
public:
  virtual ~WindowSizeRestrictions() = default;
  virtual tk::Size minimumSize() const = 0;
  virtual void setMinimumSize(const tk::Size& size) = 0;
  virtual tk::Size maximumSize() const = 0;
  virtual void setMaximumSize(const tk::Size& size) = 0;
};

class WindowSizeRules {
public:
  WindowSizeRules() = delete;

  static constexpr double kMinimumWidth = 900.0;
  static constexpr double kMinimumHeight = 800.0;
  // The minimum height on screens less than kMinimumHeight high.
  static constexpr double kSmallScreenMinimumHeight = 768.0;
  static constexpr float kFirstLaunchAspectRatio = 1.333f;
  // How long the first-launch size is held (seconds of the clock).
  static constexpr double kFirstLaunchHoldSeconds = 1.0;

  // The minimum window size on a screen of that height (points; 0 or less when the screen is unknown,
  // which counts as a small screen).
  static tk::Size minimumSize(double screenHeight);
  // The size the window opens at on the first launch.
  static tk::Size firstLaunchSize(const tk::Size& minimum, double screenHeight);

  // No room to fit into: every size fits.
  static constexpr tk::Size kUnlimitedRoom{16777215.0, 16777215.0};
  // The size cut to the room, side by side.
  static tk::Size fittedSize(const tk::Size& size, const tk::Size& room);
  // A window frame moved and cut so that it lies inside the available area (an empty area changes
  // nothing). The frame keeps its place where it fits already.
  static tk::Rect fittedFrame(const tk::Rect& frame, const tk::Rect& available);
  // The frame of the size centred in the available area (cut to it first).
  static tk::Rect centredFrame(const tk::Size& size, const tk::Rect& available);

  // Holds the window at the first-launch size: minimum and maximum both become that size, and
  // kFirstLaunchHoldSeconds later (on the main queue) the limits read here come back. The restore is
  // scheduled with the restrictions object as owner: whoever destroys it first cancels it with
  // tk::MainQueue::cancelAll(&restrictions). Returns the restore's clock event.
  // The size is cut to the room.
  static tk::Clock::EventId holdFirstLaunchSize(WindowSizeRestrictions& restrictions, double screenHeight,
                                                const tk::Size& room = kUnlimitedRoom);
};
