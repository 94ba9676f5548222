#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "shaders/color/QVColorAdjustments.h"
#include "shaders/color/tests/ColorTestSupport.h"
#include "shaders/core/tests/CoreTestDevice.h"

namespace QV::Shaders {
namespace {

using C = CColorAdjustments;
using ColorTests::Events;
using ColorTests::sAttachedStage;

enum class EText { None, Unit, Real, Label };

// The 55 adjustments of a stage in registration order: name under the prefix "CA 1", the kind of text,
// the getter's unit value at the defaults and its text.
struct sRow {
  const char* name;
  EText text;
  float unit;
  const char* description;
};

const sRow kRows[] = {
    {"CA 1 Vignette On/Off", EText::None, 0.0f, nullptr},
    {"CA 1 Vignette Begin", EText::Real, 1.0f, "0.7071070"},
    {"CA 1 Vignette End", EText::Unit, 0.83f, "0.8300000"},
    {"CA 1 Vignette Sharpness", EText::Unit, 0.0f, "0.0000000"},
    {"CA 1 Vignette Color R", EText::Unit, 0.0f, "0.0000000"},
    {"CA 1 Vignette Color G", EText::Unit, 0.0f, "0.0000000"},
    {"CA 1 Vignette Color B", EText::Unit, 0.0f, "0.0000000"},
    {"CA 1 Vignette Transparent On/Off", EText::None, 0.0f, nullptr},
    {"CA 1 Vignette Nonlinear Blending On/Off", EText::None, 1.0f, nullptr},
    {"CA 1 Photo Filter On/Off", EText::None, 0.0f, nullptr},
    {"CA 1 Photo Filter Strength", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Photo Filter Strength Multiplier", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Photo Filter R", EText::Unit, 0.9254f, "0.9254000"},
    {"CA 1 Photo Filter G", EText::Unit, 0.5411f, "0.5411000"},
    {"CA 1 Photo Filter B", EText::Unit, 0.0f, "0.0000000"},
    {"CA 1 Shadows Strength", EText::Unit, 0.0f, "0.0000000"},
    {"CA 1 Shadows Width", EText::Unit, 0.85f, "0.8500000"},
    {"CA 1 Highlights Strength", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Highlights Width", EText::Unit, 0.85f, "0.8500000"},
    {"CA 1 Black Point", EText::Real, 0.5f, "0.0000000"},
    {"CA 1 White Point", EText::Real, 0.5f, "1.0000000"},
    {"CA 1 Tone Map", EText::Label, 0.5f / 65.0f, "None"},
    {"CA 1 Tone Map Strength", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Tone Map Strength Multiplier", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Tone Curve Kestrin Strength", EText::Real, 0.5f, "1.0000000"},
    {"CA 1 Tone Curve Kestrin Toe Strength", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Tone Curve Kestrin Shoulder Strength", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Pouli Color Correction On/Off", EText::None, 0.0f, nullptr},
    {"CA 1 Pouli Saturation Exponent", EText::Unit, 0.5f, "0.5000000"},
    {"CA 1 Grayscale On/Off", EText::None, 0.0f, nullptr},
    {"CA 1 Grayscale At End On/Off", EText::None, 0.0f, nullptr},
    {"CA 1 Pastel Method", EText::Label, 0.125f, "None"},
    {"CA 1 Pastel Strength", EText::Unit, 0.5f, "0.5000000"},
    {"CA 1 Pastel RGB Range Min", EText::Unit, 0.5f, "0.5000000"},
    {"CA 1 Pastel RGB Range Max", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Pastel HSL Saturation Range Min", EText::Unit, 0.25f, "0.2500000"},
    {"CA 1 Pastel HSL Saturation Range Max", EText::Unit, 0.95f, "0.9500000"},
    {"CA 1 Pastel HSL Luminance Range Min", EText::Unit, 0.85f, "0.8500000"},
    {"CA 1 Pastel HSL Luminance Range Max", EText::Unit, 0.95f, "0.9500000"},
    {"CA 1 Pastel HSV Saturation Range Min", EText::Unit, 0.3f, "0.3000000"},
    {"CA 1 Pastel HSV Saturation Range Max", EText::Unit, 0.65f, "0.6500000"},
    {"CA 1 Pastel HSV Value Range Min", EText::Unit, 0.5f, "0.5000000"},
    {"CA 1 Pastel HSV Value Range Max", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Temperature", EText::Real, 0.5f, "0.0000000"},
    {"CA 1 Exposure", EText::Real, 0.5f, "0.0000000"},
    {"CA 1 Exponential Brightness Strength", EText::Real, 0.5f, "1.0000000"},
    {"CA 1 Saturation Strength", EText::Real, 0.5f, "1.0000000"},
    {"CA 1 Exponential Saturation Strength", EText::Real, 0.5f, "1.0000000"},
    {"CA 1 Color Contrast Strength", EText::Real, 0.5f, "1.0000000"},
    {"CA 1 Luminance Contrast Strength", EText::Real, 0.5f, "1.0000000"},
    {"CA 1 Vibrancy Strength", EText::Real, 0.5f, "0.0000000"},
    {"CA 1 Effect Strength", EText::Unit, 1.0f, "1.0000000"},
    {"CA 1 Yuan Shadows Strength", EText::Real, 0.5f, "0.0000000"},
    {"CA 1 Yuan Highlights Strength", EText::Real, 0.5f, "0.0000000"},
    {"CA 1 HSV Hue Offset", EText::Real, 0.0f, "0.0000000"},
};

// The owner's registry of one stage.
struct sRegistry {
  std::map<std::string, ValueDescriptionBlock> descriptions;
  std::map<std::string, DescriptionValueBlock> values;
  std::map<std::string, GetAdjustmentBlock> getters;
  std::map<std::string, SetAdjustmentBlock> setters;
  std::vector<std::string> order;

  explicit sRegistry(C& stage, const std::string& prefix = "CA 1") {
    C::AddValueDescriptionAdjustmentBlocks(
        [this](const std::string& name, const ValueDescriptionBlock& b) { descriptions[name] = b; }, prefix);
    C::AddDescriptionValueAdjustmentBlocks(
        [this](const std::string& name, const DescriptionValueBlock& b) { values[name] = b; }, prefix);
    stage.AddGetAdjustmentBlocks([this](const std::string& name, const GetAdjustmentBlock& b) { getters[name] = b; },
                                 prefix);
    stage.AddSetAdjustmentBlocks(
        [this](const std::string& name, const SetAdjustmentBlock& b) {
          setters[name] = b;
          order.push_back(name);
        },
        prefix);
  }
};

// The row's name under another prefix.
std::string Named(const sRow& row, const std::string& prefix) { return prefix + std::string(row.name).substr(4); }

// Both stages of the painting renderer publish the same 55 adjustments under their own prefix.
TEST(QVColorAdjustmentsAdjustmentsTest, NamesAndGroupsInOrder) {
  for (const std::string prefix : {"CA 0", "CA 1"}) {
    AdjustmentList list;
    const AdjustmentGroup group{prefix};
    C::AddAdjustments(list, prefix, group);
    ASSERT_EQ(list.size(), std::size(kRows));
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].name, Named(kRows[i], prefix)) << "row " << i + 1;
      EXPECT_EQ(list[i].group, group);
    }
  }
}

TEST(QVColorAdjustmentsAdjustmentsTest, RegistrationCodingsAndTexts) {
  for (const std::string prefix : {"CA 0", "CA 1"}) {
    C stage;
    sRegistry registry(stage, prefix);
    EXPECT_EQ(registry.setters.size(), 55u);
    EXPECT_EQ(registry.getters.size(), 55u);
    EXPECT_EQ(registry.descriptions.size(), 48u);
    EXPECT_EQ(registry.values.size(), 48u);
    ASSERT_EQ(registry.order.size(), std::size(kRows));
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
      const sRow& row = kRows[i];
      const std::string name = Named(row, prefix);
      SCOPED_TRACE(name);
      EXPECT_EQ(registry.order[i], name);
      ASSERT_EQ(registry.getters.count(name), 1u);
      EXPECT_NEAR(registry.getters[name](), row.unit, 1e-6);
      const bool hasText = row.text != EText::None;
      ASSERT_EQ(registry.descriptions.count(name), hasText ? 1u : 0u);
      ASSERT_EQ(registry.values.count(name), hasText ? 1u : 0u);
      if (!hasText) continue;
      EXPECT_EQ(registry.descriptions[name](row.unit), row.description);
      // The text reads back as the unit value it came from.
      EXPECT_NEAR(registry.values[name](registry.descriptions[name](row.unit)), row.unit, 2e-6);
    }
  }
}

// The range behind each real text: the ends of the unit interval describe the ends of the range.
TEST(QVColorAdjustmentsAdjustmentsTest, RealTextsSpanTheirRanges) {
  struct sRange {
    const char* name;
    const char* low;
    const char* high;
  };
  const sRange ranges[] = {
      {"CA 1 Vignette Begin", "0.0000000", "0.7071070"},
      {"CA 1 Black Point", "-0.5000000", "0.5000000"},
      {"CA 1 White Point", "0.5000000", "1.5000000"},
      {"CA 1 Tone Curve Kestrin Strength", "0.4000000", "1.6000000"},
      {"CA 1 Temperature", "-1.0000000", "1.0000000"},
      {"CA 1 Exposure", "-2.0000000", "2.0000000"},
      {"CA 1 Exponential Brightness Strength", "0.5000000", "1.5000000"},
      {"CA 1 Saturation Strength", "0.0000000", "2.0000000"},
      {"CA 1 Exponential Saturation Strength", "0.0000000", "2.0000000"},
      {"CA 1 Color Contrast Strength", "0.5000000", "1.5000000"},
      {"CA 1 Luminance Contrast Strength", "0.5000000", "1.5000000"},
      {"CA 1 Vibrancy Strength", "-1.0000000", "1.0000000"},
      {"CA 1 Yuan Shadows Strength", "-1.0000000", "1.0000000"},
      {"CA 1 Yuan Highlights Strength", "-1.0000000", "1.0000000"},
      {"CA 1 HSV Hue Offset", "0.0000000", "1.0000000"},
      // Shown as its unit value, not as the exponent.
      {"CA 1 Pouli Saturation Exponent", "0.0000000", "1.0000000"},
      {"CA 1 Tone Map", "None", "Toes in the Ocean"},
      {"CA 1 Pastel Method", "None", "HSV"},
  };
  C stage;
  sRegistry registry(stage);
  for (const sRange& r : ranges) {
    EXPECT_EQ(registry.descriptions[r.name](0.0f), r.low) << r.name;
    EXPECT_EQ(registry.descriptions[r.name](1.0f), r.high) << r.name;
  }
}

// Each setter stores what its getter then reads back, coded as the row says.
TEST(QVColorAdjustmentsAdjustmentsTest, SettersRoundTripThroughGetters) {
  sAttachedStage attached;
  sRegistry registry(attached.stage);
  for (const sRow& row : kRows) {
    SCOPED_TRACE(row.name);
    const float unit = 0.75f;
    registry.setters[row.name](unit);
    float expected = unit;
    if (row.text == EText::None) expected = 1.0f;
    if (std::string(row.name) == "CA 1 Tone Map") expected = C::EncodeToneMap(C::DecodeToneMap(unit));
    if (std::string(row.name) == "CA 1 Pastel Method") expected = C::EncodePastelMethod(EPastelMethod::HSV);
    EXPECT_NEAR(registry.getters[row.name](), expected, 1e-6);
  }
  // Real rows store the decoded value.
  EXPECT_FLOAT_EQ(attached.stage.Exposure, 1.0f);
  EXPECT_FLOAT_EQ(attached.stage.Temperature, 0.5f);
  EXPECT_FLOAT_EQ(attached.stage.BlackAndWhitePoint.x, 0.25f);
  EXPECT_FLOAT_EQ(attached.stage.PouliCCSaturationExponent, 1.3f);
  EXPECT_EQ(attached.stage.ToneMap, C::EToneMap::GhostsInYourHead);  // truncate(65 * 0.75) = 48
  EXPECT_EQ(attached.stage.VignetteColor.w, 1.0f);
}

}  // namespace
}  // namespace QV::Shaders
