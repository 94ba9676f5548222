#include "app/utilities/LocationUtility.h"

#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/services/Clock.h"

using QV::Foundation::CLog;

namespace {

class DesktopManager final : public LocationUtility::Manager {
public:
  bool locationServicesEnabled() override { return false; }
  int authorizationStatus() override { return 1; }  // restricted: nothing the user could allow
  bool offersWhenInUseAuthorization() override { return false; }
  void requestWhenInUseAuthorization() override {}
  void startUpdating() override {}
  void stopUpdating() override {}
};

}  // namespace

LocationUtility::Manager::~Manager() = default;

LocationUtility::LocationUtility() : m_manager(std::make_unique<DesktopManager>()) {}

LocationUtility& LocationUtility::sharedInstance() {
  static LocationUtility* instance = new LocationUtility();
  return *instance;
}

void LocationUtility::setManagerForTesting(std::unique_ptr<Manager> manager) {
  m_manager = manager ? std::move(manager) : std::make_unique<DesktopManager>();
  m_enabled = false;
  m_loggedUnavailable = false;
  m_location.reset();
  m_heading.reset();
}

bool LocationUtility::locationServicesAvailable() {
  return m_manager->locationServicesEnabled() && m_manager->authorizationStatus() != 2;
}

void LocationUtility::startUpdating() {
  if (m_enabled) return;
  if (!locationServicesAvailable()) {
    if (!m_loggedUnavailable) CLog::Line("LocationUtility: location services are unavailable; no location is recorded");
    m_loggedUnavailable = true;
    return;
  }
  if (m_manager->offersWhenInUseAuthorization()) m_manager->requestWhenInUseAuthorization();
  m_manager->startUpdating();
  m_enabled = true;
}

void LocationUtility::stopUpdating() {
  if (!m_enabled || !locationServicesAvailable()) return;
  m_manager->stopUpdating();
  m_enabled = false;
}

void LocationUtility::didUpdateLocations(const std::vector<Location>& locations) {
  if (locations.empty()) return;
  const Location& location = locations.back();
  if (std::abs(location.timestamp - tk::Clock::shared().now()) < kMaximumFixAge) m_location = location;
}

void LocationUtility::didUpdateHeading(const Heading& heading) { m_heading = heading; }

void LocationUtility::didFail() {
  m_location.reset();
  m_heading.reset();
}
