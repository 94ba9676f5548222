#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace CShaderProgramsFlowFieldGeneratorsTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using Source = CStructureTensorSobel::ESource;
using Generator = std::function<void(IShaderProgram*&)>;

constexpr EShaderPrecision kHigh = EShaderPrecision::Highp;
constexpr EShaderPrecision kMedium = EShaderPrecision::Mediump;
constexpr EShaderPrecision kLow = EShaderPrecision::Lowp;

// Generators on the recording device: its programs are compiled for real, and it keeps the two texts of
// the last one.
class CFlowFieldGeneratorsTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
  }
  void TearDown() override {
    Clear();
    m_device.reset();
    GLTest::TearDown();
  }
  void Clear() {
    if (m_slot != nullptr) m_device->Delete(m_slot);
    m_slot = nullptr;
  }
  bool Builds(const Generator& generator) {
    Clear();
    generator(m_slot);
    return m_slot != nullptr;
  }
  bool FragmentHas(const std::string& text) const { return m_device->FragmentText().find(text) != std::string::npos; }
  bool VertexHas(const std::string& text) const { return m_device->VertexText().find(text) != std::string::npos; }

  static Generator Sobel(Source source, std::vector<int> components, bool threshold, bool fill, bool scaleSobel,
                         EColorSpace colorSpace = EColorSpace::SRGB) {
    return [=](IShaderProgram*& slot) {
      CStructureTensorSobel stage;
      stage.m_source = source;
      stage.m_components = components;
      stage.m_scaleSobelEnable = scaleSobel;
      CShaderPrograms::CreateFloatStructureTensorSobelShader(slot, threshold, fill, false, colorSpace, true, false,
                                                             EIlluminant::D65, stage, 9, kLow, kHigh);
    };
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  IShaderProgram* m_slot = nullptr;
};

TEST_F(CFlowFieldGeneratorsTest, EveryStructureTensorSobelVariantCompiles) {
  for (int source = 0; source <= 8; ++source) {
    for (int flags = 0; flags < 4; ++flags) {
      const bool threshold = (flags & 1) != 0;
      const bool fill = (flags & 2) != 0;
      for (bool scale : {false, true}) {
        EXPECT_TRUE(Builds(Sobel(static_cast<Source>(source), {3}, threshold, fill, scale)))
            << "source " << source << " threshold " << threshold << " fill " << fill << " scale " << scale;
      }
    }
    EXPECT_TRUE(Builds(Sobel(static_cast<Source>(source), {0, 1, 2}, true, false, true, EColorSpace::DisplayP3)))
        << "Display P3, source " << source;
  }
  for (int from = 0; from <= 4; ++from) {
    for (bool scale : {false, true}) {
      EXPECT_TRUE(Builds([&](IShaderProgram*& slot) {
        CShaderPrograms::CreateUByteStructureTensorSobelShader(slot, scale, static_cast<EStructureTensorSobelFrom>(from),
                                                               EColorSpace::SRGB, EIlluminant::D65, 8, kLow, kHigh);
      })) << "from " << from;
    }
  }
  for (int n : {3, 5, 9}) {
    const std::vector<double> weights(static_cast<std::size_t>(n), 1.0 / n);
    for (int limit : {8, 4}) {
      EXPECT_TRUE(Builds([&](IShaderProgram*& slot) {
        CShaderPrograms::CreateUByteStructureTensorSmoothingShader(slot, n, weights, true, limit, kHigh);
      })) << "n " << n << " limit " << limit;
    }
  }
}

TEST_F(CFlowFieldGeneratorsTest, SobelTextsFollowTheSource) {
  ASSERT_TRUE(Builds(Sobel(Source::Components, {3}, true, false, false)));
  EXPECT_TRUE(FragmentHas("    float c0 = texture(img0, vTexture0).a;\n"));
  EXPECT_TRUE(FragmentHas("    float u = (0.183 * (c0 + c1 - c2 - c3)) + (0.634 * (c4 - c5));\n"));
  EXPECT_TRUE(FragmentHas("    float v = (0.183 * (c2 + c0 - c3 - c1)) + (0.634 * (c6 - c7));\n"));
  EXPECT_TRUE(FragmentHas("    egf.xyz = vec3(u * u, v * v, u * v);\n"));
  EXPECT_TRUE(FragmentHas("egf.w = step(uTauR, b + r);"));
  EXPECT_FALSE(FragmentHas("vTexture8"));

  ASSERT_TRUE(Builds(Sobel(Source::Components, {0, 1, 2}, false, false, false)));
  EXPECT_TRUE(FragmentHas("    vec3 c7 = texture(img0, vTexture7).rgb;\n"));
  EXPECT_TRUE(FragmentHas("    egf.xyz = vec3(dot(u, u), dot(v, v), dot(u, v));\n"));
  EXPECT_TRUE(FragmentHas("    egf.w = 1.0;\n"));
  EXPECT_FALSE(FragmentHas("step(uTauR"));

  ASSERT_TRUE(Builds(Sobel(Source::IPT, {3}, true, false, false)));
  EXPECT_TRUE(FragmentHas("    vec4 c0 = texture(img0, vTexture0);\n"));
  EXPECT_TRUE(FragmentHas("    vec3 ipt0 = rgbToIPT(c0.rgb);\n"));

  // A second input: nine samples and the previous tensor at the centre.
  ASSERT_TRUE(Builds(Sobel(Source::Components, {3}, true, true, false)));
  EXPECT_TRUE(FragmentHas("uniform mediump sampler2D img1;\n"));
  EXPECT_TRUE(FragmentHas("    vec3 lastEGF = texture(img1, vTexture8).xyz;\n"));
  EXPECT_TRUE(FragmentHas("        egf = vec4(lastEGF, 1.0);\n"));
  EXPECT_TRUE(VertexHas("    vTexture8 = textureCenter;\n"));

  ASSERT_TRUE(Builds(Sobel(Source::LABDE2000AndHK, {3}, true, false, true)));
  EXPECT_TRUE(FragmentHas("    lab3.yz *= deltaEDE2000ChromaScale(lab8, lab3);\n"));
  EXPECT_TRUE(FragmentHas("    lab3.x = labToLEAL(lab3);\n"));
  EXPECT_TRUE(FragmentHas("    minLength(u.b, v.b);\n"));
}

TEST_F(CFlowFieldGeneratorsTest, EverySmoothingVariantCompiles) {
  struct Case {
    EIsotropicSmootingEquation equation;
    double parameter;
    int n;
    std::vector<int> process;
    std::vector<int> keep;
    std::string output;
    bool edge;
    int limit;
  };
  const std::vector<Case> cases = {
      {EIsotropicSmootingEquation::Gaussian, 1.0, 11, {0, 1, 2, 3}, {}, "v", false, 8},
      {EIsotropicSmootingEquation::Gaussian, 1.0, 11, {0, 1, 2, 3}, {}, "v", false, 3},
      {EIsotropicSmootingEquation::Gaussian, 2.0, 21, {0, 1, 2}, {3}, "vec4(v, c0.a)", true, 8},
      {EIsotropicSmootingEquation::Box, 0.0, 4 + 1, {3}, {}, "vec4(v)", false, 8},
      {EIsotropicSmootingEquation::Tent, 0.0, 7, {0, 1}, {}, "vec4(v, 0.0, 1.0)", false, 2},
      {EIsotropicSmootingEquation::DualExponential, 1.5, 9, {0, 1, 2}, {}, "vec4(v, 1.0)", true, 8},
  };
  for (const Case& c : cases) {
    for (bool vertical : {false, true}) {
      EXPECT_TRUE(Builds([&](IShaderProgram*& slot) {
        CShaderPrograms::CreateIsotropicSmoothingShader(slot, c.equation, c.parameter, c.n, 1.0, c.process, c.keep,
                                                        c.output, "", vertical, c.edge, kMedium, c.limit, kHigh);
      })) << "equation " << static_cast<int>(c.equation) << " n " << c.n << " limit " << c.limit;
    }
  }
  const EGrayType greys[] = {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::LinearLuminance,
                             EGrayType::Alpha, EGrayType::DecodedAlpha};
  for (EGrayType grey : greys) {
    for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3}) {
      for (int saturation : {-1, 0, 2}) {
        EXPECT_TRUE(Builds([&](IShaderProgram*& slot) {
          CShaderPrograms::CreateRGBToSGShader(slot, space, true, false, EIlluminant::D65, grey, saturation, true, 1, 8,
                                               kLow, kHigh);
        })) << "grey " << static_cast<int>(grey) << " saturation " << saturation;
      }
    }
  }
}

TEST_F(CFlowFieldGeneratorsTest, SaturationGreyChannels) {
  ASSERT_TRUE(Builds([&](IShaderProgram*& slot) {
    CShaderPrograms::CreateRGBToSGShader(slot, EColorSpace::SRGB, true, false, EIlluminant::D65, EGrayType::Alpha, 0,
                                         true, 1, 8, kLow, kHigh);
  }));
  EXPECT_TRUE(FragmentHas("    fragColor = vec4(saturation, c0.a, 0.0, 0.0);\n"));
  EXPECT_TRUE(FragmentHas("saturation = xDoGSaturation(c0.a, saturation, uSaturationExponent);"));
  // Both indices the same: the saturation wins and the grey goes nowhere.
  ASSERT_TRUE(Builds([&](IShaderProgram*& slot) {
    CShaderPrograms::CreateRGBToSGShader(slot, EColorSpace::DisplayP3, true, false, EIlluminant::D65,
                                         EGrayType::NonlinearLuminance, 2, false, 2, 8, kLow, kHigh);
  }));
  EXPECT_TRUE(FragmentHas("    fragColor = vec4(0.0, 0.0, saturation, 0.0);\n"));
  EXPECT_TRUE(FragmentHas("    c0.a = displayP3ToNonlinearY(c0.rgb);\n"));
  EXPECT_FALSE(FragmentHas("uSaturationExponent"));
}

TEST_F(CFlowFieldGeneratorsTest, EvenKernelWithoutKeepKeepsTheCentreInTheVertexStage) {
  // A box of width 4 folds into an even number of weights: no centre tap.
  ASSERT_TRUE(Builds([&](IShaderProgram*& slot) {
    CShaderPrograms::CreateIsotropicSmoothingShader(slot, EIsotropicSmootingEquation::Gaussian, 1.0, 5, 1.0,
                                                    {0, 1, 2, 3}, {}, "v", "", false, false, kMedium, 8, kHigh);
  }));
  const bool centreTap = FragmentHas(" c0 = ");
  EXPECT_EQ(VertexHas("    vec2 textureCenter = (0.5 * gl_Position.xy) + 0.5;\n"), !centreTap);
  EXPECT_TRUE(FragmentHas("    vec4 v = ("));
}

TEST_F(CFlowFieldGeneratorsTest, EveryFlowFieldProgramCompiles) {
  const std::vector<std::pair<std::string, Generator>> generators = {
      {"restrict", [](IShaderProgram*& s) { CShaderPrograms::CreateGPU4RestrictShader(s, 4, kMedium, kHigh); }},
      {"relax", [](IShaderProgram*& s) { CShaderPrograms::CreateGPU4RelaxShader(s, 1, kMedium, kHigh); }},
      {"relax perturbed",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateGPU4RelaxWithStructureTensorPerturbationShader(s, 0.5f, true, 2, kHigh);
       }},
      {"relax perturbed from origin",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateGPU4RelaxWithStructureTensorPerturbationShader(s, 2.0f, false, 8, kHigh);
       }},
      {"jacobi", [](IShaderProgram*& s) { CShaderPrograms::CreateGPU4JacobiStepShader(s, 5, kMedium, kHigh); }},
      {"anisotropic",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(s, false, 1.0, -1, 2.0, 8, kHigh);
       }},
      {"anisotropic few varyings",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(s, false, 1.0, 7, 1.0, 2, kHigh);
       }},
      {"flow field", [](IShaderProgram*& s) { CShaderPrograms::CreateGPU4FlowFieldShader(s, 1, kHigh); }},
      {"tensor perturbation",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateFlowFieldStructureTensorPerturbationShader(s, 1.0f, false, true, 2, kHigh);
       }},
      {"vector perturbation",
       [](IShaderProgram*& s) { CShaderPrograms::CreateFlowFieldVectorPerturbationShader(s, 1.0f, false, false, 2, kHigh); }},
      {"vector quantization",
       [](IShaderProgram*& s) { CShaderPrograms::CreateFlowFieldVectorQuantizationShader(s, false, 1, kHigh); }},
      {"tensor quantization",
       [](IShaderProgram*& s) { CShaderPrograms::CreateFlowFieldStructureTensorQuantizationShader(s, false, 1, kHigh); }},
      {"tensor view",
       [](IShaderProgram*& s) { CShaderPrograms::CreateGPU4FlowFieldVisualizeStructureTensorShader(s, 1, kHigh); }},
  };
  for (const auto& [name, generator] : generators) EXPECT_TRUE(Builds(generator)) << name;
  for (bool tensor : {false, true}) {
    for (bool minor : {false, true}) {
      for (const std::vector<int>& list : {std::vector<int>{3}, std::vector<int>{0, 1, 2}, std::vector<int>{0, 1, 2, 3}}) {
        EXPECT_TRUE(Builds([&](IShaderProgram*& s) {
          CShaderPrograms::CreateFlowFieldImagePerturbationShader(s, tensor, minor, true, list, 2, kHigh, true);
        })) << "image perturbation tensor " << tensor << " minor " << minor << " channels " << list.size();
      }
    }
  }
}

TEST_F(CFlowFieldGeneratorsTest, FramebufferFetchVariantsCompileWhereTheDeviceHasIt) {
  if (!m_device->ShaderFramebufferFetch()) GTEST_SKIP() << "no framebuffer fetch on this device";
  EXPECT_TRUE(Builds(
      [](IShaderProgram*& s) { CShaderPrograms::CreateFlowFieldStructureTensorPerturbationShader(s, 1.0f, true, true, 1, kHigh); }));
  EXPECT_TRUE(Builds([](IShaderProgram*& s) {
    CShaderPrograms::CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(s, true, 1.0, 7, 1.0, 8, kHigh);
  }));
  EXPECT_TRUE(Builds([](IShaderProgram*& s) { CShaderPrograms::CreateFlowFieldVectorQuantizationShader(s, true, 1, kHigh); }));
}

TEST_F(CFlowFieldGeneratorsTest, BadKernelsAndLimitsAreRefusedUpFront) {
  struct Case {
    std::string name;
    Generator generator;
    std::string log;
  };
  const std::vector<double> three(3, 1.0 / 3.0);
  const std::vector<Case> cases = {
      {"even smoothing size",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateIsotropicSmoothingShader(s, EIsotropicSmootingEquation::Gaussian, 1.0, 4, 1.0, {0}, {},
                                                         "vec4(v)", "", false, false, kMedium, 8, kHigh);
       },
       "kernel size 4"},
      {"negative smoothing size",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateIsotropicSmoothingShader(s, EIsotropicSmootingEquation::Gaussian, 1.0, -1, 1.0, {0}, {},
                                                         "vec4(v)", "", false, false, kMedium, 8, kHigh);
       },
       "kernel size -1"},
      {"equation out of range",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateIsotropicSmoothingShader(s, static_cast<EIsotropicSmootingEquation>(4), 1.0, 5, 1.0,
                                                         {0}, {}, "vec4(v)", "", false, false, kMedium, 8, kHigh);
       },
       "equation 4"},
      {"zero standard deviation",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateIsotropicSmoothingShader(s, EIsotropicSmootingEquation::Gaussian, 0.0, 5, 1.0, {0}, {},
                                                         "vec4(v)", "", false, false, kMedium, 8, kHigh);
       },
       "kernel parameter"},
      {"even byte smoothing",
       [three](IShaderProgram*& s) { CShaderPrograms::CreateUByteStructureTensorSmoothingShader(s, 4, three, false, 8, kHigh); },
       "4 taps"},
      {"byte smoothing short of weights",
       [three](IShaderProgram*& s) { CShaderPrograms::CreateUByteStructureTensorSmoothingShader(s, 5, three, false, 8, kHigh); },
       "5 taps"},
      {"even anisotropic size",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(s, false, 1.0, 6, 1.0, 8, kHigh);
       },
       "kernel size 6"},
      {"restrict limit",
       [](IShaderProgram*& s) { CShaderPrograms::CreateGPU4RestrictShader(s, 3, kMedium, kHigh); }, "varying limit of 3"},
      {"jacobi limit",
       [](IShaderProgram*& s) { CShaderPrograms::CreateGPU4JacobiStepShader(s, 4, kMedium, kHigh); }, "varying limit of 4"},
      {"grey type",
       [](IShaderProgram*& s) {
         CShaderPrograms::CreateRGBToSGShader(s, EColorSpace::SRGB, true, false, EIlluminant::D65,
                                              EGrayType::Lightness, 0, false, 1, 8, kLow, kHigh);
       },
       "grey type 4"},
      {"empty component list",
       Sobel(Source::Components, {}, true, false, false), "no valid channel"},
  };
  for (const Case& c : cases) {
    CLogCapture log;
    const int asked = m_device->ProgramsAsked();
    EXPECT_FALSE(Builds(c.generator)) << c.name;
    EXPECT_EQ(m_device->ProgramsAsked(), asked) << c.name << ": nothing may reach the device";
    EXPECT_EQ(log.Count(c.log), 1) << c.name;
  }
}

TEST_F(CFlowFieldGeneratorsTest, QuantizationParameters) {
  ASSERT_TRUE(Builds([](IShaderProgram*& s) { CShaderPrograms::CreateFlowFieldVectorQuantizationShader(s, false, 1, kHigh); }));
  CLogCapture log;
  CShaderPrograms::SetQuantizationParametersUniform(m_slot, 0);
  EXPECT_EQ(log.Count("refused 0 directions"), 1);
  IShaderProgram* empty = nullptr;
  CShaderPrograms::SetQuantizationParametersUniform(empty, 4);
  EXPECT_EQ(empty, nullptr);
}

TEST_F(CFlowFieldGeneratorsTest, ProgramSetFillsOnlyEmptySlotsAndFollowsWhereThePerturbationActs) {
  CStructureTensorSobel stage;
  const auto build = [&](IShaderProgram* (&slots)[13], EGPU4FlowFieldAs as) {
    CShaderPrograms::CreateGPU4FlowFieldShaders(slots[0], slots[1], slots[2], slots[3], slots[4], slots[5], slots[6],
                                                slots[7], slots[8], slots[9], slots[10], slots[11], slots[12], 1.0, -1,
                                                2.0, as, stage, 0.5f, 0.5f, true, EColorSpace::SRGB, true, false,
                                                EIlluminant::D65, false, 16, kLow, kHigh);
  };
  const auto release = [&](IShaderProgram* (&slots)[13]) {
    for (IShaderProgram*& program : slots) {
      if (program != nullptr) m_device->Delete(program);
      program = nullptr;
    }
  };
  for (EGPU4FlowFieldAs as : {EGPU4FlowFieldAs::Vector, EGPU4FlowFieldAs::StructureTensor, EGPU4FlowFieldAs::None}) {
    IShaderProgram* slots[13] = {};
    build(slots, as);
    for (int i = 0; i < 11; ++i) {
      // Slot 8 needs framebuffer fetch.
      if (i == 8 && !m_device->ShaderFramebufferFetch()) continue;
      EXPECT_NE(slots[i], nullptr) << "slot " << i;
    }
    const bool perturbed = as != EGPU4FlowFieldAs::None;
    EXPECT_EQ(slots[11] != nullptr, perturbed);
    EXPECT_EQ(slots[12] != nullptr, perturbed);
    if (perturbed) {
      // The quantization program is the last one built.
      EXPECT_EQ(FragmentHas("structureTensorToMinorEigenvector(egf.xyz)"), as == EGPU4FlowFieldAs::StructureTensor);
    }
    // A complete set asks the device for nothing; an emptied slot is rebuilt alone.
    if (as == EGPU4FlowFieldAs::StructureTensor) {
      IShaderProgram* fetch = slots[8];
      // Without framebuffer fetch slot 8 cannot be built: mark it filled (borrowing slot 9's program).
      if (slots[8] == nullptr) slots[8] = slots[9];
      const int asked = m_device->ProgramsAsked();
      build(slots, as);
      EXPECT_EQ(m_device->ProgramsAsked(), asked);
      m_device->Delete(slots[10]);
      slots[10] = nullptr;
      build(slots, as);
      EXPECT_EQ(m_device->ProgramsAsked(), asked + 1);
      EXPECT_NE(slots[10], nullptr);
      slots[8] = fetch;
    }
    release(slots);
  }
}

}  // namespace CShaderProgramsFlowFieldGeneratorsTests
}  // namespace QV::Shaders
