#pragma once

// The host's monotonic clock, read in ticks, with the length of a tick in seconds. The frame-rate meter
// and the stopwatches read it through this interface so that a test can hand them a clock it steps by
// hand.

#include <memory>

namespace QV::Foundation {

class CHostClock {
public:
  CHostClock() = default;
  CHostClock(const CHostClock&) = delete;
  CHostClock& operator=(const CHostClock&) = delete;
  virtual ~CHostClock() = default;

  // Ticks since an arbitrary start; never decreases. The system clock counts nanoseconds.
  virtual unsigned long long Ticks() const;
  // Seconds per tick.
  virtual double SecondsPerTick() const;

  // The system's monotonic clock, shared.
  static std::shared_ptr<const CHostClock> System();
};

}  // namespace QV::Foundation
