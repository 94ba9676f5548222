#pragma once

// Jobs run one at a time, in the order they were pushed, on a thread of its own, behind the one who pushes
// them: a producer hands its results over and goes on making the next while they are written.
//
// The queue is bounded: a job pushed as heavy (a frame and its buffer) waits in Push while `capacity` heavy
// jobs are unfinished (queued or running), so at most that many are ever in flight; light jobs (a packet of
// sound) queue without waiting. A capacity of 0 runs every job at once on the pushing thread, before Push
// returns: the serial form, for comparison and for callers that want no thread.
//
// A job answers whether it succeeded, with the reason when not. The first job that fails stops the
// worker: the jobs queued after it are dropped unrun, later pushes are refused, and Drain and Failure
// report it. Cancel drops the queued jobs, waits for the running one and refuses later pushes. A job runs
// at most once, and no job runs after a failure or a cancel has been seen.
//
// Threading: Push, Drain, Cancel from the producer's thread (one at a time); the queries from any thread.
// A job must not call back into its worker.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace QV::Foundation {

class CSerialWorker {
public:
  // Fills the reason when it fails.
  using Job = std::function<bool(std::string& failure)>;

  // The thread starts with the first pushed job (none for a capacity of 0); name names it for the system.
  CSerialWorker(std::string name, std::size_t capacity);
  // Cancels and waits for the thread.
  ~CSerialWorker();
  CSerialWorker(const CSerialWorker&) = delete;
  CSerialWorker& operator=(const CSerialWorker&) = delete;

  // Queues the job (runs it at once with capacity 0); a heavy job first waits for room. False, with the job
  // dropped unrun, once the worker failed or was cancelled (also when that happens while waiting); true
  // otherwise, which promises only that the job was taken, not that it succeeded.
  bool Push(Job job, bool heavy);
  // Waits until every job taken has run; true when none failed (false after a cancel too).
  bool Drain();
  // Drops the queued jobs, waits for the running one; later pushes are refused.
  void Cancel();

  std::size_t Capacity() const { return m_capacity; }
  // Heavy jobs queued or running.
  std::size_t HeavyUnfinished() const;
  // A job failed, or the worker was cancelled.
  bool Stopped() const;
  bool Failed() const;
  // The reason of the job that failed (empty while none did).
  std::string Failure() const;

private:
  struct sEntry {
    Job job;
    bool heavy = false;
  };
  void Run();
  // Runs one job and records its outcome; the lock is released while the job runs.
  void RunJob(sEntry& entry, std::unique_lock<std::mutex>& lock);

  const std::string m_name;
  const std::size_t m_capacity;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<sEntry> m_queue;
  std::size_t m_heavyUnfinished = 0;
  bool m_running = false;
  bool m_failed = false;
  bool m_cancelled = false;
  bool m_ending = false;
  std::string m_failure;
  std::thread m_thread;
};

}  // namespace QV::Foundation
