#pragma once

// The time limits of the library's requests. Every request completes exactly once, on the main queue:
// with its result, or with an error when its time runs out first (a result that comes later is dropped).
//
// PhotoRequestTimer is one process-wide thread that fires the time limits; PhotoPendingRequest is the
// once-only completion of one request.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "foundation/CMainQueue.h"

namespace photos {

class PhotoRequestTimer {
public:
  static PhotoRequestTimer& shared();

  // Calls fire on the timer's thread once the time has passed, unless cancelled before. Returns a token.
  std::uint64_t schedule(std::chrono::steady_clock::duration after, std::function<void()> fire);
  // Forgets a scheduled call (nothing when it ran already or the token is unknown).
  void cancel(std::uint64_t token);

  ~PhotoRequestTimer();

private:
  PhotoRequestTimer();
  struct State;
  std::unique_ptr<State> m_state;
};

template <class Result>
class PhotoPendingRequest : public std::enable_shared_from_this<PhotoPendingRequest<Result>> {
public:
  using Completion = std::function<void(const Result&)>;

  // A request that completes with timedOut when it has not completed within timeout.
  static std::shared_ptr<PhotoPendingRequest> start(Completion completion, std::chrono::milliseconds timeout,
                                                    Result timedOut) {
    auto request = std::shared_ptr<PhotoPendingRequest>(new PhotoPendingRequest(std::move(completion)));
    std::weak_ptr<PhotoPendingRequest> weak = request;
    request->m_timer = PhotoRequestTimer::shared().schedule(timeout, [weak, timedOut = std::move(timedOut)] {
      if (auto pending = weak.lock()) pending->finish(timedOut);
    });
    return request;
  }

  // Any thread: delivers the result on the main queue, unless the request completed already. False then.
  bool finish(Result result) {
    if (m_done.exchange(true)) return false;
    PhotoRequestTimer::shared().cancel(m_timer);
    QV::Foundation::CMainQueue::Shared().Async(
        [completion = std::move(m_completion), result = std::move(result)] {
          if (completion) completion(result);
        });
    return true;
  }
  bool finished() const { return m_done.load(); }

private:
  explicit PhotoPendingRequest(Completion completion) : m_completion(std::move(completion)) {}

  Completion m_completion;
  std::uint64_t m_timer = 0;
  std::atomic<bool> m_done{false};
};

}  // namespace photos
