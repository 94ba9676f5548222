#pragma once

// OpenGL vertex and index buffers, made by the vertex factory (CVertexArray).
//
// A dynamic vertex buffer alternates between idle and mapped: StartUpdate maps it (reallocating first, so
// a frame never waits for the graphics processor to finish with the old contents), Update writes, EndUpdate
// unmaps. Replace and a second StartUpdate are refused while mapped. A static buffer keeps its data.

#include "graphics/IVertexArray.h"
#include "graphics/gl/CGLContextCheck.h"

namespace QV::Graphics {

class CVertexArray;

class CVertexBuffer final : public IVertexBuffer {
public:
  // Makes the OpenGL buffer and uploads vertexCount × stride bytes from data (which may be null).
  CVertexBuffer(const CVertexArray* owner, bool isStatic, unsigned vertexCount, unsigned stride, const void* data);
  ~CVertexBuffer() override;
  CVertexBuffer(const CVertexBuffer&) = delete;
  CVertexBuffer& operator=(const CVertexBuffer&) = delete;

  void* StartUpdate(unsigned vertexCount) override;
  bool Update(unsigned firstVertex, unsigned vertexCount, const void* data) override;
  bool EndUpdate() override;
  bool Replace(unsigned vertexCount, const void* data) override;
  unsigned NumberOfVertices() const override { return m_vertexCount; }

  // Binds to GL_ARRAY_BUFFER through the factory's shadow; true when a binding call was made.
  bool Bind() const;

  unsigned Name() const { return m_name; }
  // Whether the operation may act on the buffer in the context current now (CGLContextCheck.h).
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_name); }
  unsigned Stride() const { return m_stride; }
  bool Static() const { return m_static; }
  bool Mapped() const { return m_mapped != nullptr; }

private:
  const CVertexArray* m_owner;
  unsigned m_name = 0;
  CGLObjectOwner m_contextOwner{EGLObjectKind::Buffer};
  unsigned m_vertexCount;
  unsigned m_stride;
  bool m_static;
  void* m_mapped = nullptr;
};

class CIndexBuffer final : public IIndexBuffer {
public:
  // Makes the OpenGL buffer and uploads count indices when given.
  CIndexBuffer(const CVertexArray* owner, unsigned count, const unsigned short* indices);
  ~CIndexBuffer() override;
  CIndexBuffer(const CIndexBuffer&) = delete;
  CIndexBuffer& operator=(const CIndexBuffer&) = delete;

  unsigned NumberOfIndices() const override { return m_indexCount; }

  // Binds to GL_ELEMENT_ARRAY_BUFFER (a binding of the bound layout) through the factory's shadow; true
  // when a binding call was made.
  bool Bind() const;

  unsigned Name() const { return m_name; }
  // Whether the operation may act on the buffer in the context current now (CGLContextCheck.h).
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_name); }
  static constexpr unsigned IndexByteSize() { return 2; }
  // GL_UNSIGNED_SHORT.
  static constexpr unsigned GLDataType() { return 0x1403; }

private:
  const CVertexArray* m_owner;
  unsigned m_name = 0;
  CGLObjectOwner m_contextOwner{EGLObjectKind::Buffer};
  unsigned m_indexCount;
};

}  // namespace QV::Graphics
