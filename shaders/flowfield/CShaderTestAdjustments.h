#pragma once

// CShaderTestAdjustments: the base of the parameter stages. A stage holds the settings of one family of
// shader programs, publishes every setting as a named adjustment, and keeps the programs attached to it
// consistent with its settings: a setting that feeds a uniform updates that uniform on the attached slots,
// a setting that changes the generated text retires the attached slots through the owner's IShaderSets.
//
// Protocol of a stage class (the structure tensor, the XDoG passes, the variance mask):
// - a nested record sAdjustmentsEnable of bools, all true after construction, decides which adjustments
//   AddAdjustments and the four registrars publish; once changed it governs every later registration;
// - per setting X: EncodeX (current or given value to unit value), DecodeX, DescriptionX, ValueX (static),
//   and the setter DecodeAdjustmentX(unit), which does nothing when the value does not change, else stores
//   it and then updates a uniform, retires the programs, or nothing, as the setting says;
// - adjustment names come from formats in which "%@" stands for the owner's prefix (AdjustmentName); a
//   switch's name ends in " On/Off" and it has no description closures.
//
// A stage is neither copied nor moved: the getter and setter closures it registers hold its address. Used
// on the render thread only, one caller at a time.

#include <string>
#include <vector>

#include "shaders/core/IShaderSets.h"
#include "shaders/core/QVShaderAdjustments.h"

namespace QV::Shaders {

class CShaderTestAdjustments {
public:
  virtual ~CShaderTestAdjustments();

  CShaderTestAdjustments(const CShaderTestAdjustments&) = delete;
  CShaderTestAdjustments& operator=(const CShaderTestAdjustments&) = delete;
  CShaderTestAdjustments(CShaderTestAdjustments&&) = delete;
  CShaderTestAdjustments& operator=(CShaderTestAdjustments&&) = delete;

  // For each enabled adjustment, in the class's fixed order, appends its name with the caller's group.
  virtual void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const = 0;
  // Register, for each enabled adjustment that is not a switch, a closure giving the text of a unit value.
  virtual void AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                   const std::string& prefix) const = 0;
  // Register, for each enabled adjustment that is not a switch, a closure giving the unit value of a text.
  virtual void AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                   const std::string& prefix) const = 0;
  // Register, for each enabled adjustment, a getter of its current unit value.
  virtual void AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                      const std::string& prefix) const = 0;
  // Register, for each enabled adjustment, a setter that calls DecodeAdjustmentX on this stage.
  virtual void AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) = 0;
  // Called by the variance and XDoG stages after every effective change of a setting; empty here.
  virtual void Process();

  // Attaches the owner and appends the slots, in order, to the attached list. The list is not cleared: a
  // second call adds to the first, and a slot given twice is attached twice. Null slots are refused.
  void Shader(IShaderSets* sets, const std::vector<IShaderSetsShaderProgram*>& programs);
  // Retires the attached programs: DeleteShaderProgram for every slot in list order, then
  // ShaderProgramsChanged once. Nothing at all when no slot is attached.
  void DeleteAssociatedShaders();

  IShaderSets* ShaderSets() const { return m_shaderSets; }
  const std::vector<IShaderSetsShaderProgram*>& ShaderPrograms() const { return m_shaderPrograms; }

protected:
  CShaderTestAdjustments() = default;

  // IShaderSetsShaderProgram::Uniform1f on every attached slot, in list order.
  void UniformToAttached(const std::string& name, float value);

  // Not owned; set by Shader.
  IShaderSets* m_shaderSets = nullptr;
  // The slots whose programs depend on this stage, in attachment order; not owned.
  std::vector<IShaderSetsShaderProgram*> m_shaderPrograms;
};

}  // namespace QV::Shaders

// The overrides of the five registrars above, declared in a stage's class as
// "QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES;".
#define QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES                                                                   \
  void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group)          \
      const override;                                                                                          \
  void AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,                 \
                                           const std::string& prefix) const override;                          \
  void AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,                 \
                                           const std::string& prefix) const override;                          \
  void AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock, const std::string& prefix)      \
      const override;                                                                                          \
  void AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) override
