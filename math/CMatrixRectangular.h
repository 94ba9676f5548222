#pragma once

// The rectangular matrices of 2-D affine work, over float and double: CMatrix2x3 (two rows, three columns)
// and CMatrix3x2 (three rows, two columns).
//
// Like the square matrices (math/CMatrix.h) the six elements are public in m and stored column by column:
// element k is row (k mod R), column (k div R), R the number of rows. Constructors and Set taking six
// scalars take them row by row; those taking vectors take columns. A CMatrix2x3 is a 2-D affine transform
// applied to (x, y, 1): its columns are the images of the x and y axes and the translation. Neither class
// has Identity, Transpose, Determinant or Inverse.

#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Math {

template <typename T>
class CMatrix2x3 : public CMatrixElements<T, 2, 3, CMatrix2x3<T>> {
public:
  using CMatrixElements<T, 2, 3, CMatrix2x3<T>>::m;
  using CMatrixElements<T, 2, 3, CMatrix2x3<T>>::operator=;
  using CMatrixElements<T, 2, 3, CMatrix2x3<T>>::operator*;
  using CMatrixElements<T, 2, 3, CMatrix2x3<T>>::operator*=;

  CMatrix2x3() = default;  // elements left uninitialised
  CMatrix2x3(T a1, T a2, T a3, T a4, T a5, T a6) { Set(a1, a2, a3, a4, a5, a6); }
  CMatrix2x3(const CVector2<T>& c0, const CVector2<T>& c1, const CVector2<T>& c2) { Set(c0, c1, c2); }
  CMatrix2x3(const CMatrix2x3&) = default;
  CMatrix2x3& operator=(const CMatrix2x3&) = default;

  // Row by row: rows (a1, a2, a3) and (a4, a5, a6).
  void Set(T a1, T a2, T a3, T a4, T a5, T a6) { this->SetRows({a1, a2, a3, a4, a5, a6}); }
  // Columns.
  void Set(const CVector2<T>& c0, const CVector2<T>& c1, const CVector2<T>& c2) {
    this->SetColumn(0, c0);
    this->SetColumn(1, c1);
    this->SetColumn(2, c2);
  }

  // this × o.
  CMatrix2x3 operator*(const CMatrix3<T>& o) const {
    CMatrix2x3 r;
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 2; ++row)
        r.m[c * 2 + row] = m[row] * o.m[c * 3] + m[2 + row] * o.m[c * 3 + 1] + m[4 + row] * o.m[c * 3 + 2];
    return r;
  }
  void operator*=(const CMatrix3<T>& o) { *this = *this * o; }
  // x column 0 + y column 1 + z column 2.
  CVector2<T> operator*(const CVector3<T>& v) const {
    return CVector2<T>(m[0] * v.x + m[2] * v.y + m[4] * v.z, m[1] * v.x + m[3] * v.y + m[5] * v.z);
  }
};

template <typename T>
class CMatrix3x2 : public CMatrixElements<T, 3, 2, CMatrix3x2<T>> {
public:
  using CMatrixElements<T, 3, 2, CMatrix3x2<T>>::m;
  using CMatrixElements<T, 3, 2, CMatrix3x2<T>>::operator=;
  using CMatrixElements<T, 3, 2, CMatrix3x2<T>>::operator*;
  using CMatrixElements<T, 3, 2, CMatrix3x2<T>>::operator*=;
  using CMatrixElements<T, 3, 2, CMatrix3x2<T>>::ScaleInPlace;

  CMatrix3x2() = default;  // elements left uninitialised
  CMatrix3x2(T a1, T a2, T a3, T a4, T a5, T a6) { Set(a1, a2, a3, a4, a5, a6); }
  CMatrix3x2(const CVector3<T>& c0, const CVector3<T>& c1) { Set(c0, c1); }
  CMatrix3x2(const CMatrix3x2&) = default;
  CMatrix3x2& operator=(const CMatrix3x2&) = default;

  // Row by row: rows (a1, a2), (a3, a4), (a5, a6).
  void Set(T a1, T a2, T a3, T a4, T a5, T a6) { this->SetRows({a1, a2, a3, a4, a5, a6}); }
  // Columns.
  void Set(const CVector3<T>& c0, const CVector3<T>& c1) {
    this->SetColumn(0, c0);
    this->SetColumn(1, c1);
  }

  // this × o.
  CMatrix3x2 operator*(const CMatrix2<T>& o) const {
    CMatrix3x2 r;
    for (int c = 0; c < 2; ++c)
      for (int row = 0; row < 3; ++row) r.m[c * 3 + row] = m[row] * o.m[c * 2] + m[3 + row] * o.m[c * 2 + 1];
    return r;
  }
  void operator*=(const CMatrix2<T>& o) { *this = *this * o; }
  CVector3<T> operator*(const CVector2<T>& v) const {
    return CVector3<T>(m[0] * v.x + m[3] * v.y, m[1] * v.x + m[4] * v.y, m[2] * v.x + m[5] * v.y);
  }

  // Column k is multiplied by factor k. The matrix has two columns, so a third factor has nothing to scale
  // and is ignored.
  void ScaleInPlace(T s0, T s1, T /*s2*/) { ScaleInPlace(s0, s1); }
  void ScaleInPlace(const CVector3<T>& s) { ScaleInPlace(s.x, s.y); }
};

extern template class CMatrix2x3<float>;
extern template class CMatrix2x3<double>;
extern template class CMatrix3x2<float>;
extern template class CMatrix3x2<double>;

}  // namespace QV::Math
