#pragma once

// A layer that draws a path (in its bounds coordinates): filled, then stroked.

#include <QPainterPath>

#include <memory>
#include <vector>

#include "platform/toolkit/layers/Layer.h"

namespace tk {

class ShapeLayer;
using ShapeLayerPtr = std::shared_ptr<ShapeLayer>;

class ShapeLayer : public Layer {
public:
  enum class FillRule { NonZero, EvenOdd };
  enum class LineCap { Butt, Round, Square };
  enum class LineJoin { Miter, Round, Bevel };

  static ShapeLayerPtr make();

  const QPainterPath& path() const { return m_path; }
  void setPath(const QPainterPath& path);
  // Clear: no fill (the default fill is opaque black).
  const Color& fillColor() const { return m_fillColor; }
  void setFillColor(const Color& color);
  // Clear: no stroke (the default).
  const Color& strokeColor() const { return m_strokeColor; }
  void setStrokeColor(const Color& color);
  double lineWidth() const { return m_lineWidth; }
  void setLineWidth(double width);
  FillRule fillRule() const { return m_fillRule; }
  void setFillRule(FillRule rule);
  LineCap lineCap() const { return m_lineCap; }
  void setLineCap(LineCap cap);
  LineJoin lineJoin() const { return m_lineJoin; }
  void setLineJoin(LineJoin join);
  // Lengths of dashes and gaps in points; empty: a solid line.
  const std::vector<double>& lineDashPattern() const { return m_dashes; }
  void setLineDashPattern(std::vector<double> pattern);

  void drawContents(QPainter& painter, const LayerState& presented, const TraitCollection& traits) override;

private:
  QPainterPath m_path;
  Color m_fillColor = Color::black();
  Color m_strokeColor;
  double m_lineWidth = 1.0;
  FillRule m_fillRule = FillRule::NonZero;
  LineCap m_lineCap = LineCap::Butt;
  LineJoin m_lineJoin = LineJoin::Miter;
  std::vector<double> m_dashes;
};

}  // namespace tk
