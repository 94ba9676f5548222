#pragma once

// The largest chroma a CIE L*u*v* colour of given lightness and hue can have inside the sRGB gamut: for one
// colour, as a table over lightness and hue, or as the 256 x 256 table in half precision that GPU code
// uploads as a lookup texture.
//
// The bound is that of the HSLuv colour space (D65 white, its sRGB matrix): at a lightness the sRGB cube
// cuts the u*v* plane along six lines (one per channel at 0 and at 1), and the bound for a hue is the
// nearest of them along the ray from the grey axis. At L* = 0 and L* = 100 the gamut is a single point and
// the bound is 0.

#include "math/CVector.h"

#include <cstdint>
#include <vector>

namespace QV::Foundation {

class CLUVMaximumChromaMap {
public:
  // Rows and columns of the precomputed table, and its size in 32-bit words (two halves per word).
  static constexpr int kPreComputedDimension = 256;
  static constexpr int kPreComputedWordCount = kPreComputedDimension * kPreComputedDimension / 2;

  // The largest chroma, in this library's scaled Luv units (chroma / 100), for the lightness and hue of
  // luv (L in [0, 1], u and v scaled).
  static float MaxChromaForLH(const QV::Math::CVector3<float>& luv);

  // The bound in CIE units for L* in [0, 100] and a hue in degrees.
  static double GamutChroma(double lightness, double hueDegrees);

  // Fills the table with hueCount columns and lightnessCount rows, lightness-major: entry i * hueCount + j
  // is row i (L from 0 to 1 inclusive) and column j (hue cell centres from -180 degrees). A count below 1
  // leaves the table empty and returns false.
  bool Compute(int hueCount, int lightnessCount);

  const std::vector<float>& Table() const { return m_table; }
  int HueCount() const { return m_hueCount; }
  int LightnessCount() const { return m_lightnessCount; }

  // Compute(256, 256) rounded to half precision, two halves per word, the even entry in the low 16 bits.
  // Built on first use (safely under concurrent first use) and kept for the life of the program.
  static const std::uint32_t* PreComputedHalfFloatsAsUnsignedInts();

private:
  std::vector<float> m_table;
  int m_hueCount = 0;
  int m_lightnessCount = 0;
};

}  // namespace QV::Foundation
