#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/flowfield/QVXDoG.h"
#include "shaders/flowfield/tests/FakeShaderSets.h"

namespace QV::Shaders {
namespace CXDoGStagesTests {

using QV::Foundation::CLogCapture;
using Testing::CFakeShaderSets;
using Testing::CFakeShaderSetsShaderProgram;
using Testing::sFakeRegistry;
using Strings = std::vector<std::string>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Strings Names(const AdjustmentList& list) {
  Strings names;
  for (const sAdjustmentListEntry& entry : list) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.group, AdjustmentGroup{"G"});
  }
  return names;
}

template <class Stage>
Strings Listed(const Stage& stage) {
  AdjustmentList list;
  stage.AddAdjustments(list, "L", AdjustmentGroup{"G"});
  return Names(list);
}

template <class Stage>
sFakeRegistry Registered(Stage& stage) {
  sFakeRegistry registry;
  stage.AddValueDescriptionAdjustmentBlocks(registry.DescriptionCallback(), "L");
  stage.AddDescriptionValueAdjustmentBlocks(registry.ValueCallback(), "L");
  stage.AddGetAdjustmentBlocks(registry.GetterCallback(), "L");
  stage.AddSetAdjustmentBlocks(registry.SetterCallback(), "L");
  return registry;
}

// Every stage publishes its names in its fixed order; the non-switch ones also get the two text closures.
TEST(CXDoGStagesTest, NamesAndOrderOfEveryStage) {
  struct sExpected {
    std::string stage;
    Strings all;
    Strings described;
  };
  struct sActual {
    Strings listed;
    Strings getters;
    Strings descriptions;
  };
  CXDoGPass pass;
  CXDoGPass0 pass0;
  CXDoGPass1 pass1;
  CXDoGInput input;
  CXDoGInputHue hue;
  CXDoGInputSaturation saturation;
  CXDoGInputValue value;
  const auto run = [](auto& stage) {
    sFakeRegistry registry = Registered(stage);
    return sActual{Listed(stage), registry.getterOrder, registry.descriptionOrder};
  };
  const std::vector<std::pair<sExpected, sActual>> cases = {
      {{"pass", {"L xDoG Phi"}, {"L xDoG Phi"}}, run(pass)},
      {{"pass0",
        {"L xDoG Pass0 Input Type", "L xDoG Pass0 SigmaE", "L xDoG Pass0 SigmaE K", "L xDoG Pass0 P",
         "L xDoG Pass0 Offset Equation", "L xDoG Pass0 Offset Cutoff", "L xDoG Pass0 Offset K",
         "L xDoG Pass0 Nonlinear In On/Off", "L xDoG Pass0 Nonlinear Out On/Off"},
        {"L xDoG Pass0 Input Type", "L xDoG Pass0 SigmaE", "L xDoG Pass0 SigmaE K", "L xDoG Pass0 P",
         "L xDoG Pass0 Offset Equation", "L xDoG Pass0 Offset Cutoff", "L xDoG Pass0 Offset K"}},
       run(pass0)},
      {{"pass1", {"L xDoG SigmaM", "L xDoG Epsilon"}, {"L xDoG SigmaM", "L xDoG Epsilon"}}, run(pass1)},
      {{"input",
        {"L xDoG Input On/Off", "L xDoG Input Invert On/Off", "L xDoG Input Exponent"},
        {"L xDoG Input Exponent"}},
       run(input)},
      {{"hue",
        {"L Hue xDoG Input On/Off", "L Hue xDoG Input Invert On/Off", "L Hue xDoG Input Exponent",
         "L Hue xDoG Input Type", "L Hue xDoG Input Normalize"},
        {"L Hue xDoG Input Exponent", "L Hue xDoG Input Type"}},
       run(hue)},
      {{"saturation",
        {"L Saturation xDoG Input On/Off", "L Saturation xDoG Input Invert On/Off",
         "L Saturation xDoG Input Exponent", "L Saturation xDoG Input Type"},
        {"L Saturation xDoG Input Exponent", "L Saturation xDoG Input Type"}},
       run(saturation)},
      {{"value",
        {"L Value xDoG Input On/Off", "L Value xDoG Input Invert On/Off", "L Value xDoG Input Exponent",
         "L Value xDoG Input Type"},
        {"L Value xDoG Input Exponent", "L Value xDoG Input Type"}},
       run(value)},
  };
  for (const auto& [expected, actual] : cases) {
    EXPECT_EQ(actual.listed, expected.all) << expected.stage;
    EXPECT_EQ(actual.getters, expected.all) << expected.stage;
    EXPECT_EQ(actual.descriptions, expected.described) << expected.stage;
  }
}

TEST(CXDoGStagesTest, EnableRecordsGovernLaterRegistrations) {
  CXDoGPass0 pass0;
  AdjustmentList list;
  CXDoGPass0::sAdjustmentsEnable enable;
  enable.sigmaE = false;
  enable.nonlinear = false;
  pass0.AddAdjustments(list, "L", AdjustmentGroup{"G"}, enable);
  EXPECT_EQ(Names(list), (Strings{"L xDoG Pass0 Input Type", "L xDoG Pass0 P", "L xDoG Pass0 Offset Equation",
                                  "L xDoG Pass0 Offset Cutoff", "L xDoG Pass0 Offset K"}));
  EXPECT_EQ(Registered(pass0).setterOrder, Names(list));

  // The specialisation's own record decides the inherited adjustments too.
  CXDoGInputHue hue;
  CXDoGInputHue::sAdjustmentsEnable hueEnable;
  hueEnable.onOffInvert = false;
  list.clear();
  hue.AddAdjustments(list, "L", AdjustmentGroup{"G"}, hueEnable);
  EXPECT_EQ(Names(list), (Strings{"L Hue xDoG Input Exponent", "L Hue xDoG Input Type", "L Hue xDoG Input Normalize"}));
  EXPECT_FALSE(hue.CXDoGInput::m_adjustmentsEnable.onOffInvert);
  hueEnable = {false, false, false};
  list.clear();
  hue.AddAdjustments(list, "L", AdjustmentGroup{"G"}, hueEnable);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(Registered(hue).setterOrder.empty());
}

TEST(CXDoGStagesTest, RangesAndInitialUnitValues) {
  EXPECT_EQ(CXDoGPass::s_ranges.phi, (Math::CVector2<float>(0.01f, 1.0f)));
  EXPECT_EQ(CXDoGPass0::s_ranges.sigmaE, (Math::CVector2<float>(0.1f, 5.0f)));
  EXPECT_EQ(CXDoGPass0::s_ranges.sigmaEK, (Math::CVector2<float>(1.01f, 10.0f)));
  EXPECT_EQ(CXDoGPass0::s_ranges.p, (Math::CVector2<float>(0.0f, 400.0f)));
  EXPECT_EQ(CXDoGPass0::s_ranges.offsetK, (Math::CVector2<float>(-2.0f, 2.0f)));
  EXPECT_EQ(CXDoGPass1::s_ranges.sigmaM, (Math::CVector2<float>(1.0f, 20.0f)));
  EXPECT_EQ(CXDoGPass1::s_ranges.epsilon, (Math::CVector2<float>(0.0f, 100.0f)));
  EXPECT_EQ(CXDoGInput::s_ranges.exponent, (Math::CVector2<float>(0.0f, 2.0f)));

  CXDoGPass pass;
  CXDoGPass0 pass0;
  CXDoGPass1 pass1;
  CXDoGInputHue hue;
  CXDoGInputSaturation saturation;
  CXDoGInputValue value;
  struct sCase {
    const char* name;
    float actual;
    float expected;
  };
  const sCase cases[] = {
      {"phi", pass.EncodePhi(), (0.1f - 0.01f) / 0.99f},
      {"sigmaE", pass0.EncodeSigmaE(), 0.9f / 4.9f},
      {"sigmaE K", pass0.EncodeSigmaEK(), (1.6f - 1.01f) / 8.99f},
      {"p", pass0.EncodeP(), 61.3635f / 400.0f},
      {"cutoff", pass0.EncodeOffsetCutoff(), 0.0f},
      {"offset K", pass0.EncodeOffsetK(), 2.5f / 4.0f},
      {"input type", pass0.EncodeInputType(), 0.5f / 5.0f},
      {"equation", pass0.EncodeOffsetEquation(), 0.5f / 5.0f},
      {"nonlinear in", pass0.EncodeNonlinearInEnable(), 1.0f},
      {"nonlinear out", pass0.EncodeNonlinearOutEnable(), 1.0f},
      {"sigmaM", pass1.EncodeSigmaM(), 3.0f / 19.0f},
      {"epsilon", pass1.EncodeEpsilon(), 0.0f},
      {"exponent", hue.EncodeExponent(), 0.5f},
      {"hue on", hue.EncodeEnable(), 0.0f},
      {"hue type", hue.EncodeType(), 0.5f},
      {"hue normalize", hue.EncodeNormalize(), 0.0f},
      {"saturation type", saturation.EncodeType(), 2.5f / 3.0f},
      {"saturation on", saturation.EncodeEnable(), 0.0f},
      {"value type", value.EncodeType(), 1.5f / 3.0f},
      {"value on", value.EncodeEnable(), 1.0f},
      {"value invert", value.EncodeInvertEnable(), 0.0f},
  };
  for (const sCase& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-6f) << c.name;
}

TEST(CXDoGStagesTest, EnumerationLabelsAndTexts) {
  const Strings inputTypes = {"Lab", "Luv", "IPT", "Lab HK", "ICtCp"};
  const Strings equations = {"None", "V", "Clamp V", "C0 - K", "-K"};
  for (int i = 0; i < 5; ++i) {
    const float unit = (i + 0.5f) / 5.0f;
    EXPECT_EQ(CXDoGPass0::DescriptionInputType(unit), inputTypes[i]);
    EXPECT_NEAR(CXDoGPass0::ValueInputType(inputTypes[i]), unit, 1e-6f);
    EXPECT_EQ(CXDoGPass0::DescriptionOffsetEquation(unit), equations[i]);
    EXPECT_NEAR(CXDoGPass0::ValueOffsetEquation(equations[i]), unit, 1e-6f);
  }
  const Strings saturation = {"XXX", "Nonlinear xDoG", "Linear xDoG"};
  const Strings value = {"Nonlinear", "Linear", "XXX"};
  for (int i = 0; i < 3; ++i) {
    const float unit = (i + 0.5f) / 3.0f;
    EXPECT_EQ(CXDoGInputSaturation::DescriptionType(unit), saturation[i]);
    EXPECT_EQ(CXDoGInputValue::DescriptionType(unit), value[i]);
  }
  // The hue has one type: every unit value is it.
  for (float unit : {0.0f, 0.3f, 0.99f, 1.0f}) {
    EXPECT_EQ(CXDoGInputHue::DecodeType(unit), CXDoGInputHue::EType::ColorSpace);
    EXPECT_EQ(CXDoGInputHue::DescriptionType(unit), "XXX");
  }
  // Floats are described as their decoded values; the cutoff as the unit value itself.
  EXPECT_EQ(CXDoGPass0::DescriptionP(0.5f), "200.0000000");
  EXPECT_NEAR(CXDoGPass0::ValueP("100"), 0.25f, 1e-6f);
  EXPECT_EQ(CXDoGPass0::DescriptionOffsetCutoff(0.25f), "0.2500000");
  EXPECT_NEAR(CXDoGPass0::ValueOffsetCutoff("0.25"), 0.25f, 1e-6f);
  EXPECT_EQ(CXDoGPass0::DecodeOffsetCutoff(0.25f), 0.25f);
  // A text that is no label gives 0, which selects the first value.
  EXPECT_EQ(CXDoGPass0::ValueOffsetEquation("Nope"), 0.0f);
  EXPECT_EQ(CXDoGPass0::DecodeOffsetEquation(0.0f), CXDoGPass0::EOffsetEquation::None);
}

// Which setters retire the programs, which forward a uniform, and that each calls Process exactly once per
// effective change.
template <class Stage>
class CCountingStage : public Stage {
public:
  void Process() override { ++processed; }
  int processed = 0;
};

TEST(CXDoGStagesTest, SettersRetireForwardOrStoreOnly) {
  CFakeShaderSets sets;
  CFakeShaderSetsShaderProgram a("a", sets);
  CCountingStage<CXDoGPass0> pass0;
  pass0.Shader(&sets, {&a});
  sFakeRegistry registry = Registered(pass0);

  struct sCase {
    const char* name;
    float unit;
    Strings calls;
  };
  const Strings retire = {"delete a", "changed"};
  const std::vector<sCase> cases = {
      // The input type shapes no program.
      {"L xDoG Pass0 Input Type", 0.9f, {}},
      {"L xDoG Pass0 SigmaE", 0.5f, retire},
      {"L xDoG Pass0 SigmaE K", 0.5f, retire},
      {"L xDoG Pass0 P", 0.5f, retire},
      // Equation None: stored, forwarded to no program.
      {"L xDoG Pass0 Offset Cutoff", 0.25f, {}},
      {"L xDoG Pass0 Offset K", 0.75f, {}},
      // V uses both.
      {"L xDoG Pass0 Offset Equation", 0.3f, retire},
      {"L xDoG Pass0 Offset Cutoff", 0.5f, {"a.Uniform1f uOffsetCutoff 0.5"}},
      {"L xDoG Pass0 Offset K", 0.25f, {"a.Uniform1f uOffsetK -1.0"}},
      // -K uses K only.
      {"L xDoG Pass0 Offset Equation", 0.9f, retire},
      {"L xDoG Pass0 Offset Cutoff", 0.125f, {}},
      {"L xDoG Pass0 Offset K", 0.5f, {"a.Uniform1f uOffsetK 0.0"}},
      {"L xDoG Pass0 Nonlinear In On/Off", 0.0f, retire},
      {"L xDoG Pass0 Nonlinear Out On/Off", 0.2f, retire},
  };
  int expectedProcessed = 0;
  for (const sCase& c : cases) {
    sets.calls.clear();
    registry.setters.at(c.name)(c.unit);
    ++expectedProcessed;
    EXPECT_EQ(sets.calls, c.calls) << c.name;
    EXPECT_EQ(pass0.processed, expectedProcessed) << c.name;
    // The same value again changes nothing.
    sets.calls.clear();
    registry.setters.at(c.name)(c.unit);
    EXPECT_TRUE(sets.calls.empty()) << c.name;
    EXPECT_EQ(pass0.processed, expectedProcessed) << c.name;
  }
  EXPECT_EQ(pass0.m_inputType, CXDoGPass0::EInputType::ICtCp);
  EXPECT_EQ(pass0.m_offsetEquation, CXDoGPass0::EOffsetEquation::MinusK);
  EXPECT_EQ(pass0.m_offsetCutoff, 0.125f);
  EXPECT_FALSE(pass0.m_nonlinearInEnable);
  EXPECT_FALSE(pass0.m_nonlinearOutEnable);
}

TEST(CXDoGStagesTest, InputChannelSetters) {
  CFakeShaderSets sets;
  CFakeShaderSetsShaderProgram a("a", sets);
  CCountingStage<CXDoGInputSaturation> saturation;
  saturation.Shader(&sets, {&a});
  // Off: a type change is stored without retiring.
  saturation.DecodeAdjustmentType(0.5f);
  EXPECT_EQ(saturation.m_type, CXDoGInputSaturation::EType::NonlinearXDoG);
  EXPECT_TRUE(sets.calls.empty());
  saturation.DecodeAdjustmentEnable(1.0f);
  EXPECT_EQ(sets.calls, (Strings{"delete a", "changed"}));
  sets.calls.clear();
  saturation.DecodeAdjustmentType(0.0f);
  EXPECT_EQ(sets.calls, (Strings{"delete a", "changed"}));
  // Invert and exponent reach the program only through SetUniforms.
  sets.calls.clear();
  saturation.DecodeAdjustmentInvertEnable(1.0f);
  saturation.DecodeAdjustmentExponent(1.0f);
  EXPECT_TRUE(sets.calls.empty());
  EXPECT_EQ(saturation.processed, 5);
  EXPECT_EQ(saturation.m_exponent, 2.0f);
}

TEST(CXDoGStagesTest, NotANumberIsRefusedAndEnumerationsAreCapped) {
  CFakeShaderSets sets;
  CFakeShaderSetsShaderProgram a("a", sets);
  CCountingStage<CXDoGPass0> pass0;
  pass0.Shader(&sets, {&a});
  CLogCapture capture;
  pass0.DecodeAdjustmentSigmaE(kNaN);
  pass0.DecodeAdjustmentOffsetEquation(kNaN);
  pass0.DecodeAdjustmentOffsetCutoff(kNaN);
  pass0.DecodeAdjustmentNonlinearInEnable(std::numeric_limits<float>::infinity());
  EXPECT_EQ(pass0.processed, 0);
  EXPECT_TRUE(sets.calls.empty());
  EXPECT_EQ(pass0.m_sigmaE, 1.0f);
  EXPECT_EQ(pass0.m_offsetCutoff, 0.0f);
  EXPECT_FALSE(capture.Lines().empty());

  // Beyond the range in both directions: the first and the last enumerator.
  pass0.DecodeAdjustmentOffsetEquation(7.0f);
  EXPECT_EQ(pass0.m_offsetEquation, CXDoGPass0::EOffsetEquation::MinusK);
  pass0.DecodeAdjustmentOffsetEquation(-3.0f);
  EXPECT_EQ(pass0.m_offsetEquation, CXDoGPass0::EOffsetEquation::None);
  CXDoGInputValue value;
  value.DecodeAdjustmentType(1e9f);
  EXPECT_EQ(value.m_type, CXDoGInputValue::EType::ColorSpace);
}

TEST(CXDoGStagesTest, OffsetEquationTextsAndUniforms) {
  CXDoGPass0 pass0;
  EXPECT_EQ(pass0.Uniforms().Text(), "");
  EXPECT_EQ(pass0.Function("float").Text(), "");
  EXPECT_EQ(pass0.FunctionCall("c", "x", "k", "w").Text(), "");
  struct sCase {
    CXDoGPass0::EOffsetEquation equation;
    std::string uniforms;
    std::string call;
    std::string header;
  };
  const sCase cases[] = {
      {CXDoGPass0::EOffsetEquation::V, "uniform float uOffsetCutoff;\nuniform float uOffsetK;\n",
       "xDogOffset(c, x, k, w)", "float xDogOffset(float c0, float cutoff, float k, float totalWeight)\n"},
      {CXDoGPass0::EOffsetEquation::ClampV, "uniform float uOffsetCutoff;\nuniform float uOffsetK;\n",
       "xDogOffset(c, x, k, w)", "float xDogOffset(float c0, float cutoff, float k, float totalWeight)\n"},
      {CXDoGPass0::EOffsetEquation::C0MinusK, "uniform float uOffsetK;\n", "xDogOffset(c, k, w)",
       "float xDogOffset(float c0, float k, float totalWeight)\n"},
      {CXDoGPass0::EOffsetEquation::MinusK, "uniform float uOffsetK;\n", "xDogOffset(k, w)",
       "float xDogOffset(float k, float totalWeight)\n"},
  };
  for (const sCase& c : cases) {
    pass0.m_offsetEquation = c.equation;
    EXPECT_EQ(pass0.Uniforms().Text(), c.uniforms);
    EXPECT_EQ(pass0.FunctionCall("c", "x", "k", "w").Text(), c.call);
    EXPECT_EQ(pass0.Function("float").Text().rfind(c.header, 0), 0u) << pass0.Function("float").Text();
  }

  CoreTests::Events events;
  CoreTests::CRecordingProgram recording("p", events);
  QV::Graphics::IShaderProgram* program = &recording;
  pass0.m_offsetCutoff = 0.25f;
  pass0.m_offsetK = -0.5f;
  pass0.m_offsetEquation = CXDoGPass0::EOffsetEquation::V;
  pass0.SetUniforms(program);
  EXPECT_EQ(events, (CoreTests::Events{"uniform p uOffsetCutoff 0.25", "uniform p uOffsetK -0.5"}));
  QV::Graphics::IShaderProgram* empty = nullptr;
  pass0.SetUniforms(empty);
  EXPECT_EQ(events.size(), 2u);
}

TEST(CXDoGStagesTest, ChannelUniforms) {
  CoreTests::Events events;
  CoreTests::CRecordingProgram recording("p", events);
  QV::Graphics::IShaderProgram* program = &recording;

  CXDoGInputHue hue;
  hue.m_enable = true;
  hue.m_normalize = true;
  hue.SetUniforms(program, false);
  hue.SetUniforms(program, true);
  CXDoGInputSaturation saturation;
  saturation.m_enable = true;
  saturation.m_type = CXDoGInputSaturation::EType::ColorSpace;
  saturation.SetUniforms(program, true);
  saturation.m_type = CXDoGInputSaturation::EType::LinearXDoG;
  saturation.m_invertEnable = true;
  saturation.SetUniforms(program, true);
  CXDoGInputValue value;
  value.m_exponent = 0.5f;
  value.SetUniforms(program);
  EXPECT_EQ(events, (CoreTests::Events{
                        "uniform p uHue 1.0", "uniform p uHueInvert 0.0", "uniform p uHueExponent 1.0",
                        "uniform p uHueNormalize 1.0", "uniform p uHue 0.0", "uniform p uHueInvert 0.0",
                        "uniform p uHueExponent 1.0", "uniform p uHueNormalize 1.0", "uniform p uSaturation 0.0",
                        "uniform p uSaturationInvert 0.0", "uniform p uSaturationExponent 1.0",
                        "uniform p uSaturation 3.0", "uniform p uSaturationInvert 1.0",
                        "uniform p uSaturationExponent 1.0", "uniform p uValue 2.0", "uniform p uValueInvert 0.0",
                        "uniform p uValueExponent 0.5"}));
}

}  // namespace CXDoGStagesTests
}  // namespace QV::Shaders
