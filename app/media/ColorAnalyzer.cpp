#include "app/media/ColorAnalyzer.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

constexpr int kBinsPerChannel = 32;
constexpr int kBinCount = kBinsPerChannel * kBinsPerChannel * kBinsPerChannel;
// A bin takes part when it holds more pixels than this share of the picture's height.
constexpr double kThresholdShareOfHeight = 0.01;
// Edge bins after a black or white one are considered while they hold more than this share of its count.
constexpr double kEdgeColorMinimumShare = 0.3;
constexpr double kMinimumSaturation = 0.15;
constexpr double kBrightMinimumBrightness = 0.75;
constexpr double kBrightMaximumSaturation = 0.65;
// Reading a limited colour back through HSB can land a hair beyond its limit.
constexpr double kBoundTolerance = 1e-6;
constexpr double kDarkLuminance = 0.4;
constexpr double kBrightLuminance = 0.5;

int BinIndex(int red, int green, int blue) { return (blue * kBinsPerChannel + green) * kBinsPerChannel + red; }

tk::Color BinColor(int red, int green, int blue) {
  return tk::Color::rgb(red / double(kBinsPerChannel), green / double(kBinsPerChannel), blue / double(kBinsPerChannel),
                        1.0);
}

// The picture as 8-bit red, green, blue and an ignored byte, drawn over black.
QImage AnalysisBitmap(const QImage& image) {
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGBX8888);
  QImage bitmap(image.size(), QImage::Format_RGBX8888);
  if (bitmap.isNull()) return bitmap;
  bitmap.fill(Qt::black);
  QPainter painter(&bitmap);
  painter.drawImage(0, 0, image);
  return bitmap;
}

tk::Color BrightColor(const ColorAnalysis::Colors& brightColors) {
  for (const tk::Color& color : brightColors)
    if (AppearanceUtility::colorBrightness(color) >= kBrightMinimumBrightness - kBoundTolerance &&
        AppearanceUtility::colorSaturation(color) <= kBrightMaximumSaturation + kBoundTolerance)
      return color;
  return tk::Color::whiteColor();
}

}  // namespace

void ColorAnalyzer::registerWithAppearance() {
  AppAppearance::setColorAnalysisProvider(std::make_shared<ColorAnalyzer>());
}

void ColorAnalyzer::analyzeImage(const tk::ImagePtr& image, const tk::Color& customColor, Completion completion) {
  analyzeImage(image, customColor, {kDefaultScaleSide, kDefaultScaleSide}, std::move(completion));
}

void ColorAnalyzer::analyzeImage(const tk::ImagePtr& image, const std::optional<tk::Color>& customColor,
                                 const tk::Size& scaleSize, Completion completion) {
  tk::Size size = scaleSize;
  if (!(size.width >= 1.0 && size.height >= 1.0 && size.width <= kMaximumScaleSide &&
        size.height <= kMaximumScaleSide)) {
    CLog::Format("Colour analysis: working size %g x %g refused, %g x %g used", size.width, size.height,
                 kDefaultScaleSide, kDefaultScaleSide);
    size = {kDefaultScaleSide, kDefaultScaleSide};
  }
  GlobalQueue::async([image, customColor, size, completion = std::move(completion)] {
    ColorAnalysisPtr analysis;
    if (!image || image->isEmpty()) {
      CLog::Line("Colour analysis: no picture to analyse");
    } else if (image->size() == size) {
      analysis = analyze(image->uprightPixels(), customColor);
    } else {
      // Stretched over the whole working size at scale 1, the aspect ratio not kept.
      const QImage stretched = image->uprightPixels().scaled(int(size.width), int(size.height), Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
      analysis = analyze(stretched, customColor);
    }
    if (completion) completion(analysis);
  });
}

ColorAnalysisPtr ColorAnalyzer::analyze(const tk::ImagePtr& image, const std::optional<tk::Color>& customColor) {
  if (!image || image->isEmpty()) {
    CLog::Line("Colour analysis: no picture to analyse");
    return nullptr;
  }
  return analyze(image->uprightPixels(), customColor);
}

ColorAnalysisPtr ColorAnalyzer::analyze(const QImage& pixels, const std::optional<tk::Color>& customColor) {
  if (pixels.isNull() || pixels.width() <= 0 || pixels.height() <= 0) {
    CLog::Line("Colour analysis: no picture to analyse");
    return nullptr;
  }
  std::vector<CountedColor> imageColors;
  const tk::Color background = findEdgeColor(pixels, &imageColors).value_or(tk::Color::whiteColor());
  const tk::Color analysisColor = customColor.value_or(background);

  std::optional<tk::Color> primary, secondary, third;
  findSecondaryColors(imageColors, primary, secondary, third, analysisColor);
  const tk::Color fallback =
      AppearanceUtility::isDarkColor(background) ? tk::Color::whiteColor() : tk::Color::black();
  const tk::Color p = primary.value_or(fallback);
  const tk::Color s = secondary.value_or(fallback);
  const tk::Color t = third.value_or(fallback);
  // The bright colours are the appearance's arithmetic on the four; the bright colour is picked from them.
  const ColorAnalysis draft(background, p, s, t, tk::Color::whiteColor());
  return std::make_shared<const ColorAnalysis>(background, p, s, t, BrightColor(draft.brightColors()));
}

std::optional<tk::Color> ColorAnalyzer::findEdgeColor(const QImage& pixels, std::vector<CountedColor>* imageColors) {
  if (imageColors != nullptr) imageColors->clear();
  const QImage bitmap = AnalysisBitmap(pixels);
  if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0) {
    CLog::Line("Colour analysis: no pixels to analyse");
    return std::nullopt;
  }

  std::vector<std::uint32_t> whole(kBinCount, 0);
  std::vector<std::uint32_t> edge(kBinCount, 0);
  const int width = bitmap.width();
  const int height = bitmap.height();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = bitmap.constScanLine(y);
    for (int x = 0; x < width; ++x, p += 4) {
      const int bin = BinIndex(p[0] >> 3, p[1] >> 3, p[2] >> 3);
      ++whole[std::size_t(bin)];
      if (x == 0) ++edge[std::size_t(bin)];
    }
  }

  const auto threshold = std::uint32_t(double(height) * kThresholdShareOfHeight);
  std::vector<CountedColor> edgeColors;
  for (int blue = 0; blue < kBinsPerChannel; ++blue)
    for (int green = 0; green < kBinsPerChannel; ++green)
      for (int red = 0; red < kBinsPerChannel; ++red) {
        const auto bin = std::size_t(BinIndex(red, green, blue));
        if (whole[bin] > threshold && imageColors != nullptr)
          imageColors->push_back({BinColor(red, green, blue), whole[bin]});
        if (edge[bin] > threshold) edgeColors.push_back({BinColor(red, green, blue), edge[bin]});
      }

  CountedColor::sortByCount(edgeColors);
  if (edgeColors.empty()) return std::nullopt;
  const CountedColor& first = edgeColors.front();
  if (!AppearanceUtility::isBlackOrWhite(first.color)) return first.color;
  for (std::size_t i = 1; i < edgeColors.size(); ++i) {
    const CountedColor& next = edgeColors[i];
    if (double(next.count) / double(first.count) <= kEdgeColorMinimumShare) break;
    if (!AppearanceUtility::isBlackOrWhite(next.color)) return next.color;
  }
  return first.color;
}

void ColorAnalyzer::findSecondaryColors(const std::vector<CountedColor>& colors, std::optional<tk::Color>& primary,
                                        std::optional<tk::Color>& secondary, std::optional<tk::Color>& third,
                                        const tk::Color& analysisColor) {
  const bool darkReference = AppearanceUtility::isDarkColor(analysisColor);
  std::vector<CountedColor> candidates;
  for (const CountedColor& entry : colors) {
    const tk::Color raised = AppearanceUtility::colorWithMinimumSaturation(entry.color, kMinimumSaturation);
    // A dark reference keeps light colours, a light one dark colours.
    if (AppearanceUtility::isDarkColor(raised) != darkReference) candidates.push_back({raised, entry.count});
  }
  CountedColor::sortByCount(candidates);

  for (const CountedColor& candidate : candidates) {
    const tk::Color& color = candidate.color;
    const bool contrasting = AppearanceUtility::isContrastingColor(color, analysisColor);
    if (!primary) {
      if (contrasting) primary = color;
    } else if (!secondary) {
      if (AppearanceUtility::isDistinctFromColor(*primary, color) && contrasting) secondary = color;
    } else if (!third) {
      if (AppearanceUtility::isDistinctFromColor(*secondary, color) &&
          AppearanceUtility::isDistinctFromColor(*primary, color) && contrasting) {
        third = color;
        break;
      }
    } else {
      break;
    }
  }
}

tk::Color ColorAnalyzer::contrastingColorForColor(const ColorAnalysis& analysis, const tk::Color& color) {
  ColorAnalysis::Colors colors = analysis.allColors();
  AppearanceUtility::sortColors(colors, false, AppearanceUtility::colorLuminance);
  if (AppearanceUtility::colorLuminance(color) < kDarkLuminance) {
    const tk::Color& brightest = colors.front();
    return AppearanceUtility::colorLuminance(brightest) > kBrightLuminance ? brightest : tk::Color::whiteColor();
  }
  const tk::Color& darkest = colors.back();
  return AppearanceUtility::colorLuminance(darkest) < kDarkLuminance ? darkest : tk::Color::black();
}
