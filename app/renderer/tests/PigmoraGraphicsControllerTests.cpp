#include <gtest/gtest.h>

#include <cmath>

#include "app/media/FaceFeature.h"
#include "app/renderer/BasicColorGraphicsController.h"
#include "app/renderer/ColorGraphicsController.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CLog.h"
#include "graphics/ITexture.h"
#include "shaders/color/IImageResourceLoader.h"

namespace renderer_testing {
namespace {

using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CMatrix4;
using QV::Math::CVector3;
using QV::Math::CVector4;
using C = PigmoraGraphicsController;

// --- Construction ---

TEST_F(ControllerTest, ANewControllerHoldsItsConstructionValues) {
  EXPECT_EQ(m_controller->RecordingMode(), C::kRecordingIdle);
  EXPECT_EQ(m_controller->Viewport(), CIVector4<int>(0, 0, 1, 1));
  EXPECT_EQ(m_controller->FittedViewport(), CIVector4<int>(0, 0, 0, 0));
  EXPECT_EQ(m_controller->RenderTarget(), C::kTargetView);
  EXPECT_EQ(m_controller->StyleMode(), C::kStylePainting);
  EXPECT_TRUE(m_controller->LevelSizes().empty());
  EXPECT_EQ(m_controller->InputFrame(0).texture, nullptr);
  EXPECT_EQ(m_controller->DryBrushBlendMode(), 1);
  EXPECT_TRUE(m_controller->HighQualitySignature());
  const auto& strength = m_controller->EffectiveStrength();
  EXPECT_FLOAT_EQ(strength[C::kFine], 0.5f);
  EXPECT_FLOAT_EQ(strength[C::kMedium], 0.8f);
  EXPECT_FLOAT_EQ(strength[C::kCoarse], 1.0f);
  EXPECT_NEAR(strength[C::kFeatures], 0.7155418f, 1e-6f);
  // Only the coarse level differs in flow field, erosion and filtering; only the features level masks
  // saturation.
  for (int level = 0; level < 4; ++level) {
    const auto& mask = m_controller->MaskLevel(level);
    EXPECT_EQ(mask.flowFieldIndex, level == C::kCoarse ? 2 : 0) << level;
    EXPECT_EQ(mask.dilationErosionIterations, level == C::kCoarse ? 1 : 0) << level;
    EXPECT_EQ(mask.nonHatchedNearestFiltering, level == C::kCoarse) << level;
    EXPECT_EQ(mask.maskSaturation, level == C::kFeatures) << level;
    EXPECT_FLOAT_EQ(mask.maskP, 61.3635f);
  }
  // The sub-stages exist and are the current instances their factories read.
  EXPECT_EQ(ColorGraphicsController::Instance(), m_controller->ColorController());
  EXPECT_EQ(BasicColorGraphicsController::Instance(), m_controller->BasicColorController());
  EXPECT_TRUE(m_controller->ColorController()->Enabled());
  EXPECT_EQ(m_device->FlushInterval(), 8);
}

TEST_F(ControllerTest, DestroyingTheControllerClearsTheStagesInstances) {
  delete m_controller;
  m_controller = nullptr;
  EXPECT_EQ(ColorGraphicsController::Instance(), nullptr);
  EXPECT_EQ(BasicColorGraphicsController::Instance(), nullptr);
}

TEST_F(ControllerTest, SettersIgnoreValuesOutsideTheirDomain) {
  m_controller->SetViewport(10, 20, 1, 0);
  EXPECT_EQ(m_controller->Viewport(), CIVector4<int>(10, 20, 1, 1));
  EXPECT_TRUE(m_controller->NeedsReconfigure());

  m_controller->SetImageScale(0.0);
  EXPECT_FLOAT_EQ(m_controller->ImageScale(), 1.0f);
  EXPECT_FALSE(m_controller->NeedsUpdate());
  m_controller->SetImageScale(2.0);
  EXPECT_FLOAT_EQ(m_controller->ImageScale(), 2.0f);
  EXPECT_TRUE(m_controller->NeedsUpdate());

  CMatrix4<float> identity;
  identity.Identity();
  m_controller->SetZoomScale(0.5f);
  EXPECT_FLOAT_EQ(m_controller->ZoomScale(), 1.0f);
  EXPECT_EQ(m_controller->ZoomTransform(), identity);
  m_controller->SetZoomScale(2.0f);
  // Zoom about the centre: the centre stays, a corner moves out.
  const CVector4<float> centre = m_controller->ZoomTransform() * CVector4<float>(0.5f, 0.5f, 0.0f, 1.0f);
  const CVector4<float> corner = m_controller->ZoomTransform() * CVector4<float>(1.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(centre.x, 0.5f);
  EXPECT_FLOAT_EQ(corner.x, 1.5f);
  EXPECT_TRUE(m_controller->UniformsDirty());
  m_controller->SetZoomScale(1.0f);
  EXPECT_EQ(m_controller->ZoomTransform(), identity);
}

TEST_F(ControllerTest, StyleModeSettersMarkWhatTheyShould) {
  m_controller->SetStyleModeOnly(1);
  EXPECT_EQ(m_controller->StyleMode(), 1);
  EXPECT_TRUE(m_controller->UniformsDirty());
  EXPECT_FALSE(m_controller->NeedsUpdate());
  m_controller->SetStyleMode(2);
  EXPECT_TRUE(m_controller->NeedsUpdate());
}

// --- Image geometry ---

struct sGeometryCase {
  CIVector4<int> viewport;
  int regionWidth, regionHeight, orientation;
  CIVector4<int> fitted;
};

class GeometryTest : public ControllerTest, public ::testing::WithParamInterface<sGeometryCase> {};

TEST_P(GeometryTest, TheImageIsFittedIntoTheViewport) {
  const sGeometryCase& c = GetParam();
  m_controller->SetViewport(c.viewport.x, c.viewport.y, c.viewport.z, c.viewport.w);
  m_controller->SetImage(CMTime::Zero(), c.regionWidth, c.regionHeight, c.regionWidth, c.regionHeight, 0, 0,
                         c.regionWidth, c.regionHeight, false, c.orientation, 0, 1, nullptr);
  EXPECT_EQ(m_controller->FittedViewport(), c.fitted);
  // For the view the working size is the fitted viewport.
  ASSERT_FALSE(m_controller->LevelSizes().empty());
  EXPECT_EQ(m_controller->LevelSizes()[0], CIVector2<int>(c.fitted.z, c.fitted.w));
  EXPECT_TRUE(m_controller->WorkingAtViewSize());
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GeometryTest,
    ::testing::Values(sGeometryCase{{0, 0, 1000, 500}, 400, 400, 0, {250, 0, 500, 500}},
                      sGeometryCase{{0, 0, 500, 1000}, 400, 400, 0, {0, 250, 500, 500}},
                      sGeometryCase{{10, 20, 400, 300}, 400, 300, 0, {10, 20, 400, 300}},
                      // A wide image turned a quarter is tall.
                      sGeometryCase{{0, 0, 400, 400}, 200, 100, 3, {100, 0, 200, 400}},
                      sGeometryCase{{0, 0, 400, 400}, 200, 100, 1, {0, 100, 400, 200}}));

struct sLevelCase {
  int width, height;
  std::vector<CIVector2<int>> levels;
};

class LevelSizeTest : public ControllerTest, public ::testing::WithParamInterface<sLevelCase> {};

TEST_P(LevelSizeTest, LevelsHalveDownToOnePixelAndNumberAtLeastFive) {
  const sLevelCase& c = GetParam();
  m_controller->SetViewport(0, 0, c.width, c.height);
  m_controller->SetImage(CMTime::Zero(), c.width, c.height, c.width, c.height, 0, 0, c.width, c.height, false, 0, 0,
                         1, nullptr);
  EXPECT_EQ(m_controller->LevelSizes(), c.levels);
  ASSERT_EQ(m_controller->LevelTexelSizes().size(), c.levels.size());
  for (std::size_t i = 0; i < c.levels.size(); ++i) {
    EXPECT_FLOAT_EQ(m_controller->LevelTexelSizes()[i].x, 1.0f / float(c.levels[i].x));
    EXPECT_FLOAT_EQ(m_controller->LevelTexelSizes()[i].y, 1.0f / float(c.levels[i].y));
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, LevelSizeTest,
                         ::testing::Values(sLevelCase{1000,
                                                      600,
                                                      {{1000, 600},
                                                       {500, 300},
                                                       {250, 150},
                                                       {125, 75},
                                                       {63, 38},
                                                       {32, 19},
                                                       {16, 10},
                                                       {8, 5},
                                                       {4, 3},
                                                       {2, 2},
                                                       {1, 1}}},
                                           sLevelCase{2, 2, {{2, 2}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}}));

// Where the input transform sends the corners of the output: (0, 0) and (1, 0) in output coordinates to
// texture coordinates of the whole image.
struct sOrientationCase {
  int orientation;
  float x0, y0, x1, y1;
};

class InputTransformTest : public ControllerTest, public ::testing::WithParamInterface<sOrientationCase> {};

TEST_P(InputTransformTest, TheOrientationTurnsTheReadAboutTheCentre) {
  const sOrientationCase& c = GetParam();
  m_controller->SetViewport(0, 0, 64, 64);
  m_controller->SetImage(CMTime::Zero(), 8, 8, 8, 8, 0, 0, 8, 8, false, c.orientation, 0, 1, nullptr);
  const CMatrix4<float>& m = m_controller->InputTextureTransform();
  const CVector4<float> a = m * CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f);
  const CVector4<float> b = m * CVector4<float>(1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(a.x, c.x0, 1e-5f);
  EXPECT_NEAR(a.y, c.y0, 1e-5f);
  EXPECT_NEAR(b.x, c.x1, 1e-5f);
  EXPECT_NEAR(b.y, c.y1, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(All, InputTransformTest,
                         ::testing::Values(sOrientationCase{0, 0, 0, 1, 0}, sOrientationCase{1, 1, 1, 0, 1},
                                           sOrientationCase{2, 1, 0, 1, 1}, sOrientationCase{3, 0, 1, 0, 0},
                                           sOrientationCase{4, 1, 0, 0, 0}, sOrientationCase{5, 0, 1, 1, 1},
                                           sOrientationCase{6, 0, 0, 0, 1}, sOrientationCase{7, 1, 1, 1, 0}));

TEST_F(ControllerTest, ARegionAndATrimmedColumnNarrowTheRead) {
  m_controller->SetViewport(0, 0, 64, 64);
  // Rows of 10 pixels of which the image is 8 wide from x = 1, y = 2, the last column trimmed.
  m_controller->SetImage(CMTime::Zero(), 10, 8, 8, 4, 1, 2, 8, 4, true, 0, 0, 1, nullptr);
  const CMatrix4<float>& m = m_controller->InputTextureTransform();
  const CVector4<float> a = m * CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f);
  const CVector4<float> b = m * CVector4<float>(1.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(a.x, 0.1f);
  EXPECT_FLOAT_EQ(a.y, 0.25f);
  EXPECT_FLOAT_EQ(b.x, 0.1f + 7.0f / 10.0f);
  EXPECT_FLOAT_EQ(b.y, 0.75f);
}

TEST_F(ControllerTest, ImagesOfTheSameGeometryRotateThroughTheInputTexturesAndConfigureOnce) {
  const CImage photo = QuadrantPhoto(8, 6);
  m_controller->SetViewport(0, 0, 8, 6);
  SetPhoto(photo);
  // A photo has one input texture: the ring's first.
  ASSERT_NE(m_controller->InputFrame(0).texture, nullptr);
  EXPECT_EQ(m_controller->CurrentInputFrame(), 0);
  EXPECT_EQ(m_controller->InputFrame(1).texture, nullptr);
  EXPECT_EQ(m_controller->InputFrame(2).texture, nullptr);
  EXPECT_EQ(m_controller->InputFrame(0).texture->PixelFormat(), EPixelFormat::RGBA8);
  // Frames of the same geometry go on round the ring, making its other textures as they reach them.
  SetPhoto(photo);
  SetPhoto(photo);
  EXPECT_EQ(m_controller->CurrentInputFrame(), 2);
  const QV::Graphics::ITexture2D* textures[3] = {m_controller->InputFrame(0).texture,
                                                 m_controller->InputFrame(1).texture,
                                                 m_controller->InputFrame(2).texture};
  for (const QV::Graphics::ITexture2D* texture : textures) {
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 8);
    EXPECT_EQ(texture->PixelFormat(), EPixelFormat::RGBA8);
  }
  EXPECT_NE(textures[1], textures[0]);
  EXPECT_NE(textures[2], textures[1]);
  SetPhoto(photo);
  EXPECT_EQ(m_controller->CurrentInputFrame(), 0);
  // No reconfiguration: the same three textures.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m_controller->InputFrame(i).texture, textures[i]);
  EXPECT_TRUE(m_controller->NeedsUpdate());

  // Only the orientation changes: configured again, the working size turned (6 : 8 within 60 x 60 leaves
  // int(0.25 x 0.5 x 60 + 0.5) = 8 on either side).
  m_controller->SetViewport(0, 0, 60, 60);
  SetPhoto(photo, 3);
  EXPECT_EQ(m_controller->Orientation(), 3);
  EXPECT_EQ(m_controller->LevelSizes()[0], CIVector2<int>(44, 60));
}

TEST_F(ControllerTest, ALayoutChangeRemakesTheInputTexturesInItsFormat) {
  m_controller->SetViewport(0, 0, 8, 8);
  std::vector<std::uint8_t> bgra(8 * 8 * 4, 200);
  m_controller->SetImage(CMTime::Zero(), 8, 8, 8, 8, 0, 0, 8, 8, false, 0, 0, 0, bgra.data());
  EXPECT_EQ(m_controller->InputFrame(0).texture->PixelFormat(), EPixelFormat::BGRA8);
  std::vector<std::uint8_t> grey(8 * 8, 50);
  m_controller->SetImage(CMTime::Zero(), 8, 8, 8, 8, 0, 0, 8, 8, false, 0, 0, 2, grey.data());
  EXPECT_EQ(m_controller->InputFrame(0).texture->PixelFormat(), EPixelFormat::R8);
}

TEST_F(ControllerTest, ImpossibleImagesAreRefusedWithALogLine) {
  CLogCapture log;
  m_controller->SetImage(CMTime::Zero(), 0, 8, 8, 8, 0, 0, 8, 8, false, 0, 0, 1, nullptr);
  m_controller->SetImage(CMTime::Zero(), 8, 8, 8, 8, 0, 0, 8, 8, false, 0, 0, 9, nullptr);
  EXPECT_EQ(log.Count("SetImage: refused"), 2);
  EXPECT_EQ(m_controller->InputFrame(0).texture, nullptr);
}

// --- Textures by name ---

TEST_F(ControllerTest, TheNamedTexturesLoadWithTheFirstImage) {
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8));
  ASSERT_NE(m_controller->NoiseTexture(), nullptr);
  EXPECT_EQ(m_controller->NoiseTexture()->Dimensions(), CIVector2<int>(256, 256));
  EXPECT_EQ(m_controller->NoiseTexture()->PixelFormat(), EPixelFormat::RGBA8);
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(m_controller->BrushTexture(i), nullptr) << i;
    // One channel where the device has one- and two-channel textures.
    EXPECT_EQ(m_controller->BrushTexture(i)->PixelFormat(), m_device->TextureRG() ? EPixelFormat::R8 : EPixelFormat::RGBA8);
  }
  for (int i = 0; i < 3; ++i) EXPECT_NE(m_controller->TurbulenceTexture(i), nullptr) << i;
  EXPECT_NE(m_controller->DryBrushTexture(), nullptr);
  EXPECT_NE(m_controller->DispersionTexture(), nullptr);
  EXPECT_NE(m_controller->FeatureMaskTexture(), nullptr);
  // Loaded once: a second image keeps them.
  const auto* noise = m_controller->NoiseTexture();
  m_controller->SetViewport(0, 0, 16, 16);
  SetPhoto(QuadrantPhoto(16, 16));
  EXPECT_EQ(m_controller->NoiseTexture(), noise);
}

class NoResourcesLoader final : public QV::Shaders::IImageResourceLoader {
public:
  CImage Image(std::string_view) override { return {}; }
};

TEST_F(ControllerTest, AMissingTextureIsALoggedErrorAndStaysUnloaded) {
  NoResourcesLoader empty;
  QV::Shaders::IImageResourceLoader* saved = QV::Shaders::CImageResources::Loader();
  QV::Shaders::CImageResources::Loader(&empty);
  CLogCapture log;
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8));
  QV::Shaders::CImageResources::Loader(saved);
  EXPECT_EQ(m_controller->NoiseTexture(), nullptr);
  EXPECT_EQ(m_controller->BrushTexture(0), nullptr);
  EXPECT_GE(log.Count("\"noise32.png\" is missing"), 1);
  EXPECT_GE(log.Count("\"dabworkNumbers.png\" is missing"), 1);
  // The photo itself still renders.
  EXPECT_FALSE(m_controller->RenderToImage(8, 8).Empty());
}

// --- Textures the screens replace ---

TEST_F(ControllerTest, DryBrushBlendModeRetiresTheDryBrushProgramsOnlyOnChange) {
  m_controller->SetDryBrushBlendMode(1);
  EXPECT_TRUE(m_controller->ShaderSets().Pending().empty());
  m_controller->SetDryBrushBlendMode(3);
  EXPECT_EQ(m_controller->ShaderSets().Pending().size(), 3u);
  EXPECT_TRUE(m_controller->ShaderSets().Rebuild(0));
  EXPECT_EQ(m_controller->DryBrushBlendMode(), 3);
}

TEST_F(ControllerTest, DryBrushConstantColorIsStoredOnlyWhenItDiffers) {
  const CVector3<float> same = m_controller->DryBrushConstantColor();
  m_controller->SetDryBrushConstantColor(same);
  EXPECT_FALSE(m_controller->NeedsUpdate());
  m_controller->SetDryBrushBlendMode(3);
  m_controller->SetDryBrushConstantColor(CVector3<float>(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(m_controller->DryBrushConstantColor(), CVector3<float>(1.0f, 0.0f, 0.0f));
}

TEST_F(ControllerTest, AMaskImageBecomesTheSegmentationSubmasksTexture) {
  CImage mask(4, 4, CImage::EFormat::Grey8);
  m_controller->SetMaskImage(&mask);
  auto& submask = m_controller->TransparencyMask().Segmentation();
  ASSERT_NE(submask.Texture(), nullptr);
  EXPECT_EQ(submask.Texture()->PixelFormat(), EPixelFormat::R8);
  EXPECT_TRUE(submask.InUse());
  m_controller->SetMaskImage(nullptr);
  EXPECT_EQ(submask.Texture(), nullptr);
}

// --- Canvas ---

TEST_F(ControllerTest, ACanvasOfDensityOnlyIsBlackPaintWithTheDensityAsAlpha) {
  CImage density(2, 2, CImage::EFormat::Grey8);
  for (std::uint32_t i = 0; i < 4; ++i) density.Pixels()[i] = std::uint8_t(60 * i);
  m_controller->SetCanvas(nullptr, &density, CVector3<float>(1, 1, 1), 1.0f, 1.0f, 0.0f);
  ASSERT_NE(m_controller->SurfaceTexture(), nullptr);
  std::uint8_t pixels[16];
  ASSERT_TRUE(m_device->ReadColorBuffer(m_controller->SurfaceTexture(), 0, 0, 2, 2, pixels));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pixels[i * 4 + 0], 0);
    EXPECT_EQ(pixels[i * 4 + 3], 60 * i);
  }
}

TEST_F(ControllerTest, ACanvasTextureWithoutDensityHasAlpha128) {
  CImage texture = QuadrantPhoto(2, 2);
  m_controller->SetCanvas(&texture, nullptr, CVector3<float>(0.5f, 0.5f, 0.5f), 2.0f, 1.5f, 3.0f);
  std::uint8_t pixels[16];
  ASSERT_TRUE(m_device->ReadColorBuffer(m_controller->SurfaceTexture(), 0, 0, 2, 2, pixels));
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[3], 128);
  EXPECT_EQ(m_controller->SurfaceConstantColor(), CVector3<float>(0.5f, 0.5f, 0.5f));
  // Surface strength 2.0 x global 0.5 x the canvas's 1.5.
  EXPECT_FLOAT_EQ(m_controller->CanvasStrength(), 1.5f);
}

TEST_F(ControllerTest, ACanvasDensityOfAnotherSizeIsLeftOutNotOverread) {
  CImage texture = QuadrantPhoto(4, 4);
  CImage density(2, 2, CImage::EFormat::Grey8);
  CLogCapture log;
  m_controller->SetCanvas(&texture, &density, CVector3<float>(1, 1, 1), 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(log.Count("density is left out"), 1);
  std::uint8_t pixels[4 * 4 * 4];
  ASSERT_TRUE(m_device->ReadColorBuffer(m_controller->SurfaceTexture(), 0, 0, 4, 4, pixels));
  EXPECT_EQ(pixels[3], 128);
}

// --- Face features ---

TEST_F(ControllerTest, FaceFeaturesGiveAFaceBoxAndABoxPerPartFound) {
  m_controller->SetViewport(0, 0, 100, 100);
  sFaceFeature bare;
  bare.bounds = {10, 10, 20, 20};
  sFaceFeature full = bare;
  full.leftEyePosition = QV::Math::CVector2<double>(15, 15);
  full.rightEyePosition = QV::Math::CVector2<double>(25, 15);
  full.mouthPosition = QV::Math::CVector2<double>(20, 25);
  std::vector<sFaceFeature> features{bare};
  m_controller->SetFaceFeatures(&features);
  EXPECT_EQ(m_controller->FaceFeatureTransforms().size(), 1u);
  EXPECT_TRUE(m_controller->FacePartTransforms().empty());

  features = {bare, full};
  m_controller->SetFaceFeatures(&features);
  EXPECT_EQ(m_controller->FaceFeatureTransforms().size(), 2u);
  EXPECT_EQ(m_controller->FacePartTransforms().size(), 3u);

  // The face box of an upright face: centred at x = 20, from y = 10 + 0.060526 h - 0.727632 h + ... in
  // viewport units: the unit square's centre maps to the box's centre through the full-screen matrix.
  const CVector4<float> centre = m_controller->FaceFeatureTransforms()[0] * CVector4<float>(0.5f, 0.5f, 0, 1);
  EXPECT_NEAR(centre.x, 2.0f * 0.2f - 1.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 2.0f * ((10.0 + 0.5 * 20 + 0.060526 * 20) / 100.0) - 1.0f, 1e-5f);

  m_controller->SetFaceFeatures(nullptr);
  EXPECT_TRUE(m_controller->FaceFeatureTransforms().empty());
}

}  // namespace
}  // namespace renderer_testing
