#include "app/signature/tests/SignatureTest.h"

#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"

namespace signature_testing {

void DeviceTest::SetUp() {
  tk::testing::ToolkitTest::SetUp();
  std::string error;
  m_context = QV::Graphics::CEGLHeadlessContext::Create(&error);
  ASSERT_TRUE(m_context) << "cannot create a headless OpenGL 3.2 core context: " << error;
  ASSERT_TRUE(m_context->MakeCurrent());
  m_device = QV::Graphics::IDevice::Create(QV::Graphics::IDevice::EDeviceType::OpenGL);
  ASSERT_NE(m_device, nullptr);
  m_device->Set();
  static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  m_corners = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
  m_quad = m_device->CreateVertexArrayObject();
  ASSERT_NE(m_corners, nullptr);
  ASSERT_NE(m_quad, nullptr);
  ASSERT_TRUE(
      m_quad->AddAttribute(m_corners, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float), nullptr, 0));
}

void DeviceTest::TearDown() {
  if (m_device != nullptr) {
    m_device->Set();
    for (QV::Graphics::ITexture2D* texture : m_textures) m_device->Delete(texture);
    if (m_copy) m_device->Delete(m_copy);
    if (m_quad) m_device->Delete(m_quad);
    if (m_corners) m_device->Delete(m_corners);
    delete m_device;
    m_device = nullptr;
  }
  QV::Graphics::ThreadDictionary(nullptr);
  m_context.reset();
  tk::testing::ToolkitTest::TearDown();
}

QV::Graphics::ITexture2D* DeviceTest::Texture(int width, int height, Texel fill) {
  QV::Graphics::ITexture2D* texture = m_device->Texture()->CreateTexture2D(
      width, height, QV::Graphics::EPixelFormat::RGBA8, false, QV::Graphics::EStorageMode::Private);
  EXPECT_NE(texture, nullptr);
  if (texture == nullptr) return nullptr;
  m_textures.push_back(texture);
  std::vector<std::uint8_t> data;
  for (int i = 0; i < width * height; ++i)
    for (int c : fill) data.push_back(std::uint8_t(c));
  m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, data.data());
  return texture;
}

std::vector<Texel> DeviceTest::Read(const QV::Graphics::ITexture2D* texture) {
  const int w = texture->Width(), h = texture->Height();
  std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
  EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, w, h, rgba.data()));
  std::vector<Texel> texels(std::size_t(w) * h);
  // Read back bottom row first; handed out top row first.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t from = (std::size_t(h - 1 - y) * w + x) * 4;
      texels[std::size_t(y) * w + x] = {rgba[from], rgba[from + 1], rgba[from + 2], rgba[from + 3]};
    }
  return texels;
}

QV::Graphics::IShaderProgram* DeviceTest::CopyProgram() {
  if (m_copy == nullptr)
    QV::Shaders::CShaderPrograms::CreatePassThruShader(
        m_copy, {0, 1, 2, 3}, "v", false, m_device->MaxVaryingElements() / 2, QV::Shaders::EShaderPrecision::Highp,
        true, QV::Shaders::EShaderPrecision::Highp, QV::Shaders::EShaderDataType::Float);
  EXPECT_NE(m_copy, nullptr);
  return m_copy;
}

}  // namespace signature_testing
