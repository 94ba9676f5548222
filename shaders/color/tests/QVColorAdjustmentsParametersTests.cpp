#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "shaders/color/QVColorAdjustments.h"

namespace QV::Shaders {
namespace {

using C = CColorAdjustments;
using EToneMap = C::EToneMap;

TEST(QVColorAdjustmentsParametersTest, DefaultsAreNeutral) {
  const C c;
  EXPECT_EQ(c.VignetteTransform.x, 0.0f);
  EXPECT_EQ(c.VignetteTransform.w, 1.0f);
  EXPECT_EQ(c.VignetteColor.w, 1.0f);
  EXPECT_FLOAT_EQ(c.VignetteRange.x, 0.707107f);
  EXPECT_FLOAT_EQ(c.VignetteRange.y, 0.83f);
  EXPECT_TRUE(c.VignetteNonlinearBlendingEnable);
  EXPECT_FLOAT_EQ(c.PhotoFilterColor.x, 0.9254f);
  EXPECT_FLOAT_EQ(c.PhotoFilterColor.y, 0.5411f);
  EXPECT_EQ(c.Shadows.strength, 0.0f);
  EXPECT_FLOAT_EQ(c.Shadows.width, 0.85f);
  EXPECT_EQ(c.Highlights.strength, 1.0f);
  EXPECT_EQ(c.ToneMapTextureTemplate.Key(), 1018);
  EXPECT_EQ(c.ToneMap, EToneMap::None);
  EXPECT_EQ(c.ToneMapTexture(), nullptr);
  EXPECT_EQ(c.Pastel.Method, EPastelMethod::None);
  EXPECT_FLOAT_EQ(c.Pastel.HSLSaturationRange.x, 0.25f);
  EXPECT_FLOAT_EQ(c.Pastel.HSVSaturationRange.y, 0.65f);
  EXPECT_EQ(c.Pastel.Strength, 0.5f);
  EXPECT_EQ(c.ShaderSets, nullptr);
  EXPECT_EQ(c.ShaderSetsShaderProgram, nullptr);

  // Every range-coded parameter sits in the middle of its range, except the two whose default is an end.
  const float middle[] = {c.EncodeBlackPoint(), c.EncodeWhitePoint(), c.EncodeToneCurveKestrinStrength(),
                          c.EncodePouliCCSaturationExponent(), c.EncodeTemperature(), c.EncodeExposure(),
                          c.EncodeExponentialBrightnessStrength(), c.EncodeSaturationStrength(),
                          c.EncodeExponentialSaturationStrength(), c.EncodeColorContrastStrength(),
                          c.EncodeLuminanceContrastStrength(), c.EncodeVibrancyStrength(),
                          c.EncodeYuanShadowsStrength(), c.EncodeYuanHighlightsStrength()};
  for (float unit : middle) EXPECT_FLOAT_EQ(unit, 0.5f);
  EXPECT_FLOAT_EQ(c.EncodeVignetteBegin(), 1.0f);
  EXPECT_EQ(c.EncodeHSVHueOffset(), 0.0f);
  EXPECT_NEAR(c.EncodeToneMap(), 0.0076923f, 1e-7);
  EXPECT_FLOAT_EQ(c.EncodePastelMethod(), 0.125f);
}

TEST(QVColorAdjustmentsParametersTest, RangeTable) {
  struct sCase {
    QV::Math::CVector2<float> range;
    float min, max;
  };
  const C::sRanges& r = C::s_ranges;
  const sCase cases[] = {
      {r.VignetteBegin, 0.0f, 0.707107f},
      {r.BlackPoint, -0.5f, 0.5f},
      {r.WhitePoint, 0.5f, 1.5f},
      {r.ToneCurveKestrinStrength, 0.4f, 1.6f},
      {r.PouliCCSaturationExponent, 0.4f, 1.6f},
      {r.Temperature, -1.0f, 1.0f},
      {r.Exposure, -2.0f, 2.0f},
      {r.ExponentialBrightnessStrength, 0.5f, 1.5f},
      {r.SaturationStrength, 0.0f, 2.0f},
      {r.ExponentialSaturationStrength, 0.0f, 2.0f},
      {r.ColorContrastStrength, 0.5f, 1.5f},
      {r.LuminanceContrastStrength, 0.5f, 1.5f},
      {r.VibrancyStrength, -1.0f, 1.0f},
      {r.YuanShadowsStrength, -1.0f, 1.0f},
      {r.YuanHighlightsStrength, -1.0f, 1.0f},
      {r.HSVHueOffset, 0.0f, 1.0f},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].range.x, cases[i].min) << "pair " << i;
    EXPECT_EQ(cases[i].range.y, cases[i].max) << "pair " << i;
  }
  // The top of the vignette begin lies a hair above sqrt(0.5), so the default reaches past the corners.
  EXPECT_GT(r.VignetteBegin.y, static_cast<float>(std::sqrt(0.5)));
}

TEST(QVColorAdjustmentsParametersTest, ToneMapTable) {
  const auto& ids = C::s_toneMapIDs;
  ASSERT_EQ(ids.size(), 65u);
  struct sCase {
    EToneMap look;
    const char* name;
    const char* imageName;
  };
  const sCase cases[] = {
      {EToneMap::None, "None", ""},
      {EToneMap::Gotham, "Gotham", "toneMapGotham.png"},
      {EToneMap::XProII, "XProII", "toneMapXProII.png"},
      {EToneMap::LoFi, "LoFi", "toneMapLoFi.png"},
      {EToneMap::Inkwell, "Inkwell", "toneMapInkwell.png"},
      {EToneMap::Look1977, "1977", "toneMap1977.png"},
      {EToneMap::CrossProcess, "CrossProcess", "toneMapCrossProcess.png"},
      {EToneMap::AugustMarch, "August March", "toneMapAugustMarch.png"},
      {EToneMap::RiversAndRain, "Rivers and Rain", "toneMapRiversAndRain.png"},
      {EToneMap::WildAtHeart, "Wild at Heart", "toneMapWildAtHeart.png"},
      {EToneMap::AliceInWonderland, "Alice in Wonderland", "toneMapAliceInWonderland.png"},
      {EToneMap::GhostsInYourHead, "Ghosts in Your Head", "toneMapGhostsInYourHead.png"},
      {EToneMap::Lullabye, "Lullabye", "toneMapLullabye.png"},
      {EToneMap::OldPostcardsI, "Old Postcards I", "toneMapOldPostcardsI.png"},
      {EToneMap::OldPostcardsII, "Old Postcards II", "toneMapOldPostcardsII.png"},
      {EToneMap::RoseThornsTwo, "Rose Thorns Two", "toneMapRoseThornsTwo.png"},
      {EToneMap::ToesInTheOcean, "Toes in the Ocean", "toneMapToesInTheOcean.png"},
  };
  for (const sCase& c : cases) {
    const auto& id = ids[static_cast<std::size_t>(c.look)];
    EXPECT_EQ(id.name, c.name);
    EXPECT_EQ(id.imageName, c.imageName);
  }
  int perChannel = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const bool special = i == 0 || i == 1 || i == 15;
    EXPECT_EQ(ids[i].perChannel, !special) << ids[i].name;
    perChannel += ids[i].perChannel ? 1 : 0;
    // Every look has its own image name.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i].imageName, ids[j].imageName) << ids[i].name;
  }
  EXPECT_EQ(perChannel, 62);
}

TEST(QVColorAdjustmentsParametersTest, RangeCoding) {
  EXPECT_NEAR(C::EncodeVignetteBegin(1.0f), 1.414213f, 1e-6);  // not clamped
  EXPECT_FLOAT_EQ(C::DecodeExposure(0.25f), -1.0f);
  EXPECT_EQ(C::DescriptionExposure(0.25f), "-1.0000000");
  EXPECT_FLOAT_EQ(C::ValueExposure("-1.0000000"), 0.25f);
  // A text without a number is 0, encoded.
  EXPECT_FLOAT_EQ(C::ValueExposure("bright"), 0.5f);
  EXPECT_FLOAT_EQ(C::DecodeTemperature(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(C::DecodeWhitePoint(0.0f), 0.5f);
  EXPECT_FLOAT_EQ(C::DecodePouliCCSaturationExponent(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(C::EncodeSaturationStrength(3.0f), 1.5f);  // outside the range, outside [0, 1]
  EXPECT_EQ(C::DescriptionHSVHueOffset(0.5f), "0.5000000");
  EXPECT_FLOAT_EQ(C::ValueHSVHueOffset(" 0.25 "), 0.25f);
}

TEST(QVColorAdjustmentsParametersTest, EnumerationCoding) {
  EXPECT_NEAR(C::EncodeToneMap(EToneMap::Gotham), 0.0230769f, 1e-7);
  EXPECT_EQ(C::DecodeToneMap(0.0f), EToneMap::None);
  EXPECT_EQ(C::DecodeToneMap(1.0f), EToneMap::ToesInTheOcean);
  EXPECT_EQ(C::DescriptionToneMap(0.5f), "Midnight Hour");
  EXPECT_EQ(C::DescriptionToneMap(C::EncodeToneMap(EToneMap::Look1977)), "1977");
  EXPECT_EQ(C::ValueToneMap("Gotham"), C::EncodeToneMap(EToneMap::Gotham));
  EXPECT_EQ(C::ValueToneMap("gotham"), 0.0f);

  EXPECT_FLOAT_EQ(C::EncodePastelMethod(EPastelMethod::HSV), 0.875f);
  EXPECT_EQ(C::DescriptionPastelMethod(0.875f), "HSV");
  EXPECT_FLOAT_EQ(C::ValuePastelMethod("HSV"), 0.875f);
  EXPECT_EQ(C::ValuePastelMethod("Lab"), 0.0f);
  EXPECT_EQ(C::DecodePastelMethod(0.3f), EPastelMethod::RGB);

  // Every label reads back as its own cell.
  for (std::size_t i = 0; i < C::s_toneMapIDs.size(); ++i) {
    const auto look = static_cast<EToneMap>(i);
    EXPECT_EQ(C::DecodeToneMap(C::ValueToneMap(C::s_toneMapIDs[i].name)), look) << C::s_toneMapIDs[i].name;
  }
}

// A unit value that decodes to an enumerator always lands in its table: below 0 (where plain integer
// decoding has no lower bound), far above 1, and not-a-number.
TEST(QVColorAdjustmentsParametersTest, EnumerationDecodingStaysInTheTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct sCase {
    float unit;
    EToneMap look;
    EPastelMethod method;
  };
  const sCase cases[] = {
      {-0.5f, EToneMap::None, EPastelMethod::None},      {-1e9f, EToneMap::None, EPastelMethod::None},
      {1.5f, EToneMap::ToesInTheOcean, EPastelMethod::HSV}, {3e9f, EToneMap::ToesInTheOcean, EPastelMethod::HSV},
      {infinity, EToneMap::ToesInTheOcean, EPastelMethod::HSV}, {-infinity, EToneMap::None, EPastelMethod::None},
      {nan, EToneMap::None, EPastelMethod::None},
  };
  for (const sCase& c : cases) {
    EXPECT_EQ(C::DecodeToneMap(c.unit), c.look) << c.unit;
    EXPECT_EQ(C::DecodePastelMethod(c.unit), c.method) << c.unit;
  }
  EXPECT_EQ(C::DescriptionToneMap(-0.5f), "None");
  EXPECT_EQ(C::DescriptionToneMap(7.0f), "Toes in the Ocean");
  EXPECT_EQ(C::DescriptionToneMap(nan), "");
  EXPECT_EQ(C::DescriptionPastelMethod(nan), "");
}

// A look or method written directly into the public members outside the tables switches nothing on and
// never reads past the table.
TEST(QVColorAdjustmentsParametersTest, OutOfTableMembersAreOff) {
  C c;
  c.ToneMap = static_cast<EToneMap>(65);
  EXPECT_FALSE(c.UseToneMap());
  c.ToneMap = static_cast<EToneMap>(-3);
  EXPECT_FALSE(c.UseToneMap());
  c.CreateToneMapTexture();  // nothing to load, no device needed
  EXPECT_EQ(c.ToneMapTexture(), nullptr);
  c.Pastel.Method = static_cast<EPastelMethod>(4);
  EXPECT_FALSE(c.UsePastel());
  c.Pastel.Method = EPastelMethod::HSL;
  EXPECT_TRUE(c.UsePastel());
}

}  // namespace
}  // namespace QV::Shaders
