#include "app/editing/CatalogueEditPresets.h"

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/adjustments/AdjustmentsFactory.h"

std::string CatalogueEditPresets::titleForAdjustment(StateAdjustment adjustment) {
  switch (adjustment) {
    case StateAdjustment::StyleStrength: return AdjustmentsFactory::kPaintTitle;
    case StateAdjustment::ColorStrength: return AdjustmentsFactory::kColorTitle;
    case StateAdjustment::CanvasStrength: return AdjustmentsFactory::kCanvasTitle;
    case StateAdjustment::Brightness: return "Brightness";
    case StateAdjustment::Contrast: return "Contrast";
    case StateAdjustment::Saturation: return "Saturation";
    case StateAdjustment::Vibrance: return "Vibrance";
    case StateAdjustment::Density: return "Density";
    case StateAdjustment::Exposure: return "Exposure";
    case StateAdjustment::Shadows: return "Shadows";
    case StateAdjustment::Highlights: return "Highlights";
    case StateAdjustment::Temperature: return "Temperature";
    case StateAdjustment::Hue: return "Hue";
    case StateAdjustment::Sharpness: return "Sharpness";
    case StateAdjustment::Vignette: return "Vignette";
    case StateAdjustment::Edge: return "Edge";
    case StateAdjustment::Thickness: return "Thickness";
    case StateAdjustment::Scale: return {};
    case StateAdjustment::Grain: return "Grain";
    case StateAdjustment::Turbulence: return "Texture";
    case StateAdjustment::Original: return "Realism";
    case StateAdjustment::Faces: return "Faces";
    case StateAdjustment::Shininess: return "Sheen";
  }
  return {};
}

void CatalogueEditPresets::setColor(const std::string& name) { AdjustmentColorFactory::setColor(name); }

void CatalogueEditPresets::setAdjustmentDefaults() { AdjustmentsFactory::setAdjustmentDefaults(); }

double CatalogueEditPresets::adjustmentValue(StateAdjustment adjustment) {
  const Adjustment1DPtr control = AdjustmentsFactory::adjustmentForAdjustment(titleForAdjustment(adjustment));
  return control ? control->adjustmentValue() : m_scale;
}

std::function<double()> CatalogueEditPresets::renderQueueAdjustmentReader(StateAdjustment adjustment) {
  if (adjustment == StateAdjustment::ColorStrength) return {};
  const Adjustment1DPtr control = AdjustmentsFactory::adjustmentForAdjustment(titleForAdjustment(adjustment));
  if (!control) return {};
  return [control] { return control->adjustmentValue(); };
}

void CatalogueEditPresets::setAdjustmentValue(StateAdjustment adjustment, double value) {
  const Adjustment1DPtr control = AdjustmentsFactory::adjustmentForAdjustment(titleForAdjustment(adjustment));
  if (control) {
    control->setAdjustmentValue(value);
  } else {
    m_scale = value;
  }
}

EditStateHost::RedrawAttributes CatalogueEditPresets::redrawAttributes(StateAdjustment adjustment) {
  // A control that acts only in the painting's finish is redrawn from the cached painting; any other
  // changes the painting's layers and is painted again in full.
  const Adjustment1DPtr control = AdjustmentsFactory::adjustmentForAdjustment(titleForAdjustment(adjustment));
  return EditStateHost::RedrawAttributes{control != nullptr && control->actsOnFinish(), 0};
}

void CatalogueEditPresets::setCanvas(const std::string& name) { AdjustmentCanvasFactory::setCanvas(name); }

std::string CatalogueEditPresets::canvasForStyle(const std::string& styleCode) {
  return AdjustmentCanvasFactory::canvasForStyle(styleCode);
}

bool CatalogueEditPresets::isAutoCanvas(const std::string& name) { return AdjustmentCanvasFactory::isAutoCanvas(name); }
