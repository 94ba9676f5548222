#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CColor;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;

TEST(CShaderProgramsHKLightness, CoefficientsAsWritten) {
  const std::string text = CShaderPrograms::ShaderFunctionHKNVACLightness(false).Text();
  EXPECT_EQ(text.rfind("float hKNVACLightness(vec3 luv)\n{\n", 0), 0u);
  for (const char* part : {"(-0.0276107)", "(-0.0525561 * cos(theta))", "(-0.0793655 * cos(theta2))",
                           "(-0.0464591 * cos(theta3))", "(-0.0051389 * cos(theta4))", "(0.254193 * sin(theta))",
                           "(0.0885633 * sin(theta2))", "(-0.033098 * sin(theta3))", "(-0.0133089 * sin(theta4))",
                           "(0.923591 - q)", "    float factor = 1.0f + (0.923591 - q) * suv;\n",
                           "    return luv.x * factor;\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_NE(CShaderPrograms::ShaderFunctionHKNVACLightness(true).Text().find("    return factor;\n"),
            std::string::npos);
}

class CShaderProgramsHKLightnessGPU : public QV::Testing::ShaderDeviceTest {};

// (L*, u*, v*) in CIE units: grays, black, hues around the circle at several chromas and lightnesses.
std::vector<Texel> LuvColors() {
  std::vector<Texel> colors = {{50, 0, 0, 0}, {0, 0, 0, 0}, {100, 0, 0, 0}, {0, 20, -10, 0}};
  for (float L : {20.0f, 55.0f, 90.0f})
    for (int h = 0; h < 12; ++h)
      for (float chroma : {10.0f, 45.0f, 90.0f}) {
        const float angle = static_cast<float>(h) * 3.14159265f / 6.0f;
        colors.push_back({L, chroma * std::cos(angle), chroma * std::sin(angle), 0});
      }
  return colors;
}

TEST_F(CShaderProgramsHKLightnessGPU, AgreesWithTheFoundation) {
  for (bool factorOnly : {false, true}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::ShaderFunctionHKNVACLightness(factorOnly).Text();
    e.body = "result.x = hKNVACLightness(in0.xyz);";
    EXPECT_TRUE(MatchesReference(
        e, LuvColors(),
        [factorOnly](const Texel& t, const Texel&) {
          float lightness = 0.0f;
          CColor::HKNVACLightness(CColor::D65, CColor::Vec3(t[0], t[1], t[2]), lightness);
          if (!factorOnly) return Expected{lightness, 0, 0, 0};
          return Expected{t[0] == 0.0f ? 1.0 : lightness / t[0], 0, 0, 0};
        },
        factorOnly ? 2e-5 : 2e-3, 1))
        << factorOnly;
  }
}

// Grays keep their lightness; at hue angle 0 the factor is 1 + 1.1347213 suv.
TEST_F(CShaderProgramsHKLightnessGPU, WorkedValues) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::ShaderFunctionHKNVACLightness(true).Text();
  e.body = "result.x = hKNVACLightness(in0.xyz);";
  const std::vector<Texel> colors = {{30, 0, 0, 0}, {80, 0, 0, 0}, {50, 13, 0, 0}, {20, 26, 0, 0}};
  EXPECT_TRUE(MatchesReference(
      e, colors,
      [](const Texel& t, const Texel&) {
        const double suv = t[1] / (13.0 * t[0]);
        return Expected{1.0 + 1.1347213 * suv, 0, 0, 0};
      },
      2e-5, 1));
}

}  // namespace
}  // namespace QV::Shaders
