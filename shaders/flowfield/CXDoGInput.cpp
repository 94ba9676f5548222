#include "shaders/flowfield/CXDoGInput.h"

#include <utility>
#include <vector>

#include "foundation/CTestAdjustments.h"
#include "shaders/core/CStageAdjustmentTable.h"
#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;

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

constexpr char kInputEnable[] = "%@ xDoG Input On/Off";
constexpr char kInputInvert[] = "%@ xDoG Input Invert On/Off";
constexpr char kInputExponent[] = "%@ xDoG Input Exponent";
constexpr char kInputType[] = "%@ xDoG Input Type";
constexpr char kInputNormalize[] = "%@ xDoG Input Normalize";

// The inherited rules, in their order, published by the flags of the stage's own record.
template <class S>
std::vector<typename CStageAdjustmentTable<S>::Rule> InputRules() {
  return {
      {.name = kInputEnable, .kind = EAdjustmentKind::kSwitch, .member = QV_STAGE_FLAG(m_enable),
       .retire = kRetireAttachedPrograms, .setter = "CXDoGInput::DecodeAdjustmentEnable",
       .published = QV_STAGE_PUBLISHED(onOffInvert)},
      {.name = kInputInvert, .kind = EAdjustmentKind::kSwitch, .member = QV_STAGE_FLAG(m_invertEnable),
       .setter = "CXDoGInput::DecodeAdjustmentInvertEnable", .published = QV_STAGE_PUBLISHED(onOffInvert)},
      // A uniform of the program; the owner sets it with the channel's SetUniforms.
      {.name = kInputExponent, .kind = EAdjustmentKind::kReal, .range = &CXDoGInput::s_ranges.exponent,
       .member = QV_STAGE_REAL(m_exponent), .setter = "CXDoGInput::DecodeAdjustmentExponent",
       .published = QV_STAGE_PUBLISHED(exponent)},
  };
}

// A specialisation's rules: the inherited ones, then its type, which retires the programs only while the
// channel is on (only then does the program text depend on it).
template <class S>
std::vector<typename CStageAdjustmentTable<S>::Rule> TypedInputRules(const CEnumerationLabels& (*labels)(),
                                                                    const char* setter) {
  std::vector<typename CStageAdjustmentTable<S>::Rule> rules = InputRules<S>();
  rules.push_back({.name = kInputType, .kind = EAdjustmentKind::kLabels, .member = QV_STAGE_ENUM(m_type),
                   .labels = labels, .retire = kRetireAttachedPrograms,
                   .when = [](const S& s, int) { return s.m_enable; }, .setter = setter,
                   .published = QV_STAGE_PUBLISHED(type)});
  return rules;
}

std::string HuePrefix(const std::string& prefix) { return AdjustmentName("%@ Hue", prefix); }
std::string SaturationPrefix(const std::string& prefix) { return AdjustmentName("%@ Saturation", prefix); }
std::string ValuePrefix(const std::string& prefix) { return AdjustmentName("%@ Value", prefix); }

float OneOrZero(bool flag) { return flag ? 1.0f : 0.0f; }

}  // namespace

// ==== CXDoGInput ==============================================================================================

const CStageAdjustmentTable<CXDoGInput>& CXDoGInput::AdjustmentTable() {
  static const CStageAdjustmentTable<CXDoGInput> table(InputRules<CXDoGInput>());
  return table;
}

CXDoGInput::CXDoGInput() = default;
CXDoGInput::~CXDoGInput() = default;

QV_STAGE_SETTING(CXDoGInput, Exponent, float, kInputExponent)
QV_STAGE_SWITCH(CXDoGInput, Enable, kInputEnable)
QV_STAGE_SWITCH(CXDoGInput, InvertEnable, kInputInvert)
QV_STAGE_REGISTRARS_WITH_RECORD(CXDoGInput)

// ==== The specialisations =====================================================================================

#define QV_XDOG_INPUT_SPECIALISATION(Class, Prefix)                                                      \
  QV_STAGE_SETTING(Class, Type, EType, kInputType)                                                       \
  QV_STAGE_REGISTRARS(Class, Prefix)                                                                     \
  void Class::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group, \
                             const sAdjustmentsEnable& enable) {                                         \
    m_adjustmentsEnable = enable;                                                                        \
    CXDoGInput::m_adjustmentsEnable.exponent = enable.exponent;                                          \
    CXDoGInput::m_adjustmentsEnable.onOffInvert = enable.onOffInvert;                                    \
    AddAdjustments(list, prefix, group);                                                                 \
  }

QV_XDOG_INPUT_SPECIALISATION(CXDoGInputHue, HuePrefix)
QV_XDOG_INPUT_SPECIALISATION(CXDoGInputSaturation, SaturationPrefix)
QV_XDOG_INPUT_SPECIALISATION(CXDoGInputValue, ValuePrefix)

#undef QV_XDOG_INPUT_SPECIALISATION

// ==== CXDoGInputHue ===========================================================================================

const CStageAdjustmentTable<CXDoGInputHue>& CXDoGInputHue::AdjustmentTable() {
  using S = CXDoGInputHue;
  static const CStageAdjustmentTable<S> table = [] {
    std::vector<CStageAdjustmentTable<S>::Rule> rules =
        TypedInputRules<S>(HueTypeLabels, "CXDoGInputHue::DecodeAdjustmentType");
    rules.push_back({.name = kInputNormalize, .kind = EAdjustmentKind::kSwitch, .member = QV_STAGE_FLAG(m_normalize),
                     .setter = "CXDoGInputHue::DecodeAdjustmentNormalize", .published = QV_STAGE_PUBLISHED(type)});
    return CStageAdjustmentTable<S>(std::move(rules));
  }();
  return table;
}

CXDoGInputHue::CXDoGInputHue() = default;
CXDoGInputHue::~CXDoGInputHue() = default;

QV_STAGE_SWITCH(CXDoGInputHue, Normalize, kInputNormalize)

bool CXDoGInputHue::Use(bool flag) const { return m_enable && !flag; }

void CXDoGInputHue::SetUniforms(IShaderProgram*& program, bool flag) const {
  if (program == nullptr) return;
  program->Uniform1f("uHue", OneOrZero(Use(flag) && m_type == EType::ColorSpace));
  program->Uniform1f("uHueInvert", OneOrZero(m_invertEnable));
  program->Uniform1f("uHueExponent", m_exponent);
  program->Uniform1f("uHueNormalize", OneOrZero(m_normalize));
}

// ==== CXDoGInputSaturation ====================================================================================

const CStageAdjustmentTable<CXDoGInputSaturation>& CXDoGInputSaturation::AdjustmentTable() {
  static const CStageAdjustmentTable<CXDoGInputSaturation> table(TypedInputRules<CXDoGInputSaturation>(
      SaturationTypeLabels, "CXDoGInputSaturation::DecodeAdjustmentType"));
  return table;
}

CXDoGInputSaturation::CXDoGInputSaturation() = default;
CXDoGInputSaturation::~CXDoGInputSaturation() = default;

bool CXDoGInputSaturation::Use(bool flag) const { return m_enable && (!flag || m_type != EType::ColorSpace); }

void CXDoGInputSaturation::SetUniforms(IShaderProgram*& program, bool flag) const {
  if (program == nullptr) return;
  program->Uniform1f("uSaturation", Use(flag) ? static_cast<float>(static_cast<int>(m_type) + 1) : 0.0f);
  program->Uniform1f("uSaturationInvert", OneOrZero(m_invertEnable));
  program->Uniform1f("uSaturationExponent", m_exponent);
}

// ==== CXDoGInputValue =========================================================================================

const CStageAdjustmentTable<CXDoGInputValue>& CXDoGInputValue::AdjustmentTable() {
  static const CStageAdjustmentTable<CXDoGInputValue> table(
      TypedInputRules<CXDoGInputValue>(ValueTypeLabels, "CXDoGInputValue::DecodeAdjustmentType"));
  return table;
}

CXDoGInputValue::CXDoGInputValue() { m_enable = true; }
CXDoGInputValue::~CXDoGInputValue() = default;

bool CXDoGInputValue::Use() const { return m_enable; }

void CXDoGInputValue::SetUniforms(IShaderProgram*& program) const {
  if (program == nullptr) return;
  program->Uniform1f("uValue", Use() ? static_cast<float>(static_cast<int>(m_type) + 1) : 0.0f);
  program->Uniform1f("uValueInvert", OneOrZero(m_invertEnable));
  program->Uniform1f("uValueExponent", m_exponent);
}

}  // namespace QV::Shaders
