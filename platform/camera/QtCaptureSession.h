#pragma once

// The real camera: CaptureSession over Qt Multimedia. The Qt objects (QCamera, QMediaCaptureSession,
// QImageCapture, QVideoSink, QMediaDevices) live on a thread of their own, the camera thread, with its
// own event loop; the main thread posts to it and gets results posted back. How Qt's features map onto
// the interface, and what the desktop lacks, is in CameraPlatformFacts.h.
//
// devices() knows each camera's name and position from the start; which controls a camera has Qt only
// tells of an opened camera, so currentDevice() lists them once the session has run the camera (before,
// every control is reported missing and refused).
//
// Needs a QCoreApplication. Destroying the session stops the camera and joins its thread.

#include <memory>

#include "platform/camera/CaptureSession.h"

namespace camera {

class QtCaptureSession final : public CaptureSession {
public:
  QtCaptureSession();
  ~QtCaptureSession() override;
  QtCaptureSession(const QtCaptureSession&) = delete;
  QtCaptureSession& operator=(const QtCaptureSession&) = delete;

  // Whether the machine has a camera now (asks Qt each time). Main thread.
  static bool hasCamera();

  std::vector<CameraDevice> devices() const override;
  std::optional<CameraDevice> currentDevice() const override;
  bool setCurrentDevice(const QString& uniqueID) override;

  void start() override;
  void stop() override;
  SessionState state() const override;
  SessionError lastError() const override;
  void setStateHandler(StateHandler handler) override;

  void setPreviewSink(FrameSink sink) override;
  void setPreviewEnabled(bool enabled) override;
  bool isPreviewEnabled() const override;
  void setVideoDataSink(FrameSink sink, double minimumInterval) override;

  bool captureStillImage(StillHandler handler) override;

  bool setFocusMode(FocusMode mode) override;
  FocusMode focusMode() const override;
  bool setFocusPointOfInterest(QPointF point) override;
  QPointF focusPointOfInterest() const override;
  bool isAdjustingFocus() const override;
  void setFocusAdjustingHandler(FocusAdjustingHandler handler) override;

  bool setExposureMode(ExposureMode mode) override;
  ExposureMode exposureMode() const override;
  bool setExposurePointOfInterest(QPointF point) override;
  QPointF exposurePointOfInterest() const override;
  bool setExposureTargetBias(double bias) override;
  double exposureTargetBias() const override;
  bool isAdjustingExposure() const override;
  void setExposureAdjustingHandler(ExposureAdjustingHandler handler) override;

  bool setVideoZoomFactor(double factor) override;
  double videoZoomFactor() const override;
  bool rampToVideoZoomFactor(double factor, double rate) override;
  void cancelVideoZoomRamp() override;
  bool isRampingVideoZoom() const override;

  bool setFlashMode(FlashMode mode) override;
  FlashMode flashMode() const override;
  bool setTorchMode(TorchMode mode) override;
  TorchMode torchMode() const override;
  bool setAutomaticallyEnablesLowLightBoostWhenAvailable(bool enabled) override;
  bool automaticallyEnablesLowLightBoostWhenAvailable() const override;

  struct Worker;

private:
  std::shared_ptr<Worker> m_worker;
};

}  // namespace camera
