#include "graphics/CShader.h"

#include <epoxy/gl.h>

#include <memory>

#include "foundation/CLog.h"
#include "graphics/CGLShaderSource.h"
#include "graphics/CShaderProgram.h"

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
  if (!program->Link(vertexText, fragmentText)) return nullptr;
  m_compilerUsed = true;
  return program.release();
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
  if (glProgram == nullptr || glProgram->Name() == 0) return false;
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
