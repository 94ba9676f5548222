#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsVarianceFiltersTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

constexpr int kWidth = 12;
constexpr int kHeight = 10;

Image Picture() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    return Pixel{(x * 37 + y * 91) % 256, x < 5 ? 20 : 230, (y * 53) % 256, (x * y * 17) % 256};
  });
}

// The box variance of one channel over taps x taps texels, clamped to the edge: offsets -taps/2 ... (taps-1)/2
// on both axes (an even window reaches one texel further back than forward).
double BoxVariance(const Image& image, int x, int y, int taps, int channel) {
  double sum = 0.0;
  double squares = 0.0;
  for (int j = -(taps / 2); j <= (taps - 1) / 2; ++j)
    for (int i = -(taps / 2); i <= (taps - 1) / 2; ++i) {
      const double v = image.Fetch(x + i, y + j)[channel];
      sum += v;
      squares += v * v;
    }
  const double n = static_cast<double>(taps) * taps;
  return squares / n - (sum / n) * (sum / n);
}

struct sBoxCase {
  int taps;
  int component;
  bool standardDeviation;
  bool optimized;
  int varyings;
};

void PrintTo(const sBoxCase& c, std::ostream* os) {
  *os << c.taps << " taps, channel " << c.component << (c.standardDeviation ? ", deviation" : ", variance")
      << (c.optimized ? ", folded vertical pass" : "") << ", " << c.varyings << " varyings";
}

class BoxVarianceVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sBoxCase> {};

TEST_P(BoxVarianceVariants, TwoPassesMatchTheModel) {
  const sBoxCase& c = GetParam();
  IShaderProgram* horizontal = nullptr;
  IShaderProgram* vertical = nullptr;
  CShaderPrograms::CreateVarianceShader(horizontal, c.taps, false, false, c.component, EShaderPrecision::Lowp,
                                        c.varyings, EShaderPrecision::Highp);
  if (c.optimized)
    CShaderPrograms::CreateVarianceOptimizedVerticalShader(vertical, c.taps, c.standardDeviation, c.varyings,
                                                           EShaderPrecision::Highp);
  else
    CShaderPrograms::CreateVarianceShader(vertical, c.taps, true, c.standardDeviation, 0, EShaderPrecision::Lowp,
                                          c.varyings, EShaderPrecision::Highp);
  ASSERT_NE(Keep(horizontal), nullptr);
  ASSERT_NE(Keep(vertical), nullptr);
  EXPECT_EQ(*UniformValue<float>(horizontal, "uInvTextureDimension"), 0.0f);
  horizontal->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
  vertical->Uniform1f("uInvTextureDimension", 1.0f / kHeight);

  const Image picture = Picture();
  ITexture2D* sums = UploadHalf(Image(kWidth, kHeight));
  ITexture2D* output = Blank(kWidth, kHeight);
  Draw(horizontal, {Upload(picture)}, sums, CRender::NearestTemplate());
  Draw(vertical, {sums}, output, c.optimized ? CRender::LinearTemplate() : CRender::NearestTemplate());
  const Image result = Read(output);
  if (!c.standardDeviation) {
    EXPECT_TRUE(Near(
        result, [&](int x, int y) { return Color{BoxVariance(picture, x, y, c.taps, c.component), 0.0, 0.0, 0.0}; },
        1));
    return;
  }
  // The root magnifies the rounding of the half-float sums where the variance is near 0, so the deviation is
  // held to one level or, failing that, its square to the variance within the sums' rounding.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double variance = std::max(BoxVariance(picture, x, y, c.taps, c.component), 0.0);
      const double got = result.Fetch(x, y)[0];
      const bool level = std::abs(FilterTests::Level(got) - FilterTests::Level(std::sqrt(variance))) <= 1;
      EXPECT_TRUE(level || std::abs(got * got - variance) < 1.5e-3)
          << "(" << x << ", " << y << "): " << got << " for " << std::sqrt(variance);
      EXPECT_EQ(result.Fetch(x, y)[1], 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Filter, BoxVarianceVariants,
                         ::testing::Values(sBoxCase{3, 0, false, false, 8}, sBoxCase{5, 1, true, false, 8},
                                           sBoxCase{4, 2, true, false, 8},  // even: one more texel back
                                           sBoxCase{7, 3, false, false, 3}, sBoxCase{6, 0, true, false, 2},
                                           sBoxCase{3, 0, true, true, 8},  // folded: no centre read
                                           sBoxCase{5, 1, false, true, 8}, sBoxCase{7, 2, true, true, 2},
                                           sBoxCase{9, 0, true, true, 3}));

class CShaderProgramsVarianceFiltersTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Optimized(int taps, int varyings = 8) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateVarianceOptimizedVerticalShader(program, taps, false, varyings, EShaderPrecision::Highp);
    return Keep(program);
  }
  IShaderProgram* Box(int taps, bool vertical, int varyings = 8) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateVarianceShader(program, taps, vertical, false, 1, EShaderPrecision::Lowp, varyings,
                                          EShaderPrecision::Highp);
    return Keep(program);
  }
  IShaderProgram* Flow(int taps, const std::vector<int>& components, const std::string& expression,
                       bool standardDeviation, bool tensor) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFlowFieldVarianceShader(program, taps, standardDeviation, components, tensor, expression,
                                                   EShaderPrecision::Mediump, 8, EShaderPrecision::Highp, true);
    return Keep(program);
  }
};

TEST_F(CShaderProgramsVarianceFiltersTest, ThreeTapsSumThreeTexelsAndDivideByNine) {
  ASSERT_NE(Box(3, false), nullptr);
  EXPECT_NE(FragmentText().find("    float c0 = texture(img0, vTexture0).g;\n"), std::string::npos) << FragmentText();
  EXPECT_NE(FragmentText().find("    float average = c0 + c1 + c2;\n"
                                "    float squaredAverage = (c0 * c0) + (c1 * c1) + (c2 * c2);\n"),
            std::string::npos);
  ASSERT_NE(Box(3, true), nullptr);
  EXPECT_NE(FragmentText().find("    vec2 averageAndSquaredAverage = 0.111111 * (c0 + c1 + c2);\n"),
            std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("uniform mediump sampler2D img0;"), std::string::npos);
}

TEST_F(CShaderProgramsVarianceFiltersTest, CoordinatesBeyondTheVaryingsNeedTheStepUniform) {
  ASSERT_NE(Box(5, false, 3), nullptr);
  EXPECT_NE(FragmentText().find("uniform float uInvTextureDimension;"), std::string::npos);
  ASSERT_NE(Box(5, false, 5), nullptr);
  EXPECT_EQ(FragmentText().find("uInvTextureDimension"), std::string::npos);
}

TEST_F(CShaderProgramsVarianceFiltersTest, FoldedBoxKernelsAreTheWorkedExamples) {
  // taps, the weighted sum (weights outermost first, the centre in the middle) and the first offset.
  const struct {
    int taps;
    std::string sum;
    std::string firstOffset;
  } cases[] = {
      {3, "0.333333 * ((0.5 * (c1 + c2)));", "0.666667"},
      {5, "0.2 * ((0.2 * c0) + (0.4 * (c1 + c2)));", "1.5"},
      {7, "0.142857 * ((0.214286 * (c1 + c2)) + (0.285714 * (c3 + c4)));", "0.666667"},
      {9, "0.111111 * ((0.111111 * c0) + (0.222222 * (c1 + c2)) + (0.222222 * (c3 + c4)));", "1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taps);
    ASSERT_NE(Optimized(c.taps), nullptr);
    EXPECT_NE(FragmentText().find("    vec2 averageAndSquaredAverage = " + c.sum + "\n"), std::string::npos)
        << FragmentText();
    EXPECT_NE(VertexText().find("    float k = " + c.firstOffset + " * uInvTextureDimension;\n"), std::string::npos)
        << VertexText();
  }
  // Without a centre read, and with every coordinate a varying, the centre stays in the vertex stage.
  ASSERT_NE(Optimized(3), nullptr);
  EXPECT_NE(VertexText().find("    vec2 textureCenter = (0.5 * gl_Position.xy) + 0.5;\n"), std::string::npos);
  EXPECT_EQ(VertexText().find("vTexture0"), std::string::npos);
  ASSERT_NE(Optimized(7, 3), nullptr);
  EXPECT_NE(VertexText().find("out vec2 vTexture0;"), std::string::npos);
  // The larger pairs lie 2.5 and 3.5 texels out.
  ASSERT_NE(Optimized(7), nullptr);
  EXPECT_NE(VertexText().find("    k = 2.5 * uInvTextureDimension;\n"), std::string::npos) << VertexText();
  ASSERT_NE(Optimized(9), nullptr);
  EXPECT_NE(VertexText().find("    k = 3.5 * uInvTextureDimension;\n"), std::string::npos) << VertexText();
}

TEST_F(CShaderProgramsVarianceFiltersTest, SumsOfAWhiteImageExceedOne) {
  IShaderProgram* program = Box(9, false);
  ASSERT_NE(program, nullptr);
  program->Uniform1f("uInvTextureDimension", 1.0f / 12.0f);
  ITexture2D* white = Upload(FilterTests::Bytes(12, 2, [](int, int) { return Pixel{255, 255, 255, 255}; }));
  ITexture2D* sums = UploadHalf(Image(12, 2));
  Draw(program, {white}, sums, CRender::NearestTemplate());
  std::vector<std::uint16_t> half(12 * 2 * 4);
  ASSERT_TRUE(m_device->ReadColorBuffer(sums, 0, 0, 12, 2, half.data()));
  EXPECT_FLOAT_EQ(QV::Foundation::CHalf::ToFloat(half[0]), 9.0f);
  EXPECT_FLOAT_EQ(QV::Foundation::CHalf::ToFloat(half[1]), 9.0f);
  EXPECT_FLOAT_EQ(QV::Foundation::CHalf::ToFloat(half[2]), 0.0f);
}

TEST_F(CShaderProgramsVarianceFiltersTest, FlowFieldVarianceAlongTheMajorDirection) {
  // A zero tensor: minor (0, 1), major (-1, 0) scaled to one texel: the samples lie along the row.
  const Image picture = Picture();
  ITexture2D* image = Upload(picture);
  ITexture2D* tensor = UploadHalf(Image(kWidth, kHeight));
  const struct {
    int taps;
    bool standardDeviation;
    std::vector<int> components;
    std::string expression;
  } cases[] = {{5, false, {0, 1, 2}, "vec4(variance, 1.0)"},
               {3, true, {2}, "vec4(variance, 0.0, 0.0, 1.0)"},
               {7, false, {0, 1, 2, 3}, "variance"},
               {1, false, {0, 1}, "vec4(variance, 0.5, 1.0)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    IShaderProgram* program = Flow(c.taps, c.components, c.expression, c.standardDeviation, true);
    ASSERT_NE(program, nullptr);
    program->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
    ITexture2D* output = Blank(kWidth, kHeight);
    Draw(program, {image, tensor}, output, CRender::LinearTemplate());
    const auto variance = [&](int x, int y, int channel) {
      double sum = 0.0;
      double squares = 0.0;
      for (int i = -(c.taps / 2); i <= c.taps / 2; ++i) {
        const double v = picture.Fetch(x + i, y)[channel];
        sum += v;
        squares += v * v;
      }
      const double mean = sum / c.taps;
      const double value = std::max(squares / c.taps - mean * mean, 0.0);
      return c.standardDeviation ? std::sqrt(value) : value;
    };
    EXPECT_TRUE(Near(
        Read(output),
        [&](int x, int y) {
          Color out{0.0, 0.0, 0.0, 1.0};
          for (std::size_t i = 0; i < c.components.size(); ++i) out[i] = variance(x, y, c.components[i]);
          if (c.components.size() == 2) out = {out[0], out[1], 0.5, 1.0};
          return out;
        },
        1));
  }
  ASSERT_NE(Flow(5, {0, 1, 2, 3}, "variance", false, false), nullptr);
  EXPECT_NE(FragmentText().find("uniform lowp sampler2D img1;"), std::string::npos);
  EXPECT_NE(FragmentText().find("    v[0] = texture(img0, vTexture0);\n"), std::string::npos) << FragmentText();
}

TEST_F(CShaderProgramsVarianceFiltersTest, UnusableArgumentsAreRefusedBeforeAnyText) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  for (int taps : {2, 1, 0, -4})
    CShaderPrograms::CreateVarianceShader(program, taps, false, false, 0, EShaderPrecision::Lowp, 8,
                                          EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("is too small"), 4);
  for (int component : {4, -1})
    CShaderPrograms::CreateVarianceShader(program, 5, false, false, component, EShaderPrecision::Lowp, 8,
                                          EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("is not one of 0 to 3"), 2);
  for (int taps : {4, 1, -3})
    CShaderPrograms::CreateVarianceOptimizedVerticalShader(program, taps, false, 8, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("is not an odd count of at least 3"), 3);
  for (int taps : {4, 0})
    CShaderPrograms::CreateFlowFieldVarianceShader(program, taps, false, {0}, true, "vec4(variance)",
                                                   EShaderPrecision::Lowp, 8, EShaderPrecision::Highp, true);
  EXPECT_EQ(log.Count("is not a positive odd count"), 2);
  CShaderPrograms::CreateFlowFieldVarianceShader(program, 5, false, {}, true, "vec4(variance)", EShaderPrecision::Lowp,
                                                 8, EShaderPrecision::Highp, true);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsVarianceFiltersTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = Box(5, true);
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateVarianceShader(slot, 2, false, false, 9, EShaderPrecision::Lowp, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateVarianceOptimizedVerticalShader(slot, 4, false, 8, EShaderPrecision::Highp);
  CShaderPrograms::CreateFlowFieldVarianceShader(slot, 4, false, {}, true, "x", EShaderPrecision::Lowp, 8,
                                                 EShaderPrecision::Highp, true);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
}

}  // namespace CShaderProgramsVarianceFiltersTests
}  // namespace QV::Shaders
