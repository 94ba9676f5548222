#include "foundation/CLUVMaximumChromaMap.h"

#include "foundation/CHalf.h"
#include "foundation/CLog.h"

#include <cmath>
#include <limits>

namespace QV::Foundation {

namespace {

// The constants that define the HSLuv bound: its XYZ (D65) to linear sRGB matrix, its white point in
// u'v', and the CIE lightness function's break point and slope.
constexpr double kXYZToRGB[3][3] = {
    {3.240969941904521, -1.537383177570093, -0.498610760293},
    {-0.96924363628087, 1.87596750150772, 0.041555057407175},
    {0.055630079696993, -0.20397695888897, 1.056971514242878},
};
constexpr double kWhiteU = 0.19783000664283;
constexpr double kWhiteV = 0.46831999493879;
constexpr double kEpsilon = 0.0088564516;
constexpr double kKappa = 903.2962962;

// Outside these the gamut has shrunk to black or white and the line equations lose all precision.
constexpr double kLowestLightness = 1e-8;
constexpr double kHighestLightness = 99.9999999;

}  // namespace

double CLUVMaximumChromaMap::GamutChroma(double L, double hueDegrees) {
  if (!(L > kLowestLightness && L < kHighestLightness) || !std::isfinite(hueDegrees)) return 0.0;

  const double cube = (L + 16.0) * (L + 16.0) * (L + 16.0) / 1560896.0;  // ((L + 16) / 116)^3
  const double Y = cube > kEpsilon ? cube : L / kKappa;
  const double hue = hueDegrees * (3.141592653589793 / 180.0);
  const double cosHue = std::cos(hue);
  const double sinHue = std::sin(hue);

  // With u' = u / 13L + un and v' = v / 13L + vn, X = 9Y u' / 4v' and Z = Y (12 - 3u' - 20v') / 4v', a
  // channel r X + g Y + b Z reaching the bound t is, after multiplying by 4v', the line
  //   (9r - 3b) Y u' + ((4g - 20b) Y - 4t) v' + 12 b Y = 0,
  // which is linear in (u, v). Along the hue ray (u, v) = C (cos h, sin h) it is met at one chroma C.
  double best = std::numeric_limits<double>::infinity();
  for (const auto& row : kXYZToRGB) {
    for (int bound = 0; bound <= 1; ++bound) {
      const double a = (9.0 * row[0] - 3.0 * row[2]) * Y;
      const double b = (4.0 * row[1] - 20.0 * row[2]) * Y - 4.0 * bound;
      const double c = a * kWhiteU + b * kWhiteV + 12.0 * row[2] * Y;
      const double slope = (a * cosHue + b * sinHue) / (13.0 * L);
      if (slope == 0.0) continue;  // the ray runs parallel to this line
      const double chroma = -c / slope;
      if (chroma >= 0.0 && chroma < best) best = chroma;
    }
  }
  return std::isfinite(best) ? best : 0.0;
}

float CLUVMaximumChromaMap::MaxChromaForLH(const QV::Math::CVector3<float>& luv) {
  float hue = std::atan2(luv.z, luv.y) * 57.29578f;
  if (hue < 0.0f) hue += 360.0f;
  const double chroma = GamutChroma(static_cast<double>(luv.x) * 100.0, hue);
  return static_cast<float>(chroma * 0.01);
}

bool CLUVMaximumChromaMap::Compute(int hueCount, int lightnessCount) {
  if (hueCount < 1 || lightnessCount < 1) {
    CLog::Format("CLUVMaximumChromaMap::Compute: invalid table size %d x %d", hueCount, lightnessCount);
    m_table.clear();
    m_hueCount = 0;
    m_lightnessCount = 0;
    return false;
  }
  m_hueCount = hueCount;
  m_lightnessCount = lightnessCount;
  m_table.resize(static_cast<std::size_t>(hueCount) * static_cast<std::size_t>(lightnessCount));

  const float hueStep = 360.0f / static_cast<float>(hueCount);
  const float firstHue = hueStep * 0.5f - 180.0f;
  // The last row is exactly 100 so that the table always ends at white, whatever the rounding of the step.
  const float lightnessStep = lightnessCount > 1 ? 100.0f / static_cast<float>(lightnessCount - 1) : 0.0f;
  std::size_t index = 0;
  for (int i = 0; i < lightnessCount; ++i) {
    const float L = i == lightnessCount - 1 ? 100.0f : static_cast<float>(i) * lightnessStep;
    for (int j = 0; j < hueCount; ++j) {
      float hue = static_cast<float>(j) * hueStep + firstHue;
      if (hue < 0.0f) hue += 360.0f;
      const float chroma = static_cast<float>(GamutChroma(L, hue)) * 0.01f;
      m_table[index++] = chroma > 0.0f ? chroma : 0.0f;
    }
  }
  return true;
}

const std::uint32_t* CLUVMaximumChromaMap::PreComputedHalfFloatsAsUnsignedInts() {
  // Generated rather than stored: the table is a pure function of the gamut bound.
  static const std::vector<std::uint32_t> words = [] {
    CLUVMaximumChromaMap map;
    map.Compute(kPreComputedDimension, kPreComputedDimension);
    const std::vector<float>& table = map.Table();
    std::vector<std::uint32_t> packed(kPreComputedWordCount);
    for (std::size_t k = 0; k < packed.size(); ++k) {
      const std::uint32_t low = CHalf::FromFloat(table[2 * k]);
      const std::uint32_t high = CHalf::FromFloat(table[2 * k + 1]);
      packed[k] = low | (high << 16);
    }
    return packed;
  }();
  return words.data();
}

}  // namespace QV::Foundation
