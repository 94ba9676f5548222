#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVRender.h"

namespace QV::Shaders {
namespace CRenderTilingTests {

using QV::Foundation::CLogCapture;
using QV::Math::CIVector4;
using QV::Math::CMatrix4;
using QV::Math::CVector4;
using Rect = std::tuple<int, int, int, int>;

Rect R(const CIVector4<int>& r) { return {r.x, r.y, r.z, r.w}; }

std::vector<sTile> Tiles(int W, int H, int tile, int border, bool sort = false) {
  std::vector<sTile> tiles;
  EXPECT_TRUE(CRender::HighResolutionProcessingTiles(W, H, W, H, 0, 0, W, H, tile, tile, border, sort, tiles));
  return tiles;
}

TEST(CRenderTiling, GridWithoutBorder) {
  const std::vector<sTile> tiles = Tiles(100, 100, 64, 0);
  ASSERT_EQ(tiles.size(), 4u);
  const Rect expected[] = {{0, 0, 64, 64}, {0, 64, 64, 36}, {64, 0, 36, 64}, {64, 64, 36, 36}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(R(tiles[i].output), expected[i]) << i;
    EXPECT_EQ(R(tiles[i].inner), expected[i]) << i;
    EXPECT_EQ(R(tiles[i].input), expected[i]) << i;
  }
}

TEST(CRenderTiling, GridWithBorder) {
  const std::vector<sTile> tiles = Tiles(100, 100, 64, 4);
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(R(tiles[0].output), (Rect{0, 0, 64, 64}));
  EXPECT_EQ(R(tiles[0].inner), (Rect{0, 0, 60, 60}));
  EXPECT_EQ(R(tiles[1].output), (Rect{0, 56, 64, 44}));
  EXPECT_EQ(R(tiles[2].output), (Rect{56, 0, 44, 64}));
  EXPECT_EQ(R(tiles[3].output), (Rect{56, 56, 44, 44}));
  EXPECT_EQ(R(tiles[3].inner), (Rect{60, 60, 40, 40}));
}

TEST(CRenderTiling, ImageSmallerThanATileIsTheCornerTile) {
  const std::vector<sTile> tiles = Tiles(30, 20, 64, 4);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(R(tiles[0].output), (Rect{0, 0, 30, 20}));
  EXPECT_EQ(R(tiles[0].inner), (Rect{0, 0, 30, 20}));
}

// For every size in the table: the inner rectangles cover every pixel of the image exactly once, each lies in
// its output rectangle, outputs lie in the image and are no larger than a tile, the border is kept on every
// shared side, and the groups come in their order (interior, last row, last column, corner).
TEST(CRenderTiling, InnerRectanglesCoverTheImageExactlyOnce) {
  struct sCase {
    int W, H, TW, TH, B;
  };
  const sCase cases[] = {{100, 100, 64, 64, 0}, {100, 100, 64, 64, 4},  {257, 129, 64, 32, 8}, {64, 64, 64, 64, 0},
                         {65, 64, 64, 64, 0},   {1, 1, 3, 3, 1},        {300, 7, 16, 16, 7},   {200, 150, 50, 70, 12},
                         {31, 97, 9, 11, 2},    {128, 128, 128, 16, 3}, {10, 10, 100, 100, 49}};
  for (const sCase& c : cases) {
    const std::string what = std::to_string(c.W) + "x" + std::to_string(c.H) + " tile " + std::to_string(c.TW) + "x" +
                             std::to_string(c.TH) + " border " + std::to_string(c.B);
    std::vector<sTile> tiles;
    ASSERT_TRUE(
        CRender::HighResolutionProcessingTiles(c.W, c.H, c.W, c.H, 0, 0, c.W, c.H, c.TW, c.TH, c.B, false, tiles))
        << what;
    std::vector<int> covered(static_cast<std::size_t>(c.W * c.H), 0);
    int group = 0;
    for (const sTile& t : tiles) {
      const CIVector4<int>& o = t.output;
      const CIVector4<int>& in = t.inner;
      EXPECT_TRUE(o.x >= 0 && o.y >= 0 && o.x + o.z <= c.W && o.y + o.w <= c.H && o.z <= c.TW && o.w <= c.TH) << what;
      EXPECT_TRUE(in.x >= o.x && in.y >= o.y && in.x + in.z <= o.x + o.z && in.y + in.w <= o.y + o.w) << what;
      EXPECT_TRUE(in.z > 0 && in.w > 0) << what;
      // A shared side keeps the border between inner and output.
      if (o.x > 0) {
        EXPECT_EQ(in.x - o.x, c.B) << what;
      }
      if (o.x + o.z < c.W) {
        EXPECT_EQ(o.x + o.z - (in.x + in.z), c.B) << what;
      }
      if (o.y > 0) {
        EXPECT_EQ(in.y - o.y, c.B) << what;
      }
      if (o.y + o.w < c.H) {
        EXPECT_EQ(o.y + o.w - (in.y + in.w), c.B) << what;
      }
      EXPECT_EQ(R(t.input), R(o)) << what;
      for (int y = in.y; y < in.y + in.w; ++y)
        for (int x = in.x; x < in.x + in.z; ++x) ++covered[static_cast<std::size_t>(y * c.W + x)];
      const bool lastColumn = o.x + o.z == c.W;
      const bool lastRow = o.y + o.w == c.H;
      const int g = (lastColumn ? 2 : 0) + (lastRow ? 1 : 0);
      EXPECT_GE(g, group) << what;
      group = g;
    }
    EXPECT_EQ(group, 3) << what;  // the corner tile ends the list
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; })) << what;
  }
}

TEST(CRenderTiling, UnscaledSourceInputIsTheOutput) {
  std::vector<sTile> tiles;
  ASSERT_TRUE(CRender::HighResolutionProcessingTiles(100, 80, 555, 17, 30, 40, 100, 80, 48, 48, 4, false, tiles));
  for (const sTile& t : tiles) {
    EXPECT_EQ(R(t.input), R(t.output));
    EXPECT_EQ(t.textureOffset.x, 0.0f);
    EXPECT_EQ(t.textureScale.y, 0.0f);
  }
}

TEST(CRenderTiling, ScaledSourceInputs) {
  std::vector<sTile> tiles;
  ASSERT_TRUE(CRender::HighResolutionProcessingTiles(200, 200, 200, 200, 0, 0, 100, 100, 64, 64, 0, false, tiles));
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(R(tiles[0].input), (Rect{0, 0, 128, 128}));
  EXPECT_FLOAT_EQ(tiles[0].textureOffset.x, 0.0f);
  EXPECT_FLOAT_EQ(tiles[0].textureOffset.y, 0.0f);
  EXPECT_FLOAT_EQ(tiles[0].textureScale.x, 1.0f);
  EXPECT_FLOAT_EQ(tiles[0].textureScale.y, 1.0f);
  EXPECT_EQ(R(tiles[3].input), (Rect{128, 128, 72, 72}));

  // A source area narrower than the mapped image: the last column's input ends at the source's end.
  ASSERT_TRUE(CRender::HighResolutionProcessingTiles(190, 200, 200, 200, 0, 0, 100, 100, 64, 64, 0, false, tiles));
  EXPECT_EQ(R(tiles[2].input), (Rect{128, 0, 62, 128}));
  EXPECT_FLOAT_EQ(tiles[2].textureScale.x, 72.0f / 62.0f);

  // A fractional mapping with an origin: the exact area lies inside its whole-pixel input.
  ASSERT_TRUE(CRender::HighResolutionProcessingTiles(150, 150, 150, 150, 10, 20, 100, 100, 40, 40, 0, false, tiles));
  for (const sTile& t : tiles) {
    const float px = float(t.output.x) * 1.5f + 10.0f;
    EXPECT_EQ(t.input.x, int(px));
    EXPECT_NEAR(t.textureOffset.x * float(t.input.z), px - float(t.input.x), 1e-4);
    EXPECT_NEAR(t.textureScale.x * float(t.input.z), float(t.output.z) * 1.5f, 1e-4);
    EXPECT_LE(t.input.x + t.input.z, 160);
    EXPECT_LE(t.input.y + t.input.w, 170);
  }
}

TEST(CRenderTiling, TextureDataAndMatrix) {
  sTile tile;
  tile.input = CIVector4<int>(0, 0, 50, 25);
  const CVector4<float> data = sTile::TextureData(tile, 100, 100);
  EXPECT_FLOAT_EQ(data.x, 0.0f);
  EXPECT_FLOAT_EQ(data.y, 0.75f);
  EXPECT_FLOAT_EQ(data.z, 0.5f);
  EXPECT_FLOAT_EQ(data.w, 0.25f);

  const CMatrix4<float> m = sTile::Matrix(CVector4<float>(10, 20, 30, 40));
  const CVector4<float> origin = m * CVector4<float>(0, 0, 0, 1);
  const CVector4<float> corner = m * CVector4<float>(1, 1, 0, 1);
  EXPECT_FLOAT_EQ(origin.x, 10.0f);
  EXPECT_FLOAT_EQ(origin.y, 20.0f);
  EXPECT_FLOAT_EQ(corner.x, 40.0f);
  EXPECT_FLOAT_EQ(corner.y, 60.0f);
}

bool SameTile(const sTile& a, const sTile& b) { return R(a.output) == R(b.output) && R(a.input) == R(b.input); }

// The sort keeps every tile once and never puts a tile after one it must precede; where the relation says
// nothing, the generation order stays. The relation is no strict weak ordering, so this must hold for any
// grid, and terminate even when scaled inputs make it cyclic.
TEST(CRenderTiling, SortKeepsEveryTileAndRespectsTheRelation) {
  const sTile::SortByDimensionsFunction before;
  struct sCase {
    int SW, MW, W, tile, border;
  };
  for (const sCase c : {sCase{100, 100, 100, 64, 0}, sCase{257, 257, 257, 64, 8}, sCase{90, 90, 90, 40, 0},
                        sCase{50, 50, 200, 64, 4}}) {
    std::vector<sTile> unsorted, sorted;
    ASSERT_TRUE(CRender::HighResolutionProcessingTiles(c.SW, c.SW, c.MW, c.MW, 0, 0, c.W, c.W, c.tile, c.tile, c.border,
                                                       false, unsorted));
    ASSERT_TRUE(CRender::HighResolutionProcessingTiles(c.SW, c.SW, c.MW, c.MW, 0, 0, c.W, c.W, c.tile, c.tile, c.border,
                                                       true, sorted));
    ASSERT_EQ(sorted.size(), unsorted.size());
    for (const sTile& t : unsorted)
      EXPECT_EQ(std::count_if(sorted.begin(), sorted.end(), [&t](const sTile& s) { return SameTile(s, t); }), 1);
    const bool acyclic = c.SW == c.W;
    for (std::size_t i = 0; i < sorted.size(); ++i)
      for (std::size_t j = i + 1; j < sorted.size(); ++j)
        if (acyclic) {
          EXPECT_FALSE(before(sorted[j], sorted[i])) << i << " " << j;
        }
  }
  // In a plain grid the interior tiles come first and the corner tile last, which the relation demands.
  const std::vector<sTile> grid = Tiles(100, 100, 64, 0, true);
  EXPECT_EQ(R(grid.front().output), (Rect{0, 0, 64, 64}));
  EXPECT_EQ(R(grid.back().output), (Rect{64, 64, 36, 36}));
  // Tiles the relation leaves unordered keep their generation order.
  const std::vector<sTile> plain = Tiles(100, 100, 64, 0, false);
  EXPECT_EQ(R(grid[1].output), R(plain[1].output));
  EXPECT_EQ(R(grid[2].output), R(plain[2].output));
}

TEST(CRenderTiling, RefusesSizesWithoutAStepOrArea) {
  struct sCase {
    int SW, MW, W, H, TW, TH, B;
  };
  const sCase cases[] = {
      {100, 100, 100, 100, 8, 64, 4},         // tile width = twice the border
      {100, 100, 100, 100, 64, 6, 4},         // tile height below twice the border
      {100, 100, 100, 100, 0, 0, 0},          // empty tiles
      {100, 100, 100, 100, 64, 64, -1},       // negative border
      {0, 0, 0, 100, 64, 64, 0},              // no width
      {100, 100, 100, 0, 64, 64, 0},          // no height
      {100, 100, 100, -5, 64, 64, 0},         // negative height
      {0, 200, 100, 100, 64, 64, 0},          // scaled source without area
      {100, 0, 50, 50, 64, 64, 0},            // mapped onto nothing
      {100, 100, 100, 100, 64, 64, 1 << 30},  // a border whose double does not fit an int
  };
  for (const sCase& c : cases) {
    std::vector<sTile> tiles(3);
    CLogCapture log;
    EXPECT_FALSE(
        CRender::HighResolutionProcessingTiles(c.SW, c.SW, c.MW, c.MW, 0, 0, c.W, c.H, c.TW, c.TH, c.B, true, tiles))
        << c.W << " " << c.H << " " << c.TW << " " << c.TH << " " << c.B;
    EXPECT_TRUE(tiles.empty());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

}  // namespace CRenderTilingTests
}  // namespace QV::Shaders
