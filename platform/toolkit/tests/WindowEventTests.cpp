#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {
namespace {

// Writes down every event it gets, with the touch location in its own coordinates.
class EventLogView : public View {
public:
  EventLogView(const Rect& frame, std::vector<std::string>* log, std::string name, bool handles = true)
      : View(frame), m_log(log), m_name(std::move(name)), m_handles(handles) {}

  void touchesBegan(const TouchSet& t, const Event& e) override {
    if (!m_handles) return View::touchesBegan(t, e);
    note("began", t);
  }
  void touchesMoved(const TouchSet& t, const Event& e) override {
    if (!m_handles) return View::touchesMoved(t, e);
    note("moved", t);
  }
  void touchesEnded(const TouchSet& t, const Event& e) override {
    if (!m_handles) return View::touchesEnded(t, e);
    note("ended", t);
  }
  void touchesCancelled(const TouchSet& t, const Event& e) override {
    if (!m_handles) return View::touchesCancelled(t, e);
    note("cancelled", t);
  }
  void scrollWheel(const Event& e) override {
    if (!m_handles) return View::scrollWheel(e);
    m_log->push_back(m_name + " scroll " + std::to_string(int(e.scrollDelta().y)));
  }
  void pressesBegan(const PressSet& p, const Event& e) override {
    if (!m_handles) return View::pressesBegan(p, e);
    m_log->push_back(m_name + " key " + std::to_string(p.front()->key().keyCode) + " " +
                     p.front()->key().charactersIgnoringModifiers);
  }
  bool canBecomeFirstResponder() const override { return true; }

private:
  void note(const char* what, const TouchSet& touches) {
    const Point p = touches.front()->locationIn(this);
    m_log->push_back(m_name + " " + what + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                     " taps " + std::to_string(touches.front()->tapCount()));
  }

  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_handles;
};

class WindowEventTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 200, 200));
    window->makeKeyAndVisible();  // a hidden window takes no events
    outer = std::make_shared<EventLogView>(Rect(0, 0, 200, 200), &log, "outer");
    inner = std::make_shared<EventLogView>(Rect(50, 50, 50, 50), &log, "inner");
    passive = std::make_shared<EventLogView>(Rect(120, 120, 50, 50), &log, "passive", false);
    window->addSubview(outer);
    outer->addSubview(inner);
    outer->addSubview(passive);
  }

  std::vector<std::string> log;
  WindowPtr window;
  std::shared_ptr<EventLogView> outer, inner, passive;
};

TEST_F(WindowEventTest, ATouchStaysWithTheViewItBeganIn) {
  EXPECT_TRUE(window->sendTouch(TouchPhase::Began, Point(60, 70)));
  EXPECT_TRUE(window->sendTouch(TouchPhase::Moved, Point(150, 10)));  // far outside the view
  EXPECT_TRUE(window->sendTouch(TouchPhase::Ended, Point(150, 10)));
  EXPECT_EQ(log, (std::vector<std::string>{"inner began 10,20 taps 1", "inner moved 100,-40 taps 1",
                                           "inner ended 100,-40 taps 1"}));
  EXPECT_EQ(window->activeTouchCount(), 0u);
  EXPECT_FALSE(window->sendTouch(TouchPhase::Moved, Point(1, 1)));  // no touch is down
}

TEST_F(WindowEventTest, UnhandledTouchesGoUpTheResponderChain) {
  window->sendTouch(TouchPhase::Began, Point(130, 125));
  window->sendTouch(TouchPhase::Ended, Point(130, 125));
  EXPECT_EQ(log, (std::vector<std::string>{"outer began 130,125 taps 1", "outer ended 130,125 taps 1"}));
}

TEST_F(WindowEventTest, QuickTapsCountUp) {
  for (int i = 0; i < 3; ++i) {
    window->sendTouch(TouchPhase::Began, Point(60, 60));
    window->sendTouch(TouchPhase::Ended, Point(60, 60));
    advance(0.1);
  }
  advance(1.0);
  window->sendTouch(TouchPhase::Began, Point(60, 60));
  EXPECT_EQ(log[0], "inner began 10,10 taps 1");
  EXPECT_EQ(log[2], "inner began 10,10 taps 2");
  EXPECT_EQ(log[4], "inner began 10,10 taps 3");
  EXPECT_EQ(log[6], "inner began 10,10 taps 1");
}

TEST_F(WindowEventTest, IgnoringInteractionDropsNewTouchesOnly) {
  window->sendTouch(TouchPhase::Began, Point(60, 60));
  Application::shared().beginIgnoringInteractionEvents();
  EXPECT_TRUE(window->sendTouch(TouchPhase::Ended, Point(60, 60)));  // already down: ends normally
  EXPECT_FALSE(window->sendTouch(TouchPhase::Began, Point(60, 60)));
  EXPECT_FALSE(window->sendScroll(Point(60, 60), Point(0, 10)));
  Application::shared().endIgnoringInteractionEvents();
  EXPECT_TRUE(window->sendTouch(TouchPhase::Began, Point(60, 60)));
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(WindowEventTest, ScrollingGoesToTheViewUnderThePointer) {
  window->sendScroll(Point(60, 60), Point(0, 40));
  window->sendScroll(Point(130, 130), Point(0, -40));  // the passive view hands it up
  EXPECT_EQ(log, (std::vector<std::string>{"inner scroll 40", "outer scroll -40"}));
}

TEST_F(WindowEventTest, KeysGoToTheFirstResponder) {
  Key key;
  key.keyCode = 41;
  key.charactersIgnoringModifiers = "\x1b";
  window->sendKey(PressPhase::Began, key);  // no first responder: the window has nothing to do with it
  window->sendKey(PressPhase::Ended, key);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(inner->becomeFirstResponder());
  EXPECT_TRUE(inner->isFirstResponder());
  window->sendKey(PressPhase::Began, key);
  EXPECT_EQ(log.back(), "inner key 41 \x1b");
  inner->removeFromSuperview();  // leaves the window: no longer first
  EXPECT_EQ(window->firstResponder(), nullptr);
  EXPECT_FALSE(View::make()->becomeFirstResponder());
}

TEST_F(WindowEventTest, TheHostTurnsQtInputIntoToolkitEvents) {
  WindowHost host(window);
  host.resize(200, 200);
  const QPointF inside(60, 70);
  QMouseEvent press(QEvent::MouseButtonPress, inside, host.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&host, &press);
  QMouseEvent move(QEvent::MouseMove, QPointF(65, 75), host.mapToGlobal(QPointF(65, 75)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&host, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(65, 75), host.mapToGlobal(QPointF(65, 75)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&host, &release);
  QWheelEvent wheel(inside, host.mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&host, &wheel);
  EXPECT_EQ(log, (std::vector<std::string>{"inner began 10,20 taps 1", "inner moved 15,25 taps 1",
                                           "inner ended 15,25 taps 1", "inner scroll 40"}));

  inner->becomeFirstResponder();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
  QApplication::sendEvent(&host, &key);
  EXPECT_EQ(log.back(), "inner key 29 z");
  EXPECT_EQ(WindowHost::modifierFlagsFromQt(Qt::ControlModifier | Qt::ShiftModifier),
            KeyModifierFlags::Command | KeyModifierFlags::Shift);
  EXPECT_EQ(window->bounds().size, Size(200, 200));
}

TEST_F(WindowEventTest, TheHostPaintsTheWindow) {
  window->setBackgroundColor(Color::red());
  WindowHost host(window);
  host.resize(40, 30);
  const QImage shot = host.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(shot, 20, 15), QColor(255, 0, 0)));
  EXPECT_EQ(window->bounds().size, Size(40, 30));
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

class ShakeView : public View {
public:
  explicit ShakeView(std::vector<std::string>* log) : m_log(log) {}
  void motionEnded(EventSubtype motion, const Event& event) override {
    m_log->push_back("shake " + std::to_string(int(motion)) + " " + std::to_string(int(event.type())));
  }

private:
  std::vector<std::string>* m_log;
};

class FocusableView : public View {
public:
  bool canBecomeFirstResponder() const override { return true; }
};

TEST_F(WindowEventTest, AShakeGoesUpTheChainFromTheFirstResponder) {
  std::vector<std::string> shakes;
  auto parent = std::make_shared<ShakeView>(&shakes);
  auto child = std::make_shared<FocusableView>();
  window->addSubview(parent);
  parent->addSubview(child);
  window->sendShake();  // no first responder: the window lets it go
  EXPECT_TRUE(shakes.empty());
  ASSERT_TRUE(child->becomeFirstResponder());
  window->sendShake();
  EXPECT_EQ(shakes, (std::vector<std::string>{"shake 1 1"}));
}

}  // namespace
}  // namespace tk
