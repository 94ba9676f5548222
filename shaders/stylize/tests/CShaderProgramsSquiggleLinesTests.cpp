#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/NoiseModels.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsSquiggleLinesTests {

using NoiseModels::Smoothstep;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

struct Lines {
  bool widthProgram = true;
  EDistanceFieldSign sign = EDistanceFieldSign::Unsigned;
  EDistanceFieldVaryType vary = EDistanceFieldVaryType::Fixed;
  bool antialias = false;
  std::vector<int> components = {0};
  bool tensor = false;
  bool readMinor = true;
  ESquiggleBasedOn basedOn = ESquiggleBasedOn::CosineProduct;
  int limit = 8;
  void Create(IShaderProgram*& slot) const {
    if (widthProgram)
      CShaderPrograms::CreateRenderLineWidthSquiggleUsingDistanceFieldByGrayShader(
          slot, sign, vary, antialias, components, basedOn, limit, EShaderPrecision::Highp);
    else
      CShaderPrograms::CreateRenderLineSquiggleUsingDistanceFieldByGrayShader(
          slot, sign, vary, antialias, components, tensor, readMinor, basedOn, limit, EShaderPrecision::Highp);
  }
  const char* Name() const {
    return widthProgram ? "CreateRenderLineWidthSquiggleUsingDistanceFieldByGrayShader"
                        : "CreateRenderLineSquiggleUsingDistanceFieldByGrayShader";
  }
};

// ---- Texts and refusals

class CShaderProgramsSquiggleLinesText : public ProgramTextTest {};

TEST_F(CShaderProgramsSquiggleLinesText, EveryVariantCompiles) {
  for (bool width : {true, false})
    for (int signal = 0; signal <= (width ? 4 : 6); ++signal)
      for (int vary = 0; vary <= 3; ++vary) {
        Lines l;
        l.widthProgram = width;
        l.basedOn = static_cast<ESquiggleBasedOn>(signal);
        l.vary = static_cast<EDistanceFieldVaryType>(vary);
        l.sign = static_cast<EDistanceFieldSign>((signal + vary) % 3);
        l.antialias = (signal + vary) % 2 == 0;
        l.tensor = vary % 2 == 1;
        l.readMinor = signal % 2 == 0;
        l.components = {vary};
        l.limit = signal == 4 ? 3 : 2;
        EXPECT_NE(Make(l), nullptr) << width << " " << signal << " " << vary << "\n" << Fragment();
      }
}

TEST_F(CShaderProgramsSquiggleLinesText, Lines) {
  Lines l;
  l.basedOn = ESquiggleBasedOn::CosineProductAndSimplexNoise;
  l.sign = EDistanceFieldSign::Inside;
  ASSERT_NE(Make(l), nullptr);
  EXPECT_TRUE(Contains(Vertex(), "uniform mat4 uModelViewProjectionTextureMatrix1;\n"));
  EXPECT_TRUE(Contains(Fragment(), "uniform float uInvMaximumAbsoluteDistance;\n"));
  EXPECT_TRUE(Contains(Fragment(),
                       "    float squiggle = getSquiggle(vTexture1, vTexture2);\n"
                       "    d = abs((2.0 * d) - 1.0);\n"
                       "    d += (uInvMaximumAbsoluteDistance * uAmplitude * squiggle);\n"
                       "    d = DistanceFieldD(d, uEdges);\n"
                       "    fragColor = vec4(0.0, uGray, 0.0, d);\n}\n"))
      << Fragment();

  l.widthProgram = false;
  l.basedOn = ESquiggleBasedOn::FlowFieldCosine;
  l.sign = EDistanceFieldSign::Unsigned;
  l.vary = EDistanceFieldVaryType::Width;
  l.components = {2};
  l.readMinor = false;
  ASSERT_NE(Make(l), nullptr);
  EXPECT_FALSE(Contains(Vertex(), "vTexture2"));
  EXPECT_TRUE(Contains(Fragment(), "uniform lowp sampler2D img2;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    vec2 eigenvector = readMajorEigenvector(img2, vTexture0);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    vec2 minorEigenvector = vec2(-eigenvector.y, eigenvector.x);\n"));
  EXPECT_TRUE(Contains(Fragment(),
                       "    float d = texture(img0, vTexture0 + ((uAmplitude * squiggle) * eigenvector)).r;\n"
                       "    float gray = texture(img1, vTexture0).b;\n"
                       "    d = DistanceFieldD(d, gray, uEdges, uVaryEdges, uExponent);\n"))
      << Fragment();
  EXPECT_FALSE(Contains(Fragment(), "uInvMaximumAbsoluteDistance"));
}

TEST_F(CShaderProgramsSquiggleLinesText, InvalidParametersAreRefused) {
  std::vector<Lines> refused;
  for (bool width : {true, false}) {
    Lines l;
    l.widthProgram = width;
    Lines c = l;
    c.sign = static_cast<EDistanceFieldSign>(3);
    refused.push_back(c);
    c = l;
    c.vary = static_cast<EDistanceFieldVaryType>(4);
    refused.push_back(c);
    c = l;
    c.vary = EDistanceFieldVaryType::Both;
    c.components = {0, 1};
    refused.push_back(c);
    c = l;
    c.basedOn = static_cast<ESquiggleBasedOn>(7);
    refused.push_back(c);
    c = l;
    c.limit = 1;
    refused.push_back(c);
    c = l;
    c.basedOn = ESquiggleBasedOn::CosineProductAndSimplexNoise;
    c.limit = 2;
    refused.push_back(c);
  }
  // The flow waves need the eigenvector only the line program reads.
  for (ESquiggleBasedOn wave : {ESquiggleBasedOn::FlowFieldCosine, ESquiggleBasedOn::FlowFieldSawtooth}) {
    Lines l;
    l.basedOn = wave;
    refused.push_back(l);
  }
  for (const Lines& l : refused) {
    CLogCapture log;
    EXPECT_EQ(Make(l), nullptr) << l.Name() << " " << static_cast<int>(l.basedOn);
    EXPECT_EQ(log.Count(l.Name()), 1) << l.Name() << " " << static_cast<int>(l.basedOn);
  }
}

// ---- On the device

class CShaderProgramsSquiggleLinesPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 16;
};

const Rgba kUnder{0.3f, 0.2f, 0.6f, 0.9f};

// An unsigned field: the distance to the column x = 3.5 over M = 20 pixels.
float FieldAt(int x, int) { return static_cast<float>(std::fabs(x - 3.5) / 20.0); }

TEST_F(CShaderProgramsSquiggleLinesPixels, WithoutAmplitudeBothDrawTheBandOfTheBandProgram) {
  ITexture2D* field = TextureHalf(kSize, kSize, [](int x, int y) { return Rgba{FieldAt(x, y), 0, 0, 1}; });
  ITexture2D* flow = Texture8(kSize, kSize, [](int, int) { return Rgba{1.0f, 0.5f, 0.0f, 1.0f}; });
  IShaderProgram* band = nullptr;
  CShaderPrograms::CreateRenderUsingDistanceFieldByGrayShader(band, 1, EDistanceFieldSign::Unsigned,
                                                              EDistanceFieldVaryType::Fixed, false, {0},
                                                              EColorSpace::SRGB, EIlluminant::D65, 8,
                                                              EShaderPrecision::Highp);
  ASSERT_NE(Keep(band), nullptr);
  const auto draw = [&](IShaderProgram* program) {
    program->Uniform1f("uGray", 1.0f);
    program->Uniform2f("uEdges", CVector2<float>(0.05f, 0.15f));
    ITexture2D* target = Texture8(kSize, kSize, [](int, int) { return kUnder; });
    Draw(program, target, {field, nullptr, flow}, {Sampling(true, false)}, false);
    return Read(target, false);
  };
  const std::vector<Rgba> expected = draw(band);
  for (bool width : {true, false}) {
    Lines l;
    l.widthProgram = width;
    IShaderProgram* program = Make(l);
    ASSERT_NE(program, nullptr);
    program->Uniform1f("uAmplitude", 0.0f);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    const std::vector<Rgba> result = draw(program);
    for (int i = 0; i < kSize * kSize; ++i)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(result[i][c], expected[i][c], 1.0 / 255.0) << width << " " << i;
    // The band covers the column and fades out; red, blue and alpha stay.
    EXPECT_NEAR(result[3][1], 1.0, 1e-3);
    EXPECT_NEAR(result[15][1], Stored8(kUnder[1]), 1e-3);
    for (const Rgba& texel : result) {
      EXPECT_NEAR(texel[0], Stored8(kUnder[0]), 1e-3);
      EXPECT_NEAR(texel[2], Stored8(kUnder[2]), 1e-3);
      EXPECT_NEAR(texel[3], Stored8(kUnder[3]), 1e-3);
    }
  }
}

TEST_F(CShaderProgramsSquiggleLinesPixels, TheSignalMovesTheBand) {
  ITexture2D* field = TextureHalf(kSize, kSize, [](int x, int y) { return Rgba{FieldAt(x, y), 0, 0, 1}; });
  // The packed minor eigenvector (0, 1): the flow runs along the band; its major direction crosses it.
  ITexture2D* flow = Texture8(kSize, kSize, [](int, int) { return Rgba{0.5f, 1.0f, 0.0f, 1.0f}; });
  const double edge0 = 0.05;
  const double edge1 = 0.15;
  const double amplitude = 4.0;
  const auto fieldValue = [](double px) {  // linear sampling of the half-float field along x, clamped
    const double t = std::clamp(px * kSize - 0.5, 0.0, kSize - 1.0);
    const int i = std::min(static_cast<int>(std::floor(t)), kSize - 2);
    const double f = t - i;
    const double a = HalfValue(HalfBits(FieldAt(i, 0)));
    const double b = HalfValue(HalfBits(FieldAt(i + 1, 0)));
    return a + (b - a) * f;
  };
  struct Case {
    bool width;
    bool readMinor;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}, Case{false, true}}) {
    Lines l;
    l.widthProgram = c.width;
    l.readMinor = c.readMinor;
    IShaderProgram* program = Make(l);
    ASSERT_NE(program, nullptr);
    program->Uniform1f("uGray", 1.0f);
    program->Uniform2f("uEdges", CVector2<float>(static_cast<float>(edge0), static_cast<float>(edge1)));
    program->Uniform1f("uAmplitude", static_cast<float>(amplitude));
    if (c.width)
      program->Uniform1f("uInvMaximumAbsoluteDistance", 0.05f);
    else
      program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    ITexture2D* target = Blank8(kSize, kSize);
    Draw(program, target, {field, nullptr, flow}, {Sampling(true, false)});
    const std::vector<Rgba> result = Read(target, false);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const double u = (x + 0.5) / kSize;
        const double v = (y + 0.5) / kSize;
        const double signal = std::cos(u) * std::cos(v);
        double d = fieldValue(u);
        if (c.width) {
          // A signal of 1 moves the pixel amplitude pixels farther from the border (0.05 per pixel here).
          d += 0.05 * amplitude * signal;
        } else {
          // The stored direction: the minor eigenvector (about (0, 1), along the band) or the major one,
          // (-y, x), across it; strength 1 far from the anti-diagonal.
          const double mx = 2.0 * Stored8(0.5f) - 1.0;
          const double my = 2.0 * Stored8(1.0f) - 1.0;
          const double ex = c.readMinor ? mx : -my;
          d = fieldValue(u + amplitude * signal * ex / kSize);
        }
        const double coverage = Smoothstep(edge0, edge1, d);
        EXPECT_NEAR(result[y * kSize + x][1], 1.0 - coverage, 2.0 / 255.0)
            << c.width << c.readMinor << " at " << x << ", " << y;
      }
    }
  }
}

}  // namespace CShaderProgramsSquiggleLinesTests
}  // namespace QV::Shaders
