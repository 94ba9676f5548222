#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "math/CFilter.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsUnsharpMaskTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CDiscreteGaussianFilter;

constexpr int kWidth = 12;
constexpr int kHeight = 10;

// Edges and texture in every channel, so that blurring and sharpening both change something.
Image Picture() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    return Pixel{x < 5 ? 40 : 210, y < 4 ? 230 : 60, (x * 41 + y * 23) % 256, (x + y) % 2 == 0 ? 255 : 100};
  });
}

// The unfolded Gaussian along one axis, clamped to the edge.
Image Blur(const Image& source, const std::vector<double>& kernel, bool vertical) {
  const int h = static_cast<int>(kernel.size()) / 2;
  Image result(source.width, source.height);
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      Color sum{};
      for (int i = -h; i <= h; ++i) {
        const Color& s = vertical ? source.Fetch(x, y + i) : source.Fetch(x + i, y);
        for (int k = 0; k < 4; ++k) sum[k] += kernel[static_cast<std::size_t>(i + h)] * s[k];
      }
      result.At(x, y) = sum;
    }
  return result;
}

struct sUnsharpCase {
  double sigma;
  int dimension;
  double factor;
  std::vector<int> components;
  std::string expression;  // of the horizontal pass; the vertical pass writes every channel it blurs
  int varyings;
  float amount;
  float threshold;
  bool framebufferFetch;
};

void PrintTo(const sUnsharpCase& c, std::ostream* os) {
  *os << "sigma " << c.sigma << ", " << c.dimension << " taps, " << c.varyings << " varyings, " << c.expression
      << (c.framebufferFetch ? ", framebuffer fetch" : "");
}

// What the two passes write for the channel list: the processed channels in their places.
std::string PassExpression(const std::vector<int>& components) {
  if (components.size() == 1) return "vec4(v)";
  if (components.size() == 3) return "vec4(v, 1.0)";
  return "v";
}

class UnsharpMaskVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sUnsharpCase> {};

TEST_P(UnsharpMaskVariants, TwoPassesMatchTheModel) {
  const sUnsharpCase& c = GetParam();
  if (c.framebufferFetch && !Device()->ShaderFramebufferFetch()) GTEST_SKIP() << "no framebuffer fetch";
  IShaderProgram* vertical = nullptr;
  IShaderProgram* horizontal = nullptr;
  CShaderPrograms::CreateUnsharpMaskShader(vertical, c.sigma, c.dimension, c.factor, true, c.components,
                                           PassExpression(c.components), c.framebufferFetch, EShaderPrecision::Lowp,
                                           EShaderPrecision::Lowp, c.varyings, EShaderPrecision::Highp);
  CShaderPrograms::CreateUnsharpMaskShader(horizontal, c.sigma, c.dimension, c.factor, false, c.components,
                                           c.expression, c.framebufferFetch, EShaderPrecision::Mediump,
                                           EShaderPrecision::Lowp, c.varyings, EShaderPrecision::Highp);
  ASSERT_NE(Keep(vertical), nullptr);
  ASSERT_NE(Keep(horizontal), nullptr);
  vertical->Uniform1f("uInvTextureDimension", 1.0f / kHeight);
  horizontal->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
  horizontal->Uniform1f("uAmount", c.amount);
  horizontal->Uniform1f("uThreshold", c.threshold);

  const Image picture = Picture();
  ITexture2D* original = Upload(picture);
  ITexture2D* blurred = UploadHalf(Image(kWidth, kHeight));
  Draw(vertical, {original}, blurred, CRender::LinearTemplate());
  ITexture2D* output = nullptr;
  if (c.framebufferFetch) {
    output = Upload(picture);
    Draw(horizontal, {blurred}, output, CRender::LinearTemplate(), false);
  } else {
    output = Blank(kWidth, kHeight);
    Draw(horizontal, {blurred, original}, output, CRender::LinearTemplate());
  }

  std::vector<double> kernel;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(c.sigma, c.dimension, c.factor, 0, -1.0, true, kernel));
  const Image blur = Blur(Blur(picture, kernel, true), kernel, false);
  const auto model = [&](int x, int y) {
    const Color& o = picture.Fetch(x, y);
    Color sharp{};
    for (int k = 0; k < 4; ++k) {
      const double difference = o[k] - blur.Fetch(x, y)[k];
      sharp[k] = o[k] + (std::abs(difference) >= c.threshold ? c.amount * difference : 0.0);
    }
    if (c.components.size() == 1) return Color{sharp[c.components[0]], 0.0, 0.0, 1.0};
    if (c.components.size() == 3) return Color{sharp[0], sharp[1], sharp[2], 1.0};
    return sharp;
  };
  EXPECT_TRUE(Near(Read(output), model, 2));
}

INSTANTIATE_TEST_SUITE_P(Filter, UnsharpMaskVariants,
                         ::testing::Values(
                             // The painting renderer: 4 sigma made odd, r, g and b.
                             sUnsharpCase{1.2, 5, 1.0, {0, 1, 2}, "vec4(v, 1.0)", 8, 1.0f, 0.0f, false},
                             // No centre read (7 taps: four reads in two pairs), coordinates beyond the varyings.
                             sUnsharpCase{1.5, 7, 1.0, {0, 1, 2, 3}, "v", 2, 0.7f, 0.05f, false},
                             sUnsharpCase{0.9, 9, 1.3, {0, 1, 2}, "vec4(v, 1.0)", 3, 0.5f, 0.0f, false},
                             sUnsharpCase{2.0, 11, 1.0, {1}, "vec4(v, 0.0, 0.0, 1.0)", 4, 0.8f, 0.1f, false},
                             sUnsharpCase{1.0, 3, 1.0, {0, 1, 2}, "vec4(v, 1.0)", 8, 1.0f, 0.0f, false},
                             // The unblurred value from the target itself.
                             sUnsharpCase{1.2, 5, 1.0, {0, 1, 2, 3}, "v", 8, 0.6f, 0.02f, true},
                             sUnsharpCase{1.5, 7, 1.0, {2, 0, 1}, "vec4(v, 1.0)", 3, 1.0f, 0.0f, true}));

class CShaderProgramsUnsharpMaskTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Pass(double sigma, int dimension, bool vertical, bool framebufferFetch, int varyings,
                       const std::vector<int>& components = {0, 1, 2}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateUnsharpMaskShader(program, sigma, dimension, 1.0, vertical, components,
                                             PassExpression(components), framebufferFetch, EShaderPrecision::Lowp,
                                             EShaderPrecision::Lowp, varyings, EShaderPrecision::Highp);
    return Keep(program);
  }
};

TEST_F(CShaderProgramsUnsharpMaskTest, SigmaZeroGivesTheImageBack) {
  IShaderProgram* vertical = Pass(0.0, 5, true, false, 8, {0, 1, 2, 3});
  IShaderProgram* horizontal = Pass(0.0, 5, false, false, 8, {0, 1, 2, 3});
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  const Image picture = Picture();
  ITexture2D* original = Upload(picture);
  ITexture2D* blurred = Blank(kWidth, kHeight);
  ITexture2D* output = Blank(kWidth, kHeight);
  vertical->Uniform1f("uInvTextureDimension", 1.0f / kHeight);
  horizontal->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
  horizontal->Uniform1f("uAmount", 3.0f);
  Draw(vertical, {original}, blurred, CRender::LinearTemplate());
  Draw(horizontal, {blurred, original}, output, CRender::LinearTemplate());
  // Every read lies on the texel itself: nothing is blurred, so nothing is sharpened, whatever the amount.
  EXPECT_TRUE(Near(
      Read(blurred), [&](int x, int y) { return picture.Fetch(x, y); }, 0));
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 0));
}

TEST_F(CShaderProgramsUnsharpMaskTest, ThreeTapsAreOnePairOfHalfWeight) {
  ASSERT_NE(Pass(1.0, 3, false, false, 8), nullptr);
  std::vector<double> kernel;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1.0, 3, 1.0, 0, -1.0, true, kernel));
  EXPECT_NE(FragmentText().find("    vec3 v = (0.5 * (c1 + c2));\n"), std::string::npos) << FragmentText();
  EXPECT_EQ(FragmentText().find(" c0 "), std::string::npos);
  EXPECT_NE(VertexText().find("    float k = " + CSource::FormatFloat(static_cast<float>(2.0 * kernel[0])) +
                              " * uInvTextureDimension;\n"),
            std::string::npos)
      << VertexText();
  // The horizontal pass reads the original at the centre, so the centre travels as a varying.
  EXPECT_NE(VertexText().find("out vec2 vTexture0;"), std::string::npos);
  EXPECT_NE(FragmentText().find("    vec3 original = texture(img1, vTexture0).rgb;\n"), std::string::npos);
  EXPECT_NE(FragmentText().find("    v = original + (uAmount * difference * step(uThreshold, abs(difference)));\n"),
            std::string::npos);

  // The vertical pass of three taps needs no centre in the fragment stage.
  ASSERT_NE(Pass(1.0, 3, true, false, 8), nullptr);
  EXPECT_EQ(VertexText().find("vTexture0"), std::string::npos);
  EXPECT_NE(VertexText().find("    vec2 textureCenter = (0.5 * gl_Position.xy) + 0.5;\n"), std::string::npos);
  EXPECT_NE(VertexText().find("    vTexture1 = textureCenter + vec2(0.0, -k);\n"), std::string::npos);
}

TEST_F(CShaderProgramsUnsharpMaskTest, VerticalPassNeverSharpens) {
  for (bool framebufferFetch : {false, true}) {
    ASSERT_NE(Pass(1.2, 5, true, framebufferFetch, 8), nullptr);
    const std::string& f = FragmentText();
    for (const char* absent : {"img1", "uAmount", "uThreshold", "framebuffer_fetch", "difference"})
      EXPECT_EQ(f.find(absent), std::string::npos) << absent;
    EXPECT_NE(f.find("    vec3 c0 = texture(img0, vTexture0).rgb;\n"), std::string::npos);
  }
}

TEST_F(CShaderProgramsUnsharpMaskTest, CoordinatesBeyondTheVaryingsComeFromTheCentre) {
  // 7 taps fold into four reads without a centre read: five coordinates, two of them varyings.
  ASSERT_NE(Pass(1.5, 7, true, false, 2), nullptr);
  EXPECT_NE(VertexText().find("out vec2 vTexture0;\nout vec2 vTexture1;\n"), std::string::npos) << VertexText();
  EXPECT_EQ(VertexText().find("vTexture2"), std::string::npos);
  EXPECT_NE(FragmentText().find("uniform float uInvTextureDimension;\n"), std::string::npos);
  EXPECT_NE(FragmentText().find("    vec3 c4 = texture(img0, vTexture0 + vec2(0.0, k)).rgb;\n"), std::string::npos)
      << FragmentText();
  ASSERT_NE(Pass(1.5, 7, true, false, 5), nullptr);
  EXPECT_EQ(FragmentText().find("uInvTextureDimension"), std::string::npos);
}

TEST_F(CShaderProgramsUnsharpMaskTest, UnusableKernelsAndListsAreRefused) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  for (int dimension : {4, 0, -3})
    CShaderPrograms::CreateUnsharpMaskShader(program, 1.0, dimension, 1.0, true, {0, 1, 2}, "vec4(v, 1.0)", false,
                                             EShaderPrecision::Lowp, EShaderPrecision::Lowp, 8,
                                             EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("cannot be built"), 3);
  CShaderPrograms::CreateUnsharpMaskShader(program, 1.0, 5, 1.0, true, {}, "vec4(v, 1.0)", false,
                                           EShaderPrecision::Lowp, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsUnsharpMaskTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = Pass(1.0, 5, false, false, 8);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(*UniformValue<float>(program, "uAmount"), 1.0f);
  EXPECT_EQ(*UniformValue<float>(program, "uThreshold"), 0.0f);
  program->Uniform1f("uAmount", 2.5f);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateUnsharpMaskShader(slot, 3.0, 13, 1.0, true, {0}, "vec4(v)", false, EShaderPrecision::Lowp,
                                           EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(*UniformValue<float>(program, "uAmount"), 2.5f);
}

}  // namespace CShaderProgramsUnsharpMaskTests
}  // namespace QV::Shaders
