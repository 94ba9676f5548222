#include "app/utilities/CursorUtility.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string>

#include "app/utilities/DesktopWindowFacts.h"
#include "foundation/CLog.h"
#include "platform/toolkit/values/AffineTransform.h"

namespace {

using QV::Foundation::CLog;

// The names the screens ask for are the desktop's cursor names: its public cursor operations and the
// private window-resize ones the crop handles use. Each maps to a cursor the toolkit draws with Qt's
// shapes. Qt has no one-way resize cursors (the toolkit shows the two-way ones), no vertical I-beam, no
// context-menu and no disappearing-item cursor (these show the I-beam and the arrow).
struct NamedCursor {
  const char* name;
  const char* toolkitName;
};

constexpr NamedCursor kNamedCursors[] = {
    {"arrowCursor", "arrow"},
    {"IBeamCursor", "iBeam"},
    {"IBeamCursorForVerticalLayout", "iBeam"},
    {"pointingHandCursor", "pointingHand"},
    {"openHandCursor", "openHand"},
    {"closedHandCursor", "closedHand"},
    {"crosshairCursor", "crosshair"},
    {"operationNotAllowedCursor", "notAllowed"},
    {"dragCopyCursor", "dragCopy"},
    {"dragLinkCursor", "dragLink"},
    {"contextualMenuCursor", "arrow"},
    {"disappearingItemCursor", "arrow"},
    {"resizeLeftCursor", "resizeLeft"},
    {"resizeRightCursor", "resizeRight"},
    {"resizeLeftRightCursor", "resizeLeftRight"},
    {"resizeUpCursor", "resizeUp"},
    {"resizeDownCursor", "resizeDown"},
    {"resizeUpDownCursor", "resizeUpDown"},
    // The window-resize cursors: north is up, east is right.
    {"_windowResizeEastWestCursor", "resizeEastWest"},
    {"_windowResizeNorthSouthCursor", "resizeNorthSouth"},
    {"_windowResizeNorthEastSouthWestCursor", "resizeNorthEastSouthWest"},
    {"_windowResizeNorthWestSouthEastCursor", "resizeNorthWestSouthEast"},
    {"_windowResizeNorthCursor", "resizeUp"},
    {"_windowResizeSouthCursor", "resizeDown"},
    {"_windowResizeEastCursor", "resizeRight"},
    {"_windowResizeWestCursor", "resizeLeft"},
    {"_windowResizeNorthEastCursor", "resizeNorthEastSouthWest"},
    {"_windowResizeSouthWestCursor", "resizeNorthEastSouthWest"},
    {"_windowResizeNorthWestCursor", "resizeNorthWestSouthEast"},
    {"_windowResizeSouthEastCursor", "resizeNorthWestSouthEast"},
    {"_moveCursor", "resizeAll"},
};

// The drawn outline and the underlay sit this far right and down of the image's middle (points).
constexpr double kDrawingOffset = 0.65;

QPointF rotatedBy(const QPointF& p, double angle) {
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  return {p.x() * cosine - p.y() * sine, p.x() * sine + p.y() * cosine};
}

QPointF mirrored(const QPointF& p) { return {-p.x(), p.y()}; }

template <class Points>
void addLines(QPainterPath& path, const Points& points) {
  for (const QPointF& point : points) path.lineTo(point);
}

void addLines(QPainterPath& path, std::initializer_list<QPointF> points) {
  for (const QPointF& point : points) path.lineTo(point);
}

// The right arrow's upper half and the up arrow's right half, from the right arrowhead's upper barb to the
// up arrow's tip: the quarter every straight-armed outline starts with.
const QPointF kRightUpQuarter[] = {{0.475, 0.525}, {0.475, 0.18}, {0.18, 0.18},
                                   {0.18, 0.475},  {0.525, 0.475}, {0.0, 1.0}};

// A closed outline from the right arrowhead's upper barb through the right-up quarter and on through rest.
QPainterPath closedFromRightUpQuarter(std::initializer_list<QPointF> rest) {
  QPainterPath path;
  path.moveTo(kRightUpQuarter[0]);
  addLines(path, std::span(kRightUpQuarter).subspan(1));
  addLines(path, rest);
  path.closeSubpath();
  return path;
}

// The points of the curved outline: the right arrowhead and the band's right end; the left side is their
// mirror image.
struct CurvedPoints {
  double sine9 = 0.15643446504023087;  // the sine of 9 degrees: how far the arrowhead tips sit below 0
  QPointF tip, a, b, c, d, e, f;
  // Where the straight arrows meet the band.
  double y1 = 0.163666610188635;
  double y2 = -0.196333389811365;

  CurvedPoints() {
    const QPointF p = rotatedBy({-0.525, 0.525}, -0.15707963267948966);
    const QPointF q = rotatedBy({0.0, -0.345}, -0.15707963267948966);
    const QPointF r = rotatedBy({-0.125, 0.0}, -0.3141592653589793);
    tip = {1.0, -sine9};
    a = {1.0 + p.x(), p.y() - sine9};  // upper barb
    b = {1.0 - p.y(), p.x() - sine9};  // lower barb
    c = a + q;                         // band, upper corner
    d = b - q;                         // band, lower corner
    e = c + 1.1 * r;
    f = d + 0.9 * r;
  }
};

}  // namespace

tk::Cursor CursorUtility::cursorNamed(std::string_view name) {
  for (const NamedCursor& entry : kNamedCursors)
    if (name == entry.name) return tk::Cursor::named(entry.toolkitName);
  CLog::Format("CursorUtility: there is no cursor named \"%.*s\"; the arrow is used", int(name.size()),
               name.data());
  return tk::Cursor::arrow();
}

QPainterPath CursorUtility::curvedCursorBezierPath(bool rightArrow, bool upArrow, bool leftArrow, bool downArrow) {
  const CurvedPoints k;
  QPainterPath path;
  bool upperArc = false;
  bool lowerArc = false;

  // The right end: from the arrowhead's tip over its upper barb into the band, then over the middle,
  // either as an arc straight to the left end or to where the up arrow (or the top edge) begins.
  if (rightArrow) {
    path.moveTo(k.tip);
    path.lineTo(k.a);
    path.lineTo(k.c);
    if (!upArrow && leftArrow) {
      path.cubicTo(k.e, {0.125, 0.18}, {0.0, 0.18});
      path.cubicTo({-0.125, 0.18}, mirrored(k.e), mirrored(k.c));
      upperArc = true;
    } else {
      path.cubicTo(k.e, {0.2925, k.y1}, {0.18, k.y1});
    }
  } else {
    path.moveTo(0.18, k.y1);
  }

  // The top middle.
  if (!upperArc) {
    if (upArrow)
      addLines(path, {{0.18, 0.475}, {0.525, 0.475}, {0.0, 1.0}, {-0.525, 0.475}, {-0.18, 0.475}, {-0.18, k.y1}});
    else
      path.lineTo(-0.18, k.y1);
  }

  // The left end, round its arrowhead, then back over the middle below.
  if (leftArrow) {
    if (!upperArc) path.cubicTo({-0.2925, k.y1}, mirrored(k.e), mirrored(k.c));
    addLines(path, {mirrored(k.a), mirrored(k.tip), mirrored(k.b), mirrored(k.d)});
    if (rightArrow && !downArrow) {
      path.cubicTo(mirrored(k.f), {-0.125, -0.18}, {0.0, -0.18});
      path.cubicTo({0.125, -0.18}, k.f, k.d);
      lowerArc = true;
    } else {
      path.cubicTo(mirrored(k.f), {-0.28125, k.y2}, {-0.18, k.y2});
    }
  }

  // The bottom middle.
  if (!lowerArc) {
    if (downArrow)
      addLines(path,
               {{-0.18, -0.475}, {-0.525, -0.475}, {0.0, -1.0}, {0.525, -0.475}, {0.18, -0.475}, {0.18, k.y2}});
    else if (!leftArrow)
      addLines(path, {{-0.18, k.y2}, {0.18, k.y2}});
    else
      path.lineTo(0.18, k.y2);
  }

  // Back into the right arrowhead's lower barb.
  if (rightArrow) {
    if (!lowerArc) path.cubicTo({0.28125, k.y2}, k.f, k.d);
    path.lineTo(k.b);
  }
  path.closeSubpath();
  return path;
}

QPainterPath CursorUtility::crossCursorBezierPath() {
  // One quarter at a time: the right arrow's upper half and the up arrow's right half, after which the
  // whole outline turns a quarter clockwise, so that the next quarter starts where this one ended.
  QPainterPath path;
  path.moveTo(1.0, 0.0);
  const QTransform quarterTurn = QTransform().rotate(-90.0);
  for (int quarter = 0; quarter < 4; ++quarter) {
    addLines(path, kRightUpQuarter);
    path = quarterTurn.map(path);
  }
  path.closeSubpath();
  return path;
}

QPainterPath CursorUtility::threeProngedCursorBezierPath() {
  // The left arrowhead's lower barb is at x = −0.525, its upper one at −0.475, as the cursor has always
  // been drawn.
  return closedFromRightUpQuarter({{-0.525, 0.475},
                                   {-0.18, 0.475},
                                   {-0.18, 0.18},
                                   {-0.475, 0.18},
                                   {-0.475, 0.525},
                                   {-1.0, 0.0},
                                   {-0.525, -0.525},
                                   {-0.525, -0.18},
                                   {0.475, -0.18},
                                   {0.475, -0.525},
                                   {1.0, 0.0}});
}

QPainterPath CursorUtility::angleCursorBezierPath() {
  return closedFromRightUpQuarter(
      {{-0.525, 0.475}, {-0.18, 0.475}, {-0.18, -0.18}, {0.475, -0.18}, {0.475, -0.525}, {1.0, 0.0}});
}

QPainterPath CursorUtility::straightCursorBezierPath() {
  // The upper half, turned half round into the lower half, and the upper half again.
  QPainterPath path;
  path.moveTo(1.0, 0.0);
  addLines(path, {{0.475, 0.525}, {0.475, 0.18}, {-0.475, 0.18}, {-0.475, 0.525}, {-1.0, 0.0}});
  path = QTransform().rotate(180.0).map(path);
  addLines(path, {{0.475, 0.525}, {0.475, 0.18}, {-0.475, 0.18}, {-0.475, 0.525}, {-1.0, 0.0}});
  path.closeSubpath();
  return path;
}

QPainterPath CursorUtility::halfStraightCursorBezierPath() {
  QPainterPath path;
  path.moveTo(1.0, 0.0);
  addLines(path, {{0.475, 0.525},
                  {0.475, 0.18},
                  {-0.036, 0.18},
                  {-0.036, 1.0},
                  {-0.44999999999999996, 1.0},
                  {-0.44999999999999996, -1.0},
                  {-0.036, -1.0},
                  {-0.036, -0.18},
                  {0.475, -0.18},
                  {0.475, -0.525}});
  path.closeSubpath();
  return path;
}

tk::Cursor CursorUtility::curvedCursor(bool rightArrow, bool upArrow, bool leftArrow, bool downArrow, double angle,
                                       double size, const tk::ImagePtr& underlay) {
  return cursorForBezierPath(curvedCursorBezierPath(rightArrow, upArrow, leftArrow, downArrow), angle, size,
                             underlay);
}

tk::Cursor CursorUtility::crossCursor(double angle, double size) {
  return cursorForBezierPath(crossCursorBezierPath(), angle, size);
}

tk::Cursor CursorUtility::threeProngedCursor(double angle, double size) {
  return cursorForBezierPath(threeProngedCursorBezierPath(), angle, size);
}

tk::Cursor CursorUtility::angleCursor(double angle, double size) {
  return cursorForBezierPath(angleCursorBezierPath(), angle, size);
}

tk::Cursor CursorUtility::straightCursor(double angle, double size) {
  return cursorForBezierPath(straightCursorBezierPath(), angle, size);
}

tk::Cursor CursorUtility::halfStraightCursor(double angle, double size) {
  return cursorForBezierPath(halfStraightCursorBezierPath(), angle, size);
}

double CursorUtility::imageSideForSize(double size) { return std::numbers::sqrt2 * size; }

tk::Cursor CursorUtility::cursorForBezierPath(const QPainterPath& path, double angle, double size,
                                              const tk::ImagePtr& underlay) {
  if (!std::isfinite(size) || size <= 0.0 || size > kMaximumSize) {
    CLog::Format("CursorUtility: a cursor of size %g cannot be drawn (sizes are above 0 and at most %g); the "
                 "arrow is used",
                 size, kMaximumSize);
    return tk::Cursor::arrow();
  }
  if (!std::isfinite(angle)) {
    CLog::Format("CursorUtility: the angle %g is not a number; the cursor is drawn unturned", angle);
    angle = 0.0;
  }

  const double side = imageSideForSize(size);
  const double centre = side / 2.0;
  double scale = DesktopWindowFacts::scaleFactor();
  if (!std::isfinite(scale) || scale <= 0.0) scale = 1.0;
  // Whole pixels, enough for the whole side (a hair's tolerance keeps an exact product from growing).
  const int pixels = std::max(1, int(std::ceil(side * scale - 1e-9)));

  // Upright on the screen (y flipped), turned, scaled to the size and moved to the middle; the toolkit's
  // builders put each step before the ones already there, so the flip and scale come first.
  const tk::AffineTransform placement = tk::AffineTransform::makeTranslation(centre + kDrawingOffset,
                                                                             centre + kDrawingOffset)
                                            .rotated(angle)
                                            .scaled(size / 2.0, -size / 2.0);
  QPainterPath outline = placement.toQt().map(path);
  outline.setFillRule(Qt::WindingFill);

  const tk::ImagePtr image = tk::Image::drawn(QSize(pixels, pixels), scale, [&](QPainter& painter) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (underlay && !underlay->isEmpty()) {
      const tk::Size underlaySize = underlay->size();
      underlay->draw(painter, tk::Rect(centre - underlaySize.width / 2.0 + kDrawingOffset,
                                       centre - underlaySize.height / 2.0 + kDrawingOffset, underlaySize.width,
                                       underlaySize.height));
    }
    painter.fillPath(outline, Qt::black);
    QPen pen(Qt::white, 1.0);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    painter.strokePath(outline, pen);
  });
  return tk::Cursor::fromImage(image, tk::Point(centre, centre));
}
