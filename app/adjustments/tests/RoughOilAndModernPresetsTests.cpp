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
#include "foundation/CTestAdjustments.h"

namespace RoughOilAndModernPresetsTests {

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
using dabwork_testing::RecordingTarget;

// The point-oil and rough-oil styles; NRoughOil5X is a value list that no code runs.
const std::array<const char*, 7> kOil = {"NPointOil", "NPointOil2", "NRoughOil4", "NRoughOil6",
                                         "NRoughOil7", "P1",         "NRoughOil5X"};
// The modern styles; NModern4a is a value list that no code runs.
const std::array<const char*, 5> kModern = {"NModern7", "NModern5", "E4", "E5", "NModern4a"};
// The eleven codes that run a style of this family.
const std::array<const char*, 11> kCodes = {"NPointOil", "NPointOil2", "NRoughOil4", "NRoughOil6", "NRoughOil7", "P1",
                                            "NS3Distort4", "NModern7",  "NModern5",   "E4",         "E5"};
const std::array<const char*, 2> kUnreachable = {"NRoughOil5X", "NModern4a"};

const char* const kDetailLevelSwitch = "ST Scale TauR For Detail Level On/Off";
// A value the text does not state for that style: not checked.
constexpr float kAny = -1.0f;

class RoughOilAndModernPresetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  // A style by its code, or one of the two lists that no code runs, or a name set.
  const sPreset& List(const std::string& code) {
    const sPreset* list = m_library.Find(code);
    if (!list) list = m_library.FindTemplate(code);
    EXPECT_NE(list, nullptr) << code;
    static const sPreset kNone;
    return list ? *list : kNone;
  }
  float ValueOf(const std::string& code, const std::string& name) {
    const std::optional<float> value = List(code).Value(name);
    EXPECT_TRUE(value.has_value()) << code << " does not send " << name;
    return value.value_or(kAny);
  }
  CPresetLibrary m_library;
};

TEST_F(RoughOilAndModernPresetsTest, EachSendsItsNameSetInTheCommonOrder) {
  const struct {
    const char* code;
    const char* nameSet;
    std::size_t count;
    const char* second;
  } cases[] = {
      {"NPointOil", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"NPointOil2", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"NRoughOil4", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"NRoughOil6", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"NRoughOil7", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"P1", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"NRoughOil5X", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"NS3Distort4", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"NModern7", "Set199", 199, "Scaled Input Texture Downsample Index"},
      {"NModern5", "Set200", 200, "Scaled Input Texture Downsample Index"},
      {"E4", "Set258", 258, kDetailLevelSwitch},
      {"E5", "Set258", 258, kDetailLevelSwitch},
      {"NModern4a", "Set257", 257, "Scaled Input Texture Downsample Index"},
  };
  const auto persistent = GF::persistentAdjustments();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = List(c.code);
    ASSERT_EQ(preset.entries.size(), c.count);
    EXPECT_EQ(NamesOf(preset), NamesOf(List(c.nameSet)));
    EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.entries[1].name, c.second);
    EXPECT_EQ(preset.entries.back().name, "Paint Shininess");
    for (const sPresetEntry& entry : preset.entries) {
      EXPECT_GE(entry.value, 0.0f) << entry.name;
      EXPECT_LE(entry.value, 1.0f) << entry.name;
      // No switch sits on the edge between off and on.
      if (IsSwitch(entry.name)) {
        EXPECT_NE(entry.value, 0.5f) << entry.name;
      }
    }
    for (const char* dryBrush : {"Fine Dry Dabwork Strength", "Medium Dry Dabwork Strength",
                                 "Coarse Dry Dabwork Strength", "Features Dry Dabwork Strength"}) {
      // The Features level's only where the name set has it.
      if (preset.Value(dryBrush)) {
        EXPECT_EQ(preset.Value(dryBrush), 0.0f) << dryBrush;
      } else {
        EXPECT_EQ(std::string(dryBrush), "Features Dry Dabwork Strength");
      }
    }
    for (const std::string& name : persistent) EXPECT_FALSE(preset.Value(name)) << name;
  }
}

// Each is written as the list it starts from and a number of changed, added or dropped names.
TEST_F(RoughOilAndModernPresetsTest, EachDiffersFromItsStartInAsManyNamesAsItLists) {
  const struct {
    const char* code;
    const char* start;
    std::size_t listed;
  } cases[] = {{"NPointOil", "Set199", 45},  {"NPointOil2", "NPointOil", 49}, {"NRoughOil4", "NPointOil2", 43},
               {"NRoughOil6", "NRoughOil4", 4}, {"NRoughOil7", "NRoughOil6", 13}, {"P1", "NRoughOil4", 5},
               {"NRoughOil5X", "P1", 5},     {"NS3Distort4", "Set199", 59}, {"NModern7", "Set199", 92},
               {"NModern5", "NModern7", 60}, {"E4", "NModern5", 63},       {"E5", "E4", 23},
               {"NModern4a", "E4", 9}};
  for (const auto& c : cases) EXPECT_EQ(Differences(List(c.code), List(c.start)).size(), c.listed) << c.code;
}

TEST_F(RoughOilAndModernPresetsTest, CloseVariantsDifferInExactlyTheirOwnNames) {
  const struct {
    const char* code;
    const char* relative;
    NameSet names;
  } cases[] = {
      {"NRoughOil6",
       "NRoughOil4",
       {"Fine Diffusion Line Integral Iterations", "Fine Diffusion Dimension Multiplier",
        "Fine Dilation/Erosion Iterations", "Full Erosion On/Off"}},
      {"P1",
       "NRoughOil4",
       {"Fine Minimum Strength", "Fine Strength", "Fine Maximum Strength", "Full Erosion On/Off",
        "Fine Layer Paint Height Scale"}},
      {"NRoughOil5X",
       "P1",
       {"Fine Minimum Strength", "Fine Strength", "Fine Maximum Strength", "Medium Strength", "Turbulence Strength"}},
      {"NRoughOil7",
       "NRoughOil6",
       {"Fine Use Mask Sharpness On/Off", "Medium Use Mask Sharpness On/Off", "Coarse Use Mask Sharpness On/Off",
        "Fine Mask Sharpness", "Medium Mask Sharpness", "Coarse Mask Sharpness", "Fine Sharpness",
        "Fine Sharpness Brighten Strength", "Fine Mask Exponent", "Medium Mask Exponent",
        "Fine Diffusion Line Integral Iterations", "Fine Diffusion Dimension Multiplier",
        "Fine Dilation/Erosion Iterations"}},
      {"E5",
       "E4",
       {"Features Hue", "Features Saturation", "Features Value", "Fine Hue", "Fine Saturation", "Fine Value",
        "Medium Hue", "Medium Saturation", "Medium Value", "Coarse Hue", "Coarse Saturation", "Coarse Value",
        "Fine Minimum Strength", "Features Flow Field Index", "Fine Flow Field Index", "Medium Flow Field Index",
        "Features Perturb Flow Field On/Off", "Fine Perturb Flow Field On/Off", "Medium Perturb Flow Field On/Off",
        "Flow Field Dilation/Erosion On/Off", "ST Smooth On/Off", "Features Stipple On/Off",
        "Features Uniform Stipple On/Off"}},
      {"NModern4a",
       "E4",
       {kDetailLevelSwitch, "Features Mask P", "Features Mask Phi", "Features Mask Scale",
        "Features Dilation/Erosion Iterations", "Features Mask Flow Field Dilation On/Off",
        "Features Mask Flow Field Dilation/Erosion Iterations", "Features Mask Gradient Dilation On/Off",
        "Features Mask Gradient Dilation/Erosion Iterations"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Differences(List(c.code), List(c.relative)), c.names) << c.code;
  // NModern4a leaves the detail-level switch to its default; the other switch and strength values stay E4's.
  EXPECT_FALSE(List("NModern4a").Value(kDetailLevelSwitch));
  EXPECT_FALSE(ReadsOn(ValueOf("E5", "ST Smooth On/Off")));
  EXPECT_FALSE(ReadsOn(ValueOf("E4", "ST Smooth On/Off")));
}

// Columns: NPointOil NPointOil2 NRoughOil4 NRoughOil6 NRoughOil7 P1 NRoughOil5X.
TEST_F(RoughOilAndModernPresetsTest, OilStylesHaveTheirValues) {
  const struct {
    const char* name;
    std::array<float, 7> values;
  } rows[] = {
      {"Fine Mask P", {1, 1, 1, 1, 1, 1, 1}},
      {"Fine Mask Phi", {0.914474f, 0.914474f, 0.180263f, 0.180263f, 0.180263f, 0.180263f, 0.180263f}},
      {"Fine Mask Epsilon", {kAny, kAny, 0.001316f, 0.001316f, 0.001316f, 0.001316f, 0.001316f}},
      {"Fine Mask Scale", {0.159211f, 0.159211f, 0.159211f, 0.159211f, 0.159211f, 0.159211f, 0.159211f}},
      {"Medium Mask P", {0.98763f, 1, 1, 1, 1, 1, 1}},
      {"Medium Mask Phi", {0.996745f, 0.914474f, 0.914474f, 0.914474f, 0.914474f, 0.914474f, 0.914474f}},
      {"Medium Mask Epsilon", {0.182292f, kAny, kAny, kAny, kAny, kAny, kAny}},
      {"Medium Mask Scale", {0.615385f, 0.159211f, 0.159211f, 0.159211f, 0.159211f, 0.159211f, 0.159211f}},
      {"Coarse Mask P", {0.876621f, 1, 1, 1, 1, 1, 1}},
      {"Coarse Mask Phi", {0.277778f, 0.914474f, 0.914474f, 0.914474f, 0.914474f, 0.914474f, 0.914474f}},
      {"Coarse Mask Scale", {0.615385f, 0.159211f, 0.159211f, 0.159211f, 0.159211f, 0.159211f, 0.159211f}},
      {"Fine Isotropic Gaussian Sigma", {0, 0, 0, 0, 0, 0, 0}},
      {"Medium Isotropic Gaussian Sigma", {0, 0, 0, 0, 0, 0, 0}},
      {"Coarse Isotropic Gaussian Sigma", {0.996745f, 0, 0, 0, 0, 0, 0}},
      {"Fine Distort Strength", {1, 1, 0.460526f, 0.460526f, 0.460526f, 0.460526f, 0.460526f}},
      {"Fine Distort Dimension Multiplier", {1, 1, 1, 1, 1, 1, 1}},
      {"Medium Distort Dimension Multiplier", {1, 1, 1, 1, 1, 1, 1}},
      {"Coarse Distort Dimension Multiplier", {kAny, 1, 1, 1, 1, 1, 1}},
      {"Fine Line Integral Iterations", {0, 0, 0.961842f, 0.961842f, 0.961842f, 0.961842f, 0.961842f}},
      {"Medium Line Integral Iterations", {0, 0, 0.499342f, 0.499342f, 0.499342f, 0.499342f, 0.499342f}},
      {"Coarse Line Integral Iterations", {1, kAny, 0.114474f, 0.114474f, 0.114474f, 0.114474f, 0.114474f}},
      {"Fine Mask Sharpness", {kAny, kAny, 1, 1, 0.005625f, 1, 1}},
      {"Medium Mask Sharpness", {kAny, kAny, 1, 1, 0.005625f, 1, 1}},
      {"Coarse Mask Sharpness", {kAny, kAny, 1, 1, 0.03125f, 1, 1}},
      {"Fine Sharpness Brighten Strength", {kAny, kAny, 0.983553f, 0.983553f, 0.203289f, 0.983553f, 0.983553f}},
      {"Medium Sharpness Brighten Strength", {kAny, kAny, 0.983553f, 0.983553f, kAny, 0.983553f, 0.983553f}},
      {"Coarse Sharpness Brighten Strength", {kAny, kAny, 0.983553f, 0.983553f, kAny, 0.983553f, 0.983553f}},
      {"Fine Sharpness Darken Strength", {kAny, kAny, 0, 0, kAny, 0, 0}},
      {"Medium Sharpness Darken Strength", {kAny, kAny, 0, 0, kAny, 0, 0}},
      {"Coarse Sharpness Darken Strength", {kAny, kAny, 0, 0, kAny, 0, 0}},
      {"Fine Sharpness", {kAny, kAny, kAny, kAny, 0.305921f, kAny, kAny}},
      {"Fine Mask Exponent", {kAny, kAny, kAny, kAny, 0.136842f, kAny, kAny}},
      {"Medium Mask Exponent", {kAny, kAny, kAny, kAny, 0.067105f, kAny, kAny}},
      {"Fine Minimum Strength", {kAny, kAny, kAny, kAny, kAny, 0.3f, 0}},
      {"Fine Strength", {kAny, kAny, kAny, kAny, kAny, 0.6f, 0}},
      {"Fine Maximum Strength", {kAny, kAny, kAny, kAny, kAny, 0.9f, 0}},
      {"Medium Strength", {kAny, kAny, kAny, kAny, kAny, kAny, 0}},
      {"Coarse Strength", {kAny, kAny, kAny, kAny, kAny, kAny, 1}},
      {"Fine Hue", {0, 0, 0, 0, 0, 0, 0}},
      {"Fine Saturation", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Fine Value", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Medium Hue", {0, 0, 0, 0, 0, 0, 0}},
      {"Medium Saturation", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Medium Value", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Hue", {0, 0, 0, 0, 0, 0, 0}},
      {"Coarse Saturation", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Value", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Dispersion Strength", {0, 0, 0, 0, 0, 0, 0}},
      {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f, 0}},
      {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Fine Layer Paint Height Scale", {0.998684f, 0.998684f, 0.908553f, 0.908553f, 0.908553f, 0.63f, 0.63f}},
      {"Medium Layer Paint Height Scale", {kAny, 0.998684f, kAny, kAny, kAny, kAny, kAny}},
      {"Coarse Layer Paint Height Scale", {kAny, 0.998684f, kAny, kAny, kAny, kAny, kAny}},
  };
  for (const auto& row : rows)
    for (std::size_t i = 0; i < kOil.size(); ++i)
      if (row.values[i] != kAny) {
        EXPECT_EQ(ValueOf(kOil[i], row.name), row.values[i]) << kOil[i] << ": " << row.name;
      }
  // Only P1's fine strengths are a band; with NRoughOil5X's, the coarse layer is the only one that paints.
  for (const char* layer : {"Fine Minimum Strength", "Fine Strength", "Fine Maximum Strength", "Medium Strength"})
    EXPECT_EQ(ValueOf("NRoughOil5X", layer), 0.0f) << layer;
}

TEST_F(RoughOilAndModernPresetsTest, TheDistortionStyleHasItsValues) {
  const struct {
    const char* name;
    float value;
  } rows[] = {{"Tone Mapping Per Component On/Off", 1},
              {"Purple On/Off", 0.982422f},
              {"Medium Hatched On/Off", 0.946053f},
              {"Fine Perturb Flow Field On/Off", 0},
              {"Medium Perturb Flow Field On/Off", 0},
              {"Coarse Perturb Flow Field On/Off", 0},
              {"Fine Isotropic Gaussian On/Off", 0},
              {"Medium Isotropic Gaussian On/Off", 0},
              {"Coarse Isotropic Gaussian On/Off", 1},
              {"Coarse Isotropic Gaussian Sigma", 0.5f},
              {"Dispersion Strength", 0.563151f},
              {"Dispersion Scale", 0},
              {"Paint Height Scale", 0},
              {"Surface Strength", 0.25f},
              {"Paint Ambient Light", 0.13151f},
              {"Paint Light Direction Y", 0.73f},
              {"Paint Shininess Material", 0.583333f},
              {"Paint Shininess", 0.68125f},
              {"Medium Mask P", 0},
              {"Medium Mask Phi", 1},
              {"Medium Mask Epsilon", 0.98763f}};
  for (const auto& row : rows) EXPECT_EQ(ValueOf("NS3Distort4", row.name), row.value) << row.name;
  // The common values it departs from at the medium mask.
  EXPECT_EQ(ValueOf("Set199", "Medium Mask P"), 0.98763f);
  EXPECT_EQ(ValueOf("Set199", "Medium Mask Phi"), 0.0f);
  EXPECT_EQ(ValueOf("Set199", "Medium Mask Epsilon"), 0.0f);
  // It is the only one of the thirteen that maps tone per component, runs the purple stage or hatches the medium
  // level.
  const Names others = {"NPointOil", "NPointOil2", "NRoughOil4", "NRoughOil6", "NRoughOil7", "P1",
                        "NRoughOil5X", "NModern7", "NModern5",  "E4",         "E5",         "NModern4a"};
  for (const std::string& code : others)
    for (const char* name : {"Tone Mapping Per Component On/Off", "Purple On/Off", "Medium Hatched On/Off"})
      EXPECT_FALSE(ReadsOn(ValueOf(code, name))) << code << ": " << name;
}

// Columns: NModern7 NModern5 E4 E5 NModern4a.
TEST_F(RoughOilAndModernPresetsTest, ModernStylesHaveTheirValues) {
  const struct {
    const char* name;
    std::array<float, 5> values;
  } rows[] = {
      {"Fine Mask Render Only On/Off", {0.947368f, 0.947368f, 0.947368f, 0.947368f, 0.947368f}},
      {"Medium Mask Render Only On/Off", {0.941447f, 0.941447f, 0.941447f, 0.941447f, 0.941447f}},
      {"Use Coarse Mask On/Off", {0.881471f, 0.989474f, 0.989474f, 0.989474f, 0.989474f}},
      {"Fine Mask P", {0.097368f, 0.097368f, 0.097368f, 0.097368f, 0.097368f}},
      {"Fine Mask Phi", {0, 0, 0, 0, 0}},
      {"Fine Mask Scale", {0, 0, 0, 0, 0}},
      {"Medium Mask P", {0.013158f, 0.013158f, 0.013158f, 0.013158f, 0.013158f}},
      {"Medium Mask Phi", {0, 0, 0, 0, 0}},
      {"Medium Mask Scale", {0, 0, 0, 0, 0}},
      {"Coarse Mask P", {0.2625f, 0.2625f, 0.2625f, 0.2625f, 0.2625f}},
      {"Coarse Mask Phi", {0.758553f, 0.758553f, 0.758553f, 0.758553f, 0.758553f}},
      {"Coarse Mask Epsilon", {0.334868f, 0.334868f, 0.334868f, 0.334868f, 0.334868f}},
      {"Features Hue", {kAny, kAny, 0.616447f, kAny, kAny}},
      {"Features Saturation", {kAny, kAny, 0.819079f, kAny, kAny}},
      {"Features Value", {kAny, kAny, 0.824342f, kAny, kAny}},
      {"Fine Hue", {kAny, kAny, 0.616447f, kAny, kAny}},
      {"Fine Saturation", {kAny, kAny, 0.819079f, kAny, kAny}},
      {"Fine Value", {kAny, kAny, 0.824342f, kAny, kAny}},
      {"Medium Hue", {kAny, kAny, 0.242763f, kAny, kAny}},
      {"Medium Saturation", {kAny, kAny, 0.699342f, kAny, kAny}},
      {"Medium Value", {kAny, kAny, 0.865789f, kAny, kAny}},
      {"Coarse Hue", {kAny, kAny, 0.400658f, kAny, kAny}},
      {"Coarse Saturation", {kAny, kAny, 0.617763f, kAny, kAny}},
      {"Coarse Value", {kAny, kAny, 0.699342f, kAny, kAny}},
      {"Color Density", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Surface Strength", {1, 1, 1, 1, 1}},
      {"Surface Height Scale", {0.015f, 0.015f, 0.015f, 0.015f, 0.015f}},
      {"Sharpness K", {0.966447f, 0.966447f, 0.966447f, 0.966447f, 0.966447f}},
      {"Paint Height Scale", {0.662125f, 0.589474f, 0.589474f, 0.589474f, 0.589474f}},
      {"Paint Shininess Material", {0.45f, 0.45f, 0.45f, 0.45f, 0.45f}},
      {"Dispersion Strength", {0.057237f, 0.057237f, 0.057237f, 0.057237f, 0.057237f}},
      {"Turbulence Strength", {0.933553f, 0.933553f, 0.933553f, 0.933553f, 0.933553f}},
      {"Fine Original Strength", {0, 0.083553f, 0, 0, 0}},
      {"Medium Original Strength", {0, 0.070395f, 0, 0, 0}},
      {"Coarse Original Strength", {0, 0.205921f, 0, 0, 0}},
      {"Features Original Strength", {kAny, kAny, 0, 0, 0}},
      {"Features Type", {kAny, kAny, 0.75f, 0.75f, 0.75f}},
      {"Three Tone Mapping Methods", {kAny, kAny, 0.166667f, 0.166667f, 0.166667f}},
      {"Color Graphics Controller Render Position", {0.166667f, 0.166667f, 0.5f, 0.5f, 0.5f}},
      {"Fine Minimum Strength", {kAny, kAny, kAny, 0.3f, kAny}},
  };
  for (const auto& row : rows)
    for (std::size_t i = 0; i < kModern.size(); ++i)
      if (row.values[i] != kAny) {
        EXPECT_EQ(ValueOf(kModern[i], row.name), row.values[i]) << kModern[i] << ": " << row.name;
      }
  // Only NModern5 blends the original back in; NModern7 does not send the switch at all.
  EXPECT_FALSE(List("NModern7").Value("Original Blend Shader Program Bug"));
  EXPECT_TRUE(ReadsOn(ValueOf("NModern5", "Original Blend Shader Program Bug")));
  for (const char* code : {"E4", "E5", "NModern4a"})
    EXPECT_FALSE(ReadsOn(ValueOf(code, "Original Blend Shader Program Bug"))) << code;
}

TEST_F(RoughOilAndModernPresetsTest, SwitchesReadAsStated) {
  // For each switch: the styles that turn it on, among the styles checked for it.
  const struct {
    const char* name;
    Names checked;
    NameSet on;
  } rows[] = {
      {"Tone Mapping Non Per Component Method On/Off", {"NPointOil"}, {}},
      {"Fine Isotropic Gaussian On/Off", Names(kOil.begin(), kOil.end()), NameSet(kOil.begin(), kOil.end())},
      {"Medium Isotropic Gaussian On/Off", Names(kOil.begin(), kOil.end()), NameSet(kOil.begin(), kOil.end())},
      {"Coarse Isotropic Gaussian On/Off", Names(kOil.begin(), kOil.end()), NameSet(kOil.begin(), kOil.end())},
      {"Fine Stipple On/Off", Names(kOil.begin(), kOil.end()), NameSet(kOil.begin(), kOil.end())},
      {"Medium Stipple On/Off", Names(kOil.begin(), kOil.end()), NameSet(kOil.begin(), kOil.end())},
      {"Coarse Stipple On/Off",
       Names(kOil.begin(), kOil.end()),
       {"NPointOil2", "NRoughOil4", "NRoughOil6", "NRoughOil7", "P1", "NRoughOil5X"}},
      {"Fine Uniform Stipple On/Off", Names(kOil.begin(), kOil.end()), {"NPointOil2"}},
      {"Medium Uniform Stipple On/Off", Names(kOil.begin(), kOil.end()), {"NPointOil2"}},
      {"Coarse Uniform Stipple On/Off", Names(kOil.begin(), kOil.end()), {"NPointOil2"}},
      {"Fine Hatched On/Off", Names(kOil.begin(), kOil.end()), {}},
      {"Medium Hatched On/Off", Names(kOil.begin(), kOil.end()), {}},
      {"Coarse Hatched On/Off", Names(kOil.begin(), kOil.end()), {"NPointOil"}},
      {"Coarse Non-Hatched Nearest Filtering On/Off", {"NPointOil"}, {"NPointOil"}},
      {"Fine Use Mask Sharpness On/Off",
       {"NRoughOil4", "NRoughOil6", "NRoughOil7", "P1", "NRoughOil5X"},
       {"NRoughOil4", "NRoughOil6", "P1", "NRoughOil5X"}},
      {"Medium Use Mask Sharpness On/Off",
       {"NRoughOil4", "NRoughOil6", "NRoughOil7", "P1", "NRoughOil5X"},
       {"NRoughOil4", "NRoughOil6", "P1", "NRoughOil5X"}},
      {"Coarse Use Mask Sharpness On/Off",
       {"NRoughOil4", "NRoughOil6", "NRoughOil7", "P1", "NRoughOil5X"},
       {"NRoughOil4", "NRoughOil6", "P1", "NRoughOil5X"}},
      {"Full Erosion On/Off", Names(kOil.begin(), kOil.end()), {"NPointOil", "NPointOil2", "NRoughOil4"}},
      {"Fine Mask Render Only On/Off", Names(kModern.begin(), kModern.end()), NameSet(kModern.begin(), kModern.end())},
      {"Medium Mask Render Only On/Off",
       Names(kModern.begin(), kModern.end()),
       NameSet(kModern.begin(), kModern.end())},
      {"Use Coarse Mask On/Off", Names(kModern.begin(), kModern.end()), NameSet(kModern.begin(), kModern.end())},
      {"Fine Uniform Stipple On/Off", Names(kModern.begin(), kModern.end()), NameSet(kModern.begin(), kModern.end())},
      {"Medium Uniform Stipple On/Off",
       Names(kModern.begin(), kModern.end()),
       NameSet(kModern.begin(), kModern.end())},
      {"Coarse Uniform Stipple On/Off",
       Names(kModern.begin(), kModern.end()),
       NameSet(kModern.begin(), kModern.end())},
      {"Fine Stipple On/Off", Names(kModern.begin(), kModern.end()), {"NModern5", "E4", "E5", "NModern4a"}},
      {"Medium Stipple On/Off", Names(kModern.begin(), kModern.end()), {"NModern5", "E4", "E5", "NModern4a"}},
      {"Coarse Stipple On/Off", Names(kModern.begin(), kModern.end()), {"NModern5", "E4", "E5", "NModern4a"}},
      // The Features level of the modern styles stipples neither way.
      {"Features Stipple On/Off", {"E4", "E5", "NModern4a"}, {}},
      {"Features Uniform Stipple On/Off", {"E4", "E5", "NModern4a"}, {}},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", Names(kModern.begin(), kModern.end()),
       NameSet(kModern.begin(), kModern.end())},
      {"ST Smooth On/Off", Names(kModern.begin(), kModern.end()), {}},
      {"Coarse Perturb Flow Field On/Off", Names(kModern.begin(), kModern.end()), {}},
      {"Features Perturb Flow Field On/Off", {"E4", "E5", "NModern4a"}, {"E4", "NModern4a"}},
      {"Fine Perturb Flow Field On/Off", {"E4", "E5"}, {"E4"}},
      {"Medium Perturb Flow Field On/Off", {"E4", "E5"}, {"E4"}},
      {"Flow Field Dilation/Erosion On/Off", {"E4", "E5"}, {"E4"}},
      {"Features Isotropic Gaussian On/Off", {"E4", "E5", "NModern4a"}, {}},
      {"Fine Isotropic Gaussian On/Off", Names(kModern.begin(), kModern.end()), {}},
      {"Medium Isotropic Gaussian On/Off", Names(kModern.begin(), kModern.end()), {}},
      {"Coarse Isotropic Gaussian On/Off", Names(kModern.begin(), kModern.end()), {}},
      {"Features Hatched On/Off", {"E4", "E5", "NModern4a"}, {}},
      {"Fine Hatched On/Off", Names(kModern.begin(), kModern.end()), {}},
      {"Medium Hatched On/Off", Names(kModern.begin(), kModern.end()), {}},
      {"Coarse Hatched On/Off", Names(kModern.begin(), kModern.end()), {}},
  };
  for (const auto& row : rows)
    for (const std::string& code : row.checked)
      EXPECT_EQ(ReadsOn(ValueOf(code, row.name)), row.on.count(code) != 0) << code << ": " << row.name;
  // The switch values the text names, and how they read.
  EXPECT_EQ(ValueOf("NPointOil", "Tone Mapping Non Per Component Method On/Off"), 0.457895f);
  EXPECT_EQ(ValueOf("NPointOil", "Coarse Hatched On/Off"), 0.97526f);
  for (const char* code : {"NRoughOil6", "NRoughOil7", "P1", "NRoughOil5X"})
    EXPECT_EQ(ValueOf(code, "Full Erosion On/Off"), 0.092763f) << code;
  EXPECT_EQ(ValueOf("NPointOil2", "Fine Hatched On/Off"), 0.000658f);
  EXPECT_EQ(ValueOf("NRoughOil4", "Medium Hatched On/Off"), 0.006579f);
}

TEST_F(RoughOilAndModernPresetsTest, WholeNumbersReadAsStated) {
  const struct {
    const char* name;
    float min, max;
    Names codes;
    int reads;
  } rows[] = {
      {"Color Graphics Controller Render Position", 0, 2, {"E4", "E5", "NModern4a"}, 1},
      {"Color Graphics Controller Render Position",
       0,
       2,
       {"NPointOil", "NPointOil2", "NRoughOil4", "NRoughOil6", "NRoughOil7", "P1", "NRoughOil5X", "NS3Distort4",
        "NModern7", "NModern5"},
       0},
      {"Features Type", 0, 1, {"E4", "E5", "NModern4a"}, 1},
      {"Three Tone Mapping Methods", 0, 2, {"E4", "E5", "NModern4a"}, 0},
      {"Pigmora Style", 0, 2, {"NPointOil", "NS3Distort4", "NModern7", "NModern5", "E4", "E5", "NModern4a"}, 0},
      {"Coarse Layer Blend", 0, 26, {"NPointOil", "NRoughOil4", "NS3Distort4", "NModern7", "E4"}, 0},
  };
  for (const auto& row : rows)
    for (const std::string& code : row.codes)
      EXPECT_EQ(WholeNumber(ValueOf(code, row.name), row.min, row.max), row.reads) << code << ": " << row.name;
}

class RoughOilAndModernStyleTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  CPresetLibrary m_library;
};

TEST_F(RoughOilAndModernStyleTest, EachCodeRunsItsListWithTheCommonDryBrush) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    m_target.blendModes.clear();
    SF::setStyle(code);
    EXPECT_EQ(SF::dryBrushImageNameForStyle(code), "dryDabwork.png");
    EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
    const sPreset* preset = m_library.Find(code);
    ASSERT_NE(preset, nullptr);
    ASSERT_EQ(m_target.sent.size(), preset->entries.size());
    for (std::size_t i = 0; i < m_target.sent.size(); ++i) {
      EXPECT_EQ(m_target.sent[i].first, preset->entries[i].name);
      EXPECT_EQ(m_target.sent[i].second, preset->entries[i].value);
    }
  }
  EXPECT_EQ(m_target.textures, 1);
}

TEST_F(RoughOilAndModernStyleTest, ThreeCodesAreInTheMenuAndTwoListsHaveNoCode) {
  const auto& types = SF::styleTypes();
  const auto after = [&](const char* key, std::size_t place) {
    const auto at = std::find(types.begin(), types.end(), key);
    return at != types.end() && std::size_t(types.end() - at) > place ? *(at + std::ptrdiff_t(place)) : "";
  };
  EXPECT_EQ(after("~Prominent", 1), "P1");
  EXPECT_EQ(after("~Experimental", 4), "E4");
  EXPECT_EQ(after("~Experimental", 5), "E5");
  for (const char* code : kCodes) {
    const bool inMenu = std::find(types.begin(), types.end(), code) != types.end();
    const std::string c = code;
    EXPECT_EQ(inMenu, c == "P1" || c == "E4" || c == "E5") << code;
    EXPECT_TRUE(SF::hasPreset(code)) << code;
  }
  for (const char* list : kUnreachable) {
    EXPECT_FALSE(SF::hasPreset(list)) << list;
    EXPECT_EQ(m_library.Find(list), nullptr) << list;
    EXPECT_NE(m_library.FindTemplate(list), nullptr) << list;
    EXPECT_EQ(std::find(types.begin(), types.end(), list), types.end()) << list;
  }
}

// Which names one style gives another value than the style applied before it.
TEST_F(RoughOilAndModernStyleTest, SwitchingBetweenCloseStylesChangesOnlyTheirOwnNames) {
  const auto valuesAfter = [&](const char* code) {
    SF::setStyle(code);
    return m_target.values;
  };
  const auto changed = [](const RecordingTarget::Values& before, const RecordingTarget::Values& after) {
    NameSet names;
    for (const auto& [name, value] : after) {
      const auto found = before.find(name);
      if (found == before.end() || found->second != value) names.insert(name);
    }
    return names;
  };
  const struct {
    const char* from;
    const char* to;
    std::size_t changes;
  } cases[] = {{"NRoughOil4", "P1", 5}, {"NRoughOil4", "NRoughOil6", 4}, {"E4", "E5", 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " then " + c.to);
    const auto before = valuesAfter(c.from);
    const auto after = valuesAfter(c.to);
    EXPECT_EQ(changed(before, after).size(), c.changes);
  }
}

TEST_F(RoughOilAndModernStyleTest, P1AfterE4ReturnsTheFeaturesLevelToItsDefaults) {
  SF::setStyle("E4");
  ASSERT_TRUE(m_target.resetExcluding.has_value());
  EXPECT_TRUE(m_target.resetExcluding->count(kDetailLevelSwitch));
  SF::setStyle("P1");
  const sPreset& e4 = *m_library.Find("E4");
  const sPreset& p1 = *m_library.Find("P1");
  int outside = 0;
  for (const sPresetEntry& entry : e4.entries) {
    if (p1.Value(entry.name)) continue;
    ++outside;
    EXPECT_FALSE(m_target.resetExcluding->count(entry.name)) << entry.name;
  }
  EXPECT_EQ(outside, 59);
  for (const sPresetEntry& entry : p1.entries) {
    EXPECT_TRUE(m_target.resetExcluding->count(entry.name)) << entry.name;
    EXPECT_EQ(m_target.values[entry.name], entry.value) << entry.name;
  }
}

TEST_F(RoughOilAndModernStyleTest, StyleSpecificValuesAreThePresets) {
  // "Color Density", "Paint Height Scale", "Dispersion Strength", "Turbulence Strength", "Paint Shininess Material".
  const struct {
    const char* code;
    std::array<float, 5> values;
  } cases[] = {
      {"NPointOil", {0.389933f, 0.5f, 0, 0.999349f, 0.177734f}},
      {"NPointOil2", {0.389933f, 0.5f, 0, 0.999349f, 0.177734f}},
      {"NRoughOil4", {0.389933f, 0.5f, 0, 0.999349f, 0.177734f}},
      {"NRoughOil6", {0.389933f, 0.5f, 0, 0.999349f, 0.177734f}},
      {"NRoughOil7", {0.389933f, 0.5f, 0, 0.999349f, 0.177734f}},
      {"P1", {0.389933f, 0.5f, 0, 0.999349f, 0.177734f}},
      {"NS3Distort4", {0.389323f, 0, 0.563151f, 1, 0.583333f}},
      {"NModern7", {0.5f, 0.662125f, 0.057237f, 0.933553f, 0.45f}},
      {"NModern5", {0.5f, 0.589474f, 0.057237f, 0.933553f, 0.45f}},
      {"E4", {0.5f, 0.589474f, 0.057237f, 0.933553f, 0.45f}},
      {"E5", {0.5f, 0.589474f, 0.057237f, 0.933553f, 0.45f}},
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

}  // namespace RoughOilAndModernPresetsTests
