#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/CTestAdjustments.h"
#include "shaders/flowfield/CShaderTestAdjustments.h"
#include "shaders/flowfield/tests/FakeShaderSets.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Foundation::CTestAdjustments;
using Testing::CFakeShaderSets;
using Testing::CFakeShaderSetsShaderProgram;
using Strings = std::vector<std::string>;

// The smallest stage: one float setting over (0, 2) that feeds the uniform "uGain" of the attached programs
// and one switch that retires them, with Process counted.
class CGainStage : public CShaderTestAdjustments {
public:
  void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) const override {
    list.push_back({AdjustmentName("%@ Gain", prefix), group});
    list.push_back({AdjustmentName("%@ Gain On/Off", prefix), group});
  }
  void AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock&, const std::string&) const override {}
  void AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock&, const std::string&) const override {}
  void AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock&, const std::string&) const override {}
  void AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix) override {
    registerBlock(AdjustmentName("%@ Gain", prefix), [this](float unit) { DecodeAdjustmentGain(unit); });
    registerBlock(AdjustmentName("%@ Gain On/Off", prefix), [this](float unit) { DecodeAdjustmentGainEnable(unit); });
  }
  void Process() override { ++processed; }

  void DecodeAdjustmentGain(float unit) {
    const CTestAdjustments::Range range(0.0f, 2.0f);
    if (!CTestAdjustments::AdjustmentValuesDifferent(CAdjustmentCoding::EncodeFloat(gain, range), unit)) return;
    gain = CAdjustmentCoding::DecodeFloat(unit, range);
    if (enabled) UniformToAttached("uGain", gain);
    Process();
  }
  void DecodeAdjustmentGainEnable(float unit) {
    const bool on = CAdjustmentCoding::DecodeSwitch(unit);
    if (on == enabled) return;
    enabled = on;
    DeleteAssociatedShaders();
    Process();
  }

  float gain = 1.0f;
  bool enabled = true;
  int processed = 0;
};

// The closures a stage registers hold its address: a copy or a move would leave them on the old object.
static_assert(!std::is_copy_constructible_v<CShaderTestAdjustments>);
static_assert(!std::is_copy_assignable_v<CShaderTestAdjustments>);
static_assert(!std::is_move_constructible_v<CShaderTestAdjustments>);
static_assert(!std::is_move_assignable_v<CShaderTestAdjustments>);
static_assert(!std::is_copy_constructible_v<CGainStage>);
static_assert(!std::is_move_constructible_v<CGainStage>);
static_assert(std::is_abstract_v<CShaderTestAdjustments>);

class CShaderTestAdjustmentsTest : public ::testing::Test {
protected:
  CFakeShaderSets m_sets;
  CFakeShaderSetsShaderProgram m_a{"a", m_sets};
  CFakeShaderSetsShaderProgram m_b{"b", m_sets};
  CGainStage m_stage;
};

TEST_F(CShaderTestAdjustmentsTest, RetiringWithoutSlotsCallsNothing) {
  m_stage.DeleteAssociatedShaders();
  m_stage.Shader(&m_sets, {});
  m_stage.DeleteAssociatedShaders();
  EXPECT_TRUE(m_sets.calls.empty());
  EXPECT_EQ(m_stage.ShaderSets(), &m_sets);
}

TEST_F(CShaderTestAdjustmentsTest, SlotsAccumulateInAttachmentOrder) {
  m_stage.Shader(&m_sets, {&m_a, &m_b});
  m_stage.Shader(&m_sets, {&m_b});
  ASSERT_EQ(m_stage.ShaderPrograms().size(), 3u);
  m_stage.DeleteAssociatedShaders();
  EXPECT_EQ(m_sets.calls, (Strings{"delete a", "delete b", "delete b", "changed"}));
}

TEST_F(CShaderTestAdjustmentsTest, NullSlotsAreRefused) {
  CLogCapture log;
  m_stage.Shader(&m_sets, {nullptr, &m_a});
  EXPECT_EQ(m_stage.ShaderPrograms(), (std::vector<IShaderSetsShaderProgram*>{&m_a}));
  EXPECT_EQ(log.Count("null program slot"), 1);
}

TEST_F(CShaderTestAdjustmentsTest, SlotsWithoutAnOwnerAreNotRetired) {
  CLogCapture log;
  m_stage.Shader(nullptr, {&m_a});
  m_stage.DeleteAssociatedShaders();
  EXPECT_TRUE(m_sets.calls.empty());
  EXPECT_EQ(log.Count("without shader sets"), 1);
}

TEST_F(CShaderTestAdjustmentsTest, UniformSettingsReachEverySlotAndRepeatsDoNothing) {
  m_stage.Shader(&m_sets, {&m_a, &m_b});
  Testing::sFakeRegistry registry;
  m_stage.AddSetAdjustmentBlocks(registry.SetterCallback(), "G");
  ASSERT_EQ(registry.setterOrder, (Strings{"G Gain", "G Gain On/Off"}));

  registry.setters["G Gain"](0.75f);
  EXPECT_EQ(m_sets.calls, (Strings{"a.Uniform1f uGain 1.5", "b.Uniform1f uGain 1.5"}));
  EXPECT_EQ(m_stage.processed, 1);

  // The same value, and one within 1e-6 in unit space, change nothing and call no hook.
  registry.setters["G Gain"](0.75f);
  registry.setters["G Gain"](0.7500005f);
  EXPECT_EQ(m_sets.calls.size(), 2u);
  EXPECT_EQ(m_stage.processed, 1);

  // Switched off: the next change is stored but reaches no program.
  m_sets.calls.clear();
  registry.setters["G Gain On/Off"](0.5f);
  EXPECT_EQ(m_sets.calls, (Strings{"delete a", "delete b", "changed"}));
  m_sets.calls.clear();
  registry.setters["G Gain"](0.25f);
  EXPECT_TRUE(m_sets.calls.empty());
  EXPECT_FLOAT_EQ(m_stage.gain, 0.5f);
  EXPECT_EQ(m_stage.processed, 3);
}

TEST_F(CShaderTestAdjustmentsTest, ListEntriesCarryTheCallersGroup) {
  AdjustmentList list{{"earlier", {"X"}}};
  m_stage.AddAdjustments(list, "G", {"G"});
  EXPECT_EQ(list, (AdjustmentList{{"earlier", {"X"}}, {"G Gain", {"G"}}, {"G Gain On/Off", {"G"}}}));
}

TEST_F(CShaderTestAdjustmentsTest, ProcessOfTheBaseDoesNothing) {
  struct sPlain : CGainStage {
    void CallBaseProcess() { CShaderTestAdjustments::Process(); }
  } plain;
  plain.Shader(&m_sets, {&m_a});
  plain.CallBaseProcess();
  EXPECT_TRUE(m_sets.calls.empty());
}

}  // namespace
}  // namespace QV::Shaders
