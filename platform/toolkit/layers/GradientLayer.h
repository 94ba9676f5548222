#pragma once

// A layer filled with a gradient over its bounds: axial (from startPoint to endPoint), radial (centred
// on startPoint, reaching endPoint) or conic (around startPoint, starting towards endPoint). Points are
// in units of the bounds size; without locations the colours are spread evenly. Beyond the ends the end
// colours continue.

#include <memory>
#include <vector>

#include "platform/toolkit/layers/Layer.h"

namespace tk {

class GradientLayer;
using GradientLayerPtr = std::shared_ptr<GradientLayer>;

class GradientLayer : public Layer {
public:
  enum class Type { Axial, Radial, Conic };

  static GradientLayerPtr make();

  const std::vector<Color>& colors() const { return m_colors; }
  void setColors(std::vector<Color> colors);
  // Empty, or one location (0...1) per colour; a list of another length is treated as empty.
  const std::vector<double>& locations() const { return m_locations; }
  void setLocations(std::vector<double> locations);
  const Point& startPoint() const { return m_start; }
  void setStartPoint(const Point& point);
  const Point& endPoint() const { return m_end; }
  void setEndPoint(const Point& point);
  Type type() const { return m_type; }
  void setType(Type type);

  void drawContents(QPainter& painter, const LayerState& presented, const TraitCollection& traits) override;

private:
  std::vector<Color> m_colors;
  std::vector<double> m_locations;
  Point m_start{0.5, 0.0};
  Point m_end{0.5, 1.0};
  Type m_type = Type::Axial;
};

}  // namespace tk
