// The crop rectangle: handle drags as a table (edges, corners, the kept ratio, the 88-point minimum),
// the grid lines, the handles' layout and cursors, the drag messages to the delegate, and hit testing
// between the handles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editing/CropRectView.h"
#include "app/editing/tests/EditingTest.h"

namespace {

using editing_testing::EditingTest;

class CropRectViewTest : public EditingTest {
protected:
  std::shared_ptr<CropRectView> Make(const tk::Rect& frame, bool keeping = false) {
    auto view = CropRectView::make(frame);
    view->layoutIfNeeded();
    view->setKeepingAspectRatio(keeping);
    return view;
  }

  // One drag of the handle from the view's present frame by the translation.
  static tk::Rect Drag(CropRectView& view, CropRectResizeView& handle, tk::Point translation) {
    view.cropRectResizeViewDidBeginResizing(handle);
    handle.setTranslation(translation);
    view.cropRectResizeViewDidResize(handle);
    view.cropRectResizeViewDidEndResizing(handle);
    return view.frame();
  }
};

struct DragCase {
  const char* name;
  tk::Rect start;
  bool keeping;
  int handle;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 top, 5 left, 6 bottom, 7 right
  tk::Point translation;
  tk::Rect expected;
};

CropRectResizeView& HandleOf(CropRectView& view, int index) {
  switch (index) {
    case 0: return view.topLeftCornerView();
    case 1: return view.topRightCornerView();
    case 2: return view.bottomLeftCornerView();
    case 3: return view.bottomRightCornerView();
    case 4: return view.topEdgeView();
    case 5: return view.leftEdgeView();
    case 6: return view.bottomEdgeView();
    default: return view.rightEdgeView();
  }
}

TEST_F(CropRectViewTest, HandleDragsReshapeFromTheFrameAtTheStartOfTheDrag) {
  const DragCase cases[] = {
      {"right edge 30 left", {0, 0, 200, 100}, false, 7, {-30, 0}, {0, 0, 170, 100}},
      {"right edge 100 right, ratio kept", {0, 0, 200, 100}, true, 7, {100, 0}, {0, 0, 300, 150}},
      {"top-left, ratio kept, height basis", {100, 100, 200, 100}, true, 0, {-20, -50}, {0, 50, 300, 150}},
      {"top-right, ratio kept, width basis", {100, 100, 200, 100}, true, 1, {40, -10}, {100, 80, 240, 120}},
      {"bottom-left, ratio kept, tie takes the width", {100, 100, 200, 100}, true, 2, {-20, 20}, {80, 100, 220, 110}},
      {"bottom-right free", {100, 100, 200, 100}, false, 3, {15, 25}, {100, 100, 215, 125}},
      {"bottom-right up past the minimum", {100, 100, 200, 100}, false, 3, {15, -25}, {100, 112, 215, 88}},
      {"top edge down", {0, 0, 200, 200}, false, 4, {0, 50}, {0, 50, 200, 150}},
      {"bottom edge, ratio kept, height basis", {0, 0, 200, 100}, true, 6, {0, 50}, {0, 0, 300, 150}},
      // Below 88 points the side takes 88 with its far edge where it was.
      {"left edge past the minimum", {50, 0, 200, 200}, false, 5, {180, 0}, {162, 0, 88, 200}},
      {"top edge past the minimum", {0, 50, 200, 200}, false, 4, {0, 150}, {0, 162, 200, 88}},
      {"minimum wins over the ratio", {0, 0, 200, 100}, true, 7, {-150, 0}, {112, 0, 88, 100}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = Make(c.start, c.keeping);
    EXPECT_EQ(Drag(*view, HandleOf(*view, c.handle), c.translation), c.expected);
  }
}

TEST_F(CropRectViewTest, TheRatioIsTakenWhenKeepingIsSwitchedOnAndKeptWhenSwitchedOff) {
  auto view = Make({0, 0, 200, 100});
  EXPECT_DOUBLE_EQ(view->fixedAspectRatio(), 0.0);
  view->setKeepingAspectRatio(true);
  EXPECT_DOUBLE_EQ(view->fixedAspectRatio(), 0.5);
  view->setFrame({0, 0, 100, 400});
  view->setKeepingAspectRatio(false);
  EXPECT_DOUBLE_EQ(view->fixedAspectRatio(), 0.5);
  view->setKeepingAspectRatio(true);
  EXPECT_DOUBLE_EQ(view->fixedAspectRatio(), 0.25);
}

TEST_F(CropRectViewTest, EveryStepStartsFromTheInitialRectangle) {
  auto view = Make({0, 0, 200, 100});
  CropRectResizeView& right = view->rightEdgeView();
  view->cropRectResizeViewDidBeginResizing(right);
  for (double step : {10.0, 20.0, 5.0}) {
    right.setTranslation({step, 0});
    view->cropRectResizeViewDidResize(right);
  }
  EXPECT_EQ(view->frame(), tk::Rect(0, 0, 205, 100));
  EXPECT_EQ(view->initialRect(), tk::Rect(0, 0, 200, 100));
  EXPECT_EQ(view->activeResizeView(), &right);
  view->cropRectResizeViewDidEndResizing(right);
  EXPECT_EQ(view->activeResizeView(), nullptr);
}

class RecordingDelegate : public CropRectViewDelegate {
public:
  std::vector<std::string> calls;
  void cropRectViewDidBeginEditing(CropRectView&) override { calls.push_back("begin"); }
  void cropRectViewEditingChanged(CropRectView&) override { calls.push_back("changed"); }
  void cropRectViewDidEndEditing(CropRectView&) override { calls.push_back("end"); }
};

TEST_F(CropRectViewTest, TheDelegateHearsTheBeginningEveryStepAndTheEnd) {
  auto view = Make({0, 0, 200, 100});
  RecordingDelegate delegate;
  view->setDelegate(&delegate);
  CropRectResizeView& corner = view->bottomRightCornerView();
  view->cropRectResizeViewDidBeginResizing(corner);
  view->cropRectResizeViewDidResize(corner);
  view->cropRectResizeViewDidResize(corner);
  view->cropRectResizeViewDidEndResizing(corner);
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin", "changed", "changed", "end"}));
  // Without a delegate a drag still reshapes.
  view->setDelegate(nullptr);
  EXPECT_EQ(Drag(*view, corner, {10, 10}), tk::Rect(0, 0, 210, 110));
}

TEST_F(CropRectViewTest, GridLinesFallOnThirdsAndNinths) {
  auto view = Make({0, 0, 300, 300});
  std::vector<double> major, minor;
  for (const CropRectView::GridLine& line : view->gridLines()) {
    if (!line.vertical) {
      EXPECT_EQ(line.rect.origin.x, 2.0);
      EXPECT_EQ(line.rect.size.width, 296.0);
      continue;
    }
    EXPECT_EQ(line.rect.origin.y, 2.0);
    EXPECT_EQ(line.rect.size.height, 296.0);
    EXPECT_EQ(line.rect.size.width, 1.0);
    (line.major ? major : minor).push_back(line.rect.origin.x);
  }
  EXPECT_EQ(major, (std::vector<double>{100, 200}));
  EXPECT_TRUE(minor.empty());

  view->setShowsGridMinor(true);
  major.clear();
  for (const CropRectView::GridLine& line : view->gridLines()) {
    if (line.vertical) (line.major ? major : minor).push_back(line.rect.origin.x);
  }
  EXPECT_EQ(major, (std::vector<double>{100, 200}));
  EXPECT_EQ(minor, (std::vector<double>{33, 67, 133, 167, 233, 267}));

  view->setShowsGridMajor(false);
  view->setShowsGridMinor(false);
  EXPECT_TRUE(view->gridLines().empty());
}

TEST_F(CropRectViewTest, HandlesSitHalfOutsideOnCornersAndEdges) {
  auto view = Make({0, 0, 300, 200});
  EXPECT_EQ(view->topLeftCornerView().frame(), tk::Rect(-22, -22, 44, 44));
  EXPECT_EQ(view->bottomRightCornerView().frame(), tk::Rect(278, 178, 44, 44));
  EXPECT_EQ(view->topEdgeView().frame(), tk::Rect(22, -22, 256, 44));
  EXPECT_EQ(view->leftEdgeView().frame(), tk::Rect(-22, 22, 44, 156));
  EXPECT_EQ(view->bottomEdgeView().frame(), tk::Rect(22, 178, 256, 44));
  EXPECT_EQ(view->rightEdgeView().frame(), tk::Rect(278, 22, 44, 156));
  EXPECT_EQ(view->borderView().frame(), tk::Rect(-2, -2, 304, 204));
}

TEST_F(CropRectViewTest, AHandleIsAlways44PointsSquare) {
  EXPECT_EQ(CropRectResizeView::make({10, 10, 0, 0})->frame(), tk::Rect(10, 10, 44, 44));
  EXPECT_EQ(CropRectResizeView::make({-5, 3, 100, 7})->frame(), tk::Rect(-5, 3, 44, 44));
}

TEST_F(CropRectViewTest, OnlyTheHandlesTakeTouches) {
  auto view = Make({0, 0, 300, 200});
  EXPECT_EQ(view->hitTest({0, 0}, nullptr), &view->topLeftCornerView());
  EXPECT_EQ(view->hitTest({150, 199}, nullptr), &view->bottomEdgeView());
  EXPECT_EQ(view->hitTest({150, 100}, nullptr), nullptr);
}

TEST_F(CropRectViewTest, CursorsFollowTheQuarterTurns) {
  auto view = Make({0, 0, 300, 200});
  EXPECT_EQ(view->topEdgeView().cursorName(), CropRectView::kCursorNorthSouth);
  EXPECT_EQ(view->topLeftCornerView().cursorName(), CropRectView::kCursorNorthWestSouthEast);
  EXPECT_EQ(view->topRightCornerView().cursorName(), CropRectView::kCursorNorthEastSouthWest);
  EXPECT_EQ(view->leftEdgeView().cursorName(), CropRectView::kCursorEastWest);
  view->updateCursorsForRotation(1);
  EXPECT_EQ(view->topEdgeView().cursorName(), CropRectView::kCursorEastWest);
  EXPECT_EQ(view->topLeftCornerView().cursorName(), CropRectView::kCursorNorthEastSouthWest);
  EXPECT_EQ(view->bottomLeftCornerView().cursorName(), CropRectView::kCursorNorthWestSouthEast);
  EXPECT_EQ(view->rightEdgeView().cursorName(), CropRectView::kCursorNorthSouth);
  view->updateCursorsForRotation(2);
  EXPECT_EQ(view->topEdgeView().cursorName(), CropRectView::kCursorNorthSouth);
}

}  // namespace
