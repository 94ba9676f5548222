// The OpenGL device without a layer, drawing into the test's own context: passes into textures, draws with
// the recorded state, read-back, and frames in flight.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CRenderbuffer.h"
#include "graphics/gl/CTexture2D.h"
#include "graphics/tests/DeviceDrawKit.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::TestSupport::Byte;
using QV::Graphics::TestSupport::CDeviceDrawKit;
using QV::Graphics::TestSupport::CDeviceGLTest;
using QV::Graphics::TestSupport::Color;
using QV::Graphics::TestSupport::kNearestClamp;
using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CVector4;
using QV::Testing::AllPixelsNear;
using QV::Testing::PixelBuffer;
using QV::Testing::PixelsNear;
using QV::Testing::RGBA8;

GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

std::vector<GLint> Integers(GLenum name, int count) {
  std::vector<GLint> values(static_cast<std::size_t>(count));
  glGetIntegerv(name, values.data());
  return values;
}

class CDeviceTest : public CDeviceGLTest {
protected:
  void SetUp() override {
    CDeviceGLTest::SetUp();
    if (HasFatalFailure()) return;
    m_kit = std::make_unique<CDeviceDrawKit>(*m_device);
  }
  void TearDown() override {
    m_kit.reset();
    CDeviceGLTest::TearDown();
  }

  // Everything the device tests draw with; made once per test.
  void MakeDrawing() {
    m_solid = m_kit->Solid();
    m_square = m_kit->UnitSquare();
    ASSERT_NE(m_solid, nullptr);
    ASSERT_NE(m_square, nullptr);
  }

  std::unique_ptr<CDeviceDrawKit> m_kit;
  IShaderProgram* m_solid = nullptr;
  IVertexArrayObject* m_square = nullptr;
};

// Passes, draws and read-back ------------------------------------------------------------------------------

TEST_F(CDeviceTest, PassesIntoTexturesDrawAndReadBackExactly) {
  MakeDrawing();
  IShaderProgram* textured = m_kit->Textured();
  ASSERT_NE(textured, nullptr);

  // A pass that only clears.
  ITexture2D* cleared = m_kit->Texture(3, 2);
  m_kit->Pass(cleared, Color(10, 20, 30, 40));
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(cleared), RGBA8{10, 20, 30, 40}));

  // A pass that draws over its clear.
  ITexture2D* painted = m_kit->Texture(4, 4);
  m_kit->Pass(painted, Color(255, 0, 0, 255));
  m_kit->Fill(m_solid, m_square, Color(0, 200, 100, 255));
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(painted), RGBA8{0, 200, 100, 255}));

  // A copy of a pattern through texture unit 0 arrives texel for texel, the right way up.
  const PixelBuffer pattern = PixelBuffer::Generate(4, 4, [](int x, int y) {
    return RGBA8{static_cast<std::uint8_t>(60 * x), static_cast<std::uint8_t>(60 * y), 7, 255};
  });
  ITexture2D* source = m_kit->Texture(pattern);
  ITexture2D* copy = m_kit->Texture(4, 4);
  m_kit->Pass(copy, Color(0, 0, 0, 255));
  m_device->Bind(0, source, kNearestClamp, ETextureUnitType::Fragment);
  textured->UniformMatrix4f("uModelViewProjection", m_device->FullScreenQuadModelViewProjectionMatrix());
  m_device->Draw(textured, m_square, EMode::TriangleStrip);
  EXPECT_TRUE(PixelsNear(m_kit->Read(copy), pattern));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, EveryPassIntoATextureClearsItAgain) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(2, 2);
  m_kit->Pass(target, Color(255, 0, 0, 255));
  m_kit->Fill(m_solid, m_square, Color(0, 255, 0, 255));
  m_kit->Pass(target, Color(0, 0, 255, 255));
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(target), RGBA8{0, 0, 255, 255}));
}

TEST_F(CDeviceTest, OneFramebufferObjectPerPassSize) {
  EXPECT_EQ(CDevice::FramebufferKey(CIVector2<int>(1, 1)), 65537u);
  EXPECT_EQ(CDevice::FramebufferKey(CIVector2<int>(256, 256)), 16777472u);

  ITexture2D* a = m_kit->Texture(4, 4);
  ITexture2D* b = m_kit->Texture(4, 4);
  ITexture2D* c = m_kit->Texture(2, 3);
  m_kit->Pass(a, Color(0, 0, 0, 0));
  m_kit->Pass(b, Color(0, 0, 0, 0));
  ASSERT_EQ(m_device->FramebufferObjects().size(), 1u);
  const CFramebufferObject* shared = m_device->FramebufferObjects().at(4 * 65536 + 4);
  EXPECT_EQ(m_device->Framebuffer().BoundObject(), shared);
  m_kit->Pass(c, Color(0, 0, 0, 0));
  ASSERT_EQ(m_device->FramebufferObjects().size(), 2u);
  EXPECT_EQ(m_device->FramebufferObjects().count(2 * 65536 + 3), 1u);
  m_kit->Pass(a, Color(0, 0, 0, 0));
  EXPECT_EQ(m_device->Framebuffer().BoundObject(), shared);

  m_device->DimensionsChanged();
  EXPECT_TRUE(m_device->FramebufferObjects().empty());
  EXPECT_EQ(m_device->Framebuffer().BoundObject(), nullptr);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
  m_kit->Pass(b, Color(1, 2, 3, 4));
  EXPECT_EQ(m_device->FramebufferObjects().size(), 1u);
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(b), RGBA8{1, 2, 3, 4}));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, APassWithoutAttachmentsDrawsNothing) {
  MakeDrawing();
  CLogCapture log;
  m_device->BeginRenderPass(sRenderPassDescriptor{});
  EXPECT_EQ(log.Count("no attachment"), 1);
  EXPECT_EQ(m_device->Framebuffer().BoundObject(), nullptr);
  m_kit->Fill(m_solid, m_square, Color(255, 255, 255, 255));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, EveryPassStartsWithTheFullTargetAndNoState) {
  ITexture2D* target = m_kit->Texture(5, 3);
  m_kit->Pass(m_kit->Texture(2, 2), Color(0, 0, 0, 0));
  m_device->Viewport(CIVector4<int>(1, 1, 1, 1));
  m_device->ScissorRect(CIVector4<int>(0, 0, 1, 1));
  m_device->CullFace(ECullFace::Back);
  m_device->DepthTest(sDepthTestDescriptor{true, false, EDepthFunction::Always});
  m_device->Bind(2, target, kNearestClamp, ETextureUnitType::Fragment);
  EXPECT_EQ(m_device->PassState().highestBoundUnit, 2);

  m_kit->Pass(target, Color(0, 0, 0, 0));
  EXPECT_EQ(m_device->Viewport(), CIVector4<int>(0, 0, 5, 3));
  EXPECT_EQ(m_device->ScissorRect(), CIVector4<int>(0, 0, 5, 3));
  EXPECT_EQ(m_device->CullFace(), ECullFace::None);
  EXPECT_EQ(m_device->DepthTest(), gDefaultDepthTestDescriptor);
  const CDevice::CRenderPassState& state = m_device->PassState();
  EXPECT_EQ(state.highestBoundUnit, -1);
  EXPECT_EQ(static_cast<int>(state.textureUnits.size()), m_device->Capabilities().CombinedTextureUnits());
  for (const CDevice::sTextureUnit& unit : state.textureUnits) {
    EXPECT_EQ(unit.texture, nullptr);
    EXPECT_EQ(unit.samplingTemplate.Key(), 1018);
  }
}

TEST_F(CDeviceTest, DrawsOutsideAPassAreIgnored) {
  MakeDrawing();
  // Before any pass.
  m_kit->Fill(m_solid, m_square, Color(255, 255, 255, 255));
  EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
  EXPECT_TRUE(NoGLError());

  // After the binding was dropped, until the next pass.
  ITexture2D* target = m_kit->Texture(2, 2);
  m_kit->Pass(target, Color(9, 9, 9, 9));
  EXPECT_TRUE(m_device->FrameBufferBindingNeedsUpdate());
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
  m_kit->Fill(m_solid, m_square, Color(255, 255, 255, 255));
  const PixelBuffer kept = m_kit->Read(target);  // a read begins a pass that clears nothing
  EXPECT_TRUE(AllPixelsNear(kept, RGBA8{9, 9, 9, 9}));
}

class CForeignProgram final : public IShaderProgram {
public:
  void UniformMatrix2f(const std::string&, const QV::Math::CMatrix2<float>&) override {}
  void UniformMatrix4f(const std::string&, const QV::Math::CMatrix4<float>&) override {}
  void Uniform1f(const std::string&, float) override {}
  void Uniform2f(const std::string&, const QV::Math::CVector2<float>&) override {}
  void Uniform4f(const std::string&, const CVector4<float>&) override {}
  void Uniform1i(const std::string&, int) override {}
  void Uniform2i(const std::string&, const CIVector2<int>&) override {}
  void Uniform4i(const std::string&, const CIVector4<int>&) override {}
  void RequiredSamplerTextureTemplate(const std::string&, const CTextureTemplate&) override {}
  void Blending(const sBlending& blending) override { m_blending = blending; }
  const sBlending& Blending() const override { return m_blending; }
  void ColorMask(const sColorMask&) override {}
  sBlending m_blending;
};

TEST_F(CDeviceTest, DrawsWithoutAUsableProgramOrLayoutAreSkipped) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(2, 2);
  m_kit->Pass(target, Color(5, 5, 5, 5));
  CForeignProgram foreign;
  CLogCapture log;
  m_device->Draw(nullptr, m_square, EMode::TriangleStrip);
  m_device->Draw(m_solid, nullptr, EMode::TriangleStrip);
  m_device->Draw(&foreign, m_square, EMode::TriangleStrip);
  m_device->DrawInstanced(&foreign, m_square, EMode::TriangleStrip, 2);
  // Ranges that are not there.
  m_solid->Uniform4f("uColor", Color(255, 255, 255, 255));
  m_solid->UniformMatrix4f("uModelViewProjection", m_device->FullScreenQuadModelViewProjectionMatrix());
  m_device->Draw(m_solid, m_square, EMode::TriangleStrip, -1, 4);
  m_device->Draw(m_solid, m_square, EMode::TriangleStrip, 0, 0);
  m_device->DrawInstanced(m_solid, m_square, EMode::TriangleStrip, 0, 0, 3);
  EXPECT_EQ(log.Count("not a linked program"), 2);
  EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(target), RGBA8{5, 5, 5, 5}));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, RangedAndInstancedDrawsDraw) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(2, 2);
  struct sCase {
    const char* name;
    std::function<void()> draw;
  };
  const sCase cases[] = {
      {"range", [&] { m_device->Draw(m_solid, m_square, EMode::TriangleStrip, 0, 4); }},
      {"instanced", [&] { m_device->DrawInstanced(m_solid, m_square, EMode::TriangleStrip, 2); }},
      {"instanced range", [&] { m_device->DrawInstanced(m_solid, m_square, EMode::TriangleStrip, 0, 4, 1); }},
  };
  for (const sCase& c : cases) {
    m_kit->Pass(target, Color(0, 0, 0, 0));
    m_solid->Uniform4f("uColor", Color(1, 2, 3, 4));
    m_solid->UniformMatrix4f("uModelViewProjection", m_device->FullScreenQuadModelViewProjectionMatrix());
    c.draw();
    EXPECT_TRUE(AllPixelsNear(m_kit->Read(target), RGBA8{1, 2, 3, 4})) << c.name;
  }
}

// State reaching OpenGL ---------------------------------------------------------------------------------

TEST_F(CDeviceTest, ViewportAndScissorReachOpenGLAsRecorded) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(4, 4);
  const RGBA8 o{0, 0, 0, 255}, X{255, 255, 255, 255};
  struct sCase {
    CIVector4<int> viewport;
    CIVector4<int> scissor;
    bool scissorEnabled;
    std::vector<std::vector<RGBA8>> rows;  // top row first
  };
  const sCase cases[] = {
      {{0, 0, 4, 4}, {0, 0, 4, 4}, false, {{X, X, X, X}, {X, X, X, X}, {X, X, X, X}, {X, X, X, X}}},
      {{0, 0, 2, 2}, {0, 0, 4, 4}, false, {{o, o, o, o}, {o, o, o, o}, {X, X, o, o}, {X, X, o, o}}},
      {{0, 0, 4, 4}, {2, 0, 2, 4}, true, {{o, o, X, X}, {o, o, X, X}, {o, o, X, X}, {o, o, X, X}}},
      {{0, 0, 4, 4}, {0, 0, 3, 4}, true, {{X, X, X, o}, {X, X, X, o}, {X, X, X, o}, {X, X, X, o}}},
      {{2, 2, 2, 2}, {0, 3, 4, 1}, true, {{o, o, X, X}, {o, o, o, o}, {o, o, o, o}, {o, o, o, o}}},
  };
  for (const sCase& c : cases) {
    m_kit->Pass(target, Color(0, 0, 0, 255));
    m_device->Viewport(c.viewport);
    m_device->ScissorRect(c.scissor);
    m_kit->Fill(m_solid, m_square, Color(255, 255, 255, 255));
    const std::vector<GLint> viewport = Integers(GL_VIEWPORT, 4);
    EXPECT_EQ(viewport, (std::vector<GLint>{c.viewport.x, c.viewport.y, c.viewport.z, c.viewport.w}));
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, c.scissorEnabled);
    if (c.scissorEnabled) {
      EXPECT_EQ(Integers(GL_SCISSOR_BOX, 4), (std::vector<GLint>{c.scissor.x, c.scissor.y, c.scissor.z, c.scissor.w}));
    }
    const PixelBuffer pixels = m_kit->Read(target);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(pixels.At(x, y), c.rows[y][x]) << "at " << x << ", " << y;
  }
}

TEST_F(CDeviceTest, CullingAndDepthReachOpenGLAsRecorded) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(2, 2);
  m_kit->Pass(target, Color(0, 0, 0, 0));

  // The unit square is wound counter-clockwise: culling back faces keeps it, front faces removes it.
  m_device->CullFace(ECullFace::Back);
  m_kit->Fill(m_solid, m_square, Color(10, 0, 0, 255));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
  m_device->CullFace(ECullFace::Front);
  m_kit->Fill(m_solid, m_square, Color(20, 0, 0, 255));
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(target), RGBA8{10, 0, 0, 255}));

  // The read began a pass: culling is off again at the next draw.
  m_kit->Fill(m_solid, m_square, Color(30, 0, 0, 255));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

  m_device->DepthTest(sDepthTestDescriptor{true, false, EDepthFunction::GEqual});
  m_kit->Fill(m_solid, m_square, Color(30, 0, 0, 255));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_GEQUAL);
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
  // Off: the function and mask keep their values.
  m_device->DepthTest(sDepthTestDescriptor{false, true, EDepthFunction::Always});
  m_kit->Fill(m_solid, m_square, Color(30, 0, 0, 255));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_GEQUAL);
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, TheDepthTestDecidesWhichDrawsLand) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(2, 2);
  std::unique_ptr<CRenderbuffer> depth(m_device->Framebuffer().CreateRenderbuffer(ERenderbufferInternalFormat::DepthComponent24));
  depth->Resize(CIVector2<int>(2, 2));
  sInternalRenderPassDescriptor pass;
  pass.colorTexture = target;
  pass.clearColorAttachment = true;
  pass.clearColor = Color(0, 0, 0, 255);
  pass.depthRenderbuffer = depth.get();
  pass.clearDepthAttachment = true;
  pass.clearDepth = 1.0f;
  m_device->BeginRenderPass(pass);
  m_device->DepthTest(sDepthTestDescriptor{true, true, EDepthFunction::Less});
  // The full-screen matrix turns z around: a larger uDepth lies nearer.
  m_kit->Fill(m_solid, m_square, Color(255, 0, 0, 255), 0.0f);
  m_kit->Fill(m_solid, m_square, Color(0, 255, 0, 255), -0.5f);  // behind: rejected
  m_kit->Fill(m_solid, m_square, Color(0, 0, 255, 255), 0.5f);   // in front
  PixelBuffer pixels(2, 2);
  ASSERT_TRUE(m_device->Framebuffer().ReadColorBuffer(0, 0, 2, 2, ETextureFormat::RGBA,
                                                      EReadPixelsTextureType::UnsignedByte, 1, pixels.Data()));
  EXPECT_TRUE(AllPixelsNear(pixels, RGBA8{0, 0, 255, 255}));
  m_device->DimensionsChanged();  // before the renderbuffer goes
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, BlendingAndColourMaskComeWithTheProgram) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(2, 2);

  sBlending additive;
  additive.sourceRGB = additive.sourceAlpha = EBlendFunctionSeparateSource::One;
  additive.destinationRGB = additive.destinationAlpha = EBlendFunctionSeparateDestination::One;
  additive.enable = true;
  m_solid->Blending(additive);
  m_kit->Pass(target, Color(64, 10, 0, 100));
  m_kit->Fill(m_solid, m_square, Color(64, 20, 0, 50));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ONE);
  EXPECT_EQ(Integer(GL_BLEND_DST_ALPHA), GL_ONE);
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(target), RGBA8{128, 30, 0, 150}));

  // The overlay's mask: colour written, alpha kept.
  sColorMask noAlpha;
  noAlpha.Set({3}, false);
  m_solid->Blending(sBlending{});
  m_solid->ColorMask(noAlpha);
  m_kit->Pass(target, Color(0, 0, 0, 77));
  m_kit->Fill(m_solid, m_square, Color(200, 100, 50, 255));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_EQ(mask[3], GL_FALSE);
  EXPECT_EQ(m_device->ColorMaskShadow(), noAlpha);
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(target), RGBA8{200, 100, 50, 77}));

  // A pass still clears every channel, whatever mask the last draw left.
  ITexture2D* next = m_kit->Texture(2, 2);
  m_kit->Pass(next, Color(1, 2, 3, 255));
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(next), RGBA8{1, 2, 3, 255}));
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_EQ(mask[3], GL_FALSE);  // and leaves the mask as the shadow records it
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, TexturesAreBoundOnlyInThePassThatBindsThem) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(2, 2);
  ITexture2D* bound = m_kit->Texture(2, 2);
  m_kit->Pass(target, Color(0, 0, 0, 0));
  m_device->Bind(3, bound, kNearestClamp, ETextureUnitType::Fragment);
  m_kit->Fill(m_solid, m_square, Color(1, 1, 1, 1));
  const auto& units = m_device->TextureFactory().Units();
  EXPECT_EQ(units[3].texture, bound);
  EXPECT_EQ(units[0].texture, nullptr);
  glActiveTexture(GL_TEXTURE3);
  EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), static_cast<CTexture2D*>(bound)->Name());
  EXPECT_NE(Integer(GL_SAMPLER_BINDING), 0);
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(m_device->TextureFactory().ActiveUnit()));

  // The next pass binds nothing; OpenGL keeps what it had.
  m_kit->Pass(target, Color(0, 0, 0, 0));
  m_kit->Fill(m_solid, m_square, Color(1, 1, 1, 1));
  EXPECT_EQ(units[3].texture, bound);
  EXPECT_EQ(units[0].texture, nullptr);

  // Binding a unit that is not there is refused.
  CLogCapture log;
  m_device->Bind(static_cast<unsigned>(units.size()), bound, kNearestClamp, ETextureUnitType::Fragment);
  EXPECT_EQ(log.Count("beyond"), 1);
  EXPECT_EQ(m_device->PassState().highestBoundUnit, -1);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, BindBeforeTheFirstPassIsRefused) {
  ITexture2D* texture = m_kit->Texture(2, 2);
  CLogCapture log;
  m_device->Bind(0, texture, kNearestClamp, ETextureUnitType::Fragment);
  EXPECT_EQ(log.Count("before any pass"), 1);
}

// Deleting -----------------------------------------------------------------------------------------------

TEST_F(CDeviceTest, DeletingTheTargetOfThePassEndsItsDraws) {
  MakeDrawing();
  ITexture2D* other = m_kit->Texture(2, 2);
  ITexture2D* doomed = m_device->Texture()->CreateTexture2D(2, 2, EPixelFormat::RGBA8, false, EStorageMode::Private);
  ASSERT_NE(doomed, nullptr);
  m_kit->Pass(doomed, Color(0, 0, 0, 0));
  m_device->Bind(0, doomed, kNearestClamp, ETextureUnitType::Fragment);
  m_device->Delete(doomed);
  EXPECT_EQ(m_device->Framebuffer().BoundObject(), nullptr);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(m_device->PassState().textureUnits[0].texture, nullptr);
  const CFramebufferObject* object = m_device->FramebufferObjects().at(2 * 65536 + 2);
  // Detached when the object is bound next.
  ASSERT_EQ(object->Modifications().size(), 1u);
  EXPECT_FALSE(object->Modifications()[0].add);
  m_kit->Fill(m_solid, m_square, Color(1, 1, 1, 1));  // ignored
  m_device->Delete(static_cast<ITexture2D*>(nullptr));

  // The same object serves the next pass of that size.
  m_kit->Pass(other, Color(3, 3, 3, 3));
  EXPECT_EQ(m_device->Framebuffer().BoundObject(), object);
  EXPECT_EQ(object->Attachment(EAttachment::Color0).texture, other);
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(other), RGBA8{3, 3, 3, 3}));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, DeletingATextureOfAnUnboundPassDetachesItAtTheNextBind) {
  ITexture2D* kept = m_kit->Texture(2, 2);
  ITexture2D* doomed = m_device->Texture()->CreateTexture2D(3, 3, EPixelFormat::RGBA8, false, EStorageMode::Private);
  m_kit->Pass(doomed, Color(0, 0, 0, 0));
  m_kit->Pass(kept, Color(0, 0, 0, 0));
  const CFramebufferObject* object = m_device->FramebufferObjects().at(3 * 65536 + 3);
  m_device->Delete(doomed);
  EXPECT_EQ(m_device->Framebuffer().BoundObject(), m_device->FramebufferObjects().at(2 * 65536 + 2));
  ASSERT_EQ(object->Modifications().size(), 1u);
  EXPECT_FALSE(object->Modifications()[0].add);
  EXPECT_TRUE(NoGLError());
}

// Read-back ----------------------------------------------------------------------------------------------

TEST_F(CDeviceTest, ReadsStayInsideTheTarget) {
  ITexture2D* target = m_kit->Texture(4, 3);
  m_kit->Pass(target, Color(1, 2, 3, 4));
  std::vector<std::uint8_t> pixels(4 * 4 * 4, 0xEE);
  struct sCase {
    int x, y, width, height;
    bool accepted;
  };
  const sCase cases[] = {
      {0, 0, 4, 3, true},  {1, 1, 3, 2, true},  {3, 2, 1, 1, true},  {0, 0, 5, 3, false}, {0, 0, 4, 4, false},
      {1, 0, 4, 3, false}, {-1, 0, 2, 2, false}, {0, -1, 2, 2, false}, {0, 0, 0, 1, false}, {0, 0, 1, 0, false},
  };
  for (const sCase& c : cases) {
    CLogCapture log;
    EXPECT_EQ(m_device->ReadColorBuffer(target, c.x, c.y, c.width, c.height, pixels.data()), c.accepted)
        << c.x << ", " << c.y << ", " << c.width << ", " << c.height;
    EXPECT_EQ(log.Count("refused"), c.accepted ? 0 : 1);
  }
  EXPECT_FALSE(m_device->ReadColorBuffer(target, 0, 0, 1, 1, nullptr));

  // A partial read gets the rectangle only, and nothing beyond it is written.
  std::fill(pixels.begin(), pixels.end(), 0xEE);
  ASSERT_TRUE(m_device->ReadColorBuffer(target, 2, 1, 2, 1, pixels.data()));
  EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 9),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 0xEE}));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, ReadsInTheTexturesOwnFormat) {
  // Each texture is cleared and read back: the clear and the read both follow its format.
  {
    ITexture2D* texture = m_kit->Texture(2, 1, EPixelFormat::R32F);
    m_kit->Pass(texture, CVector4<float>(0.25f, 9.0f, 9.0f, 9.0f));
    float values[2] = {};
    ASSERT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, 2, 1, values));
    EXPECT_EQ(values[0], 0.25f);
    EXPECT_EQ(values[1], 0.25f);
  }
  {
    ITexture2D* texture = m_kit->Texture(1, 1, EPixelFormat::RGBA32UI);
    m_kit->Pass(texture, CVector4<float>(1.0f, 2.9f, 70000.0f, -4.0f));
    std::uint32_t values[4] = {};
    ASSERT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, 1, 1, values));
    EXPECT_EQ(std::vector<std::uint32_t>(values, values + 4), (std::vector<std::uint32_t>{1, 2, 70000, 0}));
  }
  {
    ITexture2D* texture = m_kit->Texture(1, 1, EPixelFormat::RG16I);
    m_kit->Pass(texture, CVector4<float>(-3.7f, 7.0f, 0.0f, 0.0f));
    std::int32_t values[2] = {};
    ASSERT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, 1, 1, values));
    EXPECT_EQ(values[0], -3);
    EXPECT_EQ(values[1], 7);
  }
  {
    ITexture2D* texture = m_kit->Texture(1, 1, EPixelFormat::RGBA16F);
    m_kit->Pass(texture, CVector4<float>(0.5f, 1.0f, -2.0f, 0.0f));
    std::uint16_t values[4] = {};
    ASSERT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, 1, 1, values));
    EXPECT_EQ(std::vector<std::uint16_t>(values, values + 4),
              (std::vector<std::uint16_t>{0x3800, 0x3C00, 0xC000, 0x0000}));
  }
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, WithoutASurfaceThereIsNothingToRead) {
  ITexture2D* target = m_kit->Texture(2, 2);
  m_kit->Pass(target, Color(1, 2, 3, 4));
  std::uint8_t pixels[16] = {};
  CLogCapture log;
  EXPECT_FALSE(m_device->ReadColorBuffer(nullptr, 0, 0, 2, 2, pixels));
  EXPECT_EQ(log.Count("no surface"), 1);
}

TEST_F(CDeviceTest, AnIncompleteTargetIsALoggedFailure) {
  MakeDrawing();
  // A cached texture that was never given a buffer has no storage to draw into.
  ITexture2D* empty = m_device->Texture()->CreateCachedTexture2D(2, 2, EPixelFormat::RGBA8, false,
                                                                 EStorageMode::Shared);
  ASSERT_NE(empty, nullptr);
  CLogCapture log;
  m_kit->Pass(empty, Color(1, 1, 1, 1));
  EXPECT_EQ(log.Count("Failed to make complete framebuffer object"), 1);
  EXPECT_FALSE(m_device->Framebuffer().BoundObject()->Complete());
  m_kit->Fill(m_solid, m_square, Color(1, 1, 1, 1));
  std::uint8_t pixels[16] = {};
  EXPECT_FALSE(m_device->ReadColorBuffer(empty, 0, 0, 2, 2, pixels));
  EXPECT_EQ(log.Count("incomplete target"), 1);
  EXPECT_TRUE(NoGLError());

  // A good texture of the same size completes the object again.
  ITexture2D* good = m_kit->Texture(2, 2);
  m_kit->Pass(good, Color(4, 3, 2, 1));
  EXPECT_TRUE(m_device->Framebuffer().BoundObject()->Complete());
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(good), RGBA8{4, 3, 2, 1}));
  m_device->Delete(empty);
}

// Frames, flushing and fences ------------------------------------------------------------------------------

TEST_F(CDeviceTest, FlushIntervalCountsTheDraws) {
  MakeDrawing();
  m_kit->Pass(m_kit->Texture(1, 1), Color(0, 0, 0, 0));
  m_device->FlushInterval(3);
  m_device->BeginRendering();
  std::vector<int> counts;
  for (int i = 0; i < 7; ++i) {
    m_kit->Fill(m_solid, m_square, Color(1, 1, 1, 1));
    counts.push_back(m_device->DrawsSinceFlush());
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
  m_device->Flush();
  EXPECT_EQ(m_device->DrawsSinceFlush(), 0);
  m_device->FlushInterval(-5);
  m_kit->Fill(m_solid, m_square, Color(1, 1, 1, 1));
  EXPECT_EQ(m_device->DrawsSinceFlush(), 0);
}

TEST_F(CDeviceTest, EndRenderingLeavesNoProgramInUse) {
  MakeDrawing();
  m_device->BeginRendering();
  m_kit->Pass(m_kit->Texture(1, 1), Color(0, 0, 0, 0));
  m_kit->Fill(m_solid, m_square, Color(1, 1, 1, 1));
  EXPECT_NE(Integer(GL_CURRENT_PROGRAM), 0);
  m_device->EndRendering(true);
  EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
}

TEST_F(CDeviceTest, ThreeFramesInFlightAreFenced) {
  const auto& frames = m_device->FrameData();
  ASSERT_EQ(frames.fences.size(), 3u);
  for (const auto& slot : frames.fences) {
    EXPECT_EQ(slot.frame, -1);
    EXPECT_FALSE(slot.completed);
    EXPECT_TRUE(slot.flushOnWait);
    EXPECT_EQ(slot.fence, nullptr);
  }
  ITexture2D* target = m_kit->Texture(1, 1);
  std::vector<int> slots;
  for (int frame = 0; frame < 3; ++frame) {
    slots.push_back(m_device->MultibufferingStart());
    m_kit->Pass(target, Color(frame, 0, 0, 0));
    EXPECT_EQ(static_cast<CTexture2D*>(target)->LastWrittenFrame(), frame);
    m_device->MultibufferingEnd();
    const auto& slot = frames.fences[static_cast<std::size_t>(frame)];
    EXPECT_NE(slot.fence, nullptr);
    EXPECT_EQ(slot.frame, frame);
    EXPECT_FALSE(slot.completed);
  }
  // The fourth frame reuses slot 0 and waits for frame 0 first.
  slots.push_back(m_device->MultibufferingStart());
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(m_device->CurrentFrame(), 3);
  EXPECT_EQ(m_device->CurrentMultibuffer(), 0);
  EXPECT_TRUE(frames.fences[0].completed);
  EXPECT_EQ(frames.fences[0].fence, nullptr);
  EXPECT_FALSE(frames.fences[1].completed);
  m_device->MultibufferingEnd();
  EXPECT_EQ(frames.fences[0].frame, 3);
  EXPECT_FALSE(frames.fences[0].completed);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, WhetherATextureMayStillBeWritten) {
  ITexture2D* texture = m_kit->Texture(1, 1);
  auto* gl = static_cast<CTexture2D*>(texture);
  // Never rendered into.
  EXPECT_TRUE(m_device->ResourceNotBeingWrittenTo(texture));
  EXPECT_TRUE(m_device->ResourceNotBeingWrittenTo(static_cast<const ITexture2D*>(nullptr)));
  // Rendered before the first frame: frame -1 matches the initial slots.
  m_kit->Pass(texture, Color(0, 0, 0, 0));
  EXPECT_EQ(gl->LastWrittenFrame(), -1);
  EXPECT_FALSE(m_device->ResourceNotBeingWrittenTo(texture));

  gl->LastWrittenFrame(5);
  auto runTo = [&](int frame) {
    while (m_device->CurrentFrame() < frame) {
      m_device->MultibufferingStart();
      m_device->MultibufferingEnd();
    }
  };
  runTo(5);
  EXPECT_FALSE(m_device->ResourceNotBeingWrittenTo(texture));  // its frame's fence not waited for
  runTo(7);
  EXPECT_FALSE(m_device->ResourceNotBeingWrittenTo(texture));
  EXPECT_FALSE(m_device->ResourceNotBeingWrittenTo(100));  // no slot holds that frame
  m_device->Finish();
  EXPECT_FALSE(m_device->ResourceNotBeingWrittenTo(texture));  // finished, but not waited for by a frame
  runTo(8);  // frame 8 reuses frame 5's slot and waits for it
  EXPECT_TRUE(m_device->ResourceNotBeingWrittenTo(texture));
  EXPECT_TRUE(m_device->ResourceNotBeingWrittenTo(4));
  // The same frame seen from a slot that was waited for.
  gl->LastWrittenFrame(6);
  EXPECT_FALSE(m_device->ResourceNotBeingWrittenTo(texture));
  runTo(9);
  EXPECT_TRUE(m_device->ResourceNotBeingWrittenTo(texture));
}

TEST_F(CDeviceTest, AFenceWaitEndsOnlyWhenTheFrameIsDone) {
  MakeDrawing();
  ITexture2D* target = m_kit->Texture(8, 8);
  m_kit->Pass(target, Color(0, 0, 0, 0));
  for (int i = 0; i < 20; ++i) m_kit->Fill(m_solid, m_square, Color(i, 0, 0, 255));

  CDevice::sSyncData slot;
  EXPECT_EQ(slot.ClientWaitSync(0), CDevice::sSyncData::kNoFence);
  EXPECT_FALSE(slot.WaitUntilCompleted(0));  // no fence: nothing to wait for
  slot.frame = 12;
  slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  ASSERT_NE(slot.fence, nullptr);
  CLogCapture log;
  // Waits of no time at all: however often they expire, the wait only ends once the fence is signalled.
  const bool slow = slot.WaitUntilCompleted(0);
  EXPECT_TRUE(slot.completed);
  EXPECT_EQ(slot.fence, nullptr);
  EXPECT_FALSE(slot.flushOnWait);
  EXPECT_EQ(log.Count("frame 12 is still being drawn"), slow ? 1 : 0);
  EXPECT_EQ(log.Count("failed"), 0);
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(target), RGBA8{19, 0, 0, 255}));

  // A fence already signalled answers so at once.
  CDevice::sSyncData done;
  done.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFinish();
  EXPECT_EQ(done.ClientWaitSync(0), CDevice::sSyncData::kAlreadySignaled);
  done.DeleteFence();
  EXPECT_TRUE(NoGLError());
}

// Framebuffer objects on their own -------------------------------------------------------------------------

TEST_F(CDeviceTest, QueuedAttachmentsWaitForTheBind) {
  CFramebuffer& factory = m_device->Framebuffer();
  ITexture2D* a = m_kit->Texture(2, 2);
  ITexture2D* b = m_kit->Texture(2, 2);
  CFramebufferObject* object = factory.CreateFramebufferObject();
  sRenderPassDescriptor pass;
  pass.colorTexture = a;
  object->Add(pass, 0);
  object->Add(pass, 0);
  ASSERT_EQ(object->Modifications().size(), 1u);  // one add per attachment point
  pass.colorTexture = b;
  pass.clearColorAttachment = true;
  pass.clearColor = Color(7, 7, 7, 7);
  object->Add(pass, 0);
  ASSERT_EQ(object->Modifications().size(), 1u);
  EXPECT_EQ(object->Modifications()[0].texture, b);
  EXPECT_EQ(object->Attachment(EAttachment::Color0).kind, CFramebufferObject::EKind::None);

  factory.Bind(object);
  EXPECT_TRUE(object->Modifications().empty());
  EXPECT_EQ(object->Attachment(EAttachment::Color0).texture, b);
  EXPECT_EQ(object->Dimensions(), CIVector2<int>(2, 2));
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(object->Name()));
  EXPECT_TRUE(object->Attached(b));
  EXPECT_FALSE(object->Attached(a));

  // Removing while unbound waits for the next bind too.
  factory.Bind(nullptr);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
  object->Remove(b);
  EXPECT_EQ(object->Attachment(EAttachment::Color0).kind, CFramebufferObject::EKind::Texture);
  factory.Bind(object);
  EXPECT_EQ(object->Attachment(EAttachment::Color0).kind, CFramebufferObject::EKind::None);
  GLint type = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &type);
  EXPECT_EQ(type, GL_NONE);
  factory.DeleteFramebufferObject(object);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, APassWithoutDepthDetachesTheDepthOfThePassBefore) {
  CFramebuffer& factory = m_device->Framebuffer();
  ITexture2D* color = m_kit->Texture(2, 2);
  std::unique_ptr<CRenderbuffer> depth(factory.CreateRenderbuffer(ERenderbufferInternalFormat::DepthComponent24));
  depth->Resize(CIVector2<int>(2, 2));
  sInternalRenderPassDescriptor withDepth;
  withDepth.colorTexture = color;
  withDepth.depthRenderbuffer = depth.get();
  m_device->BeginRenderPass(withDepth);
  const CFramebufferObject* object = factory.BoundObject();
  EXPECT_EQ(object->Attachment(EAttachment::Depth).kind, CFramebufferObject::EKind::Renderbuffer);
  sInternalRenderPassDescriptor colorOnly;
  colorOnly.colorTexture = color;
  m_device->BeginRenderPass(colorOnly);
  EXPECT_EQ(factory.BoundObject(), object);
  EXPECT_EQ(object->Attachment(EAttachment::Depth).kind, CFramebufferObject::EKind::None);
  GLint type = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &type);
  EXPECT_EQ(type, GL_NONE);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, DeletingAFramebufferObjectRestoresTheBinding) {
  CFramebuffer& factory = m_device->Framebuffer();
  ITexture2D* texture = m_kit->Texture(2, 2);
  sRenderPassDescriptor pass;
  pass.colorTexture = texture;
  CFramebufferObject* kept = factory.CreateFramebufferObject();
  CFramebufferObject* other = factory.CreateFramebufferObject();
  kept->Add(pass, 0);
  factory.Bind(kept);
  factory.DeleteFramebufferObject(other);
  EXPECT_EQ(factory.BoundObject(), kept);
  EXPECT_TRUE(kept->Bound());
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(kept->Name()));
  factory.DeleteFramebufferObject(kept);
  EXPECT_EQ(factory.BoundObject(), nullptr);
  EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
  factory.DeleteFramebufferObject(nullptr);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CDeviceTest, BugBindDetachesEverythingAtTheNextBind) {
  ITexture2D* texture = m_kit->Texture(2, 2);
  {
    CLogCapture log;
    m_device->BugBind();
    EXPECT_EQ(log.Count("no framebuffer object is bound"), 1);
  }
  m_kit->Pass(texture, Color(0, 0, 0, 0));
  CFramebufferObject* object = m_device->Framebuffer().BoundObject();
  m_device->BugBind();
  EXPECT_EQ(m_device->Framebuffer().BoundObject(), nullptr);
  EXPECT_FALSE(object->Bound());
  ASSERT_EQ(object->Modifications().size(), 1u);
  EXPECT_FALSE(object->Modifications()[0].add);
  m_kit->Pass(texture, Color(6, 6, 6, 6));
  EXPECT_TRUE(AllPixelsNear(m_kit->Read(texture), RGBA8{6, 6, 6, 6}));
}

}  // namespace
}  // namespace QV::Graphics
