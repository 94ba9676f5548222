#pragma once

// The mask programs: the per-level XDoG masks that decide where each brush layer paints, the per-level
// sharpness (tone-mapping XDoG) programs, the unsharp mask pair, the RGB-to-SG conversion and the two hue
// Sobel programs.
//
// The set owns the slots of these families (MaskXDoG to HueSobelAlpha) and lends them to the controller's
// shader sets, through which the parameter stages (the mask and sharpness variance of each level) retire
// them. It builds them from its own parameters and the sharpness variance stages, which it holds (the
// adjustment rules store into them), and from the levels' mask settings and the device's limits on the
// controller.
//
// Threading: as the controller's, on the render queue with the painting device current.

#include <array>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraShaderSets.h"
#include "math/CVector.h"
#include "shaders/flowfield/CVariance.h"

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

  // The parameters the mask programs alone are built from; the layers stage reads the sharpness of each
  // level to skip a level's sharpening. Per-level arrays are indexed by EMaskLevel.
  struct sParameters {
    // "%@ Sharpness", "%@ Mask Sharpness", "%@ Use Mask Sharpness On/Off" and "%@ Sharpness Components".
    std::array<float, 4> sharpness{4.5f, 4.5f, 25.0f, 4.5f};
    std::array<float, 4> maskSharpness{4.5f, 4.5f, 25.0f, 4.5f};
    std::array<bool, 4> useMaskSharpness{false, false, false, false};
    std::array<int, 4> sharpnessComponents{2, 2, 2, 2};
    // "%@ Sharpness Darken Strength" (x) and "%@ Sharpness Brighten Strength" (y).
    std::array<QV::Math::CVector2<float>, 4> darkenBrighten{
        QV::Math::CVector2<float>(1.0f, 1.0f), QV::Math::CVector2<float>(1.0f, 1.0f),
        QV::Math::CVector2<float>(1.0f, 1.0f), QV::Math::CVector2<float>(1.0f, 1.0f)};
    // "Sharpness Sigma", "Sharpness K" and "Unsharp Mask Sigma".
    float sharpnessSigma = 1.0f;
    float sharpnessK = 1.6f;
    float unsharpMaskSigma = 1.0f;
    // "Unsharp Mask Strength": the second unsharp-mask program's amount; at 0 the sharpness stage draws no
    // unsharp mask.
    float unsharpMaskStrength = 0.0f;
    // "Sharpness Saturation Strength" (x) and "Sharpness Value Strength" (y).
    QV::Math::CVector2<float> saturationAndValueStrength{0.5f, 0.5f};
    // The tone mapping of the sharpness programs.
    bool toneMappingPerComponent = true;
    bool toneMappingNonPerComponentMethod = false;
    int threeToneMappingMethods = 0;
    bool clampBug = true;
  };
  sParameters& Parameters() { return m_parameters; }
  const sParameters& Parameters() const { return m_parameters; }
  // The sharpness variance stage of a level ("%@ Sharpness Variance ..."), which retires its sharpness
  // program; it measures the value of the saturation/value image.
  QV::Shaders::CVariance& SharpnessVariance(int level) { return m_sharpnessVariance[static_cast<std::size_t>(level)]; }

private:
  PigmoraGraphicsController& m_controller;
  sParameters m_parameters;
  std::array<QV::Shaders::CVariance, 4> m_sharpnessVariance;
};
