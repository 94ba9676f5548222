#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsColorHSVTests {

using namespace ColorReferences;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using Testing::Contains;
using Testing::ProgramPixelTest;
using Testing::ProgramTextTest;
using Testing::Rgba;
using Testing::Stored8;

// ---- Double-precision models

Vec3 ToHSV(const Vec3& c) {
  const double mx = std::max({c[0], c[1], c[2]});
  const double mn = std::min({c[0], c[1], c[2]});
  const double d = mx - mn;
  double h = 0.0;
  if (d > 0.0) {
    if (mx == c[0])
      h = (c[1] - c[2]) / d;
    else if (mx == c[1])
      h = 2.0 + (c[2] - c[0]) / d;
    else
      h = 4.0 + (c[0] - c[1]) / d;
    h /= 6.0;
    if (h < 0.0) h += 1.0;
  }
  return {h, mx > 0.0 ? d / mx : 0.0, mx};
}

Vec3 FromHSV(const Vec3& hsv) {
  Vec3 c;
  for (int i = 0; i < 3; ++i) {
    const double k = std::fmod(hsv[0] + (i == 0 ? 1.0 : i == 1 ? 2.0 / 3.0 : 1.0 / 3.0), 1.0) * 6.0 - 3.0;
    const double p = std::clamp(std::fabs(k) - 1.0, 0.0, 1.0);
    c[i] = std::clamp(hsv[2] * (1.0 + (p - 1.0) * hsv[1]), 0.0, 1.0);
  }
  return c;
}

double Change(double x, EHSVChangeMethod method, double p) {
  switch (method) {
    case EHSVChangeMethod::Power:
      return std::pow(x, p);
    case EHSVChangeMethod::InversePower:
      return 1.0 - std::pow(1.0 - x, p);
    case EHSVChangeMethod::Add:
      return std::clamp(x + p, 0.0, 1.0);
    case EHSVChangeMethod::Multiply:
      return std::clamp(x * p, 0.0, 1.0);
    case EHSVChangeMethod::Set:
      return std::clamp(p, 0.0, 1.0);
    default:
      return x;
  }
}

Vec3 Vibrancy(const Vec3& c, EVibrancyMethod method, double v) {
  const Vec3 w = {0.299, 0.587, 0.114};
  const double mx = std::max({c[0], c[1], c[2]});
  const double mn = std::min({c[0], c[1], c[2]});
  Vec3 out = c;
  switch (method) {
    case EVibrancyMethod::Intensity: {
      const double intensity = (c[0] + c[1] + c[2]) / 3.0;
      const double amount = -3.0 * v * (mx - intensity);
      for (int i = 0; i < 3; ++i) out[i] = c[i] + (mx - c[i]) * amount;
      break;
    }
    case EVibrancyMethod::Chroma: {
      const double luma = Dot(c, w);
      const double sign = v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
      const double a = 1.0 + v * (1.0 - sign * (mx - mn));
      for (int i = 0; i < 3; ++i) out[i] = luma + (c[i] - luma) * a;
      break;
    }
    case EVibrancyMethod::LumaMask: {
      const double luma = Dot(c, w);
      Vec3 mask;
      for (int i = 0; i < 3; ++i) mask[i] = std::clamp(c[i] - luma, 0.0, 1.0);
      const double a = 1.0 + v * (1.0 - Dot(mask, w));
      for (int i = 0; i < 3; ++i) out[i] = luma + (c[i] - luma) * a;
      break;
    }
    default:
      break;
  }
  return out;
}

// ---- Vibrancy function

TEST(CShaderProgramsVibrancy, ConstantTexts) {
  EXPECT_TRUE(
      Contains(CShaderPrograms::FragmentShaderFunctionVibrancyString(EVibrancyMethod::Intensity, false, 0.5f).Text(),
               "    float amount = -1.5 * (maxComponent - intensity);\n"));
  const std::string chroma =
      CShaderPrograms::FragmentShaderFunctionVibrancyString(EVibrancyMethod::Chroma, false, -0.25f).Text();
  EXPECT_TRUE(Contains(chroma, "    float a = 1.0 + (-0.25 * (1.0 - (-1.0 * chroma)));\n")) << chroma;
  EXPECT_TRUE(
      Contains(CShaderPrograms::FragmentShaderFunctionVibrancyString(EVibrancyMethod::Chroma, false, 0.0f).Text(),
               "(0.0 * chroma)"));
  EXPECT_TRUE(
      Contains(CShaderPrograms::FragmentShaderFunctionVibrancyString(EVibrancyMethod::LumaMask, true, 0.0f).Text(),
               "    return mix(vec3(luma), c.rgb, 1.0 + (uVibrancy * lumaMask));\n"));
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionVibrancyString(EVibrancyMethod::None, true, 1.0f).Text(), "");
}

class CShaderProgramsVibrancyGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsVibrancyGPU, BothFormsMatchTheModel) {
  const std::vector<Texel> colours = TestColors(40);
  for (EVibrancyMethod method : {EVibrancyMethod::Intensity, EVibrancyMethod::Chroma, EVibrancyMethod::LumaMask}) {
    for (float v : {-0.6f, -0.25f, 0.0f, 0.3f, 0.9f}) {
      for (bool uniform : {false, true}) {
        GPUEvaluation e;
        e.functions = CShaderPrograms::FragmentShaderFunctionVibrancyString(method, uniform, v).Text();
        e.body = "result = vec4(Vibrancy(in0.rgb), 0.0);";
        if (uniform) {
          e.uniforms = "uniform float uVibrancy;\n";
          e.setUniforms = [v](IShaderProgram& program) { program.Uniform1f("uVibrancy", v); };
        }
        EXPECT_TRUE(MatchesReference(
            e, colours, [&](const Texel& in, const Texel&) { return Out(Vibrancy(In3(in), method, v)); }, 2e-6, 3))
            << static_cast<int>(method) << " " << v << (uniform ? " uniform" : "");
      }
    }
  }
}

// ---- Programs: texts

struct HSV {
  EColorSpace space = EColorSpace::SRGB;
  bool nonlinear = true;
  EIlluminant illuminant = EIlluminant::D65;
  bool uniform = false;
  EHSVChangeMethod hueMethod = EHSVChangeMethod::Unchanged;
  float hue = 0.0f;
  EHSVChangeMethod saturationMethod = EHSVChangeMethod::Unchanged;
  float saturation = 1.0f;
  EHSVChangeMethod valueMethod = EHSVChangeMethod::Unchanged;
  float value = 1.0f;
  EVibrancyMethod vibrancyMethod = EVibrancyMethod::None;
  float vibrancy = 0.0f;
  EGrayType gray = EGrayType::None;
  bool fetch = false;

  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateColorHSVShader(slot, space, nonlinear, illuminant, uniform, hueMethod, hue, saturationMethod,
                                          saturation, valueMethod, value, vibrancyMethod, vibrancy, gray, fetch, 8,
                                          EShaderPrecision::Lowp, EShaderPrecision::Highp);
  }
};

class CShaderProgramsColorHSVText : public ProgramTextTest {};

TEST_F(CShaderProgramsColorHSVText, NeutralValuesDropTheirChanges) {
  HSV h;
  h.hueMethod = EHSVChangeMethod::Add;
  h.saturationMethod = EHSVChangeMethod::Power;
  h.valueMethod = EHSVChangeMethod::Multiply;
  h.vibrancyMethod = EVibrancyMethod::Intensity;
  ASSERT_NE(Make(h), nullptr);
  // Nothing left to do: no conversion and no function; img0 is copied.
  EXPECT_FALSE(Contains(Fragment(), "rgbToHSV")) << Fragment();
  EXPECT_FALSE(Contains(Fragment(), "Vibrancy"));
  EXPECT_TRUE(Contains(Fragment(), "    vec4 c = texture(img0, vTexture0);\n    fragColor = c;\n"));

  h.hueMethod = EHSVChangeMethod::Set;
  ASSERT_NE(Make(h), nullptr);
  EXPECT_FALSE(Contains(Fragment(), "c.r ="));
  h.hue = 0.5f;
  h.saturationMethod = EHSVChangeMethod::Set;
  ASSERT_NE(Make(h), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    c.r = clamp(0.5, 0.0, 1.0);\n")) << Fragment();
  // Method 4 has no neutral value.
  EXPECT_TRUE(Contains(Fragment(), "    c.g = clamp(1.0, 0.0, 1.0);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    c.rgb = rgbToHSV(c.rgb);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    c.rgb = hsvToRGB(c.rgb);\n"));
}

TEST_F(CShaderProgramsColorHSVText, UniformFormDeclaresWhatItUses) {
  HSV h;
  h.uniform = true;
  h.hueMethod = h.saturationMethod = h.valueMethod = EHSVChangeMethod::Add;
  h.saturation = h.value = 0.0f;
  ASSERT_NE(Make(h), nullptr);
  for (const char* name : {"uniform float uHue;\n", "uniform float uSaturation;\n", "uniform float uValue;\n"})
    EXPECT_TRUE(Contains(Fragment(), name)) << Fragment();
  EXPECT_FALSE(Contains(Fragment(), "uVibrancy"));
  EXPECT_TRUE(Contains(Fragment(), "    c.r = fract(c.r + uHue);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    c.g = clamp(c.g + uSaturation, 0.0, 1.0);\n"));

  // The palette's program: only a saturation exponent, the grey in alpha.
  HSV palette;
  palette.space = EColorSpace::DisplayP3;
  palette.uniform = true;
  palette.saturationMethod = EHSVChangeMethod::Power;
  palette.gray = EGrayType::NonlinearLuminance;
  ASSERT_NE(Make(palette), nullptr) << Fragment();
  EXPECT_FALSE(Contains(Fragment(), "uHue"));
  EXPECT_TRUE(Contains(Fragment(), "    c.g = pow(c.g, uSaturation);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(c, displayP3ToNonlinearY(c));\n")) << Fragment();
}

TEST_F(CShaderProgramsColorHSVText, EveryGrayTypeAndInputCompiles) {
  // Each grey brings its functions once, beside the curves of linear input.
  for (EGrayType gray : {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::LinearLuminance,
                         EGrayType::WeightedLuminance, EGrayType::Lightness, EGrayType::None})
    for (bool nonlinear : {true, false})
      for (bool change : {true, false})
        for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3}) {
          HSV h;
          h.gray = gray;
          h.nonlinear = nonlinear;
          h.space = space;
          h.illuminant = nonlinear ? EIlluminant::D65 : EIlluminant::D50;
          if (change) {
            h.saturationMethod = EHSVChangeMethod::InversePower;
            h.saturation = 0.5f;
            h.vibrancyMethod = EVibrancyMethod::LumaMask;
            h.vibrancy = 0.2f;
          }
          EXPECT_NE(Make(h), nullptr) << static_cast<int>(gray) << nonlinear << change << "\n" << Fragment();
        }
}

TEST_F(CShaderProgramsColorHSVText, UnknownValuesAreRefused) {
  std::vector<HSV> refused(5);
  refused[0].hueMethod = static_cast<EHSVChangeMethod>(6);
  refused[1].valueMethod = static_cast<EHSVChangeMethod>(-1);
  refused[2].vibrancyMethod = static_cast<EVibrancyMethod>(4);
  refused[3].gray = EGrayType::Alpha;
  refused[4].gray = EGrayType::NonlinearLuminance;
  refused[4].space = static_cast<EColorSpace>(2);
  for (const HSV& h : refused) {
    CLogCapture log;
    EXPECT_EQ(Make(h), nullptr);
    EXPECT_EQ(log.Count("CreateColorHSVShader"), 1);
  }
}

TEST_F(CShaderProgramsColorHSVText, FramebufferFetchReadsTheTarget) {
  HSV h;
  h.fetch = true;
  h.saturationMethod = EHSVChangeMethod::Power;
  h.saturation = 0.5f;
  Make(h);  // the test device may lack the extension; the text is what matters here
  EXPECT_TRUE(Contains(Fragment(), "#extension GL_EXT_shader_framebuffer_fetch : require\n"));
  EXPECT_FALSE(Contains(Fragment(), "img0"));
  EXPECT_TRUE(Contains(Fragment(), "    vec4 c = fragColor;\n")) << Fragment();
}

TEST_F(CShaderProgramsColorHSVText, ColorMatrixAndMiscPrograms) {
  ASSERT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateColorMatrixShader(slot, 1.0f, 8, EShaderPrecision::Highp);
            }),
            nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    c.rgb = vec3(dot(c.rgb, vec3(1.0, 0.0, 0.0)),\n")) << Fragment();
  ASSERT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateColorMiscShader(slot, EVibrancyMethod::Chroma, 0.5f, 8, EShaderPrecision::Highp);
            }),
            nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(Vibrancy(c.rgb), c.a);\n"));
  CLogCapture log;
  EXPECT_EQ(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateColorMiscShader(slot, EVibrancyMethod::None, 0.5f, 8, EShaderPrecision::Highp);
            }),
            nullptr);
  EXPECT_EQ(log.Count("CreateColorMiscShader"), 1);
}

// ---- Programs on the device against the model

class CShaderProgramsColorHSVPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 8;
  // 64 colours: the corners of the cube, greys and a spread; alpha varies.
  static Rgba ColourAt(int x, int y) {
    const int i = y * kSize + x;
    if (i < 8) return {static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), static_cast<float>(i >> 2), 1.0f};
    const float a = static_cast<float>((i * 37) % 64) / 63.0f;
    const float b = static_cast<float>((i * 11) % 64) / 63.0f;
    const float c = static_cast<float>((i * 23) % 64) / 63.0f;
    return {a, b, c, static_cast<float>(i % 5) / 4.0f};
  }

  std::vector<Rgba> Run(IShaderProgram* program) {
    ITexture2D* input = Texture8(kSize, kSize, ColourAt);
    ITexture2D* output = Blank8(kSize, kSize);
    Draw(program, output, {input});
    return Read(output, false);
  }
};

// The grey of the output colour, which is encoded when the input was.
double Gray(EGrayType gray, EColorSpace space, EIlluminant illuminant, bool nonlinear, const Vec3& c) {
  const Vec3 weights = VectorOf(CShaderPrograms::LuminanceVec3(space, illuminant).Text());
  const Vec3 linear = nonlinear ? SRGBDecode(c) : c;
  switch (gray) {
    case EGrayType::Luma:
      return Dot(c, {0.299, 0.587, 0.114});
    case EGrayType::NonlinearLuminance:
      return SRGBEncode(std::clamp(Dot(linear, weights), 0.0, 1.0));
    case EGrayType::LinearLuminance:
      return std::clamp(Dot(linear, weights), 0.0, 1.0);
    case EGrayType::WeightedLuminance:
      return Dot(c, weights);
    default:
      return 1.0;
  }
}

TEST_F(CShaderProgramsColorHSVPixels, ProgramsMatchTheModel) {
  std::vector<HSV> cases(6);
  // Constant changes of all three channels.
  cases[0].hueMethod = EHSVChangeMethod::Add;
  cases[0].hue = 0.3f;
  cases[0].saturationMethod = EHSVChangeMethod::Power;
  cases[0].saturation = 0.5f;
  cases[0].valueMethod = EHSVChangeMethod::InversePower;
  cases[0].value = 2.0f;
  // Set, scale and shift, vibrancy, luma in alpha.
  cases[1].hueMethod = EHSVChangeMethod::Set;
  cases[1].hue = 0.7f;
  cases[1].saturationMethod = EHSVChangeMethod::Multiply;
  cases[1].saturation = 1.4f;
  cases[1].valueMethod = EHSVChangeMethod::Add;
  cases[1].value = -0.1f;
  cases[1].vibrancyMethod = EVibrancyMethod::Chroma;
  cases[1].vibrancy = 0.4f;
  cases[1].gray = EGrayType::Luma;
  // Uniform form (the per-layer shifts), vibrancy from its uniform.
  cases[2].uniform = true;
  cases[2].hueMethod = cases[2].saturationMethod = cases[2].valueMethod = EHSVChangeMethod::Add;
  cases[2].vibrancyMethod = EVibrancyMethod::Intensity;
  // Linear input: encoded before the changes and decoded after; linear luminance in alpha.
  cases[3].nonlinear = false;
  cases[3].saturationMethod = EHSVChangeMethod::Power;
  cases[3].saturation = 0.5f;
  cases[3].gray = EGrayType::LinearLuminance;
  // The palette: Display P3, a saturation exponent as uniform, nonlinear luminance in alpha.
  cases[4].space = EColorSpace::DisplayP3;
  cases[4].uniform = true;
  cases[4].saturationMethod = EHSVChangeMethod::Power;
  cases[4].gray = EGrayType::NonlinearLuminance;
  // The saturation stage: exponents 1/s and 1/v, vibrancy, input alpha kept.
  cases[5].saturationMethod = EHSVChangeMethod::Power;
  cases[5].saturation = 1.0f / 1.3f;
  cases[5].valueMethod = EHSVChangeMethod::Power;
  cases[5].value = 1.0f / 0.9f;
  cases[5].vibrancyMethod = EVibrancyMethod::Intensity;
  cases[5].vibrancy = 0.2f;

  const float uniforms[3] = {0.25f, -0.2f, 0.1f};
  for (std::size_t n = 0; n < cases.size(); ++n) {
    HSV h = cases[n];
    IShaderProgram* program = nullptr;
    h.Create(program);
    ASSERT_NE(Keep(program), nullptr) << n;
    if (h.uniform) {
      if (n == 2) {
        program->Uniform1f("uHue", uniforms[0]);
        program->Uniform1f("uSaturation", uniforms[1]);
        program->Uniform1f("uValue", uniforms[2]);
        program->Uniform1f("uVibrancy", 0.3f);
        h.hue = uniforms[0];
        h.saturation = uniforms[1];
        h.value = uniforms[2];
        h.vibrancy = 0.3f;
      } else {
        program->Uniform1f("uSaturation", 0.6f);
        h.saturation = 0.6f;
      }
    }
    const std::vector<Rgba> result = Run(program);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba in = ColourAt(x, y);
        Vec3 c = {Stored8(in[0]), Stored8(in[1]), Stored8(in[2])};
        if (!h.nonlinear) c = SRGBEncode(c);
        Vec3 hsv = ToHSV(c);
        if (h.hueMethod == EHSVChangeMethod::Add) hsv[0] = hsv[0] + h.hue - std::floor(hsv[0] + h.hue);
        if (h.hueMethod == EHSVChangeMethod::Set) hsv[0] = std::clamp<double>(h.hue, 0.0, 1.0);
        hsv[1] = Change(hsv[1], h.saturationMethod, h.saturation);
        hsv[2] = Change(hsv[2], h.valueMethod, h.value);
        c = FromHSV(hsv);
        if (!h.nonlinear) c = SRGBDecode(c);
        c = Vibrancy(c, h.vibrancyMethod, h.vibrancy);
        const double alpha =
            h.gray == EGrayType::None ? Stored8(in[3]) : Gray(h.gray, h.space, h.illuminant, h.nonlinear, c);
        const Rgba& out = result[y * kSize + x];
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(out[i], std::clamp(c[i], 0.0, 1.0), 2.0 / 255.0) << "case " << n << " at " << x << ", " << y;
        EXPECT_NEAR(out[3], std::clamp(alpha, 0.0, 1.0), 2.0 / 255.0) << "case " << n << " at " << x << ", " << y;
      }
  }
}

TEST_F(CShaderProgramsColorHSVPixels, ColorMatrixMatchesTheModel) {
  for (float strength : {0.0f, 0.5f, 1.0f, 1.7f}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateColorMatrixShader(program, strength, 8, EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    const std::vector<Rgba> result = Run(program);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba in = ColourAt(x, y);
        const Vec3 c = {Stored8(in[0]), Stored8(in[1]), Stored8(in[2])};
        const double luma = Dot(c, {0.299, 0.587, 0.114});
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(result[y * kSize + x][i], std::clamp(luma + strength * (c[i] - luma), 0.0, 1.0), 1.0 / 255.0)
              << strength << " at " << x << ", " << y;
        EXPECT_NEAR(result[y * kSize + x][3], Stored8(in[3]), 0.5 / 255.0);
      }
  }
}

TEST_F(CShaderProgramsColorHSVPixels, ColorMiscKeepsAlpha) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateColorMiscShader(program, EVibrancyMethod::LumaMask, -0.5f, 8, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const std::vector<Rgba> result = Run(program);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Rgba in = ColourAt(x, y);
      const Vec3 c = Vibrancy({Stored8(in[0]), Stored8(in[1]), Stored8(in[2])}, EVibrancyMethod::LumaMask, -0.5);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(result[y * kSize + x][i], std::clamp(c[i], 0.0, 1.0), 1.0 / 255.0);
      EXPECT_NEAR(result[y * kSize + x][3], Stored8(in[3]), 0.5 / 255.0);
    }
}

}  // namespace CShaderProgramsColorHSVTests
}  // namespace QV::Shaders
