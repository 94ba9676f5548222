// The single controls of the side bar: the vignette (over the second colour-adjustment stage) and the edge
// (over the eight variance stages). Every value goes through the adjustment registry, so the stages see
// exactly what a preset setting the same adjustments would give them.

#include <array>
#include <cmath>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "foundation/CTestAdjustments.h"
#include "graphics/IDevice.h"

using QV::Foundation::CTestAdjustments;
using QV::Shaders::CColorAdjustments;
using QV::Shaders::CVariance;

namespace {

// Where the vignette starts, from the corners (amount 0) in to 0.116 (amount 1).
const CTestAdjustments::Range kVignetteRange{0.116f, 0.707107f};
const CTestAdjustments::Range kVignetteSharpnessRange{0.0f, 1.0f};
// Below this amount the vignette is switched off.
constexpr float kVignetteOnAmount = 0.04f;
// The edge value at which the strength is full and the sigma starts to rise.
constexpr float kEdgeSigmaKnee = 0.2f;

// The variance adjustments the edge control writes, each group in the level order Fine, Medium, Coarse,
// Features.
constexpr std::array<const char*, 4> kEdgeLevels{"Fine", "Medium", "Coarse", "Features"};
constexpr std::array<const char*, 2> kVarianceStages{" Mask Variance", " Sharpness Variance"};

// The unit value of the variance stages' own default equation sigma.
float DefaultEquationSigmaUnit() {
  const CVariance stage;
  return stage.EncodeEquationSigma();
}

bool FiniteSetterValue(float value, const char* what) {
  if (std::isfinite(value)) return true;
  CLog::Format("PigmoraGraphicsController::%s: the value %f is not a number; nothing is set", what, double(value));
  return false;
}

}  // namespace

void PigmoraGraphicsController::SetVignette(float value, bool reconstruct) {
  if (!FiniteSetterValue(value, "SetVignette")) return;
  const float c = CTestAdjustments::ClampAdjustmentValue(value);
  if (!CTestAdjustments::AdjustmentValuesDifferent(c, GetVignette())) return;
  const float amount = 2.0f * std::fabs(c - 0.5f);
  const float begin = CTestAdjustments::DecodeAdjustmentFlipFloatToFloat(amount, kVignetteRange);
  SetAdjustment("CA 1 Vignette Begin", false, CColorAdjustments::EncodeVignetteBegin(begin));
  // Above the threshold by more than float rounding, so that values the same distance either side of
  // the middle switch alike (0.48 and 0.52 are both off).
  const bool on = amount > kVignetteOnAmount && CTestAdjustments::AdjustmentValuesDifferent(amount, kVignetteOnAmount);
  SetAdjustment("CA 1 Vignette On/Off", false, on ? 1.0f : 0.0f);
  const float k = c >= 0.5f ? 1.0f : 0.0f;
  SetAdjustment("CA 1 Vignette Color R", false, k);
  SetAdjustment("CA 1 Vignette Color G", false, k);
  SetAdjustment("CA 1 Vignette Color B", reconstruct, k);
}

float PigmoraGraphicsController::GetVignette() {
  const CColorAdjustments& stage = m_colorAdjustments[1];
  float h = 0.5f * CTestAdjustments::EncodeAdjustmentFloatToFlipFloat(stage.VignetteRange.x, kVignetteRange);
  // While the vignette is drawn transparent the stage holds the stand-in colour; the chosen one is kept aside.
  const bool black = m_transparentVignette ? m_savedVignetteColor == QV::Math::CVector3<float>(0.0f, 0.0f, 0.0f)
                                           : stage.VignetteColor == QV::Math::CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f);
  if (black) h = -h;
  return CTestAdjustments::ClampAdjustmentValue(h + 0.5f);
}

void PigmoraGraphicsController::SetVignetteSharpness(float value, bool reconstruct) {
  if (!FiniteSetterValue(value, "SetVignetteSharpness")) return;
  SetAdjustment("CA 1 Vignette Sharpness", reconstruct,
                CTestAdjustments::DecodeAdjustmentFloatToFloat(value, kVignetteSharpnessRange));
}

float PigmoraGraphicsController::GetVignetteSharpness() {
  return CTestAdjustments::EncodeAdjustmentFloatToFloat(m_colorAdjustments[1].VignetteSharpness,
                                                        kVignetteSharpnessRange, false);
}

void PigmoraGraphicsController::SetEdge(float value, bool reconstruct) {
  if (!FiniteSetterValue(value, "SetEdge")) return;
  const float strength = CTestAdjustments::EncodeAdjustmentFloatToFloat(value, {1.0f, kEdgeSigmaKnee}, true);
  const float t = CTestAdjustments::EncodeAdjustmentFloatToFloat(value, {0.0f, kEdgeSigmaKnee}, true);
  const float minimumSigma = CVariance::s_ranges.equationSigma.x;
  const float defaultSigma = CVariance::DecodeEquationSigma(DefaultEquationSigmaUnit());
  const float sigma = CTestAdjustments::DecodeAdjustmentFloatToFloat(t, {minimumSigma, defaultSigma});
  const float on = value < 1.0f ? 1.0f : 0.0f;
  const float sigmaUnit = CVariance::EncodeEquationSigma(sigma);

  const std::array<std::pair<const char*, float>, 3> settings{
      {{" On/Off", on}, {" Strength", strength}, {" Eq Sigma", sigmaUnit}}};
  for (std::size_t stage = 0; stage < kVarianceStages.size(); ++stage)
    for (std::size_t setting = 0; setting < settings.size(); ++setting)
      for (std::size_t level = 0; level < kEdgeLevels.size(); ++level) {
        const bool last =
            stage + 1 == kVarianceStages.size() && setting + 1 == settings.size() && level + 1 == kEdgeLevels.size();
        SetAdjustment(std::string(kEdgeLevels[level]) + kVarianceStages[stage] + settings[setting].first,
                      last && reconstruct, settings[setting].second);
      }
}

float PigmoraGraphicsController::GetEdge() {
  const float strength = GetAdjustment("Fine Sharpness Variance Strength");
  if (strength < 1.0f)
    return CTestAdjustments::ClampAdjustmentValue(kEdgeSigmaKnee + (1.0f - kEdgeSigmaKnee) * (1.0f - strength));
  const float e0 = DefaultEquationSigmaUnit();
  return kEdgeSigmaKnee *
         CTestAdjustments::EncodeAdjustmentFloatToFloat(GetAdjustment("Fine Sharpness Variance Eq Sigma"), {0.0f, e0},
                                                        false);
}

void PigmoraGraphicsController::SetEdgeSigma(float value, bool reconstruct) {
  if (!FiniteSetterValue(value, "SetEdgeSigma")) return;
  for (std::size_t stage = 0; stage < kVarianceStages.size(); ++stage)
    for (std::size_t level = 0; level < kEdgeLevels.size(); ++level) {
      const bool last = stage + 1 == kVarianceStages.size() && level + 1 == kEdgeLevels.size();
      SetAdjustment(std::string(kEdgeLevels[level]) + kVarianceStages[stage] + " Eq Sigma", last && reconstruct,
                    value);
    }
}

float PigmoraGraphicsController::GetEdgeSigma() { return GetAdjustment("Fine Sharpness Variance Eq Sigma"); }

const std::vector<std::string>& PigmoraGraphicsController::VignetteAndEdgeAdjustments() {
  static const std::vector<std::string> names = {
      "CA 1 Vignette Begin",   "CA 1 Vignette Color R",           "CA 1 Vignette Color G",
      "CA 1 Vignette Color B", "CA 1 Vignette Sharpness",         "Fine Sharpness Variance Strength",
      "Fine Sharpness Variance Eq Sigma"};
  return names;
}

void PigmoraGraphicsController::SetFlushInterval(int interval) {
  QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("PigmoraGraphicsController::SetFlushInterval: no device is current; the interval is not set");
    return;
  }
  device->FlushInterval(interval);
}
