#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"

namespace {

class NameSetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  std::vector<std::string> Names(const char* code) {
    const sPreset* set = m_library.FindTemplate(code);
    EXPECT_NE(set, nullptr) << code;
    return set ? dabwork_testing::NamesOf(*set) : std::vector<std::string>{};
  }
  static bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  CPresetLibrary m_library;
};

TEST_F(NameSetsTest, EachSetIsTheCanonicalOrderWithSomeNamesLeftOut) {
  const std::vector<std::string> all = Names("Set258");
  const struct {
    const char* code;
    std::size_t size;
    const char* second;
  } sets[] = {{"Set258", 258, "ST Scale TauR For Detail Level On/Off"},
              {"Set257", 257, "Scaled Input Texture Downsample Index"},
              {"Set203", 203, "Scaled Input Texture Downsample Index"},
              {"Set200", 200, "Scaled Input Texture Downsample Index"},
              {"Set199", 199, "Scaled Input Texture Downsample Index"},
              {"Set186", 186, "Scaled Input Texture Downsample Index"}};
  for (const auto& set : sets) {
    SCOPED_TRACE(set.code);
    const std::vector<std::string> names = Names(set.code);
    ASSERT_EQ(names.size(), set.size);
    EXPECT_EQ(names.front(), "Pigmora Style");
    EXPECT_EQ(names[1], set.second);
    EXPECT_EQ(names.back(), "Paint Shininess");
    // A subsequence of the full list: every name found after the one before it.
    auto at = all.begin();
    for (const std::string& name : names) {
      at = std::find(at, all.end(), name);
      ASSERT_NE(at, all.end()) << name << " is out of order";
    }
  }
}

TEST_F(NameSetsTest, TheSetsNestAsStated) {
  const auto added = [&](const char* bigger, const char* smaller) {
    std::set<std::string> names;
    const std::vector<std::string> small = Names(smaller);
    for (const std::string& name : Names(bigger))
      if (!Contains(small, name)) names.insert(name);
    for (const std::string& name : small) EXPECT_TRUE(Contains(Names(bigger), name)) << bigger << " lacks " << name;
    return names;
  };
  EXPECT_EQ(added("Set200", "Set199"), (std::set<std::string>{"Original Blend Shader Program Bug"}));
  EXPECT_EQ(added("Set203", "Set199"),
            (std::set<std::string>{"Three Tone Mapping Methods", "Global Brightness", "Global Vibrancy",
                                   "Paint On Layers Only Shininess Cutoff"}));
  EXPECT_EQ(added("Set199", "Set186").size(), 13u);
  EXPECT_TRUE(added("Set199", "Set186").count("Color Graphics Controller Render Position"));
  EXPECT_EQ(added("Set257", "Set200").size(), 57u);
  EXPECT_EQ(added("Set257", "Set203").size(), 54u);
  EXPECT_EQ(added("Set258", "Set257"), (std::set<std::string>{"ST Scale TauR For Detail Level On/Off"}));
  for (const std::string& name : added("Set257", "Set203"))
    EXPECT_TRUE(name.rfind("Features", 0) == 0 || name.find("Mask Saturation") != std::string::npos ||
                name == "Original Blend Shader Program Bug")
        << name;
}

TEST_F(NameSetsTest, CommonValuesAndNoPersistentName) {
  const sPreset& all = *m_library.FindTemplate("Set258");
  const struct {
    const char* name;
    float value;
  } rows[] = {{"Features Type", 0.75f},
              {"Features Mask Render Only On/Off", 0.947368f},
              {"Coarse Mask P", 0.876621f},
              {"Three Tone Mapping Methods", 0.166667f},
              {"Dry Dabwork Constant Color B", 0.54362f},
              {"Turbulence Strength", 0.999349f},
              {"Paint Shininess", 0.41862f}};
  for (const auto& row : rows) EXPECT_EQ(all.Value(row.name), row.value) << row.name;
  for (const char* dryBrush : {"Fine Dry Dabwork Strength", "Medium Dry Dabwork Strength",
                               "Coarse Dry Dabwork Strength", "Features Dry Dabwork Strength"})
    EXPECT_EQ(all.Value(dryBrush), 0.0f) << dryBrush;
  for (const std::string& persistent : AdjustmentGraphicsFactory::persistentAdjustments())
    EXPECT_FALSE(all.Value(persistent)) << persistent;
}

// The one order of the natural, lead, oil and point styles: their lists keep it.
TEST_F(NameSetsTest, TheNaturalAndOilListsKeepTheMasterOrder) {
  const std::vector<std::string> master = Names("NamesMaster");
  ASSERT_EQ(master.size(), 259u);
  EXPECT_EQ(master[1], "Pigmora Style None On/Off");
  for (const char* code : {"None", "O1", "O2", "O1A", "O6", "N1", "N2", "N3", "N4", "N5", "N6", "L1", "L2", "S3A"}) {
    SCOPED_TRACE(code);
    const sPreset* preset = m_library.Find(code);
    ASSERT_NE(preset, nullptr);
    auto at = master.begin();
    for (const sPresetEntry& entry : preset->entries) {
      at = std::find(at, master.end(), entry.name);
      ASSERT_NE(at, master.end()) << entry.name << " is out of order";
    }
  }
}

}  // namespace
