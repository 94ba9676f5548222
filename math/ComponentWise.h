#pragma once

// The component-wise walks and the operators the vector types share (math/CVector.h, math/CIVector.h). A
// vector class lists its components, in the order x, y, z, w, as pointers to members in a static array
// kComponents; every walk visits them in that order, so a sum folds from x onwards exactly as the
// written-out expression would. How one component is computed from two is the vector kind's own: each
// vector class template specialises ComponentWise::sArithmetic.

#include <cstddef>
#include <iterator>

namespace QV::Math::ComponentWise {

template <typename V>
using TComponent = decltype(V::x);

// The arithmetic of a kind of vector: a specialisation holds kVector = true, the static functions Add, Sub,
// Mul, Div and Neg of two (one) components, and TLeadingScalar, the type of the scalar in s + v.
template <typename V>
struct sArithmetic {
  static constexpr bool kVector = false;
};

template <typename V>
concept CVector = sArithmetic<V>::kVector;

// The vector of f applied to the matching components of a and b.
template <typename V, typename F>
constexpr V Zip(const V& a, const V& b, F f) {
  V r;
  for (auto c : V::kComponents) r.*c = f(a.*c, b.*c);
  return r;
}

// The vector of f applied to each component of a.
template <typename V, typename F>
constexpr V Map(const V& a, F f) {
  V r;
  for (auto c : V::kComponents) r.*c = f(a.*c);
  return r;
}

// Whether f holds for every pair of matching components, stopping at the first that fails.
template <typename V, typename F>
constexpr bool AllPairs(const V& a, const V& b, F f) {
  for (auto c : V::kComponents)
    if (!f(a.*c, b.*c)) return false;
  return true;
}

template <typename V>
constexpr bool Equal(const V& a, const V& b) {
  return AllPairs(a, b, [](TComponent<V> p, TComponent<V> q) { return p == q; });
}

// f of each component, combined from x onwards: combine(combine(f(x), f(y)), f(z)) and so on.
template <typename V, typename F, typename G>
constexpr TComponent<V> Fold(const V& a, F f, G combine) {
  TComponent<V> r = f(a.*V::kComponents[0]);
  for (std::size_t i = 1; i < std::size(V::kComponents); ++i) r = combine(r, f(a.*V::kComponents[i]));
  return r;
}

}  // namespace QV::Math::ComponentWise

namespace QV::Math {

// The operators, written once for every size and kind. A scalar operand stands for a vector with the scalar
// in every component (it is not deduced from the scalar, so 2 - v works for a float vector as well); the
// compound forms return nothing.

template <ComponentWise::CVector V>
constexpr V operator+(const V& a, const V& b) {
  return ComponentWise::Zip(a, b, ComponentWise::sArithmetic<V>::Add);
}
template <ComponentWise::CVector V>
constexpr V operator-(const V& a, const V& b) {
  return ComponentWise::Zip(a, b, ComponentWise::sArithmetic<V>::Sub);
}
template <ComponentWise::CVector V>
constexpr V operator*(const V& a, const V& b) {
  return ComponentWise::Zip(a, b, ComponentWise::sArithmetic<V>::Mul);
}
template <ComponentWise::CVector V>
constexpr V operator/(const V& a, const V& b) {
  return ComponentWise::Zip(a, b, ComponentWise::sArithmetic<V>::Div);
}
template <ComponentWise::CVector V>
constexpr V operator-(const V& a) {
  return ComponentWise::Map(a, ComponentWise::sArithmetic<V>::Neg);
}

template <ComponentWise::CVector V>
constexpr V operator+(const V& a, ComponentWise::TComponent<V> s) {
  return a + V(s);
}
template <ComponentWise::CVector V>
constexpr V operator-(const V& a, ComponentWise::TComponent<V> s) {
  return a - V(s);
}
template <ComponentWise::CVector V>
constexpr V operator*(const V& a, ComponentWise::TComponent<V> s) {
  return a * V(s);
}
template <ComponentWise::CVector V>
constexpr V operator/(const V& a, ComponentWise::TComponent<V> s) {
  return a / V(s);
}

// The scalar comes first; sArithmetic<V>::TLeadingScalar says of which type.
template <ComponentWise::CVector V>
constexpr V operator+(typename ComponentWise::sArithmetic<V>::TLeadingScalar s, const V& v) {
  return V(ComponentWise::TComponent<V>(s)) + v;
}
template <ComponentWise::CVector V>
constexpr V operator-(typename ComponentWise::sArithmetic<V>::TLeadingScalar s, const V& v) {
  return V(ComponentWise::TComponent<V>(s)) - v;
}
template <ComponentWise::CVector V>
constexpr V operator*(typename ComponentWise::sArithmetic<V>::TLeadingScalar s, const V& v) {
  return V(ComponentWise::TComponent<V>(s)) * v;
}

// Operand is a vector or a scalar, as for the binary operator.
template <ComponentWise::CVector V, typename Operand>
constexpr void operator+=(V& a, const Operand& b) {
  a = a + b;
}
template <ComponentWise::CVector V, typename Operand>
constexpr void operator-=(V& a, const Operand& b) {
  a = a - b;
}
template <ComponentWise::CVector V, typename Operand>
constexpr void operator*=(V& a, const Operand& b) {
  a = a * b;
}
template <ComponentWise::CVector V, typename Operand>
constexpr void operator/=(V& a, const Operand& b) {
  a = a / b;
}

template <ComponentWise::CVector V>
constexpr bool operator==(const V& a, const V& b) {
  return ComponentWise::Equal(a, b);
}
template <ComponentWise::CVector V>
constexpr bool operator==(const V& a, ComponentWise::TComponent<V> s) {
  return a == V(s);
}
template <ComponentWise::CVector V>
constexpr bool operator!=(const V& a, const V& b) {
  return !(a == b);
}
template <ComponentWise::CVector V>
constexpr bool operator!=(const V& a, ComponentWise::TComponent<V> s) {
  return !(a == s);
}

}  // namespace QV::Math
