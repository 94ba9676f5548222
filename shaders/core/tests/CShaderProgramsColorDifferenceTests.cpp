#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsColorDifferenceTests {

using CoreTests::Contains;
using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;

constexpr double kPI = 3.141592653589793;

double ACos3(double in) {
  const double x = std::fabs(std::clamp(in, -1.0, 1.0));
  const double p =
      ((-0.018823635069382449 * x + 0.074773789639484223) * x - 0.21253291899190285) * x + 1.5707963267948966;
  const double res = p * std::sqrt(1.0 - x);
  return in >= 0.0 ? res : kPI - res;
}

// Lab / 100 colours: neutrals, a red at hue 0, a colour of zero lightness, and a spread of hues and chromas.
std::vector<Texel> LabColors() {
  std::vector<Texel> colors = {{0.5f, 0.0f, 0.0f, 0},  {0.0f, 0.3f, 0.1f, 0},   {0.6f, 0.4f, 0.0f, 0},
                               {0.1f, 0.0f, -0.1f, 0}, {0.9f, -0.2f, 0.05f, 0}, {0.14f, 0.2f, 0.3f, 0}};
  for (int i = 0; i < 24; ++i) {
    const double h = i * (2.0 * kPI / 24.0) + 0.1;
    const double c = 0.05 + 0.03 * (i % 5);
    colors.push_back({0.15f + 0.03f * float(i), float(c * std::cos(h)), float(c * std::sin(h)), 0});
  }
  return colors;
}

struct sLCh {
  double L, C, h;
};

sLCh ToLCh(const Texel& lab) {
  double h = std::atan2(double(lab[2]), double(lab[1]));
  if (h < 0.0) h = std::max(0.0, h + 6.28319);
  return {lab[0], std::hypot(double(lab[1]), double(lab[2])), h};
}

// CMC l:c in the standard's scale, from Lab / 100; returns SL, C1, SC, SH of the reference.
Expected CMCReference(const Texel& referenceLab) {
  const double L = 100.0 * referenceLab[0], a = 100.0 * referenceLab[1], b = 100.0 * referenceLab[2];
  const double SL = L < 16.0 ? 0.511 : 0.040975 * L / (1.0 + 0.01765 * L);
  const double C1 = std::hypot(a, b);
  const double SC = 0.0638 * C1 / (1.0 + 0.0131 * C1) + 0.638;
  const double F = std::sqrt(std::pow(C1, 4) / (std::pow(C1, 4) + 1900.0));
  double H = std::atan2(b, a);
  if (H < 0.0) H += 6.28319;
  const double d2r = 0.01745329251994;
  const double T = H >= 164 * d2r && H <= 345 * d2r ? 0.56 + std::fabs(0.2 * std::cos(H + 168 * d2r))
                                                    : 0.36 + std::fabs(0.4 * std::cos(H + 35 * d2r));
  return {SL, C1, SC, SC * (F * T + 1.0 - F)};
}

double CMCDifference(const Texel& reference, const Texel& sample, double l, double c) {
  const Expected w = CMCReference(reference);
  const double dL = 100.0 * (reference[0] - sample[0]);
  const double da = 100.0 * (reference[1] - sample[1]);
  const double db = 100.0 * (reference[2] - sample[2]);
  const double C2 = 100.0 * std::hypot(double(sample[1]), double(sample[2]));
  const double dC = w[1] - C2;
  const double dH = std::sqrt(std::max(0.0, da * da + db * db - dC * dC));
  return 0.01 * std::sqrt(std::pow(dL / (l * w[0]), 2) + std::pow(dC / (c * w[2]), 2) + std::pow(dH / w[3], 2));
}

// ---- Texts

TEST(CShaderProgramsColorDifference, HueAngleDifferenceTexts) {
  const std::string plain =
      CShaderPrograms::FragmentShaderFunctionHueAngleDifference(EHueAngleType::Radians, false).Text();
  EXPECT_EQ(plain.rfind("float hueAngleDifference(vec2 normalizedChroma0, vec2 normalizedChroma1)\n", 0), 0u) << plain;
  EXPECT_TRUE(Contains(plain, "acosine(dot(normalizedChroma0, normalizedChroma1))"));
  const std::string scaled =
      CShaderPrograms::FragmentShaderFunctionHueAngleDifference(EHueAngleType::UnitShifted, true).Text();
  EXPECT_EQ(scaled.rfind("float hueAngleDifference(vec2 normalizedChroma0, vec2 normalizedChroma1, float scale)\n", 0),
            0u);
  EXPECT_TRUE(Contains(scaled, "scale * acosine("));
  // Every range beyond 1 is the shifted 0..1 range.
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionHueAngleDifference(static_cast<EHueAngleType>(7), true).Text(),
            scaled);
}

TEST(CShaderProgramsColorDifference, ConstantTextsAreBuiltOnce) {
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionXXXSaturation(),
            &CShaderPrograms::FragmentShaderFunctionXXXSaturation());
  EXPECT_EQ(&CShaderPrograms::ShaderFunctionLABDeltaE1976(), &CShaderPrograms::ShaderFunctionLABDeltaE1976());
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionXXXChroma().Text().rfind("float xxxChroma(vec3 ipt)", 0), 0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionLabToLEAL().Text().rfind("float labToLEAL(vec3 lab)", 0), 0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionDeltaEDE2000ChromaScale().Text().rfind(
                "float deltaEDE2000ChromaScale(vec3 lab0, vec3 lab1)", 0),
            0u);
}

TEST(CShaderProgramsColorDifference, FunctionsThatNeedADeviceWriteNothingWithoutOne) {
  ASSERT_EQ(IDevice::Instance(), nullptr);
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionXXXToLch().Text(), "");
  EXPECT_EQ(CShaderPrograms::ShaderFunctionLABDeltaECMCReferenceValues(nullptr).Text(), "");
  EXPECT_EQ(log.Lines().size(), 2u);
}

// ---- On the device

class CShaderProgramsColorDifferenceGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsColorDifferenceGPU, TextsThatAskTheDevice) {
  const std::string lch = CShaderPrograms::FragmentShaderFunctionXXXToLch().Text();
  EXPECT_EQ(lch.rfind("vec3 xxxoToLch(vec3 xxx)", 0), 0u) << lch;
  EXPECT_TRUE(Contains(lch, "atan(xxx.z, xxx.y)"));
  EXPECT_TRUE(Contains(lch, "lch.y > 0.0 ?"));
  EXPECT_TRUE(Contains(lch, "lch.z = max(0.0, lch.z + 6.28319);"));
  const std::string cmc = CShaderPrograms::ShaderFunctionLABDeltaECMCReferenceValues(Device()).Text();
  EXPECT_EQ(
      cmc.rfind("void labDeltaECMCReferenceValues(vec3 referenceLab, inout float l, inout float c, inout float SL, "
                "inout float C1, inout float SC, inout float SH)\n",
                0),
      0u)
      << cmc;
  for (const char* angle : {"2.86234", "6.02139", "2.93215", "0.610865", "6.28319"})
    EXPECT_TRUE(Contains(cmc, angle)) << angle;
}

TEST_F(CShaderProgramsColorDifferenceGPU, EveryTextCompiles) {
  for (int range : {0, 1, 2})
    for (bool scaled : {false, true}) {
      CSource text;
      text << CShaderPrograms::FragmentShaderFunctionACos(3)
           << CShaderPrograms::FragmentShaderFunctionHueAngleDifference(static_cast<EHueAngleType>(range), scaled);
      EXPECT_TRUE(QV::Testing::CompilesOnDevice(text.Text())) << range << scaled;
    }
  CSource text;
  text << CShaderPrograms::FragmentShaderFunctionXXXSaturation() << CShaderPrograms::FragmentShaderFunctionXXXChroma()
       << CShaderPrograms::FragmentShaderFunctionXXXToLch()
       << CShaderPrograms::FragmentShaderFunctionDeltaEDE2000ChromaScale()
       << CShaderPrograms::FragmentShaderFunctionLabToLEAL() << CShaderPrograms::ShaderFunctionLABDeltaE1976()
       << CShaderPrograms::ShaderFunctionLABDeltaECMCReferenceValues(Device())
       << CShaderPrograms::ShaderFunctionLABDeltaECMC();
  EXPECT_TRUE(QV::Testing::CompilesOnDevice(text.Text()));
}

TEST_F(CShaderProgramsColorDifferenceGPU, HueAngleDifference) {
  // Pairs of unit chroma vectors: (cos a, sin a) in in0.xy and (cos b, sin b) in in0.zw.
  std::vector<Texel> pairs;
  const double angles[][2] = {{0.0, 0.0}, {0.0, kPI}, {0.3, 1.2}, {1.2, 0.3}, {-2.0, 2.5}, {3.0, -3.0}, {0.5, 0.55}};
  for (const auto& a : angles)
    pairs.push_back({float(std::cos(a[0])), float(std::sin(a[0])), float(std::cos(a[1])), float(std::sin(a[1]))});
  for (int range : {0, 1, 2})
    for (bool scaled : {false, true}) {
      GPUEvaluation e;
      e.functions =
          CShaderPrograms::FragmentShaderFunctionACos(3).Text() +
          CShaderPrograms::FragmentShaderFunctionHueAngleDifference(static_cast<EHueAngleType>(range), scaled).Text();
      e.body = std::string("result.x = hueAngleDifference(in0.xy, in0.zw") + (scaled ? ", 0.5" : "") + ");";
      EXPECT_TRUE(MatchesReference(
          e, pairs,
          [&](const Texel& t, const Texel&) {
            double theta = (scaled ? 0.5 : 1.0) * ACos3(double(t[0]) * t[2] + double(t[1]) * t[3]);
            if (double(t[0]) * t[3] - double(t[2]) * t[1] > 0.0) theta = -theta;
            if (range == 0) return Expected{theta, 0, 0, 0};
            if (range == 1) return Expected{std::clamp(theta / kPI, -1.0, 1.0), 0, 0, 0};
            return Expected{std::clamp(theta / (2 * kPI) + 0.5, 0.0, 1.0), 0, 0, 0};
          },
          1e-5, 1))
          << range << scaled;
    }
  // Equal hues: 0, 0 and 0.5; opposite hues keep the positive sign: pi, 1 and 1.
  for (int range : {0, 1, 2}) {
    GPUEvaluation e;
    e.functions =
        CShaderPrograms::FragmentShaderFunctionACos(3).Text() +
        CShaderPrograms::FragmentShaderFunctionHueAngleDifference(static_cast<EHueAngleType>(range), false).Text();
    e.body =
        "result.x = hueAngleDifference(vec2(1.0, 0.0), vec2(1.0, 0.0));\n"
        "    result.y = hueAngleDifference(vec2(0.0, 1.0), vec2(0.0, -1.0));";
    const Expected expected[] = {{0.0, kPI, 0, 0}, {0.0, 1.0, 0, 0}, {0.5, 1.0, 0, 0}};
    EXPECT_TRUE(MatchesReference(
        e, {{0, 0, 0, 0}}, [&](const Texel&, const Texel&) { return expected[range]; }, 1e-6, 2));
  }
}

TEST_F(CShaderProgramsColorDifferenceGPU, ChromaSaturationAndPolarForm) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionXXXSaturation().Text() +
                CShaderPrograms::FragmentShaderFunctionXXXChroma().Text() +
                CShaderPrograms::FragmentShaderFunctionXXXToLch().Text();
  e.body = "result = vec4(xxxSaturation(in0.xyz), xxxChroma(in0.xyz), xxxoToLch(in0.xyz).yz);";
  EXPECT_TRUE(MatchesReference(
      e, LabColors(),
      [](const Texel& t, const Texel&) {
        const sLCh lch = ToLCh(t);
        const double saturation = lch.C > 0.0 ? lch.C / std::hypot(lch.C, double(t[0])) : 0.0;
        return Expected{saturation, lch.C, lch.C, lch.h};
      },
      4e-6));
  // Against the foundation's polar form and saturation of the same space.
  e.body = "vec3 lch = xxxoToLch(in0.xyz);\n    result = vec4(lch, xxxSaturation(in0.xyz));";
  EXPECT_TRUE(MatchesReference(
      e, LabColors(),
      [](const Texel& t, const Texel&) {
        CColor::Vec3 lch;
        CColor::LabToLCh(CColor::Vec3(t[0], t[1], t[2]), lch);
        return Expected{lch.x, lch.y, lch.z, CColor::IPTSaturation(CColor::Vec3(t[0], t[1], t[2]))};
      },
      1e-5));
  // A neutral has saturation 0; no lightness with some chroma is fully saturated; a hue below the axis
  // wraps to 3 pi / 2, never negative.
  e.body =
      "result = vec4(xxxSaturation(vec3(0.5, 0.0, 0.0)), xxxSaturation(vec3(0.0, 0.2, 0.1)),\n"
      "                  xxxoToLch(vec3(0.4, 0.0, -0.1)).z, 0.0);";
  EXPECT_TRUE(MatchesReference(
      e, {{0, 0, 0, 0}},
      [](const Texel&, const Texel&) {
        return Expected{0.0, 1.0, 1.5 * kPI, 0};
      },
      1e-5));
}

TEST_F(CShaderProgramsColorDifferenceGPU, CIEDE2000WeightingAndLightness) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionDeltaEDE2000ChromaScale().Text() +
                CShaderPrograms::FragmentShaderFunctionXXXToLch().Text() +
                CShaderPrograms::FragmentShaderFunctionLabToLEAL().Text();
  e.body = "result = vec4(deltaEDE2000ChromaScale(in0.xyz, in1.xyz), labToLEAL(in0.xyz), 0.0, 0.0);";
  const std::vector<Texel> first = LabColors();
  std::vector<Texel> second(first.rbegin(), first.rend());
  EXPECT_TRUE(MatchesReference(
      e, first,
      [](const Texel& a, const Texel& b) {
        const double meanL = 0.5 * (a[0] + b[0]);
        const double k0 = (meanL - 0.5) * (meanL - 0.5);
        const double SL = 1.0 + 1.5 * k0 / std::sqrt(0.002 + k0);
        const double cSum = std::hypot(double(a[1]), double(a[2])) + std::hypot(double(b[1]), double(b[2]));
        const double k3 = 1.5 - 0.5 / (1.0 + std::exp2(-18.033687591552734375 * cSum + 7.707159996032714844));
        const double SC = 1.0 + 2.25 * k3 * cSum;
        const sLCh lch = ToLCh(a);
        const double fBY = 0.1644 * std::fabs(std::sin(0.5 * (lch.h - kPI))) + 0.0603;
        const double fR = (lch.h >= 4.71238898038469 || lch.h <= 1.570796326794897)
                              ? 0.1307 * std::fabs(std::cos(lch.h)) + 0.006
                              : 0.0;
        return Expected{SL / SC, lch.L + (fBY + fR) * lch.C, 0, 0};
      },
      1e-5, 2, second));
  // Two neutrals at L = 0.5 weigh 1; a neutral's lightness is its L; a red at hue 0 gets both terms.
  e.body =
      "result = vec4(deltaEDE2000ChromaScale(vec3(0.5, 0.0, 0.0), vec3(0.5, 0.0, 0.0)),\n"
      "                  labToLEAL(vec3(0.3, 0.0, 0.0)), labToLEAL(vec3(0.5, 0.2, 0.0)), 0.0);";
  EXPECT_TRUE(MatchesReference(e, {{0, 0, 0, 0}},
                               [](const Texel&, const Texel&) {
                                 return Expected{1.0, 0.3, 0.5 + (0.2247 + 0.1367) * 0.2, 0};
                               },
                               1e-6, 3, {{0, 0, 0, 0}}));
}

TEST_F(CShaderProgramsColorDifferenceGPU, ColourDifferences) {
  const std::vector<Texel> first = LabColors();
  std::vector<Texel> second(first.rbegin(), first.rend());
  GPUEvaluation e;
  e.functions = CShaderPrograms::ShaderFunctionLABDeltaE1976().Text() +
                CShaderPrograms::ShaderFunctionLABDeltaECMCReferenceValues(Device()).Text() +
                CShaderPrograms::ShaderFunctionLABDeltaECMC().Text();
  e.body =
      "float l = 2.0;\n    float c = 1.0;\n    float SL, C1, SC, SH;\n"
      "    labDeltaECMCReferenceValues(in0.xyz, l, c, SL, C1, SC, SH);\n"
      "    result = vec4(SL, C1, SC, SH);";
  EXPECT_TRUE(MatchesReference(
      e, first, [](const Texel& r, const Texel&) { return CMCReference(r); }, 2e-4));
  // l and c pass through unchanged.
  e.body =
      "float l = 2.0;\n    float c = 1.5;\n    float SL, C1, SC, SH;\n"
      "    labDeltaECMCReferenceValues(in0.xyz, l, c, SL, C1, SC, SH);\n"
      "    result = vec4(l, c, labDeltaECMC(in0.xyz, in1.xyz, l, c, SL, C1, SC, SH), labDeltaE1976(in0.xyz, in1.xyz));";
  EXPECT_TRUE(MatchesReference(
      e, first,
      [](const Texel& r, const Texel& s) {
        const double e76 = std::sqrt(std::pow(double(r[0]) - s[0], 2) + std::pow(double(r[1]) - s[1], 2) +
                                     std::pow(double(r[2]) - s[2], 2));
        return Expected{2.0, 1.5, CMCDifference(r, s, 2.0, 1.5), e76};
      },
      2e-5, 4, second));
  // A sample equal to its reference differs by nothing; a dark reference uses SL = 0.511.
  e.body =
      "float l = 1.0;\n    float c = 1.0;\n    float SL, C1, SC, SH;\n"
      "    labDeltaECMCReferenceValues(in0.xyz, l, c, SL, C1, SC, SH);\n"
      "    result = vec4(labDeltaECMC(in0.xyz, in0.xyz, l, c, SL, C1, SC, SH), labDeltaE1976(in0.xyz, in0.xyz), SL, "
      "0.0);";
  EXPECT_TRUE(MatchesReference(
      e, {{0.1f, 0.2f, -0.1f, 0}},
      [](const Texel&, const Texel&) {
        return Expected{0, 0, 0.511, 0};
      },
      1e-6));
}

}  // namespace CShaderProgramsColorDifferenceTests
}  // namespace QV::Shaders
