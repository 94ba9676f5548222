#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/GestureArena.h"
#include "platform/toolkit/input/HoverGestureRecognizer.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/input/RotationGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using State = GestureRecognizerState;

const char* stateName(State state) {
  switch (state) {
    case State::Possible: return "possible";
    case State::Began: return "began";
    case State::Changed: return "changed";
    case State::Ended: return "ended";
    case State::Cancelled: return "cancelled";
    case State::Failed: return "failed";
  }
  return "?";
}

// Writes down what its view receives.
class TouchLogView : public View {
public:
  TouchLogView(const Rect& frame, std::vector<std::string>* log) : View(frame), m_log(log) {}
  void touchesBegan(const TouchSet&, const Event&) override { m_log->push_back("view began"); }
  void touchesMoved(const TouchSet&, const Event&) override { m_log->push_back("view moved"); }
  void touchesEnded(const TouchSet&, const Event&) override { m_log->push_back("view ended"); }
  void touchesCancelled(const TouchSet&, const Event&) override { m_log->push_back("view cancelled"); }

  bool overrides = false;
  bool overridesGestureRecognizer(const GestureRecognizer&) const override { return overrides; }

private:
  std::vector<std::string>* m_log;
};

// A delegate whose answers a test sets.
class ScriptedDelegate : public GestureRecognizerDelegate {
public:
  bool shouldBegin = true;
  bool receive = true;
  bool simultaneous = false;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return shouldBegin; }
  bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
  bool shouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer&) override { return simultaneous; }
};

// One step of a script of input: a touch, a pause on the clock, a touchpad step or a hover move.
struct Step {
  enum Kind { Touch, Wait, Transform, Hover, HoverExit } kind = Touch;
  TouchPhase phase = TouchPhase::Began;
  Point at;
  int id = 0;
  double seconds = 0.0;
  GesturePhase transformPhase = GesturePhase::Began;
  double scale = 1.0;
  double rotation = 0.0;
};

Step down(double x, double y, int id = 0) { return {Step::Touch, TouchPhase::Began, {x, y}, id}; }
Step move(double x, double y, int id = 0) { return {Step::Touch, TouchPhase::Moved, {x, y}, id}; }
Step up(double x, double y, int id = 0) { return {Step::Touch, TouchPhase::Ended, {x, y}, id}; }
Step cancel(double x, double y, int id = 0) { return {Step::Touch, TouchPhase::Cancelled, {x, y}, id}; }
Step wait(double seconds) {
  Step s;
  s.kind = Step::Wait;
  s.seconds = seconds;
  return s;
}
Step pad(GesturePhase phase, double scale, double rotation = 0.0) {
  Step s;
  s.kind = Step::Transform;
  s.transformPhase = phase;
  s.at = {100, 100};
  s.scale = scale;
  s.rotation = rotation;
  return s;
}
Step hover(double x, double y) {
  Step s;
  s.kind = Step::Hover;
  s.at = {x, y};
  return s;
}

class GestureTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    makeTree();
  }

  // A key window with the logging view inside it.
  void makeTree() {
    window = Window::make(Rect(0, 0, 300, 300));
    window->makeKeyAndVisible();
    view = std::make_shared<TouchLogView>(Rect(50, 50, 200, 200), &log);
    window->addSubview(view);
  }

  template <class R>
  std::shared_ptr<R> add(const std::string& name, View* on = nullptr) {
    auto recognizer = std::make_shared<R>([this, name](GestureRecognizer& r) {
      log.push_back(name + " " + stateName(r.state()));
    });
    (on ? on : view.get())->addGestureRecognizer(recognizer);
    return recognizer;
  }

  void run(const std::vector<Step>& steps) {
    for (const Step& s : steps) switch (s.kind) {
        case Step::Touch: window->sendTouch(s.phase, s.at, s.id); break;
        case Step::Wait: advance(s.seconds); break;
        case Step::Transform: window->sendTransform(s.transformPhase, s.at, s.scale, s.rotation); break;
        case Step::Hover: window->sendHover(s.at); break;
        case Step::HoverExit: window->sendHoverExit(); break;
      }
  }

  std::vector<std::string> log;
  WindowPtr window;
  std::shared_ptr<TouchLogView> view;
};

// --- Single recognisers, as tables of input and the calls their targets get ---

struct TapCase {
  const char* name;
  int taps;
  int touches;
  std::vector<Step> steps;
  std::vector<std::string> expected;  // the recogniser's calls only
};

class TapTable : public GestureTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTable, RecognisesOnlyWhatIsATap) {
  const TapCase& c = GetParam();
  auto tap = add<TapGestureRecognizer>("tap");
  tap->setNumberOfTapsRequired(c.taps);
  tap->setNumberOfTouchesRequired(c.touches);
  run(c.steps);
  std::vector<std::string> calls;
  for (const std::string& line : log)
    if (line.rfind("tap", 0) == 0) calls.push_back(line);
  EXPECT_EQ(calls, c.expected) << c.name;
  // Whatever happened, the recogniser is ready for the next gesture once the input is over (a tap that
  // began another gesture gives up waiting for its next tap).
  advance(1.0);
  EXPECT_EQ(tap->state(), State::Possible) << c.name;
  EXPECT_TRUE(window->gestureArena().participants().empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Taps, TapTable,
    ::testing::Values(
        TapCase{"a quick tap", 1, 1, {down(100, 100), wait(0.1), up(102, 101)}, {"tap ended"} },
        TapCase{"a slow press still taps", 1, 1, {down(100, 100), wait(2.0), up(100, 100)}, {"tap ended"} },
        TapCase{"moving too far is no tap", 1, 1, {down(100, 100), move(115, 100), up(115, 100)}, {} },
        TapCase{"a second finger spoils a one-finger tap", 1, 1,
                {down(100, 100, 0), down(120, 100, 1), up(100, 100, 0), up(120, 100, 1)}, {} },
        TapCase{"two fingers tap together", 1, 2,
                {down(100, 100, 0), down(120, 100, 1), up(100, 100, 0), up(120, 100, 1)}, {"tap ended"}},
        TapCase{"a double tap", 2, 1, {down(100, 100), up(100, 100), wait(0.2), down(101, 100), up(101, 100)},
                {"tap ended"} },
        TapCase{"the second tap comes too late", 2, 1,
                {down(100, 100), up(100, 100), wait(0.5), down(100, 100), up(100, 100)}, {} },
        TapCase{"the second tap lands elsewhere", 2, 1,
                {down(100, 100), up(100, 100), wait(0.1), down(160, 160), up(160, 160)}, {} },
        TapCase{"a cancelled touch", 1, 1, {down(100, 100), cancel(100, 100)}, {} }),
    [](const ::testing::TestParamInfo<TapCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(GestureTest, ASingleTapWaitsForTheDoubleTapToFail) {
  auto single = add<TapGestureRecognizer>("single");
  auto twice = add<TapGestureRecognizer>("double");
  twice->setNumberOfTapsRequired(2);
  single->requireGestureRecognizerToFail(twice);

  run({down(100, 100), up(100, 100)});
  EXPECT_TRUE(single->isWaitingForFailures());
  run({wait(0.39)});
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view ended"}));
  run({wait(0.02)});  // the double tap gives up at 0.4 s: the single tap is recognised then
  EXPECT_EQ(log.back(), "single ended");

  log.clear();
  run({down(100, 100), up(100, 100), wait(0.1), down(100, 100), up(100, 100), wait(1.0)});
  // The double tap wins; the single one, waiting for it, fails without a call.
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view ended", "view began", "view cancelled", "double ended"}));
}

TEST_F(GestureTest, ALongPressBeginsWhenItsTimeIsUp) {
  auto press = add<LongPressGestureRecognizer>("press");
  run({down(100, 100), wait(0.49)});
  EXPECT_EQ(press->state(), State::Possible);
  run({wait(0.01)});
  EXPECT_EQ(press->state(), State::Began);
  run({move(140, 100), up(140, 100)});
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view cancelled", "press began", "press changed", "press ended"}));

  log.clear();
  run({down(100, 100), move(111, 100), wait(1.0), up(111, 100)});  // moved beyond the allowance first
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view moved", "view ended"}));

  log.clear();
  press->setMinimumPressDuration(0.0);
  press->setAllowableMovement(INFINITY);
  run({down(100, 100)});
  EXPECT_EQ(press->state(), State::Began);  // at once, on the press itself
  run({cancel(100, 100)});
  EXPECT_EQ(log, (std::vector<std::string>{"press began", "press cancelled"}));
}

TEST_F(GestureTest, APanTranslatesFromWhereItWentDownAndMeasuresItsVelocity) {
  auto pan = add<PanGestureRecognizer>("pan");
  std::vector<Point> translations;
  pan->addTarget([&](GestureRecognizer&) { translations.push_back(pan->translationInView(view.get())); });
  run({down(100, 100), wait(0.01), move(105, 100)});
  EXPECT_EQ(pan->state(), State::Possible);  // within the hysteresis
  run({wait(0.01), move(112, 100)});
  EXPECT_EQ(pan->state(), State::Began);
  run({wait(0.01), move(120, 106)});
  EXPECT_EQ(translations, (std::vector<Point>{{12, 0}, {20, 6}}));
  // 20 points right and 6 down in the 30 ms since the touch went down.
  const Point velocity = pan->velocityInView(nullptr);
  EXPECT_NEAR(velocity.x, 2000.0 / 3.0, 1e-6);
  EXPECT_NEAR(velocity.y, 200.0, 1e-6);

  pan->setTranslation(Point(), view.get());
  run({wait(0.01), move(125, 106)});
  EXPECT_EQ(translations.back(), Point(5, 0));
  run({wait(0.5)});
  EXPECT_EQ(pan->velocityInView(nullptr), Point());  // resting too long: no velocity
  run({up(125, 106)});
  EXPECT_EQ(log.back(), "pan ended");
  EXPECT_EQ(std::count(log.begin(), log.end(), "view cancelled"), 1);

  // Scaled views see the translation in their own units.
  auto scaled = std::make_shared<View>(Rect(0, 0, 100, 100));
  scaled->setTransform(AffineTransform::makeScale(2, 2));
  view->addSubview(scaled);
  log.clear();
  translations.clear();
  run({down(100, 100), move(140, 100)});
  EXPECT_EQ(pan->translationInView(scaled.get()), Point(20, 0));
  run({up(140, 100)});
}

TEST_F(GestureTest, APanThatNeedsTwoTouchesKeepsItsTranslationWhenTouchesComeAndGo) {
  auto pan = add<PanGestureRecognizer>("pan");
  pan->setMinimumNumberOfTouches(2);
  run({down(100, 100, 0), move(130, 100, 0)});
  EXPECT_EQ(pan->state(), State::Possible);  // one finger moved: not enough touches
  run({down(130, 140, 1), move(150, 140, 1), move(150, 100, 0)});
  EXPECT_EQ(pan->state(), State::Changed);
  EXPECT_EQ(pan->translationInView(nullptr), Point(20, 0));
  run({up(150, 140, 1)});  // below the minimum: the pan ends
  EXPECT_EQ(log.back(), "pan ended");
  run({up(150, 100, 0)});
  EXPECT_EQ(pan->state(), State::Possible);
}

TEST_F(GestureTest, PinchAndRotationFromTwoTouches) {
  auto pinch = add<PinchGestureRecognizer>("pinch");
  auto rotation = add<RotationGestureRecognizer>("rotation");
  ScriptedDelegate both;
  both.simultaneous = true;
  pinch->setDelegate(&both);
  run({down(100, 150, 0), down(200, 150, 1), wait(0.1), move(220, 150, 1)});
  EXPECT_EQ(pinch->state(), State::Began);
  EXPECT_NEAR(pinch->scale(), 1.2, 1e-9);
  EXPECT_EQ(rotation->state(), State::Possible);
  // Turn the second touch a quarter round the first, keeping the distance.
  run({wait(0.1), move(100, 270, 1)});
  EXPECT_EQ(rotation->state(), State::Began);
  EXPECT_NEAR(rotation->rotation(), std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(pinch->scale(), 1.2, 1e-9);
  pinch->setScale(1.0);
  run({wait(0.1), move(100, 330, 1)});
  EXPECT_NEAR(pinch->scale(), 1.5, 1e-9);
  EXPECT_NEAR(pinch->velocity(), 5.0, 1e-6);
  run({up(100, 330, 1), up(100, 150, 0)});
  EXPECT_EQ(pinch->state(), State::Possible);
  EXPECT_NE(std::find(log.begin(), log.end(), "pinch ended"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "rotation ended"), log.end());
}

TEST_F(GestureTest, TheTouchpadPinchesAndRotatesThroughTransformEvents) {
  auto pinch = add<PinchGestureRecognizer>("pinch");
  auto rotation = add<RotationGestureRecognizer>("rotation");
  run({pad(GesturePhase::Began, 1.0), pad(GesturePhase::Changed, 1.25), pad(GesturePhase::Changed, 1.2)});
  EXPECT_NEAR(pinch->scale(), 1.5, 1e-9);
  EXPECT_EQ(pinch->locationInView(view.get()), Point(50, 50));
  run({pad(GesturePhase::Ended, 1.0)});
  EXPECT_EQ(log, (std::vector<std::string>{"pinch began", "pinch changed", "pinch ended"}));
  EXPECT_EQ(rotation->state(), State::Possible);  // it saw no turn: it failed and was reset

  log.clear();
  run({pad(GesturePhase::Began, 1.0, 0.1), pad(GesturePhase::Changed, 1.0, 0.2), pad(GesturePhase::Cancelled, 1.0)});
  EXPECT_EQ(log, (std::vector<std::string>{"rotation began", "rotation changed", "rotation cancelled"}));
  EXPECT_FALSE(window->sendTransform(GesturePhase::Changed, Point(100, 100), 1.1, 0.0));  // no gesture running
  EXPECT_FALSE(window->sendTransform(GesturePhase::Began, Point(100, 100), 0.0, 0.0));    // no scale is 0
}

TEST_F(GestureTest, HoveringFollowsThePointerInAndOut) {
  auto inner = std::make_shared<View>(Rect(0, 0, 50, 50));
  view->addSubview(inner);
  auto outer = add<HoverGestureRecognizer>("outer");
  auto hovering = add<HoverGestureRecognizer>("inner", inner.get());
  auto pan = add<PanGestureRecognizer>("pan");
  run({hover(20, 20), hover(60, 60), hover(70, 70)});  // outside the view first, then over the inner one
  EXPECT_EQ(hovering->locationInView(inner.get()), Point(20, 20));
  run({hover(150, 150), down(150, 150), move(180, 150)});
  EXPECT_EQ(pan->state(), State::Began);  // hovering keeps nothing from recognising
  run({up(180, 150)});
  window->sendHoverExit();
  EXPECT_EQ(log, (std::vector<std::string>{"inner began", "outer began", "inner changed", "outer changed",
                                           "inner ended", "outer changed", "view began", "view cancelled",
                                           "pan began", "pan ended", "outer ended"}));
  EXPECT_EQ(outer->state(), State::Possible);
}

// --- The arena ---

TEST_F(GestureTest, TheFirstToBeginKeepsTheOthersOut) {
  auto pan = add<PanGestureRecognizer>("pan");
  auto press = add<LongPressGestureRecognizer>("press");
  press->setAllowableMovement(INFINITY);
  run({down(100, 100), move(120, 100), wait(1.0), up(120, 100)});  // the pan began first
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view cancelled", "pan began", "pan ended"}));

  log.clear();
  run({down(100, 100), wait(0.6), move(150, 100), up(150, 100)});  // the press began first
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view cancelled", "press began", "press changed", "press ended"}));

  ScriptedDelegate together;
  together.simultaneous = true;
  pan->setDelegate(&together);
  log.clear();
  run({down(100, 100), wait(0.6), move(150, 100), up(150, 100)});
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view cancelled", "press began", "pan began",
                                           "press changed", "pan ended", "press ended"}));
}

TEST_F(GestureTest, DelegatesAndViewsDecideWhoBegins) {
  auto pan = add<PanGestureRecognizer>("pan");
  ScriptedDelegate delegate;
  pan->setDelegate(&delegate);
  delegate.shouldBegin = false;
  run({down(100, 100), move(150, 100), up(150, 100)});
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view moved", "view ended"}));

  delegate.shouldBegin = true;
  delegate.receive = false;  // the pan never sees the touch
  log.clear();
  run({down(100, 100), move(150, 100), up(150, 100)});
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view moved", "view ended"}));
  EXPECT_TRUE(pan->trackedTouches().empty());

  // A control under the touch keeps a superview's recogniser from acting on its gesture.
  delegate.receive = true;
  auto control = std::make_shared<TouchLogView>(Rect(0, 0, 100, 100), &log);
  control->overrides = true;
  view->addSubview(control);
  log.clear();
  run({down(60, 60), move(110, 60), up(110, 60)});
  EXPECT_EQ(std::count(log.begin(), log.end(), "pan began"), 0);
  EXPECT_EQ(log.back(), "view ended");
}

TEST_F(GestureTest, ARecogniserThatDoesNotCancelTouchesLeavesThemToTheView) {
  auto pan = add<PanGestureRecognizer>("pan");
  pan->setCancelsTouchesInView(false);
  run({down(100, 100), move(120, 100), move(130, 100), up(130, 100)});
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "pan began", "view moved", "pan changed", "view moved",
                                           "pan ended", "view ended"}));
}

TEST_F(GestureTest, DisablingOrRemovingARunningRecogniserCancelsIt) {
  auto pan = add<PanGestureRecognizer>("pan");
  run({down(100, 100), move(130, 100)});
  pan->setEnabled(false);
  EXPECT_EQ(log.back(), "pan cancelled");
  run({move(140, 100), up(140, 100)});
  EXPECT_EQ(std::count(log.begin(), log.end(), "pan changed"), 0);
  pan->setEnabled(true);

  log.clear();
  run({down(100, 100), move(130, 100)});
  view->removeGestureRecognizer(pan.get());
  EXPECT_EQ(log.back(), "pan cancelled");
  EXPECT_EQ(pan->view(), nullptr);
  run({up(130, 100)});

  view->addGestureRecognizer(pan);
  log.clear();
  run({down(100, 100), move(130, 100)});
  view->removeFromSuperview();  // its window goes: so does the gesture
  EXPECT_EQ(log.back(), "pan cancelled");
  EXPECT_TRUE(window->gestureArena().participants().empty());
  run({up(130, 100)});
}

// A recogniser keeps its touches and a touch keeps its view: a drag that never ends must not keep the
// tree alive once its window is gone, whether it began on a view or on the window itself.
TEST_F(GestureTest, AWindowThatGoesAwayDuringADragCancelsItAndFreesItsTree) {
  struct Case {
    const char* name;
    Point at;
    bool onWindow;
  };
  for (const Case& c : {Case{"on a view", {100, 100}, false}, Case{"on the window", {10, 10}, true}}) {
    makeTree();
    log.clear();
    auto pan = add<PanGestureRecognizer>("pan", c.onWindow ? static_cast<View*>(window.get()) : view.get());
    run({down(c.at.x, c.at.y), wait(0.01), move(c.at.x + 20, c.at.y), wait(0.01), move(c.at.x + 30, c.at.y)});
    ASSERT_EQ(window->activeTouchCount(), 1u) << c.name;
    ASSERT_FALSE(log.empty()) << c.name;
    ASSERT_EQ(log.back(), "pan changed") << c.name;
    const std::weak_ptr<Window> weakWindow = window;
    const std::weak_ptr<View> weakView = view;
    const std::weak_ptr<PanGestureRecognizer> weakPan = pan;

    pan.reset();
    view.reset();
    window.reset();
    EXPECT_TRUE(weakWindow.expired()) << c.name;
    EXPECT_TRUE(weakView.expired()) << c.name;
    EXPECT_TRUE(weakPan.expired()) << c.name;
    EXPECT_EQ(log.back(), "pan cancelled") << c.name;
  }
}

TEST_F(GestureTest, ARecogniserWaitingForAnotherFailsWhenThatOneRecognises) {
  auto press = add<LongPressGestureRecognizer>("press");
  auto pan = add<PanGestureRecognizer>("pan");
  pan->requireGestureRecognizerToFail(press);
  press->setAllowableMovement(INFINITY);
  // The pan moved far enough but is held until the press decides: the press wins.
  run({down(100, 100), move(130, 100)});
  EXPECT_TRUE(pan->isWaitingForFailures());
  run({wait(0.5), up(130, 100)});
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view moved", "view cancelled", "press began", "press ended"}));

  // With the press's allowance back, moving fails the press and the pan begins at once.
  press->setAllowableMovement(10);
  log.clear();
  run({down(100, 100), move(130, 100), move(140, 100), up(140, 100)});
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view cancelled", "pan began", "pan changed", "pan ended"}));
}

TEST_F(GestureTest, AButtonTakesItsOwnTapFromASuperviewsTapRecogniser) {
  auto tap = add<TapGestureRecognizer>("tap");
  auto doubleTap = add<TapGestureRecognizer>("double");
  doubleTap->setNumberOfTapsRequired(2);
  auto button = Button::make(ButtonType::Custom, Rect(0, 0, 60, 30));
  int pressed = 0;
  button->addAction(ControlEvents::TouchUpInside, [&](Control&, const Event*) { ++pressed; });
  view->addSubview(button);
  run({down(60, 60), up(60, 60), wait(1.0)});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "tap ended"), 0);
  // A double tap is not the button's kind of gesture.
  run({down(60, 60), up(60, 60), down(60, 60), up(60, 60), wait(1.0)});
  EXPECT_EQ(std::count(log.begin(), log.end(), "double ended"), 1);
  // Beside the button the tap is the superview's.
  run({down(150, 150), up(150, 150), wait(1.0)});
  EXPECT_EQ(std::count(log.begin(), log.end(), "tap ended"), 1);
}

}  // namespace
}  // namespace tk
