#include "foundation/CNotificationCenter.h"

#include <mutex>
#include <vector>

#include "foundation/CLog.h"

namespace QV::Foundation {

struct CNotificationCenter::State {
  struct sEntry {
    Token token = 0;
    std::string name;
    const void* object = nullptr;
    Observer observer;
    // Held while the observer runs; removal takes it so that it returns only once no call is running.
    // Recursive, so that an observer can remove itself.
    std::recursive_mutex calling;
    bool removed = false;  // guarded by calling
  };

  mutable std::mutex mutex;  // guards entries and nextToken
  std::vector<std::shared_ptr<sEntry>> entries;
  Token nextToken = 1;
};

CNotificationCenter& CNotificationCenter::DefaultCenter() {
  // Never destroyed: observers may still be removed while the process exits.
  static CNotificationCenter* const center = new CNotificationCenter;
  return *center;
}

CNotificationCenter::CNotificationCenter() : m_state(std::make_unique<State>()) {}

CNotificationCenter::~CNotificationCenter() = default;

CNotificationCenter::Token CNotificationCenter::AddObserver(std::string name, const void* object, Observer observer) {
  if (!observer) {
    CLog::Line("CNotificationCenter::AddObserver: an empty observer was refused");
    return 0;
  }
  auto entry = std::make_shared<State::sEntry>();
  entry->name = std::move(name);
  entry->object = object;
  entry->observer = std::move(observer);
  std::lock_guard lock(m_state->mutex);
  entry->token = m_state->nextToken++;
  m_state->entries.push_back(entry);
  return entry->token;
}

bool CNotificationCenter::RemoveObserver(Token token) {
  std::shared_ptr<State::sEntry> entry;
  {
    std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->entries.begin(); it != m_state->entries.end(); ++it) {
      if ((*it)->token != token) continue;
      entry = *it;
      m_state->entries.erase(it);
      break;
    }
  }
  if (!entry) return false;
  // Waits for a call running on another thread; a post that took the entry before the erase skips it.
  std::lock_guard calling(entry->calling);
  entry->removed = true;
  return true;
}

void CNotificationCenter::Post(std::string_view name, const void* object) {
  std::vector<std::shared_ptr<State::sEntry>> matching;
  {
    std::lock_guard lock(m_state->mutex);
    for (const auto& entry : m_state->entries) {
      if (!entry->name.empty() && entry->name != name) continue;
      if (entry->object != nullptr && entry->object != object) continue;
      matching.push_back(entry);
    }
  }
  const sNotification notification{name, object};
  for (const auto& entry : matching) {
    std::lock_guard calling(entry->calling);
    if (!entry->removed) entry->observer(notification);
  }
}

std::size_t CNotificationCenter::NumberOfObservers() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->entries.size();
}

}  // namespace QV::Foundation
