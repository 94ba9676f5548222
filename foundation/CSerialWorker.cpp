#include "foundation/CSerialWorker.h"

#include <pthread.h>

#include <exception>
#include <utility>

namespace QV::Foundation {

CSerialWorker::CSerialWorker(std::string name, std::size_t capacity)
    : m_name(std::move(name)), m_capacity(capacity) {}

CSerialWorker::~CSerialWorker() {
  Cancel();
  {
    std::lock_guard lock(m_mutex);
    m_ending = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool CSerialWorker::Push(Job job, bool heavy) {
  std::unique_lock lock(m_mutex);
  if (m_failed || m_cancelled) return false;
  if (m_capacity == 0) {
    sEntry entry{std::move(job), heavy};
    RunJob(entry, lock);
    return true;
  }
  if (heavy)
    m_changed.wait(lock, [this] { return m_failed || m_cancelled || m_heavyUnfinished < m_capacity; });
  if (m_failed || m_cancelled) return false;
  if (heavy) ++m_heavyUnfinished;
  m_queue.push_back({std::move(job), heavy});
  if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  lock.unlock();
  m_changed.notify_all();
  return true;
}

bool CSerialWorker::Drain() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return (m_queue.empty() && !m_running) || m_failed || m_cancelled; });
  // After a failure the job that failed has finished; the ones behind it were dropped.
  m_changed.wait(lock, [this] { return !m_running; });
  return !m_failed && !m_cancelled;
}

void CSerialWorker::Cancel() {
  std::unique_lock lock(m_mutex);
  m_cancelled = true;
  for (const sEntry& entry : m_queue)
    if (entry.heavy) --m_heavyUnfinished;
  m_queue.clear();
  m_changed.notify_all();
  m_changed.wait(lock, [this] { return !m_running; });
}

std::size_t CSerialWorker::HeavyUnfinished() const {
  std::lock_guard lock(m_mutex);
  return m_heavyUnfinished;
}

bool CSerialWorker::Stopped() const {
  std::lock_guard lock(m_mutex);
  return m_failed || m_cancelled;
}

bool CSerialWorker::Failed() const {
  std::lock_guard lock(m_mutex);
  return m_failed;
}

std::string CSerialWorker::Failure() const {
  std::lock_guard lock(m_mutex);
  return m_failure;
}

void CSerialWorker::RunJob(sEntry& entry, std::unique_lock<std::mutex>& lock) {
  m_running = true;
  lock.unlock();
  std::string failure;
  bool succeeded = false;
  try {
    succeeded = entry.job && entry.job(failure);
    if (!succeeded && failure.empty()) failure = "a job of " + m_name + " failed";
  } catch (const std::exception& e) {
    failure = std::string("a job of ") + m_name + " threw: " + e.what();
  } catch (...) {
    failure = "a job of " + m_name + " threw";
  }
  // The job's captures go before the outcome is told, so a waiter finds the job's resources free.
  entry.job = nullptr;
  lock.lock();
  m_running = false;
  if (entry.heavy && m_capacity > 0) --m_heavyUnfinished;
  if (!succeeded && !m_failed && !m_cancelled) {
    m_failed = true;
    m_failure = failure;
    for (const sEntry& dropped : m_queue)
      if (dropped.heavy) --m_heavyUnfinished;
    m_queue.clear();
  }
  m_changed.notify_all();
}

void CSerialWorker::Run() {
  pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_ending || !m_queue.empty(); });
    if (m_queue.empty()) return;
    sEntry entry = std::move(m_queue.front());
    m_queue.pop_front();
    RunJob(entry, lock);
  }
}

}  // namespace QV::Foundation
