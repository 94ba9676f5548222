#include "graphics/metal/CMVertexArray.h"

#include <cstring>

#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMTypes.h"

namespace QV::Graphics {

CMVertexBuffer::CMVertexBuffer(CMDevice* device, bool isStatic, unsigned vertexCount, unsigned vertexSize,
                               const void* data)
    : m_vertexCount(vertexCount), m_vertexSize(vertexSize), m_static(isStatic), m_device(device) {
  const std::uint64_t bytes = std::uint64_t(vertexCount) * vertexSize;
  if (bytes == 0) return;
  m_buffer = data ? device->MetalDevice()->newBuffer(data, bytes) : device->MetalDevice()->newBuffer(bytes);
}

void* CMVertexBuffer::StartUpdate(unsigned vertexCount) {
  if (m_mapped || vertexCount == 0 || m_static) return nullptr;
  if (m_buffer) m_device->Delete(std::move(m_buffer));
  m_vertexCount = vertexCount;
  m_buffer = m_device->MetalDevice()->newBuffer(std::uint64_t(vertexCount) * m_vertexSize);
  m_mapped = m_buffer ? m_buffer->contents() : nullptr;
  return m_mapped;
}

bool CMVertexBuffer::Update(unsigned firstVertex, unsigned vertexCount, const void* data) {
  // Checked in 64 bits: first + count must not wrap round to a small number.
  if (!m_mapped || !data || std::uint64_t(firstVertex) + vertexCount > m_vertexCount) return false;
  std::memcpy(static_cast<std::uint8_t*>(m_mapped) + std::uint64_t(firstVertex) * m_vertexSize, data,
              std::uint64_t(vertexCount) * m_vertexSize);
  return true;
}

bool CMVertexBuffer::EndUpdate() {
  const bool open = m_mapped != nullptr;
  m_mapped = nullptr;
  return open;
}

bool CMVertexBuffer::Replace(unsigned vertexCount, const void* data) {
  if (m_static || !data || vertexCount == 0 || m_mapped) return false;
  m_vertexCount = vertexCount;
  if (m_buffer) m_device->Delete(std::move(m_buffer));
  m_buffer = m_device->MetalDevice()->newBuffer(data, std::uint64_t(vertexCount) * m_vertexSize);
  return true;
}

bool CMVertexBuffer::Set(MTL::RenderCommandEncoder& encoder, unsigned offset, unsigned index) const {
  if (!m_buffer) return false;
  encoder.setVertexBuffer(m_buffer, offset, index);
  return true;
}

CMIndexBuffer::CMIndexBuffer(CMDevice* device, unsigned count, const unsigned short* indices) : m_count(count) {
  if (indices && count != 0) m_buffer = device->MetalDevice()->newBuffer(indices, std::uint64_t(count) * 2);
}

CMVertexArrayObject::CMVertexArrayObject(unsigned attributeCount) : m_attributes(attributeCount) {}

bool CMVertexArrayObject::AddAttribute(IVertexBuffer* buffer, unsigned index, int size, EDataType type,
                                       bool normalized, int stride, void* offset, unsigned divisor) {
  if (!buffer || index >= m_attributes.size() || stride <= 0) return false;
  if (m_vertexCount == 0) m_vertexCount = buffer->NumberOfVertices();
  if (buffer->NumberOfVertices() != m_vertexCount) return false;
  m_attributes[index] = {buffer,
                         static_cast<std::uint32_t>(size),
                         divisor,
                         CMTypes::VertexFormat(type, size, normalized),
                         normalized,
                         static_cast<std::uint32_t>(stride),
                         static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(offset))};
  m_enabledMask |= 1u << index;
  m_dirty = true;
  return true;
}

void CMVertexArrayObject::RemoveAttribute(unsigned index) {
  if (index >= m_attributes.size()) return;
  m_enabledMask &= ~(1u << index);
  m_dirty = true;
}

void CMVertexArrayObject::AddIndexBuffer(IIndexBuffer* buffer) {
  m_indexBuffer = buffer;
  m_dirty = true;
}

void CMVertexArrayObject::EnableDisable() const {
  if (!m_dirty) return;
  m_descriptor = std::make_unique<MTL::VertexDescriptor>();
  m_bindings.clear();
  m_usedBufferMask = 0;
  std::uint32_t nextIndex = 0;
  for (std::size_t i = 0; i < m_attributes.size(); ++i) {
    if (!(m_enabledMask & (1u << i))) continue;
    const sAttribute& attribute = m_attributes[i];
    // The start of the vertex record that holds the attribute's first element.
    const std::uint32_t base = attribute.offset - attribute.offset % attribute.stride;
    const sVertexBufferToSetID key{base, attribute.vertexBuffer};
    auto binding = m_bindings.find(key);
    if (binding == m_bindings.end()) {
      binding = m_bindings.emplace(key, sSetVertexBuffer{base, nextIndex, attribute.vertexBuffer}).first;
      m_descriptor->layouts[nextIndex].stride = attribute.stride;
      m_usedBufferMask |= 1u << nextIndex;
      ++nextIndex;
    }
    m_descriptor->attributes[i].format = attribute.format;
    m_descriptor->attributes[i].bufferIndex = binding->second.index;
    m_descriptor->attributes[i].offset = attribute.offset - binding->second.offset;
  }
  m_dirty = false;
}

void CMVertexArrayObject::Set(MTL::RenderCommandEncoder& encoder) const {
  for (const auto& [key, binding] : m_bindings) {
    const auto* buffer = static_cast<const CMVertexBuffer*>(binding.vertexBuffer);
    if (buffer->Buffer()) encoder.setVertexBuffer(buffer->Buffer(), binding.offset, binding.index);
  }
}

IVertexBuffer* CMVertexArray::CreateVertexBuffer(bool isStatic, unsigned vertexCount, unsigned vertexSize,
                                                 const void* data) const {
  return new CMVertexBuffer(m_device, isStatic, vertexCount, vertexSize, data);
}

IIndexBuffer* CMVertexArray::CreateIndexBuffer(unsigned count, const unsigned short* indices) const {
  return new CMIndexBuffer(m_device, count, indices);
}

IVertexArrayObject* CMVertexArray::CreateVertexArrayObject() const {
  return new CMVertexArrayObject(CMDevice::kVertexAttributeCount);
}

void CMVertexArray::Delete(IVertexArrayObject* vertices) const { delete vertices; }

}  // namespace QV::Graphics
