#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "geometry/CChaikinSpline.h"

namespace QV::ComputationalGeometry {
namespace CChaikinSplineTests {

using V2 = QV::Math::CVector2<float>;
using V3 = QV::Math::CVector3<float>;
using Iterative = CIterativeChaikinSpline<float, V2>;
using Delta = CDeltaChaikinSpline<float, V2>;

std::vector<V2> AsVector(const std::list<V2>& points) { return {points.begin(), points.end()}; }

TEST(CChaikinSpline, ConstructionAndControlPoints) {
  Iterative spline(true, false);
  EXPECT_TRUE(spline.StartOpen());
  EXPECT_FALSE(spline.EndOpen());
  spline.Add(V2(1, 2));
  spline.Add(std::vector<V2>{V2(3, 4), V2(5, 6)});
  spline.Add(std::vector<V2>{});
  EXPECT_EQ(AsVector(spline.ControlPoints()), (std::vector<V2>{V2(1, 2), V2(3, 4), V2(5, 6)}));
  EXPECT_TRUE(spline.Points().empty());  // only Compute fills the points
  spline.ControlPoints().clear();
  EXPECT_TRUE(spline.ControlPoints().empty());
  const Delta pinned;
  EXPECT_FALSE(pinned.StartOpen());
  EXPECT_FALSE(pinned.EndOpen());
}

TEST(CIterativeChaikinSpline, OneIteration) {
  struct Case {
    bool startOpen, endOpen;
    std::vector<V2> expected;
  };
  const Case cases[] = {
      {false, false, {V2(0, 0), V2(0.75f, 0), V2(1, 0.25f), V2(1, 1)}},
      {true, true, {V2(0.25f, 0), V2(0.75f, 0), V2(1, 0.25f), V2(1, 0.75f)}},
      {true, false, {V2(0.25f, 0), V2(0.75f, 0), V2(1, 0.25f), V2(1, 1)}},
      {false, true, {V2(0, 0), V2(0.75f, 0), V2(1, 0.25f), V2(1, 0.75f)}},
  };
  for (const Case& c : cases) {
    Iterative spline(c.startOpen, c.endOpen);
    spline.Add({V2(0, 0), V2(1, 0), V2(1, 1)});
    EXPECT_EQ(AsVector(spline.Compute(1)), c.expected) << c.startOpen << c.endOpen;
  }
}

TEST(CIterativeChaikinSpline, CountsAndSmallInputs) {
  for (bool open : {false, true}) {
    Iterative spline(open, open);
    spline.Add({V2(0, 0), V2(1, 0), V2(2, 1), V2(3, 3)});
    EXPECT_EQ(spline.Compute(3).size(), 18u);
    EXPECT_EQ(spline.Compute(3).size(), 18u);  // a second call starts again
  }
  for (std::size_t n = 0; n < 3; ++n) {
    Iterative spline;
    for (std::size_t i = 0; i < n; ++i) spline.Add(V2(float(i), 0));
    EXPECT_EQ(spline.Compute(0).size(), n);
    EXPECT_TRUE(spline.Compute(2).empty());
  }
  Iterative copy;
  copy.Add({V2(0, 0), V2(5, 5), V2(9, 0), V2(1, 1)});
  EXPECT_EQ(AsVector(copy.Compute(0)), AsVector(copy.ControlPoints()));
}

// With both ends pinned the curve keeps touching them; every point stays in the polygon's box.
TEST(CIterativeChaikinSpline, PinnedEndsAndHull) {
  CIterativeChaikinSpline<double, QV::Math::CVector2<double>> spline;
  spline.Add({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 1}});
  const auto& points = spline.Compute(4);
  EXPECT_EQ(points.front(), QV::Math::CVector2<double>(0, 0));
  EXPECT_EQ(points.back(), QV::Math::CVector2<double>(0, 1));
  for (const auto& p : points) {
    EXPECT_GE(p.x, 0.0);
    EXPECT_LE(p.x, 4.0);
    EXPECT_GE(p.y, 0.0);
    EXPECT_LE(p.y, 3.0);
  }
}

TEST(CDeltaChaikinSpline, WorkedExamples) {
  {
    Delta spline;
    spline.Add({V2(0, 0), V2(1, 0), V2(2, 0)});
    EXPECT_EQ(AsVector(spline.Compute(CRefine::XY2f, 2)), AsVector(spline.ControlPoints()));
  }
  {
    Delta spline;
    spline.Add({V2(0, 0), V2(4, 0), V2(8, 0)});
    EXPECT_EQ(AsVector(spline.Compute(CRefine::XY2f, 3)), (std::vector<V2>{V2(0, 0), V2(3, 0), V2(5, 0), V2(8, 0)}));
    // Twice gives the same.
    EXPECT_EQ(AsVector(spline.Compute(CRefine::XY2f, 3)), (std::vector<V2>{V2(0, 0), V2(3, 0), V2(5, 0), V2(8, 0)}));
  }
  {
    Delta spline(true, true);
    spline.Add({V2(0, 0), V2(4, 0), V2(8, 0)});
    EXPECT_EQ(AsVector(spline.Compute(CRefine::XY2f, 3)), (std::vector<V2>{V2(1, 0), V2(3, 0), V2(5, 0), V2(7, 0)}));
  }
}

TEST(CDeltaChaikinSpline, NoRefinementCases) {
  Delta spline;
  spline.Add({V2(0, 0), V2(40, 0), V2(80, 0)});
  EXPECT_EQ(spline.Compute(CRefine::XY2f, 0).size(), 3u);
  EXPECT_EQ(spline.Compute(CRefine::XY2f, -1).size(), 3u);
  EXPECT_EQ(spline.Compute(nullptr, 1).size(), 3u);
  Delta two;
  two.Add({V2(0, 0), V2(40, 0)});
  EXPECT_TRUE(two.Compute(CRefine::XY2f, 1).empty());
  EXPECT_EQ(two.Compute(CRefine::XY2f, 0).size(), 2u);

  // Points that differ only in z are never cut by an XY predicate, but are by XYZ.
  CDeltaChaikinSpline<float, V3> flat;
  flat.Add({V3(0, 0, 0), V3(0, 0, 10), V3(0, 0, 20)});
  EXPECT_EQ(flat.Compute(CRefine::XY3f, 1).size(), 3u);
  EXPECT_GT(flat.Compute(CRefine::XYZ3f, 1).size(), 3u);
}

// The adaptive refinement ends with every pair of neighbours that it examined within delta.
TEST(CDeltaChaikinSpline, RefinesUntilNeighboursAreClose) {
  CDeltaChaikinSpline<double, QV::Math::CVector2<double>> spline(true, true);
  spline.Add({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const auto& points = spline.Compute(CRefine::XY2d, 0.5);
  ASSERT_GT(points.size(), 20u);
  auto previous = points.begin();
  for (auto it = std::next(points.begin()); it != points.end(); ++it, ++previous)
    EXPECT_LE((*it - *previous).Magnitude(), 0.5 + 1e-9);
}

TEST(CRefine, Predicates) {
  EXPECT_TRUE(CRefine::XY2f(V2(0, 0), V2(3, 4), 24.9f));
  EXPECT_FALSE(CRefine::XY2f(V2(0, 0), V2(3, 4), 25));
  EXPECT_FALSE(CRefine::XY3f(V3(0, 0, 0), V3(0, 0, 9), 1));
  EXPECT_TRUE(CRefine::XYZ3f(V3(0, 0, 0), V3(0, 0, 9), 1));
  EXPECT_TRUE(CRefine::XY2d({0, 0}, {1, 1}, 1.9));
  EXPECT_FALSE(CRefine::XY3d({0, 0, 0}, {1, 0, 5}, 1));
  EXPECT_TRUE(CRefine::XYZ3d({0, 0, 0}, {1, 0, 5}, 1));
}

}  // namespace CChaikinSplineTests
}  // namespace QV::ComputationalGeometry
