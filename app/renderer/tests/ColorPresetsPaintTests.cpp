// Every colour preset of the colour list paints a photo through the painting view: each differs from
// Normal by a clear colour difference, the sepia and grey colours give sepia's hue and no chroma, the
// colours made of the photo's own colours stay within reach of its colour analysis, and the Color
// strength scales a colour.

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/ColorAnalyzer.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageUtility.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "foundation/CColor.h"

namespace renderer_testing {
namespace ColorPresetsPaintTests {

using QV::Foundation::CColor;
using QV::Foundation::CImage;
using Vec3 = CColor::Vec3;

constexpr int kWidth = 128;
constexpr int kHeight = 120;
const char* const kStyles[] = {AdjustmentStyleFactory::kBaseStyleCode, "O1"};

// CIE Lab (D65, L from 0 to 100) of an sRGB colour given in 0...1.
Vec3 Lab(const Vec3& rgb) {
  Vec3 lab;
  CColor::SRGBToLab(false, false, CColor::D65, rgb, lab);
  return Vec3(lab.x * 100.0f, lab.y * 100.0f, lab.z * 100.0f);
}

Vec3 PixelRGB(const CImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.Pixel(x, y);
  return Vec3(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
}

double DeltaE(const Vec3& a, const Vec3& b) {
  return std::sqrt(double((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)));
}

// The mean CIE76 colour difference between two paintings of one size.
double MeanDeltaE(const CImage& a, const CImage& b) {
  double sum = 0.0;
  for (std::uint32_t y = 0; y < a.Height(); ++y)
    for (std::uint32_t x = 0; x < a.Width(); ++x) sum += DeltaE(Lab(PixelRGB(a, x, y)), Lab(PixelRGB(b, x, y)));
  return sum / double(a.Width() * a.Height());
}

Vec3 ColorRGB(const tk::Color& color) {
  double r = 0, g = 0, b = 0;
  AppearanceUtility::getR(color, &r, &g, &b, nullptr);
  return Vec3(float(r), float(g), float(b));
}

// The shortest distance from p to the segment ab.
double SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab(b.x - a.x, b.y - a.y, b.z - a.z), ap(p.x - a.x, p.y - a.y, p.z - a.z);
  const double length = double(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
  const double t = length > 0.0 ? std::clamp(double(ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / length, 0.0, 1.0) : 0.0;
  const Vec3 q(float(a.x + t * ab.x), float(a.y + t * ab.y), float(a.z + t * ab.z));
  return DeltaE(p, q);
}

// The distance between two hues of 0...1 around the circle, in turns.
double HueDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 1.0 - d);
}

class ColorPresetPaintTest : public PaintingViewTest {
protected:
  ColorPresetPaintTest() : PaintingViewTest(kWidth, kHeight) {}

  void SetUp() override {
    PaintingViewTest::SetUp();
    AdjustmentColorFactory::resetForTesting();
    const std::string path = std::string(DABWORK_PHOTO_DIR) + "/fruits.jpg";
    if (!QFileInfo::exists(QString::fromStdString(path))) return;
    const DecodedImage decoded = ImageDecoder::decodeFile(path);
    if (!decoded.ok()) return;
    const tk::ImagePtr full = tk::Image::fromCImage(decoded.image);
    m_photo = ImageUtility::resizedImage(full, tk::Size(kWidth, kHeight), ImageUtility::InterpolationQuality::High);
    m_analysis = ColorAnalyzer::analyze(full);
    AppAppearance::setOriginalImageColorAnalysis(m_analysis);
  }

  void TearDown() override {
    AppAppearance::setOriginalImageColorAnalysis(nullptr);
    AdjustmentColorFactory::resetForTesting();
    PaintingViewTest::TearDown();
  }

  // The photo painted in the style with the colour at the strength.
  CImage Paint(const std::string& style, const std::string& color, double strength = 1.0) {
    m_view->setImageWithImage(m_photo);
    AdjustmentStyleFactory::setStyle(style);
    AdjustmentColorFactory::setColorStrength(strength);
    AdjustmentColorFactory::setColor(color);
    const tk::ImagePtr painted = m_view->drawCurrentImageToImageOfSize(tk::Size(kWidth, kHeight), false);
    return painted ? painted->toCImage() : CImage();
  }

  tk::ImagePtr m_photo;
  ColorAnalysisPtr m_analysis;
};

std::vector<std::string> ColorNames() {
  std::vector<std::string> names;
  for (const std::string& name : AdjustmentColorFactory::colorTypes())
    if (name.front() != '~' && name != AdjustmentColorFactory::kNormalColor) names.push_back(name);
  return names;
}

class EveryColorPaintTest : public ColorPresetPaintTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryColorPaintTest, DiffersFromNormalByMoreThanThreeDeltaE) {
  if (!m_photo) GTEST_SKIP() << "no development photographs at " << DABWORK_PHOTO_DIR;
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  for (const char* style : kStyles) {
    const CImage normal = Paint(style, AdjustmentColorFactory::kNormalColor);
    const CImage colored = Paint(style, GetParam());
    ASSERT_FALSE(normal.Empty() || colored.Empty()) << "nothing painted";
    const double difference = MeanDeltaE(colored, normal);
    EXPECT_GT(difference, 3.0) << GetParam() << " in " << style;
    std::printf("%-16s %-4s mean dE %.1f\n", GetParam().c_str(), style, difference);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryColor, EveryColorPaintTest, ::testing::ValuesIn(ColorNames()), StyleTestName);

// The hue angle (degrees) and chroma of a Lab colour.
double HueDegrees(const Vec3& lab) {
  const double degrees = std::atan2(double(lab.z), double(lab.y)) * 180.0 / M_PI;
  return degrees < 0.0 ? degrees + 360.0 : degrees;
}
double Chroma(const Vec3& lab) { return std::hypot(double(lab.y), double(lab.z)); }

TEST_F(ColorPresetPaintTest, SepiaHasSepiasHueAndTheGreyColorsHaveNoChroma) {
  if (!m_photo) GTEST_SKIP() << "no development photographs at " << DABWORK_PHOTO_DIR;
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  // Sepia toning turns a grey g into (1.2 g, 0.999 g, 0.8 g), each limited to 1: the hues of those
  // colours from dark to light are the hues a toned pixel may have.
  double sepiaLow = 360.0, sepiaHigh = 0.0;
  for (int i = 4; i <= 100; ++i) {
    const float g = float(i) / 100.0f;
    const Vec3 lab = Lab(Vec3(std::min(1.0f, 1.2f * g), std::min(1.0f, 0.999f * g), 0.8f * g));
    if (Chroma(lab) < 4.0 || lab.x >= 95.0f) continue;
    sepiaLow = std::min(sepiaLow, HueDegrees(lab));
    sepiaHigh = std::max(sepiaHigh, HueDegrees(lab));
  }
  ASSERT_LT(sepiaLow, sepiaHigh);
  struct Case {
    const char* color;
    bool sepia;  // else grey
  };
  for (const char* style : kStyles) {
    for (const Case& c : {Case{"Sepia", true}, Case{"Mono", false}, Case{"Noir", false}, Case{"Woodcut", false}}) {
      const CImage painting = Paint(style, c.color);
      ASSERT_FALSE(painting.Empty());
      double largestChroma = 0.0, chromaSum = 0.0, largestHueError = 0.0;
      int toned = 0, inRange = 0;
      for (std::uint32_t y = 0; y < painting.Height(); ++y)
        for (std::uint32_t x = 0; x < painting.Width(); ++x) {
          const Vec3 lab = Lab(PixelRGB(painting, x, y));
          const double chroma = Chroma(lab);
          largestChroma = std::max(largestChroma, chroma);
          chromaSum += chroma;
          // Near black and white the hue of a byte-rounded colour means little.
          if (c.sepia && chroma > 4.0 && lab.x > 8.0f && lab.x < 95.0f) {
            const double hue = HueDegrees(lab);
            largestHueError = std::max({largestHueError, sepiaLow - hue, hue - sepiaHigh});
            ++toned;
            if (hue >= sepiaLow - 10.0 && hue <= sepiaHigh + 10.0) ++inRange;
          }
        }
      const double meanChroma = chromaSum / double(painting.Width() * painting.Height());
      if (c.sepia) {
        EXPECT_GT(meanChroma, 8.0) << c.color << " in " << style << " is toned";
        // The base style passes the toned colours on as they are; a painting style's own colour steps
        // after the toning (its tone mapping per channel) may turn a few of them a little.
        if (std::string(style) == AdjustmentStyleFactory::kBaseStyleCode) {
          EXPECT_LT(largestHueError, 6.0) << c.color << ": sepia's hues are " << sepiaLow << " to " << sepiaHigh;
        }
        EXPECT_GT(inRange, toned * 95 / 100) << c.color << " in " << style << ": " << inRange << " of " << toned
                                             << " toned pixels within 10 degrees of sepia's hues";
      } else {
        EXPECT_LT(largestChroma, 1.5) << c.color << " in " << style << " has no colour";
      }
    }
  }
}

// How a colour made of the photo's colours may reach a pixel.
enum class EReach {
  Points,    // one of the palette colours
  Gradient,  // a colour between two neighbours of the palette ordered by luminance
  Hues,      // the hue of a palette colour (the pixel keeps its lightness)
  GradientHues,  // the hue of a colour between two neighbours (the pixel keeps its lightness)
};

// The HSV hue of an RGB colour (0...1), and whether it has one worth reading.
bool HueOf(const Vec3& rgb, double& hue) {
  double h = 0.0, saturation = 0.0, brightness = 0.0;
  AppearanceUtility::getH(tk::Color::rgb(rgb.x, rgb.y, rgb.z), &h, &saturation, &brightness, nullptr);
  hue = h;
  return saturation > 0.2 && brightness > 0.2;
}

TEST_F(ColorPresetPaintTest, TheColorsOfThePhotoUseOnlyColorsWithinReachOfItsAnalysis) {
  if (!m_photo) GTEST_SKIP() << "no development photographs at " << DABWORK_PHOTO_DIR;
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  struct Case {
    const char* color;
    EReach reach;
  };
  const Case cases[] = {{"Photo Colors", EReach::Points},       {"Photo Gradient", EReach::Gradient},
                        {"Photo Pastel", EReach::GradientHues}, {"Photo Hues", EReach::Hues},
                        {"Complementary", EReach::Hues},        {"Analogous", EReach::Hues},
                        {"Triad", EReach::Hues}};
  for (const Case& c : cases) {
    ASSERT_TRUE(AdjustmentColorFactory::usesPhoto(c.color)) << c.color;
    // The palette the analysis gives, in the order the stage reads it (luminance, ascending).
    AppearanceUtility::Colors palette = AdjustmentColorFactory::treatmentForColor(c.color, m_analysis.get()).palette;
    ASSERT_FALSE(palette.empty()) << c.color;
    AppearanceUtility::sortColors(palette, true, [](const tk::Color& color) { return AppearanceUtility::colorLuminance(color); });
    std::vector<Vec3> points;
    for (const tk::Color& color : palette) points.push_back(ColorRGB(color));
    // The gradient's colours, finely sampled, for the hues along it.
    std::vector<Vec3> line = points;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      for (int k = 1; k < 32; ++k) {
        const float t = float(k) / 32.0f;
        const Vec3 &a = points[i], &b = points[i + 1];
        line.push_back(Vec3(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)));
      }

    const CImage painting = Paint(AdjustmentStyleFactory::kBaseStyleCode, c.color);
    ASSERT_FALSE(painting.Empty());
    int counted = 0, within = 0;
    for (std::uint32_t y = 0; y < painting.Height(); ++y)
      for (std::uint32_t x = 0; x < painting.Width(); ++x) {
        const Vec3 rgb = PixelRGB(painting, x, y);
        double nearest = 1e9;
        if (c.reach == EReach::Points) {
          for (const Vec3& point : points) nearest = std::min(nearest, DeltaE(Lab(rgb), Lab(point)));
          ++counted;
          if (nearest < 4.0) ++within;
        } else if (c.reach == EReach::Gradient) {
          for (std::size_t i = 0; i + 1 < points.size(); ++i)
            nearest = std::min(nearest, SegmentDistance(rgb, points[i], points[i + 1]));
          if (points.size() == 1) nearest = DeltaE(rgb, points.front());
          ++counted;
          if (nearest < 6.0 / 255.0) ++within;
        } else {
          double hue = 0.0;
          if (!HueOf(rgb, hue)) continue;
          for (const Vec3& candidate : c.reach == EReach::Hues ? points : line) {
            double candidateHue = 0.0, h = 0.0, sat = 0.0, bright = 0.0;
            AppearanceUtility::getH(tk::Color::rgb(candidate.x, candidate.y, candidate.z), &h, &sat, &bright, nullptr);
            candidateHue = h;
            nearest = std::min(nearest, HueDistance(hue, candidateHue));
          }
          ++counted;
          if (nearest < 0.03) ++within;
        }
      }
    ASSERT_GT(counted, int(painting.Width() * painting.Height()) / 4) << c.color << ": too few pixels to judge";
    EXPECT_GE(within, counted * 97 / 100) << c.color << ": " << within << " of " << counted
                                          << " pixels within reach of the photo's colours";
  }
}

TEST_F(ColorPresetPaintTest, TheColorStrengthScalesTheColor) {
  if (!m_photo) GTEST_SKIP() << "no development photographs at " << DABWORK_PHOTO_DIR;
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  const std::string style = AdjustmentStyleFactory::kBaseStyleCode;
  for (const char* color : {"Cyanotype", "Warm", "Mono"}) {
    const CImage normal = Paint(style, AdjustmentColorFactory::kNormalColor, 1.0);
    const double full = MeanDeltaE(Paint(style, color, 1.0), normal);
    const double half = MeanDeltaE(Paint(style, color, 0.5), normal);
    const double least = MeanDeltaE(Paint(style, color, 0.0), normal);
    EXPECT_GT(full, half + 2.0) << color;
    EXPECT_GT(half, least + 2.0) << color;
    // At the least strength the recolouring still mixes in 40 % of the colour.
    EXPECT_GT(least, 3.0) << color;
  }
  // Choosing another colour keeps the strength.
  Paint(style, "Cyanotype", 0.25);
  AdjustmentColorFactory::setColor("Rose");
  EXPECT_EQ(AdjustmentColorFactory::colorStrength(), 0.25);
}

}  // namespace ColorPresetsPaintTests
}  // namespace renderer_testing
