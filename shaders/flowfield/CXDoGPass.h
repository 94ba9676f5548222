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
#include "math/CVector.h"
#include "shaders/flowfield/CShaderTestAdjustments.h"

namespace QV::Graphics {
class IShaderProgram;
}

namespace QV::Shaders {

template <class Stage>
class CStageAdjustmentTable;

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

  float EncodePhi() const;
  static float EncodePhi(float phi);
  static float DecodePhi(float unitValue);
  static std::string DescriptionPhi(float unitValue);
  static float ValuePhi(std::string_view text);
  // "%@ xDoG Phi": store, retire, Process().
  void DecodeAdjustmentPhi(float unitValue);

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

  float EncodeInputType() const;
  static float EncodeInputType(EInputType type);
  static EInputType DecodeInputType(float unitValue);
  static std::string DescriptionInputType(float unitValue);
  static float ValueInputType(std::string_view text);
  // "%@ xDoG Pass0 Input Type": store, Process() (no program reads it).
  void DecodeAdjustmentInputType(float unitValue);

  float EncodeSigmaE() const;
  static float EncodeSigmaE(float sigmaE);
  static float DecodeSigmaE(float unitValue);
  static std::string DescriptionSigmaE(float unitValue);
  static float ValueSigmaE(std::string_view text);
  void DecodeAdjustmentSigmaE(float unitValue);

  float EncodeSigmaEK() const;
  static float EncodeSigmaEK(float sigmaEK);
  static float DecodeSigmaEK(float unitValue);
  static std::string DescriptionSigmaEK(float unitValue);
  static float ValueSigmaEK(std::string_view text);
  void DecodeAdjustmentSigmaEK(float unitValue);

  float EncodeP() const;
  static float EncodeP(float p);
  static float DecodeP(float unitValue);
  static std::string DescriptionP(float unitValue);
  static float ValueP(std::string_view text);
  void DecodeAdjustmentP(float unitValue);

  float EncodeOffsetEquation() const;
  static float EncodeOffsetEquation(EOffsetEquation equation);
  static EOffsetEquation DecodeOffsetEquation(float unitValue);
  static std::string DescriptionOffsetEquation(float unitValue);
  static float ValueOffsetEquation(std::string_view text);
  void DecodeAdjustmentOffsetEquation(float unitValue);

  // The cutoff travels undecoded: its unit value is the cutoff.
  float EncodeOffsetCutoff() const;
  static float EncodeOffsetCutoff(float cutoff);
  static float DecodeOffsetCutoff(float unitValue);
  static std::string DescriptionOffsetCutoff(float unitValue);
  static float ValueOffsetCutoff(std::string_view text);
  // Store; while the equation uses it (V, Clamp V) "uOffsetCutoff" on every attached slot; Process().
  void DecodeAdjustmentOffsetCutoff(float unitValue);

  float EncodeOffsetK() const;
  static float EncodeOffsetK(float k);
  static float DecodeOffsetK(float unitValue);
  static std::string DescriptionOffsetK(float unitValue);
  static float ValueOffsetK(std::string_view text);
  // Store; while the equation uses it (all but None) "uOffsetK" on every attached slot; Process().
  void DecodeAdjustmentOffsetK(float unitValue);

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

  float EncodeSigmaM() const;
  static float EncodeSigmaM(float sigmaM);
  static float DecodeSigmaM(float unitValue);
  static std::string DescriptionSigmaM(float unitValue);
  static float ValueSigmaM(std::string_view text);
  void DecodeAdjustmentSigmaM(float unitValue);

  float EncodeEpsilon() const;
  static float EncodeEpsilon(float epsilon);
  static float DecodeEpsilon(float unitValue);
  static std::string DescriptionEpsilon(float unitValue);
  static float ValueEpsilon(std::string_view text);
  void DecodeAdjustmentEpsilon(float unitValue);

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
