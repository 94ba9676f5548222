#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/color/tests/LightnessSpaceModels.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsHueQuantizationTests {

using namespace LightnessSpaceModels;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using namespace Testing;

constexpr int kTable = 256;
constexpr int kWidth = 6;
constexpr int kHeight = 4;

// The level of a table texel, and its direction (sin, cos).
int LevelOf(double position, int n) { return static_cast<int>(std::floor(position * n / kTable + 0.5)); }
std::array<double, 2> Direction(int k, int n) {
  const double theta = k * 2.0 * kPi / n - kPi;
  return {std::sin(theta), std::cos(theta)};
}
// Whether a texel lies so near a change of level that single precision may round it either way.
bool NearLevelChange(double position, int n) {
  const double t = position * n / kTable + 0.5;
  return std::abs(t - std::round(t)) < 1e-4;
}

Rgba Colour(int x, int y) {
  if (x == 0 && y == 0) return {0.5f, 0.5f, 0.5f, 1.0f};
  return {0.1f + 0.16f * x, 0.85f - 0.2f * y, 0.3f + 0.11f * static_cast<float>((5 * x + 2 * y) % 6), 1.0f};
}
Vec3 Stored(int x, int y) {
  const Rgba c = Colour(x, y);
  return {Stored8(c[0]), Stored8(c[1]), Stored8(c[2])};
}

class CShaderProgramsHueQuantizationPixels : public ProgramPixelTest {
protected:
  ITexture2D* Table(int n) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreatePTQuantizationLookupTableShader(program, n, 0, EShaderPrecision::Highp);
    EXPECT_NE(Keep(program), nullptr);
    if (program == nullptr) return nullptr;
    ITexture2D* table = BlankHalf(kTable, 1);
    Draw(program, table, {});
    return table;
  }

  // The chroma direction after snapping to n levels: the table texel nearest to the hue coordinate; null
  // when the coordinate lies so near a texel edge or a level change that float rounding may pick either.
  static bool Snapped(double first, double second, int n, std::array<double, 2>& direction) {
    const double u = std::atan2(first, second) / (2.0 * kPi) + 0.5;
    const double position = u * kTable;
    const double fraction = position - std::floor(position);
    if (fraction < 1e-3 || fraction > 1.0 - 1e-3) return false;
    const int texel = std::clamp(static_cast<int>(std::floor(position)), 0, kTable - 1);
    if (NearLevelChange(texel + 0.5, n)) return false;
    direction = Direction(LevelOf(texel + 0.5, n), n);
    return true;
  }
};

// ---- The table

TEST_F(CShaderProgramsHueQuantizationPixels, TableHoldsTheLevelDirections) {
  for (int n : {1, 2, 4, 7, 12, 256}) {
    SCOPED_TRACE(::testing::Message() << "n " << n);
    ITexture2D* table = Table(n);
    ASSERT_NE(table, nullptr);
    const std::vector<Rgba> texels = Read(table, true);
    for (int i = 0; i < kTable; ++i) {
      if (NearLevelChange(i + 0.5, n)) continue;
      const std::array<double, 2> d = Direction(LevelOf(i + 0.5, n), n);
      EXPECT_NEAR(texels[static_cast<std::size_t>(i)][0], d[0], 2e-3) << i;
      EXPECT_NEAR(texels[static_cast<std::size_t>(i)][1], d[1], 2e-3) << i;
      EXPECT_EQ(texels[static_cast<std::size_t>(i)][2], 0.0f) << i;
      EXPECT_EQ(texels[static_cast<std::size_t>(i)][3], 0.0f) << i;
    }
  }
}

// The worked values: n = 4 starts at -pi, (0, -1); n = 1 is the direction of -pi (and of pi) everywhere.
TEST_F(CShaderProgramsHueQuantizationPixels, TableWorkedValues) {
  const std::vector<Rgba> four = Read(Table(4), true);
  EXPECT_NEAR(four[0][0], 0.0, 2e-3);
  EXPECT_NEAR(four[0][1], -1.0, 2e-3);
  EXPECT_NEAR(four[64][0], -1.0, 2e-3);  // -pi / 2
  EXPECT_NEAR(four[128][1], 1.0, 2e-3);  // 0
  EXPECT_NEAR(four[192][0], 1.0, 2e-3);  // pi / 2
  EXPECT_NEAR(four[255][1], -1.0, 2e-3);  // pi again
  const std::vector<Rgba> one = Read(Table(1), true);
  for (const Rgba& texel : one) {
    EXPECT_NEAR(texel[0], 0.0, 2e-3);
    EXPECT_NEAR(texel[1], -1.0, 2e-3);
  }
}

TEST_F(CShaderProgramsHueQuantizationPixels, RefusesNoLevels) {
  for (int n : {0, -4}) {
    CLogCapture log;
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreatePTQuantizationLookupTableShader(program, n, 0, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(log.Count("no program"), 1);
  }
}

// ---- The readers

TEST_F(CShaderProgramsHueQuantizationPixels, EveryReaderVariantCompiles) {
  for (bool lab : {false, true})
    for (bool inSpace : {false, true})
      for (bool nonlinear : {false, true})
        for (bool extended : {false, true})
          for (EIlluminant illuminant : {EIlluminant::D50, kD65}) {
            IShaderProgram* program = nullptr;
            if (lab)
              CShaderPrograms::CreateLabQuantizationUsingLookupTableShader(program, inSpace, nonlinear, extended,
                                                                           illuminant, 0, EShaderPrecision::Mediump);
            else
              CShaderPrograms::CreatePTQuantizationUsingLookupTableShader(program, inSpace, nonlinear, extended,
                                                                          illuminant, 0, EShaderPrecision::Mediump);
            EXPECT_NE(Keep(program), nullptr) << lab << inSpace << nonlinear << extended << int(illuminant);
          }
}

// Colours already in the space: the first component stays, the chroma keeps its length and takes the
// snapped direction, alpha becomes 0.
TEST_F(CShaderProgramsHueQuantizationPixels, InputInTheSpaceKeepsLightnessAndChroma) {
  const auto value = [](int x, int y) {
    if (x == 0 && y == 0) return Rgba{0.4f, 0.0f, 0.0f, 1.0f};
    const double angle = -3.0 + 0.23 * (x + kWidth * y);
    const double chroma = 0.05 + 0.03 * x;
    return Rgba{0.2f + 0.1f * y, static_cast<float>(chroma * std::sin(angle)),
                static_cast<float>(chroma * std::cos(angle)), 1.0f};
  };
  for (int n : {3, 8})
    for (bool lab : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " lab " << lab);
      ITexture2D* table = Table(n);
      IShaderProgram* program = nullptr;
      if (lab)
        CShaderPrograms::CreateLabQuantizationUsingLookupTableShader(program, true, false, false, kD65, 0,
                                                                     EShaderPrecision::Highp);
      else
        CShaderPrograms::CreatePTQuantizationUsingLookupTableShader(program, true, false, false, kD65, 0,
                                                                    EShaderPrecision::Highp);
      ASSERT_NE(Keep(program), nullptr);
      ITexture2D* target = TextureHalf(kWidth, kHeight, value);
      Draw(program, target, {table}, {}, false);
      const std::vector<Rgba> texels = Read(target, true);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const Rgba in = value(x, y);
          const double first = HalfValue(HalfBits(in[1])), second = HalfValue(HalfBits(in[2]));
          const double chroma = std::hypot(first, second);
          std::array<double, 2> d{};
          const Rgba& out = texels[static_cast<std::size_t>(y * kWidth + x)];
          EXPECT_NEAR(out[0], HalfValue(HalfBits(in[0])), 1e-3) << x << "," << y;
          EXPECT_EQ(out[3], 0.0f) << x << "," << y;
          if (chroma == 0.0) {
            EXPECT_EQ(out[1], 0.0f);
            EXPECT_EQ(out[2], 0.0f);
            continue;
          }
          if (!Snapped(first, second, n, d)) continue;
          EXPECT_NEAR(out[1], d[0] * chroma, 1e-3) << x << "," << y;
          EXPECT_NEAR(out[2], d[1] * chroma, 1e-3) << x << "," << y;
        }
    }
}

// RGB colours: into IPT or Lab, snapped, back to RGB with alpha 1; a gray stays gray.
TEST_F(CShaderProgramsHueQuantizationPixels, RGBColoursAreSnappedAndConvertedBack) {
  for (int n : {4, 9})
    for (bool lab : {false, true})
      for (bool nonlinear : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "n " << n << " lab " << lab << " nonlinear " << nonlinear);
        ITexture2D* table = Table(n);
        IShaderProgram* program = nullptr;
        if (lab)
          CShaderPrograms::CreateLabQuantizationUsingLookupTableShader(program, false, nonlinear, false, kD65, 0,
                                                                       EShaderPrecision::Highp);
        else
          CShaderPrograms::CreatePTQuantizationUsingLookupTableShader(program, false, nonlinear, false, kD65, 0,
                                                                      EShaderPrecision::Highp);
        ASSERT_NE(Keep(program), nullptr);
        ITexture2D* target = Texture8(kWidth, kHeight, Colour);
        Draw(program, target, {table}, {}, false);
        const std::vector<Rgba> texels = Read(target, false);
        int compared = 0;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            const Vec3 linear = nonlinear ? SRGBDecode(Stored(x, y)) : Stored(x, y);
            Vec3 c = lab ? ToLab(linear, EColorSpace::SRGB, kD65) : ToIPT(linear, kD65);
            const double chroma = std::hypot(c[1], c[2]);
            std::array<double, 2> d{};
            if (x == 0 && y == 0) {
              d = {0.0, 0.0};  // a gray: no chroma, whichever direction
            } else if (!Snapped(c[1], c[2], n, d)) {
              continue;
            }
            c[1] = d[0] * chroma;
            c[2] = d[1] * chroma;
            Vec3 back = lab ? LabToLinear(c, EColorSpace::SRGB, kD65) : IPTToLinear(c, kD65);
            if (std::any_of(back.begin(), back.end(), [](double v) { return v < 0.0 || v > 1.0; })) continue;
            if (nonlinear) back = SRGBEncode(back);
            ++compared;
            const Rgba& out = texels[static_cast<std::size_t>(y * kWidth + x)];
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], back[k], 3.0 / 255.0) << x << "," << y << " " << k;
            EXPECT_EQ(out[3], 1.0f);
          }
        EXPECT_GE(compared, kWidth * kHeight / 3);
      }
}

// ---- closestTexCoord

TEST_F(CShaderProgramsHueQuantizationPixels, ClosestPeriodicCopy) {
  // The worked case, a tie (texCoord1 kept), and a spread against the model.
  std::vector<QV::Testing::Texel> first = {{0.05f, 0.5f, 0, 0}, {0.25f, 0.5f, 0, 0}, {1.05f, -0.5f, 0, 0}};
  std::vector<QV::Testing::Texel> second = {{0.95f, 0.5f, 0, 0}, {0.75f, 0.5f, 0, 0}, {0.95f, 0.5f, 0, 0}};
  std::mt19937 generator(7u);
  std::uniform_real_distribution<float> spread(-1.5f, 2.5f);
  for (int i = 0; i < 60; ++i) {
    first.push_back({spread(generator), spread(generator), 0, 0});
    second.push_back({spread(generator), spread(generator), 0, 0});
  }
  for (float scale : {1.0f, 2.0f}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::ClosestTexCoordFunc(scale).Text();
    e.body = "result.xy = closestTexCoord(in0.xy, in1.xy);";
    EXPECT_TRUE(MatchesReference(
        e, first,
        [scale](const QV::Testing::Texel& a, const QV::Testing::Texel& b) {
          const double d = 1.0 / scale;
          const double a0 = a[0] - std::floor(a[0]), a1 = a[1] - std::floor(a[1]);
          const double b0 = b[0] - std::floor(b[0]), b1 = b[1] - std::floor(b[1]);
          const double offsets[9][2] = {{0, 0},  {-d, d},  {0, d},  {d, d}, {-d, 0},
                                        {d, 0}, {-d, -d}, {0, -d}, {d, -d}};
          double best[2] = {b0, b1};
          double bestDistance = (b0 - a0) * (b0 - a0) + (b1 - a1) * (b1 - a1);
          for (const auto& o : offsets) {
            const double v0 = b0 + o[0], v1 = b1 + o[1];
            const double distance = (v0 - a0) * (v0 - a0) + (v1 - a1) * (v1 - a1);
            // Near-ties are decided in single precision on the GPU; they only arise in the fixed cases.
            if (distance < bestDistance - 1e-6) {
              bestDistance = distance;
              best[0] = v0;
              best[1] = v1;
            }
          }
          return QV::Testing::Expected{best[0], best[1], 0.0, 0.0};
        },
        1e-5, 2, second))
        << scale;
  }
}

}  // namespace CShaderProgramsHueQuantizationTests
}  // namespace QV::Shaders
