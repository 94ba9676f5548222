#pragma once

// A media time: a count of ticks at a time scale (ticks per second), or invalid. Frames carry one so that
// the painting knows which frame it shows and a movie writer knows where a frame belongs.

#include <cstdint>

struct CMTime {
  std::int64_t value = 0;
  std::int32_t timescale = 60;
  bool valid = true;

  static constexpr CMTime Make(std::int64_t value, std::int32_t timescale) { return {value, timescale, true}; }
  // Zero at the usual scale of 60 ticks a second.
  static constexpr CMTime Zero() { return {0, 60, true}; }
  // No time: value -1 at scale 60, marked invalid.
  static constexpr CMTime Invalid() { return {-1, 60, false}; }

  bool IsValid() const { return valid && timescale > 0; }
  // Zero seconds (a valid time whose value is 0).
  bool IsZero() const { return IsValid() && value == 0; }
  double Seconds() const { return IsValid() ? double(value) / double(timescale) : 0.0; }

  // Times compare by the instant they name; two invalid times are equal, an invalid and a valid one not.
  bool operator==(const CMTime& other) const {
    if (!IsValid() || !other.IsValid()) return IsValid() == other.IsValid();
    return value * other.timescale == other.value * timescale;
  }
};
