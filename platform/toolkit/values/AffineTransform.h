#pragma once

// The toolkit's 2-D affine transform: a point (x, y) goes to (a x + c y + tx, b x + d y + ty).
//
// The builder forms (translated, scaled, rotated) put the new step before the existing transform, as
// the toolkit does: t.scaled(2, 2) scales first and then applies t. Angles are in radians; a positive
// angle turns from the x axis towards the y axis (clockwise on a screen whose y axis points down).

#include "foundation/CAffineTransform.h"
#include "platform/toolkit/values/Geometry.h"

class QTransform;

namespace tk {

struct AffineTransform {
  double a = 1.0;
  double b = 0.0;
  double c = 0.0;
  double d = 1.0;
  double tx = 0.0;
  double ty = 0.0;

  constexpr AffineTransform() = default;
  constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
      : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

  static constexpr AffineTransform identity() { return {}; }
  static AffineTransform makeTranslation(double tx, double ty);
  static AffineTransform makeScale(double sx, double sy);
  static AffineTransform makeRotation(double angle);

  constexpr bool operator==(const AffineTransform&) const = default;
  bool isIdentity() const { return *this == AffineTransform(); }

  AffineTransform translated(double tx, double ty) const;
  AffineTransform scaled(double sx, double sy) const;
  AffineTransform rotated(double angle) const;
  // This transform followed by other.
  AffineTransform concat(const AffineTransform& other) const;
  double determinant() const { return a * d - b * c; }
  // The inverse; a transform that cannot be inverted is returned unchanged.
  AffineTransform inverted() const;
  bool isInvertible() const;

  Point apply(const Point& p) const;
  // Sizes and vectors ignore the translation.
  Size apply(const Size& s) const;
  // The bounding box of the transformed corners.
  Rect apply(const Rect& r) const;

  QTransform toQt() const;
  static AffineTransform fromQt(const QTransform& t);
  QV::Foundation::CAffineTransform toFoundation() const { return {a, b, c, d, tx, ty}; }
  static AffineTransform fromFoundation(const QV::Foundation::CAffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
  }
};

}  // namespace tk
