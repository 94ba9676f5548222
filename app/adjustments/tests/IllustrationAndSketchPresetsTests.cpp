#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace IllustrationAndSketchPresetsTests {

using dabwork_testing::RecordingTarget;

// The style I1 with its relatives and the sketch styles, in the order their presets are kept.
const std::vector<std::string> kI1Family = {"I_llus1", "I1",        "I_llus1a", "I_llus1b", "I_llus1c", "IE",
                                            "I_llus1d", "I_llus1d1", "IC",       "Sketch 4", "IJ"};

// The styles I2 to I12 and their short-list relatives, in the order their presets are kept.
const std::vector<std::string> kI2ToI12 = {"I_llus3", "I_llus2DB", "I_llus2", "I_llus5", "I_llus6",
                                           "I_llus4", "I2",        "IB",      "IA",      "I4",
                                           "I3",      "I_llus10",  "I_llus11", "I_llus12", "I_llus1E"};

struct sChange {
  const char* name;
  std::optional<float> value;       // the style's own; none: it does not send the name
  std::optional<float> otherValue;  // the relative's
};

using dabwork_testing::Differences;
using dabwork_testing::NamesOf;

// The names these styles' switch tables cover: those that end in " On/Off".
bool IsOnOff(const std::string& name) { return name.ends_with(" On/Off"); }

bool StartsWith(const std::string& name, const std::string& prefix) { return name.rfind(prefix, 0) == 0; }

// The names of `a` that `b` sends with another value (or not at all).
std::set<std::string> DifferingOnNamesOf(const sPreset& a, const sPreset& b) {
  std::set<std::string> names;
  for (const sPresetEntry& entry : a.entries)
    if (a.Value(entry.name) != b.Value(entry.name)) names.insert(entry.name);
  return names;
}

// A style of the menu holds a short-list style when it sends each of its values: under the same name, but a
// Fine-level value under the Medium-level name. The short-list style's names that it does not hold.
std::set<std::string> NotHeld(const sPreset& menu, const sPreset& shortList) {
  std::set<std::string> names;
  for (const sPresetEntry& entry : shortList.entries) {
    const std::string held = StartsWith(entry.name, "Fine ") ? "Medium " + entry.name.substr(5) : entry.name;
    if (menu.Value(held) != shortList.Value(entry.name)) names.insert(entry.name);
  }
  return names;
}

class IllustrationAndSketchPresetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
    // A template is no style of its own; a preset made like it shows its list.
    std::string probes;
    for (const char* code : {"List257", "List203", "List201", "List200", "ListI_llus1", "ListSketch4", "ListI_llus2",
                             "ListI_llus2DB", "ListI_llus3", "ListI_llus4", "ListI_llus5", "ListI_llus6"})
      probes += std::string("preset ListOf") + code + " like " + code + "\nend\n";
    ASSERT_TRUE(m_library.Load(probes, "probes", &error)) << error;
  }
  const sPreset& Preset(const std::string& code) {
    const sPreset* preset = m_library.Find(code);
    EXPECT_NE(preset, nullptr) << code;
    static const sPreset kNone;
    return preset ? *preset : kNone;
  }
  const sPreset& List(const std::string& code) { return Preset("ListOf" + code); }
  // The relative's changes are exactly the given ones.
  void ExpectChanges(const std::string& code, const std::string& relative, const std::vector<sChange>& changes,
                     bool onOwnNamesOnly = false) {
    SCOPED_TRACE(code + " against " + relative);
    const sPreset& preset = Preset(code);
    const sPreset& other = Preset(relative);
    std::set<std::string> expected;
    for (const sChange& change : changes) {
      expected.insert(change.name);
      EXPECT_EQ(preset.Value(change.name), change.value) << change.name;
      EXPECT_EQ(other.Value(change.name), change.otherValue) << change.name;
    }
    EXPECT_EQ(expected.size(), changes.size());
    EXPECT_EQ(onOwnNamesOnly ? DifferingOnNamesOf(preset, other) : Differences(preset, other), expected);
  }
  CPresetLibrary m_library;
};

TEST_F(IllustrationAndSketchPresetsTest, EachStyleSendsItsListOnce) {
  const struct {
    const char* code;
    const char* list;
    std::size_t count;
  } cases[] = {
      {"I_llus1", "ListI_llus1", 50}, {"I1", "List257", 257},       {"I_llus1a", "List203", 203},
      {"I_llus1b", "List203", 203},   {"I_llus1c", "List203", 203}, {"IE", "List257", 257},
      {"I_llus1d", "List203", 203},   {"I_llus1d1", "List203", 203}, {"IC", "List257", 257},
      {"Sketch 4", "ListSketch4", 52}, {"IJ", "List257", 257},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    EXPECT_EQ(preset.entries.size(), c.count);
    EXPECT_EQ(NamesOf(preset), NamesOf(List(c.list)));
    const std::vector<std::string> names = NamesOf(preset);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.Value("Surface Use For Normal Map On/Off"), 1.0f);
  }
}

TEST_F(IllustrationAndSketchPresetsTest, FourAreInTheMenuAndTheOthersRunByCode) {
  const auto& menu = AdjustmentStyleFactory::styleTypes();
  const auto header = std::find(menu.begin(), menu.end(), "~Illustration");
  ASSERT_NE(header, menu.end());
  const struct {
    const char* code;
    std::ptrdiff_t place;  // in the menu's illustration category; 0: not in the menu
  } cases[] = {{"I1", 1},       {"IC", 7},       {"IE", 9},       {"IJ", 13},       {"I_llus1", 0},   {"I_llus1a", 0},
               {"I_llus1b", 0}, {"I_llus1c", 0}, {"I_llus1d", 0}, {"I_llus1d1", 0}, {"Sketch 4", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_TRUE(AdjustmentStyleFactory::hasPreset(c.code));
    const auto found = std::find(menu.begin(), menu.end(), c.code);
    if (c.place == 0) {
      EXPECT_EQ(found, menu.end());
    } else {
      EXPECT_EQ(found - header, c.place);
    }
  }
  // Codes match exactly, case and blanks included.
  for (const char* code : {"sketch 4", "Sketch4", "Sketch  4", "Sketch 4 ", "I_llus1 ", "i_llus1", "I_Llus1", "i1"})
    EXPECT_FALSE(AdjustmentStyleFactory::hasPreset(code)) << code;
}

TEST_F(IllustrationAndSketchPresetsTest, KeyValues) {
  const std::optional<float> _;
  const std::vector<std::string> first = {"I_llus1", "I1", "I_llus1a", "I_llus1b", "I_llus1c", "IE"};
  const struct {
    const char* name;
    std::vector<std::optional<float>> values;
  } firstRows[] = {
      {"Fine Mask P", {0.999349f, 0.876621f, 0.999349f, 0.5f, 0.5f, 0.5f}},
      {"Fine Mask Phi", {1.0f, 0.277778f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Fine Mask Epsilon", {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Sharpness", {0.010474f, 0.005625f, 0.025f, 0.005625f, 0.005625f, 0.005625f}},
      {"Coarse Sharpness", {0.08125f, 0.08125f, 0.08125f, 0.08125f, 0.08125f, 0.08125f}},
      {"Fine Strength", {0.8f, 0.3f, 0.5f, 0.5f, 0.5f, 0.6f}},
      {"Medium Strength", {_, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f}},
      {"Coarse Strength", {_, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Color Density", {0.195312f, 0.195312f, 0.195312f, 0.195312f, 0.195312f, 0.195312f}},
      {"Quantization Levels", {0.195964f, 0.195964f, 0.195964f, 0.195964f, 0.195964f, 0.195964f}},
      {"Coarse Flow Field Index", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Coarse Scaled Image Index", {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}},
      {"Fine Line Integral Iterations", {0.5f, 0.944444f, 0.5f, 0.944444f, 0.944444f, 0.944444f}},
      {"Coarse Line Integral Iterations", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Coarse Dry Dabwork Strength", {0.763672f, 0.763672f, 0.763672f, 0.763672f, 0.763672f, 0.763672f}},
      {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f}},
      {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
      {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f}},
  };
  const std::vector<std::string> second = {"I_llus1d", "I_llus1d1", "IC", "Sketch 4", "IJ"};
  const struct {
    const char* name;
    std::vector<std::optional<float>> values;
  } secondRows[] = {
      {"Fine Mask P", {0.5f, 0.5f, 0.978125f, 0.978125f, 0.978125f}},
      {"Fine Mask Phi", {1.0f, 1.0f, 0.964063f, 0.964063f, 0.964063f}},
      {"Fine Mask Epsilon", {0.0f, 0.0f, 0.248437f, 0.248437f, 0.248437f}},
      {"Fine Sharpness", {0.005625f, 0.005625f, 0.012217f, 0.012217f, 0.012217f}},
      {"Coarse Sharpness", {0.08125f, 0.08125f, 0.08125f, 0.08125f, 0.08125f}},
      {"Fine Strength", {0.5f, 0.5f, 0.7f, 1.0f, 0.82f}},
      {"Medium Strength", {0.8f, 0.8f, 0.0f, 0.0f, 0.0f}},
      {"Coarse Strength", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Color Density", {0.195312f, 0.195312f, 0.389933f, 0.389933f, 0.195312f}},
      {"Quantization Levels", {0.16f, 0.16f, 0.134375f, 0.134375f, 0.195964f}},
      {"Coarse Flow Field Index", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Coarse Scaled Image Index", {0.9f, 0.9f, 0.9f, 0.9f, 0.9f}},
      {"Fine Line Integral Iterations", {0.944444f, 0.944444f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Line Integral Iterations", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Coarse Dry Dabwork Strength", {0.763672f, 0.763672f, 0.0f, 0.492839f, 0.763672f}},
      {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f}},
      {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
      {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f}},
  };
  for (const auto& row : firstRows)
    for (std::size_t i = 0; i < first.size(); ++i)
      EXPECT_EQ(Preset(first[i]).Value(row.name), row.values[i]) << first[i] << " " << row.name;
  for (const auto& row : secondRows)
    for (std::size_t i = 0; i < second.size(); ++i)
      EXPECT_EQ(Preset(second[i]).Value(row.name), row.values[i]) << second[i] << " " << row.name;
}

// '1' on (above 0.5), '0' off (below), '-' not sent; one character per style of kI1Family.
TEST_F(IllustrationAndSketchPresetsTest, SwitchesThatDifferAmongThem) {
  const struct {
    const char* name;
    const char* states;
  } rows[] = {
      {"Features Mask Render Only On/Off", "-0---1--0-0"},
      {"Features Mask Invert On/Off", "-0---0--1-0"},
      {"Fine Mask Render Only On/Off", "-00111110-0"},
      {"Medium Mask Render Only On/Off", "-01000000-0"},
      {"Global Exponential Saturation On/Off", "-01111110-0"},
      {"Features Perturb Flow Field On/Off", "-0---0--1-1"},
      {"Fine Perturb Flow Field On/Off", "10100000111"},
      {"Medium Perturb Flow Field On/Off", "-10111110-0"},
      {"Features Hatched On/Off", "-0---0--1-1"},
      {"Fine Hatched On/Off", "10100000111"},
      {"Medium Hatched On/Off", "-10111110-0"},
      {"Full Erosion On/Off", "11111111001"},
      {"Quantize On/Off", "11111111001"},
  };
  for (const auto& row : rows)
    for (std::size_t i = 0; i < kI1Family.size(); ++i) {
      SCOPED_TRACE(kI1Family[i] + " " + row.name);
      const std::optional<float> value = Preset(kI1Family[i]).Value(row.name);
      if (row.states[i] == '-') {
        EXPECT_FALSE(value.has_value());
      } else {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value > 0.5f, row.states[i] == '1');
      }
    }
}

TEST_F(IllustrationAndSketchPresetsTest, SwitchesOnOrOffInAllThatSendThem) {
  const std::vector<std::string> on = {
      "Features Mask Saturation On/Off",
      "Clamp Bug On/Off",
      "Tone Mapping Per Component On/Off",
      "Coarse Isotropic Gaussian On/Off",
      "Surface Use For Normal Map On/Off",
      "Use Surface Constant Color On/Off",
      "ST Smooth On/Off",
      "Coarse Perturb Flow Field On/Off",
      "Coarse Hatched On/Off",
      "Coarse Non-Hatched Nearest Filtering On/Off",
      "Flow Field Dilation/Erosion On/Off",
      "Features Mask Flow Field Dilation On/Off",
      "Features Mask Gradient Dilation On/Off",
      "Fine Mask Flow Field Dilation On/Off",
      "Fine Mask Gradient Dilation On/Off",
      "Medium Mask Flow Field Dilation On/Off",
      "Medium Mask Gradient Dilation On/Off",
      "Coarse Mask Flow Field Dilation On/Off",
      "Coarse Mask Gradient Dilation On/Off",
      "Use Strength For Coarse Normal Map On/Off",
      "Fine Add To Normal Map On/Off",
      "Medium Add To Normal Map On/Off",
      "Coarse Add To Normal Map On/Off",
      "Turbulence Use Flow Field On/Off",
  };
  const std::vector<std::string> off = {
      "Features Feature Original On/Off",
      "Fine Mask Saturation On/Off",
      "Fine Mask Invert On/Off",
      "Medium Mask Saturation On/Off",
      "Medium Mask Invert On/Off",
      "Coarse Mask Saturation On/Off",
      "Coarse Mask Render Only On/Off",
      "Coarse Mask Invert On/Off",
      "Use Coarse Mask On/Off",
      "Tone Mapping Non Per Component Method On/Off",
      "Features Use Mask Sharpness On/Off",
      "Fine Use Mask Sharpness On/Off",
      "Medium Use Mask Sharpness On/Off",
      "Coarse Use Mask Sharpness On/Off",
      "Features Isotropic Gaussian On/Off",
      "Fine Isotropic Gaussian On/Off",
      "Medium Isotropic Gaussian On/Off",
      "Features Stipple On/Off",
      "Features Uniform Stipple On/Off",
      "Fine Stipple On/Off",
      "Fine Uniform Stipple On/Off",
      "Medium Stipple On/Off",
      "Medium Uniform Stipple On/Off",
      "Coarse Stipple On/Off",
      "Coarse Uniform Stipple On/Off",
      "Features Non-Hatched Nearest Filtering On/Off",
      "Fine Non-Hatched Nearest Filtering On/Off",
      "Medium Non-Hatched Nearest Filtering On/Off",
      "Flow Field Dilation/Erosion Pass Thru Mask On/Off",
      "Mask Dilation/Erosion Then Distort On/Off",
      "Purple On/Off",
      "Paint Enable On/Off",
      "Paint Impasto On/Off",
      "Paint Impasto Covers Surface On/Off",
      "Paint On Layers Only On/Off",
  };
  std::set<std::string> sentSwitches;
  for (const std::string& code : kI1Family) {
    for (const std::string& name : on)
      if (const auto value = Preset(code).Value(name)) {
        EXPECT_GT(*value, 0.5f) << code << " " << name;
      }
    for (const std::string& name : off)
      if (const auto value = Preset(code).Value(name)) {
        EXPECT_LT(*value, 0.5f) << code << " " << name;
      }
    for (const sPresetEntry& entry : Preset(code).entries)
      if (IsOnOff(entry.name)) sentSwitches.insert(entry.name);
  }
  // With the thirteen that differ among them, these are all the switches the eleven send.
  EXPECT_EQ(sentSwitches.size(), on.size() + off.size() + 13);
  EXPECT_EQ(Preset("I_llus1").Value("Paint Enable On/Off"), 0.0f);
}

TEST_F(IllustrationAndSketchPresetsTest, SwitchValuesAreZeroOrOneButAFew) {
  const std::vector<std::string> allButTwo = {"I_llus1",  "I1",       "I_llus1a",  "I_llus1b",
                                              "I_llus1c", "IE",       "I_llus1d",  "I_llus1d1", "IJ"};
  const struct {
    const char* name;
    float value;
    std::vector<std::string> codes;
  } rows[] = {
      {"Coarse Perturb Flow Field On/Off", 0.979167f, kI1Family},
      {"Full Erosion On/Off", 0.995443f, allButTwo},
      {"Full Erosion On/Off", 0.101562f, {"IC", "Sketch 4"}},
      {"Quantize On/Off", 0.976562f, allButTwo},
      {"Quantize On/Off", 0.01875f, {"IC", "Sketch 4"}},
      {"Flow Field Dilation/Erosion On/Off", 0.964193f, {"IJ"}},
  };
  std::set<std::pair<std::string, std::string>> listed;
  for (const auto& row : rows)
    for (const std::string& code : row.codes) {
      EXPECT_EQ(Preset(code).Value(row.name), row.value) << code << " " << row.name;
      listed.insert({code, row.name});
    }
  for (const std::string& code : kI1Family)
    for (const sPresetEntry& entry : Preset(code).entries)
      if (IsOnOff(entry.name) && !listed.count({code, entry.name})) {
        EXPECT_TRUE(entry.value == 0.0f || entry.value == 1.0f) << code << " " << entry.name << " " << entry.value;
      }
}

TEST_F(IllustrationAndSketchPresetsTest, RelativesDifferOnlyWhereStated) {
  ExpectChanges("I_llus1b", "I_llus1c", {{"Fine Distort Strength", 0.0f, 0.045f},
                                         {"Fine Distort Iterations", 0.088235f, 0.4f}});
  ExpectChanges("I_llus1c", "I_llus1d", {{"Quantization Levels", 0.195964f, 0.16f}});
  ExpectChanges("I_llus1d1", "I_llus1d", {{"Color Graphics Controller Render Position", 0.5f, 0.166667f}});
  ExpectChanges("I_llus1a", "I_llus1b",
                {
                    {"Fine Mask P", 0.999349f, 0.5f},
                    {"Fine Mask Epsilon", 1.0f, 0.0f},
                    {"Fine Mask Render Only On/Off", 0.0f, 1.0f},
                    {"Fine Mask Exponent", 0.0f, 1.0f},
                    {"Medium Mask P", 0.371053f, 0.999349f},
                    {"Medium Mask Epsilon", 0.0f, 1.0f},
                    {"Medium Mask Render Only On/Off", 1.0f, 0.0f},
                    {"Medium Mask Exponent", 1.0f, 0.0f},
                    {"Fine Sharpness", 0.025f, 0.005625f},
                    {"Medium Sharpness", 0.005625f, 0.025f},
                    {"Fine Perturb Flow Field On/Off", 1.0f, 0.0f},
                    {"Medium Perturb Flow Field On/Off", 0.0f, 1.0f},
                    {"Fine Line Integral Iterations", 0.5f, 0.944444f},
                    {"Medium Line Integral Iterations", 0.944444f, 0.5f},
                    {"Fine Hatched On/Off", 1.0f, 0.0f},
                    {"Medium Hatched On/Off", 0.0f, 1.0f},
                    {"Fine Dilation/Erosion Iterations", 0.159211f, 0.029412f},
                    {"Medium Dilation/Erosion Iterations", 0.029412f, 0.159211f},
                });
  ExpectChanges("IE", "I1",
                {
                    {"Features Mask P", 0.661184f, 1.0f},
                    {"Features Mask Phi", 0.459211f, 0.677778f},
                    {"Features Mask Epsilon", 0.0f, 0.1f},
                    {"Features Mask Render Only On/Off", 1.0f, 0.0f},
                    {"Fine Mask P", 0.5f, 0.876621f},
                    {"Fine Mask Phi", 1.0f, 0.277778f},
                    {"Fine Mask Render Only On/Off", 1.0f, 0.0f},
                    {"Medium Sharpness", 0.025f, 0.010474f},
                    {"Fine Minimum Strength", 0.25f, 0.0f},
                    {"Fine Strength", 0.6f, 0.3f},
                    {"Global Exponential Saturation On/Off", 1.0f, 0.0f},
                    {"Global Saturation", 1.0f, 0.6f},
                    {"Color Graphics Controller Render Position", 0.5f, 0.166667f},
                    {"Features Distort Strength", 0.045f, 0.0f},
                    {"Features Distort Iterations", 0.225658f, 0.088235f},
                    {"Fine Distort Strength", 0.045f, 0.0f},
                    {"Fine Distort Iterations", 0.4f, 0.088235f},
                    {"Medium Dilation/Erosion Iterations", 0.159211f, 0.068522f},
                });
  ExpectChanges("IJ", "IC",
                {
                    {"Features Mask P", 1.0f, 0.978125f},
                    {"Features Mask Phi", 0.964063f, 1.0f},
                    {"Features Mask Epsilon", 0.04f, 0.591447f},
                    {"Features Mask Invert On/Off", 0.0f, 1.0f},
                    {"Features Mask Exponent", 0.8f, 0.0f},
                    {"Fine Minimum Strength", 0.45f, 0.3f},
                    {"Fine Strength", 0.82f, 0.7f},
                    {"Color Density", 0.195312f, 0.389933f},
                    {"Flow Field Dilation/Erosion On/Off", 0.964193f, 1.0f},
                    {"Features Dilation/Erosion Iterations", 0.068522f, 0.0f},
                    {"Fine Dilation/Erosion Iterations", 0.068522f, 0.0f},
                    {"Full Erosion On/Off", 0.995443f, 0.101562f},
                    {"Quantize On/Off", 0.976562f, 0.01875f},
                    {"Quantization Levels", 0.195964f, 0.134375f},
                    {"Coarse Dry Dabwork Strength", 0.763672f, 0.0f},
                });
}

// Relatives on another list: the style's own names, all but a few sent with the relative's values.
TEST_F(IllustrationAndSketchPresetsTest, RelativesOnAnotherList) {
  ExpectChanges("I_llus1b", "I1",
                {
                    {"Fine Mask P", 0.5f, 0.876621f},
                    {"Fine Mask Phi", 1.0f, 0.277778f},
                    {"Fine Mask Render Only On/Off", 1.0f, 0.0f},
                    {"Medium Sharpness", 0.025f, 0.010474f},
                    {"Fine Strength", 0.5f, 0.3f},
                    {"Global Exponential Saturation On/Off", 1.0f, 0.0f},
                    {"Global Saturation", 1.0f, 0.6f},
                    {"Medium Dilation/Erosion Iterations", 0.159211f, 0.068522f},
                },
                true);
  // "IE" on the three lower levels is "I_llus1c" but for three.
  ExpectChanges("I_llus1c", "IE",
                {
                    {"Fine Minimum Strength", 0.0f, 0.25f},
                    {"Fine Strength", 0.5f, 0.6f},
                    {"Color Graphics Controller Render Position", 0.166667f, 0.5f},
                },
                true);
  ExpectChanges("Sketch 4", "IC", {{"Fine Strength", 1.0f, 0.7f}, {"Coarse Dry Dabwork Strength", 0.492839f, 0.0f}},
                true);
  // The list of "Sketch 4" holds the names of "I_llus1" and the Medium and Coarse strengths, in an order of its
  // own: its Fine strength comes with the other two.
  std::vector<std::string> sketch = NamesOf(Preset("Sketch 4"));
  std::vector<std::string> short1 = NamesOf(Preset("I_llus1"));
  EXPECT_NE(sketch, short1);
  std::erase(sketch, "Medium Strength");
  std::erase(sketch, "Coarse Strength");
  EXPECT_EQ(std::set<std::string>(sketch.begin(), sketch.end()), std::set<std::string>(short1.begin(), short1.end()));
  EXPECT_EQ(sketch.size(), short1.size());
}

// "I1" sends every value of "I_llus1": the Fine ones under the Medium names; its own Fine values are others.
TEST_F(IllustrationAndSketchPresetsTest, I1CarriesILlus1OnItsMediumLevel) {
  const sPreset& i1 = Preset("I1");
  const sPreset& short1 = Preset("I_llus1");
  std::size_t fine = 0;
  for (const sPresetEntry& entry : short1.entries) {
    if (StartsWith(entry.name, "Fine ")) {
      ++fine;
      EXPECT_EQ(i1.Value("Medium " + entry.name.substr(5)), entry.value) << entry.name;
    } else {
      EXPECT_EQ(i1.Value(entry.name), entry.value) << entry.name;
    }
  }
  EXPECT_EQ(fine, 12u);
  const struct {
    const char* name;
    float medium, fine;
  } rows[] = {
      {"Mask P", 0.999349f, 0.876621f},
      {"Mask Phi", 1.0f, 0.277778f},
      {"Mask Epsilon", 1.0f, 0.0f},
      {"Sharpness", 0.010474f, 0.005625f},
      {"Isotropic Gaussian On/Off", 0.0f, 0.0f},
      {"Isotropic Gaussian Sigma", 0.375f, 0.375f},
      {"Perturb Flow Field On/Off", 1.0f, 0.0f},
      {"Stipple On/Off", 0.0f, 0.0f},
      {"Strength", 0.8f, 0.3f},
      {"Line Integral Iterations", 0.5f, 0.944444f},
      {"Hatched On/Off", 1.0f, 0.0f},
      {"Dilation/Erosion Iterations", 0.068522f, 0.029412f},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(i1.Value(std::string("Medium ") + row.name), row.medium) << row.name;
    EXPECT_EQ(i1.Value(std::string("Fine ") + row.name), row.fine) << row.name;
    EXPECT_EQ(short1.Value(std::string("Fine ") + row.name), row.medium) << row.name;
  }
}

TEST_F(IllustrationAndSketchPresetsTest, NoTwoAreAlike) {
  for (std::size_t i = 0; i < kI1Family.size(); ++i)
    for (std::size_t j = i + 1; j < kI1Family.size(); ++j)
      EXPECT_FALSE(Differences(Preset(kI1Family[i]), Preset(kI1Family[j])).empty())
          << kI1Family[i] << " " << kI1Family[j];
}

TEST_F(IllustrationAndSketchPresetsTest, WhatSetsEachApart) {
  const std::vector<std::string> levels = {"Features", "Fine", "Medium", "Coarse"};
  // Distortion: 0 everywhere but where stated.
  const struct {
    const char* code;
    float features, fine;
  } distortion[] = {{"I1", 0.0f, 0.0f}, {"I_llus1a", 0.0f, 0.0f}, {"I_llus1b", 0.0f, 0.0f},
                    {"I_llus1c", 0.0f, 0.045f}, {"I_llus1d", 0.0f, 0.045f}, {"I_llus1d1", 0.0f, 0.045f},
                    {"IE", 0.045f, 0.045f}, {"IC", 0.0f, 0.0f}, {"IJ", 0.0f, 0.0f}};
  for (const auto& c : distortion) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    if (preset.Value("Features Type")) {
      EXPECT_EQ(preset.Value("Features Distort Strength"), c.features);
    }
    EXPECT_EQ(preset.Value("Fine Distort Strength"), c.fine);
    EXPECT_EQ(preset.Value("Medium Distort Strength"), 0.0f);
    EXPECT_EQ(preset.Value("Coarse Distort Strength"), 0.0f);
  }
  for (const std::string& level : levels) EXPECT_EQ(Preset("IC").Value(level + " Dry Dabwork Strength"), 0.0f);
  for (const std::string& code : kI1Family) EXPECT_LT(Preset(code).Value("Paint Enable On/Off").value_or(1.0f), 0.5f);
  // The short lists send no Features-level or Medium-level name, but "Sketch 4" its Medium strength.
  for (const char* code : {"I_llus1", "Sketch 4"})
    for (const sPresetEntry& entry : Preset(code).entries) {
      EXPECT_FALSE(StartsWith(entry.name, "Features ")) << code << " " << entry.name;
      if (entry.name != "Medium Strength") {
        EXPECT_FALSE(StartsWith(entry.name, "Medium ")) << code << " " << entry.name;
      }
    }
  EXPECT_FALSE(Preset("I_llus1").Value("Coarse Strength").has_value());
  EXPECT_EQ(Preset("Sketch 4").Value("Medium Strength"), 0.0f);
  EXPECT_EQ(Preset("Sketch 4").Value("Coarse Strength"), 1.0f);
}

class IllustrationAndSketchStylesTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  CPresetLibrary m_library;
};

TEST_F(IllustrationAndSketchStylesTest, EachStyleSendsItsListInOrder) {
  for (const std::string& code : kI1Family) {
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
    EXPECT_EQ(m_target.blendModes.back(), 1u);
  }
}

TEST_F(IllustrationAndSketchStylesTest, TheMenuEntryI1IsNotILlus1) {
  m_target.defaults["Medium Mask P"] = 0.25f;
  m_target.defaults["Medium Strength"] = 0.25f;
  m_target.defaults["Coarse Strength"] = 0.25f;
  m_target.values = m_target.defaults;
  AdjustmentStyleFactory::setStyle("I1");
  EXPECT_EQ(m_target.values["Fine Mask P"], 0.876621f);
  EXPECT_EQ(m_target.values["Medium Mask P"], 0.999349f);
  AdjustmentStyleFactory::setStyle("I_llus1");
  EXPECT_EQ(m_target.values["Fine Mask P"], 0.999349f);
  EXPECT_EQ(m_target.values["Medium Mask P"], 0.25f);
  EXPECT_EQ(m_target.values["Medium Strength"], 0.25f);
  AdjustmentStyleFactory::setStyle("Sketch 4");
  EXPECT_EQ(m_target.values["Medium Strength"], 0.0f);
  EXPECT_EQ(m_target.values["Coarse Strength"], 1.0f);
  EXPECT_EQ(m_target.values["Medium Mask P"], 0.25f);
}

TEST_F(IllustrationAndSketchStylesTest, NeighboursChangeOneAdjustment) {
  const struct {
    const char* from;
    const char* to;
    const char* name;
    float before, after;
  } cases[] = {{"I_llus1c", "I_llus1d", "Quantization Levels", 0.195964f, 0.16f},
               {"I_llus1d", "I_llus1d1", "Color Graphics Controller Render Position", 0.166667f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    AdjustmentStyleFactory::Values before = AdjustmentStyleFactory::adjustmentValuesForStyle(c.from);
    const AdjustmentStyleFactory::Values after = AdjustmentStyleFactory::adjustmentValuesForStyle(c.to);
    EXPECT_EQ(before.at(c.name), c.before);
    EXPECT_EQ(after.at(c.name), c.after);
    before[c.name] = c.after;
    EXPECT_EQ(before, after);
  }
  EXPECT_TRUE(m_target.sent.empty());
}

TEST_F(IllustrationAndSketchStylesTest, SwitchValuesAreReadAsSent) {
  const AdjustmentStyleFactory::Values ij = AdjustmentStyleFactory::adjustmentValuesForStyle("IJ");
  EXPECT_EQ(ij.at("Flow Field Dilation/Erosion On/Off"), 0.964193f);
  EXPECT_EQ(ij.at("Full Erosion On/Off"), 0.995443f);
  EXPECT_EQ(ij.at("Quantize On/Off"), 0.976562f);
  const AdjustmentStyleFactory::Values ic = AdjustmentStyleFactory::adjustmentValuesForStyle("IC");
  EXPECT_EQ(ic.at("Quantize On/Off"), 0.01875f);
  EXPECT_EQ(ic.at("Full Erosion On/Off"), 0.101562f);
}

TEST_F(IllustrationAndSketchPresetsTest, TheStylesI2ToI12SendTheirLists) {
  const struct {
    const char* code;
    const char* list;
    std::size_t sends;
  } cases[] = {
      {"I_llus2", "ListI_llus2", 50},   {"I_llus2DB", "ListI_llus2DB", 50}, {"I_llus3", "ListI_llus3", 49},
      {"I_llus4", "ListI_llus4", 34},   {"I_llus5", "ListI_llus5", 49},     {"I_llus6", "ListI_llus6", 59},
      {"I2", "List257", 257},           {"IB", "List257", 257},             {"IA", "List257", 257},
      {"I4", "List257", 257},           {"I3", "List257", 257},             {"I_llus10", "List203", 203},
      {"I_llus11", "List201", 201},     {"I_llus1E", "List203", 203},       {"I_llus12", "List200", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    EXPECT_EQ(preset.entries.size(), c.sends);
    std::vector<std::string> names = NamesOf(List(c.list));
    // Two of them send "Paint Shininess Material" a second time, with 0 again, right after the dry brush's
    // constant blue.
    const bool twice = std::string(c.code) == "I_llus5" || std::string(c.code) == "I_llus6";
    if (twice) {
      const auto blue = std::find(names.begin(), names.end(), "Dry Dabwork Constant Color B");
      ASSERT_NE(blue, names.end());
      names.insert(blue + 1, "Paint Shininess Material");
    }
    EXPECT_EQ(NamesOf(preset), names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Paint Shininess Material"), twice ? 2 : 1);
    EXPECT_EQ(preset.Value("Surface Use For Normal Map On/Off"), 1.0f);
    if (std::string(c.code) == "I_llus4") {
      EXPECT_EQ(preset.entries.front().name, "Scaled Input Texture Downsample Index");
      EXPECT_FALSE(preset.Value("Pigmora Style").has_value());
    } else {
      EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    }
  }
  for (const char* code : {"I_llus5", "I_llus6"})
    for (const sPresetEntry& entry : Preset(code).entries)
      if (entry.name == "Paint Shininess Material") {
        EXPECT_EQ(entry.value, 0.0f) << code;
      }
}

TEST_F(IllustrationAndSketchPresetsTest, FiveOfTheStylesI2ToI12AreInTheMenu) {
  const auto& menu = AdjustmentStyleFactory::styleTypes();
  const auto header = std::find(menu.begin(), menu.end(), "~Illustration");
  ASSERT_NE(header, menu.end());
  const struct {
    const char* code;
    std::ptrdiff_t place;
  } inMenu[] = {{"I2", 2}, {"I3", 3}, {"I4", 4}, {"IA", 5}, {"IB", 6}};
  for (const auto& c : inMenu) EXPECT_EQ(std::find(menu.begin(), menu.end(), c.code) - header, c.place) << c.code;
  for (const std::string& code : kI2ToI12) {
    EXPECT_TRUE(AdjustmentStyleFactory::hasPreset(code)) << code;
    EXPECT_EQ(AdjustmentStyleFactory::dryBrushImageNameForStyle(code), "dryDabwork.png") << code;
    EXPECT_EQ(AdjustmentStyleFactory::dryBrushBlendModeForStyle(code), 1u) << code;
    if (StartsWith(code, "I_llus")) {
      EXPECT_EQ(std::find(menu.begin(), menu.end(), code), menu.end()) << code;
    }
  }
  for (const char* code : {"I_llus1e", "I_LLUS2", "I_llus2db", "I_llus 3", "IA "})
    EXPECT_FALSE(AdjustmentStyleFactory::hasPreset(code)) << code;
}

TEST_F(IllustrationAndSketchPresetsTest, KeyValuesOfTheStylesI2ToI12) {
  const std::optional<float> _;
  const struct {
    std::vector<std::string> codes;
    std::vector<std::pair<const char*, std::vector<std::optional<float>>>> rows;
  } tables[] = {
      {{"I_llus2", "I_llus2DB", "I_llus3", "I_llus4", "I_llus5", "I_llus6"},
       {
           {"Fine Mask P", {0.967188f, 0.967188f, 0.967188f, 0.091146f, 0.091146f, 0.091146f}},
           {"Fine Mask Phi", {0.851562f, 0.851562f, 0.851562f, 0.152344f, 0.152344f, 0.152344f}},
           {"Fine Mask Epsilon", {0.957812f, 0.957812f, 0.957812f, 1.0f, 1.0f, 1.0f}},
           {"Fine Sharpness", {0.005009f, 0.005009f, 0.004219f, 0.05625f, 0.039375f, 0.039375f}},
           {"Coarse Sharpness", {0.071221f, 0.071221f, 0.071221f, 0.030875f, 0.030875f, 0.030875f}},
           {"Fine Strength", {0.9f, _, _, _, _, _}},
           {"Medium Strength", {_, _, _, _, _, _}},
           {"Coarse Strength", {_, 0.2f, _, _, _, 1.0f}},
           {"Color Density", {0.389933f, 0.389933f, 0.389933f, 0.4f, 0.16f, 0.16f}},
           {"Quantization Levels", {0.853125f, 0.853125f, 0.853125f, _, 0.28125f, 0.28125f}},
           {"Coarse Flow Field Index", {0.030599f, 0.030599f, 0.0f, 0.375f, 0.375f, 0.375f}},
           {"Coarse Scaled Image Index", {0.3f, 0.3f, 0.9f, 0.9f, 0.9f, 0.9f}},
           {"Fine Line Integral Iterations", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
           {"Coarse Line Integral Iterations", {1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f}},
           {"Coarse Dry Dabwork Strength", {0.982813f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
           {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 1.0f, 1.0f, 1.0f}},
           {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
           {"Paint Height Scale", {0.5f, 0.5f, 0.5f, _, 0.5f, 0.5f}},
           {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, _, 0.153846f, 0.153846f}},
       }},
      {{"I2", "IB", "IA", "I4", "I3"},
       {
           {"Fine Mask P", {0.876621f, 0.876621f, 0.876621f, 1.0f, 1.0f}},
           {"Fine Mask Phi", {0.277778f, 0.277778f, 0.277778f, 1.0f, 1.0f}},
           {"Fine Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
           {"Fine Sharpness", {0.005625f, 0.005625f, 0.005625f, 0.005625f, 0.005625f}},
           {"Coarse Sharpness", {0.071221f, 0.030875f, 0.030875f, 0.08125f, 0.052632f}},
           {"Fine Strength", {0.3f, 0.8f, 0.5f, 0.5f, 0.5f}},
           {"Medium Strength", {0.9f, 0.5f, 1.0f, 0.8f, 0.664474f}},
           {"Coarse Strength", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
           {"Color Density", {0.389933f, 0.16f, 0.16f, 0.195312f, 0.195312f}},
           {"Quantization Levels", {0.853125f, 0.28125f, 0.28125f, 0.195964f, 0.195964f}},
           {"Coarse Flow Field Index", {0.030599f, 0.375f, 0.375f, 0.0f, 0.0f}},
           {"Coarse Scaled Image Index", {0.3f, 0.9f, 0.9f, 0.3f, 0.5f}},
           {"Fine Line Integral Iterations", {0.944444f, 0.944444f, 0.5f, 0.944444f, 0.944444f}},
           {"Coarse Line Integral Iterations", {1.0f, 0.5f, 0.5f, 1.0f, 1.0f}},
           {"Coarse Dry Dabwork Strength", {0.982813f, 0.0f, 0.0f, 0.197368f, 0.197368f}},
           {"Turbulence Strength", {0.999349f, 1.0f, 1.0f, 0.999349f, 0.999349f}},
           {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
           {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
           {"Paint Dabwork Scale", {0.180021f, 0.153846f, 0.153846f, 0.180021f, 0.180021f}},
       }},
      {{"I_llus10", "I_llus11", "I_llus1E", "I_llus12"},
       {
           {"Fine Mask P", {0.503947f, 0.876621f, 0.876621f, 0.876621f}},
           {"Fine Mask Phi", {1.0f, 0.277778f, 0.277778f, 0.277778f}},
           {"Fine Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.0f}},
           {"Fine Sharpness", {0.005625f, 0.118421f, 0.0225f, 0.118421f}},
           {"Coarse Sharpness", {0.052632f, 0.052632f, 0.417969f, 0.052632f}},
           {"Fine Strength", {0.5f, 0.5f, 0.5f, 0.5f}},
           {"Medium Strength", {0.664474f, 0.664474f, 0.830729f, 0.664474f}},
           {"Coarse Strength", {1.0f, 1.0f, 0.628255f, 1.0f}},
           {"Color Density", {0.195312f, 0.195312f, 0.389933f, 0.195312f}},
           {"Quantization Levels", {0.195964f, 0.195964f, 0.44375f, 0.195964f}},
           {"Coarse Flow Field Index", {0.0f, 0.0f, 0.025f, 0.0f}},
           {"Coarse Scaled Image Index", {0.5f, 0.5f, 0.3f, 0.5f}},
           {"Fine Line Integral Iterations", {0.944444f, 0.5f, 0.5f, 0.5f}},
           {"Coarse Line Integral Iterations", {1.0f, 1.0f, 0.954687f, 1.0f}},
           {"Coarse Dry Dabwork Strength", {0.197368f, 0.197368f, 0.0f, 0.197368f}},
           {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 0.999349f}},
           {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f}},
           {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f}},
           {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f}},
       }},
  };
  for (const auto& table : tables)
    for (const auto& [name, values] : table.rows)
      for (std::size_t i = 0; i < table.codes.size(); ++i)
        EXPECT_EQ(Preset(table.codes[i]).Value(name), values[i]) << table.codes[i] << " " << name;
}

// '1' on (above 0.5), '0' off (below), '-' not sent; one character per style of the table's codes.
TEST_F(IllustrationAndSketchPresetsTest, SwitchesOfTheStylesI2ToI12) {
  const struct {
    std::vector<std::string> codes;
    std::vector<std::pair<const char*, const char*>> rows;
  } tables[] = {
      {{"I_llus2", "I_llus2DB", "I_llus3", "I_llus4", "I_llus5", "I_llus6"},
       {
           {"Fine Isotropic Gaussian On/Off", "000111"},
           {"Fine Perturb Flow Field On/Off", "111--0"},
           {"Coarse Perturb Flow Field On/Off", "111000"},
           {"Fine Stipple On/Off", "000111"},
           {"Fine Hatched On/Off", "111000"},
           {"Quantize On/Off", "000-11"},
       }},
      {{"I2", "IB", "IA", "I4", "I3"},
       {
           {"Features Feature Original On/Off", "10001"},
           {"Features Mask Invert On/Off", "01111"},
           {"Fine Mask Render Only On/Off", "00000"},
           {"Use Coarse Mask On/Off", "00001"},
           {"Tone Mapping Per Component On/Off", "11110"},
           {"Tone Mapping Non Per Component Method On/Off", "00001"},
           {"Fine Use Mask Sharpness On/Off", "00000"},
           {"Coarse Use Mask Sharpness On/Off", "00001"},
           {"Fine Isotropic Gaussian On/Off", "00000"},
           {"Medium Isotropic Gaussian On/Off", "01100"},
           {"Global Exponential Saturation On/Off", "00011"},
           {"Fine Perturb Flow Field On/Off", "00000"},
           {"Medium Perturb Flow Field On/Off", "10011"},
           {"Coarse Perturb Flow Field On/Off", "10000"},
           {"Fine Stipple On/Off", "00000"},
           {"Fine Uniform Stipple On/Off", "00000"},
           {"Medium Stipple On/Off", "01100"},
           {"Fine Hatched On/Off", "00000"},
           {"Medium Hatched On/Off", "10011"},
           {"Fine Mask Gradient Dilation On/Off", "11111"},
           {"Quantize On/Off", "01111"},
       }},
      {{"I_llus10", "I_llus11", "I_llus1E", "I_llus12"},
       {
           {"Fine Mask Render Only On/Off", "0100"},
           {"Use Coarse Mask On/Off", "1101"},
           {"Tone Mapping Per Component On/Off", "0000"},
           {"Tone Mapping Non Per Component Method On/Off", "1101"},
           {"Fine Use Mask Sharpness On/Off", "1-0-"},
           {"Coarse Use Mask Sharpness On/Off", "1101"},
           {"Fine Isotropic Gaussian On/Off", "0000"},
           {"Medium Isotropic Gaussian On/Off", "0010"},
           {"Global Exponential Saturation On/Off", "1101"},
           {"Fine Perturb Flow Field On/Off", "0101"},
           {"Medium Perturb Flow Field On/Off", "1111"},
           {"Coarse Perturb Flow Field On/Off", "0010"},
           {"Fine Stipple On/Off", "0001"},
           {"Fine Uniform Stipple On/Off", "0001"},
           {"Medium Stipple On/Off", "0010"},
           {"Fine Hatched On/Off", "0101"},
           {"Medium Hatched On/Off", "1111"},
           {"Fine Mask Gradient Dilation On/Off", "1010"},
           {"Quantize On/Off", "1101"},
       }},
  };
  for (const auto& table : tables)
    for (const auto& [name, states] : table.rows)
      for (std::size_t i = 0; i < table.codes.size(); ++i) {
        SCOPED_TRACE(table.codes[i] + " " + name);
        const std::optional<float> value = Preset(table.codes[i]).Value(name);
        if (states[i] == '-') {
          EXPECT_FALSE(value.has_value());
        } else {
          ASSERT_TRUE(value.has_value());
          EXPECT_EQ(*value > 0.5f, states[i] == '1');
          EXPECT_NE(*value, 0.5f);
        }
      }
}

TEST_F(IllustrationAndSketchPresetsTest, SwitchesOnOrOffInAllOfTheStylesI2ToI12) {
  const std::vector<std::string> on = {
      "Features Mask Saturation On/Off",
      "Clamp Bug On/Off",
      "Coarse Isotropic Gaussian On/Off",
      "Surface Use For Normal Map On/Off",
      "Use Surface Constant Color On/Off",
      "ST Smooth On/Off",
      "Coarse Hatched On/Off",
      "Coarse Non-Hatched Nearest Filtering On/Off",
      "Flow Field Dilation/Erosion On/Off",
      "Features Mask Flow Field Dilation On/Off",
      "Features Mask Gradient Dilation On/Off",
      "Fine Mask Flow Field Dilation On/Off",
      "Medium Mask Flow Field Dilation On/Off",
      "Medium Mask Gradient Dilation On/Off",
      "Coarse Mask Flow Field Dilation On/Off",
      "Coarse Mask Gradient Dilation On/Off",
      "Full Erosion On/Off",
      "Use Strength For Coarse Normal Map On/Off",
      "Fine Add To Normal Map On/Off",
      "Medium Add To Normal Map On/Off",
      "Coarse Add To Normal Map On/Off",
      "Turbulence Use Flow Field On/Off",
  };
  const std::vector<std::string> off = {
      "Features Mask Render Only On/Off",
      "Fine Mask Saturation On/Off",
      "Fine Mask Invert On/Off",
      "Medium Mask Saturation On/Off",
      "Medium Mask Render Only On/Off",
      "Medium Mask Invert On/Off",
      "Coarse Mask Saturation On/Off",
      "Coarse Mask Render Only On/Off",
      "Coarse Mask Invert On/Off",
      "Features Use Mask Sharpness On/Off",
      "Medium Use Mask Sharpness On/Off",
      "Features Isotropic Gaussian On/Off",
      "Features Perturb Flow Field On/Off",
      "Features Stipple On/Off",
      "Features Uniform Stipple On/Off",
      "Medium Uniform Stipple On/Off",
      "Coarse Stipple On/Off",
      "Coarse Uniform Stipple On/Off",
      "Features Hatched On/Off",
      "Features Non-Hatched Nearest Filtering On/Off",
      "Fine Non-Hatched Nearest Filtering On/Off",
      "Medium Non-Hatched Nearest Filtering On/Off",
      "Flow Field Dilation/Erosion Pass Thru Mask On/Off",
      "Mask Dilation/Erosion Then Distort On/Off",
      "Purple On/Off",
      "Paint Enable On/Off",
      "Paint Impasto On/Off",
      "Paint Impasto Covers Surface On/Off",
      "Paint On Layers Only On/Off",
  };
  for (const std::string& code : kI2ToI12) {
    for (const std::string& name : on)
      if (const auto value = Preset(code).Value(name)) {
        EXPECT_GT(*value, 0.5f) << code << " " << name;
      }
    for (const std::string& name : off)
      if (const auto value = Preset(code).Value(name)) {
        EXPECT_LT(*value, 0.5f) << code << " " << name;
      }
    // Every one of them sends these.
    for (const char* name : {"Coarse Hatched On/Off", "Coarse Isotropic Gaussian On/Off",
                             "Flow Field Dilation/Erosion On/Off", "Full Erosion On/Off", "Paint Enable On/Off"})
      EXPECT_TRUE(Preset(code).Value(name).has_value()) << code << " " << name;
  }
}

TEST_F(IllustrationAndSketchPresetsTest, RelativesAmongTheStylesI2ToI12) {
  const std::optional<float> _;
  // "I_llus3" sends the values of "I_llusX1" on its names, without exception.
  ExpectChanges("I_llus3", "I_llusX1", {}, true);
  ExpectChanges("I_llus2DB", "I_llus2",
                {
                    {"Coarse Dry Dabwork Strength", 0.0f, 0.982813f},
                    {"Coarse Strength", 0.2f, _},
                    {"Fine Strength", _, 0.9f},
                });
  ExpectChanges("I_llus3", "I_llus2DB",
                {
                    {"Fine Sharpness", 0.004219f, 0.005009f},
                    {"Coarse Flow Field Index", 0.0f, 0.030599f},
                    {"Coarse Scaled Image Index", 0.9f, 0.3f},
                    {"Coarse Hatched On/Off", 1.0f, 0.973307f},
                    {"Full Erosion On/Off", 0.835938f, 0.867188f},
                    {"Quantize On/Off", 0.0f, 0.067188f},
                    {"Dry Dabwork Constant Color R", 0.792188f, 0.823529f},
                    {"Coarse Strength", _, 0.2f},
                });
  ExpectChanges("I_llus6", "I_llus5",
                {
                    {"Fine Sharpness Darken Strength", 0.25f, _},
                    {"Fine Sharpness Brighten Strength", 0.0f, _},
                    {"Coarse Sharpness Darken Strength", 0.25f, _},
                    {"Coarse Sharpness Brighten Strength", 0.25f, _},
                    {"Coarse Strength", 1.0f, _},
                    {"Fine Flow Field Index", 0.1f, _},
                    {"Fine Perturb Flow Field On/Off", 0.0f, _},
                    {"Fine Diffusion Line Integral Iterations", 0.029412f, _},
                    {"Fine Diffusion Dimension Multiplier", 0.125f, _},
                    {"Fine Add To Normal Map On/Off", 1.0f, _},
                });
  // "I_llus4" takes the values of "I_llus5" on its names but for two; "I_llus5" sends fourteen names more.
  ExpectChanges("I_llus4", "I_llus5", {{"Fine Sharpness", 0.05625f, 0.039375f}, {"Color Density", 0.4f, 0.16f}}, true);
  std::set<std::string> fourteen;
  for (const sPresetEntry& entry : Preset("I_llus5").entries)
    if (!Preset("I_llus4").Value(entry.name)) fourteen.insert(entry.name);
  const std::set<std::string> expected = {
      "Pigmora Style",           "Use Surface Constant Color On/Off",  "Quantize On/Off",
      "Quantization Levels",     "Normal Map Line Integral Iterations", "Coarse Normal Map Flow Field Index",
      "Paint Light Direction X", "Paint Light Direction Y",            "Paint Light Direction Z",
      "Paint Ambient Light",     "Paint Shininess",                    "Paint Height Scale",
      "Paint Dabwork Scale",     "Global Height Scale"};
  EXPECT_EQ(fourteen, expected);
  ExpectChanges("IA", "IB",
                {
                    {"Features Mask P", 1.0f, 0.876621f},
                    {"Features Mask Phi", 0.0f, 0.994737f},
                    {"Features Mask Epsilon", 0.0f, 0.242105f},
                    {"Medium Sharpness Brighten Strength", 0.0f, 0.25f},
                    {"Fine Minimum Strength", 0.0f, 0.2f},
                    {"Fine Strength", 0.5f, 0.8f},
                    {"Medium Strength", 1.0f, 0.5f},
                    {"Features Line Integral Iterations", 0.5f, 0.944444f},
                    {"Fine Line Integral Iterations", 0.5f, 0.944444f},
                });
  ExpectChanges("I_llus12", "I_llus11",
                {
                    {"Fine Mask Scale", 0.615385f, 0.615132f},
                    {"Fine Mask Render Only On/Off", 0.075f, 0.973026f},
                    {"Fine Mask Invert On/Off", 0.061842f, 0.038158f},
                    {"Fine Mask Exponent", 0.789474f, 0.136184f},
                    {"Fine Minimum Strength", 0.3f, 0.0f},
                    {"Fine Stipple On/Off", 0.986842f, 0.0f},
                    {"Fine Uniform Stipple On/Off", 1.0f, 0.109211f},
                    {"Fine Mask Gradient Dilation/Erosion Iterations", 0.161184f, 0.229605f},
                    {"Fine Sharpness Components", _, 0.833333f},
                });
  // "I_llus11" takes the values of "IF" on its names, four apart; against "I_llus14" it differs in seven values
  // and lacks the Fine mask sharpness pair.
  ExpectChanges("I_llus11", "IF",
                {
                    {"Fine Minimum Strength", 0.0f, 0.35f},
                    {"Fine Strength", 0.5f, 0.7f},
                    {"Medium Scaled Image Index", 0.1f, 0.356579f},
                    {"Coarse Scaled Image Index", 0.5f, 0.7f},
                },
                true);
  ExpectChanges("I_llus11", "I_llus14",
                {
                    {"Fine Strength", 0.5f, 1.0f},
                    {"Medium Strength", 0.664474f, 0.752632f},
                    {"Medium Scaled Image Index", 0.1f, 0.356579f},
                    {"Coarse Scaled Image Index", 0.5f, 0.7f},
                    {"Flow Field Dilation/Erosion On/Off", 1.0f, 0.0f},
                    {"Medium Dilation/Erosion Iterations", 0.188158f, 0.473684f},
                    {"Coarse Dilation/Erosion Iterations", 0.001316f, 0.328947f},
                    {"Fine Use Mask Sharpness On/Off", _, 0.0f},
                    {"Fine Mask Sharpness", _, 0.005625f},
                });
  // The menu's "I3" is "ID" but for twenty values.
  ExpectChanges("I3", "ID",
                {
                    {"Features Feature Original On/Off", 1.0f, 0.0f},
                    {"Features Feature Original Strength", 0.25f, 0.5f},
                    {"Features Mask P", 1.0f, 0.688158f},
                    {"Features Mask Epsilon", 0.280263f, 0.0f},
                    {"Features Mask Render Only On/Off", 0.0f, 1.0f},
                    {"Features Mask Invert On/Off", 1.0f, 0.0f},
                    {"Fine Mask P", 1.0f, 0.5f},
                    {"Fine Mask Render Only On/Off", 0.0f, 1.0f},
                    {"Fine Minimum Strength", 0.2f, 0.25f},
                    {"Fine Strength", 0.5f, 0.7f},
                    {"Medium Strength", 0.664474f, 0.752632f},
                    {"Features Distort Strength", 0.0f, 0.045f},
                    {"Features Distort Iterations", 0.088235f, 0.172368f},
                    {"Fine Distort Strength", 0.0f, 0.045f},
                    {"Fine Distort Iterations", 0.088235f, 0.4f},
                    {"Medium Scaled Image Index", 0.1f, 0.356579f},
                    {"Coarse Scaled Image Index", 0.5f, 0.7f},
                    {"Flow Field Dilation/Erosion On/Off", 1.0f, 0.0f},
                    {"Medium Dilation/Erosion Iterations", 0.188158f, 0.473684f},
                    {"Coarse Dilation/Erosion Iterations", 0.001316f, 0.328947f},
                });
  // "I_llus10" takes the values of the menu's "I3" on its names, ten Fine-level values apart.
  ExpectChanges("I_llus10", "I3",
                {
                    {"Fine Mask P", 0.503947f, 1.0f},
                    {"Fine Mask Render Only On/Off", 0.035526f, 0.0f},
                    {"Fine Mask Exponent", 0.386842f, 1.0f},
                    {"Fine Use Mask Sharpness On/Off", 1.0f, 0.0f},
                    {"Fine Mask Sharpness", 0.039474f, 0.005625f},
                    {"Fine Minimum Strength", 0.0f, 0.2f},
                    {"Fine Maximum Strength", 0.978947f, 1.0f},
                    {"Fine Dilation/Erosion Iterations", 0.092105f, 0.029412f},
                    {"Fine Mask Flow Field Dilation/Erosion Iterations", 0.356579f, 0.029412f},
                    {"Fine Mask Gradient Dilation/Erosion Iterations", 0.134211f, 0.029412f},
                },
                true);
}

TEST_F(IllustrationAndSketchPresetsTest, MenuStylesHoldShortListStyles) {
  const struct {
    const char* menu;
    const char* shortList;
    std::vector<sChange> notHeld;  // the short-list style's value, then the menu style's under the held name
  } cases[] = {
      {"I2", "I_llus2", {}},
      {"I2", "I_llus2DB", {{"Coarse Strength", 0.2f, 1.0f}, {"Coarse Dry Dabwork Strength", 0.0f, 0.982813f}}},
      {"IB", "I_llus5", {}},
      {"IB", "I_llus6", {{"Fine Sharpness Brighten Strength", 0.0f, 0.25f}}},
      {"IB", "I_llus4", {{"Fine Sharpness", 0.05625f, 0.039375f}, {"Color Density", 0.4f, 0.16f}}},
      {"IA", "I_llus6", {}},
      {"IA", "I_llus5", {}},
      {"IA", "I_llus4", {{"Fine Sharpness", 0.05625f, 0.039375f}, {"Color Density", 0.4f, 0.16f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " holding " + c.shortList);
    std::set<std::string> expected;
    for (const sChange& change : c.notHeld) {
      const std::string name = change.name;
      expected.insert(name);
      EXPECT_EQ(Preset(c.shortList).Value(name), change.value);
      const std::string held = StartsWith(name, "Fine ") ? "Medium " + name.substr(5) : name;
      EXPECT_EQ(Preset(c.menu).Value(held), change.otherValue);
    }
    EXPECT_EQ(NotHeld(Preset(c.menu), Preset(c.shortList)), expected);
  }
  // The menu's "I2" holds "I_llus2": its Fine Mask P is "I2"'s Medium Mask P.
  EXPECT_EQ(Preset("I2").Value("Medium Mask P"), 0.967188f);
}

TEST_F(IllustrationAndSketchPresetsTest, StyleSpecificValuesAndDistortionOfTheStylesI2ToI12) {
  for (const std::string& code : kI2ToI12) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    if (const auto dispersion = preset.Value("Dispersion Strength")) {
      EXPECT_EQ(*dispersion, 0.0f);
    }
    // The short lists do not send it.
    EXPECT_EQ(preset.Value("Dispersion Strength").has_value(), preset.entries.size() > 100);
    EXPECT_EQ(preset.Value("Paint Shininess Material"), code == "I_llus1E" ? 0.177734f : 0.0f);
    // Only "I_llus11" distorts its Fine level, and "I_llus12", which has its values there.
    if (const auto fine = preset.Value("Fine Distort Strength")) {
      EXPECT_EQ(*fine, code == "I_llus11" || code == "I_llus12" ? 0.6875f : 0.0f);
    }
  }
  EXPECT_FALSE(Preset("I_llus3").Value("Fine Distort Strength").has_value());
}

// How far apart the styles are: the names that one of two sends and the other does not, or that both send with
// different values; for a menu style and a short-list style, the short-list values that the menu style does not hold.
TEST_F(IllustrationAndSketchPresetsTest, DifferingValuesBetweenNearRelatives) {
  const struct {
    const char* first;
    const char* second;
    std::size_t differing;
  } pairs[] = {
      {"I_llus1a", "I_llus1b", 18}, {"I_llus1b", "I_llus1c", 2}, {"I_llus1c", "I_llus1d", 1},
      {"I_llus1d", "I_llus1d1", 1}, {"IE", "I1", 18},            {"IC", "IJ", 15},
      {"I_llus2", "I_llus2DB", 3},  {"I_llus3", "I_llus2DB", 8}, {"I_llus4", "I_llus5", 16},
      {"I_llus5", "I_llus6", 10},   {"IB", "IA", 9},             {"I3", "ID", 20},
      {"I_llus11", "I_llus12", 9},  {"I_llus11", "I_llus14", 9},
  };
  for (const auto& p : pairs)
    EXPECT_EQ(Differences(Preset(p.first), Preset(p.second)).size(), p.differing) << p.first << " " << p.second;
  const struct {
    const char* menu;
    const char* shortList;
    std::size_t notHeld;
  } held[] = {{"I4", "I_llus4", 19}, {"I3", "I_llus4", 19}, {"I3", "I_llus3", 14}};
  for (const auto& h : held)
    EXPECT_EQ(NotHeld(Preset(h.menu), Preset(h.shortList)).size(), h.notHeld) << h.menu << " " << h.shortList;
}

TEST_F(IllustrationAndSketchPresetsTest, NoTwoStylesOfBothGroupsAreAlike) {
  std::vector<std::string> codes = kI1Family;
  codes.insert(codes.end(), kI2ToI12.begin(), kI2ToI12.end());
  for (std::size_t i = 0; i < codes.size(); ++i)
    for (std::size_t j = i + 1; j < codes.size(); ++j)
      EXPECT_FALSE(Differences(Preset(codes[i]), Preset(codes[j])).empty()) << codes[i] << " " << codes[j];
}

TEST_F(IllustrationAndSketchStylesTest, TheStylesI2ToI12SendTheirListsInOrder) {
  for (const std::string& code : kI2ToI12) {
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

TEST_F(IllustrationAndSketchStylesTest, ILlus4LeavesPigmoraStyleAtItsDefault) {
  m_target.defaults["Pigmora Style"] = 0.25f;
  m_target.defaults["Medium Mask P"] = 0.25f;
  m_target.defaults["Features Type"] = 0.25f;
  m_target.values = m_target.defaults;
  for (const char* shortList : {"I_llus4", "I_llus2", "I_llus2DB", "I_llus3", "I_llus5", "I_llus6"}) {
    SCOPED_TRACE(shortList);
    AdjustmentStyleFactory::setStyle("IA");
    EXPECT_EQ(m_target.values["Pigmora Style"], 0.0f);
    EXPECT_NE(m_target.values["Medium Mask P"], 0.25f);
    m_target.sent.clear();
    AdjustmentStyleFactory::setStyle(shortList);
    EXPECT_EQ(m_target.values["Pigmora Style"], std::string(shortList) == "I_llus4" ? 0.25f : 0.0f);
    EXPECT_EQ(m_target.values["Medium Mask P"], 0.25f);
    EXPECT_EQ(m_target.values["Features Type"], 0.25f);
    for (const auto& [name, value] : m_target.sent) {
      EXPECT_FALSE(StartsWith(name, "Medium ")) << name;
      EXPECT_FALSE(StartsWith(name, "Features ")) << name;
    }
  }
  m_target.sent.clear();
  AdjustmentStyleFactory::setStyle("I_llus4");
  EXPECT_EQ(m_target.sent.front().first, "Scaled Input Texture Downsample Index");
}

TEST_F(IllustrationAndSketchStylesTest, ILlus5AfterILlus6ResetsTheTenItAdds) {
  const std::vector<std::string> ten = {
      "Fine Sharpness Darken Strength",          "Fine Sharpness Brighten Strength",
      "Coarse Sharpness Darken Strength",        "Coarse Sharpness Brighten Strength",
      "Coarse Strength",                         "Fine Flow Field Index",
      "Fine Perturb Flow Field On/Off",          "Fine Diffusion Line Integral Iterations",
      "Fine Diffusion Dimension Multiplier",     "Fine Add To Normal Map On/Off"};
  for (const std::string& name : ten) m_target.defaults[name] = 0.625f;
  m_target.values = m_target.defaults;
  AdjustmentStyleFactory::setStyle("I_llus6");
  const RecordingTarget::Values afterSix = m_target.values;
  AdjustmentStyleFactory::setStyle("I_llus5");
  for (const auto& [name, value] : afterSix) {
    const bool reset = std::find(ten.begin(), ten.end(), name) != ten.end();
    EXPECT_EQ(m_target.values[name], reset ? 0.625f : value) << name;
    if (reset) {
      EXPECT_NE(value, 0.625f) << name;
    }
  }
}

TEST_F(IllustrationAndSketchStylesTest, MenuCodesRunTheirOwnStyles) {
  const struct {
    const char* menu;
    const char* other;
    const char* name;
    float menuValue, otherValue;
  } cases[] = {
      {"I2", "I_llus2", "Fine Strength", 0.3f, 0.9f},
      {"I3", "I_llus3", "Fine Mask P", 1.0f, 0.967188f},
      {"I4", "I_llus4", "Fine Mask P", 1.0f, 0.091146f},
      {"IE", "I_llus1E", "Fine Strength", 0.6f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    EXPECT_EQ(AdjustmentStyleFactory::adjustmentValuesForStyle(c.menu).at(c.name), c.menuValue);
    EXPECT_EQ(AdjustmentStyleFactory::adjustmentValuesForStyle(c.other).at(c.name), c.otherValue);
  }
}

TEST_F(IllustrationAndSketchStylesTest, SwitchValuesAwayFromZeroAndOne) {
  const struct {
    const char* code;
    const char* name;
    float value;
    bool on;
  } cases[] = {
      {"I_llus2", "Coarse Hatched On/Off", 0.973307f, true},
      {"I_llus2", "Quantize On/Off", 0.067188f, false},
      {"I_llus1E", "Medium Stipple On/Off", 0.914062f, true},
      {"I_llus1E", "Tone Mapping Per Component On/Off", 0.063816f, false},
  };
  for (const auto& c : cases) {
    const float value = AdjustmentStyleFactory::adjustmentValuesForStyle(c.code).at(c.name);
    EXPECT_EQ(value, c.value) << c.code << " " << c.name;
    EXPECT_EQ(value > 0.5f, c.on) << c.code << " " << c.name;
  }
}

TEST_F(IllustrationAndSketchStylesTest, IAReadsAsILlus6OnItsMediumLevel) {
  const AdjustmentStyleFactory::Values ia = AdjustmentStyleFactory::adjustmentValuesForStyle("IA");
  const AdjustmentStyleFactory::Values six = AdjustmentStyleFactory::adjustmentValuesForStyle("I_llus6");
  const sPreset* preset = m_library.Find("I_llus6");
  ASSERT_NE(preset, nullptr);
  for (const sPresetEntry& entry : preset->entries) {
    const std::string held = StartsWith(entry.name, "Fine ") ? "Medium " + entry.name.substr(5) : entry.name;
    ASSERT_TRUE(ia.count(held)) << held;
    EXPECT_EQ(ia.at(held), six.at(entry.name)) << entry.name;
  }
}

}  // namespace IllustrationAndSketchPresetsTests
