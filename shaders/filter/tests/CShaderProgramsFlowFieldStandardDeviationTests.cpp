#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsFlowFieldStandardDeviationTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kSize = 9;

Image Picture() {
  return FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    return Pixel{(53 * x + 17 * y) % 256, (29 * x * y + 40) % 256, x < 4 ? 20 : 230, (31 * y + 90 * (x % 3)) % 256};
  });
}

class CShaderProgramsFlowFieldStandardDeviationTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Program(int taps, EGrayType grayType, bool clampResult, bool tensor, bool maxNorm,
                          EColorSpace space = EColorSpace::SRGB, int varyings = 4) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFlowFieldStandardDeviationShader(program, taps, grayType, clampResult, tensor, space,
                                                            EIlluminant::D65, varyings, EShaderPrecision::Highp,
                                                            EShaderPrecision::Highp, maxNorm);
    return program == nullptr ? nullptr : Keep(program);
  }
  // The result in a half-float target, so that values above 1 show.
  std::vector<float> Run(IShaderProgram* program, const Image& picture, const Image& flow) {
    ITexture2D* output = Texture(picture.width, picture.height, EPixelFormat::RGBA16F);
    Draw(program, {Upload(picture), Upload(flow)}, output, CRender::LinearTemplate());
    std::vector<std::uint16_t> halves(static_cast<std::size_t>(4 * picture.width * picture.height));
    EXPECT_TRUE(m_device->ReadColorBuffer(output, 0, 0, picture.width, picture.height, halves.data()));
    std::vector<float> values;
    for (std::size_t i = 0; i < halves.size(); i += 4) {
      for (std::size_t k = 1; k < 4; ++k)
        EXPECT_EQ(halves[i + k], halves[i]) << "the same value in all four channels";
      values.push_back(QV::Foundation::CHalf::ToFloat(halves[i]));
    }
    return values;
  }
};

struct sDeviationCase {
  int taps;
  EGrayType grayType;
  bool clampResult;
  bool tensor;
  bool maxNorm;
  float control;
};

class DeviationCases : public CShaderProgramsFlowFieldStandardDeviationTest,
                       public ::testing::WithParamInterface<sDeviationCase> {};

// Every pixel against the model: the samples on the line along the major eigenvector (linear filtering),
// their grey values, the scaled population standard deviation.
TEST_P(DeviationCases, MatchesTheModel) {
  const sDeviationCase c = GetParam();
  const Image picture = Picture();
  // The flow: packed directions turning across the image, or a tensor whose minor eigenvector turns.
  Image flow(kSize, kSize);
  std::vector<CVector2<double>> minor(static_cast<std::size_t>(kSize * kSize));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      CVector2<double>& m = minor[static_cast<std::size_t>(y * kSize + x)];
      if (!c.tensor) {
        const double angle = 0.31 * x + 0.17 * y + 0.2;
        flow.At(x, y) = {FilterTests::Level(0.5 * std::cos(angle) + 0.5) / 255.0,
                         FilterTests::Level(0.5 * std::sin(angle) + 0.5) / 255.0, 0.0, 1.0};
        m = {2.0 * flow.At(x, y)[0] - 1.0, 2.0 * flow.At(x, y)[1] - 1.0};
      } else {
        const double e = FilterTests::Level(0.1 + 0.08 * x) / 255.0;
        const double g = FilterTests::Level(0.8 - 0.05 * y) / 255.0;
        const double f = FilterTests::Level(0.05 * ((x + y) % 5)) / 255.0;
        flow.At(x, y) = {e, g, f, 1.0};
        const double lambda = 0.5 * (e + g) - std::sqrt(0.25 * (e - g) * (e - g) + f * f);
        CVector2<double> v{f, lambda - e};
        if (std::hypot(v.x, v.y) < 1e-9) v = {lambda - g, f};
        const double length = std::hypot(v.x, v.y);
        m = length < 1e-9 ? CVector2<double>{0.0, 1.0} : CVector2<double>{v.x / length, v.y / length};
      }
    }
  IShaderProgram* program = Program(c.taps, c.grayType, c.clampResult, c.tensor, c.maxNorm);
  ASSERT_NE(program, nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  program->Uniform1f("uArtisticControl", c.control);
  const std::vector<float> result = Run(program, picture, flow);
  const auto gray = [&](const Color& s) {
    if (c.grayType == EGrayType::Alpha) return s[3];
    return 0.299 * s[0] + 0.587 * s[1] + 0.114 * s[2];
  };
  int off = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const CVector2<double>& m = minor[static_cast<std::size_t>(y * kSize + x)];
      CVector2<double> major{-m.y, m.x};
      if (c.maxNorm) {
        const double delta = 1.0 / std::max(std::abs(major.x), std::abs(major.y));
        major = {major.x * delta, major.y * delta};
      }
      const double u = (x + 0.5) / kSize;
      const double v = (y + 0.5) / kSize;
      std::vector<double> samples{gray(picture.Linear(u, v))};
      const int h = c.taps / 2;
      for (int i = 1; i <= h; ++i) samples.push_back(gray(picture.Linear(u - i * major.x / kSize, v - i * major.y / kSize)));
      for (int i = 1; i < c.taps - h; ++i)
        samples.push_back(gray(picture.Linear(u + i * major.x / kSize, v + i * major.y / kSize)));
      double sum = 0.0;
      double squares = 0.0;
      for (double s : samples) {
        sum += s;
        squares += s * s;
      }
      const double mean = sum / c.taps;
      double expected = c.control * std::sqrt(std::abs(squares / c.taps - mean * mean));
      if (c.clampResult) expected = std::clamp(expected, 0.0, 1.0);
      const float got = result[static_cast<std::size_t>(y * kSize + x)];
      if (std::abs(got - expected) > 0.02 + 0.01 * expected && ++off <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << got << " for " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Filter, DeviationCases,
                         ::testing::Values(sDeviationCase{5, EGrayType::Luma, false, false, true, 3.0f},
                                           sDeviationCase{4, EGrayType::Alpha, false, false, false, 1.0f},
                                           sDeviationCase{3, EGrayType::Luma, true, true, true, 3.0f},
                                           sDeviationCase{7, EGrayType::Alpha, false, true, false, 2.0f},
                                           sDeviationCase{2, EGrayType::Luma, true, false, true, 1.5f}));

// The worked values: one grey gives 0; half 0 and half 1 gives 0.5, scaled 1.5, clamped 1.0; a step of
// (0, 0) reads the pixel itself.
TEST_F(CShaderProgramsFlowFieldStandardDeviationTest, WorkedValues) {
  // A vertical edge between columns 3 and 4 in alpha; the minor direction points along y (packed (0.5, 1)),
  // so the major one runs along x and, scaled to a whole texel, steps one column.
  const Image edge = FilterTests::Bytes(8, 2, [](int x, int) { return Pixel{90, 90, 90, x < 4 ? 0 : 255}; });
  const Image along = FilterTests::Bytes(8, 2, [](int, int) { return Pixel{128, 255, 0, 255}; });
  for (bool clampResult : {false, true}) {
    IShaderProgram* program = Program(2, EGrayType::Alpha, clampResult, false, true);
    ASSERT_NE(program, nullptr);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 8.0f, 1.0f / 2.0f));
    const std::vector<float> result = Run(program, edge, along);
    // The major direction is (-1, 0): "behind" is the next column, so column 3 (0) pairs with column 4 (1).
    EXPECT_EQ(result[3], clampResult ? 1.0f : 1.5f);
    EXPECT_EQ(result[11], clampResult ? 1.0f : 1.5f);
    for (int x : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(result[static_cast<std::size_t>(x)], 0.0f) << x;
  }
  IShaderProgram* still = Program(5, EGrayType::Luma, false, false, false);
  ASSERT_NE(still, nullptr);
  // Single-precision rounding of the sums leaves at most a trace (never a NaN).
  for (float v : Run(still, Picture(), Picture())) EXPECT_NEAR(v, 0.0f, 2e-3f);
  ASSERT_NE(UniformValue<float>(still, "uArtisticControl"), nullptr);
  EXPECT_EQ(*UniformValue<float>(still, "uArtisticControl"), 3.0f);
}

TEST_F(CShaderProgramsFlowFieldStandardDeviationTest, EveryAcceptedGreyCompilesAndOthersAreRefused) {
  for (int type : {0, 1, 2, 3, 4, 6})
    for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3})
      for (bool tensor : {false, true})
        EXPECT_NE(Program(3, static_cast<EGrayType>(type), false, tensor, false, space), nullptr)
            << type << " " << static_cast<int>(space) << " " << tensor;
  ASSERT_NE(Program(4, EGrayType::Luma, false, true, true), nullptr);
  EXPECT_NE(FragmentText().find("uniform mediump sampler2D img1;"), std::string::npos);
  EXPECT_NE(FragmentText().find("    c3.a = dot(c3.rgb, vec3(0.299, 0.587, 0.114));\n"), std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("    temp0 *= 0.25;\n"), std::string::npos);

  CLogCapture log;
  const int asked = ProgramsAsked();
  EXPECT_EQ(Program(1, EGrayType::Luma, false, false, false), nullptr);
  EXPECT_EQ(Program(3, EGrayType::None, false, false, false), nullptr);
  EXPECT_EQ(Program(3, EGrayType::DecodedAlpha, false, false, false), nullptr);
  EXPECT_EQ(Program(3, EGrayType::LinearLuminance, false, false, false, static_cast<EColorSpace>(2)), nullptr);
  EXPECT_EQ(Program(3, EGrayType::Luma, false, false, false, EColorSpace::SRGB, 0), nullptr);
  EXPECT_EQ(log.Count("no program"), 5);
  EXPECT_EQ(ProgramsAsked(), asked);
  IShaderProgram* program = Program(3, EGrayType::Alpha, false, false, false);
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateFlowFieldStandardDeviationShader(slot, 5, EGrayType::Luma, true, true, EColorSpace::SRGB,
                                                          EIlluminant::D50, 4, EShaderPrecision::Highp,
                                                          EShaderPrecision::Highp, true);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked + 1);
}

}  // namespace CShaderProgramsFlowFieldStandardDeviationTests
}  // namespace QV::Shaders
