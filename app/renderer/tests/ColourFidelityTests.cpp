#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CColor.h"
#include "platform/toolkit/views/Window.h"

// A painting keeps the colours of its photo: every style that leaves the colour alone (each level's hue,
// saturation and value at their neutral values, no colour cast) paints flat patches and thin lines in
// their own hues. Thin bright lines on a contrasting ground are the hard case: filters that take the
// largest or smallest value channel by channel make colours that are in neither (gold and blue give pink).

namespace renderer_testing {
namespace {

using QV::Foundation::CColor;
using QV::Foundation::CImage;

constexpr int kSide = 512;
// Hue may wander this far (degrees) from the photo's: strokes, paint light and the global saturation move
// it a little, a colour from elsewhere on the wheel moves it much further (the pink of gold on blue is
// about 100 degrees away).
constexpr double kHueTolerance = 15.0;
// Pixels with less chroma than this (max - min of the channels, 0...1) have no usable hue.
constexpr double kGreyChroma = 0.12;
// A patch with fewer coloured pixels than this share shows bare canvas, not a colour (styles that paint
// only where the photo has structure leave flat areas bare).
constexpr double kCanvasShare = 0.05;
// A line whose middle has fewer coloured pixels than this share was taken away by the painting.
constexpr double kLineKept = 0.5;
// A pixel whose hue is further than this from both colours of a band shows a colour of neither; the
// strokes' own texture and light leave a few such pixels, a colour from elsewhere on the wheel many.
constexpr double kForeignHue = 30.0;
constexpr double kForeignShare = 0.1;

struct sRGB {
  int r, g, b;
};

// The hue of a colour in degrees, or a negative number for a near-grey one.
double HueOf(int r, int g, int b) {
  const CColor::Vec3 rgb(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f);
  const float chroma = std::max({rgb.x, rgb.y, rgb.z}) - std::min({rgb.x, rgb.y, rgb.z});
  if (chroma < kGreyChroma) return -1.0;
  CColor::Vec3 hsv;
  CColor::RGBToHSV(rgb, hsv);
  return 360.0 * double(hsv.x);
}

// The smaller angle between two hues, in degrees.
double HueDistance(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

// The mean hue (on the circle) of the painted pixels inside a rectangle whose photo pixels pass the
// filter, skipping near-grey painted pixels; the share of the filtered pixels that kept a hue.
struct sMeanHue {
  double hue = -1.0;
  double coloured = 0.0;
};
template <typename Filter>
sMeanHue MeanHue(const CImage& painted, int x0, int y0, int x1, int y1, Filter filter) {
  double sx = 0.0, sy = 0.0;
  int counted = 0, coloured = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (!filter(x, y)) continue;
      ++counted;
      const std::uint8_t* p = painted.Pixel(std::uint32_t(x), std::uint32_t(y));
      const double hue = HueOf(p[0], p[1], p[2]);
      if (hue < 0.0) continue;
      ++coloured;
      // Weighted by chroma: a vivid pixel tells its hue more surely than a nearly grey one.
      const double chroma = (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]})) / 255.0;
      sx += chroma * std::cos(hue * std::numbers::pi / 180.0);
      sy += chroma * std::sin(hue * std::numbers::pi / 180.0);
    }
  sMeanHue mean;
  if (counted == 0 || coloured == 0) return mean;
  mean.hue = std::fmod(std::atan2(sy, sx) * 180.0 / std::numbers::pi + 360.0, 360.0);
  mean.coloured = double(coloured) / double(counted);
  return mean;
}

void Fill(CImage& image, int x0, int y0, int x1, int y1, sRGB c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint8_t* p = image.Pixel(std::uint32_t(x), std::uint32_t(y));
      p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b), p[3] = 255;
    }
}

// ---- The photos

// Nine flat patches in a 3 x 3 grid on mid grey (strokes that cross a patch's edge bring grey, which has no
// hue, rather than a neighbour's colour): the primaries, the secondaries, skin, sky and grass.
struct sPatch {
  const char* name;
  sRGB colour;
};
const sPatch kPatches[9] = {
    {"red", {220, 30, 30}},    {"green", {40, 200, 40}},    {"blue", {40, 60, 220}},
    {"cyan", {40, 200, 210}},  {"magenta", {210, 40, 200}}, {"yellow", {225, 215, 40}},
    {"skin", {224, 172, 140}}, {"sky", {110, 160, 225}},    {"grass", {80, 140, 50}},
};
constexpr int kGutter = 32;
constexpr int kPatchSide = (kSide - 4 * kGutter) / 3;
// The interior of a patch: clear of the strokes that cross its edges.
constexpr int kPatchInset = 24;

int PatchOrigin(int column) { return kGutter + column * (kPatchSide + kGutter); }

CImage PatchPhoto() {
  CImage image(kSide, kSide, CImage::EFormat::RGBA8);
  Fill(image, 0, 0, kSide, kSide, {128, 128, 128});
  for (int i = 0; i < 9; ++i) {
    const int x = PatchOrigin(i % 3), y = PatchOrigin(i / 3);
    Fill(image, x, y, x + kPatchSide, y + kPatchSide, kPatches[i].colour);
  }
  return image;
}

// Three bands, each a darker ground crossed by thin vertical lines of a brighter, contrasting colour, as
// grass stalks against sea and sky.
struct sLines {
  const char* name;
  sRGB line;
  sRGB ground;
};
const sLines kLines[3] = {
    {"gold on blue", {225, 165, 35}, {50, 90, 180}},
    {"red on dark teal", {235, 60, 50}, {30, 110, 110}},
    {"cyan on dark red", {60, 210, 220}, {140, 40, 40}},
};
constexpr int kBand = kSide / 3;
constexpr int kLineWidth = 16;
constexpr int kLineSpacing = 64;
// Rows at the top and bottom of a band that are left out of the measure.
constexpr int kBandInset = 24;

// How far column x is from the nearest line (0 on a line).
int LineDistance(int x) {
  const int start = kLineSpacing / 2, offset = x % kLineSpacing;
  if (offset >= start && offset < start + kLineWidth) return 0;
  return offset < start ? start - offset : std::min(offset - (start + kLineWidth - 1), kLineSpacing - offset + start);
}

// The middle of a line, clear of the edges that strokes blend with the ground.
bool LineCentre(int x) {
  const int offset = x % kLineSpacing - kLineSpacing / 2;
  return offset >= 4 && offset < kLineWidth - 4;
}

CImage LinePhoto() {
  CImage image(kSide, kSide, CImage::EFormat::RGBA8);
  for (int i = 0; i < 3; ++i) {
    const int y1 = i == 2 ? kSide : (i + 1) * kBand;
    Fill(image, 0, i * kBand, kSide, y1, kLines[i].ground);
    for (int x = 0; x < kSide; ++x)
      if (LineDistance(x) == 0) Fill(image, x, i * kBand, x + 1, y1, kLines[i].line);
  }
  return image;
}

// ---- The styles

// The menu's styles that leave the colour alone: every level's hue 0, saturation and value 0.5 (no change
// once decoded), and no colour cast of thin paint. A level the style does not set keeps the painting's
// starting values, which change nothing.
std::vector<std::string> NeutralColourStyles() {
  std::vector<std::string> codes;
  for (const std::string& code : AdjustmentStyleFactory::styleTypes()) {
    if (code.empty() || code[0] == '~' || !AdjustmentStyleFactory::hasPreset(code)) continue;
    const AdjustmentStyleFactory::Values values = AdjustmentStyleFactory::adjustmentValuesForStyle(code);
    const auto is = [&](const std::string& name, double neutral) {
      const auto found = values.find(name);
      return found == values.end() || std::fabs(found->second - neutral) < 1e-4;
    };
    const auto purple = values.find("Purple On/Off");
    bool neutral = purple == values.end() || purple->second <= 0.5;
    for (const char* level : {"Features", "Fine", "Medium", "Coarse"}) {
      const std::string prefix = std::string(level) + " ";
      neutral = neutral && is(prefix + "Hue", 0.0) && is(prefix + "Saturation", 0.5) && is(prefix + "Value", 0.5);
    }
    if (neutral) codes.push_back(code);
  }
  return codes;
}

TEST(ColourFidelityStyles, TheNaturalAndOilStylesAreAmongTheNeutralOnes) {
  const std::vector<std::string> codes = NeutralColourStyles();
  const auto has = [&](const char* code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
  EXPECT_TRUE(has("N1"));
  EXPECT_TRUE(has("O1"));
  // A style that turns each level's hue is not.
  EXPECT_FALSE(has("E4"));
}

// One painting view for the whole suite: its device, context and programs serve every style.
class ColourFidelityTest : public tk::testing::ToolkitTest, public ::testing::WithParamInterface<std::string> {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    InstallTestResources();
    if (!s_view) {
      AdjustmentGraphicsFactory::setTarget(nullptr);
      AdjustmentStyleFactory::resetForTesting();
      s_window = tk::Window::make(tk::Rect(0, 0, kSide, kSide));
      s_view = CameraGraphicsView::make(tk::Rect(0, 0, kSide, kSide));
      s_window->addSubview(s_view);
    }
  }
  static void TearDownTestSuite() {
    s_view.reset();
    s_window.reset();
  }

  // The photo painted in the style at its own size.
  CImage Paint(const CImage& photo) {
    return PaintedImage(*s_view, tk::Image::fromCImage(photo), GetParam(), tk::Size(kSide, kSide));
  }

  static std::shared_ptr<tk::Window> s_window;
  static std::shared_ptr<CameraGraphicsView> s_view;
};
std::shared_ptr<tk::Window> ColourFidelityTest::s_window;
std::shared_ptr<CameraGraphicsView> ColourFidelityTest::s_view;

TEST_P(ColourFidelityTest, FlatPatchesKeepTheirHue) {
  ASSERT_NE(s_view->graphicsController(), nullptr) << "no painting device";
  const CImage painted = Paint(PatchPhoto());
  ASSERT_EQ(painted.Width(), std::uint32_t(kSide));
  ASSERT_EQ(painted.Height(), std::uint32_t(kSide));
  int measured = 0;
  for (int i = 0; i < 9; ++i) {
    const sPatch& patch = kPatches[i];
    const int x = PatchOrigin(i % 3), y = PatchOrigin(i / 3);
    const sMeanHue mean = MeanHue(painted, x + kPatchInset, y + kPatchInset, x + kPatchSide - kPatchInset,
                                  y + kPatchSide - kPatchInset, [](int, int) { return true; });
    if (mean.coloured < kCanvasShare) continue;
    ++measured;
    const double wanted = HueOf(patch.colour.r, patch.colour.g, patch.colour.b);
    EXPECT_LE(HueDistance(mean.hue, wanted), kHueTolerance)
        << patch.name << ": hue " << mean.hue << ", the photo's " << wanted;
  }
  EXPECT_GE(measured, 1) << "every patch lost its colour";
}

TEST_P(ColourFidelityTest, ThinLinesKeepTheirHue) {
  ASSERT_NE(s_view->graphicsController(), nullptr) << "no painting device";
  const CImage painted = Paint(LinePhoto());
  ASSERT_EQ(painted.Width(), std::uint32_t(kSide));
  ASSERT_EQ(painted.Height(), std::uint32_t(kSide));
  for (int i = 0; i < 3; ++i) {
    const sLines& lines = kLines[i];
    const int y0 = i * kBand + kBandInset, y1 = (i + 1) * kBand - kBandInset;
    const double lineHue = HueOf(lines.line.r, lines.line.g, lines.line.b);
    const double groundHue = HueOf(lines.ground.r, lines.ground.g, lines.ground.b);
    // Where the painting keeps the lines as colour, they keep their hue. Styles whose erosion outlasts
    // their dilation take lines this thin away, leaving the ground or a pale veil of paint light: either
    // hue is the photo's, never a third one.
    const sMeanHue line = MeanHue(painted, 0, y0, kSide, y1, [](int x, int) { return LineCentre(x); });
    if (line.coloured >= kLineKept) {
      EXPECT_TRUE(HueDistance(line.hue, lineHue) <= kHueTolerance ||
                  HueDistance(line.hue, groundHue) <= kHueTolerance)
          << lines.name << ": line hue " << line.hue << ", the photo's " << lineHue << " on " << groundHue;
    }
    // Across the band, line and ground together: strokes mix the two, but hardly a pixel shows a hue far
    // from both (the channel-wise maximum of gold and blue would paint a pink band around every line).
    int coloured = 0, foreign = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kSide; ++x) {
        const std::uint8_t* p = painted.Pixel(std::uint32_t(x), std::uint32_t(y));
        const double hue = HueOf(p[0], p[1], p[2]);
        if (hue < 0.0) continue;
        ++coloured;
        if (HueDistance(hue, lineHue) > kForeignHue && HueDistance(hue, groundHue) > kForeignHue) ++foreign;
      }
    ASSERT_GT(coloured, 0) << lines.name << ": the band turned grey";
    EXPECT_LE(double(foreign) / coloured, kForeignShare)
        << lines.name << ": " << foreign << " of " << coloured << " pixels show a hue of neither line nor ground";
  }
}

INSTANTIATE_TEST_SUITE_P(NeutralColourStyles, ColourFidelityTest, ::testing::ValuesIn(NeutralColourStyles()),
                         StyleTestName);

}  // namespace
}  // namespace renderer_testing
