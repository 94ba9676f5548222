#pragma once

// The values that pass between the right-hand side bars' sliders and what they move, and the placement
// of a freshly reset signature. The application controller wires the side bars' callbacks through these,
// so the rules hold the same for the crop and the signature side bars. Plain functions; main thread
// where they touch the settings.
//
// - A rotation slider's 0...1 spans -45 to +45 degrees: angle = v * pi/2 - pi/4, and back
//   v = (angle + pi/4) / (pi/2).
// - The crop zoom slider is the cube root of the relative zoom: zoom = v^3, and back v = cbrt(zoom).
// - A freshly reset signature placement: no rotation, scale s * 160 * 0.25 / P, offset (20 / P, 20 / P)
//   and origin 0, where P is the default working size (1280) and s the screen's scale.

#include "platform/toolkit/values/Geometry.h"

class PigmoraAppSettings;

// Where a signature sits on the painting, as the placement keeps it.
struct SignaturePlacementValues {
  double rotation = 0.0;  // radians
  double scale = 0.0;
  tk::Point offset;
  int origin = 0;
};

class SideBarValueMapping {
public:
  SideBarValueMapping() = delete;

  static double rotationForSliderValue(double value);
  static double sliderValueForRotation(double rotation);
  static double zoomForSliderValue(double value);
  static double sliderValueForZoom(double zoom);

  // The placement of a freshly reset signature on a screen of the scale.
  static SignaturePlacementValues resetSignaturePlacement(double screenScale);
  // Whether the placement differs from a freshly reset one (exact comparison: a reset writes exactly
  // these values).
  static bool isSignatureTransformed(const SignaturePlacementValues& placement, double screenScale);
  // Writes the reset placement into the settings (memory only; the caller saves) and marks the stored
  // signature as normalised.
  static void resetSignatureTransform(PigmoraAppSettings& settings, double screenScale);
};
