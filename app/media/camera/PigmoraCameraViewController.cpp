#include "app/media/camera/PigmoraCameraViewController.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/media/CameraUtility.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageUtility.h"
#include "app/media/MotionUtility.h"
#include "app/media/VolumeButtonController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

constexpr int kCoverViewTag = 1;
constexpr double kPageAnimation = 0.2;
// The device orientations that say nothing of how the device is held: unknown, face up, face down.
bool isFlat(int deviceOrientation) { return deviceOrientation == 0 || deviceOrientation == 5 || deviceOrientation == 6; }
// Orientations whose stored pixels are turned a quarter against the upright picture.
bool isTurned(int orientation) { return orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7; }

tk::Rect moved(const tk::Rect& rect, double dx, double dy) {
  return tk::Rect(rect.origin.x + dx, rect.origin.y + dy, rect.size.width, rect.size.height);
}

const char* flashTitle(int mode) {
  switch (mode) {
    case 2: return "Flash Auto";
    case 1: return "Flash On";
    default: return "Flash Off";
  }
}

const char* flashSymbol(int mode) {
  switch (mode) {
    case 2: return PigmoraCameraViewController::kFlashAutoSymbol;
    case 1: return PigmoraCameraViewController::kFlashOnSymbol;
    default: return PigmoraCameraViewController::kFlashOffSymbol;
  }
}

// A toolbar button shows its generated symbol, drawn in the button's tint; where the symbol is missing, its
// title stands in.
void showSymbol(tk::Button& button, const char* symbol, const std::string& title) {
  if (const tk::ImagePtr image = tk::Image::named(symbol)) {
    button.setImage(image->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate), tk::ControlState::Normal);
    button.setTitle(std::nullopt, tk::ControlState::Normal);
  } else {
    button.setImage(nullptr, tk::ControlState::Normal);
    button.setTitle(title, tk::ControlState::Normal);
  }
}

}  // namespace

PigmoraCameraViewController::PigmoraCameraViewController(std::shared_ptr<camera::CaptureSession> session)
    : m_session(std::move(session)) {}

PigmoraCameraViewController::~PigmoraCameraViewController() {
  *m_alive = false;
  tk::MainQueue::cancelAll(this);
  if (m_session) {
    m_session->setStateHandler({});
    m_session->setPreviewSink({});
    m_session->setVideoDataSink({}, 0.0);
    m_session->setFocusAdjustingHandler({});
    m_session->setExposureAdjustingHandler({});
  }
}

PigmoraCameraViewControllerPtr PigmoraCameraViewController::make(std::shared_ptr<camera::CaptureSession> session) {
  return std::make_shared<PigmoraCameraViewController>(std::move(session));
}

// --- The worked rules ---

int PigmoraCameraViewController::videoOrientationFromDeviceOrientation(int deviceOrientation) {
  switch (deviceOrientation) {
    case 2: return 2;
    case 3: return 4;
    case 4: return 3;
    default: return 1;
  }
}

int PigmoraCameraViewController::videoOrientationFromInterfaceOrientation(int interfaceOrientation) {
  return interfaceOrientation >= 2 && interfaceOrientation <= 4 ? interfaceOrientation : 1;
}

int PigmoraCameraViewController::capturedImageOrientation(int stillImageOrientation, bool frontFacing,
                                                          int decodedOrientation) {
  switch (stillImageOrientation) {
    case 3: return frontFacing ? 5 : 0;
    case 4: return frontFacing ? 4 : 1;
    case 2: return frontFacing ? 7 : 2;
    case 1: return frontFacing ? 6 : decodedOrientation;
    default: return decodedOrientation;
  }
}

tk::Rect PigmoraCameraViewController::squareCropRectForImageSize(const tk::Size& size, int imageOrientation) {
  const double side = std::min(size.width, size.height);
  tk::Rect rect((size.width - side) / 2.0, (size.height - side) / 2.0, side, side);
  if (isTurned(imageOrientation)) std::swap(rect.origin.x, rect.origin.y);
  return rect;
}

tk::Size PigmoraCameraViewController::reportedImageSize(const tk::Size& displayed, bool previewLandscape) {
  const double w = displayed.width;
  const double h = displayed.height;
  if (previewLandscape) return w > h ? tk::Size(w, h) : tk::Size(h, w);
  return h > w ? tk::Size(w, h) : tk::Size(h, w);
}

int PigmoraCameraViewController::toggledFlashMode(int mode) {
  switch (mode) {
    case 0: return 2;
    case 1: return 0;
    case 2: return 1;
    default: return mode;
  }
}

int PigmoraCameraViewController::storedOrientation(int stored, int deviceOrientation) {
  if (stored != 0) return isFlat(deviceOrientation) ? stored : deviceOrientation;
  return isFlat(deviceOrientation) ? 1 : deviceOrientation;
}

CameraScreenGeometry PigmoraCameraViewController::geometry(const CameraScreenGeometryInput& input) {
  CameraScreenGeometry g;
  if (input.transparentCamera) {
    g.previewFrame = tk::Rect(0.0, 0.0, input.view.width, input.view.height);
  } else {
    // A hair under 4:3, as the single-precision factor gives it.
    const double w = input.screen.width;
    const double h = w * static_cast<double>(1.3333333f);
    double y = 0.0;
    const double gap = input.barTop - h;
    if (gap > 0.0 && input.hasSafeAreaInsets) y = gap / 2.0;
    g.previewFrame = tk::Rect(0.0, y, w, h);
  }
  const double x = g.previewFrame.origin.x;
  const double y = g.previewFrame.origin.y;
  const double fw = g.previewFrame.size.width;
  const double fh = g.previewFrame.size.height;
  const double w = fw;
  const double h = fh;
  if (input.threePointFiveInchDisplay) {
    const double d = h - w;
    g.topMaskExpanded = tk::Rect(0.0, y, w, 0.35 * d);
    g.bottomMaskExpanded = tk::Rect(0.0, y + fh - 0.65 * d, w, 0.65 * d);
    g.topMaskCollapsed = moved(g.topMaskExpanded, 0.0, -g.topMaskExpanded.size.height);
    g.bottomMaskCollapsed = moved(g.bottomMaskExpanded, 0.0, g.bottomMaskExpanded.size.height);
    g.aspectRatioOffset = 0.15 * d;
    g.aspectRatioLandscape = input.previousAspectRatioLandscape;
  } else {
    g.aspectRatioLandscape = w > h;
    if (g.aspectRatioLandscape) {
      const double maskWidth = (w - h) / 2.0;
      g.topMaskExpanded = tk::Rect(x, 0.0, maskWidth, h);
      g.bottomMaskExpanded = tk::Rect(x + fw - maskWidth, 0.0, maskWidth, h);
      g.topMaskCollapsed = moved(g.topMaskExpanded, -maskWidth, 0.0);
      g.bottomMaskCollapsed = moved(g.bottomMaskExpanded, maskWidth, 0.0);
    } else {
      const double maskHeight = (h - w) / 2.0;
      g.topMaskExpanded = tk::Rect(0.0, y, w, maskHeight);
      g.bottomMaskExpanded = tk::Rect(0.0, y + fh - maskHeight, w, maskHeight);
      g.topMaskCollapsed = moved(g.topMaskExpanded, 0.0, -maskHeight);
      g.bottomMaskCollapsed = moved(g.bottomMaskExpanded, 0.0, maskHeight);
    }
    g.aspectRatioOffset = 0.0;
  }
  g.squareGridFrame = gridFrame(g, true);
  return g;
}

tk::Rect PigmoraCameraViewController::gridFrame(const CameraScreenGeometry& g, bool aspectRatioShowing) {
  const tk::Rect& p = g.previewFrame;
  if (!aspectRatioShowing) return p;
  if (g.aspectRatioLandscape) {
    return tk::Rect(p.origin.x + g.topMaskExpanded.size.width, p.origin.y,
                    p.size.width - g.topMaskExpanded.size.width - g.bottomMaskExpanded.size.width, p.size.height);
  }
  return tk::Rect(p.origin.x, p.origin.y + g.topMaskExpanded.size.height, p.size.width,
                  p.size.height - g.topMaskExpanded.size.height - g.bottomMaskExpanded.size.height);
}

double PigmoraCameraViewController::exposureDragValue(double value, double translation, double height) {
  const double step = height > 0.0 ? kExposureDragStep * translation / height : 0.0;
  return std::clamp(value - step, 0.0, 1.0);
}

double PigmoraCameraViewController::zoomForDrag(double startZoom, double startValue, double value, double maximum) {
  if (startValue >= value) {
    const double lower = std::max(0.0, startValue - startZoom * startZoom / maximum);
    if (startValue - lower <= 0.0) return startZoom;
    const double f = (value - lower) / (startValue - lower);
    return (startZoom - 1.0) * f + 1.0;
  }
  if (startValue >= 1.0) return startZoom;
  const double f = (value - startValue) / (1.0 - startValue);
  return (maximum - startZoom) * f + startZoom;
}

tk::Point PigmoraCameraViewController::devicePointOfInterest(const tk::Point& point, const tk::Size& frame,
                                                             const tk::Size& picture, double zoom, bool mirrored,
                                                             bool aspectFill) {
  const double fw = frame.width;
  const double fh = frame.height;
  if (fw <= 0.0 || fh <= 0.0) return tk::Point(0.5, 0.5);
  double x = mirrored ? fw - point.x : point.x;
  double y = point.y;
  if (zoom > 1.0) {
    x = (x + (zoom - 1.0) * fw / 2.0) / zoom;
    y = (y + (zoom - 1.0) * fh / 2.0) / zoom;
  }
  if (!aspectFill || picture.width <= 0.0 || picture.height <= 0.0) {
    return tk::Point(std::clamp(x / fw, 0.0, 1.0), std::clamp(y / fh, 0.0, 1.0));
  }
  // The picture fills the frame, its excess cut away evenly on both sides.
  const double scale = std::max(fw / picture.width, fh / picture.height);
  const double shownWidth = picture.width * scale;
  const double shownHeight = picture.height * scale;
  return tk::Point(std::clamp((x + (shownWidth - fw) / 2.0) / shownWidth, 0.0, 1.0),
                   std::clamp((y + (shownHeight - fh) / 2.0) / shownHeight, 0.0, 1.0));
}

// --- Views ---

tk::ButtonPtr PigmoraCameraViewController::makeButton(const std::string& title, std::function<void()> action) {
  tk::ButtonPtr button = tk::Button::make(tk::ButtonType::System);
  button->setTitle(title, tk::ControlState::Normal);
  button->setTitleColor(tk::Color::white(1.0), tk::ControlState::Normal);
  button->setTitleColor(tk::Color::white(1.0, 0.35), tk::ControlState::Disabled);
  std::weak_ptr<bool> alive = m_alive;
  button->addAction(tk::ControlEvents::TouchUpInside, [alive, action = std::move(action)](tk::Control&, const tk::Event*) {
    if (alive.lock()) action();
  });
  return button;
}

void PigmoraCameraViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setBackgroundColor(AppAppearance::defaultCameraDarkBackgroundColor());
  root.setClipsToBounds(true);

  m_cameraPreview = tk::View::make();
  m_cameraPreview->setClipsToBounds(true);
  m_cameraPreview->setBackgroundColor(tk::Color::white(0.0));
  m_previewImageView = tk::ImageView::make();
  m_previewImageView->setContentMode(tk::ContentMode::ScaleAspectFill);
  m_cameraPreview->addSubview(m_previewImageView);
  root.addSubview(m_cameraPreview);

  m_overlay = ImageViewController::make();
  addChildViewController(m_overlay);
  m_cameraPreview->addSubview(m_overlay->view());
  m_overlay->didMoveToParentViewController(this);
  m_overlay->view()->setHidden(true);
  m_overlay->view()->setBackgroundColor(tk::Color::white(0.0));

  // The focus marks lie over the preview and take no touches.
  m_cameraFocusViewController = std::make_shared<FocusViewController>();
  addChildViewController(m_cameraFocusViewController);
  m_cameraFocusViewController->view()->setUserInteractionEnabled(false);
  m_cameraFocusViewController->view()->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth |
                                                           tk::AutoresizingMask::FlexibleHeight);
  m_cameraPreview->addSubview(m_cameraFocusViewController->view());
  m_cameraFocusViewController->didMoveToParentViewController(this);

  m_messageLabel = tk::Label::make();
  m_messageLabel->setTextColor(tk::Color::white(1.0));
  m_messageLabel->setTextAlignment(tk::TextAlignment::Center);
  m_messageLabel->setNumberOfLines(0);
  m_messageLabel->setFont(AppAppearance::defaultTitleFont());
  m_messageLabel->setHidden(true);
  root.addSubview(m_messageLabel);
  m_tryAgainButton = makeButton(kTryAgainTitle, [this] {
    m_failure.clear();
    m_messageLabel->setHidden(true);
    m_tryAgainButton->setHidden(true);
    initializeAndStartCamera();
  });
  m_tryAgainButton->setHidden(true);
  root.addSubview(m_tryAgainButton);

  // The masks of the 1:1 frame, hidden until it is first switched on.
  m_topMask = tk::View::make();
  m_bottomMask = tk::View::make();
  for (const tk::ViewPtr& mask : {m_topMask, m_bottomMask}) {
    mask->setBackgroundColor(AppAppearance::defaultCameraDarkBackgroundColor());
    mask->setHidden(true);
    mask->setUserInteractionEnabled(false);
    root.addSubview(mask);
  }

  // The bar: the capture page on the left half, the confirm page on the right.
  const tk::Color barColor = AppConstants::useTransparentCamera() ? AppAppearance::defaultTransparentCameraBackgroundColor()
                                                                  : AppAppearance::defaultCameraBackgroundColor();
  m_cameraBottomView = tk::View::make();
  m_cameraView = tk::View::make();
  m_cameraView->setBackgroundColor(barColor);
  m_cameraBackgroundView = tk::View::make();
  m_confirmBackgroundView = tk::View::make();
  m_cameraView->addSubview(m_cameraBackgroundView);
  m_cameraView->addSubview(m_confirmBackgroundView);
  m_cameraBottomView->addSubview(m_cameraView);
  root.addSubview(m_cameraBottomView);
  m_retakeButton = makeButton(kRetakeTitle, [this] { cameraRetakeTouched(); });
  m_confirmButton = makeButton(kConfirmTitle, [this] { cameraConfirmTouched(); });
  m_confirmBackgroundView->addSubview(m_retakeButton);
  m_confirmBackgroundView->addSubview(m_confirmButton);

  // The shutter and its tint circle at the side of the screen.
  m_cameraTintView = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0.0, 0.0, kShutterSize - 12.0, kShutterSize - 12.0));
  m_cameraTintView->layer().setCornerRadius((kShutterSize - 12.0) / 2.0);
  m_cameraTintView->setBackgroundColor(tk::Color::white(1.0, 0.1));
  m_cameraTintView->setUserInteractionEnabled(false);
  m_cameraButton = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0.0, 0.0, kShutterSize, kShutterSize));
  m_cameraButton->layer().setBorderColor(AppAppearance::defaultTintColor());
  m_cameraButton->layer().setCornerRadius(kShutterSize / 2.0);
  m_cameraButton->layer().setBorderWidth(1.5);
  std::weak_ptr<bool> alive = m_alive;
  m_cameraButton->addAction(tk::ControlEvents::TouchDown, [this, alive](tk::Control&, const tk::Event*) {
    if (!alive.lock()) return;
    m_cameraButton->setAlpha(0.6);
    m_cameraTintView->setAlpha(0.6);
  });
  m_cameraButton->addAction(tk::ControlEvents::TouchUpInside | tk::ControlEvents::TouchUpOutside | tk::ControlEvents::TouchCancel,
                            [this, alive](tk::Control&, const tk::Event*) {
                              if (!alive.lock()) return;
                              m_cameraButton->setAlpha(1.0);
                              m_cameraTintView->setAlpha(1.0);
                            });
  m_cameraButton->addAction(tk::ControlEvents::TouchUpInside, [this, alive](tk::Control&, const tk::Event*) {
    if (alive.lock()) cameraTouched();
  });
  root.addSubview(m_cameraTintView);
  root.addSubview(m_cameraButton);

  // The toolbar: Cancel, then the flash, grid, 1:1 and flip buttons.
  m_toolbar = tk::View::make();
  m_toolbar->setBackgroundColor(barColor);
  m_dismissButton = makeButton(kCancelTitle, [this] { cameraDismissTouched(); });
  m_flashButton = makeButton(flashTitle(0), [this] {
    toggleFlashMode();
    setButtonForFlashMode();
  });
  m_gridButton = makeButton("Grid", [this] { toggleGridView(); });
  m_aspectRatioButton = makeButton("4:3", [this] { toggleAspectRatio(); });
  m_flipButton = makeButton("Flip", [this] { swapFrontAndBackCameras(); });
  showSymbol(*m_dismissButton, kDismissSymbol, kCancelTitle);
  showSymbol(*m_flashButton, flashSymbol(0), flashTitle(0));
  showSymbol(*m_gridButton, kGridSymbol, "Grid");
  showSymbol(*m_aspectRatioButton, kAspectRatio4x3Symbol, "4:3");
  showSymbol(*m_flipButton, kFlipSymbol, "Flip");
  for (const tk::ButtonPtr& button : {m_dismissButton, m_flashButton, m_gridButton, m_aspectRatioButton, m_flipButton}) {
    button->setTintColor(tk::Color::white(1.0));
    m_toolbar->addSubview(button);
  }
  m_flashButton->setHidden(true);
  m_flipButton->setHidden(true);
  root.addSubview(m_toolbar);

  setOrientation(MotionUtility::sharedInstance().deviceOrientation());
}

void PigmoraCameraViewController::viewWillAppear(bool) {
  tk::ViewPtr cover = tk::View::make(m_cameraPreview->bounds());
  cover->setTag(kCoverViewTag);
  cover->setBackgroundColor(tk::Color::white(0.0));
  cover->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  cover->setUserInteractionEnabled(false);
  m_cameraPreview->addSubview(cover);
  m_cameraButton->setEnabled(true);
  m_dismissButton->setEnabled(true);
  m_cameraButton->setUserInteractionEnabled(false);
  m_dismissButton->setUserInteractionEnabled(false);
}

void PigmoraCameraViewController::viewDidAppear(bool) {
  if (tk::View* cover = m_cameraPreview->viewWithTag(kCoverViewTag)) {
    std::weak_ptr<bool> alive = m_alive;
    tk::View::animate(
        0.5, [cover] { cover->setAlpha(0.0); },
        [this, alive](bool) {
          if (!alive.lock()) return;
          if (tk::View* shown = m_cameraPreview->viewWithTag(kCoverViewTag)) shown->removeFromSuperview();
        });
  }
  initializeAndStartCamera();
}

void PigmoraCameraViewController::viewWillDisappear(bool) {
  m_metadata.clear();
  m_overlay->setImage(nullptr);
}

void PigmoraCameraViewController::viewDidDisappear(bool) {
  stopCamera();
  showConfirm(false, false);
  m_overlay->setImage(nullptr);
  // The volume keys are given back however the screen went away.
  disableVolumeButtonController();
}

void PigmoraCameraViewController::viewWillLayoutSubviews() { layoutViews(); }

void PigmoraCameraViewController::layoutViews() {
  const tk::Rect bounds = view()->bounds();
  const double W = bounds.size.width;
  const double H = bounds.size.height;
  const double bottomInset = AppConstants::defaultBottomSafeAreaInsetHeight();

  m_toolbar->setFrame(tk::Rect(0.0, 0.0, W, kToolbarHeight));
  // A symbol takes a square of the bar's height; a title standing in for one, a wider place.
  auto buttonWidth = [](const tk::ButtonPtr& button) {
    return button->imageForState(tk::ControlState::Normal) ? kToolbarHeight + 8.0 : 96.0;
  };
  m_dismissButton->setFrame(tk::Rect(8.0, 0.0, buttonWidth(m_dismissButton), kToolbarHeight));
  double x = W - 8.0;
  for (const tk::ButtonPtr& button : {m_flipButton, m_aspectRatioButton, m_gridButton, m_flashButton}) {
    x -= buttonWidth(button);
    button->setFrame(tk::Rect(x, 0.0, buttonWidth(button), kToolbarHeight));
  }

  m_cameraView->setFrame(tk::Rect(m_overlay->view()->isHidden() ? 0.0 : -W, 0.0, 2.0 * W, kBarHeight));
  m_cameraBottomView->setTransform(tk::AffineTransform::identity());
  m_cameraBottomView->setFrame(tk::Rect(0.0, H - kBarHeight - bottomInset, W, kBarHeight));
  m_cameraBackgroundView->setFrame(tk::Rect(0.0, 0.0, W, kBarHeight));
  m_confirmBackgroundView->setFrame(tk::Rect(W, 0.0, W, kBarHeight));
  m_retakeButton->setFrame(tk::Rect(16.0, 0.0, 120.0, kBarHeight));
  m_confirmButton->setFrame(tk::Rect(W - 136.0, 0.0, 120.0, kBarHeight));

  if (AppConstants::useSideCameraButtonFrame()) {
    m_cameraButton->setCenter(tk::Point(W - kShutterSize, H / 2.0));
  } else {
    const tk::Rect page = m_cameraBackgroundView->frame();
    m_cameraButton->setCenter(m_cameraBottomView->convertPoint(
        tk::Point(page.origin.x + page.size.width / 2.0, page.origin.y + page.size.height / 2.0), view().get()));
  }
  m_cameraTintView->setCenter(m_cameraButton->center());

  CameraScreenGeometryInput input;
  input.view = bounds.size;
  input.screen = AppConstants::screenBounds().size;
  input.barTop = m_cameraBottomView->frame().origin.y;
  input.transparentCamera = AppConstants::useTransparentCamera();
  input.hasSafeAreaInsets = DeviceUtility::hasSafeAreaInsetDisplay();
  input.threePointFiveInchDisplay = DeviceUtility::has3Point5InchDisplay();
  input.previousAspectRatioLandscape = m_geometry.aspectRatioLandscape;
  m_geometry = geometry(input);
  m_cameraPreview->setTransform(tk::AffineTransform::identity());
  m_cameraPreview->setFrame(m_geometry.previewFrame);
  const tk::Rect previewBounds = m_cameraPreview->bounds();
  m_overlay->view()->setFrame(previewBounds);
  m_cameraFocusViewController->view()->setFrame(previewBounds);
  const tk::AffineTransform zoom = m_previewImageView->transform();
  m_previewImageView->setTransform(tk::AffineTransform::identity());
  m_previewImageView->setFrame(previewBounds);
  m_previewImageView->setTransform(zoom);
  tk::View::performWithoutAnimation([this] { setAspectRatio(); });

  const tk::Rect preview = m_geometry.previewFrame;
  const double freeSpace = H - bottomInset - (preview.origin.y + preview.size.height) - kBarHeight;
  if (freeSpace > 0.0) m_cameraBottomView->setTransform(tk::AffineTransform::makeTranslation(0.0, -freeSpace / 2.0));
  layoutGridView();

  m_messageLabel->setFrame(tk::Rect(40.0, H / 2.0 - 80.0, std::max(0.0, W - 80.0), 100.0));
  m_tryAgainButton->setFrame(tk::Rect(W / 2.0 - 80.0, H / 2.0 + 30.0, 160.0, 44.0));
  layoutZoomView();
}

tk::Rect PigmoraCameraViewController::gridViewFrame() const { return gridFrame(m_geometry, m_aspectRatioShowing); }

void PigmoraCameraViewController::layoutGridView() {
  if (!m_gridView) return;
  // The lines keep their places on the frame; the clip shows them only between the toolbar and the bar.
  const tk::Rect frame = gridViewFrame();
  const tk::Rect toolbar = m_toolbar->frame();
  const double top = std::max(frame.origin.y, toolbar.origin.y + toolbar.size.height);
  const double bottom = std::min(frame.origin.y + frame.size.height, m_cameraBottomView->frame().origin.y);
  const tk::Rect shown(frame.origin.x, top, frame.size.width, std::max(0.0, bottom - top));
  m_gridClipView->setFrame(shown);
  m_gridView->setFrame(tk::Rect(frame.origin.x - shown.origin.x, frame.origin.y - shown.origin.y, frame.size.width,
                                frame.size.height));
}

void PigmoraCameraViewController::setAspectRatio() {
  if (m_aspectRatioShowing) {
    m_previewImageView->setContentMode(tk::ContentMode::ScaleAspectFit);
    m_cameraPreview->setTransform(tk::AffineTransform::makeTranslation(0.0, -m_geometry.aspectRatioOffset));
    m_topMask->setFrame(m_geometry.topMaskExpanded);
    m_bottomMask->setFrame(m_geometry.bottomMaskExpanded);
  } else {
    m_previewImageView->setContentMode(tk::ContentMode::ScaleAspectFill);
    m_cameraPreview->setTransform(tk::AffineTransform::identity());
    m_topMask->setFrame(m_geometry.topMaskCollapsed);
    m_bottomMask->setFrame(m_geometry.bottomMaskCollapsed);
  }
}

void PigmoraCameraViewController::toggleAspectRatio() {
  m_aspectRatioShowing = !m_aspectRatioShowing;
  showSymbol(*m_aspectRatioButton, m_aspectRatioShowing ? kAspectRatio1x1Symbol : kAspectRatio4x3Symbol,
             m_aspectRatioShowing ? "1:1" : "4:3");
  if (m_topMask->isHidden()) {
    m_topMask->setFrame(m_geometry.topMaskCollapsed);
    m_bottomMask->setFrame(m_geometry.bottomMaskCollapsed);
    m_topMask->setHidden(false);
    m_bottomMask->setHidden(false);
  }
  tk::View::animate(kPageAnimation, [this] {
    setAspectRatio();
    if (m_gridViewShowing) layoutGridView();
    layoutZoomView();
  });
}

void PigmoraCameraViewController::showGridView(bool show, bool animated) {
  if (show) {
    if (!m_gridView) {
      m_gridClipView = tk::View::make();
      m_gridClipView->setClipsToBounds(true);
      m_gridClipView->setUserInteractionEnabled(false);
      view()->insertSubviewBelow(m_gridClipView, m_topMask.get());
      m_gridView = GridView::make(view()->bounds());
      m_gridView->setAlpha(0.0);
      m_gridView->setUserInteractionEnabled(false);
      m_gridClipView->addSubview(m_gridView);
    }
    m_gridView->setHidden(false);
  }
  if (!m_gridView) return;
  layoutGridView();
  std::weak_ptr<bool> alive = m_alive;
  auto change = [this, show] { m_gridView->setAlpha(show ? 0.4 : 0.0); };
  auto done = [this, alive, show](bool) {
    if (alive.lock() && !show && m_gridView) m_gridView->setHidden(true);
  };
  if (animated) {
    tk::View::animate(kPageAnimation, change, done);
  } else {
    change();
    done(true);
  }
}

void PigmoraCameraViewController::toggleGridView() {
  m_gridViewShowing = !m_gridViewShowing;
  showGridView(m_gridViewShowing, true);
}

// --- Orientation ---

void PigmoraCameraViewController::setOrientation(int deviceOrientation) {
  m_orientation = storedOrientation(m_orientation, deviceOrientation);
  // The desktop lays out as the tablet does: the toolbar's icons are never turned.
}

int PigmoraCameraViewController::orientation() {
  setOrientation(MotionUtility::sharedInstance().deviceOrientation());
  return m_orientation;
}

// --- Buttons ---

void PigmoraCameraViewController::enableButtons(bool enable) {
  for (const tk::ButtonPtr& button : {m_cameraButton, m_dismissButton}) {
    button->setUserInteractionEnabled(enable);
    button->setEnabled(enable);
  }
  if (m_gridViewShowing) showGridView(enable, false);
  enableToolbarButtons(enable);
  if (enable) {
    enableVolumeButtonController();
    enableZoomGestures();
  } else {
    disableZoomGestures();
  }
}

void PigmoraCameraViewController::enableToolbarButtons(bool enable) {
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  m_flashButton->setEnabled(enable && device && device->hasFlash());
  m_gridButton->setEnabled(enable);
  m_aspectRatioButton->setEnabled(enable);
  m_flipButton->setEnabled(enable && hasFrontAndBackCameras());
  m_flipButton->setHidden(!hasFrontAndBackCameras());
}

void PigmoraCameraViewController::setButtonForFlashMode() {
  m_flashMode = flashMode();
  showSymbol(*m_flashButton, flashSymbol(m_flashMode), flashTitle(m_flashMode));
  const std::optional<camera::CameraDevice> device = m_session->currentDevice();
  m_hasFlash = device && device->hasFlash();
  m_flashButton->setEnabled(m_hasFlash);
  m_flashButton->setHidden(!m_hasFlash);
}

// --- Volume keys ---

bool PigmoraCameraViewController::useVolumeSnap() const { return !m_session->devices().empty(); }

VolumeButtonController* PigmoraCameraViewController::volumeButtonController() {
  if (!useVolumeSnap()) return nullptr;
  if (!m_volumeButtonController) {
    m_volumeButtonController = std::make_unique<VolumeButtonController>();
    std::weak_ptr<bool> alive = m_alive;
    m_volumeButtonController->setAction([this, alive] {
      if (!alive.lock()) return;
      if (tk::Application::shared().isIgnoringInteractionEvents() || !cameraShowing()) return;
      if (!m_cameraButton->isUserInteractionEnabled() || m_cameraButton->alpha() == 0.0 || m_cameraButton->isHidden()) {
        return;
      }
      cameraTouched();
    });
  }
  return m_volumeButtonController.get();
}

void PigmoraCameraViewController::enableVolumeButtonController() {
  if (VolumeButtonController* controller = volumeButtonController()) controller->enable();
}

void PigmoraCameraViewController::disableVolumeButtonController() {
  if (useVolumeSnap() && m_volumeButtonController) m_volumeButtonController->disable();
}
