#include "geometry/CFrustum.h"

#include <cmath>

#include "math/CConstants.h"

namespace QV::ComputationalGeometry {

namespace {

template <typename T>
bool Finite(const QV::Math::CVector3<T>& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

template <typename T>
void CPlane<T>::PointOnPlane(Vector& out) const {
  Intersection(CLine3<T>(Vector(T(0)), m_normal), out);
}

template <typename T>
bool CPlane<T>::Intersection(const CPlane& other, CLine3<T>& line) const {
  const Vector& n1 = m_normal;
  const Vector& n2 = other.m_normal;
  if (n1.Dot(n2) == T(1)) return false;
  const Vector cross = n1.Cross(n2);
  const T crossSquared = cross.MagnitudeSquared();
  if (!(crossSquared > T(0)) || !std::isfinite(crossSquared)) return false;
  Vector direction(cross);
  direction.Normalize();

  // A point with a zero coordinate on the direction's dominant axis, solved from the two equations.
  const T a1 = n1.x, b1 = n1.y, c1 = n1.z, d1 = m_d;
  const T a2 = n2.x, b2 = n2.y, c2 = n2.z, d2 = other.m_d;
  const T ax = std::fabs(direction.x), ay = std::fabs(direction.y), az = std::fabs(direction.z);
  Vector point;
  if (ax > ay && ax > az) {
    const T z = (d1 * b2 - d2 * b1) / (b1 * c2 - b2 * c1);
    point = Vector(0, (-c1 * z - d1) / b1, z);
  } else if (ay > az) {
    const T z = (a2 * d1 - a1 * d2) / (a1 * c2 - a2 * c1);
    point = Vector((-c1 * z - d1) / a1, 0, z);
  } else {
    const T y = (a2 * d1 - a1 * d2) / (a1 * b2 - a2 * b1);
    point = Vector((-b1 * y - d1) / a1, y, 0);
  }
  if (!Finite(point)) {
    // The solve divided by a zero coefficient (axis-aligned planes): take the line's point nearest the
    // origin, which exists whenever the normals are not parallel.
    const T n12 = n1.Dot(n2);
    const T h1 = -d1, h2 = -d2;
    const T k1 = (h1 * n2.Dot(n2) - h2 * n12) / crossSquared;
    const T k2 = (h2 * n1.Dot(n1) - h1 * n12) / crossSquared;
    point = n1 * k1 + n2 * k2;
  }
  line.Set(point, direction);
  return true;
}

template <typename T>
bool CPlane<T>::Intersection(const CLine3<T>& line, Vector& out) const {
  const Vector& s = line.Slope();
  const Vector& o = line.Origin();
  if (s.Dot(m_normal) == T(0)) return false;
  const T t = (m_normal.Dot(o) + m_d) / m_normal.Dot(-s);
  out = o + s * t;
  return true;
}

template <typename T>
bool CPlane<T>::Intersection(const CLineSegment3<T>& segment, Vector& out, T& t) const {
  const Vector& s = segment.Slope();
  const Vector& p0 = segment.p0();
  if (s.Dot(m_normal) == T(0)) return false;
  const T u = (m_normal.Dot(p0) + m_d) / m_normal.Dot(-s);
  if (!(u >= T(0) && u <= T(1))) return false;
  out = p0 + s * u;
  t = u;
  return true;
}

template <typename T>
CFrustum<T>::CFrustum() {
  const T field = static_cast<T>(10 * QV::Math::CConstants::DegreesToRadians);
  Set(Matrix().Identity(), Vector(T(0)), field, field, T(1), T(10));
}

template <typename T>
CFrustum<T>::CFrustum(const Matrix& orientation, const Vector& apex, T horizontalFieldOfView, T verticalFieldOfView,
                      T near, T far)
    : CFrustum() {
  Set(orientation, apex, horizontalFieldOfView, verticalFieldOfView, near, far);
}

template <typename T>
bool CFrustum<T>::Set(const Matrix& orientation, const Vector& apex, T horizontalFieldOfView, T verticalFieldOfView,
                      T near, T far) {
  const T pi = static_cast<T>(QV::Math::CConstants::PI);
  if (!(horizontalFieldOfView > T(0) && verticalFieldOfView > T(0) && horizontalFieldOfView < pi && far > near &&
        near > T(0) && verticalFieldOfView < pi))
    return false;
  m_apex = apex;
  m_horizontalFieldOfView = horizontalFieldOfView;
  m_verticalFieldOfView = verticalFieldOfView;
  m_near = near;
  m_far = far;
  const double h = static_cast<double>(horizontalFieldOfView) * 0.5;
  const double v = static_cast<double>(verticalFieldOfView) * 0.5;
  const T sh = static_cast<T>(std::sin(h)), ch = static_cast<T>(std::cos(h));
  const T sv = static_cast<T>(std::sin(v)), cv = static_cast<T>(std::cos(v));
  const Vector f = orientation * Vector(0, 0, -1);
  m_planes[0].Set(apex, orientation * Vector(ch, 0, -sh));
  m_planes[1].Set(apex, orientation * Vector(-ch, 0, -sh));
  m_planes[2].Set(apex, orientation * Vector(0, -cv, -sv));
  m_planes[3].Set(apex, orientation * Vector(0, cv, -sv));
  m_planes[4].Set(apex + f * near, f);
  m_planes[5].Set(apex + f * far, -f);
  m_coneCosine = ch < cv ? ch : cv;
  return true;
}

template <typename T>
int CFrustum<T>::Visibility(const CSphere<T>& sphere) const {
  int result = kInside;
  const Vector c = sphere.Center();
  const T r = sphere.Radius();
  for (const CPlane<T>& plane : m_planes) {
    const T dist = plane.Distance(c);
    if (-dist > r) return kOutside;
    if (dist < r) result = kCrossing;
  }
  return result;
}

template <typename T>
bool CFrustum<T>::Visible(const CSphere<T>& sphere) const {
  const Vector c = sphere.Center();
  const T r = sphere.Radius();
  for (const CPlane<T>& plane : m_planes)
    if (-plane.Distance(c) > r) return false;
  return true;
}

template <typename T>
bool CFrustum<T>::PointInsideBoundingCone(const Vector& direction) const {
  Vector u(direction);
  u.Normalize();
  return ViewDirection().Dot(u) > m_coneCosine;
}

template <typename T>
bool CFrustum<T>::NormalizePointInsideBoundingCone(const Vector& direction) const {
  return ViewDirection().Dot(direction) > m_coneCosine;
}

template <typename T>
bool CFrustum<T>::DirectionOfArcIntersection(const Vector& point, Vector& out) const {
  if (Visible(CSphere<T>(point, T(0)))) return false;
  Vector u = point - m_apex;
  u.Normalize();
  const Vector& f = ViewDirection();
  Vector w = std::fabs(static_cast<double>(u.Dot(f))) < 0.99984 ? u.Cross(f)
                                                                : m_planes[0].Normal().Cross(m_planes[1].Normal());
  w.Normalize();
  const CPlane<T> arc(m_apex, w);
  T best = T(-10);
  for (int i = 0; i < 4; ++i) {
    CLine3<T> line;
    if (!arc.Intersection(m_planes[i], line)) continue;
    for (int sign = 0; sign < 2; ++sign) {
      Vector s = sign == 0 ? line.Slope() : -line.Slope();
      if (u.Cross(s).Dot(w) > T(0) && f.Cross(s).Dot(w) < T(0)) {
        s.Normalize();
        if (s.Dot(f) > best) {
          best = s.Dot(f);
          out = s;
        }
        break;
      }
    }
  }
  return best != T(-10);
}

template class CSphere<float>;
template class CSphere<double>;
template class CPlane<float>;
template class CPlane<double>;
template class CFrustum<float>;
template class CFrustum<double>;

}  // namespace QV::ComputationalGeometry
