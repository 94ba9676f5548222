#pragma once

// Double-precision references for the colour functions of the GLSL library, written from the formulas
// (not from the GLSL), a table of test colours, and a reader of the matrices out of generated text, so that
// a test can compare what the GPU computes with what the text is meant to compute.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders::ColorReferences {

using Vec3 = std::array<double, 3>;
// Rows as written in the text: row i gives output component i.
using Mat3 = std::array<Vec3, 3>;
using QV::Testing::Expected;
using QV::Testing::Texel;

// Pi, and the colour spaces and whites by short names.
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr EColorSpace kSRGB = EColorSpace::SRGB;
inline constexpr EColorSpace kP3 = EColorSpace::DisplayP3;
inline constexpr EIlluminant kD50 = EIlluminant::D50;
inline constexpr EIlluminant kD65 = EIlluminant::D65;

inline Vec3 In3(const Texel& t) { return {t[0], t[1], t[2]}; }
inline Expected Out(const Vec3& v, double w = 0.0) { return {v[0], v[1], v[2], w}; }
inline Expected Out(double v) { return {v, 0.0, 0.0, 0.0}; }

inline Vec3 Apply(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

inline Mat3 Product(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return r;
}

inline double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }

template <typename F>
Vec3 Each(const Vec3& v, F f) {
  return {f(v[0]), f(v[1]), f(v[2])};
}

// The nine numbers after the first "(" following "mat3" (or the three after "vec3("), as written.
inline std::vector<double> Numbers(const std::string& text, const std::string& after) {
  std::vector<double> numbers;
  std::size_t at = text.find(after);
  if (at == std::string::npos) return numbers;
  at = text.find('(', at) + 1;
  const char* p = text.c_str() + at;
  while (*p != '\0' && *p != ')') {
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p) {
      ++p;
      continue;
    }
    numbers.push_back(value);
    p = end;
  }
  return numbers;
}

inline Mat3 MatrixOf(const std::string& text) {
  const std::vector<double> n = Numbers(text, "mat3(");
  Mat3 m{};
  if (n.size() != 9) {
    ADD_FAILURE() << "not a nine-number matrix: " << text;
    return m;
  }
  for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = n[static_cast<std::size_t>(i)];
  return m;
}

inline Vec3 VectorOf(const std::string& text) {
  const std::vector<double> n = Numbers(text, "vec3(");
  if (n.size() != 3) {
    ADD_FAILURE() << "not a three-number vector: " << text;
    return {};
  }
  return {n[0], n[1], n[2]};
}

// ---- Transfer curves (a value equal to the threshold takes the power branch; the comparison is made in
// single precision, as the GPU makes it, so a float input written as the threshold is on it)

inline bool AtLeast(double x, float threshold) { return static_cast<float>(x) >= threshold; }
inline double SRGBDecode(double x) { return AtLeast(x, 0.04045f) ? std::pow((x + 0.055) / 1.055, 2.4) : x / 12.92; }
inline double SRGBEncode(double x) {
  return AtLeast(x, 0.0031308f) ? 1.055 * std::pow(x, 1.0 / 2.4) - 0.055 : 12.92 * x;
}
inline double GammaDecode(double x) { return std::pow(x, 2.2); }
inline double GammaEncode(double x) { return std::pow(x, 1.0 / 2.2); }
inline double Decode709(double x) { return AtLeast(x, 0.081f) ? std::pow((x + 0.099) / 1.099, 1.0 / 0.45) : x / 4.5; }
inline double Encode709(double x) { return AtLeast(x, 0.018f) ? 1.099 * std::pow(x, 0.45) - 0.099 : 4.5 * x; }
inline double Signed(double x, double (*curve)(double)) { return x < 0.0 ? -curve(-x) : curve(x); }
inline Vec3 SRGBDecode(const Vec3& v) {
  return Each(v, [](double x) { return SRGBDecode(x); });
}
inline Vec3 SRGBEncode(const Vec3& v) {
  return Each(v, [](double x) { return SRGBEncode(x); });
}

// The CIE lightness function of a relative luminance.
inline double CIEF(double t) { return AtLeast(t, 0.008856f) ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }

// ---- Colour tables

// Black, white, greys, primaries and secondaries, values about the curve thresholds, and a fixed-seed spread.
inline std::vector<Texel> TestColors(int random = 60) {
  std::vector<Texel> colors = {
      {0, 0, 0, 1},
      {1, 1, 1, 1},
      {0.5f, 0.5f, 0.5f, 1},
      {0.18f, 0.18f, 0.18f, 1},
      {1, 0, 0, 1},
      {0, 1, 0, 1},
      {0, 0, 1, 1},
      {1, 1, 0, 1},
      {0, 1, 1, 1},
      {1, 0, 1, 1},
      {0.04045f, 0.02f, 0.01f, 1},
      {0.0031308f, 0.5f, 0.9f, 1},
      {0.003f, 0.004f, 0.05f, 1},
      {0.9f, 0.1f, 0.3f, 1},
      {0.2f, 0.7f, 0.4f, 1},
      {0.05f, 0.1f, 0.8f, 1},
      {0.99f, 0.98f, 0.01f, 1},
  };
  std::mt19937 generator(20240611u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < random; ++i) colors.push_back({unit(generator), unit(generator), unit(generator), 1.0f});
  return colors;
}

// Scalars over a range, one per texel in .x (the other channels hold the same value).
inline std::vector<Texel> Scalars(const std::vector<float>& values) {
  std::vector<Texel> texels;
  for (float v : values) texels.push_back({v, v, v, v});
  return texels;
}

}  // namespace QV::Shaders::ColorReferences
