#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "shaders/color/CToneMapLookImages.h"
#include "shaders/color/QVColorAdjustments.h"

namespace QV::Shaders {
namespace CToneMapLookImagesTests {

using QV::Foundation::CImage;
using C = CColorAdjustments;
using EToneMap = C::EToneMap;

CImage LookImage(EToneMap look) {
  return CToneMapLookImages::Image(C::s_toneMapIDs[static_cast<std::size_t>(look)].imageName);
}

// Channel c of a per-channel look's curve at input i / 255, in [0, 1].
double Curve(const CImage& image, int channel, int i) {
  return image.Pixel(static_cast<std::uint32_t>(i), 0)[channel] / 255.0;
}

double Mid(const CImage& image, int channel) { return Curve(image, channel, 128); }

TEST(CToneMapLookImagesTest, EveryLookHasItsImage) {
  for (std::size_t i = 1; i < C::s_toneMapIDs.size(); ++i) {
    const auto& id = C::s_toneMapIDs[i];
    SCOPED_TRACE(id.name);
    const CImage image = CToneMapLookImages::Image(id.imageName);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Width(), 256u);
    const auto look = static_cast<EToneMap>(i);
    if (look == EToneMap::Inkwell) {
      EXPECT_EQ(image.Format(), CImage::EFormat::Grey8);
      EXPECT_EQ(image.Height(), 1u);
    } else {
      EXPECT_EQ(image.Format(), CImage::EFormat::RGBA8);
      EXPECT_EQ(image.Height(), look == EToneMap::Gotham ? 256u : 1u);
    }
    EXPECT_EQ(image.BytesPerRow(), image.Width() * image.BytesPerPixel());
    // The same name always gives the same pixels.
    EXPECT_TRUE(image.SamePixels(CToneMapLookImages::Image(id.imageName)));
  }
  EXPECT_TRUE(CToneMapLookImages::Image("").Empty());
  EXPECT_TRUE(CToneMapLookImages::Image("toneMapNone.png").Empty());
  EXPECT_TRUE(CToneMapLookImages::Image("toneMapgotham.png").Empty());
  CToneMapLookImageLoader loader;
  EXPECT_FALSE(loader.Image("toneMapKelvin.png").Empty());
  EXPECT_TRUE(loader.Image("paper.png").Empty());
}

// Curves never turn tones over, and every look changes the picture visibly.
TEST(CToneMapLookImagesTest, CurvesRiseAndDifferFromTheIdentity) {
  for (std::size_t i = 1; i < C::s_toneMapIDs.size(); ++i) {
    const auto look = static_cast<EToneMap>(i);
    if (look == EToneMap::Gotham) continue;
    SCOPED_TRACE(C::s_toneMapIDs[i].name);
    const CImage image = LookImage(look);
    const int channels = look == EToneMap::Inkwell ? 1 : 3;
    double change = 0.0;
    for (int c = 0; c < channels; ++c) {
      for (int x = 1; x < 256; ++x) EXPECT_GE(Curve(image, c, x), Curve(image, c, x - 1)) << c << " " << x;
      for (int x = 0; x < 256; ++x) change = std::max(change, std::abs(Curve(image, c, x) - x / 255.0));
    }
    EXPECT_GE(change, 0.03);
    if (channels == 3) {
      for (int x = 0; x < 256; ++x) EXPECT_EQ(image.Pixel(static_cast<std::uint32_t>(x), 0)[3], 255);
    }
  }
}

// A look is visibly what its name says, judged at mid-grey (input 128) and at black.
TEST(CToneMapLookImagesTest, LooksAreWhatTheirNamesSay) {
  const auto warmth = [](const CImage& image) { return Mid(image, 0) - Mid(image, 2); };
  const auto mean = [](const CImage& image) { return (Mid(image, 0) + Mid(image, 1) + Mid(image, 2)) / 3.0; };
  for (EToneMap look : {EToneMap::Kelvin, EToneMap::GoldenHour, EToneMap::Ambers, EToneMap::WindowWarmth,
                        EToneMap::Toaster, EToneMap::Sparks, EToneMap::Afterglow, EToneMap::Earlybird})
    EXPECT_GE(warmth(LookImage(look)), 0.1) << "warm: " << static_cast<int>(look);
  for (EToneMap look : {EToneMap::ColdHeart, EToneMap::MidnightHour, EToneMap::LeftHandBlues, EToneMap::Hudson,
                        EToneMap::BluePoppies, EToneMap::ToesInTheOcean, EToneMap::PeacockFeathers})
    EXPECT_LE(warmth(LookImage(look)), -0.1) << "cool: " << static_cast<int>(look);
  for (EToneMap look : {EToneMap::GreenEnvy, EToneMap::GoodLuckCharm}) {
    const CImage image = LookImage(look);
    EXPECT_GE(Mid(image, 1) - std::max(Mid(image, 0), Mid(image, 2)), 0.08) << "green: " << static_cast<int>(look);
  }
  for (EToneMap look : {EToneMap::KissKiss, EToneMap::RoseThornsOne, EToneMap::RoseThornsTwo, EToneMap::WildAtHeart}) {
    const CImage image = LookImage(look);
    EXPECT_GE(Mid(image, 0) - Mid(image, 1), 0.1) << "red: " << static_cast<int>(look);
  }
  for (EToneMap look : {EToneMap::LightParadise, EToneMap::SnowWhite, EToneMap::SetYouFree, EToneMap::Amaro})
    EXPECT_GE(mean(LookImage(look)), 0.56) << "bright: " << static_cast<int>(look);
  for (EToneMap look : {EToneMap::MidnightHour, EToneMap::Sutro})
    EXPECT_LE(mean(LookImage(look)), 0.4) << "dark: " << static_cast<int>(look);
  for (EToneMap look : {EToneMap::GhostsInYourHead, EToneMap::Lullabye, EToneMap::MothWings, EToneMap::Sierra,
                        EToneMap::OldPostcardsI, EToneMap::OldPostcardsII}) {
    const CImage image = LookImage(look);
    for (int c = 0; c < 3; ++c) EXPECT_GE(Curve(image, c, 0), 0.075) << "faded: " << static_cast<int>(look);
  }
  for (EToneMap look : {EToneMap::Velvia, EToneMap::LoFi, EToneMap::Electric}) {
    const CImage image = LookImage(look);
    for (int c = 0; c < 3; ++c)
      EXPECT_GE((Curve(image, c, 140) - Curve(image, c, 116)) * 255.0 / 24.0, 1.1) << "contrast: "
                                                                                   << static_cast<int>(look);
  }
  // Willow's curves are close to one another: the program makes it grey.
  const CImage willow = LookImage(EToneMap::Willow);
  for (int x = 0; x < 256; ++x) {
    EXPECT_LE(std::abs(Curve(willow, 0, x) - Curve(willow, 2, x)), 0.03);
    EXPECT_LE(std::abs(Curve(willow, 0, x) - Curve(willow, 1, x)), 0.03);
  }
}

TEST(CToneMapLookImagesTest, GrayLooks) {
  // Inkwell: one contrasty grey curve.
  const CImage inkwell = LookImage(EToneMap::Inkwell);
  EXPECT_GE((Curve(inkwell, 0, 160) - Curve(inkwell, 0, 96)) * 255.0 / 64.0, 1.1);
  // Gotham: across a row (the channel's own value) the output moves only a little, down the rows (the
  // luminance) it spans nearly everything; and it is cool.
  const CImage gotham = LookImage(EToneMap::Gotham);
  const auto at = [&gotham](int x, int row, int c) {
    return gotham.Pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(row))[c] / 255.0;
  };
  for (int c = 0; c < 3; ++c) {
    EXPECT_LE(at(255, 128, c) - at(0, 128, c), 0.35);
    EXPECT_GE(at(128, 255, c) - at(128, 0, c), 0.7);
  }
  EXPECT_GE(at(128, 128, 2) - at(128, 128, 0), 0.05);
}

}  // namespace CToneMapLookImagesTests
}  // namespace QV::Shaders
