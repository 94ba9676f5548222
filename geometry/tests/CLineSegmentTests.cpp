#include <gtest/gtest.h>

#include <limits>

#include "geometry/CLineSegment.h"

namespace QV::ComputationalGeometry {
namespace CLineSegmentTests {

using V2 = QV::Math::CVector2<double>;
using V3 = QV::Math::CVector3<double>;
using Segment = CLineSegment2<double>;

TEST(CLineSegment2, EndPointsSlopeAndMagnitude) {
  Segment s(V2(1, 1), V2(4, 5));
  EXPECT_EQ(s.Slope(), V2(3, 4));
  EXPECT_EQ(s.Magnitude(), 5.0);
  EXPECT_EQ(s.p0(), V2(1, 1));
  EXPECT_EQ(s.p1(), V2(4, 5));
  EXPECT_EQ(s.p(0), V2(1, 1));
  EXPECT_EQ(s.p(1), V2(4, 5));
  EXPECT_EQ(s.Position(0.5), V2(2.5, 3));
  // Set keeps the slope in step with the end points.
  s.Set(V2(0, 0), V2(-2, 0));
  EXPECT_EQ(s.Slope(), V2(-2, 0));
  // Indices outside 0 and 1 are taken as the nearer end.
  EXPECT_EQ(s.p(-3), V2(0, 0));
  EXPECT_EQ(s.p(7), V2(-2, 0));
  EXPECT_EQ(Segment::MaxT(), std::numeric_limits<double>::max());
  EXPECT_EQ(CLineSegment2<float>::MaxT(), 3.4028235e38f);
}

TEST(CLineSegment2, ClosestPoint) {
  const Segment s(V2(0, 0), V2(4, 0));
  struct Case {
    const char* name;
    V2 p, closest;
  };
  const Case cases[] = {
      {"beyond p1", V2(9, 3), V2(4, 0)},
      {"behind p0", V2(-1, -3), V2(0, 0)},
      {"beside the middle", V2(1.5, 2), V2(1.5, 0)},
      {"on p1's perpendicular", V2(4, 1), V2(4, 0)},
  };
  for (const Case& c : cases) {
    V2 out;
    s.ClosestPointOnLineSegmentToPoint(c.p, out);
    EXPECT_EQ(out, c.closest) << c.name;
  }
  const Segment point(V2(2, 2), V2(2, 2));
  V2 out;
  point.ClosestPointOnLineSegmentToPoint(V2(5, 5), out);
  EXPECT_EQ(out, V2(2, 2));
}

TEST(CLineSegment2, Intersection) {
  struct Case {
    const char* name;
    Segment self, other;
    bool result;
    V2 out;
    double t;
  };
  const double maxT = Segment::MaxT();
  const Case cases[] = {
      {"interiors cross", Segment(V2(0, 0), V2(4, 4)), Segment(V2(0, 4), V2(4, 0)), true, V2(2, 2), 0.5},
      {"touch at this p1", Segment(V2(0, 0), V2(2, 0)), Segment(V2(2, -1), V2(2, 1)), true, V2(2, 0), 1},
      {"touch at this p0", Segment(V2(0, 0), V2(2, 0)), Segment(V2(0, -1), V2(0, 1)), true, V2(0, 0), 0},
      {"touch at the other's end", Segment(V2(0, 0), V2(4, 0)), Segment(V2(1, 0), V2(1, 3)), true, V2(1, 0), 0.25},
      {"parallel", Segment(V2(0, 0), V2(4, 0)), Segment(V2(0, 1), V2(4, 1)), false, V2(0, 0), maxT},
      {"collinear", Segment(V2(0, 0), V2(4, 0)), Segment(V2(1, 0), V2(6, 0)), false, V2(0, 0), maxT},
      {"itself", Segment(V2(0, 0), V2(4, 3)), Segment(V2(0, 0), V2(4, 3)), false, V2(0, 0), maxT},
      {"outside the other", Segment(V2(0, 0), V2(4, 0)), Segment(V2(2, 1), V2(2, 3)), false, V2(0, 0), maxT},
      // Within the other segment but beyond this one: false, with the crossing on this segment's line.
      {"beyond this p1", Segment(V2(0, 0), V2(1, 0)), Segment(V2(3, -1), V2(3, 1)), false, V2(3, 0), 3},
      {"before this p0", Segment(V2(0, 0), V2(1, 0)), Segment(V2(-1, -1), V2(-1, 1)), false, V2(-1, 0), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V2 out(-9, -9);
    double t = -9;
    EXPECT_EQ(c.self.Intersection(c.other, out, t), c.result);
    EXPECT_NEAR(out.x, c.out.x, 1e-12);
    EXPECT_NEAR(out.y, c.out.y, 1e-12);
    if (c.t == maxT) {
      EXPECT_EQ(t, maxT);
    } else {
      EXPECT_NEAR(t, c.t, 1e-12);
    }
  }
}

TEST(CLineSegment2, IntersectionTIgnoresTheObject) {
  const Segment unrelated(V2(100, 100), V2(200, 300));
  const Segment a(V2(0, 0), V2(2, 0));
  const Segment b(V2(3, -1), V2(3, 1));
  EXPECT_DOUBLE_EQ(unrelated.IntersectionT(a, b), 1.5);
  EXPECT_DOUBLE_EQ(unrelated.IntersectionT(b, a), 0.5);
  EXPECT_EQ(unrelated.IntersectionT(a, a), Segment::MaxT());
}

TEST(CLineSegment2, FloatInstanceCrossesToo) {
  using VF = QV::Math::CVector2<float>;
  const CLineSegment2<float> a(VF(0, 0), VF(10, 10));
  const CLineSegment2<float> b(VF(0, 10), VF(10, 0));
  VF out;
  float t;
  EXPECT_TRUE(a.Intersection(b, out, t));
  EXPECT_FLOAT_EQ(out.x, 5);
  EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(CLineSegment3, EndPointsAndClosestPoint) {
  CLineSegment3<double> s(V3(0, 0, 0), V3(0, 0, 4));
  EXPECT_EQ(s.Slope(), V3(0, 0, 4));
  EXPECT_EQ(s.Position(0.25), V3(0, 0, 1));
  EXPECT_EQ(s.p(1), V3(0, 0, 4));
  V3 out;
  s.ClosestPointOnLineSegmentToPoint(V3(1, 1, 2), out);
  EXPECT_EQ(out, V3(0, 0, 2));
  s.ClosestPointOnLineSegmentToPoint(V3(1, 1, 9), out);
  EXPECT_EQ(out, V3(0, 0, 4));
  s.ClosestPointOnLineSegmentToPoint(V3(1, 1, -9), out);
  EXPECT_EQ(out, V3(0, 0, 0));
  s.Set(V3(1, 1, 1), V3(2, 2, 2));
  EXPECT_EQ(s.Slope(), V3(1, 1, 1));
  EXPECT_EQ(s.p0(), V3(1, 1, 1));
}

}  // namespace CLineSegmentTests
}  // namespace QV::ComputationalGeometry
