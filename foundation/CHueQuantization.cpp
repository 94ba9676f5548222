#include "foundation/CHueQuantization.h"
#include "foundation/CByteColor.h"

#include "foundation/CLUVMaximumChromaMap.h"
#include "foundation/CLog.h"
#include "foundation/CMedianCut.h"
#include "math/CConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace QV::Foundation {

namespace {

using Vec2f = QV::Math::CVector2<float>;
using Vec2d = QV::Math::CVector2<double>;
using Vec3 = CColor::Vec3;
using QV::Math::CConstants;


std::int64_t Pixels(int width, int height) {
  if (width < 1 || height < 1) return 0;
  return std::int64_t(width) * std::int64_t(height);
}

unsigned char ToByte(float v) {
  const float b = v * 255.0f + 0.5f;
  if (!(b > 0.0f)) return 0;
  return b >= 255.0f ? 255 : static_cast<unsigned char>(b);
}

// Writes the colour's bytes and, in the fourth byte, the Rec. 601 luma of those bytes.
void Store(const Vec3& rgb, unsigned char* pixel) {
  pixel[0] = ToByte(rgb.x);
  pixel[1] = ToByte(rgb.y);
  pixel[2] = ToByte(rgb.z);
  pixel[3] = static_cast<unsigned char>(0.299f * pixel[0] + 0.587f * pixel[1] + 0.114f * pixel[2] + 0.5f);
}

double SafeAcos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

// Visits the bins start ... end, going past the last bin to bin 0 when end < start.
template <typename F>
void ForBins(int start, int end, int n, F visit) {
  if (n < 1) return;
  if (end >= start) {
    for (int i = std::max(start, 0); i <= std::min(end, n - 1); ++i) visit(i);
    return;
  }
  for (int i = std::max(start, 0); i < n; ++i) visit(i);
  for (int i = 0; i <= std::min(end, n - 1); ++i) visit(i);
}

}  // namespace

// ---- P-T median cut

void CPTMedianCutQuantization::Compute(int bins, int numSegments, int width, int height,
                                       CColor::EIlluminant illuminant, const unsigned char* rgba) {
  m_table.clear();
  const std::int64_t pixels = Pixels(width, height);
  if (pixels == 0) return;
  if (rgba == nullptr || bins < 1 || numSegments < 2) {
    CLog::Format("CPTMedianCutQuantization::Compute: refused %d segments of %d bins%s", numSegments, bins,
                 rgba == nullptr ? " of a null image" : "");
    return;
  }
  CPTHistogram histogram;
  histogram.Compute(bins, illuminant, static_cast<int>(pixels), rgba);
  CCircularMedianCut cut;
  cut.Compute(histogram.Counts(), static_cast<int>(pixels), numSegments);
  if (cut.Segments().empty()) return;

  m_table.assign(std::size_t(bins), Vec2f(0.0f, 0.0f));
  for (const CMedianCut::sSegment& s : cut.Segments()) {
    Vec2d sum(0.0, 0.0);
    for (int i = s.start; i <= s.end; ++i) sum += histogram.Sums()[i];
    if (s.population > 0) sum = sum / double(s.population);
    sum.Normalize();
    for (int i = s.start; i <= s.end; ++i) m_table[i] = Vec2f(float(sum.x), float(sum.y));
  }
}

void CPTMedianCutQuantization::Recolor(int width, int height, CColor::EIlluminant illuminant,
                                       unsigned char* rgba) const {
  const std::int64_t pixels = Pixels(width, height);
  if (m_table.empty() || pixels == 0) return;
  if (rgba == nullptr) {
    CLog::Line("CPTMedianCutQuantization::Recolor: refused a null image");
    return;
  }
  const int n = static_cast<int>(m_table.size());
  for (std::int64_t k = 0; k < pixels; ++k) {
    unsigned char* pixel = rgba + 4 * k;
    Vec3 ipt;
    CColor::LinearRGBToIPT(illuminant, ByteColour(pixel), ipt);
    const Vec2f& d = m_table[HueBin(n, std::atan2(ipt.y, ipt.z))];
    const float C = std::sqrt(ipt.y * ipt.y + ipt.z * ipt.z);
    Vec3 rgb;
    CColor::IPTToLinearRGB(false, illuminant, Vec3(ipt.x, d.x * C, d.y * C), rgb);
    Store(rgb, pixel);
  }
}

// ---- Hierarchical hue clustering

using HueClustering = CHueWeightedHistogramHierarchicalClusterQuantization;

HueClustering::sCluster::sCluster(double inWeight, const Vec2d& inDirection, int bin)
    : weight(inWeight),
      direction(inDirection),
      distance(std::numeric_limits<double>::max()),
      start(bin),
      end(bin) {}

void HueClustering::sCluster::Distance(ConstIterator previous, const std::vector<double>& p,
                                       const std::vector<Vec2d>& binDirections) {
  const double a = weight, c = previous->weight;
  const Vec2d& u = direction;
  const Vec2d& w = previous->direction;
  const double e = 1.0 / (a + c);
  const Vec2d m = (u * a + w * c) * e;
  const int n = static_cast<int>(std::min(p.size(), binDirections.size()));
  double D = 0.0;
  ForBins(previous->start, end, n, [&](int i) {
    if (p[i] > 0.0) {
      const double angle = SafeAcos(binDirections[i].Dot(m));
      D += p[i] * angle * angle;
    }
  });
  const double between = SafeAcos(u.Dot(w));
  distance = D * e * e * e * between * between * a * c;
}

void HueClustering::sCluster::CombineWithPrevious(ConstIterator previous) {
  start = previous->start;
  direction = (direction * weight + previous->direction * previous->weight) / (weight + previous->weight);
  weight += previous->weight;
}

void HueClustering::Compute(int bins, int numClusters, double minAngle, CHueWeightedHistogram::EHueColorSpace space,
                            bool encoded, CColor::EIlluminant illuminant, EHueMode mode, int width, int height,
                            const unsigned char* rgba) {
  m_binColors.clear();
  m_palette.clear();
  m_binClusters.clear();
  m_space = space;
  m_binCount = bins;
  const std::int64_t pixels = Pixels(width, height);
  if (pixels == 0) return;
  if (rgba == nullptr || bins < 1) {
    CLog::Format("CHueWeightedHistogramHierarchicalClusterQuantization::Compute: refused %d bins%s", bins,
                 rgba == nullptr ? " of a null image" : "");
    return;
  }
  const int n = bins;
  CHueWeightedHistogram histogram;
  histogram.Compute(n, space, encoded, illuminant, static_cast<int>(pixels), rgba);
  const std::vector<double>& weights = histogram.Weights();
  if (weights.size() != std::size_t(n) || !(histogram.Total() > 0.0)) {
    // No pixel had a hue worth counting (or the colour space was refused).
    m_binColors.assign(std::size_t(n), Vec2f(0.0f, 0.0f));
    return;
  }
  std::vector<double> p(n);
  std::vector<Vec2d> b(n);
  for (int i = 0; i < n; ++i) {
    p[i] = weights[i] / histogram.Total();
    const double angle = CConstants::TwoPI * i / n;
    b[i] = Vec2d(std::cos(angle), std::sin(angle));
  }

  std::list<sCluster> clusters;
  for (int i = 0; i < n; ++i)
    if (weights[i] > 0.0) clusters.emplace_back(p[i], b[i], i);

  auto previousOf = [&](std::list<sCluster>::iterator it) {
    return it == clusters.begin() ? std::prev(clusters.end()) : std::prev(it);
  };
  auto nextOf = [&](std::list<sCluster>::iterator it) {
    const auto next = std::next(it);
    return next == clusters.end() ? clusters.begin() : next;
  };
  auto tooClose = [&] {
    if (!(minAngle > 0.0)) return false;
    for (auto it = clusters.begin(); it != clusters.end(); ++it) {
      const double dot = std::min(it->direction.Dot(previousOf(it)->direction), 1.0);
      if (SafeAcos(dot) * CConstants::RadiansToDegrees <= minAngle) return true;
    }
    return false;
  };
  if (clusters.size() > 1) {
    for (auto it = clusters.begin(); it != clusters.end(); ++it) it->Distance(previousOf(it), p, b);
  }
  while (clusters.size() > 1 && (int(clusters.size()) > numClusters || tooClose())) {
    auto chosen = clusters.begin();
    for (auto it = std::next(chosen); it != clusters.end(); ++it)
      if (it->distance < chosen->distance) chosen = it;
    const auto previous = previousOf(chosen);
    chosen->CombineWithPrevious(previous);
    clusters.erase(previous);
    if (clusters.size() < 2) {
      chosen->distance = std::numeric_limits<double>::max();
      break;
    }
    chosen->Distance(previousOf(chosen), p, b);
    const auto next = nextOf(chosen);
    next->Distance(chosen, p, b);
  }

  // Cluster colours.
  for (const sCluster& c : clusters) {
    Vec2d chroma(0.0, 0.0);
    double W = 0.0, luminance = 0.0;
    ForBins(c.start, c.end, n, [&](int i) {
      chroma += histogram.ChromaSums()[i];
      W += weights[i];
      luminance += histogram.LuminanceSums()[i];
    });
    Vec2d v = W > 0.0 ? chroma / W : Vec2d(0.0, 0.0);
    if (mode == UnitChroma) {
      v.Normalize();
    } else if (mode == GamutShareChroma && space == CHueWeightedHistogram::Luv && W > 0.0) {
      float L;
      CColor::LinearYToLXX(float(luminance / W), L);
      const double Cmax = CLUVMaximumChromaMap::MaxChromaForLH(Vec3(L, float(v.x), float(v.y)));
      const double length = v.Magnitude();
      v.Normalize();
      v = v * std::min(length / std::max(Cmax, 0.000001), 1.0);
    }
    m_palette.push_back(Vec2f(float(v.x), float(v.y)));
  }

  // Close the gaps between clusters, sharing each gap by weight; the ring closes between the last and the first.
  if (clusters.size() == 1) {
    clusters.front().start = 0;
    clusters.front().end = n - 1;
  } else {
    for (auto it = clusters.begin(); std::next(it) != clusters.end(); ++it) {
      sCluster& s = *it;
      sCluster& t = *std::next(it);
      const int gap = t.start - s.end;
      if (gap > 1) {
        s.end += static_cast<int>(std::floor(s.weight / (t.weight + s.weight) * gap));
        t.start = s.end + 1;
      }
    }
    sCluster& first = clusters.front();
    sCluster& last = clusters.back();
    const bool wraps = first.end < first.start || last.end < last.start;
    const int g = wraps ? first.start - last.end : first.start + n - last.end;
    if (g >= 2) {
      first.start -= static_cast<int>(std::floor(first.weight / (last.weight + first.weight) * g));
      last.end = first.start - 1;
      if (first.start < 0) first.start += n;
      if (last.end < 0) last.end += n;
    }
  }

  m_binColors.assign(std::size_t(n), Vec2f(0.0f, 0.0f));
  m_binClusters.assign(std::size_t(n), 0);
  int k = 0;
  for (const sCluster& c : clusters) {
    ForBins(c.start, c.end, n, [&](int i) {
      m_binColors[i] = m_palette[k];
      m_binClusters[i] = k;
    });
    ++k;
  }
}

void HueClustering::Recolor(int width, int height, CColor::EIlluminant illuminant, unsigned char* rgba) const {
  const std::int64_t pixels = Pixels(width, height);
  if (m_binColors.empty() || pixels == 0) return;
  if (rgba == nullptr) {
    CLog::Line("CHueWeightedHistogramHierarchicalClusterQuantization::Recolor: refused a null image");
    return;
  }
  const int n = static_cast<int>(m_binColors.size());
  for (std::int64_t k = 0; k < pixels; ++k) {
    unsigned char* pixel = rgba + 4 * k;
    Vec3 ipt;
    CColor::SRGBToIPT(true, false, illuminant, ByteColour(pixel), ipt);
    const Vec2f& d = m_binColors[HueBin(n, std::atan2(ipt.y, ipt.z))];
    const float C = std::sqrt(ipt.y * ipt.y + ipt.z * ipt.z);
    Vec3 rgb;
    CColor::IPTToSRGB(true, false, illuminant, Vec3(ipt.x, d.x * C, d.y * C), rgb);
    Store(rgb, pixel);
  }
}

// ---- Hue and grey

namespace {

void LuvOf(bool encoded, CColor::EIlluminant illuminant, const unsigned char* pixel, Vec3& luv) {
  if (encoded) {
    CColor::SRGBToLuv(false, false, illuminant, ByteColour(pixel), luv);
  } else {
    CColor::LinearRGBToLuv(illuminant, ByteColour(pixel), luv);
  }
}

}  // namespace

int CHueAndGrayscaleQuantizationTest::Group(const Vec3& luv) const {
  const int weak = static_cast<int>(m_palette.size());
  const float C = std::sqrt(luv.y * luv.y + luv.z * luv.z);
  const float denominator = std::sqrt(luv.x * luv.x + C * C);
  const float s = denominator == 0.0f ? 0.0f : C / denominator;
  if (!(s >= m_saturationThreshold) || m_binClusters.empty()) return weak;
  const int last = static_cast<int>(m_binClusters.size()) - 1;
  const float turn = std::min(std::atan2(luv.z, luv.y) * 0.159155f + 0.5f, 1.0f);
  const int bin = std::clamp(static_cast<int>(turn * float(last) + 0.5f), 0, last);
  return m_binClusters[bin];
}

void CHueAndGrayscaleQuantizationTest::Compute(const sHueAndGrayscale& p) {
  m_greyQuantizers.clear();
  m_usedLevels.clear();
  m_levelList.clear();
  m_saturationThreshold = p.saturationThreshold;
  CHueWeightedHistogramHierarchicalClusterQuantization::Compute(
      256, p.numHueClusters, p.hueMinAngle, CHueWeightedHistogram::Luv, p.image.encoded, p.image.illuminant, MeanChroma,
      p.image.width, p.image.height, p.image.rgba);
  const std::int64_t pixels = Pixels(p.image.width, p.image.height);
  if (pixels == 0 || p.image.rgba == nullptr) return;

  const int G = static_cast<int>(m_palette.size());
  std::vector<std::vector<unsigned char>> masks(std::size_t(G) + 1);
  std::vector<bool> used(std::size_t(G) + 1, false);
  for (std::int64_t i = 0; i < pixels; ++i) {
    Vec3 luv;
    LuvOf(p.image.encoded, p.image.illuminant, p.image.rgba + 4 * i, luv);
    const int k = Group(luv);
    if (masks[k].empty()) masks[k].assign(std::size_t(pixels), 0);
    masks[k][i] = 255;
    used[k] = true;
  }
  m_greyQuantizers.resize(std::size_t(G) + 1);
  for (int k = 0; k <= G; ++k) {
    if (!used[k]) continue;
    m_greyQuantizers[k].Compute({.black = p.black,
                                 .white = p.white,
                                 .power = p.power,
                                 .toe = p.toe,
                                 .shoulder = p.shoulder,
                                 .highlightAmount = 1.0f,
                                 .highlightRange = 0.85f,
                                 .blackWeight = 0.0f,
                                 .whiteWeight = 0.0f,
                                 .numClusters = p.numGreyClusters,
                                 .minGap = p.greyMinGap},
                                {.from = p.image.from,
                                 .encoded = true,
                                 .illuminant = p.image.illuminant,
                                 .width = p.image.width,
                                 .height = p.image.height,
                                 .rgba = p.image.rgba,
                                 .maskStep = 1,
                                 .maskOffset = 0,
                                 .mask = masks[k].data()});
  }
  m_usedLevels.assign(256, -1);
  for (const auto& q : m_greyQuantizers)
    for (unsigned char level : q.Levels()) m_usedLevels[level] = level;
  for (int level = 0; level < 256; ++level)
    if (m_usedLevels[level] >= 0) m_levelList.push_back(static_cast<unsigned char>(level));
}

void CHueAndGrayscaleQuantizationTest::Compute(float black, float white, float power, float toe, float shoulder,
                                               int numHueClusters, double hueMinAngle, int numGreyClusters,
                                               double greyMinGap, float saturationThreshold,
                                               CGrayscaleWeightedHistogram::EGrayscaleFrom from, bool encoded,
                                               CColor::EIlluminant illuminant, int width, int height,
                                               const unsigned char* rgba) {
  Compute({black,
           white,
           power,
           toe,
           shoulder,
           numHueClusters,
           hueMinAngle,
           numGreyClusters,
           greyMinGap,
           saturationThreshold,
           {from, encoded, illuminant, width, height, rgba, 0, 0, nullptr}});
}

void CHueAndGrayscaleQuantizationTest::Quantize(bool encoded, CColor::EIlluminant illuminant, int width, int height,
                                                const unsigned char* rgba, unsigned char* out) const {
  const std::int64_t pixels = Pixels(width, height);
  if (pixels == 0) return;
  if (rgba == nullptr || out == nullptr) {
    CLog::Line("CHueAndGrayscaleQuantizationTest::Quantize: refused a null buffer");
    return;
  }
  const int weak = static_cast<int>(m_palette.size());
  for (std::int64_t i = 0; i < pixels; ++i) {
    Vec3 luv;
    LuvOf(encoded, illuminant, rgba + 4 * i, luv);
    int k = Group(luv);
    if (std::size_t(k) >= m_greyQuantizers.size() || m_greyQuantizers[k].Table().empty()) k = weak;
    const int grey = ToByte(luv.x);
    unsigned char value = static_cast<unsigned char>(grey);
    if (std::size_t(k) < m_greyQuantizers.size() && !m_greyQuantizers[k].Table().empty())
      value = static_cast<unsigned char>(m_usedLevels[m_greyQuantizers[k].Table()[grey]]);
    out[2 * i] = value;
    out[2 * i + 1] = 0;
  }
}

}  // namespace QV::Foundation
