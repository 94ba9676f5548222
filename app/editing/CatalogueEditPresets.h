#pragma once

// The editing screen's presets as far as they exist: the adjustments an undo state keeps, read and set
// through the adjustment catalogue (AdjustmentsFactory), and the catalogue's reset. Canvases are laid by
// the canvas factory (AdjustmentCanvasFactory), "Auto" standing for the style's own canvas; colours by the
// colour factory (AdjustmentColorFactory). The undo states' "Scale" has no control in the catalogue: it
// keeps the value it was last given (0.5 at first). Main thread.

#include "app/editing/PigmoraEditViewControllerServices.h"

class CatalogueEditPresets final : public PigmoraEditPresets {
public:
  static constexpr double kInitialScale = 0.5;

  // The colour preset of that name (AdjustmentColorFactory).
  void setColor(const std::string& name) override;
  void setCanvas(const std::string& name) override;
  std::string canvasForStyle(const std::string& styleCode) override;
  bool isAutoCanvas(const std::string& name) override;
  void setAdjustmentDefaults() override;
  double adjustmentValue(StateAdjustment adjustment) override;
  // The painting's adjustments are read through their shared controls; the colour preset's strength and
  // the undo states' "Scale" are kept on the main thread and have no reader.
  std::function<double()> renderQueueAdjustmentReader(StateAdjustment adjustment) override;
  void setAdjustmentValue(StateAdjustment adjustment, double value) override;
  EditStateHost::RedrawAttributes redrawAttributes(StateAdjustment adjustment) override;

  // The catalogue title of the state's adjustment; empty for one without a control.
  static std::string titleForAdjustment(StateAdjustment adjustment);

private:
  double m_scale = kInitialScale;
};
