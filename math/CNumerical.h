#pragma once

// Small numerical helpers over float and double: Taylor-series coefficients, a four-sided region test,
// quadratic equations and the completed square, closed-form integrals of the square roots of constant,
// linear and quadratic polynomials, the real Lambert W function, a least-squares line, the normal
// distribution with the inverse error functions, Menger curvature, factorials and conversions of hours
// and degrees.
//
// Results travel through reference arguments; a bool result says whether they are valid, and a failed
// call leaves its outputs untouched unless said otherwise. A result without a finite value is marked by the
// unset value CMax<T>::V(), the largest finite T. Nothing here allocates except the Taylor-series arrays.

#include <cmath>
#include <limits>
#include <vector>

#include "math/CVector.h"

namespace QV::Math {

// The unset value.
template <typename T>
class CMax {
public:
  static T V() { return std::numeric_limits<T>::max(); }
};

class COperator {
public:
  // n! for n up to 12 (1 below 2). 13! and above do not fit an int: they saturate at the largest int.
  static int Factorial(int n);
};

template <typename T>
class CTaylorSeries {
public:
  // The product series of a and b cut at their common length; empty when a is empty or the lengths differ.
  static std::vector<T> MultiplicationCoefficients(const std::vector<T>& a, const std::vector<T>& b);
};

// The coefficients of sin(x t) = sum over i of (-1)^i x^(2i+1) / (2i+1)! t^(2i+1), i = 0 .. order.
template <typename T>
class CTaylorSeriesSin {
public:
  CTaylorSeriesSin() = default;
  explicit CTaylorSeriesSin(int order) : m_order(order) { ComputedCoefficients(T(1)); }
  CTaylorSeriesSin(int order, T x) : m_order(order) { ComputedCoefficients(x); }

  // Appends order + 1 coefficients (none for a negative order); the array is not cleared first. The
  // factorials are taken in double, so the coefficients stay right beyond the range of Factorial.
  void ComputedCoefficients(T x);
  const std::vector<T>& Coefficients() const { return m_coefficients; }
  int Order() const { return m_order; }

private:
  std::vector<T> m_coefficients;
  int m_order = -1;
};

// A four-sided region whose interior lies on the left of each edge p0→p1→p2→p3→p0.
template <typename T>
class Trapezoid {
public:
  using Vector = CVector2<T>;

  Trapezoid() = default;
  Trapezoid(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& p3) { Set(p0, p1, p2, p3); }
  void Set(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& p3);
  // Boundary included.
  bool PointInside(const Vector& q) const;

private:
  Vector m_p[4];
  Vector m_e[4];
};

template <typename T>
class CQuadraticEquation {
public:
  // The real roots of a x² + b x + c, the smaller-magnitude cancellation avoided: the first root is
  // (-b - √D)/(2a), the second (-b + √D)/(2a). Only the roots whose flag is set are computed; roots starts
  // as (unset, unset) and a root whose denominator is 0 stays unset. True when every requested root is set.
  static bool Solution(T a, T b, T c, bool first, bool second, CVector2<T>& roots);
};

template <typename T>
class CCompleteSquareOfQuadraticEquation {
public:
  // a x² + b x + c = a ((x + h)² + k). For a = 0 both become the unset value and the result is false.
  static bool Solution(T a, T b, T c, T& h, T& k);
};

// The integral of √k over [x0, x1]; valid for k ≥ 0.
template <typename T>
class CIntegrateSquareRootOfConstantEquation {
public:
  CIntegrateSquareRootOfConstantEquation() = default;
  explicit CIntegrateSquareRootOfConstantEquation(T k);
  virtual ~CIntegrateSquareRootOfConstantEquation() = default;
  bool Valid() const { return m_valid; }
  // False when not valid or x0 > x1; 0 when x0 = x1.
  bool Solution(T x0, T x1, T& result) const;

private:
  T m_sqrtK = CMax<T>::V();
  bool m_valid = false;
};

// The integral of √(a x + b); valid for a ≠ 0.
template <typename T>
class CIntegrateSquareRootOfLinearEquation {
public:
  CIntegrateSquareRootOfLinearEquation() = default;
  CIntegrateSquareRootOfLinearEquation(T a, T b);
  virtual ~CIntegrateSquareRootOfLinearEquation() = default;
  bool Valid() const { return m_valid; }
  // (a x + b)^1.5; false when a x + b < 0 or the value is 0.
  bool Equation(T x, T& value) const;
  // False when not valid, x0 > x1, or Equation fails at an end; 0 when x0 = x1.
  bool Solution(T x0, T x1, T& result) const;

private:
  T m_factor = CMax<T>::V();
  T m_a = CMax<T>::V();
  T m_b = CMax<T>::V();
  bool m_valid = false;
};

// The integral of √(a x² + b x + c); valid for a > 0. A quadratic whose completed square has k ≤ 1e-6 is
// taken as the perfect square a (x + h)², whose root is √a |x + h|.
template <typename T>
class CIntegrateSquareRootOfQuadraticEquation {
public:
  CIntegrateSquareRootOfQuadraticEquation() = default;
  CIntegrateSquareRootOfQuadraticEquation(T a, T b, T c);
  virtual ~CIntegrateSquareRootOfQuadraticEquation() = default;
  bool Valid() const { return m_valid; }
  // The antiderivative (without the factor √a/2) u √(u² + k) + k ln|u + √(u² + k)|, u = x + h; false when
  // u² + k < 0 or the logarithm's argument is 0.
  bool Equation0(T x, T& value) const;
  // (p x / 2 + q) x.
  bool Equation1(T x, T p, T q, T& value) const;
  // False when not valid, x0 > x1, or the antiderivative fails at an end; 0 when x0 = x1.
  bool Solution(T x0, T x1, T& result) const;

private:
  T m_h = CMax<T>::V();
  T m_k = CMax<T>::V();
  T m_sqrtA = CMax<T>::V();
  T m_halfSqrtA = CMax<T>::V();
  bool m_valid = false;
};

template <typename T>
class CRealLambertW {
public:
  // w with w e^w = x by Newton's method from w0; true once a step moves less than the tolerance, false
  // after 100 steps. w receives the last iterate either way.
  static bool Solution(T x, T w0, T tolerance, T& w);
};

template <typename T>
class CLineOfBestFit {
public:
  // The least-squares line y = slope x + intercept. An empty array gives false with the outputs
  // untouched; one point, or points of equal x, give a slope that is not finite.
  static bool Solution(const std::vector<CVector2<T>>& points, T& slope, T& intercept);
};

template <typename T>
class CErf {
public:
  // The inverse error function; x is clamped to [-1, 1].
  static T Inverse(T x);
};

template <typename T>
class CErfc {
public:
  // The inverse complementary error function; y is clamped to [0, 2].
  static T Inverse(T y);
};

template <typename T>
class CNormalCDF {
public:
  // P(X ≤ x) for a normal distribution of mean 0 and deviation 1, or sigma.
  static T Probability(T x);
  static T Probability(T sigma, T x);
  // The inverse: the x of probability p; 0 for p outside the open interval (0, 1).
  static T NumberOfStandardDeviations(T p);
  static T NumberOfStandardDeviations(T sigma, T p);
};

template <typename T>
class CMengerCurvature {
public:
  // The curvature of the circle through three points (the unset value when they are collinear or two
  // coincide) and a sign: 1 when the cross product of p0 - p1 and p2 - p1 is not negative, else -1.
  static void Compute(const CVector2<T>& p0, const CVector2<T>& p1, const CVector2<T>& p2, T& curvature, T& sign);
};

// Conversions of hours and degrees, in double.
class Convert {
public:
  // Into [0, 24]: 24 stays 24, -24 becomes 0.
  static double HoursTo0To24Range(double h);
  static void HoursToHoursMinutesSeconds(double h, double& hours, double& minutes, double& seconds);
  // Into [0, 360].
  static double DegreesTo0To360Range(double d);
  // Degrees as hours of right ascension (360 degrees are 24 hours).
  static void DegreesToHoursMinutesSeconds(double d, double& hours, double& minutes, double& seconds);
  // Whole degrees carrying the sign, and minutes that are never negative.
  static void DegreesToDegreesMinutes(double d, double& degrees, double& minutes);
};

extern template class CMax<float>;
extern template class CMax<double>;
extern template class CTaylorSeries<float>;
extern template class CTaylorSeries<double>;
extern template class CTaylorSeriesSin<float>;
extern template class CTaylorSeriesSin<double>;
extern template class Trapezoid<float>;
extern template class Trapezoid<double>;
extern template class CQuadraticEquation<float>;
extern template class CQuadraticEquation<double>;
extern template class CCompleteSquareOfQuadraticEquation<float>;
extern template class CCompleteSquareOfQuadraticEquation<double>;
extern template class CIntegrateSquareRootOfConstantEquation<float>;
extern template class CIntegrateSquareRootOfConstantEquation<double>;
extern template class CIntegrateSquareRootOfLinearEquation<float>;
extern template class CIntegrateSquareRootOfLinearEquation<double>;
extern template class CIntegrateSquareRootOfQuadraticEquation<float>;
extern template class CIntegrateSquareRootOfQuadraticEquation<double>;
extern template class CRealLambertW<float>;
extern template class CRealLambertW<double>;
extern template class CLineOfBestFit<float>;
extern template class CLineOfBestFit<double>;
extern template class CErf<float>;
extern template class CErf<double>;
extern template class CErfc<float>;
extern template class CErfc<double>;
extern template class CNormalCDF<float>;
extern template class CNormalCDF<double>;
extern template class CMengerCurvature<float>;
extern template class CMengerCurvature<double>;

}  // namespace QV::Math
