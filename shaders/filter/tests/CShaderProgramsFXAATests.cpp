#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsFXAATests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

// ---- The CPU model of the anti-aliasing, in double precision
//
// The GPU filters 8-bit texels linearly with limited weight precision and interpolates coordinates in
// single precision, so a comparison that is a tie in exact arithmetic may go either way there (FXAA's
// search lands on half-texel positions where such ties are common). The model therefore takes every
// comparison closer than a tolerance both ways and gives all results that can come out; the GPU must
// match one of them.

class CDecisions {
public:
  explicit CDecisions(std::vector<bool> forced) : m_forced(std::move(forced)) {}

  bool Less(double a, double b, double tolerance = 0.01) {
    if (std::abs(a - b) >= tolerance) return a < b;
    const bool decision = m_taken.size() < m_forced.size() ? m_forced[m_taken.size()] : a < b;
    m_taken.push_back(decision);
    return decision;
  }
  bool AtLeast(double a, double b) { return !Less(a, b); }
  const std::vector<bool>& Taken() const { return m_taken; }

private:
  std::vector<bool> m_forced;
  std::vector<bool> m_taken;
};

struct sFxaa {
  bool earlyExit = true;
  Color at;  // the texel read at the moved position
};

constexpr double kSteps[] = {1.0, 1.5, 2.0, 4.0, 12.0};

sFxaa Fxaa(const Image& image, int px, int py, int lumaChannel, CDecisions& d) {
  const double rx = 1.0 / image.width;
  const double ry = 1.0 / image.height;
  double mx = (px + 0.5) * rx;
  double my = (py + 0.5) * ry;
  const auto luma = [&](double u, double v) { return image.Linear(u, v)[lumaChannel]; };
  sFxaa result;
  result.at = image.Fetch(px, py);
  const double lumaM = result.at[lumaChannel];
  double lumaS = luma(mx, my + ry);
  const double lumaE = luma(mx + rx, my);
  double lumaN = luma(mx, my - ry);
  const double lumaW = luma(mx - rx, my);
  const double rangeMax = std::max({lumaM, lumaS, lumaE, lumaN, lumaW});
  const double rangeMin = std::min({lumaM, lumaS, lumaE, lumaN, lumaW});
  const double range = rangeMax - rangeMin;
  if (d.Less(range, std::max(0.0625, rangeMax * 0.166))) return result;
  result.earlyExit = false;

  const double lumaNW = luma(mx - rx, my - ry);
  const double lumaSE = luma(mx + rx, my + ry);
  const double lumaNE = luma(mx + rx, my - ry);
  const double lumaSW = luma(mx - rx, my + ry);
  const double edgeHorz = std::abs(-2 * lumaW + lumaNW + lumaSW) + 2 * std::abs(-2 * lumaM + lumaN + lumaS) +
                          std::abs(-2 * lumaE + lumaNE + lumaSE);
  const double edgeVert = std::abs(-2 * lumaS + lumaSW + lumaSE) + 2 * std::abs(-2 * lumaM + lumaW + lumaE) +
                          std::abs(-2 * lumaN + lumaNW + lumaNE);
  const double subpixA = 2 * (lumaN + lumaS + lumaW + lumaE) + lumaNW + lumaSW + lumaNE + lumaSE;
  const bool horzSpan = d.AtLeast(edgeHorz, edgeVert);
  double lengthSign = horzSpan ? ry : rx;
  if (!horzSpan) {
    lumaN = lumaW;
    lumaS = lumaE;
  }
  const double subpixB = subpixA / 12.0 - lumaM;
  const double gradientN = lumaN - lumaM;
  const double gradientS = lumaS - lumaM;
  const bool pairN = d.AtLeast(std::abs(gradientN), std::abs(gradientS));
  const double gradient = std::max(std::abs(gradientN), std::abs(gradientS));
  if (pairN) lengthSign = -lengthSign;
  const double lumaNN = pairN ? lumaN + lumaM : lumaS + lumaM;
  const double subpixC = std::clamp(std::abs(subpixB) / range, 0.0, 1.0);
  const double ox = horzSpan ? rx : 0.0;
  const double oy = horzSpan ? 0.0 : ry;
  const double bx = horzSpan ? mx : mx + lengthSign * 0.5;
  const double by = horzSpan ? my + lengthSign * 0.5 : my;
  double nx = bx - ox * kSteps[0];
  double ny = by - oy * kSteps[0];
  double qx = bx + ox * kSteps[0];
  double qy = by + oy * kSteps[0];
  const double gradientScaled = gradient / 4.0;
  const bool lumaMLTZero = d.Less(lumaM - lumaNN * 0.5, 0.0);
  double lumaEndN = luma(nx, ny) - lumaNN * 0.5;
  double lumaEndP = luma(qx, qy) - lumaNN * 0.5;
  bool doneN = d.AtLeast(std::abs(lumaEndN), gradientScaled);
  bool doneP = d.AtLeast(std::abs(lumaEndP), gradientScaled);
  for (int i = 1; i < 5; ++i) {
    if (i > 1) {
      if (!doneN) lumaEndN = luma(nx, ny) - lumaNN * 0.5;
      if (!doneP) lumaEndP = luma(qx, qy) - lumaNN * 0.5;
      doneN = d.AtLeast(std::abs(lumaEndN), gradientScaled);
      doneP = d.AtLeast(std::abs(lumaEndP), gradientScaled);
    }
    if (!doneN) nx -= ox * kSteps[i], ny -= oy * kSteps[i];
    if (!doneP) qx += ox * kSteps[i], qy += oy * kSteps[i];
    if (doneN && doneP) break;
  }
  const double dstN = horzSpan ? mx - nx : my - ny;
  const double dstP = horzSpan ? qx - mx : qy - my;
  const bool goodSpanN = d.Less(lumaEndN, 0.0) != lumaMLTZero;
  const bool goodSpanP = d.Less(lumaEndP, 0.0) != lumaMLTZero;
  const bool directionN = d.Less(dstN, dstP, 1e-4);
  const bool goodSpan = directionN ? goodSpanN : goodSpanP;
  const double pixelOffset = 0.5 - std::min(dstN, dstP) / (dstN + dstP);
  const double subpixF = (3.0 - 2.0 * subpixC) * subpixC * subpixC;
  const double offset = std::max(goodSpan ? pixelOffset : 0.0, subpixF * subpixF * 0.75);
  if (horzSpan)
    my += offset * lengthSign;
  else
    mx += offset * lengthSign;
  result.at = image.Linear(mx, my);
  return result;
}

// Every result the model allows for one pixel.
std::vector<sFxaa> FxaaResults(const Image& image, int x, int y, int lumaChannel) {
  std::vector<sFxaa> results;
  std::function<void(std::vector<bool>)> explore = [&](std::vector<bool> forced) {
    if (results.size() >= 64) return;
    CDecisions d(forced);
    results.push_back(Fxaa(image, x, y, lumaChannel, d));
    const std::vector<bool> taken = d.Taken();
    for (std::size_t k = forced.size(); k < taken.size(); ++k) {
      std::vector<bool> other(taken.begin(), taken.begin() + static_cast<long>(k));
      other.push_back(!taken[k]);
      explore(other);
    }
  };
  explore({});
  return results;
}

// Ink of value 255 (red and alpha) in a disc and a slanted bar on black; green a ramp; blue a step whose
// edge runs at another angle.
Image Mask() {
  return FilterTests::Bytes(16, 16, [](int x, int y) {
    const double dx = x + 0.5 - 6.3;
    const double dy = y + 0.5 - 7.1;
    const bool ink = dx * dx + dy * dy < 4.6 * 4.6 || (x >= 11 && x <= 13 && y > 2 * (x - 11) && y < 14);
    const int value = ink ? 255 : 0;
    return Pixel{value, 16 * x, 3 * x + y > 20 ? 230 : 20, value};
  });
}

struct sFxaaCase {
  std::vector<int> components;
  std::vector<int> extra;
  int luma;
  std::string expression;
  float strength;
  // The channels of the result that carry the anti-aliased value; the others carry the centre value.
  std::vector<int> smoothed;
  bool inverted;
  // Where each channel of the result comes from: an input channel, or -1 for 0.0 and -2 for 1.0.
  std::array<int, 4> source;
};

void PrintTo(const sFxaaCase& c, std::ostream* os) {
  *os << "luma " << c.luma << ", " << c.expression << ", strength " << c.strength;
}

::testing::AssertionResult MatchesModel(const Image& result, const Image& input, const sFxaaCase& c) {
  std::ostringstream failures;
  int count = 0;
  for (int y = 0; y < input.height; ++y)
    for (int x = 0; x < input.width; ++x) {
      const Color& got = result.Fetch(x, y);
      bool matched = false;
      for (const sFxaa& r : FxaaResults(input, x, y, c.luma)) {
        bool all = true;
        for (int channel = 0; channel < 4 && all; ++channel) {
          const int k = c.source[static_cast<std::size_t>(channel)];
          if (k < 0) {
            all = FilterTests::Level(got[channel]) == (k == -1 ? 0 : 255);
            continue;
          }
          const double centre = input.Fetch(x, y)[k];
          const bool smoothed = std::find(c.smoothed.begin(), c.smoothed.end(), k) != c.smoothed.end();
          double value = smoothed && !r.earlyExit ? centre + c.strength * (r.at[k] - centre) : centre;
          if (c.inverted) value = 1.0 - value;
          all = std::abs(FilterTests::Level(got[channel]) - FilterTests::Level(value)) <= 2;
        }
        if (all) matched = true;
        if (matched) break;
      }
      if (matched) continue;
      if (++count <= 6) {
        failures << " (" << x << ", " << y << ") got";
        for (int k = 0; k < 4; ++k) failures << " " << FilterTests::Level(got[k]);
        failures << ";";
      }
    }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " pixels match no result of the model:" << failures.str();
}

class FxaaVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sFxaaCase> {};

TEST_P(FxaaVariants, MatchesTheModel) {
  const sFxaaCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFXAA311Shader(program, c.components, c.extra, c.luma, c.expression, 9, EShaderPrecision::Lowp,
                                       EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 16, 1.0f / 16));
  program->Uniform1f("uStrength", c.strength);
  const Image input = Mask();
  ITexture2D* output = Blank(16, 16);
  Draw(program, {Upload(input)}, output, CRender::LinearTemplate());
  EXPECT_TRUE(MatchesModel(Read(output), input, c));
}

INSTANTIATE_TEST_SUITE_P(Filter, FxaaVariants,
                         ::testing::Values(
                             // The signature pad: one channel, inverted into all four.
                             sFxaaCase{{0}, {}, 0, "vec4(1.0 - v)", 1.0f, {0}, true, {0, 0, 0, 0}},
                             // Blue smoothed along red's edges: v is (r, b); r stays the centre value.
                             sFxaaCase{{2}, {}, 0, "vec4(v.r, 0.0, v.g, 1.0)", 1.0f, {2}, false, {0, -1, 2, -2}},
                             // All four channels, edges of alpha, half strength.
                             sFxaaCase{{3, 0, 1, 2}, {}, 3, "v", 0.5f, {0, 1, 2, 3}, false, {0, 1, 2, 3}},
                             // Green smoothed, alpha carried: v is (r, g, a).
                             sFxaaCase{{1}, {3}, 0, "vec4(v.r, v.g, 0.0, v.b)", 1.0f, {1}, false, {0, 1, -1, 3}}));

class CShaderProgramsFXAATest : public FilterTests::FilterTest {};

// The reference program reads luma from alpha and writes red.
TEST_F(CShaderProgramsFXAATest, ReferenceProgramMatchesTheModel) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateReferenceFXAA311Shader(program, {0}, {}, 0, "vec4(v)", 4, EShaderPrecision::Lowp,
                                                EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 16, 1.0f / 16));
  const Image input = Mask();
  ITexture2D* output = Blank(16, 16);
  Draw(program, {Upload(input)}, output, CRender::LinearTemplate());
  // Red and alpha hold the same mask, so red in all four channels is the generated program's {0} result.
  EXPECT_TRUE(MatchesModel(Read(output), input, sFxaaCase{{0}, {}, 3, "", 1.0f, {0}, false, {0, 0, 0, 0}}));
}

TEST_F(CShaderProgramsFXAATest, StrengthZeroAndFlatInputsGiveTheInput) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFXAA311Shader(program, {0, 1, 2, 3}, {}, 0, "v", 9, EShaderPrecision::Lowp,
                                       EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 16, 1.0f / 16));
  const Image mask = Mask();
  // A flat image, and a ramp too gentle to pass the edge threshold (range below 0.0625 everywhere).
  const Image flat = FilterTests::Bytes(16, 16, [](int, int) { return Pixel{90, 90, 90, 90}; });
  const Image gentle = FilterTests::Bytes(16, 16, [](int x, int y) { return Pixel{100 + x + y, 7, 8, 9}; });
  struct sCase {
    const Image* image;
    float strength;
  };
  for (const sCase& c : {sCase{&mask, 0.0f}, sCase{&flat, 1.0f}, sCase{&gentle, 1.0f}}) {
    program->Uniform1f("uStrength", c.strength);
    ITexture2D* output = Blank(16, 16);
    Draw(program, {Upload(*c.image)}, output, CRender::LinearTemplate());
    EXPECT_TRUE(Near(
        Read(output), [&](int x, int y) { return c.image->Fetch(x, y); }, 0))
        << c.strength;
  }
}

TEST_F(CShaderProgramsFXAATest, TextsOfThePackedValue) {
  struct sCase {
    std::vector<int> components;
    std::vector<int> extra;
    int luma;
    std::string expression;
    std::vector<std::string> pieces;
  };
  const sCase cases[] = {
      {{0},
       {},
       0,
       "vec4(v)",
       {"    float colorCenter = texture(img0, vTexture0).r;\n", "#define lumaM colorCenter\n",
        "        v = texture(img0, posM).r;\n", "        v = mix(colorCenter, v, uStrength);\n"}},
      {{2},
       {},
       0,
       "vec4(v, v)",
       {"    vec2 colorCenter = texture(img0, vTexture0).rb;\n", "#define lumaM colorCenter.r\n",
        "    float lumaS = texture(img0, vTexture2).r;\n", "        v.g = texture(img0, posM).b;\n",
        "        v.g = mix(colorCenter.g, v.g, uStrength);\n"}},
      {{0, 1, 2, 3},
       {},
       3,
       "v",
       {"    vec4 colorCenter = texture(img0, vTexture0);\n", "#define lumaM colorCenter.a\n",
        "        v = texture(img0, posM);\n"}},
  };
  for (const sCase& c : cases) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFXAA311Shader(program, c.components, c.extra, c.luma, c.expression, 9,
                                         EShaderPrecision::Lowp, EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    for (const std::string& piece : c.pieces) EXPECT_NE(FragmentText().find(piece), std::string::npos) << piece;
    EXPECT_NE(FragmentText().find("const float FXAA_QUALITY[5] = float[5](1.0, 1.5, 2.0, 4.0, 12.0);\n"),
              std::string::npos);
    // Nine varyings fit the budget: no step uniform for coordinates computed in the fragment stage.
    EXPECT_EQ(FragmentText().find("uInvTextureDimension;"), std::string::npos);
    EXPECT_NE(VertexText().find("out vec2 vTexture8;\n"), std::string::npos);
    ASSERT_NE(UniformValue<float>(program, "uStrength"), nullptr);
    EXPECT_EQ(*UniformValue<float>(program, "uStrength"), 1.0f);
    EXPECT_EQ(UniformValue<CVector2<float>>(program, "uInvTextureDimensions")->x, 0.0f);
  }
}

TEST_F(CShaderProgramsFXAATest, ReferenceTextIsMadeOnceWithPreset12) {
  const auto& text = CShaderPrograms::FragmentShaderFunctionReferenceFXAA311();
  EXPECT_EQ(&text, &CShaderPrograms::FragmentShaderFunctionReferenceFXAA311());
  EXPECT_EQ(text.Text().find("#define FXAA_PC 1\n#define FXAA_GLSL_130 1\n#define FXAA_QUALITY__PRESET 12\n"), 0u);
  EXPECT_NE(text.Text().find("#define FxaaTexOff(t, p, o, r) texture(t, p + (o * r))\n"), std::string::npos);
  EXPECT_NE(text.Text().find("#define FXAA_QUALITY__P4 12.0\n"), std::string::npos);
  EXPECT_TRUE(QV::Testing::CompilesOnDevice(text.Text()));
}

TEST_F(CShaderProgramsFXAATest, UnusableArgumentsAreRefused) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFXAA311Shader(program, {0}, {}, 0, "vec4(v)", 8, EShaderPrecision::Lowp,
                                       EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("too few"), 1);
  CShaderPrograms::CreateFXAA311Shader(program, {}, {1}, 0, "vec4(v)", 9, EShaderPrecision::Lowp,
                                       EShaderPrecision::Highp);
  CShaderPrograms::CreateFXAA311Shader(program, {0}, {}, 4, "vec4(v)", 9, EShaderPrecision::Lowp,
                                       EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("no program"), 3);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsFXAATest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFXAA311Shader(program, {0}, {}, 0, "vec4(v)", 9, EShaderPrecision::Lowp,
                                       EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform1f("uStrength", 0.25f);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateFXAA311Shader(slot, {1}, {}, 1, "vec4(v)", 9, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  CShaderPrograms::CreateReferenceFXAA311Shader(slot, {1}, {}, 1, "vec4(v)", 9, EShaderPrecision::Lowp,
                                                EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(*UniformValue<float>(program, "uStrength"), 0.25f);
}

}  // namespace CShaderProgramsFXAATests
}  // namespace QV::Shaders
