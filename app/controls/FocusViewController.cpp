#include "app/controls/FocusViewController.h"

#include <QPainter>

#include <limits>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/animation/Animation.h"

namespace {

// A square frame in the tint colour, for a screen that gives no indicator artwork.
tk::ImageViewPtr drawnIndicator(double side) {
  const int pixels = static_cast<int>(side * 2.0);
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(QPen(AppAppearance::defaultTintColor().toQt(), 3.0));
  painter.drawRect(QRectF(1.5, 1.5, pixels - 3.0, pixels - 3.0));
  painter.end();
  auto view = tk::ImageView::make(tk::Rect(0.0, 0.0, side, side));
  view->setImage(tk::Image::make(image, 2.0));
  return view;
}

}  // namespace

bool FocusViewController::useExposureAdjustment() {
  static const bool use = DeviceUtility::iOSVersionGreaterThanOrEqualTo("8.0");
  return use;
}

FocusViewController::FocusViewController(tk::ImageViewPtr pointFocusView, tk::ImageViewPtr autoFocusView)
    : m_pointFocusView(pointFocusView ? std::move(pointFocusView) : drawnIndicator(kPointFocusSide)),
      m_autoFocusView(autoFocusView ? std::move(autoFocusView) : drawnIndicator(kAutoFocusSide)) {}

FocusViewController::~FocusViewController() = default;

void FocusViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  m_pointFocusView->removeFromSuperview();
  m_autoFocusView->removeFromSuperview();
  if (useExposureAdjustment()) {
    m_exposureView = ExposureView::exposureView();
    m_pointFocusView->addSubview(m_exposureView);
  }
}

void FocusViewController::animatePresentFocusView(const tk::ViewPtr& focusView, const tk::Point& point) {
  const tk::Size size = focusView->bounds().size;
  const double w = size.width;
  const double h = size.height;
  focusView->setAlpha(0.0);
  view()->addSubview(focusView);
  focusView->setFrame(tk::Rect(point.x - w, point.y - h, 2.0 * w, 2.0 * h));
  std::weak_ptr<tk::View> weak = focusView;
  tk::View::animate(
      kPresentDuration,
      [focusView, point, w, h] {
        focusView->setFrame(tk::Rect(point.x - w / 2.0, point.y - h / 2.0, w, h));
        focusView->setAlpha(1.0);
      },
      [weak](bool finished) {
        const tk::ViewPtr shown = weak.lock();
        if (!finished || !shown || shown->superview() == nullptr) return;
        auto pulse = tk::BasicAnimation::make("opacity");
        pulse->toValue = kPulseOpacity;
        pulse->duration = kPulseDuration;
        pulse->autoreverses = true;
        pulse->repeatCount = std::numeric_limits<float>::max();
        shown->layer().addAnimation(pulse, kPulseAnimationKey);
      });
}

void FocusViewController::animateDismissFocusView(const tk::ViewPtr& focusView, bool animated) {
  focusView->layer().removeAllAnimations();
  if (!animated) {
    focusView->setAlpha(0.0);
    focusView->removeFromSuperview();
    return;
  }
  std::weak_ptr<tk::View> weak = focusView;
  tk::View::animate(
      kDismissDuration, [focusView] { focusView->setAlpha(0.0); },
      [weak](bool finished) {
        if (const tk::ViewPtr dismissed = weak.lock(); dismissed && finished) dismissed->removeFromSuperview();
      });
}

void FocusViewController::setExposureViewFrameIsAtRight(bool atRight) {
  if (!m_exposureView) return;
  const tk::Size indicator = m_pointFocusView->bounds().size;
  const double e = m_exposureView->bounds().size.width;
  const double x = atRight ? indicator.width + kExposureViewGap + e / 2.0 : -e / 2.0 - kExposureViewGap;
  m_exposureView->setCenter(tk::Point(x, indicator.height / 2.0));
}

void FocusViewController::presentPointFocusView(const tk::Point& point) {
  loadViewIfNeeded();
  if (useExposureAdjustment() && m_exposureView) {
    m_exposureView->setValue(0.5, false);
    m_exposureView->setShowValueLines(false);
    const double w = m_pointFocusView->bounds().size.width;
    setExposureViewFrameIsAtRight(point.x + w / 2.0 <= view()->bounds().size.width);
  }
  animatePresentFocusView(m_pointFocusView, point);
}

void FocusViewController::presentAutoFocusView(const tk::Point& point) {
  loadViewIfNeeded();
  if (useExposureAdjustment() && isPointFocusViewActive()) animateDismissFocusView(m_pointFocusView, true);
  animatePresentFocusView(m_autoFocusView, point);
}

void FocusViewController::dismissPointFocusView() {
  if (useExposureAdjustment()) {
    dimPointFocusView();
  } else {
    dismissFocusView(true);
  }
}

void FocusViewController::dismissFocusView(bool animated) {
  animateDismissFocusView(isPointFocusViewActive() ? m_pointFocusView : m_autoFocusView, animated);
}

void FocusViewController::dimPointFocusView() {
  m_pointFocusView->layer().removeAllAnimations();
  if (!isPointFocusViewActive()) return;
  if (m_exposureView) m_exposureView->setShowValueLines(false, true);
  tk::View::animate(kDimDuration, [this] { m_pointFocusView->setAlpha(kDimmedAlpha); });
}

void FocusViewController::undimPointFocusView() {
  m_pointFocusView->layer().removeAllAnimations();
  if (!isPointFocusViewActive()) return;
  if (m_exposureView) m_exposureView->setShowValueLines(true, true);
  tk::View::animate(kDimDuration, [this] { m_pointFocusView->setAlpha(1.0); });
  m_dimEvent.schedule(tk::Clock::shared().now() + kBrightHold, [this] {
    m_dimEvent.fired();
    dimPointFocusView();
  }, this);
}

void FocusViewController::setExposureViewMidpointValue(double midpoint) {
  if (m_exposureView) m_exposureView->setMidpointValue(midpoint);
  undimPointFocusView();
}

void FocusViewController::setExposureViewValue(double value) {
  if (m_exposureView) m_exposureView->setValue(value, true);
  undimPointFocusView();
}

void FocusViewController::resetExposureViewMidpointAndValue() {
  if (!m_exposureView) return;
  m_exposureView->setMidpointValue(0.5);
  m_exposureView->setValue(0.5, false);
}
