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

namespace AlternativePresetsTests {

using dabwork_testing::Names;
using dabwork_testing::NameSet;
using dabwork_testing::Differences;
using dabwork_testing::IsSwitch;
using dabwork_testing::NamesOf;
using dabwork_testing::ReadsOn;

using GF = AdjustmentGraphicsFactory;
using SF = AdjustmentStyleFactory;

// The alternative medium, hatched and frayed styles; the value tables below have one column per code, in this
// order.
const std::array<const char*, 13> kCodes = {"M1Alt", "M2Alt", "M3Alt", "M4Alt", "M5Alt", "H1Alt", "H2Alt",
                                            "H3Alt", "H4Alt", "F1Alt", "F2Alt", "F3Alt", "F4Alt"};
const char* const kOriginalBlend = "Original Blend Shader Program Bug";

class AlternativePresetsTest : public ::testing::Test {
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

TEST_F(AlternativePresetsTest, EachSendsItsNameSetInTheCommonOrder) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    const bool withOriginalBlend = std::string(code) == "H2Alt";
    const std::size_t count = withOriginalBlend ? 200 : 199;
    ASSERT_EQ(preset.entries.size(), count);
    EXPECT_EQ(NamesOf(preset), NamesOf(Template(withOriginalBlend ? "Set200" : "Set199")));
    EXPECT_EQ(preset.entries[0], (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.entries[1].name, "Scaled Input Texture Downsample Index");
    EXPECT_EQ(preset.entries.back().name, "Paint Shininess");
    EXPECT_EQ(preset.Value(kOriginalBlend).has_value(), withOriginalBlend);
    for (const sPresetEntry& entry : preset.entries) {
      EXPECT_GE(entry.value, 0.0f) << entry.name;
      EXPECT_LE(entry.value, 1.0f) << entry.name;
      EXPECT_FALSE(entry.name.rfind("Features", 0) == 0) << entry.name;
    }
    for (const std::string& name : GF::persistentAdjustments()) EXPECT_FALSE(preset.Value(name)) << name;
  }
}

TEST_F(AlternativePresetsTest, EachDiffersFromTheStyleItIsWrittenAgainstInItsListedValues) {
  const struct {
    const char* code;
    const char* relative;
    std::size_t differ;
  } cases[] = {{"M1Alt", "M2Alt", 10}, {"M2Alt", "M3Alt", 3},  {"M3Alt", "M5Alt", 21}, {"M5Alt", "M4Alt", 21},
               {"H1Alt", "H2Alt", 17}, {"H2Alt", "H4Alt", 19}, {"H3Alt", "H1Alt", 11}, {"H4Alt", "M5Alt", 12},
               {"F1Alt", "M3Alt", 15}, {"F2Alt", "F1Alt", 7},  {"F3Alt", "F2Alt", 0},  {"F4Alt", "F2Alt", 7}};
  for (const auto& c : cases)
    EXPECT_EQ(Differences(Preset(c.code), Preset(c.relative)).size(), c.differ) << c.code << " and " << c.relative;
  // The first of them against the common values of its name set.
  EXPECT_EQ(Differences(Preset("M4Alt"), Template("Set199")).size(), 37u);
  EXPECT_EQ(Differences(Preset("H1Alt"), Preset("H2Alt")).count(kOriginalBlend), 1u);
}

TEST_F(AlternativePresetsTest, StatedRelationsHoldNameForName) {
  EXPECT_EQ(Differences(Preset("M2Alt"), Preset("M3Alt")),
            (NameSet{"Scaled Input Texture Downsample Index", "Medium Sharpness", "Coarse Sharpness"}));
  EXPECT_TRUE(Differences(Preset("F3Alt"), Preset("F2Alt")).empty());
  EXPECT_EQ(Preset("F3Alt").entries, Preset("F2Alt").entries);
  EXPECT_EQ(Differences(Preset("F4Alt"), Preset("F2Alt")),
            (NameSet{"Medium Mask Exponent", "Sharpness K", "Sharpness Value Strength", "Medium Sharpness",
                     "Medium Diffusion Line Integral Iterations", "Medium Diffusion Dimension Multiplier",
                     "Medium Dilation/Erosion Iterations"}));
  EXPECT_EQ(Preset("M2Alt").Value("Scaled Input Texture Downsample Index"), 0.173438f);
  EXPECT_EQ(Preset("M2Alt").Value("Medium Sharpness"), 0.122461f);
  EXPECT_EQ(Preset("M2Alt").Value("Coarse Sharpness"), 0.104492f);
}

TEST_F(AlternativePresetsTest, AllThirteenShareTheFineLevelAndTheLighting) {
  const struct {
    const char* name;
    float value;
  } rows[] = {{"Fine Mask P", 0.913158f},
              {"Fine Mask Phi", 0.009211f},
              {"Fine Mask Epsilon", 0.0f},
              {"Fine Mask Scale", 0.069737f},
              {"Fine Mask Invert On/Off", 1.0f},
              {"Fine Mask Exponent", 0.0f},
              {"Fine Sharpness", 0.003618f},
              {"Fine Sharpness Darken Strength", 0.125987f},
              {"Fine Sharpness Brighten Strength", 0.184704f},
              {"Fine Minimum Strength", 0.0f},
              {"Fine Strength", 0.205722f},
              {"Fine Maximum Strength", 0.410082f},
              {"Fine Flow Field Index", 0.003947f},
              {"Fine Hatched On/Off", 1.0f},
              {"Fine Stipple On/Off", 0.0f},
              {"Fine Isotropic Gaussian On/Off", 0.0f},
              {"Fine Line Integral Iterations", 0.0f},
              {"Fine Diffusion Line Integral Iterations", 0.0f},
              {"Fine Perturb Flow Field On/Off", 0.011842f},
              {"Fine Mask Gradient Dilation On/Off", 0.001316f},
              {"Fine Dilation/Erosion Iterations", 0.029412f},
              {"Fine Layer Paint Height Scale", 0.461842f},
              {"Fine Layer Paint Strength", 0.130263f},
              {"Fine Layer Blend", 0.018519f},
              {"Medium Layer Blend", 0.018519f},
              {"Coarse Layer Blend", 0.018519f},
              {"Fine Hue", 0.0f},
              {"Medium Saturation", 0.5f},
              {"Coarse Value", 0.5f},
              {"Fine Dry Dabwork Strength", 0.0f},
              {"Medium Dry Dabwork Strength", 0.0f},
              {"Coarse Dry Dabwork Strength", 0.0f},
              {"Dispersion Strength", 0.0f},
              {"Fine Distort Strength", 0.0f},
              {"Medium Distort Strength", 0.0f},
              {"Coarse Distort Strength", 0.0f},
              {"Turbulence Strength", 0.999349f},
              {"Paint Enable On/Off", 1.0f},
              {"Paint Impasto On/Off", 1.0f},
              {"Paint Height Scale", 0.5f},
              {"Paint Light Direction X", 0.27f},
              {"Paint Light Direction Y", 0.710938f},
              {"Paint Light Direction Z", 1.0f},
              {"Paint Ambient Light", 0.12f},
              {"Paint Diffuse Light", 0.473684f},
              {"Paint Shininess Material", 0.177734f},
              {"Paint Shininess", 0.41862f},
              {"Use Coarse Mask On/Off", 0.0f},
              {"Coarse Non-Hatched Nearest Filtering On/Off", 1.0f},
              {"Global Saturation", 0.6f},
              {"Coarse Add To Normal Map On/Off", 1.0f}};
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    for (const auto& row : rows) EXPECT_EQ(preset.Value(row.name), row.value) << row.name;
    const std::optional<float> fullErosion = preset.Value("Full Erosion On/Off");
    ASSERT_TRUE(fullErosion);
    EXPECT_GE(*fullErosion, 0.929688f);
    EXPECT_LE(*fullErosion, 0.999349f);
    EXPECT_TRUE(preset.Value("Quantize On/Off") == 0.220313f || preset.Value("Quantize On/Off") == 0.013021f);
  }
}

// Values that tell the thirteen apart; the columns follow kCodes, no value where a style does not send the name.
TEST_F(AlternativePresetsTest, EachHasItsOwnValues) {
  const std::optional<float> _;
  const struct {
    const char* name;
    std::array<std::optional<float>, 13> values;
  } rows[] = {
      {"Scaled Input Texture Downsample Index",
       {0.0f, 0.173438f, 0.01875f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.01875f, 0.01875f, 0.01875f, 0.01875f}},
      {"Medium Mask P",
       {0.000651f, 0.979688f, 0.979688f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.979688f,
        0.979688f, 0.979688f, 0.979688f}},
      {"Medium Mask Epsilon",
       {1.0f, 0.182292f, 0.182292f, 0.182292f, 0.182292f, 0.182292f, 0.182292f, 0.182292f, 0.1822f, 0.182292f,
        0.182292f, 0.182292f, 0.182292f}},
      {"Clamp Bug On/Off", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Sharpness K", {0.5f, 0.5f, 0.5f, 0.684211f, 0.56f, 0.5f, 0.5f, 0.5f, 0.4f, 0.5f, 0.3f, 0.3f, 0.5f}},
      {"Sharpness Value Strength", {0.8f, 0.8f, 0.8f, 0.5f, 0.8f, 0.5f, 0.5f, 0.8f, 0.8f, 0.7f, 1.0f, 1.0f, 0.75f}},
      {"Medium Sharpness",
       {0.122461f, 0.122461f, 0.109945f, 0.109945f, 0.109945f, 0.25f, 0.2f, 0.25f, 0.2f, 0.109945f, 0.109945f,
        0.109945f, 0.213704f}},
      {"Medium Sharpness Brighten Strength",
       {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.002604f, 0.055f, 0.000814f, 0.002604f, 0.25f, 0.25f, 0.25f, 0.25f}},
      {"Coarse Isotropic Gaussian On/Off",
       {1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Coarse Strength",
       {0.628255f, 0.7f, 0.7f, 0.615885f, 0.0f, 0.467448f, 0.467448f, 0.583984f, 0.0f, 0.688151f, 0.688151f,
        0.688151f, 0.688151f}},
      {"Medium Original Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.367763f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {kOriginalBlend, {_, _, _, _, _, _, 1.0f, _, _, _, _, _, _}},
      {"Surface Strength", {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Color Density",
       {0.389933f, 0.389933f, 0.389933f, 0.389933f, 0.389933f, 0.544922f, 0.544922f, 0.236979f, 0.544922f, 0.389933f,
        0.389933f, 0.389933f, 0.389933f}},
      {"Medium Perturb Flow Field On/Off",
       {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Medium Stipple On/Off",
       {0.914062f, 0.0f, 0.0f, 0.041667f, 0.019531f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Medium Hatched On/Off", {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Coarse Hatched On/Off",
       {1.0f, 1.0f, 1.0f, 0.950521f, 0.973307f, 0.996745f, 0.973307f, 0.996745f, 0.973307f, 1.0f, 0.029948f,
        0.029948f, 0.029948f}},
      {"Coarse Dilation/Erosion Iterations",
       {0.485156f, 0.485156f, 0.485156f, 1.0f, 0.265299f, 0.279297f, 0.265299f, 0.279297f, 0.265299f, 0.485156f, 0.0f,
        0.0f, 0.0f}},
      {"Purple On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Use Strength For Coarse Normal Map On/Off",
       {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Paint On Layers Only On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (std::size_t i = 0; i < kCodes.size(); ++i)
      EXPECT_EQ(Preset(kCodes[i]).Value(row.name), row.values[i]) << kCodes[i];
  }
}

TEST_F(AlternativePresetsTest, FractionalSwitchesReadByTheirSideOfOneHalf) {
  const struct {
    const char* code;
    const char* name;
    bool on;
  } cases[] = {{"M4Alt", "Coarse Hatched On/Off", true},          {"F2Alt", "Coarse Hatched On/Off", false},
               {"F4Alt", "Coarse Hatched On/Off", false},         {"M1Alt", "Medium Stipple On/Off", true},
               {"M4Alt", "Medium Stipple On/Off", false},         {"M5Alt", "Medium Stipple On/Off", false},
               {"M3Alt", "Quantize On/Off", false},               {"H1Alt", "Full Erosion On/Off", true}};
  for (const auto& c : cases) {
    const std::optional<float> value = Preset(c.code).Value(c.name);
    ASSERT_TRUE(value) << c.code << " " << c.name;
    EXPECT_EQ(ReadsOn(*value), c.on) << c.code << " " << c.name;
  }
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    EXPECT_FALSE(ReadsOn(*preset.Value("Fine Perturb Flow Field On/Off")));
    EXPECT_FALSE(ReadsOn(*preset.Value("Fine Mask Gradient Dilation On/Off")));
    EXPECT_TRUE(ReadsOn(*preset.Value("Full Erosion On/Off")));
    EXPECT_FALSE(ReadsOn(*preset.Value("Quantize On/Off")));
    for (const sPresetEntry& entry : preset.entries) {
      if (IsSwitch(entry.name)) {
        EXPECT_NE(entry.value, 0.5f) << entry.name;
      }
    }
  }
}

using AlternativeStyleTest = dabwork_testing::RecordingTargetTest;

TEST_F(AlternativeStyleTest, EachCodeRunsItsPresetWithTheCommonDryBrush) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  const auto& types = SF::styleTypes();
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(std::find(types.begin(), types.end(), code), types.end());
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
    // Everything else returns to its default, the persistent adjustments excepted.
    ASSERT_TRUE(m_target.resetExcluding.has_value());
    EXPECT_EQ(m_target.resetExcluding->size(), preset->entries.size() + GF::persistentAdjustments().size());
    EXPECT_FALSE(m_target.resetExcluding->count("Features Type"));
  }
  EXPECT_EQ(m_target.textures, 1);
}

TEST_F(AlternativeStyleTest, CodesAreComparedExactly) {
  for (const char* code : {"m1alt", "M1ALT", "M1alt", "h2Alt", "F3alt", "M1 Alt"}) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    SF::setStyle(code);
    EXPECT_TRUE(m_target.sent.empty());
    EXPECT_FALSE(SF::hasPreset(code));
  }
}

TEST_F(AlternativeStyleTest, AppliedAfterItsRelativeAStyleChangesOnlyItsListedValues) {
  SF::setStyle("F2Alt");
  const auto afterF2 = m_target.values;
  SF::setStyle("F3Alt");
  EXPECT_EQ(m_target.values, afterF2);
  SF::setStyle("F2Alt");
  EXPECT_EQ(m_target.values, afterF2);

  SF::setStyle("M3Alt");
  const auto afterM3 = m_target.values;
  SF::setStyle("M2Alt");
  NameSet changed;
  for (const auto& [name, value] : m_target.values)
    if (!afterM3.count(name) || afterM3.at(name) != value) changed.insert(name);
  EXPECT_EQ(changed, (NameSet{"Scaled Input Texture Downsample Index", "Medium Sharpness", "Coarse Sharpness"}));
  EXPECT_EQ(m_target.values["Scaled Input Texture Downsample Index"], 0.173438f);
}

TEST_F(AlternativeStyleTest, OnlyH2AltSendsTheOriginalBlendSwitch) {
  SF::setStyle("H2Alt");
  ASSERT_TRUE(m_target.resetExcluding.has_value());
  EXPECT_TRUE(m_target.resetExcluding->count(kOriginalBlend));
  EXPECT_EQ(m_target.values[kOriginalBlend], 1.0f);
  EXPECT_EQ(m_target.values["Medium Original Strength"], 0.367763f);
  SF::setStyle("H1Alt");
  // Untouched by H1Alt, so back at its default.
  EXPECT_FALSE(m_target.resetExcluding->count(kOriginalBlend));
  EXPECT_EQ(m_target.values["Medium Original Strength"], 0.0f);
}

TEST_F(AlternativeStyleTest, StyleSpecificValuesAreThePresets) {
  // "Color Density", "Paint Height Scale", "Dispersion Strength", "Turbulence Strength", "Paint Shininess Material".
  const auto& names = SF::styleSpecificAdjustments();
  ASSERT_EQ(names.size(), 5u);
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const std::string c = code;
    const float colorDensity = c == "H3Alt" ? 0.236979f : c[0] == 'H' ? 0.544922f : 0.389933f;
    const std::array<float, 5> values = {colorDensity, 0.5f, 0.0f, 0.999349f, 0.177734f};
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(SF::adjustmentValue(names[i], code), double(values[i])) << names[i];
  }
  EXPECT_TRUE(m_target.sent.empty());
}

}  // namespace AlternativePresetsTests
