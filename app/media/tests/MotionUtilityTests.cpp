#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/media/MotionUtility.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace motion_utility_testing {
namespace {

// The attitude of a device turned by angle (radians) about its x axis.
MotionUtility::RotationMatrix turnedAboutX(double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {1.0, 0.0, 0.0, 0.0, c, -s, 0.0, s, c};
}

double degrees(double value) { return value * std::numbers::pi / 180.0; }

TEST(MotionUtilityTest, TheDesktopHasNoSensorsSoNothingStarts) {
  MotionUtility motion;
  EXPECT_FALSE(motion.isDeviceMotionAvailable());
  EXPECT_FALSE(motion.isAccelerometerAvailable());
  motion.startDeviceMotionUpdates();
  motion.startAccelerometerUpdates();
  EXPECT_FALSE(motion.isDeviceMotionActive());
  EXPECT_FALSE(motion.isAccelerometerActive());
  EXPECT_EQ(motion.deviceOrientation(), 0);
  EXPECT_EQ(motion.interfaceOrientation(), 0);
}

TEST(MotionUtilityTest, TheAttitudeTriggerFiresOnceBeyondTheCosineThreshold) {
  // Threshold 0.94: cos 19° = 0.9455 keeps waiting, cos 21° = 0.9336 fires, once.
  const struct {
    double turnDegrees;
    bool fires;
  } rows[] = {{0.0, false}, {10.0, false}, {19.0, false}, {21.0, true}, {90.0, true}};
  for (const auto& row : rows) {
    MotionUtility motion;
    motion.deviceMotionUpdateWithData(turnedAboutX(0.0));
    int fired = 0;
    motion.beginObservingDeviceMotionWithThreshold(0.94, [&fired] { ++fired; });
    motion.deviceMotionUpdateWithData(turnedAboutX(degrees(row.turnDegrees)));
    EXPECT_EQ(fired, row.fires ? 1 : 0) << row.turnDegrees;
    EXPECT_EQ(motion.isObservingDeviceMotion(), !row.fires) << row.turnDegrees;
    motion.deviceMotionUpdateWithData(turnedAboutX(degrees(120.0)));
    EXPECT_LE(fired, 1) << row.turnDegrees;
  }
}

TEST(MotionUtilityTest, AnObservationBeforeAnySampleFiresOnTheFirstSample) {
  MotionUtility motion;
  int fired = 0;
  motion.beginObservingDeviceMotionWithThreshold(0.94, [&fired] { ++fired; });
  motion.deviceMotionUpdateWithData(turnedAboutX(0.0));
  EXPECT_EQ(fired, 1);
}

TEST(MotionUtilityTest, ANewObservationReplacesThePendingOne) {
  MotionUtility motion;
  motion.deviceMotionUpdateWithData(turnedAboutX(0.0));
  int first = 0;
  int second = 0;
  motion.beginObservingDeviceMotionWithThreshold(0.94, [&first] { ++first; });
  motion.beginObservingDeviceMotionWithThreshold(0.94, [&second] { ++second; });
  motion.deviceMotionUpdateWithData(turnedAboutX(degrees(45.0)));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(MotionUtilityTest, ASampleWithoutAttitudeCountsAsZeros) {
  MotionUtility motion;
  motion.deviceMotionUpdateWithData(std::nullopt);
  EXPECT_EQ(motion.currentRotationMatrix(), MotionUtility::RotationMatrix{});
}

TEST(MotionUtilityTest, AccelerationClassifiesTheOrientationBands) {
  const struct {
    double theta;
    std::optional<int> orientation;
  } rows[] = {{-1.5, 1}, {-2.0, 1}, {-1.0, 1}, {0.0, 3}, {0.5, 3}, {-0.5, 3}, {1.5, 2}, {3.0, 4}, {-3.0, 4},
              {0.75, std::nullopt}, {-0.75, std::nullopt}, {2.25, std::nullopt}, {-2.25, std::nullopt}};
  for (const auto& row : rows)
    EXPECT_EQ(MotionUtility::orientationForAngle(static_cast<float>(row.theta)), row.orientation) << row.theta;
}

TEST(MotionUtilityTest, SamplesSetBothOrientationsAndPostOnlyOnChange) {
  MotionUtility motion;
  int posted = 0;
  const void* sender = nullptr;
  tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
  const auto token = center.addObserver(MotionUtility::kMotionUtilityOrientationChangedNotification, nullptr,
                                        [&](const tk::Notification& notification) {
                                          ++posted;
                                          sender = std::any_cast<MotionUtility*>(
                                              notification.userInfo.at(MotionUtility::kMotionUtilityKey));
                                        });
  // Upright: gravity along −y, θ = atan2(−1, 0) = −π/2: portrait.
  motion.accelerometerUpdateWithData(MotionUtility::Acceleration{0.0, -1.0, 0.0});
  motion.accelerometerUpdateWithData(MotionUtility::Acceleration{0.0, -1.0, 0.0});
  EXPECT_EQ(motion.deviceOrientation(), 1);
  EXPECT_EQ(motion.interfaceOrientation(), 1);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(sender, &motion);
  // Lying flat face up: only the device orientation changes.
  motion.accelerometerUpdateWithData(MotionUtility::Acceleration{0.0, -0.1, -0.99});
  EXPECT_EQ(motion.deviceOrientation(), 5);
  EXPECT_EQ(motion.interfaceOrientation(), 1);
  motion.accelerometerUpdateWithData(MotionUtility::Acceleration{0.0, 0.0, 0.95});
  EXPECT_EQ(motion.deviceOrientation(), 6);
  EXPECT_EQ(posted, 3);
  // Between the bands (θ = 0.75) nothing changes.
  motion.accelerometerUpdateWithData(MotionUtility::Acceleration{-std::cos(0.75), std::sin(0.75), 0.0});
  EXPECT_EQ(motion.deviceOrientation(), 6);
  EXPECT_EQ(posted, 3);
  // A sample with an error changes nothing, not even the stored acceleration.
  motion.accelerometerUpdateWithData(MotionUtility::Acceleration{-1.0, 0.0, 0.0}, true);
  EXPECT_EQ(motion.deviceOrientation(), 6);
  EXPECT_DOUBLE_EQ(motion.currentAcceleration().x, -std::cos(0.75));
  // Landscape (θ = 0): 3 for both.
  motion.accelerometerUpdateWithData(MotionUtility::Acceleration{-1.0, 0.0, 0.0});
  EXPECT_EQ(motion.deviceOrientation(), 3);
  EXPECT_EQ(motion.interfaceOrientation(), 3);
  EXPECT_EQ(posted, 4);
  center.removeObserver(token);
}

TEST(MotionUtilityTest, AnAccelerationObservationIsStoredButNeverCalled) {
  MotionUtility motion;
  int fired = 0;
  motion.beginObservingAccelerationWithThreshold(0.1, [&fired] { ++fired; });
  motion.accelerometerUpdateWithData(MotionUtility::Acceleration{5.0, 5.0, 0.0});
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace motion_utility_testing
