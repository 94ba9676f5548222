#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/CLog.h"
#include "shaders/color/QVColorAdjustments.h"

namespace QV::Shaders {
namespace {

using C = CColorAdjustments;
using QV::Math::CIVector4;

TEST(QVColorAdjustmentsVignetteTest, RangeWithSharpness) {
  struct sCase {
    float begin, end, sharpness;
    float x, y;
  };
  const sCase cases[] = {
      {0.5f, 0.8f, 0.0f, 0.5f, 0.8f},       {0.5f, 0.8f, 1.0f, 0.49999f, 0.5f},
      {0.5f, 0.8f, 0.5f, 0.5f, 0.65f},      {0.0f, 0.8f, 1.0f, 0.0f, 0.00001f},
      {0.0f, 0.0f, 0.0f, 0.0f, 0.00001f},   {0.3f, 0.3f, 0.25f, 0.29999f, 0.3f},
      {0.6f, 0.4f, 0.0f, 0.6f, 0.4f},  // end before begin stays as it is: the program handles either order
  };
  for (const sCase& c : cases) {
    C stage;
    stage.VignetteRange = C::Vector2(c.begin, c.end);
    stage.VignetteSharpness = c.sharpness;
    const C::Vector2 range = stage.VignetteRangeWithSharpness();
    EXPECT_NEAR(range.x, c.x, 1e-7) << c.begin << " " << c.end << " " << c.sharpness;
    EXPECT_NEAR(range.y, c.y, 1e-7) << c.begin << " " << c.end << " " << c.sharpness;
    EXPECT_NE(range.x, range.y);
  }
}

TEST(QVColorAdjustmentsVignetteTest, ColourForTheProgram) {
  C stage;
  stage.VignetteColor = C::Vector4(0.5f, 0.5f, 0.5f, 1.0f);
  C::Vector4 colour = stage.VignetteColorForShader();
  EXPECT_EQ(colour.x, 0.5f);
  EXPECT_EQ(colour.w, 1.0f);
  stage.VignetteNonlinearBlendingEnable = false;
  colour = stage.VignetteColorForShader();
  EXPECT_NEAR(colour.x, 0.21404, 1e-5);
  EXPECT_NEAR(colour.z, 0.21404, 1e-5);
  EXPECT_EQ(colour.w, 1.0f);
}

TEST(QVColorAdjustmentsVignetteTest, SplitValue) {
  C stage;
  stage.SplitPoint = C::Vector2(500.0f, 250.0f);
  C::Vector4 split = stage.SplitForShader(2000, 1000, CIVector4<int>(0, 0, 1000, 500));
  EXPECT_FLOAT_EQ(split.x, 1000.0f);
  EXPECT_FLOAT_EQ(split.y, 500.0f);
  EXPECT_FLOAT_EQ(split.z, 1.0f);
  EXPECT_NEAR(split.w, 0.0f, 1e-7);
  // An empty reference rectangle would scale by infinity: the point is then taken unscaled, and logged.
  QV::Foundation::CLogCapture log;
  split = stage.SplitForShader(2000, 1000, CIVector4<int>(0, 0, 0, 500));
  EXPECT_FLOAT_EQ(split.x, 500.0f);
  EXPECT_FLOAT_EQ(split.y, 250.0f);
  EXPECT_EQ(log.Count("split reference rectangle"), 1);
}

TEST(QVColorAdjustmentsPredicatesTest, ThresholdsAndExactComparisons) {
  C stage;
  stage.EffectStrength = 0.9999995f;
  EXPECT_FALSE(stage.UseEffectStrength());
  EXPECT_FALSE(stage.UseImg1());
  stage.EffectStrength = 0.999f;
  EXPECT_TRUE(stage.UseEffectStrength());
  EXPECT_TRUE(stage.UseImg1());

  stage.HSVHueOffset = 1e-9f;
  EXPECT_TRUE(stage.UseHSVHueOffset());

  stage.Pastel.Method = EPastelMethod::HSV;
  stage.Pastel.Strength = 0.0f;
  EXPECT_FALSE(stage.UsePastel());

  stage.ToneMapStrength = 0.3f;
  EXPECT_FALSE(stage.UseToneMap());  // no look
  stage.ToneMap = C::EToneMap::Sparks;
  EXPECT_TRUE(stage.UseToneMap());
  EXPECT_FALSE(stage.UseImg2());  // nothing loaded yet
  stage.ToneMapStrength = 0.0f;
  stage.ToneMapStrengthMultiplier = 0.0f;
  EXPECT_FALSE(stage.UseToneMap());

  stage.Shadows = {0.7f, 0.0f};
  EXPECT_FALSE(stage.UseShadows());
  stage.Highlights = {1.0f, 0.3f};
  EXPECT_FALSE(stage.UseHighlights());

  stage.PouliCCSaturationExponent = 1.2f;
  EXPECT_FALSE(stage.UsePouliCCSaturationExponent());
  stage.PouliColorCorrectionEnable = true;
  EXPECT_TRUE(stage.UsePouliCCSaturationExponent());
  EXPECT_TRUE(stage.UseImg1());

  stage.VignetteTransparentEnable = true;
  EXPECT_FALSE(stage.UseVignetteNonlinearBlending());

  stage.PhotoFilterEnable = true;
  stage.PhotoFilterStrength = 0.0f;
  stage.PhotoFilterStrengthMultiplier = 0.0000005f;
  EXPECT_FALSE(stage.UsePhotoFilter());
}

TEST(QVColorAdjustmentsUniformValuesTest, ComputedUniforms) {
  C stage;
  struct sBrightness {
    float strength, mode, value;
  };
  const sBrightness brightness[] = {{1.5f, 1.0f, 0.49975f}, {0.5f, 0.0f, 0.5f}, {1.0f, 0.0f, 1.0f}};
  for (const auto& b : brightness) {
    stage.ExponentialBrightnessStrength = b.strength;
    float mode = -1.0f;
    float value = -1.0f;
    stage.ExponentialBrightnessStrengthForShader(mode, value);
    EXPECT_EQ(mode, b.mode) << b.strength;
    EXPECT_NEAR(value, b.value, 1e-6) << b.strength;
  }
  stage.ExponentialBrightnessStrength = std::numeric_limits<float>::quiet_NaN();
  float mode = 0.0f;
  float value = 0.0f;
  stage.ExponentialBrightnessStrengthForShader(mode, value);
  EXPECT_EQ(mode, 1.0f);

  stage.ExponentialSaturationStrength = 0.0f;
  EXPECT_FLOAT_EQ(stage.ExponentialSaturationStrengthForShader(), 999.99994f);
  stage.ExponentialSaturationStrength = 2.0f;
  EXPECT_FLOAT_EQ(stage.ExponentialSaturationStrengthForShader(), 0.5f);

  stage.EffectStrength = 0.5f;
  EXPECT_NEAR(stage.EffectStrengthForShader(), 0.7353570f, 1e-6);
  stage.EffectStrength = 0.002f;
  EXPECT_NEAR(stage.EffectStrengthForShader(), 0.02584f, 1e-6);
}

}  // namespace
}  // namespace QV::Shaders
