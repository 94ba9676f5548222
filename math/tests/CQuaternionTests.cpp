#include <gtest/gtest.h>

#include <cmath>

#include "math/CConstants.h"
#include "math/CQuaternion.h"

namespace QV::Math {
namespace {

using Q = CQuaternion<double>;
using V3 = CVector3<double>;
constexpr double kPi = CConstants::PI;

void ExpectNear(const V3& a, const V3& b, double tolerance = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CQuaternion, DefaultIsTheIdentity) {
  const Q q;
  EXPECT_EQ(q, Q(1, 0, 0, 0));
  EXPECT_EQ(q.Matrix(), CMatrix3<double>().Identity());
}

TEST(CQuaternion, AxisAngleRotatesLikeItsMatrix) {
  const V3 axis(0, 0, 2);
  const Q q(axis, kPi / 2);
  EXPECT_EQ(axis, V3(0, 0, 2));  // the caller's axis is not normalised
  EXPECT_NEAR(q.w, std::cos(kPi / 4), 1e-15);
  EXPECT_EQ(q.x, 0.0);
  EXPECT_EQ(q.y, 0.0);
  EXPECT_NEAR(q.z, std::sin(kPi / 4), 1e-15);
  ExpectNear(Q::VectorXQuaternion(V3(1, 0, 0), q), V3(0, 1, 0));
  ExpectNear(q.Matrix() * V3(1, 0, 0), V3(0, 1, 0));

  // Any unit quaternion: the matrix and the sandwich product agree.
  Q r(V3(1, -2, 0.5), 0.7);
  const V3 v(0.3, -1.2, 2.5);
  ExpectNear(r.Matrix() * v, Q::VectorXQuaternion(v, r));
  Q s;
  s.Set(V3(0, 0, 0), 1.0);  // a zero axis stays zero
  EXPECT_EQ(s.x, 0.0);
  EXPECT_NEAR(s.w, std::cos(0.5), 1e-15);
}

TEST(CQuaternion, ConjugateInverseAndProduct) {
  Q q(1, 2, 3, 4);
  EXPECT_EQ(-q, Q(1, -2, -3, -4));
  q.Inverse();
  EXPECT_EQ(q, Q(1, -2, -3, -4));
  EXPECT_EQ(Q(0, 1, 0, 0) * Q(0, 0, 1, 0), Q(0, 0, 0, 1));
  EXPECT_EQ(Q(0, 0, 1, 0) * Q(0, 1, 0, 0), Q(0, 0, 0, -1));
  Q i(0, 1, 0, 0);
  i *= Q(0, 0, 1, 0);
  EXPECT_EQ(i, Q(0, 0, 0, 1));
}

TEST(CQuaternion, Normalize) {
  Q q(0, 3, 0, 4);
  q.Normalize();
  EXPECT_NEAR(q.x, 0.6, 1e-15);
  EXPECT_NEAR(q.z, 0.8, 1e-15);
  EXPECT_EQ(q.w, 0.0);
  Q zero(0, 0, 0, 0);
  zero.Normalize();
  EXPECT_EQ(zero, Q(0, 0, 0, 0));
}

TEST(CQuaternion, GreyAxisRotationKeepsGrey) {
  for (float angle : {0.3f, 1.0f, 2.5f, -4.0f}) {
    const CQuaternion<float> q(CVector3<float>(1, 1, 1), angle);
    const CVector3<float> grey = q.Matrix() * CVector3<float>(1, 1, 1);
    EXPECT_NEAR(grey.x, 1.0f, 1e-6f) << angle;
    EXPECT_NEAR(grey.y, 1.0f, 1e-6f) << angle;
    EXPECT_NEAR(grey.z, 1.0f, 1e-6f) << angle;
  }
}

TEST(CSphericalCoordinate, SetWithPoleZ) {
  struct Case {
    const char* name;
    V3 v;
    bool azimuthAsIs, elevationAsIs;
    double azimuth, elevation, radius;
  };
  const Case cases[] = {
      {"+y", V3(0, 2, 0), true, true, kPi / 2, 0, 2},
      {"-y", V3(0, -2, 0), true, true, 3 * kPi / 2, 0, 2},
      {"+z", V3(0, 0, 5), true, true, kPi / 2, kPi / 2, 5},
      {"+y turned", V3(0, 2, 0), false, true, 3 * kPi / 2, 0, 2},
      {"-y turned", V3(0, -2, 0), false, true, kPi / 2, 0, 2},
      {"+z negated", V3(0, 0, 5), true, false, kPi / 2, -kPi / 2, 5},
      {"zero", V3(0, 0, 0), true, true, kPi / 2, 0, 0},
      {"zero turned", V3(0, 0, 0), false, false, 3 * kPi / 2, 0, 0},
  };
  for (const Case& c : cases) {
    const CSphericalCoordinate<double> s(kXAxis, c.azimuthAsIs, kZAxis, c.elevationAsIs, c.v);
    EXPECT_NEAR(s.Azimuth(), c.azimuth, 1e-12) << c.name;
    EXPECT_NEAR(s.Elevation(), c.elevation, 1e-12) << c.name;
    EXPECT_NEAR(s.Radius(), c.radius, 1e-12) << c.name;
  }
}

TEST(CSphericalCoordinate, VectorFromFields) {
  const CSphericalCoordinate<double> s(kPi / 2, 0, 2);
  ExpectNear(s.Vector(kXAxis, true, kZAxis, true), V3(0, 2, 0));
  CSphericalCoordinate<double> t(s);
  t.Radius(3);
  t.Elevation(kPi / 2);
  t.Azimuth(0.25);
  EXPECT_EQ(t.Radius(), 3.0);
  ExpectNear(t.Vector(kXAxis, true, kZAxis, true), V3(0, 0, 3));
}

// Set and Vector invert each other for every pole, zero axis and pair of flags.
TEST(CSphericalCoordinate, SetAndVectorRoundTrip) {
  const V3 vectors[] = {V3(1, 2, 3), V3(-0.5, 0.25, -2), V3(3, -1, 0.1), V3(-1, -1, 1)};
  for (int pole = 0; pole < 3; ++pole)
    for (int zero = 0; zero < 3; ++zero)
      for (int flags = 0; flags < 4; ++flags)
        for (const V3& v : vectors) {
          const bool azimuthAsIs = flags & 1;
          const bool elevationAsIs = flags & 2;
          const auto p = static_cast<EAxis>(pole);
          const auto z = static_cast<EAxis>(zero);
          const CSphericalCoordinate<double> s(z, azimuthAsIs, p, elevationAsIs, v);
          EXPECT_GE(s.Azimuth(), 0.0);
          EXPECT_LE(s.Azimuth(), CConstants::TwoPI);
          ExpectNear(s.Vector(z, azimuthAsIs, p, elevationAsIs), v, 1e-12);
        }
  // The float instance as well.
  const CSphericalCoordinate<float> f(kZAxis, false, kYAxis, false, CVector3<float>(1, 2, 3));
  const CVector3<float> back = f.Vector(kZAxis, false, kYAxis, false);
  EXPECT_NEAR(back.x, 1.0f, 1e-5f);
  EXPECT_NEAR(back.y, 2.0f, 1e-5f);
  EXPECT_NEAR(back.z, 3.0f, 1e-5f);
}

// The sense of the azimuth about each pole, as the header states it.
TEST(CSphericalCoordinate, AzimuthSense) {
  struct Case {
    EAxis pole, zero;
    V3 quarterTurn;  // the direction at azimuth π/2
  };
  const Case cases[] = {
      {kXAxis, kYAxis, V3(0, 0, 1)},  {kXAxis, kZAxis, V3(0, -1, 0)}, {kYAxis, kXAxis, V3(0, 0, 1)},
      {kYAxis, kZAxis, V3(-1, 0, 0)}, {kZAxis, kXAxis, V3(0, 1, 0)},  {kZAxis, kYAxis, V3(-1, 0, 0)},
  };
  for (const Case& c : cases) {
    const CSphericalCoordinate<double> s(c.zero, true, c.pole, true, c.quarterTurn);
    EXPECT_NEAR(s.Azimuth(), kPi / 2, 1e-12) << c.pole << " " << c.zero;
    EXPECT_NEAR(s.Elevation(), 0.0, 1e-12);
  }
}

}  // namespace
}  // namespace QV::Math
