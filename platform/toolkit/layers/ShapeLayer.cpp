#include "platform/toolkit/layers/ShapeLayer.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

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

namespace {

double strokeFraction(const LayerState& state, const char* key, double fallback) {
  AnimValue value;
  if (!state.get(key, value)) return fallback;
  const double* number = std::get_if<double>(&value);
  if (number == nullptr || !std::isfinite(*number)) return fallback;
  return std::clamp(*number, 0.0, 1.0);
}

}  // namespace

double ShapeLayer::strokeStart() const { return strokeFraction(model(), kStrokeStartKey, 0.0); }

void ShapeLayer::setStrokeStart(double fraction) {
  setValue(kStrokeStartKey, fraction);
  requestDisplay();
}

double ShapeLayer::strokeEnd() const { return strokeFraction(model(), kStrokeEndKey, 1.0); }

void ShapeLayer::setStrokeEnd(double fraction) {
  setValue(kStrokeEndKey, fraction);
  requestDisplay();
}

QPainterPath ShapeLayer::trimmedPath(const QPainterPath& path, double start, double end) {
  start = std::clamp(start, 0.0, 1.0);
  end = std::clamp(end, 0.0, 1.0);
  QPainterPath trimmed;
  if (end <= start) return trimmed;
  if (start <= 0.0 && end >= 1.0) return path;
  const QList<QPolygonF> polygons = path.toSubpathPolygons();
  double total = 0.0;
  for (const QPolygonF& polygon : polygons)
    for (qsizetype i = 1; i < polygon.size(); ++i) total += QLineF(polygon[i - 1], polygon[i]).length();
  if (total <= 0.0) return trimmed;
  const double from = start * total;
  const double to = end * total;
  double walked = 0.0;
  for (const QPolygonF& polygon : polygons) {
    bool drawing = false;
    for (qsizetype i = 1; i < polygon.size(); ++i) {
      const QLineF segment(polygon[i - 1], polygon[i]);
      const double length = segment.length();
      const double segmentStart = walked;
      const double segmentEnd = walked + length;
      walked = segmentEnd;
      if (segmentEnd < from || segmentStart > to || length <= 0.0) {
        if (segmentStart > to) break;
        continue;
      }
      const double a = std::clamp((from - segmentStart) / length, 0.0, 1.0);
      const double b = std::clamp((to - segmentStart) / length, 0.0, 1.0);
      if (!drawing) {
        trimmed.moveTo(segment.pointAt(a));
        drawing = true;
      }
      trimmed.lineTo(segment.pointAt(b));
    }
  }
  return trimmed;
}

void ShapeLayer::drawContents(QPainter& painter, const LayerState& presented, const TraitCollection& traits) {
  Layer::drawContents(painter, presented, traits);
  if (m_path.isEmpty()) return;
  QPainterPath path = m_path;
  path.setFillRule(m_fillRule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (m_fillColor.alpha() > 0) painter.fillPath(path, m_fillColor.toBrush(traits));
  const double start = strokeFraction(presented, kStrokeStartKey, 0.0);
  const double end = strokeFraction(presented, kStrokeEndKey, 1.0);
  if (m_strokeColor.alpha() > 0 && m_lineWidth > 0 && end > start) {
    if (start > 0.0 || end < 1.0) path = trimmedPath(m_path, start, end);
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
