#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;
using Mode = EFragmentShaderFunctionBlend;

Mode M(int value) { return static_cast<Mode>(value); }

// ---- Double-precision references, one channel, a = base, b = blend, from the table of the modes.

double LinearDodge(double a, double b) { return std::min(a + b, 1.0); }
double LinearBurn(double a, double b) { return std::max(a + b - 1.0, 0.0); }
double ColorDodge(double a, double b) { return b == 1.0 ? b : std::min(a / std::max(1.0 - b, 0.001), 1.0); }
double ColorBurn(double a, double b) { return b == 0.0 ? b : std::max(1.0 - (1.0 - a) / b, 0.0); }
double VividLight(double a, double b) { return b < 0.5 ? ColorBurn(a, 2 * b) : ColorDodge(a, 2 * b - 1.0); }
double Overlay(double a, double b) { return a < 0.5 ? 2.0 * a * b : 1.0 - 2.0 * (1.0 - a) * (1.0 - b); }
double Reflect(double a, double b) { return b == 1.0 ? b : std::min(a * a / std::max(1.0 - b, 0.001), 1.0); }

double Channel(int mode, double a, double b) {
  switch (mode) {
    case 1:
      return LinearDodge(a, b);
    case 2:
      return LinearBurn(a, b);
    case 3:
      return std::max(a, b);
    case 4:
      return std::min(a, b);
    case 5:
      return b < 0.5 ? LinearBurn(a, 2 * b) : LinearDodge(a, 2 * b - 1.0);
    case 6:
      return 1.0 - (1.0 - a) * (1.0 - b);
    case 7:
      return Overlay(a, b);
    case 8:
      return b < 0.5 ? 2.0 * a * b + a * a * (1.0 - 2.0 * b) : std::sqrt(a) * (2.0 * b - 1.0) + 2.0 * a * (1.0 - b);
    case 9:
      return ColorDodge(a, b);
    case 10:
      return ColorBurn(a, b);
    case 11:
      return VividLight(a, b);
    case 12:
      return b < 0.5 ? std::min(a, 2 * b) : std::max(a, 2 * b - 1.0);
    case 13:
      return VividLight(a, b) < 0.5 ? 0.0 : 1.0;
    case 14:
      return Reflect(a, b);
    case 15:
      return a * b;
    case 16:
      return 0.5 * (a + b);
    case 17:
      return std::abs(a - b);
    case 18:
      return 1.0 - std::abs(1.0 - a - b);
    case 19:
      return a + b - 2.0 * a * b;
    case 20:
      return Overlay(b, a);
    case 21:
      return Reflect(b, a);
    case 22:
      return std::min(a, b) - std::max(a, b) + 1.0;
    default:
      return 0.0;
  }
}

const char* const kNames[27] = {"",           "LinearDodge", "LinearBurn", "Lighten",    "Darken",    "LinearLight",
                                "Screen",     "Overlay",     "SoftLight",  "ColorDodge", "ColorBurn", "VividLight",
                                "PinLight",   "HardMix",     "Reflect",    "Multiply",   "Average",   "Difference",
                                "Negation",   "Exclusion",   "HardLight",  "Glow",       "Phoenix",   "Hue",
                                "Saturation", "Color",       "Luminosity"};

const CSource& Variant(int mode, int n) {
  using Text = const CSource& (*)(int);
  static const Text texts[23] = {nullptr,
                                 &CShaderPrograms::FragmentShaderFunctionBlendLinearDodge,
                                 &CShaderPrograms::FragmentShaderFunctionBlendLinearBurn,
                                 &CShaderPrograms::FragmentShaderFunctionBlendLighten,
                                 &CShaderPrograms::FragmentShaderFunctionBlendDarken,
                                 &CShaderPrograms::FragmentShaderFunctionBlendLinearLight,
                                 &CShaderPrograms::FragmentShaderFunctionBlendScreen,
                                 &CShaderPrograms::FragmentShaderFunctionBlendOverlay,
                                 &CShaderPrograms::FragmentShaderFunctionBlendSoftLight,
                                 &CShaderPrograms::FragmentShaderFunctionBlendColorDodge,
                                 &CShaderPrograms::FragmentShaderFunctionBlendColorBurn,
                                 &CShaderPrograms::FragmentShaderFunctionBlendVividLight,
                                 &CShaderPrograms::FragmentShaderFunctionBlendPinLight,
                                 &CShaderPrograms::FragmentShaderFunctionBlendHardMix,
                                 &CShaderPrograms::FragmentShaderFunctionBlendReflect,
                                 &CShaderPrograms::FragmentShaderFunctionBlendMultiply,
                                 &CShaderPrograms::FragmentShaderFunctionBlendAverage,
                                 &CShaderPrograms::FragmentShaderFunctionBlendDifference,
                                 &CShaderPrograms::FragmentShaderFunctionBlendNegation,
                                 &CShaderPrograms::FragmentShaderFunctionBlendExclusion,
                                 &CShaderPrograms::FragmentShaderFunctionBlendHardLight,
                                 &CShaderPrograms::FragmentShaderFunctionBlendGlow,
                                 &CShaderPrograms::FragmentShaderFunctionBlendPhoenix};
  return texts[mode](n);
}

// Positions of the pieces in a text, in order of appearance; npos when one is missing or out of order.
bool InOrder(const std::string& text, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    const std::size_t found = text.find(piece, at);
    if (found == std::string::npos) return false;
    at = found + piece.size();
  }
  return true;
}

// ---- Texts

TEST(CShaderProgramsBlend, FunctionTextLayout) {
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendScreen(3).Text(),
            "vec3 blendScreen(vec3 base, vec3 blend)\n{\n    return 1.0 - (1.0 - base) * (1.0 - blend);\n}\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendColorBurn(1).Text(),
            "float blendColorBurn(float base, float blend)\n{\n"
            "    return blend == 0.0 ? blend : max(1.0 - (1.0 - base) / blend, 0.0);\n}\n");
  // Component-wise: one line per component, the last closed by "));"; the local doubleBlend comes first.
  EXPECT_EQ(
      CShaderPrograms::FragmentShaderFunctionBlendPinLight(2).Text(),
      "vec2 blendPinLight(vec2 base, vec2 blend)\n{\n"
      "    vec2 doubleBlend = blend + blend;\n"
      "    return vec2(\n"
      "        (blend.x < 0.5 ? blendDarken(base.x, doubleBlend.x) : blendLighten(base.x, doubleBlend.x - 1.0)),\n"
      "        (blend.y < 0.5 ? blendDarken(base.y, doubleBlend.y) : blendLighten(base.y, doubleBlend.y - 1.0)));\n"
      "}\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendGlow(4).Text(),
            "vec4 blendGlow(vec4 base, vec4 blend)\n{\n    return blendReflect(blend, base);\n}\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendHue().Text(),
            "vec3 blendHue(vec3 base, vec3 blend)\n{\n    vec3 baseHSV = rgbToHSV(base);\n"
            "    return hsvToRGB(vec3(rgbToHSV(blend).r, baseHSV.g, baseHSV.b));\n}\n");
  // Built once: the same text object on every call.
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionBlendOverlay(4),
            &CShaderPrograms::FragmentShaderFunctionBlendOverlay(4));
}

TEST(CShaderProgramsBlend, EveryModeNamesItsFunction) {
  for (int mode = 1; mode <= 22; ++mode) {
    for (int n = 1; n <= 4; ++n) {
      const std::string type = n == 1 ? "float" : "vec" + std::to_string(n);
      const std::string head = type + " blend" + kNames[mode] + "(" + type + " base, " + type + " blend)\n{\n";
      EXPECT_EQ(Variant(mode, n).Text().rfind(head, 0), 0u) << kNames[mode] << " " << n;
    }
  }
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendSaturation().Text().rfind("vec3 blendSaturation(", 0), 0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendColor().Text().rfind("vec3 blendColor(", 0), 0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendLuminosity().Text().rfind("vec3 blendLuminosity(", 0), 0u);
}

TEST(CShaderProgramsBlend, SelectionOfTextsPerMode) {
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlend(M(0), 3).Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlend(M(27), 3).Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlend(M(-1), 3).Text(), "");

  const std::string hardMix = CShaderPrograms::FragmentShaderFunctionBlend(Mode::HardMix, 3).Text();
  EXPECT_EQ(hardMix, CShaderPrograms::FragmentShaderFunctionBlendColorBurn(1).Text() + "\n" +
                         CShaderPrograms::FragmentShaderFunctionBlendColorDodge(1).Text() + "\n" +
                         CShaderPrograms::FragmentShaderFunctionBlendVividLight(1).Text() + "\n" +
                         CShaderPrograms::FragmentShaderFunctionBlendHardMix(3).Text());

  const std::string hardLight = CShaderPrograms::FragmentShaderFunctionBlend(Mode::HardLight, 4).Text();
  EXPECT_TRUE(InOrder(hardLight, {"vec4 blendOverlay(", "vec4 blendHardLight("})) << hardLight;

  for (int n : {1, 3, 0, 9}) {
    const std::string saturation = CShaderPrograms::FragmentShaderFunctionBlend(Mode::Saturation, n).Text();
    EXPECT_EQ(saturation, CShaderPrograms::FragmentShaderFunctionRGBToHSV().Text() + "\n" +
                              CShaderPrograms::FragmentShaderFunctionHSVToRGB().Text() + "\n" +
                              CShaderPrograms::FragmentShaderFunctionBlendSaturation().Text());
  }
  const std::string linearLight = CShaderPrograms::FragmentShaderFunctionBlend(Mode::LinearLight, 2).Text();
  EXPECT_TRUE(InOrder(linearLight, {"float blendLinearBurn(", "float blendLinearDodge(", "vec2 blendLinearLight("}));
  const std::string pinLight = CShaderPrograms::FragmentShaderFunctionBlend(Mode::PinLight, 1).Text();
  EXPECT_TRUE(InOrder(pinLight, {"float blendDarken(", "float blendLighten(", "float blendPinLight("}));
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlend(Mode::Multiply, 2).Text(),
            CShaderPrograms::FragmentShaderFunctionBlendMultiply(2).Text());
}

TEST(CShaderProgramsBlend, ComponentCountOutsideOneToFourIsRefused) {
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendOverlay(0).Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlendOverlay(5).Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlend(Mode::Screen, 7).Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlend(Mode::HardMix, -2).Text(), "");
  EXPECT_GE(log.Count("only 1 to 4"), 4);
}

TEST(CShaderProgramsBlend, CallTexts) {
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallBlend(Mode::Screen, 3, "baseLayer.rgb", "newLayer.rgb").Text(),
            "blendScreen(baseLayer.rgb, newLayer.rgb)");
  EXPECT_EQ(
      CShaderPrograms::FragmentShaderFunctionCallBlend(Mode::Screen, 3, "baseLayer.rgb", "newLayer.rgb", 0.5f).Text(),
      "mix(newLayer.rgb, blendScreen(baseLayer.rgb, newLayer.rgb), 0.5);");
  EXPECT_EQ(
      CShaderPrograms::FragmentShaderFunctionCallBlend(Mode::Luminosity, 1, "a", "b", std::string("uAmount")).Text(),
      "mix(b, blendLuminosity(a, b), uAmount);");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallBlend("blended", "start", 1.0f).Text(),
            "mix(start, blended, 1.0);");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallBlend("blended", "start", std::string("k")).Text(),
            "mix(start, blended, k);");
  for (int mode = 1; mode <= 26; ++mode)
    EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallBlend(M(mode), 2, "x", "y").Text(),
              std::string("blend") + kNames[mode] + "(x, y)");
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallBlend(M(0), 3, "x", "y").Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallBlend(M(27), 3, "x", "y", 0.5f).Text(), "");
  EXPECT_EQ(log.Count("has no function"), 2);
}

// ---- On the device

class CShaderProgramsBlendGPU : public QV::Testing::ShaderDeviceTest {};

// A grid of base and blend values: the ends, the 0.5 branch points and their neighbours, the values next to
// 1 where the dodge divisor is bounded. Channel c of texel k holds pair (k + 17 c) mod the pair count, so
// each channel of a vector form sees other values.
struct sGrid {
  std::vector<Texel> base, blend;
};

sGrid Grid(const std::function<bool(double, double)>& keep = nullptr) {
  const float values[] = {0.0f, 0.001f, 0.2f, 0.25f, 0.49f, 0.5f, 0.51f, 0.75f, 0.9f, 0.9999f, 1.0f};
  std::vector<std::pair<float, float>> pairs;
  for (float a : values)
    for (float b : values)
      if (!keep || keep(a, b)) pairs.emplace_back(a, b);
  sGrid grid;
  const std::size_t count = pairs.size();
  for (std::size_t k = 0; k < count; ++k) {
    Texel a{}, b{};
    for (int c = 0; c < 4; ++c) {
      const auto& pair = pairs[(k + 17 * c) % count];
      a[c] = pair.first;
      b[c] = pair.second;
    }
    grid.base.push_back(a);
    grid.blend.push_back(b);
  }
  return grid;
}

TEST_F(CShaderProgramsBlendGPU, ChannelModesMatchTheTableInEveryVariant) {
  const char* const swizzles[5] = {"", ".x", ".xy", ".xyz", ""};
  for (int mode = 1; mode <= 22; ++mode) {
    // HardMix thresholds VividLight at 0.5; inputs that land on the threshold decide on rounding alone.
    const sGrid grid =
        mode == 13 ? Grid([](double a, double b) { return std::abs(VividLight(a, b) - 0.5) > 1e-3; }) : Grid();
    for (int n = 1; n <= 4; ++n) {
      GPUEvaluation e;
      e.functions = CShaderPrograms::FragmentShaderFunctionBlend(M(mode), n).Text();
      const std::string call = CShaderPrograms::FragmentShaderFunctionCallBlend(
                                   M(mode), n, std::string("in0") + swizzles[n], std::string("in1") + swizzles[n])
                                   .Text();
      e.body = n == 4 ? "result = " + call + ";"
                      : "result = vec4(" + call +
                            (n == 3   ? ", 0.0);"
                             : n == 2 ? ", 0.0, 0.0);"
                                      : ", 0.0, 0.0, 0.0);");
      EXPECT_TRUE(MatchesReference(
          e, grid.base,
          [mode](const Texel& a, const Texel& b) {
            Expected out{};
            for (int c = 0; c < 4; ++c) out[c] = Channel(mode, a[c], b[c]);
            return out;
          },
          2e-5, n, grid.blend))
          << kNames[mode] << " with " << n << " components";
    }
  }
}

TEST_F(CShaderProgramsBlendGPU, DodgeAndBurnAtTheirExactEnds) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionBlend(Mode::ColorDodge, 1).Text() + "\n" +
                CShaderPrograms::FragmentShaderFunctionBlend(Mode::ColorBurn, 1).Text();
  e.body = "result = vec4(blendColorDodge(in0.x, in1.x), blendColorBurn(in0.x, in1.y), 0.0, 0.0);";
  // Dodge with blend exactly 1 returns 1; with 0.9999 the divisor is 0.001, so a base of 0.001 or more
  // gives 1; burn with blend exactly 0 returns 0.
  const std::vector<Texel> base = {{0.0f, 0, 0, 0}, {0.001f, 0, 0, 0}, {0.3f, 0, 0, 0}, {1.0f, 0, 0, 0}};
  const std::vector<Texel> blend = {
      {1.0f, 0.0f, 0, 0}, {0.9999f, 0.0f, 0, 0}, {0.9999f, 0.0f, 0, 0}, {1.0f, 0.0f, 0, 0}};
  EXPECT_TRUE(MatchesReference(
      e, base,
      [](const Texel&, const Texel&) {
        return Expected{1.0, 0.0, 0.0, 0.0};
      },
      1e-6, 2, blend));
}

// The hue-based modes against the foundation's HSV conversions.
TEST_F(CShaderProgramsBlendGPU, HueBasedModes) {
  const std::vector<Texel> colors = {{0, 0, 0, 0},           {1, 1, 1, 0},
                                     {0.5f, 0.5f, 0.5f, 0},  {1, 0, 0, 0},
                                     {0, 1, 0, 0},           {0, 0, 1, 0},
                                     {0.9f, 0.1f, 0.3f, 0},  {0.2f, 0.7f, 0.4f, 0},
                                     {0.05f, 0.1f, 0.8f, 0}, {0.99f, 0.98f, 0.01f, 0},
                                     {0.3f, 0.6f, 0.6f, 0}};
  std::vector<Texel> base, blend;
  for (const Texel& a : colors)
    for (const Texel& b : colors) {
      base.push_back(a);
      blend.push_back(b);
    }
  const auto hsv = [](const Texel& t) {
    CColor::Vec3 out;
    CColor::RGBToHSV(CColor::Vec3(t[0], t[1], t[2]), out);
    return out;
  };
  for (int mode = 23; mode <= 26; ++mode) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionBlend(M(mode), 3).Text();
    e.body = "result = vec4(" +
             CShaderPrograms::FragmentShaderFunctionCallBlend(M(mode), 3, "in0.rgb", "in1.rgb").Text() + ", 0.0);";
    EXPECT_TRUE(MatchesReference(
        e, base,
        [mode, hsv](const Texel& a, const Texel& b) {
          const CColor::Vec3 ha = hsv(a);
          const CColor::Vec3 hb = hsv(b);
          CColor::Vec3 mixed;
          switch (mode) {
            case 23:
              mixed = CColor::Vec3(hb.x, ha.y, ha.z);
              break;
            case 24:
              mixed = CColor::Vec3(ha.x, hb.y, ha.z);
              break;
            case 25:
              mixed = CColor::Vec3(hb.x, hb.y, std::max({a[0], a[1], a[2]}));
              break;
            default:
              mixed = CColor::Vec3(ha.x, ha.y, std::max({b[0], b[1], b[2]}));
              break;
          }
          CColor::Vec3 rgb;
          CColor::HSVToRGB(mixed, rgb);
          return Expected{rgb.x, rgb.y, rgb.z, 0.0};
        },
        2e-5, 3, blend))
        << kNames[mode];
  }
}

TEST_F(CShaderProgramsBlendGPU, MixedCallKeepsTheBlendAtAmountZero) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionBlend(Mode::Multiply, 3).Text();
  e.uniforms = "uniform float uAmount;\n";
  e.setUniforms = [](QV::Graphics::IShaderProgram& program) { program.Uniform1f("uAmount", 0.25f); };
  e.body =
      "vec3 blended = " +
      CShaderPrograms::FragmentShaderFunctionCallBlend(Mode::Multiply, 3, "in0.rgb", "in1.rgb", std::string("uAmount"))
          .Text() +
      "\n    result = vec4(blended, 0.0);";
  const std::vector<Texel> base = {{0.5f, 1.0f, 0.0f, 0}, {0.2f, 0.4f, 0.8f, 0}};
  const std::vector<Texel> blend = {{1.0f, 0.5f, 0.25f, 0}, {0.5f, 0.5f, 0.5f, 0}};
  EXPECT_TRUE(MatchesReference(
      e, base,
      [](const Texel& a, const Texel& b) {
        Expected out{};
        for (int c = 0; c < 3; ++c) out[c] = b[c] + 0.25 * (a[c] * b[c] - b[c]);
        return out;
      },
      1e-6, 3, blend));
}

// Every text a caller can ask for compiles, and all the texts of one component count live side by side in one
// program (the overloads of the four counts too).
TEST_F(CShaderProgramsBlendGPU, EveryTextCompiles) {
  for (int mode = 1; mode <= 26; ++mode)
    for (int n = 1; n <= 4; ++n)
      EXPECT_TRUE(QV::Testing::CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionBlend(M(mode), n).Text()))
          << kNames[mode] << " " << n;
  std::string all = CShaderPrograms::FragmentShaderFunctionRGBToHSV().Text() +
                    CShaderPrograms::FragmentShaderFunctionHSVToRGB().Text();
  for (int n = 1; n <= 4; ++n)
    for (int mode = 1; mode <= 22; ++mode) all += Variant(mode, n).Text();
  all += CShaderPrograms::FragmentShaderFunctionBlendHue().Text() +
         CShaderPrograms::FragmentShaderFunctionBlendSaturation().Text() +
         CShaderPrograms::FragmentShaderFunctionBlendColor().Text() +
         CShaderPrograms::FragmentShaderFunctionBlendLuminosity().Text();
  EXPECT_TRUE(QV::Testing::CompilesOnDevice(all));
}

}  // namespace
}  // namespace QV::Shaders
