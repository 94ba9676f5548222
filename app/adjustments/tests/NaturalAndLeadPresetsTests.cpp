#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/RecordingTarget.h"

// The natural styles N1 to N6, the lead styles L1 and L2 and the simple distort style S3A: nine styles of one
// 257-name list, told apart by a few values.
namespace NaturalAndLeadPresetsTests {

// In the order of the columns below: the natural styles in menu order, the lead styles, then S3A.
constexpr std::size_t kStyles = 9;
const char* const kCodes[kStyles] = {"N1", "N2", "N3", "N4", "N5", "N6", "L1", "L2", "S3A"};

class NaturalAndLeadPresetsTest : public ::testing::Test {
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
  // The names whose values differ between two presets of the same list.
  std::set<std::string> Differences(const char* a, const char* b) {
    const sPreset& first = Preset(a);
    const sPreset& second = Preset(b);
    std::set<std::string> names;
    EXPECT_EQ(first.entries.size(), second.entries.size());
    for (std::size_t i = 0; i < std::min(first.entries.size(), second.entries.size()); ++i) {
      EXPECT_EQ(first.entries[i].name, second.entries[i].name);
      if (first.entries[i].value != second.entries[i].value) names.insert(first.entries[i].name);
    }
    return names;
  }
  CPresetLibrary m_library;
};

TEST_F(NaturalAndLeadPresetsTest, AllNineSendTheSameListOnce) {
  const sPreset& n1 = Preset("N1");
  ASSERT_EQ(n1.entries.size(), 257u);
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    ASSERT_EQ(preset.entries.size(), 257u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < preset.entries.size(); ++i) {
      EXPECT_EQ(preset.entries[i].name, n1.entries[i].name);
      EXPECT_TRUE(names.insert(preset.entries[i].name).second) << preset.entries[i].name;
    }
    EXPECT_FALSE(preset.Value("Pigmora Style None On/Off"));
    EXPECT_FALSE(preset.Value("Surface Initialize With Original On/Off"));
  }
}

TEST_F(NaturalAndLeadPresetsTest, TheListHasItsNamesAtTheirPlaces) {
  const struct {
    std::size_t position;  // from 1
    const char* name;
  } places[] = {
      {1, "Pigmora Style"},
      {2, "Scaled Input Texture Downsample Index"},
      {3, "Features Type"},
      {9, "Features Mask Saturation On/Off"},
      {18, "Fine Mask Saturation On/Off"},
      {43, "Clamp Bug On/Off"},
      {46, "Three Tone Mapping Methods"},
      {51, "Features Sharpness Components"},
      {96, "Original Blend Shader Program Bug"},
      {97, "Surface Strength"},
      {102, "Color Density"},
      {107, "Color Graphics Controller Render Position"},
      {222, "Features Dry Dabwork Strength"},
      {238, "Paint Impasto Covers Surface On/Off"},
      {249, "Paint On Layers Only Shininess Cutoff"},
      {255, "Paint Diffuse Light"},
      {257, "Paint Shininess"},
  };
  const sPreset& n1 = Preset("N1");
  ASSERT_EQ(n1.entries.size(), 257u);
  for (const auto& place : places) EXPECT_EQ(n1.entries[place.position - 1].name, place.name) << place.position;
}

// The values that tell the nine apart; a row that names several adjustments gives each of them that value.
TEST_F(NaturalAndLeadPresetsTest, TheSignatureValues) {
  const struct {
    std::vector<const char*> names;
    float values[kStyles];
  } rows[] = {
      {{"Features Mask P"}, {1.0f, 0.835526f, 1.0f, 0.98763f, 1.0f, 0.98763f, 0.876621f, 0.876621f, 1.0f}},
      {{"Features Mask Phi"},
       {0.914474f, 0.813158f, 0.914474f, 0.996745f, 0.67895f, 0.996745f, 0.577778f, 0.95f, 0.25f}},
      {{"Features Mask Epsilon"}, {0.08f, 0.25f, 0.05f, 0.182292f, 0.05f, 0.182292f, 0.4f, 0.05f, 0.1f}},
      {{"Fine Mask P"}, {1.0f, 0.335526f, 1.0f, 0.98763f, 0.335526f, 0.98763f, 0.876621f, 0.876621f, 0.0f}},
      {{"Fine Mask Phi"},
       {0.914474f, 0.007895f, 0.914474f, 0.996745f, 0.007895f, 0.996745f, 0.277778f, 0.277778f, 1.0f}},
      {{"Fine Mask Scale"},
       {0.159211f, 0.159211f, 0.159211f, 0.615385f, 0.159211f, 0.615385f, 0.615385f, 0.615385f, 0.615385f}},
      {{"Tone Mapping Per Component On/Off"},
       {1.0f, 1.0f, 1.0f, 0.023026f, 1.0f, 0.096053f, 0.067105f, 0.067105f, 1.0f}},
      {{"Tone Mapping Non Per Component Method On/Off", "Global Exponential Saturation On/Off",
        "Features Uniform Stipple On/Off", "Fine Uniform Stipple On/Off"},
       {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f}},
      {{"Features Sharpness", "Fine Sharpness"},
       {0.0f, 0.0f, 0.0f, 0.109945f, 0.0f, 0.109945f, 0.118421f, 0.118421f, 0.010107f}},
      {{"Features Isotropic Gaussian On/Off", "Fine Isotropic Gaussian On/Off"},
       {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
      {{"Fine Minimum Strength"}, {0.45f, 0.45f, 0.2f, 0.0f, 0.2f, 0.3f, 0.3f, 0.15f, 0.35f}},
      {{"Fine Strength"}, {0.65f, 0.65f, 0.6f, 0.132895f, 0.6f, 0.5f, 0.5f, 0.3f, 0.55f}},
      {{"Fine Maximum Strength"}, {1.0f, 1.0f, 1.0f, 0.761184f, 1.0f, 0.9f, 1.0f, 1.0f, 1.0f}},
      {{"Coarse Strength"}, {0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.98763f, 0.0f, 0.782917f}},
      {{"Features Original Strength", "Fine Original Strength"},
       {0.736184f, 0.438816f, 0.0f, 0.0f, 0.438816f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {{"ST Smooth On/Off"}, {1.0f, 1.0f, 1.0f, 1.0f, 0.982895f, 1.0f, 0.013816f, 0.013816f, 1.0f}},
      {{"Features Flow Field Index", "Fine Flow Field Index"},
       {0.05f, 0.05f, 0.05f, 0.05f, 0.240132f, 0.036184f, 0.0f, 0.0f, 0.1f}},
      {{"Distort Texture Format"},
       {0.052632f, 0.052632f, 0.052632f, 0.166667f, 0.052632f, 0.166667f, 0.527632f, 0.527632f, 0.166667f}},
      {{"Features Distort Strength"}, {0.163816f, 0.55f, 1.0f, 0.25f, 0.52f, 0.153947f, 0.6875f, 0.6875f, 0.090132f}},
      {{"Fine Distort Strength"},
       {0.163816f, 0.079605f, 1.0f, 0.644737f, 0.079605f, 0.153947f, 0.6875f, 0.6875f, 0.090132f}},
      {{"Features Stipple On/Off"}, {0.0f, 0.0f, 0.0f, 0.963158f, 0.0f, 0.0f, 0.986842f, 0.986842f, 0.0f}},
      {{"Medium Stipple On/Off"}, {0.963158f, 0.963158f, 0.963158f, 0.963158f, 0.963158f, 0.0f, 0.0f, 0.0f, 1.0f}},
      {{"Features Line Integral Iterations", "Fine Line Integral Iterations"},
       {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.375f, 0.5f, 0.5f, 0.5f}},
      {{"Features Hatched On/Off", "Fine Hatched On/Off"},
       {0.000658f, 0.000658f, 0.000658f, 0.000658f, 0.000658f, 0.976562f, 1.0f, 1.0f, 1.0f}},
      {{"Purple On/Off"}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.982422f}},
  };
  for (const auto& row : rows) {
    for (const char* name : row.names) {
      for (std::size_t i = 0; i < kStyles; ++i)
        EXPECT_EQ(Preset(kCodes[i]).Value(name), row.values[i]) << name << " in " << kCodes[i];
    }
  }
}

TEST_F(NaturalAndLeadPresetsTest, WhatAllNineSendAlike) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Pigmora Style", 0.0f},
      {"Scaled Input Texture Downsample Index", 0.0f},
      {"Features Type", 0.75f},
      {"Features Mask Saturation On/Off", 1.0f},
      {"Fine Mask Saturation On/Off", 0.0f},
      {"Medium Mask Saturation On/Off", 0.0f},
      {"Coarse Mask Saturation On/Off", 0.0f},
      {"Use Coarse Mask On/Off", 0.0f},
      {"Paint Enable On/Off", 1.0f},
      {"Paint Impasto On/Off", 1.0f},
      {"Surface Use For Normal Map On/Off", 1.0f},
      {"Global Height Scale", 0.18f},
      {"Paint Light Direction X", 0.27f},
      {"Paint Light Direction Z", 1.0f},
      {"Paint Diffuse Light", 0.473684f},
      {"Global Brightness", 0.5f},
      {"Global Vibrancy", 0.5f},
      {"Coarse Distort Strength", 0.0f},
      {"Coarse Stipple On/Off", 0.0f},
      {"Coarse Non-Hatched Nearest Filtering On/Off", 1.0f},
      {"Features Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"Fine Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"Medium Non-Hatched Nearest Filtering On/Off", 0.0f},
      {"Features Dry Dabwork Strength", 0.0f},
      {"Features Hue", 0.0f},
      {"Features Saturation", 0.5f},
      {"Features Value", 0.5f},
      {"Fine Dry Dabwork Strength", 0.0f},
      {"Fine Hue", 0.0f},
      {"Fine Saturation", 0.5f},
      {"Fine Value", 0.5f},
      {"Medium Dry Dabwork Strength", 0.0f},
      {"Medium Hue", 0.0f},
      {"Medium Saturation", 0.5f},
      {"Medium Value", 0.5f},
      {"Coarse Dry Dabwork Strength", 0.0f},
      {"Coarse Hue", 0.0f},
      {"Coarse Saturation", 0.5f},
      {"Coarse Value", 0.5f},
  };
  for (const auto& row : rows) {
    for (const char* code : kCodes) EXPECT_EQ(Preset(code).Value(row.name), row.value) << row.name << " in " << code;
  }
  // Quantization is off in all nine; 127 of the 257 values are the same in every one of them.
  int alike = 0;
  for (const sPresetEntry& entry : Preset("N1").entries) {
    bool same = true;
    for (const char* code : kCodes) same = same && Preset(code).Value(entry.name) == entry.value;
    alike += same;
  }
  EXPECT_EQ(alike, 127);
  for (const char* code : kCodes) EXPECT_LT(*Preset(code).Value("Quantize On/Off"), 0.5f) << code;
}

// N1, N2, N3 and N5 share these values; the other five share another.
TEST_F(NaturalAndLeadPresetsTest, TheFourNaturalStylesOfTheFirstFamily) {
  const struct {
    const char* name;
    float family, others;
  } rows[] = {
      {"Fine Mask Scale", 0.159211f, 0.615385f},
      {"Features Sharpness Darken Strength", 0.0f, 0.25f},
      {"Fine Sharpness Darken Strength", 0.0f, 0.25f},
      {"Medium Sharpness Brighten Strength", 0.067763f, 0.25f},
      {"Fine Layer Paint Height Scale", 0.155263f, 0.25f},
  };
  const std::set<std::string> family = {"N1", "N2", "N3", "N5"};
  for (const auto& row : rows) {
    for (const char* code : kCodes) {
      const float expected = family.count(code) ? row.family : row.others;
      EXPECT_EQ(Preset(code).Value(row.name), expected) << row.name << " in " << code;
    }
  }
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    const bool inFamily = family.count(code) != 0;
    for (const char* name : {"Features Sharpness", "Fine Sharpness"}) {
      if (inFamily) {
        EXPECT_EQ(preset.Value(name), 0.0f);
      } else {
        EXPECT_GE(*preset.Value(name), 0.010107f);
        EXPECT_LE(*preset.Value(name), 0.118421f);
      }
    }
    if (inFamily) {
      EXPECT_EQ(preset.Value("Distort Texture Format"), 0.052632f);
    } else {
      EXPECT_NE(preset.Value("Distort Texture Format"), 0.052632f);
    }
    // Per-component tone mapping is on in the four and in S3A, off in the others.
    EXPECT_EQ(*preset.Value("Tone Mapping Per Component On/Off") > 0.5f, inFamily || std::string(code) == "S3A");
  }
}

// Each style is a relative with a known number of changed values; the list stays the same.
TEST_F(NaturalAndLeadPresetsTest, EachRelativeChangesItsNumberOfValues) {
  const struct {
    const char* code;
    const char* relative;
    std::size_t changed;
  } cases[] = {{"N3", "N1", 26}, {"N2", "N1", 37}, {"N5", "N2", 13}, {"N4", "N2", 35},
               {"N6", "N4", 33}, {"L1", "N6", 65}, {"L2", "L1", 5},  {"S3A", "N6", 87}};
  for (const auto& c : cases) EXPECT_EQ(Differences(c.relative, c.code).size(), c.changed) << c.code;
}

TEST_F(NaturalAndLeadPresetsTest, N6DiffersFromN4InItsThirtyThreeAdjustments) {
  const std::set<std::string> expected = {
      "Tone Mapping Per Component On/Off",
      "Fine Minimum Strength",
      "Fine Strength",
      "Fine Maximum Strength",
      "Features Flow Field Index",
      "Fine Flow Field Index",
      "Features Distort Strength",
      "Features Distort Iterations",
      "Features Distort Scale",
      "Features Distort Dimension Multiplier",
      "Fine Distort Strength",
      "Fine Distort Iterations",
      "Fine Distort Scale",
      "Fine Distort Dimension Multiplier",
      "Medium Distort Strength",
      "Medium Distort Iterations",
      "Medium Distort Scale",
      "Medium Distort Dimension Multiplier",
      "Medium Scaled Image Index",
      "Features Stipple On/Off",
      "Fine Stipple On/Off",
      "Medium Stipple On/Off",
      "Features Line Integral Iterations",
      "Fine Line Integral Iterations",
      "Medium Line Integral Iterations",
      "Coarse Line Integral Iterations",
      "Features Hatched On/Off",
      "Fine Hatched On/Off",
      "Medium Hatched On/Off",
      "Features Diffusion Line Integral Iterations",
      "Fine Diffusion Line Integral Iterations",
      "Features Dilation/Erosion Iterations",
      "Fine Dilation/Erosion Iterations",
  };
  EXPECT_EQ(Differences("N4", "N6"), expected);
}

TEST_F(NaturalAndLeadPresetsTest, N5IsN2WithThirteenValuesChanged) {
  const struct {
    const char* name;
    float n2, n5;
  } rows[] = {
      {"Features Mask P", 0.835526f, 1.0f},
      {"Features Mask Phi", 0.813158f, 0.67895f},
      {"Features Mask Epsilon", 0.25f, 0.05f},
      {"Features Mask Scale", 0.159211f, 0.615385f},
      {"Fine Minimum Strength", 0.45f, 0.2f},
      {"Fine Strength", 0.65f, 0.6f},
      {"ST Smooth On/Off", 1.0f, 0.982895f},
      {"Features Flow Field Index", 0.05f, 0.240132f},
      {"Fine Flow Field Index", 0.05f, 0.240132f},
      {"Medium Flow Field Index", 0.05f, 0.486842f},
      {"Coarse Flow Field Index", 0.022786f, 0.994737f},
      {"Features Distort Strength", 0.55f, 0.52f},
      {"Full Erosion On/Off", 0.148438f, 0.882237f},
  };
  std::set<std::string> expected;
  for (const auto& row : rows) {
    expected.insert(row.name);
    EXPECT_EQ(Preset("N2").Value(row.name), row.n2) << row.name;
    EXPECT_EQ(Preset("N5").Value(row.name), row.n5) << row.name;
  }
  EXPECT_EQ(Differences("N2", "N5"), expected);
}

TEST_F(NaturalAndLeadPresetsTest, L2IsL1WithFiveValuesChanged) {
  const struct {
    const char* name;
    float l1, l2;
  } rows[] = {
      {"Features Mask Phi", 0.577778f, 0.95f},
      {"Features Mask Epsilon", 0.4f, 0.05f},
      {"Fine Minimum Strength", 0.3f, 0.15f},
      {"Fine Strength", 0.5f, 0.3f},
      {"Coarse Strength", 0.98763f, 0.0f},
  };
  std::set<std::string> expected;
  for (const auto& row : rows) {
    expected.insert(row.name);
    EXPECT_EQ(Preset("L1").Value(row.name), row.l1) << row.name;
    EXPECT_EQ(Preset("L2").Value(row.name), row.l2) << row.name;
  }
  EXPECT_EQ(Differences("L1", "L2"), expected);
}

// S3A departs alone from a value that the other eight share in exactly these adjustments.
TEST_F(NaturalAndLeadPresetsTest, S3ADepartsAloneInThirtyFourValues) {
  const struct {
    const char* name;
    float s3a, others;
  } rows[] = {
      {"Medium Mask P", 0.0f, 0.98763f},
      {"Medium Mask Phi", 1.0f, 0.996745f},
      {"Coarse Sharpness", 0.021265f, 0.026229f},
      {"Medium Isotropic Gaussian On/Off", 0.0f, 1.0f},
      {"Medium Isotropic Gaussian Sigma", 0.997396f, 0.0f},
      {"Coarse Isotropic Gaussian Sigma", 0.5f, 0.996745f},
      {"Medium Strength", 0.21f, 1.0f},
      {"Surface Strength", 0.25f, 0.5f},
      {"Color Density", 0.389323f, 0.389933f},
      {"Features Perturb Flow Field On/Off", 0.0f, 1.0f},
      {"Fine Perturb Flow Field On/Off", 0.0f, 1.0f},
      {"Medium Perturb Flow Field On/Off", 0.0f, 1.0f},
      {"Coarse Perturb Flow Field On/Off", 0.0f, 1.0f},
      {"Coarse Scaled Image Index", 0.5f, 0.3f},
      {"Coarse Hatched On/Off", 0.0f, 0.97526f},
      {"Medium Diffusion Line Integral Iterations", 0.029412f, 0.003906f},
      {"Medium Diffusion Dimension Multiplier", 0.125f, 0.005208f},
      {"Medium Dilation/Erosion Iterations", 0.074056f, 0.492188f},
      {"Coarse Dilation/Erosion Iterations", 0.246257f, 0.020833f},
      {"Normal Map Line Integral Iterations", 0.023438f, 0.055556f},
      {"Coarse Normal Map Flow Field Index", 0.020833f, 0.294271f},
      {"Fine Add To Normal Map On/Off", 0.966146f, 1.0f},
      {"Medium Add To Normal Map On/Off", 0.966146f, 1.0f},
      {"Dry Dabwork Constant Color B", 0.54902f, 0.54362f},
      {"Dispersion Strength", 0.563151f, 0.0f},
      {"Dispersion Scale", 0.0f, 0.153846f},
      {"Turbulence Strength", 1.0f, 0.999349f},
      {"Turbulence Use Flow Field On/Off", 0.96875f, 1.0f},
      {"Paint Height Scale", 0.0f, 0.5f},
      {"Paint Dabwork Scale", 0.153846f, 0.180021f},
      {"Paint Light Direction Y", 0.73f, 0.710938f},
      {"Paint Ambient Light", 0.13151f, 0.12f},
      {"Paint Shininess Material", 0.583333f, 0.177734f},
      {"Paint Shininess", 0.68125f, 0.41862f},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Preset("S3A").Value(row.name), row.s3a) << row.name;
    for (std::size_t i = 0; i + 1 < kStyles; ++i)
      EXPECT_EQ(Preset(kCodes[i]).Value(row.name), row.others) << row.name << " in " << kCodes[i];
  }
  std::set<std::string> expected, alone;
  for (const auto& row : rows) expected.insert(row.name);
  for (const sPresetEntry& entry : Preset("N1").entries) {
    bool othersAlike = true;
    for (std::size_t i = 0; i + 1 < kStyles; ++i)
      othersAlike = othersAlike && Preset(kCodes[i]).Value(entry.name) == entry.value;
    if (othersAlike && Preset("S3A").Value(entry.name) != entry.value) alone.insert(entry.name);
  }
  EXPECT_EQ(alone, expected);
}

// The values that set each style apart, and the distortion of S3A.
TEST_F(NaturalAndLeadPresetsTest, TheValuesThatSetEachStyleApart) {
  const struct {
    const char* code;
    const char* name;
    float value;
  } rows[] = {
      {"N4", "Fine Minimum Strength", 0.0f},
      {"N4", "Fine Strength", 0.132895f},
      {"N4", "Fine Maximum Strength", 0.761184f},
      {"N4", "Features Stipple On/Off", 0.963158f},
      {"N4", "Fine Stipple On/Off", 0.963158f},
      {"N4", "Medium Stipple On/Off", 0.963158f},
      {"N4", "Tone Mapping Per Component On/Off", 0.023026f},
      {"N4", "Fine Distort Strength", 0.644737f},
      {"N4", "Features Distort Strength", 0.25f},
      {"N6", "Features Stipple On/Off", 0.0f},
      {"N6", "Fine Stipple On/Off", 0.0f},
      {"N6", "Medium Stipple On/Off", 0.0f},
      {"N6", "Coarse Stipple On/Off", 0.0f},
      {"N6", "Features Line Integral Iterations", 0.375f},
      {"N6", "Fine Line Integral Iterations", 0.375f},
      {"N6", "Medium Line Integral Iterations", 0.338158f},
      {"N6", "Coarse Line Integral Iterations", 0.289474f},
      {"N6", "Features Hatched On/Off", 0.976562f},
      {"N6", "Fine Hatched On/Off", 0.976562f},
      {"N6", "Medium Hatched On/Off", 0.976562f},
      {"N6", "Tone Mapping Per Component On/Off", 0.096053f},
      {"N6", "Fine Minimum Strength", 0.3f},
      {"N6", "Fine Strength", 0.5f},
      {"N6", "Fine Maximum Strength", 0.9f},
      {"L1", "Features Line Integral Iterations", 0.5f},
      {"L1", "Fine Line Integral Iterations", 0.5f},
      {"L1", "Medium Line Integral Iterations", 0.992839f},
      {"L1", "Coarse Line Integral Iterations", 1.0f},
      {"L1", "Features Uniform Stipple On/Off", 1.0f},
      {"L1", "Features Uniform Stipple Strength", 0.242763f},
      {"L1", "Features Uniform Stipple Scale", 0.592763f},
      {"L1", "Features Stipple On/Off", 0.986842f},
      {"L1", "Features Isotropic Gaussian On/Off", 0.0f},
      {"L1", "Features Isotropic Gaussian Sigma", 0.375f},
      {"L1", "Features Distort Strength", 0.6875f},
      {"L1", "Features Distort Iterations", 0.0f},
      {"L1", "Features Mask Exponent", 0.789474f},
      {"L1", "Fine Uniform Stipple On/Off", 1.0f},
      {"L1", "Fine Uniform Stipple Strength", 0.242763f},
      {"L1", "Fine Uniform Stipple Scale", 0.592763f},
      {"L1", "Fine Stipple On/Off", 0.986842f},
      {"L1", "Fine Isotropic Gaussian On/Off", 0.0f},
      {"L1", "Fine Isotropic Gaussian Sigma", 0.375f},
      {"L1", "Fine Distort Strength", 0.6875f},
      {"L1", "Fine Distort Iterations", 0.0f},
      {"L1", "Fine Mask Exponent", 0.789474f},
      {"L1", "Tone Mapping Non Per Component Method On/Off", 1.0f},
      {"L1", "Global Exponential Saturation On/Off", 1.0f},
      {"L1", "Global Saturation", 0.429605f},
      {"L1", "Purple On/Off", 1.0f},
      {"L1", "ST Smooth On/Off", 0.013816f},
      {"L1", "Distort Texture Format", 0.527632f},
      {"S3A", "Features Distort Strength", 0.090132f},
      {"S3A", "Features Distort Scale", 0.651316f},
      {"S3A", "Features Distort Dimension Multiplier", 0.125f},
      {"S3A", "Features Isotropic Gaussian On/Off", 0.0f},
      {"S3A", "Features Isotropic Gaussian Sigma", 0.997396f},
      {"S3A", "Features Hatched On/Off", 1.0f},
      {"S3A", "Features Flow Field Index", 0.1f},
      {"S3A", "Fine Distort Strength", 0.090132f},
      {"S3A", "Fine Distort Scale", 0.651316f},
      {"S3A", "Fine Distort Dimension Multiplier", 0.125f},
      {"S3A", "Fine Isotropic Gaussian On/Off", 0.0f},
      {"S3A", "Fine Isotropic Gaussian Sigma", 0.997396f},
      {"S3A", "Fine Hatched On/Off", 1.0f},
      {"S3A", "Fine Flow Field Index", 0.1f},
      {"S3A", "Medium Distort Strength", 0.090132f},
      {"S3A", "Medium Distort Scale", 0.651316f},
      {"S3A", "Medium Distort Dimension Multiplier", 0.125f},
      {"S3A", "Medium Isotropic Gaussian On/Off", 0.0f},
      {"S3A", "Medium Isotropic Gaussian Sigma", 0.997396f},
      {"S3A", "Medium Hatched On/Off", 1.0f},
      {"S3A", "Medium Flow Field Index", 0.1f},
      {"S3A", "Features Distort Iterations", 0.25f},
      {"S3A", "Fine Distort Iterations", 0.681579f},
      {"S3A", "Medium Distort Iterations", 0.681579f},
      {"S3A", "Coarse Distort Strength", 0.0f},
      {"S3A", "Coarse Distort Iterations", 0.088235f},
      {"S3A", "Coarse Distort Scale", 0.230769f},
      {"S3A", "Distort Texture Format", 0.166667f},
      {"S3A", "Coarse Flow Field Index", 0.98112f},
      {"S3A", "Features Perturb Flow Field On/Off", 0.0f},
      {"S3A", "Features Line Integral Iterations", 0.5f},
      {"S3A", "Fine Perturb Flow Field On/Off", 0.0f},
      {"S3A", "Fine Line Integral Iterations", 0.5f},
      {"S3A", "Medium Perturb Flow Field On/Off", 0.0f},
      {"S3A", "Medium Line Integral Iterations", 0.5f},
      {"S3A", "Coarse Perturb Flow Field On/Off", 0.0f},
      {"S3A", "Coarse Line Integral Iterations", 0.5f},
      {"S3A", "Coarse Hatched On/Off", 0.0f},
      {"S3A", "Medium Strength", 0.21f},
      {"S3A", "Coarse Strength", 0.782917f},
      {"S3A", "Paint Shininess", 0.68125f},
      {"N3", "Features Distort Strength", 1.0f},
      {"N3", "Features Distort Scale", 0.121053f},
      {"N3", "Fine Distort Strength", 1.0f},
      {"N3", "Fine Distort Scale", 0.121053f},
      {"N3", "Features Original Strength", 0.0f},
      {"N3", "Fine Original Strength", 0.0f},
      {"N3", "Medium Original Strength", 0.0f},
      {"N1", "Medium Original Strength", 0.007895f},
      {"N1", "Original Blend Shader Program Bug", 1.0f},
      {"N1", "Medium Mask Epsilon", 0.951974f},
      {"N1", "Medium Distort Strength", 0.995395f},
      {"N1", "Medium Distort Scale", 0.086184f},
      {"N1", "Coarse Distort Iterations", 0.0f},
      {"N1", "Coarse Distort Scale", 0.004605f},
      {"N1", "Features Mask Flow Field Dilation On/Off", 0.006579f},
      {"N1", "Fine Mask Flow Field Dilation On/Off", 0.006579f},
      {"N3", "Features Mask Flow Field Dilation On/Off", 0.006579f},
      {"N3", "Fine Mask Flow Field Dilation On/Off", 0.006579f},
      {"N2", "Original Blend Shader Program Bug", 1.0f},
      {"N2", "Flow Field Dilation/Erosion On/Off", 0.914474f},
      {"N5", "Features Flow Field Index", 0.240132f},
      {"N5", "Fine Flow Field Index", 0.240132f},
      {"N5", "Medium Flow Field Index", 0.486842f},
      {"N5", "Coarse Flow Field Index", 0.994737f},
      {"N5", "Full Erosion On/Off", 0.882237f},
      {"N4", "Medium Scaled Image Index", 0.0f},
      {"N6", "Medium Scaled Image Index", 0.1f},
  };
  for (const auto& row : rows) EXPECT_EQ(Preset(row.code).Value(row.name), row.value) << row.name << " in " << row.code;
}

// A switch value is either clearly off or clearly on; none lies near the middle.
TEST_F(NaturalAndLeadPresetsTest, EverySwitchIsClearlyOnOrOff) {
  for (const char* code : kCodes) {
    for (const sPresetEntry& entry : Preset(code).entries) {
      const bool isSwitch = entry.name.ends_with(" On/Off") || entry.name == "Original Blend Shader Program Bug";
      if (!isSwitch) continue;
      EXPECT_TRUE(entry.value <= 0.264474f || entry.value >= 0.882237f) << entry.name << " in " << code;
    }
  }
}

using NaturalAndLeadStylesTest = dabwork_testing::RecordingTargetTest;

TEST_F(NaturalAndLeadStylesTest, EachCodeSendsItsPresetWithTheCommonDryBrush) {
  for (const char* code : kCodes) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    m_target.blendModes.clear();
    AdjustmentStyleFactory::setStyle(code);
    EXPECT_EQ(m_target.sent.size(), 257u);
    EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
    EXPECT_EQ(AdjustmentStyleFactory::dryBrushImageNameForStyle(code), "dryDabwork.png");
  }
}

TEST_F(NaturalAndLeadStylesTest, TheStyleSpecificValues) {
  const std::vector<std::string>& names = AdjustmentStyleFactory::styleSpecificAdjustments();
  ASSERT_EQ(names, (std::vector<std::string>{"Color Density", "Paint Height Scale", "Dispersion Strength",
                                             "Turbulence Strength", "Paint Shininess Material"}));
  const std::vector<float> natural = {0.389933f, 0.5f, 0.0f, 0.999349f, 0.177734f};
  const std::vector<float> simple = {0.389323f, 0.0f, 0.563151f, 1.0f, 0.583333f};
  for (const char* code : kCodes) {
    const std::vector<float>& expected = std::string(code) == "S3A" ? simple : natural;
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(AdjustmentStyleFactory::adjustmentValue(names[i], code), expected[i]) << names[i] << " in " << code;
  }
  // A name that none of the nine sends reads as its default.
  EXPECT_EQ(AdjustmentStyleFactory::adjustmentValue("Global Strength", "N1"),
            AdjustmentGraphicsFactory::getAdjustmentDefault("Global Strength"));
}

TEST_F(NaturalAndLeadStylesTest, ChangingBetweenRelativesChangesOnlyTheirDifferences) {
  const struct {
    const char* from;
    const char* to;
    std::size_t changed;
  } cases[] = {{"L1", "L2", 5}, {"N2", "N5", 13}, {"N1", "N3", 26}, {"N4", "N6", 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    AdjustmentStyleFactory::setStyle(c.from);
    const std::map<std::string, float> before = m_target.values;
    AdjustmentStyleFactory::setStyle(c.to);
    ASSERT_EQ(m_target.values.size(), before.size());
    std::size_t changed = 0;
    for (const auto& [name, value] : m_target.values) changed += before.at(name) != value;
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(NaturalAndLeadStylesTest, ApplyingKeepsPersistentValuesAndResetsWhatTheListLacks) {
  m_target.defaults["Pigmora Style None On/Off"] = 0.0f;
  m_target.defaults["Features Strength"] = 0.25f;
  m_target.values["Pigmora Style None On/Off"] = 1.0f;
  m_target.values["Global Strength"] = 0.7f;
  m_target.values["Features Strength"] = 0.6f;
  AdjustmentStyleFactory::setStyle("N4");
  const std::map<std::string, float> once = m_target.values;
  AdjustmentStyleFactory::setStyle("N4");
  EXPECT_EQ(m_target.values, once);
  AdjustmentStyleFactory::setStyle("S3A");
  EXPECT_EQ(m_target.values["Pigmora Style None On/Off"], 0.0f);
  EXPECT_EQ(m_target.values["Global Strength"], 0.7f);
  EXPECT_EQ(m_target.values["Features Strength"], 0.6f);
  EXPECT_EQ(m_target.values["Paint Height Scale"], 0.0f);
}

}  // namespace NaturalAndLeadPresetsTests
