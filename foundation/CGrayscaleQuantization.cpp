#include "foundation/CGrayscaleQuantization.h"
#include "foundation/CByteColor.h"

#include "foundation/CGrayscaleToneCurve.h"
#include "foundation/CLog.h"
#include "foundation/CMedianCut.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QV::Foundation {

namespace {


// Index into a 256-entry table, wrapping as the table is read modulo 256.
int Wrap256(long long i) { return static_cast<int>(((i % 256) + 256) % 256); }

long long Truncate(double v) {
  if (!(v == v)) return 0;
  return static_cast<long long>(std::clamp(v, -1e15, 1e15));
}

}  // namespace

// ---- Median cut

void CGrayscaleHistogramMedianCutQuantization::Compute(float, float, float, float, float, int numSegments, int width,
                                                       int height, int step, int offset,
                                                       unsigned char mergeThreshold, const unsigned char* data) {
  m_table.clear();
  CGrayscaleHistogram histogram;
  histogram.Compute(width, height, step, offset, data);
  if (histogram.Count() < 1) {
    CLog::Line("CGrayscaleHistogramMedianCutQuantization::Compute: refused an image without samples");
    return;
  }
  const std::vector<int>& bins = histogram.Bins();
  int sampled = 0;
  for (int v : bins) sampled += v;
  CMedianCut cut;
  // The samples actually read: an offset beyond the step reads fewer than width x height.
  cut.Compute(bins, sampled, numSegments, 0, 255);
  const std::vector<CMedianCut::sSegment>& segments = cut.Segments();

  std::vector<sAverageSegmentGray> greys;
  greys.reserve(segments.size());
  for (const CMedianCut::sSegment& s : segments) {
    unsigned char grey = 0;
    if (s.population > 0) {
      double sum = 0.0;
      for (int i = s.start; i <= s.end; ++i) sum += double(i) * bins[i];
      grey = static_cast<unsigned char>(std::min(sum / s.population + 0.5, 255.0));
    }
    greys.push_back({s.population, grey});
  }

  const std::size_t S = greys.size();
  if (mergeThreshold != 0 && S >= 2) {
    int g = greys[0].gray;
    for (std::size_t i = 0; i + 1 < S; ++i) {
      int h = greys[i + 1].gray;
      const int t = greys[i].population + greys[i + 1].population;
      if (g < h && h - g <= mergeThreshold && t > 0) {
        h = static_cast<int>((double(g) * greys[i].population + double(h) * greys[i + 1].population) / t + 0.5);
        const unsigned char old = greys[i].gray;
        for (std::size_t j = i; j-- > 0 && greys[j].gray == old;) greys[j] = {t, static_cast<unsigned char>(h)};
        greys[i] = greys[i + 1] = {t, static_cast<unsigned char>(h)};
      }
      g = h;
    }
  }

  m_table.assign(256, 0);
  for (std::size_t k = 0; k < S; ++k)
    for (int i = segments[k].start; i <= segments[k].end; ++i) m_table[i] = greys[k].gray;
}

// ---- Hierarchical clustering

CGrayscaleHistogramHierarchicalClusterQuantization::sCluster::sCluster(double inWeight, int bin)
    : weight(inWeight),
      mean(bin),
      distance(std::numeric_limits<double>::max()),
      start(bin),
      end(bin),
      gray(0) {}

void CGrayscaleHistogramHierarchicalClusterQuantization::sCluster::Distance(ConstIterator previous,
                                                                            const std::vector<double>& p) {
  const double a = weight, b = mean, c = previous->weight, d = previous->mean;
  const double e = 1.0 / (a + c);
  const double m = (a * b + c * d) * e;
  double D = 0.0;
  const int last = std::min(end, static_cast<int>(p.size()) - 1);
  for (int i = std::max(previous->start, 0); i <= last; ++i)
    if (p[i] > 0.0) D += p[i] * (i - m) * (i - m);
  distance = D * e * e * e * (b - d) * (b - d) * a * c;
}

void CGrayscaleHistogramHierarchicalClusterQuantization::sCluster::CombineWithPrevious(ConstIterator previous) {
  start = previous->start;
  mean = (mean * weight + previous->mean * previous->weight) / (weight + previous->weight);
  weight += previous->weight;
}

void CGrayscaleHistogramHierarchicalClusterQuantization::Cluster(int numClusters, double minGap,
                                                                 const std::vector<double>& bins, double total,
                                                                 std::list<sCluster>& clusters) {
  clusters.clear();
  if (!(total > 0.0)) return;
  const int n = static_cast<int>(bins.size());
  std::vector<double> p(n);
  const double scale = 1.0 / total;
  for (int i = 0; i < n; ++i) p[i] = bins[i] * scale;
  for (int i = 0; i < n; ++i)
    if (bins[i] > 0.0) clusters.emplace_back(p[i], i);
  if (clusters.size() < 2) return;
  for (auto it = std::next(clusters.begin()); it != clusters.end(); ++it) it->Distance(std::prev(it), p);

  auto tooClose = [&] {
    if (!(minGap > 0.0)) return false;
    for (auto it = std::next(clusters.begin()); it != clusters.end(); ++it)
      if (std::fabs(it->mean - std::prev(it)->mean) <= minGap) return true;
    return false;
  };
  while (clusters.size() > 1 && (int(clusters.size()) > numClusters || tooClose())) {
    auto chosen = std::next(clusters.begin());
    for (auto it = std::next(chosen); it != clusters.end(); ++it)
      if (it->distance < chosen->distance) chosen = it;
    const auto previous = std::prev(chosen);
    chosen->CombineWithPrevious(previous);
    clusters.erase(previous);
    if (chosen != clusters.begin()) {
      chosen->Distance(std::prev(chosen), p);
    } else {
      chosen->distance = std::numeric_limits<double>::max();
    }
    const auto next = std::next(chosen);
    if (next != clusters.end()) next->Distance(chosen, p);
  }
}

void CGrayscaleHistogramHierarchicalClusterQuantization::BlackAndWhiteWeights(CGrayscaleWeightedHistogram& histogram,
                                                                              float blackWeight,
                                                                              float whiteWeight) const {
  const std::vector<double>& bins = histogram.Bins();
  if (bins.size() != 256) return;
  const double T = histogram.Total();
  if (blackWeight > 0.0f) {
    const double x = double(blackWeight) * T - bins[0];
    if (x > 0.0) histogram.UpdateWBinPopulation(0, x);
  }
  if (whiteWeight > 0.0f) {
    const double x = double(whiteWeight) * T - bins[255];
    if (x > 0.0) histogram.UpdateWBinPopulation(255, x);
  }
}

void CGrayscaleHistogramHierarchicalClusterQuantization::Compute(float black, float white, float power, float toe,
                                                                 float shoulder, float highlightAmount,
                                                                 float highlightRange, float blackWeight,
                                                                 float whiteWeight, int numClusters, double minGap,
                                                                 CGrayscaleWeightedHistogram& histogram) {
  m_table.clear();
  m_levels.clear();
  m_binCount = 256;
  if (histogram.Bins().size() != 256) {
    CLog::Format("CGrayscaleHistogramHierarchicalClusterQuantization::Compute: refused a histogram of %zu bins",
                 histogram.Bins().size());
    return;
  }
  BlackAndWhiteWeights(histogram, blackWeight, whiteWeight);
  std::list<sCluster> clusters;
  Cluster(numClusters, minGap, histogram.Bins(), histogram.Total(), clusters);
  if (clusters.empty()) {
    CLog::Line("CGrayscaleHistogramHierarchicalClusterQuantization::Compute: refused a histogram without weight");
    return;
  }

  CGrayscaleToneCurve curve;
  curve.Compute(black, white, power, toe, shoulder);
  const std::vector<int>& tone = curve.Table();
  int z = 0;
  for (int i = 0; i < 255; ++i) {
    if (tone[i + 1] != 0) {
      z = i;
      break;
    }
  }
  int o = 255;
  if (tone[254] == 255) {
    int j = 254;
    while (j > 0 && tone[j - 1] == 255) --j;
    if (!(j == 0 && tone[0] == 255)) o = j;
  }

  for (auto it = clusters.begin(); it != clusters.end(); ++it) {
    it->gray = static_cast<unsigned char>(tone[Wrap256(Truncate(std::floor(it->mean + 0.5)))]);
    const auto next = std::next(it);
    if (next == clusters.end()) break;
    const int diff = next->start - it->end;
    if (diff > 1) {
      it->end += static_cast<int>(std::floor(it->weight / (next->weight + it->weight) * diff));
      next->start = it->end + 1;
    }
  }

  m_table.assign(256, 0);
  auto fill = [this](int from, int to, unsigned char value) {
    for (int i = std::max(from, 0); i <= std::min(to, 255); ++i) m_table[i] = value;
  };
  int previousEnd = -1;
  for (auto it = clusters.begin(); it != clusters.end(); ++it) {
    const bool first = it == clusters.begin();
    const bool last = std::next(it) == clusters.end();
    const int from = first ? z : std::max(previousEnd + 1, z);
    const int to = last ? o : (first ? it->end : std::min(it->end, o));
    fill(from, to, it->gray);
    previousEnd = it->end;
  }
  fill(o + 1, 255, 255);

  if (highlightAmount < 1.0f) {
    std::vector<unsigned char> curveTable;
    CColor::Highlights(highlightAmount, highlightRange, curveTable);
    const std::vector<unsigned char> old = m_table;
    for (int j = 0; j < 256; ++j) m_table[j] = old[curveTable[j]];
  }

  m_levels.push_back(m_table[0]);
  for (int j = 1; j < 256; ++j)
    if (m_table[j] != m_levels.back()) m_levels.push_back(m_table[j]);
}

void CGrayscaleHistogramHierarchicalClusterQuantization::Compute(const sClustering& clustering,
                                                                 CGrayscaleWeightedHistogram& histogram) {
  Compute(clustering.black, clustering.white, clustering.power, clustering.toe, clustering.shoulder,
          clustering.highlightAmount, clustering.highlightRange, clustering.blackWeight, clustering.whiteWeight,
          clustering.numClusters, clustering.minGap, histogram);
}

void CGrayscaleHistogramHierarchicalClusterQuantization::Compute(const sClustering& clustering,
                                                                 const sWeightedImage& image) {
  CGrayscaleWeightedHistogram histogram;
  histogram.Compute(image.from, image.encoded, image.illuminant, image.width, image.height, image.rgba, image.maskStep,
                    image.maskOffset, image.mask);
  Compute(clustering, histogram);
}

void CGrayscaleHistogramHierarchicalClusterQuantization::Compute(
    float black, float white, float power, float toe, float shoulder, float highlightAmount, float highlightRange,
    float blackWeight, float whiteWeight, int numClusters, double minGap,
    CGrayscaleWeightedHistogram::EGrayscaleFrom from, bool encoded, CColor::EIlluminant illuminant, int width,
    int height, const unsigned char* rgba, int maskStep, int maskOffset, const unsigned char* mask) {
  Compute({black, white, power, toe, shoulder, highlightAmount, highlightRange, blackWeight, whiteWeight, numClusters,
           minGap},
          {from, encoded, illuminant, width, height, rgba, maskStep, maskOffset, mask});
}

void CGrayscaleHistogramHierarchicalClusterQuantization::ComputeForThreeTone(const sThreeTone& settings,
                                                                             const sWeightedImage& image, float& low,
                                                                             float& high, float& mid) {
  CGrayscaleWeightedHistogram histogram;
  histogram.Compute(image.from, image.encoded, image.illuminant, image.width, image.height, image.rgba, image.maskStep,
                    image.maskOffset, image.mask);
  BlackAndWhiteWeights(histogram, settings.blackWeight, settings.whiteWeight);
  std::list<sCluster> list;
  Cluster(settings.numClusters, 0.0, histogram.Bins(), histogram.Total(), list);
  if (list.empty()) {
    CLog::Line("CGrayscaleHistogramHierarchicalClusterQuantization::ComputeForThreeTone: refused an image without "
               "weight");
    return;
  }
  const std::vector<sCluster> c(list.begin(), list.end());
  const std::size_t k = c.size();
  // The grey half-way across the border after cluster i (counted from 1), in [0, 1].
  auto border = [&](std::size_t i) { return float((c[i].start + c[i - 1].end) / 510.0); };
  auto threshold = [&](float v) { return std::pow(v, settings.thresholdPower); };
  auto midTone = [&](double grey) { return std::pow(float(grey / 255.0), settings.midPower); };
  float l, h, m;
  if (k == 2) {
    l = threshold(border(1));
    h = 1.0f;
    m = midTone(c[0].weight * c[0].mean + c[1].weight * c[1].mean);
  } else if (k == 3) {
    l = threshold(border(1));
    h = threshold(border(2));
    m = midTone(c[1].mean);
  } else if (k == 4 || k == 5) {
    l = threshold(border(1));
    h = threshold(border(3));
    m = midTone((c[1].mean * c[1].weight + c[2].mean * c[2].weight) / (c[1].weight + c[2].weight));
  } else {
    l = 0.0f;
    h = 1.0f;
    m = midTone(c[0].mean);
  }
  CGrayscaleToneCurve curve;
  curve.Compute(settings.black, settings.white, settings.power, settings.toe, settings.shoulder);
  auto throughTone = [&](float v) {
    return float(curve.Table()[Wrap256(Truncate(double(v * 255.0f + 0.5f)))]) * kByteToUnit;
  };
  low = throughTone(l);
  high = throughTone(h);
  mid = throughTone(m);
}

void CGrayscaleHistogramHierarchicalClusterQuantization::ComputeForThreeTone(
    float black, float white, float power, float toe, float shoulder, float blackWeight, float whiteWeight,
    int numClusters, CGrayscaleWeightedHistogram::EGrayscaleFrom from, bool encoded, CColor::EIlluminant illuminant,
    int width, int height, const unsigned char* rgba, int maskStep, int maskOffset, const unsigned char* mask,
    float thresholdPower, float midPower, float& low, float& high, float& mid) {
  ComputeForThreeTone(
      {black, white, power, toe, shoulder, blackWeight, whiteWeight, numClusters, thresholdPower, midPower},
      {from, encoded, illuminant, width, height, rgba, maskStep, maskOffset, mask}, low, high, mid);
}

}  // namespace QV::Foundation
