#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace CRenderBasicPassesTests {

using CoreTests::CNoQuad;
using CoreTests::CRecordingProgram;
using CoreTests::CSizedTexture;
using CoreTests::Events;
using CoreTests::Pass;
using CoreTests::Uniform;
using CoreTests::Draw;
using QV::Foundation::CLogCapture;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::ETextureMinMagFilter;
using QV::Graphics::ETextureMipFilter;
using QV::Graphics::ETextureWrap;
using QV::Math::CVector2;

// The records the recording device and programs write, for the expected schedules.
std::string Bind(const std::string& texture, int key, int type = 1) {
  return "bind 0 " + texture + " key " + std::to_string(key) + " type " + std::to_string(type);
}

// Drivers run against the recording device: the schedule of passes, binds, uniforms and draws is the result.
class CRenderBasicPassesTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    m_first = std::make_unique<CRecordingProgram>("first", m_device->Recorded());
    m_second = std::make_unique<CRecordingProgram>("second", m_device->Recorded());
    m_device->Name(m_first.get(), "first");
    m_device->Name(m_second.get(), "second");
    m_device->Name(&m_quad, "quad");
    m_device->Name(&m_input, "input");
    m_device->Name(&m_intermediate, "intermediate");
    m_device->Name(&m_output, "output");
  }
  void TearDown() override {
    m_first.reset();
    m_second.reset();
    m_device.reset();
    GLTest::TearDown();
  }

  const Events& Recorded() { return m_device->Recorded(); }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::unique_ptr<CRecordingProgram> m_first;
  std::unique_ptr<CRecordingProgram> m_second;
  CNoQuad m_quad;
  CSizedTexture m_input{8, 4};
  CSizedTexture m_intermediate{5, 2};
  CSizedTexture m_output{16, 8};
};

TEST(CRenderBasicPasses, ClearColourAndTemplates) {
  EXPECT_EQ(gBlack.x, 0.0f);
  EXPECT_EQ(gBlack.y, 0.0f);
  EXPECT_EQ(gBlack.z, 0.0f);
  EXPECT_EQ(gBlack.w, 0.0f);
  EXPECT_EQ(CRender::NearestTemplate().Key(), 0);
  EXPECT_EQ(CRender::LinearTemplate().Key(), 5);
  EXPECT_EQ(CRender::LinearTemplate().WrapT(), ETextureWrap::ClampToEdge);
}

TEST_F(CRenderBasicPassesTest, PassThru) {
  CRender::PassThru(m_device.get(), m_first.get(), &m_quad, &m_input, &m_output);
  EXPECT_EQ(Recorded(), (Events{Pass("output"), Bind("input", 0), Draw("first")}));
}

TEST_F(CRenderBasicPassesTest, TwoPassRunsAlongYThenAlongX) {
  const CTextureTemplate repeat(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest, ETextureMipFilter::None,
                                ETextureWrap::Repeat, ETextureWrap::Repeat);
  struct sCase {
    bool clearSecond;
    bool inPlace;
  };
  for (const sCase c : {sCase{true, false}, sCase{false, false}, sCase{true, true}}) {
    m_device->Recorded().clear();
    CSizedTexture* output = c.inPlace ? &m_input : &m_output;
    const std::string outputName = c.inPlace ? "input" : "output";
    CRender::TwoPass(m_device.get(), m_first.get(), m_second.get(), CVector2<float>(0.125f, 0.25f), c.clearSecond,
                     &m_quad, &m_input, &m_intermediate, output, repeat);
    EXPECT_EQ(Recorded(),
              (Events{Pass("intermediate"), Bind("input", 640), Uniform("first", "uInvTextureDimension", "0.25"),
                      Draw("first"), Pass(outputName, c.clearSecond), Bind("intermediate", 640),
                      Uniform("second", "uInvTextureDimension", "0.125"), Draw("second")}));
  }
}

TEST_F(CRenderBasicPassesTest, PyramidSteps) {
  struct sCase {
    void (*driver)(QV::Graphics::IDevice*, QV::Graphics::IShaderProgram*, QV::Graphics::IShaderProgram*,
                   QV::Graphics::IVertexArrayObject*, QV::Graphics::ITexture2D*, QV::Graphics::ITexture2D*,
                   const CVector2<float>&, QV::Graphics::ITexture2D*);
    std::string uniform, firstValue, secondValue;
  };
  const sCase cases[] = {
      {&CRender::GaussianDownsample, "uInvTextureDimension", "0.25", "0.125"},
      {&CRender::Downsample, "uSingleAndDoubleInvTextureDimensions", "0.25 0.5", "0.125 0.25"},
      {&CRender::Upsample, "uSingleAndDoubleInvTextureDimensions", "0.25 0.5", "0.125 0.25"},
  };
  for (const sCase& c : cases) {
    m_device->Recorded().clear();
    c.driver(m_device.get(), m_first.get(), m_second.get(), &m_quad, &m_input, &m_intermediate,
             CVector2<float>(0.125f, 0.25f), &m_output);
    EXPECT_EQ(Recorded(), (Events{Pass("intermediate"), Bind("input", 5), Uniform("first", c.uniform, c.firstValue),
                                  Draw("first"), Pass("output"), Bind("intermediate", 5),
                                  Uniform("second", c.uniform, c.secondValue), Draw("second")}))
        << c.uniform;
  }
}

TEST_F(CRenderBasicPassesTest, OnePassResampling) {
  struct sCase {
    void (*driver)(QV::Graphics::IDevice*, QV::Graphics::IShaderProgram*, QV::Graphics::IVertexArrayObject*,
                   QV::Graphics::ITexture2D*, const CVector2<float>&, const CVector2<float>&,
                   QV::Graphics::ITexture2D*);
    int key;
  };
  const sCase cases[] = {
      {&CRender::BicubicUpsample, 5}, {&CRender::BicubicDownsample, 5}, {&CRender::ReferenceLanczosUpsample, 0}};
  for (const sCase& c : cases) {
    m_device->Recorded().clear();
    c.driver(m_device.get(), m_first.get(), &m_quad, &m_input, CVector2<float>(0.125f, 0.25f),
             CVector2<float>(8.0f, 4.0f), &m_output);
    EXPECT_EQ(Recorded(),
              (Events{Pass("output"), Bind("input", c.key), Uniform("first", "uInvTextureDimensions", "0.125 0.25"),
                      Uniform("first", "uTextureDimensions", "8.0 4.0"), Draw("first")}));
  }
}

TEST_F(CRenderBasicPassesTest, LanczosSecondPassUsesTheIntermediatesOwnSize) {
  CRender::LanczosUpsample(m_device.get(), m_first.get(), m_second.get(), &m_quad, &m_input,
                           CVector2<float>(0.125f, 0.25f), CVector2<float>(8.0f, 4.0f), &m_intermediate, &m_output);
  EXPECT_EQ(Recorded(),
            (Events{Pass("intermediate"), Bind("input", 0), Uniform("first", "uInvTextureDimensions", "0.125 0.25"),
                    Uniform("first", "uTextureDimensions", "8.0 4.0"), Draw("first"), Pass("output"),
                    Bind("intermediate", 0), Uniform("second", "uInvTextureDimensions", "0.2 0.5"),
                    Uniform("second", "uTextureDimensions", "5.0 2.0"), Draw("second")}));
}

TEST_F(CRenderBasicPassesTest, HistogramDrawsOnePointPerPixel) {
  CSizedTexture input(4, 3);
  m_device->Name(&input, "image");
  CRender::Histogram(m_device.get(), m_first.get(), &m_quad, &input, &m_output);
  EXPECT_EQ(Recorded(), (Events{Pass("output"), Bind("image", 0, 0), Uniform("first", "uTextureDimensionX", "4"),
                                "instances first quad mode 0 count 12"}));
}

TEST_F(CRenderBasicPassesTest, FramebufferFetchEmulation) {
  const CTextureTemplate& linear = CRender::LinearTemplate();
  CRender::ShaderFramebufferFetchEmulation(m_device.get(), m_first.get(), m_second.get(), &m_quad, &m_output, linear,
                                           &m_intermediate);
  EXPECT_EQ(Recorded(), (Events{Pass("intermediate"), Bind("output", 5), Draw("first"), Pass("output"),
                                Bind("intermediate", 0), Draw("second")}));
}

TEST_F(CRenderBasicPassesTest, MissingObjectsAndFeedbackLoopsDrawNothing) {
  CLogCapture log;
  CRender::PassThru(nullptr, m_first.get(), &m_quad, &m_input, &m_output);
  CRender::PassThru(m_device.get(), nullptr, &m_quad, &m_input, &m_output);
  CRender::TwoPass(m_device.get(), m_first.get(), m_second.get(), CVector2<float>(1.0f, 1.0f), true, &m_quad, &m_input,
                   nullptr, &m_output, CRender::NearestTemplate());
  CRender::LanczosUpsample(m_device.get(), m_first.get(), m_second.get(), nullptr, &m_input,
                           CVector2<float>(1.0f, 1.0f), CVector2<float>(1.0f, 1.0f), &m_intermediate, &m_output);
  CRender::Histogram(m_device.get(), m_first.get(), &m_quad, nullptr, &m_output);
  CRender::ShaderFramebufferFetchEmulation(m_device.get(), m_first.get(), nullptr, &m_quad, &m_output,
                                           CRender::NearestTemplate(), &m_intermediate);
  EXPECT_EQ(log.Count("is missing; nothing drawn"), 6);

  // A pass must not read the texture it writes.
  CRender::PassThru(m_device.get(), m_first.get(), &m_quad, &m_input, &m_input);
  CRender::TwoPass(m_device.get(), m_first.get(), m_second.get(), CVector2<float>(1.0f, 1.0f), true, &m_quad, &m_input,
                   &m_input, &m_output, CRender::NearestTemplate());
  CRender::BicubicUpsample(m_device.get(), m_first.get(), &m_quad, &m_output, CVector2<float>(1.0f, 1.0f),
                           CVector2<float>(1.0f, 1.0f), &m_output);
  CRender::ShaderFramebufferFetchEmulation(m_device.get(), m_first.get(), m_second.get(), &m_quad, &m_output,
                                           CRender::NearestTemplate(), &m_output);
  EXPECT_EQ(log.Count("would read the texture it writes"), 4);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(CRenderBasicPassesTest, HistogramOfAnEmptyImageDrawsNothing) {
  CLogCapture log;
  CSizedTexture empty(0, 3);
  CRender::Histogram(m_device.get(), m_first.get(), &m_quad, &empty, &m_output);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(log.Count("cannot be counted"), 1);
}

}  // namespace CRenderBasicPassesTests
}  // namespace QV::Shaders
