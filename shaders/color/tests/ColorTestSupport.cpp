#include "shaders/color/tests/ColorTestSupport.h"

#include "graphics/CTextureTemplate.h"
#include "shaders/core/QVRender.h"

namespace QV::Shaders::ColorTests {

using QV::Graphics::EDataType;
using QV::Graphics::EMode;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ETextureUnitType;
using QV::Graphics::ITexture2D;
using QV::Math::CIVector2;
using QV::Math::CIVector4;

void ColorDeviceTest::SetUp() {
  GLTest::SetUp();
  if (HasFatalFailure()) return;
  m_device = std::make_unique<CColorTestDevice>();
  ASSERT_TRUE(m_device->Usable());
  ASSERT_EQ(QV::Graphics::IDevice::Instance(), m_device.get());
  static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  m_corners = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
  m_quad = m_device->CreateVertexArrayObject();
  ASSERT_NE(m_corners, nullptr);
  ASSERT_NE(m_quad, nullptr);
  ASSERT_TRUE(m_quad->AddAttribute(m_corners, 0, 2, EDataType::Float, false, 2 * sizeof(float), nullptr, 0));
  CImageResources::Loader(&m_looks);
}

void ColorDeviceTest::TearDown() {
  CImageResources::Loader(nullptr);
  if (m_device) {
    for (auto& attached : m_stages) {
      Retire(*attached);
      attached->stage.ToneMapTexture(nullptr);
    }
    for (ITexture2D* texture : m_textures) m_device->Delete(texture);
    if (m_quad != nullptr) m_device->Delete(m_quad);
    if (m_corners != nullptr) m_device->Delete(m_corners);
    m_device.reset();
  }
  m_stages.clear();
  GLTest::TearDown();
}

ITexture2D* ColorDeviceTest::Texture(int width, int height, const std::vector<Pixel>& pixels) {
  ITexture2D* texture =
      m_device->Texture()->CreateTexture2D(width, height, EPixelFormat::RGBA8, false, EStorageMode::Private);
  EXPECT_NE(texture, nullptr);
  if (texture == nullptr) return nullptr;
  m_textures.push_back(texture);
  std::vector<std::uint8_t> data;
  for (const Pixel& pixel : pixels)
    for (int value : pixel) data.push_back(static_cast<std::uint8_t>(value));
  data.resize(static_cast<std::size_t>(width) * height * 4);
  m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, data.data());
  return texture;
}

ITexture2D* ColorDeviceTest::Solid(int width, int height, Pixel pixel) {
  return Texture(width, height, std::vector<Pixel>(static_cast<std::size_t>(width) * height, pixel));
}

Pixel ColorDeviceTest::Read(const ITexture2D* texture, int x, int y) {
  std::uint8_t rgba[4] = {};
  EXPECT_TRUE(m_device->ReadColorBuffer(texture, x, y, 1, 1, rgba));
  return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

void ColorDeviceTest::Generate(sAttachedStage& attached, int width, int height) {
  attached.stage.CreateColorAdjustmentShader(false, CIVector2<int>(width, height), CIVector4<int>(0, 0, width, height),
                                             EColorSpace::SRGB, EIlluminant::D65, 8, EShaderPrecision::Lowp,
                                             EShaderPrecision::Lowp, EShaderPrecision::Highp);
}

void ColorDeviceTest::Draw(sAttachedStage& attached, ITexture2D* input, ITexture2D* original, ITexture2D* output) {
  ASSERT_NE(attached.slot.program, nullptr) << "no program to draw with";
  QV::Graphics::sRenderPassDescriptor pass;
  pass.clearColorAttachment = true;
  pass.colorTexture = output;
  m_device->BeginRenderPass(pass);
  m_device->Bind(0, input, CRender::NearestTemplate(), ETextureUnitType::Fragment);
  if (attached.stage.UseImg1())
    m_device->Bind(1, original, CRender::NearestTemplate(), ETextureUnitType::Fragment);
  if (attached.stage.UseImg2())
    m_device->Bind(2, attached.stage.ToneMapTexture(), attached.stage.ToneMapTextureTemplate,
                   ETextureUnitType::Fragment);
  m_device->Draw(attached.slot.program, m_quad, EMode::TriangleStrip);
}

Pixel ColorDeviceTest::Run(sAttachedStage& attached, ITexture2D* input, ITexture2D* original, ITexture2D* output,
                           int x, int y) {
  Generate(attached, output->Width(), output->Height());
  Draw(attached, input, original, output);
  return Read(output, x, y);
}

void ColorDeviceTest::Retire(sAttachedStage& attached) {
  if (attached.slot.program == nullptr) return;
  m_device->Delete(attached.slot.program);
  attached.slot.program = nullptr;
}

sAttachedStage& ColorDeviceTest::NewStage() {
  m_stages.push_back(std::make_unique<sAttachedStage>());
  return *m_stages.back();
}

}  // namespace QV::Shaders::ColorTests
