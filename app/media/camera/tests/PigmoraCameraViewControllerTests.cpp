// The camera screen headless on the toolkit's manual clock with the fake camera: the worked rules (the
// capture orientation table, the square crop, the screen geometry, the exposure drag, the zoom drag), the
// session's life cycle, the capture with its confirm page, the controls shown only when the camera has
// them, and the faults: a refused or lost camera ends the session with a message and the screen stays
// usable.

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>

#include "app/controls/CameraZoomContainerView.h"
#include "app/media/CameraUtility.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/MediaImageMetadataProvider.h"
#include "app/media/camera/PigmoraCameraViewController.h"
#include "app/media/camera/tests/CameraScreenTest.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "app/utilities/tests/FakeShellServices.h"
#include "platform/camera/testsupport/FakeCaptureSession.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace camera_screen_testing {
namespace {

// Whether the button shows the generated symbol of that name (and no title).
bool ShowsSymbol(const tk::ButtonPtr& button, const char* symbol) {
  const tk::ImagePtr shown = button->imageForState(tk::ControlState::Normal);
  const tk::ImagePtr named = tk::Image::named(symbol);
  return shown && named && shown->pixels() == named->pixels() &&
         !button->titleForState(tk::ControlState::Normal).has_value();
}

// --- The worked rules ---

TEST(CameraScreenRules, CaptureOrientationTable) {
  // Landscape left, landscape right, upside down, portrait, then anything else; back then front.
  EXPECT_EQ(Screen::capturedImageOrientation(3, false, 3), 0);
  EXPECT_EQ(Screen::capturedImageOrientation(3, true, 3), 5);
  EXPECT_EQ(Screen::capturedImageOrientation(4, false, 3), 1);
  EXPECT_EQ(Screen::capturedImageOrientation(4, true, 3), 4);
  EXPECT_EQ(Screen::capturedImageOrientation(2, false, 3), 2);
  EXPECT_EQ(Screen::capturedImageOrientation(2, true, 3), 7);
  EXPECT_EQ(Screen::capturedImageOrientation(1, false, 3), 3);
  EXPECT_EQ(Screen::capturedImageOrientation(1, true, 3), 6);
  EXPECT_EQ(Screen::capturedImageOrientation(5, false, 3), 3);
  EXPECT_EQ(Screen::capturedImageOrientation(0, true, 2), 2);
}

TEST(CameraScreenRules, VideoOrientations) {
  EXPECT_EQ(Screen::videoOrientationFromDeviceOrientation(2), 2);
  EXPECT_EQ(Screen::videoOrientationFromDeviceOrientation(3), 4);
  EXPECT_EQ(Screen::videoOrientationFromDeviceOrientation(4), 3);
  EXPECT_EQ(Screen::videoOrientationFromDeviceOrientation(5), 1);
  EXPECT_EQ(Screen::videoOrientationFromInterfaceOrientation(3), 3);
  EXPECT_EQ(Screen::videoOrientationFromInterfaceOrientation(0), 1);
}

TEST(CameraScreenRules, FlatDevicesKeepTheLastUprightOrientation) {
  EXPECT_EQ(Screen::storedOrientation(0, 5), 1);
  EXPECT_EQ(Screen::storedOrientation(0, 3), 3);
  EXPECT_EQ(Screen::storedOrientation(3, 6), 3);
  EXPECT_EQ(Screen::storedOrientation(3, 0), 3);
  EXPECT_EQ(Screen::storedOrientation(3, 2), 2);
}

TEST(CameraScreenRules, SquareCropAndReportedSize) {
  const tk::Rect up = Screen::squareCropRectForImageSize(tk::Size(4032, 3024), 0);
  EXPECT_EQ(up.origin.x, 504);
  EXPECT_EQ(up.origin.y, 0);
  EXPECT_EQ(up.size.width, 3024);
  EXPECT_EQ(up.size.height, 3024);
  // Turned pictures crop their stored pixels: x and y exchanged.
  const tk::Rect right = Screen::squareCropRectForImageSize(tk::Size(4032, 3024), 3);
  EXPECT_EQ(right.origin.x, 0);
  EXPECT_EQ(right.origin.y, 504);
  EXPECT_EQ(Screen::reportedImageSize(tk::Size(3024, 4032), true).width, 4032);
  EXPECT_EQ(Screen::reportedImageSize(tk::Size(4032, 3024), false).width, 3024);
}

TEST(CameraScreenRules, FlashCycle) {
  EXPECT_EQ(Screen::toggledFlashMode(0), 2);
  EXPECT_EQ(Screen::toggledFlashMode(2), 1);
  EXPECT_EQ(Screen::toggledFlashMode(1), 0);
  EXPECT_EQ(Screen::toggledFlashMode(-1), -1);
}

TEST(CameraScreenRules, GeometryOfAPhoneWithoutTheTransparentCamera) {
  CameraScreenGeometryInput input;
  input.view = tk::Size(375, 812);
  input.screen = tk::Size(375, 812);
  input.transparentCamera = false;
  input.hasSafeAreaInsets = true;
  input.barTop = 499.99997 + 20.0;
  const CameraScreenGeometry g = Screen::geometry(input);
  EXPECT_NEAR(g.previewFrame.size.width, 375.0, 1e-9);
  EXPECT_NEAR(g.previewFrame.size.height, 499.99997, 1e-4);
  EXPECT_NEAR(g.previewFrame.origin.y, 10.0, 1e-4);
  // The 1:1 masks, and the grid on the square between them.
  EXPECT_NEAR(g.topMaskExpanded.size.height, 62.499985, 1e-4);
  EXPECT_NEAR(g.bottomMaskExpanded.size.height, 62.499985, 1e-4);
  EXPECT_NEAR(g.squareGridFrame.size.width, 375.0, 1e-4);
  EXPECT_NEAR(g.squareGridFrame.size.height, 375.0, 1e-3);
  EXPECT_NEAR(g.topMaskCollapsed.origin.y, g.topMaskExpanded.origin.y - g.topMaskExpanded.size.height, 1e-9);
  // Without insets the preview stays at the top.
  input.hasSafeAreaInsets = false;
  EXPECT_EQ(Screen::geometry(input).previewFrame.origin.y, 0.0);
}

TEST(CameraScreenRules, GeometryOfAThreePointFiveInchDisplay) {
  CameraScreenGeometryInput input;
  input.view = tk::Size(320, 480);
  input.screen = tk::Size(320, 480);
  input.threePointFiveInchDisplay = true;
  const CameraScreenGeometry g = Screen::geometry(input);
  EXPECT_NEAR(g.topMaskExpanded.size.height, 56.0, 1e-9);
  EXPECT_NEAR(g.bottomMaskExpanded.size.height, 104.0, 1e-9);
  EXPECT_NEAR(g.aspectRatioOffset, 24.0, 1e-9);
}

TEST(CameraScreenRules, GeometryOfTheDesktopWindow) {
  CameraScreenGeometryInput input;
  input.view = tk::Size(1000, 700);
  input.screen = tk::Size(1000, 700);
  const CameraScreenGeometry g = Screen::geometry(input);
  EXPECT_TRUE(g.aspectRatioLandscape);
  EXPECT_EQ(g.topMaskExpanded.size.width, 150.0);
  EXPECT_EQ(g.bottomMaskExpanded.origin.x, 850.0);
  EXPECT_EQ(g.squareGridFrame.size.width, 700.0);
  EXPECT_EQ(g.topMaskCollapsed.origin.x, -150.0);
}

TEST(CameraScreenRules, ExposureDragMovesByTheStepAndStaysInTheUnitRange) {
  double value = 0.5;
  value = Screen::exposureDragValue(value, -400.0, 400.0);
  EXPECT_NEAR(value, 0.515, 1e-12);
  value = Screen::exposureDragValue(value, 400.0, 400.0);
  EXPECT_NEAR(value, 0.5, 1e-12);
  EXPECT_EQ(Screen::exposureDragValue(0.01, 4000.0, 100.0), 0.0);
  EXPECT_EQ(Screen::exposureDragValue(0.99, -4000.0, 100.0), 1.0);
}

TEST(CameraScreenRules, ZoomDrag) {
  // Start at u = 0.5 with zoom 2 and the largest zoom 8; drag to u = 0.25 (v = 0.75).
  EXPECT_NEAR(Screen::zoomForDrag(2.0, 0.5, 0.75, 8.0), 5.0, 1e-12);
  // Towards the wider view: at the start value the zoom is the start zoom, at the lower end 1.
  EXPECT_NEAR(Screen::zoomForDrag(2.0, 0.5, 0.5, 8.0), 2.0, 1e-12);
  EXPECT_NEAR(Screen::zoomForDrag(2.0, 0.5, 0.0, 8.0), 1.0, 1e-12);
}

TEST(CameraScreenRules, PointOfInterestOfUprightFrames) {
  const tk::Size frame(400, 300);
  EXPECT_EQ(Screen::devicePointOfInterest(tk::Point(200, 150), frame, frame, 1.0, false, false), tk::Point(0.5, 0.5));
  EXPECT_EQ(Screen::devicePointOfInterest(tk::Point(0, 0), frame, frame, 1.0, false, false), tk::Point(0.0, 0.0));
  EXPECT_EQ(Screen::devicePointOfInterest(tk::Point(0, 0), frame, frame, 1.0, true, false), tk::Point(1.0, 0.0));
  // Zoomed twice, the top left corner of the view is a quarter into the frame.
  EXPECT_EQ(Screen::devicePointOfInterest(tk::Point(0, 0), frame, frame, 2.0, false, false), tk::Point(0.25, 0.25));
  // A 4:3 picture filling a square view loses its sides.
  const tk::Point p = Screen::devicePointOfInterest(tk::Point(0, 150), tk::Size(300, 300), frame, 1.0, false, true);
  EXPECT_NEAR(p.x, 0.125, 1e-12);
  EXPECT_NEAR(p.y, 0.5, 1e-12);
}

// --- The screen on the fake camera ---

TEST_F(CameraScreenTest, AppearingStartsTheBackCameraAndShowsItsFrames) {
  Open();
  ASSERT_TRUE(m_session->isRunning());
  EXPECT_EQ(m_session->currentDevice()->position, camera::DevicePosition::kBack);
  EXPECT_GT(m_session->framesDelivered(), 0);
  ASSERT_NE(m_screen->previewImageView()->image(), nullptr);
  EXPECT_TRUE(m_screen->cameraShowing());
  EXPECT_TRUE(m_screen->cameraButton()->isEnabled());
  // The back camera has a flash, and there is a front camera to flip to.
  EXPECT_FALSE(m_screen->cameraToolbarFlash()->isHidden());
  EXPECT_FALSE(m_screen->cameraToolbarFlip()->isHidden());
  EXPECT_TRUE(m_screen->cameraToolbarFlip()->isEnabled());
  EXPECT_TRUE(m_screen->failureMessage().empty());
  EXPECT_TRUE(m_screen->focusEnabled());
}

TEST_F(CameraScreenTest, TheTintTakesTheColourOfTheFrames) {
  Open();
  // The fake's back camera is mostly blue.
  const std::optional<tk::Color>& tint = m_screen->cameraTintView()->backgroundColor();
  ASSERT_TRUE(tint.has_value());
  EXPECT_GT(tint->toQt().blue(), tint->toQt().green());
}

TEST_F(CameraScreenTest, TheTintSamplerDropsFramesWithinATenthOfASecond) {
  Open();
  m_screen->stopCamera();
  camera::VideoFrame frame;
  frame.image = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
  frame.image.fill(QColor(255, 0, 0));
  frame.time = 100.0;
  m_screen->sampleFrameForTint(frame);
  EXPECT_EQ(m_screen->cameraTintView()->backgroundColor()->toQt().red(), 255);
  for (double later : {0.05, 0.1}) {
    frame.image.fill(QColor(0, 255, 0));
    frame.time = 100.0 + later;
    m_screen->sampleFrameForTint(frame);
    EXPECT_EQ(m_screen->cameraTintView()->backgroundColor()->toQt().red(), 255) << later;
  }
  frame.time = 100.15;
  m_screen->sampleFrameForTint(frame);
  EXPECT_EQ(m_screen->cameraTintView()->backgroundColor()->toQt().green(), 255);
}

TEST_F(CameraScreenTest, TheShutterTakesAPhotoAndShowsTheConfirmPage) {
  Open();
  m_screen->cameraTouched();
  EXPECT_FALSE(m_screen->cameraButton()->isEnabled());
  Run(0.5);
  ASSERT_EQ(m_delegate.captured, 1);
  EXPECT_EQ(m_session->stillsTaken(), 1);
  ASSERT_NE(m_delegate.image, nullptr);
  // Preview-sized, landscape as the 4:3 still.
  EXPECT_EQ(m_delegate.size.width, 1280);
  EXPECT_EQ(m_delegate.size.height, 960);
  EXPECT_GT(m_delegate.image->size().width, m_delegate.image->size().height);
  EXPECT_LE(m_delegate.image->size().width, AppConstants::contentPreviewSize());
  // The camera's metadata is completed (the software entry among it).
  EXPECT_TRUE(m_delegate.metadata.contains(QStringLiteral("{TIFF}")));
  EXPECT_EQ(m_screen->metadata(), m_delegate.metadata);
  EXPECT_TRUE(m_screen->confirmShowing());
  EXPECT_FALSE(m_session->isRunning());
  EXPECT_FALSE(m_screen->cameraToolbarGrid()->isEnabled());
  // The delegate shows the picture on the confirm page; Confirm hands it on.
  m_screen->setOverlayImage(m_delegate.image, false);
  EXPECT_FALSE(m_screen->cameraShowing());
  m_screen->cameraConfirmButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(m_delegate.confirmed, 1);
}

// The album in a folder of the test's own (the desktop grants access to it) and the setting that keeps
// originals.
class CameraScreenAlbumTest : public CameraScreenTest {
protected:
  void SetUp() override {
    CameraScreenTest::SetUp();
    ASSERT_TRUE(m_pictures.isValid());
    ImageMetadataUtility::setPicturesDirectoryForTesting(m_pictures.path().toStdString());
    MediaImageMetadataProvider::registerShared();
    m_settings = dabwork::testing::FakeAppSettingsReader::install();
  }
  void TearDown() override {
    AppSettingsReader::install(nullptr);
    ImageMetadataUtility::setMetadataProvider(nullptr);
    ImageMetadataUtility::setPicturesDirectoryForTesting("");
    CameraScreenTest::TearDown();
  }

  QStringList AlbumFiles() const {
    return QDir(QString::fromStdString(ImageMetadataUtility::albumDirectory())).entryList(QDir::Files);
  }

  QTemporaryDir m_pictures;
  std::shared_ptr<dabwork::testing::FakeAppSettingsReader> m_settings;
};

TEST_F(CameraScreenAlbumTest, WithTheSettingOnTheTakenPhotoIsKeptInTheAlbumAsTaken) {
  m_settings->keepOriginal = true;
  Open();
  m_screen->cameraTouched();
  Run(0.5);
  ASSERT_EQ(m_delegate.captured, 1);
  const QStringList files = AlbumFiles();
  ASSERT_EQ(files.size(), 1);
  const QString path = QDir(QString::fromStdString(ImageMetadataUtility::albumDirectory())).filePath(files[0]);
  // The whole still at its own size, not the preview-sized picture handed on.
  EXPECT_EQ(QImageReader(path).size(), QSize(1280, 960));
  const std::optional<QVariantMap> read = ImageMetadataIO::readMetadataFromFile(path.toStdString());
  ASSERT_TRUE(read.has_value());
  const ImageMetadata saved(*read);
  EXPECT_FALSE(saved.value(ImageMetadata::kExifDictionary, "DateTimeDigitized").toString().isEmpty());
  EXPECT_EQ(saved.orientation(), 1) << "written upright";
  // Each photo taken is kept.
  m_screen->cameraRetakeTouched();
  Run(0.5);
  m_screen->cameraTouched();
  Run(0.5);
  EXPECT_EQ(m_delegate.captured, 2);
  EXPECT_EQ(AlbumFiles().size(), 2);
}

TEST_F(CameraScreenAlbumTest, WithTheSettingOffNothingIsSaved) {
  Open();
  m_screen->cameraTouched();
  Run(0.5);
  ASSERT_EQ(m_delegate.captured, 1);
  EXPECT_TRUE(AlbumFiles().isEmpty());
}

TEST_F(CameraScreenTest, RetakeRunsTheCameraAgain) {
  Open();
  m_screen->cameraTouched();
  Run(0.5);
  m_screen->setOverlayImage(m_delegate.image, false);
  m_screen->cameraRetakeButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  Run(0.5);
  EXPECT_EQ(m_delegate.retaken, 1);
  EXPECT_FALSE(m_screen->confirmShowing());
  EXPECT_TRUE(m_screen->cameraShowing());
  EXPECT_TRUE(m_session->isRunning());
  EXPECT_TRUE(m_screen->cameraButton()->isEnabled());
  EXPECT_TRUE(m_screen->cameraToolbarGrid()->isEnabled());
}

TEST_F(CameraScreenTest, TheSquareFrameCropsThePhoto) {
  Open();
  m_screen->toggleAspectRatio();
  EXPECT_TRUE(m_screen->aspectRatioShowing());
  EXPECT_FALSE(m_screen->topAspectRatioView()->isHidden());
  m_screen->cameraTouched();
  Run(0.5);
  ASSERT_NE(m_delegate.image, nullptr);
  EXPECT_EQ(m_delegate.size.width, 960);
  EXPECT_EQ(m_delegate.size.height, 960);
  EXPECT_EQ(m_delegate.image->size().width, AppConstants::contentPreviewSize());
  EXPECT_EQ(m_delegate.image->size().height, AppConstants::contentPreviewSize());
}

TEST_F(CameraScreenTest, AFailedStillLeavesTheCameraRunningForTheNextPress) {
  Open();
  m_session->setStillFailure(QStringLiteral("The picture could not be taken."));
  m_screen->cameraTouched();
  Run(0.5);
  EXPECT_EQ(m_delegate.captured, 0);
  EXPECT_TRUE(m_session->isRunning());
  EXPECT_TRUE(m_screen->cameraButton()->isEnabled());
}

TEST_F(CameraScreenTest, TheFlashCyclesAndItsButtonShowsOnlyWithAFlash) {
  Open();
  EXPECT_EQ(m_screen->flashMode(), 0);
  m_screen->cameraToolbarFlash()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(m_screen->flashMode(), 2);
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarFlash(), Screen::kFlashAutoSymbol));
  m_screen->cameraToolbarFlash()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(m_screen->flashMode(), 1);
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarFlash(), Screen::kFlashOnSymbol));
  m_screen->toggleFlashMode();
  EXPECT_EQ(m_screen->flashMode(), 0);
  m_screen->setButtonForFlashMode();
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarFlash(), Screen::kFlashOffSymbol));
  // The front camera has none: the button goes and the toggle does nothing.
  m_screen->swapFrontAndBackCameras();
  EXPECT_TRUE(m_screen->cameraFrontFacing());
  EXPECT_EQ(m_screen->flashMode(), -1);
  EXPECT_TRUE(m_screen->cameraToolbarFlash()->isHidden());
  m_screen->toggleFlashMode();
  EXPECT_EQ(m_screen->flashMode(), -1);
}

TEST_F(CameraScreenTest, TheToolbarShowsSymbols) {
  Open();
  EXPECT_TRUE(ShowsSymbol(m_screen->dismissButton(), Screen::kDismissSymbol));
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarFlash(), Screen::kFlashOffSymbol));
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarGrid(), Screen::kGridSymbol));
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarAspectRatio(), Screen::kAspectRatio4x3Symbol));
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarFlip(), Screen::kFlipSymbol));
  // Drawn light on the dark bar, a square each, side by side at the right and Cancel at the left.
  EXPECT_EQ(m_screen->cameraToolbarGrid()->imageForState(tk::ControlState::Normal)->renderingMode(),
            tk::Image::RenderingMode::AlwaysTemplate);
  EXPECT_EQ(m_screen->cameraToolbarGrid()->effectiveTintColor(), tk::Color::white(1.0));
  const tk::Rect grid = m_screen->cameraToolbarGrid()->frame();
  const tk::Rect frame = m_screen->cameraToolbarAspectRatio()->frame();
  EXPECT_LT(grid.size.width, 60.0);
  EXPECT_EQ(grid.origin.x + grid.size.width, frame.origin.x);
  EXPECT_LT(m_screen->dismissButton()->frame().origin.x, grid.origin.x);
  // The frame's symbol follows the frame.
  m_screen->cameraToolbarAspectRatio()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_TRUE(m_screen->aspectRatioShowing());
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarAspectRatio(), Screen::kAspectRatio1x1Symbol));
  m_screen->toggleAspectRatio();
  EXPECT_TRUE(ShowsSymbol(m_screen->cameraToolbarAspectRatio(), Screen::kAspectRatio4x3Symbol));
}

TEST_F(CameraScreenTest, OnlyAFrontCameraMeansNoFlipButton) {
  Open(std::make_shared<FakeCaptureSession>(std::vector<camera::CameraDevice>{FakeCaptureSession::plainFrontCamera()}));
  ASSERT_TRUE(m_session->isRunning());
  EXPECT_TRUE(m_screen->cameraFrontFacing());
  EXPECT_TRUE(m_screen->cameraToolbarFlip()->isHidden());
  EXPECT_FALSE(m_screen->cameraToolbarFlip()->isEnabled());
  EXPECT_TRUE(m_screen->cameraToolbarFlash()->isHidden());
}

TEST_F(CameraScreenTest, ATapFocusesAndADragMovesTheExposure) {
  Open();
  const tk::Size preview = m_screen->cameraPreview()->bounds().size;
  m_screen->handleTap(tk::Point(preview.width / 4.0, preview.height / 2.0));
  EXPECT_EQ(m_session->focusMode(), camera::FocusMode::kAutoFocus);
  EXPECT_NEAR(m_session->focusPointOfInterest().y(), 0.5, 1e-9);
  EXPECT_LT(m_session->focusPointOfInterest().x(), 0.5);
  EXPECT_TRUE(m_screen->pointFocusViewActive());
  EXPECT_TRUE(m_screen->cameraFocusViewController()->isPointFocusViewActive());
  // The tap put the bias in the middle of -2...2.
  EXPECT_NEAR(m_session->exposureTargetBias(), 0.0, 1e-6);
  // A drag up over the whole height brightens by one step.
  m_screen->handleDrag(-preview.height);
  EXPECT_NEAR(*m_screen->exposureDragValue(), 0.515, 1e-9);
  EXPECT_NEAR(m_session->exposureTargetBias(), 0.015 * 4.0, 1e-6);
  EXPECT_NEAR(m_screen->currentExposureTargetBias(), 0.515, 1e-6);
  // The exposure scale beside the indicator moves up with it.
  EXPECT_GT(m_screen->cameraFocusViewController()->exposureView()->value(), 0.5);
  // A new tap starts the next drag from the middle again.
  m_screen->handleTap(tk::Point(preview.width / 2.0, preview.height / 2.0));
  m_screen->handleDrag(0.0);
  EXPECT_NEAR(*m_screen->exposureDragValue(), 0.5, 1e-9);
  // Back to the automatic defaults.
  m_screen->restoreFocusAndExposureToDefault();
  EXPECT_EQ(m_session->focusMode(), camera::FocusMode::kContinuousAutoFocus);
  EXPECT_EQ(m_session->focusPointOfInterest(), QPointF(0.5, 0.5));
  Run(0.5);
  EXPECT_FALSE(m_screen->pointFocusViewActive());
}

TEST_F(CameraScreenTest, RefocusingOnTheCentreShowsTheAutoFocusIndicatorWhileItLasts) {
  Open();
  Run(1.0);
  m_screen->restoreFocusAndExposureToDefault();
  ASSERT_TRUE(m_session->isAdjustingFocus());
  EXPECT_TRUE(m_screen->cameraFocusViewController()->isAutoFocusViewActive());
  // Focus found: the indicator goes half a second later.
  Run(FakeCaptureSession::kFocusDuration + 0.1);
  EXPECT_FALSE(m_session->isAdjustingFocus());
  Run(0.8);
  EXPECT_FALSE(m_screen->cameraFocusViewController()->isAutoFocusViewActive());
}

TEST_F(CameraScreenTest, ADragWithoutAFocusPointChangesNothing) {
  Open();
  m_screen->handleDrag(-300.0);
  EXPECT_NEAR(m_session->exposureTargetBias(), 0.0, 1e-9);
}

TEST_F(CameraScreenTest, ZoomIsClampedAndTheButtonsToggle) {
  Open();
  EXPECT_TRUE(m_screen->zoomsInCamera());
  // The fake camera zooms to 8, the screen stops at 5.
  m_screen->setZoomWithZoomScale(12.0);
  EXPECT_EQ(m_screen->cameraZoomScale(), 5.0);
  EXPECT_EQ(m_session->videoZoomFactor(), 5.0);
  m_screen->setZoomWithZoomScale(0.3);
  EXPECT_EQ(m_screen->cameraZoomScale(), 1.0);
  // Pinching from 1 by 2.5.
  m_screen->handlePinch(2.5, true);
  EXPECT_EQ(m_screen->cameraZoomScale(), 2.5);
  // One lens, two levels (1x and 2x) on one round button: a tap goes to the other level, ramping, and
  // the button reads the zoom.
  const CameraZoomViewPtr control = m_screen->cameraZoomView();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(dynamic_cast<CameraZoomContainerView*>(control.get()), nullptr);
  EXPECT_EQ(control->superview(), m_screen->view().get());
  EXPECT_FALSE(control->isHidden());
  m_screen->setZoomWithZoomScale(1.0);
  EXPECT_EQ(control->label()->text(), "1x");
  control->handleTap();
  EXPECT_EQ(m_screen->cameraZoomScale(), 2.0);
  EXPECT_EQ(control->label()->text(), "2x");
  Run(2.0);
  EXPECT_NEAR(m_session->videoZoomFactor(), 2.0, 1e-6);
  control->handleTap();
  EXPECT_EQ(m_screen->cameraZoomScale(), 1.0);
  // The control goes with the pinch on the confirm page.
  m_screen->showConfirm(true, false);
  EXPECT_TRUE(control->isHidden());
  m_screen->showConfirm(false, false);
  EXPECT_FALSE(control->isHidden());
  // The front camera does not zoom on a single-lens machine, and has no zoom control.
  m_screen->swapFrontAndBackCameras();
  m_screen->setZoomWithZoomScale(3.0);
  EXPECT_EQ(m_screen->cameraZoomScale(), 1.0);
  EXPECT_EQ(m_screen->cameraZoomView(), nullptr);
  EXPECT_EQ(control->superview(), nullptr);
}

TEST_F(CameraScreenTest, DraggingTheZoomControlZoomsInAndOut) {
  Open();
  const CameraZoomViewPtr control = m_screen->cameraZoomView();
  ASSERT_NE(control, nullptr);
  m_screen->setZoomWithZoomScale(2.0);
  // At the side the drag reads a band of 200 points about the middle of the screen: up zooms in. From
  // u = 0.5 at zoom 2 (the largest 5) to u = 0.25: half way to the largest.
  const double middle = m_screen->view()->bounds().size.height / 2.0;
  control->handlePan(tk::GestureRecognizerState::Began, tk::Point(20.0, middle));
  control->handlePan(tk::GestureRecognizerState::Changed, tk::Point(20.0, middle - 50.0));
  EXPECT_NEAR(m_screen->cameraZoomScale(), 3.5, 1e-9);
  EXPECT_EQ(control->label()->text(), "3.5x");
  // Back past the start towards the wide end: down to 1 at the bottom of the range left to it.
  control->handlePan(tk::GestureRecognizerState::Changed, tk::Point(20.0, middle + 100.0));
  EXPECT_NEAR(m_screen->cameraZoomScale(), 1.0, 1e-9);
  control->handlePan(tk::GestureRecognizerState::Ended, tk::Point(20.0, middle + 100.0));
  EXPECT_NEAR(m_session->videoZoomFactor(), 1.0, 1e-9);
}

TEST_F(CameraScreenTest, ThreeLensesGetTheCapsuleOfThreeLevels) {
  CameraUtility::setDiscovery(TripleCamera);
  Open();
  auto* capsule = dynamic_cast<CameraZoomContainerView*>(m_screen->cameraZoomView().get());
  ASSERT_NE(capsule, nullptr);
  EXPECT_EQ(capsule->levels(), (std::array<float, 3>{0.5f, 1.0f, 3.0f}));
  // The default zoom is the main lens: 2 as the camera counts, 1x on the capsule's middle button.
  EXPECT_EQ(m_screen->cameraZoomScale(), 2.0);
  EXPECT_EQ(capsule->selectedZoomViewIndex(), 1);
  EXPECT_EQ(capsule->zoomView2()->label()->text(), "1x");
  // A tap on a lens's button goes to that lens's zoom, ramping.
  capsule->zoomView3()->handleTap();
  EXPECT_EQ(m_screen->cameraZoomScale(), 6.0);
  EXPECT_EQ(capsule->selectedZoomViewIndex(), 2);
  Run(2.0);
  EXPECT_NEAR(m_session->videoZoomFactor(), 6.0, 1e-6);
  capsule->zoomView1()->handleTap();
  EXPECT_EQ(m_screen->cameraZoomScale(), 1.0);
  EXPECT_EQ(capsule->selectedZoomViewIndex(), 0);
  EXPECT_EQ(capsule->zoomView1()->label()->text(), "0.5x");
  // A pinch between the lenses selects the lens below it and reads the zoom there.
  m_screen->setZoomWithZoomScale(3.0);
  EXPECT_EQ(capsule->selectedZoomViewIndex(), 1);
  EXPECT_EQ(capsule->zoomView2()->label()->text(), "1.5x");
}

TEST_F(CameraScreenTest, ACameraThatCannotZoomEnlargesThePreviewAndCropsTheStill) {
  camera::CameraDevice plain = FakeCaptureSession::plainFrontCamera();
  plain.position = camera::DevicePosition::kBack;
  Open(std::make_shared<FakeCaptureSession>(std::vector<camera::CameraDevice>{plain}));
  ASSERT_FALSE(m_screen->zoomsInCamera());
  m_screen->setZoomWithZoomScale(2.0);
  EXPECT_EQ(m_screen->scaleAndCropFactor(), 2.0);
  EXPECT_EQ(m_screen->previewImageView()->transform().a, 2.0);
  QImage still(400, 300, QImage::Format_RGB32);
  still.fill(Qt::black);
  for (int y = 100; y < 200; ++y)
    for (int x = 150; x < 250; ++x) still.setPixel(x, y, qRgb(255, 255, 255));
  const QImage cropped = Screen::scaledAndCroppedStill(still, 2.0);
  EXPECT_EQ(cropped.size(), still.size());
  // The white middle is twice as large: a point left of it before is inside it now.
  EXPECT_EQ(QColor(still.pixel(110, 150)), QColor(Qt::black));
  EXPECT_EQ(QColor(cropped.pixel(110, 150)), QColor(Qt::white));
  EXPECT_EQ(QColor(cropped.pixel(60, 150)), QColor(Qt::black));
}

TEST_F(CameraScreenTest, ARefusedCameraEndsWithAMessageAndTheScreenStaysUsable) {
  auto session = std::make_shared<FakeCaptureSession>();
  session->setAccessGranted(false);
  Open(session);
  EXPECT_FALSE(m_session->isRunning());
  EXPECT_EQ(m_screen->failureMessage(), camera::messageForError(camera::SessionError::kAccessRefused).toStdString());
  EXPECT_FALSE(m_screen->messageLabel()->isHidden());
  EXPECT_FALSE(m_screen->cameraButton()->isEnabled());
  EXPECT_TRUE(m_screen->dismissButton()->isEnabled());
  EXPECT_FALSE(m_screen->tryAgainButton()->isHidden());
  // Access granted later: Try Again runs the camera.
  m_session->setAccessGranted(true);
  m_screen->tryAgainButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  Run(0.2);
  EXPECT_TRUE(m_session->isRunning());
  EXPECT_TRUE(m_screen->messageLabel()->isHidden());
  EXPECT_TRUE(m_screen->cameraButton()->isEnabled());
  // Cancel always leaves.
  m_screen->dismissButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(m_delegate.cancelled, 1);
}

TEST_F(CameraScreenTest, ALostCameraEndsWithAMessage) {
  Open();
  m_session->removeDevice(m_session->currentDevice()->uniqueID);
  Run(0.1);
  EXPECT_EQ(m_screen->failureMessage(), camera::messageForError(camera::SessionError::kDeviceLost).toStdString());
  EXPECT_FALSE(m_screen->cameraButton()->isEnabled());
  EXPECT_TRUE(m_screen->dismissButton()->isEnabled());
  m_screen->dismissButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(m_delegate.cancelled, 1);
}

TEST_F(CameraScreenTest, NoCameraSaysSoAndRunsNothing) {
  Open(std::make_shared<FakeCaptureSession>(std::vector<camera::CameraDevice>{}));
  EXPECT_EQ(m_screen->failureMessage(), camera::messageForError(camera::SessionError::kNoCamera).toStdString());
  EXPECT_EQ(m_session->state(), camera::SessionState::kStopped);
  EXPECT_TRUE(m_screen->tryAgainButton()->isHidden());
  EXPECT_TRUE(m_screen->dismissButton()->isEnabled());
  m_screen->cameraTouched();
  Run(0.2);
  EXPECT_EQ(m_session->stillsTaken(), 0);
}

TEST_F(CameraScreenTest, TheGridCoversTheSquareInTheSquareFrame) {
  Open();
  m_screen->toggleGridView();
  const GridViewPtr& gridView = m_screen->gridView();
  ASSERT_NE(gridView, nullptr);
  const tk::View* screen = m_screen->view().get();
  EXPECT_EQ(gridView->convertRect(gridView->bounds(), screen), m_screen->cameraPreview()->frame());
  m_screen->toggleAspectRatio();
  Run(0.3);
  const tk::Rect grid = m_screen->gridViewFrame();
  EXPECT_EQ(grid.size.width, grid.size.height);
  EXPECT_EQ(gridView->convertRect(gridView->bounds(), screen), grid);
  // Hidden while the buttons are disabled.
  m_screen->enableButtons(false);
  EXPECT_TRUE(m_screen->gridView()->isHidden());
  m_screen->enableButtons(true);
  EXPECT_FALSE(m_screen->gridView()->isHidden());
}

TEST_F(CameraScreenTest, TheGridsLinesStopAtTheToolbarAndTheBar) {
  Open();
  m_screen->toggleGridView();
  Run(0.3);
  const GridViewPtr& gridView = m_screen->gridView();
  ASSERT_NE(gridView, nullptr);
  const tk::View* clip = gridView->superview();
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->clipsToBounds());
  // The preview fills the screen under the toolbar and the bar; the grid shows only between them.
  const tk::Rect preview = m_screen->cameraPreview()->frame();
  const tk::View* screen = m_screen->view().get();
  const tk::Rect shown = clip->convertRect(clip->bounds(), screen);
  EXPECT_EQ(shown.origin.x, preview.origin.x);
  EXPECT_EQ(shown.size.width, preview.size.width);
  EXPECT_EQ(shown.origin.y, Screen::kToolbarHeight);
  const tk::Rect bar = m_screen->cameraView()->superview()->frame();
  EXPECT_EQ(shown.origin.y + shown.size.height, bar.origin.y);
  // The lines stay at the thirds of the whole preview.
  EXPECT_EQ(gridView->convertRect(gridView->bounds(), screen), preview);
  // In the square frame the clip narrows to the square, still between the toolbar and the bar.
  m_screen->toggleAspectRatio();
  Run(0.3);
  const tk::Rect square = clip->convertRect(clip->bounds(), screen);
  EXPECT_EQ(square.size.width, m_screen->gridViewFrame().size.width);
  EXPECT_EQ(square.origin.y, Screen::kToolbarHeight);
  EXPECT_EQ(square.origin.y + square.size.height, bar.origin.y);
}

TEST_F(CameraScreenTest, LeavingStopsTheCamera) {
  Open();
  m_screen->viewWillDisappear(false);
  m_screen->viewDidDisappear(false);
  EXPECT_FALSE(m_session->isRunning());
  // And it runs again on the next appearance, with the same session.
  m_screen->viewWillAppear(false);
  m_screen->viewDidAppear(false);
  Run(0.1);
  EXPECT_TRUE(m_session->isRunning());
}

}  // namespace
}  // namespace camera_screen_testing
