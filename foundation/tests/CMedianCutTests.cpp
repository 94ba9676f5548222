#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <numeric>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CMedianCut.h"

namespace QV::Foundation {
namespace {

using sSegment = CMedianCut::sSegment;

struct SExpected {
  int start, end, population;
};

::testing::AssertionResult SameSegments(const std::vector<sSegment>& actual, const std::vector<SExpected>& expected) {
  auto describe = [&] {
    std::string text;
    for (const sSegment& s : actual)
      text += "[" + std::to_string(s.start) + ", " + std::to_string(s.end) + "] " + std::to_string(s.population) + "; ";
    return text;
  };
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "got " << describe();
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const sSegment& s = actual[i];
    if (s.start != expected[i].start || s.end != expected[i].end || s.population != expected[i].population ||
        s.numBins != s.end - s.start + 1)
      return ::testing::AssertionFailure() << "got " << describe();
  }
  return ::testing::AssertionSuccess();
}

int Sum(const std::vector<int>& h, int first, int last) {
  int s = 0;
  for (int i = first; i <= last; ++i) s += h[i];
  return s;
}

int Total(const std::vector<int>& h) { return std::accumulate(h.begin(), h.end(), 0); }

// Small deterministic pseudo-random histograms.
std::vector<int> SyntheticHistogram(unsigned seed, int bins, int maxCount, int emptyEvery) {
  std::vector<int> h(bins);
  std::uint32_t state = seed * 2654435761u + 12345u;
  for (int i = 0; i < bins; ++i) {
    state = state * 1664525u + 1013904223u;
    h[i] = (emptyEvery > 0 && (state >> 24) % emptyEvery == 0) ? 0 : int((state >> 8) % std::uint32_t(maxCount + 1));
  }
  return h;
}

// Segments must tile bins 0 ... n - 1 in order, each with the population of its bins.
::testing::AssertionResult Tiles(const std::vector<sSegment>& segments, const std::vector<int>& h) {
  int next = 0;
  for (const sSegment& s : segments) {
    if (s.start != next) return ::testing::AssertionFailure() << "a segment starts at " << s.start << ", not " << next;
    if (s.end < s.start) return ::testing::AssertionFailure() << "an empty segment at " << s.start;
    if (s.population != Sum(h, s.start, s.end))
      return ::testing::AssertionFailure() << "segment " << s.start << " holds the wrong population";
    next = s.end + 1;
  }
  if (next != int(h.size())) return ::testing::AssertionFailure() << "the segments stop at " << next;
  return ::testing::AssertionSuccess();
}

// ---- Cut

TEST(CMedianCutTest, CutsAtThePopulationMedian) {
  struct SCase {
    const char* what;
    std::vector<int> histogram;
    bool refine;
    int imbalance;
    SExpected left, right;
  };
  const SCase cases[] = {
      {"even counts", {1, 1, 1, 1, 1, 1, 1, 1}, false, 0, {0, 3, 4}, {4, 7, 4}},
      {"empty bins at the end go right", {0, 5, 5, 0}, false, 0, {0, 1, 5}, {2, 3, 5}},
      {"equally balanced places: the later wins", {2, 0, 2}, false, 0, {0, 1, 2}, {2, 2, 2}},
      {"everything in the first bin", {5, 0, 0}, false, INT_MAX, {0, 0, 5}, {1, 2, 0}},
      {"unbalanced", {6, 1, 1}, false, 4, {0, 0, 6}, {1, 2, 2}},
      {"refined towards the wider part", {3, 1, 1, 1, 1, 1}, true, 0, {0, 3, 6}, {4, 5, 2}},
      {"refined within the left part", {1, 1, 1, 1, 4, 0}, true, 0, {0, 1, 2}, {2, 5, 6}},
      {"refine needs three bins", {1, 3}, true, 2, {0, 0, 1}, {1, 1, 3}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMedianCut cut;
    const int last = int(c.histogram.size()) - 1;
    const sSegment whole{0, last, last + 1, Total(c.histogram), true};
    sSegment left{}, right{};
    EXPECT_EQ(cut.Cut(whole, left, right, c.refine, c.histogram), c.imbalance);
    EXPECT_TRUE(SameSegments({left, right}, {c.left, c.right}));
    EXPECT_TRUE(left.cuttable);
    EXPECT_TRUE(right.cuttable);
  }
}

TEST(CMedianCutTest, CutRefusesSegmentsThatDisagreeWithTheHistogram) {
  const std::vector<int> h = {1, 1, 1};
  struct SCase {
    const char* what;
    sSegment segment;
  };
  const SCase cases[] = {
      {"population above the bins' sum", {0, 2, 3, 5, true}},
      {"empty segment", {2, 1, 0, 0, true}},
      {"past the last bin", {1, 3, 3, 2, true}},
      {"before the first bin", {-1, 1, 3, 2, true}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CLogCapture log;
    CMedianCut cut;
    sSegment left{7, 7, 7, 7, false}, right{8, 8, 8, 8, false};
    EXPECT_EQ(cut.Cut(c.segment, left, right, true, h), -1);
    EXPECT_EQ(left.start, 7);
    EXPECT_EQ(right.start, 8);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(CMedianCutTest, PopulationAndComparators) {
  CMedianCut cut;
  const std::vector<int> h = {1, 2, 3, 4};
  EXPECT_EQ(cut.Population(1, 2, h), 5);
  EXPECT_EQ(cut.Population(2, 1, h), 0);
  EXPECT_EQ(cut.Population(-3, 9, h), 10);
  const sSegment wide{0, 9, 10, 1, true}, crowded{0, 1, 2, 50, true};
  EXPECT_TRUE(CMedianCut::SegmentLargestNumBinsFirstCompare(wide, crowded));
  EXPECT_TRUE(CMedianCut::SegmentLargestNumBinsTimesPopulationFirstCompare(crowded, wide));
  EXPECT_TRUE(CMedianCut::SegmentSmallestStartFirstCompare(sSegment{1, 1, 1, 0, true}, sSegment{2, 2, 1, 0, true}));
  // The products are 32-bit: 65536 x 32768 wraps to a negative number and loses to 1 x 1.
  const sSegment huge{0, 65535, 65536, 32768, true}, tiny{0, 0, 1, 1, true};
  EXPECT_TRUE(CMedianCut::SegmentLargestNumBinsTimesPopulationFirstCompare(tiny, huge));
}

// ---- Compute

TEST(CMedianCutTest, ComputeTables) {
  std::vector<int> twoPeaks(256, 0);
  twoPeaks[50] = 10;
  twoPeaks[200] = 10;
  std::vector<int> onePeak(8, 0);
  onePeak[5] = 9;
  const std::vector<int> even(8, 1);
  struct SCase {
    const char* what;
    std::vector<int> histogram;
    int numSegments, rangeStart, rangeEnd;
    std::vector<SExpected> segments;
  };
  const SCase cases[] = {
      {"two segments at the median", twoPeaks, 2, 0, 255, {{0, 199, 10}, {200, 255, 10}}},
      {"four of eight even bins", even, 4, 0, 7, {{0, 1, 2}, {2, 3, 2}, {4, 5, 2}, {6, 7, 2}}},
      {"one full bin cannot be cut further", onePeak, 4, 0, 7, {{0, 4, 0}, {5, 5, 9}, {6, 7, 0}}},
      {"fixed ends", {1, 1, 3, 1, 2, 1, 1, 1}, 3, 2, 6, {{0, 1, 2}, {2, 2, 3}, {3, 3, 1}, {4, 5, 3}, {6, 7, 2}}},
      {"fixed start only", even, 2, 4, 7, {{0, 3, 4}, {4, 5, 2}, {6, 7, 2}}},
      {"fixed end only", even, 2, 0, 4, {{0, 1, 2}, {2, 3, 2}, {4, 7, 4}}},
      {"one segment is no request", even, 1, 0, 7, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMedianCut cut;
    cut.Compute(c.histogram, Total(c.histogram), c.numSegments, c.rangeStart, c.rangeEnd);
    EXPECT_TRUE(SameSegments(cut.Segments(), c.segments));
  }
}

TEST(CMedianCutTest, FixedEndsAreNeverCut) {
  const std::vector<int> h = SyntheticHistogram(7, 256, 40, 5);
  CMedianCut cut;
  cut.Compute(h, Total(h), 6, 10, 200);
  const auto& segments = cut.Segments();
  EXPECT_TRUE(Tiles(segments, h));
  ASSERT_EQ(segments.size(), 8u);
  EXPECT_EQ(segments.front().start, 0);
  EXPECT_EQ(segments.front().end, 9);
  EXPECT_EQ(segments.back().start, 200);
  EXPECT_EQ(segments.back().end, 255);
}

TEST(CMedianCutTest, ComputeAgreesWithABruteForceMedian) {
  // The reference: among the places c that keep the right side from starting with only empty bins after
  // the full population is reached, the one whose left population is closest to half, the later on ties.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::vector<int> h = SyntheticHistogram(seed, 3 + int(seed % 14), 9, seed % 3 == 0 ? 2 : 0);
    const int P = Total(h);
    if (P == 0) continue;
    const int n = int(h.size());
    int full = 0;
    while (Sum(h, 0, full) != P) ++full;
    int best = INT_MAX, expected = 0;
    for (int c = 0; c <= std::max(0, full - 1); ++c) {
      const int d = std::abs(P - 2 * Sum(h, 0, c));
      if (d <= best) best = d, expected = c;
    }
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    CMedianCut cut;
    cut.Compute(h, P, 2, 0, n - 1);
    ASSERT_EQ(cut.Segments().size(), 2u);
    EXPECT_EQ(cut.Segments()[0].end, expected);
    EXPECT_TRUE(Tiles(cut.Segments(), h));
  }
}

TEST(CMedianCutTest, ManySegmentsTileTheHistogram) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    const std::vector<int> h = SyntheticHistogram(seed, 64, 20, 3);
    int nonEmpty = 0;
    for (int v : h) nonEmpty += v > 0;
    for (int numSegments : {2, 3, 5, 8, 13}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << numSegments << " segments");
      CMedianCut cut;
      cut.Compute(h, Total(h), numSegments, 0, 63);
      EXPECT_TRUE(Tiles(cut.Segments(), h));
      EXPECT_LE(int(cut.Segments().size()), numSegments);
      // While fewer segments than non-empty bins exist, one of them holds two non-empty bins and can be cut.
      if (nonEmpty >= numSegments) {
        EXPECT_EQ(int(cut.Segments().size()), numSegments);
      }
    }
  }
}

TEST(CMedianCutTest, ComputeRefusesBadHistograms) {
  const std::vector<int> h = {1, 2, 3, 4};
  struct SCase {
    const char* what;
    std::vector<int> histogram;
    int total, rangeStart, rangeEnd;
  };
  const SCase cases[] = {
      {"total above the histogram's sum", h, 11, 0, 3},
      {"total below the histogram's sum", h, 9, 0, 3},
      {"no bins", {}, 0, 0, 0},
      {"range past the last bin", h, 10, 4, 3},
      {"inverted range", h, 10, 2, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CLogCapture log;
    CMedianCut cut;
    cut.Compute(c.histogram, c.total, 3, c.rangeStart, c.rangeEnd);
    EXPECT_TRUE(cut.Segments().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(CMedianCutTest, ComputeStartsAfresh) {
  const std::vector<int> h = {1, 1, 1, 1};
  CMedianCut cut;
  cut.Compute(h, 4, 4, 0, 3);
  cut.Compute(h, 4, 2, 0, 3);
  EXPECT_TRUE(SameSegments(cut.Segments(), {{0, 1, 2}, {2, 3, 2}}));
}

// ---- Circular

TEST(CCircularMedianCutTest, ClusterAcrossTheSeamBecomesHeadAndTail) {
  // Two clusters: one around bin 0 (bins 14, 15, 0, 1), one around bin 7.
  std::vector<int> h(16, 0);
  h[14] = 3, h[15] = 5, h[0] = 6, h[1] = 2;
  h[6] = 4, h[7] = 8, h[8] = 4;
  CCircularMedianCut cut;
  cut.Compute(h, Total(h), 2);
  EXPECT_TRUE(Tiles(cut.Segments(), h));
  ASSERT_EQ(cut.Segments().size(), 3u);
  const sSegment& head = cut.Segments().front();
  const sSegment& tail = cut.Segments().back();
  EXPECT_EQ(head.start, 0);
  EXPECT_EQ(tail.end, 15);
  EXPECT_EQ(head.population + tail.population, 16);
  EXPECT_LE(tail.start, 14);
  EXPECT_GE(head.end, 1);
  EXPECT_EQ(cut.Segments()[1].population, 16);
}

TEST(CCircularMedianCutTest, FirstCutPrefersEvenWidths) {
  // Any window cut between the two counts is balanced; the most even widths win.
  std::vector<int> h(8, 0);
  h[2] = 4;
  h[6] = 4;
  CCircularMedianCut cut;
  std::vector<int> doubled(h);
  doubled.insert(doubled.end(), h.begin(), h.end());
  sSegment first{}, second{};
  ASSERT_TRUE(cut.FirstCut(8, 8, first, second, doubled));
  EXPECT_EQ(first.numBins, 4);
  EXPECT_EQ(second.numBins, 4);
  EXPECT_EQ(first.population, 4);
  EXPECT_EQ(second.population, 4);
  EXPECT_EQ(second.start, first.end + 1);
}

TEST(CCircularMedianCutTest, SegmentsTileTheCircle) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    const std::vector<int> h = SyntheticHistogram(seed, 48, 15, 2);
    if (Total(h) == 0) continue;
    for (int numSegments : {2, 3, 4, 6, 9}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << numSegments << " segments");
      CCircularMedianCut cut;
      cut.Compute(h, Total(h), numSegments);
      EXPECT_TRUE(Tiles(cut.Segments(), h));
      // A segment across the seam counts twice.
      EXPECT_LE(int(cut.Segments().size()), numSegments + 1);
      EXPECT_GE(int(cut.Segments().size()), 2);
    }
  }
}

TEST(CCircularMedianCutTest, RefusesBadHistograms) {
  struct SCase {
    const char* what;
    std::vector<int> histogram;
    int total;
  };
  const SCase cases[] = {
      {"total disagrees", {1, 2, 3}, 7},
      {"no bins", {}, 0},
      {"no count at all", {0, 0, 0, 0}, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CLogCapture log;
    CCircularMedianCut cut;
    cut.Compute(c.histogram, c.total, 3);
    EXPECT_TRUE(cut.Segments().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  CCircularMedianCut one;
  one.Compute({1, 2, 3}, 6, 1);
  EXPECT_TRUE(one.Segments().empty());
}

}  // namespace
}  // namespace QV::Foundation
