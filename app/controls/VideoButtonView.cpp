#include "app/controls/VideoButtonView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

VideoButtonView::VideoButtonView(const tk::Rect& frame) : tk::Control(frame) {
  setBackgroundColor(std::nullopt);
  addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) {
    // The block may release this button.
    if (Block block = m_block) block();
  });
}

VideoButtonViewPtr VideoButtonView::make(const tk::Rect& frame) { return std::make_shared<VideoButtonView>(frame); }

tk::Point VideoButtonView::discCentre() const {
  const tk::Rect area = bounds();
  return tk::Point(area.origin.x + area.size.width / 2.0, area.origin.y + area.size.height / 2.0);
}

double VideoButtonView::discRadius() const {
  const tk::Rect area = bounds();
  const double side = std::min({area.size.width, area.size.height, kMaximumSide});
  return side / 2.0 - 1.0;
}

bool VideoButtonView::pointInside(const tk::Point& point, const tk::Event*) const {
  const double radius = discRadius();
  if (radius <= 0.0) return false;
  const tk::Point centre = discCentre();
  const double dx = point.x - centre.x, dy = point.y - centre.y;
  return dx * dx + dy * dy <= radius * radius;
}

void VideoButtonView::draw(QPainter& painter, const tk::Rect&) {
  const double radius = discRadius();
  const double side = 2.0 * (radius + 1.0);
  if (side <= 2.0) return;
  const QPointF centre(discCentre().x, discCentre().y);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 255, 255, isHighlighted() ? 160 : 230), std::max(1.0, side / 35.0)));
  painter.setBrush(QColor(0, 0, 0, isHighlighted() ? 150 : 100));
  painter.drawEllipse(centre, radius, radius);
  // The triangle's centroid sits on the disc's centre.
  const double h = radius * 0.9;
  QPainterPath triangle;
  triangle.moveTo(centre.x() - h / 3.0, centre.y() - h / 2.0);
  triangle.lineTo(centre.x() + 2.0 * h / 3.0, centre.y());
  triangle.lineTo(centre.x() - h / 3.0, centre.y() + h / 2.0);
  triangle.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, isHighlighted() ? 160 : 240));
  painter.drawPath(triangle);
  painter.restore();
}
