#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

class CShaderProgramsStippleText : public ProgramTextTest {};

TEST_F(CShaderProgramsStippleText, DeclarationsOfTheForms) {
  for (bool edge : {false, true})
    for (bool colour : {false, true})
      for (bool centre : {false, true}) {
        ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                    CShaderPrograms::CreateStippleShader(slot, 2.0f, edge, colour, centre, 8, EShaderPrecision::Highp);
                  }),
                  nullptr);
        EXPECT_TRUE(Contains(Fragment(), "uniform lowp sampler2D img0;\n"));
        EXPECT_EQ(Contains(Fragment(), "    bw *= edge;\n"), edge);
        EXPECT_TRUE(Contains(Fragment(), colour ? "    float t = 2.0 * c0.a;\n" : "    float t = 2.0 * luminance;\n"))
            << Fragment();
        EXPECT_EQ(Contains(Vertex(), "translateToCenter"), centre);

        ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                    CShaderPrograms::CreateUniformStippleShader(slot, edge, colour, centre, 8, EShaderPrecision::Highp);
                  }),
                  nullptr);
        // The mask form needs no image.
        EXPECT_EQ(Contains(Fragment(), "img0"), colour) << Fragment();
        EXPECT_TRUE(Contains(Fragment(), "uniform vec2 uStippleDensityDepth;\n"));
        EXPECT_EQ(Contains(Fragment(), "uniform lowp sampler2D img2;\n"), edge);
      }
  CLogCapture log;
  EXPECT_EQ(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateStippleShader(slot, 2.0f, true, false, false, 1, EShaderPrecision::Highp);
            }),
            nullptr);
  EXPECT_EQ(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateUniformStippleShader(slot, true, false, false, 0, EShaderPrecision::Highp);
            }),
            nullptr);
  EXPECT_EQ(log.Count("CreateStippleShader"), 1);
  EXPECT_EQ(log.Count("CreateUniformStippleShader"), 1);
}

class CShaderProgramsStipplePixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 8;
  // Noise in steps of 1/64 of the full range, so that ties with the thresholds occur.
  static Rgba NoiseAt(int x, int y) { return {0, 0, 0, static_cast<float>(4 * ((x * 5 + y * 3) % 17)) / 64.0f}; }
  static Rgba ImageAt(int x, int y) { return {0.9f, x / 7.0f, y / 7.0f, static_cast<float>((x + 2 * y) % 5) / 8.0f}; }
  static Rgba EdgeAt(int x, int y) { return {0, 0, 0, (x + y) % 3 == 0 ? 0.0f : 1.0f}; }
};

TEST_F(CShaderProgramsStipplePixels, ToneScaledDotsAgainstTheNoise) {
  ITexture2D* image = Texture8(kSize, kSize, ImageAt);
  ITexture2D* noise = Texture8(kSize, kSize, NoiseAt);
  ITexture2D* edges = Texture8(kSize, kSize, EdgeAt);
  ITexture2D* output = Blank8(kSize, kSize);
  for (bool edge : {false, true}) {
    for (bool colour : {false, true}) {
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateStippleShader(program, 2.0f, edge, colour, false, 8, EShaderPrecision::Highp);
      ASSERT_NE(Keep(program), nullptr);
      Draw(program, output, {image, noise, edge ? edges : nullptr});
      const std::vector<Rgba> result = Read(output, false);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const Rgba in = ImageAt(x, y);
          // Doubling is exact, so a tone of half the noise meets it exactly, and step counts that as a dot.
          double bw = Stored8(NoiseAt(x, y)[3]) <= 2.0 * Stored8(in[3]) ? 1.0 : 0.0;
          if (edge) bw *= Stored8(EdgeAt(x, y)[3]);
          const Rgba& out = result[y * kSize + x];
          if (colour) {
            double rgb[3];
            for (int i = 0; i < 3; ++i) rgb[i] = Stored8(in[i]) * bw;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], rgb[i], 1.0 / 255.0) << x << ", " << y;
            EXPECT_NEAR(out[3], 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2], 1.0 / 255.0) << x << ", " << y;
          } else {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], static_cast<float>(bw)) << x << ", " << y;
          }
        }
    }
  }
}

TEST_F(CShaderProgramsStipplePixels, UniformDotsWithDensityAndDepth) {
  ITexture2D* image = Texture8(kSize, kSize, ImageAt);
  ITexture2D* noise = Texture8(kSize, kSize, NoiseAt);
  ITexture2D* output = Blank8(kSize, kSize);
  struct Case {
    bool setUniform;
    float density;
    float depth;
  };
  // The initial (1, 1): dots everywhere, and the colour form leaves the colour as it is.
  const Case cases[] = {{false, 1.0f, 1.0f}, {true, 0.5f, 0.4f}, {true, 0.25f, 0.0f}};
  for (const Case& c : cases) {
    for (bool colour : {false, true}) {
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateUniformStippleShader(program, false, colour, false, 8, EShaderPrecision::Highp);
      ASSERT_NE(Keep(program), nullptr);
      if (c.setUniform) program->Uniform2f("uStippleDensityDepth", CVector2<float>(c.density, c.depth));
      Draw(program, output, {colour ? image : nullptr, noise});
      const std::vector<Rgba> result = Read(output, false);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const double n = Stored8(NoiseAt(x, y)[3]);
          const bool dot = n <= c.density;
          const Rgba& out = result[y * kSize + x];
          if (colour) {
            const double factor = dot ? 1.0 - (1.0 - c.depth) * n : 1.0;
            double rgb[3];
            for (int i = 0; i < 3; ++i) rgb[i] = Stored8(ImageAt(x, y)[i]) * factor;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], rgb[i], 1.0 / 255.0) << x << ", " << y;
            EXPECT_NEAR(out[3], 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2], 1.0 / 255.0);
          } else {
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], dot ? c.depth : 0.0, 0.5 / 255.0) << x << ", " << y;
          }
        }
    }
  }
}

}  // namespace
}  // namespace QV::Shaders
