#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <string>

#include "app/media/VolumeButtonController.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace volume_button_testing {
namespace {

class VolumeButtonControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    controller.setAction([this] { ++actions; });
  }

  static void postVolume(std::optional<float> volume, const char* reason) {
    tk::UserInfo info;
    if (volume) info[VolumeButtonController::kVolumeKey] = *volume;
    if (reason != nullptr) info[VolumeButtonController::kReasonKey] = std::string(reason);
    tk::NotificationCenter::defaultCenter().post(VolumeButtonController::kSystemVolumeDidChangeNotification, nullptr,
                                                 info);
  }

  // Sends a key press to an object of the application; true when something took it.
  static bool pressKey(int key) {
    QObject receiver;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // A plain object handles no keys: only a filter that took the key answers true.
    const bool filtered = QCoreApplication::sendEvent(&receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &release);
    return filtered;
  }

  VolumeButtonController controller;
  int actions = 0;
};

TEST_F(VolumeButtonControllerTest, AnExplicitChangeRestoresTheVolumeAndRunsTheActionOnce) {
  VolumeButtonController::setOutputVolume(0.4);
  controller.enable();
  VolumeButtonController::setOutputVolume(0.5);
  postVolume(0.5f, VolumeButtonController::kExplicitVolumeChange);
  EXPECT_DOUBLE_EQ(VolumeButtonController::outputVolume(), 0.4);
  EXPECT_EQ(actions, 1);
}

TEST_F(VolumeButtonControllerTest, AnUnchangedVolumeRunsTheActionOnlyAtTheEnds) {
  const struct {
    double stored;
    float reported;
    int actions;
  } rows[] = {{1.0, 1.0f, 1}, {0.0, 0.0f, 1}, {0.5, 0.5f, 0}};
  for (const auto& row : rows) {
    VolumeButtonController::setOutputVolume(row.stored);
    VolumeButtonController local;
    int ran = 0;
    local.setAction([&ran] { ++ran; });
    local.enable();
    postVolume(row.reported, VolumeButtonController::kExplicitVolumeChange);
    EXPECT_EQ(ran, row.actions) << row.stored;
  }
}

TEST_F(VolumeButtonControllerTest, AChangeWithoutTheExplicitReasonRestoresButRunsNothing) {
  VolumeButtonController::setOutputVolume(0.4);
  controller.enable();
  VolumeButtonController::setOutputVolume(0.5);
  postVolume(0.5f, nullptr);
  EXPECT_DOUBLE_EQ(VolumeButtonController::outputVolume(), 0.4);
  postVolume(0.5f, "RouteChange");
  EXPECT_EQ(actions, 0);
}

TEST_F(VolumeButtonControllerTest, PressesWithinTheDelayAreIgnored) {
  VolumeButtonController::setOutputVolume(0.4);
  controller.enable();
  controller.delayEventsForDuration(1.0);
  ASSERT_TRUE(controller.delayTime().has_value());
  advance(0.5);
  postVolume(0.5f, VolumeButtonController::kExplicitVolumeChange);
  EXPECT_EQ(actions, 0);
  advance(0.6);
  postVolume(0.5f, VolumeButtonController::kExplicitVolumeChange);
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(controller.delayTime().has_value());
}

TEST_F(VolumeButtonControllerTest, EnablingOrDisablingTwiceIsLikeOnce) {
  controller.enable();
  controller.enable();
  EXPECT_TRUE(controller.enabled());
  postVolume(0.9f, VolumeButtonController::kExplicitVolumeChange);
  EXPECT_EQ(actions, 1);
  controller.disable();
  controller.disable();
  EXPECT_FALSE(controller.enabled());
  postVolume(0.9f, VolumeButtonController::kExplicitVolumeChange);
  EXPECT_EQ(actions, 1);
}

TEST_F(VolumeButtonControllerTest, ObserversDoNotPileUpAcrossEnableDisableCycles) {
  tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
  const std::size_t before = center.observerCount();
  controller.enable();
  const std::size_t enabledCount = center.observerCount();
  for (int cycle = 0; cycle < 5; ++cycle) {
    controller.disable();
    controller.enable();
  }
  EXPECT_EQ(center.observerCount(), enabledCount);
  postVolume(0.9f, VolumeButtonController::kExplicitVolumeChange);
  EXPECT_EQ(actions, 1);
  controller.disable();
  EXPECT_EQ(center.observerCount(), enabledCount - 1);
  {
    VolumeButtonController temporary;
    temporary.enable();
  }
  EXPECT_EQ(center.observerCount(), enabledCount - 1);
  EXPECT_GT(enabledCount, before);
}

TEST_F(VolumeButtonControllerTest, LeavingTheForegroundTurnsItOffAndComingBackOn) {
  controller.enable();
  tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
  center.post(tk::Application::kWillResignActiveNotification);
  EXPECT_FALSE(controller.enabled());
  EXPECT_TRUE(controller.disabledBecauseOfBackground());
  center.post(tk::Application::kDidBecomeActiveNotification);
  EXPECT_TRUE(controller.enabled());
  EXPECT_FALSE(controller.disabledBecauseOfBackground());
  center.post(tk::Application::kWillEnterForegroundNotification);
  EXPECT_TRUE(controller.enabled());
  // A controller the screen turned off stays off when the application comes back.
  controller.disable();
  center.post(tk::Application::kDidBecomeActiveNotification);
  EXPECT_FALSE(controller.enabled());
}

TEST_F(VolumeButtonControllerTest, TheKeyboardVolumeKeysAreTakenWhileEnabled) {
  VolumeButtonController::setOutputVolume(0.5);
  EXPECT_FALSE(pressKey(Qt::Key_VolumeUp));
  EXPECT_EQ(actions, 0);
  controller.enable();
  EXPECT_TRUE(controller.isTakingVolumeKeys());
  EXPECT_TRUE(pressKey(Qt::Key_VolumeUp));
  EXPECT_TRUE(pressKey(Qt::Key_VolumeDown));
  EXPECT_EQ(actions, 2);
  EXPECT_DOUBLE_EQ(VolumeButtonController::outputVolume(), 0.5);
  // Other keys pass.
  EXPECT_FALSE(pressKey(Qt::Key_A));
  controller.disable();
  EXPECT_FALSE(controller.isTakingVolumeKeys());
  EXPECT_FALSE(pressKey(Qt::Key_VolumeDown));
  EXPECT_EQ(actions, 2);
}

}  // namespace
}  // namespace volume_button_testing
