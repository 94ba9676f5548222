#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CConvert.h"
#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "foundation/tests/FoundationTestConstants.h"

namespace QV::Foundation {
namespace {

using Vec3 = CColor::Vec3;
using Mat3 = CColor::Mat3;
using TestSupport::kPI;

constexpr double kDegrees = 0.01745329251994;

::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") is not within " << tolerance << " of (" << expected.x << ", "
                                       << expected.y << ", " << expected.z << ")";
}

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Mat3 Transposed(Mat3 m) {
  m.Transpose();
  return m;
}

const std::vector<Vec3>& Colours() {
  static const std::vector<Vec3> colours = {
      {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f},  {1.0f, 0.0f, 0.0f},   {0.0f, 1.0f, 0.0f},
      {0.0f, 0.0f, 1.0f}, {0.9f, 0.45f, 0.1f}, {0.2f, 0.6f, 0.3f}, {0.33f, 0.12f, 0.66f}, {0.75f, 0.8f, 0.95f},
  };
  return colours;
}

// ---- Colour differences

TEST(CColorOperationsTest, DifferencesOfAColourWithItselfAreZero) {
  for (const Vec3& rgb : Colours()) {
    Vec3 lab;
    CColor::SRGBToLab(false, false, CColor::D65, rgb, lab);
    EXPECT_EQ(CColor::LABDeltaE94(lab, lab), 0.0f);
    EXPECT_EQ(CColor::LABDeltaECMC(lab, lab), 0.0f);
    EXPECT_EQ(CColor::DeltaESquaredLinearRGBLinearRGB(CColor::D65, rgb, rgb), 0.0f);
    EXPECT_EQ(CColor::DeltaESquaredLinearRGBLab(CColor::D50, rgb, [&] {
                Vec3 l;
                CColor::LinearRGBToLab(CColor::D50, rgb, l);
                return l;
              }()),
              0.0f);
  }
}

TEST(CColorOperationsTest, DifferencesAreWeightedByTheReference) {
  struct SCase {
    const char* what;
    Vec3 reference, sample;
    float e94, cmc;
  };
  // E94: only the chroma differs, so the result is the chroma difference over 1 + 4.5 C of the reference.
  const SCase cases[] = {
      {"chromatic reference", {0.5f, 0.2f, 0.0f}, {0.5f, 0.0f, 0.0f}, 0.2f / 1.9f, -1.0f},
      {"grey reference", {0.5f, 0.0f, 0.0f}, {0.5f, 0.2f, 0.0f}, 0.2f, -1.0f},
      {"CMC one way", {0.5f, 0.2f, 0.1f}, {0.45f, 0.15f, 0.12f}, -1.0f, 0.06708764f},
      {"CMC the other way", {0.45f, 0.15f, 0.12f}, {0.5f, 0.2f, 0.1f}, -1.0f, 0.07721902f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.e94 >= 0.0f) {
      EXPECT_NEAR(CColor::LABDeltaE94(c.reference, c.sample), c.e94, 1e-6f);
    }
    if (c.cmc >= 0.0f) {
      EXPECT_NEAR(CColor::LABDeltaECMC(c.reference, c.sample), c.cmc, 2e-6f);
    }
  }
  const Vec3 a(0.6f, 0.3f, -0.1f), b(0.55f, 0.05f, 0.02f);
  EXPECT_NE(CColor::LABDeltaE94(a, b), CColor::LABDeltaE94(b, a));
}

TEST(CColorOperationsTest, CMCReferenceValues) {
  struct SCase {
    const char* what;
    Vec3 lab;  // CIE units
    float SL, C, SC, SH;
  };
  auto hue = [](double degrees) {
    return Vec3(50.0f, float(10.0 * std::cos(degrees * kDegrees)), float(10.0 * std::sin(degrees * kDegrees)));
  };
  const SCase cases[] = {
      {"dark grey below L* 16", {15.9f, 0.0f, 0.0f}, 0.511f, 0.0f, 0.638f, 0.638f},
      {"grey at L* 16", {16.0f, 0.0f, 0.0f}, 0.51122895f, 0.0f, 0.638f, 0.638f},
      {"just inside 164 degrees", hue(164.01), 1.0883134f, 10.0f, 1.2021026f, 0.91185133f},
      {"just below 164 degrees", hue(163.99), 1.0883134f, 10.0f, 1.2021026f, 0.91364119f},
      {"30 degrees", hue(30.0), 1.0883134f, 10.0f, 1.2021026f, 0.68312889f},
      {"350 degrees (negative atan2)", hue(350.0), 1.0883134f, 10.0f, 1.2021026f, 0.89633258f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    float l = 0, cc = 0, SL = 0, C = 0, SC = 0, SH = 0;
    CColor::LABDeltaECMCReferenceValues(c.lab, l, cc, SL, C, SC, SH);
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(cc, 1.0f);
    EXPECT_NEAR(SL, c.SL, 1e-6f);
    EXPECT_NEAR(C, c.C, 1e-5f);
    EXPECT_NEAR(SC, c.SC, 1e-6f);
    EXPECT_NEAR(SH, c.SH, 2e-6f);
  }
}

// ---- Perceived lightness

TEST(CColorOperationsTest, LightnessWithoutCorrectionIsTheLuminanceLightness) {
  for (const Vec3& rgb : Colours()) {
    float expected = 0.0f, actual = -1.0f;
    CColor::SRGBToLXX(false, false, rgb, expected);
    CColor::HKPerceptualLightness(CColor::HKNone, false, false, false, CColor::D65, rgb, actual);
    EXPECT_EQ(actual, expected);
  }
}

TEST(CColorOperationsTest, GreysKeepTheirLightnessUnderEveryEquation) {
  const CColor::EHKEquation equations[] = {CColor::HKNone, CColor::HKFairchildPirrotta, CColor::HKNayataniVAC};
  for (CColor::EHKEquation equation : equations) {
    for (float g : {0.1f, 0.25f, 0.5f, 0.8f}) {
      for (bool gamma22 : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "equation " << int(equation) << " grey " << g << " gamma22 " << gamma22);
        float encoded = -1.0f;
        CColor::HKPerceptualLightness(equation, true, gamma22, false, CColor::D65, Vec3(g, g, g), encoded);
        EXPECT_NEAR(encoded, g, 2e-4f);
      }
    }
  }
}

TEST(CColorOperationsTest, SaturatedColoursLookLighterThanTheirLuminance) {
  const Vec3 saturated[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {0.1f, 0.7f, 0.2f}};
  for (const Vec3& rgb : saturated) {
    float plain = 0.0f, fp = 0.0f, nvac = 0.0f, leal = 0.0f;
    CColor::HKPerceptualLightness(CColor::HKNone, false, false, false, CColor::D65, rgb, plain);
    CColor::HKPerceptualLightness(CColor::HKFairchildPirrotta, false, false, false, CColor::D65, rgb, fp);
    CColor::HKPerceptualLightness(CColor::HKNayataniVAC, false, false, false, CColor::D65, rgb, nvac);
    Vec3 lab;
    CColor::SRGBToLab(false, false, CColor::D65, rgb, lab);
    CColor::LabToLEAL(lab, leal);
    EXPECT_GT(fp, plain);
    EXPECT_GT(nvac, plain);
    EXPECT_GT(leal, lab.x);
  }
}

TEST(CColorOperationsTest, LightnessFormulasAtTheirLimits) {
  float out = -1.0f;
  // Fairchild-Pirrotta adds nothing at or above L = 1.
  CColor::HKFairchildPirrottaLightness(Vec3(1.0f, 0.8f, 2.0f), out);
  EXPECT_EQ(out, 1.0f);
  CColor::HKFairchildPirrottaLightness(Vec3(1.2f, 0.8f, 0.3f), out);
  EXPECT_EQ(out, 1.2f);
  // Worked value: L 0.5, C 0.4, h = pi / 2: (2.5 * 0.5) * 0.085 * 0.4 + 0.5.
  CColor::HKFairchildPirrottaLightness(Vec3(0.5f, 0.4f, kPI / 2.0f), out);
  EXPECT_NEAR(out, 0.5425f, 1e-6f);
  // Black under the VAC method: lightness 0, not a division by zero.
  out = -1.0f;
  CColor::HKNVACLightness(CColor::D65, Vec3(0.0f, 0.0f, 0.0f), out);
  EXPECT_EQ(out, 0.0f);
  // A grey under LEAL keeps its lightness.
  CColor::LabToLEAL(Vec3(0.42f, 0.0f, 0.0f), out);
  EXPECT_EQ(out, 0.42f);
  // An unknown equation leaves the output alone.
  out = 7.0f;
  CColor::HKPerceptualLightness(static_cast<CColor::EHKEquation>(5), false, false, false, CColor::D65,
                                Vec3(0.3f, 0.4f, 0.5f), out);
  EXPECT_EQ(out, 7.0f);
}

TEST(CColorOperationsTest, ImageLightnessMatchesTheOneColourForm) {
  const std::vector<unsigned char> rgba = {255, 0, 0, 9, 128, 128, 128, 0, 10, 200, 30, 255, 0, 0, 0, 1,
                                           255, 255, 255, 3, 60, 70, 240, 77};
  for (auto equation : {CColor::HKNone, CColor::HKFairchildPirrotta, CColor::HKNayataniVAC}) {
    for (bool nonlinear : {false, true}) {
      std::vector<unsigned char> grey(6, 0xAB);
      CColor::HKPerceptualLightness(equation, nonlinear, false, false, CColor::D65, 3, 2, rgba.data(), grey.data());
      for (int i = 0; i < 6; ++i) {
        const Vec3 colour(rgba[4 * i] * 0.003921569f, rgba[4 * i + 1] * 0.003921569f, rgba[4 * i + 2] * 0.003921569f);
        float value = 0.0f;
        CColor::HKPerceptualLightness(equation, nonlinear, false, false, CColor::D65, colour, value);
        EXPECT_EQ(grey[i], static_cast<unsigned char>(std::fmin(std::fmax(value * 255.0f, 0.0f), 255.0f)))
            << "equation " << int(equation) << " pixel " << i;
      }
    }
  }
  // Nothing is written for an empty image, a null buffer or an unknown equation.
  std::vector<unsigned char> grey(6, 0xAB);
  CLogCapture log;
  CColor::HKPerceptualLightness(CColor::HKNone, false, false, false, CColor::D65, 0, 2, rgba.data(), grey.data());
  CColor::HKPerceptualLightness(CColor::HKNone, false, false, false, CColor::D65, 3, 2, nullptr, grey.data());
  CColor::HKPerceptualLightness(static_cast<CColor::EHKEquation>(3), false, false, false, CColor::D65, 3, 2,
                                rgba.data(), grey.data());
  EXPECT_EQ(grey, std::vector<unsigned char>(6, 0xAB));
  EXPECT_EQ(log.Lines().size(), 2u);
}

// ---- Contrast

TEST(CColorOperationsTest, RMSContrast) {
  struct SCase {
    const char* what;
    bool offset;
    std::vector<float> w, x;
    float expected;
  };
  const SCase cases[] = {
      {"constant values", false, {1, 2, 3}, {0.4f, 0.4f, 0.4f}, 0.0f},
      {"two values", false, {1, 1}, {0.25f, 0.75f}, 0.5f},
      {"two values, offset denominator", true, {1, 1}, {0.25f, 0.75f}, 0.25f / 0.50333333f},
      {"weights shift the mean", false, {3, 1}, {0.2f, 0.6f}, std::sqrt(0.03f) / 0.3f},
      {"zero mean", false, {1, 1}, {-0.5f, 0.5f}, 0.0f},
      {"negative mean", true, {1, 1}, {-0.5f, 0.1f}, 0.0f},
      {"clamped to 1", false, {1, 9}, {10.0f, 0.0f}, 1.0f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    float out = -1.0f;
    CColor::RMSConstrast(c.offset, c.w, c.x, out);
    EXPECT_NEAR(out, c.expected, 1e-6f);
  }
}

TEST(CColorOperationsTest, RMSContrastRefusesUnusableWeights) {
  struct SCase {
    const char* what;
    std::vector<float> w, x;
  };
  const SCase cases[] = {
      {"no weights, no values", {}, {}},
      {"no weights", {}, {0.5f}},
      {"fewer weights than values", {1}, {0.5f, 0.6f}},
      {"weights summing to zero", {1, -1}, {0.5f, 0.6f}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CLogCapture log;
    float out = 42.0f;
    CColor::RMSConstrast(false, c.w, c.x, out);
    EXPECT_EQ(out, 42.0f);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

// ---- Colour operations

TEST(CColorOperationsTest, ComplementaryColourIsTheOppositeHue) {
  for (const Vec3& c : Colours()) {
    Vec3 out;
    CColor::ComplementaryColor(c, out);
    // Half a turn of HSV hue keeps value and saturation: the complement is max + min - c.
    const float sum = std::fmax(std::fmax(c.x, c.y), c.z) + std::fmin(std::fmin(c.x, c.y), c.z);
    EXPECT_TRUE(Near(out, Vec3(sum - c.x, sum - c.y, sum - c.z), 2e-6f));
  }
}

TEST(CColorOperationsTest, BrightnessAndSaturationMatrices) {
  Mat3 m;
  CColor::HaeberliBrightnessMatrix(Vec3(2.0f, 3.0f, 4.0f), m);
  EXPECT_EQ(m, Mat3(2, 0, 0, 0, 3, 0, 0, 0, 4));

  const Vec3& w = CColor::RGBLuminanceVec3(false, false, CColor::D65);
  CColor::HaeberliSaturationMatrix(false, false, CColor::D65, 1.0f, m);
  EXPECT_EQ(m, Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1));
  // The published layout is meant for row colours: its transpose acts on our column colours.
  CColor::HaeberliSaturationMatrix(false, false, CColor::D65, 0.0f, m);
  EXPECT_EQ(m, Mat3(w.x, w.x, w.x, w.y, w.y, w.y, w.z, w.z, w.z));
  const Vec3 c(0.9f, 0.45f, 0.1f);
  const float Y = Dot(w, c);
  EXPECT_TRUE(Near(Transposed(m) * c, Vec3(Y, Y, Y), 1e-6f));
  CColor::HaeberliSaturationMatrix(false, false, CColor::D65, 0.5f, m);
  EXPECT_TRUE(Near(Transposed(m) * c, Vec3(0.5f * (Y + c.x), 0.5f * (Y + c.y), 0.5f * (Y + c.z)), 1e-6f));
  CColor::HaeberliSaturationMatrix(true, false, CColor::D65, 0.0f, m);
  EXPECT_NEAR(m.m[0], 0.299f, 1e-6f);
}

TEST(CColorOperationsTest, PlainHueRotationTurnsAboutTheGreyAxis) {
  Mat3 m;
  CColor::HaeberliHueRotationMatrix(false, false, CColor::D65, 0.0f, false, m);
  EXPECT_EQ(m, Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1));
  CColor::HaeberliHueRotationMatrix(false, false, CColor::D65, 2.0f * kPI / 3.0f, false, m);
  EXPECT_TRUE(Near(m * Vec3(1, 0, 0), Vec3(0, 1, 0), 1e-6f));
  EXPECT_TRUE(Near(m * Vec3(0, 1, 0), Vec3(0, 0, 1), 1e-6f));
  CColor::HaeberliHueRotationMatrix(false, false, CColor::D65, 0.7f, false, m);
  EXPECT_TRUE(Near(m * Vec3(0.3f, 0.3f, 0.3f), Vec3(0.3f, 0.3f, 0.3f), 1e-6f));
}

TEST(CColorOperationsTest, LuminancePreservingHueRotationKeepsLuminanceAndGreys) {
  struct SCase {
    bool luma601, forceD50;
    CColor::EIlluminant illuminant;
  };
  const SCase cases[] = {{false, false, CColor::D65}, {true, false, CColor::D65}, {false, true, CColor::D65},
                         {false, false, CColor::D50}};
  for (const SCase& c : cases) {
    const Vec3& w = CColor::RGBLuminanceVec3(c.luma601, c.forceD50, c.illuminant);
    for (float angle : {0.0f, 0.5f, 2.0f, -1.3f, kPI}) {
      SCOPED_TRACE(::testing::Message() << "luma601 " << c.luma601 << " D50 " << c.forceD50 << " angle " << angle);
      Mat3 m;
      CColor::HaeberliHueRotationMatrix(c.luma601, c.forceD50, c.illuminant, angle, true, m);
      for (const Vec3& colour : Colours()) EXPECT_NEAR(Dot(w, m * colour), Dot(w, colour), 2e-6f);
      EXPECT_TRUE(Near(m * Vec3(0.6f, 0.6f, 0.6f), Vec3(0.6f, 0.6f, 0.6f), 2e-6f));
    }
    Mat3 identity;
    CColor::HaeberliHueRotationMatrix(c.luma601, c.forceD50, c.illuminant, 0.0f, true, identity);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(identity.m[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-6f);
    // A real rotation changes the hue of a saturated colour.
    Mat3 m;
    CColor::HaeberliHueRotationMatrix(c.luma601, c.forceD50, c.illuminant, 1.0f, true, m);
    EXPECT_FALSE(Near(m * Vec3(1, 0, 0), Vec3(1, 0, 0), 0.05f));
  }
}

TEST(CColorOperationsTest, YIQHueRotationAtZeroIsNearlyTheIdentity) {
  Mat3 m;
  CColor::YIQHueRotation(0.0f, m);
  bool exact = true;
  for (int i = 0; i < 9; ++i) {
    const float expected = (i % 4 == 0) ? 1.0f : 0.0f;
    EXPECT_NEAR(m.m[i], expected, 5e-3f);
    exact = exact && m.m[i] == expected;
  }
  EXPECT_FALSE(exact);
  // Half a turn negates I and Q: grey stays (nearly) grey.
  CColor::YIQHueRotation(kPI, m);
  EXPECT_TRUE(Near(m * Vec3(0.5f, 0.5f, 0.5f), Vec3(0.5f, 0.5f, 0.5f), 2e-3f));
}

TEST(CColorOperationsTest, HighlightsKeepShadowsAndReachWhite) {
  for (float amount : {0.0f, 0.3f, 0.5f, 0.9f}) {
    SCOPED_TRACE(::testing::Message() << "amount " << amount);
    std::vector<unsigned char> table(3, 7);
    CColor::Highlights(amount, 0.5f, table);
    ASSERT_EQ(table.size(), 256u);
    for (int i = 0; i <= 127; ++i) EXPECT_LE(std::abs(int(table[i]) - i), 1) << i;
    EXPECT_EQ(table[255], 255);
    for (int i = 1; i < 256; ++i) EXPECT_GE(table[i], table[i - 1]) << i;
  }
  // Stronger amounts pull the upper tones further down towards the logistic knee.
  std::vector<unsigned char> weak, strong;
  CColor::Highlights(0.9f, 0.5f, weak);
  CColor::Highlights(0.1f, 0.5f, strong);
  EXPECT_NE(weak, strong);
}

TEST(CColorOperationsTest, HighlightsIdentityCases) {
  std::vector<unsigned char> identity(256);
  for (int i = 0; i < 256; ++i) identity[i] = static_cast<unsigned char>(i);
  std::vector<unsigned char> table;
  CColor::Highlights(1.0f, 0.5f, table);
  EXPECT_EQ(table, identity);
  for (float range : {0.0f, 1.0f, -0.2f, 1.5f, std::nanf("")}) {
    CLogCapture log;
    table.clear();
    CColor::Highlights(0.5f, range, table);
    EXPECT_EQ(table, identity) << range;
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(CColorOperationsTest, PouliCorrection) {
  for (bool encoded : {false, true}) {
    for (const Vec3& c : Colours()) {
      if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f) continue;
      SCOPED_TRACE(::testing::Message() << "encoded " << encoded << " (" << c.x << ", " << c.y << ", " << c.z << ")");
      // A colour corrected towards itself comes back.
      EXPECT_TRUE(Near(CColor::ColorCorrectionMethodPouli(encoded, false, CColor::D65, c, c), c, 2e-3f));
    }
  }
  // The source hue is kept: a red source over a greyish processed colour stays reddish.
  const Vec3 red = CColor::ColorCorrectionMethodPouli(true, false, CColor::D65, Vec3(0.8f, 0.2f, 0.2f),
                                                      Vec3(0.45f, 0.5f, 0.5f));
  EXPECT_GT(red.x, red.y);
  EXPECT_GT(red.x, red.z);
  // Guarded: a processed colour without lightness comes back unchanged, a black source gives a grey.
  const Vec3 black(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(CColor::ColorCorrectionMethodPouli(true, false, CColor::D65, Vec3(0.5f, 0.2f, 0.1f), black), black);
  const Vec3 grey = CColor::ColorCorrectionMethodPouli(false, false, CColor::D65, black, Vec3(0.4f, 0.2f, 0.1f));
  EXPECT_TRUE(std::isfinite(grey.x) && std::isfinite(grey.y) && std::isfinite(grey.z));
  EXPECT_NEAR(grey.x, grey.y, 2e-3f);
  EXPECT_NEAR(grey.y, grey.z, 2e-3f);
  EXPECT_GT(grey.x, 0.0f);
}

TEST(CColorOperationsTest, HistogramEqualization) {
  // A constant image goes to white.
  std::vector<unsigned char> flat(12, 77);
  CColor::GrayscaleHistogramEqualization(4, 3, 1, 0, flat.data());
  EXPECT_EQ(flat, std::vector<unsigned char>(12, 255));
  // Worked example on the second byte of four two-byte samples: levels 10, 10, 20, 30 have cumulative shares
  // 0.5, 0.75 and 1.
  std::vector<unsigned char> image = {1, 10, 2, 10, 3, 20, 4, 30};
  CColor::GrayscaleHistogramEqualization(2, 2, 2, 1, image.data());
  EXPECT_EQ(image, (std::vector<unsigned char>{1, 128, 2, 128, 3, 191, 4, 255}));
  // Refusals leave the image alone.
  std::vector<unsigned char> untouched = {5, 6, 7, 8};
  CLogCapture log;
  CColor::GrayscaleHistogramEqualization(0, 4, 1, 0, untouched.data());
  CColor::GrayscaleHistogramEqualization(2, 2, 0, 0, untouched.data());
  CColor::GrayscaleHistogramEqualization(2, 2, 1, -1, untouched.data());
  CColor::GrayscaleHistogramEqualization(2, 2, 1, 0, nullptr);
  EXPECT_EQ(untouched, (std::vector<unsigned char>{5, 6, 7, 8}));
  EXPECT_EQ(log.Lines().size(), 3u);
}

// ---- Half floats

TEST(CConvertTest, FloatToHalfFloat) {
  const std::vector<float> values = {0.0f, -0.0f, 1.0f, 0.5f, -2.0f, 65504.0f, 1e6f, 0.1f, 6e-8f};
  const std::vector<std::uint16_t> expected = {0x0000, 0x8000, 0x3C00, 0x3800, 0xC000,
                                               0x7BFF, 0x7C00, 0x2E66, 0x0001};
  std::vector<std::uint16_t> halves(values.size(), 0xFFFF);
  ASSERT_TRUE(CConvert::FloatToHalfFloat(values.data(), halves.data(), values.size()));
  EXPECT_EQ(halves, expected);

  std::vector<float> buffer = values;
  ASSERT_TRUE(CConvert::FloatToHalfFloat(buffer.data(), buffer.size()));
  std::vector<std::uint16_t> packed(values.size());
  std::memcpy(packed.data(), buffer.data(), packed.size() * sizeof(std::uint16_t));
  EXPECT_EQ(packed, expected);
}

TEST(CConvertTest, FloatToHalfFloatRefusesNullBuffers) {
  std::uint16_t half = 0x1234;
  const float one = 1.0f;
  CLogCapture log;
  EXPECT_TRUE(CConvert::FloatToHalfFloat(nullptr, nullptr, 0));
  EXPECT_FALSE(CConvert::FloatToHalfFloat(nullptr, &half, 1));
  EXPECT_FALSE(CConvert::FloatToHalfFloat(&one, nullptr, 1));
  EXPECT_FALSE(CConvert::FloatToHalfFloat(nullptr, 3));
  EXPECT_EQ(half, 0x1234);
  EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace
}  // namespace QV::Foundation
