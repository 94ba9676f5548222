#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsTonalAdjustmentsTests {

using namespace ColorReferences;
using CoreTests::CRecordingProgram;
using CoreTests::Events;
using CoreTests::Number;
using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using QV::Testing::CompilesOnDevice;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;

double Sigmoid(double t) { return 1.0 / (1.0 + std::exp(-t)); }

std::vector<Texel> Ramp(int count, float from = 0.0f, float to = 1.0f) {
  std::vector<float> values;
  for (int i = 0; i <= count; ++i) values.push_back(from + (to - from) * float(i) / float(count));
  return Scalars(values);
}

// A recording slot: the uniform lines a setter writes.
struct sRecorder {
  Events events;
  CRecordingProgram program{"p", events};
  IShaderProgram* slot = &program;
};

// ---- Texts and setters

TEST(CShaderProgramsTonalAdjustments, PastelTextsAndCalls) {
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionPastel(EPastelMethod::None).Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallPastel(EPastelMethod::None, "c").Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallPastel(EPastelMethod::RGB, "c").Text(),
            "pastel(c, uPastelStrength, uPastelRGBRange)");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallPastel(EPastelMethod::HSV, "c.rgb").Text(),
            "pastel(c.rgb, uPastelStrength, uPastelHSVSaturationRange, uPastelHSVValueRange)");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionCallPastel(EPastelMethod::HSL, "c").Text(),
            "pastel(c, uPastelStrength, uPastelHSLSaturationRange, uPastelHSLLuminanceRange)");
  EXPECT_NE(CShaderPrograms::FragmentShaderFunctionPastel(EPastelMethod::HSL).Text().find("rgbToHSL"),
            std::string::npos);
}

TEST(CShaderProgramsTonalAdjustments, ShadowsHighlightsSignatures) {
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionShadowsHighlights(false, false, 0.3f, 0.3f).Text(),
            "float shadowsHighlights(float luminance)\n{\n    return luminance;\n}\n");
  const std::string both = CShaderPrograms::FragmentShaderFunctionShadowsHighlights(true, true, 0.3f, 0.4f).Text();
  EXPECT_EQ(both.rfind("float shadowsHighlights(float luminance, vec2 shadowsStrength, vec2 highlightsStrength)", 0),
            0u);
  EXPECT_NE(both.find("luminance = k5Shadows + k5Highlights - luminance;"), std::string::npos) << both;
  const std::string one = CShaderPrograms::FragmentShaderFunctionShadowsHighlights(false, true, 0.3f, 0.4f).Text();
  EXPECT_EQ(one.rfind("float shadowsHighlights(float luminance, vec2 highlightsStrength)", 0), 0u);
  EXPECT_NE(one.find("luminance = w0 * k1 + (1.0 - w0) * luminance;"), std::string::npos) << one;
  // The exponent of a width: ln(0.006) / ln(1 - width) in single precision.
  EXPECT_NE(one.find("pow(luminance, " + Number(-5.115996f / std::log(1.0f - 0.4f)) + ")"), std::string::npos) << one;
  // Inline with a separate value: the change is carried over as a ratio.
  const std::string inlined =
      CShaderPrograms::InlineShadowsHighlightsShaderString(true, false, 0.3f, 0.0f, "uS", "uH", "grey", "colour", "out")
          .Text();
  EXPECT_NE(inlined.find("out = (w0 * k1 + (1.0 - w0) * grey) * (colour / max(grey, 0.001));"), std::string::npos)
      << inlined;
  EXPECT_EQ(
      CShaderPrograms::InlineShadowsHighlightsShaderString(false, false, 0.3f, 0.3f, "a", "b", "c", "d", "e").Text(),
      "");
}

// A width of 0 (or outside (0, 1]) has no exponent: that curve is left out instead of writing an infinity.
TEST(CShaderProgramsTonalAdjustments, WidthWithoutCurveIsLeftOut) {
  CLogCapture log;
  const std::string text = CShaderPrograms::FragmentShaderFunctionShadowsHighlights(true, true, 0.0f, 0.4f).Text();
  EXPECT_EQ(text.find("inf.0"), std::string::npos) << text;
  EXPECT_EQ(text.find("k5Shadows"), std::string::npos) << text;
  EXPECT_NE(text.find("vec2 shadowsStrength"), std::string::npos) << text;  // the caller's call still fits
  const std::string none =
      CShaderPrograms::InlineShadowsHighlightsShaderString(true, false, 0.0f, 0.3f, "s", "h", "grey", "colour", "out")
          .Text();
  EXPECT_EQ(none, "    out = colour;\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionShadowsHighlights(true, false, 1.5f, 0.0f).Text().find("nan.0"),
            std::string::npos);
  EXPECT_EQ(log.Count("outside (0, 1]"), 3);
}

TEST(CShaderProgramsTonalAdjustments, ExponentialCurveUniforms) {
  sRecorder r;
  CShaderPrograms::SetShadowsStrengthUniform(r.slot, sShadowsHighlights{0.5f, 0.25f});
  const double t = double(0.5f * 11.7f);
  const std::string shadows = "uniform p uShadowsStrength " + Number(float(1.44269502 * t / 0.25)) + " " +
                              Number(float(0.25 / (Sigmoid(t) - 0.5)));
  CShaderPrograms::SetHighlightsStrengthUniform(r.slot, sShadowsHighlights{0.75f, 0.5f});
  const double th = double((1.0f - 0.75f) * 11.7f);
  const std::string highlights = "uniform p uHighlightsStrength " + Number(float(1.44269502 * th / 0.5)) + " " +
                                 Number(float(0.5 / (Sigmoid(th) - 0.5)));
  EXPECT_EQ(r.events, (Events{shadows, highlights}));

  // No strength: finite numbers (the identity's limit) instead of a division of 0 by 0.
  r.events.clear();
  CShaderPrograms::SetShadowsStrengthUniform(r.slot, sShadowsHighlights{0.0f, 0.3f});
  CShaderPrograms::SetHighlightsStrengthUniform(r.slot, sShadowsHighlights{1.0f, 0.3f});
  ASSERT_EQ(r.events.size(), 2u);
  for (const std::string& line : r.events) {
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    EXPECT_EQ(line.find("nan.0"), std::string::npos) << line;
  }
  // A width of 0 or a strength that is no number is refused.
  r.events.clear();
  CLogCapture log;
  CShaderPrograms::SetShadowsStrengthUniform(r.slot, sShadowsHighlights{0.5f, 0.0f});
  CShaderPrograms::SetHighlightsStrengthUniform(r.slot, sShadowsHighlights{std::nanf(""), 0.3f});
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(log.Count("uniform left as it was"), 2);
  IShaderProgram* empty = nullptr;
  CShaderPrograms::SetShadowsStrengthUniform(empty, sShadowsHighlights{0.5f, 0.3f});
}

TEST(CShaderProgramsTonalAdjustments, YuanTextsAndUniforms) {
  struct sCase {
    bool shadows, highlights, fixed;
    const char* signature;
  };
  const sCase cases[] = {
      {true, true, true, "(float luminance, float yuanShadowsStrength, float yuanHighlightsStrength)"},
      {true, false, true, "(float luminance, float yuanShadowsStrength)"},
      {false, true, true, "(float luminance, float yuanHighlightsStrength)"},
      {false, false, true, "(float luminance, float yuanHighlightsStrength)"},
      {true, true, false, "(float luminance, float yuanShadowsStrength, float yuanHighlightsStrength)"},
      {true, false, false, "(float luminance, float yuanShadowsStrength)"},
      {false, false, false, "(float luminance, float yuanHighlightsStrength)"},
  };
  for (const sCase& c : cases) {
    const std::string text =
        CShaderPrograms::FragmentShaderFunctionYuanShadowsHighlights(c.shadows, c.highlights, c.fixed).Text();
    EXPECT_EQ(text.rfind(std::string("float yuanShadowsHighlights") + c.signature, 0), 0u) << text;
    EXPECT_EQ(text.find("-72.134752044448") != std::string::npos, !c.fixed) << text;
  }
  sRecorder r;
  CShaderPrograms::SetYuanShadowsStrengthUniform(r.slot, 0.5f);
  CShaderPrograms::SetYuanShadowsStrengthUniform(r.slot, -0.5f);
  CShaderPrograms::SetYuanHighlightsStrengthUniform(r.slot, 1.0f);
  EXPECT_EQ(r.events, (Events{"uniform p uYuanShadowsStrength " + Number(3.1f * 0.5f),
                              "uniform p uYuanShadowsStrength " + Number(0.744f * -0.5f),
                              "uniform p uYuanHighlightsStrength " + Number(3.1f)}));
}

// The offsets keep black (shadows) and white (highlights) fixed; strengths that need no solve get 0.
TEST(CShaderProgramsTonalAdjustments, GPUImageOffsets) {
  sRecorder r;
  for (float s : {0.0f, 0.5f, 1.0f}) CShaderPrograms::SetGPUImageShadowsStrengthUniform(r.slot, s);
  for (float h : {0.0f, -0.5f, -1.0f}) CShaderPrograms::SetGPUImageHighlightsStrengthUniform(r.slot, h);
  EXPECT_EQ(r.events, (Events{"uniform p uGPUImageShadowsStrengthAndOffset 0.0 0.0",
                              "uniform p uGPUImageShadowsStrengthAndOffset 0.5 0.0",
                              "uniform p uGPUImageShadowsStrengthAndOffset 1.0 0.0",
                              "uniform p uGPUImageHighlightsStrengthAndOffset 0.0 0.0",
                              "uniform p uGPUImageHighlightsStrengthAndOffset -0.5 0.0",
                              "uniform p uGPUImageHighlightsStrengthAndOffset -1.0 0.0"}));

  // Solved offsets: the shadows term is 0 at x = 0, the highlights term at x = 1.
  for (float s : {-0.05f, -0.3f, -0.7f, -1.0f}) {
    Events events;
    CRecordingProgram p("p", events);
    IShaderProgram* slot = &p;
    CShaderPrograms::SetGPUImageShadowsStrengthUniform(slot, s);
    ASSERT_EQ(events.size(), 1u);
    const float offset = std::stof(events[0].substr(events[0].rfind(' ') + 1));
    const double u = 1.0 - offset, k = std::pow(u, 1.0 / (1.0 - s));
    EXPECT_NEAR(k * (0.76 * k - 1.0) + u, 0.0, 1e-5) << s;
    EXPECT_GT(offset, 0.0f);
    EXPECT_LT(offset, 1.0f);

    events.clear();
    CShaderPrograms::SetGPUImageHighlightsStrengthUniform(slot, -s);
    const float highlightOffset = std::stof(events[0].substr(events[0].rfind(' ') + 1));
    const double y = 1.0 - highlightOffset, kh = std::pow(y, 1.0 / (1.0 - s));
    EXPECT_NEAR(kh * (1.0 - 0.76 * kh) - y, 0.0, 1e-5) << s;
  }
  // A strength that is no number sets the identity, never NaN.
  r.events.clear();
  CLogCapture log;
  CShaderPrograms::SetGPUImageShadowsStrengthUniform(r.slot, std::nanf(""));
  CShaderPrograms::SetGPUImageHighlightsStrengthUniform(r.slot, std::numeric_limits<float>::infinity());
  EXPECT_EQ(r.events, (Events{"uniform p uGPUImageShadowsStrengthAndOffset 0.0 0.0",
                              "uniform p uGPUImageHighlightsStrengthAndOffset 0.0 0.0"}));
  EXPECT_EQ(log.Count("identity set"), 2);
}

TEST(CShaderProgramsTonalAdjustments, LevelsTexts) {
  EXPECT_EQ(CShaderPrograms::InlineLevelsShaderString(0.0f, 0.5f, 1.0f, "x", "y").Text(), "");
  EXPECT_EQ(CShaderPrograms::InlineLevelsShaderString(0.0f, 0.5f, 0.5f, "x", "y").Text(),
            "    y = clamp(2.0 * x, 0.0, 1.0);\n");
  EXPECT_EQ(CShaderPrograms::InlineLevelsShaderString(0.5f, 0.5f, 0.0f, "x", "y").Text(),
            "    y = clamp(2.0 * x, 0.0, 1.0);\n");
  EXPECT_EQ(CShaderPrograms::InlineLevelsShaderString(0.25f, 0.5f, 0.75f, "x", "y").Text(),
            "    y = clamp((2.0 * x) + -0.5, 0.0, 1.0);\n");
  EXPECT_EQ(CShaderPrograms::InlineLevelsShaderString(0.0f, 0.25f, 1.0f, "x", "y").Text(),
            "    float y0 = 2.0 * x;\n    float y1 = (0.666667 * x) + 0.333333;\n"
            "    y = clamp(min(y0, y1), 0.0, 1.0);\n");
  // Equal points: a threshold, never a division by zero.
  EXPECT_EQ(CShaderPrograms::InlineLevelsShaderString(0.4f, 0.3f, 0.4f, "x", "y").Text(), "    y = step(0.4, x);\n");
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::InlineLevelsShaderString(std::nanf(""), 0.5f, 1.0f, "x", "y").Text(), "");
  EXPECT_EQ(log.Count("not a finite number"), 1);
}

TEST(CShaderProgramsTonalAdjustments, BlackAndWhitePoint) {
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlackAndWhitePoint(false, false, 1).Text(),
            "float blackAndWhitePoint(float c0, vec2 mb)\n{\n    return clamp((mb.x * c0) + mb.y, 0.0, 1.0);\n}\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlackAndWhitePoint(true, true, 3)
                .Text()
                .rfind("vec3 blackAndWhitePoint(vec3 c0, vec2 mb)", 0),
            0u);
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlackAndWhitePoint(false, false, 0).Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBlackAndWhitePoint(false, false, 5).Text(), "");
  EXPECT_EQ(log.Count("only 1 to 4"), 2);

  sRecorder r;
  CShaderPrograms::SetBlackAndWhitePointUniform(r.slot, CVector2<float>(0.0f, 1.0f));
  CShaderPrograms::SetBlackAndWhitePointUniform(r.slot, CVector2<float>(0.75f, 0.25f));
  CShaderPrograms::SetBlackAndWhitePointUniform(r.slot, CVector2<float>(0.5f, 0.5f));
  CShaderPrograms::SetBlackAndWhitePointUniform(r.slot, CVector2<float>(0.5f, std::nanf("")));
  ASSERT_EQ(r.events.size(), 3u);
  EXPECT_TRUE(r.events[0] == "uniform p uMB 1.0 0.0" || r.events[0] == "uniform p uMB 1.0 -0.0") << r.events[0];
  EXPECT_EQ(r.events[1], "uniform p uMB 2.0 -0.5");
  EXPECT_EQ(r.events[2], "uniform p uMB 1024.0 -511.0");
}

// ---- On the device

class CShaderProgramsTonalAdjustmentsGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsTonalAdjustmentsGPU, Sigmoids) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionSigmoid0("uExponent").Text() +
                CShaderPrograms::FragmentShaderFunctionSigmoid1("uExponent").Text();
  e.uniforms = "uniform float uExponent;\n";
  e.setUniforms = [](IShaderProgram& program) { program.Uniform1f("uExponent", 0.6f); };
  e.body = "result = vec4(sigmoid0(in0.x), sigmoid1(2.0 * in0.x - 1.0), 0.0, 0.0);";
  EXPECT_TRUE(MatchesReference(
      e, Ramp(40),
      [](const Texel& t, const Texel&) {
        const auto curve = [](double x) { return (x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0) * std::pow(std::abs(x), 0.6); };
        const double x1 = 2.0 * t[0] - 1.0;
        return Expected{0.5 * curve(x1) + 0.5, curve(x1), 0.0, 0.0};
      },
      2e-6, 2));
}

TEST_F(CShaderProgramsTonalAdjustmentsGPU, PastelMethods) {
  const std::vector<Texel> colors = TestColors(30);
  struct sCase {
    EPastelMethod method;
    std::string functions, uniforms;
  };
  const sCase cases[] = {
      {EPastelMethod::RGB, "", "uniform vec2 uPastelRGBRange;\n"},
      {EPastelMethod::HSV,
       CShaderPrograms::FragmentShaderFunctionRGBToHSV().Text() +
           CShaderPrograms::FragmentShaderFunctionHSVToRGB().Text(),
       "uniform vec2 uPastelHSVSaturationRange;\nuniform vec2 uPastelHSVValueRange;\n"},
      {EPastelMethod::HSL,
       CShaderPrograms::FragmentShaderFunctionRGBToHSL().Text() +
           CShaderPrograms::FragmentShaderFunctionHSLToRGB().Text(),
       "uniform vec2 uPastelHSLSaturationRange;\nuniform vec2 uPastelHSLLuminanceRange;\n"},
  };
  const float strength = 0.7f;
  const CVector2<float> first(0.2f, 0.6f), second(0.3f, 0.9f);
  for (const sCase& c : cases) {
    GPUEvaluation e;
    e.functions = c.functions + CShaderPrograms::FragmentShaderFunctionPastel(c.method).Text();
    e.uniforms = "uniform float uPastelStrength;\n" + c.uniforms;
    e.setUniforms = [&](IShaderProgram& program) {
      program.Uniform1f("uPastelStrength", strength);
      program.Uniform2f("uPastelRGBRange", first);
      program.Uniform2f("uPastelHSVSaturationRange", first);
      program.Uniform2f("uPastelHSVValueRange", second);
      program.Uniform2f("uPastelHSLSaturationRange", first);
      program.Uniform2f("uPastelHSLLuminanceRange", second);
    };
    e.body =
        "result = vec4(" + CShaderPrograms::FragmentShaderFunctionCallPastel(c.method, "in0.rgb").Text() + ", 0.0);";
    EXPECT_TRUE(MatchesReference(
        e, colors,
        [&](const Texel& t, const Texel&) {
          const auto mix = [](double a, double b, double k) { return a + (b - a) * k; };
          if (c.method == EPastelMethod::RGB)
            return Out(Vec3{mix(t[0], mix(first.x, first.y, t[0]), strength),
                            mix(t[1], mix(first.x, first.y, t[1]), strength),
                            mix(t[2], mix(first.x, first.y, t[2]), strength)});
          const bool hsl = c.method == EPastelMethod::HSL;
          CColor::Vec3 p;
          (hsl ? CColor::RGBToHSL : CColor::RGBToHSV)(CColor::Vec3(t[0], t[1], t[2]), p);
          const double s = mix(p.y, mix(first.x, first.y, p.y), p.y > 0.0f ? strength : 0.0);
          const double v = mix(p.z, mix(second.x, second.y, p.z), strength);
          CColor::Vec3 rgb;
          (hsl ? CColor::HSLToRGB : CColor::HSVToRGB)(CColor::Vec3(p.x, float(s), float(v)), rgb);
          return Out(Vec3{rgb.x, rgb.y, rgb.z});
        },
        1e-4, 3))
        << static_cast<int>(c.method);
  }
}

// The exponential curves against their formulas, with the uniforms the setters make; the curves meet the
// identity where the formulas say (0 and the width for shadows, 1 - width and 1 for highlights).
TEST_F(CShaderProgramsTonalAdjustmentsGPU, ExponentialShadowsAndHighlights) {
  struct sCase {
    bool shadows, highlights;
    sShadowsHighlights s, h;
  };
  const sCase cases[] = {{true, false, {0.6f, 0.3f}, {0.f, 0.f}},
                         {false, true, {0.f, 0.f}, {0.3f, 0.4f}},
                         {true, true, {0.8f, 0.2f}, {0.5f, 0.25f}},
                         {true, true, {0.0f, 0.3f}, {1.0f, 0.3f}}};  // no strength: the identity
  for (const sCase& c : cases) {
    GPUEvaluation e;
    e.functions =
        CShaderPrograms::FragmentShaderFunctionShadowsHighlights(c.shadows, c.highlights, c.s.width, c.h.width).Text();
    e.uniforms = "uniform vec2 uShadowsStrength;\nuniform vec2 uHighlightsStrength;\n";
    e.setUniforms = [&c](IShaderProgram& program) {
      IShaderProgram* slot = &program;
      if (c.shadows) CShaderPrograms::SetShadowsStrengthUniform(slot, c.s);
      if (c.highlights) CShaderPrograms::SetHighlightsStrengthUniform(slot, c.h);
    };
    std::string call = "shadowsHighlights(in0.x";
    if (c.shadows) call += ", uShadowsStrength";
    if (c.highlights) call += ", uHighlightsStrength";
    e.body = "result = vec4(" + call + "));";
    std::vector<Texel> inputs = Ramp(40);
    if (c.shadows) inputs.push_back({c.s.width, 0, 0, 0});
    if (c.highlights) inputs.push_back({1.0f - c.h.width, 0, 0, 0});
    EXPECT_TRUE(MatchesReference(
        e, inputs,
        [&c](const Texel& t, const Texel&) {
          const double L = t[0];
          double shadows = L, highlights = L;
          if (c.shadows) {
            const double ts = c.s.strength * 11.7, w = c.s.width;
            const double k1 = c.s.strength == 0.0f ? L : w / (Sigmoid(ts) - 0.5) * (Sigmoid(ts * L / w) - 0.5);
            const double w0 = std::pow(1.0 - L, std::log(0.006) / std::log(1.0 - w));
            shadows = w0 * k1 + (1.0 - w0) * L;
          }
          if (c.highlights) {
            const double th = (1.0 - c.h.strength) * 11.7, w = c.h.width;
            const double k1 =
                c.h.strength == 1.0f ? L : w / (Sigmoid(th) - 0.5) * (Sigmoid(th * (L - 1.0) / w) - 0.5) + 1.0;
            const double w0 = std::pow(L, std::log(0.006) / std::log(1.0 - w));
            highlights = w0 * k1 + (1.0 - w0) * L;
          }
          return Out(shadows + highlights - L);
        },
        3e-4, 1))
        << c.s.strength << " " << c.h.strength;
  }
}

TEST_F(CShaderProgramsTonalAdjustmentsGPU, YuanCurves) {
  const float strengths[][2] = {{0.0f, 0.0f}, {0.5f, 0.3f}, {-0.4f, -0.6f}, {0.8f, -0.2f}};
  for (bool fixed : {true, false})
    for (const auto& s : strengths) {
      GPUEvaluation e;
      e.functions = CShaderPrograms::FragmentShaderFunctionYuanShadowsHighlights(true, true, fixed).Text();
      e.uniforms = "uniform float uYuanShadowsStrength;\nuniform float uYuanHighlightsStrength;\n";
      e.setUniforms = [&s](IShaderProgram& program) {
        IShaderProgram* slot = &program;
        CShaderPrograms::SetYuanShadowsStrengthUniform(slot, s[0]);
        CShaderPrograms::SetYuanHighlightsStrengthUniform(slot, s[1]);
      };
      e.body = "result = vec4(yuanShadowsHighlights(in0.x, uYuanShadowsStrength, uYuanHighlightsStrength));";
      EXPECT_TRUE(MatchesReference(
          e, Ramp(40),
          [&](const Texel& t, const Texel&) {
            const auto scaled = [](float v) { return v >= 0.0f ? double(3.1f * v) : double(0.744f * v); };
            const auto falloff = [fixed](double strength, double x) {
              const bool narrow = !fixed && strength < 0.0;
              return std::exp2((narrow ? -72.134752044448 : -20.19773057244544) * std::pow(x, narrow ? 4.2 : 1.6));
            };
            const double s0 = scaled(s[0]), h0 = scaled(s[1]);
            const double L = t[0], Lc = 1.0 - L;
            const double out = L + s0 * L * falloff(s0, L) - h0 * Lc * falloff(h0, Lc);
            return Out(Clamp01(out));
          },
          2e-5, 1))
          << fixed << " " << s[0] << " " << s[1];
    }
  EXPECT_TRUE(
      CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionShadowsHighlights(false, false, 0.3f, 0.3f).Text()));
  for (bool fixed : {true, false})
    for (bool shadows : {true, false})
      EXPECT_TRUE(CompilesOnDevice(
          CShaderPrograms::FragmentShaderFunctionYuanShadowsHighlights(shadows, !shadows, fixed).Text()));
}

double GPUImage(double x, double s, double so, double h, double ho) {
  double S, H;
  if (s >= 0.0) {
    const double k = std::pow(x, 1.0 / (s + 1.0));
    S = std::clamp(k * (1.0 - 0.76 * k) - x, 0.0, 1.0);
  } else {
    const double q = std::max(1.0 - x - so, 0.0), k = std::pow(q, 1.0 / (1.0 - s));
    S = std::clamp(q - k * (1.0 - 0.76 * k), -1.0, 0.0);
  }
  if (h <= 0.0) {
    const double q = 1.0 - x, k = std::pow(q, 1.0 / (1.0 - h));
    H = std::clamp(q - k * (1.0 - 0.76 * k), -1.0, 0.0);
  } else {
    const double q = std::max(x - ho, 0.0), k = std::pow(q, 1.0 / (h + 1.0));
    H = std::clamp(k * (1.0 - 0.76 * k) - q, 0.0, 1.0);
  }
  return x + S + H;
}

TEST_F(CShaderProgramsTonalAdjustmentsGPU, GPUImageCurves) {
  const float strengths[][2] = {{0.0f, 0.0f}, {0.6f, -0.4f}, {-0.7f, 0.5f}, {1.0f, 1.0f}, {-1.0f, -1.0f}};
  for (const auto& s : strengths) {
    // The offsets as the setters solve them.
    Events events;
    CRecordingProgram recorder("p", events);
    IShaderProgram* slot = &recorder;
    CShaderPrograms::SetGPUImageShadowsStrengthUniform(slot, s[0]);
    CShaderPrograms::SetGPUImageHighlightsStrengthUniform(slot, s[1]);
    const float so = std::stof(events[0].substr(events[0].rfind(' ') + 1));
    const float ho = std::stof(events[1].substr(events[1].rfind(' ') + 1));

    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionGPUImageShadowsHighlights(true, true).Text();
    e.uniforms = "uniform vec2 uS;\nuniform vec2 uH;\n";
    e.setUniforms = [&](IShaderProgram& program) {
      program.Uniform2f("uS", CVector2<float>(s[0], so));
      program.Uniform2f("uH", CVector2<float>(s[1], ho));
    };
    e.body = "result = vec4(gpuImageShadowsHighlights(in0.x, uS, uH));";
    EXPECT_TRUE(MatchesReference(
        e, Ramp(40), [&](const Texel& t, const Texel&) { return Out(GPUImage(t[0], s[0], so, s[1], ho)); }, 2e-5, 1))
        << s[0] << " " << s[1];
    // Black and white stay where they are.
    EXPECT_NEAR(GPUImage(0.0, s[0], so, s[1], ho), 0.0, 1e-5);
    EXPECT_NEAR(GPUImage(1.0, s[0], so, s[1], ho), 1.0, 1e-5);
  }
  // A positive shadows strength lifts the dark tones.
  EXPECT_GT(GPUImage(0.2, 0.6, 0.0, 0.0, 0.0), 0.2);
  // The one-curve texts read their uniform directly.
  for (bool shadows : {true, false}) {
    const std::string uniform = shadows ? "uGPUImageShadowsStrengthAndOffset" : "uGPUImageHighlightsStrengthAndOffset";
    const std::string text = CShaderPrograms::FragmentShaderFunctionGPUImageShadowsHighlights(shadows, !shadows).Text();
    EXPECT_EQ(text.rfind("float gpuImageShadowsHighlights(float luminance)\n", 0), 0u);
    EXPECT_TRUE(CompilesOnDevice("uniform vec2 " + uniform + ";\n" + text)) << text;
  }
}

// Levels as two lines through (lo, 0), (mid point, 0.5) and (hi, 1), and the limits at coinciding points.
TEST_F(CShaderProgramsTonalAdjustmentsGPU, Levels) {
  struct sCase {
    float black, mid, white;
  };
  const sCase cases[] = {{0.1f, 0.5f, 0.9f}, {0.9f, 0.5f, 0.1f},  {0.2f, 0.3f, 0.8f},
                         {0.2f, 0.7f, 0.8f}, {0.0f, 0.25f, 1.0f}, {0.4f, 0.5f, 0.4f},
                         {0.4f, 0.8f, 0.4f}, {0.2f, 0.0f, 0.8f},  {0.2f, 1.0f, 0.8f}};
  for (const sCase& c : cases) {
    GPUEvaluation e;
    e.body = "float level;\n" +
             CShaderPrograms::InlineLevelsShaderString(c.black, c.mid, c.white, "in0.x", "level").Text() +
             "    result = vec4(level);";
    const double lo = std::min(c.black, c.white), hi = std::max(c.black, c.white);
    const double m = lo + double(c.mid) * (hi - lo);
    std::vector<Texel> inputs = Ramp(50, -0.1f, 1.1f);
    inputs.push_back({float(lo), 0, 0, 0});
    EXPECT_TRUE(MatchesReference(
        e, inputs,
        [&](const Texel& t, const Texel&) {
          const double x = t[0];
          if (hi == lo) return Out(x >= lo ? 1.0 : 0.0);
          if (c.mid == 0.0f) return Out(x < lo ? 0.0 : Clamp01(0.5 + 0.5 * (x - lo) / (hi - lo)));
          if (c.mid == 1.0f) return Out(x > hi ? 1.0 : Clamp01(0.5 * (x - lo) / (hi - lo)));
          return Out(Clamp01(x <= m ? 0.5 * (x - lo) / (m - lo) : 0.5 + 0.5 * (x - m) / (hi - m)));
        },
        2e-5, 1))
        << c.black << " " << c.mid << " " << c.white;
  }
}

TEST_F(CShaderProgramsTonalAdjustmentsGPU, BlackAndWhitePointUniform) {
  for (const CVector2<float> points : {CVector2<float>(0.2f, 0.7f), CVector2<float>(0.5f, 0.5f)}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionBlackAndWhitePoint(false, false, 1).Text() +
                  CShaderPrograms::FragmentShaderFunctionBlackAndWhitePoint(false, false, 3).Text();
    e.uniforms = "uniform vec2 uMB;\n";
    e.setUniforms = [points](IShaderProgram& program) {
      IShaderProgram* slot = &program;
      CShaderPrograms::SetBlackAndWhitePointUniform(slot, points);
    };
    e.body = "result = vec4(blackAndWhitePoint(in0.x, uMB), blackAndWhitePoint(in0.xyz, uMB));";
    // The equal points are tested away from the narrow ramp below them.
    const std::vector<Texel> inputs =
        Scalars({0.0f, 0.1f, 0.2f, 0.3f, 0.45f, 0.49f, 0.5f, 0.51f, 0.6f, 0.7f, 0.8f, 1.0f});
    EXPECT_TRUE(MatchesReference(
        e, inputs,
        [points](const Texel& t, const Texel&) {
          const double lo = points.x, hi = points.y;
          const double v = hi == lo ? (t[0] >= lo ? 1.0 : 0.0) : Clamp01((t[0] - lo) / (hi - lo));
          return Expected{v, v, v, v};
        },
        1e-5, 4))
        << points.x << " " << points.y;
  }
}

}  // namespace CShaderProgramsTonalAdjustmentsTests
}  // namespace QV::Shaders
