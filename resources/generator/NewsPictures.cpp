#include "resources/generator/NewsPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>

#include <cmath>
#include <cstdint>

#include "foundation/CLog.h"
#include "resources/generator/PictureFiles.h"
#include "resources/generator/SeededRandom.h"

namespace QV::Resources {

namespace {

using QV::Foundation::CLog;

constexpr int kNewsJpegQuality = 90;

// A small landscape painting inside rect: sky, sun, hills and a lake, in the palette given by hue.
void DrawGalleryPainting(QPainter& p, const QRectF& rect, int hue, CSeededRandom& random) {
  p.save();
  p.setClipRect(rect);
  QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
  sky.setColorAt(0.0, QColor::fromHsv(hue, 90, 250));
  sky.setColorAt(0.6, QColor::fromHsv((hue + 30) % 360, 120, 245));
  p.fillRect(rect, sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromHsv((hue + 40) % 360, 160, 255));
  p.drawEllipse(QPointF(rect.left() + rect.width() * 0.7, rect.top() + rect.height() * 0.3), rect.width() * 0.09,
                rect.width() * 0.09);
  for (int layer = 0; layer < 3; ++layer) {
    QPainterPath hills;
    const double base = rect.top() + rect.height() * (0.5 + 0.13 * layer);
    hills.moveTo(rect.left(), rect.bottom());
    hills.lineTo(rect.left(), base);
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
      const double x = rect.left() + rect.width() * i / steps;
      const double y = base - random.Range(0.02, 0.14) * rect.height();
      hills.quadTo(x - rect.width() / (2.0 * steps), y, x, base + random.Range(-0.03, 0.03) * rect.height());
    }
    hills.lineTo(rect.right(), rect.bottom());
    hills.closeSubpath();
    p.setBrush(QColor::fromHsv((hue + 110 + 25 * layer) % 360, 110 + 40 * layer, 170 - 40 * layer));
    p.drawPath(hills);
  }
  // Dabs of paint over it all, as a painting has.
  for (int i = 0; i < 90; ++i) {
    const QPointF at(random.Range(rect.left(), rect.right()), random.Range(rect.top(), rect.bottom()));
    QColor dab = QColor::fromHsv((hue + int(random.Range(0, 120))) % 360, 120, 230);
    dab.setAlpha(60);
    p.setBrush(dab);
    p.drawEllipse(at, random.Range(2.0, 6.0), random.Range(1.0, 3.0));
  }
  p.restore();
}

// A gilt or dark frame around a painting.
void DrawGalleryFrame(QPainter& p, const QRectF& painting, double width, const QColor& colour) {
  const QRectF outer = painting.adjusted(-width, -width, width, width);
  // The frame's shadow on the wall.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 50));
  p.drawRect(outer.translated(6.0, 9.0));
  QLinearGradient light(outer.topLeft(), outer.bottomRight());
  light.setColorAt(0.0, colour.lighter(140));
  light.setColorAt(1.0, colour.darker(140));
  QPainterPath frame;
  frame.addRect(outer);
  frame.addRect(painting);
  frame.setFillRule(Qt::OddEvenFill);
  p.setBrush(light);
  p.drawPath(frame);
}

void PaintOrvenne(QPainter& p, const QRect& rect, CSeededRandom& random) {
  const double w = rect.width(), h = rect.height();

  // The wall, lit from above, and the floor.
  QLinearGradient wall(0, 0, 0, h * 0.72);
  wall.setColorAt(0.0, QColor(62, 72, 86));
  wall.setColorAt(1.0, QColor(116, 122, 128));
  p.fillRect(QRectF(0, 0, w, h * 0.72), wall);
  QLinearGradient floor(0, h * 0.72, 0, h);
  floor.setColorAt(0.0, QColor(120, 86, 58));
  floor.setColorAt(1.0, QColor(70, 46, 30));
  p.fillRect(QRectF(0, h * 0.72, w, h * 0.28), floor);
  p.setPen(QPen(QColor(60, 40, 26, 120), 2.0));
  for (double x = -h; x < w; x += 70.0) p.drawLine(QPointF(x + h * 0.28 * 2.2, h * 0.72), QPointF(x, h));
  p.fillRect(QRectF(0, h * 0.71, w, h * 0.012), QColor(40, 44, 50));

  // Spotlights on the paintings.
  for (double x : {w * 0.2, w * 0.5, w * 0.8}) {
    QRadialGradient glow(QPointF(x, h * 0.3), w * 0.3);
    glow.setColorAt(0.0, QColor(255, 236, 200, 90));
    glow.setColorAt(1.0, QColor(255, 236, 200, 0));
    p.fillRect(QRectF(0, 0, w, h * 0.72), glow);
  }

  // Three paintings between a tenth and six tenths of the height: the band the list's card shows.
  DrawGalleryPainting(p, QRectF(w * 0.36, h * 0.17, w * 0.28, h * 0.33), 200, random);
  DrawGalleryFrame(p, QRectF(w * 0.36, h * 0.17, w * 0.28, h * 0.33), 12.0, QColor(190, 150, 70));
  DrawGalleryPainting(p, QRectF(w * 0.06, h * 0.22, w * 0.22, h * 0.2), 20, random);
  DrawGalleryFrame(p, QRectF(w * 0.06, h * 0.22, w * 0.22, h * 0.2), 9.0, QColor(40, 34, 30));
  DrawGalleryPainting(p, QRectF(w * 0.72, h * 0.2, w * 0.22, h * 0.24), 280, random);
  DrawGalleryFrame(p, QRectF(w * 0.72, h * 0.2, w * 0.22, h * 0.24), 9.0, QColor(170, 170, 176));

  // A bench and two visitors in silhouette, wholly below the card's band (their heads would show there as
  // two stray dots).
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 26, 24));
  p.drawRoundedRect(QRectF(w * 0.3, h * 0.8, w * 0.4, h * 0.03), 4, 4);
  p.drawRect(QRectF(w * 0.33, h * 0.83, w * 0.02, h * 0.06));
  p.drawRect(QRectF(w * 0.65, h * 0.83, w * 0.02, h * 0.06));
  for (double x : {w * 0.2, w * 0.84}) {
    p.setBrush(QColor(24, 24, 30));
    p.drawEllipse(QPointF(x, h * 0.67), w * 0.035, w * 0.035);
    QPainterPath body;
    body.moveTo(x - w * 0.06, h * 0.97);
    body.quadTo(x - w * 0.07, h * 0.72, x, h * 0.71);
    body.quadTo(x + w * 0.07, h * 0.72, x + w * 0.06, h * 0.97);
    body.closeSubpath();
    p.drawPath(body);
  }
}

// One stroke of ink, a little uneven as a pen's is.
void InkLine(QPainter& p, const QPointF& from, const QPointF& to, double width, CSeededRandom& random) {
  QPen pen(QColor(22, 22, 28), width * random.Range(0.8, 1.2));
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  const QPointF middle = (from + to) / 2.0 + QPointF(random.Range(-1.0, 1.0), random.Range(-1.0, 1.0));
  QPainterPath path(from);
  path.quadTo(middle, to);
  p.drawPath(path);
}

// Parallel hatching inside clip, at angle degrees, spacing points apart.
void Hatch(QPainter& p, const QPainterPath& clip, double angle, double spacing, double width,
           CSeededRandom& random) {
  p.save();
  p.setClipPath(clip);
  const QRectF box = clip.boundingRect();
  const double radians = angle * M_PI / 180.0;
  const QPointF along(std::cos(radians), std::sin(radians));
  const QPointF across(-along.y(), along.x());
  const double reach = std::hypot(box.width(), box.height());
  for (double d = -reach / 2.0; d <= reach / 2.0; d += spacing) {
    const QPointF centre = box.center() + across * d;
    InkLine(p, centre - along * reach / 2.0, centre + along * reach / 2.0, width, random);
  }
  p.restore();
}

void PaintScrivelle(QPainter& p, const QRect& rect, CSeededRandom& random) {
  const double w = rect.width(), h = rect.height();

  // Paper with a little grain.
  p.fillRect(rect, QColor(246, 242, 232));
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 2500; ++i) {
    p.setBrush(QColor(180, 170, 150, 25));
    p.drawEllipse(QPointF(random.Range(0, w), random.Range(0, h)), 1.2, 1.2);
  }

  // The house, in the band the list's card shows.
  const QRectF house(w * 0.2, h * 0.34, w * 0.38, h * 0.24);
  QPainterPath walls;
  walls.addRect(house);
  Hatch(p, walls, 70.0, 9.0, 1.0, random);
  QPainterPath roof;
  roof.moveTo(house.left() - w * 0.04, house.top());
  roof.lineTo(house.center().x(), h * 0.17);
  roof.lineTo(house.right() + w * 0.04, house.top());
  roof.closeSubpath();
  Hatch(p, roof, 20.0, 5.0, 1.2, random);
  Hatch(p, roof, -35.0, 7.0, 0.9, random);
  for (const QRectF& window : {QRectF(house.left() + w * 0.04, house.top() + h * 0.04, w * 0.08, h * 0.07),
                               QRectF(house.right() - w * 0.12, house.top() + h * 0.04, w * 0.08, h * 0.07)}) {
    p.fillRect(window, QColor(246, 242, 232));
    QPainterPath pane;
    pane.addRect(window);
    Hatch(p, pane, 0.0, 3.5, 1.0, random);
    p.setPen(QPen(QColor(22, 22, 28), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(window);
  }
  const QRectF door(house.center().x() - w * 0.035, house.bottom() - h * 0.11, w * 0.07, h * 0.11);
  p.fillRect(door, QColor(30, 30, 36));
  p.setPen(QPen(QColor(22, 22, 28), 2.6));
  p.setBrush(Qt::NoBrush);
  p.drawRect(house);
  p.drawPath(roof);

  // The tree beside it: a trunk and a crown of scribbled loops.
  QPainterPath trunk;
  trunk.moveTo(w * 0.76, h * 0.6);
  trunk.cubicTo(w * 0.75, h * 0.5, w * 0.78, h * 0.42, w * 0.76, h * 0.34);
  trunk.lineTo(w * 0.8, h * 0.34);
  trunk.cubicTo(w * 0.82, h * 0.42, w * 0.8, h * 0.5, w * 0.81, h * 0.6);
  trunk.closeSubpath();
  Hatch(p, trunk, 85.0, 3.0, 1.0, random);
  p.setPen(QPen(QColor(22, 22, 28), 2.0));
  p.drawPath(trunk);
  for (int i = 0; i < 260; ++i) {
    const double angle = random.Range(0.0, 2.0 * M_PI);
    const double radius = std::sqrt(random.Unit()) * w * 0.17;
    const QPointF at(w * 0.78 + std::cos(angle) * radius, h * 0.26 + std::sin(angle) * radius * 0.8);
    p.setPen(QPen(QColor(22, 22, 28), random.Range(0.8, 1.6)));
    p.drawEllipse(at, random.Range(4.0, 11.0), random.Range(3.0, 8.0));
  }

  // The ground and a path to the door, in a few strokes.
  for (int i = 0; i < 40; ++i) {
    const double y = h * 0.6 + random.Range(0.0, h * 0.3);
    const double x = random.Range(-w * 0.1, w);
    InkLine(p, QPointF(x, y), QPointF(x + random.Range(30.0, 120.0), y + random.Range(-2.0, 2.0)), 1.0, random);
  }
  InkLine(p, QPointF(door.left(), h * 0.58), QPointF(w * 0.2, h * 0.95), 2.0, random);
  InkLine(p, QPointF(door.right(), h * 0.58), QPointF(w * 0.62, h * 0.95), 2.0, random);
  // Birds.
  for (int i = 0; i < 4; ++i) {
    const QPointF at(w * (0.15 + 0.09 * i), h * (0.12 + 0.03 * (i % 2)));
    QPainterPath bird(at - QPointF(10, 0));
    bird.quadTo(at - QPointF(5, 6), at);
    bird.quadTo(at + QPointF(5, -6), at + QPointF(10, 0));
    p.setPen(QPen(QColor(22, 22, 28), 1.6));
    p.drawPath(bird);
  }
}

// Each picture: its file, the seed of its own random sequence and what paints it, antialiased, over the
// whole picture.
struct sNewsPicture {
  const char* fileName;
  std::uint64_t seed;
  void (*paint)(QPainter& p, const QRect& rect, CSeededRandom& random);
};
constexpr sNewsPicture kNewsPictures[] = {
    {"newsOrvenne.jpg", 20180515u, PaintOrvenne},
    {"newsScrivelle.jpg", 1106u, PaintScrivelle},
};

}  // namespace

const std::vector<std::string>& NewsPictureFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const sNewsPicture& picture : kNewsPictures) list.emplace_back(picture.fileName);
    return list;
  }();
  return names;
}

QImage DrawNewsPicture(const std::string& fileName) {
  for (const sNewsPicture& picture : kNewsPictures) {
    if (fileName != picture.fileName) continue;
    QImage image(kNewsPictureWidth, kNewsPictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    CSeededRandom random(picture.seed);
    picture.paint(p, image.rect(), random);
    return image;
  }
  CLog::Format("DrawNewsPicture: no news picture is named \"%s\"", fileName.c_str());
  return {};
}

bool WriteNewsPictures(const std::string& folder) {
  if (!MakePictureFolder(folder, "WriteNewsPictures")) return false;
  for (const std::string& name : NewsPictureFileNames()) {
    const QString path = QString::fromStdString(folder) + QLatin1Char('/') + QString::fromStdString(name);
    QSaveFile file(path);
    const QImage picture = DrawNewsPicture(name);
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "JPG", kNewsJpegQuality) ||
        !file.commit()) {
      CLog::Format("WriteNewsPictures: cannot write %s", path.toUtf8().constData());
      return false;
    }
  }
  return true;
}

}  // namespace QV::Resources
