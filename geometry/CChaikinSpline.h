#pragma once

// Polylines smoothed by Chaikin's corner cutting, over (float or double, CVector2 or CVector3).
//
// CChaikinSpline holds the control points, the points of the last Compute and two flags: when start-open
// (end-open) is false the first (last) control point stays the first (last) point of every result; when
// true it is cut like a corner. A cut replaces a vertex P by points 0.75 P + 0.25 Q, Q a neighbour of P.
// CIterativeChaikinSpline cuts every corner a fixed number of times: an iteration turns n ≥ 3 points into
// 2n - 2. CDeltaChaikinSpline cuts only where a predicate (CRefine: farther apart than delta) says so and
// repeats on the new points until nothing is cut. Compute always starts again from the control points.
// Both refiners work in place on linked lists, so positions of points stay valid while others are cut.

#include <cstddef>
#include <list>
#include <vector>

#include "math/CVector.h"

namespace QV::ComputationalGeometry {

template <typename T, typename V>
class CChaikinSpline {
public:
  CChaikinSpline() = default;
  CChaikinSpline(bool startOpen, bool endOpen) : m_startOpen(startOpen), m_endOpen(endOpen) {}
  virtual ~CChaikinSpline() = default;

  void Initialize() {}
  void Add(const V& p) { m_controlPoints.push_back(p); }
  void Add(const std::vector<V>& points) {
    m_controlPoints.insert(m_controlPoints.end(), points.begin(), points.end());
  }

  std::list<V>& ControlPoints() { return m_controlPoints; }
  const std::list<V>& ControlPoints() const { return m_controlPoints; }
  std::list<V>& Points() { return m_points; }
  const std::list<V>& Points() const { return m_points; }
  bool StartOpen() const { return m_startOpen; }
  bool EndOpen() const { return m_endOpen; }

protected:
  // 0.75 p + 0.25 q.
  static V Cut(const V& p, const V& q) { return T(0.75) * p + T(0.25) * q; }

  std::list<V> m_controlPoints;
  std::list<V> m_points;
  bool m_startOpen = false;
  bool m_endOpen = false;
};

template <typename T, typename V>
class CIterativeChaikinSpline : public CChaikinSpline<T, V> {
public:
  using CChaikinSpline<T, V>::CChaikinSpline;

  // Cuts every corner `iterations` times. 0 iterations copy the control points (however many); fewer
  // than 3 control points with iterations asked for give no points.
  std::list<V>& Compute(std::size_t iterations);
};

template <typename T, typename V>
class CDeltaChaikinSpline : public CChaikinSpline<T, V> {
public:
  using CChaikinSpline<T, V>::CChaikinSpline;
  using Refine = bool (*)(const V& vertex, const V& neighbour, T threshold);

  // Cuts a vertex when refine(vertex, neighbour, delta²) holds for one of its neighbours, then examines
  // only the new points again, until none is cut. A delta that is not positive, or no predicate, copies
  // the control points; fewer than 3 control points otherwise give no points.
  std::list<V>& Compute(Refine refine, T delta);
};

// Predicates for CDeltaChaikinSpline: whether the squared distance of a and b is above the threshold.
// The XY forms of the 3-D vectors ignore z.
class CRefine {
public:
  static bool XY2f(const QV::Math::CVector2<float>& a, const QV::Math::CVector2<float>& b, float threshold);
  static bool XY3f(const QV::Math::CVector3<float>& a, const QV::Math::CVector3<float>& b, float threshold);
  static bool XYZ3f(const QV::Math::CVector3<float>& a, const QV::Math::CVector3<float>& b, float threshold);
  static bool XY2d(const QV::Math::CVector2<double>& a, const QV::Math::CVector2<double>& b, double threshold);
  static bool XY3d(const QV::Math::CVector3<double>& a, const QV::Math::CVector3<double>& b, double threshold);
  static bool XYZ3d(const QV::Math::CVector3<double>& a, const QV::Math::CVector3<double>& b, double threshold);
};

#define QV_CHAIKIN_EXTERN(T, V)                        \
  extern template class CChaikinSpline<T, V>;          \
  extern template class CIterativeChaikinSpline<T, V>; \
  extern template class CDeltaChaikinSpline<T, V>;
QV_CHAIKIN_EXTERN(float, QV::Math::CVector2<float>)
QV_CHAIKIN_EXTERN(float, QV::Math::CVector3<float>)
QV_CHAIKIN_EXTERN(double, QV::Math::CVector2<double>)
QV_CHAIKIN_EXTERN(double, QV::Math::CVector3<double>)
#undef QV_CHAIKIN_EXTERN

}  // namespace QV::ComputationalGeometry
