#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "shaders/color/tests/LightnessSpaceModels.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsColorParametersTests {

using namespace LightnessSpaceModels;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::sColorMask;
using namespace Testing;

constexpr int kWidth = 6;
constexpr int kHeight = 3;
const std::string kOutput = "vec4(hue, saturation, value)";

Rgba Colour(int x, int y) {
  if (x == 0 && y == 0) return {0.4f, 0.4f, 0.4f, 1.0f};
  return {0.1f + 0.16f * x, 0.85f - 0.3f * y, 0.25f + 0.12f * static_cast<float>((3 * x + y) % 6), 1.0f};
}
Vec3 Linear(int x, int y) {
  const Rgba c = Colour(x, y);
  return SRGBDecode(Vec3{Stored8(c[0]), Stored8(c[1]), Stored8(c[2])});
}

Vec3 ToICtCp(const Vec3& linear) {
  const Vec3 lms = Apply(MatrixOf(CShaderPrograms::LinearRGBToLMSForICtCpMat3(kD65).Text()), linear);
  const Vec3 lmsp = Each(lms, [](double v) {
    const double p = std::pow(std::max(v * 203.0 / 10000.0, 0.0), 1305.0 / 8192.0);
    return std::pow((107.0 + 2413.0 * p) / (128.0 + 2392.0 * p), 2523.0 / 32.0);
  });
  return Apply({Vec3{0.5, 0.5, 0.0}, Vec3{1.61376953125, -3.323486328125, 1.709716796875},
                Vec3{4.378173828125, -4.24560546875, -0.132568359375}},
               lmsp);
}

// The lightness raised by the chroma's apparent brightness, Lab / 100.
double LEAL(const Vec3& lab) {
  double h = std::atan2(lab[2], lab[1]);
  if (h < 0.0) h += 2.0 * kPi;
  const double c = std::hypot(lab[1], lab[2]);
  const double fBY = 0.1644 * std::abs(std::sin((h - kPi) / 2.0)) + 0.0603;
  const double fR = (h >= 1.5 * kPi || h <= 0.5 * kPi) ? 0.1307 * std::abs(std::cos(h)) + 0.006 : 0.0;
  return lab[0] + (fBY + fR) * c;
}

Vec3 Opponent(int type, const Vec3& linear) {
  switch (type) {
    case 0:
      return ToLab(linear, EColorSpace::SRGB, kD65);
    case 1:
      return ToLuv(linear, EColorSpace::SRGB, kD65);
    case 2:
      return ToIPT(linear, kD65);
    case 3: {
      Vec3 lab = ToLab(linear, EColorSpace::SRGB, kD65);
      lab[0] = LEAL(lab);
      return lab;
    }
    case 4:
      return ToICtCp(linear);
    default:
      return {0.0, 0.0, 0.0};
  }
}

double LinearY(const Vec3& linear) {
  return std::clamp(Dot(linear, VectorOf(CShaderPrograms::LuminanceVec3(EColorSpace::SRGB, kD65).Text())), 0.0, 1.0);
}

class CShaderProgramsColorParametersPixels : public ProgramPixelTest {
protected:
  std::vector<Rgba> Run(IShaderProgram* program) {
    ITexture2D* target = BlankHalf(kWidth, kHeight);
    Draw(program, target, {m_image});
    return Read(target, true);
  }
  void Compare(const std::vector<Rgba>& texels, const std::function<Rgba(int, int)>& model, double tolerance = 3e-3) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgba e = model(x, y);
        for (int k = 0; k < 4; ++k)
          EXPECT_NEAR(texels[static_cast<std::size_t>(y * kWidth + x)][k], e[k], tolerance * std::max(1.0f, std::abs(e[k])))
              << x << "," << y << " channel " << k;
      }
  }
  void SetUp() override {
    ProgramPixelTest::SetUp();
    if (HasFatalFailure()) return;
    m_image = Texture8(kWidth, kHeight, Colour);
  }
  ITexture2D* m_image = nullptr;
};

TEST_F(CShaderProgramsColorParametersPixels, IPTParametersInitialAndShaped) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateIPTParametersShader(program, true, true, true, sColorMask(), EColorSpace::SRGB, true, false,
                                             kD65, kOutput, 1, EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  // Initially everything is on and inverted: 0.5 - 0.5 (P, T), 1 - chroma, 1 - I.
  Compare(Run(program), [](int x, int y) {
    const Vec3 ipt = ToIPT(Linear(x, y), kD65);
    return Rgba{float(0.5 - 0.5 * ipt[1]), float(0.5 - 0.5 * ipt[2]), float(1.0 - std::hypot(ipt[1], ipt[2])),
                float(1.0 - ipt[0])};
  });
  for (const char* name : {"uHueInvert", "uSaturationInvert", "uValueInvert"}) program->Uniform1f(name, 0.0f);
  for (const char* name : {"uHueExponent", "uSaturationExponent", "uValueExponent"}) program->Uniform1f(name, 2.0f);
  Compare(Run(program), [](int x, int y) {
    const Vec3 ipt = ToIPT(Linear(x, y), kD65);
    const auto hue = [](double v) { return 0.5 + 0.5 * (v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0)) * v * v; };
    const double c = std::hypot(ipt[1], ipt[2]);
    return Rgba{float(hue(ipt[1])), float(hue(ipt[2])), float(c * c), float(ipt[0] * ipt[0])};
  });
  // Switched off: zero, and the saturation still inverted when asked.
  program->Uniform1f("uHue", 0.0f);
  program->Uniform1f("uSaturation", 0.0f);
  program->Uniform1f("uSaturationInvert", 1.0f);
  program->Uniform1f("uValue", 0.0f);
  Compare(Run(program), [](int, int) { return Rgba{0.0f, 0.0f, 1.0f, 0.0f}; });
}

// Each opponent space by uInputType: hue the signed chroma components, saturation mode 1 the chroma, value
// mode 3 the lightness; type 3 is Lab with the raised lightness, type 5 none at all; normalised hues.
TEST_F(CShaderProgramsColorParametersPixels, MiscOpponentSpaces) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMiscColorConversionShader(program, true, true, true, sColorMask(), EColorSpace::SRGB, true,
                                                   false, kD65, kOutput, 1, EShaderPrecision::Lowp,
                                                   EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform1f("uHueInvert", 0.0f);
  program->Uniform1f("uSaturationInvert", 0.0f);
  program->Uniform1f("uValueInvert", 0.0f);
  program->Uniform1f("uValue", 3.0f);
  for (int type = 0; type <= 5; ++type)
    for (bool normalize : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " normalize " << normalize);
      program->Uniform1f("uInputType", static_cast<float>(type));
      program->Uniform1f("uHueNormalize", normalize ? 1.0f : 0.0f);
      Compare(Run(program), [&](int x, int y) {
        const Vec3 o = Opponent(type, Linear(x, y));
        double h0 = o[1], h1 = o[2];
        if (normalize) {
          const auto n = [type](double v) {
            return std::clamp(type == 4 ? v + 0.5 : 0.5 * (v + 1.0), 0.0, 1.0);
          };
          h0 = n(h0);
          h1 = n(h1);
        }
        return Rgba{float(h0), float(h1), float(std::hypot(o[1], o[2])), float(o[0])};
      });
    }
}

// Saturation by XDoG of the nonlinear or linear luminance, values by luminance, with exponents and
// inversion.
TEST_F(CShaderProgramsColorParametersPixels, MiscLuminanceModes) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateMiscColorConversionShader(program, false, true, true, sColorMask(), EColorSpace::SRGB, true,
                                                   true, kD65, "vec4(saturation, value, 0.0, 1.0)", 1,
                                                   EShaderPrecision::Lowp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform1f("uSaturationExponent", 1.5f);
  program->Uniform1f("uValueExponent", 0.7f);
  for (int mode : {1, 2, 3})
    for (int type : {0, 2}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " type " << type);
      program->Uniform1f("uSaturation", static_cast<float>(mode));
      program->Uniform1f("uValue", static_cast<float>(mode));
      program->Uniform1f("uInputType", static_cast<float>(type));
      Compare(Run(program), [&](int x, int y) {
        const Vec3 linear = Linear(x, y);
        const Vec3 o = Opponent(type, linear);
        const double c = std::hypot(o[1], o[2]);
        const double s = c == 0.0 ? 0.0 : std::clamp(c / std::sqrt(c * c + o[0] * o[0]), 0.0, 1.0);
        const double y0 = LinearY(linear);
        const double gray = mode == 2 ? SRGBEncode(y0) : y0;
        const double saturation = mode == 1 ? std::pow(c, 1.5) : std::pow(gray, std::pow(2.0 - s, 1.5));
        const double value = mode == 1 ? SRGBEncode(y0) : (mode == 2 ? y0 : o[0]);
        return Rgba{float(1.0 - saturation), float(1.0 - std::pow(value, 0.7)), 0.0f, 1.0f};
      });
    }
}

TEST_F(CShaderProgramsColorParametersPixels, ColourMaskKeepsTheOtherChannels) {
  sColorMask mask;
  mask.Set({0, 3}, true);
  for (bool misc : {false, true}) {
    IShaderProgram* program = nullptr;
    if (misc)
      CShaderPrograms::CreateMiscColorConversionShader(program, false, false, true, mask, EColorSpace::SRGB, false,
                                                       false, kD65, "vec4(value)", 1, EShaderPrecision::Lowp,
                                                       EShaderPrecision::Highp);
    else
      CShaderPrograms::CreateIPTParametersShader(program, false, false, true, mask, EColorSpace::SRGB, false, false,
                                                 kD65, "vec4(value)", 1, EShaderPrecision::Lowp,
                                                 EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    ITexture2D* target = Texture8(kWidth, kHeight, [](int, int) { return Rgba{0.2f, 0.6f, 0.8f, 0.3f}; });
    Draw(program, target, {m_image}, {}, false);
    for (const Rgba& texel : Read(target, false)) {
      EXPECT_NEAR(texel[1], Stored8(0.6f), 1e-6) << misc;
      EXPECT_NEAR(texel[2], Stored8(0.8f), 1e-6) << misc;
      EXPECT_EQ(texel[0], texel[3]) << misc;
    }
  }
}

TEST_F(CShaderProgramsColorParametersPixels, EveryVariantCompilesAndUnknownSpacesAreRefused) {
  for (int groups = 0; groups < 8; ++groups)
    for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3})
      for (bool nonlinear : {false, true})
        for (bool extended : {false, true}) {
          const bool hue = groups & 1, saturation = groups & 2, value = groups & 4;
          std::string output = "vec4(";
          output += hue ? "hue, " : "0.0, 0.0, ";
          output += saturation ? "saturation, " : "0.0, ";
          output += value ? "value)" : "1.0)";
          IShaderProgram* ipt = nullptr;
          IShaderProgram* misc = nullptr;
          CShaderPrograms::CreateIPTParametersShader(ipt, hue, saturation, value, sColorMask(), space, nonlinear,
                                                     extended, EIlluminant::D50, output, 1, EShaderPrecision::Mediump,
                                                     EShaderPrecision::Highp);
          CShaderPrograms::CreateMiscColorConversionShader(misc, hue, saturation, value, sColorMask(), space,
                                                           nonlinear, extended, EIlluminant::D50, output, 1,
                                                           EShaderPrecision::Mediump, EShaderPrecision::Highp);
          EXPECT_NE(Keep(ipt), nullptr) << groups << int(space) << nonlinear << extended;
          EXPECT_NE(Keep(misc), nullptr) << groups << int(space) << nonlinear << extended;
        }
  CLogCapture log;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateIPTParametersShader(program, true, true, true, sColorMask(), static_cast<EColorSpace>(2),
                                             false, false, kD65, kOutput, 1, EShaderPrecision::Lowp,
                                             EShaderPrecision::Highp);
  CShaderPrograms::CreateMiscColorConversionShader(program, true, true, true, sColorMask(),
                                                   static_cast<EColorSpace>(2), false, false, kD65, kOutput, 1,
                                                   EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(log.Count("no program"), 2);
}

class CShaderProgramsColorParametersText : public ProgramTextTest {};

// The conversion's condition: one group alone without extra parentheses, several joined inside one pair,
// none at all without a conversion.
TEST_F(CShaderProgramsColorParametersText, ConversionCondition) {
  struct sCase {
    bool hue, saturation, value;
    const char* condition;
  };
  for (const sCase& c : {sCase{false, false, true, "    if (uValue == 3.0)\n"},
                         sCase{true, false, true, "    if ((uHue == 1.0) || (uValue == 3.0))\n"},
                         sCase{true, true, true, "    if ((uHue == 1.0) || (uSaturation > 0.0) || (uValue == 3.0))\n"},
                         sCase{false, false, false, nullptr}}) {
    ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateMiscColorConversionShader(slot, c.hue, c.saturation, c.value, sColorMask(),
                                                                 EColorSpace::DisplayP3, false, false, kD65,
                                                                 "vec4(1.0)", 1, EShaderPrecision::Lowp,
                                                                 EShaderPrecision::Highp);
              }),
              nullptr);
    if (c.condition != nullptr) {
      EXPECT_TRUE(Contains(Fragment(), c.condition)) << c.condition;
      EXPECT_TRUE(Contains(Fragment(), "xxx0 = displayP3ToICtCp(c0Linear);"));
    } else {
      EXPECT_FALSE(Contains(Fragment(), "ToLab(c0Linear)"));
    }
  }
}

}  // namespace CShaderProgramsColorParametersTests
}  // namespace QV::Shaders
