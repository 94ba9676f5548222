#pragma once

// Layer blend modes of the GLSL function library: one function `blend<Mode>(base, blend)` per mode, the
// selection of every text a mode's call needs, and the call texts with or without a mix amount. One of the
// groups of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Modes 1 to 22 work channel by channel and exist for float, vec2, vec3 and vec4 (n = 1 to 4, overloads of
// one name); the hue-based modes 23 to 26 exist for vec3 only. Where a mode is built from another one
// (LinearLight, VividLight, PinLight, HardMix), its vector forms call the float form of that mode, so the
// float texts come first in a program. The per-mode texts are built once, on first use, and live for the
// process.

#include <cstdint>
#include <string>

#include "graphics/CSource.h"

namespace QV::Shaders {

// The blend mode; 0 is no blending. The values are stored in styles and presets: never renumber.
enum class EFragmentShaderFunctionBlend : std::int32_t {
  None = 0,
  LinearDodge = 1,
  LinearBurn = 2,
  Lighten = 3,
  Darken = 4,
  LinearLight = 5,
  Screen = 6,
  Overlay = 7,
  SoftLight = 8,
  ColorDodge = 9,
  ColorBurn = 10,
  VividLight = 11,
  PinLight = 12,
  HardMix = 13,
  Reflect = 14,
  Multiply = 15,
  Average = 16,
  Difference = 17,
  Negation = 18,
  Exclusion = 19,
  HardLight = 20,
  Glow = 21,
  Phoenix = 22,
  Hue = 23,
  Saturation = 24,
  Color = 25,
  Luminosity = 26
};

struct CShaderProgramsBlend {
  // One complete function definition of the mode for n components (1 float ... 4 vec4). An n outside 1 to 4
  // gives an empty text and a log line.
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendLinearDodge(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendLinearBurn(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendLighten(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendDarken(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendLinearLight(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendScreen(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendOverlay(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendSoftLight(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendColorDodge(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendColorBurn(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendVividLight(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendPinLight(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendHardMix(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendReflect(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendMultiply(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendAverage(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendDifference(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendNegation(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendExclusion(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendHardLight(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendGlow(int n);
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendPhoenix(int n);

  // The vec3 functions of the hue-based modes; they call rgbToHSV and hsvToRGB.
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendHue();
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendSaturation();
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendColor();
  static const QV::Graphics::CSource& FragmentShaderFunctionBlendLuminosity();

  // Every function text the mode's call needs, callees first, joined by line feeds. Empty for mode 0 and
  // for values outside the enumeration; an n outside 1 to 4 is refused (empty, logged) for modes 1 to 22.
  static QV::Graphics::CSource FragmentShaderFunctionBlend(EFragmentShaderFunctionBlend mode, int n);

  // "blend<Mode>(" + base + ", " + blend + ")"; n is not used. Empty (and logged) for mode 0 and values
  // outside the enumeration.
  static QV::Graphics::CSource FragmentShaderFunctionCallBlend(EFragmentShaderFunctionBlend mode, int n,
                                                               const std::string& base, const std::string& blend);
  // "mix(" + blend + ", " + the call + ", " + amount + ");": amount 0 keeps the blend colour, 1 gives the
  // blended one. Empty when the call is.
  static QV::Graphics::CSource FragmentShaderFunctionCallBlend(EFragmentShaderFunctionBlend mode, int n,
                                                               const std::string& base, const std::string& blend,
                                                               const std::string& amount);
  static QV::Graphics::CSource FragmentShaderFunctionCallBlend(EFragmentShaderFunctionBlend mode, int n,
                                                               const std::string& base, const std::string& blend,
                                                               float amount);
  // "mix(" + start + ", " + blended + ", " + amount + ");".
  static QV::Graphics::CSource FragmentShaderFunctionCallBlend(const std::string& blended, const std::string& start,
                                                               const std::string& amount);
  static QV::Graphics::CSource FragmentShaderFunctionCallBlend(const std::string& blended, const std::string& start,
                                                               float amount);
};

}  // namespace QV::Shaders
