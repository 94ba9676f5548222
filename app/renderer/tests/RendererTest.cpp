#include "app/renderer/tests/RendererTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <string>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/BundleImageResourceLoader.h"
#include "app/renderer/CameraGraphicsView.h"
#include "graphics/ITexture.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/views/Window.h"

namespace renderer_testing {

using QV::Foundation::CImage;

CImage LayeredPhoto(int width, int height) {
  CImage photo(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
  struct sDisc {
    double x, y, r;
    int red, green, blue;
  };
  const sDisc discs[] = {{0.28, 0.35, 0.20, 230, 120, 20}, {0.70, 0.30, 0.16, 40, 150, 60},
                         {0.55, 0.72, 0.22, 200, 40, 90}, {0.15, 0.80, 0.10, 250, 230, 70}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      double r = 60 + 120 * u, g = 80 + 90 * v, b = 170 - 100 * u * v;
      for (const sDisc& d : discs) {
        const double distance = std::hypot(u - d.x, (v - d.y) * height / width);
        const double cover = std::clamp((d.r - distance) / 0.03, 0.0, 1.0);
        r += (d.red - r) * cover, g += (d.green - g) * cover, b += (d.blue - b) * cover;
      }
      if (x > width * 3 / 4 && y > height / 2) {
        const double stripe = ((x + y) / 3) % 2 == 0 ? 50.0 : -50.0;
        r += stripe, g += stripe, b += stripe;
      }
      if (y < height / 8) {
        const std::uint32_t hash = (std::uint32_t(x) * 73856093u) ^ (std::uint32_t(y) * 19349663u);
        const double grain = double((hash * 2654435761u) >> 24) / 255.0 * 60.0 - 30.0;
        r += grain, g += grain, b += grain;
      }
      std::uint8_t* p = photo.Pixel(std::uint32_t(x), std::uint32_t(y));
      p[0] = std::uint8_t(std::clamp(r, 0.0, 255.0));
      p[1] = std::uint8_t(std::clamp(g, 0.0, 255.0));
      p[2] = std::uint8_t(std::clamp(b, 0.0, 255.0));
      p[3] = 255;
    }
  return photo;
}

double MeanRgbDifference(const CImage& a, const CImage& b) {
  double sum = 0.0;
  for (std::uint32_t y = 0; y < a.Height(); ++y)
    for (std::uint32_t x = 0; x < a.Width(); ++x) {
      const std::uint8_t* p = a.Pixel(x, y);
      const std::uint8_t* q = b.Pixel(x, y);
      for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
    }
  return sum / (3.0 * a.Width() * a.Height());
}

CImage QuadrantPhoto(int width, int height) {
  CImage image(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2, top = y < height / 2;
      const sRGBA c = top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
      std::uint8_t* p = image.Pixel(std::uint32_t(x), std::uint32_t(y));
      p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b), p[3] = std::uint8_t(c.a);
    }
  return image;
}

::testing::AssertionResult PixelNear(const CImage& image, int x, int y, sRGBA expected, int tolerance) {
  if (image.Empty() || image.Format() != CImage::EFormat::RGBA8 || x < 0 || y < 0 || x >= int(image.Width()) ||
      y >= int(image.Height()))
    return ::testing::AssertionFailure() << "no RGBA pixel (" << x << ", " << y << ") in a " << image.Width() << " x "
                                         << image.Height() << " image";
  const std::uint8_t* p = image.Pixel(std::uint32_t(x), std::uint32_t(y));
  const int actual[4] = {p[0], p[1], p[2], p[3]};
  const int wanted[4] = {expected.r, expected.g, expected.b, expected.a};
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - wanted[i]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is rgba(" << actual[0] << ", "
                                           << actual[1] << ", " << actual[2] << ", " << actual[3] << "), wanted rgba("
                                           << wanted[0] << ", " << wanted[1] << ", " << wanted[2] << ", " << wanted[3]
                                           << ")";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsQuadrants(const CImage& image, sRGBA topLeft, sRGBA topRight, sRGBA bottomLeft,
                                          sRGBA bottomRight) {
  const int w = int(image.Width()), h = int(image.Height());
  const int left = w / 4, right = w - 1 - w / 4, top = h / 4, bottom = h - 1 - h / 4;
  for (auto result : {PixelNear(image, left, top, topLeft), PixelNear(image, right, top, topRight),
                      PixelNear(image, left, bottom, bottomLeft), PixelNear(image, right, bottom, bottomRight)})
    if (!result) return result;
  return ::testing::AssertionSuccess();
}

void InstallTestResources() {
  static const bool installed = [] {
    BundleImageResourceLoader::Install(DABWORK_TEST_RESOURCE_DIR);
    return true;
  }();
  (void)installed;
}

CImage PaintedImage(CameraGraphicsView& view, const tk::ImagePtr& photo, const std::string& style, tk::Size size) {
  view.setImageWithImage(photo);
  AdjustmentStyleFactory::setStyle(style);
  const tk::ImagePtr painted = view.drawCurrentImageToImageOfSize(size, false);
  return painted ? painted->toCImage() : CImage();
}

std::string StyleTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

void PaintingViewTest::SetUp() {
  tk::testing::ToolkitTest::SetUp();
  InstallTestResources();
  AdjustmentGraphicsFactory::setTarget(nullptr);
  AdjustmentStyleFactory::resetForTesting();
  const tk::Rect frame(0, 0, m_size.width, m_size.height);
  m_window = tk::Window::make(frame);
  m_view = CameraGraphicsView::make(frame);
  m_window->addSubview(m_view);
}

void PaintingViewTest::TearDown() {
  m_view.reset();
  m_window.reset();
  tk::testing::ToolkitTest::TearDown();
}

void ControllerTest::SetUp() {
  tk::testing::ToolkitTest::SetUp();
  InstallTestResources();
  std::string error;
  m_context = QV::Graphics::CEGLHeadlessContext::Create(&error);
  ASSERT_TRUE(m_context) << "cannot create a headless OpenGL 3.2 core context: " << error;
  ASSERT_TRUE(m_context->MakeCurrent());
  m_device = QV::Graphics::IDevice::Create(QV::Graphics::IDevice::EDeviceType::OpenGL);
  ASSERT_NE(m_device, nullptr);
  m_device->Set();
  m_controller = new PigmoraGraphicsController();
}

void ControllerTest::TearDown() {
  if (m_device != nullptr) m_device->Set();
  delete m_controller;
  m_controller = nullptr;
  delete m_device;
  m_device = nullptr;
  QV::Graphics::ThreadDictionary(nullptr);
  m_context.reset();
  tk::testing::ToolkitTest::TearDown();
}

void DrawingControllerTest::SetUp() {
  ControllerTest::SetUp();
  if (HasFatalFailure()) return;
  static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  m_corners = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
  m_quad = m_device->CreateVertexArrayObject();
  ASSERT_NE(m_corners, nullptr);
  ASSERT_NE(m_quad, nullptr);
  ASSERT_TRUE(
      m_quad->AddAttribute(m_corners, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float), nullptr, 0));
}

void DrawingControllerTest::TearDown() {
  if (m_device != nullptr) {
    m_device->Set();
    for (QV::Graphics::IShaderProgram* program : m_programs) m_device->Delete(program);
    for (QV::Graphics::ITexture2D* texture : m_textures) m_device->Delete(texture);
    if (m_quad != nullptr) m_device->Delete(m_quad);
    if (m_corners != nullptr) m_device->Delete(m_corners);
  }
  ControllerTest::TearDown();
}

QV::Graphics::ITexture2D* DrawingControllerTest::Texture(int width, int height, const std::vector<Texel>& texels) {
  std::vector<std::uint8_t> data;
  for (const Texel& texel : texels)
    for (int c : texel) data.push_back(std::uint8_t(c));
  QV::Graphics::ITexture2D* texture = m_device->Texture()->CreateTexture2D(
      width, height, QV::Graphics::EPixelFormat::RGBA8, false, QV::Graphics::EStorageMode::Private);
  EXPECT_NE(texture, nullptr);
  if (texture == nullptr) return nullptr;
  m_textures.push_back(texture);
  m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, data.data());
  return texture;
}

std::vector<DrawingControllerTest::Texel> DrawingControllerTest::Read(const QV::Graphics::ITexture2D* texture) {
  const int w = texture->Width(), h = texture->Height();
  std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
  EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, w, h, rgba.data()));
  std::vector<Texel> texels;
  for (std::size_t i = 0; i < rgba.size(); i += 4) texels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
  return texels;
}

void ControllerTest::SetPhoto(const CImage& photo, int orientation, int displayP3) {
  const int w = int(photo.Width()), h = int(photo.Height());
  m_controller->SetImage(CMTime::Make(0, 60), w, h, w, h, 0, 0, w, h, false, orientation, displayP3, 1,
                         photo.Pixels());
}

}  // namespace renderer_testing
