#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "math/CConstants.h"
#include "math/CMatrix.h"

using namespace QV::Math;

namespace {

// The uniform upload and the SIMD conversion read the element array as raw memory.
static_assert(std::is_trivially_copyable_v<CMatrix4<float>> && std::is_standard_layout_v<CMatrix4<double>>);
static_assert(sizeof(CMatrix2<float>) == 4 * sizeof(float) && sizeof(CMatrix3<double>) == 9 * sizeof(double));

template <typename T>
class CMatrixTyped : public ::testing::Test {};
using FloatTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(CMatrixTyped, FloatTypes);

template <typename M>
void ExpectElements(const M& a, std::initializer_list<double> expect, double tolerance = 0) {
  int i = 0;
  for (double e : expect) {
    if (tolerance == 0)
      EXPECT_EQ(a.m[i], e) << "element " << i;
    else
      EXPECT_NEAR(a.m[i], e, tolerance) << "element " << i;
    ++i;
  }
}

template <typename M>
void ExpectNearIdentity(const M& a, int n, double tolerance) {
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) EXPECT_NEAR(a.m[c * n + r], r == c ? 1.0 : 0.0, tolerance) << r << "," << c;
}

TYPED_TEST(CMatrixTyped, ScalarsAreTakenRowByRowAndStoredByColumn) {
  using T = TypeParam;
  ExpectElements(CMatrix2<T>(1, 2, 3, 4), {1, 3, 2, 4});
  ExpectElements(CMatrix3<T>(1, 2, 3, 4, 5, 6, 7, 8, 9), {1, 4, 7, 2, 5, 8, 3, 6, 9});
  ExpectElements(CMatrix4<T>(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16),
                 {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16});

  CMatrix3<T> s;
  s.Set(1, 2, 3, 4, 5, 6, 7, 8, 9);
  EXPECT_EQ(s, CMatrix3<T>(1, 2, 3, 4, 5, 6, 7, 8, 9));
  CMatrix2<T> s2;
  s2.Set(1, 2, 3, 4);
  EXPECT_EQ(s2, CMatrix2<T>(1, 2, 3, 4));
}

TYPED_TEST(CMatrixTyped, VectorsAreTakenAsColumns) {
  using T = TypeParam;
  ExpectElements(CMatrix2<T>(CVector2<T>(1, 2), CVector2<T>(3, 4)), {1, 2, 3, 4});
  ExpectElements(CMatrix3<T>(CVector3<T>(1, 2, 3), CVector3<T>(4, 5, 6), CVector3<T>(7, 8, 9)),
                 {1, 2, 3, 4, 5, 6, 7, 8, 9});
  ExpectElements(CMatrix4<T>(CVector4<T>(1, 2, 3, 4), CVector4<T>(5, 6, 7, 8), CVector4<T>(9, 10, 11, 12),
                             CVector4<T>(13, 14, 15, 16)),
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});

  // Setting a 4x4 from three columns overwrites column 3 and row 3 whatever they held.
  CMatrix4<T> m;
  m.Max();
  m.Set(CVector3<T>(1, 2, 3), CVector3<T>(4, 5, 6), CVector3<T>(7, 8, 9));
  ExpectElements(m, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1});

  CMatrix4<T> fromThree;
  fromThree.Max();
  fromThree.Set(CMatrix3<T>(1, 2, 3, 4, 5, 6, 7, 8, 9));
  ExpectElements(fromThree, {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1});
}

TYPED_TEST(CMatrixTyped, TranslationFromRowsEqualsTranslateAndMovesPoints) {
  using T = TypeParam;
  const CMatrix4<T> rows(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1);
  EXPECT_EQ(rows.m[12], T(5));
  EXPECT_EQ(rows.m[13], T(6));
  EXPECT_EQ(rows.m[14], T(7));
  CMatrix4<T> t;
  t.Translate(5, 6, 7);
  EXPECT_EQ(t, rows);
  EXPECT_EQ(CMatrix4<T>().Translate(CVector3<T>(5, 6, 7)), rows);
  EXPECT_EQ(rows * CVector3<T>(1, 2, 3), CVector3<T>(6, 8, 10));
  // The 4-vector product keeps w, and a direction (w = 0) is not moved.
  EXPECT_EQ(rows * CVector4<T>(1, 2, 3, 1), CVector4<T>(6, 8, 10, 1));
  EXPECT_EQ(rows * CVector4<T>(1, 2, 3, 0), CVector4<T>(1, 2, 3, 0));

  CMatrix3<T> t3;
  t3.Translate(4, 5);
  ExpectElements(t3, {1, 0, 0, 0, 1, 0, 4, 5, 1});
  EXPECT_EQ(CMatrix3<T>().Translate(CVector2<T>(4, 5)), t3);
  EXPECT_EQ(t3 * CVector3<T>(1, 1, 1), CVector3<T>(5, 6, 1));
}

TYPED_TEST(CMatrixTyped, ProductAppliesRightHandMatrixFirst) {
  using T = TypeParam;
  CMatrix4<T> s, t;
  s.Scale(2, 3, 4);
  t.Translate(1, 1, 1);
  EXPECT_EQ((s * t) * CVector3<T>(0, 0, 0), CVector3<T>(2, 3, 4));
  EXPECT_EQ((t * s) * CVector3<T>(0, 0, 0), CVector3<T>(1, 1, 1));

  // Element (r, c) = sum over k of A(r, k) B(k, c).
  const CMatrix2<T> a(1, 2, 3, 4), b(5, 6, 7, 8);
  EXPECT_EQ(a * b, CMatrix2<T>(19, 22, 43, 50));
  const CMatrix3<T> a3(1, 2, 0, 0, 1, 3, 4, 0, 1), b3(2, 0, 1, 1, 1, 0, 0, 3, 1);
  EXPECT_EQ(a3 * b3, CMatrix3<T>(4, 2, 1, 1, 10, 3, 8, 3, 5));
}

TYPED_TEST(CMatrixTyped, SelfProductUsesValuesFromBeforeTheCall) {
  using T = TypeParam;
  CMatrix2<T> m2(1, 2, 3, 4);
  const CMatrix2<T> sq2 = m2 * m2;
  m2 *= m2;
  EXPECT_EQ(m2, sq2);
  EXPECT_EQ(m2, CMatrix2<T>(7, 10, 15, 22));

  CMatrix3<T> m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
  const CMatrix3<T> sq3 = m3 * m3;
  m3 *= m3;
  EXPECT_EQ(m3, sq3);

  CMatrix4<T> m4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const CMatrix4<T> sq4 = m4 * m4;
  m4 *= m4;
  EXPECT_EQ(m4, sq4);
  EXPECT_EQ(m4.m[0], T(90));  // row 0 times column 0: 1 + 10 + 27 + 52
}

TYPED_TEST(CMatrixTyped, InverseRefusesDeterminantBelowThreshold) {
  using T = TypeParam;
  struct Case {
    T d;
    bool inverts;
  };
  // The threshold is absolute and the same for both precisions.
  const Case cases[] = {{T(5e-8), false}, {T(-5e-8), false}, {T(2e-7), true}, {T(-2e-7), true}, {0, false}};
  for (const Case& c : cases) {
    // The determinant is exactly d; the shear keeps the matrices from being diagonal.
    CMatrix2<T> m2(1, 1, 0, c.d);
    CMatrix3<T> m3(1, 1, 0, 0, 1, 0, 0, 0, c.d);
    CMatrix4<T> m4(1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, c.d);
    EXPECT_EQ(m2.Determinant(), c.d);
    EXPECT_EQ(m3.Determinant(), c.d);
    EXPECT_EQ(m4.Determinant(), c.d);
    const CMatrix2<T> o2(m2);
    const CMatrix3<T> o3(m3);
    const CMatrix4<T> o4(m4);

    EXPECT_EQ(m2.Inverse(), c.inverts) << c.d;
    EXPECT_EQ(m3.Inverse(), c.inverts) << c.d;
    EXPECT_EQ(m4.Inverse(), c.inverts) << c.d;
    if (c.inverts) {
      ExpectNearIdentity(o2 * m2, 2, 1e-4);
      ExpectNearIdentity(o3 * m3, 3, 1e-4);
      ExpectNearIdentity(o4 * m4, 4, 1e-4);
    } else {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(m2.m[i], o2.m[i]);
      for (int i = 0; i < 9; ++i) EXPECT_EQ(m3.m[i], o3.m[i]);
      for (int i = 0; i < 16; ++i) EXPECT_EQ(m4.m[i], o4.m[i]);
    }
  }
}

TYPED_TEST(CMatrixTyped, InverseOfGeneralMatrices) {
  using T = TypeParam;
  CMatrix2<T> m2(4, 7, 2, 6);
  CMatrix2<T> i2(m2);
  ASSERT_TRUE(i2.Inverse());
  ExpectElements(i2, {0.6, -0.2, -0.7, 0.4}, 1e-6);

  const CMatrix3<T> m3(2, -1, 0, -1, 2, -1, 0, -1, 2);
  CMatrix3<T> i3(m3);
  ASSERT_TRUE(i3.Inverse());
  ExpectNearIdentity(m3 * i3, 3, 1e-5);
  ExpectNearIdentity(i3 * m3, 3, 1e-5);

  const CMatrix4<T> m4(4, 3, 2, 1, 0, 1, -1, 2, 1, 0, 3, -2, 2, 1, 0, 5);
  EXPECT_NEAR(m4.Determinant(), 34, 1e-4);
  CMatrix4<T> i4(m4);
  ASSERT_TRUE(i4.Inverse());
  ExpectNearIdentity(m4 * i4, 4, 1e-5);
  ExpectNearIdentity(i4 * m4, 4, 1e-5);

  // A singular matrix (two equal rows) is refused.
  CMatrix4<T> singular(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 1, 5, 0, 2, 1);
  EXPECT_FALSE(singular.Inverse());
}

TYPED_TEST(CMatrixTyped, DeterminantOfProductIsProductOfDeterminants) {
  using T = TypeParam;
  const CMatrix3<T> a(1, 2, 3, 0, 1, 4, 5, 6, 0);
  EXPECT_EQ(a.Determinant(), T(1));
  const CMatrix4<T> b(2, 0, 1, 3, 1, 1, 0, 2, 0, 3, 1, 1, 1, 0, 2, 1);
  const CMatrix4<T> c(1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 2, 0, 1, 0, 1);
  EXPECT_NEAR((b * c).Determinant(), b.Determinant() * c.Determinant(), 1e-3);
  EXPECT_EQ(CMatrix2<T>(3, 8, 4, 6).Determinant(), T(-14));
}

TYPED_TEST(CMatrixTyped, InverseHomogenousInvertsRigidTransform) {
  using T = TypeParam;
  CMatrix4<T> rotation, translation;
  rotation.Rotate(T(0.7), CVector3<T>(1, 2, 3));
  translation.Translate(4, -5, 6);
  const CMatrix4<T> rigid = translation * rotation;

  CMatrix4<T> fast(rigid), full(rigid);
  fast.InverseHomogenous();
  ASSERT_TRUE(full.Inverse());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(fast.m[i], full.m[i], 1e-5) << i;
  ExpectNearIdentity(rigid * fast, 4, 1e-5);

  // Row 3 is reset whatever it held.
  CMatrix4<T> odd(rigid);
  odd.m[3] = 9;
  odd.m[7] = 9;
  odd.m[11] = 9;
  odd.m[15] = 9;
  odd.InverseHomogenous();
  EXPECT_EQ(odd.m[3], T(0));
  EXPECT_EQ(odd.m[7], T(0));
  EXPECT_EQ(odd.m[11], T(0));
  EXPECT_EQ(odd.m[15], T(1));
}

TYPED_TEST(CMatrixTyped, ScaleInPlaceScalesOnlyTheLeadingColumns) {
  using T = TypeParam;
  CMatrix3<T> m;
  m.Identity();
  m.ScaleInPlace(2);
  EXPECT_EQ(m, CMatrix3<T>().Scale(2, 1, 1));
  m.Identity();
  m.ScaleInPlace(2, 3);
  EXPECT_EQ(m, CMatrix3<T>().Scale(2, 3, 1));
  m.Identity();
  m.ScaleInPlace(CVector3<T>(2, 3, 4));
  EXPECT_EQ(m, CMatrix3<T>().Scale(CVector3<T>(2, 3, 4)));

  // this x diag: whole columns are scaled, not rows.
  CMatrix4<T> f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  f.ScaleInPlace(CVector4<T>(2, 1, 1, 10));
  EXPECT_EQ(f, CMatrix4<T>(2, 2, 3, 40, 10, 6, 7, 80, 18, 10, 11, 120, 26, 14, 15, 160));
  CMatrix4<T> g(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  g.ScaleInPlace(CVector2<T>(-1, 0));
  EXPECT_EQ(g, CMatrix4<T>(-1, 0, 3, 4, -5, 0, 7, 8, -9, 0, 11, 12, -13, 0, 15, 16));

  CMatrix2<T> m2(1, 2, 3, 4);
  m2.ScaleInPlace(3);
  EXPECT_EQ(m2, CMatrix2<T>(3, 2, 9, 4));
  m2.ScaleInPlace(CVector2<T>(1, 2));
  EXPECT_EQ(m2, CMatrix2<T>(3, 4, 9, 8));
}

TYPED_TEST(CMatrixTyped, TranslateInPlaceMultipliesByTranslationOnTheRight) {
  using T = TypeParam;
  CMatrix4<T> m;
  m.Scale(2, 2, 2);
  m.TranslateInPlace(1, 2, 3);
  EXPECT_EQ(m.m[12], T(2));
  EXPECT_EQ(m.m[13], T(4));
  EXPECT_EQ(m.m[14], T(6));
  EXPECT_EQ(m.m[15], T(1));

  const CMatrix4<T> base(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 1);
  struct Case {
    int offsets;
    T tx, ty, tz;
  };
  const Case cases[] = {{1, 3, 0, 0}, {2, 3, -2, 0}, {3, 3, -2, 5}};
  for (const Case& c : cases) {
    CMatrix4<T> a(base);
    if (c.offsets == 1) a.TranslateInPlace(c.tx);
    if (c.offsets == 2) a.TranslateInPlace(CVector2<T>(c.tx, c.ty));
    if (c.offsets == 3) a.TranslateInPlace(CVector3<T>(c.tx, c.ty, c.tz));
    EXPECT_EQ(a, base * CMatrix4<T>().Translate(c.tx, c.ty, c.tz)) << c.offsets;
  }

  const CMatrix3<T> base3(1, 2, 3, 4, 5, 6, 0, 0, 1);
  CMatrix3<T> a3(base3);
  a3.TranslateInPlace(CVector2<T>(2, -1));
  EXPECT_EQ(a3, base3 * CMatrix3<T>().Translate(2, -1));
  CMatrix3<T> b3(base3);
  b3.TranslateInPlace(2);
  EXPECT_EQ(b3, base3 * CMatrix3<T>().Translate(2, 0));
}

TYPED_TEST(CMatrixTyped, RotationsAreRightHanded) {
  using T = TypeParam;
  const T q = T(CConstants::HalfPI);
  struct Case {
    const char* name;
    CMatrix3<T> m;
    CVector3<T> in, out;
  };
  const Case cases[] = {
      {"X", CMatrix3<T>().RotateX(q), {0, 1, 0}, {0, 0, 1}},
      {"Y", CMatrix3<T>().RotateY(q), {0, 0, 1}, {1, 0, 0}},
      {"Z", CMatrix3<T>().RotateZ(q), {1, 0, 0}, {0, 1, 0}},
      {"axis z", CMatrix3<T>().Rotate(q, CVector3<T>(0, 0, 5)), {1, 0, 0}, {0, 1, 0}},
      {"axis -x", CMatrix3<T>().Rotate(q, CVector3<T>(-1, 0, 0)), {0, 1, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    const CVector3<T> r = c.m * c.in;
    EXPECT_NEAR(r.x, c.out.x, 1e-6) << c.name;
    EXPECT_NEAR(r.y, c.out.y, 1e-6) << c.name;
    EXPECT_NEAR(r.z, c.out.z, 1e-6) << c.name;
  }

  // The 4x4 forms embed the same blocks; the cosine/sine forms match the angle forms.
  const T a = T(0.3);
  EXPECT_EQ(CMatrix4<T>().RotateZ(a), CMatrix4<T>().RotateZ(std::cos(a), std::sin(a)));
}

TYPED_TEST(CMatrixTyped, FourByFourRotationsEmbedTheThreeByThreeBlock) {
  using T = TypeParam;
  const T a = T(0.3);
  const CVector3<T> axis(1, -2, 0.5);
  const CMatrix3<T> blocks[] = {CMatrix3<T>().RotateX(a), CMatrix3<T>().RotateY(a), CMatrix3<T>().RotateZ(a),
                                CMatrix3<T>().Rotate(a, axis)};
  const CMatrix4<T> fours[] = {CMatrix4<T>().RotateX(a), CMatrix4<T>().RotateY(a), CMatrix4<T>().RotateZ(a),
                               CMatrix4<T>().Rotate(a, axis)};
  for (int i = 0; i < 4; ++i) {
    CMatrix4<T> expect;
    expect.Set(blocks[i]);
    EXPECT_EQ(fours[i], expect) << i;
  }
  EXPECT_EQ(CMatrix3<T>().RotateY(a), CMatrix3<T>().RotateY(std::cos(a), std::sin(a)));
  EXPECT_EQ(CMatrix3<T>().Rotate(a, CVector3<T>(0, 0, 1)).m[1], std::sin(a));

  // 2x2 RotateZ stores c, s, -s, c.
  const T c = std::cos(a), s = std::sin(a);
  ExpectElements(CMatrix2<T>().RotateZ(a), {c, s, -s, c});
  EXPECT_EQ(CMatrix2<T>().RotateZ(T(0.5), T(0.25)), CMatrix2<T>(T(0.5), T(-0.25), T(0.25), T(0.5)));
}

TYPED_TEST(CMatrixTyped, RotateAboutZeroAxisIsScaledIdentity) {
  using T = TypeParam;
  const T a = T(0.9);
  CMatrix3<T> m;
  m.Rotate(a, CVector3<T>::Zero());
  EXPECT_EQ(m, CMatrix3<T>().Scale(std::cos(a), std::cos(a), std::cos(a)));
  CMatrix4<T> m4;
  m4.Rotate(a, CVector3<T>::Zero());
  EXPECT_EQ(m4, CMatrix4<T>().Scale(std::cos(a), std::cos(a), std::cos(a)));
}

TYPED_TEST(CMatrixTyped, ShearsFillTheNamedColumn) {
  using T = TypeParam;
  ExpectElements(CMatrix2<T>().ShearX(5), {1, 5, 0, 1});
  ExpectElements(CMatrix2<T>().ShearY(5), {1, 0, 5, 1});
  ExpectElements(CMatrix3<T>().ShearX(2, 3), {1, 2, 3, 0, 1, 0, 0, 0, 1});
  ExpectElements(CMatrix3<T>().ShearY(2, 3), {1, 0, 0, 2, 1, 3, 0, 0, 1});
  ExpectElements(CMatrix3<T>().ShearZ(2, 3), {1, 0, 0, 0, 1, 0, 2, 3, 1});
  EXPECT_EQ(CMatrix3<T>().ShearZ(2, 3), CMatrix3<T>().Translate(2, 3));
  ExpectElements(CMatrix4<T>().ShearX(2, 3, 4), {1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  ExpectElements(CMatrix4<T>().ShearY(2, 3, 4), {1, 0, 0, 0, 2, 1, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1});
  ExpectElements(CMatrix4<T>().ShearZ(2, 3, 4), {1, 0, 0, 0, 0, 1, 0, 0, 2, 3, 1, 4, 0, 0, 0, 1});
  EXPECT_EQ(CMatrix4<T>().ShearW(2, 3, 4), CMatrix4<T>().Translate(2, 3, 4));
}

TYPED_TEST(CMatrixTyped, FlipVerticallyMapsYToOneMinusY) {
  using T = TypeParam;
  CMatrix4<T> f;
  f.FlipVertically();
  ExpectElements(f, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1});
  EXPECT_EQ(f * CVector3<T>(T(0.25), T(0.25), 0), CVector3<T>(T(0.25), T(0.75), 0));
  EXPECT_EQ(f * CVector3<T>(1, 0, 0), CVector3<T>(1, 1, 0));
}

TYPED_TEST(CMatrixTyped, MatrixTimesVector) {
  using T = TypeParam;
  EXPECT_EQ(CMatrix2<T>(1, 2, 3, 4) * CVector2<T>(1, 1), CVector2<T>(3, 7));
  EXPECT_EQ(CMatrix3<T>(1, 2, 3, 4, 5, 6, 7, 8, 9) * CVector3<T>(1, 0, -1), CVector3<T>(-2, -2, -2));
  EXPECT_EQ(CMatrix4<T>(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16) * CVector4<T>(1, 1, 1, 1),
            CVector4<T>(10, 26, 42, 58));
  // The 3-vector is (x, y, z, 1) and the result is not divided by w.
  EXPECT_EQ(CMatrix4<T>(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16) * CVector3<T>(1, 1, 1),
            CVector3<T>(10, 26, 42));
}

TYPED_TEST(CMatrixTyped, ComparisonIsExactAndNaNIsUnequal) {
  using T = TypeParam;
  CMatrix3<T> a, b;
  a.Identity();
  b.Identity();
  EXPECT_TRUE(a == b);
  a.m[4] = std::numeric_limits<T>::quiet_NaN();
  b.m[4] = std::numeric_limits<T>::quiet_NaN();
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == a);

  CMatrix4<T> max, ordinary;
  max.Max();
  ordinary.Translate(1, 2, 3);
  EXPECT_TRUE(max != ordinary);
  EXPECT_TRUE(max == std::numeric_limits<T>::max());
  EXPECT_TRUE(CMatrix2<T>().Zero() == T(0));
  EXPECT_TRUE(CMatrix2<T>().Zero() == T(-0.0));
  EXPECT_TRUE(CMatrix2<T>(1, 1, 1, 2) != T(1));

  CMatrix2<T> z;
  z = T(3);
  EXPECT_EQ(z, CMatrix2<T>(3, 3, 3, 3));
}

TYPED_TEST(CMatrixTyped, ElementwiseAndScalarArithmetic) {
  using T = TypeParam;
  const CMatrix2<T> a(1, 2, 3, 4), b(10, 20, 30, 40);
  EXPECT_EQ(a + b, CMatrix2<T>(11, 22, 33, 44));
  EXPECT_EQ(b - a, CMatrix2<T>(9, 18, 27, 36));
  EXPECT_EQ(a + T(1), CMatrix2<T>(2, 3, 4, 5));
  EXPECT_EQ(a - T(1), CMatrix2<T>(0, 1, 2, 3));
  EXPECT_EQ(a * T(2), CMatrix2<T>(2, 4, 6, 8));
  EXPECT_EQ(-a, CMatrix2<T>(-1, -2, -3, -4));

  CMatrix4<T> c;
  c.Identity();
  c += T(1);
  c -= CMatrix4<T>().Identity();
  EXPECT_TRUE(c == T(1));
  c *= T(3);
  c -= T(1);
  EXPECT_TRUE(c == T(2));
  c += CMatrix4<T>().Zero();
  c.Negate();
  EXPECT_TRUE(c == T(-2));
}

TYPED_TEST(CMatrixTyped, TransposeSwapsRowsAndColumns) {
  using T = TypeParam;
  CMatrix2<T> a(1, 2, 3, 4);
  a.Transpose();
  EXPECT_EQ(a, CMatrix2<T>(1, 3, 2, 4));
  CMatrix3<T> b(1, 2, 3, 4, 5, 6, 7, 8, 9);
  b.Transpose();
  EXPECT_EQ(b, CMatrix3<T>(1, 4, 7, 2, 5, 8, 3, 6, 9));
  CMatrix4<T> c(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  c.Transpose();
  EXPECT_EQ(c, CMatrix4<T>(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
}

TEST(CMatrix, MaxHoldsTheLargestFiniteValue) {
  EXPECT_TRUE(CMatrix4<float>().Max() == 3.4028234663852886e38f);
  EXPECT_TRUE(CMatrix3<double>().Max() == 1.7976931348623157e308);
}

TEST(CMatrix, ConvertsToFloat4x4InStorageOrder) {
  const CMatrix4<float> f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const sFloat4x4 s = f;
  EXPECT_EQ(s.columns[0].x, 1.0f);
  EXPECT_EQ(s.columns[0].y, 5.0f);
  EXPECT_EQ(s.columns[3].x, 4.0f);
  EXPECT_EQ(s.columns[3].w, 16.0f);

  CMatrix4<double> d;
  d.Identity();
  d.m[13] = 1.0 / 3.0;
  const sFloat4x4 r = d;
  EXPECT_EQ(r.columns[3].y, static_cast<float>(1.0 / 3.0));
  EXPECT_EQ(r.columns[1].y, 1.0f);
}

TEST(CMatrixUtilities, ConvertsEveryElementInOrder) {
  CMatrix3<double> d3(1.0 / 3.0, 2, 3, 4, 5, 6, 7, 8, 1e-50);
  CMatrix3<float> f3;
  CMatrixUtilities::Convert(d3, f3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f3.m[i], static_cast<float>(d3.m[i])) << i;
  CMatrix3<double> back3;
  CMatrixUtilities::Convert(f3, back3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(back3.m[i], static_cast<double>(f3.m[i])) << i;

  CMatrix4<double> d4(0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6);
  CMatrix4<float> f4;
  CMatrixUtilities::Convert(d4, f4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(f4.m[i], static_cast<float>(d4.m[i])) << i;
  CMatrix4<double> back4;
  CMatrixUtilities::Convert(f4, back4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back4.m[i], static_cast<double>(f4.m[i])) << i;
}

}  // namespace
