#pragma once

// The shader program of the explicit-GPU device.
//
// Linking turns the generators' GLSL-style sections (graphics/IShaderSource.h) into the text of a library
// in the shading language of the GPU interface: the vertex source becomes a vertex function vsMain, the
// fragment source a fragment function fsMain, each with the structs, parameters and references that let the
// unchanged GLSL bodies compile. The translation is textual:
// - plain uniforms of a stage become the members of one uniform struct, passed by reference in a buffer
//   (the vertex stage's at the buffer after its vertex inputs, the fragment stage's at buffer 0), and a
//   reference per member at the top of the function lets the body keep the bare names;
// - each sampler imgN becomes a texture parameter imgN [[texture(N)]] and a sampler parameter samplerN
//   [[sampler(N)]]; the shader's own functions that take a sampler get both parameters, and calls that pass
//   one pass both;
// - texture reads, texel fetches, sizes, atan2 and out parameters are already in the target language,
//   because the generators write them through the device's shader-text hooks (CMDevice).
// The program text is compiled alone, or joins the active batch (CMShader.h) and gets its functions when
// the batch ends. A program whose text fails to compile keeps no functions; the failure is logged and
// nothing else reports it.
//
// Uniforms are set by name, as on the OpenGL device, through the body the compute programs share
// (CMProgramUniforms.h). Each value is kept in a record (CMUniform.h) at its byte offset in a CPU copy of
// its stage's struct; changed records are queued, and Apply writes them into the copies and hands every
// changed copy to the encoder as inline bytes. Values set before the program has its functions are kept
// and set when it gets them.
//
// Used on the rendering thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IShaderProgram.h"
#include "graphics/IShaderSource.h"
#include "graphics/metal/CMProgramUniforms.h"
#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics {

class CMShaderBatch;

class CMShaderProgram final : public CMProgramUniforms<IShaderProgram, CMShaderProgram> {
public:
  // A plain uniform: its GLSL type word and name as written, and the data type the word stands for.
  struct sNonSamplerUniform {
    std::string type;
    std::string name;
    MTL::DataType dataType = MTL::DataType::None;
  };
  // A sampler uniform imgN: number is N as text (the name without its first three characters), the index
  // of its texture and of its sampler; argument is the text that replaces the name in a call.
  struct sSamplerUniform {
    std::string name;
    std::string number;
    std::string textureType;
    std::string argument;
  };

  CMShaderProgram() = default;
  ~CMShaderProgram() override;

  // Takes the two functions: by name from the device's precompiled library when both Header sections
  // carry a function-name marker, otherwise by translating the sources and compiling the text (alone, or
  // in the batch when it is active). Does nothing for a program that has a function already. Always true.
  bool Link(MTL::Device* device, CMShaderBatch& batch, const IShaderSource& vertex, const IShaderSource& fragment);
  // The names after "MetalVertexFunctionName(" in the vertex Header and "MetalFragmentFunctionName(" in the
  // fragment Header, up to the next ")"; empty when a marker, its name or its ")" is missing.
  static void FunctionNames(const IShaderSource& vertex, const IShaderSource& fragment, std::string& vertexName,
                            std::string& fragmentName);
  // Takes the library's functions: those of namespace nsShaderProgram<index> for an index of 0 or more,
  // unqualified ones for a negative index; none without a library. Then sets the values kept while the
  // program had no functions.
  void ProcessFunctions(int index, const std::shared_ptr<MTL::Library>& library);

  // The sampling comes with each texture bind on this device.
  void RequiredSamplerTextureTemplate(const std::string&, const CTextureTemplate&) override {}
  void Blending(const sBlending& blending) override { m_blending = blending; }
  const sBlending& Blending() const override { return m_blending; }
  void ColorMask(const sColorMask& colorMask) override { m_blending.colorMask = colorMask; }

  // Before a draw with the program: writes the queued values into their blocks (fragment records first,
  // then vertex records, each by block and offset), then passes every block that changed, or every block
  // when rebindAll (a new pipeline state was just set), to the encoder whole, and marks them clean.
  void Apply(MTL::RenderCommandEncoder* encoder, bool rebindAll);
  // Copies size bytes into a block at offset and widens its dirty range; nothing outside the block.
  void CPUCopy(int blockIndex, int offset, int size, const void* bytes);

  const std::shared_ptr<MTL::Function>& VertexFunction() const { return m_vertexFunction; }
  const std::shared_ptr<MTL::Function>& FragmentFunction() const { return m_fragmentFunction; }
  std::vector<sUniformBlock>& UniformBlocks() { return m_blocks; }
  const std::vector<sUniformBlock>& UniformBlocks() const { return m_blocks; }
  // Bit n set when a vertex-stage block is read from buffer n.
  std::uint32_t VertexBufferMask() const { return m_vertexBufferMask; }
  // Whether the program has both its functions; uniform values set before are kept until it has.
  bool HasFunctions() const { return m_vertexFunction && m_fragmentFunction; }

  // ---- Translation: text in, text out. They append to out and, where said, add the program's blocks. ----

  // The prelude: the shading language's headers and the type and function names that let GLSL bodies
  // compile. fullFloat: vec2..vec4 are 32-bit vectors, otherwise 16-bit ones.
  static void Header(bool fullFloat, std::string& out);
  // The vertex function's text; adds the vertex block. The fragment source is searched for "mod(" only.
  void VertexShaderSourceStr(const CMShaderBatch& batch, const IShaderSource& vertex, const IShaderSource& fragment,
                             std::string& out);
  // The fragment function's text; adds the fragment block.
  void FragmentShaderSourceStr(const IShaderSource& fragment, std::string& out);

  // The Uniforms section's plain uniforms in block order (mat4, mat2, vec4, ivec4, vec2, ivec2, float,
  // int; declaration order within a type) and its samplers in declaration order.
  void ParseUniforms(const IShaderSource& source, std::vector<sNonSamplerUniform>& plain,
                     std::vector<sSamplerUniform>& samplers) const;
  // Lays out one block of the uniforms (in block order) and adds their records; nothing for none.
  void AddUniformBlock(const std::string& name, std::uint64_t bufferIndex, bool vertex,
                       const std::vector<sNonSamplerUniform>& plain);
  static int TypeByteSize(MTL::DataType type);
  static int Multiple(MTL::DataType type);
  void NonSamplerUniformsStr(const std::vector<sNonSamplerUniform>& plain, const std::string& structName,
                             std::string& out) const;
  void NonSamplerUniformsReferenceStr(const std::vector<sNonSamplerUniform>& plain, const std::string& blockName,
                                      std::string& out) const;
  void SamplerUniformsStr(const std::vector<sSamplerUniform>& samplers, std::string& out) const;
  // The index of the first sampler whose number is exactly number, or -1.
  static int GetSamplerUniform(const std::string& number, const std::vector<sSamplerUniform>& samplers);

  // The struct of the vertex inputs; highest is set to the highest input location (-1 for none).
  std::string VertexShaderInStr(const IShaderSource& vertex, int& highest) const;
  void VertexShaderOutStr(const IShaderSource& vertex, bool pointSize, std::string& out) const;
  void VertexShaderInReferenceStr(const IShaderSource& vertex, std::string& out) const;
  void VertexShaderOutReferenceStr(const IShaderSource& vertex, bool pointSize, std::string& out) const;
  void FragmentShaderInReferenceStr(const IShaderSource& fragment, std::string& out) const;
  // GLSL's floor-based mod for float and vec3, once, when any body of the program calls mod.
  void ShaderMod(const IShaderSource& vertex, const IShaderSource& fragment, std::string& out) const;

  // Rewrites sampler parameters of function definitions (when definitions) and sampler arguments of
  // calls; the text unchanged for no samplers.
  static std::string ReplaceStr(const std::vector<sSamplerUniform>& samplers, bool definitions,
                                const std::string& text);
  static std::string ReplaceFunctionDefinitionSamplerParameterStr(const std::vector<sSamplerUniform>& samplers,
                                                                  const std::string& text);
  static std::string ReplaceFunctionCallSamplerParameterStr(const std::vector<sSamplerUniform>& samplers,
                                                            const std::string& text);
  // The pieces of text that end with a line end, without it.
  static void LinesFromSource(const std::string& text, std::vector<std::string>& lines);
  // Runs of word characters (wordCharactersOnly) or of non-blank characters.
  static void WordsFromSourceLine(const std::string& line, std::vector<std::string>& words, bool wordCharactersOnly);
  // The vertex format and byte size of an attribute of the data type.
  static void LocalVertexAttribute(MTL::DataType type, MTL::VertexFormat& format, unsigned long& size);

private:
  // A vertex input: its location (as written and as a number), type and name.
  struct sVertexInput {
    std::string location;
    int locationNumber = 0;
    std::string type;
    std::string name;
  };
  std::vector<sVertexInput> VertexInputs(const IShaderSource& vertex) const;

  void FunctionsFromLibrary(MTL::Device* device, const std::string& vertexName, const std::string& fragmentName);
  void FunctionsFromShaderSource(MTL::Device* device, CMShaderBatch& batch, const IShaderSource& vertex,
                                 const IShaderSource& fragment);
  sBlending m_blending;
  std::vector<sUniformBlock> m_blocks;
  std::uint32_t m_vertexBufferMask = 0;
  std::shared_ptr<MTL::Function> m_vertexFunction;
  std::shared_ptr<MTL::Function> m_fragmentFunction;
};

}  // namespace QV::Graphics
