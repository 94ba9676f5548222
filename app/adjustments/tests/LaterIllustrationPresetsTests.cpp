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

namespace {

using SF = AdjustmentStyleFactory;
using dabwork_testing::IsSwitch;
using dabwork_testing::Names;
using dabwork_testing::NamesOf;
using dabwork_testing::NameSet;

// The hatching, stipple and purple styles "IF" to "I_llus19b", in the order the dispatch tests their codes.
const Names kHatchingAndStippleStyles = {"IF", "I_llus14", "ID", "I_llus16", "I5",
                                         "I_llus17a", "I_llus18", "IK", "I_llus19a", "I_llus19b"};

// A switch's state after a style: on, off, or not sent.
enum class Switch { kOff, kOn, kNo };
constexpr Switch kOff = Switch::kOff;
constexpr Switch kOn = Switch::kOn;
constexpr Switch kNo = Switch::kNo;

template <std::size_t N>
struct SwitchRow {
  const char* name;
  std::array<Switch, N> states;
};

template <std::size_t N>
struct ValueRow {
  const char* name;
  std::array<float, N> values;
};

// A name whose value two styles set differently: the first style's value, then the second's.
struct Difference {
  const char* name;
  float first;
  float second;
};

// Two styles that differ in the listed values only: among the names both send (sharedOnly), or among all
// names, where a name that only one of them sends differs too.
struct Variant {
  const char* first;
  const char* second;
  bool sharedOnly;
  std::vector<Difference> differences;
};

struct StatedValue {
  const char* name;
  float value;
};

// The value each name is left at (a name sent twice holds its later value).
std::map<std::string, float> InEffect(const sPreset& preset) {
  std::map<std::string, float> values;
  for (const sPresetEntry& entry : preset.entries) values[entry.name] = entry.value;
  return values;
}

NameSet Differing(const std::map<std::string, float>& a, const std::map<std::string, float>& b, bool sharedOnly) {
  NameSet names;
  for (const auto& [name, value] : a) {
    const auto other = b.find(name);
    if (other == b.end() ? !sharedOnly : other->second != value) names.insert(name);
  }
  if (!sharedOnly)
    for (const auto& [name, value] : b)
      if (!a.count(name)) names.insert(name);
  return names;
}

NameSet Differing(const sPreset& a, const sPreset& b, bool sharedOnly) {
  return Differing(InEffect(a), InEffect(b), sharedOnly);
}

// The name of the same adjustment on another level ("Features Mask P" on "Fine" is "Fine Mask P"); empty
// when the name is not of the level `from`.
std::string OnLevel(const std::string& name, const std::string& from, const std::string& to) {
  if (name.rfind(from + " ", 0) != 0) return {};
  return to + name.substr(from.size());
}

bool IsOn(float value) { return value > 0.5f; }

// The place of a code under "~Illustration" in the style menu (the header is place 0); -1 when not listed.
std::ptrdiff_t MenuPlace(const std::string& code) {
  const std::vector<std::string>& menu = SF::styleTypes();
  const auto header = std::find(menu.begin(), menu.end(), "~Illustration");
  const auto found = std::find(header, menu.end(), code);
  return found == menu.end() ? -1 : found - header;
}

class LaterIllustrationPresetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  // A style by its code; "I21b", which no code selects, is a template.
  const sPreset& Preset(const std::string& code) {
    const sPreset* preset = code == "I21b" ? m_library.FindTemplate(code) : m_library.Find(code);
    EXPECT_NE(preset, nullptr) << code;
    static const sPreset kNone;
    return preset ? *preset : kNone;
  }
  Names List(const std::string& code) {
    const sPreset* list = m_library.FindTemplate(code);
    EXPECT_NE(list, nullptr) << code;
    return list ? NamesOf(*list) : Names();
  }
  template <std::size_t N>
  void CheckSwitches(const std::array<const char*, N>& codes, const std::vector<SwitchRow<N>>& rows) {
    for (const auto& row : rows)
      for (std::size_t i = 0; i < N; ++i) {
        SCOPED_TRACE(std::string(codes[i]) + ": " + row.name);
        const std::optional<float> value = Preset(codes[i]).Value(row.name);
        if (row.states[i] == kNo) {
          EXPECT_FALSE(value.has_value());
        } else {
          ASSERT_TRUE(value.has_value());
          EXPECT_EQ(IsOn(*value), row.states[i] == kOn);
        }
      }
  }
  template <std::size_t N>
  void CheckValues(const std::array<const char*, N>& codes, const std::vector<ValueRow<N>>& rows) {
    for (const auto& row : rows)
      for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(Preset(codes[i]).Value(row.name), row.values[i]) << codes[i];
  }
  // Switches in one state in every style of `codes` that sends them.
  void CheckAlways(const Names& codes, const Names& on, const Names& off) {
    for (const std::string& code : codes)
      for (const Names* names : {&on, &off})
        for (const std::string& name : *names)
          if (const std::optional<float> value = Preset(code).Value(name)) {
            EXPECT_EQ(IsOn(*value), names == &on) << code << ": " << name;
          }
  }
  void CheckVariant(const Variant& variant) {
    SCOPED_TRACE(std::string(variant.first) + " against " + variant.second);
    const sPreset& first = Preset(variant.first);
    const sPreset& second = Preset(variant.second);
    NameSet expected;
    for (const Difference& difference : variant.differences) {
      expected.insert(difference.name);
      EXPECT_EQ(first.Value(difference.name), difference.first) << difference.name;
      EXPECT_EQ(second.Value(difference.name), difference.second) << difference.name;
    }
    EXPECT_EQ(Differing(first, second, variant.sharedOnly), expected);
  }
  // In `code`, every Features-level adjustment with a Fine-level twin takes the twin's value, but for the
  // exceptions and "Features Mask Saturation On/Off", which is on while the Fine one is off.
  void CheckFeaturesFollowFine(const std::string& code, const std::vector<StatedValue>& exceptions) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    int twins = 0;
    for (const sPresetEntry& entry : preset.entries) {
      const std::optional<float> fine = preset.Value(OnLevel(entry.name, "Features", "Fine"));
      if (!fine) continue;
      ++twins;
      const auto exception = std::find_if(exceptions.begin(), exceptions.end(),
                                          [&](const StatedValue& stated) { return stated.name == entry.name; });
      if (exception != exceptions.end()) {
        EXPECT_EQ(entry.value, exception->value) << entry.name;
        EXPECT_NE(entry.value, *fine) << entry.name;
      } else if (entry.name == "Features Mask Saturation On/Off") {
        EXPECT_TRUE(IsOn(entry.value));
        EXPECT_FALSE(IsOn(*fine));
      } else {
        EXPECT_EQ(entry.value, *fine) << entry.name;
      }
    }
    EXPECT_EQ(twins, 44);
  }
  CPresetLibrary m_library;
};

// ---- "IF" to "I_llus19b": hatching, stipple and purple ----

TEST_F(LaterIllustrationPresetsTest, HatchingAndStippleStylesSendTheirLists) {
  const struct {
    const char* code;
    const char* list;
    std::size_t count;
  } cases[] = {{"IF", "List257", 257},       {"I_llus14", "List203", 203},  {"ID", "List257", 257},
               {"I_llus16", "List203", 203}, {"I5", "List257", 257},        {"I_llus18", "List203", 203},
               {"IK", "List258", 258},       {"I_llus19a", "List203", 203}, {"I_llus19b", "List203", 203}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Preset(c.code).entries.size(), c.count);
    EXPECT_EQ(NamesOf(Preset(c.code)), List(c.list));
  }
  // 205 sends of 203 names: the three-level list, then two of its names a second time.
  Names i17a = List("List203");
  i17a.insert(i17a.end(), {"Paint On Layers Only On/Off", "Paint On Layers Only Exponent"});
  EXPECT_EQ(NamesOf(Preset("I_llus17a")), i17a);
  for (const std::string& code : kHatchingAndStippleStyles) {
    EXPECT_EQ(Preset(code).entries.front(), (sPresetEntry{"Pigmora Style", 0.0f})) << code;
    EXPECT_EQ(Preset(code).Value("Surface Use For Normal Map On/Off"), 1.0f) << code;
  }
}

TEST_F(LaterIllustrationPresetsTest, HatchingAndStippleStylesHaveTheirCodesAndMenuPlaces) {
  const struct {
    const char* code;
    std::ptrdiff_t place;
  } cases[] = {{"IF", 10},       {"I_llus14", -1}, {"ID", 8},  {"I_llus16", -1},  {"I5", 11},
               {"I_llus17a", -1}, {"I_llus18", -1}, {"IK", 14}, {"I_llus19a", -1}, {"I_llus19b", -1}};
  for (const auto& c : cases) {
    EXPECT_TRUE(SF::hasPreset(c.code)) << c.code;
    EXPECT_EQ(MenuPlace(c.code), c.place) << c.code;
  }
}

TEST_F(LaterIllustrationPresetsTest, SwitchesOfTheHatchingStyles) {
  const std::array<const char*, 6> codes = {"IF", "I_llus14", "ID", "IK", "I_llus19a", "I_llus19b"};
  CheckSwitches<6>(codes, {
      {"Features Mask Render Only On/Off", {kOn, kNo, kOn, kOff, kNo, kNo}},
      {"Fine Mask Render Only On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Tone Mapping Non Per Component Method On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Coarse Use Mask Sharpness On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Fine Isotropic Gaussian On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Coarse Isotropic Gaussian On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"ST Smooth On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Features Perturb Flow Field On/Off", {kOn, kNo, kOff, kOn, kNo, kNo}},
      {"Fine Perturb Flow Field On/Off", {kOn, kOn, kOff, kOn, kOn, kOn}},
      {"Medium Perturb Flow Field On/Off", {kOn, kOn, kOn, kOn, kOn, kOn}},
      {"Coarse Perturb Flow Field On/Off", {kOff, kOff, kOff, kOn, kOn, kOn}},
      {"Fine Stipple On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Fine Uniform Stipple On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Medium Stipple On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Medium Uniform Stipple On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Coarse Stipple On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Coarse Uniform Stipple On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Features Hatched On/Off", {kOn, kNo, kOff, kOn, kNo, kNo}},
      {"Fine Hatched On/Off", {kOn, kOn, kOff, kOn, kOn, kOn}},
      {"Medium Hatched On/Off", {kOn, kOn, kOn, kOn, kOn, kOn}},
      {"Coarse Hatched On/Off", {kOn, kOn, kOn, kOn, kOn, kOn}},
      {"Coarse Non-Hatched Nearest Filtering On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Flow Field Dilation/Erosion On/Off", {kOn, kOff, kOff, kOn, kOn, kOn}},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Features Mask Gradient Dilation On/Off", {kOff, kNo, kOn, kOff, kNo, kNo}},
      {"Fine Mask Gradient Dilation On/Off", {kOff, kOff, kOn, kOff, kOff, kOff}},
      {"Medium Mask Gradient Dilation On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Coarse Mask Gradient Dilation On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Full Erosion On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Purple On/Off", {kOff, kOff, kOff, kOn, kOn, kOn}},
      {"Quantize On/Off", {kOn, kOn, kOn, kOff, kOff, kOff}},
      {"Paint Impasto On/Off", {kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Paint On Layers Only On/Off", {kOff, kOff, kOff, kOff, kOn, kOn}},
  });
}

TEST_F(LaterIllustrationPresetsTest, SwitchesOfTheStippleStyles) {
  const std::array<const char*, 4> codes = {"I_llus16", "I5", "I_llus18", "I_llus17a"};
  CheckSwitches<4>(codes, {
      {"Features Mask Render Only On/Off", {kNo, kOff, kNo, kNo}},
      {"Fine Mask Render Only On/Off", {kOff, kOn, kOn, kOn}},
      {"Tone Mapping Non Per Component Method On/Off", {kOff, kOff, kOff, kOff}},
      {"Coarse Use Mask Sharpness On/Off", {kOff, kOff, kOff, kOff}},
      {"Fine Isotropic Gaussian On/Off", {kOff, kOn, kOn, kOn}},
      {"Coarse Isotropic Gaussian On/Off", {kOff, kOff, kOff, kOff}},
      {"ST Smooth On/Off", {kOff, kOff, kOff, kOff}},
      {"Features Perturb Flow Field On/Off", {kNo, kOff, kNo, kNo}},
      {"Fine Perturb Flow Field On/Off", {kOff, kOn, kOn, kOn}},
      {"Medium Perturb Flow Field On/Off", {kOff, kOff, kOff, kOff}},
      {"Coarse Perturb Flow Field On/Off", {kOff, kOff, kOff, kOff}},
      {"Fine Stipple On/Off", {kOn, kOff, kOff, kOff}},
      {"Fine Uniform Stipple On/Off", {kOn, kOff, kOff, kOff}},
      {"Medium Stipple On/Off", {kOn, kOn, kOn, kOn}},
      {"Medium Uniform Stipple On/Off", {kOn, kOn, kOn, kOn}},
      {"Coarse Stipple On/Off", {kOn, kOn, kOn, kOn}},
      {"Coarse Uniform Stipple On/Off", {kOn, kOn, kOn, kOn}},
      {"Features Hatched On/Off", {kNo, kOff, kNo, kNo}},
      {"Fine Hatched On/Off", {kOff, kOn, kOn, kOn}},
      {"Medium Hatched On/Off", {kOff, kOff, kOff, kOff}},
      {"Coarse Hatched On/Off", {kOff, kOff, kOff, kOff}},
      {"Coarse Non-Hatched Nearest Filtering On/Off", {kOff, kOff, kOff, kOff}},
      {"Flow Field Dilation/Erosion On/Off", {kOff, kOff, kOff, kOff}},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", {kOn, kOn, kOn, kOn}},
      {"Features Mask Gradient Dilation On/Off", {kNo, kOn, kNo, kNo}},
      {"Fine Mask Gradient Dilation On/Off", {kOn, kOff, kOff, kOff}},
      {"Medium Mask Gradient Dilation On/Off", {kOn, kOn, kOn, kOn}},
      {"Coarse Mask Gradient Dilation On/Off", {kOn, kOn, kOn, kOn}},
      {"Full Erosion On/Off", {kOn, kOn, kOn, kOn}},
      {"Purple On/Off", {kOff, kOff, kOff, kOff}},
      {"Quantize On/Off", {kOn, kOn, kOn, kOn}},
      {"Paint Impasto On/Off", {kOn, kOn, kOn, kOn}},
      {"Paint On Layers Only On/Off", {kOff, kOff, kOff, kOn}},
  });
}

TEST_F(LaterIllustrationPresetsTest, SwitchesInOneStateInEveryHatchingAndStippleStyle) {
  const Names on = {
      "Use Coarse Mask On/Off", "Clamp Bug On/Off", "Surface Use For Normal Map On/Off",
      "Use Surface Constant Color On/Off", "Global Exponential Saturation On/Off",
      "Fine Mask Flow Field Dilation On/Off", "Medium Mask Flow Field Dilation On/Off",
      "Coarse Mask Flow Field Dilation On/Off", "Use Strength For Coarse Normal Map On/Off",
      "Fine Add To Normal Map On/Off", "Medium Add To Normal Map On/Off", "Coarse Add To Normal Map On/Off",
      "Turbulence Use Flow Field On/Off", "Features Mask Saturation On/Off",
      "Features Mask Flow Field Dilation On/Off",
  };
  const Names off = {
      "Fine Mask Invert On/Off", "Medium Mask Render Only On/Off", "Medium Mask Invert On/Off",
      "Coarse Mask Render Only On/Off", "Coarse Mask Invert On/Off", "Tone Mapping Per Component On/Off",
      "Fine Use Mask Sharpness On/Off", "Medium Use Mask Sharpness On/Off", "Medium Isotropic Gaussian On/Off",
      "Fine Non-Hatched Nearest Filtering On/Off", "Medium Non-Hatched Nearest Filtering On/Off",
      "Mask Dilation/Erosion Then Distort On/Off", "Paint Enable On/Off", "Paint Impasto Covers Surface On/Off",
      "Features Feature Original On/Off", "Features Mask Invert On/Off", "Fine Mask Saturation On/Off",
      "Medium Mask Saturation On/Off", "Coarse Mask Saturation On/Off", "Features Use Mask Sharpness On/Off",
      "Features Isotropic Gaussian On/Off", "Features Stipple On/Off", "Features Uniform Stipple On/Off",
      "Features Non-Hatched Nearest Filtering On/Off", "ST Scale TauR For Detail Level On/Off",
  };
  CheckAlways(kHatchingAndStippleStyles, on, off);
  // The four menu styles send the Features level; of all ten only "IK" sends the structure tensor's switch.
  for (const std::string& code : kHatchingAndStippleStyles) {
    const bool menu = MenuPlace(code) > 0;
    EXPECT_EQ(Preset(code).Value("Features Mask Saturation On/Off").has_value(), menu) << code;
    EXPECT_EQ(Preset(code).Value("ST Scale TauR For Detail Level On/Off").has_value(), code == "IK") << code;
    for (const sPresetEntry& entry : Preset(code).entries) {
      if (IsSwitch(entry.name)) {
        EXPECT_NE(entry.value, 0.5f) << code << ": " << entry.name;
      }
    }
  }
}

TEST_F(LaterIllustrationPresetsTest, KeyValuesOfTheHatchingStyles) {
  const std::array<const char*, 6> codes = {"IF", "I_llus14", "ID", "IK", "I_llus19a", "I_llus19b"};
  CheckValues<6>(codes, {
      {"Fine Mask P", {0.876621f, 0.876621f, 0.5f, 0.876621f, 0.876621f, 0.876621f}},
      {"Fine Mask Phi", {0.277778f, 0.277778f, 1.0f, 0.277778f, 0.277778f, 0.277778f}},
      {"Fine Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Sharpness", {0.118421f, 0.118421f, 0.005625f, 0.118421f, 0.118421f, 0.118421f}},
      {"Coarse Sharpness", {0.052632f, 0.052632f, 0.052632f, 0.135526f, 0.135526f, 0.135526f}},
      {"Fine Strength", {0.7f, 1.0f, 0.7f, 0.5f, 0.5f, 0.5f}},
      {"Medium Strength", {0.664474f, 0.752632f, 0.752632f, 0.3375f, 0.3375f, 0.3375f}},
      {"Coarse Strength", {1.0f, 1.0f, 1.0f, 0.855263f, 0.855263f, 0.855263f}},
      {"Color Density", {0.195312f, 0.195312f, 0.195312f, 0.389933f, 0.389933f, 0.389933f}},
      {"Quantization Levels", {0.195964f, 0.195964f, 0.195964f, 0.180263f, 0.180263f, 0.180263f}},
      {"Coarse Flow Field Index", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Coarse Scaled Image Index", {0.7f, 0.7f, 0.7f, 0.3f, 0.3f, 0.3f}},
      {"Fine Line Integral Iterations", {0.5f, 0.5f, 0.944444f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Line Integral Iterations", {1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Dry Dabwork Strength", {0.197368f, 0.197368f, 0.197368f, 0.0f, 0.0f, 0.0f}},
      {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f}},
      {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
      {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f}},
  });
}

TEST_F(LaterIllustrationPresetsTest, KeyValuesOfTheStippleStyles) {
  const std::array<const char*, 4> codes = {"I_llus16", "I5", "I_llus18", "I_llus17a"};
  CheckValues<4>(codes, {
      {"Fine Mask P", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"Fine Mask Phi", {0.0f, 0.277778f, 0.277778f, 0.277778f}},
      {"Fine Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Sharpness", {0.141776f, 0.118421f, 0.118421f, 0.118421f}},
      {"Coarse Sharpness", {0.141776f, 0.141776f, 0.141776f, 0.141776f}},
      {"Fine Strength", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"Medium Strength", {0.8f, 0.8f, 0.8f, 0.8f}},
      {"Coarse Strength", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Color Density", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"Quantization Levels", {0.411842f, 0.411842f, 0.411842f, 0.411842f}},
      {"Coarse Flow Field Index", {0.013624f, 0.013624f, 0.013624f, 0.013624f}},
      {"Coarse Scaled Image Index", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"Fine Line Integral Iterations", {0.257895f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Line Integral Iterations", {0.257895f, 0.257895f, 0.257895f, 0.257895f}},
      {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f}},
      {"Turbulence Strength", {0.933553f, 0.933553f, 0.933553f, 0.933553f}},
      {"Turbulence Scale", {0.463816f, 0.463816f, 0.463816f, 0.463816f}},
      {"Paint Height Scale", {0.2f, 0.2f, 0.2f, 0.2f}},
      {"Paint Dabwork Scale", {0.153846f, 0.153846f, 0.153846f, 0.153846f}},
  });
}

TEST_F(LaterIllustrationPresetsTest, DispersionAndShininessOfTheHatchingAndStippleStyles) {
  const struct {
    const char* code;
    float dispersion;
    float shininessMaterial;
  } rows[] = {
      {"IF", 0.0f, 0.0f},
      {"I_llus14", 0.0f, 0.0f},
      {"ID", 0.0f, 0.0f},
      {"I_llus16", 0.057237f, 0.45f},
      {"I5", 0.057237f, 0.45f},
      {"I_llus18", 0.057237f, 0.45f},
      {"IK", 0.0f, 0.177734f},
      {"I_llus17a", 0.057237f, 0.45f},
      {"I_llus19a", 0.0f, 0.177734f},
      {"I_llus19b", 0.0f, 0.177734f},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Preset(row.code).Value("Dispersion Strength"), row.dispersion) << row.code;
    EXPECT_EQ(Preset(row.code).Value("Paint Shininess Material"), row.shininessMaterial) << row.code;
  }
}

// Sent away from 0 and 1, the switch still has its state.
TEST_F(LaterIllustrationPresetsTest, QuantizeIsSentAwayFromZeroAndOne) {
  const struct {
    const char* code;
    float value;
  } rows[] = {
      {"IF", 0.976562f},
      {"ID", 0.976562f},
      {"I_llus14", 0.976562f},
      {"IK", 0.036184f},
      {"I_llus19a", 0.036184f},
      {"I_llus19b", 0.036184f},
  };
  for (const auto& row : rows) EXPECT_EQ(Preset(row.code).Value("Quantize On/Off"), row.value) << row.code;
}

// The three-level forms and the variants differ from their relatives in the stated values only.
TEST_F(LaterIllustrationPresetsTest, HatchingAndStippleVariantsDifferInTheirStatedValuesOnly) {
  const Variant variants[] = {
      {"I_llus18", "I_llus17a", false,
       {{"Global Saturation", 0.8f, 0.6f}, {"Paint On Layers Only On/Off", 0.0f, 1.0f},
        {"Paint On Layers Only Exponent", 0.04f, 1.0f}}},
      {"I_llus19a", "I_llus19b", false,
       {{"Paint On Layers Only Exponent", 0.35f, 0.6f}}},
      {"IF", "I_llus14", true,
       {{"Fine Minimum Strength", 0.35f, 0.0f}, {"Fine Strength", 0.7f, 1.0f},
        {"Medium Strength", 0.664474f, 0.752632f}, {"Flow Field Dilation/Erosion On/Off", 1.0f, 0.0f},
        {"Medium Dilation/Erosion Iterations", 0.188158f, 0.473684f},
        {"Coarse Dilation/Erosion Iterations", 0.001316f, 0.328947f}}},
      {"I5", "I_llus18", true,
       {{"Global Saturation", 0.6f, 0.8f}}},
      {"IK", "I_llus19a", true,
       {{"Medium Mask Epsilon", 0.0f, 0.08f}, {"Medium Mask Exponent", 0.136184f, 0.7f},
        {"Global Saturation", 0.7f, 1.0f}, {"Medium Diffusion Line Integral Iterations", 0.134211f, 1.0f},
        {"Paint On Layers Only On/Off", 0.0f, 1.0f}, {"Paint On Layers Only Exponent", 0.04f, 0.35f}}},
      {"IK", "I_llus19b", true,
       {{"Medium Mask Epsilon", 0.0f, 0.08f}, {"Medium Mask Exponent", 0.136184f, 0.7f},
        {"Global Saturation", 0.7f, 1.0f}, {"Medium Diffusion Line Integral Iterations", 0.134211f, 1.0f},
        {"Paint On Layers Only On/Off", 0.0f, 1.0f}, {"Paint On Layers Only Exponent", 0.04f, 0.6f}}},
      // On the 201 names of "I_llus11", "IF" differs from it in four values only.
      {"IF", "I_llus11", true,
       {{"Fine Minimum Strength", 0.35f, 0.0f}, {"Fine Strength", 0.7f, 0.5f},
        {"Medium Scaled Image Index", 0.356579f, 0.1f}, {"Coarse Scaled Image Index", 0.7f, 0.5f}}},
      {"I_llus14", "I_llus11", true,
       {{"Fine Strength", 1.0f, 0.5f}, {"Medium Strength", 0.752632f, 0.664474f},
        {"Medium Scaled Image Index", 0.356579f, 0.1f}, {"Coarse Scaled Image Index", 0.7f, 0.5f},
        {"Flow Field Dilation/Erosion On/Off", 0.0f, 1.0f},
        {"Medium Dilation/Erosion Iterations", 0.473684f, 0.188158f},
        {"Coarse Dilation/Erosion Iterations", 0.328947f, 0.001316f}}},
      // "ID" and the menu's "I3" send the same 257 names and differ in twenty values.
      {"ID", "I3", false,
       {{"Features Feature Original On/Off", 0.0f, 1.0f}, {"Features Feature Original Strength", 0.5f, 0.25f},
        {"Features Mask P", 0.688158f, 1.0f}, {"Features Mask Epsilon", 0.0f, 0.280263f},
        {"Features Mask Render Only On/Off", 1.0f, 0.0f}, {"Features Mask Invert On/Off", 0.0f, 1.0f},
        {"Fine Mask P", 0.5f, 1.0f}, {"Fine Mask Render Only On/Off", 1.0f, 0.0f},
        {"Fine Minimum Strength", 0.25f, 0.2f}, {"Fine Strength", 0.7f, 0.5f},
        {"Medium Strength", 0.752632f, 0.664474f}, {"Features Distort Strength", 0.045f, 0.0f},
        {"Features Distort Iterations", 0.172368f, 0.088235f}, {"Fine Distort Strength", 0.045f, 0.0f},
        {"Fine Distort Iterations", 0.4f, 0.088235f}, {"Medium Scaled Image Index", 0.356579f, 0.1f},
        {"Coarse Scaled Image Index", 0.7f, 0.5f}, {"Flow Field Dilation/Erosion On/Off", 0.0f, 1.0f},
        {"Medium Dilation/Erosion Iterations", 0.473684f, 0.188158f},
        {"Coarse Dilation/Erosion Iterations", 0.328947f, 0.001316f}}},
  };
  for (const Variant& variant : variants) CheckVariant(variant);
  // "I_llus14" also sends the Fine mask sharpness pair, which the list of "I_llus11" lacks.
  EXPECT_EQ(Preset("I_llus14").Value("Fine Use Mask Sharpness On/Off"), 0.0f);
  EXPECT_EQ(Preset("I_llus14").Value("Fine Mask Sharpness"), 0.005625f);
  EXPECT_FALSE(Preset("I_llus11").Value("Fine Use Mask Sharpness On/Off").has_value());
  EXPECT_FALSE(Preset("I_llus11").Value("Fine Mask Sharpness").has_value());
}

TEST_F(LaterIllustrationPresetsTest, ILlus17aSendsTwoNamesAgainAndTheSecondSendsStay) {
  const sPreset& i17a = Preset("I_llus17a");
  const sPreset& i18 = Preset("I_llus18");
  ASSERT_EQ(i17a.entries.size(), 205u);
  ASSERT_EQ(i18.entries.size(), 203u);
  // Its first 203 sends are those of "I_llus18", but for "Global Saturation".
  for (std::size_t i = 0; i < 203; ++i) {
    EXPECT_EQ(i17a.entries[i].name, i18.entries[i].name);
    if (i17a.entries[i].name != "Global Saturation") {
      EXPECT_EQ(i17a.entries[i].value, i18.entries[i].value) << i17a.entries[i].name;
    }
    // "I5" sends the same values on the names of the three-level list.
    EXPECT_EQ(Preset("I5").Value(i17a.entries[i].name), i17a.entries[i].value) << i17a.entries[i].name;
  }
  const StatedValue firstSends[] = {{"Paint On Layers Only On/Off", 0.0f}, {"Paint On Layers Only Exponent", 0.04f}};
  const StatedValue lastSends[] = {{"Paint On Layers Only On/Off", 1.0f}, {"Paint On Layers Only Exponent", 1.0f}};
  const Names names = NamesOf(i17a);
  for (const StatedValue& stated : firstSends) {
    const auto at = std::find(names.begin(), names.end(), stated.name) - names.begin();
    ASSERT_LT(at, 203);
    EXPECT_EQ(i17a.entries[std::size_t(at)].value, stated.value) << stated.name;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(i17a.entries[203 + i], (sPresetEntry{lastSends[i].name, lastSends[i].value}));
    EXPECT_EQ(i17a.Value(lastSends[i].name), lastSends[i].value);
  }
}

TEST_F(LaterIllustrationPresetsTest, ILlus16TakesItsFineLevelFromTheMediumLevelOfILlus18) {
  const sPreset& i16 = Preset("I_llus16");
  const sPreset& i18 = Preset("I_llus18");
  ASSERT_EQ(NamesOf(i16), NamesOf(i18));
  EXPECT_EQ(i16.Value("Global Saturation"), 0.6f);
  const Names asInILlus18 = {"Fine Mask P", "Fine Strength"};
  const StatedValue own[] = {{"Fine Mask Scale", 0.615385f}, {"Fine Uniform Stipple Strength", 0.5f}};
  for (const StatedValue& stated : own) EXPECT_EQ(i16.Value(stated.name), stated.value) << stated.name;
  for (const sPresetEntry& entry : i16.entries) {
    const auto isOwn = std::any_of(std::begin(own), std::end(own),
                                   [&](const StatedValue& stated) { return stated.name == entry.name; });
    if (entry.name == "Global Saturation" || isOwn) continue;
    const std::optional<float> medium = i18.Value(OnLevel(entry.name, "Fine", "Medium"));
    const bool kept = std::find(asInILlus18.begin(), asInILlus18.end(), entry.name) != asInILlus18.end();
    EXPECT_EQ(entry.value, medium && !kept ? *medium : *i18.Value(entry.name)) << entry.name;
  }
  // Only the Fine level and the saturation differ.
  for (const std::string& name : Differing(i16, i18, false))
    EXPECT_TRUE(name == "Global Saturation" || name.rfind("Fine ", 0) == 0) << name;
}

TEST_F(LaterIllustrationPresetsTest, TheFeaturesLevelFollowsTheFineLevelInIFIDAndIK) {
  const struct {
    const char* code;
    std::vector<StatedValue> exceptions;
  } cases[] = {
      {"IF", {{"Features Mask P", 1.0f}}},
      {"ID", {{"Features Mask P", 0.688158f}, {"Features Distort Iterations", 0.172368f}}},
      {"IK", {{"Features Mask Epsilon", 0.06f}}},
  };
  for (const auto& c : cases) CheckFeaturesFollowFine(c.code, c.exceptions);
}

TEST_F(LaterIllustrationPresetsTest, TheFeaturesLevelOfI5IsItsOwn) {
  const sPreset& i5 = Preset("I5");
  const StatedValue stated[] = {
      {"Features Mask P", 0.876621f}, {"Features Mask Phi", 0.277778f}, {"Features Mask Invert On/Off", 0.0f}};
  for (const StatedValue& value : stated) EXPECT_EQ(i5.Value(value.name), value.value) << value.name;
  int differ = 0;
  for (const sPresetEntry& entry : i5.entries)
    if (const std::optional<float> fine = i5.Value(OnLevel(entry.name, "Features", "Fine")))
      differ += *fine != entry.value;
  EXPECT_GT(differ, 1);
}

TEST_F(LaterIllustrationPresetsTest, NearestRelativesOfTheHatchingAndStippleStyles) {
  const struct {
    const char* first;
    const char* second;
    std::size_t differing;
    std::size_t differingShared;
  } cases[] = {{"I_llus18", "I_llus17a", 3, 3}, {"I_llus19a", "I_llus19b", 1, 1}, {"I5", "I_llus18", 55, 1},
               {"ID", "I3", 20, 20},           {"I_llus14", "I_llus11", 9, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(Differing(Preset(c.first), Preset(c.second), false).size(), c.differing) << c.first;
    EXPECT_EQ(Differing(Preset(c.first), Preset(c.second), true).size(), c.differingShared) << c.first;
  }
}

TEST_F(LaterIllustrationPresetsTest, NoTwoIllustrationStylesAreTheSame) {
  Names codes = kHatchingAndStippleStyles;
  codes.insert(codes.end(), {"IM", "I_llusY17"});
  for (std::size_t i = 0; i < codes.size(); ++i)
    for (std::size_t j = i + 1; j < codes.size(); ++j)
      EXPECT_FALSE(Differing(Preset(codes[i]), Preset(codes[j]), false).empty()) << codes[i] << " " << codes[j];
}

// ---- Applying the styles ----

class LaterIllustrationStylesTest : public dabwork_testing::RecordingTargetTest {
protected:
  // A default that no style sends, given to every name of the longest list so that each reset shows.
  static constexpr float kDefault = 0.123f;

  void SetUp() override {
    RecordingTargetTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
    const sPreset* longest = m_library.FindTemplate("List258");
    ASSERT_NE(longest, nullptr);
    for (const sPresetEntry& entry : longest->entries) m_target.defaults[entry.name] = kDefault;
    m_target.values = m_target.defaults;
  }
  std::map<std::string, float> After(const std::string& code) {
    SF::setStyle(code);
    return m_target.values;
  }
  void CheckThreeLevelForm(const std::string& from, const std::string& to, std::size_t backToDefault,
                           const NameSet& changed) {
    SCOPED_TRACE(from + " to " + to);
    const auto before = After(from);
    const auto after = After(to);
    std::size_t reset = 0;
    NameSet changedHere;
    for (const sPresetEntry& entry : m_library.FindTemplate("List258")->entries) {
      if (!m_library.Find(to)->Value(entry.name)) {
        EXPECT_EQ(after.at(entry.name), kDefault) << entry.name;
        reset += m_library.Find(from)->Value(entry.name).has_value();
      } else if (after.at(entry.name) != before.at(entry.name)) {
        changedHere.insert(entry.name);
      }
    }
    EXPECT_EQ(reset, backToDefault);
    EXPECT_EQ(changedHere, changed);
  }
  CPresetLibrary m_library;
};

TEST_F(LaterIllustrationStylesTest, HatchingAndStippleStylesSendTheirValuesInOrder) {
  for (const std::string& code : kHatchingAndStippleStyles) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    SF::setStyle(code);
    const sPreset* preset = m_library.Find(code);
    ASSERT_NE(preset, nullptr);
    ASSERT_EQ(m_target.sent.size(), preset->entries.size());
    for (std::size_t i = 0; i < preset->entries.size(); ++i) {
      EXPECT_EQ(m_target.sent[i].first, preset->entries[i].name);
      EXPECT_EQ(m_target.sent[i].second, preset->entries[i].value);
    }
  }
}

TEST_F(LaterIllustrationStylesTest, ILlus17aLeavesPaintingOnLayersOnlyOn) {
  SF::setStyle("I5");
  const auto values = After("I_llus17a");
  EXPECT_EQ(values.at("Paint On Layers Only On/Off"), 1.0f);
  EXPECT_EQ(values.at("Paint On Layers Only Exponent"), 1.0f);
  m_target.sent.clear();
  const SF::Values cached = SF::adjustmentValuesForStyle("I_llus17a");
  EXPECT_TRUE(m_target.sent.empty());
  EXPECT_EQ(cached.at("Paint On Layers Only On/Off"), 1.0f);
  EXPECT_EQ(cached.at("Paint On Layers Only Exponent"), 1.0f);
}

// From a four-level style to its three-level form: the names only the longer list holds go back to their
// defaults, and of the others only the stated values change.
TEST_F(LaterIllustrationStylesTest, FromAFourLevelStyleToItsThreeLevelForm) {
  CheckThreeLevelForm("I5", "I_llus18", 54, {"Global Saturation"});
  CheckThreeLevelForm("IK", "I_llus19a", 55,
                      {"Medium Mask Epsilon", "Medium Mask Exponent", "Global Saturation",
                       "Medium Diffusion Line Integral Iterations", "Paint On Layers Only On/Off",
                       "Paint On Layers Only Exponent"});
  SF::setStyle("IK");
  EXPECT_EQ(m_target.values.at("ST Scale TauR For Detail Level On/Off"), 0.0f);
  SF::setStyle("I_llus19a");
  EXPECT_EQ(m_target.values.at("ST Scale TauR For Detail Level On/Off"), kDefault);
}

TEST_F(LaterIllustrationStylesTest, ILlus19aAndILlus19bDifferInOneValue) {
  const auto a = After("I_llus19a");
  const auto b = After("I_llus19b");
  EXPECT_EQ(Differing(a, b, false), NameSet{"Paint On Layers Only Exponent"});
  EXPECT_EQ(a.at("Paint On Layers Only Exponent"), 0.35f);
  EXPECT_EQ(b.at("Paint On Layers Only Exponent"), 0.6f);
}

TEST_F(LaterIllustrationStylesTest, ILlus16AfterILlus18ChangesTheSaturationAndTheFineLevelOnly) {
  const auto i18 = After("I_llus18");
  const auto i16 = After("I_llus16");
  const NameSet changed = Differing(i18, i16, false);
  EXPECT_TRUE(changed.count("Global Saturation"));
  for (const std::string& name : changed)
    EXPECT_TRUE(name == "Global Saturation" || name.rfind("Fine ", 0) == 0) << name;
  EXPECT_GT(changed.size(), 20u);
}

// ---- "I_llus19c" to "I_llus24B": purple hatching, render-only and inverted masks, "IM" ----

// The twelve styles from "I_llus19c" to "I_llus24B"; "I21b" has no code and is a template.
const Names kPurpleAndQuantisedStyles = {"I_llus19c", "IL", "I_llus21az", "I_llus21ay", "I21b", "I6",
                                         "I7", "I_llus21A", "I_llus21B", "IS", "IM", "I_llus24B"};

TEST_F(LaterIllustrationPresetsTest, PurpleAndQuantisedStylesSendTheirLists) {
  const struct {
    const char* code;
    const char* list;
    std::size_t count;
  } cases[] = {{"I_llus19c", "List203", 203},  {"IL", "List257", 257},        {"I_llus21az", "List203", 203},
               {"I_llus21ay", "List203", 203}, {"I21b", "List203", 203},      {"I6", "List257", 257},
               {"I7", "List257", 257},         {"I_llus21A", "List204", 204}, {"I_llus21B", "List204", 204},
               {"IS", "List258", 258},         {"IM", "List257", 257},        {"I_llus24B", "List204", 204}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Preset(c.code).entries.size(), c.count);
    EXPECT_EQ(NamesOf(Preset(c.code)), List(c.list));
    EXPECT_EQ(Preset(c.code).entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(Preset(c.code).Value("Surface Use For Normal Map On/Off"), 1.0f);
  }
}

TEST_F(LaterIllustrationPresetsTest, PurpleAndQuantisedStylesHaveTheirCodesAndMenuPlaces) {
  const struct {
    const char* code;
    std::ptrdiff_t place;
  } cases[] = {{"I_llus19c", -1}, {"IL", 15}, {"I_llus21az", -1}, {"I_llus21ay", -1}, {"I6", 12},        {"I7", 23},
               {"I_llus21A", -1}, {"I_llus21B", -1}, {"IS", 22},        {"IM", 16},         {"I_llus24B", -1}};
  for (const auto& c : cases) {
    EXPECT_TRUE(SF::hasPreset(c.code)) << c.code;
    EXPECT_EQ(MenuPlace(c.code), c.place) << c.code;
  }
  // "I21b" is no style: no code selects it.
  EXPECT_EQ(m_library.Find("I21b"), nullptr);
  EXPECT_FALSE(SF::hasPreset("I21b"));
  EXPECT_EQ(MenuPlace("I21b"), -1);
}

TEST_F(LaterIllustrationPresetsTest, SwitchesOfThePurpleStyles) {
  const std::array<const char*, 7> codes = {"I_llus19c", "IL", "I_llus21az", "I_llus21ay", "I21b", "I6", "I7"};
  CheckSwitches<7>(codes, {
      {"Features Mask Render Only On/Off", {kNo, kOff, kNo, kNo, kNo, kOn, kOff}},
      {"Fine Mask Render Only On/Off", {kOff, kOff, kOff, kOff, kOff, kOn, kOff}},
      {"Medium Mask Render Only On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Coarse Mask Render Only On/Off", {kOff, kOff, kOff, kOff, kOff, kOn, kOn}},
      {"Coarse Mask Invert On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Tone Mapping Per Component On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Medium Use Mask Sharpness On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Medium Isotropic Gaussian On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Coarse Isotropic Gaussian On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Global Exponential Saturation On/Off", {kOn, kOn, kOn, kOn, kOn, kOn, kOn}},
      {"ST Smooth On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Features Perturb Flow Field On/Off", {kNo, kOn, kNo, kNo, kNo, kOn, kOn}},
      {"Fine Perturb Flow Field On/Off", {kOn, kOn, kOn, kOn, kOn, kOn, kOn}},
      {"Medium Perturb Flow Field On/Off", {kOn, kOn, kOn, kOn, kOn, kOff, kOff}},
      {"Coarse Perturb Flow Field On/Off", {kOn, kOn, kOn, kOn, kOn, kOn, kOn}},
      {"Features Hatched On/Off", {kNo, kOn, kNo, kNo, kNo, kOn, kOn}},
      {"Fine Hatched On/Off", {kOn, kOn, kOn, kOn, kOn, kOn, kOn}},
      {"Medium Hatched On/Off", {kOn, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Coarse Hatched On/Off", {kOn, kOn, kOn, kOn, kOn, kOn, kOn}},
      {"Coarse Non-Hatched Nearest Filtering On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Features Mask Gradient Dilation On/Off", {kNo, kOff, kNo, kNo, kNo, kOff, kOff}},
      {"Fine Mask Gradient Dilation On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Medium Mask Gradient Dilation On/Off", {kOff, kOff, kOff, kOff, kOff, kOn, kOn}},
      {"Coarse Mask Gradient Dilation On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Full Erosion On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Purple On/Off", {kOn, kOn, kOn, kOn, kOn, kOn, kOn}},
      {"Quantize On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Paint Impasto On/Off", {kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
      {"Paint On Layers Only On/Off", {kOn, kOff, kOn, kOn, kOn, kOff, kOff}},
  });
}

TEST_F(LaterIllustrationPresetsTest, SwitchesOfTheQuantisedStylesAndIM) {
  const std::array<const char*, 5> codes = {"I_llus21A", "I_llus21B", "IS", "IM", "I_llus24B"};
  CheckSwitches<5>(codes, {
      {"Features Mask Render Only On/Off", {kNo, kNo, kOff, kOff, kNo}},
      {"Fine Mask Render Only On/Off", {kOn, kOn, kOn, kOff, kOn}},
      {"Medium Mask Render Only On/Off", {kOn, kOn, kOn, kOff, kOff}},
      {"Coarse Mask Render Only On/Off", {kOn, kOff, kOn, kOff, kOff}},
      {"Coarse Mask Invert On/Off", {kOn, kOn, kOn, kOff, kOff}},
      {"Tone Mapping Per Component On/Off", {kOn, kOn, kOn, kOff, kOff}},
      {"Medium Use Mask Sharpness On/Off", {kOff, kOff, kOff, kOn, kOn}},
      {"Medium Isotropic Gaussian On/Off", {kOn, kOn, kOn, kOff, kOff}},
      {"Coarse Isotropic Gaussian On/Off", {kOn, kOn, kOn, kOn, kOn}},
      {"Global Exponential Saturation On/Off", {kOn, kOn, kOn, kOff, kOff}},
      {"ST Smooth On/Off", {kOn, kOn, kOn, kOn, kOn}},
      {"Features Perturb Flow Field On/Off", {kNo, kNo, kOff, kOff, kNo}},
      {"Fine Perturb Flow Field On/Off", {kOff, kOff, kOff, kOff, kOff}},
      {"Medium Perturb Flow Field On/Off", {kOff, kOff, kOff, kOff, kOff}},
      {"Coarse Perturb Flow Field On/Off", {kOff, kOff, kOff, kOff, kOff}},
      {"Features Hatched On/Off", {kNo, kNo, kOff, kOff, kNo}},
      {"Fine Hatched On/Off", {kOff, kOff, kOff, kOff, kOff}},
      {"Medium Hatched On/Off", {kOff, kOff, kOff, kOn, kOn}},
      {"Coarse Hatched On/Off", {kOff, kOff, kOff, kOn, kOn}},
      {"Coarse Non-Hatched Nearest Filtering On/Off", {kOff, kOff, kOff, kOn, kOn}},
      {"Features Mask Gradient Dilation On/Off", {kNo, kNo, kOn, kOn, kNo}},
      {"Fine Mask Gradient Dilation On/Off", {kOn, kOn, kOn, kOn, kOn}},
      {"Medium Mask Gradient Dilation On/Off", {kOn, kOn, kOn, kOn, kOn}},
      {"Coarse Mask Gradient Dilation On/Off", {kOn, kOn, kOn, kOn, kOn}},
      {"Full Erosion On/Off", {kOn, kOn, kOn, kOn, kOn}},
      {"Purple On/Off", {kOff, kOff, kOff, kOff, kOff}},
      {"Quantize On/Off", {kOn, kOn, kOn, kOn, kOn}},
      {"Paint Impasto On/Off", {kOff, kOff, kOff, kOn, kOn}},
      {"Paint On Layers Only On/Off", {kOff, kOff, kOff, kOn, kOn}},
  });
}

TEST_F(LaterIllustrationPresetsTest, SwitchesInOneStateInEveryPurpleAndQuantisedStyle) {
  const Names on = {
      "Features Mask Saturation On/Off", "Use Coarse Mask On/Off", "Clamp Bug On/Off",
      "Surface Use For Normal Map On/Off", "Use Surface Constant Color On/Off", "Flow Field Dilation/Erosion On/Off",
      "Features Mask Flow Field Dilation On/Off", "Fine Mask Flow Field Dilation On/Off",
      "Medium Mask Flow Field Dilation On/Off", "Coarse Mask Flow Field Dilation On/Off",
      "Use Strength For Coarse Normal Map On/Off", "Fine Add To Normal Map On/Off",
      "Medium Add To Normal Map On/Off", "Coarse Add To Normal Map On/Off", "Turbulence Use Flow Field On/Off",
  };
  const Names off = {
      "ST Scale TauR For Detail Level On/Off", "Features Feature Original On/Off", "Features Mask Invert On/Off",
      "Fine Mask Saturation On/Off", "Fine Mask Invert On/Off", "Medium Mask Saturation On/Off",
      "Medium Mask Invert On/Off", "Coarse Mask Saturation On/Off", "Tone Mapping Non Per Component Method On/Off",
      "Features Use Mask Sharpness On/Off", "Fine Use Mask Sharpness On/Off", "Coarse Use Mask Sharpness On/Off",
      "Features Isotropic Gaussian On/Off", "Fine Isotropic Gaussian On/Off", "Features Stipple On/Off",
      "Features Uniform Stipple On/Off", "Fine Stipple On/Off", "Fine Uniform Stipple On/Off",
      "Medium Stipple On/Off", "Medium Uniform Stipple On/Off", "Coarse Stipple On/Off",
      "Coarse Uniform Stipple On/Off", "Features Non-Hatched Nearest Filtering On/Off",
      "Fine Non-Hatched Nearest Filtering On/Off", "Medium Non-Hatched Nearest Filtering On/Off",
      "Flow Field Dilation/Erosion Pass Thru Mask On/Off", "Mask Dilation/Erosion Then Distort On/Off",
      "Paint Enable On/Off", "Paint Impasto Covers Surface On/Off",
  };
  CheckAlways(kPurpleAndQuantisedStyles, on, off);
  for (const std::string& code : kPurpleAndQuantisedStyles) {
    EXPECT_EQ(Preset(code).Value("ST Scale TauR For Detail Level On/Off").has_value(), code == "IS") << code;
    for (const sPresetEntry& entry : Preset(code).entries) {
      if (IsSwitch(entry.name)) {
        EXPECT_NE(entry.value, 0.5f) << code << ": " << entry.name;
      }
    }
  }
}

// Not a switch, but only 0 or 1 here; the styles of the 203-name list do not send it.
TEST_F(LaterIllustrationPresetsTest, OriginalBlendShaderProgramBugOfThePurpleAndQuantisedStyles) {
  const struct {
    const char* code;
    std::optional<float> value;
  } rows[] = {
      {"I_llus19c", std::nullopt},
      {"IL", 0.0f},
      {"I_llus21az", std::nullopt},
      {"I_llus21ay", std::nullopt},
      {"I21b", std::nullopt},
      {"I6", 0.0f},
      {"I7", 0.0f},
      {"I_llus21A", 1.0f},
      {"I_llus21B", 1.0f},
      {"IS", 1.0f},
      {"IM", 1.0f},
      {"I_llus24B", 1.0f},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Preset(row.code).Value("Original Blend Shader Program Bug"), row.value) << row.code;
}

TEST_F(LaterIllustrationPresetsTest, KeyValuesOfThePurpleStyles) {
  const std::array<const char*, 7> codes = {"I_llus19c", "IL", "I_llus21az", "I_llus21ay", "I21b", "I6", "I7"};
  CheckValues<7>(codes, {
      {"Fine Mask P", {0.876621f, 0.302632f, 0.302632f, 0.302632f, 0.302632f, 0.876621f, 0.876621f}},
      {"Fine Mask Phi", {0.277778f, 0.914474f, 0.914474f, 0.914474f, 0.914474f, 0.277778f, 0.277778f}},
      {"Fine Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Sharpness", {0.118421f, 0.118421f, 0.118421f, 0.118421f, 0.118421f, 0.118421f, 0.118421f}},
      {"Coarse Sharpness", {0.135526f, 0.135526f, 0.135526f, 0.135526f, 0.135526f, 0.135526f, 0.135526f}},
      {"Fine Strength", {0.5f, 0.55f, 0.5f, 0.5f, 0.5f, 0.55f, 0.5f}},
      {"Medium Strength", {0.3375f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Coarse Strength", {0.855263f, 0.268421f, 0.268421f, 0.268421f, 0.268421f, 0.0f, 0.0f}},
      {"Color Density", {0.389933f, 0.389933f, 0.389933f, 0.389933f, 0.389933f, 0.389933f, 0.389933f}},
      {"Quantization Levels", {0.180263f, 0.180263f, 0.180263f, 0.180263f, 0.180263f, 0.180263f, 0.180263f}},
      {"Coarse Flow Field Index", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Coarse Scaled Image Index", {0.3f, 0.9f, 0.9f, 0.9f, 0.9f, 0.3f, 0.3f}},
      {"Fine Line Integral Iterations", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Line Integral Iterations", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f, 0.999349f}},
      {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
      {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f}},
  });
}

TEST_F(LaterIllustrationPresetsTest, KeyValuesOfTheQuantisedStylesAndIM) {
  const std::array<const char*, 5> codes = {"I_llus21A", "I_llus21B", "IS", "IM", "I_llus24B"};
  CheckValues<5>(codes, {
      {"Fine Mask P", {0.325658f, 0.325658f, 0.325658f, 0.5f, 0.5f}},
      {"Fine Mask Phi", {0.407237f, 0.407237f, 0.407237f, 1.0f, 1.0f}},
      {"Fine Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Sharpness", {0.005625f, 0.005625f, 0.005625f, 0.005625f, 0.005625f}},
      {"Coarse Sharpness", {0.367105f, 0.367105f, 0.367105f, 0.104492f, 0.104492f}},
      {"Fine Strength", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {"Medium Strength", {0.5f, 0.5f, 0.5f, 0.659211f, 0.659211f}},
      {"Coarse Strength", {0.831579f, 0.831579f, 0.831579f, 0.0f, 0.0f}},
      {"Color Density", {0.144737f, 0.144737f, 0.144737f, 0.325658f, 0.325658f}},
      {"Quantization Levels", {0.195964f, 0.195964f, 0.195964f, 0.115132f, 0.115132f}},
      {"Coarse Flow Field Index", {0.988158f, 0.988158f, 0.988158f, 0.025f, 0.025f}},
      {"Coarse Scaled Image Index", {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
      {"Fine Line Integral Iterations", {0.944444f, 0.944444f, 0.944444f, 0.944444f, 0.944444f}},
      {"Coarse Line Integral Iterations", {1.0f, 1.0f, 1.0f, 0.954687f, 0.954687f}},
      {"Coarse Dry Dabwork Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Turbulence Strength", {0.999349f, 0.999349f, 0.999349f, 0.667105f, 0.667105f}},
      {"Turbulence Scale", {0.387248f, 0.387248f, 0.387248f, 0.387248f, 0.387248f}},
      {"Paint Height Scale", {0.5f, 0.5f, 0.5f, 0.718421f, 0.718421f}},
      {"Paint Dabwork Scale", {0.180021f, 0.180021f, 0.180021f, 0.180021f, 0.180021f}},
  });
}

TEST_F(LaterIllustrationPresetsTest, PurpleAndQuantisedVariantsDifferInTheirStatedValuesOnly) {
  const Variant variants[] = {
      {"I_llus21az", "I_llus21ay", false,
       {{"Paint On Layers Only Exponent", 0.35f, 1.0f}}},
      {"I_llus21ay", "I21b", false, {}},
      {"I_llus19c", "I_llus19a", false,
       {{"Paint On Layers Only Exponent", 1.0f, 0.35f}}},
      {"I_llus19c", "I_llus19b", false,
       {{"Paint On Layers Only Exponent", 1.0f, 0.6f}}},
      {"I7", "I6", false,
       {{"Features Mask Render Only On/Off", 0.0f, 0.973026f}, {"Fine Mask Render Only On/Off", 0.0f, 0.973026f},
        {"Three Tone Mapping Methods", 0.166667f, 0.142105f}, {"Medium Sharpness", 0.042105f, 0.0f},
        {"Fine Minimum Strength", 0.16f, 0.24f}, {"Fine Strength", 0.5f, 0.55f},
        {"Fine Maximum Strength", 0.95f, 1.0f}, {"Medium Scaled Image Index", 0.103947f, 0.0f}}},
      {"I_llus21B", "I_llus21A", false,
       {{"Coarse Mask Render Only On/Off", 0.0f, 1.0f}, {"Medium Saturation", 0.25f, 0.0f},
        {"Coarse Hue", 0.0f, 0.665132f}, {"Coarse Saturation", 0.5f, 0.355921f}, {"Coarse Value", 0.504605f, 1.0f}}},
  };
  for (const Variant& variant : variants) CheckVariant(variant);
}

// A three-level form sends the four-level style's values on the names of its own list, but for the stated
// ones; the names it lacks are the Features level and the per-level mask saturation, with
// "Original Blend Shader Program Bug" for the 203-name list and the structure tensor's switch after IS.
TEST_F(LaterIllustrationPresetsTest, ThreeLevelFormsOfThePurpleAndQuantisedStyles) {
  const Variant forms[] = {
      {"I_llus21az", "IL", true,
       {{"Fine Minimum Strength", 0.0f, 0.34f}, {"Fine Strength", 0.5f, 0.55f}, {"Global Saturation", 1.0f, 0.7f},
        {"Paint On Layers Only On/Off", 1.0f, 0.0f}, {"Paint On Layers Only Exponent", 0.35f, 0.04f}}},
      {"I_llus21ay", "IL", true,
       {{"Fine Minimum Strength", 0.0f, 0.34f}, {"Fine Strength", 0.5f, 0.55f}, {"Global Saturation", 1.0f, 0.7f},
        {"Paint On Layers Only On/Off", 1.0f, 0.0f}, {"Paint On Layers Only Exponent", 1.0f, 0.04f}}},
      {"I21b", "IL", true,
       {{"Fine Minimum Strength", 0.0f, 0.34f}, {"Fine Strength", 0.5f, 0.55f}, {"Global Saturation", 1.0f, 0.7f},
        {"Paint On Layers Only On/Off", 1.0f, 0.0f}, {"Paint On Layers Only Exponent", 1.0f, 0.04f}}},
      {"I_llus21A", "IS", true,
       {{"Fine Minimum Strength", 0.0f, 0.25f}, {"Medium Saturation", 0.0f, 0.25f}}},
      {"I_llus21B", "IS", true,
       {{"Coarse Mask Render Only On/Off", 0.0f, 1.0f}, {"Fine Minimum Strength", 0.0f, 0.25f},
        {"Coarse Hue", 0.0f, 0.665132f}, {"Coarse Saturation", 0.5f, 0.355921f}, {"Coarse Value", 0.504605f, 1.0f}}},
      {"I_llus24B", "IM", true,
       {{"Fine Mask Render Only On/Off", 0.899342f, 0.101974f}, {"Fine Minimum Strength", 0.0f, 0.23f},
        {"Fine Saturation", 0.0f, 0.5f}, {"Medium Saturation", 0.0f, 0.498684f}}},
      {"I_llus19c", "IK", true,
       {{"Medium Mask Epsilon", 0.08f, 0.0f}, {"Medium Mask Exponent", 0.7f, 0.136184f},
        {"Global Saturation", 1.0f, 0.7f}, {"Medium Diffusion Line Integral Iterations", 1.0f, 0.134211f},
        {"Paint On Layers Only On/Off", 1.0f, 0.0f}, {"Paint On Layers Only Exponent", 1.0f, 0.04f}}},
  };
  for (const Variant& form : forms) {
    CheckVariant(form);
    for (const sPresetEntry& entry : Preset(form.second).entries) {
      if (Preset(form.first).Value(entry.name)) continue;
      const bool levelOnly = entry.name.rfind("Features ", 0) == 0 ||
                             entry.name.find(" Mask Saturation ") != std::string::npos;
      const bool listOnly = entry.name == "Original Blend Shader Program Bug" ||
                            entry.name == "ST Scale TauR For Detail Level On/Off";
      EXPECT_TRUE(levelOnly || listOnly) << form.first << ": " << entry.name;
    }
  }
}

TEST_F(LaterIllustrationPresetsTest, NearestRelativesOfThePurpleAndQuantisedStyles) {
  const struct {
    const char* first;
    const char* second;
    std::size_t differing;
  } cases[] = {{"I_llus19c", "I_llus19a", 1},  {"I_llus19c", "I_llus19b", 1}, {"I_llus21az", "I_llus21ay", 1},
               {"I_llus21az", "I21b", 1},      {"I_llus21ay", "I21b", 0},     {"I6", "I7", 8},
               {"I_llus21A", "I_llus21B", 5}, {"IS", "I_llus21A", 56}};
  for (const auto& c : cases)
    EXPECT_EQ(Differing(Preset(c.first), Preset(c.second), false).size(), c.differing) << c.first << " " << c.second;
}

TEST_F(LaterIllustrationPresetsTest, NoTwoOfTheLaterIllustrationStylesAreTheSame) {
  Names codes = kHatchingAndStippleStyles;
  codes.insert(codes.end(), kPurpleAndQuantisedStyles.begin(), kPurpleAndQuantisedStyles.end());
  codes.push_back("I_llusY17");
  for (std::size_t i = 0; i < codes.size(); ++i)
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      const bool same = Differing(Preset(codes[i]), Preset(codes[j]), false).empty();
      EXPECT_EQ(same, codes[i] == "I_llus21ay" && codes[j] == "I21b") << codes[i] << " " << codes[j];
    }
}

TEST_F(LaterIllustrationStylesTest, FromAPurpleOrQuantisedStyleToItsThreeLevelForm) {
  CheckThreeLevelForm("IL", "I_llus21ay", 54,
                      {"Fine Minimum Strength", "Fine Strength", "Global Saturation",
                       "Paint On Layers Only On/Off", "Paint On Layers Only Exponent"});
  CheckThreeLevelForm("IS", "I_llus21A", 54, {"Fine Minimum Strength", "Medium Saturation"});
  CheckThreeLevelForm("IK", "I_llus19c", 55,
                      {"Medium Mask Epsilon", "Medium Mask Exponent", "Global Saturation",
                       "Medium Diffusion Line Integral Iterations", "Paint On Layers Only On/Off",
                       "Paint On Layers Only Exponent"});
  CheckThreeLevelForm("IM", "I_llus24B", 53,
                      {"Fine Mask Render Only On/Off", "Fine Minimum Strength", "Fine Saturation",
                       "Medium Saturation"});
}

TEST_F(LaterIllustrationStylesTest, BetweenILlus21azAndILlus21ayOnlyTheExponentChanges) {
  const auto az = After("I_llus21az");
  const auto ay = After("I_llus21ay");
  EXPECT_EQ(Differing(az, ay, false), NameSet{"Paint On Layers Only Exponent"});
  EXPECT_EQ(az.at("Paint On Layers Only Exponent"), 0.35f);
  EXPECT_EQ(ay.at("Paint On Layers Only Exponent"), 1.0f);
}

TEST_F(LaterIllustrationStylesTest, FromI6ToI7TheRenderOnlyFeaturesAndFineMasksGoOff) {
  const auto i6 = After("I6");
  const auto i7 = After("I7");
  EXPECT_EQ(Differing(i6, i7, false), (NameSet{"Features Mask Render Only On/Off", "Fine Mask Render Only On/Off",
                                          "Three Tone Mapping Methods", "Medium Sharpness",
                                          "Fine Minimum Strength", "Fine Strength", "Fine Maximum Strength",
                                          "Medium Scaled Image Index"}));
  for (const char* name : {"Features Mask Render Only On/Off", "Fine Mask Render Only On/Off"}) {
    EXPECT_TRUE(IsOn(i6.at(name))) << name;
    EXPECT_FALSE(IsOn(i7.at(name))) << name;
  }
}

// Read without painting, "I_llus24B" gives the values of "IM" but for the four of its form.
TEST_F(LaterIllustrationStylesTest, ILlus24BReadsAsIMButForFourValues) {
  const SF::Values im = SF::adjustmentValuesForStyle("IM");
  const SF::Values i24b = SF::adjustmentValuesForStyle("I_llus24B");
  EXPECT_TRUE(m_target.sent.empty());
  const StatedValue own[] = {
      {"Fine Mask Render Only On/Off", 0.899342f}, {"Fine Minimum Strength", 0.0f}, {"Fine Saturation", 0.0f},
      {"Medium Saturation", 0.0f}};
  NameSet differing;
  for (const sPresetEntry& entry : m_library.Find("I_llus24B")->entries)
    if (i24b.at(entry.name) != im.at(entry.name)) differing.insert(entry.name);
  NameSet expected;
  for (const StatedValue& stated : own) {
    expected.insert(stated.name);
    EXPECT_EQ(i24b.at(stated.name), stated.value) << stated.name;
  }
  EXPECT_EQ(differing, expected);
}

// With no code of its own, "I21b" is never applied: its values are reached through "I_llus21ay".
TEST_F(LaterIllustrationStylesTest, NoCodeReachesI21b) {
  SF::setStyle("I_llus21ay");
  m_target.sent.clear();
  SF::setStyle("I21b");
  EXPECT_TRUE(m_target.sent.empty());
  EXPECT_EQ(m_target.values, m_target.defaults);
}
}  // namespace
