#include "shaders/core/QVShaderAdjustments.h"

#include <cmath>

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;

namespace {

// The integer coding truncates toward zero and caps only at the top; below the first cell (and for
// not-a-number) it gives values under 0, and a unit value too large for an int cell index wraps to the most
// negative int. Integer settings index tables, so both ends are capped here.
int DecodeInteger(float unitValue, int maximum) {
  if (std::isnan(unitValue)) return 0;
  if (unitValue >= 1.0f) return maximum;  // the top cell and beyond, however far
  const CTestAdjustments::Range range(0.0f, static_cast<float>(maximum));
  const int value = CTestAdjustments::DecodeAdjustmentFloatToInteger(unitValue, range);
  return value < 0 ? 0 : value;
}

}  // namespace

std::string AdjustmentName(std::string_view format, std::string_view prefix) {
  static constexpr std::string_view kMarker = "%@";
  std::string name;
  name.reserve(format.size() + prefix.size());
  std::size_t start = 0;
  for (std::size_t at = format.find(kMarker); at != std::string_view::npos; at = format.find(kMarker, start)) {
    name.append(format.substr(start, at - start));
    name.append(prefix);
    start = at + kMarker.size();
  }
  name.append(format.substr(start));
  return name;
}

// ---- CAdjustmentCoding ------------------------------------------------------------------------------------

bool CAdjustmentCoding::IsUnitValue(float unitValue) { return std::isfinite(unitValue); }

float CAdjustmentCoding::EncodeFloat(float value, const Range& range) {
  return CTestAdjustments::EncodeAdjustmentFloatToFloat(value, range, false);
}

float CAdjustmentCoding::DecodeFloat(float unitValue, const Range& range) {
  return CTestAdjustments::DecodeAdjustmentFloatToFloat(unitValue, range);
}

std::string CAdjustmentCoding::DescriptionFloat(float unitValue, const Range& range) {
  return CTestAdjustments::UnitValueToDescription(DecodeFloat(unitValue, range));
}

float CAdjustmentCoding::ValueFloat(std::string_view text, const Range& range) {
  return EncodeFloat(CTestAdjustments::UnitDescriptionToValue(text), range);
}

float CAdjustmentCoding::EncodeCount(int value, int maximum) {
  return CTestAdjustments::EncodeAdjustmentIntegerToFloat(value, Range(0.0f, static_cast<float>(maximum)));
}

int CAdjustmentCoding::DecodeCount(float unitValue, int maximum) { return DecodeInteger(unitValue, maximum); }

std::string CAdjustmentCoding::DescriptionCount(float unitValue, int maximum) {
  return CTestAdjustments::UnitValueToDescription(static_cast<float>(DecodeCount(unitValue, maximum)));
}

float CAdjustmentCoding::ValueCount(std::string_view text, int maximum) {
  // The text's number truncated toward zero; a number beyond int (or none) cannot be a count.
  const float number = CTestAdjustments::UnitDescriptionToValue(text);
  int value = 0;
  if (number >= -2147483648.0f && number < 2147483648.0f) value = static_cast<int>(number);
  return EncodeCount(value, maximum);
}

// ---- CEnumerationLabels -----------------------------------------------------------------------------------

CEnumerationLabels::CEnumerationLabels(const CTestAdjustments::Pairs& labels)
    : m_maximum(static_cast<int>(labels.size()) - 1),
      m_descriptions(static_cast<int>(labels.size()), labels),
      m_values(static_cast<int>(labels.size()), labels) {}

float CEnumerationLabels::Encode(int value) const { return CAdjustmentCoding::EncodeCount(value, m_maximum); }

int CEnumerationLabels::Decode(float unitValue) const { return DecodeInteger(unitValue, m_maximum); }

std::string CEnumerationLabels::Description(float unitValue) const {
  if (std::isnan(unitValue)) return {};
  // Described as the capped value the setter would store, so the text always names what is selected.
  return m_descriptions.Description(Encode(Decode(unitValue))).value_or(std::string());
}

float CEnumerationLabels::Value(std::string_view label) const { return m_values.Value(label); }

}  // namespace QV::Shaders
