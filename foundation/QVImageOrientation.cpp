#include "foundation/QVImageOrientation.h"

namespace QV::Foundation {

bool QVImageOrientation::fromTransform(const CAffineTransform& transform, EImageOrientation& imageOrientation) {
  struct SCase {
    double a, b, c, d;
    EImageOrientation orientation;
  };
  static constexpr SCase kCases[] = {
      {0.0, 1.0, -1.0, 0.0, EImageOrientation::Right},
      {0.0, -1.0, 1.0, 0.0, EImageOrientation::Left},
      {-1.0, 0.0, 0.0, -1.0, EImageOrientation::Down},
      {1.0, 0.0, 0.0, 1.0, EImageOrientation::Up},
  };
  for (const SCase& candidate : kCases) {
    if (transform.a == candidate.a && transform.b == candidate.b && transform.c == candidate.c &&
        transform.d == candidate.d) {
      imageOrientation = candidate.orientation;
      return true;
    }
  }
  imageOrientation = EImageOrientation::Up;
  return false;
}

}  // namespace QV::Foundation
