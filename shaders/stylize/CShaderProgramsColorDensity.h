#pragma once

// The colour-density programs: a grey density texture tiled over the image darkens the colour where it is
// above mid-grey and lightens it below. With k = uStrength and the sample t, d = k (t - 0.5) and the colour
// becomes c - c (1 - c) d per channel. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Uniforms of both: uTextureScale (1, 1) and uTextureTranslate (0, 0) map the image coordinate to the density
// texture's, uStrength (1.0). The output alpha is always 1.
//
// A plainly tiled texture repeats with its width over any flat area. The scattered form of the plain program
// reads it without a period: the texture plane is cut into square cells kScatterCell texture repeats wide,
// every cell corner reads the whole texture at its own random offset (randomOffsetCorner of
// CShaderProgramsSubTiles, so the offsets repeat only after kRandomOffsetPeriod texture repeats, which tiles
// of a large output rely on), and a pixel blends the reads of its cell's four corners with smooth weights w.
// Reads at unrelated places are independent, so the blend keeps the texture's mean m and its contrast when
// it is m + sum(w (t - m)) / sqrt(sum(w w)): the same grain everywhere, no softer patches where cells meet,
// and nothing in common between places a texture repeat apart (a cell is less than a repeat wide, so those
// never share a corner). uTextureMean (0.5, 0.5) holds m of img1 in x and of img3 in y.

#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"

namespace QV::Shaders {

// The width of a cell of the scattered read, in texture repeats: under one repeat, so that places a repeat
// apart never blend reads of the same corner, and wide enough that the blends between corners are gentle.
// Its inverse is a whole number, so the cells divide the offsets' period exactly.
inline constexpr float kScatterCell = 0.5f;

// The parameters of CreateFlowFieldColorDensityFromTextureShader, by name.
struct sFlowFieldColorDensityFromTextureShader {
  bool withFlatTexture{};
  sSubTileLayout tiles{};
  int varyingLimit{};
  EShaderPrecision precision{};
  bool normalizeEigenvector{};
  bool randomOffset{};
};

struct CShaderProgramsColorDensity {
  // The plainly tiled density. Samplers: img0 the image, img1 the density texture (the one channel named by
  // components; in the rgbd form also its colour, which shows where d is -1 or less), with a flat texture
  // img2 (its alpha weighs the tiled density against the flat one) and img3 the flat density. scattered reads
  // img1 and img3 in random-offset cells (above) instead of plainly. A components list that does not name
  // exactly one channel, a limit below 2, or the rgbd form scattered, is refused with a log line.
  static void CreateColorDensityFromTextureShader(QV::Graphics::IShaderProgram*& program, bool withFlatTexture,
                                                  bool rgbd, bool centerScale, const std::vector<int>& components,
                                                  int varyingLimit, EShaderPrecision precision,
                                                  bool scattered = false);
  // The density laid along the flow in sub-tiles (CShaderProgramsSubTiles). Samplers: img0 the structure
  // tensor (with a flat texture its alpha is the weight of the oriented density), img1 the density texture
  // (red), img2 the image, img3 the flat density (red). normalizeEigenvector applies without a flat texture
  // only. randomOffset moves every sub-tile by its own pseudo-random offset (CShaderProgramsSubTiles).
  // Invalid sub-tile values or a limit below 2 are refused with a log line.
  static void CreateFlowFieldColorDensityFromTextureShader(QV::Graphics::IShaderProgram*& program,
                                                           const sFlowFieldColorDensityFromTextureShader& p);
  // The same, the fields of sFlowFieldColorDensityFromTextureShader as parameters (those of its layout among
  // them).
  static void CreateFlowFieldColorDensityFromTextureShader(QV::Graphics::IShaderProgram*& program, bool withFlatTexture,
                                                           float subTiles, ESubTilesScaleMethod scaleMethod,
                                                           int orientation, bool centerScale,
                                                           ESubTilesAlphaMethod alphaMethod, float alphaExponent,
                                                           int varyingLimit, EShaderPrecision precision,
                                                           bool normalizeEigenvector, bool halfTileOffset,
                                                           bool randomOffset = false);
};

}  // namespace QV::Shaders
