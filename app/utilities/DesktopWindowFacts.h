#pragma once

// What the lower subsystems need to know of the desktop's main window: the backing scale factor its
// pictures are drawn at, and the size of its screen. The shell answers from its desktop bridge and
// installs its instance at start-up (install); the lower side asks only through scaleFactor() and
// screenSize(). Main thread only.
//
// Until an instance is installed (and in tests that install none) the answers are those of a desktop
// without a bridge: scale factor 1.0, screen (0, 0); the first such answer says so in one log line. A
// scale factor that is not a finite positive number is answered as 1.0 (a log line).

#include <memory>

#include "platform/toolkit/values/Geometry.h"

class DesktopWindowFacts {
public:
  virtual ~DesktopWindowFacts();

  // The backing scale factor of the main window's screen.
  virtual double mainWindowScaleFactor() const = 0;
  // The full size, in points, of the main window's screen.
  virtual tk::Size mainWindowScreenSize() const = 0;

  // Makes facts the one the lower subsystems ask (replacing the last); nullptr goes back to the defaults.
  static void install(std::shared_ptr<const DesktopWindowFacts> facts);
  static std::shared_ptr<const DesktopWindowFacts> installed();

  static double scaleFactor();
  static tk::Size screenSize();
};
