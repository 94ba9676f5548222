#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

void Plain(IShaderProgram*& slot, bool flat, bool rgbd, const std::vector<int>& components, int limit = 8,
           bool centerScale = false) {
  CShaderPrograms::CreateColorDensityFromTextureShader(slot, flat, rgbd, centerScale, components, limit,
                                                       EShaderPrecision::Highp);
}

struct Flow {
  bool flat = false;
  float subTiles = 2.0f;
  ESubTilesScaleMethod scale = ESubTilesScaleMethod::None;
  int orientation = 1;
  ESubTilesAlphaMethod alpha = ESubTilesAlphaMethod::MaxNorm;
  float exponent = 1.0f;
  int limit = 8;
  bool normalize = false;
  bool half = true;

  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateFlowFieldColorDensityFromTextureShader(slot, flat, subTiles, scale, orientation, false,
                                                                  alpha, exponent, limit, EShaderPrecision::Highp,
                                                                  normalize, half);
  }
};

// ---- Texts and refusals

class CShaderProgramsColorDensityText : public ProgramTextTest {};

TEST_F(CShaderProgramsColorDensityText, PlainVariants) {
  ASSERT_NE(Generate([](IShaderProgram*& slot) { Plain(slot, false, false, {3}); }), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    float d = texture(img1, vTexture1).a;\n")) << Fragment();
  EXPECT_FALSE(Contains(Fragment(), "img2"));

  ASSERT_NE(Generate([](IShaderProgram*& slot) { Plain(slot, true, false, {0}); }), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "uniform mediump sampler2D img2;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float st = texture(img2, vTexture0).w;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float dFlat = texture(img3, vTexture1).r;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    d = mix(dFlat, d, st);\n"));

  ASSERT_NE(Generate([](IShaderProgram*& slot) { Plain(slot, false, true, {3}, 8, true); }), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    float d = (uStrength * (rgbd.a - 0.5));\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    c0 = (alpha * c0) + ((1.0 - alpha) * rgbd.rgb);\n"));
  EXPECT_TRUE(
      Contains(Vertex(), "    vTexture1 = (uTextureScale * vTexture0) + translateToCenter + uTextureTranslate;\n"));
}

TEST_F(CShaderProgramsColorDensityText, TheDensityIsOneChannel) {
  for (const std::vector<int>& components : {std::vector<int>{}, {0, 1}, {0, 1, 2, 3}}) {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) { Plain(slot, false, false, components); }), nullptr);
    EXPECT_EQ(log.Count("CreateColorDensityFromTextureShader"), 1);
  }
  // Duplicates name one channel.
  EXPECT_NE(Generate([](IShaderProgram*& slot) { Plain(slot, false, false, {2, 2}); }), nullptr);
  CLogCapture log;
  EXPECT_EQ(Generate([](IShaderProgram*& slot) { Plain(slot, false, false, {0}, 1); }), nullptr);
  EXPECT_EQ(log.Count("CreateColorDensityFromTextureShader"), 1);
}

TEST_F(CShaderProgramsColorDensityText, FlowVariantsCompile) {
  for (int method = 0; method < 4; ++method)
    for (bool flat : {false, true}) {
      Flow f;
      f.flat = flat;
      f.scale = static_cast<ESubTilesScaleMethod>(method);
      f.alpha = static_cast<ESubTilesAlphaMethod>(3 - method);
      f.normalize = method % 2 == 1;
      f.exponent = flat ? 2.0f : 1.0f;
      f.orientation = method % 2;
      ASSERT_NE(Generate([&](IShaderProgram*& slot) { f.Create(slot); }), nullptr) << Fragment();
      EXPECT_EQ(Contains(Fragment(), "    adjacentD = mix(adjacentDFlat, adjacentD, st.w);\n"), flat);
      EXPECT_EQ(Contains(Fragment(), "readMinorEigenvector"), !flat);
    }
  Flow bad;
  bad.alpha = static_cast<ESubTilesAlphaMethod>(4);
  CLogCapture log;
  EXPECT_EQ(Generate([&](IShaderProgram*& slot) { bad.Create(slot); }), nullptr);
  EXPECT_EQ(log.Count("CreateFlowFieldColorDensityFromTextureShader"), 1);
}

// ---- On the device

class CShaderProgramsColorDensityPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 8;
  static Rgba ImageAt(int x, int y) { return {x / 7.0f, y / 7.0f, 0.35f, 0.2f}; }
};

double Dense(double c, double d) { return c - (c - c * c) * d; }

TEST_F(CShaderProgramsColorDensityPixels, DensityDarkensAboveAndLightensBelowMidGrey) {
  ITexture2D* image = Texture8(kSize, kSize, ImageAt);
  ITexture2D* output = Blank8(kSize, kSize);
  IShaderProgram* program = nullptr;
  Plain(program, false, false, {0});
  ASSERT_NE(Keep(program), nullptr);
  struct Case {
    float density;
    float strength;
  };
  // Mid-grey changes nothing at any strength; 1.0 at strength 2 squares the colour, 0.0 gives 2c - c^2.
  const Case cases[] = {{0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}, {0.0f, 2.0f}, {0.8f, 1.3f}};
  for (const Case& c : cases) {
    ITexture2D* density = Texture8(4, 4, [&](int, int) { return Rgba{c.density, 0.0f, 0.0f, 1.0f}; });
    program->Uniform1f("uStrength", c.strength);
    Draw(program, output, {image, density});
    const std::vector<Rgba> result = Read(output, false);
    const double d = c.strength * (Stored8(c.density) - 0.5);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba in = ImageAt(x, y);
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(result[y * kSize + x][i], Dense(Stored8(in[i]), d), 1.0 / 255.0)
              << c.density << " " << c.strength << " at " << x << ", " << y;
        EXPECT_EQ(result[y * kSize + x][3], 1.0f);
      }
  }
}

TEST_F(CShaderProgramsColorDensityPixels, ColourDensityAndFlatVariants) {
  ITexture2D* image = Texture8(kSize, kSize, ImageAt);
  ITexture2D* output = Blank8(kSize, kSize);
  // rgbd: the texture's own colour where the density reaches -1 (density 0 at strength 2).
  const auto rgbdAt = [](int x, int) { return Rgba{0.9f, 0.2f, 0.6f, x < 4 ? 0.0f : 0.75f}; };
  ITexture2D* rgbd = Texture8(kSize, kSize, rgbdAt);
  IShaderProgram* program = nullptr;
  Plain(program, false, true, {3});
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform1f("uStrength", 2.0f);
  Draw(program, output, {image, rgbd});
  std::vector<Rgba> result = Read(output, false);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Rgba own = rgbdAt(x, y);
      const double d = 2.0 * (Stored8(own[3]) - 0.5);
      const double alpha = std::fmin(std::fmax(d + 1.0, 0.0), 1.0);
      for (int i = 0; i < 3; ++i) {
        const double expected = alpha * Dense(Stored8(ImageAt(x, y)[i]), d) + (1.0 - alpha) * Stored8(own[i]);
        EXPECT_NEAR(result[y * kSize + x][i], expected, 1.0 / 255.0) << x << ", " << y;
      }
    }

  // Flat: the tiled and the flat density mixed by the weight texture's alpha.
  const auto weightAt = [](int x, int y) { return Rgba{0, 0, 0, (x + y) / 14.0f}; };
  const auto tiledAt = [](int x, int) { return Rgba{0.1f * x, 0, 0, 1}; };
  const auto flatAt = [](int, int y) { return Rgba{1.0f - 0.1f * y, 0, 0, 1}; };
  ITexture2D* weight = Texture8(kSize, kSize, weightAt);
  ITexture2D* tiled = Texture8(kSize, kSize, tiledAt);
  ITexture2D* flat = Texture8(kSize, kSize, flatAt);
  IShaderProgram* flatProgram = nullptr;
  Plain(flatProgram, true, false, {0});
  ASSERT_NE(Keep(flatProgram), nullptr);
  flatProgram->Uniform1f("uStrength", 1.5f);
  Draw(flatProgram, output, {image, tiled, weight, flat});
  result = Read(output, false);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double w = Stored8(weightAt(x, y)[3]);
      const double t = Stored8(flatAt(x, y)[0]) * (1.0 - w) + Stored8(tiledAt(x, y)[0]) * w;
      const double d = 1.5 * (t - 0.5);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(result[y * kSize + x][i], Dense(Stored8(ImageAt(x, y)[i]), d), 1.0 / 255.0) << x << ", " << y;
    }
}

// The scattered read over a flat grey image: one density texel a pixel, sixteen texture repeats across. The
// plain read repeats exactly every repeat; the scattered one keeps the texture's mean and contrast but has
// nothing in common between places one, two or three repeats apart.
TEST_F(CShaderProgramsColorDensityPixels, ScatteredReadKeepsTheGrainAndLosesThePeriod) {
  constexpr int kTexture = 16, kRepeats = 16, kWidth = kTexture * kRepeats, kHeight = kTexture * 4;
  std::uint32_t state = 0x9E3779B9u;
  std::vector<float> texels(kTexture * kTexture);
  for (float& t : texels) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    t = Stored8(float(state >> 24) / 255.0f);
  }
  double textureMean = 0.0, textureSquares = 0.0;
  for (float t : texels) textureMean += t, textureSquares += double(t) * t;
  textureMean /= texels.size();
  const double textureSpread = std::sqrt(textureSquares / texels.size() - textureMean * textureMean);
  ITexture2D* density = Texture8(kTexture, kTexture, [&](int x, int y) {
    return Rgba{texels[std::size_t(y * kTexture + x)], 0.0f, 0.0f, 1.0f};
  });
  ITexture2D* grey = Texture8(4, 4, [](int, int) { return Rgba{0.5f, 0.5f, 0.5f, 1.0f}; });
  ITexture2D* output = Blank8(kWidth, kHeight);

  // The density each pixel got back from its colour: 0.5 - 0.25 d with d = 2 (t - 0.5).
  const auto densities = [&](IShaderProgram* program) {
    program->Uniform2f("uTextureScale", QV::Math::CVector2<float>(float(kRepeats), 4.0f));
    program->Uniform1f("uStrength", 2.0f);
    Draw(program, output, {grey, density}, {NearestClamp(), Sampling(false, true)});
    std::vector<double> t;
    for (const Rgba& texel : Read(output, false)) t.push_back(2.0 * (0.75 - texel[0]));
    return t;
  };
  // The correlation of the densities with themselves a number of repeats further along x.
  const auto correlation = [&](const std::vector<double>& t, int repeats) {
    const int shift = repeats * kTexture;
    double mean = 0.0;
    for (double v : t) mean += v;
    mean /= double(t.size());
    double product = 0.0, squares = 0.0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x + shift < kWidth; ++x) {
        const double a = t[std::size_t(y * kWidth + x)] - mean, b = t[std::size_t(y * kWidth + x + shift)] - mean;
        product += a * b;
        squares += 0.5 * (a * a + b * b);
      }
    return product / squares;
  };

  IShaderProgram* plain = nullptr;
  Plain(plain, false, false, {0});
  ASSERT_NE(Keep(plain), nullptr);
  EXPECT_GT(correlation(densities(plain), 1), 0.95);

  IShaderProgram* scattered = nullptr;
  CShaderPrograms::CreateColorDensityFromTextureShader(scattered, false, false, false, {0}, 8,
                                                       EShaderPrecision::Highp, true);
  ASSERT_NE(Keep(scattered), nullptr);
  scattered->Uniform2f("uTextureMean", QV::Math::CVector2<float>(float(textureMean), 0.5f));
  const std::vector<double> t = densities(scattered);
  double mean = 0.0, squares = 0.0;
  for (double v : t) mean += v, squares += v * v;
  mean /= double(t.size());
  const double spread = std::sqrt(squares / double(t.size()) - mean * mean);
  EXPECT_NEAR(mean, textureMean, 0.03);
  EXPECT_NEAR(spread, textureSpread, 0.15 * textureSpread);
  for (int repeats = 1; repeats <= 3; ++repeats) EXPECT_LT(std::fabs(correlation(t, repeats)), 0.2) << repeats;
}

TEST_F(CShaderProgramsColorDensityText, ScatteredVariants) {
  ASSERT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateColorDensityFromTextureShader(slot, true, false, false, {0}, 8,
                                                                   EShaderPrecision::Highp, true);
            }),
            nullptr);
  EXPECT_TRUE(Contains(Fragment(), "uniform vec2 uTextureMean;\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "texture(img3, vTexture1 + scatterOffset3).r"));
  EXPECT_TRUE(Contains(Fragment(), "    d = mix(dFlat, d, st);\n"));
  // The colour of the rgbd form is read plainly only.
  CLogCapture log;
  EXPECT_EQ(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateColorDensityFromTextureShader(slot, false, true, false, {3}, 8,
                                                                   EShaderPrecision::Highp, true);
            }),
            nullptr);
  EXPECT_EQ(log.Count("CreateColorDensityFromTextureShader"), 1);
}

TEST_F(CShaderProgramsColorDensityPixels, FlowAlignedDensityMatchesTheModel) {
  const int size = 16;
  const auto tensorAt = [](int x, int y) {
    const double angle = 2.0 - 0.04 * x + 0.03 * y;
    return TensorForFlow(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)),
                         0.2f + 0.05f * static_cast<float>((x * y) % 13));
  };
  const auto densityAt = [](int x, int y) {
    return Rgba{0.05f + 0.11f * static_cast<float>((2 * x + 3 * y) % 9), 0, 0, 1};
  };
  const auto flatAt = [](int x, int y) { return Rgba{0.9f - 0.07f * static_cast<float>((x + y) % 11), 0, 0, 1}; };
  const auto imageAt = [](int x, int y) { return Rgba{x / 15.0f, 0.5f, y / 15.0f, 1.0f}; };
  ITexture2D* tensor = TextureHalf(size, size, tensorAt);
  ITexture2D* density = Texture8(8, 8, densityAt);
  ITexture2D* flat = Texture8(8, 8, flatAt);
  ITexture2D* image = Texture8(size, size, imageAt);
  ITexture2D* output = Blank8(size, size);
  const auto model8 = [](auto f) {
    RepeatingTexture t{8, 8, {}};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) t.texels.push_back({Stored8(f(x, y)[0]), 0, 0, 1});
    return t;
  };
  const RepeatingTexture densityModel = model8(densityAt);
  const RepeatingTexture flatModel = model8(flatAt);

  for (bool withFlat : {false, true}) {
    Flow f;
    f.flat = withFlat;
    f.scale = withFlat ? ESubTilesScaleMethod::SumOfComponents : ESubTilesScaleMethod::None;
    f.alpha = withFlat ? ESubTilesAlphaMethod::Distances : ESubTilesAlphaMethod::MaxNorm;
    f.orientation = withFlat ? 0 : 1;
    f.half = !withFlat;
    IShaderProgram* program = nullptr;
    f.Create(program);
    ASSERT_NE(Keep(program), nullptr);
    program->Uniform1f("uStrength", 1.4f);
    Draw(program, output, {tensor, density, image, withFlat ? flat : nullptr},
         {NearestClamp(), Sampling(false, true), NearestClamp(), Sampling(false, true)});
    const std::vector<Rgba> result = Read(output, false);
    const SubTileModel model{2.0, f.scale, f.orientation, f.half, f.alpha, 1.0};
    int compared = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Rgba t = tensorAt(x, y);
        const Vec2 flow =
            MinorEigenvector(HalfValue(HalfBits(t[0])), HalfValue(HalfBits(t[1])), HalfValue(HalfBits(t[2])));
        const double w = HalfValue(HalfBits(t[3]));
        const SubTilePoint p = model.At({(x + 0.5) / size, (y + 0.5) / size}, flow);
        if (densityModel.NearEdge(p.coordinate0, 0.02) || densityModel.NearEdge(p.coordinate1, 0.02)) continue;
        ++compared;
        const auto at = [&](const Vec2& coordinate) {
          const double d = densityModel.At(coordinate)[0];
          return withFlat ? flatModel.At(coordinate)[0] * (1.0 - w) + d * w : d;
        };
        const double d0 = at(p.coordinate0);
        const double d1 = at(p.coordinate1);
        const double d = 1.4 * ((1.0 - p.alpha) * d0 + p.alpha * 0.5 * (d0 + d1) - 0.5);
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(result[y * size + x][i], std::fmin(std::fmax(Dense(Stored8(imageAt(x, y)[i]), d), 0.0), 1.0),
                      1.5 / 255.0)
              << (withFlat ? "flat" : "plain") << " at " << x << ", " << y;
      }
    EXPECT_GT(compared, size * size / 2);
  }
}

}  // namespace
}  // namespace QV::Shaders
