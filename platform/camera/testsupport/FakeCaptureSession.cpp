#include "platform/camera/testsupport/FakeCaptureSession.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/toolkit/services/MainQueue.h"

namespace camera::testing {

namespace {

// Every channel of image multiplied by 2^ev, clamped.
void expose(QImage& image, double ev) {
  if (ev == 0.0) return;
  const double gain = std::exp2(ev);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const auto channel = [gain](int value) { return std::clamp(static_cast<int>(std::lround(value * gain)), 0, 255); };
      line[x] = qRgba(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])), qAlpha(line[x]));
    }
  }
}

}  // namespace

CameraDevice FakeCaptureSession::fullBackCamera() {
  CameraDevice device;
  device.uniqueID = QStringLiteral("fake-back");
  device.localizedName = QStringLiteral("Fake Back Camera");
  device.position = DevicePosition::kBack;
  device.focusModes = {FocusMode::kLocked, FocusMode::kAutoFocus, FocusMode::kContinuousAutoFocus};
  device.focusPointOfInterestSupported = true;
  device.exposureModes = {ExposureMode::kLocked, ExposureMode::kAutoExpose, ExposureMode::kContinuousAutoExposure,
                          ExposureMode::kCustom};
  device.exposurePointOfInterestSupported = true;
  device.exposureTargetBiasRange = ValueRange{-2.0, 2.0};
  device.minAvailableVideoZoomFactor = 1.0;
  device.maxAvailableVideoZoomFactor = 8.0;
  device.flashModes = {FlashMode::kOff, FlashMode::kOn, FlashMode::kAuto};
  device.torchModes = {TorchMode::kOff, TorchMode::kOn, TorchMode::kAuto};
  device.lowLightBoostSupported = true;
  return device;
}

CameraDevice FakeCaptureSession::plainFrontCamera() {
  CameraDevice device;
  device.uniqueID = QStringLiteral("fake-front");
  device.localizedName = QStringLiteral("Fake Front Camera");
  device.position = DevicePosition::kFront;
  return device;
}

FakeCaptureSession::FakeCaptureSession() : FakeCaptureSession({fullBackCamera(), plainFrontCamera()}) {}

FakeCaptureSession::FakeCaptureSession(std::vector<CameraDevice> cameras) : m_devices(std::move(cameras)) {}

FakeCaptureSession::~FakeCaptureSession() { *m_alive = false; }

void FakeCaptureSession::removeDevice(const QString& uniqueID) {
  std::erase_if(m_devices, [&](const CameraDevice& device) { return device.uniqueID == uniqueID; });
  if (!m_current || m_current->uniqueID != uniqueID) return;
  if (m_state == SessionState::kRunning || m_state == SessionState::kStarting) {
    m_frameEvent.cancel();
    changeState(SessionState::kFailed, SessionError::kDeviceLost);
  }
}

bool FakeCaptureSession::setCurrentDevice(const QString& uniqueID) {
  const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                  [&](const CameraDevice& device) { return device.uniqueID == uniqueID; });
  if (found == m_devices.end()) return false;
  m_current = *found;
  resetControls();
  return true;
}

void FakeCaptureSession::resetControls() {
  m_focusMode = FocusMode::kContinuousAutoFocus;
  m_focusMark.reset();
  m_focusPoint = QPointF(0.5, 0.5);
  m_exposureMode = ExposureMode::kContinuousAutoExposure;
  m_exposurePoint = QPointF(0.5, 0.5);
  m_bias = 0.0;
  m_zoom = 1.0;
  m_rampRate.reset();
  m_flashMode = FlashMode::kOff;
  m_torchMode = TorchMode::kOff;
}

void FakeCaptureSession::changeState(SessionState state, SessionError error) {
  m_state = state;
  if (state == SessionState::kRunning || state == SessionState::kFailed) m_error = error;
  if (m_stateHandler) m_stateHandler(state, error);
}

void FakeCaptureSession::start() {
  if (m_state == SessionState::kRunning || m_state == SessionState::kStarting) return;
  const bool currentPresent =
      m_current && std::any_of(m_devices.begin(), m_devices.end(),
                               [&](const CameraDevice& device) { return device.uniqueID == m_current->uniqueID; });
  if (!currentPresent) {
    m_current = defaultDevice(m_devices);
    resetControls();
  }
  const std::uint64_t run = ++m_run;
  changeState(SessionState::kStarting, SessionError::kNone);
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::async([this, alive, run] {
    if (alive.expired() || run != m_run || m_state != SessionState::kStarting) return;
    if (!m_current) {
      changeState(SessionState::kFailed, SessionError::kNoCamera);
    } else if (!m_accessGranted) {
      changeState(SessionState::kFailed, SessionError::kAccessRefused);
    } else {
      m_limiter.reset();
      m_lastFrameTime = tk::Clock::shared().now();
      changeState(SessionState::kRunning, SessionError::kNone);
      scheduleFrame();
    }
  });
}

void FakeCaptureSession::stop() {
  if (m_state != SessionState::kRunning && m_state != SessionState::kStarting) return;
  ++m_run;
  m_frameEvent.cancel();
  changeState(SessionState::kStopped, SessionError::kNone);
}

void FakeCaptureSession::setVideoDataSink(FrameSink sink, double minimumInterval) {
  m_videoDataSink = std::move(sink);
  m_limiter.setMinimumInterval(minimumInterval);
  m_limiter.reset();
}

void FakeCaptureSession::scheduleFrame() {
  m_frameEvent.schedule(tk::Clock::shared().now() + 1.0 / m_frameRate, [this] {
    m_frameEvent.fired();
    deliverFrame();
    if (m_state == SessionState::kRunning) scheduleFrame();
  }, this);
}

void FakeCaptureSession::deliverFrame() {
  const double now = tk::Clock::shared().now();
  advanceRamp(now - m_lastFrameTime);
  m_lastFrameTime = now;
  VideoFrame frame;
  frame.time = now;
  frame.position = m_current ? m_current->position : DevicePosition::kUnspecified;
  frame.image = renderFrame(m_frameSize, now);
  ++m_framesDelivered;
  if (m_videoDataSink && m_limiter.admit(now)) m_videoDataSink(frame);
  if (m_previewSink && m_previewEnabled) m_previewSink(frame);
}

void FakeCaptureSession::advanceRamp(double seconds) {
  if (!m_rampRate) return;
  const double step = std::exp2(*m_rampRate * seconds);
  m_zoom = m_rampTarget > m_zoom ? std::min(m_zoom * step, m_rampTarget) : std::max(m_zoom / step, m_rampTarget);
  if (m_zoom == m_rampTarget) m_rampRate.reset();
}

QImage FakeCaptureSession::renderFrame(QSize size, double time) const {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  const bool front = m_current && m_current->position == DevicePosition::kFront;
  image.fill(QColor::fromRgb(front ? kFrontColor : kBackColor));
  const double w = size.width();
  const double h = size.height();
  {
    QPainter painter(&image);
    painter.translate(w / 2.0, h / 2.0);
    painter.scale(m_zoom, m_zoom);
    painter.translate(-w / 2.0, -h / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(kDiscColor));
    painter.drawEllipse(QPointF(w * 0.25, h * 0.25), h / 10.0, h / 10.0);
    const double side = h / 4.0;
    const double centerX = w * (0.5 + 0.35 * std::sin(2.0 * std::numbers::pi * time / kSwingPeriod));
    painter.fillRect(QRectF(centerX - side / 2.0, h / 2.0 - side / 2.0, side, side), QColor::fromRgb(kSquareColor));
    painter.resetTransform();
    if (m_focusMark) painter.fillRect(QRectF(m_focusMark->x() * w - 1.0, m_focusMark->y() * h - 1.0, 3.0, 3.0), Qt::white);
  }
  expose(image, effectiveExposureValue());
  return image;
}

double FakeCaptureSession::effectiveExposureValue() const {
  return m_bias + (m_torchMode == TorchMode::kOn ? 1.0 : 0.0);
}

bool FakeCaptureSession::captureStillImage(StillHandler handler) {
  if (m_state != SessionState::kRunning || !handler) return false;
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::async([this, alive, handler] {
    if (alive.expired()) return;
    StillPicture picture;
    if (!m_stillFailure.isEmpty() || m_state != SessionState::kRunning) {
      picture.errorMessage = m_stillFailure.isEmpty() ? QStringLiteral("The camera stopped.") : m_stillFailure;
      handler(picture);
      return;
    }
    ++m_stillsTaken;
    picture.image = renderFrame(m_stillSize, tk::Clock::shared().now());
    if (m_flashMode != FlashMode::kOff) expose(picture.image, 1.0);
    picture.orientation = m_stillOrientation;
    QVariantMap exif{{QStringLiteral("PixelXDimension"), m_stillSize.width()},
                     {QStringLiteral("PixelYDimension"), m_stillSize.height()}};
    QVariantMap tiff{{QStringLiteral("Model"), m_current ? m_current->localizedName : QString()}};
    picture.metadata = QVariantMap{{QStringLiteral("PixelWidth"), m_stillSize.width()},
                                   {QStringLiteral("PixelHeight"), m_stillSize.height()},
                                   {QStringLiteral("{Exif}"), exif},
                                   {QStringLiteral("{TIFF}"), tiff}};
    handler(picture);
  });
  return true;
}

template <typename Supports, typename Store>
bool FakeCaptureSession::changeControl(Supports supports, Store store) {
  if (!m_current || !supports(*m_current)) return false;
  store();
  return true;
}

void FakeCaptureSession::beginAdjusting(Adjustment& adjustment, double duration) {
  if (!adjustment.adjusting) {
    adjustment.adjusting = true;
    if (adjustment.handler) adjustment.handler(true);
  }
  if (!adjustment.settles) {
    adjustment.end.cancel();
    return;
  }
  adjustment.end.schedule(tk::Clock::shared().now() + duration, [&adjustment] {
    adjustment.end.fired();
    adjustment.adjusting = false;
    if (adjustment.handler) adjustment.handler(false);
  }, this);
}

bool FakeCaptureSession::setFocusMode(FocusMode mode) {
  return changeControl([mode](const CameraDevice& d) { return d.isFocusModeSupported(mode); }, [&] {
    m_focusMode = mode;
    if (mode != FocusMode::kLocked) beginAdjusting(m_focus, kFocusDuration);
  });
}

bool FakeCaptureSession::setFocusPointOfInterest(QPointF point) {
  return changeControl([](const CameraDevice& d) { return d.focusPointOfInterestSupported; }, [&] {
    m_focusPoint = point;
    m_focusMark = point;
  });
}

bool FakeCaptureSession::setExposureMode(ExposureMode mode) {
  return changeControl([mode](const CameraDevice& d) { return d.isExposureModeSupported(mode); }, [&] {
    m_exposureMode = mode;
    if (mode == ExposureMode::kAutoExpose || mode == ExposureMode::kContinuousAutoExposure)
      beginAdjusting(m_exposure, kExposureDuration);
  });
}

bool FakeCaptureSession::setExposurePointOfInterest(QPointF point) {
  return changeControl([](const CameraDevice& d) { return d.exposurePointOfInterestSupported; }, [&] {
    m_exposurePoint = point;
    beginAdjusting(m_exposure, kExposureDuration);
  });
}

bool FakeCaptureSession::setExposureTargetBias(double bias) {
  return changeControl([](const CameraDevice& d) { return d.isExposureTargetBiasSupported(); }, [&] {
    m_bias = m_current->exposureTargetBiasRange.clamped(bias);
    beginAdjusting(m_exposure, kExposureDuration);
  });
}

bool FakeCaptureSession::setVideoZoomFactor(double factor) {
  return changeControl([](const CameraDevice& d) { return d.isZoomSupported(); }, [&] {
    m_zoom = std::clamp(factor, m_current->minAvailableVideoZoomFactor, m_current->maxAvailableVideoZoomFactor);
    m_rampRate.reset();
  });
}

bool FakeCaptureSession::rampToVideoZoomFactor(double factor, double rate) {
  return changeControl([](const CameraDevice& d) { return d.isZoomSupported(); }, [&] {
    m_rampTarget = std::clamp(factor, m_current->minAvailableVideoZoomFactor, m_current->maxAvailableVideoZoomFactor);
    if (rate <= 0.0 || m_rampTarget == m_zoom) {
      m_zoom = m_rampTarget;
      m_rampRate.reset();
    } else {
      m_rampRate = rate;
    }
  });
}

bool FakeCaptureSession::setFlashMode(FlashMode mode) {
  return changeControl([mode](const CameraDevice& d) { return d.isFlashModeSupported(mode); },
                       [&] { m_flashMode = mode; });
}

bool FakeCaptureSession::setTorchMode(TorchMode mode) {
  return changeControl([mode](const CameraDevice& d) { return d.isTorchModeSupported(mode); },
                       [&] { m_torchMode = mode; });
}

bool FakeCaptureSession::setAutomaticallyEnablesLowLightBoostWhenAvailable(bool enabled) {
  return changeControl([](const CameraDevice& d) { return d.lowLightBoostSupported; },
                       [&] { m_lowLightBoost = enabled; });
}

}  // namespace camera::testing
