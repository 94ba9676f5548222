#include "platform/camera/QtCaptureSession.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <utility>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/camera/CameraPlatformFacts.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/MainQueue.h"

namespace camera {

namespace {

DevicePosition positionOf(QCameraDevice::Position position) {
  switch (position) {
    case QCameraDevice::BackFace:
      return DevicePosition::kBack;
    case QCameraDevice::FrontFace:
      return DevicePosition::kFront;
    case QCameraDevice::UnspecifiedPosition:
      break;
  }
  return DevicePosition::kUnspecified;
}

std::vector<CameraDevice> desktopCameras() {
  std::vector<CameraDevice> devices;
  for (const QCameraDevice& input : QMediaDevices::videoInputs()) {
    CameraDevice device;
    device.uniqueID = QString::fromUtf8(input.id());
    device.localizedName = input.description();
    device.position = positionOf(input.position());
    devices.push_back(device);
  }
  resolveUnspecifiedPositions(devices);
  return devices;
}

QCameraDevice inputWithID(const QString& uniqueID) {
  for (const QCameraDevice& input : QMediaDevices::videoInputs())
    if (QString::fromUtf8(input.id()) == uniqueID) return input;
  return QCameraDevice();
}

// Why a present camera did not run: its device node refusing this user is a refused access.
SessionError startFailure(const QString& uniqueID) {
  const QByteArray path = uniqueID.toLocal8Bit();
  if (path.startsWith("/dev/") && ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES)
    return SessionError::kAccessRefused;
  return SessionError::kCouldNotStart;
}

// off followed by the other modes the camera has, or nothing when it has none of them.
template <typename Mode>
std::vector<Mode> modesWithOff(Mode off, std::initializer_list<std::pair<Mode, bool>> others) {
  std::vector<Mode> modes;
  for (const auto& [mode, supported] : others)
    if (supported) modes.push_back(mode);
  if (!modes.empty()) modes.insert(modes.begin(), off);
  return modes;
}

// The controls an opened camera has, added to what the device list knew of it.
CameraDevice withControls(CameraDevice device, const QCamera& camera) {
  const QCamera::Features features = camera.supportedFeatures();
  device.focusModes.clear();
  if (camera.isFocusModeSupported(QCamera::FocusModeManual) && features.testFlag(QCamera::Feature::FocusDistance))
    device.focusModes.push_back(FocusMode::kLocked);
  if (camera.isFocusModeSupported(QCamera::FocusModeAuto)) {
    device.focusModes.push_back(FocusMode::kAutoFocus);
    device.focusModes.push_back(FocusMode::kContinuousAutoFocus);
  }
  device.focusPointOfInterestSupported = features.testFlag(QCamera::Feature::CustomFocusPoint);
  device.exposureModes.clear();
  if (camera.isExposureModeSupported(QCamera::ExposureAuto))
    device.exposureModes.push_back(ExposureMode::kContinuousAutoExposure);
  if (camera.isExposureModeSupported(QCamera::ExposureManual)) device.exposureModes.push_back(ExposureMode::kCustom);
  device.exposurePointOfInterestSupported = false;
  device.exposureTargetBiasRange = features.testFlag(QCamera::Feature::ExposureCompensation)
                                       ? PlatformFacts::exposureBiasRange()
                                       : ValueRange{};
  device.minAvailableVideoZoomFactor = std::max(1.0, static_cast<double>(camera.minimumZoomFactor()));
  device.maxAvailableVideoZoomFactor =
      std::max(device.minAvailableVideoZoomFactor, static_cast<double>(camera.maximumZoomFactor()));
  // Every camera can be "off": a flash or torch is there only when it can be on or automatic.
  device.flashModes = modesWithOff(FlashMode::kOff, {{FlashMode::kOn, camera.isFlashModeSupported(QCamera::FlashOn)},
                                                     {FlashMode::kAuto, camera.isFlashModeSupported(QCamera::FlashAuto)}});
  device.torchModes = modesWithOff(TorchMode::kOff, {{TorchMode::kOn, camera.isTorchModeSupported(QCamera::TorchOn)},
                                                     {TorchMode::kAuto, camera.isTorchModeSupported(QCamera::TorchAuto)}});
  device.lowLightBoostSupported = PlatformFacts::kLowLightBoostAvailable;
  return device;
}

QCamera::FocusMode qtFocusMode(FocusMode mode) {
  return mode == FocusMode::kLocked ? QCamera::FocusModeManual : QCamera::FocusModeAuto;
}

QCamera::ExposureMode qtExposureMode(ExposureMode mode) {
  return mode == ExposureMode::kCustom ? QCamera::ExposureManual : QCamera::ExposureAuto;
}

// Flash and torch modes: ours are numbered off, on, auto as Qt's are not promised to be.
template <typename QtMode, typename Mode>
QtMode qtOnOffAutoMode(Mode mode, QtMode off, QtMode on, QtMode automatic) {
  if (static_cast<int>(mode) == 1) return on;
  if (static_cast<int>(mode) == 2) return automatic;
  return off;
}

// The dictionary of a still as the camera gives it: its pixel size, upright, and the camera as the model.
QVariantMap stillMetadata(const QImage& image, const QString& cameraName) {
  QVariantMap exif;
  exif.insert(QStringLiteral("PixelXDimension"), image.width());
  exif.insert(QStringLiteral("PixelYDimension"), image.height());
  QVariantMap tiff;
  if (!cameraName.isEmpty()) tiff.insert(QStringLiteral("Model"), cameraName);
  QVariantMap metadata;
  metadata.insert(QStringLiteral("Orientation"), 1);
  metadata.insert(QStringLiteral("PixelWidth"), image.width());
  metadata.insert(QStringLiteral("PixelHeight"), image.height());
  metadata.insert(QStringLiteral("{Exif}"), exif);
  metadata.insert(QStringLiteral("{TIFF}"), tiff);
  return metadata;
}

}  // namespace

// What the main thread and the camera thread share. Fields under mutex are read and written by both;
// the Qt objects are the camera thread's alone.
struct QtCaptureSession::Worker : std::enable_shared_from_this<QtCaptureSession::Worker> {
  QThread thread;
  QObject* context = nullptr;  // lives on the camera thread: the target of everything posted there

  // Camera thread only.
  QMediaDevices* mediaDevices = nullptr;
  QCamera* qtCamera = nullptr;
  QMediaCaptureSession* captureSession = nullptr;
  QImageCapture* imageCapture = nullptr;
  QVideoSink* videoSink = nullptr;
  std::map<int, StillHandler> stills;
  double zoomTarget = 1.0;
  bool cameraHasRun = false;  // the current QCamera has been active

  mutable std::mutex mutex;
  std::uint64_t generation = 0;  // a start or stop makes results of the one before stale
  SessionState state = SessionState::kStopped;
  SessionError error = SessionError::kNone;
  std::optional<CameraDevice> current;
  FocusMode focusMode = FocusMode::kContinuousAutoFocus;
  QPointF focusPoint{0.5, 0.5};
  ExposureMode exposureMode = ExposureMode::kContinuousAutoExposure;
  double bias = 0.0;
  double zoom = 1.0;
  bool ramping = false;
  FlashMode flash = FlashMode::kOff;
  TorchMode torch = TorchMode::kOff;
  bool previewEnabled = true;
  FrameSink previewSink;
  FrameSink videoDataSink;
  FrameRateLimiter limiter;
  std::optional<VideoFrame> pendingPreview;
  StateHandler stateHandler;  // main thread

  Worker() {
    thread.setObjectName(QString::fromLatin1(PlatformFacts::kCameraQueueLabel));
    context = new QObject;
    context->moveToThread(&thread);
    thread.start();
  }

  ~Worker() {
    QMetaObject::invokeMethod(
        context,
        [this] {
          if (qtCamera != nullptr) qtCamera->stop();
          delete captureSession;
          delete imageCapture;
          delete videoSink;
          delete qtCamera;
          delete mediaDevices;
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    delete context;  // its thread has ended: no event of it can run any more
  }

  // Main thread: stores a control value when the current camera has the control, then applies it there.
  template <typename Supports, typename Store>
  bool changeControl(Supports supports, Store store) {
    {
      std::lock_guard lock(mutex);
      if (!current || !supports(*current)) return false;
      store(*this);
    }
    onCameraThread([this] { applyControls(); });
    return true;
  }

  template <typename Value>
  Value read(Value Worker::*field) const {
    std::lock_guard lock(mutex);
    return this->*field;
  }

  template <typename Value>
  void write(Value Worker::*field, Value value) {
    std::lock_guard lock(mutex);
    this->*field = std::move(value);
  }

  template <typename Block>
  void onCameraThread(Block block) {
    QMetaObject::invokeMethod(context, std::move(block), Qt::QueuedConnection);
  }

  // Main thread: the new state, told to the handler.
  void changeState(SessionState newState, SessionError newError) {
    StateHandler handler;
    {
      std::lock_guard lock(mutex);
      state = newState;
      if (newState == SessionState::kFailed || newState == SessionState::kRunning) error = newError;
      handler = stateHandler;
    }
    if (handler) handler(newState, newError);
  }

  // Any thread: posts a state change of the run `run` to the main thread (dropped when stale).
  void postState(std::uint64_t run, SessionState newState, SessionError newError) {
    std::weak_ptr<Worker> weak = weak_from_this();
    tk::MainQueue::async([weak, run, newState, newError] {
      const std::shared_ptr<Worker> self = weak.lock();
      if (!self) return;
      {
        std::lock_guard lock(self->mutex);
        if (self->generation != run) return;
      }
      self->changeState(newState, newError);
    });
  }

  // Camera thread.
  void makeObjects() {
    if (captureSession != nullptr) return;
    mediaDevices = new QMediaDevices;
    QObject::connect(mediaDevices, &QMediaDevices::videoInputsChanged, context, [this] { checkDeviceStillThere(); });
    captureSession = new QMediaCaptureSession;
    imageCapture = new QImageCapture;
    videoSink = new QVideoSink;
    captureSession->setImageCapture(imageCapture);
    captureSession->setVideoSink(videoSink);
    QObject::connect(videoSink, &QVideoSink::videoFrameChanged, context,
                     [this](const QVideoFrame& frame) { deliverFrame(frame); });
    QObject::connect(imageCapture, &QImageCapture::imageCaptured, context,
                     [this](int id, const QImage& image) { finishStill(id, image, QString()); });
    QObject::connect(imageCapture, &QImageCapture::errorOccurred, context,
                     [this](int id, QImageCapture::Error, const QString& message) { finishStill(id, QImage(), message); });
  }

  void openCamera(std::uint64_t run, const QString& uniqueID) {
    makeObjects();
    const QCameraDevice input = inputWithID(uniqueID);
    if (input.isNull()) {
      postState(run, SessionState::kFailed, SessionError::kNoCamera);
      return;
    }
    delete qtCamera;
    qtCamera = new QCamera(input);
    captureSession->setCamera(qtCamera);
    cameraHasRun = false;
    QObject::connect(qtCamera, &QCamera::activeChanged, context, [this, run](bool active) {
      if (!active) return;
      cameraHasRun = true;
      cameraBecameActive(run);
    });
    // An error of a camera that ran means it went away; one of a camera that never ran, that it would not start.
    QObject::connect(qtCamera, &QCamera::errorOccurred, context, [this, run, uniqueID](QCamera::Error, const QString&) {
      qtCamera->stop();
      postState(run, SessionState::kFailed, cameraHasRun ? SessionError::kDeviceLost : startFailure(uniqueID));
    });
    QObject::connect(qtCamera, &QCamera::zoomFactorChanged, context, [this](float factor) {
      std::lock_guard lock(mutex);
      zoom = factor;
      if (std::fabs(factor - zoomTarget) < 1e-3) ramping = false;
    });
    qtCamera->start();
  }

  void cameraBecameActive(std::uint64_t run) {
    {
      std::lock_guard lock(mutex);
      if (generation != run || !current) return;
      current = withControls(*current, *qtCamera);
      limiter.reset();
    }
    applyControls();
    postState(run, SessionState::kRunning, SessionError::kNone);
  }

  // Camera thread: the stored control values, onto the camera (each only where the camera has it).
  void applyControls() {
    if (qtCamera == nullptr) return;
    std::unique_lock lock(mutex);
    if (!current) return;
    const CameraDevice device = *current;
    const FocusMode focus = focusMode;
    const QPointF point = focusPoint;
    const ExposureMode exposure = exposureMode;
    const double exposureBias = bias;
    const double zoomFactor = zoom;
    const FlashMode flashMode = flash;
    const TorchMode torchMode = torch;
    lock.unlock();
    if (device.isFocusModeSupported(focus)) qtCamera->setFocusMode(qtFocusMode(focus));
    if (device.focusPointOfInterestSupported) qtCamera->setCustomFocusPoint(point);
    if (device.isExposureModeSupported(exposure)) qtCamera->setExposureMode(qtExposureMode(exposure));
    if (device.isExposureTargetBiasSupported()) qtCamera->setExposureCompensation(static_cast<float>(exposureBias));
    if (device.isZoomSupported()) qtCamera->setZoomFactor(static_cast<float>(zoomFactor));
    if (device.hasFlash()) qtCamera->setFlashMode(qtOnOffAutoMode(flashMode, QCamera::FlashOff, QCamera::FlashOn, QCamera::FlashAuto));
    if (device.hasTorch()) qtCamera->setTorchMode(qtOnOffAutoMode(torchMode, QCamera::TorchOff, QCamera::TorchOn, QCamera::TorchAuto));
  }

  void closeCamera() {
    if (qtCamera != nullptr) qtCamera->stop();
    for (auto& [id, handler] : stills) {
      StillPicture failed;
      failed.errorMessage = QStringLiteral("The camera stopped before the picture was taken.");
      handler(failed);
    }
    stills.clear();
  }

  void checkDeviceStillThere() {
    std::uint64_t run = 0;
    {
      std::lock_guard lock(mutex);
      if (state != SessionState::kRunning && state != SessionState::kStarting) return;
      if (!current || !inputWithID(current->uniqueID).isNull()) return;
      run = generation;
    }
    closeCamera();
    postState(run, SessionState::kFailed, SessionError::kDeviceLost);
  }

  void deliverFrame(const QVideoFrame& qtFrame) {
    if (!qtFrame.isValid()) return;
    FrameSink videoData;
    bool postPreview = false;
    VideoFrame frame;
    {
      std::lock_guard lock(mutex);
      if (!videoDataSink && !(previewSink && previewEnabled)) return;
      frame.time = tk::Clock::shared().now();
      frame.position = current ? current->position : DevicePosition::kUnspecified;
    }
    frame.image = qtFrame.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
      std::lock_guard lock(mutex);
      if (videoDataSink && limiter.admit(frame.time)) videoData = videoDataSink;
      if (previewSink && previewEnabled) {
        postPreview = !pendingPreview.has_value();
        pendingPreview = frame;
      }
    }
    if (videoData) videoData(frame);
    if (postPreview) {
      std::weak_ptr<Worker> weak = weak_from_this();
      tk::MainQueue::async([weak] {
        if (const std::shared_ptr<Worker> self = weak.lock()) self->showPendingPreview();
      });
    }
  }

  // Main thread.
  void showPendingPreview() {
    FrameSink sink;
    std::optional<VideoFrame> frame;
    {
      std::lock_guard lock(mutex);
      frame.swap(pendingPreview);
      if (previewEnabled) sink = previewSink;
    }
    if (sink && frame) sink(*frame);
  }

  void finishStill(int id, const QImage& image, const QString& message) {
    const auto found = stills.find(id);
    if (found == stills.end()) return;
    const StillHandler handler = found->second;
    stills.erase(found);
    StillPicture picture;
    if (image.isNull()) {
      picture.errorMessage = message.isEmpty() ? QStringLiteral("The picture could not be taken.") : message;
    } else {
      QString name;
      {
        std::lock_guard lock(mutex);
        if (current) name = current->localizedName;
      }
      picture.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      picture.metadata = stillMetadata(picture.image, name);
    }
    handler(picture);
  }
};

QtCaptureSession::QtCaptureSession() : m_worker(std::make_shared<Worker>()) {}

QtCaptureSession::~QtCaptureSession() = default;

bool QtCaptureSession::hasCamera() { return !QMediaDevices::videoInputs().isEmpty(); }

std::vector<CameraDevice> QtCaptureSession::devices() const { return desktopCameras(); }

std::optional<CameraDevice> QtCaptureSession::currentDevice() const { return m_worker->read(&Worker::current); }

bool QtCaptureSession::setCurrentDevice(const QString& uniqueID) {
  const std::vector<CameraDevice> cameras = devices();
  const auto found = std::find_if(cameras.begin(), cameras.end(),
                                  [&](const CameraDevice& device) { return device.uniqueID == uniqueID; });
  if (found == cameras.end()) return false;
  bool restart = false;
  {
    std::lock_guard lock(m_worker->mutex);
    if (m_worker->current && m_worker->current->uniqueID == uniqueID) return true;
    m_worker->current = *found;
    restart = m_worker->state == SessionState::kRunning || m_worker->state == SessionState::kStarting;
  }
  if (restart) {
    stop();
    start();
  }
  return true;
}

void QtCaptureSession::start() {
  std::uint64_t run = 0;
  QString uniqueID;
  {
    std::lock_guard lock(m_worker->mutex);
    if (m_worker->state == SessionState::kRunning || m_worker->state == SessionState::kStarting) return;
    run = ++m_worker->generation;
  }
  const std::vector<CameraDevice> cameras = devices();
  {
    std::lock_guard lock(m_worker->mutex);
    const bool currentPresent =
        m_worker->current && std::any_of(cameras.begin(), cameras.end(), [&](const CameraDevice& device) {
          return device.uniqueID == m_worker->current->uniqueID;
        });
    if (!currentPresent) m_worker->current = defaultDevice(cameras);
    if (m_worker->current) uniqueID = m_worker->current->uniqueID;
  }
  m_worker->changeState(SessionState::kStarting, SessionError::kNone);
  if (uniqueID.isEmpty()) {
    m_worker->postState(run, SessionState::kFailed, SessionError::kNoCamera);
    return;
  }
  Worker* worker = m_worker.get();
  worker->onCameraThread([worker, run, uniqueID] { worker->openCamera(run, uniqueID); });
}

void QtCaptureSession::stop() {
  {
    std::lock_guard lock(m_worker->mutex);
    if (m_worker->state != SessionState::kRunning && m_worker->state != SessionState::kStarting) return;
    ++m_worker->generation;
    m_worker->pendingPreview.reset();
  }
  Worker* worker = m_worker.get();
  worker->onCameraThread([worker] { worker->closeCamera(); });
  m_worker->changeState(SessionState::kStopped, SessionError::kNone);
}

SessionState QtCaptureSession::state() const { return m_worker->read(&Worker::state); }

SessionError QtCaptureSession::lastError() const { return m_worker->read(&Worker::error); }

void QtCaptureSession::setStateHandler(StateHandler handler) { m_worker->write(&Worker::stateHandler, std::move(handler)); }

void QtCaptureSession::setPreviewSink(FrameSink sink) { m_worker->write(&Worker::previewSink, std::move(sink)); }

void QtCaptureSession::setPreviewEnabled(bool enabled) {
  std::lock_guard lock(m_worker->mutex);
  m_worker->previewEnabled = enabled;
  if (!enabled) m_worker->pendingPreview.reset();
}

bool QtCaptureSession::isPreviewEnabled() const { return m_worker->read(&Worker::previewEnabled); }

void QtCaptureSession::setVideoDataSink(FrameSink sink, double minimumInterval) {
  std::lock_guard lock(m_worker->mutex);
  m_worker->videoDataSink = std::move(sink);
  m_worker->limiter.setMinimumInterval(minimumInterval);
  m_worker->limiter.reset();
}

bool QtCaptureSession::captureStillImage(StillHandler handler) {
  if (!isRunning() || !handler) return false;
  Worker* worker = m_worker.get();
  worker->onCameraThread([worker, handler] {
    if (worker->imageCapture == nullptr) return;
    const int id = worker->imageCapture->capture();
    if (id < 0) {
      StillPicture failed;
      failed.errorMessage = worker->imageCapture->errorString();
      handler(failed);
      return;
    }
    worker->stills.emplace(id, handler);
  });
  return true;
}

bool QtCaptureSession::setFocusMode(FocusMode mode) {
  return m_worker->changeControl([mode](const CameraDevice& d) { return d.isFocusModeSupported(mode); },
                                 [mode](Worker& w) { w.focusMode = mode; });
}

FocusMode QtCaptureSession::focusMode() const { return m_worker->read(&Worker::focusMode); }

bool QtCaptureSession::setFocusPointOfInterest(QPointF point) {
  return m_worker->changeControl([](const CameraDevice& d) { return d.focusPointOfInterestSupported; },
                                 [point](Worker& w) { w.focusPoint = point; });
}

QPointF QtCaptureSession::focusPointOfInterest() const { return m_worker->read(&Worker::focusPoint); }

bool QtCaptureSession::isAdjustingFocus() const { return false; }

void QtCaptureSession::setFocusAdjustingHandler(FocusAdjustingHandler) {}

bool QtCaptureSession::setExposureMode(ExposureMode mode) {
  return m_worker->changeControl([mode](const CameraDevice& d) { return d.isExposureModeSupported(mode); },
                                 [mode](Worker& w) { w.exposureMode = mode; });
}

ExposureMode QtCaptureSession::exposureMode() const { return m_worker->read(&Worker::exposureMode); }

bool QtCaptureSession::setExposurePointOfInterest(QPointF) { return false; }

QPointF QtCaptureSession::exposurePointOfInterest() const { return QPointF(0.5, 0.5); }

bool QtCaptureSession::setExposureTargetBias(double bias) {
  return m_worker->changeControl([](const CameraDevice& d) { return d.isExposureTargetBiasSupported(); },
                                 [bias](Worker& w) { w.bias = w.current->exposureTargetBiasRange.clamped(bias); });
}

double QtCaptureSession::exposureTargetBias() const { return m_worker->read(&Worker::bias); }

bool QtCaptureSession::isAdjustingExposure() const { return false; }

void QtCaptureSession::setExposureAdjustingHandler(ExposureAdjustingHandler) {}

bool QtCaptureSession::setVideoZoomFactor(double factor) {
  return m_worker->changeControl([](const CameraDevice& d) { return d.isZoomSupported(); }, [factor](Worker& w) {
    w.zoom = std::clamp(factor, w.current->minAvailableVideoZoomFactor, w.current->maxAvailableVideoZoomFactor);
    w.ramping = false;
  });
}

double QtCaptureSession::videoZoomFactor() const { return m_worker->read(&Worker::zoom); }

bool QtCaptureSession::rampToVideoZoomFactor(double factor, double rate) {
  double target = factor;
  {
    std::lock_guard lock(m_worker->mutex);
    if (!m_worker->current || !m_worker->current->isZoomSupported()) return false;
    const CameraDevice& device = *m_worker->current;
    target = std::clamp(factor, device.minAvailableVideoZoomFactor, device.maxAvailableVideoZoomFactor);
    m_worker->ramping = true;
  }
  Worker* worker = m_worker.get();
  worker->onCameraThread([worker, target, rate] {
    worker->zoomTarget = target;
    if (worker->qtCamera != nullptr) worker->qtCamera->zoomTo(static_cast<float>(target), static_cast<float>(rate));
  });
  return true;
}

void QtCaptureSession::cancelVideoZoomRamp() {
  {
    std::lock_guard lock(m_worker->mutex);
    if (!m_worker->ramping) return;
    m_worker->ramping = false;
  }
  Worker* worker = m_worker.get();
  worker->onCameraThread([worker] {
    if (worker->qtCamera == nullptr) return;
    worker->zoomTarget = worker->qtCamera->zoomFactor();
    worker->qtCamera->setZoomFactor(worker->qtCamera->zoomFactor());
  });
}

bool QtCaptureSession::isRampingVideoZoom() const { return m_worker->read(&Worker::ramping); }

bool QtCaptureSession::setFlashMode(FlashMode mode) {
  return m_worker->changeControl([mode](const CameraDevice& d) { return d.isFlashModeSupported(mode); },
                                 [mode](Worker& w) { w.flash = mode; });
}

FlashMode QtCaptureSession::flashMode() const { return m_worker->read(&Worker::flash); }

bool QtCaptureSession::setTorchMode(TorchMode mode) {
  return m_worker->changeControl([mode](const CameraDevice& d) { return d.isTorchModeSupported(mode); },
                                 [mode](Worker& w) { w.torch = mode; });
}

TorchMode QtCaptureSession::torchMode() const { return m_worker->read(&Worker::torch); }

bool QtCaptureSession::setAutomaticallyEnablesLowLightBoostWhenAvailable(bool) { return false; }

bool QtCaptureSession::automaticallyEnablesLowLightBoostWhenAvailable() const { return false; }

}  // namespace camera
