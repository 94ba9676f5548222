#pragma once

// The floating-point vector value types (2, 3 and 4 components) over float and double. They are plain
// consecutive components (the one base class is empty and only holds the members every size shares), so
// arrays of them can be handed to the GPU as they stand.
// Components are public and unchecked; nothing here allocates or reports errors.
//
// Vector-times-matrix members are declared here and defined in math/CMatrix.h, which this header includes
// at its end, so including either header gives both families complete.

#include <cmath>
#include <limits>
#include <type_traits>

#include "math/ComponentWise.h"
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

// The floating-point vectors' arithmetic (ComponentWise::sArithmetic): the plain operations of T.
template <typename T>
struct sFloatArithmetic {
  static constexpr bool kVector = true;
  using TLeadingScalar = T;
  static constexpr auto Add = [](T a, T b) { return a + b; };
  static constexpr auto Sub = [](T a, T b) { return a - b; };
  static constexpr auto Mul = [](T a, T b) { return a * b; };
  static constexpr auto Div = [](T a, T b) { return a / b; };
  static constexpr auto Neg = [](T a) { return -a; };
};

// The members every size has, written once; V is the vector class, T its component type.
template <typename V, typename T>
class CFloatVectorMembers {
public:
  void Negate() { Self() = -Self(); }

  T Dot(const V& v) const {
    return ComponentWise::Fold(
        ComponentWise::Zip(Self(), v, [](T a, T b) { return a * b; }), [](T a) { return a; },
        [](T a, T b) { return a + b; });
  }
  T MagnitudeSquared() const { return Dot(Self()); }
  T Magnitude() const { return std::sqrt(MagnitudeSquared()); }
  void Square() { Self() = Self() * Self(); }

  // Returns the length the vector had; a vector of zero (or NaN) length is left as it is.
  T Normalize() {
    const T s = MagnitudeSquared();
    if (!(s > T(0))) return s;
    const T length = std::sqrt(s);
    Scale(T(1) / length);
    return length;
  }

  // Scales so that the component of largest magnitude becomes +-1; returns the factor used, or 0 when
  // every component is 0.
  T NormalizeByLargestComponent() {
    const T m = ComponentWise::Fold(
        Self(), [](T a) { return std::fabs(a); }, [](T m, T a) { return a > m ? a : m; });
    if (!(m > T(0))) return m;
    const T k = T(1) / m;
    Scale(k);
    return k;
  }

  // this = s * a + b; b comes by value so that it may alias this.
  void MAD(T s, const V& a, V b) {
    Self() = ComponentWise::Zip(a, b, [s](T ac, T bc) { return s * ac + bc; });
  }

  static V Zero() { return V(T(0)); }
  static V Max() { return V(std::numeric_limits<T>::max()); }

private:
  V& Self() { return static_cast<V&>(*this); }
  const V& Self() const { return static_cast<const V&>(*this); }
  void Scale(T k) {
    Self() = ComponentWise::Map(Self(), [k](T a) { return a * k; });
  }
};

template <typename T>
class CVector2 : public CFloatVectorMembers<CVector2<T>, T> {
public:
  T x, y;
  static constexpr T CVector2::* kComponents[] = {&CVector2::x, &CVector2::y};

  CVector2() = default;  // components left uninitialised
  explicit CVector2(T s) : x(s), y(s) {}
  CVector2(T inX, T inY) : x(inX), y(inY) {}
  CVector2(const CVector2&) = default;
  CVector2& operator=(const CVector2&) = default;
  void operator=(T s) { *this = CVector2(s); }

  void Set(T inX, T inY) { *this = CVector2(inX, inY); }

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
class CVector3 : public CFloatVectorMembers<CVector3<T>, T> {
public:
  T x, y, z;
  static constexpr T CVector3::* kComponents[] = {&CVector3::x, &CVector3::y, &CVector3::z};

  CVector3() = default;  // components left uninitialised
  explicit CVector3(T s) : x(s), y(s), z(s) {}
  CVector3(T inX, T inY, T inZ) : x(inX), y(inY), z(inZ) {}
  explicit CVector3(const CVector4<T>& v);
  CVector3(const CVector3&) = default;
  CVector3& operator=(const CVector3&) = default;
  void operator=(T s) { *this = CVector3(s); }

  void Set(T inX, T inY, T inZ) { *this = CVector3(inX, inY, inZ); }

  CVector3 Cross(const CVector3& v) const { return CVector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }

  // Row vector times matrix (see CVector2). With a 4x4 matrix the vector is (x, y, z, 1) and no fourth
  // component is formed, so stored elements 12 to 15 are not read.
  CVector3 operator*(const CMatrix3<T>& m) const;
  CVector3 operator*(const CMatrix4<T>& m) const;

  // Turns p by angle about axis (right-handed; the axis need not be unit length); out may alias either.
  static void RotatePointAroundVector(const CVector3& axis, T angle, const CVector3& p, CVector3& out);
};

template <typename T>
class CVector4 : public CFloatVectorMembers<CVector4<T>, T> {
public:
  T x, y, z, w;
  static constexpr T CVector4::* kComponents[] = {&CVector4::x, &CVector4::y, &CVector4::z, &CVector4::w};

  CVector4() = default;  // components left uninitialised
  explicit CVector4(T s) : x(s), y(s), z(s), w(s) {}
  CVector4(T inX, T inY, T inZ, T inW) : x(inX), y(inY), z(inZ), w(inW) {}
  CVector4(const CVector3<T>& v, T inW) : x(v.x), y(v.y), z(v.z), w(inW) {}
  CVector4(const CVector4&) = default;
  CVector4& operator=(const CVector4&) = default;
  void operator=(T s) { *this = CVector4(s); }

  void Set(T inX, T inY, T inZ, T inW) { *this = CVector4(inX, inY, inZ, inW); }

  // Row vector times matrix (see CVector2).
  CVector4 operator*(const CMatrix4<T>& m) const;

  // The four lanes x, y, z, w; the double vector rounds each component to float.
  operator sFloat4() const {
    return sFloat4{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
  }
};

template <typename T>
inline CVector3<T>::CVector3(const CVector4<T>& v) : x(v.x), y(v.y), z(v.z) {}

namespace ComponentWise {

template <typename T>
struct sArithmetic<CVector2<T>> : sFloatArithmetic<T> {};
template <typename T>
struct sArithmetic<CVector3<T>> : sFloatArithmetic<T> {};
template <typename T>
struct sArithmetic<CVector4<T>> : sFloatArithmetic<T> {};

}  // namespace ComponentWise

}  // namespace QV::Math

#include "math/CMatrix.h"
