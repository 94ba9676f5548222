#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/CHueQuantization.h"
#include "foundation/CLog.h"
#include "foundation/CMedianCut.h"

namespace QV::Foundation {
namespace CHueQuantizationTests {

using Vec2f = QV::Math::CVector2<float>;
using Vec2d = QV::Math::CVector2<double>;
using Vec3 = CColor::Vec3;
using HueClustering = CHueWeightedHistogramHierarchicalClusterQuantization;

constexpr double kPI = 3.141592653589793;

unsigned char Byte(float v) {
  return static_cast<unsigned char>(std::fmin(std::fmax(v * 255.0f + 0.5f, 0.0f), 255.0f));
}

Vec3 Unit(const unsigned char* p) { return Vec3(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f); }

// An RGBA pixel of the given IPT colour, encoded with the sRGB curve (or linear).
std::vector<unsigned char> PixelFromIPT(const Vec3& ipt, bool encoded) {
  Vec3 rgb;
  if (encoded) {
    CColor::IPTToSRGB(false, false, CColor::D65, ipt, rgb);
  } else {
    CColor::IPTToLinearRGB(false, CColor::D65, ipt, rgb);
  }
  return {Byte(rgb.x), Byte(rgb.y), Byte(rgb.z), 255};
}

// The IPT colour of a pixel with I, chroma and hue (atan2(P, T)).
Vec3 IPTAt(float I, float chroma, double hue) {
  return Vec3(I, float(chroma * std::sin(hue)), float(chroma * std::cos(hue)));
}

std::vector<unsigned char> Image(const std::vector<std::pair<std::vector<unsigned char>, int>>& pixels) {
  std::vector<unsigned char> rgba;
  for (const auto& [pixel, count] : pixels)
    for (int i = 0; i < count; ++i) rgba.insert(rgba.end(), pixel.begin(), pixel.end());
  return rgba;
}

Vec3 IPTOfLinear(const unsigned char* p) {
  Vec3 ipt;
  CColor::LinearRGBToIPT(CColor::D65, Unit(p), ipt);
  return ipt;
}

// ---- P-T median cut

TEST(CPTMedianCutQuantizationTest, DirectionsAreTheSegmentMeans) {
  // Reference: the circular cut of the same counts, and each segment's mean (P, T) straight from the pixels.
  const int bins = 48;
  std::vector<std::pair<std::vector<unsigned char>, int>> groups;
  const double hues[] = {-2.9, -1.0, -0.8, 0.4, 1.9, 3.0};
  for (int g = 0; g < 6; ++g) groups.push_back({PixelFromIPT(IPTAt(0.45f, 0.12f + 0.02f * g, hues[g]), false), 3 + g});
  const std::vector<unsigned char> rgba = Image(groups);
  const int pixels = int(rgba.size() / 4);
  for (int numSegments : {2, 3, 4}) {
    SCOPED_TRACE(::testing::Message() << numSegments << " segments");
    CPTMedianCutQuantization q;
    q.Compute(bins, numSegments, pixels, 1, CColor::D65, rgba.data());
    ASSERT_EQ(q.Table().size(), std::size_t(bins));

    CPTHistogram histogram;
    histogram.Compute(bins, CColor::D65, pixels, rgba.data());
    CCircularMedianCut cut;
    cut.Compute(histogram.Counts(), pixels, numSegments);
    ASSERT_FALSE(cut.Segments().empty());
    for (const CMedianCut::sSegment& s : cut.Segments()) {
      Vec2d sum(0.0, 0.0);
      for (int k = 0; k < pixels; ++k) {
        const Vec3 ipt = IPTOfLinear(&rgba[4 * k]);
        const int bin = HueBin(bins, std::atan2(ipt.y, ipt.z));
        if (bin >= s.start && bin <= s.end) sum += Vec2d(ipt.y, ipt.z);
      }
      sum.Normalize();
      for (int i = s.start; i <= s.end; ++i) {
        EXPECT_NEAR(q.Table()[i].x, sum.x, 1e-5) << "bin " << i;
        EXPECT_NEAR(q.Table()[i].y, sum.y, 1e-5) << "bin " << i;
      }
    }
  }
}

TEST(CPTMedianCutQuantizationTest, RecolouringTurnsHuesToTheirSegment) {
  // Two groups far apart; an outlier close to the first takes its hue but keeps I and chroma.
  const double red = 0.9, blue = -2.3;
  const std::vector<unsigned char> rgba = Image({{PixelFromIPT(IPTAt(0.5f, 0.15f, red), false), 10},
                                                 {PixelFromIPT(IPTAt(0.4f, 0.15f, blue), false), 10},
                                                 {PixelFromIPT(IPTAt(0.55f, 0.1f, red + 0.25), false), 1}});
  CPTMedianCutQuantization q;
  q.Compute(64, 2, 21, 1, CColor::D65, rgba.data());
  std::vector<unsigned char> image = rgba;
  q.Recolor(21, 1, CColor::D65, image.data());
  const Vec3 before = IPTOfLinear(&rgba[4 * 20]);
  const Vec3 after = IPTOfLinear(&image[4 * 20]);
  const Vec3 redIPT = IPTOfLinear(&rgba[0]);
  const double segmentHue = std::atan2(redIPT.y * 10 + before.y, redIPT.z * 10 + before.z);
  EXPECT_NEAR(std::atan2(after.y, after.z), segmentHue, 0.03);
  EXPECT_NEAR(after.x, before.x, 0.01);
  EXPECT_NEAR(std::hypot(after.y, after.z), std::hypot(before.y, before.z), 0.01);
  // The fourth byte is the luma of the new colour.
  EXPECT_EQ(image[4 * 20 + 3], int(0.299f * image[80] + 0.587f * image[81] + 0.114f * image[82] + 0.5f));
  // The blue group stays where it was, up to rounding.
  const Vec3 blueBefore = IPTOfLinear(&rgba[40]);
  const Vec3 blueAfter = IPTOfLinear(&image[40]);
  EXPECT_NEAR(std::atan2(blueAfter.y, blueAfter.z), std::atan2(blueBefore.y, blueBefore.z), 0.03);
}

TEST(CPTMedianCutQuantizationTest, RefusalsAndEmptyImages) {
  const std::vector<unsigned char> rgba = Image({{{200, 30, 30, 255}, 4}});
  CLogCapture log;
  CPTMedianCutQuantization q;
  q.Compute(32, 1, 4, 1, CColor::D65, rgba.data());
  EXPECT_TRUE(q.Table().empty());
  q.Compute(32, 3, 4, 1, CColor::D65, nullptr);
  EXPECT_TRUE(q.Table().empty());
  q.Compute(32, 3, 0, 1, CColor::D65, rgba.data());
  EXPECT_TRUE(q.Table().empty());
  EXPECT_EQ(log.Lines().size(), 2u);
  // An empty table recolours nothing.
  std::vector<unsigned char> image = rgba;
  q.Recolor(4, 1, CColor::D65, image.data());
  EXPECT_EQ(image, rgba);
}

// ---- Hierarchical hue clustering

// The reference: clusters on a ring kept in a plain array, every cost recomputed before each merge.
struct SRingCluster {
  double weight;
  Vec2d direction;
  int start, end;
};

std::vector<Vec2f> ReferencePalette(const CHueWeightedHistogram& h, int numClusters, double minAngle) {
  const int n = int(h.Weights().size());
  std::vector<double> p(n);
  std::vector<Vec2d> b(n);
  std::vector<SRingCluster> c;
  for (int i = 0; i < n; ++i) {
    p[i] = h.Weights()[i] / h.Total();
    b[i] = Vec2d(std::cos(2.0 * kPI * i / n), std::sin(2.0 * kPI * i / n));
    if (h.Weights()[i] > 0.0) c.push_back({p[i], b[i], i, i});
  }
  auto acosClamped = [](double x) { return std::acos(std::fmin(std::fmax(x, -1.0), 1.0)); };
  auto bins = [n](int start, int end) {
    std::vector<int> list;
    for (int i = start;; i = (i + 1) % n) {
      list.push_back(i);
      if (i == end) break;
    }
    return list;
  };
  auto cost = [&](const SRingCluster& prev, const SRingCluster& self) {
    const double a = self.weight, cc = prev.weight;
    const double e = 1.0 / (a + cc);
    const Vec2d m = (self.direction * a + prev.direction * cc) * e;
    double D = 0.0;
    for (int i : bins(prev.start, self.end))
      if (p[i] > 0.0) D += p[i] * acosClamped(b[i].Dot(m)) * acosClamped(b[i].Dot(m));
    const double between = acosClamped(self.direction.Dot(prev.direction));
    return D * e * e * e * between * between * a * cc;
  };
  auto prevIndex = [&](std::size_t k) { return k == 0 ? c.size() - 1 : k - 1; };
  auto close = [&] {
    if (minAngle <= 0.0) return false;
    for (std::size_t k = 0; k < c.size(); ++k)
      if (acosClamped(std::fmin(c[k].direction.Dot(c[prevIndex(k)].direction), 1.0)) * 57.29577951308232 <= minAngle)
        return true;
    return false;
  };
  while (c.size() > 1 && (int(c.size()) > numClusters || close())) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < c.size(); ++k)
      if (cost(c[prevIndex(k)], c[k]) < cost(c[prevIndex(best)], c[best])) best = k;
    const std::size_t prev = prevIndex(best);
    SRingCluster& self = c[best];
    self.direction =
        (self.direction * self.weight + c[prev].direction * c[prev].weight) / (self.weight + c[prev].weight);
    self.weight += c[prev].weight;
    self.start = c[prev].start;
    c.erase(c.begin() + long(prev));
  }
  std::vector<Vec2f> palette;
  for (const SRingCluster& cluster : c) {
    Vec2d chroma(0.0, 0.0);
    double W = 0.0;
    for (int i : bins(cluster.start, cluster.end)) {
      chroma += h.ChromaSums()[i];
      W += h.Weights()[i];
    }
    palette.push_back(Vec2f(float(chroma.x / W), float(chroma.y / W)));
  }
  return palette;
}

std::vector<unsigned char> SpreadHues(unsigned seed, int count) {
  std::vector<unsigned char> rgba;
  std::uint32_t state = seed * 2246822519u + 374761393u;
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    const double hue = -kPI + 2.0 * kPI * double((state >> 8) % 1000u) / 1000.0;
    const float chroma = 0.05f + 0.01f * float((state >> 20) % 10u);
    const auto pixel = PixelFromIPT(IPTAt(0.35f + 0.03f * float((state >> 26) % 8u), chroma, hue), true);
    rgba.insert(rgba.end(), pixel.begin(), pixel.end());
  }
  return rgba;
}

TEST(CHueClusteringTest, PaletteAgreesWithAPlainRingReference) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    const std::vector<unsigned char> rgba = SpreadHues(seed, 60);
    for (auto space : {CHueWeightedHistogram::Lab, CHueWeightedHistogram::Luv, CHueWeightedHistogram::IPT}) {
      CHueWeightedHistogram h;
      h.Compute(36, space, true, CColor::D65, 60, rgba.data());
      for (int numClusters : {1, 2, 4, 7}) {
        for (double minAngle : {0.0, 40.0}) {
          SCOPED_TRACE(::testing::Message() << "seed " << seed << ", space " << int(space) << ", " << numClusters
                                            << " clusters, angle " << minAngle);
          HueClustering q;
          q.Compute(36, numClusters, minAngle, space, true, CColor::D65, HueClustering::MeanChroma, 60, 1,
                    rgba.data());
          const std::vector<Vec2f> expected = ReferencePalette(h, numClusters, minAngle);
          ASSERT_EQ(q.Palette().size(), expected.size());
          for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_NEAR(q.Palette()[k].x, expected[k].x, 1e-5f);
            EXPECT_NEAR(q.Palette()[k].y, expected[k].y, 1e-5f);
          }
          // Every bin belongs to a cluster and has its colour.
          ASSERT_EQ(q.BinClusters().size(), 36u);
          for (int i = 0; i < 36; ++i) {
            ASSERT_LT(q.BinClusters()[i], int(expected.size()));
            EXPECT_EQ(q.BinColors()[i], q.Palette()[q.BinClusters()[i]]);
          }
        }
      }
    }
  }
}

TEST(CHueClusteringTest, OneSaturatedHueCoversTheCircle) {
  const std::vector<unsigned char> rgba = Image({{PixelFromIPT(IPTAt(0.5f, 0.2f, 1.2), true), 6},
                                                 {PixelFromIPT(IPTAt(0.45f, 0.15f, 1.25), true), 6}});
  HueClustering q;
  q.Compute(64, 3, 0.0, CHueWeightedHistogram::IPT, true, CColor::D65, HueClustering::UnitChroma, 12, 1,
            rgba.data());
  ASSERT_EQ(q.Palette().size(), 1u);
  EXPECT_EQ(q.BinClusters(), std::vector<int>(64, 0));
  EXPECT_NEAR(q.Palette()[0].Magnitude(), 1.0f, 1e-6f);
  EXPECT_EQ(q.ColorSpace(), CHueWeightedHistogram::IPT);
  EXPECT_EQ(q.BinCount(), 64);
  // Recolouring leaves the hues where they were, up to the bins and the bytes.
  std::vector<unsigned char> image = rgba;
  q.Recolor(12, 1, CColor::D65, image.data());
  for (int k = 0; k < 12; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(image[4 * k + c], rgba[4 * k + c], 8) << "pixel " << k;
}

TEST(CHueClusteringTest, UnitPaletteKeepsChromaWhenRecolouring) {
  const std::vector<unsigned char> rgba = Image({{PixelFromIPT(IPTAt(0.5f, 0.2f, 0.3), true), 5},
                                                 {PixelFromIPT(IPTAt(0.5f, 0.18f, 2.4), true), 5},
                                                 {PixelFromIPT(IPTAt(0.45f, 0.12f, 0.5), true), 1}});
  HueClustering q;
  q.Compute(36, 2, 0.0, CHueWeightedHistogram::IPT, true, CColor::D65, HueClustering::UnitChroma, 11, 1,
            rgba.data());
  ASSERT_EQ(q.Palette().size(), 2u);
  for (const Vec2f& colour : q.Palette()) EXPECT_NEAR(colour.Magnitude(), 1.0f, 1e-6f);
  std::vector<unsigned char> image = rgba;
  q.Recolor(11, 1, CColor::D65, image.data());
  for (int k = 0; k < 11; ++k) {
    Vec3 before, after;
    CColor::SRGBToIPT(true, false, CColor::D65, Unit(&rgba[4 * k]), before);
    CColor::SRGBToIPT(true, false, CColor::D65, Unit(&image[4 * k]), after);
    EXPECT_NEAR(std::hypot(after.y, after.z), std::hypot(before.y, before.z), 0.01) << "pixel " << k;
    EXPECT_NEAR(after.x, before.x, 0.01) << "pixel " << k;
  }
}

TEST(CHueClusteringTest, ClusterAroundPiWrapsAndColoursBothEnds) {
  // Hues just either side of +-pi, and a second group near 0.
  const std::vector<unsigned char> rgba = Image({{PixelFromIPT(IPTAt(0.5f, 0.2f, kPI - 0.12), true), 5},
                                                 {PixelFromIPT(IPTAt(0.5f, 0.2f, -kPI + 0.12), true), 5},
                                                 {PixelFromIPT(IPTAt(0.6f, 0.2f, 0.1), true), 5}});
  HueClustering q;
  q.Compute(36, 2, 0.0, CHueWeightedHistogram::IPT, true, CColor::D65, HueClustering::MeanChroma, 15, 1,
            rgba.data());
  ASSERT_EQ(q.Palette().size(), 2u);
  EXPECT_EQ(q.BinClusters()[0], q.BinClusters()[35]);
  EXPECT_EQ(q.BinColors()[0], q.BinColors()[35]);
  EXPECT_NE(q.BinClusters()[0], q.BinClusters()[18]);
  // The wrapping cluster's colour points towards -T (hue +-pi).
  const Vec2f& edge = q.BinColors()[0];
  EXPECT_LT(edge.y, 0.0f);
  EXPECT_NEAR(edge.x, 0.0f, 0.02f);
}

TEST(CHueClusteringTest, MinimumAngleMergesCloseNeighbours) {
  // Bin directions 0, 20 and 180 degrees (36 bins of 10 degrees).
  auto hueOfBin = [](int bin) { return bin * 2.0 * kPI / 35.0 - kPI; };
  const std::vector<unsigned char> rgba = Image({{PixelFromIPT(IPTAt(0.5f, 0.2f, hueOfBin(0) + 0.02), true), 4},
                                                 {PixelFromIPT(IPTAt(0.5f, 0.2f, hueOfBin(2)), true), 4},
                                                 {PixelFromIPT(IPTAt(0.5f, 0.2f, hueOfBin(18)), true), 4}});
  HueClustering q;
  q.Compute(36, 3, 0.0, CHueWeightedHistogram::IPT, true, CColor::D65, HueClustering::MeanChroma, 12, 1,
            rgba.data());
  EXPECT_EQ(q.Palette().size(), 3u);
  q.Compute(36, 3, 30.0, CHueWeightedHistogram::IPT, true, CColor::D65, HueClustering::MeanChroma, 12, 1,
            rgba.data());
  EXPECT_EQ(q.Palette().size(), 2u);
  q.Compute(36, 3, 15.0, CHueWeightedHistogram::IPT, true, CColor::D65, HueClustering::MeanChroma, 12, 1,
            rgba.data());
  EXPECT_EQ(q.Palette().size(), 3u);
}

TEST(CHueClusteringTest, GamutShareIsAtMostOneAlongTheMeanChroma) {
  const std::vector<unsigned char> rgba = SpreadHues(3, 40);
  HueClustering mean, share;
  mean.Compute(36, 4, 0.0, CHueWeightedHistogram::Luv, true, CColor::D65, HueClustering::MeanChroma, 40, 1,
               rgba.data());
  share.Compute(36, 4, 0.0, CHueWeightedHistogram::Luv, true, CColor::D65, HueClustering::GamutShareChroma, 40, 1,
                rgba.data());
  ASSERT_EQ(mean.Palette().size(), share.Palette().size());
  for (std::size_t k = 0; k < mean.Palette().size(); ++k) {
    const Vec2f& m = mean.Palette()[k];
    const Vec2f& s = share.Palette()[k];
    EXPECT_LE(s.Magnitude(), 1.0f + 1e-6f);
    EXPECT_GT(s.Magnitude(), 0.0f);
    // Same direction.
    EXPECT_NEAR(m.x * s.y - m.y * s.x, 0.0f, 1e-6f);
    EXPECT_GT(m.x * s.x + m.y * s.y, 0.0f);
  }
  // Outside Luv the gamut share is the mean chroma.
  HueClustering lab;
  lab.Compute(36, 4, 0.0, CHueWeightedHistogram::Lab, true, CColor::D65, HueClustering::GamutShareChroma, 40, 1,
              rgba.data());
  HueClustering labMean;
  labMean.Compute(36, 4, 0.0, CHueWeightedHistogram::Lab, true, CColor::D65, HueClustering::MeanChroma, 40, 1,
                  rgba.data());
  EXPECT_EQ(lab.Palette(), labMean.Palette());
}

TEST(CHueClusteringTest, GreyImageHasNoClusters) {
  const std::vector<unsigned char> rgba = Image({{{128, 128, 128, 255}, 3}, {{0, 0, 0, 255}, 2}});
  HueClustering q;
  q.Compute(16, 3, 0.0, CHueWeightedHistogram::Lab, true, CColor::D65, HueClustering::MeanChroma, 5, 1, rgba.data());
  EXPECT_EQ(q.BinColors(), std::vector<Vec2f>(16, Vec2f(0.0f, 0.0f)));
  EXPECT_TRUE(q.Palette().empty());
  EXPECT_TRUE(q.BinClusters().empty());
  CLogCapture log;
  q.Compute(16, 3, 0.0, CHueWeightedHistogram::Lab, true, CColor::D65, HueClustering::MeanChroma, 5, 1, nullptr);
  EXPECT_TRUE(q.BinColors().empty());
  EXPECT_EQ(log.Lines().size(), 1u);
}

// ---- Hue and grey

TEST(CHueAndGrayscaleQuantizationTest, GroupsByHueAndGreysSeparately) {
  // Reddish pixels of three lightnesses, bluish of two, and greys of three.
  std::vector<std::pair<std::vector<unsigned char>, int>> groups = {
      {{200, 40, 30, 255}, 4}, {{150, 30, 20, 255}, 4}, {{90, 20, 10, 255}, 4},
      {{30, 40, 200, 255}, 4}, {{20, 30, 120, 255}, 4},
      {{40, 40, 40, 255}, 4},  {{128, 128, 128, 255}, 4}, {{220, 220, 220, 255}, 4}};
  const std::vector<unsigned char> rgba = Image(groups);
  const int pixels = int(rgba.size() / 4);
  CHueAndGrayscaleQuantizationTest q;
  q.Compute(0, 1, 1, 0, 1, 2, 0.0, 3, 0.0, 0.2f, CGrayscaleWeightedHistogram::FromLightness, true, CColor::D65,
            pixels, 1, rgba.data());
  ASSERT_EQ(q.Palette().size(), 2u);
  ASSERT_EQ(q.GreyQuantizers().size(), 3u);
  EXPECT_EQ(q.SaturationThreshold(), 0.2f);
  for (const auto& grey : q.GreyQuantizers()) EXPECT_EQ(grey.Table().size(), 256u);
  // The level list is the sorted union of the quantisers' levels.
  std::vector<int> expectedUsed(256, -1);
  for (const auto& grey : q.GreyQuantizers())
    for (unsigned char level : grey.Levels()) expectedUsed[level] = level;
  EXPECT_EQ(q.UsedLevels(), expectedUsed);
  for (std::size_t i = 1; i < q.LevelList().size(); ++i) EXPECT_LT(q.LevelList()[i - 1], q.LevelList()[i]);

  std::vector<unsigned char> out(2 * pixels, 0xAB);
  q.Quantize(true, CColor::D65, pixels, 1, rgba.data(), out.data());
  const auto& weak = q.GreyQuantizers().back();
  for (int i = 0; i < pixels; ++i) {
    EXPECT_EQ(out[2 * i + 1], 0) << i;
    EXPECT_NE(q.UsedLevels()[out[2 * i]], -1) << i;
  }
  // Grey pixels go through the last quantiser, at their lightness.
  for (int i = 20; i < 32; ++i) {
    Vec3 luv;
    CColor::SRGBToLuv(false, false, CColor::D65, Unit(&rgba[4 * i]), luv);
    EXPECT_EQ(out[2 * i], weak.Table()[int(luv.x * 255.0f + 0.5f)]) << i;
  }
  // The three greys are three clusters of the grey quantiser, so they keep three different levels.
  EXPECT_NE(out[40], out[48]);
  EXPECT_NE(out[48], out[56]);
}

TEST(CHueAndGrayscaleQuantizationTest, GroupsWithoutATableFallBack) {
  // Computed on greys only: no hue cluster, so a saturated pixel later uses the grey quantiser.
  const std::vector<unsigned char> greys = Image({{{40, 40, 40, 255}, 3}, {{200, 200, 200, 255}, 3}});
  CHueAndGrayscaleQuantizationTest q;
  q.Compute(0, 1, 1, 0, 1, 2, 0.0, 2, 0.0, 0.2f, CGrayscaleWeightedHistogram::FromLightness, true, CColor::D65, 6, 1,
            greys.data());
  EXPECT_TRUE(q.Palette().empty());
  ASSERT_EQ(q.GreyQuantizers().size(), 1u);
  const std::vector<unsigned char> red = {220, 20, 20, 255};
  unsigned char out[2] = {0xAB, 0xAB};
  q.Quantize(true, CColor::D65, 1, 1, red.data(), out);
  Vec3 luv;
  CColor::SRGBToLuv(false, false, CColor::D65, Vec3(220 / 255.0f, 20 / 255.0f, 20 / 255.0f), luv);
  EXPECT_EQ(out[0], q.GreyQuantizers().back().Table()[int(luv.x * 255.0f + 0.5f)]);
  EXPECT_EQ(out[1], 0);

  // Computed on saturated pixels only: the weak group has no table, so a grey pixel keeps its lightness.
  const std::vector<unsigned char> reds = Image({{{220, 20, 20, 255}, 3}, {{120, 10, 10, 255}, 3}});
  q.Compute(0, 1, 1, 0, 1, 1, 0.0, 2, 0.0, 0.2f, CGrayscaleWeightedHistogram::FromLightness, true, CColor::D65, 6, 1,
            reds.data());
  ASSERT_EQ(q.GreyQuantizers().size(), 2u);
  EXPECT_TRUE(q.GreyQuantizers().back().Table().empty());
  const std::vector<unsigned char> grey = {128, 128, 128, 255};
  q.Quantize(true, CColor::D65, 1, 1, grey.data(), out);
  CColor::SRGBToLuv(false, false, CColor::D65, Vec3(128 / 255.0f, 128 / 255.0f, 128 / 255.0f), luv);
  EXPECT_EQ(out[0], int(luv.x * 255.0f + 0.5f));
  EXPECT_EQ(out[1], 0);
}

TEST(CHueAndGrayscaleQuantizationTest, EmptyAndNullImages) {
  CHueAndGrayscaleQuantizationTest q;
  q.Compute(0, 1, 1, 0, 1, 2, 0.0, 2, 0.0, 0.2f, CGrayscaleWeightedHistogram::FromLightness, true, CColor::D65, 0, 0,
            nullptr);
  EXPECT_TRUE(q.GreyQuantizers().empty());
  EXPECT_TRUE(q.LevelList().empty());
  unsigned char out[2] = {7, 7};
  q.Quantize(true, CColor::D65, 0, 1, nullptr, out);
  EXPECT_EQ(out[0], 7);
  CLogCapture log;
  q.Quantize(true, CColor::D65, 1, 1, nullptr, out);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace CHueQuantizationTests
}  // namespace QV::Foundation
