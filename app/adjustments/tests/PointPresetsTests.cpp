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

// The later point styles: NNewPoint5 sends the 192-name list, the other eight the 193-name list, which adds the
// blend bug switch; both lists send the three original strengths right after the input downsampling.
constexpr std::size_t kLaterStyles = 9;
const std::array<const char*, kLaterStyles> kLaterCodes = {"NNewPoint5",  "NNewPoint6",  "NNewPoint7",
                                                           "NNewPoint8",  "NNewPoint9",  "NNewPoint9A",
                                                           "NNewPoint9B", "NNewPoint9C", "NNewPoint9D"};
const char* const kBlendBug = "Original Blend Shader Program Bug";

TEST_F(PointPresetsTest, TheLaterListsSendTheOriginalStrengthsFirst) {
  const Names first192 = {"Pigmora Style",           "Scaled Input Texture Downsample Index", "Fine Original Strength",
                          "Medium Original Strength", "Coarse Original Strength",              "Fine Mask P"};
  const Names first193 = {"Pigmora Style",
                          "Scaled Input Texture Downsample Index",
                          "Fine Original Strength",
                          "Medium Original Strength",
                          "Coarse Original Strength",
                          kBlendBug,
                          "Fine Mask P"};
  const Names list192 = NamesOf("NNewPoint5");
  const Names list193 = NamesOf("NNewPoint6");
  ASSERT_EQ(list192.size(), 192u);
  ASSERT_EQ(list193.size(), 193u);
  EXPECT_EQ(Names(list192.begin(), list192.begin() + 6), first192);
  EXPECT_EQ(Names(list193.begin(), list193.begin() + 7), first193);
  for (const Names* list : {&list192, &list193}) {
    const auto coarse = std::find(list->begin(), list->end(), "Coarse Strength");
    ASSERT_NE(coarse, list->end());
    EXPECT_EQ(*(coarse + 1), "Surface Strength");
    EXPECT_EQ(list->back(), "Paint Shininess");
    EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size());
  }
  // The 193-name list is the 192-name one with the blend bug switch sixth.
  Names withBug = list192;
  withBug.insert(withBug.begin() + 5, kBlendBug);
  EXPECT_EQ(list193, withBug);
  for (const char* code : kLaterCodes) {
    if (std::string(code) == "NNewPoint5") continue;
    EXPECT_EQ(NamesOf(code), list193) << code;
    EXPECT_EQ(Preset(code).Value(kBlendBug), 1.0f) << code;
  }
  // Past the moved names, the common order; the long point list plus the six names both lists add.
  const sPreset* order = m_library.FindTemplate("NamesMaster");
  ASSERT_NE(order, nullptr);
  std::size_t place = 0;
  for (auto name = list193.begin() + 6; name != list193.end(); ++name) {
    const auto at = std::find_if(order->entries.begin() + place, order->entries.end(),
                                 [&](const sPresetEntry& entry) { return entry.name == *name; });
    ASSERT_NE(at, order->entries.end()) << *name << " is out of order";
    place = std::size_t(at - order->entries.begin()) + 1;
  }
  std::set<std::string> added(list192.begin(), list192.end());
  for (const std::string& name : NamesOf("NPoint2")) EXPECT_EQ(added.erase(name), 1u) << name;
  EXPECT_EQ(added, (std::set<std::string>{"Fine Original Strength", "Medium Original Strength",
                                          "Coarse Original Strength", "Tone Mapping Non Per Component Method On/Off",
                                          "Color Graphics Controller Render Position",
                                          "Paint Impasto Covers Surface On/Off"}));
}

// The names whose values are not the same in the eight of the 193-name list, with NNewPoint5's value too;
// the position is the one in the 193-name list.
TEST_F(PointPresetsTest, TheLaterSignatureValues) {
  const struct {
    std::size_t position;
    const char* name;
    std::array<float, kLaterStyles> values;
  } rows[] = {
      {3, "Fine Original Strength",
       {0.0f, 0.005952f, 0.002976f, 0.002976f, 0.002976f, 0.002976f, 0.0f, 0.980921f, 0.980921f}},
      {4, "Medium Original Strength", {0.0f, 0.005952f, 1.0f, 1.0f, 0.002976f, 0.002976f, 0.0f, 1.0f, 1.0f}},
      {5, "Coarse Original Strength",
       {0.0f, 0.011905f, 0.011905f, 0.011905f, 0.011905f, 0.011905f, 0.0f, 0.996053f, 0.996053f}},
      {8, "Fine Mask Phi", {0.009211f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.003947f, 0.003947f}},
      {9, "Fine Mask Epsilon",
       {0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.15f, 0.15f}},
      {11, "Fine Mask Render Only On/Off", {0.0f, 0.864087f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {12, "Fine Mask Invert On/Off", {0.106579f, 0.036842f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {13, "Fine Mask Exponent", {0.074342f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.034211f, 0.034211f}},
      {15, "Medium Mask Phi", {0.234868f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.047368f, 0.047368f}},
      {16, "Medium Mask Epsilon",
       {0.304605f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.003947f, 0.002632f, 0.002632f}},
      {17, "Medium Mask Scale",
       {0.806579f, 0.188816f, 0.188816f, 0.188816f, 0.188816f, 0.188816f, 0.188816f, 0.148684f, 0.148684f}},
      {18, "Medium Mask Render Only On/Off",
       {0.115132f, 0.011905f, 0.864087f, 0.864087f, 0.0f, 0.0f, 0.0f, 0.864087f, 0.864087f}},
      {19, "Medium Mask Invert On/Off",
       {0.106579f, 0.036842f, 0.036842f, 0.036842f, 0.0f, 0.0f, 0.0f, 0.036842f, 0.036842f}},
      {20, "Medium Mask Exponent", {0.074342f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.097368f, 0.097368f}},
      {21, "Coarse Mask P", {0.005921f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.003947f, 0.003947f}},
      {22, "Coarse Mask Phi", {0.008553f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.025f, 0.025f}},
      {23, "Coarse Mask Epsilon", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.104605f, 0.104605f}},
      {27, "Coarse Mask Exponent",
       {0.953947f, 0.023684f, 0.023684f, 0.023684f, 0.023684f, 0.023684f, 0.023684f, 0.115132f, 0.115132f}},
      {53, "Fine Layer Blend",
       {0.796296f, 0.685185f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f, 0.018519f}},
      {66, "Color Density", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.447368f, 0.436184f}},
      {70, "Fine Hue", {0.973684f, 0.003968f, 0.0f, 0.0f, 0.09127f, 0.09127f, 0.0f, 0.0f, 0.230263f}},
      {71, "Fine Saturation",
       {0.529762f, 0.53373f, 0.519841f, 0.519841f, 0.690476f, 0.690476f, 0.5f, 0.519841f, 0.565132f}},
      {72, "Fine Value",
       {0.794079f, 0.522817f, 0.418651f, 0.418651f, 0.486111f, 0.486111f, 0.5f, 0.418651f, 0.648026f}},
      {73, "Medium Hue", {0.0f, 0.0f, 0.003968f, 0.003968f, 0.065476f, 0.065476f, 0.0f, 0.003968f, 0.938158f}},
      {74, "Medium Saturation",
       {0.475198f, 0.52381f, 0.563492f, 0.563492f, 0.418651f, 0.418651f, 0.5f, 0.563492f, 0.677632f}},
      {75, "Medium Value",
       {0.491071f, 0.540789f, 0.671627f, 0.671627f, 0.446429f, 0.446429f, 0.5f, 0.671627f, 0.542763f}},
      {76, "Coarse Hue", {0.0f, 0.013158f, 0.013158f, 0.013158f, 0.001984f, 0.952381f, 0.0f, 0.013158f, 0.0f}},
      {77, "Coarse Saturation",
       {0.427579f, 0.615079f, 0.615079f, 0.615079f, 0.695437f, 0.695437f, 0.5f, 0.615079f, 0.580263f}},
      {78, "Coarse Value",
       {0.580357f, 0.557237f, 0.557237f, 0.557237f, 0.694444f, 0.694444f, 0.5f, 0.557237f, 0.559211f}},
      {101, "Fine Stipple On/Off",
       {0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.816447f, 0.816447f}},
      {105, "Medium Stipple On/Off",
       {0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.102632f, 0.102632f}},
      {107, "Medium Uniform Stipple Strength",
       {0.594737f, 0.582895f, 0.420635f, 0.420635f, 0.582895f, 0.582895f, 0.582895f, 0.420635f, 0.420635f}},
      {109, "Coarse Stipple On/Off",
       {0.011184f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.031579f, 0.096711f, 0.096711f}},
      {133, "Mask Dilation/Erosion Then Distort On/Off",
       {0.0f, 0.939484f, 0.939484f, 0.939484f, 0.939484f, 0.939484f, 0.0f, 0.939484f, 0.939484f}},
      {135, "Fine Mask Flow Field Dilation/Erosion Iterations",
       {0.056579f, 0.050595f, 0.146825f, 0.146825f, 0.146825f, 0.146825f, 0.146825f, 0.146825f, 0.146825f}},
      {136, "Fine Mask Gradient Dilation On/Off", {1.0f, 0.969079f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {137, "Fine Mask Gradient Dilation/Erosion Iterations",
       {0.132237f, 0.115789f, 0.011905f, 0.011905f, 0.011905f, 0.011905f, 0.011905f, 0.011905f, 0.011905f}},
      {139, "Medium Mask Flow Field Dilation/Erosion Iterations",
       {0.056579f, 0.150658f, 0.050595f, 0.050595f, 0.092262f, 0.092262f, 0.092262f, 0.050595f, 0.050595f}},
      {140, "Medium Mask Gradient Dilation On/Off",
       {1.0f, 0.969079f, 0.969079f, 0.969079f, 1.0f, 1.0f, 1.0f, 0.969079f, 0.969079f}},
      {141, "Medium Mask Gradient Dilation/Erosion Iterations",
       {0.132237f, 0.115789f, 0.115789f, 0.115789f, 0.011905f, 0.011905f, 0.011905f, 0.115789f, 0.115789f}},
      {151, "Quantization Levels",
       {0.28125f, 0.28125f, 0.28125f, 0.28125f, 0.28125f, 0.28125f, 0.017857f, 0.28125f, 0.28125f}},
      {174, "Paint Impasto On/Off", {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f}},
  };
  const Names list192 = NamesOf("NNewPoint5");
  const Names list193 = NamesOf("NNewPoint6");
  std::set<std::string> matrix;
  for (const auto& row : rows) {
    matrix.insert(row.name);
    EXPECT_EQ(list193[row.position - 1], row.name);
    EXPECT_EQ(list192[row.position > 6 ? row.position - 2 : row.position - 1], row.name);
    for (std::size_t i = 0; i < kLaterStyles; ++i)
      EXPECT_EQ(Preset(kLaterCodes[i]).Value(row.name), row.values[i]) << row.name << " in " << kLaterCodes[i];
  }
  ASSERT_EQ(matrix.size(), 42u);
  // Every other name has one value in all eight: they agree in 151 values.
  std::set<std::string> varying;
  for (const sPresetEntry& entry : Preset("NNewPoint6").entries) {
    for (std::size_t i = 2; i < kLaterStyles; ++i) {
      if (Preset(kLaterCodes[i]).Value(entry.name) != entry.value) varying.insert(entry.name);
    }
  }
  EXPECT_EQ(varying, matrix);
}

// Outside the matrix NNewPoint5 departs from NNewPoint6 in these 59 names (positions in the 193-name list).
TEST_F(PointPresetsTest, NNewPoint5DepartsFromNNewPoint6InNinetyFourValues) {
  const struct {
    std::size_t position;
    const char* name;
    float value;
  } rows[] = {
      {10, "Fine Mask Scale", 0.806579f}, {14, "Medium Mask P", 0.275f}, {24, "Coarse Mask Scale", 0.617763f},
      {25, "Coarse Mask Render Only On/Off", 0.015789f}, {26, "Coarse Mask Invert On/Off", 0.0375f},
      {29, "Tone Mapping Per Component On/Off", 0.055921f}, {31, "Sharpness Sigma", 0.473684f},
      {32, "Sharpness K", 0.3f}, {33, "Sharpness Saturation Strength", 0.5f}, {34, "Sharpness Value Strength", 0.5f},
      {36, "Fine Sharpness", 0.171875f}, {37, "Fine Sharpness Darken Strength", 0.021053f},
      {38, "Fine Sharpness Brighten Strength", 0.187829f}, {40, "Medium Sharpness", 0.171875f},
      {41, "Medium Sharpness Darken Strength", 0.021053f}, {42, "Medium Sharpness Brighten Strength", 0.187829f},
      {43, "Coarse Sharpness Components", 1.0f}, {44, "Coarse Sharpness", 0.24523f},
      {45, "Coarse Sharpness Darken Strength", 0.021053f}, {46, "Coarse Sharpness Brighten Strength", 0.219901f},
      {51, "Coarse Isotropic Gaussian On/Off", 0.018421f}, {52, "Coarse Isotropic Gaussian Sigma", 0.017105f},
      {55, "Coarse Layer Blend", 0.796296f}, {57, "Fine Strength", 0.5f}, {60, "Coarse Strength", 1.0f},
      {68, "Global Saturation", 0.6f}, {79, "ST Smooth On/Off", 1.0f}, {80, "Fine Flow Field Index", 0.242105f},
      {81, "Medium Flow Field Index", 0.242105f}, {82, "Coarse Flow Field Index", 0.094737f},
      {92, "Coarse Distort Strength", 0.0f}, {96, "Fine Perturb Flow Field On/Off", 1.0f},
      {97, "Medium Perturb Flow Field On/Off", 1.0f}, {98, "Coarse Perturb Flow Field On/Off", 1.0f},
      {99, "Medium Scaled Image Index", 0.1f}, {103, "Fine Uniform Stipple Strength", 0.338158f},
      {104, "Fine Uniform Stipple Scale", 0.642105f}, {108, "Medium Uniform Stipple Scale", 0.198684f},
      {110, "Coarse Uniform Stipple On/Off", 0.994079f}, {111, "Coarse Uniform Stipple Strength", 0.402632f},
      {112, "Coarse Uniform Stipple Scale", 0.195395f}, {115, "Coarse Line Integral Iterations", 0.078289f},
      {116, "Fine Hatched On/Off", 0.004605f}, {117, "Medium Hatched On/Off", 0.004605f},
      {118, "Coarse Hatched On/Off", 0.0f}, {121, "Coarse Non-Hatched Nearest Filtering On/Off", 1.0f},
      {122, "Fine Diffusion Line Integral Iterations", 0.750658f},
      {124, "Medium Diffusion Line Integral Iterations", 0.750658f},
      {126, "Coarse Diffusion Line Integral Iterations", 0.215789f},
      {127, "Coarse Diffusion Dimension Multiplier", 0.021711f}, {130, "Fine Dilation/Erosion Iterations", 0.359211f},
      {131, "Medium Dilation/Erosion Iterations", 0.359211f}, {132, "Coarse Dilation/Erosion Iterations", 0.361184f},
      {134, "Fine Mask Flow Field Dilation On/Off", 1.0f}, {138, "Medium Mask Flow Field Dilation On/Off", 1.0f},
      {144, "Coarse Mask Gradient Dilation On/Off", 0.791447f},
      {145, "Coarse Mask Gradient Dilation/Erosion Iterations", 0.1625f},
      {154, "Coarse Normal Map Flow Field Index", 0.576316f}, {173, "Paint Enable On/Off", 0.0f}
  };
  const sPreset& nnewpoint5 = Preset("NNewPoint5");
  const sPreset& nnewpoint6 = Preset("NNewPoint6");
  const Names list193 = NamesOf("NNewPoint6");
  std::set<std::string> further;
  for (const auto& row : rows) {
    further.insert(row.name);
    EXPECT_EQ(list193[row.position - 1], row.name);
    EXPECT_EQ(nnewpoint5.Value(row.name), row.value) << row.name;
    EXPECT_NE(nnewpoint6.Value(row.name), row.value) << row.name;
  }
  ASSERT_EQ(further.size(), 59u);
  std::set<std::string> departing;
  for (const sPresetEntry& entry : nnewpoint5.entries) {
    if (nnewpoint6.Value(entry.name) != entry.value) departing.insert(entry.name);
  }
  EXPECT_EQ(departing.size(), 94u);
  // 35 of them are in the matrix; the 59 are the rest.
  std::set<std::string> outsideMatrix;
  for (const std::string& name : departing) {
    bool varies = false;
    for (std::size_t i = 2; i < kLaterStyles; ++i)
      varies = varies || Preset(kLaterCodes[i]).Value(name) != nnewpoint6.Value(name);
    if (!varies) outsideMatrix.insert(name);
  }
  EXPECT_EQ(outsideMatrix, further);
  EXPECT_FALSE(nnewpoint5.Value(kBlendBug));
}

TEST_F(PointPresetsTest, WhatAllNineLaterStylesSendAlike) {
  const struct {
    const char* name;
    float value;
  } rows[] = {
      {"Pigmora Style", 0.0f},
      {"Scaled Input Texture Downsample Index", 0.0f},
      {"Fine Uniform Stipple On/Off", 1.0f},
      {"Medium Uniform Stipple On/Off", 1.0f},
      {"Fine Dry Dabwork Strength", 0.0f},
      {"Medium Dry Dabwork Strength", 0.0f},
      {"Coarse Dry Dabwork Strength", 0.0f},
      {"Dispersion Strength", 0.0f},
      {"Turbulence Strength", 0.0f},
      {"Quantize On/Off", 0.0f},
      {"Purple On/Off", 0.0f},
      {"Fine Distort Strength", 0.030921f},
      {"Medium Distort Strength", 0.030921f},
      {"Fine Distort Iterations", 0.0f},
      {"Medium Distort Iterations", 0.0f},
      {"Coarse Distort Iterations", 0.0f},
      {"Fine Distort Dimension Multiplier", 0.125f},
      {"Medium Distort Dimension Multiplier", 0.125f},
      {"Coarse Distort Dimension Multiplier", 0.125f},
      {"Distort Texture Format", 0.090132f},
      {"Fine Isotropic Gaussian On/Off", 0.938816f},
      {"Medium Isotropic Gaussian On/Off", 0.938816f},
      {"Fine Isotropic Gaussian Sigma", 0.375f},
      {"Medium Isotropic Gaussian Sigma", 0.375f},
      {"Fine Add To Normal Map On/Off", 1.0f},
      {"Medium Add To Normal Map On/Off", 1.0f},
      {"Coarse Add To Normal Map On/Off", 1.0f},
      {"Use Strength For Coarse Normal Map On/Off", 1.0f},
      {"Surface Use For Normal Map On/Off", 1.0f},
      {"Use Surface Constant Color On/Off", 1.0f},
      {"Surface Constant Color Strength", 0.0f},
      {"Surface Strength", 1.0f},
      {"Surface Height Scale", 0.015f},
      {"Paint Height Scale", 0.5f},
      {"Fine Layer Paint Height Scale", 0.25f},
      {"Medium Layer Paint Height Scale", 0.25f},
      {"Coarse Layer Paint Height Scale", 0.25f},
      {"Fine Layer Paint Strength", 1.0f},
      {"Medium Layer Paint Strength", 1.0f},
      {"Coarse Layer Paint Strength", 1.0f},
      {"Paint Dabwork Scale", 0.153846f},
      {"Global Height Scale", 0.18f},
      {"Paint Light Direction X", 0.27f},
      {"Paint Light Direction Y", 0.73f},
      {"Paint Light Direction Z", 1.0f},
      {"Paint Ambient Light", 0.12f},
      {"Paint Diffuse Light", 0.473684f},
      {"Paint Shininess Material", 0.45f},
      {"Paint Shininess", 0.68125f},
  };
  for (const auto& row : rows) {
    for (const char* code : kLaterCodes)
      EXPECT_EQ(Preset(code).Value(row.name), row.value) << row.name << " in " << code;
  }
  int alike = 0;
  for (const sPresetEntry& entry : Preset("NNewPoint5").entries) {
    bool same = true;
    for (const char* code : kLaterCodes) same = same && Preset(code).Value(entry.name) == entry.value;
    alike += same;
  }
  EXPECT_EQ(alike, 91);
  // Switches that differ in value but read alike.
  for (const char* code : kLaterCodes) {
    SCOPED_TRACE(code);
    const sPreset& preset = Preset(code);
    const bool eight = std::string(code) != "NNewPoint5";
    EXPECT_GT(*preset.Value("Coarse Uniform Stipple On/Off"), 0.5f);
    EXPECT_EQ(preset.Value("Coarse Uniform Stipple On/Off"), eight ? 1.0f : 0.994079f);
    for (const char* name : {"Fine Hatched On/Off", "Medium Hatched On/Off", "Coarse Hatched On/Off",
                             "Medium Stipple On/Off", "Coarse Stipple On/Off"})
      EXPECT_LT(*preset.Value(name), 0.5f) << name;
    const bool fineStipple = std::string(code) == "NNewPoint9C" || std::string(code) == "NNewPoint9D";
    EXPECT_EQ(*preset.Value("Fine Stipple On/Off") > 0.5f, fineStipple);
    EXPECT_EQ(preset.Value("Coarse Isotropic Gaussian On/Off"), eight ? 0.938816f : 0.018421f);
    EXPECT_EQ(preset.Value("Coarse Isotropic Gaussian Sigma"), eight ? 0.375f : 0.017105f);
    EXPECT_EQ(preset.Value("Paint Enable On/Off"), eight ? 1.0f : 0.0f);
    const bool impasto = eight && std::string(code) != "NNewPoint9B";
    EXPECT_EQ(preset.Value("Paint Impasto On/Off"), impasto ? 1.0f : 0.0f);
  }
}

// Each later style against its relative: how many values change, and for some, which.
TEST_F(PointPresetsTest, EachLaterStyleChangesItsNumberOfValues) {
  const struct {
    const char* code;
    const char* relative;
    std::size_t changed;
  } cases[] = {{"NNewPoint7", "NNewPoint6", 17}, {"NNewPoint8", "NNewPoint7", 0},   {"NNewPoint9", "NNewPoint7", 16},
               {"NNewPoint9A", "NNewPoint9", 1}, {"NNewPoint9B", "NNewPoint9", 15}, {"NNewPoint9C", "NNewPoint7", 17},
               {"NNewPoint9C", "NNewPoint9", 33}, {"NNewPoint9D", "NNewPoint9C", 10}};
  for (const auto& c : cases) EXPECT_EQ(Differences(c.relative, c.code).size(), c.changed) << c.code;

  EXPECT_EQ(Preset("NNewPoint7").entries, Preset("NNewPoint8").entries);
  EXPECT_EQ(Differences("NNewPoint9", "NNewPoint9A"), std::set<std::string>{"Coarse Hue"});
  EXPECT_EQ(Preset("NNewPoint9").Value("Coarse Hue"), 0.001984f);
  EXPECT_EQ(Preset("NNewPoint9A").Value("Coarse Hue"), 0.952381f);

  const std::set<std::string> colours = {"Fine Hue",   "Fine Saturation",   "Fine Value",
                                         "Medium Hue", "Medium Saturation", "Medium Value",
                                         "Coarse Hue", "Coarse Saturation", "Coarse Value"};
  std::set<std::string> expected9B = colours;
  expected9B.insert({"Fine Original Strength", "Medium Original Strength", "Coarse Original Strength",
                     "Mask Dilation/Erosion Then Distort On/Off", "Quantization Levels", "Paint Impasto On/Off"});
  EXPECT_EQ(Differences("NNewPoint9", "NNewPoint9B"), expected9B);
  std::set<std::string> expected9D = colours;
  expected9D.insert("Color Density");
  EXPECT_EQ(Differences("NNewPoint9C", "NNewPoint9D"), expected9D);
  // NNewPoint9B's colours are neutral: no hue, saturation and value in the middle of their range.
  for (const std::string& name : colours)
    EXPECT_EQ(Preset("NNewPoint9B").Value(name), name.find("Hue") != std::string::npos ? 0.0f : 0.5f) << name;
}

// Integer adjustments read min + int((max - min + 1) * value), capped at max.
TEST_F(PointPresetsTest, LaterIntegerValuesReadAsStated) {
  const auto read = [](float value, int min, int max) {
    return std::min(int(float(max - min + 1) * value + float(min)), max);
  };
  const struct {
    const char* code;
    const char* name;
    int min, max, reading;
  } cases[] = {
      {"NNewPoint6", "Fine Layer Blend", 0, 26, 18},
      {"NNewPoint5", "Fine Layer Blend", 0, 26, 21},
      {"NNewPoint5", "Coarse Layer Blend", 0, 26, 21},
      {"NNewPoint7", "Fine Layer Blend", 0, 26, 0},
      {"NNewPoint6", "Quantization Levels", 1, 16, 5},
      {"NNewPoint9B", "Quantization Levels", 1, 16, 1},
      {"NNewPoint7", "Fine Mask Flow Field Dilation/Erosion Iterations", 0, 16, 2},
      {"NNewPoint6", "Medium Mask Flow Field Dilation/Erosion Iterations", 0, 16, 2},
      {"NNewPoint6", "Fine Mask Gradient Dilation/Erosion Iterations", 0, 16, 1},
      {"NNewPoint9", "Medium Mask Flow Field Dilation/Erosion Iterations", 0, 16, 1},
      {"NNewPoint6", "Fine Mask Flow Field Dilation/Erosion Iterations", 0, 16, 0},
      {"NNewPoint7", "Fine Mask Gradient Dilation/Erosion Iterations", 0, 16, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read(*Preset(c.code).Value(c.name), c.min, c.max), c.reading) << c.name << " in " << c.code;
  for (const char* code : kLaterCodes) {
    EXPECT_EQ(Preset(code).Value("Quantize On/Off"), 0.0f) << code;
    const bool thenDistort = std::string(code) != "NNewPoint5" && std::string(code) != "NNewPoint9B";
    EXPECT_EQ(Preset(code).Value("Mask Dilation/Erosion Then Distort On/Off"), thenDistort ? 0.939484f : 0.0f) << code;
  }
  EXPECT_GT(*Preset("NNewPoint6").Value("Fine Mask Render Only On/Off"), 0.5f);
  EXPECT_LT(*Preset("NNewPoint6").Value("Medium Mask Render Only On/Off"), 0.5f);
  EXPECT_GT(*Preset("NNewPoint5").Value("Coarse Mask Gradient Dilation On/Off"), 0.5f);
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
  std::vector<const char*> codes(kPointCodes.begin(), kPointCodes.end());
  codes.insert(codes.end(), kLaterCodes.begin(), kLaterCodes.end());
  for (const char* code : codes) {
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
  std::vector<const char*> codes(kPointCodes.begin(), kPointCodes.end());
  codes.insert(codes.end(), kLaterCodes.begin(), kLaterCodes.end());
  for (const char* code : codes) {
    EXPECT_TRUE(SF::hasPreset(code)) << code;
    EXPECT_EQ(std::find(menu.begin(), menu.end(), code), menu.end()) << code;
  }
  for (const char* code :
       {"npoint", "NPOINT2", "NNewpoint", "NPoint ", "NPoint5", "NNewPoint0", "NNewPoint9E", "nnewpoint9a"}) {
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

TEST_F(PointStyleTest, NNewPoint5LeavesTheBlendBugSwitchToTheReset) {
  m_target.defaults[kBlendBug] = 0.0f;
  m_target.values = m_target.defaults;
  SF::setStyle("NNewPoint6");
  EXPECT_EQ(m_target.values[kBlendBug], 1.0f);
  m_target.sent.clear();
  SF::setStyle("NNewPoint5");
  EXPECT_EQ(m_target.sent.size(), 192u);
  EXPECT_EQ(m_target.values[kBlendBug], 0.0f);
  for (const char* code : kLaterCodes) {
    if (std::string(code) == "NNewPoint5") continue;
    SF::setStyle("NNewPoint5");
    SF::setStyle(code);
    EXPECT_EQ(m_target.values[kBlendBug], 1.0f) << code;
    const dabwork_testing::RecordingTarget::Values once = m_target.values;
    SF::setStyle(code);
    EXPECT_EQ(m_target.values, once) << code;
  }
}

TEST_F(PointStyleTest, ReadingTheLaterStylesGivesTheirValues) {
  const SF::Values seven = SF::adjustmentValuesForStyle("NNewPoint7");
  EXPECT_TRUE(m_target.sent.empty());
  EXPECT_EQ(SF::adjustmentValuesForStyle("NNewPoint8"), seven);
  for (const sPresetEntry& entry : m_library.Find("NNewPoint7")->entries) {
    ASSERT_TRUE(seven.count(entry.name)) << entry.name;
    EXPECT_EQ(seven.at(entry.name), entry.value) << entry.name;
  }
  const SF::Values nine = SF::adjustmentValuesForStyle("NNewPoint9");
  const SF::Values nineA = SF::adjustmentValuesForStyle("NNewPoint9A");
  ASSERT_EQ(nine.size(), nineA.size());
  std::set<std::string> differing;
  for (const auto& [name, value] : nine) {
    if (nineA.count(name) && nineA.at(name) != value) differing.insert(name);
  }
  EXPECT_EQ(differing, std::set<std::string>{"Coarse Hue"});
  // NNewPoint5 does not send the blend bug switch: reading it gives the default.
  m_target.defaults[kBlendBug] = 0.0f;
  EXPECT_EQ(SF::adjustmentValue(kBlendBug, "NNewPoint5"), 0.0);
  EXPECT_EQ(SF::adjustmentValue(kBlendBug, "NNewPoint6"), 1.0);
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
