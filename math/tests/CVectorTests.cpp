#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "math/CConstants.h"
#include "math/CVector.h"

using namespace QV::Math;

namespace {

template <typename T>
constexpr T kNaN = std::numeric_limits<T>::quiet_NaN();
template <typename T>
constexpr T kInf = std::numeric_limits<T>::infinity();

// The components travel as raw memory (vertex arrays, uniforms, the SIMD conversion).
static_assert(std::is_trivially_copyable_v<CVector2<float>> && std::is_trivially_copyable_v<CVector4<double>>);
static_assert(sizeof(CVector3<float>) == 3 * sizeof(float) && sizeof(CVector4<double>) == 4 * sizeof(double));
static_assert(std::is_same_v<decltype(CVector2<float>().Z(CVector2<float>())), double>);

template <typename T>
class CVectorTyped : public ::testing::Test {};
using FloatTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(CVectorTyped, FloatTypes);

TYPED_TEST(CVectorTyped, NormalizeReturnsOldLengthAndLeavesZeroAlone) {
  using T = TypeParam;
  struct Case {
    T x, y;
    T expectX, expectY, expectReturn;
  };
  const Case cases[] = {
      {3, 4, T(0.6), T(0.8), 5},
      {0, 0, 0, 0, 0},
      {0, -2, 0, -1, 2},
  };
  for (const Case& c : cases) {
    CVector2<T> v(c.x, c.y);
    const T r = v.Normalize();
    EXPECT_EQ(r, c.expectReturn) << c.x << "," << c.y;
    EXPECT_NEAR(v.x, c.expectX, 1e-6);
    EXPECT_NEAR(v.y, c.expectY, 1e-6);
  }

  // A NaN length is not positive: the vector is left as it was and the NaN sum returned.
  CVector3<T> nan(1, kNaN<T>, 2);
  EXPECT_TRUE(std::isnan(nan.Normalize()));
  EXPECT_EQ(nan.x, T(1));
  EXPECT_EQ(nan.z, T(2));

  CVector4<T> v4(1, 1, 1, 1);
  EXPECT_EQ(v4.Normalize(), T(2));
  EXPECT_EQ(v4, CVector4<T>(T(0.5)));
}

TYPED_TEST(CVectorTyped, NormalizeByLargestComponentReturnsFactor) {
  using T = TypeParam;
  CVector3<T> v(-4, 2, 1);
  EXPECT_EQ(v.NormalizeByLargestComponent(), T(0.25));
  EXPECT_EQ(v, CVector3<T>(-1, T(0.5), T(0.25)));

  CVector3<T> zero(0, 0, 0);
  EXPECT_EQ(zero.NormalizeByLargestComponent(), T(0));
  EXPECT_EQ(zero, CVector3<T>::Zero());

  // The largest magnitude may sit in any component, including the last.
  CVector4<T> w(1, 2, 3, -8);
  EXPECT_EQ(w.NormalizeByLargestComponent(), T(0.125));
  EXPECT_EQ(w, CVector4<T>(T(0.125), T(0.25), T(0.375), -1));

  CVector2<T> y(T(0.5), -2);
  EXPECT_EQ(y.NormalizeByLargestComponent(), T(0.5));
  EXPECT_EQ(y, CVector2<T>(T(0.25), -1));
}

TYPED_TEST(CVectorTyped, AngleBetweenStaysInZeroToPi) {
  using T = TypeParam;
  const T pi = T(CConstants::PI);
  struct Case {
    CVector2<T> a, b;
    T expect, tolerance;
  };
  const Case cases[] = {
      {{0, 0}, {1, 0}, pi, 0},  // zero length: the NaN cosine counts as -1
      {{1, 0}, {0, 0}, pi, 0},  {{1, 0}, {0, 2}, T(CConstants::HalfPI), 0},
      {{1, 0}, {-3, 0}, pi, 0}, {{3, 7}, {6, 14}, 0, T(3e-8)},  // parallel; the cosine may round a little below 1
  };
  for (const Case& c : cases) {
    const T angle = c.a.AngleBetween(c.b);
    EXPECT_NEAR(angle, c.expect, c.tolerance) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
  }
}

// Parallel vectors whose cosine rounds above 1 in each precision: the clamp gives exactly 0, not NaN.
TEST(CVector, AngleBetweenClampsCosineAboveOne) {
  struct Float {
    CVector2<float> a, b;
  };
  const Float floats[] = {{{1, 1}, {2, 2}}, {{1, 1}, {3, 3}}};
  for (const Float& c : floats) {
    const float cosine = c.a.Dot(c.b) / (c.b.Magnitude() * c.a.Magnitude());
    ASSERT_GT(cosine, 1.0f);  // the case really exercises the clamp
    EXPECT_EQ(c.a.AngleBetween(c.b), 0.0f);
  }
  const CVector2<double> a(1, 5), b(2, 10);
  ASSERT_GT(a.Dot(b) / (b.Magnitude() * a.Magnitude()), 1.0);
  EXPECT_EQ(a.AngleBetween(b), 0.0);
}

TYPED_TEST(CVectorTyped, ACosClampsAndTreatsNaNAsMinusOne) {
  using T = TypeParam;
  const CVector2<T> unused(kNaN<T>, kNaN<T>);
  struct Case {
    T c, expect;
  };
  const Case cases[] = {
      {kNaN<T>, std::acos(T(-1))}, {T(2), 0},    {T(-3), std::acos(T(-1))},
      {T(0.5), std::acos(T(0.5))}, {kInf<T>, 0}, {-kInf<T>, std::acos(T(-1))},
  };
  for (const Case& c : cases) EXPECT_EQ(unused.ACos(c.c), c.expect) << c.c;
}

TYPED_TEST(CVectorTyped, ComparisonIsExact) {
  using T = TypeParam;
  const T nan = kNaN<T>;
  EXPECT_FALSE(CVector2<T>(1, nan) == CVector2<T>(1, nan));
  EXPECT_TRUE(CVector2<T>(1, nan) != CVector2<T>(1, nan));
  EXPECT_TRUE(CVector2<T>(0, 5) == CVector2<T>(T(-0.0), 5));
  EXPECT_FALSE(CVector2<T>(0, 5) != CVector2<T>(T(-0.0), 5));
  EXPECT_TRUE(CVector3<T>(2, 2, 2) == T(2));
  EXPECT_FALSE(CVector3<T>(2, 2, 3) == T(2));
  EXPECT_TRUE(CVector3<T>(2, 2, 3) != T(2));
  EXPECT_TRUE(CVector4<T>(nan) != nan);
  EXPECT_FALSE(CVector4<T>(1, 2, 3, 4) == CVector4<T>(1, 2, 3, 4 + std::numeric_limits<T>::epsilon() * 4));
  // No tolerance: the smallest difference counts.
  EXPECT_TRUE(CVector3<T>(1, 1, 1) != CVector3<T>(1, 1, std::nextafter(T(1), T(2))));
}

TYPED_TEST(CVectorTyped, ZIsSignedCrossOfPlaneVectors) {
  using T = TypeParam;
  EXPECT_EQ(CVector2<T>(1, 0).Z(CVector2<T>(0, 1)), 1.0);
  EXPECT_EQ(CVector2<T>(0, 1).Z(CVector2<T>(1, 0)), -1.0);
  EXPECT_EQ(CVector2<T>(2, 4).Z(CVector2<T>(1, 2)), 0.0);
}

TYPED_TEST(CVectorTyped, CrossIsRightHanded) {
  using T = TypeParam;
  EXPECT_EQ(CVector3<T>(1, 0, 0).Cross(CVector3<T>(0, 1, 0)), CVector3<T>(0, 0, 1));
  EXPECT_EQ(CVector3<T>(0, 1, 0).Cross(CVector3<T>(1, 0, 0)), CVector3<T>(0, 0, -1));
  EXPECT_EQ(CVector3<T>(0, 1, 0).Cross(CVector3<T>(0, 0, 1)), CVector3<T>(1, 0, 0));
  EXPECT_EQ(CVector3<T>(1, 2, 3).Cross(CVector3<T>(4, 5, 6)), CVector3<T>(-3, 6, -3));
}

TYPED_TEST(CVectorTyped, RowVectorTimesMatrix4ReadsRowThreeNotColumnThree) {
  using T = TypeParam;
  const T a = 10, b = 20, c = 30;
  CMatrix4<T> m;
  m.Identity();
  m.m[3] = a;
  m.m[7] = b;
  m.m[11] = c;

  const CVector3<T> p(1, 2, 3);
  EXPECT_EQ(p * m, CVector3<T>(1 + a, 2 + b, 3 + c));
  // Elements 12 to 15 (where a column-vector translation lives) are not read.
  CMatrix4<T> moved(m);
  moved.m[12] = 100;
  moved.m[13] = 200;
  moved.m[14] = 300;
  moved.m[15] = 7;
  EXPECT_EQ(p * moved, CVector3<T>(1 + a, 2 + b, 3 + c));

  EXPECT_EQ(CVector4<T>(1, 2, 3, 0) * m, CVector4<T>(1, 2, 3, 0));
  EXPECT_EQ(CVector4<T>(1, 2, 3, 1) * m, CVector4<T>(1 + a, 2 + b, 3 + c, 1));
}

TYPED_TEST(CVectorTyped, RowVectorTimesMatrixIsTransposedProduct) {
  using T = TypeParam;
  const CMatrix2<T> m2(1, 2, 3, 4);
  CMatrix2<T> t2(m2);
  t2.Transpose();
  const CVector2<T> v2(5, -7);
  EXPECT_EQ(v2 * m2, t2 * v2);
  EXPECT_EQ(v2 * m2, CVector2<T>(5 * 1 - 7 * 3, 5 * 2 - 7 * 4));

  const CMatrix3<T> m3(1, 2, 3, 4, 5, 6, 7, 8, 10);
  CMatrix3<T> t3(m3);
  t3.Transpose();
  const CVector3<T> v3(2, -1, 3);
  EXPECT_EQ(v3 * m3, t3 * v3);

  const CMatrix4<T> m4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  CMatrix4<T> t4(m4);
  t4.Transpose();
  const CVector4<T> v4(1, -2, 3, -4);
  EXPECT_EQ(v4 * m4, t4 * v4);
}

TYPED_TEST(CVectorTyped, CompoundOperatorsWorkOnAllComponents) {
  using T = TypeParam;
  CVector4<T> v(5, 5, 5, 5);
  v -= CVector4<T>(1, 2, 3, 4);
  EXPECT_EQ(v, CVector4<T>(4, 3, 2, 1));
  v += CVector4<T>(1, 1, 1, 1);
  EXPECT_EQ(v, CVector4<T>(5, 4, 3, 2));
  v *= CVector4<T>(2, 2, 2, 3);
  EXPECT_EQ(v, CVector4<T>(10, 8, 6, 6));
  v /= CVector4<T>(2, 4, 3, 6);
  EXPECT_EQ(v, CVector4<T>(5, 2, 2, 1));
  v += T(1);
  v -= T(2);
  v *= T(4);
  v /= T(2);
  EXPECT_EQ(v, CVector4<T>(8, 2, 2, 0));

  CVector3<T> u(1, 2, 3);
  u = T(7);
  EXPECT_EQ(u, T(7));
  u.Set(1, -2, 3);
  u.Square();
  EXPECT_EQ(u, CVector3<T>(1, 4, 9));
}

TYPED_TEST(CVectorTyped, ComponentwiseBinaryOperators) {
  using T = TypeParam;
  const CVector3<T> a(6, 8, 10), b(2, 4, 5);
  EXPECT_EQ(a + b, CVector3<T>(8, 12, 15));
  EXPECT_EQ(a - b, CVector3<T>(4, 4, 5));
  EXPECT_EQ(a * b, CVector3<T>(12, 32, 50));  // componentwise, not a dot product
  EXPECT_EQ(a / b, CVector3<T>(3, 2, 2));
  EXPECT_EQ(a + T(1), CVector3<T>(7, 9, 11));
  EXPECT_EQ(a - T(1), CVector3<T>(5, 7, 9));
  EXPECT_EQ(a * T(2), CVector3<T>(12, 16, 20));
  EXPECT_EQ(a / T(2), CVector3<T>(3, 4, 5));
  EXPECT_EQ(a.Dot(b), T(12 + 32 + 50));
  EXPECT_EQ(CVector2<T>(3, 4).MagnitudeSquared(), T(25));
  EXPECT_EQ(CVector2<T>(3, 4).Magnitude(), T(5));
  EXPECT_EQ(CVector4<T>(1, 2, 2, 4).Magnitude(), T(5));
}

TYPED_TEST(CVectorTyped, NegationFlipsZeroToMinusZero) {
  using T = TypeParam;
  const CVector2<T> n = -CVector2<T>(0, 3);
  EXPECT_TRUE(std::signbit(n.x));
  EXPECT_EQ(n.y, T(-3));
  CVector4<T> v(0, 1, -2, 3);
  v.Negate();
  EXPECT_TRUE(std::signbit(v.x));
  EXPECT_EQ(v, CVector4<T>(0, -1, 2, -3));
}

TYPED_TEST(CVectorTyped, MADIsProductThenSum) {
  using T = TypeParam;
  CVector3<T> r(0);
  r.MAD(2, CVector3<T>(1, 2, 3), CVector3<T>(10, 20, 30));
  EXPECT_EQ(r, CVector3<T>(12, 24, 36));
  // b is taken by value, so the target may also be an operand.
  CVector2<T> s(1, 2);
  s.MAD(3, s, s);
  EXPECT_EQ(s, CVector2<T>(4, 8));
}

TYPED_TEST(CVectorTyped, RotatePoints) {
  using T = TypeParam;
  const T halfPi = T(CConstants::HalfPI);
  CVector2<T> out2;
  CVector2<T>::RotatePointAroundOrigin(halfPi, CVector2<T>(1, 0), out2);
  EXPECT_NEAR(out2.x, 0, 1e-6);
  EXPECT_NEAR(out2.y, 1, 1e-6);
  // out may be the input point.
  CVector2<T> p(0, 2);
  CVector2<T>::RotatePointAroundOrigin(halfPi, p, p);
  EXPECT_NEAR(p.x, -2, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);

  CVector3<T> out3;
  CVector3<T>::RotatePointAroundVector(CVector3<T>(0, 0, 2), halfPi, CVector3<T>(1, 0, 0), out3);
  EXPECT_NEAR(out3.x, 0, 1e-6);
  EXPECT_NEAR(out3.y, 1, 1e-6);
  EXPECT_NEAR(out3.z, 0, 1e-6);
  // Around x: y turns toward z.
  CVector3<T> q(0, 1, 0);
  CVector3<T>::RotatePointAroundVector(CVector3<T>(3, 0, 0), halfPi, q, q);
  EXPECT_NEAR(q.x, 0, 1e-6);
  EXPECT_NEAR(q.y, 0, 1e-6);
  EXPECT_NEAR(q.z, 1, 1e-6);
  // The axis itself may be the output.
  CVector3<T> axis(0, 0, 1);
  CVector3<T>::RotatePointAroundVector(axis, halfPi, CVector3<T>(0, 1, 0), axis);
  EXPECT_NEAR(axis.x, -1, 1e-6);
  EXPECT_NEAR(axis.y, 0, 1e-6);
  // A zero axis leaves cos(angle) times the point.
  const T angle = T(0.5);
  CVector3<T>::RotatePointAroundVector(CVector3<T>::Zero(), angle, CVector3<T>(1, 2, 3), out3);
  EXPECT_NEAR(out3.x, std::cos(angle) * 1, 1e-6);
  EXPECT_NEAR(out3.y, std::cos(angle) * 2, 1e-6);
  EXPECT_NEAR(out3.z, std::cos(angle) * 3, 1e-6);
}

TYPED_TEST(CVectorTyped, ScalarFirstOperators) {
  using T = TypeParam;
  EXPECT_EQ(2 - CVector2<T>(T(0.5), T(1.5)), CVector2<T>(T(1.5), T(0.5)));
  EXPECT_EQ(2 * CVector2<T>(T(0.5), T(1.5)), CVector2<T>(1, 3));
  EXPECT_EQ(2 + CVector2<T>(T(0.5), T(1.5)), CVector2<T>(T(2.5), T(3.5)));
  EXPECT_EQ(T(1) - CVector3<T>(1, 2, 3), CVector3<T>(0, -1, -2));
  EXPECT_EQ(T(3) * CVector3<T>(1, 2, 3), CVector3<T>(3, 6, 9));
  EXPECT_EQ(T(1) + CVector3<T>(1, 2, 3), CVector3<T>(2, 3, 4));
  EXPECT_EQ(T(10) - CVector4<T>(1, 2, 3, 4), CVector4<T>(9, 8, 7, 6));
  EXPECT_EQ(T(-1) * CVector4<T>(1, 2, 3, 4), CVector4<T>(-1, -2, -3, -4));
  EXPECT_EQ(T(1) + CVector4<T>(1, 2, 3, 4), CVector4<T>(2, 3, 4, 5));
}

TYPED_TEST(CVectorTyped, DivisionByZeroGivesInfinityWithoutReport) {
  using T = TypeParam;
  const CVector2<T> r = CVector2<T>(1, 2) / CVector2<T>(0, 2);
  EXPECT_EQ(r.x, kInf<T>);
  EXPECT_EQ(r.y, T(1));
  const CVector3<T> s = CVector3<T>(-1, 0, 1) / T(0);
  EXPECT_EQ(s.x, -kInf<T>);
  EXPECT_TRUE(std::isnan(s.y));
  EXPECT_EQ(s.z, kInf<T>);
}

TYPED_TEST(CVectorTyped, ConversionsBetweenThreeAndFour) {
  using T = TypeParam;
  const CVector4<T> v4(1, 2, 3, 4);
  EXPECT_EQ(CVector3<T>(v4), CVector3<T>(1, 2, 3));
  EXPECT_EQ(CVector4<T>(CVector3<T>(5, 6, 7), 8), CVector4<T>(5, 6, 7, 8));
}

TEST(CVector, ZeroAndMax) {
  const CVector2<float> f = CVector2<float>::Max();
  EXPECT_EQ(f.x, 3.4028235e38f);
  EXPECT_EQ(f.y, 3.4028235e38f);
  EXPECT_EQ(CVector4<double>::Max(), 1.7976931348623157e308);
  EXPECT_EQ(CVector3<double>::Max(), std::numeric_limits<double>::max());
  EXPECT_EQ(CVector3<float>::Zero(), 0.0f);
  EXPECT_EQ(CVector4<double>::Zero(), CVector4<double>(0, 0, 0, 0));
}

TEST(CVector, ConvertsToFloat4) {
  const sFloat4 f = CVector4<float>(1.5f, -2.0f, 3.25f, 4.0f);
  EXPECT_EQ(f.x, 1.5f);
  EXPECT_EQ(f.y, -2.0f);
  EXPECT_EQ(f.z, 3.25f);
  EXPECT_EQ(f.w, 4.0f);

  // The double vector rounds each component to the nearest float.
  const double third = 1.0 / 3.0;
  const sFloat4 d = CVector4<double>(third, 0.1, 1e300, -third);
  EXPECT_EQ(d.x, static_cast<float>(third));
  EXPECT_EQ(d.y, 0.1f);
  EXPECT_EQ(d.z, std::numeric_limits<float>::infinity());
  EXPECT_EQ(d.w, -static_cast<float>(third));
}

}  // namespace
