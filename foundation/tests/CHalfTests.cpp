#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/CHalf.h"

using QV::Foundation::CHalf;

namespace {

TEST(CHalfTest, FromFloatKnownBits) {
  struct Case {
    float value;
    std::uint16_t bits;
  };
  const Case cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3c00},
      {-2.0f, 0xc000},
      {0.5f, 0x3800},
      {1.0f / 3.0f, 0x3555},
      {65504.0f, 0x7bff},             // largest half
      {65519.0f, 0x7bff},             // below the halfway point to 65536
      {65520.0f, 0x7c00},             // halfway rounds to even: infinity
      {1e9f, 0x7c00},
      {-1e9f, 0xfc00},
      {std::ldexp(1.0f, -14), 0x0400},  // smallest normal
      {std::ldexp(1.0f, -24), 0x0001},  // smallest subnormal
      {std::ldexp(1.0f, -25), 0x0000},  // half a subnormal step ties to the even zero
      {std::ldexp(1.5f, -25), 0x0001},
      {std::ldexp(3.0f, -25), 0x0002},  // 1.5 steps ties to even 2
      {std::ldexp(1023.0f, -24), 0x03ff},  // largest subnormal
      {1.0f + std::ldexp(1.0f, -11), 0x3c00},      // tie between 1 and the next half: even
      {1.0f + 3 * std::ldexp(1.0f, -11), 0x3c02},  // tie: rounds up to even
      {2.0f - std::ldexp(1.0f, -11), 0x4000},      // a tie above 0x3fff carries into the exponent
      {std::numeric_limits<float>::infinity(), 0x7c00},
      {-std::numeric_limits<float>::infinity(), 0xfc00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CHalf::FromFloat(c.value), c.bits) << c.value;
  }
  const std::uint16_t nan = CHalf::FromFloat(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(nan & 0x7c00, 0x7c00);
  EXPECT_NE(nan & 0x03ff, 0);
}

TEST(CHalfTest, EveryHalfSurvivesTheRoundTrip) {
  for (std::uint32_t bits = 0; bits <= 0xffff; ++bits) {
    const std::uint16_t half = static_cast<std::uint16_t>(bits);
    const float value = CHalf::ToFloat(half);
    const bool isNaN = (half & 0x7c00) == 0x7c00 && (half & 0x03ff) != 0;
    if (isNaN) {
      EXPECT_TRUE(std::isnan(value)) << std::hex << bits;
      continue;
    }
    ASSERT_EQ(CHalf::FromFloat(value), half) << std::hex << bits;
  }
  EXPECT_EQ(CHalf::ToFloat(0x0001), std::ldexp(1.0f, -24));
  EXPECT_EQ(CHalf::ToFloat(0x7bff), 65504.0f);
  EXPECT_EQ(CHalf::ToFloat(0xc000), -2.0f);
}

}  // namespace
