#pragma once

// The richer tone mapping: the sharpened difference of Gaussians along the flow field applied to one value
// derived from the colour (luminance, HSV value or saturation, both) or to the texture's alpha, the colour
// then rebuilt from the filtered value, with optional darken/brighten strengths and a choice of output
// alpha. Part of CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include <cstdint>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

class CVariance;

// Where the filtered value comes from: derived from the colour as the colour method says, or the alpha.
enum class EToneMappingInputAlpha : std::int32_t { FromColor = 0, FromAlpha = 1 };

// What the output alpha holds (with all four channels read).
enum class EToneMappingOutputAlpha : std::int32_t { Luminance = 0, Source = 1, FilteredInput = 2, FilteredAlpha = 3 };

// What is filtered (from the colour) and how the colour is rebuilt from it.
enum class EToneMappingColorFrom : std::int32_t {
  Ratio = 0,                     // luminance; the source rgb scaled by filtered / source
  YIQ = 1,                       // luminance; Y of the source's YIQ replaced
  HSVValue = 2,                  // max(r, g, b); V replaced
  HSVValueFromRGB = 3,           // rgb filtered, V = their max; V replaced
  HSVSaturation = 4,             // saturation; S replaced
  HSVSaturationValue = 5,        // (S, V); both moved by per-component strengths
  HSVSaturationValueFromRGB = 6  // S filtered with rgb, V = max of the filtered rgb; as 5
};

// The settings of one program, by name (the variance mask is passed beside them).
struct sToneMappingFromAlphaXDoG {
  double sigma = 1.0;
  double k = 1.6;
  int n = 1;
  double scale = 1.0;
  // p sharpens the main filter, q the output-alpha filter.
  float p = 0.0f;
  float q = 0.0f;
  // Those read (rgb or rgba).
  std::vector<int> channels{};
  EToneMappingInputAlpha inputAlpha = EToneMappingInputAlpha::FromColor;
  EToneMappingOutputAlpha outputAlpha = EToneMappingOutputAlpha::Source;
  EToneMappingColorFrom colorFrom = EToneMappingColorFrom::Ratio;
  float colorMatrixStrength = 1.0f;
  bool darkenBrighten = false;
  bool structureTensor = false;
  int maxTextureVaryings = 8;
  EShaderPrecision precision = EShaderPrecision::Highp;
  bool normalizeStep = false;
  bool clampBeforeMix = false;
};

struct CShaderProgramsToneMappingFromAlphaXDoG {
  // The program of the settings and the mask of variance; as the positional form below.
  static void CreateToneMappingFromAlphaFlowFieldXDoGShader(QV::Graphics::IShaderProgram*& slot,
                                                            const sToneMappingFromAlphaXDoG& settings,
                                                            const CVariance& variance);

  // channels: those read (rgb or rgba). p sharpens the main filter, q the output-alpha filter. Refused with a
  // log line and the slot left empty: a size that is not odd and positive, channels other than rgb or rgba,
  // an enumeration value outside its range, the combinations that would use a value never derived (alpha
  // input with the saturation methods or without alpha read; the filtered input as output alpha with alpha
  // input or the methods 3 and 5), and an enabled variance mask that gives no text. A filled slot returns
  // at once. Uniforms: uModelViewProjectionMatrix, uInvTextureDimensions (set to (0, 0); the pass sets it),
  // uDarkenBrightenStrength (with darkenBrighten; (1, 1)), uSaturationAndValueStrengths (methods 5 and 6;
  // (1, 1)) and the mask's.
  static void CreateToneMappingFromAlphaFlowFieldXDoGShader(
      QV::Graphics::IShaderProgram*& slot, double sigma, double k, int n, double scale, float p, float q,
      const std::vector<int>& channels, EToneMappingInputAlpha inputAlpha, EToneMappingOutputAlpha outputAlpha,
      EToneMappingColorFrom colorFrom, float colorMatrixStrength, bool darkenBrighten, const CVariance& variance,
      bool structureTensor, int maxTextureVaryings, EShaderPrecision precision, bool normalizeStep,
      bool clampBeforeMix);

  // float rgbToXSX(vec3 rgb): the HSV saturation (max - min) / max, 0 for black.
  static const QV::Graphics::CSource& FragmentShaderFunctionRGBToXSX();
  // vec2 rgbToXSV(vec3 rgb): (the HSV saturation, max(r, g, b)).
  static const QV::Graphics::CSource& FragmentShaderFunctionRGBToXSV();
};

}  // namespace QV::Shaders
