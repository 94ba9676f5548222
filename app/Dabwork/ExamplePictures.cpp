#include "app/Dabwork/ExamplePictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "resources/generator/SeededRandom.h"

namespace ExamplePictures {

namespace {

// A band of the scene's full width from y0 down to y1, shading from the top colour to the bottom one.
void band(QPainter& p, const QColor& top, const QColor& bottom, double y0, double y1) {
  QLinearGradient gradient(0.0, y0, 0.0, y1);
  gradient.setColorAt(0.0, top);
  gradient.setColorAt(1.0, bottom);
  p.fillRect(QRectF(0.0, y0, kSceneWidth, y1 - y0), gradient);
}

// The sky from the top of the scene down to the horizon.
void sky(QPainter& p, const QColor& top, const QColor& bottom, double horizon) { band(p, top, bottom, 0.0, horizon); }

void ellipse(QPainter& p, const QColor& colour, const QPointF& centre, double rx, double ry) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(centre, rx, ry);
}

// A scene of the examples' size, drawn antialiased by draw.
QImage drawn(void (*draw)(QPainter&)) {
  QImage image(kSceneWidth, kSceneHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return image;
}

void vase(QPainter& p) {
  // A warm wall and a wooden table.
  sky(p, QColor(214, 190, 150), QColor(180, 150, 112), 620.0);
  band(p, QColor(120, 72, 40), QColor(70, 40, 22), 620.0, kSceneHeight);
  // The vase: a round body and a neck, lit from the left.
  QPainterPath body;
  body.moveTo(540.0, 300.0);
  body.cubicTo(540.0, 380.0, 420.0, 420.0, 430.0, 540.0);
  body.cubicTo(440.0, 640.0, 520.0, 680.0, 600.0, 680.0);
  body.cubicTo(680.0, 680.0, 760.0, 640.0, 770.0, 540.0);
  body.cubicTo(780.0, 420.0, 660.0, 380.0, 660.0, 300.0);
  body.closeSubpath();
  QRadialGradient glaze(QPointF(540.0, 480.0), 260.0);
  glaze.setColorAt(0.0, QColor(90, 150, 200));
  glaze.setColorAt(1.0, QColor(20, 50, 110));
  p.setPen(Qt::NoPen);
  p.setBrush(glaze);
  p.drawPath(body);
  ellipse(p, QColor(15, 35, 80), QPointF(600.0, 300.0), 62.0, 14.0);
  // Flowers in it: stems and blossoms.
  const QColor blossoms[] = {QColor(230, 70, 60), QColor(250, 200, 60), QColor(240, 130, 170), QColor(250, 245, 235)};
  QV::Resources::CSeededRandom random(7);
  for (int stem = 0; stem < 9; ++stem) {
    const QPointF base(560.0 + 10.0 * stem, 300.0);
    const QPointF tip(380.0 + 55.0 * stem + random.Range(-20.0, 20.0), random.Range(80.0, 210.0));
    p.setPen(QPen(QColor(60, 110, 50), 6.0));
    p.drawLine(base, tip);
    ellipse(p, blossoms[stem % 4], tip, random.Range(34.0, 50.0), random.Range(30.0, 44.0));
    ellipse(p, QColor(120, 70, 20), tip, 10.0, 10.0);
  }
  // Its shadow on the table.
  ellipse(p, QColor(40, 22, 12, 150), QPointF(640.0, 690.0), 190.0, 26.0);
}

void owl(QPainter& p) {
  // Dusk in a forest: a dark blue-green ground with soft trunks behind.
  sky(p, QColor(40, 60, 80), QColor(90, 110, 100), kSceneHeight);
  for (int trunk = 0; trunk < 5; ++trunk)
    p.fillRect(QRectF(80.0 + 240.0 * trunk, 0.0, 60.0, kSceneHeight), QColor(50, 55, 50, 120));
  // A branch.
  p.setPen(QPen(QColor(70, 45, 30), 36.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(100.0, 760.0), QPointF(1100.0, 720.0));
  // The owl: body, face disc, eyes, beak, ear tufts.
  ellipse(p, QColor(150, 110, 70), QPointF(600.0, 520.0), 190.0, 240.0);
  ellipse(p, QColor(205, 175, 130), QPointF(600.0, 600.0), 120.0, 150.0);
  for (int row = 0; row < 4; ++row)
    for (int column = -2; column <= 2; ++column)
      ellipse(p, QColor(130, 95, 60), QPointF(600.0 + 40.0 * column + 20.0 * (row % 2), 540.0 + 45.0 * row), 9.0, 6.0);
  ellipse(p, QColor(185, 145, 100), QPointF(600.0, 360.0), 160.0, 120.0);
  QPainterPath tufts;
  tufts.moveTo(470.0, 300.0);
  tufts.lineTo(440.0, 200.0);
  tufts.lineTo(530.0, 270.0);
  tufts.moveTo(730.0, 300.0);
  tufts.lineTo(760.0, 200.0);
  tufts.lineTo(670.0, 270.0);
  p.setBrush(QColor(150, 110, 70));
  p.drawPath(tufts);
  for (double x : {540.0, 660.0}) {
    ellipse(p, QColor(250, 190, 40), QPointF(x, 350.0), 48.0, 48.0);
    ellipse(p, QColor(20, 15, 10), QPointF(x, 350.0), 24.0, 24.0);
    ellipse(p, QColor(255, 255, 255), QPointF(x - 8.0, 342.0), 6.0, 6.0);
  }
  QPainterPath beak;
  beak.moveTo(585.0, 395.0);
  beak.lineTo(615.0, 395.0);
  beak.lineTo(600.0, 440.0);
  beak.closeSubpath();
  p.setBrush(QColor(70, 60, 50));
  p.drawPath(beak);
}

void flowers(QPainter& p) {
  // A meadow under a summer sky, full of flowers.
  sky(p, QColor(110, 170, 230), QColor(200, 225, 240), 330.0);
  band(p, QColor(120, 170, 80), QColor(50, 110, 40), 330.0, kSceneHeight);
  ellipse(p, QColor(90, 140, 80), QPointF(300.0, 340.0), 420.0, 60.0);
  ellipse(p, QColor(100, 150, 90), QPointF(950.0, 345.0), 380.0, 50.0);
  const QColor petals[] = {QColor(220, 40, 50), QColor(250, 210, 50), QColor(150, 80, 200), QColor(250, 140, 40),
                           QColor(255, 250, 245)};
  QV::Resources::CSeededRandom random(11);
  for (int flower = 0; flower < 140; ++flower) {
    const double depth = random.Unit();
    const QPointF centre(random.Range(0.0, kSceneWidth), 360.0 + depth * depth * 520.0);
    const double size = 6.0 + 34.0 * depth * depth;
    p.setPen(QPen(QColor(40, 90, 30), std::max(1.5, size / 8.0)));
    p.drawLine(centre, centre + QPointF(0.0, size * 2.0));
    const QColor colour = petals[flower % 5];
    for (int petal = 0; petal < 6; ++petal) {
      const double angle = petal * std::numbers::pi / 3.0;
      ellipse(p, colour, centre + QPointF(std::cos(angle), std::sin(angle)) * size * 0.6, size * 0.5, size * 0.5);
    }
    ellipse(p, QColor(240, 180, 30), centre, size * 0.35, size * 0.35);
  }
}

void boats(QPainter& p) {
  // A harbour at sunset: a glowing sky, far hills, water with reflections, three sailing boats.
  sky(p, QColor(250, 160, 90), QColor(255, 220, 150), 470.0);
  ellipse(p, QColor(255, 240, 200), QPointF(860.0, 380.0), 70.0, 70.0);
  QPainterPath hills;
  hills.moveTo(0.0, 470.0);
  hills.cubicTo(200.0, 360.0, 380.0, 420.0, 560.0, 400.0);
  hills.cubicTo(760.0, 380.0, 980.0, 440.0, kSceneWidth, 410.0);
  hills.lineTo(kSceneWidth, 470.0);
  hills.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 90, 100));
  p.drawPath(hills);
  band(p, QColor(230, 150, 110), QColor(40, 70, 110), 470.0, kSceneHeight);
  QV::Resources::CSeededRandom random(5);
  for (int ripple = 0; ripple < 120; ++ripple) {
    const double y = random.Range(480.0, kSceneHeight);
    const double x = random.Range(0.0, kSceneWidth);
    p.setPen(QPen(QColor(255, 220, 170, 120), 2.0 + (y - 470.0) / 120.0));
    p.drawLine(QPointF(x, y), QPointF(x + random.Range(20.0, 80.0), y));
  }
  const struct {
    double x, y, scale;
    QColor hull, sail;
  } fleet[] = {{250.0, 640.0, 1.3, QColor(160, 40, 30), QColor(250, 245, 230)},
               {620.0, 560.0, 0.9, QColor(30, 60, 110), QColor(240, 220, 180)},
               {930.0, 700.0, 1.6, QColor(240, 240, 235), QColor(220, 90, 60)}};
  for (const auto& boat : fleet) {
    QPainterPath hull;
    hull.moveTo(boat.x - 110.0 * boat.scale, boat.y);
    hull.lineTo(boat.x + 110.0 * boat.scale, boat.y);
    hull.lineTo(boat.x + 80.0 * boat.scale, boat.y + 40.0 * boat.scale);
    hull.lineTo(boat.x - 80.0 * boat.scale, boat.y + 40.0 * boat.scale);
    hull.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(boat.hull);
    p.drawPath(hull);
    p.setPen(QPen(QColor(60, 40, 30), 5.0 * boat.scale));
    p.drawLine(QPointF(boat.x, boat.y), QPointF(boat.x, boat.y - 220.0 * boat.scale));
    QPainterPath sail;
    sail.moveTo(boat.x + 6.0 * boat.scale, boat.y - 210.0 * boat.scale);
    sail.lineTo(boat.x + 100.0 * boat.scale, boat.y - 20.0 * boat.scale);
    sail.lineTo(boat.x + 6.0 * boat.scale, boat.y - 20.0 * boat.scale);
    sail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(boat.sail);
    p.drawPath(sail);
    // Its reflection.
    QColor reflection = boat.hull;
    reflection.setAlpha(90);
    p.setBrush(reflection);
    p.drawRect(QRectF(boat.x - 80.0 * boat.scale, boat.y + 44.0 * boat.scale, 160.0 * boat.scale, 30.0 * boat.scale));
  }
}

// The brightness of a pixel (0 to 255).
double luminance(QRgb pixel) { return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel); }

}  // namespace

QImage scene(int example) {
  switch (example) {
    case 0: return drawn(vase);
    case 1: return drawn(owl);
    case 2: return drawn(flowers);
    case 3: return drawn(boats);
    default: return {};
  }
}

QImage painted(const QImage& picture) {
  if (picture.isNull()) return {};
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  const int width = source.width();
  const int height = source.height();
  // The underpainting: the picture in soft blocks of colour, so that no bare canvas shows between dabs.
  QImage canvas = source.scaled(std::max(1, width / 24), std::max(1, height / 24), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation)
                      .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QV::Resources::CSeededRandom random(1234);
  // Coarse dabs first, finer ones over them; each dab lies across the picture's gradient, along its edges.
  const double scale = std::max(width, height) / 1200.0;
  for (const double size : {26.0, 15.0, 8.0}) {
    const double dab = size * scale;
    const double step = dab * 0.7;
    for (double y = 0.0; y < height; y += step) {
      for (double x = 0.0; x < width; x += step) {
        const int px = std::clamp(int(x + random.Range(-step, step) * 0.5), 1, width - 2);
        const int py = std::clamp(int(y + random.Range(-step, step) * 0.5), 1, height - 2);
        const double gx = luminance(source.pixel(px + 1, py)) - luminance(source.pixel(px - 1, py));
        const double gy = luminance(source.pixel(px, py + 1)) - luminance(source.pixel(px, py - 1));
        // The finer passes only where there is detail to keep.
        if (size < 20.0 && std::hypot(gx, gy) < (size < 10.0 ? 18.0 : 6.0) && random.Unit() < 0.85) continue;
        QColor colour(source.pixel(px, py));
        colour = colour.toHsv();
        colour.setHsv(colour.hue(), std::min(255, int(colour.saturation() * 1.12)),
                      std::clamp(int(colour.value() + random.Range(-10.0, 10.0)), 0, 255));
        p.save();
        p.translate(px, py);
        p.rotate(std::atan2(gy, gx) * 180.0 / std::numbers::pi + 90.0 + random.Range(-12.0, 12.0));
        p.setBrush(colour);
        p.drawEllipse(QPointF(0.0, 0.0), dab, dab * 0.38);
        p.restore();
      }
    }
  }
  return canvas;
}

}  // namespace ExamplePictures
