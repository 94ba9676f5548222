#include "app/sharing/CanvasPreviewViewController.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/utilities/AppSettingsReader.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace canvas_preview_controller_testing {
namespace {

// What the share screen would hear, in order.
class RecordingDelegate final : public CanvasPreviewViewControllerDelegate {
public:
  void canvasPreviewViewControllerDidChangeCanvasSize(CanvasPreviewViewController&, const tk::Size& size) override {
    calls.push_back("size " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
  }
  void canvasPreviewViewControllerDidChangeCanvasType(CanvasPreviewViewController&, std::int32_t type) override {
    calls.push_back("type " + std::to_string(type));
  }
  void canvasPreviewViewControllerDidChangeProductType(CanvasPreviewViewController&, std::int32_t type) override {
    calls.push_back("product " + std::to_string(type));
  }
  void canvasPreviewViewControllerDidTap(CanvasPreviewViewController&, tk::View* view) override {
    calls.push_back("tap");
    tappedView = view;
  }
  void canvasPreviewViewControllerWillZoom(CanvasPreviewViewController&, bool zoomIn) override {
    calls.push_back(zoomIn ? "zoom in" : "zoom out");
  }
  std::vector<std::string> calls;
  tk::View* tappedView = nullptr;
};

class MotionSettings final : public AppSettingsReader {
public:
  explicit MotionSettings(bool disabled) : m_disabled(disabled) {}
  bool useNativeVideoFramerate() const override { return false; }
  std::string videoExportFormat() const override { return "h264"; }
  bool disableMotion() const override { return m_disabled; }

private:
  bool m_disabled;
};

// The angle of a transform, in degrees.
double Degrees(const tk::AffineTransform& transform) { return std::atan2(transform.b, transform.a) * 180.0 / std::numbers::pi; }

// Its uniform scale.
double Scale(const tk::AffineTransform& transform) { return std::hypot(transform.a, transform.b); }

class CanvasPreviewViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
    AppSettingsReader::install(std::make_shared<MotionSettings>(false));
    m_preview = CanvasPreviewViewController::make();
    m_preview->setDelegate(&m_delegate);
    m_preview->loadViewIfNeeded();
  }

  void TearDown() override {
    m_window.reset();
    m_preview.reset();
    AppSettingsReader::install(nullptr);
    ToolkitTest::TearDown();
  }

  static tk::ImagePtr painting(int width, int height) {
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(40, 90, 160));
    return tk::Image::make(pixels);
  }

  void showInWindow() {
    m_window = tk::Window::make(tk::Rect(0.0, 0.0, CanvasPreviewViewController::kDefaultWidth,
                                         CanvasPreviewViewController::kDefaultHeight));
    m_window->setRootViewController(m_preview);
    m_window->makeKeyAndVisible();
    m_window->layoutIfNeeded();
  }

  // Lets every fade, layout and swing that is running come to its end.
  void settle() { advance(3.0); }

  tk::View& canvas() { return *m_preview->backgroundCanvasPreviewView()->view(); }
  tk::AffineTransform shownTransform() { return canvas().layer().presentation().transform.affine(); }

  // The largest tilt (degrees) and the lowest opacity the canvas shows over the next seconds.
  struct sMotion {
    double largestTilt = 0.0;
    double lowestOpacity = 1.0;
  };
  sMotion watch(double seconds) {
    sMotion motion;
    for (double t = 0.0; t < seconds; t += 0.005) {
      advance(0.005);
      motion.largestTilt = std::max(motion.largestTilt, std::abs(Degrees(shownTransform())));
      motion.lowestOpacity = std::min(motion.lowestOpacity, canvas().layer().presentation().opacity);
    }
    return motion;
  }

  void tap(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }

  RecordingDelegate m_delegate;
  CanvasPreviewViewControllerPtr m_preview;
  tk::WindowPtr m_window;
};

TEST_F(CanvasPreviewViewControllerTest, BuildsTheSceneInsideAZoomingScrollView) {
  EXPECT_EQ(m_preview->canvasType(), 0);
  EXPECT_EQ(m_preview->zoomFactorForCanvasType(), 1.0);
  EXPECT_TRUE(m_preview->swingAnimation());
  // The desktop lays its screens out as the tablet does.
  EXPECT_EQ(m_preview->maximumScale(), 2.2);
  const tk::ScrollViewPtr& scroll = m_preview->scrollView();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(scroll->superview(), m_preview->view().get());
  EXPECT_EQ(m_preview->fullView()->superview(), scroll.get());
  EXPECT_EQ(scroll->minimumZoomScale(), 1.0);
  EXPECT_EQ(scroll->maximumZoomScale(), 3.0);
  EXPECT_FALSE(scroll->bounces());
  EXPECT_FALSE(scroll->bouncesZoom());
  EXPECT_FALSE(scroll->clipsToBounds());
  EXPECT_EQ(scroll->contentSize(), m_preview->fullView()->bounds().size);
  EXPECT_EQ(scroll->zoomingView(), m_preview->fullView().get());
  // The parallax view carries the back layer (the wall with the canvas) and the figure in front.
  const ParallaxViewPtr& parallax = m_preview->parallaxView();
  EXPECT_EQ(parallax->superview(), m_preview->fullView().get());
  EXPECT_EQ(parallax->frontView(), m_preview->foregroundScaleableView().get());
  EXPECT_EQ(m_preview->backgroundView()->superview(), parallax->backgroundView());
  EXPECT_EQ(canvas().superview(), m_preview->backgroundView().get());
  EXPECT_TRUE(parallax->motionControl());
  // The wall is patterned, the figure stands on the bottom edge and the shadow hangs from the top.
  EXPECT_EQ(m_preview->backgroundWallView()->backgroundColor()->model(), tk::Color::Model::Pattern);
  EXPECT_EQ(m_preview->foregroundScaleableView()->layer().anchorPoint(), tk::Point(0.5, 1.0));
  EXPECT_EQ(m_preview->foregroundScaleableView()->center().y, CanvasPreviewViewController::kDefaultHeight);
  EXPECT_EQ(m_preview->backgroundShadowScaleableView()->layer().anchorPoint(), tk::Point(0.5, 0.0));
  EXPECT_EQ(m_preview->backgroundShadowScaleableView()->center().y, 0.0);
  EXPECT_GT(m_preview->foregroundScaleableViewHeight(), 0.0);
  EXPECT_EQ(m_preview->foregroundScaleableViewWidth(), CanvasPreviewViewController::kDefaultWidth);
}

TEST_F(CanvasPreviewViewControllerTest, TakesThePreferredContentSize) {
  auto preview = CanvasPreviewViewController::make();
  preview->setPreferredContentSize(tk::Size(900.0, 700.0));
  preview->loadViewIfNeeded();
  EXPECT_EQ(preview->view()->frame(), tk::Rect(0.0, 0.0, 900.0, 700.0));
  EXPECT_EQ(preview->scrollView()->frame(), tk::Rect(0.0, 0.0, 900.0, 700.0));
  EXPECT_EQ(preview->foregroundScaleableView()->center().y, 700.0);
}

TEST_F(CanvasPreviewViewControllerTest, MotionOffInTheSettingsStopsTheParallax) {
  AppSettingsReader::install(std::make_shared<MotionSettings>(true));
  auto preview = CanvasPreviewViewController::make();
  preview->loadViewIfNeeded();
  EXPECT_FALSE(preview->parallaxView()->motionControl());
}

TEST_F(CanvasPreviewViewControllerTest, ATwentyFourByEighteenCanvasHangsAtItsSizeOnTheWall) {
  m_preview->setImage(painting(2400, 1800), tk::Size(24.0, 18.0), 0);
  settle();
  const double border = m_preview->backgroundCanvasPreviewView()->imageViewBorderToEdgesSize();
  // Before scaling: 32 points per inch and the border.
  EXPECT_EQ(canvas().bounds().size, tk::Size(768.0 + border, 576.0 + border));
  // On the wall at scale 1 that is 10.6 / 32 of it; the scene then scales canvas and figure alike.
  const double s0 = 10.6 / 32.0;
  const double scale = Scale(m_preview->scaleTransform()) / s0;
  const tk::Size area = m_preview->backgroundCanvasAreaView()->bounds().size;
  const double fit = std::min(area.width / ((768.0 + border) * s0), area.height / ((576.0 + border) * s0));
  EXPECT_NEAR(scale, std::min(m_preview->maximumScale(), std::max(1.0, fit)), 0.01);
  EXPECT_NEAR(Scale(m_preview->foregroundScaleableView()->transform()), scale, 1e-9);
  EXPECT_NEAR(Scale(m_preview->backgroundShadowScaleableView()->transform()), scale, 1e-9);
  // The canvas is centred on its area and hangs from a point a quarter down.
  const tk::Rect onWall = canvas().frame();
  EXPECT_NEAR(onWall.midX(), m_preview->backgroundCanvasAreaView()->frame().midX(), 1e-6);
  EXPECT_NEAR(onWall.midY(), m_preview->backgroundCanvasAreaView()->frame().midY(), 1e-6);
  EXPECT_EQ(canvas().layer().anchorPoint(), tk::Point(0.5, 0.25));
  EXPECT_NEAR(onWall.size.width, (768.0 + border) * s0 * scale, 1e-6);
}

TEST_F(CanvasPreviewViewControllerTest, ASmallCanvasGrowsAtMostToTheMaximumScaleWithTheFigure) {
  m_preview->setImage(painting(800, 1000), tk::Size(8.0, 10.0), 6);
  settle();
  const double s0 = 10.6 / 32.0;
  EXPECT_NEAR(Scale(m_preview->scaleTransform()), m_preview->maximumScale() * s0, 1e-9);
  EXPECT_NEAR(Scale(m_preview->foregroundScaleableView()->transform()), m_preview->maximumScale(), 1e-9);
  // A figure grown past its area is pushed down so that its top stays at the area's top.
  const tk::Rect figure = m_preview->foregroundScaleableView()->frame();
  EXPECT_NEAR(figure.origin.y, m_preview->foregroundScaleableAreaView()->frame().origin.y, 1e-6);
}

TEST_F(CanvasPreviewViewControllerTest, MattedFramesHangSmallerByTheirZoomFactor) {
  m_preview->setImage(painting(3000, 2000), tk::Size(36.0, 24.0), 6);
  settle();
  const double plain = Scale(m_preview->scaleTransform());
  m_preview->setCanvasType(9);
  settle();
  EXPECT_EQ(m_preview->zoomFactorForCanvasType(), double(0.83f));
  EXPECT_NEAR(Scale(m_preview->scaleTransform()), plain * double(0.83f), 1e-9);
}

TEST_F(CanvasPreviewViewControllerTest, TheLargestSideFitsTheMaximumSize) {
  m_preview->setImageForCanvasMaxSize(painting(3000, 2000), tk::Size(24.0, 24.0), 0);
  EXPECT_EQ(m_preview->canvasSize(), tk::Size(24.0, 16.0));
  m_preview->setImageForPixelSize(painting(10, 10), tk::Size(106.0, 212.0), 0);
  EXPECT_EQ(m_preview->canvasSize(), tk::Size(10.0, 20.0));
  m_preview->setImageForPixelMaxSize(painting(2000, 1000), tk::Size(212.0, 212.0), 0);
  EXPECT_EQ(m_preview->canvasSize(), tk::Size(20.0, 10.0));
}

TEST_F(CanvasPreviewViewControllerTest, SizesAreRoundedToWholeInchesAndCompareUnrounded) {
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 17.0), 0);
  settle();
  m_delegate.calls.clear();
  m_preview->setCanvasSize(tk::Size(20.4, 16.6));
  EXPECT_EQ(m_preview->canvasSize(), tk::Size(20.0, 17.0));
  EXPECT_EQ(m_delegate.calls, std::vector<std::string>{"size 20x17"});
  // Against the stored 20 x 17 the same request still differs: it fades and swings again.
  settle();
  m_preview->setCanvasSize(tk::Size(20.4, 16.6));
  const sMotion motion = watch(2.0);
  EXPECT_EQ(motion.lowestOpacity, 0.0) << "the canvas fades out";
  EXPECT_NEAR(motion.largestTilt, 10.0, 1e-6) << "and swings from its first tilt";
  EXPECT_EQ(canvas().layer().presentation().opacity, 1.0);
  EXPECT_NEAR(Degrees(shownTransform()), 0.0, 1e-9);
}

TEST_F(CanvasPreviewViewControllerTest, AChangeOfZoomFactorFadesWithoutSwinging) {
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 8);
  settle();
  m_preview->setCanvasType(9);
  advance(0.1);
  EXPECT_NEAR(canvas().layer().presentation().opacity, 0.5, 0.2) << "halfway through the fade out";
  const sMotion motion = watch(2.0);
  EXPECT_EQ(motion.lowestOpacity, 0.0);
  EXPECT_EQ(motion.largestTilt, 0.0) << "no swing after the fade";
  EXPECT_EQ(canvas().layer().presentation().opacity, 1.0);
}

TEST_F(CanvasPreviewViewControllerTest, AFrameOfTheSameProductAtTheSameSizeChangesAtOnce) {
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 6);
  settle();
  m_preview->setCanvasType(7);
  tk::MainQueue::drain();
  EXPECT_EQ(m_preview->backgroundCanvasPreviewView()->topView()->image()->pixels().cacheKey(),
            tk::Image::named("canvasPreviewPrintWhiteFrameTop")->pixels().cacheKey());
  const sMotion motion = watch(2.0);
  EXPECT_EQ(motion.lowestOpacity, 1.0);
  EXPECT_EQ(motion.largestTilt, 0.0);
}

TEST_F(CanvasPreviewViewControllerTest, AChangeOfProductSwingsTheCanvasAndTellsTheDelegateFirst) {
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 2);
  settle();
  m_delegate.calls.clear();
  m_preview->setCanvasType(10);
  EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"product 1", "type 10"}));
  EXPECT_NEAR(watch(2.0).largestTilt, 10.0, 1e-6);
  m_delegate.calls.clear();
  m_preview->setCanvasSize(tk::Size(24.0, 20.0));
  EXPECT_NEAR(watch(2.0).largestTilt, 10.0, 1e-6) << "so does a change of size";
  m_delegate.calls.clear();
  m_preview->setCanvasType(12, tk::Size(18.0, 24.0));
  EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"product 2", "type 12"}));
  EXPECT_EQ(m_preview->canvasSize(), tk::Size(18.0, 24.0));
}

TEST_F(CanvasPreviewViewControllerTest, TheSwingHalvesItsTiltEachWayAndComesToRest) {
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 0);
  settle();
  m_preview->beginSwingAnimationWithTilt(10.0, 0.25);
  EXPECT_NEAR(Degrees(shownTransform()), 10.0, 1e-6);
  const double tilts[] = {-10.0, 5.0, -2.5, 1.25, -0.625, 0.0};
  const double durations[] = {0.25, 0.24, 0.23, 0.22, 0.21, 0.21};
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    advance(durations[step] / 2.0);
    const double halfway = Degrees(shownTransform());
    const double from = step == 0 ? 10.0 : tilts[step - 1];
    EXPECT_GT(std::abs(halfway - from), 0.01) << "moving";
    advance(durations[step] / 2.0);
    EXPECT_NEAR(Degrees(shownTransform()), tilts[step], 1e-6);
  }
  // The scale stays as laid out throughout.
  EXPECT_NEAR(Scale(shownTransform()), Scale(m_preview->scaleTransform()), 1e-9);
  advance(1.0);
  EXPECT_NEAR(Degrees(shownTransform()), 0.0, 1e-9);
}

TEST_F(CanvasPreviewViewControllerTest, TheTiltTransformTurnsByHalfATurnMore) {
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 0);
  settle();
  m_preview->updateTiltTransform(0.1);
  EXPECT_NEAR(Degrees(canvas().transform()), (0.1 + std::numbers::pi) * 180.0 / std::numbers::pi - 360.0, 1e-6);
}

TEST_F(CanvasPreviewViewControllerTest, WithMotionOffNothingSwingsOrCurls) {
  AppSettingsReader::install(std::make_shared<MotionSettings>(true));
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 0);
  const sMotion motion = watch(2.0);
  EXPECT_EQ(motion.largestTilt, 0.0);
  EXPECT_EQ(motion.lowestOpacity, 0.0) << "the fade still runs";
  m_preview->setCanvasType(12);
  settle();
  EXPECT_FALSE(m_preview->backgroundCanvasPreviewView()->imageView()->isHidden());
  m_preview->beginSwingAnimation();
  EXPECT_FALSE(m_preview->backgroundCanvasPreviewView()->imageView()->isHidden());
  EXPECT_NEAR(Degrees(shownTransform()), 0.0, 1e-9);
}

TEST_F(CanvasPreviewViewControllerTest, APosterCurlsDownAndThenShowsItsEdges) {
  m_preview->setImage(painting(400, 300), tk::Size(18.0, 24.0), 12);
  settle();
  const CanvasPreviewView& poster = *m_preview->backgroundCanvasPreviewView();
  m_preview->beginSwingAnimation();
  EXPECT_TRUE(poster.imageView()->isHidden());
  EXPECT_TRUE(poster.topView()->isHidden());
  advance(0.01);
  EXPECT_FALSE(poster.imageView()->isHidden()) << "the curl shows the painting";
  EXPECT_TRUE(poster.leftView()->isHidden());
  advance(0.59);
  EXPECT_TRUE(poster.leftView()->isHidden()) << "the edges wait for the curl";
  advance(0.02);
  EXPECT_FALSE(poster.leftView()->isHidden());
  EXPECT_FALSE(poster.bottomView()->isHidden());
  EXPECT_NEAR(Degrees(shownTransform()), 0.0, 1e-9) << "a poster does not swing";
}

TEST_F(CanvasPreviewViewControllerTest, TheFrameArrowsCycleThroughTheProductsFrames) {
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 11);
  m_preview->toggleFrameLeft();
  EXPECT_EQ(m_preview->canvasType(), 6);
  m_preview->toggleFrameLeft();
  EXPECT_EQ(m_preview->canvasType(), 7);
  m_preview->toggleFrameRight();
  m_preview->toggleFrameRight();
  EXPECT_EQ(m_preview->canvasType(), 11);
  m_preview->setCanvasType(5);
  m_preview->toggleFrameLeft();
  EXPECT_EQ(m_preview->canvasType(), 0);
  m_preview->toggleFrameRight();
  EXPECT_EQ(m_preview->canvasType(), 5);
  m_delegate.calls.clear();
  m_preview->toggleFrameRight();
  EXPECT_EQ(m_delegate.calls, std::vector<std::string>{"type 4"});
  m_preview->setCanvasType(12);
  m_delegate.calls.clear();
  m_preview->toggleFrameLeft();
  m_preview->toggleFrameRight();
  EXPECT_EQ(m_preview->canvasType(), 12);
  EXPECT_TRUE(m_delegate.calls.empty());
}

TEST_F(CanvasPreviewViewControllerTest, TheProductChangesWhenTheTypeCrossesIntoAnother) {
  m_preview->setImage(nullptr, tk::Size(20.0, 16.0), 3);
  EXPECT_FALSE(m_preview->productTypeWillChange(0));
  EXPECT_FALSE(m_preview->productTypeWillChange(5));
  EXPECT_TRUE(m_preview->productTypeWillChange(6));
  EXPECT_TRUE(m_preview->productTypeWillChange(12));
  EXPECT_FALSE(m_preview->productTypeWillChange(40)) << "an unknown type counts as a canvas";
}

TEST_F(CanvasPreviewViewControllerTest, ClearingDropsThePainting) {
  const tk::ImagePtr image = painting(400, 300);
  m_preview->setImage(image, tk::Size(20.0, 16.0), 0);
  settle();
  EXPECT_EQ(m_preview->backgroundCanvasPreviewView()->imageView()->image(), image);
  m_preview->clearImage();
  EXPECT_EQ(m_preview->image(), nullptr);
  EXPECT_EQ(m_preview->backgroundCanvasPreviewView()->imageView()->image(), nullptr);
  m_preview->setImage(image);
  settle();
  EXPECT_EQ(m_preview->backgroundCanvasPreviewView()->imageView()->image(), image);
}

TEST_F(CanvasPreviewViewControllerTest, TheFigureCanBeHidden) {
  m_preview->setShowForegroundView(false);
  EXPECT_TRUE(m_preview->foregroundScaleableView()->isHidden());
  EXPECT_FALSE(m_preview->showForegroundView());
  m_preview->setShowForegroundView(true);
  EXPECT_FALSE(m_preview->foregroundScaleableView()->isHidden());
}

TEST_F(CanvasPreviewViewControllerTest, TheZoomRectangleIsTheBoundsDividedByTheScale) {
  const tk::Rect rect = m_preview->zoomRectForScale(3.0f, tk::Point(300.0, 200.0));
  EXPECT_NEAR(rect.size.width, 1024.0 / 3.0, 1e-9);
  EXPECT_NEAR(rect.size.height, 768.0 / 3.0, 1e-9);
  EXPECT_NEAR(rect.midX(), 300.0, 1e-9);
  EXPECT_NEAR(rect.midY(), 200.0, 1e-9);
}

TEST_F(CanvasPreviewViewControllerTest, ADoubleTapZoomsInAroundThePointAndASecondOneZoomsOut) {
  showInWindow();
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 0);
  settle();
  m_delegate.calls.clear();
  tap(tk::Point(400.0, 300.0));
  advance(0.05);
  tap(tk::Point(400.0, 300.0));
  // Both taps are taps too; the zoom waits 0.2 s after the double tap.
  EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"tap", "tap"}));
  EXPECT_EQ(m_delegate.tappedView, m_preview->view().get());
  EXPECT_EQ(m_preview->scrollView()->zoomScale(), 1.0);
  advance(0.2 + tk::ScrollView::kAnimationDuration + 0.05);
  EXPECT_EQ(m_preview->scrollView()->zoomScale(), 3.0);
  EXPECT_TRUE(m_preview->isZoomed());
  // The tapped point stays in the middle of the screen.
  const tk::Point offset = m_preview->scrollView()->contentOffset();
  EXPECT_NEAR(offset.x + 512.0, 400.0 * 3.0, 1.0);
  EXPECT_NEAR(offset.y + 384.0, 300.0 * 3.0, 1.0);
  EXPECT_EQ(m_delegate.calls.back(), "zoom in");

  advance(1.0);
  tap(tk::Point(500.0, 400.0));
  advance(0.05);
  tap(tk::Point(500.0, 400.0));
  advance(0.2 + tk::ScrollView::kAnimationDuration + 0.05);
  EXPECT_EQ(m_preview->scrollView()->zoomScale(), 1.0);
  EXPECT_FALSE(m_preview->isZoomed());
  EXPECT_EQ(m_delegate.calls.back(), "zoom out");
}

TEST_F(CanvasPreviewViewControllerTest, LeavingTheScreenReturnsToTheSmallestZoom) {
  showInWindow();
  m_preview->scrollView()->setZoomScale(2.5);
  EXPECT_TRUE(m_preview->isZoomed());
  m_window->setRootViewController(nullptr);
  EXPECT_EQ(m_preview->scrollView()->zoomScale(), 1.0);
  EXPECT_FALSE(m_preview->parallaxView()->motionControl());
}

TEST_F(CanvasPreviewViewControllerTest, LayingOutWritesTheFitRatioToTheLog) {
  QV::Foundation::CLogCapture capture;
  m_preview->setImage(painting(400, 300), tk::Size(20.0, 16.0), 0);
  settle();
  ASSERT_FALSE(capture.Lines().empty());
  const std::string line = capture.Lines().back();
  EXPECT_NE(line.find('.'), std::string::npos);
  EXPECT_GT(std::stod(line.substr(line.find_first_of("0123456789"))), 0.5);
}

}  // namespace
}  // namespace canvas_preview_controller_testing
