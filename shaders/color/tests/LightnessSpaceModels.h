#pragma once

// Double-precision models of the lightness-based and opponent colour spaces as the GLSL texts compute them
// (CIE Lab and Luv divided by 100, XYZ with the white's Y = 1, IPT unscaled), with the whites and matrices read out of the generated
// text, so a test compares a program with the formulas rather than with itself.

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders::LightnessSpaceModels {

using namespace ColorReferences;

inline Vec3 White(EIlluminant illuminant) { return VectorOf(CShaderPrograms::XYZReferenceStr(illuminant).Text()); }

inline Mat3 FromXYZ(EColorSpace space, EIlluminant illuminant) {
  return MatrixOf((space == EColorSpace::SRGB ? CShaderPrograms::XYZToLinearRGBMat3(illuminant)
                                              : CShaderPrograms::XYZToLinearDisplayP3Mat3(illuminant))
                      .Text());
}
inline Mat3 ToXYZ(EColorSpace space, EIlluminant illuminant) {
  return MatrixOf((space == EColorSpace::SRGB ? CShaderPrograms::LinearRGBToXYZMat3(illuminant)
                                              : CShaderPrograms::LinearDisplayP3ToXYZMat3(illuminant))
                      .Text());
}

// The white's u'v' as the texts write them.
inline Vec3 WhiteUV(EIlluminant illuminant) {
  QV::Foundation::CColor::Vec2 white(0.0f, 0.0f);
  QV::Foundation::CColor::ReferenceUV(
      false, illuminant == EIlluminant::D50 ? QV::Foundation::CColor::D50 : QV::Foundation::CColor::D65, white);
  return {white.x, white.y, 0.0};
}

inline double CubeOrLinear(double t) {
  const double cube = t * t * t;
  return static_cast<float>(cube) >= 0.008856f ? cube : (t - 16.0 / 116.0) / 7.787;
}

inline Vec3 LabToLinear(const Vec3& lab, EColorSpace space, EIlluminant illuminant) {
  const double fy = (lab[0] + 0.16) / 1.16;
  const Vec3 white = White(illuminant);
  const Vec3 xyz = {CubeOrLinear(lab[1] / 5.0 + fy) * white[0], CubeOrLinear(fy) * white[1],
                    CubeOrLinear(fy - lab[2] / 2.0) * white[2]};
  return Apply(FromXYZ(space, illuminant), xyz);
}

inline Vec3 LuvToLinear(const Vec3& scaled, EColorSpace space, EIlluminant illuminant) {
  if (scaled[0] == 0.0) return {0.0, 0.0, 0.0};
  const Vec3 white = WhiteUV(illuminant);
  const double L = 100.0 * scaled[0], u = 100.0 * scaled[1], v = 100.0 * scaled[2];
  const double y = (L + 16.0) / 116.0;
  const double Y = static_cast<float>(y * y * y) >= 0.008856f ? y * y * y : (y - 16.0 / 116.0) / 7.787;
  const double up = u / (13.0 * L) + white[0], vp = v / (13.0 * L) + white[1];
  const double X = Y * 9.0 * up / (4.0 * vp);
  const double Z = Y * (12.0 - 3.0 * up - 20.0 * vp) / (4.0 * vp);
  return Apply(FromXYZ(space, illuminant), {X, Y, Z});
}

inline Vec3 ToLab(const Vec3& linear, EColorSpace space, EIlluminant illuminant) {
  const Vec3 xyz = Apply(ToXYZ(space, illuminant), linear);
  const Vec3 white = White(illuminant);
  const double fx = CIEF(xyz[0] / white[0]), fy = CIEF(xyz[1] / white[1]), fz = CIEF(xyz[2] / white[2]);
  return {1.16 * fy - 0.16, 5.0 * (fx - fy), 2.0 * (fy - fz)};
}

inline Vec3 ToLuv(const Vec3& linear, EColorSpace space, EIlluminant illuminant) {
  const Vec3 xyz = Apply(ToXYZ(space, illuminant), linear);
  const double d = xyz[0] + 15.0 * xyz[1] + 3.0 * xyz[2];
  if (d == 0.0) return {0.0, 0.0, 0.0};
  const Vec3 white = WhiteUV(illuminant);
  const double L = 1.16 * CIEF(xyz[1]) - 0.16;
  return {L, 13.0 * L * (4.0 * xyz[0] / d - white[0]), 13.0 * L * (9.0 * xyz[1] / d - white[1])};
}

// The nine numbers of the matrix written after the name in a text, rows as written.
inline Mat3 NamedMatrix(const std::string& text, const std::string& name) {
  const std::vector<double> n = Numbers(text, name + " = mat3(");
  Mat3 m{};
  if (n.size() != 9) {
    ADD_FAILURE() << "no nine-number matrix " << name << " in " << text;
    return m;
  }
  for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = n[static_cast<std::size_t>(i)];
  return m;
}

inline Vec3 SignedPower(const Vec3& v, double exponent) {
  return Each(v, [exponent](double x) { return x < 0.0 ? -std::pow(-x, exponent) : std::pow(x, exponent); });
}

// Linear sRGB to IPT and back.
inline Vec3 ToIPT(const Vec3& linear, EIlluminant illuminant) {
  const Mat3 toLMS = MatrixOf(CShaderPrograms::LinearRGBToLMSMat3(illuminant).Text());
  const Mat3 toIPT = NamedMatrix(
      CShaderPrograms::FragmentShaderFunctionXXXToIPT(EColorSpace::SRGB, false, illuminant).Text(), "lmsToIPT");
  return Apply(toIPT, SignedPower(Apply(toLMS, linear), 0.43));
}
inline Vec3 IPTToLinear(const Vec3& ipt, EIlluminant illuminant) {
  const Mat3 toLMS = NamedMatrix(
      CShaderPrograms::FragmentShaderFunctionIPTToXXX(EColorSpace::SRGB, false, illuminant).Text(), "iptToLMS");
  const Mat3 fromLMS = MatrixOf(CShaderPrograms::LMSToLinearRGBMat3(illuminant).Text());
  return Apply(fromLMS, SignedPower(Apply(toLMS, ipt), 1.0 / 0.43));
}

// The maximum-chroma texture of the hue map and quantization tests: 0.1 for lightness below one half, 0.4
// above, and the limit it gives a lightness once stored in 8 bits.
inline Testing::Rgba MaxChroma(int, int y) { return {y == 0 ? 0.1f : 0.4f, 0.0f, 0.0f, 1.0f}; }
inline double MaxChromaAt(double lightness) {
  return lightness < 0.5 ? Testing::Stored8(0.1f) : Testing::Stored8(0.4f);
}

}  // namespace QV::Shaders::LightnessSpaceModels
