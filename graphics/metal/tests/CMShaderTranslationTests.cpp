#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/metal/CMShader.h"
#include "graphics/metal/CMShaderProgram.h"

namespace QV::Graphics {
namespace CMShaderTranslationTests {

using sNonSamplerUniform = CMShaderProgram::sNonSamplerUniform;
using sSamplerUniform = CMShaderProgram::sSamplerUniform;

struct sSections {
  std::string header = {};
  std::string uniforms = {};
  std::string in = {};
  std::string out = {};
  std::string preMain = {};
  std::string main = {};
};

CMShaderSource MakeTranslationSource(const sSections& sections) {
  CMShaderSource source;
  source.Header() << sections.header;
  source.Uniforms() << sections.uniforms;
  source.In() << sections.in;
  source.Out() << sections.out;
  source.PreMain() << sections.preMain;
  source.Main() << sections.main;
  return source;
}

const char kPrelude32[] =
    "\n#include <simd/simd.h>\n#include <metal_stdlib>\n\nusing namespace simd;\nusing namespace metal;\n\n"
    "#define inversesqrt rsqrt\n#define dFdx dfdx\n#define dFdy dfdy\n\n"
    "typedef matrix_float2x2 mat2;\ntypedef matrix_float3x3 mat3;\ntypedef matrix_float4x4 mat4;\n"
    "typedef float2 vec2;\ntypedef float3 vec3;\ntypedef float4 vec4;\n"
    "typedef half lowp;\ntypedef half mediump;\ntypedef float highp;\ntypedef uint2 uvec2;\ntypedef uint3 uvec3;\n"
    "typedef uint4 uvec4;\ntypedef int2 ivec2;\ntypedef int3 ivec3;\ntypedef int4 ivec4;\n";

std::string Prelude16() {
  std::string text = kPrelude32;
  const std::string full = "typedef float2 vec2;\ntypedef float3 vec3;\ntypedef float4 vec4;\n";
  text.replace(text.find(full), full.size(), "typedef half2 vec2;\ntypedef half3 vec3;\ntypedef half4 vec4;\n");
  return text;
}

// The program text of a vertex and a fragment source, translated outside a batch.
std::string TranslateProgram(CMShaderProgram& program, const sSections& vertex, const sSections& fragment,
                             const CMShaderBatch& batch = CMShaderBatch()) {
  const CMShaderSource v = MakeTranslationSource(vertex);
  const CMShaderSource f = MakeTranslationSource(fragment);
  std::string text;
  program.VertexShaderSourceStr(batch, v, f, text);
  text += "\n";
  program.FragmentShaderSourceStr(f, text);
  return text;
}

std::string VertexText(CMShaderProgram& program, const sSections& vertex, const CMShaderBatch& batch = CMShaderBatch()) {
  const CMShaderSource v = MakeTranslationSource(vertex);
  const CMShaderSource f;
  std::string text;
  program.VertexShaderSourceStr(batch, v, f, text);
  return text;
}

std::string FragmentText(CMShaderProgram& program, const sSections& fragment) {
  const CMShaderSource f = MakeTranslationSource(fragment);
  std::string text;
  program.FragmentShaderSourceStr(f, text);
  return text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

const char kMainOpening[] = "\nvoid main()\n{\n";

// ---- The prelude ----

TEST(CMShaderTranslation, ThePreludeInItsTwoForms) {
  std::string full, half;
  CMShaderProgram::Header(true, full);
  CMShaderProgram::Header(false, half);
  EXPECT_EQ(full, kPrelude32);
  EXPECT_EQ(half, Prelude16());
}

// ---- Uniforms, blocks and samplers ----

struct sLayoutCase {
  const char* uniforms;
  std::vector<std::string> order;
  std::vector<int> offsets;
  std::size_t size;
};

class CMShaderBlockLayout : public ::testing::TestWithParam<sLayoutCase> {};

TEST_P(CMShaderBlockLayout, MembersInBlockOrderAndTheStructSize) {
  const sLayoutCase& c = GetParam();
  CMShaderProgram program;
  const CMShaderSource source = MakeTranslationSource({.uniforms = c.uniforms});
  std::vector<sNonSamplerUniform> plain;
  std::vector<sSamplerUniform> samplers;
  program.ParseUniforms(source, plain, samplers);
  std::vector<std::string> names;
  for (const auto& uniform : plain) names.push_back(uniform.name);
  EXPECT_EQ(names, c.order);
  program.AddUniformBlock("fUniforms0", 0, false, plain);
  ASSERT_EQ(program.UniformBlocks().size(), 1u);
  EXPECT_EQ(program.UniformBlocks()[0].data.size(), c.size);

  // Where each member's value lands: one record per name, written at its offset.
  for (std::size_t i = 0; i < plain.size(); ++i) {
    program.CPUCopy(0, c.offsets[i], 1, "\x7f");
    EXPECT_EQ(program.UniformBlocks()[0].data[std::size_t(c.offsets[i])], 0x7f) << plain[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CMShaderBlockLayout,
    ::testing::Values(
        // mat4, float, vec4, vec2 as declared: block order mat4, vec4, vec2, float; 92 bytes rounded to 96.
        sLayoutCase{"uniform mat4 uM;\nuniform float uA;\nuniform vec4 uC;\nuniform vec2 uB;\n",
                    {"uM", "uC", "uB", "uA"},
                    {0, 64, 80, 88},
                    96},
        sLayoutCase{"uniform float uOnly;\n", {"uOnly"}, {0}, 4},
        // The struct aligns to its largest member (the vec4's 16), not its first (the mat2's 8): 48, not 40.
        sLayoutCase{"uniform float uF;\nuniform vec4 uV;\nuniform mat2 uR;\n", {"uR", "uV", "uF"}, {0, 16, 32}, 48},
        sLayoutCase{"uniform int uI;\nuniform ivec2 uJ;\nuniform ivec4 uK;\nuniform vec2 uL;\n",
                    {"uK", "uL", "uJ", "uI"},
                    {0, 16, 24, 32},
                    48},
        sLayoutCase{"uniform vec2 uA;\nuniform float uB;\n", {"uA", "uB"}, {0, 8}, 16},
        sLayoutCase{"uniform mat2 uA;\nuniform float uB;\n", {"uA", "uB"}, {0, 16}, 24}));

// The Metal layout of a struct, computed from its members' sizes and alignments: each member at the next
// multiple of its alignment, the size a multiple of the largest alignment. The block must never be shorter.
TEST(CMShaderTranslation, EveryBlockIsAsLongAsTheStructTheShaderReads) {
  const std::vector<std::string> words = {"mat4", "mat2", "vec4", "ivec4", "vec2", "ivec2", "float", "int"};
  for (unsigned mask = 1; mask < (1u << words.size()); ++mask) {
    std::string uniforms;
    for (std::size_t i = 0; i < words.size(); ++i)
      if (mask & (1u << i)) uniforms += "uniform " + words[i] + " u" + std::to_string(i) + ";\n";
    CMShaderProgram program;
    const CMShaderSource source = MakeTranslationSource({.uniforms = uniforms});
    std::vector<sNonSamplerUniform> plain;
    std::vector<sSamplerUniform> samplers;
    program.ParseUniforms(source, plain, samplers);
    int offset = 0, largest = 1;
    for (const auto& uniform : plain) {
      const int alignment = CMShaderProgram::Multiple(uniform.dataType);
      offset = (offset + alignment - 1) / alignment * alignment;
      offset += CMShaderProgram::TypeByteSize(uniform.dataType);
      largest = std::max(largest, alignment);
    }
    const int structSize = (offset + largest - 1) / largest * largest;
    program.AddUniformBlock("b", 0, false, plain);
    EXPECT_EQ(program.UniformBlocks()[0].data.size(), std::size_t(structSize)) << uniforms;
  }
}

TEST(CMShaderTranslation, TypeSizesAndAlignments) {
  struct sRow {
    MTL::DataType type;
    int size, alignment;
  };
  const sRow rows[] = {{MTL::DataType::Float4x4, 64, 16}, {MTL::DataType::Float, 4, 4},    {MTL::DataType::Float2, 8, 8},
                       {MTL::DataType::Float4, 16, 16},   {MTL::DataType::Float2x2, 16, 8}, {MTL::DataType::Int4, 16, 16},
                       {MTL::DataType::Int2, 8, 8},       {MTL::DataType::Int, 4, 4},       {MTL::DataType::Float3, 0, 4},
                       {MTL::DataType::Bool, 0, 4}};
  for (const auto& row : rows) {
    EXPECT_EQ(CMShaderProgram::TypeByteSize(row.type), row.size);
    EXPECT_EQ(CMShaderProgram::Multiple(row.type), row.alignment);
  }
}

TEST(CMShaderTranslation, TheUniformStructAndItsReferences) {
  const std::vector<sNonSamplerUniform> plain = {{"mat4", "uM", MTL::DataType::Float4x4},
                                                 {"float", "uA", MTL::DataType::Float}};
  CMShaderProgram program;
  std::string text;
  program.NonSamplerUniformsStr(plain, "sfUniforms0", text);
  EXPECT_EQ(text, "\nstruct sfUniforms0\n{\n    mat4 uM;\n    float uA;\n};\n");
  text.clear();
  program.NonSamplerUniformsReferenceStr(plain, "fUniforms0", text);
  EXPECT_EQ(text, "    constant mat4& uM = fUniforms0.uM;\n    constant float& uA = fUniforms0.uA;\n");
  text.clear();
  program.NonSamplerUniformsStr({}, "sfUniforms0", text);
  EXPECT_EQ(text, "");
}

TEST(CMShaderTranslation, SamplersBecomeTexturesAndSamplers) {
  CMShaderProgram program;
  const CMShaderSource source = MakeTranslationSource(
      {.uniforms = "uniform lowp sampler2D img0;\nuniform mediump isampler2D img1;\nuniform highp usampler2D img2;\n"});
  std::vector<sNonSamplerUniform> plain;
  std::vector<sSamplerUniform> samplers;
  program.ParseUniforms(source, plain, samplers);
  EXPECT_TRUE(plain.empty());
  ASSERT_EQ(samplers.size(), 3u);
  EXPECT_EQ(samplers[0].name, "img0");
  EXPECT_EQ(samplers[0].number, "0");
  EXPECT_EQ(samplers[0].textureType, "const texture2d<float>");
  EXPECT_EQ(samplers[0].argument, "img0, sampler0");
  EXPECT_EQ(samplers[1].textureType, "const texture2d<int>");
  EXPECT_EQ(samplers[1].argument, "img1, sampler1");
  EXPECT_EQ(samplers[2].textureType, "const texture2d<uint>");

  std::string text;
  program.SamplerUniformsStr({samplers[0]}, text);
  EXPECT_EQ(text, ",\n    const texture2d<float> img0 [[texture(0)]],\n    const sampler sampler0 [[sampler(0)]]");
}

TEST(CMShaderTranslation, APrecisionWordMakesASampler) {
  CMShaderProgram program;
  const CMShaderSource source = MakeTranslationSource({.uniforms = "uniform highp vec2 uSize;\n"});
  std::vector<sNonSamplerUniform> plain;
  std::vector<sSamplerUniform> samplers;
  program.ParseUniforms(source, plain, samplers);
  EXPECT_TRUE(plain.empty());
  ASSERT_EQ(samplers.size(), 1u);
  EXPECT_EQ(samplers[0].name, "uSize");
  EXPECT_EQ(samplers[0].number, "ze");  // the name without its first three characters
}

TEST(CMShaderTranslation, DeclarationsThisDeviceDoesNotKnowArePassedOver) {
  CMShaderProgram program;
  const CMShaderSource source = MakeTranslationSource(
      {.uniforms = "uniform vec3 uA;\nuniform mat3 uB;\nuniform ivec3 uC;\nuniform uint uD;\nuniform bool uE;\n"
                   "uniform sampler2D img0;\nuniform float uKept;\nuniform lowp"});
  std::vector<sNonSamplerUniform> plain;
  std::vector<sSamplerUniform> samplers;
  program.ParseUniforms(source, plain, samplers);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].name, "uKept");
  EXPECT_TRUE(samplers.empty());
}

TEST(CMShaderTranslation, ASamplerIsFoundByItsWholeNumber) {
  std::vector<sSamplerUniform> samplers(2);
  samplers[0].number = "10";
  samplers[1].number = "1";
  EXPECT_EQ(CMShaderProgram::GetSamplerUniform("1", samplers), 1);
  EXPECT_EQ(CMShaderProgram::GetSamplerUniform("10", samplers), 0);
  EXPECT_EQ(CMShaderProgram::GetSamplerUniform("2", samplers), -1);
}

TEST(CMShaderTranslation, AnEmptyUniformsSectionGivesNoBlock) {
  CMShaderProgram program;
  const std::string text = FragmentText(program, {.header = "out vec4 fragColor;\n", .main = "\nvoid main()\n{\n}\n"});
  EXPECT_TRUE(program.UniformBlocks().empty());
  EXPECT_FALSE(Contains(text, "struct sfUniforms0"));
  EXPECT_FALSE(Contains(text, "fUniforms0"));
}

TEST(CMShaderTranslation, AUniformArrayTakesAllItsElements) {
  CMShaderProgram program;
  const CMShaderSource source = MakeTranslationSource({.uniforms = "uniform vec4 uA[3];\nuniform float uB;\n"});
  std::vector<sNonSamplerUniform> plain;
  std::vector<sSamplerUniform> samplers;
  program.ParseUniforms(source, plain, samplers);
  program.AddUniformBlock("fUniforms0", 0, false, plain);
  EXPECT_EQ(program.UniformBlocks()[0].data.size(), 64u);  // 3 × 16 + 4, rounded to 16
}

// ---- Rewriting samplers ----

std::vector<sSamplerUniform> TranslationSamplers(const std::string& uniforms) {
  CMShaderProgram program;
  const CMShaderSource source = MakeTranslationSource({.uniforms = uniforms});
  std::vector<sNonSamplerUniform> plain;
  std::vector<sSamplerUniform> samplers;
  program.ParseUniforms(source, plain, samplers);
  return samplers;
}

struct sRewriteCase {
  const char* samplers;
  bool definitions;
  const char* text;
  const char* expected;
};

class CMShaderSamplerRewrite : public ::testing::TestWithParam<sRewriteCase> {};

TEST_P(CMShaderSamplerRewrite, Rewrites) {
  const sRewriteCase& c = GetParam();
  EXPECT_EQ(CMShaderProgram::ReplaceStr(TranslationSamplers(c.samplers), c.definitions, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CMShaderSamplerRewrite,
    ::testing::Values(
        // A function that takes a sampler takes the texture and its sampler.
        sRewriteCase{"uniform lowp sampler2D img0;", true, "vec4 blur(sampler2D img0, vec2 uv)\n{\n}\n",
                     "vec4 blur(thread const texture2d<float>& img0, thread const sampler& sampler0, vec2 uv)\n{\n}\n"},
        // The texture type is the uniform's; the isampler2D form is replaced whole.
        sRewriteCase{"uniform lowp isampler2D img1;", true, "ivec4 f(isampler2D img1, ivec2 p)\n",
                     "ivec4 f(thread const texture2d<int>& img1, thread const sampler& sampler1, ivec2 p)\n"},
        sRewriteCase{"uniform lowp usampler2D img2;", true, "uvec4 f(usampler2D img2)\n",
                     "uvec4 f(thread const texture2d<uint>& img2, thread const sampler& sampler2)\n"},
        // No uniform of that number: the parameter stays.
        sRewriteCase{"uniform lowp sampler2D img0;", true, "vec4 f(sampler2D img3, vec2 uv)\n",
                     "vec4 f(sampler2D img3, vec2 uv)\n"},
        // Calls in indented lines pass both.
        sRewriteCase{"uniform lowp sampler2D img0;", false, "    fragColor = blur(img0, vTexture0);\n",
                     "    fragColor = blur(img0, sampler0, vTexture0);\n"},
        sRewriteCase{"uniform lowp sampler2D img0;", false,
                     "    c = f(img0, uv) + img0.sample(sampler0, uv);\n",
                     "    c = f(img0, sampler0, uv) + img0.sample(sampler0, uv);\n"},
        // The first occurrence is a member call: the line stays.
        sRewriteCase{"uniform lowp sampler2D img0;", false,
                     "    c = img0.sample(sampler0, uv) + f(img0, uv);\n",
                     "    c = img0.sample(sampler0, uv) + f(img0, uv);\n"},
        // Lines that do not begin with a blank stay.
        sRewriteCase{"uniform lowp sampler2D img0;", false, "c = f(img0, uv);\n\n", "c = f(img0, uv);\n\n"},
        // Each sampler once per line, in declaration order.
        sRewriteCase{"uniform lowp sampler2D img0;\nuniform lowp sampler2D img1;", false,
                     "    c = g(img1, img0, img0);\n", "    c = g(img1, sampler1, img0, sampler0, img0);\n"},
        // img1 is not the start of img10.
        sRewriteCase{"uniform lowp sampler2D img1;\nuniform lowp sampler2D img10;", false, "    c = g(img10, img1);\n",
                     "    c = g(img10, sampler10, img1, sampler1);\n"},
        // A last piece without a line end is rewritten and keeps none.
        sRewriteCase{"uniform lowp sampler2D img0;", false, "    c = f(img0);", "    c = f(img0, sampler0);"},
        // Definitions and then calls in a PreMain.
        sRewriteCase{"uniform lowp sampler2D img0;", true,
                     "vec4 g(sampler2D img0)\n{\n    return f(img0);\n}\n",
                     "vec4 g(thread const texture2d<float>& img0, thread const sampler& sampler0)\n{\n"
                     "    return f(img0, sampler0);\n}\n"},
        // No samplers: unchanged.
        sRewriteCase{"", true, "vec4 f(sampler2D img0)\n    f(img0);\n", "vec4 f(sampler2D img0)\n    f(img0);\n"}));

// ---- Splitting ----

TEST(CMShaderTranslation, LinesAndWords) {
  std::vector<std::string> lines;
  CMShaderProgram::LinesFromSource("a\n\nb\n", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
  CMShaderProgram::LinesFromSource("a\nno end", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"a"}));

  std::vector<std::string> words;
  CMShaderProgram::WordsFromSourceLine("out vec4 fragColor", words, false);
  EXPECT_EQ(words, (std::vector<std::string>{"out", "vec4", "fragColor"}));
  CMShaderProgram::WordsFromSourceLine("#version 150", words, true);
  EXPECT_EQ(words, (std::vector<std::string>{"version", "150"}));
  CMShaderProgram::WordsFromSourceLine("  ", words, false);
  EXPECT_TRUE(words.empty());
}

TEST(CMShaderTranslation, VertexAttributeFormats) {
  struct sRow {
    MTL::DataType type;
    MTL::VertexFormat format;
    unsigned long size;
  };
  const sRow rows[] = {{MTL::DataType::Float, MTL::VertexFormat::Float, 4},
                       {MTL::DataType::Float2, MTL::VertexFormat::Float2, 8},
                       {MTL::DataType::Float3, MTL::VertexFormat::Invalid, 0},
                       {MTL::DataType::Float4, MTL::VertexFormat::Float4, 16},
                       {MTL::DataType::Int, MTL::VertexFormat::Invalid, 0}};
  for (const auto& row : rows) {
    MTL::VertexFormat format = MTL::VertexFormat::UChar;
    unsigned long size = 99;
    CMShaderProgram::LocalVertexAttribute(row.type, format, size);
    EXPECT_EQ(format, row.format);
    EXPECT_EQ(size, row.size);
  }
}

// ---- Whole programs ----

const sSections kQuadVertex = {
    .header = "// renderToTexture\n#version 150\nprecision highp float;\n",
    .uniforms = "uniform mat4 uModelViewProjectionMatrix;\n",
    .in = "layout(location = 0) in vec2 vaPosition;\n",
    .out = "out vec2 vTexture0;\n",
    .main = "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
            "    vTexture0 = vaPosition;\n}\n"};

const sSections kTapFragment = {
    .header = "#version 150\nprecision mediump float;\nout vec4 fragColor;\n",
    .uniforms = "uniform lowp sampler2D img0;\nuniform float uGray;\n",
    .in = "in vec2 vTexture0;\n",
    .preMain = "vec4 tap(sampler2D img0, vec2 uv)\n{\n    return img0.sample(sampler0, uv);\n}\n",
    .main = "\nvoid main()\n{\n    fragColor = tap(img0, vTexture0) * uGray;\n}\n"};

TEST(CMShaderTranslation, AWholeProgram) {
  CMShaderProgram program;
  const std::string text = TranslateProgram(program, kQuadVertex, kTapFragment);
  const std::string expected =
      std::string("// renderToTexture\n") + kPrelude32 +
      "\nstruct svUniforms1\n{\n    mat4 uModelViewProjectionMatrix;\n};\n"
      "\nstruct sVertexIn\n{\n    vec2 vaPosition [[attribute(0)]];\n};\n"
      "\nstruct sVertexOut\n{\n    vec4 gl_Position [[position]];\n    vec2 vTexture0;\n};\n"
      "\nvertex sVertexOut vsMain(\n    sVertexIn vertexIn [[stage_in]],\n"
      "    constant svUniforms1& vUniforms1 [[buffer(1)]])\n{\n"
      "    constant mat4& uModelViewProjectionMatrix = vUniforms1.uModelViewProjectionMatrix;\n"
      "    const thread vec2& vaPosition = vertexIn.vaPosition;\n"
      "    sVertexOut vertexOut;\n    thread vec4& gl_Position = vertexOut.gl_Position;\n"
      "    thread vec2& vTexture0 = vertexOut.vTexture0;\n"
      "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
      "    vTexture0 = vaPosition;\n"
      "    gl_Position.y = -gl_Position.y;\n"
      "    return vertexOut;\n}\n"
      "\n"
      "\nstruct sfUniforms0\n{\n    float uGray;\n};\n"
      "vec4 tap(thread const texture2d<float>& img0, thread const sampler& sampler0, vec2 uv)\n{\n"
      "    return img0.sample(sampler0, uv);\n}\n"
      "\nfragment vec4 fsMain(\n    const sVertexOut vertexIn [[stage_in]],\n"
      "    constant sfUniforms0& fUniforms0 [[buffer(0)]],\n"
      "    const texture2d<float> img0 [[texture(0)]],\n    const sampler sampler0 [[sampler(0)]])\n{\n"
      "    vec4 fragColor;\n"
      "    constant float& uGray = fUniforms0.uGray;\n"
      "    thread const vec2& vTexture0 = vertexIn.vTexture0;\n"
      "    fragColor = tap(img0, sampler0, vTexture0) * uGray;\n"
      "    return fragColor;\n}\n";
  EXPECT_EQ(text, expected);

  // Vertex block first, at the buffer after the inputs; then the fragment block at 0.
  ASSERT_EQ(program.UniformBlocks().size(), 2u);
  EXPECT_EQ(program.UniformBlocks()[0].name, "vUniforms1");
  EXPECT_TRUE(program.UniformBlocks()[0].vertex);
  EXPECT_EQ(program.UniformBlocks()[0].bufferIndex, 1);
  EXPECT_EQ(program.UniformBlocks()[0].data.size(), 64u);
  EXPECT_EQ(program.UniformBlocks()[1].name, "fUniforms0");
  EXPECT_FALSE(program.UniformBlocks()[1].vertex);
  EXPECT_EQ(program.UniformBlocks()[1].bufferIndex, 0);
  EXPECT_EQ(program.UniformBlocks()[1].data.size(), 4u);
  EXPECT_EQ(program.VertexBufferMask(), 1u << 1);
}

TEST(CMShaderTranslation, TheGeneratorsCommentFormOfVertexInputsReadsAsTheLayoutForm) {
  sSections commentForm = kQuadVertex;
  commentForm.in = "// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n"
                   "// glBindAttribLocation 2 vaColor\nin vec4 vaColor;\n";
  sSections layoutForm = kQuadVertex;
  layoutForm.in = "layout(location = 0) in vec2 vaPosition;\nlayout(location = 2) in vec4 vaColor;\n";
  CMShaderProgram a, b;
  const std::string text = VertexText(a, commentForm);
  EXPECT_EQ(text, VertexText(b, layoutForm));
  EXPECT_TRUE(Contains(text, "    vec4 vaColor [[attribute(2)]];\n"));
  EXPECT_TRUE(Contains(text, "    const thread vec4& vaColor = vertexIn.vaColor;\n"));
  EXPECT_TRUE(Contains(text, "[[buffer(3)]]"));
}

TEST(CMShaderTranslation, AnInputWithoutANumericLocationIsLeftOut) {
  sSections vertex = kQuadVertex;
  vertex.in = "// glBindAttribLocation x vaBad\nin vec2 vaBad;\nlayout(location = -1) in vec2 vaNegative;\n"
              "layout(location = 1) in vec2 vaGood;\n";
  CMShaderProgram program;
  const std::string text = VertexText(program, vertex);
  EXPECT_FALSE(Contains(text, "vaBad"));
  EXPECT_FALSE(Contains(text, "vaNegative"));
  EXPECT_TRUE(Contains(text, "    vec2 vaGood [[attribute(1)]];\n"));
}

TEST(CMShaderTranslation, TheVertexHeaderChoosesThePreludeAndTheFlip) {
  CMShaderProgram a;
  const std::string marked = VertexText(a, kQuadVertex);
  EXPECT_EQ(marked.rfind(std::string("// renderToTexture\n") + kPrelude32, 0), 0u);
  EXPECT_TRUE(Contains(marked, "    gl_Position.y = -gl_Position.y;\n    return vertexOut;\n}\n"));

  sSections medium = kQuadVertex;
  medium.header = "#version 150\nprecision mediump float;\n";
  CMShaderProgram b;
  const std::string unmarked = VertexText(b, medium);
  EXPECT_EQ(unmarked.rfind(Prelude16(), 0), 0u);
  EXPECT_FALSE(Contains(unmarked, "gl_Position.y = -gl_Position.y"));

  // A vec2 or vec4 uniform in either stage needs the 32-bit vectors the blocks hold.
  for (const char* uniform : {"uniform vec2 uSize;\n", "uniform vec4 uColor;\n"}) {
    sSections fragment = {.header = "out vec4 fragColor;\n", .uniforms = uniform, .main = "\nvoid main()\n{\n}\n"};
    CMShaderProgram withVector;
    EXPECT_EQ(TranslateProgram(withVector, medium, fragment).rfind(kPrelude32, 0), 0u) << uniform;
    sSections vertexWithVector = medium;
    vertexWithVector.uniforms += uniform;
    CMShaderProgram vertexVector;
    EXPECT_EQ(VertexText(vertexVector, vertexWithVector).rfind(kPrelude32, 0), 0u) << uniform;
  }

  // Inside a batch there is no prelude; the comment lines still come first.
  CMShaderBatch batch;
  batch.Start();
  sSections functionLines = kQuadVertex;
  functionLines.header = "// function blur\n// renderToTexture\n#version 150\nprecision mediump float;\n";
  CMShaderProgram c;
  const std::string batched = VertexText(c, functionLines, batch);
  EXPECT_EQ(batched.rfind("// function blur\n// renderToTexture\n\nstruct svUniforms1\n", 0), 0u);
  EXPECT_FALSE(Contains(batched, "#include"));
}

TEST(CMShaderTranslation, TheVertexBlockFollowsTheInputs) {
  sSections none = kQuadVertex;
  none.in = "";
  none.main = "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(0.0);\n}\n";
  CMShaderProgram a;
  const std::string text = VertexText(a, none);
  EXPECT_TRUE(Contains(text, "\nstruct sVertexIn\n{\n};\n"));
  EXPECT_TRUE(Contains(text, "    constant svUniforms0& vUniforms0 [[buffer(0)]])"));
  EXPECT_EQ(a.VertexBufferMask(), 1u);

  sSections two = kQuadVertex;
  two.in = "layout(location = 0) in vec2 vaPosition;\nlayout(location = 3) in vec4 vaColor;\n";
  CMShaderProgram b;
  EXPECT_TRUE(Contains(VertexText(b, two), "    constant svUniforms4& vUniforms4 [[buffer(4)]])"));
  EXPECT_EQ(b.VertexBufferMask(), 1u << 4);
  EXPECT_EQ(b.UniformBlocks()[0].bufferIndex, 4);
}

TEST(CMShaderTranslation, BuiltInsTheBodiesUse) {
  sSections points = kQuadVertex;
  points.main = "\nvoid main()\n{\n    gl_PointSize = 4.0;\n    vTexture0 = vec2(float(gl_InstanceID));\n}\n";
  CMShaderProgram a;
  const std::string vertex = VertexText(a, points);
  EXPECT_TRUE(Contains(vertex, "    float gl_PointSize [[point_size]];\n"));
  EXPECT_TRUE(Contains(vertex, "    thread float& gl_PointSize = vertexOut.gl_PointSize;\n"));
  EXPECT_TRUE(Contains(vertex, ",\n    uint gl_InstanceID [[instance_id]])"));

  CMShaderProgram b;
  const std::string plain = VertexText(b, kQuadVertex);
  EXPECT_FALSE(Contains(plain, "gl_PointSize"));
  EXPECT_FALSE(Contains(plain, "instance_id"));

  CMShaderProgram c;
  const std::string fragment =
      FragmentText(c, {.header = "out vec4 fragColor;\n", .main = "\nvoid main()\n{\n    fragColor = vec4(gl_PointCoord, 0.0, 1.0);\n}\n"});
  EXPECT_TRUE(Contains(fragment, ",\n    const vec2 gl_PointCoord [[point_coord]])"));
}

TEST(CMShaderTranslation, FramebufferFetchMakesTheColourAParameter) {
  CMShaderProgram program;
  const std::string text = FragmentText(
      program, {.header = "#version 150\n#extension GL_EXT_shader_framebuffer_fetch : require\n"
                          "precision mediump float;\ninout vec4 fragColor;\n",
                .main = "\nvoid main()\n{\n    fragColor = fragColor * 0.5;\n}\n"});
  EXPECT_EQ(text,
            "\nfragment vec4 fsMain(\n    const sVertexOut vertexIn [[stage_in]],\n    vec4 fragColor [[color(0)]])\n{\n"
            "    fragColor = fragColor * 0.5;\n    return fragColor;\n}\n");
}

TEST(CMShaderTranslation, TheFragmentOutputTypeAndFunctionLines) {
  CMShaderProgram program;
  const std::string text = FragmentText(
      program, {.header = "// function tint\n#version 150\nout uvec4 fragColor;\n", .main = "\nvoid main()\n{\n}\n"});
  EXPECT_EQ(text.rfind("// function tint\n\nfragment uvec4 fsMain(", 0), 0u);
  EXPECT_TRUE(Contains(text, "    uvec4 fragColor;\n"));
}

TEST(CMShaderTranslation, ModIsDefinedOnceInTheVertexPart) {
  sSections fragment = kTapFragment;
  fragment.preMain = "float wrap(float x)\n{\n    return mod(x, 1.0);\n}\n";
  CMShaderProgram program;
  const std::string text = TranslateProgram(program, kQuadVertex, fragment);
  EXPECT_EQ(Occurrences(text, "\nfloat mod(float x, float y)\n{\n    return x - (y * floor(x / y));\n}\n\n"
                              "vec3 mod(vec3 x, float y)\n{\n    return x - (vec3(y) * floor(x / vec3(y)));\n}\n"),
            1);
  EXPECT_LT(text.find("float mod("), text.find("vertex sVertexOut vsMain("));

  CMShaderProgram without;
  EXPECT_FALSE(Contains(TranslateProgram(without, kQuadVertex, kTapFragment), "float mod("));
}

TEST(CMShaderTranslation, OnlyTheClosingBraceOfMainIsDropped) {
  sSections noLineEnd = kQuadVertex;
  noLineEnd.header = "";
  noLineEnd.main = std::string(kMainOpening) + "    vTexture0 = vaPosition;\n}";
  CMShaderProgram a;
  const std::string first = VertexText(a, noLineEnd);
  EXPECT_TRUE(Contains(first, "    vTexture0 = vaPosition;\n    return vertexOut;\n}\n"));

  sSections blankLine = noLineEnd;
  blankLine.main = std::string(kMainOpening) + "    vTexture0 = vaPosition;\n}\n\n";
  CMShaderProgram b;
  const std::string second = VertexText(b, blankLine);
  EXPECT_TRUE(Contains(second, "    vTexture0 = vaPosition;\n}\n    return vertexOut;\n}\n"));

  // A Main too short to hold the opening is taken as empty.
  sSections tooShort = noLineEnd;
  tooShort.main = "main";
  CMShaderProgram c;
  EXPECT_TRUE(Contains(VertexText(c, tooShort), "    return vertexOut;\n}\n"));
}

TEST(CMShaderTranslation, AUniformOfBothStagesHasARecordInEachBlock) {
  sSections fragment = kTapFragment;
  fragment.uniforms = "uniform mat4 uModelViewProjectionMatrix;\n";
  fragment.main = "\nvoid main()\n{\n    fragColor = uModelViewProjectionMatrix * vec4(1.0);\n}\n";
  CMShaderProgram program;
  const std::string text = TranslateProgram(program, kQuadVertex, fragment);
  EXPECT_TRUE(Contains(text, "    constant mat4& uModelViewProjectionMatrix = vUniforms1.uModelViewProjectionMatrix;\n"));
  EXPECT_TRUE(Contains(text, "    constant mat4& uModelViewProjectionMatrix = fUniforms0.uModelViewProjectionMatrix;\n"));
  EXPECT_EQ(program.UniformBlocks().size(), 2u);
}

}  // namespace CMShaderTranslationTests
}  // namespace QV::Graphics
