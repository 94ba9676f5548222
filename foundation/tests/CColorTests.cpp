#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CColor.h"

using QV::Foundation::CColor;
using Vec2 = CColor::Vec2;
using Vec3 = CColor::Vec3;
using Vec4 = CColor::Vec4;
using Mat3 = CColor::Mat3;

namespace {

constexpr float kPI = 3.14159265f;

::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance) {
  const float dx = std::fabs(actual.x - expected.x);
  const float dy = std::fabs(actual.y - expected.y);
  const float dz = std::fabs(actual.z - expected.z);
  if (dx <= tolerance && dy <= tolerance && dz <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") is not within " << tolerance << " of (" << expected.x << ", "
                                       << expected.y << ", " << expected.z << ")";
}

bool InUnitRange(const Vec3& v) {
  return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f && v.z >= 0.0f && v.z <= 1.0f;
}

// Encoded sRGB colours spread over the gamut, greys and primaries included.
const std::vector<Vec3>& SampleColours() {
  static const std::vector<Vec3> colours = {
      {0.0f, 0.0f, 0.0f},   {1.0f, 1.0f, 1.0f},    {0.5f, 0.5f, 0.5f},   {1.0f, 0.0f, 0.0f},
      {0.0f, 1.0f, 0.0f},   {0.0f, 0.0f, 1.0f},    {1.0f, 1.0f, 0.0f},   {0.0f, 1.0f, 1.0f},
      {1.0f, 0.0f, 1.0f},   {0.2f, 0.6f, 0.3f},    {0.9f, 0.45f, 0.1f},  {0.02f, 0.03f, 0.01f},
      {0.75f, 0.8f, 0.95f}, {0.33f, 0.12f, 0.66f}, {0.04f, 0.04f, 0.5f}, {0.6f, 0.58f, 0.61f},
  };
  return colours;
}

// ---- Known values

struct KnownValue {
  const char* name;
  std::function<void(const Vec3&, Vec3&)> convert;
  Vec3 in;
  Vec3 expected;
  float tolerance;
};

TEST(CColorTest, KnownReferenceValues) {
  const KnownValue cases[] = {
      {"sRGB white to XYZ D65", [](const Vec3& i, Vec3& o) { CColor::SRGBToXYZ(false, false, CColor::D65, i, o); },
       {1, 1, 1}, {0.95047f, 1.0f, 1.08883f}, 1e-5f},
      {"sRGB white to XYZ D50", [](const Vec3& i, Vec3& o) { CColor::SRGBToXYZ(false, false, CColor::D50, i, o); },
       {1, 1, 1}, {0.96421206f, 1.0f, 0.8251883f}, 5e-5f},
      {"sRGB red to XYZ D65", [](const Vec3& i, Vec3& o) { CColor::SRGBToXYZ(false, false, CColor::D65, i, o); },
       {1, 0, 0}, {0.4124564f, 0.2126729f, 0.0193339f}, 1e-6f},
      {"sRGB white to Lab", [](const Vec3& i, Vec3& o) { CColor::SRGBToLab(false, false, CColor::D65, i, o); },
       {1, 1, 1}, {1.0f, 0.0f, 0.0f}, 1e-4f},
      {"sRGB mid grey to Lab", [](const Vec3& i, Vec3& o) { CColor::SRGBToLab(false, false, CColor::D65, i, o); },
       {0.5f, 0.5f, 0.5f}, {0.53389f, 0.0f, 0.0f}, 1e-4f},
      {"sRGB red to Lab", [](const Vec3& i, Vec3& o) { CColor::SRGBToLab(false, false, CColor::D65, i, o); },
       {1, 0, 0}, {0.53241f, 0.80092f, 0.67203f}, 1e-3f},
      {"sRGB red to Luv", [](const Vec3& i, Vec3& o) { CColor::SRGBToLuv(false, false, CColor::D65, i, o); },
       {1, 0, 0}, {0.53241f, 1.75015f, 0.37756f}, 2e-3f},
      {"XYZ D65 white to Yxy", [](const Vec3& i, Vec3& o) { CColor::XYZToYxy(i, o); },
       {0.95047f, 1.0f, 1.08883f}, {1.0f, 0.31273f, 0.32902f}, 1e-4f},
      {"red to HSV", [](const Vec3& i, Vec3& o) { CColor::RGBToHSV(i, o); }, {1, 0, 0}, {0, 1, 1}, 0.0f},
      {"green to HSV", [](const Vec3& i, Vec3& o) { CColor::RGBToHSV(i, o); }, {0, 1, 0}, {1.0f / 3.0f, 1, 1}, 1e-6f},
      {"dark pink to HSV", [](const Vec3& i, Vec3& o) { CColor::RGBToHSV(i, o); },
       {0.5f, 0.25f, 0.25f}, {0.0f, 0.5f, 0.5f}, 1e-6f},
      {"magenta-ish to HSV wraps the hue", [](const Vec3& i, Vec3& o) { CColor::RGBToHSV(i, o); },
       {1.0f, 0.0f, 0.5f}, {1.0f - 1.0f / 12.0f, 1.0f, 1.0f}, 1e-6f},
      {"red to HSL", [](const Vec3& i, Vec3& o) { CColor::RGBToHSL(i, o); }, {1, 0, 0}, {0, 1, 0.5f}, 1e-6f},
      {"black to HSV", [](const Vec3& i, Vec3& o) { CColor::RGBToHSV(i, o); }, {0, 0, 0}, {0, 0, 0}, 0.0f},
      {"grey to HSL", [](const Vec3& i, Vec3& o) { CColor::RGBToHSL(i, o); }, {0.3f, 0.3f, 0.3f}, {0, 0, 0.3f}, 0.0f},
      {"white to YIQ", [](const Vec3& i, Vec3& o) { CColor::RGBToYIQ(i, o); }, {1, 1, 1}, {1, 0, 0}, 1e-5f},
      {"white to YCbCr", [](const Vec3& i, Vec3& o) { CColor::SRGBToYCbCr(i, o); }, {1, 1, 1}, {1, 0, 0}, 1e-5f},
      {"sRGB red to Display P3",
       [](const Vec3& i, Vec3& o) { CColor::SRGBToDisplayP3(false, false, CColor::D65, i, o); }, {1, 0, 0},
       {0.9175f, 0.2003f, 0.1386f}, 2e-3f},
      {"sRGB white to Display P3",
       [](const Vec3& i, Vec3& o) { CColor::SRGBToDisplayP3(false, false, CColor::D65, i, o); }, {1, 1, 1},
       {1, 1, 1}, 1e-3f},
      {"709 encode of the break point", [](const Vec3& i, Vec3& o) { CColor::LinearToNonlinear709ToneCurve(i, o); },
       {0.018f, 1.0f, 0.0f}, {0.081f, 1.0f, 0.0f}, 1e-5f},
      {"SRGB to 709 keeps white and black", [](const Vec3& i, Vec3& o) { CColor::SRGBToRGB709(i, o); },
       {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, 1e-5f},
  };
  for (const KnownValue& c : cases) {
    Vec3 out;
    c.convert(c.in, out);
    EXPECT_TRUE(Near(out, c.expected, c.tolerance)) << c.name;
  }
}

TEST(CColorTest, ReferenceWhitesAndWeights) {
  for (CColor::EIlluminant illuminant : {CColor::D50, CColor::D65}) {
    const Vec3& white = CColor::XYZReference(illuminant);
    const Vec3& inverse = CColor::InvXYZReference(illuminant);
    EXPECT_TRUE(Near(white * inverse, Vec3(1, 1, 1), 1e-6f));
    // The RGB to XYZ matrix takes RGB white to the reference white.
    EXPECT_TRUE(Near(CColor::LinearRGBToXYZMatrix(illuminant) * Vec3(1, 1, 1), white, 5e-5f));
    EXPECT_TRUE(Near(CColor::LinearDisplayP3ToXYZMatrix(illuminant) * Vec3(1, 1, 1), white, 5e-4f));

    Vec2 computed, stored;
    CColor::ReferenceUV(true, illuminant, computed);
    CColor::ReferenceUV(false, illuminant, stored);
    EXPECT_NEAR(computed.x, stored.x, 1e-6f);
    EXPECT_NEAR(computed.y, stored.y, 1e-6f);
  }
  // The stored form knows only the two whites; the computed form treats any other value as D65.
  Vec2 untouched(7.0f, 8.0f);
  CColor::ReferenceUV(false, static_cast<CColor::EIlluminant>(2), untouched);
  EXPECT_EQ(untouched.x, 7.0f);
  EXPECT_EQ(untouched.y, 8.0f);
  EXPECT_EQ(&CColor::XYZReference(static_cast<CColor::EIlluminant>(5)), &CColor::XYZReference(CColor::D65));

  EXPECT_EQ(CColor::RGBLuminanceVec3(true, true, CColor::D50).y, 0.587f);
  EXPECT_EQ(CColor::RGBLuminanceVec3(false, true, CColor::D65).x, 0.222488f);
  EXPECT_EQ(CColor::RGBLuminanceVec3(false, false, CColor::D65).x, 0.2126729f);
  EXPECT_EQ(CColor::RGBLuminanceVec3(false, false, CColor::D50).x, 0.222488f);
  // Constant tables are built once and handed out by reference.
  EXPECT_EQ(&CColor::LinearRGBToXYZMatrix(CColor::D50), &CColor::LinearRGBToXYZMatrix(CColor::D50));
}

TEST(CColorTest, MatricesAreStoredRowByRow) {
  const Mat3& m = CColor::LinearRGBToXYZMatrix(CColor::D65);
  const Vec3 red = m * Vec3(1, 0, 0);
  EXPECT_EQ(red.x, 0.4124564f);
  EXPECT_EQ(red.y, 0.2126729f);
  EXPECT_EQ(red.z, 0.0193339f);
  // Each matrix is the inverse of its partner.
  const Vec3 axes[] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  for (CColor::EIlluminant illuminant : {CColor::D50, CColor::D65}) {
    const Mat3 pairs[][2] = {
        {CColor::LinearRGBToXYZMatrix(illuminant), CColor::XYZToLinearRGBMatrix(illuminant)},
        {CColor::LinearDisplayP3ToXYZMatrix(illuminant), CColor::XYZToLinearDisplayP3Matrix(illuminant)},
        {CColor::XYZToLMSMatrix(illuminant), CColor::LMSToXYZMatrix(illuminant)},
        {CColor::LinearRGBToLMSMatrix(illuminant), CColor::LMSToLinearRGBMatrix(illuminant)},
        {CColor::LinearDisplayP3ToLMSMatrix(illuminant), CColor::LMSToLinearDisplayP3Matrix(illuminant)},
        {CColor::LinearRGBToLMSForICtCpMatrix(illuminant), CColor::LMSForICtCpToLinearRGBMatrix(illuminant)},
        {CColor::LinearDisplayP3ToLMSForICtCpMatrix(illuminant),
         CColor::LMSForICtCpToLinearDisplayP3Matrix(illuminant)},
    };
    for (const auto& pair : pairs) {
      for (const Vec3& v : axes) {
        EXPECT_TRUE(Near(pair[1] * (pair[0] * v), v, 2e-4f)) << "illuminant " << illuminant;
      }
    }
  }
  for (const Vec3& v : axes) {
    EXPECT_TRUE(Near(CColor::IPTToLMSMatrix() * (CColor::LMSToIPTMatrix() * v), v, 1e-5f));
  }
}

// ---- Tone curves

TEST(CColorTest, SRGBCurveBreakPoints) {
  float out = -1.0f;
  EXPECT_EQ(CColor::NonlinearToLinearToneCurve(false, 0.04045f, out), out);
  EXPECT_NEAR(out, 0.04045f * 0.07739938f, 1e-9f);
  EXPECT_NEAR(out, 0.0031308f, 1e-7f);
  CColor::NonlinearToLinearToneCurve(false, 1.0f, out);
  EXPECT_NEAR(out, 1.0f, 1e-6f);
  CColor::LinearToNonlinearToneCurve(false, 0.0031308f, out);
  EXPECT_FLOAT_EQ(out, 12.92f * 0.0031308f);
  CColor::LinearToNonlinearToneCurve(false, 1.0f, out);
  EXPECT_NEAR(out, 1.0f, 1e-6f);
  CColor::NonlinearToLinearToneCurve(true, 0.5f, out);
  EXPECT_FLOAT_EQ(out, std::pow(0.5f, 2.2f));
  CColor::LinearToNonlinearToneCurve(true, 0.25f, out);
  EXPECT_FLOAT_EQ(out, std::pow(0.25f, 0.45454544f));
}

TEST(CColorTest, ExtendedRangeCurvesKeepTheSign) {
  float d;
  CColor::NonlinearToLinearToneCurve(false, 0.5f, d);
  Vec3 out;
  CColor::NonlinearToLinearToneCurve(false, true, Vec3(-0.5f, 0.5f, 1.0f), out);
  EXPECT_TRUE(Near(out, Vec3(-d, d, 1.0f), 1e-6f));
  // Without the flag a negative value runs down the linear segment.
  CColor::NonlinearToLinearToneCurve(false, false, Vec3(-0.5f, 0.5f, 1.0f), out);
  EXPECT_FLOAT_EQ(out.x, -0.5f * 0.07739938f);
  // Encoding undoes decoding on both sides of zero, above 1 as well.
  const Vec3 wide(-1.5f, -0.02f, 2.0f);
  for (bool gamma22 : {false, true}) {
    Vec3 linear, back;
    CColor::NonlinearToLinearToneCurve(gamma22, true, wide, linear);
    CColor::LinearToNonlinearToneCurve(gamma22, true, linear, back);
    EXPECT_TRUE(Near(back, wide, 1e-5f)) << "gamma22 " << gamma22;
    EXPECT_LT(linear.x, 0.0f);
    EXPECT_GT(linear.z, 1.0f);
  }
  // Without the flag the gamma curve has no value for negative input.
  CColor::NonlinearToLinearToneCurve(true, false, Vec3(-0.5f, 0.5f, 0.5f), out);
  EXPECT_TRUE(std::isnan(out.x));
}

TEST(CColorTest, CurvesRoundTrip) {
  using Curve = void (*)(const Vec3&, Vec3&);
  const struct {
    const char* name;
    Curve decode, encode;
  } pairs[] = {
      {"709", CColor::NonlinearToLinear709ToneCurve, CColor::LinearToNonlinear709ToneCurve},
      {"1.961", CColor::NonlinearToLinearApple709ToneCurve, CColor::LinearToNonlinearApple709ToneCurve},
  };
  for (const auto& pair : pairs) {
    for (const Vec3& c : SampleColours()) {
      Vec3 linear, back;
      pair.decode(c, linear);
      pair.encode(linear, back);
      EXPECT_TRUE(Near(back, c, 2e-5f)) << pair.name;
    }
  }
  for (bool gamma22 : {false, true}) {
    for (const Vec3& c : SampleColours()) {
      Vec3 linear, back;
      CColor::NonlinearToLinearToneCurve(gamma22, false, c, linear);
      CColor::LinearToNonlinearToneCurve(gamma22, false, linear, back);
      EXPECT_TRUE(Near(back, c, 2e-5f)) << "gamma22 " << gamma22;
    }
  }
}

TEST(CColorTest, FilmicCurves) {
  EXPECT_FLOAT_EQ(CColor::ToneCurveModifiedHable(1, 2, 3, 4, 0.5f), ((2 + 0.5f) * 0.5f) / ((0.5f + 3) * 0.5f + 4));

  const CColor::sInsomniacGamesToneCurve curve{0.0f, 0.5f, 0.3f, 0.6f, 4.0f};
  Vec4 toe, shoulder;
  CColor::ToneCurveCoefficientsInsomniacGames(curve, toe, shoulder);
  const float k = (0.3f - 0.0f) * (1 - 0.5f) / ((4.0f - 0.3f) * (1 - 0.6f) + (0.3f - 0.0f) * (1 - 0.5f));
  EXPECT_FLOAT_EQ(toe.x, k * 0.5f);
  EXPECT_FLOAT_EQ(toe.y, -0.5f);
  EXPECT_FLOAT_EQ(shoulder.y, 0.6f);
  // The toe and the shoulder meet at the cross-over point, at the value k.
  EXPECT_NEAR(CColor::ToneCurveInsomniacGames(curve, false, curve.crossOverPoint), k, 1e-6f);
  EXPECT_NEAR((toe.x * 0.3f + toe.z) / (toe.y * 0.3f + toe.w), k, 1e-6f);
  EXPECT_NEAR(CColor::ToneCurveInsomniacGames(curve, false, curve.whitePoint), 1.0f, 1e-5f);
  EXPECT_NEAR(CColor::ToneCurveInsomniacGames(curve, false, curve.blackPoint), 0.0f, 1e-6f);
  for (float x : {0.0f, 0.05f, 0.2f, 0.3f, 0.31f, 1.0f, 2.5f, 4.0f}) {
    const float y = CColor::ToneCurveInsomniacGames(curve, false, x);
    EXPECT_NEAR(CColor::ToneCurveInsomniacGames(curve, true, y), x, 1e-4f) << "x " << x;
  }
}

// ---- Round trips through the colour spaces

struct RoundTrip {
  const char* name;
  std::function<void(CColor::EIlluminant, const Vec3&, Vec3&)> forward;
  std::function<void(CColor::EIlluminant, const Vec3&, Vec3&)> backward;
  float tolerance;
};

TEST(CColorTest, ConversionsRoundTripOverTheGamut) {
  const RoundTrip trips[] = {
      {"XYZ", [](auto i, const Vec3& a, Vec3& b) { CColor::SRGBToXYZ(false, false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::XYZToSRGB(false, false, i, a, b); }, 1e-4f},
      {"XYZ gamma 2.2", [](auto i, const Vec3& a, Vec3& b) { CColor::SRGBToXYZ(true, false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::XYZToSRGB(true, false, i, a, b); }, 1e-3f},
      {"Lab", [](auto i, const Vec3& a, Vec3& b) { CColor::SRGBToLab(false, false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::LabToSRGB(false, false, i, a, b); }, 2e-4f},
      {"Luv", [](auto i, const Vec3& a, Vec3& b) { CColor::SRGBToLuv(false, false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::LuvToSRGB(false, false, i, a, b); }, 5e-4f},
      {"Yxy", [](auto i, const Vec3& a, Vec3& b) { CColor::LinearRGBToYxy(i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::YxyToLinearRGB(false, i, a, b); }, 1e-4f},
      {"IPT", [](auto i, const Vec3& a, Vec3& b) { CColor::SRGBToIPT(false, false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::IPTToSRGB(false, false, i, a, b); }, 5e-4f},
      {"ICH", [](auto i, const Vec3& a, Vec3& b) { CColor::LinearRGBToICH(i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::ICHToLinearRGB(false, i, a, b); }, 5e-4f},
      {"ICtCp", [](auto i, const Vec3& a, Vec3& b) { CColor::SRGBToICtCp(0.0f, false, false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::ICtCpToSRGB(false, false, i, a, b); }, 5e-4f},
      {"Display P3 ICtCp",
       [](auto i, const Vec3& a, Vec3& b) { CColor::DisplayP3ToICtCp(0.0f, false, false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::ICtCpToDisplayP3(false, false, i, a, b); }, 1e-3f},
      {"Display P3", [](auto i, const Vec3& a, Vec3& b) { CColor::SRGBToDisplayP3(false, false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::DisplayP3ToSRGB(false, false, i, a, b); }, 1e-3f},
      {"Display P3 XYZ", [](auto i, const Vec3& a, Vec3& b) { CColor::DisplayP3ToXYZ(false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::XYZToDisplayP3(false, i, a, b); }, 1e-3f},
      {"Display P3 Lab", [](auto i, const Vec3& a, Vec3& b) { CColor::DisplayP3ToLab(true, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::LabToDisplayP3(true, i, a, b); }, 1e-3f},
      {"Display P3 IPT", [](auto i, const Vec3& a, Vec3& b) { CColor::DisplayP3ToIPT(false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::IPTToDisplayP3(false, i, a, b); }, 1e-3f},
      {"linear Display P3 IPT", [](auto i, const Vec3& a, Vec3& b) { CColor::LinearDisplayP3ToIPT(i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::IPTToLinearDisplayP3(i, a, b); }, 1e-3f},
      {"extended-range Lab", [](auto i, const Vec3& a, Vec3& b) { CColor::ExtendedRangeSRGBToLab(false, i, a, b); },
       [](auto i, const Vec3& a, Vec3& b) { CColor::LabToExtendedRangeSRGB(false, i, a, b); }, 5e-4f},
      {"HSV", [](auto, const Vec3& a, Vec3& b) { CColor::RGBToHSV(a, b); },
       [](auto, const Vec3& a, Vec3& b) { CColor::HSVToRGB(a, b); }, 1e-5f},
      {"HSL", [](auto, const Vec3& a, Vec3& b) { CColor::RGBToHSL(a, b); },
       [](auto, const Vec3& a, Vec3& b) { CColor::HSLToRGB(a, b); }, 1e-5f},
      {"YIQ", [](auto, const Vec3& a, Vec3& b) { CColor::RGBToYIQ(a, b); },
       [](auto, const Vec3& a, Vec3& b) { CColor::YIQToRGB(a, b); }, 2e-3f},
      {"YCbCr", [](auto, const Vec3& a, Vec3& b) { CColor::SRGBToYCbCr(a, b); },
       [](auto, const Vec3& a, Vec3& b) { CColor::YCbCrToSRGB(a, b); }, 2e-3f},
  };
  for (const RoundTrip& trip : trips) {
    for (CColor::EIlluminant illuminant : {CColor::D50, CColor::D65}) {
      for (const Vec3& c : SampleColours()) {
        Vec3 there, back;
        trip.forward(illuminant, c, there);
        trip.backward(illuminant, there, back);
        EXPECT_TRUE(Near(back, c, trip.tolerance))
            << trip.name << ", illuminant " << illuminant << ", colour " << c.x << " " << c.y << " " << c.z;
      }
    }
  }
}

TEST(CColorTest, OutputMayAliasInput) {
  for (const Vec3& c : SampleColours()) {
    Vec3 separate, inPlace = c;
    CColor::SRGBToLab(false, false, CColor::D65, c, separate);
    CColor::SRGBToLab(false, false, CColor::D65, inPlace, inPlace);
    EXPECT_TRUE(Near(inPlace, separate, 0.0f));
    inPlace = c;
    CColor::RGBToHSV(c, separate);
    CColor::RGBToHSV(inPlace, inPlace);
    EXPECT_TRUE(Near(inPlace, separate, 0.0f));
  }
}

// ---- Lab and Luv edge cases

TEST(CColorTest, LabLightnessStaysInUnitRange) {
  Vec3 lab;
  CColor::XYZtoLab(CColor::D65, Vec3(3.0f, 3.0f, 3.0f), lab);
  EXPECT_EQ(lab.x, 1.0f);
  CColor::XYZtoLab(CColor::D65, Vec3(-0.5f, -0.5f, -0.5f), lab);
  EXPECT_EQ(lab.x, 0.0f);
  CColor::XYZtoLab(CColor::D50, Vec3(0.0f, 0.0f, 0.0f), lab);
  EXPECT_TRUE(Near(lab, Vec3(0, 0, 0), 1e-6f));
}

TEST(CColorTest, LabToSRGBClampsEvenInExtendedRange) {
  const Vec3 outOfGamut(0.5f, 1.5f, -1.2f);
  for (bool extended : {false, true}) {
    Vec3 srgb;
    CColor::LabToSRGB(false, extended, CColor::D65, outOfGamut, srgb);
    EXPECT_TRUE(InUnitRange(srgb)) << "extended " << extended;
  }
  // The extended-range pair does not clamp.
  Vec3 wide;
  CColor::LabToExtendedRangeSRGB(false, CColor::D65, outOfGamut, wide);
  EXPECT_FALSE(InUnitRange(wide));
}

TEST(CColorTest, PolarFormsAndTheirHueRanges) {
  Vec3 lch, lchuv;
  CColor::LabToLCh(Vec3(0.5f, 0.0f, -0.1f), lch);
  EXPECT_NEAR(lch.z, 1.5f * kPI, 1e-5f);
  EXPECT_NEAR(lch.y, 0.1f, 1e-7f);
  CColor::LuvToLChuv(Vec3(0.5f, 0.0f, -0.1f), lchuv);
  EXPECT_NEAR(lchuv.z, -0.5f * kPI, 1e-6f);
  CColor::LabToLCh(Vec3(0.5f, 0.2f, 0.0f), lch);
  EXPECT_EQ(lch.z, 0.0f);

  EXPECT_FLOAT_EQ(CColor::LChSaturation(Vec3(0.3f, 0.4f, 1.0f)), 0.8f);
  EXPECT_EQ(CColor::LChSaturation(Vec3(0.0f, 0.0f, 1.0f)), 0.0f);
  EXPECT_FLOAT_EQ(CColor::LChuvSaturation(Vec3(0.4f, 0.3f, 1.0f)), 0.6f);
}

TEST(CColorTest, LuvOfBlackIsZero) {
  Vec3 out(5, 5, 5);
  CColor::XYZtoLuv(CColor::D65, Vec3(0, 0, 0), out);
  EXPECT_TRUE(Near(out, Vec3(0, 0, 0), 0.0f));
  out = Vec3(5, 5, 5);
  CColor::LuvToXYZ(CColor::D50, Vec3(0.0f, 0.3f, -0.2f), out);
  EXPECT_TRUE(Near(out, Vec3(0, 0, 0), 0.0f));
  // A white has no chroma.
  CColor::XYZtoLuv(CColor::D50, CColor::XYZReference(CColor::D50), out);
  EXPECT_TRUE(Near(out, Vec3(1, 0, 0), 1e-5f));
}

TEST(CColorTest, LightnessFromLuminance) {
  struct Case {
    float Y, L;
  };
  const Case cases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.18418652f, 0.5f}, {0.008856f, 0.08f}};
  for (const Case& c : cases) {
    float L, Y;
    CColor::LinearYToLXX(c.Y, L);
    EXPECT_NEAR(L, c.L, 1e-4f) << "Y " << c.Y;
    CColor::LXXToLinearY(c.L, Y);
    EXPECT_NEAR(Y, c.Y, 1e-5f) << "L " << c.L;
  }
  float L;
  CColor::LinearYToLXX(-0.5f, L);
  EXPECT_EQ(L, 0.0f);
  CColor::LinearYToLXX(2.0f, L);
  EXPECT_GT(L, 1.0f);  // not limited above
  CColor::LinearRGBToLXX(Vec3(1, 1, 1), L);
  EXPECT_NEAR(L, 1.0f, 1e-5f);
  CColor::SRGBToLXX(false, false, Vec3(0.5f, 0.5f, 0.5f), L);
  EXPECT_NEAR(L, 0.53389f, 1e-4f);
  float Y, back;
  CColor::SRGBYToLXX(true, 0.7f, L);
  CColor::LXXToSRGBY(true, L, back);
  EXPECT_NEAR(back, 0.7f, 1e-5f);
  CColor::SRGBToLinearY(false, false, CColor::D65, Vec3(0.5f, 0.5f, 0.5f), Y);
  EXPECT_NEAR(Y, 0.21404f, 1e-5f);
  CColor::SRGBToNonlinearY(false, false, CColor::D65, Vec3(0.5f, 0.5f, 0.5f), Y);
  EXPECT_NEAR(Y, 0.5f, 1e-5f);
}

TEST(CColorTest, LuminanceClampsUnlessExtended) {
  float Y;
  CColor::LinearRGBToLinearY(false, CColor::D65, Vec3(2, 2, 2), Y);
  EXPECT_EQ(Y, 1.0f);
  // Extended range is not clamped, and it weighs with the D50 table whatever the white.
  CColor::LinearRGBToLinearY(true, CColor::D65, Vec3(2, 0, 0), Y);
  EXPECT_FLOAT_EQ(Y, 2.0f * 0.222488f);
  CColor::LinearRGBToNonlinearY(false, false, CColor::D65, Vec3(0.21404f, 0.21404f, 0.21404f), Y);
  EXPECT_NEAR(Y, 0.5f, 1e-4f);
}

TEST(CColorTest, YxyDegenerateInputs) {
  Vec3 out;
  // y = 0 carries no luminance; black goes through Yxy and back as black.
  CColor::YxyToXYZ(Vec3(0.0f, 0.2f, 0.0f), out);
  EXPECT_TRUE(Near(out, Vec3(0, 0, 0), 0.0f));
  CColor::YxyToXYZ(Vec3(0.7f, 0.2f, 0.0f), out);
  EXPECT_TRUE(Near(out, Vec3(0.0f, 0.7f, 0.0f), 0.0f));
  CColor::XYZToYxy(Vec3(0, 0, 0), out);
  EXPECT_TRUE(Near(out, Vec3(0, 0, 0), 0.0f));
}

TEST(CColorTest, HSVHueOfOneIsHueZero) {
  Vec3 a, b;
  CColor::HSVToRGB(Vec3(1.0f, 0.8f, 0.6f), a);
  CColor::HSVToRGB(Vec3(0.0f, 0.8f, 0.6f), b);
  EXPECT_TRUE(Near(a, b, 0.0f));
  CColor::HSVToRGB(Vec3(0.4f, 0.0f, 0.6f), a);
  EXPECT_TRUE(Near(a, Vec3(0.6f, 0.6f, 0.6f), 0.0f));
}

TEST(CColorTest, ModifiedYKeepsChromaticity) {
  Vec3 out;
  CColor::XYZtoXYZWithModifiedY(CColor::D65, Vec3(0.2f, 0.4f, 0.6f), 1.0f, out);
  EXPECT_TRUE(Near(out, Vec3(0.5f, 1.0f, 1.5f), 1e-6f));
  CColor::XYZtoXYZWithModifiedY(CColor::D50, Vec3(0.2f, 0.0f, 0.6f), 0.5f, out);
  EXPECT_TRUE(Near(out, CColor::XYZReference(CColor::D50) * 0.5f, 1e-7f));
  CColor::XYZtoXYZWithModifiedY(CColor::D50, Vec3(0.2f, 0.4f, 0.6f), 0.0f, out);
  EXPECT_TRUE(Near(out, Vec3(0, 0, 0), 0.0f));
}

TEST(CColorTest, ComponentHelpers) {
  EXPECT_TRUE(Near(CColor::Abs(Vec3(-1, 2, -0.5f)), Vec3(1, 2, 0.5f), 0.0f));
  EXPECT_TRUE(Near(CColor::Mod(Vec3(7, -1, 6), 6.0f), Vec3(1, 5, 0), 1e-6f));
  EXPECT_TRUE(Near(CColor::Clamp(Vec3(-1, 0.5f, 3), 0.0f, 1.0f), Vec3(0, 0.5f, 1), 0.0f));
}

// ---- LMS, IPT, ICtCp, Display P3

TEST(CColorTest, PerceptualQuantiserEnds) {
  EXPECT_NEAR(CColor::PQEOTFInverse(10000.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(CColor::PQEOTF(1.0f), 10000.0f, 1e-2f);
  EXPECT_EQ(CColor::PQEOTF(0.0f), 0.0f);
  for (float Y : {0.1f, 1.0f, 100.0f, 203.0f, 1000.0f, 4000.0f}) {
    EXPECT_NEAR(CColor::PQEOTF(CColor::PQEOTFInverse(Y)), Y, Y * 1e-3f) << "Y " << Y;
  }
}

TEST(CColorTest, ICtCpOfWhiteAndExposure) {
  Vec3 white, brighter;
  CColor::LinearRGBToICtCp(0.0f, CColor::D65, Vec3(1, 1, 1), white);
  EXPECT_NEAR(white.x, CColor::PQEOTFInverse(203.0f), 1e-5f);
  EXPECT_NEAR(white.y, 0.0f, 1e-4f);
  EXPECT_NEAR(white.z, 0.0f, 1e-4f);
  CColor::LinearRGBToICtCp(1.0f, CColor::D65, Vec3(1, 1, 1), brighter);
  EXPECT_NEAR(brighter.x, CColor::PQEOTFInverse(406.0f), 1e-5f);

  // Luminance above the PQ range is cut at 10000 cd/m2.
  Vec3 over, top;
  CColor::LMSForICtCpToICtCp(0.0f, Vec3(100.0f, 80.0f, 60.0f), over);
  CColor::LMSForICtCpToICtCp(0.0f, Vec3(10000.0f / 203.0f, 10000.0f / 203.0f, 10000.0f / 203.0f), top);
  EXPECT_TRUE(Near(over, top, 1e-6f));

  // The way back clamps to [0, 1] whatever its flag.
  for (bool flag : {false, true}) {
    Vec3 rgb, p3;
    CColor::ICtCpToLinearRGB(flag, CColor::D65, top, rgb);
    CColor::ICtCpToLinearDisplayP3(flag, CColor::D50, top, p3);
    EXPECT_TRUE(Near(rgb, Vec3(1, 1, 1), 1e-6f));
    EXPECT_TRUE(Near(p3, Vec3(1, 1, 1), 1e-6f));
  }
}

TEST(CColorTest, IPTKeepsTheSignThroughThePower) {
  // A wide-gamut XYZ whose long-wave cone response is negative.
  const Vec3 xyz(-0.2f, 0.05f, 0.3f);
  for (CColor::EIlluminant illuminant : {CColor::D50, CColor::D65}) {
    const Vec3 lms = CColor::XYZToLMSMatrix(illuminant) * xyz;
    ASSERT_LT(lms.x, 0.0f);
    Vec3 ipt, back;
    CColor::XYZToIPT(illuminant, xyz, ipt);
    EXPECT_FALSE(std::isnan(ipt.x) || std::isnan(ipt.y) || std::isnan(ipt.z));
    CColor::IPTToXYZ(illuminant, ipt, back);
    EXPECT_TRUE(Near(back, xyz, 1e-5f)) << "illuminant " << illuminant;
  }
}

TEST(CColorTest, ICHHueIsMeasuredFromT) {
  Vec3 ich;
  CColor::IPTToICH(Vec3(0.5f, 0.0f, 1.0f), ich);
  EXPECT_EQ(ich.z, 0.0f);
  CColor::IPTToICH(Vec3(0.5f, 1.0f, 0.0f), ich);
  EXPECT_FLOAT_EQ(ich.z, 0.5f * kPI);
  float hue;
  CColor::IPTToXXH(Vec3(0.5f, 1.0f, 0.0f), hue);
  EXPECT_EQ(hue, ich.z);
  Vec3 ipt;
  CColor::ICHToIPT(Vec3(0.5f, 2.0f, 0.5f * kPI), ipt);
  EXPECT_TRUE(Near(ipt, Vec3(0.5f, 2.0f, 0.0f), 1e-6f));
  EXPECT_FLOAT_EQ(CColor::ICHSaturation(Vec3(0.3f, 0.4f, 2.0f)), 0.8f);
  EXPECT_FLOAT_EQ(CColor::IPTSaturation(Vec3(0.3f, 0.0f, 0.4f)), 0.8f);
  EXPECT_EQ(CColor::IPTSaturation(Vec3(0.3f, 0.0f, 0.0f)), 0.0f);
  float ixx;
  CColor::LinearYToIXX(0.5f, ixx);
  EXPECT_FLOAT_EQ(ixx, std::pow(0.5f, 0.43f));
}

TEST(CColorTest, LMSOfWhite) {
  Vec3 lms;
  CColor::SRGBToLMS(false, false, CColor::D65, Vec3(1, 1, 1), lms);
  const Vec3 expected = CColor::XYZToLMSMatrix(CColor::D65) * CColor::XYZReference(CColor::D65);
  EXPECT_TRUE(Near(lms, expected, 1e-5f));
  // LMS of the reference white is balanced: the IPT opponent axes vanish there.
  Vec3 ipt;
  CColor::XYZToIPT(CColor::D50, CColor::XYZReference(CColor::D50), ipt);
  EXPECT_NEAR(ipt.y, 0.0f, 1e-4f);
  EXPECT_NEAR(ipt.z, 0.0f, 1e-4f);
}

TEST(CColorTest, DisplayP3) {
  Vec3 p3;
  CColor::SRGBToDisplayP3(false, false, CColor::D65, Vec3(1, 0, 0), p3);
  EXPECT_TRUE(InUnitRange(p3));
  EXPECT_LT(p3.x, 1.0f);
  // P3 red lies outside sRGB: the way back is clamped unless the range is extended.
  Vec3 srgb;
  CColor::DisplayP3ToSRGB(false, false, CColor::D65, Vec3(1, 0, 0), srgb);
  EXPECT_TRUE(InUnitRange(srgb));
  CColor::DisplayP3ToSRGB(false, true, CColor::D65, Vec3(1, 0, 0), srgb);
  EXPECT_GT(srgb.x, 1.0f);
  EXPECT_LT(srgb.y, 0.0f);

  float Y, encodedY;
  CColor::DisplayP3ToLinearY(false, CColor::D65, Vec3(1, 1, 1), Y);
  EXPECT_NEAR(Y, 1.0f, 1e-5f);
  CColor::LinearDisplayP3ToLinearY(CColor::D50, Vec3(0, 1, 0), Y);
  EXPECT_EQ(Y, 0.69225f);
  CColor::DisplayP3ToDisplayP3Y(false, false, CColor::D65, Vec3(0.5f, 0.5f, 0.5f), encodedY);
  EXPECT_NEAR(encodedY, 0.5f, 1e-4f);
  Vec3 encoded;
  CColor::LinearDisplayP3ToDisplayP3(false, Vec3(2.0f, 0.0031308f, 1.0f), encoded);
  EXPECT_GT(encoded.x, 1.0f);  // not clamped
  EXPECT_NEAR(encoded.y, 0.04045f, 1e-6f);
}

TEST(CColorTest, ChromaticAdaptation) {
  for (CColor::EIlluminant illuminant : {CColor::D50, CColor::D65}) {
    const Mat3 same = CColor::ChromaticAdaptationMatrix(CColor::XYZReference(illuminant),
                                                        CColor::XYZReference(illuminant));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(same.m[k], (k % 4 == 0) ? 1.0f : 0.0f, 2e-6f);
  }
  // The Bradford adaptation from D65 to D50, as published.
  const Mat3 d65ToD50 =
      CColor::ChromaticAdaptationMatrix(CColor::XYZReference(CColor::D65), CColor::XYZReference(CColor::D50));
  const float expected[3][3] = {{1.0478112f, 0.0228866f, -0.0501270f},
                                {0.0295424f, 0.9904844f, -0.0170491f},
                                {-0.0092345f, 0.0150436f, 0.7521316f}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(d65ToD50.m[c * 3 + r], expected[r][c], 2e-4f) << r << "," << c;
  }
  EXPECT_TRUE(Near(d65ToD50 * CColor::XYZReference(CColor::D65), CColor::XYZReference(CColor::D50), 1e-5f));
}

}  // namespace
