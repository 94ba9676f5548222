#pragma once

// What the parameter stages of the shader library share with the owner that publishes their settings:
// the adjustment list, the four kinds of closure an owner registers by name, the composition of an
// adjustment's name from its format, and the coders of each kind of setting.
//
// Adjustment values travel as unit values, nominally in [0, 1]; only the stage that owns a setting decodes
// it into its real value, with the foundation's adjustment coding.
//
// Platform decision: the owner's registry was written for a platform whose strings, arrays and closures are
// reference-counted objects. Here a name is a std::string, the owner's list holds one entry per published
// adjustment (its name and the group object the owner passed), and closures are std::function values that
// a registration callback copies when it keeps them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CTestAdjustments.h"

namespace QV::Shaders {

// The group an adjustment is listed under; the painting renderer passes one element, the stage's prefix.
using AdjustmentGroup = std::vector<std::string>;

// One published adjustment as AddAdjustments lists it: the name, then the group of the call.
struct sAdjustmentListEntry {
  std::string name;
  AdjustmentGroup group;

  bool operator==(const sAdjustmentListEntry&) const = default;
};
using AdjustmentList = std::vector<sAdjustmentListEntry>;

// Closures handed to the owner. Value-to-description and description-to-value closures capture nothing;
// getters and setters capture the stage and are valid while it lives.
using ValueDescriptionBlock = std::function<std::string(float unitValue)>;
using DescriptionValueBlock = std::function<float(const std::string& text)>;
using GetAdjustmentBlock = std::function<float()>;
using SetAdjustmentBlock = std::function<void(float unitValue)>;
// What the getter answers after the setter took unitValue, given what it answered before (current); captures
// nothing. Empty when that is not known from the values alone.
using ValueAfterSetBlock = std::function<std::optional<float>(float unitValue, float current)>;

// The owner's registration callbacks: the exact adjustment name and the closure, which the registrar
// creates as a temporary (a callback that keeps it must copy it).
using RegisterValueDescriptionBlock = std::function<void(const std::string& name, const ValueDescriptionBlock&)>;
using RegisterDescriptionValueBlock = std::function<void(const std::string& name, const DescriptionValueBlock&)>;
using RegisterGetAdjustmentBlock = std::function<void(const std::string& name, const GetAdjustmentBlock&)>;
using RegisterSetAdjustmentBlock = std::function<void(const std::string& name, const SetAdjustmentBlock&)>;
using RegisterValueAfterSetBlock = std::function<void(const std::string& name, const ValueAfterSetBlock&)>;

// The name of an adjustment from its format, in which "%@" stands for the owner's prefix ("%@ Source" with
// "ST" gives "ST Source"). Each "%@" of the format is replaced by the prefix as it stands: the prefix is
// never read as a format, so a prefix holding "%" signs or "%@" comes out unchanged.
std::string AdjustmentName(std::string_view format, std::string_view prefix);

// The coders of the kinds of setting a stage may have. Float coders never clamp: a unit value outside
// [0, 1] decodes outside the range. Integer settings (enumerations and counts) decode into 0 ... N, capped
// at both ends, so a decoded value can always index a table of N + 1 entries.
class CAdjustmentCoding {
public:
  using Range = QV::Foundation::CTestAdjustments::Range;

  // True for a value a setter may take: not-a-number and the infinities are refused.
  static bool IsUnitValue(float unitValue);

  // Float over a range (min, max): (v - min) / (max - min) and back; the description is the decoded value
  // with six decimals and a trailing 0; the value of a text is its number, encoded.
  static float EncodeFloat(float value, const Range& range);
  static float DecodeFloat(float unitValue, const Range& range);
  static std::string DescriptionFloat(float unitValue, const Range& range);
  static float ValueFloat(std::string_view text, const Range& range);

  // Counted integer over (0, maximum): the centre of the value's cell, and the cell a unit value falls in.
  static float EncodeCount(int value, int maximum);
  static int DecodeCount(float unitValue, int maximum);
  static std::string DescriptionCount(float unitValue, int maximum);
  static float ValueCount(std::string_view text, int maximum);

  // Switch: 1.0 when on, else 0.0; on when the unit value is above 0.5.
  static float EncodeSwitch(bool on) { return on ? 1.0f : 0.0f; }
  static bool DecodeSwitch(float unitValue) { return unitValue > 0.5f; }
};

// The labels of one enumerated setting, values 0 ... count - 1 (count = the number of labels), with the two
// foundation tables made from them. A stage keeps one per enumeration in a function-local static, so it
// is built once on first use.
class CEnumerationLabels {
public:
  explicit CEnumerationLabels(const QV::Foundation::CTestAdjustments::Pairs& labels);

  int Maximum() const { return m_maximum; }
  float Encode(int value) const;
  // The value a unit value selects, capped to 0 ... Maximum(); not-a-number gives 0.
  int Decode(float unitValue) const;
  // The label of the value a unit value selects; empty for not-a-number or a value without a label.
  std::string Description(float unitValue) const;
  // The unit value of a label; 0 (the first value) for a text that is no label.
  float Value(std::string_view label) const;

private:
  int m_maximum;
  QV::Foundation::CTestAdjustments::CValueEnumDescription m_descriptions;
  QV::Foundation::CTestAdjustments::CDescriptionEnumValue m_values;
};

}  // namespace QV::Shaders
