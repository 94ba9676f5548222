#include "app/utilities/tests/UtilitiesTest.h"

#include "app/shell/DeskBridge.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AnimationUtility.h"
#include "app/utilities/AnimationUtilityQueue.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DebounceUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/TransitionUtility.h"

namespace dabwork::testing {

namespace {

void resetUtilities() {
  AnimationUtility::resetForTesting();
  AnimationUtilityQueue::resetForTesting();
  AppAppearance::resetForTesting();
  AppConstants::resetForTesting();
  DeviceUtility::resetForTesting();
  TransitionUtility::resetForTesting();
  DebounceUtility::resetForTesting();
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
