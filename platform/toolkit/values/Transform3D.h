#pragma once

// The toolkit's 3-D layer transform: a 4 × 4 matrix applied to row vectors, (x, y, z, 1) · M, with the
// translation in the fourth row (m41, m42, m43) and the perspective in the fourth column (m34 = -1/d
// gives a viewer at distance d).
//
// Layers are flat: drawing a layer keeps only what the matrix does to its plane (z = 0), which a
// projective 2-D transform represents exactly (toQt). The builder forms put the new step before the
// existing transform, as the toolkit does.

#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/values/Geometry.h"

class QTransform;

namespace tk {

struct Transform3D {
  double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
  double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
  double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
  double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

  static Transform3D identity() { return {}; }
  static Transform3D makeTranslation(double tx, double ty, double tz);
  static Transform3D makeScale(double sx, double sy, double sz);
  // A turn by angle (radians) about the axis (x, y, z); a zero axis gives the identity.
  static Transform3D makeRotation(double angle, double x, double y, double z);
  static Transform3D fromAffine(const AffineTransform& t);

  bool operator==(const Transform3D&) const = default;
  bool isIdentity() const { return *this == Transform3D(); }
  // True when the matrix is a 2-D affine transform of the plane (nothing in z, no perspective).
  bool isAffine() const;
  // The part of the matrix that acts on the plane without perspective.
  AffineTransform affine() const;

  Transform3D translated(double tx, double ty, double tz) const;
  Transform3D scaled(double sx, double sy, double sz) const;
  Transform3D rotated(double angle, double x, double y, double z) const;
  // This transform followed by other.
  Transform3D concat(const Transform3D& other) const;
  // The inverse; a matrix that cannot be inverted is returned unchanged.
  Transform3D inverted() const;
  bool isInvertible() const;

  // Maps a point of the plane z = 0 and divides by w. False (and p unchanged) when the point goes to
  // infinity or behind the viewer.
  bool apply(Point& p) const;
  // The bounding box of the projected corners; the null rectangle when a corner cannot be projected.
  Rect apply(const Rect& r) const;

  // The projective transform of the plane z = 0.
  QTransform toQt() const;

  // The transform a fraction t of the way from a to b: translation, scale, shear and perspective are
  // interpolated linearly and the rotation along the shortest arc. Matrices that cannot be taken apart
  // that way are interpolated element by element.
  static Transform3D interpolate(const Transform3D& a, const Transform3D& b, double t);
};

}  // namespace tk
