#pragma once

// A face found in a photo, in the coordinates of the painting's viewport: the face's box and, when they
// were found, the positions of the eyes and the mouth.

#include <optional>

#include "math/CVector.h"

struct sFaceFeature {
  // x, y, width, height.
  QV::Math::CVector4<double> bounds{0.0, 0.0, 0.0, 0.0};
  std::optional<QV::Math::CVector2<double>> leftEyePosition;
  std::optional<QV::Math::CVector2<double>> rightEyePosition;
  std::optional<QV::Math::CVector2<double>> mouthPosition;
};

class DetectUtility {
public:
  DetectUtility() = delete;
  // The face's roll in radians from the line through the eyes (with the mouth too when asked and found);
  // 0 without both eyes.
  static double faceRotationForFeature(const sFaceFeature& feature, bool useAllPositions);
};
