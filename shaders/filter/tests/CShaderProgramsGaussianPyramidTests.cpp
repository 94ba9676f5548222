#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "math/CFilter.h"
#include "math/CMatrix.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsGaussianPyramidTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CDiscreteGaussianFilter;
using QV::Math::CMatrix4;
using QV::Math::CVector2;

// Edges and texture in every channel, odd sizes so that the last level rounds up.
Image Picture(int width, int height) {
  return FilterTests::Bytes(width, height, [](int x, int y) {
    return Pixel{x < 5 ? 30 : 220, y < 4 ? 240 : 50, (x * 37 + y * 61) % 256, (x * y) % 3 == 0 ? 255 : 90};
  });
}

std::string Literal(double value) { return CSource::FormatFloat(static_cast<float>(value)); }

// The channels the programs write, in their places, the others as the expression or the expand program
// leaves them.
Color Placed(const Color& value, const std::vector<int>& channels, double missing, double missingAlpha) {
  Color result{missing, missing, missing, missingAlpha};
  for (int channel : channels) result[channel] = value[channel];
  return result;
}

// "vec4(...)" placing v (of the sorted channels) in its channels with 0 elsewhere and alpha 1 when absent.
std::string PlacingExpression(const std::vector<int>& channels, const std::string& name) {
  if (channels.size() == 4) return name;
  static const char* const kLetters[] = {"r", "g", "b", "a"};
  std::string parts[4] = {"0.0", "0.0", "0.0", "1.0"};
  for (std::size_t i = 0; i < channels.size(); ++i)
    parts[channels[i]] = channels.size() == 1 ? name : name + "." + kLetters[i];
  return "vec4(" + parts[0] + ", " + parts[1] + ", " + parts[2] + ", " + parts[3] + ")";
}

// The unfolded kernel along one axis at every other texel (2i) of the source, clamped to the edge.
Image ReduceAxis(const Image& source, const std::vector<double>& kernel, bool vertical, int outputSize) {
  const int h = static_cast<int>(kernel.size()) / 2;
  Image result(vertical ? source.width : outputSize, vertical ? outputSize : source.height);
  for (int y = 0; y < result.height; ++y)
    for (int x = 0; x < result.width; ++x) {
      Color sum{};
      for (int i = -h; i <= h; ++i) {
        const Color& s = vertical ? source.Fetch(x, 2 * y + i) : source.Fetch(2 * x + i, y);
        for (int k = 0; k < 4; ++k) sum[k] += kernel[static_cast<std::size_t>(i + h)] * s[k];
      }
      result.At(x, y) = sum;
    }
  return result;
}

int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// The expand pass along one axis: output texel x sums the kernel's taps of its parity, each phase
// normalised, over input texel floor((x + d) / 2).
Image ExpandAxis(const Image& source, const std::vector<double>& kernel, bool vertical, int outputSize) {
  const int r = static_cast<int>(kernel.size()) / 2;
  Image result(vertical ? source.width : outputSize, vertical ? outputSize : source.height);
  for (int y = 0; y < result.height; ++y)
    for (int x = 0; x < result.width; ++x) {
      const int at = vertical ? y : x;
      double total = 0.0;
      Color sum{};
      for (int d = -r; d <= r; ++d) {
        if ((at + d) % 2 != 0) continue;  // only taps of the output's own parity land on input texels
        const double w = kernel[static_cast<std::size_t>(d + r)];
        const Color& s = vertical ? source.Fetch(x, FloorHalf(y + d)) : source.Fetch(FloorHalf(x + d), y);
        for (int k = 0; k < 4; ++k) sum[k] += w * s[k];
        total += w;
      }
      for (double& value : sum) value /= total;
      result.At(x, y) = sum;
    }
  return result;
}

class GaussianPyramidTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Reduce(double sigma, int dimension, double factor, const std::vector<int>& channels, int varyings) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGaussianPyramidReduceShader(program, sigma, dimension, factor, channels,
                                                       PlacingExpression(channels, "v"), EShaderPrecision::Mediump,
                                                       varyings, EShaderPrecision::Highp);
    return Keep(program);
  }
  IShaderProgram* Expand(double sigma, int dimension, const std::vector<int>& channels, int varyings) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGaussianPyramidExpandShader(program, sigma, dimension, 1.0, channels,
                                                       EShaderPrecision::Mediump, varyings, EShaderPrecision::Highp);
    return Keep(program);
  }
  ITexture2D* Half(int width, int height) { return Texture(width, height, EPixelFormat::RGBA16F); }
};

struct sReduceCase {
  double sigma;
  int dimension;
  double factor;
  std::vector<int> channels;
  int varyings;
};

void PrintTo(const sReduceCase& c, std::ostream* os) {
  *os << "sigma " << c.sigma << " x " << c.factor << ", " << c.dimension << " taps, " << c.channels.size()
      << " channels, " << c.varyings << " varyings";
}

class GaussianPyramidReduceVariants : public GaussianPyramidTest, public ::testing::WithParamInterface<sReduceCase> {};

// One level down through the driver: texel (i, j) of the next level is texel (2i, 2j) of the source blurred
// by the unfolded Gaussian in both directions.
TEST_P(GaussianPyramidReduceVariants, OneLevelMatchesTheModel) {
  const sReduceCase& c = GetParam();
  IShaderProgram* program = Reduce(c.sigma, c.dimension, c.factor, c.channels, c.varyings);
  ASSERT_NE(program, nullptr);
  const Image picture = Picture(13, 10);
  ITexture2D* output = Blank(7, 5);
  CRender::GaussianPyramidReduce(Device(), program, m_quad, Upload(picture), Half(13, 5), output);

  std::vector<double> kernel;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(c.sigma, c.dimension, c.factor, 0, -1.0, true, kernel));
  const Image model = ReduceAxis(ReduceAxis(picture, kernel, true, 5), kernel, false, 7);
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return Placed(model.Fetch(x, y), c.channels, 0.0, 1.0); }, 1));
  const CMatrix4<float>* matrix = UniformValue<CMatrix4<float>>(program, "uModelViewProjectionTextureMatrix");
  ASSERT_NE(matrix, nullptr);
  EXPECT_TRUE(*matrix == CMatrix4<float>().Identity());
}

INSTANTIATE_TEST_SUITE_P(Filter, GaussianPyramidReduceVariants,
                         ::testing::Values(
                             // A centre read (half the size even) and none (odd), all coordinates as varyings.
                             sReduceCase{1.0, 5, 1.0, {0, 1, 2, 3}, 8},
                             sReduceCase{1.2, 7, 1.0, {0, 1, 2}, 8},
                             sReduceCase{1.6, 9, 1.0, {1}, 8},
                             sReduceCase{0.8, 3, 1.5, {2, 0}, 8},
                             // Coordinates beyond the varyings: every limit from one up, odd and even.
                             sReduceCase{1.2, 7, 1.0, {0, 1, 2, 3}, 1},
                             sReduceCase{1.2, 7, 1.0, {0, 1, 2, 3}, 2},
                             sReduceCase{1.6, 9, 1.0, {0, 1, 2}, 3},
                             sReduceCase{2.5, 13, 1.0, {3, 1}, 4},
                             sReduceCase{2.0, 11, 0.9, {0, 1, 2, 3}, 5},
                             // The impulse: every read on the texel itself.
                             sReduceCase{0.0, 5, 1.0, {0, 1, 2, 3}, 8}));

struct sExpandCase {
  double sigma;
  int dimension;
  std::vector<int> channels;
  int varyings;
};

void PrintTo(const sExpandCase& c, std::ostream* os) {
  *os << "sigma " << c.sigma << ", " << c.dimension << " taps, " << c.channels.size() << " channels, " << c.varyings
      << " varyings";
}

class GaussianPyramidExpandVariants : public GaussianPyramidTest, public ::testing::WithParamInterface<sExpandCase> {};

// One level up through the driver: even output texels weigh the input around their own texel, odd ones
// the texels on both sides, each phase of the kernel normalised on its own.
TEST_P(GaussianPyramidExpandVariants, OneLevelMatchesTheModel) {
  const sExpandCase& c = GetParam();
  IShaderProgram* program = Expand(c.sigma, c.dimension, c.channels, c.varyings);
  ASSERT_NE(program, nullptr);
  const Image picture = Picture(6, 5);
  ITexture2D* output = Blank(12, 10);
  CRender::GaussianPyramidExpand(Device(), program, m_quad, Upload(picture), Half(6, 10), output);

  std::vector<double> kernel;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(c.sigma, c.dimension, 1.0, 0, -1.0, true, kernel));
  const Image model = ExpandAxis(ExpandAxis(picture, kernel, true, 10), kernel, false, 12);
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return Placed(model.Fetch(x, y), c.channels, 0.0, 0.0); }, 1));
}

INSTANTIATE_TEST_SUITE_P(Filter, GaussianPyramidExpandVariants,
                         ::testing::Values(sExpandCase{1.0, 3, {0, 1, 2, 3}, 8},
                                           sExpandCase{1.0, 5, {0, 1, 2}, 8},
                                           sExpandCase{1.4, 7, {1}, 8},
                                           sExpandCase{2.0, 9, {0, 1, 2, 3}, 3},
                                           sExpandCase{1.4, 7, {2, 3}, 2},
                                           sExpandCase{1.4, 7, {0, 1, 2, 3}, 5}));

TEST_F(GaussianPyramidTest, ExpandOfThreeTapsInterpolates) {
  ASSERT_NE(Expand(1.0, 3, {0, 1, 2, 3}, 8), nullptr);
  const std::string& f = FragmentText();
  EXPECT_NE(f.find("        v = (1.0 * c0);\n"), std::string::npos) << f;
  EXPECT_NE(f.find("        v = (0.5 * (c1 + c2));\n"), std::string::npos) << f;
  EXPECT_NE(f.find("    float even = (uInvTextureDimensions.x == 0.0) ? step(mod(vFragCoord0.y, 2.0), 1.0) : "
                   "step(mod(vFragCoord0.x, 2.0), 1.0);\n    if (even == 1.0)\n"),
            std::string::npos);
  EXPECT_NE(f.find("    fragColor = v;\n"), std::string::npos);
  EXPECT_EQ(f.find("vec4(0.0)"), std::string::npos);
  EXPECT_NE(VertexText().find("    vFragCoord0 = vaPosition * uTextureDimensions;\n"), std::string::npos);
  // vFragCoord0 takes one of the varyings: with a limit of 3 the third tap is computed.
  ASSERT_NE(Expand(1.0, 3, {0, 1, 2, 3}, 3), nullptr);
  EXPECT_NE(FragmentText().find("    vec2 k = vTexture0 - vTexture1;\n    vec4 c2 = texture(img0, vTexture0 + k);\n"),
            std::string::npos)
      << FragmentText();
}

TEST_F(GaussianPyramidTest, ExpandPhasesOfSevenTaps) {
  ASSERT_NE(Expand(1.4, 7, {0, 1, 2, 3}, 8), nullptr);
  std::vector<double> w;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1.4, 7, 1.0, 0, -1.0, true, w));
  const double even = w[3] + 2.0 * w[1];
  const double odd = 2.0 * (w[2] + w[0]);
  const std::string& f = FragmentText();
  EXPECT_NE(f.find("        v = (" + Literal(w[3] / even) + " * c0) + (" + Literal(w[1] / even) + " * (c3 + c4));\n"),
            std::string::npos)
      << f;
  EXPECT_NE(f.find("        v = (" + Literal(w[2] / odd) + " * (c1 + c2)) + (" + Literal(w[0] / odd) +
                   " * (c5 + c6));\n"),
            std::string::npos)
      << f;
}

TEST_F(GaussianPyramidTest, ExpandOfOneChannelClearsTheOthers) {
  ASSERT_NE(Expand(1.0, 5, {2}, 8), nullptr);
  EXPECT_NE(FragmentText().find("    fragColor = vec4(0.0);\n    fragColor.b = v;\n"), std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("    float c0 = texture(img0, vTexture0).b;\n"), std::string::npos);
}

TEST_F(GaussianPyramidTest, ReduceTextsFollowTheFolding) {
  std::vector<double> w;
  std::vector<double> o;
  // Five taps: a centre read and one pair.
  ASSERT_NE(Reduce(1.0, 5, 1.0, {0, 1, 2, 3}, 8), nullptr);
  ASSERT_TRUE(CDiscreteGaussianFilter::LinearFilteringCoefficients1D(1.0, 5, 1.0, 0, -1.0, true, w, o));
  EXPECT_NE(FragmentText().find("    vec4 v = (" + Literal(w[1]) + " * c0) + (" + Literal(w[0]) + " * (c1 + c2));\n"),
            std::string::npos)
      << FragmentText();
  EXPECT_EQ(FragmentText().find("c3"), std::string::npos);
  EXPECT_NE(VertexText().find("    vTexture0 = (uModelViewProjectionTextureMatrix * ((0.5 * gl_Position) + 0.5)).xy;\n"),
            std::string::npos);

  // Seven taps: no centre read, so the centre stays in the vertex stage.
  ASSERT_NE(Reduce(1.2, 7, 1.0, {0, 1, 2}, 8), nullptr);
  ASSERT_TRUE(CDiscreteGaussianFilter::LinearFilteringCoefficients1D(1.2, 7, 1.0, 0, -1.0, true, w, o));
  EXPECT_NE(FragmentText().find("    vec3 v = (" + Literal(w[1]) + " * (c1 + c2)) + (" + Literal(w[0]) +
                                " * (c3 + c4));\n"),
            std::string::npos)
      << FragmentText();
  EXPECT_EQ(FragmentText().find("c0"), std::string::npos);
  EXPECT_EQ(VertexText().find("vTexture0"), std::string::npos);
  EXPECT_NE(VertexText().find("    vec2 textureCenter = (uModelViewProjectionTextureMatrix * ((0.5 * gl_Position) + "
                              "0.5)).xy;\n    vec2 k = " +
                              Literal(o[1]) + " * uInvTextureDimensions;\n    vTexture1 = textureCenter - k;\n"),
            std::string::npos)
      << VertexText();
  EXPECT_EQ(FragmentText().find("uInvTextureDimensions"), std::string::npos);

  // Below the five coordinates it needs, the centre moves into vTexture0 and the fragment steps.
  ASSERT_NE(Reduce(1.2, 7, 1.0, {0, 1, 2}, 4), nullptr);
  EXPECT_NE(VertexText().find("out vec2 vTexture0;"), std::string::npos);
  EXPECT_NE(FragmentText().find("uniform vec2 uInvTextureDimensions;\n"), std::string::npos);
  EXPECT_NE(FragmentText().find("    vec3 c4 = texture(img0, vTexture0 + k).rgb;\n"), std::string::npos)
      << FragmentText();

  // Nine taps: five reads with the centre.
  ASSERT_NE(Reduce(1.6, 9, 1.0, {1}, 8), nullptr);
  EXPECT_NE(FragmentText().find("    float c0 = texture(img0, vTexture0).g;\n"), std::string::npos);
  EXPECT_NE(FragmentText().find(" * (c3 + c4));\n"), std::string::npos);
  EXPECT_EQ(FragmentText().find("c5"), std::string::npos);
}

TEST_F(GaussianPyramidTest, ReduceFirstValuesAndSampling) {
  IShaderProgram* program = Reduce(1.0, 5, 1.0, {0, 1, 2, 3}, 8);
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(*UniformValue<CMatrix4<float>>(program, "uModelViewProjectionTextureMatrix") ==
              CMatrix4<float>().Identity());
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uInvTextureDimensions")->x, 0.0f);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uInvTextureDimensions")->y, 0.0f);
  // Still at zero steps every read is the pixel itself.
  const Image picture = Picture(6, 6);
  ITexture2D* output = Blank(6, 6);
  Draw(program, {Upload(picture)}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 0));
}

TEST_F(GaussianPyramidTest, BurtAdelsonPassesMatchTheGeneratingKernel) {
  IShaderProgram* vertical = nullptr;
  IShaderProgram* horizontal = nullptr;
  CShaderPrograms::CreateBurtAdelsonGaussianShader(vertical, true, true, {0, 1, 2, 3}, "c", 5,
                                                   EShaderPrecision::Highp);
  ASSERT_NE(Keep(vertical), nullptr);
  EXPECT_NE(VertexText().find("    vTexture3 = vTexture0 - vec2(0.0, uSingleAndDoubleInvTextureDimensions.y);\n"),
            std::string::npos)
      << VertexText();
  CShaderPrograms::CreateBurtAdelsonGaussianShader(horizontal, false, false, {0, 1, 2}, "vec4(c, 1.0)", 8,
                                                   EShaderPrecision::Highp);
  ASSERT_NE(Keep(horizontal), nullptr);
  EXPECT_NE(VertexText().find("    vTexture1 = vTexture0 - vec2(uSingleAndDoubleInvTextureDimensions.x, 0.0);\n"),
            std::string::npos);
  EXPECT_NE(FragmentText().find("uniform lowp sampler2D img0;\n"), std::string::npos);
  EXPECT_NE(FragmentText().find("    vec3 c = (0.4 * c0) + (0.25 * (c1 + c2)) + (0.05 * (c3 + c4));\n"),
            std::string::npos)
      << FragmentText();

  const Image picture = Picture(11, 9);
  ITexture2D* output = Blank(11, 9);
  CRender::Downsample(Device(), vertical, horizontal, m_quad, Upload(picture), Half(11, 9),
                      CVector2<float>(1.0f / 11, 1.0f / 9), output);
  const std::vector<double> kernel = {0.05, 0.25, 0.4, 0.25, 0.05};
  const auto blur = [&kernel](const Image& source, bool vertical) {
    Image result(source.width, source.height);
    for (int y = 0; y < source.height; ++y)
      for (int x = 0; x < source.width; ++x)
        for (int i = -2; i <= 2; ++i)
          for (int k = 0; k < 4; ++k)
            result.At(x, y)[k] += kernel[static_cast<std::size_t>(i + 2)] *
                                  (vertical ? source.Fetch(x, y + i) : source.Fetch(x + i, y))[k];
    return result;
  };
  const Image model = blur(blur(picture, true), false);
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return Placed(model.Fetch(x, y), {0, 1, 2}, 0.0, 1.0); }, 1));
}

TEST_F(GaussianPyramidTest, BurtAdelsonAtZeroStepsKeepsTheImage) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateBurtAdelsonGaussianShader(program, false, true, {0, 1, 2, 3}, "c", 5,
                                                   EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const CVector2<float>* steps = UniformValue<CVector2<float>>(program, "uSingleAndDoubleInvTextureDimensions");
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->x, 0.0f);
  EXPECT_EQ(steps->y, 0.0f);
  const Image picture = Picture(7, 6);
  ITexture2D* output = Blank(7, 6);
  Draw(program, {Upload(picture)}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 0));
}

// The simple-expansion driver: output texel i lies on source position i / 2 along both axes, so even texels
// copy a source texel and odd ones average two (or four) neighbours.
TEST_F(GaussianPyramidTest, SimpleExpansionDriverPlacesTexelsHalfwayBetweenSourceCentres) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGaussianPyramidSimpleExpandShader(program, {0, 1, 2, 3}, EShaderPrecision::Lowp, 1,
                                                           EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const Image picture = Picture(5, 5);
  ITexture2D* output = Blank(9, 9);
  CRender::GaussianPyramidSimpleExpand(m_device.get(), program, m_quad, Upload(picture), output);
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return picture.Linear((0.5 * x + 0.5) / 5.0, (0.5 * y + 0.5) / 5.0); }, 1));
}

TEST_F(GaussianPyramidTest, SimpleExpandReadsThroughTheTextureMatrix) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGaussianPyramidSimpleExpandShader(program, {0, 1, 2, 3}, EShaderPrecision::Lowp, 1,
                                                           EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const Image picture = Picture(8, 6);
  ITexture2D* source = Upload(picture);
  ITexture2D* output = Blank(8, 6);
  Draw(program, {source}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 0));

  // The upper right quarter of the source, twice enlarged.
  CMatrix4<float> matrix = CMatrix4<float>().Identity();
  matrix.m[0] = 0.5f;
  matrix.m[5] = 0.5f;
  matrix.m[12] = 0.5f;
  matrix.m[13] = 0.5f;
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", matrix);
  Draw(program, {source}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return picture.Fetch(4 + x / 2, 3 + y / 2); }, 0));

  // Fewer channels: the others are 0.
  IShaderProgram* two = nullptr;
  CShaderPrograms::CreateGaussianPyramidSimpleExpandShader(two, {3, 0}, EShaderPrecision::Lowp, 1,
                                                           EShaderPrecision::Highp);
  ASSERT_NE(Keep(two), nullptr);
  EXPECT_NE(FragmentText().find("    vec2 c0 = texture(img0, vTexture0).ra;\n    fragColor = vec4(0.0);\n"
                                "    fragColor.ra = c0;\n"),
            std::string::npos)
      << FragmentText();
  Draw(two, {source}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return Placed(picture.Fetch(x, y), {0, 3}, 0.0, 0.0); }, 0));
}

TEST_F(GaussianPyramidTest, EveryVariantCompiles) {
  for (int dimension : {3, 5, 7, 9, 15})
    for (int varyings : {2, 3, 4, 5, 8, 16})
      for (const std::vector<int>& channels : {std::vector<int>{0}, {1, 3}, {0, 1, 2}, {0, 1, 2, 3}}) {
        EXPECT_NE(Reduce(1.5, dimension, 1.0, channels, varyings), nullptr) << dimension << " taps, " << varyings;
        EXPECT_NE(Expand(1.5, dimension, channels, varyings), nullptr) << dimension << " taps, " << varyings;
      }
  for (bool vertical : {false, true})
    for (bool medium : {false, true}) {
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateBurtAdelsonGaussianShader(program, vertical, medium, {1}, "vec4(c)", 5,
                                                       EShaderPrecision::Mediump);
      EXPECT_NE(Keep(program), nullptr);
    }
}

TEST_F(GaussianPyramidTest, BadArgumentsAreRefusedBeforeAnyText) {
  CLogCapture log;
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  struct sCase {
    double sigma;
    int dimension;
    double factor;
    std::vector<int> channels;
    int varyings;
    const char* why;
  };
  const sCase reduceCases[] = {
      {1.0, 4, 1.0, {0}, 8, "has no pair"},        {1.0, 1, 1.0, {0}, 8, "has no pair"},
      {1.0, -5, 1.0, {0}, 8, "has no pair"},       {-1.0, 5, 1.0, {0}, 8, "gives no Gaussian"},
      {nan, 5, 1.0, {0}, 8, "gives no Gaussian"},  {inf, 5, 1.0, {0}, 8, "gives no Gaussian"},
      {1.0, 5, 0.0, {0}, 8, "gives no Gaussian"},  {1.0, 5, nan, {0}, 8, "gives no Gaussian"},
      {1.0, 5, 1.0, {}, 8, "selects no channel"},  {1.0, 5, 1.0, {4, -1}, 8, "selects no channel"},
      {1.0, 5, 1.0, {0}, 0, "are fewer than the 1"},
  };
  for (const sCase& c : reduceCases) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGaussianPyramidReduceShader(program, c.sigma, c.dimension, c.factor, c.channels, "vec4(v)",
                                                       EShaderPrecision::Lowp, c.varyings, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr) << c.why;
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(&c - reduceCases + 1)) << c.why;
    EXPECT_NE(lines.back().find(c.why), std::string::npos) << lines.back();
  }
  EXPECT_EQ(static_cast<int>(log.Lines().size()), static_cast<int>(std::size(reduceCases)));
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGaussianPyramidExpandShader(program, 0.0, 5, 1.0, {0}, EShaderPrecision::Lowp, 8,
                                                     EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("gives the odd output pixels no weight"), 1);
  CShaderPrograms::CreateGaussianPyramidExpandShader(program, 1.0, 5, 1.0, {0}, EShaderPrecision::Lowp, 1,
                                                     EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("1 varyings are fewer than the 2"), 1);
  CShaderPrograms::CreateGaussianPyramidExpandShader(program, 1.0, 6, 1.0, {0}, EShaderPrecision::Lowp, 8,
                                                     EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("CreateGaussianPyramidExpandShader: a kernel of 6 taps"), 1);
  CShaderPrograms::CreateBurtAdelsonGaussianShader(program, true, true, {0}, "vec4(c)", 4, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("4 varyings are fewer than the 5"), 1);
  CShaderPrograms::CreateBurtAdelsonGaussianShader(program, true, true, {}, "vec4(c)", 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateGaussianPyramidSimpleExpandShader(program, {9}, EShaderPrecision::Lowp, 8,
                                                           EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("selects no channel"), 4);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(GaussianPyramidTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = Reduce(1.0, 5, 1.0, {0, 1, 2}, 8);
  ASSERT_NE(program, nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.25f, 0.0f));
  const int asked = ProgramsAsked();
  IShaderProgram* slot = program;
  CShaderPrograms::CreateGaussianPyramidReduceShader(slot, 2.0, 9, 1.0, {0}, "vec4(v)", EShaderPrecision::Lowp, 8,
                                                     EShaderPrecision::Highp);
  CShaderPrograms::CreateGaussianPyramidExpandShader(slot, 2.0, 9, 1.0, {0}, EShaderPrecision::Lowp, 8,
                                                     EShaderPrecision::Highp);
  CShaderPrograms::CreateGaussianPyramidSimpleExpandShader(slot, {0}, EShaderPrecision::Lowp, 8,
                                                           EShaderPrecision::Highp);
  CShaderPrograms::CreateBurtAdelsonGaussianShader(slot, true, true, {0}, "vec4(c)", 8, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uInvTextureDimensions")->x, 0.25f);
}

TEST_F(GaussianPyramidTest, DriversRefuseMissingTexturesAndSelfReads) {
  IShaderProgram* reduce = Reduce(1.0, 5, 1.0, {0, 1, 2, 3}, 8);
  IShaderProgram* expand = Expand(1.0, 5, {0, 1, 2, 3}, 8);
  ASSERT_NE(reduce, nullptr);
  ASSERT_NE(expand, nullptr);
  ITexture2D* a = Blank(4, 4);
  ITexture2D* b = Blank(4, 2);
  CLogCapture log;
  CRender::GaussianPyramidReduce(Device(), reduce, m_quad, a, nullptr, b);
  CRender::GaussianPyramidExpand(Device(), nullptr, m_quad, b, a, a);
  EXPECT_EQ(log.Count("is missing; nothing drawn"), 2);
  CRender::GaussianPyramidReduce(Device(), reduce, m_quad, a, a, b);
  CRender::GaussianPyramidExpand(Device(), expand, m_quad, b, a, a);
  EXPECT_EQ(log.Count("would read the texture it writes"), 2);
}

}  // namespace CShaderProgramsGaussianPyramidTests
}  // namespace QV::Shaders
