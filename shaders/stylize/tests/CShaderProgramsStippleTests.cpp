#include <gtest/gtest.h>

#include <array>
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
  // Only the scattered forms read the noise shifted, by the size they are given.
  for (bool scattered : {false, true}) {
    ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateStippleShader(slot, 2.0f, true, false, false, 8, EShaderPrecision::Highp,
                                                     scattered);
              }),
              nullptr);
    EXPECT_EQ(Contains(Fragment(), "uniform vec2 uNoiseSize;\n"), scattered);
    EXPECT_EQ(Contains(Fragment(), "randomOffsetCorner(noiseCell)"), scattered) << Fragment();
    ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateUniformStippleShader(slot, true, false, false, 8, EShaderPrecision::Highp,
                                                            scattered);
              }),
              nullptr);
    EXPECT_EQ(Contains(Fragment(), "uniform vec2 uNoiseSize;\n"), scattered);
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

// The scattered read, seen through the uniform colour form with density 1 and depth 0, which gives 1 - noise
// on white: a 16 × 16 noise texture holding every byte once, so that each pixel names the texel it read,
// laid four times each way over 64 × 64 pixels.
class CShaderProgramsScatteredStipplePixels : public ProgramPixelTest {
 protected:
  static constexpr int kTexels = 16, kRepeats = 4, kSize = kTexels * kRepeats;
  // 167 is odd, so the products run through every byte once.
  static int ByteAt(int x, int y) { return ((x + kTexels * y) * 167) % 256; }

  void SetUp() override {
    ProgramPixelTest::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 256; ++i) m_texelOfByte[std::size_t((i * 167) % 256)] = i;
  }

  // The texel index (x + 16 y) each pixel read, row by row from the bottom, drawn with the translation given.
  std::vector<int> TexelsRead(const CVector2<float>& translate) {
    ITexture2D* white = Texture8(kSize, kSize, [](int, int) { return Rgba{1, 1, 1, 1}; });
    ITexture2D* noise = Texture8(kTexels, kTexels, [](int x, int y) {
      return Rgba{0, 0, 0, static_cast<float>(ByteAt(x, y)) / 255.0f};
    });
    ITexture2D* output = Blank8(kSize, kSize);
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateUniformStippleShader(program, false, true, false, 8, EShaderPrecision::Highp, true);
    EXPECT_NE(Keep(program), nullptr);
    if (program == nullptr) return {};
    program->Uniform2f("uStippleDensityDepth", CVector2<float>(1.0f, 0.0f));
    program->Uniform2f("uNoiseScale", CVector2<float>(kRepeats, kRepeats));
    program->Uniform2f("uNoiseTranslate", translate);
    program->Uniform2f("uNoiseSize", CVector2<float>(kTexels, kTexels));
    Draw(program, output, {white, noise}, {NearestClamp(), Sampling(false, true)});
    std::vector<int> texels;
    for (const Rgba& out : Read(output, false))
      texels.push_back(m_texelOfByte[std::size_t(255 - std::lround(out[0] * 255.0f))]);
    return texels;
  }

  std::array<int, 256> m_texelOfByte{};
};

TEST_F(CShaderProgramsScatteredStipplePixels, EveryRepeatReadsTheWholeNoiseShiftedByItsOwnTexels) {
  const std::vector<int> texels = TexelsRead(CVector2<float>(0.0f, 0.0f));
  ASSERT_EQ(texels.size(), std::size_t(kSize * kSize));
  // Each repeat is the texture shifted by one whole number of texels: every texel once, in its place, so the
  // dots keep the noise's grain and density.
  std::vector<int> shifts;
  for (int cy = 0; cy < kRepeats; ++cy)
    for (int cx = 0; cx < kRepeats; ++cx) {
      const int first = texels[std::size_t(cy * kTexels * kSize + cx * kTexels)];
      const int sx = first % kTexels, sy = first / kTexels;
      int wrong = 0;
      for (int y = 0; y < kTexels; ++y)
        for (int x = 0; x < kTexels; ++x) {
          const int read = texels[std::size_t((cy * kTexels + y) * kSize + cx * kTexels + x)];
          if (read != (x + sx) % kTexels + kTexels * ((y + sy) % kTexels)) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "repeat (" << cx << ", " << cy << ") is not one shift of the texture";
      shifts.push_back(sx + kTexels * sy);
    }
  // Neighbouring repeats read the texture shifted differently: no lattice of the texture's width.
  for (int cy = 0; cy < kRepeats; ++cy)
    for (int cx = 0; cx < kRepeats; ++cx) {
      const int own = shifts[std::size_t(cy * kRepeats + cx)];
      if (cx + 1 < kRepeats) {
        EXPECT_NE(own, shifts[std::size_t(cy * kRepeats + cx + 1)]) << cx << ", " << cy;
      }
      if (cy + 1 < kRepeats) {
        EXPECT_NE(own, shifts[std::size_t((cy + 1) * kRepeats + cx)]) << cx << ", " << cy;
      }
    }
}

TEST_F(CShaderProgramsScatteredStipplePixels, ATranslatedTileReadsWhatTheWholePictureReadsThere) {
  const std::vector<int> whole = TexelsRead(CVector2<float>(0.0f, 0.0f));
  // A tile starting one repeat to the right and two up reads the whole picture's texels from there on.
  const std::vector<int> tile = TexelsRead(CVector2<float>(1.0f, 2.0f));
  // Translations a whole period of the shifts apart read the same texels.
  const std::vector<int> period = TexelsRead(CVector2<float>(kRandomOffsetPeriod, -kRandomOffsetPeriod));
  ASSERT_EQ(whole.size(), std::size_t(kSize * kSize));
  ASSERT_EQ(tile.size(), whole.size());
  ASSERT_EQ(period.size(), whole.size());
  int wrong = 0;
  for (int y = 0; y + 2 * kTexels < kSize; ++y)
    for (int x = 0; x + kTexels < kSize; ++x)
      if (tile[std::size_t(y * kSize + x)] != whole[std::size_t((y + 2 * kTexels) * kSize + x + kTexels)]) ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(period, whole);
}

}  // namespace
}  // namespace QV::Shaders
