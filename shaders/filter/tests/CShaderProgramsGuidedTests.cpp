#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "math/CFilter.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsGuidedTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CDiscreteGaussianFilter;

constexpr int kWidth = 14;
constexpr int kHeight = 11;

// Edges, texture and a smooth ramp in every channel.
Image Picture() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    return Pixel{x < 6 ? 40 + 3 * y : 200 - 2 * x, (x * 29 + y * 13) % 256, y < 5 ? 60 : 190 + ((x + y) % 3) * 20,
                 (x * 17 + y * 5) % 256};
  });
}

// A second picture to guide with.
Image Guide() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    return Pixel{(x + y) < 12 ? 30 : 220, 18 * x + 5, (x * y * 11) % 256, y < 6 ? 250 : 10};
  });
}

struct sKernel {
  EGuidedMean mean;
  bool sizeFromSigma;
  double sigma;
  int dimension;
  double scale;
};

void PrintTo(const sKernel& k, std::ostream* os) {
  if (k.mean == EGuidedMean::Box)
    *os << "box " << k.dimension << " x " << k.scale;
  else
    *os << "Gaussian " << k.sigma << " x " << k.scale << (k.sizeFromSigma ? " sized by sigma" : "") << ", "
        << k.dimension << " taps";
}

// The unfolded taps of the mean kernel.
std::vector<double> MeanTaps(const sKernel& k) {
  std::vector<double> taps;
  if (k.mean == EGuidedMean::Box) {
    const double w = k.dimension * k.scale;
    const int n = static_cast<int>(std::ceil(w)) | 1;
    if (n < 3) return {1.0};
    taps.assign(static_cast<std::size_t>(n), 1.0 / w);
    taps.front() = taps.back() = (w - (n - 2)) / (2.0 * w);
    return taps;
  }
  const int n = k.sizeFromSigma ? CDiscreteGaussianFilter::Dimension(k.sigma, k.scale, 3) : k.dimension;
  EXPECT_TRUE(CDiscreteGaussianFilter::Coefficients1D(k.sigma, n, k.scale, 3, -1.0, true, taps));
  return taps;
}

// The separable mean of every channel, clamped to the edge.
Image Mean(const Image& image, const std::vector<double>& taps) {
  const int h = static_cast<int>(taps.size()) / 2;
  Image columns(image.width, image.height);
  Image result(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int i = -h; i <= h; ++i)
        for (int c = 0; c < 4; ++c)
          columns.At(x, y)[c] += taps[static_cast<std::size_t>(i + h)] * image.Fetch(x, y + i)[c];
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int i = -h; i <= h; ++i)
        for (int c = 0; c < 4; ++c)
          result.At(x, y)[c] += taps[static_cast<std::size_t>(i + h)] * columns.Fetch(x + i, y)[c];
  return result;
}

// The double-precision guided filter of one value: guide I and input p taken from channels of two images
// (the same image and channel for the self-guided filter). Returns the averaged coefficients (a, b) in red
// and green.
Image AveragedCoefficients(const Image& guide, int guideChannel, const Image& input, int inputChannel, bool joint,
                           const std::vector<double>& taps, double epsilon) {
  Image moments(guide.width, guide.height);
  for (int y = 0; y < guide.height; ++y)
    for (int x = 0; x < guide.width; ++x) {
      const double I = guide.Fetch(x, y)[guideChannel];
      const double p = input.Fetch(x, y)[inputChannel];
      moments.At(x, y) = Color{I, p, I * I, I * p};
    }
  const Image means = Mean(moments, taps);
  Image coefficients(guide.width, guide.height);
  for (int y = 0; y < guide.height; ++y)
    for (int x = 0; x < guide.width; ++x) {
      const Color& m = means.Fetch(x, y);
      const double variance = std::max(m[2] - m[0] * m[0], 0.0);
      double a = 0.0;
      double b = 0.0;
      if (joint) {
        const double covariance = std::max(m[3] - m[0] * m[1], 0.0);
        a = covariance / (variance + epsilon);
        b = m[1] - a * m[0];
      } else {
        a = variance / (variance + epsilon);
        b = m[0] * (1.0 - a);
      }
      coefficients.At(x, y) = Color{a, b, 0.0, 0.0};
    }
  return Mean(coefficients, taps);
}

class GuidedTest : public FilterTests::FilterTest {
protected:
  // The five programs of a filter of one value; data and process channels of the guide and the output
  // expression of the last pass.
  struct sPrograms {
    IShaderProgram* p[5] = {};
  };

  IShaderProgram* Coefficients(const sKernel& k, bool vertical, int values, bool joint, int varyings = 8) {
    IShaderProgram* program = nullptr;
    if (joint)
      CShaderPrograms::CreateGuidedJointCoefficientsShader(program, k.mean, k.sizeFromSigma, k.sigma, k.dimension,
                                                           k.scale, vertical, EShaderPrecision::Highp, varyings,
                                                           EShaderPrecision::Highp);
    else
      CShaderPrograms::CreateGuidedCoefficientsShader(program, k.mean, k.sizeFromSigma, k.sigma, k.dimension, k.scale,
                                                      vertical, std::vector<int>(static_cast<std::size_t>(values), 0),
                                                      EShaderPrecision::Highp, varyings, EShaderPrecision::Highp);
    return Keep(program);
  }

  struct sOutputOptions {
    bool coefficientsOnly = false;
    bool framebufferFetch = false;
    int iterations = 1;
    bool basedOnLuminance = false;
    bool luminanceWeightsFiltered = false;
    int luminanceComponent = 0;
    bool textureMatrix = false;
    int varyings = 8;
  };

  IShaderProgram* Output(const sKernel& k, bool vertical, const std::vector<int>& data, const std::vector<int>& process,
                         const std::string& expression, const sOutputOptions& o) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGuidedShader(program, k.mean, k.sizeFromSigma, k.sigma, k.dimension, k.scale, vertical,
                                        o.coefficientsOnly, o.framebufferFetch, o.iterations, o.basedOnLuminance,
                                        o.luminanceWeightsFiltered, o.luminanceComponent, o.textureMatrix, data,
                                        process, expression, EShaderPrecision::Highp, EShaderPrecision::Mediump,
                                        EShaderPrecision::Lowp, o.varyings, EShaderPrecision::Highp);
    return Keep(program);
  }

  std::vector<ITexture2D*> Pair() {
    return {Texture(kWidth, kHeight, EPixelFormat::RGBA16F), Texture(kWidth, kHeight, EPixelFormat::RGBA16F)};
  }

  static QV::Math::CVector2<float> InverseSize() { return {1.0f / kWidth, 1.0f / kHeight}; }
};

// ---- The whole filter run by the driver against the CPU model.

struct sChainCase {
  sKernel kernel;
  int channel;
  double epsilon;
  int varyings;
};

void PrintTo(const sChainCase& c, std::ostream* os) {
  PrintTo(c.kernel, os);
  *os << ", channel " << c.channel << ", epsilon " << c.epsilon << ", " << c.varyings << " varyings";
}

class GuidedChain : public GuidedTest, public ::testing::WithParamInterface<sChainCase> {};

TEST_P(GuidedChain, SelfGuidedMatchesTheModel) {
  const sChainCase& c = GetParam();
  IShaderProgram* input = nullptr;
  CShaderPrograms::CreateGuidedInputShader(input, false, {c.channel}, EShaderPrecision::Lowp, c.varyings,
                                           EShaderPrecision::Highp);
  ASSERT_NE(Keep(input), nullptr);
  IShaderProgram* p2 = Coefficients(c.kernel, true, 1, false, c.varyings);
  IShaderProgram* p3 = Coefficients(c.kernel, false, 1, false, c.varyings);
  const std::string expression = "vec4(I, 0.0, 0.0, 1.0)";
  IShaderProgram* p4 = Output(c.kernel, true, {c.channel}, {}, expression, {.varyings = c.varyings});
  IShaderProgram* p5 = Output(c.kernel, false, {c.channel}, {}, expression, {.varyings = c.varyings});
  ASSERT_TRUE(p2 && p3 && p4 && p5);
  EXPECT_EQ(*UniformValue<float>(p3, "uEpsilon"), 0.0f);
  p3->Uniform1f("uEpsilon", static_cast<float>(c.epsilon));

  const Image picture = Picture();
  ITexture2D* source = Upload(picture);
  ITexture2D* output = Blank(kWidth, kHeight);
  std::vector<ITexture2D*> pair = Pair();
  CRender::Guided(Device(), m_quad, input, p2, p3, p4, p5, InverseSize(), pair.data(), source, nullptr, output);

  const Image ab = AveragedCoefficients(picture, c.channel, picture, c.channel, false, MeanTaps(c.kernel), c.epsilon);
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        const double I = picture.Fetch(x, y)[c.channel];
        return Color{ab.Fetch(x, y)[0] * I + ab.Fetch(x, y)[1], 0.0, 0.0, 1.0};
      },
      1));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, GuidedChain,
    ::testing::Values(sChainCase{{EGuidedMean::Box, false, 0.0, 5, 1.0}, 0, 0.01, 8},     // radius 2
                      sChainCase{{EGuidedMean::Box, false, 0.0, 3, 1.0}, 1, 0.003, 8},    // no centre read
                      sChainCase{{EGuidedMean::Box, false, 0.0, 4, 1.0}, 2, 0.02, 8},     // width 4: five taps
                      sChainCase{{EGuidedMean::Box, false, 0.0, 7, 0.5}, 0, 0.01, 8},     // width 3.5
                      sChainCase{{EGuidedMean::Box, false, 0.0, 9, 1.0}, 3, 0.01, 3},     // beyond the varyings
                      sChainCase{{EGuidedMean::Gaussian, false, 1.5, 7, 1.0}, 1, 0.01, 8},
                      sChainCase{{EGuidedMean::Gaussian, true, 1.2, 0, 1.0}, 0, 0.005, 2},
                      sChainCase{{EGuidedMean::Gaussian, false, 2.0, 9, 0.75}, 2, 0.01, 8}));

TEST_F(GuidedTest, TwoChannelsAreFilteredSeparately) {
  const sKernel kernel{EGuidedMean::Box, false, 0.0, 5, 1.0};
  IShaderProgram* input = nullptr;
  CShaderPrograms::CreateGuidedInputShader(input, false, {2, 0}, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  ASSERT_NE(Keep(input), nullptr);
  IShaderProgram* p2 = Coefficients(kernel, true, 2, false);
  IShaderProgram* p3 = Coefficients(kernel, false, 2, false);
  IShaderProgram* p4 = Output(kernel, true, {0, 2}, {}, "vec4(I.x, 0.0, I.y, 1.0)", {});
  IShaderProgram* p5 = Output(kernel, false, {0, 2}, {}, "vec4(I.x, 0.0, I.y, 1.0)", {});
  ASSERT_TRUE(p2 && p3 && p4 && p5);
  p3->Uniform1f("uEpsilon", 0.01f);
  const Image picture = Picture();
  ITexture2D* output = Blank(kWidth, kHeight);
  std::vector<ITexture2D*> pair = Pair();
  CRender::Guided(Device(), m_quad, input, p2, p3, p4, p5, InverseSize(), pair.data(), Upload(picture), nullptr,
                  output);
  const std::vector<double> taps = MeanTaps(kernel);
  const Image red = AveragedCoefficients(picture, 0, picture, 0, false, taps, 0.01);
  const Image blue = AveragedCoefficients(picture, 2, picture, 2, false, taps, 0.01);
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        const Color& c = picture.Fetch(x, y);
        return Color{red.Fetch(x, y)[0] * c[0] + red.Fetch(x, y)[1], 0.0,
                     blue.Fetch(x, y)[0] * c[2] + blue.Fetch(x, y)[1], 1.0};
      },
      1));
}

TEST_F(GuidedTest, JointFiltersFollowTheGuide) {
  const sKernel kernel{EGuidedMean::Box, false, 0.0, 5, 1.0};
  const Image picture = Picture();
  const Image guide = Guide();
  ITexture2D* pictureTexture = Upload(picture);
  ITexture2D* guideTexture = Upload(guide);
  IShaderProgram* p2 = Coefficients(kernel, true, 1, true);
  IShaderProgram* p3 = Coefficients(kernel, false, 1, true);
  ASSERT_TRUE(p2 && p3);
  p3->Uniform1f("uEpsilon", 0.01f);
  const std::vector<double> taps = MeanTaps(kernel);
  {
    SCOPED_TRACE("input on unit 0, guide on unit 1");
    IShaderProgram* input = nullptr;
    CShaderPrograms::CreateGuidedJointInputShader(input, false, 1, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
    ASSERT_NE(Keep(input), nullptr);
    IShaderProgram* p4 = Output(kernel, true, {1}, {}, "vec4(0.0, I, 0.0, 1.0)", {});
    IShaderProgram* p5 = Output(kernel, false, {1}, {}, "vec4(0.0, I, 0.0, 1.0)", {});
    ASSERT_TRUE(p4 && p5);
    ITexture2D* output = Blank(kWidth, kHeight);
    std::vector<ITexture2D*> pair = Pair();
    CRender::GuidedJoint(Device(), m_quad, input, p2, p3, p4, p5, InverseSize(), pair.data(), pictureTexture,
                         guideTexture, nullptr, output);
    const Image ab = AveragedCoefficients(guide, 1, picture, 1, true, taps, 0.01);
    EXPECT_TRUE(Near(
        Read(output),
        [&](int x, int y) {
          return Color{0.0, ab.Fetch(x, y)[0] * guide.Fetch(x, y)[1] + ab.Fetch(x, y)[1], 0.0, 1.0};
        },
        1));
  }
  {
    SCOPED_TRACE("guide on unit 0, input on unit 1, their own channels");
    IShaderProgram* input = nullptr;
    CShaderPrograms::CreateJointGuidedInputShader(input, false, 3, 0, EShaderPrecision::Lowp, EShaderPrecision::Lowp,
                                                  8, EShaderPrecision::Highp);
    ASSERT_NE(Keep(input), nullptr);
    IShaderProgram* p4 = Output(kernel, true, {3}, {}, "vec4(I)", {});
    IShaderProgram* p5 = Output(kernel, false, {3}, {}, "vec4(I)", {});
    ASSERT_TRUE(p4 && p5);
    ITexture2D* output = Blank(kWidth, kHeight);
    std::vector<ITexture2D*> pair = Pair();
    CRender::JointGuided(Device(), m_quad, input, p2, p3, p4, p5, InverseSize(), pair.data(), guideTexture,
                         pictureTexture, nullptr, output);
    const Image ab = AveragedCoefficients(guide, 3, picture, 0, true, taps, 0.01);
    EXPECT_TRUE(Near(
        Read(output),
        [&](int x, int y) {
          const double q = ab.Fetch(x, y)[0] * guide.Fetch(x, y)[3] + ab.Fetch(x, y)[1];
          return Color{q, q, q, q};
        },
        1));
  }
}

// ---- Options of the last pass, on the self-guided filter of green.

class GuidedOutputOptions : public GuidedTest {
protected:
  static constexpr int kChannel = 1;

  // Runs the filter with the last pass built with the options; the output starts as the picture.
  Image Run(const sOutputOptions& options, const std::string& expression, const std::vector<int>& process = {},
            ITexture2D* third = nullptr, float strength = 1.0f, float luminanceStrength = 1.0f) {
    IShaderProgram* input = nullptr;
    CShaderPrograms::CreateGuidedInputShader(input, false, {kChannel}, EShaderPrecision::Lowp, 8,
                                             EShaderPrecision::Highp);
    IShaderProgram* p2 = Coefficients(m_kernel, true, 1, false);
    IShaderProgram* p3 = Coefficients(m_kernel, false, 1, false);
    IShaderProgram* p4 = Output(m_kernel, true, {kChannel}, {}, expression, {.textureMatrix = options.textureMatrix});
    IShaderProgram* p5 = Output(m_kernel, false, {kChannel}, process, expression, options);
    if (!(Keep(input) && p2 && p3 && p4 && p5)) return Image();
    p3->Uniform1f("uEpsilon", 0.01f);
    p5->Uniform1f("uStrength", strength);
    p5->Uniform1f("uBasedOnLuminanceStrength", luminanceStrength);
    ITexture2D* source = Upload(m_picture);
    ITexture2D* output = options.framebufferFetch ? source : Blank(kWidth, kHeight);
    std::vector<ITexture2D*> pair = Pair();
    CRender::Guided(Device(), m_quad, input, p2, p3, p4, p5, InverseSize(), pair.data(), source, third, output);
    return Read(output);
  }

  // The filtered green after n linear steps.
  double Filtered(int x, int y, int steps = 1) const {
    double I = m_picture.Fetch(x, y)[kChannel];
    for (int i = 0; i < steps; ++i) I = m_ab.Fetch(x, y)[0] * I + m_ab.Fetch(x, y)[1];
    return I;
  }
  double Original(int x, int y) const { return m_picture.Fetch(x, y)[kChannel]; }

  const sKernel m_kernel{EGuidedMean::Box, false, 0.0, 5, 1.0};
  const Image m_picture = Picture();
  const Image m_ab = AveragedCoefficients(m_picture, kChannel, m_picture, kChannel, false, MeanTaps(m_kernel), 0.01);
};

TEST_F(GuidedOutputOptions, StrengthAndIterationsMixTheGuideAndTheModel) {
  const std::string expression = "vec4(IOriginal, I, 0.0, 1.0)";
  const struct {
    int iterations;
    float strength;
  } cases[] = {{1, 1.0f}, {0, 1.0f}, {1, 0.0f}, {2, 1.0f}, {1, 0.4f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.iterations << " iterations, strength " << c.strength);
    const Image result = Run({.iterations = c.iterations}, expression, {}, nullptr, c.strength);
    EXPECT_TRUE(Near(
        result,
        [&](int x, int y) {
          const double I = Original(x, y) + c.strength * (Filtered(x, y, c.iterations) - Original(x, y));
          return Color{Original(x, y), I, 0.0, 1.0};
        },
        1));
  }
}

TEST_F(GuidedOutputOptions, FilteringInPlaceReadsTheTargetsColour) {
  if (!Device()->ShaderFramebufferFetch()) GTEST_SKIP() << "no framebuffer fetch";
  // The output is the input: the last pass neither clears nor binds it, and red, blue and alpha, which the
  // expression takes from the target, stay.
  const Image result = Run({.framebufferFetch = true}, "vec4(fragColor.r, I, fragColor.ba)");
  EXPECT_TRUE(Near(
      result,
      [&](int x, int y) {
        Color c = m_picture.Fetch(x, y);
        c[1] = Filtered(x, y);
        return c;
      },
      1));
  EXPECT_EQ(FragmentText().find("img1"), std::string::npos);
}

TEST_F(GuidedOutputOptions, TextureMatricesOfIdentityChangeNothing) {
  for (int varyings : {8, 4}) {
    SCOPED_TRACE(varyings);
    const Image result = Run({.textureMatrix = true, .varyings = varyings}, "vec4(0.0, I, 0.0, 1.0)");
    EXPECT_NE(FragmentText().find("in vec2 vTextureI;"), std::string::npos);
    EXPECT_TRUE(Near(
        result, [&](int x, int y) { return Color{0.0, Filtered(x, y), 0.0, 1.0}; }, 1));
  }
}

TEST_F(GuidedOutputOptions, CoefficientsOnlyWritesTheAveragedCoefficients) {
  const Image result = Run({.coefficientsOnly = true}, "unused");
  EXPECT_NE(FragmentText().find("fragColor = vec4(v, 0.0, 0.0);"), std::string::npos) << FragmentText();
  EXPECT_EQ(FragmentText().find("img1"), std::string::npos);
  EXPECT_EQ(FragmentText().find("img2"), std::string::npos);
  // The coefficients come from statistics held in half floats; the filtered value is less sensitive to
  // their rounding than the coefficients themselves.
  EXPECT_TRUE(Near(
      result, [&](int x, int y) { return Color{m_ab.Fetch(x, y)[0], m_ab.Fetch(x, y)[1], 0.0, 0.0}; }, 2));
}

TEST_F(GuidedOutputOptions, LuminanceWeightsTheFilteredOrTheUnfilteredValue) {
  // The luminance source: blue of a second picture, sometimes of another size (then read linearly).
  const Image mask = FilterTests::Bytes(kWidth, kHeight, [](int x, int) { return Pixel{0, 0, x * 255 / 13, 0}; });
  ITexture2D* third = Upload(mask);
  for (bool filtered : {true, false})
    for (float strength : {1.0f, 0.0f}) {
      SCOPED_TRACE(::testing::Message() << (filtered ? "weights the filtered value" : "weights the original")
                                        << ", strength " << strength);
      const Image result = Run({.basedOnLuminance = true, .luminanceWeightsFiltered = filtered,
                                .luminanceComponent = 2},
                               "vec4(0.0, I, 0.0, 1.0)", {}, third, 1.0f, strength);
      EXPECT_TRUE(Near(
          result,
          [&](int x, int y) {
            const double l = mask.Fetch(x, y)[2];
            const double a = 1.0 + strength * ((l * l * (3.0 - 2.0 * l)) - 1.0);
            const double I = filtered ? Original(x, y) + a * (Filtered(x, y) - Original(x, y))
                                      : Filtered(x, y) + a * (Original(x, y) - Filtered(x, y));
            return Color{0.0, I, 0.0, 1.0};
          },
          1));
    }
  // A mask of half the size is read linearly, with the same result where it is constant.
  ITexture2D* small = Upload(FilterTests::Bytes(kWidth / 2, kHeight / 2, [](int, int) { return Pixel{0, 0, 0, 0}; }));
  const Image dark = Run({.basedOnLuminance = true, .luminanceWeightsFiltered = true, .luminanceComponent = 2},
                         "vec4(0.0, I, 0.0, 1.0)", {}, small);
  EXPECT_TRUE(Near(
      dark, [&](int x, int y) { return Color{0.0, Original(x, y), 0.0, 1.0}; }, 1));
}

TEST_F(GuidedOutputOptions, ProcessChannelsPassThroughUnfiltered) {
  const Image result = Run({}, "vec4(I.y, I.x, 0.0, 1.0)", {3});
  EXPECT_NE(FragmentText().find("    vec2 I = texture(img1, vTexture0).ga;\n"), std::string::npos) << FragmentText();
  EXPECT_NE(FragmentText().find("    I.r = (v.r * I.r) + v.g;\n"), std::string::npos);
  EXPECT_TRUE(Near(
      result, [&](int x, int y) { return Color{m_picture.Fetch(x, y)[3], Filtered(x, y), 0.0, 1.0}; }, 1));
}

// ---- Pieces and tables.

TEST(GuidedShaderDimension, IsTheSmallestOddSizeNotBelowTheDiameter) {
  const std::pair<double, int> cases[] = {{0.0, 1}, {0.4, 1}, {0.6, 3},  {2.0, 5},
                                          {2.5, 5}, {3.0, 7}, {3.2, 7},  {-1.0, 1},
                                          {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const auto& [radius, dimension] : cases) EXPECT_EQ(CShaderPrograms::GuidedShaderDimension(radius), dimension)
      << radius;
  EXPECT_EQ(CShaderPrograms::GuidedShaderDimension(1e300), (1 << 30) + 1);
}

TEST(GuidedShaderCoefficientsAndOffsets, TheWorkedKernels) {
  const struct {
    sKernel kernel;
    std::vector<double> weights;
    std::vector<double> offsets;
  } cases[] = {
      {{EGuidedMean::Box, false, 0.0, 5, 1.0}, {0.4, 0.2, 0.4}, {1.5, 0.0, 1.5}},
      {{EGuidedMean::Box, false, 0.0, 3, 1.0}, {0.5, 0.5}, {2.0 / 3.0, 2.0 / 3.0}},
      // Width 4: taps 1/8, 1/4, 1/4, 1/4, 1/8.
      {{EGuidedMean::Box, false, 0.0, 4, 1.0}, {0.375, 0.25, 0.375}, {4.0 / 3.0, 0.0, 4.0 / 3.0}},
      // Width 3.5: taps 1/14, 2/7, 2/7, 2/7, 1/14.
      {{EGuidedMean::Box, false, 0.0, 7, 0.5}, {5.0 / 14.0, 2.0 / 7.0, 5.0 / 14.0}, {1.2, 0.0, 1.2}},
      // Width at most 1: a centre of weight 1 and a pair of weight 0.
      {{EGuidedMean::Box, false, 0.0, 1, 1.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}},
      {{EGuidedMean::Box, false, 0.0, 3, 0.25}, {0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kernel));
    std::vector<double> weights;
    std::vector<double> offsets;
    ASSERT_TRUE(CShaderPrograms::GuidedShaderCoefficientsAndOffsets(c.kernel.mean, false, 0.0, c.kernel.dimension,
                                                                    c.kernel.scale, weights, offsets));
    ASSERT_EQ(weights.size(), c.weights.size());
    ASSERT_EQ(offsets.size(), c.offsets.size());
    for (std::size_t i = 0; i < weights.size(); ++i) {
      EXPECT_NEAR(weights[i], c.weights[i], 1e-12) << i;
      EXPECT_NEAR(offsets[i], c.offsets[i], 1e-12) << i;
    }
  }
  // The Gaussian sized by sigma: the larger of 3 and ceil(5 sigma scale) made odd; the weights sum to 1.
  for (const auto& [sigma, scale, taps] : {std::tuple{0.2, 1.0, 3}, std::tuple{1.0, 1.0, 5}, std::tuple{1.2, 1.0, 7},
                                           std::tuple{2.0, 0.5, 5}}) {
    std::vector<double> weights;
    std::vector<double> offsets;
    ASSERT_TRUE(CShaderPrograms::GuidedShaderCoefficientsAndOffsets(EGuidedMean::Gaussian, true, sigma, 0, scale,
                                                                    weights, offsets));
    EXPECT_EQ(weights.size(), static_cast<std::size_t>(taps / 2 + 1)) << sigma;
    double sum = 0.0;
    for (double w : weights) sum += w;
    EXPECT_NEAR(sum, 1.0, 1e-12);
  }
}

TEST(GuidedShaderCoefficientsAndOffsets, UnusableKernelsGiveEmptyTables) {
  CLogCapture log;
  const sKernel bad[] = {{EGuidedMean::Box, false, 0.0, 0, 1.0},          {EGuidedMean::Box, false, 0.0, -5, 1.0},
                         {EGuidedMean::Box, false, 0.0, 5, 0.0},          {EGuidedMean::Gaussian, false, 0.0, 5, 1.0},
                         {EGuidedMean::Gaussian, false, -1.0, 5, 1.0},    {EGuidedMean::Gaussian, false, 1.0, 4, 1.0},
                         {EGuidedMean::Gaussian, true, 1.0, 4, -1.0},     {EGuidedMean::Box, false, 0.0, 5, 1e300}};
  for (const sKernel& k : bad) {
    std::vector<double> weights{1.0};
    std::vector<double> offsets{1.0};
    EXPECT_FALSE(CShaderPrograms::GuidedShaderCoefficientsAndOffsets(k.mean, k.sizeFromSigma, k.sigma, k.dimension,
                                                                     k.scale, weights, offsets))
        << ::testing::PrintToString(k);
    EXPECT_TRUE(weights.empty());
    EXPECT_TRUE(offsets.empty());
  }
  EXPECT_EQ(log.Lines().size(), std::size(bad));
}

TEST_F(GuidedTest, InputProgramsPackTheirValues) {
  // A pixel whose green is sRGB 0.5 (about 0.214 linear) and a grey one.
  const Image picture = FilterTests::Bytes(2, 1, [](int x, int) {
    return x == 0 ? Pixel{51, 128, 204, 255} : Pixel{100, 100, 100, 30};
  });
  const Image second = FilterTests::Bytes(2, 1, [](int x, int) { return Pixel{10, 20, 30, x == 0 ? 40 : 250}; });
  ITexture2D* first = Upload(picture);
  ITexture2D* other = Upload(second);
  const auto run = [&](IShaderProgram* program, bool twoImages) {
    ITexture2D* packed = Texture(2, 1, EPixelFormat::RGBA16F);
    if (Keep(program) == nullptr || packed == nullptr) return std::vector<float>(8, -1.0f);
    if (twoImages)
      Draw(program, {first, other}, packed, CRender::NearestTemplate());
    else
      Draw(program, {first}, packed, CRender::NearestTemplate());
    std::vector<std::uint16_t> half(8);
    EXPECT_TRUE(m_device->ReadColorBuffer(packed, 0, 0, 2, 1, half.data()));
    std::vector<float> values;
    for (std::uint16_t h : half) values.push_back(QV::Foundation::CHalf::ToFloat(h));
    return values;
  };
  const auto expect = [](const std::vector<float>& got, const std::vector<double>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 2e-3) << i;
  };
  const double b = 204 / 255.0;
  const double r = 51 / 255.0;
  const double g = 128 / 255.0;
  const double grey = 100 / 255.0;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGuidedInputShader(program, false, {2}, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  EXPECT_NE(FragmentText().find("    float c0 = texture(img0, vTexture0).b;\n"), std::string::npos);
  expect(run(program, false), {b, b * b, 0, 0, grey, grey * grey, 0, 0});
  program = nullptr;
  CShaderPrograms::CreateGuidedInputShader(program, false, {1, 0}, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  EXPECT_NE(FragmentText().find("    vec2 c0 = texture(img0, vTexture0).rg;\n"), std::string::npos);
  expect(run(program, false), {r, g, r * r, g * g, grey, grey, grey * grey, grey * grey});
  program = nullptr;
  CShaderPrograms::CreateGuidedInputShader(program, true, {1}, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  const double linear = std::pow((g + 0.055) / 1.055, 2.4);
  EXPECT_NEAR(linear, 0.2158, 1e-3);
  const double linearGrey = std::pow((grey + 0.055) / 1.055, 2.4);
  expect(run(program, false), {linear, linear * linear, 0, 0, linearGrey, linearGrey * linearGrey, 0, 0});
  program = nullptr;
  CShaderPrograms::CreateGuidedInputShader(program, EGrayType::Luma, EColorSpace::SRGB, false, false, EIlluminant::D65,
                                           EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
  expect(run(program, false), {luma, luma * luma, 0, 0, grey, grey * grey, 0, 0});
  // The saturation of a grey is 0.
  for (EColorSpace colorSpace : {EColorSpace::SRGB, EColorSpace::DisplayP3}) {
    program = nullptr;
    CShaderPrograms::CreateGuidedSaturationInputShader(program, colorSpace, true, false, EIlluminant::D65,
                                                       EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
    EXPECT_NE(FragmentText().find(colorSpace == EColorSpace::SRGB ? "rgbToIPT(c0.rgb)" : "displayP3ToIPT(c0.rgb)"),
              std::string::npos);
    const std::vector<float> values = run(program, false);
    EXPECT_GT(values[0], 0.1f);
    EXPECT_NEAR(values[1], values[0] * values[0], 2e-3);
    expect({values[4], values[5], values[6], values[7]}, {0, 0, 0, 0});
  }
  // The joint forms: the guide in red, the input in green.
  program = nullptr;
  CShaderPrograms::CreateGuidedJointInputShader(program, false, 3, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  const double p0 = 1.0;
  const double i0 = 40 / 255.0;
  expect(run(program, true), {i0, p0, i0 * i0, i0 * p0, 250 / 255.0, 30 / 255.0, std::pow(250 / 255.0, 2),
                              250 / 255.0 * 30 / 255.0});
  program = nullptr;
  CShaderPrograms::CreateJointGuidedInputShader(program, false, 0, 3, EShaderPrecision::Lowp, EShaderPrecision::Lowp,
                                                8, EShaderPrecision::Highp);
  expect(run(program, true), {r, i0, r * r, r * i0, grey, 250 / 255.0, grey * grey, grey * 250 / 255.0});
}

TEST_F(GuidedTest, EveryVariantCompiles) {
  for (EGrayType grayType : {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::LinearLuminance,
                             EGrayType::WeightedLuminance, EGrayType::Lightness})
    for (EColorSpace colorSpace : {EColorSpace::SRGB, EColorSpace::DisplayP3})
      for (bool nonlinear : {false, true})
        for (bool extended : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "grey " << static_cast<int>(grayType) << " colour space "
                                            << static_cast<int>(colorSpace) << " " << nonlinear << extended);
          IShaderProgram* program = nullptr;
          CShaderPrograms::CreateGuidedInputShader(program, grayType, colorSpace, nonlinear, extended,
                                                   EIlluminant::D50, EShaderPrecision::Lowp, 8,
                                                   EShaderPrecision::Highp);
          EXPECT_NE(Keep(program), nullptr);
          program = nullptr;
          CShaderPrograms::CreateGuidedSaturationInputShader(program, colorSpace, nonlinear, extended,
                                                             EIlluminant::D65, EShaderPrecision::Lowp, 8,
                                                             EShaderPrecision::Highp);
          EXPECT_NE(Keep(program), nullptr);
        }
  for (bool nonlinear : {false, true}) {
    for (const std::vector<int>& channels : {std::vector<int>{0}, std::vector<int>{3, 1}}) {
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateGuidedInputShader(program, nonlinear, channels, EShaderPrecision::Lowp, 8,
                                               EShaderPrecision::Highp);
      EXPECT_NE(Keep(program), nullptr);
    }
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGuidedJointInputShader(program, nonlinear, 2, EShaderPrecision::Lowp, 8,
                                                  EShaderPrecision::Highp);
    EXPECT_NE(Keep(program), nullptr);
    program = nullptr;
    CShaderPrograms::CreateJointGuidedInputShader(program, nonlinear, 2, 1, EShaderPrecision::Lowp,
                                                  EShaderPrecision::Mediump, 8, EShaderPrecision::Highp);
    EXPECT_NE(Keep(program), nullptr);
  }
  const sKernel kernels[] = {{EGuidedMean::Box, false, 0.0, 3, 1.0}, {EGuidedMean::Gaussian, false, 1.5, 9, 1.0}};
  const bool fetchable = Device()->ShaderFramebufferFetch();
  for (const sKernel& kernel : kernels)
    for (int varyings : {8, 3})
      for (bool vertical : {true, false}) {
        for (bool joint : {false, true})
          for (int values : {1, 2}) EXPECT_NE(Coefficients(kernel, vertical, values, joint, varyings), nullptr);
        for (int options = 0; options < 32; ++options) {
          sOutputOptions o;
          o.coefficientsOnly = (options & 1) != 0;
          o.framebufferFetch = (options & 2) != 0 && fetchable;
          o.basedOnLuminance = (options & 4) != 0;
          o.luminanceWeightsFiltered = (options & 8) != 0;
          o.textureMatrix = (options & 16) != 0;
          o.iterations = options % 3;
          o.luminanceComponent = options % 4;
          o.varyings = varyings;
          if (vertical && options > 0 && options != 16) continue;
          for (const auto& [data, process, expression] :
               {std::tuple{std::vector<int>{1}, std::vector<int>{}, "vec4(I, IOriginal, v)"},
                std::tuple{std::vector<int>{0, 2}, std::vector<int>{3}, "vec4(I.xy, IOriginal.z, v.x)"}}) {
            SCOPED_TRACE(::testing::Message() << (vertical ? "vertical " : "horizontal ") << options << " "
                                              << data.size() << " values, " << varyings << " varyings");
            EXPECT_NE(Output(kernel, vertical, data, process, expression, o), nullptr);
          }
        }
      }
}

TEST_F(GuidedTest, UnusableArgumentsAreRefusedBeforeAnyText) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  const sKernel good{EGuidedMean::Box, false, 0.0, 5, 1.0};
  const sKernel bad{EGuidedMean::Gaussian, false, 1.0, 4, 1.0};
  for (const std::vector<int>& channels : {std::vector<int>{}, std::vector<int>{0, 1, 2}, std::vector<int>{4, 9}})
    CShaderPrograms::CreateGuidedInputShader(program, false, channels, EShaderPrecision::Lowp, 8,
                                             EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("the packed input holds one or two"), 3);
  CShaderPrograms::CreateGuidedInputShader(program, EGrayType::None, EColorSpace::SRGB, false, false,
                                           EIlluminant::D65, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateGuidedInputShader(program, EGrayType::Alpha, EColorSpace::SRGB, false, false,
                                           EIlluminant::D65, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("gives no grey value"), 2);
  CShaderPrograms::CreateGuidedSaturationInputShader(program, static_cast<EColorSpace>(2), false, false,
                                                     EIlluminant::D65, EShaderPrecision::Lowp, 8,
                                                     EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("is neither sRGB nor Display P3"), 1);
  CShaderPrograms::CreateGuidedJointInputShader(program, false, 4, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateJointGuidedInputShader(program, false, 0, -1, EShaderPrecision::Lowp, EShaderPrecision::Lowp,
                                                8, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("are not both one of 0 to 3"), 2);
  CShaderPrograms::CreateGuidedCoefficientsShader(program, bad.mean, false, bad.sigma, bad.dimension, 1.0, true, {0},
                                                  EShaderPrecision::Highp, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateGuidedJointCoefficientsShader(program, EGuidedMean::Box, false, 0.0, 0, 1.0, false,
                                                       EShaderPrecision::Highp, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateGuidedCoefficientsShader(program, good.mean, false, 0.0, 5, 1.0, true, {0, 1, 2},
                                                  EShaderPrecision::Highp, 8, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("no mean kernel"), 2);
  EXPECT_EQ(log.Count("values listed"), 1);
  sOutputOptions luminance;
  luminance.basedOnLuminance = true;
  luminance.luminanceComponent = 4;
  const auto output = [&](const sKernel& k, const std::vector<int>& data, bool basedOnLuminance) {
    CShaderPrograms::CreateGuidedShader(program, k.mean, k.sizeFromSigma, k.sigma, k.dimension, k.scale, false, false,
                                        false, 1, basedOnLuminance, false, 4, false, data, {}, "vec4(I)",
                                        EShaderPrecision::Highp, EShaderPrecision::Highp, EShaderPrecision::Highp, 8,
                                        EShaderPrecision::Highp);
  };
  output(good, {0}, true);
  output(good, {0, 1, 2}, false);
  output(bad, {0}, false);
  EXPECT_EQ(log.Count("luminance channel 4"), 1);
  EXPECT_EQ(log.Count("guide channels 0 to 3 to filter"), 1);
  EXPECT_EQ(log.Count("CreateGuidedShader: no mean kernel"), 1);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(GuidedTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = Coefficients({EGuidedMean::Box, false, 0.0, 5, 1.0}, false, 1, false);
  ASSERT_NE(program, nullptr);
  program->Uniform1f("uEpsilon", 0.5f);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateGuidedInputShader(slot, false, {}, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateGuidedCoefficientsShader(slot, EGuidedMean::Box, false, 0.0, 0, 1.0, false, {0},
                                                  EShaderPrecision::Highp, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateGuidedShader(slot, EGuidedMean::Box, false, 0.0, 5, 1.0, false, false, false, 1, false, false,
                                      0, false, {0}, {}, "vec4(I)", EShaderPrecision::Highp, EShaderPrecision::Highp,
                                      EShaderPrecision::Highp, 8, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(*UniformValue<float>(program, "uEpsilon"), 0.5f);
}

TEST_F(GuidedTest, TheDriverRefusesMissingPieces) {
  CLogCapture log;
  std::vector<ITexture2D*> pair = Pair();
  ITexture2D* image = Blank(kWidth, kHeight);
  IShaderProgram* p = Coefficients({EGuidedMean::Box, false, 0.0, 5, 1.0}, true, 1, false);
  ASSERT_NE(p, nullptr);
  CRender::Guided(Device(), m_quad, p, p, nullptr, p, p, InverseSize(), pair.data(), image, nullptr, image);
  CRender::Guided(Device(), m_quad, p, p, p, p, p, InverseSize(), nullptr, image, nullptr, image);
  CRender::GuidedJoint(Device(), m_quad, p, p, p, p, p, InverseSize(), pair.data(), image, nullptr, nullptr, image);
  EXPECT_EQ(log.Count("is missing"), 3);
  ITexture2D* same[2] = {pair[0], pair[0]};
  CRender::Guided(Device(), m_quad, p, p, p, p, p, InverseSize(), same, image, nullptr, image);
  CRender::Guided(Device(), m_quad, p, p, p, p, p, InverseSize(), pair.data(), pair[1], nullptr, image);
  EXPECT_EQ(log.Count("would read the texture it writes"), 2);
}

}  // namespace CShaderProgramsGuidedTests
}  // namespace QV::Shaders
