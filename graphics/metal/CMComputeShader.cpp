#include "graphics/metal/CMComputeShader.h"

#include "foundation/CLog.h"
#include "graphics/metal/CMDevice.h"

namespace QV::Graphics {

namespace {

using QV::Foundation::CLog;

constexpr const char* kComputeFunctionMarker = "MetalComputeFunctionName(";
constexpr const char* kComputeUniformBlockPrefix = "kUniforms";

}  // namespace

void CMComputeShaderBatch::Start() {
  if (m_depth++ > 0) return;
  m_source.clear();
  m_programs.clear();
  m_active = true;
}

void CMComputeShaderBatch::AddShaderProgram(CMComputeShaderProgram* program, const std::string& source) {
  m_source += "namespace nsShaderProgram" + std::to_string(m_programs.size()) + "\n{\n" + source + "}\n";
  m_programs.push_back(program);
}

void CMComputeShaderBatch::End(const CMDevice* device) {
  if (m_depth > 1) {
    --m_depth;
    return;
  }
  m_depth = 0;
  if (!m_programs.empty()) {
    std::string error;
    const auto& metal = device->MetalDevice();
    auto library = metal ? metal->newLibraryWithSource(m_source, &error) : nullptr;
    if (!library) CLog::Line("CMComputeShaderBatch: the batch did not compile: " + error);
    for (std::size_t i = 0; i < m_programs.size(); ++i)
      m_programs[i]->ProcessFunctions(device, static_cast<int>(i), library);
    m_programs.clear();
  }
  m_source.clear();
  m_active = false;
}

IComputeShaderProgram* CMComputeShader::CreateComputeShaderProgram(const CMDevice* device,
                                                                   const IComputeShaderSource& source) const {
  auto* program = new CMComputeShaderProgram;
  program->Link(device, m_batch, source);
  return program;
}

bool CMComputeShaderProgram::Link(const CMDevice* device, CMComputeShaderBatch& batch,
                                  const IComputeShaderSource& source) {
  if (m_function) return true;
  const std::string name = FunctionName(source);
  if (!name.empty())
    FunctionFromLibrary(device, name);
  else
    FunctionsFromShaderSource(device, batch, source);
  return true;
}

std::string CMComputeShaderProgram::FunctionName(const IComputeShaderSource& source) {
  const std::string& text = source.AllStr();
  const std::size_t marker = text.find(kComputeFunctionMarker);
  if (marker == std::string::npos) return {};
  const std::size_t start = marker + std::char_traits<char>::length(kComputeFunctionMarker);
  const std::size_t close = text.find(')', start);
  if (start >= text.size() || close == std::string::npos) return {};
  return text.substr(start, close - start);
}

void CMComputeShaderProgram::FunctionFromLibrary(const CMDevice* device, const std::string& name) {
  const auto& metal = device->MetalDevice();
  auto library = metal ? metal->newDefaultLibrary() : nullptr;
  m_function = library ? library->newFunctionWithName(name) : nullptr;
  if (!m_function) CLog::Line("CMComputeShaderProgram: the default library has no kernel " + name);
  ProcessMTLFunctionArguments(device);
}

void CMComputeShaderProgram::FunctionsFromShaderSource(const CMDevice* device, CMComputeShaderBatch& batch,
                                                       const IComputeShaderSource& source) {
  if (batch.Active()) {
    batch.AddShaderProgram(this, source.AllStr());
    return;
  }
  std::string error;
  const auto& metal = device->MetalDevice();
  auto library = metal ? metal->newLibraryWithSource(source.AllStr(), &error) : nullptr;
  if (!library) CLog::Line("CMComputeShaderProgram: the kernel did not compile: " + error);
  ProcessFunctions(device, -1, library);
}

void CMComputeShaderProgram::ProcessFunctions(const CMDevice* device, int index,
                                              const std::shared_ptr<MTL::Library>& library) {
  const std::string name = index >= 0 ? "nsShaderProgram" + std::to_string(index) + "::ksMain" : "ksMain";
  m_function = library ? library->newFunctionWithName(name) : nullptr;
  ProcessMTLFunctionArguments(device);
  ReplayDeferred();
}

void CMComputeShaderProgram::ProcessMTLFunctionArguments(const CMDevice* device) {
  // Without a kernel there is nothing to reflect: the program keeps no blocks and its setters store nothing.
  const auto& metal = device->MetalDevice();
  if (!m_function || !metal) return;
  MTL::ComputePipelineReflection reflection;
  std::string error;
  // The pipeline serves only the reflection; dispatches take theirs from the device.
  auto state = metal->newComputePipelineState(m_function, &reflection, &error);
  if (!state) {
    CLog::Line("CMComputeShaderProgram: " + error);
    return;
  }
  for (const MTL::Argument& argument : reflection.arguments) {
    if (argument.type == MTL::ArgumentType::Texture)
      AddTextureFromArgument(argument);
    else if (argument.type == MTL::ArgumentType::Buffer && argument.bufferDataType == MTL::DataType::Struct &&
             argument.name.rfind(kComputeUniformBlockPrefix, 0) == 0)
      AddUniformBlockFromArgument(argument);
  }
}

void CMComputeShaderProgram::AddUniformBlockFromArgument(const MTL::Argument& argument) {
  AddUniformBlock(argument.name, argument.index, argument.bufferDataSize, argument.bufferStructMembers);
}

void CMComputeShaderProgram::AddUniformBlock(const std::string& name, std::uint64_t bufferIndex, std::uint64_t size,
                                             const std::vector<MTL::StructMember>& members) {
  if (members.empty()) return;
  sUniformBlock block;
  // The whole struct as the kernel reads it: what is sent is never shorter than the struct.
  block.data.assign(size, 0);
  block.bufferIndex = static_cast<int>(bufferIndex);
  m_blocks.push_back(std::move(block));
  m_blockNames.push_back(name);
  const int position = static_cast<int>(m_blocks.size()) - 1;
  for (const MTL::StructMember& member : members)
    AddUniform(member.dataType, member.name, false, position, static_cast<int>(member.offset));
}

void CMComputeShaderProgram::Apply(MTL::ComputeCommandEncoder& encoder, bool force) {
  ApplyQueued();
  for (auto& block : m_blocks) {
    if (!force && !block.Dirty()) continue;
    encoder.setBytes(block.data.data(), block.data.size(), static_cast<std::uint64_t>(block.bufferIndex));
    block.dirtyRange = sUniformBlock::kCleanRange;
  }
}

void CMComputeShaderProgram::CPUCopy(int block, int offset, int size, const void* bytes) {
  if (block < 0 || std::size_t(block) >= m_blocks.size()) return;
  m_blocks[std::size_t(block)].Write(offset, size, bytes);
}

}  // namespace QV::Graphics
