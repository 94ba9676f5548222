#pragma once

// The shared location and heading updater: while updating, it keeps the last fresh location fix and the
// last heading, which saved images carry when geotagging is on. Main thread (the manager reports on the
// thread that started it).
//
// There are no location services on a Linux desktop: the desktop's manager says so (services disabled),
// startUpdating logs that once and does nothing, and no location is ever current. The rules for fixes are
// still here for a manager that delivers them (tests feed one).
//
// Time stamps are seconds of the toolkit's clock (tk::Clock), so a fix can be judged against now.

#include <memory>
#include <optional>
#include <vector>

class LocationUtility {
public:
  struct Location {
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double timestamp = 0.0;
  };
  struct Heading {
    double magneticHeading = 0.0;
    double trueHeading = 0.0;
    double timestamp = 0.0;
  };

  // The system's location manager: authorisation in the platform's numbering (0 not determined,
  // 1 restricted, 2 denied, 3 always, 4 when in use).
  class Manager {
  public:
    virtual ~Manager();
    virtual bool locationServicesEnabled() = 0;
    virtual int authorizationStatus() = 0;
    // Whether the manager can ask for when-in-use authorisation.
    virtual bool offersWhenInUseAuthorization() = 0;
    virtual void requestWhenInUseAuthorization() = 0;
    virtual void startUpdating() = 0;  // location and heading
    virtual void stopUpdating() = 0;
  };

  // A fix is accepted only within this many seconds of now (either way).
  static constexpr double kMaximumFixAge = 120.0;

  static LocationUtility& sharedInstance();

  bool enabled() const { return m_enabled; }
  const std::optional<Location>& currentLocation() const { return m_location; }
  const std::optional<Heading>& currentHeading() const { return m_heading; }
  bool currentLocationAvailable() const { return m_location.has_value(); }
  bool currentHeadingAvailable() const { return m_heading.has_value(); }

  // Services are enabled and the authorisation is not denied.
  bool locationServicesAvailable();
  // Nothing when already enabled or services are unavailable.
  void startUpdating();
  // Nothing unless enabled and services are available.
  void stopUpdating();

  // What the manager reports. New locations: the last one is taken when it is fresh.
  void didUpdateLocations(const std::vector<Location>& locations);
  void didUpdateHeading(const Heading& heading);
  // Forgets the location and the heading.
  void didFail();

  // Replaces the manager (null: the desktop's) and forgets the state.
  void setManagerForTesting(std::unique_ptr<Manager> manager);

private:
  LocationUtility();

  std::unique_ptr<Manager> m_manager;
  bool m_enabled = false;
  bool m_loggedUnavailable = false;
  std::optional<Location> m_location;
  std::optional<Heading> m_heading;
};
