#pragma once

#include "platform/toolkit/values/Geometry.h"

// A crop of a picture: a rectangle relative to it (fractions of its width and height; empty means the
// whole picture), a quarter-turn angle (0, pi/2, pi, 3pi/2, clockwise on screen) and an offset angle
// within -pi/4...+pi/4 about its centre. Equal when every part is exactly equal.
struct PictureCrop {
  tk::Rect relativeRect;
  double rotationAngle = 0.0;
  double rotationOffsetAngle = 0.0;

  bool operator==(const PictureCrop&) const = default;
};
