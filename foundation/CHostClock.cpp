#include "foundation/CHostClock.h"

#include <chrono>

namespace QV::Foundation {

unsigned long long CHostClock::Ticks() const {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

double CHostClock::SecondsPerTick() const { return 1e-9; }

std::shared_ptr<const CHostClock> CHostClock::System() {
  static const std::shared_ptr<const CHostClock> clock = std::make_shared<const CHostClock>();
  return clock;
}

}  // namespace QV::Foundation
