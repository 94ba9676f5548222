#pragma once

// The editing screen's presets as far as they exist: the adjustments an undo state keeps, read and set
// through the adjustment catalogue (AdjustmentsFactory), and the catalogue's reset. The colour and canvas
// presets are not built yet: choosing a colour or a canvas sets nothing, no canvas belongs to a style and
// no canvas is automatic. The undo states' "Scale" has no control in the catalogue: it keeps the value it
// was last given (0.5 at first). Main thread.

#include "app/editing/PigmoraEditViewControllerServices.h"

class CatalogueEditPresets final : public PigmoraEditPresets {
public:
  static constexpr double kInitialScale = 0.5;

  // The colour preset of that name (AdjustmentColorFactory).
  void setColor(const std::string& name) override;
  void setCanvas(const std::string&) override {}
  std::string canvasForStyle(const std::string&) override { return {}; }
  bool isAutoCanvas(const std::string&) override { return false; }
  void setAdjustmentDefaults() override;
  double adjustmentValue(StateAdjustment adjustment) override;
  void setAdjustmentValue(StateAdjustment adjustment, double value) override;
  EditStateHost::RedrawAttributes redrawAttributes(StateAdjustment adjustment) override;

  // The catalogue title of the state's adjustment; empty for one without a control.
  static std::string titleForAdjustment(StateAdjustment adjustment);

private:
  double m_scale = kInitialScale;
};
