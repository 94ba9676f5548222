// The transparency mask: when its submasks are enabled, when the surface is transparent, and when the cached
// combination of the submasks is dropped.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraTransparencyMask.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CImage.h"
#include "graphics/ITexture.h"

namespace {

using QV::Foundation::CImage;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ITexture2D;
using QV::Math::CMatrix4;

class TransparencyMaskTest : public renderer_testing::ControllerTest {
protected:
  void SetUp() override {
    ControllerTest::SetUp();
    if (HasFatalFailure()) return;
    m_mask = std::make_unique<PigmoraTransparencyMask>();
  }

  void TearDown() override {
    if (m_device != nullptr) m_device->Set();
    if (m_mask) m_mask->DeleteTextures();
    m_mask.reset();
    ControllerTest::TearDown();
  }

  // A tiny texture for the mask to hold; the mask (or the test) deletes it.
  ITexture2D* NewTexture() {
    ITexture2D* texture = m_device->Texture()->CreateTexture2D(2, 2, EPixelFormat::RGBA8, false, EStorageMode::Shared);
    EXPECT_NE(texture, nullptr);
    return texture;
  }

  // Gives the mask a combined texture as the layer stage would after combining.
  ITexture2D* MakeCombined() {
    m_mask->CombinedTexture() = NewTexture();
    return m_mask->CombinedTexture();
  }

  std::unique_ptr<PigmoraTransparencyMask> m_mask;
};

TEST_F(TransparencyMaskTest, ANewMaskHasItsSwitchesOffNoTexturesAndAFlippingTransform) {
  const PigmoraTransparencyMask& mask = *m_mask;
  for (const PigmoraTransparencyMask::CSubmask* submask :
       {static_cast<const PigmoraTransparencyMask::CSubmask*>(&mask.Input()), &mask.Segmentation(),
        &mask.SecondMask()}) {
    EXPECT_FALSE(submask->Switch());
    EXPECT_FALSE(submask->Enabled());
    EXPECT_EQ(submask->Texture(), nullptr);
  }
  EXPECT_FALSE(mask.SurfaceTransparentSwitch());
  EXPECT_FALSE(mask.CombineSubmasks());
  EXPECT_FALSE(mask.SurfaceTransparent());
  EXPECT_EQ(mask.EnabledSubmaskCount(), 0);
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);

  CMatrix4<float> flip;
  flip.FlipVertically();
  EXPECT_TRUE(mask.TextureTransform() == flip);
  // (x, y) goes to (x, 1 - y): the y row is -1 with a translation of 1.
  EXPECT_EQ(mask.TextureTransform().m[5], -1.0f);
  EXPECT_EQ(mask.TextureTransform().m[13], 1.0f);
  EXPECT_EQ(mask.TextureTransform().m[0], 1.0f);
  EXPECT_EQ(mask.TextureTransform().m[12], 0.0f);
}

TEST_F(TransparencyMaskTest, TheOlderAccessorsReachTheSameSubmasks) {
  EXPECT_EQ(&m_mask->Second(), &m_mask->SecondMask());
  EXPECT_EQ(&m_mask->Third(), static_cast<PigmoraTransparencyMask::CSubmask*>(&m_mask->Input()));
  PigmoraGraphicsController::CTransparencyMask& controllerMask = m_controller->TransparencyMask();
  EXPECT_EQ(&controllerMask.Second(), &controllerMask.SecondMask());
  EXPECT_EQ(&controllerMask.Third(), static_cast<PigmoraTransparencyMask::CSubmask*>(&controllerMask.Input()));
}

TEST_F(TransparencyMaskTest, ASubmaskIsEnabledWithSwitchAndTextureTheInputByItsSwitchAlone) {
  struct {
    bool on, texture, imageEnabled, inputEnabled;
  } cases[] = {
      {false, false, false, false}, {true, false, false, true}, {false, true, false, false}, {true, true, true, true}};
  for (const auto& c : cases) {
    PigmoraTransparencyMask mask;
    for (PigmoraTransparencyMask::CSubmask* submask :
         {static_cast<PigmoraTransparencyMask::CSubmask*>(&mask.Input()), &mask.Segmentation(), &mask.SecondMask()}) {
      submask->SetEnabled(c.on);
      if (c.texture) submask->SetTexture(NewTexture());
    }
    EXPECT_EQ(mask.Input().Enabled(), c.inputEnabled) << c.on << c.texture;
    // Through the base type too: the input's own rule is the one asked.
    EXPECT_EQ(static_cast<const PigmoraTransparencyMask::CSubmask&>(mask.Input()).Enabled(), c.inputEnabled);
    EXPECT_EQ(mask.Input().InUse(), c.inputEnabled);
    EXPECT_EQ(mask.Segmentation().Enabled(), c.imageEnabled) << c.on << c.texture;
    EXPECT_EQ(mask.Segmentation().InUse(), c.imageEnabled);
    EXPECT_EQ(mask.SecondMask().Enabled(), c.imageEnabled) << c.on << c.texture;
    EXPECT_EQ(mask.EnabledSubmaskCount(), int(c.inputEnabled) + 2 * int(c.imageEnabled));
    mask.DeleteTextures();
  }
}

TEST_F(TransparencyMaskTest, SetEnabledAndSetTextureAnswerWhetherTheEnabledStateChanged) {
  PigmoraTransparencyMask::CSubmask& segmentation = m_mask->Segmentation();
  EXPECT_FALSE(segmentation.SetEnabled(true));  // no texture yet: still disabled
  ITexture2D* texture = NewTexture();
  EXPECT_TRUE(segmentation.SetTexture(texture));
  EXPECT_FALSE(segmentation.SetEnabled(true));
  EXPECT_TRUE(segmentation.SetEnabled(false));
  EXPECT_TRUE(m_mask->Input().SetEnabled(true));
  EXPECT_FALSE(m_mask->Input().SetTexture(nullptr));
}

TEST_F(TransparencyMaskTest, TheSurfaceIsTransparentOnlyWithItsSwitchAndAnEnabledSubmask) {
  struct {
    bool surfaceSwitch, input, segmentationSwitch, segmentationTexture, transparent;
  } cases[] = {
      {true, false, false, false, false}, {true, false, true, false, false}, {false, true, true, true, false},
      {true, true, false, false, true},   {true, false, true, true, true},   {false, false, false, false, false},
  };
  for (const auto& c : cases) {
    PigmoraTransparencyMask mask;
    mask.SetSurfaceTransparent(c.surfaceSwitch);
    mask.Input().SetEnabled(c.input);
    mask.Segmentation().SetEnabled(c.segmentationSwitch);
    if (c.segmentationTexture) mask.Segmentation().SetTexture(NewTexture());
    EXPECT_EQ(mask.SurfaceTransparentSwitch(), c.surfaceSwitch);
    EXPECT_EQ(mask.SurfaceTransparent(), c.transparent)
        << c.surfaceSwitch << c.input << c.segmentationSwitch << c.segmentationTexture;
    mask.DeleteTextures();
  }
  // The second mask counts like the segmentation mask.
  m_mask->SetSurfaceTransparent(true);
  m_mask->SecondMask().SetEnabled(true);
  EXPECT_FALSE(m_mask->SurfaceTransparent());
  m_mask->SecondMask().SetTexture(NewTexture());
  EXPECT_TRUE(m_mask->SurfaceTransparent());
}

// --- The combined texture ---

TEST_F(TransparencyMaskTest, SwitchingOnASubmaskWithoutTextureKeepsTheCombinedTexture) {
  m_mask->SetCombineSubmasks(true);
  m_mask->Input().SetEnabled(true);
  ITexture2D* combined = MakeCombined();
  m_mask->Segmentation().SetEnabled(true);
  EXPECT_FALSE(m_mask->Segmentation().Enabled());
  EXPECT_EQ(m_mask->CombinedTexture(), combined);
}

TEST_F(TransparencyMaskTest, WithCombiningOnEveryEnabledStateChangeDropsTheCombinedTexture) {
  m_mask->SetCombineSubmasks(true);
  m_mask->Input().SetEnabled(true);
  m_mask->Segmentation().SetEnabled(true);
  m_mask->Segmentation().SetTexture(NewTexture());

  MakeCombined();
  m_mask->Input().SetEnabled(false);
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);
  MakeCombined();
  m_mask->Input().SetEnabled(true);
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);

  // A texture that enables or disables its submask does the same.
  MakeCombined();
  ITexture2D* old = m_mask->Segmentation().Texture();
  m_mask->Segmentation().SetTexture(nullptr);
  m_device->Delete(old);
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);
  MakeCombined();
  m_mask->Segmentation().SetTexture(NewTexture());
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);
}

TEST_F(TransparencyMaskTest, AChangeThatKeepsTheEnabledStateKeepsTheCombinedTexture) {
  m_mask->SetCombineSubmasks(true);
  m_mask->Input().SetEnabled(true);
  m_mask->Segmentation().SetEnabled(true);
  m_mask->Segmentation().SetTexture(NewTexture());
  ITexture2D* combined = MakeCombined();

  m_mask->Input().SetEnabled(true);         // the value it has
  m_mask->Segmentation().SetEnabled(true);  // the value it has
  m_mask->SecondMask().SetEnabled(true);    // no texture: stays disabled
  ITexture2D* replaced = m_mask->Segmentation().Texture();
  m_mask->Segmentation().SetTexture(NewTexture());  // another texture, still enabled
  m_device->Delete(replaced);
  m_mask->SetSurfaceTransparent(true);
  m_mask->SetCombineSubmasks(true);
  EXPECT_EQ(m_mask->CombinedTexture(), combined);
}

TEST_F(TransparencyMaskTest, SwitchingCombiningOffDropsTheCombinedTextureAndOnMakesNone) {
  m_mask->SetCombineSubmasks(true);
  MakeCombined();
  m_mask->SetCombineSubmasks(false);
  EXPECT_FALSE(m_mask->CombineSubmasks());
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);
  m_mask->SetCombineSubmasks(true);
  EXPECT_TRUE(m_mask->CombineSubmasks());
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);
  // Dropping what does not exist does nothing.
  m_mask->DropCombinedTexture();
  m_mask->SetCombineSubmasks(false);
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);
}

TEST_F(TransparencyMaskTest, TheCombinedTextureIsUsedOnlyWhenCombiningMoreThanOneSubmask) {
  struct {
    bool combine;
    int enabled;
    bool uses;
  } cases[] = {{true, 0, false}, {true, 1, false},  {true, 2, true},
               {true, 3, true},  {false, 2, false}, {false, 3, false}};
  for (const auto& c : cases) {
    PigmoraTransparencyMask mask;
    mask.SetCombineSubmasks(c.combine);
    if (c.enabled >= 1) mask.Input().SetEnabled(true);
    if (c.enabled >= 2) {
      mask.Segmentation().SetEnabled(true);
      mask.Segmentation().SetTexture(NewTexture());
    }
    if (c.enabled >= 3) {
      mask.SecondMask().SetEnabled(true);
      mask.SecondMask().SetTexture(NewTexture());
    }
    EXPECT_EQ(mask.EnabledSubmaskCount(), c.enabled);
    EXPECT_EQ(mask.UsesCombinedTexture(), c.uses) << c.combine << c.enabled;
    mask.DeleteTextures();
  }
}

TEST_F(TransparencyMaskTest, DeleteTexturesEmptiesTheSubmasksAndTheCombinedTexture) {
  m_mask->Input().SetTexture(NewTexture());
  m_mask->Segmentation().SetTexture(NewTexture());
  m_mask->SecondMask().SetTexture(NewTexture());
  MakeCombined();
  m_mask->Segmentation().SetEnabled(true);
  m_mask->DeleteTextures();
  EXPECT_EQ(m_mask->Input().Texture(), nullptr);
  EXPECT_EQ(m_mask->Segmentation().Texture(), nullptr);
  EXPECT_EQ(m_mask->SecondMask().Texture(), nullptr);
  EXPECT_EQ(m_mask->CombinedTexture(), nullptr);
  // The switches stay as they were.
  EXPECT_TRUE(m_mask->Segmentation().Switch());
}

// --- In the controller ---

TEST_F(TransparencyMaskTest, TheControllersSegmentationSwitchIsOnSoAMaskImageTakesEffect) {
  PigmoraGraphicsController::CTransparencyMask& mask = m_controller->TransparencyMask();
  EXPECT_TRUE(mask.Segmentation().Switch());
  EXPECT_FALSE(mask.Segmentation().Enabled());
  EXPECT_FALSE(mask.Input().Switch());
  EXPECT_FALSE(mask.SecondMask().Switch());

  mask.SetCombineSubmasks(true);
  mask.Input().SetEnabled(true);
  mask.CombinedTexture() = NewTexture();
  CImage image(4, 4, CImage::EFormat::Grey8);
  m_controller->SetMaskImage(&image);
  EXPECT_TRUE(mask.Segmentation().Enabled());
  EXPECT_EQ(mask.EnabledSubmaskCount(), 2);
  EXPECT_EQ(mask.CombinedTexture(), nullptr);

  // Dropped with the controller's other size-dependent textures, too.
  mask.CombinedTexture() = NewTexture();
  m_controller->DeleteTemporaryTextures();
  EXPECT_EQ(mask.CombinedTexture(), nullptr);
}

}  // namespace
