#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace CShaderProgramsBulgeTests {

using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

// ---- Texts

class CShaderProgramsBulgeText : public ProgramTextTest {
 protected:
  IShaderProgram* Make(bool centered) {
    return Generate([&](IShaderProgram*& slot) {
      CShaderPrograms::CreateBulgeShader(slot, centered, 0, EShaderPrecision::Highp);
    });
  }
};

TEST_F(CShaderProgramsBulgeText, BothFormsCompile) {
  ASSERT_NE(Make(false), nullptr);
  EXPECT_FALSE(Contains(Fragment(), "uCenter"));
  EXPECT_TRUE(Contains(Fragment(), "    float featureMask = texture(img1, vTexture0).r;\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    fragColor = vec4(c0.rgb, c0.a * uLayerStrength * featureMask);\n}\n"));
  EXPECT_TRUE(Contains(Vertex(), "    vTexture0 = vaPosition;\n"));

  IShaderProgram* centered = Make(true);
  ASSERT_NE(centered, nullptr);
  EXPECT_TRUE(Contains(Fragment(), "uniform vec2 uCenter;\n"));
  EXPECT_TRUE(Contains(Fragment(),
                       "    float featureMask = texture(img1, "
                       "recomputeTextureCoordinateAroundCenterCoordinate(vTexture0, uCenter)).r;\n"));

  // A filled slot is left as it is.
  IShaderProgram* same = centered;
  const int asked = m_device->ProgramsAsked();
  CShaderPrograms::CreateBulgeShader(same, false, 0, EShaderPrecision::Highp);
  EXPECT_EQ(same, centered);
  EXPECT_EQ(m_device->ProgramsAsked(), asked);
}

// ---- On the device

class CShaderProgramsBulgePixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 16;
  IShaderProgram* Make(bool centered) {
    IShaderProgram* slot = nullptr;
    CShaderPrograms::CreateBulgeShader(slot, centered, 0, EShaderPrecision::Highp);
    EXPECT_NE(slot, nullptr);
    return Keep(slot);
  }
  // The image holds its own coordinate in red and green, read linearly, so the read position shows.
  ITexture2D* CoordinateImage(float alpha) {
    return TextureHalf(kSize, kSize, [alpha](int x, int y) {
      return Rgba{(x + 0.5f) / kSize, (y + 0.5f) / kSize, 0.5f, alpha};
    });
  }
};

const Rgba kUnder{0.1f, 0.7f, 0.3f, 0.4f};

TEST_F(CShaderProgramsBulgePixels, TheLensPullsReadsTowardTheCentre) {
  ITexture2D* image = CoordinateImage(1.0f);
  ITexture2D* mask = Texture8(kSize, kSize, [](int, int) { return Rgba{1, 1, 1, 1}; });
  IShaderProgram* program = Make(false);
  ASSERT_NE(program, nullptr);
  for (float exponent : {0.0f, 1.0f, 2.0f, 0.5f}) {
    program->Uniform1f("uBulgeExponent", exponent);
    ITexture2D* target = TextureHalf(kSize, kSize, [](int, int) { return kUnder; });
    Draw(program, target, {image, mask}, {Sampling(true, false), NearestClamp()}, false);
    const std::vector<Rgba> result = Read(target, true);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const double ox = (x + 0.5) / kSize - 0.5;
        const double oy = (y + 0.5) / kSize - 0.5;
        const double r = std::hypot(ox, oy);
        const double k = std::min(std::pow(2.0 * r, static_cast<double>(exponent)), 1.0);
        const Rgba& got = result[y * kSize + x];
        EXPECT_NEAR(got[0], 0.5 + k * ox, 2e-3) << exponent << " at " << x << ", " << y;
        EXPECT_NEAR(got[1], 0.5 + k * oy, 2e-3) << exponent << " at " << x << ", " << y;
        EXPECT_NEAR(got[3], 1.0, 1e-3);
      }
    }
  }
}

TEST_F(CShaderProgramsBulgePixels, OpacityIsAlphaTimesStrengthTimesMask) {
  ITexture2D* image = CoordinateImage(0.8f);
  ITexture2D* mask = TextureHalf(kSize, kSize, [](int x, int) { return Rgba{x / 15.0f, 0, 0, 1}; });
  IShaderProgram* program = Make(false);
  ASSERT_NE(program, nullptr);
  for (float strength : {1.0f, 0.5f, 0.0f}) {
    program->Uniform1f("uLayerStrength", strength);
    ITexture2D* target = TextureHalf(kSize, kSize, [](int, int) { return kUnder; });
    Draw(program, target, {image, mask}, {Sampling(true, false), NearestClamp()}, false);
    const std::vector<Rgba> result = Read(target, true);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const double a = 0.8 * strength * HalfValue(HalfBits(x / 15.0f));
        const double colour[3] = {(x + 0.5) / kSize, (y + 0.5) / kSize, 0.5};
        const Rgba& got = result[y * kSize + x];
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(got[i], colour[i] * a + kUnder[i] * (1.0 - a), 2e-3) << strength << " at " << x << ", " << y;
        EXPECT_NEAR(got[3], a + kUnder[3] * (1.0 - a), 2e-3) << strength << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(CShaderProgramsBulgePixels, CentredMaskLookup) {
  ITexture2D* image = CoordinateImage(1.0f);
  // The mask holds its own x coordinate, read linearly.
  ITexture2D* mask = TextureHalf(kSize, kSize, [](int x, int) { return Rgba{(x + 0.5f) / kSize, 0, 0, 1}; });
  IShaderProgram* program = Make(true);
  ASSERT_NE(program, nullptr);
  for (float centre : {0.5f, 0.25f, 0.75f}) {
    program->Uniform2f("uCenter", CVector2<float>(centre, 0.5f));
    ITexture2D* target = BlankHalf(kSize, kSize);
    Draw(program, target, {image, mask}, {Sampling(true, false), Sampling(true, false)});
    const std::vector<Rgba> result = Read(target, true);
    for (int x = 0; x < kSize; ++x) {
      const double t = (x + 0.5) / kSize;
      // Piecewise linear: 0 stays 0, the centre goes to the mask's middle, 1 stays 1.
      const double m = t < centre ? t * 0.5 / centre : 0.5 * (1.0 + (t - centre) / (1.0 - centre));
      const double lo = 0.5 / kSize;
      EXPECT_NEAR(result[5 * kSize + x][3], std::clamp(m, lo, 1.0 - lo), 2e-3) << centre << " at " << x;
    }
  }
}

}  // namespace CShaderProgramsBulgeTests
}  // namespace QV::Shaders
