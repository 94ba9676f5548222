#include "geometry/CBSpline.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "math/CBisection.h"
#include "math/CNumerical.h"

namespace QV::ComputationalGeometry {

using QV::Math::CMatrix2x3;
using QV::Math::CMatrix3;
using QV::Math::CVector2;
using QV::Math::CVector3;

template <typename T, typename V, typename M>
void CBSpline<T, V, M>::Knots(const std::vector<V>& points, bool clamped, std::vector<float>& knots) const {
  const int c = Count(points);
  const int k = m_order;
  if (c + k <= 0) return;
  knots.clear();
  knots.resize(static_cast<std::size_t>(c + k));
  for (int i = 0; i < c + k; ++i) {
    if (!clamped) {
      knots[i] = static_cast<float>(i);
    } else if (i < k) {
      knots[i] = 0.0f;
    } else if (i < c) {
      knots[i] = static_cast<float>(i - k + 1);
    } else {
      knots[i] = static_cast<float>(c - k + 1);
    }
  }
}

template <typename T, typename V, typename M>
void CBSpline<T, V, M>::PrintPoints(const std::vector<V>& points, const std::string& title) const {
  std::printf("%s\n", title.c_str());
  for (std::size_t i = 0; i < points.size(); ++i)
    std::printf("%d: (%f %f)\n", static_cast<int>(i), static_cast<double>(points[i].x),
                static_cast<double>(points[i].y));
}

float CDistanceSquared::XY2f(const CVector2<float>& a, const CVector2<float>& b) { return (a - b).MagnitudeSquared(); }
float CDistanceSquared::XY3f(const CVector3<float>& a, const CVector3<float>& b) {
  return CVector2<float>(a.x - b.x, a.y - b.y).MagnitudeSquared();
}
float CDistanceSquared::XYZ3f(const CVector3<float>& a, const CVector3<float>& b) { return (a - b).MagnitudeSquared(); }
double CDistanceSquared::XY2d(const CVector2<double>& a, const CVector2<double>& b) {
  return (a - b).MagnitudeSquared();
}
double CDistanceSquared::XY3d(const CVector3<double>& a, const CVector3<double>& b) {
  return CVector2<double>(a.x - b.x, a.y - b.y).MagnitudeSquared();
}
double CDistanceSquared::XYZ3d(const CVector3<double>& a, const CVector3<double>& b) {
  return (a - b).MagnitudeSquared();
}

template <typename T, typename V, typename M>
CUniformQuadraticBSpline<T, V, M>::CUniformQuadraticBSpline()
    : CBSpline<T, V, M>(3), m_startDerivative(0, 1, 0), m_endDerivative(2, 1, 0) {
  // Row i: the coefficients of u², u and 1 of the basis function of the segment's control point i.
  m_basis[kClampedStart].Set(1, -2, 1, -1.5f, 2, 0, 0.5f, 0, 0);
  m_basis[kUniform].Set(0.5f, -1, 0.5f, -1, 1, 0.5f, 0.5f, 0, 0);
  m_basis[kClampedEnd].Set(0.5f, -1, 0.5f, -1.5f, 1, 0.5f, 1, 0, 0);
  m_basis[kClampedSingle].Set(1, -2, 1, -2, 2, 0, 1, 0, 0);
}

template <typename T, typename V, typename M>
typename CUniformQuadraticBSpline<T, V, M>::EMatrixType CUniformQuadraticBSpline<T, V, M>::SegmentType(int n, int s,
                                                                                                       bool clamped) {
  if (!clamped) return kUniform;
  if (n == 3) return kClampedSingle;
  if (s == 0) return kClampedStart;
  if (s >= n - 3) return kClampedEnd;
  return kUniform;
}

template <typename T, typename V, typename M>
M CUniformQuadraticBSpline<T, V, M>::SegmentMatrix(const V& p0, const V& p1, const V& p2, EMatrixType type) const {
  return M(p0, p1, p2) * m_basis[type];
}

template <typename T, typename V, typename M>
M CUniformQuadraticBSpline<T, V, M>::SegmentMatrix(const std::vector<V>& points, int s, bool clamped) const {
  const int n = this->Count(points);
  return SegmentMatrix(points[s], points[s + 1], points[s + 2], SegmentType(n, s, clamped));
}

template <typename T, typename V, typename M>
bool CUniformQuadraticBSpline<T, V, M>::PointsByDivisions(const std::vector<V>& points, bool clamped, int divisions,
                                                          std::vector<V>& out, std::vector<V>* tangents) const {
  const int n = this->Count(points);
  if (divisions < 1 || n < 3) return false;
  out.clear();
  if (tangents) tangents->clear();
  const T maxT = static_cast<T>(n - 2);
  const T dt = maxT / static_cast<T>(divisions);
  const T tEnd = maxT - dt / T(2);
  int segment = 0;
  M c = SegmentMatrix(points, 0, clamped);
  for (T t = 0; t < tEnd; t += dt) {
    const int s = static_cast<int>(std::floor(t));
    if (s != segment && s < n - 2) {
      segment = s;
      c = SegmentMatrix(points, s, clamped);
    }
    const T u = t - static_cast<T>(segment);
    out.push_back(Evaluate(c, u));
    if (tangents) tangents->push_back(Tangent(c, u));
  }
  const M last = SegmentMatrix(points, n - 3, clamped);
  out.push_back(Evaluate(last, T(1)));
  if (tangents) tangents->push_back(last * m_endDerivative);
  return true;
}

template <typename T, typename V, typename M>
bool CUniformQuadraticBSpline<T, V, M>::PointsByDivisionsPerSegment(const std::vector<V>& points, bool clamped,
                                                                    int divisions, std::vector<V>& out,
                                                                    std::vector<V>* tangents) const {
  const int n = this->Count(points);
  if (divisions < 1 || n < 3) return false;
  out.clear();
  if (tangents) tangents->clear();
  const T du = T(1) / static_cast<T>(divisions);
  const T uEnd = T(1) - du / T(2);
  for (int s = 0; s < n - 2; ++s)
    PointsByDeltaTPerSegment(points[s], points[s + 1], points[s + 2], SegmentType(n, s, clamped), uEnd, du, s == n - 3,
                             out, tangents);
  return true;
}

template <typename T, typename V, typename M>
void CUniformQuadraticBSpline<T, V, M>::PointsByDeltaTPerSegment(const V& p0, const V& p1, const V& p2,
                                                                 EMatrixType type, T uEnd, T du, bool includeEnd,
                                                                 std::vector<V>& out, std::vector<V>* tangents) const {
  const M c = SegmentMatrix(p0, p1, p2, type);
  if (du > T(0)) {
    for (T u = 0; u < uEnd; u += du) {
      out.push_back(Evaluate(c, u));
      if (tangents) tangents->push_back(Tangent(c, u));
    }
  }
  if (includeEnd) {
    out.push_back(c * QV::Math::CVector3<float>(1, 1, 1));
    if (tangents) tangents->push_back(c * m_endDerivative);
  }
}

template <typename T, typename V, typename M>
bool CUniformQuadraticBSpline<T, V, M>::PointsByMaxDistance(const std::vector<V>& points, bool clamped, T maxDistance,
                                                            Distance distance, std::vector<V>& out,
                                                            std::vector<V>* tangents) const {
  const int n = this->Count(points);
  if (n < 3 || !(maxDistance > T(0)) || distance == nullptr) return false;
  out.clear();
  if (tangents) tangents->clear();
  const T limit = maxDistance * maxDistance;
  const V zero(T(0));

  M c = SegmentMatrix(points, 0, clamped);
  out.push_back(c * QV::Math::CVector3<float>(0, 0, 1));
  if (tangents) tangents->push_back(c * m_startDerivative);

  int segment = n - 3;
  c = SegmentMatrix(points, segment, clamped);
  std::deque<sStackElement> stack;
  stack.emplace_back(c * QV::Math::CVector3<float>(1, 1, 1), tangents ? c * m_endDerivative : zero,
                     static_cast<T>(n - 2));
  T tPrevious = 0;
  while (!stack.empty()) {
    const sStackElement& top = stack.back();
    const T tm = (top.t + tPrevious) * T(0.5);
    // A distance that is not finite (points that are not), or a midpoint that no longer differs from its
    // ends, takes the sample as it is, so the loop always ends.
    const T d = distance(top.point, out.back());
    const bool split = d > limit && std::isfinite(d) && tm > tPrevious && tm < top.t;
    if (split) {
      const int s = std::min(static_cast<int>(std::floor(tm)), n - 3);
      if (s != segment) {
        segment = s;
        c = SegmentMatrix(points, s, clamped);
      }
      const T u = tm - static_cast<T>(s);
      stack.emplace_back(Evaluate(c, u), tangents ? Tangent(c, u) : zero, tm);
    } else {
      out.push_back(top.point);
      if (tangents) tangents->push_back(top.tangent);
      tPrevious = top.t;
      stack.pop_back();
    }
  }
  return true;
}

template <typename T, typename V, typename M>
bool CUniformQuadraticBSpline<T, V, M>::PointsByMaxDistancePerSegment(const std::vector<V>& points, bool clamped,
                                                                      T maxDistance, Distance distance,
                                                                      std::vector<V>& out,
                                                                      std::vector<V>* tangents) const {
  const int n = this->Count(points);
  if (n < 3 || !(maxDistance > T(0)) || distance == nullptr) return false;
  out.clear();
  if (tangents) tangents->clear();
  for (int s = 0; s < n - 2; ++s)
    PointsByMaxDistancePerSegment(points[s], points[s + 1], points[s + 2], SegmentType(n, s, clamped), s == n - 3,
                                  maxDistance, distance, out, tangents);
  return true;
}

template <typename T, typename V, typename M>
void CUniformQuadraticBSpline<T, V, M>::PointsByMaxDistancePerSegment(const V& p0, const V& p1, const V& p2,
                                                                      EMatrixType type, bool includeEnd, T maxDistance,
                                                                      Distance distance, std::vector<V>& out,
                                                                      std::vector<V>* tangents) const {
  if (!(maxDistance > T(0)) || distance == nullptr) return;
  const M c = SegmentMatrix(p0, p1, p2, type);
  const V zero(T(0));
  out.push_back(c * QV::Math::CVector3<float>(0, 0, 1));
  if (tangents) tangents->push_back(c * m_startDerivative);
  std::deque<sStackElement> stack;
  stack.emplace_back(c * QV::Math::CVector3<float>(1, 1, 1), tangents ? c * m_endDerivative : zero, T(1));
  const T limit = maxDistance * maxDistance;
  T tPrevious = 0;
  while (!stack.empty()) {
    const sStackElement& top = stack.back();
    const T um = (top.t + tPrevious) * T(0.5);
    const T d = distance(top.point, out.back());
    const bool split = d > limit && std::isfinite(d) && um > tPrevious && um < top.t;
    if (split) {
      stack.emplace_back(Evaluate(c, um), tangents ? Tangent(c, um) : zero, um);
    } else {
      if (stack.size() > 1 || includeEnd) {
        out.push_back(top.point);
        if (tangents) tangents->push_back(top.tangent);
      }
      tPrevious = top.t;
      stack.pop_back();
    }
  }
}

template <typename T, typename V, typename M>
void CUniformQuadraticBSpline<T, V, M>::QuadraticEquationCoefficientsForArcLengthEquation(const M& c, T& a, T& b,
                                                                                          T& cc) const {
  const V A = c * QV::Math::CVector3<float>(1, 0, 0);
  const V B = c * QV::Math::CVector3<float>(0, 1, 0);
  a = T(4) * A.Dot(A);
  b = T(4) * A.Dot(B);
  cc = B.Dot(B);
}

template <typename T, typename V, typename M>
bool CUniformQuadraticBSpline<T, V, M>::SegmentLength(const M& c, T u0, T u1, T& length) const {
  T a, b, k;
  QuadraticEquationCoefficientsForArcLengthEquation(c, a, b, k);
  length = 0;
  const QV::Math::CIntegrateSquareRootOfQuadraticEquation<T> quadratic(a, b, k);
  if (quadratic.Valid()) {
    if (!quadratic.Solution(u0, u1, length)) length = 0;
    return true;
  }
  const QV::Math::CIntegrateSquareRootOfLinearEquation<T> linear(b, k);
  if (linear.Valid()) {
    if (!linear.Solution(u0, u1, length)) length = 0;
    return true;
  }
  const QV::Math::CIntegrateSquareRootOfConstantEquation<T> constant(k);
  if (constant.Valid()) {
    if (!constant.Solution(u0, u1, length)) length = 0;
    return true;
  }
  return false;
}

template <typename T, typename V, typename M>
bool CUniformQuadraticBSpline<T, V, M>::ArcLength(const std::vector<V>& points, bool clamped, T t0, T t1, T& length,
                                                  std::vector<float>* segmentLengths) const {
  const int n = this->Count(points);
  if (n < 3 || !(t0 >= T(0)) || !(t0 < t1) || t1 > static_cast<T>(n - 2)) return false;
  length = 0;
  if (segmentLengths) segmentLengths->clear();
  if (n == 3) {
    T l = 0;
    const bool valid = SegmentLength(SegmentMatrix(points, 0, clamped), std::max(t0, T(0)), t1, l);
    if (segmentLengths) segmentLengths->push_back(l);
    length += l;
    return valid;
  }
  const int first = static_cast<int>(std::floor(t0));
  const int end = static_cast<int>(std::ceil(t1));
  for (int s = first; s < end; ++s) {
    const T u0 = std::max(t0, static_cast<T>(s)) - static_cast<T>(s);
    const T u1 = std::min(static_cast<T>(s + 1), t1) - static_cast<T>(s);
    T l = 0;
    if (!SegmentLength(SegmentMatrix(points, s, clamped), u0, u1, l)) return false;
    if (segmentLengths) segmentLengths->push_back(l);
    length += l;
  }
  return true;
}

template <typename T, typename V, typename M>
void CUniformQuadraticBSpline<T, V, M>::PointForArcLength(const std::vector<V>& points,
                                                          const std::vector<float>& cumulative, bool clamped, T t,
                                                          sArcLengthData& data) const {
  const int n = this->Count(points);
  if (n < 3 || !(t >= T(0)) || t > static_cast<T>(n - 2)) return;
  int s;
  T u;
  if (t == static_cast<T>(n - 2)) {
    s = n - 3;
    u = T(1);
  } else {
    s = static_cast<int>(std::floor(t));
    u = t - static_cast<T>(s);
  }
  const M c = SegmentMatrix(points, s, clamped);
  data.point = Evaluate(c, u);
  data.tangent = Tangent(c, u);
  T l = 0;
  if (!SegmentLength(c, T(0), u, l)) l = 0;
  const T before = static_cast<std::size_t>(s) < cumulative.size() ? static_cast<T>(cumulative[s]) : T(0);
  data.arcLength = before + l;
}

namespace {

// Arc length at t minus the target, for the bisection; keeps the point and tangent it last evaluated.
template <typename T, typename V, typename M>
class CLocalBisection : public QV::Math::CBisection<float> {
public:
  using Spline = CUniformQuadraticBSpline<T, V, M>;

  CLocalBisection(const Spline* spline, const std::vector<V>* points, const std::vector<float>* cumulative,
                  bool clamped)
      : m_spline(spline),
        m_points(points),
        m_cumulative(cumulative),
        m_point(T(0)),
        m_tangent(T(0)),
        m_clamped(clamped) {}

  float F(float t) const override {
    typename Spline::sArcLengthData data(V(T(0)), V(T(0)), T(0), t);
    m_spline->PointForArcLength(*m_points, *m_cumulative, m_clamped, t, data);
    m_point = data.point;
    m_tangent = data.tangent;
    return data.arcLength - m_target;
  }
  void Target(T target) { m_target = target; }

private:
  const Spline* m_spline;
  const std::vector<V>* m_points;
  const std::vector<float>* m_cumulative;
  mutable V m_point;
  mutable V m_tangent;
  T m_target = 0;
  bool m_clamped;
};

}  // namespace

template <typename T, typename V, typename M>
bool CUniformQuadraticBSpline<T, V, M>::PointsByTargetArcLength(const std::vector<V>& points, bool clamped, T spacing,
                                                                T tolerance, std::vector<V>& out,
                                                                std::vector<V>* tangents) const {
  const int n = this->Count(points);
  if (spacing > T(0) && tolerance > T(0) && n < 3) return false;
  out.clear();
  if (tangents) tangents->clear();
  if (n < 3) return false;

  std::vector<V> ends, endTangents;
  PointsByDivisions(points, clamped, 1, ends, &endTangents);
  T total = 0;
  std::vector<float> lengths;
  if (!ArcLength(points, clamped, T(0), static_cast<T>(n - 2), total, &lengths)) return false;

  std::vector<float> cumulative(lengths.size() + 1, 0.0f);
  for (std::size_t i = 0; i + 1 < lengths.size(); ++i) cumulative[i + 1] = cumulative[i] + lengths[i];
  cumulative.back() = total;

  out.push_back(ends.front());
  if (tangents) tangents->push_back(endTangents.front());

  CLocalBisection<T, V, M> function(this, &points, &cumulative, clamped);
  CVector2<float> bracket(0, 0);
  const T maxT = static_cast<T>(n - 2);
  bool result = true;
  if (total > spacing) {
    for (T target = spacing; target < total; target += spacing) {
      for (std::size_t s = 0; s + 1 < cumulative.size(); ++s) {
        if (cumulative[s] <= target && target < cumulative[s + 1]) {
          bracket = CVector2<float>(static_cast<float>(s), static_cast<float>(s + 1));
          break;
        }
      }
      const CVector2<float> widened(std::max(bracket.x - tolerance, T(0)), std::min(bracket.y + tolerance, maxT));
      function.Target(target);
      T t = 0;
      if (!function.XIntercept(widened, tolerance, t)) {
        result = false;
        break;
      }
      const int segment = t >= maxT ? n - 3 : static_cast<int>(std::floor(t));
      const T u = t - static_cast<T>(segment);
      const M c = SegmentMatrix(points, segment, clamped);
      out.push_back(Evaluate(c, u));
      if (tangents) tangents->push_back(Tangent(c, u));
      if (!(spacing > T(0))) break;
    }
  }
  out.push_back(ends.back());
  if (tangents) tangents->push_back(endTangents.back());
  return result;
}

template class CBSpline<float, CVector2<float>, CMatrix2x3<float>>;
template class CBSpline<float, CVector3<float>, CMatrix3<float>>;
template class CUniformQuadraticBSpline<float, CVector2<float>, CMatrix2x3<float>>;
template class CUniformQuadraticBSpline<float, CVector3<float>, CMatrix3<float>>;

}  // namespace QV::ComputationalGeometry
