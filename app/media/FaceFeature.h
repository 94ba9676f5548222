#pragma once

// A face found in a picture: the face's box and, when they were found, the positions of the eyes and
// the mouth. The detector gives them in the searched picture's stored pixels with the origin at the
// bottom left and y upwards (no orientation applied); the renderer takes them in its viewport's
// coordinates. The left eye is the person's left eye, on the right of an upright face as seen.

#include <optional>

#include "math/CVector.h"

struct sFaceFeature {
  // x, y, width, height.
  QV::Math::CVector4<double> bounds{0.0, 0.0, 0.0, 0.0};
  std::optional<QV::Math::CVector2<double>> leftEyePosition;
  std::optional<QV::Math::CVector2<double>> rightEyePosition;
  std::optional<QV::Math::CVector2<double>> mouthPosition;
};
