#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using CoreTests::CNoQuad;
using CoreTests::CRecordingProgram;
using CoreTests::CSizedTexture;
using CoreTests::Events;
using CoreTests::Pass;
using CoreTests::Bind;
using CoreTests::Uniform;
using CoreTests::Draw;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CIVector2;
using QV::Math::CMatrix4;
using QV::Math::CVector2;


bool Has(const Events& events, const std::string& line) {
  return std::find(events.begin(), events.end(), line) != events.end();
}

// The multigrid driver against the recording device: its schedule of passes, binds, uniforms and draws.
// Pyramid of three levels, 16, 8 and 4 texels square, two textures each ("L<level>.<index>").
class CRenderMultigridFlowFieldTest : public QV::Testing::GLTest {
public:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    const char* names[] = {"sobel",     "sobel2",   "restrict", "relax",      "relaxNoise", "jacobi",
                           "vertical",  "horizontal", "anisoFetch", "anisoSampler", "flow",     "bicubic",
                           "perturb",   "passThru"};
    for (const char* name : names) m_programs.push_back(m_device->NamedProgram(name));
    int side = 16;
    for (int level = 0; level < 3; ++level, side /= 2) {
      m_sizes.emplace_back(side, side);
      m_inverseSizes.emplace_back(1.0f / side, 1.0f / side);
      m_levels.emplace_back();
      for (int j = 0; j < 3; ++j) {
        m_textures.push_back(std::make_unique<CSizedTexture>(side, side));
        m_device->Name(m_textures.back().get(), "L" + std::to_string(level) + "." + std::to_string(j));
        if (j < 2) m_levels.back().push_back(m_textures.back().get());
      }
    }
    m_device->Name(&m_quad, "quad");
    m_device->Name(&m_input, "input");
    m_device->Name(&m_noise, "noise");
    m_device->Name(&m_tensorOutput, "tensorOut");
    m_device->Name(&m_flowOutput, "flowOut");
  }
  void TearDown() override {
    m_programs.clear();
    m_device.reset();
    GLTest::TearDown();
  }

  IShaderProgram* P(int index) { return m_programs[static_cast<std::size_t>(index)].get(); }

  struct sOptions {
    bool secondInput = false;
    int working = 0;
    int output = 0;
    float tauR = 0.001f;
    bool scaleTauR = false;
    int jacobi = 1;
    bool smooth = false;
    bool perturbRelax = false;
    EGPU4FlowFieldAs as = EGPU4FlowFieldAs::None;
    ITexture2D* tensorOutput = nullptr;
    ITexture2D* flowOutput = nullptr;
    bool noise = true;
  };

  void Run(const sOptions& o) {
    CRender::GPU4FlowField(m_device.get(), P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10), P(11),
                           P(12), P(13), o.secondInput, o.working, o.output, o.tauR, o.scaleTauR, o.jacobi, false,
                           CVector2<float>(0.0f, 0.0f), &m_quad, m_sizes.data(), m_inverseSizes.data(), &m_input,
                           m_levels, o.noise ? &m_noise : nullptr, CRender::NearestTemplate(), o.tensorOutput,
                           o.flowOutput, nullptr, 1.0f, CVector2<float>(2.0f, 2.0f), o.smooth, o.perturbRelax, o.as,
                           false, CMatrix4<float>());
  }
  const Events& Recorded() { return m_device->Recorded(); }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::vector<std::unique_ptr<CRecordingProgram>> m_programs;
  std::vector<std::unique_ptr<CSizedTexture>> m_textures;
  std::vector<std::vector<ITexture2D*>> m_levels;
  std::vector<CIVector2<int>> m_sizes;
  std::vector<CVector2<float>> m_inverseSizes;
  CNoQuad m_quad;
  CSizedTexture m_input{16, 16};
  CSizedTexture m_noise{4, 4};
  CSizedTexture m_tensorOutput{16, 16};
  CSizedTexture m_flowOutput{16, 16};
};

TEST_F(CRenderMultigridFlowFieldTest, CoarsestWorkingLevelIsTheStructureTensorItself) {
  sOptions options;
  options.working = 2;
  options.output = 2;
  Run(options);
  const Events expected = {
      Pass("L2.0"),
      Bind(0, "input", 5),  // the 16-texel input read into a 4-texel level
      Uniform("sobel", "uModelViewProjectionMatrix", "mat4"),
      Uniform("sobel", "uInvTextureDimensions", "0.25 0.25"),
      Uniform("sobel", "uTauR", "0.001"),
      Draw("sobel"),
  };
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(CRenderMultigridFlowFieldTest, FullSolveFromTheFinestLevel) {
  sOptions options;
  options.jacobi = 2;
  Run(options);
  const Events expected = {
      Pass("L0.0"), Bind(0, "input", 0), Uniform("sobel", "uModelViewProjectionMatrix", "mat4"),
      Uniform("sobel", "uInvTextureDimensions", "0.0625 0.0625"), Uniform("sobel", "uTauR", "0.001"), Draw("sobel"),
      Uniform("restrict", "uModelViewProjectionMatrix", "mat4"),
      Pass("L1.0"), Bind(0, "L0.0", 0), Uniform("restrict", "uImg0HalfInvTextureDimensions", "0.03125 0.03125"),
      Draw("restrict"),
      Pass("L2.0"), Bind(0, "L1.0", 0), Uniform("restrict", "uImg0HalfInvTextureDimensions", "0.0625 0.0625"),
      Draw("restrict"),
      Uniform("jacobi", "uModelViewProjectionMatrix", "mat4"), Uniform("relax", "uModelViewProjectionMatrix", "mat4"),
      // Level 1: relax into the restricted tensor, then two Jacobi steps back into it.
      Pass("L1.0", false), Bind(0, "L2.0", 5), Draw("relax"),
      Uniform("jacobi", "uInvTextureDimensions", "0.125 0.125"),
      Pass("L1.1"), Bind(0, "L1.0", 0), Draw("jacobi"),
      Pass("L1.0"), Bind(0, "L1.1", 0), Draw("jacobi"),
      // Level 0.
      Pass("L0.0", false), Bind(0, "L1.0", 5), Draw("relax"),
      Uniform("jacobi", "uInvTextureDimensions", "0.0625 0.0625"),
      Pass("L0.1"), Bind(0, "L0.0", 0), Draw("jacobi"),
      Pass("L0.0"), Bind(0, "L0.1", 0), Draw("jacobi"),
  };
  EXPECT_EQ(Recorded(), expected);
}

// The painting renderer leaves level 0's first texture empty when its output level is not 0; the scaled
// threshold and the relax noise scale come from the size list, not from that texture.
TEST_F(CRenderMultigridFlowFieldTest, EmptyFinestTextureWithScaledThresholdAndRelaxNoise) {
  m_levels[0][0] = nullptr;
  sOptions options;
  options.working = 1;
  options.output = 1;
  options.scaleTauR = true;
  options.perturbRelax = true;
  options.jacobi = 0;
  Run(options);
  const Events& events = Recorded();
  // (16 / 8)^2 * 0.001.
  EXPECT_TRUE(Has(events, Uniform("sobel", "uTauR", "0.004")));
  // 8 / 16 * factor 1 * noise scale 2.
  EXPECT_TRUE(Has(events, Uniform("relaxNoise", "uNoiseScale", "1.0 1.0")));
  EXPECT_TRUE(Has(events, Bind(1, "noise", 5)));
  EXPECT_TRUE(Has(events, Draw("relaxNoise")));
  EXPECT_FALSE(Has(events, Draw("relax")));
  EXPECT_FALSE(Has(events, Draw("jacobi")));
}

TEST_F(CRenderMultigridFlowFieldTest, SecondInputSkipsTheSolveAndAvoidsTheOutputTexture) {
  m_levels[0][0] = &m_tensorOutput;
  sOptions options;
  options.secondInput = true;
  options.tensorOutput = &m_tensorOutput;
  Run(options);
  const Events expected = {
      Pass("L0.1"),
      Bind(0, "input", 0),
      Bind(1, "tensorOut", 0),
      Uniform("sobel2", "uModelViewProjectionMatrix", "mat4"),
      Uniform("sobel2", "uInvTextureDimensions", "0.0625 0.0625"),
      Uniform("sobel2", "uTauR", "0.001"),
      Draw("sobel2"),
      // The result is not in the output texture yet: it is copied there.
      Pass("tensorOut"),
      Bind(0, "L0.1", 0),
      Draw("passThru"),
  };
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(CRenderMultigridFlowFieldTest, SmoothUpsamplePerturbAndFlowField) {
  sOptions options;
  options.working = 1;
  options.output = 0;
  options.jacobi = 1;
  options.smooth = true;
  options.as = EGPU4FlowFieldAs::Vector;
  options.flowOutput = &m_flowOutput;
  Run(options);
  const Events& events = Recorded();
  // Smoothing at level 1: vertical into the free texture, horizontal back.
  EXPECT_TRUE(Has(events, Uniform("vertical", "uInvTextureDimension", "0.125")));
  EXPECT_TRUE(Has(events, Uniform("horizontal", "uInvTextureDimension", "0.125")));
  // Upsampling into level 0's first texture, then the flow field through the perturbation (no fetch).
  const auto at = [&](const std::string& line) {
    return std::find(events.begin(), events.end(), line) - events.begin();
  };
  ASSERT_TRUE(Has(events, Draw("bicubic")));
  ASSERT_TRUE(Has(events, Draw("flow")));
  ASSERT_TRUE(Has(events, Draw("perturb")));
  EXPECT_LT(at(Draw("bicubic")), at(Draw("flow")));
  EXPECT_TRUE(Has(events, Pass("L0.0")));
  EXPECT_TRUE(Has(events, Pass("L0.1")));
  EXPECT_TRUE(Has(events, Pass("flowOut")));
  EXPECT_TRUE(Has(events, Bind(1, "L0.1", 0)));
  EXPECT_TRUE(Has(events, Uniform("perturb", "uNoiseScale", "2.0 2.0")));
}

TEST_F(CRenderMultigridFlowFieldTest, ThePerturbedTensorIsDrawnIntoTheOutputWithoutACopy) {
  struct Case {
    const char* name;
    int working;
    int output;
    bool outputInPyramid;  // the output is level 0's first texture, as the renderer passes it
    const char* upsampledInto;
    const char* perturbationReads;
  };
  const Case cases[] = {
      {"upsampled to an output in the pyramid", 1, 0, true, "L0.1", "L0.1"},
      {"upsampled to an output outside it", 1, 0, false, "L0.0", "L0.0"},
      {"at the working level", 1, 1, false, nullptr, "L1.0"},
  };
  const auto pyramid = m_levels;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_levels = pyramid;
    if (c.outputInPyramid) m_levels[0][0] = &m_tensorOutput;
    m_device->Recorded().clear();
    sOptions options;
    options.working = c.working;
    options.output = c.output;
    options.jacobi = 0;
    options.as = EGPU4FlowFieldAs::StructureTensor;
    options.tensorOutput = &m_tensorOutput;
    Run(options);
    const Events& events = Recorded();
    const auto at = [&](const std::string& line) { return std::find(events.begin(), events.end(), line); };
    if (c.upsampledInto != nullptr) {
      const auto upsample = at(Draw("bicubic"));
      ASSERT_NE(upsample, events.end());
      EXPECT_TRUE(std::find(events.begin(), upsample, Pass(c.upsampledInto)) != upsample);
    }
    // The perturbation is the last pass: into the output, reading the tensor from elsewhere.
    const auto perturbation = at(Pass("tensorOut"));
    ASSERT_NE(perturbation, events.end());
    EXPECT_EQ(std::count(events.begin(), events.end(), Pass("tensorOut")), 1);
    EXPECT_TRUE(std::find(perturbation, events.end(), Draw("perturb")) != events.end());
    EXPECT_TRUE(std::find_if(perturbation, events.end(), [&](const std::string& line) {
                  return line.rfind("bind 1 " + std::string(c.perturbationReads) + " ", 0) == 0;
                }) != events.end());
    EXPECT_FALSE(Has(events, Draw("passThru")));
  }
}

TEST_F(CRenderMultigridFlowFieldTest, CallsWithMissingPiecesAreRefusedBeforeAnyPass) {
  struct Case {
    const char* name;
    std::function<void(CRenderMultigridFlowFieldTest&, sOptions&)> change;
    const char* log;
  };
  const std::vector<Case> cases = {
      {"working level outside", [](CRenderMultigridFlowFieldTest&, sOptions& o) { o.working = 3; }, "working level 3"},
      {"output above working", [](CRenderMultigridFlowFieldTest&, sOptions& o) { o.output = 1; }, "output level 1"},
      {"missing Jacobi texture",
       [](CRenderMultigridFlowFieldTest& t, sOptions&) { t.m_levels[1][1] = nullptr; }, "texture 1 of level 1"},
      {"relax noise without noise",
       [](CRenderMultigridFlowFieldTest&, sOptions& o) {
         o.perturbRelax = true;
         o.noise = false;
       },
       "noise texture"},
      {"second input without texture", [](CRenderMultigridFlowFieldTest&, sOptions& o) { o.secondInput = true; },
       "second input"},
  };
  const auto pyramid = m_levels;
  for (const Case& c : cases) {
    m_levels = pyramid;
    m_device->Recorded().clear();
    sOptions options;
    c.change(*this, options);
    CLogCapture log;
    Run(options);
    EXPECT_TRUE(Recorded().empty()) << c.name;
    EXPECT_EQ(log.Count(c.log), 1) << c.name;
  }
}

}  // namespace
}  // namespace QV::Shaders
