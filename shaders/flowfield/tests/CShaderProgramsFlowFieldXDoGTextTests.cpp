#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/flowfield/QVVariance.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using CoreTests::Contains;
using QV::Graphics::IShaderProgram;

// The main text of the flow-field XDoG program, kept by the recording device (which compiles it for real).
class CFlowFieldXDoGTextTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
  }
  void TearDown() override {
    m_device.reset();
    GLTest::TearDown();
  }

  std::string Main(EThresholdingFunction type, int size, float epsilon, bool invert, const CVariance& variance) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFlowFieldXDoGShader(program, type, 1.0, size, 1.0, 20.0f, 0.5f, epsilon, 0.0f, 0.5f, 0.1f,
                                               0.5f, invert, variance, true, 8, EShaderPrecision::Highp, false);
    EXPECT_NE(program, nullptr);
    if (program != nullptr) m_device->Delete(program);
    return m_device->FragmentText();
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
};

TEST_F(CFlowFieldXDoGTextTest, TapsPairsAndThresholds) {
  const CVariance off;
  const std::string three = Main(EThresholdingFunction::SoftThreshold, 3, 0.0f, false, off);
  EXPECT_TRUE(Contains(three, "    vec2 majorEigenvector = readMajorEigenvector(img1, vTexture0);\n"
                              "    float c1 = texture(img0, vTexture0).a;\n"
                              "    majorEigenvector *= uInvTextureDimensions;\n"))
      << three;
  EXPECT_FALSE(Contains(three, "c1_0"));
  EXPECT_TRUE(Contains(three, "    float c0_0 = texture(img0, tn).a;\n    float c0_1 = texture(img0, tp).a;\n"));
  EXPECT_TRUE(Contains(three, "    float T = xDoGThresholdSmoothstep(u);\n    T += T;\n    fragColor = vec4(T);\n}\n"));

  const std::string seven = Main(EThresholdingFunction::SoftThreshold, 7, 0.25f, true, off);
  EXPECT_TRUE(Contains(seven, "    float c3 = 1.0 - texture(img0, vTexture0).a;\n")) << seven;
  EXPECT_LT(seven.find("float c2_0"), seven.find("float c1_0"));
  EXPECT_LT(seven.find("float c1_1"), seven.find("float c0_0"));
  EXPECT_TRUE(Contains(seven, "    float T = xDoGThresholdSmoothstep(u - 0.125);\n"));

  EXPECT_TRUE(
      Contains(Main(EThresholdingFunction::HardThreshold, 5, 0.25f, false, off), "    float T = step(0.25, u);\n"));
  EXPECT_TRUE(Contains(Main(EThresholdingFunction::NoThreshold, 5, 0.0f, false, off), "    fragColor = vec4(u);\n}\n"));
  EXPECT_TRUE(Contains(Main(EThresholdingFunction::StepAtEdge1, 5, 0.0f, false, off), "    float T = smoothstep("));

  CVariance mask;
  mask.m_enable = true;
  mask.m_components = {3};
  const std::string masked = Main(EThresholdingFunction::SoftThreshold, 5, 0.0f, false, mask);
  EXPECT_TRUE(Contains(masked, "    float variance = varianceComputation(img0, majorEigenvector, vTexture0);\n"
                               "    majorEigenvector *= mix(1.0, exp2(uVarianceExponentK * variance * variance), "
                               "uVarianceStrength);\n"))
      << masked;
}

}  // namespace
}  // namespace QV::Shaders
