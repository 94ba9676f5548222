#include "foundation/CTestAdjustments.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace QV::Foundation {

namespace {

// Two unit values closer than this are the same setting. The constant's bits are part of the stored
// behaviour, so they are pinned here.
constexpr float kDifferenceThreshold = 1e-6f;
static_assert(std::bit_cast<std::uint32_t>(kDifferenceThreshold) == 0x358637BDu);

// Conversion to int with truncation toward zero; a result that does not fit (including not-a-number)
// gives the most negative int, as the hardware conversion does, without the undefined behaviour of an
// out-of-range cast.
int Trunc(float f) {
  if (f >= -2147483648.0f && f < 2147483648.0f) return static_cast<int>(f);
  return INT_MIN;
}

// A product rounded to float before it is used. A product followed by a sum must not be fused into one
// multiply-add (a single rounding) where the compiler may use such instructions: the decoded values
// must come out the same on every build.
inline float Product(float a, float b) {
  float p = a * b;
#if defined(__x86_64__) || defined(__i386__)
  __asm__("" : "+x"(p));
#elif defined(__aarch64__)
  __asm__("" : "+w"(p));
#endif
  return p;
}

float Clamp01(float u) {
  if (!(u > 0.0f)) return 0.0f;  // also not-a-number
  if (u > 1.0f) return 1.0f;
  return u;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Cells of the integer coding: 1 / ((max - min) + 1), formed first and then multiplied.
float IntegerCellReciprocal(const CTestAdjustments::Range& range) {
  return 1.0f / ((range.y - range.x) + 1.0f);
}

float StepTwoCellCount(const CTestAdjustments::Range& range) {
  return Product(range.y - range.x, 0.5f) + 1.0f;
}

}  // namespace

// ---- Float coding ---------------------------------------------------------------------------------------

float CTestAdjustments::EncodeAdjustmentFloatToFloat(float value, const Range& range, bool clamp) {
  const float u = (value - range.x) / (range.y - range.x);
  return clamp ? Clamp01(u) : u;
}

float CTestAdjustments::DecodeAdjustmentFloatToFloat(float unitValue, const Range& range) {
  return Product(unitValue, range.y - range.x) + range.x;
}

float CTestAdjustments::EncodeAdjustmentFloatToFlipFloat(float value, const Range& range) {
  return 1.0f - (value - range.x) / (range.y - range.x);
}

float CTestAdjustments::DecodeAdjustmentFlipFloatToFloat(float flippedUnitValue, const Range& range) {
  return Product(range.y - range.x, 1.0f - flippedUnitValue) + range.x;
}

// ---- Integer coding -------------------------------------------------------------------------------------

float CTestAdjustments::EncodeAdjustmentIntegerToFloat(int value, const Range& range) {
  const float reciprocal = IntegerCellReciprocal(range);
  return ((static_cast<float>(value) + 0.5f) - range.x) * reciprocal;
}

int CTestAdjustments::DecodeAdjustmentFloatToInteger(float unitValue, const Range& range) {
  // The cell index is truncated before min is added, so every integer of a range with a negative min
  // still decodes to itself.
  const int k = Trunc(((range.y - range.x) + 1.0f) * unitValue);
  const int value = Trunc(static_cast<float>(k) + range.x);
  const int maximum = Trunc(range.y);
  return value < maximum ? value : maximum;
}

float CTestAdjustments::EncodeAdjustmentOddIntegerToFloat(int value, const Range& range) {
  const float reciprocal = 1.0f / StepTwoCellCount(range);
  return (Product(static_cast<float>(value) - range.x, 0.5f) + 0.5f) * reciprocal;
}

int CTestAdjustments::DecodeAdjustmentFloatToOddInteger(float unitValue, const Range& range) {
  const int k = Trunc(StepTwoCellCount(range) * unitValue);
  // 2k in wrapping arithmetic: k may be the most negative int for a unit value far out of range.
  const int twiceK = static_cast<int>(2u * static_cast<unsigned int>(k));
  const int value = Trunc(static_cast<float>(twiceK) + range.x);
  const int maximum = Trunc(range.y);
  return value < maximum ? value : maximum;
}

float CTestAdjustments::EncodeAdjustmentEvenIntegerToFloat(int value, const Range& range) {
  return EncodeAdjustmentOddIntegerToFloat(value, range);
}

int CTestAdjustments::DecodeAdjustmentFloatToEvenInteger(float unitValue, const Range& range) {
  return DecodeAdjustmentFloatToOddInteger(unitValue, range);
}

// ---- Unit values ----------------------------------------------------------------------------------------

float CTestAdjustments::ClampAdjustmentValue(float unitValue) { return Clamp01(unitValue); }

bool CTestAdjustments::AdjustmentValuesDifferent(float a, float b) {
  return std::fabs(a - b) > kDifferenceThreshold;
}

// The text forms are stored in documents and presets, and the application's toolkit sets the numeric locale
// from the environment, so they are written and read with the locale-free conversions.
std::string CTestAdjustments::UnitValueToDescription(float unitValue) {
  char buffer[64];  // the largest float in fixed notation with six decimals needs 47 characters
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, static_cast<double>(unitValue),
                                    std::chars_format::fixed, 6);
  char* end = result.ec == std::errc() ? result.ptr : buffer;
  *end++ = '0';
  return std::string(buffer, end);
}

float CTestAdjustments::UnitDescriptionToValue(std::string_view description) {
  const char* p = description.data();
  const char* const end = p + description.size();
  while (p != end && IsSpace(*p)) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // A decimal number begins with a digit or with a point and a digit; "nan", "inf" and the like are not
  // numbers here.
  const bool number = p != end && (IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])));
  if (!number) return 0.0f;

  float value = 0.0f;
  const auto parsed = std::from_chars(p, end, value, std::chars_format::general);
  if (parsed.ec == std::errc()) return negative ? -value : value;
  if (parsed.ec != std::errc::result_out_of_range) return 0.0f;

  // Beyond float: overflow gives infinity and underflow zero, signed, as the C library's reading does.
  double wide = 0.0;
  bool large = false;
  if (std::from_chars(p, end, wide, std::chars_format::general).ec == std::errc()) {
    large = std::fabs(wide) >= 1.0;
    if (!large) value = static_cast<float>(wide);
  } else {
    // Beyond double as well: the exponent's sign tells which way.
    large = true;
    for (const char* q = p; q != parsed.ptr; ++q)
      if ((*q == 'e' || *q == 'E') && q + 1 != parsed.ptr && q[1] == '-') large = false;
    value = 0.0f;
  }
  if (large) value = HUGE_VALF;
  return negative ? -value : value;
}

// ---- Enumeration tables ---------------------------------------------------------------------------------

CTestAdjustments::CValueEnumDescription::CValueEnumDescription(int count, const Pairs& pairs) {
  Set(count, pairs);
}

CTestAdjustments::CValueEnumDescription::CValueEnumDescription(int minimum, int maximum, const Pairs& pairs) {
  Set(minimum, maximum, pairs);
}

CTestAdjustments::CValueEnumDescription::~CValueEnumDescription() = default;

void CTestAdjustments::CValueEnumDescription::Set(int count, const Pairs& pairs) { Set(0, count - 1, pairs); }

void CTestAdjustments::CValueEnumDescription::Set(int minimum, int maximum, const Pairs& pairs) {
  m_table.clear();
  m_minimum = minimum;
  m_maximum = maximum;
  for (const auto& [name, value] : pairs) m_table[value] = name;
}

bool CTestAdjustments::CValueEnumDescription::Empty() const { return m_table.empty(); }

std::optional<std::string> CTestAdjustments::CValueEnumDescription::Description(float unitValue) const {
  const Range range(static_cast<float>(m_minimum), static_cast<float>(m_maximum));
  const auto found = m_table.find(DecodeAdjustmentFloatToInteger(unitValue, range));
  if (found == m_table.end()) return std::nullopt;
  return found->second;
}

CTestAdjustments::CDescriptionEnumValue::CDescriptionEnumValue(int count, const Pairs& pairs) {
  Set(count, pairs);
}

CTestAdjustments::CDescriptionEnumValue::CDescriptionEnumValue(int minimum, int maximum, const Pairs& pairs) {
  Set(minimum, maximum, pairs);
}

CTestAdjustments::CDescriptionEnumValue::~CDescriptionEnumValue() = default;

void CTestAdjustments::CDescriptionEnumValue::Set(int count, const Pairs& pairs) { Set(0, count - 1, pairs); }

void CTestAdjustments::CDescriptionEnumValue::Set(int minimum, int maximum, const Pairs& pairs) {
  m_table.clear();
  m_minimum = minimum;
  m_maximum = maximum;
  const Range range(static_cast<float>(minimum), static_cast<float>(maximum));
  for (const auto& [name, value] : pairs)
    m_table.insert_or_assign(name, EncodeAdjustmentIntegerToFloat(value, range));
}

bool CTestAdjustments::CDescriptionEnumValue::Empty() const { return m_table.empty(); }

float CTestAdjustments::CDescriptionEnumValue::Value(std::string_view name) const {
  const auto found = m_table.find(name);
  return found == m_table.end() ? 0.0f : found->second;
}

}  // namespace QV::Foundation
