#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/controls/SegmentedControl.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

class SegmentedControlTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 400, 100));
    window->makeKeyAndVisible();
    control = SegmentedControl::make({"Mouse", "Trackpad", "Photo", "Camera"}, Rect(0, 0, 400, 32));
    window->addSubview(control);
    control->addAction(ControlEvents::ValueChanged, [this](Control& sender, const Event*) {
      picks.push_back(static_cast<SegmentedControl&>(sender).selectedSegmentIndex());
    });
  }
  // A tap in the middle of a segment (each is 100 points wide).
  void tap(int segment) {
    advance(1.0);
    window->sendTouch(TouchPhase::Began, Point(segment * 100 + 50, 16));
    window->sendTouch(TouchPhase::Ended, Point(segment * 100 + 50, 16));
  }

  WindowPtr window;
  SegmentedControlPtr control;
  std::vector<int> picks;
};

TEST_F(SegmentedControlTest, TapsSelectSegmentsAndReportChanges) {
  EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  tap(1);
  tap(1);  // already selected: nothing to report
  tap(3);
  EXPECT_EQ(picks, (std::vector<int>{1, 3}));
  EXPECT_EQ(control->selectedSegmentIndex(), 3);
  control->setSegmentEnabled(0, false);
  tap(0);
  EXPECT_EQ(control->selectedSegmentIndex(), 3);
  // A touch that slides to another segment picks the one it ends on; one that leaves picks nothing.
  window->sendTouch(TouchPhase::Began, Point(150, 16));
  window->sendTouch(TouchPhase::Moved, Point(250, 16));
  window->sendTouch(TouchPhase::Ended, Point(250, 16));
  EXPECT_EQ(control->selectedSegmentIndex(), 2);
  advance(1.0);
  window->sendTouch(TouchPhase::Began, Point(150, 16));
  window->sendTouch(TouchPhase::Ended, Point(150, 60));
  EXPECT_EQ(control->selectedSegmentIndex(), 2);
  EXPECT_EQ(picks, (std::vector<int>{1, 3, 2}));
}

TEST_F(SegmentedControlTest, AMomentaryControlReportsButKeepsNoSelection) {
  control->setMomentary(true);
  tap(2);
  tap(2);
  EXPECT_EQ(picks, (std::vector<int>{2, 2}));
  EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST_F(SegmentedControlTest, SegmentsComeAndGoWithTheSelection) {
  control->setSelectedSegmentIndex(2);  // "Photo"
  EXPECT_TRUE(picks.empty());
  control->insertSegment("Scan", 0);
  EXPECT_EQ(control->selectedSegmentIndex(), 3);
  EXPECT_EQ(control->titleForSegment(3), "Photo");
  control->insertSegment("Last", 99);  // clamped: appended
  EXPECT_EQ(control->titleForSegment(5), "Last");
  control->removeSegment(3);
  EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_EQ(control->numberOfSegments(), 5);

  QV::Foundation::CLogCapture log;
  control->removeSegment(7);
  control->setSelectedSegmentIndex(9);
  control->setTitle("x", -1);
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(control->numberOfSegments(), 5);
  EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  control->removeAllSegments();
  EXPECT_EQ(control->numberOfSegments(), 0);
  EXPECT_EQ(control->segmentAtPoint(Point(10, 10)), SegmentedControl::kNoSegment);
}

TEST_F(SegmentedControlTest, WidthsAreEqualOrFollowTheContent) {
  control->setTitle("An uncommonly long title", 1);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(control->rectForSegment(i).width(), 100) << i;
  control->setApportionsSegmentWidthsByContent(true);
  EXPECT_GT(control->rectForSegment(1).width(), control->rectForSegment(2).width());
  double total = 0;
  for (int i = 0; i < 4; ++i) total += control->rectForSegment(i).width();
  EXPECT_NEAR(total, 400, 1e-9);
  EXPECT_DOUBLE_EQ(control->rectForSegment(3).maxX(), 400);
  // A width of its own is kept; the others share what is left.
  control->setApportionsSegmentWidthsByContent(false);
  control->setWidth(160, 0);
  EXPECT_DOUBLE_EQ(control->rectForSegment(0).width(), 160);
  EXPECT_DOUBLE_EQ(control->rectForSegment(1).width(), 80);
  EXPECT_EQ(control->segmentAtPoint(Point(170, 5)), 1);
}

TEST_F(SegmentedControlTest, TitleAttributesPerStateFallBackToNormal) {
  TextAttributes normal, selected;
  normal.font = Font::systemFont(16);
  selected.foregroundColor = Color::red();
  control->setTitleTextAttributes(normal, ControlState::Normal);
  control->setTitleTextAttributes(selected, ControlState::Selected);
  EXPECT_EQ(control->titleTextAttributesForState(ControlState::Highlighted)->font->pointSize(), 16);
  EXPECT_EQ(control->titleTextAttributesForState(ControlState::Selected)->foregroundColor, Color::red());
  // Wider titles make a wider control when sized by content.
  control->setApportionsSegmentWidthsByContent(true);
  const double wide = control->sizeThatFits(Size()).width;
  normal.font = Font::systemFont(10);
  control->setTitleTextAttributes(normal, ControlState::Normal);
  EXPECT_LT(control->sizeThatFits(Size()).width, wide);
  EXPECT_DOUBLE_EQ(control->sizeThatFits(Size()).height, SegmentedControl::kPreferredHeight);
}

}  // namespace
}  // namespace tk
