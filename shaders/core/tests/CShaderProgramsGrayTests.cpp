#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

using namespace ColorReferences;
using CoreTests::Contains;
using QV::Foundation::CColor;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

const char* TypeOf(int n) {
  static const char* const types[] = {"float", "vec2", "vec3", "vec4"};
  return types[n - 1];
}

// "result.x = f(in0.x);" for float up to "result = f(in0);" for vec4.
std::string Call(int n, const std::string& function) {
  static const char* const swizzles[] = {".x", ".xy", ".xyz", ""};
  const std::string s = swizzles[n - 1];
  return "result" + s + " = " + function + "(in0" + s + ");";
}

// ---- Texts

TEST(CShaderProgramsGray, CurveFunctionHeadersAndCounts) {
  for (bool simple : {false, true})
    for (bool extended : {false, true}) {
      for (int n = 1; n <= 4; ++n) {
        const std::string encode =
            CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(n, simple, extended).Text();
        const std::string decode =
            CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(n, simple, extended).Text();
        const std::string t = TypeOf(n);
        EXPECT_TRUE(StartsWith(encode, t + " linearToNonlinearToneCurve(" + t + " linear)")) << encode;
        EXPECT_TRUE(StartsWith(decode, t + " nonlinearToLinearToneCurve(" + t + " nonlinear)")) << decode;
        EXPECT_EQ(Contains(encode, "signs = sign(linear);"), extended);
        EXPECT_EQ(Contains(decode, "signs = sign(nonlinear);"), extended);
        // Exponents are vectors of the value's size; thresholds stay scalar.
        const std::string exponent =
            n == 1 ? (simple ? "0.454545)" : "0.416667)") : t + (simple ? "(0.454545)" : "(0.416667)");
        EXPECT_TRUE(Contains(encode, exponent)) << encode;
        if (!simple) {
          EXPECT_TRUE(Contains(encode, "step(0.0031308, linear)")) << encode;
          EXPECT_TRUE(Contains(decode, "step(0.04045, nonlinear)")) << decode;
          EXPECT_TRUE(Contains(decode, "0.0773994")) << decode;
          EXPECT_TRUE(Contains(decode, "0.947867")) << decode;
        }
      }
      // Every other count is the vec4 form.
      for (int n : {0, 5, -1}) {
        EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(n, simple, extended),
                  &CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(4, simple, extended));
        EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(n, simple, extended),
                  &CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(4, simple, extended));
      }
    }
  for (int n : {0, 5, -1}) {
    EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionLinearToNonlinear709ToneCurve(n),
              &CShaderPrograms::FragmentShaderFunctionLinearToNonlinear709ToneCurve(4));
    EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionNonlinearToLinear709ToneCurve(n),
              &CShaderPrograms::FragmentShaderFunctionNonlinearToLinear709ToneCurve(4));
  }
  // The BT.709 forms keep the sRGB forms' names.
  EXPECT_TRUE(StartsWith(CShaderPrograms::FragmentShaderFunctionLinearToNonlinear709ToneCurve(3).Text(),
                         "vec3 linearToNonlinearToneCurve(vec3 linear)"));
  EXPECT_TRUE(StartsWith(CShaderPrograms::FragmentShaderFunctionNonlinearToLinear709ToneCurve(1).Text(),
                         "float nonlinearToLinearToneCurve(float nonlinear)"));
}

TEST(CShaderProgramsGray, InlineCurves) {
  const std::string decode = CShaderPrograms::InlineNonlinearToLinearToneCurve(3, false, false, "sRGB").Text();
  EXPECT_TRUE(StartsWith(decode, "mix(sRGB * 0.0773994, pow(")) << decode;
  EXPECT_TRUE(Contains(decode, " + 0.055) * 0.947867, vec3(2.4)), step(0.04045, sRGB))")) << decode;
  EXPECT_EQ(CShaderPrograms::InlineNonlinearToLinearToneCurve(1, true, false, "x").Text(), "pow(x, 2.2)");
  EXPECT_EQ(CShaderPrograms::InlineNonlinearToLinearToneCurve(3, true, false, "x").Text(), "pow(x, vec3(2.2))");
  EXPECT_EQ(CShaderPrograms::InlineLinearToNonlinearToneCurve(1, true, false, "x").Text(), "pow(x, 0.454545)");
  EXPECT_EQ(CShaderPrograms::InlineLinearToNonlinearToneCurve(4, true, true, "x").Text(), "pow(x, vec4(0.454545))");
  for (int n = 1; n <= 4; ++n)
    for (bool simple : {false, true}) {
      // The inline forms have no extended-range variant.
      EXPECT_EQ(CShaderPrograms::InlineLinearToNonlinearToneCurve(n, simple, true, "v").Text(),
                CShaderPrograms::InlineLinearToNonlinearToneCurve(n, simple, false, "v").Text());
      EXPECT_EQ(CShaderPrograms::InlineNonlinearToLinearToneCurve(n, simple, true, "v").Text(),
                CShaderPrograms::InlineNonlinearToLinearToneCurve(n, simple, false, "v").Text());
    }
  for (int n : {0, 5, -1}) {
    EXPECT_EQ(CShaderPrograms::InlineLinearToNonlinearToneCurve(n, false, false, "v").Text(), "");
    EXPECT_EQ(CShaderPrograms::InlineNonlinearToLinearToneCurve(n, true, false, "v").Text(), "");
    EXPECT_EQ(CShaderPrograms::InlineLinearToNonlinear709ToneCurve(n, "v").Text(), "");
    EXPECT_EQ(CShaderPrograms::InlineNonlinearToLinear709ToneCurve(n, "v").Text(), "");
  }
}

TEST(CShaderProgramsGray, ConversionsBetweenSRGBAndBT709) {
  EXPECT_TRUE(StartsWith(CShaderPrograms::FragmentShaderFunctionSRGBToNonlinear709ToneCurve(1).Text(),
                         "float sRGBToNonlinear709(float sRGB)"));
  EXPECT_TRUE(StartsWith(CShaderPrograms::FragmentShaderFunctionSRGBToNonlinear709ToneCurve(3).Text(),
                         "vec3 sRGBToNonlinear709(vec3 sRGB)"));
  EXPECT_TRUE(StartsWith(CShaderPrograms::FragmentShaderFunctionNonlinear709ToSRGBToneCurve(2).Text(),
                         "vec2 Nonlinear709ToSRGB(vec2 nonlinear709)"));
  // Outside 1 to 4 there is no GLSL type to write.
  for (int n : {0, 5, -3}) {
    CLogCapture log;
    EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionSRGBToNonlinear709ToneCurve(n).Text(), "");
    EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionNonlinear709ToSRGBToneCurve(n).Text(), "");
    EXPECT_EQ(log.Lines().size(), 2u);
  }
}

TEST(CShaderProgramsGray, GrayExpressions) {
  EXPECT_EQ(CShaderPrograms::YUVLuminanceVec3().Text(), "vec3(0.299, 0.587, 0.114)");
  struct sCase {
    int type;
    EColorSpace space;
    const char* expression;
  };
  const sCase cases[] = {
      {0, kSRGB, "dot(c, vec3(0.299, 0.587, 0.114))"},
      {0, kP3, "dot(c, vec3(0.299, 0.587, 0.114))"},
      {1, kSRGB, "rgbToNonlinearY(c)"},
      {1, kP3, "displayP3ToNonlinearY(c)"},
      {2, kSRGB, "rgbToLinearY(c)"},
      {2, kP3, "displayP3ToLinearY(c)"},
      {3, kSRGB, "dot(c, vec3(0.2126729, 0.7151522, 0.0721750))"},
      {3, kP3, "dot(c, vec3(0.229004085, 0.691750228, 0.0792604238))"},
      {4, kSRGB, "rgbToLXX(c)"},
      {4, kP3, "rgbToLXX(c)"},  // the name does not follow the colour space
      {1, static_cast<EColorSpace>(2), ""},
      {2, static_cast<EColorSpace>(-1), ""},
      {5, kSRGB, ""},
      {6, kSRGB, ""},
      {8, kSRGB, ""},
      {9, kP3, ""},
      {-1, kSRGB, ""},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionGray(static_cast<EGrayType>(c.type), c.space, kD65, "c").Text(),
              c.expression)
        << c.type << " " << int(c.space);
}

TEST(CShaderProgramsGray, FunctionsForGray) {
  for (int type : {0, 3, 5, 6, 8, 9, -2})
    for (bool nonlinear : {false, true})
      for (bool extended : {false, true}) {
        const auto t = static_cast<EGrayType>(type);
        EXPECT_EQ(CShaderPrograms::FunctionsForFragmentShaderFunctionGray(t, kSRGB, nonlinear, extended, kD65).Text(),
                  "");
        EXPECT_FALSE(CShaderPrograms::NonlinearToLinearToneCurveVec3(nonlinear, t));
      }
  // Type 1, Display P3, both flags clear: the float encoding curve and displayP3ToNonlinearY, no decoding.
  const std::string plain =
      CShaderPrograms::FunctionsForFragmentShaderFunctionGray(EGrayType::NonlinearLuminance, kP3, false, false, kD50)
          .Text();
  EXPECT_EQ(plain, "\n" + CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false).Text() +
                       "\n" + CShaderPrograms::FragmentShaderFunctionXXXToNonlinearY(kP3, false, kD50).Text());
  EXPECT_FALSE(Contains(plain, "nonlinearToLinearToneCurve"));
  // With nonlinear input the vec3 decoding curve comes first, in the range form asked for.
  for (bool extended : {false, true}) {
    const std::string decoding =
        "\n" + CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extended).Text();
    EXPECT_EQ(
        CShaderPrograms::FunctionsForFragmentShaderFunctionGray(EGrayType::LinearLuminance, kSRGB, true, extended, kD65)
            .Text(),
        decoding + "\n" + CShaderPrograms::FragmentShaderFunctionXXXToLinearY(kSRGB, true, kD65).Text());
    EXPECT_EQ(
        CShaderPrograms::FunctionsForFragmentShaderFunctionGray(EGrayType::Lightness, kP3, true, extended, kD50).Text(),
        decoding + "\n" + CShaderPrograms::FragmentShaderFunctionRGBToLXX(kP3, true, kD50).Text());
  }
  for (int type : {1, 2, 4}) {
    EXPECT_TRUE(CShaderPrograms::NonlinearToLinearToneCurveVec3(true, static_cast<EGrayType>(type)));
    EXPECT_FALSE(CShaderPrograms::NonlinearToLinearToneCurveVec3(false, static_cast<EGrayType>(type)));
  }
}

TEST(CShaderProgramsGray, LuminanceFunctionTexts) {
  const std::string linear = CShaderPrograms::FragmentShaderFunctionXXXToLinearY(kSRGB, false, kD65).Text();
  EXPECT_TRUE(StartsWith(linear, "float rgbToLinearY(vec3 rgb)")) << linear;
  EXPECT_TRUE(Contains(linear, "dot(rgb, vec3(0.2126729, 0.7151522, 0.0721750))"));
  EXPECT_FALSE(Contains(linear, "ToneCurve"));
  const std::string nonlinear = CShaderPrograms::FragmentShaderFunctionXXXToNonlinearY(kP3, true, kD50).Text();
  EXPECT_TRUE(StartsWith(nonlinear, "float displayP3ToNonlinearY(vec3 displayP3)")) << nonlinear;
  EXPECT_TRUE(Contains(nonlinear, "displayP3 = nonlinearToLinearToneCurve(displayP3);"));
  EXPECT_TRUE(Contains(nonlinear, "dot(displayP3, vec3(0.2412, 0.69225, 0.06657))"));
  for (int space : {2, -1}) {
    CLogCapture log;
    EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionXXXToLinearY(static_cast<EColorSpace>(space), true, kD65).Text(),
              "");
    EXPECT_EQ(
        CShaderPrograms::FragmentShaderFunctionXXXToNonlinearY(static_cast<EColorSpace>(space), true, kD65).Text(), "");
    EXPECT_EQ(log.Count("colour space"), 2);
  }
}

// ---- On the device

class CShaderProgramsGrayGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsGrayGPU, EveryCurveTextCompiles) {
  // The four sizes of both directions side by side, as the overloads are meant to be used.
  for (bool simple : {false, true})
    for (bool extended : {false, true}) {
      CSource text;
      for (int n = 1; n <= 4; ++n)
        text << CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(n, simple, extended)
             << CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(n, simple, extended);
      EXPECT_TRUE(QV::Testing::CompilesOnDevice(text.Text())) << simple << extended;
    }
  CSource bt709;
  for (int n = 1; n <= 4; ++n)
    bt709 << CShaderPrograms::FragmentShaderFunctionLinearToNonlinear709ToneCurve(n)
          << CShaderPrograms::FragmentShaderFunctionNonlinearToLinear709ToneCurve(n)
          << CShaderPrograms::FragmentShaderFunctionSRGBToNonlinear709ToneCurve(n)
          << CShaderPrograms::FragmentShaderFunctionNonlinear709ToSRGBToneCurve(n);
  EXPECT_TRUE(QV::Testing::CompilesOnDevice(bt709.Text()));
  CSource inlines;
  for (int n = 1; n <= 4; ++n)
    for (bool simple : {false, true}) {
      const std::string t = TypeOf(n);
      inlines << t << " inline" << n << simple << "(" << t << " v)\n{\n    return "
              << CShaderPrograms::InlineLinearToNonlinearToneCurve(n, simple, false, "v") << " + "
              << CShaderPrograms::InlineNonlinearToLinearToneCurve(n, simple, false, "v") << " + "
              << CShaderPrograms::InlineLinearToNonlinear709ToneCurve(n, "v") << " + "
              << CShaderPrograms::InlineNonlinearToLinear709ToneCurve(n, "v") << ";\n}\n";
    }
  EXPECT_TRUE(QV::Testing::CompilesOnDevice(inlines.Text()));
  for (EColorSpace space : {kSRGB, kP3})
    for (bool decode : {false, true}) {
      CSource text;
      text << CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false)
           << CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false)
           << CShaderPrograms::FragmentShaderFunctionXXXToLinearY(space, decode, kD65)
           << CShaderPrograms::FragmentShaderFunctionXXXToNonlinearY(space, decode, kD50);
      EXPECT_TRUE(QV::Testing::CompilesOnDevice(text.Text()));
    }
}

// Each curve, function and inline form, every size: values against the formulas.
TEST_F(CShaderProgramsGrayGPU, CurvesAgreeWithDoublePrecisionReferences) {
  const std::vector<Texel> values = {{0.0f, 0.001f, 0.003f, 0.0031308f},
                                     {0.004f, 0.02f, 0.04045f, 0.05f},
                                     {0.1f, 0.18f, 0.25f, 0.5f},
                                     {0.75f, 0.9f, 0.99f, 1.0f},
                                     {0.018f, 0.081f, 0.3f, 0.6f}};
  const std::vector<Texel> signedValues = {{-0.5f, -0.02f, -1.0f, -0.001f}, {0.5f, -0.0f, 0.02f, -0.2f}};
  struct sCurve {
    bool encode, simple, extended;
    double (*reference)(double);
  };
  const sCurve curves[] = {
      {true, false, false, &SRGBEncode},  {false, false, false, &SRGBDecode}, {true, true, false, &GammaEncode},
      {false, true, false, &GammaDecode}, {true, false, true, &SRGBEncode},   {false, false, true, &SRGBDecode},
      {true, true, true, &GammaEncode},   {false, true, true, &GammaDecode},
  };
  for (const sCurve& c : curves)
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(::testing::Message() << "encode " << c.encode << " simple " << c.simple << " extended " << c.extended
                                        << " n " << n);
      const std::string name = c.encode ? "linearToNonlinearToneCurve" : "nonlinearToLinearToneCurve";
      GPUEvaluation e;
      e.functions =
          (c.encode ? CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(n, c.simple, c.extended)
                    : CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(n, c.simple, c.extended))
              .Text();
      e.body = Call(n, name);
      std::vector<Texel> inputs = values;
      if (c.extended) inputs.insert(inputs.end(), signedValues.begin(), signedValues.end());
      auto reference = [&](const Texel& t, const Texel&) {
        Expected out{};
        for (int i = 0; i < n; ++i) out[i] = c.extended ? Signed(t[i], c.reference) : c.reference(t[i]);
        return out;
      };
      EXPECT_TRUE(MatchesReference(e, inputs, reference, 2e-6, n)) << "function form";
      // The inline form computes the same (no extended variant, so only for plain ranges).
      if (!c.extended) {
        e.functions.clear();
        const std::string t = TypeOf(n);
        const CSource expression = c.encode
                                       ? CShaderPrograms::InlineLinearToNonlinearToneCurve(n, c.simple, false, "v")
                                       : CShaderPrograms::InlineNonlinearToLinearToneCurve(n, c.simple, false, "v");
        e.functions = t + " viaInline(" + t + " v)\n{\n    return " + expression.Text() + ";\n}\n";
        e.body = Call(n, "viaInline");
        EXPECT_TRUE(MatchesReference(e, inputs, reference, 2e-6, n)) << "inline form";
      }
    }
}

// Below the threshold the sRGB curve is its straight segment, for negative values too: the discarded power
// branch must not turn them into NaN.
TEST_F(CShaderProgramsGrayGPU, PlainSRGBCurveKeepsNegativeValuesFinite) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(4, false, false).Text() +
                CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(1, false, false).Text();
  e.body = "result = linearToNonlinearToneCurve(in0);\n    result.w = nonlinearToLinearToneCurve(in0.w);";
  EXPECT_TRUE(MatchesReference(
      e, {{-0.5f, -0.01f, -1.0f, -0.3f}},
      [](const Texel& t, const Texel&) {
        return Expected{12.92 * t[0], 12.92 * t[1], 12.92 * t[2], t[3] / 12.92};
      },
      1e-5));
}

TEST_F(CShaderProgramsGrayGPU, BT709CurvesAndConversions) {
  const std::vector<Texel> values = {
      {0.0f, 0.01f, 0.018f, 0.05f}, {0.081f, 0.1f, 0.5f, 1.0f}, {0.003f, 0.04045f, 0.2f, 0.9f}};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(::testing::Message() << "n " << n);
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionLinearToNonlinear709ToneCurve(n).Text();
    e.body = Call(n, "linearToNonlinearToneCurve");
    auto each = [n](double (*f)(double)) {
      return [n, f](const Texel& t, const Texel&) {
        Expected out{};
        for (int i = 0; i < n; ++i) out[i] = f(t[i]);
        return out;
      };
    };
    EXPECT_TRUE(MatchesReference(e, values, each(&Encode709), 2e-6, n));
    e.functions = CShaderPrograms::FragmentShaderFunctionNonlinearToLinear709ToneCurve(n).Text();
    e.body = Call(n, "nonlinearToLinearToneCurve");
    EXPECT_TRUE(MatchesReference(e, values, each(&Decode709), 2e-6, n));
    e.functions = CShaderPrograms::FragmentShaderFunctionSRGBToNonlinear709ToneCurve(n).Text();
    e.body = Call(n, "sRGBToNonlinear709");
    EXPECT_TRUE(MatchesReference(e, values, each([](double x) { return Encode709(SRGBDecode(x)); }), 2e-6, n));
    e.functions = CShaderPrograms::FragmentShaderFunctionNonlinear709ToSRGBToneCurve(n).Text();
    e.body = Call(n, "Nonlinear709ToSRGB");
    EXPECT_TRUE(MatchesReference(e, values, each([](double x) { return SRGBEncode(Decode709(x)); }), 2e-6, n));
  }
}

// Each grey type, pasted as a generator pastes it, gives the grey its table defines.
TEST_F(CShaderProgramsGrayGPU, GrayOfEveryTypeAgreesWithTheReference) {
  const std::vector<Texel> colors = TestColors();
  for (int type = 0; type <= 4; ++type)
    for (EColorSpace space : {kSRGB, kP3})
      for (EIlluminant illuminant : {kD50, kD65})
        for (bool nonlinear : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "type " << type << " space " << int(space) << " illuminant "
                                            << int(illuminant) << " nonlinear " << nonlinear);
          const auto grayType = static_cast<EGrayType>(type);
          GPUEvaluation e;
          e.functions =
              CShaderPrograms::FunctionsForFragmentShaderFunctionGray(grayType, space, nonlinear, false, illuminant)
                  .Text();
          e.body = "vec3 c = in0.rgb;\n    result.x = " +
                   CShaderPrograms::FragmentShaderFunctionGray(grayType, space, illuminant, "c").Text() + ";";
          const Vec3 weights = VectorOf(CShaderPrograms::LuminanceVec3(space, illuminant).Text());
          EXPECT_TRUE(MatchesReference(
              e, colors,
              [&](const Texel& t, const Texel&) {
                const Vec3 c = In3(t);
                const Vec3 linear = nonlinear ? SRGBDecode(c) : c;
                switch (type) {
                  case 0:
                    return Out(Dot(c, {0.299, 0.587, 0.114}));
                  case 1:
                    return Out(SRGBEncode(std::clamp(Dot(linear, weights), 0.0, 1.0)));
                  case 2:
                    return Out(std::clamp(Dot(linear, weights), 0.0, 1.0));
                  case 3:
                    return Out(Dot(c, weights));
                  default:
                    return Out(1.16 * CIEF(Dot(linear, weights)) - 0.16);
                }
              },
              2e-6, 1));
        }
}

TEST_F(CShaderProgramsGrayGPU, LuminanceAgreesWithTheFoundation) {
  const std::vector<Texel> colors = TestColors();
  for (EIlluminant illuminant : {kD50, kD65}) {
    const CColor::EIlluminant w = illuminant == kD50 ? CColor::D50 : CColor::D65;
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false).Text() +
                  CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false).Text() +
                  CShaderPrograms::FragmentShaderFunctionXXXToLinearY(kSRGB, true, illuminant).Text() +
                  CShaderPrograms::FragmentShaderFunctionXXXToNonlinearY(kSRGB, true, illuminant).Text() +
                  CShaderPrograms::FragmentShaderFunctionXXXToLinearY(kP3, true, illuminant).Text() +
                  CShaderPrograms::FragmentShaderFunctionXXXToNonlinearY(kP3, true, illuminant).Text();
    e.body =
        "result = vec4(rgbToLinearY(in0.rgb), rgbToNonlinearY(in0.rgb), displayP3ToLinearY(in0.rgb), "
        "displayP3ToNonlinearY(in0.rgb));";
    EXPECT_TRUE(MatchesReference(
        e, colors,
        [&](const Texel& t, const Texel&) {
          const CColor::Vec3 c(t[0], t[1], t[2]);
          float linearY, nonlinearY, p3LinearY, p3NonlinearY;
          CColor::SRGBToLinearY(false, false, w, c, linearY);
          CColor::SRGBToNonlinearY(false, false, w, c, nonlinearY);
          CColor::DisplayP3ToLinearY(false, w, c, p3LinearY);
          CColor::DisplayP3ToDisplayP3Y(false, false, w, c, p3NonlinearY);
          return Expected{linearY, nonlinearY, p3LinearY, p3NonlinearY};
        },
        5e-6));
  }
}

}  // namespace
}  // namespace QV::Shaders
