// High-resolution output: tiled renders against whole renders, the tile cover, strips cut for memory, the
// view set-up and textures afterwards, refusals, progress and memory-mapped output.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/utilities/MemoryMappedData.h"
#include "foundation/CLog.h"
#include "graphics/gl/CDevice.h"

namespace {

using QV::Foundation::CImage;
using renderer_testing::ControllerTest;
using C = PigmoraGraphicsController;
using Image = PigmoraGraphicsController::sHighResolutionImage;

// A photo whose every pixel differs from its neighbours: red along x, green along y.
CImage GradientPhoto(int width, int height) {
  CImage photo(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = photo.Pixel(std::uint32_t(x), std::uint32_t(y));
      p[0] = std::uint8_t(x * 255 / std::max(width - 1, 1));
      p[1] = std::uint8_t(y * 255 / std::max(height - 1, 1));
      p[2] = std::uint8_t((x * 7 + y * 13) % 256);
      p[3] = 255;
    }
  return photo;
}

class HighResolutionTest : public ControllerTest {
protected:
  void SetUp() override {
    ControllerTest::SetUp();
    m_controller->SetViewport(0, 0, 20, 15);
  }

  Image Draw(const CImage& photo, int outputWidth, int outputHeight) {
    const int w = int(photo.Width()), h = int(photo.Height());
    return m_controller->DrawHighResolution(w, h, w, h, 0, 0, outputWidth, outputHeight, 0, 0, 1,
                                            [&photo](int, int, int, int, int) -> const void* { return photo.Pixels(); });
  }

  // Whether the inner rectangles of the last render cover width x height exactly once.
  ::testing::AssertionResult CoveredOnce(int width, int height) {
    std::vector<int> count(std::size_t(width) * std::size_t(height), 0);
    for (const auto& r : m_controller->LastHighResolutionTiles())
      for (int y = r.y; y < r.y + r.w; ++y)
        for (int x = r.x; x < r.x + r.z; ++x) {
          if (x < 0 || y < 0 || x >= width || y >= height)
            return ::testing::AssertionFailure() << "a tile reaches (" << x << ", " << y << ")";
          ++count[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        }
    for (std::size_t i = 0; i < count.size(); ++i)
      if (count[i] != 1)
        return ::testing::AssertionFailure() << "pixel (" << i % std::size_t(width) << ", " << i / std::size_t(width)
                                             << ") is covered " << count[i] << " times";
    return ::testing::AssertionSuccess();
  }
};

struct sSizeCase {
  int outputWidth, outputHeight, tileCap;
  int tolerance;  // 0: pixel for pixel
};

class HighResolutionTiledTest : public HighResolutionTest, public ::testing::WithParamInterface<sSizeCase> {};

TEST_P(HighResolutionTiledTest, TiledOutputEqualsTheWholeOutputWithoutStyle) {
  const sSizeCase c = GetParam();
  m_controller->SetStyleMode(C::kStyleNone);
  const CImage photo = GradientPhoto(40, 30);
  const Image whole = Draw(photo, c.outputWidth, c.outputHeight);
  ASSERT_FALSE(whole.Empty());
  EXPECT_EQ(m_controller->LastHighResolutionTiles().size(), 1u);
  m_controller->SetMaximumTileSizeForTesting(c.tileCap);
  const Image tiled = Draw(photo, c.outputWidth, c.outputHeight);
  ASSERT_FALSE(tiled.Empty());
  EXPECT_GT(m_controller->LastHighResolutionTiles().size(), 1u);
  EXPECT_TRUE(CoveredOnce(c.outputWidth, c.outputHeight));
  ASSERT_EQ(tiled.width, c.outputWidth);
  ASSERT_EQ(tiled.height, c.outputHeight);
  int worst = 0;
  for (int y = 0; y < c.outputHeight; ++y)
    for (int x = 0; x < c.outputWidth; ++x)
      for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(whole.Pixel(x, y)[k]) - int(tiled.Pixel(x, y)[k])));
  EXPECT_LE(worst, c.tolerance);
  if (c.outputWidth == 40) {
    // Unscaled, the output is the photo itself, top row first, blue first in memory.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{39, 0}, std::pair{0, 29}, std::pair{17, 21}}) {
      const std::uint8_t* p = photo.Pixel(std::uint32_t(x), std::uint32_t(y));
      const std::uint8_t* q = tiled.Pixel(x, y);
      EXPECT_NEAR(q[2], p[0], 1) << x << ", " << y;
      EXPECT_NEAR(q[1], p[1], 1) << x << ", " << y;
      EXPECT_NEAR(q[0], p[2], 1) << x << ", " << y;
      EXPECT_EQ(q[3], 255);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HighResolutionSizes, HighResolutionTiledTest,
                         ::testing::Values(sSizeCase{40, 30, 16, 0}, sSizeCase{40, 30, 7, 0},
                                           // Scaled outputs sample between input pixels.
                                           sSizeCase{60, 45, 16, 2}, sSizeCase{30, 22, 16, 2}));

TEST_F(HighResolutionTest, PaintedTilesAreCloseToTheWholePaintingAwayFromTileBorders) {
  m_controller->SetStyleMode(C::kStylePainting);
  const CImage photo = GradientPhoto(40, 30);
  const Image whole = Draw(photo, 40, 30);
  ASSERT_FALSE(whole.Empty());
  m_controller->SetMaximumTileSizeForTesting(16);
  const Image tiled = Draw(photo, 40, 30);
  ASSERT_FALSE(tiled.Empty());
  EXPECT_TRUE(CoveredOnce(40, 30));
  // Pixels at least 4 from every tile border: the painting's filters reach across borders, so those near a
  // border differ; the interiors stay close.
  const auto tiles = m_controller->LastHighResolutionTiles();
  double sum = 0.0;
  int count = 0, worst = 0;
  for (const auto& r : tiles)
    for (int y = r.y + 4; y < r.y + r.w - 4; ++y)
      for (int x = r.x + 4; x < r.x + r.z - 4; ++x)
        for (int k = 0; k < 3; ++k) {
          const int d = std::abs(int(whole.Pixel(x, y)[k]) - int(tiled.Pixel(x, y)[k]));
          sum += d;
          worst = std::max(worst, d);
          ++count;
        }
  ASSERT_GT(count, 0);
  const double mean = sum / count;
  std::printf("painting, tiles of 16: mean difference %.2f, largest %d over %d interior samples\n", mean, worst,
              count);
  EXPECT_LT(mean, 24.0);
}

// The mean difference over red, green and blue of two outputs of one size, over rows [from, to).
double MeanRowDifference(const Image& a, const Image& b, int from, int to) {
  double sum = 0.0;
  int count = 0;
  for (int y = std::max(from, 0); y < std::min(to, a.height); ++y)
    for (int x = 0; x < a.width; ++x)
      for (int k = 0; k < 3; ++k, ++count) sum += std::abs(int(a.Pixel(x, y)[k]) - int(b.Pixel(x, y)[k]));
  return count > 0 ? sum / count : 0.0;
}

TEST_F(HighResolutionTest, AnOutputOverTheTilePixelBudgetIsPaintedInOverlappingStripsOfWholeRows) {
  m_controller->SetStyleMode(C::kStylePainting);
  constexpr int kWidth = 96, kHeight = 256;
  const CImage photo = GradientPhoto(kWidth, kHeight);
  const Image whole = Draw(photo, kWidth, kHeight);
  ASSERT_FALSE(whole.Empty());
  ASSERT_EQ(m_controller->LastHighResolutionTiles().size(), 1u);

  // About a third of the output fits the budget: three strips, each painting a border beyond its rows.
  m_controller->SetTilePixelBudgetForTesting(std::uint64_t(kWidth) * 100);
  const C::sHighResolutionTiling tiling =
      m_controller->HighResolutionTiling(kWidth, kHeight, kWidth, kHeight, 0, 0, kWidth, kHeight);
  EXPECT_GT(tiling.border, 0);
  EXPECT_LT(tiling.size.y, kHeight);
  const Image strips = Draw(photo, kWidth, kHeight);
  ASSERT_FALSE(strips.Empty());
  const auto tiles = m_controller->LastHighResolutionTiles();
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_TRUE(CoveredOnce(kWidth, kHeight));
  for (const auto& r : tiles) EXPECT_EQ(r.z, kWidth) << "strips hold whole rows";

  // The strips' own flow fields and levels leave the painting close to the whole one, at their seams as well
  // as inside them: the rows next to a seam were painted with what lies beyond it.
  const double overall = MeanRowDifference(whole, strips, 0, kHeight);
  double worstSeam = 0.0;
  for (std::size_t i = 1; i < tiles.size(); ++i)
    worstSeam = std::max(worstSeam, MeanRowDifference(whole, strips, tiles[i].y - 4, tiles[i].y + 4));
  std::printf("painting in %zu strips (border %d): mean difference %.2f, worst seam %.2f\n", tiles.size(),
              tiling.border, overall, worstSeam);
  EXPECT_LT(overall, 6.0);
  EXPECT_LT(worstSeam, 6.0);
}

struct sReleaseCase {
  int outputWidth, outputHeight;
};

class HighResolutionReleaseTest : public HighResolutionTest, public ::testing::WithParamInterface<sReleaseCase> {
protected:
  struct sTextures {
    std::size_t alive = 0;
    std::uint64_t pooledBytes = 0;
  };
  sTextures Textures() {
    auto* device = dynamic_cast<QV::Graphics::CDevice*>(m_device);
    if (device == nullptr) return {};
    return {device->TextureFactory().Statistics().Count(), device->TextureFactory().PooledBytes()};
  }
};

TEST_P(HighResolutionReleaseTest, TheTilesTexturesAreGivenBackOnceThePaintingIsRead) {
  const sReleaseCase c = GetParam();
  ASSERT_NE(dynamic_cast<QV::Graphics::CDevice*>(m_device), nullptr);
  m_controller->SetStyleMode(C::kStylePainting);
  SetPhoto(GradientPhoto(20, 15));
  const CImage before = m_controller->RenderToImage(20, 15);
  ASSERT_FALSE(before.Empty());
  const sTextures held = Textures();

  ASSERT_FALSE(Draw(GradientPhoto(c.outputWidth, c.outputHeight), c.outputWidth, c.outputHeight).Empty());
  EXPECT_EQ(Textures().pooledBytes, 0u) << "the tiles' textures stayed in the pool";

  // The view paints as before, and holds the textures it held: none of the tiles' is left over.
  const CImage after = m_controller->RenderToImage(20, 15);
  EXPECT_TRUE(after.SamePixels(before));
  EXPECT_EQ(Textures().alive, held.alive);
  EXPECT_LE(Textures().pooledBytes, held.pooledBytes);
}

// Larger than the view, and of the view's own size (the input frames fit the tiles' as they are).
INSTANTIATE_TEST_SUITE_P(OutputSizes, HighResolutionReleaseTest,
                         ::testing::Values(sReleaseCase{80, 60}, sReleaseCase{20, 15}));

TEST_F(HighResolutionTest, TheControllerReturnsToItsViewSetUp) {
  m_controller->SetStyleMode(C::kStyleNone);
  const CImage view = GradientPhoto(20, 15);
  SetPhoto(view);
  m_controller->SetZoomScale(2.0f);
  const CImage before = m_controller->RenderToImage(20, 15);
  ASSERT_FALSE(before.Empty());
  const auto geometry = m_controller->FrameGeometry();

  m_controller->SetMaximumTileSizeForTesting(16);
  ASSERT_FALSE(Draw(GradientPhoto(40, 30), 40, 30).Empty());

  EXPECT_EQ(m_controller->ShaderSets().CurrentSet(), 0);
  EXPECT_EQ(m_controller->RenderTarget(), C::kTargetView);
  EXPECT_TRUE(m_controller->NeedsReconfigure());
  EXPECT_EQ(m_controller->TiledOutputSize().x, 0);
  EXPECT_EQ(m_controller->TiledOutputSize().y, 0);
  EXPECT_EQ(m_controller->ZoomScale(), 2.0f);
  EXPECT_TRUE(m_controller->FrameGeometry() == geometry);
  const CImage after = m_controller->RenderToImage(20, 15);
  EXPECT_TRUE(after.SamePixels(before));
}

TEST_F(HighResolutionTest, ProgressRunsFromZeroToOneByTile) {
  m_controller->SetStyleMode(C::kStyleNone);
  std::vector<double> seen;
  m_controller->SetProgressBlock([&seen](double value) { seen.push_back(value); });
  m_controller->SetMaximumTileSizeForTesting(16);
  ASSERT_FALSE(Draw(GradientPhoto(40, 30), 40, 30).Empty());
  const std::size_t n = m_controller->LastHighResolutionTiles().size();
  ASSERT_EQ(seen.size(), n + 1);
  for (std::size_t i = 0; i <= n; ++i) EXPECT_DOUBLE_EQ(seen[i], double(i) / double(n));
}

TEST_F(HighResolutionTest, NoPixelsOrBadSizesGiveAnEmptyImageAndChangeNothing) {
  m_controller->SetStyleMode(C::kStyleNone);
  SetPhoto(GradientPhoto(20, 15));
  const auto geometry = m_controller->FrameGeometry();
  bool progressed = false;
  m_controller->SetProgressBlock([&progressed](double) { progressed = true; });
  EXPECT_TRUE(m_controller->DrawHighResolution(40, 30, 40, 30, 0, 0, 40, 30, 0, 0, 1, nullptr).Empty());
  EXPECT_TRUE(m_controller
                  ->DrawHighResolution(40, 30, 40, 30, 0, 0, 40, 30, 0, 0, 1,
                                       [](int, int, int, int, int) -> const void* { return nullptr; })
                  .Empty());
  const CImage photo = GradientPhoto(40, 30);
  auto provider = [&photo](int, int, int, int, int) -> const void* { return photo.Pixels(); };
  EXPECT_TRUE(m_controller->DrawHighResolution(40, 30, 50, 30, 0, 0, 40, 30, 0, 0, 1, provider).Empty());
  EXPECT_TRUE(m_controller->DrawHighResolution(40, 30, 40, 30, 0, 0, 0, 30, 0, 0, 1, provider).Empty());
  EXPECT_TRUE(m_controller->DrawHighResolution(40, 30, 40, 30, 0, 0, 40, 30, 0, 0, 2, provider).Empty());
  EXPECT_FALSE(progressed);
  EXPECT_TRUE(m_controller->FrameGeometry() == geometry);
  EXPECT_EQ(m_controller->ShaderSets().CurrentSet(), 0);
}

// Sizes the renderer cannot take are refused before anything is read or allocated: the provider is never
// asked for the input, no progress is reported, one line says why, and the view set-up is untouched.
struct sRefusalCase {
  const char* what;
  int inputWidth, inputHeight, outputWidth, outputHeight;
  std::uint64_t availableMemory;  // 0: the machine's
  const char* reason;
};

class HighResolutionRefusalTest : public HighResolutionTest, public ::testing::WithParamInterface<sRefusalCase> {};

TEST_P(HighResolutionRefusalTest, IsRefusedBeforeTheInputIsRead) {
  const sRefusalCase c = GetParam();
  SetPhoto(GradientPhoto(20, 15));
  const auto geometry = m_controller->FrameGeometry();
  m_controller->SetAvailableMemoryForTesting(c.availableMemory);
  bool progressed = false, read = false;
  m_controller->SetProgressBlock([&progressed](double) { progressed = true; });
  QV::Foundation::CLogCapture log;
  const Image image = m_controller->DrawHighResolution(
      c.inputWidth, c.inputHeight, c.inputWidth, c.inputHeight, 0, 0, c.outputWidth, c.outputHeight, 0, 0, 1,
      [&read](int, int, int, int, int) -> const void* {
        read = true;
        return nullptr;
      });
  EXPECT_TRUE(image.Empty());
  EXPECT_FALSE(read);
  EXPECT_FALSE(progressed);
  EXPECT_EQ(log.Count("DrawHighResolution: refused"), 1);
  EXPECT_EQ(log.Count(c.reason), 1) << (log.Lines().empty() ? std::string() : log.Lines().back());
  EXPECT_FALSE(m_controller
                   ->HighResolutionRefusal(c.inputWidth, c.inputHeight, c.inputWidth, c.inputHeight, 0, 0,
                                           c.outputWidth, c.outputHeight)
                   .empty());
  EXPECT_TRUE(m_controller->FrameGeometry() == geometry);
  EXPECT_EQ(m_controller->ShaderSets().CurrentSet(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HighResolutionRefusalTest,
    ::testing::Values(
        // Two thousand million pixels: 8 GB of output alone.
        sRefusalCase{"OutputOverThePictureCap", 4000, 2500, 56569, 35355, 0, "larger than the picture cap"},
        sRefusalCase{"InputOverThePictureCap", 20000, 20000, 4000, 4000, 0, "larger than the picture cap"},
        // Under the cap, but 64 MB cannot hold a 64-megapixel output block.
        sRefusalCase{"MoreThanTheAvailableMemory", 8000, 8000, 8000, 8000, 64u << 20, "MB are available"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(HighResolutionTest, MemoryNeedGrowsWithTheOutputAndLeavesOutAMemoryMappedBlock) {
  auto need = [this](int input, int output) {
    return m_controller->HighResolutionMemory(input, input, input, input, 0, 0, output, output);
  };
  EXPECT_GT(need(1000, 2000), need(1000, 1000));
  EXPECT_GT(need(2000, 1000), need(1000, 1000));
  // At least the output block and the input themselves.
  EXPECT_GE(need(1000, 3000), 4u * 3000u * 3000u + 4u * 1000u * 1000u);
  const std::uint64_t heap = need(1000, 3000);
  m_controller->SetUseMemoryMappedOutput(true);
  EXPECT_EQ(heap - need(1000, 3000), 4u * 3000u * 3000u);
  // A draw that fits the memory given is made.
  m_controller->SetUseMemoryMappedOutput(false);
  m_controller->SetStyleMode(C::kStyleNone);
  const CImage photo = GradientPhoto(40, 30);
  m_controller->SetAvailableMemoryForTesting(m_controller->HighResolutionMemory(40, 30, 40, 30, 0, 0, 40, 30));
  EXPECT_FALSE(Draw(photo, 40, 30).Empty());
  m_controller->SetAvailableMemoryForTesting(m_controller->HighResolutionMemory(40, 30, 40, 30, 0, 0, 40, 30) - 1);
  EXPECT_TRUE(Draw(photo, 40, 30).Empty());
}

TEST_F(HighResolutionTest, MemoryMappedOutputEqualsHeapOutputAndIsGivenBackWithTheImage) {
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetMaximumTileSizeForTesting(16);
  const CImage photo = GradientPhoto(40, 30);
  const Image heap = Draw(photo, 40, 30);
  ASSERT_FALSE(heap.Empty());
  EXPECT_FALSE(heap.memoryMapped);
  m_controller->SetUseMemoryMappedOutput(true);
  Image mapped = Draw(photo, 40, 30);
  ASSERT_FALSE(mapped.Empty());
  EXPECT_TRUE(mapped.memoryMapped);
  const std::uint8_t* block = mapped.pixels.get();
  auto owner = MemoryMappedData::cachedMemoryMappedDataForData(block);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->mappedDataSize(), 40u * 30u * 4u);
  const std::string path = owner->dataPath();
  owner.reset();
  EXPECT_EQ(std::memcmp(block, heap.pixels.get(), 40 * 30 * 4), 0);
  mapped = Image();
  EXPECT_FALSE(MemoryMappedData::cachedMemoryMappedDataForData(block));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

namespace {

// Without a style the draw gives the photo itself, resampled to the output size, whatever style is set.
TEST_F(HighResolutionTest, TheUnstyledDrawIsThePhotoResampledToTheOutputSize) {
  const CImage photo = GradientPhoto(40, 30);
  const QImage reference(photo.Pixels(), 40, 30, 40 * 4, QImage::Format_RGBX8888);
  m_controller->SetStyleMode(C::kStylePainting);
  m_controller->SetUnstyledOutput(true);
  struct Case {
    int width, height, tolerance;
  };
  for (const Case c : {Case{40, 30, 0}, Case{20, 15, 3}, Case{80, 60, 3}}) {
    const Image drawn = Draw(photo, c.width, c.height);
    ASSERT_FALSE(drawn.Empty()) << c.width;
    EXPECT_FALSE(drawn.hasAlpha);
    const QImage expected = (c.width == 40 ? reference
                                           : reference.scaled(c.width, c.height, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation))
                                .convertToFormat(QImage::Format_RGBX8888);
    int worst = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t* p = drawn.Pixel(x, y);  // blue, green, red, alpha
        const QRgb e = expected.pixel(x, y);
        worst = std::max({worst, std::abs(int(p[2]) - qRed(e)), std::abs(int(p[1]) - qGreen(e)),
                          std::abs(int(p[0]) - qBlue(e))});
        ASSERT_EQ(p[3], 255);
      }
    EXPECT_LE(worst, c.tolerance) << c.width << " x " << c.height;
  }
  // Painted again once the switch is off: the painting changes the picture.
  m_controller->SetUnstyledOutput(false);
  const Image styled = Draw(photo, 40, 30);
  ASSERT_FALSE(styled.Empty());
  int different = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) different += styled.Pixel(x, y)[2] != photo.Pixel(std::uint32_t(x), std::uint32_t(y))[0];
  EXPECT_GT(different, 40 * 30 / 4);
}

}  // namespace
