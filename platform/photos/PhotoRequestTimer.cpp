#include "platform/photos/PhotoRequestTimer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace photos {

struct PhotoRequestTimer::State {
  std::mutex mutex;
  std::condition_variable wake;
  // (deadline, token) -> call; the earliest first.
  std::map<std::pair<std::chrono::steady_clock::time_point, std::uint64_t>, std::function<void()>> calls;
  std::uint64_t nextToken = 1;
  bool stopping = false;
  std::thread thread;

  void run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (calls.empty()) {
        wake.wait(lock);
        continue;
      }
      const auto first = calls.begin();
      // A copy: the wait reads its deadline again after waking, when a cancel may have erased the call.
      const std::chrono::steady_clock::time_point deadline = first->first.first;
      if (deadline > std::chrono::steady_clock::now()) {
        wake.wait_until(lock, deadline);
        continue;
      }
      std::function<void()> fire = std::move(first->second);
      calls.erase(first);
      lock.unlock();
      fire();
      lock.lock();
    }
  }
};

PhotoRequestTimer& PhotoRequestTimer::shared() {
  static PhotoRequestTimer timer;
  return timer;
}

PhotoRequestTimer::PhotoRequestTimer() : m_state(std::make_unique<State>()) {
  m_state->thread = std::thread([state = m_state.get()] { state->run(); });
}

PhotoRequestTimer::~PhotoRequestTimer() {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->stopping = true;
  }
  m_state->wake.notify_all();
  m_state->thread.join();
}

std::uint64_t PhotoRequestTimer::schedule(std::chrono::steady_clock::duration after, std::function<void()> fire) {
  std::lock_guard lock(m_state->mutex);
  const std::uint64_t token = m_state->nextToken++;
  m_state->calls.emplace(std::make_pair(std::chrono::steady_clock::now() + after, token), std::move(fire));
  m_state->wake.notify_all();
  return token;
}

void PhotoRequestTimer::cancel(std::uint64_t token) {
  std::lock_guard lock(m_state->mutex);
  for (auto it = m_state->calls.begin(); it != m_state->calls.end(); ++it) {
    if (it->first.second == token) {
      m_state->calls.erase(it);
      return;
    }
  }
}

}  // namespace photos
