#include "app/utilities/ParallaxView.h"

#include <cmath>

#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/views/ImageView.h"

using QV::Foundation::CLog;

namespace {

// The interface orientations that turn the motion.
constexpr int kOrientationUpsideDown = 2;
constexpr int kOrientationLandscapeLeft = 3;
constexpr int kOrientationLandscapeRight = 4;

float nonNegative(float value, const char* what) {
  if (value >= 0.0f) return value;
  CLog::Format("ParallaxView: a negative %s was taken as 0", what);
  return 0.0f;
}

}  // namespace

ParallaxView::MotionSource::~MotionSource() = default;

ParallaxView::ParallaxView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(tk::Color::black());
  setClipsToBounds(false);
  setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
}

ParallaxView::~ParallaxView() { setMotionControl(false); }

ParallaxViewPtr ParallaxView::make(const tk::Rect& frame) { return std::make_shared<ParallaxView>(frame); }

// --- Layers ---

void ParallaxView::setBackgroundView(tk::ViewPtr view, double parallaxScale) {
  if (!view) {
    CLog::Line("ParallaxView: no background view");
    return;
  }
  // An earlier container goes: only one background moves.
  if (m_backgroundView && m_backgroundView->superview() == this) m_backgroundView->removeFromSuperview();

  const tk::Size own = bounds().size;
  auto container = tk::View::make(tk::Rect(0, 0, parallaxScale * own.width, parallaxScale * own.height));
  container->setAutoresizingMask(autoresizingMask());
  container->setBackgroundColor(tk::Color::clear());
  container->addSubview(view);
  view->setCenter(PositioningRectCenter(container->bounds()));
  m_backgroundView = container;
  if (container->superview() != this) addSubview(container);
}

void ParallaxView::setBackgroundImage(const tk::ImagePtr& image) {
  if (!image) {
    CLog::Line("ParallaxView: no background image");
    return;
  }
  setBackgroundImage(image, image->size(), tk::ContentMode::Center);
}

void ParallaxView::setBackgroundImage(const tk::ImagePtr& image, const tk::Size& size, tk::ContentMode contentMode) {
  auto imageView = tk::ImageView::make(tk::Rect(tk::Point(), size));
  imageView->setImage(image);
  imageView->setContentMode(contentMode);
  setBackgroundView(imageView);
}

void ParallaxView::setFrontView(tk::ViewPtr view) {
  if (!view) {
    CLog::Line("ParallaxView: no front view");
    return;
  }
  m_frontView = view.get();
  tk::View::addSubview(std::move(view));
}

void ParallaxView::addSubview(tk::ViewPtr view) {
  if (m_frontView != nullptr && m_frontView->superview() == this)
    tk::View::insertSubviewBelow(std::move(view), m_frontView);
  else
    tk::View::addSubview(std::move(view));
}

// --- Factors ---

void ParallaxView::setParallaxDistanceFactor(float factor) {
  m_distanceFactor = nonNegative(factor, "distance factor");
}

void ParallaxView::setParallaxFrontFactor(float factor) { m_frontFactor = nonNegative(factor, "front factor"); }

// --- Offset ---

void ParallaxView::setContentOffset(const tk::Point& offset) {
  const double dx = offset.x - m_contentOffset.x;
  const double dy = offset.y - m_contentOffset.y;
  bool horizontal = true;
  bool vertical = true;
  const auto& layers = subviews();
  const std::size_t count = layers.size();

  if (m_backgroundView) {
    const float divisor = m_distanceFactor * float(count);
    // Without depth (a factor of 0) the background cannot move.
    if (divisor > 0.0f) {
      const tk::Point centre = m_backgroundView->center();
      const tk::Size half(m_backgroundView->frame().size.width / 2.0, m_backgroundView->frame().size.height / 2.0);
      const tk::Size own = bounds().size;
      double x = centre.x + dx / double(divisor);
      if (x - half.width > 0.0 || x + half.width < own.width) {
        x = centre.x;
        horizontal = false;
      }
      double y = centre.y - dy / double(divisor);
      if (y - half.height > 0.0 || y + half.height < own.height) {
        y = centre.y;
        vertical = false;
      }
      m_backgroundView->setCenter(tk::Point(x, y));
    }
  }

  for (std::size_t i = 1; i < count; ++i) {
    tk::View* layer = layers[i].get();
    const float divisor = layer == m_frontView ? -m_frontFactor : float(count - i) * m_distanceFactor;
    if (divisor == 0.0f) continue;
    tk::Point centre = layer->center();
    if (horizontal) centre.x += dx / double(divisor);
    if (vertical) centre.y -= dy / double(divisor);
    layer->setCenter(centre);
  }
  m_contentOffset = offset;
}

tk::Point ParallaxView::contentOffsetWithRotationRate(const RotationRate& rate) const {
  return contentOffsetWithRotationRate(rate, tk::DesktopFacts::kInterfaceOrientation);
}

tk::Point ParallaxView::contentOffsetWithRotationRate(const RotationRate& rate, int interfaceOrientation) const {
  const auto scaled = [](double value) {
    const float v = float(value);
    return std::fabs(v) > kRotationThreshold ? kRotationScale * v : 0.0f;
  };
  const double a = scaled(rate.x);
  const double b = scaled(rate.y);
  tk::Point delta;
  switch (interfaceOrientation) {
    case kOrientationLandscapeRight: delta = tk::Point(-a, b); break;
    case kOrientationLandscapeLeft: delta = tk::Point(a, -b); break;
    case kOrientationUpsideDown: delta = tk::Point(-b, -a); break;
    default: delta = tk::Point(b, a); break;
  }
  return tk::Point(m_contentOffset.x + delta.x, m_contentOffset.y + delta.y);
}

void ParallaxView::dragBy(const tk::Point& translation) {
  setContentOffset(tk::Point(m_contentOffset.x + translation.x, m_contentOffset.y - translation.y));
}

// --- Motion and dragging ---

void ParallaxView::setMotionSource(std::shared_ptr<MotionSource> source) {
  if (source == m_motionSource) return;
  const bool running = m_motionControl;
  setMotionControl(false);
  m_motionSource = std::move(source);
  setMotionControl(running);
}

void ParallaxView::setMotionControl(bool enabled) {
  if (enabled == m_motionControl) return;
  m_motionControl = enabled;
  if (enabled) {
    if (!m_motionSource) return;  // the desktop: no motion, nothing to tick for
    m_motionSource->startDeviceMotionUpdates();
    m_displayLink = tk::DisplayLink::make([this](tk::DisplayLink&) { tick(); });
    m_displayLink->add(tk::DisplayLink::RunLoopMode::Default);
  } else {
    if (m_displayLink) {
      m_displayLink->invalidate();
      m_displayLink.reset();
    }
    if (m_motionSource) m_motionSource->stopDeviceMotionUpdates();
  }
}

void ParallaxView::tick() {
  const RotationRate rate = m_motionSource ? m_motionSource->rotationRate().value_or(RotationRate{}) : RotationRate{};
  setContentOffset(contentOffsetWithRotationRate(rate));
}

void ParallaxView::setPanningEnabled(bool enabled) {
  if (enabled) {
    addGestureRecognizer(tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
      auto& pan = static_cast<tk::PanGestureRecognizer&>(recognizer);
      dragBy(pan.translationInView(this));
      pan.setTranslation(tk::Point(), this);
    }));
  } else if (!gestureRecognizers().empty()) {
    removeGestureRecognizer(gestureRecognizers().front().get());
  }
}

void ParallaxView::layoutSubviews() {
  tk::View::layoutSubviews();
  if (m_backgroundView) m_backgroundView->setCenter(PositioningRectCenter(bounds()));
}
