#include <gtest/gtest.h>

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
using CoreTests::kLinear;
using CoreTests::kNearest;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Math::CMatrix4;
using QV::Math::CVector2;

// ---- Texture matrices

// Where the centre of destination texel i lands in source texels along one axis of the matrix.
double SourceTexel(const CMatrix4<float>& m, bool xAxis, int i, int destination, int source) {
  const double u = (i + 0.5) / destination;
  const double scale = xAxis ? m.m[0] : m.m[5];
  const double offset = xAxis ? m.m[12] : m.m[13];
  return (offset + scale * u) * source - 0.5;
}

TEST(CRenderPyramidMatrices, ParametersOfTheWorkedExamples) {
  struct Case {
    bool reduce;
    int n;
    int m;
    double t, s, h;
  };
  const Case cases[] = {
      {true, 9, 5, -0.1, 10.0 / 9.0, 1.0 / 18.0},
      {true, 10, 5, -0.1, 1.0, 0.05},
      {false, 5, 9, -0.5 / 9.0, 0.9, 0.1},
      {false, 5, 10, -0.05, 1.0, 0.1},
  };
  for (const Case& c : cases) {
    float t = 0, s = 0, h = 0;
    CRender::GaussianPyramidModelViewTextureMatrixParameters(c.reduce, c.n, c.m, t, s, h);
    EXPECT_FLOAT_EQ(t, float(c.t)) << c.n << " -> " << c.m;
    EXPECT_FLOAT_EQ(s, float(c.s)) << c.n << " -> " << c.m;
    EXPECT_FLOAT_EQ(h, float(c.h)) << c.n << " -> " << c.m;
  }
}

// Reduction puts destination texel i on the centre of source texel 2i (the last texel of an even source is
// skipped); expansion on source position i / 2.
TEST(CRenderPyramidMatrices, TexelsLandWhereThePyramidNeedsThem) {
  for (int n : {9, 10}) {
    const CMatrix4<float> m = CRender::GaussianPyramidReduceByHalfModelViewTextureMatrix(n, n, 5, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(SourceTexel(m, true, i, 5, n), 2.0 * i, 1e-5) << n;
      EXPECT_NEAR(SourceTexel(m, false, i, 5, n), 2.0 * i, 1e-5) << n;
    }
  }
  for (int m : {9, 10}) {
    const CMatrix4<float> e = CRender::GaussianPyramidExpandModelViewTextureMatrix(5, 5, m, m);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(SourceTexel(e, true, i, m, 5), 0.5 * i, 1e-5) << m;
  }
}

TEST(CRenderPyramidMatrices, OneAxisReductionPicksItsAxisByTheWidths) {
  const CMatrix4<float> identity = CMatrix4<float>().Identity();
  // Equal widths: only y changes.
  const CMatrix4<float> y = CRender::GaussianPyramidReduceModelViewTextureMatrix(8, 9, 8, 5);
  EXPECT_EQ(y.m[0], 1.0f);
  EXPECT_EQ(y.m[12], 0.0f);
  EXPECT_FLOAT_EQ(y.m[5], 10.0f / 9.0f);
  // Different widths: only x, though the heights differ too.
  const CMatrix4<float> x = CRender::GaussianPyramidReduceModelViewTextureMatrix(10, 9, 5, 5);
  EXPECT_EQ(x.m[5], 1.0f);
  EXPECT_EQ(x.m[13], 0.0f);
  EXPECT_FLOAT_EQ(x.m[0], 1.0f);
  EXPECT_FLOAT_EQ(x.m[12], 0.05f - 0.1f);
  for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 14, 15}) {
    EXPECT_EQ(x.m[k], identity.m[k]) << k;
    EXPECT_EQ(y.m[k], identity.m[k]) << k;
  }
}

// Sizes without a map leave that axis alone instead of dividing by zero.
TEST(CRenderPyramidMatrices, DegenerateDestinationsLeaveTheAxisAlone) {
  CLogCapture log;
  const CMatrix4<float> r = CRender::GaussianPyramidReduceByHalfModelViewTextureMatrix(2, 8, 1, 4);
  EXPECT_EQ(r.m[0], 1.0f);
  EXPECT_EQ(r.m[12], 0.0f);
  EXPECT_FLOAT_EQ(r.m[5], 1.0f);  // 8 to 4 texels: (8 - 2) 4 / (3 8)
  const CMatrix4<float> e = CRender::GaussianPyramidExpandModelViewTextureMatrix(1, 1, 2, 1);
  for (float v : {e.m[0], e.m[5]}) EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(log.Lines().size(), 3u);
}

// ---- Drivers on the recording device


class CRenderPyramidPassesTest : public QV::Testing::GLTest {
public:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    for (const char* name : {"a", "b", "c"}) m_programs.push_back(m_device->NamedProgram(name));
    m_device->Name(&m_quad, "quad");
    m_device->Name(&m_large, "large");
    m_device->Name(&m_tall, "tall");
    m_device->Name(&m_small, "small");
    m_device->Name(&m_smallGuide, "smallGuide");
  }
  void TearDown() override {
    m_programs.clear();
    m_device.reset();
    GLTest::TearDown();
  }
  IShaderProgram* P(int i) { return m_programs[static_cast<std::size_t>(i)].get(); }
  const Events& Recorded() { return m_device->Recorded(); }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::vector<std::unique_ptr<CRecordingProgram>> m_programs;
  CNoQuad m_quad;
  CSizedTexture m_large{8, 8};
  CSizedTexture m_tall{8, 4};
  CSizedTexture m_small{4, 4};
  CSizedTexture m_smallGuide{4, 4};
};

TEST_F(CRenderPyramidPassesTest, ExpandIsASimpleExpansionThenTwoSmoothingPasses) {
  CRender::GaussianPyramidExpand(m_device.get(), P(0), P(1), CVector2<float>(0.125f, 0.125f), &m_quad, &m_small,
                                 &m_tall, &m_large);
  const Events expected = {
      Pass("large"), Bind(0, "small", kLinear), Uniform("a", "uModelViewProjectionTextureMatrix", "mat4"), Draw("a"),
      Pass("tall"), Bind(0, "large", kNearest), Uniform("b", "uInvTextureDimensions", "0.0 0.125"),
      Uniform("b", "uTextureDimensions", "8.0 4.0"), Draw("b"),
      Pass("large"), Bind(0, "tall", kNearest), Uniform("b", "uInvTextureDimensions", "0.125 0.0"), Draw("b")};
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(CRenderPyramidPassesTest, GuidedReduceOfLevelZero) {
  CRender::GuidedPyramidReduce0(m_device.get(), &m_quad, P(0), P(1), P(2), CVector2<float>(0.25f, 0.5f), &m_tall,
                                &m_large, &m_small);
  const Events expected = {Pass("small"), Bind(0, "large", kNearest), Draw("a"),
                           Pass("tall"), Bind(0, "small", kLinear), Uniform("b", "uInvTextureDimension", "0.5"),
                           Draw("b"),
                           Pass("small"), Bind(0, "tall", kLinear), Uniform("c", "uInvTextureDimension", "0.25"),
                           Draw("c")};
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(CRenderPyramidPassesTest, GuidedReduceOfFurtherLevelsReadsTheGuideBySize) {
  for (bool sameSize : {true, false}) {
    m_device->Recorded().clear();
    CRender::GuidedPyramidReduce1(m_device.get(), P(0), P(1), &m_quad, &m_large, sameSize ? &m_smallGuide : &m_large,
                                  &m_tall, CVector2<float>(0.125f, 0.125f), &m_small);
    const Events expected = {
        Pass("tall"), Bind(0, "large", kLinear), Uniform("a", "uModelViewProjectionTextureMatrix", "mat4"),
        Uniform("a", "uInvTextureDimension", "0.125"), Draw("a"),
        Pass("small"), Bind(0, "tall", kLinear), Bind(1, sameSize ? "smallGuide" : "large", sameSize ? kNearest : kLinear),
        Uniform("b", "uModelViewProjectionTextureMatrix", "mat4"),
        Uniform("b", "uIModelViewProjectionTextureMatrix", "mat4"), Uniform("b", "uInvTextureDimension", "0.125"),
        Draw("b")};
    EXPECT_EQ(Recorded(), expected) << (sameSize ? "guide of the output's size" : "guide of another size");
  }
}

TEST_F(CRenderPyramidPassesTest, MissingPiecesAreRefusedBeforeAnyPass) {
  CLogCapture log;
  CRender::GaussianPyramidSimpleExpand(m_device.get(), nullptr, &m_quad, &m_small, &m_large);
  CRender::GuidedPyramidReduce0(m_device.get(), &m_quad, P(0), P(1), P(2), CVector2<float>(0.25f, 0.5f), nullptr,
                                &m_large, &m_small);
  CRender::GuidedPyramidReduce1(m_device.get(), P(0), P(1), &m_quad, &m_large, &m_small, &m_tall,
                                CVector2<float>(0.125f, 0.125f), &m_small);  // the guide is the output
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace
}  // namespace QV::Shaders
