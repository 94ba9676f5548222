#include "app/signature/SignatureGraphicsController.h"

#include <QImage>

#include <cstring>
#include <vector>

#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "app/signature/StrokeLineGraphicsController.h"
#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/QVShaderPrograms.h"

namespace {

// The settings the last pad left for the next one.
struct sLeftStrokes {
  QV::Math::CVector4<float> color{0.0f, 0.0f, 0.0f, 1.0f};
  float minWidth = SignatureGraphicsController::kDefaultMinWidth;
  float maxWidth = SignatureGraphicsController::kDefaultMaxWidth;
  float pointSize = SignatureGraphicsController::kDefaultPointSize;
  bool gaussianBlur = true;
};

sLeftStrokes& LeftStrokes() {
  static sLeftStrokes left;
  return left;
}

}  // namespace

void SignatureGraphicsController::ForgetLeftStrokes() { LeftStrokes() = sLeftStrokes(); }

SignatureGraphicsController::SignatureGraphicsController() {
  m_device = IDevice::Instance();
  if (m_device == nullptr) {
    CLog::Line("SignatureGraphicsController: no device is current; the pad will draw nothing");
    return;
  }
  static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  m_quadVertices = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
  m_quad = m_device->CreateVertexArrayObject();
  if (m_quad != nullptr && m_quadVertices != nullptr)
    m_quad->AddAttribute(m_quadVertices, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float), nullptr, 0);

  m_strokes = std::make_unique<StrokeGraphicsController>(m_quad);
  m_strokes->SetLimitPointCount(false);
  m_strokes->SetStrokesOnly(true);
  m_strokes->SetLineStyle(1);
  m_strokes->SetDrawMode(0);
  const sLeftStrokes& left = LeftStrokes();
  m_strokes->SetMinWidth(left.minWidth);
  m_strokes->SetMaxWidth(left.maxWidth);
  m_strokes->SetPointSize(left.pointSize);
  m_strokes->SetUseGaussianBlur(left.gaussianBlur);
  m_strokes->SetColor(left.color);
}

SignatureGraphicsController::~SignatureGraphicsController() {
  if (m_strokes) {
    sLeftStrokes& left = LeftStrokes();
    left.color = m_strokes->Color();
    left.minWidth = m_strokes->MinWidth();
    left.maxWidth = m_strokes->MaxWidth();
    left.pointSize = m_strokes->PointSize();
    left.gaussianBlur = m_strokes->UseGaussianBlur();
  }
  if (m_device == nullptr) return;
  if (IDevice::Instance() != m_device) {
    CLog::Line("SignatureGraphicsController: destroyed while its device is not current; its GPU objects are left");
    (void)m_strokes.release();  // its objects belong to the absent device as well
    return;
  }
  m_strokes.reset();
  if (m_strokeCopyProgram) m_device->Delete(m_strokeCopyProgram);
  if (m_presentationProgram) m_device->Delete(m_presentationProgram);
  if (m_targetTexture) m_device->Delete(m_targetTexture);
  if (m_quad) m_device->Delete(m_quad);
  if (m_quadVertices) m_device->Delete(m_quadVertices);
}

void SignatureGraphicsController::SetViewport(int x, int y, int width, int height) {
  m_viewport = QV::Math::CIVector4<int>(x, y, width < 2 ? 1 : width, height < 2 ? 1 : height);
  m_dirty = true;
}

void SignatureGraphicsController::RecreatePresentationFramebuffer() {
  if (m_device != nullptr) m_device->RecreatePresentationFramebuffer();
  m_dirty = true;
}

void SignatureGraphicsController::CreatePrograms(IDevice* device) {
  using QV::Shaders::CShaderPrograms;
  using QV::Shaders::EShaderDataType;
  using QV::Shaders::EShaderPrecision;
  if (m_strokeCopyProgram != nullptr) return;
  const int varyings = device->MaxVaryingElements() / 2;
  CShaderPrograms::CreatePassThruShader(m_strokeCopyProgram, {0, 1, 2, 3}, "v", false, varyings, EShaderPrecision::Lowp,
                                        true, EShaderPrecision::Highp, EShaderDataType::Float);
  CShaderPrograms::CreatePassThruShader(m_presentationProgram, {0, 1, 2, 3}, "v", false, varyings,
                                        EShaderPrecision::Lowp, false, EShaderPrecision::Highp, EShaderDataType::Float);
  for (IShaderProgram* program : {m_strokeCopyProgram, m_presentationProgram})
    if (program) program->UniformMatrix4f("uModelViewProjectionMatrix", device->FullScreenQuadModelViewProjectionMatrix());
}

void SignatureGraphicsController::Configure(int width, int height) {
  if (m_device == nullptr) return;
  if (width != m_configuredSize.x || height != m_configuredSize.y) m_device->DimensionsChanged();
  m_configuredSize = QV::Math::CIVector2<int>(width, height);
  m_outputSize = m_configuredSize;
  if (m_targetTexture == nullptr || m_targetTexture->Width() != width || m_targetTexture->Height() != height) {
    if (m_targetTexture) m_device->Delete(m_targetTexture);
    m_targetTexture = m_device->Texture()->CreateTexture2D(width, height, QV::Graphics::EPixelFormat::RGBA8, false,
                                                           QV::Graphics::EStorageMode::Shared);
    if (m_targetTexture == nullptr)
      CLog::Format("SignatureGraphicsController::Configure: no texture of %d x %d; the pad draws nothing", width,
                   height);
  }
  if (m_strokes) m_strokes->CreateTextures();
  m_device->BeginShaderBatch();
  CreatePrograms(m_device);
  if (m_strokes) m_strokes->CreateShaderPrograms();
  m_device->EndShaderBatch();
  m_dirty = false;
}

bool SignatureGraphicsController::Render(bool present) {
  if (m_device == nullptr || !m_strokes) return false;
  if (IDevice::Instance() != m_device) {
    CLog::Line("SignatureGraphicsController::Render: the pad's device is not current; nothing drawn");
    return false;
  }
  if (m_dirty) Configure(m_viewport.z, m_viewport.w);
  if (m_targetTexture == nullptr) return false;
  m_device->MultibufferingStart();
  m_device->BeginRendering();
  m_device->BeginRenderPass(QV::Graphics::sRenderPassDescriptor::Color(m_targetTexture, true, m_clearColor));
  m_strokes->Render(m_device, m_clearColor, nullptr, m_targetTexture, m_outputSize.x, m_outputSize.y,
                    m_strokeCopyProgram);
  m_lastTexture = m_targetTexture;
  if (present && m_presentationProgram != nullptr &&
      m_device->BeginPresentationFramebufferRenderPass(true, m_clearColor)) {
    m_device->Viewport(m_viewport);
    const QV::Graphics::CTextureTemplate linear(
        QV::Graphics::ETextureMinMagFilter::Linear, QV::Graphics::ETextureMinMagFilter::Linear,
        QV::Graphics::ETextureMipFilter::None, QV::Graphics::ETextureWrap::ClampToEdge,
        QV::Graphics::ETextureWrap::ClampToEdge);
    m_device->Bind(0, m_lastTexture, linear, QV::Graphics::ETextureUnitType::Fragment);
    m_device->Draw(m_presentationProgram, m_quad, QV::Graphics::EMode::TriangleStrip);
    m_device->Present();
  }
  m_device->MultibufferingEnd();
  m_device->EndRendering(false);
  return true;
}

tk::ImagePtr SignatureGraphicsController::DrawToImage() {
  if (!m_strokes) return nullptr;
  const QV::Math::CVector4<float> clearColor = m_clearColor;
  const int drawMode = m_strokes->DrawMode();
  m_clearColor = QV::Math::CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f);
  m_strokes->SetDrawMode(3);
  const bool drawn = Render(false);
  m_clearColor = clearColor;
  m_strokes->SetDrawMode(drawMode);
  if (!drawn || m_lastTexture == nullptr) return nullptr;

  const int w = m_outputSize.x, h = m_outputSize.y;
  std::vector<std::uint8_t> rows(std::size_t(w) * std::size_t(h) * 4);
  m_device->BeginRendering();
  m_device->PrepareTextureForReading(m_lastTexture);
  m_device->EndRendering(true);
  if (!m_device->ReadColorBuffer(m_lastTexture, 0, 0, w, h, rows.data())) {
    CLog::Line("SignatureGraphicsController::DrawToImage: the pad could not be read back");
    return nullptr;
  }
  // Read back bottom row first; the image starts at the top.
  QImage image(w, h, QImage::Format_RGBA8888);
  for (int y = 0; y < h; ++y)
    std::memcpy(image.scanLine(y), rows.data() + std::size_t(h - 1 - y) * std::size_t(w) * 4, std::size_t(w) * 4);
  return tk::Image::make(image, 1.0);
}

void SignatureGraphicsController::SetSignatureImage(const CImage& image) {
  if (!m_strokes) return;
  m_strokes->SetImage(image);
  if (image.Empty())
    m_signatureImage.reset();
  else
    m_signatureImage = image;
}
