#pragma once

// Grey-level quantisers: they reduce the 256 grey levels of an image to a few output levels and express the
// result as a 256-entry table from input grey to output grey.
//
// CGrayscaleHistogramMedianCutQuantization cuts the grey histogram at population medians and maps every
// segment to its mean grey. CGrayscaleHistogramHierarchicalClusterQuantization merges neighbouring histogram
// bins bottom-up by a variance-based cost (the rise in within-cluster variance a merge causes), then shapes
// the output levels with the grey tone curve and an optional highlight curve; it also finds the shadow and
// highlight thresholds and the mid tone of a three-tone rendering.
//
// A quantiser object may be computed again; every Compute empties its table (and levels) first. Input that
// gives nothing to quantise (no pixel, a histogram without a non-empty bin or with a zero total) is refused
// with one log line and leaves the table empty.

#include "foundation/CColor.h"
#include "foundation/CHistogram.h"

#include <list>
#include <vector>

namespace QV::Foundation {

class CGrayscaleHistogramMedianCutQuantization {
public:
  struct sAverageSegmentGray {
    int population;
    unsigned char gray;
  };

  // numSegments segments of the grey counts of the bytes at offset, offset + step, ...; neighbouring segments
  // whose greys rise by at most mergeThreshold (0: never) merge into their population-weighted mean. The five
  // leading floats are not used. Fewer than two segments leave a table of zeros.
  void Compute(float, float, float, float, float, int numSegments, int width, int height, int step, int offset,
               unsigned char mergeThreshold, const unsigned char* data);

  const std::vector<unsigned char>& Table() const { return m_table; }

private:
  std::vector<unsigned char> m_table;
};

class CGrayscaleHistogramHierarchicalClusterQuantization {
public:
  // How the greys are clustered and the output levels shaped (see Compute).
  struct sClustering {
    // The tone curve (see CGrayscaleToneCurve).
    float black{};
    float white{};
    float power{};
    float toe{};
    float shoulder{};
    float highlightAmount{};
    float highlightRange{};
    float blackWeight{};
    float whiteWeight{};
    int numClusters{};
    double minGap{};
  };
  // The image whose weighted grey histogram is clustered (see CGrayscaleWeightedHistogram::Compute).
  struct sWeightedImage {
    CGrayscaleWeightedHistogram::EGrayscaleFrom from{};
    bool encoded{};
    CColor::EIlluminant illuminant{};
    int width{};
    int height{};
    const unsigned char* rgba{};
    int maskStep{};
    int maskOffset{};
    const unsigned char* mask{};
  };
  // The three-tone analysis (see ComputeForThreeTone).
  struct sThreeTone {
    // The tone curve (see CGrayscaleToneCurve).
    float black{};
    float white{};
    float power{};
    float toe{};
    float shoulder{};
    float blackWeight{};
    float whiteWeight{};
    int numClusters{};
    float thresholdPower{};
    float midPower{};
  };

  // A run of neighbouring bins. Clusters form a list in bin order.
  struct sCluster {
    using ConstIterator = std::list<sCluster>::const_iterator;

    sCluster(double weight, int bin);

    // The cost of merging with the previous cluster of the list, from the bin shares p.
    void Distance(ConstIterator previous, const std::vector<double>& p);
    // Takes the previous cluster in; the caller then removes that one from the list.
    void CombineWithPrevious(ConstIterator previous);

    double weight;    // share of the total
    double mean;      // mean grey level
    double distance;  // cost of merging with the previous cluster; the largest double when there is none
    int start;
    int end;
    unsigned char gray;  // output grey
  };

  // The tone curve (black, white, power, toe, shoulder; see CGrayscaleToneCurve) shapes the output levels; a
  // highlightAmount below 1 bends the result with CColor::Highlights(highlightAmount, highlightRange).
  // blackWeight and whiteWeight lift bins 0 and 255 to that share of the histogram's total (see
  // BlackAndWhiteWeights; the histogram is changed). Merging goes on until at most numClusters clusters
  // remain and, with minGap > 0, while two neighbouring clusters have means at most minGap grey levels apart.
  void Compute(float black, float white, float power, float toe, float shoulder, float highlightAmount,
               float highlightRange, float blackWeight, float whiteWeight, int numClusters, double minGap,
               CGrayscaleWeightedHistogram& histogram);
  void Compute(const sClustering& clustering, CGrayscaleWeightedHistogram& histogram);
  // The same on the weighted histogram of an image (see CGrayscaleWeightedHistogram::Compute).
  void Compute(const sClustering& clustering, const sWeightedImage& image);
  // The same, the fields of sClustering and sWeightedImage as parameters in their order.
  void Compute(float black, float white, float power, float toe, float shoulder, float highlightAmount,
               float highlightRange, float blackWeight, float whiteWeight, int numClusters, double minGap,
               CGrayscaleWeightedHistogram::EGrayscaleFrom from, bool encoded, CColor::EIlluminant illuminant,
               int width, int height, const unsigned char* rgba, int maskStep, int maskOffset,
               const unsigned char* mask);

  // Clusters the image's greys into numClusters and derives, through the tone curve, the shadow threshold
  // (low), the highlight threshold (high) and the mid tone (mid), each in [0, 1]: with two clusters the
  // border and white, with three the two borders and the middle cluster's mean, with four or five the first
  // and third borders and the mean of the two middle clusters; otherwise 0, 1 and the first cluster's mean.
  // Thresholds are raised to thresholdPower, the mid tone to midPower. Leaves the outputs untouched when
  // refused.
  void ComputeForThreeTone(const sThreeTone& settings, const sWeightedImage& image, float& low, float& high,
                           float& mid);
  // The same, the fields as parameters: the tone curve, blackWeight, whiteWeight and numClusters of sThreeTone,
  // the image, then thresholdPower and midPower.
  void ComputeForThreeTone(float black, float white, float power, float toe, float shoulder, float blackWeight,
                           float whiteWeight, int numClusters, CGrayscaleWeightedHistogram::EGrayscaleFrom from,
                           bool encoded, CColor::EIlluminant illuminant, int width, int height,
                           const unsigned char* rgba, int maskStep, int maskOffset, const unsigned char* mask,
                           float thresholdPower, float midPower, float& low, float& high, float& mid);

  // Lifts bin 0 to blackWeight times the histogram's total and bin 255 to whiteWeight times it (both measured
  // against the total on entry), when they hold less; the total grows with them.
  void BlackAndWhiteWeights(CGrayscaleWeightedHistogram& histogram, float blackWeight, float whiteWeight) const;

  // Bottom-up clustering of the bins: one cluster per non-empty bin, then the cheapest merge of neighbours
  // (the earliest on ties) until the targets above are met. A total that is not positive gives no cluster.
  static void Cluster(int numClusters, double minGap, const std::vector<double>& bins, double total,
                      std::list<sCluster>& clusters);

  // Input grey to output grey; 256 entries after a successful Compute.
  const std::vector<unsigned char>& Table() const { return m_table; }
  // The output greys in the order they first occur along the table, each run once.
  const std::vector<unsigned char>& Levels() const { return m_levels; }
  int BinCount() const { return m_binCount; }

private:
  std::vector<unsigned char> m_table;
  std::vector<unsigned char> m_levels;
  int m_binCount = 0;
};

}  // namespace QV::Foundation
