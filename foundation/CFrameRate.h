#pragma once

// How often something happens (frames drawn), from the clock times of its most recent occurrences. The
// painting renderer and the signature pad update one per frame.

#include <memory>

#include "foundation/CCircularBuffer.h"
#include "foundation/CHostClock.h"

namespace QV::Foundation {

class CFrameRate {
public:
  // Keeps the times of the last 32 occurrences.
  CFrameRate();
  explicit CFrameRate(unsigned long n);
  // Reads the given clock instead of the system's (tests step a clock of their own).
  CFrameRate(unsigned long n, std::shared_ptr<const CHostClock> clock);
  virtual ~CFrameRate() = default;

  // Keeps the last n times from now on and forgets every time held.
  void Initialize(unsigned long n);
  // Records an occurrence now.
  void Update();
  // Forgets every time; the capacity stays.
  void Reset();

  // Occurrences per second over the times held: (count - 1) / (newest - oldest). 0 with fewer than two
  // times, or when they are all the same tick (no measurable interval).
  double Rate() const;
  // Seconds per occurrence; 0 while the rate is 0.
  double InverseRate() const;
  // The newest time in ticks, 0 when there is none.
  unsigned long long LatestTime() const;
  // The newest time in seconds, 0 when there is none.
  double LatestTimeInSec() const;
  // How many times are held: one more with every Update up to the capacity, 0 after Reset. The painting
  // frame reads it to find the first frame of a recording and every Nth frame.
  unsigned long Count() const { return m_times.Size(); }

private:
  CCircularBuffer<unsigned long long> m_times;
  double m_secondsPerTick = 0.0;
  std::shared_ptr<const CHostClock> m_clock;
};

}  // namespace QV::Foundation
