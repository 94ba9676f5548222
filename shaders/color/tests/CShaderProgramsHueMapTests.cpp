#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/color/tests/LightnessSpaceModels.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsHueMapTests {

using namespace LightnessSpaceModels;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using namespace Testing;

constexpr EColorSpace kLab = static_cast<EColorSpace>(2);
constexpr EColorSpace kLuv = static_cast<EColorSpace>(3);
constexpr int kWidth = 6;
constexpr int kHeight = 4;

// Texel (0, 0) is a gray: no chroma to keep, so keeping chroma leaves it gray whatever the hue texture says.
Rgba Colour(int x, int y) {
  if (x == 0 && y == 0) return {0.5f, 0.5f, 0.5f, 1.0f};
  return {0.15f + 0.14f * x, 0.8f - 0.17f * y, 0.2f + 0.12f * static_cast<float>((3 * x + y) % 6), 1.0f};
}
Vec3 StoredColour(int x, int y) {
  const Rgba c = Colour(x, y);
  return {Stored8(c[0]), Stored8(c[1]), Stored8(c[2])};
}
// The quantized gray of the combined program: well away from the middle row of the chroma texture.
float Gray(int x, int y) { return (x + y) % 2 == 0 ? 0.3f : 0.75f; }

double Half(double value) { return HalfValue(HalfBits(static_cast<float>(value))); }

// What the programs do around the change of chroma: decode, into the space, back, encode.
Vec3 Into(const Vec3& stored, bool lab, bool nonlinear) {
  const Vec3 linear = nonlinear ? SRGBDecode(stored) : stored;
  return lab ? ToLab(linear, EColorSpace::SRGB, kD65) : ToLuv(linear, EColorSpace::SRGB, kD65);
}
Vec3 OutOf(const Vec3& value, bool lab, bool nonlinear) {
  const Vec3 linear =
      lab ? LabToLinear(value, EColorSpace::SRGB, kD65) : LuvToLinear(value, EColorSpace::SRGB, kD65);
  return nonlinear ? SRGBEncode(linear) : linear;
}

struct sExpected {
  bool compare = false;  // the result lies inside the target's range, so the 8-bit texel can be compared
  Rgba value{};
};

sExpected Finish(const Vec3& c0, bool opaque) {
  sExpected e;
  e.compare = std::all_of(c0.begin(), c0.end(), [](double v) { return v > 0.004 && v < 0.996; });
  const double a = opaque ? 1.0 : Dot(c0, {0.299, 0.587, 0.114});
  e.value = {static_cast<float>(c0[0]), static_cast<float>(c0[1]), static_cast<float>(c0[2]), static_cast<float>(a)};
  return e;
}

class CShaderProgramsHueMapPixels : public ProgramPixelTest {
protected:
  // A half-float texture holding the same vector everywhere.
  ITexture2D* Constant(float x, float y) {
    return TextureHalf(4, 1, [=](int, int) { return Rgba{x, y, 0.0f, 1.0f}; });
  }
  void Compare(ITexture2D* target, const std::function<sExpected(int, int)>& model) {
    const std::vector<Rgba> texels = Read(target, false);
    int compared = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const sExpected e = model(x, y);
        if (!e.compare) continue;
        ++compared;
        for (int k = 0; k < 4; ++k)
          EXPECT_NEAR(texels[static_cast<std::size_t>(y * kWidth + x)][k], e.value[k], 2.5 / 255.0)
              << x << "," << y << " channel " << k;
      }
    EXPECT_GE(compared, kWidth * kHeight / 2);
  }
};

// ---- The hue coordinate

TEST(CShaderProgramsHueMap, HueCoordinateFactor) {
  struct sCase {
    int width;
    bool centred;
    const char* text;
  };
  for (const sCase& c : {sCase{256, true, "(h * 0.157912) + 0.5"}, sCase{256, false, "(h * 0.159155) + 0.5"},
                         sCase{2, true, "(h * 0.0) + 0.5"}, sCase{8, true, "(h * 0.119366) + 0.5"}})
    EXPECT_EQ(CShaderPrograms::InlineHueAngleTextureCoordinateUShaderString("h", c.width, c.centred).Text(), c.text)
        << c.width << " " << c.centred;
}

TEST_F(CShaderProgramsHueMapPixels, HueCoordinateOfTheWholeCircle) {
  for (bool centred : {false, true}) {
    GPUEvaluation e;
    e.body = "result.x = " +
             CShaderPrograms::InlineHueAngleTextureCoordinateUShaderString("in0.x", 256, centred).Text() + ";";
    EXPECT_TRUE(MatchesReference(
        e, ColorReferences::Scalars({static_cast<float>(-kPi), 0.0f, static_cast<float>(kPi)}),
        [centred](const QV::Testing::Texel& t, const QV::Testing::Texel&) {
          const double edge = centred ? 1.0 / 256.0 : 0.0;
          const double u = t[0] < 0.0f ? edge : (t[0] > 0.0f ? 1.0 - edge : 0.5);
          return ColorReferences::Out(u);
        },
        2e-6, 1))
        << centred;
  }
}

// ---- Compiling and refusing

TEST_F(CShaderProgramsHueMapPixels, EveryVariantCompiles) {
  for (bool fetch : {false, true})
    for (EColorSpace space : {kLab, kLuv})
      for (bool nonlinear : {false, true})
        for (bool extended : {false, true})
          for (EIlluminant illuminant : {EIlluminant::D50, kD65})
            for (bool keep : {false, true})
              for (bool centred : {false, true})
                for (bool opaque : {false, true}) {
                  SCOPED_TRACE(::testing::Message() << fetch << int(space) << nonlinear << extended << int(illuminant)
                                                    << keep << centred << opaque);
                  IShaderProgram* program = nullptr;
                  CShaderPrograms::CreateHueMapUsingTextureShader(program, fetch, space, nonlinear, extended,
                                                                  illuminant, keep, 256, centred, opaque, 1,
                                                                  EShaderPrecision::Highp);
                  EXPECT_NE(Keep(program), nullptr);
                  for (bool hueMap : {false, true}) {
                    IShaderProgram* combined = nullptr;
                    CShaderPrograms::CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
                        combined, fetch, EColorSpace::DisplayP3, space, nonlinear, extended, illuminant, hueMap, keep,
                        256, centred, opaque, 1, EShaderPrecision::Lowp, EShaderPrecision::Mediump);
                    EXPECT_NE(Keep(combined), nullptr) << "hue map " << hueMap;
                  }
                }
}

TEST_F(CShaderProgramsHueMapPixels, RefusesSpacesWithoutProgramAndCentresWithoutTexels) {
  struct sCase {
    EColorSpace space;
    int width;
    bool centred;
  };
  for (const sCase& c : {sCase{EColorSpace::SRGB, 256, false}, sCase{EColorSpace::DisplayP3, 256, true},
                         sCase{static_cast<EColorSpace>(4), 256, false}, sCase{kLab, 0, true},
                         sCase{kLuv, -3, true}}) {
    SCOPED_TRACE(::testing::Message() << int(c.space) << " " << c.width);
    CLogCapture log;
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateHueMapUsingTextureShader(program, false, c.space, true, false, kD65, true, c.width,
                                                    c.centred, true, 1, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr);
    CShaderPrograms::CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
        program, false, EColorSpace::SRGB, c.space, true, false, kD65, true, true, c.width, c.centred, true, 1,
        EShaderPrecision::Lowp, EShaderPrecision::Highp);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(log.Count("no program"), 2);
  }
  // Without a hue map the combined program reads no hue texture, so its width does not matter.
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
      program, false, EColorSpace::SRGB, kLab, true, false, kD65, false, true, 0, true, true, 1,
      EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_NE(Keep(program), nullptr);
}

// ---- Pixels

// A hue texture whose every texel holds the direction of its own angle leaves Lab colours as they are.
TEST_F(CShaderProgramsHueMapPixels, IdentityHueTextureKeepsLabColours) {
  const double s = 254.0 / (2.0 * kPi * 256.0);
  ITexture2D* hues = TextureHalf(256, 1, [s](int i, int) {
    const double angle = ((i + 0.5) / 256.0 - 0.5) / s;
    return Rgba{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0.0f, 1.0f};
  });
  ITexture2D* image = Texture8(kWidth, kHeight, Colour);
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateHueMapUsingTextureShader(program, false, kLab, true, false, kD65, true, 256, true, true, 1,
                                                  EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  ITexture2D* target = Blank8(kWidth, kHeight);
  Draw(program, target, {image, hues}, {NearestClamp(), Sampling(true, false)});
  Compare(target, [](int x, int y) {
    sExpected e = Finish(StoredColour(x, y), true);
    e.compare = true;
    return e;
  });
}

// One direction everywhere: keeping chroma turns every colour to it at its own chroma (times the vector's
// length); replacing chroma makes the vector the chroma. Lightness stays; alpha is 1 or the luma.
TEST_F(CShaderProgramsHueMapPixels, LabTakesTheTexturesDirection) {
  const double angle = 2.2, length = 0.25;
  const double hx = Half(length * std::cos(angle)), hy = Half(length * std::sin(angle));
  ITexture2D* hues = Constant(static_cast<float>(hx), static_cast<float>(hy));
  ITexture2D* image = Texture8(kWidth, kHeight, Colour);
  for (bool nonlinear : {false, true})
    for (bool keep : {false, true})
      for (bool opaque : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "nonlinear " << nonlinear << " keep " << keep << " opaque " << opaque);
        IShaderProgram* program = nullptr;
        CShaderPrograms::CreateHueMapUsingTextureShader(program, false, kLab, nonlinear, false, kD65, keep, 4, false,
                                                        opaque, 1, EShaderPrecision::Highp);
        ASSERT_NE(Keep(program), nullptr);
        ITexture2D* target = Blank8(kWidth, kHeight);
        Draw(program, target, {image, hues});
        Compare(target, [&](int x, int y) {
          Vec3 lab = Into(StoredColour(x, y), true, nonlinear);
          const double chroma = keep ? std::hypot(lab[1], lab[2]) : 1.0;
          lab[1] = hx * chroma;
          lab[2] = hy * chroma;
          return Finish(OutOf(lab, true, nonlinear), opaque);
        });
      }
}

// In Luv the maximum chroma is read at the new direction and the lightness: keeping chroma never raises it
// above the maximum, replacing sets it to the maximum.
TEST_F(CShaderProgramsHueMapPixels, LuvLimitsChromaByHueAndLightness) {
  const double angle = -0.9;
  const double hx = Half(std::cos(angle)), hy = Half(std::sin(angle));
  ITexture2D* hues = Constant(static_cast<float>(hx), static_cast<float>(hy));
  ITexture2D* limits = Texture8(3, 2, MaxChroma);
  ITexture2D* image = Texture8(kWidth, kHeight, Colour);
  for (bool nonlinear : {false, true})
    for (bool keep : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "nonlinear " << nonlinear << " keep " << keep);
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateHueMapUsingTextureShader(program, true, kLuv, nonlinear, true, kD65, keep, 4, true, false,
                                                      1, EShaderPrecision::Highp);
      ASSERT_NE(Keep(program), nullptr);
      ITexture2D* target = Blank8(kWidth, kHeight);
      Draw(program, target, {image, hues, limits});
      Compare(target, [&](int x, int y) {
        Vec3 luv = Into(StoredColour(x, y), false, nonlinear);
        const double limit = MaxChromaAt(luv[0]);
        const double chroma = keep ? std::min(std::hypot(luv[1], luv[2]), limit) : limit;
        luv[1] = hx * chroma;
        luv[2] = hy * chroma;
        sExpected e = Finish(OutOf(luv, false, nonlinear), false);
        e.compare = e.compare && std::abs(luv[0] - 0.5) > 0.03;
        return e;
      });
    }
}

// The combined program: the lightness becomes the gray read; without a hue map Lab keeps its chroma and Luv
// only limits it (at the new lightness); with a hue map the direction changes as in the hue-map program.
TEST_F(CShaderProgramsHueMapPixels, CombinedProgramTakesTheQuantizedGray) {
  const double angle = 0.7, length = 0.3;
  const double hx = Half(length * std::cos(angle)), hy = Half(length * std::sin(angle));
  ITexture2D* hues = Constant(static_cast<float>(hx), static_cast<float>(hy));
  ITexture2D* limits = Texture8(3, 2, MaxChroma);
  ITexture2D* image = Texture8(kWidth, kHeight, Colour);
  const auto grays = [](int x, int y) { return Rgba{0.9f, Gray(x, y), 0.1f, 1.0f}; };
  ITexture2D* gray = Texture8(kWidth, kHeight, grays);
  for (EColorSpace space : {kLab, kLuv})
    for (bool fetch : {false, true})
      for (bool hueMap : {false, true})
        for (bool keep : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "space " << int(space) << " fetch " << fetch << " hue map " << hueMap
                                            << " keep " << keep);
          const bool lab = space == kLab;
          IShaderProgram* program = nullptr;
          CShaderPrograms::CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
              program, fetch, EColorSpace::SRGB, space, true, false, kD65, hueMap, keep, 4, false, true, 1,
              EShaderPrecision::Lowp, EShaderPrecision::Highp);
          ASSERT_NE(Keep(program), nullptr);
          ITexture2D* target = fetch ? Texture8(kWidth, kHeight, grays) : Blank8(kWidth, kHeight);
          Draw(program, target, {image, fetch ? nullptr : gray, hueMap ? hues : nullptr, lab ? nullptr : limits}, {},
               !fetch);
          Compare(target, [&](int x, int y) {
            Vec3 c = Into(StoredColour(x, y), lab, true);
            const double qc = Stored8(Gray(x, y));
            const double chroma = std::hypot(c[1], c[2]);
            c[0] = qc;
            if (lab && hueMap) {
              const double scale = keep ? chroma : 1.0;
              c[1] = hx * scale;
              c[2] = hy * scale;
            } else if (!lab && hueMap) {
              const double limit = MaxChromaAt(qc);
              const double scale = keep ? std::min(chroma, limit) : limit;
              c[1] = hx * scale;
              c[2] = hy * scale;
            } else if (!lab && chroma > MaxChromaAt(qc)) {
              c[1] *= MaxChromaAt(qc) / chroma;
              c[2] *= MaxChromaAt(qc) / chroma;
            }
            return Finish(OutOf(c, lab, true), true);
          });
        }
}

}  // namespace CShaderProgramsHueMapTests
}  // namespace QV::Shaders
