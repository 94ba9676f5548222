#pragma once

// The colours found in the current photo: a background colour, a primary, a secondary and a third
// colour, and a bright colour that the interface uses as its highlight. The media subsystem analyses
// images into these (ColorAnalysisProvider); the appearance keeps the current one and the screens that
// draw with the photo's colours read it. An immutable value, shared between threads by pointer.

#include <memory>
#include <vector>

#include "platform/toolkit/values/Color.h"

class ColorAnalysis {
public:
  using Colors = std::vector<tk::Color>;

  ColorAnalysis(const tk::Color& background, const tk::Color& primary, const tk::Color& secondary,
                const tk::Color& third, const tk::Color& bright);

  const tk::Color& backgroundColor() const { return m_background; }
  const tk::Color& primaryColor() const { return m_primary; }
  const tk::Color& secondaryColor() const { return m_secondary; }
  const tk::Color& thirdColor() const { return m_third; }
  const tk::Color& brightColor() const { return m_bright; }

  // Background, primary, secondary and third, in that order.
  Colors allColors() const;
  // Exactly four: the four colours of allColors sorted by saturation (most saturated first, equal ones
  // in their order), each brought to a brightness of 0.75 to 0.85 and a saturation of at most 0.65.
  // Worked out when the analysis is made, so that readers on any thread share one answer.
  const Colors& brightColors() const { return m_brightColors; }

private:
  tk::Color m_background;
  tk::Color m_primary;
  tk::Color m_secondary;
  tk::Color m_third;
  tk::Color m_bright;
  Colors m_brightColors;
};

using ColorAnalysisPtr = std::shared_ptr<const ColorAnalysis>;
