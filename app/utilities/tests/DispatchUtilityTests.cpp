#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/utilities/DispatchUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

using dabwork::testing::UtilitiesTest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class DispatchUtilityTest : public UtilitiesTest {};

// Signals a waiter after a time limit, so that a wait that would hang fails the test instead.
class Watchdog {
public:
  explicit Watchdog(std::shared_ptr<DispatchUtility> waiter, std::chrono::milliseconds limit = 10s)
      : m_thread([this, waiter = std::move(waiter), limit] {
          std::unique_lock lock(m_mutex);
          if (m_changed.wait_for(lock, limit, [this] { return m_stopped; })) return;
          m_fired = true;
          waiter->signalEventCompletion();
        }) {}
  ~Watchdog() { stop(); }

  void stop() {
    {
      std::lock_guard lock(m_mutex);
      m_stopped = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }
  bool fired() {
    stop();
    return m_fired;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_stopped = false;
  bool m_fired = false;
  std::thread m_thread;
};

// A gate that blocks threads until it is opened.
class Gate {
public:
  void open() {
    {
      std::lock_guard lock(m_mutex);
      m_open = true;
    }
    m_changed.notify_all();
  }
  void pass() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_open; });
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
};

double threadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
}

bool spinFor(const std::function<bool()>& done) { return tk::MainQueue::spinUntil(done, 5000ms); }

// --- Event-completion waiter ---

TEST_F(DispatchUtilityTest, ASignalBeforeTheWaitIsKept) {
  auto waiter = DispatchUtility::makeWaitingForEventCompletion();
  Watchdog watchdog(waiter);
  waiter->signalEventCompletion();
  const auto start = Clock::now();
  waiter->waitForEventCompletion();
  EXPECT_FALSE(waiter->waitingForEventCompletion());
  // A second wait has nothing armed: it returns at once.
  waiter->waitForEventCompletion();
  waiter->waitForEventCompletion(false);
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_FALSE(watchdog.fired());
}

TEST_F(DispatchUtilityTest, ASignalBeforeABlockingWaitIsKept) {
  DispatchUtility waiter;
  waiter.beginWaitingForEventCompletion();
  waiter.signalEventCompletion();
  waiter.waitForEventCompletion(false);  // would block for ever without the kept signal
  EXPECT_FALSE(waiter.waitingForEventCompletion());
}

TEST_F(DispatchUtilityTest, AWaitThatWasNeverArmedReturnsAtOnce) {
  DispatchUtility waiter;
  EXPECT_FALSE(waiter.waitingForEventCompletion());
  waiter.signalEventCompletion();  // nothing armed: nothing happens
  waiter.waitForEventCompletion();
  waiter.waitForEventCompletion(false);
  waiter.waitForEventCompletionAndRelease();
  EXPECT_FALSE(waiter.waitingForEventCompletion());
}

TEST_F(DispatchUtilityTest, WaitingStates) {
  auto waiter = std::make_shared<DispatchUtility>();
  Watchdog watchdog(waiter);
  EXPECT_FALSE(waiter->waitingForEventCompletion());  // idle
  waiter->beginWaitingForEventCompletion();
  EXPECT_TRUE(waiter->waitingForEventCompletion());  // armed
  waiter->signalEventCompletion();
  EXPECT_TRUE(waiter->waitingForEventCompletion());  // signalled
  waiter->waitForEventCompletion();
  EXPECT_FALSE(waiter->waitingForEventCompletion());  // idle again
  // Reuse: armed again for the next operation.
  waiter->beginWaitingForEventCompletion();
  EXPECT_TRUE(waiter->waitingForEventCompletion());
  tk::MainQueue::async([waiter] { waiter->signalEventCompletion(); });
  waiter->waitForEventCompletion();
  EXPECT_FALSE(waiter->waitingForEventCompletion());
  EXPECT_FALSE(watchdog.fired());
}

TEST_F(DispatchUtilityTest, AMainThreadWaitTurnsTheMainQueueUntilABlockPostedThereSignals) {
  auto waiter = DispatchUtility::makeWaitingForEventCompletion();
  Watchdog watchdog(waiter);
  bool signalled = false;
  tk::MainQueue::async([waiter, &signalled] {
    EXPECT_TRUE(tk::MainQueue::isMainThread());
    signalled = true;
    waiter->signalEventCompletion();
  });
  waiter->waitForEventCompletionAndRelease();
  EXPECT_TRUE(signalled);
  EXPECT_FALSE(waiter->waitingForEventCompletion());
  EXPECT_FALSE(watchdog.fired());
}

TEST_F(DispatchUtilityTest, AMainThreadWaitKeepsTurningThroughSeveralTurns) {
  auto waiter = DispatchUtility::makeWaitingForEventCompletion();
  Watchdog watchdog(waiter);
  int turns = 0;
  std::function<void()> step;
  step = [&] {
    if (++turns < 5) {
      tk::MainQueue::async(step);
    } else {
      // The last hop goes through a worker thread and back to the main queue.
      GlobalQueue::async([waiter] { tk::MainQueue::async([waiter] { waiter->signalEventCompletion(); }); });
    }
  };
  tk::MainQueue::async(step);
  waiter->waitForEventCompletion();
  EXPECT_EQ(turns, 5);
  EXPECT_FALSE(watchdog.fired());
}

TEST_F(DispatchUtilityTest, AWorkerSignalsFromAnotherThreadWithoutTheMainThreadBusyPolling) {
  auto waiter = DispatchUtility::makeWaitingForEventCompletion();
  Watchdog watchdog(waiter);
  // Measured from before the worker starts: its sleep then lies wholly inside the measured time, however
  // late this thread gets to run again.
  const double cpuBefore = threadCpuSeconds();
  const auto start = Clock::now();
  std::thread worker([waiter] {
    std::this_thread::sleep_for(300ms);
    waiter->signalEventCompletion();
  });
  waiter->waitForEventCompletionAndRelease();
  const double waited = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = threadCpuSeconds() - cpuBefore;
  worker.join();
  EXPECT_FALSE(watchdog.fired());
  EXPECT_GE(waited, 0.25);
  // A busy-polling wait would spend about all of the 300 ms on the processor.
  EXPECT_LT(cpu, 0.5 * waited) << "cpu " << cpu << " s in " << waited << " s";
}

TEST_F(DispatchUtilityTest, AMainThreadWaitWithoutTurningBlocks) {
  auto waiter = DispatchUtility::makeWaitingForEventCompletion();
  Watchdog watchdog(waiter);
  bool mainBlockRan = false;
  tk::MainQueue::async([&] { mainBlockRan = true; });
  std::thread worker([waiter] {
    std::this_thread::sleep_for(50ms);
    waiter->signalEventCompletion();
  });
  waiter->waitForEventCompletion(false);
  worker.join();
  // The main queue did not turn while the main thread waited.
  EXPECT_FALSE(mainBlockRan);
  EXPECT_FALSE(waiter->waitingForEventCompletion());
  EXPECT_FALSE(watchdog.fired());
  tk::MainQueue::drain();
  EXPECT_TRUE(mainBlockRan);
}

TEST_F(DispatchUtilityTest, AWaitOffTheMainThreadBlocksUntilTheSignal) {
  auto waiter = DispatchUtility::makeWaitingForEventCompletion();
  Watchdog watchdog(waiter);
  std::atomic<bool> returned{false};
  std::thread worker([waiter, &returned] {
    waiter->waitForEventCompletion();  // turning is allowed, but this is no main thread: it blocks
    returned = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(returned.load());
  waiter->signalEventCompletion();
  worker.join();
  EXPECT_TRUE(returned.load());
  EXPECT_FALSE(waiter->waitingForEventCompletion());
  EXPECT_FALSE(watchdog.fired());
}

TEST_F(DispatchUtilityTest, ArmingAgainDiscardsAnEarlierSignal) {
  auto waiter = DispatchUtility::makeWaitingForEventCompletion();
  Watchdog watchdog(waiter);
  waiter->signalEventCompletion();
  waiter->beginWaitingForEventCompletion();  // a new semaphore with count 0
  std::atomic<bool> signalled{false};
  // Measured from before the worker starts, so that its sleep lies wholly inside the measured time.
  const auto start = Clock::now();
  std::thread worker([waiter, &signalled] {
    std::this_thread::sleep_for(100ms);
    signalled = true;
    waiter->signalEventCompletion();
  });
  waiter->waitForEventCompletion();
  // The wait ended with the worker's signal, not with the discarded one.
  EXPECT_TRUE(signalled.load());
  worker.join();
  EXPECT_GE(Clock::now() - start, 80ms);
  EXPECT_FALSE(watchdog.fired());
}

// --- Group runner ---

TEST_F(DispatchUtilityTest, TheCompletionRunsOnTheMainThreadAfterTheBlock) {
  DispatchUtility runner;
  std::atomic<bool> blockDone{false};
  std::atomic<bool> blockOnMain{true};
  bool completionRan = false;
  bool completionOnMain = false;
  bool blockDoneBeforeCompletion = false;
  runner.performBlockAsync(
      [&] {
        blockOnMain = tk::MainQueue::isMainThread();
        std::this_thread::sleep_for(20ms);
        blockDone = true;
      },
      [&] {
        completionRan = true;
        completionOnMain = tk::MainQueue::isMainThread();
        blockDoneBeforeCompletion = blockDone.load();
      });
  ASSERT_TRUE(spinFor([&] { return completionRan; }));
  EXPECT_FALSE(blockOnMain.load());
  EXPECT_TRUE(completionOnMain);
  EXPECT_TRUE(blockDoneBeforeCompletion);
}

TEST_F(DispatchUtilityTest, TheCompletionWaitsForEveryBlockOfTheGroup) {
  DispatchUtility runner;
  Gate gate;
  std::atomic<bool> slowDone{false};
  bool completionRan = false;
  bool slowDoneBeforeCompletion = false;
  runner.performBlockAsync([&] {
    gate.pass();
    slowDone = true;
  });
  std::atomic<bool> quickDone{false};
  runner.performBlockAsync([&] { quickDone = true; }, [&] {
    completionRan = true;
    slowDoneBeforeCompletion = slowDone.load();
  });
  ASSERT_TRUE(spinFor([&] { return quickDone.load(); }));
  // The quick block is done, but the slow one holds the group: the main queue turns a while for nothing.
  tk::MainQueue::spinUntil([] { return false; }, 50ms);
  EXPECT_FALSE(completionRan);
  gate.open();
  ASSERT_TRUE(spinFor([&] { return completionRan; }));
  EXPECT_TRUE(slowDoneBeforeCompletion);
}

TEST_F(DispatchUtilityTest, PerformAndWaitReturnsAfterTheBlockAndCompletesLater) {
  DispatchUtility runner;
  std::atomic<bool> blockDone{false};
  bool completionRan = false;
  runner.performBlockAsyncAndWaitForCompletion(
      [&] {
        std::this_thread::sleep_for(20ms);
        blockDone = true;
      },
      [&] { completionRan = true; });
  EXPECT_TRUE(blockDone.load());
  EXPECT_FALSE(completionRan);  // handed to the main queue: runs after this call returned
  tk::MainQueue::drain();
  EXPECT_TRUE(completionRan);
}

TEST_F(DispatchUtilityTest, WaitingForTheGroupOnTheMainThreadLetsBlocksHopToTheMainThread) {
  DispatchUtility runner;
  std::atomic<int> hops{0};
  for (int i = 0; i < 8; ++i)
    runner.performBlockAsync([&hops] { tk::MainQueue::sync([&hops] { ++hops; }); });
  runner.waitForCompletion();
  EXPECT_EQ(hops.load(), 8);
}

TEST_F(DispatchUtilityTest, WaitingForTheGroupOffTheMainThreadBlocks) {
  DispatchUtility runner;
  Gate gate;
  std::atomic<bool> blockDone{false};
  std::atomic<bool> waitReturned{false};
  runner.performBlockAsync([&] {
    gate.pass();
    blockDone = true;
  });
  std::thread waiter([&] {
    runner.waitForCompletion();
    waitReturned = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(waitReturned.load());
  gate.open();
  waiter.join();
  EXPECT_TRUE(blockDone.load());
  EXPECT_TRUE(waitReturned.load());
}

TEST_F(DispatchUtilityTest, WaitingForAnEmptyGroupReturnsAtOnce) {
  DispatchUtility runner;
  runner.waitForCompletion();
  bool completionRan = false;
  runner.performBlockAsyncAndWaitForCompletion([] {}, [&] { completionRan = true; });
  tk::MainQueue::drain();
  EXPECT_TRUE(completionRan);
}

TEST_F(DispatchUtilityTest, BlocksRunConcurrently) {
  DispatchUtility runner;
  Gate gate;
  std::atomic<int> arrived{0};
  // Two blocks that each wait for the other: they finish only when they run at the same time.
  for (int i = 0; i < 2; ++i)
    runner.performBlockAsync([&] {
      if (++arrived == 2) gate.open();
      gate.pass();
    });
  runner.waitForCompletion();
  EXPECT_EQ(arrived.load(), 2);
  EXPECT_GE(GlobalQueue::threadCount(), 4u);
  EXPECT_LE(GlobalQueue::threadCount(), 16u);
}

TEST_F(DispatchUtilityTest, WaitingForTheGlobalQueueReturnsOnceEveryBlockRanAndLetGoOfWhatItHeld) {
  constexpr int kBlocks = 6;
  Gate gate;
  std::mutex mutex;
  std::condition_variable changed;
  int entered = 0;
  std::atomic<int> finished{0};
  auto held = std::make_shared<int>(7);
  for (int i = 0; i < kBlocks; ++i)
    GlobalQueue::async([&, held] {
      {
        std::lock_guard lock(mutex);
        ++entered;
      }
      changed.notify_all();
      gate.pass();
      ++finished;
    });
  // The blocks are let go only once they have all started (the pool has at least four threads, so the
  // first four start at once and the rest as those finish): the wait below has them all under way.
  std::thread opener([&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return entered >= std::min<int>(kBlocks, 4); });
    lock.unlock();
    gate.open();
  });
  GlobalQueue::waitUntilIdle();
  EXPECT_EQ(finished.load(), kBlocks);
  EXPECT_EQ(held.use_count(), 1) << "a finished block still held its captures";
  opener.join();
}

TEST_F(DispatchUtilityTest, WaitingForTheGlobalQueueOnTheMainThreadServesABlockThatWaitsForTheMainThread) {
  std::atomic<bool> ranOnMain{false};
  GlobalQueue::async([&] { tk::MainQueue::sync([&] { ranOnMain = tk::MainQueue::isMainThread(); }); });
  GlobalQueue::waitUntilIdle();
  EXPECT_TRUE(ranOnMain.load());
}

TEST_F(DispatchUtilityTest, WaitingForTheGlobalQueueFromOneOfItsBlocksIsRefused) {
  QV::Foundation::CLogCapture log;
  GlobalQueue::async([] { GlobalQueue::waitUntilIdle(); });
  GlobalQueue::waitUntilIdle();
  EXPECT_EQ(log.Count("waitUntilIdle refused"), 1);
}

TEST_F(DispatchUtilityTest, AnInstanceMayGoWhileItsBlocksRun) {
  Gate gate;
  std::atomic<bool> blockDone{false};
  bool completionRan = false;
  {
    DispatchUtility runner;
    runner.performBlockAsync(
        [&] {
          gate.pass();
          blockDone = true;
        },
        [&] { completionRan = true; });
  }
  gate.open();
  ASSERT_TRUE(spinFor([&] { return completionRan; }));
  EXPECT_TRUE(blockDone.load());
}

// --- Main-thread helpers ---

TEST_F(DispatchUtilityTest, PerformOnTheMainThreadAndWaitFromTheMainThreadRunsInline) {
  bool ran = false;
  DispatchUtility::performBlockOnMainThread([&] { ran = true; }, true);
  EXPECT_TRUE(ran);
}

TEST_F(DispatchUtilityTest, PerformOnTheMainThreadAndWaitFromAWorker) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    DispatchUtility::performBlockOnMainThread([&] { ranOnMain = tk::MainQueue::isMainThread(); }, true);
    returned = true;
  });
  ASSERT_TRUE(spinFor([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(ranOnMain.load());
}

TEST_F(DispatchUtilityTest, PerformOnTheMainThreadWithoutWaitingPosts) {
  bool ran = false;
  DispatchUtility::performBlockOnMainThread([&] { ran = true; }, false);
  EXPECT_FALSE(ran);
  tk::MainQueue::drain();
  EXPECT_TRUE(ran);

  bool ranFromRunLoop = false;
  DispatchUtility::performBlockOnMainThreadRunLoop([&] { ranFromRunLoop = true; });
  EXPECT_FALSE(ranFromRunLoop);
  tk::MainQueue::drain();
  EXPECT_TRUE(ranFromRunLoop);
}

// Every thread of the global queue's pool held by a block of the test's until release().
class OccupiedPool {
public:
  OccupiedPool() {
    const std::size_t threads = GlobalQueue::threadCount();
    for (std::size_t i = 0; i < threads; ++i)
      GlobalQueue::async([this] {
        {
          std::lock_guard lock(m_mutex);
          ++m_entered;
        }
        m_changed.notify_all();
        m_gate.pass();
      });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_entered == threads; });
  }
  ~OccupiedPool() { release(); }
  void release() {
    m_gate.open();
    GlobalQueue::waitUntilIdle();
  }

private:
  Gate m_gate;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::size_t m_entered = 0;
};

TEST_F(DispatchUtilityTest, AGlobalQueueTaskGivesItsResultOnceAndThrowsItsFailureToTheTaker) {
  GlobalQueueTask<int> answer([] { return 42; });
  ASSERT_TRUE(answer.valid());
  EXPECT_EQ(answer.take(), 42);
  EXPECT_FALSE(answer.valid());

  GlobalQueueTask<int> failing([]() -> int { throw std::runtime_error("no copy"); });
  EXPECT_THROW(failing.take(), std::runtime_error);
  GlobalQueue::waitUntilIdle();
}

TEST_F(DispatchUtilityTest, AGlobalQueueTaskNoPoolThreadHasBegunIsDoneByItsTaker) {
  OccupiedPool busy;
  GlobalQueueTask<std::thread::id> task([] { return std::this_thread::get_id(); });
  EXPECT_EQ(task.take(), std::this_thread::get_id()) << "the taker waited for a pool that could not serve it";
}

TEST_F(DispatchUtilityTest, ADroppedGlobalQueueTaskThatNoThreadHasBegunNeverRuns) {
  std::atomic<int> runs{0};
  auto held = std::make_shared<int>(7);
  {
    OccupiedPool busy;
    GlobalQueueTask<int> task([&runs, held] { return ++runs; });
    GlobalQueueTask<int> replaced([&runs] { return ++runs; });
    replaced = GlobalQueueTask<int>([&runs] { return ++runs; });
  }  // the pool is let go and waited for here
  EXPECT_EQ(runs.load(), 0);
  EXPECT_EQ(held.use_count(), 1) << "the dropped work was kept after the queue had passed it over";
}

TEST_F(DispatchUtilityTest, TakingAGlobalQueueTaskAPoolThreadIsDoingWaitsForItsResult) {
  std::promise<void> begun;
  Gate gate;
  GlobalQueueTask<std::thread::id> task([&] {
    begun.set_value();
    gate.pass();
    return std::this_thread::get_id();
  });
  begun.get_future().wait();
  std::thread opener([&] { gate.open(); });
  EXPECT_NE(task.take(), std::this_thread::get_id());
  opener.join();
  GlobalQueue::waitUntilIdle();
}

}  // namespace
