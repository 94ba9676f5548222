#include <gtest/gtest.h>


#include <vector>

#include "platform/camera/CameraPlatformFacts.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/QtCaptureSession.h"
#include "platform/camera/testsupport/FakeCaptureSession.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace capture_session_testing {
namespace {

using camera::CameraDevice;
using camera::DevicePosition;
using camera::ExposureMode;
using camera::FlashMode;
using camera::FocusMode;
using camera::SessionError;
using camera::SessionState;
using camera::StillPicture;
using camera::TorchMode;
using camera::VideoFrame;
using camera::testing::FakeCaptureSession;
using tk::testing::colorNear;

class FakeCaptureSessionTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    session.setStateHandler([this](SessionState state, SessionError error) {
      states.push_back(state);
      errors.push_back(error);
    });
    session.setPreviewSink([this](const VideoFrame& frame) { previews.push_back(frame); });
  }

  void startRunning() {
    session.start();
    tk::MainQueue::drain();
    ASSERT_EQ(session.state(), SessionState::kRunning);
  }

  QColor previewColor(double x, double y) const { return QColor(previews.back().image.pixel(int(x), int(y))); }

  FakeCaptureSession session;
  std::vector<SessionState> states;
  std::vector<SessionError> errors;
  std::vector<VideoFrame> previews;
};

// --- Pure helpers ---

TEST(FrameRateLimiterTest, TenthOfASecondLimitDropsTheTwoFramesAfterASampledOne) {
  // Frames 0.05 s apart: after a sampled frame, those 0.05 and 0.1 s later are dropped, 0.15 s later passes.
  camera::FrameRateLimiter limiter(0.1);
  const struct {
    double time;
    bool admitted;
  } rows[] = {{1.0, true}, {1.05, false}, {1.1, false}, {1.15, true}, {1.2, false}, {1.25, false}, {1.3, true}};
  for (const auto& row : rows) EXPECT_EQ(limiter.admit(row.time), row.admitted) << row.time;
}

TEST(FrameRateLimiterTest, ZeroIntervalAdmitsEveryFrame) {
  camera::FrameRateLimiter limiter;
  EXPECT_TRUE(limiter.admit(1.0));
  EXPECT_TRUE(limiter.admit(1.0));
  EXPECT_TRUE(limiter.admit(1.001));
}

TEST(CameraDeviceTest, UnspecifiedCamerasBecomeBackThenFront) {
  std::vector<CameraDevice> devices(3);
  camera::resolveUnspecifiedPositions(devices);
  EXPECT_EQ(devices[0].position, DevicePosition::kBack);
  EXPECT_EQ(devices[1].position, DevicePosition::kFront);
  EXPECT_EQ(devices[2].position, DevicePosition::kFront);

  std::vector<CameraDevice> withBack(2);
  withBack[1].position = DevicePosition::kBack;
  camera::resolveUnspecifiedPositions(withBack);
  EXPECT_EQ(withBack[0].position, DevicePosition::kFront);
}

TEST(CameraDeviceTest, DefaultDeviceIsTheBackCameraElseTheFirst) {
  EXPECT_FALSE(camera::defaultDevice({}).has_value());
  const CameraDevice front = FakeCaptureSession::plainFrontCamera();
  const CameraDevice back = FakeCaptureSession::fullBackCamera();
  EXPECT_EQ(camera::defaultDevice({front, back})->uniqueID, back.uniqueID);
  EXPECT_EQ(camera::defaultDevice({front})->uniqueID, front.uniqueID);
}

TEST(CameraDeviceTest, ARangeClampsAndAnEmptyRangeMeansMissing) {
  const camera::ValueRange range{-2.0, 2.0};
  EXPECT_DOUBLE_EQ(range.clamped(5.0), 2.0);
  EXPECT_DOUBLE_EQ(range.clamped(-5.0), -2.0);
  EXPECT_TRUE(camera::ValueRange{}.isEmpty());
  EXPECT_FALSE(FakeCaptureSession::plainFrontCamera().isExposureTargetBiasSupported());
  EXPECT_FALSE(FakeCaptureSession::plainFrontCamera().isZoomSupported());
  EXPECT_TRUE(FakeCaptureSession::fullBackCamera().isZoomSupported());
}

TEST(CameraErrorTest, EveryErrorHasAMessage) {
  EXPECT_TRUE(camera::messageForError(SessionError::kNone).isEmpty());
  for (SessionError error : {SessionError::kNoCamera, SessionError::kAccessRefused, SessionError::kDeviceLost,
                             SessionError::kCouldNotStart})
    EXPECT_FALSE(camera::messageForError(error).isEmpty());
}

// --- The fake camera ---

TEST_F(FakeCaptureSessionTest, StartsTheBackCameraAndReportsStartingThenRunning) {
  session.start();
  EXPECT_EQ(session.state(), SessionState::kStarting);
  tk::MainQueue::drain();
  EXPECT_EQ(session.state(), SessionState::kRunning);
  EXPECT_EQ(states, (std::vector<SessionState>{SessionState::kStarting, SessionState::kRunning}));
  ASSERT_TRUE(session.currentDevice().has_value());
  EXPECT_EQ(session.currentDevice()->position, DevicePosition::kBack);
  EXPECT_EQ(session.lastError(), SessionError::kNone);
}

TEST_F(FakeCaptureSessionTest, FramesComeOnTheClockWithTheCameraColourAndAMovingSquare) {
  startRunning();
  EXPECT_TRUE(previews.empty());
  advance(1.0 / 30.0);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].image.size(), QSize(320, 240));
  EXPECT_EQ(previews[0].position, DevicePosition::kBack);
  EXPECT_TRUE(colorNear(previewColor(2, 2), QColor::fromRgb(FakeCaptureSession::kBackColor)));
  EXPECT_TRUE(colorNear(previewColor(80, 60), QColor::fromRgb(FakeCaptureSession::kDiscColor)));
  EXPECT_TRUE(colorNear(previewColor(160, 120), QColor::fromRgb(FakeCaptureSession::kSquareColor)));
  // A second later the square has swung right, away from the centre.
  advance(1.0);
  EXPECT_GE(previews.size(), 30u);
  EXPECT_TRUE(colorNear(previewColor(160, 120), QColor::fromRgb(FakeCaptureSession::kBackColor)));
  EXPECT_TRUE(colorNear(previewColor(272, 120), QColor::fromRgb(FakeCaptureSession::kSquareColor)));
}

TEST_F(FakeCaptureSessionTest, TheFrontCameraShowsItsOwnColour) {
  ASSERT_TRUE(session.setCurrentDevice(QStringLiteral("fake-front")));
  startRunning();
  advance(0.04);
  ASSERT_FALSE(previews.empty());
  EXPECT_EQ(previews.back().position, DevicePosition::kFront);
  EXPECT_TRUE(colorNear(previewColor(2, 2), QColor::fromRgb(FakeCaptureSession::kFrontColor)));
}

TEST_F(FakeCaptureSessionTest, ADisabledPreviewDeliversNothingSoTheViewKeepsItsLastFrame) {
  startRunning();
  advance(0.1);
  const std::size_t shown = previews.size();
  session.setPreviewEnabled(false);
  advance(0.5);
  EXPECT_EQ(previews.size(), shown);
  session.setPreviewEnabled(true);
  advance(0.04);
  EXPECT_GT(previews.size(), shown);
}

TEST_F(FakeCaptureSessionTest, VideoDataFramesAreLimitedToOnePerInterval) {
  std::vector<double> times;
  session.setVideoDataSink([&](const VideoFrame& frame) { times.push_back(frame.time); }, 0.1);
  startRunning();
  advance(1.0);
  ASSERT_GE(times.size(), 7u);
  EXPECT_LE(times.size(), 10u);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 0.1);
}

TEST_F(FakeCaptureSessionTest, ZoomEnlargesThePictureAboutItsCentre) {
  startRunning();
  ASSERT_TRUE(session.setVideoZoomFactor(2.0));
  advance(0.04);
  // The disc, a quarter in from the top left, is pushed out to the corner.
  EXPECT_TRUE(colorNear(previewColor(3, 3), QColor::fromRgb(FakeCaptureSession::kDiscColor)));
  EXPECT_TRUE(colorNear(previewColor(80, 60), QColor::fromRgb(FakeCaptureSession::kBackColor)));
  EXPECT_TRUE(session.setVideoZoomFactor(100.0));
  EXPECT_DOUBLE_EQ(session.videoZoomFactor(), 8.0);
}

TEST_F(FakeCaptureSessionTest, AZoomRampMovesInPowersOfTwoPerSecond) {
  startRunning();
  ASSERT_TRUE(session.rampToVideoZoomFactor(4.0, 1.0));
  EXPECT_TRUE(session.isRampingVideoZoom());
  advance(1.0);
  EXPECT_NEAR(session.videoZoomFactor(), 2.0, 0.1);
  advance(1.1);
  EXPECT_DOUBLE_EQ(session.videoZoomFactor(), 4.0);
  EXPECT_FALSE(session.isRampingVideoZoom());
  // Cancelled half way, the zoom stays where it was.
  ASSERT_TRUE(session.rampToVideoZoomFactor(1.0, 2.0));
  advance(0.25);
  session.cancelVideoZoomRamp();
  const double stopped = session.videoZoomFactor();
  advance(1.0);
  EXPECT_DOUBLE_EQ(session.videoZoomFactor(), stopped);
  EXPECT_GT(stopped, 2.0);
}

TEST_F(FakeCaptureSessionTest, ExposureBiasAndTorchBrightenTheFrames) {
  startRunning();
  ASSERT_TRUE(session.setExposureTargetBias(1.0));
  advance(0.04);
  EXPECT_TRUE(colorNear(previewColor(2, 2), QColor(80, 160, 255)));
  ASSERT_TRUE(session.setExposureTargetBias(-1.0));
  ASSERT_TRUE(session.setTorchMode(TorchMode::kOn));
  advance(0.04);
  EXPECT_TRUE(colorNear(previewColor(2, 2), QColor::fromRgb(FakeCaptureSession::kBackColor)));
  EXPECT_TRUE(session.setExposureTargetBias(9.0));
  EXPECT_DOUBLE_EQ(session.exposureTargetBias(), 2.0);
}

TEST_F(FakeCaptureSessionTest, AFocusPointIsMarkedAndFocusingTakesItsTime) {
  std::vector<bool> adjusting;
  session.setFocusAdjustingHandler([&](bool value) { adjusting.push_back(value); });
  startRunning();
  ASSERT_TRUE(session.setFocusPointOfInterest(QPointF(0.75, 0.25)));
  ASSERT_TRUE(session.setFocusMode(FocusMode::kAutoFocus));
  EXPECT_TRUE(session.isAdjustingFocus());
  advance(0.2);
  EXPECT_TRUE(session.isAdjustingFocus());
  EXPECT_TRUE(colorNear(previewColor(240, 60), Qt::white));
  advance(0.2);
  EXPECT_FALSE(session.isAdjustingFocus());
  EXPECT_EQ(adjusting, (std::vector<bool>{true, false}));
  EXPECT_EQ(session.focusMode(), FocusMode::kAutoFocus);
  EXPECT_EQ(session.focusPointOfInterest(), QPointF(0.75, 0.25));
}

TEST_F(FakeCaptureSessionTest, ExposureSettlesAfterAPointAModeOrABiasAndCanBeMadeNeverToSettle) {
  std::vector<bool> adjusting;
  session.setExposureAdjustingHandler([&](bool value) { adjusting.push_back(value); });
  startRunning();
  ASSERT_TRUE(session.setExposurePointOfInterest(QPointF(0.25, 0.25)));
  EXPECT_TRUE(session.isAdjustingExposure());
  advance(0.3);
  // A change while settling starts the time again: one adjustment, reported once.
  ASSERT_TRUE(session.setExposureTargetBias(1.0));
  advance(FakeCaptureSession::kExposureDuration - 0.01);
  EXPECT_TRUE(session.isAdjustingExposure());
  advance(0.02);
  EXPECT_FALSE(session.isAdjustingExposure());
  EXPECT_EQ(adjusting, (std::vector<bool>{true, false}));
  // A locked exposure does not adjust; an automatic mode does.
  ASSERT_TRUE(session.setExposureMode(ExposureMode::kLocked));
  EXPECT_FALSE(session.isAdjustingExposure());
  session.setExposureSettles(false);
  ASSERT_TRUE(session.setExposureMode(ExposureMode::kContinuousAutoExposure));
  advance(10.0);
  EXPECT_TRUE(session.isAdjustingExposure());
  EXPECT_EQ(adjusting, (std::vector<bool>{true, false, true}));
  // Focus too can be made never to settle.
  session.setFocusSettles(false);
  ASSERT_TRUE(session.setFocusMode(FocusMode::kAutoFocus));
  advance(10.0);
  EXPECT_TRUE(session.isAdjustingFocus());
}

TEST_F(FakeCaptureSessionTest, APlainCameraRefusesEveryControlAndKeepsItsValues) {
  ASSERT_TRUE(session.setCurrentDevice(QStringLiteral("fake-front")));
  startRunning();
  EXPECT_FALSE(session.setFocusMode(FocusMode::kAutoFocus));
  EXPECT_FALSE(session.setFocusPointOfInterest(QPointF(0.1, 0.1)));
  EXPECT_FALSE(session.setExposureMode(ExposureMode::kCustom));
  EXPECT_FALSE(session.setExposurePointOfInterest(QPointF(0.1, 0.1)));
  EXPECT_FALSE(session.setExposureTargetBias(1.0));
  EXPECT_FALSE(session.setVideoZoomFactor(2.0));
  EXPECT_FALSE(session.rampToVideoZoomFactor(2.0, 1.0));
  EXPECT_FALSE(session.setFlashMode(FlashMode::kOn));
  EXPECT_FALSE(session.setTorchMode(TorchMode::kOn));
  EXPECT_FALSE(session.setAutomaticallyEnablesLowLightBoostWhenAvailable(true));
  EXPECT_EQ(session.focusMode(), FocusMode::kContinuousAutoFocus);
  EXPECT_DOUBLE_EQ(session.exposureTargetBias(), 0.0);
  EXPECT_DOUBLE_EQ(session.videoZoomFactor(), 1.0);
  EXPECT_EQ(session.flashMode(), FlashMode::kOff);
  EXPECT_FALSE(session.automaticallyEnablesLowLightBoostWhenAvailable());
}

TEST_F(FakeCaptureSessionTest, AStillHasItsSizeOrientationAndMetadata) {
  session.setStillOrientation(3);
  startRunning();
  std::vector<StillPicture> stills;
  ASSERT_TRUE(session.captureStillImage([&](const StillPicture& picture) { stills.push_back(picture); }));
  EXPECT_TRUE(stills.empty());
  tk::MainQueue::drain();
  ASSERT_EQ(stills.size(), 1u);
  EXPECT_TRUE(stills[0].isValid());
  EXPECT_EQ(stills[0].image.size(), QSize(1280, 960));
  EXPECT_EQ(stills[0].orientation, 3);
  EXPECT_EQ(stills[0].metadata.value(QStringLiteral("PixelWidth")).toInt(), 1280);
  EXPECT_EQ(stills[0].metadata.value(QStringLiteral("{TIFF}")).toMap().value(QStringLiteral("Model")).toString(),
            QStringLiteral("Fake Back Camera"));
  EXPECT_TRUE(colorNear(QColor(stills[0].image.pixel(4, 4)), QColor::fromRgb(FakeCaptureSession::kBackColor)));
  // With the flash the picture is a stop brighter.
  ASSERT_TRUE(session.setFlashMode(FlashMode::kOn));
  ASSERT_TRUE(session.captureStillImage([&](const StillPicture& picture) { stills.push_back(picture); }));
  tk::MainQueue::drain();
  ASSERT_EQ(stills.size(), 2u);
  EXPECT_TRUE(colorNear(QColor(stills[1].image.pixel(4, 4)), QColor(80, 160, 255)));
  EXPECT_EQ(session.stillsTaken(), 2);
}

TEST_F(FakeCaptureSessionTest, AStillNeedsARunningSessionAndAFailedOneSaysWhy) {
  EXPECT_FALSE(session.captureStillImage([](const StillPicture&) {}));
  startRunning();
  session.setStillFailure(QStringLiteral("sensor fault"));
  std::vector<StillPicture> stills;
  ASSERT_TRUE(session.captureStillImage([&](const StillPicture& picture) { stills.push_back(picture); }));
  tk::MainQueue::drain();
  ASSERT_EQ(stills.size(), 1u);
  EXPECT_FALSE(stills[0].isValid());
  EXPECT_TRUE(stills[0].metadata.isEmpty());
  EXPECT_EQ(stills[0].errorMessage, QStringLiteral("sensor fault"));
}

TEST_F(FakeCaptureSessionTest, RefusedAccessFailsAndAStartAfterGrantingRuns) {
  session.setAccessGranted(false);
  session.start();
  tk::MainQueue::drain();
  EXPECT_EQ(session.state(), SessionState::kFailed);
  EXPECT_EQ(session.lastError(), SessionError::kAccessRefused);
  EXPECT_EQ(errors.back(), SessionError::kAccessRefused);
  session.setAccessGranted(true);
  startRunning();
  EXPECT_EQ(session.lastError(), SessionError::kNone);
}

TEST_F(FakeCaptureSessionTest, ALostCameraEndsTheSessionAndItsFrames) {
  startRunning();
  advance(0.1);
  const int delivered = session.framesDelivered();
  session.removeDevice(QStringLiteral("fake-back"));
  EXPECT_EQ(session.state(), SessionState::kFailed);
  EXPECT_EQ(session.lastError(), SessionError::kDeviceLost);
  advance(1.0);
  EXPECT_EQ(session.framesDelivered(), delivered);
  // Starting again takes the camera that is left.
  startRunning();
  EXPECT_EQ(session.currentDevice()->position, DevicePosition::kFront);
}

TEST_F(FakeCaptureSessionTest, WithoutCamerasStartingFailsWithNoCamera) {
  FakeCaptureSession empty(std::vector<CameraDevice>{});
  empty.start();
  tk::MainQueue::drain();
  EXPECT_EQ(empty.state(), SessionState::kFailed);
  EXPECT_EQ(empty.lastError(), SessionError::kNoCamera);
  EXPECT_FALSE(empty.currentDevice().has_value());
}

TEST_F(FakeCaptureSessionTest, StoppingStopsTheFramesAndAStaleStartIsDropped) {
  startRunning();
  session.stop();
  EXPECT_EQ(session.state(), SessionState::kStopped);
  const int delivered = session.framesDelivered();
  advance(1.0);
  EXPECT_EQ(session.framesDelivered(), delivered);
  session.start();
  session.stop();
  tk::MainQueue::drain();
  EXPECT_EQ(session.state(), SessionState::kStopped);
}

// --- The Qt Multimedia camera on this machine ---

class QtCaptureSessionTest : public tk::testing::ToolkitTest {};

TEST_F(QtCaptureSessionTest, WithoutACameraStartingSaysSoAndNothingBreaks) {
  if (camera::QtCaptureSession::hasCamera()) GTEST_SKIP() << "this machine has a camera";
  camera::QtCaptureSession session;
  EXPECT_TRUE(session.devices().empty());
  std::vector<SessionState> states;
  session.setStateHandler([&](SessionState state, SessionError) { states.push_back(state); });
  session.start();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return session.state() == SessionState::kFailed; },
                                       std::chrono::seconds(10)));
  EXPECT_EQ(states, (std::vector<SessionState>{SessionState::kStarting, SessionState::kFailed}));
  EXPECT_EQ(session.lastError(), SessionError::kNoCamera);
  EXPECT_EQ(camera::messageForError(session.lastError()), QStringLiteral("No camera is connected to this computer."));
  EXPECT_FALSE(session.currentDevice().has_value());
  EXPECT_FALSE(session.captureStillImage([](const StillPicture&) {}));
  EXPECT_FALSE(session.setVideoZoomFactor(2.0));
  EXPECT_FALSE(session.setFocusMode(FocusMode::kAutoFocus));
  EXPECT_FALSE(session.setFlashMode(FlashMode::kOn));
  EXPECT_FALSE(session.setExposureTargetBias(1.0));
  EXPECT_FALSE(session.setCurrentDevice(QStringLiteral("/dev/video0")));
  session.stop();
  // A second try fails the same way.
  session.start();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return session.state() == SessionState::kFailed; },
                                       std::chrono::seconds(10)));
  EXPECT_EQ(session.lastError(), SessionError::kNoCamera);
}

TEST_F(QtCaptureSessionTest, TheDesktopLacksMultipleLensesMotionAndLowLightBoost) {
  EXPECT_FALSE(camera::PlatformFacts::kMultiLensCameraAvailable);
  EXPECT_FALSE(camera::PlatformFacts::kMotionAvailable);
  EXPECT_FALSE(camera::PlatformFacts::kLowLightBoostAvailable);
  EXPECT_TRUE(camera::PlatformFacts::exposureBiasRange().contains(0.0));
}

}  // namespace
}  // namespace capture_session_testing
