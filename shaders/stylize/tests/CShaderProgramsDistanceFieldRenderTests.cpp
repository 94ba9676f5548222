#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/NoiseModels.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace {

using NoiseModels::Smoothstep;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

// The coverage of DistanceFieldD without anti-aliasing, in double precision.
double Coverage(EDistanceFieldVaryType type, double d, double gray, CVector2<float> edges, CVector2<float> vary,
                double exponent) {
  const double t = std::pow(1.0 - Smoothstep(vary.x, vary.y, gray), exponent);
  double e0 = edges.x, e1 = 0.0;
  switch (type) {
    case EDistanceFieldVaryType::Fixed:
      e1 = std::max<double>(edges.y, e0 + 1.0 / 255.0);
      break;
    case EDistanceFieldVaryType::Width:
      e1 = e0 + std::max(edges.y * t, 1.0 / 255.0);
      break;
    case EDistanceFieldVaryType::Both:
      e0 = edges.x * t;
      e1 = std::max(edges.y * t, 1.0 / 255.0);
      break;
    case EDistanceFieldVaryType::Position:
      e0 = edges.x + edges.y * t;
      e1 = e0 + 1.0 / 255.0;
      break;
  }
  return Smoothstep(e0, e1, d);
}

class CShaderProgramsDistanceFieldRenderPixels : public ProgramPixelTest {};

// Bands of every vary type and sign over fields and grays, against the model: the chosen channel becomes
// uGray (1 - c) + target c, the others and alpha stay.
TEST_F(CShaderProgramsDistanceFieldRenderPixels, BandsAgainstTheModel) {
  const std::vector<float> fields = {0.05f, 0.15f, 0.3f, 0.5f, 0.4f, 0.6f, 0.12f, 0.9f};
  const std::vector<float> grays = {0.0f, 0.3f, 1.0f};
  const int width = static_cast<int>(fields.size()), height = static_cast<int>(grays.size());
  const Rgba background = {0.2f, 0.4f, 0.6f, 0.8f};
  ITexture2D* field = Texture8(width, height, [&](int x, int) { return Rgba{fields[x], 0.0f, 0.0f, 1.0f}; });
  ITexture2D* gray = Texture8(width, height, [&](int, int y) { return Rgba{0.0f, grays[y], 0.0f, 1.0f}; });
  const CVector2<float> edges(0.1f, 0.2f);
  for (int type = 0; type <= 3; ++type)
    for (int sign = 0; sign <= 2; ++sign)
      for (int channel = 0; channel <= 3; ++channel) {
        SCOPED_TRACE(::testing::Message() << "type " << type << " sign " << sign << " channel " << channel);
        const auto varyType = static_cast<EDistanceFieldVaryType>(type);
        IShaderProgram* program = nullptr;
        CShaderPrograms::CreateRenderUsingDistanceFieldByGrayShader(
            program, channel, static_cast<EDistanceFieldSign>(sign), varyType, false, {1}, EColorSpace::SRGB,
            EIlluminant::D65, 8, EShaderPrecision::Highp);
        ASSERT_NE(Keep(program), nullptr);
        program->Uniform1f("uGray", 1.0f);
        program->Uniform2f("uEdges", edges);
        ITexture2D* target = Texture8(width, height, [&](int, int) { return background; });
        Draw(program, target, {field, gray}, {}, false);
        const std::vector<Rgba> texels = Read(target, false);
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const double stored = Stored8(fields[x]);
            const double d = sign == 2 ? stored : std::fabs(2.0 * stored - 1.0);
            const double c = Coverage(varyType, d, Stored8(grays[y]), edges, CVector2<float>(0.0f, 1.0f), 1.0);
            const Rgba& t = texels[static_cast<std::size_t>(y * width + x)];
            for (int k = 0; k < 4; ++k) {
              const double before = Stored8(background[k]);
              const double expected = k == channel && channel < 3 ? (1.0 - c) + before * c : before;
              EXPECT_NEAR(t[k], expected, 2.5 / 255.0) << x << "," << y << " channel " << k;
            }
          }
      }
}

// The worked pixels: unsigned field, edges (0.1, 0.2), gray 1 in red.
TEST_F(CShaderProgramsDistanceFieldRenderPixels, WorkedPixels) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateRenderUsingDistanceFieldByGrayShader(program, 0, EDistanceFieldSign::Unsigned,
                                                              EDistanceFieldVaryType::Fixed, false, {},
                                                              EColorSpace::SRGB, EIlluminant::D65, 8,
                                                              EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  IShaderProgram* const first = program;
  CShaderPrograms::CreateRenderUsingDistanceFieldByGrayShader(program, 1, EDistanceFieldSign::Inside,
                                                              EDistanceFieldVaryType::Both, true, {0},
                                                              EColorSpace::SRGB, EIlluminant::D65, 8,
                                                              EShaderPrecision::Highp);
  EXPECT_EQ(program, first);
  program->Uniform1f("uGray", 1.0f);
  program->Uniform2f("uEdges", CVector2<float>(0.1f, 0.2f));
  const float fields[3] = {0.05f, 0.15f, 0.3f};
  ITexture2D* field = Texture8(3, 1, [&](int x, int) { return Rgba{fields[x], 0, 0, 1}; });
  ITexture2D* target = Texture8(3, 1, [](int, int) { return Rgba{0.2f, 0.4f, 0.6f, 0.8f}; });
  Draw(program, target, {field}, {}, false);
  const std::vector<Rgba> t = Read(target, false);
  EXPECT_NEAR(t[0][0], 1.0f, 1.5 / 255.0);
  // About half way through the transition (the stored 0.15 is 38/255).
  const double c = Smoothstep(0.1, 0.2, Stored8(0.15f));
  EXPECT_NEAR(c, 0.5, 0.02);
  EXPECT_NEAR(t[1][0], (1.0 - c) + c * Stored8(0.2f), 1.0 / 255.0);
  EXPECT_NEAR(t[2][0], 0.2f, 0.5 / 255.0);
  for (const Rgba& texel : t) {
    EXPECT_NEAR(texel[1], 0.4f, 0.5 / 255.0);
    EXPECT_NEAR(texel[2], 0.6f, 0.5 / 255.0);
    EXPECT_NEAR(texel[3], 0.8f, 0.5 / 255.0);
  }
  // Through the driver, which clears the output first: the band over black.
  ITexture2D* output = Blank8(3, 1);
  CRender::UsingDistanceField(m_device.get(), program, m_quad, field, CRender::LinearTemplate(), output);
  const std::vector<Rgba> cleared = Read(output, false);
  EXPECT_NEAR(cleared[0][0], 1.0f, 1.5 / 255.0);
  EXPECT_NEAR(cleared[1][0], 1.0 - c, 1.0 / 255.0);
  EXPECT_EQ(cleared[2][0], 0.0f);
}

TEST_F(CShaderProgramsDistanceFieldRenderPixels, EveryVariantCompilesAndBadInputIsRefused) {
  for (int type = 0; type <= 3; ++type)
    for (int sign = 0; sign <= 2; ++sign)
      for (bool antialias : {false, true})
        for (int channel = 0; channel <= 3; ++channel) {
          IShaderProgram* program = nullptr;
          CShaderPrograms::CreateRenderUsingDistanceFieldByGrayShader(
              program, channel, static_cast<EDistanceFieldSign>(sign), static_cast<EDistanceFieldVaryType>(type),
              antialias, {3}, EColorSpace::DisplayP3, EIlluminant::D50, 8, EShaderPrecision::Mediump);
          EXPECT_NE(Keep(program), nullptr) << type << sign << antialias << channel;
        }
  struct sBad {
    int sign;
    int type;
    std::vector<int> components;
  };
  const sBad bad[] = {{3, 0, {}}, {0, 4, {0}}, {0, 1, {}}, {0, 2, {0, 1}}, {2, 3, {4}}};
  for (const sBad& b : bad) {
    CLogCapture log;
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateRenderUsingDistanceFieldByGrayShader(
        program, 0, static_cast<EDistanceFieldSign>(b.sign), static_cast<EDistanceFieldVaryType>(b.type), false,
        b.components, EColorSpace::SRGB, EIlluminant::D65, 8, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr) << b.sign << " " << b.type;
    EXPECT_EQ(log.Count("no program"), 1) << b.sign << " " << b.type;
  }
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionDistanceFieldD(static_cast<EDistanceFieldVaryType>(4), true).Text(),
            "");
}

TEST(CShaderProgramsDistanceFieldRender, EdgeParameters) {
  struct sCase {
    EDistanceFieldSign sign;
    float edgeWidth;
    EDistanceFieldVaryType type;
    float x;
    float y;
  };
  const sCase cases[] = {
      {EDistanceFieldSign::Unsigned, 2.0f, EDistanceFieldVaryType::Fixed, 0.1f, 0.14f},
      {EDistanceFieldSign::Unsigned, 2.0f, EDistanceFieldVaryType::Width, 0.1f, 0.04f},
      {EDistanceFieldSign::Unsigned, 0.0f, EDistanceFieldVaryType::Fixed, 0.1f, 0.1f},
      {EDistanceFieldSign::Unsigned, 0.0f, EDistanceFieldVaryType::Position, 0.1f, 0.0f},
      {EDistanceFieldSign::Unsigned, -1.0f, EDistanceFieldVaryType::Both, 0.1f, 0.1f},
      {EDistanceFieldSign::Unsigned, 2.0f, EDistanceFieldVaryType::Both, 0.1f, 0.14f},
      {EDistanceFieldSign::Inside, 2.0f, EDistanceFieldVaryType::Fixed, 0.55f, 0.57f},
      {EDistanceFieldSign::Outside, 2.0f, EDistanceFieldVaryType::Width, 0.55f, 0.02f},
  };
  for (const sCase& c : cases) {
    CVector2<float> edges(-9.0f, -9.0f);
    CShaderPrograms::RenderUsingDistanceFieldByGrayParameters(c.sign, 50.0f, 5.0f, c.edgeWidth, c.type, edges);
    EXPECT_NEAR(edges.x, c.x, 1e-6) << int(c.sign) << " " << c.edgeWidth << " " << int(c.type);
    EXPECT_NEAR(edges.y, c.y, 1e-6) << int(c.sign) << " " << c.edgeWidth << " " << int(c.type);
  }
}

}  // namespace
}  // namespace QV::Shaders
