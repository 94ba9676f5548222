#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;
using Testing::Contains;
using Testing::ProgramPixelTest;
using Testing::ProgramTextTest;
using Testing::Rgba;
using Testing::Stored8;

// ---- The quantization curve

struct Curve {
  bool smooth;
  float rampWidth;
  bool offsetRamp;

  double operator()(double a, double n) const {
    const double hard = std::floor(a * n + 0.5) / n;
    if (!smooth || (offsetRamp && rampWidth <= 0.0f)) return hard;
    if (!offsetRamp) return hard + std::clamp(17.5 * (a - hard), -0.5, 0.5) / n;
    const double offset = rampWidth / n;
    const double qn = std::floor((a + offset) * n + 0.5) / n;
    const double base = qn - (0.5 / n + offset);
    return qn - std::clamp(1.0 - (a - base) / (2.0 * offset), 0.0, 1.0) / n;
  }
};

class CShaderProgramsGrayscaleQuantizationGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsGrayscaleQuantizationGPU, CurvesMatchTheModel) {
  std::vector<Texel> grays;
  for (int i = 0; i <= 96; ++i) {
    const float a = static_cast<float>(i) / 97.0f;
    grays.push_back({a, a, a, a});
  }
  const Curve curves[] = {
      {false, 0.0f, false}, {true, 0.0f, false}, {true, 0.2f, true}, {true, 0.45f, true}, {true, 0.0f, true}};
  for (const Curve& curve : curves) {
    for (int n : {1, 4, 7}) {
      for (bool uniform : {false, true}) {
        GPUEvaluation e;
        e.functions = CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization(uniform, n, curve.smooth,
                                                                                   curve.rampWidth, curve.offsetRamp)
                          .Text();
        e.body =
            uniform ? "result.x = grayscaleQuantization(in0.x, uLevels);" : "result.x = grayscaleQuantization(in0.x);";
        if (uniform) {
          e.uniforms = "uniform float uLevels;\n";
          e.setUniforms = [n](IShaderProgram& program) { program.Uniform1f("uLevels", static_cast<float>(n)); };
        }
        EXPECT_TRUE(MatchesReference(
            e, grays,
            [&](const Texel& in, const Texel&) {
              return Expected{curve(in[0], n), 0, 0, 0};
            },
            1e-5, 1))
            << "smooth " << curve.smooth << " ramp " << curve.rampWidth << " offset " << curve.offsetRamp << " n " << n
            << (uniform ? " uniform" : "");
      }
    }
  }
  // The worked values: hard steps of a quarter, and the offset ramp from 0.075 to 0.175.
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization(false, 4, false, 0.0f, false).Text();
  e.body = "result.x = grayscaleQuantization(in0.x);";
  EXPECT_TRUE(MatchesReference(
      e, {{0.1f, 0, 0, 0}, {0.2f, 0, 0, 0}, {0.4f, 0, 0, 0}},
      [](const Texel& in, const Texel&) {
        return Expected{in[0] < 0.125 ? 0.0 : (in[0] < 0.375 ? 0.25 : 0.5), 0, 0, 0};
      },
      1e-6, 1));
  e.functions = CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization(false, 4, true, 0.2f, true).Text();
  EXPECT_TRUE(MatchesReference(
      e, {{0.05f, 0, 0, 0}, {0.1f, 0, 0, 0}, {0.125f, 0, 0, 0}, {0.15f, 0, 0, 0}, {0.2f, 0, 0, 0}},
      [](const Texel& in, const Texel&) {
        return Expected{std::clamp((in[0] - 0.075) / 0.1, 0.0, 1.0) * 0.25, 0, 0, 0};
      },
      1e-5, 1));
}

TEST(CShaderProgramsGrayscaleQuantization, FunctionHeads) {
  const std::string constant =
      CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization(false, 4, false, 0.0f, false).Text();
  EXPECT_TRUE(Contains(constant,
                       "float grayscaleQuantization(float a)\n{\n    const float nbins = 4.0;\n"
                       "    const float invNBins = 0.25;\n"))
      << constant;
  EXPECT_TRUE(Contains(constant, "    float qc = floor((a * nbins) + 0.5) * invNBins;\n    return qc;\n}\n"));
  const std::string uniform =
      CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization(true, 0, true, 0.2f, true).Text();
  EXPECT_TRUE(Contains(uniform, "float grayscaleQuantization(float a, float quantizationLevels)\n")) << uniform;
  EXPECT_TRUE(Contains(uniform, "    float offset = 0.2 * invNBins;\n"));
  EXPECT_TRUE(Contains(CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization(false, 4, true, 0.0f, false).Text(),
                       "100.0 * 0.7"));
  // A ramp width of zero is the hard staircase.
  EXPECT_FALSE(Contains(CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization(false, 4, true, 0.0f, true).Text(),
                        "offset"));
}

// ---- The program

struct Quantization {
  bool luminance = false;
  bool uniform = true;
  int levels = -1;
  bool smooth = true;
  float rampWidth = 0.2f;
  bool offsetRamp = true;
  float saturation = 1.0f;
  EGrayType gray = EGrayType::Luma;
  EColorSpace space = EColorSpace::SRGB;

  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateGrayscaleQuantizationShader(slot, luminance, uniform, levels, smooth, rampWidth, offsetRamp,
                                                       saturation, gray, space, EIlluminant::D65, 8,
                                                       EShaderPrecision::Highp);
  }
};

class CShaderProgramsGrayscaleQuantizationText : public ProgramTextTest {
 protected:
  IShaderProgram* Make(const Quantization& q) {
    return Generate([&](IShaderProgram*& slot) { q.Create(slot); });
  }
};

TEST_F(CShaderProgramsGrayscaleQuantizationText, WhatTheProgramHolds) {
  Quantization q;
  q.uniform = false;
  for (int levels : {255, 0, -3}) {
    q.levels = levels;
    ASSERT_NE(Make(q), nullptr);
    EXPECT_FALSE(Contains(Fragment(), "grayscaleQuantization")) << levels;
    EXPECT_TRUE(Contains(Fragment(), "    vec3 theColor = color.rgb;\n"));
  }
  q.uniform = true;
  q.levels = 0;
  ASSERT_NE(Make(q), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "uniform float uQuantizationLevels;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float qc = grayscaleQuantization(color.a, uQuantizationLevels);\n"));
  // Saturation 1 needs no matrix; luma is the alpha.
  EXPECT_FALSE(Contains(Fragment(), "theColor = vec3(dot(theColor, "));
  EXPECT_TRUE(Contains(Fragment(), "    float a = dot(theColor, vec3(0.299, 0.587, 0.114));\n")) << Fragment();

  q.saturation = 0.5f;
  q.luminance = true;
  ASSERT_NE(Make(q), nullptr);
  const std::string& f = Fragment();
  const std::size_t matrix = f.find("    theColor = vec3(dot(theColor, ");
  ASSERT_NE(matrix, std::string::npos) << f;
  EXPECT_LT(f.find("    vec3 theColor = scale * color.rgb;\n"), matrix);
  EXPECT_GT(f.find("    theColor = luminance * theColor;\n"), matrix);

  // Every grey type the colour spaces give compiles with its functions.
  for (EGrayType gray : {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::LinearLuminance,
                         EGrayType::WeightedLuminance, EGrayType::Lightness, EGrayType::None})
    for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3}) {
      q.gray = gray;
      q.space = space;
      EXPECT_NE(Make(q), nullptr) << static_cast<int>(gray) << "\n" << Fragment();
    }
  q.gray = EGrayType::DecodedAlpha;
  CLogCapture log;
  EXPECT_EQ(Make(q), nullptr);
  EXPECT_EQ(log.Count("CreateGrayscaleQuantizationShader"), 1);
}

class CShaderProgramsQuantizationPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 8;
  // Colours with their luma in alpha, as the painting keeps them; the last pixel is black with gray 0.
  static Rgba ColourAt(int x, int y) {
    const int i = y * kSize + x;
    if (i == kSize * kSize - 1) return {0, 0, 0, 0};
    const float r = static_cast<float>((i * 37) % 64) / 63.0f;
    const float g = static_cast<float>((i * 11) % 64) / 63.0f;
    const float b = static_cast<float>((i * 23) % 64) / 63.0f;
    return {r, g, b, 0.299f * r + 0.587f * g + 0.114f * b};
  }
  static Rgba LuminanceAt(int x, int y) { return {0, 0, 0, 0.3f + 0.1f * static_cast<float>((x + y) % 7)}; }
};

TEST_F(CShaderProgramsQuantizationPixels, ColoursTakeTheQuantizedGray) {
  ITexture2D* image = Texture8(kSize, kSize, ColourAt);
  ITexture2D* luminance = Texture8(kSize, kSize, LuminanceAt);
  ITexture2D* output = BlankHalf(kSize, kSize);
  std::vector<Quantization> cases(4);
  // The painting's program: the level count as a uniform, the offset ramp, luma in alpha.
  cases[1].uniform = false;
  cases[1].levels = 3;
  cases[1].smooth = false;
  cases[1].saturation = 0.5f;
  cases[1].luminance = true;
  cases[1].gray = EGrayType::None;
  cases[2].uniform = false;
  cases[2].levels = 255;
  cases[2].luminance = true;
  cases[3].offsetRamp = false;
  cases[3].gray = EGrayType::WeightedLuminance;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Quantization& q = cases[n];
    IShaderProgram* program = nullptr;
    q.Create(program);
    ASSERT_NE(Keep(program), nullptr) << n;
    const double levels = q.uniform ? 4.0 : q.levels;
    if (q.uniform) program->Uniform1f("uQuantizationLevels", 4.0f);
    Draw(program, output, {image, luminance});
    const std::vector<Rgba> result = Read(output, true);
    const Curve curve{q.smooth, q.rampWidth, q.offsetRamp};
    const bool quantize = q.uniform || (q.levels > 0 && q.levels != 255);
    const std::string weightsText = CShaderPrograms::LuminanceVec3(q.space, EIlluminant::D65).Text();
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba in = ColourAt(x, y);
        const double a = Stored8(in[3]);
        const double lum = q.luminance ? Stored8(LuminanceAt(x, y)[3]) : 1.0;
        double c[3] = {Stored8(in[0]), Stored8(in[1]), Stored8(in[2])};
        if (quantize) {
          const double scale = a > 0.0 ? curve(a, levels) / a : 0.0;
          for (double& v : c) v *= scale;
          const double luma = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
          if (q.saturation != 1.0f)
            for (double& v : c) v = luma + q.saturation * (v - luma);
        }
        for (double& v : c) v *= lum;
        double alpha = 1.0;
        if (q.gray == EGrayType::Luma) alpha = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
        if (q.gray == EGrayType::WeightedLuminance) {
          const std::vector<double> w = {0.2126, 0.7152, 0.0722};
          alpha = w[0] * c[0] + w[1] * c[1] + w[2] * c[2];
          ASSERT_TRUE(Contains(weightsText, "0.2126")) << weightsText;
        }
        const Rgba& out = result[y * kSize + x];
        for (int i = 0; i < 3; ++i) {
          ASSERT_TRUE(std::isfinite(out[i])) << "case " << n << " at " << x << ", " << y;
          // The scale divides by an 8-bit gray, and the output keeps about three digits.
          EXPECT_NEAR(out[i], c[i], 4e-3) << "case " << n << " at " << x << ", " << y << " channel " << i;
        }
        EXPECT_NEAR(out[3], alpha, 4e-3) << "case " << n << " at " << x << ", " << y;
      }
  }
}

// ---- Black and white

void BW(IShaderProgram*& slot, bool included, const std::vector<int>& components, bool fetch = false) {
  CShaderPrograms::CreateBWQuantizationShader(slot, included, components, "vec4(qc, 0.0, 0.0, 0.0)", fetch, 8,
                                              EShaderPrecision::Lowp, EShaderPrecision::Highp);
}

class CShaderProgramsBWQuantizationText : public ProgramTextTest {};

TEST_F(CShaderProgramsBWQuantizationText, TextsAndRefusals) {
  ASSERT_NE(Generate([](IShaderProgram*& slot) { BW(slot, true, {3}); }), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    float qc = step(uEdge, texture(img0, vTexture0).a);\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(qc, 0.0, 0.0, 0.0);\n"));
  EXPECT_TRUE(Contains(Fragment(), "uniform lowp sampler2D img0;\n"));
  ASSERT_NE(Generate([](IShaderProgram*& slot) { BW(slot, false, {0}); }), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    float qc = 1.0 - step(texture(img0, vTexture0).r, uEdge);\n"));

  Generate([](IShaderProgram*& slot) { BW(slot, false, {0}, true); });  // the extension may be missing here
  EXPECT_TRUE(Contains(Fragment(), "    float qc = 1.0 - step(fragColor.r, uEdge);\n")) << Fragment();
  EXPECT_FALSE(Contains(Fragment(), "img0"));
  EXPECT_FALSE(Contains(Vertex(), "vTexture0"));

  for (const std::vector<int>& components : {std::vector<int>{}, {0, 1}, {0, 1, 2, 3}}) {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) { BW(slot, true, components); }), nullptr);
    EXPECT_EQ(log.Count("CreateBWQuantizationShader"), 1);
  }
}

TEST_F(CShaderProgramsQuantizationPixels, BlackAndWhiteAtTheEdge) {
  // Red runs through every eighth of the range, 128/255 included.
  const auto input = [](int x, int y) { return Rgba{static_cast<float>(y * kSize + x) * 2.0f / 255.0f, 0, 0, 1}; };
  ITexture2D* image = Texture8(kSize, kSize, input);
  ITexture2D* output = Blank8(kSize, kSize);
  for (bool included : {true, false}) {
    for (bool initialEdge : {true, false}) {
      IShaderProgram* program = nullptr;
      BW(program, included, {0});
      ASSERT_NE(Keep(program), nullptr);
      const double edge = initialEdge ? 0.5 : 128.0 / 255.0;
      if (!initialEdge) program->Uniform1f("uEdge", 128.0f / 255.0f);
      Draw(program, output, {image});
      const std::vector<Rgba> result = Read(output, false);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const double v = Stored8(input(x, y)[0]);
          // Exactly on the edge: 1 only when the edge is included.
          const bool on = included ? v >= edge - 1e-7 : v > edge + 1e-7;
          EXPECT_EQ(result[y * kSize + x][0], on ? 1.0f : 0.0f)
              << included << initialEdge << " at " << x << ", " << y << " value " << v;
          EXPECT_EQ(result[y * kSize + x][1], 0.0f);
          EXPECT_EQ(result[y * kSize + x][3], 0.0f);
        }
    }
  }
}

}  // namespace
}  // namespace QV::Shaders
