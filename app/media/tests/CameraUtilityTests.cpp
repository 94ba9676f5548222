#include <gtest/gtest.h>

#include "app/media/CameraUtility.h"

namespace camera_utility_testing {
namespace {

using camera::DevicePosition;

CameraUtility::Discovery discoveryOf(std::optional<CameraUtility::MultiCamera> triple,
                                     std::optional<CameraUtility::MultiCamera> dualWide) {
  return [triple, dualWide](CameraUtility::MultiCameraType type, DevicePosition position) {
    if (position != DevicePosition::kBack) return std::optional<CameraUtility::MultiCamera>();
    return type == CameraUtility::MultiCameraType::kTripleCamera ? triple : dualWide;
  };
}

CameraUtility::MultiCamera multiCamera(const char* type, std::vector<double> switchOver) {
  CameraUtility::MultiCamera found;
  found.deviceType = QString::fromLatin1(type);
  found.device.uniqueID = QString::fromLatin1(type);
  found.device.position = DevicePosition::kBack;
  found.switchOverVideoZoomFactors = std::move(switchOver);
  return found;
}

class CameraUtilityTest : public ::testing::Test {
protected:
  void TearDown() override { CameraUtility::setDiscovery(nullptr); }
};

TEST_F(CameraUtilityTest, TheDesktopHasNoMultiLensCamera) {
  CameraUtility::setDiscovery(nullptr);
  EXPECT_FALSE(CameraUtility::hasMultiCamera());
  EXPECT_DOUBLE_EQ(CameraUtility::multiCameraMaximumZoomFactor(), 1.0);
  EXPECT_DOUBLE_EQ(CameraUtility::defaultCameraZoomScale(false), 1.0);
  EXPECT_TRUE(CameraUtility::multiCameraNormalizedZoomLevels().empty());
  EXPECT_TRUE(CameraUtility::multiCameraZoomLevels().empty());
  EXPECT_EQ(CameraUtility::multiCameraDefaultZoomLevelIndex(), 0u);
  EXPECT_FALSE(CameraUtility::hasWideAngleLens());
  EXPECT_FALSE(CameraUtility::multiCameraWithPosition(DevicePosition::kBack).has_value());
}

TEST_F(CameraUtilityTest, ATripleCameraGivesItsLevelsFromTheSwitchOverFactors) {
  // Switch-over factors 2 and 6: normalised levels 0.5, 1, 3; zoom levels 1, 2, 6; default scale 2.
  CameraUtility::setDiscovery(discoveryOf(multiCamera("TripleCamera", {2.0, 6.0}), std::nullopt));
  ASSERT_TRUE(CameraUtility::hasMultiCamera());
  EXPECT_EQ(CameraUtility::multiCameraNormalizedZoomLevels(), (std::vector<float>{0.5f, 1.0f, 3.0f}));
  EXPECT_EQ(CameraUtility::multiCameraZoomLevels(), (std::vector<float>{1.0f, 2.0f, 6.0f}));
  EXPECT_DOUBLE_EQ(CameraUtility::defaultCameraZoomScale(false), 2.0);
  EXPECT_DOUBLE_EQ(CameraUtility::defaultCameraZoomScale(true), 1.0);
  EXPECT_DOUBLE_EQ(CameraUtility::multiCameraMaximumZoomFactor(), 6.0);
  EXPECT_EQ(CameraUtility::multiCameraDefaultZoomLevelIndex(), 1u);
  EXPECT_TRUE(CameraUtility::hasWideAngleLens());
  EXPECT_EQ(CameraUtility::sharedInstance().multiCameraDeviceType(), QStringLiteral("TripleCamera"));
  EXPECT_EQ(CameraUtility::multiCameraWithPosition(DevicePosition::kBack)->uniqueID, QStringLiteral("TripleCamera"));
  EXPECT_FALSE(CameraUtility::multiCameraWithPosition(DevicePosition::kFront).has_value());
}

TEST_F(CameraUtilityTest, ADualWideCameraHasTwoLevels) {
  CameraUtility::setDiscovery(discoveryOf(std::nullopt, multiCamera("DualWideCamera", {2.0})));
  ASSERT_TRUE(CameraUtility::hasMultiCamera());
  EXPECT_EQ(CameraUtility::multiCameraNormalizedZoomLevels(), (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(CameraUtility::multiCameraZoomLevels(), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_DOUBLE_EQ(CameraUtility::defaultCameraZoomScale(false), 2.0);
  EXPECT_DOUBLE_EQ(CameraUtility::multiCameraMaximumZoomFactor(), 2.0);
}

TEST_F(CameraUtilityTest, TheAnswerIsDetectedOnceAndCached) {
  int asked = 0;
  CameraUtility::setDiscovery([&asked](CameraUtility::MultiCameraType, DevicePosition) {
    ++asked;
    return std::optional<CameraUtility::MultiCamera>();
  });
  EXPECT_FALSE(CameraUtility::hasMultiCamera());
  EXPECT_FALSE(CameraUtility::hasMultiCamera());
  EXPECT_DOUBLE_EQ(CameraUtility::multiCameraMaximumZoomFactor(), 1.0);
  EXPECT_EQ(asked, 2);  // the triple camera, then the dual-wide one, once
}

}  // namespace
}  // namespace camera_utility_testing
