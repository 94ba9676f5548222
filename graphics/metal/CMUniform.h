#pragma once

// The uniform values of the explicit-GPU device's programs. A program keeps its uniforms as members of
// uniform blocks: CPU copies of byte blocks that it sends to the encoder whole. Each CMUniform<T> holds one
// member's value: the value it last wrote into the block (applied) and the value it was last given
// (pending). Value() answers whether the pending value differs from the applied one, so that the program
// queues only changed uniforms; Apply() writes a pending change into the program's block and widens the
// block's dirty range, which tells the program to send the block again.
//
// T is the program kind. It provides UniformBlocks(): a std::vector<sUniformBlock> indexed by block index.
// Values are written as the value types store them (32-bit words, vectors x y z w, matrices column by
// column), which is the layout of the shading language's float, float2, float4, int, int2, int4, float2x2
// and float4x4. Used on the rendering thread only.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "math/CIVector.h"
#include "math/CMatrix.h"
#include "math/CVector.h"

namespace QV::Graphics {

// A program's uniform block: the CPU copy and the range of bytes written since it was last sent.
struct sUniformBlock {
  static constexpr QV::Math::CIVector2<int> kCleanRange{2147483647, 0};

  std::vector<std::uint8_t> data;                 // zero-filled to the block's size when made
  QV::Math::CIVector2<int> dirtyRange = kCleanRange;  // first and last byte written; kCleanRange: none
  int bufferIndex = 0;                            // the buffer slot the block is sent at
  std::string name = {};                          // the stage function's parameter that receives it
  bool vertex = false;                            // the vertex stage's block (else the fragment stage's)

  bool Dirty() const { return dirtyRange.x < kCleanRange.x; }
  // Copies size bytes to offset and widens the dirty range; nothing for a range outside the block.
  bool Write(int offset, int size, const void* bytes) {
    if (offset < 0 || size <= 0 || std::size_t(offset) + std::size_t(size) > data.size()) return false;
    std::memcpy(data.data() + offset, bytes, std::size_t(size));
    dirtyRange.x = std::min(dirtyRange.x, offset);
    dirtyRange.y = std::max(dirtyRange.y, offset + size - 1);
    return true;
  }
};

template <typename T>
class CMUniform {
public:
  // The ID orders the program's apply queue: block index × 1000, plus 1000000 for a vertex-function
  // uniform, plus the location (distinct while blocks and locations stay below 1000).
  CMUniform(std::string name, bool vertexFunction, int blockIndex, int location)
      : m_name(std::move(name)),
        m_id(blockIndex * 1000 + (vertexFunction ? 1000000 : 0) + location),
        m_blockIndex(blockIndex),
        m_location(location) {}
  virtual ~CMUniform() = default;

  const std::string& Name() const { return m_name; }
  int ID() const { return m_id; }
  bool VertexFunction() const { return m_id >= 1000000; }
  int BlockIndex() const { return m_blockIndex; }
  int Location() const { return m_location; }

  virtual void Apply(T* program) = 0;

protected:
  void Write(T* program, const void* bytes, int size) const {
    auto& blocks = program->UniformBlocks();
    if (m_blockIndex < 0 || std::size_t(m_blockIndex) >= blocks.size()) return;
    blocks[std::size_t(m_blockIndex)].Write(m_location, size, bytes);
  }

private:
  std::string m_name;
  int m_id;
  int m_blockIndex;
  int m_location;
};

namespace UniformValues {

constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr int kLargestInt = 2147483647;

// Scalars differ when unequal; a NaN always differs.
inline bool Differ(float a, float b) { return !(a == b); }
inline bool Differ(int a, int b) { return a != b; }
template <typename V>
bool Differ(const V& a, const V& b) {
  return a != b;
}

// The bytes of a value as it stores them.
inline const void* Bytes(const float& value) { return &value; }
inline const void* Bytes(const int& value) { return &value; }
template <typename V>
const void* Bytes(const V& value) {
  if constexpr (requires { value.m; })
    return value.m;
  else
    return &value.x;
}

}  // namespace UniformValues

// One typed uniform: V the value type, Size the bytes it writes.
template <typename T, typename V, int Size>
class CMUniformValue : public CMUniform<T> {
public:
  CMUniformValue(std::string name, bool vertexFunction, int blockIndex, int location, const V& applied,
                 const V& pending)
      : CMUniform<T>(std::move(name), vertexFunction, blockIndex, location), m_applied(applied), m_pending(pending) {}

  // Sets the pending value; answers (and remembers) whether it differs from the applied one.
  bool Value(const V& value) {
    m_changed = UniformValues::Differ(value, m_applied);
    m_pending = value;
    return m_changed;
  }
  const V& Value() const { return m_applied; }
  bool Changed() const { return m_changed; }

  void Apply(T* program) override {
    if (!m_changed) return;
    m_changed = false;
    m_applied = m_pending;
    this->Write(program, UniformValues::Bytes(m_pending), Size);
  }

private:
  V m_applied;
  V m_pending;
  bool m_changed = false;
};

namespace UniformValues {
inline QV::Math::CMatrix2<float> ZeroMatrix2() {
  QV::Math::CMatrix2<float> m;
  m.Zero();
  return m;
}
inline QV::Math::CMatrix2<float> MaxMatrix2() {
  QV::Math::CMatrix2<float> m;
  m.Max();
  return m;
}
inline QV::Math::CMatrix4<float> MaxMatrix4() {
  QV::Math::CMatrix4<float> m;
  m.Max();
  return m;
}
}  // namespace UniformValues

// The 2×2 matrix starts applied as zero, what its fresh block holds, and pending as the largest float.
template <typename T>
class CMUniformMatrix2f : public CMUniformValue<T, QV::Math::CMatrix2<float>, 16> {
public:
  CMUniformMatrix2f(std::string name, bool vertexFunction, int blockIndex, int location)
      : CMUniformValue<T, QV::Math::CMatrix2<float>, 16>(std::move(name), vertexFunction, blockIndex, location,
                                                         UniformValues::ZeroMatrix2(), UniformValues::MaxMatrix2()) {}
};

// The 4×4 matrix starts with every element the largest float, so that the first value given is written.
template <typename T>
class CMUniformMatrix4f : public CMUniformValue<T, QV::Math::CMatrix4<float>, 64> {
public:
  CMUniformMatrix4f(std::string name, bool vertexFunction, int blockIndex, int location)
      : CMUniformValue<T, QV::Math::CMatrix4<float>, 64>(std::move(name), vertexFunction, blockIndex, location,
                                                         UniformValues::MaxMatrix4(), UniformValues::MaxMatrix4()) {}
};

template <typename T>
class CMUniform1f : public CMUniformValue<T, float, 4> {
public:
  CMUniform1f(std::string name, bool vertexFunction, int blockIndex, int location)
      : CMUniformValue<T, float, 4>(std::move(name), vertexFunction, blockIndex, location,
                                    UniformValues::kLargestFloat, UniformValues::kLargestFloat) {}
};

template <typename T>
class CMUniform2f : public CMUniformValue<T, QV::Math::CVector2<float>, 8> {
public:
  CMUniform2f(std::string name, bool vertexFunction, int blockIndex, int location)
      : CMUniformValue<T, QV::Math::CVector2<float>, 8>(
            std::move(name), vertexFunction, blockIndex, location,
            QV::Math::CVector2<float>(UniformValues::kLargestFloat, UniformValues::kLargestFloat),
            QV::Math::CVector2<float>(UniformValues::kLargestFloat, UniformValues::kLargestFloat)) {}
};

template <typename T>
class CMUniform4f : public CMUniformValue<T, QV::Math::CVector4<float>, 16> {
public:
  CMUniform4f(std::string name, bool vertexFunction, int blockIndex, int location)
      : CMUniformValue<T, QV::Math::CVector4<float>, 16>(
            std::move(name), vertexFunction, blockIndex, location,
            QV::Math::CVector4<float>(UniformValues::kLargestFloat, UniformValues::kLargestFloat,
                                      UniformValues::kLargestFloat, UniformValues::kLargestFloat),
            QV::Math::CVector4<float>(UniformValues::kLargestFloat, UniformValues::kLargestFloat,
                                      UniformValues::kLargestFloat, UniformValues::kLargestFloat)) {}
};

template <typename T>
class CMUniform1i : public CMUniformValue<T, int, 4> {
public:
  CMUniform1i(std::string name, bool vertexFunction, int blockIndex, int location)
      : CMUniformValue<T, int, 4>(std::move(name), vertexFunction, blockIndex, location, UniformValues::kLargestInt,
                                  UniformValues::kLargestInt) {}
};

template <typename T>
class CMUniform2i : public CMUniformValue<T, QV::Math::CIVector2<int>, 8> {
public:
  CMUniform2i(std::string name, bool vertexFunction, int blockIndex, int location)
      : CMUniformValue<T, QV::Math::CIVector2<int>, 8>(
            std::move(name), vertexFunction, blockIndex, location,
            QV::Math::CIVector2<int>(UniformValues::kLargestInt, UniformValues::kLargestInt),
            QV::Math::CIVector2<int>(UniformValues::kLargestInt, UniformValues::kLargestInt)) {}
};

template <typename T>
class CMUniform4i : public CMUniformValue<T, QV::Math::CIVector4<int>, 16> {
public:
  CMUniform4i(std::string name, bool vertexFunction, int blockIndex, int location)
      : CMUniformValue<T, QV::Math::CIVector4<int>, 16>(
            std::move(name), vertexFunction, blockIndex, location,
            QV::Math::CIVector4<int>(UniformValues::kLargestInt, UniformValues::kLargestInt, UniformValues::kLargestInt,
                                     UniformValues::kLargestInt),
            QV::Math::CIVector4<int>(UniformValues::kLargestInt, UniformValues::kLargestInt, UniformValues::kLargestInt,
                                     UniformValues::kLargestInt)) {}
};

}  // namespace QV::Graphics
