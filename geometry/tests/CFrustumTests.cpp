#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CFrustum.h"
#include "math/CConstants.h"

namespace QV::ComputationalGeometry {
namespace CFrustumTests {

using V3 = QV::Math::CVector3<double>;
using Plane = CPlane<double>;
using Frustum = CFrustum<double>;
using Sphere = CSphere<double>;

void ExpectNear(const V3& a, const V3& b, double tolerance = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CSphere, Values) {
  const Sphere unit;
  EXPECT_EQ(unit.Center(), V3(0, 0, 0));
  EXPECT_EQ(unit.Radius(), 1.0);
  Sphere s(V3(1, 2, 3), 4);
  s.Set(V3(5, 6, 7), 8);
  EXPECT_EQ(s.Center(), V3(5, 6, 7));
  EXPECT_EQ(s.Radius(), 8.0);
}

TEST(CPlane, ConstructionDistanceAndPointOnPlane) {
  const Plane p(V3(0, 0, 2), -4.0);
  EXPECT_EQ(p.Distance(V3(1, 1, 5)), 6.0);  // times the normal's length 2
  V3 out(9, 9, 9);
  p.PointOnPlane(out);
  ExpectNear(out, V3(0, 0, 2));
  const Plane through(V3(0, 0, 3), V3(0, 0, 1));  // a point, then the normal
  EXPECT_EQ(through.D(), -3.0);
  EXPECT_EQ(through.Distance(V3(4, 4, 1)), -2.0);
  const Plane zero(V3(0, 0, 0), 1.0);
  out = V3(9, 9, 9);
  zero.PointOnPlane(out);
  EXPECT_EQ(out, V3(9, 9, 9));
}

TEST(CPlane, LineAndSegmentIntersections) {
  const Plane floor(V3(0, 0, 0), V3(0, 0, 1));
  V3 out(7, 7, 7);
  EXPECT_TRUE(floor.Intersection(CLine3<double>(V3(1, 2, 5), V3(0, 0, -2)), out));
  ExpectNear(out, V3(1, 2, 0));
  out = V3(7, 7, 7);
  EXPECT_FALSE(floor.Intersection(CLine3<double>(V3(1, 2, 5), V3(1, 0, 0)), out));
  EXPECT_EQ(out, V3(7, 7, 7));

  double t = -1;
  EXPECT_FALSE(floor.Intersection(CLineSegment3<double>(V3(0, 0, 5), V3(0, 0, 1)), out, t));  // stops short
  EXPECT_EQ(out, V3(7, 7, 7));
  EXPECT_EQ(t, -1.0);
  EXPECT_TRUE(floor.Intersection(CLineSegment3<double>(V3(0, 0, 5), V3(0, 0, 0)), out, t));  // ends on it
  EXPECT_EQ(t, 1.0);
  ExpectNear(out, V3(0, 0, 0));
  EXPECT_TRUE(floor.Intersection(CLineSegment3<double>(V3(2, 0, -1), V3(2, 0, 3)), out, t));
  EXPECT_EQ(t, 0.25);
  EXPECT_FALSE(floor.Intersection(CLineSegment3<double>(V3(0, 0, 1), V3(3, 0, 1)), out, t));  // parallel
}

TEST(CPlane, PlaneIntersection) {
  CLine3<double> line(V3(5, 5, 5), V3(5, 5, 5));
  const Plane a(V3(0, 0, 1), 0.0);
  EXPECT_FALSE(a.Intersection(a, line));  // identical
  EXPECT_EQ(line.Origin(), V3(5, 5, 5));
  EXPECT_FALSE(a.Intersection(Plane(V3(0, 0, -1), 2.0), line));  // opposite normals: parallel as well

  struct Case {
    Plane p, q;
  };
  const Case cases[] = {
      {Plane(V3(1, 2, 3), -4.0), Plane(V3(-2, 1, 0.5), 1.0)},
      {Plane(V3(0, 0, 1), -1.0), Plane(V3(1, 0, 0), -2.0)},  // axis-aligned: the solve would divide by 0
      {Plane(V3(0, 1, 0), 3.0), Plane(V3(0, 0, 1), -2.0)},
      {Plane(V3(1, 1, 0), 0.0), Plane(V3(1, -1, 0.2), 4.0)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.p.Intersection(c.q, line));
    EXPECT_NEAR(line.Slope().Magnitude(), 1.0, 1e-12);
    for (double t : {0.0, 2.5, -7.0}) {
      EXPECT_NEAR(c.p.Distance(line.Position(t)), 0.0, 1e-9);
      EXPECT_NEAR(c.q.Distance(line.Position(t)), 0.0, 1e-9);
    }
  }
}

TEST(CFrustum, DefaultAndSet) {
  const Frustum f;
  const double tenDegrees = 10 * QV::Math::CConstants::DegreesToRadians;
  EXPECT_EQ(f.HorizontalFieldOfView(), tenDegrees);
  EXPECT_EQ(f.VerticalFieldOfView(), tenDegrees);
  EXPECT_EQ(f.NearPlaneDistance(), 1.0);
  EXPECT_EQ(f.FarPlaneDistance(), 10.0);
  EXPECT_EQ(f.Apex(), V3(0, 0, 0));
  ExpectNear(f.ViewDirection(), V3(0, 0, -1));

  Frustum g;
  const QV::Math::CMatrix3<double> identity = QV::Math::CMatrix3<double>().Identity();
  struct Case {
    const char* name;
    double h, v, near, far;
  };
  const Case refused[] = {{"horizontal pi", QV::Math::CConstants::PI, 1, 1, 2},
                          {"vertical pi", 1, QV::Math::CConstants::PI, 1, 2},
                          {"zero field", 0, 1, 1, 2},
                          {"near zero", 1, 1, 0, 2},
                          {"far equals near", 1, 1, 2, 2},
                          {"far below near", 1, 1, 3, 2}};
  for (const Case& c : refused) {
    EXPECT_FALSE(g.Set(identity, V3(1, 1, 1), c.h, c.v, c.near, c.far)) << c.name;
    EXPECT_EQ(g.Apex(), V3(0, 0, 0)) << c.name;
    EXPECT_EQ(g.NearPlaneDistance(), 1.0) << c.name;
  }
  const Frustum bad(identity, V3(1, 1, 1), 4.0, 1, 1, 2);  // refused: the default stays
  EXPECT_EQ(bad.FarPlaneDistance(), 10.0);
  EXPECT_TRUE(g.Set(identity, V3(1, 2, 3), 1, 0.5, 2, 20));
  EXPECT_EQ(g.Apex(), V3(1, 2, 3));
  EXPECT_EQ(g.FarPlaneDistance(), 20.0);
}

TEST(CFrustum, SphereVisibility) {
  const Frustum f;
  const double side = 5 * std::sin(5 * QV::Math::CConstants::DegreesToRadians);  // ≈ 0.436
  struct Case {
    const char* name;
    V3 center;
    double radius;
    int visibility;
  };
  const Case cases[] = {
      {"small, inside", V3(0, 0, -5), 0.1, Frustum::kInside},
      {"crossing the sides", V3(0, 0, -5), 1, Frustum::kCrossing},
      {"beyond far", V3(0, 0, -12), 1, Frustum::kOutside},
      {"straddles near", V3(0, 0, -1), 0.01, Frustum::kCrossing},
      {"behind the apex", V3(0, 0, 3), 1, Frustum::kOutside},
      {"just inside the sides", V3(0, 0, -5), side * 0.999, Frustum::kInside},
      {"just across the sides", V3(0, 0, -5), side * 1.001, Frustum::kCrossing},
  };
  for (const Case& c : cases) {
    const Sphere s(c.center, c.radius);
    EXPECT_EQ(f.Visibility(s), c.visibility) << c.name;
    EXPECT_EQ(f.Visible(s), c.visibility != Frustum::kOutside) << c.name;
  }
  // Exactly touching the near plane from outside: not rejected by it.
  const Sphere touching(V3(0, 0, -0.5), 0.5);
  EXPECT_EQ(f.Visibility(touching), Frustum::kCrossing);
  const Sphere onFar(V3(0, 0, -9.5), 0.5);  // distance exactly r from inside the far plane
  EXPECT_EQ(f.Visibility(onFar), Frustum::kInside);
}

TEST(CFrustum, BoundingCone) {
  const Frustum f;
  const V3 ahead(0.01, 0, -1);
  EXPECT_TRUE(f.PointInsideBoundingCone(ahead));
  EXPECT_TRUE(f.PointInsideBoundingCone(ahead * 10.0));
  EXPECT_FALSE(f.PointInsideBoundingCone(V3(1, 0, -1)));
  EXPECT_FALSE(f.PointInsideBoundingCone(V3(0, 0, 1)));
  V3 unit(ahead);
  unit.Normalize();
  EXPECT_TRUE(f.NormalizePointInsideBoundingCone(unit));
  EXPECT_TRUE(f.NormalizePointInsideBoundingCone(unit * 10.0));  // scaled up, not the same test any more
  EXPECT_FALSE(f.NormalizePointInsideBoundingCone(unit * 0.5));
}

TEST(CFrustum, DirectionOfArcIntersection) {
  const Frustum f;
  const double five = 5 * QV::Math::CConstants::DegreesToRadians;
  V3 out(7, 7, 7);
  ASSERT_TRUE(f.DirectionOfArcIntersection(V3(1, 0, -1), out));
  ExpectNear(out, V3(std::sin(five), 0, -std::cos(five)));

  out = V3(7, 7, 7);
  EXPECT_FALSE(f.DirectionOfArcIntersection(V3(0, 0, -5), out));
  EXPECT_EQ(out, V3(7, 7, 7));

  // Points to the side: the direction lies on a side plane, between the view direction and the point.
  for (const V3& p : {V3(-3, 0.5, -4), V3(0.2, 2, -3), V3(1, -1, -2)}) {
    ASSERT_TRUE(f.DirectionOfArcIntersection(p, out)) << p.x << "," << p.y;
    EXPECT_NEAR(out.Magnitude(), 1.0, 1e-9);
    double nearest = 1;
    for (int i = 0; i < 4; ++i) nearest = std::fmin(nearest, std::fabs(f.Plane(i).Normal().Dot(out)));
    EXPECT_LT(nearest, 1e-9);
    V3 u = p;
    u.Normalize();
    const V3 w = u.Cross(f.ViewDirection());
    EXPECT_NEAR(w.Dot(out), 0.0, 1e-9);  // in the arc's plane
    EXPECT_GT(out.Dot(f.ViewDirection()), u.Dot(f.ViewDirection()));
  }
}

}  // namespace CFrustumTests
}  // namespace QV::ComputationalGeometry
