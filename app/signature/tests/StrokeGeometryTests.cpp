#include <gtest/gtest.h>

#include <cmath>

#include "app/signature/StrokeGeometry.h"

namespace {

using Vec2 = QV::Math::CVector2<float>;

PointSegment Line(Vec2 from, Vec2 to, int count, double width) {
  PointSegment segment;
  for (int i = 0; i < count; ++i) {
    const float t = count == 1 ? 0.0f : float(i) / float(count - 1);
    segment.points.push_back(LinePoint{from + (to - from) * t, width});
  }
  return segment;
}

TEST(StrokeGeometry, CurveStepsFollowThePieceLength) {
  struct Case {
    float length;
    int steps;
  };
  for (const Case& c : {Case{0.01f, 32}, Case{0.0625f, 32}, Case{0.1f, 51}, Case{0.2f, 102}, Case{0.5f, 128}})
    EXPECT_EQ(StrokeGeometry::CurveSteps(Vec2(0.0f, 0.0f), Vec2(c.length, 0.0f)), c.steps) << c.length;
}

TEST(StrokeGeometry, ThreePointCurveHasOnePointPerStepPlusOne) {
  // Ends 0.01 apart: 32 steps, 33 points; 0.5 apart: 128 steps, 129 points.
  EXPECT_EQ(StrokeGeometry::InterpolateSegment(Line({0.0f, 0.0f}, {0.01f, 0.0f}, 3, 0.01))->size(), 33u);
  EXPECT_EQ(StrokeGeometry::InterpolateSegment(Line({0.0f, 0.0f}, {0.5f, 0.0f}, 3, 0.01))->size(), 129u);
  EXPECT_FALSE(StrokeGeometry::InterpolateSegment(Line({0.0f, 0.0f}, {0.5f, 0.0f}, 2, 0.01)));
}

TEST(StrokeGeometry, CurveRunsThroughTheEndsAndMidpointsWithBlendedWidths) {
  PointSegment segment = Line({0.0f, 0.0f}, {0.3f, 0.0f}, 4, 0.0);
  segment.points[0].width = 0.1;
  segment.points[1].width = 0.2;
  segment.points[2].width = 0.4;
  segment.points[3].width = 0.6;
  const std::vector<LinePoint> curve = *StrokeGeometry::InterpolateSegment(segment);
  EXPECT_EQ(curve.front().position.x, 0.0f);
  EXPECT_EQ(curve.front().width, 0.1);
  EXPECT_FLOAT_EQ(curve.back().position.x, 0.3f);
  EXPECT_DOUBLE_EQ(curve.back().width, 0.6);
  // The first piece ends at the midpoint of points 1 and 2 with their mean width.
  bool found = false;
  for (const LinePoint& p : curve) {
    if (std::fabs(p.position.x - 0.15f) >= 1e-6f) continue;
    found = true;
    EXPECT_NEAR(p.width, 0.3, 1e-6);
  }
  EXPECT_TRUE(found);
  // The stroke itself is left alone.
  EXPECT_EQ(segment.points.size(), 4u);
}

TEST(StrokeGeometry, PointsCloserThanTheBoundAreMerged) {
  // Ends 1e-5 apart: 32 steps of about 3e-7, squared far below 2e-8: every later point, the end too, is
  // within the bound of the start and is dropped.
  const std::vector<LinePoint> tiny = *StrokeGeometry::InterpolateSegment(Line({0.0f, 0.0f}, {1e-5f, 0.0f}, 3, 0.01));
  EXPECT_EQ(tiny.size(), 1u);
  // Steps of 0.2 / 102 apart (squared about 3.8e-6) all stay.
  EXPECT_EQ(StrokeGeometry::InterpolateSegment(Line({0.0f, 0.0f}, {0.2f, 0.0f}, 3, 0.01))->size(), 103u);
}

struct RecordCase {
  int lineStyle;
  int body;  // for m curve points: 2m + this
  int cap;
  int dot;
};

class StrokeGeometryRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(StrokeGeometryRecords, CountsPerLineStyle) {
  const RecordCase& c = GetParam();
  const std::vector<LinePoint> curve = *StrokeGeometry::InterpolateSegment(Line({0.1f, 0.5f}, {0.6f, 0.5f}, 3, 0.1));
  const int m = int(curve.size());
  SegmentGeometry geometry;
  std::vector<StrokeVertex> records;
  ASSERT_TRUE(StrokeGeometry::BuildSegmentRecords(curve, c.lineStyle, false, geometry, records));
  EXPECT_EQ(geometry.bodyVertexCount, 2 * m + c.body);
  EXPECT_EQ(geometry.capVertexCount, c.cap);
  EXPECT_EQ(geometry.startCapFirst, geometry.bodyVertexCount);
  EXPECT_EQ(geometry.endCapFirst, geometry.bodyVertexCount + c.cap);
  EXPECT_EQ(int(records.size()), geometry.bodyVertexCount + 2 * c.cap);
  EXPECT_EQ(StrokeGeometry::CapRecordCount(c.lineStyle), c.cap);
  LinePoint dot{{0.5f, 0.5f}, 0.2};
  StrokeGeometry::BuildDotRecords(dot, c.lineStyle, false, geometry, records);
  EXPECT_EQ(geometry.dotVertexCount, c.dot);
  EXPECT_EQ(int(records.size()), c.dot);
}

INSTANTIATE_TEST_SUITE_P(Styles, StrokeGeometryRecords,
                         ::testing::Values(RecordCase{1, 2, 67, 131}, RecordCase{2, 0, 66, 130}));

TEST(StrokeGeometry, BodyEdgesLieHalfAWidthEachSideWithTheirFlags) {
  const std::vector<LinePoint> curve = *StrokeGeometry::InterpolateSegment(Line({0.1f, 0.5f}, {0.6f, 0.5f}, 3, 0.1));
  SegmentGeometry geometry;
  std::vector<StrokeVertex> records;
  ASSERT_TRUE(StrokeGeometry::BuildSegmentRecords(curve, 1, false, geometry, records));
  // Travelling right, the left side (alpha 0) is above.
  EXPECT_EQ(records[0].alpha, 0);
  EXPECT_EQ(records[1].alpha, 0);  // the first A twice
  EXPECT_FLOAT_EQ(records[1].y, 0.55f);
  EXPECT_EQ(records[2].alpha, 255);
  EXPECT_FLOAT_EQ(records[2].y, 0.45f);
  const int last = geometry.bodyVertexCount - 1;
  EXPECT_EQ(records[std::size_t(last)].alpha, 255);
  EXPECT_EQ(records[std::size_t(last - 1)].x, records[std::size_t(last)].x);  // the last B twice
  // The box holds the caps: half a width beyond both ends.
  EXPECT_NEAR(geometry.boundsMin.x, 0.05, 1e-6);
  EXPECT_NEAR(geometry.boundsMax.x, 0.65, 1e-6);
  EXPECT_NEAR(geometry.boundsMin.y, 0.45, 1e-6);
  EXPECT_NEAR(geometry.boundsMax.y, 0.55, 1e-6);
  // The start cap bulges backwards: its middle rim point lies behind the first point.
  const StrokeVertex middle = records[std::size_t(geometry.startCapFirst + 2 * 16 + 1)];
  EXPECT_NEAR(middle.x, 0.05f, 1e-6);
  EXPECT_NEAR(middle.y, 0.5f, 1e-6);
}

TEST(StrokeGeometry, RampRunsAcrossTheStrokeInDrawModeFive) {
  const std::vector<LinePoint> curve = *StrokeGeometry::InterpolateSegment(Line({0.1f, 0.5f}, {0.6f, 0.5f}, 3, 0.1));
  SegmentGeometry geometry;
  std::vector<StrokeVertex> records;
  ASSERT_TRUE(StrokeGeometry::BuildSegmentRecords(curve, 1, true, geometry, records));
  const std::size_t cap = std::size_t(geometry.endCapFirst);
  EXPECT_EQ(records[cap].alpha, 128);       // centre
  EXPECT_EQ(records[cap + 1].alpha, 255);   // at the right edge
  EXPECT_EQ(records[cap + 33].alpha, 127);  // the tip, a quarter turn on
  EXPECT_EQ(records[cap + 65].alpha, 0);    // at the left edge
  LinePoint dot{{0.5f, 0.5f}, 0.2};
  StrokeGeometry::BuildDotRecords(dot, 1, true, geometry, records);
  EXPECT_EQ(records[1].alpha, 255);
  EXPECT_EQ(records[65].alpha, 0);  // half a turn round
  EXPECT_EQ(records[129].alpha, 255);
  EXPECT_NEAR(geometry.boundsMax.x, 0.6, 1e-6);
  EXPECT_NEAR(geometry.boundsMin.y, 0.4, 1e-6);
}

}  // namespace
