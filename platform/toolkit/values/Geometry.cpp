#include "platform/toolkit/values/Geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace tk {

QPointF Point::toQt() const { return {x, y}; }
Point Point::fromQt(const QPointF& p) { return {p.x(), p.y()}; }

QSizeF Size::toQt() const { return {width, height}; }
Size Size::fromQt(const QSizeF& s) { return {s.width(), s.height()}; }

Rect Rect::null() {
  const double inf = std::numeric_limits<double>::infinity();
  return Rect(inf, inf, 0.0, 0.0);
}

bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

bool Rect::isEmpty() const { return isNull() || size.width == 0.0 || size.height == 0.0; }

Rect Rect::standardized() const {
  if (isNull()) return *this;
  Rect r = *this;
  if (r.size.width < 0) {
    r.origin.x += r.size.width;
    r.size.width = -r.size.width;
  }
  if (r.size.height < 0) {
    r.origin.y += r.size.height;
    r.size.height = -r.size.height;
  }
  return r;
}

double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::midX() const { return origin.x + size.width / 2.0; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return origin.y + size.height / 2.0; }
double Rect::width() const { return std::fabs(size.width); }
double Rect::height() const { return std::fabs(size.height); }

Rect Rect::insetBy(double dx, double dy) const {
  if (isNull()) return *this;
  Rect r = standardized();
  r.origin.x += dx;
  r.origin.y += dy;
  r.size.width -= 2 * dx;
  r.size.height -= 2 * dy;
  if (r.size.width < 0 || r.size.height < 0) return null();
  return r;
}

Rect Rect::inset(const EdgeInsets& e) const {
  if (isNull()) return *this;
  Rect r = standardized();
  r.origin.x += e.left;
  r.origin.y += e.top;
  r.size.width -= e.left + e.right;
  r.size.height -= e.top + e.bottom;
  return r;
}

Rect Rect::atLeast(const Size& minimum, const Rect& anchor) const {
  Rect r = *this;
  if (r.size.width < minimum.width) {
    r.origin.x = anchor.maxX() - minimum.width;
    r.size.width = minimum.width;
  }
  if (r.size.height < minimum.height) {
    r.origin.y = anchor.maxY() - minimum.height;
    r.size.height = minimum.height;
  }
  return r;
}

Rect Rect::offsetBy(double dx, double dy) const {
  if (isNull()) return *this;
  Rect r = standardized();
  r.origin.x += dx;
  r.origin.y += dy;
  return r;
}

Rect Rect::integral() const {
  if (isNull()) return *this;
  const Rect r = standardized();
  const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
  const double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& other) const {
  if (isNull()) return other.standardized();
  if (other.isNull()) return standardized();
  const double x0 = std::min(minX(), other.minX()), y0 = std::min(minY(), other.minY());
  const double x1 = std::max(maxX(), other.maxX()), y1 = std::max(maxY(), other.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::enclosing(std::span<const Point> points) {
  if (points.empty()) return null();
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const Point& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::intersection(const Rect& other) const {
  if (isNull() || other.isNull()) return null();
  const double x0 = std::max(minX(), other.minX()), y0 = std::max(minY(), other.minY());
  const double x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
  if (x1 < x0 || y1 < y0) return null();
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Rect::intersects(const Rect& other) const {
  const Rect common = intersection(other);
  return !common.isEmpty();
}

bool Rect::contains(const Point& p) const {
  if (isNull()) return false;
  return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const {
  if (isNull() || r.isNull()) return false;
  return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

QRectF Rect::toQt() const {
  const Rect r = standardized();
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

Rect Rect::fromQt(const QRectF& r) { return Rect(r.x(), r.y(), r.width(), r.height()); }

std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "{" << p.x << ", " << p.y << "}"; }

std::ostream& operator<<(std::ostream& out, const Size& s) {
  return out << "{" << s.width << ", " << s.height << "}";
}

std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << "{" << r.origin << ", " << r.size << "}"; }

std::ostream& operator<<(std::ostream& out, const EdgeInsets& e) {
  return out << "{" << e.top << ", " << e.left << ", " << e.bottom << ", " << e.right << "}";
}

}  // namespace tk
