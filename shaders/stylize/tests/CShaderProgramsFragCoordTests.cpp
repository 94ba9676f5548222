#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CShaderProgramsFragCoordTests {

using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;
using namespace Testing;

// The bytes of the RGB-packed coordinate.
Expected RGBBytes(double x, double y) {
  const long n = static_cast<long>(std::floor(x)) * 4096 + static_cast<long>(std::floor(y));
  return {static_cast<double>((n >> 16) & 255), static_cast<double>((n >> 8) & 255), static_cast<double>(n & 255),
          0.0};
}
// The bytes of the RGBA-packed coordinate.
Expected RGBABytes(double x, double y, bool flag) {
  const long ix = static_cast<long>(std::floor(x)), iy = static_cast<long>(std::floor(y));
  return {static_cast<double>((ix >> 8) + (flag ? 128 : 0)), static_cast<double>(ix & 255),
          static_cast<double>(iy >> 8), static_cast<double>(iy & 255)};
}

// Coordinates over the whole range: every column with a spread of rows, the corners, and fractional ones.
std::vector<Texel> Coordinates(int maxX, int maxY) {
  std::vector<Texel> texels = {{0, 0, 0, 0}, {static_cast<float>(maxX), static_cast<float>(maxY), 0, 0},
                               {16, 1, 0, 0}, {10.9f, 3.2f, 0, 0}, {255.5f, 256.99f, 0, 0}};
  std::mt19937 generator(77u);
  std::uniform_int_distribution<int> row(0, maxY);
  std::uniform_int_distribution<int> column(0, maxX);
  for (int i = 0; i < 4096; ++i) {
    texels.push_back({static_cast<float>(i % (maxX + 1)), static_cast<float>(row(generator)), 0, 0});
    texels.push_back({static_cast<float>(column(generator)), static_cast<float>(i % (maxY + 1)), 0, 0});
  }
  return texels;
}

class CShaderProgramsFragCoordGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsFragCoordGPU, RGBPackingGivesTheBytesAndUnpacksExactly) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionEncodeFragCoordRGB().Text() +
                CShaderPrograms::FragmentShaderFunctionDecodeFragCoordRGB().Text();
  e.body = "result.xyz = encodeFragCoord(in0.xy) * 255.0;";
  const std::vector<Texel> coordinates = Coordinates(4095, 4095);
  EXPECT_TRUE(MatchesReference(
      e, coordinates, [](const Texel& t, const Texel&) { return RGBBytes(t[0], t[1]); }, 1e-3, 3));
  // Through an 8-bit store: the stored bytes unpack to the floored coordinate.
  e.body = "result.xy = decodeFragCoord(floor(encodeFragCoord(in0.xy) * 255.0 + 0.5) / 255.0);";
  EXPECT_TRUE(MatchesReference(
      e, coordinates,
      [](const Texel& t, const Texel&) { return Expected{std::floor(t[0]), std::floor(t[1]), 0.0, 0.0}; }, 0.0, 2));
}

TEST_F(CShaderProgramsFragCoordGPU, RGBAPackingCarriesTheSeedFlag) {
  const std::vector<Texel> coordinates = Coordinates(32767, 65535);
  for (bool flag : {false, true}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionEncodeFragCoordRGBA(flag).Text() +
                  CShaderPrograms::FragmentShaderFunctionDecodeFragCoordRGBA().Text();
    e.body = "result = encodeFragCoord(in0.xy) * 255.0;";
    EXPECT_TRUE(MatchesReference(
        e, coordinates, [flag](const Texel& t, const Texel&) { return RGBABytes(t[0], t[1], flag); }, 1e-2))
        << flag;
    e.body = "result.xy = decodeFragCoord(floor(encodeFragCoord(in0.xy) * 255.0 + 0.5) / 255.0);";
    EXPECT_TRUE(MatchesReference(
        e, coordinates,
        [flag](const Texel& t, const Texel&) {
          return Expected{std::floor(t[0]) + (flag ? 32768.0 : 0.0), std::floor(t[1]), 0.0, 0.0};
        },
        0.0, 2))
        << flag;
  }
}

TEST(CShaderProgramsFragCoord, WorkedBytes) {
  EXPECT_EQ(RGBBytes(0, 0), (Expected{0, 0, 0, 0}));
  EXPECT_EQ(RGBBytes(4095, 4095), (Expected{255, 255, 255, 0}));
  EXPECT_EQ(RGBBytes(16, 1), (Expected{1, 0, 1, 0}));
  EXPECT_EQ(RGBABytes(0, 0, true), (Expected{128, 0, 0, 0}));
  EXPECT_EQ(RGBABytes(300, 2, true), (Expected{129, 44, 0, 2}));
  // The texts are built once.
  EXPECT_EQ(&CShaderPrograms::FragmentShaderFunctionEncodeFragCoordRGB(),
            &CShaderPrograms::FragmentShaderFunctionEncodeFragCoordRGB());
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionEncodeFragCoordRGBA(true).Text(),
            [] {
              std::string t = CShaderPrograms::FragmentShaderFunctionEncodeFragCoordRGBA(false).Text();
              const std::string at = "    return";
              return t.insert(t.find(at), "    encodedFragCoord.x += 128.0;\n");
            }());
}

class CShaderProgramsFragCoordPixels : public ProgramPixelTest {};

TEST_F(CShaderProgramsFragCoordPixels, EveryPixelHoldsItsOwnCoordinateWithoutSeedFlag) {
  for (EShaderPrecision precision : {EShaderPrecision::Mediump, EShaderPrecision::Highp}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFragCoordRGBShader(program, precision);
    ASSERT_NE(Keep(program), nullptr);
    IShaderProgram* const first = program;
    CShaderPrograms::CreateFragCoordRGBShader(program, precision);
    EXPECT_EQ(program, first);

    const int width = 7, height = 5;
    auto* target = Texture8(width, height, [](int, int) { return Rgba{1, 1, 1, 1}; });
    // Left at (0, 0) every pixel is the all-zero texel.
    Draw(program, target, {});
    for (const Rgba& texel : Read(target, false)) EXPECT_EQ(texel, (Rgba{0, 0, 0, 0}));

    program->Uniform2f("uTextureDimensions", CVector2<float>(width, height));
    Draw(program, target, {});
    const std::vector<Rgba> texels = Read(target, false);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Expected bytes = RGBBytes(x, y);
        const Rgba& texel = texels[static_cast<std::size_t>(y * width + x)];
        for (int c = 0; c < 4; ++c) EXPECT_EQ(std::lround(texel[c] * 255.0f), std::lround(bytes[c])) << x << "," << y;
      }
  }
}

}  // namespace CShaderProgramsFragCoordTests
}  // namespace QV::Shaders
