#include "shaders/flowfield/CXDoGPass.h"

#include "foundation/CTestAdjustments.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CStageAdjustmentTable.h"

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;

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

}  // namespace

// ==== CXDoGPass ===============================================================================================

namespace {

CStageAdjustmentTable<CXDoGPass> Table(const CXDoGPass& stage) {
  return {{{"%@ xDoG Phi", stage.m_adjustmentsEnable.phi, &CXDoGPass::DescriptionPhi, &CXDoGPass::ValuePhi,
            &CXDoGPass::EncodePhi, &CXDoGPass::DecodeAdjustmentPhi}}};
}

}  // namespace

CXDoGPass::CXDoGPass() = default;
CXDoGPass::~CXDoGPass() = default;

float CXDoGPass::EncodePhi() const { return EncodePhi(m_phi); }
float CXDoGPass::EncodePhi(float phi) { return CAdjustmentCoding::EncodeFloat(phi, s_ranges.phi); }
float CXDoGPass::DecodePhi(float unitValue) { return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.phi); }
std::string CXDoGPass::DescriptionPhi(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.phi);
}
float CXDoGPass::ValuePhi(std::string_view text) { return CAdjustmentCoding::ValueFloat(text, s_ranges.phi); }
void CXDoGPass::DecodeAdjustmentPhi(float unitValue) {
  if (!StageChangeFloat(m_phi, unitValue, s_ranges.phi, "CXDoGPass::DecodeAdjustmentPhi")) return;
  DeleteAssociatedShaders();
  Process();
}

void CXDoGPass::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const {
  Table(*this).AddAdjustments(list, prefix, group);
}
void CXDoGPass::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                               const sAdjustmentsEnable& enable) {
  m_adjustmentsEnable = enable;
  AddAdjustments(list, prefix, group);
}
void CXDoGPass::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                    const std::string& prefix) const {
  Table(*this).AddValueDescriptionBlocks(registerBlock, prefix);
}
void CXDoGPass::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                    const std::string& prefix) const {
  Table(*this).AddDescriptionValueBlocks(registerBlock, prefix);
}
void CXDoGPass::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                       const std::string& prefix) const {
  Table(*this).AddGetBlocks(*this, registerBlock, prefix);
}
void CXDoGPass::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) {
  Table(*this).AddSetBlocks(*this, registerBlock, prefix);
}

// ==== CXDoGPass0 ==============================================================================================

namespace {

CStageAdjustmentTable<CXDoGPass0> Table(const CXDoGPass0& stage) {
  using S = CXDoGPass0;
  const S::sAdjustmentsEnable& e = stage.m_adjustmentsEnable;
  return {{
      {"%@ xDoG Pass0 Input Type", e.inputType, &S::DescriptionInputType, &S::ValueInputType, &S::EncodeInputType,
       &S::DecodeAdjustmentInputType},
      {"%@ xDoG Pass0 SigmaE", e.sigmaE, &S::DescriptionSigmaE, &S::ValueSigmaE, &S::EncodeSigmaE,
       &S::DecodeAdjustmentSigmaE},
      {"%@ xDoG Pass0 SigmaE K", e.sigmaE, &S::DescriptionSigmaEK, &S::ValueSigmaEK, &S::EncodeSigmaEK,
       &S::DecodeAdjustmentSigmaEK},
      {"%@ xDoG Pass0 P", e.p, &S::DescriptionP, &S::ValueP, &S::EncodeP, &S::DecodeAdjustmentP},
      {"%@ xDoG Pass0 Offset Equation", e.offset, &S::DescriptionOffsetEquation, &S::ValueOffsetEquation,
       &S::EncodeOffsetEquation, &S::DecodeAdjustmentOffsetEquation},
      {"%@ xDoG Pass0 Offset Cutoff", e.offset, &S::DescriptionOffsetCutoff, &S::ValueOffsetCutoff,
       &S::EncodeOffsetCutoff, &S::DecodeAdjustmentOffsetCutoff},
      {"%@ xDoG Pass0 Offset K", e.offset, &S::DescriptionOffsetK, &S::ValueOffsetK, &S::EncodeOffsetK,
       &S::DecodeAdjustmentOffsetK},
      {"%@ xDoG Pass0 Nonlinear In On/Off", e.nonlinear, nullptr, nullptr, &S::EncodeNonlinearInEnable,
       &S::DecodeAdjustmentNonlinearInEnable},
      {"%@ xDoG Pass0 Nonlinear Out On/Off", e.nonlinear, nullptr, nullptr, &S::EncodeNonlinearOutEnable,
       &S::DecodeAdjustmentNonlinearOutEnable},
  }};
}

}  // namespace

CXDoGPass0::CXDoGPass0() = default;
CXDoGPass0::~CXDoGPass0() = default;

// Input type.
float CXDoGPass0::EncodeInputType() const { return EncodeInputType(m_inputType); }
float CXDoGPass0::EncodeInputType(EInputType type) { return InputTypeLabels().Encode(static_cast<int>(type)); }
CXDoGPass0::EInputType CXDoGPass0::DecodeInputType(float unitValue) {
  return static_cast<EInputType>(InputTypeLabels().Decode(unitValue));
}
std::string CXDoGPass0::DescriptionInputType(float unitValue) { return InputTypeLabels().Description(unitValue); }
float CXDoGPass0::ValueInputType(std::string_view text) { return InputTypeLabels().Value(text); }
void CXDoGPass0::DecodeAdjustmentInputType(float unitValue) {
  if (!StageChangeInteger(m_inputType, unitValue, kInputTypeMaximum, "CXDoGPass0::DecodeAdjustmentInputType")) return;
  // No generator reads the input type, so the programs stay.
  Process();
}

// SigmaE, SigmaE K, P.
float CXDoGPass0::EncodeSigmaE() const { return EncodeSigmaE(m_sigmaE); }
float CXDoGPass0::EncodeSigmaE(float sigmaE) { return CAdjustmentCoding::EncodeFloat(sigmaE, s_ranges.sigmaE); }
float CXDoGPass0::DecodeSigmaE(float unitValue) { return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.sigmaE); }
std::string CXDoGPass0::DescriptionSigmaE(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.sigmaE);
}
float CXDoGPass0::ValueSigmaE(std::string_view text) { return CAdjustmentCoding::ValueFloat(text, s_ranges.sigmaE); }
void CXDoGPass0::DecodeAdjustmentSigmaE(float unitValue) {
  if (!StageChangeFloat(m_sigmaE, unitValue, s_ranges.sigmaE, "CXDoGPass0::DecodeAdjustmentSigmaE")) return;
  DeleteAssociatedShaders();
  Process();
}

float CXDoGPass0::EncodeSigmaEK() const { return EncodeSigmaEK(m_sigmaEK); }
float CXDoGPass0::EncodeSigmaEK(float sigmaEK) { return CAdjustmentCoding::EncodeFloat(sigmaEK, s_ranges.sigmaEK); }
float CXDoGPass0::DecodeSigmaEK(float unitValue) {
  return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.sigmaEK);
}
std::string CXDoGPass0::DescriptionSigmaEK(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.sigmaEK);
}
float CXDoGPass0::ValueSigmaEK(std::string_view text) {
  return CAdjustmentCoding::ValueFloat(text, s_ranges.sigmaEK);
}
void CXDoGPass0::DecodeAdjustmentSigmaEK(float unitValue) {
  if (!StageChangeFloat(m_sigmaEK, unitValue, s_ranges.sigmaEK, "CXDoGPass0::DecodeAdjustmentSigmaEK")) return;
  DeleteAssociatedShaders();
  Process();
}

float CXDoGPass0::EncodeP() const { return EncodeP(m_p); }
float CXDoGPass0::EncodeP(float p) { return CAdjustmentCoding::EncodeFloat(p, s_ranges.p); }
float CXDoGPass0::DecodeP(float unitValue) { return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.p); }
std::string CXDoGPass0::DescriptionP(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.p);
}
float CXDoGPass0::ValueP(std::string_view text) { return CAdjustmentCoding::ValueFloat(text, s_ranges.p); }
void CXDoGPass0::DecodeAdjustmentP(float unitValue) {
  if (!StageChangeFloat(m_p, unitValue, s_ranges.p, "CXDoGPass0::DecodeAdjustmentP")) return;
  DeleteAssociatedShaders();
  Process();
}

// Offset equation, cutoff and K.
float CXDoGPass0::EncodeOffsetEquation() const { return EncodeOffsetEquation(m_offsetEquation); }
float CXDoGPass0::EncodeOffsetEquation(EOffsetEquation equation) {
  return OffsetEquationLabels().Encode(static_cast<int>(equation));
}
CXDoGPass0::EOffsetEquation CXDoGPass0::DecodeOffsetEquation(float unitValue) {
  return static_cast<EOffsetEquation>(OffsetEquationLabels().Decode(unitValue));
}
std::string CXDoGPass0::DescriptionOffsetEquation(float unitValue) {
  return OffsetEquationLabels().Description(unitValue);
}
float CXDoGPass0::ValueOffsetEquation(std::string_view text) { return OffsetEquationLabels().Value(text); }
void CXDoGPass0::DecodeAdjustmentOffsetEquation(float unitValue) {
  if (!StageChangeInteger(m_offsetEquation, unitValue, kOffsetEquationMaximum,
                          "CXDoGPass0::DecodeAdjustmentOffsetEquation"))
    return;
  DeleteAssociatedShaders();
  Process();
}

float CXDoGPass0::EncodeOffsetCutoff() const { return m_offsetCutoff; }
float CXDoGPass0::EncodeOffsetCutoff(float cutoff) { return cutoff; }
float CXDoGPass0::DecodeOffsetCutoff(float unitValue) { return unitValue; }
std::string CXDoGPass0::DescriptionOffsetCutoff(float unitValue) {
  return CTestAdjustments::UnitValueToDescription(unitValue);
}
float CXDoGPass0::ValueOffsetCutoff(std::string_view text) { return CTestAdjustments::UnitDescriptionToValue(text); }
void CXDoGPass0::DecodeAdjustmentOffsetCutoff(float unitValue) {
  if (!StageChangeUnit(m_offsetCutoff, unitValue, "CXDoGPass0::DecodeAdjustmentOffsetCutoff")) return;
  if (UsesCutoff()) UniformToAttached("uOffsetCutoff", m_offsetCutoff);
  Process();
}

float CXDoGPass0::EncodeOffsetK() const { return EncodeOffsetK(m_offsetK); }
float CXDoGPass0::EncodeOffsetK(float k) { return CAdjustmentCoding::EncodeFloat(k, s_ranges.offsetK); }
float CXDoGPass0::DecodeOffsetK(float unitValue) {
  return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.offsetK);
}
std::string CXDoGPass0::DescriptionOffsetK(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.offsetK);
}
float CXDoGPass0::ValueOffsetK(std::string_view text) { return CAdjustmentCoding::ValueFloat(text, s_ranges.offsetK); }
void CXDoGPass0::DecodeAdjustmentOffsetK(float unitValue) {
  if (!StageChangeFloat(m_offsetK, unitValue, s_ranges.offsetK, "CXDoGPass0::DecodeAdjustmentOffsetK")) return;
  if (UsesK()) UniformToAttached("uOffsetK", m_offsetK);
  Process();
}

// Nonlinear in and out.
float CXDoGPass0::EncodeNonlinearInEnable() const { return CAdjustmentCoding::EncodeSwitch(m_nonlinearInEnable); }
void CXDoGPass0::DecodeAdjustmentNonlinearInEnable(float unitValue) {
  if (!StageChangeSwitch(m_nonlinearInEnable, unitValue, "CXDoGPass0::DecodeAdjustmentNonlinearInEnable")) return;
  DeleteAssociatedShaders();
  Process();
}
float CXDoGPass0::EncodeNonlinearOutEnable() const { return CAdjustmentCoding::EncodeSwitch(m_nonlinearOutEnable); }
void CXDoGPass0::DecodeAdjustmentNonlinearOutEnable(float unitValue) {
  if (!StageChangeSwitch(m_nonlinearOutEnable, unitValue, "CXDoGPass0::DecodeAdjustmentNonlinearOutEnable")) return;
  DeleteAssociatedShaders();
  Process();
}

void CXDoGPass0::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const {
  Table(*this).AddAdjustments(list, prefix, group);
}
void CXDoGPass0::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                                const sAdjustmentsEnable& enable) {
  m_adjustmentsEnable = enable;
  AddAdjustments(list, prefix, group);
}
void CXDoGPass0::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                     const std::string& prefix) const {
  Table(*this).AddValueDescriptionBlocks(registerBlock, prefix);
}
void CXDoGPass0::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                     const std::string& prefix) const {
  Table(*this).AddDescriptionValueBlocks(registerBlock, prefix);
}
void CXDoGPass0::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                        const std::string& prefix) const {
  Table(*this).AddGetBlocks(*this, registerBlock, prefix);
}
void CXDoGPass0::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) {
  Table(*this).AddSetBlocks(*this, registerBlock, prefix);
}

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

namespace {

CStageAdjustmentTable<CXDoGPass1> Table(const CXDoGPass1& stage) {
  using S = CXDoGPass1;
  return {{
      {"%@ xDoG SigmaM", stage.m_adjustmentsEnable.sigmaM, &S::DescriptionSigmaM, &S::ValueSigmaM, &S::EncodeSigmaM,
       &S::DecodeAdjustmentSigmaM},
      {"%@ xDoG Epsilon", stage.m_adjustmentsEnable.epsilon, &S::DescriptionEpsilon, &S::ValueEpsilon,
       &S::EncodeEpsilon, &S::DecodeAdjustmentEpsilon},
  }};
}

}  // namespace

CXDoGPass1::CXDoGPass1() = default;
CXDoGPass1::~CXDoGPass1() = default;

float CXDoGPass1::EncodeSigmaM() const { return EncodeSigmaM(m_sigmaM); }
float CXDoGPass1::EncodeSigmaM(float sigmaM) { return CAdjustmentCoding::EncodeFloat(sigmaM, s_ranges.sigmaM); }
float CXDoGPass1::DecodeSigmaM(float unitValue) { return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.sigmaM); }
std::string CXDoGPass1::DescriptionSigmaM(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.sigmaM);
}
float CXDoGPass1::ValueSigmaM(std::string_view text) { return CAdjustmentCoding::ValueFloat(text, s_ranges.sigmaM); }
void CXDoGPass1::DecodeAdjustmentSigmaM(float unitValue) {
  if (!StageChangeFloat(m_sigmaM, unitValue, s_ranges.sigmaM, "CXDoGPass1::DecodeAdjustmentSigmaM")) return;
  DeleteAssociatedShaders();
  Process();
}

float CXDoGPass1::EncodeEpsilon() const { return EncodeEpsilon(m_epsilon); }
float CXDoGPass1::EncodeEpsilon(float epsilon) { return CAdjustmentCoding::EncodeFloat(epsilon, s_ranges.epsilon); }
float CXDoGPass1::DecodeEpsilon(float unitValue) {
  return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.epsilon);
}
std::string CXDoGPass1::DescriptionEpsilon(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.epsilon);
}
float CXDoGPass1::ValueEpsilon(std::string_view text) {
  return CAdjustmentCoding::ValueFloat(text, s_ranges.epsilon);
}
void CXDoGPass1::DecodeAdjustmentEpsilon(float unitValue) {
  if (!StageChangeFloat(m_epsilon, unitValue, s_ranges.epsilon, "CXDoGPass1::DecodeAdjustmentEpsilon")) return;
  DeleteAssociatedShaders();
  Process();
}

void CXDoGPass1::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const {
  Table(*this).AddAdjustments(list, prefix, group);
}
void CXDoGPass1::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                                const sAdjustmentsEnable& enable) {
  m_adjustmentsEnable = enable;
  AddAdjustments(list, prefix, group);
}
void CXDoGPass1::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                     const std::string& prefix) const {
  Table(*this).AddValueDescriptionBlocks(registerBlock, prefix);
}
void CXDoGPass1::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                     const std::string& prefix) const {
  Table(*this).AddDescriptionValueBlocks(registerBlock, prefix);
}
void CXDoGPass1::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                        const std::string& prefix) const {
  Table(*this).AddGetBlocks(*this, registerBlock, prefix);
}
void CXDoGPass1::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) {
  Table(*this).AddSetBlocks(*this, registerBlock, prefix);
}

}  // namespace QV::Shaders
