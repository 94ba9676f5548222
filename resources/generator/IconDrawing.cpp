#include "resources/generator/IconDrawing.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <vector>

#include "foundation/CLog.h"
#include "resources/generator/PictureFiles.h"

namespace QV::Resources {

namespace {

using QV::Foundation::CLog;

// The line weight of the glyphs, in points.
constexpr double kStroke = 1.6;

struct sIcon {
  QSizeF size;  // in points
  std::function<void(QPainter&)> draw;
};

QPen Line(double width = kStroke) {
  QPen pen(Qt::black, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void Stroke(QPainter& p, const QPainterPath& path, double width = kStroke) {
  p.setPen(Line(width));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void Fill(QPainter& p, const QPainterPath& path) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(path);
}

QPainterPath Polyline(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& point : points) {
    if (first) path.moveTo(point);
    else path.lineTo(point);
    first = false;
  }
  return path;
}

// From start, one cubic curve for each three points (two controls and the end).
QPainterPath Curves(const QPointF& start, std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.moveTo(start);
  const std::vector<QPointF> list(points);
  for (std::size_t i = 0; i + 2 < list.size(); i += 3) path.cubicTo(list[i], list[i + 1], list[i + 2]);
  return path;
}

// A U-turn arrow inside a circle: the arrow's head at the left (backward) or mirrored (forward).
void UTurn(QPainter& p, bool forward) {
  if (forward) {
    p.translate(22.0, 0.0);
    p.scale(-1.0, 1.0);
  }
  QPainterPath circle;
  circle.addEllipse(QPointF(11.0, 11.0), 9.2, 9.2);
  Stroke(p, circle);
  QPainterPath turn;
  turn.moveTo(7.0, 9.0);
  turn.lineTo(12.5, 9.0);
  turn.cubicTo(16.2, 9.0, 16.2, 15.0, 12.5, 15.0);
  turn.lineTo(9.5, 15.0);
  Stroke(p, turn);
  Stroke(p, Polyline({{9.4, 6.6}, {7.0, 9.0}, {9.4, 11.4}}));
}

// A window with a side bar on the left or the right.
void SideBar(QPainter& p, bool right) {
  QPainterPath frame;
  frame.addRoundedRect(QRectF(2.5, 4.5, 17.0, 13.0), 2.5, 2.5);
  Stroke(p, frame);
  const double divider = right ? 14.0 : 8.0;
  Stroke(p, Polyline({{divider, 4.5}, {divider, 17.5}}));
  // The side bar's rows.
  const double left = right ? 15.8 : 4.6, width = 1.9;
  for (double y : {7.5, 10.0, 12.5}) Stroke(p, Polyline({{left, y}, {left + width, y}}), 1.1);
}

// An open box with an arrow leaving it upwards.
void ShareGlyph(QPainter& p) {
  Stroke(p, Polyline({{8.0, 8.5}, {5.0, 8.5}, {5.0, 19.5}, {17.0, 19.5}, {17.0, 8.5}, {14.0, 8.5}}));
  Stroke(p, Polyline({{11.0, 2.5}, {11.0, 13.5}}));
  Stroke(p, Polyline({{7.8, 5.7}, {11.0, 2.5}, {14.2, 5.7}}));
}

// The share screen's buttons: a glyph of the 22-point grid drawn white, 1.3 times its size, in the middle
// of a 64-point square (the round button shows it as it is over its own colour).
constexpr double kShareIconSide = 64.0;
constexpr double kShareGlyphScale = 1.3;

std::function<void(QPainter&)> ShareIcon(std::function<void(QPainter&)> glyph) {
  return [glyph](QPainter& p) {
    p.save();
    const double offset = (kShareIconSide - 22.0 * kShareGlyphScale) / 2.0;
    p.translate(offset, offset);
    p.scale(kShareGlyphScale, kShareGlyphScale);
    glyph(p);
    p.restore();
    // Whatever was drawn turns white.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(0.0, 0.0, kShareIconSide, kShareIconSide), Qt::white);
  };
}

// An arrow coming down into an open tray: saving.
void SaveGlyph(QPainter& p) {
  Stroke(p, Polyline({{11.0, 2.5}, {11.0, 13.0}}));
  Stroke(p, Polyline({{7.0, 9.5}, {11.0, 13.5}, {15.0, 9.5}}));
  Stroke(p, Polyline({{3.5, 13.5}, {3.5, 18.5}, {18.5, 18.5}, {18.5, 13.5}}));
}

// A stretched canvas on an easel.
void CanvasGlyph(QPainter& p) {
  QPainterPath canvas;
  canvas.addRect(QRectF(4.0, 3.0, 14.0, 11.0));
  Stroke(p, canvas);
  Stroke(p, Polyline({{8.0, 14.0}, {5.5, 20.0}}));
  Stroke(p, Polyline({{14.0, 14.0}, {16.5, 20.0}}));
  Stroke(p, Polyline({{11.0, 14.0}, {11.0, 19.0}}));
}

// A frame around a picture: two nested rectangles with mitred corners.
void FrameGlyph(QPainter& p) {
  QPainterPath outer;
  outer.addRect(QRectF(3.0, 4.0, 16.0, 14.0));
  QPainterPath inner;
  inner.addRect(QRectF(6.5, 7.5, 9.0, 7.0));
  Stroke(p, outer);
  Stroke(p, inner, 1.1);
  for (const QLineF& corner : {QLineF(3.0, 4.0, 6.5, 7.5), QLineF(19.0, 4.0, 15.5, 7.5), QLineF(3.0, 18.0, 6.5, 14.5),
                               QLineF(19.0, 18.0, 15.5, 14.5)}) {
    p.setPen(Line(1.1));
    p.drawLine(corner);
  }
}

// The size: a two-headed arrow across a square's diagonal, with the square's corners.
void SizeGlyph(QPainter& p) {
  Stroke(p, Polyline({{5.5, 16.5}, {16.5, 5.5}}));
  Stroke(p, Polyline({{10.5, 5.5}, {16.5, 5.5}, {16.5, 11.5}}));
  Stroke(p, Polyline({{5.5, 10.5}, {5.5, 16.5}, {11.5, 16.5}}));
  Stroke(p, Polyline({{3.0, 7.0}, {3.0, 3.0}, {7.0, 3.0}}), 1.1);
  Stroke(p, Polyline({{15.0, 19.0}, {19.0, 19.0}, {19.0, 15.0}}), 1.1);
}

// A number sign: the tag a post carries.
void TagGlyph(QPainter& p) {
  Stroke(p, Polyline({{9.0, 3.5}, {7.0, 18.5}}));
  Stroke(p, Polyline({{15.0, 3.5}, {13.0, 18.5}}));
  Stroke(p, Polyline({{4.5, 8.0}, {18.0, 8.0}}));
  Stroke(p, Polyline({{4.0, 14.0}, {17.5, 14.0}}));
}

// Two people, one behind the other: friends.
void PeopleGlyph(QPainter& p) {
  QPainterPath front;
  front.addEllipse(QPointF(9.0, 8.0), 3.2, 3.2);
  Stroke(p, front);
  Stroke(p, Curves({3.0, 19.0}, {{3.0, 13.5}, {15.0, 13.5}, {15.0, 19.0}}));
  QPainterPath back;
  back.moveTo(14.0, 4.6);
  back.arcTo(QRectF(12.6, 4.6, 6.4, 6.4), 120.0, -280.0);
  Stroke(p, back, 1.1);
  Stroke(p, Curves({17.0, 13.2}, {{19.0, 14.0}, {20.0, 16.0}, {20.0, 18.0}}), 1.1);
}

// An envelope.
void EnvelopeGlyph(QPainter& p) {
  QPainterPath body;
  body.addRoundedRect(QRectF(2.5, 5.0, 17.0, 12.0), 1.5, 1.5);
  Stroke(p, body);
  Stroke(p, Polyline({{3.0, 6.0}, {11.0, 12.0}, {19.0, 6.0}}));
}

// A speech bubble with its tail at the lower left.
void BubbleGlyph(QPainter& p) {
  QPainterPath bubble;
  bubble.addEllipse(QRectF(2.5, 3.5, 17.0, 13.0));
  Stroke(p, bubble);
  Stroke(p, Polyline({{6.0, 14.5}, {4.0, 19.5}, {9.5, 16.2}}));
}

// Two sheets of paper, the back one showing above and to the right of the front one.
void TwoSheets(QPainter& p) {
  const QRectF front(3.5, 6.5, 11.0, 13.0), back(7.5, 2.5, 11.0, 13.0);
  QPainterPath outside;
  outside.addRect(QRectF(0.0, 0.0, 22.0, 22.0));
  QPainterPath covered;
  covered.addRoundedRect(front.adjusted(-1.6, -1.6, 1.6, 1.6), 3.0, 3.0);
  p.save();
  p.setClipPath(outside.subtracted(covered));
  QPainterPath behind;
  behind.addRoundedRect(back, 2.0, 2.0);
  Stroke(p, behind);
  p.restore();
  QPainterPath sheet;
  sheet.addRoundedRect(front, 2.0, 2.0);
  Stroke(p, sheet);
}

// A heart's outline, its point at the bottom.
QPainterPath Heart() {
  return Curves({11.0, 18.5}, {{5.5, 14.5}, {2.5, 11.5}, {2.5, 8.0}, {2.5, 5.2}, {4.6, 3.5}, {7.0, 3.5},
                               {8.8, 3.5}, {10.2, 4.6}, {11.0, 6.2}, {11.8, 4.6}, {13.2, 3.5}, {15.0, 3.5},
                               {17.4, 3.5}, {19.5, 5.2}, {19.5, 8.0}, {19.5, 11.5}, {16.5, 14.5}, {11.0, 18.5}});
}

// The heart struck through from top left to bottom right, the outline cut back on both sides of the stroke.
void HeartSlash(QPainter& p) {
  Stroke(p, Heart());
  const QPainterPath slash = Polyline({{3.5, 3.0}, {18.5, 19.0}});
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  Stroke(p, slash, 4.4);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  Stroke(p, slash);
}

// A waste bin: the lid with its handle, a body narrowing to the foot, two ribs.
void Bin(QPainter& p) {
  Stroke(p, Polyline({{3.5, 5.5}, {18.5, 5.5}}));
  Stroke(p, Polyline({{8.5, 5.5}, {8.5, 3.0}, {13.5, 3.0}, {13.5, 5.5}}));
  Stroke(p, Polyline({{5.5, 5.5}, {6.5, 19.0}, {15.5, 19.0}, {16.5, 5.5}}));
  Stroke(p, Polyline({{9.2, 8.5}, {9.2, 16.0}}), 1.2);
  Stroke(p, Polyline({{12.8, 8.5}, {12.8, 16.0}}), 1.2);
}

// Detail levels 1 (coarse) to 5 (finest): a square field of dots, more and smaller the finer the level.
void DetailDots(QPainter& p, int level) {
  const int count = level + 1;
  const double field = 18.0, origin = 2.0;
  const double pitch = field / count;
  const double radius = pitch * 0.32;
  QPainterPath dots;
  for (int row = 0; row < count; ++row)
    for (int column = 0; column < count; ++column)
      dots.addEllipse(QPointF(origin + (column + 0.5) * pitch, origin + (row + 0.5) * pitch), radius, radius);
  Fill(p, dots);
}

// The camera screen's flash: a lightning bolt, drawn at scale about its top left corner moved by offset.
QPainterPath Bolt(const QPointF& offset = {}, double scale = 1.0) {
  QPainterPath bolt;
  const QPointF corners[] = {{13.0, 2.0}, {4.8, 12.6}, {10.2, 12.6}, {8.8, 20.0}, {17.2, 9.2}, {11.8, 9.2}};
  bolt.moveTo(offset + scale * corners[0]);
  for (std::size_t i = 1; i < std::size(corners); ++i) bolt.lineTo(offset + scale * corners[i]);
  bolt.closeSubpath();
  return bolt;
}

// An arc about centre, from start turning by sweep (degrees, counter-clockwise positive), with an arrow's
// head at its end pointing the way it turns.
void ArcArrow(QPainter& p, const QPointF& centre, double radius, double start, double sweep) {
  const QRectF circle(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);
  QPainterPath arc;
  arc.arcMoveTo(circle, start);
  arc.arcTo(circle, start, sweep);
  Stroke(p, arc, 1.3);
  const double end = (start + sweep) * std::numbers::pi / 180.0;
  const QPointF tip = centre + radius * QPointF(std::cos(end), -std::sin(end));
  // The way the arc runs at its end, and across it.
  const double turn = sweep < 0.0 ? -1.0 : 1.0;
  const QPointF along = turn * QPointF(-std::sin(end), -std::cos(end));
  const QPointF across(-along.y(), along.x());
  Stroke(p, Polyline({tip - 2.0 * along + 1.6 * across, tip, tip - 2.0 * along - 1.6 * across}), 1.3);
}

// A circle about centre: its outline of that width, or filled without one.
void Disc(QPainter& p, const QPointF& centre, double radius, double outline = 0.0) {
  QPainterPath circle;
  circle.addEllipse(centre, radius, radius);
  if (outline > 0.0) Stroke(p, circle, outline);
  else Fill(p, circle);
}

// The camera screen's frame button: the outline of a frame of that width and height, centred.
void FrameOutline(QPainter& p, double width, double height) {
  QPainterPath frame;
  frame.addRoundedRect(QRectF(11.0 - width / 2.0, 11.0 - height / 2.0, width, height), 2.0, 2.0);
  Stroke(p, frame);
}

const std::map<std::string, sIcon>& Icons() {
  static const std::map<std::string, sIcon> icons = [] {
    std::map<std::string, sIcon> table;
    const QSizeF glyph(22.0, 22.0);
    table["plus"] = {glyph, [](QPainter& p) {
                       Stroke(p, Polyline({{4.5, 11.0}, {17.5, 11.0}}), 1.9);
                       Stroke(p, Polyline({{11.0, 4.5}, {11.0, 17.5}}), 1.9);
                     }};
    table["minus"] = {glyph, [](QPainter& p) { Stroke(p, Polyline({{4.5, 11.0}, {17.5, 11.0}}), 1.9); }};
    table["lineweight"] = {glyph, [](QPainter& p) {
                             Stroke(p, Polyline({{3.5, 5.5}, {18.5, 5.5}}), 0.9);
                             Stroke(p, Polyline({{3.5, 10.0}, {18.5, 10.0}}), 1.8);
                             Stroke(p, Polyline({{3.5, 15.5}, {18.5, 15.5}}), 3.2);
                           }};
    table["shippingbox"] = {glyph, [](QPainter& p) {
                              // A parcel seen from the front and above, its tape down the lid.
                              Stroke(p, Polyline({{3.0, 8.0}, {6.5, 3.5}, {15.5, 3.5}, {19.0, 8.0}}));
                              QPainterPath body;
                              body.addRect(QRectF(3.0, 8.0, 16.0, 10.5));
                              Stroke(p, body);
                              Stroke(p, Polyline({{11.0, 3.5}, {11.0, 8.0}}));
                              Stroke(p, Polyline({{9.0, 8.0}, {9.0, 11.5}, {13.0, 11.5}, {13.0, 8.0}}), 1.2);
                            }};
    table["arrow.uturn.backward.circle"] = {glyph, [](QPainter& p) { UTurn(p, false); }};
    table["arrow.uturn.forward.circle"] = {glyph, [](QPainter& p) { UTurn(p, true); }};
    table["sidebar.left"] = {glyph, [](QPainter& p) { SideBar(p, false); }};
    table["sidebar.right"] = {glyph, [](QPainter& p) { SideBar(p, true); }};
    table["crop"] = {glyph, [](QPainter& p) {
                       Stroke(p, Polyline({{6.0, 2.5}, {6.0, 16.0}, {19.5, 16.0}}));
                       Stroke(p, Polyline({{2.5, 6.0}, {16.0, 6.0}, {16.0, 19.5}}));
                     }};
    table["signature"] = {glyph, [](QPainter& p) {
                            const QPainterPath pen = Curves(
                                {3.0, 14.0}, {{4.5, 7.0}, {7.5, 4.0}, {8.0, 8.0}, {8.5, 12.0}, {6.0, 16.0},
                                              {7.5, 15.5}, {9.5, 14.8}, {10.5, 10.0}, {12.0, 10.5}, {13.2, 11.0},
                                              {12.5, 14.5}, {14.0, 14.0}, {15.5, 13.5}, {16.5, 11.5}, {19.0, 12.0}});
                            Stroke(p, pen, 1.4);
                            Stroke(p, Polyline({{3.0, 18.5}, {19.0, 18.5}}), 1.1);
                          }};
    table["square.and.arrow.up"] = {glyph, ShareGlyph};
    // The share list's export entries: an arrow pointing down in a circle.
    table["arrow.down.circle"] = {glyph, [](QPainter& p) {
                                    QPainterPath circle;
                                    circle.addEllipse(QPointF(11.0, 11.0), 9.2, 9.2);
                                    Stroke(p, circle);
                                    Stroke(p, Polyline({{11.0, 5.5}, {11.0, 16.0}}));
                                    Stroke(p, Polyline({{7.0, 12.0}, {11.0, 16.0}, {15.0, 12.0}}));
                                  }};
    // The gallery's context menu: copy, favourite and its removal, delete.
    table["doc.on.doc"] = {glyph, TwoSheets};
    table["heart"] = {glyph, [](QPainter& p) { Stroke(p, Heart()); }};
    table["heart.slash"] = {glyph, HeartSlash};
    table["trash"] = {glyph, Bin};
    table["square.fill.and.line.vertical.and.square"] = {glyph, [](QPainter& p) {
                                                           QPainterPath left;
                                                           left.addRoundedRect(QRectF(2.0, 6.0, 7.0, 10.0), 1.5, 1.5);
                                                           Fill(p, left);
                                                           Stroke(p, Polyline({{11.0, 3.0}, {11.0, 19.0}}));
                                                           QPainterPath right;
                                                           right.addRoundedRect(QRectF(13.8, 6.8, 5.4, 8.4), 1.2, 1.2);
                                                           Stroke(p, right);
                                                         }};
    for (int level = 1; level <= 5; ++level)
      table["detailLevel" + std::to_string(level)] = {glyph, [level](QPainter& p) { DetailDots(p, level); }};
    // The bar button of the editing screen's title (its share button).
    table["barButtonAltNew"] = {glyph, ShareGlyph};
    // A bar button's background: clear, with caps of 6 points at both ends.
    table["barButtonClear"] = {QSizeF(13.0, 30.0), [](QPainter&) {}};
    // The back button's shape where buttons show their shapes: a rounded tag pointing left.
    table["backButtonAlt"] = {QSizeF(22.0, 30.0), [](QPainter& p) {
                                QPainterPath tag;
                                tag.moveTo(0.5, 15.0);
                                tag.lineTo(9.5, 3.0);
                                tag.lineTo(17.0, 3.0);
                                tag.quadTo(21.5, 3.0, 21.5, 7.5);
                                tag.lineTo(21.5, 22.5);
                                tag.quadTo(21.5, 27.0, 17.0, 27.0);
                                tag.lineTo(9.5, 27.0);
                                tag.closeSubpath();
                                Fill(p, tag);
                              }};
    // The crop rectangle's frame, stretched between corners of 23 points: a thin white line 2 points in, and
    // heavier corner brackets at the very edge. Drawn in white: the crop view shows it over the picture as it is.
    table["cropResize"] = {QSizeF(48.0, 48.0), [](QPainter& p) {
                             const double side = 48.0, outset = 2.0, arm = 18.0, thick = 3.0;
                             p.setPen(Qt::NoPen);
                             p.setBrush(Qt::white);
                             p.drawRect(QRectF(outset, outset, side - 2 * outset, 1.0));
                             p.drawRect(QRectF(outset, side - outset - 1.0, side - 2 * outset, 1.0));
                             p.drawRect(QRectF(outset, outset, 1.0, side - 2 * outset));
                             p.drawRect(QRectF(side - outset - 1.0, outset, 1.0, side - 2 * outset));
                             for (double x : {0.0, side - thick})
                               for (double y : {0.0, side - thick}) {
                                 p.drawRect(QRectF(x == 0.0 ? 0.0 : side - arm, y, arm, thick));
                                 p.drawRect(QRectF(x, y == 0.0 ? 0.0 : side - arm, thick, arm));
                               }
                           }};
    // The check mark that confirms a finished export or save on the activity view's merged disc: a white
    // tick with the glyphs' round caps and joins, drawn in white because the view shows it as it is over
    // the disc's colour.
    table["cameraConfirm"] = {QSizeF(44.0, 44.0), [](QPainter& p) {
                                QPen pen(Qt::white, 3.6);
                                pen.setCapStyle(Qt::RoundCap);
                                pen.setJoinStyle(Qt::RoundJoin);
                                p.setPen(pen);
                                p.setBrush(Qt::NoBrush);
                                p.drawPath(Polyline({{11.5, 23.0}, {19.0, 30.5}, {33.0, 14.5}}));
                              }};
    // The style list's detail switch: five white dots on a short arc, the largest on the left (the levels as
    // the arc shows them), on the switch's 44-point disc with 8 points around it.
    table["detail"] = {QSizeF(60.0, 60.0), [](QPainter& p) {
                            p.setPen(Qt::NoPen);
                            p.setBrush(Qt::white);
                            const QPointF centre(30.0, 39.0);
                            constexpr double kRadius = 13.0;
                            for (int level = 0; level < 5; ++level) {
                              const double angle = std::numbers::pi * (1.0 + 0.15 + 0.175 * level);
                              const double diameter = 6.0 - 1.0 * level;
                              const QPointF at = centre + QPointF(kRadius * std::cos(angle), kRadius * std::sin(angle));
                              p.drawEllipse(at, diameter / 2.0, diameter / 2.0);
                            }
                          }};
    // The same switch shown open: one white bar across the middle; the switch turns two of them either way
    // into a cross.
    table["detailDismiss"] = {QSizeF(60.0, 60.0), [](QPainter& p) {
                                p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
                                p.drawLine(QPointF(21.0, 30.0), QPointF(39.0, 30.0));
                              }};
    // The play button over a movie: a white triangle pointing right, its centroid on the 70-point button's
    // centre, with a faint shadow so that it reads over light movies.
    table["videoPlay"] = {QSizeF(70.0, 70.0), [](QPainter& p) {
                            constexpr double kMiddle = 35.0, kHeight = 16.0;
                            QPainterPath triangle;
                            triangle.moveTo(kMiddle - kHeight / 3.0, kMiddle - kHeight / 2.0);
                            triangle.lineTo(kMiddle + 2.0 * kHeight / 3.0, kMiddle);
                            triangle.lineTo(kMiddle - kHeight / 3.0, kMiddle + kHeight / 2.0);
                            triangle.closeSubpath();
                            p.setPen(Qt::NoPen);
                            p.setBrush(QColor(0, 0, 0, 40));
                            p.drawPath(triangle.translated(0.0, 0.75));
                            p.setBrush(Qt::white);
                            p.drawPath(triangle);
                          }};
    // The mark of a movie on the gallery's duration strip: a small movie camera, its body and the lens
    // hood opening to the right. Drawn in white: the strip shows it as it is over its dark gradient.
    table["videoPreview"] = {QSizeF(15.0, 8.0), [](QPainter& p) {
                               p.setPen(Qt::NoPen);
                               p.setBrush(Qt::white);
                               p.drawRoundedRect(QRectF(0.5, 0.5, 9.0, 7.0), 1.5, 1.5);
                               QPainterPath hood;
                               hood.moveTo(10.8, 3.0);
                               hood.lineTo(14.5, 0.8);
                               hood.lineTo(14.5, 7.2);
                               hood.lineTo(10.8, 5.0);
                               hood.closeSubpath();
                               p.drawPath(hood);
                             }};
    // The brightness mark of the gallery's edit badge: a sun, a disc with eight short rays around it.
    table["adjustBrightness"] = {QSizeF(20.0, 20.0), [](QPainter& p) {
                                   QPainterPath disc;
                                   disc.addEllipse(QPointF(10.0, 10.0), 4.0, 4.0);
                                   Fill(p, disc);
                                   for (int ray = 0; ray < 8; ++ray) {
                                     const double angle = ray * std::numbers::pi / 4.0;
                                     const QPointF direction(std::cos(angle), std::sin(angle));
                                     Stroke(p, Polyline({QPointF(10.0, 10.0) + 6.3 * direction,
                                                         QPointF(10.0, 10.0) + 8.6 * direction}));
                                   }
                                 }};
    // The handle mark of the photo browser's bar, by which its panel is dragged (the bar shows it faintly):
    // a cross of four arrows, one for each way the panel moves under the hand.
    table["pan"] = {QSizeF(44.0, 44.0), [](QPainter& p) {
                      Stroke(p, Polyline({{22.0, 10.0}, {22.0, 34.0}}), 2.4);
                      Stroke(p, Polyline({{10.0, 22.0}, {34.0, 22.0}}), 2.4);
                      for (int arm = 0; arm < 4; ++arm) {
                        const double angle = arm * std::numbers::pi / 2.0;
                        const QPointF out(std::cos(angle), std::sin(angle));
                        const QPointF side(-out.y(), out.x());
                        const QPointF tip = QPointF(22.0, 22.0) + 15.0 * out;
                        QPainterPath head;
                        head.moveTo(tip);
                        head.lineTo(tip - 6.0 * out + 4.5 * side);
                        head.lineTo(tip - 6.0 * out - 4.5 * side);
                        head.closeSubpath();
                        Fill(p, head);
                      }
                    }};
    // The camera screen's toolbar: leave the screen, the flash in its three modes (on, off struck through,
    // automatic with an A beside a smaller bolt), the grid of thirds, the frame's aspect (the 1:1 square and
    // the whole 4:3 picture) and the switch between the front and the back camera.
    table["cameraDismiss"] = {glyph, [](QPainter& p) {
                                Stroke(p, Polyline({{5.5, 5.5}, {16.5, 16.5}}), 1.9);
                                Stroke(p, Polyline({{16.5, 5.5}, {5.5, 16.5}}), 1.9);
                              }};
    table["cameraFlashOn"] = {glyph, [](QPainter& p) { Fill(p, Bolt()); }};
    table["cameraFlashOff"] = {glyph, [](QPainter& p) {
                                 Stroke(p, Bolt(), 1.4);
                                 const QPainterPath slash = Polyline({{3.5, 3.0}, {18.5, 19.0}});
                                 p.setCompositionMode(QPainter::CompositionMode_Clear);
                                 Stroke(p, slash, 4.2);
                                 p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                                 Stroke(p, slash);
                               }};
    table["cameraFlashAuto"] = {glyph, [](QPainter& p) {
                                  Fill(p, Bolt({-1.5, 0.5}, 0.85));
                                  Stroke(p, Polyline({{13.8, 19.5}, {16.6, 12.0}, {19.4, 19.5}}), 1.3);
                                  Stroke(p, Polyline({{14.8, 17.0}, {18.4, 17.0}}), 1.2);
                                }};
    table["cameraGrid"] = {glyph, [](QPainter& p) {
                             FrameOutline(p, 16.0, 16.0);
                             for (double third : {3.0 + 16.0 / 3.0, 3.0 + 32.0 / 3.0}) {
                               Stroke(p, Polyline({{third, 3.0}, {third, 19.0}}), 1.1);
                               Stroke(p, Polyline({{3.0, third}, {19.0, third}}), 1.1);
                             }
                           }};
    table["cameraAspectRatio1x1"] = {glyph, [](QPainter& p) { FrameOutline(p, 13.0, 13.0); }};
    table["cameraAspectRatio4x3"] = {glyph, [](QPainter& p) { FrameOutline(p, 17.0, 12.75); }};
    table["cameraFlip"] = {glyph, [](QPainter& p) {
                             QPainterPath body;
                             body.addRoundedRect(QRectF(2.5, 6.5, 17.0, 12.0), 2.5, 2.5);
                             Stroke(p, body);
                             Stroke(p, Polyline({{7.5, 6.5}, {8.8, 4.0}, {13.2, 4.0}, {14.5, 6.5}}));
                             // Two arrows turning about the lens: the cameras change places.
                             ArcArrow(p, {11.0, 12.5}, 3.6, 160.0, -140.0);
                             ArcArrow(p, {11.0, 12.5}, 3.6, 340.0, -140.0);
                           }};
    // The arrow of the empty window's import panel, drawn light on its round tinted button: an arrow
    // coming down into an open tray.
    table["importMediaArrow"] = {QSizeF(32.0, 32.0), [](QPainter& p) {
                                   Stroke(p, Polyline({{16.0, 4.0}, {16.0, 19.0}}), 2.6);
                                   QPainterPath head;
                                   head.moveTo(16.0, 23.0);
                                   head.lineTo(9.0, 15.0);
                                   head.lineTo(23.0, 15.0);
                                   head.closeSubpath();
                                   Fill(p, head);
                                   Stroke(p, Polyline({{5.0, 20.0}, {5.0, 27.0}, {27.0, 27.0}, {27.0, 20.0}}), 2.6);
                                 }};
    // The share screen's round buttons: save, share, ship, the ship panel's frame and size, and the outside
    // services (a tag for posts, friends, mail, messages).
    const QSizeF shareButton(kShareIconSide, kShareIconSide);
    table["shareAlbum"] = {shareButton, ShareIcon(SaveGlyph)};
    table["shareInstagram"] = {shareButton, ShareIcon(ShareGlyph)};
    table["shareCanvas"] = {shareButton, ShareIcon(CanvasGlyph)};
    table["shareCanvasFrame"] = {shareButton, ShareIcon(FrameGlyph)};
    table["shareCanvasSize"] = {shareButton, ShareIcon(SizeGlyph)};
    table["shareTwitter"] = {shareButton, ShareIcon(TagGlyph)};
    table["shareFacebook"] = {shareButton, ShareIcon(PeopleGlyph)};
    table["shareMail"] = {shareButton, ShareIcon(EnvelopeGlyph)};
    table["shareMessage"] = {shareButton, ShareIcon(BubbleGlyph)};
    // The ship panel's price title opens the product page: a small chevron pointing down after the price.
    table["downArrowIndicator"] = {QSizeF(12.0, 12.0), [](QPainter& p) {
                                     Stroke(p, Polyline({{2.5, 4.5}, {6.0, 8.0}, {9.5, 4.5}}));
                                   }};
    // The home screen: the camera button's camera and the album's stand-in while the library has no photo
    // (44 points, drawn on the 22-point grid at twice the size), and the strip of small buttons (settings,
    // information, gesture reference, news).
    const QSizeF homeButton(44.0, 44.0);
    table["homeCamera"] = {homeButton, [](QPainter& p) {
                             p.scale(2.0, 2.0);
                             QPainterPath body;
                             body.addRoundedRect(QRectF(2.5, 6.5, 17.0, 12.0), 2.5, 2.5);
                             Stroke(p, body, 1.2);
                             Stroke(p, Polyline({{7.5, 6.5}, {8.8, 4.0}, {13.2, 4.0}, {14.5, 6.5}}), 1.2);
                             Disc(p, {11.0, 12.5}, 3.6, 1.2);
                           }};
    table["homeAlbum"] = {homeButton, [](QPainter& p) {
                            p.scale(2.0, 2.0);
                            QPainterPath frame;
                            frame.addRoundedRect(QRectF(2.5, 4.0, 17.0, 14.0), 2.0, 2.0);
                            Stroke(p, frame, 1.1);
                            Stroke(p, Polyline({{4.5, 16.0}, {9.0, 11.0}, {12.0, 14.0}, {14.0, 12.0}, {17.5, 16.0}}), 1.1);
                            Disc(p, {14.5, 8.0}, 1.4);
                          }};
    table["homeSettings"] = {glyph, [](QPainter& p) {
                               Disc(p, {11.0, 11.0}, 5.2, kStroke);
                               Disc(p, {11.0, 11.0}, 1.9, 1.3);
                               // Eight teeth around the wheel.
                               for (int tooth = 0; tooth < 8; ++tooth) {
                                 const double angle = tooth * M_PI / 4.0;
                                 const QPointF along(std::cos(angle), std::sin(angle));
                                 Stroke(p, Polyline({QPointF(11.0, 11.0) + along * 5.2, QPointF(11.0, 11.0) + along * 7.8}),
                                        2.2);
                               }
                             }};
    table["homeInfo"] = {glyph, [](QPainter& p) {
                           Disc(p, {11.0, 11.0}, 8.0, kStroke);
                           Disc(p, {11.0, 7.2}, 1.1);
                           Stroke(p, Polyline({{11.0, 10.0}, {11.0, 15.5}}), 1.8);
                         }};
    table["homeReference"] = {glyph, [](QPainter& p) {
                                // An open book: two pages meeting at the spine.
                                Stroke(p, Polyline({{11.0, 6.0}, {7.5, 4.5}, {3.0, 4.5}, {3.0, 16.5}, {7.5, 16.5},
                                                    {11.0, 18.0}, {14.5, 16.5}, {19.0, 16.5}, {19.0, 4.5}, {14.5, 4.5},
                                                    {11.0, 6.0}, {11.0, 18.0}}),
                                       1.4);
                                for (double y : {8.5, 11.5})
                                  for (double x : {5.0, 13.0}) Stroke(p, Polyline({{x, y}, {x + 4.0, y}}), 1.0);
                              }};
    table["homeNews"] = {glyph, [](QPainter& p) {
                           QPainterPath sheet;
                           sheet.addRoundedRect(QRectF(3.0, 4.0, 16.0, 14.0), 2.0, 2.0);
                           Stroke(p, sheet);
                           QPainterPath picture;
                           picture.addRect(QRectF(5.5, 7.0, 5.0, 4.5));
                           Fill(p, picture);
                           for (double y : {8.0, 10.5}) Stroke(p, Polyline({{12.5, y}, {16.5, y}}), 1.1);
                           Stroke(p, Polyline({{5.5, 14.5}, {16.5, 14.5}}), 1.1);
                         }};
    // The what's-new sheet's symbols: a desktop computer, three sliders, sparkles, and the ticked circle
    // that stands in for a symbol without an icon.
    table["desktopcomputer"] = {glyph, [](QPainter& p) {
                                  QPainterPath screen;
                                  screen.addRoundedRect(QRectF(2.5, 3.5, 17.0, 11.5), 1.8, 1.8);
                                  Stroke(p, screen);
                                  Stroke(p, Polyline({{11.0, 15.0}, {11.0, 18.0}}));
                                  Stroke(p, Polyline({{7.0, 18.5}, {15.0, 18.5}}));
                                }};
    table["slider.horizontal.3"] = {glyph, [](QPainter& p) {
                                      const double knobs[] = {14.5, 7.0, 12.0};
                                      for (int row = 0; row < 3; ++row) {
                                        const double y = 5.5 + 5.5 * row;
                                        Stroke(p, Polyline({{2.5, y}, {19.5, y}}), 1.3);
                                        Disc(p, QPointF(knobs[row], y), 2.2);
                                      }
                                    }};
    table["sparkles"] = {glyph, [](QPainter& p) {
                           const auto star = [&p](const QPointF& c, double r) {
                             Fill(p, Curves(c + QPointF(0.0, -r), {c + QPointF(0.0, -0.2 * r), c + QPointF(0.2 * r, 0.0),
                                                                   c + QPointF(r, 0.0), c + QPointF(0.2 * r, 0.0),
                                                                   c + QPointF(0.0, 0.2 * r), c + QPointF(0.0, r),
                                                                   c + QPointF(0.0, 0.2 * r), c + QPointF(-0.2 * r, 0.0),
                                                                   c + QPointF(-r, 0.0), c + QPointF(-0.2 * r, 0.0),
                                                                   c + QPointF(0.0, -0.2 * r), c + QPointF(0.0, -r)}));
                           };
                           star(QPointF(9.0, 12.5), 7.0);
                           star(QPointF(16.5, 5.5), 3.5);
                           star(QPointF(17.0, 16.5), 2.5);
                         }};
    table["checkmarkCircle"] = {glyph, [](QPainter& p) {
                                  Disc(p, QPointF(11.0, 11.0), 8.8, kStroke);
                                  Stroke(p, Polyline({{7.0, 11.3}, {10.0, 14.2}, {15.2, 8.2}}), 1.9);
                                }};
    // The news button's icon: a folded newspaper in the middle of a 44-point square, drawn white (not a
    // template): the round news button shows it as it is over the home screen.
    table["introNewsButton"] = {QSizeF(44.0, 44.0), [](QPainter& p) {
                                  p.save();
                                  p.translate(11.0, 11.0);
                                  QPainterPath sheet;
                                  sheet.addRoundedRect(QRectF(3.0, 4.0, 16.0, 14.0), 2.0, 2.0);
                                  Stroke(p, sheet, 1.4);
                                  QPainterPath picture;
                                  picture.addRect(QRectF(5.5, 7.0, 5.0, 4.5));
                                  Fill(p, picture);
                                  for (double y : {8.0, 10.5}) Stroke(p, Polyline({{12.5, y}, {16.5, y}}), 1.1);
                                  Stroke(p, Polyline({{5.5, 14.5}, {16.5, 14.5}}), 1.1);
                                  p.restore();
                                  // Whatever was drawn turns white.
                                  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                                  p.fillRect(QRectF(0.0, 0.0, 44.0, 44.0), Qt::white);
                                }};
    return table;
  }();
  return icons;
}

}  // namespace

const std::vector<std::string>& IconNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& [name, icon] : Icons()) list.push_back(name);
    return list;
  }();
  return names;
}

QImage DrawIcon(const std::string& name, int scale) {
  const auto it = Icons().find(name);
  if (it == Icons().end()) {
    CLog::Format("DrawIcon: no icon is named \"%s\"", name.c_str());
    return {};
  }
  if (scale < 1 || scale > 4) {
    CLog::Format("DrawIcon: scale %d is outside 1 to 4", scale);
    return {};
  }
  const QSizeF points = it->second.size;
  QImage image(int(points.width() * scale), int(points.height() * scale), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    it->second.draw(painter);
  }
  image.setDevicePixelRatio(scale);
  return image;
}

std::string IconFileName(const std::string& name) { return name + "@2x.png"; }

bool WriteIcons(const std::string& folder) {
  if (!MakePictureFolder(folder, "WriteIcons")) return false;
  for (const std::string& name : IconNames())
    if (!WritePicture(folder, IconFileName(name), DrawIcon(name, 2), "WriteIcons")) return false;
  return true;
}

}  // namespace QV::Resources
