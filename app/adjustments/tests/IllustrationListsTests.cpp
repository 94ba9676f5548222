#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using dabwork_testing::RecordingTarget;

const std::vector<std::string> kFourLevelLists = {"List258", "List257"};
const std::vector<std::string> kThreeLevelLists = {"List204", "List203", "List201", "List200"};
const std::vector<std::string> kShortLists = {"ListI_llus1", "ListSketch4", "ListI_llus2", "ListI_llus3",
                                              "ListI_llus2DB", "ListI_llus4", "ListI_llus5", "ListI_llus6"};

using dabwork_testing::NamesOf;

std::ptrdiff_t IndexOf(const sPreset& preset, const std::string& name) {
  const auto found = std::find_if(preset.entries.begin(), preset.entries.end(),
                                  [&](const sPresetEntry& entry) { return entry.name == name; });
  return found == preset.entries.end() ? -1 : found - preset.entries.begin();
}

bool IsFeaturesLevel(const std::string& name) { return name.rfind("Features", 0) == 0; }
bool IsMaskSaturation(const std::string& name) { return name.find(" Mask Saturation ") != std::string::npos; }

class IllustrationListsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
    // A template is no style of its own; a preset made like it shows its list.
    std::string probes;
    for (const auto* group : {&kFourLevelLists, &kThreeLevelLists, &kShortLists})
      for (const std::string& code : *group) probes += "preset Probe" + code + " like " + code + "\nend\n";
    ASSERT_TRUE(m_library.Load(probes, "probes", &error)) << error;
  }
  const sPreset& Preset(const std::string& code) {
    const sPreset* preset = m_library.Find(code);
    EXPECT_NE(preset, nullptr) << code;
    static const sPreset kNone;
    return preset ? *preset : kNone;
  }
  const sPreset& List(const std::string& code) { return Preset("Probe" + code); }
  CPresetLibrary m_library;
};

TEST_F(IllustrationListsTest, FullListsHaveTheirLengthsAndEnds) {
  const struct {
    const char* list;
    std::size_t count;
  } cases[] = {{"List258", 258}, {"List257", 257}, {"List204", 204},
               {"List203", 203}, {"List201", 201}, {"List200", 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const sPreset& list = List(c.list);
    ASSERT_EQ(list.entries.size(), c.count);
    EXPECT_EQ(list.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(list.entries.back().name, "Paint Shininess");
  }
}

// Every full list is the longest one in its order, less the names it lacks.
TEST_F(IllustrationListsTest, EachFullListIsALongerOneLessTheNamesItLacks) {
  const struct {
    const char* list;
    const char* longer;
    std::vector<std::string> lacks;
  } cases[] = {
      {"List257", "List258", {"ST Scale TauR For Detail Level On/Off"}},
      {"List203", "List204", {"Original Blend Shader Program Bug"}},
      {"List201", "List203", {"Fine Use Mask Sharpness On/Off", "Fine Mask Sharpness"}},
      {"List200", "List201", {"Fine Sharpness Components"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::vector<std::string> expected;
    for (const std::string& name : NamesOf(List(c.longer)))
      if (std::find(c.lacks.begin(), c.lacks.end(), name) == c.lacks.end()) expected.push_back(name);
    EXPECT_EQ(expected.size(), List(c.longer).entries.size() - c.lacks.size());
    EXPECT_EQ(NamesOf(List(c.list)), expected);
    for (const sPresetEntry& entry : List(c.list).entries)
      EXPECT_EQ(List(c.longer).Value(entry.name), entry.value) << entry.name;
  }
  // The three-level list of 204 is the four-level one of 257 without the Features level and the per-level
  // mask saturation.
  std::vector<std::string> threeLevel;
  for (const std::string& name : NamesOf(List("List257")))
    if (!IsFeaturesLevel(name) && !IsMaskSaturation(name)) threeLevel.push_back(name);
  EXPECT_EQ(NamesOf(List("List204")), threeLevel);
}

TEST_F(IllustrationListsTest, LevelsOfTheFullLists) {
  const sPreset& list258 = List("List258");
  EXPECT_EQ(std::count_if(list258.entries.begin(), list258.entries.end(),
                          [](const sPresetEntry& entry) { return IsFeaturesLevel(entry.name); }),
            47);
  std::size_t notIn203 = 0;
  for (const sPresetEntry& entry : list258.entries) notIn203 += !List("List203").Value(entry.name).has_value();
  EXPECT_EQ(notIn203, 55u);
  for (const std::string& code : kThreeLevelLists)
    for (const sPresetEntry& entry : List(code).entries) {
      EXPECT_FALSE(IsFeaturesLevel(entry.name)) << code << " " << entry.name;
      EXPECT_FALSE(IsMaskSaturation(entry.name)) << code << " " << entry.name;
    }
  // Only the longest list sends the structure tensor's switch, second and off.
  EXPECT_EQ(list258.entries[1], (sPresetEntry{"ST Scale TauR For Detail Level On/Off", 0.0f}));
  EXPECT_EQ(List("List257").entries[1].name, "Scaled Input Texture Downsample Index");
}

TEST_F(IllustrationListsTest, ValuesEveryFourLevelStyleSends) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Pigmora Style", 0.0f},
      {"Scaled Input Texture Downsample Index", 0.0f},
      {"Features Type", 0.75f},
      {"Features Mask Saturation On/Off", 1.0f},
      {"Features Mask Saturation Exponent", 0.5f},
      {"Fine Mask Saturation On/Off", 0.0f},
      {"Fine Mask Saturation Exponent", 0.5f},
      {"Medium Mask Saturation On/Off", 0.0f},
      {"Medium Mask Saturation Exponent", 0.5f},
      {"Coarse Mask Saturation On/Off", 0.0f},
      {"Coarse Mask Saturation Exponent", 0.5f},
      {"Clamp Bug On/Off", 1.0f},
      {"Features Sharpness Components", 0.833333f},
      {"Features Use Mask Sharpness On/Off", 0.0f},
      {"Features Mask Sharpness", 0.005625f},
      {"Fine Sharpness Components", 0.833333f},
      {"Fine Use Mask Sharpness On/Off", 0.0f},
      {"Fine Mask Sharpness", 0.005625f},
      {"Coarse Sharpness Components", 0.833333f},
      {"Features Isotropic Gaussian On/Off", 0.0f},
      {"Features Layer Blend", 0.018519f},
      {"Fine Layer Blend", 0.018519f},
      {"Medium Layer Blend", 0.018519f},
      {"Features Original Strength", 0.0f},
      {"Fine Original Strength", 0.0f},
      {"Coarse Original Strength", 0.0f},
      {"Surface Use For Normal Map On/Off", 1.0f},
      {"Use Surface Constant Color On/Off", 1.0f},
      {"Surface Constant Color Strength", 0.0f},
      {"Global Brightness", 0.5f},
      {"Global Vibrancy", 0.5f},
      {"Features Hue", 0.0f},
      {"Features Saturation", 0.5f},
      {"Features Value", 0.5f},
      {"Fine Hue", 0.0f},
      {"Fine Saturation", 0.5f},
      {"Fine Value", 0.5f},
      {"Medium Hue", 0.0f},
      {"Features Stipple On/Off", 0.0f},
      {"Features Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"Fine Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"Medium Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"Coarse Mask Flow Field Dilation On/Off", 1.0f},
      {"Purple Cutoff", 0.166667f},
      {"Purple Mix", 0.1f},
      {"Normal Map Line Integral Iterations", 0.055556f},
      {"Medium Normal Map Flow Field Index", 0.3f},
      {"Use Strength For Coarse Normal Map On/Off", 1.0f},
      {"Fine Add To Normal Map On/Off", 1.0f},
      {"Medium Add To Normal Map On/Off", 1.0f},
      {"Coarse Add To Normal Map On/Off", 1.0f},
      {"Fine Dry Dabwork Strength", 0.0f},
      {"Fine Dry Dabwork Scale", 0.153846f},
      {"Features Dry Dabwork Strength", 0.0f},
      {"Features Dry Dabwork Scale", 0.153846f},
      {"Medium Dry Dabwork Strength", 0.0f},
      {"Medium Dry Dabwork Scale", 0.153846f},
      {"Coarse Dry Dabwork Scale", 0.153846f},
      {"Dry Dabwork Constant Color G", 0.705882f},
      {"Turbulence Use Flow Field On/Off", 1.0f},
      {"Paint Impasto Covers Surface On/Off", 0.0f},
      {"Fine Layer Paint Height Scale", 0.25f},
      {"Fine Layer Paint Strength", 1.0f},
      {"Medium Layer Paint Strength", 1.0f},
      {"Coarse Layer Paint Strength", 1.0f},
      {"Paint On Layers Only Shininess Cutoff", 0.0f},
      {"Global Height Scale", 0.18f},
      {"Paint Light Direction X", 0.27f},
      {"Paint Light Direction Z", 1.0f},
      {"Paint Diffuse Light", 0.473684f},
  };
  for (const auto& row : rows)
    for (const std::string& code : kFourLevelLists)
      EXPECT_EQ(List(code).Value(row.name), row.value) << code << " " << row.name;
  for (const auto& row : rows) EXPECT_EQ(Preset("IM").Value(row.name), row.value) << row.name;
}

TEST_F(IllustrationListsTest, ValuesEveryThreeLevelStyleSends) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Pigmora Style", 0.0f},
      {"Scaled Input Texture Downsample Index", 0.0f},
      {"Clamp Bug On/Off", 1.0f},
      {"Three Tone Mapping Methods", 0.166667f},
      {"Coarse Sharpness Components", 0.833333f},
      {"Fine Layer Blend", 0.018519f},
      {"Surface Use For Normal Map On/Off", 1.0f},
      {"Use Surface Constant Color On/Off", 1.0f},
      {"Surface Constant Color Strength", 0.0f},
      {"Global Vibrancy", 0.5f},
      {"Fine Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"Medium Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"Purple Cutoff", 0.166667f},
      {"Purple Mix", 0.1f},
      {"Normal Map Line Integral Iterations", 0.055556f},
      {"Medium Normal Map Flow Field Index", 0.3f},
      {"Use Strength For Coarse Normal Map On/Off", 1.0f},
      {"Fine Add To Normal Map On/Off", 1.0f},
      {"Medium Add To Normal Map On/Off", 1.0f},
      {"Coarse Add To Normal Map On/Off", 1.0f},
      {"Fine Dry Dabwork Scale", 0.153846f},
      {"Medium Dry Dabwork Strength", 0.0f},
      {"Medium Dry Dabwork Scale", 0.153846f},
      {"Coarse Dry Dabwork Scale", 0.153846f},
      {"Dry Dabwork Constant Color G", 0.705882f},
      {"Turbulence Use Flow Field On/Off", 1.0f},
      {"Paint Impasto Covers Surface On/Off", 0.0f},
      {"Fine Layer Paint Strength", 1.0f},
      {"Medium Layer Paint Strength", 1.0f},
      {"Coarse Layer Paint Strength", 1.0f},
      {"Paint On Layers Only Shininess Cutoff", 0.0f},
      {"Global Height Scale", 0.18f},
      {"Paint Light Direction X", 0.27f},
      {"Paint Light Direction Z", 1.0f},
      {"Paint Ambient Light", 0.12f},
      {"Paint Diffuse Light", 0.473684f},
  };
  for (const auto& row : rows)
    for (const std::string& code : kThreeLevelLists)
      EXPECT_EQ(List(code).Value(row.name), row.value) << code << " " << row.name;
  for (const auto& row : rows) EXPECT_EQ(Preset("I_llusY17").Value(row.name), row.value) << row.name;
}

// "IM" sends the four-level list of 257 and "I_llusY17" the three-level one of 204, with the values that the
// templates carry; no value means the style does not send the name.
TEST_F(IllustrationListsTest, TheCompleteStylesIMAndILlusY17) {
  EXPECT_EQ(Preset("IM").entries, List("List257").entries);
  EXPECT_EQ(Preset("I_llusY17").entries, List("List204").entries);
  const std::optional<float> _;
  const struct {
    const char* name;
    std::optional<float> im, y17;
  } rows[] = {
      {"ST Scale TauR For Detail Level On/Off", _, _},
      {"Features Type", 0.75f, _},
      {"Fine Mask P", 0.5f, 1.0f},
      {"Fine Mask Render Only On/Off", 0.101974f, 0.932895f},
      {"Three Tone Mapping Methods", 0.166667f, 0.166667f},
      {"Fine Use Mask Sharpness On/Off", 0.0f, 0.0f},
      {"Fine Original Strength", 0.0f, 1.0f},
      {"Original Blend Shader Program Bug", 1.0f, 1.0f},
      {"Fine Saturation", 0.5f, 0.377632f},
      {"Medium Hatched On/Off", 1.0f, 0.0f},
      {"Full Erosion On/Off", 0.929688f, 0.995443f},
      {"Quantize On/Off", 1.0f, 0.976562f},
      {"Paint Impasto On/Off", 0.951974f, 0.0f},
      {"Paint Light Direction Y", 0.710938f, 0.728516f},
      {"Paint Shininess", 0.41862f, 0.68125f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Preset("IM").Value(row.name), row.im);
    EXPECT_EQ(Preset("I_llusY17").Value(row.name), row.y17);
  }
}

TEST_F(IllustrationListsTest, ShortListsHaveTheirLengthsAndEnds) {
  const struct {
    const char* list;
    std::size_t count;
    const char* first;
    const char* last;
  } cases[] = {
      {"ListI_llus1", 50, "Pigmora Style", "Global Height Scale"},
      {"ListSketch4", 52, "Pigmora Style", "Global Height Scale"},
      {"ListI_llus2", 50, "Pigmora Style", "Global Height Scale"},
      {"ListI_llus2DB", 50, "Pigmora Style", "Global Height Scale"},
      {"ListI_llus3", 49, "Pigmora Style", "Global Height Scale"},
      {"ListI_llus4", 34, "Scaled Input Texture Downsample Index", "Paint Enable On/Off"},
      // Their styles send "Paint Shininess Material" twice; a list holds it once.
      {"ListI_llus5", 48, "Pigmora Style", "Global Height Scale"},
      {"ListI_llus6", 58, "Pigmora Style", "Global Height Scale"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const sPreset& list = List(c.list);
    ASSERT_EQ(list.entries.size(), c.count);
    EXPECT_EQ(list.entries.front().name, c.first);
    EXPECT_EQ(list.entries.back().name, c.last);
    EXPECT_EQ(list.Value("Surface Use For Normal Map On/Off"), 1.0f);
    if (std::string(c.list) != "ListI_llus4") {
      EXPECT_EQ(list.Value("Pigmora Style"), 0.0f);
    }
  }
  EXPECT_FALSE(List("ListI_llus4").Value("Pigmora Style").has_value());
  for (const char* code : {"ListI_llus5", "ListI_llus6"}) {
    SCOPED_TRACE(code);
    const sPreset& list = List(code);
    EXPECT_EQ(list.Value("Paint Shininess Material"), 0.0f);
    EXPECT_EQ(IndexOf(list, "Paint Shininess Material"), IndexOf(list, "Paint Ambient Light") + 1);
  }
}

// Each short list keeps its own order, which is not the full lists' order; -1: the list lacks the name.
TEST_F(IllustrationListsTest, ShortListsKeepTheirOwnOrder) {
  const struct {
    const char* list;
    const char* name;
    std::ptrdiff_t index;
  } cases[] = {
      {"ListI_llus1", "Fine Strength", 20},
      {"ListI_llus1", "Fine Line Integral Iterations", 21},
      {"ListI_llus1", "Fine Hatched On/Off", 23},
      {"ListI_llus1", "Paint Shininess Material", 37},
      {"ListI_llus1", "Coarse Dry Dabwork Strength", 39},
      {"ListSketch4", "Fine Strength", 11},
      {"ListSketch4", "Medium Strength", 12},
      {"ListSketch4", "Coarse Strength", 13},
      {"ListI_llus2", "Fine Strength", 5},
      {"ListI_llus2DB", "Fine Strength", -1},
      {"ListI_llus2DB", "Coarse Strength", 11},
      {"ListI_llus3", "Fine Strength", -1},
      {"ListI_llus3", "Fine Perturb Flow Field On/Off", 16},
      {"ListI_llus4", "Fine Hatched On/Off", 17},
      {"ListI_llus4", "Coarse Hatched On/Off", 18},
      {"ListI_llus4", "Fine Line Integral Iterations", 19},
      {"ListI_llus4", "Paint Shininess Material", 25},
      {"ListI_llus4", "Quantize On/Off", -1},
      {"ListI_llus5", "Fine Hatched On/Off", 19},
      {"ListI_llus5", "Fine Line Integral Iterations", 21},
      {"ListI_llus5", "Fine Perturb Flow Field On/Off", -1},
      {"ListI_llus6", "Fine Sharpness Darken Strength", 6},
      {"ListI_llus6", "Coarse Sharpness", 8},
      {"ListI_llus6", "Coarse Strength", 15},
      {"ListI_llus6", "Fine Flow Field Index", 20},
      {"ListI_llus6", "Fine Diffusion Line Integral Iterations", 29},
      {"ListI_llus6", "Coarse Hatched On/Off", 31},
      {"ListI_llus6", "Fine Add To Normal Map On/Off", 40},
  };
  for (const auto& c : cases) EXPECT_EQ(IndexOf(List(c.list), c.name), c.index) << c.list << " " << c.name;
}

TEST_F(IllustrationListsTest, TemplatesAreNoStyles) {
  for (const auto* group : {&kFourLevelLists, &kThreeLevelLists, &kShortLists})
    for (const std::string& code : *group) {
      EXPECT_EQ(m_library.Find(code), nullptr) << code;
      EXPECT_FALSE(AdjustmentStyleFactory::hasPreset(code)) << code;
    }
  EXPECT_TRUE(AdjustmentStyleFactory::hasPreset("IM"));
  EXPECT_TRUE(AdjustmentStyleFactory::hasPreset("I_llusY17"));
  const auto& menu = AdjustmentStyleFactory::styleTypes();
  EXPECT_NE(std::find(menu.begin(), menu.end(), "IM"), menu.end());
  EXPECT_EQ(std::find(menu.begin(), menu.end(), "I_llusY17"), menu.end());
}

class IllustrationStylesTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  CPresetLibrary m_library;
};

TEST_F(IllustrationStylesTest, EachStyleSendsItsListInOrder) {
  for (const char* code : {"IM", "I_llusY17"}) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    AdjustmentStyleFactory::setStyle(code);
    const sPreset* preset = m_library.Find(code);
    ASSERT_NE(preset, nullptr);
    ASSERT_EQ(m_target.sent.size(), preset->entries.size());
    for (std::size_t i = 0; i < preset->entries.size(); ++i) {
      EXPECT_EQ(m_target.sent[i].first, preset->entries[i].name);
      EXPECT_EQ(m_target.sent[i].second, preset->entries[i].value);
    }
  }
}

TEST_F(IllustrationStylesTest, ReadingIMGivesItsValues) {
  const AdjustmentStyleFactory::Values values = AdjustmentStyleFactory::adjustmentValuesForStyle("IM");
  EXPECT_TRUE(m_target.sent.empty());
  for (const sPresetEntry& entry : m_library.Find("IM")->entries) {
    ASSERT_TRUE(values.count(entry.name)) << entry.name;
    EXPECT_EQ(values.at(entry.name), entry.value) << entry.name;
  }
}

TEST_F(IllustrationStylesTest, AThreeLevelStyleAfterAFourLevelOneLeavesTheFeaturesLevelAtDefault) {
  m_target.defaults["Features Type"] = 0.25f;
  m_target.defaults["Features Mask Saturation On/Off"] = 0.25f;
  m_target.values = m_target.defaults;
  AdjustmentStyleFactory::setStyle("IM");
  EXPECT_EQ(m_target.values["Features Type"], 0.75f);
  EXPECT_EQ(m_target.values["Features Mask Saturation On/Off"], 1.0f);
  AdjustmentStyleFactory::setStyle("I_llusY17");
  EXPECT_EQ(m_target.values["Features Type"], 0.25f);
  EXPECT_EQ(m_target.values["Features Mask Saturation On/Off"], 0.25f);
  const RecordingTarget::Values once = m_target.values;
  AdjustmentStyleFactory::setStyle("I_llusY17");
  EXPECT_EQ(m_target.values, once);
}

}  // namespace
