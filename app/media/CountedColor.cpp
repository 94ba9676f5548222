#include "app/media/CountedColor.h"

#include <algorithm>

int CountedColor::compare(const CountedColor& other) const {
  if (count < other.count) return 1;
  if (count > other.count) return -1;
  return 0;
}

void CountedColor::sortByCount(std::vector<CountedColor>& colors) {
  std::stable_sort(colors.begin(), colors.end(),
                   [](const CountedColor& a, const CountedColor& b) { return a.compare(b) < 0; });
}
