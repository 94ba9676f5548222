#include "geometry/CQuadrilateralConvex.h"

#include <algorithm>

namespace QV::ComputationalGeometry {

template <typename T>
void CQuadrilateralConvex<T>::Set(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& p3) {
  m_p[0] = p0;
  m_p[1] = p1;
  m_p[2] = p2;
  m_p[3] = p3;
  SetCentroidAndLineSegments();
}

template <typename T>
void CQuadrilateralConvex<T>::SetCentroidAndLineSegments() {
  T t;
  Segment(m_p[0], m_p[2]).Intersection(Segment(m_p[1], m_p[3]), m_centroid, t);
  for (int i = 0; i < 4; ++i) m_ls[i].Set(m_p[i], m_p[(i + 1) % 4]);
}

template <typename T>
bool CQuadrilateralConvex<T>::PointInside(const Vector& q) const {
  for (int k = 0; k < 4; ++k)
    if (m_ls[k].Slope().Z(q - m_p[k]) < 0) return false;
  return true;
}

template <typename T>
bool CQuadrilateralConvex<T>::Inscribed(const CQuadrilateralConvex& other, T& scale) const {
  if (!PointInside(other.m_centroid)) return false;
  bool inside[4];
  bool allInside = true;
  for (int i = 0; i < 4; ++i) {
    inside[i] = PointInside(other.m_p[i]);
    allInside = allInside && inside[i];
  }
  T best = MaxT();
  const Vector& c = other.m_centroid;
  for (int i = 0; i < 4; ++i) {
    if (!allInside && inside[i]) continue;
    const Segment ray(c, other.m_p[i]);
    const T inverse = T(1) / ray.Magnitude();
    for (int k = 0; k < 4; ++k) {
      Vector pt;
      T t;
      ray.Intersection(m_ls[k], pt, t);
      if (t >= T(0) && t != MaxT()) best = std::min(best, (pt - c).Magnitude() * inverse);
    }
  }
  scale = best;
  return true;
}

template <typename T>
bool CQuadrilateralConvex<T>::Inscribed(const CQuadrilateralConvex& other, CQuadrilateralConvex& result,
                                        T& scale) const {
  if (&other == &result) return false;
  if (!Inscribed(other, scale)) return false;
  result = other;
  result.Scale(scale);
  return true;
}

template <typename T>
void CQuadrilateralConvex<T>::Scale(T s) {
  const Vector c = m_centroid;
  for (Vector& p : m_p) p = c + (p - c) * s;
  SetCentroidAndLineSegments();
}

template <typename T>
bool CQuadrilateralConvex<T>::ContactInside(const CQuadrilateralConvex& other, const Vector& direction,
                                            Vector& out) const {
  out = Vector(T(0), T(0));
  Vector d(direction);
  d.Normalize();
  bool inside[4];
  bool allInside = true;
  for (int i = 0; i < 4; ++i) {
    inside[i] = PointInside(other.m_p[i]);
    allInside = allInside && inside[i];
  }
  if (allInside) return false;
  T maxDistance = 0;
  bool found = false;
  bool forward = true;
  for (int i = 0; i < 4; ++i) {
    if (inside[i]) continue;
    const Vector& v = other.m_p[i];
    const Segment ray(v, v + d);
    for (int k = 0; k < 4; ++k) {
      Vector pt;
      T t;
      ray.Intersection(m_ls[k], pt, t);
      if (t == MaxT()) continue;
      if ((m_ls[k].p1() - pt).Z(v - pt) < 0) {
        const T distance = (pt - v).Magnitude();
        if (distance > maxDistance) {
          maxDistance = distance;
          found = true;
          forward = t >= T(0);
        }
      }
    }
  }
  out = forward ? d * maxDistance : d * -maxDistance;
  return found;
}

template class CQuadrilateralConvex<float>;
template class CQuadrilateralConvex<double>;

}  // namespace QV::ComputationalGeometry
