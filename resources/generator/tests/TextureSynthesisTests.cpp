#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "resources/generator/TextureSizes.h"
#include "resources/generator/TextureSynthesis.h"

namespace QV::Resources {
namespace {

using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using EKind = sTextureRecipe::EKind;

// ---- Measures on one channel of an image ----------------------------------------------------------------

int At(const CImage& image, int x, int y, int channel) {
  return image.Pixel(std::uint32_t(x), std::uint32_t(y))[channel];
}

int Channels(const CImage& image) { return int(image.BytesPerPixel()); }

struct sStatistics {
  double mean = 0, deviation = 0;
  int minimum = 255, maximum = 0;
};

sStatistics Statistics(const CImage& image, int channel) {
  sStatistics result;
  double sum = 0, squares = 0;
  for (int y = 0; y < int(image.Height()); ++y)
    for (int x = 0; x < int(image.Width()); ++x) {
      const int value = At(image, x, y, channel);
      sum += value;
      squares += double(value) * value;
      result.minimum = std::min(result.minimum, value);
      result.maximum = std::max(result.maximum, value);
    }
  const double count = double(image.PixelCount());
  result.mean = sum / count;
  result.deviation = std::sqrt(std::max(0.0, squares / count - result.mean * result.mean));
  return result;
}

// Mean of |difference|^power between each pixel and its neighbour one step along x (alongX) or y, the
// pairs across the wrap seam left out.
double NeighbourDifference(const CImage& image, int channel, bool alongX, int power = 1) {
  const int width = int(image.Width()), height = int(image.Height());
  double sum = 0;
  int count = 0;
  for (int y = 0; y + (alongX ? 0 : 1) < height; ++y)
    for (int x = 0; x + (alongX ? 1 : 0) < width; ++x) {
      const double difference =
          std::abs(At(image, x, y, channel) - At(image, x + (alongX ? 1 : 0), y + (alongX ? 0 : 1), channel));
      sum += power == 1 ? difference : difference * difference;
      ++count;
    }
  return sum / count;
}

// Mean |difference| between row (or column, alongX) i and the next, wrapping: index size - 1 is the seam.
std::vector<double> StepsBetweenLines(const CImage& image, int channel, bool alongX) {
  const int width = int(image.Width()), height = int(image.Height());
  const int lines = alongX ? width : height, length = alongX ? height : width;
  std::vector<double> steps(std::size_t(lines), 0.0);
  for (int i = 0; i < lines; ++i) {
    const int next = (i + 1) % lines;
    for (int j = 0; j < length; ++j)
      steps[std::size_t(i)] += alongX ? std::abs(At(image, i, j, channel) - At(image, next, j, channel))
                                      : std::abs(At(image, j, i, channel) - At(image, j, next, channel));
    steps[std::size_t(i)] /= length;
  }
  return steps;
}

// Wraps seamlessly: the step across each seam is a typical step between neighbouring lines inside the
// image, within four standard deviations of their mean (plus one grey level of slack for flat images).
::testing::AssertionResult Tileable(const CImage& image) {
  for (int channel = 0; channel < Channels(image); ++channel)
    for (bool alongX : {true, false}) {
      std::vector<double> steps = StepsBetweenLines(image, channel, alongX);
      const double seam = steps.back();
      steps.pop_back();
      double mean = 0, squares = 0;
      for (double step : steps) mean += step, squares += step * step;
      mean /= double(steps.size());
      const double deviation = std::sqrt(std::max(0.0, squares / double(steps.size()) - mean * mean));
      if (seam > mean + 4.0 * deviation + 1.0)
        return ::testing::AssertionFailure()
               << "channel " << channel << (alongX ? " left-right" : " top-bottom") << ": seam step " << seam
               << ", steps inside " << mean << " ± " << deviation;
    }
  return ::testing::AssertionSuccess();
}

std::vector<const sTextureRecipe*> RecipesOfKind(EKind kind) {
  std::vector<const sTextureRecipe*> result;
  for (const sTextureRecipe& recipe : TextureRecipes())
    if (recipe.kind == kind) result.push_back(&recipe);
  return result;
}

// ---- The catalogue ----------------------------------------------------------------------------------------

TEST(TextureSynthesisTest, MakesExactlyTheFilesTheBuildExpects) {
  std::vector<std::string> expected;
  std::stringstream list(DABWORK_TEXTURE_FILES);
  for (std::string name; std::getline(list, name, ',');) expected.push_back(name);
  std::vector<std::string> made;
  for (const sTextureRecipe& recipe : TextureRecipes()) made.emplace_back(recipe.fileName);
  EXPECT_EQ(made, expected);
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size()) << "a name appears twice";
}

TEST(TextureSynthesisTest, SizesAndChannels) {
  const struct {
    const char* name;
    int size;
    CImage::EFormat format;
  } cases[] = {
      {"noise32.png", 256, CImage::EFormat::RGBA8},
      {"dabwork.png", 256, CImage::EFormat::Grey8},
      {"dabwork1.png", 256, CImage::EFormat::Grey8},
      {"dabwork2.png", 256, CImage::EFormat::Grey8},
      {"dabwork_HEdge_VEdge.png", 256, CImage::EFormat::Grey8},
      {"dabwork_HEdge_VEdge_pattern_g75.png", 256, CImage::EFormat::Grey8},
      {"dabworkRebased.png", 256, CImage::EFormat::Grey8},
      {"dabworkImpasto.png", 256, CImage::EFormat::Grey8},
      {"dabworkOrvenne.png", 256, CImage::EFormat::Grey8},
      {"dabworkNumbers.png", 256, CImage::EFormat::Grey8},
      {"turbulence.png", 256, CImage::EFormat::Grey8},
      {"turbulence1.png", 256, CImage::EFormat::Grey8},
      {"turbulencePerlin.png", 256, CImage::EFormat::Grey8},
      {"dryDabwork.png", 256, CImage::EFormat::RGBA8},
      {"dryDabworkSpatter.png", 256, CImage::EFormat::RGBA8},
      {"dispersion.png", 256, CImage::EFormat::Grey8},
      {"featureMask.png", 128, CImage::EFormat::Grey8},
      {"canvasFineLinen.png", 512, CImage::EFormat::Grey8},
      {"canvasCoarseLinen.png", 512, CImage::EFormat::Grey8},
      {"canvasCottonDuck.png", 512, CImage::EFormat::Grey8},
      {"canvasBurlap.png", 512, CImage::EFormat::Grey8},
      {"canvasHotPressedPaper.png", 512, CImage::EFormat::Grey8},
      {"canvasColdPressedPaper.png", 512, CImage::EFormat::Grey8},
      {"canvasRoughPaper.png", 512, CImage::EFormat::Grey8},
      {"canvasLaidPaper.png", 512, CImage::EFormat::Grey8},
      {"canvasSmoothBoard.png", 512, CImage::EFormat::Grey8},
      {"canvasWoodPanel.png", 512, CImage::EFormat::Grey8},
      {"canvasPlaster.png", 512, CImage::EFormat::Grey8},
      {"canvasUmberGround.png", 512, CImage::EFormat::Grey8},
      {"canvasGreyGround.png", 512, CImage::EFormat::Grey8},
      {"canvasTintedPaper.png", 512, CImage::EFormat::Grey8},
  };
  ASSERT_EQ(std::size(cases), TextureRecipes().size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CImage image = MakeTexture(c.name);
    EXPECT_EQ(image.Width(), std::uint32_t(c.size));
    EXPECT_EQ(image.Height(), std::uint32_t(c.size));
    EXPECT_EQ(image.Format(), c.format);
    EXPECT_EQ(image.BytesPerRow(), std::size_t(c.size) * image.BytesPerPixel()) << "rows must be packed";
  }
  // The stroke programs derive stroke density from the brush width, so all brushes share it.
  const auto brushes = RecipesOfKind(EKind::Brush);
  EXPECT_EQ(brushes.size(), 9u);
  for (const sTextureRecipe* recipe : brushes) EXPECT_EQ(recipe->make().Width(), std::uint32_t(kBrushTextureSize));
}

TEST(TextureSynthesisTest, EveryTextureIsTheSameEveryTime) {
  for (const sTextureRecipe& recipe : TextureRecipes()) {
    SCOPED_TRACE(std::string(recipe.fileName));
    EXPECT_TRUE(recipe.make().SamePixels(recipe.make()));
  }
}

TEST(TextureSynthesisTest, EveryTextureWrapsSeamlessly) {
  for (const sTextureRecipe& recipe : TextureRecipes()) {
    SCOPED_TRACE(std::string(recipe.fileName));
    EXPECT_TRUE(Tileable(recipe.make()));
  }
}

// The seam measure itself: an image that does not wrap (a ramp, a half-bright image) is caught.
TEST(TextureSynthesisTest, TheSeamMeasureCatchesImagesThatDoNotWrap) {
  CImage ramp(64, 64, CImage::EFormat::Grey8), halves(64, 64, CImage::EFormat::Grey8);
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 64; ++x) {
      *ramp.Pixel(x, y) = std::uint8_t(x * 4);
      *halves.Pixel(x, y) = y < 32 ? 40 : 60;
    }
  EXPECT_FALSE(Tileable(ramp));
  EXPECT_FALSE(Tileable(halves));
}

TEST(TextureSynthesisTest, UnknownNamesGiveAnEmptyImage) {
  CLogCapture log;
  EXPECT_TRUE(MakeTexture("nothing.png").Empty());
  EXPECT_TRUE(MakeTexture("").Empty());
  EXPECT_EQ(log.Count("MakeTexture"), 2);
}

// ---- Each texture is what its name says -------------------------------------------------------------------

TEST(TextureSynthesisTest, BrushTexturesAreBristleRidgesAlongX) {
  for (const sTextureRecipe* recipe : RecipesOfKind(EKind::Brush)) {
    SCOPED_TRACE(std::string(recipe->fileName));
    const CImage image = recipe->make();
    // Ridges along x: the height changes far more from row to row than from column to column.
    const double alongX = NeighbourDifference(image, 0, true, 2), alongY = NeighbourDifference(image, 0, false, 2);
    EXPECT_GT(alongY, 4.0 * alongX);
    // Ridges of varying height over a darker ground: a wide range of levels.
    const sStatistics statistics = Statistics(image, 0);
    EXPECT_GE(statistics.maximum - statistics.minimum, 128);
    EXPECT_GT(statistics.deviation, 20.0);
  }
}

TEST(TextureSynthesisTest, BrushVariantsDifferFromEachOther) {
  const auto brushes = RecipesOfKind(EKind::Brush);
  std::vector<CImage> images;
  for (const sTextureRecipe* recipe : brushes) images.push_back(recipe->make());
  for (std::size_t i = 0; i < images.size(); ++i)
    for (std::size_t j = i + 1; j < images.size(); ++j) {
      double difference = 0;
      for (std::uint64_t k = 0; k < images[i].ByteCount(); ++k)
        difference += std::abs(images[i].Pixels()[k] - images[j].Pixels()[k]);
      EXPECT_GT(difference / double(images[i].ByteCount()), 8.0)
          << brushes[i]->fileName << " and " << brushes[j]->fileName << " are nearly the same";
    }
}

TEST(TextureSynthesisTest, BrushVariantsHaveTheirLevelsAndContrast) {
  const sStatistics base = Statistics(MakeTexture("dabwork.png"), 0);
  EXPECT_NEAR(Statistics(MakeTexture("dabworkRebased.png"), 0).mean, 127.5, 2.0);
  EXPECT_NEAR(Statistics(MakeTexture("dabwork_HEdge_VEdge_pattern_g75.png"), 0).mean, 0.75 * 255, 2.0);
  EXPECT_GT(Statistics(MakeTexture("dabworkImpasto.png"), 0).deviation, 1.3 * base.deviation);
}

// Stroke edges brightened: where the height changes steeply across y, the edge variant is brighter than
// the base strokes are there, relative to the flat parts.
TEST(TextureSynthesisTest, EdgeVariantBrightensRidgeBoundaries) {
  const CImage base = MakeTexture("dabwork.png"), edges = MakeTexture("dabwork_HEdge_VEdge.png");
  double steepSum = 0, flatSum = 0;
  int steep = 0, flat = 0;
  for (int y = 0; y < int(base.Height()); ++y)
    for (int x = 0; x < int(base.Width()); ++x) {
      const int slope = std::abs(At(base, x, (y + 1) % 256, 0) - At(base, x, (y + 255) % 256, 0));
      const int gain = At(edges, x, y, 0) - At(base, x, y, 0);
      if (slope > 60)
        steepSum += gain, ++steep;
      else if (slope < 5)
        flatSum += gain, ++flat;
    }
  ASSERT_GT(steep, 100);
  ASSERT_GT(flat, 100);
  EXPECT_GT(steepSum / steep, flatSum / flat + 20.0);
}

// Rows crossed by no stroke separate the strokes; the strokes come in several clearly different widths.
TEST(TextureSynthesisTest, NumbersBrushHasDistinctStrokesOfMixedWidths) {
  const CImage image = MakeTexture("dabworkNumbers.png");
  std::vector<int> widths;
  int run = 0;
  for (int y = 0; y <= int(image.Height()); ++y) {
    int rowMaximum = 0;
    if (y < int(image.Height()))
      for (int x = 0; x < int(image.Width()); ++x) rowMaximum = std::max(rowMaximum, At(image, x, y, 0));
    if (rowMaximum > 64) {
      ++run;
    } else if (run > 0) {
      widths.push_back(run);
      run = 0;
    }
  }
  EXPECT_GE(widths.size(), 6u);
  ASSERT_FALSE(widths.empty());
  const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
  EXPECT_GE(*widest, 3 * *narrowest);
}

TEST(TextureSynthesisTest, TurbulenceIsSmoothAndUsesTheFullRange) {
  for (const sTextureRecipe* recipe : RecipesOfKind(EKind::Turbulence)) {
    SCOPED_TRACE(std::string(recipe->fileName));
    const CImage image = recipe->make();
    const sStatistics statistics = Statistics(image, 0);
    EXPECT_EQ(statistics.minimum, 0);
    EXPECT_EQ(statistics.maximum, 255);
    for (bool alongX : {true, false}) EXPECT_LT(NeighbourDifference(image, 0, alongX), 0.02 * 255);
    // Isotropic, unlike the brushes.
    const double ratio = NeighbourDifference(image, 0, true) / NeighbourDifference(image, 0, false);
    EXPECT_GT(ratio, 0.7);
    EXPECT_LT(ratio, 1.4);
  }
  EXPECT_EQ(RecipesOfKind(EKind::Turbulence).size(), 3u);
  // "turbulence1" has finer detail than "turbulence".
  EXPECT_GT(NeighbourDifference(MakeTexture("turbulence1.png"), 0, true),
            1.2 * NeighbourDifference(MakeTexture("turbulence.png"), 0, true));
}

TEST(TextureSynthesisTest, Noise32IsUniformAndIndependent) {
  const CImage image = MakeTexture("noise32.png");
  const int width = int(image.Width()), height = int(image.Height());
  for (int channel = 0; channel < 4; ++channel) {
    SCOPED_TRACE("channel " + std::to_string(channel));
    // Uniform: chi-square over 16 bins, below the 0.1% tail for 15 degrees of freedom (37.7).
    std::vector<int> bins(16, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) ++bins[At(image, x, y, channel) / 16];
    const double expected = double(width * height) / 16;
    double chiSquare = 0;
    for (int count : bins) chiSquare += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chiSquare, 37.7);
    // Independent: no correlation with the right-hand neighbour (wrapping) or with the next channel.
    const auto correlation = [&](auto other) {
      double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const double a = At(image, x, y, channel), b = other(x, y);
          sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b;
        }
      const double n = width * height;
      return (sab / n - sa / n * sb / n) / std::sqrt((saa / n - sa / n * sa / n) * (sbb / n - sb / n * sb / n));
    };
    EXPECT_LT(std::abs(correlation([&](int x, int y) { return At(image, (x + 1) % width, y, channel); })), 0.1);
    EXPECT_LT(std::abs(correlation([&](int x, int y) { return At(image, x, (y + 1) % height, channel); })), 0.1);
    EXPECT_LT(std::abs(correlation([&](int x, int y) { return At(image, x, y, (channel + 1) % 4); })), 0.1);
  }
}

TEST(TextureSynthesisTest, FeatureMaskFallsFromAWhiteCentreToBlackEdges) {
  const CImage mask = MakeTexture("featureMask.png");
  const int size = int(mask.Width()), half = size / 2;
  EXPECT_EQ(At(mask, half, half, 0), 255);
  EXPECT_EQ(At(mask, half - 1, half - 1, 0), 255);
  for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
    EXPECT_EQ(At(mask, x, y, 0), 0) << "corner " << x << ", " << y;
  // Never rising outwards along a radius, and falling a long way, in all eight directions.
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
    SCOPED_TRACE("direction " + std::to_string(dx) + ", " + std::to_string(dy));
    const int startX = dx < 0 ? half - 1 : half, startY = dy < 0 ? half - 1 : half;
    int previous = 256;
    for (int step = 0; step < half; ++step) {
      const int value = At(mask, startX + step * dx, startY + step * dy, 0);
      EXPECT_LE(value, previous) << "at step " << step;
      previous = value;
    }
    EXPECT_LE(previous, 2);
  }
  // Symmetric: the same falloff left-right and top-bottom.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      ASSERT_EQ(At(mask, x, y, 0), At(mask, size - 1 - x, y, 0));
      ASSERT_EQ(At(mask, x, y, 0), At(mask, x, size - 1 - y, 0));
    }
}

// Blotchy: patches with crisp edges, many jumps between neighbours where turbulence has none, dark ground
// between the blotches and bright blotches.
TEST(TextureSynthesisTest, DispersionIsBlotchyNotSmooth) {
  const CImage dispersion = MakeTexture("dispersion.png"), turbulence = MakeTexture("turbulence.png");
  const auto jumps = [](const CImage& image) {
    int count = 0;
    for (int y = 0; y < int(image.Height()); ++y)
      for (int x = 0; x + 1 < int(image.Width()); ++x)
        if (std::abs(At(image, x, y, 0) - At(image, x + 1, y, 0)) > 40) ++count;
    return double(count) / double(image.PixelCount());
  };
  EXPECT_GT(jumps(dispersion), 0.03);
  EXPECT_LT(jumps(turbulence), 0.001);
  int dark = 0, bright = 0;
  for (std::uint64_t i = 0; i < dispersion.ByteCount(); ++i) {
    dark += dispersion.Pixels()[i] < 16;
    bright += dispersion.Pixels()[i] > 128;
  }
  EXPECT_GT(dark, int(dispersion.PixelCount() / 5));
  EXPECT_GT(bright, int(dispersion.PixelCount() / 20));
}

TEST(TextureSynthesisTest, DryBrushHasBrokenStreaksInAlphaWithNeutralColour) {
  const CImage image = MakeTexture("dryDabwork.png");
  int empty = 0, full = 0;
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    for (std::uint32_t x = 0; x < image.Width(); ++x) {
      const std::uint8_t* pixel = image.Pixel(x, y);
      ASSERT_EQ(pixel[0], pixel[1]);
      ASSERT_EQ(pixel[1], pixel[2]);
      empty += pixel[3] == 0;
      full += pixel[3] == 255;
    }
  EXPECT_GT(empty, int(image.PixelCount() / 10));
  EXPECT_GT(full, int(image.PixelCount() / 10));
  // Streaks along x, as on the brushes.
  EXPECT_GT(NeighbourDifference(image, 3, false, 2), 3.0 * NeighbourDifference(image, 3, true, 2));
}

// Spatter is round drops, not streaks: neighbours differ about as much along x as along y, and most of
// the texture is bare so the paint beneath shows between the drops.
TEST(TextureSynthesisTest, SpatterIsScatteredRoundDropsInAlpha) {
  const CImage image = MakeTexture("dryDabworkSpatter.png");
  int empty = 0, full = 0;
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    for (std::uint32_t x = 0; x < image.Width(); ++x) {
      const std::uint8_t* pixel = image.Pixel(x, y);
      ASSERT_EQ(pixel[0], pixel[1]);
      ASSERT_LE(pixel[0], pixel[3]) << "colour is shading times coverage";
      empty += pixel[3] == 0;
      full += pixel[3] == 255;
    }
  EXPECT_GT(empty, int(image.PixelCount() / 2));
  EXPECT_GT(full, int(image.PixelCount() / 50));
  const double alongX = NeighbourDifference(image, 3, false, 2), alongY = NeighbourDifference(image, 3, true, 2);
  EXPECT_LT(alongX, 1.5 * alongY);
  EXPECT_LT(alongY, 1.5 * alongX);
}

// A canvas shades the painting about mid-grey (so it neither lightens nor darkens it as a whole), with the
// full contrast of its relief.
TEST(TextureSynthesisTest, CanvasesAreLevelledAboutMidGreyWithFullContrast) {
  const auto canvases = RecipesOfKind(EKind::Canvas);
  EXPECT_GE(canvases.size(), 12u);
  for (const sTextureRecipe* recipe : canvases) {
    SCOPED_TRACE(std::string(recipe->fileName));
    const sStatistics statistics = Statistics(recipe->make(), 0);
    EXPECT_NEAR(statistics.mean, 127.5, 6.0);
    EXPECT_LE(statistics.minimum, 5);
    EXPECT_GE(statistics.maximum, 250);
    EXPECT_GT(statistics.deviation, 25.0);
  }
}

// Every canvas is its own: no two are alike pixel for pixel, and their grain runs from smooth to rough.
TEST(TextureSynthesisTest, CanvasesDifferInTheirGrain) {
  const auto canvases = RecipesOfKind(EKind::Canvas);
  std::vector<CImage> images;
  std::vector<double> grains;
  for (const sTextureRecipe* recipe : canvases) {
    images.push_back(recipe->make());
    grains.push_back(NeighbourDifference(images.back(), 0, true) + NeighbourDifference(images.back(), 0, false));
  }
  for (std::size_t a = 0; a < canvases.size(); ++a)
    for (std::size_t b = a + 1; b < canvases.size(); ++b) {
      SCOPED_TRACE(std::string(canvases[a]->fileName) + " and " + std::string(canvases[b]->fileName));
      EXPECT_FALSE(images[a].SamePixels(images[b]));
    }
  // The smoothest (a paper or a board) and the roughest (a weave) lie far apart.
  EXPECT_GT(*std::max_element(grains.begin(), grains.end()), 4.0 * *std::min_element(grains.begin(), grains.end()));
}

}  // namespace
}  // namespace QV::Resources
