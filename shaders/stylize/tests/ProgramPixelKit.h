#pragma once

// A fixture for running generated programs on the device over tiny images: textures made from functions of
// the texel, full-screen passes with textures bound to units, and read-back as floats. Texel (x, y) is
// counted from the bottom left, as the texture coordinate ((x + 0.5) / width, (y + 0.5) / height) sees it.
//
// Four-channel 8-bit textures keep values to 1/255; half-float textures (RGBA16F) keep signs and values
// above 1 to about three decimal digits, for structure tensors and heights.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders::Testing {

using Rgba = std::array<float, 4>;

// IEEE half-float bits of a float, rounded to nearest (normal range and zero; enough for test values).
inline std::uint16_t HalfBits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const int exponent = static_cast<int>((bits >> 23) & 0xffu) - 127 + 15;
  std::uint32_t mantissa = bits & 0x7fffffu;
  if (exponent <= 0) return static_cast<std::uint16_t>(sign);
  if (exponent >= 31) return static_cast<std::uint16_t>(sign | 0x7c00u);
  std::uint32_t half = sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13);
  if ((mantissa & 0x1fffu) > 0x1000u || ((mantissa & 0x1fffu) == 0x1000u && (half & 1u))) ++half;
  return static_cast<std::uint16_t>(half);
}

inline float HalfValue(std::uint16_t half) {
  const float sign = (half & 0x8000u) ? -1.0f : 1.0f;
  const int exponent = (half >> 10) & 0x1f;
  const int mantissa = half & 0x3ff;
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  if (exponent == 31) return mantissa ? NAN : sign * INFINITY;
  return sign * std::ldexp(1.0f + static_cast<float>(mantissa) / 1024.0f, exponent - 15);
}

// The byte an 8-bit texture stores for a value, as Texture8 computes it.
inline std::uint8_t Byte8(float value) {
  return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
}
// The value an 8-bit texture gives back for a value.
inline double Stored8(float value) { return Byte8(value) / 255.0; }

// The structure tensor (E, G, F) whose minor eigenvector, the flow, is the unit direction (x, y): the
// gradient runs across it, along (-y, x).
inline Rgba TensorForFlow(float x, float y, float weight = 1.0f) {
  const float length = std::sqrt(x * x + y * y);
  const float gx = -y / length;
  const float gy = x / length;
  return {gx * gx, gy * gy, gx * gy, weight};
}

// Stripes across a stroke texture's x: the strokes run along its vertical axis, which the flow-aligned
// programs turn onto the flow.
inline float StrokeStripe(int texel) { return texel % 2 == 1 ? 0.8f : 0.2f; }

// The stripe one sub-tile of the striped strokes shows over a split flow of the given size at pixel (x, y).
// The tensor of a flow along x gives the direction (-1, 0) (a tensor has no sign), which turns the image's y
// onto the stroke texture's x; along y the image's x stays the texture's x.
inline float SplitFlowStripe(int x, int y, int size) {
  const double u = x < size / 2 ? (y + 0.5) / size : (x + 0.5) / size;
  return StrokeStripe(static_cast<int>(std::floor(u * 8.0)));
}

class ProgramPixelTest : public QV::Testing::ShaderDeviceTest {
 protected:
  using Texel = std::function<Rgba(int x, int y)>;

  void SetUp() override {
    ShaderDeviceTest::SetUp();
    if (HasFatalFailure()) return;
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
      for (QV::Graphics::IShaderProgram* program : m_programs) m_device->Delete(program);
      for (QV::Graphics::ITexture2D* texture : m_textures) m_device->Delete(texture);
      if (m_quad != nullptr) m_device->Delete(m_quad);
      if (m_corners != nullptr) m_device->Delete(m_corners);
    }
    ShaderDeviceTest::TearDown();
  }

  // Takes a generated program into the fixture's care (deleted at the end); null stays null.
  QV::Graphics::IShaderProgram* Keep(QV::Graphics::IShaderProgram* program) {
    if (program != nullptr) m_programs.push_back(program);
    return program;
  }

  // Builds the program a parameter set describes (anything with a const Create(slot)) on an empty slot,
  // expects it built and keeps it.
  template <typename Parameters>
  QV::Graphics::IShaderProgram* Make(const Parameters& parameters) {
    QV::Graphics::IShaderProgram* slot = nullptr;
    parameters.Create(slot);
    EXPECT_NE(slot, nullptr);
    return Keep(slot);
  }

  QV::Graphics::ITexture2D* Texture8(int width, int height, const Texel& texel) {
    QV::Graphics::ITexture2D* texture = Create(width, height, QV::Graphics::EPixelFormat::RGBA8);
    if (texture == nullptr) return nullptr;
    std::vector<std::uint8_t> data;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (float value : texel(x, y)) data.push_back(Byte8(value));
    m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, data.data());
    return texture;
  }
  QV::Graphics::ITexture2D* TextureHalf(int width, int height, const Texel& texel) {
    QV::Graphics::ITexture2D* texture = Create(width, height, QV::Graphics::EPixelFormat::RGBA16F);
    if (texture == nullptr) return nullptr;
    std::vector<std::uint16_t> data;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (float value : texel(x, y)) data.push_back(HalfBits(value));
    m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 2, data.data());
    return texture;
  }
  QV::Graphics::ITexture2D* Blank8(int width, int height) {
    return Create(width, height, QV::Graphics::EPixelFormat::RGBA8);
  }
  QV::Graphics::ITexture2D* BlankHalf(int width, int height) {
    return Create(width, height, QV::Graphics::EPixelFormat::RGBA16F);
  }
  // A square half-float tensor texture whose flow runs along x in the left half and along y in the right half.
  QV::Graphics::ITexture2D* SplitFlowTensor(int size) {
    return TextureHalf(size, size,
                       [size](int x, int) { return x < size / 2 ? TensorForFlow(1, 0) : TensorForFlow(0, 1); });
  }
  // An 8 by 8 stroke texture of StrokeStripe in red.
  QV::Graphics::ITexture2D* StripedStrokes() {
    return Texture8(8, 8, [](int x, int) { return Rgba{StrokeStripe(x), 0.0f, 0.0f, 1.0f}; });
  }

  static QV::Graphics::CTextureTemplate Sampling(bool linear, bool repeat) {
    using QV::Graphics::ETextureMinMagFilter;
    using QV::Graphics::ETextureWrap;
    const ETextureMinMagFilter filter = linear ? ETextureMinMagFilter::Linear : ETextureMinMagFilter::Nearest;
    const ETextureWrap wrap = repeat ? ETextureWrap::Repeat : ETextureWrap::ClampToEdge;
    return QV::Graphics::CTextureTemplate(filter, filter, QV::Graphics::ETextureMipFilter::None, wrap, wrap);
  }

  // One full-screen pass of the program into the target, cleared first when asked; units[i] is bound to
  // unit i (null units are left alone) with its sampling, nearest and clamped when none is given.
  void Draw(QV::Graphics::IShaderProgram* program, QV::Graphics::ITexture2D* target,
            const std::vector<QV::Graphics::ITexture2D*>& units,
            const std::vector<QV::Graphics::CTextureTemplate>& sampling = {}, bool clear = true) {
    ASSERT_NE(program, nullptr);
    ASSERT_NE(target, nullptr);
    QV::Graphics::sRenderPassDescriptor pass;
    pass.clearColorAttachment = clear;
    pass.colorTexture = target;
    m_device->BeginRenderPass(pass);
    for (std::size_t unit = 0; unit < units.size(); ++unit) {
      if (units[unit] == nullptr) continue;
      const QV::Graphics::CTextureTemplate& how = unit < sampling.size() ? sampling[unit] : NearestClamp();
      m_device->Bind(static_cast<unsigned>(unit), units[unit], how, QV::Graphics::ETextureUnitType::Fragment);
    }
    m_device->Draw(program, m_quad, QV::Graphics::EMode::TriangleStrip);
  }

  // Every texel of an 8-bit or half-float texture as floats, row by row from the bottom.
  std::vector<Rgba> Read(const QV::Graphics::ITexture2D* texture, bool half) {
    const int width = texture->Width();
    const int height = texture->Height();
    std::vector<Rgba> texels(static_cast<std::size_t>(width * height));
    if (half) {
      std::vector<std::uint16_t> data(texels.size() * 4);
      EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, width, height, data.data()));
      for (std::size_t i = 0; i < data.size(); ++i) texels[i / 4][i % 4] = HalfValue(data[i]);
    } else {
      std::vector<std::uint8_t> data(texels.size() * 4);
      EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, width, height, data.data()));
      for (std::size_t i = 0; i < data.size(); ++i) texels[i / 4][i % 4] = data[i] / 255.0f;
    }
    return texels;
  }

  static const QV::Graphics::CTextureTemplate& NearestClamp() {
    static const QV::Graphics::CTextureTemplate sampling = Sampling(false, false);
    return sampling;
  }

  QV::Graphics::IVertexBuffer* m_corners = nullptr;
  QV::Graphics::IVertexArrayObject* m_quad = nullptr;
  std::vector<QV::Graphics::IShaderProgram*> m_programs;
  std::vector<QV::Graphics::ITexture2D*> m_textures;

 private:
  QV::Graphics::ITexture2D* Create(int width, int height, QV::Graphics::EPixelFormat format) {
    QV::Graphics::ITexture2D* texture =
        m_device->Texture()->CreateTexture2D(width, height, format, false, QV::Graphics::EStorageMode::Private);
    EXPECT_NE(texture, nullptr);
    if (texture != nullptr) m_textures.push_back(texture);
    return texture;
  }
};

// A fixture for the texts of generated programs: the recording device keeps the two texts of the last
// program it was asked for and compiles it for real, so a test sees both the text and whether it builds.
class ProgramTextTest : public QV::Testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
  }
  void TearDown() override {
    if (m_device) {
      for (QV::Graphics::IShaderProgram* program : m_programs) m_device->Delete(program);
      m_device.reset();
    }
    GLTest::TearDown();
  }

  // Runs the generator on an empty slot; the program, if any, is deleted at the end of the test.
  template <typename Generator>
  QV::Graphics::IShaderProgram* Generate(Generator generate) {
    QV::Graphics::IShaderProgram* slot = nullptr;
    m_device->Recorded().clear();
    generate(slot);
    if (slot != nullptr) m_programs.push_back(slot);
    return slot;
  }
  // Generate for a parameter set (anything with a const Create(slot)).
  template <typename Parameters>
  QV::Graphics::IShaderProgram* Make(const Parameters& parameters) {
    return Generate([&](QV::Graphics::IShaderProgram*& slot) { parameters.Create(slot); });
  }
  // A parameter set's generator leaves a filled slot as it is and asks the device for nothing.
  template <typename Parameters>
  void ExpectFilledSlotKept(const Parameters& parameters) {
    QV::Graphics::IShaderProgram* slot = Make(parameters);
    ASSERT_NE(slot, nullptr);
    QV::Graphics::IShaderProgram* same = slot;
    const int asked = m_device->ProgramsAsked();
    parameters.Create(same);
    EXPECT_EQ(same, slot);
    EXPECT_EQ(m_device->ProgramsAsked(), asked);
  }
  const std::string& Vertex() const { return m_device->VertexText(); }
  const std::string& Fragment() const { return m_device->FragmentText(); }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::vector<QV::Graphics::IShaderProgram*> m_programs;
};

using CoreTests::Contains;

}  // namespace QV::Shaders::Testing
