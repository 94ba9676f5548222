#pragma once

// The paint-stroke height-map program: a grey stroke texture laid along the flow in sub-tiles, its samples
// blended across the seams, added into one channel of the height target. The program's blending adds every
// draw to the target, so several layers share one target, each in its own channel (or stacking in one). One
// group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Samplers: img0 the structure tensor (E, G, F in rgb; with a flat texture the weight of the oriented strokes
// in alpha), img1 the stroke texture, img2 the flat stroke texture. Uniforms: uTextureScale (1, 1) and
// uTextureTranslate (0, 0).

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"

namespace QV::Shaders {

// The parameters of CreateDabworkHeightMapShader, by name.
struct sDabworkHeightMapShader {
  ESubTilesMixMethod mixMethod{};
  bool withFlatTexture{};
  sSubTileLayout tiles{};
  int channel{};
  int varyingLimit{};
  EShaderPrecision precision{};
  bool normalizeEigenvector{};
  bool randomOffset{};
};

struct CShaderProgramsHeightMap {
  // mixMethod picks two or four sub-tiles (CShaderProgramsSubTiles); alphaMethod serves mix method 0 only,
  // alphaExponent all three. channel 0 to 3 receives the height. withFlatTexture blends every sample with the
  // flat texture by the tensor's alpha; without it, normalizeEigenvector rescales the flow so that its larger
  // component is 1. Invalid enumeration values, channels, sub-tile counts or a limit below 2 are refused
  // with a log line and leave the slot empty. randomOffset moves every sub-tile's coordinate by its own
  // pseudo-random offset (CShaderProgramsSubTiles), so the strokes do not repeat with the texture.
  static void CreateDabworkHeightMapShader(QV::Graphics::IShaderProgram*& program, const sDabworkHeightMapShader& p);
  // The same, the fields of sDabworkHeightMapShader as parameters (those of its layout among them).
  static void CreateDabworkHeightMapShader(QV::Graphics::IShaderProgram*& program, ESubTilesMixMethod mixMethod,
                                           bool withFlatTexture, float subTiles, int channel,
                                           ESubTilesScaleMethod scaleMethod, int orientation, bool centerScale,
                                           ESubTilesAlphaMethod alphaMethod, float alphaExponent, int varyingLimit,
                                           EShaderPrecision precision, bool normalizeEigenvector, bool halfTileOffset,
                                           bool randomOffset = false);
};

}  // namespace QV::Shaders
