#include "shaders/flowfield/CXDoGInput.h"

#include "foundation/CTestAdjustments.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CStageAdjustmentTable.h"

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;

const CXDoGInput::sRanges CXDoGInput::s_ranges = {CVector2<float>(0.0f, 2.0f)};

namespace {

// "XXX" stands for the chosen colour space's own channel.
const CEnumerationLabels& HueTypeLabels() {
  static const CEnumerationLabels labels(CTestAdjustments::Pairs{{"XXX", 0}});
  return labels;
}
const CEnumerationLabels& SaturationTypeLabels() {
  static const CEnumerationLabels labels(
      CTestAdjustments::Pairs{{"XXX", 0}, {"Nonlinear xDoG", 1}, {"Linear xDoG", 2}});
  return labels;
}
const CEnumerationLabels& ValueTypeLabels() {
  static const CEnumerationLabels labels(CTestAdjustments::Pairs{{"Nonlinear", 0}, {"Linear", 1}, {"XXX", 2}});
  return labels;
}

// The inherited adjustments, in their order, published by the flags of the given record.
template <class S, class Record>
CStageAdjustmentTable<S> InputTable(const Record& enable) {
  return {{
      {"%@ xDoG Input On/Off", enable.onOffInvert, nullptr, nullptr, &S::EncodeEnable, &S::DecodeAdjustmentEnable},
      {"%@ xDoG Input Invert On/Off", enable.onOffInvert, nullptr, nullptr, &S::EncodeInvertEnable,
       &S::DecodeAdjustmentInvertEnable},
      {"%@ xDoG Input Exponent", enable.exponent, &S::DescriptionExponent, &S::ValueExponent, &S::EncodeExponent,
       &S::DecodeAdjustmentExponent},
  }};
}

// A specialisation's table: the inherited adjustments under its own record, then its type (and normalize).
CStageAdjustmentTable<CXDoGInputHue> Table(const CXDoGInputHue& stage) {
  using S = CXDoGInputHue;
  CStageAdjustmentTable<S> table = InputTable<S>(stage.m_adjustmentsEnable);
  table.entries.push_back({"%@ xDoG Input Type", stage.m_adjustmentsEnable.type, &S::DescriptionType, &S::ValueType,
                           &S::EncodeType, &S::DecodeAdjustmentType});
  table.entries.push_back({"%@ xDoG Input Normalize", stage.m_adjustmentsEnable.type, nullptr, nullptr,
                           &S::EncodeNormalize, &S::DecodeAdjustmentNormalize});
  return table;
}
CStageAdjustmentTable<CXDoGInputSaturation> Table(const CXDoGInputSaturation& stage) {
  using S = CXDoGInputSaturation;
  CStageAdjustmentTable<S> table = InputTable<S>(stage.m_adjustmentsEnable);
  table.entries.push_back({"%@ xDoG Input Type", stage.m_adjustmentsEnable.type, &S::DescriptionType, &S::ValueType,
                           &S::EncodeType, &S::DecodeAdjustmentType});
  return table;
}
CStageAdjustmentTable<CXDoGInputValue> Table(const CXDoGInputValue& stage) {
  using S = CXDoGInputValue;
  CStageAdjustmentTable<S> table = InputTable<S>(stage.m_adjustmentsEnable);
  table.entries.push_back({"%@ xDoG Input Type", stage.m_adjustmentsEnable.type, &S::DescriptionType, &S::ValueType,
                           &S::EncodeType, &S::DecodeAdjustmentType});
  return table;
}

std::string HuePrefix(const std::string& prefix) { return AdjustmentName("%@ Hue", prefix); }
std::string SaturationPrefix(const std::string& prefix) { return AdjustmentName("%@ Saturation", prefix); }
std::string ValuePrefix(const std::string& prefix) { return AdjustmentName("%@ Value", prefix); }

float OneOrZero(bool flag) { return flag ? 1.0f : 0.0f; }

}  // namespace

// ==== CXDoGInput ==============================================================================================

CXDoGInput::CXDoGInput() = default;
CXDoGInput::~CXDoGInput() = default;

float CXDoGInput::EncodeExponent() const { return EncodeExponent(m_exponent); }
float CXDoGInput::EncodeExponent(float exponent) { return CAdjustmentCoding::EncodeFloat(exponent, s_ranges.exponent); }
float CXDoGInput::DecodeExponent(float unitValue) {
  return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.exponent);
}
std::string CXDoGInput::DescriptionExponent(float unitValue) {
  return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.exponent);
}
float CXDoGInput::ValueExponent(std::string_view text) {
  return CAdjustmentCoding::ValueFloat(text, s_ranges.exponent);
}
void CXDoGInput::DecodeAdjustmentExponent(float unitValue) {
  // A uniform of the program; the owner sets it with the channel's SetUniforms.
  if (!StageChangeFloat(m_exponent, unitValue, s_ranges.exponent, "CXDoGInput::DecodeAdjustmentExponent")) return;
  Process();
}

float CXDoGInput::EncodeEnable() const { return CAdjustmentCoding::EncodeSwitch(m_enable); }
void CXDoGInput::DecodeAdjustmentEnable(float unitValue) {
  if (!StageChangeSwitch(m_enable, unitValue, "CXDoGInput::DecodeAdjustmentEnable")) return;
  DeleteAssociatedShaders();
  Process();
}

float CXDoGInput::EncodeInvertEnable() const { return CAdjustmentCoding::EncodeSwitch(m_invertEnable); }
void CXDoGInput::DecodeAdjustmentInvertEnable(float unitValue) {
  if (!StageChangeSwitch(m_invertEnable, unitValue, "CXDoGInput::DecodeAdjustmentInvertEnable")) return;
  Process();
}

void CXDoGInput::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const {
  InputTable<CXDoGInput>(m_adjustmentsEnable).AddAdjustments(list, prefix, group);
}
void CXDoGInput::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                                const sAdjustmentsEnable& enable) {
  m_adjustmentsEnable = enable;
  AddAdjustments(list, prefix, group);
}
void CXDoGInput::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                     const std::string& prefix) const {
  InputTable<CXDoGInput>(m_adjustmentsEnable).AddValueDescriptionBlocks(registerBlock, prefix);
}
void CXDoGInput::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                     const std::string& prefix) const {
  InputTable<CXDoGInput>(m_adjustmentsEnable).AddDescriptionValueBlocks(registerBlock, prefix);
}
void CXDoGInput::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                        const std::string& prefix) const {
  InputTable<CXDoGInput>(m_adjustmentsEnable).AddGetBlocks(*this, registerBlock, prefix);
}
void CXDoGInput::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) {
  InputTable<CXDoGInput>(m_adjustmentsEnable).AddSetBlocks(*this, registerBlock, prefix);
}

// ==== Registration of the specialisations ===================================================================

#define QV_XDOG_INPUT_REGISTRARS(Class, Prefix)                                                                    \
  void Class::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group)       \
      const {                                                                                                      \
    Table(*this).AddAdjustments(list, Prefix(prefix), group);                                                      \
  }                                                                                                                \
  void Class::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,       \
                             const sAdjustmentsEnable& enable) {                                                   \
    m_adjustmentsEnable = enable;                                                                                  \
    CXDoGInput::m_adjustmentsEnable.exponent = enable.exponent;                                                    \
    CXDoGInput::m_adjustmentsEnable.onOffInvert = enable.onOffInvert;                                              \
    AddAdjustments(list, prefix, group);                                                                           \
  }                                                                                                                \
  void Class::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,             \
                                                  const std::string& prefix) const {                               \
    Table(*this).AddValueDescriptionBlocks(registerBlock, Prefix(prefix));                                         \
  }                                                                                                                \
  void Class::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,             \
                                                  const std::string& prefix) const {                               \
    Table(*this).AddDescriptionValueBlocks(registerBlock, Prefix(prefix));                                         \
  }                                                                                                                \
  void Class::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock, const std::string& prefix)   \
      const {                                                                                                      \
    Table(*this).AddGetBlocks(*this, registerBlock, Prefix(prefix));                                               \
  }                                                                                                                \
  void Class::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) { \
    Table(*this).AddSetBlocks(*this, registerBlock, Prefix(prefix));                                               \
  }

QV_XDOG_INPUT_REGISTRARS(CXDoGInputHue, HuePrefix)
QV_XDOG_INPUT_REGISTRARS(CXDoGInputSaturation, SaturationPrefix)
QV_XDOG_INPUT_REGISTRARS(CXDoGInputValue, ValuePrefix)

#undef QV_XDOG_INPUT_REGISTRARS

// ==== CXDoGInputHue ===========================================================================================

CXDoGInputHue::CXDoGInputHue() = default;
CXDoGInputHue::~CXDoGInputHue() = default;

float CXDoGInputHue::EncodeType() const { return EncodeType(m_type); }
float CXDoGInputHue::EncodeType(EType type) { return HueTypeLabels().Encode(static_cast<int>(type)); }
CXDoGInputHue::EType CXDoGInputHue::DecodeType(float unitValue) {
  return static_cast<EType>(HueTypeLabels().Decode(unitValue));
}
std::string CXDoGInputHue::DescriptionType(float unitValue) { return HueTypeLabels().Description(unitValue); }
float CXDoGInputHue::ValueType(std::string_view text) { return HueTypeLabels().Value(text); }
void CXDoGInputHue::DecodeAdjustmentType(float unitValue) {
  if (!StageChangeInteger(m_type, unitValue, kTypeMaximum, "CXDoGInputHue::DecodeAdjustmentType")) return;
  if (m_enable) DeleteAssociatedShaders();
  Process();
}

float CXDoGInputHue::EncodeNormalize() const { return CAdjustmentCoding::EncodeSwitch(m_normalize); }
void CXDoGInputHue::DecodeAdjustmentNormalize(float unitValue) {
  if (!StageChangeSwitch(m_normalize, unitValue, "CXDoGInputHue::DecodeAdjustmentNormalize")) return;
  Process();
}

bool CXDoGInputHue::Use(bool flag) const { return m_enable && !flag; }

void CXDoGInputHue::SetUniforms(IShaderProgram*& program, bool flag) const {
  if (program == nullptr) return;
  program->Uniform1f("uHue", OneOrZero(Use(flag) && m_type == EType::ColorSpace));
  program->Uniform1f("uHueInvert", OneOrZero(m_invertEnable));
  program->Uniform1f("uHueExponent", m_exponent);
  program->Uniform1f("uHueNormalize", OneOrZero(m_normalize));
}

// ==== CXDoGInputSaturation ====================================================================================

CXDoGInputSaturation::CXDoGInputSaturation() = default;
CXDoGInputSaturation::~CXDoGInputSaturation() = default;

float CXDoGInputSaturation::EncodeType() const { return EncodeType(m_type); }
float CXDoGInputSaturation::EncodeType(EType type) { return SaturationTypeLabels().Encode(static_cast<int>(type)); }
CXDoGInputSaturation::EType CXDoGInputSaturation::DecodeType(float unitValue) {
  return static_cast<EType>(SaturationTypeLabels().Decode(unitValue));
}
std::string CXDoGInputSaturation::DescriptionType(float unitValue) {
  return SaturationTypeLabels().Description(unitValue);
}
float CXDoGInputSaturation::ValueType(std::string_view text) { return SaturationTypeLabels().Value(text); }
void CXDoGInputSaturation::DecodeAdjustmentType(float unitValue) {
  if (!StageChangeInteger(m_type, unitValue, kTypeMaximum, "CXDoGInputSaturation::DecodeAdjustmentType")) return;
  if (m_enable) DeleteAssociatedShaders();
  Process();
}

bool CXDoGInputSaturation::Use(bool flag) const { return m_enable && (!flag || m_type != EType::ColorSpace); }

void CXDoGInputSaturation::SetUniforms(IShaderProgram*& program, bool flag) const {
  if (program == nullptr) return;
  program->Uniform1f("uSaturation", Use(flag) ? static_cast<float>(static_cast<int>(m_type) + 1) : 0.0f);
  program->Uniform1f("uSaturationInvert", OneOrZero(m_invertEnable));
  program->Uniform1f("uSaturationExponent", m_exponent);
}

// ==== CXDoGInputValue =========================================================================================

CXDoGInputValue::CXDoGInputValue() { m_enable = true; }
CXDoGInputValue::~CXDoGInputValue() = default;

float CXDoGInputValue::EncodeType() const { return EncodeType(m_type); }
float CXDoGInputValue::EncodeType(EType type) { return ValueTypeLabels().Encode(static_cast<int>(type)); }
CXDoGInputValue::EType CXDoGInputValue::DecodeType(float unitValue) {
  return static_cast<EType>(ValueTypeLabels().Decode(unitValue));
}
std::string CXDoGInputValue::DescriptionType(float unitValue) { return ValueTypeLabels().Description(unitValue); }
float CXDoGInputValue::ValueType(std::string_view text) { return ValueTypeLabels().Value(text); }
void CXDoGInputValue::DecodeAdjustmentType(float unitValue) {
  if (!StageChangeInteger(m_type, unitValue, kTypeMaximum, "CXDoGInputValue::DecodeAdjustmentType")) return;
  if (m_enable) DeleteAssociatedShaders();
  Process();
}

bool CXDoGInputValue::Use() const { return m_enable; }

void CXDoGInputValue::SetUniforms(IShaderProgram*& program) const {
  if (program == nullptr) return;
  program->Uniform1f("uValue", Use() ? static_cast<float>(static_cast<int>(m_type) + 1) : 0.0f);
  program->Uniform1f("uValueInvert", OneOrZero(m_invertEnable));
  program->Uniform1f("uValueExponent", m_exponent);
}

}  // namespace QV::Shaders
