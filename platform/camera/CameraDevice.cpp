#include "platform/camera/CameraDevice.h"

#include <algorithm>

namespace camera {

namespace {

template <typename Mode>
bool listHas(const std::vector<Mode>& modes, Mode mode) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

}  // namespace

double ValueRange::clamped(double value) const { return isEmpty() ? value : std::clamp(value, minimum, maximum); }

bool CameraDevice::isFocusModeSupported(FocusMode mode) const { return listHas(focusModes, mode); }
bool CameraDevice::isExposureModeSupported(ExposureMode mode) const { return listHas(exposureModes, mode); }
bool CameraDevice::isFlashModeSupported(FlashMode mode) const { return listHas(flashModes, mode); }
bool CameraDevice::isTorchModeSupported(TorchMode mode) const { return listHas(torchModes, mode); }

void resolveUnspecifiedPositions(std::vector<CameraDevice>& devices) {
  bool hasBack = deviceWithPosition(devices, DevicePosition::kBack) != nullptr;
  for (CameraDevice& device : devices) {
    if (device.position != DevicePosition::kUnspecified) continue;
    device.position = hasBack ? DevicePosition::kFront : DevicePosition::kBack;
    hasBack = true;
  }
}

const CameraDevice* deviceWithPosition(const std::vector<CameraDevice>& devices, DevicePosition position) {
  const auto found = std::find_if(devices.begin(), devices.end(),
                                  [position](const CameraDevice& device) { return device.position == position; });
  return found != devices.end() ? &*found : nullptr;
}

}  // namespace camera
