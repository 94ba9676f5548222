// The paint layer programs: which are made and when, the uniforms the builders set, the text choices, and
// what the layer-blend, colour-density, alpha and constant-colour programs draw on the real device.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraLayerPrograms.h"
#include "app/renderer/PigmoraSurfacePrograms.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CLog.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CUniform.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/QVRender.h"

using C = PigmoraGraphicsController;

// The parameters the layer programs are generated from, where the adjustment setters store them: the set's
// own, the canvas colour the surface set owns, the levels' settings and the device limits of the shader sets.
struct LayerSettings {
  static C::LayerPrograms::sParameters& Of(C& c) { return c.LayerProgramSet().Parameters(); }
  static C::sMaskLevel& Level(C& c, int level) { return c.MutableMaskLevel(level); }
  static bool& PaintOnLayersOnly(C& c) { return Of(c).paintOnLayersOnly; }
  static float& PaintOnLayersOnlyExponent(C& c) { return Of(c).paintOnLayersOnlyExponent; }
  static float& ColorDensity(C& c) { return Of(c).colorDensity; }
  static float& TurbulenceStrength(C& c) { return Of(c).turbulenceStrength; }
  static C::sSubTilesSettings& TurbulenceSubTiles(C& c) { return Of(c).turbulenceSubTiles; }
  static float& SurfaceConstantColorStrength(C& c) { return Of(c).surfaceConstantColorStrength; }
  static QV::Math::CVector3<float>& SurfaceConstantColor(C& c) {
    return c.SurfaceProgramSet().Parameters().surfaceConstantColor;
  }
  static bool& FramebufferFetch(C& c) { return c.ShaderSets().DeviceLimits().framebufferFetch; }
};

namespace renderer_testing {
namespace LayerProgramsTests {

using A = LayerSettings;
using QV::Foundation::CLogCapture;
using QV::Graphics::CShaderProgram;
using QV::Graphics::CUniformValue;
using QV::Graphics::EBlendFunctionSeparateDestination;
using QV::Graphics::EBlendFunctionSeparateSource;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CIVector2;
using QV::Math::CVector2;
using QV::Math::CVector3;
using QV::Math::CVector4;
using QV::Shaders::EFragmentShaderFunctionBlend;
using Blend = EFragmentShaderFunctionBlend;
using RGBA = std::array<int, 4>;

constexpr int kSize = 4;

// The fragment text of a layer-blend program; empty when none could be written.
std::string LayerBlendFragment(const C& c, int mode, bool withMask, bool fetch) {
  QV::Shaders::CShaderSource vertex, fragment;
  if (!c.LayerProgramSet().BlendShaderSource(mode, withMask, fetch, vertex, fragment)) return {};
  return fragment.m_source->MainStr();
}

// Every slot of the family with its entry count.
const std::vector<std::pair<EProgramSlot, int>>& FamilySlots() {
  static const std::vector<std::pair<EProgramSlot, int>> slots = {
      {EProgramSlot::LayerBlend, 4},         {EProgramSlot::LayerInverseAlpha, 1},
      {EProgramSlot::LayerAlpha, 1},         {EProgramSlot::InverseAlpha, 1},
      {EProgramSlot::Alpha, 1},              {EProgramSlot::Stipple, 1},
      {EProgramSlot::UniformStipple, 1},     {EProgramSlot::SurfaceDensity, 1},
      {EProgramSlot::RedDensity, 2},         {EProgramSlot::ColorDensity, 1},
      {EProgramSlot::Turbulence, 2},         {EProgramSlot::SurfaceConstantColor, 1},
      {EProgramSlot::BaseLayerMask, 1},      {EProgramSlot::BaseLayerMaskRed, 1},
      {EProgramSlot::BaseLayerMaskToRed, 1},
  };
  return slots;
}

// The value a program holds for a uniform, as last set; fails when the program has no such uniform.
template <typename T>
::testing::AssertionResult UniformIs(IShaderProgram* program, const std::string& name, const T& expected) {
  const T* value = PendingUniform<T>(program, name);
  if (value == nullptr) return ::testing::AssertionFailure() << "no uniform " << name << " of that type";
  if (!(*value == expected)) return ::testing::AssertionFailure() << name << " differs";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FloatUniformNear(IShaderProgram* program, const std::string& name, float expected) {
  auto* gl = dynamic_cast<CShaderProgram*>(program);
  if (gl == nullptr) return ::testing::AssertionFailure() << "no OpenGL program";
  const auto* uniform = dynamic_cast<const CUniformValue<float>*>(gl->FindUniform(name));
  if (uniform == nullptr) return ::testing::AssertionFailure() << "no float uniform " << name;
  if (std::fabs(uniform->Pending() - expected) > 1e-5f)
    return ::testing::AssertionFailure() << name << " is " << uniform->Pending() << ", wanted " << expected;
  return ::testing::AssertionSuccess();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether the linked program samples img<unit>.
bool Samples(IShaderProgram* program, const char* sampler) {
  auto* gl = dynamic_cast<CShaderProgram*>(program);
  return gl != nullptr && gl->FindUniform(sampler) != nullptr;
}

// The channel-wise blend functions on [0, 1] values, for the modes the pixel checks use.
double BlendReference(Blend mode, double base, double blend) {
  switch (mode) {
    case Blend::LinearBurn: return std::max(base + blend - 1.0, 0.0);
    case Blend::Lighten: return std::max(base, blend);
    case Blend::Darken: return std::min(base, blend);
    case Blend::Screen: return 1.0 - (1.0 - base) * (1.0 - blend);
    case Blend::Multiply: return base * blend;
    case Blend::Average: return 0.5 * (base + blend);
    case Blend::Difference: return std::fabs(base - blend);
    case Blend::Exclusion: return base + blend - 2.0 * base * blend;
    default: return blend;  // the plain mix takes the new layer's colour
  }
}

int ToByte(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

// Tiny inputs: four distinct values per row and column, alpha included.
RGBA BasePixel(int x, int y) { return {40 + 50 * x, 220 - 45 * y, 30 + 25 * x + 20 * y, 60 + 40 * x + 10 * y}; }
RGBA LayerPixel(int x, int y) { return {200 - 45 * y, 30 + 60 * x, 120 + 30 * y - 20 * x, 255 - 60 * x}; }
RGBA MaskPixel(int x, int y) { return {255 - 40 * y - 20 * x, 0, 0, 255}; }

class LayerProgramsTest : public DrawingControllerTest {
protected:

  // A 4 x 4 RGBA8 texture of pixel(x, y), row 0 first; deleted when the test ends.
  ITexture2D* Texture(const std::function<RGBA(int, int)>& pixel) {
    std::vector<std::uint8_t> data;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        for (int value : pixel(x, y)) data.push_back(std::uint8_t(value));
    ITexture2D* texture = m_device->Texture()->CreateTexture2D(kSize, kSize, QV::Graphics::EPixelFormat::RGBA8, false,
                                                               QV::Graphics::EStorageMode::Private);
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr) return nullptr;
    m_textures.push_back(texture);
    m_device->Texture()->SetTexture2D(texture, 0, 0, kSize, kSize, 0, 1, data.data());
    return texture;
  }

  // Draws the program with the inputs on units 0.. (nearest sampling) over a target that holds
  // destination(x, y) (transparent black without one) and reads the target back, row 0 first.
  std::vector<std::uint8_t> Draw(IShaderProgram* program, std::initializer_list<ITexture2D*> inputs,
                                 const std::function<RGBA(int, int)>& destination = nullptr) {
    std::vector<std::uint8_t> pixels(kSize * kSize * 4, 0);
    ITexture2D* target = Texture(destination ? destination : [](int, int) { return RGBA{0, 0, 0, 0}; });
    if (program == nullptr || target == nullptr) {
      ADD_FAILURE() << "nothing to draw";
      return pixels;
    }
    QV::Graphics::sRenderPassDescriptor pass;  // keeps the target's contents
    pass.colorTexture = target;
    m_device->BeginRenderPass(pass);
    unsigned unit = 0;
    for (ITexture2D* input : inputs)
      m_device->Bind(unit++, input, QV::Shaders::CRender::NearestTemplate(), QV::Graphics::ETextureUnitType::Fragment);
    m_device->Draw(program, m_quad, QV::Graphics::EMode::TriangleStrip);
    EXPECT_TRUE(m_device->ReadColorBuffer(target, 0, 0, kSize, kSize, pixels.data()));
    return pixels;
  }

  // The framebuffer-fetch choices to check: off always, on where the device can fetch.
  std::vector<bool> FetchVariants() const {
    return m_device->ShaderFramebufferFetch() ? std::vector<bool>{false, true} : std::vector<bool>{false};
  }

  // Compares every read-back pixel with expected(x, y) within tolerance.
  static ::testing::AssertionResult Matches(const std::vector<std::uint8_t>& pixels,
                                            const std::function<RGBA(int, int)>& expected, int tolerance = 2) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const RGBA want = expected(x, y);
        const std::uint8_t* p = &pixels[std::size_t((y * kSize + x) * 4)];
        for (int c = 0; c < 4; ++c)
          if (std::abs(int(p[c]) - want[std::size_t(c)]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is rgba(" << int(p[0]) << ", " << int(p[1]) << ", "
                   << int(p[2]) << ", " << int(p[3]) << "), wanted rgba(" << want[0] << ", " << want[1] << ", "
                   << want[2] << ", " << want[3] << ")";
      }
    return ::testing::AssertionSuccess();
  }

  // The program of an entry of the layer programs' families.
  IShaderProgram* Slot(EProgramSlot slot, int index = 0) const {
    return m_controller->LayerProgramSet().Program(slot, index);
  }

  // Retires the four layer-blend slots, as a "Layer Blend" change does, and rebuilds.
  void RebuildLayerBlend() {
    for (int level = 0; level < 4; ++level)
      m_controller->ShaderSets().DeleteShaderProgram(&m_controller->LayerProgramSet().Slot(EProgramSlot::LayerBlend, level));
    m_controller->RebuildShaderPrograms();
  }

};

// --- Which programs exist ---

TEST_F(LayerProgramsTest, ARebuildMakesEveryProgramOfTheFamilyAndASecondMakesNothingNew) {
  m_controller->RebuildShaderPrograms();
  std::vector<IShaderProgram*> first;
  for (const auto& [slot, count] : FamilySlots())
    for (int i = 0; i < count; ++i) {
      EXPECT_NE(Slot(slot, i), nullptr) << PigmoraShaderSets::SlotName(PigmoraShaderSets::Position(slot, i));
      first.push_back(Slot(slot, i));
    }
  m_controller->RebuildShaderPrograms();
  std::size_t n = 0;
  for (const auto& [slot, count] : FamilySlots())
    for (int i = 0; i < count; ++i) EXPECT_EQ(Slot(slot, i), first[n++]) << int(slot) << " " << i;
}

TEST_F(LayerProgramsTest, SettingAPhotoBuildsTheFamily) {
  SetPhoto(QuadrantPhoto(8, 6));
  for (const auto& [slot, count] : FamilySlots())
    for (int i = 0; i < count; ++i)
      EXPECT_NE(Slot(slot, i), nullptr) << PigmoraShaderSets::SlotName(PigmoraShaderSets::Position(slot, i));
}

TEST_F(LayerProgramsTest, TheSetOwnsTheFamilysSlotsAndLendsThemToTheShaderSets) {
  auto& sets = m_controller->ShaderSets();
  C::LayerPrograms& programs = m_controller->LayerProgramSet();
  for (const auto& [slot, count] : FamilySlots()) {
    EXPECT_TRUE(programs.Owns(slot)) << int(slot);
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(sets.Lent(PigmoraShaderSets::Position(slot, i))) << int(slot) << " " << i;
      EXPECT_EQ(&sets.Slot(slot, i), &programs.Slot(slot, i)) << int(slot) << " " << i;
    }
  }
  EXPECT_FALSE(programs.Owns(EProgramSlot::PassThru));
  EXPECT_FALSE(programs.Owns(EProgramSlot::HeightMap));
  EXPECT_FALSE(sets.Lent(PigmoraShaderSets::Position(EProgramSlot::PassThru)));

  // The controller's operations answer as the set does.
  m_controller->RebuildShaderPrograms();
  for (const auto& [slot, count] : FamilySlots())
    for (int i = 0; i < count; ++i) EXPECT_EQ(m_controller->Program(slot, i), programs.Program(slot, i));
  for (int value = 0; value <= 25; ++value)
    EXPECT_EQ(C::LayerBlendFunction(value), C::LayerPrograms::BlendFunction(value)) << value;
  A::PaintOnLayersOnly(*m_controller) = true;
  EXPECT_FLOAT_EQ(m_controller->LayerStrengthOffset(), programs.StrengthOffset());
}

TEST_F(LayerProgramsTest, ARetiredSlotIsRebuiltAloneAndTheOthersAreKept) {
  m_controller->RebuildShaderPrograms();
  IShaderProgram* density = Slot(EProgramSlot::SurfaceDensity);
  IShaderProgram* baseMask = Slot(EProgramSlot::BaseLayerMask);
  auto& sets = m_controller->ShaderSets();
  sets.DeleteShaderProgram(&sets.Slot(EProgramSlot::ColorDensity));
  sets.DeleteShaderProgram(&sets.Slot(EProgramSlot::BaseLayerMaskToRed));
  sets.DeleteShaderProgram(&sets.Slot(EProgramSlot::LayerAlpha));
  m_controller->RebuildShaderPrograms();
  // The slots the family is usually guarded by are still filled; the emptied ones are made again anyway.
  EXPECT_EQ(Slot(EProgramSlot::SurfaceDensity), density);
  EXPECT_EQ(Slot(EProgramSlot::BaseLayerMask), baseMask);
  EXPECT_NE(Slot(EProgramSlot::ColorDensity), nullptr);
  EXPECT_NE(Slot(EProgramSlot::BaseLayerMaskToRed), nullptr);
  EXPECT_NE(Slot(EProgramSlot::LayerAlpha), nullptr);
}

TEST_F(LayerProgramsTest, AProgramThatDoesNotCompileLeavesItsSlotEmptyAndIsTriedAgain) {
  // An exponent with no shader literal: the device refuses the text.
  A::PaintOnLayersOnlyExponent(*m_controller) = std::numeric_limits<float>::quiet_NaN();
  {
    CLogCapture log;
    m_controller->RebuildShaderPrograms();
    EXPECT_EQ(Slot(EProgramSlot::SurfaceConstantColor), nullptr);
    EXPECT_GE(log.Count("surface constant colour"), 1);
  }
  EXPECT_NE(Slot(EProgramSlot::ColorDensity), nullptr);
  A::PaintOnLayersOnlyExponent(*m_controller) = 0.04f;
  m_controller->RebuildShaderPrograms();
  ASSERT_NE(Slot(EProgramSlot::SurfaceConstantColor), nullptr);
  EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::SurfaceConstantColor), "uStrength", 0.0f));
}

// --- Layer blend ---

TEST(LayerProgramsBlendMapping, ValuesSelectLinearBurnToLuminosityAndOthersMixPlainly) {
  struct sCase {
    int value;
    Blend mode;
    bool logged;
  };
  const sCase cases[] = {
      {0, Blend::None, false},       {1, Blend::LinearBurn, false}, {2, Blend::Lighten, false},
      {5, Blend::Screen, false},     {14, Blend::Multiply, false},  {21, Blend::Phoenix, false},
      {22, Blend::Hue, false},       {25, Blend::Luminosity, false}, {26, Blend::None, true},
      {27, Blend::None, true},       {-1, Blend::None, true},
  };
  for (const sCase& c : cases) {
    CLogCapture log;
    EXPECT_EQ(C::LayerPrograms::BlendFunction(c.value), c.mode) << c.value;
    EXPECT_EQ(log.Count("has no blend mode"), c.logged ? 1 : 0) << c.value;
  }
  // LinearDodge, the library's first function, is never chosen.
  for (int value = -2; value <= 30; ++value) {
    CLogCapture quiet;
    EXPECT_NE(C::LayerPrograms::BlendFunction(value), Blend::LinearDodge) << value;
  }
}

TEST_F(LayerProgramsTest, EveryLayerBlendValueBuildsOnEveryLevel) {
  for (const bool fetch : FetchVariants()) {
    A::FramebufferFetch(*m_controller) = fetch;
    for (int value = 0; value <= 26; ++value) {
      for (int level = 0; level < 4; ++level) A::Level(*m_controller, level).layerBlend = value;
      Blend mode = Blend::None;
      std::string text;
      {
        CLogCapture quiet;
        mode = C::LayerPrograms::BlendFunction(value);
        text = LayerBlendFragment(*m_controller, value, false, fetch);
      }
      CLogCapture log;
      RebuildLayerBlend();
      // A value with no blend mode is reported once per level built.
      EXPECT_EQ(log.Count("has no blend mode"), value == 26 ? 4 : 0) << value;
      for (int level = 0; level < 4; ++level) {
        IShaderProgram* program = Slot(EProgramSlot::LayerBlend, level);
        ASSERT_NE(program, nullptr) << "value " << value << ", level " << level << ", fetch " << fetch;
        // Only the features level samples a mask; without fetch the base comes from img0.
        EXPECT_EQ(Samples(program, "img2"), level == C::kFeatures) << level;
        EXPECT_EQ(Samples(program, "img0"), !fetch) << level;
        EXPECT_TRUE(Samples(program, "img1")) << level;
      }
      const std::string base = fetch ? "fragColor" : "baseLayer";
      if (mode == Blend::None) {
        EXPECT_FALSE(Contains(text, "blend")) << value;
      } else {
        const std::string call =
            QV::Shaders::CShaderPrograms::FragmentShaderFunctionCallBlend(mode, 3, base + ".rgb", "newLayer.rgb")
                .Text();
        EXPECT_TRUE(Contains(text, "vec3 blended = " + call + ";")) << value << ": " << text;
      }
    }
  }
}

TEST_F(LayerProgramsTest, LayerBlendUniformsAtBuildAndOnEveryRebuild) {
  for (int level = 0; level < 4; ++level) A::Level(*m_controller, level).maskExponent = 1.5f + float(level);
  m_controller->RebuildShaderPrograms();
  for (int level = 0; level < 4; ++level) {
    IShaderProgram* program = Slot(EProgramSlot::LayerBlend, level);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(FloatUniformNear(program, "uStrength", 1.0f));
    EXPECT_TRUE(FloatUniformNear(program, "uStrengthOffset", 1.0f));
    EXPECT_TRUE(FloatUniformNear(program, "uExponent", 1.5f + float(level))) << level;
  }
  // The exponent follows "Mask Exponent" at every rebuild, without a new program.
  IShaderProgram* coarse = Slot(EProgramSlot::LayerBlend, C::kCoarse);
  A::Level(*m_controller, C::kCoarse).maskExponent = 4.0f;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(Slot(EProgramSlot::LayerBlend, C::kCoarse), coarse);
  EXPECT_TRUE(FloatUniformNear(coarse, "uExponent", 4.0f));
}

TEST_F(LayerProgramsTest, ALayerBlendProgramMadeWhilePaintGoesOnLayersOnlyAccumulatesCoverage) {
  EXPECT_FLOAT_EQ(m_controller->LayerProgramSet().StrengthOffset(), 1.0f);
  A::PaintOnLayersOnly(*m_controller) = true;
  EXPECT_FLOAT_EQ(m_controller->LayerProgramSet().StrengthOffset(), 0.0f);
  m_controller->RebuildShaderPrograms();
  for (int level = 0; level < 4; ++level)
    EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::LayerBlend, level), "uStrengthOffset", 0.0f)) << level;
}

TEST_F(LayerProgramsTest, WithFramebufferFetchTheBaseIsTheTargetNotImg0) {
  const std::string withFetch = LayerBlendFragment(*m_controller, 5, false, true);
  ASSERT_FALSE(withFetch.empty());
  EXPECT_FALSE(Contains(withFetch, "img0"));
  EXPECT_TRUE(Contains(withFetch, "inout vec4 fragColor;"));
  EXPECT_TRUE(Contains(withFetch, "blendScreen(fragColor.rgb, newLayer.rgb)"));
  EXPECT_TRUE(Contains(withFetch, "(1.0 - a) * fragColor.a + a + uStrengthOffset"));
  EXPECT_TRUE(Contains(withFetch, "uniform lowp sampler2D img1;"));

  const std::string withoutFetch = LayerBlendFragment(*m_controller, 5, false, false);
  EXPECT_TRUE(Contains(withoutFetch, "uniform lowp sampler2D img0;"));
  EXPECT_TRUE(Contains(withoutFetch, "blendScreen(baseLayer.rgb, newLayer.rgb)"));
  EXPECT_FALSE(Contains(withoutFetch, "inout"));

  // The plain mix has no blend function at all.
  const std::string plain = LayerBlendFragment(*m_controller, 0, true, false);
  EXPECT_FALSE(Contains(plain, "blend"));
  EXPECT_TRUE(Contains(plain, "float mask = texture(img2, vTexture1).r;"));
  EXPECT_TRUE(Contains(plain, "a = a * mask;"));

  // Where the device can fetch, the fetching text is a valid program too.
  if (m_device->ShaderFramebufferFetch()) {
    IShaderProgram* program = nullptr;
    A::PaintOnLayersOnly(*m_controller) = false;
    m_controller->LayerProgramSet().BuildBlend(program, 5, false);
    m_programs.push_back(program);
    EXPECT_NE(program, nullptr);
  }
}

// The layer-blend drawing: base (unit 0) and new layer (unit 1), per value and coverage shaping.
struct sBlendDraw {
  int value;
  float strength;
  float exponent;
  float offset;
};

class LayerProgramsBlendPixels : public LayerProgramsTest, public ::testing::WithParamInterface<sBlendDraw> {};

TEST_P(LayerProgramsBlendPixels, DrawsTheMixOfTheBlendByTheShapedCoverage) {
  const sBlendDraw draw = GetParam();
  const Blend mode = [&] {
    CLogCapture quiet;
    return C::LayerPrograms::BlendFunction(draw.value);
  }();
  for (int level = 0; level < 4; ++level) A::Level(*m_controller, level).layerBlend = draw.value;
  for (const bool fetch : FetchVariants()) {
    A::FramebufferFetch(*m_controller) = fetch;
    {
      CLogCapture quiet;
      RebuildLayerBlend();
    }
    IShaderProgram* program = Slot(EProgramSlot::LayerBlend, C::kFine);
    ASSERT_NE(program, nullptr);
    program->Uniform1f("uStrength", draw.strength);
    program->Uniform1f("uExponent", draw.exponent);
    program->Uniform1f("uStrengthOffset", draw.offset);
    // The base is on unit 0 and, for the fetching program, in the target.
    const auto pixels = Draw(program, {Texture(BasePixel), Texture(LayerPixel)}, BasePixel);
    EXPECT_TRUE(Matches(pixels, [&](int x, int y) {
      const RGBA b = BasePixel(x, y), n = LayerPixel(x, y);
      const double a = 1.0 - std::pow(1.0 - draw.strength * n[3] / 255.0, draw.exponent);
      RGBA out{};
      for (int c = 0; c < 3; ++c) {
        const double base = b[std::size_t(c)] / 255.0, layer = n[std::size_t(c)] / 255.0;
        out[std::size_t(c)] = ToByte((1.0 - a) * base + a * BlendReference(mode, base, layer));
      }
      out[3] = ToByte((1.0 - a) * b[3] / 255.0 + a + draw.offset);
      return out;
    })) << "fetch " << fetch;
  }
}

INSTANTIATE_TEST_SUITE_P(LayerPrograms, LayerProgramsBlendPixels,
                         ::testing::Values(sBlendDraw{0, 1.0f, 1.0f, 0.0f}, sBlendDraw{0, 0.6f, 2.0f, 0.0f},
                                           sBlendDraw{0, 1.0f, 1.0f, 1.0f}, sBlendDraw{1, 1.0f, 1.0f, 0.0f},
                                           sBlendDraw{2, 0.8f, 1.0f, 0.0f}, sBlendDraw{3, 1.0f, 3.0f, 0.0f},
                                           sBlendDraw{5, 1.0f, 1.0f, 0.0f}, sBlendDraw{14, 0.5f, 1.0f, 0.0f},
                                           sBlendDraw{15, 1.0f, 1.0f, 0.0f}, sBlendDraw{16, 1.0f, 2.0f, 0.0f},
                                           sBlendDraw{18, 1.0f, 1.0f, 1.0f}, sBlendDraw{26, 1.0f, 1.0f, 0.0f}));

TEST_F(LayerProgramsTest, AFullyCoveringLayerReplacesTheBaseAndWritesOpaqueAlpha) {
  m_controller->RebuildShaderPrograms();
  IShaderProgram* program = Slot(EProgramSlot::LayerBlend, C::kMedium);
  ASSERT_NE(program, nullptr);
  auto opaqueLayer = [](int x, int y) {
    RGBA p = LayerPixel(x, y);
    p[3] = 255;
    return p;
  };
  const auto pixels = Draw(program, {Texture(BasePixel), Texture(opaqueLayer)}, BasePixel);
  EXPECT_TRUE(Matches(pixels, [&](int x, int y) {
    RGBA p = opaqueLayer(x, y);
    p[3] = 255;
    return p;
  }));
}

TEST_F(LayerProgramsTest, TheFeaturesLevelScalesCoverageByTheMasksRed) {
  m_controller->RebuildShaderPrograms();
  IShaderProgram* program = Slot(EProgramSlot::LayerBlend, C::kFeatures);
  ASSERT_NE(program, nullptr);
  program->Uniform1f("uStrengthOffset", 0.0f);
  const auto pixels = Draw(program, {Texture(BasePixel), Texture(LayerPixel), Texture(MaskPixel)}, BasePixel);
  EXPECT_TRUE(Matches(pixels, [](int x, int y) {
    const RGBA b = BasePixel(x, y), n = LayerPixel(x, y), m = MaskPixel(x, y);
    const double a = n[3] / 255.0 * m[0] / 255.0;
    RGBA out{};
    for (int c = 0; c < 3; ++c)
      out[std::size_t(c)] = ToByte((1.0 - a) * b[std::size_t(c)] / 255.0 + a * n[std::size_t(c)] / 255.0);
    out[3] = ToByte((1.0 - a) * b[3] / 255.0 + a);
    return out;
  }));
}

// --- Alpha programs ---

TEST_F(LayerProgramsTest, AlphaProgramsTakeOrInvertCoverage) {
  m_controller->RebuildShaderPrograms();
  struct sCase {
    EProgramSlot slot;
    bool layerColor;
    bool inverse;
  };
  const sCase cases[] = {{EProgramSlot::LayerInverseAlpha, true, true},
                         {EProgramSlot::LayerAlpha, true, false},
                         {EProgramSlot::InverseAlpha, false, true},
                         {EProgramSlot::Alpha, false, false}};
  for (const sCase& c : cases) {
    IShaderProgram* program = Slot(c.slot);
    ASSERT_NE(program, nullptr);
    const auto pixels = c.layerColor ? Draw(program, {Texture(BasePixel), Texture(LayerPixel)})
                                     : Draw(program, {Texture(LayerPixel)});
    EXPECT_TRUE(Matches(pixels, [&](int x, int y) {
      const int coverage = LayerPixel(x, y)[3];
      const int alpha = c.inverse ? 255 - coverage : coverage;
      const RGBA b = BasePixel(x, y);
      return c.layerColor ? RGBA{b[0], b[1], b[2], alpha} : RGBA{0, 0, 0, alpha};
    })) << int(c.slot);
  }
}

// --- Colour density ---

class LayerProgramsColorDensityPixels : public LayerProgramsTest, public ::testing::WithParamInterface<float> {};

TEST_P(LayerProgramsColorDensityPixels, PullsColourTowardItsSquareAboveOneAndAwayBelow) {
  const float density = GetParam();
  A::ColorDensity(*m_controller) = density;
  m_controller->RebuildShaderPrograms();
  IShaderProgram* program = Slot(EProgramSlot::ColorDensity);
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(FloatUniformNear(program, "uColorDensity", density));
  const auto pixels = Draw(program, {Texture(BasePixel)});
  EXPECT_TRUE(Matches(pixels, [&](int x, int y) {
    const RGBA b = BasePixel(x, y);
    RGBA out{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) {
      const double v = b[std::size_t(c)] / 255.0;
      out[std::size_t(c)] = ToByte(v - (v - v * v) * (density - 1.0));
    }
    return out;
  }));
  if (density == 1.0f) {
    // Density 1 leaves the colour as it is (and makes it opaque).
    EXPECT_TRUE(Matches(pixels, [](int x, int y) {
      RGBA b = BasePixel(x, y);
      b[3] = 255;
      return b;
    }));
  }
}

INSTANTIATE_TEST_SUITE_P(LayerPrograms, LayerProgramsColorDensityPixels,
                         ::testing::Values(0.0f, 0.5f, 1.0f, 1.6f, 2.0f));

// --- Stipple, density, turbulence and constant-colour uniforms ---

TEST_F(LayerProgramsTest, StippleNoiseScaleIsTheWorkingSizeOver256) {
  m_controller->LayerProgramSet().BuildStipple(CIVector2<int>(2560, 1920));
  ASSERT_NE(Slot(EProgramSlot::Stipple), nullptr);
  ASSERT_NE(Slot(EProgramSlot::UniformStipple), nullptr);
  EXPECT_TRUE(UniformIs(Slot(EProgramSlot::Stipple), "uNoiseScale", CVector2<float>(10.0f, 7.5f)));
  EXPECT_TRUE(UniformIs(Slot(EProgramSlot::Stipple), "uNoiseTranslate", CVector2<float>(0.0f, 0.0f)));
  EXPECT_TRUE(UniformIs(Slot(EProgramSlot::UniformStipple), "uNoiseTranslate", CVector2<float>(0.0f, 0.0f)));
}

TEST_F(LayerProgramsTest, WithoutAnImageTheNoiseScaleKeepsTheGeneratorsValue) {
  ASSERT_TRUE(m_controller->LevelSizes().empty());
  m_controller->LayerProgramSet().BuildStipple();
  ASSERT_NE(Slot(EProgramSlot::Stipple), nullptr);
  EXPECT_TRUE(UniformIs(Slot(EProgramSlot::Stipple), "uNoiseScale", CVector2<float>(1.0f, 1.0f)));
}

TEST_F(LayerProgramsTest, APhotoSetsTheNoiseScaleOfItsWorkingSize) {
  SetPhoto(QuadrantPhoto(8, 6));
  ASSERT_FALSE(m_controller->LevelSizes().empty());
  const auto working = m_controller->LevelSizes().front();
  EXPECT_TRUE(UniformIs(Slot(EProgramSlot::Stipple), "uNoiseScale",
                        CVector2<float>(float(working.x) / 256.0f, float(working.y) / 256.0f)));
}

TEST_F(LayerProgramsTest, DensityTurbulenceAndConstantColourUniformsFollowEveryRebuild) {
  m_controller->RebuildShaderPrograms();
  // Construction values: surface 2.0 x global 0.5 x canvas 1.0, density 1, turbulence 0, constant colour
  // white at strength 0.
  EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::SurfaceDensity), "uStrength", 1.0f));
  EXPECT_TRUE(UniformIs(Slot(EProgramSlot::SurfaceDensity), "uTextureTranslate", CVector2<float>(0.0f, 0.0f)));
  EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::ColorDensity), "uColorDensity", 1.0f));
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::Turbulence, i), "uStrength", 0.0f));
  EXPECT_TRUE(UniformIs(Slot(EProgramSlot::SurfaceConstantColor), "uConstantColor",
                        CVector4<float>(1.0f, 1.0f, 1.0f, 0.0f)));
  EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::SurfaceConstantColor), "uStrength", 0.0f));

  A::ColorDensity(*m_controller) = 1.7f;
  A::TurbulenceStrength(*m_controller) = 0.35f;
  A::SurfaceConstantColor(*m_controller) = CVector3<float>(0.25f, 0.5f, 0.75f);
  A::SurfaceConstantColorStrength(*m_controller) = 0.6f;
  m_controller->RebuildShaderPrograms();
  EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::ColorDensity), "uColorDensity", 1.7f));
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::Turbulence, i), "uStrength", 0.35f));
  EXPECT_TRUE(UniformIs(Slot(EProgramSlot::SurfaceConstantColor), "uConstantColor",
                        CVector4<float>(0.25f, 0.5f, 0.75f, 0.0f)));
  EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::SurfaceConstantColor), "uStrength", 0.6f));
}

TEST_F(LayerProgramsTest, ARebuildKeepsTheCanvasStrengthMultiplier) {
  QV::Foundation::CImage texture = QuadrantPhoto(2, 2);
  m_controller->RebuildShaderPrograms();
  m_controller->SetCanvas(&texture, nullptr, CVector3<float>(1, 1, 1), 1.0f, 1.5f, 0.0f);
  EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::SurfaceDensity), "uStrength", 1.5f));
  m_controller->RebuildShaderPrograms();
  EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::SurfaceDensity), "uStrength", 1.5f));
}

TEST_F(LayerProgramsTest, TurbulenceProgramsAreRemadeWithNewSubTileSettings) {
  m_controller->RebuildShaderPrograms();
  auto& subTiles = A::TurbulenceSubTiles(*m_controller);
  subTiles.count = 5;
  subTiles.scaleMethod = 3;
  subTiles.alphaMethod = 2;
  subTiles.alphaExponent = 0.5f;
  A::TurbulenceStrength(*m_controller) = 0.8f;
  auto& sets = m_controller->ShaderSets();
  for (int i = 0; i < 2; ++i) sets.DeleteShaderProgram(&sets.Slot(EProgramSlot::Turbulence, i));
  m_controller->RebuildShaderPrograms();
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(Slot(EProgramSlot::Turbulence, i), nullptr) << i;
    EXPECT_TRUE(FloatUniformNear(Slot(EProgramSlot::Turbulence, i), "uStrength", 0.8f));
  }
  // Only the second one weighs the oriented density by a flat texture (img3).
  EXPECT_FALSE(Samples(Slot(EProgramSlot::Turbulence, 0), "img3"));
  EXPECT_TRUE(Samples(Slot(EProgramSlot::Turbulence, 1), "img3"));
}

// --- Surface constant colour ---

// The constant colour where the coverage (img1's alpha, shaped by "Paint On Layers Only Exponent") is thin.
class LayerProgramsConstantColorPixels : public LayerProgramsTest, public ::testing::WithParamInterface<float> {};

TEST_P(LayerProgramsConstantColorPixels, ShowsTheConstantColourWhereCoverageIsThin) {
  const float exponent = GetParam();
  A::PaintOnLayersOnlyExponent(*m_controller) = exponent;
  A::SurfaceConstantColor(*m_controller) = CVector3<float>(0.2f, 0.4f, 0.6f);
  A::SurfaceConstantColorStrength(*m_controller) = 0.25f;
  m_controller->RebuildShaderPrograms();
  IShaderProgram* program = Slot(EProgramSlot::SurfaceConstantColor);
  ASSERT_NE(program, nullptr);
  // Half the pixels have no coverage at all: an exponent of 0 must leave them uncovered (no pow(a, 0)).
  auto coverage = [](int x, int y) {
    RGBA p = LayerPixel(x, y);
    if ((x + y) % 2 == 1) p[3] = 0;
    return p;
  };
  const auto pixels = Draw(program, {Texture(BasePixel), Texture(coverage)});
  EXPECT_TRUE(Matches(pixels, [&](int x, int y) {
    const RGBA b = BasePixel(x, y);
    const double alpha = coverage(x, y)[3] / 255.0;
    const double a = (exponent != 0.0f ? std::pow(alpha, double(exponent)) : alpha) * 0.75;
    const double constant[3] = {0.2, 0.4, 0.6};
    RGBA out{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c)
      out[std::size_t(c)] = ToByte(a * b[std::size_t(c)] / 255.0 + (1.0 - a) * constant[c]);
    return out;
  })) << "exponent " << exponent;
}

INSTANTIATE_TEST_SUITE_P(LayerPrograms, LayerProgramsConstantColorPixels, ::testing::Values(0.0f, 0.04f, 0.5f));

// --- Base-layer masks ---

TEST_F(LayerProgramsTest, BaseLayerMasksCarryTheirBlendingAndColourMask) {
  m_controller->RebuildShaderPrograms();
  for (EProgramSlot slot : {EProgramSlot::BaseLayerMask, EProgramSlot::BaseLayerMaskRed}) {
    auto* program = dynamic_cast<CShaderProgram*>(Slot(slot));
    ASSERT_NE(program, nullptr);
    const QV::Graphics::sBlending& blending = program->Blending();
    EXPECT_TRUE(blending.enable);
    EXPECT_EQ(blending.colorMask, QV::Graphics::sColorMask{});
    EXPECT_EQ(blending.sourceRGB, EBlendFunctionSeparateSource::One);
    EXPECT_EQ(blending.destinationRGB, EBlendFunctionSeparateDestination::One);
    EXPECT_EQ(blending.sourceAlpha, EBlendFunctionSeparateSource::OneMinusDstAlpha);
    EXPECT_EQ(blending.destinationAlpha, EBlendFunctionSeparateDestination::One);
    EXPECT_EQ(blending.equationRGB, QV::Graphics::EBlendEquationSeparate::Add);
    EXPECT_EQ(blending.equationAlpha, QV::Graphics::EBlendEquationSeparate::Add);
  }
  auto* toRed = dynamic_cast<CShaderProgram*>(Slot(EProgramSlot::BaseLayerMaskToRed));
  ASSERT_NE(toRed, nullptr);
  EXPECT_FALSE(toRed->Blending().enable);
  EXPECT_EQ(toRed->Blending().colorMask, (QV::Graphics::sColorMask{true, false, false, false}));
}

TEST_F(LayerProgramsTest, BaseLayerMasksWriteCoverage) {
  m_controller->RebuildShaderPrograms();
  // Over a cleared target: the blending adds coverage to black and composites alpha under nothing.
  const auto plain = Draw(Slot(EProgramSlot::BaseLayerMask), {Texture(LayerPixel)});
  EXPECT_TRUE(Matches(plain, [](int x, int y) {
    const int a = LayerPixel(x, y)[3];
    return RGBA{a, a, a, a};
  }));
  const auto red = Draw(Slot(EProgramSlot::BaseLayerMaskRed), {Texture(LayerPixel), Texture(MaskPixel)});
  EXPECT_TRUE(Matches(red, [](int x, int y) {
    const int a = LayerPixel(x, y)[3];
    return RGBA{a, a, a, MaskPixel(x, y)[0]};
  }));
  const auto toRed = Draw(Slot(EProgramSlot::BaseLayerMaskToRed), {Texture(LayerPixel)});
  EXPECT_TRUE(Matches(toRed, [](int x, int y) { return RGBA{LayerPixel(x, y)[3], 0, 0, 0}; }));
}

}  // namespace LayerProgramsTests
}  // namespace renderer_testing
