#pragma once

// The element-wise operations every matrix of the math library shares (math/CMatrix.h,
// math/CMatrixRectangular.h), over the element array of the derived class D: N elements of type T, stored
// column by column, and nothing else.

#include <limits>

#include "math/CVector.h"

namespace QV::Math {

// A matrix of Rows rows and Columns columns: element k is row (k mod Rows), column (k div Rows).
template <typename T, int Rows, int Columns, typename D>
class CMatrixElements {
public:
  static constexpr int N = Rows * Columns;

  T m[N];

  // Every element becomes s.
  void operator=(T s) {
    for (T& e : m) e = s;
  }

  D operator+(const D& o) const {
    D r(Self());
    r += o;
    return r;
  }
  D operator-(const D& o) const {
    D r(Self());
    r -= o;
    return r;
  }
  D operator+(T s) const {
    D r(Self());
    r += s;
    return r;
  }
  D operator-(T s) const {
    D r(Self());
    r -= s;
    return r;
  }
  D operator*(T s) const {
    D r(Self());
    r *= s;
    return r;
  }
  void operator+=(const D& o) {
    for (int i = 0; i < N; ++i) m[i] += o.m[i];
  }
  void operator-=(const D& o) {
    for (int i = 0; i < N; ++i) m[i] -= o.m[i];
  }
  void operator+=(T s) {
    for (T& e : m) e += s;
  }
  void operator-=(T s) {
    for (T& e : m) e -= s;
  }
  void operator*=(T s) {
    for (T& e : m) e *= s;
  }
  D operator-() const {
    D r(Self());
    r.Negate();
    return r;
  }
  void Negate() {
    for (T& e : m) e = -e;
  }

  // Exact comparison: a NaN element makes the matrices unequal.
  bool operator==(const D& o) const {
    for (int i = 0; i < N; ++i)
      if (!(m[i] == o.m[i])) return false;
    return true;
  }
  bool operator==(T s) const {
    for (const T& e : m)
      if (!(e == s)) return false;
    return true;
  }
  bool operator!=(const D& o) const { return !(*this == o); }
  bool operator!=(T s) const { return !(*this == s); }

  D& Zero() {
    *this = T(0);
    return static_cast<D&>(*this);
  }
  D& Max() {
    *this = std::numeric_limits<T>::max();
    return static_cast<D&>(*this);
  }

  // Column k is multiplied by factor k (this x diag); columns without a factor stay as they are.
  void ScaleInPlace(T s0) { MultiplyColumn(0, s0); }
  void ScaleInPlace(T s0, T s1) {
    ScaleInPlace(s0);
    MultiplyColumn(1, s1);
  }
  void ScaleInPlace(T s0, T s1, T s2)
    requires(Columns >= 3)
  {
    ScaleInPlace(s0, s1);
    MultiplyColumn(2, s2);
  }
  void ScaleInPlace(T s0, T s1, T s2, T s3)
    requires(Columns >= 4)
  {
    ScaleInPlace(s0, s1, s2);
    MultiplyColumn(3, s3);
  }
  void ScaleInPlace(const CVector2<T>& s) { ScaleInPlace(s.x, s.y); }
  void ScaleInPlace(const CVector3<T>& s)
    requires(Columns >= 3)
  {
    ScaleInPlace(s.x, s.y, s.z);
  }
  void ScaleInPlace(const CVector4<T>& s)
    requires(Columns >= 4)
  {
    ScaleInPlace(s.x, s.y, s.z, s.w);
  }

protected:
  // The Rows x Columns values row by row (all of row 0 first), stored column by column.
  void SetRows(const T (&values)[N]) {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Columns; ++c) m[c * Rows + r] = values[r * Columns + c];
  }
  // Column c from the first Rows components of v.
  template <typename V>
  void SetColumn(int c, const V& v) {
    T* column = m + c * Rows;
    column[0] = v.x;
    column[1] = v.y;
    if constexpr (Rows >= 3) column[2] = v.z;
    if constexpr (Rows >= 4) column[3] = v.w;
  }

private:
  void MultiplyColumn(int c, T f) {
    for (int r = 0; r < Rows; ++r) m[c * Rows + r] *= f;
  }


  const D& Self() const { return static_cast<const D&>(*this); }
};

}  // namespace QV::Math
