// The two screen-space effects of the colour stage: the vignette's uniform values and the split view's
// value and setters. Their GLSL functions are written with the rest of the program.

#include <cmath>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "shaders/color/QVColorAdjustments.h"

namespace QV::Shaders {

using QV::Foundation::CColor;
using QV::Foundation::CLog;
using QV::Math::CIVector4;

CColorAdjustments::Vector2 CColorAdjustments::VignetteRangeWithSharpness() const {
  constexpr float kSeparation = 0.00001f;
  const float begin = VignetteRange.x;
  const float end = VignetteRange.y;
  const float s = VignetteSharpness;
  float x = begin;
  const float y = s * begin + (1.0f - s) * end;
  // The program's smoothstep needs two different edges; a hard edge keeps the outer radius.
  if (y == x) {
    if (x > kSeparation) {
      x -= kSeparation;
    } else {
      return Vector2(0.0f, kSeparation);
    }
  }
  return Vector2(x, y);
}

CColorAdjustments::Vector4 CColorAdjustments::VignetteColorForShader() const {
  Vector4 color = VignetteColor;
  if (!VignetteNonlinearBlendingEnable) {
    // The program then blends in linear light. Unit values outside [0, 1] are decoded as they stand.
    Vector3 linear;
    CColor::NonlinearToLinearToneCurve(false, true, Vector3(color.x, color.y, color.z), linear);
    color = Vector4(linear.x, linear.y, linear.z, 1.0f);
  }
  return color;
}

CColorAdjustments::Vector4 CColorAdjustments::SplitForShader(int width, int height,
                                                            const CIVector4<int>& reference) const {
  // An empty reference rectangle has no scale: the point is then taken in output pixels as it stands,
  // rather than sending an infinite point to the program.
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  if (reference.z > 0 && reference.w > 0) {
    scaleX = static_cast<float>(width) / static_cast<float>(reference.z);
    scaleY = static_cast<float>(height) / static_cast<float>(reference.w);
  } else {
    CLog::Format("Colour adjustments: the split reference rectangle %d x %d is empty; the split point is not scaled",
                 reference.z, reference.w);
  }
  return Vector4(scaleX * SplitPoint.x, scaleY * SplitPoint.y, std::cos(m_splitAngle), std::sin(m_splitAngle));
}

void CColorAdjustments::Split(bool on) {
  if (on == SplitEnable) return;
  SplitEnable = on;
  // The split adds img1, "uSplit" and caSplit to the program.
  RetireProgram();
}

void CColorAdjustments::SplitPointX(float x, int width, int height, const CIVector4<int>& reference) {
  if (x == SplitPoint.x) return;
  SplitPoint.x = x;
  if (SplitEnable) SlotUniform4f("uSplit", SplitForShader(width, height, reference));
}

void CColorAdjustments::SplitPointY(float y, int width, int height, const CIVector4<int>& reference) {
  if (y == SplitPoint.y) return;
  SplitPoint.y = y;
  if (SplitEnable) SlotUniform4f("uSplit", SplitForShader(width, height, reference));
}

void CColorAdjustments::SplitAngle(float angle, int width, int height, const CIVector4<int>& reference) {
  if (angle == m_splitAngle) return;
  m_splitAngle = angle;
  if (SplitEnable) SlotUniform4f("uSplit", SplitForShader(width, height, reference));
}

}  // namespace QV::Shaders
