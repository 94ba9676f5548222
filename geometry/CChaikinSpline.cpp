#include "geometry/CChaikinSpline.h"

#include <iterator>

namespace QV::ComputationalGeometry {

template <typename T, typename V>
std::list<V>& CIterativeChaikinSpline<T, V>::Compute(std::size_t iterations) {
  std::list<V>& points = this->m_points;
  points.clear();
  if (iterations > 0 && this->m_controlPoints.size() < 3) return points;
  points = this->m_controlPoints;
  if (iterations == 0) return points;

  using Iterator = typename std::list<V>::iterator;
  std::vector<Iterator> vertices;
  for (std::size_t iteration = 0; iteration < iterations; ++iteration) {
    // The vertices of the previous iteration; cuts go in before each, so every vertex still sees its old
    // neighbours, and the vertices are erased once all are cut.
    vertices.clear();
    for (Iterator it = points.begin(); it != points.end(); ++it) vertices.push_back(it);
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
      const V& p = *vertices[i];
      if (i == 0) {
        if (this->m_startOpen) points.insert(vertices[i], this->Cut(p, *vertices[1]));
      } else if (i == n - 1) {
        if (this->m_endOpen) points.insert(vertices[i], this->Cut(p, *vertices[i - 1]));
      } else {
        points.insert(vertices[i], this->Cut(p, *vertices[i - 1]));
        points.insert(vertices[i], this->Cut(p, *vertices[i + 1]));
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const bool keep = (i == 0 && !this->m_startOpen) || (i == n - 1 && !this->m_endOpen);
      if (!keep) points.erase(vertices[i]);
    }
  }
  return points;
}

template <typename T, typename V>
std::list<V>& CDeltaChaikinSpline<T, V>::Compute(Refine refine, T delta) {
  std::list<V>& points = this->m_points;
  points.clear();
  if (delta > T(0) && refine != nullptr && this->m_controlPoints.size() < 3) return points;
  points = this->m_controlPoints;
  if (!(delta > T(0)) || refine == nullptr) return points;
  const T threshold = delta * delta;

  using Iterator = typename std::list<V>::iterator;
  std::vector<Iterator> current, next, removal;
  current.reserve(points.size());
  next.reserve(points.size());
  for (Iterator it = points.begin(); it != points.end(); ++it) current.push_back(it);
  while (!current.empty()) {
    for (Iterator p : current) {
      const bool first = p == points.begin();
      const bool last = std::next(p) == points.end();
      if (first && last) continue;
      if (first) {
        if (this->m_startOpen && refine(*p, *std::next(p), threshold)) {
          next.push_back(points.insert(p, this->Cut(*p, *std::next(p))));
          removal.push_back(p);
        }
      } else if (last) {
        if (this->m_endOpen && refine(*p, *std::prev(p), threshold)) {
          next.push_back(points.insert(p, this->Cut(*p, *std::prev(p))));
          removal.push_back(p);
        }
      } else {
        // The neighbours as they were when the iteration began: cuts go in before the visited vertex.
        const V left = *std::prev(p);
        const V right = *std::next(p);
        if (refine(*p, left, threshold) || refine(*p, right, threshold)) {
          next.push_back(points.insert(p, this->Cut(*p, left)));
          next.push_back(points.insert(p, this->Cut(*p, right)));
          removal.push_back(p);
        }
      }
    }
    for (Iterator p : removal) points.erase(p);
    removal.clear();
    current.swap(next);
    next.clear();
  }
  return points;
}

namespace {

template <typename V>
auto XYDistanceSquared(const V& a, const V& b) {
  const auto dx = a.x - b.x;
  const auto dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

bool CRefine::XY2f(const QV::Math::CVector2<float>& a, const QV::Math::CVector2<float>& b, float threshold) {
  return (a - b).MagnitudeSquared() > threshold;
}
bool CRefine::XY3f(const QV::Math::CVector3<float>& a, const QV::Math::CVector3<float>& b, float threshold) {
  return XYDistanceSquared(a, b) > threshold;
}
bool CRefine::XYZ3f(const QV::Math::CVector3<float>& a, const QV::Math::CVector3<float>& b, float threshold) {
  return (a - b).MagnitudeSquared() > threshold;
}
bool CRefine::XY2d(const QV::Math::CVector2<double>& a, const QV::Math::CVector2<double>& b, double threshold) {
  return (a - b).MagnitudeSquared() > threshold;
}
bool CRefine::XY3d(const QV::Math::CVector3<double>& a, const QV::Math::CVector3<double>& b, double threshold) {
  return XYDistanceSquared(a, b) > threshold;
}
bool CRefine::XYZ3d(const QV::Math::CVector3<double>& a, const QV::Math::CVector3<double>& b, double threshold) {
  return (a - b).MagnitudeSquared() > threshold;
}

#define QV_CHAIKIN_INSTANCES(T, V)              \
  template class CChaikinSpline<T, V>;          \
  template class CIterativeChaikinSpline<T, V>; \
  template class CDeltaChaikinSpline<T, V>;
QV_CHAIKIN_INSTANCES(float, QV::Math::CVector2<float>)
QV_CHAIKIN_INSTANCES(float, QV::Math::CVector3<float>)
QV_CHAIKIN_INSTANCES(double, QV::Math::CVector2<double>)
QV_CHAIKIN_INSTANCES(double, QV::Math::CVector3<double>)
#undef QV_CHAIKIN_INSTANCES

}  // namespace QV::ComputationalGeometry
