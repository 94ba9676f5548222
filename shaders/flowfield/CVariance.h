#pragma once

// CVariance: the parameter stage of the local-variance mask. The flow-aligned XDoG and tone-mapping
// programs measure, at every pixel, the variance of the samples they are about to filter along the
// gradient and turn it into a factor on their sampling step: where the image is busy the kernel shrinks,
// where it is flat it keeps its length (or the reverse, inverted).
//
// The stage publishes ten adjustments ("%@ Variance On/Off", "%@ Variance Strength", "%@ Variance Invert
// On/Off", "%@ Variance Eq Equation", "%@ Variance Eq Edge", "%@ Variance Eq Exponent", "%@ Variance Eq
// Sigma", "%@ Variance Eq Offset", "%@ Variance Min Dimension", "%@ Variance Sigma") and gives the programs
// the uniform declarations (Uniforms), the step-scale expression (Equation) and the uniform values
// (SetUniforms); the GLSL function that measures the variance is a CShaderPrograms function
// (FragmentShaderFunctionVarianceComputation).
//
// A setting that feeds a uniform updates it on the attached slots while the mask is on; one that shapes the
// text retires them while the mask is on; switching the mask retires them always. Every effective change
// ends with Process(). Unit values that are not finite are refused; integer settings decode capped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"
#include "shaders/core/CStageAdjustmentTable.h"
#include "shaders/flowfield/CShaderTestAdjustments.h"

namespace QV::Shaders {

class CVariance : public CShaderTestAdjustments {
public:
  enum class EEquation : std::int32_t { Smoothstep = 0, Exponent = 1, Gaussian = 2 };
  static constexpr int kEquationMaximum = 2;
  static constexpr int kMinDimensionMaximum = 3;

  struct sAdjustmentsEnable {
    bool equation = true;  // the five "Eq" adjustments
    bool strength = true;
    bool sigma = true;
    bool minDimension = true;
    bool enable = true;
    bool invertEnable = true;
  };
  // Ranges (min, max) of the float settings and of the minimum dimension, for owners that need them.
  struct sRanges {
    QV::Math::CVector2<float> equationEdge;
    QV::Math::CVector2<float> equationExponent;
    QV::Math::CVector2<float> equationSigma;
    QV::Math::CVector2<float> equationOffset;
    QV::Math::CVector2<float> minDimension;
    QV::Math::CVector2<float> sigma;
  };
  static const sRanges s_ranges;

  CVariance();
  ~CVariance() override;

  float EncodeEnable() const;
  void DecodeAdjustmentEnable(float unitValue);
  // Stored as its unit value.
  float EncodeStrength() const;
  void DecodeAdjustmentStrength(float unitValue);
  float EncodeInvertEnable() const;
  void DecodeAdjustmentInvertEnable(float unitValue);

  QV_STAGE_SETTING_DECLARATIONS(Equation, EEquation);

  QV_STAGE_SETTING_DECLARATIONS(EquationEdge, float);

  QV_STAGE_SETTING_DECLARATIONS(EquationExponent, float);

  QV_STAGE_SETTING_DECLARATIONS(EquationSigma, float);

  QV_STAGE_SETTING_DECLARATIONS(EquationOffset, float);

  QV_STAGE_SETTING_DECLARATIONS(MinDimension, int);

  QV_STAGE_SETTING_DECLARATIONS(Sigma, float);

  QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES;
  virtual void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                              const sAdjustmentsEnable& enable);
  // Every setting, whether published or not: what the getter answers after the setter, from the values alone.
  static void AddValueAfterSetAdjustmentBlocks(const RegisterValueAfterSetBlock& registerBlock, const std::string& prefix);

  // The uniform declarations of the selected equation; empty for an equation outside 0 ... 2.
  QV::Graphics::CSource Uniforms() const;
  // The right-hand side, with its closing ";\n", of the statement that multiplies the sampling step of a
  // kernel of n samples by the mask's factor. Empty (with a log line) for an equation outside 0 ... 2 or
  // an n that is not a positive odd number.
  QV::Graphics::CSource Equation(int n) const;
  // The equation's uniforms and uVarianceStrength on the program; nothing while the mask is off or for an
  // empty slot.
  void SetUniforms(QV::Graphics::IShaderProgram*& program) const;

  sAdjustmentsEnable m_adjustmentsEnable;
  // Channels (0 r, 1 g, 2 b, 3 a) of the texture the variance is measured on; the owner sets them.
  std::vector<int> m_components;
  // A template with exactly one "%s" applied to each sample read (empty: the plain read); the owner sets it.
  std::string m_sampleFormat;
  float m_equationEdge = 0.025f;
  float m_equationExponent = 0.048f;
  float m_equationSigma = 0.0085f;
  float m_equationOffset = 0.0f;
  EEquation m_equation = EEquation::Gaussian;
  float m_strength = 0.0f;
  float m_sigma = 0.0f;
  int m_minDimension = 0;
  bool m_enable = false;
  bool m_invertEnable = false;

private:
  // The rules of the settings, in the order of their names.
  static const CStageAdjustmentTable<CVariance>& AdjustmentTable();
};

}  // namespace QV::Shaders
