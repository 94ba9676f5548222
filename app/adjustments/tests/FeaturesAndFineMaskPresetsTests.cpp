#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"
#include "app/adjustments/tests/RecordingTarget.h"

namespace {

using dabwork_testing::Names;
using dabwork_testing::NamesOf;

using GF = AdjustmentGraphicsFactory;
using SF = AdjustmentStyleFactory;

// The styles that paint with the Features level, F1 their reference.
const std::array<const char*, 11> kFeatures = {"F1", "F2", "F3", "F4", "S5", "S6", "S7", "M1", "M2", "O3", "E6"};
// The styles that paint with the Fine, Medium and Coarse levels only: X1a's family with WJ, and X2's family.
const std::array<const char*, 7> kFineMask = {"X1a", "X1b", "X1bAlt", "WJ", "X2", "X4", "X5"};

const char* const kDetailLevelSwitch = "ST Scale TauR For Detail Level On/Off";
const Names kOriginalStrengths = {"Fine Original Strength", "Medium Original Strength", "Coarse Original Strength"};
const Names kRenderOnlySwitches = {"Fine Mask Render Only On/Off", "Medium Mask Render Only On/Off",
                                   "Coarse Mask Render Only On/Off"};
// What WJ sends beyond X1a's names.
const Names kWJExtras = {"Clamp Bug On/Off",
                         "Fine Use Mask Sharpness On/Off",
                         "Fine Mask Sharpness",
                         "Medium Use Mask Sharpness On/Off",
                         "Medium Mask Sharpness",
                         "Coarse Use Mask Sharpness On/Off",
                         "Coarse Mask Sharpness",
                         "Turbulence Multitexture On/Off",
                         "Turbulence Texture ID 0"};

Names Without(Names names, const Names& removed) {
  std::erase_if(names, [&](const std::string& name) {
    return std::find(removed.begin(), removed.end(), name) != removed.end();
  });
  return names;
}

std::size_t IndexOf(const Names& names, const std::string& name) {
  return std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

// How many of the names both presets send have different values.
int ValuesThatDiffer(const sPreset& a, const sPreset& b) {
  int differ = 0;
  for (const sPresetEntry& entry : a.entries) {
    const std::optional<float> other = b.Value(entry.name);
    differ += other && *other != entry.value;
  }
  return differ;
}

class FeaturesAndFineMaskPresetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  const sPreset& Preset(const std::string& code) {
    const sPreset* preset = m_library.Find(code);
    EXPECT_NE(preset, nullptr) << code;
    static const sPreset kNone;
    return preset ? *preset : kNone;
  }
  CPresetLibrary m_library;
};

TEST_F(FeaturesAndFineMaskPresetsTest, ListLengthsAndTheCommonShape) {
  const struct {
    const char* code;
    std::size_t count;
  } cases[] = {{"F1", 257},  {"F2", 257},  {"F3", 257},     {"F4", 257}, {"S5", 257}, {"S6", 257},
               {"S7", 257},  {"M1", 257},  {"M2", 257},     {"O3", 257}, {"E6", 258}, {"X1a", 192},
               {"X1b", 192}, {"X1bAlt", 192}, {"WJ", 201}, {"X2", 111}, {"X4", 111}, {"X5", 111}};
  const Names lighting = {"Paint Light Direction X", "Paint Light Direction Y", "Paint Light Direction Z",
                          "Paint Ambient Light",     "Paint Diffuse Light",     "Paint Shininess Material",
                          "Paint Shininess"};
  const Names reducedLighting = Without(lighting, {"Paint Diffuse Light"});
  const auto persistent = GF::persistentAdjustments();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    ASSERT_EQ(preset.entries.size(), c.count);
    EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    const Names names = NamesOf(preset);
    const Names& tail = c.count == 111 ? reducedLighting : lighting;
    EXPECT_EQ(Names(names.end() - std::ptrdiff_t(tail.size()), names.end()), tail);
    EXPECT_EQ(preset.Value("Surface Use For Normal Map On/Off"), 1.0f);
    for (const std::string& name : SF::styleSpecificAdjustments()) EXPECT_TRUE(preset.Value(name)) << name;
    for (const std::string& name : persistent) EXPECT_FALSE(preset.Value(name)) << name;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  }
}

TEST_F(FeaturesAndFineMaskPresetsTest, OnlyTheFeaturesFamilySetsTheFeaturesLevel) {
  const auto featuresNames = [](const sPreset& preset) {
    return std::count_if(preset.entries.begin(), preset.entries.end(),
                         [](const sPresetEntry& entry) { return entry.name.rfind("Features", 0) == 0; });
  };
  for (const char* code : kFeatures) {
    SCOPED_TRACE(code);
    EXPECT_EQ(featuresNames(Preset(code)), 47);
    EXPECT_EQ(Preset(code).Value("Features Type"), 0.75f);
  }
  for (const char* code : kFineMask) EXPECT_EQ(featuresNames(Preset(code)), 0) << code;
}

TEST_F(FeaturesAndFineMaskPresetsTest, TheFeaturesFamilySendsF1sListAndE6OneNameMore) {
  const Names f1 = NamesOf(Preset("F1"));
  for (const char* code : kFeatures) {
    if (std::string(code) == "E6") continue;
    EXPECT_EQ(NamesOf(Preset(code)), f1) << code;
  }
  const sPreset& e6 = Preset("E6");
  ASSERT_GE(e6.entries.size(), 2u);
  EXPECT_EQ(e6.entries[1], (sPresetEntry{kDetailLevelSwitch, 0.0f}));
  EXPECT_EQ(Without(NamesOf(e6), {kDetailLevelSwitch}), f1);
  for (const char* code : kFeatures) {
    if (std::string(code) != "E6") {
      EXPECT_FALSE(Preset(code).Value(kDetailLevelSwitch)) << code;
    }
  }
  for (const char* code : kFineMask) EXPECT_FALSE(Preset(code).Value(kDetailLevelSwitch)) << code;
}

TEST_F(FeaturesAndFineMaskPresetsTest, FineMaskStylesSendTheOriginalStrengthsEarlyAndWJAtTheirPlace) {
  const Names x1a = NamesOf(Preset("X1a"));
  for (const char* code : {"X1a", "X1b", "X1bAlt"}) {
    const Names names = NamesOf(Preset(code));
    EXPECT_EQ(names, x1a) << code;
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[1], "Scaled Input Texture Downsample Index");
    EXPECT_EQ(Names(names.begin() + 2, names.begin() + 5), kOriginalStrengths) << code;
  }
  // WJ: X1a's names and nine more, the original strengths right after "Coarse Strength" as in F1.
  const Names wj = NamesOf(Preset("WJ"));
  const Names f1 = NamesOf(Preset("F1"));
  EXPECT_EQ(IndexOf(wj, "Fine Original Strength"), IndexOf(wj, "Coarse Strength") + 1);
  EXPECT_EQ(IndexOf(f1, "Fine Original Strength"), IndexOf(f1, "Features Original Strength") + 1);
  EXPECT_EQ(IndexOf(f1, "Features Original Strength"), IndexOf(f1, "Coarse Strength") + 1);
  Names x1aAtTheCommonPlace = Without(x1a, kOriginalStrengths);
  const std::size_t coarse = IndexOf(x1aAtTheCommonPlace, "Coarse Strength");
  x1aAtTheCommonPlace.insert(x1aAtTheCommonPlace.begin() + std::ptrdiff_t(coarse) + 1, kOriginalStrengths.begin(),
                             kOriginalStrengths.end());
  EXPECT_EQ(Without(wj, kWJExtras), x1aAtTheCommonPlace);
  EXPECT_EQ(wj.size(), x1a.size() + kWJExtras.size());
  // The names WJ shares with F1 come in F1's order.
  const Names f1Only = Without(f1, wj);
  EXPECT_EQ(Without(f1, f1Only), Without(wj, Without(wj, f1)));
}

TEST_F(FeaturesAndFineMaskPresetsTest, TheReducedStylesMoveTheRenderOnlySwitchesAndThePaintSwitch) {
  const Names x2 = NamesOf(Preset("X2"));
  EXPECT_EQ(NamesOf(Preset("X4")), x2);
  EXPECT_EQ(NamesOf(Preset("X5")), x2);
  const std::size_t surface = IndexOf(x2, "Surface Strength");
  ASSERT_LT(surface + 3, x2.size());
  EXPECT_EQ(Names(x2.begin() + std::ptrdiff_t(surface) + 1, x2.begin() + std::ptrdiff_t(surface) + 4),
            kRenderOnlySwitches);
  EXPECT_EQ(IndexOf(x2, "Paint Enable On/Off"), IndexOf(x2, "Paint Dabwork Scale") + 1);
  EXPECT_FALSE(Preset("X2").Value("Paint Diffuse Light"));
  // Every other name keeps the fine-mask order: X2's names are a subset of WJ's, in WJ's order.
  const Names moved = {"Fine Mask Render Only On/Off", "Medium Mask Render Only On/Off",
                       "Coarse Mask Render Only On/Off", "Paint Enable On/Off"};
  const Names wj = NamesOf(Preset("WJ"));
  const Names x1a = NamesOf(Preset("X1a"));
  EXPECT_TRUE(Without(x2, x1a).empty());
  EXPECT_EQ(Without(x2, moved), Without(wj, Without(wj, Without(x2, moved))));
}

// Values that tell the features styles apart; the columns are F1 F2 F3 F4 S5 S6 S7 M1 M2 O3 E6.
TEST_F(FeaturesAndFineMaskPresetsTest, FeaturesStylesHaveTheirValues) {
  const struct {
    const char* name;
    std::array<float, 11> values;
  } rows[] = {
      {"Scaled Input Texture Downsample Index",
       {0.01875f, 0.01875f, 0.01875f, 0.01875f, 0.01875f, 0.0f, 0.0f, 0.0f, 0.173438f, 0.0f, 0.0f}},
      {"Features Mask Phi", {0.25f, 0.5f, 0.739062f, 0.25f, 0.939062f, 0.05f, 0.577778f, 0.6f, 0.8f, 0.9f, 1.0f}},
      {"Fine Mask P",
       {0.979688f, 0.979688f, 0.979688f, 0.979688f, 0.979688f, 0.876621f, 0.876621f, 0.000651f, 0.979688f, 0.25496f,
        0.000651f}},
      {"Fine Strength", {0.3f, 0.3f, 0.25f, 0.3f, 0.3f, 0.818359f, 0.5f, 0.3f, 0.3f, 0.5f, 0.1f}},
      {"Coarse Strength",
       {0.688151f, 0.688151f, 0.688151f, 0.688151f, 0.688151f, 0.2f, 0.0f, 0.628255f, 0.7f, 0.628255f, 0.628255f}},
      {"Coarse Hatched On/Off",
       {1.0f, 0.029948f, 0.029948f, 0.029948f, 0.029948f, 0.973307f, 0.973307f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Medium Stipple On/Off",
       {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.964844f, 0.964844f, 0.914062f, 0.0f, 0.914062f, 0.914062f}},
      {"Features Dilation/Erosion Iterations",
       {0.175f, 0.334211f, 0.22f, 0.368f, 0.16f, 0.157715f, 0.089474f, 0.2f, 0.22f, 0.164474f, 0.409505f}},
      {"Full Erosion On/Off",
       {0.976562f, 0.976562f, 0.976562f, 0.976562f, 0.976562f, 0.828776f, 0.824219f, 0.929688f, 0.929688f, 0.929688f,
        0.929688f}},
      {"Quantize On/Off",
       {0.220313f, 0.220313f, 0.220313f, 0.220313f, 0.220313f, 0.139323f, 0.139323f, 0.220313f, 0.220313f, 0.220313f,
        0.220313f}},
      {"Medium Hue", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.590278f}},
      {"Fine Mask Invert On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Sharpness Value Strength", {0.7f, 1.0f, 1.0f, 0.75f, 0.65f, 0.5f, 1.0f, 0.8f, 0.8f, 0.5f, 0.5f}},
      {"Coarse Sharpness",
       {0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.104492f, 0.104492f, 0.104492f,
        0.104492f}},
      {"Features Diffusion Dimension Multiplier",
       {0.253906f, 0.3f, 0.245443f, 0.033854f, 0.002604f, 0.125f, 0.125f, 0.325521f, 0.005f, 0.325521f, 0.325521f}},
      {"Dry Dabwork Constant Color B",
       {0.54362f, 0.54362f, 0.54362f, 0.54362f, 0.54362f, 0.54902f, 0.54362f, 0.54362f, 0.54362f, 0.54362f, 0.54362f}},
      {"Paint Light Direction Y",
       {0.710938f, 0.710938f, 0.710938f, 0.710938f, 0.710938f, 0.728516f, 0.728516f, 0.710938f, 0.710938f, 0.710938f,
        0.710938f}},
      {"Features Mask Render Only On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.001316f}},
      {"Medium Mask Invert On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.000992f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (std::size_t i = 0; i < kFeatures.size(); ++i)
      EXPECT_EQ(Preset(kFeatures[i]).Value(row.name), row.values[i]) << kFeatures[i];
  }
}

// Values of the fine-mask styles; the columns are X1a X1b X1bAlt WJ X2 X4 X5, no value where a style does not
// send the name.
TEST_F(FeaturesAndFineMaskPresetsTest, FineMaskStylesHaveTheirValues) {
  const std::optional<float> _;
  const struct {
    const char* name;
    std::array<std::optional<float>, 7> values;
  } rows[] = {
      {"Fine Mask P", {0.000651f, 0.000651f, 0.000651f, 0.552083f, 0.000651f, 0.552083f, 0.876621f}},
      {"Fine Mask Epsilon", {1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.154297f, 0.0f}},
      {"Medium Mask P", {0.000651f, 0.000651f, 0.000651f, 0.552083f, 0.876621f, 0.298684f, 0.298684f}},
      {"Fine Mask Exponent", {0.0f, 0.0f, 0.0f, 0.2f, _, _, _}},
      {"Tone Mapping Per Component On/Off", {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}},
      {"Sharpness K", {0.3f, 0.3f, 0.5f, 0.5f, _, _, _}},
      {"Medium Sharpness", {0.122461f, 0.243056f, 0.243056f, 0.25f, 0.005625f, 0.0f, 0.0f}},
      {"Fine Strength", {0.5f, 0.4f, 0.4f, 0.5f, _, _, _}},
      {"Fine Maximum Strength", {1.0f, 0.7f, 0.8f, 0.755921f, _, _, _}},
      {"Medium Strength", {0.797619f, 0.797619f, 0.797619f, 0.5f, 0.0f, 0.771711f, 0.771711f}},
      {"Medium Distort Scale", {0.230769f, 0.072421f, 0.072421f, 0.230769f, _, _, _}},
      {"Fine Mask Render Only On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}},
      {"Fine Hatched On/Off", {1.0f, 1.0f, 1.0f, 0.655599f, 1.0f, 0.655599f, 0.0f}},
      {"Medium Hatched On/Off", {1.0f, 1.0f, 1.0f, 0.655599f, 0.0f, 0.0f, 0.0f}},
      {"Fine Dilation/Erosion Iterations",
       {0.409505f, 0.409505f, 0.409505f, 0.096053f, 0.409505f, 0.863816f, 0.863816f}},
      {"Paint Enable On/Off", {1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
      {"Paint Diffuse Light", {0.473684f, 0.473684f, 0.473684f, 0.473684f, _, _, _}},
      {"Clamp Bug On/Off", {_, _, _, 1.0f, _, _, _}},
      {"Turbulence Texture ID 0", {_, _, _, 0.833333f, _, _, _}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (std::size_t i = 0; i < kFineMask.size(); ++i)
      EXPECT_EQ(Preset(kFineMask[i]).Value(row.name), row.values[i]) << kFineMask[i];
  }
}

TEST_F(FeaturesAndFineMaskPresetsTest, RelativesDifferInTheirStatedNumberOfValues) {
  // The features styles take F1's value wherever their own is not listed.
  const struct {
    const char* code;
    const char* relative;
    int differ;
  } cases[] = {{"F2", "F1", 15},   {"F3", "F1", 41},  {"F4", "F1", 19},    {"S5", "F1", 18},
               {"S6", "F1", 69},   {"S7", "F1", 65},  {"M1", "F1", 52},    {"M2", "F1", 38},
               {"O3", "F1", 55},   {"E6", "F1", 70},  {"X1b", "X1a", 6},   {"X1bAlt", "X1a", 10},
               {"X5", "X4", 16},   {"X4", "WJ", 22}};
  for (const auto& c : cases) {
    EXPECT_EQ(ValuesThatDiffer(Preset(c.code), Preset(c.relative)), c.differ) << c.code << " and " << c.relative;
  }
  // Of the style-specific adjustments only "Paint Shininess Material" varies within the features family.
  for (const char* code : kFeatures) {
    for (const std::string& name : SF::styleSpecificAdjustments()) {
      if (name != "Paint Shininess Material") {
        EXPECT_EQ(Preset(code).Value(name), Preset("F1").Value(name)) << code << " " << name;
      }
    }
  }
}

using FeaturesAndFineMaskStyleTest = dabwork_testing::RecordingTargetTest;

TEST_F(FeaturesAndFineMaskStyleTest, StyleSpecificValuesAreThePresets) {
  // "Color Density", "Paint Height Scale", "Dispersion Strength", "Turbulence Strength", "Paint Shininess Material".
  const struct {
    const char* code;
    std::array<float, 5> values;
  } cases[] = {
      {"F1", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},  {"F2", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"F3", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},  {"F4", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"S5", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},  {"S6", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.28125f}},
      {"S7", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.28125f}},   {"M1", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"M2", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},  {"O3", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"E6", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},  {"X1a", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"X1b", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}}, {"X1bAlt", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"WJ", {0.626316f, 0.5f, 0.587891f, 0.409505f, 0.0f}},  {"X2", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"X4", {0.626316f, 0.5f, 0.587891f, 0.409505f, 0.0f}},  {"X5", {0.505859f, 0.5f, 0.587891f, 0.409505f, 0.0f}},
  };
  const auto& names = SF::styleSpecificAdjustments();
  ASSERT_EQ(names.size(), 5u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(SF::adjustmentValue(names[i], c.code), double(c.values[i])) << names[i];
    // A persistent adjustment is never part of a style: its default.
    EXPECT_EQ(SF::adjustmentValue("Global Strength", c.code), 0.25);
  }
  EXPECT_TRUE(m_target.sent.empty());
}

TEST_F(FeaturesAndFineMaskStyleTest, EachCodeRunsItsPresetWithTheCommonDryBrush) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  Names codes(kFeatures.begin(), kFeatures.end());
  codes.insert(codes.end(), kFineMask.begin(), kFineMask.end());
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    m_target.blendModes.clear();
    SF::setStyle(code);
    EXPECT_EQ(SF::dryBrushImageNameForStyle(code), "dryDabwork.png");
    EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
    const sPreset* preset = library.Find(code);
    ASSERT_NE(preset, nullptr);
    ASSERT_EQ(m_target.sent.size(), preset->entries.size());
    for (std::size_t i = 0; i < m_target.sent.size(); ++i) {
      EXPECT_EQ(m_target.sent[i].first, preset->entries[i].name);
      EXPECT_EQ(m_target.sent[i].second, preset->entries[i].value);
    }
  }
  // The texture is handed over once for all of them.
  EXPECT_EQ(m_target.textures, 1);
}

TEST_F(FeaturesAndFineMaskStyleTest, TwelveCodesAreInTheMenuAndSixAreNot) {
  const auto& types = SF::styleTypes();
  const auto inMenu = [&](const char* code) { return std::find(types.begin(), types.end(), code) != types.end(); };
  for (const char* code : {"F1", "F2", "F3", "F4", "S5", "S6", "S7", "M1", "M2", "O3", "E6", "WJ"})
    EXPECT_TRUE(inMenu(code)) << code;
  for (const char* code : {"X1a", "X1b", "X1bAlt", "X2", "X4", "X5"}) {
    EXPECT_FALSE(inMenu(code)) << code;
    EXPECT_TRUE(SF::hasPreset(code)) << code;
  }
}

TEST_F(FeaturesAndFineMaskStyleTest, NamesThatAreNoCodesRunNoPreset) {
  for (const char* name : {"X3", "XBlue", "X1aAlt", "wj", "X1A"}) {
    SCOPED_TRACE(name);
    m_target.sent.clear();
    m_target.blendModes.clear();
    SF::setStyle(name);
    EXPECT_TRUE(m_target.sent.empty());
    EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
    ASSERT_TRUE(m_target.resetExcluding.has_value());
    EXPECT_EQ(m_target.resetExcluding->size(), GF::persistentAdjustments().size());
  }
}

TEST_F(FeaturesAndFineMaskStyleTest, AFineMaskStyleAfterAFeaturesStyleResetsTheFeaturesLevel) {
  SF::setStyle("E6");
  ASSERT_TRUE(m_target.resetExcluding.has_value());
  EXPECT_TRUE(m_target.resetExcluding->count(kDetailLevelSwitch));
  EXPECT_TRUE(m_target.resetExcluding->count("Features Type"));
  for (const char* code : {"X2", "X4", "X5"}) {
    SCOPED_TRACE(code);
    SF::setStyle(code);
    // Untouched, so back at the default; "Features Strength" is persistent and stays.
    EXPECT_FALSE(m_target.resetExcluding->count(kDetailLevelSwitch));
    EXPECT_FALSE(m_target.resetExcluding->count("Features Type"));
    EXPECT_FALSE(m_target.resetExcluding->count("Paint Diffuse Light"));
    EXPECT_TRUE(m_target.resetExcluding->count("Features Strength"));
  }
  SF::setStyle("WJ");
  EXPECT_TRUE(m_target.resetExcluding->count("Paint Diffuse Light"));
  EXPECT_FALSE(m_target.resetExcluding->count("Features Type"));
}

}  // namespace
