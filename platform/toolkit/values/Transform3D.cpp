#include "platform/toolkit/values/Transform3D.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace tk {

namespace {

using Matrix = std::array<std::array<double, 4>, 4>;

Matrix toMatrix(const Transform3D& t) {
  return {{{t.m11, t.m12, t.m13, t.m14},
           {t.m21, t.m22, t.m23, t.m24},
           {t.m31, t.m32, t.m33, t.m34},
           {t.m41, t.m42, t.m43, t.m44}}};
}

Transform3D fromMatrix(const Matrix& m) {
  Transform3D t;
  t.m11 = m[0][0], t.m12 = m[0][1], t.m13 = m[0][2], t.m14 = m[0][3];
  t.m21 = m[1][0], t.m22 = m[1][1], t.m23 = m[1][2], t.m24 = m[1][3];
  t.m31 = m[2][0], t.m32 = m[2][1], t.m33 = m[2][2], t.m34 = m[2][3];
  t.m41 = m[3][0], t.m42 = m[3][1], t.m43 = m[3][2], t.m44 = m[3][3];
  return t;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      r[i][j] = s;
    }
  return r;
}

// Gauss-Jordan elimination with partial pivoting; false for a singular matrix.
bool invert(const Matrix& in, Matrix& out) {
  Matrix a = in;
  Matrix inv{};
  for (int i = 0; i < 4; ++i) inv[i][i] = 1.0;
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 4; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    if (std::fabs(a[pivot][col]) < 1e-300 || !std::isfinite(a[pivot][col])) return false;
    std::swap(a[pivot], a[col]);
    std::swap(inv[pivot], inv[col]);
    const double p = a[col][col];
    for (int j = 0; j < 4; ++j) {
      a[col][j] /= p;
      inv[col][j] /= p;
    }
    for (int row = 0; row < 4; ++row) {
      if (row == col) continue;
      const double f = a[row][col];
      if (f == 0.0) continue;
      for (int j = 0; j < 4; ++j) {
        a[row][j] -= f * a[col][j];
        inv[row][j] -= f * inv[col][j];
      }
    }
  }
  out = inv;
  return true;
}

using Vec3 = std::array<double, 3>;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec3& v) { return std::sqrt(dot(v, v)); }

// A matrix taken apart as scale · shear · rotation · translation · perspective (row vectors).
struct Decomposed {
  Vec3 scale{};
  Vec3 shear{};  // xy, xz, yz
  std::array<double, 4> quaternion{};  // x, y, z, w
  Vec3 translation{};
  std::array<double, 4> perspective{};
};

bool decompose(const Transform3D& t, Decomposed& out) {
  Matrix m = toMatrix(t);
  if (m[3][3] == 0.0) return false;
  for (auto& row : m)
    for (double& v : row) v /= t.m44;

  // The perspective part is the last column; the rest must be invertible.
  Matrix plain = m;
  plain[0][3] = plain[1][3] = plain[2][3] = 0.0;
  plain[3][3] = 1.0;
  Matrix plainInverse;
  if (!invert(plain, plainInverse)) return false;
  if (m[0][3] != 0.0 || m[1][3] != 0.0 || m[2][3] != 0.0) {
    const std::array<double, 4> column{m[0][3], m[1][3], m[2][3], m[3][3]};
    for (int i = 0; i < 4; ++i) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += plainInverse[i][k] * column[k];
      out.perspective[i] = s;
    }
  } else {
    out.perspective = {0, 0, 0, 1};
  }

  out.translation = {m[3][0], m[3][1], m[3][2]};

  Vec3 rows[3] = {{m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}};
  auto combine = [](const Vec3& a, const Vec3& b, double fb) {
    return Vec3{a[0] - fb * b[0], a[1] - fb * b[1], a[2] - fb * b[2]};
  };
  auto scaled = [](const Vec3& a, double s) { return Vec3{a[0] * s, a[1] * s, a[2] * s}; };

  // Row i becomes a unit vector and its length the scale on that axis; false for a row of no length.
  auto normalize = [&](int i) {
    out.scale[i] = length(rows[i]);
    if (out.scale[i] == 0.0) return false;
    rows[i] = scaled(rows[i], 1.0 / out.scale[i]);
    return true;
  };

  if (!normalize(0)) return false;
  out.shear[0] = dot(rows[0], rows[1]);
  rows[1] = combine(rows[1], rows[0], out.shear[0]);
  if (!normalize(1)) return false;
  out.shear[0] /= out.scale[1];
  out.shear[1] = dot(rows[0], rows[2]);
  rows[2] = combine(rows[2], rows[0], out.shear[1]);
  out.shear[2] = dot(rows[1], rows[2]);
  rows[2] = combine(rows[2], rows[1], out.shear[2]);
  if (!normalize(2)) return false;
  out.shear[1] /= out.scale[2];
  out.shear[2] /= out.scale[2];

  // A mirrored coordinate system: flip everything so the rotation is proper.
  if (dot(rows[0], cross(rows[1], rows[2])) < 0) {
    for (int i = 0; i < 3; ++i) {
      out.scale[i] = -out.scale[i];
      rows[i] = scaled(rows[i], -1.0);
    }
  }

  // The rotation as a quaternion, read from the column form c = transpose(rows).
  auto c = [&](int i, int j) { return rows[j][i]; };
  const double trace = c(0, 0) + c(1, 1) + c(2, 2);
  double x, y, z, w;
  if (trace > 0) {
    const double s = 0.5 / std::sqrt(trace + 1.0);
    w = 0.25 / s;
    x = (c(2, 1) - c(1, 2)) * s;
    y = (c(0, 2) - c(2, 0)) * s;
    z = (c(1, 0) - c(0, 1)) * s;
  } else if (c(0, 0) > c(1, 1) && c(0, 0) > c(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + c(0, 0) - c(1, 1) - c(2, 2));
    w = (c(2, 1) - c(1, 2)) / s;
    x = 0.25 * s;
    y = (c(0, 1) + c(1, 0)) / s;
    z = (c(0, 2) + c(2, 0)) / s;
  } else if (c(1, 1) > c(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + c(1, 1) - c(0, 0) - c(2, 2));
    w = (c(0, 2) - c(2, 0)) / s;
    x = (c(0, 1) + c(1, 0)) / s;
    y = 0.25 * s;
    z = (c(1, 2) + c(2, 1)) / s;
  } else {
    const double s = 2.0 * std::sqrt(1.0 + c(2, 2) - c(0, 0) - c(1, 1));
    w = (c(1, 0) - c(0, 1)) / s;
    x = (c(0, 2) + c(2, 0)) / s;
    y = (c(1, 2) + c(2, 1)) / s;
    z = 0.25 * s;
  }
  out.quaternion = {x, y, z, w};
  return true;
}

Transform3D recompose(const Decomposed& d) {
  // Perspective column.
  Matrix perspective{};
  for (int i = 0; i < 4; ++i) perspective[i][i] = 1.0;
  for (int i = 0; i < 4; ++i) perspective[i][3] = d.perspective[i];

  Matrix translation{};
  for (int i = 0; i < 4; ++i) translation[i][i] = 1.0;
  translation[3][0] = d.translation[0];
  translation[3][1] = d.translation[1];
  translation[3][2] = d.translation[2];

  const double x = d.quaternion[0], y = d.quaternion[1], z = d.quaternion[2], w = d.quaternion[3];
  // Column form of the rotation, then transposed into rows.
  const double c[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                          {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                          {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  Matrix rotation{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rotation[i][j] = c[j][i];
  rotation[3][3] = 1.0;

  Matrix shear{};
  for (int i = 0; i < 4; ++i) shear[i][i] = 1.0;
  shear[1][0] = d.shear[0];
  shear[2][0] = d.shear[1];
  shear[2][1] = d.shear[2];

  Matrix scale{};
  scale[0][0] = d.scale[0];
  scale[1][1] = d.scale[1];
  scale[2][2] = d.scale[2];
  scale[3][3] = 1.0;

  return fromMatrix(multiply(multiply(multiply(multiply(scale, shear), rotation), translation), perspective));
}

}  // namespace

Transform3D Transform3D::makeTranslation(double tx, double ty, double tz) {
  Transform3D t;
  t.m41 = tx;
  t.m42 = ty;
  t.m43 = tz;
  return t;
}

Transform3D Transform3D::makeScale(double sx, double sy, double sz) {
  Transform3D t;
  t.m11 = sx;
  t.m22 = sy;
  t.m33 = sz;
  return t;
}

Transform3D Transform3D::makeRotation(double angle, double x, double y, double z) {
  const double len = std::sqrt(x * x + y * y + z * z);
  if (len == 0.0 || !std::isfinite(len)) return {};
  x /= len;
  y /= len;
  z /= len;
  const double s = std::sin(angle), c = std::cos(angle), k = 1.0 - c;
  Transform3D t;
  t.m11 = x * x * k + c;
  t.m12 = x * y * k + z * s;
  t.m13 = x * z * k - y * s;
  t.m21 = y * x * k - z * s;
  t.m22 = y * y * k + c;
  t.m23 = y * z * k + x * s;
  t.m31 = z * x * k + y * s;
  t.m32 = z * y * k - x * s;
  t.m33 = z * z * k + c;
  return t;
}

Transform3D Transform3D::fromAffine(const AffineTransform& a) {
  Transform3D t;
  t.m11 = a.a;
  t.m12 = a.b;
  t.m21 = a.c;
  t.m22 = a.d;
  t.m41 = a.tx;
  t.m42 = a.ty;
  return t;
}

bool Transform3D::isAffine() const {
  return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 && m34 == 0 &&
         m43 == 0 && m44 == 1;
}

AffineTransform Transform3D::affine() const { return {m11, m12, m21, m22, m41, m42}; }

Transform3D Transform3D::translated(double tx, double ty, double tz) const {
  return makeTranslation(tx, ty, tz).concat(*this);
}

Transform3D Transform3D::scaled(double sx, double sy, double sz) const {
  return makeScale(sx, sy, sz).concat(*this);
}

Transform3D Transform3D::rotated(double angle, double x, double y, double z) const {
  return makeRotation(angle, x, y, z).concat(*this);
}

Transform3D Transform3D::concat(const Transform3D& other) const {
  return fromMatrix(multiply(toMatrix(*this), toMatrix(other)));
}

bool Transform3D::isInvertible() const {
  Matrix unused;
  return invert(toMatrix(*this), unused);
}

Transform3D Transform3D::inverted() const {
  Matrix inv;
  if (!invert(toMatrix(*this), inv)) return *this;
  return fromMatrix(inv);
}

bool Transform3D::apply(Point& p) const {
  const double x = p.x * m11 + p.y * m21 + m41;
  const double y = p.x * m12 + p.y * m22 + m42;
  const double w = p.x * m14 + p.y * m24 + m44;
  if (!(w > 1e-12) || !std::isfinite(x) || !std::isfinite(y)) return false;
  p = Point(x / w, y / w);
  return true;
}

Rect Transform3D::apply(const Rect& r) const {
  if (r.isNull()) return r;
  if (isAffine()) return affine().apply(r);
  const Rect s = r.standardized();
  Point corners[4] = {{s.minX(), s.minY()}, {s.maxX(), s.minY()}, {s.minX(), s.maxY()}, {s.maxX(), s.maxY()}};
  for (Point& corner : corners)
    if (!apply(corner)) return Rect::null();
  return Rect::enclosing(corners);
}

QTransform Transform3D::toQt() const { return QTransform(m11, m12, m14, m21, m22, m24, m41, m42, m44); }

Transform3D Transform3D::interpolate(const Transform3D& a, const Transform3D& b, double t) {
  if (t == 0.0) return a;
  if (t == 1.0) return b;
  Decomposed da, db;
  if (!decompose(a, da) || !decompose(b, db)) {
    Matrix ma = toMatrix(a), mb = toMatrix(b), r{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) r[i][j] = ma[i][j] + (mb[i][j] - ma[i][j]) * t;
    return fromMatrix(r);
  }
  Decomposed r;
  for (int i = 0; i < 3; ++i) {
    r.scale[i] = da.scale[i] + (db.scale[i] - da.scale[i]) * t;
    r.shear[i] = da.shear[i] + (db.shear[i] - da.shear[i]) * t;
    r.translation[i] = da.translation[i] + (db.translation[i] - da.translation[i]) * t;
  }
  for (int i = 0; i < 4; ++i) r.perspective[i] = da.perspective[i] + (db.perspective[i] - da.perspective[i]) * t;

  // Spherical interpolation of the rotations along the shorter arc.
  std::array<double, 4> qa = da.quaternion, qb = db.quaternion;
  double cosine = qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2] + qa[3] * qb[3];
  if (cosine < 0) {
    for (double& v : qb) v = -v;
    cosine = -cosine;
  }
  double wa = 1.0 - t, wb = t;
  if (cosine < 0.9999) {
    const double angle = std::acos(std::min(1.0, cosine));
    const double s = std::sin(angle);
    wa = std::sin((1.0 - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  double norm = 0;
  for (int i = 0; i < 4; ++i) {
    r.quaternion[i] = qa[i] * wa + qb[i] * wb;
    norm += r.quaternion[i] * r.quaternion[i];
  }
  norm = std::sqrt(norm);
  if (norm > 0)
    for (double& v : r.quaternion) v /= norm;
  return recompose(r);
}

}  // namespace tk
