#pragma once

// The orientation in which a movie's frames are to be shown, read from its video track's display
// transform; the movie export and the video player hand it to the renderer.

#include "foundation/CAffineTransform.h"
#include "foundation/CImage.h"

namespace QV::Foundation {

class QVImageOrientation {
public:
  // Compares a, b, c and d exactly (the translation does not matter): a quarter turn clockwise (0, 1, -1,
  // 0) gives Right, counter-clockwise (0, -1, 1, 0) Left, a half turn Down, the identity Up, and true.
  // Any other transform (mirrored, scaled, another angle) writes Up and returns false.
  static bool fromTransform(const CAffineTransform& transform, EImageOrientation& imageOrientation);
};

}  // namespace QV::Foundation
