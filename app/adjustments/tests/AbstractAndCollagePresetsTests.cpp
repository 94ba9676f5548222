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
#include "app/adjustments/tests/RecordingTarget.h"
#include "foundation/CTestAdjustments.h"

// The abstract styles, the distorted and hatched styles NS3Distort and NS3DistortSFine, and the collage,
// stripe, spot, string, cutout and sharp styles: internal codes that send the 171-, 186- or 199-name list.
namespace {

using SF = AdjustmentStyleFactory;
using GF = AdjustmentGraphicsFactory;
using QV::Foundation::CTestAdjustments;
using dabwork_testing::RecordingTarget;
using Names = std::vector<std::string>;
using NameSet = std::set<std::string>;

// Marks a name that the style does not send.
constexpr float kNotSent = -1.0f;

// The abstract and distort styles, in the order of the signature columns below.
constexpr std::size_t kAbstract = 10;
const std::array<const char*, kAbstract> kAbstractCodes = {"NS3Distort", "NS3DistortSFine", "NAbsCollage", "NAbsInk",
                                                           "NAbs1",      "NAbs2",           "NAbs3",       "NAbs4",
                                                           "NAbs5",      "NAbs6"};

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

bool IsSwitch(const std::string& name) {
  return name.ends_with(" On/Off") || name == "Original Blend Shader Program Bug";
}
bool ReadsOn(float value) { return value > 0.5f; }
int WholeNumber(float value, float min, float max) {
  return CTestAdjustments::DecodeAdjustmentFloatToInteger(value, CTestAdjustments::Range(min, max));
}
float RealNumber(float value, float min, float max) {
  return CTestAdjustments::DecodeAdjustmentFloatToFloat(value, CTestAdjustments::Range(min, max));
}

Names NamesOf(const sPreset& preset) {
  Names names;
  for (const sPresetEntry& entry : preset.entries) names.push_back(entry.name);
  return names;
}
NameSet NameSetOf(const sPreset& preset) {
  const Names names = NamesOf(preset);
  return NameSet(names.begin(), names.end());
}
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
  for (const char* code : {"NAbsCollage", "NAbsInk"}) {
    const sPreset& preset = Preset(code);
    ASSERT_EQ(preset.entries.size(), 171u) << code;
    for (const auto& place : places)
      EXPECT_EQ(preset.entries[place.position - 1].name, place.name) << code << " at " << place.position;
  }
  // The longer lists send it at its place in the one order, right after the turbulence.
  for (const char* code : {"NAbs1", "NS3Distort"}) {
    const Names names = NamesOf(Preset(code));
    const auto at = std::find(names.begin(), names.end(), "Paint Enable On/Off");
    ASSERT_NE(at, names.begin());
    ASSERT_NE(at, names.end());
    EXPECT_EQ(*(at - 1), "Turbulence Use Flow Field On/Off") << code;
  }
}

// NAbs1 is given whole; a row that names several adjustments gives each of them that value.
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

class AbstractAndCollageStylesTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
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

}  // namespace
