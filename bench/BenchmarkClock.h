#pragma once

// The timing helpers the benchmark programs share: a monotonic clock, the milliseconds between two of its
// readings, and the median of a list of figures.

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchmark_clock {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// The middle figure (of an even count, the upper of the two middle ones); whenEmpty for no figures.
inline double Median(std::vector<double> values, double whenEmpty = 0.0) {
  std::sort(values.begin(), values.end());
  return values.empty() ? whenEmpty : values[values.size() / 2];
}

}  // namespace benchmark_clock
