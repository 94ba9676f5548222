#pragma once

// The rule-table form of named adjustments, shared by the parameter stages of the shader library and by
// the painting renderer's registry. A rule is one adjustment: its name format ("%@" standing for the
// owner's prefix or a level's name), its coding (a float over a range, the unit value itself, a switch, a
// whole number, an enumeration with labels), the member it stores into, how an unchanged value is
// recognised, and what a change does (retire programs, update a uniform, an operation of the owner's).
// Encoding, decoding, the text of a value and the value of a text follow from the coding, and the getter
// and the setter from the member and the reaction: an owner writes a row per adjustment, not functions.
//
// What retiring programs and updating a uniform mean is the owner's: a rule carries the owner's own
// description of both (its Programs and Uniform types), and the owner's policy carries them out:
//
//   struct Policy {
//     using Owner = ...;                     // the object the rules store into
//     using Rule = sAdjustmentRule<Owner, Programs, Uniform>;
//     static void RetirePrograms(Owner&, const Rule&, int level);           // nothing when it retires none
//     static void SetUniform(Owner&, const Rule&, int level, float decoded);  // nothing when it sets none
//     static void Changed(Owner&);           // after every change that was applied
//   };
//
// Rules are constant data; everything here reads them and the owner, and is used on the owner's thread.

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/CLog.h"
#include "foundation/CTestAdjustments.h"
#include "shaders/core/QVShaderAdjustments.h"

namespace QV::Shaders {

// How a unit value becomes the stored value, and its text.
enum class EAdjustmentKind : int {
  kReal,        // a float decoded linearly over the range; text: the decoded value
  kUnit,        // the unit value itself; text: the unit value
  kSwitch,      // on above 0.5, read back as 1 or 0; no text
  kCount,       // a whole number 0 ... the range's maximum, capped at both ends; text: the number with decimals
  kInteger,     // a whole number in cells over the range, capped at the top only; text: the plain whole number
  kWholeFloat,  // kInteger kept in a float member
  kLabels,      // an enumeration 0 ... its labels' maximum, capped at both ends; text: its label
};

// How a setter recognises a value that changes nothing.
enum class EAdjustmentTest : int {
  kNone,       // none: every value is stored and acted on
  kExact,      // a decoded value equal to the stored one
  kUnitValue,  // a value that is not finite is refused (logged with the rule's setter name, when it has
               // one); a float whose unit value is within 1e-6 of the stored one's, or a whole number or
               // switch equal to the stored one, changes nothing
};

// What a change does, with `when` the rule's condition (true without one).
enum class EAdjustmentReaction : int {
  kDirect,   // after the store, while `when` holds: retire the programs, set the uniform
  kFeature,  // `when` before and after the store: the uniform while both hold, retirement when one does
  kRebuild,  // retirement when `when` held before the store or holds after it
};

// The text form of a rule: by its kind, none, or the unit value itself whatever the kind.
enum class EAdjustmentText : int { kByKind, kNone, kUnit };

// Setters take only finite unit values: not-a-number would pass every change test and be stored. A refusal
// is logged with the setter's name when there is one.
inline bool AdjustmentUnitValueAccepted(float unitValue, const char* setter) {
  if (CAdjustmentCoding::IsUnitValue(unitValue)) return true;
  if (setter != nullptr) QV::Foundation::CLog::Format("%s: a unit value that is not finite was refused", setter);
  return false;
}

// The coding of one adjustment at one level.
struct sAdjustmentCoding {
  EAdjustmentKind kind = EAdjustmentKind::kUnit;
  CAdjustmentCoding::Range range{0.0f, 1.0f};
  const CEnumerationLabels* labels = nullptr;  // kLabels only
  EAdjustmentText text = EAdjustmentText::kByKind;

  int Maximum() const { return static_cast<int>(range.y); }

  // A float or unit kind: the unit value of a stored value, and back.
  float Encode(float value) const {
    return kind == EAdjustmentKind::kReal ? CAdjustmentCoding::EncodeFloat(value, range) : value;
  }
  float Decode(float unitValue) const {
    return kind == EAdjustmentKind::kReal ? CAdjustmentCoding::DecodeFloat(unitValue, range) : unitValue;
  }
  // A whole kind: the centre of the value's cell, and the cell a unit value falls in.
  float EncodeWhole(int value) const {
    return QV::Foundation::CTestAdjustments::EncodeAdjustmentIntegerToFloat(value, range);
  }
  int DecodeWhole(float unitValue) const {
    if (kind == EAdjustmentKind::kCount || kind == EAdjustmentKind::kLabels)
      return CAdjustmentCoding::DecodeCount(unitValue, Maximum());
    return QV::Foundation::CTestAdjustments::DecodeAdjustmentFloatToInteger(unitValue, range);
  }

  bool HasText() const { return kind != EAdjustmentKind::kSwitch && text != EAdjustmentText::kNone; }

  std::string Describe(float unitValue) const {
    using QV::Foundation::CTestAdjustments;
    if (text == EAdjustmentText::kUnit) return CTestAdjustments::UnitValueToDescription(unitValue);
    switch (kind) {
      case EAdjustmentKind::kReal:
        return CAdjustmentCoding::DescriptionFloat(unitValue, range);
      case EAdjustmentKind::kUnit:
        return CTestAdjustments::UnitValueToDescription(unitValue);
      case EAdjustmentKind::kCount:
        return CAdjustmentCoding::DescriptionCount(unitValue, Maximum());
      case EAdjustmentKind::kInteger:
      case EAdjustmentKind::kWholeFloat:
        return std::to_string(DecodeWhole(unitValue));
      case EAdjustmentKind::kLabels:
        return labels->Description(unitValue);
      case EAdjustmentKind::kSwitch:
        break;
    }
    return {};
  }

  float Value(std::string_view description) const {
    using QV::Foundation::CTestAdjustments;
    if (text == EAdjustmentText::kUnit) return CTestAdjustments::UnitDescriptionToValue(description);
    switch (kind) {
      case EAdjustmentKind::kReal:
        return CAdjustmentCoding::ValueFloat(description, range);
      case EAdjustmentKind::kUnit:
        return CTestAdjustments::UnitDescriptionToValue(description);
      case EAdjustmentKind::kCount:
        return CAdjustmentCoding::ValueCount(description, Maximum());
      case EAdjustmentKind::kInteger:
      case EAdjustmentKind::kWholeFloat: {
        // The text's leading number truncated toward zero; 0 when there is none or it does not fit an int.
        const float number = CTestAdjustments::UnitDescriptionToValue(description);
        const bool fits = number > -2147483648.0f && number < 2147483648.0f;
        return EncodeWhole(fits ? static_cast<int>(number) : 0);
      }
      case EAdjustmentKind::kLabels:
        return labels->Value(description);
      case EAdjustmentKind::kSwitch:
        break;
    }
    return 0.0f;
  }
};

// The member a rule stores into, reached from the owner and the level (0 for a rule without levels): a
// float (real, unit and whole-float kinds), an int (the other whole kinds) or a bool (switch). A member of
// another type (an enumeration), or one whose store keeps its neighbours in shape, is read and written as
// a number instead.
template <class Owner>
struct sAdjustmentMember {
  float* (*real)(Owner&, int level) = nullptr;
  int* (*whole)(Owner&, int level) = nullptr;
  bool* (*flag)(Owner&, int level) = nullptr;
  float (*read)(const Owner&, int level) = nullptr;
  void (*write)(Owner&, int level, float value) = nullptr;
};

// One adjustment. Fields a rule leaves out do nothing.
template <class Owner, class Programs, class Uniform>
struct sAdjustmentRule {
  const char* name;  // the format: "%@" is the owner's prefix or a level's name
  EAdjustmentKind kind;
  // Real and whole kinds: (min, max); none is (0, 1). A per-level range is an array of one range a level.
  const CAdjustmentCoding::Range* range = nullptr;
  bool perLevelRange = false;
  EAdjustmentTest test = EAdjustmentTest::kNone;
  sAdjustmentMember<Owner> member{};
  const CEnumerationLabels& (*labels)() = nullptr;  // kLabels
  // What a change does: the programs it retires and the uniform it sets, by the reaction, under `when`.
  Programs retire{};
  bool (*when)(const Owner&, int level) = nullptr;
  EAdjustmentReaction reaction = EAdjustmentReaction::kDirect;
  Uniform uniform{};
  // An operation of the owner's after the change (before Changed).
  void (*after)(Owner&, int level) = nullptr;
  // A rule that stores through an operation of its own: it replaces the setter (change test, store and
  // reaction) and the getter.
  void (*set)(Owner&, int level, float unitValue) = nullptr;
  float (*get)(Owner&, int level) = nullptr;
  // An own operation that stores the unit value its coding decodes into the member, as the setter would
  // (and reacts in its own way): what the getter answers after it follows from the coding.
  bool setStoresDecoded = false;
  EAdjustmentText text = EAdjustmentText::kByKind;
  const char* setter = nullptr;  // names a refused value in the log (kUnitValue)
  // Whether the owner publishes the rule at all; always without a test.
  bool (*published)(const Owner&) = nullptr;
};

// A unit value that stands for the member's starting value: the owner keeps values as their text, and a
// value that reads as the starting value keeps the member exactly as it is instead of decoding it again.
struct sAdjustmentStart {
  float member = 0.0f;
  float exactUnitValue = 0.0f;
  float unitValue = std::numeric_limits<float>::quiet_NaN();  // none: no unit value equals it
};

// The getter, the setter and the text coders of the rules of one policy.
template <class Policy>
class CAdjustmentRules {
public:
  using Owner = typename Policy::Owner;
  using Rule = typename Policy::Rule;

  static sAdjustmentCoding CodingOf(const Rule& rule, int level = 0) {
    sAdjustmentCoding coding;
    coding.kind = rule.kind;
    coding.text = rule.text;
    if (rule.labels != nullptr) {
      coding.labels = &rule.labels();
      coding.range = CAdjustmentCoding::Range(0.0f, static_cast<float>(coding.labels->Maximum()));
    } else if (rule.range != nullptr) {
      coding.range = rule.range[rule.perLevelRange ? level : 0];
    }
    return coding;
  }

  static bool HasText(const Rule& rule) { return CodingOf(rule).HasText(); }
  static std::string Describe(const Rule& rule, int level, float unitValue) {
    return CodingOf(rule, level).Describe(unitValue);
  }
  static float Value(const Rule& rule, int level, std::string_view text) { return CodingOf(rule, level).Value(text); }

  static bool Published(const Rule& rule, const Owner* owner) {
    return rule.published == nullptr || owner == nullptr || rule.published(*owner);
  }

  // The current unit value of the rule's member.
  static float Get(Owner& owner, const Rule& rule, int level) {
    if (rule.get != nullptr) return rule.get(owner, level);
    const sAdjustmentCoding coding = CodingOf(rule, level);
    switch (rule.kind) {
      case EAdjustmentKind::kReal:
      case EAdjustmentKind::kUnit:
        return coding.Encode(Stored(owner, rule, level));
      case EAdjustmentKind::kSwitch:
        return CAdjustmentCoding::EncodeSwitch(*rule.member.flag(owner, level));
      case EAdjustmentKind::kWholeFloat: {
        const float member = Stored(owner, rule, level);
        const bool fits = member > -2147483648.0f && member < 2147483648.0f;
        return coding.EncodeWhole(fits ? static_cast<int>(member) : 0);
      }
      case EAdjustmentKind::kCount:
      case EAdjustmentKind::kInteger:
      case EAdjustmentKind::kLabels:
        return coding.EncodeWhole(StoredWhole(owner, rule, level));
    }
    return 0.0f;
  }

  // What Get answers after Set(unitValue), from the rule alone: current is what Get answered before the set
  // (a value the change test finds unchanged keeps it), start the setter's starting value. Empty for a rule
  // that stores through an operation of its own (unless it stores the decoded value) or reads through one.
  static std::optional<float> ValueAfterSet(const Rule& rule, int level, float unitValue, float current,
                                            const sAdjustmentStart& start = {}) {
    if (rule.get != nullptr || (rule.set != nullptr && !rule.setStoresDecoded)) return std::nullopt;
    if (rule.test == EAdjustmentTest::kUnitValue && !CAdjustmentCoding::IsUnitValue(unitValue)) return current;
    const sAdjustmentCoding coding = CodingOf(rule, level);
    switch (rule.kind) {
      case EAdjustmentKind::kReal:
      case EAdjustmentKind::kUnit:
        if (rule.test == EAdjustmentTest::kUnitValue) {
          if (!QV::Foundation::CTestAdjustments::AdjustmentValuesDifferent(current, unitValue)) return current;
          return coding.Encode(coding.Decode(unitValue));
        }
        return coding.Encode(unitValue == start.unitValue ? start.member : coding.Decode(unitValue));
      case EAdjustmentKind::kSwitch:
        return CAdjustmentCoding::EncodeSwitch(CAdjustmentCoding::DecodeSwitch(unitValue));
      case EAdjustmentKind::kWholeFloat:
      case EAdjustmentKind::kCount:
      case EAdjustmentKind::kInteger:
      case EAdjustmentKind::kLabels:
        return coding.EncodeWhole(coding.DecodeWhole(unitValue));
    }
    return std::nullopt;
  }

  // The change test, the store and the reaction of the rule, then the owner's Changed; a value that
  // changes nothing does nothing at all.
  static void Set(Owner& owner, const Rule& rule, int level, float unitValue, const sAdjustmentStart& start = {}) {
    if (rule.set != nullptr) {
      rule.set(owner, level, unitValue == start.unitValue ? start.exactUnitValue : unitValue);
      return;
    }
    if (rule.test == EAdjustmentTest::kUnitValue && !AdjustmentUnitValueAccepted(unitValue, rule.setter)) return;
    const bool was = rule.reaction != EAdjustmentReaction::kDirect && When(owner, rule, level);
    float decoded = unitValue;
    if (!Store(owner, rule, level, unitValue, start, decoded)) return;
    const bool now = When(owner, rule, level);
    switch (rule.reaction) {
      case EAdjustmentReaction::kDirect:
        if (now) {
          Policy::RetirePrograms(owner, rule, level);
          Policy::SetUniform(owner, rule, level, decoded);
        }
        break;
      case EAdjustmentReaction::kFeature:
        if (was && now)
          Policy::SetUniform(owner, rule, level, decoded);
        else if (was != now)
          Policy::RetirePrograms(owner, rule, level);
        break;
      case EAdjustmentReaction::kRebuild:
        if (was || now) Policy::RetirePrograms(owner, rule, level);
        break;
    }
    if (rule.after != nullptr) rule.after(owner, level);
    Policy::Changed(owner);
  }

private:
  static bool When(const Owner& owner, const Rule& rule, int level) {
    return rule.when == nullptr || rule.when(owner, level);
  }

  static float Stored(Owner& owner, const Rule& rule, int level) {
    return rule.member.real != nullptr ? *rule.member.real(owner, level) : rule.member.read(owner, level);
  }
  static void Keep(Owner& owner, const Rule& rule, int level, float value) {
    if (rule.member.real != nullptr)
      *rule.member.real(owner, level) = value;
    else
      rule.member.write(owner, level, value);
  }
  static int StoredWhole(Owner& owner, const Rule& rule, int level) {
    return rule.member.whole != nullptr ? *rule.member.whole(owner, level)
                                        : static_cast<int>(rule.member.read(owner, level));
  }
  static void KeepWhole(Owner& owner, const Rule& rule, int level, int value) {
    if (rule.member.whole != nullptr)
      *rule.member.whole(owner, level) = value;
    else
      rule.member.write(owner, level, static_cast<float>(value));
  }

  // Decodes and stores the unit value unless the test finds no change; `decoded` is the stored value (a
  // whole number or switch as a float).
  static bool Store(Owner& owner, const Rule& rule, int level, float unitValue, const sAdjustmentStart& start,
                    float& decoded) {
    const sAdjustmentCoding coding = CodingOf(rule, level);
    switch (rule.kind) {
      case EAdjustmentKind::kReal:
      case EAdjustmentKind::kUnit: {
        const float stored = Stored(owner, rule, level);
        if (rule.test == EAdjustmentTest::kUnitValue) {
          if (!QV::Foundation::CTestAdjustments::AdjustmentValuesDifferent(coding.Encode(stored), unitValue))
            return false;
          decoded = coding.Decode(unitValue);
        } else {
          decoded = unitValue == start.unitValue ? start.member : coding.Decode(unitValue);
          if (rule.test == EAdjustmentTest::kExact && decoded == stored) return false;
        }
        Keep(owner, rule, level, decoded);
        return true;
      }
      case EAdjustmentKind::kSwitch: {
        bool& stored = *rule.member.flag(owner, level);
        const bool on = CAdjustmentCoding::DecodeSwitch(unitValue);
        if (rule.test != EAdjustmentTest::kNone && on == stored) return false;
        stored = on;
        decoded = CAdjustmentCoding::EncodeSwitch(on);
        return true;
      }
      case EAdjustmentKind::kWholeFloat: {
        const int value = coding.DecodeWhole(unitValue);
        if (rule.test != EAdjustmentTest::kNone && static_cast<float>(value) == Stored(owner, rule, level))
          return false;
        decoded = static_cast<float>(value);
        Keep(owner, rule, level, decoded);
        return true;
      }
      case EAdjustmentKind::kCount:
      case EAdjustmentKind::kInteger:
      case EAdjustmentKind::kLabels: {
        const int value = coding.DecodeWhole(unitValue);
        if (rule.test != EAdjustmentTest::kNone && value == StoredWhole(owner, rule, level)) return false;
        KeepWhole(owner, rule, level, value);
        decoded = static_cast<float>(value);
        return true;
      }
    }
    return false;
  }
};

}  // namespace QV::Shaders
