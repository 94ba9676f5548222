#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/CSource.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsStructureTensorTests {

using QV::Foundation::CLogCapture;
using QV::Testing::CompilesOnDevice;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;
using ESource = CStructureTensorSobel::ESource;

// ---- CPU references in double precision ------------------------------------------------------------------

struct sVec2 {
  double x, y;
};

// The minor eigenvector of [[E, F], [F, G]] from the angle of the major axis, 0.5 atan2(2F, E - G), with the
// sign the GLSL function chooses: a positive y when E >= G, a negative x otherwise; (0, 1) for a zero or
// isotropic tensor or a trace that is not positive.
sVec2 MinorEigenvector(double e, double g, double f) {
  if (!(e + g > 0.0)) return {0.0, 1.0};
  const double d = 0.5 * (e - g);
  if (std::hypot(d, f) == 0.0) return {0.0, 1.0};
  const double theta = 0.5 * std::atan2(2.0 * f, e - g);
  sVec2 minor{-std::sin(theta), std::cos(theta)};
  const bool flip = d >= 0.0 ? minor.y < 0.0 : minor.x > 0.0;
  if (flip) minor = {-minor.x, -minor.y};
  return minor;
}

// (larger, smaller) eigenvalue, the smaller never negative; (0, 0) unless the trace is positive.
sVec2 Eigenvalues(double e, double g, double f) {
  if (!(e + g > 0.0)) return {0.0, 0.0};
  const double b = 0.5 * (e + g);
  const double r = std::hypot(0.5 * (e - g), f);
  return {b + r, std::max(0.0, b - r)};
}

double Anisotropy(double e, double g, double f) {
  const sVec2 l = Eigenvalues(e, g, f);
  return std::max(0.0, (l.x - l.y) / std::max(l.x + l.y, 0.000001));
}

// Tensors of the edge cases and of random gradient neighbourhoods (thin ones, isotropic ones, large and
// small magnitudes), as texels (E, G, F, 0).
std::vector<Texel> Tensors() {
  std::vector<Texel> tensors = {
      {1, 0, 0, 0},  {0, 1, 0, 0},  {1, 1, 1, 0},        {0, 0, 0, 0}, {1, 1, 0, 0}, {4, 1, 2, 0},
      {1, 4, -2, 0}, {1, 4, 2, 0},  {0.5, 0.5, -0.5, 0}, {2, 3, 0, 0}, {3, 2, 0, 0}, {1e-4f, 2e-4f, 1e-4f, 0},
      {9, 1, 3, 0},  {-1, 0, 0, 0}, {0, 0, 1, 0},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> gradient(-2.0f, 2.0f);
  for (int n = 0; n < 120; ++n) {
    // A tensor is a sum of outer products of gradients; one gradient gives a thin (rank one) tensor.
    const int samples = 1 + n % 4;
    float e = 0.0f, g = 0.0f, f = 0.0f;
    for (int s = 0; s < samples; ++s) {
      const float gx = gradient(random);
      const float gy = gradient(random);
      e += gx * gx;
      g += gy * gy;
      f += gx * gy;
    }
    tensors.push_back({e, g, f, 0.0f});
  }
  return tensors;
}

const std::string& Minor() {
  static const std::string text =
      CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(false).Text();
  return text;
}

// ---- Texts ----------------------------------------------------------------------------------------------------

class CShaderProgramsStructureTensorTest : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsStructureTensorTest, ReaderTextsAreWrittenStepByStep) {
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionReadEigenvector(true, true, false, "0", "").Text(),
            "vec2 readMinorEigenvector(sampler2D img0, vec2 coord)\n{\n"
            "    vec3 egf = texture(img0, coord).xyz;\n"
            "    vec2 eigenvector = structureTensorToMinorEigenvector(egf);\n"
            "    return eigenvector;\n}\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionReadEigenvector(false, false, true, "1", "").Text(),
            "vec2 readMajorEigenvector(sampler2D img1, vec2 coord)\n{\n"
            "    vec2 eigenvector = texture(img1, coord).xy;\n"
            "    eigenvector = (2.0 * eigenvector) - 1.0;\n"
            "    eigenvector = vec2(-eigenvector.y, eigenvector.x);\n"
            "    float delta = 1.0 / max(abs(eigenvector.x), abs(eigenvector.y));\n"
            "    eigenvector *= delta;\n"
            "    return eigenvector;\n}\n");
  const std::string named =
      CShaderPrograms::FragmentShaderFunctionReadEigenvector(true, true, false, "2", "flow").Text();
  EXPECT_EQ(named.rfind("vec2 flow(sampler2D img2, vec2 coord)\n", 0), 0u);
}

TEST_F(CShaderProgramsStructureTensorTest, ReadNextTextsDeclareTheirParameters) {
  const std::string single =
      CShaderPrograms::FragmentShaderFunctionReadNextEigenvector(true, 1, false, false, "0").Text();
  EXPECT_EQ(single.rfind("vec2 readNextMinorEigenvector(sampler2D img0, vec2 textureCoordinate, "
                         "vec2 previousEigenvector)\n{\n",
                         0),
            0u);
  EXPECT_EQ(single.find("invTextureDimensions"), std::string::npos);

  const std::string midpoint =
      CShaderPrograms::FragmentShaderFunctionReadNextEigenvector(false, 2, true, true, "1").Text();
  EXPECT_EQ(midpoint.rfind("\nvec2 readNextMajorEigenvector(sampler2D img1, vec2 textureCoordinate, "
                           "vec2 invTextureDimensions, vec2 previousEigenvector, out float cosTheta, "
                           "mat2 matrixForEigenvector)\n{\n",
                           0),
            0u);
  EXPECT_NE(midpoint.find("readMajorEigenvector(img1, textureCoordinate) * matrixForEigenvector;"), std::string::npos);
  EXPECT_NE(midpoint.find("rungaKuttaInvTextureDimensions = 0.5 * invTextureDimensions;"), std::string::npos);
}

TEST_F(CShaderProgramsStructureTensorTest, PackingAndConstantTexts) {
  const std::string packed = CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(true).Text();
  EXPECT_NE(packed.find("eigenvector = (0.5 * eigenvector) + 0.5;"), std::string::npos);
  EXPECT_EQ(Minor().find("0.5 * eigenvector) + 0.5"), std::string::npos);
  // Constant texts are one object for the life of the library.
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionStructureTensorToEigenvalues(),
            &CShaderPrograms::FragmentShaderFunctionStructureTensorToEigenvalues());
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionStructureTensorAnisotropy(),
            &CShaderPrograms::FragmentShaderFunctionStructureTensorAnisotropy());
  // The strength is a float literal of the text.
  EXPECT_NE(CShaderPrograms::FragmentShaderFunctionPerturbStructureTensor(2.0f, "3").Text().find("((2.0 * noise)"),
            std::string::npos);
}

TEST_F(CShaderProgramsStructureTensorTest, EveryTextCompilesOnTheDevice) {
  const std::string minor = Minor();
  const std::string packed = CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(true).Text();
  EXPECT_TRUE(CompilesOnDevice(minor));
  EXPECT_TRUE(CompilesOnDevice(packed));
  EXPECT_TRUE(CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionStructureTensorToEigenvalues().Text() +
                               CShaderPrograms::FragmentShaderFunctionStructureTensorAnisotropy().Text()));
  EXPECT_TRUE(
      CompilesOnDevice(minor + CShaderPrograms::FragmentShaderFunctionPerturbStructureTensor(0.75f, "1").Text()));

  for (const char* suffix : {"0", "1"}) {
    for (int flags = 0; flags < 8; ++flags) {
      const bool minorKind = flags & 1, tensor = flags & 2, normalize = flags & 4;
      const std::string reader =
          CShaderPrograms::FragmentShaderFunctionReadEigenvector(minorKind, tensor, normalize, suffix, "").Text();
      const std::string named =
          CShaderPrograms::FragmentShaderFunctionReadEigenvector(minorKind, tensor, normalize, suffix, "flowRead")
              .Text();
      EXPECT_TRUE(CompilesOnDevice(minor + reader + named)) << flags << " " << suffix;
      for (int next = 0; next < 8; ++next) {
        const int order = (next & 1) ? 2 : 1;
        const std::string readNext =
            CShaderPrograms::FragmentShaderFunctionReadNextEigenvector(minorKind, order, next & 2, next & 4, suffix)
                .Text();
        EXPECT_TRUE(CompilesOnDevice(minor + reader + readNext)) << flags << " " << next << " " << suffix;
      }
    }
  }
}

TEST(CShaderProgramsStructureTensorHelpersTest, SobelReadFunctionNames) {
  struct sCase {
    EColorSpace colorSpace;
    int source;
    const char* name;
  };
  const sCase cases[] = {
      {EColorSpace::SRGB, 0, "rgbTo"},
      {EColorSpace::SRGB, 1, "rgbToLab"},
      {EColorSpace::SRGB, 2, "rgbToLab"},
      {EColorSpace::SRGB, 3, "rgbToLab"},
      {EColorSpace::SRGB, 4, "rgbToLab"},
      {EColorSpace::SRGB, 5, "rgbToLuv"},
      {EColorSpace::SRGB, 6, "rgbToIPT"},
      {EColorSpace::SRGB, 7, "rgbToICtCp"},
      {EColorSpace::SRGB, 8, "rgbToICtCp"},
      {EColorSpace::SRGB, 9, "rgbTo"},
      {EColorSpace::SRGB, -1, "rgbTo"},
      {EColorSpace::DisplayP3, 6, "displayP3ToIPT"},
      {EColorSpace::DisplayP3, 1, "displayP3ToLab"},
      {EColorSpace::DisplayP3, 0, "displayP3To"},
      {static_cast<EColorSpace>(7), 5, "displayP3ToLuv"},
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CShaderPrograms::StructureTensorSobelReadFunc(c.colorSpace, static_cast<ESource>(c.source)).Text(),
              c.name)
        << c.source;
}

TEST(CShaderProgramsStructureTensorHelpersTest, TauRScalesWithTheSquareOfTheReduction) {
  EXPECT_EQ(CShaderPrograms::ScaleStructureTensorTauR(0.001f, 1024, 512), 0.004f);
  EXPECT_EQ(CShaderPrograms::ScaleStructureTensorTauR(0.0013f, 777, 777), 0.0013f);
  EXPECT_FLOAT_EQ(CShaderPrograms::ScaleStructureTensorTauR(0.002f, 1000, 3000), 0.002f / 9.0f);
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::ScaleStructureTensorTauR(0.001f, 1024, 0), 0.001f);
  EXPECT_EQ(CShaderPrograms::ScaleStructureTensorTauR(0.001f, -4, 2), 0.001f);
  EXPECT_EQ(log.Count("must be positive"), 2);
}

// ---- Values on the device ------------------------------------------------------------------------------------

TEST_F(CShaderProgramsStructureTensorTest, MinorEigenvectorMatchesTheReference) {
  GPUEvaluation e;
  e.functions = Minor();
  e.body = "result = vec4(structureTensorToMinorEigenvector(in0.xyz), 0.0, 0.0);";
  EXPECT_TRUE(MatchesReference(
      e, Tensors(),
      [](const Texel& in, const Texel&) {
        const sVec2 m = MinorEigenvector(in[0], in[1], in[2]);
        return Expected{m.x, m.y, 0, 0};
      },
      2e-5, 2));

  // Packed, the edge cases of a horizontal and a vertical gradient and of no gradient.
  e.functions = CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(true).Text();
  e.body = "result = vec4(structureTensorToMinorEigenvector(in0.xyz), 0.0, 0.0);";
  const std::vector<Texel> edges = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}};
  const std::vector<Expected> packed = {{0.5, 1.0, 0, 0},
                                        {0.0, 0.5, 0, 0},
                                        {0.5, 1.0, 0, 0},
                                        {0.5, 1.0, 0, 0},
                                        {0.5 - 0.5 / std::sqrt(2.0), 0.5 + 0.5 / std::sqrt(2.0), 0, 0}};
  for (std::size_t i = 0; i < edges.size(); ++i)
    EXPECT_TRUE(MatchesReference(
        e, {edges[i]}, [&](const Texel&, const Texel&) { return packed[i]; }, 1e-6, 2))
        << i;
}

TEST_F(CShaderProgramsStructureTensorTest, MinorEigenvectorIsAUnitEigenvectorOfTheSmallerEigenvalue) {
  // Independent of the sign convention: (T - l2 I) m = 0 and |m| = 1.
  GPUEvaluation e;
  e.functions = Minor();
  e.body =
      "vec2 m = structureTensorToMinorEigenvector(in0.xyz);\n"
      "result = vec4(m, length(m), 0.0);";
  std::vector<Texel> inputs;
  for (const Texel& t : Tensors())
    if (t[0] + t[1] > 0.0f && std::hypot(0.5 * (t[0] - t[1]), t[2]) > 0.0) inputs.push_back(t);
  std::vector<Texel> results;
  ASSERT_TRUE(QV::Testing::EvaluateOnGPU(e, inputs, results));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const double E = inputs[i][0], G = inputs[i][1], F = inputs[i][2];
    const double l2 = 0.5 * (E + G) - std::hypot(0.5 * (E - G), F);
    const double scale = std::max(1.0, E + G);
    EXPECT_NEAR(results[i][2], 1.0, 1e-5) << i;
    EXPECT_NEAR(((E - l2) * results[i][0] + F * results[i][1]) / scale, 0.0, 2e-5) << i;
    EXPECT_NEAR((F * results[i][0] + (G - l2) * results[i][1]) / scale, 0.0, 2e-5) << i;
  }
}

TEST_F(CShaderProgramsStructureTensorTest, EigenvaluesAndAnisotropyMatchTheReference) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionStructureTensorToEigenvalues().Text() +
                CShaderPrograms::FragmentShaderFunctionStructureTensorAnisotropy().Text();
  e.body = "result = vec4(structureTensorToEigenvalues(in0.xyz), structureTensorAnisotropy(in0.xyz), 0.0);";
  EXPECT_TRUE(MatchesReference(
      e, Tensors(),
      [](const Texel& in, const Texel&) {
        const sVec2 l = Eigenvalues(in[0], in[1], in[2]);
        return Expected{l.x, l.y, Anisotropy(in[0], in[1], in[2]), 0};
      },
      1e-4, 3));

  // The edge cases exactly: a thin tensor, an isotropic one, none.
  const std::vector<Texel> edges = {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}};
  const std::vector<Expected> expected = {{1, 0, 1, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}};
  for (std::size_t i = 0; i < edges.size(); ++i)
    EXPECT_TRUE(MatchesReference(
        e, {edges[i]}, [&](const Texel&, const Texel&) { return expected[i]; }, 0.0, 3))
        << i;
}

TEST_F(CShaderProgramsStructureTensorTest, ReadersTurnAndNormaliseTheDirection) {
  // From a tensor texture: all four forms against the reference.
  for (int flags = 0; flags < 4; ++flags) {
    const bool minor = flags & 1, normalize = flags & 2;
    GPUEvaluation e;
    e.functions =
        Minor() + CShaderPrograms::FragmentShaderFunctionReadEigenvector(minor, true, normalize, "0", "read").Text();
    e.body = "result = vec4(read(img0, vTexture0), 0.0, 0.0);";
    EXPECT_TRUE(MatchesReference(
        e, Tensors(),
        [=](const Texel& in, const Texel&) {
          sVec2 v = MinorEigenvector(in[0], in[1], in[2]);
          if (!minor) v = {-v.y, v.x};
          if (normalize) {
            const double m = std::max(std::fabs(v.x), std::fabs(v.y));
            v = {v.x / m, v.y / m};
          }
          return Expected{v.x, v.y, 0, 0};
        },
        2e-5, 2))
        << flags;
  }

  // From a packed direction texture: (0.5, 1.0) is (0, 1), whose major direction is (-1, 0); (1.0, 0.75) is
  // (1, 0.5), major (-0.5, 1), already normalised to its larger component.
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionReadEigenvector(false, false, true, "0", "").Text();
  e.body = "result = vec4(readMajorEigenvector(img0, vTexture0), 0.0, 0.0);";
  const std::vector<Texel> packed = {{0.5f, 1.0f, 0, 0}, {1.0f, 0.75f, 0, 0}, {0.75f, 0.25f, 0, 0}};
  const std::vector<Expected> expected = {{-1.0, 0.0, 0, 0}, {-0.5, 1.0, 0, 0}, {1.0, 1.0, 0, 0}};
  for (std::size_t i = 0; i < packed.size(); ++i)
    EXPECT_TRUE(MatchesReference(
        e, {packed[i]}, [&](const Texel&, const Texel&) { return expected[i]; }, 1e-6, 2))
        << i;
}

TEST_F(CShaderProgramsStructureTensorTest, ReadNextKeepsTheSideOfThePreviousStep) {
  // in0: the tensor; in1: the previous direction. A midpoint step with zero texel size reads the same texel
  // twice, so both orders have the same reference. The matrix is a quarter-plus turn applied as row vector
  // times matrix.
  std::vector<Texel> tensors = Tensors();
  std::vector<Texel> previous;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
  for (std::size_t i = 0; i < tensors.size(); ++i) {
    const float a = angle(random);
    previous.push_back({std::cos(a), std::sin(a), 0, 0});
  }
  // The edge case: a read direction (-1, 0) after a step (1, 0).
  tensors.push_back({0, 1, 0, 0});
  previous.push_back({1, 0, 0, 0});

  const float c = std::cos(0.3f), s = std::sin(0.3f);
  auto number = [](float value) { return QV::Graphics::CSource::FormatFloat(value); };
  for (int form = 0; form < 16; ++form) {
    const bool midpoint = form & 1, cosTheta = form & 2, matrix = form & 4, minor = !(form & 8);
    GPUEvaluation e;
    e.functions =
        Minor() + CShaderPrograms::FragmentShaderFunctionReadEigenvector(minor, true, false, "0", "").Text() +
        CShaderPrograms::FragmentShaderFunctionReadNextEigenvector(minor, midpoint ? 2 : 1, cosTheta, matrix, "0")
            .Text();
    std::string call = minor ? "readNextMinorEigenvector(img0, vTexture0" : "readNextMajorEigenvector(img0, vTexture0";
    if (midpoint) call += ", vec2(0.0)";
    call += ", in1.xy";
    if (cosTheta) call += ", cosine";
    if (matrix) call += ", mat2(" + number(c) + ", " + number(s) + ", " + number(-s) + ", " + number(c) + ")";
    call += ")";
    e.body = "float cosine = -2.0;\nvec2 next = " + call + ";\nresult = vec4(next, cosine, 0.0);";
    // The last pair is the edge case of the minor direction; across it the major one is perpendicular to the
    // previous step, where the side is undecided.
    const std::size_t count = minor ? tensors.size() : tensors.size() - 1;
    EXPECT_TRUE(MatchesReference(
        e, std::vector<Texel>(tensors.begin(), tensors.begin() + count),
        [=](const Texel& in, const Texel& prev) {
          sVec2 v = MinorEigenvector(in[0], in[1], in[2]);
          if (!minor) v = {-v.y, v.x};
          if (matrix) v = {v.x * c + v.y * s, -v.x * s + v.y * c};  // (v * M) with columns (c, s), (-s, c)
          double dot = v.x * prev[0] + v.y * prev[1];
          if (dot < 0.0) {
            v = {-v.x, -v.y};
            dot = -dot;
          }
          return Expected{v.x, v.y, cosTheta ? dot : -2.0, 0};
        },
        5e-5, 3, std::vector<Texel>(previous.begin(), previous.begin() + count)))
        << form;
  }
}

TEST_F(CShaderProgramsStructureTensorTest, PerturbationTurnsTheMinorDirectionAndKeepsTheTrace) {
  // in0.a: the noise; in1: the tensor.
  const float strength = 1.5f;
  std::vector<Texel> noise;
  std::vector<Texel> tensors;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (const Texel& t : Tensors()) {
    if (!(t[0] + t[1] >= 0.0f)) continue;  // a trace below 0 is no tensor
    noise.push_back({0, 0, 0, tensors.size() % 5 == 0 ? 0.5f : unit(random)});
    tensors.push_back(t);
  }
  GPUEvaluation e;
  e.functions = Minor() + CShaderPrograms::FragmentShaderFunctionPerturbStructureTensor(strength, "0").Text();
  e.body = "result = vec4(perturbStructureTensor(img0, vTexture0, in1.xyz), 0.0);";
  EXPECT_TRUE(MatchesReference(
      e, noise,
      [=](const Texel& n, const Texel& t) {
        const sVec2 m = MinorEigenvector(t[0], t[1], t[2]);
        const double k = strength * (static_cast<double>(n[3]) - 0.5);
        sVec2 turned{m.x - k * m.y, m.y + k * m.x};
        const double length = std::hypot(turned.x, turned.y);
        turned = {turned.x / length, turned.y / length};
        const double root = std::sqrt(static_cast<double>(t[0]) + t[1]);
        const sVec2 major{-root * turned.y, root * turned.x};
        return Expected{major.x * major.x, major.y * major.y, major.x * major.y, 0};
      },
      1e-4, 3, tensors));
}

}  // namespace CShaderProgramsStructureTensorTests
}  // namespace QV::Shaders
