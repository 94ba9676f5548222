#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsMultiSobelTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using FilterTests::kOffsets;
using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::sColorMask;
using QV::Math::CVector2;
using QV::Math::CVector3;

// A hue edge (red against green of similar lightness), a lightness edge in grey, a saturation step and a
// soft ramp.
Image Source() {
  return FilterTests::Bytes(8, 8, [](int x, int y) {
    if (y < 3) return x < 4 ? Pixel{200, 60, 60, 255} : Pixel{80, 150, 60, 128};
    if (y < 5) return x < 3 ? Pixel{60, 60, 60, 200} : Pixel{190, 190, 190, 90};
    return Pixel{120 + 10 * x, 110 + 4 * y, 100 - 5 * x, 255};
  });
}

std::array<double, 2> Gradient(const std::array<double, 8>& q) {
  return {0.183 * (q[0] + q[1] - q[2] - q[3]) + 0.634 * (q[4] - q[5]),
          0.183 * (q[2] + q[0] - q[3] - q[1]) + 0.634 * (q[6] - q[7])};
}

double Length(const std::array<double, 2>& g) { return std::hypot(g[0], g[1]); }

struct sFamilySetting {
  float on = 1.0f;
  float invert = 1.0f;
  float exponent = 1.0f;
};

double Shape(double magnitude, const sFamilySetting& s) {
  if (s.on != 1.0f) return 0.0;
  const double m = std::clamp(std::pow(magnitude, static_cast<double>(s.exponent)), 0.0, 1.0);
  return s.invert == 1.0f ? 1.0 - m : m;
}

struct sSobelCase {
  bool hue, saturation, value, firstRGBA;
  sColorMask mask;
  EColorSpace space;
  bool decode;
  std::string expression;
  sFamilySetting hueSetting, saturationSetting, valueSetting;
  // The expected colour from the samples' IPT values and the three magnitudes.
  Color (*output)(const Color& c0, const std::array<CVector3<float>, 8>& ipt, const std::array<double, 2>& hue,
                  double saturation, double value);
};

void PrintTo(const sSobelCase& c, std::ostream* os) { *os << c.expression; }

class MultiSobelVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sSobelCase> {};

// The target starts as (10, 20, 30, 40) / 255 everywhere, so the channels the mask keeps show it.
TEST_P(MultiSobelVariants, MatchesTheModel) {
  const sSobelCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMultiSobelShader(program, c.hue, c.saturation, c.value, c.firstRGBA, c.mask, c.space, c.decode,
                                          false, EIlluminant::D65, c.expression, 8, EShaderPrecision::Lowp,
                                          EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 8, 1.0f / 8));
  const struct {
    bool generated;
    const char* name;
    sFamilySetting setting;
  } families[] = {{c.hue, "uHue", c.hueSetting},
                  {c.saturation, "uSaturation", c.saturationSetting},
                  {c.value, "uValue", c.valueSetting}};
  for (const auto& family : families) {
    if (!family.generated) continue;
    program->Uniform1f(family.name, family.setting.on);
    program->Uniform1f(std::string(family.name) + "Invert", family.setting.invert);
    program->Uniform1f(std::string(family.name) + "Exponent", family.setting.exponent);
  }
  const Image source = Source();
  const Image before = FilterTests::Bytes(8, 8, [](int, int) { return Pixel{10, 20, 30, 40}; });
  ITexture2D* output = Upload(before);
  Draw(program, {Upload(source)}, output, CRender::NearestTemplate(), false);

  const auto model = [&](int x, int y) {
    std::array<CVector3<float>, 8> ipt;
    std::array<double, 8> p{}, t{}, i{}, chroma{};
    for (int n = 0; n < 8; ++n) {
      const Color& s = source.Fetch(x + kOffsets[n][0], y + kOffsets[n][1]);
      const CVector3<float> rgb(static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2]));
      if (c.space == EColorSpace::SRGB && c.decode)
        CColor::SRGBToIPT(false, false, CColor::D65, rgb, ipt[n]);
      else if (c.space == EColorSpace::SRGB)
        CColor::LinearRGBToIPT(CColor::D65, rgb, ipt[n]);
      else if (c.decode)
        CColor::DisplayP3ToIPT(false, CColor::D65, rgb, ipt[n]);
      else
        CColor::LinearDisplayP3ToIPT(CColor::D65, rgb, ipt[n]);
      i[n] = ipt[n].x;
      p[n] = ipt[n].y;
      t[n] = ipt[n].z;
      chroma[n] = std::hypot(p[n], t[n]);
    }
    const std::array<double, 2> hue = {Shape(0.5 * Length(Gradient(p)), c.hueSetting),
                                       Shape(0.5 * Length(Gradient(t)), c.hueSetting)};
    const Color drawn =
        c.output(source.Fetch(x + 1, y + 1), ipt, hue, Shape(Length(Gradient(chroma)), c.saturationSetting),
                 Shape(Length(Gradient(i)), c.valueSetting));
    const bool mask[4] = {c.mask.red, c.mask.green, c.mask.blue, c.mask.alpha};
    Color result = before.Fetch(x, y);
    for (int k = 0; k < 4; ++k)
      if (mask[k]) result[k] = drawn[k];
    return result;
  };
  EXPECT_TRUE(Near(Read(output), model, 2));
}

INSTANTIATE_TEST_SUITE_P(Filter, MultiSobelVariants,
                         ::testing::Values(
                             // The painting renderer's two programs.
                             sSobelCase{true,
                                        false,
                                        false,
                                        false,
                                        sColorMask{false, false, true, true},
                                        EColorSpace::SRGB,
                                        true,
                                        "vec4(0.0, 0.0, hueMag)",
                                        {},
                                        {},
                                        {},
                                        [](const Color&, const std::array<CVector3<float>, 8>&,
                                           const std::array<double, 2>& h, double, double) {
                                          return Color{0.0, 0.0, h[0], h[1]};
                                        }},
                             sSobelCase{true,
                                        false,
                                        false,
                                        true,
                                        sColorMask{},
                                        EColorSpace::SRGB,
                                        true,
                                        "vec4(0.0, c0.a, hueMag)",
                                        {1.0f, 1.0f, 0.7f},
                                        {},
                                        {},
                                        [](const Color& c0, const std::array<CVector3<float>, 8>&,
                                           const std::array<double, 2>& h, double, double) {
                                          return Color{0.0, c0[3], h[0], h[1]};
                                        }},
                             // Every family, shaped differently; saturation switched off at run time.
                             sSobelCase{true,
                                        true,
                                        true,
                                        false,
                                        sColorMask{},
                                        EColorSpace::SRGB,
                                        true,
                                        "vec4(hueMag.x + hueMag.y, saturationMag, valueMag, saturation0)",
                                        {1.0f, 0.0f, 0.5f},
                                        {0.0f, 1.0f, 1.0f},
                                        {1.0f, 0.0f, 2.0f},
                                        [](const Color&, const std::array<CVector3<float>, 8>& ipt,
                                           const std::array<double, 2>& h, double s, double v) {
                                          return Color{h[0] + h[1], s, v, std::hypot(ipt[0].y, ipt[0].z)};
                                        }},
                             // Display P3 without decoding, value alone.
                             sSobelCase{false,
                                        false,
                                        true,
                                        false,
                                        sColorMask{true, true, false, true},
                                        EColorSpace::DisplayP3,
                                        false,
                                        "vec4(valueMag, ipt0.x, 0.5, 1.0)",
                                        {},
                                        {},
                                        {1.0f, 0.0f, 1.0f},
                                        [](const Color&, const std::array<CVector3<float>, 8>& ipt,
                                           const std::array<double, 2>&, double, double v) {
                                          return Color{v, ipt[0].x, 0.5, 1.0};
                                        }}));

class CShaderProgramsMultiSobelTest : public FilterTests::FilterTest {};

// Before the caller sets a texel size every sample is the centre: zero gradients, which the first uniform
// values (on, inverted, exponent 1) show as 1 in every family.
TEST_F(CShaderProgramsMultiSobelTest, FirstUniformsGiveOneAtZeroGradient) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMultiSobelShader(program, true, true, true, false, sColorMask{}, EColorSpace::SRGB, true,
                                          false, EIlluminant::D65, "vec4(hueMag, saturationMag, valueMag)", 8,
                                          EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  ITexture2D* output = Blank(8, 8);
  Draw(program, {Upload(Source())}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output),
      [](int, int) {
        return Color{1.0, 1.0, 1.0, 1.0};
      },
      0));
  const QV::Graphics::sBlending* blending = BlendingOf(program);
  ASSERT_NE(blending, nullptr);
  EXPECT_TRUE(*blending == QV::Graphics::sBlending{});
}

TEST_F(CShaderProgramsMultiSobelTest, TextsOfTheFamilies) {
  IShaderProgram* program = nullptr;
  const sColorMask mask{false, true, false, true};
  CShaderPrograms::CreateMultiSobelShader(program, true, false, true, true, mask, EColorSpace::DisplayP3, true, true,
                                          EIlluminant::D50, "vec4(valueMag, c0.a, hueMag)", 8, EShaderPrecision::Lowp,
                                          EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const std::string& f = FragmentText();
  EXPECT_NE(f.find("uniform float uHue;\nuniform float uHueInvert;\nuniform float uHueExponent;\nuniform float "
                   "uValue;\nuniform float uValueInvert;\nuniform float uValueExponent;\n"),
            std::string::npos);
  EXPECT_EQ(f.find("uSaturation"), std::string::npos);
  EXPECT_EQ(f.find("xxxChroma"), std::string::npos);
  EXPECT_NE(f.find("    vec4 c0 = texture(img0, vTexture0).rgba;\n    vec3 c1 = texture(img0, vTexture1).rgb;\n"),
            std::string::npos);
  EXPECT_NE(f.find("    vec3 ipt0 = displayP3ToIPT(c0.rgb);\n"), std::string::npos);
  EXPECT_NE(f.find("vec2 huePS = vec2((0.183 * (ipt0.y + ipt1.y - ipt2.y - ipt3.y)) + (0.634 * (ipt4.y - ipt5.y)), "
                   "(0.183 * (ipt2.y + ipt0.y - ipt3.y - ipt1.y)) + (0.634 * (ipt6.y - ipt7.y)));\n"),
            std::string::npos);
  // The sign-keeping decoding curve comes first.
  EXPECT_LT(f.find("nonlinearToLinearToneCurve(vec3"), f.find("vec3 displayP3ToIPT(vec3"));
  EXPECT_NE(f.find("abs("), std::string::npos);
  EXPECT_NE(VertexText().find("    vTexture1 = textureCenter + vec2(uInvTextureDimensions.x, "
                              "-uInvTextureDimensions.y);\n"),
            std::string::npos);
  EXPECT_TRUE(BlendingOf(program)->colorMask == mask);
  EXPECT_FALSE(BlendingOf(program)->enable);
}

TEST_F(CShaderProgramsMultiSobelTest, NoFamilyStillReadsAndConverts) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMultiSobelShader(program, false, false, false, false, sColorMask{}, EColorSpace::SRGB, false,
                                          false, EIlluminant::D65, "vec4(ipt7, 1.0)", 8, EShaderPrecision::Lowp,
                                          EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_EQ(FragmentText().find("Mag"), std::string::npos);
  EXPECT_EQ(FilterTests::Occurrences(FragmentText(), "= rgbToIPT(c"), 8);
}

TEST_F(CShaderProgramsMultiSobelTest, TooFewVaryingsAreRefused) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMultiSobelShader(program, true, false, false, false, sColorMask{}, EColorSpace::SRGB, true,
                                          false, EIlluminant::D65, "vec4(hueMag, 0.0, 1.0)", 7, EShaderPrecision::Lowp,
                                          EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(log.Count("too few"), 1);
  EXPECT_EQ(ProgramsAsked(), 0);
  // A first sample read as RGB has no alpha for the expression.
  CShaderPrograms::CreateMultiSobelShader(program, true, false, false, false, sColorMask{}, EColorSpace::SRGB, true,
                                          false, EIlluminant::D65, "vec4(0.0, c0.a, hueMag)", 8, EShaderPrecision::Lowp,
                                          EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr);
}

TEST_F(CShaderProgramsMultiSobelTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMultiSobelShader(program, true, false, false, false, sColorMask{}, EColorSpace::SRGB, true,
                                          false, EIlluminant::D65, "vec4(hueMag, 0.0, 1.0)", 8, EShaderPrecision::Lowp,
                                          EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform1f("uHueExponent", 3.0f);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateMultiSobelShader(slot, false, true, false, false, sColorMask{}, EColorSpace::SRGB, true, false,
                                          EIlluminant::D65, "vec4(saturationMag)", 8, EShaderPrecision::Lowp,
                                          EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(*UniformValue<float>(program, "uHueExponent"), 3.0f);
}

}  // namespace CShaderProgramsMultiSobelTests
}  // namespace QV::Shaders
