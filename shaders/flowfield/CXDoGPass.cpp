#include "shaders/flowfield/CXDoGPass.h"

#include "foundation/CTestAdjustments.h"
#include "shaders/core/CStageAdjustmentTable.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;

const CXDoGPass::sRanges CXDoGPass::s_ranges = {CVector2<float>(0.01f, 1.0f)};

const CXDoGPass0::sRanges CXDoGPass0::s_ranges = {
    CVector2<float>(0.1f, 5.0f),
    CVector2<float>(1.01f, 10.0f),
    CVector2<float>(0.0f, 400.0f),
    CVector2<float>(-2.0f, 2.0f),
};

const CXDoGPass1::sRanges CXDoGPass1::s_ranges = {
    CVector2<float>(1.0f, 20.0f),
    CVector2<float>(0.0f, 100.0f),
};

namespace {

const CEnumerationLabels& InputTypeLabels() {
  static const CEnumerationLabels labels(
      CTestAdjustments::Pairs{{"Lab", 0}, {"Luv", 1}, {"IPT", 2}, {"Lab HK", 3}, {"ICtCp", 4}});
  return labels;
}

const CEnumerationLabels& OffsetEquationLabels() {
  static const CEnumerationLabels labels(
      CTestAdjustments::Pairs{{"None", 0}, {"V", 1}, {"Clamp V", 2}, {"C0 - K", 3}, {"-K", 4}});
  return labels;
}

constexpr char kPhi[] = "%@ xDoG Phi";
constexpr char kPass0InputType[] = "%@ xDoG Pass0 Input Type";
constexpr char kSigmaE[] = "%@ xDoG Pass0 SigmaE";
constexpr char kSigmaEK[] = "%@ xDoG Pass0 SigmaE K";
constexpr char kP[] = "%@ xDoG Pass0 P";
constexpr char kOffsetEquation[] = "%@ xDoG Pass0 Offset Equation";
constexpr char kOffsetCutoff[] = "%@ xDoG Pass0 Offset Cutoff";
constexpr char kOffsetK[] = "%@ xDoG Pass0 Offset K";
constexpr char kNonlinearIn[] = "%@ xDoG Pass0 Nonlinear In On/Off";
constexpr char kNonlinearOut[] = "%@ xDoG Pass0 Nonlinear Out On/Off";
constexpr char kSigmaM[] = "%@ xDoG SigmaM";
constexpr char kEpsilon[] = "%@ xDoG Epsilon";

}  // namespace

using K = EAdjustmentKind;

// ==== CXDoGPass ===============================================================================================

const CStageAdjustmentTable<CXDoGPass>& CXDoGPass::AdjustmentTable() {
  using S = CXDoGPass;
  static const CStageAdjustmentTable<S> table({
      {.name = kPhi, .kind = K::kReal, .range = &s_ranges.phi, .member = QV_STAGE_REAL(m_phi), .retire = kRetireAttachedPrograms,
       .setter = "CXDoGPass::DecodeAdjustmentPhi", .published = QV_STAGE_PUBLISHED(phi)},
  });
  return table;
}

CXDoGPass::CXDoGPass() = default;
CXDoGPass::~CXDoGPass() = default;

QV_STAGE_SETTING(CXDoGPass, Phi, float, kPhi)
QV_STAGE_REGISTRARS_WITH_RECORD(CXDoGPass)

// ==== CXDoGPass0 ==============================================================================================

const CStageAdjustmentTable<CXDoGPass0>& CXDoGPass0::AdjustmentTable() {
  using S = CXDoGPass0;
  static const CStageAdjustmentTable<S> table({
      // No generator reads the input type, so the programs stay.
      {.name = kPass0InputType, .kind = K::kLabels, .member = QV_STAGE_ENUM(m_inputType), .labels = InputTypeLabels,
       .setter = "CXDoGPass0::DecodeAdjustmentInputType", .published = QV_STAGE_PUBLISHED(inputType)},
      {.name = kSigmaE, .kind = K::kReal, .range = &s_ranges.sigmaE, .member = QV_STAGE_REAL(m_sigmaE),
       .retire = kRetireAttachedPrograms, .setter = "CXDoGPass0::DecodeAdjustmentSigmaE", .published = QV_STAGE_PUBLISHED(sigmaE)},
      {.name = kSigmaEK, .kind = K::kReal, .range = &s_ranges.sigmaEK, .member = QV_STAGE_REAL(m_sigmaEK),
       .retire = kRetireAttachedPrograms, .setter = "CXDoGPass0::DecodeAdjustmentSigmaEK", .published = QV_STAGE_PUBLISHED(sigmaE)},
      {.name = kP, .kind = K::kReal, .range = &s_ranges.p, .member = QV_STAGE_REAL(m_p), .retire = kRetireAttachedPrograms,
       .setter = "CXDoGPass0::DecodeAdjustmentP", .published = QV_STAGE_PUBLISHED(p)},
      {.name = kOffsetEquation, .kind = K::kLabels, .member = QV_STAGE_ENUM(m_offsetEquation),
       .labels = OffsetEquationLabels, .retire = kRetireAttachedPrograms, .setter = "CXDoGPass0::DecodeAdjustmentOffsetEquation",
       .published = QV_STAGE_PUBLISHED(offset)},
      // The cutoff travels undecoded: its unit value is the cutoff.
      {.name = kOffsetCutoff, .kind = K::kUnit, .member = QV_STAGE_REAL(m_offsetCutoff),
       .when = [](const S& s, int) { return s.UsesCutoff(); },
       .uniform = [](S& s) { s.UniformToAttached("uOffsetCutoff", s.m_offsetCutoff); },
       .setter = "CXDoGPass0::DecodeAdjustmentOffsetCutoff", .published = QV_STAGE_PUBLISHED(offset)},
      {.name = kOffsetK, .kind = K::kReal, .range = &s_ranges.offsetK, .member = QV_STAGE_REAL(m_offsetK),
       .when = [](const S& s, int) { return s.UsesK(); },
       .uniform = [](S& s) { s.UniformToAttached("uOffsetK", s.m_offsetK); },
       .setter = "CXDoGPass0::DecodeAdjustmentOffsetK", .published = QV_STAGE_PUBLISHED(offset)},
      {.name = kNonlinearIn, .kind = K::kSwitch, .member = QV_STAGE_FLAG(m_nonlinearInEnable), .retire = kRetireAttachedPrograms,
       .setter = "CXDoGPass0::DecodeAdjustmentNonlinearInEnable", .published = QV_STAGE_PUBLISHED(nonlinear)},
      {.name = kNonlinearOut, .kind = K::kSwitch, .member = QV_STAGE_FLAG(m_nonlinearOutEnable), .retire = kRetireAttachedPrograms,
       .setter = "CXDoGPass0::DecodeAdjustmentNonlinearOutEnable", .published = QV_STAGE_PUBLISHED(nonlinear)},
  });
  return table;
}

CXDoGPass0::CXDoGPass0() = default;
CXDoGPass0::~CXDoGPass0() = default;

QV_STAGE_SETTING(CXDoGPass0, InputType, EInputType, kPass0InputType)
QV_STAGE_SETTING(CXDoGPass0, SigmaE, float, kSigmaE)
QV_STAGE_SETTING(CXDoGPass0, SigmaEK, float, kSigmaEK)
QV_STAGE_SETTING(CXDoGPass0, P, float, kP)
QV_STAGE_SETTING(CXDoGPass0, OffsetEquation, EOffsetEquation, kOffsetEquation)
QV_STAGE_SETTING(CXDoGPass0, OffsetCutoff, float, kOffsetCutoff)
QV_STAGE_SETTING(CXDoGPass0, OffsetK, float, kOffsetK)
QV_STAGE_SWITCH(CXDoGPass0, NonlinearInEnable, kNonlinearIn)
QV_STAGE_SWITCH(CXDoGPass0, NonlinearOutEnable, kNonlinearOut)
QV_STAGE_REGISTRARS_WITH_RECORD(CXDoGPass0)

// GLSL of the offset equation.
bool CXDoGPass0::UsesCutoff() const {
  return m_offsetEquation == EOffsetEquation::V || m_offsetEquation == EOffsetEquation::ClampV;
}

bool CXDoGPass0::UsesK() const {
  return m_offsetEquation == EOffsetEquation::V || m_offsetEquation == EOffsetEquation::ClampV ||
         m_offsetEquation == EOffsetEquation::C0MinusK || m_offsetEquation == EOffsetEquation::MinusK;
}

CSource CXDoGPass0::Uniforms() const {
  CSource src;
  if (UsesCutoff()) src << "uniform float uOffsetCutoff;\n";
  if (UsesK()) src << "uniform float uOffsetK;\n";
  return src;
}

CSource CXDoGPass0::Function(const std::string& type) const {
  CSource src;
  // A vector value is compared with the cutoff component by component, so the function compiles for the
  // component vector of a multi-channel program as well as for float.
  const bool scalar = type == "float";
  switch (m_offsetEquation) {
    case EOffsetEquation::V:
    case EOffsetEquation::ClampV: {
      const bool v = m_offsetEquation == EOffsetEquation::V;
      src << type << " xDogOffset(" << type << " c0, float cutoff, float k, float totalWeight)\n{\n";
      if (scalar) {
        src << (v ? "    float cutoffK = (c0 > cutoff) ? 0.0 : (-2.0 * (cutoff - c0));\n"
                  : "    float cutoffK = (c0 < cutoff) ? ((c0 / cutoff) - 1.0) : 0.0;\n");
      } else if (v) {
        src << "    " << type << " cutoffK = mix(-2.0 * (cutoff - c0), " << type << "(0.0), greaterThan(c0, " << type
            << "(cutoff)));\n";
      } else {
        src << "    " << type << " cutoffK = mix(" << type << "(0.0), (c0 / cutoff) - 1.0, lessThan(c0, " << type
            << "(cutoff)));\n";
      }
      src << "    return totalWeight * (cutoffK - k);\n}\n";
      break;
    }
    case EOffsetEquation::C0MinusK:
      src << type << " xDogOffset(" << type << " c0, float k, float totalWeight)\n{\n"
          << "    return totalWeight * (c0 - k);\n}\n";
      break;
    case EOffsetEquation::MinusK:
      src << type << " xDogOffset(float k, float totalWeight)\n{\n"
          << "    return " << type << "(totalWeight * -k);\n}\n";
      break;
    default:
      break;
  }
  return src;
}

CSource CXDoGPass0::FunctionCall(const std::string& c0, const std::string& cutoff, const std::string& k,
                                 const std::string& totalWeight) const {
  CSource src;
  switch (m_offsetEquation) {
    case EOffsetEquation::V:
    case EOffsetEquation::ClampV:
      src << "xDogOffset(" << c0 << ", " << cutoff << ", " << k << ", " << totalWeight << ")";
      break;
    case EOffsetEquation::C0MinusK:
      src << "xDogOffset(" << c0 << ", " << k << ", " << totalWeight << ")";
      break;
    case EOffsetEquation::MinusK:
      src << "xDogOffset(" << k << ", " << totalWeight << ")";
      break;
    default:
      break;
  }
  return src;
}

void CXDoGPass0::SetUniforms(IShaderProgram*& program) const {
  if (program == nullptr) return;
  if (UsesCutoff()) program->Uniform1f("uOffsetCutoff", m_offsetCutoff);
  if (UsesK()) program->Uniform1f("uOffsetK", m_offsetK);
}

// ==== CXDoGPass1 ==============================================================================================

const CStageAdjustmentTable<CXDoGPass1>& CXDoGPass1::AdjustmentTable() {
  using S = CXDoGPass1;
  static const CStageAdjustmentTable<S> table({
      {.name = kSigmaM, .kind = K::kReal, .range = &s_ranges.sigmaM, .member = QV_STAGE_REAL(m_sigmaM),
       .retire = kRetireAttachedPrograms, .setter = "CXDoGPass1::DecodeAdjustmentSigmaM", .published = QV_STAGE_PUBLISHED(sigmaM)},
      {.name = kEpsilon, .kind = K::kReal, .range = &s_ranges.epsilon, .member = QV_STAGE_REAL(m_epsilon),
       .retire = kRetireAttachedPrograms, .setter = "CXDoGPass1::DecodeAdjustmentEpsilon", .published = QV_STAGE_PUBLISHED(epsilon)},
  });
  return table;
}

CXDoGPass1::CXDoGPass1() = default;
CXDoGPass1::~CXDoGPass1() = default;

QV_STAGE_SETTING(CXDoGPass1, SigmaM, float, kSigmaM)
QV_STAGE_SETTING(CXDoGPass1, Epsilon, float, kEpsilon)
QV_STAGE_REGISTRARS_WITH_RECORD(CXDoGPass1)

}  // namespace QV::Shaders
