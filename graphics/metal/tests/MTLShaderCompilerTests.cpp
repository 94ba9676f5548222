#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/metal/mtl/MTL.h"
#include "graphics/metal/mtl/MTLShaderCompiler.h"
#include "graphics/metal/tests/MTLShaderTexts.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace MTLShaderCompilerTests {

using MetalTestSupport::MetalInterfaceTest;
namespace SC = MTL::ShaderCompiler;

const SC::CompiledFunction* CompilerFunction(const std::vector<SC::CompiledFunction>& functions,
                                             const std::string& name) {
  for (const auto& function : functions)
    if (function.name == name) return &function;
  return nullptr;
}

const MTL::Argument* CompilerArgument(const std::vector<MTL::Argument>& arguments, const std::string& name) {
  for (const auto& argument : arguments)
    if (argument.name == name) return &argument;
  return nullptr;
}

TEST(MTLShaderCompiler, ATranslatedProgramCompilesToBothStages) {
  std::vector<SC::CompiledFunction> functions;
  std::string error;
  ASSERT_TRUE(SC::Compile(MTLShaderTexts::ProgramText(), functions, error)) << error;
  ASSERT_EQ(functions.size(), 2u);
  const auto* vertex = CompilerFunction(functions, "vsMain");
  const auto* fragment = CompilerFunction(functions, "fsMain");
  ASSERT_TRUE(vertex && fragment);
  EXPECT_EQ(vertex->type, MTL::FunctionType::Vertex);
  EXPECT_EQ(fragment->type, MTL::FunctionType::Fragment);
  EXPECT_FALSE(vertex->spirv.empty());
  EXPECT_FALSE(fragment->spirv.empty());

  // The vertex inputs keep their attribute indices; the uniform block is at buffer 4.
  ASSERT_EQ(vertex->vertexInputs.size(), 2u);
  EXPECT_EQ(vertex->vertexInputs[0].attribute, 0u);
  EXPECT_EQ(vertex->vertexInputs[0].dataType, MTL::DataType::Float4);
  EXPECT_EQ(vertex->vertexInputs[1].attribute, 3u);
  EXPECT_EQ(vertex->vertexInputs[1].dataType, MTL::DataType::Float2);
  ASSERT_EQ(vertex->bindings.size(), 1u);
  EXPECT_EQ(vertex->bindings[0].kind, SC::BindingKind::UniformBuffer);
  EXPECT_EQ(vertex->bindings[0].binding, 4u);

  // Fragment: its block at buffer 0, two textures and two samplers, in the fragment stage's bindings.
  std::vector<std::pair<SC::BindingKind, std::uint32_t>> bindings;
  for (const auto& binding : fragment->bindings) bindings.emplace_back(binding.kind, binding.binding);
  const std::vector<std::pair<SC::BindingKind, std::uint32_t>> expected = {
      {SC::BindingKind::UniformBuffer, SC::kFragmentBindingBase},
      {SC::BindingKind::SampledTexture, SC::kFragmentBindingBase + SC::kTextureBindingBase},
      {SC::BindingKind::Sampler, SC::kFragmentBindingBase + SC::kSamplerBindingBase},
      {SC::BindingKind::SampledTexture, SC::kFragmentBindingBase + SC::kTextureBindingBase + 1},
      {SC::BindingKind::Sampler, SC::kFragmentBindingBase + SC::kSamplerBindingBase + 1}};
  EXPECT_EQ(bindings, expected);
}

TEST(MTLShaderCompiler, UniformBlocksFollowTheShadingLanguagesLayout) {
  std::vector<SC::CompiledFunction> functions;
  std::string error;
  ASSERT_TRUE(SC::Compile(MTLShaderTexts::ProgramText(), functions, error)) << error;
  const auto* block = CompilerArgument(CompilerFunction(functions, "vsMain")->arguments, "vUniforms4");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->type, MTL::ArgumentType::Buffer);
  EXPECT_EQ(block->index, 4u);
  EXPECT_EQ(block->bufferDataType, MTL::DataType::Struct);
  EXPECT_EQ(block->bufferDataSize, 96u);
  ASSERT_EQ(block->bufferStructMembers.size(), 4u);
  const std::pair<const char*, std::uint64_t> members[] = {{"uM", 0}, {"uC", 64}, {"uB", 80}, {"uA", 88}};
  const MTL::DataType types[] = {MTL::DataType::Float4x4, MTL::DataType::Float4, MTL::DataType::Float2,
                                 MTL::DataType::Float};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(block->bufferStructMembers[i].name, members[i].first);
    EXPECT_EQ(block->bufferStructMembers[i].offset, members[i].second);
    EXPECT_EQ(block->bufferStructMembers[i].dataType, types[i]);
  }

  // A struct aligns to its largest member: a mat2, a vec4 and a float take 48 bytes, not 40.
  const std::string text = MTLShaderTexts::Prelude(true) +
                           "struct sfUniforms0\n{\n    mat2 uR;\n    vec4 uC;\n    float uA;\n};\n"
                           "fragment vec4 fsMain(constant sfUniforms0& fUniforms0 [[buffer(0)]])\n{\n"
                           "    return fUniforms0.uC * fUniforms0.uA + vec4(fUniforms0.uR[0], 0.0, 0.0);\n}\n";
  ASSERT_TRUE(SC::Compile(text, functions, error)) << error;
  const auto& mixed = functions.at(0).arguments.at(0);
  EXPECT_EQ(mixed.bufferDataSize, 48u);
  ASSERT_EQ(mixed.bufferStructMembers.size(), 3u);
  EXPECT_EQ(mixed.bufferStructMembers[0].offset, 0u);
  EXPECT_EQ(mixed.bufferStructMembers[0].dataType, MTL::DataType::Float2x2);
  EXPECT_EQ(mixed.bufferStructMembers[1].offset, 16u);
  EXPECT_EQ(mixed.bufferStructMembers[2].offset, 32u);
  EXPECT_EQ(functions.at(0).bindings.at(0).size, 48u);
}

TEST(MTLShaderCompiler, TypesHaveTheShadingLanguagesSizesAndAlignments) {
  struct sCase {
    const char* name;
    std::uint64_t size, alignment;
    MTL::DataType type;
  };
  const sCase cases[] = {
      {"float", 4, 4, MTL::DataType::Float},       {"float2", 8, 8, MTL::DataType::Float2},
      {"float3", 16, 16, MTL::DataType::Float3},   {"packed_float3", 12, 4, MTL::DataType::PackedFloat3},
      {"float4", 16, 16, MTL::DataType::Float4},   {"float2x2", 16, 8, MTL::DataType::Float2x2},
      {"float3x3", 48, 16, MTL::DataType::Float3x3}, {"float4x4", 64, 16, MTL::DataType::Float4x4},
      {"int", 4, 4, MTL::DataType::Int},           {"int2", 8, 8, MTL::DataType::Int2},
      {"int4", 16, 16, MTL::DataType::Int4},       {"uint3", 16, 16, MTL::DataType::UInt3},
      {"int32_t", 4, 4, MTL::DataType::Int},       {"matrix_float4x4", 64, 16, MTL::DataType::Float4x4},
      // 16-bit floats are carried out as 32-bit ones.
      {"half", 4, 4, MTL::DataType::Float},        {"half4", 16, 16, MTL::DataType::Float4},
  };
  for (const auto& c : cases) {
    SC::TypeLayout layout;
    ASSERT_TRUE(SC::LayoutOfType(c.name, layout)) << c.name;
    EXPECT_EQ(layout.size, c.size) << c.name;
    EXPECT_EQ(layout.alignment, c.alignment) << c.name;
    EXPECT_EQ(layout.dataType, c.type) << c.name;
  }
  SC::TypeLayout layout;
  EXPECT_FALSE(SC::LayoutOfType("sVertexIn", layout));
  EXPECT_FALSE(SC::LayoutOfType("void", layout));
}

TEST(MTLShaderCompiler, TheOtherFormsOfTranslatedProgramsCompile) {
  // 16-bit vectors, a point coordinate and the colour already in the attachment.
  for (bool fullFloat : {true, false}) {
    std::vector<SC::CompiledFunction> functions;
    std::string error;
    ASSERT_TRUE(SC::Compile(MTLShaderTexts::FramebufferFetchProgramText(fullFloat), functions, error)) << error;
    const auto* fragment = CompilerFunction(functions, "fsMain");
    ASSERT_NE(fragment, nullptr);
    ASSERT_EQ(fragment->bindings.size(), 1u);
    EXPECT_TRUE(fragment->bindings[0].framebufferInput);
    EXPECT_EQ(fragment->bindings[0].kind, SC::BindingKind::SampledTexture);
    EXPECT_TRUE(fragment->arguments.empty());
  }
  std::vector<SC::CompiledFunction> functions;
  std::string error;
  EXPECT_TRUE(SC::Compile(MTLShaderTexts::Prelude(false) + MTLShaderTexts::VertexText() + "\n" +
                              MTLShaderTexts::FragmentText(),
                          functions, error))
      << error;
}

TEST(MTLShaderCompiler, ABatchCompilesOnceIntoANamespacePerProgram) {
  std::vector<SC::CompiledFunction> functions;
  std::string error;
  ASSERT_TRUE(SC::Compile(MTLShaderTexts::BatchText(3), functions, error)) << error;
  ASSERT_EQ(functions.size(), 6u);
  for (int k = 0; k < 3; ++k) {
    const std::string space = "nsShaderProgram" + std::to_string(k) + "::";
    ASSERT_NE(CompilerFunction(functions, space + "vsMain"), nullptr);
    EXPECT_EQ(CompilerFunction(functions, space + "fsMain")->type, MTL::FunctionType::Fragment);
  }
  EXPECT_EQ(CompilerFunction(functions, "vsMain"), nullptr);
}

TEST(MTLShaderCompiler, AnErrorAnywhereFailsTheWholeTextWithTheCompilersMessage) {
  struct sCase {
    std::string text;
    std::string inMessage;
  };
  const sCase cases[] = {
      // glslang's message, naming the function it was compiling
      {MTLShaderTexts::BatchText(3, "    fragColor = undeclaredName;"), "nsShaderProgram1::fsMain"},
      {MTLShaderTexts::BatchText(3, "    fragColor = undeclaredName;"), "in the lowered line: fragColor = undeclaredName;"},
      {MTLShaderTexts::BatchText(3, "    fragColor = vec4(1.0) +;"), "syntax error"},
      // the front end's own, naming the line
      {MTLShaderTexts::BatchText(3, "    fragColor = img0.gather(sampler0, vTexture0);"), "gather"},
      {MTLShaderTexts::Prelude(true) + "namespace nsShaderProgram0\n{\n" + MTLShaderTexts::VertexText(), "not closed"},
      // a macro with parameters given too many arguments, or whose parameter list is not closed
      {"#define SCALE(x) (x * 2.0)\nconstant float f = SCALE(1.0, 2.0);\n", "line 2"},
      {"#define SCALE(x (x * 2.0)\n", "line 1"},
      // conditional sections that do not match, or whose condition is not understood
      {"#else\n", "without #if"},
      {"#ifdef A\nconstant float f = 1.0;\n", "without #endif"},
      {"#if (1 +\n#endif\n", "line 1"},
      {"kernel void ksMain(texture2d<float, access::write> img0)\n{\n}\n", "no attribute"},
      {"struct s { float a; }\nkernel void ksMain() {}\n", "line 1"},
      {"kernel void ksMain(uint2 gid [[thread_position_in_grid]])\n{\n    return \"text\";\n}\n", "line 3"},
  };
  for (const auto& c : cases) {
    std::vector<SC::CompiledFunction> functions = {SC::CompiledFunction{}};
    std::string error;
    EXPECT_FALSE(SC::Compile(c.text, functions, error));
    EXPECT_TRUE(functions.empty());
    EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
  }
}

TEST(MTLShaderCompiler, EveryFormOfTheDialectCompiles) {
  const std::string head = "#include <metal_stdlib>\nusing namespace metal;\n";
  const std::string kernel = head + "kernel void ksMain(\n    uint2 gid [[thread_position_in_grid]]";
  const std::string cases[] = {
      // texture members: sample with a level and a bias, read with a level, sizes, write of integers
      head + "fragment float4 fsMain(texture2d<float> img0 [[texture(0)]], sampler s [[sampler(0)]],\n"
             "    float4 p [[position]], bool front [[front_facing]])\n{\n"
             "    float4 c = img0.sample(s, p.xy, level(1.0)) + img0.sample(s, p.xy, bias(0.5));\n"
             "    c += img0.read(uint2(p.xy), 0) * float(img0.get_num_mip_levels());\n"
             "    if (!front) discard_fragment();\n    return c;\n}\n",
      kernel + ",\n    texture2d<uint, access::write> img0 [[texture(0)]],\n"
               "    texture2d<int> img1 [[texture(1)]])\n{\n"
               "    img0.write(uint4(gid, img1.get_width(), 1u), gid);\n"
               "    int4 v = img1.read(gid);\n    (void)v;\n}\n",
      // vertex built-ins and a vertex function returning its position only
      head + "vertex float4 vsMain(uint v [[vertex_id]], uint i [[instance_id]])\n{\n"
             "    return float4(float(v), float(i), 0.0, 1.0);\n}\n",
      // kernels: buffers of structs through pointers, grid and group built-ins, half literals, casts
      head + "struct sItem\n{\n    float4 colour;\n    packed_float3 normal;\n    float weight;\n};\n"
             "kernel void ksMain(device sItem* items [[buffer(0)]], constant float* weights [[buffer(1)]],\n"
             "    uint3 gid [[thread_position_in_grid]], uint3 group [[threadgroup_position_in_grid]],\n"
             "    uint3 local [[thread_position_in_threadgroup]], uint index [[thread_index_in_threadgroup]],\n"
             "    uint3 size [[threads_per_threadgroup]], uint3 grid [[threads_per_grid]])\n{\n"
             "    items->weight = weights[gid.x] * 0.5h + static_cast<float>(group.x + local.y + index + size.z + "
             "grid.x);\n    items[1].colour = float4(half4(1.0h));\n}\n",
      // helper functions with reference parameters, reserved names and C-style initialisation
      head + "void accumulate(thread float& total, float input, thread float4& sample)\n{\n"
             "    total += input;\n    sample = float4(total);\n}\n" +
          kernel + ",\n    device float* out [[buffer(0)]])\n{\n"
                   "    float total(0.0f);\n    float4 sample;\n    float2 pair(1.0, 2.0);\n"
                   "    for (int i = 0; i < 3; ++i) accumulate(total, pair.x, sample);\n"
                   "    out[gid.x] = total + sample.y + fast::clamp(pair.y, 0.0f, 1.0f);\n}\n",
      // a global constant, a prototype before its definition, a struct of a struct
      head + "constant float kScale = 2.0f;\nfloat twice(float x);\nfloat twice(float x) { return x * kScale; }\n"
             "struct sInner\n{\n    float2 a;\n};\nstruct sOuter\n{\n    sInner inner;\n    float b;\n};\n" +
          kernel + ",\n    constant sOuter& kUniforms0 [[buffer(0)]], device float* out [[buffer(1)]])\n{\n"
                   "    out[gid.x] = twice(kUniforms0.inner.a.x + kUniforms0.b);\n}\n",
      // what the generators' programs do: macros with parameters (one expanding another), helpers that read
      // the stage's uniform and texture by their bare names and take a derivative, gl_FragCoord read
      // without a declaration, the program's own mod called with a vector, and a helper that neither
      // function calls (it names what no stage declares)
      head + "#define s2(a, b) temp = a; a = min(a, b); b = max(temp, b);\n#define mn3(a, b, c) s2(a, b); s2(a, c);\n"
             "struct sfUniforms0\n{\n    float uGray;\n};\n"
             "float mod(float x, float y)\n{\n    return x - (y * floor(x / y));\n}\n"
             "float4 tint(float2 uv)\n{\n    return img0.sample(sampler0, uv) * uGray + float4(dfdx(uv.x));\n}\n"
             "float unused(float x)\n{\n    return x + uMissing;\n}\n"
             "vertex float4 vsMain(uint v [[vertex_id]])\n{\n"
             "    return float4(mod(float2(float(v), 1.0), 2.0), 0.0, 1.0);\n}\n"
             "fragment float4 fsMain(texture2d<float> img0 [[texture(0)]], sampler sampler0 [[sampler(0)]],\n"
             "    constant sfUniforms0& fUniforms0 [[buffer(0)]])\n{\n"
             "    float temp;\n    float a = 1.0;\n    float b = 0.5;\n    float c = fUniforms0.uGray;\n"
             "    mn3(a, b, c);\n    return tint(gl_FragCoord.xy) + float4(a, b, c, mod(gl_FragCoord.x, 2.0));\n}\n",
      // conditional sections: only the branches whose condition holds are read (the others would not
      // compile), conditions see the macros defined so far, defined() and nesting
      head + "#define LEVEL 2\n#ifndef MISSING\n#define HALF 1\n#endif\n"
             "#if (LEVEL == 1) || defined(NOWHERE)\nnot shading language\n"
             "#elif LEVEL >= 2 && !defined MISSING\n"
             "#if HALF\nconstant float kScale = 0.5;\n#else\nnot this either\n#endif\n"
             "#else\nnor this\n#endif\n#undef HALF\n#ifdef HALF\nnor that\n#endif\n" +
          kernel + ",\n    device float* out [[buffer(0)]])\n{\n    out[gid.x] = kScale;\n}\n",
  };
  for (const auto& text : cases) {
    std::vector<SC::CompiledFunction> functions;
    std::string error;
    EXPECT_TRUE(SC::Compile(text, functions, error)) << error << "\n" << text;
  }
}

TEST(MTLShaderCompiler, KernelsReflectTheirArguments) {
  for (const char* element : {"half", "float"}) {
    std::vector<SC::CompiledFunction> functions;
    std::string error;
    ASSERT_TRUE(SC::Compile(MTLShaderTexts::OrientationKernel(element), functions, error)) << error;
    ASSERT_EQ(functions.size(), 1u);
    const auto& kernel = functions[0];
    EXPECT_EQ(kernel.name, "ksMain");
    EXPECT_EQ(kernel.type, MTL::FunctionType::Kernel);
    ASSERT_EQ(kernel.arguments.size(), 3u);
    EXPECT_EQ(kernel.arguments[0].name, "img0");
    EXPECT_EQ(kernel.arguments[0].type, MTL::ArgumentType::Texture);
    EXPECT_EQ(kernel.arguments[1].name, "img1");
    EXPECT_EQ(kernel.arguments[1].index, 1u);
    const auto& block = kernel.arguments[2];
    EXPECT_EQ(block.name, "kUniforms0");
    EXPECT_EQ(block.type, MTL::ArgumentType::Buffer);
    EXPECT_EQ(block.index, 0u);
    EXPECT_EQ(block.bufferDataSize, 4u);
    EXPECT_EQ(block.bufferDataType, MTL::DataType::Struct);
    ASSERT_EQ(block.bufferStructMembers.size(), 1u);
    EXPECT_EQ(block.bufferStructMembers[0].name, "uOrientation");
    EXPECT_EQ(block.bufferStructMembers[0].offset, 0u);
    EXPECT_EQ(block.bufferStructMembers[0].dataType, MTL::DataType::Int);
    // The source is read, the destination written.
    EXPECT_EQ(kernel.bindings[0].kind, SC::BindingKind::SampledTexture);
    EXPECT_EQ(kernel.bindings[1].kind, SC::BindingKind::StorageTexture);
  }
}

TEST_F(MetalInterfaceTest, LibrariesHoldTheirFunctionsByQualifiedName) {
  std::string error = "stale";
  auto library = device->newLibraryWithSource(MTLShaderTexts::BatchText(3), &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(library->functionNames().size(), 6u);
  auto function = library->newFunctionWithName("nsShaderProgram2::fsMain");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->name(), "nsShaderProgram2::fsMain");
  EXPECT_EQ(function->functionType(), MTL::FunctionType::Fragment);
  EXPECT_EQ(library->newFunctionWithName("nsShaderProgram3::fsMain"), nullptr);
  EXPECT_EQ(library->newFunctionWithName("fsMain"), nullptr);

  EXPECT_EQ(device->newLibraryWithSource(MTLShaderTexts::BatchText(3, "    fragColor = nothing;"), &error), nullptr);
  EXPECT_NE(error.find("nsShaderProgram1::fsMain"), std::string::npos) << error;
  EXPECT_EQ(device->newLibraryWithSource("kernel void ksMain(", nullptr), nullptr);
  EXPECT_EQ(device->newDefaultLibrary(), nullptr);
}

TEST_F(MetalInterfaceTest, TheDriverAndTheValidationLayerTakeEveryFormOfTranslatedProgram) {
  const std::string texts[] = {
      MTLShaderTexts::ProgramText(),
      MTLShaderTexts::Prelude(false) + MTLShaderTexts::VertexText() + "\n" + MTLShaderTexts::FragmentText(),
      MTLShaderTexts::FramebufferFetchProgramText(true), MTLShaderTexts::FramebufferFetchProgramText(false),
      MTLShaderTexts::OrientationKernel("half")};
  for (const auto& text : texts) {
    std::string error;
    EXPECT_NE(device->newLibraryWithSource(text, &error), nullptr) << error;
  }
}

}  // namespace MTLShaderCompilerTests
}  // namespace QV::Graphics
