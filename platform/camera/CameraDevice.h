#pragma once

// A camera as the camera screen sees it: where it faces, what it is called, and which of its controls
// it really has. A value, filled by a back end (CameraSession.h) and read on any thread.
//
// The numbering of the enumerations is the capture framework's the screens were written for (focus 0
// locked, 1 auto, 2 continuous; flash 0 off, 1 on, 2 auto...), so that the screens' tables carry over.
// A control the camera does not have is reported as missing here (empty list, empty range, false) and
// the screen hides it; nothing is ever pretended (CameraPlatformFacts.h says what the desktop lacks).

#include <QString>

#include <vector>

namespace camera {

enum class DevicePosition : int { kUnspecified = 0, kBack = 1, kFront = 2 };

enum class FocusMode : int { kLocked = 0, kAutoFocus = 1, kContinuousAutoFocus = 2 };

enum class ExposureMode : int { kLocked = 0, kAutoExpose = 1, kContinuousAutoExposure = 2, kCustom = 3 };

enum class FlashMode : int { kOff = 0, kOn = 1, kAuto = 2 };

enum class TorchMode : int { kOff = 0, kOn = 1, kAuto = 2 };

// A closed range of doubles; empty (minimum > maximum) when the control is missing.
struct ValueRange {
  double minimum = 1.0;
  double maximum = 0.0;

  bool isEmpty() const { return minimum > maximum; }
  bool contains(double value) const { return !isEmpty() && value >= minimum && value <= maximum; }
  // value moved into the range (value itself when the range is empty).
  double clamped(double value) const;
  bool operator==(const ValueRange&) const = default;
};

struct CameraDevice {
  QString uniqueID;  // stable for the run: the back end finds the device again by it
  QString localizedName;
  DevicePosition position = DevicePosition::kUnspecified;

  std::vector<FocusMode> focusModes;
  bool focusPointOfInterestSupported = false;

  std::vector<ExposureMode> exposureModes;
  bool exposurePointOfInterestSupported = false;
  // Exposure bias in EV; empty when the camera cannot be biased.
  ValueRange exposureTargetBiasRange;

  // The video zoom factor (1 = the widest view the camera gives). A camera without zoom reports 1...1.
  double minAvailableVideoZoomFactor = 1.0;
  double maxAvailableVideoZoomFactor = 1.0;

  std::vector<FlashMode> flashModes;  // empty: no flash
  std::vector<TorchMode> torchModes;  // empty: no torch
  bool lowLightBoostSupported = false;

  bool isFocusModeSupported(FocusMode mode) const;
  bool isExposureModeSupported(ExposureMode mode) const;
  bool isFlashModeSupported(FlashMode mode) const;
  bool isTorchModeSupported(TorchMode mode) const;
  bool hasFlash() const { return !flashModes.empty(); }
  bool hasTorch() const { return !torchModes.empty(); }
  bool isExposureTargetBiasSupported() const { return !exposureTargetBiasRange.isEmpty(); }
  bool isZoomSupported() const { return maxAvailableVideoZoomFactor > minAvailableVideoZoomFactor; }
};

// Gives every camera of unspecified position one (CameraPlatformFacts.h): the first becomes the back
// camera when none is at the back, every other one a front camera.
void resolveUnspecifiedPositions(std::vector<CameraDevice>& devices);

// The first device at position in devices, or null.
const CameraDevice* deviceWithPosition(const std::vector<CameraDevice>& devices, DevicePosition position);

}  // namespace camera
