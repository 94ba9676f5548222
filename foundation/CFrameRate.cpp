#include "foundation/CFrameRate.h"

#include <utility>

namespace QV::Foundation {

CFrameRate::CFrameRate() : CFrameRate(32) {}

CFrameRate::CFrameRate(unsigned long n) : CFrameRate(n, CHostClock::System()) {}

CFrameRate::CFrameRate(unsigned long n, std::shared_ptr<const CHostClock> clock)
    : m_clock(clock ? std::move(clock) : CHostClock::System()) {
  Initialize(n);
}

void CFrameRate::Initialize(unsigned long n) {
  m_times.Resize(n);
  m_times.Clear();
  m_secondsPerTick = m_clock->SecondsPerTick();
}

void CFrameRate::Update() { m_times.Push(m_clock->Ticks()); }

void CFrameRate::Reset() { Initialize(m_times.Capacity()); }

double CFrameRate::Rate() const {
  const unsigned long n = m_times.Size();
  if (n < 2) return 0.0;
  const unsigned long long ticks = m_times[0] - m_times[n - 1];
  const double seconds = static_cast<double>(ticks) * m_secondsPerTick;
  if (!(seconds > 0.0)) return 0.0;
  return static_cast<double>(n - 1) / seconds;
}

double CFrameRate::InverseRate() const {
  const double rate = Rate();
  return rate > 0.0 ? 1.0 / rate : 0.0;
}

unsigned long long CFrameRate::LatestTime() const { return m_times.Empty() ? 0 : m_times[0]; }

double CFrameRate::LatestTimeInSec() const {
  return m_times.Empty() ? 0.0 : static_cast<double>(m_times[0]) * m_secondsPerTick;
}

}  // namespace QV::Foundation
