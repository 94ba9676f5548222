#pragma once

// The application's client of the desktop bridge: what the desktop tells the screens about its main
// window. Main thread.
//
// For now the answers come straight from Qt. The bridge plug-in that will give them (loaded at run time,
// its class methods looked up by name) comes later; this class is where it will be asked.

#include <optional>

class DeskBridge {
public:
  DeskBridge() = delete;

  // The backing scale factor of the desktop's main screen: the primary screen's device pixel ratio while
  // a Qt GUI application with a screen exists, otherwise 1.0.
  static double mainWindowScaleFactor();

  // Answers the factor instead of the screen's until called with no value.
  static void setMainWindowScaleFactorForTesting(std::optional<double> factor);
};
