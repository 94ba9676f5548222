#pragma once

// The dry paint-stroke program: a stroke texture laid along the flow in sub-tiles becomes a stroke weight
// that pulls the image toward a constant colour or a second image, or burns the stroke into it. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Samplers: img0 the structure tensor (E, G, F in rgb), img1 the stroke texture, img2 the image, img3 the
// second image (mode 3). Uniforms: uDabworkScale (1, 1) and uDabworkTranslate (0, 0) map the image
// coordinate to the stroke texture's; uStrength (1.0); uConstantColor (white, modes 0 to 2).

#include <cstdint>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"

namespace QV::Shaders {

// b the seam-blended stroke sample, k uStrength, c the image, C uConstantColor.rgb, S the second image:
// 0 b = clamp(k b), c = b c + (1 - b) C; 1 b = clamp(1 - k (1 - b)), same colour; 2 b = clamp(k (1 - b)),
// same colour; 3 as 1 toward S; 4 an RGB stroke texture, b = k b per channel, colour burn of c by b.
enum class EDryBrushBlendMode : std::int32_t {
  Multiply = 0,
  InverseStrength = 1,
  Inverse = 2,
  SecondImage = 3,
  ColorBurn = 4
};

// The parameters of CreateDryDabworkShader, by name.
struct sDryDabworkShader {
  EDryBrushBlendMode mode{};
  sSubTileLayout tiles{};
  bool useAlpha{};
  bool keepAlpha{};
  int varyingLimit{};
  EShaderPrecision precision{};
  bool randomOffset{};
};

struct CShaderProgramsDryBrush {
  // useAlpha reads and writes the image's alpha (times the stroke weight unless keepAlpha); without it the
  // output is opaque. The sub-tile parameters are those of CShaderProgramsSubTiles; mode 4 applies no alpha
  // exponent; randomOffset moves every sub-tile by its own pseudo-random offset. The program needs a varying
  // limit of 2. Invalid modes, sub-tile values or limits are refused
  // with a log line and leave the slot empty.
  static void CreateDryDabworkShader(QV::Graphics::IShaderProgram*& program, const sDryDabworkShader& p);
  // The same, the fields of sDryDabworkShader as parameters (those of its layout among them).
  static void CreateDryDabworkShader(QV::Graphics::IShaderProgram*& program, EDryBrushBlendMode mode, float subTiles,
                                     bool useAlpha, bool keepAlpha, ESubTilesScaleMethod scaleMethod, int orientation,
                                     bool centerScale, ESubTilesAlphaMethod alphaMethod, float alphaExponent,
                                     int varyingLimit, EShaderPrecision precision, bool halfTileOffset,
                                     bool randomOffset = false);
};

}  // namespace QV::Shaders
