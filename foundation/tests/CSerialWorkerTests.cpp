// Jobs written behind their producer: the order kept and every job run once with slow jobs and any bound,
// the bound on heavy jobs, the first failure stopping the rest, a cancel while a job runs, and the serial
// form running each job on the pushing thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CSerialWorker.h"

namespace QV::Foundation {
namespace {

// A gate a job waits at until the test opens it; tells when a job has reached it.
class CWorkerGate {
public:
  void WaitAtGate() {
    std::unique_lock lock(m_mutex);
    ++m_arrived;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_open; });
  }
  void WaitForArrivals(int count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_arrived >= count; });
  }
  void Open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_arrived = 0;
  bool m_open = false;
};

// The numbers of the jobs that ran, in the order they ran.
struct CWorkerJournal {
  std::mutex mutex;
  std::vector<int> ran;
  void Add(int job) {
    std::lock_guard lock(mutex);
    ran.push_back(job);
  }
  std::vector<int> Ran() {
    std::lock_guard lock(mutex);
    return ran;
  }
};

// Job 0: waits at the gate until the test opens it, then notes itself.
auto JobHeldAtGate(CWorkerGate& gate, CWorkerJournal& journal) {
  return [&gate, &journal](std::string&) {
    gate.WaitAtGate();
    journal.Add(0);
    return true;
  };
}

std::vector<int> SerialWorkerNumbers(int count) {
  std::vector<int> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(i);
  return numbers;
}

TEST(CSerialWorker, RunsEveryJobOnceInTheOrderPushedAndKeepsHeavyJobsWithinItsBound) {
  for (const std::size_t capacity : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(5)}) {
    SCOPED_TRACE(capacity);
    CWorkerJournal journal;
    CSerialWorker worker("workerTest", capacity);
    for (int i = 0; i < 60; ++i) {
      // Every third job is light and every fifth slow, so the worker falls behind and the bound is reached.
      const bool heavy = i % 3 != 0;
      ASSERT_TRUE(worker.Push(
          [&journal, i](std::string&) {
            if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            journal.Add(i);
            return true;
          },
          heavy));
      // Only this thread adds jobs: the count can only have fallen since the push made room.
      EXPECT_LE(worker.HeavyUnfinished(), capacity);
    }
    EXPECT_TRUE(worker.Drain());
    EXPECT_EQ(journal.Ran(), SerialWorkerNumbers(60));
    EXPECT_EQ(worker.HeavyUnfinished(), 0u);
    EXPECT_FALSE(worker.Stopped());
  }
}

TEST(CSerialWorker, AHeavyJobWaitsForRoomWhileLightJobsQueueAtOnce) {
  CWorkerGate gate;
  CWorkerJournal journal;
  CSerialWorker worker("workerTest", 1);
  ASSERT_TRUE(worker.Push(JobHeldAtGate(gate, journal), true));
  gate.WaitForArrivals(1);
  // The one heavy job runs: light jobs are still taken at once.
  ASSERT_TRUE(worker.Push([&](std::string&) { return journal.Add(1), true; }, false));
  ASSERT_TRUE(worker.Push([&](std::string&) { return journal.Add(2), true; }, false));
  EXPECT_EQ(worker.HeavyUnfinished(), 1u);
  // A second heavy job is taken only once the first has finished: its push returns after the gate opens.
  std::atomic<bool> taken{false};
  std::vector<int> ranWhenTaken;
  std::thread producer([&] {
    taken = worker.Push([&](std::string&) { return journal.Add(3), true; }, true);
    ranWhenTaken = journal.Ran();
  });
  gate.Open();
  producer.join();
  EXPECT_TRUE(taken);
  ASSERT_FALSE(ranWhenTaken.empty());
  EXPECT_EQ(ranWhenTaken.front(), 0);
  EXPECT_TRUE(worker.Drain());
  EXPECT_EQ(journal.Ran(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(CSerialWorker, TheFirstFailureStopsTheJobsBehindItAndIsReported) {
  struct sCase {
    const char* name;
    std::size_t capacity;
    bool throws;
  };
  for (const sCase& c : {sCase{"threaded", 2, false}, sCase{"serial", 0, false}, sCase{"throwing", 2, true}}) {
    SCOPED_TRACE(c.name);
    CWorkerJournal journal;
    CSerialWorker worker("workerTest", c.capacity);
    std::atomic<int> runsAfterFailure{0};
    bool refused = false;
    for (int i = 0; i < 40 && !refused; ++i) {
      refused = !worker.Push(
          [&, i, throws = c.throws](std::string& failure) {
            if (i > 7) ++runsAfterFailure;
            if (i == 7) {
              if (throws) throw std::runtime_error("frame 7 broke");
              failure = "frame 7 could not be written";
              return false;
            }
            journal.Add(i);
            return true;
          },
          i % 2 == 0);
    }
    EXPECT_FALSE(worker.Drain());
    EXPECT_TRUE(worker.Failed());
    EXPECT_TRUE(worker.Stopped());
    EXPECT_EQ(worker.Failure(), c.throws ? "a job of workerTest threw: frame 7 broke" : "frame 7 could not be written");
    EXPECT_EQ(journal.Ran(), SerialWorkerNumbers(7));
    EXPECT_EQ(runsAfterFailure, 0);
    EXPECT_EQ(worker.HeavyUnfinished(), 0u);
    // Nothing is taken any more.
    EXPECT_FALSE(worker.Push([&](std::string&) { return ++runsAfterFailure, true; }, false));
    EXPECT_EQ(runsAfterFailure, 0);
  }
}

TEST(CSerialWorker, ACancelDropsTheQueuedJobsAndWaitsForTheRunningOne) {
  CWorkerGate gate;
  CWorkerJournal journal;
  CSerialWorker worker("workerTest", 4);
  ASSERT_TRUE(worker.Push(JobHeldAtGate(gate, journal), true));
  for (int i = 1; i < 4; ++i) ASSERT_TRUE(worker.Push([&, i](std::string&) { return journal.Add(i), true; }, true));
  gate.WaitForArrivals(1);
  std::thread canceller([&] { worker.Cancel(); });
  // The cancel is seen before the running job ends; it returns only after that job has finished.
  while (!worker.Stopped()) std::this_thread::yield();
  gate.Open();
  canceller.join();
  EXPECT_EQ(journal.Ran(), (std::vector<int>{0}));
  EXPECT_FALSE(worker.Failed());
  EXPECT_EQ(worker.HeavyUnfinished(), 0u);
  EXPECT_FALSE(worker.Push([&](std::string&) { return journal.Add(9), true; }, true));
  EXPECT_FALSE(worker.Drain());
  EXPECT_EQ(journal.Ran(), (std::vector<int>{0}));
}

TEST(CSerialWorker, DestroyingAWorkerDropsWhatItHasNotStarted) {
  CWorkerGate gate;
  CWorkerJournal journal;
  std::thread opener;
  {
    CSerialWorker worker("workerTest", 3);
    ASSERT_TRUE(worker.Push(JobHeldAtGate(gate, journal), true));
    ASSERT_TRUE(worker.Push([&](std::string&) { return journal.Add(1), true; }, true));
    gate.WaitForArrivals(1);
    opener = std::thread([&] {
      while (!worker.Stopped()) std::this_thread::yield();
      gate.Open();
    });
  }
  opener.join();
  EXPECT_EQ(journal.Ran(), (std::vector<int>{0}));
}

TEST(CSerialWorker, WithoutRoomForAnyJobEachRunsOnThePushingThreadBeforePushReturns) {
  CSerialWorker worker("workerTest", 0);
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(worker.Push(
        [&](std::string&) {
          threads.push_back(std::this_thread::get_id());
          return true;
        },
        i != 1));
    EXPECT_EQ(threads.size(), std::size_t(i + 1));
  }
  EXPECT_EQ(threads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
  EXPECT_TRUE(worker.Drain());
}

}  // namespace
}  // namespace QV::Foundation
