#pragma once

// The coding of adjustment values. Every renderer parameter travels between subsystems as a unit value, a
// float nominally in [0, 1]; the stage that owns the parameter decodes it into its real range with these
// operations, and the enumeration tables give a display name for an enumerated value and read a value back
// from a name. All arithmetic is single precision in a fixed order, so a stored unit value always decodes
// to the same parameter.
//
// A range is a CVector2<float> with x the minimum and y the maximum; nothing checks that x < y. The
// coding operations do not clamp unless they say so: a unit value outside [0, 1] is coded linearly.
//
// The static operations are pure and may be used from any thread. A table is filled once and then only
// read (callers keep it as a function-local static or a member); it is not locked.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math/CVector.h"

namespace QV::Foundation {

class CTestAdjustments {
public:
  using Range = QV::Math::CVector2<float>;

  // Float coding: u = (value - min) / (max - min). With clamp the unit value is limited to [0, 1], a
  // not-a-number becoming 0.
  static float EncodeAdjustmentFloatToFloat(float value, const Range& range, bool clamp);
  static float DecodeAdjustmentFloatToFloat(float unitValue, const Range& range);

  // Flipped float coding: the unit value runs from max (at 0) down to min (at 1). Never clamps.
  static float EncodeAdjustmentFloatToFlipFloat(float value, const Range& range);
  static float DecodeAdjustmentFlipFloatToFloat(float flippedUnitValue, const Range& range);

  // Integer coding: min ... max split into max - min + 1 equal cells of the unit interval, each integer
  // stored at the centre of its cell. Decoding is capped at max but has no lower bound: unit values below
  // the first cell decode to integers below min.
  static float EncodeAdjustmentIntegerToFloat(int value, const Range& range);
  static int DecodeAdjustmentFloatToInteger(float unitValue, const Range& range);

  // Integers in steps of two from min (the odd ones for an odd min, the even ones for an even min). The
  // odd and the even operations are the same computation.
  static float EncodeAdjustmentOddIntegerToFloat(int value, const Range& range);
  static int DecodeAdjustmentFloatToOddInteger(float unitValue, const Range& range);
  static float EncodeAdjustmentEvenIntegerToFloat(int value, const Range& range);
  static int DecodeAdjustmentFloatToEvenInteger(float unitValue, const Range& range);

  // Limits a unit value to [0, 1]; not-a-number gives 0.
  static float ClampAdjustmentValue(float unitValue);
  // True exactly when |a - b| > 1e-6; a not-a-number on either side gives false. Lets callers skip work
  // when an adjustment is set to the value it already has.
  static bool AdjustmentValuesDifferent(float a, float b);

  // The stored text form: six decimals and a trailing 0 ("0.5000000"), independent of the locale.
  static std::string UnitValueToDescription(float unitValue);
  // Reads the longest decimal number at the start of the text (after white space); 0 when there is none.
  // Independent of the locale.
  static float UnitDescriptionToValue(std::string_view description);

  // The enumeration tables are ordered maps of standard strings and numbers. Where a name is looked up
  // and not found, Description gives an empty optional (distinct from an empty name) and Value gives 0.

  // (display name, enumerator value) pairs of an enumerated adjustment, normally listed 0, 1, 2, ...
  using Pairs = std::vector<std::pair<std::string, int>>;

  // Enumerator value to display name. The enumerator is found from a unit value by the integer coding over
  // (minimum, maximum).
  class CValueEnumDescription {
  public:
    CValueEnumDescription() = default;
    // Same as Set(count, pairs) / Set(minimum, maximum, pairs) on an empty table.
    CValueEnumDescription(int count, const Pairs& pairs);
    CValueEnumDescription(int minimum, int maximum, const Pairs& pairs);
    virtual ~CValueEnumDescription();
    CValueEnumDescription(const CValueEnumDescription&) = default;
    CValueEnumDescription& operator=(const CValueEnumDescription&) = default;
    CValueEnumDescription(CValueEnumDescription&&) = default;
    CValueEnumDescription& operator=(CValueEnumDescription&&) = default;

    // The range 0 ... count - 1.
    void Set(int count, const Pairs& pairs);
    // Replaces the whole content and range; a later pair with the same value replaces an earlier one.
    void Set(int minimum, int maximum, const Pairs& pairs);

    bool Empty() const;
    // The name stored for the enumerator the unit value decodes to; empty when there is none.
    std::optional<std::string> Description(float unitValue) const;

  private:
    int m_minimum = 0;
    int m_maximum = 0;
    std::map<int, std::string> m_table;
  };

  // Display name to the enumerator's unit value (the integer coding of the pair's value over
  // (minimum, maximum)).
  class CDescriptionEnumValue {
  public:
    CDescriptionEnumValue() = default;
    CDescriptionEnumValue(int count, const Pairs& pairs);
    CDescriptionEnumValue(int minimum, int maximum, const Pairs& pairs);
    virtual ~CDescriptionEnumValue();
    CDescriptionEnumValue(const CDescriptionEnumValue&) = default;
    CDescriptionEnumValue& operator=(const CDescriptionEnumValue&) = default;
    CDescriptionEnumValue(CDescriptionEnumValue&&) = default;
    CDescriptionEnumValue& operator=(CDescriptionEnumValue&&) = default;

    void Set(int count, const Pairs& pairs);
    // Replaces the whole content and range; a later pair with the same name replaces an earlier one.
    void Set(int minimum, int maximum, const Pairs& pairs);

    bool Empty() const;
    // The unit value stored for the name; 0 for a name not in the table.
    float Value(std::string_view name) const;

  private:
    int m_minimum = 0;
    int m_maximum = 0;
    std::map<std::string, float, std::less<>> m_table;
  };
};

}  // namespace QV::Foundation
