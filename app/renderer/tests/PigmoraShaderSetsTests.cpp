#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/renderer/PigmoraShaderSets.h"
#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "graphics/IShaderSource.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CShaderProgram.h"
#include "testsupport/GLTestContext.h"

namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::CDevice;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector4;
using QV::Shaders::EShaderPrecision;

using Events = std::vector<std::string>;

std::vector<int> Values(const int (&values)[4]) { return {values[0], values[1], values[2], values[3]}; }

// A program that records the uniforms it receives and its own destruction.
class CRecordingProgram final : public IShaderProgram {
public:
  CRecordingProgram(std::string name, Events& events) : m_name(std::move(name)), m_events(events) {}
  ~CRecordingProgram() override { m_events.push_back("destroyed " + m_name); }

  void UniformMatrix2f(const std::string& name, const QV::Math::CMatrix2<float>&) override { Record(name); }
  void UniformMatrix4f(const std::string& name, const CMatrix4<float>&) override { Record(name); }
  void Uniform1f(const std::string& name, float) override { Record(name); }
  void Uniform2f(const std::string& name, const CVector2<float>&) override { Record(name); }
  void Uniform4f(const std::string& name, const CVector4<float>&) override { Record(name); }
  void Uniform1i(const std::string& name, int) override { Record(name); }
  void Uniform2i(const std::string& name, const QV::Math::CIVector2<int>&) override { Record(name); }
  void Uniform4i(const std::string& name, const QV::Math::CIVector4<int>&) override { Record(name); }
  void RequiredSamplerTextureTemplate(const std::string&, const QV::Graphics::CTextureTemplate&) override {}
  void Blending(const QV::Graphics::sBlending& blending) override { m_blending = blending; }
  const QV::Graphics::sBlending& Blending() const override { return m_blending; }
  void ColorMask(const QV::Graphics::sColorMask&) override {}

private:
  void Record(const std::string& uniform) { m_events.push_back(m_name + " " + uniform); }

  std::string m_name;
  Events& m_events;
  QV::Graphics::sBlending m_blending;
};

// The OpenGL device drawing into the fixture's context, counting the programs deleted through it.
class CCountingDevice final : public CDevice {
public:
  CCountingDevice() : CDevice(nullptr, true, EColorFormat::RGBA8, false, 3) {}
  void Delete(IShaderProgram* program) override {
    ++deleted;
    CDevice::Delete(program);
  }
  using CDevice::Delete;

  int deleted = 0;
};

// ------------------------------------------------------------------------------------------------------
// Without a device: construction state, the slot table and the answers that touch no program.

TEST(PigmoraShaderSetsState, ConstructionState) {
  PigmoraShaderSets sets;
  EXPECT_EQ(sets.CurrentSet(), 0);
  EXPECT_EQ(PigmoraShaderSets::ProcessCurrentSet(), 0);
  EXPECT_TRUE(sets.Pending().empty());
  for (int set = 0; set < 2; ++set) {
    const PigmoraShaderSets::sSetSizes& sizes = sets.Sizes(set);
    EXPECT_EQ(sizes.scale, 1.0) << set;
    EXPECT_EQ(sizes.scaleF, 1.0f) << set;
    EXPECT_EQ(Values(sizes.kernelSizes), (std::vector<int>{3, 5, 7, 11})) << set;
    EXPECT_EQ(sizes.sizeA, 4) << set;
    EXPECT_EQ(sizes.sizeB, 0) << set;
    EXPECT_EQ(Values(sizes.lineIntegralIterations), (std::vector<int>{4, 8, 8, 4})) << set;
    EXPECT_EQ(Values(sizes.diffusionLineIntegralIterations), (std::vector<int>{0, 0, 0, 0})) << set;
    EXPECT_EQ(sizes.normalMapLineIntegralIterations, 0) << set;
    EXPECT_EQ(Values(sizes.steps), (std::vector<int>{1, 2, 4, 6})) << set;
    EXPECT_EQ(sizes.unscaledSizeB, 0) << set;
    EXPECT_EQ(Values(sizes.unscaledLineIntegralIterations), (std::vector<int>{4, 8, 8, 4})) << set;
    EXPECT_EQ(Values(sizes.unscaledDiffusionLineIntegralIterations), (std::vector<int>{0, 0, 0, 0})) << set;
    EXPECT_EQ(sizes.unscaledNormalMapLineIntegralIterations, 0) << set;
    EXPECT_TRUE(sets.Rebuild(set)) << set;
    EXPECT_EQ(sets.DisplayP3(set), 0) << set;
  }
  EXPECT_EQ(sets.Precision(), EShaderPrecision::Highp);
  for (int position = 0; position < PigmoraShaderSets::kSlotCount; ++position) {
    const PigmoraShaderSetsShaderProgram* slot = sets.SlotAt(position);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->invalid) << position;
    EXPECT_TRUE(slot->Empty()) << position;
  }
  EXPECT_EQ(sets.SlotAt(-1), nullptr);
  EXPECT_EQ(sets.SlotAt(PigmoraShaderSets::kSlotCount), nullptr);
}

TEST(PigmoraShaderSetsState, SlotTableNamesEverySlotOnce) {
  std::set<std::string> names;
  int reserved = 0;
  for (int position = 0; position < PigmoraShaderSets::kSlotCount; ++position) {
    const std::string name = PigmoraShaderSets::SlotName(position);
    EXPECT_TRUE(names.insert(name).second) << name;
    reserved += name.rfind("reserved", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(reserved, 3);
  EXPECT_EQ(PigmoraShaderSets::SlotName(PigmoraShaderSets::kSlotCount), "");

  struct sCase {
    EProgramSlot family;
    int index;
    const char* name;
  };
  const sCase cases[] = {
      {EProgramSlot::PassThru, 0, "m_passThruShader"},
      {EProgramSlot::GrayscaleQuantization, 0, "m_grayscaleQuantizationShader"},
      {EProgramSlot::MaskXDoG, 0, "m_maskXDoGShaders[0]"},
      {EProgramSlot::MaskXDoG, 3, "m_maskXDoGShaders[3]"},
      {EProgramSlot::LevelMaskSmoothing, 7, "m_levelMaskSmoothingShaders[7]"},
      {EProgramSlot::SubmaskAlpha, 2, "m_submaskAlphaShaders[2]"},
      {EProgramSlot::ColorAdjustment, 1, "m_colorAdjustments[1]"},
      {EProgramSlot::Reserved, 2, "reserved[2]"},
  };
  PigmoraShaderSets sets;
  for (const sCase& c : cases) {
    const int position = PigmoraShaderSets::Position(c.family, c.index);
    EXPECT_EQ(PigmoraShaderSets::SlotName(position), c.name);
    EXPECT_EQ(sets.PositionOf(&sets.Slot(c.family, c.index)), position) << c.name;
  }

  // The pairs: level (or variant) × 2 + pass.
  EXPECT_EQ(&sets.PairSlot(EProgramSlot::LevelSmoothing, 3, 1), &sets.Slot(EProgramSlot::LevelSmoothing, 7));
  EXPECT_EQ(&sets.PairSlot(EProgramSlot::FlowFieldSmoothing, 1, 0),
            &sets.Slot(EProgramSlot::FlowFieldSmoothing, 2));
}

TEST(PigmoraShaderSetsState, EntryOutsideAFamilyAnswersASpareSlot) {
  PigmoraShaderSets sets;
  const struct {
    EProgramSlot family;
    int index;
  } cases[] = {{EProgramSlot::MaskXDoG, 4}, {EProgramSlot::PassThru, 1}, {EProgramSlot::Blur, -1}};
  for (const auto& c : cases) {
    CLogCapture log;
    PigmoraShaderSetsShaderProgram& spare = sets.Slot(c.family, c.index);
    EXPECT_EQ(log.Count("does not exist"), 1);
    EXPECT_EQ(sets.PositionOf(&spare), -1);
    EXPECT_TRUE(spare.invalid);
  }
  CLogCapture log;
  EXPECT_EQ(sets.PositionOf(&sets.PairSlot(EProgramSlot::LevelSmoothing, 0, 2)), -1);
  EXPECT_EQ(log.Count("does not exist"), 1);
}

TEST(PigmoraShaderSetsState, ScaleDependentSlotsAreTheFiftyThree) {
  std::vector<std::string> expected;
  const auto add = [&expected](const std::string& name, int count) {
    for (int i = 0; i < count; ++i) expected.push_back(name + "[" + std::to_string(i) + "]");
  };
  add("m_maskXDoGShaders", 4);
  add("m_sharpnessShaders", 4);
  add("m_flowFieldDilationErosionShaders", 9);
  add("m_dilationErosionShaders", 4);
  add("m_alphaFlowFieldDilationErosionShaders", 4);
  add("m_blurShaders", 2);
  add("m_smoothingShaders", 2);
  add("m_downsampleSmoothingShaders", 2);
  add("m_levelSmoothingShaders", 8);
  add("m_levelMaskSmoothingShaders", 8);
  expected.push_back("m_unsharpMaskSecondShader");
  expected.push_back("m_unsharpMaskShader");
  add("m_flowFieldSmoothingShaders", 4);
  ASSERT_EQ(expected.size(), 53u);

  std::vector<std::string> actual;
  for (int position : PigmoraShaderSets::ScaleDependentPositions()) {
    actual.push_back(PigmoraShaderSets::SlotName(position));
  }
  EXPECT_EQ(actual, expected);

  std::vector<std::string> colorSpace;
  for (int position : PigmoraShaderSets::ColorSpacePositions()) {
    colorSpace.push_back(PigmoraShaderSets::SlotName(position));
  }
  EXPECT_EQ(colorSpace, (std::vector<std::string>{"m_bicubicGrayAlphaShader", "m_grayscaleQuantizationShader",
                                                  "m_purpleShader", "m_structureTensorShader"}));
}

TEST(PigmoraShaderSetsState, CurrentSetIsZeroOrOne) {
  PigmoraShaderSets sets;
  EXPECT_TRUE(sets.SetCurrentSet(1));
  EXPECT_EQ(sets.CurrentSet(), 1);
  EXPECT_EQ(PigmoraShaderSets::ProcessCurrentSet(), 1);
  for (int refused : {2, -1}) {
    CLogCapture log;
    EXPECT_FALSE(sets.SetCurrentSet(refused));
    EXPECT_EQ(log.Count("does not exist"), 1);
    EXPECT_EQ(sets.CurrentSet(), 1);
    EXPECT_EQ(PigmoraShaderSets::ProcessCurrentSet(), 1);
  }
  EXPECT_TRUE(sets.SetCurrentSet(0));
  EXPECT_EQ(PigmoraShaderSets::ProcessCurrentSet(), 0);
}

// The selection thumbnails paint on a thread of their own with a store of their own: neither thread's
// current set reaches the other's slots (a store made there starts its thread at set 0, and a
// high-resolution render there chooses set 1 there only).
TEST(PigmoraShaderSetsState, EachPaintingThreadHasItsOwnCurrentSet) {
  PigmoraShaderSets sets;
  ASSERT_TRUE(sets.SetCurrentSet(1));
  int startedThere = -1;
  int chosenThere = -1;
  std::thread([&] {
    PigmoraShaderSets other;
    startedThere = PigmoraShaderSets::ProcessCurrentSet();
    ASSERT_TRUE(other.SetCurrentSet(1));
    ASSERT_TRUE(other.SetCurrentSet(0));
    chosenThere = PigmoraShaderSets::ProcessCurrentSet();
  }).join();
  EXPECT_EQ(startedThere, 0);
  EXPECT_EQ(chosenThere, 0);
  EXPECT_EQ(PigmoraShaderSets::ProcessCurrentSet(), 1);
  PigmoraShaderSetsShaderProgram slot;
  EXPECT_EQ(&slot.ShaderProgram(), &slot.program[1]);
  EXPECT_TRUE(sets.SetCurrentSet(0));
}

TEST(PigmoraShaderSetsState, RebuildFlags) {
  PigmoraShaderSets sets;
  sets.ClearRebuild();
  EXPECT_FALSE(sets.Rebuild(0));
  EXPECT_TRUE(sets.Rebuild(1));
  sets.SetCurrentSet(1);
  sets.ClearRebuild();
  EXPECT_FALSE(sets.Rebuild());
  sets.ShaderProgramsChanged();
  EXPECT_TRUE(sets.Rebuild(0));
  EXPECT_TRUE(sets.Rebuild(1));
  sets.SetCurrentSet(0);
}

TEST(PigmoraShaderSetsState, RetiringANullOrForeignSlotIsRefused) {
  PigmoraShaderSets sets;
  PigmoraShaderSets other;
  PigmoraShaderSetsShaderProgram loose;
  CLogCapture log;
  sets.DeleteShaderProgram(nullptr);
  sets.DeleteShaderProgram(&loose);
  sets.DeleteShaderProgram(&other.Slot(EProgramSlot::PassThru));
  EXPECT_EQ(log.Count("nothing retired"), 3);
  EXPECT_TRUE(sets.Pending().empty());
  EXPECT_FALSE(loose.invalid);
  EXPECT_FALSE(other.Slot(EProgramSlot::PassThru).invalid);
}

TEST(PigmoraShaderSetsState, SetSizesAtDetailScaleTwoAndAHalf) {
  PigmoraShaderSets sets;
  sShaderSetsSizes sizes;
  sizes.detailScale = 2.5;
  sizes.detailScaleF = 2.5f;
  sizes.sizeBaseB = 2;
  sizes.lineIntegralIterations[0] = 3;
  sizes.diffusionLineIntegralIterations[2] = 1;
  sizes.normalMapLineIntegralIterations = 3;
  EXPECT_TRUE(sets.SetSizes(sizes));
  const PigmoraShaderSets::sSetSizes& set = sets.Sizes();
  EXPECT_EQ(set.scale, 2.5);
  EXPECT_EQ(set.scaleF, 2.5f);
  EXPECT_EQ(Values(set.kernelSizes), (std::vector<int>{9, 13, 19, 29}));
  EXPECT_EQ(Values(set.steps), (std::vector<int>{3, 5, 10, 15}));
  EXPECT_EQ(set.sizeA, 10);
  EXPECT_EQ(set.sizeB, 5);
  EXPECT_EQ(Values(set.lineIntegralIterations), (std::vector<int>{8, 10, 20, 10}));
  EXPECT_EQ(Values(set.diffusionLineIntegralIterations), (std::vector<int>{0, 0, 3, 0}));
  EXPECT_EQ(set.normalMapLineIntegralIterations, 8);
  EXPECT_EQ(set.unscaledSizeB, 2);
  EXPECT_EQ(Values(set.unscaledLineIntegralIterations), (std::vector<int>{3, 4, 8, 4}));
  EXPECT_EQ(Values(set.unscaledDiffusionLineIntegralIterations), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(set.unscaledNormalMapLineIntegralIterations, 3);
  // Set 1 keeps its own constants.
  EXPECT_EQ(sets.Sizes(1).scale, 1.0);
  EXPECT_EQ(Values(sets.Sizes(1).kernelSizes), (std::vector<int>{3, 5, 7, 11}));

  // The same scale again changes nothing scale-dependent.
  EXPECT_FALSE(sets.SetSizes(sizes));
}

TEST(PigmoraShaderSetsState, CountsScaleByTheFloatCopyAndConstantsByTheDouble) {
  PigmoraShaderSets sets;
  sShaderSetsSizes sizes;
  sizes.detailScale = 2.0;
  sizes.detailScaleF = 3.0f;
  EXPECT_TRUE(sets.SetSizes(sizes));
  EXPECT_EQ(Values(sets.Sizes().kernelSizes), (std::vector<int>{7, 11, 15, 23}));
  EXPECT_EQ(sets.Sizes().sizeA, 8);
  EXPECT_EQ(sets.Sizes().sizeB, 6);
  EXPECT_EQ(Values(sets.Sizes().lineIntegralIterations), (std::vector<int>{12, 12, 24, 12}));
}

TEST(PigmoraShaderSetsState, ScaleBelowOneKeepsTheScaleAndTakesTheCounts) {
  PigmoraShaderSets sets;
  sShaderSetsSizes sizes;
  sizes.detailScale = 2.0;
  sizes.detailScaleF = 2.0f;
  ASSERT_TRUE(sets.SetSizes(sizes));

  sShaderSetsSizes smaller;
  smaller.detailScale = 0.5;
  smaller.detailScaleF = 0.5f;
  smaller.sizeBaseA = 40;
  smaller.sizeBaseB = 3;
  smaller.lineIntegralIterations[1] = 7;
  smaller.diffusionLineIntegralIterations[3] = 2;
  smaller.normalMapLineIntegralIterations = 5;
  EXPECT_FALSE(sets.SetSizes(smaller));
  const PigmoraShaderSets::sSetSizes& set = sets.Sizes();
  EXPECT_EQ(set.scale, 2.0);
  EXPECT_EQ(set.scaleF, 2.0f);
  EXPECT_EQ(Values(set.kernelSizes), (std::vector<int>{7, 11, 15, 23}));
  EXPECT_EQ(set.sizeA, 8);  // not retaken from the new base
  EXPECT_EQ(set.sizeB, 6);
  EXPECT_EQ(Values(set.lineIntegralIterations), (std::vector<int>{8, 14, 16, 8}));
  EXPECT_EQ(Values(set.diffusionLineIntegralIterations), (std::vector<int>{0, 0, 0, 4}));
  EXPECT_EQ(set.normalMapLineIntegralIterations, 10);
  EXPECT_EQ(set.unscaledSizeB, 3);
  EXPECT_EQ(Values(set.unscaledLineIntegralIterations), (std::vector<int>{4, 7, 8, 4}));
  EXPECT_EQ(Values(set.unscaledDiffusionLineIntegralIterations), (std::vector<int>{0, 0, 0, 2}));
  EXPECT_EQ(set.unscaledNormalMapLineIntegralIterations, 5);
}

TEST(PigmoraShaderSetsState, ScaleThatIsNoNumberIsRefused) {
  for (double scale : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    PigmoraShaderSets sets;
    sShaderSetsSizes sizes;
    sizes.detailScale = scale;
    sizes.detailScaleF = static_cast<float>(scale);
    CLogCapture log;
    EXPECT_FALSE(sets.SetSizes(sizes));
    EXPECT_EQ(log.Count("is not a finite number"), 1);
    EXPECT_EQ(sets.Sizes().scale, 1.0);
    EXPECT_EQ(Values(sets.Sizes().kernelSizes), (std::vector<int>{3, 5, 7, 11}));
    EXPECT_EQ(sets.Sizes().sizeB, 2);
  }
}

TEST(PigmoraShaderSetsState, NeedRebuildAnswersForEveryWatchedValue) {
  struct sCase {
    const char* what;
    void (*change)(sShaderSetsSizes&);
    bool rebuild;
  };
  const sCase cases[] = {
      {"nothing", [](sShaderSetsSizes&) {}, false},
      {"scale", [](sShaderSetsSizes& s) { s.detailScale = 1.5; }, true},
      {"scale below one", [](sShaderSetsSizes& s) { s.detailScale = 0.5; }, true},
      {"size base B", [](sShaderSetsSizes& s) { s.sizeBaseB = 3; }, true},
      {"line integral 0", [](sShaderSetsSizes& s) { s.lineIntegralIterations[0] = 9; }, true},
      {"line integral 1", [](sShaderSetsSizes& s) { s.lineIntegralIterations[1] = 9; }, true},
      {"line integral 2", [](sShaderSetsSizes& s) { s.lineIntegralIterations[2] = 9; }, true},
      {"line integral 3", [](sShaderSetsSizes& s) { s.lineIntegralIterations[3] = 9; }, true},
      {"diffusion 0", [](sShaderSetsSizes& s) { s.diffusionLineIntegralIterations[0] = 1; }, true},
      {"diffusion 1", [](sShaderSetsSizes& s) { s.diffusionLineIntegralIterations[1] = 1; }, true},
      {"diffusion 2", [](sShaderSetsSizes& s) { s.diffusionLineIntegralIterations[2] = 1; }, true},
      {"diffusion 3", [](sShaderSetsSizes& s) { s.diffusionLineIntegralIterations[3] = 1; }, true},
      {"normal map", [](sShaderSetsSizes& s) { s.normalMapLineIntegralIterations = 1; }, true},
      // Not among the watched values.
      {"size base A", [](sShaderSetsSizes& s) { s.sizeBaseA = 6; }, false},
      {"float scale", [](sShaderSetsSizes& s) { s.detailScaleF = 2.0f; }, false},
  };
  for (const sCase& c : cases) {
    PigmoraShaderSets sets;
    const sShaderSetsSizes taken;
    EXPECT_TRUE(sets.NeedRebuild(taken, 0)) << "the rebuild flag after construction";
    sets.SetSizes(taken);
    sets.ClearRebuild();
    sShaderSetsSizes sizes;
    c.change(sizes);
    EXPECT_EQ(sets.NeedRebuild(sizes, 0), c.rebuild) << c.what;
    sets.ShaderProgramsChanged();
    EXPECT_TRUE(sets.NeedRebuild(taken, 0)) << c.what;
  }
}

TEST(PigmoraShaderSetsState, NeedRebuildReadsTheCurrentSet) {
  PigmoraShaderSets sets;
  sShaderSetsSizes sizes;
  sizes.detailScale = 3.0;
  sizes.detailScaleF = 3.0f;
  sets.SetCurrentSet(1);
  sets.SetSizes(sizes);
  sets.ClearRebuild();
  EXPECT_FALSE(sets.NeedRebuild(sizes, 0));
  EXPECT_TRUE(sets.NeedRebuild(sShaderSetsSizes{}, 0));
  sets.SetCurrentSet(0);
  EXPECT_TRUE(sets.NeedRebuild(sizes, 0));
}

// ------------------------------------------------------------------------------------------------------
// With the OpenGL device current: programs are deleted through it.

class PigmoraShaderSetsTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    m_device = std::make_unique<CCountingDevice>();
    ASSERT_TRUE(m_device->Usable());
    ASSERT_TRUE(m_device->Set());
  }
  void TearDown() override {
    m_device.reset();
    GLTest::TearDown();
  }

  IShaderProgram* Fake(const std::string& name) { return new CRecordingProgram(name, m_events); }

  // Every slot of the table holds a recording program in both sets, named "<position>.<set>".
  void FillAll(PigmoraShaderSets& sets) {
    for (int position = 0; position < PigmoraShaderSets::kSlotCount; ++position) {
      for (int set = 0; set < 2; ++set) {
        sets.SlotAt(position)->program[set] = Fake(std::to_string(position) + "." + std::to_string(set));
      }
    }
  }

  // The scale-dependent positions in table order, as EmptyPositions lists them.
  static std::vector<int> ScaleDependentSorted() {
    std::vector<int> positions = PigmoraShaderSets::ScaleDependentPositions();
    std::sort(positions.begin(), positions.end());
    return positions;
  }

  static std::vector<int> EmptyPositions(PigmoraShaderSets& sets, int set) {
    std::vector<int> empty;
    for (int position = 0; position < PigmoraShaderSets::kSlotCount; ++position) {
      if (sets.SlotAt(position)->program[set] == nullptr) empty.push_back(position);
    }
    return empty;
  }

  // A real program with a float, a vec2, a vec4 and a matrix uniform.
  IShaderProgram* RealProgram() {
    std::unique_ptr<QV::Graphics::IShaderSource> vertex(m_device->CreateShaderSource());
    std::unique_ptr<QV::Graphics::IShaderSource> fragment(m_device->CreateShaderSource());
    vertex->Main() << "#version 150\n// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n"
                      "uniform mat4 uModelViewProjectionMatrix;\n"
                      "void main() { gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0); }\n";
    fragment->Header() << "#version 150\n";
    fragment->Uniforms() << "uniform float uStrength;\nuniform vec2 uOffset;\nuniform vec4 uColor;\n";
    fragment->Out() << "out vec4 fragColor;\n";
    fragment->Main() << "void main() { fragColor = uColor * uStrength + vec4(uOffset, 0.0, 0.0); }\n";
    return m_device->CreateShaderProgram(*vertex, *fragment);
  }

  // The uniform's value in the program after the device applied it (at bind).
  std::vector<float> Read(IShaderProgram* program, const char* name, int count) {
    EXPECT_TRUE(m_device->Shader().Bind(program));
    const GLuint id = static_cast<QV::Graphics::CShaderProgram*>(program)->Name();
    std::vector<float> values(16, -1.0f);
    glGetUniformfv(id, glGetUniformLocation(id, name), values.data());
    values.resize(static_cast<std::size_t>(count));
    return values;
  }

  std::unique_ptr<CCountingDevice> m_device;
  Events m_events;
};

TEST_F(PigmoraShaderSetsTest, RetiringTwiceDeletesOnceAtTheRebuild) {
  PigmoraShaderSets sets;
  PigmoraShaderSetsShaderProgram& slot = sets.Slot(EProgramSlot::Sharpness, 2);
  slot.program[0] = Fake("a0");
  slot.program[1] = Fake("a1");
  sets.DeleteShaderProgram(&slot);
  sets.DeleteShaderProgram(&slot);
  EXPECT_TRUE(slot.invalid);
  EXPECT_EQ(sets.Pending().size(), 2u);
  // The programs stay until the rebuild.
  EXPECT_FALSE(slot.Empty());
  EXPECT_TRUE(m_events.empty());

  sets.DeletePendingPrograms();
  EXPECT_EQ(m_device->deleted, 2);
  EXPECT_EQ(m_events, (Events{"destroyed a0", "destroyed a1"}));
  EXPECT_TRUE(slot.Empty());
  EXPECT_FALSE(slot.invalid);
  EXPECT_TRUE(sets.Pending().empty());

  // An empty retired slot is simply skipped.
  sets.DeleteShaderProgram(&slot);
  sets.DeletePendingPrograms();
  EXPECT_EQ(m_device->deleted, 2);
  EXPECT_FALSE(slot.invalid);
}

TEST_F(PigmoraShaderSetsTest, UniformsReachTheExistingProgramsOfAValidSlot) {
  PigmoraShaderSets sets;
  PigmoraShaderSetsShaderProgram& both = sets.Slot(EProgramSlot::Turbulence, 0);
  both.program[0] = Fake("b0");
  both.program[1] = Fake("b1");
  PigmoraShaderSetsShaderProgram& second = sets.Slot(EProgramSlot::Turbulence, 1);
  second.program[1] = Fake("s1");
  PigmoraShaderSetsShaderProgram& empty = sets.Slot(EProgramSlot::Purple);
  CMatrix4<float> identity;
  identity.Identity();

  for (PigmoraShaderSetsShaderProgram* slot : {&both, &second, &empty}) {
    slot->Uniform1f("uStrength", 0.5f);
    slot->Uniform2f("uTranslate", CVector2<float>(1.0f, 2.0f));
    slot->Uniform4f("uColor", CVector4<float>(1.0f, 0.0f, 0.0f, 1.0f));
    slot->UniformMatrix4f("uModelViewProjectionMatrix", identity);
  }
  EXPECT_EQ(m_events, (Events{"b0 uStrength", "b1 uStrength", "b0 uTranslate", "b1 uTranslate", "b0 uColor",
                              "b1 uColor", "b0 uModelViewProjectionMatrix", "b1 uModelViewProjectionMatrix",
                              "s1 uStrength", "s1 uTranslate", "s1 uColor", "s1 uModelViewProjectionMatrix"}));

  // Retired, the slot takes no uniform.
  m_events.clear();
  sets.DeleteShaderProgram(&both);
  both.Uniform1f("uStrength", 0.5f);
  both.Uniform2f("uTranslate", CVector2<float>(1.0f, 2.0f));
  both.Uniform4f("uColor", CVector4<float>(1.0f, 0.0f, 0.0f, 1.0f));
  both.UniformMatrix4f("uModelViewProjectionMatrix", identity);
  EXPECT_TRUE(m_events.empty());
}

TEST_F(PigmoraShaderSetsTest, UniformOnAnInvalidSlotLeavesTheCompiledProgramUntouched) {
  PigmoraShaderSets sets;
  PigmoraShaderSetsShaderProgram& valid = sets.Slot(EProgramSlot::StrengthOver);
  PigmoraShaderSetsShaderProgram& retired = sets.Slot(EProgramSlot::StrengthAccumulate);
  valid.ShaderProgram() = RealProgram();
  retired.ShaderProgram() = RealProgram();
  ASSERT_NE(valid.program[0], nullptr);
  ASSERT_NE(retired.program[0], nullptr);
  sets.DeleteShaderProgram(&retired);

  const CMatrix4<float> matrix(2, 0, 0, -1, 0, 2, 0, -1, 0, 0, -1, 0, 0, 0, 0, 1);
  for (PigmoraShaderSetsShaderProgram* slot : {&valid, &retired}) {
    slot->Uniform1f("uStrength", 0.75f);
    slot->Uniform2f("uOffset", CVector2<float>(0.25f, -0.5f));
    slot->Uniform4f("uColor", CVector4<float>(0.1f, 0.2f, 0.3f, 0.4f));
    slot->UniformMatrix4f("uModelViewProjectionMatrix", matrix);
  }
  EXPECT_EQ(Read(valid.program[0], "uStrength", 1), (std::vector<float>{0.75f}));
  EXPECT_EQ(Read(valid.program[0], "uOffset", 2), (std::vector<float>{0.25f, -0.5f}));
  EXPECT_EQ(Read(valid.program[0], "uColor", 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(Read(valid.program[0], "uModelViewProjectionMatrix", 16),
            std::vector<float>(std::begin(matrix.m), std::end(matrix.m)));
  EXPECT_EQ(Read(retired.program[0], "uStrength", 1), (std::vector<float>{0.0f}));
  EXPECT_EQ(Read(retired.program[0], "uOffset", 2), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(Read(retired.program[0], "uColor", 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Read(retired.program[0], "uModelViewProjectionMatrix", 16), std::vector<float>(16, 0.0f));
  EXPECT_TRUE(NoGLError());

  m_device->Shader().Bind(nullptr);
  sets.DeletePendingPrograms();
  EXPECT_EQ(retired.program[0], nullptr);
  EXPECT_EQ(m_device->deleted, 1);
}

TEST_F(PigmoraShaderSetsTest, ShaderProgramFollowsTheCurrentSet) {
  PigmoraShaderSets sets;
  PigmoraShaderSetsShaderProgram& slot = sets.Slot(EProgramSlot::Scale);
  slot.ShaderProgram() = Fake("set0");
  EXPECT_NE(slot.program[0], nullptr);
  EXPECT_EQ(slot.program[1], nullptr);

  ASSERT_TRUE(sets.SetCurrentSet(1));
  EXPECT_EQ(slot.ShaderProgram(), nullptr);
  slot.ShaderProgram() = Fake("set1");
  EXPECT_EQ(&slot.ShaderProgram(), &slot.program[1]);
  ASSERT_TRUE(sets.SetCurrentSet(0));
  EXPECT_EQ(&slot.ShaderProgram(), &slot.program[0]);
  EXPECT_NE(slot.program[1], nullptr);
}

TEST_F(PigmoraShaderSetsTest, NewScaleEmptiesTheScaleDependentSlotsOfTheCurrentSetOnly) {
  PigmoraShaderSets sets;
  FillAll(sets);
  sShaderSetsSizes sizes;
  sizes.detailScale = 2.5;
  sizes.detailScaleF = 2.5f;
  ASSERT_TRUE(sets.SetSizes(sizes));
  EXPECT_EQ(EmptyPositions(sets, 0), ScaleDependentSorted());
  EXPECT_TRUE(EmptyPositions(sets, 1).empty());
  EXPECT_EQ(m_device->deleted, 53);
  EXPECT_EQ(m_events.size(), 53u);

  // The same scale again deletes nothing; a smaller one neither.
  EXPECT_FALSE(sets.SetSizes(sizes));
  sizes.detailScale = 0.5;
  EXPECT_FALSE(sets.SetSizes(sizes));
  EXPECT_EQ(m_device->deleted, 53);

  // Set 1 at its own scale: its slots go, set 0 keeps its regenerated state.
  for (int position : PigmoraShaderSets::ScaleDependentPositions()) {
    sets.SlotAt(position)->program[0] = Fake("again");
  }
  ASSERT_TRUE(sets.SetCurrentSet(1));
  sizes.detailScale = 4.0;
  sizes.detailScaleF = 4.0f;
  ASSERT_TRUE(sets.SetSizes(sizes));
  EXPECT_EQ(EmptyPositions(sets, 1), ScaleDependentSorted());
  EXPECT_TRUE(EmptyPositions(sets, 0).empty());
  EXPECT_EQ(sets.Sizes(0).scale, 2.5);
  EXPECT_EQ(sets.Sizes(1).scale, 4.0);
  EXPECT_EQ(m_device->deleted, 106);
  ASSERT_TRUE(sets.SetCurrentSet(0));
}

TEST_F(PigmoraShaderSetsTest, NewColorSpaceEmptiesItsFourSlotsOfTheCurrentSet) {
  PigmoraShaderSets sets;
  FillAll(sets);
  sets.ClearRebuild();
  sets.SetSizes(sShaderSetsSizes{});
  EXPECT_FALSE(sets.NeedRebuild(sShaderSetsSizes{}, 0));
  EXPECT_EQ(m_device->deleted, 0);

  EXPECT_TRUE(sets.NeedRebuild(sShaderSetsSizes{}, 1));
  EXPECT_EQ(sets.DisplayP3(), 1);
  EXPECT_EQ(sets.DisplayP3(1), 0);
  EXPECT_EQ(EmptyPositions(sets, 0), (std::vector<int>{
                                         PigmoraShaderSets::Position(EProgramSlot::GrayscaleQuantization),
                                         PigmoraShaderSets::Position(EProgramSlot::BicubicGrayAlpha),
                                         PigmoraShaderSets::Position(EProgramSlot::Purple),
                                         PigmoraShaderSets::Position(EProgramSlot::StructureTensor),
                                     }));
  EXPECT_TRUE(EmptyPositions(sets, 1).empty());
  EXPECT_EQ(m_device->deleted, 4);

  // Stored: the same colour space again needs nothing.
  EXPECT_FALSE(sets.NeedRebuild(sShaderSetsSizes{}, 1));
  EXPECT_EQ(m_device->deleted, 4);
}

TEST_F(PigmoraShaderSetsTest, DestructionDeletesEveryProgramThroughTheDevice) {
  {
    PigmoraShaderSets sets;
    FillAll(sets);
    sets.DeleteShaderProgram(&sets.Slot(EProgramSlot::Blur, 1));
  }
  EXPECT_EQ(m_device->deleted, 2 * PigmoraShaderSets::kSlotCount);
  EXPECT_EQ(m_events.size(), 2u * PigmoraShaderSets::kSlotCount);

  {
    PigmoraShaderSetsShaderProgram loose;
    loose.program[1] = Fake("loose");
  }
  EXPECT_EQ(m_device->deleted, 2 * PigmoraShaderSets::kSlotCount + 1);
}

TEST_F(PigmoraShaderSetsTest, ProgramsOfASpareSlotGoAtTheNextRebuild) {
  PigmoraShaderSets sets;
  PigmoraShaderSetsShaderProgram* spare = nullptr;
  {
    CLogCapture log;
    spare = &sets.Slot(EProgramSlot::LayerBlend, 9);
  }
  spare->ShaderProgram() = Fake("spare");
  spare->Uniform1f("uStrength", 1.0f);
  EXPECT_TRUE(m_events.empty());
  sets.DeletePendingPrograms();
  EXPECT_EQ(m_events, (Events{"destroyed spare"}));
  EXPECT_TRUE(spare->Empty());
  EXPECT_TRUE(spare->invalid);
}

// A program set owns the slots of a run of families and lends them to the store: the store reaches those
// positions in the set's slots, and gets their contents back when the set goes.
TEST_F(PigmoraShaderSetsTest, LentSlotsAnswerForTheirPositionsAndHandTheirContentsBack) {
  PigmoraShaderSets sets;
  sets.Slot(EProgramSlot::Stipple).program[0] = Fake("stipple");
  sets.DeleteShaderProgram(&sets.Slot(EProgramSlot::Alpha));
  const int first = PigmoraShaderSets::Position(EProgramSlot::LayerBlend);
  const int end = PigmoraShaderSets::Position(EProgramSlot::BaseLayerMaskToRed) + 1;
  {
    PigmoraOwnedProgramSlots owned(sets, EProgramSlot::LayerBlend, EProgramSlot::BaseLayerMaskToRed);
    EXPECT_EQ(owned.Count(), end - first);
    for (int position = 0; position < PigmoraShaderSets::kSlotCount; ++position)
      EXPECT_EQ(sets.Lent(position), position >= first && position < end) << position;
    EXPECT_EQ(&sets.Slot(EProgramSlot::LayerBlend, 2), &owned.Slot(EProgramSlot::LayerBlend, 2));
    EXPECT_EQ(sets.SlotAt(first), &owned.Slot(EProgramSlot::LayerBlend, 0));
    EXPECT_EQ(sets.PositionOf(&owned.Slot(EProgramSlot::Turbulence, 1)),
              PigmoraShaderSets::Position(EProgramSlot::Turbulence, 1));
    // What the store's own slots held moved over, the pending entry with it.
    EXPECT_NE(owned.Program(EProgramSlot::Stipple), nullptr);
    EXPECT_FALSE(sets.Slot(EProgramSlot::Stipple).Empty());
    EXPECT_TRUE(owned.Slot(EProgramSlot::Alpha).invalid);
    EXPECT_EQ(sets.Pending(), (std::vector<PigmoraShaderSetsShaderProgram*>{&owned.Slot(EProgramSlot::Alpha)}));
    {
      CLogCapture log;
      EXPECT_EQ(owned.Program(EProgramSlot::PassThru), nullptr);
      EXPECT_EQ(&owned.Slot(EProgramSlot::PassThru), &sets.Slot(EProgramSlot::PassThru));
      EXPECT_EQ(log.Count("is not one of this set's"), 1);
    }
    {
      // The run is lent already: a second owner is refused and leaves the first one's slots in place.
      CLogCapture log;
      PigmoraOwnedProgramSlots second(sets, EProgramSlot::LayerAlpha, EProgramSlot::Alpha);
      EXPECT_EQ(log.Count("lent already"), 1);
      EXPECT_EQ(&sets.Slot(EProgramSlot::LayerAlpha), &owned.Slot(EProgramSlot::LayerAlpha));
    }
    EXPECT_EQ(&sets.Slot(EProgramSlot::LayerAlpha), &owned.Slot(EProgramSlot::LayerAlpha));
    owned.Slot(EProgramSlot::Turbulence, 1).ShaderProgram() = Fake("turbulence");
  }
  for (int position = 0; position < PigmoraShaderSets::kSlotCount; ++position)
    EXPECT_FALSE(sets.Lent(position)) << position;
  EXPECT_NE(sets.Slot(EProgramSlot::Stipple).program[0], nullptr);
  EXPECT_NE(sets.Slot(EProgramSlot::Turbulence, 1).program[0], nullptr);
  EXPECT_TRUE(sets.Slot(EProgramSlot::Alpha).invalid);
  EXPECT_EQ(sets.Pending(), (std::vector<PigmoraShaderSetsShaderProgram*>{&sets.Slot(EProgramSlot::Alpha)}));
  EXPECT_EQ(m_device->deleted, 0);
  sets.DeletePendingPrograms();
  EXPECT_FALSE(sets.Slot(EProgramSlot::Alpha).invalid);
}

TEST(PigmoraShaderSetsState, AttachRefusesSlotsThatDoNotFitTheRun) {
  PigmoraShaderSets sets;
  PigmoraShaderSetsShaderProgram slots[3];
  CLogCapture log;
  EXPECT_FALSE(sets.Attach(EProgramSlot::LayerBlend, EProgramSlot::LayerAlpha, slots, 3));
  EXPECT_FALSE(sets.Attach(EProgramSlot::LayerAlpha, EProgramSlot::LayerBlend, slots, 3));
  EXPECT_EQ(log.Count("do not fit"), 2);
  for (int position = 0; position < PigmoraShaderSets::kSlotCount; ++position) EXPECT_FALSE(sets.Lent(position));
  EXPECT_TRUE(sets.Attach(EProgramSlot::LayerInverseAlpha, EProgramSlot::InverseAlpha, slots, 3));
  EXPECT_EQ(&sets.Slot(EProgramSlot::InverseAlpha), &slots[2]);
  sets.Detach(slots, 3);
  EXPECT_NE(&sets.Slot(EProgramSlot::InverseAlpha), &slots[2]);
}

// Without a current device programs cannot be deleted: one log line, the pointers are forgotten and the
// slots stay regenerable.
TEST(PigmoraShaderSetsNoDevice, ProgramsAreForgottenWithOneLogLine) {
  ASSERT_EQ(IDevice::Instance(), nullptr);
  Events events;
  std::vector<std::unique_ptr<CRecordingProgram>> owned;
  const auto make = [&](const std::string& name) {
    owned.push_back(std::make_unique<CRecordingProgram>(name, events));
    return owned.back().get();
  };

  PigmoraShaderSets sets;
  for (int position : PigmoraShaderSets::ScaleDependentPositions()) sets.SlotAt(position)->program[0] = make("s");
  sShaderSetsSizes sizes;
  sizes.detailScale = 2.0;
  {
    CLogCapture log;
    EXPECT_TRUE(sets.SetSizes(sizes));
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  for (int position : PigmoraShaderSets::ScaleDependentPositions()) {
    EXPECT_TRUE(sets.SlotAt(position)->Empty());
  }

  PigmoraShaderSetsShaderProgram& retired = sets.Slot(EProgramSlot::NormalMap);
  retired.program[0] = make("n0");
  retired.program[1] = make("n1");
  sets.DeleteShaderProgram(&retired);
  {
    CLogCapture log;
    sets.DeletePendingPrograms();
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_TRUE(retired.Empty());
  EXPECT_FALSE(retired.invalid);

  {
    CLogCapture log;
    {
      PigmoraShaderSets doomed;
      for (int position = 0; position < 10; ++position) doomed.SlotAt(position)->program[1] = make("d");
    }
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  {
    CLogCapture log;
    {
      PigmoraShaderSetsShaderProgram loose;
      loose.program[0] = make("l");
    }
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // Nothing was destroyed by the store; the test still owns every program.
  EXPECT_TRUE(events.empty());
}

}  // namespace
