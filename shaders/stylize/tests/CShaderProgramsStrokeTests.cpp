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
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

struct Stroke {
  float subTiles = 2.0f;
  ESubTilesScaleMethod scale = ESubTilesScaleMethod::None;
  int orientation = 1;
  bool centerScale = false;
  ESubTilesAlphaMethod alpha = ESubTilesAlphaMethod::MaxNorm;
  float exponent = 1.0f;
  bool image = false;
  std::vector<int> components;
  std::string output = "vec4(brush, brush, brush, 1.0)";
  int limit = 8;
  bool normalize = false;
  bool half = true;

  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateStrokeShader(slot, subTiles, scale, orientation, centerScale, alpha, exponent, image,
                                        components, output, limit, EShaderPrecision::Highp, normalize, half);
  }
};

// ---- Texts and refusals

class CShaderProgramsStrokeText : public ProgramTextTest {};

TEST_F(CShaderProgramsStrokeText, EveryVariantCompiles) {
  const std::vector<std::vector<int>> lists = {{0}, {3}, {0, 2}, {0, 1, 2}, {0, 1, 2, 3}};
  for (int method = 0; method < 4; ++method) {
    for (int alpha = 0; alpha < 4; ++alpha) {
      for (std::size_t list = 0; list < lists.size(); ++list) {
        Stroke s;
        s.scale = static_cast<ESubTilesScaleMethod>(method);
        s.alpha = static_cast<ESubTilesAlphaMethod>(alpha);
        s.orientation = (method + alpha) % 2;
        s.centerScale = alpha % 2 == 0;
        s.half = method < 2;
        s.normalize = list % 2 == 1;
        s.subTiles = method == 0 ? 1.0f : 3.0f;
        s.exponent = alpha == 2 ? 2.0f : 1.0f;
        s.image = list > 0;
        s.components = lists[list];
        const char* const outputs[] = {"vec4(brush)", "vec4(brush * c0)", "vec4(c0, brush, alpha)",
                                       "vec4(brush * c0, 1.0)", "brush * c0"};
        s.output = outputs[list];
        EXPECT_NE(Make(s), nullptr) << method << " " << alpha << " " << list << "\n" << Fragment();
      }
    }
  }
}

TEST_F(CShaderProgramsStrokeText, ImageLinesAndOutput) {
  Stroke s;
  ASSERT_NE(Make(s), nullptr);
  EXPECT_FALSE(Contains(Fragment(), "img2"));
  EXPECT_FALSE(Contains(Fragment(), "c0"));
  EXPECT_TRUE(Contains(Fragment(), "    float brush = texture(img1, flowFieldAlignedTexCoord0).r;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float adjacentBrush = texture(img1, flowFieldAlignedTexCoord1).r;\n"));
  EXPECT_TRUE(Contains(Fragment(),
                       "    float averageBrush = 0.5 * (brush + adjacentBrush);\n"
                       "    brush = ((1.0 - alpha) * brush) + (alpha * averageBrush);\n"
                       "    fragColor = vec4(brush, brush, brush, 1.0);\n}\n"))
      << Fragment();
  EXPECT_TRUE(Contains(Vertex(), "    vTexture0 = vaPosition;\n"));
  EXPECT_TRUE(Contains(Vertex(), "    vTexture1 = (uTextureScale * vaPosition) + uTextureTranslate;\n"));

  struct Case {
    std::vector<int> components;
    const char* line;
  };
  const Case cases[] = {
      {{0, 1, 2}, "    vec3 c0 = texture(img2, vTexture0).rgb;\n"},
      {{3, 2, 1, 0}, "    vec4 c0 = texture(img2, vTexture0);\n"},
      {{1}, "    float c0 = texture(img2, vTexture0).g;\n"},
      {{3, 0}, "    vec2 c0 = texture(img2, vTexture0).ra;\n"},
  };
  for (const Case& c : cases) {
    s.image = true;
    s.components = c.components;
    s.output = "vec4(brush)";
    s.centerScale = true;
    ASSERT_NE(Make(s), nullptr);
    EXPECT_TRUE(Contains(Fragment(), "uniform lowp sampler2D img2;\n"));
    EXPECT_TRUE(Contains(Fragment(), c.line)) << c.line << "\n" << Fragment();
    EXPECT_TRUE(Contains(Vertex(), "    vec2 translateToCenter = vec2(0.5) - (0.5 * uTextureScale);\n"));
    EXPECT_TRUE(
        Contains(Vertex(), "    vTexture1 = (uTextureScale * vaPosition) + translateToCenter + uTextureTranslate;\n"));
  }

  // Without the image flag the channel list is not looked at.
  s.image = false;
  s.components = {7};
  EXPECT_NE(Make(s), nullptr);
}

TEST_F(CShaderProgramsStrokeText, InvalidParametersAreRefused) {
  struct Case {
    const char* what;
    Stroke s;
    int logLines;
  };
  std::vector<Case> cases;
  const auto add = [&](const char* what, auto change) {
    Stroke s;
    s.image = true;
    s.components = {0, 1, 2};
    change(s);
    cases.push_back({what, s, 1});
  };
  add("limit 1", [](Stroke& s) { s.limit = 1; });
  add("no sub-tiles", [](Stroke& s) { s.subTiles = 0.0f; });
  add("scale method", [](Stroke& s) { s.scale = static_cast<ESubTilesScaleMethod>(4); });
  add("alpha method", [](Stroke& s) { s.alpha = static_cast<ESubTilesAlphaMethod>(-1); });
  add("no channels", [](Stroke& s) { s.components.clear(); });
  add("channel 4", [](Stroke& s) { s.components = {4}; });
  add("channel twice", [](Stroke& s) { s.components = {1, 1}; });
  add("empty output", [](Stroke& s) { s.output = "  "; });
  // An expression that is no vec4 reaches the device, which refuses to build it.
  add("not a vec4", [](Stroke& s) { s.output = "brush"; });
  for (const Case& c : cases) {
    CLogCapture log;
    EXPECT_EQ(Make(c.s), nullptr) << c.what;
    EXPECT_EQ(log.Count("CreateStrokeShader"), c.logLines) << c.what;
  }

  // A filled slot is left as it is.
  ExpectFilledSlotKept(Stroke());
}

// ---- On the device

class CShaderProgramsStrokePixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 16;
};

TEST_F(CShaderProgramsStrokePixels, StrokesFollowTheFlowField) {
  // Flow along x in the left half, along y in the right half; one sub-tile over the image.
  ITexture2D* tensor = SplitFlowTensor(kSize);
  ITexture2D* strokes = StripedStrokes();
  ITexture2D* output = Blank8(kSize, kSize);
  Stroke s;
  s.subTiles = 1.0f;
  s.output = "vec4(brush, 0.0, 0.0, 1.0)";
  IShaderProgram* program = Make(s);
  ASSERT_NE(program, nullptr);
  Draw(program, output, {tensor, strokes}, {NearestClamp(), Sampling(false, true)});
  const std::vector<Rgba> result = Read(output, false);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      EXPECT_NEAR(result[y * kSize + x][0], Stored8(SplitFlowStripe(x, y, kSize)), 1.0 / 255.0) << x << ", " << y;
    }
  }
}

// The seam-blended weight and the image channels against the model, flows at varied angles.
TEST_F(CShaderProgramsStrokePixels, MatchesTheModel) {
  const auto flowAt = [](int x, int y) {
    const double angle = 0.45 + 0.035 * x + 0.02 * y;
    const double sx = (x + y) % 3 == 0 ? -1.0 : 1.0;
    return TensorForFlow(static_cast<float>(sx * std::cos(angle)), static_cast<float>(std::sin(angle)));
  };
  const auto strokeAt = [](int x, int y) {
    return Rgba{0.2f + 0.1f * static_cast<float>((3 * x + 5 * y) % 8), 0.0f, 0.0f, 1.0f};
  };
  const auto imageAt = [](int x, int y) {
    return Rgba{static_cast<float>(x) / 15.0f, static_cast<float>(y) / 15.0f, 0.5f, 0.25f + 0.05f * (x % 4)};
  };
  ITexture2D* tensor = TextureHalf(kSize, kSize, flowAt);
  ITexture2D* strokes = Texture8(8, 8, strokeAt);
  ITexture2D* image = Texture8(kSize, kSize, imageAt);
  ITexture2D* output = Blank8(kSize, kSize);
  RepeatingTexture strokeModel{8, 8, {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) strokeModel.texels.push_back({Stored8(strokeAt(x, y)[0]), 0.0, 0.0, 1.0});

  struct Case {
    ESubTilesScaleMethod scale;
    ESubTilesAlphaMethod alpha;
    int orientation;
    bool half;
    float exponent;
  };
  const Case cases[] = {
      {ESubTilesScaleMethod::None, ESubTilesAlphaMethod::MaxNorm, 1, true, 1.0f},
      {ESubTilesScaleMethod::SumOfComponents, ESubTilesAlphaMethod::Distances, 0, false, 2.0f},
      {ESubTilesScaleMethod::MinimumComponent, ESubTilesAlphaMethod::HalfMaxNorm, 1, false, 1.0f},
      {ESubTilesScaleMethod::SubTilesOverMinimumComponent, ESubTilesAlphaMethod::DirectDistances, 0, true, 0.5f},
  };
  for (const Case& c : cases) {
    Stroke s;
    s.scale = c.scale;
    s.alpha = c.alpha;
    s.orientation = c.orientation;
    s.half = c.half;
    s.exponent = c.exponent;
    s.image = true;
    s.components = {3, 1};
    // The weight in red, the image's green and alpha passed through, and their product.
    s.output = "vec4(brush, c0.x, c0.y, brush * c0.x)";
    IShaderProgram* program = Make(s);
    ASSERT_NE(program, nullptr);
    Draw(program, output, {tensor, strokes, image}, {NearestClamp(), Sampling(false, true), NearestClamp()});
    const std::vector<Rgba> result = Read(output, false);

    const SubTileModel model{2.0, c.scale, c.orientation, c.half, c.alpha, c.exponent};
    int compared = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const Rgba t = flowAt(x, y);
        const Vec2 flow =
            MinorEigenvector(HalfValue(HalfBits(t[0])), HalfValue(HalfBits(t[1])), HalfValue(HalfBits(t[2])));
        const SubTilePoint p = model.At({(x + 0.5) / kSize, (y + 0.5) / kSize}, flow);
        if (strokeModel.NearEdge(p.coordinate0, 0.02) || strokeModel.NearEdge(p.coordinate1, 0.02)) continue;
        ++compared;
        const double b0 = strokeModel.At(p.coordinate0)[0];
        const double b1 = strokeModel.At(p.coordinate1)[0];
        const double brush = (1.0 - p.alpha) * b0 + p.alpha * 0.5 * (b0 + b1);
        const double green = Stored8(imageAt(x, y)[1]);
        const double alpha = Stored8(imageAt(x, y)[3]);
        const double expected[4] = {brush, green, alpha, brush * green};
        for (int i = 0; i < 4; ++i)
          EXPECT_NEAR(result[y * kSize + x][i], expected[i], 1.5 / 255.0)
              << "scale " << static_cast<int>(c.scale) << " at " << x << ", " << y << " channel " << i;
      }
    }
    EXPECT_GT(compared, kSize * kSize / 2) << "too few pixels away from texel edges";
  }
}

TEST_F(CShaderProgramsStrokePixels, ScaleAndTranslateMoveTheStrokeTexture) {
  // Flow along y everywhere: the stroke texture's x is the image's x (times the scale, plus the offset).
  ITexture2D* tensor = TextureHalf(kSize, kSize, [](int, int) { return TensorForFlow(0, 1); });
  ITexture2D* strokes = StripedStrokes();
  ITexture2D* output = Blank8(kSize, kSize);
  Stroke s;
  s.subTiles = 1.0f;
  s.output = "vec4(brush, 0.0, 0.0, 1.0)";
  IShaderProgram* program = Make(s);
  ASSERT_NE(program, nullptr);
  program->Uniform2f("uTextureScale", CVector2<float>(2.0f, 2.0f));
  program->Uniform2f("uTextureTranslate", CVector2<float>(0.125f, 0.0f));
  Draw(program, output, {tensor, strokes}, {NearestClamp(), Sampling(false, true)});
  const std::vector<Rgba> result = Read(output, false);
  for (int x = 0; x < kSize; ++x) {
    // The sub-tile centres sit on whole texture units, and one unit holds whole stripe periods, so the
    // stripe is that of the coordinate itself.
    const double u = 2.0 * (x + 0.5) / kSize + 0.125;
    const int texel = static_cast<int>(std::floor(u * 8.0));
    EXPECT_NEAR(result[3 * kSize + x][0], Stored8(StrokeStripe(texel)), 1.0 / 255.0) << x;
  }
}

}  // namespace
}  // namespace QV::Shaders
