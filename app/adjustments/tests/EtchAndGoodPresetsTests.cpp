#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "foundation/CTestAdjustments.h"

namespace EtchAndGoodPresetsTests {

using dabwork_testing::Names;
using dabwork_testing::NameSet;
using dabwork_testing::Differences;
using dabwork_testing::IsSwitch;
using dabwork_testing::NamesOf;
using dabwork_testing::ReadsOn;
using dabwork_testing::WholeNumber;

using GF = AdjustmentGraphicsFactory;
using SF = AdjustmentStyleFactory;
using QV::Foundation::CTestAdjustments;

// The etch styles, the wild, cool, good and detailed styles, and the two under a used Coarse mask; the tables
// below have one column per code, in this order.
const std::array<const char*, 12> kCodes = {"NEtch", "NEtch2",    "NSomething", "NWild",  "NWild2", "NCool",
                                            "NGood", "NGood2",    "NDetailed",  "NGood3", "NGoodA", "N7"};

class EtchAndGoodPresetsTest : public ::testing::Test {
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
  const sPreset& Template(const std::string& code) {
    const sPreset* preset = m_library.FindTemplate(code);
    EXPECT_NE(preset, nullptr) << code;
    static const sPreset kNone;
    return preset ? *preset : kNone;
  }
  CPresetLibrary m_library;
};

TEST_F(EtchAndGoodPresetsTest, EachSendsItsNameSetInTheCommonOrder) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const std::string c = code;
    const char* const set = c == "N7" ? "Set257" : c == "NGoodA" ? "Set199" : "Set186";
    const sPreset& preset = Preset(code);
    ASSERT_EQ(preset.entries.size(), c == "N7" ? 257u : c == "NGoodA" ? 199u : 186u);
    EXPECT_EQ(NamesOf(preset), NamesOf(Template(set)));
    EXPECT_EQ(preset.entries[0], (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.entries[1].name, "Scaled Input Texture Downsample Index");
    EXPECT_EQ(preset.entries.back().name, "Paint Shininess");
    for (const sPresetEntry& entry : preset.entries) {
      EXPECT_GE(entry.value, 0.0f) << entry.name;
      EXPECT_LE(entry.value, 1.0f) << entry.name;
      // Only N7 paints the Features level.
      if (c != "N7") {
        EXPECT_FALSE(entry.name.rfind("Features", 0) == 0) << entry.name;
      }
    }
    for (const std::string& name : GF::persistentAdjustments()) EXPECT_FALSE(preset.Value(name)) << name;
  }
}

TEST_F(EtchAndGoodPresetsTest, EachDiffersFromWhatItIsWrittenAgainstInItsListedValues) {
  const struct {
    const char* code;
    const char* relative;
    bool relativeIsTemplate;
    std::size_t differ;
  } cases[] = {{"NEtch", "Set186", true, 116},  {"NEtch2", "NEtch", false, 4},     {"NSomething", "NEtch2", false, 42},
               {"NWild", "Set186", true, 39},   {"NWild2", "NWild", false, 18},    {"NCool", "NWild2", false, 23},
               {"NGood", "NCool", false, 3},    {"NGood2", "NGood", false, 10},    {"NDetailed", "NCool", false, 13},
               {"NGood3", "NWild", false, 39},  {"N7", "Set257", true, 88},        {"NGoodA", "N7", false, 69}};
  for (const auto& c : cases) {
    const sPreset& relative = c.relativeIsTemplate ? Template(c.relative) : Preset(c.relative);
    EXPECT_EQ(Differences(Preset(c.code), relative).size(), c.differ) << c.code << " and " << c.relative;
  }
}

TEST_F(EtchAndGoodPresetsTest, StatedRelationsHoldNameForName) {
  EXPECT_EQ(Differences(Preset("NGood"), Preset("NCool")),
            (NameSet{"Fine Layer Blend", "Fine Saturation", "Fine Value"}));
  EXPECT_EQ(Differences(Preset("NEtch2"), Preset("NEtch")),
            (NameSet{"Fine Uniform Stipple On/Off", "Fine Uniform Stipple Strength", "Medium Uniform Stipple Strength",
                     "Coarse Uniform Stipple Strength"}));
  // NGoodA: N7 without the 58 names its smaller set lacks, and 11 values of its own.
  NameSet onlyInN7;
  for (const std::string& name : NamesOf(Template("Set257")))
    if (!Template("Set199").Value(name)) onlyInN7.insert(name);
  ASSERT_EQ(onlyInN7.size(), 58u);
  NameSet own;
  for (const std::string& name : Differences(Preset("NGoodA"), Preset("N7")))
    if (!onlyInN7.count(name)) own.insert(name);
  EXPECT_EQ(own, (NameSet{"Sharpness Value Strength", "Fine Sharpness", "Fine Sharpness Darken Strength",
                          "Medium Sharpness Components", "Medium Sharpness", "Coarse Sharpness Components",
                          "Coarse Sharpness", "Fine Distort Strength", "Medium Distort Strength",
                          "Paint On Layers Only On/Off", "Paint On Layers Only Exponent"}));
  for (const std::string& name : onlyInN7) EXPECT_FALSE(Preset("NGoodA").Value(name)) << name;
}

// The switches that tell the twelve apart: one character per code of kCodes, '1' on and '0' off.
TEST_F(EtchAndGoodPresetsTest, SwitchesReadAsStated) {
  const struct {
    const char* name;
    const char* on;
  } rows[] = {
      {"Fine Mask Invert On/Off", "000000001000"},
      {"Use Coarse Mask On/Off", "111000000011"},
      {"Tone Mapping Per Component On/Off", "000000000100"},
      {"Fine Stipple On/Off", "000000010100"},
      {"Fine Uniform Stipple On/Off", "111000000000"},
      {"Medium Stipple On/Off", "000000000100"},
      {"Medium Uniform Stipple On/Off", "111000000000"},
      {"Coarse Uniform Stipple On/Off", "111000000000"},
      {"Fine Hatched On/Off", "001111111011"},
      {"Medium Hatched On/Off", "001111111011"},
      {"Coarse Hatched On/Off", "001111111111"},
      {"Coarse Non-Hatched Nearest Filtering On/Off", "000111111100"},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", "111000000000"},
      {"Mask Dilation/Erosion Then Distort On/Off", "111000000000"},
      {"Fine Mask Flow Field Dilation On/Off", "000100000111"},
      {"Fine Mask Gradient Dilation On/Off", "111110000111"},
      {"Medium Mask Flow Field Dilation On/Off", "000111111111"},
      {"Coarse Mask Flow Field Dilation On/Off", "000111111111"},
      {"Coarse Mask Gradient Dilation On/Off", "000111111111"},
      {"Full Erosion On/Off", "111000000000"},
      {"Paint Enable On/Off", "000111111111"},
      {"Paint Impasto On/Off", "000111111111"},
      {"Paint On Layers Only On/Off", "000000000001"},
  };
  const Names allOn = {"Fine Isotropic Gaussian On/Off",
                       "Medium Isotropic Gaussian On/Off",
                       "Coarse Isotropic Gaussian On/Off",
                       "Surface Use For Normal Map On/Off",
                       "Use Surface Constant Color On/Off",
                       "ST Smooth On/Off",
                       "Fine Perturb Flow Field On/Off",
                       "Medium Perturb Flow Field On/Off",
                       "Coarse Perturb Flow Field On/Off",
                       "Flow Field Dilation/Erosion On/Off",
                       "Medium Mask Gradient Dilation On/Off",
                       "Use Strength For Coarse Normal Map On/Off",
                       "Fine Add To Normal Map On/Off",
                       "Medium Add To Normal Map On/Off",
                       "Coarse Add To Normal Map On/Off",
                       "Turbulence Use Flow Field On/Off"};
  const Names allOff = {"Fine Mask Render Only On/Off",          "Medium Mask Render Only On/Off",
                        "Medium Mask Invert On/Off",             "Coarse Mask Render Only On/Off",
                        "Coarse Mask Invert On/Off",             "Global Exponential Saturation On/Off",
                        "Coarse Stipple On/Off",                 "Fine Non-Hatched Nearest Filtering On/Off",
                        "Medium Non-Hatched Nearest Filtering On/Off", "Purple On/Off",
                        "Quantize On/Off"};
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    SCOPED_TRACE(kCodes[i]);
    const sPreset& preset = Preset(kCodes[i]);
    for (const auto& row : rows) {
      const std::optional<float> value = preset.Value(row.name);
      ASSERT_TRUE(value) << row.name;
      EXPECT_EQ(ReadsOn(*value), row.on[i] == '1') << row.name << " " << *value;
    }
    for (const std::string& name : allOn) EXPECT_TRUE(ReadsOn(preset.Value(name).value_or(0.0f))) << name;
    for (const std::string& name : allOff) EXPECT_FALSE(ReadsOn(preset.Value(name).value_or(1.0f))) << name;
    for (const sPresetEntry& entry : preset.entries) {
      if (IsSwitch(entry.name)) {
        EXPECT_NE(entry.value, 0.5f) << entry.name;
      }
    }
  }
  // Only the two under a used Coarse mask set these; they clamp and switch the other five off.
  for (const char* code : {"NGoodA", "N7"}) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    EXPECT_TRUE(ReadsOn(preset.Value("Clamp Bug On/Off").value_or(0.0f)));
    for (const char* name : {"Tone Mapping Non Per Component Method On/Off", "Paint Impasto Covers Surface On/Off",
                             "Fine Use Mask Sharpness On/Off", "Medium Use Mask Sharpness On/Off",
                             "Coarse Use Mask Sharpness On/Off"})
      EXPECT_FALSE(ReadsOn(preset.Value(name).value_or(1.0f))) << name;
  }
}

TEST_F(EtchAndGoodPresetsTest, FractionalValuesReadAsStated) {
  const struct {
    const char* code;
    const char* name;
    bool on;
  } switches[] = {{"NWild", "Medium Hatched On/Off", true},
                  {"NEtch", "Fine Hatched On/Off", false},
                  {"NDetailed", "Fine Mask Invert On/Off", true},
                  {"NWild", "Full Erosion On/Off", false},
                  {"NEtch", "Tone Mapping Per Component On/Off", false},
                  {"NSomething", "ST Smooth On/Off", true},
                  {"NWild2", "Fine Mask Flow Field Dilation On/Off", false},
                  {"NGood2", "Fine Stipple On/Off", true},
                  {"NEtch2", "Fine Uniform Stipple On/Off", true}};
  for (const auto& s : switches) {
    const std::optional<float> value = Preset(s.code).Value(s.name);
    ASSERT_TRUE(value) << s.code << " " << s.name;
    EXPECT_EQ(ReadsOn(*value), s.on) << s.code << " " << s.name;
  }
  const struct {
    const char* code;
    const char* name;
    float min, max;
    int reads;
  } wholeNumbers[] = {{"NCool", "Fine Layer Blend", 0, 26, 7},  // "Overlay"
                      {"NGood", "Fine Layer Blend", 0, 26, 4},  // "Darken"
                      {"NEtch", "Fine Layer Blend", 0, 26, 4},
                      {"NWild", "Fine Layer Blend", 0, 26, 0},  // "None"
                      {"NEtch", "Medium Layer Blend", 0, 26, 5},  // "Linear Light"
                      {"NSomething", "Medium Layer Blend", 0, 26, 0},
                      {"NWild", "Fine Sharpness Components", 0, 2, 0},  // "A"
                      {"NDetailed", "Fine Sharpness Components", 0, 2, 2},  // "RGBA"
                      {"NCool", "Fine Sharpness Components", 0, 2, 2},
                      {"N7", "Medium Sharpness Components", 0, 2, 2},
                      {"N7", "Coarse Sharpness Components", 0, 2, 2},
                      {"NGoodA", "Coarse Sharpness Components", 0, 2, 2},
                      {"N7", "Features Type", 0, 1, 1},  // "Face"
                      {"N7", "Color Graphics Controller Render Position", 0, 2, 0}};  // "Pre-Layer"
  for (const auto& w : wholeNumbers) {
    const std::optional<float> value = Preset(w.code).Value(w.name);
    ASSERT_TRUE(value) << w.code << " " << w.name;
    EXPECT_EQ(WholeNumber(*value, w.min, w.max), w.reads) << w.code << " " << w.name;
  }
  // Every style sends "Coarse Layer Blend" as "None".
  for (const char* code : kCodes) EXPECT_EQ(WholeNumber(*Preset(code).Value("Coarse Layer Blend"), 0, 26), 0) << code;
}

// Values that tell the twelve apart; the columns follow kCodes, no value where a style does not send the name.
TEST_F(EtchAndGoodPresetsTest, EachHasItsOwnValues) {
  const std::optional<float> _;
  const struct {
    const char* name;
    std::array<std::optional<float>, 12> values;
  } rows[] = {
      {"Fine Mask P",
       {0.0f, 0.0f, 0.452632f, 0.98763f, 0.871053f, 0.996711f, 0.996711f, 0.996711f, 0.996711f, 1.0f, 0.994737f,
        0.994737f}},
      {"Fine Mask Phi",
       {0.0f, 0.0f, 0.0f, 0.996745f, 0.215789f, 1.0f, 1.0f, 1.0f, 0.297368f, 0.914474f, 0.028947f, 0.028947f}},
      {"Fine Mask Epsilon",
       {0.003947f, 0.003947f, 0.007895f, 0.011842f, 0.150658f, 0.196711f, 0.196711f, 0.196711f, 0.217105f, 0.0f,
        0.622368f, 0.622368f}},
      {"Fine Mask Scale",
       {0.188816f, 0.188816f, 0.188816f, 0.615385f, 0.907237f, 0.2f, 0.2f, 0.2f, 0.147368f, 0.159211f, 0.615385f,
        0.615385f}},
      {"Medium Mask P",
       {0.0f, 0.0f, 0.230263f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.994737f,
        0.994737f}},
      {"Medium Mask Phi",
       {0.0f, 0.0f, 0.772368f, 0.996745f, 0.996745f, 0.996745f, 0.996745f, 0.996745f, 0.996745f, 0.996745f, 0.028947f,
        0.028947f}},
      {"Medium Mask Epsilon",
       {0.003947f, 0.003947f, 0.061842f, 0.182292f, 0.182292f, 0.182292f, 0.182292f, 0.182292f, 0.182292f, 0.182292f,
        0.622368f, 0.622368f}},
      {"Coarse Mask P",
       {0.0f, 0.0f, 0.0f, 0.876621f, 0.876621f, 0.876621f, 0.876621f, 0.876621f, 0.876621f, 0.876621f, 0.121053f,
        0.121053f}},
      {"Sharpness Saturation Strength",
       {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.434868f, 0.434868f}},
      {"Sharpness Value Strength", {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.982237f, 0.498684f}},
      {"Fine Sharpness",
       {0.989474f, 0.989474f, 0.989474f, 0.109945f, 0.109945f, 0.0f, 0.0f, 0.0f, 0.023684f, 0.0f, 0.136842f,
        0.114474f}},
      {"Fine Sharpness Brighten Strength",
       {0.446053f, 0.446053f, 0.446053f, 0.25f, 0.25f, 0.0f, 0.0f, 0.0f, 0.214474f, 0.25f, 0.25f, 0.25f}},
      {"Medium Sharpness",
       {0.989474f, 0.989474f, 0.989474f, 0.109945f, 0.109945f, 0.109945f, 0.109945f, 0.109945f, 0.109945f, 0.109945f,
        0.136842f, 0.096053f}},
      {"Coarse Sharpness",
       {0.989474f, 0.989474f, 0.989474f, 0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f,
        0.116447f, 0.058553f}},
      {"Fine Minimum Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f}},
      {"Fine Strength", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.310526f, 0.310526f}},
      {"Fine Maximum Strength", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 0.9f}},
      {"Medium Strength",
       {0.413158f, 0.413158f, 0.413158f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.910526f, 0.910526f}},
      {"Coarse Strength",
       {0.990789f, 0.990789f, 0.990789f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 1.0f,
        1.0f}},
      {"Fine Layer Blend",
       {0.166667f, 0.166667f, 0.018519f, 0.018519f, 0.018519f, 0.277778f, 0.166667f, 0.166667f, 0.018519f, 0.018519f,
        0.018519f, 0.018519f}},
      {"Medium Layer Blend",
       {0.203704f, 0.203704f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f,
        0.018519f, 0.018519f}},
      {"Fine Hue", {0.053947f, 0.053947f, 0.001316f, 0.0f, 0.0f, 0.0f, 0.0f, 0.071053f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Saturation",
       {0.347368f, 0.347368f, 0.509868f, 0.495395f, 0.492763f, 0.492763f, 0.607237f, 0.548026f, 0.492763f, 0.5f, 0.5f,
        0.5f}},
      {"Fine Value",
       {0.508553f, 0.508553f, 0.535526f, 0.709211f, 0.701316f, 0.701316f, 0.521711f, 0.575658f, 0.701316f, 0.5f, 0.5f,
        0.5f}},
      {"Fine Distort Strength",
       {1.0f, 1.0f, 1.0f, 1.0f, 0.640789f, 0.005263f, 0.005263f, 0.859211f, 0.005263f, 1.0f, 0.149864f, 0.006579f}},
      {"Fine Distort Iterations",
       {0.991447f, 0.991447f, 0.995395f, 0.609868f, 0.596711f, 0.0f, 0.0f, 0.156579f, 0.0f, 0.080921f, 0.412807f,
        0.412807f}},
      {"Medium Distort Strength",
       {0.919079f, 0.919079f, 0.932237f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.826316f, 1.0f, 0.739474f}},
      {"Distort Texture Format",
       {1.0f, 1.0f, 0.928289f, 0.166667f, 0.166667f, 0.166667f, 0.166667f, 0.166667f, 0.166667f, 0.052632f, 0.166667f,
        0.166667f}},
      {"Fine Line Integral Iterations",
       {0.0f, 0.0f, 0.115132f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.992839f, 0.992839f}},
      {"Coarse Line Integral Iterations",
       {0.0f, 0.0f, 0.060526f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.992839f, 0.992839f}},
      {"Fine Uniform Stipple Strength",
       {0.446711f, 0.503289f, 0.503289f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Full Erosion On/Off",
       {1.0f, 1.0f, 1.0f, 0.148438f, 0.148438f, 0.148438f, 0.148438f, 0.148438f, 0.148438f, 0.148438f, 0.148438f,
        0.148438f}},
      {"Fine Layer Paint Strength",
       {1.0f, 1.0f, 1.0f, 1.0f, 0.598026f, 0.815789f, 0.815789f, 1.0f, 0.815789f, 1.0f, 1.0f, 1.0f}},
      {"Fine Layer Paint Height Scale",
       {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.721711f, 0.998684f, 0.25f, 0.25f}},
      {"Paint On Layers Only Exponent",
       {0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 1.0f}},
      {"Surface Strength", {1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Surface Height Scale",
       {0.015f, 0.015f, 0.015f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}},
      {"Global Saturation", {0.626974f, 0.626974f, 0.626974f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f}},
      {"Paint Shininess",
       {0.68125f, 0.68125f, 0.68125f, 0.41862f, 0.41862f, 0.41862f, 0.41862f, 0.41862f, 0.41862f, 0.41862f, 0.41862f,
        0.41862f}},
      {"Features Mask Epsilon", {_, _, _, _, _, _, _, _, _, _, _, 0.37f}},
      {"Clamp Bug On/Off", {_, _, _, _, _, _, _, _, _, _, 1.0f, 1.0f}},
      {"Color Graphics Controller Render Position", {_, _, _, _, _, _, _, _, _, _, 0.166667f, 0.166667f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (std::size_t i = 0; i < kCodes.size(); ++i)
      EXPECT_EQ(Preset(kCodes[i]).Value(row.name), row.values[i]) << kCodes[i];
  }
}

TEST_F(EtchAndGoodPresetsTest, SharedValuesOfTheGroups) {
  // The etch styles set every layer's paint alike, though they paint nothing.
  for (const char* code : {"NEtch", "NEtch2", "NSomething"}) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    for (const char* level : {"Fine", "Medium", "Coarse"}) {
      EXPECT_EQ(preset.Value(std::string(level) + " Layer Paint Height Scale"), 0.25f) << level;
      EXPECT_EQ(preset.Value(std::string(level) + " Layer Paint Strength"), 1.0f) << level;
      EXPECT_EQ(preset.Value(std::string(level) + " Sharpness"), 0.989474f) << level;
      EXPECT_EQ(preset.Value(std::string(level) + " Sharpness Darken Strength"), 0.005263f) << level;
      EXPECT_EQ(preset.Value(std::string(level) + " Sharpness Brighten Strength"), 0.446053f) << level;
      EXPECT_EQ(preset.Value(std::string(level) + " Isotropic Gaussian Sigma"), 0.375f) << level;
    }
    EXPECT_EQ(preset.Value("Paint Dabwork Scale"), 0.153846f);
    EXPECT_EQ(preset.Value("Paint Light Direction Y"), 0.73f);
    EXPECT_EQ(preset.Value("Turbulence Scale"), 0.153846f);
  }
  // The wild, cool, good and detailed styles share the Medium mask, the blur and the Coarse layer.
  for (const char* code : {"NWild", "NWild2", "NCool", "NGood", "NGood2", "NDetailed", "NGood3"}) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    EXPECT_EQ(preset.Value("Medium Mask Phi"), 0.996745f);
    EXPECT_EQ(preset.Value("Medium Mask Epsilon"), 0.182292f);
    EXPECT_EQ(preset.Value("Fine Isotropic Gaussian Sigma"), 0.0f);
    EXPECT_EQ(preset.Value("Medium Isotropic Gaussian Sigma"), 0.0f);
    EXPECT_EQ(preset.Value("Coarse Isotropic Gaussian Sigma"), 0.996745f);
    EXPECT_EQ(preset.Value("Coarse Distort Strength"), 0.0f);
    EXPECT_EQ(preset.Value("Coarse Line Integral Iterations"), 1.0f);
    for (const char* name : {"Medium Hue", "Medium Saturation", "Medium Value", "Coarse Hue", "Coarse Saturation",
                             "Coarse Value", "Color Density", "Global Saturation"})
      EXPECT_EQ(preset.Value(name), Template("Set186").Value(name)) << name;
  }
  // The two under a used Coarse mask: every layer at flow-field index 0.05 with the same short diffusion.
  for (const char* code : {"NGoodA", "N7"}) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    for (const char* level : {"Fine", "Medium", "Coarse"}) {
      const std::string l = level;
      EXPECT_EQ(preset.Value(l + " Flow Field Index"), 0.05f) << level;
      EXPECT_EQ(preset.Value(l + " Diffusion Line Integral Iterations"), 0.003906f) << level;
      EXPECT_EQ(preset.Value(l + " Diffusion Dimension Multiplier"), 0.005208f) << level;
      EXPECT_EQ(preset.Value(l + " Hatched On/Off"), 0.976562f) << level;
      EXPECT_EQ(preset.Value(l + " Line Integral Iterations"), 0.992839f) << level;
      EXPECT_EQ(preset.Value(l + " Isotropic Gaussian Sigma"), 0.0f) << level;
      EXPECT_EQ(preset.Value(l + " Hue"), 0.0f) << level;
      EXPECT_EQ(preset.Value(l + " Saturation"), 0.5f) << level;
      EXPECT_EQ(preset.Value(l + " Value"), 0.5f) << level;
    }
    EXPECT_EQ(preset.Value("Fine Dilation/Erosion Iterations"), 0.649864f);
    EXPECT_EQ(preset.Value("Medium Dilation/Erosion Iterations"), 0.492188f);
    EXPECT_EQ(preset.Value("Coarse Dilation/Erosion Iterations"), 0.492188f);
    EXPECT_EQ(preset.Value("Coarse Distort Iterations"), 0.609868f);
  }
  // N7's Features level follows the Fine level: its mask, sharpening and distortion, with a lower epsilon.
  const sPreset& n7 = Preset("N7");
  for (const char* part : {"Mask P", "Mask Phi", "Sharpness", "Sharpness Darken Strength",
                           "Sharpness Brighten Strength", "Sharpness Components", "Distort Strength",
                           "Distort Iterations", "Distort Scale", "Distort Dimension Multiplier",
                           "Line Integral Iterations", "Hatched On/Off", "Layer Blend"})
    EXPECT_EQ(n7.Value(std::string("Features ") + part), n7.Value(std::string("Fine ") + part)) << part;
  EXPECT_EQ(n7.Value("Features Mask Epsilon"), 0.37f);
  EXPECT_EQ(n7.Value("Features Type"), 0.75f);
  EXPECT_EQ(n7.Value("Features Mask Saturation On/Off"), 1.0f);
  EXPECT_EQ(n7.Value("Features Mask Saturation Exponent"), 0.5f);
  EXPECT_EQ(n7.Value("Features Feature Original On/Off"), 0.0f);
  EXPECT_EQ(n7.Value("Features Feature Original Strength"), 0.5f);
  EXPECT_EQ(n7.Value("Features Mask Render Only On/Off"), 0.0f);
  EXPECT_EQ(n7.Value("Features Dilation/Erosion Iterations"), 0.317f);
}

using EtchAndGoodStyleTest = dabwork_testing::RecordingTargetTest;

TEST_F(EtchAndGoodStyleTest, EachCodeRunsItsPresetWithTheCommonDryBrush) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  for (const char* code : kCodes) {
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
    ASSERT_TRUE(m_target.resetExcluding.has_value());
    EXPECT_EQ(m_target.resetExcluding->size(), preset->entries.size() + GF::persistentAdjustments().size());
  }
  EXPECT_EQ(m_target.textures, 1);
}

TEST_F(EtchAndGoodStyleTest, OnlyN7IsInTheMenuSeventhUnderNatural) {
  const auto& types = SF::styleTypes();
  const auto natural = std::find(types.begin(), types.end(), "~Natural");
  ASSERT_NE(natural, types.end());
  ASSERT_GT(types.end() - natural, 7);
  EXPECT_EQ(*(natural + 7), "N7");
  EXPECT_EQ(std::count(types.begin(), types.end(), "N7"), 1);
  for (const char* code : kCodes) {
    if (std::string(code) != "N7") {
      EXPECT_EQ(std::find(types.begin(), types.end(), code), types.end()) << code;
    }
  }
  for (const char* name : {"NGoodAAlt", "n7", "NGOOD", "Ngood", "NEtch3"}) {
    SCOPED_TRACE(name);
    m_target.sent.clear();
    SF::setStyle(name);
    EXPECT_TRUE(m_target.sent.empty());
    EXPECT_FALSE(SF::hasPreset(name));
  }
}

TEST_F(EtchAndGoodStyleTest, AppliedAfterItsRelativeAStyleChangesOnlyItsListedValues) {
  const auto changedFrom = [&](const std::map<std::string, float>& before) {
    NameSet changed;
    for (const auto& [name, value] : m_target.values)
      if (!before.count(name) || before.at(name) != value) changed.insert(name);
    return changed;
  };
  SF::setStyle("NCool");
  auto before = m_target.values;
  SF::setStyle("NGood");
  EXPECT_EQ(changedFrom(before), (NameSet{"Fine Layer Blend", "Fine Saturation", "Fine Value"}));

  SF::setStyle("NEtch");
  before = m_target.values;
  SF::setStyle("NEtch2");
  EXPECT_EQ(changedFrom(before), (NameSet{"Fine Uniform Stipple On/Off", "Fine Uniform Stipple Strength",
                                          "Medium Uniform Stipple Strength", "Coarse Uniform Stipple Strength"}));
  EXPECT_EQ(m_target.values["Fine Uniform Stipple On/Off"], 0.993421f);
}

TEST_F(EtchAndGoodStyleTest, SmallerNameSetsReturnTheOthersToTheirDefaults) {
  SF::setStyle("N7");
  ASSERT_TRUE(m_target.resetExcluding.has_value());
  EXPECT_TRUE(m_target.resetExcluding->count("Features Type"));
  EXPECT_TRUE(m_target.resetExcluding->count("Paint On Layers Only Shininess Cutoff"));
  EXPECT_EQ(m_target.values["Paint On Layers Only On/Off"], 1.0f);
  SF::setStyle("NGoodA");
  EXPECT_FALSE(m_target.resetExcluding->count("Features Type"));
  EXPECT_FALSE(m_target.resetExcluding->count("Paint On Layers Only Shininess Cutoff"));
  EXPECT_TRUE(m_target.resetExcluding->count("Clamp Bug On/Off"));
  EXPECT_EQ(m_target.values["Paint On Layers Only On/Off"], 0.0f);
  for (const char* code : {"NEtch", "NWild", "NGood3"}) {
    SCOPED_TRACE(code);
    SF::setStyle("NGoodA");
    SF::setStyle(code);
    EXPECT_FALSE(m_target.resetExcluding->count("Clamp Bug On/Off"));
    EXPECT_FALSE(m_target.resetExcluding->count("Color Graphics Controller Render Position"));
    EXPECT_TRUE(m_target.resetExcluding->count("Global Strength"));
  }
}

TEST_F(EtchAndGoodStyleTest, StyleSpecificValuesAreThePresets) {
  // "Color Density", "Paint Height Scale", "Dispersion Strength", "Turbulence Strength", "Paint Shininess Material".
  const struct {
    const char* code;
    std::array<float, 5> values;
  } cases[] = {
      {"NEtch", {0.5f, 0.5f, 0.0f, 0.0f, 0.45f}},
      {"NEtch2", {0.5f, 0.5f, 0.0f, 0.0f, 0.45f}},
      {"NSomething", {0.5f, 0.5f, 0.0f, 0.0f, 0.45f}},
      {"NWild", {0.389933f, 0.863816f, 0.0f, 0.999349f, 0.177734f}},
      {"NWild2", {0.389933f, 0.75f, 0.0f, 0.999349f, 0.177734f}},
      {"NCool", {0.389933f, 0.268421f, 0.0f, 0.999349f, 0.177734f}},
      {"NGood", {0.389933f, 0.268421f, 0.0f, 0.999349f, 0.177734f}},
      {"NGood2", {0.389933f, 0.268421f, 0.0f, 0.999349f, 0.177734f}},
      {"NDetailed", {0.389933f, 0.268421f, 0.0f, 0.999349f, 0.177734f}},
      {"NGood3", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"NGoodA", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
      {"N7", {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f}},
  };
  const auto& names = SF::styleSpecificAdjustments();
  ASSERT_EQ(names.size(), 5u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(SF::adjustmentValue(names[i], c.code), double(c.values[i])) << names[i];
  }
  EXPECT_TRUE(m_target.sent.empty());
}

}  // namespace EtchAndGoodPresetsTests
