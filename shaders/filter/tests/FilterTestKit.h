#pragma once

// What the filter tests share: a fixture with the real OpenGL device current (a device that also keeps the
// texts of the last program it built), the unit-square quad, small textures, passes, read-back, the
// uniforms a program holds, and double-precision CPU images with the two samplings of the GPU (nearest and
// linear, clamped to the edge) for the CPU models of the filters.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/IShaderSource.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CShaderProgram.h"
#include "shaders/core/QVRender.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders::FilterTests {

using QV::Graphics::CTextureTemplate;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

using Pixel = std::array<int, 4>;
using Color = std::array<double, 4>;

// The OpenGL device, which keeps the two texts of the last program it was asked for.
class CTextKeepingDevice final : public QV::Graphics::CDevice {
public:
  CTextKeepingDevice() : CDevice(nullptr, true, EColorFormat::RGBA8, false, 3) {}

  IShaderProgram* CreateShaderProgram(const QV::Graphics::IShaderSource& vertex,
                                      const QV::Graphics::IShaderSource& fragment) const override {
    ++m_programsAsked;
    m_vertexText = vertex.MainStr();
    m_fragmentText = fragment.MainStr();
    return CDevice::CreateShaderProgram(vertex, fragment);
  }

  int ProgramsAsked() const { return m_programsAsked; }
  const std::string& VertexText() const { return m_vertexText; }
  const std::string& FragmentText() const { return m_fragmentText; }

private:
  mutable int m_programsAsked = 0;
  mutable std::string m_vertexText;
  mutable std::string m_fragmentText;
};

// A CPU image of doubles, row 0 first (as texture row 0), with the GPU's samplings.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Color> texels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), texels(static_cast<std::size_t>(w * h), Color{}) {}

  Color& At(int x, int y) { return texels[static_cast<std::size_t>(y * width + x)]; }
  // Clamped to the edge.
  const Color& Fetch(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return texels[static_cast<std::size_t>(y * width + x)];
  }
  // Linear filtering at normalised coordinates.
  Color Linear(double u, double v) const {
    const double tx = u * width - 0.5;
    const double ty = v * height - 0.5;
    const double x0 = std::floor(tx);
    const double y0 = std::floor(ty);
    const double fx = tx - x0;
    const double fy = ty - y0;
    const int ix = static_cast<int>(x0);
    const int iy = static_cast<int>(y0);
    Color c{};
    for (int k = 0; k < 4; ++k)
      c[k] = (1 - fy) * ((1 - fx) * Fetch(ix, iy)[k] + fx * Fetch(ix + 1, iy)[k]) +
             fy * ((1 - fx) * Fetch(ix, iy + 1)[k] + fx * Fetch(ix + 1, iy + 1)[k]);
    return c;
  }
  // Nearest filtering at normalised coordinates.
  const Color& Nearest(double u, double v) const {
    return Fetch(static_cast<int>(std::floor(u * width)), static_cast<int>(std::floor(v * height)));
  }
};

// An image of 8-bit values given as 0..255 per channel, stored as v / 255.
inline Image Bytes(int width, int height, const std::function<Pixel(int, int)>& pixel) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Pixel p = pixel(x, y);
      for (int k = 0; k < 4; ++k) image.At(x, y)[k] = p[static_cast<std::size_t>(k)] / 255.0;
    }
  return image;
}

inline int Level(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

class FilterTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CTextKeepingDevice>();
    ASSERT_EQ(QV::Graphics::IDevice::Instance(), m_device.get());
    ASSERT_NE(m_device->Texture(), nullptr);
    static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    m_corners = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
    m_quad = m_device->CreateVertexArrayObject();
    ASSERT_NE(m_corners, nullptr);
    ASSERT_NE(m_quad, nullptr);
    ASSERT_TRUE(
        m_quad->AddAttribute(m_corners, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float), nullptr, 0));
  }

  void TearDown() override {
    if (m_device) {
      for (IShaderProgram* program : m_programs) m_device->Delete(program);
      for (ITexture2D* texture : m_textures) m_device->Delete(texture);
      if (m_quad != nullptr) m_device->Delete(m_quad);
      if (m_corners != nullptr) m_device->Delete(m_corners);
      m_device.reset();
    }
    GLTest::TearDown();
  }

  QV::Graphics::IDevice* Device() const { return m_device.get(); }
  const std::string& VertexText() const { return m_device->VertexText(); }
  const std::string& FragmentText() const { return m_device->FragmentText(); }
  int ProgramsAsked() const { return m_device->ProgramsAsked(); }

  // Takes the slot's program into the fixture's care (deleted at the end); fails the test when it is empty.
  IShaderProgram* Keep(IShaderProgram* program) {
    EXPECT_NE(program, nullptr) << "no program; fragment text:\n" << FragmentText();
    if (program != nullptr && std::find(m_programs.begin(), m_programs.end(), program) == m_programs.end())
      m_programs.push_back(program);
    return program;
  }

  ITexture2D* Texture(int width, int height, EPixelFormat format) {
    ITexture2D* texture =
        m_device->Texture()->CreateTexture2D(width, height, format, false, QV::Graphics::EStorageMode::Private);
    EXPECT_NE(texture, nullptr);
    if (texture != nullptr) m_textures.push_back(texture);
    return texture;
  }
  // An RGBA8 texture holding the image rounded to 8 bits.
  ITexture2D* Upload(const Image& image) {
    ITexture2D* texture = Texture(image.width, image.height, EPixelFormat::RGBA8);
    if (texture == nullptr) return nullptr;
    std::vector<std::uint8_t> data;
    for (const Color& c : image.texels)
      for (double v : c) data.push_back(static_cast<std::uint8_t>(Level(v)));
    m_device->Texture()->SetTexture2D(texture, 0, 0, image.width, image.height, 0, 1, data.data());
    return texture;
  }
  // An RGBA16F texture of the image (for values outside 0..1).
  ITexture2D* UploadHalf(const Image& image) {
    ITexture2D* texture = Texture(image.width, image.height, EPixelFormat::RGBA16F);
    if (texture == nullptr) return nullptr;
    std::vector<std::uint16_t> data;
    for (const Color& c : image.texels)
      for (double v : c) data.push_back(QV::Foundation::CHalf::FromFloat(static_cast<float>(v)));
    m_device->Texture()->SetTexture2D(texture, 0, 0, image.width, image.height, 0, 2, data.data());
    return texture;
  }
  ITexture2D* Blank(int width, int height) { return Upload(Image(width, height)); }

  // One draw of the quad into the target with the textures on units 0, 1, ... under one sampling.
  void Draw(IShaderProgram* program, const std::vector<const ITexture2D*>& inputs, ITexture2D* target,
            const CTextureTemplate& sampling, bool clear = true) {
    QV::Graphics::sRenderPassDescriptor pass;
    pass.clearColorAttachment = clear;
    pass.colorTexture = target;
    m_device->BeginRenderPass(pass);
    for (std::size_t unit = 0; unit < inputs.size(); ++unit)
      m_device->Bind(static_cast<unsigned>(unit), inputs[unit], sampling, QV::Graphics::ETextureUnitType::Fragment);
    m_device->Draw(program, m_quad, QV::Graphics::EMode::TriangleStrip);
  }

  // The RGBA8 target read back as an image of v / 255.
  Image Read(const ITexture2D* texture) {
    const int w = texture->Width();
    const int h = texture->Height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, w, h, rgba.data()));
    Image image(w, h);
    for (std::size_t i = 0; i < image.texels.size(); ++i)
      for (int k = 0; k < 4; ++k) image.texels[i][k] = rgba[4 * i + k] / 255.0;
    return image;
  }

  // Every pixel's first `channels` channels within `levels` 8-bit levels of the model.
  ::testing::AssertionResult Near(const Image& result, const std::function<Color(int, int)>& model, int levels,
                                  int channels = 4) {
    std::ostringstream failures;
    int count = 0;
    for (int y = 0; y < result.height; ++y)
      for (int x = 0; x < result.width; ++x) {
        const Color expected = model(x, y);
        const Color& got = result.texels[static_cast<std::size_t>(y * result.width + x)];
        for (int k = 0; k < channels; ++k) {
          if (std::abs(Level(got[k]) - Level(expected[k])) <= levels) continue;
          if (++count <= 6)
            failures << " (" << x << ", " << y << ") channel " << k << ": " << Level(got[k]) << " for "
                     << Level(expected[k]) << " (" << expected[k] * 255.0 << ");";
          break;
        }
      }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels off by more than " << levels
                                         << " levels:" << failures.str();
  }

  // The value a program will draw with (the last one set), through the OpenGL device's program.
  template <typename T>
  static const T* UniformValue(IShaderProgram* program, const std::string& name) {
    const auto* gl = dynamic_cast<const QV::Graphics::CShaderProgram*>(program);
    if (gl == nullptr) return nullptr;
    const auto* uniform = dynamic_cast<const QV::Graphics::CUniformValue<T>*>(gl->FindUniform(name));
    return uniform == nullptr ? nullptr : &uniform->Pending();
  }
  static const QV::Graphics::sBlending* BlendingOf(IShaderProgram* program) {
    const auto* gl = dynamic_cast<const QV::Graphics::CShaderProgram*>(program);
    return gl == nullptr ? nullptr : &gl->Blending();
  }

  std::unique_ptr<CTextKeepingDevice> m_device;
  QV::Graphics::IVertexBuffer* m_corners = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::vector<IShaderProgram*> m_programs;
  std::vector<ITexture2D*> m_textures;
};

// The normalised Gaussian of n taps and standard deviation s (the impulse for s 0), centre at n / 2.
inline std::vector<double> GaussianKernel(double s, int n) {
  std::vector<double> k(static_cast<std::size_t>(n));
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = i - n / 2;
    k[static_cast<std::size_t>(i)] = s == 0.0 ? (x == 0.0 ? 1.0 : 0.0) : std::exp(-x * x / (2.0 * s * s));
    sum += k[static_cast<std::size_t>(i)];
  }
  for (double& v : k) v /= sum;
  return k;
}

// A size x size field of unit directions packed as 0.5 d + 0.5 (through Level, as bytes would hold them),
// turning across the image: at (x, y) the angle is perX x + perY y + offset.
inline Image TurningDirections(int size, double perX, double perY, double offset) {
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double angle = perX * x + perY * y + offset;
      image.At(x, y) = {Level(0.5 * std::cos(angle) + 0.5) / 255.0, Level(0.5 * std::sin(angle) + 0.5) / 255.0, 0.0,
                        1.0};
    }
  return image;
}

// Neighbour i of the 3 x 3 gradient programs (Sobel, multi-Sobel, the Canny gradient) at these texel offsets
// (upper = +y).
inline constexpr int kOffsets[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The index of texel (x, y) in a row-by-row buffer of the given width.
inline std::size_t At(int x, int y, int width) { return static_cast<std::size_t>(y * width + x); }

// The channels a list selects, in order; the rest of a result stays as the output expression puts it.
inline std::vector<int> Selected(const std::vector<int>& components) {
  std::vector<int> selected;
  for (int channel = 0; channel < 4; ++channel)
    if (std::find(components.begin(), components.end(), channel) != components.end()) selected.push_back(channel);
  return selected;
}

// How often the text holds the piece.
inline int Occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

}  // namespace QV::Shaders::FilterTests
