#pragma once

// The multi-channel Sobel program: one 3x3 gradient pass over an RGB image in IPT, measuring up to three
// families of edges, hue (the P and T planes apart), saturation (chroma) and value (I). One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The eight neighbours come from the vertex stage in vTexture0 ... vTexture7 (the centre is never read):
//   0 (+dx, +dy)  1 (+dx, -dy)  2 (-dx, +dy)  3 (-dx, -dy)  4 (+dx, 0)  5 (-dx, 0)  6 (0, +dy)  7 (0, -dy)
// with (dx, dy) = uInvTextureDimensions, which the caller sets to one texel of the source (it starts as
// (0, 0), where every gradient is zero). The gradient of a plane q is
//   (0.183 (q0 + q1 - q2 - q3) + 0.634 (q4 - q5), 0.183 (q2 + q0 - q3 - q1) + 0.634 (q6 - q7)).
//
// Each generated family has three float uniforms, all starting at 1.0: the switch (uHue, uSaturation,
// uValue), the invert (uHueInvert ...) and the exponent (uHueExponent ...). A family is computed only when
// its switch is exactly 1.0 and inverted only when its invert is exactly 1.0; otherwise its magnitude is 0:
//   hueMag (vec2) = clamp(pow(0.5 (|grad P|, |grad T|), exponent), 0, 1)
//   saturationMag = clamp(pow(|grad chroma|, exponent), 0, 1), valueMag likewise on I.
// The output expression may use c0 ... c7 (c0 a vec4 with firstSampleRGBA), ipt0 ... ipt7, hueMag,
// saturationMag with saturation0 ... saturation7, and valueMag, as far as their families exist.

#include <string>

#include "graphics/IDevice.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The parameters of CreateMultiSobelShader, by name.
struct sMultiSobelShader {
  bool hue{};
  bool saturation{};
  bool value{};
  bool firstSampleRGBA{};
  QV::Graphics::sColorMask colorMask{};
  EColorSpace colorSpace{};
  bool decode{};
  bool extendedRange{};
  EIlluminant illuminant{};
  std::string outputExpression{};
  int maxTextureVaryings{};
  EShaderPrecision samplerPrecision{};
  EShaderPrecision precision{};
};

struct CShaderProgramsMultiSobel {
  //   colorMask: the channels of the target the program writes (its blending record, blending off).
  //   decode, extendedRange: decode the samples with the sRGB curve (sign-keeping with extendedRange) first.
  //   maxTextureVaryings: at least 8; a smaller limit is refused with a log line (the slot stays empty).
  static void CreateMultiSobelShader(QV::Graphics::IShaderProgram*& program, const sMultiSobelShader& p);
  // The same, the fields of sMultiSobelShader as parameters in their order.
  static void CreateMultiSobelShader(QV::Graphics::IShaderProgram*& program, bool hue, bool saturation, bool value,
                                     bool firstSampleRGBA, const QV::Graphics::sColorMask& colorMask,
                                     EColorSpace colorSpace, bool decode, bool extendedRange, EIlluminant illuminant,
                                     const std::string& outputExpression, int maxTextureVaryings,
                                     EShaderPrecision samplerPrecision, EShaderPrecision precision);

  // The eight neighbours as offsets from a centre, in the order the 3x3 gradient programs read them:
  // (1, 1), (1, -1), (-1, 1), (-1, -1), (1, 0), (-1, 0), (0, 1), (0, -1) texels.
  static const char* const kEightNeighbourOffsets[8];
  // The vertex stage of the eight neighbours above, shared with the other 3x3 gradient programs; withCentre
  // adds the pixel's own coordinate as vTexture8.
  static void VertexShaderEightNeighbours(EShaderPrecision precision, int maxTextureVaryings, bool withCentre,
                                          CShaderSource& vertex);
  // "vec2 <name> = <gradient>;" of the plane whose sample i is prefix + i + suffix ("ipt", ".y").
  static QV::Graphics::CSource FragmentShaderSobelGradient(const std::string& name, const std::string& prefix,
                                                           const std::string& suffix);
};

}  // namespace QV::Shaders
