#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/NoiseModels.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

using QV::Testing::CompilesOnDevice;
using QV::Testing::EvaluateOnGPU;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;

// ---- Double-precision models of the GLSL functions (the shared ones in NoiseModels.h)

using namespace NoiseModels;

double GlslMod(double x, double y) { return x - y * std::floor(x / y); }

std::array<double, 2> RGrad2(double px, double py, double rot) {
  double u = Permute(Permute(px) + py) * 0.0243902439 + rot;
  u = Fract(u) * 6.28318530718;
  return {std::cos(u), std::sin(u)};
}

double PSRNoise(double x, double y, double perx, double pery, double rot) {
  y += 0.001;
  const double u = x + y * 0.5, v = y;
  const double i0x = std::floor(u), i0y = std::floor(v);
  const double f0x = u - i0x, f0y = v - i0y;
  const double i1x = f0x > f0y ? 1.0 : 0.0, i1y = f0x > f0y ? 0.0 : 1.0;
  const double px[3] = {i0x - i0y * 0.5, 0, 0}, py[3] = {i0y, 0, 0};
  double cx[3] = {px[0], px[0] + i1x - i1y * 0.5, px[0] + 0.5};
  double cy[3] = {py[0], py[0] + i1y, py[0] + 1.0};
  double result = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double dx = x - cx[k], dy = y - cy[k];
    const double xw = GlslMod(cx[k], perx), yw = GlslMod(cy[k], pery);
    const std::array<double, 2> g = RGrad2(xw + 0.5 * yw, yw, rot);
    const double t = std::max(0.8 - (dx * dx + dy * dy), 0.0);
    result += Fourth(t) * (g[0] * dx + g[1] * dy);
  }
  return 11.0 * result;
}

// Points of a tiny image spread over a few lattice cells, away from exact lattice lines.
std::vector<Texel> Plane(float scale, float offset = 0.0f) {
  std::vector<Texel> points;
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i)
      points.push_back({offset + scale * (float(i) + 0.13f), offset + scale * (float(j) + 0.37f), 0.0f, 0.0f});
  return points;
}

// ---- Texts

TEST(CShaderProgramsNoise, TextsCarryTheirFunctionsInOrder) {
  const std::string misc = CShaderPrograms::FragmentShaderFunctionMiscNoise().Text();
  const char* helpers[] = {"vec3 mod289(vec3 x)", "vec2 mod289(vec2 x)", "float mod289(float x)",
                           "vec3 permute(vec3 x)", "float permute(float x)"};
  size_t at = 0;
  for (const char* name : helpers) {
    const size_t found = misc.find(name, at);
    ASSERT_NE(found, std::string::npos) << name;
    at = found;
  }
  const std::string snoise = CShaderPrograms::FragmentShaderFunctionSNoise2().Text();
  EXPECT_EQ(snoise.rfind(misc, 0), 0u);
  EXPECT_NE(snoise.find("float snoise(vec2 v)", misc.size()), std::string::npos);

  const std::string rgrad = CShaderPrograms::FragmentShaderFunctionRGrad2().Text();
  EXPECT_EQ(rgrad.rfind("vec2 rgrad2(vec2 p, float rot)", 0), 0u);
  EXPECT_EQ(rgrad.find("float permute("), std::string::npos);
  const std::string psr = CShaderPrograms::FragmentShaderFunctionPSRNoise().Text();
  EXPECT_EQ(psr.rfind(misc + "\n" + rgrad + "float psrnoise(vec2 pos, vec2 per, float rot)", 0), 0u);

  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionRand2D().Text().rfind("float rand2D(vec2 co)", 0), 0u);
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionRand3D().Text().rfind("float rand3D(vec3 co)", 0), 0u);
  for (bool invert : {false, true}) {
    const std::string dots = CShaderPrograms::FragmentShaderFunctionSparseDotNoise(invert).Text();
    EXPECT_EQ(dots.rfind("float sparseDotNoise2D(float x, float y, vec2 fractionalDotSize, float dotDensity)", 0), 0u);
    EXPECT_EQ(dots.find("float rand2D("), std::string::npos);
    EXPECT_NE(dots.find(invert ? "return 0.0;" : "return 1.0;"), std::string::npos) << dots;
    EXPECT_EQ(dots.find("1.0 - smoothstep") != std::string::npos, invert) << dots;
  }
}

// Constant texts are one object; composed ones are equal but independent.
TEST(CShaderProgramsNoise, ConstantAndComposedTexts) {
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionRand2D(), &CShaderPrograms::FragmentShaderFunctionRand2D());
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionMiscNoise(), &CShaderPrograms::FragmentShaderFunctionMiscNoise());
  QV::Graphics::CSource a = CShaderPrograms::FragmentShaderFunctionSNoise2();
  const QV::Graphics::CSource b = CShaderPrograms::FragmentShaderFunctionSNoise2();
  EXPECT_EQ(a.Text(), b.Text());
  a << "// changed\n";
  EXPECT_NE(a.Text(), b.Text());
  EXPECT_EQ(b.Text(), CShaderPrograms::FragmentShaderFunctionSNoise2().Text());
}

// ---- On the device

class CShaderProgramsNoiseGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsNoiseGPU, EveryTextCompiles) {
  const std::string rand2D = CShaderPrograms::FragmentShaderFunctionRand2D().Text();
  EXPECT_TRUE(CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionMiscNoise().Text()));
  EXPECT_TRUE(CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionSNoise2().Text()));
  EXPECT_TRUE(CompilesOnDevice(CShaderPrograms::FragmentShaderFunctionPSRNoise().Text()));
  EXPECT_TRUE(CompilesOnDevice(rand2D + CShaderPrograms::FragmentShaderFunctionRand3D().Text()));
  for (bool invert : {false, true})
    EXPECT_TRUE(CompilesOnDevice(rand2D + CShaderPrograms::FragmentShaderFunctionSparseDotNoise(invert).Text()));
}

TEST_F(CShaderProgramsNoiseGPU, SimplexNoiseMatchesTheModel) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionSNoise2().Text();
  e.body = "result = vec4(snoise(in0.xy), mod289(in0.x * 37.0), permute(floor(in0.y * 11.0)), 0.0);";
  std::vector<Texel> inputs = Plane(0.61f);
  const std::vector<Texel> far = Plane(0.83f, 40.0f);
  inputs.insert(inputs.end(), far.begin(), far.end());
  EXPECT_TRUE(MatchesReference(
      e, inputs,
      [](const Texel& in, const Texel&) {
        return Expected{SNoise(in[0], in[1]), Mod289(double(in[0] * 37.0f)), Permute(std::floor(double(in[1] * 11.0f))),
                        0.0};
      },
      2e-3, 3));
}

TEST_F(CShaderProgramsNoiseGPU, PeriodicNoiseMatchesTheModelAndRepeats) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionPSRNoise().Text();
  e.uniforms = "uniform float uRot;\n";
  e.setUniforms = [](QV::Graphics::IShaderProgram& program) { program.Uniform1f("uRot", 0.3f); };
  // The noise, the noise one period further along x and along y, and a lattice point's gradient. With an
  // even period along y a shift of the period moves the skewed lattice onto itself.
  e.body =
      "result = vec4(psrnoise(in0.xy, vec2(4.0, 4.0), uRot), psrnoise(in0.xy + vec2(4.0, 0.0), vec2(4.0, 4.0), uRot),"
      " psrnoise(in0.xy + vec2(0.0, 4.0), vec2(4.0, 4.0), uRot), rgrad2(floor(in0.xy), uRot).y);";
  EXPECT_TRUE(MatchesReference(
      e, Plane(0.47f),
      [](const Texel& in, const Texel&) {
        const double n = PSRNoise(in[0], in[1], 4.0, 4.0, 0.3f);
        return Expected{n, n, n, RGrad2(std::floor(in[0]), std::floor(in[1]), 0.3f)[1]};
      },
      2e-3, 4));
}

// The random numbers magnify the sine 43758 times, and the device's sine of a large argument keeps only
// about six digits; near the origin, where the sine is small, its digits suffice to compare with the model
// (on the circle of fract). Elsewhere only the range is sure. The origin gives exactly 0.
TEST_F(CShaderProgramsNoiseGPU, RandomNumbers) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionRand2D().Text() +
                CShaderPrograms::FragmentShaderFunctionRand3D().Text();
  e.body = "result = vec4(rand2D(in0.xy), rand3D(in0.xyz), 0.0, 0.0);";
  std::vector<Texel> inputs = {{0.0f, 0.0f, 0.0f, 0.0f}};
  for (int i = 1; i < 40; ++i)
    inputs.push_back({1e-6f * float(i), 2e-6f * float(i % 7), 1e-6f * float(i % 5), 0.0f});
  std::vector<Texel> results;
  ASSERT_TRUE(EvaluateOnGPU(e, inputs, results));
  EXPECT_EQ(results[0][0], 0.0f);
  EXPECT_EQ(results[0][1], 0.0f);
  for (size_t i = 0; i < inputs.size(); ++i) {
    const Texel& in = inputs[i];
    const double r2 = Fract(std::sin(12.9898 * in[0] + 78.233 * in[1]) * 43758.5453);
    const double r3 = Fract(std::sin(12.9898 * in[0] + 78.233 * in[1] + 144.7272 * in[2]) * 43758.5453);
    for (auto [got, want] : {std::pair{results[i][0], r2}, std::pair{results[i][1], r3}}) {
      const double off = std::abs(double(got) - want);
      EXPECT_LT(std::min(off, 1.0 - off), 1e-3) << "input " << i << ": " << got << " against " << want;
    }
  }
  std::vector<Texel> wide;
  for (int i = 0; i < 64; ++i) wide.push_back({0.37f * float(i), -1.3f * float(i % 9), 5.1f * float(i % 4), 0.0f});
  ASSERT_TRUE(EvaluateOnGPU(e, wide, results));
  for (const Texel& r : results)
    for (int c = 0; c < 2; ++c) {
      EXPECT_GE(r[c], 0.0f);
      EXPECT_LT(r[c], 1.0f);
    }
}

// Edge cases of the dots: a negative density leaves only background, a density of 1 fills every cell, and
// a dot of the full cell sits at its centre with radius 0.5 whatever the random numbers say.
TEST_F(CShaderProgramsNoiseGPU, SparseDots) {
  for (bool invert : {false, true}) {
    SCOPED_TRACE(invert ? "inverted" : "plain");
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionRand2D().Text() +
                  CShaderPrograms::FragmentShaderFunctionSparseDotNoise(invert).Text();
    e.body =
        "result = vec4(sparseDotNoise2D(in0.x, in0.y, vec2(1.0), 1.0), sparseDotNoise2D(in0.x, in0.y, vec2(1.0), "
        "-0.5), sparseDotNoise2D(in0.x, in0.y, vec2(0.2, 0.6), 2.0), 0.0);";
    std::vector<Texel> inputs = Plane(0.37f, 2.0f);
    EXPECT_TRUE(MatchesReference(
        e, inputs,
        [invert](const Texel& in, const Texel&) {
          const double fx = Fract(in[0]), fy = Fract(in[1]);
          const double d = std::hypot(0.5 - fx, 0.5 - fy);
          const double full = Smoothstep(0.15, 0.5, d);
          return Expected{invert ? 1.0 - full : full, invert ? 0.0 : 1.0, 0.0, 0.0};
        },
        1e-4, 2));
    // Dots of random size and place stay within the range of the smoothstep.
    std::vector<Texel> results;
    ASSERT_TRUE(EvaluateOnGPU(e, inputs, results));
    for (const Texel& r : results) {
      EXPECT_GE(r[2], 0.0f);
      EXPECT_LE(r[2], 1.0f);
    }
  }
}

}  // namespace
}  // namespace QV::Shaders
