#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;

TEST(CShaderProgramsScaffolding, KeywordsAndOutOfRangeValues) {
  EXPECT_EQ(CShaderPrograms::PrecisionQualifier(EShaderPrecision::Lowp), "lowp");
  EXPECT_EQ(CShaderPrograms::PrecisionQualifier(EShaderPrecision::Mediump), "mediump");
  EXPECT_EQ(CShaderPrograms::PrecisionQualifier(EShaderPrecision::Highp), "highp");
  EXPECT_EQ(CShaderPrograms::DataType(EShaderDataType::Float), "float");
  EXPECT_EQ(CShaderPrograms::DataType(EShaderDataType::Int), "int");
  EXPECT_EQ(CShaderPrograms::DataType(EShaderDataType::UInt), "uint");
  EXPECT_EQ(CShaderPrograms::Sampler(EShaderDataType::Float), "sampler2D");
  EXPECT_EQ(CShaderPrograms::Sampler(EShaderDataType::Int), "isampler2D");
  EXPECT_EQ(CShaderPrograms::Sampler(EShaderDataType::UInt), "usampler2D");
  EXPECT_TRUE(CShaderPrograms::FragmentShaderOutputSameAsInputOutput());
  // A value outside an enumeration reads nothing beyond the table.
  for (int value : {-1, 3, 1 << 30}) {
    EXPECT_EQ(CShaderPrograms::PrecisionQualifier(static_cast<EShaderPrecision>(value)), "");
    EXPECT_EQ(CShaderPrograms::DataType(static_cast<EShaderDataType>(value)), "");
    EXPECT_EQ(CShaderPrograms::Sampler(static_cast<EShaderDataType>(value)), "");
  }
}

TEST(CShaderProgramsScaffolding, FragmentShaderHeader) {
  struct sCase {
    EShaderPrecision precision;
    bool fetch, derivatives;
    int dataType;
    const char* text;
  };
  const sCase cases[] = {
      {EShaderPrecision::Highp, true, false, 0,
       "#version 150\n#extension GL_EXT_shader_framebuffer_fetch : require\nprecision highp float;\n"
       "precision highp int;\ninout vec4 fragColor;\n"},
      {EShaderPrecision::Highp, false, false, 2,
       "#version 150\nprecision highp float;\nprecision highp int;\nout uvec4 fragColor;\n"},
      {EShaderPrecision::Lowp, false, true, 1,
       "#version 150\n#extension GL_OES_standard_derivatives : enable\nprecision lowp float;\n"
       "precision lowp int;\nout ivec4 fragColor;\n"},
      {EShaderPrecision::Mediump, true, true, 1,
       "#version 150\n#extension GL_EXT_shader_framebuffer_fetch : require\n"
       "#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\nprecision mediump int;\n"
       "inout ivec4 fragColor;\n"},
      {EShaderPrecision::Mediump, true, false, 2,
       "#version 150\n#extension GL_EXT_shader_framebuffer_fetch : require\nprecision mediump float;\n"
       "precision mediump int;\ninout uvec4 fragColor;\n"},
      // No declaration for a data type outside the enumeration.
      {EShaderPrecision::Mediump, false, false, 3, "#version 150\nprecision mediump float;\nprecision mediump int;\n"},
      {EShaderPrecision::Mediump, true, false, -1,
       "#version 150\n#extension GL_EXT_shader_framebuffer_fetch : require\nprecision mediump float;\n"
       "precision mediump int;\n"},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CShaderPrograms::FragmentShaderHeader(c.precision, c.fetch, c.derivatives,
                                                    static_cast<EShaderDataType>(c.dataType), "n/a", -1)
                  .Text(),
              c.text);
}

TEST(CShaderProgramsScaffolding, VertexHeaderAndAttribute) {
  EXPECT_EQ(CShaderPrograms::VertexShaderHeader(EShaderPrecision::Mediump, true).Text(),
            "// renderToTexture\n#version 150\nprecision mediump float;\n");
  EXPECT_EQ(CShaderPrograms::VertexShaderHeader(EShaderPrecision::Lowp, false).Text(),
            "#version 150\nprecision lowp float;\n");
  EXPECT_EQ(CShaderPrograms::VertexShaderInputQualifier(0, "vec2", "vaPosition").Text(),
            "// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n");
  EXPECT_EQ(CShaderPrograms::VertexShaderInputQualifier(12, "vec4", "vaColor").Text(),
            "// glBindAttribLocation 12 vaColor\nin vec4 vaColor;\n");
}

TEST(CShaderProgramsScaffolding, VaryingDeclarations) {
  struct sCase {
    int count;
    bool includeFirst, fragment;
    int limit;
    const char* text;
  };
  const sCase cases[] = {
      {5, true, true, 3, "in vec2 vTexture0;\nin vec2 vTexture1;\nin vec2 vTexture2;\n"},
      {3, false, false, 8, "out vec2 vTexture1;\nout vec2 vTexture2;\n"},
      {1, true, false, 1, "out vec2 vTexture0;\n"},
      {4, true, true, 0, "in vec2 vTexture0;\n"},  // the first one whatever the limit
      {4, false, true, -2, ""},
      {0, false, false, 8, ""},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CShaderPrograms::ShaderVaryingTextureDefinition(c.count, c.includeFirst, c.fragment, c.limit).Text(),
              c.text)
        << c.count << " " << c.limit;

  EXPECT_EQ(CShaderPrograms::ShaderVaryingTextureDefinitionUniform(5, false, 3).Text(),
            "uniform float uInvTextureDimension;\n");
  EXPECT_EQ(CShaderPrograms::ShaderVaryingTextureDefinitionUniform(5, true, 4).Text(),
            "uniform vec2 uInvTextureDimensions;\n");
  EXPECT_EQ(CShaderPrograms::ShaderVaryingTextureDefinitionUniform(5, false, 5).Text(), "");
  EXPECT_EQ(CShaderPrograms::ShaderVaryingTextureDefinitionUniform(5, true, 9).Text(), "");
}

// The vertex stages, each with the fragment stage that reads what it passes on.
struct sVertexStage {
  const char* name;
  std::function<void(CShaderSource&)> write;
  int coordinates;  // how many of vTexture0, vTexture1 the fragment stage reads
  const char* main;
};

const std::vector<sVertexStage>& VertexStages() {
  static const std::vector<sVertexStage> stages = {
      {"VertexShader1", [](CShaderSource& s) { CShaderPrograms::VertexShader1(EShaderPrecision::Highp, false, s); }, 1,
       "    vTexture0 = vaPosition;\n}\n"},
      {"VertexShader2", [](CShaderSource& s) { CShaderPrograms::VertexShader2(EShaderPrecision::Mediump, s); }, 2,
       "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n    vTexture1 = vaPosition;\n}\n"},
      {"VertexShader3", [](CShaderSource& s) { CShaderPrograms::VertexShader3(EShaderPrecision::Highp, true, s); }, 0,
       "1.0);\n}\n"},
      {"VertexShader4 plain",
       [](CShaderSource& s) {
         CShaderPrograms::VertexShader4(false, false, false, true, 8, EShaderPrecision::Highp, s);
       },
       1, "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n}\n"},
      {"VertexShader4 texture matrix",
       [](CShaderSource& s) {
         CShaderPrograms::VertexShader4(true, false, false, false, 8, EShaderPrecision::Highp, s);
       },
       1, "    vTexture0 = (uModelViewProjectionTextureMatrix * vec4(vaPosition, 0.0, 1.0)).xy;\n}\n"},
      {"VertexShader4 texture matrix and screen",
       [](CShaderSource& s) { CShaderPrograms::VertexShader4(true, false, true, false, 2, EShaderPrecision::Lowp, s); },
       2,
       "    vTexture0 = (uModelViewProjectionTextureMatrix * vec4(vaPosition, 0.0, 1.0)).xy;\n"
       "    vTexture1 = (0.5 * gl_Position.xy) + 0.5;\n}\n"},
      {"VertexShader4 no coordinate",
       [](CShaderSource& s) {
         CShaderPrograms::VertexShader4(false, true, false, true, 8, EShaderPrecision::Highp, s);
       },
       0, "1.0);\n}\n"},
      {"VertexShader5", [](CShaderSource& s) { CShaderPrograms::VertexShader5(EShaderPrecision::Highp, s); }, 1,
       "    vec4 temp = (0.5 * gl_Position) + 0.5;\n"
       "    vTexture0 = (uModelViewProjectionTextureMatrix * temp).xy;\n}\n"},
  };
  return stages;
}

class CShaderProgramsScaffoldingTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    m_device.reset(IDevice::Create(IDevice::EDeviceType::OpenGL));
    ASSERT_NE(m_device, nullptr);
  }
  void TearDown() override {
    m_device.reset();
    GLTest::TearDown();
  }
  std::unique_ptr<IDevice> m_device;
};

TEST_F(CShaderProgramsScaffoldingTest, EveryVertexStageBuildsAProgram) {
  for (const sVertexStage& stage : VertexStages()) {
    CShaderSource vertex;
    CShaderSource fragment;
    stage.write(vertex);
    const std::string& text = vertex.m_source->MainStr();
    EXPECT_EQ(text.substr(text.size() - std::string(stage.main).size()), stage.main) << stage.name;
    EXPECT_NE(text.find("uniform mat4 uModelViewProjectionMatrix;\n"), std::string::npos) << stage.name;
    EXPECT_NE(text.find("// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n"), std::string::npos)
        << stage.name;

    auto& f = *fragment.m_source;
    f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float,
                                                        "test", 0);
    f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(stage.coordinates, stage.coordinates > 0, true, 8);
    f.Main() << "\nvoid main()\n{\n    fragColor = vec4("
             << (stage.coordinates == 0   ? "0.0, 0.0"
                 : stage.coordinates == 1 ? "vTexture0"
                                          : "vTexture0 + vTexture1")
             << ", 0.0, 1.0);\n}\n";

    IShaderProgram* slot = nullptr;
    EXPECT_TRUE(CShaderPrograms::StoreShaderProgram(slot, vertex, fragment, stage.name)) << stage.name;
    m_device->Delete(slot);
  }
}

TEST_F(CShaderProgramsScaffoldingTest, MarkersAndVaryingsOfTheVertexStages) {
  struct sCase {
    std::function<void(CShaderSource&)> write;
    bool marker;
    const char* out;
  };
  const sCase cases[] = {
      {[](CShaderSource& s) { CShaderPrograms::VertexShader1(EShaderPrecision::Highp, true, s); }, true,
       "out vec2 vTexture0;\n\nvoid"},
      {[](CShaderSource& s) { CShaderPrograms::VertexShader2(EShaderPrecision::Highp, s); }, true,
       "out vec2 vTexture0;\nout vec2 vTexture1;\n\nvoid"},
      {[](CShaderSource& s) { CShaderPrograms::VertexShader3(EShaderPrecision::Highp, false, s); }, false,
       "in vec2 vaPosition;\n\nvoid"},
      {[](CShaderSource& s) { CShaderPrograms::VertexShader5(EShaderPrecision::Highp, s); }, true,
       "uniform mat4 uModelViewProjectionTextureMatrix;\n"},
      // The second coordinate is declared only when the limit allows two varyings.
      {[](CShaderSource& s) {
         CShaderPrograms::VertexShader4(true, false, true, false, 1, EShaderPrecision::Highp, s);
       },
       false, "in vec2 vaPosition;\nout vec2 vTexture0;\n\nvoid"},
      {[](CShaderSource& s) { CShaderPrograms::VertexShader4(true, false, true, true, 2, EShaderPrecision::Highp, s); },
       true, "in vec2 vaPosition;\nout vec2 vTexture0;\nout vec2 vTexture1;\n\nvoid"},
  };
  for (const sCase& c : cases) {
    CShaderSource vertex;
    c.write(vertex);
    const std::string& text = vertex.m_source->MainStr();
    EXPECT_EQ(text.rfind("// renderToTexture\n#version 150\n", 0) == 0, c.marker) << text;
    EXPECT_NE(text.find(c.out), std::string::npos) << text;
  }
  // Without a coordinate the general stage is the position-only stage.
  CShaderSource general;
  CShaderSource positionOnly;
  CShaderPrograms::VertexShader4(false, true, true, true, 8, EShaderPrecision::Mediump, general);
  CShaderPrograms::VertexShader3(EShaderPrecision::Mediump, true, positionOnly);
  EXPECT_EQ(general.m_source->MainStr(), positionOnly.m_source->MainStr());
}

TEST_F(CShaderProgramsScaffoldingTest, NeighbourhoodVertexStageOpening) {
  CShaderSource vertex;
  CShaderPrograms::NeighbourhoodVertexStageOpening(5, 3, EShaderPrecision::Mediump, vertex);
  vertex.m_source->Main() << "}\n";
  EXPECT_EQ(vertex.m_source->MainStr(),
            "// renderToTexture\n#version 150\nprecision mediump float;\n"
            "uniform mat4 uModelViewProjectionMatrix;\nuniform vec2 uInvTextureDimensions;\n"
            "// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n"
            "out vec2 vTexture0;\nout vec2 vTexture1;\nout vec2 vTexture2;\n"
            "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n}\n");
}

TEST_F(CShaderProgramsScaffoldingTest, FloatFragmentStageOpening) {
  struct sCase {
    bool fetch;
    int coordinates;
    bool first, twoDimensional;
    int limit;
  };
  // Within the limit, beyond it in one and in two dimensions, without vTexture0, and reading the target.
  const sCase cases[] = {{false, 1, true, false, 8}, {false, 5, true, false, 3}, {false, 5, true, true, 3},
                         {false, 4, false, false, 8}, {true, 2, true, false, 8}};
  const std::string uniforms = CShaderPrograms::Sampler2DUniform(EShaderPrecision::Mediump, 0) + "uniform float uK;\n";
  EXPECT_EQ(uniforms, "uniform mediump sampler2D img0;\nuniform float uK;\n");
  for (const sCase& c : cases) {
    CShaderSource expected;
    auto& e = *expected.m_source;
    e.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, c.fetch, false,
                                                        EShaderDataType::Float, "test", 0);
    e.Uniforms() << uniforms
                 << CShaderPrograms::ShaderVaryingTextureDefinitionUniform(c.coordinates, c.twoDimensional, c.limit);
    e.In() << CShaderPrograms::ShaderVaryingTextureDefinition(c.coordinates, c.first, true, c.limit);
    // The text and the builder forms of the uniforms open the same stage.
    CShaderSource fromText;
    CShaderSource fromSource;
    CShaderPrograms::OpenFloatFragmentStage("test", EShaderPrecision::Highp, c.fetch, uniforms, c.coordinates, c.first,
                                            c.twoDimensional, c.limit, fromText);
    QV::Graphics::CSource source;
    source << uniforms;
    CShaderPrograms::OpenFloatFragmentStage("test", EShaderPrecision::Highp, c.fetch, source, c.coordinates, c.first,
                                            c.twoDimensional, c.limit, fromSource);
    EXPECT_EQ(fromText.m_source->MainStr(), e.MainStr()) << c.coordinates << " " << c.limit;
    EXPECT_EQ(fromSource.m_source->MainStr(), e.MainStr()) << c.coordinates << " " << c.limit;
  }
  // The colour a one-coordinate program works on: the target's with framebuffer fetch, else the texel.
  EXPECT_EQ(CShaderPrograms::TargetOrTexture0(true), "fragColor");
  EXPECT_EQ(CShaderPrograms::TargetOrTexture0(false), "texture(img0, vTexture0)");
}

}  // namespace
}  // namespace QV::Shaders
