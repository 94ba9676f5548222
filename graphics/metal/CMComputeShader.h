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

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IComputeShaderProgram.h"
#include "graphics/IComputeShaderSource.h"
#include "graphics/metal/CMUniform.h"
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

class CMComputeShaderProgram : public IComputeShaderProgram {
public:
  template <typename V>
  using TUniforms = std::map<std::string, std::deque<V>>;

  void UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>& value) override;
  void UniformMatrix4f(const std::string& name, const QV::Math::CMatrix4<float>& value) override;
  void Uniform1f(const std::string& name, float value) override;
  void Uniform2f(const std::string& name, const QV::Math::CVector2<float>& value) override;
  void Uniform4f(const std::string& name, const QV::Math::CVector4<float>& value) override;
  void Uniform1i(const std::string& name, int value) override;
  void Uniform2i(const std::string& name, const QV::Math::CIVector2<int>& value) override;
  void Uniform4i(const std::string& name, const QV::Math::CIVector4<int>& value) override;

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
  std::size_t QueuedUniforms() const { return m_applyQueue.size(); }

private:
  friend class CMComputeShader;

  void FunctionFromLibrary(const CMDevice* device, const std::string& name);
  void FunctionsFromShaderSource(const CMDevice* device, CMComputeShaderBatch& batch,
                                 const IComputeShaderSource& source);
  void ProcessMTLFunctionArguments(const CMDevice* device);
  void AddUniformBlockFromArgument(const MTL::Argument& argument);
  void AddUniformBlock(const std::string& name, std::uint64_t bufferIndex, std::uint64_t size,
                       const std::vector<MTL::StructMember>& members);
  void AddUniform(MTL::DataType type, const std::string& name, int blockIndex, int location);
  void AddTextureFromArgument(const MTL::Argument&) {}
  void UniformApplyQueue(CMUniform<CMComputeShaderProgram>* uniform, bool changed);
  template <typename V, typename TRecord>
  void Set(TUniforms<TRecord>& uniforms, std::map<std::string, V>& pending, const std::string& name, const V& value);

  TUniforms<CMUniformMatrix2f<CMComputeShaderProgram>> m_matrix2f;
  TUniforms<CMUniformMatrix4f<CMComputeShaderProgram>> m_matrix4f;
  TUniforms<CMUniform1f<CMComputeShaderProgram>> m_1f;
  TUniforms<CMUniform2f<CMComputeShaderProgram>> m_2f;
  TUniforms<CMUniform4f<CMComputeShaderProgram>> m_4f;
  TUniforms<CMUniform1i<CMComputeShaderProgram>> m_1i;
  TUniforms<CMUniform2i<CMComputeShaderProgram>> m_2i;
  TUniforms<CMUniform4i<CMComputeShaderProgram>> m_4i;
  std::map<std::string, QV::Math::CMatrix2<float>> m_pendingMatrix2f;
  std::map<std::string, QV::Math::CMatrix4<float>> m_pendingMatrix4f;
  std::map<std::string, float> m_pending1f;
  std::map<std::string, QV::Math::CVector2<float>> m_pending2f;
  std::map<std::string, QV::Math::CVector4<float>> m_pending4f;
  std::map<std::string, int> m_pending1i;
  std::map<std::string, QV::Math::CIVector2<int>> m_pending2i;
  std::map<std::string, QV::Math::CIVector4<int>> m_pending4i;
  std::vector<sUniformBlock> m_blocks;
  std::vector<std::string> m_blockNames;
  std::map<int, CMUniform<CMComputeShaderProgram>*> m_applyQueue;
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
