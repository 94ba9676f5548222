#include "app/utilities/DesktopWindowFacts.h"

#include <cmath>

#include "foundation/CLog.h"

using QV::Foundation::CLog;

namespace {

struct FactsInstallation {
  std::shared_ptr<const DesktopWindowFacts> facts;
  bool toldDefaults = false;
};

FactsInstallation& factsInstallation() {
  static FactsInstallation value;
  return value;
}

// The installed facts, or nullptr after one log line (once until the next install).
const DesktopWindowFacts* factsOrTellDefaults() {
  FactsInstallation& current = factsInstallation();
  if (!current.facts && !current.toldDefaults) {
    current.toldDefaults = true;
    CLog::Line("DesktopWindowFacts: none installed; scale factor 1.0 and screen (0, 0)");
  }
  return current.facts.get();
}

}  // namespace

DesktopWindowFacts::~DesktopWindowFacts() = default;

void DesktopWindowFacts::install(std::shared_ptr<const DesktopWindowFacts> facts) {
  FactsInstallation& current = factsInstallation();
  current.facts = std::move(facts);
  current.toldDefaults = false;
}

std::shared_ptr<const DesktopWindowFacts> DesktopWindowFacts::installed() { return factsInstallation().facts; }

double DesktopWindowFacts::scaleFactor() {
  const DesktopWindowFacts* facts = factsOrTellDefaults();
  if (!facts) return 1.0;
  const double factor = facts->mainWindowScaleFactor();
  if (!std::isfinite(factor) || factor <= 0.0) {
    CLog::Format("DesktopWindowFacts: the scale factor %g is not usable; 1.0 instead", factor);
    return 1.0;
  }
  return factor;
}

tk::Size DesktopWindowFacts::screenSize() {
  const DesktopWindowFacts* facts = factsOrTellDefaults();
  return facts ? facts->mainWindowScreenSize() : tk::Size();
}
