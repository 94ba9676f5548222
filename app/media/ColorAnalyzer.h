#pragma once

// Finds the characteristic colours of a picture, the ones the interface tints itself with: a background
// colour from the picture's left edge and up to three foreground colours (primary, secondary, third) that
// are frequent in the picture, distinct from each other and contrasting with a reference colour (the
// caller's, else the background). The result is the appearance's ColorAnalysis; this class is the media
// subsystem's ColorAnalysisProvider, handed to the appearance at start-up (registerWithAppearance).
//
// How the colours are found:
// - Every pixel falls into one of 32 × 32 × 32 bins (each 8-bit channel shifted right by 3), once in a
//   histogram of the whole picture and, for the leftmost column, in an edge histogram. A bin stands for
//   the colour of its lower edge (index / 32: 31 gives 0.96875). A bin takes part when it holds more than
//   t pixels, t = 1 % of the picture's height in pixels, truncated.
// - Background: the most frequent edge bin; when that is black or white, the next edge bins in order of
//   frequency are looked at while they hold more than 30 % of its count, and the first that is neither
//   black nor white is taken. No edge bin: white.
// - Foreground: each bin's colour with its saturation raised to at least 0.15, kept when its darkness
//   differs from the reference colour's; most frequent first, the first contrasting with the reference is
//   primary, the next also distinct from primary secondary, the next also distinct from both third. An
//   empty slot is white on a dark background, black on a light one.
// - Bright colour: the first of the analysis's bright colours (ColorAnalysis::brightColors) with
//   brightness at least 0.75 and saturation at most 0.65; white when none has.
// The colour tests are AppearanceUtility's (isBlackOrWhite, isDarkColor, isDistinctFromColor,
// isContrastingColor, colorWithMinimumSaturation).
//
// Pictures are read upright, drawn over black (transparent pixels count as black), in the stored colour
// values. The asynchronous forms first bring the picture to a working size (512 × 512 unless asked
// otherwise; a picture already of that size in points is used as it is, any other is stretched to it
// without keeping its aspect ratio), then analyse it on the global queue and call the completion there.
//
// Threads: analyze and the steps run on the calling thread, on their own histograms; any thread.

#include <functional>
#include <optional>
#include <vector>

#include <QImage>

#include "app/media/CountedColor.h"
#include "app/utilities/ColorAnalysis.h"
#include "app/utilities/ColorAnalysisProvider.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"

class ColorAnalyzer : public ColorAnalysisProvider {
public:
  // The working size of the asynchronous forms, in points.
  static constexpr double kDefaultScaleSide = 512.0;
  // A working size beyond this on a side (or without area) is logged and the default is used.
  static constexpr double kMaximumScaleSide = 4096.0;

  // Hands a new analyser to the appearance (AppAppearance::setColorAnalysisProvider). Called where the
  // application starts, and by tests.
  static void registerWithAppearance();

  // The provider's form: the appearance's reference colour, the default working size.
  void analyzeImage(const tk::ImagePtr& image, const tk::Color& customColor, Completion completion) override;

  // The general asynchronous form: returns at once; the completion gets the analysis on a thread of the
  // global queue, or null (logged) for a null or empty image.
  static void analyzeImage(const tk::ImagePtr& image, const std::optional<tk::Color>& customColor,
                           const tk::Size& scaleSize, Completion completion);

  // Analyses the picture at its own pixel size, on the calling thread. Null (logged) for a null or empty
  // image.
  static ColorAnalysisPtr analyze(const tk::ImagePtr& image, const std::optional<tk::Color>& customColor = {});
  static ColorAnalysisPtr analyze(const QImage& pixels, const std::optional<tk::Color>& customColor = {});

  // --- Steps, each usable on its own ---
  // The edge colour (none when no edge bin holds more than t pixels) and, through imageColors (may be
  // null), the whole-picture bins above t in gathering order (blue, then green, then red, each from 0).
  static std::optional<tk::Color> findEdgeColor(const QImage& pixels, std::vector<CountedColor>* imageColors);
  // Fills the empty slots among primary, secondary and third from the colours, against the reference.
  static void findSecondaryColors(const std::vector<CountedColor>& colors, std::optional<tk::Color>& primary,
                                  std::optional<tk::Color>& secondary, std::optional<tk::Color>& third,
                                  const tk::Color& analysisColor);
  // A colour to draw on top of color: below luminance 0.4, the analysis's brightest colour when its
  // luminance is above 0.5, else white; otherwise its darkest colour when its luminance is below 0.4,
  // else black.
  static tk::Color contrastingColorForColor(const ColorAnalysis& analysis, const tk::Color& color);
};
