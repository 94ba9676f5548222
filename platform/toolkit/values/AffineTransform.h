#pragma once

// The toolkit's 2-D affine transform: the six numbers of the foundation's transform (a point (x, y) goes to
// (a x + c y + tx, b x + d y + ty)) with the operations views and layers use.
//
// The builder forms (translated, scaled, rotated) put the new step before the existing transform, as
// the toolkit does: t.scaled(2, 2) scales first and then applies t. Angles are in radians; a positive
// angle turns from the x axis towards the y axis (clockwise on a screen whose y axis points down).

#include "foundation/CAffineTransform.h"
#include "platform/toolkit/values/Geometry.h"

class QTransform;

namespace tk {

struct AffineTransform : QV::Foundation::CAffineTransform {
  constexpr AffineTransform() = default;
  constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
      : CAffineTransform{a_, b_, c_, d_, tx_, ty_} {}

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
  QV::Foundation::CAffineTransform toFoundation() const { return *this; }
  static AffineTransform fromFoundation(const QV::Foundation::CAffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
  }
};

}  // namespace tk
