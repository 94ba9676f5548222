#pragma once

// The floating-point vector value types (2, 3 and 4 components) over float and double. They are plain
// consecutive components with no base class, so arrays of them can be handed to the GPU as they stand.
// Components are public and unchecked; nothing here allocates or reports errors.
//
// Vector-times-matrix members are declared here and defined in math/CMatrix.h, which this header includes
// at its end, so including either header gives both families complete.

#include <cmath>
#include <limits>
#include <type_traits>

#include "math/SIMDTypes.h"

namespace QV::Math {

template <typename T>
class CMatrix2;
template <typename T>
class CMatrix3;
template <typename T>
class CMatrix4;
template <typename T>
class CVector4;

template <typename T>
class CVector2 {
public:
  T x, y;

  CVector2() = default;  // components left uninitialised
  explicit CVector2(T s) : x(s), y(s) {}
  CVector2(T inX, T inY) : x(inX), y(inY) {}
  CVector2(const CVector2&) = default;
  CVector2& operator=(const CVector2&) = default;
  void operator=(T s) { *this = CVector2(s); }

  void Set(T inX, T inY) { *this = CVector2(inX, inY); }

  CVector2 operator+(const CVector2& v) const { return CVector2(x + v.x, y + v.y); }
  CVector2 operator-(const CVector2& v) const { return CVector2(x - v.x, y - v.y); }
  CVector2 operator*(const CVector2& v) const { return CVector2(x * v.x, y * v.y); }
  CVector2 operator/(const CVector2& v) const { return CVector2(x / v.x, y / v.y); }
  CVector2 operator+(T s) const { return CVector2(x + s, y + s); }
  CVector2 operator-(T s) const { return CVector2(x - s, y - s); }
  CVector2 operator*(T s) const { return CVector2(x * s, y * s); }
  CVector2 operator/(T s) const { return CVector2(x / s, y / s); }

  void operator+=(const CVector2& v) { *this = *this + v; }
  void operator-=(const CVector2& v) { *this = *this - v; }
  void operator*=(const CVector2& v) { *this = *this * v; }
  void operator/=(const CVector2& v) { *this = *this / v; }
  void operator+=(T s) { *this = *this + s; }
  void operator-=(T s) { *this = *this - s; }
  void operator*=(T s) { *this = *this * s; }
  void operator/=(T s) { *this = *this / s; }

  CVector2 operator-() const { return CVector2(-x, -y); }
  void Negate() { *this = -*this; }

  bool operator==(const CVector2& v) const { return x == v.x && y == v.y; }
  bool operator==(T s) const { return x == s && y == s; }
  bool operator!=(const CVector2& v) const { return !(*this == v); }
  bool operator!=(T s) const { return !(*this == s); }

  T Dot(const CVector2& v) const { return x * v.x + y * v.y; }
  T MagnitudeSquared() const { return x * x + y * y; }
  T Magnitude() const { return std::sqrt(MagnitudeSquared()); }
  void Square() { *this = *this * *this; }

  // Returns the length the vector had; a vector of zero (or NaN) length is left as it is.
  T Normalize() {
    const T s = MagnitudeSquared();
    if (!(s > T(0))) return s;
    const T length = std::sqrt(s);
    const T k = T(1) / length;
    x *= k;
    y *= k;
    return length;
  }

  // Scales so that the component of largest magnitude becomes +-1; returns the factor used, or 0 when
  // every component is 0.
  T NormalizeByLargestComponent() {
    T m = std::fabs(x);
    const T ay = std::fabs(y);
    if (ay > m) m = ay;
    if (!(m > T(0))) return m;
    const T k = T(1) / m;
    x *= k;
    y *= k;
    return k;
  }

  void MAD(T s, const CVector2& a, CVector2 b) {
    x = s * a.x + b.x;
    y = s * a.y + b.y;
  }

  static CVector2 Zero() { return CVector2(T(0)); }
  static CVector2 Max() { return CVector2(std::numeric_limits<T>::max()); }

  // Angle in [0, pi]; pi when either vector has zero length.
  T AngleBetween(const CVector2& v) const {
    const T d = x * v.x + y * v.y;
    const T c = d / (std::sqrt(v.x * v.x + v.y * v.y) * std::sqrt(x * x + y * y));
    return ACos(c);
  }

  // Arc cosine with c clamped to [-1, 1], a NaN counting as -1. Does not use the vector.
  T ACos(T c) const {
    if (!(c >= T(-1))) c = T(-1);
    if (c > T(1)) c = T(1);
    return std::acos(c);
  }

  // z of the cross product of the two vectors taken in the plane; positive when v lies counter-clockwise.
  double Z(const CVector2& v) const { return static_cast<double>(x * v.y - y * v.x); }

  // Row vector times matrix: component j is the dot product with stored column j.
  CVector2 operator*(const CMatrix2<T>& m) const;

  // Turns p counter-clockwise by angle about the origin; out may be p.
  static void RotatePointAroundOrigin(T angle, const CVector2& p, CVector2& out);
};

template <typename T>
class CVector3 {
public:
  T x, y, z;

  CVector3() = default;  // components left uninitialised
  explicit CVector3(T s) : x(s), y(s), z(s) {}
  CVector3(T inX, T inY, T inZ) : x(inX), y(inY), z(inZ) {}
  explicit CVector3(const CVector4<T>& v);
  CVector3(const CVector3&) = default;
  CVector3& operator=(const CVector3&) = default;
  void operator=(T s) { *this = CVector3(s); }

  void Set(T inX, T inY, T inZ) { *this = CVector3(inX, inY, inZ); }

  CVector3 operator+(const CVector3& v) const { return CVector3(x + v.x, y + v.y, z + v.z); }
  CVector3 operator-(const CVector3& v) const { return CVector3(x - v.x, y - v.y, z - v.z); }
  CVector3 operator*(const CVector3& v) const { return CVector3(x * v.x, y * v.y, z * v.z); }
  CVector3 operator/(const CVector3& v) const { return CVector3(x / v.x, y / v.y, z / v.z); }
  CVector3 operator+(T s) const { return CVector3(x + s, y + s, z + s); }
  CVector3 operator-(T s) const { return CVector3(x - s, y - s, z - s); }
  CVector3 operator*(T s) const { return CVector3(x * s, y * s, z * s); }
  CVector3 operator/(T s) const { return CVector3(x / s, y / s, z / s); }

  void operator+=(const CVector3& v) { *this = *this + v; }
  void operator-=(const CVector3& v) { *this = *this - v; }
  void operator*=(const CVector3& v) { *this = *this * v; }
  void operator/=(const CVector3& v) { *this = *this / v; }
  void operator+=(T s) { *this = *this + s; }
  void operator-=(T s) { *this = *this - s; }
  void operator*=(T s) { *this = *this * s; }
  void operator/=(T s) { *this = *this / s; }

  CVector3 operator-() const { return CVector3(-x, -y, -z); }
  void Negate() { *this = -*this; }

  bool operator==(const CVector3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator==(T s) const { return x == s && y == s && z == s; }
  bool operator!=(const CVector3& v) const { return !(*this == v); }
  bool operator!=(T s) const { return !(*this == s); }

  T Dot(const CVector3& v) const { return x * v.x + y * v.y + z * v.z; }
  T MagnitudeSquared() const { return x * x + y * y + z * z; }
  T Magnitude() const { return std::sqrt(MagnitudeSquared()); }
  void Square() { *this = *this * *this; }

  // See CVector2::Normalize.
  T Normalize() {
    const T s = MagnitudeSquared();
    if (!(s > T(0))) return s;
    const T length = std::sqrt(s);
    const T k = T(1) / length;
    x *= k;
    y *= k;
    z *= k;
    return length;
  }

  // See CVector2::NormalizeByLargestComponent.
  T NormalizeByLargestComponent() {
    T m = std::fabs(x);
    const T ay = std::fabs(y);
    const T az = std::fabs(z);
    if (ay > m) m = ay;
    if (az > m) m = az;
    if (!(m > T(0))) return m;
    const T k = T(1) / m;
    x *= k;
    y *= k;
    z *= k;
    return k;
  }

  void MAD(T s, const CVector3& a, CVector3 b) {
    x = s * a.x + b.x;
    y = s * a.y + b.y;
    z = s * a.z + b.z;
  }

  static CVector3 Zero() { return CVector3(T(0)); }
  static CVector3 Max() { return CVector3(std::numeric_limits<T>::max()); }

  CVector3 Cross(const CVector3& v) const { return CVector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }

  // Row vector times matrix (see CVector2). With a 4x4 matrix the vector is (x, y, z, 1) and no fourth
  // component is formed, so stored elements 12 to 15 are not read.
  CVector3 operator*(const CMatrix3<T>& m) const;
  CVector3 operator*(const CMatrix4<T>& m) const;

  // Turns p by angle about axis (right-handed; the axis need not be unit length); out may alias either.
  static void RotatePointAroundVector(const CVector3& axis, T angle, const CVector3& p, CVector3& out);
};

template <typename T>
class CVector4 {
public:
  T x, y, z, w;

  CVector4() = default;  // components left uninitialised
  explicit CVector4(T s) : x(s), y(s), z(s), w(s) {}
  CVector4(T inX, T inY, T inZ, T inW) : x(inX), y(inY), z(inZ), w(inW) {}
  CVector4(const CVector3<T>& v, T inW) : x(v.x), y(v.y), z(v.z), w(inW) {}
  CVector4(const CVector4&) = default;
  CVector4& operator=(const CVector4&) = default;
  void operator=(T s) { *this = CVector4(s); }

  void Set(T inX, T inY, T inZ, T inW) { *this = CVector4(inX, inY, inZ, inW); }

  CVector4 operator+(const CVector4& v) const { return CVector4(x + v.x, y + v.y, z + v.z, w + v.w); }
  CVector4 operator-(const CVector4& v) const { return CVector4(x - v.x, y - v.y, z - v.z, w - v.w); }
  CVector4 operator*(const CVector4& v) const { return CVector4(x * v.x, y * v.y, z * v.z, w * v.w); }
  CVector4 operator/(const CVector4& v) const { return CVector4(x / v.x, y / v.y, z / v.z, w / v.w); }
  CVector4 operator+(T s) const { return CVector4(x + s, y + s, z + s, w + s); }
  CVector4 operator-(T s) const { return CVector4(x - s, y - s, z - s, w - s); }
  CVector4 operator*(T s) const { return CVector4(x * s, y * s, z * s, w * s); }
  CVector4 operator/(T s) const { return CVector4(x / s, y / s, z / s, w / s); }

  void operator+=(const CVector4& v) { *this = *this + v; }
  void operator-=(const CVector4& v) { *this = *this - v; }
  void operator*=(const CVector4& v) { *this = *this * v; }
  void operator/=(const CVector4& v) { *this = *this / v; }
  void operator+=(T s) { *this = *this + s; }
  void operator-=(T s) { *this = *this - s; }
  void operator*=(T s) { *this = *this * s; }
  void operator/=(T s) { *this = *this / s; }

  CVector4 operator-() const { return CVector4(-x, -y, -z, -w); }
  void Negate() { *this = -*this; }

  bool operator==(const CVector4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  bool operator==(T s) const { return x == s && y == s && z == s && w == s; }
  bool operator!=(const CVector4& v) const { return !(*this == v); }
  bool operator!=(T s) const { return !(*this == s); }

  T Dot(const CVector4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
  T MagnitudeSquared() const { return x * x + y * y + z * z + w * w; }
  T Magnitude() const { return std::sqrt(MagnitudeSquared()); }
  void Square() { *this = *this * *this; }

  // See CVector2::Normalize.
  T Normalize() {
    const T s = MagnitudeSquared();
    if (!(s > T(0))) return s;
    const T length = std::sqrt(s);
    const T k = T(1) / length;
    x *= k;
    y *= k;
    z *= k;
    w *= k;
    return length;
  }

  // See CVector2::NormalizeByLargestComponent.
  T NormalizeByLargestComponent() {
    T m = std::fabs(x);
    const T ay = std::fabs(y);
    const T az = std::fabs(z);
    const T aw = std::fabs(w);
    if (ay > m) m = ay;
    if (az > m) m = az;
    if (aw > m) m = aw;
    if (!(m > T(0))) return m;
    const T k = T(1) / m;
    x *= k;
    y *= k;
    z *= k;
    w *= k;
    return k;
  }

  void MAD(T s, const CVector4& a, CVector4 b) {
    x = s * a.x + b.x;
    y = s * a.y + b.y;
    z = s * a.z + b.z;
    w = s * a.w + b.w;
  }

  static CVector4 Zero() { return CVector4(T(0)); }
  static CVector4 Max() { return CVector4(std::numeric_limits<T>::max()); }

  // Row vector times matrix (see CVector2).
  CVector4 operator*(const CMatrix4<T>& m) const;

  // The four lanes x, y, z, w; the double vector rounds each component to float.
  operator sFloat4() const {
    return sFloat4{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
  }
};

template <typename T>
inline CVector3<T>::CVector3(const CVector4<T>& v) : x(v.x), y(v.y), z(v.z) {}

// Scalar-first operators. The scalar is not deduced, so 2 - v works for a float vector as well.
template <typename T>
inline CVector2<T> operator+(std::type_identity_t<T> s, const CVector2<T>& v) {
  return CVector2<T>(s + v.x, s + v.y);
}
template <typename T>
inline CVector2<T> operator-(std::type_identity_t<T> s, const CVector2<T>& v) {
  return CVector2<T>(s - v.x, s - v.y);
}
template <typename T>
inline CVector2<T> operator*(std::type_identity_t<T> s, const CVector2<T>& v) {
  return CVector2<T>(s * v.x, s * v.y);
}

template <typename T>
inline CVector3<T> operator+(std::type_identity_t<T> s, const CVector3<T>& v) {
  return CVector3<T>(s + v.x, s + v.y, s + v.z);
}
template <typename T>
inline CVector3<T> operator-(std::type_identity_t<T> s, const CVector3<T>& v) {
  return CVector3<T>(s - v.x, s - v.y, s - v.z);
}
template <typename T>
inline CVector3<T> operator*(std::type_identity_t<T> s, const CVector3<T>& v) {
  return CVector3<T>(s * v.x, s * v.y, s * v.z);
}

template <typename T>
inline CVector4<T> operator+(std::type_identity_t<T> s, const CVector4<T>& v) {
  return CVector4<T>(s + v.x, s + v.y, s + v.z, s + v.w);
}
template <typename T>
inline CVector4<T> operator-(std::type_identity_t<T> s, const CVector4<T>& v) {
  return CVector4<T>(s - v.x, s - v.y, s - v.z, s - v.w);
}
template <typename T>
inline CVector4<T> operator*(std::type_identity_t<T> s, const CVector4<T>& v) {
  return CVector4<T>(s * v.x, s * v.y, s * v.z, s * v.w);
}

}  // namespace QV::Math

#include "math/CMatrix.h"

namespace QV::Math {

extern template class CVector2<float>;
extern template class CVector2<double>;
extern template class CVector3<float>;
extern template class CVector3<double>;
extern template class CVector4<float>;
extern template class CVector4<double>;

#define QV_MATH_SCALAR_FIRST_OPERATORS(V, T)         \
  extern template V<T> operator+<T>(T, const V<T>&); \
  extern template V<T> operator-<T>(T, const V<T>&); \
  extern template V<T> operator*<T>(T, const V<T>&);
QV_MATH_SCALAR_FIRST_OPERATORS(CVector2, float)
QV_MATH_SCALAR_FIRST_OPERATORS(CVector2, double)
QV_MATH_SCALAR_FIRST_OPERATORS(CVector3, float)
QV_MATH_SCALAR_FIRST_OPERATORS(CVector3, double)
QV_MATH_SCALAR_FIRST_OPERATORS(CVector4, float)
QV_MATH_SCALAR_FIRST_OPERATORS(CVector4, double)
#undef QV_MATH_SCALAR_FIRST_OPERATORS

}  // namespace QV::Math
