#pragma once

// Tonal curves of the GLSL function library and the setters that turn user-facing strengths into the
// uniforms those curves read: two sigmoid contrast curves, the pastel look, three shadows-and-highlights
// models (exponential weights written into the text, Yuan's, and one whose offsets are solved here by
// Newton-Raphson so that black and white stay fixed), levels written inline, and a black-and-white-point
// mapping. One of the groups of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The pastel texts call the HSV and HSL converters of CShaderProgramsColorSpace, which a program pastes
// first. Uniform setters take the caller's program slot and do nothing when it is empty. The Yuan and
// GPU-image texts are constants built once, on first use; the others are built per call.

#include <cstdint>
#include <string>

#include "graphics/CSource.h"
#include "graphics/IShaderProgram.h"
#include "math/CVector.h"

namespace QV::Shaders {

// One shadows or highlights curve, as the colour stage decodes it: both unit values.
struct sShadowsHighlights {
  float strength;
  float width;
};

// How pastel squeezes a colour: not at all, per RGB channel, or in saturation and lightness of HSL or HSV.
// The adjustment labels are "None", "RGB", "HSL" and "HSV".
enum class EPastelMethod : std::int32_t { None = 0, RGB = 1, HSL = 2, HSV = 3 };

struct CShaderProgramsTonalAdjustments {
  // float sigmoid0(float x): an S-curve about 0.5 on 0..1, 0.5 sign(2x - 1) |2x - 1|^exponent + 0.5.
  // float sigmoid1(float x): sign(x) |x|^exponent, about 0 on -1..1. The exponent is a GLSL expression.
  static QV::Graphics::CSource FragmentShaderFunctionSigmoid0(const std::string& exponent);
  static QV::Graphics::CSource FragmentShaderFunctionSigmoid1(const std::string& exponent);

  // vec3 pastel(vec3 c0, float strength, ...) of the method: RGB (vec2 rgbRange), HSL (vec2
  // saturationRange, vec2 luminanceRange) or HSV (vec2 saturationRange, vec2 valueRange). Empty for None
  // and values outside the enumeration.
  static QV::Graphics::CSource FragmentShaderFunctionPastel(EPastelMethod method);
  // "pastel(" + color + ", uPastelStrength, <the method's range uniforms>)"; the caller declares them.
  static QV::Graphics::CSource FragmentShaderFunctionCallPastel(EPastelMethod method, const std::string& color);

  // float shadowsHighlights(float luminance[, vec2 shadowsStrength][, vec2 highlightsStrength]) over the
  // statements of InlineShadowsHighlightsShaderString; with neither curve it returns its argument.
  static QV::Graphics::CSource FragmentShaderFunctionShadowsHighlights(bool shadows, bool highlights,
                                                                       float shadowsWidth, float highlightsWidth);
  // Statements that assign `result` the luminance after the shadows and highlights curves. The strengths are
  // vec2 expressions (x steepness, y amplitude) as the setters below make them; a width fixes where the
  // curve's weight falls to 0.006 (L = width for shadows, L = 1 - width for highlights) and is written into
  // the text. When `value` differs from `luminance` the change is carried over to it as a ratio. A width
  // outside (0, 1] leaves that curve out (no change, and a log line): a width of 0 means no curve.
  static QV::Graphics::CSource InlineShadowsHighlightsShaderString(bool shadows, bool highlights, float shadowsWidth,
                                                                   float highlightsWidth,
                                                                   const std::string& shadowsStrength,
                                                                   const std::string& highlightsStrength,
                                                                   const std::string& luminance,
                                                                   const std::string& value, const std::string& result);
  // "uShadowsStrength" and "uHighlightsStrength" from a strength and a width. A strength at which the curve
  // vanishes (shadows 0, highlights 1) gets the curve's limit, the identity, instead of a division by zero; a
  // width outside (0, 1] or a number that is not finite is refused with a log line.
  static void SetShadowsStrengthUniform(QV::Graphics::IShaderProgram*& program, const sShadowsHighlights& curve);
  static void SetHighlightsStrengthUniform(QV::Graphics::IShaderProgram*& program, const sShadowsHighlights& curve);

  // float yuanShadowsHighlights(float luminance, float yuanShadowsStrength, float yuanHighlightsStrength),
  // or one strength only when one flag is off (highlights when shadows is off). fixedConstants: one falloff
  // for both signs; otherwise a negative strength takes the narrower falloff.
  static QV::Graphics::CSource FragmentShaderFunctionYuanShadowsHighlights(bool shadows, bool highlights,
                                                                           bool fixedConstants);
  // "uYuanShadowsStrength" / "uYuanHighlightsStrength": 3.1 s for s >= 0, 0.744 s below.
  static void SetYuanShadowsStrengthUniform(QV::Graphics::IShaderProgram*& program, float strength);
  static void SetYuanHighlightsStrengthUniform(QV::Graphics::IShaderProgram*& program, float strength);

  // float gpuImageShadowsHighlights(float luminance, vec2 gpuImageShadowsStrengthAndOffset, vec2
  // gpuImageHighlightsStrengthAndOffset) with both flags; with one, float gpuImageShadowsHighlights(float
  // luminance) reading the uniform of that curve (highlights unless shadows only).
  static QV::Graphics::CSource FragmentShaderFunctionGPUImageShadowsHighlights(bool shadows, bool highlights);
  // "uGPUImageShadowsStrengthAndOffset" / "uGPUImageHighlightsStrengthAndOffset" = (strength, offset) for a
  // strength in [-1, 1]; the offset keeps black (shadows) or white (highlights) fixed. When the solve for the
  // offset does not converge the offset is 0, the neutral value, and a line is logged; a strength that is
  // not finite sets (0, 0), the identity, with a log line.
  static void SetGPUImageShadowsStrengthUniform(QV::Graphics::IShaderProgram*& program, float strength);
  static void SetGPUImageHighlightsStrengthUniform(QV::Graphics::IShaderProgram*& program, float strength);

  // Statements mapping [min(black, white), max(black, white)] onto 0..1 with the point mid of the way between
  // them going to 0.5, as two lines; input is a float expression unless mid is exactly 0.5. Empty for the
  // identity (0, 0.5, 1). Equal points give a threshold at the point, a mid of 0 or 1 a jump at that end,
  // never a division by zero; numbers that are not finite are refused (empty, logged).
  static QV::Graphics::CSource InlineLevelsShaderString(float black, float mid, float white, const std::string& input,
                                                        const std::string& result);

  // T blackAndWhitePoint(T c0, vec2 mb) = clamp(mb.x c0 + mb.y, 0, 1), T float for one component, vecN for
  // N = 2 to 4; other counts are refused (empty, logged). The flags change nothing.
  static QV::Graphics::CSource FragmentShaderFunctionBlackAndWhitePoint(bool, bool, int components);
  // "uMB" = (1 / (hi - lo), -lo / (hi - lo)) for the pair (black, white), lo and hi their minimum and maximum.
  // Equal points give a threshold at the point (a ramp 1/1024 wide ending there) instead of an infinite
  // scale; numbers that are not finite are refused with a log line.
  static void SetBlackAndWhitePointUniform(QV::Graphics::IShaderProgram*& program,
                                           const QV::Math::CVector2<float>& blackAndWhite);
};

}  // namespace QV::Shaders
