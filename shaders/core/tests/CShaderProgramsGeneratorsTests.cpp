#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/gl/CShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;

class CShaderProgramsGeneratorsTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
  }
  void TearDown() override {
    if (m_slot != nullptr) m_device->Delete(m_slot);
    m_device.reset();
    GLTest::TearDown();
  }

  // The pass-through program as the painting renderer asks for it, with the given changes.
  void PassThru(const std::vector<int>& components, const std::string& expression, int limit = 8,
                bool renderToTexture = true, bool textureMatrix = false,
                EShaderDataType dataType = EShaderDataType::Float) {
    CShaderPrograms::CreatePassThruShader(m_slot, components, expression, textureMatrix, limit, EShaderPrecision::Lowp,
                                          renderToTexture, EShaderPrecision::Highp, dataType);
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  IShaderProgram* m_slot = nullptr;
};

TEST_F(CShaderProgramsGeneratorsTest, PassThruAsTheRendererAsksForIt) {
  PassThru({0, 1, 2, 3}, "v");
  ASSERT_NE(m_slot, nullptr);
  const std::vector<std::string> vertex = {
      "// renderToTexture",
      "#version 150",
      "precision highp float;",
      "uniform mat4 uModelViewProjectionMatrix;",
      "// glBindAttribLocation 0 vaPosition",
      "in vec2 vaPosition;",
      "out vec2 vTexture0;",
      "",
      "void main()",
      "{",
      "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);",
      "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;",
      "}",
  };
  const std::vector<std::string> fragment = {
      "#version 150",
      "precision highp float;",
      "precision highp int;",
      "out vec4 fragColor;",
      "uniform lowp sampler2D img0;",
      "in vec2 vTexture0;",
      "",
      "void main()",
      "{",
      "    vec4 v = texture(img0, vTexture0);",
      "    fragColor = v;",
      "}",
  };
  EXPECT_EQ(CoreTests::Lines(m_device->VertexText()), vertex);
  EXPECT_EQ(CoreTests::Lines(m_device->FragmentText()), fragment);
  EXPECT_EQ(m_device->VertexText().back(), '\n');
  EXPECT_EQ(m_device->FragmentText().back(), '\n');

  // The matrix of the full-screen quad is waiting for the first draw.
  const auto* program = dynamic_cast<const QV::Graphics::CShaderProgram*>(m_slot);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(program->FindUniform("uModelViewProjectionMatrix"), nullptr);
  EXPECT_EQ(program->QueuedUniforms(), 1u);
}

TEST_F(CShaderProgramsGeneratorsTest, PassThruReadsTheListedComponents) {
  struct sCase {
    std::vector<int> components;
    const char* expression;
    const char* read;
  };
  const sCase cases[] = {
      {{0, 1, 2}, "vec4(v, 1.0)", "    vec3 v = texture(img0, vTexture0).rgb;"},
      {{3, 0}, "v.xyxy", "    vec2 v = texture(img0, vTexture0).ra;"},
      {{2, 2, 9}, "vec4(v)", "    float v = texture(img0, vTexture0).b;"},
      {{3, 2, 1, 0, 0}, "v", "    vec4 v = texture(img0, vTexture0);"},
  };
  for (const sCase& c : cases) {
    PassThru(c.components, c.expression);
    EXPECT_NE(m_slot, nullptr) << c.read;
    const auto lines = CoreTests::Lines(m_device->FragmentText());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], c.read);
    m_device->Delete(m_slot);
    m_slot = nullptr;
  }
}

TEST_F(CShaderProgramsGeneratorsTest, PassThruOptionsShapeTheText) {
  // Below one varying the texel size is declared for coordinates the stage would compute.
  PassThru({0, 1, 2, 3}, "v", 0, false);
  EXPECT_NE(m_device->FragmentText().find("uniform float uInvTextureDimension;\n"), std::string::npos);
  EXPECT_EQ(m_device->VertexText().rfind("#version 150\n", 0), 0u);
  m_device->Delete(m_slot);
  m_slot = nullptr;

  PassThru({0, 1, 2, 3}, "v", 1, true, true);
  ASSERT_NE(m_slot, nullptr);
  EXPECT_EQ(m_device->FragmentText().find("uInvTextureDimension"), std::string::npos);
  EXPECT_EQ(m_device->VertexText().rfind("// renderToTexture\n#version 150\n", 0), 0u);
  EXPECT_NE(m_device->VertexText().find("uniform mat4 uModelViewProjectionTextureMatrix;\n"), std::string::npos);
  const auto* program = dynamic_cast<const QV::Graphics::CShaderProgram*>(m_slot);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(program->FindUniform("uModelViewProjectionTextureMatrix"), nullptr);
  EXPECT_EQ(program->QueuedUniforms(), 2u);  // both matrices wait for the first draw
}

TEST_F(CShaderProgramsGeneratorsTest, PassThruOfIntegerData) {
  struct sCase {
    EShaderDataType type;
    const char* expression;
    const char* sampler;
    const char* output;
  };
  const sCase cases[] = {
      {EShaderDataType::Int, "ivec4(v)", "uniform lowp isampler2D img0;", "out ivec4 fragColor;"},
      {EShaderDataType::UInt, "uvec4(v)", "uniform lowp usampler2D img0;", "out uvec4 fragColor;"},
  };
  for (const sCase& c : cases) {
    PassThru({0, 1, 2, 3}, c.expression, 8, true, false, c.type);
    EXPECT_NE(m_slot, nullptr) << c.sampler;
    EXPECT_NE(m_device->FragmentText().find(std::string(c.sampler) + "\n"), std::string::npos);
    EXPECT_NE(m_device->FragmentText().find(std::string(c.output) + "\n"), std::string::npos);
    m_device->Delete(m_slot);
    m_slot = nullptr;
  }
}

TEST_F(CShaderProgramsGeneratorsTest, AFilledSlotIsACache) {
  PassThru({0, 1, 2, 3}, "v");
  IShaderProgram* first = m_slot;
  ASSERT_NE(first, nullptr);
  const std::string text = m_device->FragmentText();
  // Everything else differs, even text that would not compile: nothing is generated.
  CShaderPrograms::CreatePassThruShader(m_slot, {1}, "no GLSL at all", true, 0, EShaderPrecision::Highp, false,
                                        EShaderPrecision::Mediump, EShaderDataType::UInt);
  EXPECT_EQ(m_slot, first);
  EXPECT_EQ(m_device->ProgramsAsked(), 1);
  EXPECT_EQ(m_device->FragmentText(), text);
}

TEST_F(CShaderProgramsGeneratorsTest, TextThatDoesNotCompileLeavesTheSlotEmpty) {
  CLogCapture log;
  PassThru({0, 1, 2, 3}, "undefinedName");
  EXPECT_EQ(m_slot, nullptr);
  EXPECT_EQ(log.Count("CreatePassThruShader: the device made no program"), 1);
  // The next call generates again.
  PassThru({0, 1, 2, 3}, "v");
  EXPECT_NE(m_slot, nullptr);
  EXPECT_EQ(m_device->ProgramsAsked(), 2);
}

TEST_F(CShaderProgramsGeneratorsTest, ANonFiniteNumberIsRefused) {
  CLogCapture log;
  CShaderSource vertex;
  CShaderSource fragment;
  CShaderPrograms::VertexShader4(false, false, false, true, 8, EShaderPrecision::Highp, vertex);
  auto& source = *fragment.m_source;
  source.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false,
                                                           EShaderDataType::Float, "test", 0);
  source.Main() << "\nvoid main()\n{\n    fragColor = vec4(" << std::numeric_limits<float>::infinity() << ");\n}\n";
  EXPECT_FALSE(CShaderPrograms::StoreShaderProgram(m_slot, vertex, fragment, "TestGenerator"));
  EXPECT_EQ(m_slot, nullptr);
  EXPECT_EQ(log.Count("non-finite number written as inf.0"), 1);  // where it was written
  EXPECT_EQ(log.Count("holds a number that is not finite"), 1);   // where it was refused
  EXPECT_EQ(log.Count("TestGenerator: the device made no program"), 1);
}

TEST(CShaderProgramsGenerators, WithoutADeviceNothingIsBuilt) {
  ASSERT_EQ(IDevice::Instance(), nullptr);
  CLogCapture log;
  IShaderProgram* slot = nullptr;
  CShaderPrograms::CreatePassThruShader(slot, {0, 1, 2, 3}, "v", false, 8, EShaderPrecision::Lowp, true,
                                        EShaderPrecision::Highp, EShaderDataType::Float);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(log.Count("CreatePassThruShader: no device is current"), 1);
}

TEST(CShaderProgramsGenerators, Dimension) {
  struct sCase {
    int n, minimum;
    double factor;
    int expected;
  };
  const sCase cases[] = {
      {3, -1, 1.5, 5},
      {4, -1, 1.0, 5},
      {3, 8, 2.0, 8},
      {5, -1, 1.0, 5},
      {0, -1, 1.0, 1},
      {5, 3, 1.0, 5},
      {2, 4, 1.0, 4},
      {-4, -1, 1.0, -3},
      {-3, -1, 1.0, -1},
      {1, -1, std::numeric_limits<double>::quiet_NaN(), 1},
      {1, -1, std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max() / 2},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CShaderPrograms::Dimension(c.n, c.minimum, c.factor), c.expected)
        << c.n << " " << c.minimum << " " << c.factor;
}

TEST(CShaderProgramsGenerators, TheTablesAndNames) {
  EXPECT_EQ(CShaderPrograms::s_glslVersion, "#version 150\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderOutput(), "fragColor");
  EXPECT_EQ(CShaderPrograms::FragmentShaderInputOutput(), "fragColor");
  EXPECT_EQ(CShaderPrograms::FragmentShaderInputQualifier(), "in");
  EXPECT_EQ(CShaderPrograms::VertexShaderOutputQualifier(), "out");
  EXPECT_EQ(CShaderPrograms::s_vertexShaderInputQualifier, "in");
  EXPECT_EQ(CShaderPrograms::s_fragmentShaderInputOutputDeclarationui, "inout uvec4 fragColor;\n");
}

TEST(CShaderProgramsGenerators, FormatOfOneText) {
  EXPECT_EQ(QV::Graphics::CSource::Format("%s Adjustment", "Level 2 %s"), "Level 2 %s Adjustment");
}

}  // namespace
}  // namespace QV::Shaders
