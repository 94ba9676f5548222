#pragma once

// The parameter stages of the extended difference-of-Gaussians (XDoG) line drawing:
// - CXDoGPass: the sharpness Phi;
// - CXDoGPass0: the difference-of-Gaussians pass (input type, SigmaE, SigmaE K, P, the offset equation with
//   its cutoff and K, and the nonlinear in/out switches); it also writes the GLSL of the offset equation and
//   sets its uniforms for the single-pass flow-field XDoG program;
// - CXDoGPass1: the smoothing pass (SigmaM, Epsilon).
// They follow the stage protocol of CShaderTestAdjustments: every effective change of a setting stores it,
// updates a uniform or retires the attached programs as the setting needs, and then calls Process().
//
// Setters refuse unit values that are not finite (nothing changes), and enumerations decode capped to
// their range, so a stored enumerator always has a label and a GLSL form.

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"
#include "shaders/core/CStageAdjustmentTable.h"
#include "shaders/flowfield/CShaderTestAdjustments.h"

namespace QV::Shaders {

class CXDoGPass : public CShaderTestAdjustments {
public:
  struct sAdjustmentsEnable {
    bool phi = true;
  };
  struct sRanges {
    QV::Math::CVector2<float> phi;
  };
  static const sRanges s_ranges;

  CXDoGPass();
  ~CXDoGPass() override;

  // "%@ xDoG Phi": store, retire, Process().
  QV_STAGE_SETTING_DECLARATIONS(Phi, float);

  QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES;
  virtual void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                              const sAdjustmentsEnable& enable);

  sAdjustmentsEnable m_adjustmentsEnable;
  float m_phi = 0.1f;

private:
  // The rules of the settings, in the order of their names.
  static const CStageAdjustmentTable<CXDoGPass>& AdjustmentTable();
};

class CXDoGPass0 : public CShaderTestAdjustments {
public:
  // The colour space of the input; no generator reads it.
  enum class EInputType : std::int32_t { Lab = 0, Luv = 1, IPT = 2, LabHK = 3, ICtCp = 4 };
  static constexpr int kInputTypeMaximum = 4;
  // The offset added to the filtered difference (the GLSL function xDogOffset).
  enum class EOffsetEquation : std::int32_t { None = 0, V = 1, ClampV = 2, C0MinusK = 3, MinusK = 4 };
  static constexpr int kOffsetEquationMaximum = 4;

  struct sAdjustmentsEnable {
    bool inputType = true;
    bool sigmaE = true;  // SigmaE and SigmaE K
    bool p = true;
    bool offset = true;     // equation, cutoff and K
    bool nonlinear = true;  // in and out
  };
  struct sRanges {
    QV::Math::CVector2<float> sigmaE;
    QV::Math::CVector2<float> sigmaEK;
    QV::Math::CVector2<float> p;
    QV::Math::CVector2<float> offsetK;
  };
  static const sRanges s_ranges;

  CXDoGPass0();
  ~CXDoGPass0() override;

  // "%@ xDoG Pass0 Input Type": store, Process() (no program reads it).
  QV_STAGE_SETTING_DECLARATIONS(InputType, EInputType);

  QV_STAGE_SETTING_DECLARATIONS(SigmaE, float);

  QV_STAGE_SETTING_DECLARATIONS(SigmaEK, float);

  QV_STAGE_SETTING_DECLARATIONS(P, float);

  QV_STAGE_SETTING_DECLARATIONS(OffsetEquation, EOffsetEquation);

  // The cutoff travels undecoded: its unit value is the cutoff.
  // Store; while the equation uses it (V, Clamp V) "uOffsetCutoff" on every attached slot; Process().
  QV_STAGE_SETTING_DECLARATIONS(OffsetCutoff, float);

  // Store; while the equation uses it (all but None) "uOffsetK" on every attached slot; Process().
  QV_STAGE_SETTING_DECLARATIONS(OffsetK, float);

  float EncodeNonlinearInEnable() const;
  void DecodeAdjustmentNonlinearInEnable(float unitValue);
  float EncodeNonlinearOutEnable() const;
  void DecodeAdjustmentNonlinearOutEnable(float unitValue);

  QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES;
  virtual void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                              const sAdjustmentsEnable& enable);

  // GLSL of the offset equation, for the programs that take this stage.
  // The declarations of the equation's uniforms: uOffsetCutoff (V, Clamp V), uOffsetK (all but None).
  QV::Graphics::CSource Uniforms() const;
  // "<type> xDogOffset(...)" for the equation; type is the GLSL type of the filtered value (float or a
  // vector, compared component by component); empty for None.
  QV::Graphics::CSource Function(const std::string& type) const;
  // "xDogOffset(<the arguments the equation takes>)"; empty for None.
  QV::Graphics::CSource FunctionCall(const std::string& c0, const std::string& cutoff, const std::string& k,
                                     const std::string& totalWeight) const;
  // Sets the equation's uniforms on the program; nothing for an empty slot.
  void SetUniforms(QV::Graphics::IShaderProgram*& program) const;

  bool UsesCutoff() const;
  bool UsesK() const;

  sAdjustmentsEnable m_adjustmentsEnable;
  float m_sigmaE = 1.0f;
  float m_sigmaEK = 1.6f;
  float m_p = 61.3635f;
  float m_offsetCutoff = 0.0f;
  float m_offsetK = 0.5f;
  EInputType m_inputType = EInputType::Lab;
  EOffsetEquation m_offsetEquation = EOffsetEquation::None;
  bool m_nonlinearInEnable = true;
  bool m_nonlinearOutEnable = true;

private:
  static const CStageAdjustmentTable<CXDoGPass0>& AdjustmentTable();
};

class CXDoGPass1 : public CShaderTestAdjustments {
public:
  struct sAdjustmentsEnable {
    bool sigmaM = true;
    bool epsilon = true;
  };
  struct sRanges {
    QV::Math::CVector2<float> sigmaM;
    QV::Math::CVector2<float> epsilon;
  };
  static const sRanges s_ranges;

  CXDoGPass1();
  ~CXDoGPass1() override;

  QV_STAGE_SETTING_DECLARATIONS(SigmaM, float);

  QV_STAGE_SETTING_DECLARATIONS(Epsilon, float);

  QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES;
  virtual void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                              const sAdjustmentsEnable& enable);

  sAdjustmentsEnable m_adjustmentsEnable;
  float m_sigmaM = 4.0f;
  float m_epsilon = 0.0f;

private:
  static const CStageAdjustmentTable<CXDoGPass1>& AdjustmentTable();
};

}  // namespace QV::Shaders
