// The flow-field, mask, sharpness, unsharp, RGB-to-SG and hue Sobel programs of the painting controller:
// which generator fills each slot with which arguments (checked by generating the same program directly and
// comparing the texts the device was given), the caching across rebuilds, and the uniforms set on every
// rebuild.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/renderer/PigmoraFlowFieldPrograms.h"
#include "app/renderer/PigmoraMaskPrograms.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IShaderSource.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/flowfield/CXDoGPass.h"

using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using QV::Shaders::CShaderPrograms;
using QV::Shaders::EColorSpace;
using QV::Shaders::EEVSamplingStepSize;
using QV::Shaders::EGrayType;
using QV::Shaders::EIlluminant;
using QV::Shaders::EShaderPrecision;
using QV::Shaders::EToneMappingColorFrom;
using renderer_testing::PendingUniform;
using QV::Shaders::EToneMappingInputAlpha;
using QV::Shaders::EToneMappingOutputAlpha;

// The settings the family's programs are generated from, through the sets that hold them (the level's mask
// settings and the device's limits through the controller).
class FlowFieldProgramsSettings {
public:
  explicit FlowFieldProgramsSettings(PigmoraGraphicsController& controller)
      : m_c(controller), m_flowFields(controller.FlowFieldProgramSet()), m_masks(controller.MaskProgramSet()) {}

  PigmoraGraphicsController::sMaskLevel& MaskLevel(int level) { return m_c.MutableMaskLevel(level); }
  QV::Shaders::CVariance& SharpnessVariance(int level) { return m_masks.SharpnessVariance(level); }
  QV::Shaders::CStructureTensorSobel& StructureTensor() { return m_flowFields.StructureTensor(); }
  float& Sharpness(int level) { return Masks().sharpness[Index(level)]; }
  float& MaskSharpness(int level) { return Masks().maskSharpness[Index(level)]; }
  bool& UseMaskSharpness(int level) { return Masks().useMaskSharpness[Index(level)]; }
  int& SharpnessComponents(int level) { return Masks().sharpnessComponents[Index(level)]; }
  CVector2<float>& DarkenBrighten(int level) { return Masks().darkenBrighten[Index(level)]; }
  CVector2<float>& SaturationAndValue() { return Masks().saturationAndValueStrength; }
  float& SharpnessSigma() { return Masks().sharpnessSigma; }
  float& SharpnessK() { return Masks().sharpnessK; }
  bool& PerComponent() { return Masks().toneMappingPerComponent; }
  bool& NonPerComponentMethod() { return Masks().toneMappingNonPerComponentMethod; }
  int& ThreeMethods() { return Masks().threeToneMappingMethods; }
  bool& ClampBug() { return Masks().clampBug; }
  float& UnsharpSigma() { return Masks().unsharpMaskSigma; }
  float RelaxPerturbation() const { return m_flowFields.Parameters().relaxPerturbationStrength; }
  float Perturbation() const { return m_flowFields.Parameters().perturbationStrength; }
  int MaxVaryings() const { return m_c.MaxVaryingVectors(); }
  bool FramebufferFetch() const { return m_c.ShaderFramebufferFetch(); }

private:
  static std::size_t Index(int level) { return static_cast<std::size_t>(level); }
  PigmoraGraphicsController::MaskPrograms::sParameters& Masks() { return m_masks.Parameters(); }
  PigmoraGraphicsController& m_c;
  PigmoraGraphicsController::FlowFieldPrograms& m_flowFields;
  PigmoraGraphicsController::MaskPrograms& m_masks;
};

namespace FlowFieldProgramsTests {

constexpr EShaderPrecision kLowp = EShaderPrecision::Lowp;
constexpr EShaderPrecision kHighp = EShaderPrecision::Highp;
constexpr EIlluminant kD65 = EIlluminant::D65;

// Every slot of the family, with a label for failure messages.
struct sFamilySlot {
  EProgramSlot slot;
  int index;
  const char* name;
};
const std::vector<sFamilySlot>& FamilySlots() {
  static const std::vector<sFamilySlot> slots = {
      {EProgramSlot::StructureTensor, 0, "structure tensor"},
      {EProgramSlot::Restrict, 0, "restrict"},
      {EProgramSlot::Relax, 0, "relax"},
      {EProgramSlot::RelaxPerturbation, 0, "relax perturbation"},
      {EProgramSlot::JacobiStep, 0, "Jacobi step"},
      {EProgramSlot::FlowField, 0, "flow field"},
      {EProgramSlot::FlowFieldPerturbation, 0, "flow-field perturbation"},
      {EProgramSlot::FlowFieldSmoothing, 0, "smoothing 0 vertical"},
      {EProgramSlot::FlowFieldSmoothing, 1, "smoothing 0 horizontal"},
      {EProgramSlot::FlowFieldSmoothing, 2, "smoothing 1 vertical"},
      {EProgramSlot::FlowFieldSmoothing, 3, "smoothing 1 horizontal"},
      {EProgramSlot::MaskXDoG, 0, "mask Fine"},
      {EProgramSlot::MaskXDoG, 1, "mask Medium"},
      {EProgramSlot::MaskXDoG, 2, "mask Coarse"},
      {EProgramSlot::MaskXDoG, 3, "mask Features"},
      {EProgramSlot::Sharpness, 0, "sharpness Fine"},
      {EProgramSlot::Sharpness, 1, "sharpness Medium"},
      {EProgramSlot::Sharpness, 2, "sharpness Coarse"},
      {EProgramSlot::Sharpness, 3, "sharpness Features"},
      {EProgramSlot::UnsharpMask, 0, "unsharp mask"},
      {EProgramSlot::UnsharpMaskSecond, 0, "unsharp mask second"},
      {EProgramSlot::RgbToSG, 0, "RGB to SG"},
      {EProgramSlot::HueSobel, 0, "hue Sobel"},
      {EProgramSlot::HueSobelAlpha, 0, "hue Sobel alpha"},
  };
  return slots;
}

// The OpenGL device, keeping the texts of every program it makes, so that a slot's program can be compared
// with one generated directly.
class CTextRecordingDevice final : public QV::Graphics::CDevice {
public:
  CTextRecordingDevice() : CDevice(nullptr, true, EColorFormat::RGBA8, false, 3) {}

  IShaderProgram* CreateShaderProgram(const QV::Graphics::IShaderSource& vertex,
                                      const QV::Graphics::IShaderSource& fragment) const override {
    ++m_programsAsked;
    IShaderProgram* program = CDevice::CreateShaderProgram(vertex, fragment);
    if (program != nullptr) m_texts[program] = vertex.MainStr() + "\n----\n" + fragment.MainStr();
    return program;
  }

  // The vertex and fragment texts of a program this device made, joined; empty for none.
  std::string Texts(const IShaderProgram* program) const {
    const auto found = m_texts.find(program);
    return found == m_texts.end() ? std::string() : found->second;
  }

  // How many programs were asked for, made or not.
  int ProgramsAsked() const { return m_programsAsked; }

private:
  mutable int m_programsAsked = 0;
  // By address; a program made at a recycled address replaces the entry.
  mutable std::map<const IShaderProgram*, std::string> m_texts;
};


::testing::AssertionResult Vec2Eq(const CVector2<float>* value, float x, float y) {
  if (value == nullptr) return ::testing::AssertionFailure() << "no such vec2 uniform";
  if (value->x != x || value->y != y)
    return ::testing::AssertionFailure() << "(" << value->x << ", " << value->y << "), wanted (" << x << ", "
                                         << y << ")";
  return ::testing::AssertionSuccess();
}

class FlowFieldProgramsTest : public renderer_testing::ControllerTest {
protected:
  // The fixture's device is replaced by one that keeps the program texts, before the controller is made.
  void SetUp() override {
    ControllerTest::SetUp();
    if (HasFatalFailure()) return;
    delete m_controller;
    m_controller = nullptr;
    delete m_device;
    m_recorder = new CTextRecordingDevice();
    m_device = m_recorder;
    ASSERT_TRUE(m_device->Set());
    m_controller = new PigmoraGraphicsController();
  }

  // The texts of a program; a failure when the device did not make it, so that no comparison of two empty
  // texts passes.
  std::string Texts(const IShaderProgram* program) const {
    const std::string texts = m_recorder->Texts(program);
    EXPECT_FALSE(texts.empty()) << "no texts for the program " << program;
    return texts;
  }

  // The program of a family entry, from the set that owns the family.
  IShaderProgram* Program(EProgramSlot slot, int index = 0) const {
    PigmoraGraphicsController::FlowFieldPrograms& flowFields = m_controller->FlowFieldProgramSet();
    if (flowFields.Owns(slot)) return flowFields.Program(slot, index);
    return m_controller->MaskProgramSet().Program(slot, index);
  }

  // The texts of a program made directly by a generator with the given call; the program is deleted again.
  std::string Expected(const std::function<void(IShaderProgram*&)>& generate) {
    IShaderProgram* program = nullptr;
    generate(program);
    EXPECT_NE(program, nullptr) << "the direct call made no program";
    const std::string texts = Texts(program);
    if (program != nullptr) m_device->Delete(program);
    return texts;
  }

  CTextRecordingDevice* m_recorder = nullptr;

  // Retires the slots and rebuilds, as an adjustment setter and the next frame would.
  void Regenerate(EProgramSlot family, std::initializer_list<int> indices) {
    for (int index : indices) m_controller->ShaderSets().DeleteShaderProgram(&m_controller->ShaderSets().Slot(family, index));
    m_controller->RebuildShaderPrograms();
  }

  std::vector<IShaderProgram*> FamilyPrograms() const {
    std::vector<IShaderProgram*> programs;
    for (const sFamilySlot& s : FamilySlots()) programs.push_back(Program(s.slot, s.index));
    return programs;
  }

  FlowFieldProgramsSettings Settings() { return FlowFieldProgramsSettings(*m_controller); }
};

// ---- Small rules ----

TEST(FlowFieldProgramsRules, MaskComponentsFollowTheSaturationAndHueSwitches) {
  struct sCase {
    bool saturation, hue;
    std::vector<int> components;
    int source;
  };
  const sCase cases[] = {
      {false, false, {3}, 3},
      {true, false, {0, 1}, 1},
      {false, true, {1, 2, 3}, 1},
      {true, true, {0, 1, 2, 3}, 1},
  };
  for (const sCase& c : cases) {
    std::vector<int> components{7, 7, 7, 7, 7};  // whatever was there is replaced
    EXPECT_EQ(PigmoraGraphicsController::MaskPrograms::MaskComponents(c.saturation, c.hue, components), c.source)
        << c.saturation << " " << c.hue;
    EXPECT_EQ(components, c.components) << c.saturation << " " << c.hue;
  }
}

TEST(FlowFieldProgramsRules, UnsharpMaskDimensionIsAnOddKernelOfAtLeastThree) {
  struct sCase {
    float sigma;
    int n;
  };
  const sCase cases[] = {
      {0.5f, 3}, {1.0f, 5}, {1.3f, 5}, {2.0f, 9}, {0.0f, 3}, {0.1f, 3}, {2.6f, 11},
      // Not a usable sigma: the smallest kernel, never an undefined conversion.
      {-1.0f, 3}, {std::numeric_limits<float>::quiet_NaN(), 3}, {std::numeric_limits<float>::infinity(), 3},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(PigmoraGraphicsController::MaskPrograms::UnsharpMaskDimension(c.sigma), c.n) << c.sigma;
}

TEST_F(FlowFieldProgramsTest, ToneMappingColorFromFollowsTheMethodAndTheNonPerComponentSwitch) {
  struct sCase {
    int methods;
    bool nonPerComponent;
    int colorFrom;
  };
  const sCase cases[] = {
      {0, false, 6}, {0, true, 5}, {1, false, 3}, {1, true, 2}, {2, false, 0}, {2, true, 0}, {-1, false, 0}, {7, true, 0},
  };
  FlowFieldProgramsSettings access = Settings();
  for (const sCase& c : cases) {
    access.ThreeMethods() = c.methods;
    access.NonPerComponentMethod() = c.nonPerComponent;
    EXPECT_EQ(m_controller->MaskProgramSet().ToneMappingColorFrom(), c.colorFrom) << c.methods << " " << c.nonPerComponent;
  }
}

// ---- Ownership ----

TEST_F(FlowFieldProgramsTest, TheSetsOwnTheFamilysSlotsAndLendThemToTheShaderSets) {
  PigmoraShaderSets& sets = m_controller->ShaderSets();
  PigmoraGraphicsController::FlowFieldPrograms& flowFields = m_controller->FlowFieldProgramSet();
  PigmoraGraphicsController::MaskPrograms& masks = m_controller->MaskProgramSet();
  for (const sFamilySlot& s : FamilySlots()) {
    const bool flowField = static_cast<int>(s.slot) <= static_cast<int>(EProgramSlot::FlowFieldSmoothing);
    EXPECT_EQ(flowFields.Owns(s.slot), flowField) << s.name;
    EXPECT_EQ(masks.Owns(s.slot), !flowField) << s.name;
    EXPECT_TRUE(sets.Lent(PigmoraShaderSets::Position(s.slot, s.index))) << s.name;
    PigmoraShaderSetsShaderProgram& owned = flowField ? flowFields.Slot(s.slot, s.index) : masks.Slot(s.slot, s.index);
    EXPECT_EQ(&sets.Slot(s.slot, s.index), &owned) << s.name;
  }
  EXPECT_FALSE(flowFields.Owns(EProgramSlot::Purple));
  EXPECT_FALSE(masks.Owns(EProgramSlot::Blur));

  // The controller's operations answer as the sets do.
  m_controller->RebuildShaderPrograms();
  for (const sFamilySlot& s : FamilySlots()) EXPECT_EQ(m_controller->Program(s.slot, s.index), Program(s.slot, s.index)) << s.name;
  std::vector<int> components;
  EXPECT_EQ(PigmoraGraphicsController::MaskComponents(true, false, components), 1);
  EXPECT_EQ(components, (std::vector<int>{0, 1}));
  EXPECT_EQ(PigmoraGraphicsController::UnsharpMaskDimension(2.0f), 9);
  EXPECT_EQ(m_controller->ToneMappingColorFrom(), masks.ToneMappingColorFrom());
}

TEST_F(FlowFieldProgramsTest, TheParameterStagesRetireTheSlotsTheSetsLend) {
  m_controller->RebuildShaderPrograms();
  FlowFieldProgramsSettings access = Settings();
  ASSERT_NE(Program(EProgramSlot::StructureTensor), nullptr);
  ASSERT_NE(Program(EProgramSlot::MaskXDoG, PigmoraGraphicsController::kMedium), nullptr);
  ASSERT_NE(Program(EProgramSlot::Sharpness, PigmoraGraphicsController::kCoarse), nullptr);
  access.StructureTensor().DeleteAssociatedShaders();
  access.MaskLevel(PigmoraGraphicsController::kMedium).variance.DeleteAssociatedShaders();
  access.SharpnessVariance(PigmoraGraphicsController::kCoarse).DeleteAssociatedShaders();
  m_controller->ShaderSets().DeletePendingPrograms();
  EXPECT_EQ(Program(EProgramSlot::StructureTensor), nullptr);
  EXPECT_EQ(Program(EProgramSlot::MaskXDoG, PigmoraGraphicsController::kMedium), nullptr);
  EXPECT_EQ(Program(EProgramSlot::Sharpness, PigmoraGraphicsController::kCoarse), nullptr);
  // Only the stages' own entries.
  EXPECT_NE(Program(EProgramSlot::MaskXDoG, PigmoraGraphicsController::kFine), nullptr);
  EXPECT_NE(Program(EProgramSlot::Sharpness, PigmoraGraphicsController::kMedium), nullptr);
  EXPECT_NE(Program(EProgramSlot::Restrict), nullptr);
}

TEST_F(FlowFieldProgramsTest, TheAdjustmentsStoreIntoTheParametersTheSetsHold) {
  FlowFieldProgramsSettings settings = Settings();
  // "ST Perturbation Strength" over 0 to 2, "Medium Sharpness" over 0 to 800, "Unsharp Mask Sigma" over 0.1 to 4,
  // the brighten strength over 0 to 4.
  m_controller->SetAdjustment("ST Perturbation Strength", false, 0.25f);
  EXPECT_FLOAT_EQ(settings.Perturbation(), 0.5f);
  m_controller->SetAdjustment("Medium Sharpness", false, 0.5f);
  EXPECT_FLOAT_EQ(settings.Sharpness(PigmoraGraphicsController::kMedium), 400.0f);
  settings.UnsharpSigma() = 2.0f;
  EXPECT_NEAR(m_controller->GetAdjustment("Unsharp Mask Sigma"), (2.0f - 0.1f) / 3.9f, 1e-6);
  m_controller->SetAdjustment("Tone Mapping Per Component On/Off", false, 0.0f);
  EXPECT_FALSE(settings.PerComponent());
  m_controller->SetAdjustment("Coarse Sharpness Brighten Strength", false, 0.75f);
  EXPECT_FLOAT_EQ(settings.DarkenBrighten(PigmoraGraphicsController::kCoarse).y, 3.0f);
}

// ---- Generation and caching ----

TEST_F(FlowFieldProgramsTest, ARebuildMakesEveryProgramOfTheFamilyAndASecondMakesNothingNew) {
  for (const sFamilySlot& s : FamilySlots()) EXPECT_EQ(Program(s.slot, s.index), nullptr) << s.name;
  m_controller->RebuildShaderPrograms();
  const std::vector<IShaderProgram*> first = FamilyPrograms();
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NE(first[i], nullptr) << FamilySlots()[i].name;

  QV::Foundation::CLogCapture log;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(FamilyPrograms(), first);
  EXPECT_EQ(log.Count("no program"), 0);

  // The programs are for shader set 0 only; set 1 stays empty until a high-resolution output builds it.
  for (const sFamilySlot& s : FamilySlots())
    EXPECT_EQ(m_controller->ShaderSets().Slot(s.slot, s.index).program[1], nullptr) << s.name;
}

TEST_F(FlowFieldProgramsTest, APhotoConfiguresEveryProgramOfTheFamilyInEitherColourSpace) {
  for (int displayP3 : {0, 1}) {
    SCOPED_TRACE(displayP3);
    if (displayP3 == 1) {
      // A new controller, so that the first photo it sees is Display P3.
      delete m_controller;
      m_controller = new PigmoraGraphicsController();
    }
    SetPhoto(renderer_testing::QuadrantPhoto(4, 4), 0, displayP3);
    ASSERT_EQ(m_controller->DisplayP3(), displayP3);
    for (const sFamilySlot& s : FamilySlots()) EXPECT_NE(Program(s.slot, s.index), nullptr) << s.name;

    const EColorSpace space = displayP3 == 1 ? EColorSpace::DisplayP3 : EColorSpace::SRGB;
    const int maxVaryings = Settings().MaxVaryings();
    EXPECT_EQ(Texts(Program(EProgramSlot::RgbToSG)), Expected([&](IShaderProgram*& p) {
                CShaderPrograms::CreateRGBToSGShader(p, space, true, false, kD65, EGrayType::Alpha, 0, true, 1,
                                                     maxVaryings, kLowp, kHighp);
              }));
    EXPECT_EQ(Texts(Program(EProgramSlot::HueSobel)), Expected([&](IShaderProgram*& p) {
                QV::Graphics::sColorMask mask;
                mask.red = mask.green = false;
                CShaderPrograms::CreateMultiSobelShader(p, true, false, false, false, mask, space, true, false, kD65,
                                                        "vec4(0.0, 0.0, hueMag)", maxVaryings, kLowp, kHighp);
              }));
  }
  // The colour space reaches the text: the two RGB-to-SG texts differ.
  const int maxVaryings = Settings().MaxVaryings();
  EXPECT_NE(Expected([&](IShaderProgram*& p) {
              CShaderPrograms::CreateRGBToSGShader(p, EColorSpace::SRGB, true, false, kD65, EGrayType::Alpha, 0, true,
                                                   1, maxVaryings, kLowp, kHighp);
            }),
            Texts(Program(EProgramSlot::RgbToSG)));
}

// ---- Flow field ----

TEST_F(FlowFieldProgramsTest, TheFlowFieldProgramsAreThoseOfTheMultigridGeneratorForBothSmoothingVariants) {
  m_controller->RebuildShaderPrograms();
  FlowFieldProgramsSettings access = Settings();
  EXPECT_EQ(access.StructureTensor().m_components, std::vector<int>{3});

  // The whole set as the generator makes it with the controller's arguments, once per variant.
  const double sigmas[2] = {1.0 * static_cast<double>(5.0f / 3.0f), 1.0 * static_cast<double>(7.0f / 3.0f)};
  const int kernels[2] = {5, 7};
  std::vector<std::vector<std::string>> expected(2);
  for (int variant = 0; variant < 2; ++variant) {
    IShaderProgram* slots[13] = {};
    CShaderPrograms::CreateGPU4FlowFieldShaders(
        slots[0], slots[1], slots[2], slots[3], slots[4], slots[5], slots[6], slots[7], slots[8], slots[9], slots[10],
        slots[11], slots[12], 1.0, kernels[variant], sigmas[variant], QV::Shaders::EGPU4FlowFieldAs::StructureTensor,
        access.StructureTensor(), access.RelaxPerturbation(), access.Perturbation(), false, EColorSpace::SRGB, true,
        false, kD65, access.FramebufferFetch(), access.MaxVaryings(), kLowp, kHighp);
    for (IShaderProgram*& program : slots) {
      // Positions the controller does not take may be refused here (the fetch form without fetch).
      expected[static_cast<std::size_t>(variant)].push_back(m_recorder->Texts(program));
      if (program != nullptr) m_device->Delete(program);
    }
  }
  const std::vector<std::string>& v0 = expected[0];
  EXPECT_EQ(Texts(Program(EProgramSlot::StructureTensor)), v0[0]);
  EXPECT_EQ(Texts(Program(EProgramSlot::Restrict)), v0[2]);
  EXPECT_EQ(Texts(Program(EProgramSlot::Relax)), v0[3]);
  EXPECT_EQ(Texts(Program(EProgramSlot::RelaxPerturbation)), v0[4]);
  EXPECT_EQ(Texts(Program(EProgramSlot::JacobiStep)), v0[5]);
  EXPECT_EQ(Texts(Program(EProgramSlot::FlowField)), v0[10]);
  EXPECT_EQ(Texts(Program(EProgramSlot::FlowFieldPerturbation)), v0[11]);
  for (int variant = 0; variant < 2; ++variant) {
    const std::vector<std::string>& v = expected[static_cast<std::size_t>(variant)];
    EXPECT_EQ(Texts(Program(EProgramSlot::FlowFieldSmoothing, 2 * variant)), v[6]) << variant;
    EXPECT_EQ(Texts(Program(EProgramSlot::FlowFieldSmoothing, 2 * variant + 1)), v[7]) << variant;
  }
  // The variants differ in their smoothing only.
  EXPECT_NE(expected[0][6], expected[1][6]);
}

TEST_F(FlowFieldProgramsTest, TheMultigridPositionsThePaintingDoesNotUseAreNeverMade) {
  // Seven shared programs and two smoothing pairs; the second structure tensor, the anisotropic pair and
  // the quantization are not even attempted, in either variant.
  const int before = m_recorder->ProgramsAsked();
  m_controller->FlowFieldProgramSet().Build();
  EXPECT_EQ(m_recorder->ProgramsAsked() - before, 11);
  m_controller->FlowFieldProgramSet().Build();
  EXPECT_EQ(m_recorder->ProgramsAsked() - before, 11);
}

TEST_F(FlowFieldProgramsTest, ARetiredSmoothingPairIsRemadeAloneByItsVariant) {
  m_controller->RebuildShaderPrograms();
  const std::vector<IShaderProgram*> before = FamilyPrograms();
  const std::string pairText = Texts(Program(EProgramSlot::FlowFieldSmoothing, 3));
  Regenerate(EProgramSlot::FlowFieldSmoothing, {2, 3});
  const std::vector<IShaderProgram*> after = FamilyPrograms();
  for (std::size_t i = 0; i < after.size(); ++i) {
    const sFamilySlot& s = FamilySlots()[i];
    ASSERT_NE(after[i], nullptr) << s.name;
    // The retired pair was made again (possibly at a recycled address); the rest was kept.
    if (s.slot != EProgramSlot::FlowFieldSmoothing || s.index < 2) {
      EXPECT_EQ(after[i], before[i]) << s.name;
    }
  }
  EXPECT_EQ(Texts(Program(EProgramSlot::FlowFieldSmoothing, 3)), pairText);
}

// ---- Masks ----

TEST_F(FlowFieldProgramsTest, EachMaskLevelUsesTheXDoGFormItsSwitchesAndScaleAskFor) {
  FlowFieldProgramsSettings access = Settings();
  access.MaskLevel(PigmoraGraphicsController::kMedium).maskScale = 1.5f;
  access.MaskLevel(PigmoraGraphicsController::kMedium).maskP = 40.0f;
  access.MaskLevel(PigmoraGraphicsController::kCoarse).maskHue = true;
  access.MaskLevel(PigmoraGraphicsController::kCoarse).maskPhi = 0.05f;
  // Features switches saturation on at construction.
  ASSERT_TRUE(access.MaskLevel(PigmoraGraphicsController::kFeatures).maskSaturation);
  m_controller->RebuildShaderPrograms();

  const int maxVaryings = access.MaxVaryings();
  auto grey = [&](int level, int steps) {
    PigmoraGraphicsController::sMaskLevel& m = access.MaskLevel(level);
    return Expected([&](IShaderProgram*& p) {
      CShaderPrograms::CreateFlowFieldXDoGShader(p, QV::Shaders::EThresholdingFunction::SoftThreshold, 1.0, steps,
                                                 m.maskScale, m.maskP, m.maskPhi, m.maskEpsilon, 0.0f, 0.0f, 0.0f,
                                                 0.0f, false, m.variance, true, maxVaryings, kHighp, true);
    });
  };
  auto singlePass = [&](int level, int steps, const std::vector<int>& components) {
    PigmoraGraphicsController::sMaskLevel& m = access.MaskLevel(level);
    return Expected([&](IShaderProgram*& p) {
      CShaderPrograms::CreateFloatFlowFieldXDoGSinglePassShader(
          p, QV::Shaders::EThresholdingFunction::SoftThreshold, 1.0, 1.6, steps, true, true, m.maskScale, m.maskP,
          m.maskPhi, m.maskEpsilon, QV::Shaders::CXDoGPass0(), 1.0f, false, true, 0.0f, 0.0f, 0.0f, 0.0f, components,
          {0}, QV::Shaders::EOutputMethod::MinimumAll, m.variance, true, false, maxVaryings, kLowp, kHighp,
          EEVSamplingStepSize::UnitStep);
    });
  };

  // Mask Scale exactly 1.0: the third kernel size (7); above 1.0: the fourth (11).
  EXPECT_EQ(Texts(Program(EProgramSlot::MaskXDoG, 0)), grey(0, 7));
  EXPECT_NE(grey(0, 7), grey(0, 11));
  EXPECT_EQ(Texts(Program(EProgramSlot::MaskXDoG, 1)), grey(1, 11));
  EXPECT_EQ(Texts(Program(EProgramSlot::MaskXDoG, 2)), singlePass(2, 7, {1, 2, 3}));
  EXPECT_EQ(Texts(Program(EProgramSlot::MaskXDoG, 3)), singlePass(3, 7, {0, 1}));

  // The variance stages measure the alpha without switches, the value channel with them.
  EXPECT_EQ(access.MaskLevel(0).variance.m_components, std::vector<int>{3});
  EXPECT_EQ(access.MaskLevel(1).variance.m_components, std::vector<int>{3});
  EXPECT_EQ(access.MaskLevel(2).variance.m_components, std::vector<int>{1});
  EXPECT_EQ(access.MaskLevel(3).variance.m_components, std::vector<int>{1});
}

TEST_F(FlowFieldProgramsTest, VarianceUniformsAreRefreshedOnEveryRebuildWithoutRemakingThePrograms) {
  FlowFieldProgramsSettings access = Settings();
  QV::Shaders::CVariance& maskVariance = access.MaskLevel(PigmoraGraphicsController::kFine).variance;
  QV::Shaders::CVariance& sharpnessVariance = access.SharpnessVariance(PigmoraGraphicsController::kCoarse);
  for (QV::Shaders::CVariance* variance : {&maskVariance, &sharpnessVariance}) {
    variance->m_enable = true;
    variance->m_strength = 0.25f;
  }
  m_controller->RebuildShaderPrograms();
  IShaderProgram* mask = Program(EProgramSlot::MaskXDoG, PigmoraGraphicsController::kFine);
  IShaderProgram* sharpness = Program(EProgramSlot::Sharpness, PigmoraGraphicsController::kCoarse);
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(sharpness, nullptr);
  for (IShaderProgram* program : {mask, sharpness}) {
    const float* strength = PendingUniform<float>(program, "uVarianceStrength");
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(*strength, 0.25f);
  }

  // A uniform setting changes without retiring anything; the next rebuild carries it to the programs.
  maskVariance.m_strength = 0.75f;
  sharpnessVariance.m_strength = 0.5f;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(Program(EProgramSlot::MaskXDoG, PigmoraGraphicsController::kFine), mask);
  EXPECT_EQ(Program(EProgramSlot::Sharpness, PigmoraGraphicsController::kCoarse), sharpness);
  EXPECT_EQ(*PendingUniform<float>(mask, "uVarianceStrength"), 0.75f);
  EXPECT_EQ(*PendingUniform<float>(sharpness, "uVarianceStrength"), 0.5f);
}

// ---- Sharpness ----

TEST_F(FlowFieldProgramsTest, TheSharpnessProgramFollowsTheToneMappingSettings) {
  struct sCase {
    const char* name;
    bool perComponent;
    int components;
    int methods;
    bool nonPerComponent;
    bool useMaskSharpness;
    bool clampBug;
    // The expected call: 0 tone mapping of all channels, 1 tone mapping of the alpha, 2 from alpha.
    int form;
    EToneMappingOutputAlpha outputAlpha;
    EToneMappingColorFrom colorFrom;
    bool saturationAndValue;
  };
  const sCase cases[] = {
      {"per component", true, 2, 0, false, false, true, 0, {}, {}, false},
      {"alpha only", false, 0, 0, false, false, true, 1, {}, {}, false},
      {"saturation and value from RGB", false, 2, 0, false, false, true, 2, EToneMappingOutputAlpha::FilteredAlpha,
       EToneMappingColorFrom::HSVSaturationValueFromRGB, true},
      {"saturation and value, clamped after", false, 1, 0, true, false, false, 2, EToneMappingOutputAlpha::Source,
       EToneMappingColorFrom::HSVSaturationValue, true},
      {"value with the mask sharpness", false, 1, 1, true, true, true, 2, EToneMappingOutputAlpha::Source,
       EToneMappingColorFrom::HSVValue, false},
      {"ratio", false, 2, 2, false, false, true, 2, EToneMappingOutputAlpha::FilteredAlpha,
       EToneMappingColorFrom::Ratio, false},
  };
  FlowFieldProgramsSettings access = Settings();
  constexpr int kLevel = PigmoraGraphicsController::kMedium;
  access.DarkenBrighten(kLevel) = CVector2<float>(0.25f, 0.75f);
  access.SaturationAndValue() = CVector2<float>(0.3f, 0.6f);
  access.MaskSharpness(kLevel) = 9.0f;
  m_controller->RebuildShaderPrograms();
  const int maxVaryings = access.MaxVaryings();

  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    access.PerComponent() = c.perComponent;
    access.SharpnessComponents(kLevel) = c.components;
    access.ThreeMethods() = c.methods;
    access.NonPerComponentMethod() = c.nonPerComponent;
    access.UseMaskSharpness(kLevel) = c.useMaskSharpness;
    access.ClampBug() = c.clampBug;
    Regenerate(EProgramSlot::Sharpness, {0, 1, 2, 3});
    IShaderProgram* program = Program(EProgramSlot::Sharpness, kLevel);
    ASSERT_NE(program, nullptr);

    const float sigma = access.SharpnessSigma(), k = access.SharpnessK(), p = access.Sharpness(kLevel);
    QV::Shaders::CVariance& variance = access.SharpnessVariance(kLevel);
    const std::string expected = Expected([&](IShaderProgram*& slot) {
      if (c.form == 0)
        CShaderPrograms::CreateToneMappingFlowFieldXDoGShader(slot, sigma, k, 7, 1.0, p, {0, 1, 2, 3}, {}, "difference",
                                                              1.0f, true, false, variance, true, EGrayType::None,
                                                              EColorSpace::SRGB, true, false, kD65, maxVaryings,
                                                              kHighp, EEVSamplingStepSize::Eigenvector);
      else if (c.form == 1)
        CShaderPrograms::CreateToneMappingFlowFieldXDoGShader(
            slot, sigma, k, 7, 1.0, p, {3}, {0, 1, 2}, "vec4(c0.rgb, difference)", 1.0f, true, false, variance, true,
            EGrayType::None, EColorSpace::SRGB, true, false, kD65, maxVaryings, kHighp, EEVSamplingStepSize::Eigenvector);
      else
        CShaderPrograms::CreateToneMappingFromAlphaFlowFieldXDoGShader(
            slot, sigma, k, 7, 1.0, p, c.useMaskSharpness ? 9.0f : p, {0, 1, 2, 3}, EToneMappingInputAlpha::FromColor,
            c.outputAlpha, c.colorFrom, 1.0f, true, variance, true, maxVaryings, kHighp, true, c.clampBug);
    });
    EXPECT_EQ(Texts(program), expected);

    EXPECT_TRUE(Vec2Eq(PendingUniform<CVector2<float>>(program, "uDarkenBrightenStrength"), 0.25f, 0.75f));
    const auto* strengths = PendingUniform<CVector2<float>>(program, "uSaturationAndValueStrengths");
    if (c.saturationAndValue) {
      EXPECT_TRUE(Vec2Eq(strengths, 0.3f, 0.6f));
    } else {
      EXPECT_EQ(strengths, nullptr);
    }
  }
}

TEST_F(FlowFieldProgramsTest, SharpnessUniformsAreRefreshedOnEveryRebuild) {
  FlowFieldProgramsSettings access = Settings();
  access.PerComponent() = false;
  m_controller->RebuildShaderPrograms();
  const std::vector<IShaderProgram*> programs = FamilyPrograms();
  for (int level = 0; level < 4; ++level) {
    access.DarkenBrighten(level) = CVector2<float>(0.1f * float(level), 0.5f);
    access.SaturationAndValue() = CVector2<float>(0.2f, 0.9f);
  }
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(FamilyPrograms(), programs);
  for (int level = 0; level < 4; ++level) {
    IShaderProgram* program = Program(EProgramSlot::Sharpness, level);
    EXPECT_TRUE(Vec2Eq(PendingUniform<CVector2<float>>(program, "uDarkenBrightenStrength"), 0.1f * float(level), 0.5f))
        << level;
    EXPECT_TRUE(Vec2Eq(PendingUniform<CVector2<float>>(program, "uSaturationAndValueStrengths"), 0.2f, 0.9f)) << level;
  }
}

TEST_F(FlowFieldProgramsTest, ASharpnessProgramTheGeneratorRefusesStaysEmptyAndTakesNoUniforms) {
  FlowFieldProgramsSettings access = Settings();
  QV::Shaders::CVariance& variance = access.SharpnessVariance(PigmoraGraphicsController::kFine);
  const std::string format = variance.m_sampleFormat;
  variance.m_enable = true;
  variance.m_sampleFormat = "no sample here";
  {
    QV::Foundation::CLogCapture log;
    m_controller->RebuildShaderPrograms();
    EXPECT_EQ(log.Count("CreateToneMappingFlowFieldXDoGShader: the variance mask gives no text"), 1);
  }
  EXPECT_EQ(Program(EProgramSlot::Sharpness, PigmoraGraphicsController::kFine), nullptr);
  // The other levels and the rest of the family are there.
  for (int level = 1; level < 4; ++level) EXPECT_NE(Program(EProgramSlot::Sharpness, level), nullptr) << level;
  EXPECT_NE(Program(EProgramSlot::UnsharpMask), nullptr);

  // The empty slot is simply tried again at the next rebuild.
  variance.m_sampleFormat = format;
  m_controller->RebuildShaderPrograms();
  IShaderProgram* program = Program(EProgramSlot::Sharpness, PigmoraGraphicsController::kFine);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(PendingUniform<float>(program, "uVarianceStrength"), nullptr);
}

TEST_F(FlowFieldProgramsTest, TheSharpnessVarianceMeasuresTheLuminanceOfTheColour) {
  // The stages' sample template completes a one-channel read (".r") to the colour (".rgb"); the builder
  // gives a stage without channels that one channel, so that switching the mask on keeps the program.
  FlowFieldProgramsSettings access = Settings();
  for (int level = 0; level < 4; ++level) {
    access.SharpnessVariance(level).m_enable = true;
    access.MaskLevel(level).variance.m_enable = true;
  }
  access.SharpnessVariance(PigmoraGraphicsController::kCoarse).m_components = {2};
  QV::Foundation::CLogCapture log;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(log.Count("no program"), 0);
  for (int level = 0; level < 4; ++level) {
    EXPECT_NE(Program(EProgramSlot::Sharpness, level), nullptr) << level;
    EXPECT_NE(Program(EProgramSlot::MaskXDoG, level), nullptr) << level;
  }
  EXPECT_EQ(access.SharpnessVariance(PigmoraGraphicsController::kFine).m_components, std::vector<int>{0});
  // A channel list the owner chose is left alone.
  EXPECT_EQ(access.SharpnessVariance(PigmoraGraphicsController::kCoarse).m_components, std::vector<int>{2});
}

// ---- Unsharp mask, RGB to SG, hue Sobel ----

TEST_F(FlowFieldProgramsTest, TheUnsharpMaskPairUsesTheKernelOfItsSigma) {
  FlowFieldProgramsSettings access = Settings();
  access.UnsharpSigma() = 2.0f;
  m_controller->RebuildShaderPrograms();
  const int maxVaryings = access.MaxVaryings();
  EXPECT_EQ(Texts(Program(EProgramSlot::UnsharpMask)), Expected([&](IShaderProgram*& p) {
              CShaderPrograms::CreateUnsharpMaskShader(p, 2.0, 9, 1.0, true, {0, 1, 2}, "vec4(v, 1.0)", false, kLowp,
                                                       kLowp, maxVaryings, kHighp);
            }));
  EXPECT_EQ(Texts(Program(EProgramSlot::UnsharpMaskSecond)), Expected([&](IShaderProgram*& p) {
              CShaderPrograms::CreateUnsharpMaskShader(p, 2.0, 9, 1.0, false, {0, 1, 2}, "vec4(v, 1.0)", false,
                                                       EShaderPrecision::Mediump, kLowp, maxVaryings, kHighp);
            }));
}

TEST_F(FlowFieldProgramsTest, TheHueSobelProgramsWriteTheirChannelsAndHaveTheHueOnAfterEveryRebuild) {
  m_controller->RebuildShaderPrograms();
  IShaderProgram* hue = Program(EProgramSlot::HueSobel);
  IShaderProgram* hueAlpha = Program(EProgramSlot::HueSobelAlpha);
  ASSERT_NE(hue, nullptr);
  ASSERT_NE(hueAlpha, nullptr);
  const int maxVaryings = Settings().MaxVaryings();
  EXPECT_EQ(Texts(hueAlpha), Expected([&](IShaderProgram*& p) {
              CShaderPrograms::CreateMultiSobelShader(p, true, false, false, true, QV::Graphics::sColorMask(),
                                                      EColorSpace::SRGB, true, false, kD65, "vec4(0.0, c0.a, hueMag)",
                                                      maxVaryings, kLowp, kHighp);
            }));

  // A pass turns the hue off; the next rebuild turns it on again.
  for (IShaderProgram* program : {hue, hueAlpha}) program->Uniform1f("uHue", 0.0f);
  m_controller->RebuildShaderPrograms();
  for (IShaderProgram* program : {hue, hueAlpha}) {
    const float* value = PendingUniform<float>(program, "uHue");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 1.0f);
  }

  // Drawn over a flat image into a target holding a colour: the hue program writes only blue and alpha, the
  // alpha program all four, the source alpha into green. No hue edge, inverted (the library's starting
  // invert): 1.0 in blue and alpha.
  auto* texture = m_device->Texture();
  ITexture2D* source = texture->CreateTexture2D(4, 4, QV::Graphics::EPixelFormat::RGBA8, false,
                                                QV::Graphics::EStorageMode::Private);
  ASSERT_NE(source, nullptr);
  std::vector<std::uint8_t> flat(4 * 4 * 4);
  for (std::size_t i = 0; i < flat.size(); i += 4) flat[i] = 200, flat[i + 1] = 60, flat[i + 2] = 30, flat[i + 3] = 128;
  texture->SetTexture2D(source, 0, 0, 4, 4, 0, 1, flat.data());
  static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  QV::Graphics::IVertexBuffer* buffer = m_device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
  QV::Graphics::IVertexArrayObject* quad = m_device->CreateVertexArrayObject();
  ASSERT_TRUE(quad->AddAttribute(buffer, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float), nullptr, 0));

  struct sCase {
    IShaderProgram* program;
    int expected[4];
  };
  const sCase cases[] = {{hue, {90, 170, 255, 255}}, {hueAlpha, {0, 128, 255, 255}}};
  for (const sCase& c : cases) {
    ITexture2D* target = texture->CreateTexture2D(4, 4, QV::Graphics::EPixelFormat::RGBA8, false,
                                                  QV::Graphics::EStorageMode::Private);
    ASSERT_NE(target, nullptr);
    std::vector<std::uint8_t> filled(4 * 4 * 4);
    for (std::size_t i = 0; i < filled.size(); i += 4)
      filled[i] = 90, filled[i + 1] = 170, filled[i + 2] = 20, filled[i + 3] = 40;
    texture->SetTexture2D(target, 0, 0, 4, 4, 0, 1, filled.data());
    c.program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.25f, 0.25f));
    QV::Graphics::sRenderPassDescriptor pass;
    pass.clearColorAttachment = false;
    pass.colorTexture = target;
    m_device->BeginRenderPass(pass);
    m_device->Bind(0, source, QV::Graphics::CTextureTemplate(), QV::Graphics::ETextureUnitType::Fragment);
    m_device->Draw(c.program, quad, QV::Graphics::EMode::TriangleStrip);
    std::uint8_t pixels[4 * 4 * 4] = {};
    ASSERT_TRUE(m_device->ReadColorBuffer(target, 0, 0, 4, 4, pixels));
    for (int channel = 0; channel < 4; ++channel)
      EXPECT_NEAR(pixels[5 * 4 + channel], c.expected[channel], 2) << "channel " << channel;
    m_device->Delete(target);
  }
  m_device->Delete(quad);
  m_device->Delete(buffer);
  m_device->Delete(source);
}

}  // namespace FlowFieldProgramsTests
