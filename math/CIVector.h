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
// One class template per size serves both kinds: CIVector2, CIVector3 and CIVector4 name it for the
// signed component types, CUIVector2, CUIVector3 and CUIVector4 for the unsigned ones. The library
// instantiates it for int and char (signed 8 bits here) and for unsigned char and unsigned int; other
// component types are not supported.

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

// The scalar that comes first in s + v, s - v and s * v: the signed vectors take an int, of which a char
// vector uses the low eight bits only; the unsigned vectors take their own component type.
template <typename T>
using TLeadingScalar = std::conditional_t<std::is_signed_v<T>, int, T>;

}  // namespace IntegerWrap

namespace ComponentWise {

// The integer vector class templates, marked below each of them.
template <typename V>
inline constexpr bool kIsIntegerVector = false;

}  // namespace ComponentWise

// 2 integer components.
template <typename T>
class CIntegerVector2 {
public:
  using V = CIntegerVector2;

  T x, y;

  // Leaves the components uninitialised, like a plain integer.
  CIntegerVector2() = default;
  constexpr explicit CIntegerVector2(T s) : x(s), y(s) {}
  constexpr CIntegerVector2(T x_, T y_) : x(x_), y(y_) {}
  CIntegerVector2(const CIntegerVector2&) = default;
  CIntegerVector2& operator=(const CIntegerVector2&) = default;

  constexpr void operator=(T s) { *this = V(s); }
  constexpr void Set(T x_, T y_) { *this = V(x_, y_); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() { *this = *this * *this; }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) { *this = a * s + b; }
  constexpr void Negate()
    requires std::is_signed_v<T>
  {
    *this = -*this;
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

namespace ComponentWise {

template <typename T>
inline constexpr bool kIsIntegerVector<CIntegerVector2<T>> = true;

template <typename T, typename F>
constexpr CIntegerVector2<T> Zip(const CIntegerVector2<T>& a, const CIntegerVector2<T>& b, F f) {
  return CIntegerVector2<T>(f(a.x, b.x), f(a.y, b.y));
}
template <typename T, typename F>
constexpr CIntegerVector2<T> Map(const CIntegerVector2<T>& a, F f) {
  return CIntegerVector2<T>(f(a.x), f(a.y));
}
template <typename T>
constexpr bool Equal(const CIntegerVector2<T>& a, const CIntegerVector2<T>& b) {
  return a.x == b.x && a.y == b.y;
}

}  // namespace ComponentWise

// 3 integer components.
template <typename T>
class CIntegerVector3 {
public:
  using V = CIntegerVector3;

  T x, y, z;

  // Leaves the components uninitialised, like a plain integer.
  CIntegerVector3() = default;
  constexpr explicit CIntegerVector3(T s) : x(s), y(s), z(s) {}
  constexpr CIntegerVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
  CIntegerVector3(const CIntegerVector3&) = default;
  CIntegerVector3& operator=(const CIntegerVector3&) = default;

  constexpr void operator=(T s) { *this = V(s); }
  constexpr void Set(T x_, T y_, T z_) { *this = V(x_, y_, z_); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y) + W(z) * W(v.z));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() { *this = *this * *this; }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) { *this = a * s + b; }
  constexpr void Negate()
    requires std::is_signed_v<T>
  {
    *this = -*this;
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

namespace ComponentWise {

template <typename T>
inline constexpr bool kIsIntegerVector<CIntegerVector3<T>> = true;

template <typename T, typename F>
constexpr CIntegerVector3<T> Zip(const CIntegerVector3<T>& a, const CIntegerVector3<T>& b, F f) {
  return CIntegerVector3<T>(f(a.x, b.x), f(a.y, b.y), f(a.z, b.z));
}
template <typename T, typename F>
constexpr CIntegerVector3<T> Map(const CIntegerVector3<T>& a, F f) {
  return CIntegerVector3<T>(f(a.x), f(a.y), f(a.z));
}
template <typename T>
constexpr bool Equal(const CIntegerVector3<T>& a, const CIntegerVector3<T>& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace ComponentWise

// 4 integer components.
template <typename T>
class CIntegerVector4 {
public:
  using V = CIntegerVector4;

  T x, y, z, w;

  // Leaves the components uninitialised, like a plain integer.
  CIntegerVector4() = default;
  constexpr explicit CIntegerVector4(T s) : x(s), y(s), z(s), w(s) {}
  constexpr CIntegerVector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
  CIntegerVector4(const CIntegerVector4&) = default;
  CIntegerVector4& operator=(const CIntegerVector4&) = default;

  constexpr void operator=(T s) { *this = V(s); }
  constexpr void Set(T x_, T y_, T z_, T w_) { *this = V(x_, y_, z_, w_); }

  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    return static_cast<T>(W(x) * W(v.x) + W(y) * W(v.y) + W(z) * W(v.z) + W(w) * W(v.w));
  }
  constexpr T MagnitudeSquared() const { return Dot(*this); }
  constexpr void Square() { *this = *this * *this; }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) { *this = a * s + b; }
  constexpr void Negate()
    requires std::is_signed_v<T>
  {
    *this = -*this;
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }
};

namespace ComponentWise {

template <typename T>
inline constexpr bool kIsIntegerVector<CIntegerVector4<T>> = true;

template <typename T, typename F>
constexpr CIntegerVector4<T> Zip(const CIntegerVector4<T>& a, const CIntegerVector4<T>& b, F f) {
  return CIntegerVector4<T>(f(a.x, b.x), f(a.y, b.y), f(a.z, b.z), f(a.w, b.w));
}
template <typename T, typename F>
constexpr CIntegerVector4<T> Map(const CIntegerVector4<T>& a, F f) {
  return CIntegerVector4<T>(f(a.x), f(a.y), f(a.z), f(a.w));
}
template <typename T>
constexpr bool Equal(const CIntegerVector4<T>& a, const CIntegerVector4<T>& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace ComponentWise

template <typename T>
using CIVector2 = CIntegerVector2<T>;
template <typename T>
using CIVector3 = CIntegerVector3<T>;
template <typename T>
using CIVector4 = CIntegerVector4<T>;
template <typename T>
using CUIVector2 = CIntegerVector2<T>;
template <typename T>
using CUIVector3 = CIntegerVector3<T>;
template <typename T>
using CUIVector4 = CIntegerVector4<T>;

namespace ComponentWise {

template <typename V>
concept CIntegerVector = kIsIntegerVector<V>;

template <typename V>
using TComponent = decltype(V::x);

}  // namespace ComponentWise

// The operators, written once for every size. A scalar operand stands for a vector with the scalar in
// every component; the compound forms return nothing.

template <ComponentWise::CIntegerVector V>
constexpr V operator+(const V& a, const V& b) {
  return ComponentWise::Zip(a, b, IntegerWrap::Add<ComponentWise::TComponent<V>>);
}
template <ComponentWise::CIntegerVector V>
constexpr V operator-(const V& a, const V& b) {
  return ComponentWise::Zip(a, b, IntegerWrap::Sub<ComponentWise::TComponent<V>>);
}
template <ComponentWise::CIntegerVector V>
constexpr V operator*(const V& a, const V& b) {
  return ComponentWise::Zip(a, b, IntegerWrap::Mul<ComponentWise::TComponent<V>>);
}
template <ComponentWise::CIntegerVector V>
constexpr V operator/(const V& a, const V& b) {
  return ComponentWise::Zip(a, b, IntegerWrap::Div<ComponentWise::TComponent<V>>);
}
template <ComponentWise::CIntegerVector V>
constexpr V operator-(const V& a) {
  return ComponentWise::Map(a, IntegerWrap::Neg<ComponentWise::TComponent<V>>);
}

template <ComponentWise::CIntegerVector V>
constexpr V operator+(const V& a, ComponentWise::TComponent<V> s) {
  return a + V(s);
}
template <ComponentWise::CIntegerVector V>
constexpr V operator-(const V& a, ComponentWise::TComponent<V> s) {
  return a - V(s);
}
template <ComponentWise::CIntegerVector V>
constexpr V operator*(const V& a, ComponentWise::TComponent<V> s) {
  return a * V(s);
}
template <ComponentWise::CIntegerVector V>
constexpr V operator/(const V& a, ComponentWise::TComponent<V> s) {
  return a / V(s);
}

// The scalar comes first; IntegerWrap::TLeadingScalar says of which type.
template <ComponentWise::CIntegerVector V>
constexpr V operator+(IntegerWrap::TLeadingScalar<ComponentWise::TComponent<V>> s, const V& v) {
  return V(ComponentWise::TComponent<V>(s)) + v;
}
template <ComponentWise::CIntegerVector V>
constexpr V operator-(IntegerWrap::TLeadingScalar<ComponentWise::TComponent<V>> s, const V& v) {
  return V(ComponentWise::TComponent<V>(s)) - v;
}
template <ComponentWise::CIntegerVector V>
constexpr V operator*(IntegerWrap::TLeadingScalar<ComponentWise::TComponent<V>> s, const V& v) {
  return V(ComponentWise::TComponent<V>(s)) * v;
}

// Operand is a vector or a scalar, as for the binary operator.
template <ComponentWise::CIntegerVector V, typename Operand>
constexpr void operator+=(V& a, const Operand& b) {
  a = a + b;
}
template <ComponentWise::CIntegerVector V, typename Operand>
constexpr void operator-=(V& a, const Operand& b) {
  a = a - b;
}
template <ComponentWise::CIntegerVector V, typename Operand>
constexpr void operator*=(V& a, const Operand& b) {
  a = a * b;
}
template <ComponentWise::CIntegerVector V, typename Operand>
constexpr void operator/=(V& a, const Operand& b) {
  a = a / b;
}

template <ComponentWise::CIntegerVector V>
constexpr bool operator==(const V& a, const V& b) {
  return ComponentWise::Equal(a, b);
}
template <ComponentWise::CIntegerVector V>
constexpr bool operator==(const V& a, ComponentWise::TComponent<V> s) {
  return a == V(s);
}
template <ComponentWise::CIntegerVector V>
constexpr bool operator!=(const V& a, const V& b) {
  return !(a == b);
}
template <ComponentWise::CIntegerVector V>
constexpr bool operator!=(const V& a, ComponentWise::TComponent<V> s) {
  return !(a == s);
}

// Made once, in the library, for the component types it supports.
extern template class CIntegerVector2<int>;
extern template class CIntegerVector2<char>;
extern template class CIntegerVector2<unsigned char>;
extern template class CIntegerVector2<unsigned int>;
extern template class CIntegerVector3<int>;
extern template class CIntegerVector3<char>;
extern template class CIntegerVector3<unsigned char>;
extern template class CIntegerVector3<unsigned int>;
extern template class CIntegerVector4<int>;
extern template class CIntegerVector4<char>;
extern template class CIntegerVector4<unsigned char>;
extern template class CIntegerVector4<unsigned int>;

}  // namespace QV::Math
