#include <sys/utsname.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/camera/QtCaptureSession.h"

namespace {

using dabwork::testing::UtilitiesTest;

class DeviceUtilityTest : public UtilitiesTest {};

constexpr std::uint64_t megabytes(std::uint64_t mb) { return mb * 1024 * 1024; }

// --- System version and toolkit ---

TEST_F(DeviceUtilityTest, SystemVersionIsTheToolkitVersion) {
  EXPECT_EQ(DeviceUtility::systemVersion(), "14.0");
  struct Row {
    const char* version;
    bool atLeast;
  };
  const Row rows[] = {{"8.0", true},  {"13.4.1", true}, {"14", true},  {"14.0", true}, {"14.0.0", true},
                      {"14.0.1", false}, {"14.1", false}, {"15.0", false}, {"16", false}, {"9.10", true}};
  for (const Row& row : rows)
    EXPECT_EQ(DeviceUtility::iOSVersionGreaterThanOrEqualTo(row.version), row.atLeast) << row.version;
}

TEST_F(DeviceUtilityTest, TabletSystemChecks) {
  EXPECT_TRUE(DeviceUtility::isMacCatalyst14());
  EXPECT_FALSE(DeviceUtility::isMacCatalyst15());
  EXPECT_FALSE(DeviceUtility::isMacCatalyst16());
  EXPECT_FALSE(DeviceUtility::isMacCatalyst13());
}

TEST_F(DeviceUtilityTest, TheDesktopIsATabletInPortrait) {
  EXPECT_EQ(DeviceUtility::userInterfaceIdiom(), 1);
  EXPECT_EQ(DeviceUtility::statusBarOrientation(), 1);
  EXPECT_TRUE(DeviceUtility::isIPad());
  DeviceUtility::setUserInterfaceIdiomForTesting(0);
  EXPECT_FALSE(DeviceUtility::isIPad());
}

// --- Camera, wide colour ---

TEST_F(DeviceUtilityTest, TheCameraIsTheMachinesAndWideColourIsNotReported) {
  EXPECT_EQ(DeviceUtility::hasCamera(), camera::QtCaptureSession::hasCamera());
  EXPECT_FALSE(DeviceUtility::supportsWideColor());
}

TEST_F(DeviceUtilityTest, AnInstalledCameraQueryAnswersUntilRemoved) {
  DeviceUtility::setCameraQuery([] { return true; });
  EXPECT_TRUE(DeviceUtility::hasCamera());
  DeviceUtility::setCameraQuery([] { return false; });
  EXPECT_FALSE(DeviceUtility::hasCamera());
  DeviceUtility::setCameraQuery({});
  EXPECT_EQ(DeviceUtility::hasCamera(), camera::QtCaptureSession::hasCamera());
  DeviceUtility::setCameraQuery([] { return true; });
  DeviceUtility::resetForTesting();
  EXPECT_EQ(DeviceUtility::hasCamera(), camera::QtCaptureSession::hasCamera());
}

TEST_F(DeviceUtilityTest, CameraConnectionFlag) {
  EXPECT_FALSE(DeviceUtility::hasCameraConnection());
  DeviceUtility::setHasCameraConnection(true);
  EXPECT_TRUE(DeviceUtility::hasCameraConnection());
  DeviceUtility::setHasCameraConnection(false);
  EXPECT_FALSE(DeviceUtility::hasCameraConnection());
}

TEST_F(DeviceUtilityTest, NoKeyWindowMeansNoInsets) {
  EXPECT_EQ(DeviceUtility::safeAreaInsets(), tk::EdgeInsets());
  EXPECT_FALSE(DeviceUtility::hasSafeAreaInsetDisplay());
}

// --- Display sizes ---

struct DisplayTest {
  const char* name;
  std::function<bool()> test;
};

const DisplayTest kDisplayTests[] = {
    {"3.5", DeviceUtility::has3Point5InchDisplay},   {"4", DeviceUtility::has4InchDisplay},
    {"4.7", DeviceUtility::has4Point7InchDisplay},   {"5.5", DeviceUtility::has5Point5InchDisplay},
    {"5.8", DeviceUtility::has5Point8InchDisplay},   {"6.1", DeviceUtility::has6Point1InchDisplay},
    {"6.5", DeviceUtility::has6Point5InchDisplay},   {"8.3", DeviceUtility::has8Point3InchDisplay},
    {"10.2", DeviceUtility::has10Point2InchDisplay}, {"10.5", DeviceUtility::has10Point5InchDisplay},
    {"10.9", DeviceUtility::has10Point9InchDisplay}, {"11", DeviceUtility::has11InchDisplay},
    {"12.9", DeviceUtility::has12Point9InchDisplay},
};

// The names of the display tests that answer yes.
std::string displaysAnsweringYes() {
  std::string names;
  for (const DisplayTest& t : kDisplayTests)
    if (t.test()) names += names.empty() ? t.name : std::string(",") + t.name;
  return names;
}

TEST_F(DeviceUtilityTest, EachDisplaySizeIsRecognisedByItsLongerSide) {
  struct Row {
    tk::Rect bounds;
    double scale;
    const char* expected;
  };
  const Row rows[] = {
      {{0, 0, 320, 480}, 2, "3.5"},   {{0, 0, 320, 568}, 2, "4"},     {{0, 0, 375, 667}, 2, "4.7"},
      {{0, 0, 414, 736}, 3, "5.5"},   {{0, 0, 375, 812}, 3, "5.8"},   {{0, 0, 414, 896}, 2, "6.1"},
      {{0, 0, 414, 896}, 3, "6.5"},   {{0, 0, 744, 1133}, 2, "8.3"},  {{0, 0, 810, 1080}, 2, "10.2"},
      {{0, 0, 834, 1112}, 2, "10.5"}, {{0, 0, 820, 1180}, 2, "10.9"}, {{0, 0, 834, 1194}, 2, "11"},
      {{0, 0, 1024, 1366}, 2, "12.9"}, {{0, 0, 1440, 900}, 2, ""},    {{0, 0, 0, 0}, 1, ""},
  };
  for (const Row& row : rows) {
    AppConstants::setNativeScreenBoundsForTesting(row.bounds, row.scale);
    EXPECT_EQ(displaysAnsweringYes(), row.expected) << row.bounds << " @" << row.scale;
  }
}

TEST_F(DeviceUtilityTest, A35InchDisplayInEitherOrientation) {
  struct Row {
    tk::Rect bounds;
    int idiom;
    int orientation;
  };
  const Row rows[] = {{{0, 0, 320, 480}, 0, 1}, {{0, 0, 480, 320}, 0, 1}, {{0, 0, 320, 480}, 0, 3},
                      {{0, 0, 320, 480}, 1, 3}, {{0, 0, 480, 320}, 1, 4}, {{0, 0, 480, 320}, 1, 2}};
  for (const Row& row : rows) {
    AppConstants::setNativeScreenBoundsForTesting(row.bounds);
    DeviceUtility::setUserInterfaceIdiomForTesting(row.idiom);
    DeviceUtility::setStatusBarOrientationForTesting(row.orientation);
    EXPECT_TRUE(DeviceUtility::has3Point5InchDisplay()) << row.bounds << " " << row.idiom << "/" << row.orientation;
    EXPECT_FALSE(DeviceUtility::has4InchDisplay()) << row.bounds;
  }
}

// --- Memory ---

TEST_F(DeviceUtilityTest, MemoryClasses) {
  struct Row {
    std::uint64_t bytes;
    std::uint32_t size;
    bool low, high, veryHigh, extraHigh, ultraHigh;
  };
  const Row rows[] = {
      {megabytes(256), 256, true, false, false, false, false},
      {megabytes(300), 256, true, false, false, false, false},   // 2.34 steps round down
      {megabytes(512), 512, false, false, false, false, false},
      {megabytes(1024), 1024, false, true, false, false, false},
      {megabytes(2048), 2048, false, true, true, false, false},
      {megabytes(2900), 2944, false, true, true, true, false},   // 22.66 steps round up
      {megabytes(3800), 3840, false, true, true, true, true},
      {megabytes(4096), 4096, false, true, true, true, true},
      {megabytes(1000) + 1, 1024, false, true, false, false, false},
  };
  for (const Row& row : rows) {
    DeviceUtility::setMemorySizeForTesting(row.bytes);
    EXPECT_EQ(DeviceUtility::memorySize(), row.size) << row.bytes;
    EXPECT_EQ(DeviceUtility::hasLowMemory(), row.low) << row.bytes;
    EXPECT_EQ(DeviceUtility::hasHighMemory(), row.high) << row.bytes;
    EXPECT_EQ(DeviceUtility::hasVeryHighMemory(), row.veryHigh) << row.bytes;
    EXPECT_EQ(DeviceUtility::hasExtraHighMemory(), row.extraHigh) << row.bytes;
    EXPECT_EQ(DeviceUtility::hasUltraHighMemory(), row.ultraHigh) << row.bytes;
  }
}

TEST_F(DeviceUtilityTest, TheMachinesMemoryIsAMultipleOf128) {
  const std::uint32_t size = DeviceUtility::memorySize();
  EXPECT_GT(size, 0u);
  EXPECT_EQ(size % 128, 0u);
}

// --- Hardware models ---

TEST_F(DeviceUtilityTest, TheModelIsTheMachineField) {
  struct utsname name {};
  ASSERT_EQ(uname(&name), 0);
  EXPECT_EQ(DeviceUtility::modelIdentifier(), name.machine);
  EXPECT_FALSE(DeviceUtility::isIPad3());
  EXPECT_FALSE(DeviceUtility::is5S());
  EXPECT_TRUE(DeviceUtility::hasAXGPU());
  EXPECT_TRUE(DeviceUtility::hasA8GPUOrHigher());
  EXPECT_FALSE(DeviceUtility::hasA14GPU());
  EXPECT_TRUE(DeviceUtility::is4SOrHigher());
  EXPECT_TRUE(DeviceUtility::is5OrHigher());
}

TEST_F(DeviceUtilityTest, IPad3AndIPad4) {
  struct Row {
    const char* model;
    bool iPad3, iPad4;
  };
  const Row rows[] = {{"iPad3,1", true, false}, {"iPad3,2", true, false}, {"iPad3,3", true, false},
                      {"iPad3,4", false, true}, {"iPad3,5", false, true}, {"iPad3,6", false, true},
                      {"iPad3,9", false, true}, {"iPad3,0", false, true}, {"iPad2,1", false, false},
                      {"iPad4,1", false, false}, {"iPad3,", false, true}};
  for (const Row& row : rows) {
    DeviceUtility::setModelIdentifierForTesting(row.model);
    EXPECT_EQ(DeviceUtility::isIPad3(), row.iPad3) << row.model;
    EXPECT_EQ(DeviceUtility::isIPad4(), row.iPad4) << row.model;
  }
}

TEST_F(DeviceUtilityTest, ModelPrefixes) {
  struct Row {
    const char* model;
    std::function<bool()> test;
  };
  const Row rows[] = {
      {"iPhone2,1", DeviceUtility::is3GS},       {"iPhone3,3", DeviceUtility::is4},
      {"iPhone4,1", DeviceUtility::is4S},        {"iPhone5,4", DeviceUtility::is5},
      {"iPhone6,2", DeviceUtility::is5S},        {"iPhone7,2", DeviceUtility::is6},
      {"iPhone7,1", DeviceUtility::is6Plus},     {"iPhone8,1", DeviceUtility::is6S},
      {"iPhone8,2", DeviceUtility::is6SPlus},    {"iPod3,1", DeviceUtility::isTouch3},
      {"iPod4,1", DeviceUtility::isTouch4},      {"iPod5,1", DeviceUtility::isTouch5},
      {"iPod7,1", DeviceUtility::isTouch6},      {"iPad1,1", DeviceUtility::isIPad1},
      {"iPad2,7", DeviceUtility::isIPad2},       {"iPad4,2", DeviceUtility::isIPadAir},
      {"iPad5,3", DeviceUtility::isIPadAir2},    {"iPad6,8", DeviceUtility::isIPadPro},
      {"iPad7,1", DeviceUtility::isIPadPro2},    {"iPhone13,2", DeviceUtility::hasA14GPU},
  };
  for (const Row& row : rows) {
    DeviceUtility::setModelIdentifierForTesting(row.model);
    EXPECT_TRUE(row.test()) << row.model;
    DeviceUtility::setModelIdentifierForTesting("x86_64");
    EXPECT_FALSE(row.test()) << row.model;
  }
  // A prefix test, not a containment test.
  DeviceUtility::setModelIdentifierForTesting("xiPhone7,2");
  EXPECT_FALSE(DeviceUtility::is6());
  DeviceUtility::setModelIdentifierForTesting("iPhone7,21");
  EXPECT_TRUE(DeviceUtility::is6());
}

TEST_F(DeviceUtilityTest, GpuAndGenerationClasses) {
  struct Row {
    const char* model;
    bool ax, a8, fourS, five;
  };
  const Row rows[] = {
      {"iPhone2,1", false, false, false, false}, {"iPhone3,1", false, false, false, false},
      {"iPhone4,1", false, false, true, false},  {"iPhone5,1", false, false, true, true},
      {"iPhone6,1", true, false, true, true},    {"iPhone7,2", true, true, true, true},
      {"iPod3,1", false, false, false, false},   {"iPod5,1", false, false, true, false},
      {"iPad1,1", false, false, false, false},   {"iPad2,1", false, false, true, false},
      {"iPad3,1", false, false, true, false},    {"iPad3,4", false, false, true, true},
      {"iPad4,1", true, false, true, true},      {"iPad5,3", true, true, true, true},
      {"x86_64", true, true, true, true},
  };
  for (const Row& row : rows) {
    DeviceUtility::setModelIdentifierForTesting(row.model);
    EXPECT_EQ(DeviceUtility::hasAXGPU(), row.ax) << row.model;
    EXPECT_EQ(DeviceUtility::hasA8GPUOrHigher(), row.a8) << row.model;
    EXPECT_EQ(DeviceUtility::is4SOrHigher(), row.fourS) << row.model;
    EXPECT_EQ(DeviceUtility::is5OrHigher(), row.five) << row.model;
  }
}

}  // namespace
