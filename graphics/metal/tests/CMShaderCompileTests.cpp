// Translated programs compiled for real by the GPU interface's shading-language compiler.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMShader.h"
#include "graphics/metal/CMShaderProgram.h"
#include "graphics/metal/mtl/MTLShaderCompiler.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMShaderCompileTests {

struct sCompileSections {
  std::string header = {};
  std::string uniforms = {};
  std::string in = {};
  std::string out = {};
  std::string preMain = {};
  std::string main = {};
};

std::unique_ptr<IShaderSource> CompileSource(IDevice& device, const sCompileSections& sections) {
  std::unique_ptr<IShaderSource> source(device.CreateShaderSource());
  source->Header() << sections.header;
  source->Uniforms() << sections.uniforms;
  source->In() << sections.in;
  source->Out() << sections.out;
  source->PreMain() << sections.preMain;
  source->Main() << sections.main;
  return source;
}

// A quad vertex stage in the generators' own form, and a fragment stage that reads a texture through one of
// its functions, with the texture hooks of the device.
sCompileSections CompileQuadVertex(const std::string& precision = "highp") {
  return {.header = "// renderToTexture\n#version 150\nprecision " + precision + " float;\n",
          .uniforms = "uniform mat4 uModelViewProjectionMatrix;\n",
          .in = "// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n",
          .out = "out vec2 vTexture0;\n",
          .main = "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
                  "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n}\n"};
}

sCompileSections CompileTapFragment(const IDevice& device, const std::string& extraBody = {}) {
  return {.header = "#version 150\nprecision mediump float;\nprecision mediump int;\nout vec4 fragColor;\n",
          .uniforms = "uniform lowp sampler2D img0;\nuniform float uGray;\nuniform vec2 uSize;\n",
          .in = "in vec2 vTexture0;\n",
          .preMain = "vec4 tap(sampler2D img0, vec2 uv)\n{\n    return " + device.FragmentShaderTextureCall("0") +
                     "uv);\n}\n",
          .main = "\nvoid main()\n{\n    ivec2 size = " + device.ShaderTextureSizeFunction("0") +
                  "    vec4 v = tap(img0, vTexture0 * uSize) + vec4(float(size.x), 0.0, 0.0, 0.0) * 0.0;\n"
                  "    fragColor = v * uGray;\n" +
                  extraBody + "}\n"};
}

class CMShaderCompileTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(nullptr, true, IDevice::EColorFormat::RGBA8, 2,
                                        MetalTestSupport::ValidatingOptions());
    ASSERT_TRUE(device->Usable());
    device->Set();
  }
  void TearDown() override {
    for (IShaderProgram* program : programs) device->Delete(program);
    device.reset();
  }

  CMShaderProgram* Make(const sCompileSections& vertex, const sCompileSections& fragment) {
    auto v = CompileSource(*device, vertex);
    auto f = CompileSource(*device, fragment);
    programs.push_back(device->CreateShaderProgram(*v, *f));
    return static_cast<CMShaderProgram*>(programs.back());
  }

  MetalTestSupport::CValidationWatch watch;
  std::unique_ptr<CMDevice> device;
  std::vector<IShaderProgram*> programs;
};

TEST_F(CMShaderCompileTest, AGeneratedProgramCompilesAlone) {
  for (const char* precision : {"highp", "mediump"}) {
    CMShaderProgram* program = Make(CompileQuadVertex(precision), CompileTapFragment(*device));
    ASSERT_NE(program->VertexFunction(), nullptr) << precision;
    ASSERT_NE(program->FragmentFunction(), nullptr) << precision;
    EXPECT_EQ(program->VertexFunction()->name(), "vsMain");
    EXPECT_EQ(program->VertexFunction()->functionType(), MTL::FunctionType::Vertex);
    EXPECT_EQ(program->FragmentFunction()->functionType(), MTL::FunctionType::Fragment);
  }
}

TEST_F(CMShaderCompileTest, ThreeProgramsOfABatchCompileIntoTheirNamespaces) {
  device->BeginShaderBatch();
  CMShaderProgram* made[3];
  for (auto& program : made) program = Make(CompileQuadVertex(), CompileTapFragment(*device));
  for (auto* program : made) EXPECT_EQ(program->VertexFunction(), nullptr);
  device->EndShaderBatch();
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(made[k]->VertexFunction(), nullptr);
    EXPECT_EQ(made[k]->VertexFunction()->name(), "nsShaderProgram" + std::to_string(k) + "::vsMain");
    EXPECT_EQ(made[k]->FragmentFunction()->name(), "nsShaderProgram" + std::to_string(k) + "::fsMain");
  }
}

TEST_F(CMShaderCompileTest, ASyntaxErrorFailsTheWholeBatch) {
  device->BeginShaderBatch();
  CMShaderProgram* good = Make(CompileQuadVertex(), CompileTapFragment(*device));
  CMShaderProgram* bad = Make(CompileQuadVertex(), CompileTapFragment(*device, "    fragColor = = 1.0;\n"));
  device->EndShaderBatch();
  for (CMShaderProgram* program : {good, bad}) {
    EXPECT_EQ(program->VertexFunction(), nullptr);
    EXPECT_EQ(program->FragmentFunction(), nullptr);
  }
}

// Every text the shader hooks give the generators, in a program as the generators write one.
TEST_F(CMShaderCompileTest, TheShaderTextHooksCompile) {
  sCompileSections fragment = {
      .header = "#version 150\nprecision highp float;\nout vec4 fragColor;\n",
      .uniforms = "uniform lowp sampler2D img0;\nuniform highp isampler2D img1;\n",
      .in = "in vec2 vTexture0;\n",
      .preMain = "void shade(" + device->ShaderInOutFunctionDefinition("vec4", "c") + ", " +
                 device->ShaderOutFunctionDefinition("float", "angle") + ", vec2 uv)\n{\n    angle = " +
                 device->ShaderATan2Function() + "(uv.y, uv.x);\n    c = c * angle;\n}\n",
      .main = "\nvoid main()\n{\n    ivec2 size = " + device->ShaderTextureSizeFunction("0") +
              "    ivec2 p = ivec2(vTexture0 * vec2(size));\n"
              "    ivec4 t = " + device->FragmentShaderTexelFetchCall("1", "p") + "0);\n"
              "    vec4 c = " + device->FragmentShaderTextureCall("0") + "vTexture0);\n"
              "    float angle = 0.0;\n    shade(c, angle, vTexture0);\n"
              "    fragColor = c + vec4(t) * 0.0;\n}\n"};
  CMShaderProgram* program = Make(CompileQuadVertex(), fragment);
  EXPECT_NE(program->VertexFunction(), nullptr);
  EXPECT_NE(program->FragmentFunction(), nullptr);
}

// The compiler lays the uniform struct out by the shading language's own rules; the block the program
// sends must hold at least every byte of it, and each member where the struct has it.
TEST_F(CMShaderCompileTest, EveryBlockIsAsLongAsTheCompiledStruct) {
  const char* blocks[] = {
      "uniform mat4 uM;\nuniform float uA;\nuniform vec4 uC;\nuniform vec2 uB;\n",
      "uniform mat2 uR;\nuniform vec4 uV;\nuniform float uF;\n",
      "uniform mat2 uR;\nuniform float uF;\n",
      "uniform ivec4 uK;\nuniform vec2 uL;\nuniform ivec2 uJ;\nuniform int uI;\n",
      "uniform float uOnly;\n",
  };
  for (const char* uniforms : blocks) {
    sCompileSections fragment = {.header = "#version 150\nout vec4 fragColor;\n",
                                 .uniforms = uniforms,
                                 .in = "in vec2 vTexture0;\n",
                                 .main = "\nvoid main()\n{\n    fragColor = vec4(vTexture0, 0.0, 1.0);\n}\n"};
    // The text as the program compiles it, compiled again here for the compiler's reflection of it.
    CMShaderProgram translation;
    CMShaderBatch noBatch;
    auto v = CompileSource(*device, CompileQuadVertex());
    auto f = CompileSource(*device, fragment);
    std::string text;
    translation.VertexShaderSourceStr(noBatch, *v, *f, text);
    text += "\n";
    translation.FragmentShaderSourceStr(*f, text);
    std::vector<MTL::ShaderCompiler::CompiledFunction> functions;
    std::string error;
    ASSERT_TRUE(MTL::ShaderCompiler::Compile(text, functions, error)) << error << "\n" << text;
    const MTL::Argument* block = nullptr;
    for (const auto& function : functions)
      if (function.type == MTL::FunctionType::Fragment)
        for (const auto& argument : function.arguments)
          if (argument.name == "fUniforms0") block = &argument;
    ASSERT_NE(block, nullptr) << uniforms;

    CMShaderProgram* program = Make(CompileQuadVertex(), fragment);
    ASSERT_NE(program->FragmentFunction(), nullptr) << uniforms;
    ASSERT_EQ(program->UniformBlocks().size(), 2u);
    const sUniformBlock& sent = program->UniformBlocks()[1];
    EXPECT_EQ(sent.data.size(), block->bufferDataSize) << uniforms;

    // Each member's value lands where the compiled struct reads it.
    int k = 1;
    for (const auto& member : block->bufferStructMembers) {
      const float x = static_cast<float>(k);
      switch (member.dataType) {
        case MTL::DataType::Float: program->Uniform1f(member.name, x); break;
        case MTL::DataType::Float2: program->Uniform2f(member.name, {x, 0.0f}); break;
        case MTL::DataType::Float4: program->Uniform4f(member.name, {x, 0.0f, 0.0f, 0.0f}); break;
        case MTL::DataType::Float2x2: {
          QV::Math::CMatrix2<float> m;
          m.Zero();
          m.m[0] = x;
          program->UniformMatrix2f(member.name, m);
          break;
        }
        case MTL::DataType::Float4x4:
          program->UniformMatrix4f(member.name, {x, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
          break;
        case MTL::DataType::Int: program->Uniform1i(member.name, k); break;
        case MTL::DataType::Int2: program->Uniform2i(member.name, {k, 0}); break;
        case MTL::DataType::Int4: program->Uniform4i(member.name, {k, 0, 0, 0}); break;
        default: ADD_FAILURE() << member.name << " has a type no uniform has";
      }
      program->Apply(nullptr, false);
      const bool integer = member.dataType == MTL::DataType::Int || member.dataType == MTL::DataType::Int2 ||
                           member.dataType == MTL::DataType::Int4;
      ASSERT_LE(member.offset + 4, sent.data.size());
      if (integer) {
        int value = 0;
        std::memcpy(&value, sent.data.data() + member.offset, 4);
        EXPECT_EQ(value, k) << uniforms << member.name;
      } else {
        float value = 0;
        std::memcpy(&value, sent.data.data() + member.offset, 4);
        EXPECT_EQ(value, x) << uniforms << member.name;
      }
      ++k;
    }
    EXPECT_EQ(k - 1, static_cast<int>(block->bufferStructMembers.size()));
    EXPECT_FALSE(block->bufferStructMembers.empty());
  }
}

}  // namespace CMShaderCompileTests
}  // namespace QV::Graphics
