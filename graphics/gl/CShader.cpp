#include "graphics/gl/CShader.h"

#include <epoxy/gl.h>

#include <memory>

#include "foundation/CLog.h"
#include "graphics/gl/CGLShaderSource.h"
#include "graphics/gl/CShaderProgram.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

IShaderSource* CShader::CreateShaderSource() const { return new CGLShaderSource(); }

IShaderProgram* CShader::CreateShaderProgram(const IShaderSource& vertex, const IShaderSource& fragment) const {
  // Such text would not compile anyway; refusing it here names the cause instead of a compiler message.
  if (!vertex.IsValid() || !fragment.IsValid()) {
    CLog::Format("Shader program: refused, the %s text holds a number that is not finite",
                 !vertex.IsValid() ? "vertex" : "fragment");
    return nullptr;
  }
  return CreateShaderProgram(vertex.MainStr(), fragment.MainStr());
}

IShaderProgram* CShader::CreateShaderProgram(const std::string& vertexText, const std::string& fragmentText) const {
  auto program = std::make_unique<CShaderProgram>();
  if (!program->Link(vertexText, fragmentText, m_programCache.get())) return nullptr;
  m_compilerUsed = true;
  return program.release();
}

std::unique_ptr<CProgramCache> CShader::ProgramCacheForCurrentContext(const std::string& folder) {
  GLint formats = 0;
  if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary"))
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) {
    CLog::Line("Shader program: the driver offers no program binaries; programs are compiled at every start");
    return nullptr;
  }
  auto text = [](GLenum name) {
    const auto* value = reinterpret_cast<const char*>(glGetString(name));
    return std::string(value != nullptr ? value : "");
  };
  return std::make_unique<CProgramCache>(folder, text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" +
                                                     text(GL_VERSION) + "\n" +
                                                     text(GL_SHADING_LANGUAGE_VERSION));
}

void CShader::Delete(IShaderProgram* program) const {
  if (program != nullptr && program == m_inUse) {
    m_inUse = nullptr;
    glUseProgram(0);
  }
  delete program;
}

bool CShader::Bind(const IShaderProgram* program) const {
  if (program == nullptr) {
    if (m_inUse != nullptr) {
      m_inUse = nullptr;
      glUseProgram(0);
    }
    return true;
  }
  const auto* glProgram = dynamic_cast<const CShaderProgram*>(program);
  if (glProgram == nullptr || glProgram->Name() == 0 || !glProgram->UsableHere("used")) return false;
  if (program != m_inUse) {
    m_inUse = program;
    glUseProgram(glProgram->Name());
  }
  glProgram->Apply();
  return true;
}

void CShader::BindToNoShader() {
  if (m_inUse == nullptr) return;
  m_inUse = nullptr;
  glUseProgram(0);
}

void CShader::ReleaseShaderCompiler() {
  if (!m_compilerUsed) return;
  BindToNoShader();
  // A hint the 3.2 core profile does not have; contexts that lack it keep their compiler.
  if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
  m_compilerUsed = false;
}

}  // namespace QV::Graphics
