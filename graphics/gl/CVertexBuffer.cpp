#include "graphics/gl/CVertexBuffer.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

#include "graphics/gl/CVertexArray.h"

namespace QV::Graphics {

namespace {

// Byte sizes are formed in 64 bits: a count and a stride that are each fine may overflow 32 bits together.
GLsizeiptr ByteSize(unsigned count, unsigned stride) {
  return static_cast<GLsizeiptr>(std::uint64_t(count) * std::uint64_t(stride));
}

}  // namespace

// Vertex buffers ----------------------------------------------------------------------------------------

CVertexBuffer::CVertexBuffer(const CVertexArray* owner, bool isStatic, unsigned vertexCount, unsigned stride,
                             const void* data)
    : m_owner(owner), m_vertexCount(vertexCount), m_stride(stride), m_static(isStatic) {
  glGenBuffers(1, &m_name);
  m_contextOwner.Made(m_name);
  Bind();
  glBufferData(GL_ARRAY_BUFFER, ByteSize(vertexCount, stride), data, isStatic ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
}

CVertexBuffer::~CVertexBuffer() {
  if (m_name == 0 || !UsableHere("deleted")) return;
  if (m_owner->BoundVertexBuffer() == this) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_owner->BoundVertexBuffer(nullptr);
  }
  // Deleting a mapped buffer unmaps it.
  glDeleteBuffers(1, &m_name);
}

bool CVertexBuffer::Bind() const {
  if (m_name == 0 || !UsableHere("bound")) return false;
  if (m_owner->BoundVertexBuffer() == this) return false;
  glBindBuffer(GL_ARRAY_BUFFER, m_name);
  m_owner->BoundVertexBuffer(this);
  return true;
}

void* CVertexBuffer::StartUpdate(unsigned vertexCount) {
  if (m_name == 0 || m_mapped || vertexCount == 0 || m_static || m_stride == 0) return nullptr;
  if (!UsableHere("mapped")) return nullptr;
  m_vertexCount = vertexCount;
  Bind();
  // Orphan the old storage first, so that mapping never waits for draws still reading it.
  const GLsizeiptr size = ByteSize(vertexCount, m_stride);
  glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
  m_mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, size, GL_MAP_WRITE_BIT);
  return m_mapped;
}

bool CVertexBuffer::Update(unsigned firstVertex, unsigned vertexCount, const void* data) {
  if (!m_mapped || !data) return false;
  if (std::uint64_t(firstVertex) + vertexCount > m_vertexCount) return false;
  std::memcpy(static_cast<unsigned char*>(m_mapped) + ByteSize(firstVertex, m_stride), data,
              static_cast<std::size_t>(ByteSize(vertexCount, m_stride)));
  return true;
}

bool CVertexBuffer::EndUpdate() {
  if (!m_mapped || !UsableHere("unmapped")) return false;
  m_mapped = nullptr;
  // Unmapping acts on the bound buffer: make sure that is this one, whatever was bound in between.
  Bind();
  glUnmapBuffer(GL_ARRAY_BUFFER);
  return true;
}

bool CVertexBuffer::Replace(unsigned vertexCount, const void* data) {
  if (m_name == 0 || m_static || !data || vertexCount == 0 || m_mapped) return false;
  if (!UsableHere("written")) return false;
  m_vertexCount = vertexCount;
  Bind();
  glBufferData(GL_ARRAY_BUFFER, ByteSize(vertexCount, m_stride), data, GL_DYNAMIC_DRAW);
  return true;
}

// Index buffers -----------------------------------------------------------------------------------------

CIndexBuffer::CIndexBuffer(const CVertexArray* owner, unsigned count, const unsigned short* indices)
    : m_owner(owner), m_indexCount(indices ? count : 0) {
  // Without indices there is nothing to draw: a count without storage would let draws read past the end.
  glGenBuffers(1, &m_name);
  m_contextOwner.Made(m_name);
  // The element binding belongs to the bound layout; the data goes in through the copy target so that
  // making an index buffer never changes the indices of whatever layout is bound now.
  GLint previous = 0;
  glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &previous);
  glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
  glBufferData(GL_COPY_WRITE_BUFFER, ByteSize(m_indexCount, IndexByteSize()), indices, GL_STATIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, static_cast<GLuint>(previous));
}

CIndexBuffer::~CIndexBuffer() {
  if (m_name == 0 || !UsableHere("deleted")) return;
  if (m_owner->BoundIndexBuffer() == this) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_owner->BoundIndexBuffer(nullptr);
  }
  glDeleteBuffers(1, &m_name);
}

bool CIndexBuffer::Bind() const {
  if (m_name == 0) return false;
  if (!UsableHere("bound")) return false;
  if (m_owner->BoundIndexBuffer() == this) return false;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_name);
  m_owner->BoundIndexBuffer(this);
  return true;
}

}  // namespace QV::Graphics
