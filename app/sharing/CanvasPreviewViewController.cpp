#include "app/sharing/CanvasPreviewViewController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/sharing/CanvasShareUtility.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/FlexibleSize.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

using Mask = tk::AutoresizingMask;

const char* const kBackgroundImageName = "canvasPreviewBackground";
const char* const kShadowImageName = "canvasPreviewShadow";
const char* const kForegroundImageName = "canvasPreviewForeground";

// The parallax of the back layer, and the scroll view's zoom range.
constexpr double kBackgroundParallaxScale = 1.004, kMinimumZoomScale = 1.0, kMaximumZoomScale = 3.0;
// The fade of a layout; the swing's first tilt in degrees, its first step's duration and its steps.
constexpr double kLayoutFadeDuration = 0.2, kSwingTilt = 10.0, kSwingDuration = 0.25;
constexpr int kNumberOfSwings = 6;
constexpr double kDegreesToRadians = 0.0174532925;
// The poster's curl waits a moment and lasts 0.6 s (single precision); a double tap zooms after 0.2 s.
constexpr double kPosterCurlDelay = 0.01, kPosterCurlDuration = double(0.6f), kDoubleTapZoomDelay = 0.2;

// The scene's layout as fractions of its size: the canvas area in the upper part of the wall, the
// foreground area below it, and the shadow from above over the upper part.
constexpr double kCanvasAreaLeft = 0.08, kCanvasAreaTop = 0.05, kCanvasAreaWidth = 0.84, kCanvasAreaHeight = 0.56;
constexpr double kForegroundAreaTop = 0.6, kShadowHeight = 0.5;
// How the smaller displays move the areas (points).
constexpr double kSmallDisplayShift = 24.0, kSafeAreaShift = 44.0;
// The framed canvas hangs from a point a quarter of its height below its top edge.
constexpr double kSwingAnchorY = 0.25;

bool motionDisabled() { return AppSettingsReader::current().disableMotion(); }

// The canvas types of one product that the frame arrows step through, in order.
constexpr std::int32_t kFirstCanvas = 0, kLastCanvas = 5, kFirstFramedPrint = 6, kLastFramedPrint = 11;

}  // namespace

CanvasPreviewViewController::CanvasPreviewViewController() = default;

CanvasPreviewViewController::~CanvasPreviewViewController() {
  if (m_scrollView) m_scrollView->setDelegate(nullptr);
  tk::MainQueue::cancelAll(this);
}

CanvasPreviewViewControllerPtr CanvasPreviewViewController::make() {
  return std::make_shared<CanvasPreviewViewController>();
}

std::weak_ptr<CanvasPreviewViewController> CanvasPreviewViewController::weakSelf() {
  return sharedAs<CanvasPreviewViewController>();
}

tk::View& CanvasPreviewViewController::canvasView() { return *m_backgroundCanvasPreviewView->view(); }

// ---- The scene

// The interface's layout, at the default size; viewDidLoad gives the scene its size and builds the rest.
void CanvasPreviewViewController::loadView() {
  const double w = kDefaultWidth, h = kDefaultHeight;
  auto root = tk::View::make(tk::Rect(0.0, 0.0, w, h));
  root->setBackgroundColor(tk::Color::black());
  root->setAutoresizingMask(kFlexibleSize);

  m_fullView = tk::View::make(tk::Rect(0.0, 0.0, w, h));
  m_fullView->setAutoresizingMask(kFlexibleSize);
  root->addSubview(m_fullView);

  m_backgroundView = tk::View::make(tk::Rect(0.0, 0.0, w, h));
  m_backgroundView->setAutoresizingMask(kFlexibleSize);
  m_fullView->addSubview(m_backgroundView);

  m_backgroundWallView = tk::ImageView::make(tk::Rect(0.0, 0.0, w, h));
  m_backgroundWallView->setAutoresizingMask(kFlexibleSize);
  m_backgroundView->addSubview(m_backgroundWallView);

  m_backgroundShadowScaleableView = tk::ImageView::make(tk::Rect(0.0, 0.0, w, h * kShadowHeight));
  m_backgroundShadowScaleableView->setAutoresizingMask(kFlexibleSize);
  m_backgroundShadowScaleableView->setContentMode(tk::ContentMode::ScaleToFill);
  m_backgroundShadowScaleableView->setImage(tk::Image::named(kShadowImageName));
  m_backgroundView->addSubview(m_backgroundShadowScaleableView);

  m_backgroundCanvasAreaView = tk::View::make(
      tk::Rect(w * kCanvasAreaLeft, h * kCanvasAreaTop, w * kCanvasAreaWidth, h * kCanvasAreaHeight));
  m_backgroundCanvasAreaView->setAutoresizingMask(kFlexibleSize | Mask::FlexibleLeftMargin | Mask::FlexibleRightMargin |
                                                  Mask::FlexibleTopMargin | Mask::FlexibleBottomMargin);
  m_backgroundCanvasAreaView->setUserInteractionEnabled(false);
  m_backgroundView->addSubview(m_backgroundCanvasAreaView);

  m_foregroundScaleableAreaView =
      tk::View::make(tk::Rect(0.0, h * kForegroundAreaTop, w, h * (1.0 - kForegroundAreaTop)));
  m_foregroundScaleableAreaView->setAutoresizingMask(kFlexibleSize | Mask::FlexibleTopMargin);
  m_foregroundScaleableAreaView->setUserInteractionEnabled(false);
  m_fullView->addSubview(m_foregroundScaleableAreaView);

  // The figure at its own size on the bottom edge: the picture is drawn at the wall's scale.
  const tk::ImagePtr figure = tk::Image::named(kForegroundImageName);
  const double figureHeight = figure ? figure->size().height : 0.0;
  m_foregroundScaleableView = tk::ImageView::make(tk::Rect(0.0, h - figureHeight, w, figureHeight));
  m_foregroundScaleableView->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleTopMargin);
  m_foregroundScaleableView->setContentMode(tk::ContentMode::Center);
  m_foregroundScaleableView->setUserInteractionEnabled(false);
  m_foregroundScaleableView->setImage(figure);
  m_fullView->addSubview(m_foregroundScaleableView);

  setView(root);
}

void CanvasPreviewViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  tk::View& root = *view();
  const tk::Size preferred = preferredContentSize();
  if (preferred.width > 0.0 && preferred.height > 0.0) root.setFrame(tk::Rect(tk::Point(), preferred));

  if (DeviceUtility::has3Point5InchDisplay()) {
    tk::Rect area = m_foregroundScaleableAreaView->frame();
    area.origin.y += kSmallDisplayShift;
    area.size.height -= kSmallDisplayShift;
    m_foregroundScaleableAreaView->setFrame(area);
    tk::Rect canvas = m_backgroundCanvasAreaView->frame();
    canvas.size.height += kSmallDisplayShift;
    m_backgroundCanvasAreaView->setFrame(canvas);
  } else if (DeviceUtility::safeAreaInsets().top != 0.0) {
    tk::Rect canvas = m_backgroundCanvasAreaView->frame();
    canvas.origin.y -= kSafeAreaShift;
    canvas.size.height += kSafeAreaShift;
    m_backgroundCanvasAreaView->setFrame(canvas);
  }

  if (const tk::ImagePtr wall = tk::Image::named(kBackgroundImageName))
    m_backgroundWallView->setBackgroundColor(tk::Color::pattern(wall->pixels()));

  m_foregroundScaleableViewWidth = m_foregroundScaleableView->frame().size.width;
  m_foregroundScaleableViewHeight = m_foregroundScaleableView->frame().size.height;
  m_maximumScale = DeviceUtility::isIPad() ? 2.2 : 2.0;

  m_backgroundCanvasPreviewView = CanvasPreviewView::make();
  m_backgroundView->addSubview(m_backgroundCanvasPreviewView->view());
  canvasView().setCenter(PositioningRectCenter(m_backgroundCanvasAreaView->frame()));

  m_canvasType = 0;
  m_zoomFactorForCanvasType = 1.0;

  // The single tap does not wait for the double tap: the first tap of a double tap is a tap too.
  m_singleTap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) { viewTapped(recognizer); });
  m_doubleTap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) { toggleZoom(recognizer); });
  m_doubleTap->setNumberOfTapsRequired(2);
  m_singleTap->setDelegate(&m_tapsTogether);
  m_doubleTap->setDelegate(&m_tapsTogether);
  root.addGestureRecognizer(m_singleTap);
  root.addGestureRecognizer(m_doubleTap);

  const tk::Rect bounds = root.bounds();
  m_foregroundScaleableView->layer().setAnchorPoint(tk::Point(0.5, 1.0));
  m_foregroundScaleableView->setCenter(tk::Point(m_foregroundScaleableView->center().x, bounds.size.height));
  m_backgroundShadowScaleableView->layer().setAnchorPoint(tk::Point(0.5, 0.0));
  m_backgroundShadowScaleableView->setCenter(tk::Point(m_backgroundShadowScaleableView->center().x, 0.0));

  m_swingAnimation = true;

  if (!m_parallaxView) {
    m_parallaxView = ParallaxView::make(root.frame());
    m_backgroundView->removeFromSuperview();
    m_foregroundScaleableView->removeFromSuperview();
    m_parallaxView->setFrontView(m_foregroundScaleableView);
    m_fullView->addSubview(m_parallaxView);
  }
  m_parallaxView->setMotionControl(!motionDisabled());
  m_parallaxView->setBackgroundView(m_backgroundView, kBackgroundParallaxScale);

  m_scrollView = tk::ScrollView::make(bounds);
  m_scrollView->setBackgroundColor(tk::Color::black());
  m_scrollView->setDelegate(this);
  m_scrollView->setBounces(false);
  m_scrollView->setBouncesZoom(false);
  m_scrollView->setClipsToBounds(false);
  m_fullView->removeFromSuperview();
  m_scrollView->setContentSize(m_fullView->bounds().size);
  m_scrollView->setAutoresizingMask(m_fullView->autoresizingMask());
  m_scrollView->addSubview(m_fullView);
  m_scrollView->setMinimumZoomScale(kMinimumZoomScale);
  m_scrollView->setMaximumZoomScale(kMaximumZoomScale);
  root.addSubview(m_scrollView);
}

// ---- Setting the canvas

// animated: a first setting always animates; an update animates when the product changes or the size
// differs from the stored one (compared before rounding).
void CanvasPreviewViewController::setImage(const tk::ImagePtr& image, const tk::Size& inches, std::int32_t canvasType,
                                           bool updating) {
  const bool animated = !updating || productTypeWillChange(canvasType) || inches.width != m_canvasSize.width ||
                        inches.height != m_canvasSize.height;
  m_image = image;
  m_canvasSize = tk::Size(double(std::round(float(inches.width))), double(std::round(float(inches.height))));
  m_canvasType = canvasType;
  layoutViews(animated);
}

void CanvasPreviewViewController::setImage(const tk::ImagePtr& image, const tk::Size& inches, std::int32_t canvasType) {
  setImage(image, inches, canvasType, false);
}

void CanvasPreviewViewController::setImageForCanvasMaxSize(const tk::ImagePtr& image, const tk::Size& maxInches,
                                                           std::int32_t canvasType) {
  const tk::Size imageSize = image ? image->size() : tk::Size();
  const tk::Size inches =
      PositioningUtility::resizedImageSizeForImageSize(imageSize, tk::ContentMode::ScaleAspectFit, maxInches);
  setImage(image, inches, canvasType);
}

void CanvasPreviewViewController::setImageForPixelSize(const tk::ImagePtr& image, const tk::Size& points,
                                                       std::int32_t canvasType) {
  setImage(image, tk::Size(points.width / kPixelsToInches, points.height / kPixelsToInches), canvasType);
}

void CanvasPreviewViewController::setImageForPixelMaxSize(const tk::ImagePtr& image, const tk::Size& maxPoints,
                                                          std::int32_t canvasType) {
  setImageForCanvasMaxSize(image, tk::Size(maxPoints.width / kPixelsToInches, maxPoints.height / kPixelsToInches),
                           canvasType);
}

void CanvasPreviewViewController::setImage(const tk::ImagePtr& image) {
  setImage(image, m_canvasSize, m_canvasType, true);
}

void CanvasPreviewViewController::setCanvasType(std::int32_t canvasType) { setCanvasType(canvasType, m_canvasSize); }

void CanvasPreviewViewController::setCanvasType(std::int32_t canvasType, const tk::Size& inches) {
  const bool productChanges = productTypeWillChange(canvasType);
  setImage(m_image, inches, canvasType, true);
  if (!m_delegate) return;
  if (productChanges)
    m_delegate->canvasPreviewViewControllerDidChangeProductType(*this,
                                                                CanvasShareUtility::productTypeForCanvasType(canvasType));
  m_delegate->canvasPreviewViewControllerDidChangeCanvasType(*this, canvasType);
}

void CanvasPreviewViewController::setCanvasSize(const tk::Size& inches) {
  setImage(m_image, inches, m_canvasType, true);
  if (m_delegate) m_delegate->canvasPreviewViewControllerDidChangeCanvasSize(*this, m_canvasSize);
}

void CanvasPreviewViewController::toggleFrameWithCanvasType(std::int32_t canvasType) {
  setImage(m_image, m_canvasSize, canvasType, true);
  if (m_delegate) m_delegate->canvasPreviewViewControllerDidChangeCanvasType(*this, canvasType);
}

void CanvasPreviewViewController::toggleFrameLeft() {
  const std::int32_t product = CanvasShareUtility::productTypeForCanvasType(m_canvasType);
  if (product == CanvasShareUtility::kProductTypeFramedPrint)
    toggleFrameWithCanvasType(m_canvasType >= kLastFramedPrint ? kFirstFramedPrint : m_canvasType + 1);
  else if (product == CanvasShareUtility::kProductTypeCanvas)
    toggleFrameWithCanvasType(m_canvasType >= kLastCanvas ? kFirstCanvas : m_canvasType + 1);
}

void CanvasPreviewViewController::toggleFrameRight() {
  const std::int32_t product = CanvasShareUtility::productTypeForCanvasType(m_canvasType);
  if (product == CanvasShareUtility::kProductTypeFramedPrint)
    toggleFrameWithCanvasType(m_canvasType <= kFirstFramedPrint ? kLastFramedPrint : m_canvasType - 1);
  else if (product == CanvasShareUtility::kProductTypeCanvas)
    toggleFrameWithCanvasType(m_canvasType <= kFirstCanvas ? kLastCanvas : m_canvasType - 1);
}

bool CanvasPreviewViewController::productTypeWillChange(std::int32_t canvasType) const {
  return CanvasShareUtility::productTypeForCanvasType(canvasType) !=
         CanvasShareUtility::productTypeForCanvasType(m_canvasType);
}

void CanvasPreviewViewController::clearImage() {
  m_image = nullptr;
  if (m_backgroundCanvasPreviewView) m_backgroundCanvasPreviewView->clearImage();
}

void CanvasPreviewViewController::setShowForegroundView(bool show) {
  m_showForegroundView = show;
  if (m_foregroundScaleableView) m_foregroundScaleableView->setHidden(!show);
}

// ---- Laying out

// The framed canvas is sized at 32 points per inch, then the canvas and the figure are scaled together:
// by as much as fits the canvas into its area (less for the matted frames), at least by as much as the
// scene grew since it was built, at most maximumScale. A change of zoom factor, or an animated change,
// fades the canvas out and in over 0.2 s; an animated change swings it in between.
void CanvasPreviewViewController::layoutViews(bool animated) {
  if (!isViewLoaded()) loadViewIfNeeded();
  const double z1 = CanvasPreviewView::zoomFactorForCanvasType(m_canvasType);
  const double z0 = m_zoomFactorForCanvasType;
  const bool animate = animated || z1 != z0;
  const double duration = animate ? kLayoutFadeDuration : 0.0;
  const std::weak_ptr<CanvasPreviewViewController> weak = weakSelf();

  tk::View::animate(duration, [this, animate] {
    if (animate) canvasView().setAlpha(0.0);
  }, [weak, animated, animate, duration, z1](bool) {
    const auto self = weak.lock();
    if (!self) return;
    tk::View& canvas = self->canvasView();
    canvas.setTransform(tk::AffineTransform::identity());
    self->m_backgroundCanvasPreviewView->setImage(self->m_image, self->m_canvasSize, self->m_canvasType);

    const double s0 = kPixelsToInches / CanvasPreviewView::kPixelsToInches;
    self->m_scaleTransform = tk::AffineTransform::makeScale(s0, s0);
    canvas.setTransform(self->m_scaleTransform);

    const tk::Size onWall = self->m_scaleTransform.apply(self->m_backgroundCanvasPreviewView->size());
    const tk::Size fitted = PositioningUtility::resizedImageSizeForImageSize(
        onWall, tk::ContentMode::ScaleAspectFit, self->m_backgroundCanvasAreaView->bounds().size);
    double r = onWall.width > 0.0 ? fitted.width / onWall.width : 0.0;
    self->m_zoomFactorForCanvasType = z1;
    r *= z1;
    tk::View& root = *self->view();
    const double q = self->m_foregroundScaleableViewWidth > 0.0
                         ? root.bounds().size.width / self->m_foregroundScaleableViewWidth
                         : 1.0;
    CLog::Format("%f", r);
    const double scale = std::min(self->m_maximumScale, std::max(r, q));

    self->m_scaleTransform = tk::AffineTransform::makeScale(s0 * scale, s0 * scale);
    canvas.setTransform(self->m_scaleTransform);
    const double h = self->m_scaleTransform.apply(canvas.bounds().size).height;

    // The figure grows about its feet and is pushed down so that its top stays within its area.
    const double areaTop = self->m_foregroundScaleableAreaView->frame().origin.y;
    const double top = root.bounds().size.height - scale * self->m_foregroundScaleableViewHeight;
    const double shift = areaTop > top ? areaTop - top : 0.0;
    const tk::AffineTransform foreground =
        tk::AffineTransform::makeScale(scale, scale).concat(tk::AffineTransform::makeTranslation(0.0, shift));
    const tk::AffineTransform shadow = tk::AffineTransform::makeScale(scale, scale);

    const tk::Point centre = PositioningRectCenter(self->m_backgroundCanvasAreaView->frame());
    canvas.setCenter(centre);
    if (self->m_swingAnimation) {
      canvas.layer().setAnchorPoint(tk::Point(0.5, kSwingAnchorY));
      canvas.setCenter(tk::Point(centre.x, centre.y - h * kSwingAnchorY));
    }

    tk::View::animate(duration, [self, foreground, shadow] {
      self->m_foregroundScaleableView->setTransform(foreground);
      self->m_backgroundShadowScaleableView->setTransform(shadow);
    }, [weak, animated, animate, duration](bool) {
      const auto self = weak.lock();
      if (!self) return;
      if (animated && self->m_swingAnimation && duration != 0.0) self->beginSwingAnimation();
      tk::View::animate(duration, [self, animate] {
        if (animate) self->canvasView().setAlpha(1.0);
      });
    });
  });
}

// ---- Swinging

void CanvasPreviewViewController::updateTiltTransform(double angle) {
  canvasView().setTransform(m_scaleTransform.rotated(angle + std::numbers::pi));
}

void CanvasPreviewViewController::beginSwingAnimation() {
  if (motionDisabled()) return;
  if (m_canvasType != CanvasShareUtility::kCanvasTypePoster) {
    beginSwingAnimationWithTilt(kSwingTilt, kSwingDuration);
    return;
  }
  // The poster unrolls: the painting curls down into view, then its edges appear.
  CanvasPreviewView& poster = *m_backgroundCanvasPreviewView;
  const tk::ImageViewPtr edges[] = {poster.leftView(), poster.rightView(), poster.topView(), poster.bottomView()};
  poster.imageView()->setHidden(true);
  for (const auto& edge : edges) edge->setHidden(true);
  const std::weak_ptr<CanvasPreviewViewController> weak = weakSelf();
  tk::MainQueue::after(kPosterCurlDelay, [weak] {
    const auto self = weak.lock();
    if (!self) return;
    const tk::ImageViewPtr image = self->m_backgroundCanvasPreviewView->imageView();
    tk::View::transition(image.get(), kPosterCurlDuration, tk::AnimationOptions::TransitionCurlDown,
                         [image] { image->setHidden(false); },
                         [weak](bool) {
                           const auto self = weak.lock();
                           if (!self) return;
                           const CanvasPreviewView& poster = *self->m_backgroundCanvasPreviewView;
                           for (const auto& edge : {poster.leftView(), poster.rightView(), poster.topView(),
                                                    poster.bottomView()})
                             edge->setHidden(false);
                         });
  }, this);
}

void CanvasPreviewViewController::beginSwingAnimationWithTilt(double tiltDegrees, double swingDuration) {
  if (motionDisabled()) return;
  canvasView().setTransform(m_scaleTransform.rotated(tiltDegrees * kDegreesToRadians));
  nextSwingAnimation(-tiltDegrees, swingDuration, 2, kNumberOfSwings);
}

// Each step swings to the other side by half as far and a hundredth of a second faster; the last one
// comes to rest.
void CanvasPreviewViewController::nextSwingAnimation(double tiltDegrees, double swingDuration, int swingNumber,
                                                     int numberOfSwings) {
  const std::weak_ptr<CanvasPreviewViewController> weak = weakSelf();
  tk::View::animate(swingDuration, 0.0, tk::AnimationOptions::AllowUserInteraction, [this, tiltDegrees] {
    canvasView().setTransform(m_scaleTransform.rotated(tiltDegrees * kDegreesToRadians));
  }, [weak, tiltDegrees, swingDuration, swingNumber, numberOfSwings](bool) {
    const auto self = weak.lock();
    if (!self || tiltDegrees == 0.0) return;
    if (swingNumber == numberOfSwings)
      self->nextSwingAnimation(0.0, swingDuration, swingNumber, numberOfSwings);
    else
      self->nextSwingAnimation(-tiltDegrees / 2.0, swingDuration - 0.01, swingNumber + 1, numberOfSwings);
  });
}

// ---- Zooming and taps

bool CanvasPreviewViewController::isZoomed() const {
  return m_scrollView && m_scrollView->zoomScale() != m_scrollView->minimumZoomScale();
}

tk::Rect CanvasPreviewViewController::zoomRectForScale(float scale, const tk::Point& center) const {
  const tk::Size bounds = m_scrollView->bounds().size;
  const double width = bounds.width / double(scale), height = bounds.height / double(scale);
  return tk::Rect(center.x - width / 2.0, center.y - height / 2.0, width, height);
}

void CanvasPreviewViewController::zoomRectWithCenter(const tk::Point& center) {
  const double minimum = m_scrollView->minimumZoomScale(), maximum = m_scrollView->maximumZoomScale();
  if (m_scrollView->zoomScale() == minimum) {
    if (minimum != maximum) m_scrollView->zoomToRect(zoomRectForScale(float(maximum), center), true);
  } else {
    m_scrollView->zoomToRect(zoomRectForScale(float(minimum), center), true);
  }
}

void CanvasPreviewViewController::viewTapped(tk::GestureRecognizer& recognizer) {
  if (recognizer.state() != tk::GestureRecognizerState::Recognized) return;
  if (m_delegate) m_delegate->canvasPreviewViewControllerDidTap(*this, recognizer.view());
}

void CanvasPreviewViewController::toggleZoom(tk::GestureRecognizer& recognizer) {
  if (recognizer.state() != tk::GestureRecognizerState::Recognized) return;
  const tk::Point location = recognizer.locationInView(m_scrollView->subviews().front().get());
  const std::weak_ptr<CanvasPreviewViewController> weak = weakSelf();
  tk::MainQueue::after(kDoubleTapZoomDelay, [weak, location] {
    if (const auto self = weak.lock()) self->zoomRectWithCenter(location);
  }, this);
}

tk::View* CanvasPreviewViewController::viewForZoomingInScrollView(tk::ScrollView&) { return m_fullView.get(); }

// One remembered value for the whole process, as the share screen sees one preview at a time.
void CanvasPreviewViewController::scrollViewDidZoom(tk::ScrollView&) {
  static bool s_wasZoomed = false;
  const bool zoomed = isZoomed();
  if (zoomed == s_wasZoomed) return;
  s_wasZoomed = zoomed;
  if (m_delegate) m_delegate->canvasPreviewViewControllerWillZoom(*this, zoomed);
}

tk::Size CanvasPreviewViewController::sizeInInches() {
  const tk::Size points = view()->bounds().size;
  return tk::Size(points.width / kPixelsToInches, points.height / kPixelsToInches);
}

// ---- Life cycle

void CanvasPreviewViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  view()->setClipsToBounds(true);
  m_parallaxView->setMotionControl(!motionDisabled());
}

// The desktop's window keeps its own size rules; the scene only stops clipping.
void CanvasPreviewViewController::viewDidAppear(bool animated) {
  tk::ViewController::viewDidAppear(animated);
  view()->setClipsToBounds(false);
}

void CanvasPreviewViewController::viewWillDisappear(bool animated) {
  tk::ViewController::viewWillDisappear(animated);
  view()->setClipsToBounds(true);
  m_parallaxView->setMotionControl(false);
}

void CanvasPreviewViewController::viewDidDisappear(bool animated) {
  tk::ViewController::viewDidDisappear(animated);
  m_scrollView->setZoomScale(m_scrollView->minimumZoomScale());
}

void CanvasPreviewViewController::viewWillLayoutSubviews() {
  tk::ViewController::viewWillLayoutSubviews();
  layoutViews(false);
}

void CanvasPreviewViewController::willRotate() { m_scrollView->setZoomScale(m_scrollView->minimumZoomScale()); }
