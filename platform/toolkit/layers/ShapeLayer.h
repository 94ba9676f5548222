#pragma once

// A layer that draws a path (in its bounds coordinates): filled, then stroked.
//
// The stroke can be cut to a stretch of the path: strokeStart and strokeEnd (0...1, default 0 and 1) are
// fractions of the path's length, over all its subpaths in order, and only the part between them is
// stroked (nothing when they meet or cross; values outside 0...1 count as the nearest end). Both are
// animatable under their key paths, "strokeStart" and "strokeEnd", so that a line draws itself; the fill
// is never cut.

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
  static constexpr const char* kStrokeStartKey = "strokeStart";
  static constexpr const char* kStrokeEndKey = "strokeEnd";
  double strokeStart() const;
  void setStrokeStart(double fraction);
  double strokeEnd() const;
  void setStrokeEnd(double fraction);

  // The stretch of path between the two fractions of its length, as open subpaths (curves flattened).
  static QPainterPath trimmedPath(const QPainterPath& path, double start, double end);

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
