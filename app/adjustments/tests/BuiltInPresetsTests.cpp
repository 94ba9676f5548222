#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using dabwork_testing::RecordingTarget;

class BuiltInPresetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  const sPreset& Preset(const char* code) {
    const sPreset* preset = m_library.Find(code);
    EXPECT_NE(preset, nullptr) << code;
    static const sPreset kNone;
    return preset ? *preset : kNone;
  }
  CPresetLibrary m_library;
};

TEST_F(BuiltInPresetsTest, BaseAndOilStylesHaveTheirListLengthsAndShape) {
  const struct {
    const char* code;
    std::size_t count;
  } cases[] = {{"None", 251}, {"O1", 249}, {"O2", 243}, {"O1A", 204}, {"O6", 249}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    ASSERT_EQ(preset.entries.size(), c.count);
    EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.entries.back().name, "Paint Shininess");
  }
  for (const sPresetEntry& entry : Preset("O1A").entries) EXPECT_NE(entry.name.rfind("Features", 0), 0u) << entry.name;
}

// The values that vary most across the five; no value means the style does not send the name.
TEST_F(BuiltInPresetsTest, TheOilFamilyDiffersWhereItShould) {
  const std::optional<float> _;
  const struct {
    const char* name;
    std::optional<float> o6, o1a, o1, none, o2;
  } rows[] = {
      {"Pigmora Style None On/Off", _, _, _, 1.0f, _},
      {"Surface Initialize With Original On/Off", _, _, _, 0.0f, _},
      {"Features Mask Phi", 0.794737f, _, 0.496053f, 0.496053f, 0.496053f},
      {"Fine Mask P", 0.223026f, 0.995395f, 0.335526f, 0.335526f, 0.335526f},
      {"Fine Strength", 0.6f, 0.6f, 0.6f, 0.0f, 0.5f},
      {"Coarse Strength", 0.0f, 0.98763f, 0.98763f, 1.0f, 0.98763f},
      {"Color Density", 0.389933f, 0.389933f, 0.389933f, 0.5f, 0.389933f},
      {"ST Smooth On/Off", 0.982895f, 0.982895f, 0.982895f, 0.982895f, 0.103289f},
      {"Fine Flow Field Index", 0.317763f, 0.0f, 0.317763f, 0.317763f, 0.240132f},
      {"Coarse Flow Field Index", 0.302632f, 0.302632f, 0.302632f, 0.302632f, 0.994737f},
      {"Features Stipple On/Off", 0.963158f, _, 0.0f, 0.0f, 0.0f},
      {"Turbulence Strength", 0.999349f, 0.999349f, 0.999349f, 0.0f, 0.999349f},
      {"Fine Layer Paint Height Scale", 0.517105f, 0.998684f, 0.155263f, 0.155263f, 0.155263f},
      {"Paint On Layers Only On/Off", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Preset("O6").Value(row.name), row.o6);
    EXPECT_EQ(Preset("O1A").Value(row.name), row.o1a);
    EXPECT_EQ(Preset("O1").Value(row.name), row.o1);
    EXPECT_EQ(Preset("None").Value(row.name), row.none);
    EXPECT_EQ(Preset("O2").Value(row.name), row.o2);
  }
}

// N1 is written in full; N3 is N1 with 26 values changed and the same list.
TEST_F(BuiltInPresetsTest, TheNaturalStylesN1AndN3) {
  const sPreset& n1 = Preset("N1");
  const sPreset& n3 = Preset("N3");
  ASSERT_EQ(n1.entries.size(), 257u);
  ASSERT_EQ(n3.entries.size(), 257u);
  int changed = 0;
  for (std::size_t i = 0; i < n1.entries.size(); ++i) {
    ASSERT_EQ(n1.entries[i].name, n3.entries[i].name);
    changed += n1.entries[i].value != n3.entries[i].value;
  }
  EXPECT_EQ(changed, 26);
  EXPECT_EQ(n1.entries.back().name, "Paint Shininess");
  const struct {
    const char* name;
    float n1, n3;
  } rows[] = {
      {"Features Mask Phi", 0.914474f, 0.914474f},
      {"Features Mask Epsilon", 0.08f, 0.05f},
      {"Fine Minimum Strength", 0.45f, 0.2f},
      {"Fine Strength", 0.65f, 0.6f},
      {"Fine Original Strength", 0.736184f, 0.0f},
      {"Fine Distort Strength", 0.163816f, 1.0f},
      {"Medium Stipple On/Off", 0.963158f, 0.963158f},
      {"Distort Texture Format", 0.052632f, 0.052632f},
      {"Paint Height Scale", 0.5f, 0.5f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(n1.Value(row.name), row.n1);
    EXPECT_EQ(n3.Value(row.name), row.n3);
  }
}

using BuiltInStyleTest = dabwork_testing::RecordingTargetTest;

TEST_F(BuiltInStyleTest, CodesSelectTheirPresetExactly) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  AdjustmentStyleFactory::setStyle("O1");
  EXPECT_EQ(m_target.sent.size(), 249u);
  std::size_t i = 0;
  for (const sPresetEntry& entry : library.Find("O1")->entries) {
    ASSERT_LT(i, m_target.sent.size());
    EXPECT_EQ(m_target.sent[i].first, entry.name);
    EXPECT_EQ(m_target.sent[i].second, entry.value);
    ++i;
  }
  for (const char* code : {"o1", "O1 ", "None "}) {
    m_target.sent.clear();
    AdjustmentStyleFactory::setStyle(code);
    EXPECT_TRUE(m_target.sent.empty()) << code;
  }
  EXPECT_EQ(AdjustmentStyleFactory::adjustmentValue("Pigmora Style None On/Off", AdjustmentStyleFactory::kBaseStyleCode), 1.0);
}

// Every style of the menu paints through its own preset: choosing the code sends exactly the preset's values,
// in its order; W6 keeps its spatter texture and blend mode.
TEST_F(BuiltInStyleTest, EveryMenuCodeRunsItsPreset) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  const std::vector<std::string>& menu = AdjustmentStyleFactory::styleTypes();
  for (const std::string& code : menu) {
    if (code.front() == '~') continue;
    SCOPED_TRACE(code);
    const sPreset* preset = library.Find(code);
    ASSERT_NE(preset, nullptr) << "no values";
    m_target.sent.clear();
    AdjustmentStyleFactory::setStyle(code);
    ASSERT_EQ(m_target.sent.size(), preset->entries.size());
    for (std::size_t i = 0; i < preset->entries.size(); ++i) {
      EXPECT_EQ(m_target.sent[i].first, preset->entries[i].name);
      EXPECT_EQ(m_target.sent[i].second, preset->entries[i].value);
    }
  }
  EXPECT_EQ(AdjustmentStyleFactory::dryBrushImageNameForStyle("W6"), "dryDabworkSpatter.png");
  EXPECT_EQ(AdjustmentStyleFactory::dryBrushBlendModeForStyle("W6"), 2u);
}

}  // namespace
