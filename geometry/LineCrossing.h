#pragma once

// The crossing of two lines in the plane, as CLine2 and CLineSegment2 both find it.

#include <cmath>

#include "math/CVector.h"

namespace QV::ComputationalGeometry {

// The parameter t along the line p + t d at which it meets the line q + s e. False, with t untouched, when
// the directions have a cross product of magnitude 1e-6 or less; the tolerance is absolute, not scaled by
// the lengths of d and e.
template <typename T>
bool LineCrossingParameter(const QV::Math::CVector2<T>& p, const QV::Math::CVector2<T>& d,
                           const QV::Math::CVector2<T>& q, const QV::Math::CVector2<T>& e, T& t) {
  const T den = d.y * e.x - d.x * e.y;
  if (!(std::abs(den) > T(1e-6))) return false;
  t = (e.x * (q.y - p.y) + (p.x - q.x) * e.y) / den;
  return true;
}

}  // namespace QV::ComputationalGeometry
