#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "math/CNumerical.h"

namespace QV::Math {
namespace {

using V2 = CVector2<double>;
constexpr double kUnset = std::numeric_limits<double>::max();

TEST(CNumerical, UnsetValue) {
  EXPECT_EQ(CMax<float>::V(), 3.4028235e38f);
  EXPECT_EQ(CMax<double>::V(), 1.7976931348623157e308);
}

TEST(CTaylorSeries, MultiplicationCoefficients) {
  EXPECT_EQ(CTaylorSeries<double>::MultiplicationCoefficients({1, 1}, {1, 1}), (std::vector<double>{1, 2}));
  EXPECT_EQ(CTaylorSeries<double>::MultiplicationCoefficients({1, 2, 3}, {4, 5, 6}), (std::vector<double>{4, 13, 28}));
  EXPECT_TRUE(CTaylorSeries<double>::MultiplicationCoefficients({1, 1}, {1, 1, 1}).empty());
  EXPECT_TRUE(CTaylorSeries<float>::MultiplicationCoefficients({}, {}).empty());
}

TEST(CTaylorSeriesSin, Coefficients) {
  const CTaylorSeriesSin<double> unit(2);
  ASSERT_EQ(unit.Coefficients().size(), 3u);
  EXPECT_EQ(unit.Coefficients()[0], 1.0);
  EXPECT_DOUBLE_EQ(unit.Coefficients()[1], -1.0 / 6);
  EXPECT_DOUBLE_EQ(unit.Coefficients()[2], 1.0 / 120);

  const CTaylorSeriesSin<double> scaled(1, 2.0);
  EXPECT_DOUBLE_EQ(scaled.Coefficients()[0], 2.0);
  EXPECT_DOUBLE_EQ(scaled.Coefficients()[1], -8.0 / 6);

  // Beyond the int factorials the coefficients stay right: the series still sums to sin.
  const CTaylorSeriesSin<double> long_(10, 1.5);
  double sum = 0;
  for (double c : long_.Coefficients()) sum += c;
  EXPECT_NEAR(sum, std::sin(1.5), 1e-15);

  CTaylorSeriesSin<double> grow(0);
  grow.ComputedCoefficients(1.0);  // appends, does not clear
  EXPECT_EQ(grow.Coefficients().size(), 2u);
  EXPECT_TRUE(CTaylorSeriesSin<float>(-1).Coefficients().empty());
  EXPECT_TRUE(CTaylorSeriesSin<float>().Coefficients().empty());
}

TEST(COperator, Factorial) {
  struct Case {
    int n, value;
  };
  const Case cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 120}, {12, 479001600}, {13, INT_MAX}, {40, INT_MAX}};
  for (const Case& c : cases) EXPECT_EQ(COperator::Factorial(c.n), c.value) << c.n;
}

TEST(Trapezoid, PointInside) {
  const Trapezoid<double> t(V2(0, 0), V2(4, 0), V2(3, 2), V2(1, 2));
  struct Case {
    V2 q;
    bool inside;
  };
  const Case cases[] = {{V2(2, 1), true},     {V2(0, 0), true},      {V2(2, 0), true},  {V2(2, 2), true},
                        {V2(2, -0.1), false}, {V2(0.2, 1.9), false}, {V2(5, 1), false}, {V2(2, 2.5), false}};
  for (const Case& c : cases) EXPECT_EQ(t.PointInside(c.q), c.inside) << c.q.x << "," << c.q.y;
  // Given clockwise, interior points are outside.
  Trapezoid<double> clockwise;
  clockwise.Set(V2(0, 0), V2(1, 2), V2(3, 2), V2(4, 0));
  EXPECT_FALSE(clockwise.PointInside(V2(2, 1)));
}

TEST(CQuadraticEquation, Solution) {
  struct Case {
    const char* name;
    double a, b, c;
    bool first, second, result;
    V2 roots;
  };
  const Case cases[] = {
      {"two roots", 1, -3, 2, true, true, true, V2(1, 2)},
      {"b positive", 1, 3, 2, true, true, true, V2(-2, -1)},
      {"no real root", 1, 0, 1, true, true, false, V2(kUnset, kUnset)},
      {"linear, second only", 0, 2, -4, false, true, true, V2(kUnset, 2)},
      {"linear, first asked", 0, 2, -4, true, false, false, V2(kUnset, kUnset)},
      {"none asked", 1, 0, 1, false, false, true, V2(kUnset, kUnset)},
      {"cancellation avoided", 1, -1e8, 1, true, true, true, V2(1e-8, 1e8)},
  };
  for (const Case& c : cases) {
    V2 roots(7, 7);
    EXPECT_EQ(CQuadraticEquation<double>::Solution(c.a, c.b, c.c, c.first, c.second, roots), c.result) << c.name;
    EXPECT_DOUBLE_EQ(roots.x, c.roots.x) << c.name;
    EXPECT_DOUBLE_EQ(roots.y, c.roots.y) << c.name;
  }
}

TEST(CCompleteSquareOfQuadraticEquation, Solution) {
  double h = 0, k = 0;
  EXPECT_TRUE(CCompleteSquareOfQuadraticEquation<double>::Solution(1, 2, 5, h, k));
  EXPECT_EQ(h, 1.0);
  EXPECT_EQ(k, 4.0);
  EXPECT_FALSE(CCompleteSquareOfQuadraticEquation<double>::Solution(0, 2, 5, h, k));
  EXPECT_EQ(h, kUnset);
  EXPECT_EQ(k, kUnset);
}

TEST(CIntegrateSquareRoot, WorkedExamples) {
  double r = -1;
  const CIntegrateSquareRootOfConstantEquation<double> constant(4);
  EXPECT_TRUE(constant.Valid());
  EXPECT_TRUE(constant.Solution(1, 3, r));
  EXPECT_EQ(r, 4.0);
  EXPECT_FALSE(CIntegrateSquareRootOfConstantEquation<double>(-1).Valid());

  const CIntegrateSquareRootOfLinearEquation<double> linear(1, 0);
  EXPECT_TRUE(linear.Solution(1, 4, r));
  EXPECT_NEAR(r, 14.0 / 3, 1e-14);
  r = -1;
  EXPECT_FALSE(linear.Solution(0, 4, r));  // a x0 + b = 0
  EXPECT_EQ(r, -1.0);
  EXPECT_FALSE(CIntegrateSquareRootOfLinearEquation<double>(0, 1).Valid());

  const CIntegrateSquareRootOfQuadraticEquation<double> square(1, 0, 0);
  EXPECT_TRUE(square.Valid());
  EXPECT_TRUE(square.Solution(-1, 1, r));
  EXPECT_NEAR(r, 1.0, 1e-15);
  EXPECT_TRUE(square.Solution(1, 3, r));  // both ends above the root
  EXPECT_NEAR(r, 4.0, 1e-15);
  EXPECT_TRUE(square.Solution(-3, -1, r));  // both ends below it
  EXPECT_NEAR(r, 4.0, 1e-15);
  EXPECT_FALSE(CIntegrateSquareRootOfQuadraticEquation<double>(0, 1, 1).Valid());
  EXPECT_FALSE(CIntegrateSquareRootOfQuadraticEquation<double>().Valid());
}

TEST(CIntegrateSquareRoot, ReversedAndEmptyRanges) {
  const CIntegrateSquareRootOfConstantEquation<float> constant(4);
  const CIntegrateSquareRootOfLinearEquation<float> linear(1, 1);
  const CIntegrateSquareRootOfQuadraticEquation<float> quadratic(1, 0, 1);
  float r = -1;
  EXPECT_FALSE(constant.Solution(3, 1, r));
  EXPECT_FALSE(linear.Solution(3, 1, r));
  EXPECT_FALSE(quadratic.Solution(3, 1, r));
  EXPECT_EQ(r, -1.0f);
  EXPECT_TRUE(constant.Solution(2, 2, r));
  EXPECT_EQ(r, 0.0f);
  r = -1;
  EXPECT_TRUE(quadratic.Solution(2, 2, r));
  EXPECT_EQ(r, 0.0f);
}

// The closed forms against a midpoint-rule reference.
TEST(CIntegrateSquareRoot, MatchesNumericalIntegration) {
  struct Case {
    double a, b, c, x0, x1;
  };
  const Case cases[] = {{1, 0, 1, 0, 2}, {2, -3, 4, -1, 3}, {0.5, 1, 0.6, 0, 1}, {3, 0, 0, -2, 1}};
  for (const Case& c : cases) {
    const int n = 200000;
    double reference = 0;
    const double dx = (c.x1 - c.x0) / n;
    for (int i = 0; i < n; ++i) {
      const double x = c.x0 + (i + 0.5) * dx;
      reference += std::sqrt(c.a * x * x + c.b * x + c.c) * dx;
    }
    double r = 0;
    ASSERT_TRUE(CIntegrateSquareRootOfQuadraticEquation<double>(c.a, c.b, c.c).Solution(c.x0, c.x1, r));
    EXPECT_NEAR(r, reference, 1e-6) << c.a << " " << c.b << " " << c.c;
  }
  double r = 0;
  ASSERT_TRUE(CIntegrateSquareRootOfLinearEquation<double>(2, 1).Solution(0, 4, r));
  EXPECT_NEAR(r, (std::pow(9.0, 1.5) - 1) / 3, 1e-12);
}

TEST(CRealLambertW, Solution) {
  double w = 0;
  EXPECT_TRUE(CRealLambertW<double>::Solution(std::exp(1.0), 0, 1e-6, w));
  EXPECT_NEAR(w, 1.0, 1e-9);
  EXPECT_TRUE(CRealLambertW<double>::Solution(0, 0.5, 1e-9, w));
  EXPECT_NEAR(w, 0.0, 1e-9);
  // Below -1/e there is no real solution: it gives up after its steps.
  EXPECT_FALSE(CRealLambertW<double>::Solution(-1, 0, 1e-12, w));
}

TEST(CLineOfBestFit, Solution) {
  double slope = 7, intercept = 7;
  EXPECT_FALSE(CLineOfBestFit<double>::Solution({}, slope, intercept));
  EXPECT_EQ(slope, 7.0);
  EXPECT_EQ(intercept, 7.0);
  EXPECT_TRUE(CLineOfBestFit<double>::Solution({V2(0, 1), V2(1, 3), V2(2, 5)}, slope, intercept));
  EXPECT_DOUBLE_EQ(slope, 2.0);
  EXPECT_DOUBLE_EQ(intercept, 1.0);
  EXPECT_TRUE(CLineOfBestFit<double>::Solution({V2(1, 1)}, slope, intercept));
  EXPECT_FALSE(std::isfinite(slope));
}

TEST(CNormalCDF, ProbabilityAndInverse) {
  EXPECT_EQ(CNormalCDF<double>::Probability(0.0), 0.5);
  EXPECT_NEAR(CNormalCDF<double>::Probability(1.0), 0.8413447460685429, 1e-15);
  EXPECT_NEAR(CNormalCDF<double>::Probability(2.0, 2.0), 0.8413447460685429, 1e-15);
  EXPECT_NEAR(CNormalCDF<float>::Probability(-1.0f), 0.15865525f, 1e-6f);
  EXPECT_EQ(CNormalCDF<double>::NumberOfStandardDeviations(0.5), 0.0);
  EXPECT_EQ(CNormalCDF<double>::NumberOfStandardDeviations(1.0), 0.0);
  EXPECT_EQ(CNormalCDF<double>::NumberOfStandardDeviations(0.0), 0.0);
  EXPECT_EQ(CNormalCDF<double>::NumberOfStandardDeviations(3.0, 1.5), 0.0);
  for (double p : {0.01, 0.1, 0.3, 0.7, 0.9, 0.99}) {
    const double x = CNormalCDF<double>::NumberOfStandardDeviations(p);
    EXPECT_NEAR(CNormalCDF<double>::Probability(x), p, 1e-6) << p;
    EXPECT_NEAR(CNormalCDF<double>::NumberOfStandardDeviations(2.0, p), 2 * x, 1e-12) << p;
  }
}

TEST(CErf, Inverse) {
  EXPECT_EQ(CErf<double>::Inverse(0.0), 0.0);
  EXPECT_EQ(CErf<double>::Inverse(1.5), CErf<double>::Inverse(1.0));
  EXPECT_EQ(CErf<float>::Inverse(-3.0f), CErf<float>::Inverse(-1.0f));
  for (double x : {-0.999, -0.5, 0.1, 0.6, 0.95, 0.99999}) {
    EXPECT_NEAR(std::erf(CErf<double>::Inverse(x)), x, 1e-6) << x;
    EXPECT_NEAR(std::erf(CErf<float>::Inverse(float(x))), x, 1e-5) << x;
  }
  EXPECT_EQ(CErfc<double>::Inverse(0.4), CErf<double>::Inverse(0.6));
  EXPECT_EQ(CErfc<double>::Inverse(2.5), CErf<double>::Inverse(-1.0));
  EXPECT_EQ(CErfc<double>::Inverse(-1.0), CErf<double>::Inverse(1.0));
}

TEST(CMengerCurvature, Compute) {
  double curvature = 0, sign = 0;
  CMengerCurvature<double>::Compute(V2(1, 0), V2(0, 1), V2(-1, 0), curvature, sign);
  EXPECT_NEAR(curvature, 1.0, 1e-15);
  EXPECT_EQ(sign, -1.0);
  CMengerCurvature<double>::Compute(V2(-2, 0), V2(0, 2), V2(2, 0), curvature, sign);
  EXPECT_NEAR(curvature, 0.5, 1e-15);
  EXPECT_EQ(sign, 1.0);
  CMengerCurvature<double>::Compute(V2(0, 0), V2(1, 1), V2(2, 2), curvature, sign);
  EXPECT_EQ(curvature, kUnset);
  CMengerCurvature<double>::Compute(V2(0, 0), V2(0, 0), V2(2, 1), curvature, sign);
  EXPECT_EQ(curvature, kUnset);
}

TEST(Convert, HoursAndDegrees) {
  EXPECT_EQ(Convert::HoursTo0To24Range(24), 24.0);
  EXPECT_EQ(Convert::HoursTo0To24Range(-24), 0.0);
  EXPECT_EQ(Convert::HoursTo0To24Range(50), 2.0);
  EXPECT_EQ(Convert::DegreesTo0To360Range(-90), 270.0);
  EXPECT_EQ(Convert::DegreesTo0To360Range(725), 5.0);
  double h = 0, m = 0, s = 0;
  Convert::HoursToHoursMinutesSeconds(25.5, h, m, s);
  EXPECT_EQ(h, 1.0);
  EXPECT_EQ(m, 30.0);
  EXPECT_EQ(s, 0.0);
  Convert::DegreesToHoursMinutesSeconds(187.5, h, m, s);  // 12.5 hours
  EXPECT_EQ(h, 12.0);
  EXPECT_EQ(m, 30.0);
  EXPECT_NEAR(s, 0.0, 1e-9);
  double d = 0;
  Convert::DegreesToDegreesMinutes(-12.5, d, m);
  EXPECT_EQ(d, -12.0);
  EXPECT_EQ(m, 30.0);
  Convert::DegreesToDegreesMinutes(45.25, d, m);
  EXPECT_EQ(d, 45.0);
  EXPECT_EQ(m, 15.0);
}

}  // namespace
}  // namespace QV::Math
