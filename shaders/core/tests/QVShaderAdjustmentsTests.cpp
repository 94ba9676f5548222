#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "shaders/core/QVShaderAdjustments.h"

namespace QV::Shaders {
namespace QVShaderAdjustmentsTests {

using Range = CAdjustmentCoding::Range;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(AdjustmentNameTest, SubstitutesThePrefixExactly) {
  struct sCase {
    const char* format;
    const char* prefix;
    const char* name;
  };
  const sCase cases[] = {
      {"%@ Source", "ST", "ST Source"},
      {"%@ Scale Sobel On/Off", "ST", "ST Scale Sobel On/Off"},
      {"%@ Hue", "XD", "XD Hue"},
      // The prefix is text, never a format: printf directives and markers in it come out as they stand.
      {"%@ TauR", "%s%d%n", "%s%d%n TauR"},
      {"%@ TauR", "%@", "%@ TauR"},
      {"%@ TauR", "", " TauR"},
      // A format without the marker, with it twice, or with a lone percent sign.
      {"TauR", "ST", "TauR"},
      {"%@/%@", "A", "A/A"},
      {"100% %@", "B", "100% B"},
      {"%", "C", "%"},
  };
  for (const sCase& c : cases) EXPECT_EQ(AdjustmentName(c.format, c.prefix), c.name) << c.format << " / " << c.prefix;
}

TEST(CAdjustmentCodingTest, FloatCodingIsLinearAndUnclamped) {
  const Range range(0.0f, 0.004f);
  EXPECT_FLOAT_EQ(CAdjustmentCoding::EncodeFloat(0.001f, range), 0.25f);
  EXPECT_FLOAT_EQ(CAdjustmentCoding::DecodeFloat(0.25f, range), 0.001f);
  // Outside [0, 1] the coding continues the line.
  EXPECT_FLOAT_EQ(CAdjustmentCoding::DecodeFloat(2.0f, range), 0.008f);
  EXPECT_FLOAT_EQ(CAdjustmentCoding::EncodeFloat(-0.004f, range), -1.0f);
  EXPECT_EQ(CAdjustmentCoding::DescriptionFloat(0.25f, range), "0.0010000");
  EXPECT_FLOAT_EQ(CAdjustmentCoding::ValueFloat("0.002", range), 0.5f);
  EXPECT_FLOAT_EQ(CAdjustmentCoding::ValueFloat("not a number", range), 0.0f);
}

TEST(CAdjustmentCodingTest, CountsDecodeIntoTheirCells) {
  struct sCase {
    float unit;
    int value;
  };
  // Range (0, 8): nine cells of 1/9.
  const sCase cases[] = {
      {0.0f, 0},
      {0.11f, 0},
      {0.12f, 1},
      {0.5f, 4},
      {0.99f, 8},
      {1.0f, 8},
      {7.0f, 8},
      // Below the first cell and not-a-number: capped at 0, never a negative index.
      {-0.05f, 0},
      {-0.5f, 0},
      {-1e30f, 0},
      {kNaN, 0},
      {-kInfinity, 0},
      {kInfinity, 8},
  };
  for (const sCase& c : cases) EXPECT_EQ(CAdjustmentCoding::DecodeCount(c.unit, 8), c.value) << c.unit;
  EXPECT_EQ(CAdjustmentCoding::DecodeCount(0.999f, 0), 0);
  EXPECT_EQ(CAdjustmentCoding::DecodeCount(1e30f, 0), 0);
  EXPECT_FLOAT_EQ(CAdjustmentCoding::EncodeCount(3, 8), 3.5f / 9.0f);
  EXPECT_EQ(CAdjustmentCoding::DescriptionCount(0.5f, 8), "4.0000000");
  EXPECT_FLOAT_EQ(CAdjustmentCoding::ValueCount("4.9", 8), 4.5f / 9.0f);
  EXPECT_FLOAT_EQ(CAdjustmentCoding::ValueCount("1e30", 8), 0.5f / 9.0f);
}

TEST(CAdjustmentCodingTest, SwitchesAndUnitValues) {
  EXPECT_EQ(CAdjustmentCoding::EncodeSwitch(true), 1.0f);
  EXPECT_EQ(CAdjustmentCoding::EncodeSwitch(false), 0.0f);
  EXPECT_FALSE(CAdjustmentCoding::DecodeSwitch(0.5f));
  EXPECT_TRUE(CAdjustmentCoding::DecodeSwitch(0.500001f));
  EXPECT_FALSE(CAdjustmentCoding::DecodeSwitch(kNaN));
  EXPECT_TRUE(CAdjustmentCoding::IsUnitValue(0.0f));
  EXPECT_TRUE(CAdjustmentCoding::IsUnitValue(-3.0f));
  EXPECT_FALSE(CAdjustmentCoding::IsUnitValue(kNaN));
  EXPECT_FALSE(CAdjustmentCoding::IsUnitValue(kInfinity));
  EXPECT_FALSE(CAdjustmentCoding::IsUnitValue(-kInfinity));
}

TEST(CEnumerationLabelsTest, LabelsAndValuesRoundTrip) {
  const CEnumerationLabels labels({{"Zero", 0}, {"One", 1}, {"Two", 2}});
  EXPECT_EQ(labels.Maximum(), 2);
  for (int value = 0; value <= 2; ++value) {
    const float unit = labels.Encode(value);
    EXPECT_FLOAT_EQ(unit, (value + 0.5f) / 3.0f);
    EXPECT_EQ(labels.Decode(unit), value);
    EXPECT_FLOAT_EQ(labels.Value(labels.Description(unit)), unit);
  }
  EXPECT_EQ(labels.Description(1.0f), "Two");
  EXPECT_EQ(labels.Description(5.0f), "Two");
  // Below the range the capped value is described; not-a-number has no label.
  EXPECT_EQ(labels.Description(-0.9f), "Zero");
  EXPECT_EQ(labels.Description(kNaN), "");
  EXPECT_EQ(labels.Decode(kNaN), 0);
  EXPECT_EQ(labels.Value("Three"), 0.0f);
  EXPECT_EQ(labels.Value("one"), 0.0f);
}

TEST(CEnumerationLabelsTest, AValueWithoutALabelHasEmptyText) {
  const CEnumerationLabels labels({{"Zero", 0}, {"Two", 2}, {"Three", 3}});
  EXPECT_EQ(labels.Description(labels.Encode(1)), "");
  EXPECT_EQ(labels.Description(labels.Encode(2)), "Two");
}

}  // namespace QVShaderAdjustmentsTests
}  // namespace QV::Shaders
