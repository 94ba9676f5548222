#include <gtest/gtest.h>

#include "app/controls/CameraZoomContainerView.h"
#include "app/controls/CameraZoomView.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace camera_zoom_view_testing {
namespace {

using tk::Point;
using tk::Size;

class CameraZoomViewTest : public tk::testing::ToolkitTest {};

TEST_F(CameraZoomViewTest, TheLabelDropsATrailingZeroAndAppendsX) {
  const struct {
    double scale;
    const char* text;
  } rows[] = {{1.0, "1x"}, {2.0, "2x"}, {1.5, "1.5x"}, {0.5, "0.5x"}, {10.0, "10x"}, {2.25, "2.2x"}, {0.9, "0.9x"},
              {2.9, "2.9x"}, {0.97, "1x"}};
  for (const auto& row : rows) EXPECT_EQ(CameraZoomView::zoomScaleText(row.scale), row.text) << row.scale;
}

TEST_F(CameraZoomViewTest, ANewButtonIsRoundAndReadsOneX) {
  const CameraZoomViewPtr button = CameraZoomView::zoomView();
  EXPECT_EQ(button->frame(), tk::Rect(0.0, 0.0, 36.0, 36.0));
  EXPECT_DOUBLE_EQ(button->layer().cornerRadius(), 18.0);
  EXPECT_EQ(button->label()->text(), "1x");
  button->setZoomScale(0.5);
  EXPECT_EQ(button->label()->text(), "0.5x");
}

TEST_F(CameraZoomViewTest, TouchesHitWithinEightPointsOfTheEdge) {
  const CameraZoomViewPtr button = CameraZoomView::zoomView();
  EXPECT_TRUE(button->pointInside(Point(-7.5, 18.0), nullptr));
  EXPECT_TRUE(button->pointInside(Point(43.5, 43.5), nullptr));
  EXPECT_FALSE(button->pointInside(Point(-8.5, 18.0), nullptr));
  EXPECT_FALSE(button->pointInside(Point(18.0, 44.5), nullptr));
}

TEST_F(CameraZoomViewTest, TheDragValueReadsTheBandOrTheWidth) {
  const Size reference(400.0, 600.0);
  // At the side: a 200-point band about the middle (200...400), clamped beyond it.
  EXPECT_DOUBLE_EQ(CameraZoomView::dragValue(Point(0.0, 200.0), reference, true), 0.0);
  EXPECT_DOUBLE_EQ(CameraZoomView::dragValue(Point(0.0, 300.0), reference, true), 0.5);
  EXPECT_DOUBLE_EQ(CameraZoomView::dragValue(Point(0.0, 400.0), reference, true), 1.0);
  EXPECT_DOUBLE_EQ(CameraZoomView::dragValue(Point(0.0, 10.0), reference, true), 0.0);
  EXPECT_DOUBLE_EQ(CameraZoomView::dragValue(Point(0.0, 590.0), reference, true), 1.0);
  // Otherwise: across the width.
  EXPECT_DOUBLE_EQ(CameraZoomView::dragValue(Point(100.0, 0.0), reference, false), 0.25);
}

TEST_F(CameraZoomViewTest, TapsAndDragsReachTheBlocks) {
  const tk::ViewPtr screen = tk::View::make(tk::Rect(0.0, 0.0, 400.0, 600.0));
  const CameraZoomViewPtr button = CameraZoomView::zoomView();
  screen->addSubview(button);
  std::vector<int> taps;
  std::vector<double> began;
  std::vector<double> moved;
  button->setZoomViewTappedBlock([&](int index) { taps.push_back(index); });
  button->setZoomTranslationWillBegin([&](double value) { began.push_back(value); });
  button->setZoomTranslation([&](double value) { moved.push_back(value); });
  button->handleTap();
  button->handlePan(tk::GestureRecognizerState::Began, Point(100.0, 300.0));
  button->handlePan(tk::GestureRecognizerState::Changed, Point(200.0, 300.0));
  button->handlePan(tk::GestureRecognizerState::Ended, Point(300.0, 300.0));
  EXPECT_EQ(taps, std::vector<int>{0});
  EXPECT_EQ(button->referenceView(), screen.get());
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(moved.size(), 2u);
}

TEST_F(CameraZoomViewTest, TheContainerSelectsByLevelsWithTheFirstButtonBelowTheFirstLevel) {
  const std::array<float, 3> levels{0.5f, 1.0f, 3.0f};
  const struct {
    double scale;
    int selected;
    std::array<const char*, 3> texts;
  } rows[] = {
      {0.3, 0, {"0.3x", "1x", "3x"}},   // below the first level: the first button (the widest lens)
      {0.5, 0, {"0.5x", "1x", "3x"}},
      {0.97, 0, {"0.9x", "1x", "3x"}},  // rounds to 1: never a second 1x
      {1.0, 1, {"0.5x", "1x", "3x"}},
      {2.0, 1, {"0.5x", "2x", "3x"}},
      {2.96, 1, {"0.5x", "2.9x", "3x"}},
      {3.0, 2, {"0.5x", "1x", "3x"}},
      {10.0, 2, {"0.5x", "1x", "10x"}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CameraZoomContainerView::selectedIndexForZoomScale(levels, row.scale), row.selected) << row.scale;
    const std::array<double, 3> shown = CameraZoomContainerView::shownScales(levels, row.scale);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CameraZoomView::zoomScaleText(shown[i]), row.texts[i]) << row.scale << " " << i;
  }
}

TEST_F(CameraZoomViewTest, TheContainerLaysOutThreeButtonsAndForwardsTheirIndex) {
  const auto container = std::make_shared<CameraZoomContainerView>(tk::Rect(0.0, 0.0, 130.0, 40.0),
                                                                   std::vector<float>{0.5f, 1.0f, 3.0f});
  EXPECT_DOUBLE_EQ(container->layer().cornerRadius(), 20.0);
  EXPECT_EQ(container->label(), nullptr);
  ASSERT_EQ(container->cameraZoomViews().size(), 3u);
  EXPECT_DOUBLE_EQ(container->zoomView1()->center().x, 130.0 * 0.17);
  EXPECT_DOUBLE_EQ(container->zoomView2()->center().x, 65.0);
  EXPECT_DOUBLE_EQ(container->zoomView3()->center().y, 20.0);
  EXPECT_EQ(container->selectedZoomViewIndex(), 1);
  EXPECT_EQ(container->zoomView1()->label()->text(), "0.5x");
  EXPECT_EQ(container->zoomView3()->label()->text(), "3x");

  std::vector<int> taps;
  container->setZoomViewTappedBlock([&](int index) { taps.push_back(index); });
  container->zoomView3()->handleTap();
  container->zoomView1()->handleTap();
  EXPECT_EQ(taps, (std::vector<int>{2, 0}));

  container->setZoomScale(0.97);
  EXPECT_EQ(container->selectedZoomViewIndex(), 0);
  EXPECT_EQ(container->zoomView1()->label()->text(), "0.9x");
  advance(CameraZoomContainerView::kSelectionDuration);
  EXPECT_DOUBLE_EQ(container->zoomView1()->transform().a, 1.0);
  EXPECT_DOUBLE_EQ(container->zoomView2()->transform().a, 0.8);
}

TEST_F(CameraZoomViewTest, DragsOnAContainerButtonAreReadInTheContainersSuperview) {
  const tk::ViewPtr screen = tk::View::make(tk::Rect(0.0, 0.0, 400.0, 600.0));
  const auto container = std::make_shared<CameraZoomContainerView>(tk::Rect(0.0, 0.0, 130.0, 40.0),
                                                                   std::vector<float>{0.5f, 1.0f, 3.0f});
  screen->addSubview(container);
  EXPECT_EQ(container->zoomView2()->referenceView(), screen.get());
  std::vector<double> moved;
  container->setZoomTranslation([&](double value) { moved.push_back(value); });
  container->zoomView2()->handlePan(tk::GestureRecognizerState::Changed, Point(200.0, 300.0));
  ASSERT_EQ(moved.size(), 1u);
}

}  // namespace
}  // namespace camera_zoom_view_testing
