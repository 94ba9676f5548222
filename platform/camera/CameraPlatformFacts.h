#pragma once

// How the camera, the motion sensors and the volume keys map onto a Linux desktop, decided once here.
//
// The camera screens were written for a tablet's capture framework; on the desktop the camera is Qt
// Multimedia's (QMediaDevices, QCamera, QMediaCaptureSession, QImageCapture, QVideoSink, Qt 6.4):
//
// - Cameras: QMediaDevices::videoInputs(). A webcam reports no position, so a camera whose position is
//   unspecified counts as the back camera when no camera says it is at the back, and every other
//   unspecified camera is at the front; the screen's flip button then switches between the first two.
// - Focus: QCamera::FocusModeAuto (the camera keeps focusing by itself) stands for continuous
//   auto-focus; Qt has no one-shot focus, so "auto" is offered only as that same mode. "Locked" is
//   QCamera::FocusModeManual, offered when the camera reports the FocusDistance feature. A focus point of
//   interest is QCamera::customFocusPoint, offered with the CustomFocusPoint feature.
// - Exposure: QCamera::ExposureAuto stands for continuous automatic exposure, ExposureManual for
//   custom; Qt can neither lock exposure nor set an exposure point, so both are reported missing. The
//   bias is QCamera::exposureCompensation, offered with the ExposureCompensation feature; Qt reports no
//   range for it, so the range is kExposureBiasRange below (the usual range of webcam drivers).
// - Settling: Qt tells neither when the camera is finding its focus nor when it is settling its exposure
//   (QCamera has no such state and no signal for it). The desktop takes the camera as settled at every
//   moment: isAdjustingFocus and isAdjustingExposure stay false and their handlers are never called. So
//   the camera screen's wait for a pending focus and exposure ends at once with success there: focus is
//   never pending, and exposure, which has no point of interest on the desktop, is never waited on.
// - Zoom: QCamera::zoomFactor within minimumZoomFactor...maximumZoomFactor; a ramp is QCamera::zoomTo,
//   whose rate is, as the screens expect, in powers of two per second. Webcams mostly report 1...1:
//   no zoom, and the screen shows no zoom control. No camera has several lenses (no switch-over zoom
//   factors), so CameraUtility::hasMultiCamera is false on the desktop.
// - Flash and torch: QCamera::flashMode and torchMode where isFlashModeSupported / isTorchModeSupported
//   say so (webcams have neither).
// - Low-light boost: Qt has none; reported missing.
// - Wide colour (Display P3 capture): none; frames are sRGB.
// - Access: a desktop has no camera permission prompt. A camera that is present but cannot be opened
//   because its device node refuses this user is reported as access refused; one that opens but does
//   not run as "could not start".
// - Still pictures arrive as decoded images, upright as the camera delivers them (orientation up), with
//   a metadata dictionary of their pixel size and the camera's name as the model.
// - Capture orientation: a desktop camera does not turn with the machine; the screen's orientation is
//   always portrait (tk::DesktopFacts), which takes the "portrait" row of the capture orientation table.
//
// Device motion (attitude, accelerometer): a desktop has no motion sensors. MotionUtility's source
// reports unavailable (kMotionAvailable), so nothing starts, nothing is observed and no orientation
// notice is posted; the logic that turns samples into events is built and tested with fed samples.
//
// Volume keys: the keyboard's volume keys (Qt::Key_VolumeUp / Key_VolumeDown) take the place of the
// hardware volume buttons while the volume-key shutter is enabled. The key press is taken by the
// application's event filter before the desktop sees it, so the system volume never changes and there
// is nothing to restore; the handler is fed a change of the reason "ExplicitVolumeChange" whose volume
// differs from the stored one. Application activation stands for the foreground notices.

#include "platform/camera/CameraDevice.h"

namespace camera::PlatformFacts {

// The exposure bias range (EV) of a camera that reports the ExposureCompensation feature.
inline constexpr double kExposureBiasMinimum = -2.0;
inline constexpr double kExposureBiasMaximum = 2.0;
inline ValueRange exposureBiasRange() { return ValueRange{kExposureBiasMinimum, kExposureBiasMaximum}; }

// No camera of the desktop has several lenses.
inline constexpr bool kMultiLensCameraAvailable = false;

inline constexpr bool kLowLightBoostAvailable = false;

inline constexpr bool kMotionAvailable = false;
inline constexpr bool kAccelerometerAvailable = false;

// The keyboard's volume keys stand for the hardware volume buttons.
inline constexpr bool kVolumeKeysAvailable = true;

// The label of the camera thread, where the real session's frames and stills arrive.
inline constexpr const char* kCameraQueueLabel = "com.quorvane.camera";

}  // namespace camera::PlatformFacts
