#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "math/CFilter.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsBilateralTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CDiscreteGaussianFilter;

constexpr int kWidth = 13;
constexpr int kHeight = 9;

// Edges of several heights and a ramp, so that both the spatial and the range weights matter.
Image Picture() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    return Pixel{x < 6 ? 30 : 220, (x * 19 + y * 7) % 256, y < 4 ? 200 : 90 + 6 * x, (x + 2 * y) % 3 == 0 ? 255 : 40};
  });
}

std::vector<double> Gaussian(double sigma, int dimension, double factor) {
  std::vector<double> kernel;
  EXPECT_TRUE(CDiscreteGaussianFilter::Coefficients1D(sigma, dimension, factor, 0, -1.0, true, kernel));
  return kernel;
}

double Luma(const Color& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

// One bilateral pass along (dx, dy) over the channels [first, last], the range difference taken over the
// same channels, clamped to the edge. Channels outside are left 0.
Image Bilateral(const Image& source, const std::vector<double>& w, double rangeSigma, int dx, int dy, int first,
                int last) {
  const int h = static_cast<int>(w.size()) / 2;
  Image result(source.width, source.height);
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      const Color& c = source.Fetch(x, y);
      Color sum{};
      double total = 0.0;
      for (int s = -h; s <= h; ++s) {
        const Color& sample = source.Fetch(x + s * dx, y + s * dy);
        double d2 = 0.0;
        for (int k = first; k <= last; ++k) d2 += (sample[k] - c[k]) * (sample[k] - c[k]);
        const double weight = w[static_cast<std::size_t>(s + h)] * std::exp(-d2 / (2.0 * rangeSigma * rangeSigma));
        total += weight;
        for (int k = first; k <= last; ++k) sum[k] += weight * sample[k];
      }
      for (int k = first; k <= last; ++k) result.At(x, y)[k] = sum[k] / total;
    }
  return result;
}

// ---- The chroma Gaussian.

struct sGaussianCase {
  double sigma;
  int dimension;
  double factor;
  int varyings;
};

void PrintTo(const sGaussianCase& c, std::ostream* os) {
  *os << "sigma " << c.sigma << " x " << c.factor << ", " << c.dimension << " taps, " << c.varyings << " varyings";
}

class PTIsotropicGaussianVariants : public FilterTests::FilterTest,
                                    public ::testing::WithParamInterface<sGaussianCase> {};

TEST_P(PTIsotropicGaussianVariants, TwoPassesBlurGreenAndBlueOnly) {
  const sGaussianCase& c = GetParam();
  IShaderProgram* horizontal = nullptr;
  IShaderProgram* vertical = nullptr;
  CShaderPrograms::CreatePTIsotropicGaussianShader(horizontal, c.sigma, c.dimension, c.factor, false,
                                                   EShaderPrecision::Mediump, c.varyings, EShaderPrecision::Highp);
  CShaderPrograms::CreatePTIsotropicGaussianShader(vertical, c.sigma, c.dimension, c.factor, true,
                                                   EShaderPrecision::Mediump, c.varyings, EShaderPrecision::Highp);
  ASSERT_NE(Keep(horizontal), nullptr);
  ASSERT_NE(Keep(vertical), nullptr);
  // (The impulse reads nothing off the centre, so the compiler may drop the step uniform.)
  if (const float* step = UniformValue<float>(vertical, "uInvTextureDimension")) {
    EXPECT_EQ(*step, 0.0f);
  }
  horizontal->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
  vertical->Uniform1f("uInvTextureDimension", 1.0f / kHeight);

  const Image picture = Picture();
  ITexture2D* intermediate = UploadHalf(Image(kWidth, kHeight));
  ITexture2D* output = Blank(kWidth, kHeight);
  Draw(horizontal, {Upload(picture)}, intermediate, CRender::LinearTemplate());
  Draw(vertical, {intermediate}, output, CRender::LinearTemplate());

  const std::vector<double> kernel = Gaussian(c.sigma, c.dimension, c.factor);
  Image blurred(kWidth, kHeight);
  const int h = c.dimension / 2;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int i = -h; i <= h; ++i)
        for (int j = -h; j <= h; ++j)
          for (int k : {1, 2})
            blurred.At(x, y)[k] += kernel[static_cast<std::size_t>(i + h)] * kernel[static_cast<std::size_t>(j + h)] *
                                   picture.Fetch(x + i, y + j)[k];
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        return Color{picture.Fetch(x, y)[0], blurred.Fetch(x, y)[1], blurred.Fetch(x, y)[2], 0.0};
      },
      1));
}

INSTANTIATE_TEST_SUITE_P(Filter, PTIsotropicGaussianVariants,
                         ::testing::Values(sGaussianCase{0.8, 3, 1.0, 8},     // one pair, no centre read
                                           sGaussianCase{1.0, 5, 1.0, 8},     // centre and one pair
                                           sGaussianCase{1.4, 7, 1.0, 8},     // two pairs
                                           sGaussianCase{1.2, 9, 1.5, 8},     // centre and two pairs
                                           sGaussianCase{1.4, 7, 1.0, 2},     // reads beyond the varyings
                                           sGaussianCase{2.0, 11, 1.0, 3},    // centre, three pairs, few varyings
                                           sGaussianCase{0.0, 5, 1.0, 8}));   // the impulse: nothing moves

class CShaderProgramsPTGaussianTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Pass(double sigma, int dimension, int varyings = 8) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreatePTIsotropicGaussianShader(program, sigma, dimension, 1.0, false, EShaderPrecision::Lowp,
                                                     varyings, EShaderPrecision::Highp);
    return Keep(program);
  }
};

TEST_F(CShaderProgramsPTGaussianTest, FiveTapsReadTheCentreAndOnePair) {
  ASSERT_NE(Pass(1.0, 5), nullptr);
  std::vector<double> w;
  std::vector<double> o;
  ASSERT_TRUE(CDiscreteGaussianFilter::LinearFilteringCoefficients1D(1.0, 5, 1.0, 0, -1.0, true, w, o));
  ASSERT_EQ(w.size(), 3u);
  const std::string expected = "    vec2 pt = (" + CSource(w[1]).Text() + " * c0.gb) + (" + CSource(w[0]).Text() +
                               " * (c1.gb + c2.gb));\n";
  EXPECT_NE(FragmentText().find(expected), std::string::npos) << FragmentText();
  EXPECT_EQ(FragmentText().find("vec3 c3"), std::string::npos);
  EXPECT_NE(VertexText().find("    float k = " + CSource(o[0]).Text() + " * uInvTextureDimension;\n"),
            std::string::npos)
      << VertexText();
  EXPECT_NE(FragmentText().find("fragColor = vec4(c0.r, pt, 0.0);"), std::string::npos);
}

TEST_F(CShaderProgramsPTGaussianTest, ReadCountsFollowTheFoldedKernel) {
  // dimension: the highest coordinate read, and whether the centre weighs in the chroma.
  const struct {
    int dimension;
    int lastRead;
    bool centreWeighed;
  } cases[] = {{3, 2, false}, {5, 2, true}, {7, 4, false}, {9, 4, true}, {11, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dimension);
    ASSERT_NE(Pass(1.5, c.dimension), nullptr);
    const std::string& f = FragmentText();
    EXPECT_NE(f.find("vec3 c" + std::to_string(c.lastRead) + " = "), std::string::npos) << f;
    EXPECT_EQ(f.find("vec3 c" + std::to_string(c.lastRead + 1) + " = "), std::string::npos) << f;
    EXPECT_EQ(f.find("* c0.gb)") != std::string::npos, c.centreWeighed) << f;
    // The centre is always read, for red.
    EXPECT_NE(f.find("    vec3 c0 = texture(img0, vTexture0).rgb;\n"), std::string::npos);
  }
}

TEST_F(CShaderProgramsPTGaussianTest, AZeroStepReadsTheCentreEverywhere) {
  IShaderProgram* program = Pass(1.4, 7);
  ASSERT_NE(program, nullptr);
  const Image picture = Picture();
  ITexture2D* output = Blank(kWidth, kHeight);
  Draw(program, {Upload(picture)}, output, CRender::LinearTemplate());
  // The weights sum to 1, so green and blue come back unchanged; alpha is always 0.
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        Color c = picture.Fetch(x, y);
        c[3] = 0.0;
        return c;
      },
      0));
}

TEST_F(CShaderProgramsPTGaussianTest, UnusableKernelsAreRefusedBeforeAnyText) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  for (int dimension : {4, 1, 0, -5})
    CShaderPrograms::CreatePTIsotropicGaussianShader(program, 1.0, dimension, 1.0, false, EShaderPrecision::Lowp, 8,
                                                     EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("is not an odd count of at least 3"), 4);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [sigma, factor] : {std::pair{-1.0, 1.0}, std::pair{nan, 1.0}, std::pair{1.0, 0.0},
                                      std::pair{1.0, -2.0}})
    CShaderPrograms::CreatePTIsotropicGaussianShader(program, sigma, 5, factor, false, EShaderPrecision::Lowp, 8,
                                                     EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("is no Gaussian"), 4);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsPTGaussianTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = Pass(1.0, 5);
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreatePTIsotropicGaussianShader(slot, 3.0, 4, 1.0, true, EShaderPrecision::Lowp, 8,
                                                   EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
}

// ---- The separable bilateral.

struct sIsotropicCase {
  double sigma;
  float rangeSigma;
  int dimension;
  int varyings;
  EGrayType grayType;
};

void PrintTo(const sIsotropicCase& c, std::ostream* os) {
  *os << "sigma " << c.sigma << ", range " << c.rangeSigma << ", " << c.dimension << " taps, " << c.varyings
      << " varyings, grey " << static_cast<int>(c.grayType);
}

class IsotropicBilateralVariants : public FilterTests::FilterTest,
                                   public ::testing::WithParamInterface<sIsotropicCase> {};

TEST_P(IsotropicBilateralVariants, XThenYMatchesTheModel) {
  const sIsotropicCase& c = GetParam();
  IShaderProgram* x = nullptr;
  IShaderProgram* y = nullptr;
  CShaderPrograms::CreateIsotropicBilateralShader(x, c.sigma, c.rangeSigma, c.dimension, 1.0, false, EGrayType::None,
                                                  EColorSpace::SRGB, false, EIlluminant::D65, c.varyings,
                                                  EShaderPrecision::Highp);
  CShaderPrograms::CreateIsotropicBilateralShader(y, c.sigma, c.rangeSigma, c.dimension, 1.0, true, c.grayType,
                                                  EColorSpace::SRGB, false, EIlluminant::D65, c.varyings,
                                                  EShaderPrecision::Highp);
  ASSERT_NE(Keep(x), nullptr);
  ASSERT_NE(Keep(y), nullptr);
  x->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
  y->Uniform1f("uInvTextureDimension", 1.0f / kHeight);
  const Image picture = Picture();
  ITexture2D* intermediate = UploadHalf(Image(kWidth, kHeight));
  ITexture2D* output = Blank(kWidth, kHeight);
  Draw(x, {Upload(picture)}, intermediate, CRender::NearestTemplate());
  Draw(y, {intermediate}, output, CRender::NearestTemplate());

  const std::vector<double> w = Gaussian(c.sigma, c.dimension, 1.0);
  const Image model = Bilateral(Bilateral(picture, w, c.rangeSigma, 1, 0, 0, 2), w, c.rangeSigma, 0, 1, 0, 2);
  EXPECT_TRUE(Near(
      Read(output),
      [&](int px, int py) {
        Color v = model.Fetch(px, py);
        v[3] = c.grayType == EGrayType::None ? 1.0 : Luma(v);
        return v;
      },
      1));
}

INSTANTIATE_TEST_SUITE_P(Filter, IsotropicBilateralVariants,
                         ::testing::Values(sIsotropicCase{1.0, 0.2f, 5, 8, EGrayType::Luma},
                                           sIsotropicCase{1.5, 0.1f, 7, 3, EGrayType::None},
                                           sIsotropicCase{2.0, 0.35f, 9, 8, EGrayType::Luma},
                                           sIsotropicCase{0.8, 0.05f, 3, 2, EGrayType::None},
                                           // No neighbours: the centre texel.
                                           sIsotropicCase{1.0, 0.2f, 1, 8, EGrayType::Luma},
                                           // A huge range sigma: the plain Gaussian.
                                           sIsotropicCase{1.2, 1.0e6f, 7, 8, EGrayType::None}));

class CShaderProgramsBilateralTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Isotropic(EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, int dimension = 5,
                            float rangeSigma = 0.2f) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateIsotropicBilateralShader(program, 1.0, rangeSigma, dimension, 1.0, false, grayType,
                                                    colorSpace, nonlinearInput, EIlluminant::D65, 8,
                                                    EShaderPrecision::Highp);
    return program;
  }
  IShaderProgram* Aligned(bool minor, bool tensor, bool maxNorm, const std::vector<int>& components,
                          const std::string& expression, EGrayType grayType = EGrayType::Luma, int dimension = 5,
                          float rangeSigma = 0.2f) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateOrientationAlignedBilateralShader(
        program, 1.2, rangeSigma, dimension, 1.0, minor, grayType, EColorSpace::SRGB, false, false, EIlluminant::D65,
        tensor, components, expression, 8, EShaderPrecision::Mediump, EShaderPrecision::Highp, maxNorm);
    return program;
  }
};

TEST_F(CShaderProgramsBilateralTest, EveryGreyTypeAndColourSpaceCompiles) {
  for (EGrayType grayType : {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::LinearLuminance,
                             EGrayType::WeightedLuminance, EGrayType::Lightness, EGrayType::None})
    for (EColorSpace colorSpace : {EColorSpace::SRGB, EColorSpace::DisplayP3})
      for (bool nonlinear : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "grey " << static_cast<int>(grayType) << ", colour space "
                                          << static_cast<int>(colorSpace) << (nonlinear ? ", nonlinear" : ""));
        EXPECT_NE(Keep(Isotropic(grayType, colorSpace, nonlinear)), nullptr);
        for (bool tensor : {false, true})
          EXPECT_NE(Keep(Aligned(nonlinear, tensor, tensor, {0, 1, 2}, "vec4(v, 1.0)", grayType)), nullptr);
      }
}

TEST_F(CShaderProgramsBilateralTest, LightnessIsTheGreyOfTheFilteredColour) {
  IShaderProgram* program = Isotropic(EGrayType::Lightness, EColorSpace::SRGB, false, 1);
  ASSERT_NE(Keep(program), nullptr);
  const Image grey =
      FilterTests::Bytes(2, 1, [](int x, int) { return x == 0 ? Pixel{0, 0, 0, 0} : Pixel{255, 255, 255, 0}; });
  ITexture2D* output = Blank(2, 1);
  Draw(program, {Upload(grey)}, output, CRender::NearestTemplate());
  // L* of black is 0 and of white 100 (scaled to 1).
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int) { return x == 0 ? Color{0, 0, 0, 0} : Color{1, 1, 1, 1}; }, 1));
}

TEST_F(CShaderProgramsBilateralTest, FlatTensorFiltersAlongTheMinorOrMajorAxis) {
  // A zero tensor has the minor eigenvector (0, 1): the minor filter runs along y, the major one along x.
  const Image picture = Picture();
  ITexture2D* image = Upload(picture);
  ITexture2D* tensor = UploadHalf(Image(kWidth, kHeight));
  const std::vector<double> w = Gaussian(1.2, 5, 1.0);
  for (bool minor : {true, false}) {
    SCOPED_TRACE(minor ? "minor" : "major");
    IShaderProgram* program = Keep(Aligned(minor, true, false, {0, 1, 2}, "vec4(v, a)"));
    ASSERT_NE(program, nullptr);
    program->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
    ITexture2D* output = Blank(kWidth, kHeight);
    Draw(program, {image, tensor}, output, CRender::LinearTemplate());
    const Image model = Bilateral(picture, w, 0.2, minor ? 0 : 1, minor ? 1 : 0, 0, 2);
    EXPECT_TRUE(Near(
        Read(output),
        [&](int x, int y) {
          Color v = model.Fetch(x, y);
          v[3] = Luma(v);
          return v;
        },
        1));
  }
}

TEST_F(CShaderProgramsBilateralTest, DiagonalFlowWithMaxNormStepsWholeTexels) {
  // The tensor (1, 1, -1) has the minor eigenvector along (1, 1) and the major along (-1, 1); scaled to a
  // unit larger component each step is one texel diagonally.
  Image field(kWidth, kHeight);
  for (Color& c : field.texels) c = Color{1.0, 1.0, -1.0, 0.0};
  const Image picture = Picture();
  const std::vector<double> w = Gaussian(1.2, 5, 1.0);
  const struct {
    std::vector<int> components;
    std::string expression;
    int first;
    int last;
  } cases[] = {{{0, 1, 2, 3}, "v", 0, 3}, {{1}, "vec4(0.0, v, c0, 1.0)", 1, 1}};
  for (bool minor : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << (minor ? "minor " : "major ") << c.expression);
      IShaderProgram* program = Keep(Aligned(minor, true, true, c.components, c.expression));
      ASSERT_NE(program, nullptr);
      program->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
      ITexture2D* output = Blank(kWidth, kHeight);
      Draw(program, {Upload(picture), UploadHalf(field)}, output, CRender::LinearTemplate());
      const Image model = Bilateral(picture, w, 0.2, minor ? 1 : -1, 1, c.first, c.last);
      EXPECT_TRUE(Near(
          Read(output),
          [&](int x, int y) {
            if (c.first == 0) return model.Fetch(x, y);
            return Color{0.0, model.Fetch(x, y)[1], picture.Fetch(x, y)[1], 1.0};
          },
          1));
    }
}

TEST_F(CShaderProgramsBilateralTest, PackedDirectionAndZeroStepGiveTheInput) {
  // With the step still (0, 0) every sample is the centre: all range factors are 1.
  IShaderProgram* program = Keep(Aligned(true, false, false, {0, 1, 2, 3}, "v", EGrayType::Luma, 9, 0.05f));
  ASSERT_NE(program, nullptr);
  EXPECT_NE(FragmentText().find("uniform lowp sampler2D img1;"), std::string::npos);
  EXPECT_EQ(FragmentText().find("float a ="), std::string::npos);  // four channels: no grey
  const Image picture = Picture();
  ITexture2D* output = Blank(kWidth, kHeight);
  Draw(program, {Upload(picture), Upload(picture)}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 0));
}

TEST_F(CShaderProgramsBilateralTest, AccumulatingFunctionAddsToTheTotals) {
  const std::string returning =
      CShaderPrograms::FragmentShaderFunctionFlowFieldBilateral(false, "vec3", ".rgb", 1.0, 0.1, 5, 1.0, "0").Text();
  const std::string accumulating =
      CShaderPrograms::FragmentShaderFunctionFlowFieldBilateral(true, "vec3", ".rgb", 1.0, 0.1, 5, 1.0, "2").Text();
  EXPECT_EQ(returning.rfind("vec3 flowFieldBilateral(sampler2D img0, vec3 c, vec2 textureCoordinate, "
                            "vec2 invTextureDimensions, vec2 eigenvector)\n",
                            0),
            0u)
      << returning;
  EXPECT_NE(returning.find("    v *= 1.0 / weight;\n    return v;\n"), std::string::npos);
  EXPECT_EQ(accumulating.rfind("void flowFieldBilateral(sampler2D img2, vec3 c, vec2 textureCoordinate, "
                               "vec2 invTextureDimensions, vec2 eigenvector, float coefficient, inout float "
                               "totalWeight, inout vec3 totalWeightedV)\n",
                               0),
            0u)
      << accumulating;
  EXPECT_NE(accumulating.find("texture(img2, tn).rgb"), std::string::npos);
  EXPECT_NE(accumulating.find("    totalWeight += (coefficient * weight);\n"
                              "    totalWeightedV += (coefficient * v);\n}\n"),
            std::string::npos);
  // 1 / (2 ln 2 0.1^2)
  const double invTwoSigmaRSquared = 1.0 / (2.0 * 0.693147180559945 * 0.01);
  EXPECT_NE(returning.find("const float invTwoSigmaRSquared = " + CSource(invTwoSigmaRSquared).Text()),
            std::string::npos);


  // Two calls sharing one sum, along x with coefficient 0.25 and along y with 0.75, divided once.
  CShaderSource vertex;
  CShaderSource fragment;
  CShaderPrograms::VertexShader4(false, false, false, true, 8, EShaderPrecision::Highp, vertex);
  auto& f = *fragment.m_source;
  f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float,
                                                      "test", 0);
  f.Uniforms() << "uniform mediump sampler2D img0;\nuniform vec2 uInvTextureDimensions;\n";
  f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(1, true, true, 8);
  f.PreMain() << CShaderPrograms::FragmentShaderFunctionFlowFieldBilateral(true, "vec3", ".rgb", 1.0, 0.1, 5, 1.0, "0");
  f.Main() << "void main()\n{\n    vec3 c0 = texture(img0, vTexture0).rgb;\n"
              "    float totalWeight = 0.0;\n    vec3 totalWeightedV = vec3(0.0);\n"
              "    flowFieldBilateral(img0, c0, vTexture0, uInvTextureDimensions, vec2(1.0, 0.0), 0.25, totalWeight, "
              "totalWeightedV);\n"
              "    flowFieldBilateral(img0, c0, vTexture0, uInvTextureDimensions, vec2(0.0, 1.0), 0.75, totalWeight, "
              "totalWeightedV);\n"
              "    fragColor = vec4(totalWeightedV / totalWeight, 1.0);\n}\n";
  IShaderProgram* program = nullptr;
  ASSERT_TRUE(CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "test"));
  Keep(program);
  program->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
  const Image picture = Picture();
  ITexture2D* output = Blank(kWidth, kHeight);
  Draw(program, {Upload(picture)}, output, CRender::NearestTemplate());
  const std::vector<double> w = Gaussian(1.0, 5, 1.0);
  // The unnormalised sums of one direction: (sum of weighted values, sum of weights).
  const auto sums = [&](int x, int y, int dx, int dy, Color& weighted, double& total) {
    const Color& c = picture.Fetch(x, y);
    for (int s = -2; s <= 2; ++s) {
      const Color& sample = picture.Fetch(x + s * dx, y + s * dy);
      double d2 = 0.0;
      for (int k = 0; k < 3; ++k) d2 += (sample[k] - c[k]) * (sample[k] - c[k]);
      const double weight = w[static_cast<std::size_t>(s + 2)] * std::exp(-d2 / (2.0 * 0.01));
      total += weight;
      for (int k = 0; k < 3; ++k) weighted[k] += weight * sample[k];
    }
  };
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        Color alongX{};
        Color alongY{};
        double weightX = 0.0;
        double weightY = 0.0;
        sums(x, y, 1, 0, alongX, weightX);
        sums(x, y, 0, 1, alongY, weightY);
        Color v{0.0, 0.0, 0.0, 1.0};
        for (int k = 0; k < 3; ++k) v[k] = (0.25 * alongX[k] + 0.75 * alongY[k]) / (0.25 * weightX + 0.75 * weightY);
        return v;
      },
      1));
}

TEST_F(CShaderProgramsBilateralTest, UnusableArgumentsAreRefusedBeforeAnyText) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  for (int dimension : {4, 0, -1}) {
    CShaderPrograms::CreateIsotropicBilateralShader(program, 1.0, 0.2f, dimension, 1.0, false, EGrayType::Luma,
                                                    EColorSpace::SRGB, false, EIlluminant::D65, 8,
                                                    EShaderPrecision::Highp);
    program = Aligned(true, true, false, {0, 1, 2}, "vec4(v, 1.0)", EGrayType::Luma, dimension);
  }
  EXPECT_EQ(log.Count("is not a positive odd count"), 6);
  for (float rangeSigma : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
    program = Isotropic(EGrayType::Luma, EColorSpace::SRGB, false, 5, rangeSigma);
  program = Aligned(true, true, false, {0, 1, 2}, "vec4(v, 1.0)", EGrayType::Luma, 5, 0.0f);
  EXPECT_EQ(log.Count("are not all usable"), 4);
  program = Isotropic(EGrayType::Alpha, EColorSpace::SRGB, false);
  program = Isotropic(EGrayType::LinearLuminance, static_cast<EColorSpace>(7), false);
  EXPECT_EQ(log.Count("has no grey value"), 2);
  program = Aligned(true, true, false, {5, -1}, "vec4(v)");
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionFlowFieldBilateral(false, "vec3", ".rgb", -1.0, 0.1, 5, 1.0, "0")
                .Text(),
            "");
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsBilateralTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = Keep(Isotropic(EGrayType::Luma, EColorSpace::SRGB, false));
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateIsotropicBilateralShader(slot, 1.0, 0.2f, 4, 1.0, false, EGrayType::Luma, EColorSpace::SRGB,
                                                  false, EIlluminant::D65, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateOrientationAlignedBilateralShader(slot, 1.0, 0.2f, 5, 1.0, true, EGrayType::Luma,
                                                           EColorSpace::SRGB, false, false, EIlluminant::D65, true,
                                                           {0}, "vec4(v)", 8, EShaderPrecision::Lowp,
                                                           EShaderPrecision::Highp, false);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
}

}  // namespace CShaderProgramsBilateralTests
}  // namespace QV::Shaders
