// File > Import from Camera end to end in the desktop window on the offscreen platform with the fake
// camera: the menu entry is enabled only with a camera, it shows the camera screen with the live preview
// over the editing column, the shutter (and a volume key) takes a photo that Use Photo paints on the
// editing screen, Cancel changes nothing, and without a camera the command says so.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <memory>

#include "app/editing/CameraImportCommand.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/tests/EditingTest.h"
#include "app/media/VolumeButtonController.h"
#include "app/shell/EditingColumnViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/camera/testsupport/FakeCaptureSession.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/presentation/AlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"

namespace editing_testing {
namespace camera_import_testing {
namespace {

using camera::testing::FakeCaptureSession;

class WindowCameraImportTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    DeviceUtility::setCameraQuery([this] { return m_cameraPresent; });
    m_window = MakeEditingWindow(1000, 800, m_adapter);
    ASSERT_NE(m_adapter, nullptr);
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_window);
    m_command = std::make_unique<CameraImportCommand>(*m_window, [this] {
      m_session = std::make_shared<FakeCaptureSession>();
      return m_session;
    });
    m_command->handOnTo(*m_controller);
  }

  void TearDown() override {
    Settle();
    m_command.reset();
    m_controller.reset();
    m_window.reset();
    m_session.reset();
    DeviceUtility::setCameraQuery({});
    tk::AlertPresenter::setShared(m_previousAlerts);
    EditingTest::TearDown();
  }

  QAction* Entry() {
    m_window->revalidateMenus();
    return m_window->menuAction(MenuIdentifiers::kImportFromCamera);
  }

  // The menu entry, then the screen with the camera running and its frames on the preview.
  void ChooseTheMenuEntry() {
    QAction* entry = Entry();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(m_command->showing());
    ASSERT_TRUE(RunUntil([&] { return m_session && m_session->isRunning() && m_session->framesDelivered() > 2; }));
    ASSERT_NE(m_command->screen()->previewImageView()->image(), nullptr);
  }

  bool m_cameraPresent = true;
  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
  EditingScreenAdapter* m_adapter = nullptr;
  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<PigmoraMacAppController> m_controller;
  std::unique_ptr<CameraImportCommand> m_command;
  std::shared_ptr<FakeCaptureSession> m_session;
};

TEST_F(WindowCameraImportTest, TheShutterTakesAPhotoThatIsPainted) {
  EXPECT_FALSE(m_window->editingScreen().hasImage());
  ChooseTheMenuEntry();
  PigmoraCameraViewController& screen = *m_command->screen();
  // Over the editing column, filling it.
  EXPECT_EQ(screen.view()->superview(), m_window->editingColumn().view().get());
  EXPECT_EQ(screen.view()->frame(), m_window->editingColumn().view()->bounds());
  // The preview shows the fake's back camera (blue, the yellow disc at a quarter).
  const QImage frame = screen.previewImageView()->image()->pixels();
  EXPECT_TRUE(tk::testing::colorNear(frame.pixelColor(frame.width() - 4, frame.height() - 4),
                                     QColor::fromRgb(FakeCaptureSession::kBackColor), 8));

  screen.cameraButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_TRUE(RunUntil([&] { return screen.confirmShowing(); }));
  EXPECT_EQ(m_session->stillsTaken(), 1);
  EXPECT_FALSE(screen.cameraShowing());
  screen.cameraConfirmButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  Settle();
  EXPECT_FALSE(m_command->showing());
  EXPECT_EQ(m_window->editingScreen().imageName(), CameraImportCommand::kPictureName);
  const tk::ImagePtr source = m_window->editingScreen().sourcePicture();
  ASSERT_NE(source, nullptr);
  EXPECT_DOUBLE_EQ(source->size().width / source->size().height, 4.0 / 3.0);
  // The camera is stopped once the screen has gone.
  EXPECT_FALSE(m_session->isRunning());
}

// A camera held upright stores its still sideways with the quarter turn that brings it upright: the
// painted picture is the upright portrait, the disc (stored at the top left) at its top right.
TEST_F(WindowCameraImportTest, AStillStoredSidewaysIsPaintedUpright) {
  ChooseTheMenuEntry();
  m_session->setStillOrientation(int(tk::ImageOrientation::Right));
  PigmoraCameraViewController& screen = *m_command->screen();
  screen.cameraButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_TRUE(RunUntil([&] { return screen.confirmShowing(); }));
  screen.cameraConfirmButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  ASSERT_TRUE(RunUntil([&] { return m_window->editingScreen().hasImage(); }));
  Settle();
  const tk::ImagePtr source = m_window->editingScreen().sourcePicture();
  ASSERT_NE(source, nullptr);
  EXPECT_DOUBLE_EQ(source->size().width / source->size().height, 3.0 / 4.0) << "a portrait";
  const QImage upright = source->pixels().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(upright.width() * 4, upright.height() * 3) << "the pixels themselves are upright";
  const auto disc = QColor::fromRgb(FakeCaptureSession::kDiscColor);
  EXPECT_TRUE(tk::testing::colorNear(upright.pixelColor(upright.width() * 3 / 4, upright.height() / 4), disc, 40))
      << "the disc is at the upright top right";
  EXPECT_FALSE(tk::testing::colorNear(upright.pixelColor(upright.width() / 4, upright.height() / 4), disc, 40));
}

TEST_F(WindowCameraImportTest, AVolumeKeyPressesTheShutter) {
  ChooseTheMenuEntry();
  PigmoraCameraViewController& screen = *m_command->screen();
  ASSERT_NE(screen.volumeButtonController(), nullptr);
  ASSERT_TRUE(screen.volumeButtonController()->enabled());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier);
  QApplication::sendEvent(m_window.get(), &press);
  ASSERT_TRUE(RunUntil([&] { return screen.confirmShowing(); }));
  EXPECT_EQ(m_session->stillsTaken(), 1);
  // Once the confirm page has slid in, the keys are given back.
  EXPECT_TRUE(RunUntil([&] { return !screen.volumeButtonController()->enabled(); }));
}

TEST_F(WindowCameraImportTest, CancelLeavesEverythingAsItWas) {
  ChooseTheMenuEntry();
  m_command->screen()->dismissButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  Settle();
  EXPECT_FALSE(m_command->showing());
  EXPECT_FALSE(m_window->editingScreen().hasImage());
  EXPECT_FALSE(m_session->isRunning());
  // The command runs again, on the same screen and camera.
  const std::shared_ptr<FakeCaptureSession> first = m_session;
  ChooseTheMenuEntry();
  EXPECT_EQ(m_session, first);
}

TEST_F(WindowCameraImportTest, WithoutACameraTheEntryIsDisabledAndTheCommandSaysSo) {
  m_cameraPresent = false;
  QAction* entry = Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->isEnabled());
  EXPECT_FALSE(m_command->run());
  EXPECT_FALSE(m_command->showing());
  ASSERT_FALSE(m_alerts->presented().empty());
  EXPECT_EQ(m_alerts->presented().back()->message(), CameraImportCommand::kNoCameraMessage);
  // A camera plugged in: the entry is enabled at the next look.
  m_cameraPresent = true;
  EXPECT_TRUE(Entry()->isEnabled());
}

}  // namespace
}  // namespace camera_import_testing
}  // namespace editing_testing
