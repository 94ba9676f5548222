// The painting controller's adjustment registry: the codings of the value kinds, what a change retires or
// updates, per-level names, and the texts of values and their reading back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraSmoothingPrograms.h"
#include "app/renderer/PigmoraSurfacePrograms.h"
#include "app/renderer/PigmoraMaskPrograms.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"

// Reads the registry's tables and the values its rules store, where their owners keep them.
struct RegistryReadings {
  using C = PigmoraGraphicsController;
  using T = C::EAdjustmentTable;
  static std::vector<std::string> GetNames(C& c) { return c.AdjustmentTableNames(T::kGet); }
  static std::vector<std::string> SetNames(C& c) { return c.AdjustmentTableNames(T::kSet); }
  static std::vector<std::string> DescribedNames(C& c) { return c.AdjustmentTableNames(T::kValueText); }
  static std::vector<std::string> ReadBackNames(C& c) { return c.AdjustmentTableNames(T::kTextValue); }
  static float MasterScale(C& c) { return c.MasterScale(); }
  static int QuantizationLevels(C& c) { return c.QuantizationLevels(); }
  static int StyleMode(C& c) { return c.StyleMode(); }
  static int TurbulenceTexture(C& c) { return c.TurbulenceTextureId(0); }
  static float AmbientLight(C& c) { return c.SurfaceProgramSet().Parameters().ambientLight; }
  static float PaintEnabled(C& c) { return c.PaintEnabled() ? 1.0f : 0.0f; }
  static float OriginalBlendBug(C& c) { return c.OriginalBlendShaderProgramBug() ? 1.0f : 0.0f; }
  static int DistortTextureFormat(C& c) { return c.SmoothingProgramSet().Parameters().distortTextureFormat; }
  static float DistortDimensionMultiplier(C& c, int level) { return c.MaskLevel(level).distortDimensionMultiplier; }
  static int LineIntegralIterations(C& c, int level) { return c.MaskLevel(level).lineIntegralIterations; }
  static QV::Math::CVector3<float> LightDirection(C& c) { return c.SurfaceProgramSet().Parameters().lightDirection; }
  // The mask programs hold these.
  static QV::Math::CVector2<float> SharpnessStrengths(C& c) {
    return c.MaskProgramSet().Parameters().saturationAndValueStrength;
  }
  static bool& ToneMappingPerComponent(C& c) { return c.MaskProgramSet().Parameters().toneMappingPerComponent; }
  static bool ClampBug(C& c) { return c.MaskProgramSet().Parameters().clampBug; }
  static float SurfaceStrength(C& c) { return c.SurfaceStrength(); }
  static float GlobalSurfaceStrength(C& c) { return c.GlobalSurfaceStrength(); }
  static const std::array<float, 4>& EffectiveStrength(C& c) { return c.EffectiveStrength(); }
};

namespace renderer_testing {
namespace AdjustmentRegistryTests {

using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using QV::Math::CVector3;
using QV::Math::CVector4;
using A = RegistryReadings;
using C = PigmoraGraphicsController;

class AdjustmentRegistryTest : public ControllerTest {
protected:
  // The positions of the slots waiting for deletion, in the order they were retired.
  std::vector<int> PendingPositions() {
    std::vector<int> positions;
    for (const auto* slot : m_controller->ShaderSets().Pending())
      positions.push_back(m_controller->ShaderSets().PositionOf(slot));
    return positions;
  }
  IShaderProgram* Program(EProgramSlot slot, int index = 0) { return m_controller->Program(slot, index); }
};

// --- Value kinds ---

struct sCodingCase {
  const char* name;
  float set;
  float stored;  // the member after the set
  float get;     // what the getter answers then
  float (*member)(C&);
};

TEST_F(AdjustmentRegistryTest, EachValueKindStoresItsDecodingAndReadsBackItsCoding) {
  const sCodingCase cases[] = {
      // Real over (0.1, 4).
      {"Master Scale", 0.5f, 2.05f, 0.5f, A::MasterScale},
      {"Master Scale", 0.0f, 0.1f, 0.0f, A::MasterScale},
      // Integer over (1, 16): the top cell is capped at the maximum and read back as its centre.
      {"Quantization Levels", 1.0f, 16.0f, 15.5f / 16.0f, [](C& c) { return float(A::QuantizationLevels(c)); }},
      {"Quantization Levels", 0.0f, 1.0f, 0.5f / 16.0f, [](C& c) { return float(A::QuantizationLevels(c)); }},
      // Enumeration of three names.
      {"Pigmora Style", 0.5f, 1.0f, 0.5f, [](C& c) { return float(A::StyleMode(c)); }},
      {"Pigmora Style", 0.0f, 0.0f, 1.0f / 6.0f, [](C& c) { return float(A::StyleMode(c)); }},
      {"Pigmora Style", 1.0f, 2.0f, 5.0f / 6.0f, [](C& c) { return float(A::StyleMode(c)); }},
      // Texture index over three turbulence textures.
      {"Turbulence Texture ID 0", 0.9f, 2.0f, 2.5f / 3.0f, [](C& c) { return float(A::TurbulenceTexture(c)); }},
      // Unit: the value itself.
      {"Paint Ambient Light", 0.3f, 0.3f, 0.3f, A::AmbientLight},
      // Switches: on only above 0.5.
      {"Paint Enable On/Off", 0.5f, 0.0f, 0.0f, A::PaintEnabled},
      {"Paint Enable On/Off", 0.51f, 1.0f, 1.0f, A::PaintEnabled},
      {"Original Blend Shader Program Bug", 0.75f, 1.0f, 1.0f, A::OriginalBlendBug},
      {"Original Blend Shader Program Bug", 0.25f, 0.0f, 0.0f, A::OriginalBlendBug},
  };
  for (const sCodingCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " set to " + std::to_string(c.set));
    m_controller->SetAdjustment(c.name, false, c.set);
    EXPECT_NEAR(c.member(*m_controller), c.stored, 1e-5f);
    EXPECT_NEAR(m_controller->GetAdjustment(c.name), c.get, 1e-6f);
  }
}

TEST_F(AdjustmentRegistryTest, ValuesOutsideTheUnitIntervalAreClampedAndNonFiniteOnesIgnored) {
  m_controller->SetAdjustment("Master Scale", false, 1.5f);
  EXPECT_FLOAT_EQ(A::MasterScale(*m_controller), 4.0f);
  m_controller->SetAdjustment("Master Scale", false, -0.5f);
  EXPECT_FLOAT_EQ(A::MasterScale(*m_controller), 0.1f);

  for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
    QV::Foundation::CLogCapture log;
    m_controller->SetAdjustment("Master Scale", false, bad);
    EXPECT_FLOAT_EQ(A::MasterScale(*m_controller), 0.1f);
    EXPECT_EQ(log.Count("Master Scale"), 1);
  }
}

TEST_F(AdjustmentRegistryTest, AChangeSmallerThanTheToleranceLeavesTheMemberAlone) {
  m_controller->SetAdjustment("Master Scale", false, 0.5f);
  const float stored = A::MasterScale(*m_controller);
  m_controller->SetAdjustment("Master Scale", false, 0.5f + 1e-7f);
  EXPECT_EQ(A::MasterScale(*m_controller), stored);
}

// A value stores the same member whatever was stored before it: a preset's six-decimal text of a value,
// the value itself, and either of them after another value all store one member.
TEST_F(AdjustmentRegistryTest, AValueStoresTheSameMemberWhateverWasStoredBefore) {
  const auto scale = [&] { return m_controller->MaskLevel(C::kMedium).maskScale; };
  const float exact = m_controller->GetAdjustment("Medium Mask Scale");
  m_controller->SetAdjustment("Medium Mask Scale", false, 0.615385f);
  const float first = scale();
  for (const float other : {0.2f, 0.9f, 0.61538f})
    for (const float again : {0.615385f, exact}) {
      SCOPED_TRACE(std::to_string(other) + " then " + std::to_string(again));
      m_controller->SetAdjustment("Medium Mask Scale", false, other);
      m_controller->SetAdjustment("Medium Mask Scale", false, again);
      EXPECT_EQ(scale(), first);
    }
}

TEST_F(AdjustmentRegistryTest, AnIntegerWithRangeZeroToTwoKeepsItsTopCell) {
  m_controller->SetAdjustment("Distort Texture Format", false, 1.0f);
  EXPECT_EQ(A::DistortTextureFormat(*m_controller), 2);
  const float read = m_controller->GetAdjustment("Distort Texture Format");
  EXPECT_NEAR(read, 0.8333333f, 1e-6f);
  m_controller->SetAdjustment("Distort Texture Format", false, read);
  EXPECT_EQ(A::DistortTextureFormat(*m_controller), 2);
}

TEST_F(AdjustmentRegistryTest, TheDistortDimensionMultiplierIsAWholeNumberInAFloat) {
  m_controller->SetAdjustment("Medium Distort Dimension Multiplier", false, 0.6f);  // cell 2 of 1 ... 4 is 3
  EXPECT_EQ(A::DistortDimensionMultiplier(*m_controller, C::kMedium), 3.0f);
  EXPECT_NEAR(m_controller->GetAdjustment("Medium Distort Dimension Multiplier"), 2.5f / 4.0f, 1e-6f);
}

// --- The light direction ---

TEST_F(AdjustmentRegistryTest, TheLightDirectionDecodesOverTheInvertedRange) {
  const struct {
    float unit, x;
  } cases[] = {{0.0f, 1.0f}, {1.0f, -1.0f}, {0.5f, 0.0f}, {0.25f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    m_controller->SetAdjustment("Paint Light Direction X", false, c.unit);
    EXPECT_NEAR(A::LightDirection(*m_controller).x, c.x, 1e-6f);
    EXPECT_NEAR(m_controller->GetAdjustment("Paint Light Direction X"), c.unit, 1e-6f);
  }
  m_controller->SetAdjustment("Paint Light Direction Y", false, 1.0f);
  EXPECT_NEAR(A::LightDirection(*m_controller).y, -1.0f, 1e-6f);
  EXPECT_EQ(m_controller->GetAdjustmentValueDescription("Paint Light Direction X", 0.0f), "1.0000000");
  EXPECT_NEAR(m_controller->GetAdjustmentDescriptionValue("Paint Light Direction X", "-1"), 1.0f, 1e-6f);
}

TEST_F(AdjustmentRegistryTest, TheLightUniformIsNormalisedWhileTheMemberKeepsItsComponents) {
  SetPhoto(QuadrantPhoto(8, 8));
  IShaderProgram* lighting = Program(EProgramSlot::PaintLighting);
  ASSERT_NE(lighting, nullptr);
  m_controller->SetAdjustment("Paint Light Direction X", false, 0.5f);  // x = 0
  m_controller->SetAdjustment("Paint Light Direction Y", false, 0.0f);  // y = 1
  m_controller->SetAdjustment("Paint Light Direction Z", false, 1.0f);  // z = 1
  const CVector3<float> stored = A::LightDirection(*m_controller);
  EXPECT_NEAR(stored.x, 0.0f, 1e-6f);
  EXPECT_NEAR(stored.y, 1.0f, 1e-6f);
  EXPECT_NEAR(stored.z, 1.0f, 1e-6f);
  const CVector4<float>* sent = PendingUniform<CVector4<float>>(lighting, "uLightDirection");
  ASSERT_NE(sent, nullptr);
  EXPECT_NEAR(sent->x, 0.0f, 1e-6f);
  EXPECT_NEAR(sent->y, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(sent->z, std::sqrt(0.5f), 1e-6f);
  EXPECT_EQ(sent->w, 0.0f);
}

// --- Per-level names ---

struct sLevel {
  const char* name;
  int index;
};
constexpr sLevel kLevels[] = {{"Fine", C::kFine}, {"Medium", C::kMedium}, {"Coarse", C::kCoarse}, {"Features", C::kFeatures}};

TEST_F(AdjustmentRegistryTest, APerLevelNameReachesOnlyItsOwnLevel) {
  // Each level gets its own value; every level then holds exactly its own.
  const float units[4] = {0.1f, 0.3f, 0.6f, 1.0f};
  for (std::size_t i = 0; i < 4; ++i)
    m_controller->SetAdjustment(std::string(kLevels[i].name) + " Mask P", false, units[i]);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLevels[i].name);
    EXPECT_NEAR(m_controller->MaskLevel(kLevels[i].index).maskP, 70.0f * units[i], 1e-4f);
    EXPECT_NEAR(m_controller->GetAdjustment(std::string(kLevels[i].name) + " Mask P"), units[i], 1e-6f);
  }
}

TEST_F(AdjustmentRegistryTest, PerLevelRangesFollowTheLevel) {
  const struct {
    const char* level;
    int index;
    int flowFieldAtZero;
    int lineIntegralAtOne;
  } cases[] = {{"Fine", C::kFine, 0, 8}, {"Medium", C::kMedium, 0, 8}, {"Coarse", C::kCoarse, 1, 16},
               {"Features", C::kFeatures, 0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const std::string level(c.level);
    m_controller->SetAdjustment(level + " Flow Field Index", false, 0.0f);
    EXPECT_EQ(m_controller->MaskLevel(c.index).flowFieldIndex, c.flowFieldAtZero);
    m_controller->SetAdjustment(level + " Line Integral Iterations", false, 1.0f);
    EXPECT_EQ(A::LineIntegralIterations(*m_controller, c.index), c.lineIntegralAtOne);
    EXPECT_EQ(m_controller->GetAdjustmentValueDescription(level + " Line Integral Iterations", 1.0f),
              std::to_string(c.lineIntegralAtOne));
    EXPECT_EQ(m_controller->GetAdjustmentValueDescription(level + " Flow Field Index", 0.0f),
              std::to_string(c.flowFieldAtZero));
  }
}

// --- What a change retires ---

struct sRetireCase {
  const char* name;
  float value;
  std::vector<std::pair<EProgramSlot, int>> slots;
};

TEST_F(AdjustmentRegistryTest, AStructuralChangeRetiresExactlyItsSlots) {
  using S = EProgramSlot;
  const sRetireCase cases[] = {
      {"Fine Mask P", 0.2f, {{S::MaskXDoG, 0}}},
      {"Features Mask Phi", 0.9f, {{S::MaskXDoG, 3}}},
      {"Coarse Isotropic Gaussian Sigma", 0.9f,
       {{S::LevelSmoothing, 4}, {S::LevelSmoothing, 5}, {S::LevelMaskSmoothing, 4}, {S::LevelMaskSmoothing, 5}}},
      {"Medium Layer Blend", 0.5f, {{S::LayerBlend, 1}}},
      {"Medium Sharpness Components", 0.0f, {{S::Sharpness, 1}}},
      {"Sharpness K", 0.9f, {{S::Sharpness, 0}, {S::Sharpness, 1}, {S::Sharpness, 2}, {S::Sharpness, 3}}},
      {"Fix Sub-tile Center Bug On/Off", 1.0f,
       {{S::Turbulence, 0}, {S::Turbulence, 1}, {S::DryDabwork, 0}, {S::DryDabwork, 1}, {S::DryDabwork, 2},
        {S::HeightMap, 0}, {S::HeightMap, 1}, {S::HeightMap, 2}, {S::HeightMapSecond, 0}, {S::HeightMapSecond, 1},
        {S::HeightMapSecond, 2}}},
      {"Paint Sub-tiles Num", 1.0f,
       {{S::HeightMap, 0}, {S::HeightMap, 1}, {S::HeightMap, 2}, {S::HeightMapSecond, 0}, {S::HeightMapSecond, 1},
        {S::HeightMapSecond, 2}}},
      {"Dry Dabwork Sub-tiles Alpha Method", 1.0f, {{S::DryDabwork, 0}, {S::DryDabwork, 1}, {S::DryDabwork, 2}}},
      {"Turbulence Sub-tiles Alpha Exponent", 1.0f, {{S::Turbulence, 0}, {S::Turbulence, 1}}},
      {"Scaled Input Texture Downsample Index", 0.5f, {{S::DownsampleSmoothing, 0}, {S::DownsampleSmoothing, 1}}},
      {"Distort Texture Format", 1.0f, {{S::ImagePerturbation, 0}}},
      {"ST Perturbation Strength", 1.0f, {{S::FlowFieldPerturbation, 0}}},
      {"ST Relax Perturbation Strength", 1.0f, {{S::RelaxPerturbation, 0}}},
      {"Blur Sigma", 1.0f, {{S::Blur, 0}, {S::Blur, 1}}},
      {"Unsharp Mask Sigma", 1.0f, {{S::UnsharpMaskSecond, 0}}},
      {"Purple Mix", 1.0f, {{S::Purple, 0}}},
      {"Flow Field Dilation/Erosion Pass Thru Mask On/Off", 1.0f,
       {{S::FlowFieldDilationErosion, 0}, {S::FlowFieldDilationErosion, 1}, {S::FlowFieldDilationErosion, 2},
        {S::FlowFieldDilationErosion, 3}, {S::FlowFieldDilationErosion, 4}, {S::FlowFieldDilationErosion, 5},
        {S::FlowFieldDilationErosion, 6}, {S::FlowFieldDilationErosion, 7}, {S::FlowFieldDilationErosion, 8}}},
      {"Paint Impasto On/Off", 1.0f, {{S::NormalMap, 0}}},
      {"Paint On Layers Only Exponent", 1.0f, {{S::SurfaceConstantColor, 0}}},
      {"Paint On Layers Only Shininess Cutoff", 1.0f, {{S::PaintLighting, 0}}},
      {"Global Vibrancy", 1.0f, {{S::GlobalColor, 0}}},
      // Stored only.
      {"Master Scale", 0.9f, {}},
      {"Fine Flow Field Index", 0.9f, {}},
      // Only while the mask's saturation is on (it is off for Fine after construction).
      {"Fine Mask Saturation Exponent", 0.9f, {}},
      // Only while per-component tone mapping is off (it is on after construction).
      {"Clamp Bug On/Off", 0.0f, {}},
      {"Tone Mapping Per Component On/Off", 0.0f,
       {{S::Sharpness, 0}, {S::Sharpness, 1}, {S::Sharpness, 2}, {S::Sharpness, 3}}},
  };
  for (const sRetireCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_controller->ShaderSets().DeletePendingPrograms();
    m_controller->SetAdjustment(c.name, false, c.value);
    std::vector<int> expected;
    for (const auto& [family, index] : c.slots) expected.push_back(PigmoraShaderSets::Position(family, index));
    std::vector<int> pending = PendingPositions();
    std::sort(expected.begin(), expected.end());
    std::sort(pending.begin(), pending.end());
    EXPECT_EQ(pending, expected);
    // The same value again changes nothing.
    m_controller->ShaderSets().DeletePendingPrograms();
    m_controller->SetAdjustment(c.name, false, c.value);
    EXPECT_TRUE(m_controller->ShaderSets().Pending().empty());
  }
}

TEST_F(AdjustmentRegistryTest, AConditionalParameterRetiresWhenItsSwitchComesOn) {
  m_controller->SetAdjustment("Medium Mask Saturation Exponent", false, 0.9f);
  EXPECT_TRUE(m_controller->ShaderSets().Pending().empty());
  EXPECT_FLOAT_EQ(m_controller->MaskLevel(C::kMedium).maskSaturationExponent, 1.8f);
  m_controller->SetAdjustment("Medium Mask Saturation On/Off", false, 1.0f);
  EXPECT_EQ(PendingPositions(), std::vector<int>{PigmoraShaderSets::Position(EProgramSlot::MaskXDoG, C::kMedium)});

  m_controller->ShaderSets().DeletePendingPrograms();
  m_controller->SetAdjustment("Tone Mapping Per Component On/Off", false, 0.0f);
  m_controller->ShaderSets().DeletePendingPrograms();
  m_controller->SetAdjustment("Clamp Bug On/Off", false, 0.0f);
  EXPECT_FALSE(A::ClampBug(*m_controller));
  EXPECT_EQ(PendingPositions().size(), 4u);
}

// --- Uniform updates ---

TEST_F(AdjustmentRegistryTest, AUniformChangeReachesTheExistingProgram) {
  SetPhoto(QuadrantPhoto(8, 8));
  const struct {
    const char* name;
    float value;
    EProgramSlot slot;
    int index;
    const char* uniform;
    float expected;
  } cases[] = {
      {"Paint Ambient Light", 0.3f, EProgramSlot::PaintLighting, 0, "uAmbientLight", 0.3f},
      {"Paint Diffuse Light", 1.0f, EProgramSlot::PaintLighting, 0, "uDiffuseLight", 2.0f},
      {"Paint Shininess", 0.5f, EProgramSlot::PaintLighting, 0, "uShininess", 16.0f},
      {"Paint Shininess Material", 0.2f, EProgramSlot::PaintLighting, 0, "uShininessMaterial", 0.2f},
      {"Global Height Scale", 0.25f, EProgramSlot::NormalMap, 0, "uGlobalHeightScale", 0.5f},
      {"Color Density", 0.75f, EProgramSlot::ColorDensity, 0, "uColorDensity", 1.5f},
      {"Surface Constant Color Strength", 0.4f, EProgramSlot::SurfaceConstantColor, 0, "uStrength", 0.4f},
      {"Unsharp Mask Strength", 0.5f, EProgramSlot::UnsharpMaskSecond, 0, "uAmount", 2.0f},
      {"Coarse Mask Exponent", 1.0f, EProgramSlot::LayerBlend, C::kCoarse, "uExponent", 4.0f},
      {"Medium Saturation", 1.0f, EProgramSlot::LevelColor, C::kMedium, "uSaturation", 1.0f},
      {"Features Value", 0.0f, EProgramSlot::LevelColor, C::kFeatures, "uValue", -1.0f},
      {"Fine Hue", 0.25f, EProgramSlot::LevelColor, C::kFine, "uHue", 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IShaderProgram* program = Program(c.slot, c.index);
    ASSERT_NE(program, nullptr);
    m_controller->SetAdjustment(c.name, false, c.value);
    const float* sent = PendingUniform<float>(program, c.uniform);
    ASSERT_NE(sent, nullptr);
    EXPECT_NEAR(*sent, c.expected, 1e-5f);
    EXPECT_TRUE(m_controller->ShaderSets().Pending().empty());
  }
}

TEST_F(AdjustmentRegistryTest, PairedAndVectorUniformsCarryTheWholeValue) {
  SetPhoto(QuadrantPhoto(8, 8));
  m_controller->SetAdjustment("Coarse Layer Paint Height Scale", false, 0.5f);
  const auto* heights = PendingUniform<CVector4<float>>(Program(EProgramSlot::NormalMap), "uLayerPaintHeightScale");
  ASSERT_NE(heights, nullptr);
  EXPECT_NEAR(heights->z, 2.0f, 1e-6f);
  EXPECT_NEAR(heights->w, 0.3333333f, 1e-6f);

  m_controller->SetAdjustment("Fine Sharpness Darken Strength", false, 0.5f);
  m_controller->SetAdjustment("Fine Sharpness Brighten Strength", false, 0.25f);
  const auto* darkenBrighten =
      PendingUniform<CVector2<float>>(Program(EProgramSlot::Sharpness, C::kFine), "uDarkenBrightenStrength");
  ASSERT_NE(darkenBrighten, nullptr);
  EXPECT_NEAR(darkenBrighten->x, 2.0f, 1e-6f);
  EXPECT_NEAR(darkenBrighten->y, 1.0f, 1e-6f);

  m_controller->SetAdjustment("Paint On Layers Only On/Off", false, 1.0f);
  for (int level = 0; level < 4; ++level) {
    const float* offset = PendingUniform<float>(Program(EProgramSlot::LayerBlend, level), "uStrengthOffset");
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(*offset, 0.0f);
  }
}

TEST_F(AdjustmentRegistryTest, TheSharpnessStrengthPairIsSetAsOne) {
  A::ToneMappingPerComponent(*m_controller) = false;
  m_controller->SetAdjustment("Sharpness Saturation Strength", false, 0.2f);
  EXPECT_NEAR(A::SharpnessStrengths(*m_controller).x, 0.2f, 1e-7f);
  EXPECT_NEAR(A::SharpnessStrengths(*m_controller).y, 0.5f, 1e-7f);
  m_controller->SetAdjustment("Sharpness Value Strength", false, 0.7f);
  EXPECT_NEAR(A::SharpnessStrengths(*m_controller).x, 0.2f, 1e-7f);
  EXPECT_NEAR(A::SharpnessStrengths(*m_controller).y, 0.7f, 1e-7f);
  EXPECT_NEAR(m_controller->GetAdjustment("Sharpness Value Strength"), 0.7f, 1e-7f);
  EXPECT_TRUE(m_controller->ShaderSets().Pending().empty());
}

TEST_F(AdjustmentRegistryTest, SurfaceStrengthsGoThroughTheCanvasStrength) {
  m_controller->SetAdjustment("Surface Strength", false, 0.25f);
  m_controller->SetAdjustment("Global Surface Strength", false, 0.8f);
  EXPECT_FLOAT_EQ(A::SurfaceStrength(*m_controller), 0.5f);
  EXPECT_FLOAT_EQ(A::GlobalSurfaceStrength(*m_controller), 0.8f);
  EXPECT_FLOAT_EQ(m_controller->CanvasStrength(), 0.5f * 0.8f);
  EXPECT_NEAR(m_controller->GetAdjustment("Surface Strength"), 0.25f, 1e-6f);
  EXPECT_NEAR(m_controller->GetAdjustment("Global Surface Strength"), 0.8f, 1e-6f);
}

TEST_F(AdjustmentRegistryTest, LayerStrengthsUpdateTheEffectiveStrengths) {
  const std::array<float, 4> before = A::EffectiveStrength(*m_controller);
  m_controller->SetAdjustment("Coarse Strength", false, 0.1f);
  EXPECT_NE(A::EffectiveStrength(*m_controller), before);
  EXPECT_FLOAT_EQ(m_controller->GetAdjustment("Coarse Strength"), 0.1f);
}

TEST_F(AdjustmentRegistryTest, TransparencyMaskSwitchesReachTheMask) {
  m_controller->SetAdjustment("Transparency Mask Input On/Off", false, 1.0f);
  m_controller->SetAdjustment("Transparency Mask Combine Submasks On/Off", false, 0.9f);
  m_controller->SetAdjustment("Transparency Mask Surface Transparent On/Off", false, 0.6f);
  EXPECT_TRUE(m_controller->TransparencyMask().Input().Switch());
  EXPECT_TRUE(m_controller->TransparencyMask().CombineSubmasks());
  EXPECT_TRUE(m_controller->TransparencyMask().SurfaceTransparentSwitch());
  EXPECT_EQ(m_controller->GetAdjustment("Transparency Mask Input On/Off"), 1.0f);
  // The segmentation submask is on after construction.
  EXPECT_EQ(m_controller->GetAdjustment("Transparency Mask Segmentation On/Off"), 1.0f);
  m_controller->SetAdjustment("Transparency Mask Segmentation On/Off", false, 0.5f);
  EXPECT_FALSE(m_controller->TransparencyMask().Segmentation().Switch());
  EXPECT_EQ(m_controller->GetAdjustment("Transparency Mask Segmentation On/Off"), 0.0f);
}

TEST_F(AdjustmentRegistryTest, AReconstructRequestMarksTheControllerEvenWithoutASetter) {
  ASSERT_FALSE(m_controller->NeedsUpdate());
  m_controller->SetAdjustment("No Such Adjustment", false, 0.5f);
  EXPECT_FALSE(m_controller->NeedsUpdate());
  m_controller->SetAdjustment("No Such Adjustment", true, 0.5f);
  EXPECT_TRUE(m_controller->NeedsUpdate());
  EXPECT_EQ(m_controller->GetAdjustment("No Such Adjustment"), 0.0f);
}

// --- Every name ---

TEST_F(AdjustmentRegistryTest, TheTablesHoldTheSameNamesAndTheTextTablesTheNamesWithAText) {
  const std::vector<std::string> getNames = A::GetNames(*m_controller);
  EXPECT_EQ(getNames, A::SetNames(*m_controller));
  EXPECT_EQ(getNames.size(), 506u);
  const std::vector<std::string> described = A::DescribedNames(*m_controller);
  EXPECT_EQ(described, A::ReadBackNames(*m_controller));
  EXPECT_EQ(described.size(), 382u);
  for (const std::string& name : getNames) {
    const bool isSwitch = name.ends_with(" On/Off") || name == "Original Blend Shader Program Bug";
    const bool hasText = std::binary_search(described.begin(), described.end(), name);
    EXPECT_EQ(hasText, !isSwitch && name != "Distort Texture Format") << name;
  }
  // The catalogue, when there is one, names exactly the registry's adjustments.
  const QV::Shaders::AdjustmentList catalogue = m_controller->GetAdjustmentList();
  if (!catalogue.empty()) {
    std::set<std::string> names;
    for (const auto& entry : catalogue) names.insert(entry.name);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), getNames);
  }
}

TEST_F(AdjustmentRegistryTest, EveryNameReadsBackWhatItWasSet) {
  const std::vector<std::string> names = A::GetNames(*m_controller);
  const std::set<std::string> described = [&] {
    const auto list = A::DescribedNames(*m_controller);
    return std::set<std::string>(list.begin(), list.end());
  }();
  for (const std::string& name : names) {
    for (float u : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f}) {
      SCOPED_TRACE(name + " set to " + std::to_string(u));
      m_controller->SetAdjustment(name, false, u);
      const float read = m_controller->GetAdjustment(name);
      ASSERT_TRUE(std::isfinite(read));
      if (name.ends_with(" On/Off") || name == "Original Blend Shader Program Bug") {
        EXPECT_EQ(read, u > 0.5f ? 1.0f : 0.0f);
        continue;
      }
      // The value read back stands for the same setting: the same text, and setting it again keeps it.
      if (described.count(name) != 0) {
        const float a = m_controller->GetAdjustmentDescriptionValue(name, m_controller->GetAdjustmentValueDescription(name, u));
        const float b =
            m_controller->GetAdjustmentDescriptionValue(name, m_controller->GetAdjustmentValueDescription(name, read));
        EXPECT_NEAR(a, b, 1e-4f);
      }
      m_controller->SetAdjustment(name, false, read);
      EXPECT_NEAR(m_controller->GetAdjustment(name), read, 1e-5f);
    }
  }
}

// --- Texts ---

struct sTextCase {
  const char* name;
  float value;
  const char* text;
};

TEST_F(AdjustmentRegistryTest, ValuesAreDescribedByTheirKind) {
  const sTextCase cases[] = {
      // Reals: the decoded value with six decimals and a trailing 0.
      {"Master Scale", 0.0f, "0.1000000"},
      {"Master Scale", 1.0f, "4.0000000"},
      {"Fine Mask P", 0.5f, "35.0000000"},
      {"Global Vibrancy", 0.25f, "-0.5000000"},
      // Clamped first.
      {"Master Scale", 1.5f, "4.0000000"},
      {"Master Scale", -1.0f, "0.1000000"},
      // Units: the value itself.
      {"Paint Ambient Light", 0.25f, "0.2500000"},
      {"Fine Hue", 1.0f, "1.0000000"},
      // Integers: "%d", the top cell capped.
      {"Fine Distort Iterations", 1.0f, "16"},
      {"Fine Distort Iterations", 0.0f, "0"},
      {"Quantization Levels", 0.5f, "9"},
      {"Medium Distort Dimension Multiplier", 0.6f, "3"},
      // Enumerations: the enumerator's name.
      {"Pigmora Style", 0.0f, "Pigmora"},
      {"Pigmora Style", 0.5f, "ColorGraphicsController Render Pre-Layer"},
      {"Pigmora Style", 1.0f, "None"},
      {"Fine Layer Blend", 0.0f, "None"},
      {"Fine Layer Blend", 1.0f, "Luminosity"},
      {"Features Type", 0.2f, "Eyes And Mouth"},
      {"Three Tone Mapping Methods", 0.0f, "Saturaion and Value"},
      {"Paint Sub-tiles Mix Method", 1.0f, "Inverse Distance Weighting"},
      {"Turbulence Sub-tiles Scale Method", 0.3f, "EV Add"},
      {"Dry Dabwork Sub-tiles Alpha Method", 0.9f, "Method 3"},
      {"Color Graphics Controller Render Position", 0.5f, "Post-Layer"},
      // Textures: the file name.
      {"Turbulence Texture ID 0", 0.9f, "turbulencePerlin.png"},
      {"Turbulence Texture ID 1", 0.0f, "turbulence.png"},
      {"Paint Dabwork Texture ID 0", 1.0f, "dabworkNumbers.png"},
      {"Paint Dabwork Texture ID 1", 0.5f, "dabwork_HEdge_VEdge_pattern_g75.png"},
      {"Paint Dabwork Texture ID 1", 0.6f, "dabworkRebased.png"},
      // No rule: "%f".
      {"Paint Enable On/Off", 1.0f, "1.000000"},
      {"Original Blend Shader Program Bug", 0.25f, "0.250000"},
      {"Distort Texture Format", 0.5f, "0.500000"},
      {"", 0.5f, "0.500000"},
      {"No Such Adjustment", 2.0f, "1.000000"},
  };
  for (const sTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m_controller->GetAdjustmentValueDescription(c.name, c.value), c.text);
  }
}

TEST_F(AdjustmentRegistryTest, TextsAreReadBackIntoUnitValues) {
  const sTextCase cases[] = {
      // Reals: encoded without clamping.
      {"Master Scale", 0.5f, "2.05"},
      {"Master Scale", 2.0f, "7.9"},
      {"Master Scale", -0.1f / 3.9f, "not a number"},
      {"Global Vibrancy", 0.75f, "  0.5xyz"},
      // Units.
      {"Paint Ambient Light", 0.25f, "0.2500000"},
      // Integers: truncated, then the cell centre.
      {"Fine Distort Iterations", 16.5f / 17.0f, "16"},
      {"Fine Distort Iterations", 3.5f / 17.0f, "3.9"},
      {"Coarse Flow Field Index", 0.5f / 4.0f, "1"},
      // Enumerations: exact names only.
      {"Fine Layer Blend", 23.5f / 27.0f, "Hue"},
      {"Features Type", 0.75f, "Face"},
      {"Features Type", 0.0f, "face"},
      {"Pigmora Style", 0.5f, "ColorGraphicsController Render Pre-Layer"},
      // Textures.
      {"Turbulence Texture ID 0", 0.5f, "turbulence1.png"},
      {"Paint Dabwork Texture ID 0", 8.5f / 9.0f, "dabworkNumbers.png"},
      {"Paint Dabwork Texture ID 0", 0.0f, "turbulence1.png"},
      // No rule: 0.
      {"Paint Enable On/Off", 0.0f, "1.000000"},
      {"", 0.0f, "0.5"},
  };
  for (const sTextCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " <- " + c.text);
    EXPECT_NEAR(m_controller->GetAdjustmentDescriptionValue(c.name, c.text), c.value, 1e-6f);
  }
}

TEST_F(AdjustmentRegistryTest, TextureIndexEncodersUseTheirCells) {
  EXPECT_FLOAT_EQ(C::BrushTextureIndexToUnitValue(0), 0.5f / 9.0f);
  EXPECT_FLOAT_EQ(C::BrushTextureIndexToUnitValue(8), 8.5f / 9.0f);
  EXPECT_FLOAT_EQ(C::TurbulenceTextureIndexToUnitValue(1), 0.5f);
  EXPECT_EQ(m_controller->GetAdjustmentValueDescription("Paint Dabwork Texture ID 0", C::BrushTextureIndexToUnitValue(3)),
            "dabwork_HEdge_VEdge.png");
}

TEST_F(AdjustmentRegistryTest, TheRangeTableHoldsTheSharedAndPerLevelEntries) {
  EXPECT_EQ(C::s_ranges[C::kRangeLightDirection].x, 1.0f);
  EXPECT_EQ(C::s_ranges[C::kRangeLightDirection].y, -1.0f);
  EXPECT_EQ(C::s_ranges[C::kRangeFlowFieldIndexFine + 2].x, 1.0f);
  EXPECT_EQ(C::s_ranges[C::kRangeLineIntegralIterationsFine + 2].y, 16.0f);
  EXPECT_EQ(C::s_ranges[C::kRangeVignette].x, 0.116f);
  EXPECT_EQ(C::s_ranges[C::kRangeVignette].y, 0.707107f);
  EXPECT_EQ(C::s_ranges[C::kRangeVignetteSharpness].y, 1.0f);
}

}  // namespace AdjustmentRegistryTests
}  // namespace renderer_testing
