#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "foundation/CLog.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CGLShaderSource.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/tests/DeviceDrawKit.h"
#include "testsupport/GLTestContext.h"

namespace QV::Graphics {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::TestSupport::CDeviceGLTest;
using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CMatrix2;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector4;
using QV::Testing::RGBA8;

// A vertex stage drawing the unit square through a matrix, its position fed on attribute 3.
std::string QuadVertexText() {
  CSource text;
  text << "#version 150\n"
       << "// glBindAttribLocation " << 3 << " vaPosition\n"
       << "in vec2 vaPosition;\n"
       << "uniform mat4 uModelViewProjection;\n"
       << "void main() { gl_Position = uModelViewProjection * vec4(vaPosition, " << 0.0f << ", " << 1.0 << "); }\n";
  return text.Text();
}

// Every registered uniform type, one unregistered (vec3), and samplers of the three registered kinds.
const char* kAllTypesFragment = R"(#version 150
uniform vec4 uV4;
uniform float uF;
uniform vec2 uV2;
uniform mat2 uM2;
uniform int uI;
uniform ivec2 uI2;
uniform ivec4 uI4;
uniform vec3 uV3;
uniform sampler2D img0;
uniform sampler2D img2;
uniform isampler2D img4;
uniform usampler2D img5;
out vec4 fragColor;
void main() {
  vec2 m = uM2 * uV2;
  fragColor = uV4 * uF + vec4(m, uV3.x, float(uI + uI2.x + uI2.y + uI4.x + uI4.y + uI4.z + uI4.w))
      + texture(img0, vec2(0.0)) + texture(img2, vec2(0.0))
      + vec4(texelFetch(img4, ivec2(0), 0)) + vec4(texelFetch(img5, ivec2(0), 0));
}
)";

class CShaderProgramTest : public CDeviceGLTest {
protected:
  CShaderProgram* Make(const std::string& vertex, const std::string& fragment) {
    return static_cast<CShaderProgram*>(m_device->Shader().CreateShaderProgram(vertex, fragment));
  }

  static GLint Location(const CShaderProgram& program, const char* name) {
    return glGetUniformLocation(program.Name(), name);
  }
  static float GetFloat(const CShaderProgram& program, const char* name) {
    GLfloat value = -1.0f;
    glGetUniformfv(program.Name(), Location(program, name), &value);
    return value;
  }
  static GLint GetInt(const CShaderProgram& program, const char* name) {
    GLint value = -1;
    glGetUniformiv(program.Name(), Location(program, name), &value);
    return value;
  }
  // Changes a float uniform behind the program's back: an upload at the next bind would overwrite it.
  static void Poke(const CShaderProgram& program, const char* name, float value) {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(program.Name());
    glUniform1f(Location(program, name), value);
    glUseProgram(static_cast<GLuint>(current));
  }
};

TEST_F(CShaderProgramTest, GeneratedTextCompilesLinksAndDraws) {
  std::unique_ptr<IShaderSource> vertex(m_device->CreateShaderSource());
  std::unique_ptr<IShaderSource> fragment(m_device->CreateShaderSource());
  vertex->Main() << QuadVertexText();
  fragment->Header() << "#version 150\n";
  fragment->Uniforms() << "uniform vec4 uColor;\nuniform float uStrength;\n";
  fragment->Out() << "out vec4 fragColor;\n";
  fragment->PreMain() << "const float kHalf = " << 0.5 << ";\n";
  fragment->Main() << "void main() { fragColor = uColor * uStrength * (kHalf + " << 0.5f << "); }\n";
  std::unique_ptr<IShaderProgram> program(m_device->CreateShaderProgram(*vertex, *fragment));
  ASSERT_NE(program, nullptr);
  auto* glProgram = static_cast<CShaderProgram*>(program.get());
  EXPECT_EQ(glGetAttribLocation(glProgram->Name(), "vaPosition"), 3);

  // A 4 × 4 target and the unit square as a triangle strip.
  GLuint texture = 0, framebuffer = 0, vertexArray = 0, buffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  const float square[] = {0, 0, 1, 0, 0, 1, 1, 1};
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof square, square, GL_STATIC_DRAW);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(3);
  glViewport(0, 0, 4, 4);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);

  program->UniformMatrix4f("uModelViewProjection", m_device->FullScreenQuadModelViewProjectionMatrix());
  program->Uniform4f("uColor", CVector4<float>(1.0f, 0.5f, 0.0f, 1.0f));
  program->Uniform1f("uStrength", 1.0f);
  ASSERT_TRUE(m_device->Shader().Bind(program.get()));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  EXPECT_TRUE(QV::Testing::AllPixelsNear(ReadPixels(0, 0, 4, 4), RGBA8{255, 128, 0, 255}, 1));
  EXPECT_TRUE(NoGLError());

  m_device->Delete(program.release());
  glDeleteBuffers(1, &buffer);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
}

TEST_F(CShaderProgramTest, RegistersTheSupportedUniformTypesOnly) {
  std::unique_ptr<CShaderProgram> program(Make(QuadVertexText(), kAllTypesFragment));
  ASSERT_NE(program, nullptr);
  for (const char* name : {"uModelViewProjection", "uV4", "uF", "uV2", "uM2", "uI", "uI2", "uI4", "img0", "img2",
                           "img4", "img5"})
    EXPECT_NE(program->FindUniform(name), nullptr) << name;
  EXPECT_EQ(program->FindUniform("uV3"), nullptr);
  EXPECT_EQ(program->FindUniform("uNotThere"), nullptr);
  // Setting what is not registered is ignored.
  program->Uniform1f("uNotThere", 1.0f);
  program->Uniform4f("uF", CVector4<float>(1.0f));  // a float, not a vec4
  EXPECT_EQ(program->QueuedUniforms(), 3u);         // only the samplers of units 2, 4 and 5
}

TEST_F(CShaderProgramTest, SamplersReadTheUnitTheirNameGives) {
  std::unique_ptr<CShaderProgram> program(Make(QuadVertexText(), kAllTypesFragment));
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(GetInt(*program, "img2"), 0);  // nothing uploaded before the first bind
  ASSERT_TRUE(m_device->Shader().Bind(program.get()));
  EXPECT_EQ(GetInt(*program, "img0"), 0);
  EXPECT_EQ(GetInt(*program, "img2"), 2);
  EXPECT_EQ(GetInt(*program, "img4"), 4);
  EXPECT_EQ(GetInt(*program, "img5"), 5);
  EXPECT_EQ(program->QueuedUniforms(), 0u);
}

TEST_F(CShaderProgramTest, ValuesSetBeforeTheFirstBindArriveAtIt) {
  std::unique_ptr<CShaderProgram> program(Make(QuadVertexText(), kAllTypesFragment));
  ASSERT_NE(program, nullptr);
  const CMatrix4<float> m4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const CMatrix2<float> m2(1, 2, 3, 4);
  program->UniformMatrix4f("uModelViewProjection", m4);
  program->UniformMatrix2f("uM2", m2);
  program->Uniform4f("uV4", CVector4<float>(0.25f, 0.5f, 0.75f, 1.0f));
  program->Uniform2f("uV2", CVector2<float>(-1.5f, 2.5f));
  program->Uniform1f("uF", 3.5f);
  program->Uniform1i("uI", -7);
  program->Uniform2i("uI2", CIVector2<int>(8, -9));
  program->Uniform4i("uI4", CIVector4<int>(1, 2, 3, 4));
  EXPECT_EQ(GetFloat(*program, "uF"), 0.0f);
  ASSERT_TRUE(m_device->Shader().Bind(program.get()));

  GLfloat floats[16];
  glGetUniformfv(program->Name(), Location(*program, "uModelViewProjection"), floats);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(floats[i], m4.m[i]) << "storage element " << i;
  glGetUniformfv(program->Name(), Location(*program, "uM2"), floats);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(floats[i], m2.m[i]) << "storage element " << i;
  glGetUniformfv(program->Name(), Location(*program, "uV4"), floats);
  EXPECT_EQ(CVector4<float>(floats[0], floats[1], floats[2], floats[3]), CVector4<float>(0.25f, 0.5f, 0.75f, 1.0f));
  glGetUniformfv(program->Name(), Location(*program, "uV2"), floats);
  EXPECT_EQ(CVector2<float>(floats[0], floats[1]), CVector2<float>(-1.5f, 2.5f));
  EXPECT_EQ(GetFloat(*program, "uF"), 3.5f);
  GLint ints[4];
  EXPECT_EQ(GetInt(*program, "uI"), -7);
  glGetUniformiv(program->Name(), Location(*program, "uI2"), ints);
  EXPECT_EQ(CIVector2<int>(ints[0], ints[1]), CIVector2<int>(8, -9));
  glGetUniformiv(program->Name(), Location(*program, "uI4"), ints);
  EXPECT_EQ(CIVector4<int>(ints[0], ints[1], ints[2], ints[3]), CIVector4<int>(1, 2, 3, 4));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CShaderProgramTest, UploadsOnlyWhatDiffersFromWhatOpenGLHolds) {
  std::unique_ptr<CShaderProgram> program(Make(QuadVertexText(), kAllTypesFragment));
  ASSERT_NE(program, nullptr);
  CShader& shader = m_device->Shader();
  ASSERT_TRUE(shader.Bind(program.get()));  // samplers uploaded, queue empty

  // The value OpenGL already holds (zero after linking) queues nothing.
  program->Uniform1f("uF", 0.0f);
  EXPECT_EQ(program->QueuedUniforms(), 0u);

  // Setting 0.5 and then back to 0 before the bind leaves nothing to upload.
  Poke(*program, "uF", 0.25f);
  program->Uniform1f("uF", 0.5f);
  EXPECT_EQ(program->QueuedUniforms(), 1u);
  program->Uniform1f("uF", 0.0f);
  EXPECT_EQ(program->QueuedUniforms(), 0u);
  ASSERT_TRUE(shader.Bind(program.get()));
  EXPECT_EQ(GetFloat(*program, "uF"), 0.25f);  // no upload overwrote the poke
  Poke(*program, "uF", 0.0f);

  // 0.5 set across two binds is uploaded once.
  program->Uniform1f("uF", 0.5f);
  ASSERT_TRUE(shader.Bind(program.get()));
  EXPECT_EQ(GetFloat(*program, "uF"), 0.5f);
  Poke(*program, "uF", 0.25f);
  program->Uniform1f("uF", 0.5f);
  ASSERT_TRUE(shader.Bind(program.get()));
  EXPECT_EQ(GetFloat(*program, "uF"), 0.25f);

  // A NaN never equals what was uploaded: it goes up at every bind.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  program->Uniform1f("uF", nan);
  ASSERT_TRUE(shader.Bind(program.get()));
  EXPECT_TRUE(std::isnan(GetFloat(*program, "uF")));
  Poke(*program, "uF", 0.25f);
  program->Uniform1f("uF", nan);
  ASSERT_TRUE(shader.Bind(program.get()));
  EXPECT_TRUE(std::isnan(GetFloat(*program, "uF")));
  EXPECT_TRUE(NoGLError());
}

TEST_F(CShaderProgramTest, BindingTheProgramInUseMakesNoSwitch) {
  std::unique_ptr<CShaderProgram> first(Make(QuadVertexText(), kAllTypesFragment));
  std::unique_ptr<CShaderProgram> second(Make(QuadVertexText(), kAllTypesFragment));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CShader& shader = m_device->Shader();
  GLint current = 0;

  ASSERT_TRUE(shader.Bind(first.get()));
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(GLuint(current), first->Name());
  glUseProgram(0);  // behind the manager's back
  ASSERT_TRUE(shader.Bind(first.get()));
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(shader.InUse(), first.get());

  ASSERT_TRUE(shader.Bind(second.get()));
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(GLuint(current), second->Name());

  // Deleting the program in use unbinds it.
  shader.Delete(second.release());
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(shader.InUse(), nullptr);

  ASSERT_TRUE(shader.Bind(first.get()));
  EXPECT_TRUE(shader.Bind(nullptr));
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CShaderProgramTest, ProgramsWithoutAnOpenGLProgramAreNeverBound) {
  CShader& shader = m_device->Shader();
  std::unique_ptr<CShaderProgram> linked(Make(QuadVertexText(), kAllTypesFragment));
  ASSERT_TRUE(shader.Bind(linked.get()));
  CShaderProgram unlinked;
  EXPECT_FALSE(shader.Bind(&unlinked));
  EXPECT_EQ(shader.InUse(), linked.get());

  class CForeignProgram final : public IShaderProgram {
  public:
    void UniformMatrix2f(const std::string&, const CMatrix2<float>&) override {}
    void UniformMatrix4f(const std::string&, const CMatrix4<float>&) override {}
    void Uniform1f(const std::string&, float) override {}
    void Uniform2f(const std::string&, const CVector2<float>&) override {}
    void Uniform4f(const std::string&, const CVector4<float>&) override {}
    void Uniform1i(const std::string&, int) override {}
    void Uniform2i(const std::string&, const CIVector2<int>&) override {}
    void Uniform4i(const std::string&, const CIVector4<int>&) override {}
    void RequiredSamplerTextureTemplate(const std::string&, const CTextureTemplate&) override {}
    void Blending(const sBlending& blending) override { m_blending = blending; }
    const sBlending& Blending() const override { return m_blending; }
    void ColorMask(const sColorMask&) override {}
    sBlending m_blending;
  } foreign;
  EXPECT_FALSE(shader.Bind(&foreign));
  EXPECT_EQ(shader.InUse(), linked.get());
}

TEST_F(CShaderProgramTest, RenderingReleasesTheCompilerAfterProgramsWereMade) {
  CShader& shader = m_device->Shader();
  EXPECT_FALSE(shader.CompilerUsed());
  std::unique_ptr<IShaderProgram> program(Make(QuadVertexText(), kAllTypesFragment));
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(shader.CompilerUsed());
  ASSERT_TRUE(shader.Bind(program.get()));
  m_device->BeginRendering();
  EXPECT_FALSE(shader.CompilerUsed());
  EXPECT_EQ(shader.InUse(), nullptr);
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);

  ASSERT_TRUE(shader.Bind(program.get()));
  m_device->EndRendering(false);
  EXPECT_EQ(shader.InUse(), nullptr);
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  m_device->Delete(program.release());
  EXPECT_TRUE(NoGLError());
}

TEST_F(CShaderProgramTest, BlendingReplacesTheMaskAndColorMaskOnlyTheMask) {
  std::unique_ptr<CShaderProgram> program(Make(QuadVertexText(), kAllTypesFragment));
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->Blending(), sBlending{});

  sBlending overlay;
  overlay.colorMask = sColorMask{true, true, true, false};
  overlay.sourceRGB = EBlendFunctionSeparateSource::SrcAlpha;
  overlay.destinationRGB = EBlendFunctionSeparateDestination::OneMinusSrcAlpha;
  overlay.sourceAlpha = EBlendFunctionSeparateSource::Zero;
  overlay.destinationAlpha = EBlendFunctionSeparateDestination::One;
  overlay.enable = true;
  program->Blending(overlay);
  program->ColorMask(sColorMask{false, true, false, true});
  sBlending expected = overlay;
  expected.colorMask = sColorMask{false, true, false, true};
  EXPECT_EQ(program->Blending(), expected);

  program->ColorMask(sColorMask{false, false, false, false});
  program->Blending(overlay);
  EXPECT_EQ(program->Blending(), overlay);
}

TEST_F(CShaderProgramTest, AFragmentThatDoesNotCompileLeavesNoProgramAndLogsOnce) {
  CLogCapture log;
  std::unique_ptr<IShaderProgram> program(
      Make(QuadVertexText(), "#version 150\nout vec4 fragColor;\nvoid main() { fragColor = undefinedThing; }\n"));
  EXPECT_EQ(program, nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count("fragment shader does not compile"), 1);
  EXPECT_EQ(log.Count("undefinedThing"), 1) << log.Lines()[0];  // the driver's message
  EXPECT_EQ(m_device->Shader().CompilerUsed(), false);
  EXPECT_TRUE(NoGLError());
}

TEST_F(CShaderProgramTest, AProgramThatDoesNotLinkLeavesNoProgramAndLogsOnce) {
  CLogCapture log;
  // Each stage compiles on its own; the fragment stage has no main, which only linking finds.
  std::unique_ptr<IShaderProgram> program(
      Make(QuadVertexText(), "#version 150\nout vec4 fragColor;\nvoid helper() { fragColor = vec4(1.0); }\n"));
  EXPECT_EQ(program, nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count("does not link"), 1) << log.Lines()[0];
  EXPECT_TRUE(NoGLError());
}

TEST_F(CShaderProgramTest, EmptyTextLeavesNoProgram) {
  CLogCapture log;
  EXPECT_EQ(Make("", kAllTypesFragment), nullptr);
  EXPECT_EQ(Make(QuadVertexText(), ""), nullptr);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(CShaderProgramTest, TextWithANonFiniteNumberIsRefused) {
  std::unique_ptr<IShaderSource> vertex(m_device->CreateShaderSource());
  std::unique_ptr<IShaderSource> fragment(m_device->CreateShaderSource());
  vertex->Main() << QuadVertexText();
  CLogCapture log;
  fragment->Main() << "#version 150\nout vec4 fragColor;\nvoid main() { fragColor = vec4("
                   << std::numeric_limits<float>::infinity() << "); }\n";
  EXPECT_FALSE(fragment->IsValid());
  std::unique_ptr<IShaderProgram> program(m_device->CreateShaderProgram(*vertex, *fragment));
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(log.Count("Shader program: refused"), 1);
  EXPECT_FALSE(m_device->Shader().CompilerUsed());
}

TEST(CShaderProgram, AttributeBindingsComeFromMarkerLines) {
  struct sCase {
    const char* text;
    std::vector<std::pair<int, std::string>> expected;
  };
  const sCase cases[] = {
      {"// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n"
       "// glBindAttribLocation 1 vaTexture0\nin vec2 vaTexture0;\n",
       {{0, "vaPosition"}, {1, "vaTexture0"}}},
      // The last marker runs to the end of the text.
      {"in vec2 a;\n// glBindAttribLocation 5 vaLast", {{5, "vaLast"}}},
      // Stray blanks or a carriage return after the name do not become part of it.
      {"// glBindAttribLocation 2 vaColor \r\n", {{2, "vaColor"}}},
      // A location that is not a number is skipped; the scan goes on.
      {"// glBindAttribLocation x vaBad\n// glBindAttribLocation 4 vaGood\n", {{4, "vaGood"}}},
      {"// glBindAttribLocation -1 vaNegative\n", {}},
      {"no markers at all", {}},
      {"", {}},
  };
  for (const sCase& c : cases) {
    const auto bindings = CShaderProgram::AttributeBindings(c.text);
    std::vector<std::pair<int, std::string>> actual;
    for (const auto& binding : bindings) actual.emplace_back(binding.Location(), binding.Name());
    EXPECT_EQ(actual, c.expected) << c.text;
  }
}

TEST(CGLShaderSource, AllSectionsAreOneTextAndArraysAreConstructors) {
  CGLShaderSource source;
  source.Header() << "a";
  source.Uniforms() << 'b';
  source.In() << 1;
  source.Out() << 2.0f;
  source.PreMain() << "c";
  source.Main() << "d";
  for (const std::string* text : {&source.HeaderStr(), &source.UniformsStr(), &source.InStr(), &source.OutStr(),
                                  &source.PreMainStr(), &source.MainStr()})
    EXPECT_EQ(*text, "ab12.0cd");
  EXPECT_TRUE(source.IsValid());
  EXPECT_EQ(source.ArrayStart("float", 5).Text(), "float[5](");
  EXPECT_EQ(source.ArrayStart("vec2", 3).Text(), "vec2[3](");
  EXPECT_EQ(source.ArrayEnd().Text(), ")");
}

}  // namespace
}  // namespace QV::Graphics
