#include "app/utilities/tests/UtilitiesTest.h"

#include "app/utilities/AnimationUtility.h"
#include "app/utilities/AnimationUtilityQueue.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DebounceUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/TransitionUtility.h"
#include "app/utilities/tests/FakeShellServices.h"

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
}

}  // namespace

void UtilitiesTest::SetUp() {
  tk::testing::ToolkitTest::SetUp();
  resetUtilities();
  // The shell's answers as a desktop without a bridge gives them, and the settings' defaults.
  FakeDesktopWindowFacts::install();
  FakeAppSettingsReader::install();
}

void UtilitiesTest::TearDown() {
  resetUtilities();
  DesktopWindowFacts::install(nullptr);
  AppSettingsReader::install(nullptr);
  tk::testing::ToolkitTest::TearDown();
}

}  // namespace dabwork::testing
