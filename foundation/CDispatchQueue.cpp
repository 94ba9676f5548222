#include "foundation/CDispatchQueue.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMainThread.h"

namespace QV::Foundation {

// The state is shared with the thread, so that a queue destroyed from its own block can let the
// thread finish after the object is gone.
struct CDispatchQueue::State {
  std::string label;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Block> blocks;
  bool stopping = false;
  std::thread thread;
};

namespace {
// The queue whose block the calling thread is running: the marker behind IsCurrent().
thread_local const void* tCurrentQueue = nullptr;
}  // namespace

CDispatchQueue::CDispatchQueue(std::string label)
    : m_label(std::move(label)), m_state(std::make_shared<State>()) {
  m_state->label = m_label;
  m_state->thread = std::thread(&CDispatchQueue::Run, m_state);
}

CDispatchQueue::~CDispatchQueue() {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->stopping = true;
    m_state->changed.notify_all();
  }
  if (m_state->thread.get_id() == std::this_thread::get_id())
    m_state->thread.detach();
  else
    m_state->thread.join();
}

void CDispatchQueue::Async(Block block) {
  if (!block) {
    CLog::Format("Queue %s: an empty block was posted and ignored", m_label.c_str());
    return;
  }
  std::lock_guard lock(m_state->mutex);
  m_state->blocks.push_back(std::move(block));
  m_state->changed.notify_all();
}

void CDispatchQueue::Sync(const Block& block) {
  if (!block) {
    CLog::Format("Queue %s: an empty block was posted and ignored", m_label.c_str());
    return;
  }
  if (IsCurrent()) {
    block();
    return;
  }
  struct Completion {
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<bool> done = false;
    std::exception_ptr error;
  };
  auto completion = std::make_shared<Completion>();
  const bool onMainThread = CMainThread::IsMainThread();
  Async([completion, &block, onMainThread] {
    try {
      block();
    } catch (...) {
      completion->error = std::current_exception();
    }
    {
      std::lock_guard lock(completion->mutex);
      completion->done = true;
      completion->finished.notify_all();
    }
    if (onMainThread) CMainQueue::Shared().Wake();
  });
  if (onMainThread) {
    CMainQueue::Shared().RunWaitedForUntil([&] { return completion->done.load(); });
  } else {
    std::unique_lock lock(completion->mutex);
    completion->finished.wait(lock, [&] { return completion->done.load(); });
  }
  if (completion->error) std::rethrow_exception(completion->error);
}

bool CDispatchQueue::IsCurrent() const { return tCurrentQueue == m_state.get(); }

void CDispatchQueue::Run(const std::shared_ptr<State>& state) {
  // The system keeps at most 15 characters of a thread's name.
  pthread_setname_np(pthread_self(), state->label.substr(0, 15).c_str());
  tCurrentQueue = state.get();
  for (;;) {
    Block block;
    {
      std::unique_lock lock(state->mutex);
      state->changed.wait(lock, [&] { return state->stopping || !state->blocks.empty(); });
      if (state->blocks.empty()) break;
      block = std::move(state->blocks.front());
      state->blocks.pop_front();
    }
    try {
      block();
    } catch (const std::exception& error) {
      CLog::Format("Queue %s: a block threw an exception: %s", state->label.c_str(), error.what());
    } catch (...) {
      CLog::Format("Queue %s: a block threw an exception", state->label.c_str());
    }
  }
  tCurrentQueue = nullptr;
}

}  // namespace QV::Foundation
