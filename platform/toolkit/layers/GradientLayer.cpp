#include "platform/toolkit/layers/GradientLayer.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tk {

GradientLayerPtr GradientLayer::make() { return std::make_shared<GradientLayer>(); }

void GradientLayer::setColors(std::vector<Color> colors) {
  m_colors = std::move(colors);
  requestDisplay();
}

void GradientLayer::setLocations(std::vector<double> locations) {
  m_locations = std::move(locations);
  requestDisplay();
}

void GradientLayer::setStartPoint(const Point& point) {
  m_start = point;
  requestDisplay();
}

void GradientLayer::setEndPoint(const Point& point) {
  m_end = point;
  requestDisplay();
}

void GradientLayer::setType(Type type) {
  m_type = type;
  requestDisplay();
}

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
  painter.save();
  switch (m_type) {
    case Type::Axial: {
      QLinearGradient gradient(start, end);
      gradient.setStops(stops);
      gradient.setSpread(QGradient::PadSpread);
      painter.fillRect(b.toQt(), gradient);
      break;
    }
    case Type::Radial: {
      const double radius = std::hypot(end.x() - start.x(), end.y() - start.y());
      QRadialGradient gradient(start, radius);
      gradient.setStops(stops);
      gradient.setSpread(QGradient::PadSpread);
      painter.fillRect(b.toQt(), gradient);
      break;
    }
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
