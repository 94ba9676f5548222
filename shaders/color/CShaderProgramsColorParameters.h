#pragma once

// Programs deriving up to three scalar images from a colour image "img0": a signed hue pair "hue" (vec2), a
// "saturation" and a "value" (floats), each optionally shaped by an exponent and inverted, combined into
// the output by a caller's GLSL expression (which may use the enabled ones and the program's locals). One
// group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Switches are float uniforms compared with whole numbers, so callers set exact values. Each group's
// uniforms exist only when the group is enabled; they start at 1.0 (on, inverted, exponent 1), the misc
// program's "uInputType" and "uHueNormalize" at 0.0. The program writes only the channels of colorMask.
// A colour space other than 0 and 1 is refused with a log line.

#include <string>

#include "graphics/GraphicsDeclarations.h"
#include "graphics/IDevice.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The settings of one colour-parameter program, by name: which of hue, saturation and value it computes,
// the channels its draws write, the input's colour space, the output expression and the precisions.
struct sColorParameters {
  bool withHue = false;
  bool withSaturation = false;
  bool withValue = false;
  QV::Graphics::sColorMask colorMask{};
  EColorSpace colorSpace = EColorSpace::SRGB;
  bool nonlinear = false;
  bool extendedRange = false;
  EIlluminant illuminant = EIlluminant::D65;
  std::string output{};
  int varyingLimit = 8;
  EShaderPrecision samplerPrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsColorParameters {
  // The two programs below from the settings; the positional forms forward to them.
  static void CreateIPTParametersShader(QV::Graphics::IShaderProgram*& program, const sColorParameters& settings);
  static void CreateMiscColorConversionShader(QV::Graphics::IShaderProgram*& program, const sColorParameters& settings);

  // In IPT: hue 0.5 + 0.5 sign(P, T) |(P, T)|^uHueExponent (then 1 - hue when uHueInvert), saturation the
  // chroma sqrt(P^2 + T^2)^uSaturationExponent, value I^uValueExponent. uHue, uSaturation, uValue at 1.0
  // compute them, otherwise they are 0 (saturation and value are still inverted when asked).
  static void CreateIPTParametersShader(QV::Graphics::IShaderProgram*& program, bool withHue, bool withSaturation,
                                        bool withValue, const QV::Graphics::sColorMask& colorMask,
                                        EColorSpace colorSpace, bool nonlinear, bool extendedRange,
                                        EIlluminant illuminant, const std::string& output, int varyingLimit,
                                        EShaderPrecision samplerPrecision, EShaderPrecision precision);

  // uInputType picks the opponent space at draw time: 0 Lab, 1 Luv, 2 IPT, 3 Lab with the lightness raised
  // for the Helmholtz-Kohlrausch effect, 4 ICtCp, anything else none (zero). hue: the signed chroma
  // components shaped by the exponent, negated when inverted, mapped into [0, 1] when uHueNormalize is 1.
  // Saturation modes: 1 chroma^exponent, 2 and 3 the XDoG saturation of the nonlinear / linear luminance by
  // the opponent saturation. Value modes: 1 nonlinear luminance, 2 linear luminance, 3 the opponent
  // lightness; then ^exponent, then inverted. The conversion runs only when an enabled group needs it.
  static void CreateMiscColorConversionShader(QV::Graphics::IShaderProgram*& program, bool withHue,
                                              bool withSaturation, bool withValue,
                                              const QV::Graphics::sColorMask& colorMask, EColorSpace colorSpace,
                                              bool nonlinear, bool extendedRange, EIlluminant illuminant,
                                              const std::string& output, int varyingLimit,
                                              EShaderPrecision samplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
