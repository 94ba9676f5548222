#include "graphics/gl/CVertexArrayObject.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "foundation/CLog.h"
#include "graphics/gl/CGLTypes.h"
#include "graphics/gl/CVertexArray.h"
#include "graphics/gl/CVertexBuffer.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

namespace {

// The byte offset of index `first` in a 16-bit index buffer, as OpenGL takes it.
const void* IndexOffset(int first) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * CIndexBuffer::IndexByteSize());
}

}  // namespace

CVertexArrayObject::CVertexArrayObject(const CVertexArray* owner, unsigned attributeCount)
    : m_owner(owner), m_attributes(attributeCount > 32 ? 32 : attributeCount) {
  glGenVertexArrays(1, &m_name);
  m_contextOwner.Made(m_name);
}

CVertexArrayObject::~CVertexArrayObject() {
  // Deleting the bound vertex array object makes OpenGL fall back to none, with its own element binding.
  if (m_owner->BoundVertexArrayObject() == this) m_owner->Bind(nullptr);
  if (m_name != 0 && UsableHere("deleted")) glDeleteVertexArrays(1, &m_name);
}

bool CVertexArrayObject::AddAttribute(IVertexBuffer* buffer, unsigned index, int size, EDataType type,
                                      bool normalized, int stride, void* offset, unsigned divisor) {
  if (!buffer) {
    CLog::Format("CVertexArrayObject::AddAttribute: no vertex buffer for attribute %u", index);
    return false;
  }
  if (index >= m_attributes.size()) {
    CLog::Format("CVertexArrayObject::AddAttribute: attribute %u is beyond the %u attributes of the layout", index,
                 NumberOfAttributes());
    return false;
  }
  if (size < 1 || size > 4 || stride < 0) {
    CLog::Format("CVertexArrayObject::AddAttribute: attribute %u has %d components and stride %d", index, size,
                 stride);
    return false;
  }
  if (m_vertexCount == 0) m_vertexCount = buffer->NumberOfVertices();
  if (buffer->NumberOfVertices() != m_vertexCount) return false;

  m_attributes[index] = sAttribute{buffer, size, divisor, CGLTypes::DataType(type), normalized, stride, offset};
  const std::uint32_t bit = 1u << index;
  m_enabledMask |= bit;
  // An attribute removed and added again before the next draw stays on.
  m_disableMask &= ~bit;
  m_modificationFlags |= kAttributesChanged;
  return true;
}

void CVertexArrayObject::RemoveAttribute(unsigned index) {
  if (index >= m_attributes.size()) {
    CLog::Format("CVertexArrayObject::RemoveAttribute: attribute %u is beyond the %u attributes of the layout",
                 index, NumberOfAttributes());
    return;
  }
  const std::uint32_t bit = 1u << index;
  if (m_enabledMask & bit) m_disableMask |= bit;
  m_enabledMask &= ~bit;
  m_modificationFlags |= kAttributesChanged;
}

void CVertexArrayObject::AddIndexBuffer(IIndexBuffer* buffer) {
  m_indexBuffer = buffer;
  m_modificationFlags |= kIndexBufferChanged;
}

void CVertexArrayObject::EnableDisable() const {
  if (!UsableHere("bound")) return;
  const bool wasBound = m_owner->BoundVertexArrayObject() == this;
  if (wasBound && m_modificationFlags == 0) return;
  m_owner->Bind(this);

  if (!wasBound || (m_modificationFlags & kAttributesChanged)) {
    for (unsigned index = 0; index < m_attributes.size(); ++index) {
      if (!(m_enabledMask & (1u << index))) continue;
      const sAttribute& attribute = m_attributes[index];
      static_cast<const CVertexBuffer*>(attribute.vertexBuffer)->Bind();
      glVertexAttribPointer(index, attribute.size, attribute.type, attribute.normalized ? GL_TRUE : GL_FALSE,
                            attribute.stride, attribute.offset);
      glVertexAttribDivisor(index, attribute.divisor);
      glEnableVertexAttribArray(index);
    }
    for (unsigned index = 0; index < m_attributes.size(); ++index) {
      if (m_disableMask & (1u << index)) glDisableVertexAttribArray(index);
    }
    m_disableMask = 0;
  }
  if (wasBound && !(m_modificationFlags & kIndexBufferChanged)) {
    m_modificationFlags = 0;
    return;
  }

  if (m_indexBuffer) {
    static_cast<const CIndexBuffer*>(m_indexBuffer)->Bind();
  } else if (m_owner->BoundIndexBuffer()) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_owner->BoundIndexBuffer(nullptr);
  }
  m_modificationFlags = 0;
}

void CVertexArrayObject::Draw(EMode mode) const {
  const GLenum glMode = CGLTypes::Mode(mode);
  if (m_indexBuffer) {
    const unsigned count = m_indexBuffer->NumberOfIndices();
    if (count == 0) return;
    glDrawElements(glMode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, nullptr);
  } else {
    if (m_vertexCount == 0) return;
    glDrawArrays(glMode, 0, static_cast<GLsizei>(m_vertexCount));
  }
}

void CVertexArrayObject::Draw(EMode mode, int first, int count) const {
  if (first < 0 || count < 1) return;
  const GLenum glMode = CGLTypes::Mode(mode);
  if (m_indexBuffer)
    glDrawElements(glMode, count, GL_UNSIGNED_SHORT, IndexOffset(first));
  else
    glDrawArrays(glMode, first, count);
}

void CVertexArrayObject::DrawInstanced(EMode mode, int instances) const {
  if (instances < 1) return;
  const GLenum glMode = CGLTypes::Mode(mode);
  if (m_indexBuffer) {
    const unsigned count = m_indexBuffer->NumberOfIndices();
    if (count == 0) return;
    glDrawElementsInstanced(glMode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, nullptr, instances);
  } else {
    if (m_vertexCount == 0) return;
    glDrawArraysInstanced(glMode, 0, static_cast<GLsizei>(m_vertexCount), instances);
  }
}

void CVertexArrayObject::DrawInstanced(EMode mode, int first, int count, int instances) const {
  if (first < 0 || count < 1 || instances < 1) return;
  const GLenum glMode = CGLTypes::Mode(mode);
  if (m_indexBuffer)
    glDrawElementsInstanced(glMode, count, GL_UNSIGNED_SHORT, IndexOffset(first), instances);
  else
    glDrawArraysInstanced(glMode, first, count, instances);
}

void CVertexArrayObject::Bind() const { m_owner->Bind(this); }

}  // namespace QV::Graphics
