#include <gtest/gtest.h>

#include <algorithm>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CImaging.h"
#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"

namespace renderer_testing {
namespace {

using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Math::CIVector2;
using C = PigmoraGraphicsController;

constexpr sRGBA kBlack{0, 0, 0, 255};

class FrameTest : public ControllerTest {
protected:
  // The output texture as the device reads it (BGRA bytes), turned into RGBA for the pixel helpers.
  CImage OutputTexture() { return ReadTexture(m_controller->OutputTexture()); }
  CImage ReadTexture(QV::Graphics::ITexture2D* texture) {
    if (texture == nullptr) return {};
    std::vector<std::uint8_t> bgra(std::size_t(texture->Width()) * texture->Height() * 4);
    if (!m_device->ReadColorBuffer(texture, 0, 0, texture->Width(), texture->Height(), bgra.data())) return {};
    CImage image(std::uint32_t(texture->Width()), std::uint32_t(texture->Height()), CImage::EFormat::RGBA8);
    const bool blueFirst = texture->PixelFormat() == QV::Graphics::EPixelFormat::BGRA8;
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
      image.Pixels()[i] = bgra[blueFirst ? i + 2 : i];
      image.Pixels()[i + 1] = bgra[i + 1];
      image.Pixels()[i + 2] = bgra[blueFirst ? i : i + 2];
      image.Pixels()[i + 3] = bgra[i + 3];
    }
    return image;
  }
};

// Style mode 2 shows the photo as it is, in either colour space, and style mode 1 (recolouring off) the
// same: both come back upright at the size asked for.
struct sStyleCase {
  int styleMode;
  int displayP3;
};

class StyleModeTest : public FrameTest, public ::testing::WithParamInterface<sStyleCase> {};

TEST_P(StyleModeTest, ThePhotoComesBackUprightAtTheAskedSize) {
  m_controller->SetStyleMode(GetParam().styleMode);
  m_controller->SetViewport(0, 0, 16, 12);
  SetPhoto(QuadrantPhoto(8, 6), 0, GetParam().displayP3);
  const CImage image = m_controller->RenderToImage(16, 12);
  ASSERT_EQ(image.Width(), 16u);
  ASSERT_EQ(image.Height(), 12u);
  EXPECT_TRUE(ShowsQuadrants(image, kTopLeft, kTopRight, kBottomLeft, kBottomRight));
  EXPECT_EQ(image.ColorSpace(), GetParam().displayP3 ? "Display P3" : "sRGB");
}

INSTANTIATE_TEST_SUITE_P(Modes, StyleModeTest,
                         ::testing::Values(sStyleCase{C::kStyleNone, 0}, sStyleCase{C::kStyleColorPreLayer, 0},
                                           sStyleCase{C::kStyleNone, 1}, sStyleCase{C::kStyleColorPreLayer, 1},
                                           // Any other mode draws as "None".
                                           sStyleCase{7, 0}));

struct sOrientedCase {
  int orientation;
  sRGBA topLeft, topRight, bottomLeft, bottomRight;
};

class OrientedFrameTest : public FrameTest, public ::testing::WithParamInterface<sOrientedCase> {};

TEST_P(OrientedFrameTest, TheOrientationIsAppliedAndTheSidesSwapWhereItTurns) {
  const sOrientedCase& c = GetParam();
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 6), c.orientation);
  const bool swaps = c.orientation == 2 || c.orientation == 3 || c.orientation == 6 || c.orientation == 7;
  // The size asked for is the size the image shows at.
  const CImage image = swaps ? m_controller->RenderToImage(6, 8) : m_controller->RenderToImage(8, 6);
  EXPECT_EQ(image.Width(), swaps ? 6u : 8u);
  EXPECT_EQ(image.Height(), swaps ? 8u : 6u);
  EXPECT_TRUE(ShowsQuadrants(image, c.topLeft, c.topRight, c.bottomLeft, c.bottomRight));
}

// The stored photo is red | green over blue | white; each row is what shows upright, as the image
// helpers of the foundation library turn it (see TheRendererTurnsImagesAsTheImageHelpersDo).
INSTANTIATE_TEST_SUITE_P(
    All, OrientedFrameTest,
    ::testing::Values(sOrientedCase{0, kTopLeft, kTopRight, kBottomLeft, kBottomRight},
                      sOrientedCase{1, kBottomRight, kBottomLeft, kTopRight, kTopLeft},
                      sOrientedCase{2, kTopRight, kBottomRight, kTopLeft, kBottomLeft},
                      sOrientedCase{3, kBottomLeft, kTopLeft, kBottomRight, kTopRight},
                      sOrientedCase{4, kTopRight, kTopLeft, kBottomRight, kBottomLeft},
                      sOrientedCase{5, kBottomLeft, kBottomRight, kTopLeft, kTopRight},
                      sOrientedCase{6, kTopLeft, kBottomLeft, kTopRight, kBottomRight},
                      sOrientedCase{7, kBottomRight, kTopRight, kBottomLeft, kTopLeft}));

TEST_F(FrameTest, TheRendererTurnsImagesAsTheImageHelpersDo) {
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetViewport(0, 0, 8, 8);
  for (int orientation = 0; orientation < 8; ++orientation) {
    CImage photo = QuadrantPhoto(8, 6);
    SetPhoto(photo, orientation);
    const bool swaps = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    const CImage rendered = swaps ? m_controller->RenderToImage(6, 8) : m_controller->RenderToImage(8, 6);
    photo.SetOrientation(static_cast<QV::Foundation::EImageOrientation>(orientation));
    const CImage upright = QV::Foundation::CImaging::ScaleAndAutoRotate(photo, 8.0f, 6.0f);
    ASSERT_EQ(rendered.Width(), upright.Width()) << orientation;
    ASSERT_EQ(rendered.Height(), upright.Height()) << orientation;
    for (std::uint32_t y = 0; y < upright.Height(); ++y)
      for (std::uint32_t x = 0; x < upright.Width(); ++x) {
        const std::uint8_t* p = upright.Pixel(x, y);
        ASSERT_TRUE(PixelNear(rendered, int(x), int(y), sRGBA{p[0], p[1], p[2], p[3]}))
            << "orientation " << orientation;
      }
  }
}

TEST_F(FrameTest, StyleModeOneMakesTheConvertedInputOpaque) {
  CImage photo = QuadrantPhoto(8, 8);
  for (std::uint64_t i = 3; i < photo.ByteCount(); i += 4) photo.Pixels()[i] = 100;
  m_controller->SetStyleMode(C::kStyleColorPreLayer);
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(photo);
  ASSERT_FALSE(m_controller->RenderToImage(8, 8).Empty());
  // The last texture written, before the read-back made anything opaque: alpha 1 everywhere.
  const CImage output = OutputTexture();
  EXPECT_TRUE(PixelNear(output, 1, 1, kTopLeft));
  EXPECT_TRUE(PixelNear(output, 6, 6, kBottomRight));
}

TEST_F(FrameTest, AnUnknownColourSpaceConvertsNothing) {
  m_controller->SetStyleMode(C::kStyleColorPreLayer);
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8), 0, 2);
  const CImage image = m_controller->RenderToImage(8, 8);
  EXPECT_TRUE(ShowsQuadrants(image, kBlack, kBlack, kBlack, kBlack));
}

TEST_F(FrameTest, AFrameWithNothingChangedTouchesNothing) {
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8));
  m_controller->RenderFrame();
  EXPECT_FALSE(m_controller->NeedsUpdate());
  const unsigned long frames = m_controller->FrameRate().Count();
  EXPECT_EQ(frames, 1u);
  m_controller->RenderFrame();
  EXPECT_EQ(m_controller->FrameRate().Count(), frames);
  // Nor does a controller without an image.
  PigmoraGraphicsController empty;
  empty.SetStyleMode(C::kStyleNone);
  empty.RenderFrame();
  EXPECT_EQ(empty.FrameRate().Count(), 0u);
}

TEST_F(FrameTest, RenderingIntoAnImageLeavesTheViewSetUpAsItWas) {
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetViewport(0, 0, 20, 10);
  SetPhoto(QuadrantPhoto(8, 8));
  const auto viewLevels = m_controller->LevelSizes();
  EXPECT_EQ(viewLevels[0], CIVector2<int>(10, 10));
  const CImage image = m_controller->RenderToImage(30, 12);
  EXPECT_EQ(image.Width(), 30u);
  EXPECT_EQ(image.Height(), 12u);
  EXPECT_EQ(m_controller->RenderTarget(), C::kTargetView);
  EXPECT_EQ(m_controller->LevelSizes(), viewLevels);
  EXPECT_EQ(m_controller->FrameGeometry().scaledWidth, 8);
  EXPECT_TRUE(m_controller->NeedsUpdate());
}

TEST_F(FrameTest, NoImageOrARecordingGivesNoImage) {
  EXPECT_TRUE(m_controller->RenderToImage(8, 8).Empty());
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8));
  CLogCapture log;
  EXPECT_TRUE(m_controller->RenderToImage(0, 8).Empty());
  EXPECT_EQ(log.Count("RenderToImage: refused"), 1);
}

TEST_F(FrameTest, CopyOutputFrameSpacesRowsAndFlipsInModeOne) {
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetViewport(0, 0, 4, 4);
  SetPhoto(QuadrantPhoto(4, 4));
  ASSERT_FALSE(m_controller->RenderToImage(4, 4).Empty());
  const int stride = 4 * 4 + 8;
  std::vector<std::uint8_t> asStored(std::size_t(stride) * 4, 7), flipped(std::size_t(stride) * 4, 7);
  ASSERT_TRUE(m_controller->CopyOutputFrame(0, asStored.data(), stride));
  ASSERT_TRUE(m_controller->CopyOutputFrame(1, flipped.data(), stride));
  // Row 0 as stored is row 3 flipped; BGRA bytes: the top-left quadrant is red (byte 2).
  EXPECT_EQ(asStored[2], 255);
  EXPECT_EQ(asStored[0], 0);
  EXPECT_EQ(flipped[std::size_t(3) * stride + 2], 255);
  EXPECT_EQ(flipped[0], 255);  // bottom-left is blue
  // Rows shorter than the texture's are refused.
  CLogCapture log;
  EXPECT_FALSE(m_controller->CopyOutputFrame(0, asStored.data(), 8));
  EXPECT_EQ(log.Count("cannot hold"), 1);
}

// --- Program kSlots ---

TEST_F(FrameTest, TheFirstImageBuildsTheCopyAndResamplingProgramsAndARebuildMakesNothingNew) {
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8));
  const EProgramSlot kSlots[] = {EProgramSlot::PassThru,         EProgramSlot::PassThruScreen,
                                EProgramSlot::PassThruSecond,   EProgramSlot::Copy,
                                EProgramSlot::FlippedCopy,      EProgramSlot::PassThruMediump,
                                EProgramSlot::PassThruOpaque,   EProgramSlot::StrengthOver,
                                EProgramSlot::StrengthAccumulate, EProgramSlot::Scale,
                                EProgramSlot::ScaleNonlinearY,  EProgramSlot::PassThruTextureMatrix,
                                EProgramSlot::ScaleExpression,  EProgramSlot::BicubicMediump,
                                EProgramSlot::Bicubic,          EProgramSlot::BicubicGrayAlpha,
                                EProgramSlot::BicubicRaw,       EProgramSlot::LanczosUpsampling,
                                EProgramSlot::LanczosUpsamplingTextureMatrix, EProgramSlot::GrayscaleQuantization};
  std::vector<QV::Graphics::IShaderProgram*> programs;
  for (EProgramSlot slot : kSlots) {
    programs.push_back(m_controller->Program(slot));
    EXPECT_NE(programs.back(), nullptr) << static_cast<int>(slot);
  }
  m_controller->RebuildShaderPrograms();
  for (std::size_t i = 0; i < programs.size(); ++i) EXPECT_EQ(m_controller->Program(kSlots[i]), programs[i]) << i;
}

TEST_F(FrameTest, AChangeOfColourSpaceRemakesTheColourSpacePrograms) {
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8), 0, 0);
  m_controller->RenderFrame();
  EXPECT_EQ(m_controller->ShaderSets().DisplayP3(), 0);
  SetPhoto(QuadrantPhoto(8, 8), 0, 1);
  m_controller->RenderFrame();
  EXPECT_EQ(m_controller->ShaderSets().DisplayP3(), 1);
  EXPECT_NE(m_controller->Program(EProgramSlot::BicubicGrayAlpha), nullptr);
  EXPECT_NE(m_controller->Program(EProgramSlot::GrayscaleQuantization), nullptr);
}

TEST_F(FrameTest, DeletedTexturesAreRemadeAndACachedRedrawRunsTheInputStepsAgain) {
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8));
  m_controller->RenderFrame();
  ASSERT_NE(m_controller->LevelTexture(0), nullptr);
  m_controller->DeleteTemporaryTextures();
  EXPECT_EQ(m_controller->LevelTexture(0), nullptr);
  EXPECT_TRUE(m_controller->TexturesDeleted());
  m_controller->SetOutputMode(C::kOutputCachedPainting);
  m_controller->SetStyleMode(C::kStylePainting);
  m_controller->RenderFrame();
  EXPECT_NE(m_controller->LevelTexture(0), nullptr);
  EXPECT_FALSE(m_controller->TexturesDeleted());
}

TEST_F(FrameTest, StyleModeZeroPreparesTheWorkingImageBeforePainting) {
  m_controller->SetStyleMode(C::kStylePainting);
  m_controller->SetViewport(0, 0, 8, 6);
  SetPhoto(QuadrantPhoto(8, 6));
  std::vector<C::sPassRecord> log;
  m_controller->SetPassLog(&log);
  ASSERT_FALSE(m_controller->RenderToImage(8, 6).Empty());
  m_controller->SetPassLog(nullptr);
  // The input is converted into level texture 0, the working image, before the pyramid is built from it.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].what, "input conversion");
  EXPECT_EQ(log[0].target, m_controller->LevelTexture(0));
  const auto pyramid = std::find_if(log.begin(), log.end(), [](const auto& r) { return r.what == "pyramid"; });
  EXPECT_NE(pyramid, log.end());
  // The working image is the photo (rows bottom first, as the view's passes store them).
  const CImage working = ReadTexture(m_controller->LevelTexture(0));
  EXPECT_TRUE(ShowsQuadrants(working, sRGBA{0, 0, 255, 29}, sRGBA{255, 255, 255, 255}, sRGBA{255, 0, 0, 76},
                             sRGBA{0, 255, 0, 150}));
}

TEST_F(FrameTest, MissingSmoothingProgramsSkipTheDetailReductionVisibly) {
  m_controller->SetStyleMode(C::kStylePainting);
  m_controller->SetScaledInputTextureDownsampleIndex(0.5f);
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8));
  m_controller->RenderFrame();
  // The smoothing programs go away without a rebuild being asked for.
  auto& sets = m_controller->ShaderSets();
  for (EProgramSlot slot : {EProgramSlot::DownsampleSmoothing, EProgramSlot::Smoothing})
    for (int i = 0; i < 2; ++i) sets.DeleteShaderProgram(&sets.Slot(slot, i));
  sets.DeletePendingPrograms();
  m_controller->SetStyleMode(C::kStylePainting);
  CLogCapture log;
  m_controller->RenderFrame();
  EXPECT_EQ(log.Count("the input is not reduced"), 1);
  // The working image is the converted photo, unsmoothed (stored with the view's rows bottom first), its
  // alpha holding the luma of its colour.
  const CImage working = ReadTexture(m_controller->LevelTexture(0));
  EXPECT_TRUE(ShowsQuadrants(working, sRGBA{0, 0, 255, 29}, sRGBA{255, 255, 255, 255}, sRGBA{255, 0, 0, 76},
                             sRGBA{0, 255, 0, 150}));
}

TEST_F(FrameTest, APassWhoseProgramIsMissingIsSkippedWithALogLine) {
  m_controller->SetStyleMode(C::kStyleNone);
  m_controller->SetViewport(0, 0, 8, 8);
  SetPhoto(QuadrantPhoto(8, 8));
  m_controller->RenderFrame();
  // The input program goes away without a rebuild being asked for: the next frame must not draw with it.
  auto& sets = m_controller->ShaderSets();
  sets.DeleteShaderProgram(&sets.Slot(EProgramSlot::PassThruTextureMatrix));
  sets.DeletePendingPrograms();
  ASSERT_EQ(m_controller->Program(EProgramSlot::PassThruTextureMatrix), nullptr);
  m_controller->SetStyleMode(C::kStyleNone);
  CLogCapture log;
  m_controller->RenderFrame();
  EXPECT_EQ(log.Count("the input pass is skipped: its program was not made"), 1);
  EXPECT_FALSE(m_controller->NeedsUpdate());
  // The next rebuild makes it again.
  m_controller->RebuildShaderPrograms();
  EXPECT_NE(m_controller->Program(EProgramSlot::PassThruTextureMatrix), nullptr);
}

TEST_F(FrameTest, DirectOutputIsAllowedOnTheDesktopsToolkitVersion) {
  EXPECT_TRUE(PigmoraGraphicsController::DirectToScreenOutputAllowed());
  EXPECT_TRUE(m_controller->SetDirectToScreenOutput(true));
  EXPECT_TRUE(m_controller->DirectToScreenOutput());
}

}  // namespace
}  // namespace renderer_testing
