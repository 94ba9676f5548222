#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsToneCurvesTests {

using namespace ColorReferences;
using CoreTests::CRecordingProgram;
using CoreTests::Events;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using QV::Math::CVector4;
using QV::Testing::CompilesOnDevice;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using V2 = CVector2<float>;

struct sFit {
  V2 A, B, exponents, coefficients, line;
};

sFit Fit(float contrast, float toe, float shoulder) {
  sFit f;
  CShaderPrograms::KestrinToneCurveFromContrast(contrast, toe, shoulder, f.A, f.B, f.exponents, f.coefficients, f.line);
  return f;
}

// The curve of a fit as the four text forms define it, in double precision.
double Kestrin(const sFit& f, double x) {
  const bool toe = f.A.x > 1.0f / 255.0f;
  const bool shoulder = f.B.x < 254.0f / 255.0f;
  if (!toe && !shoulder) return Clamp01(x);
  if (toe && x < f.A.x) return Clamp01(f.coefficients.x * std::pow(std::max(x, 0.0), double(f.exponents.x)));
  if (!shoulder || x < f.B.x) return Clamp01(f.line.x * x + f.line.y);
  return Clamp01(1.0 - f.coefficients.y * std::pow(std::max(1.0 - x, 0.0), double(f.exponents.y)));
}

void ExpectNear(const V2& actual, double x, double y, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, x, tolerance) << what;
  EXPECT_NEAR(actual.y, y, tolerance) << what;
}

// ---- The fit on the CPU

TEST(CShaderProgramsToneCurves, KestrinFitFromContrast) {
  struct sCase {
    float contrast, toe, shoulder;
    double ax, ay, bx, by, e0, e1, k0, k1, slope, intercept;
  };
  const sCase cases[] = {
      {1.0f, 1.0f, 1.0f, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0},
      {1.0f, 0.3f, 2.0f, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0},
      {1.5f, 1.0f, 1.0f, 0.2591, 0.1387, 0.7409, 0.8613, 2.8028, 2.8028, 6.1072, 6.1072, 1.5, -0.25},
      {1.5f, 0.0f, 1.0f, 0, 0, 0.6751, 0.8439, 1, 2.6008, 1, 2.9061, 1.25, 0},
  };
  for (const sCase& c : cases) {
    const sFit f = Fit(c.contrast, c.toe, c.shoulder);
    const std::string what = "contrast " + std::to_string(c.contrast) + " toe " + std::to_string(c.toe);
    ExpectNear(f.A, c.ax, c.ay, 1e-4, what + " A");
    ExpectNear(f.B, c.bx, c.by, 1e-4, what + " B");
    ExpectNear(f.exponents, c.e0, c.e1, 1e-4, what + " exponents");
    ExpectNear(f.coefficients, c.k0, c.k1, 1e-4, what + " coefficients");
    ExpectNear(f.line, c.slope, c.intercept, 1e-6, what + " line");
  }
  // A low contrast lifts the shadows and lowers the highlights.
  const sFit low = Fit(0.5f, 1.0f, 1.0f);
  ExpectNear(low.exponents, 0.3090, 0.3090, 1e-4, "contrast 0.5 exponents");
  ExpectNear(low.coefficients, 0.5748, 0.5748, 1e-4, "contrast 0.5 coefficients");
  EXPECT_GT(Kestrin(low, 0.1), 0.1);
  EXPECT_LT(Kestrin(low, 0.9), 0.9);
}

TEST(CShaderProgramsToneCurves, TheThreeFitFormsAgree) {
  for (float contrast : {0.5f, 1.2f, 2.0f}) {
    V2 A1, B1, e1, k1, l1, A2, B2, e2, k2, l2;
    CShaderPrograms::KestrinToneCurveFromContrast(contrast, A1, B1, e1, k1, l1);
    CShaderPrograms::KestrinToneCurveFromContrast(V2(contrast, contrast), A2, B2, e2, k2, l2);
    const sFit f = Fit(contrast, 1.0f, 1.0f);
    const V2 single[] = {A1, B1, e1, k1, l1};
    const V2 pair[] = {A2, B2, e2, k2, l2};
    const V2 strengths[] = {f.A, f.B, f.exponents, f.coefficients, f.line};
    for (int i = 0; i < 5; ++i) {
      EXPECT_FLOAT_EQ(single[i].x, pair[i].x);
      EXPECT_FLOAT_EQ(single[i].y, pair[i].y);
      EXPECT_FLOAT_EQ(single[i].x, strengths[i].x);
      EXPECT_FLOAT_EQ(single[i].y, strengths[i].y);
    }
  }
}

// The pieces meet with equal value and equal slope at both break points, the break points lie on the line,
// and a symmetric contrast gives a curve symmetric about (0.5, 0.5).
TEST(CShaderProgramsToneCurves, KestrinCurveIsSmoothAtItsBreakPoints) {
  struct sCase {
    float contrast, toe, shoulder;
  };
  for (const sCase c : {sCase{1.5f, 1, 1}, sCase{0.5f, 1, 1}, sCase{2.5f, 0.5f, 1.5f}, sCase{1.3f, 2, 0.2f}}) {
    const sFit f = Fit(c.contrast, c.toe, c.shoulder);
    EXPECT_NEAR(f.A.y, f.line.x * f.A.x + f.line.y, 1e-5);
    EXPECT_NEAR(f.B.y, f.line.x * f.B.x + f.line.y, 1e-5);
    const double h = 1e-4;
    for (double at : {double(f.A.x), double(f.B.x)}) {
      if (at <= 1.0 / 255.0 || at >= 254.0 / 255.0) continue;
      EXPECT_NEAR(Kestrin(f, at - h), Kestrin(f, at + h), 3 * h * f.line.x) << c.contrast << " at " << at;
      const double slopeBelow = (Kestrin(f, at - h) - Kestrin(f, at - 2 * h)) / h;
      const double slopeAbove = (Kestrin(f, at + 2 * h) - Kestrin(f, at + h)) / h;
      EXPECT_NEAR(slopeBelow, f.line.x, 0.02 * f.line.x + 1e-3) << c.contrast << " at " << at;
      EXPECT_NEAR(slopeAbove, f.line.x, 0.02 * f.line.x + 1e-3) << c.contrast << " at " << at;
    }
  }
  const sFit symmetric = Fit(1.5f, 1, 1);
  for (double x : {0.05, 0.2, 0.3, 0.45})
    EXPECT_NEAR(Kestrin(symmetric, x) + Kestrin(symmetric, 1.0 - x), 1.0, 1e-5) << x;
}

// A contrast of 0 puts both break points on one point; the fit stays finite: a flat curve at 0.5.
TEST(CShaderProgramsToneCurves, DegenerateFitsStayFinite) {
  const sFit flat = Fit(0.0f, 1.0f, 1.0f);
  for (const V2& v : {flat.A, flat.B, flat.exponents, flat.coefficients, flat.line}) {
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  }
  ExpectNear(flat.line, 0.0, 0.5, 1e-6, "flat line");
  for (double x : {0.0, 0.2, 0.5, 0.9, 1.0}) EXPECT_NEAR(Kestrin(flat, x), 0.5, 1e-5) << x;

  CLogCapture log;
  V2 A, B, e, k, line;
  CShaderPrograms::KestrinToneCurveWithParameters(V2(0.3f, 0.1f), V2(0.3f, 0.9f), A, B, e, k, line);
  for (const V2& v : {A, B, e, k, line}) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  EXPECT_EQ(log.Count("no slope"), 1);
}

TEST(CShaderProgramsToneCurves, KestrinTextForms) {
  const sFit identity = Fit(1.0f, 1.0f, 1.0f);
  const std::string text = CShaderPrograms::FragmentShaderFunctionToneCurveKestrin(
                               identity.A, identity.B, identity.exponents, identity.coefficients, identity.line)
                               .Text();
  EXPECT_EQ(text, "float toneCurveKestrin(float x)\n{\n    return clamp(x, 0.0, 1.0);\n}\n");

  const sFit full = Fit(1.5f, 1.0f, 1.0f);
  const std::string both = CShaderPrograms::FragmentShaderFunctionToneCurveKestrin(full.A, full.B, full.exponents,
                                                                                   full.coefficients, full.line)
                               .Text();
  EXPECT_NE(both.find("if (x < 0.259"), std::string::npos) << both;
  EXPECT_NE(both.find("if (x < 0.740"), std::string::npos) << both;
  const sFit noToe = Fit(1.5f, 0.0f, 1.0f);
  const std::string shoulderOnly = CShaderPrograms::FragmentShaderFunctionToneCurveKestrin(
                                       noToe.A, noToe.B, noToe.exponents, noToe.coefficients, noToe.line)
                                       .Text();
  EXPECT_EQ(shoulderOnly.find("pow(max(x, 1.0e-30)"), std::string::npos) << shoulderOnly;
  EXPECT_NE(shoulderOnly.find("pow(max(1.0 - x, 1.0e-30)"), std::string::npos) << shoulderOnly;

  const CSource& parameters = CShaderPrograms::FragmentShaderFunctionToneCurveKestrinAsParameters();
  EXPECT_EQ(&parameters, &CShaderPrograms::FragmentShaderFunctionToneCurveKestrinAsParameters());
  EXPECT_EQ(parameters.Text().rfind("float toneCurveKestrin(float x, vec2 toneCurveKestrinLineRange, vec2 "
                                    "toneCurveKestrinToe, vec2 toneCurveKestrinLine, vec2 toneCurveKestrinShoulder)",
                                    0),
            0u);
}

TEST(CShaderProgramsToneCurves, KestrinUniformsInOrder) {
  Events events;
  CRecordingProgram recorder("p", events);
  IShaderProgram* program = &recorder;
  CShaderPrograms::SetToneCurveKestrinUniforms(program, 1.5f, 1.0f, 1.0f);
  const sFit f = Fit(1.5f, 1.0f, 1.0f);
  const auto pair = [](float a, float b) { return CoreTests::Number(a) + " " + CoreTests::Number(b); };
  EXPECT_EQ(events, (Events{"uniform p uToneCurveKestrinLineRange " + pair(f.A.x, f.B.x),
                            "uniform p uToneCurveKestrinToe " + pair(f.coefficients.x, f.exponents.x),
                            "uniform p uToneCurveKestrinLine " + pair(f.line.x, f.line.y),
                            "uniform p uToneCurveKestrinShoulder " + pair(f.coefficients.y, f.exponents.y)}));
  events.clear();
  CLogCapture log;
  CShaderPrograms::SetToneCurveKestrinUniforms(program, std::nanf(""), 1.0f, 1.0f);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log.Count("not a finite number"), 1);
  IShaderProgram* empty = nullptr;
  CShaderPrograms::SetToneCurveKestrinUniforms(empty, 1.5f, 1.0f, 1.0f);
  EXPECT_EQ(empty, nullptr);
}

TEST(CShaderProgramsToneCurves, ColorCorrectionAsUniform) {
  for (int method = -1; method <= 10; ++method)
    EXPECT_EQ(CShaderPrograms::ColorCorrectionAsUniform(static_cast<EColorCorrectionMethod>(method)),
              method >= 0 && method <= 8 && method != 3)
        << method;
}

TEST(CShaderProgramsToneCurves, ColorMatrixText) {
  EXPECT_EQ(CShaderPrograms::ColorMatrix("c", 1.0f).Text(),
            "    c = vec3(dot(c, vec3(1.0, 0.0, 0.0)),\n"
            "             dot(c, vec3(0.0, 1.0, 0.0)),\n"
            "             dot(c, vec3(0.0, 0.0, 1.0)));\n");
  // Strength 0: every row is the luma weights.
  const std::string grey = CShaderPrograms::ColorMatrix("rgb", 0.0f).Text();
  int rows = 0;
  for (std::size_t at = grey.find("dot(rgb, vec3(0.299, 0.587, 0.114))"); at != std::string::npos;
       at = grey.find("dot(rgb, vec3(0.299, 0.587, 0.114))", at + 1))
    ++rows;
  EXPECT_EQ(rows, 3) << grey;
}

TEST(CShaderProgramsToneCurves, InsomniacConstantFormNeedsItsCoefficients) {
  CLogCapture log;
  const CVector4<float> toe(1, 2, 3, 4);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionToneCurveInsomniacGames(false, &toe, nullptr, 0.5f).Text(), "");
  EXPECT_EQ(log.Count("coefficients missing"), 1);
  // The uniform form reads no pointer.
  const std::string uniform =
      CShaderPrograms::FragmentShaderFunctionToneCurveInsomniacGames(true, nullptr, nullptr, 0.0f).Text();
  EXPECT_NE(uniform.find("x < uCutoff ? uToeCoefficients : uShoulderCoefficients"), std::string::npos) << uniform;
}

TEST(CShaderProgramsToneCurves, WhiteBalanceMatricesByColourSpace) {
  const std::string p3 =
      CShaderPrograms::FragmentShaderFunctionWhiteBalance(static_cast<EColorSpace>(2), false, false, EIlluminant::D65)
          .Text();
  EXPECT_NE(p3.find("linearDisplayP3ToXYZ"), std::string::npos);
  EXPECT_NE(p3.find("xyzToLinearDisplayP3"), std::string::npos);
  EXPECT_EQ(p3.find("linearRGBToXYZ"), std::string::npos);
  const std::string srgb =
      CShaderPrograms::FragmentShaderFunctionWhiteBalance(EColorSpace::SRGB, false, true, EIlluminant::D50).Text();
  EXPECT_NE(srgb.find(CShaderPrograms::LinearRGBToXYZMat3(EIlluminant::D50).Text()), std::string::npos);
}

// ---- On the device

class CShaderProgramsToneCurvesGPU : public QV::Testing::ShaderDeviceTest {};

std::vector<Texel> Ramp(int count) {
  std::vector<float> values;
  for (int i = 0; i <= count; ++i) values.push_back(float(i) / float(count));
  return Scalars(values);
}

TEST_F(CShaderProgramsToneCurvesGPU, KestrinTextFollowsTheFit) {
  struct sCase {
    float contrast, toe, shoulder;
  };
  for (const sCase c :
       {sCase{1.5f, 1, 1}, sCase{0.5f, 1, 1}, sCase{1.5f, 0, 1}, sCase{1.5f, 1, 0}, sCase{1, 1, 1}, sCase{0, 1, 1}}) {
    const sFit f = Fit(c.contrast, c.toe, c.shoulder);
    GPUEvaluation e;
    e.functions =
        CShaderPrograms::FragmentShaderFunctionToneCurveKestrin(f.A, f.B, f.exponents, f.coefficients, f.line).Text();
    e.body = "result = vec4(toneCurveKestrin(in0.x));";
    // The numbers travel through six-digit text.
    EXPECT_TRUE(MatchesReference(
        e, Ramp(64), [&f](const Texel& t, const Texel&) { return Out(Kestrin(f, t[0])); }, 2e-5, 1))
        << c.contrast << " " << c.toe << " " << c.shoulder;
  }
}

TEST_F(CShaderProgramsToneCurvesGPU, KestrinWithUniformsFollowsTheFit) {
  for (float contrast : {1.5f, 0.7f, 2.2f}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionToneCurveKestrinAsParameters().Text();
    e.uniforms =
        "uniform vec2 uToneCurveKestrinLineRange;\nuniform vec2 uToneCurveKestrinToe;\n"
        "uniform vec2 uToneCurveKestrinLine;\nuniform vec2 uToneCurveKestrinShoulder;\n";
    e.setUniforms = [contrast](IShaderProgram& program) {
      IShaderProgram* slot = &program;
      CShaderPrograms::SetToneCurveKestrinUniforms(slot, contrast, 0.8f, 1.2f);
    };
    e.body =
        "result = vec4(toneCurveKestrin(in0.x, uToneCurveKestrinLineRange, uToneCurveKestrinToe, "
        "uToneCurveKestrinLine, uToneCurveKestrinShoulder));";
    const sFit f = Fit(contrast, 0.8f, 1.2f);
    EXPECT_TRUE(MatchesReference(
        e, Ramp(64), [&f](const Texel& t, const Texel&) { return Out(Kestrin(f, t[0])); }, 2e-6, 1))
        << contrast;
  }
}

TEST_F(CShaderProgramsToneCurvesGPU, HableAndInsomniacCurves) {
  GPUEvaluation hable;
  hable.functions = CShaderPrograms::FragmentShaderFunctionToneCurveModifiedHable(0.22f, 0.3f, 0.1f, 0.2f, 0.8f).Text();
  hable.body = "result = vec4(toneCurveModifiedHable(in0.x));";
  EXPECT_TRUE(MatchesReference(
      hable, Ramp(20),
      [](const Texel& t, const Texel&) {
        const double x = t[0];
        return Out((x * (0.22 * x + 0.3)) / ((x * (0.22 * x + 0.1) + 0.2) * 0.8));
      },
      1e-5, 1));

  const CVector4<float> toe(1.2f, 0.3f, 0.01f, 1.0f);
  const CVector4<float> shoulder(2.0f, 1.5f, -0.2f, 0.4f);
  const auto reference = [&](const Texel& t, const Texel&) {
    const double x = t[0];
    const CVector4<float>& q = x < 0.4 ? toe : shoulder;
    return Out((q.x * x + q.z) / (q.y * x + q.w));
  };
  GPUEvaluation constant;
  constant.functions =
      CShaderPrograms::FragmentShaderFunctionToneCurveInsomniacGames(false, &toe, &shoulder, 0.4f).Text();
  constant.body = "result = vec4(toneCurveInsomniacGames(in0.x));";
  EXPECT_TRUE(MatchesReference(constant, Ramp(20), reference, 1e-5, 1));

  GPUEvaluation uniform;
  uniform.functions = CShaderPrograms::FragmentShaderFunctionToneCurveInsomniacGames(true, nullptr, nullptr, 0).Text();
  uniform.uniforms = "uniform float uCutoff;\nuniform vec4 uToeCoefficients;\nuniform vec4 uShoulderCoefficients;\n";
  uniform.setUniforms = [&](IShaderProgram& program) {
    program.Uniform1f("uCutoff", 0.4f);
    program.Uniform4f("uToeCoefficients", toe);
    program.Uniform4f("uShoulderCoefficients", shoulder);
  };
  uniform.body = constant.body;
  EXPECT_TRUE(MatchesReference(uniform, Ramp(20), reference, 1e-5, 1));
}

TEST_F(CShaderProgramsToneCurvesGPU, ColorMatrixScalesChromaAboutTheLuma) {
  for (float s : {1.0f, 0.0f, 1.7f, -0.5f}) {
    GPUEvaluation e;
    e.body = "vec3 c = in0.rgb;\n" + CShaderPrograms::ColorMatrix("c", s).Text() + "    result = vec4(c, 0.0);";
    EXPECT_TRUE(MatchesReference(
        e, TestColors(20),
        [s](const Texel& t, const Texel&) {
          const double luma = 0.299 * t[0] + 0.587 * t[1] + 0.114 * t[2];
          return Out(Vec3{luma + s * (t[0] - luma), luma + s * (t[1] - luma), luma + s * (t[2] - luma)});
        },
        2e-6, 3))
        << s;
  }
}

// The functions the colour-correction texts call and do not contain, for a program that compiles them.
std::string Prerequisites(EColorSpace space, bool decode) {
  std::string text = CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(1, false, false).Text() +
                     CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false).Text() +
                     CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false).Text() +
                     CShaderPrograms::FragmentShaderFunctionXXXToLab(space, decode, EIlluminant::D65).Text() +
                     CShaderPrograms::FragmentShaderFunctionXYZtoXYZWithModifiedY(EIlluminant::D65).Text();
  text += CShaderPrograms::FragmentShaderFunctionLabToXXX(space, decode, EIlluminant::D65).Text();
  return text;
}

TEST_F(CShaderProgramsToneCurvesGPU, EveryColorCorrectionTextCompiles) {
  for (int method = 0; method <= 8; ++method)
    for (bool cie : {false, true})
      for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3})
        for (bool decode : {false, true})
          for (bool exponent : {false, true}) {
            const std::string text =
                CShaderPrograms::FragmentShaderFunctionColorCorrectionMethod(
                    static_cast<EColorCorrectionMethod>(method), exponent, cie, space, decode, EIlluminant::D65)
                    .Text();
            ASSERT_FALSE(text.empty()) << method;
            std::string uniforms;
            if (CShaderPrograms::ColorCorrectionAsUniform(static_cast<EColorCorrectionMethod>(method)))
              uniforms += "uniform float uColorCorrectionStrength;\n";
            if (cie) uniforms += "uniform vec2 uColorCorrectionCIE;\n";
            EXPECT_TRUE(CompilesOnDevice(uniforms + Prerequisites(space, decode) + text))
                << "method " << method << " cie " << cie << " space " << int(space) << " decode " << decode;
          }
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionColorCorrectionMethod(
                static_cast<EColorCorrectionMethod>(9), false, false, EColorSpace::SRGB, false, EIlluminant::D65)
                .Text(),
            "");
  for (int mode = 0; mode <= 3; ++mode)
    for (bool exponent : {false, true})
      for (bool decode : {false, true})
        EXPECT_TRUE(CompilesOnDevice(Prerequisites(EColorSpace::SRGB, decode) +
                                     CShaderPrograms::FragmentShaderFunctionColorCorrectionMethodPouli(
                                         exponent, static_cast<EPouliSaturationBasedOnLuminance>(mode),
                                         EColorSpace::SRGB, decode, EIlluminant::D65)
                                         .Text()))
            << "mode " << mode << " exponent " << exponent << " decode " << decode;
  for (int space : {0, 1, 2})
    for (bool transfer : {false, true})
      EXPECT_TRUE(CompilesOnDevice(Prerequisites(EColorSpace::SRGB, false) +
                                   CShaderPrograms::FragmentShaderFunctionWhiteBalance(
                                       static_cast<EColorSpace>(space), transfer, false, EIlluminant::D50)
                                       .Text()));
}

// Methods with uColorCorrectionStrength = 1 against their formulas; a black source or result stays finite.
TEST_F(CShaderProgramsToneCurvesGPU, ColorCorrectionMethodsByFormula) {
  const std::vector<Texel> colors = {{0.5f, 0.2f, 0.1f, 0.3f}, {0.2f, 0.4f, 0.9f, 0.35f}, {0.0f, 0.0f, 0.0f, 0.0f},
                                     {0.3f, 0.3f, 0.3f, 0.3f}, {0.9f, 0.8f, 0.1f, 0.75f}, {0.1f, 0.6f, 0.2f, 0.4f}};
  const std::vector<Texel> targets = {{0.6f, 0, 0, 0}, {0.1f, 0, 0, 0}, {0.5f, 0, 0, 0},
                                      {0.0f, 0, 0, 0}, {1.4f, 0, 0, 0}, {0.4f, 0, 0, 0}};
  struct sCase {
    EColorCorrectionMethod method;
    double (*scale)(double lc, double lo);  // the factor on Mo, with strength 0.5
  };
  const sCase cases[] = {
      {EColorCorrectionMethod::Kestrin, [](double lc, double lo) { return std::pow(lc / lo, 0.5); }},
      {EColorCorrectionMethod::Reinhard,
       [](double lc, double lo) {
         const double k0 = std::max(lc / lo, 0.001), k1 = k0 - 1.0;
         return k1 * (k1 * 0.5 + 1.0) / k0 + 1.0;
       }},
      {EColorCorrectionMethod::Drago,
       [](double lc, double lo) { return std::log2(std::max(lc / lo, 0.001)) / std::log2(1.5) + 1.0; }},
  };
  for (const sCase& c : cases) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionColorCorrectionMethod(
                      c.method, false, false, EColorSpace::SRGB, false, EIlluminant::D65)
                      .Text();
    e.uniforms = "uniform float uColorCorrectionStrength;\n";
    e.setUniforms = [](IShaderProgram& program) { program.Uniform1f("uColorCorrectionStrength", 0.5f); };
    const std::string name = e.functions.substr(5, e.functions.find('(') - 5);
    e.body = "result = vec4(" + name + "(in0.rgb, in0.a, in1.x), 0.0);";
    EXPECT_TRUE(MatchesReference(
        e, colors,
        [&c](const Texel& mo, const Texel& lt) {
          const double k = c.scale(Clamp01(lt[0]), std::max(double(mo[3]), 0.001));
          return Out(Vec3{mo[0] * k, mo[1] * k, mo[2] * k});
        },
        2e-4, 3, targets))
        << name;
  }
  // XYZ: the result has the chromaticity of Mo and the luminance Lt.
  GPUEvaluation xyz;
  xyz.functions = CShaderPrograms::FragmentShaderFunctionXYZtoXYZWithModifiedY(EIlluminant::D65).Text() +
                  CShaderPrograms::FragmentShaderFunctionColorCorrectionMethod(
                      EColorCorrectionMethod::XYZ, false, false, EColorSpace::SRGB, false, EIlluminant::D65)
                      .Text();
  xyz.body = "result = vec4(colorCorrectionMethodXYZ(in0.rgb, in1.x), 0.0);";
  const std::vector<Texel> coloured = {colors[0], colors[1], colors[3], colors[4]};
  const std::vector<Texel> luminances = {targets[0], targets[1], targets[2], targets[4]};
  EXPECT_TRUE(MatchesReference(
      xyz, coloured,
      [](const Texel& mo, const Texel& lt) {
        const double y = 0.2126729 * mo[0] + 0.7151522 * mo[1] + 0.0721750 * mo[2];
        const double k = Clamp01(lt[0]) / y;
        return Out(Vec3{mo[0] * k, mo[1] * k, mo[2] * k});
      },
      2e-4, 3, luminances));
}

// Pouli's method keeps a black result black, gives a colour that was not changed back unchanged, and a grey
// result of a coloured original is a finite colour.
TEST_F(CShaderProgramsToneCurvesGPU, PouliCorrection) {
  for (bool decode : {false, true}) {
    GPUEvaluation e;
    e.functions = Prerequisites(EColorSpace::SRGB, decode) +
                  CShaderPrograms::FragmentShaderFunctionColorCorrectionMethod(
                      EColorCorrectionMethod::Pouli, false, false, EColorSpace::SRGB, decode, EIlluminant::D65)
                      .Text();
    e.body = "result = vec4(colorCorrectionMethodPouli(in0.rgb, in1.rgb), 0.0);";
    const std::vector<Texel> originals = {{0.5f, 0.2f, 0.1f, 0}, {0.2f, 0.4f, 0.9f, 0}, {0.7f, 0.7f, 0.2f, 0}};
    // Unchanged: the original itself comes back.
    EXPECT_TRUE(MatchesReference(
        e, originals, [](const Texel& o, const Texel&) { return Out(In3(o)); }, 2e-3, 3, originals));
    // Black stays black.
    const std::vector<Texel> black(originals.size(), Texel{0, 0, 0, 0});
    EXPECT_TRUE(MatchesReference(
        e, originals,
        [](const Texel&, const Texel&) {
          return Out(Vec3{0, 0, 0});
        },
        0.0, 3, black));
    // A grey result of a coloured original, and of a black original: finite colours.
    std::vector<Texel> results;
    const std::vector<Texel> sources = {originals[0], {0, 0, 0, 0}};
    ASSERT_TRUE(QV::Testing::EvaluateOnGPU(e, sources, results, {{0.4f, 0.4f, 0.4f, 0}, {0.4f, 0.4f, 0.4f, 0}}));
    for (const Texel& r : results)
      for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(r[c]) && r[c] > -1.0f && r[c] < 2.0f) << r[c];
    // The black original has no hue to give: the grey stays grey.
    EXPECT_NEAR(results[1][0], results[1][1], 1e-3);
    EXPECT_NEAR(results[1][1], results[1][2], 1e-3);
  }
}

TEST_F(CShaderProgramsToneCurvesGPU, WhiteBalanceBlendsInLinearLight) {
  for (bool transfer : {false, true}) {
    GPUEvaluation e;
    e.functions =
        CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false).Text() +
        CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false).Text() +
        CShaderPrograms::FragmentShaderFunctionWhiteBalance(EColorSpace::SRGB, transfer, false, EIlluminant::D65)
            .Text();
    // XYZ scaled by 1.5 in an affine matrix: the balanced colour is 1.5 times the linear input.
    e.body =
        "mat4 m = mat4(1.5, 0.0, 0.0, 0.0, 0.0, 1.5, 0.0, 0.0, 0.0, 0.0, 1.5, 0.0, 0.0, 0.0, 0.0, 1.0);\n"
        "    result = vec4(whiteBalance(in0.rgb, m, in0.a), 0.0);";
    std::vector<Texel> colors = TestColors(10);
    for (std::size_t i = 0; i < colors.size(); ++i) colors[i][3] = float(i % 3) * 0.5f;  // strengths 0, 0.5, 1
    EXPECT_TRUE(MatchesReference(
        e, colors,
        [transfer](const Texel& t, const Texel&) {
          const double k = 1.0 + 0.5 * t[3];
          Vec3 c = In3(t);
          if (transfer) return Out(SRGBEncode(Each(SRGBDecode(c), [k](double v) { return v * k; })));
          return Out(Each(c, [k](double v) { return v * k; }));
        },
        5e-5, 3))
        << transfer;
  }
}

}  // namespace CShaderProgramsToneCurvesTests
}  // namespace QV::Shaders
