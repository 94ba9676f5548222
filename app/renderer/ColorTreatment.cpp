#include "app/renderer/ColorTreatment.h"

#include <algorithm>
#include <cmath>

#include "app/renderer/BasicColorGraphicsController.h"
#include "app/renderer/ColorGraphicsController.h"

namespace ColorTreatmentDetail {

// A basic setting moved from neutral (0.5) by the share.
double Scaled(double value, double share) { return 0.5 + (value - 0.5) * share; }

}  // namespace ColorTreatmentDetail

double ColorTreatmentShare(double unitStrength) {
  const double u = std::isfinite(unitStrength) ? std::clamp(unitStrength, 0.0, 1.0) : 1.0;
  return 0.4 + 0.6 * u;
}

void ApplyColorTreatmentStrength(const sColorTreatment& treatment, double unitStrength,
                                 ColorGraphicsController* color, BasicColorGraphicsController* basic) {
  using ColorTreatmentDetail::Scaled;
  const double u = std::isfinite(unitStrength) ? std::clamp(unitStrength, 0.0, 1.0) : 1.0;
  if (color != nullptr) color->SetStrength(u);
  if (basic == nullptr) return;
  const double share = ColorTreatmentShare(u);
  basic->SetContrast(Scaled(treatment.contrast, share));
  basic->SetBrightness(Scaled(treatment.brightness, share));
  basic->SetSaturation(Scaled(treatment.saturation, share));
  basic->SetVibrance(Scaled(treatment.vibrance, share));
  basic->SetShadows(Scaled(treatment.shadows, share));
  basic->SetHighlights(Scaled(treatment.highlights, share));
  basic->SetExposure(Scaled(treatment.exposure, share));
  basic->SetTemperature(Scaled(treatment.temperature, share));
  // The hue block is compiled in only while a treatment turns the hue.
  basic->SetHueShiftEnabled(treatment.hueShift != 0.0);
  basic->SetHueShift(treatment.hueShift * share);
}

void ApplyColorTreatment(const sColorTreatment& treatment, double unitStrength, ColorGraphicsController* color,
                         BasicColorGraphicsController* basic) {
  if (color != nullptr) {
    color->SetEnabled(treatment.recolor);
    color->SetNormal(treatment.normal);
    color->SetUseColorTexture(treatment.useColorTexture);
    color->SetUseHSV(treatment.hsv);
    color->SetSepia(treatment.sepia);
    color->SetGrayscale(treatment.grayscale);
    color->SetSimplified(treatment.simplified);
    color->SetSimplificationLevel(std::max(1, treatment.simplificationLevel));
    // The blend and the source steer how the palette is built: both go first.
    color->SetBlendMode(treatment.blendMode);
    color->SetGradientSource(treatment.gradientSource);
    if (treatment.useColorTexture && !treatment.palette.empty()) {
      // A lookup table needs the colour texture to land in; the first picture makes it otherwise.
      if (color->ColorTexture() == nullptr) color->CreateTextures();
      color->BuildPalette(treatment.palette, treatment.sortOrder, treatment.interpolate);
    }
  }
  if (basic != nullptr) basic->SetTemperatureEnabled(true);
  ApplyColorTreatmentStrength(treatment, unitStrength, color, basic);
}
