// The diagnostic pan recogniser: its difference velocities over the newest touches, the smoothed history
// and the printed report.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/signature/QVDebugPanGestureRecognizer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace {

using Entry = QV::Math::CVector3<double>;
using tk::TouchPhase;

class QVDebugPanGestureRecognizerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 400, 300));
    m_window->makeKeyAndVisible();
    m_view = std::make_shared<tk::View>(tk::Rect(50, 20, 300, 200));
    m_window->addSubview(m_view);
    m_other = std::make_shared<tk::View>(tk::Rect(0, 0, 10, 10));
    m_window->addSubview(m_other);
    m_recognizer = QVDebugPanGestureRecognizer::make();
    m_view->addGestureRecognizer(m_recognizer);
  }
  void TearDown() override {
    m_recognizer.reset();
    m_view.reset();
    m_other.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }

  // Touches in the view's coordinates, dt seconds after the one before.
  void Touch(TouchPhase phase, double x, double y, double dt = 0.1) {
    advance(dt);
    m_window->sendTouch(phase, tk::Point(50 + x, 20 + y));
  }

  tk::WindowPtr m_window;
  std::shared_ptr<tk::View> m_view;
  std::shared_ptr<tk::View> m_other;
  QVDebugPanGestureRecognizerPtr m_recognizer;
};

void ExpectPoint(const tk::Point& actual, double x, double y) {
  EXPECT_NEAR(actual.x, x, 1e-6);
  EXPECT_NEAR(actual.y, y, 1e-6);
}

TEST(QVDebugPanGestureRecognizer, VelocityForNeedsTimeToPass) {
  struct SCase {
    Entry a, b;
    double vx, vy;
  } cases[] = {
      {{0, 0, 1.0}, {10, -5, 1.5}, 20, -10},
      {{3, 4, 2.0}, {9, 4, 2.0}, 0, 0},    // the same timestamp
      {{3, 4, 2.0}, {9, 4, 1.0}, 0, 0},    // time running backwards
  };
  for (const SCase& c : cases) ExpectPoint(QVDebugPanGestureRecognizer::velocityFor(c.a, c.b), c.vx, c.vy);
}

TEST_F(QVDebugPanGestureRecognizerTest, DifferencesComeFromTheNewestTouches) {
  const tk::View* view = m_view.get();
  Touch(TouchPhase::Began, 10, 10);
  ASSERT_EQ(m_recognizer->locationAndTime().Size(), 1u);
  ASSERT_EQ(m_recognizer->velocities().Size(), 1u);
  ExpectPoint(m_recognizer->smoothedVelocityInView(view), 0, 0);
  ExpectPoint(m_recognizer->forwardDifferenceVelocityInView(view), 0, 0);
  ExpectPoint(m_recognizer->backwardDifferenceVelocityInView(view), 0, 0);

  // Two entries: backward is forward, no central difference yet.
  Touch(TouchPhase::Moved, 30, 10);
  ExpectPoint(m_recognizer->forwardDifferenceVelocityInView(view), 200, 0);
  ExpectPoint(m_recognizer->backwardDifferenceVelocityInView(view), 200, 0);
  ExpectPoint(m_recognizer->centralDifferenceVelocityInView(view), 0, 0);

  Touch(TouchPhase::Moved, 30, 50, 0.2);
  Touch(TouchPhase::Moved, 40, 50, 0.1);
  const auto& entries = m_recognizer->locationAndTime();
  ASSERT_EQ(entries.Size(), 4u);
  EXPECT_EQ(entries[0].x, 40.0);
  EXPECT_EQ(entries[0].y, 50.0);
  EXPECT_NEAR(entries[0].z - entries[1].z, 0.1, 1e-9);
  ExpectPoint(m_recognizer->forwardDifferenceVelocityInView(view), 100, 0);
  ExpectPoint(m_recognizer->backwardDifferenceVelocityInView(view), 0, 200);
  ExpectPoint(m_recognizer->centralDifferenceVelocityInView(view), 10 / 0.3, 40 / 0.3);

  // Each move added the backward difference of its moment to the smoothed history.
  const auto& velocities = m_recognizer->velocities();
  ASSERT_EQ(velocities.Size(), 4u);
  EXPECT_NEAR(velocities[0].y, 200, 1e-6);
  EXPECT_NEAR(velocities[1].x, 200, 1e-6);
  EXPECT_NEAR(velocities[2].x, 200, 1e-6);
  const tk::Point smoothed = m_recognizer->smoothedVelocityInView(view);
  EXPECT_GT(smoothed.y, 0.0);
  EXPECT_LT(smoothed.y, 200.0) << "the older moves take part";

  // Other views get nothing.
  for (const tk::View* other : {static_cast<const tk::View*>(m_other.get()), static_cast<const tk::View*>(nullptr)}) {
    ExpectPoint(m_recognizer->forwardDifferenceVelocityInView(other), 0, 0);
    ExpectPoint(m_recognizer->backwardDifferenceVelocityInView(other), 0, 0);
    ExpectPoint(m_recognizer->centralDifferenceVelocityInView(other), 0, 0);
    ExpectPoint(m_recognizer->smoothedVelocityInView(other), 0, 0);
    EXPECT_EQ(m_recognizer->velocitiesTextInView(other), "");
  }

  // A new touch starts both histories again.
  Touch(TouchPhase::Ended, 40, 50);
  Touch(TouchPhase::Began, 5, 6);
  EXPECT_EQ(m_recognizer->locationAndTime().Size(), 1u);
  EXPECT_EQ(m_recognizer->velocities().Size(), 1u);
  ExpectPoint(m_recognizer->smoothedVelocityInView(view), 0, 0);
}

TEST_F(QVDebugPanGestureRecognizerTest, TheReportListsTheNewestTouchesAndEveryEstimate) {
  Touch(TouchPhase::Began, 10, 10);
  Touch(TouchPhase::Moved, 30, 10);
  Touch(TouchPhase::Moved, 50, 10);
  Touch(TouchPhase::Moved, 70, 10);
  Touch(TouchPhase::Moved, 90, 10);
  const std::string text = m_recognizer->velocitiesTextInView(m_view.get());
  const auto& entries = m_recognizer->locationAndTime();
  char expected[256];
  std::snprintf(expected, sizeof expected, "\nlocationAndTimeCB(( 90.00  10.00 %10.2f)( 70.00  10.00 %10.2f)( 50.00  10.00 %10.2f))\n",
                entries[0].z, entries[1].z, entries[2].z);
  EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
  EXPECT_NE(text.find("\n forward difference velocity(  200.00     0.00) speed(   200.00) speedDifference("),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nbackward difference velocity(  200.00     0.00) speed(   200.00)"), std::string::npos) << text;
  EXPECT_NE(text.find("\n central difference velocity(  200.00     0.00) speed(   200.00)"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    circular buffer velocity("), std::string::npos) << text;
  EXPECT_NE(text.find("                    velocity("), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');

  testing::internal::CaptureStdout();
  m_recognizer->printVelocitiesInView(m_view.get());
  m_recognizer->printVelocitiesInView(m_other.get());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
}

}  // namespace
