#include "graphics/metal/CMShader.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "graphics/metal/CMShaderProgram.h"

namespace QV::Graphics {

CSource CMShaderSource::ArrayStart(const std::string& /*type*/, int /*count*/) {
  CSource text;
  text << '{';
  return text;
}

CSource CMShaderSource::ArrayEnd() {
  CSource text;
  text << '}';
  return text;
}

bool CMShaderSource::IsValid() const {
  return m_header.IsValid() && m_uniforms.IsValid() && m_in.IsValid() && m_out.IsValid() && m_preMain.IsValid() &&
         m_main.IsValid();
}

void CMShaderBatch::Start() {
  if (m_depth++ > 0) return;
  m_programs.clear();
  m_source.clear();
  // Every program of a batch sees 32-bit vectors, whatever precision its own Header asks for.
  CMShaderProgram::Header(true, m_source);
  m_active = true;
}

void CMShaderBatch::AddShaderProgram(CMShaderProgram* program, const std::string& text) {
  m_source += "namespace nsShaderProgram";
  m_source += std::to_string(m_programs.size());
  m_source += "\n{\n";
  m_source += text;
  m_source += "}\n";
  m_programs.push_back(program);
}

void CMShaderBatch::End(MTL::Device* device) {
  if (m_depth > 1) {
    --m_depth;
    return;
  }
  m_depth = 0;
  const bool anyProgram = std::any_of(m_programs.begin(), m_programs.end(), [](auto* p) { return p != nullptr; });
  if (anyProgram) {
    std::string error;
    std::shared_ptr<MTL::Library> library = device ? device->newLibraryWithSource(m_source, &error) : nullptr;
    if (!library && device)
      QV::Foundation::CLog::Line("CMShaderBatch: the batch of " + std::to_string(m_programs.size()) +
                                 " programs did not compile: " + error);
    for (std::size_t k = 0; k < m_programs.size(); ++k)
      if (m_programs[k]) m_programs[k]->ProcessFunctions(static_cast<int>(k), library);
  }
  m_programs.clear();
  m_source.clear();
  m_active = false;
}

void CMShaderBatch::Forget(const CMShaderProgram* program) {
  for (auto& member : m_programs)
    if (member == program) member = nullptr;
}

IShaderProgram* CMShader::CreateShaderProgram(MTL::Device* device, const IShaderSource& vertex,
                                              const IShaderSource& fragment) const {
  auto* program = new CMShaderProgram;
  program->Link(device, m_batch, vertex, fragment);
  return program;
}

void CMShader::Delete(IShaderProgram* program) const {
  Forget(program);
  delete program;
}

void CMShader::Forget(const IShaderProgram* program) const {
  if (program) m_batch.Forget(static_cast<const CMShaderProgram*>(program));
}

}  // namespace QV::Graphics
