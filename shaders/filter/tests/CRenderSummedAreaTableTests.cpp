#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/filter/tests/FilterTestKit.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using CoreTests::Bind;
using CoreTests::CNoQuad;
using CoreTests::CRecordingProgram;
using CoreTests::CSizedTexture;
using CoreTests::Draw;
using CoreTests::Events;
using CoreTests::Pass;
using CoreTests::Uniform;
using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

// The schedule against the recording device.
class CRenderSummedAreaTableScheduleTest : public QV::Testing::GLTest {
public:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    m_vertical = std::make_unique<CRecordingProgram>("v", m_device->Recorded());
    m_horizontal = std::make_unique<CRecordingProgram>("h", m_device->Recorded());
    m_device->Name(m_vertical.get(), "v");
    m_device->Name(m_horizontal.get(), "h");
    m_device->Name(&m_quad, "quad");
    m_device->Name(&m_first, "first");
    m_device->Name(&m_second, "second");
  }
  void TearDown() override {
    m_vertical.reset();
    m_horizontal.reset();
    m_device.reset();
    GLTest::TearDown();
  }
  void Run(ITexture2D* input, ITexture2D* first, ITexture2D* second) {
    CRender::SummedAreaTable(m_device.get(), m_vertical.get(), m_horizontal.get(), &m_quad, input, first, second);
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::unique_ptr<CRecordingProgram> m_vertical;
  std::unique_ptr<CRecordingProgram> m_horizontal;
  CNoQuad m_quad;
  CSizedTexture m_first{5, 3};
  CSizedTexture m_second{5, 3};
};

TEST_F(CRenderSummedAreaTableScheduleTest, DoublingPassesAlternateAndEndInTheSecond) {
  CSizedTexture input(5, 3);
  m_device->Name(&input, "input");
  Run(&input, &m_first, &m_second);
  // P = ceil(log2(5)) = 3 passes per axis.
  const int key = CRender::NearestTemplate().Key();
  const Events expected = {
      Pass("first"),  Bind(0, "input", key),  Uniform("v", "uInvTextureDimension", CoreTests::Number(1.0f / 3.0f)), Draw("v"),
      Pass("second"), Bind(0, "first", key),  Uniform("v", "uInvTextureDimension", CoreTests::Number(2.0f / 3.0f)), Draw("v"),
      Pass("first"),  Bind(0, "second", key), Uniform("v", "uInvTextureDimension", CoreTests::Number(4.0f / 3.0f)), Draw("v"),
      Pass("second"), Bind(0, "first", key),  Uniform("h", "uInvTextureDimension", "0.2"),                          Draw("h"),
      Pass("first"),  Bind(0, "second", key), Uniform("h", "uInvTextureDimension", "0.4"),                          Draw("h"),
      Pass("second"), Bind(0, "first", key),  Uniform("h", "uInvTextureDimension", "0.8"),                          Draw("h"),
  };
  EXPECT_EQ(m_device->Recorded(), expected);
}

TEST_F(CRenderSummedAreaTableScheduleTest, OneTexelDrawsNothingAndBadArgumentsAreRefused) {
  CSizedTexture single(1, 1);
  Run(&single, &m_first, &m_second);
  EXPECT_TRUE(m_device->Recorded().empty());
  CSizedTexture input(5, 3);
  CLogCapture log;
  Run(nullptr, &m_first, &m_second);
  Run(&input, &m_first, &m_first);
  Run(&m_first, &m_first, &m_second);
  CRender::SummedAreaTable(m_device.get(), m_vertical.get(), nullptr, &m_quad, &input, &m_first, &m_second);
  EXPECT_EQ(log.Count("SummedAreaTable"), 4);
  EXPECT_TRUE(m_device->Recorded().empty());
}

// The whole table on the device against the running sums.
class CRenderSummedAreaTablePixelTest : public FilterTests::FilterTest {};

TEST_F(CRenderSummedAreaTablePixelTest, GivesTheTable) {
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  const Image picture =
      FilterTests::Bytes(kWidth, kHeight, [](int x, int y) { return Pixel{(x + y) % 3, (2 * x + y) % 4, 1, 0}; });
  IShaderProgram* vertical = nullptr;
  IShaderProgram* horizontal = nullptr;
  CShaderPrograms::CreateSummedAreaTableShader(vertical, true, 2, {0, 1, 2}, 4, EShaderPrecision::Highp,
                                               EShaderPrecision::Highp, EShaderDataType::Float);
  CShaderPrograms::CreateSummedAreaTableShader(horizontal, false, 2, {0, 1, 2}, 4, EShaderPrecision::Highp,
                                               EShaderPrecision::Highp, EShaderDataType::Float);
  ASSERT_NE(Keep(vertical), nullptr);
  ASSERT_NE(Keep(horizontal), nullptr);
  ITexture2D* first = Blank(kWidth, kHeight);
  ITexture2D* second = Blank(kWidth, kHeight);
  CRender::SummedAreaTable(Device(), vertical, horizontal, m_quad, Upload(picture), first, second);
  EXPECT_TRUE(Near(
      Read(second),
      [&](int x, int y) {
        Color sum{};
        for (int j = 0; j <= y; ++j)
          for (int i = 0; i <= x; ++i)
            for (int k = 0; k < 3; ++k) sum[k] += picture.Fetch(i, j)[k];
        return sum;
      },
      0));
}

}  // namespace
}  // namespace QV::Shaders
