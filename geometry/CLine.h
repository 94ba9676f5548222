#pragma once

// Infinite lines origin + t * slope in two and three dimensions, for every real t; the slope is a
// direction of any length. Plain values apart from the virtual destructor; a default-constructed line
// has unset coordinates until Set is called.

#include <cmath>

#include "geometry/LineCrossing.h"
#include "math/CVector.h"

namespace QV::ComputationalGeometry {

// What the lines of both dimensions share; Vector is CVector2<T> or CVector3<T>.
template <typename T, typename Vector>
class CLineBase {
public:
  CLineBase() = default;
  CLineBase(const Vector& origin, const Vector& slope) : m_origin(origin), m_slope(slope) {}
  CLineBase(const CLineBase&) = default;
  CLineBase& operator=(const CLineBase&) = default;
  virtual ~CLineBase() = default;

  void Set(const Vector& origin, const Vector& slope) {
    m_origin = origin;
    m_slope = slope;
  }

  Vector Position(T t) const { return m_origin + m_slope * t; }
  const Vector& Slope() const { return m_slope; }
  const Vector& Origin() const { return m_origin; }

  // The foot of the perpendicular from p; a zero slope gives the origin.
  void ClosestPointOnLineToPoint(const Vector& p, Vector& out) const {
    Vector u = m_slope;
    u.Normalize();
    const T s = u.Dot(p - m_origin);
    out = m_origin + u * s;
  }
  double DistanceToLine(const Vector& p) const {
    Vector closest;
    ClosestPointOnLineToPoint(p, closest);
    return (p - closest).Magnitude();
  }
  double DistanceSquaredToLine(const Vector& p) const {
    Vector closest;
    ClosestPointOnLineToPoint(p, closest);
    return (p - closest).MagnitudeSquared();
  }

private:
  Vector m_origin;
  Vector m_slope;
};

template <typename T>
class CLine2 : public CLineBase<T, QV::Math::CVector2<T>> {
public:
  using Vector = QV::Math::CVector2<T>;
  using CLineBase<T, Vector>::CLineBase;

  // The crossing point of the two lines. Lines whose directions have a cross product of magnitude 1e-6 or
  // less count as parallel: false, out untouched. The tolerance is absolute, not scaled by the lengths.
  bool Intersection(const CLine2& other, Vector& out) const {
    const Vector& p0 = this->Origin();
    const Vector& q0 = other.Origin();
    // The directions as the differences of two points of each line, as a segment has them.
    const Vector d = (p0 + this->Slope()) - p0;
    T t;
    if (!LineCrossingParameter(p0, d, q0, (q0 + other.Slope()) - q0, t)) return false;
    out = p0 + d * t;
    return true;
  }

  T Abs(T x) const { return std::abs(x); }
};

template <typename T>
class CLine3 : public CLineBase<T, QV::Math::CVector3<T>> {
public:
  using Vector = QV::Math::CVector3<T>;
  using CLineBase<T, Vector>::CLineBase;
};

extern template class CLineBase<float, QV::Math::CVector2<float>>;
extern template class CLineBase<double, QV::Math::CVector2<double>>;
extern template class CLineBase<float, QV::Math::CVector3<float>>;
extern template class CLineBase<double, QV::Math::CVector3<double>>;
extern template class CLine2<float>;
extern template class CLine2<double>;
extern template class CLine3<float>;
extern template class CLine3<double>;

}  // namespace QV::ComputationalGeometry
