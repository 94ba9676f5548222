#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "shaders/flowfield/QVStructureTensor.h"
#include "shaders/flowfield/tests/FakeShaderSets.h"

namespace QV::Shaders {
namespace CStructureTensorSobelTests {

using ESource = CStructureTensorSobel::ESource;
using Testing::CFakeShaderSets;
using Testing::CFakeShaderSetsShaderProgram;
using Testing::sFakeRegistry;
using Strings = std::vector<std::string>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class CStructureTensorSobelTest : public ::testing::Test {
protected:
  void SetUp() override { m_stage.Shader(&m_sets, {&m_slot}); }

  // Registers every kind of closure under the prefix "ST".
  sFakeRegistry Register() {
    sFakeRegistry registry;
    m_stage.AddValueDescriptionAdjustmentBlocks(registry.DescriptionCallback(), "ST");
    m_stage.AddDescriptionValueAdjustmentBlocks(registry.ValueCallback(), "ST");
    m_stage.AddGetAdjustmentBlocks(registry.GetterCallback(), "ST");
    m_stage.AddSetAdjustmentBlocks(registry.SetterCallback(), "ST");
    return registry;
  }

  CFakeShaderSets m_sets;
  CFakeShaderSetsShaderProgram m_slot{"sobel", m_sets};
  CStructureTensorSobel m_stage;
};

TEST_F(CStructureTensorSobelTest, AFreshStageHasItsDefaults) {
  EXPECT_EQ(m_stage.m_components, std::vector<int>{3});
  EXPECT_FLOAT_EQ(m_stage.m_tauR, 0.001f);
  EXPECT_EQ(m_stage.m_source, ESource::Components);
  EXPECT_FALSE(m_stage.m_scaleSobelEnable);
  EXPECT_TRUE(m_stage.m_adjustmentsEnable.source && m_stage.m_adjustmentsEnable.tauR &&
              m_stage.m_adjustmentsEnable.scaleSobelEnable);
  EXPECT_EQ(CStructureTensorSobel::s_ranges.tauR.x, 0.0f);
  EXPECT_EQ(CStructureTensorSobel::s_ranges.tauR.y, 0.004f);

  EXPECT_FLOAT_EQ(m_stage.EncodeSource(), 0.5f / 9.0f);
  EXPECT_FLOAT_EQ(m_stage.EncodeTauR(), 0.25f);
  EXPECT_EQ(m_stage.EncodeScaleSobelEnable(), 0.0f);
  const sFakeRegistry registry = Register();
  EXPECT_FLOAT_EQ(registry.getters.at("ST Source")(), 0.5f / 9.0f);
  EXPECT_FLOAT_EQ(registry.getters.at("ST TauR")(), 0.25f);
  EXPECT_EQ(registry.getters.at("ST Scale Sobel On/Off")(), 0.0f);
}

// Which names each registrar publishes for an enable record.
TEST_F(CStructureTensorSobelTest, RegistrarsPublishTheEnabledAdjustments) {
  struct sCase {
    CStructureTensorSobel::sAdjustmentsEnable enable;
    Strings listed;
    Strings described;  // value-to-description and description-to-value
  };
  const sCase cases[] = {
      {{true, true, true}, {"ST Source", "ST TauR", "ST Scale Sobel On/Off"}, {"ST Source", "ST TauR"}},
      {{true, false, true}, {"ST Source", "ST Scale Sobel On/Off"}, {"ST Source"}},
      {{false, true, false}, {"ST TauR"}, {"ST TauR"}},
      {{false, false, true}, {"ST Scale Sobel On/Off"}, {}},
      {{false, false, false}, {}, {}},
  };
  for (const sCase& c : cases) {
    AdjustmentList list;
    m_stage.AddAdjustments(list, "ST", {"ST"}, c.enable);
    Strings names;
    for (const sAdjustmentListEntry& entry : list) {
      names.push_back(entry.name);
      EXPECT_EQ(entry.group, AdjustmentGroup{"ST"});
    }
    EXPECT_EQ(names, c.listed);

    // The record stays in force for the three-argument form and for every registrar afterwards.
    AdjustmentList again;
    m_stage.AddAdjustments(again, "ST", {"ST"});
    EXPECT_EQ(again, list);
    const sFakeRegistry registry = Register();
    EXPECT_EQ(registry.descriptionOrder, c.described);
    EXPECT_EQ(registry.valueOrder, c.described);
    EXPECT_EQ(registry.getterOrder, c.listed);
    EXPECT_EQ(registry.setterOrder, c.listed);
  }
}

TEST_F(CStructureTensorSobelTest, ThePrefixIsSubstitutedAsText) {
  AdjustmentList list;
  m_stage.AddAdjustments(list, "%s %@", {"g"});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "%s %@ Source");
  EXPECT_EQ(list[2].name, "%s %@ Scale Sobel On/Off");
}

TEST_F(CStructureTensorSobelTest, SourceLabelsAndValues) {
  const char* labels[] = {"Components", "LAB", "LAB DE2000", "LAB HK",  "LAB DE2000 And HK",
                          "LUV",        "IPT", "ICtCp",      "ICtCp DE"};
  for (int value = 0; value <= 8; ++value) {
    const float unit = CStructureTensorSobel::EncodeSource(static_cast<ESource>(value));
    EXPECT_FLOAT_EQ(unit, (value + 0.5f) / 9.0f);
    EXPECT_EQ(CStructureTensorSobel::DecodeSource(unit), static_cast<ESource>(value));
    EXPECT_EQ(CStructureTensorSobel::DescriptionSource(unit), labels[value]);
    EXPECT_FLOAT_EQ(CStructureTensorSobel::ValueSource(labels[value]), unit);
  }
  EXPECT_EQ(CStructureTensorSobel::DescriptionSource(0.75f), "IPT");  // 9 * 0.75 = 6.75
  EXPECT_FLOAT_EQ(CStructureTensorSobel::ValueSource("ICtCp DE"), 8.5f / 9.0f);
  EXPECT_EQ(CStructureTensorSobel::ValueSource("Lab"), 0.0f);  // labels are case-sensitive
  EXPECT_EQ(CStructureTensorSobel::ValueSource(""), 0.0f);
}

// Decoding the source never leaves the nine sources, whatever the unit value.
TEST_F(CStructureTensorSobelTest, SourceDecodingIsRangeChecked) {
  struct sCase {
    float unit;
    ESource source;
    const char* description;
  };
  const sCase cases[] = {
      {0.0f, ESource::Components, "Components"},
      {0.11f, ESource::Components, "Components"},
      {0.12f, ESource::LAB, "LAB"},
      {1.0f, ESource::ICtCpDE, "ICtCp DE"},
      {3.5f, ESource::ICtCpDE, "ICtCp DE"},
      {kInfinity, ESource::ICtCpDE, "ICtCp DE"},
      {-0.05f, ESource::Components, "Components"},
      {-0.5f, ESource::Components, "Components"},
      {-kInfinity, ESource::Components, "Components"},
      {kNaN, ESource::Components, ""},
  };
  for (const sCase& c : cases) {
    EXPECT_EQ(CStructureTensorSobel::DecodeSource(c.unit), c.source) << c.unit;
    EXPECT_EQ(CStructureTensorSobel::DescriptionSource(c.unit), c.description) << c.unit;
  }
}

TEST_F(CStructureTensorSobelTest, TauRDescriptionsAndValues) {
  struct sCase {
    float unit;
    const char* description;
  };
  const sCase cases[] = {
      {0.25f, "0.0010000"}, {0.0f, "0.0000000"}, {1.0f, "0.0040000"}, {0.5f, "0.0020000"}, {2.0f, "0.0080000"},
  };
  for (const sCase& c : cases) {
    EXPECT_EQ(CStructureTensorSobel::DescriptionTauR(c.unit), c.description);
    EXPECT_NEAR(CStructureTensorSobel::ValueTauR(c.description), c.unit, 2e-6f);
  }
  EXPECT_FLOAT_EQ(CStructureTensorSobel::DecodeTauR(0.25f), 0.001f);
  EXPECT_FLOAT_EQ(CStructureTensorSobel::EncodeTauR(0.003f), 0.75f);
  EXPECT_EQ(CStructureTensorSobel::ValueTauR("garbage"), 0.0f);

  const sFakeRegistry registry = Register();
  EXPECT_EQ(registry.descriptions.at("ST TauR")(0.25f), "0.0010000");
  EXPECT_EQ(registry.descriptions.at("ST Source")(0.75f), "IPT");
  EXPECT_FLOAT_EQ(registry.values.at("ST Source")("LAB"), 1.5f / 9.0f);
  EXPECT_FLOAT_EQ(registry.values.at("ST TauR")("0.002"), 0.5f);
  EXPECT_EQ(registry.descriptions.count("ST Scale Sobel On/Off"), 0u);
  EXPECT_EQ(registry.values.count("ST Scale Sobel On/Off"), 0u);
}

TEST_F(CStructureTensorSobelTest, ASourceChangeRetiresTheProgramsOnce) {
  sFakeRegistry registry = Register();
  const float lab = CStructureTensorSobel::ValueSource("LAB");
  registry.setters.at("ST Source")(lab);
  EXPECT_EQ(m_stage.m_source, ESource::LAB);
  EXPECT_EQ(m_sets.calls, (Strings{"delete sobel", "changed"}));
  EXPECT_FLOAT_EQ(registry.getters.at("ST Source")(), lab);

  m_sets.calls.clear();
  registry.setters.at("ST Source")(lab);
  registry.setters.at("ST Source")(0.12f);  // the same cell
  EXPECT_TRUE(m_sets.calls.empty());

  EXPECT_TRUE(m_stage.DecodeAdjustmentSource(1.0f));
  EXPECT_FALSE(m_stage.DecodeAdjustmentSource(5.0f));
  EXPECT_EQ(m_stage.m_source, ESource::ICtCpDE);
  EXPECT_EQ(m_sets.calls, (Strings{"delete sobel", "changed"}));
}

TEST_F(CStructureTensorSobelTest, NonFiniteUnitValuesAreRefused) {
  m_stage.DecodeAdjustmentSource(CStructureTensorSobel::EncodeSource(ESource::IPT));
  m_stage.DecodeAdjustmentScaleSobelEnable(1.0f);
  m_sets.calls.clear();
  for (float bad : {kNaN, kInfinity, -kInfinity}) {
    EXPECT_FALSE(m_stage.DecodeAdjustmentSource(bad));
    EXPECT_FALSE(m_stage.DecodeAdjustmentTauR(bad));
    EXPECT_FALSE(m_stage.DecodeAdjustmentScaleSobelEnable(bad));
  }
  EXPECT_EQ(m_stage.m_source, ESource::IPT);
  EXPECT_FLOAT_EQ(m_stage.m_tauR, 0.001f);
  EXPECT_TRUE(m_stage.m_scaleSobelEnable);
  EXPECT_TRUE(m_sets.calls.empty());
}

TEST_F(CStructureTensorSobelTest, TauRIsStoredAndNeverRetires) {
  sFakeRegistry registry = Register();
  registry.setters.at("ST TauR")(0.5f);
  EXPECT_FLOAT_EQ(m_stage.m_tauR, 0.002f);
  EXPECT_TRUE(m_sets.calls.empty());
  EXPECT_FLOAT_EQ(registry.getters.at("ST TauR")(), 0.5f);

  // Within 1e-6 in unit space is the same value.
  EXPECT_FALSE(m_stage.DecodeAdjustmentTauR(0.5000005f));
  EXPECT_FLOAT_EQ(m_stage.m_tauR, 0.002f);
  EXPECT_TRUE(m_stage.DecodeAdjustmentTauR(0.500002f));
  // Outside [0, 1] the value leaves the range, as documented.
  EXPECT_TRUE(m_stage.DecodeAdjustmentTauR(1.5f));
  EXPECT_FLOAT_EQ(m_stage.m_tauR, 0.006f);
  EXPECT_TRUE(m_sets.calls.empty());
}

TEST_F(CStructureTensorSobelTest, TheScaleSobelSwitchRetiresWhenItFlips) {
  sFakeRegistry registry = Register();
  registry.setters.at("ST Scale Sobel On/Off")(0.5f);
  EXPECT_FALSE(m_stage.m_scaleSobelEnable);
  EXPECT_TRUE(m_sets.calls.empty());

  registry.setters.at("ST Scale Sobel On/Off")(1.0f);
  EXPECT_TRUE(m_stage.m_scaleSobelEnable);
  EXPECT_EQ(registry.getters.at("ST Scale Sobel On/Off")(), 1.0f);
  EXPECT_EQ(m_sets.calls, (Strings{"delete sobel", "changed"}));

  EXPECT_FALSE(m_stage.DecodeAdjustmentScaleSobelEnable(0.500001f));
  EXPECT_TRUE(m_stage.DecodeAdjustmentScaleSobelEnable(0.0f));
  EXPECT_EQ(m_sets.calls, (Strings{"delete sobel", "changed", "delete sobel", "changed"}));
}

TEST_F(CStructureTensorSobelTest, AStageWithoutSlotsRetiresNothing) {
  CStructureTensorSobel lone;
  EXPECT_TRUE(lone.DecodeAdjustmentSource(0.9f));
  EXPECT_TRUE(lone.DecodeAdjustmentScaleSobelEnable(1.0f));
  EXPECT_TRUE(m_sets.calls.empty());
}

}  // namespace CStructureTensorSobelTests
}  // namespace QV::Shaders
