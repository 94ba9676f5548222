#pragma once

// The camera screen's test ground: the screen over the fake camera, headless on the toolkit's manual
// clock, opened at 1000 x 700 with a delegate that records what it is told.

#include <gtest/gtest.h>

#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>

#include "app/media/CameraUtility.h"
#include "app/media/camera/PigmoraCameraViewController.h"
#include "app/utilities/AppConstants.h"
#include "platform/camera/testsupport/FakeCaptureSession.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace camera_screen_testing {

using camera::testing::FakeCaptureSession;
using Screen = PigmoraCameraViewController;

// A machine whose back camera has three lenses, switching over at 2 and 6.
inline std::optional<CameraUtility::MultiCamera> TripleCamera(CameraUtility::MultiCameraType type, camera::DevicePosition) {
  if (type != CameraUtility::MultiCameraType::kTripleCamera) return std::nullopt;
  CameraUtility::MultiCamera found;
  found.deviceType = QStringLiteral("triple");
  found.device = FakeCaptureSession::fullBackCamera();
  found.switchOverVideoZoomFactors = {2.0, 6.0};
  return found;
}

class RecordingDelegate final : public PigmoraCameraViewControllerDelegate {
public:
  void pigmoraCameraViewControllerDidCaptureImage(PigmoraCameraViewController&, const tk::ImagePtr& image,
                                                 const tk::ImagePtr& originalImage, const tk::Size& size,
                                                 const QVariantMap& metadata) override {
    ++captured;
    this->image = image;
    original = originalImage;
    this->size = size;
    this->metadata = metadata;
  }
  void pigmoraCameraViewControllerDidConfirm(PigmoraCameraViewController&, bool) override { ++confirmed; }
  void pigmoraCameraViewControllerDidRetake(PigmoraCameraViewController&, bool) override { ++retaken; }
  void pigmoraCameraViewControllerDidCancel(PigmoraCameraViewController&, bool) override { ++cancelled; }

  int captured = 0;
  int confirmed = 0;
  int retaken = 0;
  int cancelled = 0;
  tk::ImagePtr image;
  tk::ImagePtr original;
  tk::Size size;
  QVariantMap metadata;
};

class CameraScreenTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    AppConstants::setDetailLevel(0);
    tk::Image::addResourceDirectory(std::string(DABWORK_TEST_RESOURCE_DIR) + "/icons");
  }
  void TearDown() override {
    CameraUtility::setDiscovery(nullptr);
    if (m_screen) m_screen->stopCamera();
    m_screen.reset();
    m_session.reset();
    tk::MainQueue::drain();
    ToolkitTest::TearDown();
  }

  void Open(std::shared_ptr<FakeCaptureSession> session = std::make_shared<FakeCaptureSession>()) {
    m_session = std::move(session);
    m_screen = Screen::make(m_session);
    m_screen->setDelegate(&m_delegate);
    m_screen->view()->setFrame(tk::Rect(0.0, 0.0, 1000.0, 700.0));
    m_screen->view()->layoutIfNeeded();
    m_screen->viewWillAppear(false);
    m_screen->viewDidAppear(false);
    Run(0.1);
  }

  // Runs the main queue and the clock for seconds.
  static void Run(double seconds) {
    tk::MainQueue::runPending();
    for (double t = 0.0; t < seconds; t += 0.01) {
      advance(0.01);
      tk::MainQueue::runPending();
    }
  }

  std::shared_ptr<FakeCaptureSession> m_session;
  PigmoraCameraViewControllerPtr m_screen;
  RecordingDelegate m_delegate;
};

}  // namespace camera_screen_testing
