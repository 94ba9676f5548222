#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/CLog.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/tests/CoreTestDevice.h"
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
using QV::Foundation::CLogCapture;
using QV::Graphics::ITexture2D;
using QV::Math::CMatrix4;
using QV::Math::CVector2;

class CRenderBilateralSwingTest : public QV::Testing::GLTest {
public:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    m_program = std::make_unique<CRecordingProgram>("p", m_device->Recorded());
    m_device->Name(m_program.get(), "p");
    m_device->Name(&m_quad, "quad");
    m_device->Name(&m_image, "image");
    m_device->Name(&m_field, "field");
    m_device->Name(&m_guide, "guide");
    m_device->Name(&m_target, "target");
  }
  void TearDown() override {
    m_program.reset();
    m_device.reset();
    GLTest::TearDown();
  }
  void Run(ITexture2D* unit0, ITexture2D* unit1, ITexture2D* unit2, ITexture2D* target) {
    CRender::BilateralSwing(m_device.get(), m_program.get(), 1.5f, &m_quad, CVector2<float>(0.25f, 0.5f), unit0, unit1,
                            unit2, CRender::NearestTemplate(), CMatrix4<float>().Identity(), target);
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::unique_ptr<CRecordingProgram> m_program;
  CNoQuad m_quad;
  CSizedTexture m_image{4, 2};
  CSizedTexture m_field{4, 2};
  CSizedTexture m_guide{4, 2};
  CSizedTexture m_target{4, 2};
};

TEST_F(CRenderBilateralSwingTest, OneClearedPassWithTwoOrThreeTextures) {
  const int linear = CRender::LinearTemplate().Key();
  const int nearest = CRender::NearestTemplate().Key();
  Run(&m_image, &m_field, &m_guide, &m_target);
  const Events three = {Pass("target"),
                        Bind(0, "image", linear),
                        Bind(1, "field", linear),
                        Bind(2, "guide", nearest),
                        Uniform("p", "uModelViewProjectionMatrix", "mat4"),
                        Uniform("p", "uInvTextureDimensions", "0.25 0.5"),
                        Uniform("p", "uExposure", "1.5"),
                        Draw("p")};
  EXPECT_EQ(m_device->Recorded(), three);
  m_device->Recorded().clear();
  Run(&m_image, &m_field, nullptr, &m_target);
  Events two = three;
  two.erase(two.begin() + 3);
  EXPECT_EQ(m_device->Recorded(), two);
}

TEST_F(CRenderBilateralSwingTest, MissingObjectsAndReadingTheTargetAreRefused) {
  CLogCapture log;
  Run(nullptr, &m_field, nullptr, &m_target);
  Run(&m_image, nullptr, nullptr, &m_target);
  Run(&m_image, &m_field, nullptr, nullptr);
  Run(&m_image, &m_field, &m_target, &m_target);
  Run(&m_target, &m_field, nullptr, &m_target);
  CRender::BilateralSwing(m_device.get(), nullptr, 1.0f, &m_quad, CVector2<float>(1.0f, 1.0f), &m_image, &m_field,
                          nullptr, CRender::NearestTemplate(), CMatrix4<float>().Identity(), &m_target);
  EXPECT_EQ(log.Count("BilateralSwing"), 6);
  EXPECT_TRUE(m_device->Recorded().empty());
}

}  // namespace
}  // namespace QV::Shaders
