#include "shaders/flowfield/CVariance.h"

#include "foundation/CTestAdjustments.h"
#include "shaders/core/CStageAdjustmentTable.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;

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

constexpr char kVarianceEnable[] = "%@ Variance On/Off";
constexpr char kVarianceStrength[] = "%@ Variance Strength";
constexpr char kVarianceInvert[] = "%@ Variance Invert On/Off";
constexpr char kVarianceEquation[] = "%@ Variance Eq Equation";
constexpr char kVarianceEdge[] = "%@ Variance Eq Edge";
constexpr char kVarianceExponent[] = "%@ Variance Eq Exponent";
constexpr char kVarianceEquationSigma[] = "%@ Variance Eq Sigma";
constexpr char kVarianceOffset[] = "%@ Variance Eq Offset";
constexpr char kVarianceMinDimension[] = "%@ Variance Min Dimension";
constexpr char kVarianceSigma[] = "%@ Variance Sigma";

// While the mask is on, and while it is on with the given equation.
bool MaskOn(const CVariance& s, int) { return s.m_enable; }
template <CVariance::EEquation E>
bool MaskOnWith(const CVariance& s, int) {
  return s.m_enable && s.m_equation == E;
}

}  // namespace

const CStageAdjustmentTable<CVariance>& CVariance::AdjustmentTable() {
  using S = CVariance;
  using K = EAdjustmentKind;
  static const CStageAdjustmentTable<S> table({
      // The mask is in the program text or not: retired either way.
      {.name = kVarianceEnable, .kind = K::kSwitch, .member = QV_STAGE_FLAG(m_enable),
       .retire = kRetireAttachedPrograms, .setter = "CVariance::DecodeAdjustmentEnable",
       .published = QV_STAGE_PUBLISHED(enable)},
      {.name = kVarianceStrength, .kind = K::kUnit, .member = QV_STAGE_REAL(m_strength), .when = MaskOn,
       .uniform = [](S& s) { s.UniformToAttached("uVarianceStrength", s.m_strength); },
       .setter = "CVariance::DecodeAdjustmentStrength", .published = QV_STAGE_PUBLISHED(strength)},
      {.name = kVarianceInvert, .kind = K::kSwitch, .member = QV_STAGE_FLAG(m_invertEnable),
       .retire = kRetireAttachedPrograms, .when = MaskOn, .setter = "CVariance::DecodeAdjustmentInvertEnable",
       .published = QV_STAGE_PUBLISHED(invertEnable)},
      {.name = kVarianceEquation, .kind = K::kLabels, .member = QV_STAGE_ENUM(m_equation), .labels = EquationLabels,
       .retire = kRetireAttachedPrograms, .when = MaskOn, .setter = "CVariance::DecodeAdjustmentEquation",
       .published = QV_STAGE_PUBLISHED(equation)},
      {.name = kVarianceEdge, .kind = K::kReal, .range = &s_ranges.equationEdge, .member = QV_STAGE_REAL(m_equationEdge),
       .when = MaskOnWith<EEquation::Smoothstep>,
       .uniform = [](S& s) { s.UniformToAttached("uVarianceEdge", s.m_equationEdge); },
       .setter = "CVariance::DecodeAdjustmentEquationEdge", .published = QV_STAGE_PUBLISHED(equation)},
      {.name = kVarianceExponent, .kind = K::kReal, .range = &s_ranges.equationExponent,
       .member = QV_STAGE_REAL(m_equationExponent), .when = MaskOnWith<EEquation::Exponent>,
       .uniform = [](S& s) { s.UniformToAttached("uVarianceExponent", s.m_equationExponent); },
       .setter = "CVariance::DecodeAdjustmentEquationExponent", .published = QV_STAGE_PUBLISHED(equation)},
      {.name = kVarianceEquationSigma, .kind = K::kReal, .range = &s_ranges.equationSigma,
       .member = QV_STAGE_REAL(m_equationSigma), .when = MaskOnWith<EEquation::Gaussian>,
       .uniform = [](S& s) {
         s.UniformToAttached("uVarianceExponentK", kNegativeLog2E / (s.m_equationSigma * s.m_equationSigma));
       },
       .setter = "CVariance::DecodeAdjustmentEquationSigma", .published = QV_STAGE_PUBLISHED(equation)},
      // The offset is written into the text of the Exponent and Gaussian equations.
      {.name = kVarianceOffset, .kind = K::kReal, .range = &s_ranges.equationOffset,
       .member = QV_STAGE_REAL(m_equationOffset), .retire = kRetireAttachedPrograms,
       .when = [](const S& s, int) {
         return s.m_enable && (s.m_equation == EEquation::Exponent || s.m_equation == EEquation::Gaussian);
       },
       .setter = "CVariance::DecodeAdjustmentEquationOffset", .published = QV_STAGE_PUBLISHED(equation)},
      {.name = kVarianceMinDimension, .kind = K::kCount, .range = &s_ranges.minDimension,
       .member = QV_STAGE_WHOLE(m_minDimension), .retire = kRetireAttachedPrograms, .when = MaskOn,
       .setter = "CVariance::DecodeAdjustmentMinDimension", .published = QV_STAGE_PUBLISHED(minDimension)},
      {.name = kVarianceSigma, .kind = K::kReal, .range = &s_ranges.sigma, .member = QV_STAGE_REAL(m_sigma),
       .retire = kRetireAttachedPrograms, .when = MaskOn, .setter = "CVariance::DecodeAdjustmentSigma",
       .published = QV_STAGE_PUBLISHED(sigma)},
  });
  return table;
}

CVariance::CVariance() = default;
CVariance::~CVariance() = default;

QV_STAGE_SWITCH(CVariance, Enable, kVarianceEnable)
QV_STAGE_SWITCH(CVariance, InvertEnable, kVarianceInvert)
// Stored as its unit value.
float CVariance::EncodeStrength() const { return AdjustmentTable().Get(*this, kVarianceStrength); }
QV_STAGE_SETTER(CVariance, Strength, kVarianceStrength)
QV_STAGE_SETTING(CVariance, Equation, EEquation, kVarianceEquation)
QV_STAGE_SETTING(CVariance, EquationEdge, float, kVarianceEdge)
QV_STAGE_SETTING(CVariance, EquationExponent, float, kVarianceExponent)
QV_STAGE_SETTING(CVariance, EquationSigma, float, kVarianceEquationSigma)
QV_STAGE_SETTING(CVariance, EquationOffset, float, kVarianceOffset)
QV_STAGE_SETTING(CVariance, MinDimension, int, kVarianceMinDimension)
QV_STAGE_SETTING(CVariance, Sigma, float, kVarianceSigma)
QV_STAGE_REGISTRARS_WITH_RECORD(CVariance)

void CVariance::AddValueAfterSetAdjustmentBlocks(const RegisterValueAfterSetBlock& registerBlock,
                                                 const std::string& prefix) {
  AdjustmentTable().AddValueAfterSetBlocks(registerBlock, prefix);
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
