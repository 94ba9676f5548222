#pragma once

// What the device tests draw with, made through the device interface as the shader library makes it: a
// program painting one colour, a program copying texture unit 0, the unit square as a triangle strip, and
// textures. The kit deletes everything it made through the device when it goes (the device must still be
// there, and current). Also the layerless OpenGL device the tests draw on, a fixture holding one, and the
// colours and sampling the tests share.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/IShaderSource.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/gl/CDevice.h"
#include "testsupport/GLTestContext.h"
#include "testsupport/PixelBuffer.h"

namespace QV::Graphics::TestSupport {

// An OpenGL device without a layer, drawing into the context current on this thread; null when the
// factory refuses (it logs why).
inline std::unique_ptr<CDevice> MakeOpenGLDevice() {
  return std::unique_ptr<CDevice>(static_cast<CDevice*>(IDevice::Create(IDevice::EDeviceType::OpenGL)));
}

// Exact 8-bit values as floats: k/255 converts back to k.
inline float Byte(int k) { return static_cast<float>(k) / 255.0f; }
inline QV::Math::CVector4<float> Color(int r, int g, int b, int a) {
  return QV::Math::CVector4<float>(Byte(r), Byte(g), Byte(b), Byte(a));
}

// Nearest sampling, clamped to the edge, without mipmaps.
inline const CTextureTemplate kNearestClamp(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest,
                                            ETextureMipFilter::None, ETextureWrap::ClampToEdge,
                                            ETextureWrap::ClampToEdge);

// A fixture holding one layerless OpenGL device on the test's context: made before each test (the test
// fails when it cannot be), gone after it, and no longer the thread's device. A subclass lets go of what
// it made through the device before calling TearDown.
class CDeviceGLTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = MakeOpenGLDevice();
    ASSERT_NE(m_device, nullptr);
  }
  void TearDown() override {
    m_device.reset();
    ThreadDictionary(nullptr);
    GLTest::TearDown();
  }

  std::unique_ptr<CDevice> m_device;
};

class CDeviceDrawKit {
public:
  explicit CDeviceDrawKit(IDevice& device) : m_device(device) {}
  ~CDeviceDrawKit() {
    for (auto it = m_cleanup.rbegin(); it != m_cleanup.rend(); ++it) (*it)();
  }
  CDeviceDrawKit(const CDeviceDrawKit&) = delete;
  CDeviceDrawKit& operator=(const CDeviceDrawKit&) = delete;

  // Paints uColor; the unit square goes through uModelViewProjection, at depth uDepth.
  IShaderProgram* Solid() {
    return Program(
        "uniform float uDepth;\n"
        "void main() { gl_Position = uModelViewProjection * vec4(vaPosition, uDepth, 1.0); }\n",
        "uniform vec4 uColor;\nout vec4 fragColor;\nvoid main() { fragColor = uColor; }\n");
  }
  // Copies texture unit 0 (sampler img0) onto the unit square.
  IShaderProgram* Textured() {
    return Program(
        "out vec2 vTexCoord;\n"
        "void main() { vTexCoord = vaPosition; gl_Position = uModelViewProjection * vec4(vaPosition, 0.0, 1.0); }\n",
        "uniform sampler2D img0;\nin vec2 vTexCoord;\nout vec4 fragColor;\n"
        "void main() { fragColor = " +
            m_device.FragmentShaderTextureCall("0") + "vTexCoord); }\n");
  }

  // The unit square, lower left, lower right, upper left, upper right: a strip of four vertices.
  IVertexArrayObject* UnitSquare() {
    static const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    IVertexBuffer* buffer = m_device.CreateVertexBuffer(true, 4, 8, corners);
    EXPECT_NE(buffer, nullptr);
    IVertexArrayObject* layout = m_device.CreateVertexArrayObject();
    EXPECT_NE(layout, nullptr);
    if (!buffer || !layout) return nullptr;
    layout->AddAttribute(buffer, 0, 2, EDataType::Float, false, 8, nullptr, 0);
    m_cleanup.push_back([this, buffer, layout] {
      m_device.Delete(layout);
      m_device.Delete(buffer);
    });
    return layout;
  }

  ITexture2D* Texture(int width, int height, EPixelFormat format = EPixelFormat::RGBA8) {
    ITexture2D* texture = m_device.Texture()->CreateTexture2D(width, height, format, false, EStorageMode::Private);
    EXPECT_NE(texture, nullptr);
    if (texture) m_cleanup.push_back([this, texture] { m_device.Delete(texture); });
    return texture;
  }
  // A texture holding the pixels (top row first in the buffer, so row 0 is the texture's top row).
  ITexture2D* Texture(const QV::Testing::PixelBuffer& pixels) {
    ITexture2D* texture = Texture(pixels.Width(), pixels.Height());
    if (!texture) return nullptr;
    const QV::Testing::PixelBuffer bottomFirst = pixels.FlippedVertically();
    m_device.Texture()->SetTexture2D(texture, 0, 0, pixels.Width(), pixels.Height(), 0, 1, bottomFirst.Data());
    return texture;
  }
  // A pass into the texture, cleared to the colour.
  void Pass(const ITexture2D* target, const QV::Math::CVector4<float>& clear) {
    sRenderPassDescriptor pass;
    pass.clearColor = clear;
    pass.clearColorAttachment = true;
    pass.colorTexture = target;
    m_device.BeginRenderPass(pass);
  }

  // Draws the unit square over the whole target with the program in one colour.
  void Fill(IShaderProgram* solid, IVertexArrayObject* square, const QV::Math::CVector4<float>& color,
            float depth = 0.0f) {
    solid->UniformMatrix4f("uModelViewProjection", m_device.FullScreenQuadModelViewProjectionMatrix());
    solid->Uniform4f("uColor", color);
    solid->Uniform1f("uDepth", depth);
    m_device.Draw(solid, square, EMode::TriangleStrip);
  }

  // The texture's pixels as 8-bit RGBA, top row first; empty when the read is refused.
  QV::Testing::PixelBuffer Read(const ITexture2D* texture) {
    QV::Testing::PixelBuffer pixels(texture->Width(), texture->Height());
    if (!m_device.ReadColorBuffer(texture, 0, 0, texture->Width(), texture->Height(), pixels.Data()))
      return QV::Testing::PixelBuffer();
    return pixels.FlippedVertically();
  }

private:
  IShaderProgram* Program(const std::string& vertexMain, const std::string& fragment) {
    IShaderSource* vertex = m_device.CreateShaderSource();
    IShaderSource* fragmentSource = m_device.CreateShaderSource();
    vertex->Main() << "#version 150\n// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n"
               "uniform mat4 uModelViewProjection;\n"
            << vertexMain;
    fragmentSource->Main() << "#version 150\n" << fragment;
    IShaderProgram* program = m_device.CreateShaderProgram(*vertex, *fragmentSource);
    delete vertex;
    delete fragmentSource;
    EXPECT_NE(program, nullptr);
    if (program) m_cleanup.push_back([this, program] { m_device.Delete(program); });
    return program;
  }

  IDevice& m_device;
  std::vector<std::function<void()>> m_cleanup;
};

}  // namespace QV::Graphics::TestSupport
