#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CLog.h"
#include "graphics/ITexture.h"
#include "math/CConstants.h"

namespace renderer_testing {
namespace {

using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Graphics::ITexture2D;
using QV::Math::CIVector2;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector4;
using C = PigmoraGraphicsController;

class PaintingLayersTest : public ControllerTest {
protected:
  // A photo of size w x h set up with the view's working size equal to it, the frame's textures made.
  void Prepare(int width = 16, int height = 16) {
    m_controller->SetStyleMode(C::kStyleNone);
    m_controller->SetViewport(0, 0, width, height);
    SetPhoto(QuadrantPhoto(width, height));
    m_controller->RenderFrame();
    ASSERT_NE(m_controller->LevelTexture(0), nullptr);
  }

  // The names of the passes logged, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& record : m_log) names.push_back(record.what);
    return names;
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const auto& r) { return r.what == name; }));
  }

  // Paints one layer at level index `index` of level `code` with the level's own targets.
  void Paint(int index, int code, bool withMask, bool maskOnly = false, bool withColor = true, bool withLayer = true) {
    const CMatrix4<float> matrix = m_device->FullScreenQuadModelViewProjectionMatrix();
    ITexture2D* source = m_controller->LevelTexture(index);
    ITexture2D* flow = m_controller->FlowFieldTexture(index);
    m_controller->SetPassLog(&m_log);
    m_controller->RenderLayer(index, code, source, flow, withMask ? m_controller->WorkTexture() : nullptr,
                              m_controller->TargetList(index), m_controller->LevelTexelSizes()[std::size_t(index)],
                              withColor ? m_controller->ColorTextureTarget() : nullptr,
                              withLayer ? m_controller->LayerTextureTarget() : nullptr, true, false, matrix, maskOnly);
    m_controller->SetPassLog(nullptr);
  }

  std::vector<C::sPassRecord> m_log;
};

// --- Texture scales ---

TEST_F(PaintingLayersTest, TextureDensityIsTheWorkingSizeOverTheTextureWidth) {
  EXPECT_FLOAT_EQ(m_controller->TextureDensity(nullptr), 1.0f);
  Prepare(64, 32);
  // The noise and brush textures are 256 wide; the shorter working side is 32.
  ASSERT_NE(m_controller->NoiseTexture(), nullptr);
  EXPECT_FLOAT_EQ(m_controller->TextureDensity(m_controller->NoiseTexture()), 32.0f / 256.0f);
  EXPECT_FLOAT_EQ(m_controller->TextureDensity(m_controller->BrushTexture(0)), 32.0f / 256.0f);
}

TEST_F(PaintingLayersTest, TextureScaleStretchesTheLongerWorkingSide) {
  Prepare(64, 32);
  const CVector2<float> wide = m_controller->TextureScale(2.0f, 0.5f);
  EXPECT_FLOAT_EQ(wide.x, 8.0f);  // t = 4, times 64 / 32
  EXPECT_FLOAT_EQ(wide.y, 4.0f);
  m_controller->SetViewport(0, 0, 32, 64);
  SetPhoto(QuadrantPhoto(32, 64));
  const CVector2<float> tall = m_controller->TextureScale(2.0f, 0.5f);
  EXPECT_FLOAT_EQ(tall.x, 4.0f);
  EXPECT_FLOAT_EQ(tall.y, 8.0f);
}

// --- Output rotation ---

struct sRotationCase {
  int width, height, orientation;
  int viewportWidth, viewportHeight;
  double degrees;
};

class OutputRotationTest : public PaintingLayersTest, public ::testing::WithParamInterface<sRotationCase> {};

TEST_P(OutputRotationTest, TheAngleFollowsTheFrameAndTheViewport) {
  const sRotationCase& c = GetParam();
  m_controller->SetViewport(0, 0, c.viewportWidth, c.viewportHeight);
  SetPhoto(QuadrantPhoto(8, 8));
  m_controller->SetOutputRotationForOrientation(c.width, c.height, c.orientation);
  EXPECT_NEAR(m_controller->OutputRotation(), c.degrees * QV::Math::CConstants::PI / 180.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, OutputRotationTest,
                         ::testing::Values(sRotationCase{6, 8, 0, 10, 20, 0.0}, sRotationCase{6, 8, 1, 10, 20, 180.0},
                                           sRotationCase{6, 8, 3, 10, 20, 180.0}, sRotationCase{8, 6, 0, 10, 20, 90.0},
                                           sRotationCase{8, 6, 1, 10, 20, -90.0}, sRotationCase{8, 6, 2, 10, 20, 90.0},
                                           sRotationCase{8, 6, 7, 10, 20, 0.0},
                                           // A landscape viewport turns a quarter back.
                                           sRotationCase{6, 8, 0, 20, 10, -90.0}));

TEST_F(PaintingLayersTest, OutputRotationTurnsTheStrokeContentBackAboutTheCentre) {
  m_controller->SetViewport(0, 0, 16, 16);
  SetPhoto(QuadrantPhoto(16, 16));
  const float quarter = float(QV::Math::CConstants::HalfPI);
  m_controller->SetOutputRotation(quarter);
  const CVector4<float> centre =
      m_controller->StrokeController()->ContentTransform() * CVector4<float>(0.5f, 0.5f, 0.0f, 1.0f);
  EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-6f);
  // A quarter back: (1, 0.5) goes to (0.5, 0).
  const CVector4<float> right =
      m_controller->StrokeController()->ContentTransform() * CVector4<float>(1.0f, 0.5f, 0.0f, 1.0f);
  EXPECT_NEAR(right.x, 0.5f, 1e-6f);
  EXPECT_NEAR(right.y, 0.0f, 1e-6f);
  // The same angle again changes nothing; zero gives back the plain presenting matrix.
  m_controller->SetOutputRotation(quarter);
  m_controller->SetOutputRotation(0.0f);
  EXPECT_FLOAT_EQ(m_controller->OutputRotation(), 0.0f);
}


// --- The layer's steps, read from the pass log ---

TEST_F(PaintingLayersTest, EveryLevelPaintsItsLayerWithoutAGLError) {
  Prepare(32, 24);
  for (int code = 0; code < 4; ++code) {
    const int index = code == C::kCoarse ? 2 : code == C::kMedium ? 1 : 0;
    m_log.clear();
    Paint(index, code, code != C::kCoarse);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "level " << code;
    ASSERT_FALSE(m_log.empty()) << "level " << code;
    // The level image enters first, and the layer ends in the colour texture.
    EXPECT_EQ(m_log.front().what, code == C::kCoarse ? "m_passThruOpaqueShader" : "m_layerInverseAlphaShader")
        << code;
    EXPECT_EQ(m_log.back().what, "m_layerBlendShaders[" + std::to_string(code) + "]") << code;
    EXPECT_EQ(m_log.back().target, m_controller->ColorTextureTarget());
    // Four stroke passes each: 4 iterations at level 0 or 1, 8 at the coarse level index 2.
    EXPECT_EQ(Count("m_lineIntegralShader"), 4) << code;
  }
}

TEST_F(PaintingLayersTest, ACoarseLayerAtLevelThreeDividesItsStrokePasses) {
  Prepare(32, 32);
  Paint(3, C::kCoarse, false);
  // Eight line-integral iterations at level index 3: ceil(8 / 3) passes, then three steps up.
  EXPECT_EQ(Count("m_lineIntegralShader"), 3);
  EXPECT_EQ(Count("m_bicubicRawShader"), 3);
}

TEST_F(PaintingLayersTest, FullErosionDoublesTheErosions) {
  Prepare();
  m_controller->MutableMaskLevel(C::kFine).dilationErosionIterations = 3;
  Paint(0, C::kFine, false);
  // Three dilations, six erosions (full erosion is on by default), three dilations: with three taps the tap
  // offsets once, then two steps a pass (DD, DE, EE, EE, ED, DD).
  const auto names = Names();
  std::vector<std::string> morphology;
  for (const std::string& name : names)
    if (name.rfind("m_flowFieldDilationErosionShaders", 0) == 0) morphology.push_back(name);
  const auto slot = [](int i) { return "m_flowFieldDilationErosionShaders[" + std::to_string(i) + "]"; };
  const int dd = C::FlowFieldStepsSlot({true, true});
  const int ee = C::FlowFieldStepsSlot({false, false});
  EXPECT_EQ(morphology, (std::vector<std::string>{slot(C::kFlowFieldTapsSlot), slot(dd),
                                                  slot(C::FlowFieldStepsSlot({true, false})), slot(ee), slot(ee),
                                                  slot(C::FlowFieldStepsSlot({false, true})), slot(dd)}));
}

TEST_F(PaintingLayersTest, StepsOfTheFlowFieldDilationAndErosionAreDistinctSlots) {
  std::vector<int> slots = {C::kFlowFieldTapsSlot};
  for (const std::vector<bool>& steps : std::vector<std::vector<bool>>{
           {true}, {false}, {true, true}, {true, false}, {false, true}, {false, false}})
    slots.push_back(C::FlowFieldStepsSlot(steps));
  std::vector<int> sorted = slots;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_GT(sorted.front(), 1);
  EXPECT_LT(sorted.back(), PigmoraShaderSets::FamilySize(EProgramSlot::FlowFieldDilationErosion));
  EXPECT_EQ(C::FlowFieldStepsSlot({}), -1);
  EXPECT_EQ(C::FlowFieldStepsSlot({true, true, true}), -1);
}

TEST_F(PaintingLayersTest, DistortionNeedsBothStrengthAndIterations) {
  Prepare();
  Paint(0, C::kFine, false);
  EXPECT_EQ(Count("m_imagePerturbationShader"), 0);
}

TEST_F(PaintingLayersTest, TheLevelColourPassRunsOnlyForAChange) {
  Prepare();
  Paint(0, C::kMedium, false);
  EXPECT_EQ(Count("m_levelColorShaders[1]"), 0);
  m_log.clear();
  m_controller->MutableMaskLevel(C::kMedium).hsv = QV::Math::CVector3<float>(0.1f, 0.0f, 0.0f);
  Paint(0, C::kMedium, false);
  EXPECT_EQ(Count("m_levelColorShaders[1]"), 1);
}

TEST_F(PaintingLayersTest, AMaskOnlyLayerWritesOnlyTheLayerTexture) {
  Prepare();
  m_controller->MutableMaskLevel(C::kFine).originalStrength = 0.5f;
  Paint(0, C::kFine, true, true);
  for (const auto& record : m_log) EXPECT_NE(record.target, m_controller->ColorTextureTarget()) << record.what;
  EXPECT_EQ(Count("m_strengthAccumulateShader"), 0);
  EXPECT_EQ(Count("m_passThruSecondShader"), 0);
  ASSERT_FALSE(m_log.empty());
  EXPECT_EQ(m_log.back().target, m_controller->LayerTextureTarget());
  EXPECT_EQ(m_log.back().what, "m_baseLayerMaskShader");
}

TEST_F(PaintingLayersTest, RenderOnlyAndInvertMakeTheLayerTheMasksAlpha) {
  Prepare(8, 8);
  auto& fine = m_controller->MutableMaskLevel(C::kFine);
  fine.renderMaskOnly = true;
  fine.maskInvert = true;
  Paint(0, C::kFine, true, true, false, false);
  ASSERT_FALSE(m_log.empty());
  EXPECT_EQ(m_log.front().what, "m_alphaShader");
}

TEST_F(PaintingLayersTest, TheMaskEndsInTheWorkTextureAndSmoothsAtLeastOnce) {
  Prepare();
  m_controller->SetPassLog(&m_log);
  m_controller->RenderLayerMask(m_controller->LevelTexture(0), m_controller->LevelTexelSizes()[0], false, false, false,
                                false, 0, C::kFine, m_controller->Program(EProgramSlot::MaskXDoG, C::kFine),
                                m_controller->FineFlowFieldTexture(), m_controller->WorkTexture(), 1.0f, 1.0f, 4.0f);
  m_controller->SetPassLog(nullptr);
  EXPECT_EQ(Count("m_lineIntegralAlphaShader"), 1);
  ASSERT_EQ(m_log.size(), 2u);
  EXPECT_EQ(m_log.front().what, "m_maskXDoGShaders[0]");
  EXPECT_EQ(m_log.back().target, m_controller->WorkTexture());
  EXPECT_EQ(m_controller->OutputTexture(), m_controller->WorkTexture());

  // With saturation, hue and both stipples the last pass still lands in the work texture.
  m_log.clear();
  m_controller->SetPassLog(&m_log);
  m_controller->RenderLayerMask(m_controller->LevelTexture(0), m_controller->LevelTexelSizes()[0], true, true, true,
                                true, 2, C::kFeatures, m_controller->Program(EProgramSlot::MaskXDoG, C::kFeatures),
                                m_controller->FineFlowFieldTexture(), m_controller->WorkTexture(), 1.0f, 1.0f, 4.0f);
  m_controller->SetPassLog(nullptr);
  ASSERT_FALSE(m_log.empty());
  EXPECT_EQ(m_log.back().what, "m_uniformStippleShader");
  EXPECT_EQ(m_log.back().target, m_controller->WorkTexture());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PaintingLayersTest, AFlowFieldIsComputedIntoItsTexture) {
  Prepare(32, 32);
  m_controller->SetPassLog(&m_log);
  m_controller->ComputeFlowField(nullptr, 2, 2, true, false, false);
  m_controller->PrepareFineFlowField(false, false, m_controller->LevelTexture(1), m_controller->FineFlowFieldTexture());
  m_controller->SetPassLog(nullptr);
  ASSERT_EQ(Count("GPU4FlowField"), 2);
  EXPECT_EQ(m_log[0].target, m_controller->FlowFieldTexture(2));
  EXPECT_EQ(m_log[1].target, m_controller->FineFlowFieldTexture());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PaintingLayersTest, PaintHeightDrawsTheLevelsHeightMap) {
  Prepare();
  m_controller->SetPassLog(&m_log);
  m_controller->RenderLayerPaintHeight(C::kMedium, m_controller->FlowFieldTexture(0), m_controller->WorkTexture());
  CLogCapture log;
  m_controller->RenderLayerPaintHeight(C::kFeatures, m_controller->FlowFieldTexture(0), m_controller->WorkTexture());
  m_controller->SetPassLog(nullptr);
  ASSERT_EQ(m_log.size(), 1u);
  EXPECT_EQ(m_log[0].what, "m_heightMapSecondShaders[1]");
  EXPECT_EQ(log.Count("refused level code 3"), 1);
}

TEST_F(PaintingLayersTest, TheTransparencyMaskLimitsTheLayersAlpha) {
  Prepare();
  CImage mask(16, 16, CImage::EFormat::Grey8);
  m_controller->SetMaskImage(&mask);
  Paint(0, C::kFine, false);
  ASSERT_GE(m_log.size(), 2u);
  // Right after the level image, into the same texture.
  EXPECT_EQ(m_log[1].what, "m_submaskShader");
  EXPECT_EQ(m_log[1].target, m_log[0].target);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PaintingLayersTest, CombinedSubmasksAreMadeOnceAndThenDrawnAlone) {
  Prepare();
  CImage mask(16, 16, CImage::EFormat::Grey8);
  m_controller->SetMaskImage(&mask);
  auto& transparency = m_controller->TransparencyMask();
  transparency.Input().SetEnabled(true);
  transparency.SetCombineSubmasks(true);
  ASSERT_EQ(transparency.EnabledSubmaskCount(), 2);
  m_controller->SetPassLog(&m_log);
  m_controller->RenderTransparencyMask(C::kFine, m_controller->LayerTextureTarget(), true,
                                       m_device->FullScreenQuadModelViewProjectionMatrix());
  ASSERT_NE(transparency.CombinedTexture(), nullptr);
  const ITexture2D* combined = transparency.CombinedTexture();
  m_controller->RenderTransparencyMask(C::kFine, m_controller->LayerTextureTarget(), true,
                                       m_device->FullScreenQuadModelViewProjectionMatrix());
  m_controller->SetPassLog(nullptr);
  ASSERT_EQ(m_log.size(), 3u);
  // The input submask is among the inputs: the alpha family's program for two, into the combined texture.
  EXPECT_EQ(m_log[0].what, "m_submaskAlphaShaders[1]");
  EXPECT_EQ(m_log[0].target, combined);
  EXPECT_EQ(m_log[1].what, "m_submaskShader");
  EXPECT_EQ(m_log[2].what, "m_submaskShader");
  EXPECT_EQ(transparency.CombinedTexture(), combined);
  // Switching a submask off makes the combination stale.
  transparency.Input().SetEnabled(false);
  EXPECT_EQ(transparency.CombinedTexture(), nullptr);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace renderer_testing
