#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/PresetTestSupport.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "foundation/CTestAdjustments.h"

// Two families of internal styles without a Features level: the illustration X styles (I_llusX1 to I_llusX12
// send the 204-name list, I_llusY27 the same names without "Original Blend Shader Program Bug"), and the good
// and detail styles of the 192- and 193-name lists.
namespace {

using dabwork_testing::Names;
using dabwork_testing::NameSet;
using dabwork_testing::Differences;
using dabwork_testing::IsSwitch;
using dabwork_testing::NamesOf;
using dabwork_testing::ReadsOn;
using dabwork_testing::WholeNumber;

using SF = AdjustmentStyleFactory;
using QV::Foundation::CTestAdjustments;

constexpr const char* kBug = "Original Blend Shader Program Bug";

// The columns of the illustration tables: I_llusX1 to I_llusX12, then I_llusY27.
constexpr std::size_t kIllustrations = 13;
const std::array<const char*, kIllustrations> kIllustrationCodes = {
    "I_llusX1", "I_llusX2", "I_llusX3",  "I_llusX4",  "I_llusX5",  "I_llusX6", "I_llusX7",
    "I_llusX8", "I_llusX9", "I_llusX10", "I_llusX11", "I_llusX12", "I_llusY27"};

class PresetsTest : public ::testing::Test {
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
  float Value(const char* code, const char* name) {
    const std::optional<float> value = Preset(code).Value(name);
    EXPECT_TRUE(value) << name << " in " << code;
    return value.value_or(-1.0f);
  }
  CPresetLibrary m_library;
};

using IllustrationXPresetsTest = PresetsTest;

TEST_F(IllustrationXPresetsTest, TheTwelveSendThe204NameListAndY27The203NameList) {
  const Names list = NamesOf(Preset("O1A"));
  ASSERT_EQ(list.size(), 204u);
  const sPreset* listTemplate = m_library.FindTemplate("List204");
  ASSERT_NE(listTemplate, nullptr);
  EXPECT_EQ(NamesOf(*listTemplate), list);
  for (std::size_t i = 0; i + 1 < kIllustrations; ++i) {
    SCOPED_TRACE(kIllustrationCodes[i]);
    const Names names = NamesOf(Preset(kIllustrationCodes[i]));
    EXPECT_EQ(names, list);
    EXPECT_EQ(NameSet(names.begin(), names.end()).size(), 204u);
  }
  for (const std::string& name : list) EXPECT_NE(name.rfind("Features", 0), 0u) << name;
  EXPECT_EQ(list.front(), "Pigmora Style");
  EXPECT_EQ(list[67], kBug);
  EXPECT_EQ(list.back(), "Paint Shininess");

  // I_llusY27 lacks the 68th name: its 68th to 203rd sends are the others' 69th to 204th.
  const Names y27 = NamesOf(Preset("I_llusY27"));
  ASSERT_EQ(y27.size(), 203u);
  for (std::size_t i = 0; i < 67; ++i) EXPECT_EQ(y27[i], list[i]) << i;
  for (std::size_t i = 67; i < 203; ++i) EXPECT_EQ(y27[i], list[i + 1]) << i;
  EXPECT_FALSE(Preset("I_llusY27").Value(kBug));
}

// Every ninth send of I_llusX1, the blend bug switch and the last send, each with its place (from 1).
TEST_F(IllustrationXPresetsTest, TheFullStyleI_llusX1) {
  const struct {
    std::size_t position;
    const char* name;
    float value;
  } sends[] = {
      {1, "Pigmora Style", 0.0f}, {10, "Medium Mask P", 0.911184f}, {19, "Coarse Mask Epsilon", 0.0f},
      {28, "Three Tone Mapping Methods", 0.166667f}, {37, "Fine Sharpness Darken Strength", 0.25f},
      {46, "Coarse Sharpness", 0.071221f}, {55, "Coarse Isotropic Gaussian On/Off", 1.0f},
      {64, "Coarse Strength", 0.7f}, {68, "Original Blend Shader Program Bug", 1.0f},
      {73, "Surface Constant Color Strength", 0.0f}, {82, "Fine Value", 0.5f}, {91, "Medium Flow Field Index", 1.0f},
      {100, "Medium Distort Scale", 0.807237f}, {109, "Medium Scaled Image Index", 0.373026f},
      {118, "Medium Uniform Stipple Scale", 0.8625f}, {127, "Medium Hatched On/Off", 0.996711f},
      {136, "Coarse Diffusion Line Integral Iterations", 0.029412f},
      {145, "Fine Mask Flow Field Dilation/Erosion Iterations", 0.029412f},
      {154, "Coarse Mask Gradient Dilation On/Off", 1.0f}, {163, "Medium Normal Map Flow Field Index", 0.294271f},
      {172, "Medium Dry Dabwork Scale", 0.153846f}, {181, "Turbulence Scale", 0.387248f},
      {190, "Fine Layer Paint Strength", 1.0f}, {199, "Paint Light Direction Y", 0.728516f},
      {204, "Paint Shininess", 0.68125f},
  };
  const sPreset& ix1 = Preset("I_llusX1");
  ASSERT_EQ(ix1.entries.size(), 204u);
  for (const auto& send : sends)
    EXPECT_EQ(ix1.entries[send.position - 1], (sPresetEntry{send.name, send.value})) << send.position;
}

// The values that vary most across the thirteen; the columns follow kIllustrationCodes.
TEST_F(IllustrationXPresetsTest, TheSignatureValues) {
  const struct {
    const char* name;
    float values[kIllustrations];
  } rows[] = {
      {"Fine Mask P", {0.967188f, 0.996711f, 0.996711f, 0.996711f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.014474f,
       0.097368f}},
      {"Fine Mask Render Only On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.015789f, 0.015789f, 0.015789f, 0.932895f, 0.932895f,
       0.932895f, 0.932895f, 0.0f, 0.935526f}},
      {"Fine Mask Exponent", {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.374342f, 0.374342f, 0.374342f, 0.374342f,
       0.374342f, 0.051316f}},
      {"Medium Mask Invert On/Off", {1.0f, 1.0f, 1.0f, 1.0f, 0.002632f, 0.002632f, 0.002632f, 0.0f, 0.002632f, 0.0f,
       1.0f, 0.0f, 0.0f}},
      {"Coarse Mask Phi", {0.277778f, 0.277778f, 0.277778f, 0.277778f, 0.277778f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
       1.0f, 0.758553f}},
      {"Coarse Mask Scale", {0.615385f, 0.615385f, 0.615385f, 0.615385f, 0.615385f, 0.996711f, 0.996711f, 0.4625f,
       0.996711f, 0.4625f, 0.4625f, 0.4625f, 0.615385f}},
      {"Use Coarse Mask On/Off", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.964474f, 0.964474f, 0.964474f, 0.964474f, 0.964474f,
       0.964474f, 0.964474f, 0.989474f}},
      {"Fine Sharpness", {0.004219f, 0.004219f, 0.004219f, 0.004219f, 0.367105f, 0.367105f, 0.367105f, 0.651316f,
       0.651316f, 0.651316f, 0.651316f, 0.651316f, 0.141776f}},
      {"Coarse Sharpness", {0.071221f, 0.071221f, 0.071221f, 0.071221f, 0.08125f, 0.968421f, 0.968421f, 0.968421f,
       0.968421f, 0.968421f, 0.968421f, 0.968421f, 0.221711f}},
      {"Medium Layer Blend", {0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.314815f, 0.314815f, 0.314815f, 0.018519f,
       0.314815f, 0.018519f, 0.314815f, 0.018519f, 0.018519f}},
      {"Medium Strength", {0.819737f, 0.819737f, 0.819737f, 0.0f, 0.831579f, 0.831579f, 0.831579f, 0.923026f, 0.831579f,
       0.923026f, 0.831579f, 0.923026f, 0.902632f}},
      {"Fine Original Strength", {0.642763f, 0.642763f, 0.642763f, 0.610526f, 0.5625f, 0.5625f, 0.5625f, 1.0f, 1.0f,
       1.0f, 1.0f, 1.0f, 0.0f}},
      {"Color Density", {0.389933f, 0.389933f, 0.536842f, 0.536842f, 0.195312f, 0.195312f, 0.195312f, 0.153289f,
       0.153289f, 0.153289f, 0.153289f, 0.153289f, 0.5f}},
      {"Global Saturation", {0.6f, 0.6f, 0.599342f, 0.599342f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.574342f, 1.0f, 0.574342f,
       0.6f}},
      {"Fine Flow Field Index", {0.1f, 0.1f, 0.1f, 0.1f, 0.988158f, 0.988158f, 0.988158f, 0.0f, 1.0f, 0.0f, 1.0f,
       0.044737f, 0.660526f}},
      {"Medium Flow Field Index", {1.0f, 1.0f, 1.0f, 1.0f, 0.988158f, 0.988158f, 0.988158f, 0.0f, 0.988158f, 0.0f,
       0.988158f, 1.0f, 0.0f}},
      {"Coarse Flow Field Index", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.020395f, 1.0f, 0.020395f, 1.0f, 1.0f,
       0.375f}},
      {"Fine Distort Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.002632f, 0.211184f, 0.0f, 1.0f, 0.015789f, 1.0f, 0.015789f,
       1.0f, 0.964474f}},
      {"Medium Distort Strength", {1.0f, 1.0f, 1.0f, 1.0f, 0.002632f, 1.0f, 0.003947f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
       0.0f}},
      {"Coarse Distort Strength", {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.810526f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}},
      {"Medium Stipple On/Off", {0.922368f, 0.922368f, 0.922368f, 0.922368f, 0.023026f, 0.023026f, 0.023026f, 0.023026f,
       0.023026f, 1.0f, 0.023026f, 1.0f, 0.022368f}},
      {"Coarse Hatched On/Off", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Purple On/Off", {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Quantize On/Off", {0.0f, 1.0f, 0.961184f, 0.961184f, 0.976562f, 0.976562f, 0.976562f, 0.976562f, 0.976562f,
       0.976562f, 0.976562f, 0.976562f, 0.994737f}},
      {"Quantization Levels", {0.853125f, 0.201316f, 0.015789f, 0.015789f, 0.195964f, 0.195964f, 0.195964f, 0.195964f,
       0.195964f, 0.195964f, 0.195964f, 0.195964f, 0.203289f}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < kIllustrations; ++i)
      EXPECT_EQ(Value(kIllustrationCodes[i], row.name), row.values[i]) << row.name << " in " << kIllustrationCodes[i];
  }
}

// Each style written as a relative with the values it changes: exactly those names differ.
TEST_F(IllustrationXPresetsTest, EachRelativeDiffersInExactlyItsStatedValues) {
  const struct {
    const char* code;
    const char* relative;
    std::vector<std::pair<const char*, float>> changes;
  } cases[] = {
      {"I_llusX2", "I_llusX1", {{"Fine Mask P", 0.996711f}, {"Fine Mask Epsilon", 0.994079f},
        {"Fine Mask Scale", 0.009211f}, {"Fine Minimum Strength", 0.689474f}, {"Fine Strength", 0.847368f},
        {"Fine Saturation", 0.457237f}, {"Fine Value", 0.480921f}, {"Medium Saturation", 0.002632f},
        {"Medium Value", 0.817763f}, {"Coarse Saturation", 0.330921f}, {"Coarse Value", 0.871053f},
        {"Quantize On/Off", 1.0f}, {"Quantization Levels", 0.201316f}}},
      {"I_llusX3", "I_llusX2", {{"Fine Minimum Strength", 0.202632f}, {"Fine Strength", 0.524342f},
        {"Color Density", 0.536842f}, {"Global Exponential Saturation On/Off", 0.998684f},
        {"Global Saturation", 0.599342f}, {"Global Brightness", 0.556579f},
        {"Color Graphics Controller Render Position", 0.175f}, {"Fine Hue", 0.770395f}, {"Fine Saturation", 0.0f},
        {"Fine Value", 0.513816f}, {"Medium Hue", 0.786184f}, {"Medium Saturation", 0.572368f},
        {"Medium Value", 0.721711f}, {"Coarse Hue", 0.8375f}, {"Coarse Saturation", 0.4875f},
        {"Coarse Value", 0.777632f}, {"Purple On/Off", 1.0f}, {"Purple Cutoff", 0.0f}, {"Quantize On/Off", 0.961184f},
        {"Quantization Levels", 0.015789f}}},
      {"I_llusX4", "I_llusX3", {{"Medium Strength", 0.0f}, {"Coarse Strength", 0.700658f},
        {"Fine Original Strength", 0.610526f}, {"Medium Original Strength", 0.0f},
        {"Coarse Original Strength", 0.613158f}, {"Fine Hue", 0.0f}, {"Fine Saturation", 0.294737f},
        {"Medium Hue", 0.0f}, {"Medium Saturation", 0.495395f}, {"Coarse Hue", 0.001316f},
        {"Coarse Saturation", 0.649342f}, {"Coarse Value", 0.772368f}, {"Fine Distort Iterations", 0.934868f},
        {"Fine Distort Scale", 0.098026f}, {"Fine Distort Dimension Multiplier", 0.125658f}}},
      {"I_llusX5", "I_llusX6", {{"Coarse Mask P", 0.876621f}, {"Coarse Mask Phi", 0.277778f},
        {"Coarse Mask Exponent", 0.0f}, {"Use Coarse Mask On/Off", 0.0f}, {"Coarse Sharpness", 0.08125f},
        {"Coarse Mask Sharpness", 0.03125f}, {"Coarse Sharpness Darken Strength", 0.25f},
        {"Coarse Isotropic Gaussian Sigma", 0.996745f}, {"Coarse Strength", 1.0f}, {"Coarse Original Strength", 0.0f},
        {"Medium Distort Iterations", 0.019737f}, {"Medium Distort Dimension Multiplier", 0.125f},
        {"Coarse Hatched On/Off", 1.0f}, {"Coarse Non-Hatched Nearest Filtering On/Off", 1.0f},
        {"Coarse Dilation/Erosion Iterations", 0.269737f},
        {"Coarse Mask Flow Field Dilation/Erosion Iterations", 0.029412f},
        {"Coarse Normal Map Flow Field Index", 0.294271f}, {"Coarse Dry Dabwork Strength", 0.197368f},
        {"Coarse Mask Epsilon", 0.0f}, {"Coarse Mask Scale", 0.615385f}, {"Coarse Mask Render Only On/Off", 0.0f},
        {"Coarse Saturation", 0.5f}, {"Coarse Value", 0.5f}, {"Coarse Flow Field Index", 0.0f},
        {"Fine Distort Strength", 0.002632f}, {"Fine Distort Iterations", 0.019737f},
        {"Medium Distort Strength", 0.002632f}, {"Medium Distort Scale", 0.208553f}, {"Coarse Distort Strength", 1.0f},
        {"Coarse Distort Iterations", 1.0f}, {"Coarse Distort Scale", 0.0f},
        {"Coarse Distort Dimension Multiplier", 0.125f}, {"Coarse Perturb Flow Field On/Off", 0.0f},
        {"Coarse Stipple On/Off", 0.0f}}},
      {"I_llusX7", "I_llusX6", {{"Fine Distort Strength", 0.0f}, {"Medium Distort Strength", 0.003947f},
        {"Coarse Distort Strength", 0.0f}}},
      {"I_llusX9", "I_llusX6", {{"Fine Mask Scale", 0.005263f}, {"Fine Mask Render Only On/Off", 0.932895f},
        {"Fine Mask Invert On/Off", 0.008553f}, {"Fine Mask Exponent", 0.374342f}, {"Fine Sharpness", 0.651316f},
        {"Fine Original Strength", 1.0f}, {"Color Density", 0.153289f}, {"Fine Value", 0.724342f},
        {"Medium Value", 0.400658f}, {"Coarse Saturation", 0.580263f}, {"Coarse Value", 0.571053f},
        {"Fine Flow Field Index", 1.0f}, {"Fine Distort Strength", 0.015789f}, {"Coarse Distort Strength", 1.0f}}},
      {"I_llusX11", "I_llusX9", {{"Fine Mask Invert On/Off", 0.009868f}, {"Medium Mask Invert On/Off", 1.0f},
        {"Coarse Mask Epsilon", 0.809868f}, {"Coarse Mask Scale", 0.4625f},
        {"Coarse Mask Render Only On/Off", 0.998026f}}},
      {"I_llusX8", "I_llusX9", {{"Fine Mask Invert On/Off", 0.009868f}, {"Medium Mask Render Only On/Off", 0.996053f},
        {"Medium Mask Invert On/Off", 0.0f}, {"Coarse Mask Epsilon", 0.809868f}, {"Coarse Mask Scale", 0.4625f},
        {"Coarse Mask Render Only On/Off", 0.998026f}, {"Medium Layer Blend", 0.018519f},
        {"Medium Strength", 0.923026f}, {"Medium Original Strength", 0.422368f}, {"Medium Saturation", 0.751974f},
        {"Medium Value", 0.863816f}, {"Fine Flow Field Index", 0.0f}, {"Medium Flow Field Index", 0.0f},
        {"Coarse Flow Field Index", 0.020395f}, {"Fine Distort Strength", 1.0f}, {"Fine Distort Iterations", 0.992763f},
        {"Fine Distort Scale", 1.0f}, {"Fine Distort Dimension Multiplier", 0.992763f}, {"Medium Distort Scale", 1.0f},
        {"Coarse Distort Iterations", 0.382237f}, {"Coarse Distort Scale", 0.991447f},
        {"Coarse Distort Dimension Multiplier", 1.0f}, {"Fine Perturb Flow Field On/Off", 0.002632f}}},
      {"I_llusX10", "I_llusX8", {{"Global Saturation", 0.574342f}, {"Fine Saturation", 0.478947f},
        {"Fine Value", 0.588816f}, {"Fine Stipple On/Off", 0.0f}, {"Fine Uniform Stipple On/Off", 1.0f},
        {"Fine Uniform Stipple Strength", 0.450658f}, {"Medium Stipple On/Off", 1.0f},
        {"Medium Uniform Stipple On/Off", 1.0f}, {"Medium Uniform Stipple Strength", 0.140132f},
        {"Medium Uniform Stipple Scale", 0.275f}, {"Coarse Stipple On/Off", 0.006579f},
        {"Coarse Uniform Stipple On/Off", 0.928289f}, {"Coarse Uniform Stipple Strength", 0.203947f}}},
      {"I_llusX12", "I_llusX10", {{"Fine Mask P", 0.014474f}, {"Fine Mask Phi", 0.002632f}, {"Fine Mask Scale", 1.0f},
        {"Fine Mask Render Only On/Off", 0.0f}, {"Fine Mask Invert On/Off", 1.0f}, {"Medium Mask Epsilon", 1.0f},
        {"Medium Mask Scale", 1.0f}, {"Coarse Mask Epsilon", 0.999342f}, {"ST Smooth On/Off", 0.0f},
        {"Fine Flow Field Index", 0.044737f}, {"Medium Flow Field Index", 1.0f}, {"Coarse Flow Field Index", 1.0f},
        {"Fine Perturb Flow Field On/Off", 1.0f}, {"Medium Perturb Flow Field On/Off", 1.0f},
        {"Coarse Perturb Flow Field On/Off", 1.0f}, {"Fine Stipple On/Off", 1.0f},
        {"Fine Uniform Stipple On/Off", 0.0f}, {"Fine Uniform Stipple Strength", 0.0f},
        {"Medium Uniform Stipple On/Off", 0.0f}, {"Coarse Uniform Stipple On/Off", 0.0f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    NameSet expected;
    for (const auto& [name, value] : c.changes) {
      expected.insert(name);
      EXPECT_EQ(Value(c.code, name), value) << name;
    }
    EXPECT_EQ(Differences(Preset(c.relative), Preset(c.code)), expected);
  }
  const struct {
    const char* code;
    const char* relative;
    std::size_t changed;
  } counts[] = {{"I_llusX2", "I_llusX1", 13}, {"I_llusX3", "I_llusX2", 20}, {"I_llusX4", "I_llusX3", 15},
                {"I_llusX9", "I_llusX6", 14}, {"I_llusX10", "I_llusX8", 13}, {"I_llusX11", "I_llusX9", 5},
                {"I_llusX12", "I_llusX10", 20}, {"I_llusX7", "I_llusX6", 3}};
  for (const auto& c : counts) EXPECT_EQ(Differences(Preset(c.relative), Preset(c.code)).size(), c.changed) << c.code;
}

TEST_F(IllustrationXPresetsTest, WhatAllThirteenShare) {
  const Names shared = {
      "Pigmora Style", "Scaled Input Texture Downsample Index", "Coarse Mask Invert On/Off", "Clamp Bug On/Off",
      "Tone Mapping Non Per Component Method On/Off", "Three Tone Mapping Methods", "Fine Sharpness Components",
      "Fine Use Mask Sharpness On/Off", "Medium Sharpness Components", "Medium Use Mask Sharpness On/Off",
      "Coarse Sharpness Components", "Coarse Use Mask Sharpness On/Off", "Fine Layer Blend", "Coarse Layer Blend",
      "Fine Maximum Strength", "Surface Strength", "Surface Use For Normal Map On/Off",
      "Use Surface Constant Color On/Off", "Surface Constant Color Strength", "Global Vibrancy",
      "Distort Texture Format", "Fine Non-Hatched Nearest Filtering On/Off", "Fine Diffusion Dimension Multiplier",
      "Coarse Diffusion Line Integral Iterations", "Coarse Diffusion Dimension Multiplier",
      "Flow Field Dilation/Erosion On/Off", "Mask Dilation/Erosion Then Distort On/Off",
      "Fine Mask Flow Field Dilation On/Off", "Fine Mask Gradient Dilation On/Off",
      "Medium Mask Flow Field Dilation On/Off", "Coarse Mask Flow Field Dilation On/Off",
      "Coarse Mask Gradient Dilation On/Off", "Coarse Mask Gradient Dilation/Erosion Iterations", "Purple Mix",
      "Normal Map Line Integral Iterations", "Use Strength For Coarse Normal Map On/Off",
      "Fine Add To Normal Map On/Off", "Medium Add To Normal Map On/Off", "Coarse Add To Normal Map On/Off",
      "Fine Dry Dabwork Strength", "Fine Dry Dabwork Scale", "Medium Dry Dabwork Strength", "Medium Dry Dabwork Scale",
      "Coarse Dry Dabwork Scale", "Dry Dabwork Constant Color G", "Dry Dabwork Constant Color B", "Dispersion Scale",
      "Turbulence Use Flow Field On/Off", "Paint Enable On/Off", "Paint Impasto On/Off",
      "Paint Impasto Covers Surface On/Off", "Paint Height Scale", "Fine Layer Paint Height Scale",
      "Medium Layer Paint Height Scale", "Coarse Layer Paint Height Scale", "Fine Layer Paint Strength",
      "Medium Layer Paint Strength", "Coarse Layer Paint Strength", "Paint On Layers Only On/Off",
      "Paint On Layers Only Exponent", "Paint On Layers Only Shininess Cutoff", "Global Height Scale",
      "Paint Light Direction X", "Paint Light Direction Z", "Paint Ambient Light", "Paint Diffuse Light",
      "Paint Shininess"
  };
  ASSERT_EQ(shared.size(), 67u);
  const sPreset& ix1 = Preset("I_llusX1");
  for (const std::string& name : shared) {
    for (const char* code : kIllustrationCodes)
      EXPECT_EQ(Preset(code).Value(name), ix1.Value(name)) << name << " in " << code;
  }
  // No other name has one value in all thirteen.
  NameSet alike;
  for (const sPresetEntry& entry : ix1.entries) {
    bool same = true;
    for (const char* code : kIllustrationCodes) same = same && Preset(code).Value(entry.name) == entry.value;
    if (same) alike.insert(entry.name);
  }
  EXPECT_EQ(alike, NameSet(shared.begin(), shared.end()));
}

// Besides those, the twelve I_llusX styles share 29 values; I_llusY27 sends another value for each of them but
// "Original Blend Shader Program Bug", which it does not send.
TEST_F(IllustrationXPresetsTest, WhatTheTwelveShare) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Original Blend Shader Program Bug", 1.0f}, {"Tone Mapping Per Component On/Off", 1.0f},
      {"Sharpness Sigma", 0.473684f}, {"Sharpness K", 0.3f}, {"Sharpness Saturation Strength", 0.5f},
      {"Sharpness Value Strength", 0.5f}, {"Fine Sharpness Brighten Strength", 0.25f},
      {"Medium Sharpness Brighten Strength", 0.25f}, {"Coarse Sharpness Brighten Strength", 0.25f},
      {"Medium Isotropic Gaussian On/Off", 1.0f}, {"Coarse Isotropic Gaussian On/Off", 1.0f},
      {"Surface Height Scale", 0.125f}, {"Fine Uniform Stipple Scale", 0.166667f},
      {"Coarse Uniform Stipple Scale", 0.166667f}, {"Coarse Line Integral Iterations", 1.0f},
      {"Fine Diffusion Line Integral Iterations", 0.029412f},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", 0.0f}, {"Fine Dilation/Erosion Iterations", 0.0f},
      {"Fine Mask Gradient Dilation/Erosion Iterations", 0.029412f},
      {"Medium Mask Flow Field Dilation/Erosion Iterations", 1.0f}, {"Medium Mask Gradient Dilation On/Off", 1.0f},
      {"Medium Mask Gradient Dilation/Erosion Iterations", 0.029412f}, {"Dry Dabwork Constant Color R", 0.792188f},
      {"Dispersion Strength", 0.0f}, {"Turbulence Strength", 0.999349f}, {"Turbulence Scale", 0.387248f},
      {"Paint Dabwork Scale", 0.180021f}, {"Paint Light Direction Y", 0.728516f}, {"Paint Shininess Material", 0.0f},
  };
  ASSERT_EQ(std::size(rows), 29u);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i + 1 < kIllustrations; ++i)
      EXPECT_EQ(Value(kIllustrationCodes[i], row.name), row.value) << row.name << " in " << kIllustrationCodes[i];
    EXPECT_NE(Preset("I_llusY27").Value(row.name), row.value) << row.name;
  }
  std::size_t alike = 0;
  const sPreset& ix1 = Preset("I_llusX1");
  for (const sPresetEntry& entry : ix1.entries) {
    bool same = true;
    for (std::size_t i = 0; i + 1 < kIllustrations; ++i)
      same = same && Preset(kIllustrationCodes[i]).Value(entry.name) == entry.value;
    alike += same;
  }
  EXPECT_EQ(alike, 67u + 29u);
}

// I_llusX5 to I_llusX12 share these values; I_llusX1 to I_llusX4 send others.
TEST_F(IllustrationXPresetsTest, WhatTheUnhatchedStylesShare) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Fine Mask Epsilon", 0.0f}, {"Medium Mask P", 1.0f}, {"Medium Mask Phi", 1.0f},
      {"Medium Mask Exponent", 0.9875f}, {"Fine Mask Sharpness", 0.276316f},
      {"Fine Sharpness Darken Strength", 0.188816f}, {"Medium Sharpness", 0.367105f},
      {"Medium Mask Sharpness", 0.276316f}, {"Medium Sharpness Darken Strength", 0.988158f},
      {"Fine Isotropic Gaussian On/Off", 1.0f}, {"Fine Isotropic Gaussian Sigma", 0.003947f},
      {"Medium Isotropic Gaussian Sigma", 0.003947f}, {"Global Exponential Saturation On/Off", 1.0f},
      {"Medium Scaled Image Index", 0.1f}, {"Coarse Scaled Image Index", 0.3f}, {"Fine Line Integral Iterations", 1.0f},
      {"Medium Line Integral Iterations", 1.0f}, {"Fine Hatched On/Off", 0.0f}, {"Medium Hatched On/Off", 0.0f},
      {"Medium Non-Hatched Nearest Filtering On/Off", 0.0f}, {"Medium Diffusion Line Integral Iterations", 0.029412f},
      {"Medium Diffusion Dimension Multiplier", 0.125f}, {"Medium Dilation/Erosion Iterations", 0.0f},
      {"Fine Mask Flow Field Dilation/Erosion Iterations", 1.0f}, {"Full Erosion On/Off", 0.995443f},
      {"Quantize On/Off", 0.976562f}, {"Quantization Levels", 0.195964f}, {"Medium Normal Map Flow Field Index", 0.3f},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 4; i < 12; ++i)
      EXPECT_EQ(Value(kIllustrationCodes[i], row.name), row.value) << row.name << " in " << kIllustrationCodes[i];
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NE(Value(kIllustrationCodes[i], row.name), row.value) << row.name << " in " << kIllustrationCodes[i];
  }
}

// The coarse level: I_llusX6 to I_llusX12 send the first value, I_llusX5 the second.
TEST_F(IllustrationXPresetsTest, I_llusX5KeepsTheCoarseLevelOfTheHatchedStyles) {
  const struct {
    const char* name;
    float others, x5;
  } rows[] = {
      {"Coarse Mask P", 0.989474f, 0.876621f}, {"Coarse Mask Phi", 1.0f, 0.277778f},
      {"Coarse Mask Exponent", 1.0f, 0.0f}, {"Use Coarse Mask On/Off", 0.964474f, 0.0f},
      {"Coarse Sharpness", 0.968421f, 0.08125f}, {"Coarse Mask Sharpness", 0.321053f, 0.03125f},
      {"Coarse Sharpness Darken Strength", 0.988158f, 0.25f}, {"Coarse Isotropic Gaussian Sigma", 0.003947f, 0.996745f},
      {"Coarse Strength", 0.5f, 1.0f}, {"Coarse Original Strength", 0.789474f, 0.0f},
      {"Medium Distort Iterations", 0.979605f, 0.019737f}, {"Medium Distort Dimension Multiplier", 0.940132f, 0.125f},
      {"Coarse Hatched On/Off", 0.0f, 1.0f}, {"Coarse Non-Hatched Nearest Filtering On/Off", 0.0f, 1.0f},
      {"Coarse Dilation/Erosion Iterations", 0.0f, 0.269737f},
      {"Coarse Mask Flow Field Dilation/Erosion Iterations", 1.0f, 0.029412f},
      {"Coarse Normal Map Flow Field Index", 0.3f, 0.294271f}, {"Coarse Dry Dabwork Strength", 0.0f, 0.197368f},
  };
  const NameSet notAsX1 = {"Coarse Sharpness", "Coarse Strength", "Medium Distort Iterations",
                           "Coarse Dilation/Erosion Iterations", "Coarse Dry Dabwork Strength"};
  for (const auto& row : rows) {
    for (std::size_t i = 5; i < 12; ++i)
      EXPECT_EQ(Value(kIllustrationCodes[i], row.name), row.others) << row.name << " in " << kIllustrationCodes[i];
    EXPECT_EQ(Value("I_llusX5", row.name), row.x5) << row.name;
    EXPECT_EQ(Value("I_llusX5", row.name) == Value("I_llusX1", row.name), !notAsX1.count(row.name)) << row.name;
  }
  // The only coarse dry brush of the thirteen.
  for (const char* code : kIllustrationCodes)
    EXPECT_EQ(Value(code, "Coarse Dry Dabwork Strength") > 0.0f, std::string(code) == "I_llusX5") << code;
}

// The fine level: I_llusX5 to I_llusX7 send the first value, I_llusX8 to I_llusX11 the second, and I_llusX12
// the second too but for its own fine mask scale and render-only switch.
TEST_F(IllustrationXPresetsTest, TheTwoFineLevels) {
  const struct {
    const char* name;
    float first, second;
  } rows[] = {
      {"Fine Mask Scale", 0.0f, 0.005263f}, {"Fine Mask Render Only On/Off", 0.015789f, 0.932895f},
      {"Fine Mask Exponent", 1.0f, 0.374342f}, {"Fine Sharpness", 0.367105f, 0.651316f},
      {"Fine Original Strength", 0.5625f, 1.0f}, {"Color Density", 0.195312f, 0.153289f},
  };
  const std::map<std::string, float> x12 = {{"Fine Mask Scale", 1.0f}, {"Fine Mask Render Only On/Off", 0.0f}};
  for (const auto& row : rows) {
    for (const char* code : {"I_llusX5", "I_llusX6", "I_llusX7"}) EXPECT_EQ(Value(code, row.name), row.first) << code;
    for (const char* code : {"I_llusX8", "I_llusX9", "I_llusX10", "I_llusX11"})
      EXPECT_EQ(Value(code, row.name), row.second) << code;
    EXPECT_EQ(Value("I_llusX12", row.name), x12.count(row.name) ? x12.at(row.name) : row.second) << row.name;
  }
}

TEST_F(IllustrationXPresetsTest, FlowFieldsAndDistortion) {
  // I_llusX6, X7, X9 and X11 blend the medium layer "Soft Light" and share these distortion settings.
  const struct {
    const char* name;
    float value;
  } softLight[] = {
      {"Fine Distort Iterations", 0.791447f}, {"Fine Distort Scale", 0.208553f}, {"Medium Distort Scale", 0.613158f},
      {"Coarse Distort Iterations", 0.25f}, {"Coarse Distort Scale", 0.794079f},
      {"Coarse Distort Dimension Multiplier", 0.896711f},
  };
  for (const char* code : {"I_llusX6", "I_llusX7", "I_llusX9", "I_llusX11"}) {
    for (const auto& row : softLight) EXPECT_EQ(Value(code, row.name), row.value) << row.name << " in " << code;
  }
  // I_llusX8, X10 and X12 distort every level at strength 1 and leave the medium layer unblended.
  const struct {
    const char* name;
    float value;
  } full[] = {
      {"Fine Distort Iterations", 0.992763f}, {"Fine Distort Scale", 1.0f},
      {"Fine Distort Dimension Multiplier", 0.992763f}, {"Medium Distort Scale", 1.0f},
      {"Coarse Distort Iterations", 0.382237f}, {"Coarse Distort Scale", 0.991447f},
      {"Coarse Distort Dimension Multiplier", 1.0f}, {"Medium Strength", 0.923026f},
      {"Medium Original Strength", 0.422368f}, {"Medium Saturation", 0.751974f}, {"Medium Value", 0.863816f},
      {"Fine Distort Strength", 1.0f},
      {"Medium Distort Strength", 1.0f},
      {"Coarse Distort Strength", 1.0f},
  };
  for (const char* code : {"I_llusX8", "I_llusX10", "I_llusX12"}) {
    for (const auto& row : full) EXPECT_EQ(Value(code, row.name), row.value) << row.name << " in " << code;
  }
  for (const char* code : kIllustrationCodes) {
    const std::string c = code;
    const bool softLightBlend = c == "I_llusX5" || c == "I_llusX6" || c == "I_llusX7" || c == "I_llusX9" ||
                                c == "I_llusX11";
    EXPECT_EQ(Value(code, "Medium Layer Blend"), softLightBlend ? 0.314815f : 0.018519f) << code;
    EXPECT_EQ(WholeNumber(Value(code, "Medium Layer Blend"), 0, 26) == 0, !softLightBlend) << code;
  }
  // The flow field each level follows (fine and medium 0 to 4, coarse 1 to 4).
  const struct {
    const char* code;
    int fine, medium, coarse;
  } fields[] = {{"I_llusX1", 0, 4, 1}, {"I_llusX2", 0, 4, 1},  {"I_llusX3", 0, 4, 1},  {"I_llusX4", 0, 4, 1},
                {"I_llusX5", 4, 4, 1}, {"I_llusX6", 4, 4, 4},  {"I_llusX7", 4, 4, 4},  {"I_llusX8", 0, 0, 1},
                {"I_llusX9", 4, 4, 4}, {"I_llusX10", 0, 0, 1}, {"I_llusX11", 4, 4, 4}, {"I_llusX12", 0, 4, 4},
                {"I_llusY27", 3, 0, 2}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.code);
    EXPECT_EQ(WholeNumber(Value(f.code, "Fine Flow Field Index"), 0, 4), f.fine);
    EXPECT_EQ(WholeNumber(Value(f.code, "Medium Flow Field Index"), 0, 4), f.medium);
    EXPECT_EQ(WholeNumber(Value(f.code, "Coarse Flow Field Index"), 1, 4), f.coarse);
  }
  // I_llusX5 distorts the coarse level fully, the fine and medium levels hardly at all.
  EXPECT_EQ(Value("I_llusX5", "Coarse Distort Strength"), 1.0f);
  EXPECT_EQ(Value("I_llusX5", "Fine Distort Strength"), 0.002632f);
  EXPECT_EQ(Value("I_llusX5", "Medium Distort Strength"), 0.002632f);
}

// I_llusX6 for the names that the groups above leave open.
TEST_F(IllustrationXPresetsTest, I_llusX6OwnValues) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Fine Mask Phi", 1.0f}, {"Fine Mask Invert On/Off", 0.002632f}, {"Medium Mask Epsilon", 0.0f},
      {"Medium Mask Scale", 0.734211f}, {"Medium Mask Render Only On/Off", 1.0f}, {"Coarse Mask Epsilon", 0.630921f},
      {"Coarse Mask Render Only On/Off", 1.0f}, {"Medium Original Strength", 0.0f}, {"Fine Saturation", 0.377632f},
      {"Fine Value", 0.951974f}, {"Medium Saturation", 0.377632f}, {"Medium Value", 0.951974f},
      {"Coarse Saturation", 0.476974f}, {"Coarse Value", 0.544079f}, {"Fine Perturb Flow Field On/Off", 0.023026f},
      {"Medium Perturb Flow Field On/Off", 0.023026f}, {"Coarse Perturb Flow Field On/Off", 0.023026f},
      {"Fine Stipple On/Off", 0.023026f}, {"Medium Uniform Stipple On/Off", 0.0f},
      {"Medium Uniform Stipple Strength", 0.5f}, {"Medium Uniform Stipple Scale", 0.166667f},
      {"Coarse Stipple On/Off", 0.023026f},
  };
  for (const auto& row : rows) EXPECT_EQ(Value("I_llusX6", row.name), row.value) << row.name;
  for (const char* name : {
      "Fine Minimum Strength", "Fine Strength", "Global Brightness", "Color Graphics Controller Render Position",
      "Fine Hue", "Medium Hue", "Coarse Hue", "ST Smooth On/Off", "Fine Distort Dimension Multiplier",
      "Fine Uniform Stipple On/Off", "Fine Uniform Stipple Strength", "Coarse Uniform Stipple On/Off",
      "Coarse Uniform Stipple Strength", "Purple Cutoff"
       })
    EXPECT_EQ(Value("I_llusX6", name), Value("I_llusX1", name)) << name;
}

// Which levels are hatched and stippled (plainly and uniformly), read as switches.
TEST_F(IllustrationXPresetsTest, HatchingAndStipplingByLevel) {
  const struct {
    const char* code;
    bool hatched[3];
    bool plain[3];
    bool uniform[3];
  } rows[] = {
      {"I_llusX1", {true, true, true}, {false, true, false}, {false, true, false}},
      {"I_llusX2", {true, true, true}, {false, true, false}, {false, true, false}},
      {"I_llusX3", {true, true, true}, {false, true, false}, {false, true, false}},
      {"I_llusX4", {true, true, true}, {false, true, false}, {false, true, false}},
      {"I_llusX5", {false, false, true}, {false, false, false}, {false, false, false}},
      {"I_llusX6", {false, false, false}, {false, false, false}, {false, false, false}},
      {"I_llusX7", {false, false, false}, {false, false, false}, {false, false, false}},
      {"I_llusX8", {false, false, false}, {false, false, false}, {false, false, false}},
      {"I_llusX9", {false, false, false}, {false, false, false}, {false, false, false}},
      {"I_llusX10", {false, false, false}, {false, true, false}, {true, true, true}},
      {"I_llusX11", {false, false, false}, {false, false, false}, {false, false, false}},
      {"I_llusX12", {false, false, false}, {true, true, false}, {false, false, false}},
      {"I_llusY27", {false, true, false}, {false, false, false}, {true, false, true}},
  };
  const char* const levels[3] = {"Fine", "Medium", "Coarse"};
  for (const auto& row : rows) {
    for (std::size_t l = 0; l < 3; ++l) {
      const std::string level = levels[l];
      SCOPED_TRACE(std::string(row.code) + " " + level);
      EXPECT_EQ(ReadsOn(Value(row.code, (level + " Hatched On/Off").c_str())), row.hatched[l]);
      EXPECT_EQ(ReadsOn(Value(row.code, (level + " Stipple On/Off").c_str())), row.plain[l]);
      EXPECT_EQ(ReadsOn(Value(row.code, (level + " Uniform Stipple On/Off").c_str())), row.uniform[l]);
    }
  }
  // Quantisation is on in every style but I_llusX1; only I_llusX12 turns structure-tensor smoothing off.
  for (const char* code : kIllustrationCodes) {
    EXPECT_EQ(ReadsOn(Value(code, "Quantize On/Off")), std::string(code) != "I_llusX1") << code;
    EXPECT_EQ(ReadsOn(Value(code, "ST Smooth On/Off")), std::string(code) != "I_llusX12") << code;
    EXPECT_EQ(Value(code, "Paint Enable On/Off"), 0.0f) << code;
    EXPECT_EQ(Value(code, "Paint Impasto On/Off"), 0.0f) << code;
    EXPECT_EQ(Value(code, "Pigmora Style"), 0.0f) << code;
  }
}

// I_llusY27 is I_llusX1 with these values (some of them I_llusX1's own) and without the blend bug switch.
TEST_F(IllustrationXPresetsTest, I_llusY27) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Tone Mapping Per Component On/Off", 0.0f}, {"Sharpness Sigma", 0.289474f}, {"Sharpness K", 0.966447f},
      {"Sharpness Saturation Strength", 0.011184f}, {"Sharpness Value Strength", 0.651316f},
      {"Fine Sharpness", 0.141776f}, {"Medium Sharpness", 0.13273f}, {"Coarse Sharpness", 0.221711f},
      {"Medium Mask Sharpness", 0.005625f}, {"Fine Sharpness Darken Strength", 0.238487f},
      {"Medium Sharpness Darken Strength", 0.013322f}, {"Coarse Sharpness Darken Strength", 0.019408f},
      {"Fine Sharpness Brighten Strength", 0.218586f}, {"Medium Sharpness Brighten Strength", 0.183388f},
      {"Coarse Sharpness Brighten Strength", 0.057566f}, {"Fine Mask P", 0.097368f}, {"Fine Mask Phi", 0.0f},
      {"Fine Mask Epsilon", 0.0f}, {"Fine Mask Scale", 0.0f}, {"Fine Mask Render Only On/Off", 0.935526f},
      {"Fine Mask Invert On/Off", 0.183553f}, {"Fine Mask Exponent", 0.051316f}, {"Medium Mask P", 0.730263f},
      {"Medium Mask Phi", 0.675f}, {"Medium Mask Epsilon", 0.771711f}, {"Medium Mask Scale", 0.615385f},
      {"Medium Mask Invert On/Off", 0.0f}, {"Coarse Mask P", 0.2625f}, {"Coarse Mask Phi", 0.758553f},
      {"Coarse Mask Render Only On/Off", 0.028289f}, {"Use Coarse Mask On/Off", 0.989474f},
      {"Fine Isotropic Gaussian On/Off", 0.0f}, {"Medium Isotropic Gaussian On/Off", 0.0f},
      {"Coarse Isotropic Gaussian On/Off", 0.0f}, {"Medium Strength", 0.902632f}, {"Coarse Strength", 0.6875f},
      {"Fine Original Strength", 0.0f}, {"Medium Original Strength", 0.0f}, {"Coarse Original Strength", 0.0f},
      {"Fine Hatched On/Off", 0.0f}, {"Medium Hatched On/Off", 1.0f}, {"Coarse Hatched On/Off", 0.0f},
      {"Medium Non-Hatched Nearest Filtering On/Off", 0.0f}, {"Fine Uniform Stipple On/Off", 0.871711f},
      {"Fine Uniform Stipple Strength", 0.2f}, {"Fine Uniform Stipple Scale", 1.0f},
      {"Coarse Uniform Stipple On/Off", 0.759211f}, {"Coarse Uniform Stipple Strength", 0.767105f},
      {"Coarse Uniform Stipple Scale", 0.805263f}, {"Medium Uniform Stipple On/Off", 0.0f},
      {"Fine Stipple On/Off", 0.036184f}, {"Medium Stipple On/Off", 0.022368f}, {"Coarse Stipple On/Off", 0.0f},
      {"Fine Flow Field Index", 0.660526f}, {"Medium Flow Field Index", 0.0f}, {"Coarse Flow Field Index", 0.375f},
      {"Fine Distort Strength", 0.964474f}, {"Fine Distort Iterations", 0.748684f}, {"Fine Distort Scale", 0.721053f},
      {"Medium Distort Strength", 0.0f}, {"Coarse Distort Strength", 0.0f}, {"Medium Perturb Flow Field On/Off", 1.0f},
      {"Coarse Perturb Flow Field On/Off", 0.0f}, {"Medium Line Integral Iterations", 0.0f},
      {"Coarse Line Integral Iterations", 0.5f}, {"Fine Diffusion Line Integral Iterations", 0.303947f},
      {"Medium Diffusion Line Integral Iterations", 0.0f}, {"Medium Diffusion Dimension Multiplier", 0.125f},
      {"Medium Scaled Image Index", 0.0f}, {"Coarse Scaled Image Index", 0.3f},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", 1.0f}, {"Fine Dilation/Erosion Iterations", 0.2f},
      {"Medium Dilation/Erosion Iterations", 0.014474f}, {"Coarse Dilation/Erosion Iterations", 0.088235f},
      {"Fine Mask Flow Field Dilation/Erosion Iterations", 0.792105f},
      {"Fine Mask Gradient Dilation/Erosion Iterations", 0.173684f},
      {"Medium Mask Flow Field Dilation/Erosion Iterations", 0.815789f},
      {"Medium Mask Gradient Dilation On/Off", 0.920395f},
      {"Medium Mask Gradient Dilation/Erosion Iterations", 0.828289f}, {"Full Erosion On/Off", 1.0f},
      {"Color Density", 0.5f}, {"Global Exponential Saturation On/Off", 0.022368f}, {"Global Saturation", 0.6f},
      {"Fine Hue", 0.0f}, {"Medium Hue", 0.0f}, {"Coarse Hue", 0.0f}, {"Fine Saturation", 0.5f}, {"Fine Value", 0.5f},
      {"Medium Saturation", 0.5f}, {"Medium Value", 0.5f}, {"Coarse Saturation", 0.5f}, {"Coarse Value", 0.5f},
      {"Quantize On/Off", 0.994737f}, {"Quantization Levels", 0.203289f}, {"Surface Height Scale", 0.015f},
      {"Dispersion Strength", 0.057237f}, {"Turbulence Strength", 0.933553f}, {"Turbulence Scale", 0.463816f},
      {"Dry Dabwork Constant Color R", 0.823529f}, {"Paint Dabwork Scale", 0.153846f},
      {"Paint Light Direction Y", 0.73f}, {"Paint Shininess Material", 0.45f},
      {"Medium Isotropic Gaussian Sigma", 0.375f}, {"Coarse Isotropic Gaussian Sigma", 0.375f},
      {"Medium Distort Iterations", 0.988158f}, {"Medium Distort Scale", 0.108553f},
      {"Medium Uniform Stipple Strength", 0.524342f}, {"Medium Uniform Stipple Scale", 0.385526f},
      {"Medium Normal Map Flow Field Index", 0.3f}, {"Coarse Normal Map Flow Field Index", 0.625f},
  };
  NameSet stated;
  for (const auto& row : rows) {
    stated.insert(row.name);
    EXPECT_EQ(Value("I_llusY27", row.name), row.value) << row.name;
  }
  NameSet differences = Differences(Preset("I_llusX1"), Preset("I_llusY27"));
  EXPECT_EQ(differences.erase(kBug), 1u);
  EXPECT_EQ(differences.size(), 98u);
  for (const std::string& name : differences) EXPECT_TRUE(stated.count(name)) << name;
}

TEST_F(IllustrationXPresetsTest, SwitchReadings) {
  for (const char* code : {"I_llusX8", "I_llusX9", "I_llusX10", "I_llusX11"})
    EXPECT_EQ(Value(code, "Fine Mask Render Only On/Off"), 0.932895f) << code;
  for (const char* code : {"I_llusX5", "I_llusX6", "I_llusX7"})
    EXPECT_EQ(Value(code, "Fine Mask Render Only On/Off"), 0.015789f) << code;
  EXPECT_TRUE(ReadsOn(0.932895f));
  EXPECT_FALSE(ReadsOn(0.015789f));
  EXPECT_EQ(Value("I_llusY27", "Fine Mask Invert On/Off"), 0.183553f);
  for (const char* code : {"I_llusX1", "I_llusX2", "I_llusX3", "I_llusX4"})
    EXPECT_EQ(Value(code, "Full Erosion On/Off"), 0.835938f) << code;
  // Switch values keep clear of the middle, but for the uniform coarse stippling of I_llusY27 (on).
  for (const char* code : kIllustrationCodes) {
    for (const sPresetEntry& entry : Preset(code).entries) {
      if (!IsSwitch(entry.name) || (entry.value <= 0.183553f || entry.value >= 0.835938f)) continue;
      EXPECT_EQ(std::string(code) + " " + entry.name, "I_llusY27 Coarse Uniform Stipple On/Off");
      EXPECT_EQ(entry.value, 0.759211f);
    }
  }
  // Several unit values decode to the same setting; the presets keep the unit values.
  for (const char* code : kIllustrationCodes) {
    const std::string c = code;
    const float position = Value(code, "Color Graphics Controller Render Position");
    EXPECT_EQ(position, c == "I_llusX3" || c == "I_llusX4" ? 0.175f : 0.166667f) << code;
    EXPECT_EQ(WholeNumber(position, 0, 2), 0) << code;  // "Pre-Layer"
  }
  EXPECT_EQ(Value("I_llusX12", "Fine Flow Field Index"), 0.044737f);
  EXPECT_EQ(Value("I_llusX6", "Fine Flow Field Index"), 0.988158f);
  EXPECT_EQ(Value("I_llusX9", "Fine Flow Field Index"), 1.0f);
  EXPECT_EQ(Value("I_llusX8", "Medium Mask Render Only On/Off"), 0.996053f);
  EXPECT_EQ(Value("I_llusX9", "Medium Mask Render Only On/Off"), 1.0f);
  // Colour levels: 14 without quantisation in I_llusX1, 1 in I_llusX3 and X4, 4 in the others.
  for (const char* code : kIllustrationCodes) {
    const std::string c = code;
    const int levels = c == "I_llusX1" ? 14 : (c == "I_llusX3" || c == "I_llusX4") ? 1 : 4;
    EXPECT_EQ(WholeNumber(Value(code, "Quantization Levels"), 1, 16), levels) << code;
  }
}

// I_llusX1 sends every name of the short illustration list of I_llus3, with I_llus3's values.
TEST_F(IllustrationXPresetsTest, I_llusX1HoldsTheShortIllustrationList) {
  const sPreset* shortList = m_library.FindTemplate("ListI_llus3");
  ASSERT_NE(shortList, nullptr);
  ASSERT_EQ(shortList->entries.size(), 49u);
  for (const sPresetEntry& entry : shortList->entries) EXPECT_TRUE(Preset("I_llusX1").Value(entry.name)) << entry.name;
}

TEST_F(IllustrationXPresetsTest, I_llusX1SendsTheValuesOfI_llus3) {
  const sPreset* i3 = m_library.Find("I_llus3");
  if (!i3) GTEST_SKIP() << "I_llus3 is not among the presets";
  ASSERT_EQ(i3->entries.size(), 49u);
  for (const sPresetEntry& entry : i3->entries)
    EXPECT_EQ(Preset("I_llusX1").Value(entry.name), entry.value) << entry.name;
}

class IllustrationXStylesTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  std::vector<std::pair<std::string, float>> Sends(const char* code) {
    std::vector<std::pair<std::string, float>> sends;
    if (const sPreset* preset = m_library.Find(code))
      for (const sPresetEntry& entry : preset->entries) sends.emplace_back(entry.name, entry.value);
    return sends;
  }
  CPresetLibrary m_library;
};

TEST_F(IllustrationXStylesTest, EachCodeSendsItsPresetWithTheCommonDryBrush) {
  for (const char* code : kIllustrationCodes) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    m_target.blendModes.clear();
    SF::setStyle(code);
    EXPECT_EQ(m_target.sent.size(), std::string(code) == "I_llusY27" ? 203u : 204u);
    EXPECT_EQ(m_target.sent, Sends(code));
    EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
    EXPECT_EQ(SF::dryBrushImageNameForStyle(code), "dryDabwork.png");
  }
}

TEST_F(IllustrationXStylesTest, OnlyTheWholeCodeSelectsAStyle) {
  for (const char* code : {"i_llusx1", "I_LLUSX1", "I_llusX", "I_llusX13", "I_llusX1 ", "I_llusY", "I_llusY28"})
    EXPECT_FALSE(SF::hasPreset(code)) << code;
  // The menu's "IX" and "IY" are other styles.
  for (const char* menuCode : {"IX", "IY"}) {
    m_target.sent.clear();
    SF::setStyle(menuCode);
    for (const char* code : kIllustrationCodes) EXPECT_NE(m_target.sent, Sends(code)) << menuCode << " " << code;
  }
  m_target.sent.clear();
  SF::setStyle("I_llusX1");
  EXPECT_EQ(m_target.sent, Sends("I_llusX1"));
  for (const char* code : {"I_llusX10", "I_llusX11", "I_llusX12"}) EXPECT_NE(m_target.sent, Sends(code)) << code;
}

TEST_F(IllustrationXStylesTest, I_llusY27LeavesTheBlendBugSwitchAtItsDefault) {
  m_target.defaults[kBug] = 0.0f;
  m_target.values[kBug] = 0.0f;
  for (std::size_t i = 0; i + 1 < kIllustrations; ++i) {
    SF::setStyle("I_llusY27");
    EXPECT_EQ(m_target.values[kBug], 0.0f);
    SF::setStyle(kIllustrationCodes[i]);
    EXPECT_EQ(m_target.values[kBug], 1.0f) << kIllustrationCodes[i];
  }
  SF::setStyle("I_llusY27");
  EXPECT_EQ(m_target.values[kBug], 0.0f);

  // Its captured values: the preset's, and the default for the switch it does not send.
  const SF::Values captured = SF::adjustmentValuesForStyle("I_llusY27");
  EXPECT_EQ(captured.at(kBug), 0.0f);
  for (const auto& [name, value] : Sends("I_llusY27")) EXPECT_EQ(captured.at(name), value) << name;
}

TEST_F(IllustrationXStylesTest, ChangingBetweenRelativesChangesExactlyTheirDifferences) {
  const struct {
    const char* from;
    const char* to;
    std::size_t changed;
  } cases[] = {{"I_llusX6", "I_llusX7", 3}, {"I_llusX9", "I_llusX11", 5}, {"I_llusX1", "I_llusX2", 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    SF::setStyle(c.from);
    const std::map<std::string, float> before = m_target.values;
    SF::setStyle(c.to);
    ASSERT_EQ(m_target.values.size(), before.size());
    NameSet changed;
    for (const auto& [name, value] : m_target.values)
      if (before.at(name) != value) changed.insert(name);
    EXPECT_EQ(changed.size(), c.changed);
    EXPECT_EQ(changed, Differences(*m_library.Find(c.from), *m_library.Find(c.to)));
  }
  SF::setStyle("I_llusX6");
  const std::map<std::string, float> once = m_target.values;
  SF::setStyle("I_llusX6");
  EXPECT_EQ(m_target.values, once);
}

// The good and detail styles: NGood4 to NGood7 send the 192-name list, NGoodDetail2 and NGoodDetail3 the
// 193-name list; the tables below have one column per code, in this order.
constexpr std::size_t kGoods = 6;
const std::array<const char*, kGoods> kGoodCodes = {"NGood4", "NGood5",       "NGood6",
                                                    "NGood7", "NGoodDetail2", "NGoodDetail3"};

using GoodAndDetailPresetsTest = PresetsTest;

TEST_F(GoodAndDetailPresetsTest, TheTwoListsAndTheirOrder) {
  const Names list192 = NamesOf(Preset("NGood4"));
  ASSERT_EQ(list192.size(), 192u);
  EXPECT_EQ(NameSet(list192.begin(), list192.end()).size(), 192u);
  for (const char* code : {"NGood5", "NGood6", "NGood7"}) EXPECT_EQ(NamesOf(Preset(code)), list192) << code;
  const Names first = {"Pigmora Style",
                       "Scaled Input Texture Downsample Index",
                       "Fine Original Strength",
                       "Medium Original Strength",
                       "Coarse Original Strength",
                       "Fine Mask P"};
  EXPECT_EQ(Names(list192.begin(), list192.begin() + 6), first);
  EXPECT_EQ(list192.back(), "Paint Shininess");

  // The 193-name list: the blend bug switch sixth, right after the original strengths.
  const Names list193 = NamesOf(Preset("NGoodDetail2"));
  ASSERT_EQ(list193.size(), 193u);
  EXPECT_EQ(NamesOf(Preset("NGoodDetail3")), list193);
  EXPECT_EQ(list193[5], kBug);
  EXPECT_EQ(list193[6], "Fine Mask P");
  Names without = list193;
  without.erase(without.begin() + 5);
  EXPECT_EQ(without, list192);

  // In both, "Surface Strength" follows "Coarse Strength": the original strengths are not sent again there.
  for (const Names* list : {&list192, &list193}) {
    const auto coarse = std::find(list->begin(), list->end(), "Coarse Strength");
    ASSERT_NE(coarse, list->end());
    EXPECT_EQ(*(coarse + 1), "Surface Strength");
  }

  // The 192-name list holds the names of the 204-name list but for these twelve, in the same order except for
  // the original strengths.
  const NameSet notHeld = {"Clamp Bug On/Off",
                           "Fine Use Mask Sharpness On/Off",
                           "Fine Mask Sharpness",
                           "Medium Use Mask Sharpness On/Off",
                           "Medium Mask Sharpness",
                           "Coarse Use Mask Sharpness On/Off",
                           "Coarse Mask Sharpness",
                           "Three Tone Mapping Methods",
                           "Global Brightness",
                           "Global Vibrancy",
                           "Paint On Layers Only Shininess Cutoff",
                           kBug};
  const NameSet moved = {"Fine Original Strength", "Medium Original Strength", "Coarse Original Strength"};
  Names fromList204, rest192;
  for (const std::string& name : NamesOf(Preset("O1A")))
    if (!notHeld.count(name) && !moved.count(name)) fromList204.push_back(name);
  for (const std::string& name : list192)
    if (!moved.count(name)) rest192.push_back(name);
  EXPECT_EQ(rest192, fromList204);
}

// Every eighth send of NGood4 and its last, each with its place (from 1).
TEST_F(GoodAndDetailPresetsTest, TheFullStyleNGood4) {
  const struct {
    std::size_t position;
    const char* name;
    float value;
  } sends[] = {
      {1, "Pigmora Style", 0.0f}, {9, "Fine Mask Scale", 0.2f}, {17, "Medium Mask Render Only On/Off", 0.0f},
      {25, "Coarse Mask Invert On/Off", 0.0f}, {33, "Sharpness Value Strength", 1.0f},
      {41, "Medium Sharpness Brighten Strength", 0.25f}, {49, "Medium Isotropic Gaussian Sigma", 0.0f},
      {57, "Fine Maximum Strength", 1.0f}, {65, "Color Density", 0.389933f}, {73, "Medium Saturation", 0.5f},
      {81, "Coarse Flow Field Index", 0.022786f}, {89, "Medium Distort Scale", 1.0f},
      {97, "Coarse Perturb Flow Field On/Off", 1.0f}, {105, "Medium Uniform Stipple On/Off", 0.0f},
      {113, "Medium Line Integral Iterations", 0.992839f}, {121, "Fine Diffusion Line Integral Iterations", 0.002632f},
      {129, "Fine Dilation/Erosion Iterations", 0.0f}, {137, "Medium Mask Flow Field Dilation On/Off", 1.0f},
      {145, "Full Erosion On/Off", 0.148438f}, {153, "Coarse Normal Map Flow Field Index", 0.294271f},
      {161, "Medium Dry Dabwork Scale", 0.153846f}, {169, "Turbulence Strength", 0.999349f},
      {177, "Medium Layer Paint Height Scale", 0.25f}, {185, "Global Height Scale", 0.18f},
      {192, "Paint Shininess", 0.41862f},
  };
  const sPreset& good4 = Preset("NGood4");
  ASSERT_EQ(good4.entries.size(), 192u);
  for (const auto& send : sends)
    EXPECT_EQ(good4.entries[send.position - 1], (sPresetEntry{send.name, send.value})) << send.position;
}

// The names in which the four NGood styles differ and five that set the detail styles apart; no value where
// a style does not send the name. The last column is that of both detail styles.
TEST_F(GoodAndDetailPresetsTest, TheSignatureValues) {
  const std::optional<float> _;
  const struct {
    const char* name;
    std::optional<float> values[5];
  } rows[] = {
      {"Fine Original Strength", {0.0f, 0.0f, 0.0f, 0.0f, 0.438816f}},
      {"Original Blend Shader Program Bug", {_, _, _, _, 1.0f}},
      {"Fine Mask P", {0.996711f, 0.996711f, 0.996711f, 0.817763f, 1.0f}},
      {"Fine Mask Phi", {1.0f, 1.0f, 1.0f, 0.660526f, 0.914474f}},
      {"Fine Mask Epsilon", {0.196711f, 0.196711f, 0.196711f, 0.868421f, 0.0f}},
      {"Fine Mask Exponent", {0.030263f, 0.030263f, 0.030263f, 1.0f, 0.0f}},
      {"Medium Mask P", {0.98763f, 0.98763f, 0.98763f, 0.296711f, 0.98763f}},
      {"Medium Mask Phi", {0.996745f, 0.996745f, 0.996745f, 1.0f, 0.996745f}},
      {"Medium Mask Epsilon", {0.182292f, 0.182292f, 0.182292f, 0.0f, 0.182292f}},
      {"Medium Mask Exponent", {0.0f, 0.0f, 0.0f, 1.0f, 0.0f}},
      {"Coarse Mask Invert On/Off", {0.0f, 0.0f, 0.0f, 0.013816f, 0.0f}},
      {"Coarse Mask Exponent", {0.0f, 0.0f, 0.0f, 1.0f, 0.0f}},
      {"Tone Mapping Per Component On/Off", {0.045395f, 0.045395f, 0.045395f, 0.045395f, 1.0f}},
      {"Sharpness Saturation Strength", {0.419737f, 0.419737f, 1.0f, 1.0f, 0.5f}},
      {"Fine Sharpness Components", {1.0f, 0.049342f, 0.049342f, 0.049342f, 0.833333f}},
      {"Fine Sharpness", {0.0f, 0.071053f, 1.0f, 1.0f, 0.0f}},
      {"Fine Sharpness Darken Strength", {0.005921f, 0.007895f, 0.007895f, 0.007895f, 0.0f}},
      {"Medium Sharpness Components", {0.197368f, 0.114474f, 0.114474f, 0.114474f, 0.833333f}},
      {"Coarse Sharpness Components", {0.833333f, 0.833333f, 0.051974f, 0.051974f, 0.833333f}},
      {"Coarse Sharpness", {0.026229f, 0.026229f, 0.982237f, 0.982237f, 0.026229f}},
      {"Coarse Sharpness Darken Strength", {0.25f, 0.25f, 0.744737f, 0.744737f, 0.25f}},
      {"Coarse Sharpness Brighten Strength", {0.25f, 0.25f, 0.734868f, 0.734868f, 0.25f}},
      {"Fine Hatched On/Off", {1.0f, 1.0f, 1.0f, 1.0f, 0.000658f}},
      {"Medium Hatched On/Off", {0.976562f, 0.976562f, 0.976562f, 0.976562f, 0.000658f}},
      {"Paint Height Scale", {0.872368f, 0.872368f, 0.5f, 0.5f, 0.5f}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < kGoods; ++i)
      EXPECT_EQ(Preset(kGoodCodes[i]).Value(row.name), row.values[std::min<std::size_t>(i, 4)])
          << row.name << " in " << kGoodCodes[i];
  }
}

TEST_F(GoodAndDetailPresetsTest, TheNGoodStylesFormAChain) {
  const struct {
    const char* code;
    const char* relative;
    NameSet changed;
  } cases[] = {
      {"NGood5", "NGood4",
       {"Fine Sharpness Components", "Fine Sharpness", "Fine Sharpness Darken Strength",
        "Medium Sharpness Components"}},
      {"NGood6", "NGood5",
       {"Fine Sharpness", "Coarse Sharpness Components", "Coarse Sharpness", "Coarse Sharpness Darken Strength",
        "Coarse Sharpness Brighten Strength", "Sharpness Saturation Strength", "Paint Height Scale"}},
      {"NGood7", "NGood6",
       {"Fine Mask P", "Fine Mask Phi", "Fine Mask Epsilon", "Fine Mask Exponent", "Medium Mask P", "Medium Mask Phi",
        "Medium Mask Epsilon", "Medium Mask Exponent", "Coarse Mask Exponent", "Coarse Mask Invert On/Off"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Differences(Preset(c.relative), Preset(c.code)), c.changed) << c.code;
  // NGood7 and NGood4 differ in twenty names.
  EXPECT_EQ(Differences(Preset("NGood4"), Preset("NGood7")).size(), 20u);
}

// The detail styles: NGood4 with the blend bug switch and these 37 values besides the signature values.
TEST_F(GoodAndDetailPresetsTest, TheDetailStyles) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Fine Mask Scale", 0.159211f}, {"Fine Mask Render Only On/Off", 0.0f}, {"Fine Mask Invert On/Off", 0.0f},
      {"Sharpness Sigma", 0.473684f}, {"Sharpness K", 0.3f}, {"Sharpness Value Strength", 0.5f},
      {"Fine Sharpness Brighten Strength", 0.25f}, {"Medium Sharpness", 0.109945f},
      {"Medium Sharpness Darken Strength", 0.079605f}, {"Medium Sharpness Brighten Strength", 0.067763f},
      {"Fine Layer Blend", 0.018519f}, {"Fine Hue", 0.0f}, {"Fine Saturation", 0.5f}, {"Fine Value", 0.5f},
      {"Fine Flow Field Index", 0.05f}, {"Distort Texture Format", 0.052632f}, {"Fine Distort Strength", 0.079605f},
      {"Fine Distort Iterations", 0.096711f}, {"Fine Distort Scale", 0.859868f},
      {"Fine Distort Dimension Multiplier", 1.0f}, {"Medium Distort Strength", 0.826316f},
      {"Medium Distort Iterations", 0.357237f}, {"Medium Distort Scale", 0.988816f},
      {"Medium Distort Dimension Multiplier", 1.0f}, {"Medium Scaled Image Index", 0.0f},
      {"Fine Stipple On/Off", 0.963158f}, {"Medium Stipple On/Off", 0.963158f}, {"Fine Line Integral Iterations", 0.0f},
      {"Medium Line Integral Iterations", 0.0f}, {"Fine Diffusion Line Integral Iterations", 0.003906f},
      {"Flow Field Dilation/Erosion On/Off", 0.996711f}, {"Fine Dilation/Erosion Iterations", 0.116447f},
      {"Fine Mask Flow Field Dilation On/Off", 1.0f}, {"Fine Mask Flow Field Dilation/Erosion Iterations", 0.029412f},
      {"Fine Mask Gradient Dilation On/Off", 1.0f}, {"Fine Mask Gradient Dilation/Erosion Iterations", 0.029412f},
      {"Fine Layer Paint Height Scale", 0.998684f},
  };
  ASSERT_EQ(std::size(rows), 37u);
  const NameSet differences = Differences(Preset("NGood4"), Preset("NGoodDetail2"));
  EXPECT_EQ(differences.size(), 51u);
  EXPECT_TRUE(differences.count(kBug));
  for (const auto& row : rows) {
    EXPECT_EQ(Value("NGoodDetail2", row.name), row.value) << row.name;
    EXPECT_TRUE(differences.count(row.name)) << row.name;
  }
  // The other 14 differences are signature values.
  for (const char* name : {"Fine Original Strength", kBug, "Fine Mask P", "Fine Mask Phi", "Fine Mask Epsilon",
                           "Fine Mask Exponent", "Tone Mapping Per Component On/Off", "Sharpness Saturation Strength",
                           "Fine Sharpness Components", "Fine Sharpness Darken Strength", "Medium Sharpness Components",
                           "Fine Hatched On/Off", "Medium Hatched On/Off", "Paint Height Scale"})
    EXPECT_TRUE(differences.count(name)) << name;
  // NGoodDetail3 sends exactly what NGoodDetail2 sends.
  EXPECT_EQ(Preset("NGoodDetail3").entries, Preset("NGoodDetail2").entries);
}

TEST_F(GoodAndDetailPresetsTest, WhatAllSixShare) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Pigmora Style", 0.0f}, {"Scaled Input Texture Downsample Index", 0.0f}, {"Use Coarse Mask On/Off", 0.0f},
      {"Coarse Mask P", 0.876621f}, {"Coarse Mask Phi", 0.277778f}, {"Coarse Mask Epsilon", 0.0f},
      {"Coarse Mask Scale", 0.615385f}, {"Fine Isotropic Gaussian On/Off", 1.0f},
      {"Medium Isotropic Gaussian On/Off", 1.0f}, {"Coarse Isotropic Gaussian On/Off", 1.0f},
      {"Medium Layer Blend", 0.018519f}, {"Coarse Layer Blend", 0.018519f}, {"Coarse Hatched On/Off", 0.97526f},
      {"Coarse Line Integral Iterations", 1.0f}, {"Turbulence Strength", 0.999349f}, {"Turbulence Scale", 0.387248f},
      {"Turbulence Use Flow Field On/Off", 1.0f}, {"Fine Dry Dabwork Strength", 0.0f},
      {"Medium Dry Dabwork Strength", 0.0f}, {"Coarse Dry Dabwork Strength", 0.0f}, {"Dispersion Strength", 0.0f},
      {"Medium Mask Flow Field Dilation On/Off", 1.0f}, {"Medium Mask Gradient Dilation On/Off", 1.0f},
      {"Coarse Mask Flow Field Dilation On/Off", 1.0f}, {"Coarse Mask Gradient Dilation On/Off", 1.0f},
      {"Medium Dilation/Erosion Iterations", 0.492188f}, {"Quantize On/Off", 0.013021f}, {"Purple On/Off", 0.0f},
      {"Paint Enable On/Off", 1.0f}, {"Paint Impasto On/Off", 1.0f}, {"Paint Impasto Covers Surface On/Off", 0.0f},
      {"Paint Light Direction X", 0.27f}, {"Paint Light Direction Y", 0.710938f}, {"Paint Light Direction Z", 1.0f},
      {"Paint Ambient Light", 0.12f}, {"Paint Diffuse Light", 0.473684f}, {"Paint Shininess Material", 0.177734f},
      {"Paint Shininess", 0.41862f}, {"Color Density", 0.389933f}, {"Global Saturation", 0.6f},
      {"Color Graphics Controller Render Position", 0.166667f},
      {"Fine Isotropic Gaussian Sigma", 0.0f},
      {"Medium Isotropic Gaussian Sigma", 0.0f},
      {"Coarse Isotropic Gaussian Sigma", 0.996745f},
      {"Fine Uniform Stipple On/Off", 0.0f},
      {"Medium Uniform Stipple On/Off", 0.0f},
      {"Coarse Uniform Stipple On/Off", 0.0f},
      {"Coarse Stipple On/Off", 0.0f},
      {"Fine Perturb Flow Field On/Off", 1.0f},
      {"Medium Perturb Flow Field On/Off", 1.0f},
      {"Coarse Perturb Flow Field On/Off", 1.0f},
      {"Fine Add To Normal Map On/Off", 1.0f},
      {"Medium Add To Normal Map On/Off", 1.0f},
      {"Coarse Add To Normal Map On/Off", 1.0f},
      {"Medium Hue", 0.0f},
      {"Medium Saturation", 0.5f},
      {"Medium Value", 0.5f},
      {"Coarse Hue", 0.0f},
      {"Coarse Saturation", 0.5f},
      {"Coarse Value", 0.5f},
  };
  for (const auto& row : rows) {
    for (const char* code : kGoodCodes) EXPECT_EQ(Value(code, row.name), row.value) << row.name << " in " << code;
  }
  // The fine level is stippled in all six, at one of two values.
  for (const char* code : kGoodCodes) {
    const float stipple = Value(code, "Fine Stipple On/Off");
    EXPECT_TRUE(stipple == 0.982895f || stipple == 0.963158f) << code;
  }
  // 131 of the 192 names that all six send carry one value in all six.
  std::size_t alike = 0;
  for (const sPresetEntry& entry : Preset("NGood4").entries) {
    bool same = true;
    for (const char* code : kGoodCodes) same = same && Preset(code).Value(entry.name) == entry.value;
    alike += same;
  }
  EXPECT_EQ(alike, 131u);
}

TEST_F(GoodAndDetailPresetsTest, SwitchAndSettingReadings) {
  const struct {
    const char* name;
    float value;
    bool on;
  } switches[] = {{"Fine Mask Render Only On/Off", 0.069737f, false},
                  {"Fine Mask Invert On/Off", 0.017105f, false},
                  {"Tone Mapping Per Component On/Off", 0.045395f, false},
                  {"Fine Mask Flow Field Dilation On/Off", 0.017105f, false},
                  {"Fine Mask Gradient Dilation On/Off", 0.001316f, false},
                  {"Quantize On/Off", 0.013021f, false},
                  {"Full Erosion On/Off", 0.148438f, false},
                  {"Fine Stipple On/Off", 0.982895f, true},
                  {"Medium Hatched On/Off", 0.976562f, true},
                  {"Coarse Hatched On/Off", 0.97526f, true}};
  for (const char* code : {"NGood4", "NGood5", "NGood6", "NGood7"}) {
    for (const auto& s : switches) {
      EXPECT_EQ(Value(code, s.name), s.value) << s.name << " in " << code;
      EXPECT_EQ(ReadsOn(s.value), s.on) << s.name;
    }
  }
  // No style here inverts the coarse mask; the detail styles hatch neither the fine nor the medium level.
  for (const char* code : kGoodCodes) EXPECT_FALSE(ReadsOn(Value(code, "Coarse Mask Invert On/Off"))) << code;
  for (const char* code : {"NGoodDetail2", "NGoodDetail3"}) {
    EXPECT_EQ(Value(code, "Fine Hatched On/Off"), 0.000658f) << code;
    EXPECT_FALSE(ReadsOn(Value(code, "Fine Hatched On/Off"))) << code;
    EXPECT_FALSE(ReadsOn(Value(code, "Medium Hatched On/Off"))) << code;
  }
  // Sharpening components (0 "A" to 2 "RGBA") and the fine layer's blend mode (4 "Darken", 0 "None").
  EXPECT_EQ(WholeNumber(Value("NGood4", "Medium Sharpness Components"), 0, 2), 0);
  EXPECT_EQ(WholeNumber(Value("NGood5", "Medium Sharpness Components"), 0, 2), 0);
  EXPECT_EQ(WholeNumber(Value("NGood4", "Fine Sharpness Components"), 0, 2), 2);
  EXPECT_EQ(WholeNumber(Value("NGood5", "Fine Sharpness Components"), 0, 2), 0);
  EXPECT_EQ(WholeNumber(Value("NGood4", "Fine Layer Blend"), 0, 26), 4);
  EXPECT_EQ(WholeNumber(Value("NGoodDetail2", "Fine Layer Blend"), 0, 26), 0);
  for (const char* code : kGoodCodes) {
    EXPECT_EQ(WholeNumber(Value(code, "Color Graphics Controller Render Position"), 0, 2), 0) << code;
    for (const char* name : {"Medium Layer Blend", "Coarse Layer Blend"})
      EXPECT_EQ(WholeNumber(Value(code, name), 0, 26), 0) << name << " in " << code;
  }
}

using GoodAndDetailStylesTest = IllustrationXStylesTest;

TEST_F(GoodAndDetailStylesTest, EachCodeSendsItsPresetWithTheCommonDryBrush) {
  for (const char* code : kGoodCodes) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    m_target.blendModes.clear();
    SF::setStyle(code);
    EXPECT_EQ(m_target.sent.size(), std::string(code).starts_with("NGoodDetail") ? 193u : 192u);
    EXPECT_EQ(m_target.sent, Sends(code));
    EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
    EXPECT_EQ(SF::dryBrushImageNameForStyle(code), "dryDabwork.png");
  }
}

TEST_F(GoodAndDetailStylesTest, TheDetailStylesLeaveTheSameStateAndTheBlendBugSwitchOn) {
  m_target.defaults[kBug] = 0.0f;
  SF::setStyle("NGoodDetail2");
  const std::map<std::string, float> detail2 = m_target.values;
  EXPECT_EQ(detail2.at(kBug), 1.0f);
  SF::setStyle("NGoodDetail3");
  EXPECT_EQ(m_target.values, detail2);
  EXPECT_EQ(SF::adjustmentValuesForStyle("NGoodDetail2"), SF::adjustmentValuesForStyle("NGoodDetail3"));
  for (const char* code : {"NGood4", "NGood5", "NGood6", "NGood7"}) {
    SF::setStyle("NGoodDetail2");
    SF::setStyle(code);
    EXPECT_EQ(m_target.values.at(kBug), 0.0f) << code;
    for (const auto& [name, value] : Sends(code))
      EXPECT_EQ(m_target.values.at(name), value) << name << " in " << code;
  }
}

TEST_F(GoodAndDetailStylesTest, ChangingAlongTheChainChangesOnlyItsDifferences) {
  const auto changes = [&](const char* from, const char* to) {
    SF::setStyle(from);
    const std::map<std::string, float> before = m_target.values;
    SF::setStyle(to);
    NameSet changed;
    for (const auto& [name, value] : m_target.values)
      if (!before.count(name) || before.at(name) != value) changed.insert(name);
    return changed;
  };
  EXPECT_EQ(changes("NGood4", "NGood5").size(), 4u);
  // Back from NGood7 to NGood4: the signature names but the five that set the detail styles apart.
  const NameSet expected = {"Fine Mask P",
                            "Fine Mask Phi",
                            "Fine Mask Epsilon",
                            "Fine Mask Exponent",
                            "Medium Mask P",
                            "Medium Mask Phi",
                            "Medium Mask Epsilon",
                            "Medium Mask Exponent",
                            "Coarse Mask Invert On/Off",
                            "Coarse Mask Exponent",
                            "Sharpness Saturation Strength",
                            "Fine Sharpness Components",
                            "Fine Sharpness",
                            "Fine Sharpness Darken Strength",
                            "Medium Sharpness Components",
                            "Coarse Sharpness Components",
                            "Coarse Sharpness",
                            "Coarse Sharpness Darken Strength",
                            "Coarse Sharpness Brighten Strength",
                            "Paint Height Scale"};
  EXPECT_EQ(changes("NGood7", "NGood4"), expected);
}

TEST_F(GoodAndDetailStylesTest, TheStyleSpecificValues) {
  const std::vector<std::string>& names = SF::styleSpecificAdjustments();
  ASSERT_EQ(names, (std::vector<std::string>{"Color Density", "Paint Height Scale", "Dispersion Strength",
                                             "Turbulence Strength", "Paint Shininess Material"}));
  for (const char* code : kGoodCodes) {
    const std::string c = code;
    const float height = c == "NGood4" || c == "NGood5" ? 0.872368f : 0.5f;
    const std::vector<float> expected = {0.389933f, height, 0.0f, 0.999349f, 0.177734f};
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(SF::adjustmentValue(names[i], code), expected[i]) << names[i] << " in " << code;
  }
}

}  // namespace
