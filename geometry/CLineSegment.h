#pragma once

// Finite segments p0 + t * slope, t in [0, 1], in two and three dimensions; slope is always p1 - p0.
// Plain values apart from the virtual destructor; a default-constructed segment has unset coordinates
// until Set is called.

#include <cmath>
#include <limits>

#include "geometry/LineCrossing.h"
#include "math/CVector.h"

namespace QV::ComputationalGeometry {

// What the segments of both dimensions share; Vector is CVector2<T> or CVector3<T>.
template <typename T, typename Vector>
class CLineSegmentBase {
public:
  CLineSegmentBase() = default;
  CLineSegmentBase(const Vector& p0, const Vector& p1) : m_p{p0, p1}, m_slope(p1 - p0) {}
  CLineSegmentBase(const CLineSegmentBase&) = default;
  CLineSegmentBase& operator=(const CLineSegmentBase&) = default;
  virtual ~CLineSegmentBase() = default;

  void Set(const Vector& p0, const Vector& p1) {
    m_p[0] = p0;
    m_p[1] = p1;
    m_slope = p1 - p0;
  }

  Vector Position(T t) const { return m_p[0] + m_slope * t; }
  const Vector& Slope() const { return m_slope; }
  const Vector& p0() const { return m_p[0]; }
  const Vector& p1() const { return m_p[1]; }
  // End point i; an index below 0 is taken as 0 and one above 1 as 1.
  const Vector& p(int i) const { return m_p[i <= 0 ? 0 : 1]; }

  // The point of the segment nearest to p: an end point, or the foot of the perpendicular.
  void ClosestPointOnLineSegmentToPoint(const Vector& p, Vector& out) const {
    Vector u = m_slope;
    u.Normalize();
    const T s = u.Dot(p - m_p[0]);
    if (s <= 0) {
      out = m_p[0];
    } else if (s >= (m_p[1] - m_p[0]).Magnitude()) {
      out = m_p[1];
    } else {
      out = m_p[0] + u * s;
    }
  }

private:
  Vector m_p[2];
  Vector m_slope;
};

template <typename T>
class CLineSegment2 : public CLineSegmentBase<T, QV::Math::CVector2<T>> {
public:
  using Vector = QV::Math::CVector2<T>;
  using CLineSegmentBase<T, Vector>::CLineSegmentBase;

  T Magnitude() const { return (this->p1() - this->p0()).Magnitude(); }

  // The parameter along a at which the line through a meets the line through b, from the end points;
  // MaxT() when the directions have a cross product of magnitude 1e-6 or less. This segment takes no part.
  T IntersectionT(const CLineSegment2& a, const CLineSegment2& b) const {
    T t;
    return LineCrossingParameter(a.p0(), a.p1() - a.p0(), b.p0(), b.p1() - b.p0(), t) ? t : MaxT();
  }

  // The crossing of the two segments, ends included. out and t are written on every call: when the lines
  // do not cross within the other segment (parallel lines included) out = (0, 0) and t = MaxT(); when they
  // cross within the other segment but outside this one the result is false while out and t still hold the
  // crossing on this segment's line (t below 0 or above 1).
  bool Intersection(const CLineSegment2& other, Vector& out, T& t) const {
    const T s = IntersectionT(other, *this);
    if (!(s >= 0 && s <= 1)) {
      out = Vector(T(0), T(0));
      t = MaxT();
      return false;
    }
    t = IntersectionT(*this, other);
    out = this->p0() + (this->p1() - this->p0()) * t;
    return t >= 0 && t <= 1;
  }

  // The parameter that marks a missing crossing.
  static T MaxT() { return std::numeric_limits<T>::max(); }

  T Abs(T x) const { return std::abs(x); }
};

template <typename T>
class CLineSegment3 : public CLineSegmentBase<T, QV::Math::CVector3<T>> {
public:
  using Vector = QV::Math::CVector3<T>;
  using CLineSegmentBase<T, Vector>::CLineSegmentBase;
};

extern template class CLineSegmentBase<float, QV::Math::CVector2<float>>;
extern template class CLineSegmentBase<double, QV::Math::CVector2<double>>;
extern template class CLineSegmentBase<float, QV::Math::CVector3<float>>;
extern template class CLineSegmentBase<double, QV::Math::CVector3<double>>;
extern template class CLineSegment2<float>;
extern template class CLineSegment2<double>;
extern template class CLineSegment3<float>;
extern template class CLineSegment3<double>;

}  // namespace QV::ComputationalGeometry
