#include "app/media/FaceFeature.h"

#include <cmath>

double DetectUtility::faceRotationForFeature(const sFaceFeature& feature, bool useAllPositions) {
  if (!feature.leftEyePosition || !feature.rightEyePosition) return 0.0;
  const auto& left = *feature.leftEyePosition;
  const auto& right = *feature.rightEyePosition;
  double angle = std::atan2(right.y - left.y, right.x - left.x);
  if (useAllPositions && feature.mouthPosition) {
    // The mouth lies on the perpendicular through the eyes' midpoint: its direction from there, turned a
    // quarter back, is a second estimate of the same roll.
    const double mx = 0.5 * (left.x + right.x);
    const double my = 0.5 * (left.y + right.y);
    const auto& mouth = *feature.mouthPosition;
    const double down = std::atan2(mouth.y - my, mouth.x - mx) - std::acos(0.0);
    angle = std::atan2(std::sin(angle) + std::sin(down), std::cos(angle) + std::cos(down));
  }
  return angle;
}
