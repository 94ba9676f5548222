#include "app/utilities/ColorAnalysis.h"

#include "app/utilities/AppearanceUtility.h"

namespace {

constexpr double kMinimumBrightness = 0.75;
constexpr double kMaximumBrightness = 0.85;
constexpr double kMaximumSaturation = 0.65;

}  // namespace

ColorAnalysis::ColorAnalysis(const tk::Color& background, const tk::Color& primary, const tk::Color& secondary,
                             const tk::Color& third, const tk::Color& bright)
    : m_background(background), m_primary(primary), m_secondary(secondary), m_third(third), m_bright(bright) {
  m_brightColors = allColors();
  AppearanceUtility::sortColors(m_brightColors, false, AppearanceUtility::colorSaturation);
  for (tk::Color& color : m_brightColors)
    color = AppearanceUtility::colorWithMinimumBrightness(color, kMinimumBrightness, kMaximumBrightness,
                                                          kMaximumSaturation);
}

ColorAnalysis::Colors ColorAnalysis::allColors() const { return {m_background, m_primary, m_secondary, m_third}; }
