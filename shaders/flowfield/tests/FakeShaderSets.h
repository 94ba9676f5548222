#pragma once

// An owner of program slots for the stage tests: records every call a stage makes, in order, as text
// ("delete a", "changed", "a.Uniform1f uX 0.5"), so a test can compare whole sequences.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/CSource.h"
#include "shaders/core/IShaderSets.h"
#include "shaders/core/QVShaderAdjustments.h"

namespace QV::Shaders::Testing {

class CFakeShaderSets : public IShaderSets {
public:
  void ShaderProgramsChanged() override { calls.push_back("changed"); }
  void DeleteShaderProgram(IShaderSetsShaderProgram* slot) override;

  std::vector<std::string> calls;
};

class CFakeShaderSetsShaderProgram : public IShaderSetsShaderProgram {
public:
  CFakeShaderSetsShaderProgram(std::string name, CFakeShaderSets& sets) : m_name(std::move(name)), m_sets(sets) {}

  QV::Graphics::IShaderProgram*& ShaderProgram() override { return m_program; }
  void Uniform1f(const std::string& uniform, float value) override {
    m_sets.calls.push_back(m_name + ".Uniform1f " + uniform + " " + QV::Graphics::CSource::FormatFloat(value));
  }
  void Uniform2f(const std::string& uniform, const QV::Math::CVector2<float>&) override {
    m_sets.calls.push_back(m_name + ".Uniform2f " + uniform);
  }
  void Uniform4f(const std::string& uniform, const QV::Math::CVector4<float>&) override {
    m_sets.calls.push_back(m_name + ".Uniform4f " + uniform);
  }

  const std::string& Name() const { return m_name; }

private:
  std::string m_name;
  CFakeShaderSets& m_sets;
  QV::Graphics::IShaderProgram* m_program = nullptr;
};

inline void CFakeShaderSets::DeleteShaderProgram(IShaderSetsShaderProgram* slot) {
  calls.push_back("delete " + static_cast<CFakeShaderSetsShaderProgram*>(slot)->Name());
}

// The four dictionaries an owner builds from the registrars, keyed by name, with the order of registration.
struct sFakeRegistry {
  std::map<std::string, ValueDescriptionBlock> descriptions;
  std::map<std::string, DescriptionValueBlock> values;
  std::map<std::string, GetAdjustmentBlock> getters;
  std::map<std::string, SetAdjustmentBlock> setters;
  std::vector<std::string> descriptionOrder, valueOrder, getterOrder, setterOrder;

  RegisterValueDescriptionBlock DescriptionCallback() {
    return [this](const std::string& name, const ValueDescriptionBlock& block) {
      descriptions[name] = block;
      descriptionOrder.push_back(name);
    };
  }
  RegisterDescriptionValueBlock ValueCallback() {
    return [this](const std::string& name, const DescriptionValueBlock& block) {
      values[name] = block;
      valueOrder.push_back(name);
    };
  }
  RegisterGetAdjustmentBlock GetterCallback() {
    return [this](const std::string& name, const GetAdjustmentBlock& block) {
      getters[name] = block;
      getterOrder.push_back(name);
    };
  }
  RegisterSetAdjustmentBlock SetterCallback() {
    return [this](const std::string& name, const SetAdjustmentBlock& block) {
      setters[name] = block;
      setterOrder.push_back(name);
    };
  }
};

}  // namespace QV::Shaders::Testing
