#include "app/shell/UsageAnalytics.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

UsageAnalytics& UsageAnalytics::sharedInstance() {
  static UsageAnalytics instance;
  return instance;
}

void UsageAnalytics::start(const std::string& projectToken, bool trackAutomaticEvents) {
  if (projectToken.empty()) {
    CLog::Line("UsageAnalytics: no project token; usage analytics stay off");
    return;
  }
  m_enabled = true;
  m_automaticEvents = trackAutomaticEvents;
}

void UsageAnalytics::track(const std::string& event) {
  if (!m_enabled || event.empty()) return;
  ++m_counts[event];
}

std::size_t UsageAnalytics::count(const std::string& event) const {
  const auto found = m_counts.find(event);
  return found == m_counts.end() ? 0 : found->second;
}

void UsageAnalytics::resetForTesting() {
  m_enabled = false;
  m_automaticEvents = false;
  m_counts.clear();
}
