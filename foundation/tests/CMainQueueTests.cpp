#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMainThread.h"

namespace QV::Foundation {
namespace {

using namespace std::chrono_literals;

// The queue is process-wide: every test leaves it empty and without a poster.
class CMainQueueTest : public ::testing::Test {
protected:
  void TearDown() override {
    Queue().SetPoster(nullptr);
    while (Queue().RunPending() > 0) {
    }
  }
  static CMainQueue& Queue() { return CMainQueue::Shared(); }
};

TEST_F(CMainQueueTest, SharedIsOneInstance) { EXPECT_EQ(&CMainQueue::Shared(), &CMainQueue::Shared()); }

TEST_F(CMainQueueTest, PostsFromAnyThreadRunOnTheMainThreadInOrder) {
  std::vector<int> order;
  bool allOnMain = true;
  Queue().Async([&] { order.push_back(0); });
  std::thread([&] {
    for (int i = 1; i <= 3; ++i)
      Queue().Async([&, i] {
        order.push_back(i);
        allOnMain = allOnMain && CMainThread::IsMainThread();
      });
  }).join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(Queue().PendingCount(), 4u);
  EXPECT_EQ(Queue().RunPending(), 4u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(Queue().RunPending(), 0u);
}

TEST_F(CMainQueueTest, AsyncOnTheMainThreadNeverRunsAtOnce) {
  bool ran = false;
  Queue().Async([&] { ran = true; });
  EXPECT_FALSE(ran);
  Queue().RunPending();
  EXPECT_TRUE(ran);
}

TEST_F(CMainQueueTest, BlocksQueuedWhileRunningWaitForTheNextTurn) {
  std::vector<std::string> order;
  Queue().Async([&] {
    order.push_back("first");
    Queue().Async([&] { order.push_back("queued by first"); });
  });
  Queue().Async([&] { order.push_back("second"); });
  EXPECT_EQ(Queue().RunPending(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Queue().RunPending(), 1u);
  EXPECT_EQ(order.back(), "queued by first");
}

TEST_F(CMainQueueTest, SyncOnTheMainThreadRunsAtOnce) {
  Queue().Async([] {});
  bool ran = false;
  Queue().Sync([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(Queue().PendingCount(), 1u);
}

TEST_F(CMainQueueTest, SyncFromAnotherThreadWaitsForTheMainThread) {
  std::atomic<bool> returned = false;
  std::atomic<bool> ranOnMain = false;
  std::thread worker([&] {
    Queue().Sync([&] { ranOnMain = CMainThread::IsMainThread(); });
    returned = true;
    Queue().Wake();
  });
  EXPECT_TRUE(Queue().RunUntil([&] { return returned.load(); }, 10s));
  worker.join();
  EXPECT_TRUE(ranOnMain);
}

TEST_F(CMainQueueTest, SyncRethrowsOnTheWaitingThread) {
  std::string caught;
  std::atomic<bool> returned = false;
  std::thread worker([&] {
    try {
      Queue().Sync([] { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
    returned = true;
    Queue().Wake();
  });
  EXPECT_TRUE(Queue().RunUntil([&] { return returned.load(); }, 10s));
  worker.join();
  EXPECT_EQ(caught, "refused");
}

TEST_F(CMainQueueTest, AThrowingBlockIsLoggedAndTheRestRun) {
  CLogCapture log;
  bool after = false;
  Queue().Async([] { throw std::runtime_error("bad block"); });
  Queue().Async([&] { after = true; });
  EXPECT_EQ(Queue().RunPending(), 2u);
  EXPECT_TRUE(after);
  EXPECT_EQ(log.Count("bad block"), 1);
}

TEST_F(CMainQueueTest, EmptyBlocksAreRefused) {
  CLogCapture log;
  Queue().Async(nullptr);
  Queue().Sync(nullptr);
  EXPECT_EQ(Queue().PendingCount(), 0u);
  EXPECT_EQ(log.Count("empty block"), 2);
}

TEST_F(CMainQueueTest, PumpingOffTheMainThreadIsRefused) {
  CLogCapture log;
  bool ran = false;
  Queue().Async([&] { ran = true; });
  std::size_t ranElsewhere = 99;
  bool untilElsewhere = true;
  std::thread([&] {
    ranElsewhere = Queue().RunPending();
    untilElsewhere = Queue().RunUntil([] { return true; }, 0ms);
  }).join();
  EXPECT_EQ(ranElsewhere, 0u);
  EXPECT_FALSE(untilElsewhere);
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.Count("off the main thread"), 2);
  // The block waited for the main thread, and runs there while what it writes to is still here.
  EXPECT_EQ(Queue().RunPending(), 1u);
  EXPECT_TRUE(ran);
}

TEST_F(CMainQueueTest, RunUntilReturnsFalseWhenTheTimeRunsOut) {
  bool ran = false;
  Queue().Async([&] { ran = true; });
  EXPECT_FALSE(Queue().RunUntil([] { return false; }, 1ms));
  // Queued blocks ran while it waited.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(Queue().RunUntil([] { return true; }, 0ms));
}

// A main thread that waits for other work serves only the posters that wait for it; asynchronous blocks
// keep their place for the next turn.
TEST_F(CMainQueueTest, WaitingForWaitedForBlocksLeavesAsynchronousOnesQueued) {
  std::vector<std::string> order;
  Queue().Async([&] { order.push_back("async before"); });
  std::atomic<bool> returned = false;
  std::thread worker([&] {
    Queue().Sync([&] { order.push_back("sync"); });
    Queue().Async([&] { order.push_back("async after"); });
    returned = true;
    Queue().Wake();
  });
  Queue().RunWaitedForUntil([&] { return returned.load(); });
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"sync"}));
  EXPECT_EQ(Queue().RunPending(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"sync", "async before", "async after"}));
}

// A stand-in for the application's event loop: it keeps what it is asked to run.
TEST_F(CMainQueueTest, APlugInPosterIsToldOfEveryPostAndDrainsInOrder) {
  std::vector<CMainQueue::Block> events;
  std::mutex eventsMutex;
  Queue().SetPoster([&](CMainQueue::Block block) {
    std::lock_guard lock(eventsMutex);
    events.push_back(std::move(block));
  });
  std::vector<int> order;
  Queue().Async([&] { order.push_back(1); });
  std::thread([&] { Queue().Async([&] { order.push_back(2); }); }).join();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(order.empty());
  events[0]();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  events[1]();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(CMainQueueTest, PlugingInWithBlocksWaitingAsksForADrain) {
  std::vector<int> order;
  Queue().Async([&] { order.push_back(1); });
  std::vector<CMainQueue::Block> events;
  Queue().SetPoster([&](CMainQueue::Block block) { events.push_back(std::move(block)); });
  ASSERT_EQ(events.size(), 1u);
  events[0]();
  EXPECT_EQ(order, (std::vector<int>{1}));
  Queue().SetPoster(nullptr);
  Queue().Async([&] { order.push_back(2); });
  EXPECT_EQ(events.size(), 1u);
  Queue().RunPending();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace QV::Foundation
