#pragma once

// Transfer curves and grey values of the GLSL function library: the sRGB curve, a plain 2.2 gamma, the
// BT.709 curve and conversions between sRGB- and BT.709-encoded values, and the one switch (EGrayType)
// with which programs turn a colour into one grey value, together with the functions each grey needs. One
// of the groups of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The curve functions are the ones the colour-space converters call by name (nonlinearToLinearToneCurve,
// linearToNonlinearToneCurve). All forms of one direction share that name, so a program may paste the
// float, vec2, vec3 and vec4 forms side by side but never two texts of one direction and component count
// (the sRGB, gamma, extended-range and BT.709 texts of one count define the same signature).
//
// Component count n: 1 float, 2 vec2, 3 vec3, 4 vec4. The function forms take any other value as 4; the
// inline forms and the sRGB/BT.709 conversions give empty text for it.
// simple: the plain gamma (encode x^(1/2.2), decode x^2.2) instead of the piecewise sRGB curve.
// extendedRange: sign(x) * curve(|x|), for components below 0 such as those of wide-gamut colours.

#include <cstdint>
#include <string>

#include "graphics/CSource.h"
#include "shaders/core/CShaderProgramsColorSpace.h"

namespace QV::Shaders {

// How a colour becomes one grey value.
//  0 luma of the stored values, dot(c, vec3(0.299, 0.587, 0.114));
//  1 luminance clamped to 0..1 and sRGB-encoded (rgbToNonlinearY / displayP3ToNonlinearY);
//  2 linear luminance clamped to 0..1 (rgbToLinearY / displayP3ToLinearY);
//  3 the colour space's luminance weights on the stored values, no decoding;
//  4 CIE L* / 100 (rgbToLXX).
// 6, 8 and 9 are markers single generators test for themselves (alpha is the grey; alpha decoded is the
// grey; no grey at all); the grey functions here write nothing for them.
enum class EGrayType : std::int32_t {
  Luma = 0,
  NonlinearLuminance = 1,
  LinearLuminance = 2,
  WeightedLuminance = 3,
  Lightness = 4,
  Alpha = 6,
  DecodedAlpha = 8,
  None = 9
};

struct CShaderProgramsGray {
  // T linearToNonlinearToneCurve(T linear) and T nonlinearToLinearToneCurve(T nonlinear), T by n.
  static const QV::Graphics::CSource& FragmentShaderFunctionLinearToNonlinearToneCurve(int n, bool simple,
                                                                                       bool extendedRange);
  static const QV::Graphics::CSource& FragmentShaderFunctionNonlinearToLinearToneCurve(int n, bool simple,
                                                                                       bool extendedRange);
  // The same curves as one expression of the named variable (no function); extendedRange changes nothing
  // here. Empty for n outside 1 to 4.
  static QV::Graphics::CSource InlineLinearToNonlinearToneCurve(int n, bool simple, bool extendedRange,
                                                                const std::string& name);
  static QV::Graphics::CSource InlineNonlinearToLinearToneCurve(int n, bool simple, bool extendedRange,
                                                                const std::string& name);
  // The BT.709 curve under the sRGB forms' GLSL names: pasted instead of them, it makes every converter
  // that decodes or encodes use BT.709.
  static const QV::Graphics::CSource& FragmentShaderFunctionLinearToNonlinear709ToneCurve(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionNonlinearToLinear709ToneCurve(int n);
  static QV::Graphics::CSource InlineLinearToNonlinear709ToneCurve(int n, const std::string& name);
  static QV::Graphics::CSource InlineNonlinearToLinear709ToneCurve(int n, const std::string& name);
  // T sRGBToNonlinear709(T sRGB) and T Nonlinear709ToSRGB(T nonlinear709); self-contained.
  static QV::Graphics::CSource FragmentShaderFunctionSRGBToNonlinear709ToneCurve(int n);
  static QV::Graphics::CSource FragmentShaderFunctionNonlinear709ToSRGBToneCurve(int n);

  // True exactly when FunctionsForFragmentShaderFunctionGray with the same flag and type already pastes the
  // vec3 decoding curve, so a generator that needs the curve itself does not paste it twice.
  static bool NonlinearToLinearToneCurveVec3(bool nonlinearInput, EGrayType grayType);
  // "vec3(0.299, 0.587, 0.114)".
  static const QV::Graphics::CSource& YUVLuminanceVec3();
  // float rgbToLinearY(vec3 rgb) / float displayP3ToLinearY(vec3 displayP3): linear luminance in 0..1.
  static QV::Graphics::CSource FragmentShaderFunctionXXXToLinearY(EColorSpace colorSpace, bool decode,
                                                                  EIlluminant illuminant);
  // float rgbToNonlinearY(vec3 rgb) / float displayP3ToNonlinearY(vec3 displayP3): luminance in 0..1,
  // encoded with the float linearToNonlinearToneCurve.
  static QV::Graphics::CSource FragmentShaderFunctionXXXToNonlinearY(EColorSpace colorSpace, bool decode,
                                                                     EIlluminant illuminant);
  // Every GLSL function the grey expression of the type needs, each preceded by a newline.
  static QV::Graphics::CSource FunctionsForFragmentShaderFunctionGray(EGrayType grayType, EColorSpace colorSpace,
                                                                      bool nonlinearInput, bool extendedRange,
                                                                      EIlluminant illuminant);
  // The grey expression of the type on the named variable; empty for a marker or unknown type, and for
  // types 1 and 2 with a colour space other than 0 and 1.
  static QV::Graphics::CSource FragmentShaderFunctionGray(EGrayType grayType, EColorSpace colorSpace,
                                                          EIlluminant illuminant, const std::string& name);
};

}  // namespace QV::Shaders
