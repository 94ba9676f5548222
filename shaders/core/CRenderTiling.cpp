#include "shaders/core/CRenderTiling.h"

#include <cmath>
#include <cstddef>

#include "foundation/CLog.h"
#include "shaders/core/LibraryNames.h"

namespace QV::Shaders {

using QV::Foundation::CLog;

namespace {

// Orders the tiles so that every tile the relation puts first comes first, keeping the generation order
// wherever the relation says nothing. The relation compares one tile's output with another's input, so it
// need not be a strict weak ordering, nor even free of cycles when the source is scaled; std::sort would be
// undefined with it. This is a stable topological order: take the earliest tile that no remaining tile must
// precede, and where a cycle leaves none, the earliest remaining tile.
void SortTiles(std::vector<sTile>& tiles) {
  const sTile::SortByDimensionsFunction before;
  const std::size_t n = tiles.size();
  std::vector<std::size_t> predecessors(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (i != j && before(tiles[j], tiles[i])) ++predecessors[i];
  std::vector<bool> placed(n, false);
  std::vector<sTile> sorted;
  sorted.reserve(n);
  for (std::size_t round = 0; round < n; ++round) {
    std::size_t pick = n;
    for (std::size_t i = 0; i < n && pick == n; ++i)
      if (!placed[i] && predecessors[i] == 0) pick = i;
    for (std::size_t i = 0; i < n && pick == n; ++i)
      if (!placed[i]) pick = i;
    placed[pick] = true;
    sorted.push_back(tiles[pick]);
    for (std::size_t j = 0; j < n; ++j)
      if (!placed[j] && before(tiles[pick], tiles[j]) && predecessors[j] > 0) --predecessors[j];
  }
  tiles.swap(sorted);
}

}  // namespace

void sTile::Input(const CVector2<float>& scale, CVector2<float> size, int limitX, int limitY, int originX,
                  int originY) {
  const CVector2<float> p(static_cast<float>(output.x) * scale.x + static_cast<float>(originX),
                          static_cast<float>(output.y) * scale.y + static_cast<float>(originY));
  input.x = static_cast<int>(std::floor(p.x));
  input.y = static_cast<int>(std::floor(p.y));
  const int ex = static_cast<int>(std::ceil(p.x + size.x)) - input.x;
  const int ey = static_cast<int>(std::ceil(p.y + size.y)) - input.y;
  input.z = input.x + ex > limitX ? limitX - input.x : ex;
  input.w = input.y + ey > limitY ? limitY - input.y : ey;
  // A tile whose mapped area lies wholly beyond the source has no input to take fractions of.
  const float width = static_cast<float>(input.z);
  const float height = static_cast<float>(input.w);
  textureScale = CVector2<float>(width > 0.0f ? size.x / width : 0.0f, height > 0.0f ? size.y / height : 0.0f);
  textureOffset = CVector2<float>(width > 0.0f ? (p.x - static_cast<float>(input.x)) / width : 0.0f,
                                  height > 0.0f ? (p.y - static_cast<float>(input.y)) / height : 0.0f);
}

void sTile::SetInputToOutput() { input = output; }

CVector4<float> sTile::TextureData(const sTile& tile, int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  return CVector4<float>(static_cast<float>(tile.input.x) / w,
                         static_cast<float>(height - tile.input.w - tile.input.y) / h,
                         static_cast<float>(tile.input.z) / w, static_cast<float>(tile.input.w) / h);
}

CMatrix4<float> sTile::Matrix(const CVector4<float>& rect) {
  CMatrix4<float> toRect;
  toRect.Translate(rect.x + 0.5f * rect.z, rect.y + 0.5f * rect.w, 0.0f);
  CMatrix4<float> scale;
  scale.Scale(rect.z, rect.w, 1.0f);
  CMatrix4<float> centre;
  centre.Translate(-0.5f, -0.5f, 0.0f);
  return toRect * scale * centre;
}

bool sTile::SortByDimensionsFunction::operator()(const sTile& a, const sTile& b) const {
  return a.output.z > b.input.z && a.output.w > b.input.w;
}

bool CRenderTiling::HighResolutionProcessingTiles(int SW, int SH, int MW, int MH, int SX, int SY, int W, int H, int TW,
                                                  int TH, int B, bool sort, std::vector<sTile>& tiles) {
  return HighResolutionProcessingTiles({.sourceWidth = SW, .sourceHeight = SH, .mappedWidth = MW, .mappedHeight = MH,
                                        .sourceX = SX, .sourceY = SY, .width = W, .height = H, .tileWidth = TW,
                                        .tileHeight = TH, .border = B, .sort = sort},
                                       tiles);
}

bool CRenderTiling::HighResolutionProcessingTiles(const sProcessingTiling& tiling, std::vector<sTile>& tiles) {
  // The short names of the cutting arithmetic.
  const int SW = tiling.sourceWidth, SH = tiling.sourceHeight, MW = tiling.mappedWidth, MH = tiling.mappedHeight;
  const int SX = tiling.sourceX, SY = tiling.sourceY, W = tiling.width, H = tiling.height;
  const int TW = tiling.tileWidth, TH = tiling.tileHeight, B = tiling.border;
  const bool sort = tiling.sort;
  tiles.clear();
  if (W <= 0 || H <= 0) {
    CLog::Format("HighResolutionProcessingTiles: an image of %d x %d has no tiles", W, H);
    return false;
  }
  // Without a forward step the grid would never end.
  if (B < 0 || TW <= 2LL * B || TH <= 2LL * B) {
    CLog::Format("HighResolutionProcessingTiles: tiles of %d x %d must be larger than twice the border %d", TW, TH, B);
    return false;
  }
  const bool scaled = SW != W || SH != H;
  if (scaled && (SW <= 0 || SH <= 0 || MW <= 0 || MH <= 0)) {
    CLog::Format("HighResolutionProcessingTiles: a source of %d x %d mapped onto %d x %d has no area", SW, SH, MW, MH);
    return false;
  }
  const int stepX = TW - 2 * B;
  const int stepY = TH - 2 * B;

  // Interior, last row only, last column only, corner.
  std::vector<sTile> groups[4];
  const auto innerRange = [B](int start, bool first, bool last, int tile, int total, int& origin, int& extent) {
    origin = first ? 0 : start + B;
    extent = last ? total - origin : first ? tile - B : tile - 2 * B;
  };
  // Positions are kept in 64 bits so that a step past the last tile cannot overflow.
  for (long long x = 0;; x += stepX) {
    const bool lastColumn = x + TW >= W;
    for (long long y = 0;; y += stepY) {
      const bool lastRow = y + TH >= H;
      sTile tile;
      const int ix = static_cast<int>(x);
      const int iy = static_cast<int>(y);
      tile.output = CIVector4<int>(ix, iy, lastColumn ? W - ix : TW, lastRow ? H - iy : TH);
      innerRange(ix, x == 0, lastColumn, TW, W, tile.inner.x, tile.inner.z);
      innerRange(iy, y == 0, lastRow, TH, H, tile.inner.y, tile.inner.w);
      groups[(lastColumn ? 2 : 0) + (lastRow ? 1 : 0)].push_back(tile);
      if (lastRow) break;
    }
    if (lastColumn || x + stepX >= W) break;
  }

  if (scaled) {
    const CVector2<float> s(static_cast<float>(MW) / static_cast<float>(W),
                            static_cast<float>(MH) / static_cast<float>(H));
    for (std::vector<sTile>& group : groups) {
      if (group.empty()) continue;
      const CVector2<float> size(static_cast<float>(group.front().output.z) * s.x,
                                 static_cast<float>(group.front().output.w) * s.y);
      for (sTile& tile : group) tile.Input(s, size, SX + SW, SY + SH, SX, SY);
    }
  }
  tiles.reserve(groups[0].size() + groups[1].size() + groups[2].size() + groups[3].size());
  for (const std::vector<sTile>& group : groups)
    for (const sTile& tile : group) {
      tiles.push_back(tile);
      if (!scaled) tiles.back().SetInputToOutput();
    }
  if (sort) SortTiles(tiles);
  return true;
}

}  // namespace QV::Shaders
