#pragma once

// The uniforms by name of the explicit-GPU device's programs, one body for the drawing and the compute
// programs. The program adds a record (CMUniform.h) for every member of its uniform blocks; setting a
// uniform hands the value to each record of that name and queues the records whose value changed, and
// ApplyQueued writes the queued values into the program's blocks. A value set while the program has no
// functions yet is kept (the last one per name) and set again by ReplayDeferred once it has them.
//
// Interface is the program's interface (IShaderProgram or IComputeShaderProgram), Program the program
// itself, which answers HasFunctions() and provides UniformBlocks() to the records. Rendering thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/metal/CMUniform.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

template <typename Interface, typename Program>
class CMProgramUniforms : public Interface {
public:
  void UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>& value) final {
    Set(m_mat2, name, value);
  }
  void UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value) final {
    Set(m_mat4, name, value);
  }
  void Uniform1f(const std::string& name, float value) final { Set(m_float, name, value); }
  void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) final { Set(m_vec2, name, value); }
  void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) final { Set(m_vec4, name, value); }
  void Uniform1i(const std::string& name, int value) final { Set(m_int, name, value); }
  void Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) final { Set(m_ivec2, name, value); }
  void Uniform4i(const std::string& name, const QV::Math::CIVector4<int>& value) final { Set(m_ivec4, name, value); }

  // Records waiting for ApplyQueued, and values waiting for the functions.
  std::size_t QueuedUniforms() const { return m_applyQueue.size(); }
  std::size_t DeferredValueCount() const {
    return m_mat2.deferred.size() + m_mat4.deferred.size() + m_float.deferred.size() + m_vec2.deferred.size() +
           m_vec4.deferred.size() + m_int.deferred.size() + m_ivec2.deferred.size() + m_ivec4.deferred.size();
  }

protected:
  CMProgramUniforms() = default;

  // Adds the record of one block member; nothing for a type that cannot be set (its bytes stay zero).
  void AddUniform(MTL::DataType type, const std::string& name, bool vertex, int blockIndex, int location) {
    switch (type) {
      case MTL::DataType::Float2x2: Add(m_mat2, name, vertex, blockIndex, location); break;
      case MTL::DataType::Float4x4: Add(m_mat4, name, vertex, blockIndex, location); break;
      case MTL::DataType::Float: Add(m_float, name, vertex, blockIndex, location); break;
      case MTL::DataType::Float2: Add(m_vec2, name, vertex, blockIndex, location); break;
      case MTL::DataType::Float4: Add(m_vec4, name, vertex, blockIndex, location); break;
      case MTL::DataType::Int: Add(m_int, name, vertex, blockIndex, location); break;
      case MTL::DataType::Int2: Add(m_ivec2, name, vertex, blockIndex, location); break;
      case MTL::DataType::Int4: Add(m_ivec4, name, vertex, blockIndex, location); break;
      default: break;
    }
  }

  // Sets the values kept while the program had no functions, type by type, each in name order.
  void ReplayDeferred() {
    Replay(m_mat2);
    Replay(m_mat4);
    Replay(m_float);
    Replay(m_vec2);
    Replay(m_vec4);
    Replay(m_int);
    Replay(m_ivec2);
    Replay(m_ivec4);
  }

  // Writes the queued values into the program's blocks (in the order of the records' IDs) and empties the
  // queue.
  void ApplyQueued() {
    for (auto& [id, uniform] : m_applyQueue) uniform->Apply(static_cast<Program*>(this));
    m_applyQueue.clear();
  }

private:
  template <typename R, typename V>
  struct sTypedUniforms {
    std::map<std::string, std::vector<std::unique_ptr<R>>> records;
    std::map<std::string, V> deferred;
  };

  template <typename R, typename V>
  void Add(sTypedUniforms<R, V>& uniforms, const std::string& name, bool vertex, int blockIndex, int location) {
    uniforms.records[name].push_back(std::make_unique<R>(name, vertex, blockIndex, location));
  }

  template <typename R, typename V>
  void Set(sTypedUniforms<R, V>& uniforms, const std::string& name, const V& value) {
    if (!static_cast<const Program*>(this)->HasFunctions()) {
      uniforms.deferred[name] = value;
      return;
    }
    const auto found = uniforms.records.find(name);
    if (found == uniforms.records.end()) return;
    // A record whose value changed joins the queue; one whose value went back to what its block holds
    // leaves it.
    for (const auto& record : found->second) {
      if (record->Value(value))
        m_applyQueue.emplace(record->ID(), record.get());
      else
        m_applyQueue.erase(record->ID());
    }
  }

  template <typename R, typename V>
  void Replay(sTypedUniforms<R, V>& uniforms) {
    // Taken out first: a program that still has no functions puts them back.
    std::map<std::string, V> values = std::move(uniforms.deferred);
    uniforms.deferred.clear();
    for (const auto& [name, value] : values) Set(uniforms, name, value);
  }

  sTypedUniforms<CMUniformMatrix2f<Program>, QV::Math::CMatrix2<float>> m_mat2;
  sTypedUniforms<CMUniformMatrix4f<Program>, QV::Math::CMatrix4<float>> m_mat4;
  sTypedUniforms<CMUniform1f<Program>, float> m_float;
  sTypedUniforms<CMUniform2f<Program>, QV::Math::CVector2<float>> m_vec2;
  sTypedUniforms<CMUniform4f<Program>, QV::Math::CVector4<float>> m_vec4;
  sTypedUniforms<CMUniform1i<Program>, int> m_int;
  sTypedUniforms<CMUniform2i<Program>, QV::Math::CIVector2<int>> m_ivec2;
  sTypedUniforms<CMUniform4i<Program>, QV::Math::CIVector4<int>> m_ivec4;
  std::map<int, CMUniform<Program>*> m_applyQueue;
};

}  // namespace QV::Graphics
