#pragma once

// The square matrix value types (2x2, 3x3, 4x4) over float and double, and CMatrixUtilities, which converts
// between the two precisions.
//
// Elements are public in the array m and stored column by column: element k is row (k mod N), column
// (k div N). A 4x4 affine transform keeps its translation in m[12..14]. Matrices act on column vectors
// (M v), and A * B applies B first. Constructors and Set taking N x N scalars take them row by row; those
// taking vectors take columns. "Setters" (Identity, Scale, Rotate...) overwrite every element and return
// the matrix.

#include <cmath>
#include <limits>

#include "math/CMatrixElements.h"
#include "math/CVector.h"
#include "math/SIMDTypes.h"

namespace QV::Math {

template <typename T>
class CMatrix2 : public CMatrixElements<T, 2, 2, CMatrix2<T>> {
public:
  using CMatrixElements<T, 2, 2, CMatrix2<T>>::m;
  using CMatrixElements<T, 2, 2, CMatrix2<T>>::operator=;
  using CMatrixElements<T, 2, 2, CMatrix2<T>>::operator*;
  using CMatrixElements<T, 2, 2, CMatrix2<T>>::operator*=;

  CMatrix2() = default;  // elements left uninitialised
  CMatrix2(T a, T b, T c, T d) { Set(a, b, c, d); }
  CMatrix2(const CVector2<T>& c0, const CVector2<T>& c1) : CMatrix2(c0.x, c1.x, c0.y, c1.y) {}
  CMatrix2(const CMatrix2&) = default;
  CMatrix2& operator=(const CMatrix2&) = default;

  // Row by row.
  void Set(T a, T b, T c, T d) { this->SetRows({a, b, c, d}); }

  CMatrix2 operator*(const CMatrix2& o) const {
    CMatrix2 r;
    for (int c = 0; c < 2; ++c)
      for (int row = 0; row < 2; ++row) r.m[c * 2 + row] = m[row] * o.m[c * 2] + m[2 + row] * o.m[c * 2 + 1];
    return r;
  }
  void operator*=(const CMatrix2& o) { *this = *this * o; }
  CVector2<T> operator*(const CVector2<T>& v) const {
    return CVector2<T>(m[0] * v.x + m[2] * v.y, m[1] * v.x + m[3] * v.y);
  }

  CMatrix2& Identity() {
    Set(1, 0, 0, 1);
    return *this;
  }
  CMatrix2& Scale(const CVector2<T>& s) {
    Set(s.x, 0, 0, s.y);
    return *this;
  }
  CMatrix2& RotateZ(T angle) { return RotateZ(std::cos(angle), std::sin(angle)); }
  CMatrix2& RotateZ(T c, T s) {
    Set(c, -s, s, c);
    return *this;
  }
  CMatrix2& ShearX(T f) {
    Set(1, 0, f, 1);
    return *this;
  }
  CMatrix2& ShearY(T f) {
    Set(1, f, 0, 1);
    return *this;
  }

  void Transpose() {
    const T t = m[1];
    m[1] = m[2];
    m[2] = t;
  }

  T Determinant() const { return m[0] * m[3] - m[2] * m[1]; }

  // Leaves the matrix unchanged and returns false when |determinant| is below 1e-7.
  bool Inverse() {
    const T d = Determinant();
    if (std::fabs(static_cast<double>(d)) < 1e-7) return false;
    const T k = T(1) / d;
    const CMatrix2 a(*this);
    m[0] = a.m[3] * k;
    m[1] = -a.m[1] * k;
    m[2] = -a.m[2] * k;
    m[3] = a.m[0] * k;
    return true;
  }
};

template <typename T>
class CMatrix3 : public CMatrixElements<T, 3, 3, CMatrix3<T>> {
public:
  using CMatrixElements<T, 3, 3, CMatrix3<T>>::m;
  using CMatrixElements<T, 3, 3, CMatrix3<T>>::operator=;
  using CMatrixElements<T, 3, 3, CMatrix3<T>>::operator*;
  using CMatrixElements<T, 3, 3, CMatrix3<T>>::operator*=;

  CMatrix3() = default;  // elements left uninitialised
  CMatrix3(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9) { Set(a1, a2, a3, a4, a5, a6, a7, a8, a9); }
  CMatrix3(const CVector3<T>& c0, const CVector3<T>& c1, const CVector3<T>& c2) { Set(c0, c1, c2); }
  CMatrix3(const CMatrix3&) = default;
  CMatrix3& operator=(const CMatrix3&) = default;

  // Row by row.
  void Set(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9) {
    this->SetRows({a1, a2, a3, a4, a5, a6, a7, a8, a9});
  }
  // Columns.
  void Set(const CVector3<T>& c0, const CVector3<T>& c1, const CVector3<T>& c2) {
    this->SetColumn(0, c0);
    this->SetColumn(1, c1);
    this->SetColumn(2, c2);
  }

  CMatrix3 operator*(const CMatrix3& o) const {
    CMatrix3 r;
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row)
        r.m[c * 3 + row] = m[row] * o.m[c * 3] + m[3 + row] * o.m[c * 3 + 1] + m[6 + row] * o.m[c * 3 + 2];
    return r;
  }
  void operator*=(const CMatrix3& o) { *this = *this * o; }
  CVector3<T> operator*(const CVector3<T>& v) const {
    return CVector3<T>(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                       m[2] * v.x + m[5] * v.y + m[8] * v.z);
  }

  CMatrix3& Identity() { return Scale(T(1), T(1), T(1)); }
  CMatrix3& Scale(T x, T y, T z) {
    // clang-format off
    Set(x, 0, 0,
        0, y, 0,
        0, 0, z);
    // clang-format on
    return *this;
  }
  CMatrix3& Scale(const CVector3<T>& s) { return Scale(s.x, s.y, s.z); }
  // A 2-D homogeneous translation.
  CMatrix3& Translate(T x, T y) {
    // clang-format off
    Set(1, 0, x,
        0, 1, y,
        0, 0, 1);
    // clang-format on
    return *this;
  }
  CMatrix3& Translate(const CVector2<T>& t) { return Translate(t.x, t.y); }

  // Right-handed rotation about axis (normalised on a copy; a zero axis gives cos(angle) times identity).
  CMatrix3& Rotate(T angle, const CVector3<T>& axis) {
    CVector3<T> u(axis);
    u.Normalize();
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    const T t = T(1) - c;
    const T x = u.x, y = u.y, z = u.z;
    // clang-format off
    Set(c + x * x * t, x * y * t - z * s, x * z * t + y * s,
        x * y * t + z * s, c + y * y * t, y * z * t - x * s,
        x * z * t - y * s, y * z * t + x * s, c + z * z * t);
    // clang-format on
    return *this;
  }
  CMatrix3& RotateX(T angle) { return RotateX(std::cos(angle), std::sin(angle)); }
  CMatrix3& RotateY(T angle) { return RotateY(std::cos(angle), std::sin(angle)); }
  CMatrix3& RotateZ(T angle) { return RotateZ(std::cos(angle), std::sin(angle)); }
  CMatrix3& RotateX(T c, T s) {
    // clang-format off
    Set(1, 0, 0,
        0, c, -s,
        0, s, c);
    // clang-format on
    return *this;
  }
  CMatrix3& RotateY(T c, T s) {
    // clang-format off
    Set(c, 0, s,
        0, 1, 0,
        -s, 0, c);
    // clang-format on
    return *this;
  }
  CMatrix3& RotateZ(T c, T s) {
    // clang-format off
    Set(c, -s, 0,
        s, c, 0,
        0, 0, 1);
    // clang-format on
    return *this;
  }

  // The factors go into the column of the named axis, around its diagonal 1.
  CMatrix3& ShearX(T a, T b) {
    Set(CVector3<T>(1, a, b), CVector3<T>(0, 1, 0), CVector3<T>(0, 0, 1));
    return *this;
  }
  CMatrix3& ShearY(T a, T b) {
    Set(CVector3<T>(1, 0, 0), CVector3<T>(a, 1, b), CVector3<T>(0, 0, 1));
    return *this;
  }
  CMatrix3& ShearZ(T a, T b) {
    Set(CVector3<T>(1, 0, 0), CVector3<T>(0, 1, 0), CVector3<T>(a, b, 1));
    return *this;
  }

  // this x translation: the last column becomes tx column 0 + ty column 1 + column 2.
  void TranslateInPlace(T tx) {
    for (int r = 0; r < 3; ++r) m[6 + r] = m[r] * tx + m[6 + r];
  }
  void TranslateInPlace(T tx, T ty) {
    for (int r = 0; r < 3; ++r) m[6 + r] = m[r] * tx + m[3 + r] * ty + m[6 + r];
  }
  void TranslateInPlace(const CVector2<T>& t) { TranslateInPlace(t.x, t.y); }

  void Transpose() {
    T t;
    t = m[1];
    m[1] = m[3];
    m[3] = t;
    t = m[2];
    m[2] = m[6];
    m[6] = t;
    t = m[5];
    m[5] = m[7];
    m[7] = t;
  }

  T Determinant() const {
    return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[6] * m[4]);
  }

  // Leaves the matrix unchanged and returns false when |determinant| is below 1e-7.
  bool Inverse() {
    const T d = Determinant();
    if (std::fabs(static_cast<double>(d)) < 1e-7) return false;
    const T k = T(1) / d;
    // The adjugate formula is the same whichever way the array is read, as the inverse of the
    // transpose is the transpose of the inverse.
    const T* a = m;
    const T r0 = a[4] * a[8] - a[5] * a[7];
    const T r1 = a[2] * a[7] - a[1] * a[8];
    const T r2 = a[1] * a[5] - a[2] * a[4];
    const T r3 = a[5] * a[6] - a[3] * a[8];
    const T r4 = a[0] * a[8] - a[2] * a[6];
    const T r5 = a[2] * a[3] - a[0] * a[5];
    const T r6 = a[3] * a[7] - a[4] * a[6];
    const T r7 = a[1] * a[6] - a[0] * a[7];
    const T r8 = a[0] * a[4] - a[1] * a[3];
    m[0] = r0 * k;
    m[1] = r1 * k;
    m[2] = r2 * k;
    m[3] = r3 * k;
    m[4] = r4 * k;
    m[5] = r5 * k;
    m[6] = r6 * k;
    m[7] = r7 * k;
    m[8] = r8 * k;
    return true;
  }
};

template <typename T>
class CMatrix4 : public CMatrixElements<T, 4, 4, CMatrix4<T>> {
public:
  using CMatrixElements<T, 4, 4, CMatrix4<T>>::m;
  using CMatrixElements<T, 4, 4, CMatrix4<T>>::operator=;
  using CMatrixElements<T, 4, 4, CMatrix4<T>>::operator*;
  using CMatrixElements<T, 4, 4, CMatrix4<T>>::operator*=;

  CMatrix4() = default;  // elements left uninitialised
  CMatrix4(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9, T a10, T a11, T a12, T a13, T a14, T a15, T a16) {
    Set(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16);
  }
  CMatrix4(const CVector4<T>& c0, const CVector4<T>& c1, const CVector4<T>& c2, const CVector4<T>& c3)
      : CMatrix4(c0.x, c1.x, c2.x, c3.x, c0.y, c1.y, c2.y, c3.y, c0.z, c1.z, c2.z, c3.z, c0.w, c1.w, c2.w, c3.w) {}
  CMatrix4(const CMatrix4&) = default;
  CMatrix4& operator=(const CMatrix4&) = default;

  // Row by row: a4, a8 and a12 are the translation.
  void Set(T a1, T a2, T a3, T a4, T a5, T a6, T a7, T a8, T a9, T a10, T a11, T a12, T a13, T a14, T a15, T a16) {
    this->SetRows({a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16});
  }
  // Columns 0-2 from the vectors (0 in row 3); column 3 becomes (0, 0, 0, 1).
  void Set(const CVector3<T>& c0, const CVector3<T>& c1, const CVector3<T>& c2) {
    this->SetColumn(0, CVector4<T>(c0, T(0)));
    this->SetColumn(1, CVector4<T>(c1, T(0)));
    this->SetColumn(2, CVector4<T>(c2, T(0)));
    this->SetColumn(3, CVector4<T>(T(0), T(0), T(0), T(1)));
  }
  // The upper-left 3x3 from a, the rest that of the identity.
  void Set(const CMatrix3<T>& a) {
    Set(CVector3<T>(a.m[0], a.m[1], a.m[2]), CVector3<T>(a.m[3], a.m[4], a.m[5]), CVector3<T>(a.m[6], a.m[7], a.m[8]));
  }

  CMatrix4 operator*(const CMatrix4& o) const {
    CMatrix4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row)
        r.m[c * 4 + row] = m[row] * o.m[c * 4] + m[4 + row] * o.m[c * 4 + 1] + m[8 + row] * o.m[c * 4 + 2] +
                           m[12 + row] * o.m[c * 4 + 3];
    return r;
  }
  void operator*=(const CMatrix4& o) { *this = *this * o; }
  CVector4<T> operator*(const CVector4<T>& v) const {
    return CVector4<T>(
        m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
        m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w);
  }
  // M (x, y, z, 1) without the fourth component: no division by w.
  CVector3<T> operator*(const CVector3<T>& v) const {
    return CVector3<T>(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                       m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
  }

  CMatrix4& Identity() { return Scale(T(1), T(1), T(1)); }
  CMatrix4& Scale(T x, T y, T z) {
    // clang-format off
    Set(x, 0, 0, 0,
        0, y, 0, 0,
        0, 0, z, 0,
        0, 0, 0, 1);
    // clang-format on
    return *this;
  }
  CMatrix4& Scale(const CVector3<T>& s) { return Scale(s.x, s.y, s.z); }
  CMatrix4& Translate(T x, T y, T z) {
    // clang-format off
    Set(1, 0, 0, x,
        0, 1, 0, y,
        0, 0, 1, z,
        0, 0, 0, 1);
    // clang-format on
    return *this;
  }
  CMatrix4& Translate(const CVector3<T>& t) { return Translate(t.x, t.y, t.z); }

  // See CMatrix3::Rotate; row 3 and column 3 are those of the identity.
  CMatrix4& Rotate(T angle, const CVector3<T>& axis) {
    CMatrix3<T> r;
    r.Rotate(angle, axis);
    Set(r);
    return *this;
  }
  CMatrix4& RotateX(T angle) { return RotateX(std::cos(angle), std::sin(angle)); }
  CMatrix4& RotateY(T angle) { return RotateY(std::cos(angle), std::sin(angle)); }
  CMatrix4& RotateZ(T angle) { return RotateZ(std::cos(angle), std::sin(angle)); }
  CMatrix4& RotateX(T c, T s) {
    // clang-format off
    Set(1, 0, 0, 0,
        0, c, -s, 0,
        0, s, c, 0,
        0, 0, 0, 1);
    // clang-format on
    return *this;
  }
  CMatrix4& RotateY(T c, T s) {
    // clang-format off
    Set(c, 0, s, 0,
        0, 1, 0, 0,
        -s, 0, c, 0,
        0, 0, 0, 1);
    // clang-format on
    return *this;
  }
  CMatrix4& RotateZ(T c, T s) {
    // clang-format off
    Set(c, -s, 0, 0,
        s, c, 0, 0,
        0, 0, 1, 0,
        0, 0, 0, 1);
    // clang-format on
    return *this;
  }

  // The factors go into the column of the named axis, around its diagonal 1.
  CMatrix4& ShearX(T a, T b, T c) {
    *this =
        CMatrix4(CVector4<T>(1, a, b, c), CVector4<T>(0, 1, 0, 0), CVector4<T>(0, 0, 1, 0), CVector4<T>(0, 0, 0, 1));
    return *this;
  }
  CMatrix4& ShearY(T a, T b, T c) {
    *this =
        CMatrix4(CVector4<T>(1, 0, 0, 0), CVector4<T>(a, 1, b, c), CVector4<T>(0, 0, 1, 0), CVector4<T>(0, 0, 0, 1));
    return *this;
  }
  CMatrix4& ShearZ(T a, T b, T c) {
    *this =
        CMatrix4(CVector4<T>(1, 0, 0, 0), CVector4<T>(0, 1, 0, 0), CVector4<T>(a, b, 1, c), CVector4<T>(0, 0, 0, 1));
    return *this;
  }
  CMatrix4& ShearW(T a, T b, T c) {
    *this =
        CMatrix4(CVector4<T>(1, 0, 0, 0), CVector4<T>(0, 1, 0, 0), CVector4<T>(0, 0, 1, 0), CVector4<T>(a, b, c, 1));
    return *this;
  }

  // Maps (x, y) to (x, 1 - y): turns image rows upside down in unit texture space.
  CMatrix4& FlipVertically() {
    Identity();
    m[5] = -1;
    m[13] = 1;
    return *this;
  }

  // this x translation: column 3 becomes tx column 0 + ty column 1 + tz column 2 + column 3.
  void TranslateInPlace(T tx) {
    for (int r = 0; r < 4; ++r) m[12 + r] = m[r] * tx + m[12 + r];
  }
  void TranslateInPlace(T tx, T ty) {
    for (int r = 0; r < 4; ++r) m[12 + r] = m[r] * tx + m[4 + r] * ty + m[12 + r];
  }
  void TranslateInPlace(T tx, T ty, T tz) {
    for (int r = 0; r < 4; ++r) m[12 + r] = m[r] * tx + m[4 + r] * ty + m[8 + r] * tz + m[12 + r];
  }
  void TranslateInPlace(const CVector2<T>& t) { TranslateInPlace(t.x, t.y); }
  void TranslateInPlace(const CVector3<T>& t) { TranslateInPlace(t.x, t.y, t.z); }

  void Transpose() {
    for (int c = 1; c < 4; ++c)
      for (int r = 0; r < c; ++r) {
        const T t = m[c * 4 + r];
        m[c * 4 + r] = m[r * 4 + c];
        m[r * 4 + c] = t;
      }
  }

  // Cofactor expansion along column 0.
  T Determinant() const { return m[0] * Minor(0, 0) - m[1] * Minor(1, 0) + m[2] * Minor(2, 0) - m[3] * Minor(3, 0); }

  // Leaves the matrix unchanged and returns false when |determinant| is below 1e-7.
  bool Inverse() {
    const T d = Determinant();
    if (std::fabs(static_cast<double>(d)) < 1e-7) return false;
    const T k = T(1) / d;
    CMatrix4 adjugate;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        const T minor = Minor(c, r);  // transposed cofactor
        adjugate.m[c * 4 + r] = ((r + c) & 1) ? -minor : minor;
      }
    for (int i = 0; i < 16; ++i) m[i] = adjugate.m[i] * k;
    return true;
  }

  // Inverse of a rigid transform [R t; 0 1] with orthonormal R: [R^T, -R^T t; 0 1]. No determinant is
  // taken, so a matrix that is not rigid gets a result that is not its inverse.
  void InverseHomogenous() {
    const T tx = m[12], ty = m[13], tz = m[14];
    T t;
    t = m[1];
    m[1] = m[4];
    m[4] = t;
    t = m[2];
    m[2] = m[8];
    m[8] = t;
    t = m[6];
    m[6] = m[9];
    m[9] = t;
    // Row r of the new R is column r of the old one, now stored at m[r], m[4 + r], m[8 + r].
    m[12] = -(m[0] * tx + m[4] * ty + m[8] * tz);
    m[13] = -(m[1] * tx + m[5] * ty + m[9] * tz);
    m[14] = -(m[2] * tx + m[6] * ty + m[10] * tz);
    m[3] = 0;
    m[7] = 0;
    m[11] = 0;
    m[15] = 1;
  }

  // The same sixteen elements in the same order; the double matrix rounds each to float.
  operator sFloat4x4() const {
    sFloat4x4 r;
    for (int c = 0; c < 4; ++c)
      r.columns[c] = sFloat4{static_cast<float>(m[c * 4]), static_cast<float>(m[c * 4 + 1]),
                             static_cast<float>(m[c * 4 + 2]), static_cast<float>(m[c * 4 + 3])};
    return r;
  }

private:
  // Determinant of the 3x3 matrix left when row skipRow and column skipColumn are removed.
  T Minor(int skipRow, int skipColumn) const {
    T a[9];
    int n = 0;
    for (int c = 0; c < 4; ++c) {
      if (c == skipColumn) continue;
      for (int r = 0; r < 4; ++r)
        if (r != skipRow) a[n++] = m[c * 4 + r];
    }
    return a[0] * (a[4] * a[8] - a[7] * a[5]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[6] * a[4]);
  }
};

// Converts 3x3 and 4x4 matrices between float and double, element by element in storage order (narrowing
// rounds to nearest).
class CMatrixUtilities {
public:
  static void Convert(const CMatrix3<double>& in, CMatrix3<float>& out);
  static void Convert(const CMatrix3<float>& in, CMatrix3<double>& out);
  static void Convert(const CMatrix4<double>& in, CMatrix4<float>& out);
  static void Convert(const CMatrix4<float>& in, CMatrix4<double>& out);
};

// Vector-times-matrix members of the vectors (declared in math/CVector.h): component j of the result is
// the vector's dot product with stored column j, i.e. the row vector times the matrix.

template <typename T>
inline CVector2<T> CVector2<T>::operator*(const CMatrix2<T>& a) const {
  return CVector2<T>(x * a.m[0] + y * a.m[1], x * a.m[2] + y * a.m[3]);
}

template <typename T>
inline void CVector2<T>::RotatePointAroundOrigin(T angle, const CVector2<T>& p, CVector2<T>& out) {
  CMatrix2<T> r;
  r.RotateZ(-angle);
  out = p * r;
}

template <typename T>
inline CVector3<T> CVector3<T>::operator*(const CMatrix3<T>& a) const {
  return CVector3<T>(x * a.m[0] + y * a.m[1] + z * a.m[2], x * a.m[3] + y * a.m[4] + z * a.m[5],
                     x * a.m[6] + y * a.m[7] + z * a.m[8]);
}

template <typename T>
inline CVector3<T> CVector3<T>::operator*(const CMatrix4<T>& a) const {
  return CVector3<T>(x * a.m[0] + y * a.m[1] + z * a.m[2] + a.m[3], x * a.m[4] + y * a.m[5] + z * a.m[6] + a.m[7],
                     x * a.m[8] + y * a.m[9] + z * a.m[10] + a.m[11]);
}

template <typename T>
inline void CVector3<T>::RotatePointAroundVector(const CVector3<T>& axis, T angle, const CVector3<T>& p,
                                                 CVector3<T>& out) {
  CMatrix3<T> r;
  r.Rotate(-angle, axis);
  out = p * r;
}

template <typename T>
inline CVector4<T> CVector4<T>::operator*(const CMatrix4<T>& a) const {
  return CVector4<T>(
      x * a.m[0] + y * a.m[1] + z * a.m[2] + w * a.m[3], x * a.m[4] + y * a.m[5] + z * a.m[6] + w * a.m[7],
      x * a.m[8] + y * a.m[9] + z * a.m[10] + w * a.m[11], x * a.m[12] + y * a.m[13] + z * a.m[14] + w * a.m[15]);
}

// The vectors (math/CVector.h) and matrices are made once, in the library.
extern template class CVector2<float>;
extern template class CVector2<double>;
extern template class CVector3<float>;
extern template class CVector3<double>;
extern template class CVector4<float>;
extern template class CVector4<double>;
extern template class CMatrix2<float>;
extern template class CMatrix2<double>;
extern template class CMatrix3<float>;
extern template class CMatrix3<double>;
extern template class CMatrix4<float>;
extern template class CMatrix4<double>;

}  // namespace QV::Math
