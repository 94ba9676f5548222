#include <gtest/gtest.h>

#include <limits>

#include "math/CMatrixRectangular.h"

namespace QV::Math {
namespace {

using M23 = CMatrix2x3<double>;
using M32 = CMatrix3x2<double>;

TEST(CMatrix2x3, StorageAndAffineProduct) {
  const M23 a(1, 0, 5, 0, 1, 7);
  EXPECT_EQ(a.m[4], 5.0);
  EXPECT_EQ(a.m[5], 7.0);
  EXPECT_EQ(a * CVector3<double>(2, 3, 1), CVector2<double>(7, 10));
  EXPECT_EQ(a * CVector3<double>(2, 3, 0), CVector2<double>(2, 3));
  const M23 columns(CVector2<double>(1, 0), CVector2<double>(0, 1), CVector2<double>(5, 7));
  EXPECT_EQ(columns, a);
  M23 b;
  b.Set(1, 2, 3, 4, 5, 6);
  const double stored[] = {1, 4, 2, 5, 3, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.m[i], stored[i]) << i;
}

TEST(CMatrix2x3, ProductWithSquareMatrix) {
  const M23 a(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(a * CMatrix3<double>().Identity(), a);
  // (1 2 3; 4 5 6) x (1 0 0; 0 2 0; 1 0 1) = (4 4 3; 10 10 6)
  const CMatrix3<double> m(1, 0, 0, 0, 2, 0, 1, 0, 1);
  EXPECT_EQ(a * m, M23(4, 4, 3, 10, 10, 6));
  M23 b(a);
  b *= m;
  EXPECT_EQ(b, M23(4, 4, 3, 10, 10, 6));
}

TEST(CMatrix2x3, ArithmeticComparisonAndSetters) {
  const M23 a(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(a + a, a * 2.0);
  EXPECT_EQ(a - a, 0.0);
  EXPECT_EQ(a + 1.0, M23(2, 3, 4, 5, 6, 7));
  EXPECT_EQ(a - 1.0, M23(0, 1, 2, 3, 4, 5));
  EXPECT_EQ(-a, M23(-1, -2, -3, -4, -5, -6));
  M23 b(a);
  b += a;
  b -= 1.0;
  b *= 0.5;
  EXPECT_EQ(b, M23(0.5, 1.5, 2.5, 3.5, 4.5, 5.5));
  b.Negate();
  EXPECT_EQ(b.m[0], -0.5);
  EXPECT_NE(a, b);
  b = 3.0;
  EXPECT_EQ(b, 3.0);
  EXPECT_NE(b, 2.0);
  EXPECT_EQ(b.Zero(), 0.0);
  EXPECT_EQ(b.Max(), std::numeric_limits<double>::max());
  M23 nan(a);
  nan.m[2] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(nan, nan);
}

TEST(CMatrix2x3, ScaleInPlace) {
  M23 a(1, 1, 1, 1, 1, 1);
  a.ScaleInPlace(2.0);
  EXPECT_EQ(a, M23(2, 1, 1, 2, 1, 1));
  a.ScaleInPlace(CVector2<double>(1, 3));
  EXPECT_EQ(a, M23(2, 3, 1, 2, 3, 1));
  a.ScaleInPlace(CVector3<double>(1, 1, 4));
  EXPECT_EQ(a, M23(2, 3, 4, 2, 3, 4));
}

TEST(CMatrix3x2, StorageProductsAndScale) {
  const M32 a(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(a * CVector2<double>(1, 1), CVector3<double>(3, 7, 11));
  M32 b;
  b.Set(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(b, a);
  EXPECT_EQ(M32(CVector3<double>(1, 3, 5), CVector3<double>(2, 4, 6)), a);
  EXPECT_EQ(a * CMatrix2<double>().Identity(), a);
  // (1 2; 3 4; 5 6) x (0 1; 1 0) swaps the columns.
  M32 c(a);
  c *= CMatrix2<double>(0, 1, 1, 0);
  EXPECT_EQ(c, M32(2, 1, 4, 3, 6, 5));

  M32 ones(1, 1, 1, 1, 1, 1);
  ones.ScaleInPlace(2.0, 3.0);
  EXPECT_EQ(ones, M32(2, 3, 2, 3, 2, 3));
  // A third factor has no column to scale.
  M32 three(1, 1, 1, 1, 1, 1);
  three.ScaleInPlace(CVector3<double>(2, 3, 5));
  EXPECT_EQ(three, M32(2, 3, 2, 3, 2, 3));
  three.ScaleInPlace(1.0, 1.0, 7.0);
  EXPECT_EQ(three, M32(2, 3, 2, 3, 2, 3));
  EXPECT_EQ(a + 1.0f, M32(2, 3, 4, 5, 6, 7));
}

TEST(CMatrixRectangular, FloatInstances) {
  const CMatrix2x3<float> a(1, 0, 5, 0, 1, 7);
  EXPECT_EQ(a * CVector3<float>(2, 3, 1), CVector2<float>(7, 10));
  const CMatrix3x2<float> b(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(b * CVector2<float>(1, 1), CVector3<float>(3, 7, 11));
}

}  // namespace
}  // namespace QV::Math
