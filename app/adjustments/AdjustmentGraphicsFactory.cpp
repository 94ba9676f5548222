#include "app/adjustments/AdjustmentGraphicsFactory.h"

#include <optional>
#include <set>

#include "app/adjustments/AdjustmentTarget.h"
#include "app/renderer/CameraGraphicsView.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

// The painting view as the adjustments' target.
class PaintingViewTarget final : public IAdjustmentTarget {
public:
  void setAdjustment(const std::string& name, float value) override {
    if (auto* view = CameraGraphicsView::sharedInstance()) view->setAdjustment(name, value);
  }
  float getAdjustment(const std::string& name) override {
    auto* view = CameraGraphicsView::sharedInstance();
    return view != nullptr ? view->getAdjustment(name) : 0.0f;
  }
  Values defaultAdjustments() override {
    auto* view = CameraGraphicsView::sharedInstance();
    return view != nullptr ? view->defaultAdjustmentsDictionary() : Values{};
  }
  void setAdjustmentDefaults() override {
    if (auto* view = CameraGraphicsView::sharedInstance()) view->setAdjustmentDefaults();
  }
  void setAdjustmentDefaultsExcluding(const std::vector<std::string>& excluded) override {
    if (auto* view = CameraGraphicsView::sharedInstance()) view->setAdjustmentDefaultsExcludingAdjustments(excluded);
  }
  Values adjustmentDefaultsExcluding(const std::vector<std::string>& excluded) override {
    auto* view = CameraGraphicsView::sharedInstance();
    return view != nullptr ? view->getAdjustmentDefaultsExcludingAdjustments(excluded) : Values{};
  }
  void setDryBrushTexture(const tk::ImagePtr& image) override {
    if (auto* view = CameraGraphicsView::sharedInstance()) view->setDryBrushTexture(image);
  }
  void setDryBrushBlendMode(unsigned mode) override {
    if (auto* view = CameraGraphicsView::sharedInstance()) view->setDryBrushBlendMode(mode);
  }
  void setCanvasTexture(const tk::ImagePtr& texture, const tk::ImagePtr& density, const tk::Color& color,
                        double heightMultiplier, double strengthMultiplier, double shininess) override {
    if (auto* view = CameraGraphicsView::sharedInstance())
      view->setCanvasTexture(texture, density, color, heightMultiplier, strengthMultiplier, shininess);
  }
};

IAdjustmentTarget* g_target = nullptr;
// Open only while an apply runs, and while a capture runs.
std::optional<std::set<std::string>> g_touched;
std::optional<AdjustmentGraphicsFactory::Values> g_captured;

}  // namespace

void AdjustmentGraphicsFactory::setTarget(IAdjustmentTarget* target) { g_target = target; }

IAdjustmentTarget* AdjustmentGraphicsFactory::target() {
  static PaintingViewTarget paintingView;
  return g_target != nullptr ? g_target : &paintingView;
}

void AdjustmentGraphicsFactory::setAdjustment(const std::string& name, double value) {
  if (g_touched) g_touched->insert(name);
  if (g_captured) {
    (*g_captured)[name] = static_cast<float>(value);
    return;
  }
  target()->setAdjustment(name, static_cast<float>(value));
}

void AdjustmentGraphicsFactory::applyAdjustments(const Block& block) {
  if (g_touched) {
    CLog::Line("AdjustmentGraphicsFactory: an apply inside an apply is refused; its block runs in the open one");
    if (block) block();
    return;
  }
  g_touched.emplace();
  if (block) block();
  for (const std::string& name : persistentAdjustments()) g_touched->insert(name);
  const std::vector<std::string> excluded(g_touched->begin(), g_touched->end());
  g_touched.reset();
  if (g_captured) {
    for (const auto& [name, value] : target()->adjustmentDefaultsExcluding(excluded)) (*g_captured)[name] = value;
  } else {
    target()->setAdjustmentDefaultsExcluding(excluded);
  }
}

AdjustmentGraphicsFactory::Values AdjustmentGraphicsFactory::getCachedAdjustments(const Block& block) {
  if (g_captured) {
    CLog::Line("AdjustmentGraphicsFactory: a capture inside a capture is refused; nothing is captured for it");
    return {};
  }
  g_captured.emplace();
  if (block) block();
  Values values = std::move(*g_captured);
  g_captured.reset();
  return values;
}

std::vector<std::string> AdjustmentGraphicsFactory::persistentAdjustments() {
  return {"Surface Scale",
          "Global Surface Strength",
          "Unsharp Mask Sigma",
          "Unsharp Mask Strength",
          "Blur Sigma",
          "Features Strength",
          "Global Strength",
          "CA 1 Vignette On/Off",
          "CA 1 Vignette Begin",
          "CA 1 Vignette End",
          "CA 1 Vignette Sharpness",
          "CA 1 Vignette Color R",
          "CA 1 Vignette Color G",
          "CA 1 Vignette Color B",
          "CA 1 Vignette Transparent On/Off",
          "CA 1 Vignette Nonlinear Blending On/Off",
          "Global Original Strength",
          "Transparency Mask Input On/Off",
          "Transparency Mask Segmentation On/Off",
          "Transparency Mask Surface Transparent On/Off",
          "Transparency Mask Combine Submasks On/Off"};
}

double AdjustmentGraphicsFactory::getAdjustment(const std::string& name) { return target()->getAdjustment(name); }

double AdjustmentGraphicsFactory::getAdjustmentDefault(const std::string& name) {
  const Values defaults = target()->defaultAdjustments();
  const auto found = defaults.find(name);
  return found != defaults.end() ? found->second : 0.0;
}

void AdjustmentGraphicsFactory::setAdjustmentDefaults() { target()->setAdjustmentDefaults(); }

AdjustmentGraphicsFactory::Values AdjustmentGraphicsFactory::defaultAdjustmentsDictionary() {
  return target()->defaultAdjustments();
}
