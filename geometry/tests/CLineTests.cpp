#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CLine.h"

namespace QV::ComputationalGeometry {
namespace CLineTests {

using V2 = QV::Math::CVector2<double>;
using V3 = QV::Math::CVector3<double>;

TEST(CLine2, PositionAndAccessors) {
  const CLine2<double> line(V2(1, 2), V2(3, -1));
  EXPECT_EQ(line.Position(2), V2(7, 0));
  EXPECT_EQ(line.Origin(), V2(1, 2));
  EXPECT_EQ(line.Slope(), V2(3, -1));
  CLine2<double> copy;
  copy.Set(V2(0, 0), V2(0, 5));
  copy = line;
  EXPECT_EQ(copy.Position(-1), V2(-2, 3));
}

TEST(CLine2, ClosestPointAndDistance) {
  struct Case {
    const char* name;
    V2 origin, slope, p, closest;
    double distance;
  };
  const Case cases[] = {
      {"foot of perpendicular", V2(0, 0), V2(10, 0), V2(3, 4), V2(3, 0), 4},
      {"slope length does not matter", V2(1, 1), V2(0.001, 0.001), V2(1, 3), V2(2, 2), std::sqrt(2.0)},
      {"behind the origin", V2(0, 0), V2(1, 0), V2(-5, -2), V2(-5, 0), 2},
      {"zero slope gives the origin", V2(1, 1), V2(0, 0), V2(4, 5), V2(1, 1), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CLine2<double> line(c.origin, c.slope);
    V2 out;
    line.ClosestPointOnLineToPoint(c.p, out);
    EXPECT_NEAR(out.x, c.closest.x, 1e-12);
    EXPECT_NEAR(out.y, c.closest.y, 1e-12);
    EXPECT_NEAR(line.DistanceToLine(c.p), c.distance, 1e-12);
    EXPECT_NEAR(line.DistanceSquaredToLine(c.p), c.distance * c.distance, 1e-12);
  }
}

TEST(CLine2, FloatDistanceIsTheFloatValueWidened) {
  const CLine2<float> line(QV::Math::CVector2<float>(0, 0), QV::Math::CVector2<float>(3, 1));
  const QV::Math::CVector2<float> p(0.1f, 2.3f);
  QV::Math::CVector2<float> closest;
  line.ClosestPointOnLineToPoint(p, closest);
  const float expected = (p - closest).Magnitude();
  EXPECT_EQ(line.DistanceToLine(p), static_cast<double>(expected));
}

TEST(CLine2, Intersection) {
  struct Case {
    const char* name;
    V2 o0, s0, o1, s1;
    bool crosses;
    V2 point;
  };
  const Case cases[] = {
      {"axes", V2(-1, 0), V2(2, 0), V2(0, -1), V2(0, 3), true, V2(0, 0)},
      {"beyond both slopes", V2(0, 0), V2(1, 1), V2(10, 0), V2(0, 1), true, V2(10, 10)},
      {"parallel", V2(0, 0), V2(1, 1), V2(0, 1), V2(2, 2), false, V2(0, 0)},
      {"same line", V2(0, 0), V2(1, 0), V2(5, 0), V2(-1, 0), false, V2(0, 0)},
      // The tolerance is on the cross product itself: 1e-6 or less counts as parallel...
      {"cross product at tolerance", V2(0, 0), V2(1, 0), V2(0, 1), V2(1, 1e-6), false, V2(0, 0)},
      {"NaN slope", V2(0, 0), V2(NAN, 0), V2(0, 1), V2(0, 1), false, V2(0, 0)},
      // ...so long directions pass with a small angle.
      {"long directions small angle", V2(0, 0), V2(1000, 0), V2(0, 1), V2(1000, -0.01), true, V2(100000, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CLine2<double> a(c.o0, c.s0);
    const CLine2<double> b(c.o1, c.s1);
    V2 out(-99, -99);
    EXPECT_EQ(a.Intersection(b, out), c.crosses);
    if (c.crosses) {
      EXPECT_NEAR(out.x, c.point.x, 1e-6);
      EXPECT_NEAR(out.y, c.point.y, 1e-6);
    } else {
      EXPECT_EQ(out, V2(-99, -99));
    }
  }
}

TEST(CLine2, Abs) {
  const CLine2<float> line(QV::Math::CVector2<float>(0, 0), QV::Math::CVector2<float>(1, 0));
  EXPECT_EQ(line.Abs(-2.5f), 2.5f);
  EXPECT_EQ(line.Abs(3.0f), 3.0f);
}

TEST(CLine3, ClosestPointAndDistance) {
  const CLine3<double> line(V3(1, 0, 0), V3(0, 0, 2));
  V3 out;
  line.ClosestPointOnLineToPoint(V3(4, 4, 7), out);
  EXPECT_EQ(out, V3(1, 0, 7));
  EXPECT_DOUBLE_EQ(line.DistanceToLine(V3(4, 4, 7)), 5.0);
  EXPECT_DOUBLE_EQ(line.DistanceSquaredToLine(V3(4, 4, 7)), 25.0);
  EXPECT_EQ(line.Position(0.5), V3(1, 0, 1));
  EXPECT_EQ(line.Origin(), V3(1, 0, 0));
  EXPECT_EQ(line.Slope(), V3(0, 0, 2));

  const CLine3<float> still(QV::Math::CVector3<float>(1, 2, 3), QV::Math::CVector3<float>(0, 0, 0));
  EXPECT_FLOAT_EQ(static_cast<float>(still.DistanceToLine(QV::Math::CVector3<float>(1, 2, 5))), 2.0f);
}

}  // namespace CLineTests
}  // namespace QV::ComputationalGeometry
