#include "shaders/flowfield/CVariance.h"

#include "foundation/CLog.h"
#include "foundation/CTestAdjustments.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CStageAdjustmentTable.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Foundation::CTestAdjustments;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;

const CVariance::sRanges CVariance::s_ranges = {
    CVector2<float>(0.0f, 0.2f),   CVector2<float>(0.0f, 0.5f), CVector2<float>(0.001f, 0.02f),
    CVector2<float>(0.0f, 0.1f),   CVector2<float>(0.0f, 3.0f), CVector2<float>(0.0f, 2.5f),
};

namespace {

const CEnumerationLabels& EquationLabels() {
  static const CEnumerationLabels labels(CTestAdjustments::Pairs{{"Smoothstep", 0}, {"Exponent", 1}, {"Gaussian", 2}});
  return labels;
}

// -1 / ln 2 in single precision: exp2(k x^2) with k = -log2(e) / sigma^2 is exp(-x^2 / sigma^2).
constexpr float kNegativeLog2E = -1.44269502f;

CStageAdjustmentTable<CVariance> Table(const CVariance& stage) {
  using S = CVariance;
  const S::sAdjustmentsEnable& e = stage.m_adjustmentsEnable;
  return {{
      {"%@ Variance On/Off", e.enable, nullptr, nullptr, &S::EncodeEnable, &S::DecodeAdjustmentEnable},
      {"%@ Variance Strength", e.strength, &CTestAdjustments::UnitValueToDescription,
       &CTestAdjustments::UnitDescriptionToValue, &S::EncodeStrength, &S::DecodeAdjustmentStrength},
      {"%@ Variance Invert On/Off", e.invertEnable, nullptr, nullptr, &S::EncodeInvertEnable,
       &S::DecodeAdjustmentInvertEnable},
      {"%@ Variance Eq Equation", e.equation, &S::DescriptionEquation, &S::ValueEquation, &S::EncodeEquation,
       &S::DecodeAdjustmentEquation},
      {"%@ Variance Eq Edge", e.equation, &S::DescriptionEquationEdge, &S::ValueEquationEdge, &S::EncodeEquationEdge,
       &S::DecodeAdjustmentEquationEdge},
      {"%@ Variance Eq Exponent", e.equation, &S::DescriptionEquationExponent, &S::ValueEquationExponent,
       &S::EncodeEquationExponent, &S::DecodeAdjustmentEquationExponent},
      {"%@ Variance Eq Sigma", e.equation, &S::DescriptionEquationSigma, &S::ValueEquationSigma,
       &S::EncodeEquationSigma, &S::DecodeAdjustmentEquationSigma},
      {"%@ Variance Eq Offset", e.equation, &S::DescriptionEquationOffset, &S::ValueEquationOffset,
       &S::EncodeEquationOffset, &S::DecodeAdjustmentEquationOffset},
      {"%@ Variance Min Dimension", e.minDimension, &S::DescriptionMinDimension, &S::ValueMinDimension,
       &S::EncodeMinDimension, &S::DecodeAdjustmentMinDimension},
      {"%@ Variance Sigma", e.sigma, &S::DescriptionSigma, &S::ValueSigma, &S::EncodeSigma,
       &S::DecodeAdjustmentSigma},
  }};
}

}  // namespace

CVariance::CVariance() = default;
CVariance::~CVariance() = default;

// ---- Switches and strength ----------------------------------------------------------------------------------

float CVariance::EncodeEnable() const { return CAdjustmentCoding::EncodeSwitch(m_enable); }
void CVariance::DecodeAdjustmentEnable(float unitValue) {
  if (!StageChangeSwitch(m_enable, unitValue, "CVariance::DecodeAdjustmentEnable")) return;
  // The mask is in the program text or not: retired either way.
  DeleteAssociatedShaders();
  Process();
}

float CVariance::EncodeStrength() const { return m_strength; }
void CVariance::DecodeAdjustmentStrength(float unitValue) {
  if (!StageChangeUnit(m_strength, unitValue, "CVariance::DecodeAdjustmentStrength")) return;
  if (m_enable) UniformToAttached("uVarianceStrength", m_strength);
  Process();
}

float CVariance::EncodeInvertEnable() const { return CAdjustmentCoding::EncodeSwitch(m_invertEnable); }
void CVariance::DecodeAdjustmentInvertEnable(float unitValue) {
  if (!StageChangeSwitch(m_invertEnable, unitValue, "CVariance::DecodeAdjustmentInvertEnable")) return;
  if (m_enable) DeleteAssociatedShaders();
  Process();
}

// ---- Equation -----------------------------------------------------------------------------------------------

float CVariance::EncodeEquation() const { return EncodeEquation(m_equation); }
float CVariance::EncodeEquation(EEquation equation) { return EquationLabels().Encode(static_cast<int>(equation)); }
CVariance::EEquation CVariance::DecodeEquation(float unitValue) {
  return static_cast<EEquation>(EquationLabels().Decode(unitValue));
}
std::string CVariance::DescriptionEquation(float unitValue) { return EquationLabels().Description(unitValue); }
float CVariance::ValueEquation(std::string_view text) { return EquationLabels().Value(text); }
void CVariance::DecodeAdjustmentEquation(float unitValue) {
  if (!StageChangeInteger(m_equation, unitValue, kEquationMaximum, "CVariance::DecodeAdjustmentEquation")) return;
  if (m_enable) DeleteAssociatedShaders();
  Process();
}

#define QV_VARIANCE_FLOAT_CODERS(Name, member, range)                                                           \
  float CVariance::Encode##Name() const { return Encode##Name(member); }                                        \
  float CVariance::Encode##Name(float value) { return CAdjustmentCoding::EncodeFloat(value, s_ranges.range); }  \
  float CVariance::Decode##Name(float unitValue) {                                                              \
    return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.range);                                           \
  }                                                                                                             \
  std::string CVariance::Description##Name(float unitValue) {                                                   \
    return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.range);                                      \
  }                                                                                                             \
  float CVariance::Value##Name(std::string_view text) { return CAdjustmentCoding::ValueFloat(text, s_ranges.range); }

QV_VARIANCE_FLOAT_CODERS(EquationEdge, m_equationEdge, equationEdge)
QV_VARIANCE_FLOAT_CODERS(EquationExponent, m_equationExponent, equationExponent)
QV_VARIANCE_FLOAT_CODERS(EquationSigma, m_equationSigma, equationSigma)
QV_VARIANCE_FLOAT_CODERS(EquationOffset, m_equationOffset, equationOffset)
QV_VARIANCE_FLOAT_CODERS(Sigma, m_sigma, sigma)

#undef QV_VARIANCE_FLOAT_CODERS

void CVariance::DecodeAdjustmentEquationEdge(float unitValue) {
  if (!StageChangeFloat(m_equationEdge, unitValue, s_ranges.equationEdge, "CVariance::DecodeAdjustmentEquationEdge"))
    return;
  if (m_enable && m_equation == EEquation::Smoothstep) UniformToAttached("uVarianceEdge", m_equationEdge);
  Process();
}

void CVariance::DecodeAdjustmentEquationExponent(float unitValue) {
  if (!StageChangeFloat(m_equationExponent, unitValue, s_ranges.equationExponent,
                        "CVariance::DecodeAdjustmentEquationExponent"))
    return;
  if (m_enable && m_equation == EEquation::Exponent) UniformToAttached("uVarianceExponent", m_equationExponent);
  Process();
}

void CVariance::DecodeAdjustmentEquationSigma(float unitValue) {
  if (!StageChangeFloat(m_equationSigma, unitValue, s_ranges.equationSigma,
                        "CVariance::DecodeAdjustmentEquationSigma"))
    return;
  if (m_enable && m_equation == EEquation::Gaussian)
    UniformToAttached("uVarianceExponentK", kNegativeLog2E / (m_equationSigma * m_equationSigma));
  Process();
}

void CVariance::DecodeAdjustmentEquationOffset(float unitValue) {
  if (!StageChangeFloat(m_equationOffset, unitValue, s_ranges.equationOffset,
                        "CVariance::DecodeAdjustmentEquationOffset"))
    return;
  // The offset is written into the text of the Exponent and Gaussian equations.
  if (m_enable && (m_equation == EEquation::Exponent || m_equation == EEquation::Gaussian)) DeleteAssociatedShaders();
  Process();
}

// ---- Min dimension and sigma --------------------------------------------------------------------------------

float CVariance::EncodeMinDimension() const { return EncodeMinDimension(m_minDimension); }
float CVariance::EncodeMinDimension(int minDimension) {
  return CAdjustmentCoding::EncodeCount(minDimension, kMinDimensionMaximum);
}
int CVariance::DecodeMinDimension(float unitValue) {
  return CAdjustmentCoding::DecodeCount(unitValue, kMinDimensionMaximum);
}
std::string CVariance::DescriptionMinDimension(float unitValue) {
  return CAdjustmentCoding::DescriptionCount(unitValue, kMinDimensionMaximum);
}
float CVariance::ValueMinDimension(std::string_view text) {
  return CAdjustmentCoding::ValueCount(text, kMinDimensionMaximum);
}
void CVariance::DecodeAdjustmentMinDimension(float unitValue) {
  if (!StageChangeInteger(m_minDimension, unitValue, kMinDimensionMaximum, "CVariance::DecodeAdjustmentMinDimension"))
    return;
  if (m_enable) DeleteAssociatedShaders();
  Process();
}

void CVariance::DecodeAdjustmentSigma(float unitValue) {
  if (!StageChangeFloat(m_sigma, unitValue, s_ranges.sigma, "CVariance::DecodeAdjustmentSigma")) return;
  if (m_enable) DeleteAssociatedShaders();
  Process();
}

// ---- Registration -------------------------------------------------------------------------------------------

void CVariance::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const {
  Table(*this).AddAdjustments(list, prefix, group);
}
void CVariance::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                               const sAdjustmentsEnable& enable) {
  m_adjustmentsEnable = enable;
  AddAdjustments(list, prefix, group);
}
void CVariance::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                    const std::string& prefix) const {
  Table(*this).AddValueDescriptionBlocks(registerBlock, prefix);
}
void CVariance::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                    const std::string& prefix) const {
  Table(*this).AddDescriptionValueBlocks(registerBlock, prefix);
}
void CVariance::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                       const std::string& prefix) const {
  Table(*this).AddGetBlocks(*this, registerBlock, prefix);
}
void CVariance::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) {
  Table(*this).AddSetBlocks(*this, registerBlock, prefix);
}

// ---- Program support ----------------------------------------------------------------------------------------

CSource CVariance::Uniforms() const {
  CSource src;
  switch (m_equation) {
    case EEquation::Smoothstep:
      src << "uniform float uVarianceEdge;\nuniform float uVarianceStrength;\n";
      break;
    case EEquation::Exponent:
      src << "uniform float uVarianceExponent;\nuniform float uVarianceStrength;\n";
      break;
    case EEquation::Gaussian:
      src << "uniform float uVarianceExponentK;\nuniform float uVarianceStrength;\n";
      break;
  }
  return src;
}

CSource CVariance::Equation(int n) const {
  CSource src;
  if (n < 1 || n % 2 == 0) {
    CLog::Format("CVariance::Equation: a kernel of %d samples is not a positive odd size; no expression", n);
    return src;
  }
  const bool offset = m_equationOffset != 0.0f;
  CSource term;
  bool negate = !m_invertEnable;
  switch (m_equation) {
    case EEquation::Smoothstep:
      term << "smoothstep(0.0, uVarianceEdge, variance)";
      break;
    case EEquation::Exponent:
      if (offset)
        term << "pow(abs(variance - " << m_equationOffset << "), uVarianceExponent)";
      else
        term << "pow(variance, uVarianceExponent)";
      break;
    case EEquation::Gaussian:
      if (offset)
        term << "exp2(uVarianceExponentK * (variance - " << m_equationOffset << ") * (variance - " << m_equationOffset
             << "))";
      else
        term << "exp2(uVarianceExponentK * variance * variance)";
      // The Gaussian is near 1 at low variance already; the others are turned round.
      negate = m_invertEnable;
      break;
    default:
      CLog::Format("CVariance::Equation: equation %d is not one of 0 ... 2; no expression",
                   static_cast<int>(m_equation));
      return src;
  }
  CSource factor;
  factor << "mix(1.0, " << (negate ? "1.0 - " : "") << term << ", uVarianceStrength)";
  if (m_minDimension > 0) {
    const float a = static_cast<float>(m_minDimension) / static_cast<float>(n);
    const float b = 1.0f - a;
    src << "(" << a << " + (" << b << " * " << factor << "));\n";
  } else {
    src << factor << ";\n";
  }
  return src;
}

void CVariance::SetUniforms(IShaderProgram*& program) const {
  if (!m_enable || program == nullptr) return;
  switch (m_equation) {
    case EEquation::Smoothstep:
      program->Uniform1f("uVarianceEdge", m_equationEdge);
      break;
    case EEquation::Exponent:
      program->Uniform1f("uVarianceExponent", m_equationExponent);
      break;
    case EEquation::Gaussian:
      program->Uniform1f("uVarianceExponentK", kNegativeLog2E / (m_equationSigma * m_equationSigma));
      break;
  }
  program->Uniform1f("uVarianceStrength", m_strength);
}

}  // namespace QV::Shaders
