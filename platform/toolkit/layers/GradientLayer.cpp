#include "platform/toolkit/layers/GradientLayer.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tk {

GradientLayerPtr GradientLayer::make() { return std::make_shared<GradientLayer>(); }

void GradientLayer::setColors(std::vector<Color> colors) { setDrawnValue(m_colors, std::move(colors)); }

void GradientLayer::setLocations(std::vector<double> locations) { setDrawnValue(m_locations, std::move(locations)); }

void GradientLayer::setStartPoint(const Point& point) { setDrawnValue(m_start, point); }

void GradientLayer::setEndPoint(const Point& point) { setDrawnValue(m_end, point); }

void GradientLayer::setType(Type type) { setDrawnValue(m_type, type); }

void GradientLayer::drawContents(QPainter& painter, const LayerState& presented, const TraitCollection& traits) {
  Layer::drawContents(painter, presented, traits);
  if (m_colors.empty()) return;
  const Rect& b = presented.bounds;
  auto toBounds = [&](const Point& unit) {
    return QPointF(b.origin.x + unit.x * b.size.width, b.origin.y + unit.y * b.size.height);
  };
  const QPointF start = toBounds(m_start), end = toBounds(m_end);
  QGradientStops stops;
  const bool useLocations = m_locations.size() == m_colors.size();
  for (std::size_t i = 0; i < m_colors.size(); ++i) {
    double at = useLocations ? m_locations[i] : (m_colors.size() == 1 ? 0.0 : double(i) / double(m_colors.size() - 1));
    stops.append({std::clamp(at, 0.0, 1.0), m_colors[i].toQt(traits)});
  }
  // Axial and radial gradients pad: the end colours carry on past the ends.
  auto fillPadded = [&](QGradient&& gradient) {
    gradient.setStops(stops);
    gradient.setSpread(QGradient::PadSpread);
    painter.fillRect(b.toQt(), gradient);
  };
  painter.save();
  switch (m_type) {
    case Type::Axial:
      fillPadded(QLinearGradient(start, end));
      break;
    case Type::Radial:
      fillPadded(QRadialGradient(start, std::hypot(end.x() - start.x(), end.y() - start.y())));
      break;
    case Type::Conic: {
      // Qt's conic angles grow counter-clockwise on screen; the toolkit's grow clockwise.
      const double angle = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180.0 / M_PI;
      QGradientStops reversed;
      for (auto it = stops.rbegin(); it != stops.rend(); ++it) reversed.append({1.0 - it->first, it->second});
      QConicalGradient gradient(start, -angle);
      gradient.setStops(reversed);
      painter.fillRect(b.toQt(), gradient);
      break;
    }
  }
  painter.restore();
}

}  // namespace tk
