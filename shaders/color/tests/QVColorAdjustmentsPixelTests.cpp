#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "shaders/color/CToneMapLookImages.h"
#include "shaders/color/IImageResourceLoader.h"
#include "shaders/color/tests/ColorTestSupport.h"

namespace QV::Shaders {
namespace QVColorAdjustmentsPixelTests {

using C = CColorAdjustments;
using ColorTests::ColorDeviceTest;
using ColorTests::Pixel;
using ColorTests::sAttachedStage;
using QV::Foundation::CColor;
using QV::Graphics::ITexture2D;

// ---- CPU references, in double precision where they are ours ------------------------------------------------

double Decode(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }
double Encode(double x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055; }
int Byte(double x) { return static_cast<int>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); }

// The luminance stage on one colour: its nonlinear luminance through the curve, put back with the colour's
// chromaticity (a colour without luminance becomes the white of the new luminance).
Pixel LuminanceStage(const Pixel& in, const std::function<double(double)>& curve) {
  const CColor::Vec3 linear(static_cast<float>(Decode(in[0] / 255.0)), static_cast<float>(Decode(in[1] / 255.0)),
                            static_cast<float>(Decode(in[2] / 255.0)));
  CColor::Vec3 xyz;
  CColor::LinearRGBToXYZ(CColor::D65, linear, xyz);
  const double gray = Encode(std::clamp(static_cast<double>(xyz.y), 0.0, 1.0));
  const double y = Decode(curve(gray));
  CColor::Vec3 modified;
  if (xyz.y > 0.0f) {
    const auto k = static_cast<float>(y / xyz.y);
    modified = CColor::Vec3(k * xyz.x, static_cast<float>(y), k * xyz.z);
  } else {
    const CColor::Vec3& white = CColor::XYZReference(CColor::D65);
    modified = CColor::Vec3(static_cast<float>(y) * white.x, static_cast<float>(y) * white.y,
                            static_cast<float>(y) * white.z);
  }
  CColor::Vec3 out;
  CColor::XYZToLinearRGB(true, CColor::D65, modified, out);
  return Pixel{Byte(Encode(std::min<double>(out.x, 1.0))), Byte(Encode(std::min<double>(out.y, 1.0))),
               Byte(Encode(std::min<double>(out.z, 1.0))), 255};
}

// Overlay of the warming filter's colour, mixed by the temperature.
Pixel Temperature(const Pixel& in, double temperature) {
  const double filter[3] = {2.0 * 0.925490, 2.0 * 0.5411, 0.0};
  Pixel out{0, 0, 0, 255};
  for (int c = 0; c < 3; ++c) {
    const double x = in[c] / 255.0;
    double processed = 0.0;
    if (c < 2)
      processed = x < 0.5 ? x * filter[c] : (2.0 - filter[c]) * x + (filter[c] - 1.0);
    else
      processed = x < 0.5 ? 0.0 : 2.0 * x - 1.0;
    out[c] = Byte(x + temperature * (processed - x));
  }
  return out;
}

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance) {
  for (int c = 0; c < 4; ++c)
    if (std::abs(actual[c] - expected[c]) > tolerance)
      return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                                           << actual[3] << ") is not (" << expected[0] << ", " << expected[1] << ", "
                                           << expected[2] << ", " << expected[3] << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

class QVColorAdjustmentsPixelTest : public ColorDeviceTest {
protected:
  // Draws the stage over a row of pixels and gives the results.
  std::vector<Pixel> Row(sAttachedStage& a, const std::vector<Pixel>& pixels, ITexture2D* original = nullptr) {
    const int n = static_cast<int>(pixels.size());
    ITexture2D* input = Texture(n, 1, pixels);
    ITexture2D* output = Solid(n, 1, Pixel{0, 0, 0, 0});
    Generate(a, n, 1);
    Draw(a, input, original != nullptr ? original : input, output);
    std::vector<Pixel> result;
    for (int x = 0; x < n; ++x) result.push_back(Read(output, x, 0));
    return result;
  }

  const std::vector<Pixel> m_colours = {
      {64, 64, 64, 255}, {200, 120, 40, 255}, {30, 90, 210, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}};
};

TEST_F(QVColorAdjustmentsPixelTest, ExposureScalesTheLuminance) {
  for (float exposure : {1.0f, -1.0f, 0.5f}) {
    auto& a = NewStage();
    a.stage.Exposure = exposure;
    const std::vector<Pixel> out = Row(a, m_colours);
    const double factor = std::exp2(exposure);
    for (std::size_t i = 0; i < m_colours.size(); ++i)
      EXPECT_TRUE(Near(out[i], LuminanceStage(m_colours[i], [factor](double g) { return std::min(g * factor, 1.0); }),
                       2))
          << "exposure " << exposure << ", colour " << i;
  }
  // A grey pixel simply doubles: 64 becomes 128.
  auto& a = NewStage();
  a.stage.Exposure = 1.0f;
  EXPECT_TRUE(Near(Row(a, {{64, 64, 64, 255}})[0], Pixel{128, 128, 128, 255}, 1));
}

TEST_F(QVColorAdjustmentsPixelTest, TemperatureWarmsAndCools) {
  const std::vector<Pixel> colours = {{128, 128, 128, 255}, {60, 120, 200, 255}, {220, 200, 90, 255}};
  for (float temperature : {1.0f, -1.0f, 0.4f}) {
    auto& a = NewStage();
    a.stage.Temperature = temperature;
    const std::vector<Pixel> out = Row(a, colours);
    for (std::size_t i = 0; i < colours.size(); ++i)
      EXPECT_TRUE(Near(out[i], Temperature(colours[i], temperature), 1)) << temperature << ", colour " << i;
    // Mid-grey turns orange when warmed and blue when cooled.
    if (temperature > 0) {
      EXPECT_GT(out[0][0], out[0][2] + 50);
    } else {
      EXPECT_GT(out[0][2], out[0][0] + 50);
    }
  }
}

TEST_F(QVColorAdjustmentsPixelTest, VignetteDarkensTowardsTheCorners) {
  const int size = 8;
  ITexture2D* white = Solid(size, size, Pixel{255, 255, 255, 255});
  ITexture2D* output = Solid(size, size, Pixel{0, 0, 0, 0});
  const double begin = 0.2;
  const double end = 0.5;
  const auto weight = [&](int x, int y) {
    const double d = std::hypot((x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5);
    const double t = std::clamp((d - begin) / (end - begin), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
  };
  const int probes[][2] = {{3, 3}, {0, 0}, {1, 3}, {2, 5}, {7, 4}, {5, 6}};

  auto& a = NewStage();
  a.stage.VignetteEnable = true;
  a.stage.VignetteRange = C::Vector2(static_cast<float>(begin), static_cast<float>(end));
  Generate(a, size, size);
  Draw(a, white, white, output);
  for (const auto& p : probes) {
    const int v = Byte(1.0 - weight(p[0], p[1]));
    EXPECT_TRUE(Near(Read(output, p[0], p[1]), Pixel{v, v, v, 255}, 1)) << p[0] << ", " << p[1];
  }
  EXPECT_EQ(Read(output, 3, 4), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(Read(output, 0, 7), (Pixel{0, 0, 0, 255}));

  // Transparent: the colour stays and the fade goes into alpha.
  auto& transparent = NewStage();
  transparent.stage.VignetteEnable = true;
  transparent.stage.VignetteTransparentEnable = true;
  transparent.stage.VignetteRange = a.stage.VignetteRange;
  Generate(transparent, size, size);
  Draw(transparent, white, white, output);
  for (const auto& p : probes)
    EXPECT_TRUE(Near(Read(output, p[0], p[1]), Pixel{255, 255, 255, Byte(1.0 - weight(p[0], p[1]))}, 1))
        << p[0] << ", " << p[1];

  // Blending in linear light towards a grey.
  auto& linear = NewStage();
  linear.stage.VignetteEnable = true;
  linear.stage.VignetteNonlinearBlendingEnable = false;
  linear.stage.VignetteColor = C::Vector4(0.5f, 0.5f, 0.5f, 1.0f);
  linear.stage.VignetteRange = a.stage.VignetteRange;
  Generate(linear, size, size);
  Draw(linear, white, white, output);
  for (const auto& p : probes) {
    const double w = weight(p[0], p[1]);
    const int v = Byte(Encode((1.0 - w) + w * Decode(0.5)));
    EXPECT_TRUE(Near(Read(output, p[0], p[1]), Pixel{v, v, v, 255}, 1)) << p[0] << ", " << p[1];
  }

  // The default begin lies beyond the corners: nothing changes anywhere.
  auto& neutral = NewStage();
  neutral.stage.VignetteEnable = true;
  Generate(neutral, size, size);
  Draw(neutral, white, white, output);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) EXPECT_EQ(Read(output, x, y), (Pixel{255, 255, 255, 255})) << x << ", " << y;
}

TEST_F(QVColorAdjustmentsPixelTest, ToneMapLookFollowsItsCurves) {
  const std::vector<Pixel> colours = {{128, 128, 128, 255}, {10, 200, 90, 255}, {255, 0, 60, 255}, {70, 140, 250, 255}};
  auto& a = NewStage();
  a.stage.DecodeAdjustmentToneMap(C::EncodeToneMap(C::EToneMap::ColdHeart));
  const QV::Foundation::CImage look = CToneMapLookImages::Image("toneMapColdHeart.png");
  std::vector<Pixel> out = Row(a, colours);
  ASSERT_TRUE(a.stage.UseImg2());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    Pixel expected{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) expected[c] = look.Pixel(static_cast<std::uint32_t>(colours[i][c]), 0)[c];
    EXPECT_TRUE(Near(out[i], expected, 1)) << "colour " << i;
  }
  // A cool look is cool.
  EXPECT_GT(out[0][2], out[0][0] + 40);

  // Half strength, through the adjustment: the uniform changes, the program stays.
  const int programs = m_device->programsAsked;
  a.stage.DecodeAdjustmentToneMapStrength(0.5f);
  ITexture2D* input = Texture(static_cast<int>(colours.size()), 1, colours);
  ITexture2D* output = Solid(static_cast<int>(colours.size()), 1, Pixel{0, 0, 0, 0});
  Draw(a, input, input, output);
  EXPECT_EQ(m_device->programsAsked, programs);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    Pixel expected{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c)
      expected[c] = static_cast<int>(
          std::lround(0.5 * colours[i][c] + 0.5 * look.Pixel(static_cast<std::uint32_t>(colours[i][c]), 0)[c]));
    EXPECT_TRUE(Near(Read(output, static_cast<int>(i), 0), expected, 1)) << "colour " << i;
  }
}

TEST_F(QVColorAdjustmentsPixelTest, GreyLooksAreGrey) {
  const std::vector<Pixel> colours = {{200, 60, 40, 255}, {40, 160, 220, 255}, {128, 128, 128, 255}};
  for (C::EToneMap look : {C::EToneMap::Inkwell, C::EToneMap::Willow}) {
    auto& a = NewStage();
    a.stage.ToneMap = look;
    const std::vector<Pixel> out = Row(a, colours);
    for (const Pixel& p : out) {
      EXPECT_NEAR(p[0], p[1], 1) << static_cast<int>(look);
      EXPECT_NEAR(p[0], p[2], 1) << static_cast<int>(look);
    }
  }
  // Gotham keeps only a little of the colour and leans to blue.
  auto& gotham = NewStage();
  gotham.stage.ToneMap = C::EToneMap::Gotham;
  const std::vector<Pixel> out = Row(gotham, colours);
  EXPECT_LT(out[0][0] - out[0][2], 60);  // a strong red keeps little of its red
  EXPECT_GT(out[2][2], out[2][0]);
}

// A look whose image cannot be found leaves the picture as it would be without the look.
TEST_F(QVColorAdjustmentsPixelTest, AMissingLookDoesNotDarken) {
  struct CEmpty final : IImageResourceLoader {
    QV::Foundation::CImage Image(std::string_view) override { return {}; }
  } empty;
  CImageResources::Loader(&empty);
  QV::Foundation::CLogCapture log;
  auto& withLook = NewStage();
  withLook.stage.ToneMap = C::EToneMap::Kelvin;
  withLook.stage.Temperature = 0.3f;
  auto& without = NewStage();
  without.stage.Temperature = 0.3f;
  EXPECT_EQ(Row(withLook, m_colours), Row(without, m_colours));
  EXPECT_GE(log.Count("the look is off"), 1);
}

// Black has no luminance to scale: a lifted black point turns it into the grey of the new luminance, with no
// division by zero.
TEST_F(QVColorAdjustmentsPixelTest, BlackPixelsThroughTheLuminanceStage) {
  auto& a = NewStage();
  a.stage.BlackAndWhitePoint = C::Vector2(-0.2f, 1.0f);
  const std::vector<Pixel> out = Row(a, {{0, 0, 0, 255}, {64, 64, 64, 255}, {200, 120, 40, 255}});
  EXPECT_TRUE(Near(out[0], Pixel{43, 43, 43, 255}, 1));
  EXPECT_TRUE(Near(out[2], LuminanceStage({200, 120, 40, 255}, [](double g) { return (g + 0.2) / 1.2; }), 2));

  auto& darker = NewStage();
  darker.stage.Exposure = -2.0f;
  darker.stage.YuanShadowsStrength = 0.5f;
  darker.stage.LuminanceContrastStrength = 0.7f;
  const std::vector<Pixel> black = Row(darker, {{0, 0, 0, 255}});
  // Contrast around mid-grey lifts black to 0.15: grey, not a failed value.
  EXPECT_GT(black[0][0], 30);
  EXPECT_EQ(black[0][0], black[0][1]);
  EXPECT_EQ(black[0][0], black[0][2]);
}

// The Pouli correction gives the adjusted colour the original's hue and a matching chroma; neutral and black
// pixels have neither and must come through as finite greys.
TEST_F(QVColorAdjustmentsPixelTest, PouliCorrectionOnNeutralPixels) {
  auto& a = NewStage();
  a.stage.PouliColorCorrectionEnable = true;
  a.stage.Exposure = 0.5f;
  const std::vector<Pixel> in = {{128, 128, 128, 255}, {0, 0, 0, 255}, {200, 120, 40, 255}};
  const std::vector<Pixel> out = Row(a, in);
  const Pixel grey = LuminanceStage(in[0], [](double g) { return std::min(g * std::exp2(0.5), 1.0); });
  EXPECT_TRUE(Near(out[0], grey, 2));
  EXPECT_TRUE(Near(out[1], Pixel{0, 0, 0, 255}, 1));
  // A coloured pixel keeps its hue order.
  EXPECT_GT(out[2][0], out[2][1]);
  EXPECT_GT(out[2][1], out[2][2]);
}

TEST_F(QVColorAdjustmentsPixelTest, PhotoFilterOverlaysItsColour) {
  auto& a = NewStage();
  a.stage.PhotoFilterEnable = true;
  const std::vector<Pixel> out = Row(a, {{64, 64, 64, 255}, {192, 192, 192, 255}});
  // Below mid-grey a multiply by twice the filter colour, above it a screen.
  EXPECT_TRUE(Near(out[0], Pixel{Byte(64 / 255.0 * 1.8508), Byte(64 / 255.0 * 1.0822), 0, 255}, 1));
  const double x = 192 / 255.0;
  const Pixel screened{Byte((2.0 - 1.8508) * x + 0.8508), Byte((2.0 - 1.0822) * x + 0.0822), Byte(2 * x - 1), 255};
  EXPECT_TRUE(Near(out[1], screened, 1));
}

TEST_F(QVColorAdjustmentsPixelTest, ExposureAdjustmentUpdatesTheLiveProgram) {
  auto& a = NewStage();
  a.stage.DecodeAdjustmentExposure(0.75f);  // +1
  EXPECT_TRUE(Near(Row(a, {{64, 64, 64, 255}})[0], Pixel{128, 128, 128, 255}, 1));
  const int programs = m_device->programsAsked;
  a.events().clear();
  a.stage.DecodeAdjustmentExposure(0.25f);  // -1: a uniform, no new program
  EXPECT_EQ(a.events(), std::vector<std::string>{"Uniform1f uExposure -1.0"});
  ITexture2D* input = Solid(1, 1, Pixel{128, 128, 128, 255});
  ITexture2D* output = Solid(1, 1, Pixel{0, 0, 0, 0});
  Draw(a, input, input, output);
  EXPECT_TRUE(Near(Read(output, 0, 0), Pixel{64, 64, 64, 255}, 1));
  EXPECT_EQ(m_device->programsAsked, programs);
}

TEST_F(QVColorAdjustmentsPixelTest, SplitShowsTheOriginalOnOneSide) {
  auto& a = NewStage();
  a.stage.SplitEnable = true;
  a.stage.SplitPoint = C::Vector2(2.0f, 0.0f);  // the middle of a 4-pixel row, angle 0: the right half
  ITexture2D* adjusted = Solid(4, 1, Pixel{100, 100, 100, 255});
  ITexture2D* original = Solid(4, 1, Pixel{250, 0, 0, 255});
  ITexture2D* output = Solid(4, 1, Pixel{0, 0, 0, 0});
  Generate(a, 4, 1);
  Draw(a, adjusted, original, output);
  EXPECT_EQ(Read(output, 1, 0), (Pixel{100, 100, 100, 255}));
  EXPECT_EQ(Read(output, 2, 0), (Pixel{250, 0, 0, 255}));
  EXPECT_EQ(Read(output, 3, 0), (Pixel{250, 0, 0, 255}));
}

}  // namespace QVColorAdjustmentsPixelTests
}  // namespace QV::Shaders
