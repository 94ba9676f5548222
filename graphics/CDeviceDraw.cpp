// State of the next draws, draws, deletion of objects and read-back of the OpenGL device.
//
// The state setters record into the pass state; nothing reaches OpenGL before a draw. Not built yet: the
// draws themselves, texture binds, the texture and vertex factories and read-back. Until then draws do
// nothing, factories and creations answer null and reads answer false, so that callers fail cleanly.

#include "graphics/CDevice.h"

namespace QV::Graphics {

void CDevice::Viewport(const QV::Math::CIVector4<int>& viewport) { m_passState.viewport = viewport; }

const QV::Math::CIVector4<int>& CDevice::Viewport() const { return m_passState.viewport; }

void CDevice::ScissorRect(const QV::Math::CIVector4<int>& rect) { m_passState.scissorRect = rect; }

const QV::Math::CIVector4<int>& CDevice::ScissorRect() const { return m_passState.scissorRect; }

void CDevice::CullFace(ECullFace cullFace) { m_passState.cullFace = cullFace; }

ECullFace CDevice::CullFace() const { return m_passState.cullFace; }

void CDevice::DepthTest(const sDepthTestDescriptor& descriptor) { m_passState.depthTest = descriptor; }

const sDepthTestDescriptor& CDevice::DepthTest() const { return m_passState.depthTest; }

void CDevice::Bind(unsigned /*unit*/, const ITexture2D* /*texture*/, const CTextureTemplate& /*samplingTemplate*/,
                   ETextureUnitType /*unitType*/) {
  // Not built yet.
}

void CDevice::Delete(ITexture2D* /*texture*/) {
  // Not built yet: detaches the texture from the pass framebuffers and destroys it through the factory.
}

IVertexArray* CDevice::VertexArray() {
  // Not built yet.
  return nullptr;
}

ITexture* CDevice::Texture() {
  // Not built yet.
  return nullptr;
}

void CDevice::Draw(IShaderProgram* /*program*/, IVertexArrayObject* /*vertices*/, EMode /*mode*/) {
  // Not built yet.
}

void CDevice::Draw(IShaderProgram* /*program*/, IVertexArrayObject* /*vertices*/, EMode /*mode*/, int /*first*/,
                   int /*count*/) {
  // Not built yet.
}

void CDevice::DrawInstanced(IShaderProgram* /*program*/, IVertexArrayObject* /*vertices*/, EMode /*mode*/,
                            int /*instances*/) {
  // Not built yet.
}

void CDevice::DrawInstanced(IShaderProgram* /*program*/, IVertexArrayObject* /*vertices*/, EMode /*mode*/,
                            int /*first*/, int /*count*/, int /*instances*/) {
  // Not built yet.
}

IVertexBuffer* CDevice::CreateVertexBuffer(bool /*isStatic*/, unsigned /*vertexCount*/, unsigned /*stride*/,
                                           const void* /*data*/) const {
  // Not built yet.
  return nullptr;
}

void CDevice::Delete(IVertexBuffer* /*buffer*/) {
  // Not built yet.
}

IIndexBuffer* CDevice::CreateIndexBuffer(unsigned /*count*/, const unsigned short* /*indices*/) const {
  // Not built yet.
  return nullptr;
}

void CDevice::Delete(IIndexBuffer* /*buffer*/) {
  // Not built yet.
}

IVertexArrayObject* CDevice::CreateVertexArrayObject() const {
  // Not built yet.
  return nullptr;
}

void CDevice::Delete(IVertexArrayObject* /*vertices*/) {
  // Not built yet.
}

bool CDevice::ReadColorBuffer(const ITexture2D* /*source*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                              void* /*pixels*/) {
  // Not built yet.
  return false;
}

}  // namespace QV::Graphics
