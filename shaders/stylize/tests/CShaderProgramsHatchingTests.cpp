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

struct Hatch {
  float h[6] = {40.0f, 80.0f, 120.0f, 160.0f, 200.0f, 240.0f};
  std::vector<int> components = {0};
  int limit = 8;
  void Create(IShaderProgram*& slot) const {
    CShaderPrograms::CreateHoppeHatchShader(slot, h[0], h[1], h[2], h[3], h[4], h[5], components, limit,
                                            EShaderPrecision::Highp);
  }
};

// The hatched luminance of a tone k for levels 1 to 6 and thresholds on the 0..255 scale.
double Luminance(double k, const double level[6], const float h[6]) {
  const double t5 = h[5] / 255.0;
  if (k > t5) {
    const double f = (k - t5) * 255.0 / (255.0 - h[5]);
    return (1.0 - f) * level[0] + f;
  }
  for (int i = 4; i >= 0; --i) {
    const double t = h[i] / 255.0;
    if (k > t) {
      const double f = (k - t) * 255.0 / (h[i + 1] - h[i]);
      return (1.0 - f) * level[5 - i] + f * level[4 - i];
    }
  }
  return k * 255.0 / h[0] * level[5];
}
double Tone(double g) { return 2.0 * g - g * g * g * g; }

// ---- Texts and refusals

class CShaderProgramsHatchingText : public ProgramTextTest {};

TEST_F(CShaderProgramsHatchingText, ModesCompileAndWriteTheirLines) {
  for (const std::vector<int>& components :
       std::vector<std::vector<int>>{{0}, {1}, {2}, {3}, {0, 1, 2}, {0, 1, 2, 3}, {2, 1, 0}}) {
    Hatch h;
    h.components = components;
    EXPECT_NE(Make(h), nullptr) << components.size() << "\n" << Fragment();
  }
  Hatch h;
  h.h[0] = 40.5f;
  h.limit = 2;
  ASSERT_NE(Make(h), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    float c0 = texture(img0, vTexture0).r;\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    const float h0 = 40.5;\n    const float h1 = 80.0;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    const float n0 = h0 / 255.0;\n"));
  EXPECT_TRUE(Contains(Fragment(),
                       "    if (k0 > n5)\n    {\n        const float k1 = 255.0 / (255.0 - h5);\n"
                       "        k0 = k1 * (k0 - n5);\n        luminance = ((1.0 - k0) * c1.r) + k0;\n    }\n"));
  EXPECT_TRUE(Contains(Fragment(), "    else if (k0 > n0)\n    {\n        const float k1 = 255.0 / (h1 - h0);\n"));
  EXPECT_TRUE(Contains(Fragment(), "        luminance = ((1.0 - k0) * c2.b) + (k0 * c2.g);\n"));
  EXPECT_TRUE(Contains(Fragment(), "        luminance = k0 * c2.b;\n"));
  EXPECT_TRUE(Contains(Fragment(), "    luminance *= edge;\n    fragColor = vec4(luminance);\n}\n"));
  EXPECT_TRUE(Contains(Vertex(),
                       "    vTexture1 = mat2(0.707106769, 0.707106769, -0.707106769, 0.707106769) * "
                       "((uTextureScale * vaPosition) + uTextureTranslate);\n"));

  h.components = {0, 1, 2, 3};
  ASSERT_NE(Make(h), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    vec4 c0 = texture(img0, vTexture0);\n"));
  EXPECT_TRUE(Contains(Fragment(), "    float gray = dot(c0.rgb, vec3(0.299, 0.587, 0.114));\n"));
  EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(color, luminance);\n}\n"));
}

TEST_F(CShaderProgramsHatchingText, InvalidParametersAreRefused) {
  std::vector<Hatch> refused(9);
  refused[0].h[0] = 0.0f;
  refused[1].h[5] = 255.0f;
  refused[2].h[3] = refused[2].h[2];
  refused[3].h[1] = 30.0f;
  refused[4].h[4] = NAN;
  refused[5].components = {0, 1};
  refused[6].components = {};
  refused[7].components = {4};
  refused[8].limit = 1;
  for (const Hatch& h : refused) {
    CLogCapture log;
    EXPECT_EQ(Make(h), nullptr);
    EXPECT_EQ(log.Count("CreateHoppeHatchShader"), 1);
  }
}

// ---- On the device

class CShaderProgramsHatchingPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 16;
};

const float kLevels[6] = {0.9f, 0.7f, 0.55f, 0.35f, 0.2f, 0.1f};

TEST_F(CShaderProgramsHatchingPixels, GrayTonesBlendTheirTwoLevels) {
  // Even levels, so the hatch coordinate does not matter here; grays over the whole range, the worked ones
  // (0, 0.5, 1) among them, in the green channel.
  ITexture2D* light = Texture8(4, 4, [](int, int) { return Rgba{kLevels[0], kLevels[1], kLevels[2], 1}; });
  ITexture2D* dark = Texture8(4, 4, [](int, int) { return Rgba{kLevels[3], kLevels[4], kLevels[5], 1}; });
  const auto grayAt = [](int x, int y) {
    const int i = y * kSize + x;
    return i == 0 ? 0.0f : (i == 1 ? 0.5f : (i == 2 ? 1.0f : static_cast<float>(i) / (kSize * kSize)));
  };
  const auto edgeAt = [](int x, int y) { return (x + y) % 5 == 0 ? 0.0f : (x % 3 == 0 ? 0.6f : 1.0f); };
  ITexture2D* image = TextureHalf(kSize, kSize, [&](int x, int y) { return Rgba{0.3f, grayAt(x, y), 0.8f, 1}; });
  ITexture2D* edges = Texture8(kSize, kSize, [&](int x, int y) { return Rgba{0, 0, 0, edgeAt(x, y)}; });
  ITexture2D* output = BlankHalf(kSize, kSize);
  Hatch h;
  h.components = {1};
  IShaderProgram* program = Make(h);
  ASSERT_NE(program, nullptr);
  const auto repeat = Sampling(false, true);
  Draw(program, output, {image, light, dark, edges}, {NearestClamp(), repeat, repeat, NearestClamp()});
  const std::vector<Rgba> result = Read(output, true);
  double level[6];
  for (int i = 0; i < 6; ++i) level[i] = Stored8(kLevels[i]);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double g = HalfValue(HalfBits(grayAt(x, y)));
      const double expected = Luminance(Tone(g), level, h.h) * Stored8(edgeAt(x, y));
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(result[y * kSize + x][c], expected, 2e-3) << "gray " << g << " channel " << c;
    }
  // Black is black and white is paper; 0.5 (tone 0.9375) is almost level 1.
  EXPECT_NEAR(result[0][0], 0.0, 1e-3);
  EXPECT_NEAR(result[2][0], Stored8(edgeAt(2, 0)), 1e-3);
  const double f = (0.9375 - 200.0 / 255.0) * 255.0 / 40.0;
  EXPECT_NEAR(f, 0.98, 0.005);
  EXPECT_NEAR(result[1][0], ((1.0 - f) * level[1] + f * level[0]) * Stored8(edgeAt(1, 0)), 2e-3);
}

TEST_F(CShaderProgramsHatchingPixels, ColourModeInksTheStrokesWithTheImage) {
  ITexture2D* light = Texture8(4, 4, [](int, int) { return Rgba{kLevels[0], kLevels[1], kLevels[2], 1}; });
  ITexture2D* dark = Texture8(4, 4, [](int, int) { return Rgba{kLevels[3], kLevels[4], kLevels[5], 1}; });
  const auto imageAt = [](int x, int y) { return Rgba{0.06f * x, 0.05f * y, 0.9f - 0.03f * (x + y), 0.5f}; };
  const auto edgeAt = [](int x, int) { return x == 3 ? 0.0f : 1.0f - 0.02f * x; };
  ITexture2D* image = Texture8(kSize, kSize, imageAt);
  ITexture2D* edges = Texture8(kSize, kSize, [&](int x, int y) { return Rgba{0, 0, 0, edgeAt(x, y)}; });
  ITexture2D* output = BlankHalf(kSize, kSize);
  double level[6];
  for (int i = 0; i < 6; ++i) level[i] = Stored8(kLevels[i]);
  for (const std::vector<int>& components : std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 2, 3}}) {
    Hatch h;
    h.components = components;
    IShaderProgram* program = Make(h);
    ASSERT_NE(program, nullptr);
    const auto repeat = Sampling(false, true);
    Draw(program, output, {image, light, dark, edges}, {NearestClamp(), repeat, repeat, NearestClamp()});
    const std::vector<Rgba> result = Read(output, true);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgba im = imageAt(x, y);
        const double rgb[3] = {Stored8(im[0]), Stored8(im[1]), Stored8(im[2])};
        const double g = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
        const double l = Luminance(Tone(g), level, h.h);
        const double e = Stored8(edgeAt(x, y));
        double colour[3];
        for (int i = 0; i < 3; ++i) colour[i] = e * (1.0 - l) * rgb[i] + e * l;
        const double luma = 0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2];
        const Rgba& got = result[y * kSize + x];
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], colour[i], 2e-3) << x << ", " << y << " channel " << i;
        EXPECT_NEAR(got[3], luma, 2e-3) << x << ", " << y;
        if (x == 3) {
          // No edge: black and transparent.
          for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], 0.0f);
        }
      }
  }
}

TEST_F(CShaderProgramsHatchingPixels, ThePatternIsTurnedByFortyFiveDegrees) {
  // Level 1 paper white, level 2 a checkerboard; a gray whose tone lies in the top-but-one band shows
  // (1 - f) level 2 + f.
  const auto checkAt = [](int x, int y) { return (x + y) % 2 == 0 ? 0.2f : 0.6f; };
  ITexture2D* light = Texture8(8, 8, [&](int x, int y) { return Rgba{1.0f, checkAt(x, y), 0.5f, 1}; });
  ITexture2D* dark = Texture8(8, 8, [](int, int) { return Rgba{0.3f, 0.2f, 0.1f, 1}; });
  const float g = 0.42f;  // tone about 0.809, between 200/255 and 240/255
  ITexture2D* image = TextureHalf(kSize, kSize, [&](int, int) { return Rgba{g, 0, 0, 1}; });
  ITexture2D* edges = Texture8(kSize, kSize, [](int, int) { return Rgba{0, 0, 0, 1}; });
  ITexture2D* output = BlankHalf(kSize, kSize);
  Hatch h;
  IShaderProgram* program = Make(h);
  ASSERT_NE(program, nullptr);
  program->Uniform2f("uTextureScale", CVector2<float>(2.0f, 2.0f));
  program->Uniform2f("uTextureTranslate", CVector2<float>(0.1f, 0.0f));
  const auto repeat = Sampling(false, true);
  Draw(program, output, {image, light, dark, edges}, {NearestClamp(), repeat, repeat, NearestClamp()});
  const std::vector<Rgba> result = Read(output, true);

  RepeatingTexture pattern{8, 8, {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.texels.push_back({1.0, Stored8(checkAt(x, y)), 0.5, 1.0});
  const double k = Tone(HalfValue(HalfBits(g)));
  const double f = (k - 200.0 / 255.0) * 255.0 / 40.0;
  ASSERT_GT(f, 0.0);
  ASSERT_LT(f, 1.0);
  const double s = std::sqrt(0.5);
  int compared = 0;
  int light0 = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double px = 2.0 * (x + 0.5) / kSize + 0.1;
      const double py = 2.0 * (y + 0.5) / kSize;
      const Vec2 t{s * px - s * py, s * px + s * py};
      if (pattern.NearEdge(t, 0.03)) continue;
      ++compared;
      const double level2 = pattern.At(t)[1];
      light0 += level2 > 0.5;
      EXPECT_NEAR(result[y * kSize + x][0], (1.0 - f) * level2 + f, 2e-3) << x << ", " << y;
    }
  EXPECT_GT(compared, kSize * kSize / 2);
  EXPECT_GT(light0, 10);
  EXPECT_LT(light0, compared - 10);
}

}  // namespace
}  // namespace QV::Shaders
