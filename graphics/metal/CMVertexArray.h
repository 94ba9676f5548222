#pragma once

// Vertex data of the explicit-GPU device: vertex buffers, 16-bit index buffers, vertex layouts and their
// factory, which the device owns and forwards to.
//
// A vertex buffer that changes never writes memory a frame in flight may still read: each StartUpdate and
// Replace takes a fresh GPU buffer and hands the old one to the device's deferred deletion, which frees it
// once its multibuffer slot comes round again. Vertex and index buffers are freed through the device's
// (deferred) Delete; a layout is destroyed at once. Everything runs on the device's rendering thread.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "graphics/IVertexArray.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

class CMDevice;

class CMVertexBuffer : public IVertexBuffer {
public:
  // A buffer of vertexCount records of vertexSize bytes. No GPU buffer for a byte size of 0; a static
  // buffer is filled from data (which must hold the whole size) and refuses every change.
  CMVertexBuffer(CMDevice* device, bool isStatic, unsigned vertexCount, unsigned vertexSize, const void* data);
  ~CMVertexBuffer() override = default;

  void* StartUpdate(unsigned vertexCount) override;
  bool Update(unsigned firstVertex, unsigned vertexCount, const void* data) override;
  bool EndUpdate() override;
  bool Replace(unsigned vertexCount, const void* data) override;
  unsigned NumberOfVertices() const override { return m_vertexCount; }

  // Binds the GPU buffer at a byte offset and buffer index; false without a GPU buffer.
  bool Set(MTL::RenderCommandEncoder& encoder, unsigned offset, unsigned index) const;
  const std::shared_ptr<MTL::Buffer>& Buffer() const { return m_buffer; }
  unsigned VertexSize() const { return m_vertexSize; }

private:
  unsigned m_vertexCount;
  unsigned m_vertexSize;
  bool m_static;
  CMDevice* m_device;
  std::shared_ptr<MTL::Buffer> m_buffer;
  void* m_mapped = nullptr;
};

class CMIndexBuffer : public IIndexBuffer {
public:
  CMIndexBuffer(CMDevice* device, unsigned count, const unsigned short* indices);
  unsigned NumberOfIndices() const override { return m_count; }
  MTL::IndexType IndexType() const { return MTL::IndexType::UInt16; }
  const std::shared_ptr<MTL::Buffer>& Buffer() const { return m_buffer; }

private:
  unsigned m_count;
  std::shared_ptr<MTL::Buffer> m_buffer;
};

class CMVertexArrayObject : public IVertexArrayObject {
public:
  struct sAttribute {
    IVertexBuffer* vertexBuffer = nullptr;
    std::uint32_t size = 0;
    std::uint32_t divisor = 0;
    MTL::VertexFormat format = MTL::VertexFormat::Invalid;
    bool normalized = false;
    std::uint32_t stride = 0;
    std::uint32_t offset = 0;
  };
  // A GPU buffer binding: the buffer and the start of the vertex record its attributes are read from.
  struct sVertexBufferToSetID {
    std::uint32_t offset = 0;
    IVertexBuffer* vertexBuffer = nullptr;
    auto operator<=>(const sVertexBufferToSetID&) const = default;
  };
  struct sSetVertexBuffer {
    std::uint32_t offset = 0;
    std::uint32_t index = 0;
    IVertexBuffer* vertexBuffer = nullptr;
  };

  explicit CMVertexArrayObject(unsigned attributeCount);

  // Refused (false, nothing changed) when the buffer's vertex count differs from the layout's (the first
  // buffer's), for a null buffer and for an index beyond the attribute slots.
  bool AddAttribute(IVertexBuffer* buffer, unsigned index, int size, EDataType type, bool normalized, int stride,
                    void* offset, unsigned divisor) override;
  void RemoveAttribute(unsigned index) override;
  void AddIndexBuffer(IIndexBuffer* buffer) override;

  // Rebuilds the vertex descriptor and the buffer bindings when the attributes changed.
  void EnableDisable() const;
  // Binds every buffer binding that has a GPU buffer.
  void Set(MTL::RenderCommandEncoder& encoder) const;

  const std::vector<sAttribute>& Attributes() const { return m_attributes; }
  const std::map<sVertexBufferToSetID, sSetVertexBuffer>& Bindings() const { return m_bindings; }
  unsigned VertexCount() const { return m_vertexCount; }
  std::uint32_t EnabledMask() const { return m_enabledMask; }
  bool Dirty() const { return m_dirty; }
  std::uint32_t UsedBufferMask() const { return m_usedBufferMask; }
  IIndexBuffer* IndexBuffer() const { return m_indexBuffer; }
  // Null until the first EnableDisable with an attribute change.
  const MTL::VertexDescriptor* VertexDescriptor() const { return m_descriptor.get(); }

private:
  std::vector<sAttribute> m_attributes;
  mutable std::map<sVertexBufferToSetID, sSetVertexBuffer> m_bindings;
  unsigned m_vertexCount = 0;
  std::uint32_t m_enabledMask = 0;
  mutable bool m_dirty = false;
  mutable std::uint32_t m_usedBufferMask = 0;
  IIndexBuffer* m_indexBuffer = nullptr;
  mutable std::unique_ptr<MTL::VertexDescriptor> m_descriptor;
};

class CMVertexArray : public IVertexArray {
public:
  explicit CMVertexArray(CMDevice* device) : m_device(device) {}

  // The GPU draws one-pixel lines only.
  float LineWidth() const override { return 1.0f; }
  void LineWidth(float) override {}

  IVertexBuffer* CreateVertexBuffer(bool isStatic, unsigned vertexCount, unsigned vertexSize, const void* data) const;
  IIndexBuffer* CreateIndexBuffer(unsigned count, const unsigned short* indices) const;
  IVertexArrayObject* CreateVertexArrayObject() const;
  // At once; null is ignored.
  void Delete(IVertexArrayObject* vertices) const;
  void Set(MTL::RenderCommandEncoder& encoder, const CMVertexArrayObject& vertices) const { vertices.Set(encoder); }

private:
  CMDevice* m_device;
};

}  // namespace QV::Graphics
