#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsWhiteBalanceLSRSTests {

using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

using Texel = std::array<std::uint32_t, 4>;

double Decode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

class CShaderProgramsWhiteBalanceLSRSTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Conversion(EShaderDataType dataType = EShaderDataType::UInt, int varyings = 4) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateWhiteBalanceLSRSNonlinearRGBToLinearRGBShader(program, varyings, EShaderPrecision::Highp,
                                                                         EShaderPrecision::Highp, dataType);
    return program == nullptr ? nullptr : Keep(program);
  }
  IShaderProgram* Estimate(EShaderDataType dataType = EShaderDataType::UInt) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateWhiteBalanceLSRSLinearRGB(program, 4, EShaderPrecision::Highp, EShaderPrecision::Highp,
                                                     dataType);
    return program == nullptr ? nullptr : Keep(program);
  }
  ITexture2D* UploadUInt(int width, int height, const std::vector<Texel>& texels) {
    ITexture2D* texture = Texture(width, height, EPixelFormat::RGBA32UI);
    if (texture != nullptr) m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 4, texels.data());
    return texture;
  }
  std::vector<Texel> ReadUInt(const ITexture2D* texture) {
    std::vector<Texel> texels(static_cast<std::size_t>(texture->Width() * texture->Height()));
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, texture->Width(), texture->Height(), texels.data()));
    return texels;
  }
  // The scaled linear colour of the image through the conversion program.
  std::vector<Texel> Convert(const Image& image, float scale) {
    IShaderProgram* program = Conversion();
    if (program == nullptr) return {};
    program->Uniform1f("uScale", scale);
    ITexture2D* output = Texture(image.width, image.height, EPixelFormat::RGBA32UI);
    Draw(program, {Upload(image)}, output, CRender::NearestTemplate());
    return ReadUInt(output);
  }
  // The estimate from the per-tile maxima and sums of the scaled colour, reduced on the CPU and placed at
  // the first texel of every tile (the other texels hold values the estimate must not read); every texel of
  // a 3 x 2 target.
  std::vector<std::array<float, 4>> EstimateOf(const std::vector<Texel>& scaled, int width, int height, int tile,
                                               float scale) {
    std::vector<Texel> maxima(scaled.size(), Texel{77, 77, 77, 77});
    std::vector<Texel> sums(scaled.size(), Texel{999, 999, 999, 999});
    for (int y0 = 0; y0 < height; y0 += tile)
      for (int x0 = 0; x0 < width; x0 += tile) {
        Texel maximum{};
        Texel sum{};
        for (int y = y0; y < std::min(y0 + tile, height); ++y)
          for (int x = x0; x < std::min(x0 + tile, width); ++x)
            for (int k = 0; k < 4; ++k) {
              maximum[k] = std::max(maximum[k], scaled[static_cast<std::size_t>(y * width + x)][k]);
              sum[k] += scaled[static_cast<std::size_t>(y * width + x)][k];
            }
        maxima[static_cast<std::size_t>(y0 * width + x0)] = maximum;
        sums[static_cast<std::size_t>(y0 * width + x0)] = sum;
      }
    IShaderProgram* program = Estimate();
    if (program == nullptr) return {};
    program->Uniform1i("uTileDimension", tile);
    program->Uniform1f("uInvScale", 1.0f / scale);
    ITexture2D* output = Texture(3, 2, EPixelFormat::RGBA16F);
    Draw(program, {UploadUInt(width, height, maxima), UploadUInt(width, height, sums)}, output,
         CRender::NearestTemplate());
    std::vector<std::uint16_t> halves(4 * 6);
    EXPECT_TRUE(m_device->ReadColorBuffer(output, 0, 0, 3, 2, halves.data()));
    std::vector<std::array<float, 4>> texels(6);
    for (std::size_t i = 0; i < texels.size(); ++i)
      for (std::size_t k = 0; k < 4; ++k) texels[i][k] = QV::Foundation::CHalf::ToFloat(halves[4 * i + k]);
    return texels;
  }
};

TEST_F(CShaderProgramsWhiteBalanceLSRSTest, ScaleKeepsTheSumsWithin32Bits) {
  EXPECT_EQ(CShaderPrograms::WhiteBalanceLSRSScale(1000000u), 4294.0f);
  EXPECT_EQ(CShaderPrograms::WhiteBalanceLSRSScale(1u), 4294967296.0f);
  EXPECT_EQ(CShaderPrograms::WhiteBalanceLSRSScale(2u), 2147483648.0f);
  EXPECT_EQ(CShaderPrograms::WhiteBalanceLSRSScale(4000000000u), 1.0f);
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::WhiteBalanceLSRSScale(0u), 4294967296.0f);
  EXPECT_EQ(log.Count("taken as 1"), 1);
}

// Every texel: floor(s x decoded + 0.5) in red, green and blue, 0 in alpha.
TEST_F(CShaderProgramsWhiteBalanceLSRSTest, ConversionRoundsTheScaledLinearColour) {
  constexpr int kWidth = 7;
  constexpr int kHeight = 4;
  const Image picture = FilterTests::Bytes(
      kWidth, kHeight, [](int x, int y) { return Pixel{(37 * x + 11 * y) % 256, 9 * x * y % 256, 36 * x, 200}; });
  for (float scale : {1000.0f, CShaderPrograms::WhiteBalanceLSRSScale(kWidth * kHeight)}) {
    const std::vector<Texel> scaled = Convert(picture, scale);
    ASSERT_EQ(scaled.size(), static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Texel& got = scaled[static_cast<std::size_t>(y * kWidth + x)];
        for (int k = 0; k < 3; ++k) {
          const double expected = std::floor(scale * Decode(picture.Fetch(x, y)[k]) + 0.5);
          EXPECT_NEAR(static_cast<double>(got[k]), expected, std::max(1.0, expected * 2e-6))
              << scale << " (" << x << ", " << y << ") channel " << k;
        }
        EXPECT_EQ(got[3], 0u);
      }
  }
}

// Against the model: image mean over the mean of the tile-normalised values, per channel, in every texel.
TEST_F(CShaderProgramsWhiteBalanceLSRSTest, EstimateMatchesTheModel) {
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  constexpr int kTile = 3;  // tiles of 3 x 3, cut at the right and top edges
  const Image picture = FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    // The top-left tile has no blue at all: it adds nothing to blue's normalised sum.
    const int blue = (x < kTile && y < kTile) ? 0 : (50 + 23 * x + 7 * y) % 256;
    return Pixel{(60 + 37 * x + 11 * y) % 256, (90 + 19 * x * y) % 256, blue, 255};
  });
  const float scale = CShaderPrograms::WhiteBalanceLSRSScale(kWidth * kHeight);
  const std::vector<Texel> scaled = Convert(picture, scale);
  ASSERT_EQ(scaled.size(), static_cast<std::size_t>(kWidth * kHeight));
  const auto estimate = EstimateOf(scaled, kWidth, kHeight, kTile, scale);
  ASSERT_EQ(estimate.size(), 6u);
  for (int k = 0; k < 3; ++k) {
    double total = 0.0;
    double normalised = 0.0;
    for (int y0 = 0; y0 < kHeight; y0 += kTile)
      for (int x0 = 0; x0 < kWidth; x0 += kTile) {
        double maximum = 0.0;
        double sum = 0.0;
        for (int y = y0; y < std::min(y0 + kTile, kHeight); ++y)
          for (int x = x0; x < std::min(x0 + kTile, kWidth); ++x) {
            const double value = Decode(picture.Fetch(x, y)[k]);
            maximum = std::max(maximum, value);
            sum += value;
          }
        total += sum;
        if (maximum > 0.0) normalised += sum / maximum;
      }
    const double expected = total / normalised;
    for (const auto& texel : estimate) {
      EXPECT_NEAR(texel[k], expected, 2e-3 * expected + 1e-4) << "channel " << k;
      EXPECT_EQ(texel[3], 0.0f);
    }
  }
}

// One uniform colour: every tile's sum is its pixel count times its maximum, so the estimate is the colour.
TEST_F(CShaderProgramsWhiteBalanceLSRSTest, UniformColourEstimatesItself) {
  const Image flat = FilterTests::Bytes(5, 4, [](int, int) { return Pixel{200, 120, 40, 255}; });
  const float scale = CShaderPrograms::WhiteBalanceLSRSScale(20);
  const auto estimate = EstimateOf(Convert(flat, scale), 5, 4, 2, scale);
  ASSERT_EQ(estimate.size(), 6u);
  for (const auto& texel : estimate)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(texel[k], Decode(flat.Fetch(0, 0)[k]), 1e-3) << k;
}

// A channel without any light estimates 0 instead of dividing by zero.
TEST_F(CShaderProgramsWhiteBalanceLSRSTest, ChannelWithoutLightEstimatesZero) {
  const Image red = FilterTests::Bytes(4, 4, [](int x, int y) { return Pixel{40 + 50 * x + 10 * y, 0, 0, 255}; });
  const float scale = CShaderPrograms::WhiteBalanceLSRSScale(16);
  const auto estimate = EstimateOf(Convert(red, scale), 4, 4, 2, scale);
  ASSERT_EQ(estimate.size(), 6u);
  EXPECT_GT(estimate[0][0], 0.0f);
  EXPECT_EQ(estimate[0][1], 0.0f);
  EXPECT_EQ(estimate[0][2], 0.0f);
}

TEST_F(CShaderProgramsWhiteBalanceLSRSTest, TextsInitialValuesAndRefusals) {
  IShaderProgram* conversion = Conversion();
  ASSERT_NE(conversion, nullptr);
  EXPECT_NE(FragmentText().find("    vec3 linearRGB = (uScale * nonlinearToLinearToneCurve(nonlinearRGB)) + 0.5;\n"),
            std::string::npos)
      << FragmentText();
  EXPECT_EQ(*UniformValue<float>(conversion, "uScale"), 1.0f);
  IShaderProgram* estimate = Estimate();
  ASSERT_NE(estimate, nullptr);
  EXPECT_NE(FragmentText().find("uniform highp usampler2D img1;"), std::string::npos) << FragmentText();
  EXPECT_NE(FragmentText().find("texelFetch(img1, ivec2(column, row), 0).rgb"), std::string::npos);
  EXPECT_EQ(*UniformValue<int>(estimate, "uTileDimension"), 1);
  EXPECT_EQ(*UniformValue<float>(estimate, "uInvScale"), 1.0f);

  CLogCapture log;
  const int asked = ProgramsAsked();
  EXPECT_EQ(Conversion(EShaderDataType::Float), nullptr);
  EXPECT_EQ(Conversion(EShaderDataType::UInt, 0), nullptr);
  EXPECT_EQ(Estimate(EShaderDataType::Int), nullptr);
  EXPECT_EQ(log.Count("no program"), 3);
  EXPECT_EQ(ProgramsAsked(), asked);
  IShaderProgram* slot = estimate;
  CShaderPrograms::CreateWhiteBalanceLSRSLinearRGB(slot, 4, EShaderPrecision::Highp, EShaderPrecision::Highp,
                                                   EShaderDataType::UInt);
  EXPECT_EQ(slot, estimate);
  EXPECT_EQ(ProgramsAsked(), asked);
}

}  // namespace CShaderProgramsWhiteBalanceLSRSTests
}  // namespace QV::Shaders
