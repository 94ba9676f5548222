#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CMainThread.h"

namespace QV::Foundation {
namespace {

using namespace std::chrono_literals;

class CDispatchQueueTest : public ::testing::Test {
protected:
  void TearDown() override {
    while (CMainQueue::Shared().RunPending() > 0) {
    }
  }
};

TEST_F(CDispatchQueueTest, BlocksRunOneAtATimeInSubmissionOrderOnOneThread) {
  CDispatchQueue queue("com.quorvane.test.order");
  EXPECT_EQ(queue.Label(), "com.quorvane.test.order");
  std::vector<int> order;
  std::atomic<int> running = 0;
  std::atomic<int> mostAtOnce = 0;
  std::thread::id queueThread;
  bool oneThread = true;
  for (int i = 0; i < 200; ++i) {
    queue.Async([&, i] {
      const int now = ++running;
      if (now > mostAtOnce) mostAtOnce = now;
      if (i == 0) queueThread = std::this_thread::get_id();
      oneThread = oneThread && std::this_thread::get_id() == queueThread;
      order.push_back(i);
      std::this_thread::yield();
      --running;
    });
  }
  queue.Sync([] {});
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(mostAtOnce, 1);
  EXPECT_TRUE(oneThread);
  EXPECT_NE(queueThread, std::this_thread::get_id());
}

TEST_F(CDispatchQueueTest, PostsFromSeveralThreadsKeepEachThreadsOrder) {
  CDispatchQueue queue("com.quorvane.test.posters");
  constexpr int kThreads = 4;
  constexpr int kEach = 100;
  std::vector<std::pair<int, int>> seen;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) queue.Async([&, t, i] { seen.emplace_back(t, i); });
    });
  for (auto& poster : posters) poster.join();
  queue.Sync([] {});
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
  int next[kThreads] = {};
  for (const auto& [t, i] : seen) EXPECT_EQ(i, next[t]++);
}

TEST_F(CDispatchQueueTest, SyncWaitsForTheBlockAndForEverythingQueuedBefore) {
  CDispatchQueue queue("com.quorvane.test.sync");
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::vector<std::string> order;
  queue.Async([&, open] {
    open.wait();
    order.push_back("async");
  });
  std::thread opener([&] { gate.set_value(); });
  queue.Sync([&] { order.push_back("sync"); });
  opener.join();
  EXPECT_EQ(order, (std::vector<std::string>{"async", "sync"}));
}

TEST_F(CDispatchQueueTest, IsCurrentOnlyInsideTheQueuesOwnBlocks) {
  CDispatchQueue queue("com.quorvane.test.current");
  CDispatchQueue other("com.quorvane.test.other");
  EXPECT_FALSE(queue.IsCurrent());
  bool inside = false;
  bool otherInside = true;
  bool insideOther = true;
  queue.Sync([&] {
    inside = queue.IsCurrent();
    otherInside = other.IsCurrent();
  });
  other.Sync([&] { insideOther = queue.IsCurrent(); });
  EXPECT_TRUE(inside);
  EXPECT_FALSE(otherInside);
  EXPECT_FALSE(insideOther);
  bool onThread = true;
  std::thread([&] { onThread = queue.IsCurrent(); }).join();
  EXPECT_FALSE(onThread);
}

TEST_F(CDispatchQueueTest, NestedSyncOnTheSameQueueRunsAtOnce) {
  CDispatchQueue queue("com.quorvane.test.nested");
  std::vector<std::string> order;
  queue.Sync([&] {
    order.push_back("outer begins");
    queue.Sync([&] {
      order.push_back("inner");
      EXPECT_TRUE(queue.IsCurrent());
    });
    order.push_back("outer ends");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
}

TEST_F(CDispatchQueueTest, DestroyingRunsWhatWasPostedIncludingWhatItPosts) {
  std::vector<int> order;
  {
    CDispatchQueue queue("com.quorvane.test.drain");
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    queue.Async([open] { open.wait(); });
    for (int i = 0; i < 50; ++i) queue.Async([&, i] { order.push_back(i); });
    queue.Async([&] { queue.Async([&] { order.push_back(50); }); });
    gate.set_value();
  }
  ASSERT_EQ(order.size(), 51u);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(CDispatchQueueTest, AQueueDestroyedFromItsOwnBlockLetsItsThreadFinish) {
  auto queue = std::make_unique<CDispatchQueue>("com.quorvane.test.self");
  std::promise<void> destroyed;
  auto done = destroyed.get_future();
  CDispatchQueue* raw = queue.get();
  raw->Async([owned = std::shared_ptr<CDispatchQueue>(std::move(queue)), &destroyed]() mutable {
    owned.reset();
    destroyed.set_value();
  });
  EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
}

TEST_F(CDispatchQueueTest, AThrowingAsyncBlockIsLoggedAndTheQueueGoesOn) {
  CLogCapture log;
  CDispatchQueue queue("com.quorvane.test.throw");
  queue.Async([] { throw std::runtime_error("broken block"); });
  bool after = false;
  queue.Sync([&] { after = true; });
  EXPECT_TRUE(after);
  EXPECT_EQ(log.Count("broken block"), 1);
  EXPECT_EQ(log.Count("com.quorvane.test.throw"), 1);
}

TEST_F(CDispatchQueueTest, SyncRethrowsOnTheCaller) {
  CDispatchQueue queue("com.quorvane.test.rethrow");
  EXPECT_THROW(queue.Sync([] { throw std::runtime_error("refused"); }), std::runtime_error);
  bool after = false;
  queue.Sync([&] { after = true; });
  EXPECT_TRUE(after);
}

TEST_F(CDispatchQueueTest, EmptyBlocksAreRefused) {
  CLogCapture log;
  CDispatchQueue queue("com.quorvane.test.empty");
  queue.Async(nullptr);
  queue.Sync(nullptr);
  queue.Sync([] {});
  EXPECT_EQ(log.Count("empty block"), 2);
}

// The main thread waits for the queue while the queued block waits for the main thread. What the block
// posts to the main thread without waiting runs only when the main thread pumps again.
TEST_F(CDispatchQueueTest, SyncFromTheMainThreadServesTheMainThreadHopsOfItsBlock) {
  ASSERT_TRUE(CMainThread::IsMainThread());
  CDispatchQueue queue("com.quorvane.test.mainhop");
  std::vector<std::string> order;
  queue.Sync([&] {
    order.push_back("queue");
    CMainQueue::Shared().Async([&] { order.push_back("main later"); });
    CMainQueue::Shared().Sync([&] {
      EXPECT_TRUE(CMainThread::IsMainThread());
      order.push_back("main");
    });
    order.push_back("queue again");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"queue", "main", "queue again"}));
  EXPECT_EQ(CMainQueue::Shared().RunPending(), 1u);
  EXPECT_EQ(order.back(), "main later");
}

TEST_F(CDispatchQueueTest, SyncFromAnotherThreadRunsOnTheQueueThread) {
  CDispatchQueue queue("com.quorvane.test.thread");
  std::thread::id queueThread;
  queue.Sync([&] { queueThread = std::this_thread::get_id(); });
  std::thread::id seen;
  std::thread::id caller;
  std::thread([&] {
    caller = std::this_thread::get_id();
    queue.Sync([&] { seen = std::this_thread::get_id(); });
  }).join();
  EXPECT_EQ(seen, queueThread);
  EXPECT_NE(seen, caller);
}

}  // namespace
}  // namespace QV::Foundation
