#pragma once

// The rule table of a parameter stage and its registrars. A stage writes one rule a setting (see
// CAdjustmentRules.h): the format, the coding, the member, the change test (kUnitValue), and what a change
// does: the stage's retirement of its programs and its uniform writes, each an operation on the stage. The
// registrars walk the rules in order, so the order of the names is written in one place per stage, and the
// stage's coding and setter functions forward to the rule of their setting.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "shaders/core/CAdjustmentRules.h"
#include "shaders/core/QVShaderAdjustments.h"

namespace QV::Shaders {

template <class Stage>
struct sStageAdjustmentPolicy {
  using Owner = Stage;
  // The operation a change runs to retire the stage's programs, and the one that writes its uniforms.
  using Programs = void (*)(Stage&);
  using Uniform = void (*)(Stage&);
  using Rule = sAdjustmentRule<Stage, Programs, Uniform>;

  static void RetirePrograms(Stage& stage, const Rule& rule, int) {
    if (rule.retire != nullptr) rule.retire(stage);
  }
  static void SetUniform(Stage& stage, const Rule& rule, int, float) {
    if (rule.uniform != nullptr) rule.uniform(stage);
  }
  static void Changed(Stage& stage) { stage.Process(); }
};

template <class Stage>
class CStageAdjustmentTable {
public:
  using Policy = sStageAdjustmentPolicy<Stage>;
  using Rule = typename Policy::Rule;
  using Rules = CAdjustmentRules<Policy>;

  // Every setter of a stage tests its value by unit value (refusing one that is not finite).
  explicit CStageAdjustmentTable(std::vector<Rule> stageRules) : rules(std::move(stageRules)) {
    for (Rule& rule : rules) rule.test = EAdjustmentTest::kUnitValue;
  }

  std::vector<Rule> rules;

  // The rule of a format; every forwarder names a format of its own table.
  const Rule& Find(std::string_view format) const {
    for (const Rule& rule : rules)
      if (format == rule.name) return rule;
    return rules.front();
  }

  // The forwarders of a setting's functions.
  sAdjustmentCoding Coding(std::string_view format) const { return Rules::CodingOf(Find(format)); }
  float Get(const Stage& stage, std::string_view format) const {
    // The getter only reads the member.
    return Rules::Get(const_cast<Stage&>(stage), Find(format), 0);
  }
  void Set(Stage& stage, std::string_view format, float unitValue) const {
    Rules::Set(stage, Find(format), 0, unitValue);
  }

  // The registrars; a null stage publishes every rule (a stage without an enable record).
  void AddAdjustments(const Stage* stage, AdjustmentList& list, const std::string& prefix,
                      const AdjustmentGroup& group) const {
    list.reserve(list.size() + rules.size());
    for (const Rule& rule : rules)
      if (Rules::Published(rule, stage)) list.push_back({AdjustmentName(rule.name, prefix), group});
  }
  void AddValueDescriptionBlocks(const Stage* stage, const RegisterValueDescriptionBlock& registerBlock,
                                 const std::string& prefix) const {
    for (const Rule& rule : rules)
      if (Rules::Published(rule, stage) && Rules::HasText(rule))
        registerBlock(AdjustmentName(rule.name, prefix),
                      [coding = Rules::CodingOf(rule)](float unitValue) { return coding.Describe(unitValue); });
  }
  void AddDescriptionValueBlocks(const Stage* stage, const RegisterDescriptionValueBlock& registerBlock,
                                 const std::string& prefix) const {
    for (const Rule& rule : rules)
      if (Rules::Published(rule, stage) && Rules::HasText(rule))
        registerBlock(AdjustmentName(rule.name, prefix),
                      [coding = Rules::CodingOf(rule)](const std::string& text) { return coding.Value(text); });
  }
  void AddValueAfterSetBlocks(const RegisterValueAfterSetBlock& registerBlock, const std::string& prefix) const {
    for (const Rule& rule : rules)
      registerBlock(AdjustmentName(rule.name, prefix),
                    [&rule](float unitValue, float current) { return Rules::ValueAfterSet(rule, 0, unitValue, current); });
  }
  void AddGetBlocks(const Stage& stage, const RegisterGetAdjustmentBlock& registerBlock,
                    const std::string& prefix) const {
    for (const Rule& rule : rules)
      if (Rules::Published(rule, &stage))
        registerBlock(AdjustmentName(rule.name, prefix),
                      [&stage, &rule] { return Rules::Get(const_cast<Stage&>(stage), rule, 0); });
  }
  void AddSetBlocks(Stage& stage, const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) const {
    for (const Rule& rule : rules)
      if (Rules::Published(rule, &stage))
        registerBlock(AdjustmentName(rule.name, prefix),
                      [&stage, &rule](float unitValue) { Rules::Set(stage, rule, 0, unitValue); });
  }
};

// The prefix of a stage that forms its names with the owner's prefix as it stands.
inline const std::string& StagePrefix(const std::string& prefix) { return prefix; }

// A change that retires the programs attached to a stage (one with DeleteAssociatedShaders).
inline constexpr auto kRetireAttachedPrograms = [](auto& stage) { stage.DeleteAssociatedShaders(); };

// A setting's value as its coding takes it: a float as it is, an enumerator or a count as its number.
template <typename T>
float EncodeSetting(const sAdjustmentCoding& coding, T value) {
  if constexpr (std::is_floating_point_v<T>)
    return coding.Encode(value);
  else
    return coding.EncodeWhole(static_cast<int>(value));
}
template <typename T>
T DecodeSetting(const sAdjustmentCoding& coding, float unitValue) {
  if constexpr (std::is_floating_point_v<T>)
    return coding.Decode(unitValue);
  else
    return static_cast<T>(coding.DecodeWhole(unitValue));
}

}  // namespace QV::Shaders

// The members of a stage's rules, for a stage type deduced from the rule: a float, an int or a bool, or an
// enumeration read and written as its number.
#define QV_STAGE_REAL(expr) {.real = [](auto& s, int) { return &(s.expr); }}
#define QV_STAGE_WHOLE(expr) {.whole = [](auto& s, int) { return &(s.expr); }}
#define QV_STAGE_FLAG(expr) {.flag = [](auto& s, int) { return &(s.expr); }}
#define QV_STAGE_ENUM(expr)                                                                  \
  {.read = [](const auto& s, int) { return static_cast<float>(s.expr); },                    \
   .write = [](auto& s, int, float value) {                                                  \
     s.expr = static_cast<std::remove_reference_t<decltype(s.expr)>>(static_cast<int>(value)); \
   }}
// Whether a stage with an enable record publishes a rule: the record's flag.
#define QV_STAGE_PUBLISHED(flag) [](const auto& s) { return s.m_adjustmentsEnable.flag; }

// The declarations of a setting's functions in its stage's class: the coders EncodeX() const, static
// EncodeX(value) and DecodeX(unit), the text coders DescriptionX and ValueX, and the setter
// DecodeAdjustmentX; QV_STAGE_SETTING defines them.
#define QV_STAGE_SETTING_DECLARATIONS(X, Type)         \
  float Encode##X() const;                             \
  static float Encode##X(Type value);                  \
  static Type Decode##X(float unitValue);              \
  static std::string Description##X(float unitValue);  \
  static float Value##X(std::string_view text);        \
  void DecodeAdjustment##X(float unitValue)

// The functions of a setting, each forwarding to the setting's rule in the stage's AdjustmentTable():
// the coders (EncodeX() const, static EncodeX(value), DecodeX(unit)), the text coders (DescriptionX,
// ValueX) and the setter (DecodeAdjustmentX).
#define QV_STAGE_CODERS(Stage, X, Type, format)                                                              \
  float Stage::Encode##X() const { return AdjustmentTable().Get(*this, format); }                           \
  float Stage::Encode##X(Type value) { return EncodeSetting(AdjustmentTable().Coding(format), value); }     \
  auto Stage::Decode##X(float unitValue)->Type {                                                           \
    return DecodeSetting<Type>(AdjustmentTable().Coding(format), unitValue);                                \
  }
#define QV_STAGE_TEXT(Stage, X, format)                                                                      \
  std::string Stage::Description##X(float unitValue) {                                                      \
    return AdjustmentTable().Coding(format).Describe(unitValue);                                            \
  }                                                                                                          \
  float Stage::Value##X(std::string_view text) { return AdjustmentTable().Coding(format).Value(text); }
#define QV_STAGE_SETTER(Stage, X, format) \
  void Stage::DecodeAdjustment##X(float unitValue) { AdjustmentTable().Set(*this, format, unitValue); }
#define QV_STAGE_SETTING(Stage, X, Type, format) \
  QV_STAGE_CODERS(Stage, X, Type, format)        \
  QV_STAGE_TEXT(Stage, X, format)                \
  QV_STAGE_SETTER(Stage, X, format)
// A switch: its current unit value and its setter.
#define QV_STAGE_SWITCH(Stage, X, format)                                          \
  float Stage::Encode##X() const { return AdjustmentTable().Get(*this, format); } \
  QV_STAGE_SETTER(Stage, X, format)

// The five registrars of a stage with an enable record, and the form of AddAdjustments that stores the
// record first; Prefix(prefix) is the prefix the stage's names are formed with.
#define QV_STAGE_REGISTRARS(Stage, Prefix)                                                                          \
  void Stage::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const { \
    AdjustmentTable().AddAdjustments(this, list, Prefix(prefix), group);                                            \
  }                                                                                                                 \
  void Stage::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,              \
                                                  const std::string& prefix) const {                                \
    AdjustmentTable().AddValueDescriptionBlocks(this, registerBlock, Prefix(prefix));                               \
  }                                                                                                                 \
  void Stage::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,              \
                                                  const std::string& prefix) const {                                \
    AdjustmentTable().AddDescriptionValueBlocks(this, registerBlock, Prefix(prefix));                               \
  }                                                                                                                 \
  void Stage::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock, const std::string& prefix)    \
      const {                                                                                                       \
    AdjustmentTable().AddGetBlocks(*this, registerBlock, Prefix(prefix));                                           \
  }                                                                                                                 \
  void Stage::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) {  \
    AdjustmentTable().AddSetBlocks(*this, registerBlock, Prefix(prefix));                                           \
  }
// The registrars of a stage whose names take the owner's prefix as it stands, and its form of
// AddAdjustments that stores the enable record first.
#define QV_STAGE_REGISTRARS_WITH_RECORD(Stage)                                                                   \
  QV_STAGE_REGISTRARS(Stage, StagePrefix)                                                                     \
  void Stage::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,   \
                             const sAdjustmentsEnable& enable) {                                              \
    m_adjustmentsEnable = enable;                                                                             \
    AddAdjustments(list, prefix, group);                                                                      \
  }
