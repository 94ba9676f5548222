#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/CBSpline.h"

namespace QV::ComputationalGeometry {
namespace CBSplineTests {

using V2 = QV::Math::CVector2<float>;
using V3 = QV::Math::CVector3<float>;
using Spline2 = CUniformQuadraticBSpline<float, V2, QV::Math::CMatrix2x3<float>>;
using Spline3 = CUniformQuadraticBSpline<float, V3, QV::Math::CMatrix3<float>>;

void ExpectNear(const std::vector<V2>& got, const std::vector<V2>& expected, float tolerance = 1e-5f) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expected[i].x, tolerance) << i;
    EXPECT_NEAR(got[i].y, expected[i].y, tolerance) << i;
  }
}

const std::vector<V2> kFive{V2(0, 0), V2(1, 0), V2(2, 0), V2(3, 0), V2(4, 0)};

TEST(CBSpline, CountsAndKnots) {
  const CBSpline<float, V2, QV::Math::CMatrix2x3<float>> none;
  EXPECT_EQ(none.Order(), 0);
  EXPECT_EQ(none.Degree(), -1);
  const Spline2 spline;
  EXPECT_EQ(spline.Order(), 3);
  EXPECT_EQ(spline.Degree(), 2);
  EXPECT_EQ(spline.MaxT(kFive), 3.0f);
  EXPECT_EQ(spline.NumCurves(kFive), 3);
  EXPECT_EQ(spline.NumKnots(kFive), 8);
  EXPECT_EQ(spline.N(kFive), 4);
  std::vector<float> knots;
  spline.Knots(kFive, false, knots);
  EXPECT_EQ(knots, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7}));
  spline.Knots(kFive, true, knots);
  EXPECT_EQ(knots, (std::vector<float>{0, 0, 0, 1, 2, 3, 3, 3}));
  knots = {9};
  none.Knots({}, true, knots);  // no knot to write
  EXPECT_EQ(knots, (std::vector<float>{9}));
}

TEST(CBSpline, PrintPoints) {
  const Spline2 spline;
  testing::internal::CaptureStdout();
  spline.PrintPoints({V2(1, 2), V2(3, 4)}, "Title");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Title\n0: (1.000000 2.000000)\n1: (3.000000 4.000000)\n");
  testing::internal::CaptureStdout();
  Spline3().PrintPoints({}, "Empty");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Empty\n");
}

TEST(CUniformQuadraticBSpline, PointsByDivisions) {
  const Spline2 spline;
  const std::vector<V2> three{V2(0, 0), V2(1, 1), V2(2, 0)};
  std::vector<V2> out, tangents;
  ASSERT_TRUE(spline.PointsByDivisions(three, true, 2, out, &tangents));
  ExpectNear(out, {V2(0, 0), V2(1, 0.5f), V2(2, 0)});
  ExpectNear(tangents, {V2(2, 2), V2(2, 0), V2(2, -2)});
  ASSERT_TRUE(spline.PointsByDivisions(three, false, 2, out, nullptr));
  ExpectNear(out, {V2(0.5f, 0.5f), V2(1, 0.75f), V2(1.5f, 0.5f)});

  // Ends: clamped through the end control points, unclamped through the middles of the end edges.
  ASSERT_TRUE(spline.PointsByDivisions(kFive, true, 7, out, nullptr));
  EXPECT_EQ(out.size(), 8u);
  EXPECT_NEAR(out.front().x, 0, 1e-6f);
  EXPECT_NEAR(out.back().x, 4, 1e-6f);
  ASSERT_TRUE(spline.PointsByDivisions(kFive, false, 5, out, nullptr));
  EXPECT_EQ(out.size(), 6u);
  EXPECT_NEAR(out.front().x, 0.5f, 1e-6f);
  EXPECT_NEAR(out.back().x, 3.5f, 1e-6f);

  std::vector<V2> untouched{V2(9, 9)};
  EXPECT_FALSE(spline.PointsByDivisions(three, true, 0, untouched, nullptr));
  EXPECT_FALSE(spline.PointsByDivisions({V2(0, 0), V2(1, 1)}, true, 4, untouched, nullptr));
  EXPECT_EQ(untouched, (std::vector<V2>{V2(9, 9)}));
}

TEST(CUniformQuadraticBSpline, PointsByDivisionsPerSegment) {
  const Spline2 spline;
  std::vector<V2> out;
  ASSERT_TRUE(spline.PointsByDivisionsPerSegment({V2(0, 0), V2(1, 0), V2(2, 0), V2(3, 0)}, true, 2, out, nullptr));
  ExpectNear(out, {V2(0, 0), V2(0.875f, 0), V2(1.5f, 0), V2(2.125f, 0), V2(3, 0)});
  ASSERT_TRUE(spline.PointsByDivisionsPerSegment(kFive, false, 4, out, nullptr));
  EXPECT_EQ(out.size(), 3u * 4 + 1);
  std::vector<V2> untouched{V2(9, 9)};
  EXPECT_FALSE(spline.PointsByDivisionsPerSegment(kFive, false, 0, untouched, nullptr));
  EXPECT_EQ(untouched.size(), 1u);
}

// Every sample lies in the convex hull of the control polygon (here: inside its triangle fan's box and on
// the inner side of each hull edge of a convex polygon).
TEST(CUniformQuadraticBSpline, SamplesStayInTheControlHull) {
  const std::vector<V2> polygon{V2(0, 0), V2(4, -1), V2(7, 2), V2(5, 6), V2(1, 5)};  // convex, counter-clockwise
  const Spline2 spline;
  for (bool clamped : {false, true}) {
    std::vector<V2> out;
    ASSERT_TRUE(spline.PointsByDivisions(polygon, clamped, 64, out, nullptr));
    for (const V2& p : out)
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const V2& a = polygon[i];
        const V2& b = polygon[(i + 1) % polygon.size()];
        EXPECT_GE((b - a).Z(p - a), -1e-4) << p.x << "," << p.y;
      }
  }
}

TEST(CUniformQuadraticBSpline, PointsByMaxDistance) {
  const Spline2 spline;
  std::vector<V2> out, tangents;
  ASSERT_TRUE(spline.PointsByMaxDistance(kFive, true, 0.3f, CDistanceSquared::XY2f, out, &tangents));
  EXPECT_EQ(out.size(), tangents.size());
  EXPECT_EQ(out.front(), V2(0, 0));
  EXPECT_NEAR(out.back().x, 4, 1e-6f);
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_LE((out[i] - out[i - 1]).Magnitude(), 0.3f + 1e-6f);
    EXPECT_GT(out[i].x, out[i - 1].x);  // increasing t
  }
  ASSERT_TRUE(spline.PointsByMaxDistance(kFive, true, 100, CDistanceSquared::XY2f, out, nullptr));
  ExpectNear(out, {V2(0, 0), V2(4, 0)});

  std::vector<V2> untouched{V2(9, 9)};
  EXPECT_FALSE(spline.PointsByMaxDistance(kFive, true, 0, CDistanceSquared::XY2f, untouched, nullptr));
  EXPECT_FALSE(spline.PointsByMaxDistance(kFive, true, 1, nullptr, untouched, nullptr));
  EXPECT_FALSE(spline.PointsByMaxDistance({V2(0, 0)}, true, 1, CDistanceSquared::XY2f, untouched, nullptr));
  EXPECT_EQ(untouched.size(), 1u);

  // Control points that are not finite still end: such distances are not split further.
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<V2> infinite{V2(0, 0), V2(inf, 0), V2(2, 0)};
  EXPECT_TRUE(spline.PointsByMaxDistance(infinite, true, 0.1f, CDistanceSquared::XY2f, out, nullptr));
  EXPECT_TRUE(spline.PointsByMaxDistancePerSegment(infinite, true, 0.1f, CDistanceSquared::XY2f, out, nullptr));
}

TEST(CUniformQuadraticBSpline, PointsByMaxDistancePerSegmentHasEveryJointOnce) {
  const Spline2 spline;
  std::vector<V2> out;
  ASSERT_TRUE(spline.PointsByMaxDistancePerSegment(kFive, true, 0.4f, CDistanceSquared::XY2f, out, nullptr));
  for (float joint : {1.5f, 2.5f}) {
    int count = 0;
    for (const V2& p : out)
      if (std::fabs(p.x - joint) < 1e-6f) ++count;
    EXPECT_EQ(count, 1) << joint;
  }
  EXPECT_EQ(out.front(), V2(0, 0));
  EXPECT_NEAR(out.back().x, 4, 1e-6f);
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE((out[i] - out[i - 1]).Magnitude(), 0.4f + 1e-6f);
}

TEST(CDistanceSquared, Functions) {
  EXPECT_EQ(CDistanceSquared::XY3f(V3(0, 0, 0), V3(0, 0, 5)), 0.0f);
  EXPECT_EQ(CDistanceSquared::XYZ3f(V3(0, 0, 0), V3(0, 0, 5)), 25.0f);
  EXPECT_EQ(CDistanceSquared::XY2f(V2(0, 0), V2(3, 4)), 25.0f);
  EXPECT_EQ(CDistanceSquared::XY2d({0, 0}, {3, 4}), 25.0);
  EXPECT_EQ(CDistanceSquared::XY3d({0, 0, 1}, {3, 4, 7}), 25.0);
  EXPECT_EQ(CDistanceSquared::XYZ3d({0, 0, 0}, {0, 0, 2}), 4.0);
}

TEST(CUniformQuadraticBSplineArcLength, SegmentsOfAStraightLine) {
  const Spline2 spline;
  float length = 0;
  std::vector<float> segments;
  ASSERT_TRUE(spline.ArcLength(kFive, true, 0, 3, length, &segments));
  EXPECT_NEAR(length, 4, 1e-5f);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_NEAR(segments[0], 1.5f, 1e-5f);
  EXPECT_NEAR(segments[1], 1.0f, 1e-5f);
  EXPECT_NEAR(segments[2], 1.5f, 1e-5f);

  ASSERT_TRUE(spline.ArcLength(kFive, true, 0, 1.5f, length, &segments));
  EXPECT_NEAR(length, 2, 1e-5f);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_NEAR(segments[1], 0.5f, 1e-5f);

  ASSERT_TRUE(spline.ArcLength(kFive, false, 0, 3, length, &segments));
  EXPECT_NEAR(length, 3, 1e-5f);
  for (float s : segments) EXPECT_NEAR(s, 1, 1e-5f);

  length = -1;
  segments = {7};
  EXPECT_FALSE(spline.ArcLength(kFive, true, 1, 1, length, &segments));
  EXPECT_FALSE(spline.ArcLength(kFive, true, -0.5f, 1, length, &segments));
  EXPECT_FALSE(spline.ArcLength(kFive, true, 0, 3.5f, length, &segments));
  EXPECT_FALSE(spline.ArcLength({V2(0, 0), V2(1, 0)}, true, 0, 0.5f, length, &segments));
  EXPECT_EQ(length, -1.0f);
  EXPECT_EQ(segments, (std::vector<float>{7}));
}

// On a straight control polygon the clamped curve's length is the chord between its ends, whatever the
// spacing of the control points; the 3-D instance measures over all three components.
TEST(CUniformQuadraticBSplineArcLength, StraightSplineLengthIsItsChord) {
  const Spline2 spline;
  const std::vector<std::vector<V2>> polygons{
      {V2(0, 0), V2(1, 1), V2(2, 2)},
      {V2(0, 0), V2(0.5f, 1), V2(3, 6), V2(3.5f, 7)},
      {V2(1, 1), V2(2, 1), V2(6, 1), V2(6.5f, 1), V2(9, 1), V2(12, 1)},
  };
  for (const auto& polygon : polygons) {
    float length = 0;
    ASSERT_TRUE(spline.ArcLength(polygon, true, 0, spline.MaxT(polygon), length));
    EXPECT_NEAR(length, (polygon.back() - polygon.front()).Magnitude(), 1e-4f);
  }
  const Spline3 spline3;
  const std::vector<V3> line{V3(0, 0, 0), V3(1, 2, 2), V3(2, 4, 4), V3(3, 6, 6)};
  float length = 0;
  ASSERT_TRUE(spline3.ArcLength(line, true, 0, 2, length));
  EXPECT_NEAR(length, 9, 1e-4f);
}

// A curved spline: the closed form agrees with a fine polyline.
TEST(CUniformQuadraticBSplineArcLength, CurvedSplineMatchesAFinePolyline) {
  const Spline2 spline;
  const std::vector<V2> polygon{V2(0, 0), V2(2, 3), V2(5, -1), V2(7, 4)};
  float length = 0;
  ASSERT_TRUE(spline.ArcLength(polygon, true, 0, 2, length));
  std::vector<V2> fine;
  ASSERT_TRUE(spline.PointsByDivisions(polygon, true, 20000, fine, nullptr));
  double polyline = 0;
  for (std::size_t i = 1; i < fine.size(); ++i) polyline += (fine[i] - fine[i - 1]).Magnitude();
  EXPECT_NEAR(length, polyline, 1e-3);
}

TEST(CUniformQuadraticBSplineArcLength, PointForArcLength) {
  const Spline2 spline;
  const std::vector<float> table{0, 1.5f, 2.5f, 4};
  Spline2::sArcLengthData data(V2(0, 0), V2(0, 0), 0, -7);
  spline.PointForArcLength(kFive, table, true, 1.5f, data);
  EXPECT_NEAR(data.point.x, 2, 1e-6f);
  EXPECT_NEAR(data.tangent.x, 1, 1e-6f);
  EXPECT_NEAR(data.arcLength, 2, 1e-5f);
  EXPECT_EQ(data.t, -7.0f);  // not written
  spline.PointForArcLength(kFive, table, true, 3, data);
  EXPECT_NEAR(data.point.x, 4, 1e-6f);
  EXPECT_NEAR(data.arcLength, 4, 1e-5f);
  const Spline2::sArcLengthData before = data;
  spline.PointForArcLength(kFive, table, true, 3.5f, data);
  spline.PointForArcLength(kFive, table, true, -1, data);
  EXPECT_EQ(data.point, before.point);
  EXPECT_EQ(data.arcLength, before.arcLength);
}

TEST(CUniformQuadraticBSplineArcLength, PointsByTargetArcLength) {
  const Spline2 spline;
  std::vector<V2> out, tangents;
  ASSERT_TRUE(spline.PointsByTargetArcLength(kFive, true, 1, 0.001f, out, &tangents));
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(tangents.size(), 5u);
  const float expected[] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(out[i].x, expected[i], 0.001f) << i;
    EXPECT_EQ(out[i].y, 0.0f);
  }
  ASSERT_TRUE(spline.PointsByTargetArcLength(kFive, true, 10, 0.001f, out, nullptr));
  ExpectNear(out, {V2(0, 0), V2(4, 0)});

  // A spacing that is not positive: the search fails, start and end only.
  EXPECT_FALSE(spline.PointsByTargetArcLength(kFive, true, 0, 0.001f, out, nullptr));
  ExpectNear(out, {V2(0, 0), V2(4, 0)});
  EXPECT_FALSE(spline.PointsByTargetArcLength(kFive, true, -1, 0.001f, out, nullptr));
  ExpectNear(out, {V2(0, 0), V2(4, 0)});

  std::vector<V2> untouched{V2(9, 9)};
  EXPECT_FALSE(spline.PointsByTargetArcLength({V2(0, 0), V2(1, 0)}, true, 1, 0.01f, untouched, nullptr));
  EXPECT_EQ(untouched.size(), 1u);

  // Equal spacing along a curved spline, measured by the arc length itself.
  const std::vector<V2> polygon{V2(0, 0), V2(2, 3), V2(5, -1), V2(7, 4)};
  ASSERT_TRUE(spline.PointsByTargetArcLength(polygon, false, 0.5f, 1e-4f, out, nullptr));
  float total = 0;
  ASSERT_TRUE(spline.ArcLength(polygon, false, 0, 2, total));
  EXPECT_EQ(out.size(), static_cast<std::size_t>(std::ceil(total / 0.5f)) + 1);
}

}  // namespace CBSplineTests
}  // namespace QV::ComputationalGeometry
