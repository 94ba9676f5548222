#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"
#include "app/adjustments/tests/RecordingTarget.h"

// The IY illustration styles: their lists, the values that tell them apart and the relatives they are told
// from.
namespace IyIllustrationPresetsTests {

using dabwork_testing::IsSwitch;
using dabwork_testing::NamesOf;
using dabwork_testing::ReadsOn;
using SF = AdjustmentStyleFactory;
const std::optional<float> _;

// One value per code of the table's columns; none where the style does not send the name.
struct sKeyRow {
  const char* name;
  std::vector<std::optional<float>> values;
};
// One state per code of the table's columns: 1 on, 0 off, . not sent.
struct sSwitchRow {
  const char* name;
  const char* states;
};
// A style's value and its relative's, for a name where they differ; none where one does not send the name.
struct sChange {
  const char* name;
  std::optional<float> value;
  std::optional<float> there;
};
// A style and the relative it is told from; with sharedOnly, names that only one of them sends do not count.
struct sVariant {
  const char* code;
  const char* relative;
  bool sharedOnly;
  std::vector<sChange> changes;
};
struct sMember {
  const char* code;
  const char* list;
  std::size_t count;
};

std::string LevelOf(const std::string& name) {
  for (const char* level : {"Features", "Fine", "Medium", "Coarse"})
    if (name.rfind(std::string(level) + " ", 0) == 0) return level;
  return "";
}

// The same adjustment at another level: "Fine Mask P" at "Medium" is "Medium Mask P".
std::string AtLevel(const std::string& name, const std::string& level) {
  return level + name.substr(LevelOf(name).size());
}

class IyIllustrationPresetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  const sPreset& Preset(const std::string& code) {
    const sPreset* preset = m_library.Find(code);
    if (!preset) preset = m_library.FindTemplate(code);
    EXPECT_NE(preset, nullptr) << code;
    static const sPreset kNone;
    return preset ? *preset : kNone;
  }
  std::vector<std::string> Names(const std::string& code) { return NamesOf(Preset(code)); }
  bool Sends(const std::string& code, const std::string& name) { return Preset(code).Value(name).has_value(); }
  // The names the two send with different values, and (unless sharedOnly) the names only one of them sends.
  std::set<std::string> Differences(const std::string& a, const std::string& b, bool sharedOnly = false) {
    if (!sharedOnly) return dabwork_testing::Differences(Preset(a), Preset(b));
    std::set<std::string> names;
    for (const sPresetEntry& entry : Preset(a).entries) {
      const std::optional<float> other = Preset(b).Value(entry.name);
      if (other && *other != entry.value) names.insert(entry.name);
    }
    return names;
  }
  void ExpectMembers(const std::vector<sMember>& members) {
    for (const sMember& member : members) {
      SCOPED_TRACE(member.code);
      EXPECT_TRUE(SF::hasPreset(member.code));
      EXPECT_EQ(Preset(member.code).entries.size(), member.count);
      EXPECT_EQ(Names(member.code), Names(member.list));
    }
  }
  void ExpectKeyValues(const std::vector<std::string>& codes, const std::vector<sKeyRow>& rows) {
    for (const sKeyRow& row : rows) {
      ASSERT_EQ(row.values.size(), codes.size()) << row.name;
      for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(Preset(codes[i]).Value(row.name), row.values[i]) << codes[i] << " " << row.name;
    }
  }
  void ExpectSwitches(const std::vector<std::string>& codes, const std::vector<sSwitchRow>& rows) {
    for (const sSwitchRow& row : rows) {
      ASSERT_EQ(std::string(row.states).size(), codes.size()) << row.name;
      for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i] + " " + row.name);
        const std::optional<float> value = Preset(codes[i]).Value(row.name);
        if (row.states[i] == '.') {
          EXPECT_FALSE(value.has_value());
        } else {
          ASSERT_TRUE(value.has_value());
          EXPECT_EQ(ReadsOn(*value), row.states[i] == '1') << *value;
        }
      }
    }
  }
  // Every style of the group that sends one of these switches has it in the given state.
  void ExpectAlways(const std::vector<std::string>& codes, const std::vector<std::string>& names, bool on) {
    for (const std::string& name : names) {
      EXPECT_TRUE(IsSwitch(name)) << name;
      std::size_t senders = 0;
      for (const std::string& code : codes)
        if (const std::optional<float> value = Preset(code).Value(name)) {
          ++senders;
          EXPECT_EQ(ReadsOn(*value), on) << code << " " << name << " " << *value;
        }
      EXPECT_GT(senders, 0u) << name;
    }
  }
  void ExpectVariants(const std::vector<sVariant>& variants) {
    for (const sVariant& variant : variants) {
      SCOPED_TRACE(std::string(variant.code) + " from " + variant.relative);
      std::set<std::string> expected;
      for (const sChange& change : variant.changes) {
        expected.insert(change.name);
        EXPECT_EQ(Preset(variant.code).Value(change.name), change.value) << change.name;
        if (change.there || !variant.sharedOnly) {
          EXPECT_EQ(Preset(variant.relative).Value(change.name), change.there) << change.name;
        }
      }
      EXPECT_EQ(Differences(variant.code, variant.relative, variant.sharedOnly), expected);
    }
  }
  // The place of a code under "~Illustration", from 1.
  static std::ptrdiff_t MenuPlace(const std::string& code) {
    const auto& menu = SF::styleTypes();
    const auto header = std::find(menu.begin(), menu.end(), "~Illustration");
    const auto found = std::find(header, menu.end(), code);
    return found == menu.end() ? -1 : found - header;
  }
  // Checks the rules by which a four-level style takes its values from a three-level base: level-free and
  // Coarse names as the base, the Fine level as the base, the Medium level as the base's Fine level where the
  // base sends that name, the Features level as the style's own Fine level; then the fixed four-level values.
  // Names in exceptions have the value given there instead; rules lists which of the first four apply.
  void ExpectFourLevelRules(const std::string& code, const std::string& base, const std::vector<sChange>& exceptions,
                            std::set<int> rules = {1, 2, 3, 4}) {
    SCOPED_TRACE(code + " from " + base);
    const sPreset& style = Preset(code);
    const sPreset& from = Preset(base);
    for (const sPresetEntry& entry : style.entries) {
      SCOPED_TRACE(entry.name);
      const auto exception = std::find_if(exceptions.begin(), exceptions.end(),
                                          [&](const sChange& change) { return entry.name == change.name; });
      const std::string level = LevelOf(entry.name);
      std::optional<float> expected;
      if (exception != exceptions.end()) {
        expected = exception->value;
      } else if (entry.name == "Features Type") {
        expected = 0.75f;
      } else if (entry.name == "Features Feature Original On/Off" ||
                 entry.name == "Original Blend Shader Program Bug") {
        expected = 0.0f;
      } else if (entry.name == "Features Feature Original Strength") {
        expected = 0.5f;
      } else if (entry.name.find(" Mask Saturation ") != std::string::npos) {
        expected = entry.name.ends_with("On/Off") ? (level == "Features" ? 1.0f : 0.0f) : 0.5f;
      } else if (level == "Features") {
        if (rules.count(4)) expected = style.Value(AtLevel(entry.name, "Fine"));
      } else if (level == "Medium") {
        if (rules.count(3))
          expected = from.Value(AtLevel(entry.name, "Fine")) ? from.Value(AtLevel(entry.name, "Fine"))
                                                              : from.Value(entry.name);
      } else if (level == "Fine") {
        if (rules.count(2)) expected = from.Value(entry.name);
      } else if (rules.count(1)) {
        expected = from.Value(entry.name);
      }
      if (expected || rules.size() == 4) {
        EXPECT_EQ(std::optional<float>(entry.value), expected);
      }
    }
  }
  CPresetLibrary m_library;
};

class IyIllustrationStylesTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  // What applying b right after a changes, on a painting whose defaults are those of the recording target.
  std::set<std::string> ChangedByApplying(const std::string& a, const std::string& b) {
    SF::setStyle(a);
    const dabwork_testing::RecordingTarget::Values before = m_target.values;
    SF::setStyle(b);
    std::set<std::string> changed;
    for (const auto& [name, value] : m_target.values) {
      const auto found = before.find(name);
      if (found == before.end() || found->second != value) changed.insert(name);
    }
    for (const auto& [name, value] : before)
      if (!m_target.values.count(name)) changed.insert(name);
    return changed;
  }
  CPresetLibrary m_library;
};


// ---- The styles of hatching and purple ("I_llusY1" to "I_llusY5", "I8", "IY") and of quantisation and
// impasto ("IQ", "IP", "I_llusY8", "I_llusY9").

const std::vector<sMember> kLowMembers = {
    {"I_llusY1", "List203", 203}, {"I8", "List257", 257},       {"I_llusY2", "List203", 203},
    {"IY", "List258", 258},       {"I_llusY3", "List204", 204}, {"I_llusY4", "List204", 204},
    {"I_llusY5", "List204", 204}, {"IQ", "List257", 257},       {"IP", "List257", 257},
    {"I_llusY8", "List203", 203}, {"I_llusY9", "List203", 203},
};
const std::vector<std::string> kLowCodes = {"I_llusY1", "I8", "I_llusY2", "IY", "I_llusY3", "I_llusY4",
                                            "I_llusY5", "IQ", "IP", "I_llusY8", "I_llusY9"};

const std::vector<std::string> kLowKeyCodes1 = {"I_llusY1", "I8", "I_llusY2", "IY", "I_llusY3", "I_llusY4", "I_llusY5"};
const sKeyRow kLowKeyRows1[] = {
    {"Fine Mask P", {0.945395f, 0.945395f, 0.945395f, 0.945395f, 0.0f, 0.0f, 0.0f}},
    {"Fine Mask Phi", {0.95f, 0.95f, 0.95f, 0.95f, 0.0f, 0.0f, 0.0f}},
    {"Fine Mask Epsilon", {0.020395f, 0.020395f, 0.020395f, 0.020395f, 0.060526f, 0.0f, 0.0f}},
    {"Fine Sharpness", {0.135526f, 0.135526f, 0.135526f, 0.135526f, 0.996711f, 1.0f, 1.0f}},
    {"Coarse Sharpness", {0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f, 0.026229f}},
    {"Fine Strength", {0.5f, 0.25f, 0.5f, 0.6f, 0.5f, 0.5f, 0.629605f}},
    {"Medium Strength", {0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f}},
    {"Coarse Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Color Density", {0.389933f, 0.389933f, 0.389933f, 0.29f, 0.389933f, 0.389933f, 0.389933f}},
    {"Quantization Levels", {0.180263f, 0.180263f, 0.180263f, 0.180263f, 0.180263f, 0.180263f, 0.180263f}},
    {"Coarse Flow Field Index", {0.022786f, 0.022786f, 0.022786f, 0.022786f, 0.022786f, 0.022786f, 0.022786f}},
    {"Coarse Scaled Image Index", {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
    {"Fine Line Integral Iterations", {0.005263f, 0.005263f, 0.005263f, 0.005263f, 1.0f, 1.0f, 1.0f}},
    {"Coarse Line Integral Iterations", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f}},
    {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
    {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f}},
};
const std::vector<std::string> kLowKeyCodes2 = {"IQ", "IP", "I_llusY8", "I_llusY9"};
const sKeyRow kLowKeyRows2[] = {
    {"Fine Mask P", {0.5f, 0.5f, 0.5f, 0.5f}},
    {"Fine Mask Phi", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"Fine Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.0f}},
    {"Fine Sharpness", {0.005625f, 0.005625f, 0.005625f, 0.005625f}},
    {"Coarse Sharpness", {0.104492f, 0.104492f, 0.104492f, 0.104492f}},
    {"Fine Strength", {0.5f, 0.55f, 0.5f, 0.5f}},
    {"Medium Strength", {0.763816f, 0.763816f, 0.763816f, 0.763816f}},
    {"Coarse Strength", {0.0f, 0.0f, 0.0f, 0.0f}},
    {"Color Density", {0.325658f, 0.325658f, 0.325658f, 0.325658f}},
    {"Quantization Levels", {0.115132f, 0.115132f, 0.115132f, 0.115132f}},
    {"Coarse Flow Field Index", {0.025f, 0.025f, 0.025f, 0.025f}},
    {"Coarse Scaled Image Index", {0.3f, 0.3f, 0.3f, 0.3f}},
    {"Fine Line Integral Iterations", {0.944444f, 0.944444f, 0.944444f, 0.944444f}},
    {"Coarse Line Integral Iterations", {0.954687f, 0.954687f, 0.954687f, 0.954687f}},
    {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f}},
    {"Turbulence Strength", {0.667105f, 0.667105f, 0.667105f, 0.667105f}},
    {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f}},
    {"Paint Height Scale", {0.718421f, 0.718421f, 0.718421f, 0.718421f}},
    {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f}},
};
const std::vector<std::string> kLowKeyCodes3 = {"I_llusY1", "I_llusY2", "I_llusY3", "I_llusY4", "I_llusY5"};
const sKeyRow kLowKeyRows3[] = {
    {"Fine Mask P", {0.945395f, 0.945395f, 0.0f, 0.0f, 0.0f}},
    {"Fine Mask Phi", {0.95f, 0.95f, 0.0f, 0.0f, 0.0f}},
    {"Fine Mask Epsilon", {0.020395f, 0.020395f, 0.060526f, 0.0f, 0.0f}},
    {"Fine Mask Render Only On/Off", {0.075f, 0.075f, 0.075f, 0.016447f, 0.016447f}},
    {"Fine Mask Invert On/Off", {0.101974f, 0.101974f, 0.190132f, 0.020395f, 0.020395f}},
    {"Fine Mask Exponent", {0.945395f, 0.945395f, 0.380921f, 0.964474f, 0.964474f}},
    {"Fine Sharpness Components", {0.833333f, 0.833333f, 0.833333f, 0.786184f, 0.786184f}},
    {"Fine Sharpness", {0.135526f, 0.135526f, 0.996711f, 1.0f, 1.0f}},
    {"Fine Mask Sharpness", {0.005625f, 0.005625f, 0.005625f, 0.945395f, 0.945395f}},
    {"Fine Sharpness Darken Strength", {0.25f, 0.25f, 0.188158f, 0.0f, 0.0f}},
    {"Fine Sharpness Brighten Strength", {0.25f, 0.25f, 0.634211f, 1.0f, 1.0f}},
    {"Fine Isotropic Gaussian On/Off", {0.0f, 0.0f, 0.001316f, 0.001316f, 0.031579f}},
    {"Fine Strength", {0.5f, 0.5f, 0.5f, 0.5f, 0.629605f}},
    {"Fine Original Strength", {0.0f, 0.0f, 0.643421f, 0.643421f, 0.686842f}},
    {"Fine Saturation", {0.5f, 0.5f, 0.5f, 0.5f, 0.580921f}},
    {"ST Smooth On/Off", {0.013816f, 0.013816f, 0.013816f, 0.001974f, 0.001974f}},
    {"Fine Flow Field Index", {0.027632f, 0.027632f, 0.0f, 0.0f, 0.0f}},
    {"Fine Distort Strength", {0.0f, 0.0f, 0.6875f, 1.0f, 1.0f}},
    {"Fine Distort Iterations", {0.914474f, 0.914474f, 0.0f, 1.0f, 1.0f}},
    {"Fine Distort Scale", {0.707895f, 0.707895f, 0.0f, 0.097368f, 0.097368f}},
    {"Fine Distort Dimension Multiplier", {0.315132f, 0.315132f, 0.125f, 0.111184f, 0.111184f}},
    {"Fine Perturb Flow Field On/Off", {1.0f, 1.0f, 0.0f, 1.0f, 1.0f}},
    {"Fine Stipple On/Off", {0.849342f, 0.849342f, 1.0f, 1.0f, 1.0f}},
    {"Fine Uniform Stipple On/Off", {0.694737f, 0.694737f, 0.077632f, 0.0f, 0.0f}},
    {"Fine Uniform Stipple Strength", {0.370395f, 0.370395f, 0.242763f, 0.863158f, 0.863158f}},
    {"Fine Uniform Stipple Scale", {0.984868f, 0.984868f, 0.592763f, 0.592763f, 0.592763f}},
    {"Fine Line Integral Iterations", {0.005263f, 0.005263f, 1.0f, 1.0f, 1.0f}},
    {"Fine Hatched On/Off", {1.0f, 1.0f, 1.0f, 0.994737f, 0.994737f}},
    {"Fine Diffusion Line Integral Iterations", {0.134211f, 0.134211f, 0.030263f, 0.933553f, 0.933553f}},
    {"Flow Field Dilation/Erosion On/Off", {1.0f, 1.0f, 1.0f, 0.0f, 0.0f}},
    {"Fine Dilation/Erosion Iterations", {0.153947f, 0.144737f, 0.243421f, 0.038816f, 0.038816f}},
    {"Fine Mask Flow Field Dilation On/Off", {1.0f, 0.999342f, 1.0f, 1.0f, 1.0f}},
    {"Fine Mask Flow Field Dilation/Erosion Iterations", {0.042105f, 0.042105f, 1.0f, 1.0f, 1.0f}},
    {"Fine Mask Gradient Dilation On/Off", {0.019737f, 1.0f, 0.019737f, 1.0f, 1.0f}},
    {"Fine Mask Gradient Dilation/Erosion Iterations", {0.161184f, 1.0f, 0.161184f, 1.0f, 1.0f}},
    {"Fine Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.014474f, 0.014474f}},
    {"Original Blend Shader Program Bug", {_, _, 1.0f, 1.0f, 1.0f}},
};

const std::vector<std::string> kLowSwitchCodes1 = {
    "I_llusY1", "I8", "I_llusY2", "IY", "I_llusY3", "I_llusY4", "I_llusY5"};
const sSwitchRow kLowSwitchRows1[] = {
    {"Features Mask Render Only On/Off", ".0.0..."},
    {"Fine Mask Render Only On/Off", "0000000"},
    {"Medium Mask Render Only On/Off", "0000000"},
    {"Use Coarse Mask On/Off", "0000000"},
    {"Medium Use Mask Sharpness On/Off", "0000000"},
    {"Medium Isotropic Gaussian On/Off", "1010111"},
    {"Global Exponential Saturation On/Off", "1111111"},
    {"ST Smooth On/Off", "0000000"},
    {"Features Perturb Flow Field On/Off", ".1.1..."},
    {"Fine Perturb Flow Field On/Off", "1111011"},
    {"Medium Perturb Flow Field On/Off", "1111111"},
    {"Coarse Perturb Flow Field On/Off", "1111111"},
    {"Features Uniform Stipple On/Off", ".1.0..."},
    {"Fine Stipple On/Off", "1011111"},
    {"Fine Uniform Stipple On/Off", "1111000"},
    {"Medium Stipple On/Off", "0100000"},
    {"Medium Uniform Stipple On/Off", "0100000"},
    {"Features Hatched On/Off", ".1.1..."},
    {"Fine Hatched On/Off", "1111111"},
    {"Flow Field Dilation/Erosion On/Off", "1111100"},
    {"Features Mask Gradient Dilation On/Off", ".0.1..."},
    {"Fine Mask Gradient Dilation On/Off", "0011011"},
    {"Medium Mask Gradient Dilation On/Off", "1011111"},
    {"Full Erosion On/Off", "0000000"},
    {"Purple On/Off", "1111111"},
    {"Quantize On/Off", "0000000"},
    {"Paint Impasto On/Off", "0000000"},
    {"Paint On Layers Only On/Off", "0000000"},
};
const std::vector<std::string> kLowSwitchCodes2 = {"IQ", "IP", "I_llusY8", "I_llusY9"};
const sSwitchRow kLowSwitchRows2[] = {
    {"Features Mask Render Only On/Off", "11.."},
    {"Fine Mask Render Only On/Off", "1111"},
    {"Medium Mask Render Only On/Off", "0001"},
    {"Use Coarse Mask On/Off", "1111"},
    {"Medium Use Mask Sharpness On/Off", "1111"},
    {"Medium Isotropic Gaussian On/Off", "1111"},
    {"Global Exponential Saturation On/Off", "0000"},
    {"ST Smooth On/Off", "1111"},
    {"Features Perturb Flow Field On/Off", "00.."},
    {"Fine Perturb Flow Field On/Off", "0000"},
    {"Medium Perturb Flow Field On/Off", "0000"},
    {"Coarse Perturb Flow Field On/Off", "0000"},
    {"Features Uniform Stipple On/Off", "00.."},
    {"Fine Stipple On/Off", "0000"},
    {"Fine Uniform Stipple On/Off", "0000"},
    {"Medium Stipple On/Off", "1000"},
    {"Medium Uniform Stipple On/Off", "0000"},
    {"Features Hatched On/Off", "00.."},
    {"Fine Hatched On/Off", "0000"},
    {"Flow Field Dilation/Erosion On/Off", "1111"},
    {"Features Mask Gradient Dilation On/Off", "11.."},
    {"Fine Mask Gradient Dilation On/Off", "1111"},
    {"Medium Mask Gradient Dilation On/Off", "1111"},
    {"Full Erosion On/Off", "1111"},
    {"Purple On/Off", "0000"},
    {"Quantize On/Off", "1111"},
    {"Paint Impasto On/Off", "1111"},
    {"Paint On Layers Only On/Off", "1111"},
};

const std::vector<std::string> kLowAlwaysOn = {
    "Features Mask Saturation On/Off", "Clamp Bug On/Off", "Coarse Isotropic Gaussian On/Off",
    "Surface Use For Normal Map On/Off", "Use Surface Constant Color On/Off", "Medium Hatched On/Off",
    "Coarse Hatched On/Off", "Coarse Non-Hatched Nearest Filtering On/Off",
    "Features Mask Flow Field Dilation On/Off", "Fine Mask Flow Field Dilation On/Off",
    "Medium Mask Flow Field Dilation On/Off", "Coarse Mask Flow Field Dilation On/Off",
    "Coarse Mask Gradient Dilation On/Off", "Use Strength For Coarse Normal Map On/Off",
    "Fine Add To Normal Map On/Off", "Medium Add To Normal Map On/Off", "Coarse Add To Normal Map On/Off",
    "Turbulence Use Flow Field On/Off"};
const std::vector<std::string> kLowAlwaysOff = {
    "ST Scale TauR For Detail Level On/Off", "Features Feature Original On/Off", "Features Mask Invert On/Off",
    "Fine Mask Saturation On/Off", "Fine Mask Invert On/Off", "Medium Mask Saturation On/Off",
    "Medium Mask Invert On/Off", "Coarse Mask Saturation On/Off", "Coarse Mask Render Only On/Off",
    "Coarse Mask Invert On/Off", "Tone Mapping Per Component On/Off", "Tone Mapping Non Per Component Method On/Off",
    "Features Use Mask Sharpness On/Off", "Fine Use Mask Sharpness On/Off", "Coarse Use Mask Sharpness On/Off",
    "Features Isotropic Gaussian On/Off", "Fine Isotropic Gaussian On/Off", "Features Stipple On/Off",
    "Coarse Stipple On/Off", "Coarse Uniform Stipple On/Off", "Features Non-Hatched Nearest Filtering On/Off",
    "Fine Non-Hatched Nearest Filtering On/Off", "Medium Non-Hatched Nearest Filtering On/Off",
    "Flow Field Dilation/Erosion Pass Thru Mask On/Off", "Mask Dilation/Erosion Then Distort On/Off",
    "Paint Enable On/Off", "Paint Impasto Covers Surface On/Off"};

const std::vector<sVariant> kLowVariants = {
    {"I_llusY2", "I_llusY1", false,
     {{"Fine Dilation/Erosion Iterations", 0.144737f, 0.153947f},
      {"Fine Mask Flow Field Dilation On/Off", 0.999342f, 1.0f},
      {"Fine Mask Gradient Dilation On/Off", 1.0f, 0.019737f},
      {"Fine Mask Gradient Dilation/Erosion Iterations", 1.0f, 0.161184f}}},
    {"I_llusY5", "I_llusY4", false,
     {{"Fine Isotropic Gaussian On/Off", 0.031579f, 0.001316f}, {"Fine Strength", 0.629605f, 0.5f},
      {"Fine Original Strength", 0.686842f, 0.643421f}, {"Fine Saturation", 0.580921f, 0.5f}}},
    {"I_llusY8", "I_llusY9", false,
     {{"Medium Mask Render Only On/Off", 0.0f, 1.0f}, {"Fine Value", 0.606579f, 0.644079f},
      {"Medium Hue", 0.0f, 0.629605f}, {"Medium Saturation", 0.657895f, 0.821053f},
      {"Medium Value", 0.534211f, 0.6875f}}},
    {"IP", "I_llusY8", true,
     {{"Fine Minimum Strength", 0.34f, 0.0f}, {"Fine Strength", 0.55f, 0.5f}, {"Fine Hue", 0.0f, 0.620395f},
      {"Fine Saturation", 0.5f, 0.868421f}, {"Fine Value", 0.5f, 0.606579f},
      {"Medium Saturation", 0.560526f, 0.657895f}, {"Medium Value", 0.5875f, 0.534211f}}},
    {"IQ", "IP", false,
     {{"Features Mask P", 0.7f, 1.0f}, {"Features Mask Phi", 0.1f, 0.25f}, {"Features Mask Epsilon", 0.05f, 0.08f},
      {"Medium Sharpness", 0.678947f, 0.0f}, {"Medium Mask Sharpness", 0.014474f, 0.0f},
      {"Medium Sharpness Darken Strength", 0.25f, 0.896711f},
      {"Medium Sharpness Brighten Strength", 0.25f, 0.834211f}, {"Medium Isotropic Gaussian Sigma", 0.375f, 1.0f},
      {"Fine Minimum Strength", 0.25f, 0.34f}, {"Fine Strength", 0.5f, 0.55f},
      {"Medium Flow Field Index", 0.1f, 0.0f}, {"Features Distort Iterations", 0.2f, 0.4f},
      {"Medium Distort Strength", 0.128947f, 0.991447f}, {"Medium Scaled Image Index", 0.1f, 0.283553f},
      {"Medium Stipple On/Off", 1.0f, 0.003947f}, {"Medium Line Integral Iterations", 0.296053f, 0.0f}}},
};

const std::vector<sChange> kI8Exceptions = {
    {"Fine Mask Scale", 0.5f, _}, {"Fine Strength", 0.25f, _}, {"Fine Maximum Strength", 0.55f, _},
    {"Fine Stipple On/Off", 0.0f, _}, {"Fine Uniform Stipple Scale", 0.5f, _}, {"Features Mask P", 1.0f, _},
    {"Features Mask Epsilon", 0.1f, _}, {"Features Uniform Stipple Strength", 0.45f, _},
    {"Features Uniform Stipple Scale", 0.54f, _}};
const std::vector<sChange> kIYExceptions = {
    {"Color Density", 0.29f, _}, {"Fine Minimum Strength", 0.35f, _}, {"Fine Strength", 0.6f, _},
    {"Fine Stipple On/Off", 1.0f, _}, {"Fine Uniform Stipple On/Off", 1.0f, _}, {"Medium Stipple On/Off", 0.0f, _},
    {"Medium Uniform Stipple On/Off", 0.0f, _}, {"Features Mask P", 1.0f, _}, {"Features Mask Epsilon", 0.16f, _},
    {"Features Stipple On/Off", 0.0f, _}, {"Features Uniform Stipple On/Off", 0.0f, _}};
const std::vector<sChange> kIPFeaturesExceptions = {
    {"Features Mask P", 1.0f, _}, {"Features Mask Phi", 0.25f, _}, {"Features Mask Epsilon", 0.08f, _}};

// The names in which "I_llusY1" to "I_llusY5" differ among themselves; every other value is common to the five.
const std::vector<std::string> kLowFiveDiffer = {
    "Fine Mask P", "Fine Mask Phi", "Fine Mask Epsilon", "Fine Mask Render Only On/Off", "Fine Mask Invert On/Off",
    "Fine Mask Exponent", "Fine Sharpness Components", "Fine Sharpness", "Fine Mask Sharpness",
    "Fine Sharpness Darken Strength", "Fine Sharpness Brighten Strength", "Fine Isotropic Gaussian On/Off",
    "Fine Strength", "Fine Original Strength", "Fine Saturation", "ST Smooth On/Off", "Fine Flow Field Index",
    "Fine Distort Strength", "Fine Distort Iterations", "Fine Distort Scale", "Fine Distort Dimension Multiplier",
    "Fine Perturb Flow Field On/Off", "Fine Stipple On/Off", "Fine Uniform Stipple On/Off",
    "Fine Uniform Stipple Strength", "Fine Uniform Stipple Scale", "Fine Line Integral Iterations",
    "Fine Hatched On/Off", "Fine Diffusion Line Integral Iterations", "Flow Field Dilation/Erosion On/Off",
    "Fine Dilation/Erosion Iterations", "Fine Mask Flow Field Dilation On/Off",
    "Fine Mask Flow Field Dilation/Erosion Iterations", "Fine Mask Gradient Dilation On/Off",
    "Fine Mask Gradient Dilation/Erosion Iterations", "Fine Dry Dabwork Strength", "Original Blend Shader Program Bug"};

TEST_F(IyIllustrationPresetsTest, HatchingAndImpastoStylesSendTheirLists) { ExpectMembers(kLowMembers); }

TEST_F(IyIllustrationPresetsTest, HatchingAndImpastoStylesKeyValues) {
  ExpectKeyValues(kLowKeyCodes1, {std::begin(kLowKeyRows1), std::end(kLowKeyRows1)});
  ExpectKeyValues(kLowKeyCodes2, {std::begin(kLowKeyRows2), std::end(kLowKeyRows2)});
  ExpectKeyValues(kLowKeyCodes3, {std::begin(kLowKeyRows3), std::end(kLowKeyRows3)});
}

TEST_F(IyIllustrationPresetsTest, HatchingAndImpastoStylesSwitches) {
  ExpectSwitches(kLowSwitchCodes1, {std::begin(kLowSwitchRows1), std::end(kLowSwitchRows1)});
  ExpectSwitches(kLowSwitchCodes2, {std::begin(kLowSwitchRows2), std::end(kLowSwitchRows2)});
  ExpectAlways(kLowCodes, kLowAlwaysOn, true);
  ExpectAlways(kLowCodes, kLowAlwaysOff, false);
}

TEST_F(IyIllustrationPresetsTest, HatchingAndImpastoStylesVariants) { ExpectVariants(kLowVariants); }

TEST_F(IyIllustrationPresetsTest, TheFirstFiveShareEverythingButSomeFineValues) {
  const std::vector<std::string> five = {"I_llusY1", "I_llusY2", "I_llusY3", "I_llusY4", "I_llusY5"};
  std::set<std::string> differ;
  for (const std::string& a : five)
    for (const std::string& b : five) {
      const std::set<std::string> names = Differences(a, b, true);
      differ.insert(names.begin(), names.end());
    }
  // "Original Blend Shader Program Bug" is sent by the three of 204 names only, with 1.
  std::set<std::string> expected(kLowFiveDiffer.begin(), kLowFiveDiffer.end());
  expected.erase("Original Blend Shader Program Bug");
  EXPECT_EQ(differ, expected);
  for (const std::string& name : differ)
    if (name != "ST Smooth On/Off" && name != "Flow Field Dilation/Erosion On/Off") {
      EXPECT_EQ(LevelOf(name), "Fine") << name;
    }
  for (const std::string& code : five)
    EXPECT_EQ(Preset(code).Value("Original Blend Shader Program Bug"),
              Preset(code).entries.size() == 204 ? std::optional<float>(1.0f) : _)
        << code;
}

TEST_F(IyIllustrationPresetsTest, TheFourLevelFormsFollowTheirBase) {
  ExpectFourLevelRules("I8", "I_llusY1", kI8Exceptions);
  std::vector<sChange> iy = kIYExceptions;
  iy.push_back({"ST Scale TauR For Detail Level On/Off", 0.0f, _});
  ExpectFourLevelRules("IY", "I_llusY2", iy);
  // "IP" takes its 203 shared names from "I_llusY8" (see the variants) and the rest by the last two rules.
  ExpectFourLevelRules("IP", "I_llusY8", kIPFeaturesExceptions, {4});
  // The Medium level of "I8" is the Fine level of its base.
  EXPECT_EQ(Preset("I8").Value("Medium Mask P"), 0.945395f);
  EXPECT_EQ(Preset("I8").Value("Medium Strength"), 0.5f);
  EXPECT_EQ(Preset("I_llusY1").Value("Medium Mask P"), 0.98763f);
  EXPECT_EQ(Preset("I_llusY1").Value("Medium Strength"), 0.0f);
}

// "I8" and "IY" differ in the four values of "I_llusY2" against "I_llusY1" at three levels, and in the
// exceptions of their rules.
TEST_F(IyIllustrationPresetsTest, TheTwoFourLevelFormsDifferInTwentyEight) {
  const std::set<std::string> differ = Differences("I8", "IY");
  EXPECT_EQ(differ.size(), 28u);
  for (const std::string& name : Differences("I_llusY2", "I_llusY1"))
    for (const char* level : {"Features", "Fine", "Medium"}) EXPECT_TRUE(differ.count(AtLevel(name, level))) << name;
}

TEST_F(IyIllustrationPresetsTest, HatchingAndImpastoStylesDifferFromTheirNearest) {
  const struct {
    const char* a;
    const char* b;
    std::size_t count;
  } pairs[] = {
      {"I_llusY1", "I_llusY2", 4}, {"I8", "IY", 28}, {"I_llusY3", "I_llusY4", 24}, {"I_llusY5", "I_llusY4", 4},
      {"IP", "IQ", 16},           {"I_llusY8", "I_llusY9", 5},
  };
  for (const auto& pair : pairs) EXPECT_EQ(Differences(pair.a, pair.b).size(), pair.count) << pair.a << " " << pair.b;
}

TEST_F(IyIllustrationPresetsTest, HatchingAndImpastoStylesLevelsAndStructureTensorSwitch) {
  for (const std::string& code : kLowCodes) {
    SCOPED_TRACE(code);
    const std::size_t size = Preset(code).entries.size();
    const std::optional<float> blend = Preset(code).Value("Original Blend Shader Program Bug");
    if (size == 203) {
      EXPECT_FALSE(blend.has_value());
    } else {
      EXPECT_EQ(blend, size == 204 ? 1.0f : 0.0f);
    }
    for (const std::string& name : Names(code))
      if (size < 257) {
        EXPECT_NE(LevelOf(name), "Features") << name;
        EXPECT_EQ(name.find(" Mask Saturation "), std::string::npos) << name;
      }
    EXPECT_EQ(Preset(code).Value("ST Scale TauR For Detail Level On/Off"),
              code == "IY" ? std::optional<float>(0.0f) : _);
  }
}

TEST_F(IyIllustrationPresetsTest, HatchingSwitchesNearTheirEnds) {
  const struct {
    const char* code;
    const char* name;
    float value;
    bool on;
  } cases[] = {
      {"I_llusY1", "Fine Mask Gradient Dilation On/Off", 0.019737f, false},
      {"I_llusY2", "Fine Mask Flow Field Dilation On/Off", 0.999342f, true},
      {"I_llusY5", "Fine Isotropic Gaussian On/Off", 0.031579f, false},
      {"I_llusY4", "Fine Hatched On/Off", 0.994737f, true},
      {"I_llusY1", "Fine Uniform Stipple On/Off", 0.694737f, true},
      {"I_llusY3", "Fine Uniform Stipple On/Off", 0.077632f, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Preset(c.code).Value(c.name), c.value) << c.code << " " << c.name;
    EXPECT_EQ(ReadsOn(c.value), c.on);
  }
}

TEST_F(IyIllustrationPresetsTest, HatchingAndImpastoMenuPlaces) {
  const struct {
    const char* code;
    std::ptrdiff_t place;
  } places[] = {{"IP", 19}, {"IQ", 20}, {"I8", 24}, {"IY", 27}};
  for (const auto& place : places) EXPECT_EQ(MenuPlace(place.code), place.place) << place.code;
  for (const char* code : {"I_llusY1", "I_llusY2", "I_llusY3", "I_llusY4", "I_llusY5", "I_llusY8", "I_llusY9"})
    EXPECT_EQ(MenuPlace(code), -1) << code;
}

TEST_F(IyIllustrationStylesTest, ApplyingANearRelativeChangesOnlyItsValues) {
  EXPECT_EQ(ChangedByApplying("I_llusY1", "I_llusY2").size(), 4u);
  EXPECT_EQ(ChangedByApplying("I_llusY4", "I_llusY5").size(), 4u);
  EXPECT_EQ(ChangedByApplying("I_llusY8", "I_llusY9").size(), 5u);
  const SF::Values alt = SF::adjustmentValuesForStyle("I8");
  EXPECT_EQ(alt.at("Medium Mask P"), 0.945395f);
  EXPECT_EQ(alt.at("Medium Strength"), 0.5f);
  const SF::Values base = SF::adjustmentValuesForStyle("I_llusY1");
  EXPECT_EQ(base.at("Medium Mask P"), 0.98763f);
  EXPECT_EQ(base.at("Medium Strength"), 0.0f);
}


// ---- The styles of quantisation and impasto told from "I_llusY9" ("I_llusY10", the "I_llusY11" family,
// "IR"), the stippled "I_llusY12", the four-level "IZ", and "I_llusY14" and "I_llusY16".

const std::vector<sMember> kMidMembers = {
    {"I_llusY10", "List203", 203},  {"I_llusY11", "List204", 204}, {"I_llusY11a", "List204", 204},
    {"I_llusY11b", "List204", 204}, {"I_llusY11c", "List204", 204}, {"I_llusY12", "List203", 203},
    {"IZ", "List258", 258},         {"I_llusY14", "List204", 204}, {"IR", "List258", 258},
    {"I_llusY16", "List204", 204},  {"I_llusY17", "List204", 204},
};
const std::vector<std::string> kMidCodes = {"I_llusY10", "I_llusY11", "I_llusY11a", "I_llusY11b", "I_llusY11c",
                                            "I_llusY12", "IZ", "I_llusY14", "IR", "I_llusY16", "I_llusY17"};

const std::vector<std::string> kMidKeyCodes1 = {
    "I_llusY10", "I_llusY11", "I_llusY11a", "I_llusY11b", "I_llusY11c", "I_llusY12"};
const sKeyRow kMidKeyRows1[] = {
    {"Fine Mask P", {0.5f, 0.732237f, 0.732237f, 0.732237f, 0.732237f, 0.0f}},
    {"Fine Mask Phi", {1.0f, 0.886842f, 0.886842f, 0.886842f, 0.886842f, 0.0f}},
    {"Fine Mask Epsilon", {0.0f, 0.173026f, 0.173026f, 0.173026f, 0.173026f, 0.003947f}},
    {"Fine Sharpness", {0.005625f, 0.0f, 0.0f, 0.0f, 0.0f, 0.989474f}},
    {"Coarse Sharpness", {0.104492f, 0.104492f, 0.104492f, 0.104492f, 0.104492f, 0.989474f}},
    {"Fine Strength", {0.5f, 0.763816f, 0.763816f, 0.763816f, 0.763816f, 0.5f}},
    {"Medium Strength", {0.763816f, 0.763816f, 0.763816f, 0.763816f, 0.763816f, 0.413158f}},
    {"Coarse Strength", {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.990789f}},
    {"Color Density", {0.325658f, 0.536842f, 0.536842f, 0.536842f, 0.536842f, 0.5f}},
    {"Quantization Levels", {0.115132f, 0.115132f, 0.115132f, 0.115132f, 0.115132f, 0.28125f}},
    {"Coarse Flow Field Index", {0.025f, 0.025f, 0.025f, 0.025f, 0.025f, 0.242105f}},
    {"Coarse Scaled Image Index", {0.3f, 0.3f, 0.5f, 0.5f, 0.5f, 0.3f}},
    {"Fine Line Integral Iterations", {0.944444f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Coarse Line Integral Iterations", {0.954687f, 0.954687f, 0.954687f, 0.954687f, 0.954687f, 0.0f}},
    {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Turbulence Strength", {0.667105f, 0.667105f, 0.667105f, 0.667105f, 0.667105f, 0.0f}},
    {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.153846f}},
    {"Paint Height Scale", {0.718421f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.153846f}},
};
const std::vector<std::string> kMidKeyCodes2 = {"IZ", "I_llusY14", "IR", "I_llusY16", "I_llusY17"};
const sKeyRow kMidKeyRows2[] = {
    {"Fine Mask P", {0.876621f, 1.0f, 0.5f, 1.0f, 1.0f}},
    {"Fine Mask Phi", {0.277778f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {"Fine Mask Epsilon", {0.0f, 0.178947f, 0.0f, 0.178947f, 0.0f}},
    {"Fine Sharpness", {0.0225f, 0.651316f, 0.005625f, 0.651316f, 0.651316f}},
    {"Coarse Sharpness", {0.417969f, 0.968421f, 0.104492f, 0.968421f, 0.968421f}},
    {"Fine Strength", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    {"Medium Strength", {0.830729f, 0.923026f, 0.763816f, 0.923026f, 0.831579f}},
    {"Coarse Strength", {0.628255f, 0.5f, 0.0f, 0.5f, 0.5f}},
    {"Color Density", {0.389933f, 0.153289f, 0.325658f, 0.153289f, 0.144737f}},
    {"Quantization Levels", {0.44375f, 0.195964f, 0.44375f, 0.195964f, 0.195964f}},
    {"Coarse Flow Field Index", {0.025f, 0.020395f, 0.025f, 0.020395f, 1.0f}},
    {"Coarse Scaled Image Index", {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
    {"Fine Line Integral Iterations", {0.5f, 1.0f, 0.944444f, 1.0f, 1.0f}},
    {"Coarse Line Integral Iterations", {0.954687f, 1.0f, 0.954687f, 1.0f, 1.0f}},
    {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Turbulence Strength", {0.999349f, 0.999349f, 0.667105f, 0.999349f, 0.999349f}},
    {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
    {"Paint Height Scale", {0.5f, 0.5f, 0.718421f, 0.5f, 0.5f}},
    {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f}},
};

const std::vector<std::string> kMidSwitchCodes1 = {
    "I_llusY10", "I_llusY11", "I_llusY11a", "I_llusY11b", "I_llusY11c", "I_llusY12"};
const sSwitchRow kMidSwitchRows1[] = {
    {"Features Mask Render Only On/Off", "......"},
    {"Fine Mask Render Only On/Off", "111110"},
    {"Medium Mask Render Only On/Off", "111110"},
    {"Medium Mask Invert On/Off", "000000"},
    {"Coarse Mask Render Only On/Off", "000000"},
    {"Use Coarse Mask On/Off", "111111"},
    {"Tone Mapping Per Component On/Off", "000000"},
    {"Fine Use Mask Sharpness On/Off", "011110"},
    {"Medium Use Mask Sharpness On/Off", "111110"},
    {"Fine Isotropic Gaussian On/Off", "011111"},
    {"Global Exponential Saturation On/Off", "000000"},
    {"Fine Perturb Flow Field On/Off", "000001"},
    {"Medium Perturb Flow Field On/Off", "000001"},
    {"Coarse Perturb Flow Field On/Off", "000001"},
    {"Fine Uniform Stipple On/Off", "000001"},
    {"Medium Stipple On/Off", "000000"},
    {"Medium Uniform Stipple On/Off", "000001"},
    {"Coarse Uniform Stipple On/Off", "000001"},
    {"Fine Hatched On/Off", "011110"},
    {"Medium Hatched On/Off", "111110"},
    {"Coarse Hatched On/Off", "111110"},
    {"Coarse Non-Hatched Nearest Filtering On/Off", "111110"},
    {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", "000001"},
    {"Mask Dilation/Erosion Then Distort On/Off", "000001"},
    {"Fine Mask Flow Field Dilation On/Off", "111110"},
    {"Medium Mask Flow Field Dilation On/Off", "111110"},
    {"Coarse Mask Flow Field Dilation On/Off", "111110"},
    {"Coarse Mask Gradient Dilation On/Off", "111110"},
    {"Quantize On/Off", "111110"},
    {"Paint Impasto On/Off", "111110"},
    {"Paint On Layers Only On/Off", "111110"},
};
const std::vector<std::string> kMidSwitchCodes2 = {"IZ", "I_llusY14", "IR", "I_llusY16", "I_llusY17"};
const sSwitchRow kMidSwitchRows2[] = {
    {"Features Mask Render Only On/Off", "0.1.."},
    {"Fine Mask Render Only On/Off", "01111"},
    {"Medium Mask Render Only On/Off", "01011"},
    {"Medium Mask Invert On/Off", "00001"},
    {"Coarse Mask Render Only On/Off", "01011"},
    {"Use Coarse Mask On/Off", "01111"},
    {"Tone Mapping Per Component On/Off", "01011"},
    {"Fine Use Mask Sharpness On/Off", "00000"},
    {"Medium Use Mask Sharpness On/Off", "00100"},
    {"Fine Isotropic Gaussian On/Off", "01011"},
    {"Global Exponential Saturation On/Off", "01011"},
    {"Fine Perturb Flow Field On/Off", "00000"},
    {"Medium Perturb Flow Field On/Off", "10000"},
    {"Coarse Perturb Flow Field On/Off", "10000"},
    {"Fine Uniform Stipple On/Off", "01010"},
    {"Medium Stipple On/Off", "11110"},
    {"Medium Uniform Stipple On/Off", "01010"},
    {"Coarse Uniform Stipple On/Off", "01010"},
    {"Fine Hatched On/Off", "00000"},
    {"Medium Hatched On/Off", "10100"},
    {"Coarse Hatched On/Off", "10100"},
    {"Coarse Non-Hatched Nearest Filtering On/Off", "10100"},
    {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", "00000"},
    {"Mask Dilation/Erosion Then Distort On/Off", "00000"},
    {"Fine Mask Flow Field Dilation On/Off", "11111"},
    {"Medium Mask Flow Field Dilation On/Off", "11111"},
    {"Coarse Mask Flow Field Dilation On/Off", "11111"},
    {"Coarse Mask Gradient Dilation On/Off", "11111"},
    {"Quantize On/Off", "01011"},
    {"Paint Impasto On/Off", "00100"},
    {"Paint On Layers Only On/Off", "00100"},
};

const std::vector<std::string> kMidAlwaysOn = {
    "Clamp Bug On/Off", "Medium Isotropic Gaussian On/Off", "Coarse Isotropic Gaussian On/Off",
    "Surface Use For Normal Map On/Off", "Use Surface Constant Color On/Off", "ST Smooth On/Off",
    "Flow Field Dilation/Erosion On/Off", "Fine Mask Gradient Dilation On/Off",
    "Medium Mask Gradient Dilation On/Off", "Full Erosion On/Off", "Use Strength For Coarse Normal Map On/Off",
    "Fine Add To Normal Map On/Off", "Medium Add To Normal Map On/Off", "Coarse Add To Normal Map On/Off",
    "Turbulence Use Flow Field On/Off", "Features Mask Saturation On/Off", "Features Mask Flow Field Dilation On/Off",
    "Features Mask Gradient Dilation On/Off"};
const std::vector<std::string> kMidAlwaysOff = {
    "Fine Mask Invert On/Off", "Coarse Mask Invert On/Off", "Tone Mapping Non Per Component Method On/Off",
    "Coarse Use Mask Sharpness On/Off", "Fine Stipple On/Off", "Coarse Stipple On/Off",
    "Fine Non-Hatched Nearest Filtering On/Off", "Medium Non-Hatched Nearest Filtering On/Off", "Purple On/Off",
    "Paint Enable On/Off", "Paint Impasto Covers Surface On/Off", "ST Scale TauR For Detail Level On/Off",
    "Features Feature Original On/Off", "Features Mask Invert On/Off", "Fine Mask Saturation On/Off",
    "Medium Mask Saturation On/Off", "Coarse Mask Saturation On/Off", "Features Use Mask Sharpness On/Off",
    "Features Isotropic Gaussian On/Off", "Features Perturb Flow Field On/Off", "Features Stipple On/Off",
    "Features Uniform Stipple On/Off", "Features Hatched On/Off", "Features Non-Hatched Nearest Filtering On/Off"};

const std::vector<sVariant> kMidVariants = {
    {"I_llusY10", "I_llusY9", false,
     {{"Fine Saturation", 0.0f, 0.868421f}, {"Fine Value", 0.322368f, 0.644079f},
      {"Medium Saturation", 0.0f, 0.821053f}, {"Medium Value", 0.4625f, 0.6875f}}},
    {"I_llusY11b", "I_llusY11a", false,
     {{"Fine Saturation", 0.5f, 0.0f}}},
    {"I_llusY11c", "I_llusY11b", false,
     {{"Coarse Saturation", 0.65f, 0.5f}, {"Coarse Value", 0.65f, 0.5f}}},
    {"I_llusY11", "I_llusY11a", false,
     {{"Medium Mask Epsilon", 0.173026f, 0.0f}, {"Coarse Strength", 0.0f, 1.0f}, {"Fine Value", 0.384868f, 0.342105f},
      {"Medium Hue", 0.629605f, 0.0f}, {"Medium Saturation", 0.0f, 0.461842f},
      {"Coarse Scaled Image Index", 0.3f, 0.5f}, {"Coarse Diffusion Line Integral Iterations", 0.029412f, 1.0f},
      {"Coarse Dilation/Erosion Iterations", 0.132895f, 0.74f}}},
    {"I_llusY16", "I_llusY14", false,
     {{"Fine Dilation/Erosion Iterations", 1.0f, 0.0f}}},
    {"IR", "IQ", false,
     {{"ST Scale TauR For Detail Level On/Off", 0.0f, _}, {"Features Mask P", 1.0f, 0.7f},
      {"Features Mask Phi", 0.66f, 0.1f}, {"Features Mask Exponent", 0.102632f, 0.302632f},
      {"Fine Minimum Strength", 0.23f, 0.25f}, {"Features Distort Iterations", 0.4f, 0.2f},
      {"Quantize On/Off", 0.0125f, 1.0f}, {"Quantization Levels", 0.44375f, 0.115132f}}},
};

// "I_llusY12" by level: the values sent under "Fine", "Medium" and "Coarse".
const struct {
  const char* name;
  float values[3];
} kY12Levels[] = {
    {"Mask P", {0.0f, 0.0f, 0.0f}},
    {"Mask Phi", {0.0f, 0.0f, 0.0f}},
    {"Mask Epsilon", {0.003947f, 0.003947f, 0.0f}},
    {"Mask Scale", {0.188816f, 0.188816f, 0.113816f}},
    {"Mask Exponent", {0.0f, 0.0f, 0.023684f}},
    {"Sharpness", {0.989474f, 0.989474f, 0.989474f}},
    {"Mask Sharpness", {0.005625f, 0.005625f, 0.03125f}},
    {"Sharpness Darken Strength", {0.005263f, 0.005263f, 0.005263f}},
    {"Sharpness Brighten Strength", {0.446053f, 0.446053f, 0.446053f}},
    {"Hue", {0.053947f, 0.940789f, 0.013158f}},
    {"Saturation", {0.347368f, 0.513158f, 0.564474f}},
    {"Value", {0.508553f, 0.528947f, 0.557237f}},
    {"Flow Field Index", {0.242105f, 0.242105f, 0.242105f}},
    {"Distort Strength", {1.0f, 0.919079f, 1.0f}},
    {"Distort Iterations", {0.991447f, 1.0f, 1.0f}},
    {"Distort Scale", {0.996711f, 1.0f, 1.0f}},
    {"Distort Dimension Multiplier", {0.809211f, 0.995395f, 0.040132f}},
    {"Uniform Stipple Strength", {0.446711f, 0.582895f, 0.374342f}},
    {"Uniform Stipple Scale", {0.642105f, 0.946711f, 1.0f}},
    {"Line Integral Iterations", {0.0f, 0.0f, 0.0f}},
    {"Diffusion Line Integral Iterations", {0.750658f, 0.750658f, 0.0f}},
    {"Dilation/Erosion Iterations", {0.359211f, 0.359211f, 0.142763f}},
    {"Mask Flow Field Dilation/Erosion Iterations", {0.150658f, 0.150658f, 0.0f}},
    {"Mask Gradient Dilation/Erosion Iterations", {0.115789f, 0.115789f, 0.078289f}},
};

TEST_F(IyIllustrationPresetsTest, QuantisedAndStippledStylesSendTheirLists) { ExpectMembers(kMidMembers); }

TEST_F(IyIllustrationPresetsTest, QuantisedAndStippledStylesKeyValues) {
  ExpectKeyValues(kMidKeyCodes1, {std::begin(kMidKeyRows1), std::end(kMidKeyRows1)});
  ExpectKeyValues(kMidKeyCodes2, {std::begin(kMidKeyRows2), std::end(kMidKeyRows2)});
}

TEST_F(IyIllustrationPresetsTest, QuantisedAndStippledStylesSwitches) {
  ExpectSwitches(kMidSwitchCodes1, {std::begin(kMidSwitchRows1), std::end(kMidSwitchRows1)});
  ExpectSwitches(kMidSwitchCodes2, {std::begin(kMidSwitchRows2), std::end(kMidSwitchRows2)});
  ExpectAlways(kMidCodes, kMidAlwaysOn, true);
  ExpectAlways(kMidCodes, kMidAlwaysOff, false);
  // No switch of these styles is sent near the middle.
  for (const std::string& code : kMidCodes)
    for (const sPresetEntry& entry : Preset(code).entries)
      if (IsSwitch(entry.name)) {
        EXPECT_TRUE(entry.value < 0.3f || entry.value > 0.7f) << code << " " << entry.name;
      }
}

TEST_F(IyIllustrationPresetsTest, QuantisedAndStippledStylesStyleSpecificValues) {
  for (const std::string& code : kMidCodes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Preset(code).Value("Dispersion Strength"), 0.0f);
    const bool matt = code == "I_llusY14" || code == "I_llusY16" || code == "I_llusY17";
    EXPECT_EQ(Preset(code).Value("Paint Shininess Material"),
              code == "I_llusY12" ? 0.45f : (matt ? 0.0f : 0.177734f));
    for (const char* level : {"Features", "Fine", "Medium", "Coarse"}) {
      const std::string name = std::string(level) + " Dry Dabwork Strength";
      if (Sends(code, name)) {
        EXPECT_EQ(Preset(code).Value(name), 0.0f) << name;
      }
    }
    const std::size_t size = Preset(code).entries.size();
    EXPECT_EQ(Preset(code).Value("Original Blend Shader Program Bug"),
              size == 203 ? _ : std::optional<float>(size == 204 ? 1.0f : 0.0f));
  }
}

TEST_F(IyIllustrationPresetsTest, QuantisedAndStippledStylesVariants) { ExpectVariants(kMidVariants); }

TEST_F(IyIllustrationPresetsTest, TheFamilyOfILlusY11) {
  const struct {
    const char* a;
    const char* b;
    std::size_t count;
  } pairs[] = {
      {"I_llusY11a", "I_llusY11b", 1}, {"I_llusY11b", "I_llusY11c", 2}, {"I_llusY11a", "I_llusY11c", 3},
      {"I_llusY11", "I_llusY11a", 8},  {"I_llusY11", "I_llusY11b", 9},  {"I_llusY11", "I_llusY11c", 11},
  };
  for (const auto& pair : pairs) EXPECT_EQ(Differences(pair.a, pair.b).size(), pair.count) << pair.a << " " << pair.b;
  // "I_llusY11" against the three-level "I_llusY10": 31 Fine-level values, two level-free ones and the name
  // that only the 204-name list holds.
  const std::set<std::string> differ = Differences("I_llusY11", "I_llusY10");
  EXPECT_EQ(differ.size(), 34u);
  std::set<std::string> others;
  for (const std::string& name : differ)
    if (LevelOf(name) != "Fine") others.insert(name);
  EXPECT_EQ(others, (std::set<std::string>{"Color Density", "Paint Height Scale",
                                           "Original Blend Shader Program Bug"}));
  EXPECT_EQ(Preset("I_llusY11").Value("Color Density"), 0.536842f);
  EXPECT_EQ(Preset("I_llusY10").Value("Color Density"), 0.325658f);
  EXPECT_EQ(Preset("I_llusY11").Value("Paint Height Scale"), 0.5f);
  EXPECT_EQ(Preset("I_llusY10").Value("Paint Height Scale"), 0.718421f);
}

// In "I_llusY11" the Fine level repeats the Medium level but for six of the 46 names both levels have.
TEST_F(IyIllustrationPresetsTest, ILlusY11sFineLevelRepeatsItsMediumLevel) {
  const struct {
    const char* name;
    float fine;
    float medium;
  } differ[] = {
      {"Fine Original Strength", 0.990132f, 0.0f},
      {"Fine Hue", 0.0f, 0.629605f},
      {"Fine Value", 0.384868f, 0.4625f},
      {"Fine Distort Strength", 0.825658f, 0.991447f},
      {"Fine Distort Iterations", 0.245395f, 0.789474f},
      {"Fine Distort Scale", 0.874342f, 0.494737f},
  };
  std::size_t shared = 0;
  std::set<std::string> different;
  for (const sPresetEntry& entry : Preset("I_llusY11").entries) {
    if (LevelOf(entry.name) != "Fine") continue;
    const std::optional<float> medium = Preset("I_llusY11").Value(AtLevel(entry.name, "Medium"));
    if (!medium) continue;
    ++shared;
    if (*medium != entry.value) different.insert(entry.name);
  }
  EXPECT_EQ(shared, 46u);
  EXPECT_EQ(different.size(), 6u);
  for (const auto& d : differ) {
    EXPECT_TRUE(different.count(d.name)) << d.name;
    EXPECT_EQ(Preset("I_llusY11").Value(d.name), d.fine);
    EXPECT_EQ(Preset("I_llusY11").Value(AtLevel(d.name, "Medium")), d.medium);
  }
}

TEST_F(IyIllustrationPresetsTest, ILlusY12ByLevel) {
  for (const auto& row : kY12Levels) {
    int i = 0;
    for (const char* level : {"Fine", "Medium", "Coarse"})
      EXPECT_EQ(Preset("I_llusY12").Value(std::string(level) + " " + row.name), row.values[i++]) << level << row.name;
  }
  EXPECT_EQ(Preset("I_llusY12").Value("Distort Texture Format"), 1.0f);
  EXPECT_EQ(Preset("I_llusY12").Value("Global Saturation"), 0.626974f);
  EXPECT_EQ(Preset("I_llusY12").Value("Coarse Normal Map Flow Field Index"), 0.225658f);
}

TEST_F(IyIllustrationPresetsTest, IRAgainstItsNeighbours) {
  const struct {
    const char* a;
    const char* b;
    bool sharedOnly;
    std::size_t count;
  } pairs[] = {
      {"IR", "IQ", false, 8},         {"IR", "IP", false, 18},         {"IR", "I_llusY8", true, 18},
      {"IR", "I_llusY9", true, 20},   {"IR", "I_llusY10", true, 20},   {"I_llusY10", "IP", true, 9},
  };
  for (const auto& pair : pairs)
    EXPECT_EQ(Differences(pair.a, pair.b, pair.sharedOnly).size(), pair.count) << pair.a << " " << pair.b;
  for (const char* code : {"I_llusY11", "I_llusY11a", "I_llusY11b", "I_llusY11c", "I_llusY12", "I_llusY14",
                           "I_llusY16", "I_llusY17"})
    EXPECT_GE(Differences("IR", code, true).size(), 51u) << code;
}

// "IZ" is the four-level form of "I_llus1E": on the 203 names of that one they differ in two values.
TEST_F(IyIllustrationPresetsTest, IZIsTheFourLevelFormOfILlus1E) {
  EXPECT_EQ(Differences("IZ", "I_llus1E", true),
            (std::set<std::string>{"Tone Mapping Per Component On/Off", "Medium Sharpness"}));
  EXPECT_EQ(Preset("IZ").Value("Tone Mapping Per Component On/Off"), 0.115789f);
  EXPECT_EQ(Preset("IZ").Value("Medium Sharpness"), 1.0f);
  EXPECT_EQ(Preset("I_llus1E").Value("Medium Stipple On/Off"), 0.914062f);
}

TEST_F(IyIllustrationPresetsTest, QuantisedAndStippledMenuPlaces) {
  EXPECT_EQ(MenuPlace("IR"), 21);
  EXPECT_EQ(MenuPlace("IZ"), 28);
  EXPECT_EQ(SF::styleTypes().back(), "IZ");
  for (const char* code : {"I_llusY10", "I_llusY11", "I_llusY11a", "I_llusY11b", "I_llusY11c", "I_llusY12",
                           "I_llusY14", "I_llusY16", "I_llusY13", "I_llusY15"})
    EXPECT_EQ(MenuPlace(code), -1) << code;
  // The series of codes has no 13 and no 15: those styles answer to "IZ" and "IR" only.
  EXPECT_FALSE(SF::hasPreset("I_llusY13"));
  EXPECT_FALSE(SF::hasPreset("I_llusY15"));
}

TEST_F(IyIllustrationStylesTest, IRAfterIQChangesItsEightValues) {
  const std::set<std::string> changed = ChangedByApplying("IQ", "IR");
  EXPECT_EQ(changed.size(), 8u);
  EXPECT_TRUE(changed.count("ST Scale TauR For Detail Level On/Off"));
  EXPECT_FALSE(ReadsOn(m_target.values["Quantize On/Off"]));
  EXPECT_EQ(m_target.values["ST Scale TauR For Detail Level On/Off"], 0.0f);
  EXPECT_EQ(ChangedByApplying("I_llusY11a", "I_llusY11b"), (std::set<std::string>{"Fine Saturation"}));
  EXPECT_EQ(ChangedByApplying("I_llusY14", "I_llusY16"),
            (std::set<std::string>{"Fine Dilation/Erosion Iterations"}));
  for (const char* code : {"I_llusY12", "IZ"}) {
    SF::setStyle(code);
    const auto once = m_target.values;
    SF::setStyle(code);
    EXPECT_EQ(m_target.values, once) << code;
  }
}


// ---- The styles told from "I_llusY17" ("I_llusY18", "I_llusY21" to "I_llusY23") and from "IM" ("IN", "IO",
// "I_llusY25", "I_llusY26a"), and "IW", "I_llusY19" and "I_llusY20".

const std::vector<sMember> kHighMembers = {
    {"I_llusY18", "List204", 204}, {"I_llusY19", "List203", 203}, {"IW", "List257", 257},
    {"I_llusY20", "List204", 204}, {"I_llusY21", "List204", 204}, {"I_llusY22", "List204", 204},
    {"I_llusY23", "List204", 204}, {"IN", "List257", 257},        {"I_llusY25", "List204", 204},
    {"IO", "List257", 257},        {"I_llusY26a", "List204", 204},
};
const std::vector<std::string> kHighCodes = {"I_llusY18", "I_llusY19", "IW", "I_llusY20", "I_llusY21", "I_llusY22",
                                             "I_llusY23", "IN", "I_llusY25", "IO", "I_llusY26a"};

const std::vector<std::string> kHighKeyCodes1 = {
    "I_llusY18", "I_llusY19", "IW", "I_llusY20", "I_llusY21", "I_llusY22", "I_llusY23"};
const sKeyRow kHighKeyRows1[] = {
    {"Fine Mask P", {1.0f, 0.097368f, 0.282237f, 0.945395f, 1.0f, 1.0f, 1.0f}},
    {"Fine Mask Phi", {1.0f, 0.0f, 0.119079f, 0.95f, 1.0f, 1.0f, 1.0f}},
    {"Fine Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.730921f, 0.0f, 0.0f, 0.0f}},
    {"Fine Sharpness", {0.651316f, 0.141776f, 0.13273f, 0.048684f, 0.651316f, 0.651316f, 0.651316f}},
    {"Coarse Sharpness", {0.968421f, 0.221711f, 0.221711f, 0.026229f, 0.968421f, 0.968421f, 0.968421f}},
    {"Fine Strength", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    {"Medium Strength", {0.831579f, 0.902632f, 0.902632f, 0.0f, 0.831579f, 0.831579f, 0.831579f}},
    {"Coarse Strength", {0.5f, 0.6875f, 0.6875f, 0.0f, 0.5f, 0.5f, 0.5f}},
    {"Color Density", {0.144737f, 0.5f, 0.5f, 0.144737f, 0.144737f, 0.144737f, 0.144737f}},
    {"Quantization Levels", {0.195964f, 0.28125f, 0.28125f, 0.180263f, 0.195964f, 0.195964f, 0.195964f}},
    {"Coarse Flow Field Index", {1.0f, 0.375f, 0.375f, 0.022786f, 1.0f, 1.0f, 1.0f}},
    {"Coarse Scaled Image Index", {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
    {"Fine Line Integral Iterations", {1.0f, 0.5f, 0.944444f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {"Coarse Line Integral Iterations", {1.0f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Turbulence Strength", {0.999349f, 0.933553f, 0.933553f, 0.999349f, 0.999349f, 0.999349f, 0.999349f}},
    {"Turbulence Scale", {0.387248f, 0.463816f, 0.463816f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
    {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    {"Paint Dabwork Scale", {0.180021f, 0.153846f, 0.153846f, 0.180021f, 0.180021f, 0.180021f, 0.180021f}},
};
const std::vector<std::string> kHighKeyCodes2 = {"IN", "I_llusY25", "IO", "I_llusY26a"};
const sKeyRow kHighKeyRows2[] = {
    {"Fine Mask P", {0.5f, 0.5f, 0.488816f, 0.488816f}},
    {"Fine Mask Phi", {1.0f, 1.0f, 0.634868f, 0.634868f}},
    {"Fine Mask Epsilon", {0.0f, 0.388158f, 0.442105f, 0.442105f}},
    {"Fine Sharpness", {0.005625f, 0.005625f, 0.005625f, 0.005625f}},
    {"Coarse Sharpness", {0.104492f, 0.104492f, 0.104492f, 0.104492f}},
    {"Fine Strength", {0.5f, 0.5f, 0.5f, 0.5f}},
    {"Medium Strength", {0.659211f, 0.659211f, 0.659211f, 0.659211f}},
    {"Coarse Strength", {0.0f, 0.0f, 0.0f, 0.0f}},
    {"Color Density", {0.325658f, 0.325658f, 0.325658f, 0.325658f}},
    {"Quantization Levels", {0.115132f, 0.115132f, 0.115132f, 0.115132f}},
    {"Coarse Flow Field Index", {0.025f, 0.025f, 0.025f, 0.025f}},
    {"Coarse Scaled Image Index", {0.3f, 0.3f, 0.3f, 0.3f}},
    {"Fine Line Integral Iterations", {0.944444f, 0.944444f, 0.944444f, 0.944444f}},
    {"Coarse Line Integral Iterations", {0.954687f, 0.954687f, 0.954687f, 0.954687f}},
    {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f}},
    {"Turbulence Strength", {0.667105f, 0.667105f, 0.667105f, 0.667105f}},
    {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f}},
    {"Paint Height Scale", {0.718421f, 0.718421f, 0.718421f, 0.718421f}},
    {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f}},
};

const std::vector<std::string> kHighSwitchCodes1 = {
    "I_llusY18", "I_llusY19", "IW", "I_llusY20", "I_llusY21", "I_llusY22", "I_llusY23"};
const sSwitchRow kHighSwitchRows1[] = {
    {"Features Mask Render Only On/Off", "..0...."},
    {"Fine Mask Render Only On/Off", "1100111"},
    {"Medium Mask Render Only On/Off", "1000111"},
    {"Medium Mask Invert On/Off", "1000111"},
    {"Coarse Mask Render Only On/Off", "1000111"},
    {"Use Coarse Mask On/Off", "1110111"},
    {"Tone Mapping Per Component On/Off", "1000111"},
    {"Medium Use Mask Sharpness On/Off", "0000000"},
    {"Fine Isotropic Gaussian On/Off", "1001111"},
    {"Medium Isotropic Gaussian On/Off", "1001111"},
    {"Coarse Isotropic Gaussian On/Off", "1001111"},
    {"Global Exponential Saturation On/Off", "1001111"},
    {"ST Smooth On/Off", "1110010"},
    {"Fine Perturb Flow Field On/Off", "0101000"},
    {"Medium Perturb Flow Field On/Off", "0001000"},
    {"Coarse Perturb Flow Field On/Off", "0001000"},
    {"Features Uniform Stipple On/Off", "..1...."},
    {"Fine Uniform Stipple On/Off", "0110000"},
    {"Medium Uniform Stipple On/Off", "0110000"},
    {"Coarse Uniform Stipple On/Off", "0110000"},
    {"Fine Hatched On/Off", "0001000"},
    {"Medium Hatched On/Off", "0001000"},
    {"Coarse Hatched On/Off", "0001000"},
    {"Coarse Non-Hatched Nearest Filtering On/Off", "0111000"},
    {"Flow Field Dilation/Erosion On/Off", "1110111"},
    {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", "0110000"},
    {"Fine Mask Gradient Dilation On/Off", "1110111"},
    {"Full Erosion On/Off", "1110111"},
    {"Purple On/Off", "0001000"},
    {"Quantize On/Off", "1000111"},
    {"Paint Impasto On/Off", "0000000"},
    {"Paint On Layers Only On/Off", "0000000"},
};
const std::vector<std::string> kHighSwitchCodes2 = {"IN", "I_llusY25", "IO", "I_llusY26a"};
const sSwitchRow kHighSwitchRows2[] = {
    {"Features Mask Render Only On/Off", "0.1."},
    {"Fine Mask Render Only On/Off", "1111"},
    {"Medium Mask Render Only On/Off", "0000"},
    {"Medium Mask Invert On/Off", "0000"},
    {"Coarse Mask Render Only On/Off", "0000"},
    {"Use Coarse Mask On/Off", "1111"},
    {"Tone Mapping Per Component On/Off", "0000"},
    {"Medium Use Mask Sharpness On/Off", "1111"},
    {"Fine Isotropic Gaussian On/Off", "0000"},
    {"Medium Isotropic Gaussian On/Off", "0000"},
    {"Coarse Isotropic Gaussian On/Off", "1111"},
    {"Global Exponential Saturation On/Off", "0000"},
    {"ST Smooth On/Off", "1111"},
    {"Fine Perturb Flow Field On/Off", "0000"},
    {"Medium Perturb Flow Field On/Off", "0000"},
    {"Coarse Perturb Flow Field On/Off", "0000"},
    {"Features Uniform Stipple On/Off", "0.0."},
    {"Fine Uniform Stipple On/Off", "0000"},
    {"Medium Uniform Stipple On/Off", "0000"},
    {"Coarse Uniform Stipple On/Off", "0000"},
    {"Fine Hatched On/Off", "0000"},
    {"Medium Hatched On/Off", "1111"},
    {"Coarse Hatched On/Off", "1111"},
    {"Coarse Non-Hatched Nearest Filtering On/Off", "1111"},
    {"Flow Field Dilation/Erosion On/Off", "1111"},
    {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", "0000"},
    {"Fine Mask Gradient Dilation On/Off", "1111"},
    {"Full Erosion On/Off", "1111"},
    {"Purple On/Off", "0000"},
    {"Quantize On/Off", "1111"},
    {"Paint Impasto On/Off", "1111"},
    {"Paint On Layers Only On/Off", "1111"},
};

const std::vector<std::string> kHighAlwaysOn = {
    "Features Mask Saturation On/Off", "Clamp Bug On/Off", "Surface Use For Normal Map On/Off",
    "Use Surface Constant Color On/Off", "Features Mask Flow Field Dilation On/Off",
    "Features Mask Gradient Dilation On/Off", "Fine Mask Flow Field Dilation On/Off",
    "Medium Mask Flow Field Dilation On/Off", "Medium Mask Gradient Dilation On/Off",
    "Coarse Mask Flow Field Dilation On/Off", "Coarse Mask Gradient Dilation On/Off",
    "Use Strength For Coarse Normal Map On/Off", "Fine Add To Normal Map On/Off", "Medium Add To Normal Map On/Off",
    "Coarse Add To Normal Map On/Off", "Turbulence Use Flow Field On/Off"};
const std::vector<std::string> kHighAlwaysOff = {
    "Features Feature Original On/Off", "Features Mask Invert On/Off", "Fine Mask Saturation On/Off",
    "Fine Mask Invert On/Off", "Medium Mask Saturation On/Off", "Coarse Mask Saturation On/Off",
    "Coarse Mask Invert On/Off", "Tone Mapping Non Per Component Method On/Off", "Features Use Mask Sharpness On/Off",
    "Fine Use Mask Sharpness On/Off", "Coarse Use Mask Sharpness On/Off", "Features Isotropic Gaussian On/Off",
    "Features Perturb Flow Field On/Off", "Features Stipple On/Off", "Fine Stipple On/Off", "Medium Stipple On/Off",
    "Coarse Stipple On/Off", "Features Hatched On/Off", "Features Non-Hatched Nearest Filtering On/Off",
    "Fine Non-Hatched Nearest Filtering On/Off", "Medium Non-Hatched Nearest Filtering On/Off",
    "Mask Dilation/Erosion Then Distort On/Off", "Paint Enable On/Off", "Paint Impasto Covers Surface On/Off"};

const std::vector<sVariant> kHighVariants = {
    {"I_llusY21", "I_llusY17", false,
     {{"ST Smooth On/Off", 0.0f, 1.0f}}},
    {"I_llusY22", "I_llusY17", false,
     {{"ST Smooth On/Off", 0.997368f, 1.0f}, {"Fine Flow Field Index", 0.361842f, 1.0f}}},
    {"I_llusY23", "I_llusY21", false,
     {{"Fine Flow Field Index", 0.0f, 1.0f}}},
    {"IN", "IM", false,
     {{"Features Mask Scale", 0.16f, 0.096711f}, {"Fine Mask Render Only On/Off", 0.899342f, 0.101974f},
      {"Fine Minimum Strength", 0.25f, 0.23f}}},
    {"IO", "IM", false,
     {{"Features Mask P", 1.0f, 0.66f}, {"Features Mask Phi", 0.0f, 1.0f}, {"Features Mask Epsilon", 0.35f, 0.1f},
      {"Features Mask Render Only On/Off", 0.899342f, 0.101974f}, {"Features Mask Exponent", 0.05f, 0.302632f},
      {"Fine Mask P", 0.488816f, 0.5f}, {"Fine Mask Phi", 0.634868f, 1.0f}, {"Fine Mask Epsilon", 0.442105f, 0.0f},
      {"Fine Mask Render Only On/Off", 0.899342f, 0.101974f}, {"Fine Minimum Strength", 0.15f, 0.23f}}},
    {"I_llusY26a", "I_llusY25", false,
     {{"Fine Mask P", 0.488816f, 0.5f}, {"Fine Mask Phi", 0.634868f, 1.0f},
      {"Fine Mask Epsilon", 0.442105f, 0.388158f}, {"Fine Distort Strength", 0.440789f, 0.045f}}},
    {"I_llusY25", "IN", true,
     {{"Fine Mask Epsilon", 0.388158f, 0.0f}, {"Fine Minimum Strength", 0.0f, 0.25f}}},
    {"I_llusY26a", "IO", true,
     {{"Fine Minimum Strength", 0.0f, 0.15f}, {"Fine Distort Strength", 0.440789f, 0.045f}}},
};

TEST_F(IyIllustrationPresetsTest, NearCopiesSendTheirLists) { ExpectMembers(kHighMembers); }

TEST_F(IyIllustrationPresetsTest, NearCopiesKeyValues) {
  ExpectKeyValues(kHighKeyCodes1, {std::begin(kHighKeyRows1), std::end(kHighKeyRows1)});
  ExpectKeyValues(kHighKeyCodes2, {std::begin(kHighKeyRows2), std::end(kHighKeyRows2)});
}

TEST_F(IyIllustrationPresetsTest, NearCopiesSwitches) {
  ExpectSwitches(kHighSwitchCodes1, {std::begin(kHighSwitchRows1), std::end(kHighSwitchRows1)});
  ExpectSwitches(kHighSwitchCodes2, {std::begin(kHighSwitchRows2), std::end(kHighSwitchRows2)});
  ExpectAlways(kHighCodes, kHighAlwaysOn, true);
  ExpectAlways(kHighCodes, kHighAlwaysOff, false);
}

TEST_F(IyIllustrationPresetsTest, NearCopiesStyleSpecificValues) {
  for (const std::string& code : kHighCodes) {
    SCOPED_TRACE(code);
    const bool stippled = code == "I_llusY19" || code == "IW";
    EXPECT_EQ(Preset(code).Value("Dispersion Strength"), stippled ? 0.057237f : 0.0f);
    const bool fromIM = code == "I_llusY20" || code == "IN" || code == "I_llusY25" || code == "IO" ||
                        code == "I_llusY26a";
    EXPECT_EQ(Preset(code).Value("Paint Shininess Material"), stippled ? 0.45f : (fromIM ? 0.177734f : 0.0f));
    for (const char* level : {"Features", "Fine", "Medium", "Coarse"}) {
      const std::string name = std::string(level) + " Dry Dabwork Strength";
      if (Sends(code, name)) {
        EXPECT_EQ(Preset(code).Value(name), 0.0f) << name;
      }
    }
  }
}

TEST_F(IyIllustrationPresetsTest, NearCopiesVariants) {
  ExpectVariants(kHighVariants);
  // "I_llusY18" is "I_llusY17" itself; "I_llusY17" is "I_llusY21" with the structure tensor smoothed.
  EXPECT_EQ(Preset("I_llusY18").entries, Preset("I_llusY17").entries);
  EXPECT_EQ(Differences("I_llusY17", "I_llusY21"), (std::set<std::string>{"ST Smooth On/Off"}));
  EXPECT_EQ(Preset("I_llusY22").Value("ST Smooth On/Off"), 0.997368f);
  const struct {
    const char* a;
    const char* b;
    std::size_t count;
  } pairs[] = {
      {"I_llusY22", "I_llusY17", 2}, {"I_llusY22", "I_llusY18", 2}, {"I_llusY22", "I_llusY21", 2},
      {"I_llusY22", "I_llusY23", 2}, {"I_llusY21", "I_llusY23", 1}, {"IN", "IM", 3},
      {"IO", "IM", 10},              {"IO", "IN", 10},              {"I_llusY26a", "I_llusY25", 4},
  };
  for (const auto& pair : pairs) EXPECT_EQ(Differences(pair.a, pair.b).size(), pair.count) << pair.a << " " << pair.b;
}

// "I_llusY25" is also told from "I_llus24B", the three-level form of "IM".
TEST_F(IyIllustrationPresetsTest, ILlusY25AgainstILlus24B) {
  ExpectVariants({
    {"I_llusY25", "I_llus24B", false,
     {{"Fine Mask Epsilon", 0.388158f, 0.0f}, {"Fine Saturation", 0.5f, 0.0f}, {"Medium Saturation", 0.498684f, 0.0f}}},
  });
}

// "I_llusY19" is "IW" on three levels with a Fine level of its own; they differ in Fine-level names only,
// and in "Medium Mask P" and "Medium Uniform Stipple Strength".
TEST_F(IyIllustrationPresetsTest, ILlusY19AgainstIW) {
  const std::set<std::string> differ = Differences("I_llusY19", "IW", true);
  for (const std::string& name : differ)
    if (name != "Medium Mask P" && name != "Medium Uniform Stipple Strength") {
      EXPECT_EQ(LevelOf(name), "Fine") << name;
    }
  for (const char* name : {"Fine Mask P", "Fine Mask Phi", "Fine Sharpness", "Fine Line Integral Iterations",
                           "Fine Mask Render Only On/Off", "Fine Perturb Flow Field On/Off"})
    EXPECT_TRUE(differ.count(name)) << name;
  EXPECT_FALSE(Sends("I_llusY19", "Original Blend Shader Program Bug"));
  EXPECT_EQ(Preset("IW").Value("Original Blend Shader Program Bug"), 0.0f);
}

TEST_F(IyIllustrationPresetsTest, NearCopiesMenuPlaces) {
  const struct {
    const char* code;
    std::ptrdiff_t place;
  } places[] = {{"IM", 16}, {"IN", 17}, {"IO", 18}, {"IW", 25}};
  for (const auto& place : places) EXPECT_EQ(MenuPlace(place.code), place.place) << place.code;
  for (const std::string& code : kHighCodes)
    if (code.size() > 2) {
      EXPECT_EQ(MenuPlace(code), -1) << code;
    }
}

// No two IY styles send the same values, but for "I_llusY17" and "I_llusY18".
TEST_F(IyIllustrationPresetsTest, NoTwoStylesAreAlike) {
  std::vector<std::string> codes = kLowCodes;
  codes.insert(codes.end(), kMidCodes.begin(), kMidCodes.end());
  codes.insert(codes.end(), kHighCodes.begin(), kHighCodes.end());
  codes.push_back("IM");
  for (std::size_t i = 0; i < codes.size(); ++i)
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      const bool alike = Preset(codes[i]).entries == Preset(codes[j]).entries;
      EXPECT_EQ(alike, codes[i] == "I_llusY17" && codes[j] == "I_llusY18") << codes[i] << " " << codes[j];
    }
}

TEST_F(IyIllustrationStylesTest, GoingFromINToILlusY25) {
  // Among the names both send, two change; the 53 that only "IN" sends go back to their defaults.
  EXPECT_EQ(ChangedByApplying("IN", "I_llusY25"),
            (std::set<std::string>{"Fine Mask Epsilon", "Fine Minimum Strength"}));
  ASSERT_TRUE(m_target.resetExcluding.has_value());
  std::size_t reset = 0;
  for (const sPresetEntry& entry : m_library.Find("IN")->entries) reset += !m_target.resetExcluding->count(entry.name);
  EXPECT_EQ(reset, 53u);
  EXPECT_EQ(SF::adjustmentValuesForStyle("I_llusY18"), SF::adjustmentValuesForStyle("I_llusY17"));
}

}  // namespace IyIllustrationPresetsTests
