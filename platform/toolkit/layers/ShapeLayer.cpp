#include "platform/toolkit/layers/ShapeLayer.h"

#include <QPainter>
#include <QPen>

namespace tk {

ShapeLayerPtr ShapeLayer::make() { return std::make_shared<ShapeLayer>(); }

void ShapeLayer::setPath(const QPainterPath& path) { setDrawnValue(m_path, path); }

void ShapeLayer::setFillColor(const Color& color) { setDrawnValue(m_fillColor, color); }

void ShapeLayer::setStrokeColor(const Color& color) { setDrawnValue(m_strokeColor, color); }

void ShapeLayer::setLineWidth(double width) { setDrawnValue(m_lineWidth, width); }

void ShapeLayer::setFillRule(FillRule rule) { setDrawnValue(m_fillRule, rule); }

void ShapeLayer::setLineCap(LineCap cap) { setDrawnValue(m_lineCap, cap); }

void ShapeLayer::setLineJoin(LineJoin join) { setDrawnValue(m_lineJoin, join); }

void ShapeLayer::setLineDashPattern(std::vector<double> pattern) { setDrawnValue(m_dashes, std::move(pattern)); }

void ShapeLayer::drawContents(QPainter& painter, const LayerState& presented, const TraitCollection& traits) {
  Layer::drawContents(painter, presented, traits);
  if (m_path.isEmpty()) return;
  QPainterPath path = m_path;
  path.setFillRule(m_fillRule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (m_fillColor.alpha() > 0) painter.fillPath(path, m_fillColor.toBrush(traits));
  if (m_strokeColor.alpha() > 0 && m_lineWidth > 0) {
    QPen pen(m_strokeColor.toBrush(traits), m_lineWidth);
    pen.setCapStyle(m_lineCap == LineCap::Round ? Qt::RoundCap : m_lineCap == LineCap::Square ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(m_lineJoin == LineJoin::Round ? Qt::RoundJoin : m_lineJoin == LineJoin::Bevel ? Qt::BevelJoin : Qt::MiterJoin);
    if (!m_dashes.empty()) {
      // Qt counts dashes in line widths.
      QList<qreal> dashes;
      for (double d : m_dashes) dashes.append(d / m_lineWidth);
      if (dashes.size() % 2 == 1) dashes.append(dashes);
      pen.setDashPattern(dashes);
    }
    painter.strokePath(path, pen);
  }
  painter.restore();
}

}  // namespace tk
