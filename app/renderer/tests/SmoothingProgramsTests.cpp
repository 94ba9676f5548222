#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraSmoothingPrograms.h"
#include "app/renderer/tests/RendererTest.h"
#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CUniform.h"
#include "shaders/core/QVRender.h"

// The settings the smoothing, line-integral and morphology programs are generated from, where the
// adjustment setters store them: the set's own parameters (a value the setter refuses, such as a downsample
// index that is not a number, is stored there as it is) and the levels' settings.
struct SmoothingSettings {
  using Parameters = PigmoraGraphicsController::SmoothingPrograms::sParameters;
  static Parameters& Of(PigmoraGraphicsController& c) { return c.SmoothingProgramSet().Parameters(); }
  static float& BlurSigma(PigmoraGraphicsController& c) { return Of(c).blurSigma; }
  static float& DownsampleIndex(PigmoraGraphicsController& c) { return Of(c).downsampleIndex; }
  static int& DistortTextureFormat(PigmoraGraphicsController& c) { return Of(c).distortTextureFormat; }
  static bool& PassThruMask(PigmoraGraphicsController& c) { return Of(c).dilationErosionPassThruMask; }
  static float& IsotropicGaussianSigma(PigmoraGraphicsController& c, int level) {
    return c.MutableMaskLevel(level).isotropicGaussianSigma;
  }
};

namespace renderer_testing {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::CTextureTemplate;
using QV::Graphics::EMode;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ETextureUnitType;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::sRenderPassDescriptor;
using QV::Math::CVector2;
using QV::Shaders::CRender;
using Access = SmoothingSettings;
using C = PigmoraGraphicsController;
using E = EProgramSlot;

// The families of the smoothing, line-integral and morphology programs, split by whether their text
// depends on the detail scale.
const std::vector<E> kScaleDependent = {E::Blur,
                                        E::Smoothing,
                                        E::DownsampleSmoothing,
                                        E::LevelSmoothing,
                                        E::LevelMaskSmoothing,
                                        E::FlowFieldDilationErosion,
                                        E::DilationErosion,
                                        E::AlphaFlowFieldDilationErosion};
const std::vector<E> kScaleIndependent = {E::LineIntegralAlpha, E::LineIntegral, E::LineIntegralSecond,
                                          E::FlowAlignedBlur, E::ImagePerturbation};


// The programs are drawn over the fixture's own quad.
class SmoothingProgramsTest : public DrawingControllerTest {
protected:
  // An image set-up, which hands the sizes to the shader sets and builds every program.
  void Ready() {
    m_controller->SetViewport(0, 0, 8, 8);
    SetPhoto(QuadrantPhoto(8, 8));
  }

  // The current set's program of every entry of the families, in order.
  std::vector<IShaderProgram*> Programs(const std::vector<E>& families) const {
    std::vector<IShaderProgram*> programs;
    for (E family : families)
      for (int i = 0; i < PigmoraShaderSets::FamilySize(family); ++i)
        programs.push_back(m_controller->SmoothingProgramSet().Program(family, i));
    return programs;
  }

  // Every scale-dependent program is made, except above scale 1, where the flow-field dilation and erosion
  // take more than three taps: no tap-offset or step programs.
  void ExpectMadeAboveScaleOne() const {
    for (E family : kScaleDependent)
      for (int i = 0; i < PigmoraShaderSets::FamilySize(family); ++i) {
        const bool threeTapsOnly = family == E::FlowFieldDilationErosion && i >= C::kFlowFieldTapsSlot;
        EXPECT_EQ(m_controller->SmoothingProgramSet().Program(family, i) == nullptr, threeTapsOnly) << static_cast<int>(family) << " " << i;
      }
  }

  // What a structural setter does: the family's slots are retired for the next rebuild.
  void Retire(E family) {
    for (int i = 0; i < PigmoraShaderSets::FamilySize(family); ++i)
      m_controller->ShaderSets().DeleteShaderProgram(&m_controller->ShaderSets().Slot(family, i));
  }

  // A width x height RGBA8 texture of the pixels, row 0 first; released at tear-down.
  ITexture2D* Texture(int width, int height, const std::vector<sRGBA>& pixels) {
    ITexture2D* texture =
        m_device->Texture()->CreateTexture2D(width, height, EPixelFormat::RGBA8, false, EStorageMode::Shared);
    if (texture == nullptr) return nullptr;
    m_textures.push_back(texture);
    std::vector<std::uint8_t> bytes;
    for (const sRGBA& p : pixels)
      for (int v : {p.r, p.g, p.b, p.a}) bytes.push_back(static_cast<std::uint8_t>(v));
    if (!bytes.empty()) m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 1, bytes.data());
    return texture;
  }
  ITexture2D* Filled(int width, int height, sRGBA colour) {
    return Texture(width, height, std::vector<sRGBA>(std::size_t(width) * height, colour));
  }

  // One pass of program over the quad into target (cleared first), the inputs on units 0, 1, ...
  void Draw(IShaderProgram* program, ITexture2D* target, std::initializer_list<ITexture2D*> inputs,
            const CTextureTemplate& sampling = CRender::NearestTemplate()) {
    sRenderPassDescriptor descriptor;
    descriptor.clearColorAttachment = true;
    descriptor.colorTexture = target;
    m_device->BeginRenderPass(descriptor);
    unsigned unit = 0;
    for (ITexture2D* input : inputs) m_device->Bind(unit++, input, sampling, ETextureUnitType::Fragment);
    m_device->Draw(program, m_quad, EMode::TriangleStrip);
  }

  // A size x size image of background with centre in its middle texel.
  static std::vector<sRGBA> Dot(int size, sRGBA background, sRGBA centre) {
    std::vector<sRGBA> image(std::size_t(size) * size, background);
    image[std::size_t(size / 2) * size + size / 2] = centre;
    return image;
  }

  // One pass of a flow-oriented program over a size x size image (unit 0) with one structure tensor
  // everywhere (unit 1); the step is one texel unless oneTexelStep is false (the program's own step then).
  std::vector<sRGBA> FlowPass(IShaderProgram* program, const std::vector<sRGBA>& image, int size, sRGBA tensor,
                              bool oneTexelStep = true) {
    if (oneTexelStep) program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / size, 1.0f / size));
    ITexture2D* target = Filled(size, size, {0, 0, 0, 0});
    Draw(program, target, {Texture(size, size, image), Filled(size, size, tensor)});
    return Read(target);
  }

  std::vector<sRGBA> Read(ITexture2D* texture) {
    const int width = texture->Width(), height = texture->Height();
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * 4);
    if (!m_device->ReadColorBuffer(texture, 0, 0, width, height, bytes.data())) return {};
    std::vector<sRGBA> pixels;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
      pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return pixels;
  }

  static ::testing::AssertionResult Near(const std::vector<sRGBA>& pixels, int width, int x, int y, sRGBA wanted,
                                         int tolerance = 2) {
    const std::size_t index = std::size_t(y) * width + x;
    if (index >= pixels.size()) return ::testing::AssertionFailure() << "no pixel (" << x << ", " << y << ")";
    const sRGBA& p = pixels[index];
    const int got[4] = {p.r, p.g, p.b, p.a};
    const int want[4] = {wanted.r, wanted.g, wanted.b, wanted.a};
    for (int i = 0; i < 4; ++i)
      if (std::abs(got[i] - want[i]) > tolerance)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is rgba(" << p.r << ", " << p.g
                                             << ", " << p.b << ", " << p.a << "), wanted rgba(" << wanted.r << ", "
                                             << wanted.g << ", " << wanted.b << ", " << wanted.a << ")";
    return ::testing::AssertionSuccess();
  }
};

// Structure tensors (E, G, F) whose minor eigenvector, the flow, runs horizontally or vertically.
constexpr sRGBA kHorizontalFlow{0, 255, 0, 255};
constexpr sRGBA kVerticalFlow{255, 0, 0, 255};

// --- Generation and caching ---

TEST_F(SmoothingProgramsTest, TheImageSetUpMakesEveryProgramAndTheBlurOnlyWhileItIsAskedFor) {
  Ready();
  // Every family but the blur, which comes first among the scale-dependent ones.
  std::vector<E> families = kScaleIndependent;
  families.insert(families.end(), kScaleDependent.begin() + 1, kScaleDependent.end());
  for (E family : families)
    for (int i = 0; i < PigmoraShaderSets::FamilySize(family); ++i)
      EXPECT_NE(m_controller->SmoothingProgramSet().Program(family, i), nullptr)
          << PigmoraShaderSets::SlotName(PigmoraShaderSets::Position(family, i));
  // "Blur Sigma" is 0: no blur.
  EXPECT_EQ(m_controller->SmoothingProgramSet().Program(E::Blur, 0), nullptr);
  EXPECT_EQ(m_controller->SmoothingProgramSet().Program(E::Blur, 1), nullptr);

  const std::vector<IShaderProgram*> before = Programs(families);
  Access::BlurSigma(*m_controller) = 1.5f;
  m_controller->RebuildShaderPrograms();
  EXPECT_NE(m_controller->SmoothingProgramSet().Program(E::Blur, 0), nullptr);
  EXPECT_NE(m_controller->SmoothingProgramSet().Program(E::Blur, 1), nullptr);
  EXPECT_EQ(Programs(families), before);

  // Back at 0 the blur programs stay as last generated; once retired they stay empty.
  const std::vector<IShaderProgram*> blur = Programs({E::Blur});
  Access::BlurSigma(*m_controller) = 0.0f;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(Programs({E::Blur}), blur);
  Retire(E::Blur);
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(m_controller->SmoothingProgramSet().Program(E::Blur, 0), nullptr);
  EXPECT_EQ(m_controller->SmoothingProgramSet().Program(E::Blur, 1), nullptr);
}

TEST_F(SmoothingProgramsTest, TheSetOwnsTheFamilysSlotsAndLendsThemToTheShaderSets) {
  auto& sets = m_controller->ShaderSets();
  C::SmoothingPrograms& programs = m_controller->SmoothingProgramSet();
  for (const std::vector<E>* families : {&kScaleDependent, &kScaleIndependent})
    for (E family : *families) {
      EXPECT_TRUE(programs.Owns(family)) << static_cast<int>(family);
      for (int i = 0; i < PigmoraShaderSets::FamilySize(family); ++i) {
        EXPECT_TRUE(sets.Lent(PigmoraShaderSets::Position(family, i))) << static_cast<int>(family) << " " << i;
        EXPECT_EQ(&sets.Slot(family, i), &programs.Slot(family, i)) << static_cast<int>(family) << " " << i;
      }
    }
  EXPECT_FALSE(programs.Owns(E::HueSobelAlpha));
  EXPECT_FALSE(programs.Owns(E::LayerBlend));

  // The controller's operations answer as the set does.
  Ready();
  for (const std::vector<E>* families : {&kScaleDependent, &kScaleIndependent})
    for (E family : *families)
      for (int i = 0; i < PigmoraShaderSets::FamilySize(family); ++i)
        EXPECT_EQ(m_controller->Program(family, i), programs.Program(family, i));
  EXPECT_DOUBLE_EQ(C::SmoothingSigma(2.0), C::SmoothingPrograms::SmoothingSigma(2.0));
  EXPECT_DOUBLE_EQ(C::DownsampleSmoothingScale(1.5f), C::SmoothingPrograms::DownsampleSmoothingScale(1.5f));
  IShaderProgram* blur = nullptr;
  m_controller->CreateFlowAlignedBlurShader(blur, 1, true);
  EXPECT_NE(blur, nullptr);
  m_device->Delete(blur);
}

TEST_F(SmoothingProgramsTest, ASecondRebuildCreatesNothingAndResetsTheNoiseTranslation) {
  Access::BlurSigma(*m_controller) = 2.0f;
  Ready();
  std::vector<E> families = kScaleIndependent;
  families.insert(families.end(), kScaleDependent.begin(), kScaleDependent.end());
  const std::vector<IShaderProgram*> before = Programs(families);
  for (IShaderProgram* program : before) ASSERT_NE(program, nullptr);

  IShaderProgram* perturbation = m_controller->SmoothingProgramSet().Program(E::ImagePerturbation);
  perturbation->Uniform2f("uNoiseTranslate", CVector2<float>(0.25f, 0.5f));
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(Programs(families), before);
  const auto* translate = PendingUniform<CVector2<float>>(perturbation, "uNoiseTranslate");
  ASSERT_NE(translate, nullptr);
  EXPECT_EQ(*translate, CVector2<float>(0.0f, 0.0f));
}

TEST_F(SmoothingProgramsTest, ANewDetailScaleEmptiesAndRegeneratesExactlyTheScaleDependentPrograms) {
  Access::BlurSigma(*m_controller) = 1.0f;
  Ready();
  const std::vector<IShaderProgram*> independent = Programs(kScaleIndependent);

  // What the image set-up does with the new scale: the sizes go to the shader sets, then the rebuild.
  m_controller->SetDetailScale(2.0);
  ASSERT_TRUE(m_controller->ShaderSets().SetSizes(m_controller->SizesRecord()));
  for (IShaderProgram* program : Programs(kScaleDependent)) EXPECT_EQ(program, nullptr);
  EXPECT_EQ(Programs(kScaleIndependent), independent);

  m_controller->RebuildShaderPrograms();
  ExpectMadeAboveScaleOne();
  EXPECT_EQ(Programs(kScaleIndependent), independent);

  // The same through a new image set-up at yet another scale.
  m_controller->SetDetailScale(3.0);
  m_controller->SetNeedsReconfigure();
  Ready();
  EXPECT_EQ(m_controller->ShaderSets().Sizes().scale, 3.0);
  ExpectMadeAboveScaleOne();
  EXPECT_EQ(Programs(kScaleIndependent), independent);
}

TEST_F(SmoothingProgramsTest, TheFlowAlignedBlurBuilderLeavesAFilledProgramAloneAndRefusesUnknownChannels) {
  Ready();
  IShaderProgram* filled = m_controller->SmoothingProgramSet().Program(E::FlowAlignedBlur, 0);
  IShaderProgram* kept = filled;
  m_controller->SmoothingProgramSet().BuildFlowAlignedBlur(kept, 2, false);
  EXPECT_EQ(kept, filled);

  for (int channel : {-1, 4}) {
    CLogCapture log;
    IShaderProgram* program = nullptr;
    m_controller->SmoothingProgramSet().BuildFlowAlignedBlur(program, channel, true);
    EXPECT_EQ(program, nullptr) << channel;
    EXPECT_EQ(log.Count("is not 0 to 3"), 1) << channel;
  }

  IShaderProgram* alpha = nullptr;
  m_controller->SmoothingProgramSet().BuildFlowAlignedBlur(alpha, 3, false);
  ASSERT_NE(alpha, nullptr);
  m_programs.push_back(alpha);
  const auto* step = PendingUniform<CVector2<float>>(alpha, "uInvTextureDimensions");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(*step, CVector2<float>(0.0f, 0.0f));
}

TEST_F(SmoothingProgramsTest, ALevelSigmaThatIsNoStandardDeviationLeavesOnlyThatLevelsProgramsOutWithALogLine) {
  Ready();
  Access::IsotropicGaussianSigma(*m_controller, C::kCoarse) = 0.0f;
  Retire(E::LevelSmoothing);
  Retire(E::LevelMaskSmoothing);
  CLogCapture log;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(log.Count("refused a kernel parameter"), 4);
  for (int level = 0; level < C::kMaskLevelCount; ++level)
    for (int pass = 0; pass < 2; ++pass) {
      const bool made = level != C::kCoarse;
      EXPECT_EQ(m_controller->SmoothingProgramSet().Program(E::LevelSmoothing, level * 2 + pass) != nullptr, made) << level;
      EXPECT_EQ(m_controller->SmoothingProgramSet().Program(E::LevelMaskSmoothing, level * 2 + pass) != nullptr, made) << level;
    }
}

// --- Kernel parameters ---

TEST(SmoothingProgramsKernel, TheSmoothingSigmaIsOneAtScaleOneElseTheRootOfScalePlusAFraction) {
  EXPECT_DOUBLE_EQ(C::SmoothingPrograms::SmoothingSigma(1.0), 1.0);
  EXPECT_DOUBLE_EQ(C::SmoothingPrograms::SmoothingSigma(2.0), std::sqrt(2.16));
  EXPECT_DOUBLE_EQ(C::SmoothingPrograms::SmoothingSigma(2.5), std::sqrt(2.66));
}

struct sDownsampleCase {
  float index;
  double scale;
};

class SmoothingProgramsDownsampleScale : public ::testing::TestWithParam<sDownsampleCase> {};

TEST_P(SmoothingProgramsDownsampleScale, FollowsTheFractionOfTheIndex) {
  EXPECT_NEAR(C::SmoothingPrograms::DownsampleSmoothingScale(GetParam().index), GetParam().scale, 1e-4) << GetParam().index;
}

INSTANTIATE_TEST_SUITE_P(SmoothingPrograms, SmoothingProgramsDownsampleScale,
                         ::testing::Values(sDownsampleCase{0.0f, 0.5}, sDownsampleCase{2.0f, 0.5},
                                           sDownsampleCase{2.5f, 1.0 / (1.5 * (1.0 - std::pow(0.5, 1.0 / 2.2)) + 0.5)},
                                           sDownsampleCase{2.5f, 1.1045},
                                           // Fractions close to 1 approach 2.
                                           sDownsampleCase{0.9999f, 1.99973}));

TEST(SmoothingProgramsKernel, ANonFiniteDownsampleIndexHasNoScale) {
  EXPECT_TRUE(std::isnan(C::SmoothingPrograms::DownsampleSmoothingScale(std::numeric_limits<float>::infinity())));
}

TEST_F(SmoothingProgramsTest, ANonFiniteDownsampleIndexLeavesTheDownsampleSmoothingOutWithALogLine) {
  Ready();
  Access::DownsampleIndex(*m_controller) = std::numeric_limits<float>::quiet_NaN();
  Retire(E::DownsampleSmoothing);
  CLogCapture log;
  m_controller->RebuildShaderPrograms();
  EXPECT_EQ(log.Count("downsample index"), 1);
  EXPECT_EQ(m_controller->SmoothingProgramSet().Program(E::DownsampleSmoothing, 0), nullptr);
  EXPECT_EQ(m_controller->SmoothingProgramSet().Program(E::DownsampleSmoothing, 1), nullptr);
  EXPECT_NE(m_controller->SmoothingProgramSet().Program(E::Smoothing, 0), nullptr);
}

// --- Pixels ---

// The output expressions of the smoothing programs, on a constant image (which any smoothing keeps).
struct sSmoothingCase {
  E family;
  int index;
  sRGBA input;
  sRGBA output;
};

class SmoothingProgramsOutput : public SmoothingProgramsTest, public ::testing::WithParamInterface<sSmoothingCase> {};

TEST_P(SmoothingProgramsOutput, WritesItsChannelsAsItsExpressionSays) {
  Access::BlurSigma(*m_controller) = 1.0f;
  Ready();
  const sSmoothingCase& c = GetParam();
  IShaderProgram* program = m_controller->SmoothingProgramSet().Program(c.family, c.index);
  ASSERT_NE(program, nullptr);
  program->Uniform1f("uInvTextureDimension", 1.0f / 6.0f);
  ITexture2D* target = Filled(6, 6, {0, 0, 0, 0});
  Draw(program, target, {Filled(6, 6, c.input)}, CRender::LinearTemplate());
  const std::vector<sRGBA> pixels = Read(target);
  EXPECT_TRUE(Near(pixels, 6, 3, 3, c.output));
  EXPECT_TRUE(Near(pixels, 6, 0, 5, c.output));
}

INSTANTIATE_TEST_SUITE_P(
    SmoothingPrograms, SmoothingProgramsOutput,
    ::testing::Values(sSmoothingCase{E::Blur, 0, {100, 150, 200, 0}, {100, 150, 200, 255}},
                      sSmoothingCase{E::Smoothing, 1, {100, 150, 200, 60}, {100, 150, 200, 60}},
                      sSmoothingCase{E::DownsampleSmoothing, 0, {10, 20, 30, 40}, {10, 20, 30, 40}},
                      sSmoothingCase{E::LevelSmoothing, 5, {100, 150, 200, 60}, {100, 150, 200, 60}},
                      // The mask smoothing spreads its one channel over all four.
                      sSmoothingCase{E::LevelMaskSmoothing, 6, {255, 0, 0, 0}, {255, 255, 255, 255}}));

// The plain dilation pair grows a dot to 3 x 3 at detail scale 1; the erosion pair shrinks it back.
TEST_F(SmoothingProgramsTest, ThePlainPairsDilateADotAndErodeItBack) {
  Ready();
  constexpr int kSize = 7;
  ITexture2D* image = Texture(kSize, kSize, Dot(kSize, {0, 0, 0, 0}, {255, 255, 255, 255}));
  ITexture2D* scratch = Filled(kSize, kSize, {0, 0, 0, 0});
  const CVector2<float> inverse(1.0f / kSize, 1.0f / kSize);
  auto* quad = m_quad;

  CRender::Dilation(m_device, quad, m_controller->SmoothingProgramSet().Program(E::DilationErosion, 0),
                    m_controller->SmoothingProgramSet().Program(E::DilationErosion, 1), image, inverse, scratch);
  std::vector<sRGBA> pixels = Read(image);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool inside = std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1;
      EXPECT_TRUE(Near(pixels, kSize, x, y, inside ? sRGBA{255, 255, 255, 255} : sRGBA{0, 0, 0, 0}));
    }

  CRender::Erosion(m_device, quad, m_controller->SmoothingProgramSet().Program(E::DilationErosion, 2),
                   m_controller->SmoothingProgramSet().Program(E::DilationErosion, 3), image, inverse, scratch);
  pixels = Read(image);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      EXPECT_TRUE(Near(pixels, kSize, x, y, x == 3 && y == 3 ? sRGBA{255, 255, 255, 255} : sRGBA{0, 0, 0, 0}));
}

// The dilation's reach follows the detail scale it was generated for.
class SmoothingProgramsDilationReach : public SmoothingProgramsTest, public ::testing::WithParamInterface<double> {};

TEST_P(SmoothingProgramsDilationReach, TheSecondTexelIsReachedOnlyAboveScaleOne) {
  m_controller->SetDetailScale(GetParam());
  Ready();
  ASSERT_EQ(m_controller->ShaderSets().Sizes().scale, GetParam());
  constexpr int kSize = 9;
  ITexture2D* image = Texture(kSize, kSize, Dot(kSize, {0, 0, 0, 0}, {255, 255, 255, 255}));
  ITexture2D* target = Filled(kSize, kSize, {0, 0, 0, 0});
  // The horizontal dilation alone.
  IShaderProgram* program = m_controller->SmoothingProgramSet().Program(E::DilationErosion, 1);
  ASSERT_NE(program, nullptr);
  program->Uniform1f("uInvTextureDimension", 1.0f / kSize);
  Draw(program, target, {image});
  const std::vector<sRGBA> pixels = Read(target);
  EXPECT_GT(pixels[4 * kSize + 5].r, 0);
  EXPECT_EQ(pixels[4 * kSize + 6].r > 0, GetParam() > 1.0);
  EXPECT_EQ(pixels[5 * kSize + 4].r, 0);
}

INSTANTIATE_TEST_SUITE_P(SmoothingPrograms, SmoothingProgramsDilationReach, ::testing::Values(1.0, 2.0));

// The flow-aligned blur smooths its own channel one texel to each side along the flow; the other three
// channels and the texels across the flow stay as they are.
struct sFlowBlurCase {
  int channel;
  bool horizontal;
};

class SmoothingProgramsFlowBlur : public SmoothingProgramsTest, public ::testing::WithParamInterface<sFlowBlurCase> {};

TEST_P(SmoothingProgramsFlowBlur, BlursOneChannelAlongTheFlow) {
  Ready();
  const sFlowBlurCase& c = GetParam();
  IShaderProgram* program = m_controller->SmoothingProgramSet().Program(E::FlowAlignedBlur, c.channel);
  ASSERT_NE(program, nullptr);
  constexpr int kSize = 5;
  const std::vector<sRGBA> pixels = FlowPass(program, Dot(kSize, {0, 0, 0, 0}, {255, 255, 255, 255}), kSize,
                                             c.horizontal ? kHorizontalFlow : kVerticalFlow);

  auto only = [&](int value, int others) {
    int v[4] = {others, others, others, others};
    v[c.channel] = value;
    return sRGBA{v[0], v[1], v[2], v[3]};
  };
  // 0.451862812 and 0.274068594 of 255.
  EXPECT_TRUE(Near(pixels, kSize, 2, 2, only(115, 255)));
  const int along[2][2] = {{1, 2}, {3, 2}};
  const int across[2][2] = {{2, 1}, {2, 3}};
  for (int i = 0; i < 2; ++i) {
    const auto& a = c.horizontal ? along[i] : across[i];
    const auto& b = c.horizontal ? across[i] : along[i];
    EXPECT_TRUE(Near(pixels, kSize, a[0], a[1], only(70, 0))) << "along the flow";
    EXPECT_TRUE(Near(pixels, kSize, b[0], b[1], sRGBA{0, 0, 0, 0})) << "across the flow";
  }
}

INSTANTIATE_TEST_SUITE_P(SmoothingPrograms, SmoothingProgramsFlowBlur,
                         ::testing::Values(sFlowBlurCase{0, true}, sFlowBlurCase{1, true}, sFlowBlurCase{2, true},
                                           sFlowBlurCase{0, false}));

TEST_F(SmoothingProgramsTest, AFlowAlignedBlurWithoutATexelStepKeepsTheImage) {
  Ready();
  // The step starts at (0, 0): every tap reads the texel itself, and the weights sum to 1.
  IShaderProgram* program = m_controller->SmoothingProgramSet().Program(E::FlowAlignedBlur, 1);
  ASSERT_NE(program, nullptr);
  const std::vector<sRGBA> pixels =
      FlowPass(program, Dot(3, {0, 0, 0, 0}, {200, 100, 50, 255}), 3, kHorizontalFlow, false);
  EXPECT_TRUE(Near(pixels, 3, 1, 1, {200, 100, 50, 255}));
  EXPECT_TRUE(Near(pixels, 3, 0, 1, {0, 0, 0, 0}));
}

// "Distort Texture Format" chooses what the image perturbation moves: everything (0), the colour (1), or
// the alpha alone (any other value).
struct sDistortCase {
  int format;
  bool colourMoves;
  bool alphaMoves;
};

class SmoothingProgramsDistortFormat : public SmoothingProgramsTest,
                                       public ::testing::WithParamInterface<sDistortCase> {};

TEST_P(SmoothingProgramsDistortFormat, MovesTheChannelsOfTheFormat) {
  Ready();
  const sDistortCase& c = GetParam();
  Access::DistortTextureFormat(*m_controller) = c.format;
  Retire(E::ImagePerturbation);
  m_controller->RebuildShaderPrograms();
  IShaderProgram* program = m_controller->SmoothingProgramSet().Program(E::ImagePerturbation);
  ASSERT_NE(program, nullptr);

  // Columns alternate between two colours, so a step of one texel to either side reads the other one.
  constexpr int kSize = 4;
  constexpr sRGBA kEven{200, 100, 50, 250};
  constexpr sRGBA kOdd{20, 40, 60, 80};
  std::vector<sRGBA> stripes;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) stripes.push_back(x % 2 == 0 ? kEven : kOdd);
  ITexture2D* target = Filled(kSize, kSize, {0, 0, 0, 0});
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  Draw(program, target,
       {Filled(kSize, kSize, kHorizontalFlow), Filled(kSize, kSize, {128, 128, 128, 128}),
        Texture(kSize, kSize, stripes)});
  const std::vector<sRGBA> pixels = Read(target);
  const sRGBA colour = c.colourMoves ? kOdd : kEven;
  const int alpha = c.alphaMoves ? kOdd.a : kEven.a;
  EXPECT_TRUE(Near(pixels, kSize, 2, 1, {colour.r, colour.g, colour.b, alpha}));
}

INSTANTIATE_TEST_SUITE_P(SmoothingPrograms, SmoothingProgramsDistortFormat,
                         ::testing::Values(sDistortCase{0, true, true}, sDistortCase{1, true, false},
                                           sDistortCase{2, false, true}, sDistortCase{7, false, true}));

// "Flow Field Dilation/Erosion Pass Thru Mask On/Off": on, the flow-field dilation grows the colour and
// leaves the mask in alpha as it was.
class SmoothingProgramsPassThruMask : public SmoothingProgramsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SmoothingProgramsPassThruMask, DecidesWhetherTheAlphaIsDilatedToo) {
  const bool passThru = GetParam();
  Access::PassThruMask(*m_controller) = passThru;
  Ready();
  IShaderProgram* program = m_controller->SmoothingProgramSet().Program(E::FlowFieldDilationErosion, 0);
  ASSERT_NE(program, nullptr);
  // The flow runs horizontally: the first program dilates across it, vertically.
  const std::vector<sRGBA> pixels =
      FlowPass(program, Dot(3, {0, 0, 0, 255}, {255, 255, 255, 50}), 3, kHorizontalFlow);
  EXPECT_TRUE(Near(pixels, 3, 1, 1, {255, 255, 255, passThru ? 50 : 255}));
  EXPECT_TRUE(Near(pixels, 3, 1, 0, {255, 255, 255, 255}));
  EXPECT_TRUE(Near(pixels, 3, 0, 1, {0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(SmoothingPrograms, SmoothingProgramsPassThruMask, ::testing::Bool());

TEST_F(SmoothingProgramsTest, TheAlphaFlowFieldDilationGrowsTheAlphaAlongTheFlowAndKeepsTheColour) {
  Ready();
  IShaderProgram* program = m_controller->SmoothingProgramSet().Program(E::AlphaFlowFieldDilationErosion, 0);
  ASSERT_NE(program, nullptr);
  const std::vector<sRGBA> pixels =
      FlowPass(program, Dot(3, {10, 20, 30, 0}, {200, 200, 200, 255}), 3, kHorizontalFlow);
  EXPECT_TRUE(Near(pixels, 3, 0, 1, {10, 20, 30, 255}));
  EXPECT_TRUE(Near(pixels, 3, 2, 1, {10, 20, 30, 255}));
  EXPECT_TRUE(Near(pixels, 3, 1, 0, {10, 20, 30, 0}));
  EXPECT_TRUE(Near(pixels, 3, 1, 1, {200, 200, 200, 255}));
}

}  // namespace
}  // namespace renderer_testing
