#pragma once

// The overlay pictures of the selection items, drawn here in code: the masks that cut a thumbnail to a
// disc or a rounded square, and the rings laid over a selected thumbnail. Each is asked for by its
// resource name; the pictures are white on transparent so that tinting colours them. Main thread.

#include <string>

#include "platform/toolkit/values/Image.h"

class PigmoraSelectionArtwork {
public:
  PigmoraSelectionArtwork() = delete;

  // The names the display view asks for.
  static constexpr const char* kCircularMask = "selectionOverlayCircularView.png";
  static constexpr const char* kSquareMask = "selectionOverlayView.png";
  static constexpr const char* kCircularRing = "selectionOverlayCircularViewSelected.png";
  static constexpr const char* kSmallCircularRing = "selectionOverlaySmallCircularViewSelected.png";
  static constexpr const char* kSquareRing = "selectionOverlayViewSelected.png";

  // The side of every picture, in points (drawn at two pixels per point).
  static constexpr double kSide = 64.0;

  // The picture of that name (the same object on every call), or null with a log line for a name that is
  // none of the five.
  static tk::ImagePtr imageNamed(const std::string& name);
};
