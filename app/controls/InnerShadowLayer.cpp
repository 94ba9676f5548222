#include "app/controls/InnerShadowLayer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/layers/LayerRenderer.h"

using QV::Foundation::CLog;

InnerShadowLayer::InnerShadowLayer() {
  setDelegate(this);
  setMasksToBounds(true);
  setNeedsDisplayOnBoundsChange(true);
  const auto screen = AppConstants::mainScreen();
  const double scale = screen ? screen->scale : 1.0;
  setContentsScale(scale);
  setShouldRasterize(true);
  setRasterizationScale(scale);
  setShadowColor(tk::Color::white(0.0, 1.0));
  setShadowOffset(tk::Size(0, 0));
  setShadowOpacity(0.8);
  setShadowRadius(5.0);
  setFillRule(FillRule::EvenOdd);
}

InnerShadowLayerPtr InnerShadowLayer::make() { return std::make_shared<InnerShadowLayer>(); }

void InnerShadowLayer::setShadowMask(int mask) {
  if (mask == m_shadowMask) return;
  m_shadowMask = mask;
  setNeedsLayout();
  setNeedsDisplay();
}

tk::Rect InnerShadowLayer::outerRect(const tk::Rect& bounds, double radius, int mask) {
  const double t = (mask & kTop) ? radius : 0.0;
  const double b = (mask & kBottom) ? radius : 0.0;
  const double l = (mask & kLeft) ? radius : 0.0;
  const double r = (mask & kRight) ? radius : 0.0;
  return tk::Rect(bounds.minX() - l, bounds.minY() - t, bounds.width() + l + r, bounds.height() + t + b);
}

QPainterPath InnerShadowLayer::bandPath(const tk::Rect& bounds, double radius, int mask, double cornerRadius) {
  const tk::Rect outer = outerRect(bounds, radius, mask);
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(QRectF(outer.minX(), outer.minY(), outer.width(), outer.height()));
  const QRectF inner(bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
  if (cornerRadius != 0.0)
    path.addRoundedRect(inner, cornerRadius, cornerRadius);
  else
    path.addRect(inner);
  path.closeSubpath();
  return path;
}

void InnerShadowLayer::layoutSublayers() {
  setPath(bandPath(bounds(), shadowRadius(), m_shadowMask, cornerRadius()));
  tk::ShapeLayer::layoutSublayers();
}

void InnerShadowLayer::didChangeValue(const std::string& key) {
  tk::ShapeLayer::didChangeValue(key);
  if (key == "shadowColor" || key == "shadowOpacity" || key == "shadowOffset" || key == "shadowRadius" ||
      key == "cornerRadius") {
    setNeedsLayout();
    setNeedsDisplay();
  }
}

bool InnerShadowLayer::actionForLayer(tk::Layer&, const std::string& key, tk::AnimationPtr& action) {
  if (!m_noImplicitAnimations) return false;
  if (key == "position" || key == "bounds" || key == "contents" || key == "shadowColor" || key == "shadowOpacity" ||
      key == "shadowOffset" || key == "shadowRadius") {
    action = nullptr;
    return true;
  }
  return false;
}

void InnerShadowLayer::drawContents(QPainter& painter, const tk::LayerState& s, const tk::TraitCollection& traits) {
  // The band itself (outside the bounds, so clipped away), then its shadow falling inside.
  tk::ShapeLayer::drawContents(painter, s, traits);
  QColor colour = s.shadowColor.toQt(traits);
  colour.setAlphaF(float(std::clamp(colour.alphaF() * s.shadowOpacity, 0.0, 1.0)));
  if (colour.alpha() == 0 || s.bounds.isEmpty()) return;
  const QPainterPath band = bandPath(s.bounds, s.shadowRadius, m_shadowMask, s.cornerRadius);
  if (band.isEmpty()) return;

  const double scale = tk::LayerRenderer::pixelScale(painter);
  const double sigma = std::max(0.0, s.shadowRadius / 2.0);
  // Only what falls inside the bounds is ever seen: the picture covers them, plus room for the blur to
  // reach in from the band.
  const double margin = tk::LayerRenderer::blurMargin(sigma);
  const QRectF area(s.bounds.minX() - margin, s.bounds.minY() - margin, s.bounds.width() + 2 * margin,
                    s.bounds.height() + 2 * margin);
  QImage alpha = tk::LayerRenderer::pictureApart(tk::Size(area.width(), area.height()), scale);
  if (alpha.isNull()) {
    CLog::Line("InnerShadowLayer: the layer is too large for an inner shadow; none drawn");
    return;
  }
  {
    QPainter p(&alpha);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Shifted by the offset so that the shadow lands where the band's shadow would.
    p.translate(-area.left() + s.shadowOffset.width, -area.top() + s.shadowOffset.height);
    p.fillPath(band, colour);
  }
  tk::LayerRenderer::drawBlurredApart(painter, alpha, sigma, scale, area.topLeft());
}
