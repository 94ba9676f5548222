#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/color/tests/LightnessSpaceModels.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsOpponentConversionTests {

using namespace LightnessSpaceModels;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Testing::CompilesOnDevice;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using namespace Testing;

constexpr int kWidth = 6;
constexpr int kHeight = 4;

using Generator = void (*)(IShaderProgram*&, EColorSpace, bool, bool, EIlluminant, int, EShaderPrecision);
const Generator kGenerators[] = {&CShaderPrograms::CreateRGBToIPTShader, &CShaderPrograms::CreateIPTToRGBShader,
                                 &CShaderPrograms::CreateRGBToICtCpShader, &CShaderPrograms::CreateICtCpToRGBShader};

std::string Curves() {
  return CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false).Text() +
         CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false).Text();
}

// The inverse ICtCp in double precision, to linear RGB of the colour space.
Vec3 ICtCpToLinear(const Vec3& ictcp, EColorSpace space, EIlluminant illuminant) {
  const Vec3 lmsp = {ictcp[0] + 0.0086090359836817 * ictcp[1] + 0.1110296174883842 * ictcp[2],
                     ictcp[0] - 0.0086090359836817 * ictcp[1] - 0.1110296174883842 * ictcp[2],
                     ictcp[0] + 0.5600312948226929 * ictcp[1] - 0.3206271529197693 * ictcp[2]};
  const Vec3 lms = Each(lmsp, [](double v) {
    const double p = std::pow(std::max(v, 0.0), 32.0 / 2523.0);
    return 10000.0 / 203.0 *
           std::pow(std::max(p - 107.0 / 128.0, 0.0) / (2413.0 / 128.0 - 299.0 / 16.0 * p), 8192.0 / 1305.0);
  });
  return Apply(MatrixOf((space == kSRGB ? CShaderPrograms::LMSForICtCpToLinearRGBMat3(illuminant)
                                        : CShaderPrograms::LMSForICtCpToLinearDisplayP3Mat3(illuminant))
                            .Text()),
               lms);
}

// ---- The inverse ICtCp function

TEST(CShaderProgramsOpponentConversion, InverseICtCpTexts) {
  const std::string rgb = CShaderPrograms::FragmentShaderFunctionICtCpToXXX(kSRGB, false, EIlluminant::D65).Text();
  EXPECT_EQ(rgb.rfind("vec3 ictcpToRGB(vec3 ictcp)\n{\n", 0), 0u);
  EXPECT_NE(rgb.find("        1.0, 0.5600312948226929, -0.3206271529197693);\n"), std::string::npos);
  EXPECT_NE(rgb.find(CShaderPrograms::LMSForICtCpToLinearRGBMat3(EIlluminant::D65).Text()), std::string::npos);
  const std::string p3 = CShaderPrograms::FragmentShaderFunctionICtCpToXXX(kP3, true, EIlluminant::D50).Text();
  EXPECT_EQ(p3.rfind("vec3 ictcpToDisplayP3(vec3 ictcp)", 0), 0u);
  EXPECT_NE(p3.find("return linearToNonlinearToneCurve(displayP3);"), std::string::npos);
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionICtCpToXXX(static_cast<EColorSpace>(2), false, EIlluminant::D65)
                .Text(),
            "");
  EXPECT_EQ(log.Count("colour space"), 1);
}

class CShaderProgramsOpponentConversionPixels : public ProgramPixelTest {};

TEST_F(CShaderProgramsOpponentConversionPixels, InverseICtCpAgreesWithTheModelAndTheWorkedValues) {
  // I of 0.5806889 alone is 203 cd/m2 in every cone (L = M = S = 1); I at or below 7.31e-7 is black.
  std::vector<QV::Testing::Texel> values = {{0.5806889f, 0, 0, 0}, {7.3e-7f, 0, 0, 0}, {0, 0, 0, 0},
                                            {0.3f, 0.02f, -0.05f, 0}, {0.55f, -0.1f, 0.12f, 0},
                                            {0.45f, 0.15f, 0.03f, 0}};
  for (EColorSpace space : {kSRGB, kP3})
    for (EIlluminant illuminant : {EIlluminant::D50, EIlluminant::D65}) {
      GPUEvaluation e;
      e.functions = CShaderPrograms::FragmentShaderFunctionICtCpToXXX(space, false, illuminant).Text();
      e.body = std::string("result.xyz = ") + (space == kSRGB ? "ictcpToRGB" : "ictcpToDisplayP3") + "(in0.xyz);";
      EXPECT_TRUE(MatchesReference(
          e, values,
          [&](const QV::Testing::Texel& t, const QV::Testing::Texel&) {
            return Out(ICtCpToLinear(In3(t), space, illuminant));
          },
          2e-4, 3))
          << int(space) << int(illuminant);
      const Mat3 fromLMS = MatrixOf((space == kSRGB ? CShaderPrograms::LMSForICtCpToLinearRGBMat3(illuminant)
                                                    : CShaderPrograms::LMSForICtCpToLinearDisplayP3Mat3(illuminant))
                                        .Text());
      const Vec3 unit = Apply(fromLMS, {1.0, 1.0, 1.0});
      EXPECT_TRUE(MatchesReference(
          e, {values[0], values[1]},
          [&](const QV::Testing::Texel& t, const QV::Testing::Texel&) {
            return t[0] > 0.1f ? Out(unit) : Out(Vec3{0.0, 0.0, 0.0});
          },
          2e-4, 3));
    }
}

TEST_F(CShaderProgramsOpponentConversionPixels, InverseICtCpUndoesTheForwardFunction) {
  for (EColorSpace space : {kSRGB, kP3})
    for (EIlluminant illuminant : {EIlluminant::D50, EIlluminant::D65})
      for (bool nonlinear : {false, true}) {
        GPUEvaluation e;
        e.functions = Curves() + CShaderPrograms::FragmentShaderFunctionXXXToICtCp(space, nonlinear, illuminant).Text() +
                      CShaderPrograms::FragmentShaderFunctionICtCpToXXX(space, nonlinear, illuminant).Text();
        e.body = space == kSRGB ? "result.xyz = ictcpToRGB(rgbToICtCp(in0.rgb));"
                                : "result.xyz = ictcpToDisplayP3(displayP3ToICtCp(in0.rgb));";
        // The PQ exponents (about 79 and 6.3) magnify single-precision rounding; the cone-to-RGB matrix then
        // subtracts large terms, so a small channel beside a saturated one keeps only a few thousandths.
        EXPECT_TRUE(MatchesReference(
            e, TestColors(), [](const QV::Testing::Texel& t, const QV::Testing::Texel&) { return Out(In3(t)); }, 6e-3,
            3))
            << int(space) << int(illuminant) << nonlinear;
      }
}

// ---- The programs

TEST_F(CShaderProgramsOpponentConversionPixels, EveryVariantCompilesAndUnknownSpacesAreRefused) {
  for (Generator generate : kGenerators) {
    for (EColorSpace space : {kSRGB, kP3})
      for (bool nonlinear : {false, true})
        for (bool extended : {false, true})
          for (EIlluminant illuminant : {EIlluminant::D50, EIlluminant::D65})
            for (int limit : {0, 1, 8}) {
              IShaderProgram* program = nullptr;
              generate(program, space, nonlinear, extended, illuminant, limit, EShaderPrecision::Highp);
              EXPECT_NE(Keep(program), nullptr) << int(space) << nonlinear << extended << int(illuminant) << limit;
              // A filled slot is left alone.
              IShaderProgram* const first = program;
              generate(program, kSRGB, false, false, EIlluminant::D65, 1, EShaderPrecision::Lowp);
              EXPECT_EQ(program, first);
            }
    CLogCapture log;
    IShaderProgram* program = nullptr;
    generate(program, static_cast<EColorSpace>(2), true, false, EIlluminant::D65, 1, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(log.Count("no program"), 1);
  }
}

Rgba Colour(int x, int y) {
  return {0.05f + 0.18f * x, 0.9f - 0.22f * y, 0.2f + 0.13f * static_cast<float>((x + 2 * y) % 6), 0.5f};
}

// RGB into IPT as the model computes it, alpha 0; then back through a signed target, alpha 1, for both
// opponent spaces, both colour spaces and the tone-curve options.
TEST_F(CShaderProgramsOpponentConversionPixels, ThereAndBackThroughASignedTarget) {
  ITexture2D* image = Texture8(kWidth, kHeight, Colour);
  for (bool ictcp : {false, true})
    for (EColorSpace space : {kSRGB, kP3})
      for (bool nonlinear : {false, true})
        for (bool extended : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "ictcp " << ictcp << " space " << int(space) << " nonlinear "
                                            << nonlinear << " extended " << extended);
          IShaderProgram* there = nullptr;
          IShaderProgram* back = nullptr;
          kGenerators[ictcp ? 2 : 0](there, space, nonlinear, extended, EIlluminant::D65, 1, EShaderPrecision::Highp);
          kGenerators[ictcp ? 3 : 1](back, space, nonlinear, extended, EIlluminant::D65, 1, EShaderPrecision::Highp);
          ASSERT_NE(Keep(there), nullptr);
          ASSERT_NE(Keep(back), nullptr);
          ITexture2D* opponent = BlankHalf(kWidth, kHeight);
          Draw(there, opponent, {image});
          const std::vector<Rgba> values = Read(opponent, true);
          ITexture2D* output = Blank8(kWidth, kHeight);
          Draw(back, output, {opponent});
          const std::vector<Rgba> colours = Read(output, false);
          for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
              const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
              const Rgba c = Colour(x, y);
              const Vec3 stored = {Stored8(c[0]), Stored8(c[1]), Stored8(c[2])};
              EXPECT_EQ(values[i][3], 0.0f);
              if (!ictcp && space == kSRGB) {
                const Vec3 ipt = ToIPT(nonlinear ? SRGBDecode(stored) : stored, EIlluminant::D65);
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[i][k], ipt[k], 2e-3) << x << "," << y << " " << k;
              }
              for (int k = 0; k < 3; ++k) EXPECT_NEAR(colours[i][k], stored[k], 2.0 / 255.0) << x << "," << y;
              EXPECT_EQ(colours[i][3], 1.0f);
            }
        }
}

class CShaderProgramsOpponentConversionText : public ProgramTextTest {};

// Linear colours get no tone curve; the extended curve is the only change the flag makes, and only when
// encoded; Display P3 calls its own converter.
TEST_F(CShaderProgramsOpponentConversionText, CurvesAndNames) {
  const char* names[4][2] = {{"rgbToIPT(c)", "displayP3ToIPT(c)"},
                             {"iptToRGB(ipt)", "iptToDisplayP3(ipt)"},
                             {"rgbToICtCp(c)", "displayP3ToICtCp(c)"},
                             {"ictcpToRGB(ictcp)", "ictcpToDisplayP3(ictcp)"}};
  for (int g = 0; g < 4; ++g)
    for (EColorSpace space : {kSRGB, kP3}) {
      std::string texts[2][2];
      for (bool nonlinear : {false, true})
        for (bool extended : {false, true}) {
          ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                      kGenerators[g](slot, space, nonlinear, extended, EIlluminant::D65, 1, EShaderPrecision::Highp);
                    }),
                    nullptr);
          texts[nonlinear][extended] = Fragment();
        }
      EXPECT_FALSE(Contains(texts[0][0], "ToneCurve(")) << g;
      EXPECT_EQ(texts[0][0], texts[0][1]) << g;
      EXPECT_NE(texts[1][0], texts[1][1]) << g;
      EXPECT_TRUE(Contains(texts[1][0], g % 2 == 0 ? "nonlinearToLinearToneCurve(" : "linearToNonlinearToneCurve("));
      EXPECT_TRUE(Contains(texts[0][0], names[g][space == kP3 ? 1 : 0])) << g;
      EXPECT_TRUE(Contains(texts[0][0], g % 2 == 0 ? "sampler2D img0" : "mediump sampler2D img0")) << g;
    }
}

}  // namespace CShaderProgramsOpponentConversionTests
}  // namespace QV::Shaders
