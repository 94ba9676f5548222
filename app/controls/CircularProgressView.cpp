#include "app/controls/CircularProgressView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/utilities/AngleGradientLayer.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/Pi.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/ViewAppearanceUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/animation/Animation.h"
#include "platform/toolkit/animation/Transaction.h"
#include "platform/toolkit/layers/LayerRenderer.h"
#include "platform/toolkit/layers/ShapeLayer.h"
#include "platform/toolkit/values/Assign.h"
#include "platform/toolkit/views/Window.h"

using QV::Foundation::CLog;

namespace {

double degrees(double radians) { return radians * 180.0 / kPi; }

}  // namespace

// --- Geometry ---

double CircularProgressGeometry::clamped(double progress) {
  if (std::isnan(progress)) return 0.0;
  return std::clamp(progress, 0.0, 1.0);
}

double CircularProgressGeometry::drawnProgress(double layerProgress) {
  return std::min(clamped(layerProgress), kLargestDrawnProgress);
}

double CircularProgressGeometry::endAngle(double p, bool clockwise) {
  // Taken in single precision, as the wedge's end is.
  return double(float(clockwise ? 2.0 * kPi * p - kPi / 2.0 : 3.0 * kPi / 2.0 - 2.0 * kPi * p));
}

double CircularProgressGeometry::radius(const tk::Size& size) { return std::min(size.width, size.height) / 2.0; }

double CircularProgressGeometry::holeRadius(const tk::Size& size, double relativeThickness) {
  return radius(size) * (1.0 - relativeThickness);
}

tk::Rect CircularProgressGeometry::startCapRect(const tk::Size& size, double relativeThickness) {
  const double t = relativeThickness * radius(size);
  return tk::Rect(size.width / 2.0 - t / 2.0, size.height / 2.0 - radius(size), t, t);
}

tk::Rect CircularProgressGeometry::endCapRect(const tk::Size& size, double relativeThickness, double angle) {
  const double r = radius(size), t = relativeThickness * r;
  const double middle = r * (1.0 - relativeThickness / 2.0);
  const double x = size.width / 2.0 + middle * std::cos(angle), y = size.height / 2.0 + middle * std::sin(angle);
  return tk::Rect(x - t / 2.0, y - t / 2.0, t, t);
}

QPainterPath CircularProgressGeometry::wedgePath(const tk::Size& size, double p, bool clockwise) {
  const double r = radius(size);
  const QPointF centre(size.width / 2.0, size.height / 2.0);
  const double end = endAngle(p, clockwise);
  // Clockwise on the screen the angle grows; the sweep is the way round from the start to the end.
  double sweep = clockwise ? std::fmod(end - kStartAngle + 4.0 * kPi, 2.0 * kPi)
                           : -std::fmod(kStartAngle - end + 4.0 * kPi, 2.0 * kPi);
  QPainterPath path(centre);
  // Qt's angles turn the other way round (y up).
  path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -degrees(kStartAngle), -degrees(sweep));
  path.closeSubpath();
  return path;
}

std::string CircularProgressGeometry::percentText(double progress) {
  return QString::asprintf("%.f%%", clamped(progress) * 100.0).toStdString();
}

double CircularProgressGeometry::animationDuration(double from, double to) { return std::abs(from - to); }

// --- Layer ---

CircularProgressLayer::CircularProgressLayer() { setValue(kProgressKey, 0.0); }

CircularProgressLayerPtr CircularProgressLayer::make() { return std::make_shared<CircularProgressLayer>(); }

void CircularProgressLayer::setView(CircularProgressView* view) {
  m_view = view;
  setNeedsDisplay();
}

double CircularProgressLayer::progress() const {
  tk::AnimValue value;
  if (!this->value(kProgressKey, value)) return 0.0;
  const double* number = std::get_if<double>(&value);
  return number ? *number : 0.0;
}

void CircularProgressLayer::setProgress(double progress) {
  setValue(kProgressKey, progress);
  setNeedsDisplay();
}

double CircularProgressLayer::presentationProgress() const {
  tk::AnimValue value;
  if (!presentationValue(kProgressKey, value)) return progress();
  const double* number = std::get_if<double>(&value);
  return number ? *number : progress();
}

void CircularProgressLayer::drawContents(QPainter& painter, const tk::LayerState& s, const tk::TraitCollection& traits) {
  CircularProgressView* view = m_view;
  if (view == nullptr || view->alpha() == 0.0 || isHidden()) return;
  const tk::Size size = s.bounds.size;
  if (size.width <= 0 || size.height <= 0) return;
  double layerProgress = 0.0;
  if (auto it = s.custom.find(kProgressKey); it != s.custom.end())
    if (const double* number = std::get_if<double>(&it->second)) layerProgress = *number;
  const double p = CircularProgressGeometry::drawnProgress(layerProgress);

  // Drawn apart, so that the hole clears only the indicator's own drawing.
  const double scale = tk::LayerRenderer::pixelScale(painter);
  QImage picture = tk::LayerRenderer::pictureApart(size, scale);
  if (picture.isNull()) {
    CLog::Line("CircularProgressLayer: the indicator is too large to draw");
    return;
  }
  {
    QPainter q(&picture);
    q.setRenderHint(QPainter::Antialiasing);
    q.scale(scale, scale);
    if (view->inverted()) q.setTransform(QTransform(1, 0, 0, -1, 0, size.height), true);
    const double r = CircularProgressGeometry::radius(size);
    const QPointF centre(size.width / 2.0, size.height / 2.0);
    const double thickness = view->relativeThickness();
    q.setPen(Qt::NoPen);
    q.setBrush(view->circleColor().toQt(traits));
    q.drawEllipse(centre, r, r);

    if (p > 0.0) {
      QPainterPath paint = CircularProgressGeometry::wedgePath(size, p, view->clockwise());
      if (view->roundedCorners()) {
        const double end = CircularProgressGeometry::endAngle(p, view->clockwise());
        const tk::Rect a = CircularProgressGeometry::startCapRect(size, thickness);
        const tk::Rect b = CircularProgressGeometry::endCapRect(size, thickness, end);
        paint.addEllipse(QRectF(a.minX(), a.minY(), a.width(), a.height()));
        paint.addEllipse(QRectF(b.minX(), b.minY(), b.width(), b.height()));
        paint.setFillRule(Qt::WindingFill);
      }
      if (view->drawsGradient()) {
        // The caps take the gradient too, so that the ends continue the wedge's paint.
        if (!m_gradientImage) {
          const std::vector<tk::Color> colours = view->progressColor().gradientColors();
          AngleGradientLayerPtr gradient = view->progressColor().isGradient() && !colours.empty()
                                               ? AngleGradientLayer::angleGradientLayer(colours)
                                               : AngleGradientLayer::spectrumGradientLayer();
          gradient->setBounds(tk::Rect(tk::Point(0, 0), size));
          m_gradientImage = gradient->drawToImage();
        }
        q.save();
        q.setClipPath(paint);
        if (m_gradientImage) q.drawImage(QRectF(0, 0, size.width, size.height), m_gradientImage->pixels());
        q.restore();
      } else {
        q.fillPath(paint, view->progressColor().color().toQt(traits));
      }
    }

    const double hole = CircularProgressGeometry::holeRadius(size, thickness);
    if (hole > 0.0) {
      q.setCompositionMode(QPainter::CompositionMode_Clear);
      q.setBrush(Qt::black);
      q.drawEllipse(centre, hole, hole);
    }
  }
  picture.setDevicePixelRatio(scale);
  painter.drawImage(QPointF(s.bounds.minX(), s.bounds.minY()), picture);
}

// --- Render view ---

CircularProgressRenderView::CircularProgressRenderView(const tk::Rect& frame)
    : tk::View(frame, CircularProgressLayer::make()) {
  setBackgroundColor(tk::Color::clear());
  setOpaque(false);
}

CircularProgressRenderViewPtr CircularProgressRenderView::make(const tk::Rect& frame) {
  return std::make_shared<CircularProgressRenderView>(frame);
}

CircularProgressLayer& CircularProgressRenderView::progressLayer() const {
  return static_cast<CircularProgressLayer&>(layer());
}

void CircularProgressRenderView::willMoveToSuperview(tk::View* newSuperview) {
  tk::View::willMoveToSuperview(newSuperview);
  progressLayer().setView(dynamic_cast<CircularProgressView*>(newSuperview));
}

void CircularProgressRenderView::didMoveToWindow() {
  tk::View::didMoveToWindow();
  if (tk::Window* window = this->window()) {
    progressLayer().setContentsScale(window->contentScaleFactor());
    progressLayer().setNeedsDisplay();
  }
}

// --- View ---

CircularProgressView::CircularProgressView(const tk::Rect& frame) : tk::View(frame) {
  layer().setCornerRadius(bounds().width() / 2.0);
  setBackgroundColor(tk::Color::clear());
  setOpaque(false);
  m_useVisualEffect = false;
  m_circleColor = AppAppearance::defaultLightColor().withAlpha(0.0);
  m_textColor = AppAppearance::defaultLightColor();
  m_progressColor = EffectColor(AppAppearance::defaultTintColor());
  m_roundedCorners = false;
  m_relativeThickness = 0.4;
  setShowLabel(true);
  m_clockwise = false;
  // Stored before the drawing exists: the layer's progress stays 0 until the first change.
  m_progress = 0.5;
  m_inverted = true;
  m_renderView = CircularProgressRenderView::make(bounds());
  m_renderView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  setShowProgress(true);
  addSubview(m_renderView);
}

CircularProgressView::~CircularProgressView() { layer().removeAllAnimations(); }

CircularProgressViewPtr CircularProgressView::make(const tk::Rect& frame) {
  return std::make_shared<CircularProgressView>(frame);
}

void CircularProgressView::redraw() {
  if (m_renderView) m_renderView->progressLayer().setNeedsDisplay();
}

void CircularProgressView::setRoundedCorners(bool rounded) {
  if (tk::assignChanged(m_roundedCorners, rounded)) redraw();
}

void CircularProgressView::setClockwise(bool clockwise) {
  if (tk::assignChanged(m_clockwise, clockwise)) redraw();
}

void CircularProgressView::setInverted(bool inverted) {
  if (tk::assignChanged(m_inverted, inverted)) redraw();
}

void CircularProgressView::setUseGradient(bool use) {
  if (tk::assignChanged(m_useGradient, use)) redraw();
}

void CircularProgressView::setCircleColor(const tk::Color& color) {
  if (tk::assignChanged(m_circleColor, color)) redraw();
}

void CircularProgressView::setProgressColor(const EffectColor& color) {
  const tk::Color light = AppAppearance::defaultLightColor();
  if (m_useVisualEffect && color.isVisualEffect()) {
    // The effect becomes the background, cut to the ring; the wedge is only a light veil over it.
    ViewAppearanceUtility::setCustomBackgroundColor(*this, color);
    m_progressColor = EffectColor(light.withAlpha(0.2));
    m_circleColor = light.withAlpha(0.0);
    if (tk::Layer* background = ViewAppearanceUtility::backgroundLayer(*this)) {
      const tk::Rect area = bounds();
      const double d = std::trunc(area.width() * (1.0 - m_relativeThickness));
      QPainterPath ring;
      ring.addRect(QRectF(area.minX(), area.minY(), area.width(), area.height()));
      ring.addRoundedRect(QRectF(area.midX() - d / 2.0, area.midY() - d / 2.0, d, d), d, d);
      auto mask = tk::ShapeLayer::make();
      mask->setFrame(tk::Rect(tk::Point(0, 0), area.size));
      mask->setPath(ring);
      mask->setFillColor(tk::Color::black());
      mask->setOpacity(1.0);
      mask->setFillRule(tk::ShapeLayer::FillRule::EvenOdd);
      background->setMask(mask);
    }
  } else {
    if (m_useVisualEffect) m_circleColor = light.withAlpha(0.0);
    m_progressColor = color;
  }
  redraw();
}

void CircularProgressView::setRelativeThickness(double thickness) {
  if (!(thickness >= 0.0 && thickness <= 1.0)) {
    CLog::Line("CircularProgressView: a relative thickness outside 0...1 was clamped");
    thickness = std::isnan(thickness) ? 0.4 : std::clamp(thickness, 0.0, 1.0);
  }
  if (tk::assignChanged(m_relativeThickness, thickness)) redraw();
}

double CircularProgressView::thickness() const {
  return m_relativeThickness * std::min(bounds().width(), bounds().height()) / 2.0;
}

void CircularProgressView::setThickness(double thickness) {
  const double half = std::min(bounds().width(), bounds().height()) / 2.0;
  if (half <= 0.0) {
    CLog::Line("CircularProgressView: an empty view has no thickness to set");
    return;
  }
  setRelativeThickness(thickness / half);
}

void CircularProgressView::setTextColor(const tk::Color& color) {
  m_textColor = color;
  if (m_textDisplayView) {
    m_textDisplayView->setHeaderColor(color);
    m_textDisplayView->setDetailColor(color);
  }
}

bool CircularProgressView::drawsGradient() const { return m_useGradient || m_progressColor.isGradient(); }

// --- Progress ---

void CircularProgressView::setProgress(double progress, bool animated, Completion completion) {
  m_progress = progress;
  const double c = CircularProgressGeometry::clamped(progress);
  CircularProgressLayer& layer = progressLayer();
  if (layer.progress() == c) return;
  if (m_showLabel && m_showProgressLabel && m_textDisplayView)
    m_textDisplayView->setHeaderText(CircularProgressGeometry::percentText(c));
  if (animated) {
    tk::Transaction::begin();
    if (completion) tk::Transaction::setCompletionBlock([completion] { completion(true); });
    const double from = double(float(layer.presentationProgress()));
    auto animation = tk::BasicAnimation::make(CircularProgressLayer::kProgressKey);
    animation->fromValue = from;
    animation->toValue = c;
    animation->duration = CircularProgressGeometry::animationDuration(from, c);
    animation->timingFunction = tk::TimingFunction::named(tk::TimingFunction::Name::EaseInEaseOut);
    layer.addAnimation(animation, CircularProgressLayer::kProgressKey);
    tk::Transaction::commit();
  } else {
    layer.setNeedsDisplay();
  }
  layer.setProgress(c);
}

void CircularProgressView::setIndeterminate(bool indeterminate) {
  if (indeterminate) {
    if (!m_indeterminate) {
      setProgress(0.5, false);
      auto spin = tk::BasicAnimation::make("transform.rotation.z");
      spin->byValue = 2.0 * kPi;
      spin->duration = kSpinPeriod;
      spin->repeatCount = tk::Animation::kInfinity;
      layer().addAnimation(spin, kIndeterminateAnimationKey);
    }
  } else {
    setProgress(0.0, false);
    layer().removeAnimation(kIndeterminateAnimationKey);
  }
  m_indeterminate = indeterminate;
}

void CircularProgressView::setShowProgress(bool show) {
  m_showProgress = show;
  if (m_renderView) m_renderView->setHidden(!show);
}

// --- Text ---

void CircularProgressView::setShowLabel(bool show) {
  m_showLabel = show;
  if (m_textDisplayView) {
    m_textDisplayView->removeFromSuperview();
    m_textDisplayView.reset();
  }
  if (!show) return;
  const tk::Size size(bounds().width() * (1.0 - m_relativeThickness), bounds().height() * (1.0 - m_relativeThickness));
  m_textDisplayView = TextDisplayView::textDisplayViewWithHeaderOfSize(
      kHeaderSize, kDetailSize, PositioningUtility::rectWithSizeCenteredInRect(size, bounds()));
  m_textDisplayView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_textDisplayView->setTextSpacing(kLabelSpacing);
  m_textDisplayView->setHeaderColor(m_textColor);
  m_textDisplayView->setDetailColor(m_textColor);
  if (m_renderView && m_renderView->superview() == this)
    insertSubviewBelow(m_textDisplayView, m_renderView.get());
  else
    addSubview(m_textDisplayView);
  PositioningUtility::positionViewAtCenter(m_textDisplayView.get());
}

void CircularProgressView::setShowProgressLabel(bool show) {
  m_showProgressLabel = show;
  if (m_textDisplayView) m_textDisplayView->setShowsDetailText(show);
}

void CircularProgressView::setDisplayText(const std::string& text) {
  if (!m_textDisplayView) return;
  if (m_showProgressLabel)
    m_textDisplayView->setDetailText(text);
  else
    m_textDisplayView->setHeaderText(text);
}

void CircularProgressView::setOrientation(int orientation, bool animated) {
  if (DeviceUtility::isIPad()) return;
  const double angle = AppConstants::angleForOrientation(orientation);
  tk::View::animate(animated ? kOrientationDuration : 0.0,
                    [this, angle] { setTransform(tk::AffineTransform::makeRotation(angle)); });
}
