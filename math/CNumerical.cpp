#include "math/CNumerical.h"

#include <climits>
#include <cstdint>

namespace QV::Math {

int COperator::Factorial(int n) {
  if (n < 2) return 1;
  if (n > 12) return INT_MAX;
  int r = 1;
  for (int i = 2; i <= n; ++i) r *= i;
  return r;
}

template <typename T>
std::vector<T> CTaylorSeries<T>::MultiplicationCoefficients(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<T> c;
  if (a.empty() || a.size() != b.size()) return c;
  const std::size_t n = a.size();
  c.resize(n, T(0));
  for (std::size_t k = 0; k < n; ++k) {
    T sum = T(0);
    for (std::size_t j = 0; j <= k; ++j) sum += a[j] * b[k - j];
    c[k] = sum;
  }
  return c;
}

template <typename T>
void CTaylorSeriesSin<T>::ComputedCoefficients(T x) {
  if (m_order < 0) return;
  m_coefficients.reserve(m_coefficients.size() + static_cast<std::size_t>(m_order) + 1);
  double factorial = 1.0;  // (2i + 1)!
  for (int i = 0; i <= m_order; ++i) {
    if (i > 0) factorial *= double(2 * i) * double(2 * i + 1);
    const T sign = (i % 2 == 0) ? T(1) : T(-1);
    const T power = x == T(1) ? T(1) : static_cast<T>(std::pow(static_cast<double>(x), 2 * i + 1));
    m_coefficients.push_back(sign * power / static_cast<T>(factorial));
  }
}

template <typename T>
void Trapezoid<T>::Set(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& p3) {
  m_p[0] = p0;
  m_p[1] = p1;
  m_p[2] = p2;
  m_p[3] = p3;
  for (int i = 0; i < 4; ++i) m_e[i] = m_p[(i + 1) % 4] - m_p[i];
}

template <typename T>
bool Trapezoid<T>::PointInside(const Vector& q) const {
  for (int i = 0; i < 4; ++i)
    if (m_e[i].Z(q - m_p[i]) < 0) return false;
  return true;
}

template <typename T>
bool CQuadraticEquation<T>::Solution(T a, T b, T c, bool first, bool second, CVector2<T>& roots) {
  const T unset = CMax<T>::V();
  roots = CVector2<T>(unset, unset);
  const T d = b * b + (T(-4) * a) * c;
  if (d >= T(0)) {
    const T s = std::sqrt(d);
    const T twoA = T(2) * a;
    if (b >= T(0)) {
      if (first && twoA != T(0)) roots.x = (-b - s) / twoA;
      if (second && (-b - s) != T(0)) roots.y = (T(2) * c) / (-b - s);
    } else {
      if (first && (s - b) != T(0)) roots.x = (T(2) * c) / (s - b);
      if (second && twoA != T(0)) roots.y = (s - b) / twoA;
    }
  }
  return (!first || roots.x != unset) && (!second || roots.y != unset);
}

template <typename T>
bool CCompleteSquareOfQuadraticEquation<T>::Solution(T a, T b, T c, T& h, T& k) {
  if (a == T(0)) {
    h = CMax<T>::V();
    k = CMax<T>::V();
    return false;
  }
  h = b / (T(2) * a);
  k = (c * T(4) * a - b * b) / (T(4) * a * a);
  return true;
}

template <typename T>
CIntegrateSquareRootOfConstantEquation<T>::CIntegrateSquareRootOfConstantEquation(T k) {
  if (k >= T(0)) {
    m_sqrtK = std::sqrt(k);
    m_valid = true;
  }
}

template <typename T>
bool CIntegrateSquareRootOfConstantEquation<T>::Solution(T x0, T x1, T& result) const {
  if (x0 > x1 || !m_valid) return false;
  result = x0 == x1 ? T(0) : (x1 - x0) * m_sqrtK;
  return true;
}

template <typename T>
CIntegrateSquareRootOfLinearEquation<T>::CIntegrateSquareRootOfLinearEquation(T a, T b) {
  if (a != T(0)) {
    m_factor = T(2) / (T(3) * a);
    m_a = a;
    m_b = b;
    m_valid = true;
  }
}

template <typename T>
bool CIntegrateSquareRootOfLinearEquation<T>::Equation(T x, T& value) const {
  const T u = m_a * x + m_b;
  if (u < T(0)) return false;
  value = std::pow(u, T(1.5));
  return value != T(0);
}

template <typename T>
bool CIntegrateSquareRootOfLinearEquation<T>::Solution(T x0, T x1, T& result) const {
  if (x0 > x1 || !m_valid) return false;
  if (x0 == x1) {
    result = T(0);
    return true;
  }
  T v0, v1;
  if (!Equation(x0, v0) || !Equation(x1, v1)) return false;
  result = m_factor * (v1 - v0);
  return true;
}

template <typename T>
CIntegrateSquareRootOfQuadraticEquation<T>::CIntegrateSquareRootOfQuadraticEquation(T a, T b, T c) {
  if (a > T(0)) {
    m_h = b / (T(2) * a);
    m_k = (c * T(4) * a - b * b) / (T(4) * a * a);
    m_sqrtA = std::sqrt(a);
    m_halfSqrtA = m_sqrtA * T(0.5);
    m_valid = true;
  }
}

template <typename T>
bool CIntegrateSquareRootOfQuadraticEquation<T>::Equation0(T x, T& value) const {
  const T u = x + m_h;
  const T s = u * u + m_k;
  if (s < T(0)) return false;
  const T r = std::sqrt(s);
  const T w = u + r;
  if (w == T(0)) return false;
  value = u * r + m_k * std::log(std::fabs(w));
  return true;
}

template <typename T>
bool CIntegrateSquareRootOfQuadraticEquation<T>::Equation1(T x, T p, T q, T& value) const {
  value = (p * T(0.5) * x + q) * x;
  return true;
}

template <typename T>
bool CIntegrateSquareRootOfQuadraticEquation<T>::Solution(T x0, T x1, T& result) const {
  if (x0 > x1 || !m_valid) return false;
  if (x0 == x1) {
    result = T(0);
    return true;
  }
  if (m_k > T(1e-6)) {
    T e0, e1;
    if (!Equation0(x0, e0) || !Equation0(x1, e1)) return false;
    result = m_halfSqrtA * (e1 - e0);
    return true;
  }
  // A perfect square: √a |x + h|, integrated piecewise about its root g = -h (in double).
  const double sa = static_cast<double>(m_sqrtA);
  const double h = static_cast<double>(m_h);
  const double g = -h;
  const auto G = [&](double x) { return (sa * 0.5 * x + h * sa) * x; };
  const double a = static_cast<double>(x0);
  const double b = static_cast<double>(x1);
  double r;
  if (a > g) {
    r = G(b) - G(a);
  } else if (b < g) {
    r = G(a) - G(b);
  } else {
    r = G(a) - 2.0 * G(g) + G(b);
  }
  result = static_cast<T>(r);
  return true;
}

template <typename T>
bool CRealLambertW<T>::Solution(T x, T w0, T tolerance, T& w) {
  T current = w0;
  for (int step = 0; step < 100; ++step) {
    const T e = std::exp(current);
    const T next = current - (current * e - x) / (e + current * e);
    w = next;
    if (tolerance > std::fabs(next - current)) return true;
    current = next;
  }
  return false;
}

template <typename T>
bool CLineOfBestFit<T>::Solution(const std::vector<CVector2<T>>& points, T& slope, T& intercept) {
  if (points.empty()) return false;
  CVector2<T> sum(T(0));
  for (const CVector2<T>& p : points) sum += p;
  const CVector2<T> mean = sum * (T(1) / static_cast<T>(points.size()));
  T sxx = T(0);
  T sxy = T(0);
  for (const CVector2<T>& p : points) {
    sxx += (p.x - mean.x) * (p.x - mean.x);
    sxy += (p.x - mean.x) * (p.y - mean.y);
  }
  slope = sxy / sxx;
  intercept = mean.y - mean.x * slope;
  return true;
}

template <typename T>
T CErf<T>::Inverse(T x) {
  if (!(x >= T(-1))) x = T(-1);
  if (x > T(1)) x = T(1);
  const T t = std::log(std::fma(x, -x, T(1)));
  T p;
  if (std::fabs(t) > T(6.125)) {
    p = T(3.03697567e-10);
    p = std::fma(p, t, T(2.93243101e-8));
    p = std::fma(p, t, T(1.22150334e-6));
    p = std::fma(p, t, T(2.84108955e-5));
    p = std::fma(p, t, T(3.93552968e-4));
    p = std::fma(p, t, T(3.02698812e-3));
    p = std::fma(p, t, T(4.83185798e-3));
    p = std::fma(p, t, T(-2.64646143e-1));
    p = std::fma(p, t, T(8.40016484e-1));
  } else {
    p = T(5.43877832e-9);
    p = std::fma(p, t, T(1.43286059e-7));
    p = std::fma(p, t, T(1.22775396e-6));
    p = std::fma(p, t, T(1.12962631e-7));
    p = std::fma(p, t, T(-5.61531961e-5));
    p = std::fma(p, t, T(-1.47697705e-4));
    p = std::fma(p, t, T(2.31468701e-3));
    p = std::fma(p, t, T(1.15392562e-2));
    p = std::fma(p, t, T(-2.32015476e-1));
    p = std::fma(p, t, T(8.86226892e-1));
  }
  return x * p;
}

template <typename T>
T CErfc<T>::Inverse(T y) {
  if (!(y >= T(0))) y = T(0);
  if (y > T(2)) return CErf<T>::Inverse(T(-1));
  return CErf<T>::Inverse(T(1) - y);
}

namespace {

template <typename T>
constexpr T MinusOneOverRootTwo() {
  if constexpr (sizeof(T) == sizeof(float)) return T(-0.70710677f);
  return T(-0.7071067811865476);
}
template <typename T>
constexpr T MinusRootTwo() {
  if constexpr (sizeof(T) == sizeof(float)) return T(-1.4142135f);
  return T(-1.4142135623730951);
}

}  // namespace

template <typename T>
T CNormalCDF<T>::Probability(T x) {
  return T(0.5) * std::erfc(x * MinusOneOverRootTwo<T>());
}

template <typename T>
T CNormalCDF<T>::Probability(T sigma, T x) {
  return T(0.5) * std::erfc((x / sigma) * MinusOneOverRootTwo<T>());
}

template <typename T>
T CNormalCDF<T>::NumberOfStandardDeviations(T p) {
  if (!(p > T(0) && p < T(1))) return T(0);
  return MinusRootTwo<T>() * CErfc<T>::Inverse(T(2) * p);
}

template <typename T>
T CNormalCDF<T>::NumberOfStandardDeviations(T sigma, T p) {
  if (!(p > T(0) && p < T(1))) return T(0);
  return sigma * NumberOfStandardDeviations(p);
}

template <typename T>
void CMengerCurvature<T>::Compute(const CVector2<T>& p0, const CVector2<T>& p1, const CVector2<T>& p2, T& curvature,
                                  T& sign) {
  const CVector2<T> a = p0 - p1;
  const CVector2<T> b = p2 - p1;
  const T cz = a.x * b.y - a.y * b.x;
  const T area = std::fabs(cz);
  const T la = a.Magnitude();
  const T lb = b.Magnitude();
  const T lc = (p2 - p0).Magnitude();
  if (area != T(0) && la != T(0) && lb != T(0) && lc != T(0)) {
    curvature = T(2) * area / (la * lb * lc);
  } else {
    curvature = CMax<T>::V();
  }
  sign = cz >= T(0) ? T(1) : T(-1);
}

namespace {

double IntoRange(double v, double range) {
  while (v > range) v -= range;
  while (v < 0.0) v += range;
  return v;
}

}  // namespace

double Convert::HoursTo0To24Range(double h) { return IntoRange(h, 24.0); }

void Convert::HoursToHoursMinutesSeconds(double h, double& hours, double& minutes, double& seconds) {
  h = HoursTo0To24Range(h);
  hours = std::floor(h);
  const double r = (h - hours) * 60.0;
  minutes = std::floor(r);
  seconds = (r - minutes) * 60.0;
}

double Convert::DegreesTo0To360Range(double d) { return IntoRange(d, 360.0); }

void Convert::DegreesToHoursMinutesSeconds(double d, double& hours, double& minutes, double& seconds) {
  d = DegreesTo0To360Range(d);
  HoursToHoursMinutesSeconds(d * 24.0 / 360.0, hours, minutes, seconds);
}

void Convert::DegreesToDegreesMinutes(double d, double& degrees, double& minutes) {
  const double m = std::fabs(d);
  degrees = std::floor(m);
  if (d < 0.0) degrees = -degrees;
  minutes = (m - std::floor(m)) * 60.0;
}

template class CMax<float>;
template class CMax<double>;
template class CTaylorSeries<float>;
template class CTaylorSeries<double>;
template class CTaylorSeriesSin<float>;
template class CTaylorSeriesSin<double>;
template class Trapezoid<float>;
template class Trapezoid<double>;
template class CQuadraticEquation<float>;
template class CQuadraticEquation<double>;
template class CCompleteSquareOfQuadraticEquation<float>;
template class CCompleteSquareOfQuadraticEquation<double>;
template class CIntegrateSquareRootOfConstantEquation<float>;
template class CIntegrateSquareRootOfConstantEquation<double>;
template class CIntegrateSquareRootOfLinearEquation<float>;
template class CIntegrateSquareRootOfLinearEquation<double>;
template class CIntegrateSquareRootOfQuadraticEquation<float>;
template class CIntegrateSquareRootOfQuadraticEquation<double>;
template class CRealLambertW<float>;
template class CRealLambertW<double>;
template class CLineOfBestFit<float>;
template class CLineOfBestFit<double>;
template class CErf<float>;
template class CErf<double>;
template class CErfc<float>;
template class CErfc<double>;
template class CNormalCDF<float>;
template class CNormalCDF<double>;
template class CMengerCurvature<float>;
template class CMengerCurvature<double>;

}  // namespace QV::Math
