// The crop view: the crop read back in image points and relative units, isCropped with its 1-point
// tolerance, the quarter turns and their angle tolerance, the rotation offset and its clamp, requested
// rectangles and ratios, a dragged rectangle capped to the picture, relative zoom, a resize keeping the
// crop; and the cropped pictures made from a crop given as values (the sizes of a 4000 x 3000 picture,
// turns, black corners, rectangles outside).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdint>

#include "app/editing/CropView.h"
#include "app/editing/tests/EditingTest.h"
#include "platform/toolkit/input/RotationGestureRecognizer.h"

namespace {

using editing_testing::EditingTest;
using editing_testing::QuadrantImage;
using editing_testing::kPi;

void ExpectRectNear(const tk::Rect& actual, const tk::Rect& expected, double tolerance) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance) << actual;
  EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance) << actual;
  EXPECT_NEAR(actual.size.width, expected.size.width, tolerance) << actual;
  EXPECT_NEAR(actual.size.height, expected.size.height, tolerance) << actual;
}

tk::ImagePtr Plain(int width, int height, QColor color = Qt::red) {
  QImage pixels(width, height, QImage::Format_RGBA8888_Premultiplied);
  pixels.fill(color);
  return tk::Image::make(pixels);
}

class CropViewTest : public EditingTest {
protected:
  // A 400 x 300 picture in an 800 x 650 crop view (its inset area, 760 x 570, has the picture's shape), laid out.
  std::shared_ptr<CropView> Make(tk::ImagePtr image = QuadrantImage(400, 300)) {
    auto view = CropView::make({0, 0, 800, 650});
    view->setImage(image);
    view->layoutIfNeeded();
    return view;
  }
};

TEST_F(CropViewTest, AFreshPictureIsNotCroppedAndCoversTheWholeRelativeRectangle) {
  auto view = Make();
  EXPECT_FALSE(view->isCropped());
  ExpectRectNear(view->relativeCroppedImageRect(), {0, 0, 1, 1}, 1e-9);
  ExpectRectNear(view->zoomedCropRect(), {0, 0, 400, 300}, 1e-6);
  // The picture fitted into the inset area (20 points at the sides, 40 above and below) and centred.
  ExpectRectNear(view->cropRect(), {20, 40, 760, 570}, 1e-9);
  EXPECT_EQ(view->cropRectView().frame(), view->cropRect());
  EXPECT_EQ(view->topOverlayView().frame(), tk::Rect(-800, -800, 2400, 840));
  EXPECT_EQ(view->rightOverlayView().frame(), tk::Rect(780, 40, 820, 570));
}

TEST_F(CropViewTest, IsCroppedAllowsOnePointAndNothingElse) {
  struct Case {
    const char* name;
    tk::Rect imageRect;
    double offset;
    int rotation;
    bool cropped;
  };
  const Case cases[] = {
      {"whole picture", {0, 0, 400, 300}, 0.0, 0, false},
      {"one point narrower", {0, 0, 399, 300}, 0.0, 0, false},
      {"one point lower", {0, 0, 400, 299}, 0.0, 0, false},
      {"two points narrower", {0, 0, 398, 300}, 0.0, 0, true},
      {"moved off the corner", {2, 0, 398, 300}, 0.0, 0, true},
      {"a tiny offset", {0, 0, 400, 300}, 0.0001, 0, true},
      {"a quarter turn alone", {0, 0, 400, 300}, 0.0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = Make();
    view->setImageCropRect(c.imageRect);
    view->setRotationOffsetAngle(c.offset);
    view->setRotation(c.rotation, false);
    EXPECT_EQ(view->isCropped(), c.cropped);
  }
  EXPECT_FALSE(CropView::make({0, 0, 800, 650})->isCropped());
}

TEST_F(CropViewTest, AnImageRectangleComesBackInImagePointsAndRelativeUnits) {
  auto view = Make();
  view->setImageCropRect({100, 75, 200, 150});
  ExpectRectNear(view->zoomedCropRect(), {100, 75, 200, 150}, 1e-3);
  ExpectRectNear(view->relativeCroppedImageRect(), {0.25, 0.25, 0.5, 0.5}, 1e-5);
  // The crop frame fills the editing area, aspect kept.
  ExpectRectNear(view->cropRect(), {20, 40, 760, 570}, 1e-6);
  view->setRelativeImageCropRect({0.5, 0, 0.5, 1});
  ExpectRectNear(view->zoomedCropRect(), {200, 0, 200, 300}, 1e-3);
  // Wholly outside the picture: the crop is reset to the whole picture.
  view->setImageCropRect({500, 400, 50, 50});
  EXPECT_FALSE(view->isCropped());
  // Partly outside: cut to the picture.
  view->setImageCropRect({300, 200, 200, 200});
  ExpectRectNear(view->zoomedCropRect(), {300, 200, 100, 100}, 1e-3);
}

TEST_F(CropViewTest, QuarterTurnAnglesWithinTheToleranceOnly) {
  struct Case {
    double angle;
    int expected;
  };
  const Case cases[] = {{kPi / 2, 1}, {1.5713, 1}, {1.58, 2}, {2 * kPi, 2}, {-kPi / 2, 2}, {kPi, 2},
                        {3 * kPi / 2 + 0.0009, 3}, {0.0009, 0}};
  auto view = Make();
  view->setRotation(2, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    view->setRotationAngle(c.angle, false);
    EXPECT_EQ(view->rotation(), c.expected);
    view->setRotation(2, false);
  }
  view->setRotation(3, false);
  EXPECT_DOUBLE_EQ(view->rotationAngle(), 3 * kPi / 2);
  // The whole view turns and shrinks to fit the inset area.
  view->setRotation(1, false);
  const tk::AffineTransform t = view->transform();
  EXPECT_NEAR(std::atan2(t.b, t.a), kPi / 2, 1e-9);
  EXPECT_NEAR(std::hypot(t.a, t.b), 0.75, 1e-9);
}

TEST_F(CropViewTest, TheOffsetIsClampedAndAGestureStepThatWouldLeaveTheRangeIsDropped) {
  auto view = Make();
  view->setRotationOffsetAngle(1.0);
  EXPECT_NEAR(view->rotationOffsetAngle(), kPi / 4, 1e-6);
  view->setRotationOffsetAngle(-2.0);
  EXPECT_NEAR(view->rotationOffsetAngle(), -kPi / 4, 1e-6);

  view->setRotationOffsetAngle(0.7);
  int changes = 0;
  view->cropChanged = [&] { ++changes; };
  auto gesture = view->rotationOffsetGestureRecognizer();
  gesture->setRotation(0.1);
  view->handleRotationOffsetGesture(*gesture);
  EXPECT_NEAR(view->rotationOffsetAngle(), 0.7, 1e-6);
  EXPECT_EQ(gesture->rotation(), 0.0);
  gesture->setRotation(0.05);
  view->handleRotationOffsetGesture(*gesture);
  EXPECT_NEAR(view->rotationOffsetAngle(), 0.75, 1e-6);
  // Each step is announced (and so is the zoom that keeps the turned picture over the frame).
  EXPECT_GE(changes, 2);
}

TEST_F(CropViewTest, ARatioMakesACentredCropOfThatShape) {
  auto view = Make();
  view->setCropAspectRatio(1.0);
  const tk::Rect crop = view->zoomedCropRect();
  ExpectRectNear(crop, {50, 0, 300, 300}, 1e-3);
  view->setCropAspectRatio(0.5);
  const tk::Rect tall = view->zoomedCropRect();
  EXPECT_NEAR(tall.size.width / tall.size.height, 0.5, 1e-5);
  EXPECT_NEAR(tall.midX(), 200.0, 1e-3);
  EXPECT_NEAR(view->cropAspectRatio(), 0.5, 1e-9);
}

TEST_F(CropViewTest, AResizeKeepsTheRelativeCropTheQuarterTurnsAndTheOffset) {
  auto view = Make();
  view->setImageCropRect({100, 75, 200, 150});
  view->setRotation(1, false);
  view->setRotationOffsetAngle(0.1);
  view->setTransform(tk::AffineTransform());
  view->setFrame({0, 0, 1000, 700});
  view->layoutIfNeeded();
  // Each zoom to a rectangle insets it by 0.0001 fitted-image points.
  ExpectRectNear(view->relativeCroppedImageRect(), {0.25, 0.25, 0.5, 0.5}, 1e-5);
  EXPECT_EQ(view->rotation(), 1);
  EXPECT_NEAR(view->rotationOffsetAngle(), 0.1, 1e-6);
}

TEST_F(CropViewTest, RelativeZoomRunsFromTheMinimumToTwenty) {
  auto view = Make();
  view->setRelativeZoomScale(1.0, false);
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), CropView::kMaximumZoomScale);
  EXPECT_DOUBLE_EQ(view->relativeZoomScale(), 1.0);
  view->setRelativeZoomScale(0.0, false);
  EXPECT_DOUBLE_EQ(view->absoluteZoomScale(), view->scrollView().minimumZoomScale());
  bool completed = false;
  view->setRelativeZoomScale(0.5, false, 0.2, [&](bool finished) { completed = finished; });
  EXPECT_TRUE(completed);
}

TEST_F(CropViewTest, ADraggedRectangleIsCappedToThePictureKeepingItsRatio) {
  auto view = Make();
  view->setKeepingCropAspectRatio(true);
  // 80 points past the picture's left edge, 360 x 270 with its top at 100.
  view->cropRectView().setFrame({-60, 100, 360, 270});
  const tk::Rect capped = view->cappedCropRectInImageRectWithCropRectView(view->cropRectView());
  ExpectRectNear(capped, {20, 100, 280, 210}, 1e-9);
  view->setKeepingCropAspectRatio(false);
  ExpectRectNear(view->cappedCropRectInImageRectWithCropRectView(view->cropRectView()), {20, 100, 280, 270}, 1e-9);
}

TEST_F(CropViewTest, AReleasedHandleZoomsThePictureSoTheSamePartFillsTheEditingArea) {
  auto view = Make();
  CropRectView& rect = view->cropRectView();
  view->cropRectViewDidBeginEditing(rect);
  EXPECT_TRUE(view->resizing());
  rect.setFrame({20, 40, 380, 285});
  view->cropRectViewDidEndEditing(rect);
  advance(0.5);
  EXPECT_FALSE(view->resizing());
  ExpectRectNear(view->zoomedCropRect(), {0, 0, 200, 150}, 1e-3);
  ExpectRectNear(view->cropRect(), {20, 40, 760, 570}, 1e-6);
  EXPECT_TRUE(view->isCropped());
  view->resetCropRect(false);
  EXPECT_FALSE(view->isCropped());
}

TEST_F(CropViewTest, AnAnimatedResetAnnouncesItselfAfterAFraction) {
  auto view = Make();
  view->setImageCropRect({0, 0, 200, 150});
  int changes = 0;
  view->cropChanged = [&] { ++changes; };
  view->resetCropRect(true);
  const int atOnce = changes;
  advance(0.31);
  EXPECT_EQ(changes, atOnce + 1);
}

// --- Cropped pictures from values ---

TEST_F(CropViewTest, CropSizesOfA4000By3000Picture) {
  const tk::ImagePtr picture = Plain(4000, 3000);
  struct Case {
    const char* name;
    tk::Rect relative;
    double angle;
    tk::Size cut;
    tk::Size scaled;
  };
  const Case cases[] = {
      {"a quarter in the middle", {0.25, 0.25, 0.5, 0.5}, 0.0, {2000, 1500}, {4000, 3000}},
      {"the same turned a quarter", {0.25, 0.25, 0.5, 0.5}, kPi / 2, {1500, 2000}, {3000, 4000}},
      {"a half turn keeps the sides", {0.25, 0.25, 0.5, 0.5}, kPi, {2000, 1500}, {4000, 3000}},
      {"just inside the tolerance", {0.25, 0.25, 0.5, 0.5}, kPi / 2 + 0.0005, {1500, 2000}, {3000, 4000}},
      {"a full turn leaves it", {0.25, 0.25, 0.5, 0.5}, 2 * kPi, {2000, 1500}, {4000, 3000}},
      {"a tall strip", {0, 0, 0.25, 1}, 0.0, {1000, 3000}, {1000, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CropView::croppedImageRectForImage(picture, c.relative),
              tk::Rect(c.relative.origin.x * 4000, c.relative.origin.y * 3000, c.relative.size.width * 4000,
                       c.relative.size.height * 3000));
    tk::ImagePtr cut = CropView::croppedAndRotatedImageForImage(picture, c.relative, c.angle, 0.0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->size(), c.cut);
  }
  // The scaled sizes, computed without drawing, and one drawn.
  auto view = Make(picture);
  view->setRelativeImageCropRect({0.25, 0.25, 0.5, 0.5});
  EXPECT_EQ(view->croppedAndScaledImageSizeForImage(picture), tk::Size(4000, 3000));
  view->setRotation(1, false);
  EXPECT_EQ(view->croppedAndScaledAndRotatedImageSizeForImage(picture), tk::Size(3000, 4000));
  const tk::Size turned = view->croppedAndRotatedImageSizeForImage(picture);
  EXPECT_NEAR(turned.width, 1500.0, 2e-3);
  EXPECT_NEAR(turned.height, 2000.0, 2e-3);
  tk::ImagePtr scaled =
      CropView::croppedAndScaledAndRotatedImageForImage(picture, {0.25, 0.25, 0.5, 0.5}, kPi / 2, 0.0);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->size(), tk::Size(3000, 4000));
}

TEST_F(CropViewTest, AnEmptyRectangleIsTheWholePictureRedrawnOpaque) {
  QImage pixels(40, 30, QImage::Format_RGBA8888_Premultiplied);
  pixels.fill(Qt::transparent);
  const tk::ImagePtr clear = tk::Image::make(pixels);
  tk::ImagePtr whole = CropView::croppedAndRotatedImageForImage(clear, tk::Rect(), 0.0, 0.0);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->size(), tk::Size(40, 30));
  EXPECT_EQ(qAlpha(whole->pixels().pixel(20, 15)), 255);
  EXPECT_EQ(qRed(whole->pixels().pixel(20, 15)), 0);
}

TEST_F(CropViewTest, QuarterTurnsMoveTheQuadrantsClockwise) {
  const tk::ImagePtr picture = QuadrantImage(40, 20);
  tk::ImagePtr turned = CropView::rotatedImage(picture, kPi / 2);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->size(), tk::Size(20, 40));
  // Red (top left) comes to the top right; blue (bottom left) to the top left.
  const QImage p = turned->pixels().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(QColor(p.pixel(15, 5)), QColor(Qt::red));
  EXPECT_EQ(QColor(p.pixel(5, 5)), QColor(Qt::blue));
  EXPECT_EQ(CropView::rotatedImage(picture, 1.0), picture);
}

TEST_F(CropViewTest, AnEighthTurnIsFilledFromThePictureAndARectangleOutsideGivesNothing) {
  const tk::ImagePtr picture = Plain(100, 100, Qt::white);
  tk::ImagePtr turned = CropView::croppedAndRotatedImageForImage(picture, {0, 0, 1, 1}, 0.0, kPi / 4);
  ASSERT_NE(turned, nullptr);
  const QImage p = turned->pixels().convertToFormat(QImage::Format_RGB32);
  // The largest square the turned picture covers, 100 / sqrt(2), cut to whole pixels at least half a
  // pixel inside it.
  EXPECT_GE(p.width(), 68);
  EXPECT_LE(p.width(), 70);
  EXPECT_EQ(p.width(), p.height());
  for (const QPoint corner : {QPoint(0, 0), QPoint(p.width() - 1, 0), QPoint(0, p.height() - 1),
                              QPoint(p.width() - 1, p.height() - 1)})
    EXPECT_GT(qGray(p.pixel(corner)), 240) << "no black at corner " << corner.x() << "," << corner.y();
  EXPECT_EQ(QColor(p.pixel(p.width() / 2, p.height() / 2)), QColor(Qt::white));
  EXPECT_EQ(CropView::croppedAndRotatedImageForImage(picture, {2, 2, 0.5, 0.5}, 0.0, 0.0), nullptr);
  EXPECT_EQ(CropView::croppedAndScaledAndRotatedImageForImage(picture, {2, 2, 0.5, 0.5}, 0.0, 0.0), nullptr);
  EXPECT_EQ(CropView::rotatedImage(nullptr, tk::AffineTransform()), nullptr);
}

TEST_F(CropViewTest, CroppingAtAnImageRectangleScalesBackToThePictureSize) {
  tk::ImagePtr cut = CropView::croppedAndScaledImageForImage(QuadrantImage(40, 20), {0, 0, 20, 10});
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->size(), tk::Size(40, 20));
  EXPECT_EQ(QColor(cut->pixels().convertToFormat(QImage::Format_RGB32).pixel(20, 10)), QColor(Qt::red));
}


// Whether every corner of rect (in the coordinates of an upright picture of size picture) lies on the
// picture turned by angle about its centre, within slack.
bool CornersOnTurnedPicture(const tk::Size& picture, const tk::Rect& rect, double angle, double slack) {
  const double cx = picture.width / 2.0, cy = picture.height / 2.0;
  for (const tk::Point corner : {tk::Point(rect.minX(), rect.minY()), tk::Point(rect.maxX(), rect.minY()),
                                 tk::Point(rect.minX(), rect.maxY()), tk::Point(rect.maxX(), rect.maxY())}) {
    // Turned back into the picture's own axes.
    const double dx = corner.x - cx, dy = corner.y - cy;
    const double u = dx * std::cos(angle) + dy * std::sin(angle), v = -dx * std::sin(angle) + dy * std::cos(angle);
    if (std::fabs(u) > cx + slack || std::fabs(v) > cy + slack) return false;
    if (corner.x < -slack || corner.y < -slack || corner.x > picture.width + slack || corner.y > picture.height + slack)
      return false;
  }
  return true;
}

TEST_F(CropViewTest, ARectangleIsFittedOnTheTurnedPictureAsLittleAsItMust) {
  const tk::Size picture(400, 300);
  // Already on the turned picture: unchanged.
  ExpectRectNear(CropView::rectInsideTurnedPicture(picture, {150, 100, 100, 100}, 0.3), {150, 100, 100, 100}, 1e-9);
  ExpectRectNear(CropView::rectInsideTurnedPicture(picture, {0, 0, 400, 300}, 0.0), {0, 0, 400, 300}, 1e-9);
  // The whole picture, turned: shrunk about the centre, aspect kept.
  const tk::Rect whole = CropView::rectInsideTurnedPicture(picture, {0, 0, 400, 300}, 0.2);
  EXPECT_NEAR(whole.midX(), 200, 1e-9);
  EXPECT_NEAR(whole.midY(), 150, 1e-9);
  EXPECT_NEAR(whole.size.width / whole.size.height, 4.0 / 3.0, 1e-9);
  EXPECT_TRUE(CornersOnTurnedPicture(picture, whole, 0.2, 1e-6));
  // And as large as that allows: a little more would leave the turned picture.
  EXPECT_FALSE(CornersOnTurnedPicture(picture, whole.insetBy(-0.5, -0.375), 0.2, 1e-6));
  // Rectangles of every size and place, at angles either way up to the limit.
  std::uint32_t state = 7u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 500; ++i) {
    const double w = 5 + next() * 395, h = 5 + next() * 295;
    const tk::Rect r(next() * (400 - w), next() * (300 - h), w, h);
    const double angle = (next() * 2 - 1) * CropView::kMaximumRotationOffset;
    const tk::Rect fitted = CropView::rectInsideTurnedPicture(picture, r, angle);
    ASSERT_TRUE(CornersOnTurnedPicture(picture, fitted, angle, 1e-6)) << r << " at " << angle;
    EXPECT_NEAR(fitted.size.width / fitted.size.height, w / h, 1e-9) << r;
    EXPECT_LE(fitted.size.width, w + 1e-9);
  }
}

TEST_F(CropViewTest, TurningThePictureZoomsItSoTheFrameStaysOnIt) {
  auto view = Make();
  const tk::Size picture = view->zoomingView()->bounds().size;
  for (const double angle : {0.1, -0.3, CropView::kMaximumRotationOffset, -CropView::kMaximumRotationOffset}) {
    SCOPED_TRACE(angle);
    view->setRotationOffsetAngle(angle);
    const tk::Rect frame = view->scrollView().convertRect(view->scrollView().bounds(), view->zoomingView());
    EXPECT_TRUE(CornersOnTurnedPicture(picture, frame, view->rotationOffsetAngle(), 1e-3)) << frame;
    EXPECT_GE(view->absoluteZoomScale(), view->scrollView().minimumZoomScale() - 1e-9);
    EXPECT_TRUE(view->isCropped());
  }
  // A crop near an edge, then turned: the picture moves under the frame rather than leave a corner bare.
  view->setRotationOffsetAngle(0.0);
  view->setImageCropRect({0, 0, 120, 90});
  view->setRotationOffsetAngle(0.35);
  const tk::Rect frame = view->scrollView().convertRect(view->scrollView().bounds(), view->zoomingView());
  EXPECT_TRUE(CornersOnTurnedPicture(picture, frame, view->rotationOffsetAngle(), 1e-3)) << frame;
  // The zoom slider's lowest value and a pan to the corner keep it there too.
  view->setRelativeZoomScale(0.0, false);
  view->scrollView().setContentOffset(tk::Point(0, 0));
  view->constrainContentViewToBounds();
  const tk::Rect panned = view->scrollView().convertRect(view->scrollView().bounds(), view->zoomingView());
  EXPECT_TRUE(CornersOnTurnedPicture(picture, panned, view->rotationOffsetAngle(), 1e-3)) << panned;
  // The cropped picture has no bare corner either.
  const tk::ImagePtr cut = view->croppedImageForImage(Plain(400, 300, Qt::white));
  ASSERT_NE(cut, nullptr);
  const QImage p = cut->pixels().convertToFormat(QImage::Format_RGB32);
  for (const QPoint corner : {QPoint(0, 0), QPoint(p.width() - 1, 0), QPoint(0, p.height() - 1),
                              QPoint(p.width() - 1, p.height() - 1)})
    EXPECT_GT(qGray(p.pixel(corner)), 240) << corner.x() << "," << corner.y();
}

}  // namespace
