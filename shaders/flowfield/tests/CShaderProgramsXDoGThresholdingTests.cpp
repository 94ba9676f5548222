#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/NoiseModels.h"
#include "shaders/flowfield/QVXDoG.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsXDoGThresholdingTests {

using NoiseModels::Smoothstep;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Testing::CompilesOnDevice;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;
using E = EThresholdingFunction;
using Strings = std::vector<std::string>;

// Records the float uniforms set on it.
class CRecordingProgram : public IShaderProgram {
public:
  void UniformMatrix2f(const std::string&, const QV::Math::CMatrix2<float>&) override {}
  void UniformMatrix4f(const std::string&, const QV::Math::CMatrix4<float>&) override {}
  void Uniform1f(const std::string& name, float value) override {
    calls.push_back(name + " " + QV::Graphics::CSource::FormatFloat(value));
  }
  void Uniform2f(const std::string&, const QV::Math::CVector2<float>&) override {}
  void Uniform4f(const std::string&, const QV::Math::CVector4<float>&) override {}
  void Uniform1i(const std::string&, int) override {}
  void Uniform2i(const std::string&, const QV::Math::CIVector2<int>&) override {}
  void Uniform4i(const std::string&, const QV::Math::CIVector4<int>&) override {}
  void RequiredSamplerTextureTemplate(const std::string&, const QV::Graphics::CTextureTemplate&) override {}
  void Blending(const QV::Graphics::sBlending& blending) override { m_blending = blending; }
  const QV::Graphics::sBlending& Blending() const override { return m_blending; }
  void ColorMask(const QV::Graphics::sColorMask&) override {}

  Strings calls;
  QV::Graphics::sBlending m_blending;
};

// ---- CPU references ---------------------------------------------------------------------------------------

double Step(double edge, double x) { return x < edge ? 0.0 : 1.0; }

struct sThreshold {
  E function;
  float phi = 0.0f, epsilon = 0.0f, exponent = 1.0f;
  bool uniforms = false, hardStep = false;
  float edge0 = 0.0f, edge1 = 1.0f, width = 0.0f, midtone = 0.5f;
};

double ThreeToneReference(const sThreshold& t, double u) {
  double s0, s1;
  if (!t.hardStep) {
    const double half = t.width / 2.0f;
    s0 = Smoothstep(t.edge0 - half, t.edge0 + half, u);
    s1 = Smoothstep(t.edge1 - half, t.edge1 + half, u);
  } else {
    s0 = Step(t.edge0, u);
    s1 = Step(t.edge1, u);
  }
  const double m = t.midtone;
  switch (t.function) {
    case E::ThreeTones:
      return m * s0 + (1.0 - m) * s1;
    case E::Band:
      return 1.0 + (1.0 - m) * (s1 - s0);
    case E::MidtoneWhite:
      return m + (1.0 - m) * s1;
    case E::StepAtEdge1:
      return s1;
    default:
      return s0;
  }
}

double ThresholdReference(const sThreshold& t, double u) {
  switch (t.function) {
    case E::SoftThreshold: {
      double T = std::clamp(2.0 * Smoothstep(-2.0, 2.0, u - static_cast<double>(t.phi * t.epsilon)), 0.0, 1.0);
      if (t.exponent != 1.0f) T = 1.0 - std::pow(1.0 - T, static_cast<double>(t.exponent));
      return T;
    }
    case E::HardThreshold:
      return Step(t.epsilon, u);
    case E::NoThreshold:
      return u;
    case E::NegatedSoft:
      return -u;
    default:
      return ThreeToneReference(t, u);
  }
}

QV::Graphics::CSource Statements(const sThreshold& t, const std::string& value, const std::string& type) {
  return CShaderPrograms::FloatFlowFieldXDoGThresholdingString(value, type, t.function, t.phi, t.epsilon, t.exponent,
                                                               t.uniforms, t.hardStep, t.edge0, t.edge1, t.width,
                                                               t.midtone);
}

// Filtered values across every edge used below, none exactly on an edge.
std::vector<Texel> FilteredValues() {
  std::vector<Texel> values;
  for (int i = 0; i < 160; ++i) {
    const float u = -3.0f + 0.0371f * static_cast<float>(i);
    values.push_back({u, -u * 0.7f, u * 0.3f + 0.11f, 0.0f});
  }
  return values;
}

// The factors A and B of an XDoGStr text "((A * x) - (B * y));\n".
bool ParseFactors(const std::string& text, double& a, double& b) {
  const std::string head = "((";
  const std::size_t aEnd = text.find(" * x) - (");
  if (text.rfind(head, 0) != 0 || aEnd == std::string::npos) return false;
  const std::size_t bStart = aEnd + 9;
  const std::size_t bEnd = text.find(" * y));", bStart);
  if (bEnd == std::string::npos) return false;
  return std::from_chars(text.data() + 2, text.data() + aEnd, a).ec == std::errc() &&
         std::from_chars(text.data() + bStart, text.data() + bEnd, b).ec == std::errc();
}

// ---- Texts --------------------------------------------------------------------------------------------------

TEST(CShaderProgramsXDoGThresholdingTest, FunctionTexts) {
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionXDoGThresholdSmoothstep("vec3").Text(),
            "vec3 xDoGThresholdSmoothstep(vec3 x)\n{\n    return smoothstep(-2.0, 2.0, x);\n}\n");
  EXPECT_NE(CShaderPrograms::FragmentShaderFunctionXDoGSaturation(false).Text().find(
                "float xDoGSaturation(float gray, float saturation)\n"),
            std::string::npos);
  EXPECT_NE(CShaderPrograms::FragmentShaderFunctionXDoGSaturation(true).Text().find(
                "pow(gray, pow(2.0 - saturation, saturationExponent))"),
            std::string::npos);
}

TEST(CShaderProgramsXDoGThresholdingTest, XDoGStrWritesTheFactorsOfEachType) {
  struct sCase {
    int type;
    double p, phi;
    const char* text;
  };
  const sCase cases[] = {
      {0, 2.0, 0.5, "((150.0 * a) - (100.0 * b));\n"},
      {8, 2.0, 0.5, "((150.0 * a) - (100.0 * b));\n"},
      {1, 2.0, 0.5, "((300.0 * a) - (200.0 * b));\n"},
      {2, 2.0, 0.5, "((3.0 * a) - (2.0 * b));\n"},
      {6, 0.25, 9.0, "((1.25 * a) - (0.25 * b));\n"},
      {7, 0.5, 3.0, "((100.0 * a) - (50.0 * b));\n"},
      {9, 2.0, 0.5, ""},
      {-1, 2.0, 0.5, ""},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CShaderPrograms::XDoGStr(static_cast<E>(c.type), "a", "b", c.p, c.phi).Text(), c.text) << c.type;
}

TEST(CShaderProgramsXDoGThresholdingTest, CoefficientsFoldTheSameFactorsAsTheText) {
  const std::vector<double> g1 = {0.05, 0.25, 0.4, 0.25, 0.05};
  const std::vector<double> g2 = {0.1, 0.2, 0.4, 0.2, 0.1, 0.5};  // longer than g1: the extra tap is unused
  for (int type = 0; type <= 8; ++type) {
    for (const double p : {0.0, 20.0, 61.3635}) {
      const double phi = 0.37;
      std::vector<double> w = {99.0};
      double sum = -1.0;
      CShaderPrograms::XDoGCoefficients(static_cast<E>(type), p, phi, g1, g2, w, sum);
      ASSERT_EQ(w.size(), g1.size());
      double a = 0.0, b = 0.0;
      ASSERT_TRUE(ParseFactors(CShaderPrograms::XDoGStr(static_cast<E>(type), "x", "y", p, phi).Text(), a, b));
      double expectedSum = 0.0;
      for (std::size_t i = 0; i < g1.size(); ++i) {
        const double expected = a * g1[i] - b * g2[i];
        EXPECT_NEAR(w[i], expected, 1e-5 * std::max(1.0, std::fabs(a) + std::fabs(b))) << type << " " << p;
        expectedSum += w[i];
      }
      EXPECT_DOUBLE_EQ(sum, expectedSum);
    }
  }
  // Normalised kernels: the three-tone weights sum to 1, the soft ones to 100 phi, the unthresholded ones to
  // 100 (1 - p).
  const std::vector<double> h = {0.25, 0.5, 0.25};
  std::vector<double> w;
  double sum = 0.0;
  CShaderPrograms::XDoGCoefficients(E::Band, 7.0, 0.2, h, h, w, sum);
  EXPECT_NEAR(sum, 1.0, 1e-12);
  CShaderPrograms::XDoGCoefficients(E::SoftThreshold, 7.0, 0.2, h, h, w, sum);
  EXPECT_NEAR(sum, 20.0, 1e-12);
  CShaderPrograms::XDoGCoefficients(E::NoThreshold, 0.75, 0.2, h, h, w, sum);
  EXPECT_NEAR(sum, 25.0, 1e-12);
}

TEST(CShaderProgramsXDoGThresholdingTest, CoefficientsRefuseWhatTheyCannotFold) {
  const std::vector<double> g1 = {0.25, 0.5, 0.25};
  std::vector<double> w = {1.0, 2.0};
  double sum = 5.0;
  CShaderPrograms::XDoGCoefficients(static_cast<E>(9), 1.0, 1.0, g1, g1, w, sum);
  EXPECT_TRUE(w.empty());
  EXPECT_EQ(sum, 0.0);

  CLogCapture log;
  w = {1.0};
  sum = 5.0;
  CShaderPrograms::XDoGCoefficients(E::ThreeTones, 1.0, 1.0, g1, {0.5, 0.5}, w, sum);
  EXPECT_TRUE(w.empty());
  EXPECT_EQ(sum, 0.0);
  EXPECT_EQ(log.Count("fewer than"), 1);

  CShaderPrograms::XDoGCoefficients(E::ThreeTones, 1.0, 1.0, {}, {}, w, sum);
  EXPECT_TRUE(w.empty());
  EXPECT_EQ(sum, 0.0);
}

TEST(CShaderProgramsXDoGThresholdingTest, ThreeToneFamily) {
  for (int type = -1; type <= 10; ++type)
    EXPECT_EQ(CShaderPrograms::ThreeTone(static_cast<E>(type)), type >= 2 && type <= 6);
}

TEST(CShaderProgramsXDoGThresholdingTest, ThreeToneStatements) {
  struct sCase {
    int type;
    bool uniforms, hardStep;
    const char* text;
  };
  const sCase cases[] = {
      {2, true, true, "T = (uMidtone * step(uEdge0, v)) + (uOneMMidtone * step(uEdge1, v));\n"},
      {3, true, true, "T = 1.0 + (uOneMMidtone * (step(uEdge1, v) - step(uEdge0, v)));\n"},
      {4, true, true, "T = uMidtone + (uOneMMidtone * step(uEdge1, v));\n"},
      {5, true, true, "T = step(uEdge1, v);\n"},
      {6, true, true, "T = step(uEdge0, v);\n"},
      {9, true, true, "T = step(uEdge0, v);\n"},
      {2, false, true, "T = (0.25 * step(0.2, v)) + (0.75 * step(0.6, v));\n"},
      // Without the hard step the smoothstep form is written, uniforms or not.
      {2, true, false, "T = (0.25 * smoothstep(0.15, 0.25, v)) + (0.75 * smoothstep(0.55, 0.65, v));\n"},
      {5, false, false, "T = smoothstep(0.55, 0.65, v);\n"},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CShaderPrograms::CreateThreeToneString(static_cast<E>(c.type), 0.2f, 0.6f, 0.1f, 0.25f, "T", "v",
                                                     c.uniforms, c.hardStep)
                  .Text(),
              c.text)
        << c.type << c.uniforms << c.hardStep;
}

TEST(CShaderProgramsXDoGThresholdingTest, ThreeToneUniformsPerType) {
  struct sCase {
    int type;
    Strings declared;
    Strings initial;
    Strings set;
  };
  const sCase cases[] = {
      {2,
       {"uEdge0", "uEdge1", "uMidtone", "uOneMMidtone"},
       {"uEdge0 0.0", "uEdge1 1.0", "uMidtone 0.5", "uOneMMidtone 0.5"},
       {"uEdge0 0.2", "uEdge1 0.6", "uMidtone 0.25", "uOneMMidtone 0.75"}},
      {3,
       {"uEdge0", "uEdge1", "uOneMMidtone"},
       {"uEdge0 0.0", "uEdge1 1.0", "uOneMMidtone 0.5"},
       {"uEdge0 0.2", "uEdge1 0.6", "uOneMMidtone 0.75"}},
      {4,
       {"uEdge1", "uMidtone", "uOneMMidtone"},
       {"uEdge1 1.0", "uMidtone 0.5", "uOneMMidtone 0.5"},
       {"uEdge1 0.6", "uMidtone 0.25", "uOneMMidtone 0.75"}},
      {5, {"uEdge1"}, {"uEdge1 1.0"}, {"uEdge1 0.6"}},
      {6, {"uEdge0"}, {"uEdge0 0.0"}, {"uEdge0 0.2"}},
      {0, {"uEdge0"}, {"uEdge0 0.0"}, {"uEdge0 0.2"}},
  };
  for (const sCase& c : cases) {
    const E type = static_cast<E>(c.type);
    std::string declarations;
    for (const std::string& name : c.declared) declarations += "uniform float " + name + ";\n";
    EXPECT_EQ(CShaderPrograms::CreateThreeToneUniformsString(type, true).Text(), declarations) << c.type;
    EXPECT_EQ(CShaderPrograms::CreateThreeToneUniformsString(type, false).Text(), "") << c.type;

    CRecordingProgram recording;
    IShaderProgram* program = &recording;
    CShaderPrograms::InitializeThreeToneUniforms(program, type, true);
    EXPECT_EQ(recording.calls, c.initial) << c.type;
    recording.calls.clear();
    CShaderPrograms::SetThreeToneUniforms(program, type, 0.2f, 0.6f, 0.1f, 0.25f, true);
    EXPECT_EQ(recording.calls, c.set) << c.type;
    recording.calls.clear();
    CShaderPrograms::InitializeThreeToneUniforms(program, type, false);
    CShaderPrograms::SetThreeToneUniforms(program, type, 0.2f, 0.6f, 0.1f, 0.25f, false);
    EXPECT_TRUE(recording.calls.empty());
  }
  // An empty slot is left alone.
  IShaderProgram* empty = nullptr;
  CShaderPrograms::InitializeThreeToneUniforms(empty, E::ThreeTones, true);
  CShaderPrograms::SetThreeToneUniforms(empty, E::ThreeTones, 0.2f, 0.6f, 0.1f, 0.25f, true);
  EXPECT_EQ(empty, nullptr);
}

TEST(CShaderProgramsXDoGThresholdingTest, FloatFlowFieldThresholdingTexts) {
  sThreshold soft{E::SoftThreshold};
  soft.phi = 0.0f;
  soft.epsilon = 3.0f;
  EXPECT_EQ(Statements(soft, "v", "float").Text(),
            "    float T = xDoGThresholdSmoothstep(v);\n    T += T;\n    T = clamp(T, 0.0, 1.0);\n");
  soft.phi = 0.5f;
  soft.epsilon = 0.25f;
  soft.exponent = 2.0f;
  EXPECT_EQ(Statements(soft, "v", "vec3").Text(),
            "    vec3 T = xDoGThresholdSmoothstep(v - 0.125);\n    T += T;\n    T = clamp(T, 0.0, 1.0);\n"
            "    T = 1.0 - pow(1.0 - T, vec3(2.0));\n");

  sThreshold hard{E::HardThreshold};
  hard.epsilon = 0.25f;
  EXPECT_EQ(Statements(hard, "v", "float").Text(), "    float T = step(0.25, v);\n");
  EXPECT_EQ(Statements(sThreshold{E::NoThreshold}, "v", "float").Text(), "    float T = v;\n");
  EXPECT_EQ(Statements(sThreshold{E::NegatedSoft}, "v", "float").Text(), "    float T = v;\n    T = -T;\n");
  EXPECT_EQ(Statements(sThreshold{static_cast<E>(12)}, "v", "float").Text(), "    float T = v;\n");

  sThreshold band{E::Band};
  band.uniforms = band.hardStep = true;
  EXPECT_EQ(Statements(band, "v", "float").Text(),
            "    float T = 1.0 + (uOneMMidtone * (step(uEdge1, v) - step(uEdge0, v)));\n");
}

// ---- On the device ------------------------------------------------------------------------------------------

class CShaderProgramsXDoGThresholdingDeviceTest : public QV::Testing::ShaderDeviceTest {
protected:
  // Runs the thresholding over in0.x (float) and in0.xyz (vec3) against the reference.
  void Check(const sThreshold& t, double tolerance = 2e-5) {
    for (const bool vector : {false, true}) {
      const std::string type = vector ? "vec3" : "float";
      GPUEvaluation e;
      e.functions = CShaderPrograms::FragmentShaderFunctionXDoGThresholdSmoothstep(type).Text();
      e.uniforms = CShaderPrograms::CreateThreeToneUniformsString(t.function, t.uniforms).Text();
      e.setUniforms = [t](IShaderProgram& program) {
        IShaderProgram* slot = &program;
        CShaderPrograms::SetThreeToneUniforms(slot, t.function, t.edge0, t.edge1, t.width, t.midtone, t.uniforms);
      };
      e.body = Statements(t, vector ? "in0.xyz" : "in0.x", type).Text() +
               (vector ? "    result = vec4(T, 0.0);\n" : "    result = vec4(T);\n");
      EXPECT_TRUE(MatchesReference(
          e, FilteredValues(),
          [&](const Texel& in, const Texel&) {
            return Expected{ThresholdReference(t, in[0]), ThresholdReference(t, in[1]), ThresholdReference(t, in[2]),
                            0.0};
          },
          tolerance, vector ? 3 : 1))
          << static_cast<int>(t.function) << " " << type << " hardStep " << t.hardStep << " uniforms " << t.uniforms;
    }
  }
};

TEST_F(CShaderProgramsXDoGThresholdingDeviceTest, ThresholdsMatchTheReference) {
  sThreshold soft{E::SoftThreshold};
  soft.phi = 0.8f;
  soft.epsilon = 0.5f;
  Check(soft);
  soft.exponent = 2.5f;
  Check(soft);
  soft.phi = 0.0f;
  Check(soft);

  sThreshold hard{E::HardThreshold};
  hard.epsilon = 0.35f;
  Check(hard);
  Check(sThreshold{E::NoThreshold});
  Check(sThreshold{E::NegatedSoft});

  for (int type = 2; type <= 6; ++type) {
    sThreshold tone{static_cast<E>(type)};
    tone.edge0 = -0.4f;
    tone.edge1 = 0.9f;
    tone.width = 0.5f;
    tone.midtone = 0.3f;
    Check(tone);  // smoothstep
    tone.hardStep = true;
    Check(tone);  // step with constants
    tone.uniforms = true;
    Check(tone);  // step with the uniforms
  }
}

TEST_F(CShaderProgramsXDoGThresholdingDeviceTest, InitialUniformsGiveThreeTonesAndABand) {
  const std::vector<Texel> values = {
      {-0.5f, 0, 0, 0}, {0.0f, 0, 0, 0}, {0.5f, 0, 0, 0}, {1.0f, 0, 0, 0}, {1.5f, 0, 0, 0}};
  const std::vector<double> threeTones = {0.0, 0.5, 0.5, 1.0, 1.0};
  const std::vector<double> band = {1.0, 0.5, 0.5, 1.0, 1.0};
  for (const E type : {E::ThreeTones, E::Band}) {
    GPUEvaluation e;
    e.uniforms = CShaderPrograms::CreateThreeToneUniformsString(type, true).Text();
    e.setUniforms = [type](IShaderProgram& program) {
      IShaderProgram* slot = &program;
      CShaderPrograms::InitializeThreeToneUniforms(slot, type, true);
    };
    e.body =
        CShaderPrograms::CreateThreeToneString(type, 0.3f, 0.7f, 0.2f, 0.9f, "float T", "in0.x", true, true).Text() +
        "result = vec4(T);\n";
    std::vector<Texel> results;
    ASSERT_TRUE(QV::Testing::EvaluateOnGPU(e, values, results));
    const std::vector<double>& expected = type == E::ThreeTones ? threeTones : band;
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(results[i][0], expected[i]) << i;
  }
}

TEST_F(CShaderProgramsXDoGThresholdingDeviceTest, XDoGStrEvaluatesTheCombination) {
  for (int type = 0; type <= 8; ++type) {
    const double p = 20.5, phi = 0.4;
    double a = 0.0, b = 0.0;
    ASSERT_TRUE(ParseFactors(CShaderPrograms::XDoGStr(static_cast<E>(type), "x", "y", p, phi).Text(), a, b));
    GPUEvaluation e;
    e.body = "float D = " + CShaderPrograms::XDoGStr(static_cast<E>(type), "in0.x", "in0.y", p, phi).Text() +
             "result = vec4(D);\n";
    std::vector<Texel> values;
    for (int i = 0; i < 20; ++i) values.push_back({0.05f * i, 1.0f - 0.045f * i, 0, 0});
    EXPECT_TRUE(MatchesReference(
        e, values,
        [&](const Texel& in, const Texel&) {
          return Expected{a * in[0] - b * in[1], 0, 0, 0};
        },
        2e-3, 1))
        << type;
  }
}

TEST_F(CShaderProgramsXDoGThresholdingDeviceTest, SaturationMatchesTheReference) {
  std::vector<Texel> values;
  for (int i = 0; i < 30; ++i) values.push_back({0.02f + 0.033f * i, 0.034f * i, 0.5f + 0.05f * i, 0});
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionXDoGSaturation(false).Text();
  e.body = "result = vec4(xDoGSaturation(in0.x, in0.y));";
  EXPECT_TRUE(MatchesReference(
      e, values,
      [](const Texel& in, const Texel&) {
        return Expected{std::pow(in[0], 2.0 - in[1]), 0, 0, 0};
      },
      2e-5, 1));
  e.functions = CShaderPrograms::FragmentShaderFunctionXDoGSaturation(true).Text();
  e.body = "result = vec4(xDoGSaturation(in0.x, in0.y, in0.z));";
  EXPECT_TRUE(MatchesReference(
      e, values,
      [](const Texel& in, const Texel&) {
        return Expected{std::pow(in[0], std::pow(2.0 - in[1], static_cast<double>(in[2]))), 0, 0, 0};
      },
      2e-5, 1));
}

TEST_F(CShaderProgramsXDoGThresholdingDeviceTest, TextsCompileForEveryType) {
  for (const char* type : {"float", "vec2", "vec3", "vec4"})
    EXPECT_TRUE(CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionXDoGThresholdSmoothstep(type).Text())) << type;
  EXPECT_TRUE(CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionXDoGSaturation(false).Text()));
  EXPECT_TRUE(CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionXDoGSaturation(true).Text()));
}

}  // namespace CShaderProgramsXDoGThresholdingTests
}  // namespace QV::Shaders
