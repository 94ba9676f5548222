#pragma once

// B-splines over control polygons, and the uniform quadratic B-spline with its sampling and arc length.
//
// Neither class stores control points: every operation takes them (a vector of V, in order) and the
// objects hold only constants, so one object may serve several threads as long as each call has its own
// outputs. The exported instances are (float, CVector2<float>, CMatrix2x3<float>) and (float,
// CVector3<float>, CMatrix3<float>); M holds three control points as its columns.
//
// With n ≥ 3 control points the quadratic curve has n - 2 segments; segment s uses P(s), P(s+1), P(s+2) and
// the global parameter t runs from 0 to n - 2 (t = n - 2 is the end of the last segment). On segment s,
// with C = [P(s) P(s+1) P(s+2)] × basis, point(u) = C (u², u, 1) and tangent(u) = C (2u, 1, 0). A clamped
// curve (end bases on the first and last segments, the Bernstein basis for three points) starts at P0 and
// ends at P(n-1); an unclamped one runs from the middle of the first edge to the middle of the last.
//
// Arc length is exact: the speed on a segment is the square root of a quadratic in u, integrated in
// closed form; resampling at equal arc lengths inverts it by bisection within one segment.
//
// Operations that return bool fail with their outputs untouched on bad arguments (fewer than 3 control
// points, divisions below 1, a maximum distance that is not positive, no distance function, a parameter
// range outside the curve).

#include <cstdio>
#include <string>
#include <vector>

#include "math/CMatrix.h"
#include "math/CMatrixRectangular.h"
#include "math/CVector.h"

namespace QV::ComputationalGeometry {

template <typename T, typename V, typename M>
class CBSpline {
public:
  CBSpline() = default;
  explicit CBSpline(int order) : m_order(order), m_degree(order - 1) {}
  virtual ~CBSpline() = default;

  int Order() const { return m_order; }
  int Degree() const { return m_degree; }
  // The index of the last control point.
  int N(const std::vector<V>& points) const { return Count(points) - 1; }
  int NumKnots(const std::vector<V>& points) const { return Count(points) + m_order; }
  int NumCurves(const std::vector<V>& points) const { return Count(points) - m_order + 1; }
  T MaxT(const std::vector<V>& points) const { return static_cast<T>(Count(points) - m_order + 1); }
  // count + order knots: 0, 1, 2, ... or, clamped, order zeros, 1 ... count - order, then count - order + 1
  // repeated order times. Nothing is written when there would be no knot.
  void Knots(const std::vector<V>& points, bool clamped, std::vector<float>& knots) const;
  // The title, then one line "i: (x y)" per control point (x and y only), to standard output.
  void PrintPoints(const std::vector<V>& points, const std::string& title) const;

protected:
  static int Count(const std::vector<V>& points) { return static_cast<int>(points.size()); }

private:
  int m_order = 0;
  int m_degree = -1;
};

// Squared distances for the adaptive sampling; the XY forms of the 3-D vectors ignore z.
class CDistanceSquared {
public:
  static float XY2f(const QV::Math::CVector2<float>& a, const QV::Math::CVector2<float>& b);
  static float XY3f(const QV::Math::CVector3<float>& a, const QV::Math::CVector3<float>& b);
  static float XYZ3f(const QV::Math::CVector3<float>& a, const QV::Math::CVector3<float>& b);
  static double XY2d(const QV::Math::CVector2<double>& a, const QV::Math::CVector2<double>& b);
  static double XY3d(const QV::Math::CVector3<double>& a, const QV::Math::CVector3<double>& b);
  static double XYZ3d(const QV::Math::CVector3<double>& a, const QV::Math::CVector3<double>& b);
};

template <typename T, typename V, typename M>
class CUniformQuadraticBSpline : public CBSpline<T, V, M> {
public:
  // The basis of a segment: the first and last segments of a clamped curve, a uniform segment, and the
  // single segment of a clamped three-point curve.
  enum EMatrixType : int { kClampedStart = 0, kUniform = 1, kClampedEnd = 2, kClampedSingle = 3 };

  using Distance = T (*)(const V& a, const V& b);

  // One pending sample of the adaptive sampling.
  struct sStackElement {
    sStackElement(const V& point, const V& tangent, T t) : point(point), tangent(tangent), t(t) {}
    sStackElement(const V& point, T t) : point(point), tangent(V(T(0))), t(t) {}
    V point;
    V tangent;
    T t;
  };

  // A point of the curve with its tangent, the arc length from t = 0 and its parameter.
  struct sArcLengthData {
    sArcLengthData(const V& point, const V& tangent, T arcLength, T t)
        : point(point), tangent(tangent), arcLength(arcLength), t(t) {}
    V point;
    V tangent;
    T arcLength;
    T t;
  };

  CUniformQuadraticBSpline();

  // The basis type of segment s of a curve of n control points.
  static EMatrixType SegmentType(int n, int s, bool clamped);
  // The segment matrix C of P0, P1, P2 with the given basis.
  M SegmentMatrix(const V& p0, const V& p1, const V& p2, EMatrixType type) const;
  M SegmentMatrix(const std::vector<V>& points, int s, bool clamped) const;

  // divisions + 1 samples at equal parameter steps over the whole curve, the end point last.
  bool PointsByDivisions(const std::vector<V>& points, bool clamped, int divisions, std::vector<V>& out,
                         std::vector<V>* tangents) const;
  // (n - 2) × divisions + 1 samples, every segment cut into equal parameter steps; joints are samples.
  bool PointsByDivisionsPerSegment(const std::vector<V>& points, bool clamped, int divisions, std::vector<V>& out,
                                   std::vector<V>* tangents) const;
  // Appends the samples of one segment at u = 0, du, 2 du, ... below uEnd, and its end when asked.
  void PointsByDeltaTPerSegment(const V& p0, const V& p1, const V& p2, EMatrixType type, T uEnd, T du, bool includeEnd,
                                std::vector<V>& out, std::vector<V>* tangents) const;
  // Samples by bisecting the parameter until consecutive samples lie within maxDistance (distance gives
  // squared distances); the start point first, the end point last.
  bool PointsByMaxDistance(const std::vector<V>& points, bool clamped, T maxDistance, Distance distance,
                           std::vector<V>& out, std::vector<V>* tangents) const;
  // The same, segment by segment: every joint is a sample, exactly once.
  bool PointsByMaxDistancePerSegment(const std::vector<V>& points, bool clamped, T maxDistance, Distance distance,
                                     std::vector<V>& out, std::vector<V>* tangents) const;
  // Appends the adaptive samples of one segment, its end only when includeEnd.
  void PointsByMaxDistancePerSegment(const V& p0, const V& p1, const V& p2, EMatrixType type, bool includeEnd,
                                     T maxDistance, Distance distance, std::vector<V>& out,
                                     std::vector<V>* tangents) const;

  // |tangent(u)|² = a u² + b u + c on the segment of matrix C.
  void QuadraticEquationCoefficientsForArcLengthEquation(const M& c, T& a, T& b, T& cc) const;
  // The arc length between t0 and t1 (0 ≤ t0 < t1 ≤ n - 2) and, when given, the part of it on each segment
  // touched. False, outputs untouched, for a range outside the curve or fewer than 3 control points.
  bool ArcLength(const std::vector<V>& points, bool clamped, T t0, T t1, T& length,
                 std::vector<float>* segmentLengths = nullptr) const;
  // The point, tangent and arc length at t, given the cumulative segment lengths (entry s: the length up
  // to segment s). data's t is not written; a t outside the curve leaves data untouched.
  void PointForArcLength(const std::vector<V>& points, const std::vector<float>& cumulative, bool clamped, T t,
                         sArcLengthData& data) const;
  // The start point, the points at arc lengths spacing, 2 spacing, ... below the total (each within the
  // tolerance), then the end point. False when the curve cannot be measured (outputs empty) or a search
  // fails (the outputs then hold what was found, and the end point).
  bool PointsByTargetArcLength(const std::vector<V>& points, bool clamped, T spacing, T tolerance, std::vector<V>& out,
                               std::vector<V>* tangents = nullptr) const;

private:
  // The length of the segment of matrix C over [u0, u1]; false when no integrator applies.
  bool SegmentLength(const M& c, T u0, T u1, T& length) const;
  static V Evaluate(const M& c, T u) { return c * QV::Math::CVector3<float>(u * u, u, T(1)); }
  static V Tangent(const M& c, T u) { return c * QV::Math::CVector3<float>(T(2) * u, T(1), T(0)); }

  QV::Math::CMatrix3<float> m_basis[4];
  QV::Math::CVector3<float> m_startDerivative;
  QV::Math::CVector3<float> m_endDerivative;
};

extern template class CBSpline<float, QV::Math::CVector2<float>, QV::Math::CMatrix2x3<float>>;
extern template class CBSpline<float, QV::Math::CVector3<float>, QV::Math::CMatrix3<float>>;
extern template class CUniformQuadraticBSpline<float, QV::Math::CVector2<float>, QV::Math::CMatrix2x3<float>>;
extern template class CUniformQuadraticBSpline<float, QV::Math::CVector3<float>, QV::Math::CMatrix3<float>>;

}  // namespace QV::ComputationalGeometry
