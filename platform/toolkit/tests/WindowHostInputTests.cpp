#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/toolkit/input/HoverGestureRecognizer.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/input/RotationGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/input/ToolTipInteraction.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/ScrollView.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {
namespace {

using State = GestureRecognizerState;

// Writes down the touches and presses it gets, and offers key commands.
class InputView : public View {
public:
  InputView(const Rect& frame, std::vector<std::string>* log) : View(frame), m_log(log) {}

  void touchesBegan(const TouchSet& t, const Event&) override {
    const Touch& touch = *t.front();
    m_log->push_back("touch type " + std::to_string(int(touch.type())) + " force " +
                     std::to_string(int(std::lround(touch.force() * 100))));
  }
  void pressesBegan(const PressSet& p, const Event&) override { note("began", p); }
  void pressesChanged(const PressSet& p, const Event&) override { note("changed", p); }
  void pressesEnded(const PressSet& p, const Event&) override { note("ended", p); }
  void pressesCancelled(const PressSet& p, const Event&) override { note("cancelled", p); }
  bool canBecomeFirstResponder() const override { return true; }
  std::vector<KeyCommandPtr> keyCommands() const override { return commands; }

  std::vector<KeyCommandPtr> commands;

private:
  void note(const char* phase, const PressSet& presses) {
    m_log->push_back(std::string("press ") + phase + " " + presses.front()->key().charactersIgnoringModifiers);
  }
  std::vector<std::string>* m_log;
};

class WindowHostInputTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 300, 200));
    view = std::make_shared<InputView>(Rect(0, 0, 300, 200), &log);
    window->addSubview(view);
    host = std::make_unique<WindowHost>(window);
    host->resize(300, 200);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    window->makeKeyWindow();
  }
  void TearDown() override {
    host.reset();
    ToolkitTest::TearDown();
  }

  template <class R>
  std::shared_ptr<R> add(const std::string& name) {
    auto recognizer = std::make_shared<R>([this, name](GestureRecognizer& r) {
      const char* states[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
      log.push_back(name + " " + states[int(r.state())]);
    });
    view->addGestureRecognizer(recognizer);
    return recognizer;
  }

  void wheel(QPoint angle, Qt::KeyboardModifiers modifiers) {
    const QPointF at(150, 100);
    QWheelEvent event(at, host->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host.get(), &event);
  }

  void native(Qt::NativeGestureType type, double value) {
    const QPointF at(150, 100);
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, host->mapToGlobal(at), value,
                              QPointF());
    QApplication::sendEvent(host.get(), &event);
  }

  std::vector<std::string> log;
  WindowPtr window;
  std::shared_ptr<InputView> view;
  std::unique_ptr<WindowHost> host;
};

TEST_F(WindowHostInputTest, AMouseDragIsAPan) {
  auto pan = add<PanGestureRecognizer>("pan");
  QTest::mousePress(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  QTest::mouseMove(host.get(), QPoint(70, 50));
  QTest::mouseMove(host.get(), QPoint(90, 60));
  EXPECT_EQ(pan->translationInView(view.get()), Point(40, 10));
  QTest::mouseRelease(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(90, 60));
  EXPECT_EQ(log, (std::vector<std::string>{"touch type 3 force 100", "pan began", "pan changed", "pan ended"}));
}

TEST_F(WindowHostInputTest, CtrlWheelPinchesAndCtrlShiftWheelRotatesUntilTheWheelRests) {
  auto pinch = add<PinchGestureRecognizer>("pinch");
  wheel(QPoint(0, 120), Qt::ControlModifier);
  wheel(QPoint(0, 240), Qt::ControlModifier);
  EXPECT_NEAR(pinch->scale(), std::pow(WindowHost::kWheelZoomPerNotch, 3), 1e-9);
  advance(WindowHost::kWheelGestureEnd * 0.9);
  wheel(QPoint(0, -120), Qt::ControlModifier);  // still the same gesture
  EXPECT_NEAR(pinch->scale(), std::pow(WindowHost::kWheelZoomPerNotch, 2), 1e-9);
  advance(WindowHost::kWheelGestureEnd);
  EXPECT_EQ(log, (std::vector<std::string>{"pinch began", "pinch changed", "pinch changed", "pinch ended"}));

  view->removeGestureRecognizer(pinch.get());
  auto rotation = add<RotationGestureRecognizer>("rotation");
  log.clear();
  wheel(QPoint(120, 0), Qt::ControlModifier | Qt::ShiftModifier);  // Shift turned the wheel sideways
  wheel(QPoint(0, 120), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_NEAR(rotation->rotation(), 2 * WindowHost::kWheelRotationPerNotch, 1e-9);
  advance(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"rotation began", "rotation changed", "rotation ended"}));
}

TEST_F(WindowHostInputTest, TheTouchpadsNativeGesturesPinchAndRotate) {
  auto pinch = add<PinchGestureRecognizer>("pinch");
  native(Qt::BeginNativeGesture, 0);
  native(Qt::ZoomNativeGesture, 0.5);
  native(Qt::ZoomNativeGesture, 0.2);
  EXPECT_NEAR(pinch->scale(), 1.8, 1e-9);
  EXPECT_EQ(pinch->locationInView(view.get()), Point(150, 100));
  native(Qt::EndNativeGesture, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"pinch began", "pinch changed", "pinch ended"}));

  view->removeGestureRecognizer(pinch.get());
  auto rotation = add<RotationGestureRecognizer>("rotation");
  native(Qt::BeginNativeGesture, 0);
  native(Qt::RotateNativeGesture, -90);  // Qt's degrees turn counter-clockwise
  EXPECT_NEAR(rotation->rotation(), std::numbers::pi / 2, 1e-9);
  native(Qt::EndNativeGesture, 0);
  EXPECT_EQ(rotation->state(), State::Possible);
}

TEST_F(WindowHostInputTest, TouchScreenPointsAreTouchesAndPinch) {
  auto pinch = add<PinchGestureRecognizer>("pinch");
  QPointingDevice* screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
  QTest::touchEvent(host.get(), screen).press(0, QPoint(100, 100)).press(1, QPoint(200, 100));
  QTest::touchEvent(host.get(), screen).stationary(0).move(1, QPoint(250, 100));
  EXPECT_NEAR(pinch->scale(), 1.5, 1e-9);
  QTest::touchEvent(host.get(), screen).release(0, QPoint(100, 100)).release(1, QPoint(250, 100));
  // The view saw both fingers go down; once the pinch began they were the pinch's.
  EXPECT_EQ(log, (std::vector<std::string>{"touch type 0 force 100", "touch type 0 force 100", "pinch began",
                                           "pinch ended"}));
  EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(WindowHostInputTest, APenKeepsItsPressureAndHoversAboveTheTablet) {
  auto hover = add<HoverGestureRecognizer>("hover");
  auto tablet = [&](QEvent::Type type, QPointF at, double pressure) {
    QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), at, host->mapToGlobal(at), pressure, 0, 0, 0, 0,
                       0, Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                       type == QEvent::TabletRelease || pressure == 0 ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(host.get(), &event);
  };
  tablet(QEvent::TabletMove, QPointF(40, 40), 0.0);  // above the tablet
  tablet(QEvent::TabletPress, QPointF(40, 40), 0.35);
  tablet(QEvent::TabletMove, QPointF(60, 40), 0.5);
  tablet(QEvent::TabletRelease, QPointF(60, 40), 0.0);
  EXPECT_EQ(log, (std::vector<std::string>{"hover began", "touch type 2 force 35"}));
  EXPECT_EQ(window->activeTouchCount(), 0u);
  EXPECT_EQ(hover->state(), State::Began);
}

TEST_F(WindowHostInputTest, ThePointerHoversUntilItLeaves) {
  auto hover = add<HoverGestureRecognizer>("hover");
  QTest::mouseMove(host.get(), QPoint(30, 30));
  QTest::mouseMove(host.get(), QPoint(40, 30));
  EXPECT_EQ(hover->locationInView(view.get()), Point(40, 30));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(host.get(), &leave);
  EXPECT_EQ(log, (std::vector<std::string>{"hover began", "hover changed", "hover ended"}));
}

TEST_F(WindowHostInputTest, KeysReachKeyCommandsThenResponders) {
  ASSERT_TRUE(view->becomeFirstResponder());
  int ups = 0, returns = 0;
  view->commands = {KeyCommand::make(KeyInput::UpArrow, 0, [&](KeyCommand&) { ++ups; }, "Previous"),
                    KeyCommand::make(KeyInput::Return, 0, [&](KeyCommand&) { ++returns; }, "Continue")};
  QTest::keyClick(host.get(), Qt::Key_Up);
  QTest::keyClick(host.get(), Qt::Key_Up, Qt::ShiftModifier);  // the flags must match exactly
  QTest::keyClick(host.get(), Qt::Key_Return);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(returns, 1);
  // Shift itself is a key that goes down and up around the arrow.
  EXPECT_EQ(log, (std::vector<std::string>{"press began ", "press began ArrowUp", "press ended ArrowUp", "press ended "}));

  // Holding O: the keyboard's repeats are changes, never new presses; losing the focus cancels it.
  log.clear();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, "o");
  QApplication::sendEvent(host.get(), &press);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, "o", true);
  QApplication::sendEvent(host.get(), &repeat);
  QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(host.get(), &focusOut);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_O, Qt::NoModifier, "o");
  QApplication::sendEvent(host.get(), &release);  // the key went up elsewhere: nothing more
  EXPECT_EQ(log, (std::vector<std::string>{"press began o", "press changed o", "press cancelled o"}));

  QTest::keyClick(host.get(), Qt::Key_Escape);
  EXPECT_EQ(log.back(), "press ended \x1b");
}

class ZoomContent : public ScrollViewDelegate {
public:
  ViewPtr content = View::make(Rect(0, 0, 600, 400));
  View* viewForZoomingInScrollView(ScrollView&) override { return content.get(); }
};

TEST_F(WindowHostInputTest, TheWheelScrollsAScrollViewAndCtrlWheelZoomsIt) {
  ZoomContent zoom;
  auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 300, 200));
  scroll->addSubview(zoom.content);
  scroll->setContentSize(Size(600, 400));
  scroll->setDelegate(&zoom);
  scroll->setMinimumZoomScale(0.5);
  scroll->setMaximumZoomScale(4.0);
  view->addSubview(scroll);

  wheel(QPoint(0, -120), Qt::NoModifier);  // towards the user: the content moves up
  EXPECT_GT(scroll->contentOffset().y, 0.0);
  EXPECT_EQ(scroll->zoomScale(), 1.0);

  wheel(QPoint(0, 120), Qt::ControlModifier);
  wheel(QPoint(0, 120), Qt::ControlModifier);
  advance(1.0);  // the wheel rests: the pinch ends
  EXPECT_NEAR(scroll->zoomScale(), std::pow(WindowHost::kWheelZoomPerNotch, 2), 1e-6);
  EXPECT_FALSE(scroll->isZooming());
  EXPECT_NEAR(scroll->contentSize().width, 600 * scroll->zoomScale(), 1e-6);
}


TEST_F(WindowHostInputTest, TheDesktopsToolTipRequestShowsTheViewsToolTip) {
  auto card = View::make(Rect(20, 20, 80, 60));
  window->addSubview(card);
  ToolTipInteraction::of(*card).setDefaultToolTip("Oil paint, thickly laid & <raised>");
  QHelpEvent over(QEvent::ToolTip, QPoint(40, 40), host->mapToGlobal(QPoint(40, 40)));
  EXPECT_TRUE(QApplication::sendEvent(host.get(), &over));
  // Shown as rich text (so that it wraps), the tip's own text escaped.
  EXPECT_EQ(QToolTip::text().toStdString(), "<qt>Oil paint, thickly laid &amp; &lt;raised&gt;</qt>");
  // Where no view has one, the tip goes and the request is left unanswered.
  QHelpEvent outside(QEvent::ToolTip, QPoint(250, 150), host->mapToGlobal(QPoint(250, 150)));
  QApplication::sendEvent(host.get(), &outside);
  EXPECT_FALSE(outside.isAccepted());
}

}  // namespace
}  // namespace tk
