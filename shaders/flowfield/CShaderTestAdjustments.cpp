#include "shaders/flowfield/CShaderTestAdjustments.h"

#include "foundation/CLog.h"

namespace QV::Shaders {

using QV::Foundation::CLog;

CShaderTestAdjustments::~CShaderTestAdjustments() = default;

void CShaderTestAdjustments::Process() {}

void CShaderTestAdjustments::Shader(IShaderSets* sets, const std::vector<IShaderSetsShaderProgram*>& programs) {
  m_shaderSets = sets;
  for (IShaderSetsShaderProgram* slot : programs) {
    if (slot == nullptr) {
      CLog::Line("CShaderTestAdjustments::Shader: a null program slot was not attached");
      continue;
    }
    m_shaderPrograms.push_back(slot);
  }
}

void CShaderTestAdjustments::DeleteAssociatedShaders() {
  if (m_shaderPrograms.empty()) return;
  if (m_shaderSets == nullptr) {
    // Slots without an owner cannot be retired; the programs stay as they are.
    CLog::Line("CShaderTestAdjustments::DeleteAssociatedShaders: program slots attached without shader sets");
    return;
  }
  for (IShaderSetsShaderProgram* slot : m_shaderPrograms) m_shaderSets->DeleteShaderProgram(slot);
  m_shaderSets->ShaderProgramsChanged();
}

void CShaderTestAdjustments::UniformToAttached(const std::string& name, float value) {
  for (IShaderSetsShaderProgram* slot : m_shaderPrograms) slot->Uniform1f(name, value);
}

}  // namespace QV::Shaders
