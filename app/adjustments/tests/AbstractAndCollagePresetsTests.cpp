#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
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

// The abstract styles, the distorted and hatched styles NS3Distort and NS3DistortSFine, and the collage,
// stripe, spot, string, cutout and sharp styles: internal codes that send the 171-, 186- or 199-name list.
namespace {

using dabwork_testing::Names;
using dabwork_testing::NameSet;
using dabwork_testing::IsSwitch;
using dabwork_testing::NameSetOf;
using dabwork_testing::NamesOf;
using dabwork_testing::ReadsOn;
using dabwork_testing::RealNumber;
using dabwork_testing::WholeNumber;

using SF = AdjustmentStyleFactory;
using GF = AdjustmentGraphicsFactory;
using QV::Foundation::CTestAdjustments;
using dabwork_testing::RecordingTarget;

// Marks a name that the style does not send.
constexpr float kNotSent = -1.0f;

// The abstract and distort styles, in the order of the signature columns below.
constexpr std::size_t kAbstract = 10;
const std::array<const char*, kAbstract> kAbstractCodes = {"NS3Distort", "NS3DistortSFine", "NAbsCollage", "NAbsInk",
                                                           "NAbs1",      "NAbs2",           "NAbs3",       "NAbs4",
                                                           "NAbs5",      "NAbs6"};

// The collage, stripe, spot, string, cutout and sharp styles, in the order of the signature columns below.
constexpr std::size_t kCollage = 8;
const std::array<const char*, kCollage> kCollageCodes = {"NCollage",  "NStripes",   "NSpots",      "NStrings",
                                                         "NStrings2", "NCutoutAbs", "NCutoutAbs2", "NSharp"};
// The five that share the stripe base.
const std::array<const char*, 5> kStripeCodes = {"NStripes", "NSpots", "NStrings", "NCutoutAbs", "NCutoutAbs2"};
// Every style of the 171-name list.
const std::array<const char*, 7> kShortListCodes = {"NAbsCollage", "NAbsInk",  "NCollage",  "NStripes",
                                                    "NSpots",      "NStrings", "NCutoutAbs"};

// The fifteen names that the 186-name list holds beyond the 171-name list.
const NameSet kBeyondShortList = {"Fine Sharpness Components",
                                  "Medium Sharpness Components",
                                  "Coarse Sharpness Components",
                                  "Fine Hue",
                                  "Fine Saturation",
                                  "Fine Value",
                                  "Medium Hue",
                                  "Medium Saturation",
                                  "Medium Value",
                                  "Coarse Hue",
                                  "Coarse Saturation",
                                  "Coarse Value",
                                  "Mask Dilation/Erosion Then Distort On/Off",
                                  "Paint Impasto On/Off",
                                  "Paint Diffuse Light"};
// The thirteen names that the 199-name list holds beyond the 186-name list.
const NameSet kBeyondMiddleList = {"Clamp Bug On/Off",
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

struct sValue {
  const char* name;
  float value;
};

// The names that the first sends and the second does not.
NameSet Beyond(const sPreset& larger, const sPreset& smaller) {
  NameSet names;
  for (const sPresetEntry& entry : larger.entries)
    if (!smaller.Value(entry.name)) names.insert(entry.name);
  return names;
}
// The names that both send, with different values.
NameSet DifferingShared(const sPreset& a, const sPreset& b) {
  NameSet names;
  for (const sPresetEntry& entry : a.entries) {
    const std::optional<float> other = b.Value(entry.name);
    if (other && *other != entry.value) names.insert(entry.name);
  }
  return names;
}

class AbstractAndCollagePresetsTest : public ::testing::Test {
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
  float ValueOf(const std::string& code, const std::string& name) {
    const std::optional<float> value = Preset(code).Value(name);
    EXPECT_TRUE(value.has_value()) << code << " does not send " << name;
    return value.value_or(kNotSent);
  }
  // The names in the one order of every list.
  Names InMasterOrder(const NameSet& names) {
    const sPreset* master = m_library.FindTemplate("NamesMaster");
    EXPECT_NE(master, nullptr);
    Names ordered;
    if (master)
      for (const sPresetEntry& entry : master->entries)
        if (names.count(entry.name)) ordered.push_back(entry.name);
    EXPECT_EQ(ordered.size(), names.size());
    return ordered;
  }
  // The 171-name list: the one order but for "Paint Enable On/Off", sent after "Paint Dabwork Scale".
  Names InShortListOrder(const NameSet& names) {
    Names ordered = InMasterOrder(names);
    const auto paintEnable = std::find(ordered.begin(), ordered.end(), "Paint Enable On/Off");
    EXPECT_NE(paintEnable, ordered.end());
    if (paintEnable == ordered.end()) return ordered;
    ordered.erase(paintEnable);
    const auto dabworkScale = std::find(ordered.begin(), ordered.end(), "Paint Dabwork Scale");
    EXPECT_NE(dabworkScale, ordered.end());
    if (dabworkScale != ordered.end()) ordered.insert(dabworkScale + 1, "Paint Enable On/Off");
    return ordered;
  }
  // Each code sends its list once, in the list's order, starting with "Pigmora Style" 0 and ending with
  // "Paint Shininess", every value a unit value and no switch on the edge between off and on.
  void ExpectSendsItsList(const char* code, std::size_t count) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    ASSERT_EQ(preset.entries.size(), count);
    const NameSet names = NameSetOf(preset);
    EXPECT_EQ(names.size(), count);
    EXPECT_EQ(NamesOf(preset), count == 171 ? InShortListOrder(names) : InMasterOrder(names));
    EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.entries[1].name, "Scaled Input Texture Downsample Index");
    EXPECT_EQ(preset.entries.back().name, "Paint Shininess");
    for (const sPresetEntry& entry : preset.entries) {
      EXPECT_GE(entry.value, 0.0f) << entry.name;
      EXPECT_LE(entry.value, 1.0f) << entry.name;
      if (IsSwitch(entry.name)) {
        EXPECT_NE(entry.value, 0.5f) << entry.name;
      }
    }
    for (const std::string& name : GF::persistentAdjustments()) EXPECT_FALSE(preset.Value(name)) << name;
  }
  // The relative differs from the code in exactly the given names, which the code sends with the given values.
  void ExpectRelative(const char* code, const char* relative, const std::vector<sValue>& changes) {
    SCOPED_TRACE(std::string(code) + " from " + relative);
    NameSet expected;
    for (const sValue& change : changes) {
      expected.insert(change.name);
      EXPECT_EQ(ValueOf(code, change.name), change.value) << change.name;
    }
    EXPECT_EQ(expected.size(), changes.size());
    EXPECT_EQ(DifferingShared(Preset(code), Preset(relative)), expected);
  }
  CPresetLibrary m_library;
};

TEST_F(AbstractAndCollagePresetsTest, AbstractStylesSendTheirListsOnce) {
  const struct {
    const char* code;
    std::size_t count;
  } cases[] = {{"NS3Distort", 199}, {"NS3DistortSFine", 199}, {"NAbsCollage", 171}, {"NAbsInk", 171}, {"NAbs1", 186},
               {"NAbs2", 186},      {"NAbs3", 186},           {"NAbs4", 186},       {"NAbs5", 186},   {"NAbs6", 186}};
  for (const auto& c : cases) ExpectSendsItsList(c.code, c.count);
}

TEST_F(AbstractAndCollagePresetsTest, TheThreeListsNest) {
  for (const char* code : {"NAbs2", "NAbs3", "NAbs4", "NAbs5", "NAbs6"})
    EXPECT_EQ(NamesOf(Preset(code)), NamesOf(Preset("NAbs1"))) << code;
  EXPECT_EQ(NamesOf(Preset("NAbsInk")), NamesOf(Preset("NAbsCollage")));
  EXPECT_EQ(NamesOf(Preset("NS3DistortSFine")), NamesOf(Preset("NS3Distort")));
  EXPECT_EQ(Beyond(Preset("NAbs1"), Preset("NAbsCollage")), kBeyondShortList);
  EXPECT_TRUE(Beyond(Preset("NAbsCollage"), Preset("NAbs1")).empty());
  EXPECT_EQ(Beyond(Preset("NS3Distort"), Preset("NAbs1")), kBeyondMiddleList);
  EXPECT_TRUE(Beyond(Preset("NAbs1"), Preset("NS3Distort")).empty());
}

TEST_F(AbstractAndCollagePresetsTest, TheShortListSendsPaintEnableLate) {
  const struct {
    std::size_t position;  // from 1
    const char* name;
  } places[] = {{1, "Pigmora Style"},
                {3, "Fine Mask P"},
                {152, "Turbulence Scale"},
                {153, "Turbulence Use Flow Field On/Off"},
                {154, "Paint Height Scale"},
                {161, "Paint Dabwork Scale"},
                {162, "Paint Enable On/Off"},
                {163, "Paint On Layers Only On/Off"},
                {171, "Paint Shininess"}};
  for (const char* code : kShortListCodes) {
    const sPreset& preset = Preset(code);
    ASSERT_EQ(preset.entries.size(), 171u) << code;
    for (const auto& place : places)
      EXPECT_EQ(preset.entries[place.position - 1].name, place.name) << code << " at " << place.position;
  }
  // The longer lists send it at its place in the one order, right after the turbulence.
  for (const char* code : {"NAbs1", "NS3Distort", "NStrings2", "NCutoutAbs2", "NSharp"}) {
    const Names names = NamesOf(Preset(code));
    const auto at = std::find(names.begin(), names.end(), "Paint Enable On/Off");
    ASSERT_NE(at, names.begin());
    ASSERT_NE(at, names.end());
    EXPECT_EQ(*(at - 1), "Turbulence Use Flow Field On/Off") << code;
  }
}

// NAbs1 is given whole; a row that names several adjustments gives each of them that value. With the
// signature matrix below these rows check all 186 values.
TEST_F(AbstractAndCollagePresetsTest, TheValuesOfNAbs1) {
  const struct {
    std::vector<const char*> names;
    float value;
  } rows[] = {
      {{"Pigmora Style", "Scaled Input Texture Downsample Index", "Use Coarse Mask On/Off"}, 0.0f},
      {{"Fine Mask P", "Coarse Mask P"}, 0.876621f},
      {{"Fine Mask Phi", "Coarse Mask Phi"}, 0.992763f},
      {{"Fine Mask Epsilon", "Coarse Mask Epsilon"}, 0.307237f},
      {{"Fine Mask Scale", "Medium Mask Scale", "Coarse Mask Scale"}, 0.615385f},
      {{"Fine Mask Render Only On/Off", "Medium Mask Render Only On/Off", "Coarse Mask Render Only On/Off"}, 0.989474f},
      {{"Fine Mask Exponent", "Medium Mask Exponent", "Coarse Mask Exponent"}, 0.413158f},
      {{"Medium Mask P"}, 1.0f},
      {{"Medium Mask Phi"}, 0.5375f},
      {{"Medium Mask Epsilon"}, 0.744079f},
      {{"Tone Mapping Per Component On/Off"}, 1.0f},
      {{"Sharpness Sigma"}, 0.473684f},
      {{"Sharpness K"}, 0.3f},
      {{"Fine Sharpness Components", "Medium Sharpness Components", "Coarse Sharpness Components"}, 0.833333f},
      {{"Fine Sharpness", "Medium Sharpness", "Coarse Sharpness"}, 0.124671f},
      {{"Fine Layer Blend", "Medium Layer Blend", "Coarse Layer Blend"}, 0.018519f},
      {{"Fine Strength", "Medium Strength", "Coarse Strength"}, 0.5f},
      {{"Surface Strength", "Fine Maximum Strength"}, 1.0f},
      {{"Surface Height Scale"}, 0.015f},
      {{"Global Saturation"}, 0.6f},
      {{"Fine Hue", "Coarse Hue"}, 0.754605f},
      {{"Medium Hue"}, 0.590132f},
      {{"Fine Saturation", "Coarse Saturation"}, 0.676974f},
      {{"Medium Saturation"}, 0.859211f},
      {{"Fine Value", "Medium Value", "Coarse Value"}, 0.730921f},
      {{"Fine Flow Field Index", "Medium Flow Field Index", "Coarse Flow Field Index"}, 0.573684f},
      {{"Fine Distort Strength", "Medium Distort Strength", "Coarse Distort Strength"}, 0.0f},
      {{"Fine Distort Iterations", "Medium Distort Iterations", "Coarse Distort Iterations"}, 0.088235f},
      {{"Fine Distort Scale", "Medium Distort Scale", "Coarse Distort Scale"}, 0.230769f},
      {{"Fine Uniform Stipple On/Off", "Medium Uniform Stipple On/Off", "Coarse Uniform Stipple On/Off"}, 1.0f},
      {{"Fine Stipple On/Off", "Medium Stipple On/Off", "Coarse Stipple On/Off"}, 0.0f},
      {{"Fine Uniform Stipple Strength", "Coarse Uniform Stipple Strength"}, 0.175f},
      {{"Fine Uniform Stipple Scale", "Coarse Uniform Stipple Scale"}, 0.155263f},
      {{"Medium Uniform Stipple Strength"}, 0.132237f},
      {{"Medium Uniform Stipple Scale"}, 0.122368f},
      {{"Fine Diffusion Line Integral Iterations", "Medium Diffusion Line Integral Iterations",
        "Coarse Diffusion Line Integral Iterations"},
       0.303947f},
      {{"Fine Dilation/Erosion Iterations", "Medium Dilation/Erosion Iterations", "Coarse Dilation/Erosion Iterations"},
       0.2f},
      {{"Fine Mask Flow Field Dilation/Erosion Iterations", "Medium Mask Flow Field Dilation/Erosion Iterations",
        "Coarse Mask Flow Field Dilation/Erosion Iterations"},
       0.792105f},
      {{"Fine Mask Gradient Dilation/Erosion Iterations", "Medium Mask Gradient Dilation/Erosion Iterations",
        "Coarse Mask Gradient Dilation/Erosion Iterations"},
       0.173684f},
      {{"Fine Mask Flow Field Dilation On/Off", "Medium Mask Gradient Dilation On/Off", "Full Erosion On/Off"}, 1.0f},
      {{"Mask Dilation/Erosion Then Distort On/Off", "Purple On/Off", "Quantize On/Off"}, 0.0f},
      {{"Fine Dry Dabwork Strength", "Medium Dry Dabwork Strength", "Coarse Dry Dabwork Strength"}, 0.0f},
      {{"Turbulence Strength"}, 0.933553f},
      {{"Paint Enable On/Off", "Paint Impasto On/Off", "Paint On Layers Only On/Off"}, 0.0f},
      {{"Paint Height Scale"}, 0.5f},
      {{"Paint Diffuse Light"}, 0.473684f},
      {{"Paint Shininess Material"}, 0.45f},
      {{"Paint Shininess"}, 0.68125f},
      // The rest of the list.
      {{"Medium Mask Invert On/Off", "Coarse Mask Invert On/Off", "Fine Isotropic Gaussian On/Off",
        "Medium Isotropic Gaussian On/Off", "Coarse Isotropic Gaussian On/Off", "Fine Minimum Strength",
        "Surface Constant Color Strength", "Global Exponential Saturation On/Off", "Fine Perturb Flow Field On/Off",
        "Medium Perturb Flow Field On/Off", "Coarse Perturb Flow Field On/Off", "Medium Hatched On/Off",
        "Coarse Hatched On/Off", "Fine Non-Hatched Nearest Filtering On/Off",
        "Medium Non-Hatched Nearest Filtering On/Off", "Coarse Non-Hatched Nearest Filtering On/Off"},
       0.0f},
      {{"Sharpness Saturation Strength", "Sharpness Value Strength", "Color Density", "Fine Line Integral Iterations",
        "Medium Line Integral Iterations", "Coarse Line Integral Iterations"},
       0.5f},
      {{"Fine Sharpness Darken Strength", "Fine Sharpness Brighten Strength", "Medium Sharpness Darken Strength",
        "Medium Sharpness Brighten Strength", "Coarse Sharpness Darken Strength", "Coarse Sharpness Brighten Strength",
        "Fine Layer Paint Height Scale", "Medium Layer Paint Height Scale", "Coarse Layer Paint Height Scale"},
       0.25f},
      {{"Fine Isotropic Gaussian Sigma", "Medium Isotropic Gaussian Sigma", "Coarse Isotropic Gaussian Sigma"}, 0.375f},
      {{"Surface Use For Normal Map On/Off", "Use Surface Constant Color On/Off", "ST Smooth On/Off",
        "Flow Field Dilation/Erosion On/Off", "Flow Field Dilation/Erosion Pass Thru Mask On/Off",
        "Fine Mask Gradient Dilation On/Off", "Medium Mask Flow Field Dilation On/Off",
        "Coarse Mask Flow Field Dilation On/Off", "Coarse Mask Gradient Dilation On/Off",
        "Use Strength For Coarse Normal Map On/Off", "Fine Add To Normal Map On/Off", "Medium Add To Normal Map On/Off",
        "Coarse Add To Normal Map On/Off", "Turbulence Use Flow Field On/Off", "Fine Layer Paint Strength",
        "Medium Layer Paint Strength", "Coarse Layer Paint Strength", "Paint Light Direction Z"},
       1.0f},
      {{"Distort Texture Format", "Purple Cutoff"}, 0.166667f},
      {{"Fine Distort Dimension Multiplier", "Medium Distort Dimension Multiplier",
        "Coarse Distort Dimension Multiplier", "Fine Diffusion Dimension Multiplier",
        "Medium Diffusion Dimension Multiplier", "Coarse Diffusion Dimension Multiplier"},
       0.125f},
      {{"Medium Scaled Image Index", "Purple Mix"}, 0.1f},
      {{"Coarse Scaled Image Index", "Medium Normal Map Flow Field Index"}, 0.3f},
      {{"Quantization Levels"}, 0.28125f},
      {{"Normal Map Line Integral Iterations"}, 0.055556f},
      {{"Coarse Normal Map Flow Field Index"}, 0.625f},
      {{"Fine Dry Dabwork Scale", "Medium Dry Dabwork Scale", "Coarse Dry Dabwork Scale", "Dispersion Scale",
        "Paint Dabwork Scale"},
       0.153846f},
      {{"Dry Dabwork Constant Color R"}, 0.823529f},
      {{"Dry Dabwork Constant Color G"}, 0.705882f},
      {{"Dry Dabwork Constant Color B"}, 0.54902f},
      {{"Dispersion Strength"}, 0.057237f},
      {{"Turbulence Scale"}, 0.463816f},
      {{"Paint On Layers Only Exponent"}, 0.04f},
      {{"Global Height Scale"}, 0.18f},
      {{"Paint Light Direction X"}, 0.27f},
      {{"Paint Light Direction Y"}, 0.73f},
      {{"Paint Ambient Light"}, 0.12f},
  };
  for (const auto& row : rows)
    for (const char* name : row.names) EXPECT_EQ(ValueOf("NAbs1", name), row.value) << name;
}

// The values that set the ten apart; kNotSent where the style's list lacks the name.
TEST_F(AbstractAndCollagePresetsTest, TheAbstractSignatureMatrix) {
  const struct {
    const char* name;
    std::array<float, kAbstract> values;
  } rows[] = {
      {"Fine Mask P",
       {0.8f, 0.6f, 0.876621f, 0.876621f, 0.876621f, 0.876621f, 0.876621f, 0.876621f, 0.876621f, 0.876621f}},
      {"Fine Mask Render Only On/Off",
       {0.0f, 0.0f, 0.0f, 0.989474f, 0.989474f, 0.989474f, 0.989474f, 0.082237f, 0.082237f, 0.082237f}},
      {"Fine Mask Invert On/Off", {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Medium Mask Render Only On/Off",
       {0.0f, 0.0f, 0.0f, 0.0f, 0.989474f, 0.989474f, 0.989474f, 0.906579f, 0.906579f, 0.906579f}},
      {"Coarse Mask Render Only On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.989474f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Use Coarse Mask On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Tone Mapping Per Component On/Off", {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Fine Sharpness",
       {0.010107f, 0.015f, 0.124671f, 0.124671f, 0.124671f, 0.124671f, 0.124671f, 0.124671f, 0.124671f, 0.124671f}},
      {"Fine Layer Blend",
       {0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.685185f, 0.685185f, 0.685185f, 0.685185f}},
      {"Medium Strength", {0.64388f, 0.64388f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Strength", {0.782917f, 0.782917f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Surface Strength", {0.25f, 0.25f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Fine Hue", {0.0f, 0.0f, kNotSent, kNotSent, 0.754605f, 0.754605f, 0.754605f, 0.754605f, 0.0f, 0.0f}},
      {"Fine Flow Field Index",
       {0.1f, 0.1f, 0.573684f, 0.573684f, 0.573684f, 0.573684f, 0.573684f, 0.573684f, 0.573684f, 0.0f}},
      {"Coarse Flow Field Index",
       {0.98112f, 0.98112f, 0.375f, 0.375f, 0.573684f, 0.573684f, 0.573684f, 0.573684f, 0.573684f, 0.0f}},
      {"Fine Distort Strength", {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.951389f}},
      {"Fine Distort Iterations",
       {0.281579f, 0.27f, 0.088235f, 0.088235f, 0.088235f, 0.088235f, 0.088235f, 0.088235f, 0.088235f, 0.967262f}},
      {"Medium Distort Iterations",
       {0.681579f, 1.0f, 0.615132f, 0.615132f, 0.088235f, 0.088235f, 0.088235f, 0.088235f, 0.088235f, 1.0f}},
      {"Fine Uniform Stipple On/Off", {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Medium Stipple On/Off", {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Hatched On/Off", {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Mask Flow Field Dilation/Erosion Iterations",
       {0.029412f, 0.029412f, 0.792105f, 0.792105f, 0.792105f, 0.792105f, 0.792105f, 0.792105f, 0.792105f, 0.792105f}},
      {"Purple On/Off", {0.982422f, 0.982422f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Paint Enable On/Off", {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Paint Impasto On/Off", {1.0f, 1.0f, kNotSent, kNotSent, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < kAbstract; ++i) {
      const std::optional<float> value = Preset(kAbstractCodes[i]).Value(row.name);
      if (row.values[i] == kNotSent) {
        EXPECT_FALSE(value) << row.name << " in " << kAbstractCodes[i];
      } else {
        EXPECT_EQ(value, row.values[i]) << row.name << " in " << kAbstractCodes[i];
      }
    }
  }
}

// Each member of the abstract series changes a few values of the one before it, and the two pairs of
// close relatives differ only where stated.
TEST_F(AbstractAndCollagePresetsTest, EachRelativeChangesOnlyItsStatedValues) {
  const struct {
    const char* code;
    const char* relative;
    std::vector<sValue> changes;
  } cases[] = {
      {"NAbs2",
       "NAbs1",
       {{"Coarse Mask Epsilon", 0.691447f},
        {"Coarse Mask Render Only On/Off", 1.0f},
        {"Use Coarse Mask On/Off", 1.0f},
        {"Coarse Hue", 0.005263f},
        {"Coarse Saturation", 0.678947f},
        {"Coarse Value", 0.938816f},
        {"Coarse Uniform Stipple Strength", 0.243421f},
        {"Coarse Uniform Stipple Scale", 0.086842f}}},
      {"NAbs3", "NAbs2", {{"Fine Layer Blend", 0.685185f}, {"Paint Impasto On/Off", 1.0f}}},
      {"NAbs4",
       "NAbs3",
       {{"Fine Mask Render Only On/Off", 0.082237f},
        {"Medium Mask Render Only On/Off", 0.906579f},
        {"Paint Impasto On/Off", 0.0f}}},
      {"NAbs5", "NAbs4", {{"Fine Hue", 0.0f}, {"Fine Saturation", 0.604605f}, {"Fine Value", 0.265789f}}},
      {"NAbs6",
       "NAbs5",
       {{"Fine Flow Field Index", 0.0f},
        {"Medium Flow Field Index", 0.0f},
        {"Coarse Flow Field Index", 0.0f},
        {"Fine Distort Strength", 0.951389f},
        {"Fine Distort Iterations", 0.967262f},
        {"Medium Distort Strength", 1.0f},
        {"Medium Distort Iterations", 1.0f},
        {"Coarse Distort Strength", 1.0f},
        {"Coarse Distort Iterations", 1.0f}}},
      {"NAbsInk", "NAbsCollage", {{"Fine Mask Render Only On/Off", 0.989474f}}},
      {"NS3DistortSFine",
       "NS3Distort",
       {{"Fine Mask P", 0.6f},
        {"Fine Mask Phi", 0.59f},
        {"Fine Mask Exponent", 0.45f},
        {"Fine Sharpness", 0.015f},
        {"Fine Distort Iterations", 0.27f},
        {"Fine Distort Scale", 1.0f},
        {"Medium Distort Iterations", 1.0f},
        {"Medium Distort Scale", 1.0f}}},
  };
  for (const auto& c : cases) ExpectRelative(c.code, c.relative, c.changes);
}

// On the 171 names it sends, NAbsCollage gives 33 of them other values than NAbs1.
TEST_F(AbstractAndCollagePresetsTest, NAbsCollageIsNAbs1OnTheShortList) {
  ExpectRelative("NAbsCollage",
                 "NAbs1",
                 {
                     {"Fine Mask Render Only On/Off", 0.0f},
                     {"Medium Mask P", 0.876621f},
                     {"Medium Mask Phi", 0.277778f},
                     {"Medium Mask Epsilon", 0.0f},
                     {"Medium Mask Render Only On/Off", 0.0f},
                     {"Medium Mask Exponent", 0.0f},
                     {"Coarse Mask Phi", 0.277778f},
                     {"Coarse Mask Epsilon", 0.0f},
                     {"Coarse Mask Render Only On/Off", 0.0f},
                     {"Coarse Mask Exponent", 0.0f},
                     {"Medium Sharpness", 0.001645f},
                     {"Coarse Sharpness", 0.03125f},
                     {"Medium Strength", 0.0f},
                     {"Coarse Strength", 0.0f},
                     {"Medium Flow Field Index", 0.1f},
                     {"Coarse Flow Field Index", 0.375f},
                     {"Medium Distort Iterations", 0.615132f},
                     {"Medium Uniform Stipple On/Off", 0.0f},
                     {"Medium Uniform Stipple Strength", 0.5f},
                     {"Medium Uniform Stipple Scale", 0.166667f},
                     {"Coarse Uniform Stipple On/Off", 0.0f},
                     {"Coarse Uniform Stipple Strength", 0.5f},
                     {"Coarse Uniform Stipple Scale", 0.166667f},
                     {"Medium Line Integral Iterations", 0.944444f},
                     {"Coarse Non-Hatched Nearest Filtering On/Off", 1.0f},
                     {"Medium Diffusion Line Integral Iterations", 0.029412f},
                     {"Coarse Diffusion Line Integral Iterations", 0.029412f},
                     {"Medium Dilation/Erosion Iterations", 0.029412f},
                     {"Coarse Dilation/Erosion Iterations", 0.088235f},
                     {"Medium Mask Flow Field Dilation/Erosion Iterations", 0.029412f},
                     {"Medium Mask Gradient Dilation/Erosion Iterations", 0.029412f},
                     {"Coarse Mask Flow Field Dilation/Erosion Iterations", 0.029412f},
                     {"Coarse Mask Gradient Dilation/Erosion Iterations", 0.029412f},
                 });
}

// NS3Distort gives 91 of the 186 names it shares with NAbs1 other values, and sends the 13 further names of
// its list with these.
TEST_F(AbstractAndCollagePresetsTest, NS3DistortIsNAbs1WithTheLongerList) {
  ExpectRelative("NS3Distort",
                 "NAbs1",
                 {
                     {"Fine Mask P", 0.8f},
                     {"Fine Mask Phi", 0.7f},
                     {"Fine Mask Epsilon", 0.3f},
                     {"Fine Mask Render Only On/Off", 0.0f},
                     {"Fine Mask Invert On/Off", 1.0f},
                     {"Fine Mask Exponent", 0.2f},
                     {"Medium Mask P", 0.0f},
                     {"Medium Mask Phi", 1.0f},
                     {"Medium Mask Epsilon", 0.98763f},
                     {"Medium Mask Render Only On/Off", 0.0f},
                     {"Medium Mask Exponent", 0.0f},
                     {"Coarse Mask Phi", 0.277778f},
                     {"Coarse Mask Epsilon", 0.0f},
                     {"Coarse Mask Render Only On/Off", 0.0f},
                     {"Coarse Mask Exponent", 0.0f},
                     {"Tone Mapping Per Component On/Off", 0.0f},
                     {"Sharpness K", 0.5f},
                     {"Fine Sharpness Components", 0.5f},
                     {"Fine Sharpness", 0.010107f},
                     {"Medium Sharpness", 0.010107f},
                     {"Coarse Sharpness", 0.021265f},
                     {"Fine Isotropic Gaussian Sigma", 0.997396f},
                     {"Medium Isotropic Gaussian Sigma", 0.997396f},
                     {"Coarse Isotropic Gaussian On/Off", 1.0f},
                     {"Coarse Isotropic Gaussian Sigma", 0.5f},
                     {"Medium Strength", 0.64388f},
                     {"Coarse Strength", 0.782917f},
                     {"Surface Strength", 0.25f},
                     {"Surface Height Scale", 0.125f},
                     {"Color Density", 0.389323f},
                     {"Fine Hue", 0.0f},
                     {"Fine Saturation", 0.5f},
                     {"Fine Value", 0.5f},
                     {"Medium Hue", 0.0f},
                     {"Medium Saturation", 0.5f},
                     {"Medium Value", 0.5f},
                     {"Coarse Hue", 0.0f},
                     {"Coarse Saturation", 0.5f},
                     {"Coarse Value", 0.5f},
                     {"Fine Flow Field Index", 0.1f},
                     {"Medium Flow Field Index", 0.1f},
                     {"Coarse Flow Field Index", 0.98112f},
                     {"Fine Distort Strength", 1.0f},
                     {"Fine Distort Iterations", 0.281579f},
                     {"Fine Distort Scale", 0.651316f},
                     {"Medium Distort Strength", 1.0f},
                     {"Medium Distort Iterations", 0.681579f},
                     {"Medium Distort Scale", 0.651316f},
                     {"Coarse Scaled Image Index", 0.5f},
                     {"Fine Uniform Stipple On/Off", 0.0f},
                     {"Fine Uniform Stipple Strength", 0.5f},
                     {"Fine Uniform Stipple Scale", 0.166667f},
                     {"Medium Stipple On/Off", 1.0f},
                     {"Medium Uniform Stipple On/Off", 0.0f},
                     {"Medium Uniform Stipple Strength", 0.5f},
                     {"Medium Uniform Stipple Scale", 0.166667f},
                     {"Coarse Uniform Stipple On/Off", 0.0f},
                     {"Coarse Uniform Stipple Strength", 0.5f},
                     {"Coarse Uniform Stipple Scale", 0.166667f},
                     {"Fine Hatched On/Off", 1.0f},
                     {"Medium Hatched On/Off", 1.0f},
                     {"Coarse Non-Hatched Nearest Filtering On/Off", 1.0f},
                     {"Fine Diffusion Line Integral Iterations", 0.029412f},
                     {"Medium Diffusion Line Integral Iterations", 0.029412f},
                     {"Coarse Diffusion Line Integral Iterations", 0.029412f},
                     {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", 0.0f},
                     {"Fine Dilation/Erosion Iterations", 0.0f},
                     {"Medium Dilation/Erosion Iterations", 0.074056f},
                     {"Coarse Dilation/Erosion Iterations", 0.246257f},
                     {"Fine Mask Flow Field Dilation/Erosion Iterations", 0.029412f},
                     {"Fine Mask Gradient Dilation/Erosion Iterations", 0.029412f},
                     {"Medium Mask Flow Field Dilation/Erosion Iterations", 0.029412f},
                     {"Medium Mask Gradient Dilation/Erosion Iterations", 0.029412f},
                     {"Coarse Mask Flow Field Dilation/Erosion Iterations", 0.029412f},
                     {"Coarse Mask Gradient Dilation/Erosion Iterations", 0.029412f},
                     {"Full Erosion On/Off", 0.962891f},
                     {"Purple On/Off", 0.982422f},
                     {"Normal Map Line Integral Iterations", 0.023438f},
                     {"Coarse Normal Map Flow Field Index", 0.020833f},
                     {"Fine Add To Normal Map On/Off", 0.966146f},
                     {"Medium Add To Normal Map On/Off", 0.966146f},
                     {"Dispersion Strength", 0.563151f},
                     {"Dispersion Scale", 0.0f},
                     {"Turbulence Strength", 1.0f},
                     {"Turbulence Scale", 0.387248f},
                     {"Turbulence Use Flow Field On/Off", 0.96875f},
                     {"Paint Enable On/Off", 1.0f},
                     {"Paint Impasto On/Off", 1.0f},
                     {"Paint Height Scale", 0.0f},
                     {"Paint Ambient Light", 0.13151f},
                     {"Paint Shininess Material", 0.583333f},
                 });
  EXPECT_EQ(DifferingShared(Preset("NS3Distort"), Preset("NAbs1")).size(), 91u);
  const sValue further[] = {{"Clamp Bug On/Off", 1.0f},
                            {"Tone Mapping Non Per Component Method On/Off", 0.0f},
                            {"Fine Use Mask Sharpness On/Off", 0.0f},
                            {"Fine Mask Sharpness", 0.005625f},
                            {"Medium Use Mask Sharpness On/Off", 0.0f},
                            {"Medium Mask Sharpness", 0.005625f},
                            {"Coarse Use Mask Sharpness On/Off", 0.0f},
                            {"Coarse Mask Sharpness", 0.03125f},
                            {"Fine Original Strength", 0.0f},
                            {"Medium Original Strength", 0.0f},
                            {"Coarse Original Strength", 0.0f},
                            {"Color Graphics Controller Render Position", 0.166667f},
                            {"Paint Impasto Covers Surface On/Off", 0.0f}};
  for (const sValue& value : further) {
    EXPECT_EQ(ValueOf("NS3Distort", value.name), value.value) << value.name;
    EXPECT_EQ(ValueOf("NS3DistortSFine", value.name), value.value) << value.name;
  }
}

TEST_F(AbstractAndCollagePresetsTest, WhatAllTenAbstractAndDistortStylesShare) {
  // 86 of the 171 names that all ten send carry one value in every one of them.
  int alike = 0;
  for (const sPresetEntry& entry : Preset("NAbsCollage").entries) {
    bool same = true;
    for (const char* code : kAbstractCodes) same = same && Preset(code).Value(entry.name) == entry.value;
    alike += same;
  }
  EXPECT_EQ(alike, 86);
  const sValue shared[] = {{"Pigmora Style", 0.0f},
                           {"Global Saturation", 0.6f},
                           {"Paint Light Direction X", 0.27f},
                           {"Paint Light Direction Y", 0.73f},
                           {"Paint Light Direction Z", 1.0f},
                           {"Fine Dry Dabwork Strength", 0.0f},
                           {"Medium Dry Dabwork Strength", 0.0f},
                           {"Coarse Dry Dabwork Strength", 0.0f}};
  const Names on = {"Surface Use For Normal Map On/Off", "Use Surface Constant Color On/Off", "ST Smooth On/Off",
                    "Flow Field Dilation/Erosion On/Off", "Full Erosion On/Off", "Turbulence Use Flow Field On/Off"};
  const Names off = {"Fine Perturb Flow Field On/Off", "Medium Perturb Flow Field On/Off",
                     "Coarse Perturb Flow Field On/Off", "Quantize On/Off", "Paint On Layers Only On/Off"};
  for (const char* code : kAbstractCodes) {
    SCOPED_TRACE(code);
    for (const sValue& value : shared) EXPECT_EQ(ValueOf(code, value.name), value.value) << value.name;
    for (const std::string& name : on) EXPECT_TRUE(ReadsOn(ValueOf(code, name))) << name;
    for (const std::string& name : off) EXPECT_FALSE(ReadsOn(ValueOf(code, name))) << name;
    const float turbulence = ValueOf(code, "Turbulence Strength");
    EXPECT_TRUE(turbulence == 1.0f || turbulence == 0.933553f) << turbulence;
  }
  // The two distorted styles send 0, 0.5 and 0.5 as every level's hue, saturation and value.
  for (const char* code : {"NS3Distort", "NS3DistortSFine"}) {
    for (const char* level : {"Fine", "Medium", "Coarse"}) {
      EXPECT_EQ(ValueOf(code, std::string(level) + " Hue"), 0.0f) << code << " " << level;
      EXPECT_EQ(ValueOf(code, std::string(level) + " Saturation"), 0.5f) << code << " " << level;
      EXPECT_EQ(ValueOf(code, std::string(level) + " Value"), 0.5f) << code << " " << level;
    }
  }
}

// S3A, a menu style of the longer list, holds every name of NS3Distort and differs from it in 16 values.
TEST_F(AbstractAndCollagePresetsTest, S3AIsCloseToNS3Distort) {
  const sPreset& s3a = Preset("S3A");
  const sPreset& distort = Preset("NS3Distort");
  ASSERT_EQ(s3a.entries.size(), 257u);
  EXPECT_TRUE(Beyond(distort, s3a).empty());
  EXPECT_EQ(Beyond(s3a, distort).size(), 58u);
  const NameSet expected = {"Fine Mask P",
                            "Fine Mask Phi",
                            "Fine Mask Epsilon",
                            "Fine Mask Invert On/Off",
                            "Fine Mask Exponent",
                            "Tone Mapping Per Component On/Off",
                            "Sharpness K",
                            "Fine Sharpness Components",
                            "Fine Minimum Strength",
                            "Fine Strength",
                            "Medium Strength",
                            "Fine Distort Strength",
                            "Fine Distort Iterations",
                            "Medium Distort Strength",
                            "Fine Stipple On/Off",
                            "Fine Dilation/Erosion Iterations"};
  EXPECT_EQ(DifferingShared(distort, s3a), expected);
}

TEST_F(AbstractAndCollagePresetsTest, HowTheRendererReadsTheAbstractStyles) {
  const struct {
    const char* code;
    const char* name;
    bool on;
  } switches[] = {
      {"NAbs1", "Fine Mask Render Only On/Off", true},    {"NAbsInk", "Fine Mask Render Only On/Off", true},
      {"NAbs4", "Fine Mask Render Only On/Off", false},   {"NAbs4", "Medium Mask Render Only On/Off", true},
      {"NS3Distort", "Purple On/Off", true},              {"NS3Distort", "Full Erosion On/Off", true},
      {"NS3Distort", "Turbulence Use Flow Field On/Off", true},
      {"NS3Distort", "Fine Add To Normal Map On/Off", true},
      {"NS3Distort", "Medium Add To Normal Map On/Off", true},
      {"NAbs3", "Paint Impasto On/Off", true},            {"NAbs3", "Paint Enable On/Off", false},
  };
  for (const auto& s : switches) EXPECT_EQ(ReadsOn(ValueOf(s.code, s.name)), s.on) << s.code << ": " << s.name;

  const struct {
    const char* code;
    const char* name;
    float min, max;
    int reads;
  } wholes[] = {
      {"NAbs1", "Fine Distort Iterations", 0, 16, 1},
      {"NS3DistortSFine", "Fine Distort Iterations", 0, 16, 4},
      {"NS3Distort", "Fine Distort Iterations", 0, 16, 4},
      {"NAbsCollage", "Medium Distort Iterations", 0, 16, 10},
      {"NS3Distort", "Medium Distort Iterations", 0, 16, 11},
      {"NAbs6", "Fine Distort Iterations", 0, 16, 16},
      {"NAbs6", "Medium Distort Iterations", 0, 16, 16},  // 1 is capped at the top
      {"NS3Distort", "Fine Flow Field Index", 0, 4, 0},
      {"NAbs1", "Fine Flow Field Index", 0, 4, 2},
      {"NAbs1", "Coarse Flow Field Index", 1, 4, 3},
      {"NAbsCollage", "Coarse Flow Field Index", 1, 4, 2},
      {"NS3Distort", "Coarse Flow Field Index", 1, 4, 4},
      {"NAbs6", "Fine Flow Field Index", 0, 4, 0},
      {"NAbs6", "Coarse Flow Field Index", 1, 4, 1},
      {"NS3Distort", "Fine Mask Flow Field Dilation/Erosion Iterations", 0, 16, 0},
      {"NS3Distort", "Medium Dilation/Erosion Iterations", 0, 16, 1},
      {"NAbsCollage", "Coarse Dilation/Erosion Iterations", 0, 16, 1},
      {"NAbs1", "Fine Mask Gradient Dilation/Erosion Iterations", 0, 16, 2},
      {"NAbs1", "Fine Dilation/Erosion Iterations", 0, 16, 3},
      {"NS3Distort", "Coarse Dilation/Erosion Iterations", 0, 16, 4},
      {"NAbs1", "Fine Mask Flow Field Dilation/Erosion Iterations", 0, 16, 13},
      {"NS3Distort", "Fine Diffusion Line Integral Iterations", 0, 16, 0},
      {"NAbs1", "Fine Diffusion Line Integral Iterations", 0, 16, 5},
      {"NAbs1", "Fine Line Integral Iterations", 0, 8, 4},
      {"NAbsCollage", "Medium Line Integral Iterations", 0, 8, 8},
      {"NAbs1", "Coarse Line Integral Iterations", 0, 16, 8},
      {"NAbs1", "Fine Layer Blend", 0, 26, 0},
      {"NAbs3", "Fine Layer Blend", 0, 26, 18},
      {"NS3Distort", "Fine Sharpness Components", 0, 2, 1},
      {"NAbs1", "Fine Sharpness Components", 0, 2, 2},
      {"NAbs1", "Pigmora Style", 0, 2, 0},
  };
  for (const auto& w : wholes)
    EXPECT_EQ(WholeNumber(ValueOf(w.code, w.name), w.min, w.max), w.reads) << w.code << ": " << w.name;

  const struct {
    const char* code;
    const char* name;
    float min, max, reads;
  } reals[] = {  // "about" as the readings are rounded
      {"NS3Distort", "Fine Distort Strength", 0, 8, 8},
      {"NAbs6", "Fine Distort Strength", 0, 8, 7.61f},
      {"NAbs1", "Fine Distort Scale", 0.1f, 4, 1},
      {"NS3Distort", "Fine Distort Scale", 0.1f, 4, 2.64f},
      {"NS3DistortSFine", "Fine Distort Scale", 0.1f, 4, 4},
      {"NAbs1", "Fine Mask Scale", 0.2f, 1.5f, 1},
      {"NAbs1", "Fine Mask Exponent", 1, 4, 2.24f},
      {"NAbsCollage", "Medium Mask Exponent", 1, 4, 1},
      {"NAbs1", "Fine Sharpness", 0, 800, 99.7f},
      {"NAbs1", "Surface Strength", 0, 2, 2},
      {"NS3Distort", "Surface Strength", 0, 2, 0.5f},
      {"NAbs1", "Paint Height Scale", 0, 2, 1},
      {"NS3Distort", "Fine Saturation", -1, 1, 0},
  };
  for (const auto& r : reals)
    EXPECT_NEAR(RealNumber(ValueOf(r.code, r.name), r.min, r.max), r.reads, 0.05f) << r.code << ": " << r.name;
}

TEST_F(AbstractAndCollagePresetsTest, CollageStylesSendTheirListsOnce) {
  const struct {
    const char* code;
    std::size_t count;
  } cases[] = {{"NCollage", 171},  {"NStripes", 171},   {"NSpots", 171},      {"NStrings", 171},
               {"NStrings2", 186}, {"NCutoutAbs", 171}, {"NCutoutAbs2", 186}, {"NSharp", 186}};
  for (const auto& c : cases) ExpectSendsItsList(c.code, c.count);
  // One short list and one longer list, the same as the abstract styles'.
  for (const char* code : kShortListCodes) EXPECT_EQ(NamesOf(Preset(code)), NamesOf(Preset("NCollage"))) << code;
  for (const char* code : {"NStrings2", "NCutoutAbs2", "NSharp"})
    EXPECT_EQ(NamesOf(Preset(code)), NamesOf(Preset("NAbs1"))) << code;
}

// NCollage is given whole; a row that names several adjustments gives each of them that value. With the
// signature matrix, the stripe base and the NSharp table below these rows check all 171 values.
TEST_F(AbstractAndCollagePresetsTest, TheValuesOfNCollage) {
  const struct {
    std::vector<const char*> names;
    float value;
  } rows[] = {
      {{"Pigmora Style", "Scaled Input Texture Downsample Index", "Use Coarse Mask On/Off"}, 0.0f},
      {{"Fine Mask P", "Medium Mask P", "Coarse Mask P"}, 0.876621f},
      {{"Fine Mask Phi"}, 0.992763f},
      {{"Fine Mask Epsilon"}, 0.307237f},
      {{"Fine Mask Scale", "Medium Mask Epsilon", "Coarse Mask Epsilon"}, 0.0f},
      {{"Fine Mask Render Only On/Off"}, 0.095395f},
      {{"Medium Mask Render Only On/Off", "Coarse Mask Render Only On/Off"}, 0.0f},
      {{"Fine Mask Exponent"}, 0.413158f},
      {{"Medium Mask Phi", "Coarse Mask Phi"}, 0.277778f},
      {{"Tone Mapping Per Component On/Off"}, 1.0f},
      {{"Sharpness K"}, 0.3f},
      {{"Fine Sharpness"}, 0.124671f},
      {{"Medium Sharpness"}, 0.001645f},
      {{"Coarse Sharpness"}, 0.03125f},
      {{"Fine Layer Blend", "Medium Layer Blend", "Coarse Layer Blend"}, 0.018519f},
      {{"Fine Minimum Strength", "Medium Strength", "Coarse Strength"}, 0.0f},
      {{"Fine Strength"}, 0.5f},
      {{"Fine Maximum Strength"}, 1.0f},
      {{"Fine Flow Field Index"}, 0.573684f},
      {{"Medium Flow Field Index", "Medium Scaled Image Index"}, 0.1f},
      {{"Coarse Flow Field Index"}, 0.375f},
      {{"Coarse Scaled Image Index"}, 0.3f},
      {{"Fine Distort Strength", "Medium Distort Strength", "Coarse Distort Strength"}, 0.0f},
      {{"Fine Perturb Flow Field On/Off", "Medium Perturb Flow Field On/Off", "Coarse Perturb Flow Field On/Off"},
       0.0f},
      {{"Fine Uniform Stipple On/Off"}, 1.0f},
      {{"Medium Uniform Stipple On/Off", "Coarse Uniform Stipple On/Off"}, 0.0f},
      {{"Fine Uniform Stipple Scale"}, 0.155263f},
      {{"Medium Line Integral Iterations"}, 0.944444f},
      {{"ST Smooth On/Off", "Flow Field Dilation/Erosion On/Off", "Fine Mask Flow Field Dilation On/Off",
        "Medium Mask Gradient Dilation On/Off", "Coarse Mask Flow Field Dilation On/Off"},
       1.0f},
      {{"Purple On/Off", "Quantize On/Off", "Global Exponential Saturation On/Off", "Paint Enable On/Off"}, 0.0f},
      {{"Global Saturation"}, 0.6f},
      {{"Fine Dry Dabwork Strength", "Medium Dry Dabwork Strength", "Coarse Dry Dabwork Strength"}, 0.0f},
      {{"Dispersion Strength"}, 0.057237f},
      {{"Turbulence Strength"}, 0.933553f},
      {{"Paint Shininess"}, 0.68125f},
      // The rest of the list.
      {{"Medium Mask Scale", "Coarse Mask Scale"}, 0.615385f},
      {{"Medium Mask Invert On/Off", "Medium Mask Exponent", "Coarse Mask Invert On/Off", "Coarse Mask Exponent",
        "Fine Isotropic Gaussian On/Off", "Surface Constant Color Strength", "Coarse Stipple On/Off",
        "Fine Hatched On/Off", "Fine Non-Hatched Nearest Filtering On/Off",
        "Medium Non-Hatched Nearest Filtering On/Off", "Paint On Layers Only On/Off"},
       0.0f},
      {{"Fine Isotropic Gaussian Sigma"}, 0.375f},
      {{"Surface Use For Normal Map On/Off", "Use Surface Constant Color On/Off",
        "Coarse Non-Hatched Nearest Filtering On/Off", "Fine Mask Gradient Dilation On/Off",
        "Medium Mask Flow Field Dilation On/Off", "Coarse Mask Gradient Dilation On/Off",
        "Use Strength For Coarse Normal Map On/Off", "Fine Add To Normal Map On/Off", "Medium Add To Normal Map On/Off",
        "Coarse Add To Normal Map On/Off", "Turbulence Use Flow Field On/Off", "Fine Layer Paint Strength",
        "Medium Layer Paint Strength", "Coarse Layer Paint Strength", "Paint Light Direction Z"},
       1.0f},
      {{"Distort Texture Format", "Purple Cutoff"}, 0.166667f},
      {{"Fine Distort Dimension Multiplier", "Medium Distort Dimension Multiplier",
        "Coarse Distort Dimension Multiplier", "Fine Diffusion Dimension Multiplier",
        "Coarse Diffusion Dimension Multiplier"},
       0.125f},
      {{"Medium Distort Scale", "Coarse Distort Scale"}, 0.230769f},
      {{"Coarse Distort Iterations"}, 0.088235f},
      {{"Fine Line Integral Iterations", "Paint Height Scale"}, 0.5f},
      {{"Coarse Diffusion Line Integral Iterations", "Medium Mask Flow Field Dilation/Erosion Iterations",
        "Medium Mask Gradient Dilation/Erosion Iterations", "Coarse Mask Flow Field Dilation/Erosion Iterations",
        "Coarse Mask Gradient Dilation/Erosion Iterations"},
       0.029412f},
      {{"Purple Mix"}, 0.1f},
      {{"Normal Map Line Integral Iterations"}, 0.055556f},
      {{"Medium Normal Map Flow Field Index"}, 0.3f},
      {{"Fine Dry Dabwork Scale", "Medium Dry Dabwork Scale", "Coarse Dry Dabwork Scale", "Dispersion Scale"},
       0.153846f},
      {{"Dry Dabwork Constant Color R"}, 0.823529f},
      {{"Dry Dabwork Constant Color G"}, 0.705882f},
      {{"Fine Layer Paint Height Scale", "Medium Layer Paint Height Scale", "Coarse Layer Paint Height Scale"}, 0.25f},
      {{"Paint On Layers Only Exponent"}, 0.04f},
      {{"Global Height Scale"}, 0.18f},
      {{"Paint Light Direction X"}, 0.27f},
      {{"Paint Ambient Light"}, 0.12f},
  };
  for (const auto& row : rows)
    for (const char* name : row.names) EXPECT_EQ(ValueOf("NCollage", name), row.value) << name;
}

// The 25 values that set the eight apart most.
TEST_F(AbstractAndCollagePresetsTest, TheCollageSignatureMatrix) {
  const struct {
    const char* name;
    std::array<float, kCollage> values;
  } rows[] = {
      {"Fine Mask P", {0.876621f, 0.097368f, 0.097368f, 0.097368f, 0.097368f, 0.0f, 0.0f, 0.876621f}},
      {"Fine Mask Phi", {0.992763f, 0.056579f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.277778f}},
      {"Fine Mask Epsilon", {0.307237f, 0.0f, 0.0f, 0.0f, 0.0f, 0.819079f, 0.819079f, 0.0f}},
      {"Fine Mask Scale", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.580263f, 0.580263f, 0.615385f}},
      {"Fine Mask Render Only On/Off",
       {0.095395f, 0.935526f, 0.935526f, 0.935526f, 0.947368f, 0.111842f, 0.111842f, 0.0f}},
      {"Fine Mask Exponent", {0.413158f, 1.0f, 0.051316f, 0.051316f, 0.051316f, 0.051316f, 0.051316f, 0.0f}},
      {"Medium Mask P", {0.876621f, 0.282237f, 0.282237f, 0.282237f, 0.013158f, 0.282237f, 0.282237f, 0.000651f}},
      {"Medium Mask Render Only On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.941447f, 0.933553f, 0.933553f, 0.0f}},
      {"Coarse Mask Render Only On/Off",
       {0.0f, 0.028289f, 0.028289f, 0.028289f, 0.028289f, 0.904605f, 0.904605f, 0.0f}},
      {"Use Coarse Mask On/Off", {0.0f, 0.989474f, 0.989474f, 0.989474f, 0.989474f, 0.989474f, 0.989474f, 0.0f}},
      {"Tone Mapping Per Component On/Off", {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.115789f}},
      {"Sharpness K", {0.3f, 0.966447f, 0.966447f, 0.966447f, 0.966447f, 0.966447f, 0.966447f, 0.078947f}},
      {"Medium Sharpness", {0.001645f, 0.13273f, 0.13273f, 0.13273f, 0.141776f, 0.13273f, 0.13273f, 1.0f}},
      {"Medium Strength", {0.0f, 0.902632f, 0.902632f, 0.902632f, 0.5f, 0.902632f, 0.902632f, 0.830729f}},
      {"Coarse Strength", {0.0f, 0.6875f, 0.6875f, 0.6875f, 0.6875f, 0.6875f, 0.6875f, 0.628255f}},
      {"Fine Flow Field Index", {0.573684f, 0.660526f, 0.660526f, 0.660526f, 0.660526f, 0.660526f, 0.660526f, 0.1f}},
      {"Fine Distort Strength", {0.0f, 0.964474f, 0.964474f, 0.964474f, 0.964474f, 0.964474f, 0.964474f, 0.0f}},
      {"Fine Distort Iterations", {0.088235f, 0.748684f, 0.748684f, 0.0f, 0.0f, 0.0f, 0.0f, 0.088235f}},
      {"Medium Distort Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.964474f, 0.0f, 0.0f, 0.0f}},
      {"Fine Perturb Flow Field On/Off", {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}},
      {"Fine Uniform Stipple Scale", {0.155263f, 0.467763f, 1.0f, 1.0f, 0.995395f, 1.0f, 1.0f, 0.166667f}},
      {"Medium Uniform Stipple On/Off", {0.0f, 0.741447f, 0.741447f, 0.741447f, 0.871711f, 0.741447f, 0.741447f, 0.0f}},
      {"Fine Mask Gradient Dilation/Erosion Iterations",
       {0.173684f, 0.173684f, 0.173684f, 0.173684f, 0.173684f, 0.642105f, 0.642105f, 0.029412f}},
      {"Medium Hatched On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
      {"Paint Enable On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const auto& row : rows)
    for (std::size_t i = 0; i < kCollage; ++i)
      EXPECT_EQ(ValueOf(kCollageCodes[i], row.name), row.values[i]) << row.name << " in " << kCollageCodes[i];
}

// The five stripe styles send NCollage's values but for the signature names and 24 names they all send alike.
TEST_F(AbstractAndCollagePresetsTest, TheStripeStylesShareOneBase) {
  const struct {
    const char* name;
    float collage, stripes;
  } shared[] = {
      {"Fine Mask Invert On/Off", 0.0f, 0.183553f},
      {"Medium Mask Phi", 0.277778f, 0.119079f},
      {"Coarse Mask P", 0.876621f, 0.2625f},
      {"Coarse Mask Phi", 0.277778f, 0.758553f},
      {"Sharpness Sigma", 0.473684f, 0.289474f},
      {"Sharpness Saturation Strength", 0.5f, 0.011184f},
      {"Sharpness Value Strength", 0.5f, 0.651316f},
      {"Fine Sharpness", 0.124671f, 0.141776f},
      {"Fine Sharpness Darken Strength", 0.25f, 0.238487f},
      {"Fine Sharpness Brighten Strength", 0.25f, 0.218586f},
      {"Medium Sharpness Darken Strength", 0.25f, 0.013322f},
      {"Medium Sharpness Brighten Strength", 0.25f, 0.183388f},
      {"Coarse Sharpness", 0.03125f, 0.221711f},
      {"Coarse Sharpness Darken Strength", 0.25f, 0.019408f},
      {"Coarse Sharpness Brighten Strength", 0.25f, 0.057566f},
      {"Fine Distort Scale", 0.230769f, 0.721053f},
      {"Fine Stipple On/Off", 0.0f, 0.036184f},
      {"Fine Uniform Stipple On/Off", 1.0f, 0.871711f},
      {"Fine Uniform Stipple Strength", 0.175f, 0.2f},
      {"Medium Uniform Stipple Strength", 0.5f, 0.524342f},
      {"Medium Uniform Stipple Scale", 0.166667f, 0.385526f},
      {"Coarse Uniform Stipple On/Off", 0.0f, 0.759211f},
      {"Coarse Uniform Stipple Strength", 0.5f, 0.767105f},
      {"Coarse Uniform Stipple Scale", 0.166667f, 0.805263f},
  };
  const Names signature = {"Fine Mask P",
                           "Fine Mask Phi",
                           "Fine Mask Epsilon",
                           "Fine Mask Scale",
                           "Fine Mask Render Only On/Off",
                           "Fine Mask Exponent",
                           "Medium Mask P",
                           "Medium Mask Render Only On/Off",
                           "Coarse Mask Render Only On/Off",
                           "Use Coarse Mask On/Off",
                           "Tone Mapping Per Component On/Off",
                           "Sharpness K",
                           "Medium Sharpness",
                           "Medium Strength",
                           "Coarse Strength",
                           "Fine Flow Field Index",
                           "Fine Distort Strength",
                           "Fine Distort Iterations",
                           "Medium Distort Strength",
                           "Fine Perturb Flow Field On/Off",
                           "Fine Uniform Stipple Scale",
                           "Medium Uniform Stipple On/Off",
                           "Fine Mask Gradient Dilation/Erosion Iterations",
                           "Medium Hatched On/Off",
                           "Paint Enable On/Off"};
  ASSERT_EQ(signature.size(), 25u);
  std::map<std::string, float> stripes;
  for (const auto& row : shared) {
    EXPECT_EQ(ValueOf("NCollage", row.name), row.collage) << row.name;
    stripes[row.name] = row.stripes;
  }
  ASSERT_EQ(stripes.size(), 24u);
  for (const char* code : kStripeCodes) {
    SCOPED_TRACE(code);
    for (const sPresetEntry& entry : Preset("NCollage").entries) {
      if (std::find(signature.begin(), signature.end(), entry.name) != signature.end()) continue;
      const auto found = stripes.find(entry.name);
      EXPECT_EQ(ValueOf(code, entry.name), found != stripes.end() ? found->second : entry.value) << entry.name;
    }
  }
}

// The fifteen names that only the three styles of the longer list send.
TEST_F(AbstractAndCollagePresetsTest, TheFurtherNamesOfTheLongerList) {
  const std::array<const char*, 3> codes = {"NStrings2", "NCutoutAbs2", "NSharp"};
  const struct {
    const char* name;
    std::array<float, 3> values;
  } rows[] = {
      {"Fine Sharpness Components", {0.833333f, 0.833333f, 0.833333f}},
      {"Medium Sharpness Components", {0.833333f, 0.833333f, 0.944079f}},
      {"Coarse Sharpness Components", {0.833333f, 0.833333f, 0.833333f}},
      {"Fine Hue", {0.0f, 0.0f, 0.0f}},
      {"Fine Saturation", {0.819079f, 0.384211f, 0.5f}},
      {"Fine Value", {0.824342f, 0.592763f, 0.5f}},
      {"Medium Hue", {0.541447f, 0.634868f, 0.0f}},
      {"Medium Saturation", {0.769079f, 0.690789f, 0.5f}},
      {"Medium Value", {0.825658f, 0.759868f, 0.5f}},
      {"Coarse Hue", {0.0f, 0.461842f, 0.0f}},
      {"Coarse Saturation", {0.5f, 0.723026f, 0.5f}},
      {"Coarse Value", {0.5f, 0.725658f, 0.5f}},
      {"Mask Dilation/Erosion Then Distort On/Off", {0.0f, 0.0f, 0.0f}},
      {"Paint Impasto On/Off", {0.0f, 0.0f, 0.0f}},
      {"Paint Diffuse Light", {0.473684f, 0.473684f, 0.473684f}},
  };
  NameSet names;
  for (const auto& row : rows) {
    names.insert(row.name);
    for (std::size_t i = 0; i < codes.size(); ++i)
      EXPECT_EQ(ValueOf(codes[i], row.name), row.values[i]) << row.name << " in " << codes[i];
  }
  EXPECT_EQ(names, kBeyondShortList);
  for (const char* code : codes) EXPECT_EQ(Beyond(Preset(code), Preset("NCollage")), kBeyondShortList) << code;
}

TEST_F(AbstractAndCollagePresetsTest, EachCollageRelativeChangesOnlyItsStatedValues) {
  const struct {
    const char* code;
    const char* relative;
    std::vector<sValue> changes;
  } cases[] = {
      {"NSpots",
       "NStripes",
       {{"Fine Mask Phi", 0.0f}, {"Fine Mask Exponent", 0.051316f}, {"Fine Uniform Stipple Scale", 1.0f}}},
      {"NStrings", "NSpots", {{"Fine Distort Iterations", 0.0f}}},
      {"NCutoutAbs",
       "NStrings",
       {{"Fine Mask P", 0.0f},
        {"Fine Mask Phi", 1.0f},
        {"Fine Mask Epsilon", 0.819079f},
        {"Fine Mask Scale", 0.580263f},
        {"Fine Mask Gradient Dilation/Erosion Iterations", 0.642105f},
        {"Fine Mask Render Only On/Off", 0.111842f},
        {"Medium Mask Render Only On/Off", 0.933553f},
        {"Coarse Mask Render Only On/Off", 0.904605f}}},
      // Its 171 shared names carry exactly NCutoutAbs's values.
      {"NCutoutAbs2", "NCutoutAbs", {}},
  };
  for (const auto& c : cases) ExpectRelative(c.code, c.relative, c.changes);
  EXPECT_EQ(ValueOf("NStripes", "Fine Distort Iterations"), 0.748684f);
}

// NStrings2 is NStrings with 28 values changed, mostly giving the medium level the fine level's settings.
TEST_F(AbstractAndCollagePresetsTest, NStrings2IsNStringsWithTheMediumLevelLikeTheFine) {
  const struct {
    const char* name;
    float strings, strings2;
  } rows[] = {
      {"Fine Mask Render Only On/Off", 0.935526f, 0.947368f},
      {"Medium Mask P", 0.282237f, 0.013158f},
      {"Medium Mask Phi", 0.119079f, 0.0f},
      {"Medium Mask Scale", 0.615385f, 0.0f},
      {"Medium Mask Render Only On/Off", 0.0f, 0.941447f},
      {"Medium Mask Invert On/Off", 0.0f, 0.183553f},
      {"Medium Mask Exponent", 0.0f, 0.051316f},
      {"Coarse Mask Epsilon", 0.0f, 0.334868f},
      {"Medium Sharpness", 0.13273f, 0.141776f},
      {"Medium Sharpness Darken Strength", 0.013322f, 0.238487f},
      {"Medium Sharpness Brighten Strength", 0.183388f, 0.218586f},
      {"Medium Strength", 0.902632f, 0.5f},
      {"Medium Flow Field Index", 0.1f, 0.660526f},
      {"Medium Distort Strength", 0.0f, 0.964474f},
      {"Medium Distort Iterations", 0.615132f, 0.0f},
      {"Medium Distort Scale", 0.230769f, 0.721053f},
      {"Medium Perturb Flow Field On/Off", 0.0f, 1.0f},
      {"Fine Uniform Stipple Strength", 0.2f, 0.069737f},
      {"Fine Uniform Stipple Scale", 1.0f, 0.995395f},
      {"Medium Stipple On/Off", 0.0f, 0.036184f},
      {"Medium Uniform Stipple On/Off", 0.741447f, 0.871711f},
      {"Medium Uniform Stipple Strength", 0.524342f, 0.2f},
      {"Medium Uniform Stipple Scale", 0.385526f, 1.0f},
      {"Medium Line Integral Iterations", 0.944444f, 0.5f},
      {"Medium Diffusion Line Integral Iterations", 0.029412f, 0.303947f},
      {"Medium Dilation/Erosion Iterations", 0.029412f, 0.2f},
      {"Medium Mask Flow Field Dilation/Erosion Iterations", 0.029412f, 0.792105f},
      {"Medium Mask Gradient Dilation/Erosion Iterations", 0.029412f, 0.173684f},
  };
  std::vector<sValue> changes;
  for (const auto& row : rows) {
    EXPECT_EQ(ValueOf("NStrings", row.name), row.strings) << row.name;
    changes.push_back({row.name, row.strings2});
  }
  ASSERT_EQ(changes.size(), 28u);
  ExpectRelative("NStrings2", "NStrings", changes);
  EXPECT_EQ(Beyond(Preset("NStrings2"), Preset("NStrings")), kBeyondShortList);
  // Most of what the medium level takes is the fine level's value.
  for (const char* suffix : {" Sharpness", " Sharpness Darken Strength", " Sharpness Brighten Strength",
                             " Flow Field Index", " Distort Strength", " Distort Scale", " Perturb Flow Field On/Off",
                             " Stipple On/Off", " Line Integral Iterations", " Diffusion Line Integral Iterations",
                             " Dilation/Erosion Iterations", " Mask Flow Field Dilation/Erosion Iterations",
                             " Mask Gradient Dilation/Erosion Iterations", " Mask Invert On/Off", " Mask Exponent"})
    EXPECT_EQ(ValueOf("NStrings2", std::string("Medium") + suffix), ValueOf("NStrings2", std::string("Fine") + suffix))
        << suffix;
}

// NSharp sends NCollage's values but for the signature names and these 50.
TEST_F(AbstractAndCollagePresetsTest, NSharpIsItsOwnBase) {
  const struct {
    const char* name;
    float collage, sharp;
  } rows[] = {
      {"Medium Mask Phi", 0.277778f, 0.001302f},
      {"Medium Mask Epsilon", 0.0f, 1.0f},
      {"Sharpness Saturation Strength", 0.5f, 0.083553f},
      {"Sharpness Value Strength", 0.5f, 0.984868f},
      {"Fine Sharpness", 0.124671f, 0.0225f},
      {"Fine Sharpness Darken Strength", 0.25f, 1.0f},
      {"Fine Sharpness Brighten Strength", 0.25f, 1.0f},
      {"Medium Sharpness Darken Strength", 0.25f, 0.540365f},
      {"Medium Sharpness Brighten Strength", 0.25f, 1.0f},
      {"Coarse Sharpness", 0.03125f, 0.417969f},
      {"Coarse Sharpness Darken Strength", 0.25f, 1.0f},
      {"Coarse Sharpness Brighten Strength", 0.25f, 1.0f},
      {"Medium Isotropic Gaussian On/Off", 0.0f, 1.0f},
      {"Medium Isotropic Gaussian Sigma", 0.375f, 0.0f},
      {"Coarse Isotropic Gaussian On/Off", 0.0f, 1.0f},
      {"Coarse Isotropic Gaussian Sigma", 0.375f, 0.996745f},
      {"Surface Strength", 1.0f, 0.5f},
      {"Surface Height Scale", 0.015f, 0.125f},
      {"Color Density", 0.5f, 0.389933f},
      {"Medium Flow Field Index", 0.1f, 0.05f},
      {"Coarse Flow Field Index", 0.375f, 0.025f},
      {"Medium Distort Iterations", 0.615132f, 0.088235f},
      {"Medium Perturb Flow Field On/Off", 0.0f, 1.0f},
      {"Coarse Perturb Flow Field On/Off", 0.0f, 1.0f},
      {"Fine Uniform Stipple On/Off", 1.0f, 0.0f},
      {"Fine Uniform Stipple Strength", 0.175f, 0.5f},
      {"Medium Stipple On/Off", 0.0f, 0.914062f},
      {"Medium Line Integral Iterations", 0.944444f, 0.5f},
      {"Coarse Line Integral Iterations", 0.5f, 0.954687f},
      {"Coarse Hatched On/Off", 0.0f, 1.0f},
      {"Fine Diffusion Line Integral Iterations", 0.303947f, 0.029412f},
      {"Medium Diffusion Line Integral Iterations", 0.029412f, 0.160938f},
      {"Medium Diffusion Dimension Multiplier", 0.125f, 0.325521f},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", 1.0f, 0.0f},
      {"Fine Dilation/Erosion Iterations", 0.2f, 0.029412f},
      {"Medium Dilation/Erosion Iterations", 0.029412f, 0.409505f},
      {"Coarse Dilation/Erosion Iterations", 0.088235f, 0.485156f},
      {"Fine Mask Flow Field Dilation/Erosion Iterations", 0.792105f, 0.029412f},
      {"Full Erosion On/Off", 1.0f, 0.929688f},
      {"Quantize On/Off", 0.0f, 0.220313f},
      {"Quantization Levels", 0.28125f, 0.44375f},
      {"Coarse Normal Map Flow Field Index", 0.625f, 0.576563f},
      {"Dry Dabwork Constant Color B", 0.54902f, 0.54362f},
      {"Dispersion Strength", 0.057237f, 0.0f},
      {"Turbulence Strength", 0.933553f, 0.999349f},
      {"Turbulence Scale", 0.463816f, 0.387248f},
      {"Paint Dabwork Scale", 0.153846f, 0.180021f},
      {"Paint Light Direction Y", 0.73f, 0.710938f},
      {"Paint Shininess Material", 0.45f, 0.177734f},
      {"Paint Shininess", 0.68125f, 0.41862f},
  };
  NameSet expected;
  for (const auto& row : rows) {
    EXPECT_EQ(ValueOf("NCollage", row.name), row.collage) << row.name;
    EXPECT_EQ(ValueOf("NSharp", row.name), row.sharp) << row.name;
    expected.insert(row.name);
  }
  ASSERT_EQ(expected.size(), 50u);
  // The signature names in which NSharp departs from NCollage.
  for (const char* name : {"Fine Mask Phi", "Fine Mask Epsilon", "Fine Mask Scale", "Fine Mask Render Only On/Off",
                           "Fine Mask Exponent", "Medium Mask P", "Tone Mapping Per Component On/Off", "Sharpness K",
                           "Medium Sharpness", "Medium Strength", "Coarse Strength", "Fine Flow Field Index",
                           "Fine Uniform Stipple Scale", "Fine Mask Gradient Dilation/Erosion Iterations",
                           "Medium Hatched On/Off", "Paint Enable On/Off"})
    expected.insert(name);
  EXPECT_EQ(DifferingShared(Preset("NSharp"), Preset("NCollage")), expected);
  // Heavy sharpening: every darken and brighten strength 1 but the medium level's darkening.
  for (const char* level : {"Fine", "Medium", "Coarse"}) {
    const std::string darken = std::string(level) + " Sharpness Darken Strength";
    EXPECT_EQ(ValueOf("NSharp", darken), std::string(level) == "Medium" ? 0.540365f : 1.0f) << darken;
    EXPECT_EQ(ValueOf("NSharp", std::string(level) + " Sharpness Brighten Strength"), 1.0f) << level;
  }
}

TEST_F(AbstractAndCollagePresetsTest, WhatTheEightCollageStylesShare) {
  // Of the 171 names that all eight send, 78 carry one value in all eight and 32 more one value in all but NSharp.
  int all = 0, allButSharp = 0;
  for (const sPresetEntry& entry : Preset("NCollage").entries) {
    bool same = true;
    for (const char* code : kCollageCodes)
      if (std::string(code) != "NSharp") same = same && Preset(code).Value(entry.name) == entry.value;
    if (!same) continue;
    if (Preset("NSharp").Value(entry.name) == entry.value) {
      ++all;
    } else {
      ++allButSharp;
    }
  }
  EXPECT_EQ(all, 78);
  EXPECT_EQ(allButSharp, 32);
  const sValue everyOne[] = {{"Pigmora Style", 0.0f},
                             {"Scaled Input Texture Downsample Index", 0.0f},
                             {"Fine Layer Blend", 0.018519f},
                             {"Medium Layer Blend", 0.018519f},
                             {"Coarse Layer Blend", 0.018519f},
                             {"Fine Minimum Strength", 0.0f},
                             {"Fine Strength", 0.5f},
                             {"Fine Maximum Strength", 1.0f},
                             {"Fine Dry Dabwork Strength", 0.0f},
                             {"Medium Dry Dabwork Strength", 0.0f},
                             {"Coarse Dry Dabwork Strength", 0.0f},
                             {"Coarse Distort Strength", 0.0f},
                             {"ST Smooth On/Off", 1.0f},
                             {"Flow Field Dilation/Erosion On/Off", 1.0f},
                             {"Fine Mask Flow Field Dilation On/Off", 1.0f},
                             {"Fine Mask Gradient Dilation On/Off", 1.0f},
                             {"Medium Mask Flow Field Dilation On/Off", 1.0f},
                             {"Medium Mask Gradient Dilation On/Off", 1.0f},
                             {"Coarse Mask Flow Field Dilation On/Off", 1.0f},
                             {"Coarse Mask Gradient Dilation On/Off", 1.0f},
                             {"Purple On/Off", 0.0f},
                             {"Global Saturation", 0.6f},
                             {"Global Exponential Saturation On/Off", 0.0f},
                             {"Medium Scaled Image Index", 0.1f},
                             {"Coarse Scaled Image Index", 0.3f}};
  const sValue allButNSharp[] = {{"Paint Enable On/Off", 0.0f},     {"Fine Hatched On/Off", 0.0f},
                                 {"Medium Hatched On/Off", 0.0f},   {"Coarse Hatched On/Off", 0.0f},
                                 {"Quantize On/Off", 0.0f},         {"Turbulence Strength", 0.933553f},
                                 {"Dispersion Strength", 0.057237f}};
  for (const char* code : kCollageCodes) {
    SCOPED_TRACE(code);
    for (const sValue& value : everyOne) EXPECT_EQ(ValueOf(code, value.name), value.value) << value.name;
    if (std::string(code) == "NSharp") continue;
    for (const sValue& value : allButNSharp) EXPECT_EQ(ValueOf(code, value.name), value.value) << value.name;
  }
  // NSharp hatches the medium and coarse levels only and paints with height and light.
  const sValue sharp[] = {{"Paint Enable On/Off", 1.0f},         {"Fine Hatched On/Off", 0.0f},
                          {"Medium Hatched On/Off", 1.0f},       {"Coarse Hatched On/Off", 1.0f},
                          {"Quantize On/Off", 0.220313f},        {"Turbulence Strength", 0.999349f},
                          {"Dispersion Strength", 0.0f}};
  for (const sValue& value : sharp) EXPECT_EQ(ValueOf("NSharp", value.name), value.value) << value.name;
}

TEST_F(AbstractAndCollagePresetsTest, HowTheRendererReadsTheCollageStyles) {
  const struct {
    const char* code;
    const char* name;
    bool on;
  } switches[] = {
      {"NStripes", "Fine Mask Render Only On/Off", true},      {"NCutoutAbs", "Fine Mask Render Only On/Off", false},
      {"NStrings2", "Fine Mask Render Only On/Off", true},     {"NStrings2", "Medium Mask Render Only On/Off", true},
      {"NCutoutAbs", "Medium Mask Render Only On/Off", true},  {"NCutoutAbs", "Coarse Mask Render Only On/Off", true},
      {"NCollage", "Fine Mask Render Only On/Off", false},     {"NStripes", "Coarse Mask Render Only On/Off", false},
      {"NStripes", "Use Coarse Mask On/Off", true},            {"NStripes", "Fine Mask Invert On/Off", false},
      {"NStripes", "Fine Uniform Stipple On/Off", true},       {"NStripes", "Medium Uniform Stipple On/Off", true},
      {"NStripes", "Coarse Uniform Stipple On/Off", true},     {"NStripes", "Fine Stipple On/Off", false},
      {"NSharp", "Full Erosion On/Off", true},                 {"NSharp", "Medium Stipple On/Off", true},
      {"NSharp", "Quantize On/Off", false},                    {"NSharp", "Tone Mapping Per Component On/Off", false},
  };
  for (const auto& s : switches) EXPECT_EQ(ReadsOn(ValueOf(s.code, s.name)), s.on) << s.code << ": " << s.name;

  const struct {
    const char* code;
    const char* name;
    float min, max;
    int reads;
  } wholes[] = {
      {"NStripes", "Fine Distort Iterations", 0, 16, 12},
      {"NCollage", "Fine Distort Iterations", 0, 16, 1},
      {"NStrings", "Fine Distort Iterations", 0, 16, 0},
      {"NCollage", "Medium Distort Iterations", 0, 16, 10},
      {"NStripes", "Fine Flow Field Index", 0, 4, 3},
      {"NCollage", "Fine Flow Field Index", 0, 4, 2},
      {"NSharp", "Fine Flow Field Index", 0, 4, 0},
      {"NCollage", "Coarse Flow Field Index", 1, 4, 2},
      {"NSharp", "Coarse Flow Field Index", 1, 4, 1},
      {"NCollage", "Fine Layer Blend", 0, 26, 0},
      {"NSharp", "Fine Sharpness Components", 0, 2, 2},
      {"NSharp", "Medium Sharpness Components", 0, 2, 2},
      {"NCollage", "Quantization Levels", 1, 16, 5},
      {"NSharp", "Quantization Levels", 1, 16, 8},
      {"NCollage", "Fine Mask Gradient Dilation/Erosion Iterations", 0, 16, 2},
      {"NCutoutAbs", "Fine Mask Gradient Dilation/Erosion Iterations", 0, 16, 10},
      {"NCollage", "Distort Texture Format", 0, 2, 0},
      {"NCollage", "Medium Scaled Image Index", 0, 4, 0},
      {"NCollage", "Coarse Scaled Image Index", 0, 4, 1},
  };
  for (const auto& w : wholes)
    EXPECT_EQ(WholeNumber(ValueOf(w.code, w.name), w.min, w.max), w.reads) << w.code << ": " << w.name;

  const struct {
    const char* code;
    const char* name;
    float min, max, reads;
  } reals[] = {  // "about" as the readings are rounded
      {"NCollage", "Fine Mask P", 0, 70, 61.36f},
      {"NStripes", "Fine Mask P", 0, 70, 6.82f},
      {"NStripes", "Fine Distort Strength", 0, 8, 7.72f},
      {"NSharp", "Medium Sharpness", 0, 800, 800},
  };
  for (const auto& r : reals)
    EXPECT_NEAR(RealNumber(ValueOf(r.code, r.name), r.min, r.max), r.reads, 0.05f) << r.code << ": " << r.name;
}

class AbstractAndCollageStylesTest : public dabwork_testing::RecordingTargetTest {
protected:
  static constexpr float kDefault = 0.25f;
  void SetUp() override {
    RecordingTargetTest::SetUp();
    // The names that only the longer lists send get a default of their own, so that a reset shows.
    for (const NameSet* names : {&kBeyondShortList, &kBeyondMiddleList})
      for (const std::string& name : *names) m_target.defaults[name] = m_target.values[name] = kDefault;
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  const sPreset& Preset(const std::string& code) {
    const sPreset* preset = m_library.Find(code);
    EXPECT_NE(preset, nullptr) << code;
    static const sPreset kNone;
    return preset ? *preset : kNone;
  }
  // Every code runs its own preset, in order, after the common dry brush; none of them is in the menu.
  void ExpectEachCodeRunsItsPreset(const std::vector<const char*>& codes) {
    const auto& types = SF::styleTypes();
    for (const char* code : codes) {
      SCOPED_TRACE(code);
      EXPECT_TRUE(SF::hasPreset(code));
      EXPECT_EQ(std::find(types.begin(), types.end(), code), types.end());
      m_target.sent.clear();
      m_target.blendModes.clear();
      SF::setStyle(code);
      EXPECT_EQ(SF::dryBrushImageNameForStyle(code), "dryDabwork.png");
      EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
      const sPreset& preset = Preset(code);
      ASSERT_EQ(m_target.sent.size(), preset.entries.size());
      for (std::size_t i = 0; i < m_target.sent.size(); ++i) {
        EXPECT_EQ(m_target.sent[i].first, preset.entries[i].name);
        EXPECT_EQ(m_target.sent[i].second, preset.entries[i].value);
      }
    }
    EXPECT_EQ(m_target.textures, 1);
  }
  // The names whose values change when the second style follows the first.
  NameSet Changes(const char* from, const char* to) {
    SF::setStyle(from);
    const RecordingTarget::Values before = m_target.values;
    SF::setStyle(to);
    NameSet names;
    for (const auto& [name, value] : m_target.values) {
      const auto found = before.find(name);
      if (found == before.end() || found->second != value) names.insert(name);
    }
    return names;
  }
  // After the second style, the names that only the first sends are left to the reset, and the second's own
  // names carry its values.
  void ExpectResetsWhatItLacks(const char* from, const char* to, const NameSet& lacking) {
    SCOPED_TRACE(std::string(from) + " then " + to);
    EXPECT_EQ(Beyond(Preset(from), Preset(to)), lacking);
    SF::setStyle(from);
    SF::setStyle(to);
    ASSERT_TRUE(m_target.resetExcluding.has_value());
    for (const std::string& name : lacking) EXPECT_FALSE(m_target.resetExcluding->count(name)) << name;
    for (const sPresetEntry& entry : Preset(to).entries) {
      EXPECT_TRUE(m_target.resetExcluding->count(entry.name)) << entry.name;
      EXPECT_EQ(m_target.values[entry.name], entry.value) << entry.name;
    }
  }
  // Codes that differ from a style's code, if only in case, run nothing and reset everything.
  void ExpectNoPreset(const std::vector<const char*>& codes) {
    for (const char* code : codes) {
      SCOPED_TRACE(code);
      EXPECT_FALSE(SF::hasPreset(code));
      m_target.sent.clear();
      SF::setStyle(code);
      EXPECT_TRUE(m_target.sent.empty());
      ASSERT_TRUE(m_target.resetExcluding.has_value());
      EXPECT_EQ(m_target.resetExcluding->size(), GF::persistentAdjustments().size());
    }
  }
  CPresetLibrary m_library;
};

TEST_F(AbstractAndCollageStylesTest, EachAbstractCodeRunsItsPresetWithTheCommonDryBrush) {
  ExpectEachCodeRunsItsPreset({kAbstractCodes.begin(), kAbstractCodes.end()});
}

TEST_F(AbstractAndCollageStylesTest, AShorterAbstractListResetsWhatItLacks) {
  ExpectResetsWhatItLacks("NAbs1", "NAbsCollage", kBeyondShortList);
  ExpectResetsWhatItLacks("NS3Distort", "NAbs1", kBeyondMiddleList);
  SF::setStyle("NS3Distort");
  EXPECT_EQ(m_target.values["Clamp Bug On/Off"], 1.0f);
}

TEST_F(AbstractAndCollageStylesTest, SwitchingBetweenAbstractRelativesChangesOnlyTheirOwnNames) {
  // From NAbs1 to NAbsCollage: the fifteen names it lacks return to their defaults, and 33 values change.
  NameSet expected = DifferingShared(Preset("NAbsCollage"), Preset("NAbs1"));
  EXPECT_EQ(expected.size(), 33u);
  expected.insert(kBeyondShortList.begin(), kBeyondShortList.end());
  EXPECT_EQ(Changes("NAbs1", "NAbsCollage"), expected);
  for (const std::string& name : kBeyondShortList) EXPECT_EQ(m_target.values[name], kDefault) << name;

  EXPECT_EQ(Changes("NAbsCollage", "NAbsInk"), NameSet{"Fine Mask Render Only On/Off"});
  EXPECT_EQ(m_target.values["Fine Mask Render Only On/Off"], 0.989474f);
  EXPECT_EQ(Changes("NAbsInk", "NAbsCollage"), NameSet{"Fine Mask Render Only On/Off"});
  EXPECT_EQ(m_target.values["Fine Mask Render Only On/Off"], 0.0f);
  EXPECT_EQ(Changes("NAbs3", "NAbs4"),
            (NameSet{"Fine Mask Render Only On/Off", "Medium Mask Render Only On/Off", "Paint Impasto On/Off"}));
  EXPECT_EQ(Changes("NAbs4", "NAbs5"), (NameSet{"Fine Hue", "Fine Saturation", "Fine Value"}));
  for (const char* code : kAbstractCodes) EXPECT_TRUE(Changes(code, code).empty()) << code;
}

TEST_F(AbstractAndCollageStylesTest, AbstractCodesDifferingInCaseRunNoPreset) {
  ExpectNoPreset({"nabs1", "NABS1", "Nabs1", "NAbscollage", "NABSINK", "ns3distort", "NS3DistortSfine", "NAbs1 "});
}

TEST_F(AbstractAndCollageStylesTest, EachCollageCodeRunsItsPresetWithTheCommonDryBrush) {
  ExpectEachCodeRunsItsPreset({kCollageCodes.begin(), kCollageCodes.end()});
}

TEST_F(AbstractAndCollageStylesTest, AShorterCollageListResetsWhatItLacks) {
  ExpectResetsWhatItLacks("NCutoutAbs2", "NCutoutAbs", kBeyondShortList);
  ExpectResetsWhatItLacks("NSharp", "NCollage", kBeyondShortList);
  // From NCutoutAbs2 to NCutoutAbs only the fifteen names it lacks change: back to their defaults.
  EXPECT_EQ(Changes("NCutoutAbs2", "NCutoutAbs"), kBeyondShortList);
  for (const std::string& name : kBeyondShortList) EXPECT_EQ(m_target.values[name], kDefault) << name;
}

TEST_F(AbstractAndCollageStylesTest, SwitchingBetweenCollageRelativesChangesOnlyTheirOwnNames) {
  EXPECT_EQ(Changes("NStripes", "NSpots"),
            (NameSet{"Fine Mask Phi", "Fine Mask Exponent", "Fine Uniform Stipple Scale"}));
  EXPECT_EQ(Changes("NSpots", "NStrings"), NameSet{"Fine Distort Iterations"});
  EXPECT_EQ(m_target.values["Fine Distort Iterations"], 0.0f);
  EXPECT_EQ(Changes("NStrings", "NCutoutAbs").size(), 8u);
  for (const char* code : kCollageCodes) EXPECT_TRUE(Changes(code, code).empty()) << code;
}

// A capture holds each name of the style's list with the style's value, and every other name at its default.
TEST_F(AbstractAndCollageStylesTest, ACaptureHoldsTheListsValuesAndTheOtherDefaults) {
  for (const char* code : {"NCollage", "NStrings2", "NAbs1"}) {
    SCOPED_TRACE(code);
    const SF::Values values = SF::adjustmentValuesForStyle(code);
    for (const sPresetEntry& entry : Preset(code).entries) {
      const auto found = values.find(entry.name);
      ASSERT_NE(found, values.end()) << entry.name;
      EXPECT_EQ(found->second, entry.value) << entry.name;
    }
  }
  EXPECT_EQ(SF::adjustmentValue("Fine Hue", "NCollage"), double(kDefault));
  EXPECT_EQ(SF::adjustmentValue("Fine Hue", "NStrings2"), 0.0);
  EXPECT_TRUE(m_target.sent.empty());
}

TEST_F(AbstractAndCollageStylesTest, CollageCodesDifferingInCaseRunNoPreset) {
  ExpectNoPreset({"ncollage", "NSTRIPES", "Nspots", "NStrings ", "nstrings2", "NCutOutAbs", "NCutoutabs2", "Nsharp"});
}

}  // namespace
