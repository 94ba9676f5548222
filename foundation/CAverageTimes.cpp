#include "foundation/CAverageTimes.h"

#include <charconv>
#include <iostream>
#include <utility>

namespace QV::Foundation {

namespace {

// Fixed notation with the given number of decimals, independent of the process locale.
std::string Fixed(double value, int decimals) {
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "?";
  return std::string(text, end);
}

}  // namespace

double CAverageTimes::CAverageTime::End(double now) {
  lastDuration = now - startTime;
  accumulatedTimes += lastDuration;
  ++numAccumulatedTimes;
  return accumulatedTimes;
}

double CAverageTimes::CAverageTime::Average() const {
  return numAccumulatedTimes > 0 ? accumulatedTimes / numAccumulatedTimes : 0.0;
}

double CAverageTimes::CAverageTime::AverageRate() const {
  return numAccumulatedTimes > 0 ? numAccumulatedTimes / accumulatedTimes : 0.0;
}

CAverageTimes::CAverageTimes() : CAverageTimes(0) {}

CAverageTimes::CAverageTimes(int skipCount) : CAverageTimes(skipCount, CHostClock::System()) {}

CAverageTimes::CAverageTimes(int skipCount, std::shared_ptr<const CHostClock> clock)
    : m_skipCount(skipCount), m_clock(clock ? std::move(clock) : CHostClock::System()) {
  Initialize();
}

void CAverageTimes::Initialize() { m_secondsPerTick = m_clock->SecondsPerTick(); }

void CAverageTimes::Clear() { m_timers.clear(); }

double CAverageTimes::Now() const { return static_cast<double>(m_clock->Ticks()) * m_secondsPerTick; }

void CAverageTimes::Start(const std::string& label) {
  if (!Timing()) return;
  const double now = Now();
  m_timers.try_emplace(label).first->second.startTime = now;
}

void CAverageTimes::End(const std::string& label) {
  if (!Timing()) return;
  const auto it = m_timers.find(label);
  if (it == m_timers.end()) return;
  it->second.End(Now());
}

void CAverageTimes::Print(const std::string& header) { Print(header, std::cout); }

void CAverageTimes::Print(const std::string& header, std::ostream& out) {
  if (m_skipCount > 0) {
    --m_skipCount;
    return;
  }
  if (m_skipCount < 0) return;
  std::string text = header + "\n";
  for (const auto& [label, timer] : m_timers) {
    if (timer.numAccumulatedTimes <= 0) continue;
    text += "    averageTime(" + Fixed(timer.accumulatedTimes / timer.numAccumulatedTimes, 8) + ") accumulatedTimes(" +
            Fixed(timer.accumulatedTimes, 6) + ") numAccumulatedTimes(" + std::to_string(timer.numAccumulatedTimes) +
            ") label(" + label + ")\n";
  }
  out << text << std::flush;
}

}  // namespace QV::Foundation
