#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "foundation/CTestAdjustments.h"

// The brush styles NBrush2 to NBrush6 with their painted variants NAnother, NAnother2 and E7, the abstract
// styles NAbsString1, E3 and E2, and E1: twelve styles over the common name sets, each written against the
// common values or against another of them.
namespace BrushAndAbstractPresetsTests {

using dabwork_testing::Names;
using dabwork_testing::ReadsOn;
using dabwork_testing::WholeNumber;

// Every value the twelve send lies in [0, 1]; this marks a name that a style does not send.
constexpr float kNotSent = -1.0f;

// In the order the styles are built, relatives first.
const char* const kCodes[] = {"NBrush2", "NBrush3", "NBrush4",     "NAnother", "NAnother2", "NBrush5",
                              "NBrush6", "E7",      "NAbsString1", "E3",       "E2",        "E1"};
const char* const kBrushBranch[] = {"NBrush2",   "NBrush3", "NBrush4", "NAnother",
                                    "NAnother2", "NBrush5", "NBrush6", "E7"};
const char* const kAbstractBranch[] = {"NAbsString1", "E3", "E2"};
const char* const kMenuCodes[] = {"E1", "E2", "E3", "E7"};
const char* const kLevels[] = {"Features", "Fine", "Medium", "Coarse"};

const char kDetailLevelSwitch[] = "ST Scale TauR For Detail Level On/Off";

class BrushAndAbstractPresetsTest : public ::testing::Test {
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
  // A style or a template.
  const sPreset& List(const std::string& code) {
    if (const sPreset* preset = m_library.Find(code)) return *preset;
    const sPreset* set = m_library.FindTemplate(code);
    EXPECT_NE(set, nullptr) << code;
    static const sPreset kNone;
    return set ? *set : kNone;
  }
  static Names NamesOf(const sPreset& preset) {
    Names names;
    for (const sPresetEntry& entry : preset.entries) names.push_back(entry.name);
    return names;
  }
  // What a style sends for a name, or kNotSent.
  float ValueOf(const std::string& code, const std::string& name) {
    return Preset(code).Value(name).value_or(kNotSent);
  }
  // The names a style sends that the relative does not send, or sends with another value.
  std::set<std::string> Changes(const std::string& code, const std::string& relative) {
    const sPreset& base = List(relative);
    std::set<std::string> names;
    for (const sPresetEntry& entry : Preset(code).entries) {
      const std::optional<float> before = base.Value(entry.name);
      if (!before || *before != entry.value) names.insert(entry.name);
    }
    return names;
  }
  // The names both send, with different values.
  std::set<std::string> Differences(const std::string& a, const std::string& b) {
    std::set<std::string> names;
    for (const sPresetEntry& entry : Preset(a).entries) {
      const std::optional<float> other = Preset(b).Value(entry.name);
      if (other && *other != entry.value) names.insert(entry.name);
    }
    return names;
  }
  CPresetLibrary m_library;
};

TEST_F(BrushAndAbstractPresetsTest, EachSendsItsNameSetInTheCommonOrder) {
  const struct {
    const char* code;
    const char* set;
    std::size_t count;
  } cases[] = {{"NBrush2", "Set186", 186},  {"NBrush3", "Set186", 186},   {"NBrush4", "Set186", 186},
               {"NAnother", "Set186", 186}, {"NAnother2", "Set186", 186},  {"NBrush5", "Set199", 199},
               {"NBrush6", "Set199", 199},  {"E7", "Set258", 258},         {"NAbsString1", "Set199", 199},
               {"E3", "Set257", 257},       {"E2", "Set258", 258},         {"E1", "Set258", 258}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    ASSERT_EQ(preset.entries.size(), c.count);
    EXPECT_EQ(NamesOf(preset), NamesOf(List(c.set)));
    EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.entries[1].name,
              c.count == 258 ? kDetailLevelSwitch : "Scaled Input Texture Downsample Index");
    EXPECT_EQ(preset.entries[1].value, 0.0f);
    EXPECT_EQ(preset.entries.back(), (sPresetEntry{"Paint Shininess", 0.68125f}));
    for (const sPresetEntry& entry : preset.entries) {
      EXPECT_GE(entry.value, 0.0f) << entry.name;
      EXPECT_LE(entry.value, 1.0f) << entry.name;
    }
    for (const std::string& persistent : AdjustmentGraphicsFactory::persistentAdjustments())
      EXPECT_FALSE(preset.Value(persistent)) << persistent;
  }
  // E3 sends the four-level list without the detail-level switch, which keeps its default.
  EXPECT_FALSE(Preset("E3").Value(kDetailLevelSwitch));
}

TEST_F(BrushAndAbstractPresetsTest, EachIsItsRelativeWithItsOwnRows) {
  const struct {
    const char* code;
    const char* relative;
    std::size_t rows;
  } cases[] = {{"NBrush2", "Set186", 58},   {"NBrush3", "NBrush2", 25},   {"NBrush4", "NBrush3", 3},
               {"NAnother", "NBrush4", 15}, {"NAnother2", "NAnother", 3}, {"NBrush5", "NAnother2", 21},
               {"NBrush6", "NBrush5", 18},  {"E7", "NAnother", 77},       {"NAbsString1", "Set199", 85},
               {"E3", "NAbsString1", 76},   {"E2", "E3", 43},             {"E1", "Set258", 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Changes(c.code, c.relative).size(), c.rows);
    // No style leaves out a name that its relative sends.
    for (const sPresetEntry& entry : List(c.relative).entries)
      EXPECT_TRUE(Preset(c.code).Value(entry.name)) << entry.name;
  }
}

TEST_F(BrushAndAbstractPresetsTest, TheStatedDifferencesBetweenRelatives) {
  const std::set<std::string> layerPaint = {
      "Fine Layer Paint Height Scale", "Medium Layer Paint Height Scale", "Coarse Layer Paint Height Scale",
      "Fine Layer Paint Strength",     "Medium Layer Paint Strength",     "Coarse Layer Paint Strength"};
  std::set<std::string> paint = layerPaint;
  paint.insert({"Paint Enable On/Off", "Paint Impasto On/Off", "Paint Height Scale", "Paint On Layers Only On/Off"});
  std::set<std::string> another = paint;
  another.insert({"ST Smooth On/Off", "Fine Flow Field Index", "Medium Flow Field Index", "Coarse Flow Field Index",
                  "Full Erosion On/Off"});
  // The names the 199-name list adds to the 186-name list.
  const std::set<std::string> added199 = {"Clamp Bug On/Off",
                                          "Tone Mapping Non Per Component Method On/Off",
                                          "Fine Use Mask Sharpness On/Off",
                                          "Fine Mask Sharpness",
                                          "Medium Use Mask Sharpness On/Off",
                                          "Medium Mask Sharpness",
                                          "Coarse Use Mask Sharpness On/Off",
                                          "Coarse Mask Sharpness",
                                          "Fine Original Strength",
                                          "Medium Original Strength",
                                          "Coarse Original Strength",
                                          "Color Graphics Controller Render Position",
                                          "Paint Impasto Covers Surface On/Off"};
  std::set<std::string> brush5 = added199;
  brush5.insert({"Tone Mapping Per Component On/Off", "Fine Uniform Stipple Strength", "Fine Uniform Stipple Scale",
                 "Medium Uniform Stipple Strength", "Medium Uniform Stipple Scale", "Coarse Uniform Stipple Strength",
                 "Coarse Uniform Stipple Scale", "Paint Height Scale"});
  const std::set<std::string> brush6 = {"Fine Mask P",
                                        "Fine Mask Phi",
                                        "Fine Mask Epsilon",
                                        "Clamp Bug On/Off",
                                        "Fine Distort Strength",
                                        "Fine Distort Iterations",
                                        "Fine Distort Scale",
                                        "Medium Distort Strength",
                                        "Medium Distort Iterations",
                                        "Medium Distort Scale",
                                        "Medium Distort Dimension Multiplier",
                                        "Coarse Distort Strength",
                                        "Coarse Distort Iterations",
                                        "Coarse Distort Scale",
                                        "Coarse Distort Dimension Multiplier",
                                        "Coarse Uniform Stipple Strength",
                                        "Coarse Uniform Stipple Scale",
                                        "Paint Height Scale"};
  EXPECT_EQ(Changes("NBrush4", "NBrush3"), (std::set<std::string>{"Fine Value", "Medium Value", "Coarse Value"}));
  EXPECT_EQ(Changes("NAnother", "NBrush4"), another);
  EXPECT_EQ(Changes("NAnother2", "NAnother"),
            (std::set<std::string>{"Fine Flow Field Index", "Medium Flow Field Index", "Coarse Flow Field Index"}));
  EXPECT_EQ(Changes("NBrush5", "NAnother2"), brush5);
  EXPECT_EQ(Changes("NBrush6", "NBrush5"), brush6);
  // E7: of the names NBrush4 sends, only the paint differs; the others are the names NBrush4 lacks.
  EXPECT_EQ(Differences("E7", "NBrush4"), paint);
  std::set<std::string> lacking;
  for (const sPresetEntry& entry : Preset("E7").entries)
    if (!Preset("NBrush4").Value(entry.name)) lacking.insert(entry.name);
  EXPECT_EQ(lacking.size(), 72u);
  EXPECT_TRUE(Differences("E7", "NAnother").count("ST Smooth On/Off"));
  EXPECT_EQ(Differences("E7", "NAnother").size(), 5u);
  // E2: E3 with the detail-level switch sent and 42 other values changed.
  EXPECT_EQ(Changes("E2", "E3").size(), 43u);
  EXPECT_TRUE(Changes("E2", "E3").count(kDetailLevelSwitch));
  EXPECT_EQ(Differences("E2", "E3").size(), 42u);
  // The named values of these relations.
  const struct {
    const char* code;
    const char* name;
    float value;
  } rows[] = {{"NBrush4", "Fine Value", 0.588158f},
              {"NBrush4", "Medium Value", 0.649342f},
              {"NBrush4", "Coarse Value", 0.786184f},
              {"NAnother2", "Fine Flow Field Index", 0.209211f},
              {"NAnother2", "Medium Flow Field Index", 0.248026f},
              {"NAnother2", "Coarse Flow Field Index", 0.669737f},
              {"NAnother", "Full Erosion On/Off", 0.913816f},
              {"NBrush5", "Clamp Bug On/Off", 0.991447f},
              {"NBrush6", "Clamp Bug On/Off", 1.0f},
              {"E2", kDetailLevelSwitch, 0.0f}};
  for (const auto& row : rows) EXPECT_EQ(ValueOf(row.code, row.name), row.value) << row.name << " in " << row.code;
}

// The switches whose state tells the four menu styles apart; a value where it is named, otherwise on or off.
TEST_F(BrushAndAbstractPresetsTest, TheSwitchesThatTellTheMenuStylesApart) {
  enum eState { kOff, kOn, kUnset };
  const struct {
    const char* name;
    eState states[4];  // E1, E2, E3, E7
    float values[4];   // kNotSent where only the state is stated
  } rows[] = {
      {kDetailLevelSwitch, {kOff, kOff, kUnset, kOff}, {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Features Mask Render Only On/Off", {kOff, kOff, kOn, kOff}, {0.082237f, 0.028289f, 0.947368f, kNotSent}},
      {"Fine Mask Render Only On/Off", {kOff, kOn, kOn, kOff}, {0.082237f, 0.947368f, 0.947368f, kNotSent}},
      {"Medium Mask Render Only On/Off", {kOn, kOn, kOn, kOff}, {0.906579f, 0.941447f, 0.941447f, kNotSent}},
      {"Coarse Mask Render Only On/Off", {kOn, kOff, kOff, kOff}, {kNotSent, 0.028289f, 0.028289f, kNotSent}},
      {"Tone Mapping Per Component On/Off", {kOn, kOff, kOff, kOn}, {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Original Blend Shader Program Bug", {kOn, kOff, kOff, kOff}, {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"ST Smooth On/Off", {kOff, kOff, kOn, kOn}, {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Features Perturb Flow Field On/Off", {kOff, kOff, kOn, kOff}, {kNotSent, 0.001316f, kNotSent, kNotSent}},
      {"Fine Perturb Flow Field On/Off", {kOff, kOn, kOn, kOff}, {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Medium Perturb Flow Field On/Off", {kOff, kOn, kOn, kOff}, {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Features Uniform Stipple On/Off", {kOff, kOff, kOn, kOff}, {kNotSent, 0.001974f, 0.871711f, kNotSent}},
      {"Features Non-Hatched Nearest Filtering On/Off", {kOff, kOn, kOff, kOff},
       {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Coarse Non-Hatched Nearest Filtering On/Off", {kOff, kOn, kOn, kOff}, {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", {kOff, kOn, kOn, kOn},
       {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Features Mask Gradient Dilation On/Off", {kOn, kOn, kOff, kOn}, {kNotSent, kNotSent, kNotSent, kNotSent}},
      {"Paint On Layers Only On/Off", {kOff, kOff, kOff, kOn}, {kNotSent, kNotSent, kNotSent, kNotSent}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(row.name) + " in " + kMenuCodes[i]);
      const std::optional<float> value = Preset(kMenuCodes[i]).Value(row.name);
      if (row.states[i] == kUnset) {
        EXPECT_FALSE(value);
        continue;
      }
      ASSERT_TRUE(value);
      EXPECT_EQ(ReadsOn(*value), row.states[i] == kOn) << *value;
      if (row.values[i] != kNotSent) {
        EXPECT_EQ(*value, row.values[i]);
      }
    }
  }
}

TEST_F(BrushAndAbstractPresetsTest, TheSwitchesAlikeInTheFourMenuStyles) {
  Names on = {"Features Mask Saturation On/Off", "Use Coarse Mask On/Off", "Clamp Bug On/Off",
              "Surface Use For Normal Map On/Off", "Use Surface Constant Color On/Off",
              "Flow Field Dilation/Erosion On/Off", "Features Mask Flow Field Dilation On/Off", "Full Erosion On/Off",
              "Fine Add To Normal Map On/Off", "Medium Add To Normal Map On/Off", "Coarse Add To Normal Map On/Off",
              "Use Strength For Coarse Normal Map On/Off", "Turbulence Use Flow Field On/Off", "Paint Enable On/Off",
              "Paint Impasto On/Off"};
  Names off = {"Features Feature Original On/Off", "Tone Mapping Non Per Component Method On/Off",
               "Global Exponential Saturation On/Off", "Coarse Perturb Flow Field On/Off",
               "Fine Non-Hatched Nearest Filtering On/Off", "Medium Non-Hatched Nearest Filtering On/Off",
               "Mask Dilation/Erosion Then Distort On/Off", "Purple On/Off", "Quantize On/Off",
               "Paint Impasto Covers Surface On/Off"};
  for (const std::string level : {"Fine", "Medium", "Coarse"}) {
    on.push_back(level + " Uniform Stipple On/Off");
    on.push_back(level + " Mask Flow Field Dilation On/Off");
    on.push_back(level + " Mask Gradient Dilation On/Off");
    off.push_back(level + " Mask Saturation On/Off");
  }
  for (const std::string level : kLevels) {
    off.push_back(level + " Mask Invert On/Off");
    off.push_back(level + " Use Mask Sharpness On/Off");
    off.push_back(level + " Isotropic Gaussian On/Off");
    off.push_back(level + " Stipple On/Off");
    off.push_back(level + " Hatched On/Off");
  }
  for (const char* code : kMenuCodes) {
    for (const std::string& name : on) EXPECT_TRUE(ReadsOn(ValueOf(code, name))) << name << " in " << code;
    for (const std::string& name : off) {
      EXPECT_NE(ValueOf(code, name), kNotSent) << name << " in " << code;
      EXPECT_FALSE(ReadsOn(ValueOf(code, name))) << name << " in " << code;
    }
  }
}

TEST_F(BrushAndAbstractPresetsTest, WhatAllTwelveShare) {
  const struct {
    const char* name;
    float value;
  } rows[] = {{"Pigmora Style", 0.0f},
              {"Scaled Input Texture Downsample Index", 0.0f},
              {"Dry Dabwork Constant Color B", 0.54902f},
              {"Quantize On/Off", 0.0f},
              {"Purple On/Off", 0.0f},
              {"Surface Strength", 1.0f},
              {"Surface Height Scale", 0.015f},
              {"Color Density", 0.5f},
              {"Global Saturation", 0.6f},
              {"Fine Line Integral Iterations", 0.5f},
              {"Medium Line Integral Iterations", 0.5f},
              {"Coarse Line Integral Iterations", 0.5f},
              {"Medium Diffusion Line Integral Iterations", 0.303947f},
              {"Medium Diffusion Dimension Multiplier", 0.125f},
              {"Fine Mask Flow Field Dilation/Erosion Iterations", 0.792105f},
              {"Medium Mask Flow Field Dilation/Erosion Iterations", 0.792105f},
              {"Medium Mask Gradient Dilation/Erosion Iterations", 0.173684f},
              {"Paint Light Direction X", 0.27f},
              {"Paint Light Direction Y", 0.73f},
              {"Paint Light Direction Z", 1.0f},
              {"Paint Ambient Light", 0.12f},
              {"Paint Diffuse Light", 0.473684f},
              {"Paint Shininess Material", 0.45f},
              {"Paint Shininess", 0.68125f},
              {"Global Height Scale", 0.18f},
              {"Paint Dabwork Scale", 0.153846f},
              {"Fine Add To Normal Map On/Off", 1.0f},
              {"Medium Add To Normal Map On/Off", 1.0f},
              {"Coarse Add To Normal Map On/Off", 1.0f},
              {"Use Strength For Coarse Normal Map On/Off", 1.0f},
              {"Turbulence Use Flow Field On/Off", 1.0f}};
  const char* const onEverywhere[] = {"Fine Uniform Stipple On/Off",          "Medium Uniform Stipple On/Off",
                                      "Fine Mask Flow Field Dilation On/Off",   "Fine Mask Gradient Dilation On/Off",
                                      "Medium Mask Flow Field Dilation On/Off", "Medium Mask Gradient Dilation On/Off",
                                      "Coarse Mask Flow Field Dilation On/Off", "Coarse Mask Gradient Dilation On/Off",
                                      "Flow Field Dilation/Erosion On/Off",     "Full Erosion On/Off"};
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    for (const auto& row : rows) EXPECT_EQ(ValueOf(code, row.name), row.value) << row.name;
    for (const char* name : onEverywhere) EXPECT_TRUE(ReadsOn(ValueOf(code, name))) << name;
    // No hatching, isotropic smoothing, plain stipple or dry brush at any level the style sends.
    for (const std::string level : kLevels) {
      for (const std::string& name : {level + " Hatched On/Off", level + " Isotropic Gaussian On/Off",
                                      level + " Stipple On/Off", level + " Dry Dabwork Strength"}) {
        const std::optional<float> value = Preset(code).Value(name);
        if (level == "Features" && !value) continue;
        ASSERT_TRUE(value) << name;
        EXPECT_FALSE(ReadsOn(*value)) << name;
        if (name.find("Dry Dabwork") != std::string::npos) {
          EXPECT_EQ(*value, 0.0f);
        }
      }
    }
  }
}

// The brush branch, one column per style of kBrushBranch.
TEST_F(BrushAndAbstractPresetsTest, TheBrushBranch) {
  const struct {
    const char* name;
    float values[8];  // NBrush2, NBrush3, NBrush4, NAnother, NAnother2, NBrush5, NBrush6, E7
  } rows[] = {
      {"Fine Mask P", {1, 1, 1, 1, 1, 1, 0.159211f, 1}},
      {"Fine Mask Phi", {0.023026f, 0.023026f, 0.023026f, 0.023026f, 0.023026f, 0.023026f, 0.928289f, 0.023026f}},
      {"Fine Mask Epsilon", {0, 0, 0, 0, 0, 0, 0.065132f, 0}},
      {"Coarse Mask P", {0.876621f, 0, 0, 0, 0, 0, 0, 0}},
      {"Coarse Sharpness", {0.03125f, 0.056414f, 0.056414f, 0.056414f, 0.056414f, 0.056414f, 0.056414f, 0.056414f}},
      {"Coarse Sharpness Darken Strength",
       {0.25f, 0.114803f, 0.114803f, 0.114803f, 0.114803f, 0.114803f, 0.114803f, 0.114803f}},
      {"Coarse Sharpness Brighten Strength",
       {0.25f, 0.076645f, 0.076645f, 0.076645f, 0.076645f, 0.076645f, 0.076645f, 0.076645f}},
      {"Coarse Saturation", {0.5f, 0.505263f, 0.505263f, 0.505263f, 0.505263f, 0.505263f, 0.505263f, 0.505263f}},
      {"Fine Value", {0.5f, 0.5f, 0.588158f, 0.588158f, 0.588158f, 0.588158f, 0.588158f, 0.588158f}},
      {"Medium Value", {0.598684f, 0.598684f, 0.649342f, 0.649342f, 0.649342f, 0.649342f, 0.649342f, 0.649342f}},
      {"Coarse Value", {0.5f, 0.733553f, 0.786184f, 0.786184f, 0.786184f, 0.786184f, 0.786184f, 0.786184f}},
      {"Coarse Strength", {0, 1, 1, 1, 1, 1, 1, 1}},
      {"Use Coarse Mask On/Off", {0, 1, 1, 1, 1, 1, 1, 1}},
      {"Coarse Uniform Stipple On/Off", {0, 1, 1, 1, 1, 1, 1, 1}},
      {"Coarse Uniform Stipple Strength",
       {0.5f, 0.219737f, 0.219737f, 0.219737f, 0.219737f, 0.099342f, 0.183553f, 0.219737f}},
      {"Coarse Uniform Stipple Scale",
       {0.166667f, 0.085526f, 0.085526f, 0.085526f, 0.085526f, 0.828947f, 0.095395f, 0.085526f}},
      {"Paint Enable On/Off", {0, 0, 0, 0.955263f, 0.955263f, 0.955263f, 0.955263f, 0.955263f}},
      {"Paint Impasto On/Off", {1, 0, 0, 1, 1, 1, 1, 1}},
      {"Paint On Layers Only On/Off", {0, 0, 0, 1, 1, 1, 1, 1}},
      {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.142105f, 0.142105f, 0.211184f, 0.304605f, 0.142105f}},
      {"Fine Layer Paint Height Scale", {0.25f, 0.25f, 0.25f, 0.734868f, 0.734868f, 0.734868f, 0.734868f, 0.734868f}},
      {"Coarse Layer Paint Strength", {1, 1, 1, 0.729605f, 0.729605f, 0.729605f, 0.729605f, 0.729605f}},
      {"Fine Flow Field Index",
       {0.011184f, 0.011184f, 0.011184f, 0.265789f, 0.209211f, 0.209211f, 0.209211f, 0.011184f}},
      {"Medium Flow Field Index",
       {0.011184f, 0.011184f, 0.011184f, 0.305263f, 0.248026f, 0.248026f, 0.248026f, 0.011184f}},
      {"Coarse Flow Field Index",
       {0.375f, 0.011184f, 0.011184f, 0.289474f, 0.669737f, 0.669737f, 0.669737f, 0.011184f}},
      {"ST Smooth On/Off", {1, 1, 1, 0.001316f, 0.001316f, 0.001316f, 0.001316f, 1}},
      {"Full Erosion On/Off", {1, 1, 1, 0.913816f, 0.913816f, 0.913816f, 0.913816f, 1}},
      {"Tone Mapping Per Component On/Off", {1, 1, 1, 1, 1, 0, 0, 1}},
      {"Fine Distort Strength", {0.015132f, 0.015132f, 0.015132f, 0.015132f, 0.015132f, 0.015132f, 0, 0.015132f}},
      {"Fine Distort Iterations", {0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0, 0.003947f}},
      {"Medium Distort Strength",
       {0.015132f, 0.015132f, 0.015132f, 0.015132f, 0.015132f, 0.015132f, 0.492763f, 0.015132f}},
      {"Medium Distort Iterations",
       {0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.980921f, 0.003947f}},
      {"Medium Distort Scale", {0.015789f, 0.015789f, 0.015789f, 0.015789f, 0.015789f, 0.015789f, 1, 0.015789f}},
      {"Coarse Distort Strength", {0, 0.015132f, 0.015132f, 0.015132f, 0.015132f, 0.015132f, 0.229605f, 0.015132f}},
      {"Coarse Distort Iterations",
       {0.088235f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.275f, 0.003947f}},
      {"Coarse Distort Scale",
       {0.230769f, 0.015789f, 0.015789f, 0.015789f, 0.015789f, 0.015789f, 0.648026f, 0.015789f}},
      {"Coarse Distort Dimension Multiplier", {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.943421f, 0.125f}},
      {"Clamp Bug On/Off", {kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, 0.991447f, 1, 1}},
      {"Color Graphics Controller Render Position",
       {kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, 0.166667f, 0.166667f, 0.166667f}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < std::size(kBrushBranch); ++i)
      EXPECT_EQ(ValueOf(kBrushBranch[i], row.name), row.values[i]) << row.name << " in " << kBrushBranch[i];
  }
  // Alike in the whole branch: the medium mask, no turbulence, dispersion or perturbation.
  const struct {
    const char* name;
    float value;
  } alike[] = {{"Medium Mask P", 0.0f},
               {"Medium Mask Phi", 0.0f},
               {"Medium Mask Epsilon", 0.0f},
               {"Fine Mask Exponent", 0.015132f},
               {"Fine Mask Scale", 0.615385f},
               {"Distort Texture Format", 0.090132f},
               {"Turbulence Strength", 0.0f},
               {"Turbulence Scale", 0.153846f},
               {"Dispersion Strength", 0.0f},
               {"Fine Hue", 0.0f},
               {"Medium Hue", 0.0f},
               {"Coarse Hue", 0.0f},
               {"Fine Saturation", 0.5f},
               {"Medium Saturation", 0.5f},
               {"Fine Sharpness", 0.056414f},
               {"Medium Sharpness", 0.056414f},
               {"Fine Perturb Flow Field On/Off", 0.0f},
               {"Medium Perturb Flow Field On/Off", 0.0f},
               {"Coarse Perturb Flow Field On/Off", 0.0f}};
  for (const char* code : kBrushBranch) {
    for (const auto& row : alike) EXPECT_EQ(ValueOf(code, row.name), row.value) << row.name << " in " << code;
    for (const char* level : {"Fine", "Medium", "Coarse"}) {
      const std::string prefix = level;
      EXPECT_FALSE(ReadsOn(ValueOf(code, prefix + " Mask Render Only On/Off"))) << level << " in " << code;
      const float invert = ValueOf(code, prefix + " Mask Invert On/Off");
      EXPECT_TRUE(invert == 0.020395f || invert == 0.0f) << level << " in " << code;
    }
  }
}

// The abstract branch, one column per style of kAbstractBranch.
TEST_F(BrushAndAbstractPresetsTest, TheAbstractBranch) {
  const struct {
    const char* name;
    float values[3];  // NAbsString1, E3, E2
  } rows[] = {
      {"Fine Mask Invert On/Off", {0.183553f, 0.228947f, 0.228947f}},
      {"Fine Strength", {0.5f, 0.5f, 0.7f}},
      {"Fine Minimum Strength", {0.0f, 0.3f, 0.3f}},
      {"Fine Distort Iterations", {0.0f, 0.955921f, 0.955921f}},
      {"Fine Distort Scale", {0.721053f, 0.111184f, 0.111184f}},
      {"Medium Distort Strength", {0.964474f, 0.285526f, 0.285526f}},
      {"Medium Distort Iterations", {0.0f, 0.760526f, 0.760526f}},
      {"Medium Distort Scale", {0.721053f, 0.073684f, 0.073684f}},
      {"Coarse Distort Strength", {0.0f, 0.938816f, 0.041447f}},
      {"Paint Enable On/Off", {0.0f, 1.0f, 1.0f}},
      {"Paint Impasto On/Off", {0.0f, 1.0f, 1.0f}},
      {"Paint Height Scale", {0.5f, 0.589474f, 0.589474f}},
      {"Color Graphics Controller Render Position", {0.166667f, 0.5f, 0.5f}},
      {"Fine Flow Field Index", {0.660526f, 0.660526f, 0.0f}},
      {"Coarse Flow Field Index", {0.375f, 0.375f, 0.005263f}},
      {"ST Smooth On/Off", {1.0f, 1.0f, 0.0f}},
      {"Features Mask P", {kNotSent, 0.793421f, 1.0f}},
      {kDetailLevelSwitch, {kNotSent, kNotSent, 0.0f}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < std::size(kAbstractBranch); ++i)
      EXPECT_EQ(ValueOf(kAbstractBranch[i], row.name), row.values[i]) << row.name << " in " << kAbstractBranch[i];
  }
  const struct {
    const char* name;
    float value;
  } alike[] = {{"Fine Mask Render Only On/Off", 0.947368f},
               {"Medium Mask Render Only On/Off", 0.941447f},
               {"Fine Mask Scale", 0.0f},
               {"Medium Mask Scale", 0.0f},
               {"Fine Mask P", 0.097368f},
               {"Medium Mask P", 0.013158f},
               {"Fine Mask Phi", 0.0f},
               {"Fine Mask Epsilon", 0.0f},
               {"Medium Mask Phi", 0.0f},
               {"Medium Mask Epsilon", 0.0f},
               {"Medium Mask Invert On/Off", 0.183553f},
               {"Coarse Mask P", 0.2625f},
               {"Coarse Mask Phi", 0.758553f},
               {"Coarse Mask Epsilon", 0.334868f},
               {"Coarse Mask Scale", 0.615385f},
               {"Use Coarse Mask On/Off", 0.989474f},
               {"Coarse Mask Render Only On/Off", 0.028289f},
               {"Sharpness Sigma", 0.289474f},
               {"Sharpness K", 0.966447f},
               {"Sharpness Saturation Strength", 0.011184f},
               {"Sharpness Value Strength", 0.651316f},
               {"Fine Sharpness", 0.141776f},
               {"Fine Sharpness Darken Strength", 0.238487f},
               {"Fine Sharpness Brighten Strength", 0.218586f},
               {"Medium Sharpness", 0.141776f},
               {"Coarse Sharpness", 0.221711f},
               {"Coarse Sharpness Darken Strength", 0.019408f},
               {"Coarse Sharpness Brighten Strength", 0.057566f},
               {"Fine Hue", 0.819079f},
               {"Fine Saturation", 0.819079f},
               {"Fine Value", 0.824342f},
               {"Medium Hue", 0.574342f},
               {"Medium Saturation", 0.699342f},
               {"Medium Value", 0.865789f},
               {"Coarse Hue", 0.515132f},
               {"Coarse Saturation", 0.617763f},
               {"Coarse Value", 0.699342f},
               {"Tone Mapping Per Component On/Off", 0.0f},
               {"Medium Strength", 0.926974f},
               {"Coarse Strength", 0.866447f},
               {"Fine Distort Strength", 0.964474f},
               {"Fine Uniform Stipple On/Off", 0.871711f},
               {"Medium Uniform Stipple On/Off", 0.871711f},
               {"Coarse Uniform Stipple On/Off", 0.759211f},
               {"Fine Uniform Stipple Strength", 0.069737f},
               {"Medium Uniform Stipple Strength", 0.2f},
               {"Coarse Uniform Stipple Strength", 0.767105f},
               {"Fine Uniform Stipple Scale", 0.995395f},
               {"Medium Uniform Stipple Scale", 1.0f},
               {"Coarse Uniform Stipple Scale", 0.805263f},
               {"Coarse Non-Hatched Nearest Filtering On/Off", 1.0f},
               {"Dispersion Strength", 0.057237f},
               {"Turbulence Strength", 0.933553f},
               {"Turbulence Scale", 0.463816f},
               {"Coarse Normal Map Flow Field Index", 0.625f}};
  for (const char* code : kAbstractBranch) {
    SCOPED_TRACE(code);
    for (const auto& row : alike) EXPECT_EQ(ValueOf(code, row.name), row.value) << row.name;
    EXPECT_TRUE(ReadsOn(ValueOf(code, "Fine Perturb Flow Field On/Off")));
    EXPECT_TRUE(ReadsOn(ValueOf(code, "Medium Perturb Flow Field On/Off")));
    EXPECT_FALSE(ReadsOn(ValueOf(code, "Coarse Perturb Flow Field On/Off")));
  }
}

// The layers, masks, flow field, stipple and colour of the four menu styles as their descriptions give them.
TEST_F(BrushAndAbstractPresetsTest, TheMenuStylesLevelByLevel) {
  const struct {
    const char* name;
    float values[4];  // E1, E2, E3, E7
  } rows[] = {
      {"Features Type", {0.75f, 0.75f, 0.75f, 0.75f}},
      {"Features Layer Blend", {0.685185f, 0.018519f, 0.018519f, 0.018519f}},
      {"Fine Layer Blend", {0.685185f, 0.018519f, 0.018519f, 0.018519f}},
      {"Medium Layer Blend", {0.018519f, 0.018519f, 0.018519f, 0.018519f}},
      {"Features Original Strength", {0.714474f, 0.020395f, 0.0f, 0.0f}},
      {"Fine Original Strength", {0.714474f, 0.0f, 0.0f, 0.0f}},
      {"Medium Original Strength", {0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Minimum Strength", {0.3f, 0.3f, 0.3f, 0.0f}},
      {"Fine Strength", {0.7f, 0.7f, 0.5f, 0.5f}},
      {"Fine Maximum Strength", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Medium Strength", {0.5f, 0.926974f, 0.926974f, 1.0f}},
      {"Coarse Strength", {0.5f, 0.866447f, 0.866447f, 1.0f}},
      {"Features Mask P", {1.0f, 1.0f, 0.793421f, 1.0f}},
      {"Features Mask Phi", {0.11f, 0.186842f, 0.455921f, 0.340789f}},
      {"Features Mask Epsilon", {0.1f, 0.088158f, 0.001316f, 0.0f}},
      {"Features Mask Scale", {0.615385f, 0.615385f, 0.607237f, 0.615385f}},
      {"Features Mask Exponent", {0.413158f, 0.0f, 0.065132f, 0.015132f}},
      {"Features Mask Invert On/Off", {0.0f, 0.0f, 0.228947f, 0.020395f}},
      {"Fine Mask P", {0.876621f, 0.097368f, 0.097368f, 1.0f}},
      {"Fine Mask Phi", {0.992763f, 0.0f, 0.0f, 0.023026f}},
      {"Fine Mask Epsilon", {0.307237f, 0.0f, 0.0f, 0.0f}},
      {"Fine Mask Exponent", {0.413158f, 0.065132f, 0.065132f, 0.015132f}},
      {"Medium Mask P", {1.0f, 0.013158f, 0.013158f, 0.0f}},
      {"Medium Mask Phi", {0.5375f, 0.0f, 0.0f, 0.0f}},
      {"Medium Mask Epsilon", {0.744079f, 0.0f, 0.0f, 0.0f}},
      {"Medium Mask Exponent", {0.413158f, 0.051316f, 0.051316f, 0.015132f}},
      {"Coarse Mask P", {0.876621f, 0.2625f, 0.2625f, 0.0f}},
      {"Coarse Mask Phi", {0.992763f, 0.758553f, 0.758553f, 0.0f}},
      {"Coarse Mask Epsilon", {0.691447f, 0.334868f, 0.334868f, 0.0f}},
      {"Coarse Mask Exponent", {0.413158f, 0.0f, 0.0f, 0.015132f}},
      {"Sharpness Sigma", {0.473684f, 0.289474f, 0.289474f, 0.473684f}},
      {"Sharpness K", {0.3f, 0.966447f, 0.966447f, 0.3f}},
      {"Features Sharpness", {0.124671f, 0.221711f, 0.141776f, 0.056414f}},
      {"Features Sharpness Darken Strength", {0.25f, 0.019408f, 0.238487f, 0.114803f}},
      {"Features Sharpness Brighten Strength", {0.25f, 0.057566f, 0.218586f, 0.076645f}},
      {"Features Mask Sharpness", {0.005625f, 0.03125f, 0.005625f, 0.005625f}},
      {"Coarse Sharpness", {0.124671f, 0.221711f, 0.221711f, 0.056414f}},
      {"Features Flow Field Index", {0.0f, 0.005263f, 0.660526f, 0.011184f}},
      {"Medium Flow Field Index", {0.0f, 0.0f, 0.660526f, 0.011184f}},
      {"Coarse Flow Field Index", {0.005263f, 0.005263f, 0.375f, 0.011184f}},
      {"Features Distort Strength", {0.0f, 0.577632f, 0.964474f, 0.015132f}},
      {"Features Distort Iterations", {0.088235f, 0.4375f, 0.955921f, 0.003947f}},
      {"Features Distort Scale", {0.230769f, 0.357895f, 0.111184f, 0.015789f}},
      {"Features Distort Dimension Multiplier", {0.125f, 0.001974f, 0.053289f, 0.125f}},
      {"Fine Distort Dimension Multiplier", {0.125f, 0.053289f, 0.053289f, 0.125f}},
      {"Coarse Distort Strength", {0.0f, 0.041447f, 0.938816f, 0.015132f}},
      {"Coarse Distort Iterations", {0.088235f, 0.138816f, 0.674342f, 0.003947f}},
      {"Coarse Distort Scale", {0.230769f, 0.357895f, 0.171053f, 0.015789f}},
      {"Coarse Distort Dimension Multiplier", {0.125f, 0.001974f, 0.008553f, 0.125f}},
      {"Features Diffusion Line Integral Iterations", {0.303947f, 0.029412f, 0.303947f, 0.303947f}},
      {"Coarse Diffusion Line Integral Iterations", {0.303947f, 0.029412f, 0.029412f, 0.303947f}},
      {"Features Dilation/Erosion Iterations", {0.2f, 0.088235f, 0.2f, 0.2f}},
      {"Coarse Dilation/Erosion Iterations", {0.2f, 0.088235f, 0.088235f, 0.2f}},
      {"Features Mask Flow Field Dilation/Erosion Iterations", {0.377f, 0.029412f, 0.792105f, 0.792105f}},
      {"Features Mask Gradient Dilation/Erosion Iterations", {0.173684f, 0.029412f, 0.173684f, 0.173684f}},
      {"Flow Field Dilation/Erosion On/Off", {1.0f, 0.996711f, 1.0f, 1.0f}},
      {"Mask Dilation/Erosion Then Distort On/Off", {0.0f, 0.011184f, 0.011184f, 0.0f}},
      {"Features Uniform Stipple Strength", {0.235f, 0.767105f, 0.069737f, 0.175f}},
      {"Features Uniform Stipple Scale", {0.155263f, 0.805263f, 0.995395f, 0.155263f}},
      {"Features Stipple On/Off", {0.0f, 0.0f, 0.036184f, 0.0f}},
      {"Fine Uniform Stipple Strength", {0.175f, 0.069737f, 0.069737f, 0.175f}},
      {"Medium Uniform Stipple Strength", {0.132237f, 0.2f, 0.2f, 0.139474f}},
      {"Medium Uniform Stipple Scale", {0.122368f, 1.0f, 1.0f, 0.164474f}},
      {"Coarse Uniform Stipple Strength", {0.243421f, 0.767105f, 0.767105f, 0.219737f}},
      {"Coarse Uniform Stipple Scale", {0.086842f, 0.805263f, 0.805263f, 0.085526f}},
      {"Paint Enable On/Off", {1.0f, 1.0f, 1.0f, 0.955263f}},
      {"Paint On Layers Only Exponent", {0.04f, 0.04f, 0.04f, 0.04f}},
      {"Fine Layer Paint Height Scale", {0.25f, 0.25f, 0.25f, 0.734868f}},
      {"Medium Layer Paint Strength", {1.0f, 1.0f, 1.0f, 0.604605f}},
      {"Features Hue", {0.0f, 0.509211f, 0.819079f, 0.0f}},
      {"Features Saturation", {0.014474f, 0.478947f, 0.819079f, 0.5f}},
      {"Features Value", {0.4f, 0.568421f, 0.824342f, 0.588158f}},
      {"Fine Saturation", {0.014474f, 0.819079f, 0.819079f, 0.5f}},
      {"Fine Value", {0.265789f, 0.824342f, 0.824342f, 0.588158f}},
      {"Medium Hue", {0.590132f, 0.574342f, 0.574342f, 0.0f}},
      {"Medium Saturation", {0.859211f, 0.699342f, 0.699342f, 0.5f}},
      {"Medium Value", {0.730921f, 0.865789f, 0.865789f, 0.649342f}},
      {"Coarse Hue", {0.005263f, 0.515132f, 0.515132f, 0.0f}},
      {"Coarse Saturation", {0.678947f, 0.617763f, 0.617763f, 0.505263f}},
      {"Coarse Value", {0.938816f, 0.699342f, 0.699342f, 0.786184f}},
      {"Three Tone Mapping Methods", {0.166667f, 0.166667f, 0.166667f, 0.166667f}},
      {"Global Brightness", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"Global Vibrancy", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"Color Graphics Controller Render Position", {0.5f, 0.5f, 0.5f, 0.166667f}},
      {"Turbulence Scale", {0.463816f, 0.463816f, 0.463816f, 0.153846f}},
      {"Coarse Normal Map Flow Field Index", {0.625f, 0.625f, 0.625f, 0.3f}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < std::size(kMenuCodes); ++i)
      EXPECT_EQ(ValueOf(kMenuCodes[i], row.name), row.values[i]) << row.name << " in " << kMenuCodes[i];
  }
  // E1's four levels alike: sharpness, no distortion, no perturbation, the same dilation and diffusion.
  for (const std::string level : kLevels) {
    EXPECT_EQ(ValueOf("E1", level + " Sharpness"), 0.124671f) << level;
    EXPECT_EQ(ValueOf("E1", level + " Sharpness Darken Strength"), 0.25f) << level;
    EXPECT_EQ(ValueOf("E1", level + " Sharpness Brighten Strength"), 0.25f) << level;
    EXPECT_EQ(ValueOf("E1", level + " Mask Exponent"), 0.413158f) << level;
    EXPECT_EQ(ValueOf("E1", level + " Distort Strength"), 0.0f) << level;
    EXPECT_EQ(ValueOf("E1", level + " Perturb Flow Field On/Off"), 0.0f) << level;
    EXPECT_EQ(ValueOf("E1", level + " Diffusion Line Integral Iterations"), 0.303947f) << level;
    EXPECT_EQ(ValueOf("E1", level + " Dilation/Erosion Iterations"), 0.2f) << level;
    EXPECT_EQ(ValueOf("E7", level + " Flow Field Index"), 0.011184f) << level;
    EXPECT_EQ(ValueOf("E7", level + " Distort Strength"), 0.015132f) << level;
    EXPECT_EQ(ValueOf("E7", level + " Mask Invert On/Off"), 0.020395f) << level;
  }
}

TEST_F(BrushAndAbstractPresetsTest, E1AloneBlendsInNegationOverTheOriginal) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const bool e1 = std::string(code) == "E1";
    const std::optional<float> bug = Preset(code).Value("Original Blend Shader Program Bug");
    EXPECT_EQ(bug && ReadsOn(*bug), e1);
    EXPECT_EQ(ReadsOn(ValueOf(code, "Flow Field Dilation/Erosion Pass Thru Mask On/Off")), !e1);
    for (const char* name : {"Features Layer Blend", "Fine Layer Blend"}) {
      const std::optional<float> blend = Preset(code).Value(name);
      if (!blend) continue;
      EXPECT_EQ(WholeNumber(*blend, 0, 26) == 18, e1) << name;
    }
    EXPECT_EQ(WholeNumber(ValueOf(code, "Medium Layer Blend"), 0, 26), 0);
    EXPECT_EQ(WholeNumber(ValueOf(code, "Coarse Layer Blend"), 0, 26), 0);
  }
}

// How the renderer reads the whole numbers the styles give, over each name's range.
TEST_F(BrushAndAbstractPresetsTest, WholeNumberReadings) {
  const struct {
    const char* code;
    const char* name;
    float min;
    float max;
    int reads;
  } cases[] = {
      {"E1", "Features Type", 0, 1, 1},
      {"E1", "Color Graphics Controller Render Position", 0, 2, 1},
      {"E2", "Color Graphics Controller Render Position", 0, 2, 1},
      {"E3", "Color Graphics Controller Render Position", 0, 2, 1},
      {"NBrush5", "Color Graphics Controller Render Position", 0, 2, 0},
      {"NBrush6", "Color Graphics Controller Render Position", 0, 2, 0},
      {"NAbsString1", "Color Graphics Controller Render Position", 0, 2, 0},
      {"E7", "Color Graphics Controller Render Position", 0, 2, 0},
      {"E3", "Three Tone Mapping Methods", 0, 2, 0},
      {"NBrush2", "Distort Texture Format", 0, 2, 0},
      {"E3", "Distort Texture Format", 0, 2, 0},
      {"E1", "Features Layer Blend", 0, 26, 18},
      {"E2", "Features Layer Blend", 0, 26, 0},
      {"NBrush2", "Fine Line Integral Iterations", 0, 8, 4},
      {"NBrush2", "Medium Line Integral Iterations", 0, 8, 4},
      {"NBrush2", "Coarse Line Integral Iterations", 0, 16, 8},
      {"NBrush2", "Medium Diffusion Line Integral Iterations", 0, 16, 5},
      {"NBrush2", "Medium Diffusion Dimension Multiplier", 1, 4, 1},
      {"NBrush2", "Fine Mask Flow Field Dilation/Erosion Iterations", 0, 16, 13},
      {"NBrush2", "Medium Mask Gradient Dilation/Erosion Iterations", 0, 16, 2},
      {"NBrush2", "Fine Flow Field Index", 0, 4, 0},
      {"NBrush2", "Coarse Flow Field Index", 1, 4, 2},
      {"NBrush3", "Coarse Flow Field Index", 1, 4, 1},
      {"NAnother", "Fine Flow Field Index", 0, 4, 1},
      {"NAnother", "Medium Flow Field Index", 0, 4, 1},
      {"NAnother", "Coarse Flow Field Index", 1, 4, 2},
      {"NAnother2", "Fine Flow Field Index", 0, 4, 1},
      {"NAnother2", "Medium Flow Field Index", 0, 4, 1},
      {"NAnother2", "Coarse Flow Field Index", 1, 4, 3},
      {"E7", "Features Flow Field Index", 0, 4, 0},
      {"E7", "Coarse Flow Field Index", 1, 4, 1},
      {"E3", "Fine Flow Field Index", 0, 4, 3},
      {"E3", "Coarse Flow Field Index", 1, 4, 2},
      {"E2", "Features Flow Field Index", 0, 4, 0},
      {"E2", "Coarse Flow Field Index", 1, 4, 1},
      {"E1", "Coarse Flow Field Index", 1, 4, 1},
      {"NBrush2", "Fine Distort Iterations", 0, 16, 0},
      {"NAbsString1", "Fine Distort Iterations", 0, 16, 0},
      {"E3", "Fine Distort Iterations", 0, 16, 16},
      {"E3", "Medium Distort Iterations", 0, 16, 12},
      {"E3", "Coarse Distort Iterations", 0, 16, 11},
      {"E3", "Features Distort Dimension Multiplier", 1, 4, 1},
      {"E3", "Coarse Distort Dimension Multiplier", 1, 4, 1},
      {"E2", "Features Distort Iterations", 0, 16, 7},
      {"E2", "Coarse Distort Iterations", 0, 16, 2},
      {"NBrush6", "Medium Distort Iterations", 0, 16, 16},
      {"NBrush6", "Coarse Distort Iterations", 0, 16, 4},
      {"NBrush6", "Coarse Distort Dimension Multiplier", 1, 4, 4},
      {"E3", "Coarse Diffusion Line Integral Iterations", 0, 16, 0},
      {"E3", "Features Dilation/Erosion Iterations", 0, 16, 3},
      {"E3", "Coarse Dilation/Erosion Iterations", 0, 16, 1},
      {"E1", "Features Mask Flow Field Dilation/Erosion Iterations", 0, 16, 6},
      {"E2", "Features Mask Flow Field Dilation/Erosion Iterations", 0, 16, 0},
      {"E1", "Coarse Normal Map Flow Field Index", 1, 4, 3},
      {"NAbsString1", "Coarse Normal Map Flow Field Index", 1, 4, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WholeNumber(ValueOf(c.code, c.name), c.min, c.max), c.reads) << c.name << " in " << c.code;
}

// Fractional switch values read by their side of one half; none of the twelve gives a switch exactly one half.
TEST_F(BrushAndAbstractPresetsTest, FractionalSwitchesReadByTheirSide) {
  const struct {
    const char* code;
    const char* name;
    float value;
    bool on;
  } cases[] = {
      {"NAnother", "Paint Enable On/Off", 0.955263f, true},
      {"NBrush5", "Clamp Bug On/Off", 0.991447f, true},
      {"NAnother", "Full Erosion On/Off", 0.913816f, true},
      {"NAbsString1", "Use Coarse Mask On/Off", 0.989474f, true},
      {"E2", "Flow Field Dilation/Erosion On/Off", 0.996711f, true},
      {"E1", "Medium Mask Render Only On/Off", 0.906579f, true},
      {"E3", "Medium Mask Render Only On/Off", 0.941447f, true},
      {"E3", "Features Mask Render Only On/Off", 0.947368f, true},
      {"NAbsString1", "Fine Uniform Stipple On/Off", 0.871711f, true},
      {"NAbsString1", "Coarse Uniform Stipple On/Off", 0.759211f, true},
      {"NAnother", "ST Smooth On/Off", 0.001316f, false},
      {"E2", "Features Perturb Flow Field On/Off", 0.001316f, false},
      {"E2", "Coarse Perturb Flow Field On/Off", 0.001316f, false},
      {"E2", "Features Uniform Stipple On/Off", 0.001974f, false},
      {"E1", "Fine Mask Render Only On/Off", 0.082237f, false},
      {"E2", "Features Mask Render Only On/Off", 0.028289f, false},
      {"NBrush2", "Fine Mask Invert On/Off", 0.020395f, false},
      {"NAbsString1", "Medium Mask Invert On/Off", 0.183553f, false},
      {"E3", "Fine Mask Invert On/Off", 0.228947f, false},
      {"E3", "Fine Stipple On/Off", 0.036184f, false},
      {"E3", "Mask Dilation/Erosion Then Distort On/Off", 0.011184f, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueOf(c.code, c.name), c.value) << c.name << " in " << c.code;
    EXPECT_EQ(ReadsOn(ValueOf(c.code, c.name)), c.on) << c.name << " in " << c.code;
  }
  for (const char* code : kCodes) {
    for (const sPresetEntry& entry : Preset(code).entries) {
      const bool isSwitch = entry.name.size() > 7 && entry.name.compare(entry.name.size() - 7, 7, " On/Off") == 0;
      if (isSwitch || entry.name == "Original Blend Shader Program Bug") {
        EXPECT_NE(entry.value, 0.5f) << entry.name << " in " << code;
      }
    }
  }
}

using BrushAndAbstractStylesTest = dabwork_testing::RecordingTargetTest;

TEST_F(BrushAndAbstractStylesTest, TheMenuListsFourOfThemAndTheOthersAreReachedByCode) {
  const std::vector<std::string>& menu = AdjustmentStyleFactory::styleTypes();
  const auto experimental = std::find(menu.begin(), menu.end(), "~Experimental");
  ASSERT_NE(experimental, menu.end());
  ASSERT_GE(menu.end() - experimental, 8);
  EXPECT_EQ(experimental[1], "E1");
  EXPECT_EQ(experimental[2], "E2");
  EXPECT_EQ(experimental[3], "E3");
  EXPECT_EQ(experimental[7], "E7");
  for (const char* code : kCodes) {
    EXPECT_TRUE(AdjustmentStyleFactory::hasPreset(code)) << code;
    const bool listed = std::find(menu.begin(), menu.end(), code) != menu.end();
    EXPECT_EQ(listed, std::string(code).size() == 2) << code;
  }
  // Codes are compared exactly.
  for (const char* code : {"e1", "e7", "nbrush2", "NBRUSH2", "NAbsstring1", "Nanother"})
    EXPECT_FALSE(AdjustmentStyleFactory::hasPreset(code)) << code;
}

TEST_F(BrushAndAbstractStylesTest, EachCodeSendsItsListWithTheCommonDryBrush) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    m_target.blendModes.clear();
    AdjustmentStyleFactory::setStyle(code);
    std::vector<std::pair<std::string, float>> expected;
    for (const sPresetEntry& entry : library.Find(code)->entries) expected.emplace_back(entry.name, entry.value);
    EXPECT_EQ(m_target.sent, expected);
    EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
    EXPECT_EQ(AdjustmentStyleFactory::dryBrushImageNameForStyle(code), "dryDabwork.png");
  }
}

TEST_F(BrushAndAbstractStylesTest, TheStyleSpecificValues) {
  const std::vector<std::string>& names = AdjustmentStyleFactory::styleSpecificAdjustments();
  ASSERT_EQ(names, (std::vector<std::string>{"Color Density", "Paint Height Scale", "Dispersion Strength",
                                             "Turbulence Strength", "Paint Shininess Material"}));
  const struct {
    const char* code;
    float values[5];  // in the order of the names above
  } cases[] = {{"NBrush2", {0.5f, 0.5f, 0.0f, 0.0f, 0.45f}},
               {"NBrush3", {0.5f, 0.5f, 0.0f, 0.0f, 0.45f}},
               {"NBrush4", {0.5f, 0.5f, 0.0f, 0.0f, 0.45f}},
               {"NAnother", {0.5f, 0.142105f, 0.0f, 0.0f, 0.45f}},
               {"NAnother2", {0.5f, 0.142105f, 0.0f, 0.0f, 0.45f}},
               {"NBrush5", {0.5f, 0.211184f, 0.0f, 0.0f, 0.45f}},
               {"NBrush6", {0.5f, 0.304605f, 0.0f, 0.0f, 0.45f}},
               {"E7", {0.5f, 0.142105f, 0.0f, 0.0f, 0.45f}},
               {"NAbsString1", {0.5f, 0.5f, 0.057237f, 0.933553f, 0.45f}},
               {"E3", {0.5f, 0.589474f, 0.057237f, 0.933553f, 0.45f}},
               {"E2", {0.5f, 0.589474f, 0.057237f, 0.933553f, 0.45f}},
               {"E1", {0.5f, 0.5f, 0.057237f, 0.933553f, 0.45f}}};
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(AdjustmentStyleFactory::adjustmentValue(names[i], c.code), c.values[i]) << names[i] << " in " << c.code;
  }
}

// Changing from one style to another changes exactly the names they set apart; a name the new style does not
// send returns to its default.
TEST_F(BrushAndAbstractStylesTest, ChangingBetweenRelativesChangesOnlyTheirDifferences) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  // A default outside [0, 1] for every name, so that a name left to its default tells.
  for (const sPresetEntry& entry : library.FindTemplate("Set258")->entries) m_target.defaults[entry.name] = 2.0f;
  m_target.values = m_target.defaults;
  const struct {
    const char* from;
    const char* to;
    std::size_t changed;
  } cases[] = {{"NBrush3", "NBrush4", 3},     {"NAnother", "NAnother2", 3}, {"NBrush4", "NAnother", 15},
               {"NAnother2", "NBrush5", 21}, {"NBrush5", "NBrush6", 18},    {"NBrush4", "E7", 82},
               {"E3", "E2", 43},             {"E2", "E3", 43},              {"NAbsString1", "E3", 76}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    AdjustmentStyleFactory::setStyle(c.from);
    const std::map<std::string, float> before = m_target.values;
    AdjustmentStyleFactory::setStyle(c.to);
    ASSERT_EQ(m_target.values.size(), before.size());
    std::size_t changed = 0;
    for (const auto& [name, value] : m_target.values) changed += before.at(name) != value;
    EXPECT_EQ(changed, c.changed);
  }
  // After E2, E3 returns the detail-level switch to its default.
  AdjustmentStyleFactory::setStyle("E2");
  EXPECT_EQ(m_target.values[kDetailLevelSwitch], 0.0f);
  AdjustmentStyleFactory::setStyle("E3");
  EXPECT_EQ(m_target.values[kDetailLevelSwitch], 2.0f);
  // After a style of the shortest list, the 72 names it lacks hold their defaults.
  for (const char* code : {"NBrush2", "NBrush3", "NBrush4", "NAnother", "NAnother2"}) {
    SCOPED_TRACE(code);
    AdjustmentStyleFactory::setStyle("E1");
    AdjustmentStyleFactory::setStyle(code);
    std::size_t atDefault = 0;
    for (const auto& [name, value] : m_target.values) atDefault += value == 2.0f;
    EXPECT_EQ(atDefault, 72u);
    for (const char* name : {"Clamp Bug On/Off", "Color Graphics Controller Render Position", "Fine Original Strength",
                             "Paint Impasto Covers Surface On/Off", "Features Type", "Features Hue"})
      EXPECT_EQ(m_target.values[name], 2.0f) << name;
  }
}

}  // namespace BrushAndAbstractPresetsTests
