#pragma once

// Device facts the screens and the painting view ask for: system-version tests, display-size tests,
// hardware-model tests, memory and GPU classes, wide colour and safe-area insets. A class of class
// methods, without instances. Main thread (the memory and model caches are filled without locking).
//
// Where the answers come from on a Linux desktop, decided here once:
// - The system version is the toolkit version of tk::DesktopFacts ("14.0"); the version checks of the
//   tablet system ask tk::DesktopFacts::isToolkitVersionAtLeast.
// - The interface idiom and the status-bar orientation are those of tk::DesktopFacts (tablet, portrait).
// - The hardware model identifier is the machine field of uname() (for example "x86_64"), so every
//   phone and tablet model test answers no.
// - Physical memory comes from sysconf (pages times page size).
// - hasCamera asks Qt Multimedia whether a camera is connected now (camera::QtCaptureSession), unless
//   a camera query was installed (setCameraQuery: the fake camera of a headless run answers for itself).
// - Wide colour is not reported: Qt gives no portable display-gamut question, so supportsWideColor
//   answers no.
// - Safe-area insets are the key window's (zero on the desktop), zero without a key window.
//
// Tests replace the machine's answers through the ...ForTesting hooks; resetForTesting removes them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/toolkit/values/Geometry.h"

class DeviceUtility {
public:
  DeviceUtility() = delete;

  // --- System version and toolkit ---
  // The version the tablet-system tests compare with.
  static std::string systemVersion();
  // The system version compared numerically (each dotted component as a number; a missing component
  // counts as 0) with the text is equal or greater.
  static bool iOSVersionGreaterThanOrEqualTo(const std::string& version);
  // The hardware model identifier begins with the text.
  static bool osVersionHasPrefix(const std::string& prefix);
  static bool isMacCatalyst16();
  static bool isMacCatalyst15();
  static bool isMacCatalyst14();
  // The check for version 14 fails.
  static bool isMacCatalyst13();

  // --- Interface idiom and orientation ---
  static constexpr int kUserInterfaceIdiomPhone = 0;
  static constexpr int kUserInterfaceIdiomTablet = 1;
  static int userInterfaceIdiom();
  // The status-bar orientation: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
  static int statusBarOrientation();
  static bool isIPad();

  // --- Camera ---
  static bool hasCamera();
  // Replaces the question hasCamera asks (null: the machine's cameras again).
  static void setCameraQuery(std::function<bool()> query);
  static bool hasCameraConnection();
  static void setHasCameraConnection(bool connected);

  // --- Window and display ---
  // Top, left, bottom, right of the application's key window; all zero without one.
  static tk::EdgeInsets safeAreaInsets();
  static bool hasSafeAreaInsetDisplay();
  static bool supportsWideColor();

  // Compare the longer side of +[AppConstants nativeScreenBounds] (points) with one value; the 6.1-
  // and 6.5-inch tests compare the longer side times the screen scale (pixels).
  static bool has3Point5InchDisplay();
  static bool has4InchDisplay();
  static bool has4Point7InchDisplay();
  static bool has5Point5InchDisplay();
  static bool has5Point8InchDisplay();
  static bool has6Point1InchDisplay();
  static bool has6Point5InchDisplay();
  static bool has8Point3InchDisplay();
  static bool has10Point2InchDisplay();
  static bool has10Point5InchDisplay();
  static bool has10Point9InchDisplay();
  static bool has11InchDisplay();
  static bool has12Point9InchDisplay();

  // --- Memory ---
  // Physical memory in megabytes, rounded to a multiple of 128; measured once.
  static std::uint32_t memorySize();
  static bool hasLowMemory();        // below 257
  static bool hasHighMemory();       // at least 1024
  static bool hasVeryHighMemory();   // at least 2048
  static bool hasExtraHighMemory();  // at least 2944
  static bool hasUltraHighMemory();  // at least 3840

  // --- GPU classes ---
  static bool hasAXGPU();
  static bool hasA8GPUOrHigher();
  static bool hasA14GPU();
  static bool is4SOrHigher();
  static bool is5OrHigher();

  // --- Hardware models (prefix tests on the model identifier) ---
  static bool is3GS();
  static bool is4();
  static bool is4S();
  static bool is5();
  static bool is5S();
  static bool is6();
  static bool is6Plus();
  static bool is6S();
  static bool is6SPlus();
  static bool isTouch3();
  static bool isTouch4();
  static bool isTouch5();
  static bool isTouch6();
  static bool isIPad1();
  static bool isIPad2();
  static bool isIPad3();
  static bool isIPad4();
  static bool isIPadAir();
  static bool isIPadAir2();
  static bool isIPadPro();
  static bool isIPadPro2();

  // The hardware model identifier (read once).
  static std::string modelIdentifier();

  // --- Test hooks (an empty value returns to the machine's answer) ---
  static void setMemorySizeForTesting(std::optional<std::uint64_t> physicalBytes);
  static void setModelIdentifierForTesting(std::optional<std::string> identifier);
  static void setUserInterfaceIdiomForTesting(std::optional<int> idiom);
  static void setStatusBarOrientationForTesting(std::optional<int> orientation);
  // Removes every hook (the camera query among them) and forgets the cached memory size and model
  // identifier; clears the camera-connection flag.
  static void resetForTesting();
};
