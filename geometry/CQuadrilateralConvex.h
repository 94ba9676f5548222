#pragma once

// A convex quadrilateral over float and double that answers fitting questions between two quadrilaterals:
// whether a point lies inside, by what factor another quadrilateral scaled about its own centre just fits,
// and how far another whose corners stick out must move along a direction to bring them back.
//
// The vertices p0 to p3 have the interior on the left of every edge (counter-clockwise with y up). The
// centroid (the crossing of the diagonals) and the edges ls0 = p0→p1 ... ls3 = p3→p0 are derived and kept
// in step by every change of a vertex. A default-constructed quadrilateral must be Set before use.

#include "geometry/CLineSegment.h"
#include "math/CVector.h"

namespace QV::ComputationalGeometry {

template <typename T>
class CQuadrilateralConvex {
public:
  using Vector = QV::Math::CVector2<T>;
  using Segment = CLineSegment2<T>;

  CQuadrilateralConvex() = default;
  CQuadrilateralConvex(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& p3) { Set(p0, p1, p2, p3); }
  virtual ~CQuadrilateralConvex() = default;
  CQuadrilateralConvex(const CQuadrilateralConvex&) = default;
  CQuadrilateralConvex& operator=(const CQuadrilateralConvex&) = default;

  void Set(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& p3);
  // Recomputes the centroid and the edges from the vertices. For diagonals that do not cross within both
  // (not convex, or degenerate) the centroid is what the segment intersection writes then.
  void SetCentroidAndLineSegments();

  const Vector& p0() const { return m_p[0]; }
  const Vector& p1() const { return m_p[1]; }
  const Vector& p2() const { return m_p[2]; }
  const Vector& p3() const { return m_p[3]; }
  const Vector& p(int i) const { return m_p[i]; }  // i in 0..3, unchecked
  const Vector& centroid() const { return m_centroid; }
  const Segment& ls0() const { return m_ls[0]; }
  const Segment& ls1() const { return m_ls[1]; }
  const Segment& ls2() const { return m_ls[2]; }
  const Segment& ls3() const { return m_ls[3]; }
  const Segment& ls(int i) const { return m_ls[i]; }  // i in 0..3, unchecked

  // Boundary included.
  bool PointInside(const Vector& q) const;
  // The factor about other's centroid at which other just fits: when all its corners are inside, the
  // largest that keeps them inside; otherwise the one that brings every outside corner in. False, scale
  // untouched, when other's centroid is outside.
  bool Inscribed(const CQuadrilateralConvex& other, T& scale) const;
  // The same, and other scaled by it into result. False when result is other itself.
  bool Inscribed(const CQuadrilateralConvex& other, CQuadrilateralConvex& result, T& scale) const;
  // Scales the vertices about the centroid.
  void Scale(T s);
  static T MaxT() { return Segment::MaxT(); }
  // The move along ±direction that brings other's outside corner farthest from its crossing edge onto the
  // boundary. False with out = (0, 0) when no corner is outside (or none lies beyond an edge).
  bool ContactInside(const CQuadrilateralConvex& other, const Vector& direction, Vector& out) const;

private:
  Vector m_p[4];
  Vector m_centroid;
  Segment m_ls[4];
};

extern template class CQuadrilateralConvex<float>;
extern template class CQuadrilateralConvex<double>;

}  // namespace QV::ComputationalGeometry
