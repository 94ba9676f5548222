#include "shaders/testsupport/GPUEvaluation.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/CLog.h"
#include "graphics/gl/CShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"

namespace QV::Testing {

using QV::Foundation::CLogCapture;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Shaders::CShaderPrograms;
using QV::Shaders::CShaderSource;
using QV::Shaders::EShaderDataType;
using QV::Shaders::EShaderPrecision;

namespace {

// Inputs are laid out row by row, at most this many per row, so a table of a few hundred entries stays a
// small texture.
constexpr int kRowLength = 64;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + (line.empty() || line.back() != '\n' ? "\n" : "");
  return text;
}

// The program, compiled by the current device, or null with the device's log in message.
IShaderProgram* CreateProgram(const GPUEvaluation& evaluation, bool secondInput, std::string& message) {
  IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    message = "no device is current on this thread (derive the fixture from ShaderDeviceTest)";
    return nullptr;
  }
  CShaderSource vertex;
  CShaderSource fragment;
  CShaderPrograms::VertexShader4(false, false, false, true, 1, EShaderPrecision::Highp, vertex);

  auto& f = *fragment.m_source;
  f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float,
                                                      "GPUEvaluation", 0);
  f.Uniforms() << "uniform highp sampler2D img0;\n";
  if (secondInput) f.Uniforms() << "uniform highp sampler2D img1;\n";
  f.Uniforms() << evaluation.uniforms;
  f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(1, true, true, 1);
  f.PreMain() << "\n" << evaluation.functions;
  f.Main() << "\nvoid main()\n{\n    vec4 in0 = " << device->FragmentShaderTextureCall("0") << "vTexture0);\n";
  if (secondInput) f.Main() << "    vec4 in1 = " << device->FragmentShaderTextureCall("1") << "vTexture0);\n";
  f.Main() << "    vec4 result = vec4(0.0);\n" << evaluation.body << "\n    fragColor = result;\n}\n";

  if (!f.IsValid() || !vertex.m_source->IsValid()) {
    message = "the generated text holds a number without a GLSL literal:\n" + f.MainStr();
    return nullptr;
  }
  CLogCapture log;
  IShaderProgram* program = device->CreateShaderProgram(*vertex.m_source, f);
  if (program == nullptr) {
    message = "the device does not build the program: " + Joined(log.Lines()) + "fragment text:\n" + f.MainStr();
    return nullptr;
  }
  program->UniformMatrix4f("uModelViewProjectionMatrix", device->FullScreenQuadModelViewProjectionMatrix());
  if (evaluation.setUniforms) evaluation.setUniforms(*program);
  return program;
}

// An RGBA32F texture of width x height with nearest sampling, filled from the texels (zero beyond them).
GLuint FloatTexture(int width, int height, const std::vector<Texel>* texels) {
  std::vector<float> data(static_cast<std::size_t>(width * height * 4), 0.0f);
  if (texels != nullptr)
    for (std::size_t i = 0; i < texels->size(); ++i) std::copy((*texels)[i].begin(), (*texels)[i].end(), &data[4 * i]);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, data.data());
  return name;
}

// The OpenGL state the evaluation changes, as it was before, put back afterwards: the device keeps caches
// of bindings and fixed-function state, and a test that also draws through the device must find them true.
class CSavedGLState {
 public:
  CSavedGLState() {
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_framebuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
    for (int unit = 0; unit < 2; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_textures[unit]);
      glGetIntegerv(GL_SAMPLER_BINDING, &m_samplers[unit]);
    }
    glActiveTexture(static_cast<GLenum>(m_activeTexture));
    m_blend = glIsEnabled(GL_BLEND);
    m_scissor = glIsEnabled(GL_SCISSOR_TEST);
    m_depth = glIsEnabled(GL_DEPTH_TEST);
    m_cull = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_unpackAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &m_unpackRowLength);
    glGetIntegerv(GL_PACK_ALIGNMENT, &m_packAlignment);
  }
  ~CSavedGLState() {
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    glUseProgram(static_cast<GLuint>(m_program));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_framebuffer));
    glBindVertexArray(static_cast<GLuint>(m_vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
    for (int unit = 0; unit < 2; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_textures[unit]));
      glBindSampler(static_cast<GLuint>(unit), static_cast<GLuint>(m_samplers[unit]));
    }
    glActiveTexture(static_cast<GLenum>(m_activeTexture));
    Set(GL_BLEND, m_blend);
    Set(GL_SCISSOR_TEST, m_scissor);
    Set(GL_DEPTH_TEST, m_depth);
    Set(GL_CULL_FACE, m_cull);
    glPixelStorei(GL_UNPACK_ALIGNMENT, m_unpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, m_unpackRowLength);
    glPixelStorei(GL_PACK_ALIGNMENT, m_packAlignment);
  }
  CSavedGLState(const CSavedGLState&) = delete;
  CSavedGLState& operator=(const CSavedGLState&) = delete;

 private:
  static void Set(GLenum capability, GLboolean enabled) {
    if (enabled)
      glEnable(capability);
    else
      glDisable(capability);
  }

  GLint m_viewport[4] = {};
  GLint m_program = 0, m_framebuffer = 0, m_vertexArray = 0, m_arrayBuffer = 0, m_activeTexture = GL_TEXTURE0;
  GLint m_textures[2] = {}, m_samplers[2] = {};
  GLint m_unpackAlignment = 4, m_unpackRowLength = 0, m_packAlignment = 4;
  GLboolean m_blend = GL_FALSE, m_scissor = GL_FALSE, m_depth = GL_FALSE, m_cull = GL_FALSE;
};

std::string GLErrors() {
  std::ostringstream text;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) text << " 0x" << std::hex << error;
  return text.str();
}

std::string Describe(const Texel& t) {
  std::ostringstream text;
  text.precision(9);
  text << "(" << t[0] << ", " << t[1] << ", " << t[2] << ", " << t[3] << ")";
  return text.str();
}

std::string Describe(const Expected& e, int components) {
  std::ostringstream text;
  text.precision(9);
  text << "(";
  for (int c = 0; c < components; ++c) text << (c ? ", " : "") << e[static_cast<std::size_t>(c)];
  text << ")";
  return text.str();
}

bool Near(float actual, double expected, double tolerance) {
  if (std::isnan(actual)) return false;
  if (std::isinf(actual) || std::isinf(expected)) return static_cast<double>(actual) == expected;
  return std::fabs(static_cast<double>(actual) - expected) <= tolerance;
}

}  // namespace

void ShaderDeviceTest::SetUp() {
  GLTest::SetUp();
  if (HasFatalFailure()) return;
  m_device.reset(IDevice::Create(IDevice::EDeviceType::OpenGL));
  ASSERT_NE(m_device, nullptr) << "cannot create the OpenGL device over the test context";
}

void ShaderDeviceTest::TearDown() {
  m_device.reset();
  GLTest::TearDown();
}

::testing::AssertionResult CompilesOnDevice(const std::string& functions) {
  GPUEvaluation evaluation;
  evaluation.functions = functions;
  std::string message;
  IShaderProgram* program = CreateProgram(evaluation, false, message);
  if (program == nullptr) return ::testing::AssertionFailure() << message;
  IDevice::Instance()->Delete(program);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult DrawOnGPU(IShaderProgram* program, int width, int height, const std::vector<Texel>& input0,
                                     std::vector<Texel>& results, const std::vector<Texel>* input1) {
  results.clear();
  const std::size_t texels = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0;
  if (texels == 0 || input0.size() > texels || (input1 != nullptr && input1->size() > texels))
    return ::testing::AssertionFailure() << "an image of " << width << " x " << height << " cannot hold "
                                         << input0.size() << " texels";
  auto* glProgram = dynamic_cast<QV::Graphics::CShaderProgram*>(program);
  if (glProgram == nullptr) return ::testing::AssertionFailure() << "not a program of the OpenGL device";

  GLErrors();  // start from a clean error state
  std::vector<float> pixels(texels * 4, 0.0f);
  GLuint textures[3] = {0, 0, 0};  // input 0, input 1, target
  GLuint framebuffer = 0, vertexArray = 0, buffer = 0;
  bool complete = false;
  std::string errors;
  {
    const CSavedGLState saved;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    textures[0] = FloatTexture(width, height, &input0);
    if (input1 != nullptr) textures[1] = FloatTexture(width, height, input1);
    textures[2] = FloatTexture(width, height, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[2], 0);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // The unit-square quad the generated vertex stages expect, attribute 0 (vaPosition).
    const float quad[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    if (complete) {
      glViewport(0, 0, width, height);
      glDisable(GL_BLEND);
      glDisable(GL_SCISSOR_TEST);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      // No sampler objects: the textures' own nearest sampling applies.
      for (GLuint unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
        glBindSampler(unit, 0);
      }
      glProgram->Bind();
      glProgram->Apply();
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    }
    errors = GLErrors();
  }  // the saved state is back before the objects go

  glDeleteBuffers(1, &buffer);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(3, textures);

  if (!complete) return ::testing::AssertionFailure() << "an RGBA32F texture cannot be rendered into here";
  if (!errors.empty()) return ::testing::AssertionFailure() << "OpenGL errors:" << errors;
  results.resize(texels);
  for (std::size_t i = 0; i < texels; ++i) std::copy(&pixels[4 * i], &pixels[4 * i] + 4, results[i].begin());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EvaluateOnGPU(const GPUEvaluation& evaluation, const std::vector<Texel>& input0,
                                         std::vector<Texel>& results, const std::vector<Texel>& input1) {
  results.clear();
  if (!input1.empty() && input1.size() != input0.size())
    return ::testing::AssertionFailure() << "the second input table has " << input1.size() << " texels, the first "
                                         << input0.size();
  if (input0.empty()) return ::testing::AssertionSuccess();

  std::string message;
  IShaderProgram* program = CreateProgram(evaluation, !input1.empty(), message);
  if (program == nullptr) return ::testing::AssertionFailure() << message;
  const int count = static_cast<int>(input0.size());
  const int width = std::min(count, kRowLength);
  const int height = (count + kRowLength - 1) / kRowLength;
  ::testing::AssertionResult drawn =
      DrawOnGPU(program, width, height, input0, results, input1.empty() ? nullptr : &input1);
  IDevice::Instance()->Delete(program);
  if (!drawn) return drawn;
  results.resize(input0.size());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesReference(const GPUEvaluation& evaluation, const std::vector<Texel>& input0,
                                            const Reference& reference, double tolerance, int components,
                                            const std::vector<Texel>& input1) {
  components = std::clamp(components, 1, 4);
  std::vector<Texel> results;
  ::testing::AssertionResult ran = EvaluateOnGPU(evaluation, input0, results, input1);
  if (!ran) return ran;

  const Texel none{};
  int mismatches = 0;
  std::ostringstream report;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const Texel& in1 = input1.empty() ? none : input1[i];
    const Expected expected = reference(input0[i], in1);
    bool near = true;
    for (int c = 0; c < components; ++c)
      near = near && Near(results[i][static_cast<std::size_t>(c)], expected[static_cast<std::size_t>(c)], tolerance);
    if (near) continue;
    if (++mismatches <= 6) {
      report << "\n  input " << i << " " << Describe(input0[i]);
      if (!input1.empty()) report << " / " << Describe(in1);
      report << ": GPU " << Describe(results[i]) << ", expected " << Describe(expected, components);
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " of " << results.size() << " results differ by more than "
                                       << tolerance << ":" << report.str();
}

}  // namespace QV::Testing
