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
using namespace Testing;

struct HeightMap {
  ESubTilesMixMethod mix = ESubTilesMixMethod::TwoSubTiles;
  bool flat = false;
  float subTiles = 2.0f;
  int channel = 0;
  ESubTilesScaleMethod scale = ESubTilesScaleMethod::None;
  int orientation = 1;
  bool centerScale = false;
  ESubTilesAlphaMethod alpha = ESubTilesAlphaMethod::MaxNorm;
  float exponent = 1.0f;
  int limit = 8;
  bool normalize = false;
  bool half = true;

  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateDabworkHeightMapShader(slot, mix, flat, subTiles, channel, scale, orientation, centerScale,
                                                  alpha, exponent, limit, EShaderPrecision::Highp, normalize, half);
  }
};

// ---- Texts and refusals

class CShaderProgramsHeightMapText : public ProgramTextTest {};

TEST_F(CShaderProgramsHeightMapText, EveryMixMethodCompiles) {
  for (int mix = 0; mix <= 2; ++mix)
    for (int channel = 0; channel <= 3; ++channel)
      for (bool flat : {false, true}) {
        HeightMap h;
        h.mix = static_cast<ESubTilesMixMethod>(mix);
        h.channel = channel;
        h.flat = flat;
        h.scale = static_cast<ESubTilesScaleMethod>(channel);
        h.alpha = static_cast<ESubTilesAlphaMethod>((channel + mix) % 4);
        h.exponent = flat ? 1.0f : 1.5f;
        h.normalize = !flat && channel % 2 == 0;
        h.centerScale = flat;
        h.subTiles = channel == 0 ? 1.0f : 4.0f;
        EXPECT_NE(Make(h), nullptr) << mix << " " << channel << " " << flat << "\n" << Fragment();
      }
}

TEST_F(CShaderProgramsHeightMapText, LinesOfTheMixMethods) {
  HeightMap h;
  h.mix = ESubTilesMixMethod::Bilinear;
  h.subTiles = 1.0f;
  ASSERT_NE(Make(h), nullptr);
  // The bilinear weights write the factor even for one sub-tile; four sub-tiles never need the seam weight.
  EXPECT_TRUE(Contains(Fragment(), "    vec2 a = abs(texCoordRelativeToTileCenter0) * 1.0;\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(),
                       "    vec2 delta = vec2(sign(texCoordRelativeToTileCenter0.x), "
                       "sign(texCoordRelativeToTileCenter0.y));\n"));
  EXPECT_FALSE(Contains(Fragment(), "alpha"));
  EXPECT_TRUE(Contains(Fragment(), "    float brush = mix(h0, h1, a.y);\n"));

  h.mix = ESubTilesMixMethod::InverseDistance;
  h.subTiles = 4.0f;
  h.exponent = 2.0f;
  ASSERT_NE(Make(h), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    vec2 delta = 0.25 * vec2(sign(")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    float d3 = pow(length(texCoordRelativeToTileCenter3), 2.0);\n"));
  EXPECT_FALSE(Contains(Fragment(), "alpha"));

  // Flat texture: the tensor is read once with its weight, and no reader function is pasted.
  h.mix = ESubTilesMixMethod::TwoSubTiles;
  h.flat = true;
  h.alpha = ESubTilesAlphaMethod::HalfMaxNorm;
  ASSERT_NE(Make(h), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    vec4 st = texture(img0, vTexture0);\n"));
  EXPECT_TRUE(Contains(Fragment(), "uniform lowp sampler2D img2;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    brush1 = mix(brushFlat1, brush1, st.w);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float brush = mix(brush0, brush1, alpha);\n"));
  EXPECT_FALSE(Contains(Fragment(), "readMinorEigenvector"));
  EXPECT_TRUE(Contains(Vertex(), "    vTexture1 = (uTextureScale * vaPosition) + uTextureTranslate;\n"));

  h.flat = false;
  h.alpha = ESubTilesAlphaMethod::Distances;
  h.channel = 2;
  ASSERT_NE(Make(h), nullptr);
  EXPECT_FALSE(Contains(Fragment(), "vec4 st"));
  EXPECT_FALSE(Contains(Fragment(), "img2"));
  EXPECT_TRUE(Contains(Fragment(), "    float brush = mix(brush0, averageBrush, alpha);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(0.0, 0.0, brush, 0.0);\n"));
}

TEST_F(CShaderProgramsHeightMapText, InvalidParametersAreRefused) {
  std::vector<HeightMap> refused(5);
  refused[0].channel = 4;
  refused[1].channel = -1;
  refused[2].mix = static_cast<ESubTilesMixMethod>(3);
  refused[3].limit = 1;
  refused[4].alpha = static_cast<ESubTilesAlphaMethod>(4);
  for (const HeightMap& h : refused) {
    CLogCapture log;
    EXPECT_EQ(Make(h), nullptr);
    EXPECT_EQ(log.Count("CreateDabworkHeightMapShader"), 1);
  }
  // The seam weight is not used with four sub-tiles, so its method does not matter there.
  HeightMap fourTiles;
  fourTiles.mix = ESubTilesMixMethod::Bilinear;
  fourTiles.alpha = static_cast<ESubTilesAlphaMethod>(4);
  EXPECT_NE(Make(fourTiles), nullptr);
}

// ---- On the device

class CShaderProgramsHeightMapPixels : public ProgramPixelTest {};

TEST_F(CShaderProgramsHeightMapPixels, EvenStrokesGiveAnEvenHeightEverywhere) {
  // 15 pixels: the middle pixel sits exactly on a sub-tile centre (0.5), where every offset is zero.
  const int size = 15;
  ITexture2D* tensor =
      TextureHalf(size, size, [](int x, int y) { return TensorForFlow(0.6f + 0.02f * x, 0.8f - 0.01f * y); });
  ITexture2D* strokes = Texture8(4, 4, [](int, int) { return Rgba{0.6f, 0.0f, 0.0f, 1.0f}; });
  ITexture2D* output = BlankHalf(size, size);
  const double stored = Stored8(0.6f);
  for (int mix = 0; mix <= 2; ++mix) {
    for (int alpha = 0; alpha <= 3; ++alpha) {
      for (float s : {1.0f, 3.0f}) {
        HeightMap h;
        h.mix = static_cast<ESubTilesMixMethod>(mix);
        h.alpha = static_cast<ESubTilesAlphaMethod>(alpha);
        h.subTiles = s;
        h.exponent = alpha == 3 ? 2.0f : 1.0f;
        IShaderProgram* program = Make(h);
        ASSERT_NE(program, nullptr);
        Draw(program, output, {tensor, strokes}, {NearestClamp(), Sampling(false, true)});
        const std::vector<Rgba> result = Read(output, true);
        for (int i = 0; i < size * size; ++i) {
          ASSERT_TRUE(std::isfinite(result[i][0])) << "mix " << mix << " alpha " << alpha << " s " << s << " at " << i;
          EXPECT_NEAR(result[i][0], stored, 1e-3) << "mix " << mix << " alpha " << alpha << " s " << s << " at " << i;
          EXPECT_EQ(result[i][1], 0.0f);
          EXPECT_EQ(result[i][3], 0.0f);
        }
      }
    }
  }
}

// Stripes across the stroke texture's x, laid along the flow.
float Stripe(int texel) { return texel % 4 == 1 ? 0.75f : 0.25f * static_cast<float>(texel % 2); }

TEST_F(CShaderProgramsHeightMapPixels, LayersAddUpWhereStrokesOverlap) {
  const int size = 16;
  ITexture2D* along = TextureHalf(size, size, [](int, int) { return TensorForFlow(1, 0); });
  ITexture2D* across = TextureHalf(size, size, [](int, int) { return TensorForFlow(0, 1); });
  ITexture2D* strokes = Texture8(8, 8, [](int x, int) { return Rgba{Stripe(x), 0.0f, 0.0f, 1.0f}; });
  ITexture2D* first = BlankHalf(size, size);
  ITexture2D* second = BlankHalf(size, size);
  ITexture2D* both = BlankHalf(size, size);
  ITexture2D* channels = BlankHalf(size, size);
  HeightMap h;
  h.subTiles = 1.0f;
  IShaderProgram* red = Make(h);
  h.channel = 1;
  IShaderProgram* green = Make(h);
  ASSERT_TRUE(red && green);
  const std::vector<QV::Graphics::CTextureTemplate> sampling = {NearestClamp(), Sampling(false, true)};

  Draw(red, first, {along, strokes}, sampling);
  Draw(red, second, {across, strokes}, sampling);
  // Both layers into one channel of one target: the program's blending adds them.
  Draw(red, both, {along, strokes}, sampling);
  Draw(red, both, {across, strokes}, sampling, false);
  // Or each layer into its own channel.
  Draw(red, channels, {along, strokes}, sampling);
  Draw(green, channels, {across, strokes}, sampling, false);

  const std::vector<Rgba> a = Read(first, true);
  const std::vector<Rgba> b = Read(second, true);
  const std::vector<Rgba> sum = Read(both, true);
  const std::vector<Rgba> split = Read(channels, true);
  float highest = 0.0f;
  for (int i = 0; i < size * size; ++i) {
    EXPECT_NEAR(sum[i][0], a[i][0] + b[i][0], 2e-3) << i;
    EXPECT_NEAR(split[i][0], a[i][0], 1e-3) << i;
    EXPECT_NEAR(split[i][1], b[i][0], 1e-3) << i;
    highest = std::max(highest, sum[i][0]);
  }
  // Where a stroke of each layer crosses, the relief is higher than either layer alone reaches.
  const double stroke = Stored8(0.75f);
  EXPECT_NEAR(highest, 2.0 * stroke, 2e-3);
  for (int i = 0; i < size * size; ++i) {
    EXPECT_LE(a[i][0], stroke + 1e-3);
    EXPECT_LE(b[i][0], stroke + 1e-3);
  }
}

// The four-sub-tile and two-sub-tile blends against the model, with and without the flat texture.
TEST_F(CShaderProgramsHeightMapPixels, MatchesTheModel) {
  const int size = 16;
  const auto tensorAt = [](int x, int y) {
    const double angle = 0.5 + 0.03 * x - 0.02 * y;
    return TensorForFlow(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)),
                         0.25f + 0.04f * static_cast<float>((x + y) % 10));
  };
  const auto strokeAt = [](int x, int y) {
    return Rgba{0.1f + 0.1f * static_cast<float>((3 * x + 5 * y) % 9), 0, 0, 1};
  };
  const auto flatAt = [](int x, int y) { return Rgba{0.05f * static_cast<float>((x + 7 * y) % 17), 0, 0, 1}; };
  ITexture2D* tensor = TextureHalf(size, size, tensorAt);
  ITexture2D* strokes = Texture8(8, 8, strokeAt);
  ITexture2D* flat = Texture8(8, 8, flatAt);
  ITexture2D* output = BlankHalf(size, size);
  const auto model8 = [](auto f) {
    RepeatingTexture t{8, 8, {}};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) t.texels.push_back({Stored8(f(x, y)[0]), 0, 0, 1});
    return t;
  };
  const RepeatingTexture strokeModel = model8(strokeAt);
  const RepeatingTexture flatModel = model8(flatAt);

  struct Case {
    ESubTilesMixMethod mix;
    ESubTilesAlphaMethod alpha;
    ESubTilesScaleMethod scale;
    float exponent;
    bool flat;
    int orientation;
    bool half;
  };
  const Case cases[] = {
      {ESubTilesMixMethod::TwoSubTiles, ESubTilesAlphaMethod::MaxNorm, ESubTilesScaleMethod::None, 1.0f, false, 1,
       true},
      {ESubTilesMixMethod::TwoSubTiles, ESubTilesAlphaMethod::HalfMaxNorm, ESubTilesScaleMethod::SumOfComponents, 2.0f,
       true, 0, false},
      {ESubTilesMixMethod::TwoSubTiles, ESubTilesAlphaMethod::Distances, ESubTilesScaleMethod::MinimumComponent, 1.0f,
       true, 1, true},
      {ESubTilesMixMethod::Bilinear, ESubTilesAlphaMethod::MaxNorm, ESubTilesScaleMethod::None, 1.0f, false, 1, true},
      {ESubTilesMixMethod::Bilinear, ESubTilesAlphaMethod::MaxNorm, ESubTilesScaleMethod::SumOfComponents, 0.5f, true,
       0, false},
      {ESubTilesMixMethod::InverseDistance, ESubTilesAlphaMethod::MaxNorm, ESubTilesScaleMethod::None, 1.0f, false, 1,
       false},
      {ESubTilesMixMethod::InverseDistance, ESubTilesAlphaMethod::MaxNorm,
       ESubTilesScaleMethod::SubTilesOverMinimumComponent, 2.0f, true, 0, true},
  };
  for (const Case& c : cases) {
    HeightMap h;
    h.mix = c.mix;
    h.alpha = c.alpha;
    h.scale = c.scale;
    h.exponent = c.exponent;
    h.flat = c.flat;
    h.orientation = c.orientation;
    h.half = c.half;
    IShaderProgram* program = Make(h);
    ASSERT_NE(program, nullptr);
    Draw(program, output, {tensor, strokes, c.flat ? flat : nullptr},
         {NearestClamp(), Sampling(false, true), Sampling(false, true)});
    const std::vector<Rgba> result = Read(output, true);

    const SubTileModel model{2.0, c.scale, c.orientation, c.half, c.alpha, c.exponent};
    int compared = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Rgba t = tensorAt(x, y);
        const Vec2 flow =
            MinorEigenvector(HalfValue(HalfBits(t[0])), HalfValue(HalfBits(t[1])), HalfValue(HalfBits(t[2])));
        const double weight = HalfValue(HalfBits(t[3]));
        const Vec2 texCoord{(x + 0.5) / size, (y + 0.5) / size};
        const SubTilePoint p = model.At(texCoord, flow);
        // Sub-tile i's coordinate and sample.
        const auto sample = [&](const Vec2& centre, bool& nearEdge) {
          const double k = model.Scale(flow);
          const Vec2 r = model.Rotate(flow, {k * (texCoord.x - centre.x), k * (texCoord.y - centre.y)});
          const Vec2 coordinate{centre.x + r.x, centre.y + r.y};
          nearEdge = nearEdge || strokeModel.NearEdge(coordinate, 0.02);
          const double b = strokeModel.At(coordinate)[0];
          return c.flat ? flatModel.At(coordinate)[0] * (1.0 - weight) + b * weight : b;
        };
        bool nearEdge = false;
        double expected = 0.0;
        const double b0 = sample(p.centre0, nearEdge);
        if (c.mix == ESubTilesMixMethod::TwoSubTiles) {
          const Vec2 r0 = p.relative0;
          Vec2 delta;
          if (std::fabs(r0.x) > std::fabs(r0.y))
            delta.x = (r0.x > 0 ? 0.5 : -0.5);
          else
            delta.y = (r0.y > 0 ? 0.5 : -0.5);
          const double b1 = sample({p.centre0.x + delta.x, p.centre0.y + delta.y}, nearEdge);
          if (c.alpha == ESubTilesAlphaMethod::MaxNorm || c.alpha == ESubTilesAlphaMethod::Distances)
            expected = b0 + (0.5 * (b0 + b1) - b0) * p.alpha;
          else
            expected = b0 + (b1 - b0) * p.alpha;
        } else {
          const double dx = p.relative0.x > 0 ? 0.5 : -0.5;
          const double dy = p.relative0.y > 0 ? 0.5 : -0.5;
          const Vec2 centres[4] = {p.centre0,
                                   {p.centre0.x + dx, p.centre0.y},
                                   {p.centre0.x + dx, p.centre0.y + dy},
                                   {p.centre0.x, p.centre0.y + dy}};
          double b[4] = {b0, 0, 0, 0};
          for (int i = 1; i < 4; ++i) b[i] = sample(centres[i], nearEdge);
          if (c.mix == ESubTilesMixMethod::Bilinear) {
            const double ax = std::pow(std::fabs(p.relative0.x) * 2.0, c.exponent);
            const double ay = std::pow(std::fabs(p.relative0.y) * 2.0, c.exponent);
            const double h0 = b[0] + (b[1] - b[0]) * ax;
            const double h1 = b[3] + (b[2] - b[3]) * ax;
            expected = h0 + (h1 - h0) * ay;
          } else {
            double d[4];
            for (int i = 0; i < 4; ++i)
              d[i] = std::pow(std::hypot(texCoord.x - centres[i].x, texCoord.y - centres[i].y), c.exponent);
            const double k[4] = {d[1] * d[2] * d[3], d[0] * d[2] * d[3], d[0] * d[1] * d[3], d[0] * d[1] * d[2]};
            expected = (k[0] * b[0] + k[1] * b[1] + k[2] * b[2] + k[3] * b[3]) / (k[0] + k[1] + k[2] + k[3]);
          }
        }
        if (nearEdge) continue;
        ++compared;
        EXPECT_NEAR(result[y * size + x][0], expected, 2e-3)
            << "mix " << static_cast<int>(c.mix) << " alpha " << static_cast<int>(c.alpha) << " at " << x << ", " << y;
      }
    }
    EXPECT_GT(compared, size * size / 2);
  }
}

}  // namespace
}  // namespace QV::Shaders
