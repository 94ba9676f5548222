#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/flowfield/QVVariance.h"
#include "shaders/flowfield/QVXDoG.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using CoreTests::Contains;
using CoreTests::Count;
using QV::Graphics::IShaderProgram;

// The fragment text of the multi-channel XDoG passes, kept by the recording device (which compiles it for
// real).
class CFloatFlowFieldXDoGTextTest : public QV::Testing::GLTest {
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

  std::string Single(EThresholdingFunction type, double k, int size, bool threshold, const CXDoGPass0& pass0,
                     const std::vector<int>& components, const std::vector<int>& outputs, EOutputMethod method,
                     EEVSamplingStepSize step, const CVariance& variance = CVariance()) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFloatFlowFieldXDoGSinglePassShader(
        program, type, 1.0, k, size, threshold, false, 1.0, 20.0f, 0.1f, 0.0f, pass0, 1.0f, false, false, 0.0f, 0.5f,
        0.1f, 0.5f, components, outputs, method, variance, false, false, 8, EShaderPrecision::Highp,
        EShaderPrecision::Highp, step);
    EXPECT_NE(program, nullptr);
    if (program != nullptr) m_device->Delete(program);
    return m_device->FragmentText();
  }
  std::string Smooth(EThresholdingFunction type, int size, const std::vector<int>& components, bool uniforms,
                     bool hardStep) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFloatFlowFieldXDoGPass1Shader(program, type, 1.0, size, 1.0, components, 0.1f, 0.0f, 1.0f,
                                                         uniforms, hardStep, 0.25f, 0.75f, 0.1f, 0.5f, false, 1, false,
                                                         0.0f, true, 8, EShaderPrecision::Highp,
                                                         EEVSamplingStepSize::Eigenvector, 1.0f);
    EXPECT_NE(program, nullptr);
    if (program != nullptr) m_device->Delete(program);
    return m_device->FragmentText();
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
};

TEST_F(CFloatFlowFieldXDoGTextTest, SamplingFormsAndDefaults) {
  const CXDoGPass0 pass0;
  // k 1.0 means 1.6; size -1 gives 9 taps (5 * 1.6 = 8, made odd): four pairs around the centre.
  const std::string combined = Single(EThresholdingFunction::SoftThreshold, 1.0, -1, true, pass0, {0, 1, 2},
                                      {0, 1, 2}, EOutputMethod::MinimumAll, EEVSamplingStepSize::Eigenvector);
  EXPECT_TRUE(Contains(combined, "    vec2 eigenvector = readMajorEigenvector(img1, vTexture0);\n"
                                 "    vec3 c0 = texture(img0, vTexture0).rgb;\n"
                                 "    eigenvector *= uInvTextureDimensions;\n"))
      << combined;
  EXPECT_EQ(Count(combined, "    u += (c1 + c2) * "), 4);
  EXPECT_EQ(Count(combined, "    tn -= eigenvector;\n"), 3);
  EXPECT_FALSE(Contains(combined, "xDogOffset"));
  EXPECT_TRUE(Contains(combined, "    u.r = min(u.r, min(u.g, u.b));\n    float T = xDoGThresholdSmoothstep(u.r);\n"));
  EXPECT_TRUE(Contains(combined, "    fragColor = vec4(T);\n}\n"));

  // Nonlinear out off: two sums, converted to linear values, then combined.
  CXDoGPass0 linearOut;
  linearOut.m_nonlinearOutEnable = false;
  const std::string twoSums = Single(EThresholdingFunction::HardThreshold, 1.6, 5, true, linearOut, {0, 1}, {0, 1},
                                     EOutputMethod::Multiply, EEVSamplingStepSize::Eigenvector);
  EXPECT_TRUE(Contains(twoSums, "    vec2 temp = c1 + c2;\n")) << twoSums;
  EXPECT_EQ(Count(twoSums, "    temp = c1 + c2;\n"), 1);
  EXPECT_TRUE(Contains(twoSums, "    u0 = nonlinearToLinearToneCurve(u0);\n    u1 = nonlinearToLinearToneCurve(u1);\n"
                                "    vec2 u = (("));
  // Method 1 over rg: 1.0 into the other channels, then the tones into rg.
  EXPECT_TRUE(Contains(twoSums, "    fragColor.ba = vec2(1.0);\n    fragColor.rg = T;\n}\n"));

  // The loop form: the bound and the two exponent factors in single precision.
  const std::string loop = Single(EThresholdingFunction::SoftThreshold, 1.6, 7, false, pass0, {3}, {3},
                                  EOutputMethod::MinimumAll, EEVSamplingStepSize::UnitStepLoop);
  EXPECT_FALSE(Contains(loop, "eigenvector *= uInvTextureDimensions")) << loop;
  EXPECT_TRUE(Contains(loop, "for (float d = ds; d <= 3.25; d += ds)"));
  EXPECT_TRUE(Contains(loop, "exp2(-0.721348 * dSquared)"));
  EXPECT_TRUE(Contains(loop, "exp2(-0.281776 * dSquared)"));
  EXPECT_TRUE(Contains(loop, "    fragColor = vec4(u);\n}\n"));
}

TEST_F(CFloatFlowFieldXDoGTextTest, LoopFormOffsetAndMaskUseTheirUnits) {
  CXDoGPass0 pass0;
  pass0.m_offsetEquation = CXDoGPass0::EOffsetEquation::MinusK;
  // Type 7, p 20: the averages are weighted 100 and 2000, so the offset is scaled by -1900.
  CVariance mask;
  mask.m_enable = true;
  mask.m_components = {0};
  const std::string loop = Single(EThresholdingFunction::NoThreshold, 1.6, 5, true, pass0, {0}, {0},
                                  EOutputMethod::MinimumAll, EEVSamplingStepSize::UnitStepLoop, mask);
  EXPECT_TRUE(Contains(loop, "    u -= xDogOffset(uOffsetK, -1900.0);\n")) << loop;
  EXPECT_TRUE(Contains(loop, "varianceComputation(img0, eigenvector * uInvTextureDimensions, vTexture0);\n"));
}

TEST_F(CFloatFlowFieldXDoGTextTest, SmoothingPassText) {
  // One tap: no walk, no flow sampler; the pixel's own value is thresholded.
  const std::string one = Smooth(EThresholdingFunction::HardThreshold, 1, {0}, false, false);
  EXPECT_FALSE(Contains(one, "img1")) << one;
  EXPECT_FALSE(Contains(one, "uInvTextureDimensions"));
  EXPECT_TRUE(Contains(one, "    float u = texture(img0, vTexture0).r;\n"));
  // Two channels: the product of the tones, or with the negated soft threshold their minimum.
  const std::string product = Smooth(EThresholdingFunction::HardThreshold, 5, {0, 1}, false, false);
  EXPECT_TRUE(Contains(product, "    vec2 u = streamlineIntegration(img0, img1, vTexture0, uInvTextureDimensions);\n"));
  EXPECT_TRUE(Contains(product, "    fragColor = vec4(T.r * T.g);\n}\n")) << product;
  EXPECT_TRUE(Contains(Smooth(EThresholdingFunction::NegatedSoft, 5, {0, 1, 2}, false, false),
                       "    fragColor = vec4(min(T.r, min(T.g, T.b)));\n}\n"));
  // Three-tone uniforms only with the step form.
  EXPECT_FALSE(Contains(Smooth(EThresholdingFunction::ThreeTones, 5, {0}, true, false), "uniform float uEdge0"));
  EXPECT_TRUE(Contains(Smooth(EThresholdingFunction::ThreeTones, 5, {0}, true, true), "uniform float uEdge0"));
  // Sizes 9 and 15 are trimmed to the 7 taps that weigh more than 0.001: the same walk as size 7.
  const std::string seven = Smooth(EThresholdingFunction::HardThreshold, 7, {0}, false, false);
  EXPECT_EQ(Smooth(EThresholdingFunction::HardThreshold, 9, {0}, false, false), seven);
  EXPECT_EQ(Smooth(EThresholdingFunction::HardThreshold, 15, {0}, false, false), seven);
  EXPECT_NE(Smooth(EThresholdingFunction::HardThreshold, 5, {0}, false, false), seven);
}

}  // namespace
}  // namespace QV::Shaders
