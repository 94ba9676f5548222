// The square crop screen: the square and its framings for wide, tall and square views, the zoom limits
// and the centring inset, the crop rectangle and its mapping to other images, the cropped images, the
// grid while dragging, the background view's touches, and Done and Cancel in a navigation container.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/editing/SquareCropViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/services/MainQueue.h"

namespace square_crop_testing {
namespace {

using editing_testing::EditingTest;
using editing_testing::QuadrantImage;

tk::ImagePtr PlainImage(int width, int height) {
  QImage pixels(width, height, QImage::Format_RGBA8888);
  pixels.fill(Qt::gray);
  return tk::Image::make(pixels);
}

class SquareCropViewControllerTest : public EditingTest {
protected:
  // A screen whose view has the size, laid out.
  static std::shared_ptr<SquareCropViewController> Make(double width, double height) {
    auto screen = SquareCropViewController::make();
    Layout(*screen, width, height);
    return screen;
  }
  static void Layout(SquareCropViewController& screen, double width, double height) {
    screen.view()->setFrame(tk::Rect(0, 0, width, height));
    screen.view()->setNeedsLayout();
    screen.view()->layoutIfNeeded();
  }
  static tk::AffineTransform Moved(double x, double y) { return tk::AffineTransform::makeTranslation(x, y); }
};

TEST_F(SquareCropViewControllerTest, StartsWithTheWidthConstrainedAndNoGrid) {
  auto screen = SquareCropViewController::make();
  EXPECT_TRUE(screen->constrainWidth());
  EXPECT_FALSE(screen->constrainHeight());
  EXPECT_FALSE(screen->cropToSquare());
  EXPECT_FALSE(screen->showGrid());
  EXPECT_FALSE(screen->gridViewShowing());
  EXPECT_EQ(screen->gridView(), nullptr);
  EXPECT_EQ(screen->imageView(), nullptr);
  EXPECT_FALSE(screen->completionBlock);
  // The scroll view is the first subview of the background, which covers the view.
  ASSERT_TRUE(screen->scrollFrameView());
  ASSERT_FALSE(screen->scrollFrameView()->subviews().empty());
  EXPECT_EQ(screen->scrollFrameView()->subviews().front(), screen->scrollView());
  EXPECT_EQ(screen->scrollView()->delegate(), screen.get());
}

TEST_F(SquareCropViewControllerTest, AWideViewGetsTheSquareInTheMiddleWithFramingsLeftAndRight) {
  auto screen = Make(1024, 768);
  EXPECT_EQ(screen->scrollFrameView()->frame(), tk::Rect(0, 0, 1024, 768));
  EXPECT_EQ(screen->scrollView()->frame(), tk::Rect(128, 0, 768, 768));
  EXPECT_EQ(screen->topFraming()->bounds().size, tk::Size(1024, 0));
  EXPECT_EQ(screen->bottomFraming()->bounds().size, tk::Size(1024, 0));
  EXPECT_EQ(screen->leftFraming()->frame(), tk::Rect(0, 0, 128, 768));
  EXPECT_EQ(screen->rightFraming()->frame(), tk::Rect(896, 0, 128, 768));
  // The view is not square, so the framings show.
  EXPECT_FALSE(screen->topFraming()->isHidden());
  EXPECT_FALSE(screen->leftFraming()->isHidden());
  // Borders along the square's edges, in the framings' own coordinates.
  EXPECT_EQ(screen->leftFramingBorder()->frame(), tk::Rect(127, 0, 1, 768));
  EXPECT_EQ(screen->rightFramingBorder()->frame(), tk::Rect(0, 0, 1, 768));
  EXPECT_EQ(screen->topFramingBorder()->bounds().size, tk::Size(768, 1));
  EXPECT_EQ(screen->bottomFramingBorder()->frame(), tk::Rect(128, 0, 768, 1));
  // The top framing moves down a point and the bottom one up a point; the side borders stay.
  EXPECT_EQ(screen->topFraming()->transform(), Moved(0, 1));
  EXPECT_EQ(screen->bottomFraming()->transform(), Moved(0, -1));
  EXPECT_EQ(screen->leftFramingBorder()->transform(), tk::AffineTransform());
  EXPECT_EQ(screen->rightFramingBorder()->transform(), tk::AffineTransform());
}

TEST_F(SquareCropViewControllerTest, ATallViewGetsTheSquareInTheMiddleAndTheSideBordersStepInside) {
  auto screen = Make(768, 1024);
  EXPECT_EQ(screen->scrollView()->frame(), tk::Rect(0, 128, 768, 768));
  EXPECT_EQ(screen->topFraming()->frame(), tk::Rect(0, 0, 768, 128));
  EXPECT_EQ(screen->bottomFraming()->frame(), tk::Rect(0, 896, 768, 128));
  EXPECT_EQ(screen->topFramingBorder()->frame(), tk::Rect(0, 127, 768, 1));
  EXPECT_EQ(screen->bottomFramingBorder()->frame(), tk::Rect(0, 0, 768, 1));
  // The right framing starts at the view's width: the square spans the whole width.
  EXPECT_EQ(screen->rightFraming()->frame().minX(), 768.0);
  EXPECT_EQ(screen->rightFramingBorder()->transform(), Moved(-1, 0));
  EXPECT_EQ(screen->leftFramingBorder()->transform(), Moved(1, 0));
  EXPECT_EQ(screen->topFraming()->transform(), tk::AffineTransform());
  EXPECT_EQ(screen->bottomFraming()->transform(), tk::AffineTransform());
}

TEST_F(SquareCropViewControllerTest, ASquareViewHidesAllFourFramings) {
  auto screen = Make(600, 600);
  EXPECT_EQ(screen->scrollView()->frame(), tk::Rect(0, 0, 600, 600));
  EXPECT_TRUE(screen->topFraming()->isHidden());
  EXPECT_TRUE(screen->bottomFraming()->isHidden());
  EXPECT_TRUE(screen->leftFraming()->isHidden());
  EXPECT_TRUE(screen->rightFraming()->isHidden());
  // A view that stops being square shows them again.
  Layout(*screen, 800, 600);
  EXPECT_FALSE(screen->leftFraming()->isHidden());
}

TEST_F(SquareCropViewControllerTest, TheSquareIsCentredInBoundsWithAnOrigin) {
  EXPECT_EQ(SquareCropViewController::squareInBounds(tk::Rect(10, 20, 300, 100)), tk::Rect(110, 20, 100, 100));
  EXPECT_EQ(SquareCropViewController::squareInBounds(tk::Rect(0, 0, 0, 0)), tk::Rect(0, 0, 0, 0));
}

TEST_F(SquareCropViewControllerTest, AWidePictureFitsItsWidthAndIsInsetToTheMiddleOfTheSquare) {
  auto screen = Make(1024, 768);
  screen->setImage(PlainImage(3000, 2000));
  Layout(*screen, 1024, 768);
  const tk::ScrollView& scroll = *screen->scrollView();
  EXPECT_DOUBLE_EQ(scroll.minimumZoomScale(), 0.256);
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 0.256);
  // 512 points high in a 768-point square: 128 above, and the scrollable area not enlarged below.
  EXPECT_DOUBLE_EQ(scroll.contentInset().top, 128.0);
  EXPECT_DOUBLE_EQ(scroll.contentInset().bottom, -128.0);
  EXPECT_DOUBLE_EQ(scroll.contentInset().left, 0.0);
  EXPECT_DOUBLE_EQ(scroll.contentInset().right, 0.0);
}

TEST_F(SquareCropViewControllerTest, TheConstraintsChooseTheMinimumZoom) {
  struct Case {
    bool width, height;
    double zoom;
  };
  const Case cases[] = {{true, false, 0.256}, {false, true, 0.384}, {true, true, 0.256}, {false, false, 0.384}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " height " << c.height);
    auto screen = SquareCropViewController::make();
    screen->setConstrainWidth(c.width);
    screen->setConstrainHeight(c.height);
    Layout(*screen, 1024, 768);
    screen->setImage(PlainImage(3000, 2000));
    Layout(*screen, 1024, 768);
    EXPECT_DOUBLE_EQ(screen->scrollView()->minimumZoomScale(), c.zoom);
    EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), c.zoom);
  }
}

TEST_F(SquareCropViewControllerTest, ATallPictureIsInsetSideways) {
  auto screen = SquareCropViewController::make();
  screen->setConstrainWidth(false);
  screen->setConstrainHeight(true);
  Layout(*screen, 1024, 768);
  screen->setImage(PlainImage(2000, 3000));
  Layout(*screen, 1024, 768);
  const tk::ScrollView& scroll = *screen->scrollView();
  EXPECT_DOUBLE_EQ(scroll.zoomScale(), 0.256);
  EXPECT_DOUBLE_EQ(scroll.contentInset().left, 128.0);
  EXPECT_DOUBLE_EQ(scroll.contentInset().right, -128.0);
  EXPECT_DOUBLE_EQ(scroll.contentInset().top, 0.0);
}

TEST_F(SquareCropViewControllerTest, ANewPictureOpensOnItsCentredLargestSquare) {
  EXPECT_EQ(SquareCropViewController::centredSquareForImageSize(tk::Size(3000, 2000)), tk::Rect(500, 0, 2000, 2000));
  EXPECT_EQ(SquareCropViewController::centredSquareForImageSize(tk::Size(2000, 3000)), tk::Rect(0, 500, 2000, 2000));

  auto screen = Make(1024, 768);
  screen->setImage(PlainImage(3000, 2000));
  ASSERT_TRUE(screen->imageView());
  EXPECT_EQ(screen->imageView()->superview(), screen->scrollView().get());
  EXPECT_EQ(screen->imageView()->bounds(), tk::Rect(0, 0, 3000, 2000));
  EXPECT_EQ(screen->image()->size(), tk::Size(3000, 2000));
}

TEST_F(SquareCropViewControllerTest, AnotherPictureReplacesTheImageView) {
  auto screen = Make(1024, 768);
  screen->setImage(PlainImage(300, 200));
  const tk::ImageViewPtr first = screen->imageView();
  screen->setImage(PlainImage(200, 300));
  EXPECT_NE(screen->imageView(), first);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(screen->imageView()->superview(), screen->scrollView().get());
}

TEST_F(SquareCropViewControllerTest, ClearingDropsThePictureButKeepsTheImageView) {
  auto screen = Make(1024, 768);
  screen->setImage(PlainImage(300, 200));
  const tk::ImageViewPtr view = screen->imageView();
  screen->clearImage();
  EXPECT_EQ(screen->imageView(), view);
  EXPECT_EQ(screen->image(), nullptr);
  EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(SquareCropViewControllerTest, TheCropRectangleIsTheVisibleSquareInThePicturesPoints) {
  auto screen = Make(1024, 768);
  screen->setImage(PlainImage(3000, 2000));
  Layout(*screen, 1024, 768);
  screen->scrollView()->setContentOffset(tk::Point(64, -32));
  const tk::Rect crop = screen->cropRect();
  EXPECT_DOUBLE_EQ(crop.minX(), 250.0);
  EXPECT_DOUBLE_EQ(crop.minY(), -125.0);
  EXPECT_DOUBLE_EQ(crop.width(), 3000.0);
  EXPECT_DOUBLE_EQ(crop.height(), 3000.0);
}

TEST_F(SquareCropViewControllerTest, IsCroppedOnlyAwayFromTheMinimumZoom) {
  auto screen = Make(1024, 768);
  screen->setImage(PlainImage(3000, 2000));
  Layout(*screen, 1024, 768);
  EXPECT_FALSE(screen->isCropped());
  screen->scrollView()->setZoomScale(0.5);
  EXPECT_TRUE(screen->isCropped());
  // A layout pass returns the picture to its minimum zoom.
  Layout(*screen, 1024, 768);
  EXPECT_FALSE(screen->isCropped());
}

TEST_F(SquareCropViewControllerTest, ACropRectangleForATwiceLargerImageIsDoubled) {
  auto screen = Make(1024, 768);
  screen->setImage(PlainImage(300, 200));
  Layout(*screen, 1024, 768);
  screen->scrollView()->setZoomScale(4.0);
  screen->scrollView()->setContentOffset(tk::Point(100, 60));
  const tk::Rect crop = screen->cropRect();
  const tk::Rect larger = screen->scaleCropRectForImage(PlainImage(600, 400));
  EXPECT_DOUBLE_EQ(larger.minX(), 2 * crop.minX());
  EXPECT_DOUBLE_EQ(larger.minY(), 2 * crop.minY());
  EXPECT_DOUBLE_EQ(larger.width(), 2 * crop.width());
  EXPECT_DOUBLE_EQ(larger.height(), 2 * crop.height());
  EXPECT_DOUBLE_EQ(crop.minX(), 25.0);
  EXPECT_DOUBLE_EQ(crop.width(), 192.0);
}

TEST_F(SquareCropViewControllerTest, CroppingCutsToThePictureOrAddsABorderForASquare) {
  auto screen = Make(1024, 768);
  const tk::ImagePtr picture = QuadrantImage(300, 200);
  screen->setImage(picture);
  const tk::Rect square(0, -50, 300, 300);
  // Cut to the picture.
  tk::ImagePtr cut = screen->croppedImageForImage(picture, square);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), tk::Size(300, 200));
  // With cropToSquare the outside becomes a black border above and below.
  screen->setCropToSquare(true);
  tk::ImagePtr bordered = screen->croppedImageForImage(picture, square);
  ASSERT_TRUE(bordered);
  EXPECT_EQ(bordered->size(), tk::Size(300, 300));
  const QImage pixels = bordered->pixels();
  EXPECT_EQ(QColor(pixels.pixel(150, 10)), QColor(Qt::black));
  EXPECT_EQ(QColor(pixels.pixel(10, 60)), QColor(Qt::red));
  EXPECT_EQ(QColor(pixels.pixel(290, 240)), QColor(Qt::white));
}

TEST_F(SquareCropViewControllerTest, CroppingAndScalingFitsTheShorterSide) {
  auto screen = Make(1024, 768);
  const tk::ImagePtr picture = PlainImage(4000, 3000);
  screen->setImage(picture);
  const tk::ImagePtr result = screen->croppedAndScaledImageForImage(picture, tk::Rect(0, 0, 4000, 3000));
  ASSERT_TRUE(result);
  EXPECT_LE(result->size().width, 3000.0);
  EXPECT_LE(result->size().height, 3000.0);
  EXPECT_EQ(result->size(), tk::Size(3000, 2250));
}

TEST_F(SquareCropViewControllerTest, TheShownPictureIsCroppedThroughItsOwnCropRectangle) {
  auto screen = Make(600, 600);
  screen->setImage(QuadrantImage(200, 100));
  Layout(*screen, 600, 600);
  // Width constrained: zoom 3, the picture 300 high in the middle of the 600 square.
  screen->setCropToSquare(true);
  screen->scrollView()->setContentOffset(tk::Point(0, -150));
  const tk::ImagePtr square = screen->croppedImage();
  ASSERT_TRUE(square);
  EXPECT_EQ(square->size(), tk::Size(200, 200));
  const tk::ImagePtr scaled = screen->croppedAndScaledImage();
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->size(), tk::Size(100, 100));
  // The same crop from a twice larger version of the picture.
  const tk::ImagePtr larger = screen->croppedImageForImage(QuadrantImage(400, 200));
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->size(), tk::Size(400, 400));
  EXPECT_EQ(screen->croppedAndScaledImageForImage(QuadrantImage(400, 200))->size(), tk::Size(200, 200));
}

TEST_F(SquareCropViewControllerTest, TheGridStaysAwayWhileItIsNotEnabled) {
  auto screen = Make(1024, 768);
  screen->showGridView(true);
  screen->scrollViewWillBeginDragging(*screen->scrollView());
  EXPECT_FALSE(screen->gridViewShowing());
  EXPECT_EQ(screen->gridView(), nullptr);
}

TEST_F(SquareCropViewControllerTest, TheGridFadesInOverTheSquareWhileDraggingAndGoesAfterwards) {
  auto screen = Make(1024, 768);
  screen->setShowGrid(true);
  screen->scrollViewWillBeginDragging(*screen->scrollView());
  EXPECT_TRUE(screen->gridViewShowing());
  const GridViewPtr grid = screen->gridView();
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->superview(), screen->scrollFrameView().get());
  EXPECT_EQ(grid->frame(), tk::Rect(128, 0, 768, 768));
  EXPECT_DOUBLE_EQ(grid->alpha(), 0.4);
  advance(0.1);
  EXPECT_LT(grid->layer().presentation().opacity, 0.4);
  advance(0.15);
  EXPECT_DOUBLE_EQ(grid->layer().presentation().opacity, 0.4);
  // Zooming while it shows changes nothing.
  screen->scrollViewWillBeginZooming(*screen->scrollView(), nullptr);
  EXPECT_EQ(screen->gridView(), grid);

  screen->scrollViewDidEndDragging(*screen->scrollView(), false);
  EXPECT_FALSE(screen->gridViewShowing());
  EXPECT_DOUBLE_EQ(grid->alpha(), 0.0);
  EXPECT_EQ(screen->gridView(), grid);
  advance(0.25);
  EXPECT_EQ(screen->gridView(), nullptr);
  EXPECT_EQ(grid->superview(), nullptr);
}

TEST_F(SquareCropViewControllerTest, TheGridComingBackBeforeItWentIsKept) {
  auto screen = Make(1024, 768);
  screen->setShowGrid(true);
  screen->scrollViewWillBeginZooming(*screen->scrollView(), nullptr);
  advance(0.3);
  const GridViewPtr grid = screen->gridView();
  screen->scrollViewDidEndZooming(*screen->scrollView(), nullptr, 1.0);
  advance(0.05);
  screen->scrollViewWillBeginDragging(*screen->scrollView());
  advance(0.3);
  EXPECT_EQ(screen->gridView(), grid);
  EXPECT_EQ(grid->superview(), screen->scrollFrameView().get());
  EXPECT_DOUBLE_EQ(grid->alpha(), 0.4);
}

TEST_F(SquareCropViewControllerTest, TheBackgroundHandsEveryTouchInsideToTheScrollView) {
  auto screen = Make(1024, 768);
  SquareCropViewBackgroundView& background = *screen->scrollFrameView();
  EXPECT_EQ(background.hitTest(tk::Point(10, 10), nullptr), screen->scrollView().get());
  EXPECT_EQ(background.hitTest(tk::Point(500, 400), nullptr), screen->scrollView().get());
  EXPECT_EQ(background.hitTest(tk::Point(-5, 10), nullptr), nullptr);
  EXPECT_EQ(background.hitTest(tk::Point(1030, 10), nullptr), nullptr);
  auto empty = SquareCropViewBackgroundView::make(tk::Rect(0, 0, 100, 100));
  EXPECT_EQ(empty->hitTest(tk::Point(50, 50), nullptr), nullptr);
  // Touches on the framings reach the background, and so the scroll view.
  EXPECT_EQ(screen->view()->hitTest(tk::Point(20, 300), nullptr), screen->scrollView().get());
}

TEST_F(SquareCropViewControllerTest, DoneAndCancelReportThroughTheCompletion) {
  auto screen = Make(1024, 768);
  // Without a completion nothing happens.
  screen->doneTouched();
  screen->cancelTouched();
  std::optional<bool> reported;
  screen->completionBlock = [&reported](bool done) { reported = done; };
  screen->doneTouched();
  EXPECT_EQ(reported, std::optional<bool>(true));
  screen->cancelTouched();
  EXPECT_EQ(reported, std::optional<bool>(false));
}

TEST_F(SquareCropViewControllerTest, InANavigationContainerTheBarCarriesMoveAndScaleWithDoneAndCancel) {
  MakeWindow(1024, 768);
  auto screen = SquareCropViewController::make();
  std::optional<bool> reported;
  screen->completionBlock = [&reported](bool done) { reported = done; };
  auto container = tk::NavigationController::make(screen);
  container->setNavigationBarHidden(true);
  m_window->setRootViewController(container);
  m_window->layoutIfNeeded();
  tk::MainQueue::drain();
  advance(0.5);
  EXPECT_EQ(screen->title(), "Move and Scale");
  EXPECT_FALSE(container->isNavigationBarHidden());
  EXPECT_TRUE(container->navigationBar().isTranslucent());
  const tk::BarButtonItemPtr done = screen->navigationItem().rightBarButtonItem();
  const tk::BarButtonItemPtr cancel = screen->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(done);
  ASSERT_TRUE(cancel);
  EXPECT_EQ(done->title(), "Done");
  EXPECT_EQ(done->style(), tk::BarButtonItemStyle::Done);
  EXPECT_EQ(cancel->title(), "Cancel");
  EXPECT_EQ(cancel->style(), tk::BarButtonItemStyle::Plain);
  cancel->performAction();
  EXPECT_EQ(reported, std::optional<bool>(false));
  done->performAction();
  EXPECT_EQ(reported, std::optional<bool>(true));
}

TEST_F(SquareCropViewControllerTest, WithoutANavigationContainerTheBarIsLeftAlone) {
  MakeWindow(1024, 768);
  auto screen = SquareCropViewController::make();
  m_window->setRootViewController(screen);
  m_window->layoutIfNeeded();
  tk::MainQueue::drain();
  EXPECT_EQ(screen->navigationItem().rightBarButtonItem(), nullptr);
  EXPECT_EQ(screen->navigationItem().leftBarButtonItem(), nullptr);
  EXPECT_TRUE(screen->title().empty());
}

}  // namespace
}  // namespace square_crop_testing
