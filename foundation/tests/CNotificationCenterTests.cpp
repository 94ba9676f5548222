#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CNotificationCenter.h"

namespace QV::Foundation {
namespace {

using namespace std::chrono_literals;

TEST(CNotificationCenter, DeliversByNameAndObject) {
  CNotificationCenter center;
  const int sender = 0, other = 0;
  std::vector<std::string> calls;
  auto note = [&calls](std::string what) {
    return [&calls, what](const sNotification& n) { calls.push_back(what + ":" + std::string(n.name)); };
  };
  center.AddObserver("changed", nullptr, note("any"));
  center.AddObserver("changed", &sender, note("sender"));
  center.AddObserver("", nullptr, note("all"));
  center.AddObserver("other", nullptr, note("other"));

  struct sCase {
    const char* name;
    const void* object;
    std::vector<std::string> expected;
  };
  const sCase cases[] = {
      {"changed", nullptr, {"any:changed", "all:changed"}},
      {"changed", &sender, {"any:changed", "sender:changed", "all:changed"}},
      {"changed", &other, {"any:changed", "all:changed"}},
      {"unknown", nullptr, {"all:unknown"}},
      {"other", &sender, {"all:other", "other:other"}},
  };
  for (const sCase& c : cases) {
    calls.clear();
    center.Post(c.name, c.object);
    EXPECT_EQ(calls, c.expected) << c.name;
  }
}

TEST(CNotificationCenter, PostsSynchronouslyOnThePostingThread) {
  CNotificationCenter center;
  std::thread::id seen;
  const void* object = nullptr;
  int marker = 0;
  center.AddObserver("n", nullptr, [&](const sNotification& n) {
    seen = std::this_thread::get_id();
    object = n.object;
  });
  std::thread::id poster;
  std::thread([&] {
    poster = std::this_thread::get_id();
    center.Post("n", &marker);
    // Delivered before Post returned.
    EXPECT_EQ(seen, poster);
  }).join();
  EXPECT_EQ(object, &marker);
}

TEST(CNotificationCenter, RemovedObserversAreNotCalled) {
  CNotificationCenter center;
  int first = 0, second = 0;
  const auto a = center.AddObserver("n", nullptr, [&](const sNotification&) { ++first; });
  const auto b = center.AddObserver("n", nullptr, [&](const sNotification&) { ++second; });
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(center.NumberOfObservers(), 2u);
  center.Post("n");
  EXPECT_TRUE(center.RemoveObserver(a));
  EXPECT_FALSE(center.RemoveObserver(a));
  EXPECT_FALSE(center.RemoveObserver(0));
  center.Post("n");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(center.NumberOfObservers(), 1u);
}

TEST(CNotificationCenter, ObserversMayRemoveThemselvesAndOthersWhileRunning) {
  CNotificationCenter center;
  int selfCalls = 0, laterCalls = 0, addedCalls = 0;
  CNotificationCenter::Token self = 0, later = 0;
  self = center.AddObserver("n", nullptr, [&](const sNotification&) {
    ++selfCalls;
    center.RemoveObserver(self);
    center.RemoveObserver(later);
    // Added during a post: waits for the next one.
    center.AddObserver("n", nullptr, [&](const sNotification&) { ++addedCalls; });
  });
  later = center.AddObserver("n", nullptr, [&](const sNotification&) { ++laterCalls; });
  center.Post("n");
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(laterCalls, 0);  // removed before its turn in the same post
  EXPECT_EQ(addedCalls, 0);
  center.Post("n");
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(addedCalls, 1);
}

TEST(CNotificationCenter, RemovalWaitsForACallRunningOnAnotherThread) {
  CNotificationCenter center;
  std::promise<void> entered;
  std::promise<void> release;
  auto releaseFuture = release.get_future().share();
  std::atomic<bool> finished = false;
  const auto token = center.AddObserver("n", nullptr, [&, releaseFuture](const sNotification&) {
    entered.set_value();
    releaseFuture.wait();
    finished = true;
  });
  std::thread poster([&] { center.Post("n"); });
  entered.get_future().wait();

  std::atomic<bool> removed = false;
  std::thread remover([&] {
    center.RemoveObserver(token);
    removed = true;
    // The observer had finished when removal returned.
    EXPECT_TRUE(finished.load());
  });
  release.set_value();
  remover.join();
  poster.join();
  EXPECT_TRUE(removed.load());
  EXPECT_TRUE(finished.load());
}

TEST(CNotificationCenter, AnEmptyObserverIsRefused) {
  CNotificationCenter center;
  CLogCapture log;
  EXPECT_EQ(center.AddObserver("n", nullptr, nullptr), 0u);
  EXPECT_EQ(log.Count("empty observer"), 1);
  EXPECT_EQ(center.NumberOfObservers(), 0u);
}

TEST(CNotificationCenter, DefaultCenterIsOneInstance) {
  EXPECT_EQ(&CNotificationCenter::DefaultCenter(), &CNotificationCenter::DefaultCenter());
}

}  // namespace
}  // namespace QV::Foundation
