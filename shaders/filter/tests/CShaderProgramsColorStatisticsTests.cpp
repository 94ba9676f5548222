#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsColorStatisticsTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Occurrences;
using FilterTests::Pixel;
using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kSize = 8;

// Greys, primaries and mixed colours.
Image Picture() {
  return FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    if (y == 0) return Pixel{32 * x, 32 * x, 32 * x, 255};
    if (y == 1) {
      static const Pixel primaries[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                        {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
                                        {128, 64, 32, 255}, {10, 20, 200, 255}};
      return primaries[x];
    }
    return Pixel{(37 * x + 11 * y) % 256, (97 * y + 13 * x) % 256, (x * y * 23) % 256, 40 * y % 256};
  });
}

class CShaderProgramsColorStatisticsTest : public FilterTests::FilterTest {};

TEST_F(CShaderProgramsColorStatisticsTest, ColorfulnessOfEveryPixel) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateColorfulnessShader(program, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const Image picture = Picture();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture)}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        const Color& c = picture.Fetch(x, y);
        const double rg = c[0] - c[1];
        const double yb = 0.5 * (c[0] + c[1]) - c[2];
        const double value = std::sqrt(rg * rg + yb * yb);
        return Color{value, value, value, value};
      },
      1));
}

TEST(CShaderProgramsColorfulnessValuesTest, WorkedValues) {
  // rg = r - g, yb = (r + g) / 2 - b.
  const auto colorfulness = [](double r, double g, double b) {
    return std::hypot(r - g, 0.5 * (r + g) - b);
  };
  EXPECT_DOUBLE_EQ(colorfulness(0.4, 0.4, 0.4), 0.0);
  EXPECT_NEAR(colorfulness(1.0, 0.0, 0.0), 1.118034, 1e-6);
  EXPECT_NEAR(colorfulness(0.0, 1.0, 0.0), 1.118034, 1e-6);
  EXPECT_DOUBLE_EQ(colorfulness(0.0, 0.0, 1.0), 1.0);
}

TEST_F(CShaderProgramsColorStatisticsTest, SaturationMatchesTheIPTModel) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSaturationShader(program, false, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const Image picture = Picture();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture)}, output, CRender::NearestTemplate());
  const Image result = Read(output);
  EXPECT_TRUE(Near(
      result,
      [&](int x, int y) {
        const Color& c = picture.Fetch(x, y);
        CColor::Vec3 linear;
        CColor::NonlinearToLinearToneCurve(false, false,
                                           CColor::Vec3(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                                        static_cast<float>(c[2])),
                                           linear);
        CColor::Vec3 ipt;
        CColor::LinearRGBToIPT(CColor::D65, linear, ipt);
        const double chroma2 = double(ipt.y) * ipt.y + double(ipt.z) * ipt.z;
        const double s = chroma2 > 0.0 ? std::clamp(std::sqrt(chroma2 / (chroma2 + double(ipt.x) * ipt.x)), 0.0, 1.0)
                                       : 0.0;
        return Color{s, s, s, s};
      },
      2));
  // Greys have none.
  for (int x = 0; x < kSize; ++x) EXPECT_LE(FilterTests::Level(result.Fetch(x, 0)[0]), 1) << x;
}

TEST_F(CShaderProgramsColorStatisticsTest, SaturationWithFramebufferFetchHeaderCompiles) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSaturationShader(program, true, 1, EShaderPrecision::Mediump);
  // With the framebuffer-fetch request in its header the program still compiles here.
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_NE(FragmentText().find("float saturation0 = xxxSaturation(ipt0);"), std::string::npos);
}

TEST_F(CShaderProgramsColorStatisticsTest, MinMaxReducesEachBlockOfFour) {
  const Image picture = Picture();
  struct sCase {
    bool minimum;
    std::vector<int> components;
    std::string expression;
  };
  for (const sCase& c : {sCase{true, {0, 1, 2, 3}, "c"}, sCase{false, {0, 1, 2, 3}, "c"},
                         sCase{true, {1}, "vec4(c, c0, c3, 1.0)"}, sCase{false, {2, 0}, "vec4(c.x, 0.0, c.y, 1.0)"}}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateMinMaxShader(program, c.minimum, c.components, c.expression, 4, EShaderPrecision::Highp,
                                        EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    program->Uniform2f("uImg0HalfInvTextureDimensions", CVector2<float>(0.5f / kSize, 0.5f / kSize));
    ITexture2D* output = Blank(kSize / 2, kSize / 2);
    Draw(program, {Upload(picture)}, output, CRender::NearestTemplate());
    const auto reduce = [&](int x, int y, int channel) {
      double v = picture.Fetch(2 * x, 2 * y)[channel];
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        const double s = picture.Fetch(2 * x + dx, 2 * y + dy)[channel];
        v = c.minimum ? std::min(v, s) : std::max(v, s);
      }
      return v;
    };
    EXPECT_TRUE(Near(
        Read(output),
        [&](int x, int y) {
          if (c.components.size() == 4) return Color{reduce(x, y, 0), reduce(x, y, 1), reduce(x, y, 2), reduce(x, y, 3)};
          if (c.components.size() == 1)
            // c0 is the sample at (-hx, +hy): the upper-left texel of the block in texture rows.
            return Color{reduce(x, y, 1), picture.Fetch(2 * x, 2 * y + 1)[1], picture.Fetch(2 * x + 1, 2 * y)[1], 1.0};
          return Color{reduce(x, y, 0), 0.0, reduce(x, y, 2), 1.0};
        },
        0))
        << c.expression;
  }
}

TEST_F(CShaderProgramsColorStatisticsTest, MinMaxTextsAndPassThroughBeforeTheStepIsSet) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMinMaxShader(program, false, {3, 3}, "vec4(c)", 4, EShaderPrecision::Lowp,
                                      EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_NE(FragmentText().find("    float c0 = texture(img0, vTexture0).a;\n"), std::string::npos);
  EXPECT_NE(FragmentText().find("    float c = max(max(max(c0, c1), c2), c3);\n"), std::string::npos);
  EXPECT_NE(FragmentText().find("uniform lowp sampler2D img0;"), std::string::npos);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uImg0HalfInvTextureDimensions")->x, 0.0f);
  const Image picture = Picture();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture)}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        const double a = picture.Fetch(x, y)[3];
        return Color{a, a, a, a};
      },
      0));
  IShaderProgram* all = nullptr;
  CShaderPrograms::CreateMinMaxShader(all, true, {0, 1, 2, 3}, "c", 4, EShaderPrecision::Lowp,
                                      EShaderPrecision::Highp);
  ASSERT_NE(Keep(all), nullptr);
  EXPECT_NE(FragmentText().find("    vec4 c3 = texture(img0, vTexture3);\n"), std::string::npos);
}

TEST_F(CShaderProgramsColorStatisticsTest, RefusalsAndFilledSlots) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMinMaxShader(program, true, {}, "c", 4, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  CShaderPrograms::CreateMinMaxShader(program, true, {0}, "vec4(c)", 3, EShaderPrecision::Lowp,
                                      EShaderPrecision::Highp);
  CShaderPrograms::CreateSaturationShader(program, false, 0, EShaderPrecision::Highp);
  CShaderPrograms::CreateColorfulnessShader(program, 0, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("needed; no program"), 3);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);

  CShaderPrograms::CreateColorfulnessShader(program, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateSaturationShader(slot, false, 4, EShaderPrecision::Highp);
  CShaderPrograms::CreateMinMaxShader(slot, true, {0}, "vec4(c)", 4, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), 1);
}

}  // namespace CShaderProgramsColorStatisticsTests
}  // namespace QV::Shaders
