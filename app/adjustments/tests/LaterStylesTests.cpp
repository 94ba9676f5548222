#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"
#include "app/adjustments/tests/RecordingTarget.h"

// What the sixty later painting styles share: they send one of the six name sets in the one canonical order,
// and the value of each name in the set's template is the one most of them give it.

namespace {

// The sixty in the program's order; the two without a code are templates nothing dispatches.
const char* const kSixty[] = {
    "NS3Distort4", "NPointOil",   "NRoughOil4",    "P1",          "NRoughOil6",    "NRoughOil7",   "NPointOil2",
    "NModern4a",   "E4",          "NModern5",      "E5",          "NModern7",      "M1Alt",        "M2Alt",
    "NRoughOil5X", "M3Alt",       "M4Alt",         "M5Alt",       "H1Alt",         "H2Alt",        "H3Alt",
    "H4Alt",       "F1Alt",       "F2Alt",         "F3Alt",       "F4Alt",         "NEtch",        "NEtch2",
    "NSomething",  "NWild",       "NWild2",        "NDetailed",   "NCool",         "NGood",        "NGoodA",
    "N7",          "NGood2",      "NGood3",        "NBrush2",     "NBrush3",       "NBrush4",      "NBrush5",
    "NBrush6",     "E1",          "NAbsString1",   "E2",          "E3",            "E7",           "NAnother",
    "NAnother2",   "NColoredPencil2", "IX",        "NColoredPencil", "NLightPencil", "NLightPencil2",
    "NPencilRough", "NLightPencil3", "NPencil3",   "NPencil4",    "NPencil4Da"};
const char* const kWithoutCode[] = {"NModern4a", "NRoughOil5X"};
const char* const kSets[] = {"Set258", "Set257", "Set203", "Set200", "Set199", "Set186"};

class LaterStylesTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  const sPreset* Any(std::string_view code) const {
    const sPreset* preset = m_library.Find(code);
    return preset ? preset : m_library.FindTemplate(code);
  }
  CPresetLibrary m_library;
};

TEST_F(LaterStylesTest, EachSendsOneNameSetInItsOrder) {
  static_assert(std::size(kSixty) == 60);
  std::size_t total = 0;
  for (const char* code : kSixty) {
    SCOPED_TRACE(code);
    const sPreset* preset = Any(code);
    ASSERT_NE(preset, nullptr);
    total += preset->entries.size();
    const std::vector<std::string> names = dabwork_testing::NamesOf(*preset);
    EXPECT_TRUE(std::any_of(std::begin(kSets), std::end(kSets),
                            [&](const char* set) { return dabwork_testing::NamesOf(*m_library.FindTemplate(set)) == names; }))
        << "its names are none of the six sets";
    EXPECT_EQ(preset->entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset->entries.back().name, "Paint Shininess");
    EXPECT_TRUE(std::any_of(preset->entries.begin(), preset->entries.end(),
                            [](const sPresetEntry& entry) { return entry.value == 1.0f; }))
        << "1 occurs";
    for (const char* dryBrush : {"Fine Dry Dabwork Strength", "Medium Dry Dabwork Strength",
                                 "Coarse Dry Dabwork Strength", "Features Dry Dabwork Strength"})
      EXPECT_EQ(preset->Value(dryBrush).value_or(0.0f), 0.0f) << dryBrush;
  }
  EXPECT_EQ(total, 12174u);
}

// The template's value of each name is the value most presets of the sixty give it; of two given equally
// often, the one the earlier preset gives.
TEST_F(LaterStylesTest, TheCommonValueIsTheMostFrequentOne) {
  for (const sPresetEntry& common : m_library.FindTemplate("Set258")->entries) {
    std::map<float, int> counts;
    std::map<float, int> firstSeen;
    int order = 0;
    for (const char* code : kSixty) {
      ++order;
      const sPreset* preset = Any(code);
      if (!preset) continue;
      if (const std::optional<float> value = preset->Value(common.name)) {
        ++counts[*value];
        firstSeen.emplace(*value, order);
      }
    }
    float best = -1.0f;
    for (const auto& [value, count] : counts)
      if (best < 0.0f || count > counts[best] || (count == counts[best] && firstSeen[value] < firstSeen[best]))
        best = value;
    EXPECT_EQ(best, common.value) << common.name;
  }
}

TEST_F(LaterStylesTest, TwentyThreeNamesHaveOneValueInAllSixty) {
  int same = 0;
  for (const sPresetEntry& common : m_library.FindTemplate("Set258")->entries) {
    std::set<float> values;
    bool inAll = true;
    for (const char* code : kSixty) {
      const sPreset* preset = Any(code);
      const std::optional<float> value = preset ? preset->Value(common.name) : std::nullopt;
      if (!value) {
        inAll = false;
        break;
      }
      values.insert(*value);
    }
    same += inAll && values.size() == 1;
  }
  EXPECT_EQ(same, 23);
}

using LaterStylesDispatchTest = dabwork_testing::RecordingTargetTest;

TEST_F(LaterStylesDispatchTest, CodesSendTheirListAndTheCodelessAreNeverRun) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  for (const char* code : kWithoutCode) {
    EXPECT_EQ(library.Find(code), nullptr) << code;
    EXPECT_FALSE(AdjustmentStyleFactory::hasPreset(code)) << code;
  }
  for (const char* code : kSixty) {
    if (!library.Find(code)) continue;
    SCOPED_TRACE(code);
    m_target.sent.clear();
    m_target.blendModes.clear();
    AdjustmentStyleFactory::setStyle(code);
    std::vector<std::pair<std::string, float>> expected;
    for (const sPresetEntry& entry : library.Find(code)->entries) expected.emplace_back(entry.name, entry.value);
    ASSERT_GE(m_target.sent.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), m_target.sent.begin()));
    EXPECT_EQ(AdjustmentStyleFactory::dryBrushImageNameForStyle(code), "dryDabwork.png");
    EXPECT_EQ(AdjustmentStyleFactory::dryBrushBlendModeForStyle(code), 1u);
  }
}

}  // namespace
