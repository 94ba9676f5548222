#pragma once

// Rotation quaternions and spherical coordinates over float and double.
//
// CQuaternion holds w (the scalar part), then x, y, z (the vector part); a rotation by angle a about the
// unit axis u is (cos(a/2), sin(a/2) u). Nothing normalises behind the caller's back: Matrix and
// VectorXQuaternion of a quaternion that is not of unit length give a matrix and a vector that are not pure
// rotations, and Inverse is the conjugate (the inverse of a unit quaternion only).
//
// CSphericalCoordinate holds an azimuth, an elevation and a radius. The caller chooses which axis is the
// pole (elevation is measured toward it) and which axis marks azimuth zero, and may turn the azimuth by
// half a turn (azimuthAsIs false) or negate the elevation (elevationAsIs false); Set and Vector take the
// same four choices and invert each other for every pole. Azimuth grows from the zero axis toward: about
// x, +z (zero on y) or -y (zero on z); about y, +z (zero on x) or -x (zero on z); about z, +y (zero on x)
// or -x (zero on y). An axis value other than the three counts as z. Angles are radians; nothing here
// checks its input or fails.

#include <cmath>

#include "math/CConstants.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Math {

enum EAxis : int { kXAxis = 0, kYAxis = 1, kZAxis = 2 };

template <typename T>
class CQuaternion {
public:
  T w, x, y, z;

  CQuaternion() : w(1), x(0), y(0), z(0) {}
  CQuaternion(T inW, T inX, T inY, T inZ) : w(inW), x(inX), y(inY), z(inZ) {}
  CQuaternion(const CVector3<T>& axis, T angle) { Set(axis, angle); }
  CQuaternion(const CQuaternion&) = default;
  CQuaternion& operator=(const CQuaternion&) = default;

  void Set(T inW, T inX, T inY, T inZ) {
    w = inW;
    x = inX;
    y = inY;
    z = inZ;
  }
  // The rotation by angle about axis; the axis is normalised on a copy (a zero axis stays zero). The half
  // angle's sine and cosine are taken in double.
  void Set(const CVector3<T>& axis, T angle) {
    CVector3<T> u(axis);
    u.Normalize();
    const double half = static_cast<double>(angle) * 0.5;
    const T s = static_cast<T>(std::sin(half));
    const T c = static_cast<T>(std::cos(half));
    w = c;
    x = s * u.x;
    y = s * u.y;
    z = s * u.z;
  }

  // The conjugate; the scalar part keeps its sign.
  CQuaternion operator-() const { return CQuaternion(w, -x, -y, -z); }

  // The Hamilton product this × q.
  CQuaternion operator*(const CQuaternion& q) const {
    return CQuaternion(w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
                       w * q.y - x * q.z + y * q.w + z * q.x, w * q.z + x * q.y - y * q.x + z * q.w);
  }
  void operator*=(const CQuaternion& q) { *this = *this * q; }

  bool operator==(const CQuaternion& q) const { return w == q.w && x == q.x && y == q.y && z == q.z; }
  bool operator!=(const CQuaternion& q) const { return !(*this == q); }

  // Replaces the quaternion by its conjugate; no division by the squared norm.
  void Inverse() {
    x = -x;
    y = -y;
    z = -z;
  }

  // Scales to unit length; a quaternion of zero (or NaN) length is left unchanged.
  void Normalize() {
    const T s = w * w + x * x + y * y + z * z;
    if (!(s > T(0))) return;
    const T k = T(1) / std::sqrt(s);
    w *= k;
    x *= k;
    y *= k;
    z *= k;
  }

  // The rotation matrix of the quaternion (taken as of unit length, not normalised first): the matrix
  // times a column vector rotates it like VectorXQuaternion.
  CMatrix3<T> Matrix() const {
    // clang-format off
    return CMatrix3<T>(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y,
                       2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x,
                       2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y);
    // clang-format on
  }

  // v rotated by q: the vector part of q (0, v) q*. q is not normalised.
  static CVector3<T> VectorXQuaternion(const CVector3<T>& v, const CQuaternion& q) {
    const CQuaternion p(T(0), v.x, v.y, v.z);
    const CQuaternion r = (q * p) * CQuaternion(q.w, -q.x, -q.y, -q.z);
    return CVector3<T>(r.x, r.y, r.z);
  }
};

template <typename T>
class CSphericalCoordinate {
public:
  CSphericalCoordinate() = default;  // fields left uninitialised
  CSphericalCoordinate(T azimuth, T elevation, T radius)
      : m_azimuth(azimuth), m_elevation(elevation), m_radius(radius) {}
  CSphericalCoordinate(EAxis zeroAxis, bool azimuthAsIs, EAxis poleAxis, bool elevationAsIs, CVector3<T> v) {
    Set(zeroAxis, azimuthAsIs, poleAxis, elevationAsIs, v);
  }
  CSphericalCoordinate(const CSphericalCoordinate&) = default;
  CSphericalCoordinate& operator=(const CSphericalCoordinate&) = default;

  T Azimuth() const { return m_azimuth; }
  T Elevation() const { return m_elevation; }
  T Radius() const { return m_radius; }
  void Azimuth(T a) { m_azimuth = a; }
  void Elevation(T e) { m_elevation = e; }
  void Radius(T r) { m_radius = r; }

  // The coordinates of v. Azimuth comes out in [0, 2π], elevation in [-π/2, π/2]; a vector along the pole,
  // and the zero vector, get azimuth π/2 (3π/2 with the azimuth turned).
  void Set(EAxis zeroAxis, bool azimuthAsIs, EAxis poleAxis, bool elevationAsIs, const CVector3<T>& v) {
    CVector3<T> n(v);
    m_radius = n.Normalize();
    if (!(m_radius > T(0))) m_radius = T(0);
    CVector2<T> p;
    if (poleAxis == kYAxis) {
      m_elevation = std::asin(n.y);
      p = zeroAxis == kXAxis ? CVector2<T>(n.x, n.z) : CVector2<T>(n.z, -n.x);
    } else if (poleAxis == kXAxis) {
      m_elevation = std::asin(n.x);
      p = zeroAxis == kYAxis ? CVector2<T>(n.y, n.z) : CVector2<T>(n.z, -n.y);
    } else {
      m_elevation = std::asin(n.z);
      p = zeroAxis == kXAxis ? CVector2<T>(n.x, n.y) : CVector2<T>(n.y, -n.x);
    }
    p.Normalize();
    m_azimuth = std::acos(p.x);
    if (p.y < T(0)) m_azimuth = static_cast<T>(CConstants::TwoPI) - m_azimuth;
    if (!elevationAsIs) m_elevation = -m_elevation;
    if (!azimuthAsIs) {
      const double a = static_cast<double>(m_azimuth);
      m_azimuth = static_cast<T>(a < CConstants::PI ? a + CConstants::PI : a - CConstants::PI);
    }
  }

  // The vector of the three fields under the same choices as Set.
  CVector3<T> Vector(EAxis zeroAxis, bool azimuthAsIs, EAxis poleAxis, bool elevationAsIs) const {
    const T e = elevationAsIs ? m_elevation : -m_elevation;
    T a = m_azimuth;
    if (!azimuthAsIs) {
      const double ad = static_cast<double>(a);
      a = static_cast<T>(ad > CConstants::PI ? ad - CConstants::PI : ad + CConstants::PI);
    }
    const T se = std::sin(e);
    const T ca = std::cos(a) * std::cos(e);
    const T sa = std::sin(a) * std::cos(e);
    CVector3<T> u;
    if (poleAxis == kXAxis) {
      u = zeroAxis == kYAxis ? CVector3<T>(se, ca, sa) : CVector3<T>(se, -sa, ca);
    } else if (poleAxis == kYAxis) {
      u = zeroAxis == kXAxis ? CVector3<T>(ca, se, sa) : CVector3<T>(-sa, se, ca);
    } else {
      u = zeroAxis == kXAxis ? CVector3<T>(ca, sa, se) : CVector3<T>(-sa, ca, se);
    }
    return u * m_radius;
  }

private:
  T m_azimuth;
  T m_elevation;
  T m_radius;
};

extern template class CQuaternion<float>;
extern template class CQuaternion<double>;
extern template class CSphericalCoordinate<float>;
extern template class CSphericalCoordinate<double>;

}  // namespace QV::Math
