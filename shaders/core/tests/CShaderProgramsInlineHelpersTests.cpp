#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/NoiseModels.h"
#include "shaders/testsupport/GPUEvaluation.h"
#include "testsupport/CommaLocale.h"

namespace QV::Shaders {
namespace CShaderProgramsInlineHelpersTests {

using NoiseModels::Smoothstep;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using QV::Math::CVector4;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;

constexpr double kPI = 3.141592653589793;

// Keeps every value set, by uniform name.
class CValueProgram final : public IShaderProgram {
 public:
  void UniformMatrix2f(const std::string&, const QV::Math::CMatrix2<float>&) override {}
  void UniformMatrix4f(const std::string& name, const CMatrix4<float>& value) override { matrices[name] = value; }
  void Uniform1f(const std::string& name, float value) override { floats[name] = value; }
  void Uniform2f(const std::string& name, const CVector2<float>& value) override { vectors[name] = value; }
  void Uniform4f(const std::string&, const CVector4<float>&) override {}
  void Uniform1i(const std::string&, int) override {}
  void Uniform2i(const std::string&, const QV::Math::CIVector2<int>&) override {}
  void Uniform4i(const std::string&, const QV::Math::CIVector4<int>&) override {}
  void RequiredSamplerTextureTemplate(const std::string&, const QV::Graphics::CTextureTemplate&) override {}
  void Blending(const QV::Graphics::sBlending& blending) override { m_blending = blending; }
  const QV::Graphics::sBlending& Blending() const override { return m_blending; }
  void ColorMask(const QV::Graphics::sColorMask&) override {}

  std::size_t Count() const { return matrices.size() + floats.size() + vectors.size(); }

  std::map<std::string, CMatrix4<float>> matrices;
  std::map<std::string, float> floats;
  std::map<std::string, CVector2<float>> vectors;
  QV::Graphics::sBlending m_blending;
};

// Where a texture-matrix maps the point (x, y, 0, 1).
CVector2<float> Map(const CMatrix4<float>& m, float x, float y) {
  const CVector4<float> p = m * CVector4<float>(x, y, 0.0f, 1.0f);
  return CVector2<float>(p.x, p.y);
}

double ACosPolynomial(int order, double in) {
  const double x = std::fabs(std::clamp(in, -1.0, 1.0));
  double p = 0.0;
  switch (order) {
    case 3:
      p = ((-0.018823635069382449 * x + 0.074773789639484223) * x - 0.21253291899190285) * x;
      break;
    case 2:
      p = (0.046887774236182234 * x - 0.20347053865798365) * x;
      break;
    default:
      p = -0.15658276442180141 * x;
      break;
  }
  const double res = (p + 1.5707963267948966) * std::sqrt(1.0 - x);
  return in >= 0.0 ? res : kPI - res;
}

double ATanPolynomial(double x) {
  const double a = std::fabs(x);
  const double t0 = a < 1.0 ? a : 1.0 / a;
  const double t1 = t0 * t0;
  const double poly = ((0.087292946518897740 * t1 - 0.30189478312144946) * t1 + 1.0) * t0;
  const double r = a < 1.0 ? poly : kPI / 2 - poly;
  return x < 0.0 ? -r : r;
}

// ---- Texts

TEST(CShaderProgramsInlineHelpers, SmoothstepStatements) {
  const std::string both = CShaderPrograms::InlineSmoothstepString(0.2f, 0.8f, "x", "r").Text();
  EXPECT_EQ(both, "    float r = clamp((1.66667 * x) - 0.333333, 0.0, 1.0);\n    r *= r * (3.0 - (2.0 * r));\n");
  // A zero lower edge folds into a single product.
  EXPECT_EQ(CShaderPrograms::InlineSmoothstepString(0.0f, 0.5f, "x", "r").Text(),
            "    float r = clamp(x * 2.0, 0.0, 1.0);\n    r *= r * (3.0 - (2.0 * r));\n");
  EXPECT_EQ(CShaderPrograms::InlineSmoothstepString(0.0f, std::string("uHigh"), "x", "r").Text(),
            "    float r = clamp(x / uHigh, 0.0, 1.0);\n    r *= r * (3.0 - (2.0 * r));\n");
  EXPECT_EQ(CShaderPrograms::InlineSmoothstepString(std::string("uLow"), 0.0f, "x", "r").Text(),
            "    float r = clamp((uLow - x) / uLow, 0.0, 1.0);\n    r *= r * (3.0 - (2.0 * r));\n");
  EXPECT_EQ(CShaderPrograms::InlineSmoothstepOptimizedString("uLow", "uInverse", "x", "r").Text(),
            "    float r = clamp((x - uLow) * uInverse, 0.0, 1.0);\n    r *= r * (3.0 - (2.0 * r));\n");
  // Expressions are bracketed where they are operands.
  EXPECT_EQ(CShaderPrograms::InlineSmoothstepString(std::string("a + b"), std::string("c"), "v.x - w", "r").Text(),
            "    float r = clamp(((v.x - w) - (a + b)) / (c - (a + b)), 0.0, 1.0);\n    r *= r * (3.0 - (2.0 * r));\n");
}

TEST(CShaderProgramsInlineHelpers, EqualNumericEdgesGiveATextTheDeviceRefuses) {
  CLogCapture log;
  const CSource text = CShaderPrograms::InlineSmoothstepString(0.4f, 0.4f, "x", "r");
  EXPECT_FALSE(text.IsValid());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(CShaderPrograms::InlineSmoothstepString(0.3f, 0.4f, "x", "r").IsValid());
}

TEST(CShaderProgramsInlineHelpers, NumbersDoNotFollowTheProcessLocale) {
  std::string reason;
  const std::string comma = QV::Testing::CommaLocaleName(&reason);
  ASSERT_FALSE(comma.empty()) << reason;
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, comma.c_str());
  const std::string text = CShaderPrograms::InlineSmoothstepString(0.25f, 0.75f, "x", "r").Text();
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(text, "    float r = clamp((2.0 * x) - 0.5, 0.0, 1.0);\n    r *= r * (3.0 - (2.0 * r));\n");
}

TEST(CShaderProgramsInlineHelpers, ArcCosineOrders) {
  const CSource& first = CShaderPrograms::FragmentShaderFunctionACos(1);
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionACos(0), &first);
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionACos(5), &first);
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionACos(-2), &first);
  EXPECT_NE(CShaderPrograms::FragmentShaderFunctionACos(2).Text(), first.Text());
  EXPECT_NE(CShaderPrograms::FragmentShaderFunctionACos(3).Text(),
            CShaderPrograms::FragmentShaderFunctionACos(2).Text());
  for (int order : {1, 2, 3})
    EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionACos(order).Text().rfind("float acosine(float inX)", 0), 0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionASin().Text().rfind("float asine(float inX)", 0), 0u);
  const std::string atan = CShaderPrograms::FragmentShaderFunctionATan().Text();
  EXPECT_EQ(atan.rfind("float atangentPositive(float x)", 0), 0u);
  EXPECT_NE(atan.find("float atangent(float x)"), std::string::npos);
}

TEST(CShaderProgramsInlineHelpers, AnisotropicEdgesSmallerFirst) {
  CValueProgram program;
  IShaderProgram* slot = &program;
  CShaderPrograms::SetAnisotropicSmoothingEdgesUniform(slot, CVector2<float>(0.8f, 0.2f));
  EXPECT_EQ(program.vectors["uEdges"], CVector2<float>(0.2f, 0.8f));
  CShaderPrograms::SetAnisotropicSmoothingEdgesUniform(slot, CVector2<float>(0.1f, 0.3f));
  EXPECT_EQ(program.vectors["uEdges"], CVector2<float>(0.1f, 0.3f));
  IShaderProgram* empty = nullptr;
  CShaderPrograms::SetAnisotropicSmoothingEdgesUniform(empty, CVector2<float>(0.8f, 0.2f));
}

TEST(CShaderProgramsInlineHelpers, SquiggleUniforms) {
  struct sCase {
    int basedOn;
    float k;  // the scale the matrix must carry for scale 2
    bool shifted, second, shift, mix;
  };
  const sCase cases[] = {
      {0, 2.0f, true, false, false, false},  {1, 2.0f, true, false, false, false},
      {2, 2.5f, true, false, false, false},  {3, 12.0f, true, false, false, false},
      {4, 12.0f, true, true, false, true},   {5, 12.0f, false, false, true, false},
      {6, 12.0f, false, false, true, false},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.basedOn);
    CValueProgram program;
    IShaderProgram* slot = &program;
    CShaderPrograms::SetCommonSquiggleUniforms(slot, static_cast<ESquiggleBasedOn>(c.basedOn), 2.0f, 0.1f, 0.7f, 3.0f,
                                               0.4f, 64, 64);
    ASSERT_EQ(program.matrices.count("uModelViewProjectionTextureMatrix0"), 1u);
    const CMatrix4<float>& m0 = program.matrices["uModelViewProjectionTextureMatrix0"];
    // A square image: the centre moves only by the shift, and one unit becomes k.
    const float shift = c.shifted ? 0.1f : 0.0f;
    const CVector2<float> centre = Map(m0, 0.5f, 0.5f);
    EXPECT_NEAR(centre.x, 0.5f + shift, 1e-6f);
    EXPECT_NEAR(centre.y, 0.5f + shift, 1e-6f);
    EXPECT_NEAR(Map(m0, 1.5f, 0.5f).x - centre.x, c.k, 1e-5f);
    EXPECT_NEAR(Map(m0, 0.5f, 1.5f).y - centre.y, c.k, 1e-5f);
    EXPECT_EQ(program.matrices.count("uModelViewProjectionTextureMatrix1"), c.second ? 1u : 0u);
    if (c.second) {
      EXPECT_NEAR(Map(program.matrices["uModelViewProjectionTextureMatrix1"], 1.5f, 0.5f).x - centre.x, c.k * 3.0f,
                  1e-4f);
    }
    EXPECT_EQ(program.floats["uAmplitude"], 0.7f);
    EXPECT_EQ(program.floats.count("uShift"), c.shift ? 1u : 0u);
    if (c.shift) {
      EXPECT_EQ(program.floats["uShift"], 0.1f);
    }
    EXPECT_EQ(program.floats.count("uCosineNoiseMix"), c.mix ? 1u : 0u);
    if (c.mix) {
      EXPECT_EQ(program.floats["uCosineNoiseMix"], 0.4f);
    }
  }
  // Aspect: a tall image narrows x, a wide one narrows y.
  CValueProgram tall, wide;
  IShaderProgram* slot = &tall;
  CShaderPrograms::SetCommonSquiggleUniforms(slot, ESquiggleBasedOn::SimplexNoise, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 50,
                                             100);
  slot = &wide;
  CShaderPrograms::SetCommonSquiggleUniforms(slot, ESquiggleBasedOn::SimplexNoise, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 100,
                                             50);
  EXPECT_NEAR(Map(tall.matrices["uModelViewProjectionTextureMatrix0"], 1.0f, 1.0f).x, 0.75f, 1e-6f);
  EXPECT_NEAR(Map(tall.matrices["uModelViewProjectionTextureMatrix0"], 1.0f, 1.0f).y, 1.0f, 1e-6f);
  EXPECT_NEAR(Map(wide.matrices["uModelViewProjectionTextureMatrix0"], 1.0f, 1.0f).x, 1.0f, 1e-6f);
  EXPECT_NEAR(Map(wide.matrices["uModelViewProjectionTextureMatrix0"], 1.0f, 1.0f).y, 0.75f, 1e-6f);

  // An empty slot does nothing; an image without area is refused with a line instead of dividing by zero.
  IShaderProgram* empty = nullptr;
  CShaderPrograms::SetCommonSquiggleUniforms(empty, ESquiggleBasedOn::SimplexNoise, 1, 0, 1, 1, 0, 10, 10);
  CValueProgram flat;
  slot = &flat;
  CLogCapture log;
  CShaderPrograms::SetCommonSquiggleUniforms(slot, ESquiggleBasedOn::SimplexNoise, 1, 0, 1, 1, 0, 10, 0);
  CShaderPrograms::SetCommonSquiggleUniforms(slot, ESquiggleBasedOn::SimplexNoise, 1, 0, 1, 1, 0, 0, 10);
  EXPECT_EQ(flat.Count(), 0u);
  EXPECT_EQ(log.Lines().size(), 2u);
}

// ---- On the device

class CShaderProgramsInlineHelpersGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsInlineHelpersGPU, EveryTextCompiles) {
  for (int order : {1, 2, 3}) {
    CSource text;
    text << CShaderPrograms::FragmentShaderFunctionACos(order) << CShaderPrograms::FragmentShaderFunctionASin()
         << CShaderPrograms::FragmentShaderFunctionATan()
         << CShaderPrograms::FragmentShaderFunctionRecomputeTextureCoordinateAroundCenterCoordinate();
    EXPECT_TRUE(QV::Testing::CompilesOnDevice(text.Text())) << order;
  }
}

TEST_F(CShaderProgramsInlineHelpersGPU, ArcFunctionsAgreeWithTheirPolynomials) {
  const std::vector<Texel> inputs = {{-1.5f, -1.0f, -0.9f, -0.5f},
                                     {-0.1f, 0.0f, 0.1f, 0.5f},
                                     {0.7f, 0.99f, 1.0f, 1.2f},
                                     {0.3f, -0.3f, 0.95f, -0.999f}};
  for (int order : {1, 2, 3}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionACos(order).Text() +
                  CShaderPrograms::FragmentShaderFunctionASin().Text();
    e.body = "result = vec4(acosine(in0.x), acosine(in0.y), acosine(in0.z), acosine(in0.w));";
    auto polynomial = [order](const Texel& t, const Texel&) {
      return Expected{ACosPolynomial(order, t[0]), ACosPolynomial(order, t[1]), ACosPolynomial(order, t[2]),
                      ACosPolynomial(order, t[3])};
    };
    EXPECT_TRUE(MatchesReference(e, inputs, polynomial, 3e-6)) << order;
    // Within the approximation's own error of the true arc cosine.
    const double bound[] = {0.0, 0.0091, 0.00083, 0.00009};
    EXPECT_TRUE(MatchesReference(
        e, inputs,
        [](const Texel& t, const Texel&) {
          Expected out{};
          for (int i = 0; i < 4; ++i) out[i] = std::acos(std::clamp(double(t[i]), -1.0, 1.0));
          return out;
        },
        bound[order]))
        << order;
    e.body = "result = vec4(asine(in0.x), asine(in0.y), asine(in0.z), asine(in0.w));";
    EXPECT_TRUE(MatchesReference(
        e, inputs,
        [order](const Texel& t, const Texel&) {
          Expected out{};
          for (int i = 0; i < 4; ++i) out[i] = kPI / 2 - ACosPolynomial(order, t[i]);
          return out;
        },
        3e-6))
        << order;
  }
  // The ends: exactly 0 and pi for every order.
  for (int order : {1, 2, 3}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionACos(order).Text();
    e.body = "result = vec4(acosine(1.0), acosine(-1.0), acosine(2.0), acosine(-7.0));";
    EXPECT_TRUE(MatchesReference(
        e, {{0, 0, 0, 0}},
        [](const Texel&, const Texel&) {
          return Expected{0, kPI, 0, kPI};
        },
        1e-6));
  }
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionATan().Text();
  e.body = "result = vec4(atangent(in0.x), atangent(in0.y), atangent(in0.z), atangentPositive(abs(in0.w)));";
  const std::vector<Texel> tangents = {
      {0.0f, 1.0f, -1.0f, 0.5f}, {-0.3f, 2.0f, -20.0f, 1000.0f}, {0.999f, 1.001f, -0.01f, 7.0f}};
  EXPECT_TRUE(MatchesReference(
      e, tangents,
      [](const Texel& t, const Texel&) {
        return Expected{ATanPolynomial(t[0]), ATanPolynomial(t[1]), ATanPolynomial(t[2]),
                        ATanPolynomial(std::fabs(t[3]))};
      },
      3e-6));
  EXPECT_TRUE(MatchesReference(
      e, tangents,
      [](const Texel& t, const Texel&) {
        return Expected{std::atan(t[0]), std::atan(t[1]), std::atan(t[2]), std::atan(std::fabs(t[3]))};
      },
      0.00136));
}

TEST_F(CShaderProgramsInlineHelpersGPU, Remapping) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionRecomputeTextureCoordinateAroundCenterCoordinate().Text();
  e.body = "result.xy = recomputeTextureCoordinateAroundCenterCoordinate(in0.xy, in0.zw);";
  const std::vector<Texel> inputs = {{0.0f, 1.0f, 0.5f, 0.5f}, {0.25f, 0.75f, 0.5f, 0.5f}, {0.3f, 0.3f, 0.3f, 0.6f},
                                     {0.1f, 0.9f, 0.2f, 0.8f}, {-0.5f, 1.5f, 0.4f, 0.4f},  {0.6f, 0.0f, 0.25f, 0.75f},
                                     {0.5f, 0.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.3f}};
  EXPECT_TRUE(MatchesReference(
      e, inputs,
      [](const Texel& in, const Texel&) {
        Expected out{};
        for (int i = 0; i < 2; ++i) {
          const double t = std::clamp(double(in[i]), 0.0, 1.0);
          const double c = in[i + 2];
          out[i] = t >= c ? 0.5 * (1.0 + (t - c) / (1.0 - c)) : t * (0.5 / c);
        }
        return out;
      },
      1e-6, 2));
}

TEST_F(CShaderProgramsInlineHelpersGPU, SmoothstepsAgreeWithSmoothstep) {
  std::vector<Texel> inputs;
  for (int i = -2; i <= 12; ++i) inputs.push_back({i / 10.0f, 0.2f, 0.8f, 0.0f});
  auto reference = [](double e0, double e1) {
    return [e0, e1](const Texel& t, const Texel&) { return Expected{Smoothstep(e0, e1, t[0]), 0, 0, 0}; };
  };
  struct sCase {
    CSource text;
    double e0, e1;
  };
  const sCase cases[] = {
      {CShaderPrograms::InlineSmoothstepString(0.2f, 0.8f, "in0.x", "r"), 0.2, 0.8},
      {CShaderPrograms::InlineSmoothstepString(0.0f, 0.8f, "in0.x", "r"), 0.0, 0.8},
      {CShaderPrograms::InlineSmoothstepString(0.9f, 0.1f, "in0.x", "r"), 0.9, 0.1},
      {CShaderPrograms::InlineSmoothstepString(std::string("in0.y"), 0.8f, "in0.x", "r"), 0.2, 0.8},
      {CShaderPrograms::InlineSmoothstepString(std::string("in0.z"), 0.0f, "in0.x", "r"), 0.8, 0.0},
      {CShaderPrograms::InlineSmoothstepString(0.2f, std::string("in0.z"), "in0.x", "r"), 0.2, 0.8},
      {CShaderPrograms::InlineSmoothstepString(0.0f, std::string("in0.z"), "in0.x", "r"), 0.0, 0.8},
      // Expression operands keep their meaning (in0.w is 0).
      {CShaderPrograms::InlineSmoothstepString(std::string("in0.w + in0.y"), std::string("in0.z - in0.w"),
                                               "in0.x - in0.w", "r"),
       0.2, 0.8},
      {CShaderPrograms::InlineSmoothstepOptimizedString("in0.y", "1.0 / (in0.z - in0.y)", "in0.x", "r"), 0.2, 0.8},
  };
  for (const sCase& c : cases) {
    GPUEvaluation e;
    e.body = c.text.Text() + "    result.x = r;";
    // Folded numeric edges carry the text's six significant digits.
    EXPECT_TRUE(MatchesReference(e, inputs, reference(c.e0, c.e1), 2e-5, 1)) << c.text.Text();
  }
}

}  // namespace CShaderProgramsInlineHelpersTests
}  // namespace QV::Shaders
