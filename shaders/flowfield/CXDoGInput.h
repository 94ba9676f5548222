#pragma once

// The parameter stages of the input channels of the XDoG line drawing: CXDoGInput (on/off, invert,
// exponent) and its specialisations for hue, saturation and value, which add a type (and, for hue, a
// normalize switch) and set the channel's uniforms of the colour-conversion program ("uHue", "uHueInvert",
// "uHueExponent", "uHueNormalize"; "uSaturation..."; "uValue...").
//
// A specialisation publishes its adjustments under the prefix composed as "<prefix> Hue", "<prefix>
// Saturation" or "<prefix> Value"; its own enable record governs the inherited adjustments too.
//
// Invert, exponent and normalize reach a program only through the owner's next SetUniforms; a type change
// retires the programs only while the channel is on, since only then does the program text depend on it.

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"
#include "shaders/core/CStageAdjustmentTable.h"
#include "shaders/flowfield/CShaderTestAdjustments.h"

namespace QV::Shaders {

class CXDoGInput : public CShaderTestAdjustments {
public:
  struct sAdjustmentsEnable {
    bool exponent = true;
    bool onOffInvert = true;
  };
  struct sRanges {
    QV::Math::CVector2<float> exponent;
  };
  static const sRanges s_ranges;

  CXDoGInput();
  ~CXDoGInput() override;

  // "%@ xDoG Input Exponent": store, Process().
  QV_STAGE_SETTING_DECLARATIONS(Exponent, float);

  // "%@ xDoG Input On/Off": store, retire, Process().
  float EncodeEnable() const;
  void DecodeAdjustmentEnable(float unitValue);
  // "%@ xDoG Input Invert On/Off": store, Process().
  float EncodeInvertEnable() const;
  void DecodeAdjustmentInvertEnable(float unitValue);

  QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES;
  void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,
                      const sAdjustmentsEnable& enable);

  sAdjustmentsEnable m_adjustmentsEnable;
  float m_exponent = 1.0f;
  bool m_enable = false;
  bool m_invertEnable = false;

private:
  // The rules of the settings, in the order of their names.
  static const CStageAdjustmentTable<CXDoGInput>& AdjustmentTable();
};

// The enable record of a specialisation: it governs the inherited adjustments too.
struct sXDoGInputAdjustmentsEnable {
  bool exponent = true;
  bool onOffInvert = true;
  bool type = true;  // the type (and, for hue, normalize)
};

// What every specialisation declares alike: its record, the coders and the setter of its type (EType), the
// registrars under the record, and the rules of its adjustments.
#define QV_XDOG_INPUT_SPECIALISATION_MEMBERS(Class)                                                         \
 public:                                                                                                    \
  using sAdjustmentsEnable = sXDoGInputAdjustmentsEnable;                                                   \
  QV_STAGE_SETTING_DECLARATIONS(Type, EType);                                                               \
  QV_SHADER_TEST_ADJUSTMENTS_OVERRIDES;                                                                     \
  void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group,        \
                      const sAdjustmentsEnable& enable);                                                    \
  sAdjustmentsEnable m_adjustmentsEnable;                                                                   \
                                                                                                            \
 private:                                                                                                   \
  static const CStageAdjustmentTable<Class>& AdjustmentTable();                                             \
                                                                                                            \
 public:

class CXDoGInputHue : public CXDoGInput {
public:
  enum class EType : std::int32_t { ColorSpace = 0 };
  static constexpr int kTypeMaximum = 0;
  QV_XDOG_INPUT_SPECIALISATION_MEMBERS(CXDoGInputHue)

  CXDoGInputHue();
  ~CXDoGInputHue() override;

  float EncodeNormalize() const;
  void DecodeAdjustmentNormalize(float unitValue);

  // The channel is used: on and not flag.
  bool Use(bool flag) const;
  // "uHue", "uHueInvert", "uHueExponent", "uHueNormalize"; nothing for an empty slot.
  void SetUniforms(QV::Graphics::IShaderProgram*& program, bool flag) const;

  EType m_type = EType::ColorSpace;
  bool m_normalize = false;
};

class CXDoGInputSaturation : public CXDoGInput {
public:
  enum class EType : std::int32_t { ColorSpace = 0, NonlinearXDoG = 1, LinearXDoG = 2 };
  static constexpr int kTypeMaximum = 2;
  QV_XDOG_INPUT_SPECIALISATION_MEMBERS(CXDoGInputSaturation)

  CXDoGInputSaturation();
  ~CXDoGInputSaturation() override;

  // The channel is used: on and (not flag or a type other than the colour space's chroma).
  bool Use(bool flag) const;
  // "uSaturation" (type + 1 when used, else 0), "uSaturationInvert", "uSaturationExponent".
  void SetUniforms(QV::Graphics::IShaderProgram*& program, bool flag) const;

  EType m_type = EType::LinearXDoG;
};

class CXDoGInputValue : public CXDoGInput {
public:
  enum class EType : std::int32_t { Nonlinear = 0, Linear = 1, ColorSpace = 2 };
  static constexpr int kTypeMaximum = 2;
  QV_XDOG_INPUT_SPECIALISATION_MEMBERS(CXDoGInputValue)

  // The value channel alone starts on.
  CXDoGInputValue();
  ~CXDoGInputValue() override;

  bool Use() const;
  // "uValue" (type + 1 when on, else 0), "uValueInvert", "uValueExponent".
  void SetUniforms(QV::Graphics::IShaderProgram*& program) const;

  EType m_type = EType::Linear;
};

#undef QV_XDOG_INPUT_SPECIALISATION_MEMBERS

}  // namespace QV::Shaders
