#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

struct sPixel {
  int x;
  int y;
};

Rgba RGBTexel(int x, int y) {
  const long n = x * 4096L + y;
  return {((n >> 16) & 255) / 255.0f, ((n >> 8) & 255) / 255.0f, (n & 255) / 255.0f, 1.0f};
}
Rgba RGBATexel(int x, int y) {
  return {((x >> 8) + 128) / 255.0f, (x & 255) / 255.0f, (y >> 8) / 255.0f, (y & 255) / 255.0f};
}
sPixel DecodeRGB(const Rgba& t) {
  const long r = std::lround(t[0] * 255.0f), g = std::lround(t[1] * 255.0f), b = std::lround(t[2] * 255.0f);
  const long n = (r << 16) | (g << 8) | b;
  return {static_cast<int>(n >> 12), static_cast<int>(n & 4095)};
}
sPixel DecodeRGBA(const Rgba& t) {
  const long r = std::lround(t[0] * 255.0f), g = std::lround(t[1] * 255.0f), b = std::lround(t[2] * 255.0f),
             a = std::lround(t[3] * 255.0f);
  return {static_cast<int>(256 * (r - 128) + g), static_cast<int>(256 * b + a)};
}
int Distance2(const sPixel& a, const sPixel& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

class CShaderProgramsJumpFloodSteps : public ProgramPixelTest {
 protected:
  static constexpr int kWidth = 16;
  static constexpr int kHeight = 8;
  // A layout whose flood is exact (the halving steps reach every nearest seed).
  std::vector<sPixel> m_seeds = {{2, 1}, {13, 5}, {9, 2}, {5, 6}};

  bool IsSeed(int x, int y) const {
    for (const sPixel& s : m_seeds)
      if (s.x == x && s.y == y) return true;
    return false;
  }
  int Nearest2(int x, int y) const {
    int best = std::numeric_limits<int>::max();
    for (const sPixel& s : m_seeds) best = std::min(best, Distance2(s, {x, y}));
    return best;
  }
  // The seeds as white in a black gray image, for the gray seeding programs (match at least 1.0).
  ITexture2D* SeedImage() {
    return Texture8(kWidth, kHeight, [this](int x, int y) {
      const float g = IsSeed(x, y) ? 1.0f : 0.0f;
      return Rgba{g, g, g, 1.0f};
    });
  }
  CVector2<float> Inverse() const { return CVector2<float>(1.0f / kWidth, 1.0f / kHeight); }
};

// Seeds, then the flood through the step driver: every pixel ends at a nearest seed, in all three formats.
TEST_F(CShaderProgramsJumpFloodSteps, FloodFindsTheNearestSeedInEveryFormat) {
  ITexture2D* image = SeedImage();
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(format);
    const bool half = format == 2;
    IShaderProgram* seeding = nullptr;
    IShaderProgram* step = nullptr;
    if (format == 0) {
      CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(
          seeding, EDistanceFieldSign::Outside, EGrayMatch::AtLeast, false, 0, EShaderPrecision::Highp,
          EShaderPrecision::Highp);
      CShaderPrograms::CreateJumpFloodAlgorithmRGBShader(step, 16.0f, 0, EShaderPrecision::Highp);
    } else if (format == 1) {
      CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader(
          seeding, EDistanceFieldSign::Outside, EGrayMatch::AtLeast, 0, EShaderPrecision::Highp,
          EShaderPrecision::Highp);
      CShaderPrograms::CreateJumpFloodAlgorithmRGBAShader(step, 16.0f, 0, EShaderPrecision::Highp);
    } else {
      CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader(
          seeding, EDistanceFieldSign::Outside, EGrayMatch::AtLeast, 0, EShaderPrecision::Highp,
          EShaderPrecision::Highp);
      CShaderPrograms::CreateJumpFloodAlgorithmFloatShader(step, 16.0f, 0, EShaderPrecision::Highp);
    }
    ASSERT_NE(Keep(seeding), nullptr);
    ASSERT_NE(Keep(step), nullptr);
    seeding->Uniform1f("uGray", 1.0f);
    seeding->Uniform2f("uTextureDimensions", CVector2<float>(kWidth, kHeight));
    ITexture2D* pair[2] = {half ? BlankHalf(kWidth, kHeight) : Blank8(kWidth, kHeight),
                           half ? BlankHalf(kWidth, kHeight) : Blank8(kWidth, kHeight)};
    int current = 0;
    Draw(seeding, pair[1], {image});
    CRender::JumpFloodAlgorithmRGB(m_device.get(), step, Inverse(), 16.0f, m_quad, pair, current);
    const std::vector<Rgba> texels = Read(pair[1 - current], half);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgba& t = texels[static_cast<std::size_t>(y * kWidth + x)];
        const sPixel found = format == 0 ? DecodeRGB(t) : format == 1 ? DecodeRGBA(t) : sPixel{int(t[0]), int(t[1])};
        EXPECT_TRUE(IsSeed(found.x, found.y)) << x << "," << y << " holds " << found.x << "," << found.y;
        EXPECT_EQ(Distance2(found, {x, y}), Nearest2(x, y)) << x << "," << y;
        if (format == 0) {
          EXPECT_EQ(t[3], 1.0f);
        }
        if (format == 2) {
          EXPECT_EQ(t[2], 0.0f);
        }
      }
  }
}

// The flood as the steps define it, in double precision on the CPU: clamped neighbours, samples in the
// programs' order, strictly nearer wins.
std::vector<sPixel> FloodModel(const std::vector<sPixel>& seeds, int width, int height) {
  const sPixel none{-1, -1};
  std::vector<sPixel> grid(static_cast<std::size_t>(width * height), none);
  for (const sPixel& s : seeds) grid[static_cast<std::size_t>(s.y * width + s.x)] = s;
  const int offsets[9][2] = {{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (int step = 1 << (CRender::JumpFloodAlgorithmNumberOfPasses(width, height, 1e9f) - 1); step >= 1; step /= 2) {
    std::vector<sPixel> next(grid.size(), none);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        int best = std::numeric_limits<int>::max();
        for (const auto& o : offsets) {
          const int sx = std::clamp(x + o[0] * step, 0, width - 1), sy = std::clamp(y + o[1] * step, 0, height - 1);
          const sPixel c = grid[static_cast<std::size_t>(sy * width + sx)];
          if (c.x < 0) continue;
          const int m = Distance2(c, {x, y});
          if (m < best) {
            best = m;
            next[static_cast<std::size_t>(y * width + x)] = c;
          }
        }
      }
    grid = next;
  }
  return grid;
}

// A layout where the halving steps miss some nearest seeds: the programs miss exactly the same ones.
TEST_F(CShaderProgramsJumpFloodSteps, FloodMatchesTheStepModelWhereItIsNotExact) {
  m_seeds = {{2, 1}, {13, 6}, {9, 2}, {5, 6}};
  const std::vector<sPixel> model = FloodModel(m_seeds, kWidth, kHeight);
  int inexact = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Distance2(model[static_cast<std::size_t>(y * kWidth + x)], {x, y}) != Nearest2(x, y)) ++inexact;
  EXPECT_GT(inexact, 0);
  IShaderProgram* step = nullptr;
  CShaderPrograms::CreateJumpFloodAlgorithmRGBShader(step, 16.0f, 0, EShaderPrecision::Highp);
  ASSERT_NE(Keep(step), nullptr);
  ITexture2D* pair[2] = {Blank8(kWidth, kHeight), Texture8(kWidth, kHeight, [this](int x, int y) {
                           return IsSeed(x, y) ? RGBTexel(x, y) : Rgba{0, 0, 0, 0};
                         })};
  int current = 0;
  CRender::JumpFloodAlgorithmRGB(m_device.get(), step, Inverse(), 16.0f, m_quad, pair, current);
  const std::vector<Rgba> texels = Read(pair[1 - current], false);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const sPixel found = DecodeRGB(texels[static_cast<std::size_t>(y * kWidth + x)]);
      const sPixel& expected = model[static_cast<std::size_t>(y * kWidth + x)];
      EXPECT_TRUE(found.x == expected.x && found.y == expected.y) << x << "," << y;
    }
}

// A lone seed at (10, 10) of a 64 by 64 texture reaches every pixel in six passes.
TEST_F(CShaderProgramsJumpFloodSteps, LoneSeedReachesEveryPixel) {
  EXPECT_EQ(CRender::JumpFloodAlgorithmNumberOfPasses(64, 64, 64.0f), 6);
  IShaderProgram* step = nullptr;
  CShaderPrograms::CreateJumpFloodAlgorithmRGBShader(step, 64.0f, 0, EShaderPrecision::Highp);
  ASSERT_NE(Keep(step), nullptr);
  ITexture2D* pair[2] = {Blank8(64, 64), Texture8(64, 64, [](int x, int y) {
                           return x == 10 && y == 10 ? RGBTexel(10, 10) : Rgba{0, 0, 0, 0};
                         })};
  int current = 0;
  CRender::JumpFloodAlgorithmRGB(m_device.get(), step, CVector2<float>(1.0f / 64, 1.0f / 64), 64.0f, m_quad, pair,
                                 current);
  for (const Rgba& t : Read(pair[1 - current], false)) ASSERT_EQ(t, RGBTexel(10, 10));
}

// One pass of one texel by hand: equal distances keep the earlier sample, and the pixel's own seed first.
TEST_F(CShaderProgramsJumpFloodSteps, TiesKeepTheEarlierSample) {
  IShaderProgram* step = nullptr;
  CShaderPrograms::CreateJumpFloodAlgorithmRGBShader(step, 16.0f, 0, EShaderPrecision::Highp);
  ASSERT_NE(Keep(step), nullptr);
  step->Uniform2f("uTextureDimensions", CVector2<float>(kWidth, kHeight));
  step->Uniform2f("uInvTextureDimensions", Inverse());
  ITexture2D* target = Blank8(kWidth, kHeight);
  // Pixel (4, 4) sees (4, 5) above it (sample 2) and (4, 3) below (sample 7); pixel (10, 4) holds (10, 7) and
  // its right neighbour knows (7, 4), both 3 away.
  ITexture2D* seeds = Texture8(kWidth, kHeight, [](int x, int y) {
    if (x == 4 && y == 5) return RGBTexel(4, 5);
    if (x == 4 && y == 3) return RGBTexel(4, 3);
    if (x == 10 && y == 4) return RGBTexel(10, 7);
    if (x == 11 && y == 4) return RGBTexel(7, 4);
    return Rgba{0, 0, 0, 0};
  });
  Draw(step, target, {seeds});
  const std::vector<Rgba> texels = Read(target, false);
  EXPECT_EQ(texels[4 * kWidth + 4], RGBTexel(4, 5));
  EXPECT_EQ(texels[4 * kWidth + 10], RGBTexel(10, 7));
  // A pixel with no seed among its samples stays without one.
  EXPECT_EQ(texels[0], (Rgba{0, 0, 0, 0}));
}

TEST_F(CShaderProgramsJumpFloodSteps, NoSeedMarkersAreNeverTaken) {
  IShaderProgram* rgba = nullptr;
  IShaderProgram* floats = nullptr;
  CShaderPrograms::CreateJumpFloodAlgorithmRGBAShader(rgba, 16.0f, 0, EShaderPrecision::Highp);
  CShaderPrograms::CreateJumpFloodAlgorithmFloatShader(floats, 16.0f, 0, EShaderPrecision::Highp);
  ASSERT_NE(Keep(rgba), nullptr);
  ASSERT_NE(Keep(floats), nullptr);
  for (IShaderProgram* program : {rgba, floats}) {
    program->Uniform2f("uTextureDimensions", CVector2<float>(kWidth, kHeight));
    program->Uniform2f("uInvTextureDimensions", Inverse());
  }
  // RGBA: (1, 0) has red byte 127 and would unpack one column from (0, 0); (0, 1) is a seed at (0, 5).
  ITexture2D* seeds = Texture8(kWidth, kHeight, [](int x, int y) {
    if (x == 1 && y == 0) return Rgba{127.0f / 255.0f, 1.0f, 0.0f, 0.0f};
    if (x == 0 && y == 1) return RGBATexel(0, 5);
    return Rgba{0, 0, 0, 0};
  });
  ITexture2D* target = Blank8(kWidth, kHeight);
  Draw(rgba, target, {seeds});
  EXPECT_EQ(Read(target, false)[0], RGBATexel(0, 5));

  // Float: nothing but no-seed markers gives (-1, -1, 0, 0).
  ITexture2D* none = TextureHalf(kWidth, kHeight, [](int, int) { return Rgba{-1, -1, -1, -1}; });
  ITexture2D* out = BlankHalf(kWidth, kHeight);
  Draw(floats, out, {none});
  for (const Rgba& t : Read(out, true)) ASSERT_EQ(t, (Rgba{-1, -1, 0, 0}));
}

TEST_F(CShaderProgramsJumpFloodSteps, StepsRefuseWhatThePrecisionCannotHold) {
  const float bound = m_device->HighPMaxMagnitude();
  const float root = std::sqrt(bound);
  for (auto make : {&CShaderPrograms::CreateJumpFloodAlgorithmRGBShader,
                    &CShaderPrograms::CreateJumpFloodAlgorithmRGBAShader,
                    &CShaderPrograms::CreateJumpFloodAlgorithmFloatShader}) {
    IShaderProgram* slot = nullptr;
    make(slot, root * 0.999f, 0, EShaderPrecision::Highp);
    EXPECT_NE(Keep(slot), nullptr);
    IShaderProgram* const kept = slot;
    make(slot, 8.0f, 0, EShaderPrecision::Mediump);
    EXPECT_EQ(slot, kept);
    for (auto [distance, precision] :
         {std::pair{root * 1.001f, EShaderPrecision::Highp}, std::pair{4.0f, EShaderPrecision::Lowp},
          std::pair{std::nanf(""), EShaderPrecision::Highp}}) {
      CLogCapture log;
      IShaderProgram* refused = nullptr;
      make(refused, distance, 0, precision);
      EXPECT_EQ(refused, nullptr) << distance;
      EXPECT_EQ(log.Count("no program"), 1);
    }
  }
}

// Voronoi cells: every pixel takes the colour painted at its nearest seed.
TEST_F(CShaderProgramsJumpFloodSteps, VoronoiColoursEveryPixelByItsNearestSeed) {
  IShaderProgram* step = nullptr;
  IShaderProgram* voronoi = nullptr;
  CShaderPrograms::CreateJumpFloodAlgorithmRGBShader(step, 16.0f, 0, EShaderPrecision::Highp);
  CShaderPrograms::CreateVoronoiRGBShader(voronoi, 0, EShaderPrecision::Highp);
  ASSERT_NE(Keep(step), nullptr);
  ASSERT_NE(Keep(voronoi), nullptr);
  const Rgba colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  // The colour is read at the corner of the seed's texel, so each seed's colour covers the 2 by 2 texels
  // around that corner.
  ITexture2D* colourImage = Texture8(kWidth, kHeight, [&](int x, int y) {
    for (std::size_t i = 0; i < m_seeds.size(); ++i)
      if ((x == m_seeds[i].x || x == m_seeds[i].x - 1) && (y == m_seeds[i].y || y == m_seeds[i].y - 1))
        return colours[i];
    return Rgba{0.5f, 0.5f, 0.5f, 1};
  });
  ITexture2D* pair[2] = {Blank8(kWidth, kHeight), Texture8(kWidth, kHeight, [this](int x, int y) {
                           return IsSeed(x, y) ? RGBTexel(x, y) : Rgba{0, 0, 0, 0};
                         })};
  int current = 0;
  CRender::JumpFloodAlgorithmRGB(m_device.get(), step, Inverse(), 16.0f, m_quad, pair, current);
  CRender::Voronoi(m_device.get(), voronoi, CVector2<float>(kWidth, kHeight), Inverse(), 0, m_quad, colourImage, pair,
                   current);
  const std::vector<Rgba> texels = Read(pair[1 - current], false);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgba& t = texels[static_cast<std::size_t>(y * kWidth + x)];
      bool nearestColour = false;
      for (std::size_t i = 0; i < m_seeds.size(); ++i)
        if (Distance2(m_seeds[i], {x, y}) == Nearest2(x, y) && t == colours[i]) nearestColour = true;
      EXPECT_TRUE(nearestColour) << x << "," << y;
    }
}

// ---- Distance fields

using DistanceFieldGenerator = void (*)(IShaderProgram*&, EDistanceFieldSign, float, EGrayMatch, int,
                                        EShaderPrecision, EShaderPrecision);
const DistanceFieldGenerator kDistanceFields[3] = {&CShaderPrograms::CreateDistanceFieldByGrayRGBShader,
                                                   &CShaderPrograms::CreateDistanceFieldByGrayRGBAShader,
                                                   &CShaderPrograms::CreateDistanceFieldByGrayFloatShader};

// One pixel whose flood found a seed d columns away, with M = 100, in the three formats: the normalisations
// of the three signs, and the pixels a signed pass keeps.
TEST_F(CShaderProgramsJumpFloodSteps, DistanceFieldWorkedValues) {
  struct sCase {
    int sign;
    bool matching;
    int d;
    float expected;  // 0.3 is the value already in the target
  };
  const sCase cases[] = {{2, false, 25, 0.25f}, {2, true, 25, 0.0f},   {2, false, 150, 1.5f}, {0, true, 10, 0.45f},
                         {0, true, 1, 0.495f},  {0, false, 10, 0.3f},  {1, false, 10, 0.55f}, {1, true, 10, 0.3f}};
  for (int format = 0; format < 3; ++format)
    for (const sCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "format " << format << " sign " << c.sign << " matching " << c.matching
                                        << " d " << c.d);
      IShaderProgram* program = nullptr;
      kDistanceFields[format](program, static_cast<EDistanceFieldSign>(c.sign), 100.0f, EGrayMatch::Equal, 0,
                              EShaderPrecision::Highp, EShaderPrecision::Highp);
      ASSERT_NE(Keep(program), nullptr);
      program->Uniform2f("uTextureDimensions", CVector2<float>(1.0f, 1.0f));
      program->Uniform1f("uGray", 0.5f);
      ITexture2D* gray = Texture8(1, 1, [&](int, int) {
        const float g = c.matching ? 128.0f / 255.0f : 0.0f;
        return Rgba{g, g, g, 1.0f};
      });
      ITexture2D* seed = format == 2 ? TextureHalf(1, 1, [&](int, int) { return Rgba{float(c.d), 0, 0, 0}; })
                                     : Texture8(1, 1, [&](int, int) {
                                         return format == 0 ? RGBTexel(c.d, 0) : RGBATexel(c.d, 0);
                                       });
      ITexture2D* target = TextureHalf(1, 1, [](int, int) { return Rgba{0.3f, 0.3f, 0.3f, 0.3f}; });
      Draw(program, target, {seed, gray}, {}, false);
      const Rgba t = Read(target, true)[0];
      for (int channel = 0; channel < 4; ++channel) EXPECT_NEAR(t[channel], c.expected, 1e-3) << channel;
    }
}

// The RGB form writes 1.0 where the flood found no seed, whatever the sign.
TEST_F(CShaderProgramsJumpFloodSteps, DistanceFieldWithoutSeedIsOne) {
  for (int sign = 0; sign <= 2; ++sign) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateDistanceFieldByGrayRGBShader(program, static_cast<EDistanceFieldSign>(sign), 8.0f,
                                                        EGrayMatch::Equal, 0, EShaderPrecision::Highp,
                                                        EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    program->Uniform2f("uTextureDimensions", CVector2<float>(1.0f, 1.0f));
    program->Uniform1f("uGray", 0.5f);
    const float g = sign == 0 ? 128.0f / 255.0f : 0.0f;  // a pixel the sign writes
    ITexture2D* gray = Texture8(1, 1, [g](int, int) { return Rgba{g, g, g, 1.0f}; });
    ITexture2D* seed = Texture8(1, 1, [](int, int) { return Rgba{0.2f, 0.0f, 0.1f, 0.0f}; });
    ITexture2D* target = BlankHalf(1, 1);
    Draw(program, target, {seed, gray});
    EXPECT_EQ(Read(target, true)[0], (Rgba{1, 1, 1, 1})) << sign;
  }
}

// A gray rectangle in a 16 by 8 image: seeding, flood and distance passes in each format give the exact
// signed field (inside pass, then outside pass into the same target) and the exact unsigned field.
TEST_F(CShaderProgramsJumpFloodSteps, SignedAndUnsignedFieldsOfARegion) {
  // A rectangle and a lone pixel, laid out so that the halving steps reach every nearest seed.
  auto inside = [](int x, int y) { return (x >= 4 && x <= 10 && y >= 2 && y <= 5) || (x == 12 && y == 3); };
  ITexture2D* gray = Texture8(kWidth, kHeight, [&](int x, int y) {
    const float g = inside(x, y) ? 128.0f / 255.0f : 0.0f;
    return Rgba{g, g, g, 1.0f};
  });
  // The distance of a pixel to the nearest pixel of the other class.
  auto distance = [&](int x, int y) {
    double best = 1e9;
    for (int v = 0; v < kHeight; ++v)
      for (int u = 0; u < kWidth; ++u)
        if (inside(u, v) != inside(x, y)) best = std::min(best, std::hypot(u - x, v - y));
    return best;
  };
  const float M = 8.0f;
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(format);
    const bool half = format == 2;
    // One flood for a sign, left in the returned texture.
    auto flood = [&](EDistanceFieldSign sign) {
      IShaderProgram* seeding = nullptr;
      IShaderProgram* step = nullptr;
      if (format == 0) {
        CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBShader(
            seeding, sign, EGrayMatch::Equal, false, 0, EShaderPrecision::Highp, EShaderPrecision::Highp);
        CShaderPrograms::CreateJumpFloodAlgorithmRGBShader(step, 16.0f, 0, EShaderPrecision::Highp);
      } else if (format == 1) {
        CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayRGBAShader(
            seeding, sign, EGrayMatch::Equal, 0, EShaderPrecision::Highp, EShaderPrecision::Highp);
        CShaderPrograms::CreateJumpFloodAlgorithmRGBAShader(step, 16.0f, 0, EShaderPrecision::Highp);
      } else {
        CShaderPrograms::CreateJumpFloodAlgorithmInitializeFromTextureByGrayFloatShader(
            seeding, sign, EGrayMatch::Equal, 0, EShaderPrecision::Highp, EShaderPrecision::Highp);
        CShaderPrograms::CreateJumpFloodAlgorithmFloatShader(step, 16.0f, 0, EShaderPrecision::Highp);
      }
      EXPECT_NE(Keep(seeding), nullptr);
      EXPECT_NE(Keep(step), nullptr);
      seeding->Uniform1f("uGray", 0.5f);
      seeding->Uniform2f("uTextureDimensions", CVector2<float>(kWidth, kHeight));
      ITexture2D* pair[2] = {half ? BlankHalf(kWidth, kHeight) : Blank8(kWidth, kHeight),
                             half ? BlankHalf(kWidth, kHeight) : Blank8(kWidth, kHeight)};
      int current = 0;
      Draw(seeding, pair[1], {gray});
      CRender::JumpFloodAlgorithmRGB(m_device.get(), step, Inverse(), 16.0f, m_quad, pair, current);
      return pair[1 - current];
    };
    auto field = [&](EDistanceFieldSign sign) {
      IShaderProgram* program = nullptr;
      kDistanceFields[format](program, sign, M, EGrayMatch::Equal, 0, EShaderPrecision::Highp,
                              EShaderPrecision::Highp);
      EXPECT_NE(Keep(program), nullptr);
      program->Uniform1f("uGray", 0.5f);
      program->Uniform2f("uTextureDimensions", CVector2<float>(kWidth, kHeight));
      return program;
    };
    ITexture2D* signedField = BlankHalf(kWidth, kHeight);
    Draw(field(EDistanceFieldSign::Inside), signedField, {flood(EDistanceFieldSign::Inside), gray});
    Draw(field(EDistanceFieldSign::Outside), signedField, {flood(EDistanceFieldSign::Outside), gray}, {}, false);
    ITexture2D* unsignedField = BlankHalf(kWidth, kHeight);
    Draw(field(EDistanceFieldSign::Unsigned), unsignedField, {flood(EDistanceFieldSign::Unsigned), gray});
    const std::vector<Rgba> s = Read(signedField, true);
    const std::vector<Rgba> u = Read(unsignedField, true);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
        const double d = distance(x, y);
        const double signedDistance = inside(x, y) ? -d : d;
        EXPECT_NEAR(s[i][0], 0.5 + signedDistance / (2.0 * M), 1e-3) << x << "," << y;
        EXPECT_NEAR(u[i][0], inside(x, y) ? 0.0 : d / M, 2e-3) << x << "," << y;
      }
  }
}

TEST_F(CShaderProgramsJumpFloodSteps, DistanceFieldRefusals) {
  for (DistanceFieldGenerator make : kDistanceFields) {
    for (float distance : {0.0f, -3.0f, std::nanf(""), INFINITY, 1e-40f}) {
      CLogCapture log;
      IShaderProgram* slot = nullptr;
      make(slot, EDistanceFieldSign::Unsigned, distance, EGrayMatch::Equal, 0, EShaderPrecision::Highp,
           EShaderPrecision::Highp);
      EXPECT_EQ(slot, nullptr) << distance;
      EXPECT_EQ(log.Count("no program"), 1) << distance;
    }
    CLogCapture log;
    IShaderProgram* slot = nullptr;
    make(slot, static_cast<EDistanceFieldSign>(3), 8.0f, EGrayMatch::Equal, 0, EShaderPrecision::Highp,
         EShaderPrecision::Highp);
    make(slot, EDistanceFieldSign::Inside, 8.0f, static_cast<EGrayMatch>(3), 0, EShaderPrecision::Highp,
         EShaderPrecision::Highp);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(log.Count("does not exist"), 2);
    // Every valid variant builds.
    for (int sign = 0; sign <= 2; ++sign)
      for (int match = 0; match <= 2; ++match)
        for (EShaderPrecision precision : {EShaderPrecision::Mediump, EShaderPrecision::Highp}) {
          IShaderProgram* built = nullptr;
          make(built, static_cast<EDistanceFieldSign>(sign), 8.0f, static_cast<EGrayMatch>(match), 0,
               EShaderPrecision::Lowp, precision);
          EXPECT_NE(Keep(built), nullptr) << sign << match;
        }
  }
}

}  // namespace
}  // namespace QV::Shaders
