#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsJumpFloodSeedingTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

constexpr int kWidth = 8;
constexpr int kHeight = 4;

// The gray byte of pixel (x, y): 120 ... 135 over the first two rows, again over the next two.
int GrayByte(int x, int y) { return 120 + x + 8 * (y % 2); }

// Whether the gray byte matches the reference, with the program's single-precision epsilon.
bool Matches(int byte, float reference, EGrayMatch match) {
  const float g = static_cast<float>(byte) / 255.0f;
  const float epsilon = 2.0f / 255.0f;
  switch (match) {
    case EGrayMatch::AtMost:
      return g <= reference + epsilon;
    case EGrayMatch::Equal:
      return std::fabs(g - reference) <= epsilon;
    case EGrayMatch::AtLeast:
      return g >= reference - epsilon;
  }
  return false;
}

bool IsSeed(int byte, float reference, EDistanceFieldSign sign, EGrayMatch match) {
  return Matches(byte, reference, match) != (sign == EDistanceFieldSign::Inside);
}

using Bytes = std::array<long, 4>;
Bytes RGB(int x, int y, bool seed) {
  if (!seed) return {0, 0, 0, 0};
  const long n = x * 4096L + y;
  return {(n >> 16) & 255, (n >> 8) & 255, n & 255, 255};
}
Bytes RGBA(int x, int y, bool seed) {
  if (!seed) return {0, 0, 0, 0};
  return {(x >> 8) + 128, x & 255, y >> 8, y & 255};
}
Bytes ToBytes(const Rgba& texel) {
  return {std::lround(texel[0] * 255.0f), std::lround(texel[1] * 255.0f), std::lround(texel[2] * 255.0f),
          std::lround(texel[3] * 255.0f)};
}

class CShaderProgramsJumpFloodSeeding : public ProgramPixelTest {
 protected:
  // Draws the seeding program over the gray image (img0) and the coordinate map (img1) into a target of the
  // image's size; 8-bit unless half.
  std::vector<Rgba> Seed(IShaderProgram* program, bool half, ITexture2D* image, ITexture2D* map = nullptr) {
    ITexture2D* target = half ? BlankHalf(kWidth, kHeight) : Blank8(kWidth, kHeight);
    program->Uniform2f("uTextureDimensions", CVector2<float>(kWidth, kHeight));
    Draw(program, target, {image, map});
    return Read(target, half);
  }
  ITexture2D* GrayImage() {
    return Texture8(kWidth, kHeight, [](int x, int y) {
      const float g = GrayByte(x, y) / 255.0f;
      return Rgba{g, g, g, 1.0f};
    });
  }
};

// Every sign and match, in the three formats, against the model of which pixels seed.
TEST_F(CShaderProgramsJumpFloodSeeding, GraySeedsInEveryFormat) {
  ITexture2D* image = GrayImage();
  // A coordinate map with recognisable bytes, for the copying form.
  ITexture2D* map = Texture8(kWidth, kHeight, [](int x, int y) {
    return Rgba{(10.0f * x) / 255.0f, (20.0f * y + 3.0f) / 255.0f, 7.0f / 255.0f, 0.0f};
  });
  for (int s = 0; s <= 2; ++s)
    for (int m = 0; m <= 2; ++m)
      for (float reference : {0.5f, 0.49f}) {
        const auto sign = static_cast<EDistanceFieldSign>(s);
        const auto match = static_cast<EGrayMatch>(m);
        SCOPED_TRACE(::testing::Message() << "sign " << s << " match " << m << " gray " << reference);
        IShaderProgram* rgb = nullptr;
        IShaderProgram* copying = nullptr;
        IShaderProgram* rgba = nullptr;
        IShaderProgram* floats = nullptr;
        CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(
            rgb, sign, match, false, 0, EShaderPrecision::Highp, EShaderPrecision::Highp);
        CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(
            copying, sign, match, true, 0, EShaderPrecision::Mediump, EShaderPrecision::Highp);
        CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader(
            rgba, sign, match, 0, EShaderPrecision::Lowp, EShaderPrecision::Highp);
        CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader(
            floats, sign, match, 0, EShaderPrecision::Highp, EShaderPrecision::Highp);
        ASSERT_NE(Keep(rgb), nullptr);
        ASSERT_NE(Keep(copying), nullptr);
        ASSERT_NE(Keep(rgba), nullptr);
        ASSERT_NE(Keep(floats), nullptr);
        for (IShaderProgram* program : {rgb, copying, rgba, floats}) program->Uniform1f("uGray", reference);

        const std::vector<Rgba> a = Seed(rgb, false, image);
        const std::vector<Rgba> b = Seed(copying, false, image, map);
        const std::vector<Rgba> c = Seed(rgba, false, image);
        const std::vector<Rgba> d = Seed(floats, true, image);
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
            const bool seed = IsSeed(GrayByte(x, y), reference, sign, match);
            EXPECT_EQ(ToBytes(a[i]), RGB(x, y, seed)) << x << "," << y;
            EXPECT_EQ(ToBytes(b[i]), seed ? (Bytes{10L * x, 20L * y + 3, 7, 255}) : (Bytes{0, 0, 0, 0}))
                << x << "," << y;
            EXPECT_EQ(ToBytes(c[i]), RGBA(x, y, seed)) << x << "," << y;
            EXPECT_EQ(d[i], seed ? (Rgba{float(x), float(y), 0, 0}) : (Rgba{-1, -1, -1, -1})) << x << "," << y;
          }
      }
}

// The worked bytes: with uGray 0.5 the equal match takes 128 and not 131, at most takes 129 and not 130, at
// least takes 126 and not 125.
TEST(CShaderProgramsJumpFloodSeedingModel, WorkedMatches) {
  EXPECT_TRUE(Matches(128, 0.5f, EGrayMatch::Equal));
  EXPECT_FALSE(Matches(131, 0.5f, EGrayMatch::Equal));
  EXPECT_TRUE(Matches(129, 0.5f, EGrayMatch::AtMost));
  EXPECT_FALSE(Matches(130, 0.5f, EGrayMatch::AtMost));
  EXPECT_TRUE(Matches(126, 0.5f, EGrayMatch::AtLeast));
  EXPECT_FALSE(Matches(125, 0.5f, EGrayMatch::AtLeast));
}

TEST_F(CShaderProgramsJumpFloodSeeding, MaskSeedsByEdgeAndByFullAlpha) {
  // Alphas by column: 0.25, 0.75, byte 128, byte 127, byte 254, byte 255, 0, 0.5.
  const float alphas[kWidth] = {0.25f, 0.75f, 128.0f / 255.0f, 127.0f / 255.0f, 254.0f / 255.0f, 1.0f, 0.0f, 0.5f};
  ITexture2D* mask = Texture8(kWidth, kHeight, [&](int x, int) { return Rgba{0.3f, 0.3f, 0.3f, alphas[x]}; });
  for (bool strictly : {false, true}) {
    IShaderProgram* bw = nullptr;
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeBWRGBShader(bw, strictly, 0, EShaderPrecision::Highp);
    ASSERT_NE(Keep(bw), nullptr);
    for (float edge : {0.5f, 128.0f / 255.0f}) {
      bw->Uniform1f("uEdge", edge);
      const std::vector<Rgba> texels = Seed(bw, false, mask);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const float a = static_cast<float>(std::lround(alphas[x] * 255.0f)) / 255.0f;
          const bool seed = strictly ? a < edge : a <= edge;
          EXPECT_EQ(ToBytes(texels[static_cast<std::size_t>(y * kWidth + x)]), RGB(x, y, seed))
              << "strictly " << strictly << " edge " << edge << " at " << x << "," << y;
        }
    }
  }
  IShaderProgram* full = nullptr;
  CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureRGBShader(full, 0, EShaderPrecision::Highp);
  ASSERT_NE(Keep(full), nullptr);
  const std::vector<Rgba> texels = Seed(full, false, mask);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      EXPECT_EQ(ToBytes(texels[static_cast<std::size_t>(y * kWidth + x)]), RGB(x, y, x == 5)) << x << "," << y;
}

TEST_F(CShaderProgramsJumpFloodSeeding, RefusalsAndFilledSlots) {
  for (auto [sign, match] : {std::pair{3, 0}, std::pair{0, 3}, std::pair{-1, 1}}) {
    CLogCapture log;
    IShaderProgram* slot = nullptr;
    const auto s = static_cast<EDistanceFieldSign>(sign);
    const auto m = static_cast<EGrayMatch>(match);
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(slot, s, m, false, 0,
                                                                                  EShaderPrecision::Highp,
                                                                                  EShaderPrecision::Highp);
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader(slot, s, m, 0,
                                                                                   EShaderPrecision::Highp,
                                                                                   EShaderPrecision::Highp);
    CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader(slot, s, m, 0,
                                                                                    EShaderPrecision::Highp,
                                                                                    EShaderPrecision::Highp);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(log.Count("does not exist"), 3) << sign << " " << match;
  }
  IShaderProgram* slot = nullptr;
  CShaderPrograms::CreateJumpFloodAlgorithmInitializeBWRGBShader(slot, false, 0, EShaderPrecision::Highp);
  IShaderProgram* const first = Keep(slot);
  ASSERT_NE(first, nullptr);
  CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureRGBShader(slot, 0, EShaderPrecision::Highp);
  CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader(
      slot, EDistanceFieldSign::Outside, EGrayMatch::Equal, 0, EShaderPrecision::Highp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, first);
}

class CShaderProgramsJumpFloodSeedingText : public ProgramTextTest {};

// The copying form reads the coordinate map and packs nothing itself.
TEST_F(CShaderProgramsJumpFloodSeedingText, CopyingFormHasNoOwnCoordinate) {
  for (bool copying : {false, true}) {
    ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(
                    slot, EDistanceFieldSign::Outside, EGrayMatch::Equal, copying, 0, EShaderPrecision::Mediump,
                    EShaderPrecision::Highp);
              }),
              nullptr);
    EXPECT_EQ(Contains(Fragment(), "vFragCoord0"), !copying);
    EXPECT_EQ(Contains(Fragment(), "encodeFragCoord"), !copying);
    EXPECT_EQ(Contains(Fragment(), "uniform lowp sampler2D img1;\n"), copying);
    EXPECT_TRUE(Contains(Fragment(), "uniform mediump sampler2D img0;\n"));
    EXPECT_TRUE(Contains(Vertex(), "uniform vec2 uTextureDimensions;\n"));
  }
}

}  // namespace CShaderProgramsJumpFloodSeedingTests
}  // namespace QV::Shaders
