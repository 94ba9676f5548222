#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/color/QVColorAdjustments.h"
#include "shaders/color/tests/ColorTestSupport.h"
#include "shaders/core/tests/CoreTestDevice.h"

namespace QV::Shaders {
namespace {

using C = CColorAdjustments;
using ColorTests::Events;
using ColorTests::sAttachedStage;
using CoreTests::CRecordingProgram;

const Events kRetired = {"delete", "changed"};

// A stage attached to a recording owner, with the setters reached by adjustment name as the renderer
// reaches them.
class QVColorAdjustmentsSettersTest : public ::testing::Test {
protected:
  QVColorAdjustmentsSettersTest() {
    a.stage.AddSetAdjustmentBlocks(
        [this](const std::string& name, const SetAdjustmentBlock& block) { setters[name.substr(5)] = block; }, "CA 0");
    a.stage.AddGetAdjustmentBlocks(
        [this](const std::string& name, const GetAdjustmentBlock& block) { getters[name.substr(5)] = block; }, "CA 0");
  }

  // Sets the adjustment (named without the prefix) and gives what the stage did: the calls it made and
  // whether it called Process().
  Events Set(const std::string& name, float unit, bool* processed = nullptr) {
    a.events().clear();
    const int before = a.stage.processed;
    EXPECT_EQ(setters.count(name), 1u) << name;
    setters[name](unit);
    if (processed != nullptr) *processed = a.stage.processed != before;
    return a.events();
  }

  // Puts a program that records its uniforms into the slot, for the setters that go to the program itself.
  void WithRecordingProgram() { a.slot.program = &m_program; }

  sAttachedStage a;
  std::map<std::string, SetAdjustmentBlock> setters;
  std::map<std::string, GetAdjustmentBlock> getters;
  CRecordingProgram m_program{"p", a.events()};
};

TEST_F(QVColorAdjustmentsSettersTest, SwitchNeedsMoreThanHalf) {
  bool processed = true;
  EXPECT_EQ(Set("Vignette On/Off", 0.5f, &processed), Events{});
  EXPECT_FALSE(processed);
  EXPECT_FALSE(a.stage.VignetteEnable);
  EXPECT_EQ(Set("Vignette On/Off", 0.51f, &processed), kRetired);
  EXPECT_TRUE(processed);
  EXPECT_EQ(a.stage.processed, 1);
  EXPECT_EQ(Set("Vignette On/Off", 0.9f), Events{});
  EXPECT_EQ(a.stage.processed, 1);
  // The late grayscale retires the program even with grayscale off, as every switch does.
  EXPECT_EQ(Set("Grayscale At End On/Off", 1.0f), kRetired);
}

TEST_F(QVColorAdjustmentsSettersTest, UnchangedValuesDoNothing) {
  for (auto& [name, getter] : getters) {
    bool processed = true;
    EXPECT_EQ(Set(name, getter(), &processed), Events{}) << name;
    EXPECT_FALSE(processed) << name;
  }
  // A range row compares unit values: within 1e-6 of the current encoding is no change.
  EXPECT_EQ(Set("Exposure", 0.5f + 5e-7f), Events{});
  EXPECT_EQ(a.stage.Exposure, 0.0f);
  EXPECT_EQ(a.stage.processed, 0);
}

TEST_F(QVColorAdjustmentsSettersTest, NonFiniteUnitValuesAreRefused) {
  const float refused[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
  for (auto& [name, getter] : getters) {
    const float before = getter();
    for (float unit : refused) {
      bool processed = true;
      EXPECT_EQ(Set(name, unit, &processed), Events{}) << name;
      EXPECT_FALSE(processed) << name;
    }
    EXPECT_EQ(getter(), before) << name;
  }
  EXPECT_EQ(a.stage.ToneMap, C::EToneMap::None);
  EXPECT_EQ(a.stage.Pastel.Method, EPastelMethod::None);
}

TEST_F(QVColorAdjustmentsSettersTest, VignetteRangeSharpnessAndColour) {
  bool processed = false;
  // Stored only while the vignette is off.
  EXPECT_EQ(Set("Vignette Begin", 0.5f, &processed), Events{});
  EXPECT_TRUE(processed);
  EXPECT_FLOAT_EQ(a.stage.VignetteRange.x, 0.3535535f);
  Set("Vignette On/Off", 1.0f);
  EXPECT_EQ(Set("Vignette End", 0.9f), Events{"Uniform2f uVignetteRange 0.353554 0.9"});
  EXPECT_EQ(Set("Vignette Begin", 1.0f), Events{"Uniform2f uVignetteRange 0.707107 0.9"});
  EXPECT_EQ(Set("Vignette Sharpness", 1.0f), Events{"Uniform2f uVignetteRange 0.707097 0.707107"});
  EXPECT_EQ(Set("Vignette Color R", 0.5f), Events{"Uniform4f uVignetteColor 0.5 0.0 0.0 1.0"});
  // Linear blending: the colour reaches the program decoded, and the switch changes the program.
  EXPECT_EQ(Set("Vignette Nonlinear Blending On/Off", 0.0f), kRetired);
  EXPECT_EQ(Set("Vignette Color G", 0.5f), Events{"Uniform4f uVignetteColor 0.214041 0.214041 0.0 1.0"});
  // A transparent vignette has no colour uniform.
  EXPECT_EQ(Set("Vignette Transparent On/Off", 1.0f), kRetired);
  EXPECT_EQ(Set("Vignette Color B", 0.5f, &processed), Events{});
  EXPECT_TRUE(processed);
  EXPECT_EQ(a.stage.VignetteColor.w, 1.0f);
  // With the vignette off its two switches retire nothing.
  Set("Vignette On/Off", 0.0f);
  EXPECT_EQ(Set("Vignette Transparent On/Off", 0.0f, &processed), Events{});
  EXPECT_TRUE(processed);
  EXPECT_EQ(Set("Vignette Nonlinear Blending On/Off", 1.0f), Events{});
}

TEST_F(QVColorAdjustmentsSettersTest, PhotoFilter) {
  EXPECT_EQ(Set("Photo Filter Strength", 0.5f), Events{});  // off: stored only
  EXPECT_EQ(Set("Photo Filter On/Off", 1.0f), kRetired);
  EXPECT_EQ(Set("Photo Filter Strength Multiplier", 0.5f), Events{"Uniform1f uPhotoFilterStrength 0.25"});
  EXPECT_EQ(Set("Photo Filter G", 0.25f), Events{"Uniform4f uPhotoFilterColor 1.8508 0.5 0.0 0.0"});
  EXPECT_EQ(Set("Photo Filter Strength", 0.0f), Events{"Uniform1f uPhotoFilterStrength 0.0"});
  // Strength and multiplier both 0: no photo filter in the program.
  EXPECT_EQ(Set("Photo Filter Strength Multiplier", 0.0f), kRetired);
  EXPECT_EQ(Set("Photo Filter R", 0.5f), Events{});
  EXPECT_EQ(Set("Photo Filter Strength", 1.0f), kRetired);
  EXPECT_FLOAT_EQ(a.stage.PhotoFilterColor.x, 0.5f);
}

TEST_F(QVColorAdjustmentsSettersTest, ToneMapLookAndStrengths) {
  const QV::Graphics::CTextureTemplate sampled(QV::Graphics::ETextureMinMagFilter::Linear,
                                               QV::Graphics::ETextureMinMagFilter::Linear,
                                               QV::Graphics::ETextureMipFilter::None,
                                               QV::Graphics::ETextureWrap::ClampToEdge,
                                               QV::Graphics::ETextureWrap::ClampToEdge);
  EXPECT_EQ(Set("Tone Map", C::EncodeToneMap(C::EToneMap::Gotham)), kRetired);
  EXPECT_EQ(Set("Tone Map Strength", 0.5f), Events{"Uniform1f uToneMapStrength 0.5"});
  EXPECT_EQ(Set("Tone Map Strength", 0.0f), Events{"Uniform1f uToneMapStrength 0.0"});
  // Both strengths 0: the look leaves the program, and so does its texture.
  a.stage.ToneMapTextureTemplate = sampled;
  EXPECT_EQ(Set("Tone Map Strength Multiplier", 0.0f), kRetired);
  EXPECT_EQ(a.stage.ToneMapTextureTemplate.Key(), 1018);
  a.stage.ToneMapTextureTemplate = sampled;
  EXPECT_EQ(Set("Tone Map Strength", 0.5f), kRetired);
  EXPECT_EQ(a.stage.ToneMapTextureTemplate.Key(), 1018);
  // Another look while in use: a new program, and the old look's texture goes.
  a.stage.ToneMapTextureTemplate = sampled;
  EXPECT_EQ(Set("Tone Map", C::EncodeToneMap(C::EToneMap::Amaro)), kRetired);
  EXPECT_EQ(a.stage.ToneMap, C::EToneMap::Amaro);
  EXPECT_EQ(a.stage.ToneMapTextureTemplate.Key(), 1018);
  // Back to None while in use retires; the same look again does nothing.
  EXPECT_EQ(Set("Tone Map", 0.0f), kRetired);
  EXPECT_EQ(Set("Tone Map", 0.001f), Events{});
}

TEST_F(QVColorAdjustmentsSettersTest, Pastel) {
  bool processed = false;
  EXPECT_EQ(Set("Pastel Strength", 0.7f, &processed), Events{});  // method None: stored only
  EXPECT_TRUE(processed);
  EXPECT_EQ(Set("Pastel Method", C::EncodePastelMethod(EPastelMethod::RGB)), kRetired);
  EXPECT_EQ(Set("Pastel Method", C::EncodePastelMethod(EPastelMethod::HSL)), kRetired);
  EXPECT_EQ(Set("Pastel RGB Range Min", 0.4f, &processed), Events{});  // not the method's range
  EXPECT_TRUE(processed);
  EXPECT_EQ(Set("Pastel HSL Luminance Range Max", 0.9f), Events{"Uniform2f uPastelHSLLuminanceRange 0.85 0.9"});
  EXPECT_EQ(Set("Pastel HSL Saturation Range Min", 0.3f), Events{"Uniform2f uPastelHSLSaturationRange 0.3 0.95"});
  EXPECT_EQ(Set("Pastel Strength", 0.5f), Events{"Uniform1f uPastelStrength 0.5"});
  EXPECT_EQ(Set("Pastel Strength", 0.0f), kRetired);
  EXPECT_EQ(Set("Pastel HSL Luminance Range Min", 0.8f), Events{});  // pastel off
  EXPECT_EQ(Set("Pastel Strength", 0.2f), kRetired);
  EXPECT_EQ(Set("Pastel Method", C::EncodePastelMethod(EPastelMethod::HSV)), kRetired);
  EXPECT_EQ(Set("Pastel HSV Value Range Max", 0.9f), Events{"Uniform2f uPastelHSVValueRange 0.5 0.9"});
  EXPECT_FLOAT_EQ(a.stage.Pastel.RGBRange.x, 0.4f);
}

TEST_F(QVColorAdjustmentsSettersTest, RangeFeatures) {
  EXPECT_EQ(Set("Exposure", 0.75f), kRetired);
  EXPECT_EQ(Set("Exposure", 0.8f), Events{"Uniform1f uExposure 1.2"});
  EXPECT_EQ(Set("Exposure", 0.5f), kRetired);

  EXPECT_EQ(Set("Exponential Brightness Strength", 0.8f), kRetired);
  EXPECT_EQ(Set("Exponential Brightness Strength", 1.0f),
            (Events{"Uniform1f uExponentialBrightness 1.0", "Uniform1f uExponentialBrightnessStrength 0.49975"}));
  EXPECT_EQ(Set("Exponential Brightness Strength", 0.25f),
            (Events{"Uniform1f uExponentialBrightness 0.0", "Uniform1f uExponentialBrightnessStrength 0.75"}));

  EXPECT_EQ(Set("Exponential Saturation Strength", 0.75f), kRetired);
  EXPECT_EQ(Set("Exponential Saturation Strength", 1.0f), Events{"Uniform1f uExponentialSaturationStrength 0.5"});

  EXPECT_EQ(Set("Temperature", 0.25f), kRetired);
  EXPECT_EQ(Set("Temperature", 0.0f), Events{"Uniform1f uTemperature -1.0"});
  EXPECT_EQ(Set("Saturation Strength", 0.25f), kRetired);
  EXPECT_EQ(Set("Saturation Strength", 0.75f), Events{"Uniform1f uSaturationStrength 1.5"});
  EXPECT_EQ(Set("Color Contrast Strength", 0.0f), kRetired);
  EXPECT_EQ(Set("Color Contrast Strength", 1.0f), Events{"Uniform1f uColorContrastStrength 1.5"});
  EXPECT_EQ(Set("Luminance Contrast Strength", 1.0f), kRetired);
  EXPECT_EQ(Set("Luminance Contrast Strength", 0.0f), Events{"Uniform1f uLuminanceContrastStrength 0.5"});
  EXPECT_EQ(Set("Vibrancy Strength", 1.0f), kRetired);
  EXPECT_EQ(Set("Vibrancy Strength", 0.25f), Events{"Uniform1f uVibrancyStrength -0.5"});
  EXPECT_EQ(Set("HSV Hue Offset", 0.25f), kRetired);
  EXPECT_EQ(Set("HSV Hue Offset", 0.5f), Events{"Uniform1f uHSVHueOffset 0.5"});
  EXPECT_EQ(Set("HSV Hue Offset", 0.0f), kRetired);
}

TEST_F(QVColorAdjustmentsSettersTest, EffectStrength) {
  EXPECT_EQ(Set("Effect Strength", 0.8f), kRetired);  // from the default 1
  EXPECT_EQ(Set("Effect Strength", 0.5f), Events{"Uniform1f uEffectStrength 0.735357"});
  EXPECT_EQ(Set("Effect Strength", 1.0f), kRetired);
}

TEST_F(QVColorAdjustmentsSettersTest, WidthsRebuildWhileInUse) {
  EXPECT_EQ(Set("Shadows Width", 0.5f), Events{});  // shadows off (strength 0)
  EXPECT_EQ(Set("Shadows Strength", 0.3f), kRetired);
  EXPECT_EQ(Set("Shadows Width", 0.6f), kRetired);
  EXPECT_EQ(Set("Shadows Width", 0.7f), kRetired);
  EXPECT_EQ(Set("Highlights Width", 0.5f), Events{});  // highlights off (strength 1)
  EXPECT_EQ(Set("Highlights Strength", 0.5f), kRetired);
  EXPECT_EQ(Set("Highlights Width", 0.6f), kRetired);
  EXPECT_EQ(Set("Highlights Width", 0.0f), kRetired);  // width 0: the curve leaves the program
  EXPECT_EQ(Set("Highlights Strength", 0.4f), Events{});
}

// The setters whose uniforms the shader framework's setters compute write into the slot's current program.
TEST_F(QVColorAdjustmentsSettersTest, FrameworkUniformSetters) {
  const auto has = [](const Events& events, const std::string& start) {
    return std::any_of(events.begin(), events.end(),
                       [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
  };
  WithRecordingProgram();
  EXPECT_EQ(Set("Shadows Strength", 0.3f), kRetired);
  EXPECT_TRUE(has(Set("Shadows Strength", 0.4f), "uniform p uShadowsStrength"));
  EXPECT_EQ(Set("Highlights Strength", 0.5f), kRetired);
  EXPECT_TRUE(has(Set("Highlights Strength", 0.6f), "uniform p uHighlightsStrength"));
  EXPECT_EQ(Set("Black Point", 0.6f), kRetired);
  EXPECT_EQ(Set("Black Point", 0.75f), Events{"uniform p uMB 1.33333 -0.333333"});
  EXPECT_EQ(Set("White Point", 0.25f), kRetired);
  EXPECT_EQ(Set("Yuan Shadows Strength", 0.75f), kRetired);
  EXPECT_EQ(Set("Yuan Shadows Strength", 1.0f), Events{"uniform p uYuanShadowsStrength 3.1"});
  EXPECT_EQ(Set("Yuan Highlights Strength", 0.25f), kRetired);
  EXPECT_EQ(Set("Yuan Highlights Strength", 0.0f), Events{"uniform p uYuanHighlightsStrength -0.744"});
  EXPECT_EQ(Set("Tone Curve Kestrin Strength", 0.75f), kRetired);
  const Events toe = Set("Tone Curve Kestrin Toe Strength", 0.5f);
  EXPECT_EQ(toe.size(), 4u);
  EXPECT_TRUE(has(toe, "uniform p uToneCurveKestrinLineRange"));
  EXPECT_TRUE(has(toe, "uniform p uToneCurveKestrinShoulder"));
  EXPECT_EQ(Set("Tone Curve Kestrin Shoulder Strength", 0.5f).size(), 4u);
  EXPECT_EQ(Set("Tone Curve Kestrin Strength", 0.5f), kRetired);
  EXPECT_EQ(Set("Tone Curve Kestrin Toe Strength", 0.9f), Events{});  // curve off: stored only
}

TEST_F(QVColorAdjustmentsSettersTest, PouliExponent) {
  bool processed = false;
  EXPECT_EQ(Set("Pouli Saturation Exponent", 0.75f, &processed), Events{});  // correction off
  EXPECT_TRUE(processed);
  EXPECT_FLOAT_EQ(a.stage.PouliCCSaturationExponent, 1.3f);
  EXPECT_EQ(Set("Pouli Color Correction On/Off", 1.0f), kRetired);
  EXPECT_EQ(Set("Pouli Saturation Exponent", 0.25f), Events{"Uniform1f uPouliSaturationExponent 0.7"});
  EXPECT_EQ(Set("Pouli Saturation Exponent", 0.5f), kRetired);  // exactly 1 again: no exponent in the program
}

TEST(QVColorAdjustmentsUnattachedTest, SettersStoreWithoutAnOwner) {
  ColorTests::CCountingStage stage;
  stage.DecodeAdjustmentVignetteEnable(1.0f);
  stage.DecodeAdjustmentExposure(0.75f);
  stage.DecodeAdjustmentToneMap(C::EncodeToneMap(C::EToneMap::Kelvin));
  stage.DecodeAdjustmentShadowsStrength(0.5f);
  stage.Split(true);
  stage.SplitPointX(3.0f, 10, 10, QV::Math::CIVector4<int>(0, 0, 10, 10));
  EXPECT_TRUE(stage.VignetteEnable);
  EXPECT_FLOAT_EQ(stage.Exposure, 1.0f);
  EXPECT_EQ(stage.ToneMap, C::EToneMap::Kelvin);
  EXPECT_TRUE(stage.SplitEnable);
  EXPECT_EQ(stage.processed, 4);
}

TEST_F(QVColorAdjustmentsSettersTest, SplitSetters) {
  const QV::Math::CIVector4<int> reference(0, 0, 1000, 500);
  a.events().clear();
  a.stage.SplitPointX(500.0f, 2000, 1000, reference);  // split off: stored only
  EXPECT_EQ(a.events(), Events{});
  a.stage.Split(true);
  a.stage.Split(true);
  EXPECT_EQ(a.events(), kRetired);
  a.events().clear();
  a.stage.SplitPointX(500.0f, 2000, 1000, reference);  // unchanged
  a.stage.SplitPointY(250.0f, 2000, 1000, reference);
  a.stage.SplitAngle(0.5f, 2000, 1000, reference);
  EXPECT_EQ(a.events(), (Events{"Uniform4f uSplit 1000.0 500.0 1.0 0.0",
                                "Uniform4f uSplit 1000.0 500.0 0.877583 0.479426"}));
  EXPECT_EQ(a.stage.SplitAngle(), 0.5f);
  a.events().clear();
  a.stage.Split(false);
  EXPECT_EQ(a.events(), kRetired);
  EXPECT_EQ(a.stage.processed, 0);  // the split setters are not adjustments
}

}  // namespace
}  // namespace QV::Shaders
