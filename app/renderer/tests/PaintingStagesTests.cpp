#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/renderer/PigmoraPaintingStages.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CImage.h"
#include "graphics/ITexture.h"

// The painting's stages, each through its own interface: its name, the render kinds it draws in, and the
// passes its Run draws on a controller that has painted the quadrant photo once.

namespace renderer_testing {
namespace PaintingStagesTests {

using QV::Foundation::CImage;
using QV::Graphics::ITexture2D;
using C = PigmoraGraphicsController;

class PaintingStagesTest : public ControllerTest {
protected:
  // The quadrant photo at 32 x 24 painted once, so that every texture the stages read is made.
  void Prepare() {
    m_controller->SetStyleMode(C::kStylePainting);
    m_controller->SetViewport(0, 0, 32, 24);
    SetPhoto(QuadrantPhoto(32, 24));
    ASSERT_FALSE(m_controller->RenderToImage(32, 24).Empty());
  }
  C::PaintingStage& Stage(const std::string& name) {
    C::PaintingStage* stage = m_controller->FindPaintingStage(name);
    EXPECT_NE(stage, nullptr) << name;
    return *stage;
  }
  C::sPaintingRun Begin(int kind) {
    m_controller->SetOutputMode(kind);
    C::sPaintingRun run = m_controller->BeginPaintingRun(m_device, false, false, false);
    m_controller->SetOutputMode(C::kOutputFull);
    return run;
  }
  // The names of the passes the stage draws in a run.
  std::vector<std::string> Passes(C::PaintingStage& stage, C::sPaintingRun& run) {
    std::vector<C::sPassRecord> log;
    m_controller->SetPassLog(&log);
    stage.Run(run);
    m_controller->SetPassLog(nullptr);
    std::vector<std::string> names;
    for (const C::sPassRecord& record : log) names.push_back(record.what);
    return names;
  }
  static int Count(const std::vector<std::string>& passes, const std::string& name) {
    return static_cast<int>(std::count(passes.begin(), passes.end(), name));
  }
};

TEST_F(PaintingStagesTest, TheStagesAreWalkedInThePaintingsOrder) {
  std::vector<std::string> names;
  for (const auto& stage : m_controller->PaintingStages()) names.push_back(stage->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"pyramid", "layers", "relief", "texture", "result", "sharpness",
                                             "colour", "adjustment 0", "surface", "adjustment 1", "transparency",
                                             "output"}));
  EXPECT_EQ(m_controller->FindPaintingStage("no such stage"), nullptr);
}

// A cached redraw starts at the result stage; a re-blend of the layers and a full render run every stage.
TEST_F(PaintingStagesTest, ACachedRedrawRunsOnlyTheStagesAfterThePainting) {
  const std::vector<std::string> building{"pyramid", "layers", "relief", "texture"};
  for (const auto& stage : m_controller->PaintingStages()) {
    const bool builds = std::find(building.begin(), building.end(), stage->Name()) != building.end();
    EXPECT_EQ(stage->RunsFor(C::kOutputCachedPainting), !builds) << stage->Name();
    EXPECT_TRUE(stage->RunsFor(C::kOutputFull)) << stage->Name();
    EXPECT_TRUE(stage->RunsFor(C::kOutputCachedLayers)) << stage->Name();
  }
}

// Walking the stages by hand draws exactly the passes RenderPainting draws.
TEST_F(PaintingStagesTest, WalkingTheStagesDrawsWhatRenderPaintingDraws) {
  Prepare();
  std::vector<C::sPassRecord> painted;
  m_controller->SetPassLog(&painted);
  m_controller->RenderPainting(m_device, false, false, false);
  m_controller->SetPassLog(nullptr);

  std::vector<std::string> walked;
  C::sPaintingRun run = Begin(C::kOutputFull);
  for (const auto& stage : m_controller->PaintingStages()) {
    const std::vector<std::string> passes = Passes(*stage, run);
    walked.insert(walked.end(), passes.begin(), passes.end());
    ASSERT_FALSE(run.finished) << stage->Name();
  }
  std::vector<std::string> expected;
  for (const C::sPassRecord& record : painted) expected.push_back(record.what);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PaintingStagesTest, ThePyramidStageBuildsFourLevelsAndTheFirstFlowFields) {
  Prepare();
  C::sPaintingRun run = Begin(C::kOutputFull);
  std::vector<C::sPassRecord> log;
  m_controller->SetPassLog(&log);
  Stage("pyramid").Run(run);
  m_controller->SetPassLog(nullptr);
  std::vector<const ITexture2D*> levels;
  for (const C::sPassRecord& record : log)
    if (record.what == "pyramid") levels.push_back(record.target);
  EXPECT_EQ(levels, (std::vector<const ITexture2D*>{m_controller->LevelTexture(1), m_controller->LevelTexture(2),
                                                    m_controller->LevelTexture(3), m_controller->LevelTexture(4)}));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const auto& r) { return r.what == "GPU4FlowField"; }));
}

TEST_F(PaintingStagesTest, TheLayersStagePaintsEveryLevelOrReblendsTheFineLayer) {
  Prepare();
  C::sPaintingRun full = Begin(C::kOutputFull);
  Passes(Stage("pyramid"), full);
  const std::vector<std::string> painted = Passes(Stage("layers"), full);
  for (const char* blend : {"m_layerBlendShaders[2]", "m_layerBlendShaders[1]", "m_layerBlendShaders[0]"})
    EXPECT_GT(Count(painted, blend), 0) << blend;

  C::sPaintingRun reblend = Begin(C::kOutputCachedLayers);
  const std::vector<std::string> reblended = Passes(Stage("layers"), reblend);
  EXPECT_EQ(Count(reblended, "m_layerBlendShaders[0]"), 1);
  EXPECT_EQ(Count(reblended, "m_layerBlendShaders[1]"), 0);
  EXPECT_EQ(Count(reblended, "m_layerBlendShaders[2]"), 0);
}

TEST_F(PaintingStagesTest, TheReliefStageLeavesTheNormalMapInTheWorkTextureAndTheColourCurrent) {
  Prepare();
  C::sPaintingRun run = Begin(C::kOutputFull);
  std::vector<C::sPassRecord> log;
  m_controller->SetPassLog(&log);
  Stage("relief").Run(run);
  m_controller->SetPassLog(nullptr);
  ASSERT_FALSE(log.empty());
  auto normalMap = std::find_if(log.begin(), log.end(), [](const auto& r) { return r.what == "m_normalMapShader"; });
  ASSERT_NE(normalMap, log.end());
  EXPECT_EQ(normalMap->target, m_controller->WorkTexture());
  EXPECT_EQ(m_controller->OutputTexture(), m_controller->ColorTextureTarget());
}

TEST_F(PaintingStagesTest, TheTextureStageMakesThePaintingOpaqueWithoutTurbulence) {
  Prepare();
  m_controller->SetAdjustment("Dispersion Strength", true, 0.0f);
  m_controller->SetAdjustment("Turbulence Strength", true, 0.0f);
  C::sPaintingRun run = Begin(C::kOutputFull);
  m_controller->SetCurrentTexture(m_controller->ColorTextureTarget());
  const std::vector<std::string> passes = Passes(Stage("texture"), run);
  EXPECT_EQ(Count(passes, "m_passThruOpaqueShader"), 1);
  EXPECT_EQ(Count(passes, "m_turbulenceShaders[0]"), 0);
  EXPECT_NE(m_controller->OutputTexture(), m_controller->ColorTextureTarget());
}

// The result stage hands the finish its normal map: the work texture in a full render, the cached one in a
// cached redraw, which starts from the cached result.
TEST_F(PaintingStagesTest, TheResultStageChoosesTheNormalMapOfTheRenderKind) {
  Prepare();
  C::sPaintingRun full = Begin(C::kOutputFull);
  m_controller->SetCurrentTexture(m_controller->ColorTextureTarget());
  Passes(Stage("result"), full);
  EXPECT_FALSE(full.finished);
  EXPECT_EQ(full.normals, m_controller->WorkTexture());
  ITexture2D* result = m_controller->OutputTexture();
  EXPECT_NE(result, m_controller->ColorTextureTarget());

  C::sPaintingRun cached = Begin(C::kOutputCachedPainting);
  m_controller->SetCurrentTexture(nullptr);
  EXPECT_TRUE(Passes(Stage("result"), cached).empty());
  EXPECT_FALSE(cached.finished);
  EXPECT_EQ(m_controller->OutputTexture(), result);
  ASSERT_NE(cached.normals, nullptr);
  EXPECT_NE(cached.normals, m_controller->WorkTexture());
}

// Without a result the walk ends at the result stage.
TEST_F(PaintingStagesTest, TheResultStageEndsTheWalkWhenNothingWasPainted) {
  C::sPaintingRun run = Begin(C::kOutputImage);
  m_controller->SetCurrentTexture(nullptr);
  Stage("result").Run(run);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.normals, nullptr);
}

struct sSharpnessCase {
  const char* adjustment;
  float value;
  std::vector<std::string> passes;
};

class SharpnessStageTest : public PaintingStagesTest, public ::testing::WithParamInterface<sSharpnessCase> {};

TEST_P(SharpnessStageTest, DrawsTheSharpeningItsSettingsAskFor) {
  Prepare();
  m_controller->SetAdjustment("Blur Sigma", true, 0.0f);
  m_controller->SetAdjustment("Unsharp Mask Strength", true, 0.0f);
  if (GetParam().adjustment != nullptr) m_controller->SetAdjustment(GetParam().adjustment, true, GetParam().value);
  m_controller->RebuildShaderPrograms();
  C::sPaintingRun run = Begin(C::kOutputFull);
  m_controller->SetCurrentTexture(m_controller->ColorTextureTarget());
  EXPECT_EQ(Passes(Stage("sharpness"), run), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SharpnessStageTest,
    ::testing::Values(sSharpnessCase{nullptr, 0.0f, {}},
                      sSharpnessCase{"Blur Sigma", 0.5f, {"m_blurShaders[0]", "m_blurShaders[1]"}},
                      sSharpnessCase{"Unsharp Mask Strength", 0.5f, {"m_unsharpMaskShader", "m_unsharpMaskSecondShader"}}));

// "Color Density" 1 (a unit value of 0.5 on its range 0 to 2) leaves the colour as it is.
TEST_F(PaintingStagesTest, TheColourStageDrawsColourDensityOnlyWhenItChangesSomething) {
  Prepare();
  for (const float density : {0.5f, 0.25f}) {
    SCOPED_TRACE(density);
    m_controller->SetAdjustment("Color Density", true, density);
    m_controller->RebuildShaderPrograms();
    C::sPaintingRun run = Begin(C::kOutputFull);
    m_controller->SetCurrentTexture(m_controller->ColorTextureTarget());
    const std::vector<std::string> passes = Passes(Stage("colour"), run);
    EXPECT_EQ(Count(passes, "m_colorDensityShader"), density == 0.5f ? 0 : 1);
  }
}

TEST_F(PaintingStagesTest, TheColourAdjustmentStagesAreTheFirstAndTheSecond) {
  Prepare();
  int index = 0;
  for (const auto& stage : m_controller->PaintingStages()) {
    auto* adjustment = dynamic_cast<C::ColorAdjustmentStage*>(stage.get());
    if (adjustment == nullptr) continue;
    EXPECT_EQ(adjustment->Index(), index);
    EXPECT_EQ(std::string(adjustment->Name()), "adjustment " + std::to_string(index));
    ++index;
  }
  EXPECT_EQ(index, 2);
}

TEST_F(PaintingStagesTest, TheSurfaceStageCompositesWithTheNormalMapItIsGiven) {
  Prepare();
  C::sPaintingRun run = Begin(C::kOutputFull);
  run.normals = m_controller->WorkTexture();
  m_controller->SetCurrentTexture(m_controller->ColorTextureTarget());
  const std::vector<std::string> passes = Passes(Stage("surface"), run);
  ASSERT_FALSE(passes.empty());
  EXPECT_EQ(Count(passes, "m_surfaceConstantColorShader"), 1);
}

TEST_F(PaintingStagesTest, TheTransparencyStageDrawsOnlyForATransparentSurface) {
  Prepare();
  for (const bool transparent : {false, true}) {
    C::sPaintingRun run = Begin(C::kOutputFull);
    run.surfaceTransparent = transparent;
    m_controller->SetCurrentTexture(m_controller->ColorTextureTarget());
    std::vector<C::sPassRecord> log;
    m_controller->SetPassLog(&log);
    Stage("transparency").Run(run);
    m_controller->SetPassLog(nullptr);
    if (!transparent) {
      EXPECT_TRUE(log.empty());
      continue;
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].what, "m_baseLayerMaskToRedShader");
    EXPECT_EQ(log[0].target, m_controller->ColorTextureTarget());
  }
}

TEST_F(PaintingStagesTest, TheOutputStageDrawsTheCurrentTextureIntoTheOtherOutput) {
  Prepare();
  C::sPaintingRun run = Begin(C::kOutputFull);
  m_controller->SetCurrentTexture(m_controller->ColorTextureTarget());
  std::vector<C::sPassRecord> log;
  m_controller->SetPassLog(&log);
  Stage("output").Run(run);
  m_controller->SetPassLog(nullptr);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].what, "output");
  EXPECT_EQ(log[0].target, m_controller->OutputTexture());
  EXPECT_NE(m_controller->OutputTexture(), m_controller->ColorTextureTarget());
}

}  // namespace PaintingStagesTests
}  // namespace renderer_testing
