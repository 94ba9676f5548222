#pragma once

// An OpenGL vertex layout (vertex array object), made by the vertex factory (CVertexArray).
//
// Changes to the layout are recorded and reach OpenGL in EnableDisable(), which the device calls before
// every draw: a layout that is already bound and unchanged costs one comparison; switching to a layout
// specifies all of its enabled attributes again.

#include <cstdint>
#include <vector>

#include "graphics/IVertexArray.h"
#include "graphics/gl/CGLContextCheck.h"

namespace QV::Graphics {

class CVertexArray;

class CVertexArrayObject final : public IVertexArrayObject {
public:
  // One attribute entry per attribute index.
  struct sAttribute {
    IVertexBuffer* vertexBuffer = nullptr;
    int size = 0;
    unsigned divisor = 0;
    std::uint32_t type = 0;  // OpenGL component type
    bool normalized = false;
    int stride = 0;
    void* offset = nullptr;  // a byte offset into the buffer, as OpenGL takes it
  };

  // Makes the OpenGL object; the layout has `attributeCount` entries (at most 32).
  CVertexArrayObject(const CVertexArray* owner, unsigned attributeCount);
  ~CVertexArrayObject() override;
  CVertexArrayObject(const CVertexArrayObject&) = delete;
  CVertexArrayObject& operator=(const CVertexArrayObject&) = delete;

  bool AddAttribute(IVertexBuffer* buffer, unsigned index, int size, EDataType type, bool normalized, int stride,
                    void* offset, unsigned divisor) override;
  void RemoveAttribute(unsigned index) override;
  void AddIndexBuffer(IIndexBuffer* buffer) override;

  // Makes the layout current in OpenGL with its pending changes applied.
  void EnableDisable() const;

  // Draws. Without an index buffer: all vertices (nothing when the layout has none) or `count` vertices
  // from `first`; with one: all indices or `count` indices from `first`. A negative first or a count
  // below 1 draws nothing. The layout must be current (EnableDisable).
  void Draw(EMode mode) const;
  void Draw(EMode mode, int first, int count) const;
  void DrawInstanced(EMode mode, int instances) const;
  void DrawInstanced(EMode mode, int first, int count, int instances) const;

  // Binds the OpenGL object through the factory's shadow, without applying pending changes.
  void Bind() const;

  unsigned Name() const { return m_name; }
  // Whether the operation may act on the vertex array in the context current now (CGLContextCheck.h): only
  // in the context that made it, vertex arrays not being shared.
  bool UsableHere(const char* operation) const { return m_contextOwner.UsableHere(operation, m_name); }
  unsigned NumberOfVertices() const { return m_vertexCount; }
  unsigned NumberOfAttributes() const { return static_cast<unsigned>(m_attributes.size()); }
  std::uint32_t EnabledMask() const { return m_enabledMask; }
  const sAttribute& Attribute(unsigned index) const { return m_attributes[index]; }
  IIndexBuffer* IndexBuffer() const { return m_indexBuffer; }

private:
  enum : std::uint32_t { kAttributesChanged = 1u, kIndexBufferChanged = 2u };

  const CVertexArray* m_owner;
  std::vector<sAttribute> m_attributes;
  unsigned m_vertexCount = 0;
  std::uint32_t m_enabledMask = 0;
  mutable std::uint32_t m_disableMask = 0;
  unsigned m_name = 0;
  CGLObjectOwner m_contextOwner{EGLObjectKind::VertexArray};
  mutable std::uint32_t m_modificationFlags = 0;
  IIndexBuffer* m_indexBuffer = nullptr;
};

}  // namespace QV::Graphics
