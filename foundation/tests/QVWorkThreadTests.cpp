#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/QVWorkThread.h"

namespace QV::Foundation {
namespace {

using namespace std::chrono_literals;

// Records its name into a shared journal when it runs; an optional action runs inside its work.
class CNamedUnit : public QVThreadUnitOfWork {
public:
  CNamedUnit(std::string name, std::shared_ptr<std::vector<std::string>> journal, std::shared_ptr<std::mutex> mutex,
             std::function<void()> action = {})
      : m_name(std::move(name)),
        m_journal(std::move(journal)),
        m_mutex(std::move(mutex)),
        m_action(std::move(action)) {}
  void work() override {
    if (m_action) m_action();
    std::lock_guard lock(*m_mutex);
    m_journal->push_back(m_name);
  }

private:
  std::string m_name;
  std::shared_ptr<std::vector<std::string>> m_journal;
  std::shared_ptr<std::mutex> m_mutex;
  std::function<void()> m_action;
};

class QVWorkThreadTest : public ::testing::Test {
protected:
  void TearDown() override {
    while (CMainQueue::Shared().RunPending() > 0) {
    }
  }
  std::shared_ptr<CNamedUnit> Unit(const std::string& name, std::function<void()> action = {}) {
    return std::make_shared<CNamedUnit>(name, journal, mutex, std::move(action));
  }
  std::vector<std::string> Journal() {
    std::lock_guard lock(*mutex);
    return *journal;
  }
  // Waits (pumping the main queue) until the journal holds n entries.
  bool WaitForJournal(std::size_t n) {
    return CMainQueue::Shared().RunUntil(
        [&] {
          std::lock_guard lock(*mutex);
          return journal->size() >= n;
        },
        5000ms);
  }

  std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
};

TEST_F(QVWorkThreadTest, QueuesTakeTurnsAfterTheStartUnit) {
  QVWorkThread worker;
  worker.startUnitOfWork(Unit("start"));
  for (int i = 1; i <= 3; ++i) {
    worker.add(Unit("L" + std::to_string(i)), false);
    worker.add(Unit("H" + std::to_string(i)), true);
  }
  EXPECT_EQ(worker.queuedCount(), 6u);
  worker.start();
  EXPECT_TRUE(worker.started());
  ASSERT_TRUE(WaitForJournal(7));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"start", "L1", "H1", "L2", "H2", "L3", "H3"}));
}

TEST_F(QVWorkThreadTest, StopRunsTheStopUnitLastAndWaits) {
  QVWorkThread worker;
  EXPECT_TRUE(worker.stop());  // not started: nothing
  auto stopUnit = Unit("stop");
  worker.stopUnitOfWork(stopUnit);
  worker.start();
  worker.add(Unit("A"), false);
  ASSERT_TRUE(WaitForJournal(1));
  EXPECT_TRUE(worker.stop());
  EXPECT_FALSE(worker.started());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "stop"}));
  EXPECT_EQ(stopUnit->state(), QVThreadUnitOfWork::kDone);
  // Started again, the start unit runs again before new work.
  worker.startUnitOfWork(Unit("start"));
  worker.add(Unit("B"), false);
  worker.start();
  worker.start();  // already running: nothing
  ASSERT_TRUE(WaitForJournal(4));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "stop", "start", "B"}));
}

TEST_F(QVWorkThreadTest, AUnitQueuedTwiceRunsOnce) {
  QVWorkThread worker;
  auto twice = Unit("twice");
  EXPECT_EQ(twice->state(), QVThreadUnitOfWork::kNew);
  worker.add(twice, false);
  worker.add(twice, true);
  EXPECT_EQ(twice->state(), QVThreadUnitOfWork::kQueued);
  worker.add(nullptr, false);
  worker.add(Unit("after"), false);
  worker.start();
  ASSERT_TRUE(WaitForJournal(2));
  worker.stop();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"twice", "after"}));
  EXPECT_EQ(twice->state(), QVThreadUnitOfWork::kDone);
}

TEST_F(QVWorkThreadTest, ObserverHearsIdleThenBusy) {
  QVWorkThread worker;
  std::vector<bool> heard;
  worker.setWorkingObserver([&](bool working) { heard.push_back(working); });
  worker.start();
  ASSERT_TRUE(CMainQueue::Shared().RunUntil([&] { return !heard.empty(); }, 5000ms));
  EXPECT_FALSE(heard.front());
  worker.add(Unit("work"), false);
  ASSERT_TRUE(CMainQueue::Shared().RunUntil([&] { return heard.size() >= 2 && Journal().size() == 1; }, 5000ms));
  EXPECT_TRUE(heard[1]);
  worker.stop();
  // The reports the worker posted before it stopped reach the observer now, while heard still exists.
  while (CMainQueue::Shared().RunPending() > 0) {
  }
}

TEST_F(QVWorkThreadTest, RemoveTakesEveryOccurrenceOff) {
  QVWorkThread worker;
  auto doomed = Unit("doomed");
  worker.add(doomed, false);
  worker.add(Unit("kept"), false);
  worker.add(doomed, true);
  EXPECT_TRUE(worker.remove(doomed));
  EXPECT_EQ(worker.queuedCount(), 1u);
  EXPECT_FALSE(worker.started());  // a stopped worker stays stopped
  worker.start();
  ASSERT_TRUE(WaitForJournal(1));
  EXPECT_TRUE(worker.removeAllUnitsOfWork());
  EXPECT_TRUE(worker.started());  // a running one runs again
  EXPECT_EQ(worker.queuedCount(), 0u);
  worker.stop();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"kept"}));
}

// From inside a unit of work, the calls that wait for the worker are refused instead of waiting forever.
TEST_F(QVWorkThreadTest, WaitingCallsFromInsideAUnitAreRefused) {
  QVWorkThread worker;
  std::atomic<int> refusals = 0;
  auto other = Unit("other");
  worker.add(Unit("inside",
                  [&] {
                    EXPECT_TRUE(worker.isWorkerThread());
                    if (!worker.remove(other)) ++refusals;
                    if (!worker.removeAllUnitsOfWork()) ++refusals;
                    if (!worker.stop()) ++refusals;
                  }),
             false);
  worker.add(other, false);
  CLogCapture log;
  worker.start();
  ASSERT_TRUE(WaitForJournal(2));
  EXPECT_EQ(refusals.load(), 3);
  EXPECT_EQ(log.Count("refused from inside a unit of work"), 3);
  EXPECT_FALSE(worker.isWorkerThread());
  worker.stop();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"inside", "other"}));
}

TEST_F(QVWorkThreadTest, AThrowingUnitIsLoggedAndTheWorkerGoesOn) {
  QVWorkThread worker;
  CLogCapture log;
  worker.add(Unit("thrower", [] { throw std::runtime_error("boom"); }), false);
  worker.add(Unit("next"), false);
  worker.start();
  ASSERT_TRUE(WaitForJournal(1));
  worker.stop();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"next"}));
  EXPECT_EQ(log.Count("boom"), 1);
}

TEST_F(QVWorkThreadTest, DestroyedFromItsOwnUnit) {
  auto* worker = new QVWorkThread;
  CLogCapture log;
  worker->add(Unit("last", [&] { delete worker; }), false);
  worker->start();
  // The thread keeps what it shares with the worker alive and ends by itself after that unit.
  ASSERT_TRUE(WaitForJournal(1));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"last"}));
  EXPECT_EQ(log.Count("destroyed from inside a unit of work"), 1);
}

}  // namespace
}  // namespace QV::Foundation
