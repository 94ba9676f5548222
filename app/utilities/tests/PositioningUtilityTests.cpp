#include <cmath>
#include <numbers>

#include "app/utilities/PositioningUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"

namespace {

using dabwork::testing::UtilitiesTest;

class PositioningUtilityTest : public UtilitiesTest {};

// --- Rounding ---

TEST_F(PositioningUtilityTest, RoundedDimensionSnapsToTheReferenceOrToAnEvenNeighbour) {
  struct Row {
    double dimension;
    double reference;
    double expected;
  };
  const Row rows[] = {
      {281.7, 280, 280},    // one off the reference: the reference
      {279.2, 280, 280},    // one off below
      {283.0, 0, 282},      // odd, a tie: the lower neighbour
      {283.6, 0, 284},      // odd: the nearer neighbour
      {282.4, 0, 282.4},    // even whole part: kept as it stands
      {282.4, 100, 282.4},  // far from the reference: as without one
      {1.0, 0, 0},          // odd near zero: 0 and 2 tie, the lower wins
      {-3.5, 0, -4},        // truncated towards zero to -3, nearer -4
  };
  for (const Row& row : rows)
    EXPECT_DOUBLE_EQ(PositioningUtility::roundedDimension(row.dimension, row.reference), row.expected)
        << row.dimension << " against " << row.reference;
}

TEST_F(PositioningUtilityTest, RoundedDimensionAnswersValuesBeyond32BitsUnchangedWithALogLine) {
  QV::Foundation::CLogCapture log;
  EXPECT_TRUE(std::isnan(PositioningUtility::roundedDimension(NAN, 0)));
  EXPECT_EQ(PositioningUtility::roundedDimension(INFINITY, 10), INFINITY);
  EXPECT_EQ(PositioningUtility::roundedDimension(3e9 + 1, 0), 3e9 + 1);
  EXPECT_EQ(PositioningUtility::roundedDimension(5, -3e9), 5);
  EXPECT_EQ(log.Count("not a finite 32-bit dimension"), 4);
}

TEST_F(PositioningUtilityTest, RoundedSizeCrossesTheReferenceWhenOrientationsDiffer) {
  EXPECT_EQ(PositioningUtility::roundedSize({1001, 2000}, {2000, 1000}), tk::Size(1000, 2000));
  // Same orientation: side against side.
  EXPECT_EQ(PositioningUtility::roundedSize({2001, 999}, {2000, 1000}), tk::Size(2000, 1000));
  // The zero reference only makes the sides even.
  EXPECT_EQ(PositioningUtility::roundedSize({1001, 2003}, {0, 0}), tk::Size(1000, 2002));
}

TEST_F(PositioningUtilityTest, AngleBetweenPointsIsTheArcTangentOfTheDifferences) {
  EXPECT_DOUBLE_EQ(PositioningUtility::angleBetweenPoints({0, 0}, {1, 0}), 0.0);
  EXPECT_NEAR(PositioningUtility::angleBetweenPoints({1, 1}, {1, 3}), std::numbers::pi / 2, 1e-7);
  EXPECT_NEAR(PositioningUtility::angleBetweenPoints({0, 0}, {-1, 0}), std::numbers::pi, 1e-7);
}

// --- Rectangles ---

TEST_F(PositioningUtilityTest, CentredRectangles) {
  EXPECT_EQ(PositioningUtility::rectWithSizeCenteredInRect({20, 10}, {100, 50, 200, 100}), tk::Rect(190, 95, 20, 10));
  EXPECT_EQ(PositioningUtility::rectWithSizeCenteredInRectSize({20, 10}, {200, 100}), tk::Rect(90, 45, 20, 10));
  EXPECT_EQ(PositioningUtility::rectWithSizeHeightCenteredInRect({20, 10}, {100, 50, 200, 100}),
            tk::Rect(0, 95, 20, 10));
  EXPECT_EQ(PositioningUtility::rectWithSizeHeightCenteredInRectSize({20, 10}, {200, 100}), tk::Rect(0, 45, 20, 10));
}

TEST_F(PositioningUtilityTest, RectangleFunctionsPlaceTheSecondAgainstTheFirst) {
  const tk::Rect c(10, 20, 100, 60);
  const tk::Rect r(5, 7, 30, 20);
  struct Row {
    const char* name;
    tk::Rect actual;
    tk::Rect expected;
  };
  const Row rows[] = {
      {"AlignLeft", PositioningRectAlignLeft(c, r), {10, 7, 30, 20}},
      {"AlignRight", PositioningRectAlignRight(c, r), {80, 7, 30, 20}},
      {"AlignTop", PositioningRectAlignTop(c, r), {5, 20, 30, 20}},
      {"AlignBottom", PositioningRectAlignBottom(c, r), {5, 60, 30, 20}},
      {"CenterX", PositioningRectCenterX(c, r), {45, 7, 30, 20}},
      {"CenterY", PositioningRectCenterY(c, r), {5, 40, 30, 20}},
      {"CenterInRect", PositioningRectCenterInRect(c, r), {45, 40, 30, 20}},
      {"CenterXAtTop", PositioningRectCenterXAtTop(c, r), {45, 20, 30, 20}},
      {"CenterXAtBottom", PositioningRectCenterXAtBottom(c, r), {45, 60, 30, 20}},
      {"CenterYAtLeft", PositioningRectCenterYAtLeft(c, r), {10, 40, 30, 20}},
      {"CenterYAtRight", PositioningRectCenterYAtRight(c, r), {80, 40, 30, 20}},
      {"OffsetX", PositioningRectOffsetX(r, 3), {8, 7, 30, 20}},
      {"OffsetY", PositioningRectOffsetY(r, -3), {5, 4, 30, 20}},
      {"GrowWidth", PositioningRectGrowWidth(r, 4), {5, 7, 34, 20}},
      {"GrowHeight", PositioningRectGrowHeight(r, 4), {5, 7, 30, 24}},
      {"CenterSize", PositioningRectCenterSize({30, 20}, c), {45, 40, 30, 20}},
      {"ScaleAboutCenter", PositioningRectScaleAboutCenter(c, 0.5), {35, 35, 50, 30}},
      {"WithSize", PositioningRectWithSize(4, 5), {0, 0, 4, 5}},
      {"Square", PositioningRectSquare(6), {0, 0, 6, 6}},
      {"Portrait of landscape", PositioningRectPortrait({10, 20, 300, 200}), {10, 20, 200, 300}},
      {"Portrait of portrait", PositioningRectPortrait({10, 20, 200, 300}), {10, 20, 200, 300}},
      {"Landscape of portrait", PositioningRectLandscape({10, 20, 200, 300}), {10, 20, 300, 200}},
      {"Landscape of square", PositioningRectLandscape({1, 2, 5, 5}), {1, 2, 5, 5}},
  };
  for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.name;
  EXPECT_EQ(PositioningRectCenter(c), tk::Point(60, 50));
  EXPECT_EQ(PositioningPointAdd({1, 2}, {3, -4}), tk::Point(4, -2));
}

// --- Views ---

TEST_F(PositioningUtilityTest, ViewsAreCentredInTheOtherViewsBoundsWithoutItsOrigin) {
  auto other = tk::View::make({50, 60, 400, 200});
  other->setBounds({30, 40, 400, 200});
  auto view = tk::View::make({7, 9, 40, 20});
  PositioningUtility::positionViewAtCenterOfView(view.get(), other.get());
  EXPECT_EQ(view->center(), tk::Point(200, 100));

  view->setFrame({7, 9, 40, 20});
  PositioningUtility::positionViewAtCenterXOfView(view.get(), other.get());
  EXPECT_EQ(view->frame(), tk::Rect(180, 9, 40, 20));

  view->setFrame({7, 9, 40, 20});
  PositioningUtility::positionViewAtCenterYOfView(view.get(), other.get());
  EXPECT_EQ(view->frame(), tk::Rect(7, 90, 40, 20));
}

TEST_F(PositioningUtilityTest, ViewsAreCentredInTheirSuperview) {
  auto superview = tk::View::make({0, 0, 300, 100});
  auto view = tk::View::make({0, 0, 20, 10});
  superview->addSubview(view);
  PositioningUtility::positionViewAtCenter(view.get());
  EXPECT_EQ(view->frame(), tk::Rect(140, 45, 20, 10));
  view->setFrame({0, 0, 20, 10});
  PositioningUtility::positionViewAtCenterX(view.get());
  EXPECT_EQ(view->frame(), tk::Rect(140, 0, 20, 10));
  view->setFrame({0, 0, 20, 10});
  PositioningUtility::positionViewAtCenterY(view.get());
  EXPECT_EQ(view->frame(), tk::Rect(0, 45, 20, 10));
}

TEST_F(PositioningUtilityTest, RelativePositionsCountYUpwardsFromTheBottom) {
  auto other = tk::View::make({0, 0, 200, 400});
  auto view = tk::View::make({3, 5, 20, 10});
  PositioningUtility::positionViewAtRelativeCenterYOfView(view.get(), 0.25, other.get());
  EXPECT_EQ(view->center(), tk::Point(100, 300));
  PositioningUtility::positionViewAtRelativeCenterXOfView(view.get(), 0.25, other.get());
  EXPECT_EQ(view->center(), tk::Point(50, 200));
  PositioningUtility::positionViewAtRelativeXAndRelativeYOfView(view.get(), 0.125, 0.75, other.get());
  EXPECT_EQ(view->center(), tk::Point(25, 100));

  view->setFrame({3, 5, 20, 10});
  PositioningUtility::positionViewAtRelativeXOfView(view.get(), 0.5, other.get());
  EXPECT_EQ(view->frame(), tk::Rect(90, 5, 20, 10));
  PositioningUtility::positionViewAtRelativeYOfView(view.get(), 0.5, other.get());
  EXPECT_EQ(view->frame(), tk::Rect(90, 195, 20, 10));
}

TEST_F(PositioningUtilityTest, NullViewsAreRefusedWithALogLine) {
  QV::Foundation::CLogCapture log;
  auto view = tk::View::make({1, 2, 3, 4});
  PositioningUtility::positionViewAtCenter(view.get());  // no superview
  PositioningUtility::positionViewAtCenterOfView(nullptr, view.get());
  PositioningUtility::positionViewAtRelativeXOfView(view.get(), 0.5, nullptr);
  EXPECT_EQ(view->frame(), tk::Rect(1, 2, 3, 4));
  EXPECT_EQ(log.Count("nothing moves"), 3);
}

TEST_F(PositioningUtilityTest, ARowWithAnArcLiftsItsMiddle) {
  auto superview = tk::View::make({0, 0, 400, 300});
  std::vector<tk::ViewPtr> views;
  for (int i = 0; i < 3; ++i) {
    views.push_back(tk::View::make({0, 100, 50, 40}));
    superview->addSubview(views.back());
  }
  PositioningUtility::positionViewsWithArc(views, 20, 10);
  EXPECT_EQ(views[0]->frame(), tk::Rect(115, 100, 50, 40));
  EXPECT_EQ(views[1]->frame(), tk::Rect(175, 80, 50, 40));
  EXPECT_EQ(views[2]->frame(), tk::Rect(235, 100, 50, 40));

  // Without an arc the row is flat.
  PositioningUtility::positionViewsWithSpacing(views, 10);
  for (const tk::ViewPtr& view : views) EXPECT_EQ(view->frame().origin.y, 100.0);
}

TEST_F(PositioningUtilityTest, ARowOfOneViewIsCentredAndNotLifted) {
  auto superview = tk::View::make({0, 0, 400, 300});
  auto view = tk::View::make({0, 100, 50, 40});
  superview->addSubview(view);
  PositioningUtility::positionViewsWithArc({view}, 20, 10);
  EXPECT_EQ(view->frame(), tk::Rect(175, 100, 50, 40));
}

TEST_F(PositioningUtilityTest, ViewsOnACircleRunFromTheStartToTheEndDirection) {
  std::vector<tk::ViewPtr> views;
  for (int i = 0; i < 3; ++i) views.push_back(tk::View::make({0, 0, 10, 10}));
  // From the centre (100, 100) the start (0, 100) lies to the left and the end (100, 0) above.
  PositioningUtility::positionViewsAlongCircle(views, {100, 100}, 50, {0, 100}, {100, 0}, 10);
  const double r = 60;
  const double h = std::sqrt(0.5) * r;
  const tk::Point expected[] = {{40, 100}, {100 - h, 100 - h}, {100, 40}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(views[i]->center().x, expected[i].x, 1e-4) << i;
    EXPECT_NEAR(views[i]->center().y, expected[i].y, 1e-4) << i;
  }
  // One view: at the start angle.
  auto single = tk::View::make({0, 0, 10, 10});
  PositioningUtility::positionViewsAlongCircle({single}, {100, 100}, 50, {0, 100}, {100, 0}, 0);
  EXPECT_NEAR(single->center().x, 50, 1e-4);
  EXPECT_NEAR(single->center().y, 100, 1e-4);
}

}  // namespace
