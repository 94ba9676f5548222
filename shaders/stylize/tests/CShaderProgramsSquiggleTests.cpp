#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"
#include "shaders/stylize/tests/SubTileModel.h"

namespace QV::Shaders {
namespace CShaderProgramsSquiggleTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;
using namespace Testing;

struct Squiggle {
  std::vector<int> components = {0, 1, 2, 3};
  bool tensor = false;
  bool readMinor = true;
  ESquiggleBasedOn basedOn = ESquiggleBasedOn::CosineProduct;
  bool mask = false;
  int limit = 8;
  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateRenderSquiggleShader(slot, components, tensor, readMinor, basedOn, mask, limit,
                                                EShaderPrecision::Highp, EShaderPrecision::Lowp,
                                                EShaderPrecision::Highp);
  }
};

// ---- Texts and refusals

class CShaderProgramsSquiggleText : public ProgramTextTest {};

TEST_F(CShaderProgramsSquiggleText, EverySignalAndVariantCompiles) {
  const std::vector<std::vector<int>> lists = {{0}, {0, 1, 2}, {0, 1, 2, 3}, {3, 1}};
  for (int signal = 0; signal <= 6; ++signal)
    for (int variant = 0; variant < 8; ++variant) {
      Squiggle s;
      s.basedOn = static_cast<ESquiggleBasedOn>(signal);
      s.tensor = variant & 1;
      s.readMinor = variant & 2;
      s.mask = variant & 4;
      s.components = lists[static_cast<std::size_t>((signal + variant) % 4)];
      s.limit = signal == 4 ? 3 : 2;
      EXPECT_NE(Make(s), nullptr) << signal << " " << variant << "\n" << Fragment();
    }
}

TEST_F(CShaderProgramsSquiggleText, DeclarationsFollowTheSignal) {
  Squiggle s;
  s.basedOn = ESquiggleBasedOn::CosineProductAndSimplexNoise;
  ASSERT_NE(Make(s), nullptr);
  EXPECT_TRUE(Contains(Vertex(), "uniform mat4 uModelViewProjectionTextureMatrix1;\n"));
  EXPECT_TRUE(Contains(Vertex(), "    vTexture2 = (uModelViewProjectionTextureMatrix1 * temp).xy;\n"));
  EXPECT_TRUE(Contains(Fragment(), "uniform float uCosineNoiseMix;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float squiggle = squiggleStrength * getSquiggle(vTexture1, vTexture2);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(0.0, 0.0, 0.0, 1.0);\n    fragColor = c0;\n}\n"));

  s.basedOn = ESquiggleBasedOn::FlowFieldSawtooth;
  s.readMinor = false;
  s.components = {0, 1, 2};
  s.mask = true;
  ASSERT_NE(Make(s), nullptr);
  EXPECT_FALSE(Contains(Vertex(), "uModelViewProjectionTextureMatrix1"));
  EXPECT_FALSE(Contains(Vertex(), "vTexture2"));
  EXPECT_TRUE(Contains(Fragment(), "uniform float uShift;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    vec2 eigenvector = readMajorEigenvector(img1, vTexture0);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    vec2 minorEigenvector = vec2(-eigenvector.y, eigenvector.x);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float m = mod(textureCoordinate, 6.28319);\n    float v = 0.63662 * m;\n"));
  EXPECT_TRUE(
      Contains(Fragment(), "    float squiggle = squiggleStrength * getSquiggle(vTexture1, minorEigenvector);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    squiggleStrength *= mix(uMaskRange.x, uMaskRange.y, mask);\n"));
  EXPECT_TRUE(Contains(Fragment(),
                       "    vec3 c0 = texture(img0, vTexture0 + ((uAmplitude * squiggle) * eigenvector)).rgb;\n"))
      << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    fragColor.rgb = c0;\n"));

  s.basedOn = ESquiggleBasedOn::SimplexNoise;
  s.components = {2};
  s.tensor = true;
  ASSERT_NE(Make(s), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "uniform mediump sampler2D img1;\n"));
  EXPECT_FALSE(Contains(Fragment(), "uShift"));
  EXPECT_FALSE(Contains(Fragment(), "minorEigenvector ="));
  EXPECT_TRUE(Contains(Fragment(), "getSquiggle(vTexture1);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    fragColor.b = c0;\n"));
}

TEST_F(CShaderProgramsSquiggleText, InvalidParametersAreRefused) {
  struct Case {
    const char* what;
    Squiggle s;
  };
  std::vector<Case> cases;
  const auto add = [&](const char* what, auto change) {
    Squiggle s;
    change(s);
    cases.push_back({what, s});
  };
  add("signal 7", [](Squiggle& s) { s.basedOn = static_cast<ESquiggleBasedOn>(7); });
  add("signal -1", [](Squiggle& s) { s.basedOn = static_cast<ESquiggleBasedOn>(-1); });
  add("limit 1", [](Squiggle& s) { s.limit = 1; });
  add("limit 2 with two coordinates", [](Squiggle& s) {
    s.basedOn = ESquiggleBasedOn::CosineProductAndSimplexNoise;
    s.limit = 2;
  });
  add("no channels", [](Squiggle& s) { s.components.clear(); });
  add("channel 4", [](Squiggle& s) { s.components = {4}; });
  add("channel twice", [](Squiggle& s) { s.components = {0, 0}; });
  for (const Case& c : cases) {
    CLogCapture log;
    const int asked = m_device->ProgramsAsked();
    EXPECT_EQ(Make(c.s), nullptr) << c.what;
    EXPECT_EQ(m_device->ProgramsAsked(), asked) << c.what;
    EXPECT_EQ(log.Count("CreateRenderSquiggleShader"), 1) << c.what;
  }
  EXPECT_TRUE(CShaderPrograms::FragmentShaderFunctionSquiggleBasedOn(static_cast<ESquiggleBasedOn>(7), 2.0f)
                  .Text()
                  .empty());
}

// ---- The GLSL functions on the device

class CShaderProgramsSquiggleFunctions : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsSquiggleFunctions, SawtoothIsATriangleWave) {
  GPUEvaluation e;
  e.functions = "uniform float uShift;\n" +
                CShaderPrograms::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod::SumOfComponents).Text() + "\n" +
                CShaderPrograms::FragmentShaderFunctionSquiggleBasedOn(ESquiggleBasedOn::FlowFieldSawtooth, 2.0f)
                    .Text();
  e.body = "result = vec4(sawtooth(in0.x), 0.0, 0.0, 0.0);";
  const double pi = 3.14159265358979323846;
  std::vector<Texel> table;
  for (double t : {0.0, 0.5 * pi, pi, 1.5 * pi, 2.0 * pi - 1e-3, 0.3, 4.0, 2.0 * pi + 0.3, 9.0})
    table.push_back({static_cast<float>(t), 0, 0, 0});
  EXPECT_TRUE(MatchesReference(
      e, table,
      [pi](const Texel& in, const Texel&) {
        const double m = std::fmod(static_cast<double>(in[0]), 2.0 * pi);
        const double v = (2.0 / pi) * m;
        return Expected{m < pi ? 1.0 - v : v - 3.0, 0, 0, 0};
      },
      2e-3, 1));
  // The worked points: 1, 0, -1, 0 and back to 1.
  std::vector<Texel> results;
  ASSERT_TRUE(QV::Testing::EvaluateOnGPU(e, table, results));
  EXPECT_NEAR(results[0][0], 1.0, 1e-5);
  EXPECT_NEAR(results[1][0], 0.0, 1e-5);
  EXPECT_NEAR(results[2][0], -1.0, 1e-5);
  EXPECT_NEAR(results[3][0], 0.0, 1e-5);
  EXPECT_NEAR(results[4][0], 1.0, 2e-3);
}

TEST_F(CShaderProgramsSquiggleFunctions, StrengthFadesNearTheAntiDiagonal) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionSquiggleBasedOnStrength().Text();
  e.body = "result = vec4(getSquiggleStrength(in0.xy), 0.0, 0.0, 0.0);";
  const double r = std::sqrt(0.5);
  std::vector<Texel> table;
  // Unit vectors at a range of angles, and exactly on the anti-diagonal (either sign).
  for (int i = 0; i < 72; ++i) {
    const double angle = 0.0873 * i;
    table.push_back({static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0, 0});
  }
  table.push_back({static_cast<float>(-r), static_cast<float>(r), 0, 0});
  table.push_back({static_cast<float>(r), static_cast<float>(-r), 0, 0});
  // A component of 0.99 along the anti-diagonal: 1 - (80 * 0.0025)^2 = 0.96.
  const double along = 0.99;
  const double across = std::sqrt(1.0 - along * along);
  table.push_back({static_cast<float>(-r * along + r * across), static_cast<float>(r * along + r * across), 0, 0});
  const auto strength = [](const Texel& in, const Texel&) {
    const double s = std::fabs(-0.707106781186548 * in[0] + 0.707106781186548 * in[1]);
    return Expected{1.0 - std::pow(80.0 * std::max(s - (1.0 - 1.0 / 80.0), 0.0), 2.0), 0, 0, 0};
  };
  EXPECT_TRUE(MatchesReference(e, table, strength, 2e-3, 1));
  std::vector<Texel> results;
  ASSERT_TRUE(QV::Testing::EvaluateOnGPU(e, table, results));
  EXPECT_NEAR(results[72][0], 0.0, 1e-3);
  EXPECT_NEAR(results[73][0], 0.0, 1e-3);
  EXPECT_NEAR(results[74][0], 0.96, 2e-3);
}

// The flow waves against the sub-tile model: two periods per sub-tile along the flow-turned axis, blended
// with the neighbour's toward the sub-tile edge.
TEST_F(CShaderProgramsSquiggleFunctions, FlowWavesMatchTheModel) {
  const double pi = 3.14159265358979323846;
  for (ESquiggleBasedOn wave : {ESquiggleBasedOn::FlowFieldCosine, ESquiggleBasedOn::FlowFieldSawtooth}) {
    GPUEvaluation e;
    e.uniforms = "uniform float uShift;\n";
    e.setUniforms = [](QV::Graphics::IShaderProgram& program) { program.Uniform1f("uShift", 0.4f); };
    e.functions = CShaderPrograms::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod::SumOfComponents).Text() + "\n" +
                  CShaderPrograms::FragmentShaderFunctionSquiggleBasedOn(wave, 2.0f).Text();
    e.body = "result = vec4(getSquiggle(in0.xy, in0.zw), 0.0, 0.0, 0.0);";
    std::vector<Texel> table;
    for (int i = 0; i < 60; ++i) {
      const double angle = 0.37 * i;
      table.push_back({static_cast<float>(-9.0 + 0.61 * i), static_cast<float>(4.0 - 0.43 * i),
                       static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))});
    }
    const double s = static_cast<float>(1.0f / (2.0f * static_cast<float>(pi) * 2.0f));
    const SubTileModel model{s, ESubTilesScaleMethod::SumOfComponents, 1, true, ESubTilesAlphaMethod::MaxNorm, 2.0};
    const auto waveOf = [&](double t) {
      if (wave == ESquiggleBasedOn::FlowFieldCosine) return std::cos(t);
      const double m = std::fmod(t, 2.0 * pi) + (std::fmod(t, 2.0 * pi) < 0.0 ? 2.0 * pi : 0.0);
      return m < pi ? 1.0 - (2.0 / pi) * m : (2.0 / pi) * m - 3.0;
    };
    EXPECT_TRUE(MatchesReference(
        e, table,
        [&](const Texel& in, const Texel&) {
          const SubTilePoint p = model.At({in[0], in[1]}, {in[2], in[3]});
          const double d = waveOf(p.coordinate0.y + 0.4);
          const double adjacent = waveOf(p.coordinate1.y + 0.4);
          return Expected{(1.0 - p.alpha) * d + p.alpha * 0.5 * (d + adjacent), 0, 0, 0};
        },
        5e-3, 1))
        << static_cast<int>(wave);
  }
}

// ---- The squiggle program on the device

class CShaderProgramsSquigglePixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 16;
};

// The packed minor eigenvector of the direction (x, y): 0.5 v + 0.5 in red and green.
Rgba Packed(double x, double y) {
  return {static_cast<float>(0.5 * x + 0.5), static_cast<float>(0.5 * y + 0.5), 0.0f, 1.0f};
}

TEST_F(CShaderProgramsSquigglePixels, CosineSignalMovesTheReadAlongTheFlow) {
  // The image is its own coordinate in red (x) and green (y), read linearly, so the read position shows.
  ITexture2D* image = TextureHalf(kSize, kSize, [](int x, int y) {
    return Rgba{(x + 0.5f) / kSize, (y + 0.5f) / kSize, 0.25f, 0.75f};
  });
  // Flow along x on the left half, along y on the right half.
  ITexture2D* flow = Texture8(kSize, kSize, [](int x, int) { return x < kSize / 2 ? Packed(1, 0) : Packed(0, 1); });
  ITexture2D* output = BlankHalf(kSize, kSize);
  for (bool readMinor : {true, false}) {
    Squiggle s;
    s.readMinor = readMinor;
    IShaderProgram* program = Make(s);
    ASSERT_NE(program, nullptr);
    const float amplitude = 2.5f;
    program->Uniform1f("uAmplitude", amplitude);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    Draw(program, output, {image, flow}, {Sampling(true, false), NearestClamp()});
    const std::vector<Rgba> result = Read(output, true);
    int moved = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const double u = (x + 0.5) / kSize;
        const double v = (y + 0.5) / kSize;
        // The texture matrix is the identity: the signal's coordinate is the screen coordinate.
        const double signal = std::cos(u) * std::cos(v);
        double ex = x < kSize / 2 ? 1.0 : 0.0;
        double ey = x < kSize / 2 ? 0.0 : 1.0;
        if (!readMinor) {
          const double t = ex;
          ex = -ey;
          ey = t;
        }
        const double px = u + amplitude * signal * ex / kSize;
        const double py = v + amplitude * signal * ey / kSize;
        const double lo = 0.5 / kSize;
        const double hi = 1.0 - lo;
        const Rgba& got = result[y * kSize + x];
        EXPECT_NEAR(got[0], std::clamp(px, lo, hi), 2e-3) << readMinor << " at " << x << ", " << y;
        EXPECT_NEAR(got[1], std::clamp(py, lo, hi), 2e-3) << readMinor << " at " << x << ", " << y;
        EXPECT_NEAR(got[2], 0.25, 1e-3);
        EXPECT_NEAR(got[3], 0.75, 1e-3);
        moved += std::fabs(got[0] - u) + std::fabs(got[1] - v) > 0.05;
      }
    }
    EXPECT_GT(moved, kSize * kSize / 2);
  }
}

TEST_F(CShaderProgramsSquigglePixels, CommonUniformsSpreadTheCosineOverTheImage) {
  ITexture2D* image = TextureHalf(kSize, kSize, [](int x, int y) {
    return Rgba{(x + 0.5f) / kSize, (y + 0.5f) / kSize, 0.25f, 0.75f};
  });
  ITexture2D* flow = Texture8(kSize, kSize, [](int, int) { return Packed(1, 0); });
  ITexture2D* output = BlankHalf(kSize, kSize);
  Squiggle s;
  IShaderProgram* program = Make(s);
  ASSERT_NE(program, nullptr);
  // Frequency 1, no shift, on a square target: the signal's coordinate is 0.5 + 6 (p - 0.5), about one
  // cosine period across the image.
  const float amplitude = 2.0f;
  CShaderPrograms::SetCommonSquiggleUniforms(program, ESquiggleBasedOn::CosineProduct, 1.0f, 0.0f, amplitude, 1.0f,
                                             0.0f, kSize, kSize);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  Draw(program, output, {image, flow}, {Sampling(true, false), NearestClamp()});
  const std::vector<Rgba> result = Read(output, true);
  const double ex = 2.0 * Stored8(1.0f) - 1.0;
  const double ey = 2.0 * Stored8(0.5f) - 1.0;
  int negative = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize;
      const double v = (y + 0.5) / kSize;
      const double signal = std::cos(0.5 + 6.0 * (u - 0.5)) * std::cos(0.5 + 6.0 * (v - 0.5));
      negative += signal < -0.2;
      const double lo = 0.5 / kSize;
      EXPECT_NEAR(result[y * kSize + x][0], std::clamp(u + amplitude * signal * ex / kSize, lo, 1.0 - lo), 2e-3)
          << x << ", " << y;
      EXPECT_NEAR(result[y * kSize + x][1], std::clamp(v + amplitude * signal * ey / kSize, lo, 1.0 - lo), 2e-3)
          << x << ", " << y;
    }
  }
  // The signal swings both ways across the image.
  EXPECT_GT(negative, 10);
}

TEST_F(CShaderProgramsSquigglePixels, NoDisplacementCopiesTheChosenChannels) {
  const auto imageAt = [](int x, int y) {
    return Rgba{0.05f * x, 0.06f * y, 0.9f - 0.04f * x, 0.2f + 0.03f * y};
  };
  ITexture2D* image = Texture8(kSize, kSize, imageAt);
  ITexture2D* flow = Texture8(kSize, kSize, [](int x, int y) { return Packed(std::cos(0.4 * x), std::sin(0.3 * y)); });
  ITexture2D* mask = Texture8(kSize, kSize, [](int, int) { return Rgba{0.0f, 0.0f, 0.0f, 1.0f}; });
  ITexture2D* output = Blank8(kSize, kSize);
  struct Case {
    const char* what;
    std::vector<int> components;
    ESquiggleBasedOn basedOn;
    bool mask;
    float amplitude;
    bool setDimensions;
  };
  const Case cases[] = {
      {"amplitude 0", {0, 1, 2, 3}, ESquiggleBasedOn::SimplexNoise, false, 0.0f, true},
      {"dimensions not set", {0, 1, 2}, ESquiggleBasedOn::CosineProduct, false, 3.0f, false},
      {"mask 0 with range (0, 1)", {1}, ESquiggleBasedOn::CosineProductAndSimplexNoise, true, 3.0f, true},
      {"flow wave, amplitude 0", {3, 0}, ESquiggleBasedOn::FlowFieldCosine, false, 0.0f, true},
  };
  for (const Case& c : cases) {
    Squiggle s;
    s.components = c.components;
    s.basedOn = c.basedOn;
    s.mask = c.mask;
    IShaderProgram* program = Make(s);
    ASSERT_NE(program, nullptr);
    program->Uniform1f("uAmplitude", c.amplitude);
    if (c.setDimensions) program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    Draw(program, output, {image, flow, nullptr, mask});
    const std::vector<Rgba> result = Read(output, false);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba im = imageAt(x, y);
        for (int i = 0; i < 4; ++i) {
          const bool listed = std::find(c.components.begin(), c.components.end(), i) != c.components.end();
          const double expected = listed ? Stored8(im[static_cast<std::size_t>(i)]) : (i == 3 ? 1.0 : 0.0);
          EXPECT_NEAR(result[y * kSize + x][i], expected, 1e-3) << c.what << " at " << x << ", " << y << " " << i;
        }
      }
  }
}

}  // namespace CShaderProgramsSquiggleTests
}  // namespace QV::Shaders
