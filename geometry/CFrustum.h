#pragma once

// 3-D visibility values over float and double: a bounding sphere, an oriented plane with its intersections,
// and a viewing frustum that classifies spheres and finds where the arc from its view direction toward an
// outside point leaves it.
//
// A plane is the set of x with normal · x + d = 0; the normal is kept as given (not normalised) and points
// to the positive side. A frustum is built from an orientation M, an apex, full horizontal and vertical
// fields of view (radians) and near and far distances; in M's frame it looks along (0, 0, -1) and its six
// planes (left, right, top, bottom, near, far) have normals pointing into it. Intersections report failure
// by a false result and leave their outputs untouched.

#include "geometry/CLine.h"
#include "geometry/CLineSegment.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::ComputationalGeometry {

template <typename T>
class CSphere {
public:
  using Vector = QV::Math::CVector3<T>;

  CSphere() : m_center(T(0)), m_radius(1) {}
  CSphere(const Vector& center, T radius) : m_center(center), m_radius(radius) {}
  virtual ~CSphere() = default;
  CSphere(const CSphere&) = default;
  CSphere& operator=(const CSphere&) = default;

  void Set(const Vector& center, T radius) {
    m_center = center;
    m_radius = radius;
  }
  Vector Center() const { return m_center; }
  T Radius() const { return m_radius; }

private:
  Vector m_center;
  T m_radius;
};

template <typename T>
class CPlane {
public:
  using Vector = QV::Math::CVector3<T>;

  CPlane() = default;  // normal and distance unset
  CPlane(const Vector& normal, T d) : m_normal(normal), m_d(d) {}
  // Through point, with the normal.
  CPlane(const Vector& point, const Vector& normal) { Set(point, normal); }
  virtual ~CPlane() = default;
  CPlane(const CPlane&) = default;
  CPlane& operator=(const CPlane&) = default;

  void Set(const Vector& normal, T d) {
    m_normal = normal;
    m_d = d;
  }
  void Set(const Vector& point, const Vector& normal) {
    m_normal = normal;
    m_d = -normal.Dot(point);
  }
  const Vector& Normal() const { return m_normal; }
  T D() const { return m_d; }

  // normal · p + d: the signed distance for a unit normal, else that times the normal's length.
  T Distance(Vector p) const { return m_normal.Dot(p) + m_d; }
  // The point of the plane nearest the origin; out untouched for a zero normal.
  void PointOnPlane(Vector& out) const;
  // The line in which the two planes meet. False, line untouched, when the normals are parallel (equal or
  // opposite directions) or not finite.
  bool Intersection(const CPlane& other, CLine3<T>& line) const;
  // Where a line meets the plane; false when the line runs parallel to it.
  bool Intersection(const CLine3<T>& line, Vector& out) const;
  // Where a segment meets the plane, ends included, with the segment's parameter.
  bool Intersection(const CLineSegment3<T>& segment, Vector& out, T& t) const;

private:
  Vector m_normal;
  T m_d;
};

template <typename T>
class CFrustum {
public:
  using Vector = QV::Math::CVector3<T>;
  using Matrix = QV::Math::CMatrix3<T>;

  enum EVisibility : int { kOutside = 0, kCrossing = 1, kInside = 2 };

  // Identity orientation, apex at the origin, 10-degree fields of view, near 1, far 10.
  CFrustum();
  // Calls Set; refused arguments leave the default frustum.
  CFrustum(const Matrix& orientation, const Vector& apex, T horizontalFieldOfView, T verticalFieldOfView, T near,
           T far);
  virtual ~CFrustum() = default;
  CFrustum(const CFrustum&) = default;
  CFrustum& operator=(const CFrustum&) = default;

  // Refused (false, nothing changed) unless 0 < each field of view < π and 0 < near < far.
  bool Set(const Matrix& orientation, const Vector& apex, T horizontalFieldOfView, T verticalFieldOfView, T near,
           T far);

  T HorizontalFieldOfView() const { return m_horizontalFieldOfView; }
  T VerticalFieldOfView() const { return m_verticalFieldOfView; }
  T NearPlaneDistance() const { return m_near; }
  T FarPlaneDistance() const { return m_far; }
  const Vector& Apex() const { return m_apex; }
  const CPlane<T>& Plane(int i) const { return m_planes[i]; }
  // The view direction (the near plane's normal).
  const Vector& ViewDirection() const { return m_planes[4].Normal(); }

  // kOutside when wholly outside a plane, kInside when wholly inside all (touching from inside counts as
  // inside), else kCrossing.
  int Visibility(const CSphere<T>& sphere) const;
  // Unless wholly outside one of the planes.
  bool Visible(const CSphere<T>& sphere) const;
  // Whether the direction (from the apex) lies strictly inside the cone around the view direction that
  // holds the frustum; the Normalize form takes a direction already of unit length.
  bool PointInsideBoundingCone(const Vector& direction) const;
  bool NormalizePointInsideBoundingCone(const Vector& direction) const;
  // For a point outside the frustum, the unit direction on the arc from the view direction toward the
  // point at which the arc leaves through a side plane. False, out untouched, for a point inside.
  bool DirectionOfArcIntersection(const Vector& point, Vector& out) const;

private:
  Vector m_apex;
  CPlane<T> m_planes[6];
  T m_horizontalFieldOfView;
  T m_verticalFieldOfView;
  T m_near;
  T m_far;
  T m_coneCosine;
};

extern template class CSphere<float>;
extern template class CSphere<double>;
extern template class CPlane<float>;
extern template class CPlane<double>;
extern template class CFrustum<float>;
extern template class CFrustum<double>;

}  // namespace QV::ComputationalGeometry
