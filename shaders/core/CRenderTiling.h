#pragma once

// Tiling of an image larger than the device's largest texture: the processing image (the size of the
// result) is cut into a grid of tiles that overlap by a border, and each tile learns the source rectangle it
// needs when the source has another size than the result. One group of CRender (shaders/core/QVRender.h).
//
// Rectangles are (x, y, width, height) in whole pixels, held as CIVector4<int> (x, y, z = width, w = height).

#include <vector>

#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Shaders {

// One tile. A plain value, copied freely.
struct sTile {
  // Where the tile's exact source area lies inside its input rectangle, and how large it is, as fractions of
  // the input rectangle's size; both 0 when the source is not scaled.
  QV::Math::CVector2<float> textureOffset{0.0f, 0.0f};
  QV::Math::CVector2<float> textureScale{0.0f, 0.0f};
  // The whole-pixel source area to upload or read for the tile (source pixels).
  QV::Math::CIVector4<int> input{0, 0, 0, 0};
  // The area the tile renders, borders included (processing-image pixels).
  QV::Math::CIVector4<int> output{0, 0, 0, 0};
  // The part of the output the tile contributes, without the borders it shares with its neighbours.
  QV::Math::CIVector4<int> inner{0, 0, 0, 0};

  // Sets the input rectangle, texture offset and texture scale from the output rectangle: the output's
  // origin is mapped by scale and moved by the origin, and size is the mapped extent; the input rectangle
  // covers it in whole pixels and ends at the limits at most.
  void Input(const QV::Math::CVector2<float>& scale, QV::Math::CVector2<float> size, int limitX, int limitY,
             int originX, int originY);
  // input = output.
  void SetInputToOutput();

  // The input rectangle normalised by the image size with the origin at the bottom left: (x / width,
  // (height - input height - y) / height, input width / width, input height / height).
  static QV::Math::CVector4<float> TextureData(const sTile& tile, int width, int height);
  // The matrix that maps the unit square of the full-screen quad onto the rectangle (x, y, width, height).
  static QV::Math::CMatrix4<float> Matrix(const QV::Math::CVector4<float>& rect);

  // True when a is wider and taller (its output) than b (its input), so a must come first. Not a strict
  // weak ordering: the sort of HighResolutionProcessingTiles does not need one.
  struct SortByDimensionsFunction {
    bool operator()(const sTile& a, const sTile& b) const;
  };
};

// A tiling by name: the processing image (width x height), the tiles (tileWidth x tileHeight, borders
// included) and their shared border, and the source (sourceWidth x sourceHeight at sourceX, sourceY, the
// whole image mapping onto mappedWidth x mappedHeight).
struct sProcessingTiling {
  int sourceWidth = 0;
  int sourceHeight = 0;
  int mappedWidth = 0;
  int mappedHeight = 0;
  int sourceX = 0;
  int sourceY = 0;
  int width = 0;
  int height = 0;
  int tileWidth = 0;
  int tileHeight = 0;
  int border = 0;
  bool sort = false;
};

struct CRenderTiling {
  // The tiles of the tiling, as the positional form below.
  static bool HighResolutionProcessingTiles(const sProcessingTiling& tiling, std::vector<sTile>& tiles);

  // Cuts a W x H processing image into tiles of TW x TH (borders included) sharing a border B with their
  // neighbours; the steps are TW - 2B and TH - 2B. The result holds the interior tiles, then those of the
  // last row, then those of the last column, then the corner tile; with sort, it is then ordered so that a
  // tile comes before every tile that SortByDimensionsFunction says it precedes (the original order
  // otherwise). When the source (SW x SH at SX, SY, the whole image mapping onto MW x MH) differs in size from
  // the image, each tile gets its scaled input rectangle; otherwise input = output.
  //
  // False, with an empty result and a log line, for an image without area, a negative border, tiles not
  // larger than twice the border, or a scaled source without area.
  static bool HighResolutionProcessingTiles(int SW, int SH, int MW, int MH, int SX, int SY, int W, int H, int TW,
                                            int TH, int B, bool sort, std::vector<sTile>& tiles);
};

}  // namespace QV::Shaders
