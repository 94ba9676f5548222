#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/CAnimation.h"

namespace QV::Foundation::Animation {
namespace {

// A clock stepped by hand, in milliseconds.
class CManualClock : public CHostClock {
public:
  unsigned long long Ticks() const override { return ticks; }
  double SecondsPerTick() const override { return 0.001; }
  unsigned long long ticks = 0;
};

// Journals every advance and its own deletion; an optional action runs inside Advance.
class CEvent : public IAnimationEvent {
public:
  CEvent(int id, std::vector<int>* advanced, std::vector<int>* deleted)
      : id(id), advanced(advanced), deleted(deleted) {}
  ~CEvent() override { deleted->push_back(id); }
  void Advance(const double* now) override {
    advanced->push_back(id);
    lastTime = *now;
    if (action) action();
  }
  int id;
  std::vector<int>* advanced;
  std::vector<int>* deleted;
  double lastTime = -1;
  std::function<void()> action;
};

class CAnimationTest : public ::testing::Test {
protected:
  CEvent* Event(int id) { return new CEvent(id, &advanced, &deleted); }
  std::shared_ptr<CManualClock> clock = std::make_shared<CManualClock>();
  std::vector<int> advanced;
  std::vector<int> deleted;
};

TEST_F(CAnimationTest, AdvancesInOrderWithTheClocksTime) {
  CAnimation list(clock);
  CEvent* a = Event(1);
  CEvent* b = Event(2);
  list.BeginAnimationEvent(a);
  list.BeginAnimationEvent(b, 0.5f);
  list.BeginAnimationEvent(nullptr);
  EXPECT_EQ(b->duration, 0.5f);
  EXPECT_EQ(b->delay, 0.0f);
  clock->ticks = 2500;
  list.Animate();
  EXPECT_EQ(list.CurrentTime(), 2.5);
  EXPECT_EQ(a->lastTime, 2.5);
  EXPECT_EQ(advanced, (std::vector<int>{1, 2}));
  list.StopAnimationEvent(a);
  list.StopAnimationEvent(b);
  list.FlushRemovedAnimationEvents();
  EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
  EXPECT_TRUE(list.ActiveEvents().empty());
}

TEST_F(CAnimationTest, AnEventStoppingItselfIsAdvancedThenDeleted) {
  CAnimation list(clock);
  CEvent* a = Event(1);
  a->action = [&] { list.StopAnimationEvent(a); };
  list.BeginAnimationEvent(a, 0.25f, 1.0f);
  EXPECT_EQ(a->delay, 0.25f);
  EXPECT_EQ(a->duration, 1.0f);
  list.BeginAnimationEvent(Event(2));
  list.Animate();
  EXPECT_EQ(advanced, (std::vector<int>{1, 2}));
  EXPECT_EQ(deleted, (std::vector<int>{1}));
  list.Animate();
  EXPECT_EQ(advanced, (std::vector<int>{1, 2, 2}));
  list.StopAnimationEvent(list.ActiveEvents().front());
  list.FlushRemovedAnimationEvents();
}

TEST_F(CAnimationTest, BegunTwiceAdvancesTwiceAndOneStopRemovesBoth) {
  CAnimation list(clock);
  CEvent* a = Event(1);
  list.BeginAnimationEvent(a);
  list.BeginAnimationEvent(a);
  list.Animate();
  EXPECT_EQ(advanced, (std::vector<int>{1, 1}));
  list.StopAnimationEvent(a);
  list.Animate();
  EXPECT_EQ(advanced, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(deleted, (std::vector<int>{1}));
  EXPECT_TRUE(list.ActiveEvents().empty());
}

// An event stopped twice before the flush (once by itself, once from outside) is deleted once.
TEST_F(CAnimationTest, StoppedTwiceIsDeletedOnce) {
  CAnimation list(clock);
  CEvent* a = Event(1);
  a->action = [&] { list.StopAnimationEvent(a); };
  list.BeginAnimationEvent(a);
  list.StopAnimationEvent(a);
  list.Animate();
  EXPECT_EQ(deleted, (std::vector<int>{1}));
}

TEST_F(CAnimationTest, EventsBegunDuringAPassWaitForTheNext) {
  CAnimation list(clock);
  CEvent* a = Event(1);
  CEvent* later = Event(9);
  a->action = [&] {
    if (list.ActiveEvents().size() < 20) list.BeginAnimationEvent(later);
  };
  list.BeginAnimationEvent(a);
  list.Animate();
  EXPECT_EQ(advanced, (std::vector<int>{1}));
  list.Animate();
  EXPECT_EQ(advanced, (std::vector<int>{1, 1, 9}));
  list.StopAnimationEvent(a);
  list.StopAnimationEvent(later);
  list.FlushRemovedAnimationEvents();
  EXPECT_EQ(deleted, (std::vector<int>{1, 9}));
}

TEST_F(CAnimationTest, DestroyingTheListDeletesOnlyStoppedEvents) {
  CEvent* kept = Event(1);
  {
    CAnimation list(clock);
    list.BeginAnimationEvent(kept);
    CEvent* stopped = Event(2);
    list.BeginAnimationEvent(stopped);
    list.StopAnimationEvent(stopped);
  }
  EXPECT_EQ(deleted, (std::vector<int>{2}));
  delete kept;
}

TEST(CAnimationInstance, SharedListAndReceivers) {
  EXPECT_EQ(&CAnimation::Instance(), &CAnimation::Instance());
  auto& receivers = Notification::INotifications<Notification::IAnimationNotification>::Receivers();
  EXPECT_TRUE(receivers.empty());
  Notification::IAnimationNotification receiver;
  receivers.push_back(&receiver);
  EXPECT_EQ(Notification::INotifications<Notification::IAnimationNotification>::Receivers().size(), 1u);
  receivers.clear();
}

}  // namespace
}  // namespace QV::Foundation::Animation
