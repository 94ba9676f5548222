// The pen-stroke recogniser of the signature pad: taps against strokes, location and velocity from the two
// newest samples, the stroke clipped to the edge it leaves through, several touches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/signature/QVUIStrokeGestureRecognizer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace {

using State = tk::GestureRecognizerState;
using tk::TouchPhase;

struct sReport {
  State state;
  tk::Point location;
  tk::Point velocity;
  bool tap;
};

class QVUIStrokeGestureRecognizerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 300, 200));
    m_window->makeKeyAndVisible();
    // The pad sits at (50, 20) in the window, 200 x 100 points.
    m_pad = std::make_shared<tk::View>(tk::Rect(50, 20, 200, 100));
    m_window->addSubview(m_pad);
    m_recognizer = QVUIStrokeGestureRecognizer::make([this](tk::GestureRecognizer& g) {
      auto& s = static_cast<QVUIStrokeGestureRecognizer&>(g);
      m_reports.push_back({s.state(), s.locationInView(m_pad.get()), s.velocityInView(m_pad.get()), s.isTap()});
    });
    m_pad->addGestureRecognizer(m_recognizer);
  }
  void TearDown() override {
    m_recognizer.reset();
    m_pad.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }

  // Touches in the pad's coordinates, a tenth of a second apart.
  void Touch(TouchPhase phase, double x, double y, int id = 0) {
    advance(0.1);
    m_window->sendTouch(phase, tk::Point(50 + x, 20 + y), id);
  }

  tk::WindowPtr m_window;
  std::shared_ptr<tk::View> m_pad;
  QVUIStrokeGestureRecognizerPtr m_recognizer;
  std::vector<sReport> m_reports;
};

TEST_F(QVUIStrokeGestureRecognizerTest, AMoveShorterThanTheTapRadiusStaysATapAndReportsNoChange) {
  Touch(TouchPhase::Began, 100, 50);
  Touch(TouchPhase::Moved, 114, 50);
  Touch(TouchPhase::Ended, 114, 50);
  ASSERT_EQ(m_reports.size(), 2u);
  EXPECT_EQ(m_reports[0].state, State::Began);
  EXPECT_EQ(m_reports[0].location, tk::Point(100, 50));
  EXPECT_EQ(m_reports[1].state, State::Ended);
  EXPECT_TRUE(m_reports[1].tap);
  // The newest sample followed the touch inside the radius.
  EXPECT_EQ(m_reports[1].location, tk::Point(114, 50));
  EXPECT_EQ(m_reports[1].velocity, tk::Point());
}

TEST_F(QVUIStrokeGestureRecognizerTest, AMoveOfExactlyTheRadiusIsAStrokeWithVelocityAgainstTheLastSampleInside) {
  Touch(TouchPhase::Began, 100, 50);
  Touch(TouchPhase::Moved, 105, 50);  // inside: replaces the newest sample
  Touch(TouchPhase::Moved, 109, 62);  // 9² + 12² = 225: no longer a tap
  ASSERT_EQ(m_reports.size(), 2u);
  EXPECT_EQ(m_reports[1].state, State::Changed);
  EXPECT_FALSE(m_reports[1].tap);
  // Against (105, 50), a tenth of a second earlier.
  EXPECT_NEAR(m_reports[1].velocity.x, 40.0, 1e-6);
  EXPECT_NEAR(m_reports[1].velocity.y, 120.0, 1e-6);
  // Back inside the radius it stays a stroke.
  Touch(TouchPhase::Moved, 100, 50);
  ASSERT_EQ(m_reports.size(), 3u);
  EXPECT_FALSE(m_reports[2].tap);
  EXPECT_EQ(m_reports[2].state, State::Changed);
}

TEST_F(QVUIStrokeGestureRecognizerTest, TwoMovesWithTheSameTimestampGiveZeroVelocity) {
  Touch(TouchPhase::Began, 10, 10);
  Touch(TouchPhase::Moved, 40, 10);
  m_window->sendTouch(TouchPhase::Moved, tk::Point(50 + 60, 20 + 10));  // no time passes
  ASSERT_EQ(m_reports.size(), 3u);
  EXPECT_EQ(m_reports[2].location, tk::Point(60, 10));
  EXPECT_EQ(m_reports[2].velocity, tk::Point());
}

struct sExitCase {
  const char* name;
  tk::Point inside, outside, clipped;
};

class StrokeExitTest : public QVUIStrokeGestureRecognizerTest, public ::testing::WithParamInterface<sExitCase> {};

TEST_P(StrokeExitTest, AStrokeLeavingThePadEndsCancelledOnTheEdge) {
  const sExitCase c = GetParam();
  Touch(TouchPhase::Began, 100, 50);
  Touch(TouchPhase::Moved, c.inside.x, c.inside.y);
  Touch(TouchPhase::Moved, c.outside.x, c.outside.y);
  ASSERT_EQ(m_reports.size(), 3u);
  EXPECT_EQ(m_reports[2].state, State::Cancelled);
  EXPECT_NEAR(m_reports[2].location.x, c.clipped.x, 1e-9);
  EXPECT_NEAR(m_reports[2].location.y, c.clipped.y, 1e-9);
  // The rest of the touch is not reported.
  Touch(TouchPhase::Moved, 100, 50);
  Touch(TouchPhase::Ended, 100, 50);
  EXPECT_EQ(m_reports.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Edges, StrokeExitTest,
                         ::testing::Values(sExitCase{"Right", {180, 50}, {220, 70}, {200, 60}},
                                           sExitCase{"Left", {40, 50}, {-20, 20}, {0, 30}},
                                           sExitCase{"Bottom", {100, 80}, {120, 120}, {110, 100}},
                                           sExitCase{"Top", {100, 20}, {100, -10}, {100, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QVUIStrokeGestureRecognizerTest, OtherViewsAndNoTouchGiveTheZeroPoint) {
  EXPECT_EQ(m_recognizer->locationInView(m_pad.get()), tk::Point());
  EXPECT_EQ(m_recognizer->firstLocation(), tk::Point(-1, -1));
  Touch(TouchPhase::Began, 30, 40);
  EXPECT_EQ(m_recognizer->locationInView(m_pad.get()), tk::Point(30, 40));
  EXPECT_EQ(m_recognizer->locationInView(m_window.get()), tk::Point());
  EXPECT_EQ(m_recognizer->velocityInView(nullptr), tk::Point());
}

TEST_F(QVUIStrokeGestureRecognizerTest, CancelledTouchesCancelTheStrokeAndTheNextStrokeStartsAfresh) {
  Touch(TouchPhase::Began, 10, 10);
  Touch(TouchPhase::Moved, 60, 10);
  Touch(TouchPhase::Cancelled, 60, 10);
  ASSERT_EQ(m_reports.size(), 3u);
  EXPECT_EQ(m_reports[2].state, State::Cancelled);
  Touch(TouchPhase::Began, 20, 30);
  ASSERT_EQ(m_reports.size(), 4u);
  EXPECT_EQ(m_reports[3].state, State::Began);
  EXPECT_TRUE(m_reports[3].tap);
  EXPECT_EQ(m_recognizer->firstLocation(), tk::Point(20, 30));
}

TEST_F(QVUIStrokeGestureRecognizerTest, ASecondFingerTakesNoPartInTheStroke) {
  Touch(TouchPhase::Began, 10, 10);
  Touch(TouchPhase::Began, 150, 80, 1);
  Touch(TouchPhase::Moved, 160, 80, 1);
  Touch(TouchPhase::Moved, 60, 10);
  Touch(TouchPhase::Ended, 60, 10);
  ASSERT_EQ(m_reports.size(), 3u);
  EXPECT_EQ(m_reports[1].location, tk::Point(60, 10));
  EXPECT_EQ(m_reports[2].state, State::Ended);
}

}  // namespace
