#include "app/controls/GridView.h"

#include <QPainter>
#include <QPainterPath>

GridView::GridView(const tk::Rect& frame) : tk::View(frame) {
  setUserInteractionEnabled(false);
  setBackgroundColor(tk::Color::clear());
  setOpaque(false);
}

GridViewPtr GridView::make(const tk::Rect& frame) { return std::make_shared<GridView>(frame); }

std::array<QLineF, 4> GridView::gridLines(const tk::Size& size) {
  const double w = size.width, h = size.height;
  return {QLineF(kVerticalLine1 * w, 0, kVerticalLine1 * w, h), QLineF(kVerticalLine2 * w, 0, kVerticalLine2 * w, h),
          QLineF(0, kHorizontalLine1 * h, w, kHorizontalLine1 * h),
          QLineF(0, kHorizontalLine2 * h, w, kHorizontalLine2 * h)};
}

void GridView::drawGrid(const tk::Rect& rect, QPainter& painter) {
  for (const QLineF& line : gridLines(rect.size)) {
    QPainterPath path(line.p1());
    path.lineTo(line.p2());
    painter.strokePath(path, painter.pen());
  }
}

void GridView::draw(QPainter& painter, const tk::Rect&) {
  const tk::Rect area = bounds();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor::fromRgbF(0.333f, 0.333f, 0.333f), kOutlineWidth));
  drawGrid(area, painter);
  painter.setPen(QPen(Qt::white, kLineWidth));
  drawGrid(area, painter);
  painter.restore();
}
