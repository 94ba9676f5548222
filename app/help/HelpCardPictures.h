#pragma once

// The pictures of the help cards, drawn in code at twice their size in points (so they stay sharp on
// high-density screens): a written signature ("helpSignature.png" of the signature card), a small
// painting on its stretcher for the intro card, a cargo ship carrying a framed canvas for the ship card,
// the undo arrow, and a movie frame with the painting inside it for the video card. Each is drawn once
// and kept; every picture has a transparent ground and light strokes for the card's dark background.
// Main thread.

#include "platform/toolkit/values/Image.h"

class HelpCardPictures {
public:
  HelpCardPictures() = delete;

  static constexpr double kScale = 2.0;

  // 90 by 23 points.
  static tk::ImagePtr signature();
  // 100 by 80 points.
  static tk::ImagePtr intro();
  // 110 by 74 points.
  static tk::ImagePtr ship();
  // 56 by 56 points.
  static tk::ImagePtr undo();
  // The movie frame (100 by 84 points) and the painting that wobbles inside it (64 by 48 points).
  static tk::ImagePtr video();
  static tk::ImagePtr videoInner();
};
