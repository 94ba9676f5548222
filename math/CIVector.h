#pragma once

// Integer vectors of two, three and four components: sizes, pixel positions, viewports (x, y, width,
// height), integer uniforms and 8-bit RGBA colours.
//
// Arithmetic is modular in the width of the component type (two's complement for the signed ones), so a
// sum, product or negation that leaves the range wraps around instead of being undefined. Every operation
// is carried out in an unsigned type at least as wide as int and cut back to the component type; since
// C++20 that last conversion is defined to be modular.
//
// Division truncates toward zero. Two quotients have no integer value; rather than trap (integer division
// faults on this hardware) they are given one: dividing the most negative value by -1 wraps to that value
// (as negation does), and a zero divisor gives 0.
//
// The library instantiates the signed vectors for int and char (signed 8 bits here) and the unsigned
// ones for unsigned char and unsigned int; other component types are not supported.

#include <limits>
#include <type_traits>

namespace QV::Math {

namespace IntegerWrap {

// The type the arithmetic of T is carried out in: unsigned, and never narrower than int so that the
// operands are not promoted back to a signed type.
template <typename T>
using TWide = std::conditional_t<(sizeof(T) < sizeof(unsigned int)), unsigned int, std::make_unsigned_t<T>>;

template <typename T>
constexpr T Add(T a, T b) {
  return static_cast<T>(TWide<T>(a) + TWide<T>(b));
}
template <typename T>
constexpr T Sub(T a, T b) {
  return static_cast<T>(TWide<T>(a) - TWide<T>(b));
}
template <typename T>
constexpr T Mul(T a, T b) {
  return static_cast<T>(TWide<T>(a) * TWide<T>(b));
}
template <typename T>
constexpr T Neg(T a) {
  return static_cast<T>(TWide<T>(0) - TWide<T>(a));
}
template <typename T>
constexpr T Div(T a, T b) {
  if (b == T(0)) return T(0);
  if constexpr (std::is_signed_v<T>) {
    if (b == T(-1)) return Neg(a);
  }
  return static_cast<T>(a / b);
}

}  // namespace IntegerWrap

// 2 signed integer components.
template <typename T>
class CIVector2 {
public:
  using V = CIVector2;

  T x, y;

  // Leaves the components uninitialised, like a plain integer.
  CIVector2() = default;
  constexpr explicit CIVector2(T s) : x(s), y(s) {}
  constexpr CIVector2(T x_, T y_) : x(x_), y(y_) {}
  CIVector2(const CIVector2&) = default;
  CIVector2& operator=(const CIVector2&) = default;

  constexpr void operator=(T s) {
    x = s;
    y = s;
  }
  constexpr void Set(T x_, T y_) {
    x = x_;
    y = y_;
  }

  constexpr V operator+(const V& v) const { return V(IntegerWrap::Add(x, v.x), IntegerWrap::Add(y, v.y)); }
  constexpr V operator+(T s) const { return V(IntegerWrap::Add(x, s), IntegerWrap::Add(y, s)); }
  constexpr V operator-(const V& v) const { return V(IntegerWrap::Sub(x, v.x), IntegerWrap::Sub(y, v.y)); }
  constexpr V operator-(T s) const { return V(IntegerWrap::Sub(x, s), IntegerWrap::Sub(y, s)); }
  constexpr V operator*(const V& v) const { return V(IntegerWrap::Mul(x, v.x), IntegerWrap::Mul(y, v.y)); }
  constexpr V operator*(T s) const { return V(IntegerWrap::Mul(x, s), IntegerWrap::Mul(y, s)); }
  constexpr V operator/(const V& v) const { return V(IntegerWrap::Div(x, v.x), IntegerWrap::Div(y, v.y)); }
  constexpr V operator/(T s) const { return V(IntegerWrap::Div(x, s), IntegerWrap::Div(y, s)); }
  constexpr void operator+=(const V& v) {
    x = IntegerWrap::Add(x, v.x);
    y = IntegerWrap::Add(y, v.y);
  }
  constexpr void operator+=(T s) {
    x = IntegerWrap::Add(x, s);
    y = IntegerWrap::Add(y, s);
  }
  constexpr void operator-=(const V& v) {
    x = IntegerWrap::Sub(x, v.x);
    y = IntegerWrap::Sub(y, v.y);
  }
  constexpr void operator-=(T s) {
    x = IntegerWrap::Sub(x, s);
    y = IntegerWrap::Sub(y, s);
  }
  constexpr void operator*=(const V& v) {
    x = IntegerWrap::Mul(x, v.x);
    y = IntegerWrap::Mul(y, v.y);
  }
  constexpr void operator*=(T s) {
    x = IntegerWrap::Mul(x, s);
    y = IntegerWrap::Mul(y, s);
  }
  constexpr void operator/=(const V& v) {
    x = IntegerWrap::Div(x, v.x);
    y = IntegerWrap::Div(y, v.y);
  }
  constexpr void operator/=(T s) {
    x = IntegerWrap::Div(x, s);
    y = IntegerWrap::Div(y, s);
  }
  constexpr V operator-() const { return V(IntegerWrap::Neg(x), IntegerWrap::Neg(y)); }
  constexpr void Negate() {
    x = IntegerWrap::Neg(x);
    y = IntegerWrap::Neg(y);
  }

  constexpr bool operator==(const V& v) const { return x == v.x && y == v.y; }
  constexpr bool operator==(T s) const { return x == s && y == s; }
  constexpr bool operator!=(const V& v) const { return !(*this == v); }
  constexpr bool operator!=(T s) const { return !(*this == s); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() {
    x = IntegerWrap::Mul(x, x);
    y = IntegerWrap::Mul(y, y);
  }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) {
    x = IntegerWrap::Add(IntegerWrap::Mul(s, a.x), b.x);
    y = IntegerWrap::Add(IntegerWrap::Mul(s, a.y), b.y);
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

// 3 signed integer components.
template <typename T>
class CIVector3 {
public:
  using V = CIVector3;

  T x, y, z;

  // Leaves the components uninitialised, like a plain integer.
  CIVector3() = default;
  constexpr explicit CIVector3(T s) : x(s), y(s), z(s) {}
  constexpr CIVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
  CIVector3(const CIVector3&) = default;
  CIVector3& operator=(const CIVector3&) = default;

  constexpr void operator=(T s) {
    x = s;
    y = s;
    z = s;
  }
  constexpr void Set(T x_, T y_, T z_) {
    x = x_;
    y = y_;
    z = z_;
  }

  constexpr V operator+(const V& v) const {
    return V(IntegerWrap::Add(x, v.x), IntegerWrap::Add(y, v.y), IntegerWrap::Add(z, v.z));
  }
  constexpr V operator+(T s) const {
    return V(IntegerWrap::Add(x, s), IntegerWrap::Add(y, s), IntegerWrap::Add(z, s));
  }
  constexpr V operator-(const V& v) const {
    return V(IntegerWrap::Sub(x, v.x), IntegerWrap::Sub(y, v.y), IntegerWrap::Sub(z, v.z));
  }
  constexpr V operator-(T s) const {
    return V(IntegerWrap::Sub(x, s), IntegerWrap::Sub(y, s), IntegerWrap::Sub(z, s));
  }
  constexpr V operator*(const V& v) const {
    return V(IntegerWrap::Mul(x, v.x), IntegerWrap::Mul(y, v.y), IntegerWrap::Mul(z, v.z));
  }
  constexpr V operator*(T s) const {
    return V(IntegerWrap::Mul(x, s), IntegerWrap::Mul(y, s), IntegerWrap::Mul(z, s));
  }
  constexpr V operator/(const V& v) const {
    return V(IntegerWrap::Div(x, v.x), IntegerWrap::Div(y, v.y), IntegerWrap::Div(z, v.z));
  }
  constexpr V operator/(T s) const {
    return V(IntegerWrap::Div(x, s), IntegerWrap::Div(y, s), IntegerWrap::Div(z, s));
  }
  constexpr void operator+=(const V& v) {
    x = IntegerWrap::Add(x, v.x);
    y = IntegerWrap::Add(y, v.y);
    z = IntegerWrap::Add(z, v.z);
  }
  constexpr void operator+=(T s) {
    x = IntegerWrap::Add(x, s);
    y = IntegerWrap::Add(y, s);
    z = IntegerWrap::Add(z, s);
  }
  constexpr void operator-=(const V& v) {
    x = IntegerWrap::Sub(x, v.x);
    y = IntegerWrap::Sub(y, v.y);
    z = IntegerWrap::Sub(z, v.z);
  }
  constexpr void operator-=(T s) {
    x = IntegerWrap::Sub(x, s);
    y = IntegerWrap::Sub(y, s);
    z = IntegerWrap::Sub(z, s);
  }
  constexpr void operator*=(const V& v) {
    x = IntegerWrap::Mul(x, v.x);
    y = IntegerWrap::Mul(y, v.y);
    z = IntegerWrap::Mul(z, v.z);
  }
  constexpr void operator*=(T s) {
    x = IntegerWrap::Mul(x, s);
    y = IntegerWrap::Mul(y, s);
    z = IntegerWrap::Mul(z, s);
  }
  constexpr void operator/=(const V& v) {
    x = IntegerWrap::Div(x, v.x);
    y = IntegerWrap::Div(y, v.y);
    z = IntegerWrap::Div(z, v.z);
  }
  constexpr void operator/=(T s) {
    x = IntegerWrap::Div(x, s);
    y = IntegerWrap::Div(y, s);
    z = IntegerWrap::Div(z, s);
  }
  constexpr V operator-() const { return V(IntegerWrap::Neg(x), IntegerWrap::Neg(y), IntegerWrap::Neg(z)); }
  constexpr void Negate() {
    x = IntegerWrap::Neg(x);
    y = IntegerWrap::Neg(y);
    z = IntegerWrap::Neg(z);
  }

  constexpr bool operator==(const V& v) const { return x == v.x && y == v.y && z == v.z; }
  constexpr bool operator==(T s) const { return x == s && y == s && z == s; }
  constexpr bool operator!=(const V& v) const { return !(*this == v); }
  constexpr bool operator!=(T s) const { return !(*this == s); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y) + W(z) * W(v.z));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() {
    x = IntegerWrap::Mul(x, x);
    y = IntegerWrap::Mul(y, y);
    z = IntegerWrap::Mul(z, z);
  }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) {
    x = IntegerWrap::Add(IntegerWrap::Mul(s, a.x), b.x);
    y = IntegerWrap::Add(IntegerWrap::Mul(s, a.y), b.y);
    z = IntegerWrap::Add(IntegerWrap::Mul(s, a.z), b.z);
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

// 4 signed integer components.
template <typename T>
class CIVector4 {
public:
  using V = CIVector4;

  T x, y, z, w;

  // Leaves the components uninitialised, like a plain integer.
  CIVector4() = default;
  constexpr explicit CIVector4(T s) : x(s), y(s), z(s), w(s) {}
  constexpr CIVector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
  CIVector4(const CIVector4&) = default;
  CIVector4& operator=(const CIVector4&) = default;

  constexpr void operator=(T s) {
    x = s;
    y = s;
    z = s;
    w = s;
  }
  constexpr void Set(T x_, T y_, T z_, T w_) {
    x = x_;
    y = y_;
    z = z_;
    w = w_;
  }

  constexpr V operator+(const V& v) const {
    return V(IntegerWrap::Add(x, v.x), IntegerWrap::Add(y, v.y), IntegerWrap::Add(z, v.z),
             IntegerWrap::Add(w, v.w));
  }
  constexpr V operator+(T s) const {
    return V(IntegerWrap::Add(x, s), IntegerWrap::Add(y, s), IntegerWrap::Add(z, s), IntegerWrap::Add(w, s));
  }
  constexpr V operator-(const V& v) const {
    return V(IntegerWrap::Sub(x, v.x), IntegerWrap::Sub(y, v.y), IntegerWrap::Sub(z, v.z),
             IntegerWrap::Sub(w, v.w));
  }
  constexpr V operator-(T s) const {
    return V(IntegerWrap::Sub(x, s), IntegerWrap::Sub(y, s), IntegerWrap::Sub(z, s), IntegerWrap::Sub(w, s));
  }
  constexpr V operator*(const V& v) const {
    return V(IntegerWrap::Mul(x, v.x), IntegerWrap::Mul(y, v.y), IntegerWrap::Mul(z, v.z),
             IntegerWrap::Mul(w, v.w));
  }
  constexpr V operator*(T s) const {
    return V(IntegerWrap::Mul(x, s), IntegerWrap::Mul(y, s), IntegerWrap::Mul(z, s), IntegerWrap::Mul(w, s));
  }
  constexpr V operator/(const V& v) const {
    return V(IntegerWrap::Div(x, v.x), IntegerWrap::Div(y, v.y), IntegerWrap::Div(z, v.z),
             IntegerWrap::Div(w, v.w));
  }
  constexpr V operator/(T s) const {
    return V(IntegerWrap::Div(x, s), IntegerWrap::Div(y, s), IntegerWrap::Div(z, s), IntegerWrap::Div(w, s));
  }
  constexpr void operator+=(const V& v) {
    x = IntegerWrap::Add(x, v.x);
    y = IntegerWrap::Add(y, v.y);
    z = IntegerWrap::Add(z, v.z);
    w = IntegerWrap::Add(w, v.w);
  }
  constexpr void operator+=(T s) {
    x = IntegerWrap::Add(x, s);
    y = IntegerWrap::Add(y, s);
    z = IntegerWrap::Add(z, s);
    w = IntegerWrap::Add(w, s);
  }
  constexpr void operator-=(const V& v) {
    x = IntegerWrap::Sub(x, v.x);
    y = IntegerWrap::Sub(y, v.y);
    z = IntegerWrap::Sub(z, v.z);
    w = IntegerWrap::Sub(w, v.w);
  }
  constexpr void operator-=(T s) {
    x = IntegerWrap::Sub(x, s);
    y = IntegerWrap::Sub(y, s);
    z = IntegerWrap::Sub(z, s);
    w = IntegerWrap::Sub(w, s);
  }
  constexpr void operator*=(const V& v) {
    x = IntegerWrap::Mul(x, v.x);
    y = IntegerWrap::Mul(y, v.y);
    z = IntegerWrap::Mul(z, v.z);
    w = IntegerWrap::Mul(w, v.w);
  }
  constexpr void operator*=(T s) {
    x = IntegerWrap::Mul(x, s);
    y = IntegerWrap::Mul(y, s);
    z = IntegerWrap::Mul(z, s);
    w = IntegerWrap::Mul(w, s);
  }
  constexpr void operator/=(const V& v) {
    x = IntegerWrap::Div(x, v.x);
    y = IntegerWrap::Div(y, v.y);
    z = IntegerWrap::Div(z, v.z);
    w = IntegerWrap::Div(w, v.w);
  }
  constexpr void operator/=(T s) {
    x = IntegerWrap::Div(x, s);
    y = IntegerWrap::Div(y, s);
    z = IntegerWrap::Div(z, s);
    w = IntegerWrap::Div(w, s);
  }
  constexpr V operator-() const {
    return V(IntegerWrap::Neg(x), IntegerWrap::Neg(y), IntegerWrap::Neg(z), IntegerWrap::Neg(w));
  }
  constexpr void Negate() {
    x = IntegerWrap::Neg(x);
    y = IntegerWrap::Neg(y);
    z = IntegerWrap::Neg(z);
    w = IntegerWrap::Neg(w);
  }

  constexpr bool operator==(const V& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  constexpr bool operator==(T s) const { return x == s && y == s && z == s && w == s; }
  constexpr bool operator!=(const V& v) const { return !(*this == v); }
  constexpr bool operator!=(T s) const { return !(*this == s); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y) + W(z) * W(v.z) + W(w) * W(v.w));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() {
    x = IntegerWrap::Mul(x, x);
    y = IntegerWrap::Mul(y, y);
    z = IntegerWrap::Mul(z, z);
    w = IntegerWrap::Mul(w, w);
  }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) {
    x = IntegerWrap::Add(IntegerWrap::Mul(s, a.x), b.x);
    y = IntegerWrap::Add(IntegerWrap::Mul(s, a.y), b.y);
    z = IntegerWrap::Add(IntegerWrap::Mul(s, a.z), b.z);
    w = IntegerWrap::Add(IntegerWrap::Mul(s, a.w), b.w);
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

// 2 unsigned integer components.
template <typename T>
class CUIVector2 {
public:
  using V = CUIVector2;

  T x, y;

  // Leaves the components uninitialised, like a plain integer.
  CUIVector2() = default;
  constexpr explicit CUIVector2(T s) : x(s), y(s) {}
  constexpr CUIVector2(T x_, T y_) : x(x_), y(y_) {}
  CUIVector2(const CUIVector2&) = default;
  CUIVector2& operator=(const CUIVector2&) = default;

  constexpr void operator=(T s) {
    x = s;
    y = s;
  }
  constexpr void Set(T x_, T y_) {
    x = x_;
    y = y_;
  }

  constexpr V operator+(const V& v) const { return V(IntegerWrap::Add(x, v.x), IntegerWrap::Add(y, v.y)); }
  constexpr V operator+(T s) const { return V(IntegerWrap::Add(x, s), IntegerWrap::Add(y, s)); }
  constexpr V operator-(const V& v) const { return V(IntegerWrap::Sub(x, v.x), IntegerWrap::Sub(y, v.y)); }
  constexpr V operator-(T s) const { return V(IntegerWrap::Sub(x, s), IntegerWrap::Sub(y, s)); }
  constexpr V operator*(const V& v) const { return V(IntegerWrap::Mul(x, v.x), IntegerWrap::Mul(y, v.y)); }
  constexpr V operator*(T s) const { return V(IntegerWrap::Mul(x, s), IntegerWrap::Mul(y, s)); }
  constexpr V operator/(const V& v) const { return V(IntegerWrap::Div(x, v.x), IntegerWrap::Div(y, v.y)); }
  constexpr V operator/(T s) const { return V(IntegerWrap::Div(x, s), IntegerWrap::Div(y, s)); }
  constexpr void operator+=(const V& v) {
    x = IntegerWrap::Add(x, v.x);
    y = IntegerWrap::Add(y, v.y);
  }
  constexpr void operator+=(T s) {
    x = IntegerWrap::Add(x, s);
    y = IntegerWrap::Add(y, s);
  }
  constexpr void operator-=(const V& v) {
    x = IntegerWrap::Sub(x, v.x);
    y = IntegerWrap::Sub(y, v.y);
  }
  constexpr void operator-=(T s) {
    x = IntegerWrap::Sub(x, s);
    y = IntegerWrap::Sub(y, s);
  }
  constexpr void operator*=(const V& v) {
    x = IntegerWrap::Mul(x, v.x);
    y = IntegerWrap::Mul(y, v.y);
  }
  constexpr void operator*=(T s) {
    x = IntegerWrap::Mul(x, s);
    y = IntegerWrap::Mul(y, s);
  }
  constexpr void operator/=(const V& v) {
    x = IntegerWrap::Div(x, v.x);
    y = IntegerWrap::Div(y, v.y);
  }
  constexpr void operator/=(T s) {
    x = IntegerWrap::Div(x, s);
    y = IntegerWrap::Div(y, s);
  }
  constexpr V operator-() const { return V(IntegerWrap::Neg(x), IntegerWrap::Neg(y)); }

  constexpr bool operator==(const V& v) const { return x == v.x && y == v.y; }
  constexpr bool operator==(T s) const { return x == s && y == s; }
  constexpr bool operator!=(const V& v) const { return !(*this == v); }
  constexpr bool operator!=(T s) const { return !(*this == s); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() {
    x = IntegerWrap::Mul(x, x);
    y = IntegerWrap::Mul(y, y);
  }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) {
    x = IntegerWrap::Add(IntegerWrap::Mul(s, a.x), b.x);
    y = IntegerWrap::Add(IntegerWrap::Mul(s, a.y), b.y);
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

// 3 unsigned integer components.
template <typename T>
class CUIVector3 {
public:
  using V = CUIVector3;

  T x, y, z;

  // Leaves the components uninitialised, like a plain integer.
  CUIVector3() = default;
  constexpr explicit CUIVector3(T s) : x(s), y(s), z(s) {}
  constexpr CUIVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
  CUIVector3(const CUIVector3&) = default;
  CUIVector3& operator=(const CUIVector3&) = default;

  constexpr void operator=(T s) {
    x = s;
    y = s;
    z = s;
  }
  constexpr void Set(T x_, T y_, T z_) {
    x = x_;
    y = y_;
    z = z_;
  }

  constexpr V operator+(const V& v) const {
    return V(IntegerWrap::Add(x, v.x), IntegerWrap::Add(y, v.y), IntegerWrap::Add(z, v.z));
  }
  constexpr V operator+(T s) const {
    return V(IntegerWrap::Add(x, s), IntegerWrap::Add(y, s), IntegerWrap::Add(z, s));
  }
  constexpr V operator-(const V& v) const {
    return V(IntegerWrap::Sub(x, v.x), IntegerWrap::Sub(y, v.y), IntegerWrap::Sub(z, v.z));
  }
  constexpr V operator-(T s) const {
    return V(IntegerWrap::Sub(x, s), IntegerWrap::Sub(y, s), IntegerWrap::Sub(z, s));
  }
  constexpr V operator*(const V& v) const {
    return V(IntegerWrap::Mul(x, v.x), IntegerWrap::Mul(y, v.y), IntegerWrap::Mul(z, v.z));
  }
  constexpr V operator*(T s) const {
    return V(IntegerWrap::Mul(x, s), IntegerWrap::Mul(y, s), IntegerWrap::Mul(z, s));
  }
  constexpr V operator/(const V& v) const {
    return V(IntegerWrap::Div(x, v.x), IntegerWrap::Div(y, v.y), IntegerWrap::Div(z, v.z));
  }
  constexpr V operator/(T s) const {
    return V(IntegerWrap::Div(x, s), IntegerWrap::Div(y, s), IntegerWrap::Div(z, s));
  }
  constexpr void operator+=(const V& v) {
    x = IntegerWrap::Add(x, v.x);
    y = IntegerWrap::Add(y, v.y);
    z = IntegerWrap::Add(z, v.z);
  }
  constexpr void operator+=(T s) {
    x = IntegerWrap::Add(x, s);
    y = IntegerWrap::Add(y, s);
    z = IntegerWrap::Add(z, s);
  }
  constexpr void operator-=(const V& v) {
    x = IntegerWrap::Sub(x, v.x);
    y = IntegerWrap::Sub(y, v.y);
    z = IntegerWrap::Sub(z, v.z);
  }
  constexpr void operator-=(T s) {
    x = IntegerWrap::Sub(x, s);
    y = IntegerWrap::Sub(y, s);
    z = IntegerWrap::Sub(z, s);
  }
  constexpr void operator*=(const V& v) {
    x = IntegerWrap::Mul(x, v.x);
    y = IntegerWrap::Mul(y, v.y);
    z = IntegerWrap::Mul(z, v.z);
  }
  constexpr void operator*=(T s) {
    x = IntegerWrap::Mul(x, s);
    y = IntegerWrap::Mul(y, s);
    z = IntegerWrap::Mul(z, s);
  }
  constexpr void operator/=(const V& v) {
    x = IntegerWrap::Div(x, v.x);
    y = IntegerWrap::Div(y, v.y);
    z = IntegerWrap::Div(z, v.z);
  }
  constexpr void operator/=(T s) {
    x = IntegerWrap::Div(x, s);
    y = IntegerWrap::Div(y, s);
    z = IntegerWrap::Div(z, s);
  }
  constexpr V operator-() const { return V(IntegerWrap::Neg(x), IntegerWrap::Neg(y), IntegerWrap::Neg(z)); }

  constexpr bool operator==(const V& v) const { return x == v.x && y == v.y && z == v.z; }
  constexpr bool operator==(T s) const { return x == s && y == s && z == s; }
  constexpr bool operator!=(const V& v) const { return !(*this == v); }
  constexpr bool operator!=(T s) const { return !(*this == s); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y) + W(z) * W(v.z));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() {
    x = IntegerWrap::Mul(x, x);
    y = IntegerWrap::Mul(y, y);
    z = IntegerWrap::Mul(z, z);
  }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) {
    x = IntegerWrap::Add(IntegerWrap::Mul(s, a.x), b.x);
    y = IntegerWrap::Add(IntegerWrap::Mul(s, a.y), b.y);
    z = IntegerWrap::Add(IntegerWrap::Mul(s, a.z), b.z);
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

// 4 unsigned integer components.
template <typename T>
class CUIVector4 {
public:
  using V = CUIVector4;

  T x, y, z, w;

  // Leaves the components uninitialised, like a plain integer.
  CUIVector4() = default;
  constexpr explicit CUIVector4(T s) : x(s), y(s), z(s), w(s) {}
  constexpr CUIVector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
  CUIVector4(const CUIVector4&) = default;
  CUIVector4& operator=(const CUIVector4&) = default;

  constexpr void operator=(T s) {
    x = s;
    y = s;
    z = s;
    w = s;
  }
  constexpr void Set(T x_, T y_, T z_, T w_) {
    x = x_;
    y = y_;
    z = z_;
    w = w_;
  }

  constexpr V operator+(const V& v) const {
    return V(IntegerWrap::Add(x, v.x), IntegerWrap::Add(y, v.y), IntegerWrap::Add(z, v.z),
             IntegerWrap::Add(w, v.w));
  }
  constexpr V operator+(T s) const {
    return V(IntegerWrap::Add(x, s), IntegerWrap::Add(y, s), IntegerWrap::Add(z, s), IntegerWrap::Add(w, s));
  }
  constexpr V operator-(const V& v) const {
    return V(IntegerWrap::Sub(x, v.x), IntegerWrap::Sub(y, v.y), IntegerWrap::Sub(z, v.z),
             IntegerWrap::Sub(w, v.w));
  }
  constexpr V operator-(T s) const {
    return V(IntegerWrap::Sub(x, s), IntegerWrap::Sub(y, s), IntegerWrap::Sub(z, s), IntegerWrap::Sub(w, s));
  }
  constexpr V operator*(const V& v) const {
    return V(IntegerWrap::Mul(x, v.x), IntegerWrap::Mul(y, v.y), IntegerWrap::Mul(z, v.z),
             IntegerWrap::Mul(w, v.w));
  }
  constexpr V operator*(T s) const {
    return V(IntegerWrap::Mul(x, s), IntegerWrap::Mul(y, s), IntegerWrap::Mul(z, s), IntegerWrap::Mul(w, s));
  }
  constexpr V operator/(const V& v) const {
    return V(IntegerWrap::Div(x, v.x), IntegerWrap::Div(y, v.y), IntegerWrap::Div(z, v.z),
             IntegerWrap::Div(w, v.w));
  }
  constexpr V operator/(T s) const {
    return V(IntegerWrap::Div(x, s), IntegerWrap::Div(y, s), IntegerWrap::Div(z, s), IntegerWrap::Div(w, s));
  }
  constexpr void operator+=(const V& v) {
    x = IntegerWrap::Add(x, v.x);
    y = IntegerWrap::Add(y, v.y);
    z = IntegerWrap::Add(z, v.z);
    w = IntegerWrap::Add(w, v.w);
  }
  constexpr void operator+=(T s) {
    x = IntegerWrap::Add(x, s);
    y = IntegerWrap::Add(y, s);
    z = IntegerWrap::Add(z, s);
    w = IntegerWrap::Add(w, s);
  }
  constexpr void operator-=(const V& v) {
    x = IntegerWrap::Sub(x, v.x);
    y = IntegerWrap::Sub(y, v.y);
    z = IntegerWrap::Sub(z, v.z);
    w = IntegerWrap::Sub(w, v.w);
  }
  constexpr void operator-=(T s) {
    x = IntegerWrap::Sub(x, s);
    y = IntegerWrap::Sub(y, s);
    z = IntegerWrap::Sub(z, s);
    w = IntegerWrap::Sub(w, s);
  }
  constexpr void operator*=(const V& v) {
    x = IntegerWrap::Mul(x, v.x);
    y = IntegerWrap::Mul(y, v.y);
    z = IntegerWrap::Mul(z, v.z);
    w = IntegerWrap::Mul(w, v.w);
  }
  constexpr void operator*=(T s) {
    x = IntegerWrap::Mul(x, s);
    y = IntegerWrap::Mul(y, s);
    z = IntegerWrap::Mul(z, s);
    w = IntegerWrap::Mul(w, s);
  }
  constexpr void operator/=(const V& v) {
    x = IntegerWrap::Div(x, v.x);
    y = IntegerWrap::Div(y, v.y);
    z = IntegerWrap::Div(z, v.z);
    w = IntegerWrap::Div(w, v.w);
  }
  constexpr void operator/=(T s) {
    x = IntegerWrap::Div(x, s);
    y = IntegerWrap::Div(y, s);
    z = IntegerWrap::Div(z, s);
    w = IntegerWrap::Div(w, s);
  }
  constexpr V operator-() const {
    return V(IntegerWrap::Neg(x), IntegerWrap::Neg(y), IntegerWrap::Neg(z), IntegerWrap::Neg(w));
  }

  constexpr bool operator==(const V& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  constexpr bool operator==(T s) const { return x == s && y == s && z == s && w == s; }
  constexpr bool operator!=(const V& v) const { return !(*this == v); }
  constexpr bool operator!=(T s) const { return !(*this == s); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y) + W(z) * W(v.z) + W(w) * W(v.w));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() {
    x = IntegerWrap::Mul(x, x);
    y = IntegerWrap::Mul(y, y);
    z = IntegerWrap::Mul(z, z);
    w = IntegerWrap::Mul(w, w);
  }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) {
    x = IntegerWrap::Add(IntegerWrap::Mul(s, a.x), b.x);
    y = IntegerWrap::Add(IntegerWrap::Mul(s, a.y), b.y);
    z = IntegerWrap::Add(IntegerWrap::Mul(s, a.z), b.z);
    w = IntegerWrap::Add(IntegerWrap::Mul(s, a.w), b.w);
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

// The scalar comes first. The signed vectors take an int scalar, of which a char vector uses the low
// eight bits only; the unsigned vectors take a scalar of their own component type.

template <typename T>
constexpr CIVector2<T> operator+(int s, const CIVector2<T>& v) {
  return CIVector2<T>(IntegerWrap::Add<T>(s, v.x), IntegerWrap::Add<T>(s, v.y));
}
template <typename T>
constexpr CIVector2<T> operator-(int s, const CIVector2<T>& v) {
  return CIVector2<T>(IntegerWrap::Sub<T>(s, v.x), IntegerWrap::Sub<T>(s, v.y));
}
template <typename T>
constexpr CIVector2<T> operator*(int s, const CIVector2<T>& v) {
  return CIVector2<T>(IntegerWrap::Mul<T>(s, v.x), IntegerWrap::Mul<T>(s, v.y));
}

template <typename T>
constexpr CIVector3<T> operator+(int s, const CIVector3<T>& v) {
  return CIVector3<T>(IntegerWrap::Add<T>(s, v.x), IntegerWrap::Add<T>(s, v.y), IntegerWrap::Add<T>(s, v.z));
}
template <typename T>
constexpr CIVector3<T> operator-(int s, const CIVector3<T>& v) {
  return CIVector3<T>(IntegerWrap::Sub<T>(s, v.x), IntegerWrap::Sub<T>(s, v.y), IntegerWrap::Sub<T>(s, v.z));
}
template <typename T>
constexpr CIVector3<T> operator*(int s, const CIVector3<T>& v) {
  return CIVector3<T>(IntegerWrap::Mul<T>(s, v.x), IntegerWrap::Mul<T>(s, v.y), IntegerWrap::Mul<T>(s, v.z));
}

template <typename T>
constexpr CIVector4<T> operator+(int s, const CIVector4<T>& v) {
  return CIVector4<T>(IntegerWrap::Add<T>(s, v.x), IntegerWrap::Add<T>(s, v.y), IntegerWrap::Add<T>(s, v.z),
                      IntegerWrap::Add<T>(s, v.w));
}
template <typename T>
constexpr CIVector4<T> operator-(int s, const CIVector4<T>& v) {
  return CIVector4<T>(IntegerWrap::Sub<T>(s, v.x), IntegerWrap::Sub<T>(s, v.y), IntegerWrap::Sub<T>(s, v.z),
                      IntegerWrap::Sub<T>(s, v.w));
}
template <typename T>
constexpr CIVector4<T> operator*(int s, const CIVector4<T>& v) {
  return CIVector4<T>(IntegerWrap::Mul<T>(s, v.x), IntegerWrap::Mul<T>(s, v.y), IntegerWrap::Mul<T>(s, v.z),
                      IntegerWrap::Mul<T>(s, v.w));
}

template <typename T>
constexpr CUIVector2<T> operator+(std::type_identity_t<T> s, const CUIVector2<T>& v) {
  return CUIVector2<T>(IntegerWrap::Add<T>(s, v.x), IntegerWrap::Add<T>(s, v.y));
}
template <typename T>
constexpr CUIVector2<T> operator-(std::type_identity_t<T> s, const CUIVector2<T>& v) {
  return CUIVector2<T>(IntegerWrap::Sub<T>(s, v.x), IntegerWrap::Sub<T>(s, v.y));
}
template <typename T>
constexpr CUIVector2<T> operator*(std::type_identity_t<T> s, const CUIVector2<T>& v) {
  return CUIVector2<T>(IntegerWrap::Mul<T>(s, v.x), IntegerWrap::Mul<T>(s, v.y));
}

template <typename T>
constexpr CUIVector3<T> operator+(std::type_identity_t<T> s, const CUIVector3<T>& v) {
  return CUIVector3<T>(IntegerWrap::Add<T>(s, v.x), IntegerWrap::Add<T>(s, v.y), IntegerWrap::Add<T>(s, v.z));
}
template <typename T>
constexpr CUIVector3<T> operator-(std::type_identity_t<T> s, const CUIVector3<T>& v) {
  return CUIVector3<T>(IntegerWrap::Sub<T>(s, v.x), IntegerWrap::Sub<T>(s, v.y), IntegerWrap::Sub<T>(s, v.z));
}
template <typename T>
constexpr CUIVector3<T> operator*(std::type_identity_t<T> s, const CUIVector3<T>& v) {
  return CUIVector3<T>(IntegerWrap::Mul<T>(s, v.x), IntegerWrap::Mul<T>(s, v.y), IntegerWrap::Mul<T>(s, v.z));
}

template <typename T>
constexpr CUIVector4<T> operator+(std::type_identity_t<T> s, const CUIVector4<T>& v) {
  return CUIVector4<T>(IntegerWrap::Add<T>(s, v.x), IntegerWrap::Add<T>(s, v.y), IntegerWrap::Add<T>(s, v.z),
                       IntegerWrap::Add<T>(s, v.w));
}
template <typename T>
constexpr CUIVector4<T> operator-(std::type_identity_t<T> s, const CUIVector4<T>& v) {
  return CUIVector4<T>(IntegerWrap::Sub<T>(s, v.x), IntegerWrap::Sub<T>(s, v.y), IntegerWrap::Sub<T>(s, v.z),
                       IntegerWrap::Sub<T>(s, v.w));
}
template <typename T>
constexpr CUIVector4<T> operator*(std::type_identity_t<T> s, const CUIVector4<T>& v) {
  return CUIVector4<T>(IntegerWrap::Mul<T>(s, v.x), IntegerWrap::Mul<T>(s, v.y), IntegerWrap::Mul<T>(s, v.z),
                       IntegerWrap::Mul<T>(s, v.w));
}

// Made once, in the library, for the component types it supports.
extern template class CIVector2<int>;
extern template class CIVector2<char>;
extern template class CUIVector2<unsigned char>;
extern template class CUIVector2<unsigned int>;
extern template class CIVector3<int>;
extern template class CIVector3<char>;
extern template class CUIVector3<unsigned char>;
extern template class CUIVector3<unsigned int>;
extern template class CIVector4<int>;
extern template class CIVector4<char>;
extern template class CUIVector4<unsigned char>;
extern template class CUIVector4<unsigned int>;
extern template CIVector2<int> operator+(int, const CIVector2<int>&);
extern template CIVector2<int> operator-(int, const CIVector2<int>&);
extern template CIVector2<int> operator*(int, const CIVector2<int>&);
extern template CIVector2<char> operator+(int, const CIVector2<char>&);
extern template CIVector2<char> operator-(int, const CIVector2<char>&);
extern template CIVector2<char> operator*(int, const CIVector2<char>&);
extern template CUIVector2<unsigned char> operator+(unsigned char, const CUIVector2<unsigned char>&);
extern template CUIVector2<unsigned char> operator-(unsigned char, const CUIVector2<unsigned char>&);
extern template CUIVector2<unsigned char> operator*(unsigned char, const CUIVector2<unsigned char>&);
extern template CUIVector2<unsigned int> operator+(unsigned int, const CUIVector2<unsigned int>&);
extern template CUIVector2<unsigned int> operator-(unsigned int, const CUIVector2<unsigned int>&);
extern template CUIVector2<unsigned int> operator*(unsigned int, const CUIVector2<unsigned int>&);
extern template CIVector3<int> operator+(int, const CIVector3<int>&);
extern template CIVector3<int> operator-(int, const CIVector3<int>&);
extern template CIVector3<int> operator*(int, const CIVector3<int>&);
extern template CIVector3<char> operator+(int, const CIVector3<char>&);
extern template CIVector3<char> operator-(int, const CIVector3<char>&);
extern template CIVector3<char> operator*(int, const CIVector3<char>&);
extern template CUIVector3<unsigned char> operator+(unsigned char, const CUIVector3<unsigned char>&);
extern template CUIVector3<unsigned char> operator-(unsigned char, const CUIVector3<unsigned char>&);
extern template CUIVector3<unsigned char> operator*(unsigned char, const CUIVector3<unsigned char>&);
extern template CUIVector3<unsigned int> operator+(unsigned int, const CUIVector3<unsigned int>&);
extern template CUIVector3<unsigned int> operator-(unsigned int, const CUIVector3<unsigned int>&);
extern template CUIVector3<unsigned int> operator*(unsigned int, const CUIVector3<unsigned int>&);
extern template CIVector4<int> operator+(int, const CIVector4<int>&);
extern template CIVector4<int> operator-(int, const CIVector4<int>&);
extern template CIVector4<int> operator*(int, const CIVector4<int>&);
extern template CIVector4<char> operator+(int, const CIVector4<char>&);
extern template CIVector4<char> operator-(int, const CIVector4<char>&);
extern template CIVector4<char> operator*(int, const CIVector4<char>&);
extern template CUIVector4<unsigned char> operator+(unsigned char, const CUIVector4<unsigned char>&);
extern template CUIVector4<unsigned char> operator-(unsigned char, const CUIVector4<unsigned char>&);
extern template CUIVector4<unsigned char> operator*(unsigned char, const CUIVector4<unsigned char>&);
extern template CUIVector4<unsigned int> operator+(unsigned int, const CUIVector4<unsigned int>&);
extern template CUIVector4<unsigned int> operator-(unsigned int, const CUIVector4<unsigned int>&);
extern template CUIVector4<unsigned int> operator*(unsigned int, const CUIVector4<unsigned int>&);

}  // namespace QV::Math
