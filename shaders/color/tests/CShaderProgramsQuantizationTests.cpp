#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/color/tests/LightnessSpaceModels.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/NoiseModels.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsQuantizationTests {

using NoiseModels::Smoothstep;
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

class CShaderProgramsGrayscaleQuantizationText : public ProgramTextTest {};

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


// ---- Quantization as a lookup table

using namespace LightnessSpaceModels;

struct sTableShaping {
  bool black = false, white = false, exponent = false, toe = false, shoulder = false;
  float blackValue = 0.1f, whiteValue = 0.85f, exponentValue = 1.6f, toeValue = 0.3f, shoulderValue = 0.7f;

  // The shaped value before quantization.
  double operator()(double x) const {
    if (black && white)
      x = std::clamp((x - blackValue) / (whiteValue - blackValue), 0.0, 1.0);
    else if (black)
      x = std::clamp((x - blackValue) / (1.0 - blackValue), 0.0, 1.0);
    else if (white)
      x = std::clamp(x / whiteValue, 0.0, 1.0);
    if (exponent) x = std::pow(x, exponentValue);
    const double f0 = toe ? Smoothstep(0.0, toeValue, x) * x : x;
    if (!shoulder) return f0;
    const double t1 = Smoothstep(shoulderValue, 1.0, x);
    return t1 + f0 * (1.0 - t1);
  }
};

// Every texel of the table is the shaped and quantized value of its own x, in all four channels; with no
// shaping asked for and the initial uniforms it is the plain staircase.
TEST_F(CShaderProgramsQuantizationPixels, LookupTableIsTheShapedStaircase) {
  constexpr int kTable = 64;
  struct sCase {
    sTableShaping shaping;
    bool uniform;
    int levels;
    bool smooth;
    bool setUniforms;
  };
  std::vector<sCase> cases = {{{}, false, 4, false, false}, {{}, true, 1, false, false},
                              {{}, false, 255, false, false}, {{}, true, 5, true, true}};
  sTableShaping all;
  all.black = all.white = all.exponent = all.toe = all.shoulder = true;
  cases.push_back({all, true, 4, false, true});
  // The initial uniforms of black point, white point and exponent change nothing.
  sTableShaping identity;
  identity.black = identity.white = identity.exponent = true;
  identity.blackValue = 0.0f;
  identity.whiteValue = 1.0f;
  identity.exponentValue = 1.0f;
  cases.push_back({identity, false, 3, false, false});
  for (int mask = 1; mask < 32; mask += 3) {
    sTableShaping some;
    some.black = mask & 1;
    some.white = mask & 2;
    some.exponent = mask & 4;
    some.toe = mask & 8;
    some.shoulder = mask & 16;
    cases.push_back({some, false, 6, true, true});
  }
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const sCase& c = cases[n];
    const sTableShaping& s = c.shaping;
    SCOPED_TRACE(::testing::Message() << "case " << n);
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGrayscaleQuantizationLookupTableShader(program, c.uniform, c.levels, c.smooth, 0.3f, true,
                                                                  s.black, s.white, s.exponent, s.toe, s.shoulder, 1,
                                                                  EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    if (c.setUniforms) {
      if (c.uniform) program->Uniform1f("uQuantizationLevels", static_cast<float>(c.levels));
      if (s.black) program->Uniform1f("uBlackPoint", s.blackValue);
      if (s.white) program->Uniform1f("uWhitePoint", s.whiteValue);
      if (s.exponent) program->Uniform1f("uExponent", s.exponentValue);
      if (s.toe) program->Uniform1f("uToe", s.toeValue);
      if (s.shoulder) program->Uniform1f("uShoulder", s.shoulderValue);
    }
    const double levels = (c.uniform && !c.setUniforms) ? 1.0 : c.levels;
    ITexture2D* table = BlankHalf(kTable, 1);
    Draw(program, table, {});
    const std::vector<Rgba> texels = Read(table, true);
    const Curve curve{c.smooth, 0.3f, true};
    for (int i = 0; i < kTable; ++i) {
      const double shaped = s((i + 0.5) / kTable);
      // A value on a rounding boundary may go either way in single precision.
      const double position = shaped * levels - std::floor(shaped * levels);
      if (std::abs(position - 0.5) < 1e-3) continue;
      const double expected = curve(shaped, levels);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(texels[static_cast<std::size_t>(i)][k], expected, 2e-3) << i << " " << k;
    }
  }
}

TEST_F(CShaderProgramsQuantizationPixels, LookupTableRefusesNoLevels) {
  for (int levels : {0, -2}) {
    CLogCapture log;
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGrayscaleQuantizationLookupTableShader(program, false, levels, false, 0.0f, false, true,
                                                                  true, true, true, true, 1, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(log.Count("no program"), 1);
  }
}

// A table of four different smooth curves, one per channel, 256 texels wide, read with nearest sampling.
constexpr int kTableWidth = 256;
Rgba TableAt(int i, int) {
  const float x = (static_cast<float>(i) + 0.5f) / kTableWidth;
  return {0.2f + 0.6f * x, 1.0f - x, x * x, 0.3f + 0.5f * x};
}
double TableRead(double v, int type) {
  const int i = std::clamp(static_cast<int>(std::floor(v * kTableWidth)), 0, kTableWidth - 1);
  return Stored8(TableAt(i, 0)[type >= 4 ? 0 : type]);
}

constexpr int kReaderWidth = 6;
constexpr int kReaderHeight = 4;
Rgba ReaderColour(int x, int y) {
  if (x == 0 && y == 0) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {0.12f + 0.15f * x, 0.85f - 0.18f * y, 0.25f + 0.1f * static_cast<float>((2 * x + y) % 6),
          0.2f + 0.12f * x + 0.05f * y};
}
Vec3 ReaderRGB(int x, int y) {
  const Rgba c = ReaderColour(x, y);
  return {Stored8(c[0]), Stored8(c[1]), Stored8(c[2])};
}

struct sReaderExpected {
  bool compare = true;
  Rgba value{};
};

sReaderExpected Rebuilt(const Vec3& rgb, double alpha) {
  sReaderExpected e;
  e.compare = std::all_of(rgb.begin(), rgb.end(), [](double v) { return v > -0.002 && v < 0.998; });
  e.value = {static_cast<float>(std::max(rgb[0], 0.0)), static_cast<float>(std::max(rgb[1], 0.0)),
             static_cast<float>(std::max(rgb[2], 0.0)), static_cast<float>(alpha)};
  return e;
}

class CShaderProgramsQuantizationTablePixels : public ProgramPixelTest {
protected:
  void SetUp() override {
    ProgramPixelTest::SetUp();
    if (HasFatalFailure()) return;
    m_table = Texture8(kTableWidth, 1, TableAt);
    m_limits = Texture8(3, 2, MaxChroma);
    m_image = Texture8(kReaderWidth, kReaderHeight, ReaderColour);
  }
  // Draws the reader over the image (or over a copy of it, with framebuffer fetch) and compares.
  void Check(IShaderProgram* program, bool fetch, const std::function<sReaderExpected(int, int)>& model) {
    ASSERT_NE(program, nullptr);
    ITexture2D* target = fetch ? Texture8(kReaderWidth, kReaderHeight, ReaderColour) : Blank8(kReaderWidth, kReaderHeight);
    Draw(program, target, {m_table, fetch ? nullptr : m_image, m_limits}, {}, !fetch);
    const std::vector<Rgba> texels = Read(target, false);
    int compared = 0;
    for (int y = 0; y < kReaderHeight; ++y)
      for (int x = 0; x < kReaderWidth; ++x) {
        const sReaderExpected e = model(x, y);
        if (!e.compare) continue;
        ++compared;
        for (int k = 0; k < 4; ++k)
          EXPECT_NEAR(texels[static_cast<std::size_t>(y * kReaderWidth + x)][k], e.value[k], 3.0 / 255.0)
              << x << "," << y << " channel " << k;
      }
    EXPECT_GE(compared, kReaderWidth * kReaderHeight / 2);
  }

  ITexture2D* m_table = nullptr;
  ITexture2D* m_limits = nullptr;
  ITexture2D* m_image = nullptr;
};

TEST_F(CShaderProgramsQuantizationTablePixels, AlphaListsReadTheirChannel) {
  for (bool fetch : {false, true})
    for (int type : {0, 1, 2, 3, 7}) {
      SCOPED_TRACE(::testing::Message() << "fetch " << fetch << " type " << type);
      const auto gray = [&](int x, int y) { return TableRead(Stored8(ReaderColour(x, y)[3]), type); };
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
          program, {0}, fetch, EColorSpace::SRGB, false, false, EIlluminant::D65,
          static_cast<EGrayscaleQuantizationType>(type), false, 1, EShaderPrecision::Highp);
      Check(Keep(program), fetch, [&](int x, int y) { return sReaderExpected{true, {float(gray(x, y)), 0, 0, 0}}; });
      program->Uniform1f("uBackgroundGray", 0.4f);
      Check(program, fetch, [&](int x, int y) { return sReaderExpected{true, {float(gray(x, y)), 0.4f, 0, 0}}; });
      program = nullptr;
      CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
          program, {3}, fetch, EColorSpace::SRGB, false, false, EIlluminant::D65,
          static_cast<EGrayscaleQuantizationType>(type), true, 1, EShaderPrecision::Highp);
      Check(Keep(program), fetch, [&](int x, int y) { return sReaderExpected{true, {0, 0, 0, float(gray(x, y))}}; });
    }
}

TEST_F(CShaderProgramsQuantizationTablePixels, ColoursAreRebuiltWithTheLookedUpGray) {
  for (bool fetch : {false, true})
    for (bool opaque : {false, true})
      for (int type : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "fetch " << fetch << " opaque " << opaque << " type " << type);
        // Alpha is the gray.
        IShaderProgram* program = nullptr;
        CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
            program, {0, 1, 2, 3}, fetch, EColorSpace::SRGB, false, false, EIlluminant::D65,
            static_cast<EGrayscaleQuantizationType>(type), opaque, 1, EShaderPrecision::Highp);
        Check(Keep(program), fetch, [&](int x, int y) {
          const double a = Stored8(ReaderColour(x, y)[3]);
          const double qc = TableRead(a, type);
          Vec3 c = ReaderRGB(x, y);
          for (double& v : c) v *= a > 0.0 ? qc / a : 0.0;
          return Rebuilt(c, opaque ? 1.0 : qc);
        });
        // The luma of rgb.
        program = nullptr;
        CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
            program, {0, 1, 2}, fetch, EColorSpace::SRGB, true, false, EIlluminant::D65,
            static_cast<EGrayscaleQuantizationType>(type), opaque, 1, EShaderPrecision::Highp);
        Check(Keep(program), fetch, [&](int x, int y) {
          Vec3 c = ReaderRGB(x, y);
          const double a = Dot(c, {0.299, 0.587, 0.114});
          const double qc = TableRead(a, type);
          for (double& v : c) v *= a > 0.0 ? qc / a : 0.0;
          return Rebuilt(c, opaque ? 1.0 : qc);
        });
        // Lab and Luv lightness; Luv also limits the chroma at the new lightness.
        for (int space : {2, 3})
          for (bool nonlinear : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "space " << space << " nonlinear " << nonlinear);
            program = nullptr;
            CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
                program, {0, 1, 2}, fetch, static_cast<EColorSpace>(space), nonlinear, false, EIlluminant::D50,
                static_cast<EGrayscaleQuantizationType>(type), opaque, 1, EShaderPrecision::Highp);
            Check(Keep(program), fetch, [&](int x, int y) {
              const Vec3 stored = ReaderRGB(x, y);
              const Vec3 linear = nonlinear ? SRGBDecode(stored) : stored;
              Vec3 back{};
              double qc = 0.0;
              bool nearEdge = false;
              if (space == 2) {
                Vec3 lab = ToLab(linear, EColorSpace::SRGB, EIlluminant::D50);
                qc = TableRead(lab[0], type);
                lab[0] = qc;
                back = LabToLinear(lab, EColorSpace::SRGB, EIlluminant::D50);
              } else {
                Vec3 luv = ToLuv(linear, EColorSpace::SRGB, EIlluminant::D50);
                qc = TableRead(luv[0], type);
                nearEdge = std::abs(qc - 0.5) < 0.03;
                const double chroma = std::hypot(luv[1], luv[2]), limit = MaxChromaAt(qc);
                luv[0] = qc;
                if (chroma > limit) {
                  luv[1] *= limit / chroma;
                  luv[2] *= limit / chroma;
                }
                back = LuvToLinear(luv, EColorSpace::SRGB, EIlluminant::D50);
              }
              sReaderExpected e = Rebuilt(nonlinear ? SRGBEncode(back) : back, opaque ? 1.0 : qc);
              e.compare = e.compare && !nearEdge && std::min({linear[0], linear[1], linear[2]}) > 0.0;
              return e;
            });
          }
      }
}

TEST_F(CShaderProgramsQuantizationTablePixels, LuminanceReaderWritesOrRebuilds) {
  for (bool fetch : {false, true})
    for (int type : {0, 2, 3})
      for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3})
        for (bool hueMap : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "fetch " << fetch << " type " << type << " space " << int(space)
                                            << " hue map " << hueMap);
          IShaderProgram* program = nullptr;
          CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
              program, hueMap, fetch, static_cast<EGrayscaleQuantizationType>(type), space, EIlluminant::D65, 1,
              EShaderPrecision::Highp);
          const Vec3 weights = VectorOf(CShaderPrograms::LuminanceVec3(space, EIlluminant::D65).Text());
          Check(Keep(program), fetch, [&](int x, int y) {
            const Vec3 c = ReaderRGB(x, y);
            const double a = SRGBEncode(std::clamp(Dot(c, weights), 0.0, 1.0));
            double qc = TableRead(a, type);
            if (type == 3) qc = SRGBDecode(qc);
            if (!hueMap) return sReaderExpected{true, {float(qc), 0, 0, 0}};
            const double lightness = 1.16 * CIEF(qc) - 0.16;
            Vec3 luv = ToLuv(c, EColorSpace::SRGB, EIlluminant::D65);
            const double chroma = std::hypot(luv[1], luv[2]), limit = MaxChromaAt(lightness);
            luv[0] = lightness;
            if (chroma > limit) {
              luv[1] *= limit / chroma;
              luv[2] *= limit / chroma;
            }
            sReaderExpected e = Rebuilt(LuvToLinear(luv, EColorSpace::SRGB, EIlluminant::D65), 1.0);
            e.compare = e.compare && std::abs(lightness - 0.5) > 0.03;
            return e;
          });
        }
}

TEST_F(CShaderProgramsQuantizationTablePixels, EveryReaderVariantCompilesAndOthersAreRefused) {
  const std::vector<std::vector<int>> lists = {{0}, {3}, {0, 1, 2}, {0, 1, 2, 3}};
  for (const std::vector<int>& list : lists)
    for (bool fetch : {false, true})
      for (int space : {0, 2, 3})
        for (bool nonlinear : {false, true})
          for (bool extended : {false, true})
            for (EIlluminant illuminant : {EIlluminant::D50, EIlluminant::D65})
              for (bool opaque : {false, true}) {
                IShaderProgram* program = nullptr;
                CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
                    program, list, fetch, static_cast<EColorSpace>(space), nonlinear, extended, illuminant,
                    EGrayscaleQuantizationType::Alpha, opaque, 1, EShaderPrecision::Mediump);
                EXPECT_NE(Keep(program), nullptr) << list.size() << fetch << space << nonlinear << extended << opaque;
              }
  for (bool fetch : {false, true})
    for (int type : {0, 1, 2, 3, 4})
      for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3})
        for (EIlluminant illuminant : {EIlluminant::D50, EIlluminant::D65})
          for (bool hueMap : {false, true}) {
            IShaderProgram* program = nullptr;
            CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
                program, hueMap, fetch, static_cast<EGrayscaleQuantizationType>(type), space, illuminant, 1,
                EShaderPrecision::Mediump);
            EXPECT_NE(Keep(program), nullptr) << fetch << type << int(space) << hueMap;
          }
  for (int levels : {1, 255})
    for (int mask = 0; mask < 32; ++mask) {
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateGrayscaleQuantizationLookupTableShader(program, mask % 2 == 0, levels, mask % 3 == 0,
                                                                    0.2f, mask % 5 == 0, mask & 1, mask & 2, mask & 4,
                                                                    mask & 8, mask & 16, 1, EShaderPrecision::Highp);
      EXPECT_NE(Keep(program), nullptr) << levels << " " << mask;
    }

  struct sRefused {
    std::vector<int> list;
    int space;
  };
  for (const sRefused& r : {sRefused{{0, 1}, 0}, sRefused{{1}, 0}, sRefused{{}, 2}, sRefused{{0, 1, 2}, 1},
                            sRefused{{0, 1, 2}, 4}}) {
    CLogCapture log;
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(
        program, r.list, false, static_cast<EColorSpace>(r.space), false, false, EIlluminant::D65,
        EGrayscaleQuantizationType::Red, false, 1, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(log.Count("no program"), 1) << r.list.size() << " " << r.space;
  }
  CLogCapture log;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGrayscaleQuantizationUsingLookupTableShader(program, true, false,
                                                                     EGrayscaleQuantizationType::Red,
                                                                     static_cast<EColorSpace>(2), EIlluminant::D65, 1,
                                                                     EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(log.Count("no program"), 1);
}

}  // namespace CShaderProgramsQuantizationTests
}  // namespace QV::Shaders
