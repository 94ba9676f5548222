#include "shaders/testsupport/ShaderImageTest.h"

namespace QV::Testing {

using namespace QV::Graphics;

void ShaderImageTest::SetUp() {
  ShaderDeviceTest::SetUp();
  if (HasFatalFailure()) return;
  ASSERT_NE(m_device->Texture(), nullptr);
  static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  m_corners = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
  m_quad = m_device->CreateVertexArrayObject();
  ASSERT_NE(m_corners, nullptr);
  ASSERT_NE(m_quad, nullptr);
  ASSERT_TRUE(m_quad->AddAttribute(m_corners, 0, 2, EDataType::Float, false, 2 * sizeof(float), nullptr, 0));
}

void ShaderImageTest::TearDown() {
  if (m_device) {
    for (IShaderProgram* program : m_programs) m_device->Delete(program);
    for (ITexture2D* texture : m_textures) m_device->Delete(texture);
    if (m_quad != nullptr) m_device->Delete(m_quad);
    if (m_corners != nullptr) m_device->Delete(m_corners);
  }
  ShaderDeviceTest::TearDown();
}

ITexture2D* ShaderImageTest::Texture(int width, int height, const std::vector<std::uint8_t>& rgba) {
  ITexture2D* texture =
      m_device->Texture()->CreateTexture2D(width, height, EPixelFormat::RGBA8, false, EStorageMode::Private);
  EXPECT_NE(texture, nullptr);
  if (texture == nullptr) return nullptr;
  m_textures.push_back(texture);
  m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, rgba.data());
  return texture;
}

}  // namespace QV::Testing
