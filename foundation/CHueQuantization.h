#pragma once

// Hue quantisers: they reduce the hues of an 8-bit RGBA image to a few representative hues and recolour
// images with them, keeping each pixel's lightness and chroma magnitude.
//
// CPTMedianCutQuantization cuts the circular hue histogram of the IPT P-T plane by median cut.
// CHueWeightedHistogramHierarchicalClusterQuantization merges neighbouring hue bins of a saturation- and
// lightness-weighted hue histogram bottom-up around the circle. CHueAndGrayscaleQuantizationTest combines the
// hue clustering (in Luv) with one grey-level quantiser per hue cluster and maps an image to a two-byte grey
// result.
//
// A quantiser is filled by Compute (which empties it first) and may then recolour or quantise any number of
// images. An image without pixels leaves the tables empty; a null image is refused with a log line. With
// empty tables recolouring does nothing.

#include "foundation/CColor.h"
#include "foundation/CGrayscaleQuantization.h"
#include "foundation/CHistogram.h"
#include "math/CVector.h"

#include <list>
#include <vector>

namespace QV::Foundation {

class CPTMedianCutQuantization {
public:
  // numSegments hue segments (at least 2) of the P-T hue histogram of linear RGB pixels in bins hue bins;
  // every bin gets the unit P-T direction of the mean colour of its segment. A cluster that wraps across
  // +-pi is represented by a head and a tail segment, each with its own mean direction.
  void Compute(int bins, int numSegments, int width, int height, CColor::EIlluminant illuminant,
               const unsigned char* rgba);

  // Turns every pixel's hue to its bin's direction, keeping I and the P-T chroma magnitude (linear RGB in and
  // out); the fourth byte becomes the Rec. 601 luma of the new colour.
  void Recolor(int width, int height, CColor::EIlluminant illuminant, unsigned char* rgba) const;

  const std::vector<QV::Math::CVector2<float>>& Table() const { return m_table; }

private:
  std::vector<QV::Math::CVector2<float>> m_table;
};

class CHueWeightedHistogramHierarchicalClusterQuantization {
public:
  // What colour a cluster gets: its weighted mean chroma vector, the unit vector in that direction, or (Luv
  // only; elsewhere as the mean) that direction scaled by the mean chroma's share of the largest chroma sRGB
  // holds at the cluster's lightness and hue.
  enum EHueMode : int { MeanChroma = 0, UnitChroma = 1, GamutShareChroma = 2 };

  // A run of hue bins; end < start marks a run that wraps past the last bin. Clusters form a list in bin order
  // that is read as a ring: the first cluster's predecessor is the last.
  struct sCluster {
    using ConstIterator = std::list<sCluster>::const_iterator;

    sCluster(double weight, const QV::Math::CVector2<double>& direction, int bin);

    // The cost of merging with the previous cluster on the ring, from the bin shares p and the bins' unit
    // directions.
    void Distance(ConstIterator previous, const std::vector<double>& p,
                  const std::vector<QV::Math::CVector2<double>>& binDirections);
    // Takes the previous cluster in; the caller then removes that one from the list.
    void CombineWithPrevious(ConstIterator previous);

    double weight;
    QV::Math::CVector2<double> direction;
    double distance;  // the largest double when not yet known
    int start;
    int end;
  };

  // Clusters the hues of the image's weighted hue histogram (bins bins in the given space) until at most
  // numClusters remain and, with minAngle > 0 (degrees), while two ring neighbours point at most minAngle
  // apart. encoded says the pixels carry the sRGB curve.
  void Compute(int bins, int numClusters, double minAngle, CHueWeightedHistogram::EHueColorSpace space, bool encoded,
               CColor::EIlluminant illuminant, EHueMode mode, int width, int height, const unsigned char* rgba);

  // As CPTMedianCutQuantization::Recolor, on colours encoded with the 2.2 power curve, with each pixel's bin
  // colour taken as the P-T direction and scale.
  void Recolor(int width, int height, CColor::EIlluminant illuminant, unsigned char* rgba) const;

  // One colour per hue bin: that of the bin's cluster (n zero vectors when no pixel had weight).
  const std::vector<QV::Math::CVector2<float>>& BinColors() const { return m_binColors; }
  // One colour per cluster, in cluster order.
  const std::vector<QV::Math::CVector2<float>>& Palette() const { return m_palette; }
  // The cluster index of each hue bin.
  const std::vector<int>& BinClusters() const { return m_binClusters; }
  CHueWeightedHistogram::EHueColorSpace ColorSpace() const { return m_space; }
  int BinCount() const { return m_binCount; }

protected:
  std::vector<QV::Math::CVector2<float>> m_binColors;
  std::vector<QV::Math::CVector2<float>> m_palette;
  std::vector<int> m_binClusters;
  CHueWeightedHistogram::EHueColorSpace m_space = CHueWeightedHistogram::Lab;
  int m_binCount = 0;
};

// Quantises an image to grey levels chosen per hue: pixels are sorted by the hue cluster of their Luv hue (or,
// below the saturation threshold, into a group of their own), and each group gets its own grey quantiser.
class CHueAndGrayscaleQuantizationTest : public CHueWeightedHistogramHierarchicalClusterQuantization {
public:
  // What Compute works on; the five tone floats are those of the grey quantisers.
  struct sHueAndGrayscale {
    float black{};
    float white{};
    float power{};
    float toe{};
    float shoulder{};
    int numHueClusters{};
    double hueMinAngle{};
    int numGreyClusters{};
    double greyMinGap{};
    float saturationThreshold{};
    // Its mask is not read: each hue group masks the image for its own grey quantiser.
    CGrayscaleHistogramHierarchicalClusterQuantization::sWeightedImage image{};
  };

  void Compute(const sHueAndGrayscale& p);
  // The same, the fields of sHueAndGrayscale (of its image up to rgba) as parameters in their order.
  void Compute(float black, float white, float power, float toe, float shoulder, int numHueClusters,
               double hueMinAngle, int numGreyClusters, double greyMinGap, float saturationThreshold,
               CGrayscaleWeightedHistogram::EGrayscaleFrom from, bool encoded, CColor::EIlluminant illuminant,
               int width, int height, const unsigned char* rgba);

  // Two bytes per pixel out: the grey level of the pixel's group at the pixel's lightness, then 0. Pixels of
  // a hue group that had no pixel when computing use the group of weakly saturated pixels; when that has no
  // table either, the pixel's own lightness is written.
  void Quantize(bool encoded, CColor::EIlluminant illuminant, int width, int height, const unsigned char* rgba,
                unsigned char* out) const;

  // One per hue cluster, then the one for weakly saturated pixels.
  const std::vector<CGrayscaleHistogramHierarchicalClusterQuantization>& GreyQuantizers() const {
    return m_greyQuantizers;
  }
  // 256 entries: the level itself when some grey quantiser outputs it, else -1.
  const std::vector<int>& UsedLevels() const { return m_usedLevels; }
  // The used levels in ascending order.
  const std::vector<unsigned char>& LevelList() const { return m_levelList; }
  float SaturationThreshold() const { return m_saturationThreshold; }

private:
  // The group of a pixel of Luv colour luv: its hue cluster, or the weakly saturated group.
  int Group(const CColor::Vec3& luv) const;

  std::vector<CGrayscaleHistogramHierarchicalClusterQuantization> m_greyQuantizers;
  std::vector<int> m_usedLevels;
  std::vector<unsigned char> m_levelList;
  float m_saturationThreshold = 0.0f;
};

}  // namespace QV::Foundation
