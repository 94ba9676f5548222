#include "graphics/metal/CMShaderProgram.h"

#include "foundation/CLog.h"
#include "graphics/metal/CMShader.h"

namespace QV::Graphics {

namespace {

// The text between marker and the next ")"; empty when either is missing.
std::string ShaderProgramFunctionNameAfter(const std::string& header, const std::string& marker) {
  const std::size_t start = header.find(marker);
  if (start == std::string::npos) return {};
  const std::size_t from = start + marker.size();
  const std::size_t end = header.find(')', from);
  if (end == std::string::npos) return {};
  return header.substr(from, end - from);
}

}  // namespace

CMShaderProgram::~CMShaderProgram() = default;

bool CMShaderProgram::Link(MTL::Device* device, CMShaderBatch& batch, const IShaderSource& vertex,
                           const IShaderSource& fragment) {
  if (m_vertexFunction || m_fragmentFunction) return true;
  std::string vertexName, fragmentName;
  FunctionNames(vertex, fragment, vertexName, fragmentName);
  if (!vertexName.empty() && !fragmentName.empty())
    FunctionsFromLibrary(device, vertexName, fragmentName);
  else
    FunctionsFromShaderSource(device, batch, vertex, fragment);
  return true;
}

void CMShaderProgram::FunctionNames(const IShaderSource& vertex, const IShaderSource& fragment,
                                    std::string& vertexName, std::string& fragmentName) {
  vertexName.clear();
  fragmentName.clear();
  vertexName = ShaderProgramFunctionNameAfter(vertex.HeaderStr(), "MetalVertexFunctionName(");
  if (vertexName.empty()) return;
  fragmentName = ShaderProgramFunctionNameAfter(fragment.HeaderStr(), "MetalFragmentFunctionName(");
}

void CMShaderProgram::FunctionsFromLibrary(MTL::Device* device, const std::string& vertexName,
                                           const std::string& fragmentName) {
  std::shared_ptr<MTL::Library> library = device ? device->newDefaultLibrary() : nullptr;
  if (!library) {
    QV::Foundation::CLog::Line("CMShaderProgram: there is no precompiled library for " + vertexName + " and " +
                               fragmentName);
    return;
  }
  m_vertexFunction = library->newFunctionWithName(vertexName);
  m_fragmentFunction = library->newFunctionWithName(fragmentName);
}

void CMShaderProgram::FunctionsFromShaderSource(MTL::Device* device, CMShaderBatch& batch, const IShaderSource& vertex,
                                                const IShaderSource& fragment) {
  std::string text;
  VertexShaderSourceStr(batch, vertex, fragment, text);
  text += "\n";
  FragmentShaderSourceStr(fragment, text);
  if (batch.Active()) {
    batch.AddShaderProgram(this, text);
    return;
  }
  std::string error;
  std::shared_ptr<MTL::Library> library = device ? device->newLibraryWithSource(text, &error) : nullptr;
  if (!library && device) QV::Foundation::CLog::Line("CMShaderProgram: the program did not compile: " + error);
  ProcessFunctions(-1, library);
}

void CMShaderProgram::ProcessFunctions(int index, const std::shared_ptr<MTL::Library>& library) {
  const std::string prefix = index >= 0 ? "nsShaderProgram" + std::to_string(index) + "::" : std::string();
  if (library) {
    m_vertexFunction = library->newFunctionWithName(prefix + "vsMain");
    m_fragmentFunction = library->newFunctionWithName(prefix + "fsMain");
  }
  ReplayDeferred(m_mat2, [this](const std::string& n, const auto& v) { UniformMatrix2f(n, v); });
  ReplayDeferred(m_mat4, [this](const std::string& n, const auto& v) { UniformMatrix4f(n, v); });
  ReplayDeferred(m_float, [this](const std::string& n, float v) { Uniform1f(n, v); });
  ReplayDeferred(m_vec2, [this](const std::string& n, const auto& v) { Uniform2f(n, v); });
  ReplayDeferred(m_vec4, [this](const std::string& n, const auto& v) { Uniform4f(n, v); });
  ReplayDeferred(m_int, [this](const std::string& n, int v) { Uniform1i(n, v); });
  ReplayDeferred(m_ivec2, [this](const std::string& n, const auto& v) { Uniform2i(n, v); });
  ReplayDeferred(m_ivec4, [this](const std::string& n, const auto& v) { Uniform4i(n, v); });
}

template <typename R, typename V, typename Setter>
void CMShaderProgram::ReplayDeferred(sTypedUniforms<R, V>& uniforms, Setter setter) {
  // Taken out first: a program that still has no functions puts them back.
  std::map<std::string, V> values = std::move(uniforms.deferred);
  uniforms.deferred.clear();
  for (const auto& [name, value] : values) setter(name, value);
}

template <typename R, typename V>
void CMShaderProgram::SetUniform(sTypedUniforms<R, V>& uniforms, const std::string& name, const V& value) {
  if (!Ready()) {
    uniforms.deferred[name] = value;
    return;
  }
  const auto found = uniforms.records.find(name);
  if (found == uniforms.records.end()) return;
  for (const auto& record : found->second) UniformApplyQueue(record.get(), record->Value(value));
}

void CMShaderProgram::UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>& value) {
  SetUniform(m_mat2, name, value);
}
void CMShaderProgram::UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value) {
  SetUniform(m_mat4, name, value);
}
void CMShaderProgram::Uniform1f(const std::string& name, float value) { SetUniform(m_float, name, value); }
void CMShaderProgram::Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) {
  SetUniform(m_vec2, name, value);
}
void CMShaderProgram::Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) {
  SetUniform(m_vec4, name, value);
}
void CMShaderProgram::Uniform1i(const std::string& name, int value) { SetUniform(m_int, name, value); }
void CMShaderProgram::Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) {
  SetUniform(m_ivec2, name, value);
}
void CMShaderProgram::Uniform4i(const std::string& name, const QV::Math::CIVector4<int>& value) {
  SetUniform(m_ivec4, name, value);
}

std::size_t CMShaderProgram::DeferredValueCount() const {
  return m_mat2.deferred.size() + m_mat4.deferred.size() + m_float.deferred.size() + m_vec2.deferred.size() +
         m_vec4.deferred.size() + m_int.deferred.size() + m_ivec2.deferred.size() + m_ivec4.deferred.size();
}

void CMShaderProgram::UniformApplyQueue(CMUniform<CMShaderProgram>* uniform, bool changed) {
  if (changed)
    m_applyQueue.emplace(uniform->ID(), uniform);
  else
    m_applyQueue.erase(uniform->ID());
}

void CMShaderProgram::Apply(MTL::RenderCommandEncoder* encoder, bool rebindAll) {
  for (auto& [id, uniform] : m_applyQueue) uniform->Apply(this);
  m_applyQueue.clear();
  if (!encoder) return;
  for (auto& block : m_blocks) {
    if (!rebindAll && !block.Dirty()) continue;
    // The whole block: its size is that of the stage's uniform struct (see AddUniformBlock).
    const auto length = static_cast<std::uint64_t>(block.data.size());
    const auto index = static_cast<std::uint64_t>(block.bufferIndex);
    if (block.vertex)
      encoder->setVertexBytes(block.data.data(), length, index);
    else
      encoder->setFragmentBytes(block.data.data(), length, index);
    block.dirtyRange = sUniformBlock::kCleanRange;
  }
}

void CMShaderProgram::CPUCopy(int blockIndex, int offset, int size, const void* bytes) {
  if (blockIndex < 0 || static_cast<std::size_t>(blockIndex) >= m_blocks.size()) return;
  m_blocks[static_cast<std::size_t>(blockIndex)].Write(offset, size, bytes);
}

}  // namespace QV::Graphics
