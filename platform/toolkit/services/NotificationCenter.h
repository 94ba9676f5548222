#pragma once

// Notifications as the toolkit posts and observes them: named messages with an optional sender and a
// dictionary of values, delivered synchronously, on the posting thread, to every observer registered for
// the name (an empty name observes everything) and for the sender (a null sender observes every
// sender). Observers are removed by the token adding returned, or all at once by the owner given when
// adding.
//
// A layer over the foundation library's centre (CNotificationCenter), which carries the delivery: the
// default centre here is the foundation's default centre, so the libraries' notifications (which carry
// no values) reach toolkit observers, and toolkit notifications reach the libraries' observers. The
// foundation's rules hold: once removeObserver has returned, the observer is not running on another
// thread and is never called again; an observer may remove itself or others while it runs.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace QV::Foundation {
class CNotificationCenter;
}

namespace tk {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, compared by address
  UserInfo userInfo;
};

class NotificationCenter {
public:
  using Token = std::uint64_t;  // 0 is never a valid token
  using Observer = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // A centre of its own (with a foundation centre of its own).
  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Any thread. An empty observer is refused (0, a log line).
  Token addObserver(const std::string& name, const void* object, Observer observer, const void* owner = nullptr);
  void removeObserver(Token token);
  // Every observer added with this owner; with a name, only those for the name.
  void removeObservers(const void* owner);
  void removeObservers(const void* owner, const std::string& name);

  void post(const Notification& notification);
  void post(const std::string& name, const void* object = nullptr, UserInfo userInfo = {});

  // Observers added through this object and not removed yet.
  std::size_t observerCount() const;

private:
  explicit NotificationCenter(QV::Foundation::CNotificationCenter* shared);

  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace tk
