#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/AdjustmentTarget.h"
#include "app/adjustments/AdjustmentsFactory.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using QV::Foundation::CLogCapture;
using GF = AdjustmentGraphicsFactory;
using SF = AdjustmentStyleFactory;

using dabwork_testing::RecordingTarget;

class AdjustmentFactoriesTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    SF::registerPreset("T1", [] {
      GF::setAdjustment("A", 0.9);
      GF::setAdjustment("Color Density", 0.7);
    });
  }
};

TEST_F(AdjustmentFactoriesTest, SettingSendsSinglePrecisionValuesToThePainting) {
  GF::setAdjustment("A", 0.1);
  ASSERT_EQ(m_target.sent.size(), 1u);
  EXPECT_EQ(m_target.sent[0].second, 0.1f);
  EXPECT_DOUBLE_EQ(GF::getAdjustment("A"), double(0.1f));
  EXPECT_EQ(GF::getAdjustmentDefault("B"), 0.25);
  EXPECT_EQ(GF::getAdjustmentDefault("unknown"), 0.0);
}

TEST_F(AdjustmentFactoriesTest, ApplyingResetsEverythingUntouchedButThePersistentAdjustments) {
  GF::setAdjustment("B", 0.6);
  m_target.sent.clear();
  GF::applyAdjustments([] { GF::setAdjustment("A", 0.9); });
  ASSERT_TRUE(m_target.resetExcluding.has_value());
  EXPECT_TRUE(m_target.resetExcluding->count("A"));
  EXPECT_TRUE(m_target.resetExcluding->count("Global Strength"));  // persistent
  EXPECT_EQ(m_target.resetExcluding->size(), 1u + GF::persistentAdjustments().size());
  EXPECT_EQ(m_target.values["A"], 0.9f);
  EXPECT_EQ(m_target.values["B"], 0.25f);
}

TEST_F(AdjustmentFactoriesTest, PersistentAdjustmentsAreTheFixedTwentyOne) {
  const auto names = GF::persistentAdjustments();
  ASSERT_EQ(names.size(), 21u);
  EXPECT_EQ(names.front(), "Surface Scale");
  EXPECT_EQ(names[6], "Global Strength");
  EXPECT_EQ(names.back(), "Transparency Mask Combine Submasks On/Off");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 21u);
}

TEST_F(AdjustmentFactoriesTest, CapturingCollectsAStylesStateWithoutTouchingThePainting) {
  const auto values = GF::getCachedAdjustments([] {
    GF::applyAdjustments([] {
      GF::setAdjustment("A", 0.9);
      GF::setAdjustment("A", 0.8);  // a later value replaces the earlier
    });
  });
  EXPECT_TRUE(m_target.sent.empty());
  EXPECT_FALSE(m_target.resetExcluding.has_value());
  EXPECT_EQ(values.at("A"), 0.8f);
  EXPECT_EQ(values.at("B"), 0.25f);                  // an untouched default
  EXPECT_EQ(values.count("Global Strength"), 0u);  // persistent: not part of the state
}

TEST_F(AdjustmentFactoriesTest, ScopesDoNotNestSilently) {
  CLogCapture log;
  int ran = 0;
  GF::applyAdjustments([&] { GF::applyAdjustments([&] { ++ran; }); });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(log.Count("an apply inside an apply is refused"), 1);
  const auto inner = GF::getCachedAdjustments([] { (void)GF::getCachedAdjustments([] {}); });
  EXPECT_EQ(log.Count("a capture inside a capture is refused"), 1);
  EXPECT_TRUE(inner.empty());
}

TEST_F(AdjustmentFactoriesTest, TheStyleMenuStartsWithTheBaseStyleAndListsItsCategories) {
  const auto& types = SF::styleTypes();
  EXPECT_EQ(types.front(), "None");
  EXPECT_EQ(types[1], "~Oil");
  EXPECT_EQ(types.back(), "IZ");
  const auto headers = std::count_if(types.begin(), types.end(), [](const std::string& t) { return t[0] == '~'; });
  // Fourteen categories with 101 codes.
  EXPECT_EQ(headers, 14);
  EXPECT_EQ(types.size(), 1u + 14u + 101u);
}

TEST_F(AdjustmentFactoriesTest, SettingAStyleSetsItsDryBrushThenItsPreset) {
  SF::setStyle("T1");
  EXPECT_EQ(m_target.textures, 1);
  ASSERT_NE(m_target.lastTexture, nullptr) << "the generated dry brush loads";
  const tk::ImagePtr dryBrush = m_target.lastTexture;
  ASSERT_EQ(m_target.blendModes.size(), 1u);
  EXPECT_EQ(m_target.blendModes[0], 1u);
  EXPECT_EQ(m_target.values["A"], 0.9f);
  // The same texture again is not handed over; the blend mode always is.
  SF::setStyle("T1");
  EXPECT_EQ(m_target.textures, 1);
  EXPECT_EQ(m_target.blendModes.size(), 2u);
  // W6 has its own texture and blend mode.
  EXPECT_EQ(SF::dryBrushImageNameForStyle("W6"), "dryDabworkSpatter.png");
  EXPECT_EQ(SF::dryBrushBlendModeForStyle("W6"), 2u);
  EXPECT_EQ(SF::dryBrushBlendModeForStyle("O1"), 1u);
  SF::setStyle("W6");
  EXPECT_EQ(m_target.textures, 2);
  ASSERT_NE(m_target.lastTexture, nullptr);
  EXPECT_NE(m_target.lastTexture, dryBrush);
  EXPECT_EQ(m_target.blendModes.back(), 2u);
}

TEST_F(AdjustmentFactoriesTest, AnUnknownCodeReturnsEverythingButThePersistentAdjustmentsToDefaults) {
  GF::setAdjustment("A", 0.9);
  SF::setStyle("no such style");
  EXPECT_EQ(m_target.values["A"], 0.25f);
}

TEST_F(AdjustmentFactoriesTest, ReadingAStylesValuesLeavesThePaintingAlone) {
  const auto values = SF::adjustmentValuesForStyle("T1");
  EXPECT_EQ(values.at("A"), 0.9f);
  EXPECT_TRUE(m_target.sent.empty());
  EXPECT_EQ(m_target.textures, 0);
  EXPECT_TRUE(m_target.blendModes.empty());
  EXPECT_DOUBLE_EQ(SF::adjustmentValue("Color Density", "T1"), double(0.7f));
  EXPECT_DOUBLE_EQ(SF::adjustmentValue("Global Strength", "T1"), 0.25);  // persistent: its default
}

TEST_F(AdjustmentFactoriesTest, StyleSpecificAdjustmentsTakeTheStylesValues) {
  EXPECT_TRUE(SF::isStyleSpecificAdjustment("Paint Height Scale"));
  EXPECT_FALSE(SF::isStyleSpecificAdjustment("Global Strength"));
  EXPECT_EQ(SF::styleSpecificAdjustments().size(), 5u);
  SF::setDefaultAdjustmentValuesForStyle("T1");
  EXPECT_EQ(m_target.values["Color Density"], 0.7f);
  EXPECT_EQ(m_target.values["Paint Height Scale"], 0.25f);
}


TEST_F(AdjustmentFactoriesTest, StylesAreNamedByTheirCategoryAndPlace) {
  struct Case {
    const char* code;
    const char* name;
  };
  for (const Case& c : {Case{"O1", "Oil 1"}, Case{"O6", "Oil 6"}, Case{"WX", "Washed 4"}, Case{"WJ", "Washed 9"},
                        Case{"S3A", "Simple 4"}, Case{"L2", "Lead 2"}, Case{"IO", "Illustration 18"},
                        Case{"IZ", "Illustration 28"}, Case{SF::kBaseStyleCode, "None"}, Case{"~Oil", "~Oil"},
                        Case{"X1a", "X1a"}, Case{"", ""}}) {
    EXPECT_EQ(SF::styleDisplayName(c.code), c.name) << c.code;
  }
}

TEST_F(AdjustmentFactoriesTest, EveryStyleOfTheMenuSaysWhatItPaintsLike) {
  std::set<std::string> names;
  for (const std::string& entry : SF::styleTypes()) {
    if (entry.front() == '~') {
      EXPECT_EQ(SF::styleDescription(entry), "") << "a heading has no tool tip";
      continue;
    }
    const std::string description = SF::styleDescription(entry);
    EXPECT_GE(description.size(), 20u) << entry;
    EXPECT_EQ(description.find("manner"), std::string::npos) << entry << ": every category has its own words";
    EXPECT_TRUE(names.insert(SF::styleDisplayName(entry)).second) << "two styles named " << SF::styleDisplayName(entry);
  }
  // A style with a note of its own says more than its category.
  EXPECT_GT(SF::styleDescription("O6").size(), SF::styleDescription("O1").size());
  EXPECT_EQ(SF::styleDescription("O6").rfind(SF::styleDescription("O1"), 0), 0u);
  EXPECT_EQ(SF::styleDescription("X1a"), "") << "a code the menu does not list";
}

}  // namespace

TEST(AdjustmentsFactoryFinishTest, TheColourSlidersAndTheVignetteActOnTheFinishAndTheLayersSlidersDoNot) {
  // The Color strength scales the colour preset, whose recolouring comes before the paint: not a finish.
  const std::set<std::string> finish = {"Brightness", "Contrast",    "Saturation", "Density", "Vibrance",
                                        "Exposure", "Shadows",    "Highlights",  "Temperature", "Hue",    "Sheen",
                                        "Sharpness", "Vignette"};
  for (const Adjustment1DPtr& adjustment : AdjustmentsFactory::sideBarAdjustments()) {
    ASSERT_NE(adjustment, nullptr);
    EXPECT_EQ(adjustment->actsOnFinish(), finish.count(adjustment->title()) != 0) << adjustment->title();
  }
}
