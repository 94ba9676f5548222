#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

std::string eventNames(unsigned events) {
  static const std::pair<unsigned, const char*> kNames[] = {
      {ControlEvents::TouchDown, "Down"},           {ControlEvents::TouchDownRepeat, "DownRepeat"},
      {ControlEvents::TouchDragInside, "DragInside"}, {ControlEvents::TouchDragOutside, "DragOutside"},
      {ControlEvents::TouchDragEnter, "DragEnter"}, {ControlEvents::TouchDragExit, "DragExit"},
      {ControlEvents::TouchUpInside, "UpInside"},   {ControlEvents::TouchUpOutside, "UpOutside"},
      {ControlEvents::TouchCancel, "Cancel"},       {ControlEvents::ValueChanged, "ValueChanged"},
      {ControlEvents::PrimaryActionTriggered, "Primary"}};
  std::string text;
  for (const auto& [bit, name] : kNames)
    if (events & bit) text += (text.empty() ? "" : "|") + std::string(name);
  return text;
}

// Tells of each change of its highlight.
class HighlightLoggingControl : public Control {
public:
  HighlightLoggingControl(const Rect& frame, std::vector<std::string>* log) : Control(frame), m_log(log) {}
  void setHighlighted(bool highlighted) override {
    if (highlighted != isHighlighted()) m_log->push_back(highlighted ? "highlight on" : "highlight off");
    Control::setHighlighted(highlighted);
  }

private:
  std::vector<std::string>* m_log;
};

class ControlTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 400, 400));
    window->makeKeyAndVisible();
    // At (150, 150), 100 x 40: with the tracking margin, touches count as inside from (80, 80) to (320, 260).
    control = std::make_shared<HighlightLoggingControl>(Rect(150, 150, 100, 40), &highlights);
    window->addSubview(control);
    for (unsigned bit = 1; bit != 0 && bit <= ControlEvents::MenuActionTriggered; bit <<= 1)
      control->addAction(bit, [this, bit](Control&, const Event*) { sent.push_back(eventNames(bit)); });
  }

  struct Step {
    TouchPhase phase;
    Point at;
  };
  void play(const std::vector<Step>& steps) {
    for (const Step& step : steps) window->sendTouch(step.phase, step.at);
  }

  WindowPtr window;
  std::shared_ptr<HighlightLoggingControl> control;
  std::vector<std::string> sent, highlights;
};

TEST_F(ControlTest, TouchesBecomeControlEvents) {
  using P = TouchPhase;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"tap", {{P::Began, {160, 160}}, {P::Ended, {160, 160}}}, {"Down", "UpInside"}},
      {"drag within the margin",
       {{P::Began, {160, 160}}, {P::Moved, {300, 250}}, {P::Ended, {300, 250}}},
       {"Down", "DragInside", "UpInside"}},
      {"drag out and let go",
       {{P::Began, {160, 160}}, {P::Moved, {200, 170}}, {P::Moved, {200, 300}}, {P::Moved, {200, 320}},
        {P::Ended, {200, 320}}},
       {"Down", "DragInside", "DragExit", "DragOutside", "DragOutside", "UpOutside"}},
      {"out and back in",
       {{P::Began, {160, 160}}, {P::Moved, {200, 300}}, {P::Moved, {200, 255}}, {P::Ended, {200, 255}}},
       {"Down", "DragExit", "DragOutside", "DragEnter", "DragInside", "UpInside"}},
      {"cancelled", {{P::Began, {160, 160}}, {P::Moved, {170, 160}}, {P::Cancelled, {170, 160}}},
       {"Down", "DragInside", "Cancel"}},
      {"begins outside", {{P::Began, {100, 100}}, {P::Ended, {160, 160}}}, {}},
  };
  for (const Case& c : cases) {
    sent.clear();
    advance(1.0);  // no tap follows another
    play(c.steps);
    EXPECT_EQ(sent, c.events) << c.name;
    EXPECT_FALSE(control->isHighlighted()) << c.name;
    EXPECT_FALSE(control->isTracking()) << c.name;
  }
}

TEST_F(ControlTest, ButtonsAddThePrimaryActionAndQuickTapsRepeat) {
  window->sendTouch(TouchPhase::Began, Point(160, 160));
  window->sendTouch(TouchPhase::Ended, Point(160, 160));
  advance(0.1);
  window->sendTouch(TouchPhase::Began, Point(160, 160));
  window->sendTouch(TouchPhase::Ended, Point(160, 160));
  // A plain control sends no primary action; the second press of a double click repeats.
  EXPECT_EQ(sent, (std::vector<std::string>{"Down", "UpInside", "Down", "DownRepeat", "UpInside"}));
}

TEST_F(ControlTest, TheHighlightFollowsTheTouchAndSubclassesAreTold) {
  window->sendTouch(TouchPhase::Began, Point(160, 160));
  EXPECT_TRUE(control->isHighlighted());
  EXPECT_EQ(control->state(), ControlState::Highlighted);
  window->sendTouch(TouchPhase::Moved, Point(200, 300));
  EXPECT_FALSE(control->isHighlighted());
  EXPECT_FALSE(control->isTouchInside());
  window->sendTouch(TouchPhase::Moved, Point(200, 200));
  EXPECT_TRUE(control->isHighlighted());
  window->sendTouch(TouchPhase::Ended, Point(200, 200));
  EXPECT_EQ(highlights, (std::vector<std::string>{"highlight on", "highlight off", "highlight on", "highlight off"}));
}

TEST_F(ControlTest, ADisabledControlTakesNoTouches) {
  auto behind = View::make(Rect(0, 0, 400, 400));
  window->insertSubview(behind, 0);
  control->setEnabled(false);
  EXPECT_EQ(control->state(), ControlState::Disabled);
  EXPECT_EQ(window->hitTest(Point(160, 160), nullptr), behind.get());
  window->sendTouch(TouchPhase::Began, Point(160, 160));
  window->sendTouch(TouchPhase::Ended, Point(160, 160));
  EXPECT_TRUE(sent.empty());

  // Disabled under a touch: the control lets go without another event.
  control->setEnabled(true);
  advance(1.0);
  window->sendTouch(TouchPhase::Began, Point(160, 160));
  control->setEnabled(false);
  EXPECT_FALSE(control->isHighlighted());
  window->sendTouch(TouchPhase::Ended, Point(160, 160));
  EXPECT_EQ(sent, (std::vector<std::string>{"Down"}));
}

TEST_F(ControlTest, ActionsReadTheTouchesOfTheEvent) {
  std::vector<Point> points;
  control->addAction(ControlEvents::TouchDragInside, [&](Control& sender, const Event* event) {
    ASSERT_NE(event, nullptr);
    const TouchSet touches = event->touchesForView(&sender);
    ASSERT_EQ(touches.size(), 1u);
    points.push_back(touches.front()->locationIn(&sender));
  });
  window->sendTouch(TouchPhase::Began, Point(160, 160));
  window->sendTouch(TouchPhase::Moved, Point(175, 165));
  window->sendTouch(TouchPhase::Ended, Point(175, 165));
  EXPECT_EQ(points, (std::vector<Point>{Point(25, 15)}));
  // Sent from code, an action has no event.
  bool sawNull = false;
  control->addAction(ControlEvents::ValueChanged, [&](Control&, const Event* event) { sawNull = event == nullptr; });
  control->sendActionsForControlEvents(ControlEvents::ValueChanged);
  EXPECT_TRUE(sawNull);
}

class ControlActionTest : public tk::testing::ToolkitTest {
protected:
  ControlPtr control = Control::make(Rect(0, 0, 50, 50));
  std::vector<std::string> calls;
  Control::Action note(std::string name) {
    return [this, name](Control&, const Event*) { calls.push_back(name); };
  }
};

TEST_F(ControlActionTest, TargetsListAndRemoveTheirActions) {
  int screen = 0, other = 0;
  control->addAction(ControlEvents::TouchUpInside, note("save"), &screen, "save:");
  control->addAction(ControlEvents::TouchUpInside | ControlEvents::TouchDown, note("flash"), &screen, "flash:");
  control->addAction(ControlEvents::ValueChanged, note("other"), &other, "changed:");
  control->addAction(ControlEvents::TouchUpInside, note("closure"));
  EXPECT_EQ(control->allTargets(), (std::vector<const void*>{&screen, &other}));
  EXPECT_EQ(control->actionsForTarget(&screen, ControlEvents::TouchUpInside),
            (std::vector<std::string>{"save:", "flash:"}));
  EXPECT_EQ(control->actionsForTarget(&screen, ControlEvents::TouchDown), (std::vector<std::string>{"flash:"}));
  EXPECT_EQ(control->allControlEvents(),
            ControlEvents::TouchUpInside | ControlEvents::TouchDown | ControlEvents::ValueChanged);

  control->sendActionsForControlEvents(ControlEvents::TouchUpInside | ControlEvents::TouchDown);
  EXPECT_EQ(calls, (std::vector<std::string>{"save", "flash", "closure"}));  // once each, in order

  control->removeTarget(&screen, ControlEvents::TouchUpInside, "save:");
  EXPECT_EQ(control->actionsForTarget(&screen, ControlEvents::AllEvents), (std::vector<std::string>{"flash:"}));
  control->removeTarget(&screen);
  EXPECT_EQ(control->allTargets(), (std::vector<const void*>{&other}));
  control->removeTarget(nullptr, ControlEvents::TouchUpInside);  // every action for the event
  EXPECT_TRUE(control->actions(ControlEvents::TouchUpInside).empty());
  EXPECT_EQ(control->actions().size(), 1u);
}

TEST_F(ControlActionTest, SettingTheBlockTwiceLeavesOneBlock) {
  int screen = 0;
  control->addAction(ControlEvents::TouchUpInside, note("target"), &screen, "tap:");
  control->setAction(ControlEvents::TouchUpInside, note("first"));
  const auto id = control->setAction(ControlEvents::TouchUpInside, note("second"));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(control->actions(ControlEvents::TouchUpInside).size(), 2u);  // the target's own stays
  control->sendActionsForControlEvents(ControlEvents::TouchUpInside);
  EXPECT_EQ(calls, (std::vector<std::string>{"target", "second"}));
  EXPECT_TRUE(control->removeAction(id));
  EXPECT_FALSE(control->removeAction(id));
}

TEST_F(ControlActionTest, ActionsMayChangeTheListAndDropTheControl) {
  Control::ActionId later = 0;
  auto window = Window::make(Rect(0, 0, 100, 100));
  window->addSubview(control);
  control->addAction(ControlEvents::TouchUpInside, [&](Control& sender, const Event*) {
    calls.push_back("first");
    sender.removeAction(later);
    sender.removeFromSuperview();
  });
  later = control->addAction(ControlEvents::TouchUpInside, note("removed before its turn"));
  std::weak_ptr<Control> weak = control;
  Control* raw = control.get();
  control.reset();  // the window holds the only reference now
  raw->sendActionsForControlEvents(ControlEvents::TouchUpInside);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(weak.expired());
}

TEST_F(ControlActionTest, BadActionsAreRefused) {
  QV::Foundation::CLogCapture log;
  EXPECT_EQ(control->addAction(ControlEvents::TouchDown, nullptr), 0u);
  EXPECT_EQ(control->addAction(0, note("never")), 0u);
  EXPECT_EQ(control->setAction(ControlEvents::TouchDown, nullptr), 0u);
  EXPECT_TRUE(control->actions().empty());
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(ControlActionTest, AlignmentsResolveForTheLayoutDirection) {
  control->setContentHorizontalAlignment(ContentHorizontalAlignment::Leading);
  EXPECT_EQ(control->effectiveContentHorizontalAlignment(), ContentHorizontalAlignment::Left);
  control->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
  EXPECT_EQ(control->effectiveContentHorizontalAlignment(), ContentHorizontalAlignment::Right);
  control->setContentHorizontalAlignment(ContentHorizontalAlignment::Center);
  EXPECT_EQ(control->effectiveContentHorizontalAlignment(), ContentHorizontalAlignment::Center);
  EXPECT_EQ(control->effectiveTintColor(), Control::defaultTintColor());
}

}  // namespace
}  // namespace tk
