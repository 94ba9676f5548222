// The recolouring stage: its construction state, how its setters mark or update the program, the palettes
// and lookup tables it builds, and what its programs draw on the real device, checked against a CPU
// reference on 4 x 4 textures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/renderer/ColorGraphicsController.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CColor.h"
#include "foundation/CImage.h"
#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"

namespace ColorGraphicsControllerTests {

using QV::Foundation::CColor;
using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ETextureMinMagFilter;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using renderer_testing::PendingUniform;
using Stage = ColorGraphicsController;
using Palette = ColorGraphicsController::Palette;
using Pixel = std::array<int, 4>;
using Vec3 = CColor::Vec3;

const tk::Color kRed = tk::Color::red();
const tk::Color kGreen = tk::Color::green();
const tk::Color kBlue = tk::Color::blue();
const tk::Color kBlack = tk::Color::black();
const tk::Color kWhite = tk::Color::whiteColor();

// The sixteen texels every pixel test draws: primaries, greys, mixed colours, and alphas from 0 to 1 (the
// alpha is the luminance the simplified mode reads).
const std::vector<Pixel> kInput = {
    {255, 0, 0, 255},   {0, 255, 0, 200},     {0, 0, 255, 150},     {255, 255, 255, 255},
    {0, 0, 0, 0},       {128, 128, 128, 128}, {200, 120, 40, 90},   {30, 160, 220, 180},
    {250, 240, 20, 230}, {90, 20, 140, 40},   {60, 200, 90, 110},   {180, 60, 120, 60},
    {100, 150, 200, 20}, {240, 200, 180, 240}, {10, 40, 30, 15},    {255, 128, 0, 160},
};

Vec3 Rgb(const Pixel& p) { return Vec3(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f); }
float Alpha(const Pixel& p) { return p[3] / 255.0f; }
int ToByte(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
float Dot(const Vec3& a, float x, float y, float z) { return a.x * x + a.y * y + a.z * z; }

// The stage's last steps: mix with the input by the strength, then the Rec. 601 luma of the result as alpha.
Pixel Finish(const Pixel& input, const Vec3& recoloured, float strength) {
  const Vec3 c = Rgb(input);
  const Vec3 mixed(c.x + (recoloured.x - c.x) * strength, c.y + (recoloured.y - c.y) * strength,
                   c.z + (recoloured.z - c.z) * strength);
  return {ToByte(mixed.x), ToByte(mixed.y), ToByte(mixed.z), ToByte(Dot(mixed, 0.299f, 0.587f, 0.114f))};
}

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance = 3) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "rgba(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3] << "), wanted rgba("
             << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
  return ::testing::AssertionSuccess();
}

Pixel BytesOf(const tk::Color& color) {
  const std::vector<std::uint8_t> bytes = Stage::PaletteBytes({color});
  return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

double HueOf(const tk::Color& color) {
  double h = -1.0;
  color.getHue(&h, nullptr, nullptr, nullptr);
  return h;
}

class ColorGraphicsTest : public renderer_testing::DrawingControllerTest {
protected:
  void TearDown() override {
    if (m_device != nullptr) m_device->Set();
    m_own.reset();
    DrawingControllerTest::TearDown();
  }

  // The controller's stage, or the fresh one of the last Fresh().
  Stage& S() { return m_own ? *m_own : *m_controller->ColorController(); }
  // A newly constructed stage over the test's quad, for tables of cases that each start from scratch.
  void Fresh() {
    m_own.reset();
    m_own = std::make_unique<Stage>(m_quad);
  }


  std::unique_ptr<Stage> m_own;


  // Renders kInput through the stage; target starts as a marker colour. Returns what Render returned.
  bool RenderInput(std::vector<Pixel>& output) {
    ITexture2D* source = Texture(4, 4, kInput);
    ITexture2D* target = Texture(4, 4, std::vector<Pixel>(16, Pixel{1, 2, 3, 4}));
    const bool drawn = S().Render(m_device, QV::Math::CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f), source, target);
    output = Read(target);
    return drawn;
  }

  // Renders kInput and compares every texel with reference(input texel).
  void ExpectRecoloured(const std::function<Pixel(const Pixel&)>& reference, int tolerance = 3) {
    std::vector<Pixel> output;
    ASSERT_TRUE(RenderInput(output));
    ASSERT_EQ(output.size(), kInput.size());
    for (std::size_t i = 0; i < kInput.size(); ++i)
      EXPECT_TRUE(Near(output[i], reference(kInput[i]), tolerance)) << "texel " << i;
  }

  // A recolouring (not normal) stage at full strength with textures made.
  void Recolour() {
    S().SetNormal(false);
    S().SetStrength(1.0);
    S().CreateTextures();
  }
};

// ---- Construction and settings

TEST_F(ColorGraphicsTest, ConstructionStateIsTheDocumentedOne) {
  Stage& s = S();
  EXPECT_EQ(Stage::Instance(), &s);
  EXPECT_TRUE(s.Enabled());
  EXPECT_TRUE(s.NeedsRebuild());
  EXPECT_TRUE(s.Normal());
  EXPECT_FALSE(s.UseColorTexture());
  EXPECT_FALSE(s.Simplified());
  EXPECT_EQ(s.SimplificationLevel(), 5);
  EXPECT_DOUBLE_EQ(s.Strength(), 1.0);
  EXPECT_DOUBLE_EQ(s.GetStrength(), 1.0);
  EXPECT_FALSE(s.Sepia());
  EXPECT_FALSE(s.Grayscale());
  EXPECT_FALSE(s.UseHSV());
  EXPECT_FALSE(s.DisplayP3());
  EXPECT_EQ(s.BlendMode(), 6);
  EXPECT_EQ(s.GradientSource(), 0);
  EXPECT_FALSE(s.HasMappingBlock());
  EXPECT_EQ(s.ColorTexture(), nullptr);
  // White, blue, white ordered by luminance.
  ASSERT_EQ(s.CurrentPalette().size(), 3u);
  EXPECT_EQ(s.CurrentPalette()[0], kBlue);
  EXPECT_EQ(s.CurrentPalette()[1], kWhite);
  EXPECT_EQ(s.CurrentPalette()[2], kWhite);
}

TEST_F(ColorGraphicsTest, AfterConstructionRenderRebuildsButDrawsNothing) {
  std::vector<Pixel> output;
  EXPECT_FALSE(RenderInput(output));
  EXPECT_FALSE(S().NeedsRebuild());
  ASSERT_NE(S().Program(), nullptr);
  // Normal mode at full strength: the saturation program, left unchanged by the power 1.
  const float* saturation = PendingUniform<float>(S().Program(), "uSaturation");
  ASSERT_NE(saturation, nullptr);
  EXPECT_FLOAT_EQ(*saturation, 1.0f);
  for (const Pixel& p : output) EXPECT_TRUE(Near(p, {1, 2, 3, 4}, 0));
}

TEST_F(ColorGraphicsTest, RenderDrawsNothingWhileDisabled) {
  Recolour();
  S().SetEnabled(false);
  std::vector<Pixel> output;
  EXPECT_FALSE(RenderInput(output));
  // Not even the pending program is rebuilt.
  EXPECT_TRUE(S().NeedsRebuild());
  for (const Pixel& p : output) EXPECT_TRUE(Near(p, {1, 2, 3, 4}, 0));
  S().SetEnabled(true);
  EXPECT_TRUE(RenderInput(output));
}

TEST_F(ColorGraphicsTest, RenderWithoutTheColourTextureIsRefusedAndLogged) {
  S().SetNormal(false);
  S().SetUseColorTexture(true);
  CLogCapture log;
  std::vector<Pixel> output;
  EXPECT_FALSE(RenderInput(output));
  EXPECT_EQ(log.Count("colour texture was not made"), 1);
}

struct sStructuralCase {
  const char* name;
  std::function<void(Stage&)> same;
  std::function<void(Stage&)> changed;
};

TEST_F(ColorGraphicsTest, StructuralSettersMarkTheProgramOnlyOnChange) {
  const std::vector<sStructuralCase> cases = {
      {"use colour texture", [](Stage& s) { s.SetUseColorTexture(false); }, [](Stage& s) { s.SetUseColorTexture(true); }},
      {"blend mode", [](Stage& s) { s.SetBlendMode(6); }, [](Stage& s) { s.SetBlendMode(7); }},
      {"simplified", [](Stage& s) { s.SetSimplified(false); }, [](Stage& s) { s.SetSimplified(true); }},
      {"level", [](Stage& s) { s.SetSimplificationLevel(5); }, [](Stage& s) { s.SetSimplificationLevel(3); }},
      {"sepia", [](Stage& s) { s.SetSepia(true); }, [](Stage& s) { s.SetSepia(false); }},
      {"grayscale", [](Stage& s) { s.SetGrayscale(false); }, [](Stage& s) { s.SetGrayscale(true); }},
      {"HSV", [](Stage& s) { s.SetUseHSV(false); }, [](Stage& s) { s.SetUseHSV(true); }},
      {"Display P3", [](Stage& s) { s.SetDisplayP3(false); }, [](Stage& s) { s.SetDisplayP3(true); }},
      {"gradient source", [](Stage& s) { s.SetGradientSource(0); }, [](Stage& s) { s.SetGradientSource(2); }},
  };
  for (const sStructuralCase& c : cases) {
    Fresh();
    Recolour();
    // A program that changes colours: one that passes them unchanged has no active strength uniform.
    S().SetSepia(true);
    std::vector<Pixel> output;
    ASSERT_TRUE(RenderInput(output)) << c.name;
    IShaderProgram* program = S().Program();
    ASSERT_NE(program, nullptr) << c.name;
    c.same(S());
    EXPECT_FALSE(S().NeedsRebuild()) << c.name;
    c.changed(S());
    EXPECT_TRUE(S().NeedsRebuild()) << c.name;
    // The old program stays in place, and uniform writes still reach it, until the next Render.
    EXPECT_EQ(S().Program(), program) << c.name;
    S().SetStrength(0.5);
    const float* strength = PendingUniform<float>(program, "uStrength");
    ASSERT_NE(strength, nullptr) << c.name;
    EXPECT_FLOAT_EQ(*strength, 0.7f) << c.name;
    RenderInput(output);
    EXPECT_FALSE(S().NeedsRebuild()) << c.name;
  }
}

TEST_F(ColorGraphicsTest, ALevelBelowOneIsRefused) {
  CLogCapture log;
  S().SetSimplificationLevel(0);
  S().SetSimplificationLevel(-3);
  EXPECT_EQ(S().SimplificationLevel(), 5);
  EXPECT_EQ(log.Count("is not a level"), 2);
}

TEST_F(ColorGraphicsTest, SwitchingNormalModeDeletesTheProgramAtOnce) {
  std::vector<Pixel> output;
  RenderInput(output);
  ASSERT_NE(S().Program(), nullptr);
  S().SetNormal(true);  // unchanged
  EXPECT_NE(S().Program(), nullptr);
  EXPECT_FALSE(S().NeedsRebuild());
  S().SetNormal(false);
  EXPECT_EQ(S().Program(), nullptr);
  EXPECT_TRUE(S().NeedsRebuild());
  // Nothing sets uniforms on the missing program.
  S().SetStrength(0.3);
  EXPECT_DOUBLE_EQ(S().Strength(), 0.4 + 0.6 * 0.3);
}

TEST_F(ColorGraphicsTest, StrengthIsMappedAndPushedToTheProgram) {
  Stage& s = S();
  s.SetStrength(0.0);
  EXPECT_DOUBLE_EQ(s.Strength(), 0.4);
  s.SetStrength(0.4);
  EXPECT_DOUBLE_EQ(s.Strength(), 0.64);
  EXPECT_NEAR(s.GetStrength(), 0.4, 1e-12);

  // Normal mode: the saturation power.
  s.CreateProgram();
  ASSERT_NE(s.Program(), nullptr);
  s.SetStrength(0.0);
  const float* saturation = PendingUniform<float>(s.Program(), "uSaturation");
  ASSERT_NE(saturation, nullptr);
  EXPECT_FLOAT_EQ(*saturation, float(1.0 / 0.6));
  // The same unit strength again writes nothing.
  s.Program()->Uniform1f("uSaturation", 123.0f);
  s.SetStrength(0.0);
  EXPECT_FLOAT_EQ(*PendingUniform<float>(s.Program(), "uSaturation"), 123.0f);

  // Recolouring: the strength itself (of a program that changes colours, so that it uses it).
  s.SetNormal(false);
  s.SetGrayscale(true);
  s.CreateProgram();
  ASSERT_NE(s.Program(), nullptr);
  const float* strength = PendingUniform<float>(s.Program(), "uStrength");
  ASSERT_NE(strength, nullptr);
  EXPECT_FLOAT_EQ(*strength, 0.4f);
  s.SetStrength(0.5);
  EXPECT_FLOAT_EQ(*PendingUniform<float>(s.Program(), "uStrength"), 0.7f);
  EXPECT_EQ(PendingUniform<float>(s.Program(), "uSaturation"), nullptr);
}

TEST_F(ColorGraphicsTest, GradientSourceDropsOrKeepsTheMappingBlock) {
  Stage& s = S();
  s.SetGradientSourceWithMappingBlock(3, [](const std::uint8_t*, int, std::uint8_t*) {});
  EXPECT_TRUE(s.HasMappingBlock());
  EXPECT_EQ(s.GradientSource(), 3);
  s.SetGradientSource(3);  // the same source still drops the block
  EXPECT_FALSE(s.HasMappingBlock());
  s.SetGradientSourceWithMappingBlock(1, nullptr);
  EXPECT_FALSE(s.HasMappingBlock());
  EXPECT_EQ(s.GradientSource(), 1);
}

// ---- Palettes

TEST_F(ColorGraphicsTest, CreateTexturesUploadsTheStoredPalette) {
  S().CreateTextures();
  ITexture2D* texture = S().ColorTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 3);
  EXPECT_EQ(texture->Height(), 1);
  EXPECT_EQ(S().ColorTextureTemplate().MinFilter(), ETextureMinMagFilter::Linear);
  const std::vector<Pixel> texels = Read(texture);
  EXPECT_TRUE(Near(texels[0], {0, 0, 255, 255}, 0));
  EXPECT_TRUE(Near(texels[1], {255, 255, 255, 255}, 0));
  EXPECT_TRUE(Near(texels[2], {255, 255, 255, 255}, 0));
  // A second call keeps the texture.
  S().CreateTextures();
  EXPECT_EQ(S().ColorTexture(), texture);
}

struct sOrderCase {
  const char* name;
  int source;
  int sortOrder;
  Palette colors;
  std::vector<Pixel> texels;
};

TEST_F(ColorGraphicsTest, PalettesAreOrderedForTheGradientSource) {
  const tk::Color grey = tk::Color::white(0.5);
  const tk::Color pink = tk::Color::rgb(1.0, 0.5, 0.5);
  const std::vector<sOrderCase> cases = {
      {"luminance ascending", 0, 0, {kWhite, kBlack, kRed}, {{0, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}},
      {"luminance descending: brightest first", 0, 1, {kBlack, kWhite, kRed},
       {{255, 255, 255, 255}, {255, 0, 0, 255}, {0, 0, 0, 255}}},
      {"saturation ascending", 2, 0, {kRed, grey, pink}, {{127, 127, 127, 255}, {255, 127, 127, 255}, {255, 0, 0, 255}}},
      {"saturation descending", 2, 1, {grey, kRed, pink}, {{255, 0, 0, 255}, {255, 127, 127, 255}, {127, 127, 127, 255}}},
      {"luminance, given order", 0, 2, {kWhite, kBlack}, {{255, 255, 255, 255}, {0, 0, 0, 255}}},
      {"order 2 keeps black first (luminance)", 0, 2, {kBlack, kWhite}, {{0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"order 2 keeps black first (hue)", 1, 2, {kBlack, kWhite}, {{0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"order 2 keeps black first (saturation)", 2, 2, {kBlack, kWhite}, {{0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"order 7 as given", 2, 7, {pink, kRed}, {{255, 127, 127, 255}, {255, 0, 0, 255}}},
  };
  S().CreateTextures();
  for (const sOrderCase& c : cases) {
    S().SetGradientSource(c.source);
    S().SetPaletteWithOptions(c.colors, c.sortOrder);
    ITexture2D* texture = S().ColorTexture();
    ASSERT_NE(texture, nullptr) << c.name;
    ASSERT_EQ(texture->Width(), int(c.texels.size())) << c.name;
    EXPECT_EQ(S().CurrentPalette().size(), c.texels.size()) << c.name;
    const std::vector<Pixel> texels = Read(texture);
    for (std::size_t i = 0; i < c.texels.size(); ++i) EXPECT_TRUE(Near(texels[i], c.texels[i], 0)) << c.name << " " << i;
  }
}

TEST_F(ColorGraphicsTest, PaletteInterpolationChoosesTheSampling) {
  S().CreateTextures();
  S().SetPaletteSorted({kRed, kBlack}, false);
  EXPECT_EQ(S().ColorTextureTemplate().MinFilter(), ETextureMinMagFilter::Nearest);
  EXPECT_EQ(S().ColorTextureTemplate().MagFilter(), ETextureMinMagFilter::Nearest);
  EXPECT_EQ(Read(S().ColorTexture())[0], (Pixel{0, 0, 0, 255}));
  S().SetPalette({kRed, kBlack});
  EXPECT_EQ(S().ColorTextureTemplate().MinFilter(), ETextureMinMagFilter::Linear);
  EXPECT_EQ(S().ColorTextureTemplate().WrapS(), QV::Graphics::ETextureWrap::ClampToEdge);
}

TEST_F(ColorGraphicsTest, AnEmptyPaletteLeavesTheTexture) {
  S().CreateTextures();
  ITexture2D* texture = S().ColorTexture();
  S().SetPalette({});
  EXPECT_EQ(S().ColorTexture(), texture);
  EXPECT_EQ(texture->Width(), 3);
}

TEST_F(ColorGraphicsTest, PaletteBytesTruncateAndReadGreysAsWhite) {
  EXPECT_EQ(BytesOf(tk::Color::white(0.5)), (Pixel{127, 127, 127, 255}));
  EXPECT_EQ(BytesOf(tk::Color::rgb(0.999, 0.5, 0.0, 0.2)), (Pixel{254, 127, 0, 255}));
  // Extended components are limited to the byte's range.
  EXPECT_EQ(BytesOf(tk::Color::rgb(1.5, -0.5, 1.0)), (Pixel{255, 0, 255, 255}));
}

// ---- Hue table

struct sHueCase {
  const char* name;
  std::vector<int> keys;
  // Runs of slots: first slot, last slot, key of the entry they take.
  std::vector<std::array<int, 3>> runs;
};

TEST_F(ColorGraphicsTest, HueSlotsTakeTheNearestEntryAroundTheCircle) {
  const std::vector<sHueCase> cases = {
      {"keys 0 and 128", {0, 128}, {{0, 64, 0}, {65, 192, 128}, {193, 255, 0}}},
      {"keys 10 and 20", {20, 10}, {{0, 9, 10}, {10, 15, 10}, {16, 20, 20}, {21, 143, 20}, {144, 255, 10}}},
      {"midpoint past 255", {100, 250}, {{0, 47, 250}, {48, 175, 100}, {176, 250, 250}, {251, 255, 250}}},
      {"three keys", {0, 85, 170}, {{0, 42, 0}, {43, 127, 85}, {128, 213, 170}, {214, 255, 0}}},
  };
  for (const sHueCase& c : cases) {
    Palette colors;
    for (int key : c.keys) colors.push_back(tk::Color::hsb(key / 255.0, 1.0, 1.0));
    const Palette table = Stage::HueTable(colors, 2);
    ASSERT_EQ(table.size(), 256u) << c.name;
    for (const auto& run : c.runs)
      for (int slot = run[0]; slot <= run[1]; ++slot)
        EXPECT_NEAR(HueOf(table[std::size_t(slot)]), run[2] / 256.0, 1e-9) << c.name << " slot " << slot;
  }
}

TEST_F(ColorGraphicsTest, HueSlotsArePureHuesUnlessTheBlendModeTakesMore) {
  const tk::Color dull = tk::Color::hsb(0.5, 0.4, 0.8);
  struct sCase {
    int blendMode;
    double saturation, brightness;
  };
  for (const sCase& c : {sCase{2, 1.0, 0.5}, sCase{6, 0.4, 0.5}, sCase{3, 1.0, 0.8}, sCase{8, 0.4, 0.8}}) {
    const Palette table = Stage::HueTable({dull, kRed}, c.blendMode);
    ASSERT_EQ(table.size(), 256u);
    double h = 0, s = 0, b = 0;
    table[128].getHue(&h, &s, &b, nullptr);
    EXPECT_NEAR(h, 128 / 256.0, 1e-9) << c.blendMode;
    EXPECT_NEAR(s, c.saturation, 1e-6) << c.blendMode;
    EXPECT_NEAR(b, c.brightness, 1e-6) << c.blendMode;
    EXPECT_NEAR(table[0].alpha(), 1.0, 0.0);
  }
}

TEST_F(ColorGraphicsTest, OneDistinctHueGivesAOneTexelPalette) {
  S().CreateTextures();
  S().SetGradientSource(1);
  S().SetPalette({tk::Color::rgb(1, 0, 0), tk::Color::rgb(0.5, 0, 0), tk::Color::rgb(1, 0.4, 0.4)});
  ASSERT_EQ(S().CurrentPalette().size(), 1u);
  EXPECT_EQ(S().ColorTexture()->Width(), 1);
  EXPECT_TRUE(Stage::HueTable({}, 6).empty());
}

TEST_F(ColorGraphicsTest, DescendingHueOrderReversesTheTable) {
  S().CreateTextures();
  S().SetGradientSource(1);
  S().SetPaletteWithOptions({kRed, tk::Color::hsb(128 / 255.0, 1, 1)}, 1);
  ASSERT_EQ(S().CurrentPalette().size(), 256u);
  EXPECT_NEAR(HueOf(S().CurrentPalette()[0]), 0.0, 1e-9);          // slot 255
  EXPECT_NEAR(HueOf(S().CurrentPalette()[255 - 100]), 0.5, 1e-9);  // slot 100
  EXPECT_EQ(S().ColorTexture()->Width(), 256);
}

// ---- Lookup tables

struct sNearestCase {
  const char* name;
  Pixel cell;
  std::vector<Pixel> palette;
  Pixel expected;
};

TEST_F(ColorGraphicsTest, NearestPaletteColourByRedmeanDistance) {
  const std::vector<Pixel> rgb = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  const std::vector<sNearestCase> cases = {
      {"grey cell: green (385.4, 383.3, 385.4)", {130, 130, 130, 255}, rgb, {0, 255, 0, 255}},
      {"white cell: green (624.6, 570.0, 649.9)", {255, 255, 255, 255}, rgb, {0, 255, 0, 255}},
      {"black cell: red", {0, 0, 0, 255}, rgb, {255, 0, 0, 255}},
      {"equal distances: the first wins", {100, 100, 100, 255}, {{100, 100, 110, 255}, {100, 100, 90, 255}},
       {100, 100, 110, 255}},
      {"alpha is kept", {10, 10, 10, 77}, {{0, 0, 0, 255}}, {0, 0, 0, 77}},
      {"no colours: unchanged", {1, 2, 3, 4}, {}, {1, 2, 3, 4}},
  };
  for (const sNearestCase& c : cases) {
    std::vector<std::uint8_t> palette;
    for (const Pixel& p : c.palette)
      for (int v : p) palette.push_back(std::uint8_t(v));
    std::uint8_t cell[4] = {std::uint8_t(c.cell[0]), std::uint8_t(c.cell[1]), std::uint8_t(c.cell[2]),
                            std::uint8_t(c.cell[3])};
    Stage::NearestPaletteColor(palette.data(), int(c.palette.size()), cell);
    EXPECT_EQ((Pixel{cell[0], cell[1], cell[2], cell[3]}), c.expected) << c.name;
  }
}

// Texel (x, y) of a lookup table for the grid indices r, g, b.
std::size_t Cell(int r, int g, int b) {
  const int x = 64 * (b % 8) + r, y = 64 * (b / 8) + g;
  return std::size_t(y) * 512 + std::size_t(x);
}

TEST_F(ColorGraphicsTest, LookupTableCellsHoldTheirGridColour) {
  const std::vector<std::uint8_t> table = Stage::LookupTable({kRed}, nullptr);
  ASSERT_EQ(table.size(), 512u * 512u * 4u);
  struct sCase {
    int r, g, b;
    Pixel bytes;
  };
  for (const sCase& c : {sCase{0, 0, 0, {0, 0, 0, 255}}, sCase{32, 32, 32, {130, 130, 130, 255}},
                         sCase{63, 1, 9, {255, 4, 36, 255}}, sCase{5, 62, 63, {20, 251, 255, 255}}}) {
    const std::uint8_t* p = table.data() + 4 * Cell(c.r, c.g, c.b);
    EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), c.bytes) << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(ColorGraphicsTest, LookupTableSourceMapsEveryCellToTheNearestColour) {
  S().CreateTextures();
  S().SetGradientSource(3);
  S().SetPalette({kRed, kGreen, kBlue});
  ITexture2D* texture = S().ColorTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 512);
  EXPECT_EQ(texture->Height(), 512);
  EXPECT_EQ(S().ColorTextureTemplate().MinFilter(), ETextureMinMagFilter::Nearest);
  // Unsorted: the palette as given.
  ASSERT_EQ(S().CurrentPalette().size(), 3u);
  EXPECT_EQ(S().CurrentPalette()[0], kRed);
  const std::vector<Pixel> texels = Read(texture);
  EXPECT_EQ(texels[Cell(32, 32, 32)], (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(texels[Cell(63, 63, 63)], (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(texels[Cell(0, 0, 0)], (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(texels[Cell(0, 0, 63)], (Pixel{0, 0, 255, 255}));
}

TEST_F(ColorGraphicsTest, AMappingBlockMapsEveryCell) {
  S().CreateTextures();
  int calls = 0;
  S().SetGradientSourceWithMappingBlock(3, [&calls](const std::uint8_t* palette, int count, std::uint8_t* cell) {
    ++calls;
    ASSERT_EQ(count, 1);
    cell[0] = std::uint8_t(255 - cell[0]);
    cell[1] = palette[1];
  });
  S().SetPalette({tk::Color::rgb(0, 0.5, 0)});
  EXPECT_EQ(calls, 512 * 512);
  const std::vector<Pixel> texels = Read(S().ColorTexture());
  EXPECT_EQ(texels[Cell(32, 10, 20)], (Pixel{125, 127, 81, 255}));
}

TEST_F(ColorGraphicsTest, AnEmptyPaletteKeepsTheGridColours) {
  const std::vector<std::uint8_t> table = Stage::LookupTable({}, &Stage::NearestPaletteColor);
  const std::uint8_t* p = table.data() + 4 * Cell(32, 32, 32);
  EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), (Pixel{130, 130, 130, 255}));
}

TEST_F(ColorGraphicsTest, LookupTableImagesLoadOnlyForTheLookupTableSource) {
  S().CreateTextures();
  CImage image(512, 512, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < 512; ++y)
    for (std::uint32_t x = 0; x < 512; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 7, p[3] = 0;
    }
  ITexture2D* palette = S().ColorTexture();
  S().SetLookupTableImage(image);  // source 0: nothing happens
  EXPECT_EQ(S().ColorTexture(), palette);
  EXPECT_EQ(palette->Width(), 3);

  S().SetGradientSource(3);
  S().SetLookupTableImage(image);
  ASSERT_NE(S().ColorTexture(), nullptr);
  EXPECT_EQ(S().ColorTexture()->Width(), 512);
  EXPECT_EQ(S().ColorTextureTemplate().MagFilter(), ETextureMinMagFilter::Nearest);
  const std::vector<Pixel> texels = Read(S().ColorTexture());
  EXPECT_EQ(texels[300 * 512 + 10], (Pixel{10, 300 % 256, 7, 255}));

  CImage grey(512, 512, CImage::EFormat::Grey8);
  grey.Pixel(3, 0)[0] = 99;
  S().SetLookupTableImage(grey);
  EXPECT_EQ(Read(S().ColorTexture())[3], (Pixel{99, 99, 99, 255}));
}

TEST_F(ColorGraphicsTest, LookupTableImagesOfAnotherSizeAreRefused) {
  S().CreateTextures();
  S().SetGradientSource(3);
  S().SetPalette({kRed});
  ITexture2D* table = S().ColorTexture();
  const std::vector<Pixel> before = Read(table);
  for (const CImage& image : {CImage(4, 4, CImage::EFormat::RGBA8), CImage(512, 256, CImage::EFormat::RGBA8),
                              CImage(513, 512, CImage::EFormat::Grey8), CImage()}) {
    CLogCapture log;
    S().SetLookupTableImage(image);
    EXPECT_EQ(log.Count("SetLookupTableImage"), 1) << image.Width() << " x " << image.Height();
    EXPECT_EQ(S().ColorTexture(), table);
  }
  EXPECT_EQ(Read(table), before);
}

// ---- Pixels

TEST_F(ColorGraphicsTest, PaletteByLuminanceReplacesEachColour) {
  Recolour();
  S().SetUseColorTexture(true);
  S().SetBlendMode(7);
  // Blue, red, green by luminance, without interpolation: thirds of the luminance range.
  S().SetPaletteSorted({kGreen, kBlue, kRed}, false);
  const std::vector<Pixel> sorted = {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
  ExpectRecoloured([&](const Pixel& p) {
    const float luminance = Dot(Rgb(p), 0.2126f, 0.7152f, 0.0722f);
    const Pixel& mapped = sorted[std::size_t(std::min(2, int(luminance * 3.0f)))];
    return Finish(p, Rgb(mapped), 1.0f);
  });
}

TEST_F(ColorGraphicsTest, InterpolatedPaletteByLuminanceBlendsNeighbours) {
  Recolour();
  S().SetUseColorTexture(true);
  S().SetBlendMode(7);
  S().SetPalette({kWhite, kBlack});
  // Two texels: their centres at 1/4 and 3/4, clamped outside.
  ExpectRecoloured([&](const Pixel& p) {
    const float t = std::clamp(Dot(Rgb(p), 0.2126f, 0.7152f, 0.0722f) * 2.0f - 0.5f, 0.0f, 1.0f);
    return Finish(p, Vec3(t, t, t), 1.0f);
  });
}

struct sHueModeCase {
  bool hsv;
  int blendMode;
};

TEST_F(ColorGraphicsTest, BlendModesCopyComponentsOfTheMappedColour) {
  const tk::Color mapped = tk::Color::rgb(0.2, 0.4, 0.9);
  const Vec3 gradient = Rgb(BytesOf(mapped));
  for (const sHueModeCase& c : {sHueModeCase{false, 2}, sHueModeCase{true, 2}, sHueModeCase{false, 6},
                                sHueModeCase{true, 6}, sHueModeCase{false, 1}, sHueModeCase{true, 1},
                                sHueModeCase{false, 7}}) {
    Fresh();
    Recolour();
    S().SetUseColorTexture(true);
    S().SetBlendMode(c.blendMode);
    S().SetUseHSV(c.hsv);
    S().SetPalette({mapped});  // one texel: every pixel maps to it
    auto toModel = c.hsv ? &CColor::RGBToHSV : &CColor::RGBToHSL;
    auto fromModel = c.hsv ? &CColor::HSVToRGB : &CColor::HSLToRGB;
    SCOPED_TRACE(::testing::Message() << (c.hsv ? "HSV" : "HSL") << " blend mode " << c.blendMode);
    ExpectRecoloured([&](const Pixel& p) {
      if (c.blendMode == 7) return Finish(p, gradient, 1.0f);
      Vec3 pixel, target, out;
      toModel(Rgb(p), pixel);
      toModel(gradient, target);
      if (c.blendMode & 1) pixel.z = target.z;
      if (c.blendMode & 2) pixel.x = target.x;
      if (c.blendMode & 4) pixel.y = target.y;
      fromModel(pixel, out);
      return Finish(p, out, 1.0f);
    });
  }
}

TEST_F(ColorGraphicsTest, HueSourceReadsTheHueSlots) {
  Recolour();
  S().SetUseColorTexture(true);
  S().SetBlendMode(7);
  S().SetGradientSource(1);
  // Keys 0 and 170: slots 0..85 and 214..255 red at half brightness, 86..213 blue.
  S().SetPalette({kBlue, kRed});
  const Palette& table = S().CurrentPalette();
  ASSERT_EQ(table.size(), 256u);
  const std::vector<Pixel> input = {{255, 0, 0, 255}, {0, 255, 255, 255}, {255, 255, 0, 255}, {128, 128, 128, 255},
                                    {0, 0, 255, 255}, {255, 0, 0, 0},     {0, 200, 200, 9},   {40, 40, 40, 40},
                                    {255, 0, 0, 255}, {0, 255, 255, 255}, {255, 255, 0, 255}, {128, 128, 128, 255},
                                    {0, 0, 255, 255}, {255, 0, 0, 0},     {0, 200, 200, 9},   {40, 40, 40, 40}};
  ITexture2D* source = Texture(4, 4, input);
  ITexture2D* target = Texture(4, 4, std::vector<Pixel>(16, Pixel{0, 0, 0, 0}));
  ASSERT_TRUE(S().Render(m_device, QV::Math::CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f), source, target));
  const std::vector<Pixel> output = Read(target);
  for (std::size_t i = 0; i < input.size(); ++i) {
    Vec3 hsl;
    CColor::RGBToHSL(Rgb(input[i]), hsl);
    const int slot = std::min(255, int(hsl.x * 256.0f));
    EXPECT_TRUE(Near(output[i], Finish(input[i], Rgb(BytesOf(table[std::size_t(slot)])), 1.0f))) << "texel " << i;
  }
}

TEST_F(ColorGraphicsTest, LookupTableSourceMapsThroughTheCube) {
  Recolour();
  S().SetUseColorTexture(true);
  S().SetBlendMode(7);
  S().SetGradientSource(3);
  S().SetPalette({kRed, kGreen, kBlue});
  const std::vector<std::uint8_t> table = Stage::LookupTable({kRed, kGreen, kBlue}, &Stage::NearestPaletteColor);
  // Red and green pick the nearest cell of a tile; blue mixes the two neighbouring tiles.
  ExpectRecoloured([&](const Pixel& p) {
    const Vec3 c = Rgb(p);
    const float blue = c.z * 63.0f;
    const int r = int(std::floor(0.5f + 63.0f * c.x)), g = int(std::floor(0.5f + 63.0f * c.y));
    const std::uint8_t* low = table.data() + 4 * Cell(r, g, int(std::floor(blue)));
    const std::uint8_t* high = table.data() + 4 * Cell(r, g, int(std::ceil(blue)));
    const float t = blue - std::floor(blue);
    Vec3 mapped;
    mapped.x = (low[0] + (high[0] - low[0]) * t) / 255.0f;
    mapped.y = (low[1] + (high[1] - low[1]) * t) / 255.0f;
    mapped.z = (low[2] + (high[2] - low[2]) * t) / 255.0f;
    return Finish(p, mapped, 1.0f);
  });
}

TEST_F(ColorGraphicsTest, SepiaTonesTheColour) {
  Recolour();
  S().SetSepia(true);
  ExpectRecoloured([](const Pixel& p) {
    const Vec3 c = Rgb(p);
    const Vec3 sepia(Dot(c, 0.3588f, 0.7044f, 0.1368f), Dot(c, 0.2990f, 0.5870f, 0.1140f),
                     Dot(c, 0.2392f, 0.4696f, 0.0912f));
    return Finish(p, sepia, 1.0f);
  });
}

TEST_F(ColorGraphicsTest, GrayscaleGivesTheRec709Grey) {
  Recolour();
  S().SetGrayscale(true);
  ExpectRecoloured([](const Pixel& p) {
    const float y = Dot(Rgb(p), 0.2126f, 0.7152f, 0.0722f);
    return Finish(p, Vec3(y, y, y), 1.0f);
  });
}

// The simplified mode's colour for luminance L in n bands (L = 0 stays black).
Vec3 Simplified(const Pixel& p, int n) {
  const float L = Alpha(p), offset = 0.2f / float(n), k1 = 0.5f / float(n) + offset;
  const float qn = std::floor((L + offset) * float(n) + 0.5f) / float(n);
  const float qs = std::clamp(1.0f - (L - (qn - k1)) / (2.0f * offset), 0.0f, 1.0f);
  const float qc = qn - qs / float(n);
  const float scale = L > 0.0f ? qc / L : 0.0f;
  const Vec3 c = Rgb(p);
  return Vec3(scale * c.x, scale * c.y, scale * c.z);
}

TEST_F(ColorGraphicsTest, SimplifiedModePosterisesTheLuminanceInAlpha) {
  for (int level : {5, 3}) {
    Fresh();
    Recolour();
    S().SetSimplified(true);
    S().SetSimplificationLevel(level);
    SCOPED_TRACE(::testing::Message() << "level " << level);
    ExpectRecoloured([&](const Pixel& p) { return Finish(p, Simplified(p, level), 1.0f); });
  }
}

TEST_F(ColorGraphicsTest, SimplifiedModeKeepsPixelsOfAlphaZeroFinite) {
  // At 0.7 strength the input shows through: a division by the zero alpha would poison the whole pixel.
  Recolour();
  S().SetSimplified(true);
  S().SetStrength(0.5);
  const float strength = float(S().Strength());
  ExpectRecoloured([&](const Pixel& p) { return Finish(p, Simplified(p, 5), strength); });
  std::vector<Pixel> output;
  ASSERT_TRUE(RenderInput(output));
  EXPECT_TRUE(Near(output[4], {0, 0, 0, 0}));  // black of alpha 0
}

TEST_F(ColorGraphicsTest, StrengthMixesWithTheInput) {
  Recolour();
  S().SetGrayscale(true);
  S().SetStrength(0.25);
  const float strength = float(S().Strength());
  EXPECT_FLOAT_EQ(strength, 0.55f);
  ExpectRecoloured([&](const Pixel& p) {
    const float y = Dot(Rgb(p), 0.2126f, 0.7152f, 0.0722f);
    return Finish(p, Vec3(y, y, y), strength);
  });
}

TEST_F(ColorGraphicsTest, NormalModeLowersTheSaturationByTheStrength) {
  // Normal mode draws with the saturation program; neither it nor the recolouring program reads the
  // destination through framebuffer fetch, so one path runs whatever the device offers.
  S().SetStrength(0.0);
  const float power = 1.0f / 0.6f;
  ExpectRecoloured([&](const Pixel& p) {
    Vec3 hsv, out;
    CColor::RGBToHSV(Rgb(p), hsv);
    hsv.y = std::pow(hsv.y, power);
    CColor::HSVToRGB(hsv, out);
    return Pixel{ToByte(out.x), ToByte(out.y), ToByte(out.z), ToByte(Dot(out, 0.299f, 0.587f, 0.114f))};
  });
}

TEST_F(ColorGraphicsTest, UseHSVTakesEffectAtTheNextRender) {
  Recolour();
  S().SetUseColorTexture(true);
  S().SetBlendMode(1);  // lightness or value of the mapped colour
  S().SetPalette({tk::Color::rgb(0.2, 0.4, 0.9)});
  std::vector<Pixel> hsl, hsv;
  ASSERT_TRUE(RenderInput(hsl));
  S().SetUseHSV(true);
  ASSERT_TRUE(RenderInput(hsv));
  EXPECT_FALSE(S().NeedsRebuild());
  // Red: HSL lightness 0.55 keeps it saturated red, HSV value 0.9 darkens it to 0.9 red.
  EXPECT_NE(hsl[0], hsv[0]);
  EXPECT_TRUE(Near(hsv[0], Finish(kInput[0], Vec3(229 / 255.0f, 0.0f, 0.0f), 1.0f)));
}

}  // namespace ColorGraphicsControllerTests
