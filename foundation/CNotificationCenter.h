#pragma once

// Named notifications delivered synchronously to the observers that asked for them.
//
// A poster names the notification and may say which object posts it; every observer registered for that
// name (or for every name) and for that object (or for any object) is called at once, on the posting
// thread, before Post returns. Observers are called in the order they were added.
//
// Threading: any thread may add, remove and post. The observers a post calls are those registered when it
// begins; one added during a post waits for the next. Once RemoveObserver has returned, the observer is not
// running on any other thread and is never called again, so an object may remove its observer in its
// destructor and then go. (An observer may remove itself, or others, while it runs.) An observer must not
// wait for a thread that is removing that same observer.
//
// In place of the platform's notification centre; there is no queueing or coalescing of notifications.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace QV::Foundation {

struct sNotification {
  std::string_view name;
  const void* object = nullptr;  // the posting object; may be null
};

class CNotificationCenter {
public:
  using Observer = std::function<void(const sNotification& notification)>;
  // Names an observer for RemoveObserver; 0 is never a token.
  using Token = std::uint64_t;

  // The process-wide centre. It lives until the process ends.
  static CNotificationCenter& DefaultCenter();

  CNotificationCenter();
  ~CNotificationCenter();
  CNotificationCenter(const CNotificationCenter&) = delete;
  CNotificationCenter& operator=(const CNotificationCenter&) = delete;

  // Registers the observer for notifications of that name (empty: every name) from that object (null: any
  // object). An empty observer is refused with a log line and answers 0.
  Token AddObserver(std::string name, const void* object, Observer observer);
  // Ends the observation; false for a token that is not (or no longer) registered.
  bool RemoveObserver(Token token);
  // Calls the matching observers at once on this thread.
  void Post(std::string_view name, const void* object = nullptr);

  // How many observers are registered.
  std::size_t NumberOfObservers() const;

private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace QV::Foundation
