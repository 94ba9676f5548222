#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/flowfield/QVVariance.h"
#include "shaders/flowfield/tests/FakeShaderSets.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using Testing::CFakeShaderSets;
using Testing::CFakeShaderSetsShaderProgram;
using Testing::sFakeRegistry;
using Strings = std::vector<std::string>;

class CCountingVariance : public CVariance {
public:
  void Process() override { ++processed; }
  int processed = 0;
};

const Strings kAllNames = {"Fine Mask Variance On/Off",       "Fine Mask Variance Strength",
                           "Fine Mask Variance Invert On/Off", "Fine Mask Variance Eq Equation",
                           "Fine Mask Variance Eq Edge",       "Fine Mask Variance Eq Exponent",
                           "Fine Mask Variance Eq Sigma",      "Fine Mask Variance Eq Offset",
                           "Fine Mask Variance Min Dimension", "Fine Mask Variance Sigma"};

TEST(CVarianceTest, PublishesTenAdjustmentsInOrder) {
  CVariance variance;
  AdjustmentList list;
  variance.AddAdjustments(list, "Fine Mask", AdjustmentGroup{"Fine Mask"});
  Strings names;
  for (const auto& entry : list) names.push_back(entry.name);
  EXPECT_EQ(names, kAllNames);

  sFakeRegistry registry;
  variance.AddValueDescriptionAdjustmentBlocks(registry.DescriptionCallback(), "Fine Mask");
  variance.AddDescriptionValueAdjustmentBlocks(registry.ValueCallback(), "Fine Mask");
  variance.AddGetAdjustmentBlocks(registry.GetterCallback(), "Fine Mask");
  variance.AddSetAdjustmentBlocks(registry.SetterCallback(), "Fine Mask");
  EXPECT_EQ(registry.getterOrder, kAllNames);
  EXPECT_EQ(registry.setterOrder, kAllNames);
  const Strings described = {kAllNames[1], kAllNames[3], kAllNames[4], kAllNames[5],
                             kAllNames[6], kAllNames[7], kAllNames[8], kAllNames[9]};
  EXPECT_EQ(registry.descriptionOrder, described);
  EXPECT_EQ(registry.valueOrder, described);

  // Initial unit values, in the order of the names.
  const std::vector<float> initial = {0.0f, 0.0f, 0.0f, 2.5f / 3.0f, 0.125f, 0.096f, (0.0085f - 0.001f) / 0.019f,
                                      0.0f, 0.5f / 4.0f, 0.0f};
  for (std::size_t i = 0; i < kAllNames.size(); ++i)
    EXPECT_NEAR(registry.getters.at(kAllNames[i])(), initial[i], 1e-6f) << kAllNames[i];

  // Labels and texts.
  EXPECT_EQ(registry.descriptions.at(kAllNames[3])(0.1f), "Smoothstep");
  EXPECT_EQ(registry.descriptions.at(kAllNames[3])(0.5f), "Exponent");
  EXPECT_EQ(registry.descriptions.at(kAllNames[3])(0.9f), "Gaussian");
  EXPECT_NEAR(registry.values.at(kAllNames[3])("Exponent"), 0.5f, 1e-6f);
  EXPECT_EQ(registry.descriptions.at(kAllNames[8])(1.0f), "3.0000000");
  EXPECT_NEAR(registry.values.at(kAllNames[8])("2.7"), 2.5f / 4.0f, 1e-6f);
  EXPECT_EQ(registry.descriptions.at(kAllNames[4])(0.5f), "0.1000000");
  EXPECT_EQ(registry.descriptions.at(kAllNames[1])(0.25f), "0.2500000");

  // A record of all false publishes nothing, now and later.
  list.clear();
  variance.AddAdjustments(list, "Fine Mask", AdjustmentGroup{"Fine Mask"}, {false, false, false, false, false, false});
  EXPECT_TRUE(list.empty());
  sFakeRegistry none;
  variance.AddSetAdjustmentBlocks(none.SetterCallback(), "Fine Mask");
  EXPECT_TRUE(none.setterOrder.empty());

  EXPECT_EQ(CVariance::s_ranges.equationSigma, (Math::CVector2<float>(0.001f, 0.02f)));
  EXPECT_EQ(CVariance::s_ranges.sigma, (Math::CVector2<float>(0.0f, 2.5f)));
}

TEST(CVarianceTest, SettersActOnlyWhileTheMaskIsOn) {
  CFakeShaderSets sets;
  CFakeShaderSetsShaderProgram a("a", sets);
  CCountingVariance variance;
  variance.Shader(&sets, {&a});
  const Strings retire = {"delete a", "changed"};
  struct sCase {
    void (CVariance::*set)(float);
    float unit;
    Strings calls;
  };
  const std::vector<sCase> cases = {
      // Off: stored, nothing touched.
      {&CVariance::DecodeAdjustmentStrength, 0.5f, {}},
      {&CVariance::DecodeAdjustmentEquationSigma, 0.5f, {}},
      {&CVariance::DecodeAdjustmentSigma, 0.5f, {}},
      // Switching the mask retires either way.
      {&CVariance::DecodeAdjustmentEnable, 1.0f, retire},
      {&CVariance::DecodeAdjustmentStrength, 0.25f, {"a.Uniform1f uVarianceStrength 0.25"}},
      {&CVariance::DecodeAdjustmentEquationSigma, 0.0f, {"a.Uniform1f uVarianceExponentK -1.44269e+06"}},
      // Not the selected equation's uniforms.
      {&CVariance::DecodeAdjustmentEquationEdge, 0.5f, {}},
      {&CVariance::DecodeAdjustmentEquationExponent, 0.5f, {}},
      {&CVariance::DecodeAdjustmentEquationOffset, 0.5f, retire},
      {&CVariance::DecodeAdjustmentEquation, 0.0f, retire},
      {&CVariance::DecodeAdjustmentEquationEdge, 0.25f, {"a.Uniform1f uVarianceEdge 0.05"}},
      // The offset is not in the Smoothstep text.
      {&CVariance::DecodeAdjustmentEquationOffset, 0.0f, {}},
      {&CVariance::DecodeAdjustmentMinDimension, 0.9f, retire},
      {&CVariance::DecodeAdjustmentInvertEnable, 0.7f, retire},
      {&CVariance::DecodeAdjustmentSigma, 0.0f, retire},
      {&CVariance::DecodeAdjustmentEnable, 0.5f, retire},
  };
  int processed = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    sets.calls.clear();
    (variance.*cases[i].set)(cases[i].unit);
    EXPECT_EQ(sets.calls, cases[i].calls) << "case " << i;
    EXPECT_EQ(variance.processed, ++processed) << "case " << i;
    (variance.*cases[i].set)(cases[i].unit);
    EXPECT_EQ(variance.processed, processed) << "repeat of case " << i;
  }
  EXPECT_EQ(variance.m_minDimension, 3);
  EXPECT_TRUE(variance.m_invertEnable);
  EXPECT_FALSE(variance.m_enable);

  CLogCapture capture;
  variance.DecodeAdjustmentEquation(std::numeric_limits<float>::quiet_NaN());
  variance.DecodeAdjustmentStrength(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(variance.processed, processed);
  EXPECT_EQ(variance.m_equation, CVariance::EEquation::Smoothstep);
  variance.DecodeAdjustmentEquation(5.0f);
  EXPECT_EQ(variance.m_equation, CVariance::EEquation::Gaussian);
}

TEST(CVarianceTest, UniformsEquationAndValues) {
  CVariance variance;
  variance.m_enable = true;
  CoreTests::Events events;
  CoreTests::CRecordingProgram recording("p", events);
  QV::Graphics::IShaderProgram* program = &recording;
  variance.SetUniforms(program);
  EXPECT_EQ(events, (CoreTests::Events{"uniform p uVarianceExponentK -19968.1", "uniform p uVarianceStrength 0.0"}));
  EXPECT_EQ(variance.Uniforms().Text(), "uniform float uVarianceExponentK;\nuniform float uVarianceStrength;\n");

  struct sCase {
    CVariance::EEquation equation;
    bool invert;
    float offset;
    int minDimension;
    std::string text;
  };
  const sCase cases[] = {
      {CVariance::EEquation::Gaussian, false, 0.0f, 0,
       "mix(1.0, exp2(uVarianceExponentK * variance * variance), uVarianceStrength);\n"},
      {CVariance::EEquation::Gaussian, true, 0.05f, 0,
       "mix(1.0, 1.0 - exp2(uVarianceExponentK * (variance - 0.05) * (variance - 0.05)), uVarianceStrength);\n"},
      {CVariance::EEquation::Smoothstep, false, 0.05f, 0,
       "mix(1.0, 1.0 - smoothstep(0.0, uVarianceEdge, variance), uVarianceStrength);\n"},
      {CVariance::EEquation::Smoothstep, true, 0.0f, 0,
       "mix(1.0, smoothstep(0.0, uVarianceEdge, variance), uVarianceStrength);\n"},
      {CVariance::EEquation::Exponent, false, 0.0f, 2,
       "(0.222222 + (0.777778 * mix(1.0, 1.0 - pow(variance, uVarianceExponent), uVarianceStrength)));\n"},
      {CVariance::EEquation::Exponent, false, 0.025f, 0,
       "mix(1.0, 1.0 - pow(abs(variance - 0.025), uVarianceExponent), uVarianceStrength);\n"},
  };
  for (const sCase& c : cases) {
    variance.m_equation = c.equation;
    variance.m_invertEnable = c.invert;
    variance.m_equationOffset = c.offset;
    variance.m_minDimension = c.minDimension;
    EXPECT_EQ(variance.Equation(9).Text(), c.text);
  }

  CLogCapture capture;
  EXPECT_EQ(variance.Equation(8).Text(), "");
  EXPECT_EQ(variance.Equation(-3).Text(), "");
  variance.m_equation = static_cast<CVariance::EEquation>(7);
  EXPECT_EQ(variance.Equation(9).Text(), "");
  EXPECT_EQ(variance.Uniforms().Text(), "");
  EXPECT_GE(capture.Lines().size(), 3u);

  variance.m_enable = false;
  events.clear();
  variance.SetUniforms(program);
  EXPECT_TRUE(events.empty());
}

TEST(CVarianceTest, PartialVarianceStatements) {
  const std::string equal = CShaderPrograms::FragmentShaderPartialFunctionVarianceComputation("float", 5, 0.0).Text();
  EXPECT_NE(equal.find("    avg *= 0.2;\n"), std::string::npos) << equal;
  EXPECT_NE(equal.find("    variance *= 0.2;\n"), std::string::npos) << equal;
  EXPECT_NE(equal.find("v[4]"), std::string::npos);
  EXPECT_EQ(equal.find("v[5]"), std::string::npos);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionVarianceComputation("float", 1, 0.0).Text(), "");
  CLogCapture capture;
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionVarianceComputation("float", 4, 1.0).Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderPartialFunctionVarianceComputation("float", 0, 1.0).Text(), "");
}

}  // namespace
}  // namespace QV::Shaders
