#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsSobelTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using FilterTests::kOffsets;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

// A vertical step in red, a horizontal one in green, a diagonal ramp in blue and a dot in alpha.
Image Source() {
  return FilterTests::Bytes(9, 8, [](int x, int y) {
    return Pixel{x < 4 ? 20 : 230, y < 3 ? 200 : 40, std::min(255, 18 * (x + y)), x == 5 && y == 5 ? 0 : 255};
  });
}

struct sShape {
  float exponent = 1.0f;
  float invert = 0.0f;
};

struct sSobelCase {
  std::vector<int> gradient;
  std::vector<int> centre;
  std::vector<sShape> shapes;  // one per gradient channel, ascending channel order
  std::string expression;
  // The expected colour from the magnitudes v0 ... v3 and the centre texel.
  Color (*output)(const std::array<double, 4>& v, const Color& centre);
};

void PrintTo(const sSobelCase& c, std::ostream* os) { *os << c.expression; }

class SobelVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sSobelCase> {};

TEST_P(SobelVariants, MatchesTheModel) {
  const sSobelCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSobelShader(program, c.gradient, c.centre, c.expression, 9, EShaderPrecision::Lowp,
                                     EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const Image source = Source();
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / source.width, 1.0f / source.height));
  for (std::size_t k = 0; k < c.shapes.size(); ++k)
    program->Uniform2f("uExponentInvert" + std::to_string(k), CVector2<float>(c.shapes[k].exponent, c.shapes[k].invert));
  ITexture2D* output = Blank(source.width, source.height);
  Draw(program, {Upload(source)}, output, CRender::NearestTemplate());

  std::vector<int> channels = c.gradient;
  std::sort(channels.begin(), channels.end());
  const auto model = [&](int x, int y) {
    std::array<double, 4> v{};
    for (std::size_t k = 0; k < channels.size(); ++k) {
      std::array<double, 8> q{};
      for (int i = 0; i < 8; ++i) q[i] = source.Fetch(x + kOffsets[i][0], y + kOffsets[i][1])[channels[k]];
      const double sx = 0.183 * (q[0] + q[1] - q[2] - q[3]) + 0.634 * (q[4] - q[5]);
      const double sy = 0.183 * (q[2] + q[0] - q[3] - q[1]) + 0.634 * (q[6] - q[7]);
      const sShape shape = k < c.shapes.size() ? c.shapes[k] : sShape{};
      double m = std::clamp(std::pow(std::hypot(sx, sy), static_cast<double>(shape.exponent)), 0.0, 1.0);
      if (shape.invert == 1.0f) m = 1.0 - m;
      v[k] = m;
    }
    return c.output(v, source.Fetch(x, y));
  };
  EXPECT_TRUE(Near(Read(output), model, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, SobelVariants,
    ::testing::Values(
        // Channels out of order: v0 is red, v1 blue.
        sSobelCase{{2, 0}, {}, {{1.0f, 0.0f}, {1.0f, 1.0f}}, "vec4(v0, v1, 0.5, 1.0)",
                   [](const std::array<double, 4>& v, const Color&) { return Color{v[0], v[1], 0.5, 1.0}; }},
        // Every channel, shaped differently.
        sSobelCase{{0, 1, 2, 3}, {}, {{0.5f, 0.0f}, {2.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}},
                   "vec4(v0, v1, v2, v3)",
                   [](const std::array<double, 4>& v, const Color&) { return Color{v[0], v[1], v[2], v[3]}; }},
        // One channel with the centre's alpha passed through.
        sSobelCase{{1}, {3}, {}, "vec4(v0, c8, 0.0, 1.0)",
                   [](const std::array<double, 4>& v, const Color& c) { return Color{v[0], c[3], 0.0, 1.0}; }},
        sSobelCase{{0, 1, 2}, {0, 2}, {{1.0f, 1.0f}}, "vec4(v0, v1 * v2, c8)",
                   [](const std::array<double, 4>& v, const Color& c) { return Color{v[0], v[1] * v[2], c[0], c[2]}; }}));

class CShaderProgramsSobelTest : public FilterTests::FilterTest {};

// The gradient components themselves, signed, for the output expression.
TEST_F(CShaderProgramsSobelTest, GradientComponentsAreSigned) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSobelShader(program, {2, 0}, {}, "vec4(sx * 0.5 + 0.5, sy * 0.5 + 0.5)", 8,
                                     EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const Image source = Source();
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / source.width, 1.0f / source.height));
  ITexture2D* output = Blank(source.width, source.height);
  Draw(program, {Upload(source)}, output, CRender::NearestTemplate());
  const auto model = [&](int x, int y) {
    Color result{};
    for (int k = 0; k < 2; ++k) {
      const int channel = k == 0 ? 0 : 2;
      std::array<double, 8> q{};
      for (int i = 0; i < 8; ++i) q[i] = source.Fetch(x + kOffsets[i][0], y + kOffsets[i][1])[channel];
      result[k] = 0.5 * (0.183 * (q[0] + q[1] - q[2] - q[3]) + 0.634 * (q[4] - q[5])) + 0.5;
      result[2 + k] = 0.5 * (0.183 * (q[2] + q[0] - q[3] - q[1]) + 0.634 * (q[6] - q[7])) + 0.5;
    }
    return result;
  };
  EXPECT_TRUE(Near(Read(output), model, 1));
}

TEST_F(CShaderProgramsSobelTest, TypesSwizzlesAndUniformsFollowTheLists) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSobelShader(program, {2, 0}, {}, "vec4(v0, v1, 0.0, 1.0)", 8, EShaderPrecision::Lowp,
                                     EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  std::string f = FragmentText();
  EXPECT_NE(f.find("    vec2 c0 = texture(img0, vTexture0).rb;\n"), std::string::npos) << f;
  EXPECT_NE(f.find("    float v0 = length(vec2(sx.x, sy.x));\n"), std::string::npos);
  EXPECT_NE(f.find("    float v1 = length(vec2(sx.y, sy.y));\n"), std::string::npos);
  EXPECT_NE(f.find("uniform vec2 uExponentInvert1;\n"), std::string::npos);
  EXPECT_EQ(f.find("uExponentInvert2"), std::string::npos);
  // No centre: eight coordinates, no c8.
  EXPECT_EQ(f.find("c8"), std::string::npos);
  EXPECT_EQ(VertexText().find("vTexture8"), std::string::npos);
  EXPECT_NE(VertexText().find("out vec2 vTexture7;\n"), std::string::npos);

  program = nullptr;
  CShaderPrograms::CreateSobelShader(program, {3, 1, 0, 2}, {1}, "vec4(v0, v1, v2, v3 * c8)", 9,
                                     EShaderPrecision::Mediump, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  f = FragmentText();
  EXPECT_NE(f.find("    vec4 c7 = texture(img0, vTexture7);\n"), std::string::npos) << f;
  EXPECT_NE(f.find("    float c8 = texture(img0, vTexture8).g;\n"), std::string::npos);
  EXPECT_NE(f.find("uniform vec2 uExponentInvert0;\nuniform vec2 uExponentInvert1;\nuniform vec2 uExponentInvert2;\n"
                   "uniform vec2 uExponentInvert3;\n"),
            std::string::npos);
  EXPECT_NE(f.find("    float v3 = length(vec2(sx.w, sy.w));\n    v3 = clamp(pow(v3, uExponentInvert3.x), 0.0, "
                   "1.0);\n    if (uExponentInvert3.y == 1.0) v3 = 1.0 - v3;\n"),
            std::string::npos);
  EXPECT_NE(VertexText().find("    vTexture8 = textureCenter;\n}"), std::string::npos) << VertexText();

  program = nullptr;
  CShaderPrograms::CreateSobelShader(program, {1}, {}, "vec4(v0)", 8, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_NE(FragmentText().find("    float sx = (0.183 * (c0 + c1 - c2 - c3)) + (0.634 * (c4 - c5));\n"),
            std::string::npos);
  EXPECT_NE(FragmentText().find("    float v0 = length(vec2(sx, sy));\n"), std::string::npos);
  EXPECT_EQ(*UniformValue<CVector2<float>>(program, "uExponentInvert0"), CVector2<float>(1.0f, 0.0f));
  EXPECT_EQ(*UniformValue<CVector2<float>>(program, "uInvTextureDimensions"), CVector2<float>(0.0f, 0.0f));
}

TEST_F(CShaderProgramsSobelTest, AConstantImageHasNoGradient) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSobelShader(program, {0, 1, 2}, {}, "vec4(v0, v1, v2, 1.0)", 8, EShaderPrecision::Lowp,
                                     EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.25f, 0.25f));
  program->Uniform2f("uExponentInvert1", CVector2<float>(1.0f, 1.0f));
  ITexture2D* output = Blank(4, 4);
  Draw(program, {Upload(FilterTests::Bytes(4, 4, [](int, int) { return Pixel{90, 160, 30, 255}; }))}, output,
       CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output), [](int, int) { return Color{0.0, 1.0, 0.0, 1.0}; }, 0));
}

TEST_F(CShaderProgramsSobelTest, UnusableListsAndLimitsAreRefused) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  const std::vector<std::vector<int>> badGradients = {{}, {0, 0}, {0, 1, 2, 3, 1}, {4}, {1, -1}};
  for (const std::vector<int>& gradient : badGradients)
    CShaderPrograms::CreateSobelShader(program, gradient, {}, "vec4(v0)", 9, EShaderPrecision::Lowp,
                                       EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("must be one to four distinct channels"), 5);
  CShaderPrograms::CreateSobelShader(program, {0}, {7}, "vec4(v0)", 9, EShaderPrecision::Lowp,
                                     EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("a centre channel is not one of 0 to 3"), 1);
  CShaderPrograms::CreateSobelShader(program, {0}, {}, "vec4(v0)", 7, EShaderPrecision::Lowp,
                                     EShaderPrecision::Highp);
  CShaderPrograms::CreateSobelShader(program, {0}, {1}, "vec4(v0)", 8, EShaderPrecision::Lowp,
                                     EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("7 varyings are fewer than the 8"), 1);
  EXPECT_EQ(log.Count("8 varyings are fewer than the 9"), 1);
  EXPECT_EQ(static_cast<int>(log.Lines().size()), 8);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsSobelTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSobelShader(program, {0}, {}, "vec4(v0)", 8, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uExponentInvert0", CVector2<float>(2.0f, 1.0f));
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateSobelShader(slot, {0, 1}, {2}, "vec4(v1)", 9, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(*UniformValue<CVector2<float>>(program, "uExponentInvert0"), CVector2<float>(2.0f, 1.0f));
}

}  // namespace CShaderProgramsSobelTests
}  // namespace QV::Shaders
