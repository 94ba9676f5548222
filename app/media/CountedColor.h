#pragma once

// A colour of a picture with the number of its pixels: what the colour analysis (ColorAnalyzer) gathers
// from its histograms and sorts, most frequent first. A value; any thread.

#include <cstdint>
#include <vector>

#include "platform/toolkit/values/Color.h"

struct CountedColor {
  tk::Color color;
  std::uint32_t count = 0;

  // 1 when this colour has fewer pixels than the other (it sorts after it), -1 when more, 0 when equal.
  int compare(const CountedColor& other) const;

  // Sorts most frequent first; equal counts keep their order.
  static void sortByCount(std::vector<CountedColor>& colors);
};
