#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/CLog.h"
#include "graphics/ITexture.h"
#include "shaders/color/CToneMapLookImages.h"
#include "shaders/color/IImageResourceLoader.h"
#include "shaders/color/tests/ColorTestSupport.h"

namespace QV::Shaders {
namespace {

using C = CColorAdjustments;
using ColorTests::ColorDeviceTest;
using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;

// Serves nothing: every look is missing.
class CEmptyLoader final : public IImageResourceLoader {
public:
  CImage Image(std::string_view) override { return {}; }
};

// Serves the generated looks with padded rows, as an image decoder may hand them over.
class CPaddedLoader final : public IImageResourceLoader {
public:
  CImage Image(std::string_view name) override {
    const CImage tight = CToneMapLookImages::Image(name);
    if (tight.Empty()) return {};
    CImage padded(tight.Width(), tight.Height(), tight.Format(), tight.BytesPerRow() + 12);
    for (std::uint32_t y = 0; y < tight.Height(); ++y) {
      std::memcpy(padded.Row(y), tight.Row(y), tight.BytesPerRow());
      std::memset(padded.Row(y) + tight.BytesPerRow(), 0x5a, 12);
    }
    return padded;
  }
};

using QVColorAdjustmentsToneMapTest = ColorDeviceTest;

TEST_F(QVColorAdjustmentsToneMapTest, NothingIsLoadedWithoutALookInUse) {
  C& stage = NewStage().stage;
  stage.CreateToneMapTexture();
  EXPECT_EQ(stage.ToneMapTexture(), nullptr);
  stage.ToneMap = C::EToneMap::Kelvin;
  stage.ToneMapStrength = 0.0f;
  stage.ToneMapStrengthMultiplier = 0.0f;
  stage.CreateToneMapTexture();
  EXPECT_EQ(stage.ToneMapTexture(), nullptr);
  EXPECT_EQ(stage.ToneMapTextureTemplate.Key(), 1018);
}

TEST_F(QVColorAdjustmentsToneMapTest, KindsOfLookImages) {
  struct sCase {
    C::EToneMap look;
    EPixelFormat format;
    int key;
    int height;
  };
  const sCase cases[] = {
      {C::EToneMap::ColdHeart, EPixelFormat::RGBA8, 0, 1},
      {C::EToneMap::Willow, EPixelFormat::RGBA8, 0, 1},
      {C::EToneMap::Gotham, EPixelFormat::RGBA8, 0, 256},
      {C::EToneMap::Inkwell, EPixelFormat::R8, 5, 1},  // a grey curve is interpolated
  };
  for (const sCase& c : cases) {
    C& stage = NewStage().stage;
    stage.ToneMap = c.look;
    stage.CreateToneMapTexture();
    ASSERT_NE(stage.ToneMapTexture(), nullptr) << static_cast<int>(c.look);
    EXPECT_EQ(stage.ToneMapTexture()->PixelFormat(), c.format);
    EXPECT_EQ(stage.ToneMapTexture()->Width(), 256);
    EXPECT_EQ(stage.ToneMapTexture()->Height(), c.height);
    EXPECT_EQ(stage.ToneMapTextureTemplate.Key(), c.key);
    EXPECT_TRUE(stage.UseImg2());
  }
}

TEST_F(QVColorAdjustmentsToneMapTest, ALoadedTextureStays) {
  C& stage = NewStage().stage;
  stage.ToneMap = C::EToneMap::Kelvin;
  stage.CreateToneMapTexture();
  QV::Graphics::ITexture2D* kelvin = stage.ToneMapTexture();
  ASSERT_NE(kelvin, nullptr);
  // Changed behind the setters' back: nothing reloads until the texture is dropped.
  stage.ToneMap = C::EToneMap::Inkwell;
  stage.CreateToneMapTexture();
  EXPECT_EQ(stage.ToneMapTexture(), kelvin);
  EXPECT_EQ(m_device->texturesDeleted, 0);
}

TEST_F(QVColorAdjustmentsToneMapTest, ReplacingTheTexture) {
  C& stage = NewStage().stage;
  stage.ToneMapTexture(nullptr);
  EXPECT_EQ(m_device->texturesDeleted, 0);
  stage.ToneMap = C::EToneMap::Portra;
  stage.CreateToneMapTexture();
  ASSERT_NE(stage.ToneMapTexture(), nullptr);
  QV::Graphics::ITexture2D* other =
      m_device->Texture()->CreateTexture2D(2, 2, EPixelFormat::RGBA8, false, QV::Graphics::EStorageMode::Private);
  stage.ToneMapTexture(other);
  EXPECT_EQ(m_device->texturesDeleted, 1);
  EXPECT_EQ(stage.ToneMapTexture(), other);
  stage.ToneMapTexture(nullptr);
  EXPECT_EQ(m_device->texturesDeleted, 2);
}

// A setter that changes the look or its use deletes the texture; the next load takes the new look.
TEST_F(QVColorAdjustmentsToneMapTest, SettersDropTheTexture) {
  auto& attached = NewStage();
  C& stage = attached.stage;
  stage.DecodeAdjustmentToneMap(C::EncodeToneMap(C::EToneMap::Gotham));
  stage.CreateToneMapTexture();
  ASSERT_NE(stage.ToneMapTexture(), nullptr);
  EXPECT_EQ(stage.ToneMapTexture()->Height(), 256);
  stage.DecodeAdjustmentToneMap(C::EncodeToneMap(C::EToneMap::Amaro));
  EXPECT_EQ(m_device->texturesDeleted, 1);
  EXPECT_EQ(stage.ToneMapTexture(), nullptr);
  stage.CreateToneMapTexture();
  ASSERT_NE(stage.ToneMapTexture(), nullptr);
  EXPECT_EQ(stage.ToneMapTexture()->Height(), 1);
  // A strength change that keeps the look in use keeps the texture.
  stage.DecodeAdjustmentToneMapStrength(0.5f);
  EXPECT_NE(stage.ToneMapTexture(), nullptr);
  stage.DecodeAdjustmentToneMapStrength(0.0f);
  stage.DecodeAdjustmentToneMapStrengthMultiplier(0.0f);
  EXPECT_EQ(stage.ToneMapTexture(), nullptr);
  EXPECT_EQ(m_device->texturesDeleted, 2);
}

TEST_F(QVColorAdjustmentsToneMapTest, AMissingImageIsReportedAndLeavesNoTexture) {
  CEmptyLoader empty;
  CImageResources::Loader(&empty);
  C& stage = NewStage().stage;
  stage.ToneMap = C::EToneMap::Hefe;
  {
    CLogCapture log;
    stage.CreateToneMapTexture();
    EXPECT_EQ(log.Count("there is no image \"toneMapHefe.png\""), 1);
    EXPECT_EQ(log.Count("tone map \"Hefe\" is missing; the look is off"), 1);
  }
  EXPECT_EQ(stage.ToneMapTexture(), nullptr);
  EXPECT_EQ(stage.ToneMapTextureTemplate.Key(), 1018);
  EXPECT_FALSE(stage.UseImg2());

  CImageResources::Loader(nullptr);
  CLogCapture log;
  stage.CreateToneMapTexture();
  EXPECT_EQ(log.Count("no loader is set"), 1);
  EXPECT_EQ(stage.ToneMapTexture(), nullptr);
}

TEST_F(QVColorAdjustmentsToneMapTest, PaddedRowsArriveIntact) {
  CPaddedLoader padded;
  CImageResources::Loader(&padded);
  C& stage = NewStage().stage;
  stage.ToneMap = C::EToneMap::Nashville;
  stage.CreateToneMapTexture();
  ASSERT_NE(stage.ToneMapTexture(), nullptr);
  const CImage expected = CToneMapLookImages::Image("toneMapNashville.png");
  std::uint8_t texels[256 * 4] = {};
  ASSERT_TRUE(m_device->ReadColorBuffer(stage.ToneMapTexture(), 0, 0, 256, 1, texels));
  EXPECT_EQ(std::memcmp(texels, expected.Pixels(), sizeof texels), 0);
}

}  // namespace
}  // namespace QV::Shaders
