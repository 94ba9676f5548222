#include "app/help/HelpCardPictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// A picture of the size in points, drawn in point coordinates on a transparent ground.
tk::ImagePtr drawHelpPicture(double width, double height, const std::function<void(QPainter&)>& draw) {
  const double scale = HelpCardPictures::kScale;
  return tk::Image::drawn(QSize(int(width * scale), int(height * scale)), scale, draw);
}

QPen helpPicturePen(const QColor& color, double width) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// A little landscape in the manner of a painting: sky, sun, hills and brush dabs, inside rect.
void drawHelpLandscape(QPainter& painter, const QRectF& rect) {
  painter.save();
  painter.setClipRect(rect);
  QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
  sky.setColorAt(0.0, QColor(84, 148, 206));
  sky.setColorAt(0.6, QColor(246, 196, 128));
  painter.fillRect(rect, sky);
  const double w = rect.width();
  const double h = rect.height();
  const auto at = [&](double fx, double fy) { return QPointF(rect.left() + fx * w, rect.top() + fy * h); };
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 226, 120));
  painter.drawEllipse(at(0.72, 0.28), 0.09 * w, 0.09 * w);
  QPainterPath far;
  far.moveTo(at(0.0, 0.62));
  far.quadTo(at(0.3, 0.38), at(0.55, 0.58));
  far.quadTo(at(0.78, 0.45), at(1.0, 0.6));
  far.lineTo(at(1.0, 1.0));
  far.lineTo(at(0.0, 1.0));
  painter.setBrush(QColor(92, 124, 96));
  painter.drawPath(far);
  QPainterPath near;
  near.moveTo(at(0.0, 0.8));
  near.quadTo(at(0.45, 0.62), at(1.0, 0.84));
  near.lineTo(at(1.0, 1.0));
  near.lineTo(at(0.0, 1.0));
  painter.setBrush(QColor(58, 96, 62));
  painter.drawPath(near);
  // Brush dabs over the hills and the sky.
  const struct {
    double x, y, angle;
    QColor color;
  } dabs[] = {{0.18, 0.2, 20, QColor(140, 186, 224, 200)}, {0.42, 0.14, -15, QColor(150, 196, 230, 190)},
              {0.3, 0.7, 10, QColor(120, 160, 96, 210)},   {0.62, 0.74, -25, QColor(84, 128, 80, 210)},
              {0.84, 0.66, 30, QColor(128, 170, 104, 200)}, {0.12, 0.9, -10, QColor(44, 80, 52, 220)},
              {0.52, 0.9, 15, QColor(70, 110, 64, 220)},    {0.88, 0.92, -5, QColor(40, 72, 46, 220)}};
  for (const auto& dab : dabs) {
    painter.save();
    painter.translate(at(dab.x, dab.y));
    painter.rotate(dab.angle);
    painter.setBrush(dab.color);
    painter.drawRoundedRect(QRectF(-0.07 * w, -0.025 * h, 0.14 * w, 0.05 * h), 0.025 * h, 0.025 * h);
    painter.restore();
  }
  painter.restore();
}

}  // namespace

tk::ImagePtr HelpCardPictures::signature() {
  static const tk::ImagePtr s_picture = drawHelpPicture(90.0, 23.0, [](QPainter& painter) {
    // A quick written name: a looped capital, a run of small waves and a flourish under it.
    QPainterPath name;
    name.moveTo(4, 18);
    name.cubicTo(8, 2, 16, 0, 14, 10);
    name.cubicTo(12, 18, 6, 18, 10, 12);
    name.cubicTo(16, 6, 20, 16, 24, 13);
    name.cubicTo(28, 8, 30, 16, 34, 13);
    name.cubicTo(38, 8, 40, 17, 44, 12);
    name.cubicTo(47, 6, 50, 3, 50, 8);
    name.cubicTo(50, 14, 52, 16, 56, 12);
    name.cubicTo(60, 7, 62, 16, 66, 12);
    name.cubicTo(70, 6, 72, 15, 76, 11);
    name.cubicTo(79, 8, 82, 8, 86, 6);
    painter.setPen(helpPicturePen(Qt::white, 1.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(name);
    QPainterPath flourish;
    flourish.moveTo(10, 20.5);
    flourish.cubicTo(30, 17.5, 60, 21.5, 84, 17);
    painter.setPen(helpPicturePen(QColor(255, 255, 255, 200), 1.2));
    painter.drawPath(flourish);
  });
  return s_picture;
}

tk::ImagePtr HelpCardPictures::intro() {
  static const tk::ImagePtr s_picture = drawHelpPicture(100.0, 80.0, [](QPainter& painter) {
    const QRectF frame(3, 3, 94, 74);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(frame.translated(1.5, 2), 3, 3);
    painter.setBrush(QColor(250, 246, 236));
    painter.drawRoundedRect(frame, 3, 3);
    drawHelpLandscape(painter, frame.adjusted(5, 5, -5, -5));
  });
  return s_picture;
}

tk::ImagePtr HelpCardPictures::ship() {
  static const tk::ImagePtr s_picture = drawHelpPicture(110.0, 74.0, [](QPainter& painter) {
    // The framed canvas it carries, standing on deck.
    const QRectF canvas(40, 6, 42, 32);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(196, 150, 92));
    painter.drawRect(canvas);
    drawHelpLandscape(painter, canvas.adjusted(3, 3, -3, -3));
    // Bridge and funnel.
    painter.setBrush(QColor(236, 236, 240));
    painter.drawRect(QRectF(12, 22, 22, 18));
    painter.setBrush(QColor(214, 72, 64));
    painter.drawRect(QRectF(17, 10, 8, 12));
    painter.setBrush(QColor(60, 72, 92));
    painter.drawRect(QRectF(16, 26, 4, 4));
    painter.drawRect(QRectF(23, 26, 4, 4));
    // Hull.
    QPainterPath hull;
    hull.moveTo(2, 40);
    hull.lineTo(108, 40);
    hull.lineTo(98, 58);
    hull.lineTo(10, 58);
    hull.closeSubpath();
    painter.setBrush(QColor(48, 76, 122));
    painter.drawPath(hull);
    painter.setBrush(QColor(214, 72, 64));
    painter.drawRect(QRectF(6, 52, 96, 3));
    // Waves.
    QPainterPath waves;
    waves.moveTo(0, 64);
    for (int i = 0; i < 11; ++i) waves.quadTo(5 + 10.0 * i, 60, 10 + 10.0 * i, 64);
    painter.setPen(helpPicturePen(QColor(180, 214, 240), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(waves);
    QPainterPath lower;
    lower.moveTo(8, 70);
    for (int i = 0; i < 9; ++i) lower.quadTo(13 + 10.0 * i, 66, 18 + 10.0 * i, 70);
    painter.setPen(helpPicturePen(QColor(180, 214, 240, 150), 1.5));
    painter.drawPath(lower);
  });
  return s_picture;
}

tk::ImagePtr HelpCardPictures::undo() {
  static const tk::ImagePtr s_picture = drawHelpPicture(56.0, 56.0, [](QPainter& painter) {
    // The undo button: a ring with an arrow turning back to the left.
    painter.setPen(helpPicturePen(QColor(255, 255, 255, 110), 1.5));
    painter.setBrush(QColor(255, 255, 255, 28));
    painter.drawEllipse(QRectF(2, 2, 52, 52));
    QPainterPath arrow;
    arrow.moveTo(17, 24);
    arrow.lineTo(34, 24);
    arrow.cubicTo(44, 24, 44, 40, 34, 40);
    arrow.lineTo(24, 40);
    painter.setPen(helpPicturePen(Qt::white, 3.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
    QPainterPath head;
    head.moveTo(23, 17);
    head.lineTo(15.5, 24);
    head.lineTo(23, 31);
    painter.drawPath(head);
  });
  return s_picture;
}

tk::ImagePtr HelpCardPictures::video() {
  static const tk::ImagePtr s_picture = drawHelpPicture(100.0, 84.0, [](QPainter& painter) {
    // A strip of film with its perforations.
    const QRectF strip(6, 2, 88, 80);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(34, 34, 38));
    painter.drawRoundedRect(strip, 4, 4);
    painter.setBrush(QColor(230, 230, 236));
    for (int i = 0; i < 7; ++i) {
      painter.drawRoundedRect(QRectF(9, 6 + 11.0 * i, 6, 6), 1.5, 1.5);
      painter.drawRoundedRect(QRectF(85, 6 + 11.0 * i, 6, 6), 1.5, 1.5);
    }
    painter.setPen(helpPicturePen(QColor(255, 255, 255, 150), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(18, 16, 64, 52));
  });
  return s_picture;
}

tk::ImagePtr HelpCardPictures::videoInner() {
  static const tk::ImagePtr s_picture = drawHelpPicture(64.0, 48.0, [](QPainter& painter) {
    drawHelpLandscape(painter, QRectF(0, 0, 64, 48));
    // The play mark.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawEllipse(QPointF(32, 24), 11, 11);
    QPainterPath play;
    play.moveTo(28, 17);
    play.lineTo(39, 24);
    play.lineTo(28, 31);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
  });
  return s_picture;
}
