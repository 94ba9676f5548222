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
  ReplayDeferred();
}

void CMShaderProgram::Apply(MTL::RenderCommandEncoder* encoder, bool rebindAll) {
  ApplyQueued();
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
