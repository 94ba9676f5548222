#include <gtest/gtest.h>

#include <limits>

#include "geometry/CQuadrilateralConvex.h"

namespace QV::ComputationalGeometry {
namespace CQuadrilateralConvexTests {

using V2 = QV::Math::CVector2<double>;
using Quad = CQuadrilateralConvex<double>;

Quad Square(double x0, double y0, double x1, double y1) { return Quad(V2(x0, y0), V2(x1, y0), V2(x1, y1), V2(x0, y1)); }

TEST(CQuadrilateralConvex, VerticesCentroidAndEdges) {
  const Quad q = Square(0, 0, 1, 1);
  EXPECT_EQ(q.centroid(), V2(0.5, 0.5));
  EXPECT_EQ(q.p(2), V2(1, 1));
  EXPECT_EQ(q.p3(), V2(0, 1));
  EXPECT_EQ(q.ls0().p0(), V2(0, 0));
  EXPECT_EQ(q.ls0().p1(), V2(1, 0));
  EXPECT_EQ(q.ls3().p1(), V2(0, 0));
  EXPECT_EQ(q.ls(1).Slope(), V2(0, 1));
  const Quad kite(V2(0, 0), V2(4, 0), V2(4, 4), V2(0, 2));
  EXPECT_NEAR(kite.centroid().x, 4.0 / 3, 1e-12);
  EXPECT_EQ(Quad::MaxT(), std::numeric_limits<double>::max());
}

TEST(CQuadrilateralConvex, PointInside) {
  const Quad q = Square(0, 0, 1, 1);
  struct Case {
    V2 p;
    bool inside;
  };
  const Case cases[] = {
      {V2(0.5, 0.5), true}, {V2(1, 0.5), true}, {V2(0, 0), true}, {V2(1.01, 0.5), false}, {V2(0.5, -0.01), false}};
  for (const Case& c : cases) EXPECT_EQ(q.PointInside(c.p), c.inside) << c.p.x << "," << c.p.y;
  const Quad clockwise(V2(0, 0), V2(0, 1), V2(1, 1), V2(1, 0));
  EXPECT_FALSE(clockwise.PointInside(V2(0.5, 0.5)));
}

TEST(CQuadrilateralConvex, Inscribed) {
  const Quad q = Square(0, 0, 1, 1);
  double scale = -1;
  EXPECT_TRUE(q.Inscribed(Square(0.25, 0.25, 0.75, 0.75), scale));
  EXPECT_DOUBLE_EQ(scale, 2.0);
  EXPECT_TRUE(q.Inscribed(Square(-0.5, -0.5, 1.5, 1.5), scale));
  EXPECT_DOUBLE_EQ(scale, 0.5);
  // Only the outside corners count when some are inside.
  EXPECT_TRUE(q.Inscribed(Quad(V2(0.4, 0.4), V2(1.4, 0.4), V2(0.6, 0.6), V2(0.4, 0.6)), scale));
  EXPECT_LT(scale, 1.0);

  scale = -1;
  EXPECT_FALSE(q.Inscribed(Square(2, 2, 3, 3), scale));
  EXPECT_EQ(scale, -1.0);

  Quad result;
  const Quad small = Square(0.25, 0.25, 0.75, 0.75);
  ASSERT_TRUE(q.Inscribed(small, result, scale));
  EXPECT_EQ(result.p0(), V2(0, 0));
  EXPECT_EQ(result.p2(), V2(1, 1));
  Quad same = small;
  scale = -1;
  EXPECT_FALSE(q.Inscribed(same, same, scale));
  EXPECT_EQ(scale, -1.0);
  EXPECT_EQ(same.p0(), V2(0.25, 0.25));
}

TEST(CQuadrilateralConvex, Scale) {
  Quad q = Square(1, 1, 3, 3);
  q.Scale(0.5);
  EXPECT_EQ(q.p0(), V2(1.5, 1.5));
  EXPECT_EQ(q.p2(), V2(2.5, 2.5));
  EXPECT_EQ(q.centroid(), V2(2, 2));
  EXPECT_EQ(q.ls1().p0(), V2(2.5, 1.5));
}

TEST(CQuadrilateralConvex, ContactInside) {
  const Quad q = Square(0, 0, 1, 1);
  V2 out(7, 7);
  EXPECT_FALSE(q.ContactInside(Square(0.2, 0.2, 0.8, 0.8), V2(1, 0), out));
  EXPECT_EQ(out, V2(0, 0));
  ASSERT_TRUE(q.ContactInside(Square(0.25, 0, 1.25, 1), V2(1, 0), out));
  EXPECT_DOUBLE_EQ(out.x, -0.25);
  EXPECT_DOUBLE_EQ(out.y, 0.0);
  ASSERT_TRUE(q.ContactInside(Square(0.25, 0, 1.25, 1), V2(-3, 0), out));  // the direction's length is ignored
  EXPECT_DOUBLE_EQ(out.x, -0.25);
  ASSERT_TRUE(q.ContactInside(Square(0, 0.5, 1, 1.5), V2(0, 1), out));
  EXPECT_DOUBLE_EQ(out.y, -0.5);
  // A corner exactly on the boundary is at distance 0, which never counts.
  EXPECT_FALSE(q.ContactInside(Square(1, 0.2, 2, 0.8), V2(0, 1), out));
}

}  // namespace CQuadrilateralConvexTests
}  // namespace QV::ComputationalGeometry
