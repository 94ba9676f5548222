#include "resources/generator/CanvasPreviewPictures.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "foundation/CLog.h"
#include "resources/generator/PictureFiles.h"

namespace QV::Resources {

namespace {

using QV::Foundation::CLog;

constexpr int kScale = 2;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The wall's tile, the shadow from the top of the wall and the foreground with its figure, in points.
constexpr double kWallTile = 256.0;
constexpr double kShadowWidth = 512.0;
constexpr double kShadowHeight = 256.0;
constexpr double kForegroundWidth = 560.0;
constexpr double kForegroundHeight = 300.0;
// How far the figure is drawn above its first sketch, so that little air is left above its head.
constexpr double kFigureLift = 28.0;

const char* const kWallName = "canvasPreviewBackground";
const char* const kShadowName = "canvasPreviewShadow";
const char* const kForegroundName = "canvasPreviewForeground";
const char* const kSides[] = {"Top", "Bottom", "Left", "Right"};

// ---- Randomness: a hash of a lattice point, the same on every machine.

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// [0, 1) for a seed and a lattice point.
double Hash(std::uint64_t seed, int x, int y) {
  const std::uint64_t point = (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
  return double(Mix(seed ^ Mix(point + 0x9E3779B97F4A7C15ull)) >> 11) * 0x1.0p-53;
}

// Smooth value noise on a lattice of cells × cells over the unit square, wrapping at its edges, so that a
// tile made of it repeats without a seam.
double PeriodicNoise(std::uint64_t seed, double u, double v, int cells) {
  const double x = u * cells, y = v * cells;
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double sx = fx * fx * (3.0 - 2.0 * fx), sy = fy * fy * (3.0 - 2.0 * fy);
  auto at = [&](int i, int j) { return Hash(seed, ((i % cells) + cells) % cells, ((j % cells) + cells) % cells); };
  const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

QImage NewPicture(double width, double height) {
  QImage image(int(std::lround(width * kScale)), int(std::lround(height * kScale)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A colour of straight components (0 to 1) and an alpha, premultiplied into a pixel.
QRgb Premultiplied(double r, double g, double b, double alpha) {
  alpha = std::clamp(alpha, 0.0, 1.0);
  auto channel = [alpha](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * alpha * 255.0)); };
  return qRgba(channel(r), channel(g), channel(b), int(std::lround(alpha * 255.0)));
}

// ---- The wall

// A warm, light plaster: a soft cloudy variation and a fine grain, both repeating with the tile.
QImage DrawWall() {
  QImage image = NewPicture(kWallTile, kWallTile);
  const int side = image.width();
  const double base[3] = {0.855, 0.828, 0.788};
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      const double u = (x + 0.5) / side, v = (y + 0.5) / side;
      const double cloud = 0.5 * PeriodicNoise(11, u, v, 4) + 0.3 * PeriodicNoise(12, u, v, 8) +
                           0.2 * PeriodicNoise(13, u, v, 16);
      const double grain = PeriodicNoise(14, u, v, 128) - 0.5;
      const double light = 1.0 + 0.05 * (cloud - 0.5) + 0.022 * grain + 0.01 * (Hash(15, x, y) - 0.5);
      line[x] = Premultiplied(base[0] * light, base[1] * light, base[2] * light, 1.0);
    }
  }
  return image;
}

// ---- The shadow from the top of the wall

// Darkest along the top and in the upper corners, so that the middle of the wall, where the canvas hangs,
// seems lit from above.
QImage DrawShadow() {
  QImage image = NewPicture(kShadowWidth, kShadowHeight);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const double v = (y + 0.5) / image.height();
    for (int x = 0; x < image.width(); ++x) {
      const double u = (x + 0.5) / image.width();
      const double across = std::pow(std::abs(2.0 * u - 1.0), 1.5);
      const double alpha = 0.3 * std::pow(1.0 - v, 1.6) * (0.5 + 0.5 * across);
      line[x] = Premultiplied(0.0, 0.0, 0.0, alpha);
    }
  }
  return image;
}

// ---- The foreground figure

// A person seen from behind, from the head to the waist, standing to the left of the middle and looking
// at the wall: a dark silhouette with a soft light along its upper edges. At the wall's 10.6 points per
// inch the shoulders are about 18 inches wide and the head 9 inches high.
QImage DrawForeground() {
  QImage image = NewPicture(kForegroundWidth, kForegroundHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(kScale, kScale);
  p.translate(0.0, -kFigureLift);
  const double bottom = kForegroundHeight + kFigureLift;
  const double cx = 150.0;
  const double shoulders = 158.0;

  QPainterPath body;
  body.moveTo(cx - 20.0, 112.0);
  body.cubicTo(cx - 22.0, 140.0, cx - 30.0, 148.0, cx - 52.0, 152.0);
  body.cubicTo(cx - 84.0, 157.0, cx - 100.0, shoulders + 6.0, cx - 104.0, shoulders + 40.0);
  body.cubicTo(cx - 108.0, 250.0, cx - 110.0, 300.0, cx - 112.0, bottom);
  body.lineTo(cx + 112.0, bottom);
  body.cubicTo(cx + 110.0, 300.0, cx + 108.0, 250.0, cx + 104.0, shoulders + 40.0);
  body.cubicTo(cx + 100.0, shoulders + 6.0, cx + 84.0, 157.0, cx + 52.0, 152.0);
  body.cubicTo(cx + 30.0, 148.0, cx + 22.0, 140.0, cx + 20.0, 112.0);
  body.closeSubpath();
  QLinearGradient cloth(0.0, 130.0, 0.0, bottom);
  cloth.setColorAt(0.0, QColor(64, 67, 74));
  cloth.setColorAt(1.0, QColor(30, 31, 35));
  p.fillPath(body, cloth);

  QPainterPath head;
  head.addEllipse(QPointF(cx, 82.0), 33.0, 45.0);
  QLinearGradient hair(0.0, 36.0, 0.0, 130.0);
  hair.setColorAt(0.0, QColor(58, 46, 38));
  hair.setColorAt(1.0, QColor(34, 27, 23));
  p.fillPath(head, hair);

  // Light from above along the shoulders and the crown of the head.
  QPen rim(QColor(255, 250, 240, 46), 2.0);
  rim.setCapStyle(Qt::RoundCap);
  p.setPen(rim);
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(cx - 31.0, 39.0, 62.0, 86.0), 40 * 16, 100 * 16);
  QPainterPath leftShoulder, rightShoulder;
  leftShoulder.moveTo(cx - 50.0, 153.5);
  leftShoulder.cubicTo(cx - 82.0, 158.0, cx - 97.0, shoulders + 8.0, cx - 101.0, shoulders + 34.0);
  rightShoulder.moveTo(cx + 50.0, 153.5);
  rightShoulder.cubicTo(cx + 82.0, 158.0, cx + 97.0, shoulders + 8.0, cx + 101.0, shoulders + 34.0);
  p.drawPath(leftShoulder);
  p.drawPath(rightShoulder);
  p.end();
  return image;
}

// ---- The edges

enum class EEdgeKind { Moulding, Wrap, Poster };

struct sEdgeLook {
  const char* stem;
  EEdgeKind kind;
  QColor color;        // the moulding's, the wrapped side's or the poster's edge
  bool wood = false;
  double band = 0.0;   // the moulding's or the wrapped side's width (points)
  double mat = 0.0;    // the mat's width inside the moulding (points), 0 without one
  double shadowOffset = 0.0;
  double shadowBlur = 1.0;
  double shadowOpacity = 0.0;
};

// Canvas types 0 to 12 in order: the canvases in a floating frame, the gallery wraps with black or white
// sides at two depths, the framed prints without and with a mat, and the poster.
const std::vector<sEdgeLook>& EdgeLooks() {
  static const QColor black(27, 27, 29), white(242, 241, 237), wood(150, 100, 58);
  static const std::vector<sEdgeLook> looks = {
      {"canvasPreviewBlackFrame", EEdgeKind::Moulding, black, false, 28.0, 0.0, 10.0, 16.0, 0.45},
      {"canvasPreviewWhiteFrame", EEdgeKind::Moulding, white, false, 28.0, 0.0, 10.0, 16.0, 0.4},
      {"canvasPreviewBlackCanvas", EEdgeKind::Wrap, QColor(24, 24, 26), false, 3.0, 0.0, 7.0, 11.0, 0.38},
      {"canvasPreviewBlackCanvas15", EEdgeKind::Wrap, QColor(24, 24, 26), false, 5.0, 0.0, 12.0, 17.0, 0.45},
      {"canvasPreviewWhiteCanvas", EEdgeKind::Wrap, QColor(240, 239, 235), false, 3.0, 0.0, 7.0, 11.0, 0.34},
      {"canvasPreviewWhiteCanvas15", EEdgeKind::Wrap, QColor(240, 239, 235), false, 5.0, 0.0, 12.0, 17.0, 0.42},
      {"canvasPreviewPrintBlackFrame", EEdgeKind::Moulding, black, false, 22.0, 0.0, 9.0, 14.0, 0.42},
      {"canvasPreviewPrintWhiteFrame", EEdgeKind::Moulding, white, false, 22.0, 0.0, 9.0, 14.0, 0.38},
      {"canvasPreviewPrintWoodFrame", EEdgeKind::Moulding, wood, true, 22.0, 0.0, 9.0, 14.0, 0.42},
      {"canvasPreviewPrintBlackFrameMatte", EEdgeKind::Moulding, black, false, 22.0, 64.0, 9.0, 14.0, 0.42},
      {"canvasPreviewPrintWhiteFrameMatte", EEdgeKind::Moulding, white, false, 22.0, 64.0, 9.0, 14.0, 0.38},
      {"canvasPreviewPrintWoodFrameMatte", EEdgeKind::Moulding, wood, true, 22.0, 64.0, 9.0, 14.0, 0.42},
      {"canvasPreviewPoster", EEdgeKind::Poster, QColor(226, 225, 221), false, 2.0, 0.0, 2.0, 4.0, 0.22},
  };
  return looks;
}

// The height of a moulding's face across its width (0 at the painting, 1 at the wall): a lip that rises
// from the painting, a rounded crown and a short fall to the outer edge.
double MouldingHeight(double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (t < 0.12) return 3.0 * SmoothStep(0.0, 0.12, t);
  if (t < 0.88) return 3.0 + 3.0 * std::sin(std::numbers::pi * (t - 0.12) / 0.76);
  return 3.0 * (1.0 - SmoothStep(0.88, 1.0, t)) + 0.8;
}

// Light falls from the upper left, in front of the wall.
struct sLight {
  double x = -0.42, y = -0.62, z = 0.66;
};

// How bright a face is whose height rises by slope points per point outwards along (ox, oy).
double Lit(double slope, double ox, double oy) {
  const sLight light;
  const double nx = -slope * ox, ny = -slope * oy, nz = 1.0;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  const double diffuse = std::max(0.0, (nx * light.x + ny * light.y + nz * light.z) / length);
  return 0.42 + 0.78 * diffuse;
}

// The side of the framed square a point belongs to (0 top, 1 bottom, 2 left, 3 right) and its distance
// from the square's outer edge on that side: the mitres run along the corners' diagonals.
void Side(double x, double y, double side, int& which, double& fromOuter) {
  const double d[4] = {y, side - y, x, side - x};
  which = int(std::min_element(d, d + 4) - d);
  fromOuter = d[which];
}

struct sRGBA {
  double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};

// The colour of the frame, mat or wrapped side at distance d outwards from the painting's edge, at the
// position along along its side.
sRGBA EdgeColor(const sEdgeLook& look, int which, double d, double along) {
  static const double outward[4][2] = {{0.0, -1.0}, {0.0, 1.0}, {-1.0, 0.0}, {1.0, 0.0}};
  const double ox = outward[which][0], oy = outward[which][1];
  sRGBA c;
  c.a = 1.0;
  auto set = [&c](const QColor& color, double light) {
    c.r = color.redF() * light;
    c.g = color.greenF() * light;
    c.b = color.blueF() * light;
  };
  if (look.kind == EEdgeKind::Poster) {
    set(look.color, 1.0);
    return c;
  }
  if (look.kind == EEdgeKind::Wrap) {
    // The canvas's side seen at a slight angle: lit on top and at the left, shaded below and at the right.
    static const double sideLight[4] = {1.08, 0.78, 1.0, 0.86};
    const double across = 1.0 - 0.12 * (d / look.band);
    set(look.color, sideLight[which] * across);
    if (look.color.lightnessF() < 0.5) {
      c.r += 0.03;
      c.g += 0.03;
      c.b += 0.03;
    }
    return c;
  }
  if (d < look.mat) {
    // The mat: a bevel cut towards the painting, then flat board with a little of the moulding's shadow
    // on it along the top and the left.
    static const QColor board(243, 240, 232), core(251, 250, 246);
    const double bevel = 2.5;
    if (d < bevel) {
      set(core, std::clamp(Lit(1.0, ox, oy) / Lit(0.0, ox, oy), 0.86, 1.06));
      return c;
    }
    double light = 1.0 + 0.012 * (Hash(31, int(std::floor(along * 4.0)), int(std::floor(d * 4.0))) - 0.5);
    const double castWidth = (which == 0 || which == 2) ? 5.0 : 2.0;
    light *= 1.0 - 0.14 * std::exp(-std::pow((look.mat - d) / castWidth, 2.0));
    set(board, light);
    return c;
  }
  const double t = (d - look.mat) / look.band;
  const double h = 0.25 / look.band;
  const double slope = (MouldingHeight(t + h) - MouldingHeight(t - h)) / 0.5;
  double light = Lit(slope, ox, oy);
  QColor color = look.color;
  if (look.wood) {
    // Grain that runs along the moulding, waving with a period of the repeating middle.
    const double wave = 0.35 * std::sin(kTwoPi * along / kEdgeTile + 0.21 * d) +
                        0.12 * std::sin(kTwoPi * 3.0 * along / kEdgeTile + 1.7);
    const double ring = std::pow(0.5 + 0.5 * std::sin(kTwoPi * (d / 2.6 + wave)), 3.0);
    const double fine = Hash(32, int(std::floor(std::fmod(along, kEdgeTile) * 2.0)), int(std::floor(d * 2.0))) - 0.5;
    const double shade = 1.0 - 0.28 * ring + 0.05 * fine;
    color = QColor::fromRgbF(float(color.redF() * shade), float(color.greenF() * shade), float(color.blueF() * shade));
  }
  // Dark mouldings show their light mostly as a sheen; light ones as shading.
  if (color.lightnessF() < 0.3) light = 0.8 + 0.5 * (light - 0.42);
  set(color, light);
  return c;
}

// The framed square of a look: the painting's hole in the middle, the frame, mat or wrapped side around
// it, and the drop shadow on the wall. withShadow false leaves the wall clear.
QImage DrawFramedSquare(const sEdgeLook& look, bool withShadow) {
  const double side = kEdgeSquareSide, border = kEdgeBorder;
  QImage image = NewPicture(side, side);
  const double extent = look.mat + look.band;
  // The frame's outer rectangle, moved by the light to where its shadow falls.
  const double shadowLeft = border - extent + 0.25 * look.shadowOffset;
  const double shadowRight = side - border + extent + 0.25 * look.shadowOffset;
  const double shadowTop = border - extent + look.shadowOffset;
  const double shadowBottom = side - border + extent + look.shadowOffset;
  const double pixel = 1.0 / kScale;
  for (int py = 0; py < image.height(); ++py) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
    const double y = (py + 0.5) * pixel;
    for (int px = 0; px < image.width(); ++px) {
      const double x = (px + 0.5) * pixel;
      int which = 0;
      double fromOuter = 0.0;
      Side(x, y, side, which, fromOuter);
      const double d = border - fromOuter;  // outwards from the painting's edge
      if (d <= -pixel) continue;            // the painting's hole

      sRGBA shadow;
      if (withShadow) {
        const double dx = std::max({shadowLeft - x, 0.0, x - shadowRight});
        const double dy = std::max({shadowTop - y, 0.0, y - shadowBottom});
        const double distance = std::sqrt(dx * dx + dy * dy);
        // Gone before the picture's own edge, so that no side ends in a visible line.
        const double fade = SmoothStep(0.0, 8.0, fromOuter);
        shadow.a = look.shadowOpacity * std::exp(-2.0 * std::pow(distance / look.shadowBlur, 2.0)) * fade;
      }
      // How much of the pixel the frame covers: its inner edge at d = 0, its outer edge at extent.
      const double coverage = std::clamp((extent - d) / pixel + 0.5, 0.0, 1.0) * std::clamp(d / pixel + 0.5, 0.0, 1.0);
      sRGBA frame;
      if (coverage > 0.0) {
        const double along = which < 2 ? x : y;
        frame = EdgeColor(look, which, std::clamp(d, 0.0, extent - 1e-6), along);
        // A fine joint along the mitre.
        if (look.kind == EEdgeKind::Moulding && d >= look.mat) {
          const double other = which < 2 ? std::min(x, side - x) : std::min(y, side - y);
          const double joint = std::exp(-std::pow((other - fromOuter) / pixel, 2.0));
          frame.r *= 1.0 - 0.35 * joint;
          frame.g *= 1.0 - 0.35 * joint;
          frame.b *= 1.0 - 0.35 * joint;
        }
      }
      // The frame over the shadow, premultiplied.
      const double a = coverage + shadow.a * (1.0 - coverage);
      if (a <= 0.0) continue;
      const double r = frame.r * coverage / a, g = frame.g * coverage / a, b = frame.b * coverage / a;
      line[px] = Premultiplied(r, g, b, a);
    }
  }
  return image;
}

// One side of a framed square: the top and bottom rows of the border's depth, or the left and right
// columns; the side columns take their corners from the square without the shadow.
QImage CutSide(const QImage& withShadow, const QImage& frameOnly, int which) {
  const int border = int(std::lround(kEdgeBorder * kScale));
  const int side = withShadow.width();
  QImage cut;
  switch (which) {
    case 0: cut = withShadow.copy(0, 0, side, border); break;
    case 1: cut = withShadow.copy(0, side - border, side, border); break;
    case 2: cut = withShadow.copy(0, 0, border, side); break;
    default: cut = withShadow.copy(side - border, 0, border, side); break;
  }
  if (which >= 2) {
    const int left = which == 2 ? 0 : side - border;
    QPainter p(&cut);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), frameOnly, QRect(left, 0, border, border));
    p.drawImage(QPoint(0, side - border), frameOnly, QRect(left, side - border, border, border));
  }
  return cut;
}

const sEdgeLook* LookForName(const std::string& name, int& which) {
  for (const sEdgeLook& look : EdgeLooks()) {
    const std::string stem = look.stem;
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
    for (int side = 0; side < 4; ++side)
      if (name.substr(stem.size()) == kSides[side]) {
        which = side;
        return &look;
      }
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string>& CanvasPreviewEdgeStems() {
  static const std::vector<std::string> stems = [] {
    std::vector<std::string> list;
    for (const sEdgeLook& look : EdgeLooks()) list.push_back(look.stem);
    return list;
  }();
  return stems;
}

const std::vector<std::string>& CanvasPreviewPictureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {kWallName, kShadowName, kForegroundName};
    for (const std::string& stem : CanvasPreviewEdgeStems())
      for (const char* side : kSides) list.push_back(stem + side);
    return list;
  }();
  return names;
}

QImage DrawCanvasPreviewPicture(const std::string& name) {
  QImage image;
  int which = 0;
  if (name == kWallName) {
    image = DrawWall();
  } else if (name == kShadowName) {
    image = DrawShadow();
  } else if (name == kForegroundName) {
    image = DrawForeground();
  } else if (const sEdgeLook* look = LookForName(name, which)) {
    image = CutSide(DrawFramedSquare(*look, true), DrawFramedSquare(*look, false), which);
  } else {
    CLog::Format("DrawCanvasPreviewPicture: no picture is named \"%s\"", name.c_str());
    return {};
  }
  image.setDevicePixelRatio(kScale);
  return image;
}

std::string CanvasPreviewPictureFileName(const std::string& name) { return name + "@2x.png"; }

bool WriteCanvasPreviewPictures(const std::string& folder) {
  const char* const who = "WriteCanvasPreviewPictures";
  if (!MakePictureFolder(folder, who)) return false;
  for (const char* name : {kWallName, kShadowName, kForegroundName})
    if (!WritePicture(folder, CanvasPreviewPictureFileName(name), DrawCanvasPreviewPicture(name), who)) return false;
  // The four sides of a look share one drawing of its framed square.
  for (const sEdgeLook& look : EdgeLooks()) {
    const QImage withShadow = DrawFramedSquare(look, true), frameOnly = DrawFramedSquare(look, false);
    for (int side = 0; side < 4; ++side) {
      QImage cut = CutSide(withShadow, frameOnly, side);
      cut.setDevicePixelRatio(kScale);
      if (!WritePicture(folder, CanvasPreviewPictureFileName(std::string(look.stem) + kSides[side]), cut, who))
        return false;
    }
  }
  return true;
}

}  // namespace QV::Resources
