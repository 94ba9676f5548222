#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CUtility.h"

namespace QV::ComputationalGeometry {
namespace {

using QV::Math::CMatrix4;
using QV::Math::CVector3;
using QV::Math::CVector4;

constexpr double kPI = 3.141592653589793;

// Rows as written, compared with the stored (column-major) elements.
template <typename T>
void ExpectRows(const CMatrix4<T>& m, const double (&rows)[16], double tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(m.m[c * 4 + r], rows[r * 4 + c], tolerance) << "row " << r << " column " << c;
}

TEST(CUtility, ProjectionWorkedExamples) {
  struct Case {
    const char* name;
    CMatrix4<float> matrix;
    double rows[16];
  };
  const Case cases[] = {
      {"full-screen orthographic",
       CUtility::OrthographicMatrixf(0, 1, 0, 1, -1, 1),
       {2, 0, 0, -1, 0, 2, 0, -1, 0, 0, -1, 0, 0, 0, 0, 1}},
      {"orthographic flipped vertically",
       CUtility::OrthographicMatrixf(0, 1, 1, 0, -1, 1),
       {2, 0, 0, -1, 0, -2, 0, 1, 0, 0, -1, 0, 0, 0, 0, 1}},
      {"orthographic off centre",
       CUtility::OrthographicMatrixf(-2, 6, 1, 5, 1, 3),
       {0.25, 0, 0, -0.5, 0, 0.5, 0, -1.5, 0, 0, -1, -2, 0, 0, 0, 1}},
      {"zero-to-one orthographic",
       CUtility::MetalOrthographicMatrixf(0, 1, 0, 1, 1, 3),
       {2, 0, 0, -1, 0, 2, 0, -1, 0, 0, -0.5, -0.5, 0, 0, 0, 1}},
      {"square perspective",
       CUtility::SymmetricPerspectiveMatrixf(kPI / 2, kPI / 2, 1, 3),
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0}},
      {"zero-to-one perspective",
       CUtility::MetalSymmetricPerspectiveMatrixf(kPI / 2, 2 * std::atan(0.5), 1, 3),
       {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1.5, -1.5, 0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRows(c.matrix, c.rows, 1e-6);
  }
}

TEST(CUtility, FloatFormsAreTheDoubleFormsRounded) {
  const CMatrix4<double> d = CUtility::OrthographicMatrixd(0.1, 1.7, -0.3, 0.9, 0.01, 100);
  const CMatrix4<float> f = CUtility::OrthographicMatrixf(0.1, 1.7, -0.3, 0.9, 0.01, 100);
  const CMatrix4<double> pd = CUtility::MetalSymmetricPerspectiveMatrixd(1.1, 0.7, 0.5, 50);
  const CMatrix4<float> pf = CUtility::MetalSymmetricPerspectiveMatrixf(1.1, 0.7, 0.5, 50);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(f.m[i], static_cast<float>(d.m[i])) << i;
    EXPECT_EQ(pf.m[i], static_cast<float>(pd.m[i])) << i;
  }
}

// Where the near and far planes land in normalised depth: -1 and 1, or 0 and 1.
TEST(CUtility, DepthRanges) {
  const double n = 0.5, f = 20;
  struct Case {
    const char* name;
    CMatrix4<double> matrix;
    double nearDepth, farDepth;
  };
  const Case cases[] = {
      {"orthographic", CUtility::OrthographicMatrixd(-1, 1, -1, 1, n, f), -1, 1},
      {"zero-to-one orthographic", CUtility::MetalOrthographicMatrixd(-1, 1, -1, 1, n, f), 0, 1},
      {"perspective", CUtility::SymmetricPerspectiveMatrixd(1, 1, n, f), -1, 1},
      {"zero-to-one perspective", CUtility::MetalSymmetricPerspectiveMatrixd(1, 1, n, f), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CVector4<double> atNear = c.matrix * CVector4<double>(0.1, 0.2, -n, 1);
    const CVector4<double> atFar = c.matrix * CVector4<double>(0.1, 0.2, -f, 1);
    EXPECT_NEAR(atNear.z / atNear.w, c.nearDepth, 1e-12);
    EXPECT_NEAR(atFar.z / atFar.w, c.farDepth, 1e-12);
  }
}

TEST(CUtility, PixelSizeAndFieldOfView) {
  EXPECT_NEAR(CUtility::SizeOfOnePixelAtOneMeter(1000, kPI / 2), 0.002, 1e-15);
  for (const double fov : {0.1, 1.0, kPI / 2, 2.5}) EXPECT_NEAR(CUtility::FieldOfView(3, fov, 3), fov, 1e-15);
  EXPECT_NEAR(CUtility::FieldOfView(1, kPI / 2, 2), 2 * std::atan(2.0), 1e-15);
}

TEST(CUtility, WorldToWindow) {
  CMatrix4<float> identity;
  identity.Identity();
  const int viewport[4] = {10, 20, 100, 50};
  const float depthRange[2] = {0.2f, 0.6f};
  const CVector3<float> p(1, -1, 0.5f);

  const CVector3<float> withRange = CUtility::WorldToWindowCoordinate(identity, depthRange, viewport, p);
  EXPECT_FLOAT_EQ(withRange.x, 110);
  EXPECT_FLOAT_EQ(withRange.y, 20);
  EXPECT_FLOAT_EQ(withRange.z, 0.4f);

  const CVector3<float> plain = CUtility::WorldToWindowCoordinate(identity, 10, 20, 100, 50, p);
  EXPECT_FLOAT_EQ(plain.x, 110);
  EXPECT_FLOAT_EQ(plain.y, 20);
  EXPECT_FLOAT_EQ(plain.z, 0.75f);

  // The clip w divides.
  CMatrix4<float> halve;
  halve.Scale(1, 1, 1);
  halve.m[15] = 2;
  const CVector3<float> divided = CUtility::WorldToWindowCoordinate(halve, 0, 0, 100, 100, CVector3<float>(1, 1, 0));
  EXPECT_FLOAT_EQ(divided.x, 75);
  EXPECT_FLOAT_EQ(divided.y, 75);
}

TEST(CUtility, WorldToWindowWithoutAPosition) {
  CMatrix4<float> flat;
  flat.Identity();
  flat.m[15] = 0;  // clip w is 0 for every point at the origin's depth
  const int viewport[4] = {0, 0, 10, 10};
  const float depthRange[2] = {0, 1};
  const CVector3<float> origin(0, 0, 0);
  EXPECT_EQ(CUtility::WorldToWindowCoordinate(flat, depthRange, viewport, origin), CVector3<float>::Max());
  EXPECT_EQ(CUtility::WorldToWindowCoordinate(flat, 0, 0, 10, 10, origin), CVector3<float>::Max());
  CMatrix4<float> identity;
  identity.Identity();
  EXPECT_EQ(CUtility::WorldToWindowCoordinate(identity, nullptr, viewport, origin), CVector3<float>::Max());
  EXPECT_EQ(CUtility::WorldToWindowCoordinate(identity, depthRange, nullptr, origin), CVector3<float>::Max());
}

TEST(CUtility, WindowToWorldUndoesWorldToWindow) {
  const CMatrix4<double> projection = CUtility::SymmetricPerspectiveMatrixd(1.2, 0.9, 1, 10);
  CMatrix4<double> modelView;
  modelView.Translate(0.5, -0.25, -2);
  const CMatrix4<double> mvp = projection * modelView;
  CMatrix4<double> inverse = mvp;
  ASSERT_TRUE(inverse.Inverse());
  CMatrix4<float> mvpf;
  QV::Math::CMatrixUtilities::Convert(mvp, mvpf);

  const int viewport[4] = {5, 7, 640, 480};
  for (const CVector3<double>& p : {CVector3<double>(0.3, 0.1, -3), CVector3<double>(-1, 1, -5.5)}) {
    const CVector3<float> window = CUtility::WorldToWindowCoordinate(
        mvpf, viewport[0], viewport[1], viewport[2], viewport[3],
        CVector3<float>(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
    CVector3<double> world(0, 0, 0);
    ASSERT_TRUE(CUtility::WindowToWorldCoordinate(CVector3<double>(window.x, window.y, window.z), inverse,
                                                  viewport, world));
    EXPECT_NEAR(world.x, p.x, 1e-3);
    EXPECT_NEAR(world.y, p.y, 1e-3);
    EXPECT_NEAR(world.z, p.z, 1e-3);
  }
}

TEST(CUtility, WindowToWorldFailures) {
  CMatrix4<double> noW;
  noW.Identity();
  noW.m[3] = noW.m[7] = noW.m[11] = noW.m[15] = 0;  // last row zero
  CMatrix4<double> identity;
  identity.Identity();
  const int viewport[4] = {0, 0, 100, 100};
  const int empty[4] = {0, 0, 0, 100};
  const int negative[4] = {0, 0, 100, -5};
  const CVector3<double> w(50, 50, 0.5);
  const CVector3<double> untouched(7, 8, 9);

  CVector3<double> result = untouched;
  EXPECT_FALSE(CUtility::WindowToWorldCoordinate(w, noW, viewport, result));
  EXPECT_EQ(result, untouched);
  EXPECT_FALSE(CUtility::WindowToWorldCoordinate(w, identity, nullptr, result));
  EXPECT_FALSE(CUtility::WindowToWorldCoordinate(w, identity, empty, result));
  EXPECT_FALSE(CUtility::WindowToWorldCoordinate(w, identity, negative, result));
  EXPECT_FALSE(CUtility::WindowToWorldCoordinate(CVector3<double>(NAN, 0, 0), identity, viewport, result));
  EXPECT_EQ(result, untouched);

  EXPECT_TRUE(CUtility::WindowToWorldCoordinate(w, identity, viewport, result));
  EXPECT_EQ(result, CVector3<double>(0, 0, 0));
}

}  // namespace
}  // namespace QV::ComputationalGeometry
