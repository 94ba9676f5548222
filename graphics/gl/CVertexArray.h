#pragma once

// The OpenGL device's vertex factory: makes and deletes vertex buffers, index buffers and layouts, and
// shadows the buffer and layout bindings and the line width so that repeated bindings cost no OpenGL call.
//
// The device holds exactly one, for its whole life. The objects it makes keep a pointer to it and bind
// through its shadow, so they must not outlive it. The shadow is correct only while every change of these
// bindings goes through the factory and its objects.

#include "graphics/IVertexArray.h"

namespace QV::Graphics {

class CVertexBuffer;
class CIndexBuffer;
class CVertexArrayObject;

class CVertexArray final : public IVertexArray {
public:
  CVertexArray() = default;
  ~CVertexArray() override = default;
  CVertexArray(const CVertexArray&) = delete;
  CVertexArray& operator=(const CVertexArray&) = delete;

  // A static buffer keeps the data it was made with and refuses updates. data may be null (contents
  // undefined until updated).
  IVertexBuffer* CreateVertexBuffer(bool isStatic, unsigned vertexCount, unsigned stride, const void* data) const;
  // indices may be null or count 0: an empty buffer.
  IIndexBuffer* CreateIndexBuffer(unsigned count, const unsigned short* indices) const;
  // Needs the device's context current: the layout is sized to the context's vertex attribute count.
  IVertexArrayObject* CreateVertexArrayObject() const;
  // Each ignores null.
  void Delete(IVertexBuffer* buffer) const;
  void Delete(IIndexBuffer* buffer) const;
  void Delete(IVertexArrayObject* layout) const;

  // Makes the layout the bound one; on a switch the buffer records are forgotten, since the element
  // buffer binding belongs to the layout. Returns whether glBindVertexArray was called.
  bool Bind(const CVertexArrayObject* layout) const;

  float LineWidth() const override { return m_lineWidth; }
  void LineWidth(float width) override;

  // The shadow, for the objects of this factory.
  const CVertexBuffer* BoundVertexBuffer() const { return m_vertexBuffer; }
  void BoundVertexBuffer(const CVertexBuffer* buffer) const { m_vertexBuffer = buffer; }
  const CIndexBuffer* BoundIndexBuffer() const { return m_indexBuffer; }
  void BoundIndexBuffer(const CIndexBuffer* buffer) const { m_indexBuffer = buffer; }
  const CVertexArrayObject* BoundVertexArrayObject() const { return m_vertexArrayObject; }

  // How many vertex attributes a layout has: the context's GL_MAX_VERTEX_ATTRIBS, at most 32 (the width
  // of a layout's attribute masks). Read from the context on first use.
  unsigned MaxVertexAttributes() const;

private:
  float m_lineWidth = 1.0f;
  mutable const CVertexBuffer* m_vertexBuffer = nullptr;
  mutable const CIndexBuffer* m_indexBuffer = nullptr;
  mutable const CVertexArrayObject* m_vertexArrayObject = nullptr;
  mutable unsigned m_maxVertexAttributes = 0;
};

}  // namespace QV::Graphics
