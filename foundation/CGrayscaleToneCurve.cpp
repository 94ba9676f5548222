#include "foundation/CGrayscaleToneCurve.h"
#include "foundation/CByteColor.h"

#include "foundation/CLog.h"

#include <algorithm>
#include <cmath>

namespace QV::Foundation {

namespace {


float Smoothstep(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return (3.0f - 2.0f * u) * u * u;
}

}  // namespace

float CGrayscaleToneCurve::ToeSmoothstep(float x) const { return Smoothstep(x * m_toeScale); }

float CGrayscaleToneCurve::ShoulderSmoothstep(float x) const {
  return Smoothstep((x - m_shoulderStart) * m_shoulderScale);
}

void CGrayscaleToneCurve::Compute(float black, float white, float power, float toe, float shoulder) {
  m_shoulderStart = 1.0f;
  m_toeScale = 0.0f;
  m_shoulderScale = 0.0f;

  float x[256];
  for (int i = 0; i < 255; ++i) x[i] = float(i) * kByteToUnit;
  x[255] = 1.0f;
  if (power != 1.0f)
    for (float& v : x) v = std::pow(v, power);

  const bool withToe = toe > 0.0f && toe <= 1.0f;
  const bool withShoulder = shoulder >= 0.0f && shoulder < 1.0f;
  if (withToe) m_toeScale = 1.0f / toe;
  if (withShoulder) {
    m_shoulderStart = shoulder;
    m_shoulderScale = 1.0f / (1.0f - shoulder);
  }
  if (withToe || withShoulder) {
    for (float& v : x) {
      const float T = ToeSmoothstep(v);
      const float S = ShoulderSmoothstep(v);
      if (withToe && withShoulder) {
        v = (1.0f - S) * v * T + S;
      } else if (withToe) {
        v = T * v;
      } else {
        v = (1.0f - S) * v + S;
      }
    }
  }

  if (black > 0.0f || white < 1.0f) {
    if (!(white > black)) {
      CLog::Format("CGrayscaleToneCurve::Compute: refused input levels %g ... %g", double(black), double(white));
    } else {
      const float r = 1.0f / (white - black);
      float levelled[256];
      for (int j = 0; j < 256; ++j) {
        const float k = std::floor((float(j) * kByteToUnit * r - r * black) * 255.0f + 0.5f);
        levelled[j] = x[static_cast<int>(std::clamp(k, 0.0f, 255.0f))];
      }
      std::copy(levelled, levelled + 256, x);
    }
  }

  m_table.resize(256);
  for (int j = 0; j < 256; ++j) {
    const float v = std::floor(x[j] * 255.0f + 0.5f);
    m_table[j] = v > 0.0f ? static_cast<int>(std::fmin(v, 255.0f)) : 0;
  }
}

}  // namespace QV::Foundation
