#include "platform/toolkit/values/AffineTransform.h"

#include <QTransform>

#include <cmath>

namespace tk {

AffineTransform AffineTransform::makeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }

AffineTransform AffineTransform::makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::makeRotation(double angle) {
  const double s = std::sin(angle), c = std::cos(angle);
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::translated(double x, double y) const {
  return makeTranslation(x, y).concat(*this);
}

AffineTransform AffineTransform::scaled(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }

AffineTransform AffineTransform::rotated(double angle) const { return makeRotation(angle).concat(*this); }

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
  return {a * o.a + b * o.c,        a * o.b + b * o.d,        c * o.a + d * o.c,
          c * o.b + d * o.d,        tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

bool AffineTransform::isInvertible() const {
  const double det = determinant();
  return det != 0.0 && std::isfinite(det);
}

AffineTransform AffineTransform::inverted() const {
  if (!isInvertible()) return *this;
  const double det = determinant();
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Point AffineTransform::apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Size AffineTransform::apply(const Size& s) const {
  return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::apply(const Rect& r) const {
  if (r.isNull()) return r;
  const Rect s = r.standardized();
  const Point corners[4] = {apply(Point(s.minX(), s.minY())), apply(Point(s.maxX(), s.minY())),
                            apply(Point(s.minX(), s.maxY())), apply(Point(s.maxX(), s.maxY()))};
  return Rect::enclosing(corners);
}

QTransform AffineTransform::toQt() const { return QTransform(a, b, c, d, tx, ty); }

AffineTransform AffineTransform::fromQt(const QTransform& t) {
  return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

}  // namespace tk
