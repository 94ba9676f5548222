#pragma once

// The camera screen: the live picture of the computer's camera, one still photo taken with the shutter (or
// a volume key), the confirm page with Retake and Confirm, and the delegate that paints the confirmed
// photo. The camera is reached through camera::CaptureSession (platform/camera): the real session over Qt
// Multimedia, or the fake one of the tests and of a headless run.
//
// The screen is laid out as the tablet lays it out, which is what the desktop runs: the preview fills the
// screen, the shutter and its tint circle sit at the right edge, the pages (capture, confirm) slide along a
// bar at the bottom, and a toolbar at the top carries the symbols of Cancel and the flash, grid, 1:1 and
// flip buttons.
// The flash button shows only when the current camera has a flash, the flip button only when there is a
// front and a back camera; controls the camera lacks are hidden, never faked.
//
// Gestures on the preview: a tap focuses and exposes at that point (when the camera has points of
// interest), shows the point-focus indicator with its exposure scale (FocusViewController) and puts the
// exposure bias back to the middle; while the camera refocuses on the centre by itself the auto-focus
// indicator shows; a vertical drag moves the exposure bias
// (dragging up brightens); a pinch zooms. The zoom control at the left edge (CameraZoomView, or the
// capsule of three CameraZoomContainerView for a camera of three lenses) shows the zoom: a tap steps it
// to the other level (to the tapped lens's level in the capsule), a drag along it zooms in and out. A
// camera of one lens gets one round button stepping between the whole picture and twice as close. The zoom
// is the camera's own when it can zoom, else the preview is enlarged and the still cropped by the same
// factor.
//
// Waiting for focus and exposure: waitForPendingFocusAndExposure calls back once, with true when the
// camera has found its focus (if it was finding it as the wait began) and settled its exposure (if it
// has an exposure point); with false when the exposure has not settled within kExposureWaitTimeout
// seconds and focus is not pending, or when the wait is cancelled or replaced by a new one. The screen
// follows the current camera's focus at all times (for the auto-focus indicator); a focus observer
// registered with a wait as its context (addFocusObserver) makes the focus changes count for that wait,
// one observer for the front and one for the back camera. The shutter asks waitForFocus, which answers
// at once.
//
// With the setting that keeps originals on (AppSettingsReader::saveOriginal), every photo taken is also
// saved into the application's album of the photo library, whole and as it was taken, with its metadata
// (ImageMetadataUtility::saveToAlbumWithMetadata); what is handed on is unchanged.
//
// What the desktop changes:
// - Camera frames are upright as delivered, so the device point of interest is the point in the frame
//   ((0, 0) top left), not the rotated sensor's.
// - Access is asked by the session itself: a refused camera, a camera that goes away or one that will not
//   run ends the session with the session's message written over the preview; the screen stays usable
//   (Cancel works, and Try Again starts the camera anew). A machine without a camera shows that message
//   at once and makes no session run.
// - The stored pixels of a still need not be turned against the displayed picture: the preview image is
//   drawn in the stored aspect and turned with its orientation.
//
// Main thread. The frame-colour tint samples on the thread the session delivers video frames on, at most
// one frame per 0.1 second, and hands the colour to the main thread.

#include <QImage>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/CameraZoomView.h"
#include "app/controls/FocusViewController.h"
#include "app/controls/GridView.h"
#include "app/controls/ImageViewController.h"
#include "platform/camera/CaptureSession.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/View.h"

class PigmoraCameraViewController;
class VolumeButtonController;
using PigmoraCameraViewControllerPtr = std::shared_ptr<PigmoraCameraViewController>;

class PigmoraCameraViewControllerDelegate {
public:
  virtual ~PigmoraCameraViewControllerDelegate() = default;
  // A photo was taken and the confirm page shows: the preview-sized picture, the full-size one (or null),
  // the picture's size and its metadata.
  virtual void pigmoraCameraViewControllerDidCaptureImage(PigmoraCameraViewController& screen,
                                                         const tk::ImagePtr& image, const tk::ImagePtr& originalImage,
                                                         const tk::Size& imageSize, const QVariantMap& metadata) = 0;
  virtual void pigmoraCameraViewControllerDidConfirm(PigmoraCameraViewController& screen, bool confirmed) = 0;
  virtual void pigmoraCameraViewControllerDidRetake(PigmoraCameraViewController& screen, bool retake) = 0;
  virtual void pigmoraCameraViewControllerDidCancel(PigmoraCameraViewController& screen, bool cancelled) = 0;
};

// The geometry of the screen for one size, the worked rules of the layout as values.
struct CameraScreenGeometry {
  tk::Rect previewFrame;
  tk::Rect topMaskExpanded, topMaskCollapsed, bottomMaskExpanded, bottomMaskCollapsed;
  double aspectRatioOffset = 0.0;
  bool aspectRatioLandscape = false;
  // The rectangle the grid covers in the 1:1 frame (the visible square) and without it.
  tk::Rect squareGridFrame;
};

struct CameraScreenGeometryInput {
  tk::Size view;                 // the screen view's bounds
  tk::Size screen;               // the screen's bounds (AppConstants::screenBounds)
  double barTop = 0.0;           // the top of the bottom bar
  bool transparentCamera = true;
  bool hasSafeAreaInsets = false;
  bool threePointFiveInchDisplay = false;
  bool previousAspectRatioLandscape = false;
};

class PigmoraCameraViewController : public tk::ViewController, public tk::GestureRecognizerDelegate {
public:
  using ResultHandler = std::function<void(const tk::ImagePtr& image, const tk::ImagePtr& originalImage,
                                           const tk::Size& size, const QVariantMap& metadata)>;
  // The answer of a wait for focus and exposure: true when they settled, false when the wait timed out
  // or was cancelled.
  using FocusWaitCallback = std::function<void(bool settled)>;
  // What an observation carries to tell that it belongs to a wait: that wait's callback (null: none).
  using FocusWaitContext = std::shared_ptr<const FocusWaitCallback>;

  static constexpr const char* kTryAgainTitle = "Try Again";
  static constexpr const char* kCancelTitle = "Cancel";
  static constexpr const char* kRetakeTitle = "Retake";
  static constexpr const char* kConfirmTitle = "Use Photo";
  // The toolbar's symbols, generated icons found by name (their titles stand in where they are missing).
  static constexpr const char* kDismissSymbol = "cameraDismiss";
  static constexpr const char* kFlashOffSymbol = "cameraFlashOff";
  static constexpr const char* kFlashOnSymbol = "cameraFlashOn";
  static constexpr const char* kFlashAutoSymbol = "cameraFlashAuto";
  static constexpr const char* kGridSymbol = "cameraGrid";
  static constexpr const char* kAspectRatio1x1Symbol = "cameraAspectRatio1x1";
  static constexpr const char* kAspectRatio4x3Symbol = "cameraAspectRatio4x3";
  static constexpr const char* kFlipSymbol = "cameraFlip";
  static constexpr double kTintInterval = 0.1;
  static constexpr double kExposureDragStep = 0.015;
  static constexpr double kMotionThreshold = 0.94;
  // How long a wait waits for the exposure to settle.
  static constexpr double kExposureWaitTimeout = 2.0;
  // The delay between the device turning away and the return to the automatic modes.
  static constexpr double kUnlockDelay = 0.001;
  // The camera's properties a wait observes.
  static constexpr const char* kAdjustingFocusKey = "adjustingFocus";
  static constexpr const char* kAdjustingExposureKey = "adjustingExposure";
  static constexpr double kShutterSize = 66.0;
  static constexpr double kBarHeight = 96.0;
  static constexpr double kToolbarHeight = 44.0;

  // The session is the screen's from here on; it is never torn down while the screen lives.
  explicit PigmoraCameraViewController(std::shared_ptr<camera::CaptureSession> session);
  ~PigmoraCameraViewController() override;
  static PigmoraCameraViewControllerPtr make(std::shared_ptr<camera::CaptureSession> session);

  PigmoraCameraViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(PigmoraCameraViewControllerDelegate* delegate) { m_delegate = delegate; }
  camera::CaptureSession& session() const { return *m_session; }

  // --- The worked rules, as functions of their inputs ---
  // Device orientation 2 gives 2, 3 gives 4, 4 gives 3, anything else 1.
  static int videoOrientationFromDeviceOrientation(int deviceOrientation);
  // 2, 3 and 4 stay, anything else gives 1.
  static int videoOrientationFromInterfaceOrientation(int interfaceOrientation);
  // The orientation of a taken picture from the device orientation at capture, the camera side and the
  // decoded picture's own orientation (the capture orientation table).
  static int capturedImageOrientation(int stillImageOrientation, bool frontFacing, int decodedOrientation);
  // The s x s square centred in size (s the shorter side), x and y exchanged for the turned orientations.
  static tk::Rect squareCropRectForImageSize(const tk::Size& size, int imageOrientation);
  // The picture's size turned so that it is landscape exactly when the preview image is.
  static tk::Size reportedImageSize(const tk::Size& displayed, bool previewLandscape);
  // The flash cycle off -> auto -> on -> off; -1 (no flash) stays.
  static int toggledFlashMode(int mode);
  // The stored upright orientation after a device orientation reading.
  static int storedOrientation(int stored, int deviceOrientation);
  static CameraScreenGeometry geometry(const CameraScreenGeometryInput& input);
  static tk::Rect gridFrame(const CameraScreenGeometry& geometry, bool aspectRatioShowing);
  // The exposure drag: the next unit value from the current one and the drag's total translation.
  static double exposureDragValue(double value, double translation, double height);
  // The zoom for a drag of the zoom control from the start value b to v, started at zoom s0, largest m.
  static double zoomForDrag(double startZoom, double startValue, double value, double maximum);
  // A view point of the preview as a point of interest of the camera's frame (upright frames).
  static tk::Point devicePointOfInterest(const tk::Point& point, const tk::Size& frame, const tk::Size& picture,
                                         double zoom, bool mirrored, bool aspectFill);
  // The still of a camera that cannot zoom itself: cropped about its centre by factor, drawn back at its size.
  static QImage scaledAndCroppedStill(const QImage& image, double factor);

  // --- Session ---
  void initializeCamera();
  void startCamera();
  void stopCamera();
  void initializeAndStartCamera();
  void enableVideoLayer(bool enable);
  bool cameraFrontFacing() const;
  bool cameraShowing() const;
  bool hasFrontAndBackCameras() const;
  // The message over the preview ("" while the camera runs).
  std::string failureMessage() const;

  // --- Flash and cameras ---
  int flashMode() const;
  void setFlashMode(int mode);
  void toggleFlashMode();
  void setButtonForFlashMode();
  void swapFrontAndBackCameras();

  // --- Capture and the confirm flow ---
  void captureStillImage(ResultHandler handler, int orientation, double scaleAndCropFactor);
  void cameraTouched();
  void cameraRetakeTouched();
  void cameraConfirmTouched();
  void cameraDismissTouched();
  void showConfirm(bool show, bool animated);
  void setOverlayImage(const tk::ImagePtr& image, bool animated, std::function<void(bool)> completion = {});
  bool confirmShowing() const { return m_confirmShowing; }
  const QVariantMap& metadata() const { return m_metadata; }
  int stillImageOrientation() const { return m_stillImageOrientation; }
  // Whether a still's orientation follows the way the device is held (the capture orientation table): a
  // camera whose stills come turned with the device. The desktop's cameras give upright stills (off).
  void setStillsTurnWithDevice(bool turn) { m_stillsTurnWithDevice = turn; }

  // --- Buttons, grid and 1:1 ---
  void enableButtons(bool enable);
  void enableToolbarButtons(bool enable);
  void toggleGridView();
  void showGridView(bool show, bool animated);
  void toggleAspectRatio();
  void setAspectRatio();
  bool gridViewShowing() const { return m_gridViewShowing; }
  bool aspectRatioShowing() const { return m_aspectRatioShowing; }
  tk::Rect gridViewFrame() const;

  // --- Orientation ---
  void setOrientation(int deviceOrientation);
  int orientation();

  // --- Tint ---
  // One frame of the video data (the session's frame thread).
  void sampleFrameForTint(const camera::VideoFrame& frame);
  void updateCameraTintColor(const tk::Color& color);

  // --- Focus and exposure ---
  void enableFocus();
  void disableFocus();
  bool focusEnabled() const { return m_tapRecognizer != nullptr; }
  void handleTap(const tk::Point& pointInPreview);
  // The drag's total vertical translation so far in the preview.
  void handleDrag(double translation);
  void focusAndExposureAtPoint(const tk::Point& devicePoint, bool lockAfterFocus);
  tk::Point viewPointToDevicePointOfInterest(const tk::Point& point) const;
  double normalizedExposureTargetBias(double bias) const;
  double normalizeExposureTargetBias(double value) const;
  double currentExposureTargetBias() const;
  void setExposureTargetBias(double value);
  void resetExposureTargetBias();
  void restoreFocusAndExposureToDefault();
  // Continuous automatic focus and exposure, where the camera has them with a point of interest.
  void unlockFocusAndExposureMode();
  // Holds a focus and exposure set by hand until the device is turned away (kMotionThreshold), then goes
  // back to the automatic modes at the centre kUnlockDelay later; cancelUnlock drops a return that is due.
  void delayUnlockFocusAndExposureMode();
  void cancelUnlockFocusAndExposureMode();
  bool isUnlockPending() const { return m_pendingUnlock.isPending(); }
  bool pointFocusViewActive() const;

  // --- Waiting for focus and exposure ---
  // The current camera's answer.
  bool isAdjustingFocus() const;
  // The shutter's wait: answers true at once, first dropping a pending return to the automatic modes
  // (except while a camera with a wide-angle lens shows wider than its main lens).
  void waitForFocus(FocusWaitCallback callback);
  // Ends an earlier wait (false) and waits for the current camera: for its focus when it is finding it
  // now and has point focus, for its exposure when it has point exposure (at most kExposureWaitTimeout
  // seconds). Answers true at once when nothing is pending.
  void waitForPendingFocusAndExposure(FocusWaitCallback callback);
  // Ends the wait with false (nothing when none waits).
  void cancelWaitForPendingFocusAndExposure();
  // The time-out of the wait whose context is given: stops waiting for the exposure, and ends the wait
  // with false when focus is not pending either. Nothing for a wait that has already ended.
  void cancelWaitForPendingExposure(const FocusWaitContext& context);
  // Registers the focus observer of the current camera with context (replacing its earlier one), or
  // removes it. One observer is kept for the front camera and one for the back camera; other cameras
  // have none.
  void addFocusObserver(const FocusWaitContext& context);
  void removeFocusObserver();
  bool focusObserverRegisteredForDevice(const camera::CameraDevice& device) const;
  void setFocusObserverRegistered(bool registered, const camera::CameraDevice& device);
  // A change of the camera's key (kAdjustingFocusKey, kAdjustingExposureKey) to value, with the context
  // of the observation (null when it belongs to no wait).
  void observeValueForKeyPath(const std::string& keyPath, const camera::CameraDevice& object, bool value,
                              const FocusWaitContext& context);
  bool isWaitingForFocusAndExposure() const { return m_wait.waiting; }
  bool isFocusPending() const { return m_wait.focusPending; }
  bool isExposurePending() const { return m_wait.exposurePending; }
  bool isObservingExposure() const { return m_exposureObservation != nullptr; }
  std::optional<double> exposureDragValue() const { return m_exposureDragValue; }

  // --- Zoom ---
  void enableZoom();
  void disableZoom();
  void enableZoomGestures();
  void disableZoomGestures();
  void resetZoom();
  void setZoom(double zoom, bool animated = false);
  void setZoomWithZoomScale(double scale);
  double maxScaleFactor() const;
  double cameraZoomScale() const { return m_cameraZoomScale; }
  // The factor the still is cropped by: 1 when the camera zooms itself, else the zoom.
  double scaleAndCropFactor() const;
  bool zoomsInCamera() const;
  void handlePinch(double scale, bool began);
  // A tap on the zoom control's level index (0 for the single button).
  void zoomButtonTouched(std::size_t index);
  // A drag of the zoom control: its value u (0...1) as the drag begins and as it goes on.
  void zoomTranslationWillBegin(double value);
  void zoomTranslation(double value);
  // The normalised levels of the zoom control: the lenses', or 1 and 2 for a camera of one lens.
  std::vector<float> zoomLevels() const;

  // --- Volume keys ---
  bool useVolumeSnap() const;
  VolumeButtonController* volumeButtonController();
  void enableVolumeButtonController();
  void disableVolumeButtonController();

  // --- Views (for the host and the tests) ---
  const tk::ViewPtr& cameraPreview() const { return m_cameraPreview; }
  const tk::ImageViewPtr& previewImageView() const { return m_previewImageView; }
  const ImageViewControllerPtr& cameraPreviewOverlay() const { return m_overlay; }
  const tk::ButtonPtr& cameraButton() const { return m_cameraButton; }
  const tk::ButtonPtr& cameraTintView() const { return m_cameraTintView; }
  const tk::ButtonPtr& dismissButton() const { return m_dismissButton; }
  const tk::ButtonPtr& cameraRetakeButton() const { return m_retakeButton; }
  const tk::ButtonPtr& cameraConfirmButton() const { return m_confirmButton; }
  const tk::ButtonPtr& cameraToolbarFlash() const { return m_flashButton; }
  const tk::ButtonPtr& cameraToolbarGrid() const { return m_gridButton; }
  const tk::ButtonPtr& cameraToolbarAspectRatio() const { return m_aspectRatioButton; }
  const tk::ButtonPtr& cameraToolbarFlip() const { return m_flipButton; }
  const tk::ButtonPtr& tryAgainButton() const { return m_tryAgainButton; }
  const tk::LabelPtr& messageLabel() const { return m_messageLabel; }
  const tk::ViewPtr& cameraView() const { return m_cameraView; }
  const tk::ViewPtr& topAspectRatioView() const { return m_topMask; }
  const tk::ViewPtr& bottomAspectRatioView() const { return m_bottomMask; }
  // The grid lies in a view that clips it to the preview left open between the toolbar and the bar.
  const GridViewPtr& gridView() const { return m_gridView; }
  const FocusViewControllerPtr& cameraFocusViewController() const { return m_cameraFocusViewController; }
  // The zoom control: null while the current camera has none (the front camera).
  const CameraZoomViewPtr& cameraZoomView() const { return m_cameraZoomView; }

  // --- tk::ViewController ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // --- tk::GestureRecognizerDelegate ---
  bool gestureRecognizerShouldBegin(tk::GestureRecognizer& recognizer) override;

private:
  void layoutViews();
  void layoutZoomView();
  // The grid over gridViewFrame, clipped to the part of it that the toolbar and the bar leave open.
  void layoutGridView();
  void sessionStateChanged(camera::SessionState state, camera::SessionError error);
  void showFailure(const std::string& message);
  void stillPictureArrived(const camera::StillPicture& picture, double scaleAndCropFactor, ResultHandler handler);
  void handOn(tk::ImagePtr image, tk::ImagePtr originalImage, tk::Size size, const QVariantMap& metadata);
  // With the setting on (AppSettingsReader::saveOriginal), a taken photo is kept in the photo album too.
  void saveOriginalToAlbum(const QImage& stored, int orientation, const QVariantMap& metadata);
  // The shutter's continuation, once focus is waited for: the blink and the capture.
  void takePicture();
  void focusAdjustingChanged(bool adjusting);
  // The auto-focus indicator, shown while the camera refocuses on the centre by itself.
  void showAutoFocus(bool adjusting);
  void exposureAdjustingChanged(bool adjusting);
  // Starts and stops observing the exposure of the camera waited on.
  void observeExposure(const FocusWaitContext& context);
  void stopObservingExposure();
  // The screen's delayed calls (the exposure time-out and the pending return to the automatic modes),
  // all dropped.
  void cancelDelayedCalls();
  // The wait's callback, taken out of a wait that ends now; the caller calls it last.
  FocusWaitContext endWait();
  // The slot of a camera's focus observer: the back camera's, the front camera's, or none.
  std::optional<std::size_t> focusObserverSlot(const camera::CameraDevice& device) const;
  void updateZoomView();
  tk::ButtonPtr makeButton(const std::string& title, std::function<void()> action);

  std::shared_ptr<camera::CaptureSession> m_session;
  PigmoraCameraViewControllerDelegate* m_delegate = nullptr;
  bool m_initialized = false;
  bool m_confirmShowing = false;
  bool m_gridViewShowing = false;
  bool m_aspectRatioShowing = false;
  bool m_hasFlash = false;
  bool m_stillsTurnWithDevice = false;
  int m_flashMode = -1;
  int m_stillImageOrientation = 1;
  int m_orientation = 0;
  QVariantMap m_metadata;
  std::string m_failure;
  CameraScreenGeometry m_geometry;
  double m_cameraZoomScale = 1.0;
  double m_zoomAtGestureStart = 1.0;
  std::optional<double> m_exposureDragValue;
  bool m_exposureReset = false;
  std::optional<double> m_lastTintSample;  // the frame thread's alone
  tk::Point m_lastFocusPoint;
  std::unique_ptr<VolumeButtonController> m_volumeButtonController;

  tk::ViewPtr m_cameraPreview;
  tk::ImageViewPtr m_previewImageView;
  ImageViewControllerPtr m_overlay;
  tk::ViewPtr m_cameraBottomView;
  tk::ViewPtr m_cameraView;
  tk::ViewPtr m_cameraBackgroundView;
  tk::ViewPtr m_confirmBackgroundView;
  tk::ButtonPtr m_cameraButton;
  tk::ButtonPtr m_cameraTintView;
  tk::ButtonPtr m_dismissButton;
  tk::ButtonPtr m_retakeButton;
  tk::ButtonPtr m_confirmButton;
  tk::ViewPtr m_toolbar;
  tk::ButtonPtr m_flashButton;
  tk::ButtonPtr m_gridButton;
  tk::ButtonPtr m_aspectRatioButton;
  tk::ButtonPtr m_flipButton;
  tk::ButtonPtr m_tryAgainButton;
  tk::LabelPtr m_messageLabel;
  tk::ViewPtr m_topMask;
  tk::ViewPtr m_bottomMask;
  GridViewPtr m_gridView;
  tk::ViewPtr m_gridClipView;
  FocusViewControllerPtr m_cameraFocusViewController;
  CameraZoomViewPtr m_cameraZoomView;
  double m_zoomDragStartValue = 0.0;
  std::shared_ptr<tk::GestureRecognizer> m_tapRecognizer;
  std::shared_ptr<tk::GestureRecognizer> m_panRecognizer;
  std::shared_ptr<tk::GestureRecognizer> m_pinchRecognizer;

  // The wait for focus and exposure: whether one runs, what it waits for, the camera and the callback.
  struct FocusAndExposureWait {
    bool waiting = false;
    bool focusPending = false;
    bool exposurePending = false;
    std::optional<camera::CameraDevice> device;
    FocusWaitContext callback;
  };
  FocusAndExposureWait m_wait;
  tk::ScheduledEvent m_exposureTimeout;
  tk::ScheduledEvent m_pendingUnlock;
  // The exposure observation of the camera waited on: its context (null: not observing) and camera.
  FocusWaitContext m_exposureObservation;
  QString m_exposureObservationDeviceID;
  // The focus observers of the back and the front camera: registered, and the context each carries.
  std::array<bool, 2> m_focusObserverRegistered{};
  std::array<FocusWaitContext, 2> m_focusObserverContext{};
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
