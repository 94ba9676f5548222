#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/Timer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace tk {
namespace {

using namespace std::chrono_literals;

class ClockTest : public tk::testing::ToolkitTest {};

TEST_F(ClockTest, EventsFireInTimeOrderEachAtItsMoment) {
  std::vector<std::pair<std::string, double>> fired;
  Clock& clock = Clock::shared();
  auto record = [&](std::string name) { return [&, name] { fired.emplace_back(name, clock.now()); }; };
  clock.schedule(0.3, record("c"));
  clock.schedule(0.1, record("a"));
  clock.schedule(0.3, record("d"));  // same moment: after c, which was scheduled first
  clock.schedule(0.2, [&] {
    fired.emplace_back("b", clock.now());
    clock.schedule(0.25, record("b+"));  // scheduled on the way, still due within the step
  });
  clock.schedule(0.5, record("late"));
  advance(0.4);
  const std::vector<std::pair<std::string, double>> expected{{"a", 0.1}, {"b", 0.2}, {"b+", 0.25}, {"c", 0.3}, {"d", 0.3}};
  EXPECT_EQ(fired, expected);
  EXPECT_DOUBLE_EQ(clock.now(), 0.4);
  EXPECT_EQ(clock.scheduledCount(), 1u);
}

TEST_F(ClockTest, AdvanceRunsTheMainQueueBetweenEvents) {
  std::vector<std::string> order;
  Clock::shared().schedule(0.1, [&] {
    order.push_back("first");
    MainQueue::async([&] { order.push_back("posted by first"); });
  });
  Clock::shared().schedule(0.2, [&] { order.push_back("second"); });
  MainQueue::async([&] { order.push_back("posted before"); });
  advance(1.0);
  EXPECT_EQ(order, (std::vector<std::string>{"posted before", "first", "posted by first", "second"}));
}

TEST_F(ClockTest, BadStepsAreRefused) {
  QV::Foundation::CLogCapture log;
  advance(-1.0);
  advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(now(), 0.0);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(Clock::shared().schedule(1.0, nullptr), 0u);
}

TEST_F(ClockTest, DelayedCallsCancelByIdOrByOwner) {
  int owner = 0, other = 0;
  std::vector<int> ran;
  MainQueue::after(0.5, [&] { ran.push_back(1); }, &owner);
  const auto id = MainQueue::after(0.5, [&] { ran.push_back(2); });
  MainQueue::after(0.2, [&] { ran.push_back(3); }, &owner);
  MainQueue::after(0.3, [&] { ran.push_back(4); }, &other);
  EXPECT_TRUE(MainQueue::cancel(id));
  EXPECT_FALSE(MainQueue::cancel(id));
  EXPECT_EQ(MainQueue::cancelAll(&owner), 2u);
  advance(1.0);
  EXPECT_EQ(ran, std::vector<int>{4});
}

TEST_F(ClockTest, DelayedCallsFromAnotherThreadRunOnTheMainThread) {
  bool onMain = false;
  std::thread([&] { MainQueue::after(0.1, [&] { onMain = MainQueue::isMainThread(); }); }).join();
  EXPECT_FALSE(onMain);
  advance(0.1);
  EXPECT_TRUE(onMain);
}

TEST_F(ClockTest, RepeatingTimersFireEveryIntervalUntilInvalidated) {
  std::vector<double> times;
  TimerPtr timer = Timer::scheduled(0.2, true, [&](Timer& t) {
    times.push_back(now());
    if (times.size() == 4) t.invalidate();
  });
  advance(0.5);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_DOUBLE_EQ(times[0], 0.2);
  EXPECT_DOUBLE_EQ(times[1], 0.4);
  advance(10.0);
  EXPECT_EQ(times.size(), 4u);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(ClockTest, OneShotTimersInvalidateThemselvesAndKeepTheirUserInfo) {
  int fired = 0;
  std::string info;
  std::weak_ptr<Timer> weak;
  {
    TimerPtr timer = Timer::scheduled(1.0, false, [&](Timer& t) {
      ++fired;
      info = std::any_cast<std::string>(t.userInfo());
      EXPECT_TRUE(t.isValid());  // still valid while it fires
    }, std::string("kOnlyOnceIdentifier"));
    weak = timer;
  }
  // The run loop keeps a scheduled timer alive, then lets it go.
  EXPECT_FALSE(weak.expired());
  advance(1.0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(info, "kOnlyOnceIdentifier");
  EXPECT_TRUE(weak.expired());
  advance(5.0);
  EXPECT_EQ(fired, 1);
}

TEST_F(ClockTest, TimersCanBeRescheduledAndFiredByHand) {
  int fired = 0;
  TimerPtr timer = Timer::scheduled(1.0, false, [&](Timer&) { ++fired; });
  timer->setFireDate(0.25);
  advance(0.3);
  EXPECT_EQ(fired, 1);

  TimerPtr repeating = Timer::scheduled(1.0, true, [&](Timer&) { ++fired; });
  repeating->fire();  // now, without moving its schedule
  EXPECT_EQ(fired, 2);
  EXPECT_TRUE(repeating->isValid());
  advance(1.0);  // t = 1.3: its first scheduled firing
  EXPECT_EQ(fired, 3);
  repeating->invalidate();
  EXPECT_EQ(Timer::make(0.0, false, nullptr)->interval(), Timer::kMinimumInterval);
}

TEST_F(ClockTest, DisplayLinksTickOnTheRefreshGrid) {
  std::vector<double> stamps;
  DisplayLinkPtr link = DisplayLink::make([&](DisplayLink& l) { stamps.push_back(l.timestamp()); });
  link->setFrameInterval(4);
  link->add(DisplayLink::RunLoopMode::Common);
  advance(1.0);
  // From the first refresh after adding, every fourth: 1/60, 5/60, ..., 57/60.
  ASSERT_EQ(stamps.size(), 15u);
  EXPECT_DOUBLE_EQ(stamps.front(), 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(stamps[1], 5.0 / 60.0);
  EXPECT_DOUBLE_EQ(link->targetTimestamp(), 61.0 / 60.0);

  link->setPaused(true);
  advance(1.0);
  EXPECT_EQ(stamps.size(), 15u);
  link->setPaused(false);
  link->setFrameInterval(0);  // taken as 1
  EXPECT_EQ(link->frameInterval(), 1);
  advance(0.105);
  EXPECT_EQ(stamps.size(), 21u);  // refreshes 121 to 126
  link->invalidate();
  advance(1.0);
  EXPECT_EQ(stamps.size(), 21u);
}

TEST_F(ClockTest, TimersAndDisplayLinksInterleaveInTimeOrder) {
  std::vector<std::string> order;
  DisplayLinkPtr link = DisplayLink::make([&](DisplayLink&) { order.push_back("frame"); });
  link->setFrameInterval(6);  // every 0.1 s from 1/60
  TimerPtr timer = Timer::scheduled(0.05, false, [&](Timer&) { order.push_back("timer"); });
  MainQueue::after(0.12, [&] { order.push_back("delayed"); });
  link->add();
  advance(0.2);
  link->invalidate();
  EXPECT_EQ(order, (std::vector<std::string>{"frame", "timer", "frame", "delayed"}));
}

TEST_F(ClockTest, SynchronousPostFromTheMainThreadRunsInline) {
  bool ran = false;
  MainQueue::sync([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(ClockTest, SpinningWaitsLetMainQueueWorkRun) {
  // A worker signals through the main queue: a wait that blocked the main thread would never end.
  std::atomic<bool> signalled{false};
  bool done = false;
  std::thread worker([&] {
    std::this_thread::sleep_for(5ms);
    MainQueue::async([&] { done = true; });
    signalled = true;
  });
  EXPECT_TRUE(MainQueue::spinUntil([&] { return done; }, 10s));
  worker.join();
  EXPECT_TRUE(signalled);

  // A synchronous post from a worker while the main thread waits for that worker.
  std::atomic<bool> finished{false};
  int value = 0;
  std::thread poster([&] {
    MainQueue::sync([&] { value = 42; });
    finished = true;
  });
  EXPECT_TRUE(MainQueue::spinUntil([&] { return finished.load(); }, 10s));
  poster.join();
  EXPECT_EQ(value, 42);
}

TEST_F(ClockTest, SpinningWaitsRunDueEventsButDoNotMoveManualTime) {
  bool due = false, later = false;
  MainQueue::after(0.0, [&] { due = true; });
  MainQueue::after(1.0, [&] { later = true; });
  EXPECT_TRUE(MainQueue::spinUntil([&] { return due; }, 10s));
  EXPECT_FALSE(MainQueue::spinUntil([&] { return later; }, 20ms));
  EXPECT_EQ(now(), 0.0);
}

TEST_F(ClockTest, SwitchingTimeDropsScheduledWorkAndReleasesIt) {
  std::weak_ptr<Timer> weak = Timer::scheduled(1.0, true, [](Timer&) {});
  int ran = 0;
  MainQueue::after(0.5, [&] { ++ran; });
  EXPECT_FALSE(weak.expired());
  Clock::shared().useManualTime(10.0);
  EXPECT_TRUE(weak.expired());  // the run loop let go of it
  EXPECT_EQ(now(), 10.0);
  advance(5.0);
  EXPECT_EQ(ran, 0);
}

TEST_F(ClockTest, OnRealTimeQtsEventLoopFiresTimersAndDeliversPosts) {
  Clock::shared().useRealTime();
  MainQueue::attachToQtEventLoop();
  bool fired = false, posted = false;
  TimerPtr timer = Timer::scheduled(0.01, false, [&](Timer&) { fired = true; });
  std::thread([&] { MainQueue::async([&] { posted = true; }); }).join();
  // Only Qt's own event processing runs here: the timer and the post arrive through the event loop.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!(fired && posted) && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  MainQueue::detachFromQtEventLoop();
  Clock::shared().useManualTime(0.0);
  EXPECT_TRUE(fired);
  EXPECT_TRUE(posted);
}

}  // namespace
}  // namespace tk
