#pragma once

// What the flow-field pixel tests share: the real OpenGL device current, the unit-square quad as a
// triangle strip, and the programs and textures a test made (deleted with the device when it ends), with
// half-float read-back of a target.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CHalf.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders::Testing {

class CHalfFloatPixelTest : public QV::Testing::GLTest {
public:
  using Texel = std::array<float, 4>;

protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device.reset(QV::Graphics::IDevice::Create(QV::Graphics::IDevice::EDeviceType::OpenGL));
    ASSERT_NE(m_device, nullptr);
    static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    m_corners = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
    m_quad = m_device->CreateVertexArrayObject();
    ASSERT_NE(m_quad, nullptr);
    ASSERT_TRUE(m_quad->AddAttribute(m_corners, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float),
                                     nullptr, 0));
  }
  void TearDown() override {
    if (m_device) {
      for (QV::Graphics::IShaderProgram* program : m_programs) m_device->Delete(program);
      for (QV::Graphics::ITexture2D* texture : m_textures) m_device->Delete(texture);
      if (m_quad != nullptr) m_device->Delete(m_quad);
      if (m_corners != nullptr) m_device->Delete(m_corners);
      m_device.reset();
    }
    GLTest::TearDown();
  }
  // The texels of a half-float texture, row by row.
  std::vector<Texel> Read(const QV::Graphics::ITexture2D* texture) {
    const int w = texture->Width();
    const int h = texture->Height();
    std::vector<std::uint16_t> halves(static_cast<std::size_t>(4 * w * h));
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, w, h, halves.data()));
    std::vector<Texel> texels(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < texels.size(); ++i)
      for (std::size_t c = 0; c < 4; ++c) texels[i][c] = QV::Foundation::CHalf::ToFloat(halves[4 * i + c]);
    return texels;
  }

  std::unique_ptr<QV::Graphics::IDevice> m_device;
  QV::Graphics::IVertexBuffer* m_corners = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::vector<QV::Graphics::IShaderProgram*> m_programs;
  std::vector<QV::Graphics::ITexture2D*> m_textures;
};

}  // namespace QV::Shaders::Testing
