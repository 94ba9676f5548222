#include <gtest/gtest.h>

#include <cmath>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using dabwork_testing::RecordingTarget;

constexpr const char* kFamily = R"(# two presets, the second a relative of the first
preset O1 count 3
"Pigmora Style" 0
"Coarse Mask P" 0.876621   # six digits name a float exactly
"Paint Shininess" 1
end

preset O2 like O1 count 4
"Coarse Mask P" 0.5
"Features Mask #" 0.25
end
)";

TEST(PresetLibraryTest, ReadsPresetsInOrderWithExactSinglePrecisionValues) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(kFamily, "oil.presets", &error)) << error;
  const sPreset* o1 = library.Find("O1");
  ASSERT_NE(o1, nullptr);
  const std::vector<sPresetEntry> expected{{"Pigmora Style", 0.0f}, {"Coarse Mask P", 0.876621f}, {"Paint Shininess", 1.0f}};
  EXPECT_EQ(o1->entries, expected);
  // The float nearest to the text, not a rounding of a double.
  EXPECT_EQ(double(*o1->Value("Coarse Mask P")), 0.8766210079193115);
  EXPECT_FALSE(o1->Value("Features Mask P"));
  EXPECT_EQ(library.Find("O3"), nullptr);
}

TEST(PresetLibraryTest, ARelativeKeepsItsOriginsOrderAndAppendsNewNames) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(kFamily, "oil.presets", &error)) << error;
  const sPreset* o2 = library.Find("O2");
  ASSERT_NE(o2, nullptr);
  const std::vector<sPresetEntry> expected{
      {"Pigmora Style", 0.0f}, {"Coarse Mask P", 0.5f}, {"Paint Shininess", 1.0f}, {"Features Mask #", 0.25f}};
  EXPECT_EQ(o2->entries, expected);
  EXPECT_EQ(*library.Find("O1")->Value("Coarse Mask P"), 0.876621f) << "the origin is unchanged";
}

TEST(PresetLibraryTest, ARelativeCanLeaveNamesOut) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(std::string(kFamily) + "preset O3 like O1 count 2\ndrop \"Coarse Mask P\"\nend\n", "f", &error))
      << error;
  const std::vector<sPresetEntry> expected{{"Pigmora Style", 0.0f}, {"Paint Shininess", 1.0f}};
  EXPECT_EQ(library.Find("O3")->entries, expected);
  EXPECT_FALSE(library.Load("preset X like O1\ndrop \"Nothing\"\nend\n", "g", &error));
  EXPECT_NE(error.find("not in the list"), std::string::npos) << error;
}

TEST(PresetLibraryTest, RelativesMayLiveInAnEarlierFile) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load("preset A\n\"X\" 0.1\nend\n", "a.presets", &error)) << error;
  ASSERT_TRUE(library.Load("preset B like A\n\"Y\" 0.2\nend\n", "b.presets", &error)) << error;
  EXPECT_EQ(library.Find("B")->entries.size(), 2u);
  EXPECT_FALSE(library.Load("preset A\nend\n", "c.presets", &error)) << "a code is unique across files";
}

TEST(PresetLibraryTest, TemplatesAreStartingListsButNoStyles) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load("template Common count 3\n\"X\" 0.1\n\"Y\" 0.2\n\"Z\" 0.3\nend\n"
                           "template Small like Common count 2\ndrop \"Y\"\nend\n"
                           "preset P like Small count 2\n\"Z\" 1\nend\n",
                           "t", &error))
      << error;
  ASSERT_EQ(library.Presets().size(), 1u);
  EXPECT_EQ(library.Find("Common"), nullptr);
  EXPECT_EQ(library.Find("Small"), nullptr);
  ASSERT_NE(library.FindTemplate("Small"), nullptr);
  EXPECT_EQ(library.FindTemplate("Small")->entries.size(), 2u);
  EXPECT_EQ(library.FindTemplate("P"), nullptr);
  const std::vector<sPresetEntry> expected{{"X", 0.1f}, {"Z", 1.0f}};
  EXPECT_EQ(library.Find("P")->entries, expected);
  EXPECT_FALSE(library.Load("preset Common\nend\n", "u", &error)) << "templates share the presets' codes";
  EXPECT_FALSE(library.Validate([](const std::string& name) { return name != "Y"; }, &error))
      << "a template's names are checked too";
  EXPECT_NE(error.find("Common"), std::string::npos) << error;
}

TEST(PresetLibraryTest, AnOrderPutsNewNamesInTheirPlace) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load("template Common\n\"X\" 0.1\n\"Y\" 0.2\n\"Z\" 0.3\nend\n"
                           "preset P\n\"Z\" 0.5\n\"X\" 0.5\nend\n"
                           "preset Q like P order Common count 3\n\"Y\" 1\nend\n",
                           "t", &error))
      << error;
  const std::vector<sPresetEntry> expected{{"X", 0.5f}, {"Y", 1.0f}, {"Z", 0.5f}};
  EXPECT_EQ(library.Find("Q")->entries, expected);
  EXPECT_FALSE(library.Load("preset R like P order Common\n\"W\" 1\nend\n", "u", &error));
  EXPECT_NE(error.find("u:3: \"W\" has no place in the order of Common"), std::string::npos) << error;
}

TEST(PresetLibraryTest, ANameCanBeSentASecondTimeAfterTheList) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load("template Common\n\"X\" 0.1\n\"Y\" 0.2\n\"Z\" 0.3\nend\n"
                           "preset P count 3\n\"Y\" 0.5\n\"Z\" 0.5\nagain \"Y\" 1\nend\n"
                           "preset Q like P order Common count 4\n\"X\" 0.25\n\"Y\" 0.75\nend\n"
                           "preset R like Q count 2\ndrop \"Y\"\nend\n",
                           "t", &error))
      << error;
  const std::vector<sPresetEntry> p{{"Y", 0.5f}, {"Z", 0.5f}, {"Y", 1.0f}};
  EXPECT_EQ(library.Find("P")->entries, p);
  EXPECT_EQ(library.Find("P")->Value("Y"), 1.0f) << "the later send is the one that stays";
  const std::vector<sPresetEntry> q{{"X", 0.25f}, {"Y", 0.75f}, {"Z", 0.5f}, {"Y", 1.0f}};
  EXPECT_EQ(library.Find("Q")->entries, q) << "a relative's second send stays after the list";
  const std::vector<sPresetEntry> r{{"X", 0.25f}, {"Z", 0.5f}};
  EXPECT_EQ(library.Find("R")->entries, r) << "a dropped name is not sent at all";
  EXPECT_FALSE(library.Load("preset S\nagain \"X\" 0.5\nend\n", "u", &error));
  EXPECT_NE(error.find("u:2: \"X\" is sent again before it is sent"), std::string::npos) << error;
  EXPECT_FALSE(library.Load("preset S\n\"X\" 0.5\nagain \"X\" 2\nend\n", "v", &error));
  EXPECT_NE(error.find("v:3:"), std::string::npos) << error;
}

TEST(PresetLibraryTest, ACodeWithABlankIsQuoted) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load("preset \"Sketch 4\"\n\"X\" 0.5\nend\npreset S like \"Sketch 4\" count 1\nend\n", "t",
                           &error))
      << error;
  ASSERT_NE(library.Find("Sketch 4"), nullptr);
  EXPECT_EQ(library.Find("S")->Value("X"), 0.5f);
}

TEST(PresetLibraryTest, ASecondSendCanFollowANamedSend) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load("template Common\n\"W\" 0\n\"X\" 0.1\n\"Y\" 0.2\n\"Z\" 0.3\nend\n"
                           "preset P count 4\n\"X\" 0.5\n\"Y\" 0.5\n\"Z\" 0.5\nagain \"X\" 1 after \"Y\"\nend\n"
                           "preset Q like P order Common count 5\n\"W\" 0.25\nend\n",
                           "t", &error))
      << error;
  const std::vector<sPresetEntry> p{{"X", 0.5f}, {"Y", 0.5f}, {"X", 1.0f}, {"Z", 0.5f}};
  EXPECT_EQ(library.Find("P")->entries, p);
  EXPECT_EQ(library.Find("P")->Value("X"), 1.0f) << "the later send is the one that stays";
  const std::vector<sPresetEntry> q{{"W", 0.25f}, {"X", 0.5f}, {"Y", 0.5f}, {"X", 1.0f}, {"Z", 0.5f}};
  EXPECT_EQ(library.Find("Q")->entries, q) << "a relative's second send keeps its place";
  EXPECT_FALSE(library.Load("preset S\n\"X\" 0.5\nagain \"X\" 1 after \"V\"\nend\n", "u", &error));
  EXPECT_NE(error.find("u:3: \"V\" is not in the list S"), std::string::npos) << error;
  EXPECT_FALSE(
      library.Load("preset S\n\"X\" 0.5\n\"Y\" 0.5\nagain \"Y\" 1 after \"X\"\nend\n", "v", &error));
  EXPECT_NE(error.find("v:5: \"Y\" is sent again before it is sent"), std::string::npos) << error;
}

TEST(PresetLibraryTest, FilesMayTakeRelativesFromLaterFiles) {
  const std::vector<sEmbeddedText> files{{"a.presets", "preset A like T\n\"Y\" 0.5\nend\n"},
                                         {"b.presets", "preset B like A\nend\n"},
                                         {"c.presets", "template T\n\"X\" 0.25\nend\n"}};
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadFiles(files, &error)) << error;
  ASSERT_NE(library.Find("B"), nullptr);
  EXPECT_EQ(library.Find("B")->entries.size(), 2u);

  const std::vector<sEmbeddedText> unresolved{{"a.presets", "preset A like Nowhere\nend\n"},
                                              {"b.presets", "preset B\nend\n"}};
  CPresetLibrary other;
  EXPECT_FALSE(other.LoadFiles(unresolved, &error));
  EXPECT_NE(error.find("a.presets:1: Nowhere is not defined before"), std::string::npos) << error;
  const std::vector<sEmbeddedText> broken{{"a.presets", "preset A like B\nend\n"},
                                          {"b.presets", "preset B\n\"X\" 2\nend\n"}};
  EXPECT_FALSE(CPresetLibrary().LoadFiles(broken, &error));
  EXPECT_NE(error.find("b.presets:2:"), std::string::npos) << "a broken file is named, not its dependant: " << error;
}

TEST(PresetLibraryTest, BrokenTextIsRefusedWithWhereAndWhy) {
  const struct {
    const char* text;
    const char* where;
    const char* why;
  } cases[] = {
      {"preset P\n\"A\" 1.5\nend\n", "f:2:", "outside 0 to 1"},
      {"preset P\n\"A\" -0.25\nend\n", "f:2:", "outside 0 to 1"},
      {"preset P\n\"A\" nan\nend\n", "f:2:", "outside 0 to 1"},
      {"preset P\n\"A\" 0,5\nend\n", "f:2:", "no number"},
      {"preset P\n\"A\"\nend\n", "f:2:", "no number"},
      {"preset P\n\"A 0.5\nend\n", "f:2:", "closing quote"},
      {"preset P\n\"A\" 0.5\n\"A\" 0.25\nend\n", "f:3:", "set twice"},
      {"preset P\n\"A\" 0.5\nend\npreset P\nend\n", "f:4:", "used twice"},
      {"\"A\" 0.5\n", "f:1:", "outside a preset"},
      {"preset P\n\"A\" 0.5\n", "f:1:", "no end"},
      {"preset P\npreset Q\nend\n", "f:1:", "no end"},
      {"end\n", "f:1:", "without a preset"},
      {"preset P like Q\nend\n", "f:1:", "not defined before"},
      {"preset P count 2\n\"A\" 0.5\nend\n", "f:3:", "1 entries, not 2"},
      {"preset P count two\nend\n", "f:1:", "whole number"},
      {"preset P colour 2\nend\n", "f:1:", "unknown word"},
      {"preset\nend\n", "f:1:", "without a code"},
      {"preset P\nA 0.5\nend\n", "f:2:", "cannot read"},
      {"drop \"A\"\n", "f:1:", "outside a preset"},
      {"preset P\n\"A\" 0.5\ndrop \"A\"\nend\n", "f:3:", "not in the list"},
      {"preset P\n\"A\" 0.5\nend\npreset Q like P\ndrop \"A\" 1\nend\n", "f:5:", "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CPresetLibrary library;
    std::string error;
    EXPECT_FALSE(library.Load(c.text, "f", &error));
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_TRUE(library.Presets().empty()) << "nothing of a broken file is kept";
  }
}

TEST(PresetLibraryTest, ABrokenFileLeavesEarlierFilesLoaded) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load("preset A\n\"X\" 0.1\nend\n", "a", &error));
  EXPECT_FALSE(library.Load("preset B\n\"X\" 0.1\nend\npreset C\n\"X\" 2\nend\n", "b", &error));
  ASSERT_EQ(library.Presets().size(), 1u);
  EXPECT_EQ(library.Presets().front().code, "A");
}

TEST(PresetLibraryTest, ValidationNamesTheUnknownAdjustment) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(kFamily, "oil.presets", &error)) << error;
  EXPECT_TRUE(library.Validate([](const std::string&) { return true; }, &error));
  EXPECT_FALSE(library.Validate([](const std::string& name) { return name != "Features Mask #"; }, &error));
  EXPECT_NE(error.find("O2"), std::string::npos) << error;
  EXPECT_NE(error.find("\"Features Mask #\""), std::string::npos) << error;
}

using PresetRegistrationTest = dabwork_testing::RecordingTargetTest;

TEST_F(PresetRegistrationTest, SettingTheStyleSendsTheEntriesInOrder) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.Load(kFamily, "oil.presets", &error)) << error;
  // Under codes of their own, so that the built-in styles stay as they are for the other tests.
  for (const sPreset& preset : library.Presets())
    AdjustmentStyleFactory::registerPreset("test " + preset.code, CPresetLibrary::Sender(preset));
  ASSERT_TRUE(AdjustmentStyleFactory::hasPreset("test O2"));
  AdjustmentStyleFactory::setStyle("test O2");
  std::vector<std::pair<std::string, float>> fromPreset;
  for (const auto& sent : m_target.sent)
    if (library.Find("O2")->Value(sent.first)) fromPreset.push_back(sent);
  const std::vector<std::pair<std::string, float>> expected{
      {"Pigmora Style", 0.0f}, {"Coarse Mask P", 0.5f}, {"Paint Shininess", 1.0f}, {"Features Mask #", 0.25f}};
  EXPECT_EQ(fromPreset, expected);
  // Reading a style's values goes through the same entries, exactly.
  EXPECT_EQ(AdjustmentStyleFactory::adjustmentValuesForStyle("test O1").at("Coarse Mask P"), 0.876621f);
}

}  // namespace
