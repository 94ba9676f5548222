// The camera screen's session, capture, confirm flow, focus, exposure and zoom (the views and their layout
// are in PigmoraCameraViewController.cpp).

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/controls/CameraZoomContainerView.h"
#include "app/media/CameraUtility.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageUtility.h"
#include "app/media/MotionUtility.h"
#include "app/media/VolumeButtonController.h"
#include "app/media/camera/PigmoraCameraViewController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

using camera::SessionError;
using camera::SessionState;

namespace {

constexpr double kBlinkDuration = 0.1;
constexpr double kBlinkAlpha = 0.8;

bool turnsPicture(int orientation) { return orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7; }

// A camera has point focus when it can focus continuously on a point of interest, point exposure when it
// can expose continuously for one.
bool hasPointFocus(const camera::CameraDevice& device) {
  return device.focusPointOfInterestSupported && device.isFocusModeSupported(camera::FocusMode::kContinuousAutoFocus);
}

bool hasPointExposure(const camera::CameraDevice& device) {
  return device.exposurePointOfInterestSupported &&
         device.isExposureModeSupported(camera::ExposureMode::kContinuousAutoExposure);
}

}  // namespace

// --- Session ---

bool PigmoraCameraViewController::cameraFrontFacing() const {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  return device && device->position == camera::DevicePosition::kFront;
}

bool PigmoraCameraViewController::cameraShowing() const { return !m_overlay || m_overlay->view()->isHidden(); }

bool PigmoraCameraViewController::hasFrontAndBackCameras() const {
  const std::vector<camera::CameraDevice> devices = m_session->devices();
  return camera::deviceWithPosition(devices, camera::DevicePosition::kBack) != nullptr &&
         camera::deviceWithPosition(devices, camera::DevicePosition::kFront) != nullptr;
}

std::string PigmoraCameraViewController::failureMessage() const { return m_failure; }

void PigmoraCameraViewController::initializeCamera() {
  loadViewIfNeeded();
  if (m_initialized) return;
  // A machine without a camera gets no session at all, and says so.
  if (m_session->devices().empty()) {
    m_failure = camera::messageForError(SessionError::kNoCamera).toStdString();
    return;
  }
  m_initialized = true;
  std::weak_ptr<bool> alive = m_alive;
  m_session->setStateHandler([this, alive](SessionState state, SessionError error) {
    if (alive.lock()) sessionStateChanged(state, error);
  });
  m_session->setPreviewSink([this, alive](const camera::VideoFrame& frame) {
    if (!alive.lock()) return;
    m_previewImageView->setImage(tk::Image::make(frame.image));
  });
  if (DeviceUtility::hasHighMemory()) {
    // The frame thread's own: the screen outlives its session's sinks (the destructor clears them).
    m_session->setVideoDataSink([this](const camera::VideoFrame& frame) { sampleFrameForTint(frame); }, 0.0);
  }
  // Both cameras present: the back one is current (the session's default).
  if (const std::optional<camera::CameraDevice> device = camera::defaultDevice(m_session->devices())) {
    m_session->setCurrentDevice(device->uniqueID);
  }
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (device && device->lowLightBoostSupported && !m_session->automaticallyEnablesLowLightBoostWhenAvailable()) {
    m_session->setAutomaticallyEnablesLowLightBoostWhenAvailable(true);
  }
  m_session->setFocusAdjustingHandler([this, alive](bool adjusting) {
    if (alive.lock()) focusAdjustingChanged(adjusting);
  });
  m_session->setExposureAdjustingHandler([this, alive](bool adjusting) {
    if (alive.lock()) exposureAdjustingChanged(adjusting);
  });
  enableFocus();
  enableZoom();
}

void PigmoraCameraViewController::startCamera() {
  m_cameraFocusViewController->dismissFocusView(false);
  if (!m_initialized) return;
  const SessionState state = m_session->state();
  if (state != SessionState::kRunning && state != SessionState::kStarting) {
    enableFocus();
    m_session->start();
    enableVideoLayer(true);
  }
}

void PigmoraCameraViewController::stopCamera() {
  const SessionState state = m_session->state();
  if (state == SessionState::kRunning || state == SessionState::kStarting) {
    disableFocus();
    enableVideoLayer(false);
    m_session->stop();
  }
}

void PigmoraCameraViewController::initializeAndStartCamera() {
  initializeCamera();
  startCamera();
  setButtonForFlashMode();
  enableButtons(true);
  if (!m_failure.empty()) showFailure(m_failure);
}

void PigmoraCameraViewController::enableVideoLayer(bool enable) { m_session->setPreviewEnabled(enable); }

void PigmoraCameraViewController::sessionStateChanged(SessionState state, SessionError error) {
  if (state == SessionState::kRunning) {
    m_failure.clear();
    m_messageLabel->setHidden(true);
    m_tryAgainButton->setHidden(true);
    setButtonForFlashMode();
    enableToolbarButtons(!m_confirmShowing);
  } else if (state == SessionState::kFailed) {
    // A refused or lost camera ends the session; the screen says why and stays usable.
    disableFocus();
    showFailure(camera::messageForError(error).toStdString());
  }
}

void PigmoraCameraViewController::showFailure(const std::string& message) {
  m_failure = message;
  QV::Foundation::CLog::Format("PigmoraCameraViewController: %s", message.c_str());
  enableButtons(false);
  disableVolumeButtonController();
  m_dismissButton->setEnabled(true);
  m_dismissButton->setUserInteractionEnabled(true);
  m_messageLabel->setText(message);
  m_messageLabel->setHidden(false);
  // Try Again only where there is a camera to try.
  m_tryAgainButton->setHidden(m_session->devices().empty());
  view()->bringSubviewToFront(m_messageLabel.get());
  view()->bringSubviewToFront(m_tryAgainButton.get());
}

// --- Flash and cameras ---

int PigmoraCameraViewController::flashMode() const {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device || !device->hasFlash()) return -1;
  return static_cast<int>(m_session->flashMode());
}

void PigmoraCameraViewController::setFlashMode(int mode) {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device || !device->hasFlash()) return;
  m_session->setFlashMode(static_cast<camera::FlashMode>(mode));
  if (device->lowLightBoostSupported) m_session->setAutomaticallyEnablesLowLightBoostWhenAvailable(true);
}

void PigmoraCameraViewController::toggleFlashMode() {
  const int mode = flashMode();
  if (mode < 0) return;
  setFlashMode(toggledFlashMode(mode));
}

void PigmoraCameraViewController::swapFrontAndBackCameras() {
  const std::vector<camera::CameraDevice> devices = m_session->devices();
  const camera::DevicePosition target =
      cameraFrontFacing() ? camera::DevicePosition::kBack : camera::DevicePosition::kFront;
  const camera::CameraDevice* device = camera::deviceWithPosition(devices, target);
  if (!device) return;
  m_session->setCurrentDevice(device->uniqueID);
  setButtonForFlashMode();
  if (cameraFrontFacing()) {
    disableZoom();
    enableZoomGestures();
  } else {
    enableZoom();
  }
  m_cameraFocusViewController->dismissFocusView(false);
}

// --- Tint ---

void PigmoraCameraViewController::sampleFrameForTint(const camera::VideoFrame& frame) {
  if (m_lastTintSample && std::abs(frame.time - *m_lastTintSample) <= kTintInterval) return;
  m_lastTintSample = frame.time;
  const tk::Color color = ImageUtility::averageColor(tk::Image::make(frame.image));
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::sync([this, alive, color] {
    if (alive.lock()) updateCameraTintColor(color);
  });
}

void PigmoraCameraViewController::updateCameraTintColor(const tk::Color& color) {
  m_cameraTintView->setBackgroundColor(color);
}

// --- Capture ---

void PigmoraCameraViewController::cameraTouched() {
  if (!m_session->isRunning() || !cameraShowing()) return;
  tk::Application::shared().beginIgnoringInteractionEvents();
  std::weak_ptr<bool> alive = m_alive;
  waitForFocus([this, alive](bool) {
    tk::Application::shared().endIgnoringInteractionEvents();
    if (alive.lock()) takePicture();
  });
}

void PigmoraCameraViewController::takePicture() {
  disableFocus();
  enableButtons(false);
  // The blink of the shutter over the preview.
  tk::ViewPtr blink = tk::View::make(m_cameraPreview->bounds());
  blink->setBackgroundColor(tk::Color::white(0.0));
  blink->setAlpha(0.0);
  blink->setUserInteractionEnabled(false);
  m_cameraPreview->addSubview(blink);
  tk::View::animate(
      kBlinkDuration, [blink] { blink->setAlpha(kBlinkAlpha); },
      [blink](bool) { tk::View::animate(kBlinkDuration, [blink] { blink->setAlpha(0.0); }, [blink](bool) { blink->removeFromSuperview(); }); });

  std::weak_ptr<bool> alive = m_alive;
  captureStillImage(
      [this, alive](const tk::ImagePtr& image, const tk::ImagePtr& originalImage, const tk::Size& size,
                    const QVariantMap& metadata) {
        if (alive.lock()) handOn(image, originalImage, size, metadata);
      },
      1, scaleAndCropFactor());
}

void PigmoraCameraViewController::captureStillImage(ResultHandler handler, int, double scaleAndCropFactor) {
  // Without the flash the preview freezes at once; with it the picture runs until the photo arrives.
  if (!m_hasFlash || m_flashMode == 0) enableVideoLayer(false);
  std::weak_ptr<bool> alive = m_alive;
  const bool started = m_session->captureStillImage([this, alive, handler, scaleAndCropFactor](const camera::StillPicture& picture) {
    auto arrived = [this, alive, handler, scaleAndCropFactor, picture] {
      if (alive.lock()) stillPictureArrived(picture, scaleAndCropFactor, handler);
    };
    if (tk::MainQueue::isMainThread()) arrived();
    else tk::MainQueue::async(arrived);
  });
  if (!started) handler(nullptr, nullptr, tk::Size(), QVariantMap());
}

void PigmoraCameraViewController::stillPictureArrived(const camera::StillPicture& picture, double scaleAndCropFactor,
                                                      ResultHandler handler) {
  stopCamera();
  if (!picture.isValid()) {
    if (!picture.errorMessage.isEmpty()) {
      QV::Foundation::CLog::Format("PigmoraCameraViewController: %s", qUtf8Printable(picture.errorMessage));
    }
    handler(nullptr, nullptr, tk::Size(), QVariantMap());
    return;
  }
  QVariantMap metadata;
  if (!picture.metadata.isEmpty()) {
    ImageMetadata completed(picture.metadata);
    completed.autoPopulate(ImageMetadata::kOptionLocation | ImageMetadata::kOptionCaptureDate |
                           ImageMetadata::kOptionSoftware | ImageMetadata::kOptionDevice);
    metadata = completed.dictionary();
  }
  const QImage stored = scaledAndCroppedStill(picture.image, scaleAndCropFactor);
  const int decoded = picture.orientation;
  const tk::Size displayed = turnsPicture(decoded) ? tk::Size(stored.height(), stored.width())
                                                    : tk::Size(stored.width(), stored.height());
  const tk::Size previewSize = AppConstants::maximumContentPreviewSizeForImageSize(displayed);
  m_stillImageOrientation = orientation();
  const int o = m_stillsTurnWithDevice ? capturedImageOrientation(m_stillImageOrientation, cameraFrontFacing(), decoded)
                                       : decoded;
  // The stored pixels drawn at the preview's size, in the stored aspect, tagged with the orientation.
  const QSize bitmap = turnsPicture(o) ? QSize(std::max(1, static_cast<int>(std::lround(previewSize.height))),
                                               std::max(1, static_cast<int>(std::lround(previewSize.width))))
                                       : QSize(std::max(1, static_cast<int>(std::lround(previewSize.width))),
                                               std::max(1, static_cast<int>(std::lround(previewSize.height))));
  const tk::ImagePtr preview =
      tk::Image::make(stored.scaled(bitmap, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 1.0,
                      static_cast<tk::ImageOrientation>(o));
  if (AppSettingsReader::current().saveOriginal()) saveOriginalToAlbum(stored, o, metadata);
  const bool previewLandscape = turnsPicture(o) ? bitmap.height() > bitmap.width() : bitmap.width() > bitmap.height();
  const tk::Size reported = reportedImageSize(displayed, previewLandscape);
  // Both pictures go on upright, as every picture the editing screen takes is, and so does the metadata.
  const tk::ImagePtr full =
      AppConstants::useDetailAdjustment()
          ? ImageUtility::normalizeOrientation(tk::Image::make(stored, 1.0, static_cast<tk::ImageOrientation>(o)))
          : nullptr;
  QVariantMap upright = metadata;
  if (!upright.isEmpty()) {
    ImageMetadata turned(upright);
    turned.setUpright();
    upright = turned.dictionary();
  }
  handler(ImageUtility::normalize(preview), full, reported, upright);
}

void PigmoraCameraViewController::saveOriginalToAlbum(const QImage& stored, int orientation, const QVariantMap& metadata) {
  // The whole photo as taken (cropped only by a zoom the camera could not do itself), with a copy of its
  // metadata that carries the orientation it was taken in; the date it was digitised is filled in.
  const tk::ImagePtr original = tk::Image::make(stored, 1.0, static_cast<tk::ImageOrientation>(orientation));
  if (metadata.isEmpty()) {
    ImageMetadataUtility::saveToAlbumWithMetadata(original, nullptr, ImageMetadata::kOptionDigitizedDate, {});
    return;
  }
  ImageMetadata copy(metadata);
  copy.setImageOrientation(static_cast<tk::ImageOrientation>(orientation));
  const QVariantMap turned = copy.dictionary();
  ImageMetadataUtility::saveToAlbumWithMetadata(original, &turned, ImageMetadata::kOptionDigitizedDate, {});
}

QImage PigmoraCameraViewController::scaledAndCroppedStill(const QImage& image, double factor) {
  if (factor <= 1.0 || image.isNull()) return image;
  const int width = std::max(1, static_cast<int>(std::lround(image.width() / factor)));
  const int height = std::max(1, static_cast<int>(std::lround(image.height() / factor)));
  const QImage cropped = image.copy((image.width() - width) / 2, (image.height() - height) / 2, width, height);
  return cropped.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void PigmoraCameraViewController::handOn(tk::ImagePtr image, tk::ImagePtr originalImage, tk::Size size,
                                         const QVariantMap& metadata) {
  if (!image) {
    // A failed capture: the camera runs again so the shutter can be pressed anew.
    startCamera();
    enableButtons(true);
    return;
  }
  if (m_aspectRatioShowing) {
    const double side = AppConstants::contentPreviewSize();
    const tk::Rect crop = squareCropRectForImageSize(image->size(), static_cast<int>(image->orientation()));
    if (tk::ImagePtr cropped = ImageUtility::croppedImage(image, crop)) {
      image = ImageUtility::resizedImage(cropped, tk::Size(side, side), ImageUtility::InterpolationQuality::Default);
    }
    size = squareCropRectForImageSize(size, 0).size;
    if (originalImage) {
      const tk::Rect fullCrop =
          squareCropRectForImageSize(originalImage->size(), static_cast<int>(originalImage->orientation()));
      if (tk::ImagePtr cropped = ImageUtility::croppedImage(originalImage, fullCrop)) originalImage = cropped;
    }
  }
  m_metadata = metadata;
  showConfirm(true, true);
  if (m_delegate) m_delegate->pigmoraCameraViewControllerDidCaptureImage(*this, image, originalImage, size, m_metadata);
}

void PigmoraCameraViewController::cameraRetakeTouched() {
  if (m_delegate) m_delegate->pigmoraCameraViewControllerDidRetake(*this, true);
  showConfirm(false, true);
  initializeAndStartCamera();
  m_overlay->setImage(nullptr);
}

void PigmoraCameraViewController::cameraConfirmTouched() {
  if (m_delegate) m_delegate->pigmoraCameraViewControllerDidConfirm(*this, true);
}

void PigmoraCameraViewController::cameraDismissTouched() {
  disableVolumeButtonController();
  enableButtons(false);
  if (m_delegate) m_delegate->pigmoraCameraViewControllerDidCancel(*this, true);
  resetZoom();
}

void PigmoraCameraViewController::showConfirm(bool show, bool animated) {
  loadViewIfNeeded();
  const double width = view()->bounds().size.width;
  double targetX = 0.0;
  if (show) {
    disableZoomGestures();
    targetX = -width;
  } else {
    enableZoomGestures();
    m_overlay->view()->setHidden(true);
  }
  m_confirmShowing = show;
  const bool sideShutter = AppConstants::useSideCameraButtonFrame();
  auto change = [this, show, sideShutter, targetX] {
    if (sideShutter || !show) {
      m_cameraButton->setAlpha(show ? 0.0 : 1.0);
      m_cameraTintView->setAlpha(show ? 0.0 : 1.0);
    }
    const tk::Rect frame = m_cameraView->frame();
    m_cameraView->setFrame(tk::Rect(targetX, 0.0, frame.size.width, frame.size.height));
    enableToolbarButtons(!show);
  };
  std::weak_ptr<bool> alive = m_alive;
  auto done = [this, alive, show](bool) {
    if (alive.lock() && show) disableVolumeButtonController();
  };
  if (animated) {
    tk::View::animate(0.2, change, done);
  } else {
    change();
    done(true);
  }
}

void PigmoraCameraViewController::setOverlayImage(const tk::ImagePtr& image, bool animated,
                                                  std::function<void(bool)> completion) {
  const tk::ViewPtr& overlay = m_overlay->view();
  overlay->setAlpha(0.0);
  overlay->setHidden(false);
  const bool square = image && image->size().width == image->size().height;
  m_overlay->setContentMode(m_aspectRatioShowing || square ? tk::ContentMode::ScaleAspectFit
                                                           : tk::ContentMode::ScaleAspectFill);
  m_overlay->setImage(image);
  std::weak_ptr<bool> alive = m_alive;
  auto done = [this, alive, completion](bool finished) {
    if (!alive.lock() || !completion) return;
    tk::MainQueue::after(1.0, [completion, finished] { completion(finished); }, this);
  };
  if (animated) {
    tk::View::animate(0.2, [overlay] { overlay->setAlpha(1.0); }, done);
  } else {
    overlay->setAlpha(1.0);
    done(true);
  }
}

// --- Focus and exposure ---

void PigmoraCameraViewController::enableFocus() {
  if (m_tapRecognizer) return;
  MotionUtility::sharedInstance().startDeviceMotionUpdates();
  std::weak_ptr<bool> alive = m_alive;
  auto tap = tk::TapGestureRecognizer::make([this, alive](tk::GestureRecognizer& recognizer) {
    if (alive.lock()) handleTap(recognizer.locationInView(m_cameraPreview.get()));
  });
  tap->setDelegate(this);
  auto pan = tk::PanGestureRecognizer::make([this, alive](tk::GestureRecognizer& recognizer) {
    if (!alive.lock()) return;
    handleDrag(static_cast<tk::PanGestureRecognizer&>(recognizer).translationInView(m_cameraPreview.get()).y);
  });
  pan->setDelegate(this);
  m_tapRecognizer = tap;
  if (!FocusViewController::useExposureAdjustment()) pan = nullptr;
  m_panRecognizer = pan;
  m_cameraPreview->addGestureRecognizer(m_tapRecognizer);
  if (m_panRecognizer) m_cameraPreview->addGestureRecognizer(m_panRecognizer);
}

void PigmoraCameraViewController::disableFocus() {
  if (!m_tapRecognizer) return;
  m_cameraFocusViewController->dismissFocusView();
  m_cameraPreview->removeGestureRecognizer(m_tapRecognizer.get());
  if (m_panRecognizer) m_cameraPreview->removeGestureRecognizer(m_panRecognizer.get());
  m_tapRecognizer = nullptr;
  m_panRecognizer = nullptr;
  MotionUtility::sharedInstance().stopDeviceMotionUpdates();
}

bool PigmoraCameraViewController::pointFocusViewActive() const {
  return m_cameraFocusViewController->isPointFocusViewActive();
}

void PigmoraCameraViewController::handleTap(const tk::Point& pointInPreview) {
  if (!cameraShowing()) return;
  m_lastFocusPoint = pointInPreview;
  focusAndExposureAtPoint(viewPointToDevicePointOfInterest(pointInPreview), true);
  m_cameraFocusViewController->presentPointFocusView(pointInPreview);
  m_cameraFocusViewController->resetExposureViewMidpointAndValue();
  resetExposureTargetBias();
}

void PigmoraCameraViewController::handleDrag(double translation) {
  if (!pointFocusViewActive()) return;
  if (!m_exposureDragValue || m_exposureReset) {
    m_exposureReset = false;
    m_exposureDragValue = 0.5;
    m_cameraFocusViewController->setExposureViewMidpointValue(0.5);
    m_cameraFocusViewController->setExposureViewValue(0.5);
  }
  m_exposureDragValue = exposureDragValue(*m_exposureDragValue, translation, m_cameraPreview->bounds().size.height);
  m_cameraFocusViewController->setExposureViewValue(*m_exposureDragValue);
  setExposureTargetBias(*m_exposureDragValue);
}

tk::Point PigmoraCameraViewController::viewPointToDevicePointOfInterest(const tk::Point& point) const {
  const tk::ImagePtr& frame = m_previewImageView->image();
  const tk::Size picture = frame ? frame->size() : m_cameraPreview->bounds().size;
  return devicePointOfInterest(point, m_cameraPreview->bounds().size, picture,
                               zoomsInCamera() ? 1.0 : m_cameraZoomScale, false, !m_aspectRatioShowing);
}

void PigmoraCameraViewController::focusAndExposureAtPoint(const tk::Point& devicePoint, bool lockAfterFocus) {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device) return;
  const camera::FocusMode focusMode = lockAfterFocus ? camera::FocusMode::kAutoFocus : camera::FocusMode::kContinuousAutoFocus;
  const camera::ExposureMode exposureMode =
      lockAfterFocus ? camera::ExposureMode::kAutoExpose : camera::ExposureMode::kContinuousAutoExposure;
  const QPointF point(devicePoint.x, devicePoint.y);
  if (device->focusPointOfInterestSupported && device->isFocusModeSupported(focusMode)) {
    m_session->setFocusPointOfInterest(point);
    m_session->setFocusMode(focusMode);
  }
  if (device->exposurePointOfInterestSupported && device->isExposureModeSupported(exposureMode)) {
    m_session->setExposurePointOfInterest(point);
    m_session->setExposureMode(exposureMode);
  }
}

double PigmoraCameraViewController::normalizedExposureTargetBias(double bias) const {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device || !device->isExposureTargetBiasSupported()) return 0.5;
  const camera::ValueRange& range = device->exposureTargetBiasRange;
  if (range.maximum <= range.minimum) return 0.5;
  return (bias - range.minimum) / (range.maximum - range.minimum);
}

double PigmoraCameraViewController::normalizeExposureTargetBias(double value) const {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device || !device->isExposureTargetBiasSupported()) return 0.0;
  const camera::ValueRange& range = device->exposureTargetBiasRange;
  return range.minimum + value * (range.maximum - range.minimum);
}

double PigmoraCameraViewController::currentExposureTargetBias() const {
  return static_cast<float>(normalizedExposureTargetBias(m_session->exposureTargetBias()));
}

void PigmoraCameraViewController::setExposureTargetBias(double value) {
  delayUnlockFocusAndExposureMode();
  m_session->setExposureTargetBias(static_cast<float>(normalizeExposureTargetBias(value)));
}

void PigmoraCameraViewController::resetExposureTargetBias() {
  m_exposureReset = true;
  m_session->setExposureTargetBias(static_cast<float>(normalizeExposureTargetBias(0.5)));
}

void PigmoraCameraViewController::delayUnlockFocusAndExposureMode() {
  cancelUnlockFocusAndExposureMode();
  std::weak_ptr<bool> alive = m_alive;
  MotionUtility::sharedInstance().beginObservingDeviceMotionWithThreshold(kMotionThreshold, [this, alive] {
    // The motion utility's thread: the return is scheduled on the main thread.
    tk::MainQueue::async([this, alive] {
      if (!alive.lock()) return;
      m_pendingUnlock.schedule(tk::Clock::shared().now() + kUnlockDelay, [this] {
        m_pendingUnlock.fired();
        restoreFocusAndExposureToDefault();
      }, this);
    });
  });
}

void PigmoraCameraViewController::cancelUnlockFocusAndExposureMode() { m_pendingUnlock.cancel(); }

void PigmoraCameraViewController::unlockFocusAndExposureMode() {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device) return;
  if (hasPointFocus(*device)) m_session->setFocusMode(camera::FocusMode::kContinuousAutoFocus);
  if (hasPointExposure(*device)) m_session->setExposureMode(camera::ExposureMode::kContinuousAutoExposure);
}

void PigmoraCameraViewController::restoreFocusAndExposureToDefault() {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device) return;
  const QPointF centre(0.5, 0.5);
  if (hasPointFocus(*device)) {
    m_session->setFocusMode(camera::FocusMode::kContinuousAutoFocus);
    m_session->setFocusPointOfInterest(centre);
  }
  if (hasPointExposure(*device)) {
    m_session->setExposureMode(camera::ExposureMode::kContinuousAutoExposure);
    m_session->setExposurePointOfInterest(centre);
    m_session->setExposureTargetBias(static_cast<float>(normalizeExposureTargetBias(0.5)));
  }
  m_cameraFocusViewController->dismissFocusView();
}

// --- Waiting for focus and exposure ---

bool PigmoraCameraViewController::isAdjustingFocus() const { return m_session->isAdjustingFocus(); }

void PigmoraCameraViewController::waitForFocus(FocusWaitCallback callback) {
  // A camera showing wider than its main lens keeps its pending return to the automatic modes.
  const bool widerThanMainLens =
      CameraUtility::hasWideAngleLens() &&
      m_cameraZoomScale / CameraUtility::defaultCameraZoomScale(cameraFrontFacing()) < 1.0;
  if (!widerThanMainLens) cancelUnlockFocusAndExposureMode();
  if (callback) callback(true);
}

void PigmoraCameraViewController::waitForPendingFocusAndExposure(FocusWaitCallback callback) {
  cancelDelayedCalls();
  // The earlier wait's answer may close the screen.
  std::weak_ptr<bool> alive = m_alive;
  cancelWaitForPendingFocusAndExposure();
  if (!alive.lock()) return;
  m_wait.waiting = true;
  m_wait.focusPending = false;
  m_wait.exposurePending = false;
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  const bool pointFocus = device && hasPointFocus(*device);
  const bool pointExposure = device && hasPointExposure(*device);
  if (pointFocus || pointExposure) {
    m_wait.device = device;
    m_wait.callback = std::make_shared<const FocusWaitCallback>(callback);
  }
  if (pointFocus && isAdjustingFocus()) {
    m_wait.focusPending = true;
    addFocusObserver(m_wait.callback);
  }
  if (pointExposure) {
    m_wait.exposurePending = true;
    observeExposure(m_wait.callback);
    const FocusWaitContext context = m_wait.callback;
    m_exposureTimeout.schedule(tk::Clock::shared().now() + kExposureWaitTimeout, [this, context] {
      m_exposureTimeout.fired();
      cancelWaitForPendingExposure(context);
    }, this);
  }
  if (m_wait.focusPending || m_wait.exposurePending) return;
  // Nothing to wait for: the wait ends here, so that nothing later answers it a second time.
  endWait();
  if (callback) callback(true);
}

void PigmoraCameraViewController::cancelWaitForPendingFocusAndExposure() {
  if (!m_wait.waiting || !m_wait.callback) return;
  if (m_wait.exposurePending) {
    m_wait.exposurePending = false;
    stopObservingExposure();
  }
  m_wait.focusPending = false;
  // The wait's time-out goes with it.
  m_exposureTimeout.cancel();
  if (const FocusWaitContext callback = endWait(); callback && *callback) (*callback)(false);
}

void PigmoraCameraViewController::cancelWaitForPendingExposure(const FocusWaitContext& context) {
  if (!m_wait.waiting || !context || context != m_wait.callback) return;
  if (m_wait.exposurePending) {
    m_wait.exposurePending = false;
    stopObservingExposure();
  }
  if (m_wait.focusPending) return;
  if (const FocusWaitContext callback = endWait(); callback && *callback) (*callback)(false);
}

PigmoraCameraViewController::FocusWaitContext PigmoraCameraViewController::endWait() {
  FocusWaitContext callback = std::move(m_wait.callback);
  m_wait = FocusAndExposureWait();
  return callback;
}

void PigmoraCameraViewController::cancelDelayedCalls() {
  m_exposureTimeout.cancel();
  m_pendingUnlock.cancel();
}

void PigmoraCameraViewController::observeExposure(const FocusWaitContext& context) {
  m_exposureObservation = context;
  m_exposureObservationDeviceID = m_wait.device ? m_wait.device->uniqueID : QString();
}

void PigmoraCameraViewController::stopObservingExposure() {
  m_exposureObservation = nullptr;
  m_exposureObservationDeviceID.clear();
}

std::optional<std::size_t> PigmoraCameraViewController::focusObserverSlot(const camera::CameraDevice& device) const {
  const std::vector<camera::CameraDevice> devices = m_session->devices();
  const camera::CameraDevice* back = camera::deviceWithPosition(devices, camera::DevicePosition::kBack);
  const camera::CameraDevice* front = camera::deviceWithPosition(devices, camera::DevicePosition::kFront);
  if (back && back->uniqueID == device.uniqueID) return 0;
  if (front && front->uniqueID == device.uniqueID) return 1;
  return std::nullopt;
}

bool PigmoraCameraViewController::focusObserverRegisteredForDevice(const camera::CameraDevice& device) const {
  const std::optional<std::size_t> slot = focusObserverSlot(device);
  return slot && m_focusObserverRegistered[*slot];
}

void PigmoraCameraViewController::setFocusObserverRegistered(bool registered, const camera::CameraDevice& device) {
  if (const std::optional<std::size_t> slot = focusObserverSlot(device)) m_focusObserverRegistered[*slot] = registered;
}

void PigmoraCameraViewController::addFocusObserver(const FocusWaitContext& context) {
  removeFocusObserver();
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device) return;
  const std::optional<std::size_t> slot = focusObserverSlot(*device);
  if (!slot) return;
  m_focusObserverContext[*slot] = context;
  setFocusObserverRegistered(true, *device);
}

void PigmoraCameraViewController::removeFocusObserver() {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device || !focusObserverRegisteredForDevice(*device)) return;
  m_focusObserverContext[*focusObserverSlot(*device)] = nullptr;
  setFocusObserverRegistered(false, *device);
}

void PigmoraCameraViewController::focusAdjustingChanged(bool adjusting) {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device) return;
  // Every change is followed; the one of a camera whose observer carries a wait counts for that wait.
  FocusWaitContext context;
  if (focusObserverRegisteredForDevice(*device)) context = m_focusObserverContext[*focusObserverSlot(*device)];
  observeValueForKeyPath(kAdjustingFocusKey, *device, adjusting, context);
}

void PigmoraCameraViewController::exposureAdjustingChanged(bool adjusting) {
  // Only the camera waited on is observed, and only while the wait observes it.
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  if (!device || !m_exposureObservation || device->uniqueID != m_exposureObservationDeviceID) return;
  observeValueForKeyPath(kAdjustingExposureKey, *device, adjusting, m_exposureObservation);
}

void PigmoraCameraViewController::observeValueForKeyPath(const std::string& keyPath, const camera::CameraDevice&,
                                                         bool value, const FocusWaitContext& context) {
  const bool focusKey = keyPath == kAdjustingFocusKey;
  FocusWaitContext settled;
  if (context && m_wait.waiting) {
    if (focusKey && !value) {
      m_wait.focusPending = false;
      // Later changes of the focus no longer count for the wait.
      addFocusObserver(nullptr);
    } else if (keyPath == kAdjustingExposureKey && !value) {
      m_wait.exposurePending = false;
      stopObservingExposure();
    }
    if (!m_wait.focusPending && !m_wait.exposurePending) {
      cancelDelayedCalls();
      settled = endWait();
    }
  }
  if (focusKey) showAutoFocus(value);
  // Last: the callback may start a new wait or close the screen.
  if (settled && *settled) (*settled)(true);
}

void PigmoraCameraViewController::showAutoFocus(bool adjusting) {
  // The camera refocusing on the centre by itself shows the auto-focus indicator while it lasts.
  if (m_session->focusMode() != camera::FocusMode::kContinuousAutoFocus ||
      m_session->focusPointOfInterest() != QPointF(0.5, 0.5)) {
    return;
  }
  FocusViewController& focus = *m_cameraFocusViewController;
  if (adjusting) {
    if (!focus.isAutoFocusViewActive()) {
      const tk::Rect bounds = m_cameraPreview->bounds();
      focus.presentAutoFocusView(tk::Point(bounds.size.width / 2.0, bounds.size.height / 2.0));
    }
    resetExposureTargetBias();
  } else if (focus.isAutoFocusViewActive()) {
    std::weak_ptr<bool> alive = m_alive;
    tk::MainQueue::after(0.5, [this, alive] {
      if (alive.lock()) m_cameraFocusViewController->dismissFocusView();
    }, this);
  }
}

// --- Zoom ---

bool PigmoraCameraViewController::zoomsInCamera() const {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  return device && device->isZoomSupported();
}

double PigmoraCameraViewController::scaleAndCropFactor() const { return zoomsInCamera() ? 1.0 : m_cameraZoomScale; }

double PigmoraCameraViewController::maxScaleFactor() const {
  double largest = 5.0;
  if (CameraUtility::hasMultiCamera()) largest *= CameraUtility::multiCameraMaximumZoomFactor();
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  // The camera's own zoom goes no further than the camera allows; the preview's is cut at 5.
  if (device && device->isZoomSupported()) largest = std::min(largest, device->maxAvailableVideoZoomFactor);
  return largest;
}

void PigmoraCameraViewController::setZoom(double zoom, bool animated) {
  if (zoomsInCamera()) {
    if (animated) {
      m_session->cancelVideoZoomRamp();
      m_session->rampToVideoZoomFactor(zoom, static_cast<float>(maxScaleFactor()));
    } else {
      m_session->setVideoZoomFactor(zoom);
    }
    m_previewImageView->setTransform(tk::AffineTransform::identity());
  } else {
    m_previewImageView->setTransform(tk::AffineTransform::makeScale(zoom, zoom));
  }
  updateZoomView();
}

void PigmoraCameraViewController::setZoomWithZoomScale(double scale) {
  double limit = maxScaleFactor();
  if (cameraFrontFacing()) limit = CameraUtility::hasMultiCamera() ? 1.35 : 1.0;
  const double zoom = std::min(std::max(scale, 1.0), limit);
  QV::Foundation::CLog::Format("%f - %f", zoom, limit);
  m_cameraZoomScale = zoom;
  setZoom(zoom);
}

void PigmoraCameraViewController::resetZoom() {
  m_cameraZoomScale = CameraUtility::defaultCameraZoomScale(cameraFrontFacing());
  setZoom(m_cameraZoomScale);
}

void PigmoraCameraViewController::handlePinch(double scale, bool began) {
  if (began) m_zoomAtGestureStart = m_cameraZoomScale;
  setZoomWithZoomScale(scale * m_zoomAtGestureStart);
}

bool PigmoraCameraViewController::gestureRecognizerShouldBegin(tk::GestureRecognizer& recognizer) {
  if (&recognizer == m_pinchRecognizer.get()) m_zoomAtGestureStart = m_cameraZoomScale;
  return true;
}

void PigmoraCameraViewController::enableZoomGestures() {
  if (!m_pinchRecognizer) {
    std::weak_ptr<bool> alive = m_alive;
    auto pinch = tk::PinchGestureRecognizer::make([this, alive](tk::GestureRecognizer& recognizer) {
      if (!alive.lock()) return;
      handlePinch(static_cast<tk::PinchGestureRecognizer&>(recognizer).scale(), false);
    });
    pinch->setDelegate(this);
    m_pinchRecognizer = pinch;
    m_cameraPreview->addGestureRecognizer(m_pinchRecognizer);
  }
  if (m_cameraZoomView) m_cameraZoomView->setHidden(false);
}

void PigmoraCameraViewController::disableZoomGestures() {
  if (m_pinchRecognizer) {
    m_cameraPreview->removeGestureRecognizer(m_pinchRecognizer.get());
    m_pinchRecognizer = nullptr;
  }
  if (m_cameraZoomView) m_cameraZoomView->setHidden(true);
}

std::vector<float> PigmoraCameraViewController::zoomLevels() const {
  std::vector<float> levels = CameraUtility::multiCameraNormalizedZoomLevels();
  // One lens: the control steps between the whole picture and twice as close.
  if (levels.empty()) levels = {1.0f, 2.0f};
  return levels;
}

void PigmoraCameraViewController::enableZoom() {
  resetZoom();
  if (m_cameraZoomView) m_cameraZoomView->removeFromSuperview();
  const std::vector<float> levels = zoomLevels();
  m_cameraZoomView = levels.size() >= 3 ? CameraZoomContainerView::zoomView() : CameraZoomView::zoomView();
  std::weak_ptr<bool> alive = m_alive;
  m_cameraZoomView->setZoomViewTappedBlock([this, alive](int index) {
    if (alive.lock()) zoomButtonTouched(static_cast<std::size_t>(index));
  });
  m_cameraZoomView->setZoomTranslationWillBegin([this, alive](double value) {
    if (alive.lock()) zoomTranslationWillBegin(value);
  });
  m_cameraZoomView->setZoomTranslation([this, alive](double value) {
    if (alive.lock()) zoomTranslation(value);
  });
  // Beside the side shutter the control lies on the screen; under a bottom shutter, on the preview.
  if (AppConstants::useSideCameraButtonFrame()) {
    view()->insertSubviewBelow(m_cameraZoomView, m_toolbar.get());
  } else {
    m_cameraPreview->addSubview(m_cameraZoomView);
  }
  enableZoomGestures();
  updateZoomView();
  layoutZoomView();
}

void PigmoraCameraViewController::disableZoom() {
  resetZoom();
  disableZoomGestures();
  if (m_cameraZoomView) m_cameraZoomView->removeFromSuperview();
  m_cameraZoomView = nullptr;
}

void PigmoraCameraViewController::zoomButtonTouched(std::size_t index) {
  const std::vector<float> levels = zoomLevels();
  if (levels.empty()) return;
  const bool wide = CameraUtility::hasWideAngleLens();
  const double defaultZoom = CameraUtility::defaultCameraZoomScale(cameraFrontFacing());
  double zoom = 0.0;
  if (levels.size() >= 3) {
    const std::vector<float> deviceLevels = CameraUtility::multiCameraZoomLevels();
    if (index >= deviceLevels.size()) return;
    zoom = deviceLevels[index];
  } else {
    // Two levels: a tap goes to the other one.
    const double current = wide ? m_cameraZoomScale / defaultZoom : m_cameraZoomScale;
    std::optional<std::size_t> target;
    for (std::size_t j = 0; j < levels.size(); ++j) {
      const double level = levels[j] == 0.5f ? 0.5 : std::floor(levels[j]);
      const double shown = current == 0.5 ? 0.5 : std::floor(current);
      if (level == shown) {
        target = j == 0 ? 1 : 0;
        break;
      }
    }
    std::size_t chosen = target.value_or(CameraUtility::multiCameraDefaultZoomLevelIndex());
    if (chosen >= levels.size()) chosen = 0;
    zoom = levels[chosen] * (wide ? defaultZoom : 1.0);
  }
  m_cameraZoomScale = zoom;
  setZoom(zoom, true);
}

void PigmoraCameraViewController::zoomTranslationWillBegin(double value) {
  m_zoomAtGestureStart = m_cameraZoomScale;
  m_zoomDragStartValue = 1.0 - value;
  QV::Foundation::CLog::Format("beginGestureZoomScale: %f", m_zoomAtGestureStart);
}

void PigmoraCameraViewController::zoomTranslation(double value) {
  const double v = 1.0 - value;
  const double zoom = zoomForDrag(m_zoomAtGestureStart, m_zoomDragStartValue, v, maxScaleFactor());
  QV::Foundation::CLog::Format("New Zoom scale: %f", zoom);
  setZoomWithZoomScale(zoom);
}

void PigmoraCameraViewController::updateZoomView() {
  if (!m_cameraZoomView) return;
  // The control shows the zoom against the main lens (the plain factor on the front camera).
  const double shown = CameraUtility::hasWideAngleLens()
                           ? m_cameraZoomScale / CameraUtility::defaultCameraZoomScale(cameraFrontFacing())
                           : m_cameraZoomScale;
  m_cameraZoomView->setZoomScale(shown);
}

void PigmoraCameraViewController::layoutZoomView() {
  if (!m_cameraZoomView) return;
  const tk::Size size = m_cameraZoomView->bounds().size;
  if (AppConstants::useSideCameraButtonFrame()) {
    m_cameraZoomView->setCenter(tk::Point(size.width, view()->bounds().size.height / 2.0));
  } else if (tk::View* parent = m_cameraZoomView->superview()) {
    const double mask = m_aspectRatioShowing ? m_geometry.bottomMaskExpanded.size.height : 0.0;
    const tk::Size area = parent->bounds().size;
    m_cameraZoomView->setCenter(tk::Point(area.width / 2.0, area.height - mask - 20.0 - size.height / 2.0));
  }
}
