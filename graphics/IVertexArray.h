#pragma once

// The device's vertex data: vertex buffers, 16-bit index buffers and vertex layouts, and the factory
// (IVertexArray) that makes them.
//
// Objects are made and deleted through the device (IDevice::CreateVertexBuffer, Delete, ...). The creator
// owns each object; a layout does not own the buffers it names, so they must outlive its draws. Every call
// runs on the thread that has the device's context current.

#include "graphics/QVGTypes.h"

namespace QV::Graphics {

class IVertexBuffer {
public:
  virtual ~IVertexBuffer() = default;

  // Maps the buffer for writing, resized to vertexCount vertices; null when refused (a static buffer, one
  // already mapped, a count of 0).
  virtual void* StartUpdate(unsigned vertexCount) = 0;
  // Copies vertexCount vertices into the mapped memory from firstVertex on; false when not mapped or when
  // the range leaves the buffer.
  virtual bool Update(unsigned firstVertex, unsigned vertexCount, const void* data) = 0;
  // Unmaps; false when the buffer was not mapped.
  virtual bool EndUpdate() = 0;
  // Replaces the contents with vertexCount vertices; false for a static or mapped buffer, null data or a
  // count of 0.
  virtual bool Replace(unsigned vertexCount, const void* data) = 0;
  virtual unsigned NumberOfVertices() const = 0;
};

// Indices are unsigned 16-bit; an index buffer cannot be changed after it is made.
class IIndexBuffer {
public:
  virtual ~IIndexBuffer() = default;

  virtual unsigned NumberOfIndices() const = 0;
};

// Which buffer feeds which vertex attribute, and optionally the indices to draw with.
class IVertexArrayObject {
public:
  virtual ~IVertexArrayObject() = default;

  // Feeds attribute `index` from the buffer: `size` components of `type` per vertex, `stride` bytes apart,
  // starting at the byte offset `offset`, advancing once per `divisor` instances (0: per vertex). The first
  // buffer fixes the layout's vertex count; a buffer with another count is refused (false), as are an
  // index beyond the device's attribute count and a null buffer.
  virtual bool AddAttribute(IVertexBuffer* buffer, unsigned index, int size, EDataType type, bool normalized,
                            int stride, void* offset, unsigned divisor) = 0;
  virtual void RemoveAttribute(unsigned index) = 0;
  // Null draws without indices again.
  virtual void AddIndexBuffer(IIndexBuffer* buffer) = 0;
};

class IVertexArray {
public:
  virtual ~IVertexArray() = default;

  virtual float LineWidth() const = 0;
  // Widths that are not greater than 0 (NaN included) are ignored.
  virtual void LineWidth(float width) = 0;
};

}  // namespace QV::Graphics
