#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/tests/RecordingTarget.h"

// The point styles: internal styles that paint with uniform stipples. NPoint sends the short 171-name list,
// the other seven the 186-name list; NPoint2 is their reference.
namespace {

using SF = AdjustmentStyleFactory;
using Names = std::vector<std::string>;

// In the order the styles are defined, which is the order of the columns below.
constexpr std::size_t kPointStyles = 8;
const std::array<const char*, kPointStyles> kPointCodes = {"NPoint",    "NPoint2",    "NPoint3",    "NPoint4",
                                                           "NNewPoint", "NNewPoint2", "NNewPoint3", "NNewPoint4"};

// What the 186-name list holds beyond the 171-name list of NPoint.
const Names kLongListOnly = {"Fine Sharpness Components",
                             "Medium Sharpness Components",
                             "Coarse Sharpness Components",
                             "Fine Hue",
                             "Fine Saturation",
                             "Fine Value",
                             "Medium Hue",
                             "Medium Saturation",
                             "Medium Value",
                             "Coarse Hue",
                             "Coarse Saturation",
                             "Coarse Value",
                             "Mask Dilation/Erosion Then Distort On/Off",
                             "Paint Impasto On/Off",
                             "Paint Diffuse Light"};

class PointPresetsTest : public ::testing::Test {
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
  Names NamesOf(const char* code) {
    Names names;
    for (const sPresetEntry& entry : Preset(code).entries) names.push_back(entry.name);
    return names;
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

TEST_F(PointPresetsTest, EachSendsItsListOnceFromPigmoraStyleToPaintShininess) {
  for (const char* code : kPointCodes) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    ASSERT_EQ(preset.entries.size(), std::string(code) == "NPoint" ? 171u : 186u);
    EXPECT_EQ(preset.entries.front(), (sPresetEntry{"Pigmora Style", 0.0f}));
    EXPECT_EQ(preset.entries.back().name, "Paint Shininess");
    std::set<std::string> names;
    for (const sPresetEntry& entry : preset.entries) EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  }
}

// The 186-name list is the common order restricted to its names; all seven of that list send it.
TEST_F(PointPresetsTest, TheLongListFollowsTheCommonOrder) {
  const sPreset* order = m_library.FindTemplate("NamesMaster");
  ASSERT_NE(order, nullptr);
  const Names list = NamesOf("NPoint2");
  std::size_t place = 0;
  for (const std::string& name : list) {
    const auto at = std::find_if(order->entries.begin() + place, order->entries.end(),
                                 [&](const sPresetEntry& entry) { return entry.name == name; });
    ASSERT_NE(at, order->entries.end()) << name << " is out of order";
    place = std::size_t(at - order->entries.begin()) + 1;
  }
  for (const char* code : kPointCodes) {
    if (std::string(code) == "NPoint") continue;
    EXPECT_EQ(NamesOf(code), list) << code;
  }
  // No name of the Features level, of the later groups or of the original strengths.
  for (const std::string& name : list) {
    EXPECT_NE(name.rfind("Features", 0), 0u) << name;
    EXPECT_NE(name, "Fine Original Strength");
    EXPECT_NE(name, "Clamp Bug On/Off");
    EXPECT_NE(name, "Global Brightness");
  }
}

// NPoint sends the 186-name list without fifteen names, and "Paint Enable On/Off" later.
TEST_F(PointPresetsTest, TheShortListSendsPaintEnableAfterPaintDabworkScale) {
  const struct {
    std::size_t position;  // from 1
    const char* name;
  } places[] = {
      {1, "Pigmora Style"},
      {2, "Scaled Input Texture Downsample Index"},
      {3, "Fine Mask P"},
      {153, "Turbulence Use Flow Field On/Off"},
      {154, "Paint Height Scale"},
      {161, "Paint Dabwork Scale"},
      {162, "Paint Enable On/Off"},
      {163, "Paint On Layers Only On/Off"},
      {171, "Paint Shininess"},
  };
  const Names list = NamesOf("NPoint");
  ASSERT_EQ(list.size(), 171u);
  for (const auto& place : places) EXPECT_EQ(list[place.position - 1], place.name) << place.position;

  Names expected;
  for (const std::string& name : NamesOf("NPoint2")) {
    if (name == "Paint Enable On/Off") continue;
    if (std::find(kLongListOnly.begin(), kLongListOnly.end(), name) != kLongListOnly.end()) continue;
    expected.push_back(name);
    if (name == "Paint Dabwork Scale") expected.push_back("Paint Enable On/Off");
  }
  EXPECT_EQ(list, expected);
}

// The adjustments that vary most across the eight; no value means NPoint does not send the name.
TEST_F(PointPresetsTest, TheSignatureValues) {
  const std::optional<float> _;
  const struct {
    const char* name;
    std::array<std::optional<float>, kPointStyles> values;
  } rows[] = {
      {"Fine Mask P", {0.275f, 0.275f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Mask Phi", {0.234868f, 0.234868f, 0.009211f, 0.009211f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"Fine Mask Epsilon", {0.304605f, 0.304605f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f}},
      {"Fine Mask Scale", {0.806579f, 0.806579f, 0.806579f, 0.806579f, 0.142105f, 0.188816f, 0.188816f, 0.142105f}},
      {"Fine Mask Render Only On/Off", {0.115132f, 0.115132f, 0.966447f, 0.0f, 0.0f, 0.042763f, 0.042763f, 0.0f}},
      {"Medium Mask Scale", {0.806579f, 0.806579f, 0.806579f, 0.806579f, 0.152632f, 0.188816f, 0.188816f, 0.152632f}},
      {"Coarse Mask Scale", {0.806579f, 0.617763f, 0.617763f, 0.617763f, 0.617763f, 0.113816f, 0.113816f, 0.617763f}},
      {"Use Coarse Mask On/Off", {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"Fine Sharpness", {0.171875f, 0.171875f, 0.171875f, 0.171875f, 0.989474f, 0.989474f, 0.989474f, 0.989474f}},
      {"Coarse Isotropic Gaussian On/Off",
       {0.938816f, 0.018421f, 0.018421f, 0.018421f, 0.018421f, 0.938816f, 0.938816f, 0.018421f}},
      {"Fine Layer Blend", {0.240741f, 0.018519f, 0.018519f, 0.018519f, 0.12963f, 0.018519f, 0.166667f, 0.018519f}},
      {"Medium Layer Blend", {0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.166667f, 0.018519f, 0.203704f, 0.018519f}},
      {"Medium Strength", {1.0f, 1.0f, 1.0f, 1.0f, 0.992105f, 0.413158f, 0.413158f, 0.992105f}},
      {"Coarse Strength", {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.990789f, 0.990789f, 1.0f}},
      {"Color Density", {0.5f, 0.5f, 0.5f, 0.5f, 0.323026f, 0.5f, 0.5f, 0.323026f}},
      {"Fine Saturation", {_, 0.407237f, 0.688816f, 0.459868f, 0.383553f, 0.347368f, 0.347368f, 0.325658f}},
      {"Fine Value", {_, 0.588816f, 1.0f, 0.794079f, 0.574342f, 0.508553f, 0.508553f, 0.732237f}},
      {"Fine Uniform Stipple Strength",
       {0.3f, 0.338158f, 0.338158f, 0.338158f, 0.338158f, 0.446711f, 0.446711f, 0.338158f}},
      {"Fine Uniform Stipple Scale",
       {0.405921f, 0.642105f, 0.642105f, 0.642105f, 0.642105f, 0.642105f, 0.642105f, 0.642105f}},
      {"Medium Uniform Stipple Strength",
       {0.594737f, 0.594737f, 0.594737f, 0.594737f, 0.594737f, 0.582895f, 0.582895f, 0.594737f}},
      {"Medium Uniform Stipple Scale",
       {0.198684f, 0.198684f, 0.198684f, 0.198684f, 0.198684f, 0.946711f, 0.946711f, 0.198684f}},
      {"Coarse Uniform Stipple Strength",
       {0.594737f, 0.402632f, 0.402632f, 0.402632f, 0.402632f, 0.374342f, 0.374342f, 0.402632f}},
      {"Coarse Uniform Stipple Scale", {0.198684f, 0.195395f, 0.195395f, 0.195395f, 0.195395f, 1.0f, 1.0f, 0.195395f}},
      {"Mask Dilation/Erosion Then Distort On/Off", {_, 0.0f, 0.0f, 0.0f, 0.0f, 0.980263f, 0.980263f, 0.0f}},
      {"Paint Impasto On/Off", {_, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < kPointStyles; ++i)
      EXPECT_EQ(Preset(kPointCodes[i]).Value(row.name), row.values[i]) << row.name << " in " << kPointCodes[i];
  }
}

TEST_F(PointPresetsTest, WhatAllEightSendAlike) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Pigmora Style", 0.0f},
      {"Scaled Input Texture Downsample Index", 0.0f},
      {"Fine Uniform Stipple On/Off", 1.0f},
      {"Medium Uniform Stipple On/Off", 1.0f},
      {"Fine Stipple On/Off", 0.031579f},
      {"Medium Stipple On/Off", 0.031579f},
      {"Fine Hatched On/Off", 0.004605f},
      {"Medium Hatched On/Off", 0.004605f},
      {"Quantize On/Off", 0.0f},
      {"Purple On/Off", 0.0f},
      {"Fine Dry Dabwork Strength", 0.0f},
      {"Medium Dry Dabwork Strength", 0.0f},
      {"Coarse Dry Dabwork Strength", 0.0f},
      {"Dispersion Strength", 0.0f},
      {"Turbulence Strength", 0.0f},
      {"Paint Enable On/Off", 0.0f},
      {"Paint Height Scale", 0.5f},
      {"Paint Light Direction X", 0.27f},
      {"Paint Light Direction Y", 0.73f},
      {"Paint Light Direction Z", 1.0f},
      {"Paint Ambient Light", 0.12f},
      {"Paint Shininess Material", 0.45f},
      {"Paint Shininess", 0.68125f},
      {"Fine Isotropic Gaussian On/Off", 0.938816f},
      {"Medium Isotropic Gaussian On/Off", 0.938816f},
      {"Fine Isotropic Gaussian Sigma", 0.375f},
      {"Medium Isotropic Gaussian Sigma", 0.375f},
      {"Fine Distort Strength", 0.030921f},
      {"Medium Distort Strength", 0.030921f},
      {"Fine Distort Iterations", 0.0f},
      {"Medium Distort Iterations", 0.0f},
      {"Fine Distort Scale", 0.0f},
      {"Medium Distort Scale", 0.0f},
      {"Fine Diffusion Line Integral Iterations", 0.750658f},
      {"Medium Diffusion Line Integral Iterations", 0.750658f},
      {"Fine Minimum Strength", 0.0f},
      {"Fine Strength", 0.5f},
      {"Fine Maximum Strength", 1.0f},
      {"Surface Strength", 1.0f},
      {"Surface Use For Normal Map On/Off", 1.0f},
      {"Use Surface Constant Color On/Off", 1.0f},
      {"Surface Constant Color Strength", 0.0f},
      {"Surface Height Scale", 0.015f},
  };
  for (const auto& row : rows) {
    for (const char* code : kPointCodes)
      EXPECT_EQ(Preset(code).Value(row.name), row.value) << row.name << " in " << code;
  }
  // The coarse stipple switches take one of two values, on and off respectively.
  for (const char* code : kPointCodes) {
    SCOPED_TRACE(code);
    const float uniform = *Preset(code).Value("Coarse Uniform Stipple On/Off");
    const float plain = *Preset(code).Value("Coarse Stipple On/Off");
    EXPECT_TRUE(uniform == 0.994079f || uniform == 1.0f) << uniform;
    EXPECT_TRUE(plain == 0.011184f || plain == 0.031579f) << plain;
  }
}

// NPoint's coarse level repeats NPoint2's medium level, but for two names; four more values are its own.
TEST_F(PointPresetsTest, NPointTakesTheMediumValuesAtTheCoarseLevel) {
  const sPreset& npoint = Preset("NPoint");
  const sPreset& npoint2 = Preset("NPoint2");
  const struct {
    const char* name;
    float value;
  } own[] = {
      {"Coarse Strength", 0.0f},
      {"Coarse Scaled Image Index", 0.3f},
      {"Use Coarse Mask On/Off", 0.0f},
      {"Fine Layer Blend", 0.240741f},
      {"Fine Uniform Stipple Strength", 0.3f},
      {"Fine Uniform Stipple Scale", 0.405921f},
  };
  std::set<std::string> ownNames;
  for (const auto& row : own) {
    ownNames.insert(row.name);
    EXPECT_EQ(npoint.Value(row.name), row.value) << row.name;
  }
  int coarse = 0;
  for (const sPresetEntry& entry : npoint.entries) {
    if (ownNames.count(entry.name)) continue;
    if (entry.name.rfind("Coarse ", 0) == 0) {
      ++coarse;
      const std::string medium = "Medium " + entry.name.substr(7);
      EXPECT_EQ(std::optional<float>(entry.value), npoint2.Value(medium)) << entry.name;
    } else {
      EXPECT_EQ(std::optional<float>(entry.value), npoint2.Value(entry.name)) << entry.name;
    }
  }
  EXPECT_EQ(coarse, 39);
  EXPECT_EQ(npoint.Value("Coarse Mask P"), 0.275f);
  EXPECT_EQ(npoint.Value("Coarse Isotropic Gaussian On/Off"), 0.938816f);
  EXPECT_EQ(npoint.Value("Coarse Flow Field Index"), 0.242105f);
  EXPECT_EQ(npoint.Value("Coarse Normal Map Flow Field Index"), 0.3f);
}

// Each of the other five is a relative whose changes are exactly these values.
TEST_F(PointPresetsTest, EachRelativeChangesExactlyItsValues) {
  struct sChange {
    const char* name;
    float value;
  };
  const struct {
    const char* code;
    const char* relative;
    std::vector<sChange> changes;
  } cases[] = {
      {"NPoint3", "NPoint2",
       {{"Fine Mask P", 0.0f}, {"Fine Mask Phi", 0.009211f}, {"Fine Mask Epsilon", 0.003947f},
        {"Fine Mask Render Only On/Off", 0.966447f}, {"Fine Hue", 0.888816f}, {"Fine Saturation", 0.688816f},
        {"Fine Value", 1.0f}, {"Paint Impasto On/Off", 0.0f}}},
      {"NPoint4", "NPoint3",
       {{"Fine Mask Render Only On/Off", 0.0f}, {"Fine Hue", 0.973684f}, {"Fine Saturation", 0.459868f},
        {"Fine Value", 0.794079f}}},
      {"NNewPoint", "NPoint2",
       {{"Fine Mask P", 0.0f}, {"Fine Mask Phi", 0.0f}, {"Fine Mask Epsilon", 0.003947f},
        {"Fine Mask Scale", 0.142105f}, {"Fine Mask Render Only On/Off", 0.0f}, {"Fine Mask Invert On/Off", 0.057895f},
        {"Fine Mask Exponent", 0.915789f}, {"Medium Mask P", 0.001316f}, {"Medium Mask Phi", 0.0f},
        {"Medium Mask Epsilon", 0.0f}, {"Medium Mask Scale", 0.152632f}, {"Medium Mask Render Only On/Off", 0.070395f},
        {"Medium Mask Invert On/Off", 0.119079f}, {"Medium Mask Exponent", 1.0f}, {"Coarse Mask Exponent", 1.0f},
        {"Fine Sharpness", 0.989474f}, {"Fine Sharpness Darken Strength", 0.005263f},
        {"Fine Sharpness Brighten Strength", 0.446053f}, {"Medium Sharpness", 0.848684f},
        {"Medium Sharpness Darken Strength", 0.611842f}, {"Medium Sharpness Brighten Strength", 0.693421f},
        {"Coarse Sharpness", 0.889474f}, {"Coarse Sharpness Darken Strength", 0.668421f},
        {"Coarse Sharpness Brighten Strength", 0.769079f}, {"Fine Layer Blend", 0.12963f},
        {"Medium Layer Blend", 0.166667f}, {"Medium Strength", 0.992105f}, {"Color Density", 0.323026f},
        {"Global Saturation", 0.626974f}, {"Fine Saturation", 0.383553f}, {"Fine Value", 0.574342f},
        {"Medium Saturation", 0.240789f}, {"Medium Value", 0.605263f}, {"Coarse Saturation", 0.659211f},
        {"Coarse Value", 0.638816f}, {"Paint Impasto On/Off", 0.0f}}},
      {"NNewPoint2", "NPoint2",
       {{"Fine Mask P", 0.0f}, {"Fine Mask Phi", 0.0f}, {"Fine Mask Epsilon", 0.003947f},
        {"Fine Mask Scale", 0.188816f}, {"Fine Mask Render Only On/Off", 0.042763f},
        {"Fine Mask Invert On/Off", 0.036842f}, {"Fine Mask Exponent", 0.0f}, {"Medium Mask P", 0.0f},
        {"Medium Mask Phi", 0.0f}, {"Medium Mask Epsilon", 0.003947f}, {"Medium Mask Scale", 0.188816f},
        {"Medium Mask Render Only On/Off", 0.042763f}, {"Medium Mask Invert On/Off", 0.036842f},
        {"Medium Mask Exponent", 0.0f}, {"Coarse Mask P", 0.0f}, {"Coarse Mask Phi", 0.0f},
        {"Coarse Mask Scale", 0.113816f}, {"Coarse Mask Render Only On/Off", 0.042763f},
        {"Coarse Mask Invert On/Off", 0.036842f}, {"Coarse Mask Exponent", 0.023684f}, {"Fine Sharpness", 0.989474f},
        {"Fine Sharpness Darken Strength", 0.005263f}, {"Fine Sharpness Brighten Strength", 0.446053f},
        {"Medium Sharpness", 0.989474f}, {"Medium Sharpness Darken Strength", 0.005263f},
        {"Medium Sharpness Brighten Strength", 0.446053f}, {"Coarse Sharpness Components", 0.833333f},
        {"Coarse Sharpness", 0.989474f}, {"Coarse Sharpness Darken Strength", 0.005263f},
        {"Coarse Sharpness Brighten Strength", 0.446053f}, {"Coarse Isotropic Gaussian On/Off", 0.938816f},
        {"Coarse Isotropic Gaussian Sigma", 0.375f}, {"Medium Strength", 0.413158f}, {"Coarse Strength", 0.990789f},
        {"Global Saturation", 0.626974f}, {"Fine Hue", 0.053947f}, {"Fine Saturation", 0.347368f},
        {"Fine Value", 0.508553f}, {"Medium Hue", 0.951316f}, {"Medium Saturation", 0.613158f},
        {"Medium Value", 0.540789f}, {"Coarse Hue", 0.013158f}, {"Coarse Saturation", 0.620395f},
        {"Coarse Value", 0.557237f}, {"Coarse Flow Field Index", 0.242105f}, {"Coarse Distort Strength", 0.050658f},
        {"Fine Uniform Stipple Strength", 0.446711f}, {"Medium Uniform Stipple Strength", 0.582895f},
        {"Medium Uniform Stipple Scale", 0.946711f}, {"Coarse Stipple On/Off", 0.031579f},
        {"Coarse Uniform Stipple On/Off", 1.0f}, {"Coarse Uniform Stipple Strength", 0.374342f},
        {"Coarse Uniform Stipple Scale", 1.0f}, {"Coarse Line Integral Iterations", 0.0f},
        {"Coarse Hatched On/Off", 0.004605f}, {"Coarse Non-Hatched Nearest Filtering On/Off", 0.0f},
        {"Coarse Diffusion Line Integral Iterations", 0.0f}, {"Coarse Diffusion Dimension Multiplier", 0.0f},
        {"Coarse Dilation/Erosion Iterations", 0.142763f}, {"Mask Dilation/Erosion Then Distort On/Off", 0.980263f},
        {"Fine Mask Flow Field Dilation On/Off", 0.0f}, {"Fine Mask Flow Field Dilation/Erosion Iterations", 0.150658f},
        {"Fine Mask Gradient Dilation On/Off", 0.969079f},
        {"Fine Mask Gradient Dilation/Erosion Iterations", 0.115789f}, {"Medium Mask Flow Field Dilation On/Off", 0.0f},
        {"Medium Mask Flow Field Dilation/Erosion Iterations", 0.150658f},
        {"Medium Mask Gradient Dilation On/Off", 0.969079f},
        {"Medium Mask Gradient Dilation/Erosion Iterations", 0.115789f}, {"Coarse Mask Gradient Dilation On/Off", 0.0f},
        {"Coarse Mask Gradient Dilation/Erosion Iterations", 0.078289f},
        {"Coarse Normal Map Flow Field Index", 0.225658f}, {"Paint Impasto On/Off", 0.0f}}},
      {"NNewPoint3", "NNewPoint2",
       {{"Fine Layer Blend", 0.166667f}, {"Medium Layer Blend", 0.203704f}}},
      {"NNewPoint4", "NNewPoint",
       {{"Fine Layer Blend", 0.018519f}, {"Medium Layer Blend", 0.018519f}, {"Fine Saturation", 0.325658f},
        {"Fine Value", 0.732237f}, {"Medium Saturation", 0.451974f}, {"Medium Value", 0.541447f},
        {"Coarse Saturation", 0.535526f}, {"Coarse Value", 0.763158f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::set<std::string> expected;
    for (const sChange& change : c.changes) {
      expected.insert(change.name);
      EXPECT_EQ(Preset(c.code).Value(change.name), change.value) << change.name;
    }
    EXPECT_EQ(expected.size(), c.changes.size());
    EXPECT_EQ(Differences(c.relative, c.code), expected);
  }
}

// Switches are sent values between 0 and 1 too; above 0.5 they are on.
TEST_F(PointPresetsTest, SwitchValuesBetweenZeroAndOne) {
  const std::set<float> on = {0.994079f, 0.980263f, 0.969079f, 0.966447f, 0.938816f, 0.791447f};
  const std::set<float> off = {0.119079f, 0.115132f, 0.106579f, 0.070395f, 0.057895f, 0.055921f, 0.042763f,
                               0.0375f,   0.036842f, 0.031579f, 0.018421f, 0.015789f, 0.011184f, 0.004605f};
  std::set<float> sent;
  for (const char* code : kPointCodes) {
    for (const sPresetEntry& entry : Preset(code).entries) {
      const bool isSwitch = entry.name.size() > 6 && entry.name.compare(entry.name.size() - 6, 6, "On/Off") == 0;
      if (isSwitch && entry.value != 0.0f && entry.value != 1.0f) sent.insert(entry.value);
    }
  }
  std::set<float> expected = on;
  expected.insert(off.begin(), off.end());
  EXPECT_EQ(sent, expected);
  for (float value : on) EXPECT_GT(value, 0.5f);
  for (float value : off) EXPECT_LT(value, 0.5f);
}

// A layer blend is one of 27 modes, each owning an equal share of [0, 1].
TEST_F(PointPresetsTest, LayerBlendValuesSelectTheirModes) {
  const struct {
    float value;
    int mode;
  } cases[] = {{0.240741f, 6}, {0.203704f, 5}, {0.166667f, 4}, {0.12963f, 3}, {0.018519f, 0}};
  std::set<float> known;
  for (const auto& c : cases) {
    known.insert(c.value);
    EXPECT_EQ(std::min(int(27.0f * c.value), 26), c.mode) << c.value;
  }
  for (const char* code : kPointCodes) {
    for (const char* name : {"Fine Layer Blend", "Medium Layer Blend", "Coarse Layer Blend"})
      EXPECT_TRUE(known.count(*Preset(code).Value(name))) << name << " in " << code;
  }
}

class PointStyleTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_library.LoadBuiltIn(&error)) << error;
  }
  CPresetLibrary m_library;
};

TEST_F(PointStyleTest, EachCodeSendsItsPresetWithTheCommonDryBrush) {
  for (const char* code : kPointCodes) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    m_target.blendModes.clear();
    SF::setStyle(code);
    EXPECT_EQ(SF::dryBrushImageNameForStyle(code), "dryDabwork.png");
    EXPECT_EQ(m_target.blendModes, std::vector<unsigned>{1u});
    const sPreset* preset = m_library.Find(code);
    ASSERT_NE(preset, nullptr);
    ASSERT_EQ(m_target.sent.size(), preset->entries.size());
    for (std::size_t i = 0; i < m_target.sent.size(); ++i) {
      EXPECT_EQ(m_target.sent[i].first, preset->entries[i].name);
      EXPECT_EQ(m_target.sent[i].second, preset->entries[i].value);
    }
  }
}

TEST_F(PointStyleTest, ACodeSelectsOnlyItsOwnStyleAndNoneIsInTheMenu) {
  const auto& menu = SF::styleTypes();
  for (const char* code : kPointCodes) {
    EXPECT_TRUE(SF::hasPreset(code)) << code;
    EXPECT_EQ(std::find(menu.begin(), menu.end(), code), menu.end()) << code;
  }
  for (const char* code : {"npoint", "NPOINT2", "NNewpoint", "NPoint ", "NPoint5", "NNewPoint0"}) {
    SCOPED_TRACE(code);
    m_target.sent.clear();
    SF::setStyle(code);
    EXPECT_TRUE(m_target.sent.empty());
  }
}

TEST_F(PointStyleTest, NPointAfterNPoint2ReturnsTheFifteenNamesToTheirDefaults) {
  for (const std::string& name : kLongListOnly) m_target.defaults[name] = 0.25f;
  m_target.values = m_target.defaults;
  SF::setStyle("NPoint2");
  EXPECT_EQ(m_target.values["Paint Impasto On/Off"], 1.0f);
  m_target.sent.clear();
  SF::setStyle("NPoint");
  EXPECT_EQ(m_target.sent.size(), 171u);
  for (const std::string& name : kLongListOnly) EXPECT_EQ(m_target.values[name], 0.25f) << name;
  // Applying it again changes nothing.
  const dabwork_testing::RecordingTarget::Values once = m_target.values;
  SF::setStyle("NPoint");
  EXPECT_EQ(m_target.values, once);
}

TEST_F(PointStyleTest, StyleSpecificValuesAreThePresets) {
  // "Color Density", "Paint Height Scale", "Dispersion Strength", "Turbulence Strength", "Paint Shininess Material".
  const auto& names = SF::styleSpecificAdjustments();
  ASSERT_EQ(names.size(), 5u);
  for (const char* code : kPointCodes) {
    SCOPED_TRACE(code);
    const bool lessDense = std::string(code) == "NNewPoint" || std::string(code) == "NNewPoint4";
    const std::array<float, 5> values = {lessDense ? 0.323026f : 0.5f, 0.5f, 0.0f, 0.0f, 0.45f};
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(SF::adjustmentValue(names[i], code), double(values[i])) << names[i];
  }
  // A name NPoint does not send reads as its default.
  m_target.defaults["Fine Hue"] = 0.25f;
  EXPECT_EQ(SF::adjustmentValue("Fine Hue", "NPoint"), 0.25);
  EXPECT_EQ(SF::adjustmentValue("Fine Hue", "NPoint3"), double(0.888816f));
}

}  // namespace
