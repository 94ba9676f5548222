#pragma once

// Median-cut partitioning of a one-dimensional histogram (a vector of int counts) into contiguous segments of
// bins, and of a circular one (hues), where a segment may wrap from the last bin to the first.
//
// A segment is cut where the population on its left comes closest to half of its population; among equally
// balanced places the later one wins, and empty bins at the end of a segment go to the right side. Segments
// are picked for cutting in two phases: first the widest, then the one with the largest width x population
// (in 32-bit arithmetic), so that the result neither leaves wide empty stretches whole nor ignores crowded
// ones. Sorting is stable: of segments with equal keys the one earlier in the list is cut first.
//
// Every Compute starts from an empty segment list. The total passed in must be the histogram's sum: a total
// that disagrees with the histogram, or an empty histogram (no bins, or no count at all for the circular
// cut), is refused with one log line and leaves no segment. A request that cannot be met (fewer than two
// segments, nothing left to cut) ends with fewer segments than asked.

#include <vector>

namespace QV::Foundation {

class CMedianCut {
public:
  struct sSegment {
    int start;       // first bin
    int end;         // last bin, inclusive
    int numBins;     // end - start + 1
    int population;  // sum of the counts of its bins
    bool cuttable;   // whether it may be cut further
  };

  // Cuts the histogram into numSegments segments. Bins before rangeStart and from rangeEnd on (when
  // rangeStart > 0 or rangeEnd < last bin) stay whole segments that are never cut; (0, last bin) makes one
  // cuttable segment of everything. A range starting after the last bin or ending before it starts is
  // refused with a log line.
  void Compute(const std::vector<int>& histogram, int total, int numSegments, int rangeStart, int rangeEnd);

  // Sum of the bins first ... last that lie in the histogram; 0 when last < first.
  int Population(int first, int last, const std::vector<int>& histogram) const;

  // Cuts a segment in two at its population median and returns the imbalance |P - 2 left population| of the
  // scan (2147483647 when the first bin already holds everything). With refine set (and three bins or more)
  // the cut moves to the median of the larger part, which balances widths rather than populations. Both
  // sides are cuttable. Returns -1, leaving left and right untouched, for a segment that is empty, reaches
  // outside the histogram or whose population disagrees with its bins.
  int Cut(const sSegment& segment, sSegment& left, sSegment& right, bool refine,
          const std::vector<int>& histogram) const;

  static bool SegmentLargestNumBinsFirstCompare(const sSegment& a, const sSegment& b);
  static bool SegmentLargestNumBinsTimesPopulationFirstCompare(const sSegment& a, const sSegment& b);
  static bool SegmentSmallestStartFirstCompare(const sSegment& a, const sSegment& b);

  // The segments of the last Compute, sorted by start.
  const std::vector<sSegment>& Segments() const { return m_segments; }

protected:
  // Checks the histogram and its total before a computation; logs and returns false when they are unusable.
  static bool AcceptHistogram(const char* who, const std::vector<int>& histogram, int total);
  // Cuts iterations times, picking by the comparator; stops early when nothing can be cut.
  void CutRepeatedly(const std::vector<int>& histogram, int iterations,
                     bool (*compare)(const sSegment&, const sSegment&), bool refine);

  std::vector<sSegment> m_segments;
};

class CCircularMedianCut : public CMedianCut {
public:
  // Cuts the circular histogram into numSegments segments. A segment that wraps past the last bin is
  // returned as two: a head [0, x] and a tail [y, last bin].
  void Compute(const std::vector<int>& histogram, int total, int numSegments);

  // The best first cut of the circle: over every rotation of the doubled histogram (the counts twice in a
  // row), the cut of the n-bin window with the smallest imbalance, ties going to the most even widths.
  // Returns false, leaving first and second untouched, when no window can be cut (no count at all).
  bool FirstCut(int total, int n, sSegment& first, sSegment& second, const std::vector<int>& doubled) const;
};

}  // namespace QV::Foundation
