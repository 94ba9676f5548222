#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/stylize/tests/SubTileModel.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

using CoreTests::Contains;
using QV::Graphics::CSource;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;

std::string Own(float s, ESubTilesScaleMethod method, int orientation, bool half) {
  return CShaderPrograms::FlowFieldTextureCoordinateForSubTileString(s, method, "vTexture1", orientation, half).Text();
}
std::string Adjacent(float s, ESubTilesScaleMethod method, ESubTilesAlphaMethod alpha, float exponent) {
  return CShaderPrograms::FlowFieldTextureCoordinateForAdjacentSubTileString(s, method, "vTexture1", alpha, exponent)
      .Text();
}

// ---- Texts

TEST(CShaderProgramsSubTiles, TileCentreFormsByCountAndOffset) {
  struct Case {
    float s;
    bool half;
    const char* line;
  };
  const Case cases[] = {
      {1.0f, true, "    vec2 tileCenter0 = 0.5 + floor(vTexture1);\n"},
      {1.0f, false, "    vec2 tileCenter0 = floor(vTexture1 + 0.5);\n"},
      {4.0f, false, "    vec2 tileCenter0 = 0.25 * floor((4.0 * vTexture1) + 0.5);\n"},
      {4.0f, true, "    vec2 tileCenter0 = 0.25 * (0.5 + floor(4.0 * vTexture1));\n"},
      // Only exactly 1.0 takes the short form.
      {1.0001f, false, "    vec2 tileCenter0 = 0.9999 * floor((1.0001 * vTexture1) + 0.5);\n"},
  };
  for (const Case& c : cases) {
    const std::string text = Own(c.s, ESubTilesScaleMethod::None, 1, c.half);
    EXPECT_TRUE(Contains(text, c.line)) << text;
    EXPECT_TRUE(Contains(text, "    vec2 texCoordRelativeToTileCenter0 = vTexture1 - tileCenter0;\n")) << text;
  }
}

TEST(CShaderProgramsSubTiles, ScaleLinesAndCallForms) {
  const std::string none = Own(4.0f, ESubTilesScaleMethod::None, 1, false);
  EXPECT_FALSE(Contains(none, "scale")) << none;
  EXPECT_TRUE(Contains(none, "flowFieldAlignedTexCoord(texCoordRelativeToTileCenter0, tileCenter0, rotation);"));

  EXPECT_TRUE(Contains(Own(4.0f, ESubTilesScaleMethod::SumOfComponents, 1, false),
                       "    float scale = 1.0 / (abs(minorEigenvector.x) + abs(minorEigenvector.y));\n"));
  // The smaller component is held off zero, so a flow along an axis gives a finite scale.
  EXPECT_TRUE(Contains(Own(4.0f, ESubTilesScaleMethod::MinimumComponent, 1, false),
                       "    float scale = 1.0 / max(2.0 * min(abs(minorEigenvector.x), abs(minorEigenvector.y)), "
                       "0.001);\n"));
  const std::string three = Own(4.0f, ESubTilesScaleMethod::SubTilesOverMinimumComponent, 1, false);
  EXPECT_TRUE(Contains(three,
                       "    float scale = 4.0 / max(2.0 * min(abs(minorEigenvector.x), "
                       "abs(minorEigenvector.y)), 0.001);\n"))
      << three;
  EXPECT_TRUE(
      Contains(three, "flowFieldAlignedTexCoord(texCoordRelativeToTileCenter0, tileCenter0, scale, rotation);"));
  EXPECT_FALSE(Contains(Own(4.0f, static_cast<ESubTilesScaleMethod>(4), 1, false), "float scale"));

  EXPECT_TRUE(Contains(Own(1.0f, ESubTilesScaleMethod::None, 1, true),
                       "    mat2 rotation = mat2(minorEigenvector.y, minorEigenvector.x, -minorEigenvector.x, "
                       "minorEigenvector.y);\n"));
  EXPECT_TRUE(Contains(Own(1.0f, ESubTilesScaleMethod::None, 0, true),
                       "    mat2 rotation = mat2(minorEigenvector.y, -minorEigenvector.x, minorEigenvector.x, "
                       "minorEigenvector.y);\n"));
}

TEST(CShaderProgramsSubTiles, FunctionTexts) {
  const std::string plain = CShaderPrograms::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod::None).Text();
  EXPECT_EQ(plain.rfind("vec2 flowFieldAlignedTexCoord(vec2 texCoordRelativeToTileCenter, vec2 tileCenter, mat2 "
                        "rotation)\n{\n    vec2 texCoord = texCoordRelativeToTileCenter;\n    texCoord = rotation * "
                        "texCoord;\n",
                        0),
            0u)
      << plain;
  const CSource& scaled = CShaderPrograms::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod::MinimumComponent);
  EXPECT_TRUE(Contains(scaled.Text(), "float scale, mat2 rotation)\n{\n"));
  EXPECT_TRUE(Contains(scaled.Text(), "    texCoord *= scale;\n"));
  // One text, built once, for every scale form.
  EXPECT_EQ(&scaled, &CShaderPrograms::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod::SumOfComponents));
  EXPECT_EQ(&scaled,
            &CShaderPrograms::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod::SubTilesOverMinimumComponent));
}

TEST(CShaderProgramsSubTiles, NeighbourAndAlphaLines) {
  const std::string unit = Adjacent(1.0f, ESubTilesScaleMethod::None, ESubTilesAlphaMethod::MaxNorm, 1.0f);
  EXPECT_TRUE(Contains(unit, "        delta.x = sign(texCoordRelativeToTileCenter0.x);\n")) << unit;
  EXPECT_TRUE(Contains(unit,
                       "    float alpha = 2.0 * max(absTexCoordRelativeToTileCenter0.x, "
                       "absTexCoordRelativeToTileCenter0.y);\n"))
      << unit;
  EXPECT_FALSE(Contains(unit, "pow("));
  EXPECT_TRUE(Contains(unit, "flowFieldAlignedTexCoord(texCoordRelativeToTileCenter1, tileCenter1, rotation);"));

  const std::string four =
      Adjacent(4.0f, ESubTilesScaleMethod::SumOfComponents, ESubTilesAlphaMethod::HalfMaxNorm, 2.0f);
  EXPECT_TRUE(Contains(four, "        delta.y = 0.25 * sign(texCoordRelativeToTileCenter0.y);\n")) << four;
  EXPECT_TRUE(Contains(four,
                       "    float alpha = max(absTexCoordRelativeToTileCenter0.x, "
                       "absTexCoordRelativeToTileCenter0.y) * 4.0;\n"))
      << four;
  EXPECT_TRUE(Contains(four, "    alpha = pow(alpha, 2.0);\n"));
  EXPECT_TRUE(Contains(four, "tileCenter1, scale, rotation);"));
  EXPECT_FALSE(
      Contains(Adjacent(1.0f, ESubTilesScaleMethod::None, ESubTilesAlphaMethod::HalfMaxNorm, 1.0f), " * 1.0;"));

  for (ESubTilesAlphaMethod method : {ESubTilesAlphaMethod::Distances, ESubTilesAlphaMethod::DirectDistances}) {
    const std::string text = Adjacent(2.0f, ESubTilesScaleMethod::None, method, 1.0f);
    EXPECT_TRUE(Contains(text, "    float l0 = length(texCoordRelativeToTileCenter0);\n"));
    EXPECT_TRUE(Contains(text, "    float l1 = length(texCoordRelativeToTileCenter1);\n"));
  }
  // No alpha, and so no exponent, for a method outside the enumeration.
  const std::string unknown = Adjacent(2.0f, ESubTilesScaleMethod::None, static_cast<ESubTilesAlphaMethod>(4), 2.0f);
  EXPECT_FALSE(Contains(unknown, "alpha")) << unknown;
}

TEST(CShaderProgramsSubTiles, RandomOffsetMovesBothCoordinatesOnlyWhenAsked) {
  for (ESubTilesScaleMethod method : {ESubTilesScaleMethod::None, ESubTilesScaleMethod::SumOfComponents}) {
    const std::string own =
        CShaderPrograms::FlowFieldTextureCoordinateForSubTileString(2.0f, method, "vTexture1", 1, true, true).Text();
    const std::string adjacent = CShaderPrograms::FlowFieldTextureCoordinateForAdjacentSubTileString(
                                     2.0f, method, "vTexture1", ESubTilesAlphaMethod::MaxNorm, 2.0f, true)
                                     .Text();
    // Added after the coordinate is made, of the pixel's own coordinate: the same offset in both sub-tiles.
    EXPECT_TRUE(Contains(own, "rotation);\n    flowFieldAlignedTexCoord0 += randomTextureOffset(vTexture1);\n"))
        << own;
    EXPECT_TRUE(Contains(adjacent, "    flowFieldAlignedTexCoord1 += randomTextureOffset(vTexture1);\n")) << adjacent;
    EXPECT_FALSE(Contains(Own(2.0f, method, 1, true), "randomTextureOffset"));
    EXPECT_FALSE(Contains(Adjacent(2.0f, method, ESubTilesAlphaMethod::MaxNorm, 2.0f), "randomTextureOffset"));
  }
}

// ---- On the device: the coordinates and weights against the double-precision model of the sub-tiles.

using Testing::SubTileModel;

class CShaderProgramsSubTilesGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsSubTilesGPU, CoordinatesAndWeightsMatchTheModel) {
  // Points away from the sub-tile boundaries; flows in every quadrant, diagonal, and exactly along the axes.
  std::vector<Texel> inputs;
  const float points[][2] = {{0.37f, 0.81f}, {0.12f, 0.66f}, {0.93f, 0.41f}, {0.58f, 0.29f}, {0.205f, 0.07f}};
  const float flows[][2] = {{1.0f, 0.0f},
                            {0.0f, 1.0f},
                            {-1.0f, 0.0f},
                            {0.0f, -1.0f},
                            {0.6f, 0.8f},
                            {-0.8f, 0.6f},
                            {0.70710678f, -0.70710678f},
                            {0.28f, -0.96f}};
  for (const auto& p : points)
    for (const auto& f : flows) inputs.push_back({p[0], p[1], f[0], f[1]});
  // Exactly on a centre (0.5 for s = 1 with the half offset and s = 2 without it): no neighbour, weight 0.
  // With s = 3 the centre is written 0.333333 * 1.5, a hair off 0.5, so the point is left out there.
  std::vector<Texel> withCentre = inputs;
  withCentre.push_back({0.5f, 0.5f, 0.6f, 0.8f});

  const ESubTilesScaleMethod scales[] = {ESubTilesScaleMethod::None, ESubTilesScaleMethod::SumOfComponents,
                                         ESubTilesScaleMethod::MinimumComponent,
                                         ESubTilesScaleMethod::SubTilesOverMinimumComponent};
  const ESubTilesAlphaMethod alphas[] = {ESubTilesAlphaMethod::MaxNorm, ESubTilesAlphaMethod::Distances,
                                         ESubTilesAlphaMethod::HalfMaxNorm, ESubTilesAlphaMethod::DirectDistances};
  for (ESubTilesScaleMethod scale : scales) {
    for (float s : {1.0f, 2.0f, 3.0f}) {
      for (int orientation : {1, 0}) {
        for (bool half : {true, false}) {
          const ESubTilesAlphaMethod alpha = alphas[(static_cast<int>(scale) + orientation) % 4];
          const float exponent = half ? 1.0f : 2.0f;
          const SubTileModel model{s, scale, orientation, half, alpha, exponent};
          const std::vector<Texel>& table = s == 3.0f ? inputs : withCentre;
          GPUEvaluation e;
          e.functions = CShaderPrograms::FlowFieldAlignedTexCoordFunc(scale).Text();
          const std::string lines =
              "    vec2 minorEigenvector = in0.zw;\n" +
              CShaderPrograms::FlowFieldTextureCoordinateForSubTileString(s, scale, "in0.xy", orientation, half)
                  .Text() +
              CShaderPrograms::FlowFieldTextureCoordinateForAdjacentSubTileString(s, scale, "in0.xy", alpha, exponent)
                  .Text();
          // The scale reaches 1000 (times s) for a flow along an axis, and stays finite.
          e.body = lines + "    result = vec4(flowFieldAlignedTexCoord0, flowFieldAlignedTexCoord1);\n";
          const auto coordinates = [&](const Texel& in, const Texel&) {
            const Testing::SubTilePoint p = model.At({in[0], in[1]}, {in[2], in[3]});
            return Expected{p.coordinate0.x, p.coordinate0.y, p.coordinate1.x, p.coordinate1.y};
          };
          // 1/s is written with six digits; scales near 1000 magnify that to about 1e-3.
          const bool large = scale == ESubTilesScaleMethod::MinimumComponent ||
                             scale == ESubTilesScaleMethod::SubTilesOverMinimumComponent;
          EXPECT_TRUE(MatchesReference(e, table, coordinates, large ? 1e-2 : 1e-4))
              << "scale " << static_cast<int>(scale) << " s " << s << " orientation " << orientation << " half "
              << half;
          e.body = lines + "    result = vec4(alpha, 0.0, 0.0, 0.0);\n";
          const auto weight = [&](const Texel& in, const Texel&) {
            return Expected{model.At({in[0], in[1]}, {in[2], in[3]}).alpha, 0.0, 0.0, 0.0};
          };
          EXPECT_TRUE(MatchesReference(e, table, weight, 1e-5, 1))
              << "alpha " << static_cast<int>(alpha) << " s " << s << " half " << half;
        }
      }
    }
  }
}

TEST_F(CShaderProgramsSubTilesGPU, RotationTurnsTheFlowOntoTheTextureAxis) {
  // Orientation 1 maps the flow onto +y; any other orientation maps the mirrored direction (-x, y).
  for (int orientation : {1, 0}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod::None).Text();
    e.body = "    vec2 minorEigenvector = in0.xy;\n" +
             CShaderPrograms::FlowFieldTextureCoordinateForSubTileString(1.0f, ESubTilesScaleMethod::None, "in0.zw",
                                                                         orientation, true)
                 .Text() +
             "    vec2 direction = (orientation == 1) ? minorEigenvector : vec2(-minorEigenvector.x, "
             "minorEigenvector.y);\n"
             "    result = vec4(rotation * direction, 0.0, 0.0);\n";
    e.uniforms = "const int orientation = " + std::to_string(orientation) + ";\n";
    const std::vector<Texel> flows = {{0.0f, 1.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.5f, 0.5f}, {0.6f, -0.8f, 0.5f, 0.5f}};
    EXPECT_TRUE(MatchesReference(
        e, flows,
        [](const Texel&, const Texel&) {
          return Expected{0.0, 1.0, 0.0, 0.0};
        },
        1e-6, 2))
        << orientation;
  }
}

TEST_F(CShaderProgramsSubTilesGPU, RandomOffsetIsSmoothBoundedAndRepeatsOnlyAfterItsPeriod) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::RandomOffsetFunc().Text();
  // in0.xy a coordinate, in0.zw a second one: both offsets side by side.
  e.body = "    result = vec4(randomTextureOffset(in0.xy), randomTextureOffset(in0.zw));\n";
  const float period = kRandomOffsetPeriod;
  std::vector<Texel> shifted, steps, repeats;
  for (int i = 0; i < 64; ++i) {
    const float x = 0.37f + 0.713f * float(i), y = 0.11f + 0.529f * float(i % 17);
    shifted.push_back({x, y, x + period, y - period});         // whole periods apart
    steps.push_back({x, y, x + 0.002f, y + 0.002f});           // about half a texel apart
    repeats.push_back({x, y, x + 1.0f, y});                    // one texture repeat apart
  }
  std::vector<Texel> a, b, c;
  ASSERT_TRUE(QV::Testing::EvaluateOnGPU(e, shifted, a));
  ASSERT_TRUE(QV::Testing::EvaluateOnGPU(e, steps, b));
  ASSERT_TRUE(QV::Testing::EvaluateOnGPU(e, repeats, c));
  double largest = 0.0, spread = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The same offset a period away, so that tiles shifted by whole periods match the picture.
    EXPECT_NEAR(a[i][0], a[i][2], 1e-3) << i;
    EXPECT_NEAR(a[i][1], a[i][3], 1e-3) << i;
    // Bounded, and with no step between neighbouring coordinates (a step would be a seam).
    largest = std::max({largest, std::fabs(double(a[i][0])), std::fabs(double(a[i][1]))});
    EXPECT_LT(std::hypot(b[i][0] - b[i][2], b[i][1] - b[i][3]), 0.002) << i;
    // One texture repeat on, the texture is read somewhere else.
    spread += std::hypot(c[i][0] - c[i][2], c[i][1] - c[i][3]);
  }
  EXPECT_LE(largest, kRandomOffsetAmplitude + 1e-4);
  EXPECT_GT(largest, 0.5 * kRandomOffsetAmplitude);
  // Far more, on average, than the width of a bristle (a few texels of 256, about 0.01).
  EXPECT_GT(spread / double(c.size()), 0.05);
}

}  // namespace
}  // namespace QV::Shaders
