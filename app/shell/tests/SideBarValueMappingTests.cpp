#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <numbers>

#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/SideBarValueMapping.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

class SideBarValueMappingTest : public tk::testing::ToolkitTest {};

TEST_F(SideBarValueMappingTest, RotationSlidersSpanAnEighthTurnEachWay) {
  const double pi = std::numbers::pi;
  struct Case {
    double slider;
    double rotation;
  };
  const Case cases[] = {{0.0, -pi / 4.0}, {0.5, 0.0}, {1.0, pi / 4.0}, {0.75, pi / 8.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(SideBarValueMapping::rotationForSliderValue(c.slider), c.rotation, 1e-12) << c.slider;
    EXPECT_NEAR(SideBarValueMapping::sliderValueForRotation(c.rotation), c.slider, 1e-12) << c.slider;
  }
}

TEST_F(SideBarValueMappingTest, TheZoomSliderIsTheCubeRootOfTheZoom) {
  EXPECT_DOUBLE_EQ(SideBarValueMapping::zoomForSliderValue(0.5), 0.125);
  EXPECT_DOUBLE_EQ(SideBarValueMapping::zoomForSliderValue(1.0), 1.0);
  EXPECT_DOUBLE_EQ(SideBarValueMapping::zoomForSliderValue(0.0), 0.0);
  EXPECT_NEAR(SideBarValueMapping::sliderValueForZoom(0.125), 0.5, 1e-12);
  EXPECT_NEAR(SideBarValueMapping::sliderValueForZoom(SideBarValueMapping::zoomForSliderValue(0.3)), 0.3, 1e-12);
}

TEST_F(SideBarValueMappingTest, AFreshlyResetSignatureIsNotTransformedAndAnyChangeIs) {
  const double scale = 2.0;
  const SignaturePlacementValues reset = SideBarValueMapping::resetSignaturePlacement(scale);
  EXPECT_DOUBLE_EQ(reset.scale, 2.0 * 160.0 * 0.25 / 1280.0);
  EXPECT_EQ(reset.offset, tk::Point(20.0 / 1280.0, 20.0 / 1280.0));
  EXPECT_FALSE(SideBarValueMapping::isSignatureTransformed(reset, scale));
  // The same values on a screen of another scale are a transformed placement.
  EXPECT_TRUE(SideBarValueMapping::isSignatureTransformed(reset, 1.0));

  SignaturePlacementValues changed[4] = {reset, reset, reset, reset};
  changed[0].rotation = 0.01;
  changed[1].scale *= 1.5;
  changed[2].offset.x += 0.1;
  changed[3].origin = 2;
  for (const SignaturePlacementValues& placement : changed) {
    EXPECT_TRUE(SideBarValueMapping::isSignatureTransformed(placement, scale));
  }
}

TEST_F(SideBarValueMappingTest, ResettingWritesTheFreshPlacementIntoTheSettingsWithoutSaving) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  PigmoraAppSettings settings(folder.filePath("settings.ini"));
  settings.setSignatureRotation(0.4);
  settings.setSignatureOrigin(3);
  settings.setSignatureIsNormalized(false);

  SideBarValueMapping::resetSignatureTransform(settings, 1.0);
  EXPECT_EQ(settings.signatureRotation(), 0.0);
  EXPECT_DOUBLE_EQ(settings.signatureScale(), 160.0 * 0.25 / 1280.0);
  EXPECT_DOUBLE_EQ(settings.signatureOffsetX(), 20.0 / 1280.0);
  EXPECT_DOUBLE_EQ(settings.signatureOffsetY(), 20.0 / 1280.0);
  EXPECT_EQ(settings.signatureOrigin(), 0);
  EXPECT_TRUE(settings.signatureIsNormalized());

  EXPECT_FALSE(QFile::exists(settings.filePath()));
}

}  // namespace
