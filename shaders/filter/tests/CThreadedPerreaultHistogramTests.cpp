#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/filter/CThreadedPerreaultHistogram.h"

namespace QV::Shaders {
namespace CThreadedPerreaultHistogramTests {

using QV::Foundation::CLogCapture;
using QV::Math::CIVector2;
using QV::Math::CIVector4;

using Bytes = std::vector<unsigned char>;
using Bilateral = CThreadedPerreaultHistogram<CPerreaultHistogramBilateralFilter>;
using SurfaceBlur = CThreadedPerreaultHistogram<CPerreaultHistogramSurfaceBlurFilter>;

std::string Text(const std::vector<CIVector4<int>>& tiles) {
  std::string text;
  for (const CIVector4<int>& t : tiles)
    text += "(" + std::to_string(t.x) + " " + std::to_string(t.y) + " " + std::to_string(t.z) + " " +
            std::to_string(t.w) + ")";
  return text;
}

std::vector<CIVector4<int>> Tiles(int threads, int width, int height) {
  std::vector<CIVector4<int>> tiles{CIVector4<int>(9, 9, 9, 9)};
  Bilateral::Tiles(threads, CIVector2<int>(width, height), tiles);
  return tiles;
}

// ---- Tiling ----

TEST(ThreadedPerreaultTiles, ASingleColumnTakesTheRemainderInItsLastTile) {
  std::vector<CIVector4<int>> tiles{CIVector4<int>(1, 2, 3, 4)};
  Bilateral::SingleColumnTiles(4, 5, 10, 11, tiles);
  EXPECT_EQ(Text(tiles), "(1 2 3 4)(5 0 10 2)(5 2 10 2)(5 4 10 2)(5 6 10 5)");
  Bilateral::SingleColumnTiles(0, 0, 10, 11, tiles);
  SurfaceBlur::SingleColumnTiles(-2, 0, 10, 11, tiles);
  EXPECT_EQ(tiles.size(), 5u);
  std::vector<CIVector4<int>> one;
  SurfaceBlur::SingleColumnTiles(1, 0, 7, 9, one);
  EXPECT_EQ(Text(one), "(0 0 7 9)");
}

TEST(ThreadedPerreaultTiles, ALandscapeImageOnEightThreadsTakesTwoTurnedColumns) {
  // S 2000, L 3000: one column would give tiles of 0.1875 (off square by 0.8125), two columns 0.75 (0.25).
  EXPECT_EQ(Text(Tiles(8, 3000, 2000)),
            "(0 0 750 1000)(750 0 750 1000)(1500 0 750 1000)(2250 0 750 1000)"
            "(0 1000 750 1000)(750 1000 750 1000)(1500 1000 750 1000)(2250 1000 750 1000)");
  // The portrait image of swapped sizes gets the transposed tiling.
  EXPECT_EQ(Text(Tiles(8, 2000, 3000)),
            "(0 0 1000 750)(0 750 1000 750)(0 1500 1000 750)(0 2250 1000 750)"
            "(1000 0 1000 750)(1000 750 1000 750)(1000 1500 1000 750)(1000 2250 1000 750)");
}

struct sTilingCase {
  const char* what;
  int threads, width, height;
  std::string tiles;
};

void PrintTo(const sTilingCase& c, std::ostream* os) { *os << c.what; }

class ThreadedPerreaultTiling : public ::testing::TestWithParam<sTilingCase> {};

TEST_P(ThreadedPerreaultTiling, ChoosesTheNearerToSquareLayout) {
  const sTilingCase& c = GetParam();
  EXPECT_EQ(Text(Tiles(c.threads, c.width, c.height)), c.tiles);
}

INSTANTIATE_TEST_SUITE_P(
    Histogram, ThreadedPerreaultTiling,
    ::testing::Values(
        sTilingCase{"two threads always one column", 2, 100, 100, "(0 0 100 50)(0 50 100 50)"},
        sTilingCase{"three threads as two", 3, 100, 100, "(0 0 100 50)(0 50 100 50)"},
        sTilingCase{"four on a square: two columns", 4, 100, 100, "(0 0 50 50)(0 50 50 50)(50 0 50 50)(50 50 50 50)"},
        sTilingCase{"five as four", 5, 100, 100, "(0 0 50 50)(0 50 50 50)(50 0 50 50)(50 50 50 50)"},
        sTilingCase{"four on a long strip: one column", 4, 100, 400,
                    "(0 0 100 100)(0 100 100 100)(0 200 100 100)(0 300 100 100)"},
        sTilingCase{"six, landscape, remainders", 6, 100, 70,
                    "(0 0 33 35)(33 0 33 35)(66 0 34 35)(0 35 33 35)(33 35 33 35)(66 35 34 35)"},
        sTilingCase{"seven as six", 7, 100, 70,
                    "(0 0 33 35)(33 0 33 35)(66 0 34 35)(0 35 33 35)(33 35 33 35)(66 35 34 35)"},
        sTilingCase{
            "sixteen as eight", 16, 80, 80,
            "(0 0 40 20)(0 20 40 20)(0 40 40 20)(0 60 40 20)(40 0 40 20)(40 20 40 20)(40 40 40 20)(40 60 40 20)"},
        sTilingCase{"one thread: one pass", 1, 3000, 2000, ""}, sTilingCase{"a small image: one pass", 8, 64, 64, ""},
        sTilingCase{"no threads: nothing", 0, 3000, 2000, ""},
        sTilingCase{"negative threads: nothing", -4, 3000, 2000, ""}),
    [](const ::testing::TestParamInfo<sTilingCase>& info) {
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return name;
    });

// ---- Filtering ----

Bytes Picture(int width, int height) {
  Bytes image(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int base = (x / 9 + y / 7) % 2 == 0 ? 70 + y : 180 - x / 2;
      image[static_cast<std::size_t>(y * width + x)] =
          static_cast<unsigned char>(std::clamp(base + (x * 31 + y * 17) % 23 - 11, 0, 255));
    }
  return image;
}

template <typename Filter>
Bytes OnePass(const Bytes& image, int width, int height, int size, double sigma) {
  Bytes out(image.size(), 0);
  Filter filter(CIVector2<int>(width, height), CIVector4<int>(0, 0, width, height), size, sigma, image.data());
  filter.Process(out.data());
  return out;
}

TEST(ThreadedPerreault, TiledResultsEqualOnePassByteForByte) {
  // Sizes not divisible by the tile counts, in both orientations, windows crossing several tile borders.
  for (const auto& [width, height] : {std::pair{101, 67}, std::pair{67, 101}, std::pair{90, 90}}) {
    const Bytes image = Picture(width, height);
    const Bytes bilateral = OnePass<CPerreaultHistogramBilateralFilter>(image, width, height, 7, 0.12);
    const Bytes blur = OnePass<CPerreaultHistogramSurfaceBlurFilter>(image, width, height, 9, 0.1);
    EXPECT_NE(bilateral, image);
    EXPECT_NE(blur, image);
    for (const int threads : {1, 2, 3, 4, 6, 8, 16}) {
      Bytes out(image.size(), 3);
      Bilateral::Process(threads, CIVector2<int>(width, height), 7, 0.12, image.data(), out.data());
      EXPECT_EQ(out, bilateral) << width << " x " << height << ", " << threads << " threads";
      Bytes blurOut(image.size(), 3);
      SurfaceBlur::Process(threads, CIVector2<int>(width, height), 9, 0.1, image.data(), blurOut.data());
      EXPECT_EQ(blurOut, blur) << width << " x " << height << ", " << threads << " threads";
    }
  }
}

TEST(ThreadedPerreault, SmallImagesTakeOnePassWhateverTheThreadCount) {
  const Bytes image = Picture(64, 64);
  const Bytes expected = OnePass<CPerreaultHistogramBilateralFilter>(image, 64, 64, 5, 0.1);
  for (const int threads : {-1, 0, 1, 8}) {
    Bytes out(image.size(), 3);
    Bilateral::Process(threads, CIVector2<int>(64, 64), 5, 0.1, image.data(), out.data());
    EXPECT_EQ(out, expected) << threads;
  }
}

TEST(ThreadedPerreault, NoThreadsOnALargeImageWriteNothing) {
  const Bytes image = Picture(80, 60);
  CLogCapture log;
  for (const int threads : {0, -2}) {
    Bytes out(image.size(), 3);
    SurfaceBlur::Process(threads, CIVector2<int>(80, 60), 5, 0.1, image.data(), out.data());
    EXPECT_EQ(out, Bytes(image.size(), 3)) << threads;
  }
  EXPECT_EQ(log.Count("threads filter nothing"), 2);
}

TEST(ThreadedPerreault, MissingImagesAreRefusedWithALogLine) {
  const Bytes image = Picture(80, 60);
  Bytes out(image.size(), 3);
  CLogCapture log;
  Bilateral::Process(4, CIVector2<int>(80, 60), 5, 0.1, nullptr, out.data());
  Bilateral::Process(4, CIVector2<int>(80, 60), 5, 0.1, image.data(), nullptr);
  Bilateral::Process(4, CIVector2<int>(0, 60), 5, 0.1, image.data(), out.data());
  EXPECT_EQ(log.Count("cannot filter"), 3);
  EXPECT_EQ(out, Bytes(image.size(), 3));
}

}  // namespace CThreadedPerreaultHistogramTests
}  // namespace QV::Shaders
