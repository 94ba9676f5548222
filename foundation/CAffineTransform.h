#pragma once

// A 2-D affine transform in the six numbers a media file or a drawing API hands over: a point (x, y)
// goes to (a x + c y + tx, b x + d y + ty). The movie writers take a video track's display transform in
// this form, and the orientation of a movie frame is read from it (QVImageOrientation).

namespace QV::Foundation {

struct CAffineTransform {
  double a = 1.0;
  double b = 0.0;
  double c = 0.0;
  double d = 1.0;
  double tx = 0.0;
  double ty = 0.0;

  static constexpr CAffineTransform Identity() { return {}; }

  bool operator==(const CAffineTransform&) const = default;
};

}  // namespace QV::Foundation
