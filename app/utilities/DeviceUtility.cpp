#include "app/utilities/DeviceUtility.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/utilities/AppConstants.h"
#include "platform/camera/QtCaptureSession.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/views/Window.h"

namespace {

struct DeviceState {
  bool cameraConnection = false;
  std::function<bool()> cameraQuery;
  std::optional<std::string> modelIdentifier;  // read once
  std::uint32_t memoryMegabytes = 0;           // 0: not yet measured
  std::optional<std::uint64_t> memoryBytesOverride;
  std::optional<std::string> modelOverride;
  std::optional<int> idiomOverride;
  std::optional<int> orientationOverride;
};

DeviceState& deviceState() {
  static DeviceState s;
  return s;
}

// Whether a camera is there to take pictures with: the installed query's answer, else Qt Multimedia's.
bool cameraSourceIsAvailable() {
  if (deviceState().cameraQuery) return deviceState().cameraQuery();
  return camera::QtCaptureSession::hasCamera();
}

std::uint64_t physicalMemoryBytes() {
  if (deviceState().memoryBytesOverride) return *deviceState().memoryBytesOverride;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// The dotted components of a version text as numbers (the leading digits of each; none gives 0).
std::vector<long> versionComponents(const std::string& text) {
  std::vector<long> components;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    components.push_back(std::strtol(text.substr(start, end - start).c_str(), nullptr, 10));
    start = end + 1;
  }
  return components;
}

double longerScreenSide() {
  const tk::Rect bounds = AppConstants::nativeScreenBounds();
  return std::max(bounds.size.width, bounds.size.height);
}

bool longerSideIs(double points) { return longerScreenSide() == points; }
bool longerSideInPixelsIs(double pixels) { return longerScreenSide() * AppConstants::screenScale() == pixels; }

}  // namespace

// --- System version and toolkit ---

std::string DeviceUtility::systemVersion() { return std::to_string(tk::DesktopFacts::kToolkitMajorVersion) + ".0"; }

bool DeviceUtility::iOSVersionGreaterThanOrEqualTo(const std::string& version) {
  std::vector<long> system = versionComponents(systemVersion());
  std::vector<long> asked = versionComponents(version);
  const std::size_t count = std::max(system.size(), asked.size());
  system.resize(count, 0);
  asked.resize(count, 0);
  return !std::lexicographical_compare(system.begin(), system.end(), asked.begin(), asked.end());
}

bool DeviceUtility::osVersionHasPrefix(const std::string& prefix) { return modelIdentifier().starts_with(prefix); }

bool DeviceUtility::isMacCatalyst16() { return tk::DesktopFacts::isToolkitVersionAtLeast(16); }
bool DeviceUtility::isMacCatalyst15() { return tk::DesktopFacts::isToolkitVersionAtLeast(15); }
bool DeviceUtility::isMacCatalyst14() { return tk::DesktopFacts::isToolkitVersionAtLeast(14); }
bool DeviceUtility::isMacCatalyst13() { return !tk::DesktopFacts::isToolkitVersionAtLeast(14); }

// --- Interface idiom and orientation ---

int DeviceUtility::userInterfaceIdiom() {
  return deviceState().idiomOverride.value_or(tk::DesktopFacts::kUserInterfaceIdiom);
}

int DeviceUtility::statusBarOrientation() {
  return deviceState().orientationOverride.value_or(tk::DesktopFacts::kInterfaceOrientation);
}

bool DeviceUtility::isIPad() { return userInterfaceIdiom() == kUserInterfaceIdiomTablet; }

// --- Camera ---

bool DeviceUtility::hasCamera() { return cameraSourceIsAvailable(); }
void DeviceUtility::setCameraQuery(std::function<bool()> query) { deviceState().cameraQuery = std::move(query); }
bool DeviceUtility::hasCameraConnection() { return deviceState().cameraConnection; }
void DeviceUtility::setHasCameraConnection(bool connected) { deviceState().cameraConnection = connected; }

// --- Window and display ---

tk::EdgeInsets DeviceUtility::safeAreaInsets() {
  tk::Window* window = tk::Application::shared().keyWindow();
  return window != nullptr ? window->safeAreaInsets() : tk::EdgeInsets();
}

bool DeviceUtility::hasSafeAreaInsetDisplay() { return safeAreaInsets() != tk::EdgeInsets(); }

bool DeviceUtility::supportsWideColor() { return false; }

bool DeviceUtility::has3Point5InchDisplay() { return longerSideIs(480); }
bool DeviceUtility::has4InchDisplay() { return longerSideIs(568); }
bool DeviceUtility::has4Point7InchDisplay() { return longerSideIs(667); }
bool DeviceUtility::has5Point5InchDisplay() { return longerSideIs(736); }
bool DeviceUtility::has5Point8InchDisplay() { return longerSideIs(812); }
bool DeviceUtility::has6Point1InchDisplay() { return longerSideInPixelsIs(1792); }
bool DeviceUtility::has6Point5InchDisplay() { return longerSideInPixelsIs(2688); }
bool DeviceUtility::has8Point3InchDisplay() { return longerSideIs(1133); }
bool DeviceUtility::has10Point2InchDisplay() { return longerSideIs(1080); }
bool DeviceUtility::has10Point5InchDisplay() { return longerSideIs(1112); }
bool DeviceUtility::has10Point9InchDisplay() { return longerSideIs(1180); }
bool DeviceUtility::has11InchDisplay() { return longerSideIs(1194); }
bool DeviceUtility::has12Point9InchDisplay() { return longerSideIs(1366); }

// --- Memory ---

std::uint32_t DeviceUtility::memorySize() {
  DeviceState& s = deviceState();
  if (s.memoryMegabytes == 0) {
    // Megabytes in steps of 128, rounded to the nearest step in single precision.
    const float steps = static_cast<float>(physicalMemoryBytes()) / 1024.0f / 1024.0f / 128.0f;
    s.memoryMegabytes = static_cast<std::uint32_t>(std::round(steps) * 128.0f);
  }
  return s.memoryMegabytes;
}

bool DeviceUtility::hasLowMemory() { return memorySize() < 257; }
bool DeviceUtility::hasHighMemory() { return memorySize() >= 1024; }
bool DeviceUtility::hasVeryHighMemory() { return memorySize() >= 2048; }
bool DeviceUtility::hasExtraHighMemory() { return memorySize() >= 2944; }
bool DeviceUtility::hasUltraHighMemory() { return memorySize() >= 3840; }

// --- GPU classes ---

bool DeviceUtility::hasAXGPU() {
  return !(isTouch3() || isTouch4() || isTouch5() || isIPad1() || isIPad2() || isIPad3() || isIPad4() || is3GS() ||
           is4() || is4S() || is5());
}

bool DeviceUtility::hasA8GPUOrHigher() { return hasAXGPU() && !is5S() && !isIPadAir(); }
bool DeviceUtility::hasA14GPU() { return osVersionHasPrefix("iPhone13,"); }

bool DeviceUtility::is4SOrHigher() { return !(is3GS() || is4() || isTouch3() || isTouch4() || isIPad1()); }

bool DeviceUtility::is5OrHigher() { return is4SOrHigher() && !(is4S() || isTouch5() || isIPad2() || isIPad3()); }

// --- Hardware models ---

bool DeviceUtility::is3GS() { return osVersionHasPrefix("iPhone2,"); }
bool DeviceUtility::is4() { return osVersionHasPrefix("iPhone3,"); }
bool DeviceUtility::is4S() { return osVersionHasPrefix("iPhone4,"); }
bool DeviceUtility::is5() { return osVersionHasPrefix("iPhone5,"); }
bool DeviceUtility::is5S() { return osVersionHasPrefix("iPhone6,"); }
bool DeviceUtility::is6() { return osVersionHasPrefix("iPhone7,2"); }
bool DeviceUtility::is6Plus() { return osVersionHasPrefix("iPhone7,1"); }
bool DeviceUtility::is6S() { return osVersionHasPrefix("iPhone8,1"); }
bool DeviceUtility::is6SPlus() { return osVersionHasPrefix("iPhone8,2"); }
bool DeviceUtility::isTouch3() { return osVersionHasPrefix("iPod3,"); }
bool DeviceUtility::isTouch4() { return osVersionHasPrefix("iPod4,"); }
bool DeviceUtility::isTouch5() { return osVersionHasPrefix("iPod5,"); }
bool DeviceUtility::isTouch6() { return osVersionHasPrefix("iPod7,"); }
bool DeviceUtility::isIPad1() { return osVersionHasPrefix("iPad1,"); }
bool DeviceUtility::isIPad2() { return osVersionHasPrefix("iPad2,"); }
bool DeviceUtility::isIPad3() {
  return osVersionHasPrefix("iPad3,1") || osVersionHasPrefix("iPad3,2") || osVersionHasPrefix("iPad3,3");
}
bool DeviceUtility::isIPad4() { return osVersionHasPrefix("iPad3,") && !isIPad3(); }
bool DeviceUtility::isIPadAir() { return osVersionHasPrefix("iPad4,"); }
bool DeviceUtility::isIPadAir2() { return osVersionHasPrefix("iPad5,"); }
bool DeviceUtility::isIPadPro() { return osVersionHasPrefix("iPad6,"); }
bool DeviceUtility::isIPadPro2() { return osVersionHasPrefix("iPad7,"); }

std::string DeviceUtility::modelIdentifier() {
  DeviceState& s = deviceState();
  if (s.modelOverride) return *s.modelOverride;
  if (!s.modelIdentifier) {
    struct utsname name {};
    s.modelIdentifier = uname(&name) == 0 ? std::string(name.machine) : std::string();
  }
  return *s.modelIdentifier;
}

// --- Test hooks ---

void DeviceUtility::setMemorySizeForTesting(std::optional<std::uint64_t> physicalBytes) {
  deviceState().memoryBytesOverride = physicalBytes;
  deviceState().memoryMegabytes = 0;  // measured again on the next call
}

void DeviceUtility::setModelIdentifierForTesting(std::optional<std::string> identifier) {
  deviceState().modelOverride = std::move(identifier);
}

void DeviceUtility::setUserInterfaceIdiomForTesting(std::optional<int> idiom) { deviceState().idiomOverride = idiom; }

void DeviceUtility::setStatusBarOrientationForTesting(std::optional<int> orientation) {
  deviceState().orientationOverride = orientation;
}

void DeviceUtility::resetForTesting() { deviceState() = DeviceState(); }
