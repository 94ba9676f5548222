#pragma once

// The home screen: the screen the program starts on, which opens pictures and hands them to the one
// editing screen. Main thread.
//
// What exists of it so far is the painting cover: the dark, non-interactive cover with a small activity
// indicator and the caption "Painting..." that hides the whole window while a new picture is handed to the
// editing screen and painted for the first time. The cover keeps no state of its own (the transition
// utilities remember the last full-screen transition); every caller that puts it up takes it down again,
// and interaction stays stopped from the one call to the other.

#include <functional>

#include "platform/toolkit/controllers/ViewController.h"

class PigmoraViewController : public tk::ViewController {
public:
  using Block = std::function<void()>;

  static constexpr const char* kPaintingCaption = "Painting...";
  static constexpr double kCoverAlpha = 0.6;
  static constexpr double kCoverFadeDuration = 0.2;

  // --- The painting cover ---
  // Covers the window, stops interaction events and runs the block (may be empty) once the cover is fully
  // shown. Where there is nothing to cover the block still runs, right away.
  static void beginEditViewControllerTransition(Block block);
  // Fades the last full-screen cover out and lets interaction events through again once it has gone.
  static void finishEditViewControllerTransition();
};
