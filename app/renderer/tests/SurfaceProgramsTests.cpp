// The paint surface programs of the painting controller: which programs a rebuild makes, what it sets on
// them, and the pixels of the normal-map, lighting and surface-mask programs the controller writes itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraSurfacePrograms.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CLog.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CUniform.h"

// The parameters the surface programs are built from, where the adjustment setters store them (the set's
// own), and the device limits of the shader sets.
struct SurfaceSettings {
  using C = PigmoraGraphicsController;
  static C::SurfacePrograms::sParameters& Of(C& c) { return c.SurfaceProgramSet().Parameters(); }
  static bool& FixSubTileCenterBug(C& c) { return Of(c).fixSubTileCenterBug; }
  static bool& Impasto(C& c) { return Of(c).impasto; }
  static bool& ImpastoCoversSurface(C& c) { return Of(c).impastoCoversSurface; }
  static float& ShininessCutoff(C& c) { return Of(c).shininessCutoff; }
  static QV::Math::CVector3<float>& LightDirection(C& c) { return Of(c).lightDirection; }
  static float& AmbientLight(C& c) { return Of(c).ambientLight; }
  static float& DiffuseLight(C& c) { return Of(c).diffuseLight; }
  static float& ShininessMaterial(C& c) { return Of(c).shininessMaterial; }
  static float& Shininess(C& c) { return Of(c).shininess; }
  static float& GlobalHeightScale(C& c) { return Of(c).globalHeightScale; }
  static std::array<float, 4>& LayerPaintHeightScale(C& c) { return Of(c).layerPaintHeightScale; }
  static bool& UseSurfaceConstantColor(C& c) { return Of(c).useSurfaceConstantColor; }
  static QV::Math::CVector3<float>& SurfaceConstantColor(C& c) { return Of(c).surfaceConstantColor; }
  static C::sSubTilesSettings& PaintSubTiles(C& c) { return Of(c).paintSubTiles; }
  static C::sSubTilesSettings& DryBrushSubTiles(C& c) { return Of(c).dryBrushSubTiles; }
  static int& MaxVaryings(C& c) { return c.ShaderSets().DeviceLimits().maxVaryingVectors; }
};

namespace renderer_testing {
namespace SurfaceProgramsTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::CShaderProgram;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::CUniformValue;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using QV::Math::CVector3;
using QV::Math::CVector4;
using A = SurfaceSettings;
using Rgba = std::array<double, 4>;
using TexelFunction = std::function<Rgba(int x, int y)>;

// Every slot of the family, with the number of entries.
struct sFamily {
  EProgramSlot slot;
  int count;
};
constexpr sFamily kFamilies[] = {{EProgramSlot::HeightMap, 3},  {EProgramSlot::HeightMapSecond, 3},
                                 {EProgramSlot::SurfaceMask, 1}, {EProgramSlot::NormalMap, 1},
                                 {EProgramSlot::PaintLighting, 1}, {EProgramSlot::DryDabwork, 3}};

// The value last set on a uniform of a program of the OpenGL device; empty when the program has no such
// uniform of that type.
template <typename T>
std::optional<T> UniformValue(IShaderProgram* program, const char* name) {
  const T* value = PendingUniform<T>(program, name);
  return value == nullptr ? std::nullopt : std::optional<T>(*value);
}

::testing::AssertionResult Near(const std::optional<CVector4<float>>& actual, const CVector4<float>& expected,
                                float tolerance = 1e-5f) {
  if (!actual) return ::testing::AssertionFailure() << "no such vec4 uniform";
  const float a[4] = {actual->x, actual->y, actual->z, actual->w};
  const float e[4] = {expected.x, expected.y, expected.z, expected.w};
  for (int i = 0; i < 4; ++i)
    if (std::fabs(a[i] - e[i]) > tolerance)
      return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3]
                                           << "), wanted (" << e[0] << ", " << e[1] << ", " << e[2] << ", " << e[3]
                                           << ")";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Near(const std::optional<CVector2<float>>& actual, const CVector2<float>& expected) {
  return Near(actual ? std::optional<CVector4<float>>(CVector4<float>(actual->x, actual->y, 0.0f, 0.0f))
                     : std::nullopt,
              CVector4<float>(expected.x, expected.y, 0.0f, 0.0f));
}

// The value an 8-bit texture keeps of v.
double Stored8(double v) { return std::lround(std::clamp(v, 0.0, 1.0) * 255.0) / 255.0; }

class SurfaceProgramsTest : public DrawingControllerTest {
protected:

  // The program of an entry of the surface programs' families.
  IShaderProgram* Program(EProgramSlot slot, int index = 0) const {
    return m_controller->SurfaceProgramSet().Program(slot, index);
  }

  // The programs of every slot of the family, in table order.
  std::vector<IShaderProgram*> FamilyPrograms() const {
    std::vector<IShaderProgram*> programs;
    for (const sFamily& family : kFamilies)
      for (int i = 0; i < family.count; ++i) programs.push_back(Program(family.slot, i));
    return programs;
  }

  // Retires a slot as an adjustment setter does; the next rebuild remakes it.
  void Retire(EProgramSlot slot, int index = 0) {
    m_controller->ShaderSets().DeleteShaderProgram(&m_controller->ShaderSets().Slot(slot, index));
  }

  // An 8-bit RGBA texture, texel (x, y) counted from the bottom left.
  ITexture2D* Texture(int width, int height, const TexelFunction& texel) {
    ITexture2D* texture = Target(width, height);
    if (texture == nullptr) return nullptr;
    std::vector<std::uint8_t> data;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (double value : texel(x, y)) data.push_back(std::uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)));
    m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, data.data());
    return texture;
  }

  ITexture2D* Target(int width, int height) {
    ITexture2D* texture = m_device->Texture()->CreateTexture2D(width, height, EPixelFormat::RGBA8, false,
                                                               QV::Graphics::EStorageMode::Private);
    EXPECT_NE(texture, nullptr);
    if (texture != nullptr) m_textures.push_back(texture);
    return texture;
  }

  // One full-screen pass, units bound nearest and clamped.
  void Draw(IShaderProgram* program, ITexture2D* target, const std::vector<ITexture2D*>& units, bool clear = true) {
    ASSERT_NE(program, nullptr);
    ASSERT_NE(target, nullptr);
    QV::Graphics::sRenderPassDescriptor pass;
    pass.clearColorAttachment = clear;
    pass.colorTexture = target;
    m_device->BeginRenderPass(pass);
    const CTextureTemplate nearest(QV::Graphics::ETextureMinMagFilter::Nearest,
                                   QV::Graphics::ETextureMinMagFilter::Nearest, QV::Graphics::ETextureMipFilter::None,
                                   QV::Graphics::ETextureWrap::ClampToEdge, QV::Graphics::ETextureWrap::ClampToEdge);
    for (std::size_t unit = 0; unit < units.size(); ++unit)
      m_device->Bind(unsigned(unit), units[unit], nearest, QV::Graphics::ETextureUnitType::Fragment);
    m_device->Draw(program, m_quad, QV::Graphics::EMode::TriangleStrip);
  }

  // Every texel as values in [0, 1], rows from the bottom.
  std::vector<Rgba> Read(const ITexture2D* texture) {
    const int width = texture->Width(), height = texture->Height();
    std::vector<std::uint8_t> data(std::size_t(width * height * 4));
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, width, height, data.data()));
    std::vector<Rgba> texels(std::size_t(width * height));
    for (std::size_t i = 0; i < data.size(); ++i) texels[i / 4][i % 4] = data[i] / 255.0;
    return texels;
  }

  ::testing::AssertionResult TexelNear(const Rgba& actual, const Rgba& expected, double tolerance, int x, int y) {
    for (int i = 0; i < 4; ++i)
      if (!(std::fabs(actual[std::size_t(i)] - expected[std::size_t(i)]) <= tolerance))
        return ::testing::AssertionFailure()
               << "texel (" << x << ", " << y << ") is (" << actual[0] << ", " << actual[1] << ", " << actual[2]
               << ", " << actual[3] << "), wanted (" << expected[0] << ", " << expected[1] << ", " << expected[2]
               << ", " << expected[3] << ")";
    return ::testing::AssertionSuccess();
  }

};

// --- Which programs a rebuild makes ---

struct sBuildVariant {
  const char* name;
  int dryBrushBlendMode;
  bool fixSubTileCenter;
  bool impasto;
  bool impastoCoversSurface;
  float shininessCutoff;
  int paintMixMethod;
  int subTileCount;
};

void PrintTo(const sBuildVariant& variant, std::ostream* os) { *os << variant.name; }

class SurfaceProgramsVariantTest : public SurfaceProgramsTest, public ::testing::WithParamInterface<sBuildVariant> {};

TEST_P(SurfaceProgramsVariantTest, EveryProgramIsMadeOnceAndASecondRebuildKeepsThem) {
  const sBuildVariant& v = GetParam();
  m_controller->SetDryBrushBlendMode(v.dryBrushBlendMode);
  A::FixSubTileCenterBug(*m_controller) = v.fixSubTileCenter;
  A::Impasto(*m_controller) = v.impasto;
  A::ImpastoCoversSurface(*m_controller) = v.impastoCoversSurface;
  A::ShininessCutoff(*m_controller) = v.shininessCutoff;
  A::PaintSubTiles(*m_controller).mixMethod = v.paintMixMethod;
  A::PaintSubTiles(*m_controller).count = v.subTileCount;
  A::DryBrushSubTiles(*m_controller).count = v.subTileCount;

  m_controller->RebuildShaderPrograms();
  const std::vector<IShaderProgram*> first = FamilyPrograms();
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NE(first[i], nullptr) << "program " << i;
  // The plain and the flat-texture height maps of a layer are different programs.
  for (int layer = 0; layer < 3; ++layer)
    EXPECT_NE(Program(EProgramSlot::HeightMap, layer), Program(EProgramSlot::HeightMapSecond, layer));
  // Only the blend modes that pull toward a constant colour have one.
  const bool constantColor = v.dryBrushBlendMode < 3;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(UniformValue<CVector4<float>>(Program(EProgramSlot::DryDabwork, i), "uConstantColor").has_value(),
              constantColor);

  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(FamilyPrograms(), first);
}

INSTANTIATE_TEST_SUITE_P(
    SurfaceProgramsBuild, SurfaceProgramsVariantTest,
    ::testing::Values(sBuildVariant{"Defaults", 1, false, false, false, 0.0f, 0, 2},
                      sBuildVariant{"MultiplyFixedCenter", 0, true, false, false, 0.0f, 0, 2},
                      sBuildVariant{"InverseImpasto", 2, false, true, false, 0.0f, 1, 3},
                      sBuildVariant{"SecondImageImpastoCovers", 3, true, true, true, 0.3f, 2, 1},
                      sBuildVariant{"ColorBurnCutoff", 4, false, false, true, 0.99f, 0, 8}),
    [](const ::testing::TestParamInfo<sBuildVariant>& info) { return std::string(info.param.name); });

TEST_F(SurfaceProgramsTest, TheSetOwnsTheFamilysSlotsAndLendsThemToTheShaderSets) {
  auto& sets = m_controller->ShaderSets();
  PigmoraGraphicsController::SurfacePrograms& programs = m_controller->SurfaceProgramSet();
  for (const sFamily& family : kFamilies) {
    EXPECT_TRUE(programs.Owns(family.slot)) << int(family.slot);
    for (int i = 0; i < family.count; ++i) {
      EXPECT_TRUE(sets.Lent(PigmoraShaderSets::Position(family.slot, i))) << int(family.slot) << " " << i;
      EXPECT_EQ(&sets.Slot(family.slot, i), &programs.Slot(family.slot, i)) << int(family.slot) << " " << i;
    }
  }
  EXPECT_FALSE(programs.Owns(EProgramSlot::BaseLayerMaskToRed));
  EXPECT_FALSE(programs.Owns(EProgramSlot::GlobalColor));

  // The controller's operations answer as the set does.
  m_controller->RebuildShaderPrograms();
  for (const sFamily& family : kFamilies)
    for (int i = 0; i < family.count; ++i)
      EXPECT_EQ(m_controller->Program(family.slot, i), programs.Program(family.slot, i));
  for (const float cutoff : {0.0f, 0.01f, 0.5f, 0.99f})
    EXPECT_EQ(PigmoraGraphicsController::ShininessCutoffBounds(cutoff),
              PigmoraGraphicsController::SurfacePrograms::ShininessCutoffBounds(cutoff));
}

TEST_F(SurfaceProgramsTest, RetiredProgramsAreRemadeAloneWithTheNewSettings) {
  m_controller->RebuildShaderPrograms();
  const std::vector<IShaderProgram*> before = FamilyPrograms();

  // A new blend mode retires the three dry paint-stroke programs; the impasto switch the normal map.
  m_controller->SetDryBrushBlendMode(3);
  A::Impasto(*m_controller) = true;
  Retire(EProgramSlot::NormalMap);
  m_controller->RebuildShaderPrograms();
  const std::vector<IShaderProgram*> after = FamilyPrograms();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], nullptr) << "program " << i;
  for (int layer = 0; layer < 3; ++layer) {
    EXPECT_EQ(Program(EProgramSlot::HeightMap, layer), before[std::size_t(layer)]);
    EXPECT_EQ(Program(EProgramSlot::HeightMapSecond, layer), before[std::size_t(3 + layer)]);
  }
  EXPECT_EQ(Program(EProgramSlot::SurfaceMask), before[6]);
  EXPECT_EQ(Program(EProgramSlot::PaintLighting), before[8]);
  // The second-image mode has no constant colour.
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(UniformValue<CVector4<float>>(Program(EProgramSlot::DryDabwork, i), "uConstantColor").has_value());
}

TEST_F(SurfaceProgramsTest, ARefusedProgramLeavesItsSlotEmptyAndIsTriedAgain) {
  // No sub-tiles at all and an unknown blend mode: the generators refuse, the rest is built.
  A::PaintSubTiles(*m_controller).count = 0;
  m_controller->SetDryBrushBlendMode(7);
  {
    CLogCapture log;
    m_controller->RebuildShaderPrograms();
    EXPECT_GE(log.Count("CreateDabworkHeightMapShader"), 1);
    EXPECT_GE(log.Count("CreateDryDabworkShader"), 1);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Program(EProgramSlot::HeightMap, i), nullptr);
    EXPECT_EQ(Program(EProgramSlot::HeightMapSecond, i), nullptr);
    EXPECT_EQ(Program(EProgramSlot::DryDabwork, i), nullptr);
  }
  EXPECT_NE(Program(EProgramSlot::SurfaceMask), nullptr);
  EXPECT_NE(Program(EProgramSlot::NormalMap), nullptr);
  EXPECT_NE(Program(EProgramSlot::PaintLighting), nullptr);

  A::PaintSubTiles(*m_controller).count = 2;
  m_controller->SetDryBrushBlendMode(1);
  m_controller->RebuildShaderPrograms();
  for (IShaderProgram* program : FamilyPrograms()) EXPECT_NE(program, nullptr);
}

TEST_F(SurfaceProgramsTest, APhotoConfiguresAndBuildsTheFamily) {
  SetPhoto(QuadrantPhoto(8, 8));
  for (IShaderProgram* program : FamilyPrograms()) EXPECT_NE(program, nullptr);
}

// --- Uniforms ---

TEST_F(SurfaceProgramsTest, BuildingSetsTheInitialUniformsAndTheControllersValues) {
  m_controller->RebuildShaderPrograms();

  IShaderProgram* lighting = Program(EProgramSlot::PaintLighting);
  // (0.46, -0.46, 1.0) normalised.
  EXPECT_TRUE(Near(UniformValue<CVector4<float>>(lighting, "uLightDirection"),
                   CVector4<float>(0.385589f, -0.385589f, 0.838237f, 0.0f), 1e-5f));
  EXPECT_EQ(UniformValue<float>(lighting, "uAmbientLight"), 0.09f);
  EXPECT_EQ(UniformValue<float>(lighting, "uDiffuseLight"), 1.0f);
  EXPECT_EQ(UniformValue<float>(lighting, "uShininessMaterial"), 0.45f);
  EXPECT_EQ(UniformValue<float>(lighting, "uShininess"), 21.8f);

  IShaderProgram* normalMap = Program(EProgramSlot::NormalMap);
  EXPECT_TRUE(Near(UniformValue<CVector2<float>>(normalMap, "uInvTextureDimensions"), CVector2<float>(0.0f, 0.0f)));
  EXPECT_TRUE(Near(UniformValue<CVector4<float>>(normalMap, "uLayerPaintHeightScale"),
                   CVector4<float>(1.0f, 1.0f, 1.0f, 0.3333333f)));
  EXPECT_TRUE(Near(UniformValue<CVector4<float>>(normalMap, "uLayerPaintStrength"),
                   CVector4<float>(1.0f, 1.0f, 1.0f, 0.9f)));
  EXPECT_EQ(UniformValue<float>(normalMap, "uPaintHeightScale"), 1.0f);
  EXPECT_EQ(UniformValue<float>(normalMap, "uSurfaceHeightScale"), 1.0f);
  EXPECT_EQ(UniformValue<float>(normalMap, "uGlobalHeightScale"), 0.36f);

  IShaderProgram* surfaceMask = Program(EProgramSlot::SurfaceMask);
  EXPECT_TRUE(Near(UniformValue<CVector2<float>>(surfaceMask, "uTextureScale"), CVector2<float>(1.0f, 1.0f)));
  EXPECT_TRUE(Near(UniformValue<CVector2<float>>(surfaceMask, "uTextureTranslate"), CVector2<float>(0.0f, 0.0f)));
  const QV::Graphics::sBlending& blending = static_cast<CShaderProgram*>(surfaceMask)->Blending();
  EXPECT_TRUE(blending.enable);
  EXPECT_EQ(blending.sourceRGB, QV::Graphics::EBlendFunctionSeparateSource::One);
  EXPECT_EQ(blending.destinationRGB, QV::Graphics::EBlendFunctionSeparateDestination::One);
  EXPECT_EQ(blending.sourceAlpha, QV::Graphics::EBlendFunctionSeparateSource::One);
  EXPECT_EQ(blending.destinationAlpha, QV::Graphics::EBlendFunctionSeparateDestination::One);
  EXPECT_EQ(blending.colorMask, QV::Graphics::sColorMask{});

  // "Use Surface Constant Color" is on at construction: the canvas colour, white.
  for (int i = 0; i < 3; ++i) {
    IShaderProgram* dry = Program(EProgramSlot::DryDabwork, i);
    EXPECT_TRUE(Near(UniformValue<CVector4<float>>(dry, "uConstantColor"), CVector4<float>(1.0f, 1.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Near(UniformValue<CVector2<float>>(dry, "uDabworkTranslate"), CVector2<float>(0.0f, 0.0f)));
  }
}

TEST_F(SurfaceProgramsTest, EveryRebuildPushesTheCurrentValuesAgain) {
  m_controller->RebuildShaderPrograms();
  // Passes move the textures and the recording changes nothing here: a rebuild puts the origins back.
  for (int layer = 0; layer < 3; ++layer) {
    Program(EProgramSlot::HeightMap, layer)->Uniform2f("uTextureTranslate", CVector2<float>(0.3f, 0.4f));
    Program(EProgramSlot::HeightMapSecond, layer)->Uniform2f("uTextureTranslate", CVector2<float>(0.3f, 0.4f));
  }
  Program(EProgramSlot::SurfaceMask)->Uniform2f("uTextureTranslate", CVector2<float>(0.5f, 0.5f));
  for (int i = 0; i < 3; ++i)
    Program(EProgramSlot::DryDabwork, i)->Uniform2f("uDabworkTranslate", CVector2<float>(0.1f, 0.2f));

  A::LightDirection(*m_controller) = CVector3<float>(0.0f, 3.0f, 4.0f);
  A::AmbientLight(*m_controller) = 0.2f;
  A::DiffuseLight(*m_controller) = 1.5f;
  A::ShininessMaterial(*m_controller) = 0.7f;
  A::Shininess(*m_controller) = 8.0f;
  A::GlobalHeightScale(*m_controller) = 1.25f;
  A::LayerPaintHeightScale(*m_controller) = {0.5f, 2.0f, 3.0f, 4.0f};
  A::UseSurfaceConstantColor(*m_controller) = false;
  m_controller->SetDryBrushConstantColor(CVector3<float>(0.25f, 0.5f, 0.75f));
  const std::vector<IShaderProgram*> programs = FamilyPrograms();

  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(FamilyPrograms(), programs);
  for (int layer = 0; layer < 3; ++layer) {
    EXPECT_TRUE(Near(UniformValue<CVector2<float>>(Program(EProgramSlot::HeightMap, layer), "uTextureTranslate"),
                     CVector2<float>(0.0f, 0.0f)));
    EXPECT_TRUE(
        Near(UniformValue<CVector2<float>>(Program(EProgramSlot::HeightMapSecond, layer), "uTextureTranslate"),
             CVector2<float>(0.0f, 0.0f)));
  }
  EXPECT_TRUE(Near(UniformValue<CVector2<float>>(Program(EProgramSlot::SurfaceMask), "uTextureTranslate"),
                   CVector2<float>(0.0f, 0.0f)));
  for (int i = 0; i < 3; ++i) {
    IShaderProgram* dry = Program(EProgramSlot::DryDabwork, i);
    EXPECT_TRUE(Near(UniformValue<CVector2<float>>(dry, "uDabworkTranslate"), CVector2<float>(0.0f, 0.0f)));
    EXPECT_TRUE(Near(UniformValue<CVector4<float>>(dry, "uConstantColor"), CVector4<float>(0.25f, 0.5f, 0.75f, 0.0f)));
  }
  IShaderProgram* lighting = Program(EProgramSlot::PaintLighting);
  EXPECT_TRUE(Near(UniformValue<CVector4<float>>(lighting, "uLightDirection"), CVector4<float>(0.0f, 0.6f, 0.8f, 0.0f)));
  EXPECT_EQ(UniformValue<float>(lighting, "uAmbientLight"), 0.2f);
  EXPECT_EQ(UniformValue<float>(lighting, "uDiffuseLight"), 1.5f);
  EXPECT_EQ(UniformValue<float>(lighting, "uShininessMaterial"), 0.7f);
  EXPECT_EQ(UniformValue<float>(lighting, "uShininess"), 8.0f);
  IShaderProgram* normalMap = Program(EProgramSlot::NormalMap);
  EXPECT_TRUE(Near(UniformValue<CVector4<float>>(normalMap, "uLayerPaintHeightScale"),
                   CVector4<float>(0.5f, 2.0f, 3.0f, 4.0f)));
  EXPECT_EQ(UniformValue<float>(normalMap, "uGlobalHeightScale"), 1.25f);
}

TEST_F(SurfaceProgramsTest, AZeroLightDirectionIsSentAsZeroNotAsNaN) {
  A::LightDirection(*m_controller) = CVector3<float>(0.0f, 0.0f, 0.0f);
  m_controller->RebuildShaderPrograms();
  EXPECT_TRUE(Near(UniformValue<CVector4<float>>(Program(EProgramSlot::PaintLighting), "uLightDirection"),
                   CVector4<float>(0.0f, 0.0f, 0.0f, 0.0f)));
}

TEST(SurfaceProgramsCutoff, SmoothstepBoundsStayInsideTheUnitInterval) {
  struct sCase {
    float cutoff, lo, hi;
  };
  for (const sCase& c : {sCase{0.01f, 0.0f, 0.035f}, sCase{0.99f, 0.965f, 1.0f}, sCase{0.5f, 0.475f, 0.525f}}) {
    const CVector2<float> bounds = PigmoraGraphicsController::SurfacePrograms::ShininessCutoffBounds(c.cutoff);
    EXPECT_NEAR(bounds.x, c.lo, 1e-6f) << c.cutoff;
    EXPECT_NEAR(bounds.y, c.hi, 1e-6f) << c.cutoff;
  }
}

// --- Pixels of the controller's own programs ---

// The lighting program on the CPU: colour c and the stored normal texel n (alpha the paint coverage).
Rgba ExpectedLighting(const Rgba& c, const Rgba& stored, CVector3<float> light, double ambient, double diffuseLight,
                      double material, double surface, double shininessPower, float cutoff) {
  light.Normalize();
  const double l[3] = {light.x, light.y, light.z};
  double n[4] = {2.0 * stored[0] - 1.0, 2.0 * stored[1] - 1.0, 2.0 * stored[2] - 1.0, stored[3]};
  const double theDot = diffuseLight * (n[0] * l[0] + n[1] * l[1] + n[2] * l[2]);
  const double diffuse = std::max(0.0, theDot);
  double specular = 0.0;
  if (theDot > 0.0) {
    const double nl = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    const double rz = -l[2] + 2.0 * nl * n[2];  // reflect(-l, n).z
    const double anotherDot = std::max(rz, 0.0);
    if (cutoff > 0.0f) {
      const CVector2<float> b = PigmoraGraphicsController::SurfacePrograms::ShininessCutoffBounds(cutoff);
      const double t = std::clamp((n[3] - b.x) / (b.y - b.x), 0.0, 1.0);
      n[3] *= t * t * (3.0 - 2.0 * t);
    }
    const double shininess = (1.0 - n[3]) * surface + n[3] * material;
    specular = anotherDot > 0.0 ? shininess * std::pow(anotherDot, shininessPower) : 0.0;
  }
  const double k = std::min(ambient + diffuse, 1.0);
  return {std::min(c[0] * k + specular, 1.0), std::min(c[1] * k + specular, 1.0), std::min(c[2] * k + specular, 1.0),
          1.0};
}

struct sLightingCase {
  const char* name;
  CVector3<float> light;
  double coverage;  // the normal texel's alpha
  double surfaceShininess;
  float cutoff;
};

void PrintTo(const sLightingCase& lighting, std::ostream* os) { *os << lighting.name; }

class SurfaceProgramsLightingTest : public SurfaceProgramsTest,
                                    public ::testing::WithParamInterface<sLightingCase> {};

TEST_P(SurfaceProgramsLightingTest, AFlatNormalGivesAmbientPlusDiffusePlusSpecular) {
  const sLightingCase& c = GetParam();
  A::LightDirection(*m_controller) = c.light;
  A::ShininessCutoff(*m_controller) = c.cutoff;
  m_controller->RebuildShaderPrograms();
  IShaderProgram* lighting = Program(EProgramSlot::PaintLighting);
  ASSERT_NE(lighting, nullptr);
  lighting->Uniform1f("uShininessSurface", float(c.surfaceShininess));

  const Rgba color{200 / 255.0, 100 / 255.0, 50 / 255.0, 1.0};
  // A flat height: the normal (0, 0, 1) as the normal map stores it.
  const Rgba normal{Stored8(0.5), Stored8(0.5), 1.0, Stored8(c.coverage)};
  ITexture2D* target = Target(2, 2);
  Draw(lighting, target, {Texture(2, 2, [&](int, int) { return color; }), Texture(2, 2, [&](int, int) { return normal; })});
  const Rgba expected = ExpectedLighting(color, normal, c.light, 0.09, 1.0, 0.45, c.surfaceShininess, 21.8, c.cutoff);
  const std::vector<Rgba> texels = Read(target);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(TexelNear(texels[std::size_t(i)], expected, 2.0 / 255.0, i % 2, i / 2));
}

INSTANTIATE_TEST_SUITE_P(
    SurfaceProgramsLighting, SurfaceProgramsLightingTest,
    ::testing::Values(
        // Uncovered canvas of no shininess: ambient and diffuse only.
        sLightingCase{"CanvasWithoutShine", CVector3<float>(0.46f, -0.46f, 1.0f), 0.0, 0.0, 0.0f},
        sLightingCase{"FullyPainted", CVector3<float>(0.46f, -0.46f, 1.0f), 1.0, 0.0, 0.0f},
        sLightingCase{"LightFromTheViewer", CVector3<float>(0.0f, 0.0f, 1.0f), 1.0, 0.3, 0.0f},
        sLightingCase{"GrazingLight", CVector3<float>(1.0f, 0.0f, 0.0f), 1.0, 0.3, 0.0f},
        // Below the cutoff the paint shines as the canvas; above it as paint.
        sLightingCase{"BelowTheCutoff", CVector3<float>(0.0f, 0.0f, 1.0f), 0.4, 0.1, 0.5f},
        sLightingCase{"AboveTheCutoff", CVector3<float>(0.0f, 0.0f, 1.0f), 0.6, 0.1, 0.5f},
        sLightingCase{"NoLightDirection", CVector3<float>(0.0f, 0.0f, 0.0f), 1.0, 0.3, 0.0f}),
    [](const ::testing::TestParamInfo<sLightingCase>& info) { return std::string(info.param.name); });

TEST_F(SurfaceProgramsTest, NoShininessPowerGivesNoHighlightWhereTheReflectionMissesTheViewer) {
  // The light reaches the paint (n.l > 0) but its reflection points away from the viewer (r.z < 0), where
  // pow(0, 0) would have no value.
  A::LightDirection(*m_controller) = CVector3<float>(1.0f, 0.0f, 0.0f);
  A::Shininess(*m_controller) = 0.0f;
  m_controller->RebuildShaderPrograms();
  IShaderProgram* lighting = Program(EProgramSlot::PaintLighting);
  ASSERT_NE(lighting, nullptr);
  const Rgba color{0.4, 0.4, 0.4, 1.0};
  // The normal (1, 0, -1): n.l = 1, r.z = 2 (n.l) n.z = -2.
  const Rgba normal{1.0, Stored8(0.5), 0.0, 1.0};
  ITexture2D* target = Target(1, 1);
  Draw(lighting, target, {Texture(1, 1, [&](int, int) { return color; }), Texture(1, 1, [&](int, int) { return normal; })});
  const Rgba expected = ExpectedLighting(color, normal, CVector3<float>(1.0f, 0.0f, 0.0f), 0.09, 1.0, 0.45, 0.0, 0.0,
                                         0.0f);
  EXPECT_TRUE(TexelNear(Read(target)[0], expected, 2.0 / 255.0, 0, 0));
}

// The normal map on the CPU at texel (x, y) of width x height inputs, sampled nearest and clamped.
struct sNormalMapInputs {
  TexelFunction heights, coverage, paint, signature;
  bool impasto = false, coversSurface = false;
  double paintHeightScale = 1.0, surfaceHeightScale = 0.0, globalHeightScale = 0.36;
  std::array<double, 4> layerHeightScale{1.0, 1.0, 1.0, 1.0 / 3.0};
  std::array<double, 4> layerStrength{1.0, 1.0, 1.0, 0.9};
};

constexpr int kOffsets[9][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0, 0}};

Rgba ExpectedNormal(const sNormalMapInputs& in, int x, int y, int width, int height) {
  auto at = [&](const TexelFunction& f, int k) {
    Rgba t = f(std::clamp(x + kOffsets[k][0], 0, width - 1), std::clamp(y + kOffsets[k][1], 0, height - 1));
    for (double& v : t) v = Stored8(v);
    return t;
  };
  auto mystery = [&](std::array<double, 3> blm) {
    std::array<double, 3> m = blm;
    if (!in.impasto) {
      const double k0 = blm[2] * (1.0 - blm[1]), k1 = 1.0 - blm[0];
      m = {blm[0], k1 * blm[1], k1 * k0};
    }
    for (int i = 0; i < 3; ++i) m[std::size_t(i)] *= in.layerHeightScale[std::size_t(i)];
    return m;
  };
  auto derivative = [](const std::array<double, 8>& h) {
    return std::array<double, 2>{0.183 * (h[0] + h[1] - h[2] - h[3]) + 0.634 * (h[4] - h[5]),
                                 0.183 * (h[2] + h[0] - h[3] - h[1]) + 0.634 * (h[6] - h[7])};
  };
  const Rgba cov = at(in.coverage, 8);
  std::array<double, 3> blm{cov[0] * in.layerStrength[0], cov[1] * in.layerStrength[1], cov[2] * in.layerStrength[2]};
  const double bl = at(in.paint, 8)[3];
  const Rgba smh = at(in.signature, 8);
  const std::array<double, 3> m = mystery(blm);
  const std::array<double, 3> mSig = mystery({in.layerStrength[0], in.layerStrength[1], in.layerStrength[2]});
  const double abc = in.layerHeightScale[3] * (mSig[0] + mSig[1] + mSig[2]);
  std::array<double, 8> paint{}, signature{}, surface{};
  for (int k = 0; k < 8; ++k) {
    const Rgba h = at(in.heights, k);
    paint[std::size_t(k)] = m[0] * h[0] + m[1] * h[1] + m[2] * h[2];
    surface[std::size_t(k)] = h[3];
    signature[std::size_t(k)] = at(in.signature, k)[1] * abc;
  }
  std::array<double, 2> s = derivative(paint);
  for (double& v : s) v *= std::pow(bl, 0.3) * in.paintHeightScale;
  const std::array<double, 2> sSignature = derivative(signature);
  const double t = smh[0] * in.layerStrength[3];
  for (int i = 0; i < 2; ++i) s[std::size_t(i)] = s[std::size_t(i)] * (1.0 - t) + sSignature[std::size_t(i)] * t;
  const std::array<double, 2> sSurface = derivative(surface);
  const double surfaceWeight = in.impasto && in.coversSurface
                                   ? (1.0 - std::min(blm[0] + blm[1] + blm[2], 1.0)) * in.surfaceHeightScale
                                   : in.surfaceHeightScale;
  for (int i = 0; i < 2; ++i) s[std::size_t(i)] += surfaceWeight * sSurface[std::size_t(i)];
  double n[3] = {s[0], s[1], in.globalHeightScale};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0.0)
    for (double& v : n) v /= length;
  else
    n[0] = 0.0, n[1] = 0.0, n[2] = 1.0;
  return {0.5 * n[0] + 0.5, 0.5 * n[1] + 0.5, 0.5 * n[2] + 0.5, std::max(bl, smh[0])};
}

struct sNormalMapCase {
  const char* name;
  sNormalMapInputs inputs;
  // The device's varying limit when 0; a smaller one makes the fragment stage compute the coordinates
  // that do not travel as varyings.
  int varyingLimit = 0;
};

// Heights with a slope in one layer channel (or the canvas) along x, flat elsewhere.
TexelFunction SlopeIn(int channel) {
  return [channel](int x, int) {
    Rgba h{0.5, 0.2, 0.1, 0.5};
    h[std::size_t(channel)] = 0.1 + 0.15 * x;
    return h;
  };
}
TexelFunction Constant(Rgba value) {
  return [value](int, int) { return value; };
}

sNormalMapInputs Inputs(TexelFunction heights, Rgba coverage, double paint, TexelFunction signature, bool impasto,
                        bool covers, double surfaceScale, double globalScale = 0.36) {
  sNormalMapInputs in;
  in.heights = std::move(heights);
  in.coverage = Constant(coverage);
  in.paint = Constant({0.0, 0.0, 0.0, paint});
  in.signature = std::move(signature);
  in.impasto = impasto;
  in.coversSurface = covers;
  in.surfaceHeightScale = surfaceScale;
  in.globalHeightScale = globalScale;
  return in;
}

const TexelFunction kNoSignature = Constant({0.0, 0.0, 0.0, 0.0});

void PrintTo(const sNormalMapCase& normalMap, std::ostream* os) { *os << normalMap.name; }

class SurfaceProgramsNormalMapTest : public SurfaceProgramsTest,
                                     public ::testing::WithParamInterface<sNormalMapCase> {};

TEST_P(SurfaceProgramsNormalMapTest, NormalsFollowTheWeightedHeights) {
  const sNormalMapInputs& in = GetParam().inputs;
  if (GetParam().varyingLimit > 0) A::MaxVaryings(*m_controller) = GetParam().varyingLimit;
  IShaderProgram* program = nullptr;
  m_controller->SurfaceProgramSet().BuildNormalMap(program, in.impasto, in.coversSurface);
  ASSERT_NE(program, nullptr);
  m_programs.push_back(program);
  constexpr int w = 4, h = 4;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / w, 1.0f / h));
  program->Uniform1f("uPaintHeightScale", float(in.paintHeightScale));
  program->Uniform1f("uSurfaceHeightScale", float(in.surfaceHeightScale));
  program->Uniform1f("uGlobalHeightScale", float(in.globalHeightScale));
  program->Uniform4f("uLayerPaintHeightScale",
                     CVector4<float>(float(in.layerHeightScale[0]), float(in.layerHeightScale[1]),
                                     float(in.layerHeightScale[2]), float(in.layerHeightScale[3])));
  program->Uniform4f("uLayerPaintStrength", CVector4<float>(float(in.layerStrength[0]), float(in.layerStrength[1]),
                                                            float(in.layerStrength[2]), float(in.layerStrength[3])));
  ITexture2D* target = Target(w, h);
  Draw(program, target,
       {Texture(w, h, in.heights), Texture(w, h, in.coverage), Texture(w, h, in.paint), Texture(w, h, in.signature)});
  const std::vector<Rgba> texels = Read(target);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_TRUE(TexelNear(texels[std::size_t(y * w + x)], ExpectedNormal(in, x, y, w, h), 2.0 / 255.0, x, y));
}

INSTANTIATE_TEST_SUITE_P(
    SurfaceProgramsNormalMap, SurfaceProgramsNormalMapTest,
    ::testing::Values(
        // A flat painting faces the viewer; its alpha is the larger coverage, paint or signature.
        sNormalMapCase{"FlatPaintCoverageWins", Inputs(Constant({0.5, 0.5, 0.5, 0.5}), {1.0, 1.0, 1.0, 1.0}, 0.8,
                                                       Constant({0.3, 0.0, 0.0, 0.0}), false, false, 1.0)},
        sNormalMapCase{"FlatSignatureCoverageWins", Inputs(Constant({0.5, 0.5, 0.5, 0.5}), {1.0, 1.0, 1.0, 1.0},
                                                           0.2, Constant({0.7, 0.0, 0.0, 0.0}), false, false, 1.0)},
        // Without impasto a texel fully covered by the Fine layer ignores the Medium and Coarse heights.
        sNormalMapCase{"FineCoverHidesMediumSlope",
                       Inputs(SlopeIn(1), {1.0, 1.0, 1.0, 1.0}, 1.0, kNoSignature, false, false, 0.0)},
        sNormalMapCase{"FineCoverHidesCoarseSlope",
                       Inputs(SlopeIn(2), {1.0, 0.0, 1.0, 1.0}, 1.0, kNoSignature, false, false, 0.0)},
        sNormalMapCase{"FineSlopeShows", Inputs(SlopeIn(0), {1.0, 1.0, 1.0, 1.0}, 1.0, kNoSignature, false, false, 0.0)},
        sNormalMapCase{"ImpastoAddsEveryLayer",
                       Inputs(SlopeIn(1), {1.0, 1.0, 1.0, 1.0}, 1.0, kNoSignature, true, false, 0.0)},
        sNormalMapCase{"PartialCoverage", Inputs(SlopeIn(2), {0.4, 0.6, 0.8, 1.0}, 0.5, kNoSignature, false, false, 0.0)},
        // The canvas relief: always added without impasto, hidden under paint when impasto covers it.
        sNormalMapCase{"CanvasReliefAdded", Inputs(SlopeIn(3), {0.6, 0.6, 0.0, 1.0}, 1.0, kNoSignature, true, false, 1.0)},
        sNormalMapCase{"CanvasReliefCovered",
                       Inputs(SlopeIn(3), {0.6, 0.6, 0.0, 1.0}, 1.0, kNoSignature, true, true, 1.0)},
        sNormalMapCase{"CanvasReliefUncovered",
                       Inputs(SlopeIn(3), {0.2, 0.2, 0.0, 1.0}, 1.0, kNoSignature, true, true, 1.0)},
        // The signature's own slope replaces the paint's where it lies.
        sNormalMapCase{"SignatureSlope", Inputs(Constant({0.5, 0.5, 0.5, 0.5}), {1.0, 0.0, 0.0, 1.0}, 0.5,
                                                [](int x, int) { return Rgba{1.0, 0.2 * x, 0.0, 0.0}; }, false, false,
                                                0.0)},
        // No height at all and no global height: the normal still faces the viewer.
        sNormalMapCase{"FlatWithoutGlobalHeight", Inputs(Constant({0.5, 0.5, 0.5, 0.5}), {1.0, 1.0, 1.0, 1.0}, 1.0,
                                                         kNoSignature, false, false, 1.0, 0.0)},
        sNormalMapCase{"FewVaryings",
                       Inputs(SlopeIn(0), {1.0, 0.0, 0.0, 1.0}, 1.0, [](int, int y) { return Rgba{0.5, 0.1 * y, 0, 0}; },
                              false, false, 1.0),
                       3},
        sNormalMapCase{"OneVarying",
                       Inputs(SlopeIn(3), {0.3, 0.5, 0.0, 1.0}, 0.6, kNoSignature, true, true, 1.0), 1}),
    [](const ::testing::TestParamInfo<sNormalMapCase>& info) { return std::string(info.param.name); });

TEST_F(SurfaceProgramsTest, TheSurfaceMaskAddsTheUncoveredCanvas) {
  m_controller->RebuildShaderPrograms();
  IShaderProgram* mask = Program(EProgramSlot::SurfaceMask);
  ASSERT_NE(mask, nullptr);
  ITexture2D* layer = Texture(2, 2, [](int x, int) { return Rgba{0.9, 0.9, 0.9, x == 0 ? 0.75 : 1.0}; });
  ITexture2D* target = Target(2, 2);
  Draw(mask, target, {layer});
  Draw(mask, target, {layer}, false);
  const std::vector<Rgba> texels = Read(target);
  for (int i = 0; i < 4; ++i) {
    const double uncovered = i % 2 == 0 ? 2.0 * Stored8(0.25) : 0.0;
    EXPECT_TRUE(TexelNear(texels[std::size_t(i)], Rgba{0.0, 0.0, 0.0, uncovered}, 2.0 / 255.0, i % 2, i / 2));
  }
}

}  // namespace SurfaceProgramsTests
}  // namespace renderer_testing
