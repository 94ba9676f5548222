#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/flowfield/QVVariance.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using CoreTests::Contains;
using CoreTests::Count;
using QV::Graphics::IShaderProgram;

// The main texts of the tone-mapping programs, kept by the recording device (which compiles them for real).
class CToneMappingXDoGTextTest : public QV::Testing::GLTest {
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

  std::string FlowField(int n, const std::vector<int>& process, const std::vector<int>& keep,
                        const std::string& output, float colorMatrixStrength, EGrayType grayType) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateToneMappingFlowFieldXDoGShader(program, 1.0, 1.6, n, 1.0, 2.0f, process, keep, output,
                                                          colorMatrixStrength, true, false, CVariance(), true, grayType,
                                                          EColorSpace::SRGB, false, false, EIlluminant::D65, 8,
                                                          EShaderPrecision::Highp, EEVSamplingStepSize::Eigenvector);
    return Done(program);
  }
  std::string FromAlpha(int n, EToneMappingColorFrom method, bool darkenBrighten) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateToneMappingFromAlphaFlowFieldXDoGShader(
        program, 1.0, 1.6, n, 1.0, 2.0f, 2.0f, {0, 1, 2, 3}, EToneMappingInputAlpha::FromColor,
        EToneMappingOutputAlpha::Source, method, 1.0f, darkenBrighten, CVariance(), true, 8, EShaderPrecision::Highp,
        true, false);
    return Done(program);
  }
  std::string Done(IShaderProgram* program) {
    EXPECT_NE(program, nullptr);
    if (program == nullptr) return {};
    m_device->Delete(program);
    return m_device->FragmentText();
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
};

TEST_F(CToneMappingXDoGTextTest, PairsAndChannels) {
  const std::string three = FlowField(3, {3}, {0, 1, 2}, "vec4(c0.rgb, difference)", 1.0f, EGrayType::None);
  EXPECT_TRUE(Contains(three, "    vec4 c0 = texture(img0, vTexture0);\n")) << three;
  EXPECT_TRUE(Contains(three, "    float difference = c0.a * "));
  EXPECT_TRUE(Contains(three, "    float cn = texture(img0, tn).a;\n    float cp = texture(img0, tp).a;\n"));
  EXPECT_FALSE(Contains(three, "tn -= majorEigenvector"));
  EXPECT_TRUE(Contains(three, "    fragColor = vec4(c0.rgb, difference);\n}\n"));

  const std::string five = FlowField(5, {0, 1, 2, 3}, {}, "difference", 1.0f, EGrayType::Luma);
  EXPECT_EQ(Count(five, "vec4 cn = "), 1) << five;
  EXPECT_EQ(Count(five, "cn = texture(img0, tn);"), 2);
  EXPECT_TRUE(Contains(five, "    vec4 difference = c0 * "));
  // Colour matrix strength 1 adds nothing; the grey value needs exactly rgb.
  EXPECT_FALSE(Contains(five, "float a ="));
  EXPECT_EQ(five, FlowField(5, {0, 1, 2, 3}, {}, "difference", 1.0f, EGrayType::None));

  const std::string grey = FlowField(5, {0, 1, 2}, {3}, "vec4(difference, a)", 0.5f, EGrayType::Luma);
  EXPECT_TRUE(Contains(grey, "    float a = ")) << grey;
  EXPECT_NE(grey, FlowField(5, {0, 1, 2}, {3}, "vec4(difference, a)", 1.0f, EGrayType::Luma));
}

TEST_F(CToneMappingXDoGTextTest, FromAlphaSamplesAndColourSteps) {
  const std::string one = FromAlpha(1, EToneMappingColorFrom::Ratio, true);
  EXPECT_FALSE(Contains(one, "c1_0")) << one;
  EXPECT_TRUE(Contains(one, "    difference.a = a0 * 1.0;\n")) << one;

  const std::string five = FromAlpha(5, EToneMappingColorFrom::HSVSaturationValue, false);
  EXPECT_TRUE(Contains(five, "    vec4 c2_1 = texture(img0, tp);\n")) << five;
  EXPECT_TRUE(Contains(five, "    vec2 a0 = hsv.gb;\n"));
  EXPECT_TRUE(Contains(five, "    vec2 a2_0 = rgbToXSV(c2_0.rgb);\n"));
  EXPECT_TRUE(Contains(five, "    difference.r = hsv.r;\n"));
  EXPECT_TRUE(Contains(five, "    difference.rgb = hsvToRGB(difference.rgb);\n"));
  EXPECT_TRUE(Contains(five, "    difference.a = c0.a;\n    fragColor = difference;\n}\n"));
}

}  // namespace
}  // namespace QV::Shaders
