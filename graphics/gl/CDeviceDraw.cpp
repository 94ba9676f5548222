// State of the next draws, draws, deletion of objects and read-back of the OpenGL device.
//
// The state setters record into the pass state; nothing reaches OpenGL before a draw, which applies the
// recorded state through the caches.

#include <epoxy/gl.h>

#include "foundation/CLog.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CTexture2D.h"
#include "graphics/gl/CVertexArrayObject.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Math::CIVector4;

void CDevice::Viewport(const CIVector4<int>& viewport) { m_passState.viewport = viewport; }

const CIVector4<int>& CDevice::Viewport() const { return m_passState.viewport; }

void CDevice::ScissorRect(const CIVector4<int>& rect) { m_passState.scissorRect = rect; }

const CIVector4<int>& CDevice::ScissorRect() const { return m_passState.scissorRect; }

void CDevice::CullFace(ECullFace cullFace) { m_passState.cullFace = cullFace; }

ECullFace CDevice::CullFace() const { return m_passState.cullFace; }

void CDevice::DepthTest(const sDepthTestDescriptor& descriptor) { m_passState.depthTest = descriptor; }

const sDepthTestDescriptor& CDevice::DepthTest() const { return m_passState.depthTest; }

void CDevice::Bind(unsigned unit, const ITexture2D* texture, const CTextureTemplate& samplingTemplate,
                   ETextureUnitType /*unitType*/) {
  if (m_passState.TextureUnits(unit, texture, samplingTemplate)) return;
  if (m_passState.textureUnits.empty())
    CLog::Format("CDevice::Bind: texture unit %u bound before any pass began; ignored", unit);
  else
    CLog::Format("CDevice::Bind: texture unit %u is beyond the %zu units; ignored", unit,
                 m_passState.textureUnits.size());
}

bool CDevice::CRenderPassState::Apply(CDevice* device, CTexture& textureFactory,
                                      const CFramebufferObject* framebufferObject, const CShaderProgram* program,
                                      const CVertexArrayObject* vertices) const {
  // 1. Depth: function and mask only matter, and are only given, while the test is on.
  device->m_depthTest.Enable(depthTest.enable);
  if (depthTest.enable) {
    device->m_depthTest.DepthFunction(depthTest.function);
    device->m_depthTest.DepthMask(depthTest.depthMask);
  }
  // 2. Viewport.
  device->m_viewport.Viewport(viewport);
  // 3. Scissor: a rectangle covering exactly the target needs no test.
  const QV::Math::CIVector2<int> size = framebufferObject->Dimensions();
  if (scissorRect == CIVector4<int>(0, 0, size.x, size.y)) {
    device->m_scissorTest.Enable(false);
  } else {
    device->m_scissorTest.Enable(true);
    device->m_scissorTest.Rect(scissorRect);
  }
  // 4. Culling.
  device->m_culling.CullFace(cullFace);
  // 5. Textures: only the units bound in this pass; the others keep what OpenGL has.
  for (int unit = 0; unit <= highestBoundUnit && unit < static_cast<int>(textureUnits.size()); ++unit) {
    const sTextureUnit& record = textureUnits[static_cast<std::size_t>(unit)];
    if (record.texture) textureFactory.Bind(static_cast<unsigned>(unit), record.texture, record.samplingTemplate);
  }
  // 6. Program and its waiting uniforms.
  if (!device->m_shader.Bind(program)) return false;
  // 7. Vertex layout.
  vertices->EnableDisable();
  // 8. Blending.
  const sBlending& blending = program->Blending();
  device->m_blending.Enable(blending.enable);
  if (blending.enable) {
    device->m_blending.BlendEquationSeparate(blending.equationRGB, blending.equationAlpha);
    device->m_blending.BlendFunctionSeparate(blending.sourceRGB, blending.destinationRGB, blending.sourceAlpha,
                                             blending.destinationAlpha);
  }
  // 9. Colour mask.
  if (!(blending.colorMask == device->m_colorMaskShadow)) {
    const sColorMask& mask = blending.colorMask;
    glColorMask(mask.red ? GL_TRUE : GL_FALSE, mask.green ? GL_TRUE : GL_FALSE, mask.blue ? GL_TRUE : GL_FALSE,
                mask.alpha ? GL_TRUE : GL_FALSE);
    device->m_colorMaskShadow = mask;
  }
  return true;
}

bool CDevice::PrepareDraw(IShaderProgram* program, IVertexArrayObject* vertices) {
  const CFramebufferObject* object = m_framebuffer.BoundObject();
  // Outside a pass, or into a target that could not be completed (logged when it was bound).
  if (object == nullptr || !object->Complete()) return false;
  if (program == nullptr || vertices == nullptr) return false;
  const auto* glProgram = dynamic_cast<const CShaderProgram*>(program);
  if (glProgram == nullptr || glProgram->Name() == 0) {
    CLog::Line("CDevice::Draw: the program is not a linked program of this device; nothing drawn");
    return false;
  }
  const auto* layout = dynamic_cast<const CVertexArrayObject*>(vertices);
  if (layout == nullptr) {
    CLog::Line("CDevice::Draw: the vertex layout is not one of this device; nothing drawn");
    return false;
  }
  return m_passState.Apply(this, m_texture, object, glProgram, layout);
}

void CDevice::Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode) {
  if (!PrepareDraw(program, vertices)) return;
  static_cast<const CVertexArrayObject*>(vertices)->Draw(mode);
  FlushForDraw();
}

void CDevice::Draw(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count) {
  if (first < 0 || count < 1) return;
  if (!PrepareDraw(program, vertices)) return;
  static_cast<const CVertexArrayObject*>(vertices)->Draw(mode, first, count);
  FlushForDraw();
}

void CDevice::DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int instances) {
  if (!PrepareDraw(program, vertices)) return;
  static_cast<const CVertexArrayObject*>(vertices)->DrawInstanced(mode, instances);
  FlushForDraw();
}

void CDevice::DrawInstanced(IShaderProgram* program, IVertexArrayObject* vertices, EMode mode, int first, int count,
                            int instances) {
  if (first < 0 || count < 1) return;
  if (!PrepareDraw(program, vertices)) return;
  static_cast<const CVertexArrayObject*>(vertices)->DrawInstanced(mode, first, count, instances);
  FlushForDraw();
}

void CDevice::Delete(ITexture2D* texture) {
  if (texture == nullptr) return;
  const CFramebufferObject* bound = m_framebuffer.BoundObject();
  if (bound && bound->Attached(texture)) m_framebuffer.Bind(nullptr);
  for (auto& [key, object] : m_framebufferObjects) object->Remove(texture);
  // The pass may still name it for its next draws.
  m_passState.Forget(texture);
  m_texture.Delete(texture);
}

void CDevice::Recycle(ITexture2D* texture) {
  if (texture == nullptr) return;
  if (m_texturePoolBudget == 0 || CTexture::StorageBytes(*texture) > m_texturePoolBudget) {
    Delete(texture);
    return;
  }
  // The pass may still name it for its next draws. Framebuffers keep it attached: it stays a live texture.
  m_passState.Forget(texture);
  if (!m_texture.Pool(texture)) {
    Delete(texture);
    return;
  }
  while (m_texture.PooledBytes() > m_texturePoolBudget) Delete(m_texture.TakeOldestFromPool());
}

void CDevice::PurgeTexturePool() {
  while (ITexture2D* texture = m_texture.TakeOldestFromPool()) Delete(texture);
}

void CDevice::TexturePoolBudget(std::uint64_t bytes) {
  if (bytes == m_texturePoolBudget) return;
  m_texturePoolBudget = bytes;
  while (m_texture.PooledBytes() > m_texturePoolBudget) Delete(m_texture.TakeOldestFromPool());
}

IVertexArray* CDevice::VertexArray() { return &m_vertexArray; }

ITexture* CDevice::Texture() { return &m_texture; }

IVertexBuffer* CDevice::CreateVertexBuffer(bool isStatic, unsigned vertexCount, unsigned stride,
                                           const void* data) const {
  return m_vertexArray.CreateVertexBuffer(isStatic, vertexCount, stride, data);
}

void CDevice::Delete(IVertexBuffer* buffer) { m_vertexArray.Delete(buffer); }

IIndexBuffer* CDevice::CreateIndexBuffer(unsigned count, const unsigned short* indices) const {
  return m_vertexArray.CreateIndexBuffer(count, indices);
}

void CDevice::Delete(IIndexBuffer* buffer) { m_vertexArray.Delete(buffer); }

IVertexArrayObject* CDevice::CreateVertexArrayObject() const { return m_vertexArray.CreateVertexArrayObject(); }

void CDevice::Delete(IVertexArrayObject* vertices) { m_vertexArray.Delete(vertices); }

namespace {

EReadPixelsTextureType ReadTypeFor(EPixelFormat format) {
  switch (format) {
    case EPixelFormat::RG16I:
    case EPixelFormat::R32I: return EReadPixelsTextureType::Int;
    case EPixelFormat::RGBA32UI: return EReadPixelsTextureType::UnsignedInt;
    case EPixelFormat::R16F:
    case EPixelFormat::RG16F:
    case EPixelFormat::RGBA16F: return EReadPixelsTextureType::HalfFloat;
    case EPixelFormat::R32F: return EReadPixelsTextureType::Float;
    default: return EReadPixelsTextureType::UnsignedByte;
  }
}

}  // namespace

bool CDevice::ReadColorBuffer(const ITexture2D* source, int x, int y, int width, int height, void* pixels) {
  if (source == nullptr)
    return ReadColorBuffer(nullptr, x, y, width, height, ETextureFormat::BGRA, EReadPixelsTextureType::UnsignedByte,
                           1, pixels);
  const auto* texture = static_cast<const CTexture2D*>(source);
  return ReadColorBuffer(source, x, y, width, height, texture->TextureFormat(), ReadTypeFor(texture->PixelFormat()),
                         1, pixels);
}

bool CDevice::ReadColorBuffer(const ITexture2D* source, int x, int y, int width, int height, ETextureFormat format,
                              EReadPixelsTextureType type, int packAlignment, void* pixels) {
  // Refused before any pass begins, so that a bad request leaves the pass as it was.
  if (pixels == nullptr || x < 0 || y < 0 || width < 1 || height < 1) {
    CLog::Format("CDevice::ReadColorBuffer: refused a read of (%d, %d, %d, %d)%s", x, y, width, height,
                 pixels ? "" : " into no buffer");
    return false;
  }
  if (source) {
    BeginRenderPass(sRenderPassDescriptor::Color(source, false));  // the texture keeps its contents
  } else if (!BeginPresentationFramebufferRenderPass(false, QV::Math::CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f))) {
    // Without a surface there is nothing to read; whatever pass is bound is not the surface.
    CLog::Line("CDevice::ReadColorBuffer: the device has no surface to read");
    return false;
  }
  if (m_framebuffer.ReadColorBuffer(x, y, width, height, format, type, packAlignment, pixels)) return true;
  const CFramebufferObject* object = m_framebuffer.BoundObject();
  const QV::Math::CIVector2<int> size = object ? object->Dimensions() : QV::Math::CIVector2<int>(0, 0);
  CLog::Format("CDevice::ReadColorBuffer: refused a read of (%d, %d, %d, %d) from a %d x %d %s", x, y, width, height,
               size.x, size.y, object && !object->Complete() ? "incomplete target" : "target");
  return false;
}

}  // namespace QV::Graphics
