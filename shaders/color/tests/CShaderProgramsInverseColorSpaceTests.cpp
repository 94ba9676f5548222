#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/color/tests/LightnessSpaceModels.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsInverseColorSpaceTests {

using namespace ColorReferences;
using namespace LightnessSpaceModels;
using QV::Foundation::CLogCapture;
using QV::Testing::CompilesOnDevice;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;

std::string Curves() {
  return CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(1, false, false).Text() +
         CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false).Text() +
         CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false).Text();
}

std::string Prefix(EColorSpace space) { return space == kSRGB ? "rgb" : "displayP3"; }
std::string Suffix(EColorSpace space) { return space == kSRGB ? "RGB" : "DisplayP3"; }

// Lab / 100 colours across lightness, including negative a* and b* strong enough to send a cube root
// argument below zero, and the threshold region of dark colours.
std::vector<Texel> LabColors() {
  std::vector<Texel> colors = {{0.0f, 0.0f, 0.0f, 0}, {1.0f, 0.0f, 0.0f, 0},   {0.5f, 0.0f, 0.0f, 0},
                               {0.05f, 0.02f, -0.03f, 0}, {0.53f, 0.8f, 0.67f, 0}, {0.32f, 0.79f, -1.08f, 0},
                               {0.88f, -0.86f, 0.83f, 0}, {0.2f, -1.3f, 0.9f, 0},  {0.08f, 0.0f, 0.0f, 0},
                               {0.7f, 0.1f, -0.2f, 0}};
  return colors;
}

// ---- Texts

TEST(CShaderProgramsInverseColorSpace, HeadsNamesAndFlags) {
  const std::string lab = CShaderPrograms::FragmentShaderFunctionLabToXXX(kSRGB, false, kD50).Text();
  EXPECT_EQ(lab.rfind("vec3 labToRGB(vec3 lab)\n{\n", 0), 0u);
  EXPECT_NE(lab.find(CShaderPrograms::XYZReferenceStr(kD50).Text()), std::string::npos);
  EXPECT_NE(lab.find(CShaderPrograms::XYZToLinearRGBMat3(kD50).Text()), std::string::npos);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionLabToXXX(kP3, false, kD65).Text().rfind(
                "vec3 labToDisplayP3(vec3 lab)", 0),
            0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionLuvToRGB(kSRGB, false, kD65).Text().rfind(
                "vec3 luvToRGB(vec3 luv)", 0),
            0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionLuvToRGB(kP3, false, kD65).Text().rfind(
                "vec3 luvToDisplayP3(vec3 luv)", 0),
            0u);

  // The flag changes only the return line of the colour functions and the first line of rgbyToLXX.
  for (auto make : {&CShaderPrograms::FragmentShaderFunctionLabToXXX, &CShaderPrograms::FragmentShaderFunctionLuvToRGB}) {
    const std::string plain = make(kSRGB, false, kD65).Text(), encoded = make(kSRGB, true, kD65).Text();
    const std::string plainReturn = "    return rgb;\n}\n";
    const std::string encodedReturn = "    return linearToNonlinearToneCurve(rgb);\n}\n";
    ASSERT_GE(plain.size(), plainReturn.size());
    EXPECT_EQ(plain.substr(plain.size() - plainReturn.size()), plainReturn);
    EXPECT_EQ(plain.substr(0, plain.size() - plainReturn.size()) + encodedReturn, encoded);
  }
  const std::string y = CShaderPrograms::FragmentShaderFunctionRGBYToLXX(false).Text();
  const std::string yEncoded = CShaderPrograms::FragmentShaderFunctionRGBYToLXX(true).Text();
  const std::string head = "float rgbyToLXX(float y)\n{\n";
  EXPECT_EQ(yEncoded, head + "    y = nonlinearToLinearToneCurve(y);\n" + y.substr(head.size()));
}

TEST(CShaderProgramsInverseColorSpace, UnknownColorSpaceGivesNoTextAndOneLogLine) {
  for (int space : {2, 5, -1}) {
    CLogCapture log;
    EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionLabToXXX(static_cast<EColorSpace>(space), true, kD65).Text(), "");
    EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionLuvToRGB(static_cast<EColorSpace>(space), true, kD65).Text(), "");
    EXPECT_EQ(log.Count("colour space"), 2);
  }
}

// ---- On the device

class CShaderProgramsInverseColorSpaceGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsInverseColorSpaceGPU, EveryVariantCompiles) {
  for (EColorSpace space : {kSRGB, kP3})
    for (EIlluminant illuminant : {kD50, kD65})
      for (bool nonlinear : {false, true})
        EXPECT_TRUE(CompilesOnDevice(
            Curves() + CShaderPrograms::FragmentShaderFunctionLabToXXX(space, nonlinear, illuminant).Text() +
            CShaderPrograms::FragmentShaderFunctionLuvToRGB(space, nonlinear, illuminant).Text() +
            CShaderPrograms::FragmentShaderFunctionRGBYToLXX(nonlinear).Text()))
            << int(space) << nonlinear << int(illuminant);
}

TEST_F(CShaderProgramsInverseColorSpaceGPU, LabToRGBAgreesWithTheModel) {
  for (EColorSpace space : {kSRGB, kP3})
    for (EIlluminant illuminant : {kD50, kD65})
      for (bool nonlinear : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "space " << int(space) << " illuminant " << int(illuminant)
                                          << " nonlinear " << nonlinear);
        GPUEvaluation e;
        e.functions = Curves() + CShaderPrograms::FragmentShaderFunctionLabToXXX(space, nonlinear, illuminant).Text();
        e.body = "result.xyz = labTo" + Suffix(space) + "(in0.xyz);";
        // Encoding is compared where the curve is defined; the model of a negative channel is the linear one.
        std::vector<Texel> colors = LabColors();
        if (nonlinear)
          colors.erase(std::remove_if(colors.begin(), colors.end(),
                                      [&](const Texel& t) {
                                        const Vec3 c = LabToLinear(In3(t), space, illuminant);
                                        return *std::min_element(c.begin(), c.end()) < 0.0;
                                      }),
                       colors.end());
        EXPECT_TRUE(MatchesReference(
            e, colors,
            [&](const Texel& t, const Texel&) {
              const Vec3 c = LabToLinear(In3(t), space, illuminant);
              return Out(nonlinear ? SRGBEncode(c) : c);
            },
            5e-5, 3));
      }
}

TEST_F(CShaderProgramsInverseColorSpaceGPU, LabRoundTripsThroughTheForwardFunction) {
  for (EColorSpace space : {kSRGB, kP3})
    for (EIlluminant illuminant : {kD50, kD65})
      for (bool nonlinear : {false, true}) {
        GPUEvaluation e;
        e.functions = Curves() +
                      CShaderPrograms::FragmentShaderFunctionXXXToLab(space, nonlinear, illuminant).Text() +
                      CShaderPrograms::FragmentShaderFunctionLabToXXX(space, nonlinear, illuminant).Text() +
                      CShaderPrograms::FragmentShaderFunctionXXXToLuv(space, nonlinear, illuminant).Text() +
                      CShaderPrograms::FragmentShaderFunctionLuvToRGB(space, nonlinear, illuminant).Text();
        const std::string p = Prefix(space), s = Suffix(space);
        e.body = "result.xyz = labTo" + s + "(" + p + "ToLab(in0.rgb));";
        EXPECT_TRUE(MatchesReference(e, TestColors(), [](const Texel& t, const Texel&) { return Out(In3(t)); },
                                     2e-4, 3))
            << "Lab " << int(space) << nonlinear << int(illuminant);
        e.body = "result.xyz = luvTo" + s + "(" + p + "ToLuv(in0.rgb));";
        EXPECT_TRUE(MatchesReference(e, TestColors(), [](const Texel& t, const Texel&) { return Out(In3(t)); },
                                     2e-4, 3))
            << "Luv " << int(space) << nonlinear << int(illuminant);
      }
}

TEST_F(CShaderProgramsInverseColorSpaceGPU, LuvToRGBAgreesWithTheModel) {
  const std::vector<Texel> colors = {{0.0f, 0.3f, -0.2f, 0}, {0.0f, 0.0f, 0.0f, 0}, {1.0f, 0.0f, 0.0f, 0},
                                     {0.5f, 0.1f, 0.05f, 0}, {0.3f, -0.2f, -0.4f, 0}, {0.04f, 0.01f, 0.0f, 0},
                                     {0.8f, 0.3f, 0.6f, 0}};
  for (EColorSpace space : {kSRGB, kP3})
    for (EIlluminant illuminant : {kD50, kD65}) {
      GPUEvaluation e;
      e.functions = Curves() + CShaderPrograms::FragmentShaderFunctionLuvToRGB(space, false, illuminant).Text();
      e.body = "result.xyz = luvTo" + Suffix(space) + "(in0.xyz);";
      EXPECT_TRUE(MatchesReference(
          e, colors, [&](const Texel& t, const Texel&) { return Out(LuvToLinear(In3(t), space, illuminant)); }, 5e-5,
          3))
          << int(space) << int(illuminant);
    }
}

// Black and white: lightness 0 is black, lightness 1 without chroma is the white of the same illuminant, to
// within the precision of the written whites and matrices.
TEST_F(CShaderProgramsInverseColorSpaceGPU, BlackAndWhite) {
  for (EIlluminant illuminant : {kD50, kD65}) {
    GPUEvaluation e;
    e.functions = Curves() + CShaderPrograms::FragmentShaderFunctionLabToXXX(kSRGB, false, illuminant).Text() +
                  CShaderPrograms::FragmentShaderFunctionLuvToRGB(kSRGB, false, illuminant).Text();
    e.body = "result.xyz = in0.w < 0.5 ? labToRGB(in0.xyz) : luvToRGB(in0.xyz);";
    const std::vector<Texel> colors = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 1}};
    EXPECT_TRUE(MatchesReference(
        e, colors, [](const Texel& t, const Texel&) { return Out(Vec3{t[0], t[0], t[0]}); }, 5e-4, 3))
        << int(illuminant);
  }
}

TEST_F(CShaderProgramsInverseColorSpaceGPU, LuminanceToLightness) {
  std::vector<float> values = {0.0f, 1.0f, 0.008856f, 0.008f, 0.18f, 0.5f, 0.04045f, 0.02f, 0.9f};
  for (bool nonlinear : {false, true}) {
    GPUEvaluation e;
    e.functions = Curves() + CShaderPrograms::FragmentShaderFunctionRGBYToLXX(nonlinear).Text();
    e.body = "result.x = rgbyToLXX(in0.x);";
    EXPECT_TRUE(MatchesReference(
        e, Scalars(values),
        [nonlinear](const Texel& t, const Texel&) {
          const double y = nonlinear ? SRGBDecode(static_cast<double>(t[0])) : t[0];
          const double f = static_cast<float>(y) >= 0.008856f ? std::pow(y, 0.333333) : 7.787 * y + 0.137931;
          return Out(1.16 * f - 0.16);
        },
        2e-6, 1))
        << nonlinear;
  }
  // The worked values: 1 gives 1, 0 gives 1.16 * 0.137931 - 0.16.
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionRGBYToLXX(false).Text();
  e.body = "result.x = rgbyToLXX(in0.x);";
  EXPECT_TRUE(MatchesReference(
      e, Scalars({1.0f, 0.0f}), [](const Texel& t, const Texel&) { return Out(t[0] == 1.0f ? 1.0 : -4.0e-8); }, 1e-6,
      1));
}

// ---- The Lab colour correction of the tone curves, now that the inverse exists: a whole program with it
// compiles and moves the lightness of a colour as the model does, keeping a* and b*.

TEST_F(CShaderProgramsInverseColorSpaceGPU, LabColorCorrectionCorrectsAsTheModel) {
  const std::vector<Texel> colors = {{0.5f, 0.2f, 0.1f, 0.3f}, {0.2f, 0.4f, 0.9f, 0.35f}, {0.3f, 0.3f, 0.3f, 0.3f},
                                     {0.9f, 0.8f, 0.1f, 0.75f}, {0.1f, 0.6f, 0.2f, 0.4f}, {0.6f, 0.5f, 0.4f, 0.5f}};
  const std::vector<Texel> targets = {{0.6f, 0, 0, 0}, {0.1f, 0, 0, 0}, {0.5f, 0, 0, 0},
                                      {0.9f, 0, 0, 0}, {0.45f, 0, 0, 0}, {0.2f, 0, 0, 0}};
  for (EColorCorrectionMethod method : {EColorCorrectionMethod::LabScaled, EColorCorrectionMethod::LabReplaced})
    for (EColorSpace space : {kSRGB, kP3})
      for (bool decode : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "method " << int(method) << " space " << int(space) << " decode "
                                          << decode);
        const std::string correction =
            CShaderPrograms::FragmentShaderFunctionColorCorrectionMethod(method, false, false, space, decode, kD65)
                .Text();
        ASSERT_FALSE(correction.empty());
        GPUEvaluation e;
        e.functions = Curves() + CShaderPrograms::FragmentShaderFunctionXXXToLab(space, decode, kD65).Text() +
                      CShaderPrograms::FragmentShaderFunctionLabToXXX(space, decode, kD65).Text() + correction;
        e.uniforms = "uniform float uColorCorrectionStrength;\n";
        e.setUniforms = [](QV::Graphics::IShaderProgram& program) {
          program.Uniform1f("uColorCorrectionStrength", 0.5f);
        };
        const std::string name = correction.substr(5, correction.find('(') - 5);
        e.body = "result.xyz = " + name + "(in0.rgb, in0.a, in1.x);";
        EXPECT_TRUE(MatchesReference(
            e, colors,
            [&](const Texel& t, const Texel& target) {
              const Vec3 linear = decode ? SRGBDecode(In3(t)) : In3(t);
              Vec3 lab = ToLab(linear, space, kD65);
              const double lc = std::clamp(static_cast<double>(target[0]), 0.0, 1.0);
              const double lo = std::max(static_cast<double>(t[3]), 0.001);
              if (method == EColorCorrectionMethod::LabScaled)
                lab[0] = std::clamp(std::pow(lc / lo, 0.5) * lab[0], 0.0, 1.0);
              else
                lab[0] = std::clamp(std::pow(lc, 0.5), 0.0, 1.0);
              const Vec3 back = LabToLinear(lab, space, kD65);
              return Out(decode ? SRGBEncode(back) : back);
            },
            2e-4, 3, targets));
      }
}

}  // namespace CShaderProgramsInverseColorSpaceTests
}  // namespace QV::Shaders
