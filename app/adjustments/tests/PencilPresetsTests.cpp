#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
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
#include "foundation/CTestAdjustments.h"

// The coloured-pencil and pencil styles: ten styles that draw without paint, each written against the one
// before it (or against the values most styles give, for the first).
namespace PencilPresetsTests {

using dabwork_testing::IsSwitch;
using dabwork_testing::ReadsOn;

using Names = std::set<std::string>;
using QV::Foundation::CTestAdjustments;
using SF = AdjustmentStyleFactory;

// In the order they are written, each after the one it is written against.
constexpr std::size_t kStyles = 10;
const std::array<const char*, kStyles> kCodes = {"NColoredPencil", "NLightPencil", "NLightPencil2", "NPencilRough",
                                                 "NLightPencil3",  "NPencil3",     "NPencil4",      "NPencil4Da",
                                                 "NColoredPencil2", "IX"};

class PencilPresetsTest : public ::testing::Test {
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
  // A preset, or the template of a name set's usual values.
  const sPreset& List(const char* code) {
    if (const sPreset* preset = m_library.Find(code)) return *preset;
    const sPreset* set = m_library.FindTemplate(code);
    EXPECT_NE(set, nullptr) << code;
    static const sPreset kNone;
    return set ? *set : kNone;
  }
  // The names both send that have different values.
  static Names Differences(const sPreset& a, const sPreset& b) {
    Names names;
    for (const sPresetEntry& entry : a.entries) {
      const std::optional<float> other = b.Value(entry.name);
      if (other && *other != entry.value) names.insert(entry.name);
    }
    return names;
  }
  // The names one sends and the other does not.
  static Names Added(const sPreset& a, const sPreset& b) {
    Names names;
    for (const sPresetEntry& entry : a.entries)
      if (!b.Value(entry.name)) names.insert(entry.name);
    return names;
  }
  // The names of level `to` in `b` whose value differs from their twin of level `from` in `a` ("Fine Mask P"
  // and "Medium Mask P" are twins); names without a twin are left aside.
  static Names LevelDifferences(const sPreset& a, const std::string& from, const sPreset& b, const std::string& to) {
    Names names;
    for (const sPresetEntry& entry : a.entries) {
      if (entry.name.rfind(from + " ", 0) != 0) continue;
      const std::string twin = to + entry.name.substr(from.size());
      const std::optional<float> other = b.Value(twin);
      if (other && *other != entry.value) names.insert(twin);
    }
    return names;
  }
  CPresetLibrary m_library;
};

TEST_F(PencilPresetsTest, EachSendsItsNameSetInTheOneOrder) {
  const struct {
    const char* code;
    const char* nameSet;
    std::size_t count;
  } cases[] = {
      {"NColoredPencil", "Set186", 186}, {"NLightPencil", "Set186", 186},     {"NLightPencil2", "Set186", 186},
      {"NPencilRough", "Set186", 186},   {"NLightPencil3", "Set186", 186},    {"NPencil3", "Set186", 186},
      {"NPencil4", "Set186", 186},       {"NPencil4Da", "Set186", 186},       {"NColoredPencil2", "Set203", 203},
      {"IX", "Set257", 257},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    const sPreset& nameSet = List(c.nameSet);
    ASSERT_EQ(preset.entries.size(), c.count);
    ASSERT_EQ(nameSet.entries.size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(preset.entries[i].name, nameSet.entries[i].name) << i;
    EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.entries[1], (sPresetEntry{"Scaled Input Texture Downsample Index", 0.0f}));
    EXPECT_EQ(preset.entries.back(), (sPresetEntry{"Paint Shininess", 0.41862f}));
    Names seen;
    for (const sPresetEntry& entry : preset.entries) {
      EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
      EXPECT_GE(entry.value, 0.0f) << entry.name;
      EXPECT_LE(entry.value, 1.0f) << entry.name;
    }
  }
}

// Each is the list it is written against with its own rows: so many changed values and so many names added;
// none is left out.
TEST_F(PencilPresetsTest, EachIsItsBaseWithItsRows) {
  const struct {
    const char* code;
    const char* base;
    std::size_t changed, added;
  } cases[] = {
      {"NColoredPencil", "Set186", 42, 0},
      {"NLightPencil", "NColoredPencil", 3, 0},
      {"NLightPencil2", "NLightPencil", 3, 0},
      {"NPencilRough", "NLightPencil2", 29, 0},
      {"NLightPencil3", "NPencilRough", 31, 0},
      {"NPencil3", "NLightPencil3", 3, 0},
      {"NPencil4", "NPencil3", 7, 0},
      {"NPencil4Da", "NPencil4", 4, 0},
      {"NColoredPencil2", "NPencilRough", 15, 17},
      {"IX", "NColoredPencil2", 3, 54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    const sPreset& base = List(c.base);
    EXPECT_EQ(Differences(preset, base).size(), c.changed);
    EXPECT_EQ(Added(preset, base).size(), c.added);
    EXPECT_TRUE(Added(base, preset).empty());
  }
}

// Where one differs from another "only in" some names, the names with different values are exactly those.
TEST_F(PencilPresetsTest, RelativesDifferOnlyWhereStated) {
  const struct {
    const char* code;
    const char* relative;
    Names names;
  } cases[] = {
      {"NLightPencil", "NColoredPencil", {"Fine Mask Render Only On/Off", "Fine Saturation", "Fine Value"}},
      {"NLightPencil2",
       "NLightPencil",
       {"Fine Mask Scale", "Fine Mask Exponent", "Fine Mask Gradient Dilation/Erosion Iterations"}},
      {"NPencil3", "NLightPencil3", {"Medium Mask Epsilon", "Medium Strength", "Coarse Strength"}},
      {"NPencil4",
       "NPencil3",
       {"Coarse Sharpness Components", "Fine Saturation", "Fine Value", "Medium Saturation", "Medium Value",
        "Coarse Saturation", "Coarse Value"}},
      {"NPencil4Da", "NPencil4", {"Medium Mask P", "Medium Mask Epsilon", "Medium Mask Exponent", "Medium Strength"}},
      {"NColoredPencil2",
       "NPencilRough",
       {"Fine Mask Scale", "Fine Mask Render Only On/Off", "Fine Mask Exponent", "Medium Mask P", "Medium Mask Phi",
        "Medium Mask Epsilon", "Medium Mask Scale", "Medium Mask Render Only On/Off", "Medium Mask Exponent",
        "Fine Saturation", "Fine Value", "Medium Saturation", "Medium Value",
        "Fine Mask Gradient Dilation/Erosion Iterations", "Medium Mask Gradient Dilation/Erosion Iterations"}},
      {"IX", "NColoredPencil2", {"Medium Sharpness", "Fine Strength", "Fine Maximum Strength"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Differences(Preset(c.code), Preset(c.relative)), c.names) << c.code << " against " << c.relative;
    EXPECT_EQ(Differences(Preset(c.relative), Preset(c.code)), c.names) << c.relative << " against " << c.code;
  }
}

// A level that repeats another level takes its twin's values, except in the names given.
TEST_F(PencilPresetsTest, LevelsThatRepeatAnotherLevel) {
  const struct {
    const char* code;
    const char* from;
    const char* source;  // whose level `from` is repeated
    const char* to;
    Names except;
  } cases[] = {
      {"NPencilRough",
       "Fine",
       "NLightPencil2",
       "Medium",
       {"Medium Mask P", "Medium Mask Phi", "Medium Mask Epsilon", "Medium Value"}},
      {"NLightPencil3",
       "Fine",
       "NLightPencil3",
       "Coarse",
       {"Coarse Mask Phi", "Coarse Mask Scale", "Coarse Mask Exponent", "Coarse Sharpness Components",
        "Coarse Sharpness", "Coarse Distort Strength", "Coarse Distort Scale", "Coarse Stipple On/Off",
        "Coarse Uniform Stipple On/Off", "Coarse Dilation/Erosion Iterations", "Coarse Strength"}},
      {"NColoredPencil2", "Fine", "NColoredPencil2", "Medium", {"Medium Mask Epsilon"}},
      {"IX",
       "Fine",
       "IX",
       "Features",
       {"Features Mask P", "Features Mask Epsilon", "Features Mask Saturation On/Off"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelDifferences(Preset(c.source), c.from, Preset(c.code), c.to), c.except)
        << c.to << " level of " << c.code;
  }
  // Both masks of NColoredPencil2 are the fine mask of NColoredPencil, but for the medium epsilon.
  EXPECT_EQ(LevelDifferences(Preset("NColoredPencil"), "Fine Mask", Preset("NColoredPencil2"), "Fine Mask"), Names{});
  EXPECT_EQ(LevelDifferences(Preset("NColoredPencil"), "Fine Mask", Preset("NColoredPencil2"), "Medium Mask"),
            Names{"Medium Mask Epsilon"});
  for (const char* name :
       {"Fine Mask Gradient Dilation/Erosion Iterations", "Medium Mask Gradient Dilation/Erosion Iterations"})
    EXPECT_EQ(Preset("NColoredPencil2").Value(name), 0.161184f) << name;
}

// Which levels draw, how strongly, which masks are rendered alone and which levels are grey.
TEST_F(PencilPresetsTest, WhichLevelsDraw) {
  enum { kFine = 1, kMedium = 2, kCoarse = 4 };
  const struct {
    const char* code;
    float fine, medium, coarse;
    int renderedAlone;
    int grey;
    float useCoarseMask;
  } cases[] = {
      {"NColoredPencil", 0.5f, 0.0f, 0.0f, 0, 0, 0.0f},
      {"NLightPencil", 0.5f, 0.0f, 0.0f, kFine, kFine, 0.0f},
      {"NLightPencil2", 0.5f, 0.0f, 0.0f, kFine, kFine, 0.0f},
      {"NPencilRough", 0.5f, 0.5f, 0.0f, kFine | kMedium, kFine | kMedium, 0.0f},
      {"NLightPencil3", 0.5f, 0.0f, 0.744737f, kFine | kMedium | kCoarse, kFine | kMedium | kCoarse, 1.0f},
      {"NPencil3", 0.5f, 0.3375f, 0.855263f, kFine | kMedium | kCoarse, kFine | kMedium | kCoarse, 1.0f},
      {"NPencil4", 0.5f, 0.3375f, 0.855263f, kFine | kMedium | kCoarse, 0, 1.0f},
      {"NPencil4Da", 0.5f, 0.8375f, 0.855263f, kFine | kMedium | kCoarse, 0, 1.0f},
      {"NColoredPencil2", 0.5f, 0.5f, 0.0f, 0, 0, 0.0f},
      {"IX", 0.36f, 0.5f, 0.0f, 0, 0, 0.0f},
  };
  const struct {
    int level;
    const char* name;
    float greyValue;
  } levels[] = {{kFine, "Fine", 0.586842f}, {kMedium, "Medium", 0.575658f}, {kCoarse, "Coarse", 0.586842f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const sPreset& preset = Preset(c.code);
    EXPECT_EQ(preset.Value("Fine Strength"), c.fine);
    EXPECT_EQ(preset.Value("Medium Strength"), c.medium);
    EXPECT_EQ(preset.Value("Coarse Strength"), c.coarse);
    EXPECT_EQ(preset.Value("Use Coarse Mask On/Off"), c.useCoarseMask);
    EXPECT_EQ(preset.Value("Fine Minimum Strength"), 0.0f);
    EXPECT_EQ(preset.Value("Fine Maximum Strength"), std::string(c.code) == "IX" ? 0.73f : 1.0f);
    for (const auto& level : levels) {
      const std::string name = level.name;
      SCOPED_TRACE(name);
      const float renderOnly = *preset.Value(name + " Mask Render Only On/Off");
      EXPECT_EQ(ReadsOn(renderOnly), (c.renderedAlone & level.level) != 0);
      // Rendered alone at 0.973026; not rendered alone at 0.075 where the level draws in colour.
      if (c.renderedAlone & level.level) {
        EXPECT_EQ(renderOnly, 0.973026f);
      }
      EXPECT_EQ(preset.Value(name + " Hue"), 0.0f);
      const bool grey = (c.grey & level.level) != 0;
      EXPECT_EQ(preset.Value(name + " Saturation"), grey ? 0.0f : 0.5f);
      EXPECT_EQ(preset.Value(name + " Value"), grey ? level.greyValue : 0.5f);
    }
  }
  for (const char* code : {"NColoredPencil", "NColoredPencil2", "IX"})
    EXPECT_EQ(Preset(code).Value("Fine Mask Render Only On/Off"), 0.075f) << code;
  for (const char* code : {"NColoredPencil2", "IX"})
    EXPECT_EQ(Preset(code).Value("Medium Mask Render Only On/Off"), 0.075f) << code;
  EXPECT_EQ(Preset("IX").Value("Features Mask Render Only On/Off"), 0.075f);
}

// What the family shares: 119 names have one value in all ten, and where that differs from the value most
// styles give, it is one of these.
TEST_F(PencilPresetsTest, WhatAllTenShare) {
  const std::map<std::string, float> family = {
      {"Paint Enable On/Off", 0.0f},
      {"Paint Impasto On/Off", 0.0f},
      {"Global Exponential Saturation On/Off", 1.0f},
      {"Global Saturation", 0.429605f},
      {"Purple On/Off", 1.0f},
      {"Tone Mapping Per Component On/Off", 0.067105f},
      {"Quantize On/Off", 0.036184f},
      {"Quantization Levels", 0.180263f},
      {"ST Smooth On/Off", 0.013816f},
      {"Full Erosion On/Off", 0.264474f},
      {"Distort Texture Format", 0.527632f},
      {"Fine Mask P", 0.876621f},
      {"Fine Mask Phi", 0.277778f},
      {"Fine Mask Invert On/Off", 0.038158f},
      {"Fine Sharpness", 0.118421f},
      {"Fine Distort Strength", 0.6875f},
      {"Fine Distort Scale", 0.509211f},
      {"Fine Uniform Stipple On/Off", 0.109211f},
      {"Fine Uniform Stipple Strength", 0.242763f},
      {"Fine Uniform Stipple Scale", 0.592763f},
      {"Fine Diffusion Line Integral Iterations", 0.134211f},
      {"Fine Diffusion Dimension Multiplier", 0.0f},
      {"Fine Dilation/Erosion Iterations", 0.153947f},
      {"Fine Mask Flow Field Dilation/Erosion Iterations", 0.042105f},
      {"Fine Mask Gradient Dilation On/Off", 0.019737f},
  };
  const sPreset& usual = List("Set186");
  ASSERT_EQ(usual.entries.size(), 186u);
  int alike = 0;
  std::map<std::string, float> unusual;
  for (const sPresetEntry& entry : usual.entries) {
    const float first = *Preset(kCodes[0]).Value(entry.name);
    bool same = true;
    for (const char* code : kCodes) same = same && Preset(code).Value(entry.name) == first;
    if (!same) continue;
    ++alike;
    if (first != entry.value) unusual[entry.name] = first;
  }
  EXPECT_EQ(alike, 119);
  EXPECT_EQ(unusual, family);

  // And these, at the usual values.
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Purple Cutoff", 0.166667f},
      {"Purple Mix", 0.1f},
      {"Fine Hatched On/Off", 1.0f},
      {"Fine Dry Dabwork Strength", 0.0f},
      {"Medium Dry Dabwork Strength", 0.0f},
      {"Coarse Dry Dabwork Strength", 0.0f},
      {"Color Density", 0.389933f},
      {"Paint Height Scale", 0.5f},
      {"Dispersion Strength", 0.0f},
      {"Turbulence Strength", 0.999349f},
      {"Paint Shininess Material", 0.177734f},
      {"Paint Shininess", 0.41862f},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(usual.Value(row.name), row.value) << row.name;
    for (const char* code : kCodes) EXPECT_EQ(Preset(code).Value(row.name), row.value) << row.name << " in " << code;
  }
  EXPECT_EQ(Preset("IX").Value("Features Dry Dabwork Strength"), 0.0f);
}

// Every level is hatched and none stippled; no switch sits at the edge.
TEST_F(PencilPresetsTest, HatchedEverywhereStippledNowhere) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    EXPECT_EQ(preset.Value("Fine Hatched On/Off"), 1.0f);
    const float medium = *preset.Value("Medium Hatched On/Off");
    const float coarse = *preset.Value("Coarse Hatched On/Off");
    EXPECT_TRUE(medium == 0.976562f || medium == 1.0f) << medium;
    EXPECT_TRUE(coarse == 0.97526f || coarse == 1.0f) << coarse;
    for (const sPresetEntry& entry : preset.entries) {
      if (!IsSwitch(entry.name)) continue;
      EXPECT_NE(entry.value, 0.5f) << entry.name;
      const bool hatched =
          entry.name.find("Hatched On/Off") != std::string::npos && entry.name.find("Non-Hatched") == std::string::npos;
      if (hatched) {
        EXPECT_TRUE(ReadsOn(entry.value)) << entry.name;
      }
      if (entry.name.find("Stipple On/Off") != std::string::npos) {
        EXPECT_FALSE(ReadsOn(entry.value)) << entry.name;
      }
    }
  }
  EXPECT_EQ(Preset("IX").Value("Features Hatched On/Off"), 1.0f);
}

// Fractional switches read by the 0.5 rule; whole numbers by their cell.
TEST_F(PencilPresetsTest, HowTheRendererReadsThem) {
  const struct {
    const char* code;
    const char* name;
    float value;
    bool on;
  } switches[] = {
      {"NColoredPencil", "Medium Hatched On/Off", 0.976562f, true},
      {"NColoredPencil", "Coarse Hatched On/Off", 0.97526f, true},
      {"NLightPencil", "Fine Mask Render Only On/Off", 0.973026f, true},
      {"NColoredPencil", "Fine Mask Render Only On/Off", 0.075f, false},
      {"NColoredPencil", "Fine Uniform Stipple On/Off", 0.109211f, false},
      {"NColoredPencil", "Full Erosion On/Off", 0.264474f, false},
      {"NColoredPencil", "Tone Mapping Per Component On/Off", 0.067105f, false},
      {"NLightPencil3", "Coarse Uniform Stipple On/Off", 0.047368f, false},
      {"NColoredPencil", "Quantize On/Off", 0.036184f, false},
      {"NColoredPencil", "Fine Mask Gradient Dilation On/Off", 0.019737f, false},
      {"NColoredPencil", "ST Smooth On/Off", 0.013816f, false},
      {"NLightPencil3", "Coarse Stipple On/Off", 0.008553f, false},
      {"NColoredPencil", "Fine Mask Invert On/Off", 0.038158f, false},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(std::string(s.name) + " in " + s.code);
    ASSERT_TRUE(IsSwitch(s.name));
    EXPECT_EQ(Preset(s.code).Value(s.name), s.value);
    EXPECT_EQ(ReadsOn(s.value), s.on);
  }

  const auto reads = [&](const char* code, const char* name, float min, float max) {
    return CTestAdjustments::DecodeAdjustmentFloatToInteger(*Preset(code).Value(name), {min, max});
  };
  const struct {
    const char* name;
    float min, max;
    std::array<float, kStyles> values;  // in the order of kCodes
    int reads;
  } wholeNumbers[] = {
      {"Distort Texture Format",
       0.0f,
       2.0f,
       {0.527632f, 0.527632f, 0.527632f, 0.527632f, 0.527632f, 0.527632f, 0.527632f, 0.527632f, 0.527632f, 0.527632f},
       1},
      {"Coarse Sharpness Components",
       0.0f,
       2.0f,
       {0.833333f, 0.833333f, 0.833333f, 0.833333f, 0.932895f, 0.932895f, 0.833333f, 0.833333f, 0.833333f, 0.833333f},
       2},
      {"Medium Flow Field Index", 0.0f, 4.0f, {0.05f, 0.05f, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0},
      {"Coarse Flow Field Index",
       1.0f,
       4.0f,
       {0.022786f, 0.022786f, 0.022786f, 0.022786f, 0.0f, 0.0f, 0.0f, 0.0f, 0.022786f, 0.022786f},
       1},
  };
  for (const auto& w : wholeNumbers) {
    for (std::size_t i = 0; i < kStyles; ++i) {
      SCOPED_TRACE(std::string(w.name) + " in " + kCodes[i]);
      EXPECT_EQ(Preset(kCodes[i]).Value(w.name), w.values[i]);
      EXPECT_EQ(reads(kCodes[i], w.name, w.min, w.max), w.reads);
    }
  }
  EXPECT_EQ(Preset("IX").Value("Features Type"), 0.75f);
  EXPECT_EQ(reads("IX", "Features Type", 0.0f, 1.0f), 1);
}

// The values the styles are described by.
TEST_F(PencilPresetsTest, TheirOwnValues) {
  const struct {
    const char* code;
    const char* name;
    float value;
  } rows[] = {
      // The medium level of NColoredPencil, which does not draw.
      {"NColoredPencil", "Medium Mask Phi", 0.996745f},
      {"NColoredPencil", "Medium Mask Epsilon", 0.182292f},
      {"NColoredPencil", "Medium Isotropic Gaussian On/Off", 1.0f},
      {"NColoredPencil", "Medium Isotropic Gaussian Sigma", 0.0f},
      {"NColoredPencil", "Medium Distort Strength", 1.0f},
      {"NColoredPencil", "Medium Distort Iterations", 0.609868f},
      {"NColoredPencil", "Medium Distort Dimension Multiplier", 0.990789f},
      {"NColoredPencil", "Medium Line Integral Iterations", 0.992839f},
      {"NColoredPencil", "Medium Dilation/Erosion Iterations", 0.492188f},
      {"NColoredPencil", "Coarse Isotropic Gaussian Sigma", 0.996745f},
      {"NColoredPencil", "Fine Mask Exponent", 0.789474f},
      {"NColoredPencil", "Fine Mask Scale", 0.615385f},
      {"NLightPencil2", "Fine Mask Scale", 0.615132f},
      {"NLightPencil2", "Fine Mask Exponent", 0.136184f},
      {"NLightPencil2", "Fine Mask Gradient Dilation/Erosion Iterations", 0.229605f},
      // The medium level of NPencilRough.
      {"NPencilRough", "Medium Mask P", 0.801316f},
      {"NPencilRough", "Medium Mask Phi", 0.913158f},
      {"NPencilRough", "Medium Mask Epsilon", 0.588158f},
      {"NPencilRough", "Medium Hatched On/Off", 1.0f},
      {"NPencilRough", "Medium Isotropic Gaussian On/Off", 0.0f},
      {"NPencilRough", "Medium Isotropic Gaussian Sigma", 0.375f},
      {"NPencilRough", "Medium Flow Field Index", 0.0f},
      {"NPencilRough", "Medium Line Integral Iterations", 0.5f},
      // The coarse level of NLightPencil3.
      {"NLightPencil3", "Coarse Mask Phi", 0.2875f},
      {"NLightPencil3", "Coarse Mask Scale", 0.654605f},
      {"NLightPencil3", "Coarse Mask Exponent", 0.157895f},
      {"NLightPencil3", "Coarse Sharpness Components", 0.932895f},
      {"NLightPencil3", "Coarse Sharpness", 0.135526f},
      {"NLightPencil3", "Coarse Distort Strength", 0.014474f},
      {"NLightPencil3", "Coarse Distort Scale", 0.0f},
      {"NLightPencil3", "Coarse Stipple On/Off", 0.008553f},
      {"NLightPencil3", "Coarse Uniform Stipple On/Off", 0.047368f},
      {"NLightPencil3", "Coarse Dilation/Erosion Iterations", 0.094737f},
      {"NLightPencil3", "Coarse Isotropic Gaussian On/Off", 0.0f},
      {"NLightPencil3", "Coarse Isotropic Gaussian Sigma", 0.375f},
      {"NLightPencil3", "Coarse Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"NPencil3", "Medium Mask Epsilon", 0.0f},
      {"NPencil4", "Coarse Sharpness Components", 0.833333f},
      {"NPencil4Da", "Medium Mask P", 0.0f},
      {"NPencil4Da", "Medium Mask Epsilon", 0.17f},
      {"NPencil4Da", "Medium Mask Exponent", 0.22f},
      {"NColoredPencil2", "Medium Mask P", 0.876621f},
      {"NColoredPencil2", "Medium Mask Phi", 0.277778f},
      {"NColoredPencil2", "Medium Mask Scale", 0.615385f},
      {"NColoredPencil2", "Medium Mask Exponent", 0.789474f},
      {"NColoredPencil2", "Medium Mask Epsilon", 0.969737f},
      {"NColoredPencil2", "Fine Mask Gradient Dilation/Erosion Iterations", 0.161184f},
      // The Features level of IX.
      {"IX", "Features Type", 0.75f},
      {"IX", "Features Feature Original On/Off", 1.0f},
      {"IX", "Features Feature Original Strength", 0.2f},
      {"IX", "Features Mask P", 1.0f},
      {"IX", "Features Mask Epsilon", 0.1f},
      {"IX", "Features Mask Saturation On/Off", 1.0f},
      {"IX", "Features Mask Saturation Exponent", 0.5f},
      {"IX", "Features Hatched On/Off", 1.0f},
      {"IX", "Fine Mask Saturation On/Off", 0.0f},
      {"IX", "Fine Mask Saturation Exponent", 0.5f},
      {"IX", "Medium Mask Saturation On/Off", 0.0f},
      {"IX", "Medium Mask Saturation Exponent", 0.5f},
      {"IX", "Coarse Mask Saturation On/Off", 0.0f},
      {"IX", "Coarse Mask Saturation Exponent", 0.5f},
      {"IX", "Original Blend Shader Program Bug", 0.0f},
      {"IX", "Medium Sharpness", 0.22f},
      {"NColoredPencil2", "Medium Sharpness", 0.118421f},
  };
  for (const auto& row : rows) EXPECT_EQ(Preset(row.code).Value(row.name), row.value) << row.name << " in " << row.code;
}

// The names NColoredPencil2 and IX send beyond their base: the whole difference of the name sets, at the values
// most styles give (for NColoredPencil2) or mostly as the fine level (IX).
TEST_F(PencilPresetsTest, TheLargerListsAddTheirSetsNames) {
  const sPreset& set203 = List("Set203");
  EXPECT_EQ(Added(Preset("NColoredPencil2"), Preset("NPencilRough")), Added(set203, List("Set186")));
  EXPECT_EQ(Added(Preset("IX"), Preset("NColoredPencil2")), Added(List("Set257"), set203));
  for (const std::string& name : Added(Preset("NColoredPencil2"), Preset("NPencilRough")))
    EXPECT_EQ(Preset("NColoredPencil2").Value(name), set203.Value(name)) << name;
  EXPECT_FALSE(Preset("NColoredPencil2").Value("Original Blend Shader Program Bug"));
  EXPECT_EQ(Preset("NColoredPencil2").Value("Three Tone Mapping Methods"), 0.166667f);
  EXPECT_EQ(Preset("NColoredPencil2").Value("Paint On Layers Only Shininess Cutoff"), 0.0f);
  for (const char* code : kCodes) EXPECT_FALSE(Preset(code).Value("ST Scale TauR For Detail Level On/Off")) << code;
}

using PencilStylesTest = dabwork_testing::RecordingTargetTest;

TEST_F(PencilStylesTest, EachCodeSendsItsPresetWithTheCommonDryBrush) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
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
  }
  // One texture for all ten; after the spatter style it is handed over again.
  EXPECT_EQ(m_target.textures, 1);
  SF::setStyle("W6");
  EXPECT_EQ(m_target.textures, 2);
  m_target.blendModes.clear();
  SF::setStyle("NPencil3");
  EXPECT_EQ(m_target.textures, 3);
  EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
}

TEST_F(PencilStylesTest, TheStyleSpecificValues) {
  const std::vector<std::string>& names = SF::styleSpecificAdjustments();
  const std::vector<float> expected = {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f};
  ASSERT_EQ(names.size(), expected.size());
  for (const char* code : kCodes) {
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(SF::adjustmentValue(names[i], code), double(expected[i])) << names[i] << " in " << code;
    EXPECT_EQ(SF::adjustmentValue("Global Strength", code),
              AdjustmentGraphicsFactory::getAdjustmentDefault("Global Strength"));
  }
  EXPECT_TRUE(m_target.sent.empty());
}

TEST_F(PencilStylesTest, ChangingBetweenRelativesChangesOnlyTheirDifferences) {
  const struct {
    const char* from;
    const char* to;
    Names changed;
  } cases[] = {
      {"NColoredPencil", "NLightPencil", {"Fine Mask Render Only On/Off", "Fine Saturation", "Fine Value"}},
      {"NLightPencil", "NColoredPencil", {"Fine Mask Render Only On/Off", "Fine Saturation", "Fine Value"}},
      {"NPencil4", "NPencil4Da", {"Medium Mask P", "Medium Mask Epsilon", "Medium Mask Exponent", "Medium Strength"}},
      {"NPencil3",
       "NPencil4",
       {"Coarse Sharpness Components", "Fine Saturation", "Fine Value", "Medium Saturation", "Medium Value",
        "Coarse Saturation", "Coarse Value"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    SF::setStyle(c.from);
    const std::map<std::string, float> before = m_target.values;
    SF::setStyle(c.to);
    ASSERT_EQ(m_target.values.size(), before.size());
    Names changed;
    for (const auto& [name, value] : m_target.values)
      if (before.at(name) != value) changed.insert(name);
    EXPECT_EQ(changed, c.changed);
  }
  SF::setStyle("NColoredPencil");
  EXPECT_EQ(m_target.values["Fine Mask Render Only On/Off"], 0.075f);
  SF::setStyle("NLightPencil");
  EXPECT_EQ(m_target.values["Fine Mask Render Only On/Off"], 0.973026f);
  EXPECT_EQ(m_target.values["Fine Value"], 0.586842f);
}

// A style of a smaller list leaves the names it lacks to the reset.
TEST_F(PencilStylesTest, ASmallerListResetsWhatItLacks) {
  CPresetLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadBuiltIn(&error)) << error;
  const auto lacking = [&](const char* larger, const char* smaller) {
    Names names;
    for (const sPresetEntry& entry : library.Find(larger)->entries)
      if (!library.Find(smaller)->Value(entry.name)) names.insert(entry.name);
    return names;
  };
  const struct {
    const char* from;
    const char* to;
    std::size_t lacking;
  } cases[] = {{"NColoredPencil2", "NPencilRough", 17}, {"IX", "NColoredPencil2", 54}, {"IX", "NPencil4", 71}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    SF::setStyle(c.from);
    SF::setStyle(c.to);
    ASSERT_TRUE(m_target.resetExcluding.has_value());
    const Names names = lacking(c.from, c.to);
    EXPECT_EQ(names.size(), c.lacking);
    for (const std::string& name : names) EXPECT_FALSE(m_target.resetExcluding->count(name)) << name;
    for (const sPresetEntry& entry : library.Find(c.to)->entries) {
      EXPECT_TRUE(m_target.resetExcluding->count(entry.name)) << entry.name;
      EXPECT_EQ(m_target.values[entry.name], entry.value) << entry.name;
    }
  }
  SF::setStyle("IX");
  SF::setStyle("NColoredPencil2");
  EXPECT_EQ(m_target.values["Medium Sharpness"], 0.118421f);
  EXPECT_EQ(m_target.values["Fine Strength"], 0.5f);
  EXPECT_EQ(m_target.values["Fine Maximum Strength"], 1.0f);
}

TEST_F(PencilStylesTest, OnlyIXIsInTheMenu) {
  const auto& types = SF::styleTypes();
  const auto category = std::find(types.begin(), types.end(), "~Illustration");
  ASSERT_NE(category, types.end());
  ASSERT_GT(types.end() - category, 26);
  EXPECT_EQ(*(category + 26), "IX");
  for (auto it = category + 1; it != category + 26; ++it) EXPECT_NE(it->front(), '~') << *it;
  for (const char* code : kCodes) {
    EXPECT_TRUE(SF::hasPreset(code)) << code;
    EXPECT_EQ(std::count(types.begin(), types.end(), code), std::string(code) == "IX" ? 1 : 0) << code;
  }
}

TEST_F(PencilStylesTest, CodesDifferingInCaseRunNoPreset) {
  for (const char* code : {"ix", "Ix", "npencil3", "NPENCIL4", "NColoredpencil", "NLightPencil3 ", "NPencil4da"}) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    SF::setStyle(code);
    EXPECT_TRUE(m_target.sent.empty());
    ASSERT_TRUE(m_target.resetExcluding.has_value());
    EXPECT_EQ(m_target.resetExcluding->size(), AdjustmentGraphicsFactory::persistentAdjustments().size());
  }
}

}  // namespace PencilPresetsTests
