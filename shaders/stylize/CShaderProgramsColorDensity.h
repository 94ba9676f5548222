#pragma once

// The colour-density programs: a grey density texture tiled over the image darkens the colour where it is
// above mid-grey and lightens it below. With k = uStrength and the sample t, d = k (t - 0.5) and the colour
// becomes c - c (1 - c) d per channel. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Uniforms of both: uTextureScale (1, 1) and uTextureTranslate (0, 0) map the image coordinate to the density
// texture's, uStrength (1.0). The output alpha is always 1.

#include <vector>

#include "shaders/core/QVShaderTypes.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"

namespace QV::Graphics {
class IShaderProgram;
}

namespace QV::Shaders {

struct CShaderProgramsColorDensity {
  // The plainly tiled density. Samplers: img0 the image, img1 the density texture (the one channel named by
  // components; in the rgbd form also its colour, which shows where d is -1 or less), with a flat texture
  // img2 (its alpha weighs the tiled density against the flat one) and img3 the flat density. A components
  // list that does not name exactly one channel, or a limit below 2, is refused with a log line.
  static void CreateColorDensityFromTextureShader(QV::Graphics::IShaderProgram*& program, bool withFlatTexture,
                                                  bool rgbd, bool centerScale, const std::vector<int>& components,
                                                  int varyingLimit, EShaderPrecision precision);
  // The density laid along the flow in sub-tiles (CShaderProgramsSubTiles). Samplers: img0 the structure
  // tensor (with a flat texture its alpha is the weight of the oriented density), img1 the density texture
  // (red), img2 the image, img3 the flat density (red). normalizeEigenvector applies without a flat texture
  // only. randomOffset moves every sub-tile by its own pseudo-random offset (CShaderProgramsSubTiles).
  // Invalid sub-tile values or a limit below 2 are refused with a log line.
  static void CreateFlowFieldColorDensityFromTextureShader(QV::Graphics::IShaderProgram*& program, bool withFlatTexture,
                                                           float subTiles, ESubTilesScaleMethod scaleMethod,
                                                           int orientation, bool centerScale,
                                                           ESubTilesAlphaMethod alphaMethod, float alphaExponent,
                                                           int varyingLimit, EShaderPrecision precision,
                                                           bool normalizeEigenvector, bool halfTileOffset,
                                                           bool randomOffset = false);
};

}  // namespace QV::Shaders
