#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "foundation/CLUVMaximumChromaMap.h"

using QV::Foundation::CColor;
using QV::Foundation::CHalf;
using QV::Foundation::CLogCapture;
using QV::Foundation::CLUVMaximumChromaMap;
using Vec3 = CColor::Vec3;

namespace {

// A Luv colour (scaled units) from lightness, chroma and hue in degrees.
Vec3 LuvFromLCh(float L, float C, float hueDegrees) {
  const float h = hueDegrees * 3.14159265f / 180.0f;
  return Vec3(L, C * std::cos(h), C * std::sin(h));
}

TEST(CLUVMaximumChromaMapTest, KnownBounds) {
  struct Case {
    double L, hue, chroma;
  };
  const Case cases[] = {
      {50.0, 12.0, 167.5525601580},
      {50.0, 180.0, 39.7081163739},
      {75.0, 90.0, 83.1892440118},
      {20.0, 265.0, 75.1540170845},
      {99.0, 0.0, 2.0688971022},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CLUVMaximumChromaMap::GamutChroma(c.L, c.hue), c.chroma, 1e-6) << c.L << " " << c.hue;
  }
}

TEST(CLUVMaximumChromaMapTest, BlackAndWhiteHaveNoChroma) {
  for (float hue : {0.0f, 45.0f, 180.0f, 300.0f}) {
    EXPECT_EQ(CLUVMaximumChromaMap::MaxChromaForLH(LuvFromLCh(0.0f, 0.5f, hue)), 0.0f);
    EXPECT_EQ(CLUVMaximumChromaMap::MaxChromaForLH(LuvFromLCh(1.0f, 0.5f, hue)), 0.0f);
    Vec3 black = LuvFromLCh(0.0f, 0.5f, hue), white = LuvFromLCh(1.0f, 0.5f, hue);
    CColor::LimitLuvChroma(black);
    CColor::LimitLuvChroma(white);
    EXPECT_EQ(black.y, 0.0f);
    EXPECT_EQ(black.z, 0.0f);
    EXPECT_EQ(white.y, 0.0f);
    EXPECT_EQ(white.z, 0.0f);
  }
}

TEST(CLUVMaximumChromaMapTest, TheBoundLiesOnTheGamutSurface) {
  for (float L : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.98f}) {
    for (float hue = 0.0f; hue < 360.0f; hue += 15.0f) {
      const float C = CLUVMaximumChromaMap::MaxChromaForLH(LuvFromLCh(L, 0.1f, hue));
      ASSERT_GT(C, 0.0f);
      Vec3 rgb;
      CColor::LuvToLinearRGB(true, CColor::D65, LuvFromLCh(L, C, hue), rgb);
      const float low = std::fmin(std::fmin(rgb.x, rgb.y), rgb.z);
      const float high = std::fmax(std::fmax(rgb.x, rgb.y), rgb.z);
      EXPECT_GT(low, -2e-3f) << L << " " << hue;
      EXPECT_LT(high, 1.0f + 2e-3f) << L << " " << hue;
      EXPECT_TRUE(std::fabs(low) < 2e-3f || std::fabs(high - 1.0f) < 2e-3f) << L << " " << hue;
      // A little more chroma leaves the gamut.
      CColor::LuvToLinearRGB(true, CColor::D65, LuvFromLCh(L, C * 1.05f, hue), rgb);
      const float lowOut = std::fmin(std::fmin(rgb.x, rgb.y), rgb.z);
      const float highOut = std::fmax(std::fmax(rgb.x, rgb.y), rgb.z);
      EXPECT_TRUE(lowOut < -1e-4f || highOut > 1.0f + 1e-4f) << L << " " << hue;
    }
  }
}

TEST(CLUVMaximumChromaMapTest, LimitLuvChromaScalesOnlyTooStrongColours) {
  const float Cmax = CLUVMaximumChromaMap::MaxChromaForLH(LuvFromLCh(0.5f, 1.0f, 40.0f));
  Vec3 strong = LuvFromLCh(0.5f, 3.0f, 40.0f);
  CColor::LimitLuvChroma(strong);
  EXPECT_NEAR(std::hypot(strong.y, strong.z), Cmax, 1e-5f);
  EXPECT_NEAR(std::atan2(strong.z, strong.y), 40.0f * 3.14159265f / 180.0f, 1e-5f);
  EXPECT_EQ(strong.x, 0.5f);
  const Vec3 weak = LuvFromLCh(0.5f, Cmax * 0.5f, 40.0f);
  Vec3 limited = weak;
  CColor::LimitLuvChroma(limited);
  EXPECT_EQ(limited.y, weak.y);
  EXPECT_EQ(limited.z, weak.z);
}

TEST(CLUVMaximumChromaMapTest, ComputeLaysOutLightnessRowsAndHueColumns) {
  CLUVMaximumChromaMap single;
  ASSERT_TRUE(single.Compute(1, 1));
  ASSERT_EQ(single.Table().size(), 1u);
  EXPECT_EQ(single.Table()[0], 0.0f);  // L = 100

  CLUVMaximumChromaMap map;
  ASSERT_TRUE(map.Compute(8, 5));
  ASSERT_EQ(map.Table().size(), 40u);
  EXPECT_EQ(map.HueCount(), 8);
  EXPECT_EQ(map.LightnessCount(), 5);
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(map.Table()[j], 0.0f);
    EXPECT_EQ(map.Table()[4 * 8 + j], 0.0f);
  }
  // Row 2 is L = 50; column 0 the hue cell centred at -157.5 degrees, that is 202.5.
  for (int j : {0, 3, 7}) {
    const double hue = std::fmod(22.5 + 45.0 * j - 180.0 + 360.0, 360.0);
    EXPECT_NEAR(map.Table()[2 * 8 + j], CLUVMaximumChromaMap::GamutChroma(50.0, hue) * 0.01, 1e-6) << j;
  }
}

TEST(CLUVMaximumChromaMapTest, ComputeRefusesEmptySizes) {
  CLUVMaximumChromaMap map;
  ASSERT_TRUE(map.Compute(4, 4));
  CLogCapture log;
  EXPECT_FALSE(map.Compute(0, 4));
  EXPECT_FALSE(map.Compute(4, -1));
  EXPECT_TRUE(map.Table().empty());
  EXPECT_EQ(log.Count("invalid table size"), 2);
}

TEST(CLUVMaximumChromaMapTest, PrecomputedTableIsTheHalfPrecisionMap) {
  CLUVMaximumChromaMap map;
  ASSERT_TRUE(map.Compute(256, 256));
  const std::uint32_t* words = CLUVMaximumChromaMap::PreComputedHalfFloatsAsUnsignedInts();
  ASSERT_NE(words, nullptr);
  for (int k = 0; k < CLUVMaximumChromaMap::kPreComputedWordCount; ++k) {
    const float even = map.Table()[2 * k];
    const float odd = map.Table()[2 * k + 1];
    ASSERT_EQ(words[k] & 0xffffu, CHalf::FromFloat(even)) << k;
    ASSERT_EQ(words[k] >> 16, CHalf::FromFloat(odd)) << k;
  }
  for (int j = 0; j < 256; ++j) {
    EXPECT_EQ(words[j / 2], 0u);
    EXPECT_EQ(words[(255 * 256 + j) / 2], 0u);
  }
  // A value in the middle decodes to the float table within half precision.
  const int middle = 128 * 256 + 77;
  const float decoded = CHalf::ToFloat(static_cast<std::uint16_t>(words[middle / 2] >> (16 * (middle % 2))));
  EXPECT_NEAR(decoded, map.Table()[middle], map.Table()[middle] * 1e-3f);
}

TEST(CLUVMaximumChromaMapTest, PrecomputedTableIsBuiltOnceUnderConcurrentFirstUse) {
  std::vector<const std::uint32_t*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = CLUVMaximumChromaMap::PreComputedHalfFloatsAsUnsignedInts(); });
  }
  for (std::thread& t : threads) t.join();
  for (const std::uint32_t* p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
