#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CConstants.h"
#include "math/CMatrix.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsResamplingTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using FilterTests::Selected;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CConstants;
using QV::Math::CVector2;

// A 5 x 4 image with an edge, a ramp and a bright spot, so that every kernel has something to smooth.
Image Source() {
  return FilterTests::Bytes(5, 4, [](int x, int y) {
    const bool spot = x == 2 && y == 1;
    return Pixel{x < 2 ? 30 : 220, spot ? 250 : 20 + 40 * y, 60 * x, 255 - 30 * y};
  });
}

// The output expression that writes the selected channels back to their own places (others 0, alpha 1
// unless selected), so one model serves every list.
std::string Expression(const std::vector<int>& components, const std::string& value) {
  const std::vector<int> selected = Selected(components);
  if (selected.size() == 4) return value;
  std::string parts[4] = {"0.0", "0.0", "0.0", "1.0"};
  static const char kLetters[] = "rgba";
  for (std::size_t i = 0; i < selected.size(); ++i)
    parts[selected[i]] = selected.size() == 1 ? value : value + "." + kLetters[i];
  return "vec4(" + parts[0] + ", " + parts[1] + ", " + parts[2] + ", " + parts[3] + ")";
}

Color Masked(const Color& filtered, const std::vector<int>& components) {
  Color result{0.0, 0.0, 0.0, 1.0};
  for (int channel : Selected(components)) result[channel] = filtered[channel];
  return result;
}

// ---- CPU models

// Uniform cubic B-spline weights of the taps at -1, 0, 1, 2 for the fraction x.
std::array<double, 4> BSpline(double x) {
  return {std::pow(1 - x, 3) / 6, (3 * x * x * x - 6 * x * x + 4) / 6, (-3 * x * x * x + 3 * x * x + 3 * x + 1) / 6,
          x * x * x / 6};
}

// A separable resampling of the source to width x height: position p (in source texels) of an output pixel
// centre, taps from `first` texels before the texel at or below p, weights from the kernel of the fraction.
Image Resample(const Image& source, int width, int height, bool alongX, bool alongY, int first,
               const std::function<std::vector<double>(double)>& weights) {
  Image result(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double px = (x + 0.5) / width * source.width;
      const double py = (y + 0.5) / height * source.height;
      const double bx = std::floor(px - 0.5);
      const double by = std::floor(py - 0.5);
      const std::vector<double> wx = alongX ? weights(px - 0.5 - bx) : std::vector<double>{1.0};
      const std::vector<double> wy = alongY ? weights(py - 0.5 - by) : std::vector<double>{1.0};
      Color c{};
      for (std::size_t j = 0; j < wy.size(); ++j)
        for (std::size_t i = 0; i < wx.size(); ++i) {
          const int sx = alongX ? static_cast<int>(bx) + first + static_cast<int>(i) : static_cast<int>(px);
          const int sy = alongY ? static_cast<int>(by) + first + static_cast<int>(j) : static_cast<int>(py);
          for (int k = 0; k < 4; ++k) c[k] += wx[i] * wy[j] * source.Fetch(sx, sy)[k];
        }
      result.At(x, y) = c;
    }
  return result;
}

// The separable program's kernel, term for term (GLSL mod is x - 2 floor(x / 2)).
double PolynomialLanczos(double x, int radius) {
  if (x == 0.0) return 1.0;
  double c[4];
  EXPECT_TRUE(CShaderPrograms::LanczosKernelConstants(radius, c));
  const double a = x - 1.0;
  const double v0 = (a - 2.0 * std::floor(a / 2.0)) - 1.0;
  const double v02 = v0 * v0;
  const double e00 =
      v0 * (1 - v02 * (1.64493406685 - v02 * (0.811742425283 - v02 * (0.190751824122 - v02 * 0.0261478478177))));
  const double x2 = x * x;
  const double e11 = 1 - x2 * (c[0] - x2 * (c[1] - x2 * (c[2] - x2 * c[3])));
  return e00 * e11 / x;
}

// The reference program's kernel, with its value 1 at 0.
double SineLanczos(double x) {
  return x == 0.0 ? 1.0 : std::sin(CConstants::PI * x) * std::sin(x * CConstants::PI / 2) / (x * x);
}

double ExactLanczos(double x, int radius) {
  if (x == 0.0) return 1.0;
  const double a = CConstants::PI * x;
  return radius * std::sin(a) * std::sin(a / radius) / (a * a);
}

std::vector<double> Normalised(std::vector<double> w) {
  double sum = 0.0;
  for (double v : w) sum += v;
  for (double& v : w) v /= sum;
  return w;
}

std::vector<double> SeparableWeights(double f, int radius) {
  std::vector<double> w;
  for (int j = 1 - radius; j <= radius; ++j) w.push_back(PolynomialLanczos(j <= 0 ? f - j : j - f, radius));
  return Normalised(w);
}

Image Quantised(Image image) {
  for (Color& c : image.texels)
    for (double& v : c) v = FilterTests::Level(v) / 255.0;
  return image;
}

// ---- Pixel tests over the channel lists

struct sResamplingCase {
  std::vector<int> components;
  bool textureMatrix;
};

void PrintTo(const sResamplingCase& c, std::ostream* os) {
  *os << "channels";
  for (int channel : c.components) *os << " " << channel;
  if (c.textureMatrix) *os << ", matrix";
}

class ResamplingVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sResamplingCase> {
protected:
  // The texture matrix, when asked for, is the identity written through the uniform (the program starts
  // with it, so the result must not change).
  void SetTextureMatrix(IShaderProgram* program) {
    if (GetParam().textureMatrix)
      program->UniformMatrix4f("uModelViewProjectionTextureMatrix", QV::Math::CMatrix4<float>().Identity());
  }
};

TEST_P(ResamplingVariants, BicubicMatchesTheBSpline) {
  const sResamplingCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateBicubicInterpolationShader(
      program, c.components, Expression(c.components, "c"), EGrayType::None, EColorSpace::SRGB, true, false,
      EIlluminant::D65, c.textureMatrix, 4, EShaderPrecision::Mediump, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  SetTextureMatrix(program);
  const Image source = Source();
  ITexture2D* output = Blank(11, 7);
  CRender::BicubicUpsample(Device(), program, m_quad, Upload(source), CVector2<float>(1.0f / 5, 1.0f / 4),
                           CVector2<float>(5.0f, 4.0f), output);
  const Image model = Resample(source, 11, 7, true, true, -1, [](double x) {
    const auto w = BSpline(x);
    return std::vector<double>(w.begin(), w.end());
  });
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return Masked(model.Fetch(x, y), c.components); }, 2));
}

TEST_P(ResamplingVariants, SeparableLanczosMatchesItsKernelInTwoPasses) {
  const sResamplingCase& c = GetParam();
  for (int radius : {1, 2, 4}) {
    IShaderProgram* vertical = nullptr;
    IShaderProgram* horizontal = nullptr;
    for (bool isVertical : {true, false})
      CShaderPrograms::CreateLanczosUpsamplingShader(
          isVertical ? vertical : horizontal, radius, isVertical, c.components, Expression(c.components, "c"),
          EGrayType::None, EColorSpace::SRGB, true, false, EIlluminant::D65, c.textureMatrix && !isVertical, 4,
          EShaderPrecision::Lowp, EShaderPrecision::Highp);
    ASSERT_NE(Keep(vertical), nullptr);
    ASSERT_NE(Keep(horizontal), nullptr);
    SetTextureMatrix(horizontal);
    const Image source = Source();
    ITexture2D* intermediate = Blank(5, 9);
    ITexture2D* output = Blank(12, 9);
    CRender::LanczosUpsample(Device(), vertical, horizontal, m_quad, Upload(source),
                             CVector2<float>(1.0f / 5, 1.0f / 4), CVector2<float>(5.0f, 4.0f), intermediate, output);
    const auto weights = [radius](double f) { return SeparableWeights(f, radius); };
    // The unselected channels of the intermediate hold what the expression put there, so the model runs
    // on the masked values as the GPU does.
    Image first = Quantised(Resample(source, 5, 9, false, true, 1 - radius, weights));
    for (Color& texel : first.texels) texel = Masked(texel, c.components);
    const Image model = Resample(first, 12, 9, true, false, 1 - radius, weights);
    EXPECT_TRUE(Near(
        Read(output), [&](int x, int y) { return Masked(model.Fetch(x, y), c.components); }, 2))
        << "radius " << radius;
  }
}

TEST_P(ResamplingVariants, ReferenceLanczosMatchesTheSineKernel) {
  const sResamplingCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateReferenceLanczosUpsamplingShader(
      program, c.components, Expression(c.components, "color"), EGrayType::None, EColorSpace::SRGB, true, false,
      EIlluminant::D65, c.textureMatrix, 4, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  SetTextureMatrix(program);
  const Image source = Source();
  ITexture2D* output = Blank(9, 7);
  CRender::ReferenceLanczosUpsample(Device(), program, m_quad, Upload(source), CVector2<float>(1.0f / 5, 1.0f / 4),
                                    CVector2<float>(5.0f, 4.0f), output);
  const Image model = Resample(source, 9, 7, true, true, -1, [](double f) {
    return Normalised({SineLanczos(f + 1), SineLanczos(f), SineLanczos(1 - f), SineLanczos(2 - f)});
  });
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return Masked(model.Fetch(x, y), c.components); }, 2));
}

INSTANTIATE_TEST_SUITE_P(Filter, ResamplingVariants,
                         ::testing::Values(sResamplingCase{{0, 1, 2, 3}, false}, sResamplingCase{{3, 2, 1, 0}, true},
                                           sResamplingCase{{0, 1, 2}, false}, sResamplingCase{{1}, true},
                                           sResamplingCase{{2, 0, 2}, false}));

// ---- Texts, greys, kernels and refusals

class CShaderProgramsResamplingTest : public FilterTests::FilterTest {};

TEST_F(CShaderProgramsResamplingTest, BicubicTextsFollowTheChannelList) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateBicubicInterpolationShader(program, {2, 0, 2}, "vec4(c, 0.0, 1.0)", EGrayType::Luma,
                                                    EColorSpace::SRGB, true, false, EIlluminant::D65, false, 4,
                                                    EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_NE(FragmentText().find("    vec2 sample0 = texture(img0, texCoord0).rb;\n"), std::string::npos);
  // No grey without exactly r, g and b.
  EXPECT_EQ(FragmentText().find("float a"), std::string::npos);
  EXPECT_EQ(VertexText().find("uModelViewProjectionTextureMatrix"), std::string::npos);
  EXPECT_NE(VertexText().find("    vTexture0 = ((0.5 * gl_Position.xy) + 0.5) * uTextureDimensions;\n"),
            std::string::npos);
  const auto* size = UniformValue<CVector2<float>>(program, "uTextureDimensions");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->x, 1.0f);
  EXPECT_EQ(size->y, 1.0f);

  program = nullptr;
  CShaderPrograms::CreateBicubicInterpolationShader(program, {0, 1, 2, 3}, "c", EGrayType::None, EColorSpace::SRGB,
                                                    false, false, EIlluminant::D65, true, 4, EShaderPrecision::Lowp,
                                                    EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_NE(FragmentText().find("    vec4 sample3 = texture(img0, texCoord1);\n"), std::string::npos);
  EXPECT_NE(VertexText().find("uniform mat4 uModelViewProjectionTextureMatrix;"), std::string::npos);
}

// The grey a exists for the list 0, 1, 2 only, in all three programs, and it is the grey of the result.
TEST_F(CShaderProgramsResamplingTest, GreyOfTheFilteredColour) {
  const Image flat = FilterTests::Bytes(4, 4, [](int, int) { return Pixel{200, 100, 50, 255}; });
  const double luma = (0.299 * 200 + 0.587 * 100 + 0.114 * 50) / 255.0;
  for (int which = 0; which < 3; ++which) {
    IShaderProgram* program = nullptr;
    const std::string value = which == 2 ? "color" : "c";
    const std::string expression = "vec4(" + value + ".b, 0.0, 0.0, a)";
    if (which == 0)
      CShaderPrograms::CreateBicubicInterpolationShader(program, {0, 1, 2}, expression, EGrayType::Luma,
                                                        EColorSpace::SRGB, true, false, EIlluminant::D65, false, 4,
                                                        EShaderPrecision::Lowp, EShaderPrecision::Highp);
    else if (which == 1)
      CShaderPrograms::CreateLanczosUpsamplingShader(program, 2, false, {0, 1, 2}, expression, EGrayType::Luma,
                                                     EColorSpace::SRGB, true, false, EIlluminant::D65, false, 4,
                                                     EShaderPrecision::Lowp, EShaderPrecision::Highp);
    else
      CShaderPrograms::CreateReferenceLanczosUpsamplingShader(program, {0, 1, 2}, expression, EGrayType::Luma,
                                                              EColorSpace::SRGB, true, false, EIlluminant::D65, false,
                                                              4, EShaderPrecision::Lowp, EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr) << which;
    program->Uniform2f("uTextureDimensions", CVector2<float>(4.0f, 4.0f));
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.25f, 0.25f));
    ITexture2D* output = Blank(4, 4);
    Draw(program, {Upload(flat)}, output, which == 0 ? CRender::LinearTemplate() : CRender::NearestTemplate());
    EXPECT_TRUE(Near(
        Read(output),
        [&](int, int) {
          return Color{50 / 255.0, 0.0, 0.0, luma};
        },
        1))
        << which;
  }
  IShaderProgram* program = nullptr;
  CLogCapture quiet;
  CShaderPrograms::CreateLanczosUpsamplingShader(program, 2, false, {0, 1, 2, 3}, "vec4(a)", EGrayType::Luma,
                                                 EColorSpace::SRGB, true, false, EIlluminant::D65, false, 4,
                                                 EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr) << "a exists only for the list 0, 1, 2";
  EXPECT_EQ(FragmentText().find("float a"), std::string::npos);
}

TEST_F(CShaderProgramsResamplingTest, SeparableTapsFollowTheRadiusAndTheAxis) {
  struct sCase {
    int radius;
    bool vertical;
    int reads;
    std::string first;
    std::string last;
  };
  const sCase cases[] = {
      {4, false, 8,
       "    texelCenter.x -= 3.0;\n    texelCenter *= uInvTextureDimensions;\n    float w = "
       "lanczosKernel(f + 3.0);\n",
       "w = lanczosKernel(4.0 - f);\n"},
      {2, true, 4, "    texelCenter.y -= 1.0;\n", "w = lanczosKernel(2.0 - f);\n"},
      {1, false, 2,
       "    texelCenter.x -= 0.0;\n    texelCenter *= uInvTextureDimensions;\n    float w = "
       "lanczosKernel(f);\n",
       "w = lanczosKernel(1.0 - f);\n"},
  };
  for (const sCase& c : cases) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateLanczosUpsamplingShader(program, c.radius, c.vertical, {0, 1, 2}, "vec4(c, 1.0)",
                                                   EGrayType::None, EColorSpace::SRGB, true, false, EIlluminant::D65,
                                                   false, 4, EShaderPrecision::Lowp, EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    const std::string& f = FragmentText();
    EXPECT_EQ(FilterTests::Occurrences(f, "texture(img0, texelCenter).rgb"), c.reads) << c.radius;
    EXPECT_NE(f.find(c.first), std::string::npos) << f;
    EXPECT_NE(f.find(c.last), std::string::npos) << f;
    EXPECT_EQ(FilterTests::Occurrences(f, c.vertical ? "texelCenter.y += uInvTextureDimensions.y;"
                                                     : "texelCenter.x += uInvTextureDimensions.x;"),
              c.reads - 1);
  }
}

TEST_F(CShaderProgramsResamplingTest, PolynomialKernelStaysCloseToLanczos) {
  for (int radius : {1, 2, 3, 4, 6}) {
    double worst = 0.0;
    for (int i = 0; i <= 400; ++i) {
      const double x = radius * i / 400.0;
      worst = std::max(worst, std::abs(PolynomialLanczos(x, radius) - ExactLanczos(x, radius)));
    }
    // The truncated series of sin(pi v) / pi is off by about 0.0025 at v = +-1.
    EXPECT_LT(worst, 0.01) << "radius " << radius;
  }
  double constants[4] = {1, 1, 1, 1};
  EXPECT_FALSE(CShaderPrograms::LanczosKernelConstants(0, constants));
  EXPECT_EQ(constants[0], 0.0);
}

TEST_F(CShaderProgramsResamplingTest, UnusableArgumentsAreRefusedBeforeAnyText) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  for (int radius : {0, -2})
    CShaderPrograms::CreateLanczosUpsamplingShader(program, radius, false, {0, 1, 2}, "vec4(c, 1.0)", EGrayType::None,
                                                   EColorSpace::SRGB, true, false, EIlluminant::D65, false, 4,
                                                   EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("has no Lanczos kernel"), 2);
  CShaderPrograms::CreateBicubicInterpolationShader(program, {4, -1}, "vec4(c)", EGrayType::None, EColorSpace::SRGB,
                                                    true, false, EIlluminant::D65, false, 4, EShaderPrecision::Lowp,
                                                    EShaderPrecision::Highp);
  CShaderPrograms::CreateReferenceLanczosUpsamplingShader(program, {}, "vec4(color)", EGrayType::None,
                                                          EColorSpace::SRGB, true, false, EIlluminant::D65, false, 4,
                                                          EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("selects no channel"), 2);
  CShaderPrograms::CreateBicubicInterpolationShader(program, {0, 1, 2}, "vec4(c, a)", EGrayType::LinearLuminance,
                                                    static_cast<EColorSpace>(5), true, false, EIlluminant::D65, false,
                                                    4, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("has no expression"), 1);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsResamplingTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateReferenceLanczosUpsamplingShader(program, {0, 1, 2, 3}, "color", EGrayType::None,
                                                          EColorSpace::SRGB, true, false, EIlluminant::D65, false, 4,
                                                          EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uTextureDimensions", CVector2<float>(8.0f, 2.0f));
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateLanczosUpsamplingShader(slot, 4, false, {0, 1, 2}, "vec4(c, 1.0)", EGrayType::None,
                                                 EColorSpace::SRGB, true, false, EIlluminant::D65, false, 4,
                                                 EShaderPrecision::Lowp, EShaderPrecision::Highp);
  CShaderPrograms::CreateBicubicInterpolationShader(slot, {0}, "vec4(c)", EGrayType::None, EColorSpace::SRGB, true,
                                                    false, EIlluminant::D65, false, 4, EShaderPrecision::Lowp,
                                                    EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uTextureDimensions")->x, 8.0f);
}

}  // namespace CShaderProgramsResamplingTests
}  // namespace QV::Shaders
