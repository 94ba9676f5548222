#include "app/adjustments/AdjustmentsFactory.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

// The renderer adjustment behind each named control.
struct NamedBinding {
  const char* title;
  const char* rendererName;
};

const std::vector<NamedBinding>& namedBindings() {
  static const std::vector<NamedBinding> list = {
      {AdjustmentsFactory::kPaintTitle, "Global Strength"},
      {AdjustmentsFactory::kCanvasTitle, "Global Surface Strength"},
      {"Realism", "Global Original Strength"},
      {"Brightness", "CA 1 Exponential Brightness Strength"},
      {"Contrast", "CA 1 Luminance Contrast Strength"},
      {"Saturation", "CA 1 Exponential Saturation Strength"},
      {"Density", "Color Density"},
      {"Vibrance", "CA 1 Vibrancy Strength"},
      {"Exposure", "CA 1 Exposure"},
      {"Shadows", "CA 1 Shadows Strength"},
      {"Highlights", "CA 1 Highlights Strength"},
      {"Temperature", "CA 1 Temperature"},
      {"Hue", "CA 1 HSV Hue Offset"},
      {"Faces", "Features Strength"},
      {"Thickness", "Paint Height Scale"},
      {"Sheen", "Paint Shininess Material"},
      {"Grain", "Dispersion Strength"},
      {"Texture", "Turbulence Strength"},
      {"Sharpness", "Unsharp Mask Strength"},
  };
  return list;
}

// The painting view's single controls: no vignette at 0.5, no edge at 1.
constexpr double kVignetteDefault = 0.5;
constexpr double kEdgeDefault = 1.0;

// A control that reads and writes one value of the painting view; with no view it reads as its default.
Adjustment1DPtr paintingViewAdjustment(const std::string& title, double (CameraGraphicsView::*get)(),
                                       void (CameraGraphicsView::*set)(double), double defaultValue,
                                       bool actsOnFinish) {
  return std::make_shared<Adjustment1D>(
      title,
      [get, defaultValue] {
        CameraGraphicsView* view = CameraGraphicsView::sharedInstance();
        return view != nullptr ? (view->*get)() : defaultValue;
      },
      [set](double value) {
        if (CameraGraphicsView* view = CameraGraphicsView::sharedInstance()) (view->*set)(value);
      },
      defaultValue, actsOnFinish);
}

Adjustment1DPtr makeAdjustment(const std::string& title) {
  for (const NamedBinding& binding : namedBindings()) {
    if (title == binding.title) return std::make_shared<Adjustment1D>(title, binding.rendererName);
  }
  if (title == AdjustmentsFactory::kColorTitle) {
    // The colour preset's strength (AdjustmentColorFactory): a full repaint, as the recolouring comes
    // before the paint.
    return std::make_shared<Adjustment1D>(
        title, [] { return AdjustmentColorFactory::colorStrength(); },
        [](double value) { AdjustmentColorFactory::setColorStrength(value); }, AdjustmentColorFactory::kDefaultStrength);
  }
  if (title == "Vignette")
    return paintingViewAdjustment(title, &CameraGraphicsView::getVignette, &CameraGraphicsView::setVignette,
                                  kVignetteDefault, true);
  if (title == "Edge")
    return paintingViewAdjustment(title, &CameraGraphicsView::getEdge, &CameraGraphicsView::setEdge, kEdgeDefault,
                                  false);
  return nullptr;
}

}  // namespace

// --- Adjustment1D ---

Adjustment1D::Adjustment1D(std::string title, std::string rendererName)
    : m_title(std::move(title)), m_rendererName(std::move(rendererName)) {}

Adjustment1D::Adjustment1D(std::string title, Getter getter, Setter setter, double defaultValue, bool actsOnFinish)
    : m_title(std::move(title)),
      m_getter(std::move(getter)),
      m_setter(std::move(setter)),
      m_defaultValue(defaultValue),
      m_actsOnFinish(actsOnFinish) {}

double Adjustment1D::adjustmentValue() const {
  if (m_getter) return m_getter();
  return AdjustmentGraphicsFactory::getAdjustment(m_rendererName);
}

void Adjustment1D::setAdjustmentValue(double value) {
  if (!std::isfinite(value)) {
    CLog::Format("Adjustment1D: \"%s\" cannot take a value that is not a number; it keeps its value", m_title.c_str());
    return;
  }
  const double unit = std::clamp(value, 0.0, 1.0);
  if (m_setter) {
    m_setter(unit);
    return;
  }
  AdjustmentGraphicsFactory::setAdjustment(m_rendererName, unit);
}

double Adjustment1D::adjustmentDefaultValue() const {
  if (m_getter) return m_defaultValue;
  return AdjustmentGraphicsFactory::getAdjustmentDefault(m_rendererName);
}

void Adjustment1D::applyDefaultAdjustmentValue() { setAdjustmentValue(adjustmentDefaultValue()); }

bool Adjustment1D::actsOnFinish() const {
  if (m_getter) return m_actsOnFinish;
  return CameraGraphicsView::adjustmentActsOnFinish(m_rendererName);
}

bool Adjustment1D::isStyleSpecific() const {
  return !m_rendererName.empty() && AdjustmentStyleFactory::isStyleSpecificAdjustment(m_rendererName);
}

// --- AdjustmentsFactory ---

const std::vector<std::string>& AdjustmentsFactory::adjustmentTypes() {
  static const std::vector<std::string> types = {
      "Realism", "Brightness", "Contrast", "Saturation", "Density", "Vibrance",  "Exposure",
      "Shadows", "Highlights", "Temperature", "Hue",   "Faces",   "Thickness", "Sheen",
      "Grain",   "Texture",    "Sharpness",  "Edge",   "Vignette", kResetTitle};
  return types;
}

Adjustment1DPtr AdjustmentsFactory::adjustmentForAdjustment(const std::string& title) {
  static std::map<std::string, Adjustment1DPtr> made;
  if (const auto found = made.find(title); found != made.end()) return found->second;
  Adjustment1DPtr adjustment = makeAdjustment(title);
  if (!adjustment) return nullptr;
  made.emplace(title, adjustment);
  return adjustment;
}

Adjustment1DPtr AdjustmentsFactory::styleStrengthAdjustment() { return adjustmentForAdjustment(kPaintTitle); }
Adjustment1DPtr AdjustmentsFactory::colorStrengthAdjustment() { return adjustmentForAdjustment(kColorTitle); }
Adjustment1DPtr AdjustmentsFactory::canvasStrengthAdjustment() { return adjustmentForAdjustment(kCanvasTitle); }

std::vector<Adjustment1DPtr> AdjustmentsFactory::sideBarAdjustments() {
  std::vector<Adjustment1DPtr> rows = {styleStrengthAdjustment(), colorStrengthAdjustment(),
                                       canvasStrengthAdjustment()};
  for (const std::string& type : adjustmentTypes()) {
    if (type == kResetTitle) continue;
    rows.push_back(adjustmentForAdjustment(type));
  }
  return rows;
}

void AdjustmentsFactory::setAdjustmentDefaults() {
  for (const Adjustment1DPtr& adjustment : sideBarAdjustments()) adjustment->applyDefaultAdjustmentValue();
}

double AdjustmentsFactory::defaultValueForStyle(const Adjustment1D& adjustment, const std::string& styleCode) {
  if (adjustment.isStyleSpecific() && !styleCode.empty()) {
    return AdjustmentStyleFactory::adjustmentValue(adjustment.adjustmentName(), styleCode);
  }
  return adjustment.adjustmentDefaultValue();
}
