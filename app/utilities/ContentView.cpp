#include "app/utilities/ContentView.h"

#include <algorithm>
#include <cmath>

#include "app/utilities/AppConstants.h"
#include "app/utilities/DesktopWindowFacts.h"
#include "platform/toolkit/controls/Slider.h"
#include "platform/toolkit/input/HoverGestureRecognizer.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/Cursor.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/Window.h"

using tk::GestureRecognizerState;
using tk::Point;
using tk::Rect;
using tk::Size;

namespace {

// The class-wide reset-animation switch and the offset a drag of any content view began at.
bool g_animateResetZoomScale = true;
Point g_panStartOffset;

}  // namespace

ContentView::ContentView(const Rect& frame) : View(frame) { setClipsToBounds(false); }

ContentView::~ContentView() {
  dropGestures();
  if (m_hover) m_hover->setDelegate(nullptr);
  if (m_scrollView) m_scrollView->setDelegate(nullptr);
}

ContentViewPtr ContentView::make(const Rect& frame) { return std::make_shared<ContentView>(frame); }

void ContentView::animateResetZoomScale(bool animate) { g_animateResetZoomScale = animate; }

// --- Content ---

void ContentView::setContentView(tk::ViewPtr view) {
  removeContentView();
  m_contentView = std::move(view);
  m_contentViewSize = m_contentView ? m_contentView->bounds().size : Size();
  layoutContentView();
  if (m_contentChanged) m_contentChanged(*this);
}

void ContentView::removeContentView() {
  if (!m_contentView) return;
  m_contentView->removeFromSuperview();
  m_contentView->setTransform(tk::AffineTransform());
  m_contentView->setFrame(Rect(Point(), m_contentViewSize));
}

// --- Switches ---

void ContentView::setZoomEnabled(bool enabled) {
  if (enabled == m_zoomEnabled) return;
  m_zoomEnabled = enabled;
  if (enabled) {
    m_scrollView = tk::ScrollView::make(bounds());
    m_scrollView->setClipsToBounds(false);
    m_scrollView->setBackgroundColor(std::nullopt);
    m_scrollView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
    m_scrollView->setBouncesZoom(true);
    m_scrollView->setDelegate(this);
    addSubview(m_scrollView);
  } else if (m_scrollView) {
    setGesturesEnabled(false);
    if (m_hover) {
      m_scrollView->removeGestureRecognizer(m_hover.get());
      m_hover->setDelegate(nullptr);
      m_hover.reset();
    }
    m_scrollView->setDelegate(nullptr);
    m_scrollView->removeFromSuperview();
    m_scrollView.reset();
  }
  setGesturesEnabled(enabled);
  layoutContentView();
}

// --- Layout ---

void ContentView::layoutSubviews() {
  View::layoutSubviews();
  if (bounds() != m_layoutBounds) layoutContentView(true);
}

void ContentView::layoutContentView(bool keepZoom) {
  if (!m_contentView) return;
  m_layoutBounds = bounds();
  if (keepZoom && m_zoomEnabled && m_scrollView) {
    const bool fit = zoomedToFit();
    setZoomScalesForContentView(fit, fit);
    centerContentView();
    return;
  }
  removeContentView();
  if (m_zoomEnabled && m_scrollView) {
    m_scrollView->setMinimumZoomScale(1.0);
    m_scrollView->setMaximumZoomScale(1.0);
    m_scrollView->setZoomScale(1.0);
    m_scrollView->setContentSize(Size());
    m_scrollView->setContentOffset(Point());
    m_scrollView->setContentInset(tk::EdgeInsets());
    m_contentView->setAutoresizingMask(tk::AutoresizingMask::None);
    m_scrollView->setContentSize(m_contentView->bounds().size);
    m_scrollView->addSubview(m_contentView);
    setZoomScalesForContentView();
    centerContentView();
  } else {
    m_contentView->setAutoresizingMask(autoresizingMask());
    m_contentView->setFrame(bounds());
    addSubview(m_contentView);
  }
}

void ContentView::setZoomScalesForContentView(bool setZoom, bool maintainZoomToFit) {
  if (!m_scrollView) return;
  const Size visible = m_scrollView->bounds().size;
  if (m_contentViewSize.width <= 0.0 || m_contentViewSize.height <= 0.0 || visible.width <= 0.0 ||
      visible.height <= 0.0)
    return;  // nothing to fit yet
  const double fit = std::min(visible.width / m_contentViewSize.width, visible.height / m_contentViewSize.height);
  const double start = m_scaleContentToFit ? fit : std::min(fit, zoomToActualSizeZoomScale());
  m_zoomToFitZoomScale = fit;
  const double contentScale = 1.0 / AppConstants::catalystContentViewScale();
  double minimum = kMinimumZoomScale * contentScale;
  double maximum = kMaximumZoomScale * contentScale * DesktopWindowFacts::scaleFactor();
  if (!m_scaleContentToFit) maximum = std::max(maximum, m_zoomToFitZoomScale);
  m_scrollView->setMinimumZoomScale(minimum);
  m_scrollView->setMaximumZoomScale(maximum);
  if (setZoom) m_scrollView->setZoomScale(maintainZoomToFit ? m_zoomToFitZoomScale : start);
}

double ContentView::pixelAligned(double points) const {
  const tk::Window* screen = window();
  const double scale = screen != nullptr && screen->contentScaleFactor() > 0.0 ? screen->contentScaleFactor() : 1.0;
  return std::round(points * scale) / scale;
}

void ContentView::centerContentView() {
  if (m_maintaining || !m_scrollView || !m_contentView) return;
  const Size visible = m_scrollView->bounds().size;
  const Size content = m_scrollView->contentSize();
  // The content's edge on a whole screen pixel, so that at actual size each picture pixel lies on one.
  const double x = visible.width > content.width ? pixelAligned((visible.width - content.width) / 2.0) : 0.0;
  const double y = visible.height > content.height ? pixelAligned((visible.height - content.height) / 2.0) : 0.0;
  m_contentView->setCenter(Point(x + content.width / 2.0, y + content.height / 2.0));
}

void ContentView::constrainContentViewToBounds(bool animated) {
  if (m_disableScrollingConstraints || !m_scrollView) return;
  const Point offset = m_scrollView->contentOffset();
  const Size content = m_scrollView->contentSize();
  const Size frame = m_scrollView->frame().size;
  const Point constrained(std::max(0.0, std::min(offset.x, content.width - frame.width)),
                          std::max(0.0, std::min(offset.y, content.height - frame.height)));
  if (constrained != offset) m_scrollView->setContentOffset(constrained, animated);
}

void ContentView::maintainContentViewZoomAndPositionWithBlock(const std::function<void()>& block) {
  const bool atFit = !zoomed() && std::abs(absoluteZoomScale() - m_zoomToFitZoomScale) <= kZoomTolerance;
  if (atFit || !m_contentView || !m_scrollView) {
    if (block) block();
    return;
  }
  const Rect visible = m_scrollView->convertRect(m_scrollView->bounds(), m_contentView.get());
  const Size before = m_contentView->bounds().size;
  if (visible.origin.x >= 0.0 && visible.origin.y >= 0.0) m_maintaining = true;
  if (block) block();
  const Size after = m_contentView->bounds().size;
  if (before.width > 0.0 && before.height > 0.0) {
    const double sx = after.width / before.width, sy = after.height / before.height;
    m_scrollView->zoomToRect(Rect(visible.origin.x * sx, visible.origin.y * sy, visible.size.width * sx,
                                  visible.size.height * sy),
                             false);
  }
  m_maintaining = false;
}

// --- Zoom ---

void ContentView::zoomToRect(const Rect& rect, bool) {
  if (!m_scrollView || !m_contentView) return;
  m_maintaining = true;
  m_scrollView->zoomToRect(rect, false);
  m_maintaining = false;
  const Rect visible = m_scrollView->convertRect(m_scrollView->bounds(), m_contentView.get());
  if (visible.origin.x < 0.0 || visible.origin.y < 0.0 || visible.size.width > m_contentViewSize.width ||
      visible.size.height > m_contentViewSize.height)
    centerContentView();
}

bool ContentView::zoomed() const {
  return m_zoomEnabled && m_scrollView && m_scrollView->zoomScale() > m_zoomToFitZoomScale + kZoomTolerance;
}

bool ContentView::zoomedToFit() const {
  return !zoomed() && std::abs(absoluteZoomScale() - m_zoomToFitZoomScale) <= kZoomTolerance;
}

double ContentView::zoomToActualSizeZoomScale() const { return 1.0 / AppConstants::catalystContentViewScale(); }

double ContentView::absoluteZoomScale() const { return m_scrollView ? m_scrollView->zoomScale() : 1.0; }

void ContentView::setAbsoluteZoomScale(double scale, bool animated) {
  if (m_scrollView) m_scrollView->setZoomScale(scale, animated);
}

double ContentView::relativeZoomScale() const {
  if (!m_scrollView) return 0.0;
  const double range = m_scrollView->maximumZoomScale() - m_scrollView->minimumZoomScale();
  return range > 0.0 ? (m_scrollView->zoomScale() - m_scrollView->minimumZoomScale()) / range : 0.0;
}

void ContentView::setRelativeZoomScale(double relative, bool animated, double duration, Completion completion) {
  if (!m_scrollView) {
    if (completion) completion(false);
    return;
  }
  const double minimum = m_scrollView->minimumZoomScale();
  const double z = (m_scrollView->maximumZoomScale() - minimum) * relative + minimum;
  if (g_animateResetZoomScale) {
    tk::ScrollViewPtr scrollView = m_scrollView;
    View::animate(animated ? duration : 0.0, 0.0, 0, [scrollView, z] { scrollView->setZoomScale(z, false); },
                  std::move(completion));
  } else {
    m_scrollView->setZoomScale(z, false);
    if (completion) completion(true);
  }
}

void ContentView::resetZoomScale(double duration, Completion completion) {
  setRelativeZoomScale(0.0, zoomed(), duration, std::move(completion));
}

void ContentView::resetZoomScaleAndContentOffset(bool reset, Completion completion) {
  if (reset) {
    resetZoomScale(std::move(completion));
    return;
  }
  if (m_scrollView) m_scrollView->setContentOffset(m_scrollView->contentOffset(), false);
  if (completion) completion(true);
}

void ContentView::setZoomScaleWithContentView(const ContentView& other) {
  if (!m_zoomEnabled || !other.m_zoomEnabled || !other.zoomed() || !m_scrollView) return;
  const tk::ScrollView& source = *other.m_scrollView;
  m_scrollView->setMinimumZoomScale(source.minimumZoomScale());
  m_scrollView->setMaximumZoomScale(source.maximumZoomScale());
  m_scrollView->setZoomScale(source.zoomScale());
  m_scrollView->setContentOffset(source.contentOffset());
}

void ContentView::setUseTwoTouchPanning(bool twoTouches) {
  if (m_scrollView) m_scrollView->panGestureRecognizer()->setMinimumNumberOfTouches(twoTouches ? 2 : 1);
}

void ContentView::dropGestures() {
  for (tk::GestureRecognizer* recognizer :
       {static_cast<tk::GestureRecognizer*>(m_tap.get()), static_cast<tk::GestureRecognizer*>(m_doubleTap.get()),
        static_cast<tk::GestureRecognizer*>(m_longPress.get()), static_cast<tk::GestureRecognizer*>(m_pan.get())}) {
    if (!recognizer) continue;
    recognizer->setDelegate(nullptr);
    if (m_scrollView) m_scrollView->removeGestureRecognizer(recognizer);
  }
  m_tap.reset();
  m_doubleTap.reset();
  m_longPress.reset();
  m_pan.reset();
}

void ContentView::setGesturesEnabled(bool enabled) {
  if (!m_scrollView) return;
  dropGestures();  // never two sets
  if (enabled) {
    m_longPress = tk::LongPressGestureRecognizer::make([this](tk::GestureRecognizer&) { handleLongPress(); });
    m_longPress->setMinimumPressDuration(kLongPressDuration);
    m_doubleTap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer&) { handleDoubleTap(); });
    m_doubleTap->setNumberOfTapsRequired(2);
    m_doubleTap->requireGestureRecognizerToFail(m_longPress);
    m_tap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer&) { handleTap(); });
    m_tap->requireGestureRecognizerToFail(m_doubleTap);
    m_pan = tk::PanGestureRecognizer::make([this](tk::GestureRecognizer&) { handlePan(); });
    if (m_hover) m_scrollView->removeGestureRecognizer(m_hover.get());
    m_hover = tk::HoverGestureRecognizer::make([this](tk::GestureRecognizer&) { handleHover(); });
    for (tk::GestureRecognizer* recognizer :
         {static_cast<tk::GestureRecognizer*>(m_longPress.get()), static_cast<tk::GestureRecognizer*>(m_doubleTap.get()),
          static_cast<tk::GestureRecognizer*>(m_tap.get()), static_cast<tk::GestureRecognizer*>(m_pan.get()),
          static_cast<tk::GestureRecognizer*>(m_hover.get())})
      recognizer->setDelegate(this);
    m_scrollView->addGestureRecognizer(m_pan);
    m_scrollView->addGestureRecognizer(m_hover);
    m_scrollView->addGestureRecognizer(m_tap);
    m_scrollView->addGestureRecognizer(m_doubleTap);
    m_scrollView->addGestureRecognizer(m_longPress);
  }
  m_scrollView->setUserInteractionEnabled(enabled);
}

// --- Scroll view delegate ---

tk::View* ContentView::viewForZoomingInScrollView(tk::ScrollView&) { return m_contentView.get(); }

void ContentView::scrollViewDidZoom(tk::ScrollView& scrollView) {
  centerContentView();
  tk::NotificationCenter::defaultCenter().post(kZoomNotification, &scrollView);
}

void ContentView::scrollViewDidEndZooming(tk::ScrollView& scrollView, tk::View*, double) {
  const bool zoomedIn = m_zoomEnabled && scrollView.zoomScale() > m_zoomToFitZoomScale + kZoomTolerance;
  scrollView.panGestureRecognizer()->setEnabled(zoomedIn || m_disableScrollingConstraints);
  // A zoom about a point leaves the offset between screen pixels: it comes to rest on one.
  const Point offset = scrollView.contentOffset();
  const Point aligned(pixelAligned(offset.x), pixelAligned(offset.y));
  if (aligned != offset) scrollView.setContentOffset(aligned);
}

// --- Recogniser delegate ---

bool ContentView::gestureRecognizerShouldBegin(tk::GestureRecognizer&) { return true; }

bool ContentView::shouldReceiveTouch(tk::GestureRecognizer&, const tk::Touch& touch) {
  return dynamic_cast<const tk::Slider*>(touch.view()) == nullptr;
}

bool ContentView::shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer& recognizer, tk::GestureRecognizer& other) {
  if (&recognizer != m_pan.get() || !m_scrollView) return false;
  return &other != m_scrollView->pinchGestureRecognizer().get() && &other != m_scrollView->panGestureRecognizer().get();
}

// --- Gestures ---

void ContentView::handleTap() { tk::NotificationCenter::defaultCenter().post(kTapNotification, m_tap.get()); }

void ContentView::handleDoubleTap() {
  if (m_disableDoubleTapToZoom || !m_scrollView || !m_contentView) return;
  const Point centre = m_doubleTap->locationInView(m_contentView.get());
  const double fit = std::min(m_zoomToFitZoomScale, m_scrollView->maximumZoomScale());
  double target = fit;
  if (std::abs(m_scrollView->zoomScale() - fit) <= 0.001) {
    target = zoomToActualSizeZoomScale();
    if (target == fit) return;
  }
  const double scale = static_cast<double>(static_cast<float>(target));
  const Size size(bounds().size.width / scale, bounds().size.height / scale);
  zoomToRect(Rect(centre.x - size.width / 2.0, centre.y - size.height / 2.0, size.width, size.height), true);
}

void ContentView::handlePan() {
  if (!m_scrollView || !(zoomed() || m_disableScrollingConstraints)) return;
  if (!m_scrollView->panGestureRecognizer()->isEnabled()) return;
  const Point translation = m_pan->translationInView(m_scrollView.get());
  switch (m_pan->state()) {
    case GestureRecognizerState::Possible:
    case GestureRecognizerState::Began:
      g_panStartOffset = m_scrollView->contentOffset();
      tk::Cursor(tk::Cursor::Shape::ClosedHand).set();
      m_scrollView->setContentOffset(g_panStartOffset - translation, false);
      break;
    case GestureRecognizerState::Changed:
      m_scrollView->setContentOffset(g_panStartOffset - translation, false);
      break;
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed:
      constrainContentViewToBounds(true);
      tk::Cursor::arrow().set();
      break;
  }
}

void ContentView::handleHover() {
  if (tk::Cursor::current().shape() != tk::Cursor::Shape::ClosedHand) tk::Cursor::arrow().set();
}

void ContentView::handleLongPress() {
  if (!m_longPressBlock) return;
  switch (m_longPress->state()) {
    case GestureRecognizerState::Began:
      m_longPressBlock(true);
      break;
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed:
      m_longPressBlock(false);
      break;
    default:
      break;
  }
}
