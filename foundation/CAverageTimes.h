#pragma once

// Named stopwatches that accumulate the durations of repeated code sections and print their averages.
// A set built with a skip count n ignores its first n print requests and times nothing until they have
// passed, which keeps warm-up rounds out of the averages. Timing is on from the start; Enable(false)
// turns Start and End into no-ops.

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/CHostClock.h"

namespace QV::Foundation {

class CAverageTimes {
public:
  // One stopwatch: times in seconds.
  struct CAverageTime {
    double startTime = 0.0;
    double lastDuration = 0.0;
    double accumulatedTimes = 0.0;
    int numAccumulatedTimes = 0;

    // Ends a round at now: adds now - start and counts it; returns the accumulated seconds.
    double End(double now);
    // Accumulated seconds per round; 0 before the first round.
    double Average() const;
    // Rounds per accumulated second; 0 before the first round.
    double AverageRate() const;
  };

  CAverageTimes();
  explicit CAverageTimes(int skipCount);
  // Reads the given clock instead of the system's (tests step a clock of their own).
  CAverageTimes(int skipCount, std::shared_ptr<const CHostClock> clock);
  virtual ~CAverageTimes() = default;

  // Re-reads the clock's tick length.
  void Initialize();
  // Removes every stopwatch.
  void Clear();

  // Starts (or restarts) the stopwatch of the label; ignored while disabled or skipping.
  void Start(const std::string& label);
  // Ends a round of the label's stopwatch; ignored while disabled or skipping, or for a label never
  // started.
  void End(const std::string& label);
  // With the skip count at 0: the header, then one line per stopwatch that has rounds, in label order, on
  // standard output (or the stream given). With a positive skip count: counts it down, writes nothing.
  void Print(const std::string& header);
  void Print(const std::string& header, std::ostream& out);

  void Enable(bool enabled) { m_enabled = enabled; }
  bool Enabled() const { return m_enabled; }
  int SkipCount() const { return m_skipCount; }
  const std::map<std::string, CAverageTime>& Timers() const { return m_timers; }

private:
  bool Timing() const { return m_enabled && m_skipCount <= 0; }
  double Now() const;

  double m_secondsPerTick = 0.0;
  std::map<std::string, CAverageTime> m_timers;
  int m_skipCount = 0;
  bool m_enabled = true;
  std::shared_ptr<const CHostClock> m_clock;
};

}  // namespace QV::Foundation
