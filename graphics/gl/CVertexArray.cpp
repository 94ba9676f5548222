#include "graphics/gl/CVertexArray.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "graphics/gl/CVertexArrayObject.h"
#include "graphics/gl/CVertexBuffer.h"

namespace QV::Graphics {

IVertexBuffer* CVertexArray::CreateVertexBuffer(bool isStatic, unsigned vertexCount, unsigned stride,
                                                const void* data) const {
  return new CVertexBuffer(this, isStatic, vertexCount, stride, data);
}

IIndexBuffer* CVertexArray::CreateIndexBuffer(unsigned count, const unsigned short* indices) const {
  return new CIndexBuffer(this, count, indices);
}

IVertexArrayObject* CVertexArray::CreateVertexArrayObject() const {
  return new CVertexArrayObject(this, MaxVertexAttributes());
}

void CVertexArray::Delete(IVertexBuffer* buffer) const { delete buffer; }

void CVertexArray::Delete(IIndexBuffer* buffer) const { delete buffer; }

void CVertexArray::Delete(IVertexArrayObject* layout) const {
  // The layout leaves the bound-layout record itself when it goes.
  delete layout;
}

bool CVertexArray::Bind(const CVertexArrayObject* layout) const {
  // Checked before the shadow: a layout of another context is refused even where no call would be made.
  if (layout && !layout->UsableHere("bound")) return false;
  if (m_vertexArrayObject == layout) return false;
  glBindVertexArray(layout ? layout->Name() : 0);
  m_vertexBuffer = nullptr;
  m_indexBuffer = nullptr;
  m_vertexArrayObject = layout;
  return true;
}

void CVertexArray::LineWidth(float width) {
  if (!(width > 0.0f)) return;  // also refuses NaN
  if (width == m_lineWidth) return;
  glLineWidth(width);
  m_lineWidth = width;
}

unsigned CVertexArray::MaxVertexAttributes() const {
  if (m_maxVertexAttributes == 0) {
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    // OpenGL 3.2 guarantees 16; the layout's masks hold 32.
    m_maxVertexAttributes = static_cast<unsigned>(std::clamp(count, 1, 32));
  }
  return m_maxVertexAttributes;
}

}  // namespace QV::Graphics
