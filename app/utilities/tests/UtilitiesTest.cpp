#include "app/utilities/tests/UtilitiesTest.h"

#include "app/shell/DeskBridge.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"

namespace dabwork::testing {

namespace {

void resetUtilities() {
  AppConstants::resetForTesting();
  DeviceUtility::resetForTesting();
  DeskBridge::setMainWindowScaleFactorForTesting(std::nullopt);
  PigmoraAppSettings::sharedInstance().setUseNativeVideoFramerate(false);
}

}  // namespace

void UtilitiesTest::SetUp() {
  tk::testing::ToolkitTest::SetUp();
  resetUtilities();
}

void UtilitiesTest::TearDown() {
  resetUtilities();
  tk::testing::ToolkitTest::TearDown();
}

}  // namespace dabwork::testing
