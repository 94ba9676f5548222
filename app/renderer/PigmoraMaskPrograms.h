#pragma once

// The mask programs: the per-level XDoG masks that decide where each brush layer paints, the per-level
// sharpness (tone-mapping XDoG) programs, the unsharp mask pair, the RGB-to-SG conversion and the two hue
// Sobel programs.
//
// The set owns the slots of these families (MaskXDoG to HueSobelAlpha) and lends them to the controller's
// shader sets, through which the parameter stages (the mask and sharpness variance of each level) retire
// them. It builds them from the painting's parameters, which stay on the controller (the adjustment rules
// store into it).
//
// Threading: as the controller's, on the render queue with the painting device current.

#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraShaderSets.h"

class PigmoraGraphicsController::MaskPrograms : public PigmoraOwnedProgramSlots {
public:
  // Owns the families MaskXDoG to HueSobelAlpha.
  explicit MaskPrograms(PigmoraGraphicsController& controller);

  // The mask of every level, the sharpness programs (BuildSharpness), the unsharp mask pair, RGB to SG and
  // the hue Sobel programs; the uniforms that may change without a rebuild are set again on every call.
  void BuildMasks();
  // The sharpness program of every level and its uniforms.
  void BuildSharpness();
  // The channels a level's mask program reads with its saturation and hue switches, written into
  // components ({3} with neither, else saturation 0, always 1, hue 2 and 3); answers the one channel the
  // level's variance stage measures (3 with neither switch, else 1).
  static int MaskComponents(bool saturation, bool hue, std::vector<int>& components);
  // How the from-alpha sharpness programs rebuild the colour (an EToneMappingColorFrom value), from
  // "Three Tone Mapping Methods" and "Tone Mapping Non Per Component Method On/Off".
  int ToneMappingColorFrom() const;
  // The tap count of the unsharp-mask programs for a sigma: four sigmas truncated, made odd, at least 3.
  static int UnsharpMaskDimension(float sigma);

private:
  PigmoraGraphicsController& m_controller;
};
