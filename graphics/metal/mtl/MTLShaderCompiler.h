#pragma once

// The shading-language front end of the explicit GPU interface. It reads the dialect this application writes
// (the prelude of includes, typedefs and defines; namespaces; structs whose members carry [[...]] attributes;
// vertex, fragment and kernel functions whose parameters carry [[buffer(n)]], [[texture(n)]],
// [[sampler(n)]], [[stage_in]] and the built-in attributes; helper functions; bodies in the C-like language
// with its vector and matrix types, texture member calls and references) and lowers every entry point to a
// GLSL 4.50 program for Vulkan, which glslang compiles to SPIR-V. It is a rewriter on tokens, not a full
// compiler of the language: what it does not understand passes through and fails in glslang, and the whole
// text then fails with glslang's message.
//
// Descriptor bindings (all in set 0): see BindingNumber. Struct layouts follow the shading language's own
// rules (a struct aligns to its largest member; a three-element vector is as large as a four-element one;
// packed vectors are not padded); buffer blocks state every member's offset, so that the bytes the caller
// sends are read where the struct puts them. The 16-bit types are carried out as 32-bit ones, also in buffer
// layouts.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/metal/mtl/MTL.h"

namespace QV::Graphics::MTL::ShaderCompiler {

enum class BindingKind { UniformBuffer, StorageBuffer, SampledTexture, StorageTexture, Sampler };

// One descriptor a function reads, in set 0.
struct Binding {
  BindingKind kind = BindingKind::UniformBuffer;
  std::uint32_t binding = 0;  // the descriptor binding number
  std::uint64_t index = 0;    // the function's slot of that kind (buffer, texture or sampler index)
  std::uint64_t size = 0;     // buffers: the bytes the function reads (the struct's size)
  bool framebufferInput = false;  // the copy of colour attachment 0 a [[color(0)]] parameter reads
};

// A vertex input of a [[stage_in]] struct: its attribute index and type.
struct VertexInput {
  std::uint32_t attribute = 0;
  DataType dataType = DataType::None;
};

// One compiled entry point.
struct CompiledFunction {
  std::string name;  // qualified with its namespace, e.g. "nsShaderProgram1::vsMain"
  FunctionType type = FunctionType::Vertex;
  std::string glsl;                   // the GLSL it was lowered to
  std::vector<std::uint32_t> spirv;  // entry point "main"
  std::vector<Binding> bindings;
  std::vector<Argument> arguments;  // the reflection of its buffer, texture and sampler parameters
  std::vector<VertexInput> vertexInputs;
  // Kernels: the grid size is pushed as the first 16 bytes of push constants (three 32-bit words), and the
  // threadgroup size is set through specialisation constants 0, 1 and 2.
};

// Binding numbers of set 0: a stage base (vertex and kernel functions 0, fragment functions 96) plus a kind
// base (buffers 0, textures 32, samplers 64) plus the slot index.
constexpr std::uint32_t kFragmentBindingBase = 96;
constexpr std::uint32_t kTextureBindingBase = 32;
constexpr std::uint32_t kSamplerBindingBase = 64;
constexpr std::uint64_t kMaxBufferIndex = 31;
constexpr std::uint64_t kMaxTextureIndex = 31;  // 31 itself is the copy of the colour attachment
constexpr std::uint64_t kMaxSamplerIndex = 16;
std::uint32_t BindingNumber(FunctionType stage, BindingKind kind, std::uint64_t index);

// Compiles every entry point of the text. False, with a message naming the function and the problem, when
// any of them fails; functions then holds nothing.
bool Compile(const std::string& source, std::vector<CompiledFunction>& functions, std::string& error);

// The layout of a named type of the shading language (scalars, vectors, packed vectors, matrices); false for
// a name it does not know.
struct TypeLayout {
  std::uint64_t size = 0;
  std::uint64_t alignment = 0;
  DataType dataType = DataType::None;
};
bool LayoutOfType(const std::string& name, TypeLayout& layout);

}  // namespace QV::Graphics::MTL::ShaderCompiler
