#include <gtest/gtest.h>

#include "app/shell/WindowSizeRules.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

class RecordingRestrictions : public WindowSizeRestrictions {
public:
  tk::Size minimumSize() const override { return minimum; }
  void setMinimumSize(const tk::Size& size) override { minimum = size; }
  tk::Size maximumSize() const override { return maximum; }
  void setMaximumSize(const tk::Size& size) override { maximum = size; }

  tk::Size minimum;
  tk::Size maximum{16777215.0, 16777215.0};
};

class WindowSizeRulesTest : public tk::testing::ToolkitTest {};

TEST_F(WindowSizeRulesTest, MinimumHeightDropsOnScreensLessThan800PointsHigh) {
  struct Case {
    double screenHeight;
    double minimumHeight;
  };
  const Case cases[] = {{799.0, 768.0}, {799.99, 768.0}, {800.0, 800.0}, {1000.0, 800.0},
                        {0.0, 768.0},   {-5.0, 768.0},   {2160.0, 800.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(WindowSizeRules::minimumSize(c.screenHeight), tk::Size(900.0, c.minimumHeight))
        << "screen " << c.screenHeight;
  }
}

TEST_F(WindowSizeRulesTest, FirstLaunchSizeUsesTheSinglePrecisionFactor) {
  const tk::Size size = WindowSizeRules::firstLaunchSize(tk::Size(900.0, 800.0), 1000.0);
  EXPECT_DOUBLE_EQ(size.height, 1000.0);
  EXPECT_DOUBLE_EQ(size.width, 1332.9999446868896);
  EXPECT_NEAR(size.width, 1332.99994, 1e-5);
  EXPECT_LT(size.width, 1333.0);
}

TEST_F(WindowSizeRulesTest, FirstLaunchSizeNeverGoesBelowTheMinimum) {
  // A screen lower than the minimum keeps the minimum height; a tall narrow minimum keeps its width.
  EXPECT_EQ(WindowSizeRules::firstLaunchSize(tk::Size(900.0, 768.0), 700.0),
            tk::Size(std::max(900.0, static_cast<double>(1.333f) * 768.0), 768.0));
  EXPECT_EQ(WindowSizeRules::firstLaunchSize(tk::Size(2000.0, 800.0), 900.0), tk::Size(2000.0, 900.0));
  // An unknown screen (0) gives the minimum height.
  EXPECT_DOUBLE_EQ(WindowSizeRules::firstLaunchSize(tk::Size(900.0, 768.0), 0.0).height, 768.0);
}

TEST_F(WindowSizeRulesTest, FirstLaunchHoldsTheSizeForOneSecondThenRestoresTheLimits) {
  RecordingRestrictions window;
  window.minimum = WindowSizeRules::minimumSize(1000.0);
  const tk::Size maximum = window.maximum;

  WindowSizeRules::holdFirstLaunchSize(window, 1000.0);
  const tk::Size held(static_cast<double>(1.333f) * 1000.0, 1000.0);
  EXPECT_EQ(window.minimum, held);
  EXPECT_EQ(window.maximum, held);

  advance(0.999);
  EXPECT_EQ(window.minimum, held);
  EXPECT_EQ(window.maximum, held);
  advance(0.001);
  EXPECT_EQ(window.minimum, tk::Size(900.0, 800.0));
  EXPECT_EQ(window.maximum, maximum);
}

TEST_F(WindowSizeRulesTest, SizesAreCutToTheRoomSideBySide) {
  struct Case {
    tk::Size size;
    tk::Size room;
    tk::Size fitted;
  };
  const Case cases[] = {
      {{900, 800}, {1366, 701}, {900, 701}},
      {{900, 800}, {800, 1000}, {800, 800}},
      {{900, 800}, {1920, 1040}, {900, 800}},
      {{900, 800}, WindowSizeRules::kUnlimitedRoom, {900, 800}},
      {{900, 800}, {-10, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowSizeRules::fittedSize(c.size, c.room), c.fitted) << c.room.width << "x" << c.room.height;
  }
}

TEST_F(WindowSizeRulesTest, AFrameIsMovedAndCutIntoTheAvailableArea) {
  const tk::Rect area(0, 27, 1366, 741);
  struct Case {
    const char* name;
    tk::Rect frame;
    tk::Rect fitted;
  };
  const Case cases[] = {
      {"inside stays", {100, 100, 900, 600}, {100, 100, 900, 600}},
      {"bottom off the screen", {100, 100, 900, 800}, {100, 27, 900, 741}},
      {"under the panel", {10, 0, 900, 600}, {10, 27, 900, 600}},
      {"right of the screen", {1000, 100, 900, 600}, {466, 100, 900, 600}},
      {"larger than the screen", {-50, -50, 2000, 1200}, {0, 27, 1366, 741}},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowSizeRules::fittedFrame(c.frame, area), c.fitted) << c.name;
  // No known area: nothing moves.
  EXPECT_EQ(WindowSizeRules::fittedFrame(tk::Rect(5, 5, 3000, 3000), tk::Rect()), tk::Rect(5, 5, 3000, 3000));
  EXPECT_EQ(WindowSizeRules::centredFrame(tk::Size(1000, 741), area), tk::Rect(183, 27, 1000, 741));
  EXPECT_EQ(WindowSizeRules::centredFrame(tk::Size(1400, 800), area), area);
}

TEST_F(WindowSizeRulesTest, TheFirstLaunchHoldsASizeThatFitsTheRoom) {
  RecordingRestrictions window;
  window.minimum = WindowSizeRules::fittedSize(WindowSizeRules::minimumSize(768.0), tk::Size(1366.0, 701.0));
  EXPECT_EQ(window.minimum, tk::Size(900.0, 701.0));
  WindowSizeRules::holdFirstLaunchSize(window, 768.0, tk::Size(1366.0, 701.0));
  EXPECT_EQ(window.minimum, tk::Size(static_cast<double>(1.333f) * 768.0, 701.0));
  EXPECT_EQ(window.maximum, window.minimum);
  advance(WindowSizeRules::kFirstLaunchHoldSeconds);
  EXPECT_EQ(window.minimum, tk::Size(900.0, 701.0));
}

TEST_F(WindowSizeRulesTest, TheRestoreIsDroppedWithItsWindow) {
  auto window = std::make_unique<RecordingRestrictions>();
  WindowSizeRules::holdFirstLaunchSize(*window, 1000.0);
  EXPECT_EQ(tk::MainQueue::cancelAll(window.get()), 1u);
  window.reset();
  advance(2.0);  // nothing runs on the gone window
}

}  // namespace
