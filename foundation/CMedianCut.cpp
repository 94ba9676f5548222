#include "foundation/CMedianCut.h"

#include "foundation/CLog.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace QV::Foundation {

namespace {

using sSegment = CMedianCut::sSegment;

sSegment Segment(int start, int end, int population, bool cuttable) {
  return sSegment{start, end, end - start + 1, population, cuttable};
}

}  // namespace

bool CMedianCut::SegmentLargestNumBinsFirstCompare(const sSegment& a, const sSegment& b) {
  return a.numBins > b.numBins;
}

bool CMedianCut::SegmentLargestNumBinsTimesPopulationFirstCompare(const sSegment& a, const sSegment& b) {
  // 32-bit products as the segments were always weighed; they wrap (defined, through unsigned) for huge ones.
  const auto product = [](const sSegment& s) {
    return static_cast<int>(static_cast<unsigned>(s.numBins) * static_cast<unsigned>(s.population));
  };
  return product(a) > product(b);
}

bool CMedianCut::SegmentSmallestStartFirstCompare(const sSegment& a, const sSegment& b) { return a.start < b.start; }

int CMedianCut::Population(int first, int last, const std::vector<int>& histogram) const {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(histogram.size()) - 1);
  int sum = 0;
  for (int i = first; i <= last; ++i) sum += histogram[i];
  return sum;
}

int CMedianCut::Cut(const sSegment& segment, sSegment& left, sSegment& right, bool refine,
                    const std::vector<int>& histogram) const {
  const int a = segment.start;
  const int b = segment.end;
  const std::int64_t P = segment.population;
  if (a > b || a < 0 || b >= static_cast<int>(histogram.size())) {
    CLog::Format("CMedianCut::Cut: refused the segment %d ... %d of a histogram of %zu bins", a, b, histogram.size());
    return -1;
  }
  std::int64_t cum = 0;
  std::int64_t best = INT_MAX;
  int c = a;
  std::int64_t leftPopulation = 0;
  bool stopped = false;
  for (int i = a; i <= b && !stopped; ++i) {
    const std::int64_t g = cum + histogram[i];
    if (g == P) {
      c = i == a ? a : i - 1;
      leftPopulation = i == a ? P : cum;
      stopped = true;
      break;
    }
    const std::int64_t d = std::llabs(P - 2 * g);
    if (d > best) {
      c = i - 1;
      leftPopulation = cum;
      stopped = true;
      break;
    }
    best = d;
    cum = g;
  }
  if (!stopped || c < a) {
    CLog::Format("CMedianCut::Cut: refused the segment %d ... %d whose population %lld disagrees with its bins", a, b,
                 static_cast<long long>(P));
    return -1;
  }
  if (refine && segment.numBins >= 3) {
    sSegment l, r;
    if (c - a < b - c) {
      const sSegment rest = Segment(c + 1, b, static_cast<int>(P - leftPopulation), true);
      if (Cut(rest, l, r, false, histogram) >= 0) {
        c = l.end;
        leftPopulation += l.population;
      }
    } else {
      const sSegment part = Segment(a, c, static_cast<int>(leftPopulation), true);
      if (Cut(part, l, r, false, histogram) >= 0) {
        c = l.end;
        leftPopulation = l.population;
      }
    }
  }
  left = Segment(a, c, static_cast<int>(leftPopulation), true);
  right = Segment(c + 1, b, static_cast<int>(P - leftPopulation), true);
  return static_cast<int>(best);
}

bool CMedianCut::AcceptHistogram(const char* who, const std::vector<int>& histogram, int total) {
  if (histogram.empty()) {
    CLog::Format("%s: refused an empty histogram", who);
    return false;
  }
  std::int64_t sum = 0;
  for (int v : histogram) sum += v;
  if (sum != total) {
    CLog::Format("%s: refused the total %d of a histogram holding %lld", who, total, static_cast<long long>(sum));
    return false;
  }
  return true;
}

void CMedianCut::CutRepeatedly(const std::vector<int>& histogram, int iterations,
                               bool (*compare)(const sSegment&, const sSegment&), bool refine) {
  for (int k = 0; k < iterations; ++k) {
    std::stable_sort(m_segments.begin(), m_segments.end(), compare);
    auto it = std::find_if(m_segments.begin(), m_segments.end(),
                           [](const sSegment& s) { return s.cuttable && s.population >= 1 && s.numBins >= 2; });
    if (it == m_segments.end()) return;
    sSegment left, right;
    if (Cut(*it, left, right, refine, histogram) < 0) {
      it->cuttable = false;
      continue;
    }
    *it = left;
    m_segments.push_back(right);
  }
}

void CMedianCut::Compute(const std::vector<int>& histogram, int total, int numSegments, int rangeStart,
                         int rangeEnd) {
  m_segments.clear();
  if (numSegments < 2) return;
  if (!AcceptHistogram("CMedianCut::Compute", histogram, total)) return;
  const int last = static_cast<int>(histogram.size()) - 1;
  const int s = rangeStart, e = rangeEnd;
  if (s > last || s > e) {
    CLog::Format("CMedianCut::Compute: refused the range %d ... %d of a histogram of %d bins", s, e, last + 1);
    return;
  }
  m_segments.reserve(std::size_t(numSegments) + 3);
  auto add = [&](int start, int end, bool cuttable) {
    m_segments.push_back(Segment(start, end, Population(start, end, histogram), cuttable));
  };
  if (s > 0 && e < last) {
    add(0, s - 1, false);
    add(s, e - 1, true);
    add(e, last, false);
  } else if (s >= 1) {
    add(0, s - 1, false);
    add(s, last, true);
  } else if (e < last) {
    add(0, e - 1, true);
    add(std::max(e, 0), last, false);
  } else {
    m_segments.push_back(Segment(0, last, total, true));
  }

  const int K = numSegments - 1;
  const int m = static_cast<int>(float(K) * 0.5f + 0.5f);
  CutRepeatedly(histogram, m, SegmentLargestNumBinsFirstCompare, false);
  CutRepeatedly(histogram, K - m, SegmentLargestNumBinsTimesPopulationFirstCompare, false);
  std::stable_sort(m_segments.begin(), m_segments.end(), SegmentSmallestStartFirstCompare);
}

bool CCircularMedianCut::FirstCut(int total, int n, sSegment& first, sSegment& second,
                                  const std::vector<int>& doubled) const {
  if (n < 1 || doubled.size() < std::size_t(2 * n)) return false;
  int bestImbalance = INT_MAX;
  int bestDifference = INT_MAX;
  bool taken = false;
  for (int i = 0; i < n; ++i) {
    sSegment left, right;
    const int imbalance = Cut(Segment(i, i + n - 1, total, true), left, right, false, doubled);
    if (imbalance < 0) continue;
    const int difference = std::abs(right.numBins - left.numBins);
    if (imbalance < bestImbalance || (imbalance == bestImbalance && difference < bestDifference)) {
      bestImbalance = imbalance;
      bestDifference = difference;
      first = left;
      second = right;
      taken = true;
    }
  }
  return taken;
}

void CCircularMedianCut::Compute(const std::vector<int>& histogram, int total, int numSegments) {
  m_segments.clear();
  if (numSegments <= 1) return;
  if (!AcceptHistogram("CCircularMedianCut::Compute", histogram, total)) return;
  if (total == 0) {
    CLog::Line("CCircularMedianCut::Compute: refused a histogram without any count");
    return;
  }
  const int n = static_cast<int>(histogram.size());
  std::vector<int> doubled(histogram);
  doubled.insert(doubled.end(), histogram.begin(), histogram.end());
  m_segments.reserve(std::size_t(numSegments) + 1);

  sSegment first, second;
  if (!FirstCut(total, n, first, second, doubled)) return;
  m_segments.push_back(first);
  m_segments.push_back(second);

  const int m = static_cast<int>(float(numSegments - 1) * 0.5f + 0.5f);
  CutRepeatedly(doubled, m - 1, SegmentLargestNumBinsFirstCompare, true);
  CutRepeatedly(doubled, numSegments - 1 - m, SegmentLargestNumBinsTimesPopulationFirstCompare, true);

  // Back onto the circle: segments past the first turn move down by n; the one across the seam splits.
  bool straddled = false;
  sSegment tail{};
  for (sSegment& s : m_segments) {
    if (s.end < n) continue;
    if (s.start >= n) {
      s.start -= n;
      s.end -= n;
      continue;
    }
    const int t = Population(s.start, n - 1, doubled);
    tail = Segment(s.start, n - 1, t, true);
    straddled = true;
    s.start = 0;
    s.end -= n;
    s.numBins = s.end + 1;
    s.population -= t;
  }
  if (straddled) m_segments.push_back(tail);
  std::stable_sort(m_segments.begin(), m_segments.end(), SegmentSmallestStartFirstCompare);
}

}  // namespace QV::Foundation
