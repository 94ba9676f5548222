#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/CNotificationCenter.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace tk {
namespace {

TEST(NotificationCenter, DeliversSynchronouslyToMatchingObserversInOrder) {
  NotificationCenter center;
  int sender = 0, otherSender = 0;
  std::vector<std::string> calls;
  center.addObserver("kContentViewZoomNotification", nullptr, [&](const Notification&) { calls.push_back("any sender"); });
  center.addObserver("kContentViewZoomNotification", &sender, [&](const Notification& n) {
    calls.push_back("this sender");
    EXPECT_EQ(std::any_cast<double>(n.userInfo.at("scale")), 2.0);
  });
  center.addObserver("", nullptr, [&](const Notification& n) { calls.push_back("everything: " + n.name); });
  center.addObserver("kContentViewTapNotification", nullptr, [&](const Notification&) { calls.push_back("tap"); });

  center.post("kContentViewZoomNotification", &sender, {{"scale", 2.0}});
  EXPECT_EQ(calls, (std::vector<std::string>{"any sender", "this sender", "everything: kContentViewZoomNotification"}));
  calls.clear();
  center.post("kContentViewZoomNotification", &otherSender, {{"scale", 2.0}});
  EXPECT_EQ(calls, (std::vector<std::string>{"any sender", "everything: kContentViewZoomNotification"}));
}

TEST(NotificationCenter, ObserversAreRemovedByTokenOrByOwner) {
  NotificationCenter center;
  int owner = 0;
  int a = 0, b = 0, c = 0;
  const auto token = center.addObserver("A", nullptr, [&](const Notification&) { ++a; });
  center.addObserver("A", nullptr, [&](const Notification&) { ++b; }, &owner);
  center.addObserver("B", nullptr, [&](const Notification&) { ++c; }, &owner);
  center.removeObserver(token);
  center.post("A");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  center.removeObservers(&owner, "A");
  center.post("A");
  center.post("B");
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
  center.removeObservers(&owner);
  center.post("B");
  EXPECT_EQ(c, 1);
  EXPECT_EQ(center.observerCount(), 0u);
  EXPECT_EQ(center.addObserver("A", nullptr, nullptr), 0u);
}

TEST(NotificationCenter, AnObserverRemovedDuringADeliveryIsSkipped) {
  NotificationCenter center;
  int second = 0, self = 0;
  NotificationCenter::Token secondToken = 0, selfToken = 0;
  selfToken = center.addObserver("A", nullptr, [&](const Notification&) {
    ++self;
    center.removeObserver(selfToken);
    center.removeObserver(secondToken);
  });
  secondToken = center.addObserver("A", nullptr, [&](const Notification&) { ++second; });
  center.post("A");
  center.post("A");
  EXPECT_EQ(self, 1);
  EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, DeliveryHappensOnThePostingThread) {
  NotificationCenter center;
  std::thread::id seen;
  center.addObserver("kGraphicsViewWillRenderNotification", nullptr,
                     [&](const Notification&) { seen = std::this_thread::get_id(); });
  std::thread::id poster;
  std::thread([&] {
    poster = std::this_thread::get_id();
    center.post("kGraphicsViewWillRenderNotification");
  }).join();
  EXPECT_EQ(seen, poster);
}

TEST(NotificationCenter, TheDefaultCentreIsTheLibrariesCentre) {
  using QV::Foundation::CNotificationCenter;
  NotificationCenter& center = NotificationCenter::defaultCenter();
  int layer = 0;
  std::vector<std::string> seen;
  const auto token = center.addObserver("kCommonRenderContextFrameBufferChangedNotification", nullptr,
                                        [&](const Notification& n) {
                                          seen.push_back(n.name + (n.userInfo.empty() ? " without values" : ""));
                                        });
  CNotificationCenter::DefaultCenter().Post("kCommonRenderContextFrameBufferChangedNotification", &layer);
  center.removeObserver(token);
  EXPECT_EQ(seen, std::vector<std::string>{"kCommonRenderContextFrameBufferChangedNotification without values"});

  int heard = 0;
  const auto libraryToken = CNotificationCenter::DefaultCenter().AddObserver(
      "ColorAnalysisChanged", nullptr, [&](const QV::Foundation::sNotification&) { ++heard; });
  center.post("ColorAnalysisChanged", nullptr, {{"analysis", 1}});
  CNotificationCenter::DefaultCenter().RemoveObserver(libraryToken);
  EXPECT_EQ(heard, 1);
}

TEST(NotificationCenter, ValuesOfNestedPostsDoNotMix) {
  NotificationCenter center;
  std::vector<int> values;
  center.addObserver("outer", nullptr, [&](const Notification& n) {
    values.push_back(std::any_cast<int>(n.userInfo.at("v")));
    center.post("inner", nullptr, {{"v", 2}});
  });
  center.addObserver("inner", nullptr, [&](const Notification& n) { values.push_back(std::any_cast<int>(n.userInfo.at("v"))); });
  center.addObserver("outer", nullptr, [&](const Notification& n) { values.push_back(std::any_cast<int>(n.userInfo.at("v"))); });
  center.post("outer", nullptr, {{"v", 1}});
  EXPECT_EQ(values, (std::vector<int>{1, 2, 1}));

  // A post made straight on the libraries' centre from inside an observer carries no values.
  NotificationCenter& shared = NotificationCenter::defaultCenter();
  bool innerHadValues = true;
  const auto outer = shared.addObserver("outer", nullptr, [&](const Notification&) {
    QV::Foundation::CNotificationCenter::DefaultCenter().Post("inner");
  });
  const auto inner = shared.addObserver("inner", nullptr, [&](const Notification& n) { innerHadValues = !n.userInfo.empty(); });
  shared.post("outer", nullptr, {{"v", 1}});
  shared.removeObserver(outer);
  shared.removeObserver(inner);
  EXPECT_FALSE(innerHadValues);
}

}  // namespace
}  // namespace tk
