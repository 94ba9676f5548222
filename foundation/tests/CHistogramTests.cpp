#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CGrayscaleToneCurve.h"
#include "foundation/CHistogram.h"
#include "foundation/CLog.h"
#include "foundation/tests/FoundationTestConstants.h"

namespace QV::Foundation {
namespace {

using Vec3 = CColor::Vec3;
using WeightedHistogram = CGrayscaleWeightedHistogram;
using TestSupport::kPI;

std::vector<unsigned char> Pixels(const std::vector<std::vector<int>>& pixels) {
  std::vector<unsigned char> rgba;
  for (const auto& p : pixels)
    for (int c : p) rgba.push_back(static_cast<unsigned char>(c));
  return rgba;
}

std::vector<unsigned char> Repeat(std::vector<int> pixel, int count) {
  return Pixels(std::vector<std::vector<int>>(count, pixel));
}

// ---- Grey counts

TEST(CGrayscaleHistogramTest, CountsTheBytesAtOffsetAndStep) {
  // Two-byte samples, the second byte counted: 5, 5, 9.
  const std::vector<unsigned char> data = {1, 5, 2, 5, 3, 9};
  CGrayscaleHistogram h;
  h.Compute(3, 1, 2, 1, data.data());
  ASSERT_EQ(h.Bins().size(), 256u);
  EXPECT_EQ(h.Count(), 3);
  EXPECT_EQ(h.Bins()[5], 2);
  EXPECT_EQ(h.Bins()[9], 1);
  EXPECT_EQ(std::accumulate(h.Bins().begin(), h.Bins().end(), 0), 3);
  // Computing again starts afresh.
  h.Compute(1, 1, 1, 0, data.data());
  EXPECT_EQ(h.Bins()[5], 0);
  EXPECT_EQ(h.Bins()[1], 1);
  EXPECT_EQ(h.Count(), 1);
}

TEST(CGrayscaleHistogramTest, EmptyAndRefusedInputs) {
  const std::vector<unsigned char> data = {1, 2, 3, 4};
  struct SCase {
    const char* what;
    int width, height, step, offset;
    const unsigned char* data;
    int logLines;
  };
  const SCase cases[] = {
      {"no pixels", 0, 4, 1, 0, data.data(), 0}, {"negative height", 2, -1, 1, 0, data.data(), 0},
      {"zero step", 2, 2, 0, 0, data.data(), 1}, {"negative offset", 2, 2, 1, -1, data.data(), 1},
      {"null data", 2, 2, 1, 0, nullptr, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CLogCapture log;
    CGrayscaleHistogram h;
    h.Compute(c.width, c.height, c.step, c.offset, c.data);
    EXPECT_EQ(h.Bins(), std::vector<int>(256, 0));
    EXPECT_EQ(h.Count(), 0);
    EXPECT_EQ(int(log.Lines().size()), c.logLines);
  }
}

// ---- Weighted grey histogram

TEST(CGrayscaleWeightedHistogramTest, GreyMeasures) {
  const auto rgba = Pixels({{128, 128, 128, 7}, {255, 0, 0, 200}, {0, 0, 0, 7}});
  struct SCase {
    const char* what;
    WeightedHistogram::EGrayscaleFrom from;
    bool encoded;
    std::vector<int> bins;  // one bin per pixel
  };
  auto lightnessBin = [](bool encoded, Vec3 c) {
    float L;
    if (encoded) {
      CColor::SRGBToLXX(false, false, c, L);
    } else {
      CColor::LinearRGBToLXX(c, L);
    }
    return int(std::floor(L * 255.0f + 0.5f));
  };
  const Vec3 mid(128 * 0.003921569f, 128 * 0.003921569f, 128 * 0.003921569f);
  const SCase cases[] = {
      {"fourth byte", WeightedHistogram::FromFourthByte, true, {7, 200, 7}},
      {"encoded luminance of encoded colours", WeightedHistogram::FromEncodedLuminance, true, {128, 127, 0}},
      {"lightness of encoded colours", WeightedHistogram::FromLightness, true,
       {lightnessBin(true, mid), lightnessBin(true, Vec3(1, 0, 0)), 0}},
      {"lightness of linear colours", WeightedHistogram::FromLightness, false,
       {lightnessBin(false, mid), lightnessBin(false, Vec3(1, 0, 0)), 0}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    WeightedHistogram h;
    h.Compute(c.from, c.encoded, CColor::D65, 3, 1, rgba.data(), 0, 0, nullptr);
    std::vector<double> expected(256, 0.0);
    for (int b : c.bins) expected[b] += 1.0;
    EXPECT_EQ(h.Bins(), expected);
    EXPECT_EQ(h.Total(), 3.0);
  }
  // Linear mid grey: its luminance is its value, encoded with the sRGB curve.
  WeightedHistogram linear;
  linear.Compute(WeightedHistogram::FromEncodedLuminance, false, CColor::D65, 1, 1, rgba.data(), 0, 0, nullptr);
  float encodedY;
  CColor::LinearToNonlinearToneCurve(false, 128 * 0.003921569f, encodedY);
  EXPECT_EQ(linear.Bins()[int(std::floor(encodedY * 255.0f + 0.5f))], 1.0);
}

TEST(CGrayscaleWeightedHistogramTest, MaskWeighsPixels) {
  const auto rgba = Pixels({{0, 0, 0, 10}, {0, 0, 0, 20}, {0, 0, 0, 10}, {0, 0, 0, 30}});
  // Mask bytes interleaved with other data: step 2, offset 1.
  const std::vector<unsigned char> mask = {9, 255, 9, 0, 9, 51, 9, 102};
  WeightedHistogram h;
  h.Compute(WeightedHistogram::FromFourthByte, true, CColor::D65, 2, 2, rgba.data(), 2, 1, mask.data());
  EXPECT_NEAR(h.Bins()[10], 1.2, 1e-6);
  EXPECT_EQ(h.Bins()[20], 0.0);
  EXPECT_NEAR(h.Bins()[30], 0.4, 1e-6);
  EXPECT_NEAR(h.Total(), 1.6, 1e-6);

  const std::vector<unsigned char> zeros(4, 0);
  h.Compute(WeightedHistogram::FromFourthByte, true, CColor::D65, 2, 2, rgba.data(), 1, 0, zeros.data());
  EXPECT_EQ(h.Bins(), std::vector<double>(256, 0.0));
  EXPECT_EQ(h.Total(), 0.0);
}

TEST(CGrayscaleWeightedHistogramTest, FromComponent) {
  // The third byte of three-byte samples, masked by every byte of the mask.
  const std::vector<unsigned char> data = {0, 0, 4, 0, 0, 4, 0, 0, 8, 0, 0, 9};
  WeightedHistogram h;
  h.ComputeFromComponent(2, 2, 3, 2, data.data(), 0, 0, nullptr);
  EXPECT_EQ(h.Bins()[4], 2.0);
  EXPECT_EQ(h.Bins()[8], 1.0);
  EXPECT_EQ(h.Bins()[9], 1.0);
  EXPECT_EQ(h.Total(), 4.0);
  const std::vector<unsigned char> mask = {255, 0, 255, 51};
  h.ComputeFromComponent(2, 2, 3, 2, data.data(), 1, 0, mask.data());
  EXPECT_EQ(h.Bins()[4], 1.0);
  EXPECT_NEAR(h.Bins()[8], 1.0, 1e-6);
  EXPECT_NEAR(h.Bins()[9], 0.2, 1e-6);
  EXPECT_NEAR(h.Total(), 2.2, 1e-6);
}

TEST(CGrayscaleWeightedHistogramTest, RefusedInputsGiveAnEmptyHistogram) {
  const auto rgba = Repeat({10, 20, 30, 40}, 4);
  CLogCapture log;
  WeightedHistogram h;
  h.Compute(static_cast<WeightedHistogram::EGrayscaleFrom>(3), true, CColor::D65, 2, 2, rgba.data(), 0, 0, nullptr);
  EXPECT_EQ(h.Bins(), std::vector<double>(256, 0.0));
  EXPECT_EQ(h.Total(), 0.0);
  h.Compute(WeightedHistogram::FromFourthByte, true, CColor::D65, 2, 2, nullptr, 0, 0, nullptr);
  EXPECT_EQ(h.Total(), 0.0);
  h.ComputeFromComponent(2, 2, 0, 0, rgba.data(), 0, 0, nullptr);
  EXPECT_EQ(h.Total(), 0.0);
  h.UpdateWBinPopulation(256, 1.0);
  h.UpdateWBinPopulation(-1, 1.0);
  EXPECT_EQ(h.Total(), 0.0);
  EXPECT_EQ(log.Lines().size(), 5u);
}

TEST(CGrayscaleWeightedHistogramTest, ConstructionUpdateAndSum) {
  std::vector<int> ints(256, 0);
  ints[3] = 4;
  ints[250] = 6;
  const WeightedHistogram a(ints);
  EXPECT_EQ(a.Bins()[3], 4.0);
  EXPECT_EQ(a.Total(), 10.0);
  std::vector<float> floats(256, 0.5f);
  const WeightedHistogram b(floats);
  EXPECT_EQ(b.Total(), 128.0);
  const WeightedHistogram wrong(std::vector<int>(255, 1));
  EXPECT_TRUE(wrong.Bins().empty());
  EXPECT_EQ(wrong.Total(), 0.0);

  WeightedHistogram c(ints);
  c.UpdateWBinPopulation(3, 2.5);
  EXPECT_EQ(c.Bins()[3], 6.5);
  EXPECT_EQ(c.Total(), 12.5);

  // The last two of three.
  const std::vector<WeightedHistogram> list = {a, b, c};
  const WeightedHistogram sum = WeightedHistogram::Sum(2, list);
  EXPECT_EQ(sum.Bins()[3], 7.0);
  EXPECT_EQ(sum.Bins()[0], 0.5);
  EXPECT_EQ(sum.Total(), 140.5);
  EXPECT_EQ(WeightedHistogram::Sum(10, list).Total(), 150.5);
  const WeightedHistogram none = WeightedHistogram::Sum(0, list);
  EXPECT_EQ(none.Bins(), std::vector<double>(256, 0.0));
  EXPECT_EQ(none.Total(), 0.0);
}

// ---- Kernel density

TEST(CGrayscaleKDEHistogramTest, ConstantImageKeepsItsCounts) {
  const std::vector<unsigned char> data(12, 77);
  CGrayscaleKDEHistogram h;
  h.Compute(4, 3, 123.0, 1, 0, data.data());
  EXPECT_EQ(h.Bandwidth(), 0.0);
  std::vector<int> expected(256, 0);
  expected[77] = 12;
  EXPECT_EQ(h.Bins(), expected);
  EXPECT_EQ(h.Total(), 12.0);
}

TEST(CGrayscaleKDEHistogramTest, SmoothsTwoValuesSymmetrically) {
  std::vector<unsigned char> data(200, 100);
  for (int i = 0; i < 100; ++i) data[2 * i + 1] = 110;
  CGrayscaleKDEHistogram h;
  h.Compute(20, 10, 0.0, 1, 0, data.data());
  // Silverman's rule: 1.06 x 5 x 200^-0.2.
  EXPECT_NEAR(h.Bandwidth(), 1.06 * 5.0 * std::pow(200.0, -0.2), 1e-12);
  const std::vector<int>& bins = h.Bins();
  for (int d = 0; d < 40; ++d) EXPECT_EQ(bins[100 - d], bins[110 + d]) << d;
  EXPECT_GT(bins[100], bins[102]);
  EXPECT_GT(bins[98], 0);
  EXPECT_EQ(bins[50], 0);
  EXPECT_NEAR(h.Total(), 200.0, 10.0);
  EXPECT_EQ(h.Total(), double(std::accumulate(bins.begin(), bins.end(), 0)));
}

TEST(CGrayscaleKDEHistogramTest, EmptyImage) {
  CGrayscaleKDEHistogram h;
  h.Compute(0, 0, 0.0, 1, 0, nullptr);
  EXPECT_EQ(h.Bins(), std::vector<int>(256, 0));
  EXPECT_EQ(h.Total(), 0.0);
}

// ---- Hue histograms

TEST(CHueHistogramTest, HueBins) {
  struct SCase {
    int bins;
    float hue;
    int expected;
  };
  const SCase cases[] = {
      {256, -kPI, 0}, {256, kPI, 255}, {256, 0.0f, 128}, {256, -kPI + 0.01f, 0},
      {12, kPI / 2.0f, 8}, {1, 2.0f, 0},  {0, 1.0f, 0}, {256, std::nanf(""), 0},
  };
  for (const SCase& c : cases) EXPECT_EQ(HueBin(c.bins, c.hue), c.expected) << c.bins << " bins, hue " << c.hue;
}

TEST(CHueHistogramTest, PTHistogramCountsAndSumsHues) {
  const auto rgba = Pixels({{255, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}, {128, 128, 128, 0}});
  CPTHistogram h;
  h.Compute(64, CColor::D65, 4, rgba.data());
  ASSERT_EQ(h.Counts().size(), 64u);
  EXPECT_EQ(h.PixelCount(), 4);
  EXPECT_EQ(std::accumulate(h.Counts().begin(), h.Counts().end(), 0), 4);
  Vec3 red;
  CColor::LinearRGBToIPT(CColor::D65, Vec3(1, 0, 0), red);
  const int bin = HueBin(64, std::atan2(red.y, red.z));
  EXPECT_EQ(h.Counts()[bin], 2);
  EXPECT_NEAR(h.Sums()[bin].x, 2.0 * red.y, 1e-6);
  EXPECT_NEAR(h.Sums()[bin].y, 2.0 * red.z, 1e-6);

  CPTHistogram none;
  none.Compute(8, CColor::D65, 0, nullptr);
  EXPECT_EQ(none.Counts(), std::vector<int>(8, 0));
  CLogCapture log;
  none.Compute(0, CColor::D65, 4, rgba.data());
  EXPECT_TRUE(none.Counts().empty());
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(CHueHistogramTest, WeightsFavourSaturatedMidTones) {
  EXPECT_NEAR(CHueWeightedHistogram::SaturationWeight(0.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(CHueWeightedHistogram::SaturationWeight(1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(CHueWeightedHistogram::LightnessWeight(0.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(CHueWeightedHistogram::LightnessWeight(1.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(CHueWeightedHistogram::LightnessWeight(0.5f), 1.0f, 1e-6f);
  EXPECT_LT(CHueWeightedHistogram::SaturationWeight(0.3f), CHueWeightedHistogram::SaturationWeight(0.7f));

  // Grey, black and white pixels weigh nothing in every space; a saturated colour does.
  const auto neutral = Pixels({{128, 128, 128, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}});
  const auto orange = Repeat({230, 120, 20, 0}, 3);
  for (auto space : {CHueWeightedHistogram::Lab, CHueWeightedHistogram::Luv, CHueWeightedHistogram::IPT}) {
    for (bool encoded : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "space " << int(space) << " encoded " << encoded);
      CHueWeightedHistogram h;
      h.Compute(36, space, encoded, CColor::D65, 3, neutral.data());
      EXPECT_EQ(h.Total(), 0.0);
      EXPECT_EQ(h.Weights(), std::vector<double>(36, 0.0));
      h.Compute(36, space, encoded, CColor::D65, 3, orange.data());
      EXPECT_GT(h.Total(), 0.3);
      int used = 0, bin = -1;
      for (int i = 0; i < 36; ++i)
        if (h.Weights()[i] > 0.0) ++used, bin = i;
      ASSERT_EQ(used, 1);
      EXPECT_DOUBLE_EQ(h.Weights()[bin], h.Total());
      // The luminance sum is weight x luminance.
      const Vec3 rgb(230 * 0.003921569f, 120 * 0.003921569f, 20 * 0.003921569f);
      float Y;
      if (encoded) {
        CColor::SRGBToLinearY(false, false, CColor::D65, rgb, Y);
      } else {
        const Vec3& w = CColor::RGBLuminanceVec3(false, false, CColor::D65);
        Y = w.x * rgb.x + w.y * rgb.y + w.z * rgb.z;
      }
      EXPECT_NEAR(h.LuminanceSums()[bin], h.Total() * Y, 1e-5);
      EXPECT_GT(h.ChromaSums()[bin].Magnitude(), 0.0);
    }
  }
}

// ---- Grey tone curve

TEST(CGrayscaleToneCurveTest, Tables) {
  struct SCase {
    const char* what;
    float black, white, power, toe, shoulder;
    std::vector<std::pair<int, int>> entries;  // (index, value); an empty list means the identity
  };
  const SCase cases[] = {
      {"identity", 0, 1, 1, 0, 1, {}},
      {"toe above 1 is off", 0, 1, 1, 1.5f, 1, {}},
      {"negative toe is off", 0, 1, 1, -0.5f, 1, {}},
      {"shoulder below 0 is off", 0, 1, 1, 0, -0.1f, {}},
      {"power 2", 0, 1, 2, 0, 1, {{0, 0}, {128, 64}, {255, 255}}},
      {"toe 0.5", 0, 1, 1, 0.5f, 1, {{0, 0}, {64, 32}, {128, 128}, {255, 255}}},
      {"shoulder 0.5", 0, 1, 1, 0, 0.5f, {{0, 0}, {100, 100}, {191, 223}, {255, 255}}},
      {"toe and shoulder", 0, 1, 1, 0.5f, 0.5f, {{0, 0}, {64, 32}, {191, 223}, {255, 255}}},
      {"input levels 0.2 ... 0.8", 0.2f, 0.8f, 1, 0, 1, {{0, 0}, {51, 0}, {128, 128}, {204, 255}, {255, 255}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CGrayscaleToneCurve curve;
    EXPECT_TRUE(curve.Table().empty());
    curve.Compute(c.black, c.white, c.power, c.toe, c.shoulder);
    ASSERT_EQ(curve.Table().size(), 256u);
    if (c.entries.empty()) {
      for (int i = 0; i < 256; ++i) EXPECT_EQ(curve.Table()[i], i);
    }
    for (auto [index, value] : c.entries) EXPECT_EQ(curve.Table()[index], value) << "entry " << index;
    for (int i = 1; i < 256; ++i) EXPECT_GE(curve.Table()[i], curve.Table()[i - 1]);
  }
}

TEST(CGrayscaleToneCurveTest, SmoothstepsFollowTheLastCompute) {
  CGrayscaleToneCurve curve;
  EXPECT_EQ(curve.ToeSmoothstep(0.5f), 0.0f);
  EXPECT_EQ(curve.ShoulderSmoothstep(0.5f), 0.0f);
  curve.Compute(0, 1, 1, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(curve.ToeSmoothstep(0.25f), 0.5f);
  EXPECT_EQ(curve.ToeSmoothstep(0.9f), 1.0f);
  EXPECT_FLOAT_EQ(curve.ShoulderSmoothstep(0.75f), 0.5f);
  EXPECT_EQ(curve.ShoulderSmoothstep(0.3f), 0.0f);
  // A later Compute without a toe switches it off.
  curve.Compute(0, 1, 1, 0, 1);
  EXPECT_EQ(curve.ToeSmoothstep(0.25f), 0.0f);
  EXPECT_EQ(curve.ShoulderSmoothstep(0.75f), 0.0f);
}

TEST(CGrayscaleToneCurveTest, InvertedLevelsAreRefused) {
  CLogCapture log;
  CGrayscaleToneCurve curve;
  curve.Compute(0.7f, 0.3f, 1, 0, 1);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(curve.Table()[i], i);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace QV::Foundation
