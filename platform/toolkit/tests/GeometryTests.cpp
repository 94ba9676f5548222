#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <vector>

#include "platform/toolkit/tests/ToolkitTestHelpers.h"
#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Transform3D.h"

namespace tk {
namespace {

using tk::testing::expectRectNear;
using tk::testing::kPi;

TEST(Rect, NegativeSizesCoverTheSameArea) {
  const Rect r(10, 20, -4, -6);
  EXPECT_EQ(r.standardized(), Rect(6, 14, 4, 6));
  EXPECT_EQ(r.minX(), 6);
  EXPECT_EQ(r.maxY(), 20);
  EXPECT_EQ(r.width(), 4);
  EXPECT_TRUE(r.contains(Point(7, 15)));
}

TEST(Rect, EdgesAndEmptiness) {
  struct Case {
    Rect rect;
    Point point;
    bool inside;
  };
  const Case cases[] = {
      {Rect(0, 0, 10, 10), Point(0, 0), true},     // left and top edges belong to the rectangle
      {Rect(0, 0, 10, 10), Point(10, 5), false},   // the right edge does not
      {Rect(0, 0, 10, 10), Point(5, 10), false},   // nor the bottom edge
      {Rect(0, 0, 0, 10), Point(0, 5), false},     // an empty rectangle holds nothing
      {Rect::null(), Point(0, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rect.contains(c.point), c.inside) << c.rect << " " << c.point;
}

TEST(Rect, IntersectionUnionAndInset) {
  EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
  EXPECT_TRUE(Rect(0, 0, 10, 10).intersection(Rect(20, 20, 1, 1)).isNull());
  // Touching edges make a zero-width intersection: not null, but not intersecting either.
  EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5));
  EXPECT_FALSE(Rect(0, 0, 10, 10).intersects(Rect(10, 0, 5, 5)));
  EXPECT_EQ(Rect::null().unionWith(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
  EXPECT_EQ(Rect(0, 0, 1, 1).unionWith(Rect(4, 5, 1, 1)), Rect(0, 0, 5, 6));
  EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
  EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
  EXPECT_EQ(Rect(0, 0, 10, 10).inset(EdgeInsets(1, 2, 3, 4)), Rect(2, 1, 4, 6));
  EXPECT_EQ(Rect(0.5, 1.2, 2.1, 2.0).integral(), Rect(0, 1, 3, 3));
}

TEST(Rect, EnclosingPoints) {
  struct Case {
    std::vector<Point> points;
    Rect expected;
  };
  const Case cases[] = {
      {{Point(3, 4)}, Rect(3, 4, 0, 0)},                                        // one point: no area
      {{Point(1, 5), Point(-2, 7), Point(4, -1)}, Rect(-2, -1, 6, 8)},           // any order
      {{Point(0, 0), Point(10, 0), Point(0, 5), Point(10, 5)}, Rect(0, 0, 10, 5)},  // a rectangle's corners
  };
  for (const Case& c : cases) EXPECT_EQ(Rect::enclosing(c.points), c.expected) << c.expected;
  EXPECT_TRUE(Rect::enclosing({}).isNull());
}

TEST(AffineTransform, BuildersPutTheNewStepFirst) {
  // Scaled by 2 first, then moved by (10, 0): (1, 1) -> (2, 2) -> (12, 2).
  const AffineTransform t = AffineTransform::makeTranslation(10, 0).scaled(2, 2);
  EXPECT_EQ(t.apply(Point(1, 1)), Point(12, 2));
  // A quarter turn takes the x axis to the y axis.
  const Point p = AffineTransform::makeRotation(kPi / 2).apply(Point(1, 0));
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(AffineTransform, InverseAndTheSingularCase) {
  const AffineTransform t = AffineTransform::makeRotation(0.3).translated(5, -2).scaled(2, 3);
  const Point p(3, 4);
  const Point back = t.inverted().apply(t.apply(p));
  EXPECT_NEAR(back.x, p.x, 1e-12);
  EXPECT_NEAR(back.y, p.y, 1e-12);
  const AffineTransform flat = AffineTransform::makeScale(0, 1);
  EXPECT_FALSE(flat.isInvertible());
  EXPECT_EQ(flat.inverted(), flat);
}

TEST(AffineTransform, RectanglesBecomeTheirBoundingBox) {
  expectRectNear(AffineTransform::makeRotation(kPi / 4).apply(Rect(0, 0, 2, 2)),
                 Rect(-std::sqrt(2.0), 0, 2 * std::sqrt(2.0), 2 * std::sqrt(2.0)));
}

TEST(AffineTransform, AgreesWithQtAndTheFoundationForm) {
  const AffineTransform t(1, 2, 3, 4, 5, 6);
  const QPointF q = t.toQt().map(QPointF(7, 8));
  const Point p = t.apply(Point(7, 8));
  EXPECT_DOUBLE_EQ(q.x(), p.x);
  EXPECT_DOUBLE_EQ(q.y(), p.y);
  EXPECT_EQ(AffineTransform::fromQt(t.toQt()), t);
  EXPECT_EQ(AffineTransform::fromFoundation(t.toFoundation()), t);
}

TEST(Transform3D, TurnsAboutZMatchThePlaneTransform) {
  const Transform3D t = Transform3D::makeRotation(0.7, 0, 0, 1).translated(3, 4, 0);
  EXPECT_TRUE(t.isAffine());
  const AffineTransform a = AffineTransform::makeRotation(0.7).translated(3, 4);
  EXPECT_NEAR(t.affine().a, a.a, 1e-12);
  EXPECT_NEAR(t.affine().c, a.c, 1e-12);
  EXPECT_NEAR(t.affine().tx, a.tx, 1e-12);
  EXPECT_EQ(Transform3D::fromAffine(a).affine(), a);
}

TEST(Transform3D, PerspectiveDividesByDepth) {
  Transform3D t;
  t.m34 = -1.0 / 900.0;
  t = t.rotated(0.5, 1, 0, 0);  // a turn about x tilts the plane
  EXPECT_FALSE(t.isAffine());
  Point p(0, 100);
  ASSERT_TRUE(t.apply(p));
  // The matrix's projective form does the same in 2-D.
  const QPointF q = t.toQt().map(QPointF(0, 100));
  EXPECT_NEAR(q.x(), p.x, 1e-9);
  EXPECT_NEAR(q.y(), p.y, 1e-9);
  // Points of the plane come back through the inverse of the projective form.
  const QPointF again = t.toQt().inverted().map(QPointF(p.x, p.y));
  EXPECT_NEAR(again.y(), 100, 1e-9);
}

TEST(Transform3D, InverseAndConcatenation) {
  const Transform3D t = Transform3D::makeScale(2, 3, 1).rotated(0.4, 0, 1, 0).translated(1, 2, 3);
  const Transform3D identity = t.concat(t.inverted());
  EXPECT_NEAR(identity.m11, 1, 1e-12);
  EXPECT_NEAR(identity.m22, 1, 1e-12);
  EXPECT_NEAR(identity.m41, 0, 1e-12);
  EXPECT_NEAR(identity.m13, 0, 1e-12);
  const Transform3D flat = Transform3D::makeScale(0, 1, 1);
  EXPECT_FALSE(flat.isInvertible());
  EXPECT_EQ(flat.inverted(), flat);
}

TEST(Transform3D, InterpolationTakesScaleAndTurnApart) {
  const Transform3D from = Transform3D::makeScale(0.6, 0.6, 1);
  const Transform3D to = Transform3D::makeScale(0.8, 0.8, 1);
  const Transform3D half = Transform3D::interpolate(from, to, 0.5);
  EXPECT_NEAR(half.m11, 0.7, 1e-12);
  EXPECT_NEAR(half.m22, 0.7, 1e-12);
  EXPECT_NEAR(half.m33, 1.0, 1e-12);

  // Half of a quarter turn is an eighth turn, not the average of the matrices.
  const Transform3D turn = Transform3D::interpolate(Transform3D(), Transform3D::makeRotation(kPi / 2, 0, 0, 1), 0.5);
  EXPECT_NEAR(turn.m11, std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(turn.m12, std::sin(kPi / 4), 1e-9);

  // Ends are exact.
  EXPECT_EQ(Transform3D::interpolate(from, to, 0.0), from);
  EXPECT_EQ(Transform3D::interpolate(from, to, 1.0), to);

  // A scale of zero cannot be taken apart: element by element then.
  const Transform3D zero = Transform3D::makeScale(0, 0, 1);
  EXPECT_NEAR(Transform3D::interpolate(zero, Transform3D(), 0.25).m11, 0.25, 1e-12);
}

}  // namespace
}  // namespace tk
