// The desktop bridge's colour panel. The panel is a dialog of the application's own process (the shared
// colour picker presenter), not a service of the plug-in: the bridge client keeps the panel's block, its
// colour and whether it opened the panel, and turns the presenter's colours into four sRGB numbers.

#include "app/shell/DeskBridge.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/CLog.h"
#include "platform/toolkit/presentation/ColorPickerPresenter.h"

namespace {

using QV::Foundation::CLog;

constexpr const char* kPanelTitle = "Colours";

struct ColorPanelState {
  tk::Color color = tk::Color::whiteColor();
  DeskBridge::ColorChangedBlock block;
  // Set while a panel opened by showColorPanel has not been closed.
  bool opened = false;
  // Tells the presenter's closures of an older opening apart from the current one's.
  std::shared_ptr<int> opening;
};

ColorPanelState& panelState() {
  static ColorPanelState state;
  return state;
}

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

// Asks the presenter for the panel with the current colour; the closures of earlier openings go quiet.
void openPanel() {
  ColorPanelState& state = panelState();
  tk::ColorPickerPresenter::Request request;
  request.color = state.color;
  request.title = kPanelTitle;
  request.showsAlpha = false;
  request.continuous = true;
  auto opening = std::make_shared<int>(0);
  state.opening = opening;
  state.opened = true;
  std::weak_ptr<int> current = opening;
  tk::ColorPickerPresenter::shared().pickColor(
      request,
      [current](const tk::Color& color) {
        if (!current.expired()) DeskBridge::colorUpdate(color);
      },
      [current](const std::optional<tk::Color>& chosen) {
        if (current.expired()) return;
        ColorPanelState& closing = panelState();
        closing.opened = false;
        closing.opening.reset();
        // The last change was reported already; a different final colour is reported too.
        if (chosen && !(*chosen == closing.color)) DeskBridge::colorUpdate(*chosen);
      });
}

}  // namespace

DeskBridge::ColorArray DeskBridge::colorArray(const tk::Color& color) {
  double red = 0.0, green = 0.0, blue = 0.0, alpha = 0.0;
  if (!color.getRed(&red, &green, &blue, &alpha)) {
    // A pattern has no single colour: the presenter reports its drawing colour.
    const tk::Color drawn = tk::Color::fromQt(color.toQt());
    drawn.getRed(&red, &green, &blue, &alpha);
  }
  return {float(clamp01(red)), float(clamp01(green)), float(clamp01(blue)), float(clamp01(alpha))};
}

void DeskBridge::setColorPanelColor(const ColorArray& color) {
  if (color.size() < 4) {
    CLog::Format("DeskBridge: a colour needs four numbers, not %zu; the panel keeps its colour", color.size());
    return;
  }
  if (!std::all_of(color.begin(), color.begin() + 4, [](float value) { return std::isfinite(value); })) {
    CLog::Line("DeskBridge: a colour with a number that is not finite; the panel keeps its colour");
    return;
  }
  ColorPanelState& state = panelState();
  state.color = tk::Color::rgb(clamp01(color[0]), clamp01(color[1]), clamp01(color[2]), clamp01(color[3]));
  // A showing panel takes the colour at once; its own colour is not a change the user made.
  if (colorPanelIsVisible()) openPanel();
}

void DeskBridge::showColorPanel(ColorChangedBlock block) {
  ColorPanelState& state = panelState();
  state.block = std::move(block);
  if (colorPanelIsVisible()) return;
  openPanel();
}

void DeskBridge::hideColorPanel() {
  if (!colorPanelIsVisible()) return;
  ColorPanelState& state = panelState();
  state.opened = false;
  state.opening.reset();
  tk::ColorPickerPresenter::shared().dismissPicker();
}

bool DeskBridge::colorPanelIsVisible() {
  return panelState().opened && tk::ColorPickerPresenter::shared().isShowingPicker();
}

void DeskBridge::colorUpdate(const tk::Color& color) {
  const ColorArray components = colorArray(color);
  ColorPanelState& state = panelState();
  state.color = tk::Color::rgb(components[0], components[1], components[2], components[3]);
  // A copy: the block may replace itself.
  if (ColorChangedBlock block = state.block) block(components);
}

void DeskBridge::resetColorPanelForTesting() {
  hideColorPanel();
  panelState() = ColorPanelState();
}
