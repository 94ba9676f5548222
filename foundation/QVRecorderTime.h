#pragma once

// The media time of the movie writers: value ticks at timescale ticks a second.

#include <cstdint>

namespace QV::Foundation {

// Times compare by the instant they name.
struct QVRecorderTime {
  std::int64_t value = 0;
  std::int32_t timescale = 60;

  static constexpr QVRecorderTime Make(std::int64_t value, std::int32_t timescale) { return {value, timescale}; }
  // The "not set" time: value -1 at time scale 60 (an ordinary time, tested by equality).
  static constexpr QVRecorderTime Sentinel() { return {-1, 60}; }
  bool Valid() const { return timescale > 0; }
  // -1, 0 or 1 as this time is before, at or after the other (by instant).
  int Compare(const QVRecorderTime& other) const;
  bool operator==(const QVRecorderTime& other) const { return Compare(other) == 0; }
  // This time less start, in ticks of 1/timeScale s, rounded to the nearest tick and limited to int64. Both
  // times must be valid.
  std::int64_t TicksSince(const QVRecorderTime& start, int timeScale) const;
};

}  // namespace QV::Foundation
