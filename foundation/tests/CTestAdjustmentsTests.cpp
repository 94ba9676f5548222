#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation/CTestAdjustments.h"
#include "testsupport/CommaLocale.h"

using QV::Foundation::CTestAdjustments;
using Range = CTestAdjustments::Range;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Float codings ----------------------------------------------------------------------------------

TEST(CTestAdjustments, FloatCodingIsLinearAndClampsOnlyWhenAsked) {
  const Range range(-2.0f, 6.0f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFloat(-2.0f, range, false), 0.0f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFloat(2.0f, range, false), 0.5f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFloat(6.0f, range, false), 1.0f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFloat(10.0f, range, false), 1.5f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFloat(10.0f, range, true), 1.0f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFloat(-6.0f, range, false), -0.5f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFloat(-6.0f, range, true), 0.0f);
  // An empty range gives not-a-number (0/0), which the clamp turns into 0.
  EXPECT_TRUE(std::isnan(CTestAdjustments::EncodeAdjustmentFloatToFloat(1.0f, Range(1.0f, 1.0f), false)));
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFloat(1.0f, Range(1.0f, 1.0f), true), 0.0f);

  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToFloat(0.0f, range), -2.0f);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToFloat(0.25f, range), 0.0f);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToFloat(1.0f, range), 6.0f);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToFloat(1.5f, range), 10.0f);
}

TEST(CTestAdjustments, FloatDecodeRoundsTheProductBeforeTheSum) {
  // u * (max - min) + min, rounded after the product and after the sum. For these operands a fused
  // multiply-add (one rounding) gives a different float, so this pins the order of rounding.
  const float u = 0.43f;
  const Range range(-1.0f, 2.0f);
  const volatile float product = u * 3.0f;
  const float expected = product + -1.0f;
  ASSERT_NE(expected, std::fma(u, 3.0f, -1.0f));
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToFloat(u, range), expected);

  const volatile float flippedProduct = 3.0f * (1.0f - u);
  const float flippedExpected = flippedProduct + -1.0f;
  ASSERT_NE(flippedExpected, std::fma(3.0f, 1.0f - u, -1.0f));
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFlipFloatToFloat(u, range), flippedExpected);
}

TEST(CTestAdjustments, FlipCodingRunsFromMaxDownToMin) {
  const Range range(10.0f, 20.0f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFlipFloat(20.0f, range), 0.0f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFlipFloat(10.0f, range), 1.0f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFlipFloat(12.5f, range), 0.75f);
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentFloatToFlipFloat(25.0f, range), -0.5f);  // no clamp
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFlipFloatToFloat(0.0f, range), 20.0f);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFlipFloatToFloat(1.0f, range), 10.0f);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFlipFloatToFloat(0.75f, range), 12.5f);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFlipFloatToFloat(1.5f, range), 5.0f);
}

// ---- Integer codings --------------------------------------------------------------------------------

TEST(CTestAdjustments, IntegerCodingStoresCellCentres) {
  const Range range(0.0f, 2.0f);
  EXPECT_FLOAT_EQ(CTestAdjustments::EncodeAdjustmentIntegerToFloat(0, range), 1.0f / 6.0f);
  EXPECT_FLOAT_EQ(CTestAdjustments::EncodeAdjustmentIntegerToFloat(1, range), 0.5f);
  EXPECT_FLOAT_EQ(CTestAdjustments::EncodeAdjustmentIntegerToFloat(2, range), 5.0f / 6.0f);
  // The reciprocal is formed first and multiplied: 1.5 * float(1/3) rounds to exactly 0.5.
  EXPECT_EQ(CTestAdjustments::EncodeAdjustmentIntegerToFloat(1, range), 0.5f);
  EXPECT_FLOAT_EQ(CTestAdjustments::EncodeAdjustmentIntegerToFloat(-5, Range(-5.0f, 5.0f)), 1.0f / 22.0f);
}

TEST(CTestAdjustments, IntegerDecodingTruncatesAndCapsAtMax) {
  struct Case {
    float unitValue;
    int expected;
  };
  const Case cases[] = {
      {0.0f, 0},
      {0.3334f, 1},
      {0.9999f, 2},
      {1.0f, 2},
      {1.5f, 2},
      {-0.2f, 0},                               // truncation toward zero: the index of -0.6 is 0
      {-0.5f, -1},                              // no lower bound
      {kNaN, std::numeric_limits<int>::min()},  // an index that does not fit is the most negative int
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToInteger(c.unitValue, Range(0.0f, 2.0f)), c.expected)
        << "unit value " << c.unitValue;
  }
  // An index too large for an int is the most negative int as well, and the cap at max does not apply.
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToInteger(1e30f, Range(0.0f, 2.0f)),
            std::numeric_limits<int>::min());
}

TEST(CTestAdjustments, EveryIntegerOfARangeSurvivesTheRoundTrip) {
  const Range ranges[] = {Range(0.0f, 2.0f),   Range(-5.0f, 5.0f),     Range(1.0f, 100.0f),
                          Range(0.0f, 255.0f), Range(-1000.0f, -3.0f), Range(0.0f, 4096.0f),
                          Range(7.0f, 7.0f)};
  for (const Range& range : ranges) {
    for (int i = static_cast<int>(range.x); i <= static_cast<int>(range.y); ++i) {
      const float u = CTestAdjustments::EncodeAdjustmentIntegerToFloat(i, range);
      ASSERT_GT(u, 0.0f);
      ASSERT_LT(u, 1.0f);
      ASSERT_EQ(CTestAdjustments::DecodeAdjustmentFloatToInteger(u, range), i)
          << "range " << range.x << " ... " << range.y;
    }
  }
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToInteger(1.0f / 22.0f, Range(-5.0f, 5.0f)), -5);
  // The first cell is [0, 1/n): 0 itself and a value just below its upper end decode to min.
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToInteger(0.0f, Range(-5.0f, 5.0f)), -5);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToInteger(0.09f, Range(-5.0f, 5.0f)), -5);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToInteger(0.5f, Range(-5.0f, 5.0f)), 0);
}

TEST(CTestAdjustments, OddAndEvenCodingStepByTwoFromMin) {
  const Range odd(1.0f, 9.0f);
  const Range even(0.0f, 8.0f);
  const int oddValues[] = {1, 3, 5, 7, 9};
  const float units[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(CTestAdjustments::EncodeAdjustmentOddIntegerToFloat(oddValues[i], odd), units[i]);
    EXPECT_FLOAT_EQ(CTestAdjustments::EncodeAdjustmentEvenIntegerToFloat(oddValues[i], odd), units[i]);
    EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToOddInteger(units[i], odd), oddValues[i]);
    EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToEvenInteger(units[i], odd), oddValues[i]);
    const int evenValue = oddValues[i] - 1;
    const float u = CTestAdjustments::EncodeAdjustmentEvenIntegerToFloat(evenValue, even);
    EXPECT_FLOAT_EQ(u, units[i]);
    EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToEvenInteger(u, even), evenValue);
  }
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToOddInteger(1.0f, odd), 9);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToEvenInteger(1.0f, odd), 9);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToOddInteger(0.0f, odd), 1);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToOddInteger(-0.3f, odd), -1);  // no lower bound
  // A unit value far out of range must not overflow on the way (2k of the most negative int).
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToOddInteger(-1e30f, odd), 1);
  EXPECT_EQ(CTestAdjustments::DecodeAdjustmentFloatToOddInteger(kNaN, odd), 1);
}

// ---- Clamping and comparison ------------------------------------------------------------------------

TEST(CTestAdjustments, ClampLimitsToTheUnitInterval) {
  EXPECT_EQ(CTestAdjustments::ClampAdjustmentValue(-0.1f), 0.0f);
  EXPECT_EQ(CTestAdjustments::ClampAdjustmentValue(0.25f), 0.25f);
  EXPECT_EQ(CTestAdjustments::ClampAdjustmentValue(1.0f), 1.0f);
  EXPECT_EQ(CTestAdjustments::ClampAdjustmentValue(1.0001f), 1.0f);
  EXPECT_EQ(CTestAdjustments::ClampAdjustmentValue(kInfinity), 1.0f);
  EXPECT_EQ(CTestAdjustments::ClampAdjustmentValue(-kInfinity), 0.0f);
  EXPECT_EQ(CTestAdjustments::ClampAdjustmentValue(kNaN), 0.0f);
}

TEST(CTestAdjustments, ValuesDifferOnlyBeyondTheThreshold) {
  EXPECT_FALSE(CTestAdjustments::AdjustmentValuesDifferent(0.5f, 0.5f));
  EXPECT_FALSE(CTestAdjustments::AdjustmentValuesDifferent(0.5f, 0.5000005f));
  EXPECT_TRUE(CTestAdjustments::AdjustmentValuesDifferent(0.5f, 0.5000020f));
  EXPECT_TRUE(CTestAdjustments::AdjustmentValuesDifferent(0.5000020f, 0.5f));
  EXPECT_TRUE(CTestAdjustments::AdjustmentValuesDifferent(0.0f, 2e-6f));
  EXPECT_FALSE(CTestAdjustments::AdjustmentValuesDifferent(0.0f, 1e-6f));  // equal to the threshold
  EXPECT_FALSE(CTestAdjustments::AdjustmentValuesDifferent(kNaN, 0.5f));
  EXPECT_FALSE(CTestAdjustments::AdjustmentValuesDifferent(0.5f, kNaN));
  EXPECT_FALSE(CTestAdjustments::AdjustmentValuesDifferent(kNaN, kNaN));
}

// ---- Text forms -------------------------------------------------------------------------------------

TEST(CTestAdjustments, DescriptionHasSixDecimalsAndATrailingZero) {
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(0.5f), "0.5000000");
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(1.0f), "1.0000000");
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(0.25f), "0.2500000");
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(0.0f), "0.0000000");
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(-0.125f), "-0.1250000");
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(0.1f), "0.1000000");  // 0.100000001490116...
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(0.3333333f), "0.3333330");
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(0.0000004f), "0.0000000");
  EXPECT_EQ(CTestAdjustments::UnitValueToDescription(12345.5f), "12345.5000000");
  // The largest float fits (39 integer digits).
  const std::string largest = CTestAdjustments::UnitValueToDescription(std::numeric_limits<float>::max());
  EXPECT_EQ(largest.size(), 39u + 8u);
  EXPECT_EQ(largest.substr(0, 9), "340282346");
}

TEST(CTestAdjustments, DescriptionReadsTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    float expected;
  };
  const Case cases[] = {
      {"0.2500000", 0.25f},
      {"1.0000000", 1.0f},
      {"  \t\n0.75", 0.75f},
      {"0.5 and more", 0.5f},
      {"0.5000000abc", 0.5f},
      {"-0.125", -0.125f},
      {"+0.5", 0.5f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"2.5e-1", 0.25f},
      {"1e", 1.0f},
      {"0,5", 0.0f},  // a decimal comma ends the number
      {"", 0.0f},
      {"   ", 0.0f},
      {"abc", 0.0f},
      {"nan", 0.0f},
      {"inf", 0.0f},
      {"-", 0.0f},
      {".", 0.0f},
      {"+-1", 0.0f},
      {"0x10", 0.0f},
      {"1e50", kInfinity},
      {"-1e50", -kInfinity},
      {"1e-50", 0.0f},
      {"1e999", kInfinity},
      {"1e-999", 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTestAdjustments::UnitDescriptionToValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(CTestAdjustments, TextFormsRoundTripTheStoredPrecision) {
  for (int i = 0; i <= 1000; ++i) {
    const float u = static_cast<float>(i) / 1000.0f;
    const float back = CTestAdjustments::UnitDescriptionToValue(CTestAdjustments::UnitValueToDescription(u));
    ASSERT_NEAR(back, u, 5e-7f) << i;
    ASSERT_FALSE(CTestAdjustments::AdjustmentValuesDifferent(back, u)) << i;
  }
}

// Runs the text forms under a locale whose decimal separator is a comma, as the application's toolkit may
// install from the environment.
TEST(CTestAdjustments, TextFormsIgnoreTheNumericLocale) {
  std::string reason;
  const std::string installed = QV::Testing::CommaLocaleName(&reason);
  ASSERT_FALSE(installed.empty()) << reason;
  ASSERT_NE(std::setlocale(LC_NUMERIC, installed.c_str()), nullptr);

  char check[16];
  std::snprintf(check, sizeof(check), "%.1f", 0.5);
  const std::string description = CTestAdjustments::UnitValueToDescription(0.25f);
  const float value = CTestAdjustments::UnitDescriptionToValue("0.7500000");
  const float commaValue = CTestAdjustments::UnitDescriptionToValue("0,7500000");
  std::setlocale(LC_NUMERIC, "C");

  ASSERT_STREQ(check, "0,5") << installed << " does not use a decimal comma";
  EXPECT_EQ(description, "0.2500000");
  EXPECT_EQ(value, 0.75f);
  EXPECT_EQ(commaValue, 0.0f);
}

// ---- Enumeration tables -----------------------------------------------------------------------------

const CTestAdjustments::Pairs kThreeNames = {{"Fine", 0}, {"Medium", 1}, {"Coarse", 2}};

TEST(CTestAdjustments, ValueEnumDescriptionNamesTheDecodedEnumerator) {
  const CTestAdjustments::CValueEnumDescription table(3, kThreeNames);
  EXPECT_FALSE(table.Empty());
  EXPECT_EQ(table.Description(0.0f), "Fine");
  EXPECT_EQ(table.Description(0.4f), "Medium");
  EXPECT_EQ(table.Description(1.0f), "Coarse");
  EXPECT_EQ(table.Description(1.7f), "Coarse");  // capped at max
  EXPECT_EQ(table.Description(-0.5f), std::nullopt);
  EXPECT_EQ(table.Description(kNaN), std::nullopt);
  // The stored unit value of every name leads back to it.
  const CTestAdjustments::CDescriptionEnumValue values(3, kThreeNames);
  for (const auto& [name, value] : kThreeNames) EXPECT_EQ(table.Description(values.Value(name)), name);
}

TEST(CTestAdjustments, DescriptionEnumValueGivesCellCentres) {
  const CTestAdjustments::CDescriptionEnumValue table(3, kThreeNames);
  EXPECT_FALSE(table.Empty());
  EXPECT_FLOAT_EQ(table.Value("Fine"), 1.0f / 6.0f);
  EXPECT_EQ(table.Value("Medium"), 0.5f);
  EXPECT_FLOAT_EQ(table.Value("Coarse"), 5.0f / 6.0f);
  EXPECT_EQ(table.Value("Unknown"), 0.0f);
  EXPECT_EQ(table.Value(""), 0.0f);
  EXPECT_EQ(table.Value(std::string("Medium")), 0.5f);
}

TEST(CTestAdjustments, TablesAreEmptyUntilFilledWithPairs) {
  CTestAdjustments::CValueEnumDescription names;
  CTestAdjustments::CDescriptionEnumValue values;
  EXPECT_TRUE(names.Empty());
  EXPECT_TRUE(values.Empty());
  EXPECT_EQ(names.Description(0.5f), std::nullopt);
  EXPECT_EQ(values.Value("Fine"), 0.0f);
  names.Set(0, {});
  values.Set(0, {});
  EXPECT_TRUE(names.Empty());
  EXPECT_TRUE(values.Empty());
  EXPECT_TRUE(CTestAdjustments::CValueEnumDescription(0, {}).Empty());
  EXPECT_TRUE(CTestAdjustments::CDescriptionEnumValue(0, {}).Empty());
}

TEST(CTestAdjustments, SetReplacesContentAndRange) {
  CTestAdjustments::CValueEnumDescription names(3, kThreeNames);
  CTestAdjustments::CDescriptionEnumValue values(3, kThreeNames);
  // Enumerators from -1 to 1, taken from the pairs rather than their positions; a repeated key replaces.
  const CTestAdjustments::Pairs signedPairs = {{"Left", -1}, {"Centre", 0}, {"Right", 1}, {"Middle", 0}};
  names.Set(-1, 1, signedPairs);
  values.Set(-1, 1, signedPairs);
  EXPECT_EQ(names.Description(0.1f), "Left");
  EXPECT_EQ(names.Description(0.5f), "Middle");
  EXPECT_EQ(names.Description(0.9f), "Right");
  EXPECT_EQ(values.Value("Fine"), 0.0f);  // the earlier content is gone
  EXPECT_FLOAT_EQ(values.Value("Left"), 1.0f / 6.0f);
  EXPECT_EQ(values.Value("Centre"), 0.5f);
  EXPECT_EQ(values.Value("Middle"), 0.5f);

  const CTestAdjustments::Pairs repeatedName = {{"Same", 0}, {"Same", 2}};
  values.Set(3, repeatedName);
  EXPECT_FLOAT_EQ(values.Value("Same"), 5.0f / 6.0f);

  const CTestAdjustments::CValueEnumDescription ranged(-1, 1, signedPairs);
  EXPECT_EQ(ranged.Description(0.1f), "Left");
}

}  // namespace
