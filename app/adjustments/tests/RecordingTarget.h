#pragma once

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/AdjustmentTarget.h"
#include "app/renderer/BundleImageResourceLoader.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace dabwork_testing {

// A painting that records what reaches it; its defaults are 0.25 for a few names.
class RecordingTarget final : public IAdjustmentTarget {
public:
  RecordingTarget() {
    for (const char* name : {"A", "B", "C", "Color Density", "Paint Height Scale", "Global Strength"})
      defaults[name] = 0.25f;
    values = defaults;
  }
  void setAdjustment(const std::string& name, float value) override {
    sent.emplace_back(name, value);
    values[name] = value;
  }
  float getAdjustment(const std::string& name) override { return values.count(name) ? values[name] : 0.0f; }
  Values defaultAdjustments() override { return defaults; }
  void setAdjustmentDefaults() override { values = defaults; }
  void setAdjustmentDefaultsExcluding(const std::vector<std::string>& excluded) override {
    resetExcluding = std::set<std::string>(excluded.begin(), excluded.end());
    for (const auto& [name, value] : defaults)
      if (!resetExcluding->count(name)) values[name] = value;
  }
  Values adjustmentDefaultsExcluding(const std::vector<std::string>& excluded) override {
    Values result;
    for (const auto& [name, value] : defaults)
      if (std::find(excluded.begin(), excluded.end(), name) == excluded.end()) result[name] = value;
    return result;
  }
  void setDryBrushTexture(const tk::ImagePtr& image) override {
    ++textures;
    lastTexture = image;
  }
  void setDryBrushBlendMode(unsigned mode) override { blendModes.push_back(mode); }
  struct sCanvas {
    tk::ImagePtr texture, density;
    double red = 0, green = 0, blue = 0, height = 0, strength = 0, shininess = 0;
  };
  void setCanvasTexture(const tk::ImagePtr& texture, const tk::ImagePtr& density, const tk::Color& color,
                        double heightMultiplier, double strengthMultiplier, double shininess) override {
    sCanvas canvas{texture, density, 0, 0, 0, heightMultiplier, strengthMultiplier, shininess};
    double alpha = 1;
    color.getRed(&canvas.red, &canvas.green, &canvas.blue, &alpha);
    canvases.push_back(canvas);
  }

  Values defaults;
  Values values;
  std::vector<std::pair<std::string, float>> sent;
  std::optional<std::set<std::string>> resetExcluding;
  int textures = 0;
  tk::ImagePtr lastTexture;
  std::vector<unsigned> blendModes;
  std::vector<sCanvas> canvases;
};

// The factories send to a recording painting for the length of a test.
class RecordingTargetTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The dry-brush textures load by name from the generated resources, as they do for the painting.
    BundleImageResourceLoader::Install(DABWORK_TEST_RESOURCE_DIR);
    AdjustmentGraphicsFactory::setTarget(&m_target);
    AdjustmentStyleFactory::resetForTesting();
  }
  void TearDown() override {
    AdjustmentGraphicsFactory::setTarget(nullptr);
    ToolkitTest::TearDown();
  }
  RecordingTarget m_target;
};

}  // namespace dabwork_testing
