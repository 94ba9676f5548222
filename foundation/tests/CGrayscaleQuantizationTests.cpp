#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <list>
#include <vector>

#include "foundation/CGrayscaleQuantization.h"
#include "foundation/CLog.h"

namespace QV::Foundation {
namespace {

using MedianCutQuantization = CGrayscaleHistogramMedianCutQuantization;
using ClusterQuantization = CGrayscaleHistogramHierarchicalClusterQuantization;
using WeightedHistogram = CGrayscaleWeightedHistogram;

// One byte per sample: count samples of each listed grey.
std::vector<unsigned char> Greys(const std::vector<std::pair<int, int>>& greyCounts) {
  std::vector<unsigned char> data;
  for (auto [grey, count] : greyCounts) data.insert(data.end(), count, static_cast<unsigned char>(grey));
  return data;
}

// RGBA pixels whose fourth byte carries the grey.
std::vector<unsigned char> GreyPixels(const std::vector<std::pair<int, int>>& greyCounts) {
  std::vector<unsigned char> rgba;
  for (auto [grey, count] : greyCounts)
    for (int i = 0; i < count; ++i) rgba.insert(rgba.end(), {0, 0, 0, static_cast<unsigned char>(grey)});
  return rgba;
}

WeightedHistogram HistogramOf(const std::vector<std::pair<int, int>>& greyCounts) {
  std::vector<int> bins(256, 0);
  for (auto [grey, count] : greyCounts) bins[grey] += count;
  return WeightedHistogram(bins);
}

std::vector<unsigned char> Table(const std::vector<std::pair<int, int>>& runs) {
  // (last index, value) runs from index 0.
  std::vector<unsigned char> table;
  for (auto [last, value] : runs)
    while (int(table.size()) <= last) table.push_back(static_cast<unsigned char>(value));
  return table;
}

std::vector<unsigned char> Pseudorandom(unsigned seed, int count, int modulus) {
  std::vector<unsigned char> data(count);
  std::uint32_t state = seed * 747796405u + 2891336453u;
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    // Mostly clumped around a few greys, so that the histograms have structure.
    const int centre = int((state >> 28) % 4u) * 60 + 20;
    data[i] = static_cast<unsigned char>(std::min(255, centre + int((state >> 8) % std::uint32_t(modulus))));
  }
  return data;
}

// ---- Median cut

TEST(CGrayscaleMedianCutQuantizationTest, Tables) {
  struct SCase {
    const char* what;
    std::vector<std::pair<int, int>> greys;
    int numSegments;
    unsigned char mergeThreshold;
    std::vector<unsigned char> table;
  };
  const SCase cases[] = {
      {"two peaks, each half to its mean", {{40, 10}, {60, 10}, {180, 10}, {220, 10}}, 2, 0,
       Table({{179, 50}, {255, 200}})},
      {"no merge", {{100, 10}, {105, 10}, {200, 20}}, 3, 0, Table({{104, 100}, {199, 105}, {255, 200}})},
      {"100 and 105 merge within 10", {{100, 10}, {105, 10}, {200, 20}}, 3, 10, Table({{199, 103}, {255, 200}})},
      {"105 and 200 are too far apart", {{100, 10}, {105, 10}, {200, 20}}, 3, 4,
       Table({{104, 100}, {199, 105}, {255, 200}})},
      {"a chain of merges carries back", {{100, 10}, {105, 10}, {110, 10}, {250, 30}}, 4, 10,
       Table({{249, 105}, {255, 250}})},
      {"one segment is no request", {{100, 10}, {200, 10}}, 1, 0, std::vector<unsigned char>(256, 0)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> data = Greys(c.greys);
    MedianCutQuantization q;
    q.Compute(0, 0, 0, 0, 0, c.numSegments, int(data.size()), 1, 1, 0, c.mergeThreshold, data.data());
    EXPECT_EQ(q.Table(), c.table);
  }
}

TEST(CGrayscaleMedianCutQuantizationTest, SegmentGreysAreTheMeansOfTheirSamples) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    // Two-byte samples, the grey in the second byte.
    const std::vector<unsigned char> greys = Pseudorandom(seed, 300, 50);
    std::vector<unsigned char> data;
    for (unsigned char g : greys) data.insert(data.end(), {0xEE, g});
    for (int numSegments : {2, 3, 5, 8}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << numSegments << " segments");
      MedianCutQuantization q;
      q.Compute(0, 0, 0, 0, 0, numSegments, 20, 15, 2, 1, 0, data.data());
      const std::vector<unsigned char>& table = q.Table();
      ASSERT_EQ(table.size(), 256u);
      // Group the samples by the run of the table they fall in and compare with their mean.
      int start = 0, runs = 0;
      for (int i = 1; i <= 256; ++i) {
        if (i < 256 && table[i] == table[start]) continue;
        double sum = 0.0;
        int count = 0;
        for (unsigned char g : greys)
          if (g >= start && g < i) sum += g, ++count;
        if (count > 0) {
          EXPECT_EQ(table[start], int(sum / count + 0.5)) << "run " << start << " ... " << i - 1;
          ++runs;
        }
        start = i;
      }
      EXPECT_LE(runs, numSegments);
      for (int i = 1; i < 256; ++i) EXPECT_GE(table[i], table[i - 1]);
    }
  }
}

TEST(CGrayscaleMedianCutQuantizationTest, EmptyImageIsRefused) {
  CLogCapture log;
  MedianCutQuantization q;
  q.Compute(0, 0, 0, 0, 0, 4, 0, 10, 1, 0, 0, nullptr);
  EXPECT_TRUE(q.Table().empty());
  EXPECT_EQ(log.Lines().size(), 1u);
}

// ---- Hierarchical clustering: the clustering itself

// The reference: clusters kept in a plain array, every cost recomputed from scratch before each merge.
struct SReferenceCluster {
  double weight, mean;
  int start, end;
};

std::vector<SReferenceCluster> ReferenceClusters(const std::vector<double>& bins, int numClusters, double minGap) {
  double total = 0.0;
  for (double b : bins) total += b;
  std::vector<double> p(bins.size());
  for (std::size_t i = 0; i < bins.size(); ++i) p[i] = bins[i] / total;
  std::vector<SReferenceCluster> c;
  for (int i = 0; i < int(bins.size()); ++i)
    if (bins[i] > 0.0) c.push_back({p[i], double(i), i, i});
  // The cost in the same order of operations as the library, so that near ties fall the same way.
  auto cost = [&](const SReferenceCluster& prev, const SReferenceCluster& self) {
    const double e = 1.0 / (self.weight + prev.weight);
    const double m = (self.weight * self.mean + prev.weight * prev.mean) * e;
    double D = 0.0;
    for (int i = prev.start; i <= self.end; ++i)
      if (p[i] > 0.0) D += p[i] * (i - m) * (i - m);
    return D * e * e * e * (self.mean - prev.mean) * (self.mean - prev.mean) * self.weight * prev.weight;
  };
  auto close = [&] {
    if (minGap <= 0.0) return false;
    for (std::size_t k = 1; k < c.size(); ++k)
      if (std::fabs(c[k].mean - c[k - 1].mean) <= minGap) return true;
    return false;
  };
  while (c.size() > 1 && (int(c.size()) > numClusters || close())) {
    std::size_t best = 1;
    for (std::size_t k = 2; k < c.size(); ++k)
      if (cost(c[k - 1], c[k]) < cost(c[best - 1], c[best])) best = k;
    SReferenceCluster& self = c[best];
    const SReferenceCluster& prev = c[best - 1];
    self.mean = (self.mean * self.weight + prev.mean * prev.weight) / (self.weight + prev.weight);
    self.weight += prev.weight;
    self.start = prev.start;
    c.erase(c.begin() + long(best) - 1);
  }
  return c;
}

TEST(CGrayscaleHierarchicalClusterTest, ClusteringAgreesWithAPlainReference) {
  for (unsigned seed = 1; seed <= 15; ++seed) {
    const std::vector<unsigned char> greys = Pseudorandom(seed, 400, 40);
    std::vector<double> bins(256, 0.0);
    for (unsigned char g : greys) bins[g] += 1.0;
    for (int numClusters : {1, 2, 3, 5, 8}) {
      for (double minGap : {0.0, 15.0}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << numClusters << " clusters, gap " << minGap);
        std::list<ClusterQuantization::sCluster> clusters;
        ClusterQuantization::Cluster(numClusters, minGap, bins, 400.0, clusters);
        const std::vector<SReferenceCluster> expected = ReferenceClusters(bins, numClusters, minGap);
        ASSERT_EQ(clusters.size(), expected.size());
        std::size_t k = 0;
        for (const auto& c : clusters) {
          EXPECT_EQ(c.start, expected[k].start);
          EXPECT_EQ(c.end, expected[k].end);
          EXPECT_NEAR(c.mean, expected[k].mean, 1e-9);
          EXPECT_NEAR(c.weight, expected[k].weight, 1e-12);
          ++k;
        }
      }
    }
  }
}

TEST(CGrayscaleHierarchicalClusterTest, ClusterEdgeCases) {
  std::vector<double> four(256, 0.0);
  four[10] = four[80] = four[150] = four[220] = 1.0;
  std::list<ClusterQuantization::sCluster> clusters;
  // Four non-empty bins and four clusters asked: nothing merges.
  ClusterQuantization::Cluster(4, 0.0, four, 4.0, clusters);
  ASSERT_EQ(clusters.size(), 4u);
  EXPECT_EQ(clusters.front().distance, std::numeric_limits<double>::max());
  for (const auto& c : clusters) EXPECT_EQ(c.start, c.end);
  // A gap merges neighbours at most that far apart, even below the asked count: 10 and 80 (equal costs, the
  // earliest first), then 150 and 220; the means 45 and 185 are 140 apart.
  ClusterQuantization::Cluster(4, 70.0, four, 4.0, clusters);
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(clusters.front().end, 80);
  EXPECT_EQ(clusters.back().start, 150);
  ClusterQuantization::Cluster(4, 69.0, four, 4.0, clusters);
  EXPECT_EQ(clusters.size(), 4u);
  ClusterQuantization::Cluster(4, 140.0, four, 4.0, clusters);
  EXPECT_EQ(clusters.size(), 1u);
  // Nothing to cluster.
  ClusterQuantization::Cluster(3, 0.0, std::vector<double>(256, 0.0), 0.0, clusters);
  EXPECT_TRUE(clusters.empty());
  ClusterQuantization::Cluster(3, 0.0, four, 0.0, clusters);
  EXPECT_TRUE(clusters.empty());
}

TEST(CGrayscaleHierarchicalClusterTest, DistanceAndCombination) {
  using sCluster = ClusterQuantization::sCluster;
  std::vector<double> p(256, 0.0);
  p[10] = 0.25;
  p[20] = 0.75;
  std::list<sCluster> list = {sCluster(0.25, 10), sCluster(0.75, 20)};
  auto second = std::next(list.begin());
  second->Distance(list.begin(), p);
  // m = 17.5; D = 0.25 x 56.25 + 0.75 x 6.25 = 18.75; e = 1; (b - d)^2 a c = 100 x 0.1875.
  EXPECT_DOUBLE_EQ(second->distance, 18.75 * 100.0 * 0.1875);
  second->CombineWithPrevious(list.begin());
  EXPECT_EQ(second->start, 10);
  EXPECT_EQ(second->end, 20);
  EXPECT_DOUBLE_EQ(second->mean, 17.5);
  EXPECT_DOUBLE_EQ(second->weight, 1.0);
}

TEST(CGrayscaleHierarchicalClusterTest, BlackAndWhiteWeights) {
  struct SCase {
    const char* what;
    float blackWeight, whiteWeight;
    double bin0, bin255, total;
  };
  // Entry total 100: 4 in bin 0, 30 in bin 255.
  const SCase cases[] = {
      {"black lifted to a tenth", 0.1f, 0.0f, 10.0, 30.0, 106.0},
      {"white already heavier", 0.0f, 0.2f, 4.0, 30.0, 100.0},
      {"both, against the entry total", 0.1f, 0.5f, 10.0, 50.0, 126.0},
      {"black already heavier", 0.02f, 0.0f, 4.0, 30.0, 100.0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    WeightedHistogram h = HistogramOf({{0, 4}, {128, 66}, {255, 30}});
    ClusterQuantization q;
    q.BlackAndWhiteWeights(h, c.blackWeight, c.whiteWeight);
    EXPECT_NEAR(h.Bins()[0], c.bin0, 1e-5);
    EXPECT_NEAR(h.Bins()[255], c.bin255, 1e-5);
    EXPECT_NEAR(h.Total(), c.total, 1e-5);
  }
}

// ---- Hierarchical clustering: tables

TEST(CGrayscaleHierarchicalClusterTest, Tables) {
  struct SCase {
    const char* what;
    std::vector<std::pair<int, int>> greys;
    float black, white;
    int numClusters;
    double minGap;
    std::vector<unsigned char> table;
    std::vector<unsigned char> levels;
  };
  const SCase cases[] = {
      {"four bins, four clusters: borders split by weight", {{10, 5}, {80, 5}, {150, 5}, {220, 5}}, 0, 1, 4, 0.0,
       Table({{45, 10}, {115, 80}, {185, 150}, {255, 220}}), {10, 80, 150, 220}},
      {"heavier clusters take more of the gap", {{10, 15}, {80, 5}}, 0, 1, 2, 0.0, Table({{62, 10}, {255, 80}}),
       {10, 80}},
      {"two of three merge", {{100, 5}, {110, 5}, {200, 5}}, 0, 1, 2, 0.0, Table({{170, 105}, {255, 200}}),
       {105, 200}},
      {"a gap of 20 merges below the asked count", {{100, 5}, {110, 5}, {200, 5}}, 0, 1, 3, 20.0,
       Table({{170, 105}, {255, 200}}), {105, 200}},
      {"the tone curve's run of white ends the last cluster", {{30, 5}, {150, 5}}, 0, 0.8f, 2, 0.0,
       Table({{90, 38}, {204, 188}, {255, 255}}), {38, 188, 255}},
      {"entries below the curve's first rise are black", {{100, 5}, {200, 5}}, 0.5f, 1, 2, 0.0,
       Table({{127, 0}, {150, 0}, {255, 145}}), {0, 145}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    WeightedHistogram h = HistogramOf(c.greys);
    ClusterQuantization q;
    q.Compute(c.black, c.white, 1, 0, 1, 1, 0.85f, 0, 0, c.numClusters, c.minGap, h);
    EXPECT_EQ(q.Table(), c.table);
    EXPECT_EQ(q.Levels(), c.levels);
    EXPECT_EQ(q.BinCount(), 256);
  }
}

TEST(CGrayscaleHierarchicalClusterTest, ImageFormAndHighlights) {
  const std::vector<unsigned char> rgba = GreyPixels({{30, 10}, {90, 10}, {160, 10}, {240, 10}});
  ClusterQuantization plain, bent, fromHistogram;
  plain.Compute(0, 1, 1, 0, 1, 1, 0.5f, 0, 0, 4, 0.0, WeightedHistogram::FromFourthByte, true, CColor::D65, 8, 5,
                rgba.data(), 0, 0, nullptr);
  WeightedHistogram h = HistogramOf({{30, 10}, {90, 10}, {160, 10}, {240, 10}});
  fromHistogram.Compute(0, 1, 1, 0, 1, 1, 0.5f, 0, 0, 4, 0.0, h);
  EXPECT_EQ(plain.Table(), fromHistogram.Table());
  EXPECT_EQ(plain.Levels(), (std::vector<unsigned char>{30, 90, 160, 240}));

  // A highlight amount below 1 reads the plain table through the highlight curve.
  bent.Compute(0, 1, 1, 0, 1, 0.3f, 0.5f, 0, 0, 4, 0.0, WeightedHistogram::FromFourthByte, true, CColor::D65, 8, 5,
               rgba.data(), 0, 0, nullptr);
  std::vector<unsigned char> curve;
  CColor::Highlights(0.3f, 0.5f, curve);
  ASSERT_EQ(bent.Table().size(), 256u);
  for (int j = 0; j < 256; ++j) EXPECT_EQ(bent.Table()[j], plain.Table()[curve[j]]) << j;

  // Computing again starts afresh.
  plain.Compute(0, 1, 1, 0, 1, 1, 0.5f, 0, 0, 1, 0.0, WeightedHistogram::FromFourthByte, true, CColor::D65, 8, 5,
                rgba.data(), 0, 0, nullptr);
  EXPECT_EQ(plain.Levels().size(), 1u);
}

TEST(CGrayscaleHierarchicalClusterTest, RefusesHistogramsWithoutWeight) {
  struct SCase {
    const char* what;
    WeightedHistogram histogram;
  };
  const SCase cases[] = {
      {"all bins empty", WeightedHistogram(std::vector<int>(256, 0))},
      {"no bins", WeightedHistogram()},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CLogCapture log;
    WeightedHistogram h = c.histogram;
    ClusterQuantization q;
    q.Compute(0, 1, 1, 0, 1, 1, 0.5f, 0, 0, 4, 0.0, h);
    EXPECT_TRUE(q.Table().empty());
    EXPECT_TRUE(q.Levels().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

// ---- Three tones

TEST(CGrayscaleThreeToneTest, BordersAndMidTone) {
  struct SCase {
    const char* what;
    std::vector<std::pair<int, int>> greys;
    int numClusters;
    float white;
    float low, high, mid;
  };
  auto through = [](int byte) { return float(byte) * 0.003921569f; };
  const SCase cases[] = {
      {"three clusters", {{40, 10}, {128, 10}, {220, 10}}, 3, 1, through(84), through(174), through(128)},
      {"two clusters", {{40, 10}, {120, 30}}, 2, 1, through(80), through(255), through(100)},
      {"four clusters", {{20, 10}, {100, 10}, {140, 30}, {230, 10}}, 4, 1, through(60), through(185), through(130)},
      {"one cluster", {{60, 10}, {70, 10}}, 1, 1, through(0), through(255), through(65)},
      {"through the tone curve", {{40, 10}, {128, 10}, {220, 10}}, 3, 0.8f, through(105), through(218),
       through(160)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<unsigned char> rgba = GreyPixels(c.greys);
    const int pixels = int(rgba.size() / 4);
    ClusterQuantization q;
    float low = -1, high = -1, mid = -1;
    q.ComputeForThreeTone(0, c.white, 1, 0, 1, 0, 0, c.numClusters, WeightedHistogram::FromFourthByte, true,
                          CColor::D65, pixels, 1, rgba.data(), 0, 0, nullptr, 1, 1, low, high, mid);
    EXPECT_FLOAT_EQ(low, c.low);
    EXPECT_FLOAT_EQ(high, c.high);
    EXPECT_FLOAT_EQ(mid, c.mid);
  }
}

TEST(CGrayscaleThreeToneTest, PowersShapeTheValues) {
  const std::vector<unsigned char> rgba = GreyPixels({{40, 10}, {128, 10}, {220, 10}});
  ClusterQuantization q;
  float low = -1, high = -1, mid = -1;
  q.ComputeForThreeTone(0, 1, 1, 0, 1, 0, 0, 3, WeightedHistogram::FromFourthByte, true, CColor::D65, 30, 1,
                        rgba.data(), 0, 0, nullptr, 2, 0.5f, low, high, mid);
  const float border = 168.0f / 510.0f;
  EXPECT_FLOAT_EQ(low, float(int(border * border * 255.0f + 0.5f)) * 0.003921569f);
  EXPECT_FLOAT_EQ(mid, float(int(std::sqrt(128.0f / 255.0f) * 255.0f + 0.5f)) * 0.003921569f);
}

TEST(CGrayscaleThreeToneTest, RefusedImageLeavesTheOutputs) {
  CLogCapture log;
  ClusterQuantization q;
  float low = 7, high = 8, mid = 9;
  q.ComputeForThreeTone(0, 1, 1, 0, 1, 0, 0, 3, WeightedHistogram::FromFourthByte, true, CColor::D65, 0, 0, nullptr,
                        0, 0, nullptr, 1, 1, low, high, mid);
  EXPECT_EQ(low, 7.0f);
  EXPECT_EQ(high, 8.0f);
  EXPECT_EQ(mid, 9.0f);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace QV::Foundation
