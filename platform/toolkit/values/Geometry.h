#pragma once

// Points, sizes, rectangles and edge insets of the toolkit, in points (double).
//
// Rectangles follow the toolkit's rules: a rectangle with a negative width or height covers the same area
// as its standardised form; the null rectangle (the result of intersecting rectangles that do not meet)
// has an infinite origin and is also empty.

#include <iosfwd>
#include <span>

class QPointF;
class QSizeF;
class QRectF;

namespace tk {

struct Point {
  double x = 0.0;
  double y = 0.0;

  constexpr Point() = default;
  constexpr Point(double x_, double y_) : x(x_), y(y_) {}

  constexpr bool operator==(const Point&) const = default;
  constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
  constexpr Point operator*(double s) const { return {x * s, y * s}; }

  QPointF toQt() const;
  static Point fromQt(const QPointF& p);
};

struct Size {
  double width = 0.0;
  double height = 0.0;

  constexpr Size() = default;
  constexpr Size(double w, double h) : width(w), height(h) {}

  constexpr bool operator==(const Size&) const = default;

  QSizeF toQt() const;
  static Size fromQt(const QSizeF& s);
};

struct EdgeInsets {
  double top = 0.0;
  double left = 0.0;
  double bottom = 0.0;
  double right = 0.0;

  constexpr EdgeInsets() = default;
  constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}

  constexpr bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

  constexpr bool operator==(const Rect&) const = default;

  static Rect null();
  bool isNull() const;
  // Null, or zero width or height.
  bool isEmpty() const;

  // Positive width and height, same area.
  Rect standardized() const;
  double minX() const;
  double midX() const;
  double maxX() const;
  double minY() const;
  double midY() const;
  double maxY() const;
  double width() const;   // always non-negative
  double height() const;  // always non-negative
  Point center() const { return {midX(), midY()}; }

  // Grows (negative values shrink) on each side; a rectangle shrunk past nothing is null.
  Rect insetBy(double dx, double dy) const;
  Rect inset(const EdgeInsets& insets) const;
  Rect offsetBy(double dx, double dy) const;
  // Widened (heightened) to the minimum where it is narrower (lower), the grown rectangle ending at
  // anchor's right (bottom) edge: a rectangle resized by a drag keeps the far edge of where it was.
  Rect atLeast(const Size& minimum, const Rect& anchor) const;
  // The smallest rectangle with whole-number edges that contains this one.
  Rect integral() const;
  // The smallest rectangle containing both; a null operand is ignored.
  Rect unionWith(const Rect& other) const;
  // The smallest rectangle containing the points (such as the corners of a transformed rectangle); null
  // for none.
  static Rect enclosing(std::span<const Point> points);
  // The common area, or null when the rectangles do not meet.
  Rect intersection(const Rect& other) const;
  // True when the rectangles share area (touching edges do not count).
  bool intersects(const Rect& other) const;
  // Left and top edges inside, right and bottom edges outside.
  bool contains(const Point& p) const;
  bool contains(const Rect& r) const;

  QRectF toQt() const;
  static Rect fromQt(const QRectF& r);
};

std::ostream& operator<<(std::ostream& out, const Point& p);
std::ostream& operator<<(std::ostream& out, const Size& s);
std::ostream& operator<<(std::ostream& out, const Rect& r);
std::ostream& operator<<(std::ostream& out, const EdgeInsets& e);

}  // namespace tk
