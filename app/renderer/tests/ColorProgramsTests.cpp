// The colour and transparency programs of the painting controller: which are generated and cached, the uniforms set at
// build and on every rebuild, and what the programs draw on the real device.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/renderer/PigmoraColorPrograms.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/QVRender.h"

// The parameters these programs are built from, where the adjustment setters store them: the colour set's
// own, the levels' colours and the device limits of the shader sets.
struct ColorSettings {
  using C = PigmoraGraphicsController;
  static C::ColorPrograms::sParameters& Of(C& c) { return c.ColorProgramSet().Parameters(); }
  static float& PurpleCutoff(C& c) { return Of(c).purpleCutoff; }
  static float& PurpleMix(C& c) { return Of(c).purpleMix; }
  static bool& GlobalExponentialSaturation(C& c) { return Of(c).globalExponentialSaturation; }
  static float& GlobalSaturation(C& c) { return Of(c).globalSaturation; }
  static float& GlobalBrightness(C& c) { return Of(c).globalBrightness; }
  static float& GlobalVibrancy(C& c) { return Of(c).globalVibrancy; }
  static QV::Math::CVector3<float>& LevelHSV(C& c, int level) { return c.MutableMaskLevel(level).hsv; }
  static bool& FramebufferFetch(C& c) { return c.ShaderSets().DeviceLimits().framebufferFetch; }
};

namespace ColorProgramsTests {

using QV::Foundation::CColor;
using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Graphics::EDataType;
using QV::Graphics::EMode;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ETextureUnitType;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::sRenderPassDescriptor;
using QV::Math::CVector3;
using renderer_testing::QuadrantPhoto;
using A = ColorSettings;

using Pixel = std::array<int, 4>;

struct sSlot {
  EProgramSlot family;
  int index;
};

// Every slot this family fills.
const std::vector<sSlot> kFamilySlots = {
    {EProgramSlot::Purple, 0},       {EProgramSlot::GlobalColor, 0},  {EProgramSlot::LevelColor, 0},
    {EProgramSlot::LevelColor, 1},   {EProgramSlot::LevelColor, 2},   {EProgramSlot::LevelColor, 3},
    {EProgramSlot::Submask, 0},      {EProgramSlot::SubmaskPair, 0},  {EProgramSlot::SubmaskAlpha, 0},
    {EProgramSlot::SubmaskAlpha, 1}, {EProgramSlot::SubmaskAlpha, 2},
};

int ToByte(float value) { return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance = 2) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "rgba(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3] << "), wanted rgba("
             << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
  return ::testing::AssertionSuccess();
}

class ColorProgramsTest : public renderer_testing::DrawingControllerTest {
protected:

  // The program of a slot: the colour programs' own, and the colour cast (not of their families) from the
  // controller.
  IShaderProgram* Program(EProgramSlot family, int index = 0) const {
    PigmoraGraphicsController::ColorPrograms& programs = m_controller->ColorProgramSet();
    return programs.Owns(family) ? programs.Program(family, index) : m_controller->Program(family, index);
  }

  std::vector<IShaderProgram*> FamilyPrograms() const {
    std::vector<IShaderProgram*> programs;
    for (const sSlot& slot : kFamilySlots) programs.push_back(Program(slot.family, slot.index));
    return programs;
  }

  // Retires a slot as an adjustment setter does; the next rebuild makes it again.
  void Retire(EProgramSlot family, int index = 0) {
    m_controller->ShaderSets().DeleteShaderProgram(&m_controller->ShaderSets().Slot(family, index));
  }


  // One draw of program over the whole target with the inputs on units 0, 1, 2.
  void Draw(IShaderProgram* program, ITexture2D* target, std::initializer_list<ITexture2D*> inputs, bool clear) {
    sRenderPassDescriptor descriptor;
    descriptor.clearColorAttachment = clear;
    descriptor.colorTexture = target;
    m_device->BeginRenderPass(descriptor);
    unsigned unit = 0;
    for (ITexture2D* input : inputs)
      m_device->Bind(unit++, input, QV::Shaders::CRender::NearestTemplate(), ETextureUnitType::Fragment);
    m_device->Draw(program, m_quad, EMode::TriangleStrip);
  }


  // Draws one row of texels through program and reads the result back.
  std::vector<Pixel> DrawRow(IShaderProgram* program, const std::vector<Pixel>& texels) {
    const int n = int(texels.size());
    ITexture2D* input = Texture(n, 1, texels);
    ITexture2D* target = Texture(n, 1, std::vector<Pixel>(texels.size(), Pixel{0, 0, 0, 0}));
    Draw(program, target, {input}, true);
    return Read(target);
  }

  void SetSmallPhoto(int displayP3 = 0) { SetPhoto(QuadrantPhoto(8, 8), 0, displayP3); }

};

// --- Generation and caching ---

TEST_F(ColorProgramsTest, EveryProgramIsGeneratedForBothColourSpacesAndASecondRebuildMakesNothingNew) {
  for (int displayP3 : {0, 1}) {
    SCOPED_TRACE(displayP3 == 1 ? "Display P3" : "sRGB");
    // A fresh controller for each colour space, as a new photo of another space would get its programs.
    delete m_controller;
    m_controller = new PigmoraGraphicsController();
    A::FramebufferFetch(*m_controller) = false;
    SetSmallPhoto(displayP3);
    ASSERT_EQ(m_controller->DisplayP3(), displayP3);
    const std::vector<IShaderProgram*> first = FamilyPrograms();
    for (std::size_t i = 0; i < first.size(); ++i)
      EXPECT_NE(first[i], nullptr) << PigmoraShaderSets::SlotName(
          PigmoraShaderSets::Position(kFamilySlots[i].family, kFamilySlots[i].index));
    m_controller->RebuildShaderPrograms();
    EXPECT_EQ(FamilyPrograms(), first);
  }
}

TEST_F(ColorProgramsTest, ARetiredSlotIsMadeAgainAndTheOthersAreKept) {
  SetSmallPhoto();
  const std::vector<IShaderProgram*> before = FamilyPrograms();
  // Each of these slots on its own: the colour cast, a level program and a submask program.
  for (sSlot retired : {sSlot{EProgramSlot::Purple, 0}, sSlot{EProgramSlot::LevelColor, 2},
                        sSlot{EProgramSlot::SubmaskPair, 0}, sSlot{EProgramSlot::SubmaskAlpha, 2}}) {
    Retire(retired.family, retired.index);
    m_controller->RebuildShaderPrograms();
    EXPECT_NE(Program(retired.family, retired.index), nullptr);
  }
  const std::vector<IShaderProgram*> after = FamilyPrograms();
  for (std::size_t i = 0; i < after.size(); ++i) {
    const sSlot& slot = kFamilySlots[i];
    const bool retired =
        slot.family == EProgramSlot::Purple || (slot.family == EProgramSlot::LevelColor && slot.index == 2) ||
        slot.family == EProgramSlot::SubmaskPair || (slot.family == EProgramSlot::SubmaskAlpha && slot.index == 2);
    if (!retired) {
      EXPECT_EQ(after[i], before[i]) << i;
    }
  }
}

TEST_F(ColorProgramsTest, RecreatePurpleShaderFillsAnEmptySlotAndKeepsAFilledOne) {
  SetSmallPhoto();
  IShaderProgram* filled = Program(EProgramSlot::Purple);
  ASSERT_NE(filled, nullptr);
  m_controller->RecreatePurpleShader();
  EXPECT_EQ(Program(EProgramSlot::Purple), filled);
  Retire(EProgramSlot::Purple);
  m_controller->ShaderSets().DeletePendingPrograms();
  ASSERT_EQ(Program(EProgramSlot::Purple), nullptr);
  m_controller->RecreatePurpleShader();
  EXPECT_NE(Program(EProgramSlot::Purple), nullptr);
}

TEST_F(ColorProgramsTest, TheColourAdjustmentStagesHaveProgramsOnlyWhileAFeatureIsInUse) {
  for (bool fetch : {false, true}) {
    if (fetch && !m_device->ShaderFramebufferFetch()) continue;
    SCOPED_TRACE(fetch ? "framebuffer fetch" : "no framebuffer fetch");
    delete m_controller;
    m_controller = new PigmoraGraphicsController();
    A::FramebufferFetch(*m_controller) = fetch;
    SetSmallPhoto();
    EXPECT_EQ(Program(EProgramSlot::ColorAdjustment, 0), nullptr);
    EXPECT_EQ(Program(EProgramSlot::ColorAdjustment, 1), nullptr);
    m_controller->ColorAdjustments(0).DecodeAdjustmentGrayscaleEnable(1.0f);
    m_controller->ColorAdjustments(1).DecodeAdjustmentGrayscaleEnable(1.0f);
    m_controller->RebuildShaderPrograms();
    IShaderProgram* first = Program(EProgramSlot::ColorAdjustment, 0);
    IShaderProgram* second = Program(EProgramSlot::ColorAdjustment, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    m_controller->RebuildShaderPrograms();
    EXPECT_EQ(Program(EProgramSlot::ColorAdjustment, 0), first);
    EXPECT_EQ(Program(EProgramSlot::ColorAdjustment, 1), second);

    // The stage greys its input: img0, or with framebuffer fetch the target's own colour.
    const std::vector<Pixel> red = {{255, 0, 0, 255}};
    ITexture2D* target = Texture(1, 1, fetch ? red : std::vector<Pixel>{{0, 0, 0, 0}});
    Draw(first, target, {Texture(1, 1, red)}, false);
    const Pixel out = Read(target)[0];
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[1], out[2]);
    // The sRGB luminance of red, encoded: about 0.5.
    EXPECT_NEAR(out[0], 127, 3);
  }
}

// --- Colour cast ---

struct sPurpleCase {
  const char* name;
  int displayP3;
  float cutoff;
  float mix;
};

class ColorProgramsPurpleTest : public ColorProgramsTest, public ::testing::WithParamInterface<sPurpleCase> {};

// What the colour cast makes of one texel, computed on the CPU from the same colour science.
Pixel ExpectedPurple(const Pixel& in, const sPurpleCase& c) {
  const float a = float(in[3]) / 255.0f;
  if (!(a < c.cutoff)) return in;
  CVector3<float> lab;
  CColor::SRGBToLab(false, false, CColor::D65, CVector3<float>(135 / 255.0f, 31 / 255.0f, 120 / 255.0f), lab);
  CVector3<float> pMin, pCut;
  CColor::LabToSRGB(false, false, CColor::D65, CVector3<float>(std::min(c.cutoff, 0.01f), lab.y, lab.z), pMin);
  CColor::LabToSRGB(false, false, CColor::D65, CVector3<float>(c.cutoff, lab.y, lab.z), pCut);
  if (c.displayP3 == 1) {
    CColor::SRGBToDisplayP3(false, false, CColor::D50, CVector3<float>(pMin), pMin);
    CColor::SRGBToDisplayP3(false, false, CColor::D50, CVector3<float>(pCut), pCut);
  }
  const float k = a / c.cutoff;
  const float st = c.mix * (1.0f - std::pow(k, 0.4f));
  const CVector3<float> purple = pMin + (pCut - pMin) * k;
  const CVector3<float> rgb(float(in[0]) / 255.0f, float(in[1]) / 255.0f, float(in[2]) / 255.0f);
  const CVector3<float> out = purple * st + rgb * (1.0f - st);
  float gray = 0.0f;
  if (c.displayP3 == 1) {
    float y = 0.0f;
    CColor::DisplayP3ToLinearY(false, CColor::D65, out, y);
    CColor::LinearToNonlinearToneCurve(false, std::clamp(y, 0.0f, 1.0f), gray);
  } else {
    gray = 0.299f * out.x + 0.587f * out.y + 0.114f * out.z;
  }
  return {ToByte(out.x), ToByte(out.y), ToByte(out.z), ToByte(gray)};
}

TEST_P(ColorProgramsPurpleTest, ThinPaintIsTintedTowardPurpleAndItsAlphaBecomesItsGray) {
  const sPurpleCase& c = GetParam();
  A::PurpleCutoff(*m_controller) = c.cutoff;
  A::PurpleMix(*m_controller) = c.mix;
  SetSmallPhoto(c.displayP3);
  IShaderProgram* program = Program(EProgramSlot::Purple);
  ASSERT_NE(program, nullptr);
  // Opaque, just at the cutoff (13/255 > 0.05), transparent, and a little coverage.
  const std::vector<Pixel> in = {{200, 100, 50, 255}, {200, 100, 50, 13}, {0, 230, 0, 0}, {100, 150, 200, 6}};
  const std::vector<Pixel> out = DrawRow(program, in);
  for (std::size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(Near(out[i], ExpectedPurple(in[i], c))) << "texel " << i;
}

INSTANTIATE_TEST_SUITE_P(
    ColorProgramsCutoffMixAndColourSpace, ColorProgramsPurpleTest,
    ::testing::Values(sPurpleCase{"SRGBDefaults", 0, 0.05f, 0.1f}, sPurpleCase{"DisplayP3Defaults", 1, 0.05f, 0.1f},
                      sPurpleCase{"SRGBStrong", 0, 0.25f, 1.0f}, sPurpleCase{"DisplayP3Strong", 1, 0.25f, 1.0f}),
    [](const ::testing::TestParamInfo<sPurpleCase>& info) { return std::string(info.param.name); });

TEST_F(ColorProgramsTest, AnUnusablePurpleCutoffLeavesTheSlotEmptyWithALogLine) {
  SetSmallPhoto();
  A::PurpleCutoff(*m_controller) = 0.0f;
  Retire(EProgramSlot::Purple);
  CLogCapture log;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(Program(EProgramSlot::Purple), nullptr);
  EXPECT_EQ(log.Count("CreatePurpleShader"), 1);
  // A usable value later is built at the next rebuild.
  A::PurpleCutoff(*m_controller) = 0.05f;
  m_controller->RebuildShaderPrograms();
  EXPECT_NE(Program(EProgramSlot::Purple), nullptr);
}

// --- Global colour ---

TEST_F(ColorProgramsTest, GlobalColorExponentIsTheReciprocalAndCappedBelowAThousandth) {
  EXPECT_EQ(999.99994f, std::nextafter(1000.0f, 0.0f));
  struct {
    float divisor, exponent;
  } cases[] = {{2.0f, 0.5f},          {1.0f, 1.0f},       {0.5f, 2.0f},
               {0.0005f, 999.99994f}, {0.0f, 999.99994f}, {-1.0f, 999.99994f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(PigmoraGraphicsController::ColorPrograms::GlobalColorExponent(c.divisor), c.exponent) << c.divisor;
}

struct sGlobalCase {
  const char* name;
  bool exponential;
  float saturation;
  float brightness;
  Pixel in;
  Pixel expected;
};

class ColorProgramsGlobalTest : public ColorProgramsTest, public ::testing::WithParamInterface<sGlobalCase> {};

TEST_P(ColorProgramsGlobalTest, TheGlobalProgramBakesTheSettingsItWasBuiltWith) {
  const sGlobalCase& c = GetParam();
  SetSmallPhoto();
  A::GlobalExponentialSaturation(*m_controller) = c.exponential;
  A::GlobalSaturation(*m_controller) = c.saturation;
  A::GlobalBrightness(*m_controller) = c.brightness;
  A::GlobalVibrancy(*m_controller) = 0.0f;
  Retire(EProgramSlot::GlobalColor);
  m_controller->RebuildShaderPrograms();
  IShaderProgram* program = Program(EProgramSlot::GlobalColor);
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(Near(DrawRow(program, {c.in})[0], c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    ColorProgramsMatrixOrHSV, ColorProgramsGlobalTest,
    ::testing::Values(
        // The saturation matrix at 0 leaves the luma: 0.299 + 0.587 * 128 / 255 = 0.594.
        sGlobalCase{"MatrixSaturationZeroGivesLuma", false, 0.0f, 1.0f, {255, 128, 0, 200}, {151, 151, 151, 200}},
        sGlobalCase{"MatrixSaturationOneKeepsTheColour", false, 1.0f, 1.0f, {255, 128, 0, 200}, {255, 128, 0, 200}},
        // Value raised to 1 / brightness: 64 / 255 to the power 0.5.
        sGlobalCase{"HSVBrightnessTwo", true, 1.0f, 2.0f, {64, 64, 64, 255}, {128, 128, 128, 255}},
        // Saturation 0 raises the saturation to 999.99994: a half-saturated colour loses it all.
        sGlobalCase{"HSVSaturationZeroIsCapped", true, 0.0f, 1.0f, {255, 128, 128, 255}, {255, 255, 255, 255}}),
    [](const ::testing::TestParamInfo<sGlobalCase>& info) { return std::string(info.param.name); });

// --- Per-level colour ---

struct sLevelCase {
  int level;
  CVector3<float> hsv;
  Pixel in;
  Pixel expected;
};

TEST_F(ColorProgramsTest, LevelHSVUniformsAreSetAtBuildAndOnEveryRebuild) {
  const sLevelCase cases[] = {
      {PigmoraGraphicsController::kFine, {1.0f / 3.0f, 0.0f, 0.0f}, {255, 0, 0, 255}, {0, 255, 0, 255}},
      {PigmoraGraphicsController::kMedium, {0.0f, 0.0f, 0.25f}, {64, 64, 64, 90}, {128, 128, 128, 90}},
      {PigmoraGraphicsController::kCoarse, {0.0f, -1.0f, 0.0f}, {255, 128, 128, 255}, {255, 255, 255, 255}},
      {PigmoraGraphicsController::kFeatures, {2.0f / 3.0f, 0.0f, 0.0f}, {255, 0, 0, 255}, {0, 0, 255, 255}},
  };
  // The first case's values are there when the program is built.
  A::LevelHSV(*m_controller, cases[0].level) = cases[0].hsv;
  SetSmallPhoto();
  IShaderProgram* fine = Program(EProgramSlot::LevelColor, cases[0].level);
  ASSERT_NE(fine, nullptr);
  EXPECT_TRUE(Near(DrawRow(fine, {cases[0].in})[0], cases[0].expected));

  // The others change afterwards and reach the programs with the next rebuild, which builds nothing.
  const std::vector<IShaderProgram*> built = FamilyPrograms();
  for (const sLevelCase& c : cases) A::LevelHSV(*m_controller, c.level) = c.hsv;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(FamilyPrograms(), built);
  for (const sLevelCase& c : cases) {
    IShaderProgram* program = Program(EProgramSlot::LevelColor, c.level);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(Near(DrawRow(program, {c.in})[0], c.expected)) << "level " << c.level;
  }
  // Back to no change: the programs pass the colour through.
  for (const sLevelCase& c : cases) A::LevelHSV(*m_controller, c.level) = CVector3<float>(0.0f, 0.0f, 0.0f);
  m_controller->RebuildShaderPrograms();
  for (const sLevelCase& c : cases)
    EXPECT_TRUE(Near(DrawRow(Program(EProgramSlot::LevelColor, c.level), {c.in})[0], c.in)) << "level " << c.level;
}

// --- Transparency submasks ---

struct sSubmaskCase {
  const char* name;
  EProgramSlot family;
  int index;
  int inputs;
  bool alphaFirst;
};

class ColorProgramsSubmaskTest : public ColorProgramsTest, public ::testing::WithParamInterface<sSubmaskCase> {};

TEST_P(ColorProgramsSubmaskTest, TheTargetsAlphaIsMultipliedByTheFlippedInputsAndItsColourKept) {
  const sSubmaskCase& c = GetParam();
  SetSmallPhoto();
  IShaderProgram* program = Program(c.family, c.index);
  ASSERT_NE(program, nullptr);
  // Two rows, so that the vertical flip of the texture transform shows: target row y reads input row 1 - y.
  const std::vector<Pixel> img0 = {{128, 0, 0, 64}, {255, 0, 0, 255}};
  const std::vector<Pixel> img1 = {{192, 9, 9, 9}, {64, 9, 9, 9}};
  const std::vector<Pixel> img2 = {{255, 0, 0, 0}, {128, 0, 0, 0}};
  const std::vector<Pixel> base = {{10, 20, 30, 200}, {40, 50, 60, 100}};
  ITexture2D* target = Texture(1, 2, base);
  std::vector<ITexture2D*> inputs = {Texture(1, 2, img0), Texture(1, 2, img1), Texture(1, 2, img2)};
  inputs.resize(std::size_t(c.inputs));
  sRenderPassDescriptor descriptor;
  descriptor.colorTexture = target;
  m_device->BeginRenderPass(descriptor);
  for (unsigned unit = 0; unit < inputs.size(); ++unit)
    m_device->Bind(unit, inputs[unit], QV::Shaders::CRender::NearestTemplate(), ETextureUnitType::Fragment);
  m_device->Draw(program, m_quad, EMode::TriangleStrip);
  const std::vector<Pixel> out = Read(target);

  for (int y = 0; y < 2; ++y) {
    const std::size_t from = std::size_t(1 - y);
    double product = (c.alphaFirst ? img0[from][3] : img0[from][0]) / 255.0;
    if (c.inputs >= 2) product *= img1[from][0] / 255.0;
    if (c.inputs >= 3) product *= img2[from][0] / 255.0;
    const Pixel expected = {base[std::size_t(y)][0], base[std::size_t(y)][1], base[std::size_t(y)][2],
                            int(std::lround(base[std::size_t(y)][3] * product))};
    EXPECT_TRUE(Near(out[std::size_t(y)], expected)) << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(ColorProgramsRedAndAlphaFamilies, ColorProgramsSubmaskTest,
                         ::testing::Values(sSubmaskCase{"OneRed", EProgramSlot::Submask, 0, 1, false},
                                           sSubmaskCase{"TwoRed", EProgramSlot::SubmaskPair, 0, 2, false},
                                           sSubmaskCase{"OneAlpha", EProgramSlot::SubmaskAlpha, 0, 1, true},
                                           sSubmaskCase{"TwoAlpha", EProgramSlot::SubmaskAlpha, 1, 2, true},
                                           sSubmaskCase{"ThreeAlpha", EProgramSlot::SubmaskAlpha, 2, 3, true}),
                         [](const ::testing::TestParamInfo<sSubmaskCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ColorProgramsTest, TheSetOwnsTheFamilysSlotsAndLendsThemToTheShaderSets) {
  auto& sets = m_controller->ShaderSets();
  PigmoraGraphicsController::ColorPrograms& programs = m_controller->ColorProgramSet();
  const std::pair<EProgramSlot, int> owned[] = {{EProgramSlot::GlobalColor, 1}, {EProgramSlot::LevelColor, 4},
                                                {EProgramSlot::ColorAdjustment, 2}, {EProgramSlot::Submask, 1},
                                                {EProgramSlot::SubmaskPair, 1}, {EProgramSlot::SubmaskAlpha, 3}};
  for (const auto& [family, count] : owned) {
    EXPECT_TRUE(programs.Owns(family)) << int(family);
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(sets.Lent(PigmoraShaderSets::Position(family, i))) << int(family) << " " << i;
      EXPECT_EQ(&sets.Slot(family, i), &programs.Slot(family, i)) << int(family) << " " << i;
    }
  }
  // The colour cast belongs to the resampling programs.
  EXPECT_FALSE(programs.Owns(EProgramSlot::Purple));
  EXPECT_FALSE(sets.Lent(PigmoraShaderSets::Position(EProgramSlot::Purple)));

  // The controller's operations answer as the set does.
  m_controller->RebuildShaderPrograms();
  for (const auto& [family, count] : owned)
    for (int i = 0; i < count; ++i) EXPECT_EQ(m_controller->Program(family, i), programs.Program(family, i));
  for (const float divisor : {0.0f, 0.0005f, 0.5f, 1.2f})
    EXPECT_EQ(PigmoraGraphicsController::GlobalColorExponent(divisor),
              PigmoraGraphicsController::ColorPrograms::GlobalColorExponent(divisor));
  IShaderProgram* program = nullptr;
  m_controller->CreateTransparencySubmaskShader(program, 1, false);
  EXPECT_NE(program, nullptr);
  m_device->Delete(program);
}

// A colour-adjustment stage fills and retires the slot the colour programs lend (it makes a program only
// while one of its features is on).
TEST_F(ColorProgramsTest, AColourAdjustmentStageRetiresTheSlotItsSetOwns) {
  m_controller->RebuildShaderPrograms();
  PigmoraGraphicsController::ColorPrograms& programs = m_controller->ColorProgramSet();
  for (int stage = 0; stage < 2; ++stage) {
    QV::Shaders::IShaderSetsShaderProgram* slot = m_controller->ColorAdjustments(stage).ShaderSetsShaderProgram;
    EXPECT_EQ(slot, &programs.Slot(EProgramSlot::ColorAdjustment, stage)) << stage;
    CLogCapture log;
    m_controller->ColorAdjustments(stage).ShaderSets->DeleteShaderProgram(slot);
    EXPECT_EQ(log.Count("not one of this store's"), 0) << stage;
    EXPECT_TRUE(programs.Slot(EProgramSlot::ColorAdjustment, stage).invalid) << stage;
  }
  // The next rebuild deletes the retired programs.
  m_controller->ShaderSets().DeletePendingPrograms();
  for (int stage = 0; stage < 2; ++stage) {
    EXPECT_FALSE(programs.Slot(EProgramSlot::ColorAdjustment, stage).invalid) << stage;
    EXPECT_EQ(programs.Program(EProgramSlot::ColorAdjustment, stage), nullptr) << stage;
  }
}

TEST_F(ColorProgramsTest, ASubmaskProgramOfAnotherInputCountIsRefusedAndAFilledSlotKept) {
  IShaderProgram* program = nullptr;
  CLogCapture log;
  for (int inputs : {0, 4, -1}) {
    m_controller->ColorProgramSet().BuildSubmask(program, inputs, true);
    EXPECT_EQ(program, nullptr) << inputs;
  }
  EXPECT_EQ(log.Count("CreateTransparencySubmaskShader"), 3);

  m_controller->ColorProgramSet().BuildSubmask(program, 2, false);
  ASSERT_NE(program, nullptr);
  IShaderProgram* made = program;
  m_controller->ColorProgramSet().BuildSubmask(program, 3, true);
  EXPECT_EQ(program, made);
  m_device->Delete(program);
}

}  // namespace ColorProgramsTests
