#pragma once

// Compute shaders of the explicit-GPU device. A compute source is shading-language text compiled as it is
// (its kernel is "ksMain"); the program finds its uniform blocks and textures from the argument reflection
// of the compiled kernel: every buffer argument whose type is a struct and whose name begins with
// "kUniforms" is a uniform block, and each of its members of type float, float2, float4, float2x2,
// float4x4, int, int2 or int4 is a uniform that can be set by its member name. Textures are bound by index.
//
// A source whose text holds "MetalComputeFunctionName(" name ")" names a precompiled kernel of the
// application's default library instead (this application ships none, so such a program has no kernel).
//
// Programs made while the factory's batch is open wait for its end, which compiles every program of the
// batch as one library, each in its namespace "nsShaderProgram" + position; uniform values set meanwhile
// are kept and applied when the program has its kernel. Everything runs on the device's rendering thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IComputeShaderProgram.h"
#include "graphics/IComputeShaderSource.h"
#include "graphics/metal/CMProgramUniforms.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

class CMDevice;
class CMComputeShaderProgram;
class CTextureTemplate;

class CMComputeShaderSource : public IComputeShaderSource {
public:
  const std::string& AllStr() const override { return m_all.Text(); }
  CSource& All() override { return m_all; }

private:
  CSource m_all;
};

class CMComputeShaderBatch {
public:
  // Opens the batch with an empty text and no programs; inside an open batch it only joins it (its programs
  // wait for the outermost End).
  void Start();
  // Adds the program's text in the namespace of its position; its kernel comes at End.
  void AddShaderProgram(CMComputeShaderProgram* program, const std::string& source);
  // Closes one Start; the outermost compiles the batch's text once, hands each program its kernel and
  // closes the batch.
  void End(const CMDevice* device);
  bool Active() const { return m_active; }
  const std::string& Source() const { return m_source; }

private:
  std::string m_source;
  std::vector<CMComputeShaderProgram*> m_programs;  // not owned
  bool m_active = false;
  int m_depth = 0;  // Starts not yet ended
};

class CMComputeShaderProgram : public CMProgramUniforms<IComputeShaderProgram, CMComputeShaderProgram> {
public:
  // Takes the kernel: from the default library when the source names one, else compiled (alone, or in the
  // batch when it is open). Always true.
  bool Link(const CMDevice* device, CMComputeShaderBatch& batch, const IComputeShaderSource& source);
  // The name inside "MetalComputeFunctionName(" ... ")", or empty.
  static std::string FunctionName(const IComputeShaderSource& source);
  // Takes the kernel "ksMain" of the library (in namespace nsShaderProgram + index for an index of 0 or
  // more), reads its arguments and applies the values set while it had none.
  void ProcessFunctions(const CMDevice* device, int index, const std::shared_ptr<MTL::Library>& library);

  // Writes the queued values into their blocks, then sends each block that changed (every block when
  // force is set: the pipeline state changed) with setBytes at its buffer index.
  void Apply(MTL::ComputeCommandEncoder& encoder, bool force);
  // Copies bytes into a block and widens its dirty range.
  void CPUCopy(int block, int offset, int size, const void* bytes);
  // Compute kernels take no sampling from the program.
  void RequiredSamplerTextureTemplate(const std::string&, const CTextureTemplate&) {}

  const std::shared_ptr<MTL::Function>& Function() const { return m_function; }
  std::vector<sUniformBlock>& UniformBlocks() { return m_blocks; }
  const std::vector<std::string>& UniformBlockNames() const { return m_blockNames; }
  // Whether the program has its kernel; uniform values set before are kept until it has.
  bool HasFunctions() const { return m_function != nullptr; }

private:
  friend class CMComputeShader;

  void FunctionFromLibrary(const CMDevice* device, const std::string& name);
  void FunctionsFromShaderSource(const CMDevice* device, CMComputeShaderBatch& batch,
                                 const IComputeShaderSource& source);
  void ProcessMTLFunctionArguments(const CMDevice* device);
  void AddUniformBlockFromArgument(const MTL::Argument& argument);
  void AddUniformBlock(const std::string& name, std::uint64_t bufferIndex, std::uint64_t size,
                       const std::vector<MTL::StructMember>& members);
  void AddTextureFromArgument(const MTL::Argument&) {}
  std::vector<sUniformBlock> m_blocks;
  std::vector<std::string> m_blockNames;
  std::shared_ptr<MTL::Function> m_function;
};

// The factory the device forwards its compute-program operations to.
class CMComputeShader {
public:
  virtual ~CMComputeShader() = default;

  IComputeShaderSource* CreateComputeShaderSource() const { return new CMComputeShaderSource; }
  // A new program, linked (with the factory's batch when it is open).
  IComputeShaderProgram* CreateComputeShaderProgram(const CMDevice* device, const IComputeShaderSource& source) const;
  // Destroys the program at once; null is ignored.
  void Delete(IComputeShaderProgram* program) const { delete program; }
  void BeginShaderBatch() { m_batch.Start(); }
  void EndShaderBatch(const CMDevice* device) { m_batch.End(device); }
  const CMComputeShaderBatch& Batch() const { return m_batch; }

private:
  mutable CMComputeShaderBatch m_batch;
};

}  // namespace QV::Graphics
