#include "app/adjustments/AdjustmentColorFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "app/adjustments/ColorPalette.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace AdjustmentColorFactoryDetail {

// The colour presets carried in the program; a broken file is a logged error and its colours are missing.
const CPresetLibrary& Library() {
  static const CPresetLibrary library = [] {
    CPresetLibrary loaded;
    std::string error;
    if (!loaded.LoadBuiltIn(&error)) CLog::Line("AdjustmentColorFactory: the built-in presets are broken: " + error);
    return loaded;
  }();
  return library;
}

struct sState {
  std::string current = AdjustmentColorFactory::kNormalColor;
  sColorTreatment treatment;
  double strength = AdjustmentColorFactory::kDefaultStrength;
  AdjustmentColorFactory::Target target;
  std::uint64_t photoGeneration = 0;
};

sState& State() {
  static sState state;
  return state;
}

void Send(bool strengthOnly) {
  sState& state = State();
  if (state.target) {
    state.target(state.treatment, state.strength, strengthOnly);
    return;
  }
  if (CameraGraphicsView* view = CameraGraphicsView::sharedInstance())
    view->setColorTreatment(state.treatment, state.strength, strengthOnly);
}

}  // namespace AdjustmentColorFactoryDetail

const std::vector<std::string>& AdjustmentColorFactory::colorTypes() {
  static const std::vector<std::string> types = [] {
    std::vector<std::string> list = {kNormalColor};
    std::string group;
    for (const sColorPreset& color : AdjustmentColorFactoryDetail::Library().ColorPresets()) {
      if (color.name == kNormalColor) continue;
      if (!color.group.empty() && color.group != group) list.push_back("~" + color.group);
      group = color.group;
      list.push_back(color.name);
    }
    return list;
  }();
  return types;
}

bool AdjustmentColorFactory::hasColor(const std::string& name) { return colorPreset(name) != nullptr; }

const sColorPreset* AdjustmentColorFactory::colorPreset(const std::string& name) {
  return AdjustmentColorFactoryDetail::Library().FindColor(name);
}

bool AdjustmentColorFactory::usesPhoto(const std::string& name) {
  const sColorPreset* preset = colorPreset(name);
  return preset != nullptr && ColorPalette::usesPhoto(preset->palette);
}

sColorTreatment AdjustmentColorFactory::treatmentForColor(const std::string& name, const ColorAnalysis* analysis) {
  const sColorPreset* preset = colorPreset(name);
  if (preset == nullptr) return sColorTreatment{};
  sColorTreatment treatment = preset->treatment;
  treatment.palette = ColorPalette::colors(preset->palette, analysis);
  return treatment;
}

ColorAnalysisPtr AdjustmentColorFactory::photoAnalysis() {
  if (ColorAnalysisPtr original = AppAppearance::originalImageColorAnalysis()) return original;
  return AppAppearance::currentColorAnalysis();
}

void AdjustmentColorFactory::setColor(const std::string& name) {
  using namespace AdjustmentColorFactoryDetail;
  sState& state = State();
  std::string chosen = name;
  if (!hasColor(chosen)) {
    CLog::Line("AdjustmentColorFactory: there is no colour \"" + name + "\"; Normal is used");
    chosen = kNormalColor;
  }
  const ColorAnalysisPtr analysis = usesPhoto(chosen) ? photoAnalysis() : nullptr;
  state.current = chosen;
  state.treatment = treatmentForColor(chosen, analysis.get());
  Send(false);
}

const std::string& AdjustmentColorFactory::currentColor() { return AdjustmentColorFactoryDetail::State().current; }

void AdjustmentColorFactory::setAdjustmentDefaults() { setColor(kNormalColor); }

double AdjustmentColorFactory::colorStrength() { return AdjustmentColorFactoryDetail::State().strength; }

void AdjustmentColorFactory::setColorStrength(double unitStrength) {
  using namespace AdjustmentColorFactoryDetail;
  if (!std::isfinite(unitStrength)) {
    CLog::Line("AdjustmentColorFactory: a colour strength that is not a number is refused");
    return;
  }
  sState& state = State();
  const double strength = std::clamp(unitStrength, 0.0, 1.0);
  if (strength == state.strength) return;
  state.strength = strength;
  Send(true);
}

void AdjustmentColorFactory::analyzePhoto(const tk::ImagePtr& image, std::function<void()> applied) {
  using namespace AdjustmentColorFactoryDetail;
  const std::uint64_t generation = ++State().photoGeneration;
  // Until the new photo's analysis is in, its colours are not known: the old photo's are not used.
  AppAppearance::setOriginalImageColorAnalysis(nullptr);
  const std::shared_ptr<ColorAnalysisProvider> provider = AppAppearance::colorAnalysisProvider();
  if (!image || !provider) return;
  provider->analyzeImage(image, tk::Color::black(), [generation, applied = std::move(applied)](ColorAnalysisPtr analysis) {
    tk::MainQueue::async([generation, applied, analysis] {
      if (generation != State().photoGeneration || !analysis) return;
      AppAppearance::setOriginalImageColorAnalysis(analysis);
      if (!usesPhoto(currentColor())) return;
      setColor(currentColor());
      if (applied) applied();
    });
  });
}

void AdjustmentColorFactory::setTarget(Target target) { AdjustmentColorFactoryDetail::State().target = std::move(target); }

void AdjustmentColorFactory::resetForTesting() {
  using namespace AdjustmentColorFactoryDetail;
  // The photo generation goes on counting: an analysis still under way belongs to no later test.
  const std::uint64_t generation = State().photoGeneration;
  State() = sState{};
  State().photoGeneration = generation;
}
