#pragma once

// A camera for tests and for running the camera screen headless: CaptureSession with frames we draw,
// on the toolkit clock (manual in tests: advance() makes the frames), every callback on the main thread.
//
// The picture: a background of a known colour per camera (kBackColor, kFrontColor), a yellow disc that
// stays put (kDiscColor, centred at a quarter of the width and height) and a red square (kSquareColor,
// a quarter of the height wide) that swings left and right across the middle once every four seconds.
// The controls show in it:
// - zoom: the picture is enlarged about its centre by the zoom factor (the edges are cropped away);
// - exposure bias (EV) and the torch (+1 EV while on): every channel is multiplied by 2^EV, clamped;
// - the focus point: a white 3 x 3 mark at the point once one was set; while focus is being found
//   (kFocusDuration seconds after a new focus mode other than locked) isAdjustingFocus is true;
// - settling the exposure: for kExposureDuration seconds after a new exposure point, an automatic
//   exposure mode or a bias, isAdjustingExposure is true;
// - each adjustment is reported to its handler as it begins and as it ends; a test can make focus or
//   exposure never settle (setFocusSettles, setExposureSettles: adjusting then stays true);
// - the flash: a still taken with the flash on (or automatic) is 1 EV brighter.
// Stills are stillSize large, with the orientation the test chose and a metadata dictionary of their
// pixel size and the camera's name.
//
// What can go wrong is set by the test: no cameras, refused access, a camera that goes away.

#include <QColor>
#include <QSize>

#include "platform/camera/CaptureSession.h"
#include "platform/toolkit/services/Clock.h"

namespace camera::testing {

class FakeCaptureSession final : public CaptureSession {
public:
  static constexpr QRgb kBackColor = qRgb(40, 80, 160);
  static constexpr QRgb kFrontColor = qRgb(40, 140, 60);
  static constexpr QRgb kSquareColor = qRgb(220, 40, 40);
  static constexpr QRgb kDiscColor = qRgb(240, 220, 40);
  static constexpr double kFocusDuration = 0.3;
  static constexpr double kExposureDuration = 0.5;
  static constexpr double kSwingPeriod = 4.0;

  // A back camera with every control: all focus and exposure modes and points, bias -2...2 EV, zoom
  // 1...8, flash, torch, low-light boost.
  static CameraDevice fullBackCamera();
  // A front camera with none of the controls (a plain webcam).
  static CameraDevice plainFrontCamera();

  // The two cameras above.
  FakeCaptureSession();
  explicit FakeCaptureSession(std::vector<CameraDevice> cameras);
  ~FakeCaptureSession() override;

  // --- What the test sets ---
  void setAccessGranted(bool granted) { m_accessGranted = granted; }
  // The camera goes away: a running session fails with kDeviceLost; it is no longer listed.
  void removeDevice(const QString& uniqueID);
  void setFrameSize(QSize size) { m_frameSize = size; }
  void setStillSize(QSize size) { m_stillSize = size; }
  void setFrameRate(double framesPerSecond) { m_frameRate = framesPerSecond; }
  // The orientation the stills report (toolkit image orientation 0...7).
  void setStillOrientation(int orientation) { m_stillOrientation = orientation; }
  // Stills fail with this message (empty: they succeed).
  void setStillFailure(const QString& message) { m_stillFailure = message; }
  // Whether focusing and exposure settling end after their durations (true) or go on until the setting
  // is changed back and the next adjustment begins (false).
  void setFocusSettles(bool settles) { m_focus.settles = settles; }
  void setExposureSettles(bool settles) { m_exposure.settles = settles; }

  // --- What the test reads ---
  int framesDelivered() const { return m_framesDelivered; }
  int stillsTaken() const { return m_stillsTaken; }
  // The picture of a camera at a moment with the current control values, as the frames show it.
  QImage renderFrame(QSize size, double time) const;
  // The exposure the picture shows now (bias plus the torch), in EV.
  double effectiveExposureValue() const;

  // --- CaptureSession ---
  std::vector<CameraDevice> devices() const override { return m_devices; }
  std::optional<CameraDevice> currentDevice() const override { return m_current; }
  bool setCurrentDevice(const QString& uniqueID) override;

  void start() override;
  void stop() override;
  SessionState state() const override { return m_state; }
  SessionError lastError() const override { return m_error; }
  void setStateHandler(StateHandler handler) override { m_stateHandler = std::move(handler); }

  void setPreviewSink(FrameSink sink) override { m_previewSink = std::move(sink); }
  void setPreviewEnabled(bool enabled) override { m_previewEnabled = enabled; }
  bool isPreviewEnabled() const override { return m_previewEnabled; }
  void setVideoDataSink(FrameSink sink, double minimumInterval) override;

  bool captureStillImage(StillHandler handler) override;

  bool setFocusMode(FocusMode mode) override;
  FocusMode focusMode() const override { return m_focusMode; }
  bool setFocusPointOfInterest(QPointF point) override;
  QPointF focusPointOfInterest() const override { return m_focusPoint; }
  bool isAdjustingFocus() const override { return m_focus.adjusting; }
  void setFocusAdjustingHandler(FocusAdjustingHandler handler) override { m_focus.handler = std::move(handler); }

  bool setExposureMode(ExposureMode mode) override;
  ExposureMode exposureMode() const override { return m_exposureMode; }
  bool setExposurePointOfInterest(QPointF point) override;
  QPointF exposurePointOfInterest() const override { return m_exposurePoint; }
  bool setExposureTargetBias(double bias) override;
  double exposureTargetBias() const override { return m_bias; }
  bool isAdjustingExposure() const override { return m_exposure.adjusting; }
  void setExposureAdjustingHandler(ExposureAdjustingHandler handler) override {
    m_exposure.handler = std::move(handler);
  }

  bool setVideoZoomFactor(double factor) override;
  double videoZoomFactor() const override { return m_zoom; }
  bool rampToVideoZoomFactor(double factor, double rate) override;
  void cancelVideoZoomRamp() override { m_rampRate.reset(); }
  bool isRampingVideoZoom() const override { return m_rampRate.has_value(); }

  bool setFlashMode(FlashMode mode) override;
  FlashMode flashMode() const override { return m_flashMode; }
  bool setTorchMode(TorchMode mode) override;
  TorchMode torchMode() const override { return m_torchMode; }
  bool setAutomaticallyEnablesLowLightBoostWhenAvailable(bool enabled) override;
  bool automaticallyEnablesLowLightBoostWhenAvailable() const override { return m_lowLightBoost; }

private:
  // Focusing or exposure settling: whether it goes on, when it ends, and who is told.
  struct Adjustment {
    bool adjusting = false;
    bool settles = true;
    tk::ScheduledEvent end;
    std::function<void(bool adjusting)> handler;
  };

  void changeState(SessionState state, SessionError error);
  void scheduleFrame();
  void deliverFrame();
  // Begins (or prolongs) an adjustment that ends duration seconds from now when it settles.
  void beginAdjusting(Adjustment& adjustment, double duration);
  void advanceRamp(double seconds);
  void resetControls();
  // Runs store when the current camera has the control (supports says), and answers whether it has.
  template <typename Supports, typename Store>
  bool changeControl(Supports supports, Store store);

  std::vector<CameraDevice> m_devices;
  std::optional<CameraDevice> m_current;
  bool m_accessGranted = true;
  QSize m_frameSize{320, 240};
  QSize m_stillSize{1280, 960};
  double m_frameRate = 30.0;
  int m_stillOrientation = 0;
  QString m_stillFailure;

  SessionState m_state = SessionState::kStopped;
  SessionError m_error = SessionError::kNone;
  std::uint64_t m_run = 0;
  StateHandler m_stateHandler;
  FrameSink m_previewSink;
  bool m_previewEnabled = true;
  FrameSink m_videoDataSink;
  FrameRateLimiter m_limiter;
  tk::ScheduledEvent m_frameEvent;
  double m_lastFrameTime = 0.0;
  int m_framesDelivered = 0;
  int m_stillsTaken = 0;

  FocusMode m_focusMode = FocusMode::kContinuousAutoFocus;
  std::optional<QPointF> m_focusMark;
  QPointF m_focusPoint{0.5, 0.5};
  Adjustment m_focus;
  Adjustment m_exposure;
  ExposureMode m_exposureMode = ExposureMode::kContinuousAutoExposure;
  QPointF m_exposurePoint{0.5, 0.5};
  double m_bias = 0.0;
  double m_zoom = 1.0;
  double m_rampTarget = 1.0;
  std::optional<double> m_rampRate;
  FlashMode m_flashMode = FlashMode::kOff;
  TorchMode m_torchMode = TorchMode::kOff;
  bool m_lowLightBoost = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace camera::testing
