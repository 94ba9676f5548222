#include "platform/toolkit/services/NotificationCenter.h"

#include <mutex>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CNotificationCenter.h"

namespace tk {

using QV::Foundation::CNotificationCenter;

namespace {

// The notification being posted through this layer on this thread: the foundation's centre carries only
// the name and the sender, so the values travel beside it. Posts from inside observers nest; a post made
// directly on the foundation's centre from inside an observer is told apart by its name and sender.
thread_local const Notification* tCurrent = nullptr;

const UserInfo& emptyUserInfo() {
  static const UserInfo empty;
  return empty;
}

}  // namespace

struct NotificationCenter::State {
  std::unique_ptr<CNotificationCenter> own;
  CNotificationCenter* center = nullptr;
  struct Registration {
    std::string name;
    const void* owner;
  };
  mutable std::mutex mutex;
  std::map<Token, Registration> registrations;
};

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* const center = new NotificationCenter(&CNotificationCenter::DefaultCenter());
  return *center;
}

NotificationCenter::NotificationCenter() : m_state(std::make_unique<State>()) {
  m_state->own = std::make_unique<CNotificationCenter>();
  m_state->center = m_state->own.get();
}

NotificationCenter::NotificationCenter(CNotificationCenter* shared) : m_state(std::make_unique<State>()) {
  m_state->center = shared;
}

NotificationCenter::~NotificationCenter() {
  std::vector<Token> tokens;
  {
    std::lock_guard lock(m_state->mutex);
    for (const auto& [token, registration] : m_state->registrations) tokens.push_back(token);
  }
  for (Token token : tokens) m_state->center->RemoveObserver(token);
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name, const void* object,
                                                          Observer observer, const void* owner) {
  if (!observer) {
    QV::Foundation::CLog::Line("Notification centre: an empty observer was refused");
    return 0;
  }
  const Token token = m_state->center->AddObserver(
      name, object, [observer = std::move(observer)](const QV::Foundation::sNotification& n) {
        Notification notification;
        notification.name = std::string(n.name);
        notification.object = n.object;
        const bool ours = tCurrent != nullptr && tCurrent->name == n.name && tCurrent->object == n.object;
        notification.userInfo = ours ? tCurrent->userInfo : emptyUserInfo();
        observer(notification);
      });
  if (token == 0) return 0;
  std::lock_guard lock(m_state->mutex);
  m_state->registrations[token] = {name, owner};
  return token;
}

void NotificationCenter::removeObserver(Token token) {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->registrations.erase(token);
  }
  m_state->center->RemoveObserver(token);
}

void NotificationCenter::removeObservers(const void* owner) {
  if (owner == nullptr) return;
  std::vector<Token> tokens;
  {
    std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->registrations.begin(); it != m_state->registrations.end();) {
      if (it->second.owner == owner) {
        tokens.push_back(it->first);
        it = m_state->registrations.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Token token : tokens) m_state->center->RemoveObserver(token);
}

void NotificationCenter::removeObservers(const void* owner, const std::string& name) {
  if (owner == nullptr) return;
  std::vector<Token> tokens;
  {
    std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->registrations.begin(); it != m_state->registrations.end();) {
      if (it->second.owner == owner && it->second.name == name) {
        tokens.push_back(it->first);
        it = m_state->registrations.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Token token : tokens) m_state->center->RemoveObserver(token);
}

void NotificationCenter::post(const Notification& notification) {
  struct Current {
    explicit Current(const Notification* n) : outer(tCurrent) { tCurrent = n; }
    ~Current() { tCurrent = outer; }
    const Notification* outer;
  } current(&notification);
  m_state->center->Post(notification.name, notification.object);
}

void NotificationCenter::post(const std::string& name, const void* object, UserInfo userInfo) {
  post(Notification{name, object, std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->registrations.size();
}

}  // namespace tk
