#include "app/controls/ZoomableContentViewController.h"

#include <algorithm>
#include <cmath>

#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/controls/Slider.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"

using tk::EdgeInsets;
using tk::Point;
using tk::Rect;
using tk::Size;

namespace {

// The angle of the last valid orientation any controller was turned to.
double g_rememberedOrientationAngle = 0.0;

}  // namespace

ZoomableContentViewController::ZoomableContentViewController() = default;

ZoomableContentViewController::~ZoomableContentViewController() {
  if (m_scrollView) m_scrollView->setDelegate(nullptr);
  if (m_tap) m_tap->setDelegate(nullptr);
  if (m_doubleTap) m_doubleTap->setDelegate(nullptr);
  m_delegate = nullptr;
}

ZoomableContentViewControllerPtr ZoomableContentViewController::make() {
  return std::make_shared<ZoomableContentViewController>();
}

// --- The arithmetic ---

double ZoomableContentViewController::minimumZoomScaleFor(const Size& bounds, const Size& content) {
  if (!(content.width > 0.0) || !(content.height > 0.0)) return 1.0;
  return std::min(1.0, std::min(bounds.width / content.width, bounds.height / content.height));
}

EdgeInsets ZoomableContentViewController::centredContentInset(const Size& bounds, const Size& content, double scale) {
  const double tx = content.width * scale < bounds.width ? (bounds.width - content.width * scale) * 0.5 : 0.0;
  const double ty = content.height * scale < bounds.height ? (bounds.height - content.height * scale) * 0.5 : 0.0;
  return EdgeInsets(ty, tx, -ty, -tx);
}

Point ZoomableContentViewController::centredContentCenter(const Size& bounds, const Size& content) {
  const double dx = bounds.width > content.width ? (bounds.width - content.width) * 0.5 : 0.0;
  const double dy = bounds.height > content.height ? (bounds.height - content.height) * 0.5 : 0.0;
  return Point(dx + content.width * 0.5, dy + content.height * 0.5);
}

double ZoomableContentViewController::angleForOrientation(int orientation) {
  switch (orientation) {
    case 1: g_rememberedOrientationAngle = 0.0; break;
    case 2: g_rememberedOrientationAngle = 180.0; break;
    case 3: g_rememberedOrientationAngle = 90.0; break;
    case 4: g_rememberedOrientationAngle = -90.0; break;
    default: break;
  }
  return g_rememberedOrientationAngle;
}

void ZoomableContentViewController::forgetRememberedOrientationForTesting() { g_rememberedOrientationAngle = 0.0; }

// --- Properties ---

tk::View* ZoomableContentViewController::contentView() const {
  return m_scrollView ? m_scrollView->childView().get() : nullptr;
}

tk::Size ZoomableContentViewController::contentSize() const {
  if (m_contentSize.width > 0.0 && m_contentSize.height > 0.0) return m_contentSize;
  tk::View* child = contentView();
  return child ? child->bounds().size : Size();
}

bool ZoomableContentViewController::isZoomable() const {
  return m_scrollView && m_scrollView->minimumZoomScale() < 1.0 && m_userZoomEnabled;
}

bool ZoomableContentViewController::isZoomed() const { return m_scrollView && m_scrollView->isZoomed(); }

void ZoomableContentViewController::setUseTwoTouchPanning(bool twoTouches) {
  m_useTwoTouchPanning = twoTouches;
  if (m_scrollView) m_scrollView->panGestureRecognizer()->setMinimumNumberOfTouches(twoTouches ? 2 : 1);
}

void ZoomableContentViewController::setContentOffset(const Point& offset) {
  m_contentOffset = offset;
  view()->setFrame(Rect(offset, containerSize()));
}

tk::Size ZoomableContentViewController::containerSize() const {
  tk::View* own = viewIfLoaded();
  if (!own) return Size();
  return own->superview() ? own->superview()->bounds().size : own->bounds().size;
}

void ZoomableContentViewController::setUserZoomEnabled(bool enabled) {
  m_userZoomEnabled = enabled;
  loadViewIfNeeded();
  if (enabled) {
    if (!m_tap) {
      m_doubleTap = tk::TapGestureRecognizer::make(
          [this](tk::GestureRecognizer& recognizer) { handleDoubleTapGesture(recognizer); });
      m_doubleTap->setNumberOfTapsRequired(2);
      m_doubleTap->setDelegate(this);
      m_tap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer&) { handleTapGesture(); });
      m_tap->setDelegate(this);
      m_tap->requireGestureRecognizerToFail(m_doubleTap);
    }
    const auto& held = m_scrollView->gestureRecognizers();
    if (std::find(held.begin(), held.end(), m_tap) == held.end()) {
      m_scrollView->addGestureRecognizer(m_doubleTap);
      m_scrollView->addGestureRecognizer(m_tap);
    }
    m_scrollView->setUserInteractionEnabled(true);
    view()->setUserInteractionEnabled(true);
  } else {
    if (m_tap && m_tap->view() == m_scrollView.get()) {
      m_scrollView->removeGestureRecognizer(m_tap.get());
      m_scrollView->removeGestureRecognizer(m_doubleTap.get());
    }
    m_scrollView->setUserInteractionEnabled(false);
    view()->setUserInteractionEnabled(false);
  }
}

// --- Content and fitting ---

void ZoomableContentViewController::viewDidLoad() {
  tk::View& own = *view();
  m_scrollView = ZoomableScrollView::make(own.bounds());
  m_scrollView->setBackgroundColor(tk::Color::black());
  m_scrollView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_scrollView->setShowsHorizontalScrollIndicator(false);
  m_scrollView->setShowsVerticalScrollIndicator(false);
  m_scrollView->setBouncesZoom(true);
  m_scrollView->setDelegate(this);
  if (m_useTwoTouchPanning) m_scrollView->panGestureRecognizer()->setMinimumNumberOfTouches(2);
  own.addSubview(m_scrollView);
}

void ZoomableContentViewController::viewWillLayoutSubviews() { layoutViews(); }

void ZoomableContentViewController::layoutViews() {
  if (!m_scrollView) return;
  setMinimumZoomForCurrentFrameAndAnimateIfNecessary(true);
  setContentInset();
}

void ZoomableContentViewController::setContent(tk::ViewPtr content) {
  loadViewIfNeeded();
  ZoomableScrollView& scroll = *m_scrollView;
  // Back to a plain scroll view first, so that the old child's zoom does not carry over.
  scroll.setMinimumZoomScale(1.0);
  scroll.setMaximumZoomScale(1.0);
  scroll.setZoomScale(1.0);
  scroll.setContentSize(Size());
  scroll.setContentOffset(Point());
  scroll.setContentInset(EdgeInsets());
  m_shouldUseCenteredContentInset = false;
  scroll.setContentSize(content ? content->bounds().size : Size());
  scroll.setChildView(std::move(content));
  setMaximumZoomForCurrentFrame();
  setMinimumZoomForCurrentFrame();
  scroll.setZoomScale(scroll.minimumZoomScale(), false);
  setContentInset();
  m_lastReportedZoomed = false;
  if (m_delegate) m_delegate->zoomableContentViewControllerDidZoomContent(*this, false);
}

void ZoomableContentViewController::setMinimumZoomForCurrentFrame() {
  if (!m_scrollView) return;
  m_scrollView->setMinimumZoomScale(minimumZoomScaleFor(m_scrollView->bounds().size, contentSize()));
}

void ZoomableContentViewController::setMaximumZoomForCurrentFrame() {
  if (!m_scrollView) return;
  m_scrollView->setMaximumZoomScale(DeviceUtility::isIPad() ? kTabletMaximumZoomScale : kMaximumZoomScale);
}

void ZoomableContentViewController::setMinimumZoomForCurrentFrameAndAnimateIfNecessary(bool animated) {
  if (!m_scrollView) return;
  const double zoom = m_scrollView->zoomScale();
  const double oldMinimum = m_scrollView->minimumZoomScale();
  setMinimumZoomForCurrentFrame();
  const double minimum = m_scrollView->minimumZoomScale();
  if (zoom == oldMinimum || minimum > zoom) m_scrollView->setZoomScale(minimum, animated);
}

void ZoomableContentViewController::setContentInset() {
  if (!m_scrollView) return;
  ZoomableScrollView& scroll = *m_scrollView;
  const Size bounds = scroll.bounds().size;
  if (scroll.minimumZoomScale() == scroll.maximumZoomScale() || m_shouldUseCenteredContentInset) {
    m_shouldUseCenteredContentInset = true;
    scroll.setContentInset(EdgeInsets());
    if (tk::View* child = contentView()) child->setCenter(centredContentCenter(bounds, scroll.contentSize()));
    return;
  }
  tk::View* child = contentView();
  const Size content = child ? child->bounds().size : Size();
  scroll.setContentInset(centredContentInset(bounds, content, scroll.zoomScale()));
}

void ZoomableContentViewController::zoomToRelativeZoomScale(double relative, bool animated) {
  if (!m_scrollView) return;
  const double minimum = m_scrollView->minimumZoomScale();
  m_scrollView->setZoomScale(minimum + (m_scrollView->maximumZoomScale() - minimum) * relative, animated);
}

double ZoomableContentViewController::relativeZoomScale() const {
  if (!m_scrollView) return 0.0;
  const double range = m_scrollView->maximumZoomScale() - m_scrollView->minimumZoomScale();
  if (range == 0.0) return 0.0;
  return (m_scrollView->zoomScale() - m_scrollView->minimumZoomScale()) / range;
}

void ZoomableContentViewController::maintainContentViewZoomAndPositionWithBlock(const std::function<void()>& block) {
  tk::View* child = contentView();
  if (!child || !m_scrollView || !isZoomed()) {
    if (block) block();
    return;
  }
  const Size before = child->bounds().size;
  const Rect visible = m_scrollView->convertRect(m_scrollView->bounds(), child);
  const double rx = before.width > 0.0 ? visible.origin.x / before.width : 0.0;
  const double ry = before.height > 0.0 ? visible.origin.y / before.height : 0.0;
  const double rw = before.width > 0.0 ? visible.size.width / before.width : 0.0;
  const double rh = before.height > 0.0 ? visible.size.height / before.height : 0.0;
  if (visible.origin.x >= 0.0 && visible.origin.y >= 0.0) m_maintaining = true;
  if (block) block();
  tk::View* after = contentView();
  if (after) {
    const Size size = after->bounds().size;
    m_scrollView->zoomToRect(Rect(rx * size.width, ry * size.height, rw * size.width, rh * size.height), false);
  }
  m_maintaining = false;
}

// --- Rotation ---

void ZoomableContentViewController::rotateToAngle(double angle, OffsetBlock offsetBlock, bool animated) {
  loadViewIfNeeded();
  const unsigned options = tk::AnimationOptions::LayoutSubviews | tk::AnimationOptions::AllowUserInteraction |
                           tk::AnimationOptions::BeginFromCurrentState;
  tk::View::animate(
      animated ? kRotationDuration : 0.0, 0.0, options,
      [this, angle, offsetBlock = std::move(offsetBlock), animated] {
        if (m_rotating) return;
        m_rotating = animated;
        tk::View& own = *view();
        own.setTransform(tk::AffineTransform::makeRotation(angle * kDegreesToRadians));
        own.setFrame(Rect(m_contentOffset, containerSize()));
        setMinimumZoomForCurrentFrameAndAnimateIfNecessary(animated);
        setContentInset();
        setContentOffset(offsetBlock ? offsetBlock() : Point());
      },
      // The animation may end after the controller has gone (its view taken down with the window).
      [weak = std::weak_ptr<ZoomableContentViewController>(sharedAs<ZoomableContentViewController>())](bool) {
        if (auto self = weak.lock()) self->m_rotating = false;
      });
}

void ZoomableContentViewController::rotateToAngle(double angle, const Point& offset, bool animated) {
  rotateToAngle(angle, [offset] { return offset; }, animated);
}

void ZoomableContentViewController::rotateToOrientation(int orientation, const Point& offset, bool animated) {
  rotateToAngle(angleForOrientation(orientation), offset, animated);
}

// --- Scroll view delegate ---

tk::View* ZoomableContentViewController::viewForZoomingInScrollView(tk::ScrollView&) { return contentView(); }

void ZoomableContentViewController::scrollViewDidZoom(tk::ScrollView&) {
  setContentInset();
  const bool zoomed = isZoomed();
  if (zoomed != m_lastReportedZoomed) {
    m_lastReportedZoomed = zoomed;
    if (m_delegate) m_delegate->zoomableContentViewControllerDidZoomContent(*this, zoomed);
  }
}

void ZoomableContentViewController::scrollViewDidEndZooming(tk::ScrollView& scrollView, tk::View*, double) {
  scrollView.panGestureRecognizer()->setEnabled(isZoomed());
}

// --- Taps ---

bool ZoomableContentViewController::shouldReceiveTouch(tk::GestureRecognizer&, const tk::Touch& touch) {
  return dynamic_cast<tk::Slider*>(touch.view()) == nullptr;
}

void ZoomableContentViewController::handleTapGesture() {
  if (m_delegate) m_delegate->zoomableContentViewControllerDidTapContentView(*this);
}

void ZoomableContentViewController::handleDoubleTapGesture(tk::GestureRecognizer& recognizer) {
  if (m_disableDoubleTapToZoom || !m_scrollView) return;
  const bool wasZoomed = isZoomed();
  m_scrollView->zoomRectWithCenter(recognizer.locationInView(contentView()));
  if (m_delegate) m_delegate->zoomableContentViewControllerDidZoomContent(*this, !wasZoomed);
}
