#pragma once

// Laying a small repeating texture (stroke, paint or density) along the image's flow: the texture plane is
// cut into square sub-tiles of side 1/subTiles; inside each the coordinate is taken about the sub-tile's
// centre, optionally scaled, turned so that the texture's vertical axis follows the flow direction read at
// the pixel, and moved back. To hide the seams, each pixel also gets the coordinate it would have in the
// nearest neighbouring sub-tile and a weight "alpha" that grows from the centre towards the edge. One group
// of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The main-lines builders rely on the calling program declaring "vec2 minorEigenvector" (the flow direction)
// before them, and on the program pasting the flowFieldAlignedTexCoord function of the same scale method.
// They declare scale, rotation, tileCenter0, texCoordRelativeToTileCenter0, flowFieldAlignedTexCoord0 (own
// sub-tile) and absTexCoordRelativeToTileCenter0, delta, tileCenter1, texCoordRelativeToTileCenter1,
// flowFieldAlignedTexCoord1, l0, l1 and alpha (neighbour). Callers sample at the two coordinates and blend
// with alpha.
//
// A texture laid this way repeats with the texture itself wherever the flow is the same (a clear sky, a
// blurred background): every sub-tile turns the same texture by the same angle. With randomOffset the
// builders add to both coordinates an offset that wanders smoothly and at random over the texture plane
// (randomTextureOffset of the pixel's coordinate), so that one texture repeat further on the texture is read
// elsewhere and the painting shows no period. The offset is a function of the pixel, not of the sub-tile:
// a step at sub-tile edges would be a seam where the two-sub-tile blend picks another neighbour. It repeats
// only every kRandomOffsetPeriod texture repeats; a caller that draws in tiles must shift each tile's
// coordinates by the tile's offset modulo that period, not modulo 1.

#include <cstdint>
#include <string>

#include "graphics/CSource.h"

namespace QV::Shaders {

// The factor applied to the coordinate about the sub-tile centre before the rotation; (x, y) is the flow
// direction, s the sub-tile count. 0 none; 1 1 / (|x| + |y|); 2 1 / (2 min(|x|, |y|)); 3 s / (2 min(|x|,
// |y|)). Methods 2 and 3 grow without bound as the flow nears an axis: the divisor is held at or above
// kSubTilesMinimumScaleDivisor so that an axis-aligned flow gives a large finite scale, not infinity.
enum class ESubTilesScaleMethod : std::int32_t {
  None = 0,
  SumOfComponents = 1,
  MinimumComponent = 2,
  SubTilesOverMinimumComponent = 3
};

// The seam weight toward the neighbouring sub-tile, from the offsets r0 (own centre) and r1 (neighbour's
// centre): 0 2s max(|r0.x|, |r0.y|) (0 to 1 at the edge); 1 and 3 |r0| / (|r0| + |r1|) (0 to 0.5); 2 s
// max(|r0.x|, |r0.y|) (0 to 0.5). The paint-height program blends directly toward the neighbour with 2 and 3.
enum class ESubTilesAlphaMethod : std::int32_t { MaxNorm = 0, Distances = 1, HalfMaxNorm = 2, DirectDistances = 3 };

// Paint-height program only: 0 own and nearest neighbour weighted by the alpha method; 1 four sub-tiles
// blended bilinearly; 2 four sub-tiles blended by inverse distance to their centres.
enum class ESubTilesMixMethod : std::int32_t { TwoSubTiles = 0, Bilinear = 1, InverseDistance = 2 };

// The smallest divisor 2 min(|x|, |y|) of scale methods 2 and 3, written into the text.
inline constexpr float kSubTilesMinimumScaleDivisor = 0.001f;

// The random offset: its lattice cell and the period after which it repeats, in texture repeats, and the
// largest offset along each axis, in texture widths. The amplitude against the cell keeps the stretch of the
// texture under about a quarter (1.5 × 2 × 0.16 / 2) while moving the texture by up to a third of its width
// between two places one repeat apart, which is far more than a stroke's width.
inline constexpr float kRandomOffsetCell = 2.0f;
inline constexpr float kRandomOffsetPeriod = 256.0f;
inline constexpr float kRandomOffsetAmplitude = 0.16f;

// How a generator lays its texture along the flow in sub-tiles and blends adjacent ones across the seams:
// the sub-tile count and the scale and alpha methods above, the orientation and centre offset of the main
// lines below, the alpha exponent, and centerScale, which scales the texture coordinate about the middle
// of the image (the generators' vertex stage).
struct sSubTileLayout {
  float subTiles{};
  ESubTilesScaleMethod scaleMethod{};
  int orientation{};
  bool centerScale{};
  ESubTilesAlphaMethod alphaMethod{};
  float alphaExponent{};
  bool halfTileOffset{};
};

struct CShaderProgramsSubTiles {
  // "vec2 flowFieldAlignedTexCoord(vec2 texCoordRelativeToTileCenter, vec2 tileCenter, [float scale, ]mat2
  // rotation)": the scale form for every method but 0. Built once, never changed.
  static const QV::Graphics::CSource& FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod scaleMethod);
  // "vec2 randomTextureOffset(vec2 texCoord)" (with its helper randomOffsetCorner): a smooth pseudo-random
  // offset of at most kRandomOffsetAmplitude along each axis, the same at coordinates kRandomOffsetPeriod
  // apart. Programs that use randomOffset paste it. Built once, never changed.
  static const QV::Graphics::CSource& RandomOffsetFunc();

  // Main lines for the own sub-tile of the coordinate expression texCoord: scale, rotation (orientation 1
  // maps the flow (x, y) onto the texture's +y, any other value maps (-x, y)), the centre (at (i + 0.5)/s
  // with halfTileOffset, at i/s without) and flowFieldAlignedTexCoord0, moved by randomTextureOffset of
  // texCoord with randomOffset.
  static QV::Graphics::CSource FlowFieldTextureCoordinateForSubTileString(float subTiles,
                                                                          ESubTilesScaleMethod scaleMethod,
                                                                          const std::string& texCoord, int orientation,
                                                                          bool halfTileOffset,
                                                                          bool randomOffset = false);
  // Main lines, after the previous ones with the same subTiles, scaleMethod and texCoord: the neighbour
  // across the nearer edge (ties vertical), flowFieldAlignedTexCoord1 and alpha, raised to alphaExponent
  // unless that is exactly 1; flowFieldAlignedTexCoord1 moved by randomTextureOffset of texCoord
  // with randomOffset.
  static QV::Graphics::CSource FlowFieldTextureCoordinateForAdjacentSubTileString(float subTiles,
                                                                                  ESubTilesScaleMethod scaleMethod,
                                                                                  const std::string& texCoord,
                                                                                  ESubTilesAlphaMethod alphaMethod,
                                                                                  float alphaExponent,
                                                                                  bool randomOffset = false);

  // The two builders above for a layout.
  static QV::Graphics::CSource FlowFieldTextureCoordinateForSubTileString(const sSubTileLayout& tiles,
                                                                          const std::string& texCoord,
                                                                          bool randomOffset = false);
  static QV::Graphics::CSource FlowFieldTextureCoordinateForAdjacentSubTileString(const sSubTileLayout& tiles,
                                                                                  const std::string& texCoord,
                                                                                  bool randomOffset = false);
};

}  // namespace QV::Shaders
