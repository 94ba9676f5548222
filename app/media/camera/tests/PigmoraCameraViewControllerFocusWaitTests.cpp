// The camera screen's wait for focus and exposure, on the fake camera and the manual clock: a table of
// waits that settle, time out, are cancelled or replaced, lose their focus observer or their camera; the
// focus observers of the two cameras; the shutter's wait and the return to the automatic modes that it
// holds back.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "app/media/CameraUtility.h"
#include "app/media/MotionUtility.h"
#include "app/media/camera/PigmoraCameraViewController.h"
#include "app/media/camera/tests/CameraScreenTest.h"
#include "platform/camera/testsupport/FakeCaptureSession.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

namespace camera_screen_testing {
namespace {

using camera::ExposureMode;
using camera::FocusMode;

// The cameras a wait is tried on.
enum class WaitCamera {
  kFull,            // point focus and point exposure (the fake's back camera)
  kPointFocusOnly,  // a focus point, no exposure point
  kPlain,           // neither
};

// What happens a tenth of a second into the wait.
enum class Interruption {
  kNone,
  kCancel,               // cancelWaitForPendingFocusAndExposure
  kNewWait,              // a second wait begins
  kRemoveFocusObserver,  // removeFocusObserver
  kSwitchCamera,         // the flip button's switch to the front camera
};

// One answer of a wait's callback and when it came (seconds after the wait began).
struct Answer {
  bool settled = false;
  double time = 0.0;
};

struct WaitCase {
  const char* name;
  WaitCamera camera;
  bool focusAdjusting;     // the camera is finding its focus as the wait begins
  bool exposureAdjusting;  // the camera is settling its exposure as the wait begins
  bool focusSettles;
  bool exposureSettles;
  Interruption interruption;
  // Every answer of the wait up to kCancelAt, when a cancel ends whatever still waits.
  std::vector<Answer> answers;
  // The answers of the second wait (Interruption::kNewWait).
  std::vector<Answer> secondAnswers;
};

constexpr double kInterruptAt = 0.1;
constexpr double kCancelAt = 3.0;
constexpr double kStep = 0.01;

std::ostream& operator<<(std::ostream& out, const WaitCase& c) { return out << c.name; }

camera::CameraDevice PointFocusOnlyCamera() {
  camera::CameraDevice device = FakeCaptureSession::fullBackCamera();
  device.exposurePointOfInterestSupported = false;
  return device;
}

std::shared_ptr<FakeCaptureSession> SessionFor(WaitCamera kind) {
  switch (kind) {
    case WaitCamera::kFull:
      return std::make_shared<FakeCaptureSession>();
    case WaitCamera::kPointFocusOnly:
      return std::make_shared<FakeCaptureSession>(
          std::vector<camera::CameraDevice>{PointFocusOnlyCamera(), FakeCaptureSession::plainFrontCamera()});
    case WaitCamera::kPlain:
      return std::make_shared<FakeCaptureSession>(
          std::vector<camera::CameraDevice>{FakeCaptureSession::plainFrontCamera()});
  }
  return nullptr;
}

class FocusWaitTest : public CameraScreenTest, public ::testing::WithParamInterface<WaitCase> {
protected:
  // A callback that writes its answers, with their time since start, into answers.
  Screen::FocusWaitCallback Recorder(std::vector<Answer>& answers, double start) {
    return [&answers, start](bool settled) { answers.push_back(Answer{settled, now() - start}); };
  }

  static void ExpectAnswers(const std::vector<Answer>& actual, const std::vector<Answer>& expected,
                            const char* which) {
    ASSERT_EQ(actual.size(), expected.size()) << which;
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(actual[i].settled, expected[i].settled) << which << " answer " << i;
      EXPECT_NEAR(actual[i].time, expected[i].time, kStep / 2.0) << which << " answer " << i;
    }
  }
};

TEST_P(FocusWaitTest, AnswersOnceAsTheCameraSettlesTimesOutOrIsInterrupted) {
  const WaitCase& c = GetParam();
  Open(SessionFor(c.camera));
  ASSERT_TRUE(m_session->isRunning());
  m_session->setFocusSettles(c.focusSettles);
  m_session->setExposureSettles(c.exposureSettles);
  if (c.focusAdjusting) {
    ASSERT_TRUE(m_session->setFocusMode(FocusMode::kAutoFocus));
  }
  if (c.exposureAdjusting) {
    ASSERT_TRUE(m_session->setExposureTargetBias(0.5));
  }
  ASSERT_EQ(m_session->isAdjustingFocus(), c.focusAdjusting);
  ASSERT_EQ(m_session->isAdjustingExposure(), c.exposureAdjusting);

  const double start = now();
  std::vector<Answer> answers;
  std::vector<Answer> secondAnswers;
  m_screen->waitForPendingFocusAndExposure(Recorder(answers, start));
  advance(kInterruptAt);
  switch (c.interruption) {
    case Interruption::kNone:
      break;
    case Interruption::kCancel:
      m_screen->cancelWaitForPendingFocusAndExposure();
      break;
    case Interruption::kNewWait:
      m_screen->waitForPendingFocusAndExposure(Recorder(secondAnswers, start));
      break;
    case Interruption::kRemoveFocusObserver:
      m_screen->removeFocusObserver();
      break;
    case Interruption::kSwitchCamera:
      m_screen->swapFrontAndBackCameras();
      ASSERT_TRUE(m_screen->cameraFrontFacing());
      break;
  }
  while (now() - start < kCancelAt - kStep / 2.0) advance(kStep);
  m_screen->cancelWaitForPendingFocusAndExposure();

  ExpectAnswers(answers, c.answers, "wait");
  ExpectAnswers(secondAnswers, c.secondAnswers, "second wait");
  // Whatever happened, nothing waits or observes the exposure any more, and nothing answers later.
  EXPECT_FALSE(m_screen->isWaitingForFocusAndExposure());
  EXPECT_FALSE(m_screen->isObservingExposure());
  advance(kCancelAt);
  EXPECT_EQ(answers.size(), c.answers.size());
  EXPECT_EQ(secondAnswers.size(), c.secondAnswers.size());
}

// Focus takes FakeCaptureSession::kFocusDuration (0.3 s), exposure kExposureDuration (0.5 s); the
// exposure time-out is 2 s.
const WaitCase kWaitCases[] = {
    {"APlainCameraAnswersAtOnce", WaitCamera::kPlain, false, false, true, true, Interruption::kNone,
     {{true, 0.0}}, {}},
    {"ASettledFocusAnswersAtOnce", WaitCamera::kPointFocusOnly, false, false, true, true, Interruption::kNone,
     {{true, 0.0}}, {}},
    {"FocusBeingFoundAnswersWhenFound", WaitCamera::kPointFocusOnly, true, false, true, true, Interruption::kNone,
     {{true, 0.3}}, {}},
    {"FocusAndExposureAnswerWhenBothSettle", WaitCamera::kFull, true, true, true, true, Interruption::kNone,
     {{true, 0.5}}, {}},
    {"ExposureSettlingAnswersWhenSettled", WaitCamera::kFull, false, true, true, true, Interruption::kNone,
     {{true, 0.5}}, {}},
    {"ExposureThatNeverSettlesTimesOut", WaitCamera::kFull, true, true, true, false, Interruption::kNone,
     {{false, 2.0}}, {}},
    // An exposure point is always waited for; with no change reported, the time-out answers.
    {"ASettledExposureWaitsForTheTimeOut", WaitCamera::kFull, false, false, true, true, Interruption::kNone,
     {{false, 2.0}}, {}},
    // The time-out gives up on the exposure only: the focus still pending holds the wait.
    {"TheTimeOutLeavesAPendingFocus", WaitCamera::kFull, true, true, false, false, Interruption::kNone,
     {{false, kCancelAt}}, {}},
    {"ACancelledWaitAnswersNoOnce", WaitCamera::kFull, true, true, true, true, Interruption::kCancel,
     {{false, kInterruptAt}}, {}},
    {"ACancelledExposureWaitAnswersNoOnce", WaitCamera::kFull, false, true, true, false, Interruption::kCancel,
     {{false, kInterruptAt}}, {}},
    {"ANewWaitEndsTheEarlierOne", WaitCamera::kFull, true, true, true, true, Interruption::kNewWait,
     {{false, kInterruptAt}}, {{true, 0.5}}},
    {"WithTheFocusObserverRemovedTheFocusNoLongerCounts", WaitCamera::kPointFocusOnly, true, false, true, true,
     Interruption::kRemoveFocusObserver, {{false, kCancelAt}}, {}},
    {"AnotherCamerasExposureDoesNotCount", WaitCamera::kFull, false, true, true, true,
     Interruption::kSwitchCamera, {{false, 2.0}}, {}},
};

INSTANTIATE_TEST_SUITE_P(CameraScreen, FocusWaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST_F(CameraScreenTest, AfterTheWaitTheFocusIsStillFollowedButCountsForNoWait) {
  Open(SessionFor(WaitCamera::kPointFocusOnly));
  m_session->setFocusMode(FocusMode::kAutoFocus);
  int answers = 0;
  m_screen->waitForPendingFocusAndExposure([&answers](bool) { ++answers; });
  EXPECT_TRUE(m_screen->isFocusPending());
  EXPECT_FALSE(m_screen->isExposurePending());
  EXPECT_TRUE(m_screen->focusObserverRegisteredForDevice(*m_session->currentDevice()));
  Run(FakeCaptureSession::kFocusDuration + 0.05);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(m_screen->isWaitingForFocusAndExposure());
  // The observer stays, without the wait.
  EXPECT_TRUE(m_screen->focusObserverRegisteredForDevice(*m_session->currentDevice()));
  // The camera refocusing on the centre by itself still shows the auto-focus indicator, and answers nothing.
  m_session->setFocusMode(FocusMode::kContinuousAutoFocus);
  ASSERT_TRUE(m_session->isAdjustingFocus());
  EXPECT_TRUE(m_screen->cameraFocusViewController()->isAutoFocusViewActive());
  Run(FakeCaptureSession::kFocusDuration + 0.8);
  EXPECT_FALSE(m_screen->cameraFocusViewController()->isAutoFocusViewActive());
  EXPECT_EQ(answers, 1);
}

TEST_F(CameraScreenTest, EachCameraHasItsOwnFocusObserver) {
  Open();
  const camera::CameraDevice back = FakeCaptureSession::fullBackCamera();
  const camera::CameraDevice front = FakeCaptureSession::plainFrontCamera();
  camera::CameraDevice elsewhere = FakeCaptureSession::fullBackCamera();
  elsewhere.uniqueID = QStringLiteral("elsewhere");

  m_screen->addFocusObserver(nullptr);
  EXPECT_TRUE(m_screen->focusObserverRegisteredForDevice(back));
  EXPECT_FALSE(m_screen->focusObserverRegisteredForDevice(front));
  m_screen->swapFrontAndBackCameras();
  m_screen->addFocusObserver(nullptr);
  EXPECT_TRUE(m_screen->focusObserverRegisteredForDevice(front));
  // Removing takes the current camera's only.
  m_screen->removeFocusObserver();
  EXPECT_FALSE(m_screen->focusObserverRegisteredForDevice(front));
  EXPECT_TRUE(m_screen->focusObserverRegisteredForDevice(back));
  m_screen->removeFocusObserver();
  EXPECT_TRUE(m_screen->focusObserverRegisteredForDevice(back));
  // A camera that is neither the front nor the back one has none, and cannot be given one.
  m_screen->setFocusObserverRegistered(true, elsewhere);
  EXPECT_FALSE(m_screen->focusObserverRegisteredForDevice(elsewhere));
  m_screen->setFocusObserverRegistered(false, back);
  EXPECT_FALSE(m_screen->focusObserverRegisteredForDevice(back));
}

TEST_F(CameraScreenTest, UnlockingGoesBackToTheContinuousModesWhereTheCameraHasThem) {
  Open();
  const tk::Size preview = m_screen->cameraPreview()->bounds().size;
  m_screen->handleTap(tk::Point(preview.width / 4.0, preview.height / 4.0));
  ASSERT_EQ(m_session->focusMode(), FocusMode::kAutoFocus);
  ASSERT_EQ(m_session->exposureMode(), ExposureMode::kAutoExpose);
  const QPointF point = m_session->focusPointOfInterest();
  m_screen->unlockFocusAndExposureMode();
  EXPECT_EQ(m_session->focusMode(), FocusMode::kContinuousAutoFocus);
  EXPECT_EQ(m_session->exposureMode(), ExposureMode::kContinuousAutoExposure);
  // The points stay where the tap put them.
  EXPECT_EQ(m_session->focusPointOfInterest(), point);
  EXPECT_EQ(m_session->exposurePointOfInterest(), point);
}

// The motion of the device as the tests feed it: level, then turned by 30 degrees (past the threshold).
void FeedLevelAttitude() {
  MotionUtility::sharedInstance().deviceMotionUpdateWithData(MotionUtility::RotationMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1});
}
void FeedTurnedAttitude() {
  MotionUtility::sharedInstance().deviceMotionUpdateWithData(
      MotionUtility::RotationMatrix{1, 0, 0, 0, 0.866, -0.5, 0, 0.5, 0.866});
}

class CameraScreenUnlockTest : public CameraScreenTest {
protected:
  // An exposure set by hand, then the device turned away: the return to the automatic modes is due.
  void SetExposureAndTurnAway() {
    const tk::Size preview = m_screen->cameraPreview()->bounds().size;
    m_screen->handleTap(tk::Point(preview.width / 4.0, preview.height / 4.0));
    FeedLevelAttitude();
    m_screen->handleDrag(-preview.height);
    ASSERT_NE(m_session->exposureTargetBias(), 0.0);
    ASSERT_FALSE(m_screen->isUnlockPending());
    FeedTurnedAttitude();
    tk::MainQueue::runPending();
    ASSERT_TRUE(m_screen->isUnlockPending());
  }
  bool Restored() const {
    return m_session->focusMode() == FocusMode::kContinuousAutoFocus &&
           m_session->focusPointOfInterest() == QPointF(0.5, 0.5) && m_session->exposureTargetBias() == 0.0;
  }
};

TEST_F(CameraScreenUnlockTest, TurningTheDeviceAwayReturnsToTheAutomaticModes) {
  Open();
  SetExposureAndTurnAway();
  advance(Screen::kUnlockDelay);
  EXPECT_FALSE(m_screen->isUnlockPending());
  EXPECT_TRUE(Restored());
}

TEST_F(CameraScreenUnlockTest, CancellingDropsTheDueReturn) {
  Open();
  SetExposureAndTurnAway();
  m_screen->cancelUnlockFocusAndExposureMode();
  EXPECT_FALSE(m_screen->isUnlockPending());
  Run(0.1);
  EXPECT_FALSE(Restored());
  EXPECT_EQ(m_session->focusMode(), FocusMode::kAutoFocus);
}

TEST_F(CameraScreenUnlockTest, TheShuttersWaitAnswersAtOnceAndHoldsTheExposure) {
  Open();
  SetExposureAndTurnAway();
  std::vector<bool> answers;
  m_screen->waitForFocus([&answers](bool settled) { answers.push_back(settled); });
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(m_screen->isUnlockPending());
  Run(0.1);
  EXPECT_FALSE(Restored());
}

TEST_F(CameraScreenUnlockTest, PressingTheShutterHoldsTheExposureAndLetsEventsThrough) {
  Open();
  SetExposureAndTurnAway();
  m_screen->cameraTouched();
  EXPECT_FALSE(m_screen->isUnlockPending());
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_FALSE(m_screen->cameraButton()->isEnabled());
  Run(0.5);
  EXPECT_EQ(m_delegate.captured, 1);
}

TEST_F(CameraScreenUnlockTest, ShowingWiderThanTheMainLensKeepsTheDueReturn) {
  CameraUtility::setDiscovery(TripleCamera);
  Open();
  ASSERT_TRUE(CameraUtility::hasWideAngleLens());
  // The main lens's zoom: the return is held back.
  ASSERT_EQ(m_screen->cameraZoomScale(), CameraUtility::defaultCameraZoomScale(false));
  SetExposureAndTurnAway();
  m_screen->waitForFocus({});
  EXPECT_FALSE(m_screen->isUnlockPending());
  // The ultra-wide lens: the return goes ahead.
  m_screen->setZoomWithZoomScale(1.0);
  SetExposureAndTurnAway();
  int answers = 0;
  m_screen->waitForFocus([&answers](bool settled) { answers += settled ? 1 : 0; });
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(m_screen->isUnlockPending());
  advance(Screen::kUnlockDelay);
  EXPECT_TRUE(Restored());
}

}  // namespace
}  // namespace camera_screen_testing
