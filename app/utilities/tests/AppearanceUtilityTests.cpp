#include "app/utilities/AppearanceUtility.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"
#include "platform/toolkit/values/TraitCollection.h"

namespace AppearanceUtilityTests {

using dabwork::testing::UtilitiesTest;
using AU = AppearanceUtility;
using tk::Color;
using QV::Foundation::CLogCapture;

class AppearanceUtilityTest : public UtilitiesTest {};

struct RGBA {
  double r, g, b, a;
};

constexpr double kTolerance = 1e-9;

// Compares the RGBA reading of a colour with expected components.
::testing::AssertionResult readsAs(const Color& color, RGBA expected, double tolerance = kTolerance) {
  double r = -1, g = -1, b = -1, a = -1;
  AU::getR(color, &r, &g, &b, &a);
  if (std::fabs(r - expected.r) <= tolerance && std::fabs(g - expected.g) <= tolerance &&
      std::fabs(b - expected.b) <= tolerance && std::fabs(a - expected.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << color << " is not rgba(" << expected.r << ", " << expected.g << ", "
                                       << expected.b << ", " << expected.a << ")";
}

::testing::AssertionResult sameColor(const Color& actual, const Color& expected) {
  double r = 0, g = 0, b = 0, a = 0;
  AU::getR(expected, &r, &g, &b, &a);
  return readsAs(actual, {r, g, b, a});
}

Color patternColor() {
  QImage image(2, 2, QImage::Format_RGBA8888);
  image.fill(Qt::red);
  return Color::pattern(image);
}

tk::TraitCollection traitsWithStyle(tk::UserInterfaceStyle style) {
  tk::TraitCollection traits;
  traits.userInterfaceStyle = style;
  return traits;
}

// --- Component readers ---

TEST_F(AppearanceUtilityTest, ReadsRGBOfEachModel) {
  struct Row {
    const char* name;
    Color color;
    bool read;
    RGBA expected;
  };
  const Row rows[] = {
      {"rgb", Color::rgb(0.2, 0.4, 0.6, 0.8), true, {0.2, 0.4, 0.6, 0.8}},
      {"grey of white 0.5", Color::white(0.5, 0.3), true, {0.5, 0.5, 0.5, 0.3}},
      {"extended range kept", Color::rgb(1.25, -0.1, 0.5), true, {1.25, -0.1, 0.5, 1.0}},
      {"pattern: opaque black", patternColor(), false, {0, 0, 0, 1}},
  };
  for (const Row& row : rows) {
    double r = -1, g = -1, b = -1, a = -1;
    EXPECT_EQ(AU::getR(row.color, &r, &g, &b, &a), row.read) << row.name;
    EXPECT_TRUE(readsAs(row.color, row.expected)) << row.name;
  }
  // Out pointers may be null.
  double green = 0;
  EXPECT_TRUE(AU::getR(Color::rgb(0.1, 0.7, 0.3), nullptr, &green, nullptr, nullptr));
  EXPECT_DOUBLE_EQ(green, 0.7);
}

TEST_F(AppearanceUtilityTest, ReadsTheVariantOfADynamicColourForTheCurrentStyle) {
  const Color dynamic = AU::dynamicColorWithLightModeColor(Color::rgb(1, 0, 0), Color::white(0.25));
  EXPECT_TRUE(readsAs(dynamic, {1, 0, 0, 1}));
  {
    tk::TraitCollection::Scope dark(traitsWithStyle(tk::UserInterfaceStyle::Dark));
    EXPECT_TRUE(readsAs(dynamic, {0.25, 0.25, 0.25, 1}));
    EXPECT_EQ(AU::hexString(dynamic), "#3F3F3F");
  }
  {
    tk::TraitCollection::Scope light(traitsWithStyle(tk::UserInterfaceStyle::Light));
    EXPECT_EQ(AU::hexString(dynamic), "#FF0000");
  }
}

TEST_F(AppearanceUtilityTest, ReadsBytesTruncatedAndLimited) {
  struct Row {
    Color color;
    bool read;
    uint8_t r, g, b, a;
  };
  const Row rows[] = {
      {Color::white(0.5, 0.5), true, 127, 127, 127, 127},
      {Color::rgb(76 / 255.0, 78 / 255.0, 79 / 255.0), true, 76, 78, 79, 255},
      {Color::rgb(0.999, 0.004, 1.0, 0.0), true, 254, 1, 255, 0},
      {Color::rgb(1.2, -0.1, std::numeric_limits<double>::quiet_NaN(), 2.0), true, 255, 0, 0, 255},
      {patternColor(), false, 0, 0, 0, 255},
  };
  for (const Row& row : rows) {
    uint8_t r = 9, g = 9, b = 9, a = 9;
    EXPECT_EQ(AU::getRedByte(row.color, &r, &g, &b, &a), row.read) << row.color;
    EXPECT_EQ(r, row.r) << row.color;
    EXPECT_EQ(g, row.g) << row.color;
    EXPECT_EQ(b, row.b) << row.color;
    EXPECT_EQ(a, row.a) << row.color;
  }
}

TEST_F(AppearanceUtilityTest, ReadsHSLOfKnownColours) {
  struct Row {
    RGBA rgb;
    double h, s, l;
  };
  const Row rows[] = {
      {{0, 0, 0, 1}, 0, 0, 0},
      {{1, 1, 1, 1}, 0, 0, 1},
      {{0.5, 0.5, 0.5, 1}, 0, 0, 0.5},
      {{1, 0, 0, 1}, 1.0, 1, 0.5},  // red comes out as a full turn (the same hue as 0)
      {{1, 0.5, 0, 1}, 1.0 / 12, 1, 0.5},
      {{1, 1, 0, 1}, 1.0 / 6, 1, 0.5},
      {{0, 1, 0, 1}, 1.0 / 3, 1, 0.5},
      {{0, 1, 1, 1}, 0.5, 1, 0.5},
      {{0, 0, 1, 1}, 2.0 / 3, 1, 0.5},
      {{1, 0, 1, 1}, 5.0 / 6, 1, 0.5},
      {{0.2, 0.4, 0.6, 0.5}, 7.0 / 12, 0.5, 0.4},
      {{0.8, 0.6, 0.7, 1}, 11.0 / 12, 1.0 / 3, 0.7},  // lightness above one half
  };
  for (const Row& row : rows) {
    const Color color = Color::rgb(row.rgb.r, row.rgb.g, row.rgb.b, row.rgb.a);
    double h = -1, s = -1, l = -1, a = -1;
    EXPECT_TRUE(AU::getHue(color, &h, &s, &l, &a)) << color;
    EXPECT_NEAR(h, row.h, kTolerance) << color;
    EXPECT_NEAR(s, row.s, kTolerance) << color;
    EXPECT_NEAR(l, row.l, kTolerance) << color;
    EXPECT_DOUBLE_EQ(a, row.rgb.a) << color;

    // The same arithmetic on plain numbers.
    double h2 = -1, s2 = -1, l2 = -1;
    AU::getHue(row.rgb.r, row.rgb.g, row.rgb.b, &h2, &s2, &l2);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(s2, s);
    EXPECT_EQ(l2, l);
  }
  // Every out pointer may be null.
  double lightness = -1;
  EXPECT_TRUE(AU::getHue(Color::white(0.25), nullptr, nullptr, &lightness, nullptr));
  EXPECT_DOUBLE_EQ(lightness, 0.25);
}

TEST_F(AppearanceUtilityTest, ReadsHSBOfKnownColours) {
  struct Row {
    Color color;
    double h, s, b, a;
  };
  const Row rows[] = {
      {Color::rgb(1, 0, 0), 0, 1, 1, 1},
      {Color::rgb(0, 0.5, 1, 0.4), 7.0 / 12, 1, 1, 0.4},
      {Color::rgb(0.2, 0.4, 0.6), 7.0 / 12, 2.0 / 3, 0.6, 1},
      {Color::rgb(0.5, 0.5, 0.5), 0, 0, 0.5, 1},
      // Monochrome through HSL: no hue, no saturation, its white as the third component.
      {Color::white(0.3, 0.7), 0, 0, 0.3, 0.7},
  };
  for (const Row& row : rows) {
    double h = -1, s = -1, b = -1, a = -1;
    EXPECT_TRUE(AU::getH(row.color, &h, &s, &b, &a)) << row.color;
    EXPECT_NEAR(h, row.h, kTolerance) << row.color;
    EXPECT_NEAR(s, row.s, kTolerance) << row.color;
    EXPECT_NEAR(b, row.b, kTolerance) << row.color;
    EXPECT_NEAR(a, row.a, kTolerance) << row.color;
    EXPECT_NEAR(AU::colorHue(row.color), row.h, kTolerance) << row.color;
    EXPECT_NEAR(AU::colorSaturation(row.color), row.s, kTolerance) << row.color;
    EXPECT_NEAR(AU::colorBrightness(row.color), row.b, kTolerance) << row.color;
  }
}

TEST_F(AppearanceUtilityTest, AColourInAnotherModelReadsAsOpaqueBlackAndReportsFailure) {
  const Color pattern = patternColor();
  double h = -1, s = -1, b = -1, a = -1;
  EXPECT_FALSE(AU::getH(pattern, &h, &s, &b, &a));
  EXPECT_EQ(h, -1);  // left alone
  EXPECT_EQ(AU::colorHue(pattern), 0);
  EXPECT_EQ(AU::colorSaturation(pattern), 0);
  EXPECT_EQ(AU::colorBrightness(pattern), 0);
  EXPECT_EQ(AU::colorLuminance(pattern), 0);
  EXPECT_EQ(AU::hexString(pattern), "#FFFFFF");
  EXPECT_TRUE(readsAs(AU::colorWithColor(pattern), {0, 0, 0, 1}));
  EXPECT_EQ(AU::colorWithColor(pattern).model(), Color::Model::RGB);
  // HSL is read from the black reading.
  double l = -1;
  EXPECT_TRUE(AU::getHue(pattern, &h, &s, &l, &a));
  EXPECT_EQ(l, 0);
  EXPECT_EQ(a, 1);
}

TEST_F(AppearanceUtilityTest, LuminanceWeighsTheStoredComponents) {
  struct Row {
    Color color;
    double luminance;
  };
  const Row rows[] = {
      {Color::rgb(1, 0, 0), 0.2126},       {Color::rgb(0, 1, 0), 0.7152},
      {Color::rgb(0, 0, 1), 0.0722},       {Color::white(1), 1.0},
      {Color::white(0.5), 0.5},            {Color::rgb(0.2, 0.4, 0.6), 0.2126 * 0.2 + 0.7152 * 0.4 + 0.0722 * 0.6},
  };
  for (const Row& row : rows) EXPECT_NEAR(AU::colorLuminance(row.color), row.luminance, kTolerance) << row.color;
}

// --- Constructors ---

TEST_F(AppearanceUtilityTest, BuildsColoursFromBytes) {
  const Color c = AU::colorWithRedByte(76, 78, 79, 0.5);
  EXPECT_EQ(c.model(), Color::Model::RGB);
  EXPECT_TRUE(readsAs(c, {76 / 255.0, 78 / 255.0, 79 / 255.0, 0.5}));
  EXPECT_TRUE(readsAs(AU::colorWithRedByte(255, 0, 255, 1.0), {1, 0, 1, 1}));
}

TEST_F(AppearanceUtilityTest, ParsesHexText) {
  struct Row {
    const char* text;
    int r, g, b;
    const char* logged;  // a part of the logged line, or null when nothing is logged
  };
  const Row rows[] = {
      {"4c4e4f", 0x4c, 0x4e, 0x4f, nullptr},
      {"#4c4e4f", 0x4c, 0x4e, 0x4f, nullptr},
      {"#4C4E4F", 0x4c, 0x4e, 0x4f, nullptr},
      {"0x4c4e4f", 0x4c, 0x4e, 0x4f, nullptr},
      {"#FFFFFF", 255, 255, 255, nullptr},
      {"ff0000", 255, 0, 0, nullptr},
      {"fff", 0, 0x0f, 0xff, nullptr},                 // no short forms: the number 0xfff
      {"ff4c4e4f", 0x4c, 0x4e, 0x4f, nullptr},         // bits above 24 are not part of the colour
      {"4c4e4fzz", 0x4c, 0x4e, 0x4f, "is ignored"},    // text after the number
      {"1ffffffff", 255, 255, 255, "beyond 32 bits"},  // too large: all bits set
      {"", 0, 0, 0, "no hexadecimal number"},
      {"#", 0, 0, 0, "no hexadecimal number"},
      {"zz", 0, 0, 0, "no hexadecimal number"},
      {"##4c4e4f", 0, 0, 0, "no hexadecimal number"},  // only one "#" is skipped
  };
  for (const Row& row : rows) {
    CLogCapture log;
    const Color c = AU::colorWithHexString(row.text);
    EXPECT_TRUE(readsAs(c, {row.r / 255.0, row.g / 255.0, row.b / 255.0, 1.0})) << '"' << row.text << '"';
    if (row.logged)
      EXPECT_EQ(log.Count(row.logged), 1) << '"' << row.text << '"';
    else
      EXPECT_TRUE(log.Lines().empty()) << '"' << row.text << '"';
  }
  EXPECT_EQ(AU::colorWithHexString("4c4e4f"), AU::colorWithHexString("#4c4e4f"));
}

TEST_F(AppearanceUtilityTest, WritesHexText) {
  struct Row {
    Color color;
    const char* text;
  };
  const Row rows[] = {
      {Color::white(0.5), "#7F7F7F"},
      {Color::white(1.0, 0.0), "#FFFFFF"},  // alpha is not written
      {Color::rgb(1, 0, 0), "#FF0000"},
      {Color::rgb(76 / 255.0, 78 / 255.0, 79 / 255.0), "#4C4E4F"},
      {Color::rgb(1.5, -0.2, 0.5), "#FF007F"},  // limited to bytes
      {Color::black(), "#000000"},
      {patternColor(), "#FFFFFF"},
  };
  for (const Row& row : rows) EXPECT_EQ(AU::hexString(row.color), row.text) << row.color;
  // Hex text round-trips.
  for (const char* text : {"#4C4E4F", "#000000", "#FFFFFF", "#12AB7F"})
    EXPECT_EQ(AU::hexString(AU::colorWithHexString(text)), text);
}

TEST_F(AppearanceUtilityTest, BuildsColoursFromHSL) {
  struct Row {
    double h, s, l, a;
    RGBA expected;
  };
  const Row rows[] = {
      {0, 1, 0.5, 1, {1, 0, 0, 1}},
      {1.0 / 3, 1, 0.5, 0.5, {0, 1, 0, 0.5}},
      {2.0 / 3, 1, 0.5, 1, {0, 0, 1, 1}},
      {1.0 / 12, 1, 0.5, 1, {1, 0.5, 0, 1}},
      {7.0 / 12, 0.5, 0.4, 1, {0.2, 0.4, 0.6, 1}},
      {11.0 / 12, 1.0 / 3, 0.7, 1, {0.8, 0.6, 0.7, 1}},
      {0.3, 0, 0.3, 1, {0.3, 0.3, 0.3, 1}},  // no saturation: grey of the lightness
      {0.5, 1, 1, 1, {1, 1, 1, 1}},
      {0.5, 1, 0, 1, {0, 0, 0, 1}},
  };
  for (const Row& row : rows) {
    const Color c = AU::colorWithHue(row.h, row.s, row.l, row.a);
    EXPECT_EQ(c.model(), Color::Model::RGB);
    EXPECT_TRUE(readsAs(c, row.expected)) << row.h << ", " << row.s << ", " << row.l;
  }
}

TEST_F(AppearanceUtilityTest, HSLRoundTrips) {
  const Color colors[] = {Color::rgb(0.2, 0.4, 0.6, 0.9), Color::rgb(0.9, 0.1, 0.3), Color::rgb(0.05, 0.6, 0.1),
                          Color::rgb(1, 0, 0),            Color::rgb(0.8, 0.6, 0.7), Color::white(0.42, 0.5),
                          Color::rgb(0.3, 0.3, 0.9),      Color::rgb(1, 1, 0.99)};
  for (const Color& c : colors) {
    double h = 0, s = 0, l = 0, a = 0;
    AU::getHue(c, &h, &s, &l, &a);
    EXPECT_TRUE(sameColor(AU::colorWithHue(h, s, l, a), c)) << c;
  }
}

TEST_F(AppearanceUtilityTest, CopiesColoursAsRGB) {
  const Color grey = Color::white(0.5, 0.3);
  const Color copy = AU::colorWithColor(grey);
  EXPECT_EQ(copy.model(), Color::Model::RGB);
  EXPECT_TRUE(readsAs(copy, {0.5, 0.5, 0.5, 0.3}));
  EXPECT_TRUE(readsAs(AU::colorWithColor(Color::rgb(0.1, 0.2, 0.3, 0.4), 0.9), {0.1, 0.2, 0.3, 0.9}));
  EXPECT_TRUE(readsAs(AU::colorWithColor(Color::black(), 0.4), {0, 0, 0, 0.4}));
}

TEST_F(AppearanceUtilityTest, DynamicColourResolvesByInterfaceStyle) {
  const Color light = Color::rgb(0.9, 0.9, 0.8), dark = Color::rgb(0.1, 0.1, 0.2);
  const Color dynamic = AU::dynamicColorWithLightModeColor(light, dark);
  EXPECT_TRUE(dynamic.isDynamic());
  EXPECT_EQ(dynamic.resolved(traitsWithStyle(tk::UserInterfaceStyle::Dark)), dark);
  EXPECT_EQ(dynamic.resolved(traitsWithStyle(tk::UserInterfaceStyle::Light)), light);
  EXPECT_EQ(dynamic.resolved(traitsWithStyle(tk::UserInterfaceStyle::Unspecified)), light);
}

// --- Derived colours ---

TEST_F(AppearanceUtilityTest, BlendsWithALimitedFactorAndAlwaysOpaque) {
  struct Row {
    Color a, b;
    double factor;
    RGBA expected;
  };
  const Row rows[] = {
      {Color::red(), Color::blue(), 0.5, {0.5, 0, 0.5, 1}},
      {Color::red(), Color::blue(), 0.0, {1, 0, 0, 1}},
      {Color::red(), Color::blue(), 1.0, {0, 0, 1, 1}},
      {Color::red(), Color::blue(), 2.0, {0, 0, 1, 1}},   // limited to 1: the other colour
      {Color::red(), Color::blue(), -1.0, {1, 0, 0, 1}},  // limited to 0
      {Color::red(), Color::blue(), std::numeric_limits<double>::quiet_NaN(), {1, 0, 0, 1}},
      {Color::rgb(1, 0, 0, 0.2), Color::white(1, 0.4), 0.25, {1, 0.25, 0.25, 1}},
      {Color::white(0.8), Color::black(), 0.2, {0.64, 0.64, 0.64, 1}},
  };
  for (const Row& row : rows)
    EXPECT_TRUE(readsAs(AU::blendWithColor(row.a, row.b, row.factor), row.expected)) << row.factor;
  EXPECT_TRUE(readsAs(AU::blendWithColor(Color::white(1, 0.1), Color::black()), {0.5, 0.5, 0.5, 1}));
}

TEST_F(AppearanceUtilityTest, AdjustsHSBWithLimitedOffsets) {
  const Color base = Color::hsb(0.9, 0.5, 0.5, 0.7);
  struct Row {
    double dh, ds, db;
    Color expected;
  };
  const Row rows[] = {
      // The hue is limited, not turned: 0.9 + 0.2 is 1.0 (red's hue), not 0.1.
      {0.2, 0, 0, Color::hsb(1.0, 0.5, 0.5, 0.7)},
      {-1.0, 0, 0, Color::hsb(0.0, 0.5, 0.5, 0.7)},
      {0, -1.0, 0, Color::hsb(0.9, 0.0, 0.5, 0.7)},
      {0, 0.25, 0.75, Color::hsb(0.9, 0.75, 1.0, 0.7)},
      {0.05, -0.1, -0.2, Color::hsb(0.95, 0.4, 0.3, 0.7)},
  };
  for (const Row& row : rows)
    EXPECT_TRUE(sameColor(AU::adjustColorWithHueOffset(base, row.dh, row.ds, row.db), row.expected))
        << row.dh << ", " << row.ds << ", " << row.db;
  EXPECT_FALSE(sameColor(AU::adjustColorWithHueOffset(base, 0.2, 0, 0), Color::hsb(0.1, 0.5, 0.5, 0.7)));
  // No offset: the colour itself, model and variants included.
  const Color dynamic = AU::dynamicColorWithLightModeColor(Color::white(0.2), Color::white(0.8));
  EXPECT_EQ(AU::adjustColorWithHueOffset(dynamic, 0, 0, 0), dynamic);
}

TEST_F(AppearanceUtilityTest, LimitsSaturationAndBrightness) {
  const Color c = Color::hsb(0.5, 0.4, 0.6, 0.8);
  const Color grey = Color::white(0.3);  // bounds already met keep the monochrome colour as it is
  EXPECT_EQ(AU::colorWithMinimumSaturation(c, 0.4), c);
  EXPECT_TRUE(sameColor(AU::colorWithMinimumSaturation(c, 0.7), Color::hsb(0.5, 0.7, 0.6, 0.8)));
  EXPECT_EQ(AU::colorWithMaximumSaturation(c, 0.4), c);
  EXPECT_TRUE(sameColor(AU::colorWithMaximumSaturation(c, 0.1), Color::hsb(0.5, 0.1, 0.6, 0.8)));
  EXPECT_EQ(AU::colorWithMinimumBrightness(c, 0.5), c);
  EXPECT_TRUE(sameColor(AU::colorWithMinimumBrightness(c, 0.9), Color::hsb(0.5, 0.4, 0.9, 0.8)));
  EXPECT_EQ(AU::colorWithMaximumBrightness(c, 0.6), c);
  EXPECT_TRUE(sameColor(AU::colorWithMaximumBrightness(c, 0.2), Color::hsb(0.5, 0.4, 0.2, 0.8)));
  EXPECT_EQ(AU::colorWithMaximumSaturation(grey, 0.5), grey);

  // Two and three bounds.
  EXPECT_EQ(AU::colorWithMinimumBrightness(c, 0.6, 0.4), c);
  EXPECT_TRUE(sameColor(AU::colorWithMinimumBrightness(c, 0.7, 0.2), Color::hsb(0.5, 0.2, 0.7, 0.8)));
  EXPECT_TRUE(sameColor(AU::colorWithMinimumBrightness(c, 0.7, 0.9), Color::hsb(0.5, 0.4, 0.7, 0.8)));
  EXPECT_EQ(AU::colorWithMaximumBrightness(c, 0.6, 0.4), c);
  EXPECT_TRUE(sameColor(AU::colorWithMaximumBrightness(c, 0.5, 0.3), Color::hsb(0.5, 0.3, 0.5, 0.8)));
  EXPECT_EQ(AU::colorWithMinimumBrightness(c, 0.5, 0.7, 0.5), c);
  // The bright colours of the colour analysis: brightness into 0.75...0.85, saturation at most 0.65.
  EXPECT_TRUE(sameColor(AU::colorWithMinimumBrightness(c, 0.75, 0.85, 0.65), Color::hsb(0.5, 0.4, 0.75, 0.8)));
  EXPECT_TRUE(sameColor(AU::colorWithMinimumBrightness(Color::rgb(1, 0, 0), 0.75, 0.85, 0.65),
                        Color::hsb(0, 0.65, 0.85)));
}

// --- Tests ---

TEST_F(AppearanceUtilityTest, EqualityRebuildsMonochromeColoursAsRGB) {
  EXPECT_FALSE(Color::white(1) == Color::rgb(1, 1, 1));
  EXPECT_TRUE(AU::isEqualToColor(Color::white(1), Color::rgb(1, 1, 1)));
  EXPECT_TRUE(AU::isEqualToColor(Color::white(0.5, 0.2), Color::white(0.5, 0.2)));
  EXPECT_FALSE(AU::isEqualToColor(Color::white(0.5), Color::rgb(0.5, 0.5, 0.5, 0.9)));
  EXPECT_FALSE(AU::isEqualToColor(Color::red(), Color::blue()));
}

TEST_F(AppearanceUtilityTest, DarknessIsLuminanceBelowOneHalf) {
  struct Row {
    Color color;
    bool dark;
  };
  const Row rows[] = {
      {Color::white(0.49), true}, {Color::white(0.5), false}, {Color::red(), true},    {Color::green(), false},
      {Color::blue(), true},      {Color::black(), true},     {Color::whiteColor(), false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(AU::isDarkColor(row.color), row.dark) << row.color;
    EXPECT_EQ(AU::isLightColor(row.color), !row.dark) << row.color;
  }
}

TEST_F(AppearanceUtilityTest, BlackOrWhiteThresholds) {
  struct Row {
    Color color;
    bool expected;
  };
  const Row rows[] = {
      {Color::rgb(0.92, 0.95, 1), true}, {Color::rgb(0.91, 1, 1), false}, {Color::rgb(0.08, 0, 0.05), true},
      {Color::rgb(0.09, 0, 0), false},   {Color::white(0.5), false},      {Color::white(1), true},
      {Color::rgb(1, 1, 0), false},
  };
  for (const Row& row : rows) EXPECT_EQ(AU::isBlackOrWhite(row.color), row.expected) << row.color;
}

TEST_F(AppearanceUtilityTest, DistinctnessNeedsADifferenceAndNotTwoGreys) {
  struct Row {
    Color a, b;
    bool distinct;
  };
  const Row rows[] = {
      {Color::white(0.2), Color::white(0.8), false},              // both grey
      {Color::red(), Color::blue(), true},
      {Color::red(), Color::rgb(0.8, 0, 0), false},               // no component differs by more than 0.25
      {Color::red(), Color::rgb(0.75, 0, 0), false},              // 0.25 exactly is not more
      {Color::red(), Color::rgb(0.7, 0, 0), true},
      {Color::red(), Color::rgb(1, 0, 0, 0.5), true},             // alpha counts
      {Color::rgb(0.2, 0.22, 0.2), Color::white(0.8), false},     // nearly grey
      {Color::rgb(0.2, 0.25, 0.2), Color::white(0.8), true},      // one of them is not grey
  };
  for (const Row& row : rows) {
    EXPECT_EQ(AU::isDistinctFromColor(row.a, row.b), row.distinct) << row.a << " / " << row.b;
    EXPECT_EQ(AU::isDistinctFromColor(row.b, row.a), row.distinct) << row.b << " / " << row.a;
  }
}

TEST_F(AppearanceUtilityTest, ContrastRatiosAndThreshold) {
  struct Row {
    Color a, b;
    double contrast;
    bool contrasting;
  };
  const Row rows[] = {
      {Color::whiteColor(), Color::black(), 21.0, true},
      {Color::white(0.5), Color::black(), 11.0, true},
      {Color::red(), Color::red(), 1.0, false},
      {Color::white(0.02), Color::black(), 1.4, false},
      {Color::white(0.04), Color::black(), 1.8, true},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(AU::contrastForColor(row.a, row.b), row.contrast, kTolerance) << row.a << " / " << row.b;
    EXPECT_NEAR(AU::contrastForColor(row.b, row.a), row.contrast, kTolerance) << row.b << " / " << row.a;
    EXPECT_EQ(AU::isContrastingColor(row.a, row.b), row.contrasting) << row.a << " / " << row.b;
  }
}

// --- Harmonies ---

TEST_F(AppearanceUtilityTest, TriadAndTetradPermuteComponents) {
  const Color c = Color::rgb(0.1, 0.2, 0.3, 0.9);
  const AU::Colors triad = AU::triadColors(c);
  ASSERT_EQ(triad.size(), 3u);
  EXPECT_EQ(triad[0], c);
  EXPECT_TRUE(readsAs(triad[1], {0.3, 0.1, 0.2, 0.9}));
  EXPECT_TRUE(readsAs(triad[2], {0.2, 0.3, 0.1, 0.9}));

  const AU::Colors tetrad = AU::tetradColors(c);
  ASSERT_EQ(tetrad.size(), 4u);
  EXPECT_EQ(tetrad[0], c);
  EXPECT_TRUE(readsAs(tetrad[1], {0.3, 0.1, 0.3, 0.9}));
  EXPECT_TRUE(readsAs(tetrad[2], {0.3, 0.2, 0.1, 0.9}));
  EXPECT_TRUE(readsAs(tetrad[3], {0.1, 0.3, 0.1, 0.9}));

  // The first colour is the variant for the current traits, not the dynamic colour.
  const Color dynamic = AU::dynamicColorWithLightModeColor(Color::red(), Color::blue());
  EXPECT_FALSE(AU::triadColors(dynamic)[0].isDynamic());
}

TEST_F(AppearanceUtilityTest, ComplementaryColourTurnsTheHSLHue) {
  struct Row {
    Color color;
    RGBA expected;
  };
  const Row rows[] = {
      {Color::red(), {0, 1, 1, 1}},
      {Color::blue(), {1, 1, 0, 1}},
      {Color::rgb(1, 0.5, 0, 0.5), {0, 0.5, 1, 0.5}},
      {Color::white(0.5), {0.5, 0.5, 0.5, 1}},  // no saturation: the same grey
  };
  for (const Row& row : rows) EXPECT_TRUE(readsAs(AU::complimentaryColor(row.color), row.expected)) << row.color;
}

TEST_F(AppearanceUtilityTest, SplitComplementStepsTheHSBHue) {
  const Color c = Color::hsb(0, 0.5, 0.8, 0.6);
  const AU::Colors colors = AU::splitComplementColors(c);
  ASSERT_EQ(colors.size(), 3u);
  EXPECT_EQ(colors[0], c);
  EXPECT_TRUE(sameColor(colors[1], Color::hsb(72 / 360.0, 0.5, 0.8, 0.6)));
  EXPECT_TRUE(sameColor(colors[2], Color::hsb(216 / 360.0, 0.5, 0.8, 0.6)));
  // Around the circle: 300 + 72 = 12, 12 + 144 = 156.
  const AU::Colors turned = AU::splitComplementColors(Color::hsb(300 / 360.0, 1, 1));
  EXPECT_TRUE(sameColor(turned[1], Color::hsb(12 / 360.0, 1, 1)));
  EXPECT_TRUE(sameColor(turned[2], Color::hsb(156 / 360.0, 1, 1)));
}

TEST_F(AppearanceUtilityTest, AnalogousColoursCentreOnTheHue) {
  // Hue 0, three colours, 30 slices: step 12, start (0 − 18 + 720) mod 360 = 342.
  const Color red = Color::hsb(0, 0.6, 0.9, 0.5);
  const AU::Colors three = AU::analogousColors(red, 3);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0], red);
  EXPECT_TRUE(sameColor(three[1], Color::hsb(354 / 360.0, 0.6, 0.9, 0.5)));
  EXPECT_TRUE(sameColor(three[2], Color::hsb(6 / 360.0, 0.6, 0.9, 0.5)));

  struct Row {
    int degrees, count, slices;
  };
  const Row rows[] = {{0, 3, 30}, {120, 5, 30}, {200, 4, 12}, {90, 12, 7}, {0, 200, 30}, {350, 61, 1}};
  for (const Row& row : rows) {
    const Color c = Color::hsb(row.degrees / 360.0, 1, 1);
    const AU::Colors colors = AU::analogousColors(c, row.count, row.slices);
    ASSERT_EQ(colors.size(), static_cast<size_t>(row.count)) << row.count;
    const int step = 360 / row.slices;
    const int degrees = static_cast<int>(AU::colorHue(c) * 360.0);  // whole degrees of the read-back hue
    const int start = degrees - row.count * step / 2;
    for (int i = 1; i < row.count; ++i) {
      const int expected = ((start + i * step) % 360 + 360) % 360;
      EXPECT_TRUE(sameColor(colors[i], Color::hsb(expected / 360.0, 1, 1)))
          << row.degrees << " count " << row.count << " slices " << row.slices << " index " << i;
    }
  }
  // A long run stays centred: two hundred colours of step 12 reach the receiver's hue at index 100.
  EXPECT_TRUE(sameColor(AU::analogousColors(Color::hsb(0, 1, 1), 200)[100], Color::hsb(0, 1, 1)));
}

TEST_F(AppearanceUtilityTest, HarmoniesRefuseCountsAndSlicesBelowOne) {
  const Color c = Color::hsb(0.3, 0.5, 0.5);
  CLogCapture log;
  EXPECT_EQ(AU::analogousColors(c, 0), AU::Colors{c});
  EXPECT_EQ(AU::analogousColors(c, 3, 0), AU::Colors{c});
  EXPECT_EQ(AU::monochromaticColors(c, -2), AU::Colors{c});
  EXPECT_EQ(AU::shadedColors(c, 0), AU::Colors{c});
  EXPECT_EQ(log.Count("is not positive"), 3);
  EXPECT_EQ(log.Count("0 slices"), 1);
  EXPECT_EQ(AU::analogousColors(c, 1), AU::Colors{c});
}

TEST_F(AppearanceUtilityTest, MonochromaticAndShadedColoursStep) {
  const Color c = Color::hsb(0.5, 0.5, 0.5, 0.9);
  struct Row {
    bool brightness;
    int count;
    std::vector<int> hundredths;  // of the colours after the first
  };
  const Row rows[] = {
      {true, 1, {}},
      {true, 3, {30, 10}},
      {true, 6, {30, 10, 90, 70, 50}},
      {false, 3, {70, 90}},
      {false, 6, {70, 90, 10, 30, 50}},
  };
  for (const Row& row : rows) {
    const AU::Colors colors = row.brightness ? AU::monochromaticColors(c, row.count) : AU::shadedColors(c, row.count);
    ASSERT_EQ(colors.size(), static_cast<size_t>(row.count));
    EXPECT_EQ(colors[0], c);
    for (size_t i = 1; i < colors.size(); ++i) {
      const double v = row.hundredths[i - 1] / 100.0;
      const Color expected = row.brightness ? Color::hsb(0.5, 0.5, v, 0.9) : Color::hsb(0.5, v, 0.5, 0.9);
      EXPECT_TRUE(sameColor(colors[i], expected)) << (row.brightness ? "brightness " : "saturation ") << i;
    }
  }
}

// --- Palettes ---

TEST_F(AppearanceUtilityTest, PalettesArePaddedToAMinimumWithShadesOfTheLastColour) {
  const Color a = Color::red(), b = Color::green(), third = Color::hsb(0.6, 0.5, 0.5);
  const AU::Colors three{a, b, third};
  const AU::Colors five = AU::colorPalette(three, 5);
  ASSERT_EQ(five.size(), 5u);
  EXPECT_EQ(five[0], a);
  EXPECT_EQ(five[1], b);
  EXPECT_EQ(five[2], third);
  const AU::Colors shades = AU::monochromaticColors(third, 3);
  EXPECT_EQ(five[3], shades[1]);
  EXPECT_EQ(five[4], shades[2]);

  struct Row {
    size_t count;
    int minimum;
    size_t expected;
  };
  const Row rows[] = {{3, 3, 3}, {3, 2, 3}, {0, 5, 0}, {1, 1, 1}, {0, 1, 0}, {1, 2, 2}, {2, 7, 7}, {3, -1, 3}};
  for (const Row& row : rows) {
    const AU::Colors colors(three.begin(), three.begin() + static_cast<long>(row.count));
    const AU::Colors palette = AU::colorPalette(colors, row.minimum);
    EXPECT_EQ(palette.size(), row.expected) << row.count << " to " << row.minimum;
    for (size_t i = 0; i < row.count; ++i) EXPECT_EQ(palette[i], colors[i]);
  }
}

TEST_F(AppearanceUtilityTest, PastelColoursFromASeededGenerator) {
  struct Row {
    double factor;
    int low, high;  // bytes
  };
  const Row rows[] = {{0.9, 114, 241}, {0.0, 0, 127}, {0.5, 63, 190}, {2.0, 254, 255}};
  for (const Row& row : rows) {
    AU::RandomGenerator random(42), again(42);
    const AU::Colors colors = AU::pastelColors(20, row.factor, random);
    ASSERT_EQ(colors.size(), 20u);
    EXPECT_EQ(AU::pastelColors(20, row.factor, again), colors);
    for (const Color& c : colors) {
      uint8_t bytes[4];
      AU::getRedByte(c, &bytes[0], &bytes[1], &bytes[2], &bytes[3]);
      for (int i = 0; i < 3; ++i) {
        EXPECT_GE(bytes[i], row.low) << row.factor;
        EXPECT_LE(bytes[i], row.high) << row.factor;
      }
      EXPECT_EQ(bytes[3], 255);
    }
  }
  // Red, green and blue take one draw each, in that order.
  AU::RandomGenerator random(7), replay(7);
  const Color first = AU::pastelColors(1, random)[0];
  const int r = static_cast<int>(replay() & 127) + 114, g = static_cast<int>(replay() & 127) + 114,
            b = static_cast<int>(replay() & 127) + 114;
  EXPECT_EQ(first, AU::colorWithRedByte(r, g, b, 1.0));

  EXPECT_TRUE(AU::pastelColors(0, random).empty());
  EXPECT_EQ(AU::pastelColors(4).size(), 4u);
  EXPECT_EQ(AU::pastelColors(3, 0.5).size(), 3u);
}

TEST_F(AppearanceUtilityTest, RandomNumbersScaleOne32BitDraw) {
  AU::RandomGenerator random(3), replay(3);
  for (int i = 0; i < 5; ++i) {
    const double expected = -2.0 + 6.0 * static_cast<double>(replay()) / 4294967296.0;
    EXPECT_DOUBLE_EQ(AU::randomNumber(-2.0, 4.0, random), expected);
  }
  for (int i = 0; i < 100; ++i) {
    const double v = AU::randomNumber(0.25, 0.5);
    EXPECT_GE(v, 0.25);
    EXPECT_LT(v, 0.5);
  }
  EXPECT_EQ(AU::randomNumber(0.7, 0.7, random), 0.7);
}

TEST_F(AppearanceUtilityTest, RandomColoursStayWithinTheirBounds) {
  AU::RandomGenerator random(11), replay(11);
  const AU::Colors colors = AU::randomColors(8, 0.3, 0.6, 0.4, 0.9, random);
  ASSERT_EQ(colors.size(), 8u);
  for (const Color& c : colors) {
    // Hue, then saturation, then brightness.
    const double h = AU::randomNumber(0, 1, replay), s = AU::randomNumber(0.3, 0.6, replay),
                 b = AU::randomNumber(0.4, 0.9, replay);
    EXPECT_EQ(c, Color::hsb(h, s, b, 1.0));
    EXPECT_GE(AU::colorSaturation(c), 0.3 - kTolerance);
    EXPECT_LE(AU::colorSaturation(c), 0.6 + kTolerance);
    EXPECT_GE(AU::colorBrightness(c), 0.4 - kTolerance);
    EXPECT_LE(AU::colorBrightness(c), 0.9 + kTolerance);
    EXPECT_EQ(c.alpha(), 1.0);
  }
  AU::RandomGenerator a(5), b(5);
  EXPECT_EQ(AU::randomColors(6, a), AU::randomColors(6, 0, 1, 0, 1, b));
  EXPECT_EQ(AU::randomColors(6).size(), 6u);
  EXPECT_EQ(AU::randomColors(2, 0, 0.1, 0.9, 1).size(), 2u);
  EXPECT_TRUE(AU::randomColors(0, a).empty());
}

TEST_F(AppearanceUtilityTest, PaletteFromAnImageHasOneColourPerPointOfTheFittedImage) {
  // Left half red, right half blue, twice as wide as high: fitted to 16 × 8.
  QImage wide(64, 32, QImage::Format_RGBA8888);
  wide.fill(Qt::red);
  {
    QPainter painter(&wide);
    painter.fillRect(32, 0, 32, 32, Qt::blue);
  }
  const AU::Colors colors = AU::colorPaletteFromImage(tk::Image::make(wide));
  ASSERT_EQ(colors.size(), 16u * 8u);
  for (int row = 0; row < 8; ++row) {
    EXPECT_TRUE(readsAs(colors[row * 16], {1, 0, 0, 1})) << row;
    EXPECT_TRUE(readsAs(colors[row * 16 + 15], {0, 0, 1, 1})) << row;
  }

  // A small image is scaled up to fit; transparent parts come out black; all colours are opaque.
  QImage small(4, 4, QImage::Format_RGBA8888);
  small.fill(Qt::transparent);
  const AU::Colors dark = AU::colorPaletteFromImage(tk::Image::make(small));
  ASSERT_EQ(dark.size(), 256u);
  for (const Color& c : dark) EXPECT_TRUE(readsAs(c, {0, 0, 0, 1}));

  // Rows run from the top of the upright image.
  QImage tall(8, 16, QImage::Format_RGBA8888);
  tall.fill(Qt::green);
  {
    QPainter painter(&tall);
    painter.fillRect(0, 8, 8, 8, Qt::white);
  }
  const AU::Colors rows = AU::colorPaletteFromImage(tk::Image::make(tall, 2.0));  // 4 × 8 points
  ASSERT_EQ(rows.size(), 8u * 16u);
  EXPECT_TRUE(readsAs(rows.front(), {0, 1, 0, 1}));
  EXPECT_TRUE(readsAs(rows.back(), {1, 1, 1, 1}));
}

TEST_F(AppearanceUtilityTest, PaletteFromNoImageIsEmptyAndLogged) {
  CLogCapture log;
  EXPECT_TRUE(AU::colorPaletteFromImage(nullptr).empty());
  EXPECT_TRUE(AU::colorPaletteFromImage(tk::Image::make(QImage())).empty());
  EXPECT_EQ(log.Count("colorPaletteFromImage"), 2);
}

TEST_F(AppearanceUtilityTest, BlendsAndAdjustsEachColourInOrder) {
  const AU::Colors colors{Color::red(), Color::white(0.5), Color::hsb(0.2, 0.5, 0.5)};
  const AU::Colors blended = AU::blendColors(colors, Color::black(), 0.25);
  const AU::Colors halfway = AU::blendColors(colors, Color::black());
  const AU::Colors adjusted = AU::adjustColors(colors, 0.1, -0.2, 0.3);
  ASSERT_EQ(blended.size(), 3u);
  ASSERT_EQ(halfway.size(), 3u);
  ASSERT_EQ(adjusted.size(), 3u);
  for (size_t i = 0; i < colors.size(); ++i) {
    EXPECT_EQ(blended[i], AU::blendWithColor(colors[i], Color::black(), 0.25));
    EXPECT_EQ(halfway[i], AU::blendWithColor(colors[i], Color::black(), 0.5));
    EXPECT_EQ(adjusted[i], AU::adjustColorWithHueOffset(colors[i], 0.1, -0.2, 0.3));
  }
  EXPECT_TRUE(AU::blendColors({}, Color::black()).empty());
}

TEST_F(AppearanceUtilityTest, SortsByAKeyInEitherDirection) {
  const Color dark = Color::white(0.1), mid = Color::rgb(0.5, 0.2, 0.2), light = Color::green(),
              grey = Color::white(0.6), vivid = Color::rgb(1, 0, 0.5);
  struct Row {
    const char* name;
    AU::SortKey key;
    bool ascending;
    AU::Colors expected;
  };
  // Luminance: dark 0.1, vivid 0.2487, mid 0.2638, grey 0.6, light 0.7152. Saturation: dark and grey 0,
  // mid 0.6, light and vivid 1. Brightness: dark 0.1, mid 0.5, grey 0.6, light and vivid 1.
  const Row rows[] = {
      {"luminance up", AU::colorLuminance, true, {dark, vivid, mid, grey, light}},
      {"luminance down", AU::colorLuminance, false, {light, grey, mid, vivid, dark}},
      {"saturation up", AU::colorSaturation, true, {dark, grey, mid, light, vivid}},
      {"brightness down", AU::colorBrightness, false, {light, vivid, grey, mid, dark}},
  };
  for (const Row& row : rows) {
    AU::Colors colors{dark, light, mid, vivid, grey};
    AU::sortColors(colors, row.ascending, row.key);
    EXPECT_EQ(colors, row.expected) << row.name;
  }
}

TEST_F(AppearanceUtilityTest, SortingKeepsTiesInOrderAndPutsNonNumbersLast) {
  const Color a = Color::red(), b = Color::green(), c = Color::blue(), d = Color::white(0.5);
  auto keyOf = [&](const Color& color) {
    if (color == a || color == c) return 1.0;
    if (color == b) return std::numeric_limits<double>::quiet_NaN();
    return 0.0;
  };
  AU::Colors up{a, b, c, d};
  AU::sortColors(up, true, keyOf);
  EXPECT_EQ(up, (AU::Colors{d, a, c, b}));
  AU::Colors down{a, b, c, d};
  AU::sortColors(down, false, keyOf);
  EXPECT_EQ(down, (AU::Colors{a, c, d, b}));

  AU::Colors empty;
  AU::sortColors(empty, true, AU::colorHue);
  EXPECT_TRUE(empty.empty());

  CLogCapture log;
  AU::Colors unchanged{c, a};
  AU::sortColors(unchanged, true, AU::SortKey());
  EXPECT_EQ(unchanged, (AU::Colors{c, a}));
  EXPECT_EQ(log.Count("no sort key"), 1);
}

}  // namespace AppearanceUtilityTests
