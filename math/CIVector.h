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

#include "math/ComponentWise.h"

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

// The integer vectors' arithmetic (ComponentWise::sArithmetic).
template <typename T>
struct sVectorArithmetic {
  static constexpr bool kVector = true;
  using TLeadingScalar = IntegerWrap::TLeadingScalar<T>;
  static constexpr auto Add = [](T a, T b) { return IntegerWrap::Add(a, b); };
  static constexpr auto Sub = [](T a, T b) { return IntegerWrap::Sub(a, b); };
  static constexpr auto Mul = [](T a, T b) { return IntegerWrap::Mul(a, b); };
  static constexpr auto Div = [](T a, T b) { return IntegerWrap::Div(a, b); };
  static constexpr auto Neg = [](T a) { return IntegerWrap::Neg(a); };
};

}  // namespace IntegerWrap

// The members every size has, written once; V is the vector class, T its component type.
template <typename V, typename T>
class CIntegerVectorMembers {
public:
  // Every partial sum wraps as well; summing in the wide unsigned type and cutting once is the same.
  constexpr T Dot(const V& v) const {
    using W = IntegerWrap::TWide<T>;
    W sum = 0;
    for (auto c : V::kComponents) sum += W(Self().*c) * W(v.*c);
    return static_cast<T>(sum);
  }
  constexpr T MagnitudeSquared() const { return Dot(Self()); }
  constexpr void Square() { Self() = Self() * Self(); }
  // this = s * a + b; b comes by value so that it may alias this.
  constexpr void MAD(T s, const V& a, V b) { Self() = a * s + b; }
  constexpr void Negate()
    requires std::is_signed_v<T>
  {
    Self() = -Self();
  }

  static constexpr V Zero() { return V(T(0)); }
  static constexpr V Max() { return V(std::numeric_limits<T>::max()); }

private:
  constexpr V& Self() { return static_cast<V&>(*this); }
  constexpr const V& Self() const { return static_cast<const V&>(*this); }
};

// 2 integer components.
template <typename T>
class CIntegerVector2 : public CIntegerVectorMembers<CIntegerVector2<T>, T> {
public:
  using V = CIntegerVector2;

  T x, y;
  static constexpr T CIntegerVector2::* kComponents[] = {&CIntegerVector2::x, &CIntegerVector2::y};

  // Leaves the components uninitialised, like a plain integer.
  CIntegerVector2() = default;
  constexpr explicit CIntegerVector2(T s) : x(s), y(s) {}
  constexpr CIntegerVector2(T x_, T y_) : x(x_), y(y_) {}
  CIntegerVector2(const CIntegerVector2&) = default;
  CIntegerVector2& operator=(const CIntegerVector2&) = default;

  constexpr void operator=(T s) { *this = V(s); }
  constexpr void Set(T x_, T y_) { *this = V(x_, y_); }
};

// 3 integer components.
template <typename T>
class CIntegerVector3 : public CIntegerVectorMembers<CIntegerVector3<T>, T> {
public:
  using V = CIntegerVector3;

  T x, y, z;
  static constexpr T CIntegerVector3::* kComponents[] = {&CIntegerVector3::x, &CIntegerVector3::y,
                                                          &CIntegerVector3::z};

  // Leaves the components uninitialised, like a plain integer.
  CIntegerVector3() = default;
  constexpr explicit CIntegerVector3(T s) : x(s), y(s), z(s) {}
  constexpr CIntegerVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
  CIntegerVector3(const CIntegerVector3&) = default;
  CIntegerVector3& operator=(const CIntegerVector3&) = default;

  constexpr void operator=(T s) { *this = V(s); }
  constexpr void Set(T x_, T y_, T z_) { *this = V(x_, y_, z_); }
};

// 4 integer components.
template <typename T>
class CIntegerVector4 : public CIntegerVectorMembers<CIntegerVector4<T>, T> {
public:
  using V = CIntegerVector4;

  T x, y, z, w;
  static constexpr T CIntegerVector4::* kComponents[] = {&CIntegerVector4::x, &CIntegerVector4::y,
                                                          &CIntegerVector4::z, &CIntegerVector4::w};

  // Leaves the components uninitialised, like a plain integer.
  CIntegerVector4() = default;
  constexpr explicit CIntegerVector4(T s) : x(s), y(s), z(s), w(s) {}
  constexpr CIntegerVector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
  CIntegerVector4(const CIntegerVector4&) = default;
  CIntegerVector4& operator=(const CIntegerVector4&) = default;

  constexpr void operator=(T s) { *this = V(s); }
  constexpr void Set(T x_, T y_, T z_, T w_) { *this = V(x_, y_, z_, w_); }
};

namespace ComponentWise {

template <typename T>
struct sArithmetic<CIntegerVector2<T>> : IntegerWrap::sVectorArithmetic<T> {};
template <typename T>
struct sArithmetic<CIntegerVector3<T>> : IntegerWrap::sVectorArithmetic<T> {};
template <typename T>
struct sArithmetic<CIntegerVector4<T>> : IntegerWrap::sVectorArithmetic<T> {};

}  // namespace ComponentWise

// Each size's two names, signed and unsigned, for the one template.
template <typename T> using CIVector2 = CIntegerVector2<T>;
template <typename T> using CUIVector2 = CIntegerVector2<T>;
template <typename T> using CIVector3 = CIntegerVector3<T>;
template <typename T> using CUIVector3 = CIntegerVector3<T>;
template <typename T> using CIVector4 = CIntegerVector4<T>;
template <typename T> using CUIVector4 = CIntegerVector4<T>;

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
