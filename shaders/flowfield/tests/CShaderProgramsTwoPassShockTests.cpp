#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsTwoPassShockTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Occurrences;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kWidth = 12;
constexpr int kHeight = 3;

// Grey (alpha) with a soft step and a spike along x, every row the same; colours follow x.
Image Picture() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int) {
    static const int grey[kWidth] = {20, 20, 30, 60, 120, 190, 230, 240, 240, 90, 240, 240};
    return Pixel{(25 * x) % 256, 255 - 17 * x, (70 * x + 40) % 256, grey[x]};
  });
}
// A constant field (x, y) of exact values, for the eigenvector images.
Image Field(double x, double y) {
  Image image(kWidth, kHeight);
  for (Color& c : image.texels) c = {x, y, 0.0, 1.0};
  return image;
}

// sigma^2 times the second derivative of the Gaussian along x, on the grey, as pass 0 computes it.
double Sign(const Image& picture, int x, double sigma, double tau) {
  const double sigma2 = sigma * sigma;
  double sum = -sigma2 * picture.Fetch(x, 0)[3];
  for (int d = 1; d <= 5.0 * sigma; ++d) {
    const double k = (d * d - sigma2) * std::exp(-d * d / (2.0 * sigma2));
    sum += k * (picture.Fetch(x - d, 0)[3] + picture.Fetch(x + d, 0)[3]);
  }
  sum /= std::sqrt(2.0 * M_PI) * sigma2 * sigma;
  return std::abs(sum) < tau ? 0.0 : sum;
}

// Pass 1 along x within the radius: the first colour of largest grey for a negative sign, of smallest for a
// positive one, the pixel's own for 0.
Color Chosen(const Image& picture, int x, int radius, double sign) {
  Color best = picture.Fetch(x, 0);
  for (int d = 1; d <= radius; ++d)
    for (int dx : {d, d, -d, -d}) {
      const Color& c = picture.Fetch(x + dx, 0);
      if (sign < 0.0 ? c[3] > best[3] : sign > 0.0 && c[3] < best[3]) best = c;
    }
  return best;
}

class CShaderProgramsTwoPassShockTest : public FilterTests::FilterTest {
public:
  // Draws the program into a half-float target and reads its texels back.
  std::vector<std::array<float, 4>> RunHalf(IShaderProgram* program, const std::vector<const ITexture2D*>& inputs) {
    ITexture2D* target = Texture(kWidth, kHeight, EPixelFormat::RGBA16F);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
    Draw(program, inputs, target, CRender::LinearTemplate());
    std::vector<std::uint16_t> halves(4 * kWidth * kHeight);
    EXPECT_TRUE(m_device->ReadColorBuffer(target, 0, 0, kWidth, kHeight, halves.data()));
    std::vector<std::array<float, 4>> texels(kWidth * kHeight);
    for (std::size_t i = 0; i < texels.size(); ++i)
      for (std::size_t c = 0; c < 4; ++c) texels[i][c] = QV::Foundation::CHalf::ToFloat(halves[4 * i + c]);
    return texels;
  }
  // Pass 1: image and direction linear, the sign image nearest (linear filtering at a texel's centre may mix
  // in a trace of its neighbours, which would turn a sign of 0 into a tiny one).
  Image Run(IShaderProgram* program, const ITexture2D* image, const ITexture2D* flow, const ITexture2D* sign) {
    ITexture2D* target = Blank(kWidth, kHeight);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
    QV::Graphics::sRenderPassDescriptor pass;
    pass.clearColorAttachment = true;
    pass.colorTexture = target;
    m_device->BeginRenderPass(pass);
    const auto fragment = QV::Graphics::ETextureUnitType::Fragment;
    m_device->Bind(0, image, CRender::LinearTemplate(), fragment);
    m_device->Bind(1, flow, CRender::LinearTemplate(), fragment);
    m_device->Bind(2, sign, CRender::NearestTemplate(), fragment);
    m_device->Draw(program, m_quad, QV::Graphics::EMode::TriangleStrip);
    return Read(target);
  }
};

// The reference pass turns the stored flow (0, 1) into the normal (1, 0); the optimised pass reads the major
// eigenvector of the stored minor direction (0, 1), (-1, 0): both walk along x.
TEST_F(CShaderProgramsTwoPassShockTest, SignImageMatchesTheModel) {
  const Image picture = Picture();
  ITexture2D* image = Upload(picture);
  ITexture2D* flow = UploadHalf(Field(0.5, 1.0));
  for (float sigma : {1.0f, 1.5f}) {
    IShaderProgram* reference = nullptr;
    CShaderPrograms::CreateGPU4ReferencePass0ShockShader(reference, sigma, 0.0f, 4, EShaderPrecision::Highp);
    IShaderProgram* optimized = nullptr;
    CShaderPrograms::CreateGPU4OptimizedShockPass0Shader(optimized, sigma, 0.0f, false, {3}, 4,
                                                         EShaderPrecision::Highp, EShaderPrecision::Highp);
    for (IShaderProgram* program : {Keep(reference), Keep(optimized)}) {
      ASSERT_NE(program, nullptr);
      const auto texels = RunHalf(program, {image, flow});
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const double expected = Sign(picture, x, sigma, 0.0);
          for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(texels[static_cast<std::size_t>(y * kWidth + x)][c], expected, 2e-3 + 2e-3 * std::abs(expected))
                << "sigma " << sigma << " at " << x << ", " << y << (program == reference ? " reference" : " optimised");
        }
    }
  }
}

TEST_F(CShaderProgramsTwoPassShockTest, SignsBelowTauVanish) {
  ITexture2D* image = Upload(Picture());
  ITexture2D* flow = UploadHalf(Field(0.5, 1.0));
  IShaderProgram* reference = nullptr;
  CShaderPrograms::CreateGPU4ReferencePass0ShockShader(reference, 1.0f, 100.0f, 4, EShaderPrecision::Highp);
  IShaderProgram* optimized = nullptr;
  CShaderPrograms::CreateGPU4OptimizedShockPass0Shader(optimized, 1.0f, 100.0f, false, {3}, 4,
                                                       EShaderPrecision::Highp, EShaderPrecision::Highp);
  for (IShaderProgram* program : {Keep(reference), Keep(optimized)}) {
    ASSERT_NE(program, nullptr);
    for (const auto& texel : RunHalf(program, {image, flow})) EXPECT_EQ(texel[0], 0.0f);
  }
  EXPECT_NE(FragmentText().find("if (abs(sum) < 100.0)"), std::string::npos);
}

// Pass 1 with a sign per column: negative (largest grey), positive (smallest), 0 (unchanged).
TEST_F(CShaderProgramsTwoPassShockTest, PassOneChoosesAlongTheGradient) {
  const Image picture = Picture();
  static const double signs[kWidth] = {-1.0, 1.0, 0.0, -0.5, 0.5, -1.0, 1.0, 0.0, -1.0, 1.0, -1.0, 1.0};
  Image signImage(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) signImage.At(x, y) = {signs[x], 0.0, 0.0, 0.0};
  ITexture2D* image = Upload(picture);
  ITexture2D* sign = UploadHalf(signImage);
  ITexture2D* flow = UploadHalf(Field(0.5, 1.0));
  const int radius = 2;
  auto model = [&](int x, int) { return Chosen(picture, x, radius, signs[x]); };

  IShaderProgram* reference = nullptr;
  CShaderPrograms::CreateGPU4ReferencePass1ShockShader(reference, radius, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(reference), nullptr);
  EXPECT_TRUE(Near(Run(reference, image, flow, sign), model, 1)) << "reference";

  IShaderProgram* alpha = nullptr;
  CShaderPrograms::CreateGPU4OptimizedShockPass1Shader(alpha, radius, false, EGrayType::Alpha, EColorSpace::SRGB,
                                                       false, false, EIlluminant::D65, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(alpha), nullptr);
  EXPECT_TRUE(Near(Run(alpha, image, flow, sign), model, 1)) << "optimised, alpha kept";

  IShaderProgram* luma = nullptr;
  CShaderPrograms::CreateGPU4OptimizedShockPass1Shader(luma, radius, false, EGrayType::Luma, EColorSpace::SRGB, false,
                                                       false, EIlluminant::D65, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(luma), nullptr);
  EXPECT_TRUE(Near(Run(luma, image, flow, sign),
                   [&](int x, int y) {
                     Color c = model(x, y);
                     c[3] = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
                     return c;
                   },
                   1))
      << "optimised, luma in alpha";
}

// A zero direction skips the walk in the reference pass: every pixel keeps its colour whatever the sign.
TEST_F(CShaderProgramsTwoPassShockTest, ZeroDirectionKeepsThePixel) {
  const Image picture = Picture();
  Image signImage(kWidth, kHeight);
  for (Color& c : signImage.texels) c = {-1.0, 0.0, 0.0, 0.0};
  IShaderProgram* reference = nullptr;
  CShaderPrograms::CreateGPU4ReferencePass1ShockShader(reference, 3, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(reference), nullptr);
  EXPECT_TRUE(Near(Run(reference, Upload(picture), UploadHalf(Field(0.5, 0.5)), UploadHalf(signImage)),
                   [&](int x, int y) { return picture.Fetch(x, y); }, 1));
}

TEST_F(CShaderProgramsTwoPassShockTest, EveryAcceptedVariantCompiles) {
  for (bool tensor : {false, true}) {
    for (const std::vector<int>& components : {std::vector<int>{0}, std::vector<int>{3}, std::vector<int>{0, 1, 2, 3}})
      for (float tau : {0.0f, 0.01f}) {
        if (components.size() == 4 && tau > 0.0f) continue;
        IShaderProgram* program = nullptr;
        CShaderPrograms::CreateGPU4OptimizedShockPass0Shader(program, 2.0f, tau, tensor, components, 4,
                                                             EShaderPrecision::Mediump, EShaderPrecision::Highp);
        EXPECT_NE(Keep(program), nullptr) << components.size() << " channels, tau " << tau;
      }
    for (EGrayType grey : {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::LinearLuminance,
                           EGrayType::WeightedLuminance, EGrayType::Lightness, EGrayType::Alpha})
      for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3}) {
        IShaderProgram* program = nullptr;
        CShaderPrograms::CreateGPU4OptimizedShockPass1Shader(program, 3, tensor, grey, space, tensor, !tensor,
                                                             EIlluminant::D50, 4, EShaderPrecision::Mediump);
        EXPECT_NE(Keep(program), nullptr) << "grey " << static_cast<int>(grey);
      }
  }
  for (EShaderPrecision precision : {EShaderPrecision::Lowp, EShaderPrecision::Mediump, EShaderPrecision::Highp}) {
    IShaderProgram* pass0 = nullptr;
    IShaderProgram* pass1 = nullptr;
    CShaderPrograms::CreateGPU4ReferencePass0ShockShader(pass0, 0.5f, 0.1f, 4, precision);
    CShaderPrograms::CreateGPU4ReferencePass1ShockShader(pass1, 0, 4, precision);
    EXPECT_NE(Keep(pass0), nullptr);
    EXPECT_NE(Keep(pass1), nullptr);
  }
}

TEST_F(CShaderProgramsTwoPassShockTest, TextOfThePasses) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGPU4OptimizedShockPass0Shader(program, 2.0f, 0.0f, true, {0}, 4, EShaderPrecision::Lowp,
                                                       EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  std::string text = FragmentText();
  EXPECT_EQ(Occurrences(text, "abs(sum)"), 0) << "tau 0 writes no threshold";
  EXPECT_NE(text.find("float sum = -4.0 * "), std::string::npos) << text;
  EXPECT_NE(text.find("d <= 10.0;"), std::string::npos);
  EXPECT_NE(text.find("uniform lowp sampler2D img0;\nuniform mediump sampler2D img1;"), std::string::npos);
  EXPECT_NE(text.find("structureTensorToMinorEigenvector"), std::string::npos);
  const auto* step = UniformValue<CVector2<float>>(program, "uInvTextureDimensions");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(*step, CVector2<float>(0.0f, 0.0f));

  program = nullptr;
  CShaderPrograms::CreateGPU4ReferencePass0ShockShader(program, 2.0f, 0.0f, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_EQ(Occurrences(FragmentText(), "if (abs(sum) < tau) sum = 0.0;"), 1);

  program = nullptr;
  CShaderPrograms::CreateGPU4ReferencePass1ShockShader(program, 4, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  text = FragmentText();
  EXPECT_EQ(Occurrences(text, "mm = add(mm, "), 4);
  EXPECT_NE(text.find("(signS < 0.0) ? mm.max_val : ((signS > 0.0)? mm.min_val : c0)"), std::string::npos);
  EXPECT_NE(text.find("float gray_N;"), std::string::npos);
}

TEST_F(CShaderProgramsTwoPassShockTest, UnusableArgumentsAreRefused) {
  CLogCapture log;
  const int before = ProgramsAsked();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGPU4ReferencePass0ShockShader(program, 0.0f, 0.0f, 4, EShaderPrecision::Highp);
  CShaderPrograms::CreateGPU4ReferencePass0ShockShader(program, 1.0f, nan, 4, EShaderPrecision::Highp);
  CShaderPrograms::CreateGPU4OptimizedShockPass0Shader(program, -1.0f, 0.0f, false, {0}, 4, EShaderPrecision::Lowp,
                                                       EShaderPrecision::Highp);
  CShaderPrograms::CreateGPU4OptimizedShockPass0Shader(program, 1.0f, 0.0f, false, {0, 1}, 4, EShaderPrecision::Lowp,
                                                       EShaderPrecision::Highp);
  CShaderPrograms::CreateGPU4OptimizedShockPass0Shader(program, 1.0f, 0.1f, false, {0, 1, 2, 3}, 4,
                                                       EShaderPrecision::Lowp, EShaderPrecision::Highp);
  CShaderPrograms::CreateGPU4OptimizedShockPass1Shader(program, 2, false, EGrayType::None, EColorSpace::SRGB, false,
                                                       false, EIlluminant::D65, 4, EShaderPrecision::Highp);
  CShaderPrograms::CreateGPU4OptimizedShockPass1Shader(program, 2, false, EGrayType::DecodedAlpha, EColorSpace::SRGB,
                                                       false, false, EIlluminant::D65, 4, EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), before);
  EXPECT_EQ(log.Lines().size(), 7u);
}

}  // namespace CShaderProgramsTwoPassShockTests
}  // namespace QV::Shaders
