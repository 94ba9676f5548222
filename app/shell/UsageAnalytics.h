#pragma once

// The usage-analytics client. It is off unless started with a project token, and this program is given
// none, so by default it records nothing; when a token is given it only counts events in memory for the
// running process. Nothing it holds ever leaves the machine: it has no network code at all. Main thread.

#include <cstddef>
#include <map>
#include <string>

class UsageAnalytics {
public:
  static UsageAnalytics& sharedInstance();

  // Starts the client. An empty token leaves it off (a log line says so).
  void start(const std::string& projectToken, bool trackAutomaticEvents);
  bool isEnabled() const { return m_enabled; }
  bool tracksAutomaticEvents() const { return m_enabled && m_automaticEvents; }

  // Counts the event while the client is on; nothing otherwise.
  void track(const std::string& event);
  std::size_t count(const std::string& event) const;

  // Off again, counts dropped (tests).
  void resetForTesting();

private:
  UsageAnalytics() = default;

  bool m_enabled = false;
  bool m_automaticEvents = false;
  std::map<std::string, std::size_t> m_counts;
};
