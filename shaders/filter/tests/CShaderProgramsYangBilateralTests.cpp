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
namespace CShaderProgramsYangBilateralTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Occurrences;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kWidth = 10;
constexpr int kHeight = 9;

Image Picture() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    return Pixel{(41 * x + 23 * y) % 256, x < 5 ? 30 : 210, (13 * x * y) % 256, 255};
  });
}

class CShaderProgramsYangBilateralTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* J(double sigma, float rangeSigma, EBilateralSpatialFilterShape spatial,
                    EBilateralRangeFilterShape range, int dimension, int channel, bool vertical, int varyings) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateYangJShader(program, sigma, rangeSigma, spatial, range, dimension, 1.0, channel, "vec4(v)",
                                       vertical, varyings, EShaderPrecision::Highp);
    return program == nullptr ? nullptr : Keep(program);
  }
};

struct sJCase {
  double sigma;
  float rangeSigma;
  EBilateralSpatialFilterShape spatial;
  EBilateralRangeFilterShape range;
  int dimension;
  int channel;
  int varyings;
  float k;
};

class YangJCases : public CShaderProgramsYangBilateralTest, public ::testing::WithParamInterface<sJCase> {};

// The vertical J pass, then the horizontal one on its result (half floats between), against the model.
TEST_P(YangJCases, MatchesTheModel) {
  const sJCase c = GetParam();
  IShaderProgram* vertical = J(c.sigma, c.rangeSigma, c.spatial, c.range, c.dimension, c.channel, true, c.varyings);
  IShaderProgram* horizontal = J(c.sigma, c.rangeSigma, c.spatial, c.range, c.dimension, c.channel, false, c.varyings);
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  vertical->Uniform1f("uInvTextureDimension", 1.0f / kHeight);
  horizontal->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
  vertical->Uniform1f("uK", c.k);
  horizontal->Uniform1f("uK", c.k);
  const Image picture = Picture();
  ITexture2D* middle = Texture(kWidth, kHeight, EPixelFormat::RGBA16F);
  Draw(vertical, {Upload(picture)}, middle, CRender::NearestTemplate());
  ITexture2D* output = Texture(kWidth, kHeight, EPixelFormat::RGBA16F);
  Draw(horizontal, {middle}, output, CRender::NearestTemplate());
  std::vector<std::uint16_t> halves(static_cast<std::size_t>(4 * kWidth * kHeight));
  ASSERT_TRUE(m_device->ReadColorBuffer(output, 0, 0, kWidth, kHeight, halves.data()));

  const int D = c.dimension == -1 ? std::max(3, static_cast<int>(std::ceil(5.0 * c.sigma)) | 1) : c.dimension;
  const int r = D / 2;
  std::vector<double> spatial(static_cast<std::size_t>(D), 1.0);
  if (c.spatial == EBilateralSpatialFilterShape::Gaussian) spatial = FilterTests::GaussianKernel(c.sigma, D);
  const auto rangeWeight = [&](double d) {
    if (c.range == EBilateralRangeFilterShape::Gaussian) return std::exp(-d * d / (2.0 * c.rangeSigma * c.rangeSigma));
    return std::max(0.0, 1.0 - std::abs(d) / (20.0 * c.rangeSigma / 17.0));
  };
  const auto pass = [&](const std::function<double(int, int)>& at, int x, int y, bool alongY) {
    double total = 0.0;
    double sum = 0.0;
    for (int q = -r; q <= r; ++q) {
      const double value = alongY ? at(x, std::clamp(y + q, 0, kHeight - 1)) : at(std::clamp(x + q, 0, kWidth - 1), y);
      const double w = spatial[static_cast<std::size_t>(q + r)] * rangeWeight(value - c.k);
      total += w;
      sum += w * value;
    }
    return total > 0.0 ? sum / total : at(x, y);
  };
  Image first(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      first.At(x, y)[0] = pass([&](int i, int j) { return picture.Fetch(i, j)[c.channel]; }, x, y, true);
  int off = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double expected = pass([&](int i, int j) { return first.Fetch(i, j)[0]; }, x, y, false);
      const float got = QV::Foundation::CHalf::ToFloat(halves[static_cast<std::size_t>(4 * (y * kWidth + x))]);
      if (std::abs(got - expected) > 3e-3 && ++off <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << got << " for " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filter, YangJCases,
    ::testing::Values(sJCase{1.0, 0.2f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Gaussian, -1, 0, 8, 0.5f},
                      sJCase{1.2, 0.3f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Tent, 7, 0, 4, 0.3f},
                      sJCase{1.0, 0.15f, EBilateralSpatialFilterShape::Box, EBilateralRangeFilterShape::Tent, 9, 1, 5, 0.1f},
                      sJCase{2.0, 0.25f, EBilateralSpatialFilterShape::Box, EBilateralRangeFilterShape::Gaussian, 7, 2, 2, 0.8f},
                      sJCase{0.5, 0.1f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Gaussian, -1, 3, 8, 1.0f}));

// The taps the text reads: D calls, the fragment-stage taps beyond the limit, and D from sigma.
TEST_F(CShaderProgramsYangBilateralTest, TapsAndDimensions) {
  struct sCase {
    double sigma;
    int dimension;
    int varyings;
    int calls;
  };
  const sCase cases[] = {{1.0, -1, 8, 5}, {0.5, -1, 8, 3}, {1.2, -1, 9, 7}, {1.0, 7, 4, 7}, {1.0, 11, 3, 11}};
  for (const sCase& c : cases) {
    ASSERT_NE(J(c.sigma, 0.2f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Gaussian,
                c.dimension, 0, true, c.varyings),
              nullptr);
    EXPECT_EQ(Occurrences(FragmentText(), "    bilateralFilter("), c.calls) << c.sigma << " " << c.dimension;
  }
  // D = 7 with a limit of 4: taps +-1 from the varyings, -2 from vTexture3, +2 mirrored, then +-3.
  ASSERT_NE(J(1.0, 0.2f, EBilateralSpatialFilterShape::Box, EBilateralRangeFilterShape::Gaussian, 7, 0, true, 4),
            nullptr);
  EXPECT_NE(FragmentText().find("    float k = vTexture0.y - vTexture3.y;\n"
                                "    bilateralFilter(texture(img0, vTexture0 + vec2(0.0, k)).r, uK, totalWeight, v);\n"
                                "    k += uInvTextureDimension;\n"),
            std::string::npos)
      << FragmentText();
  EXPECT_EQ(Occurrences(FragmentText(), "k += uInvTextureDimension;"), 1);
  EXPECT_NE(FragmentText().find("void bilateralFilter(float c, float k, inout float totalWeight, inout float v)"),
            std::string::npos);
  // A limit of 9 acts as 8: seven taps fit in the varyings.
  ASSERT_NE(J(1.0, 0.2f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Tent, 7, 0, false, 9),
            nullptr);
  EXPECT_EQ(FragmentText().find("uInvTextureDimension"), std::string::npos);
  EXPECT_NE(FragmentText().find("float weight = gaussianCoefficient * max(0.0, 1.0 - abs(difference * 4.25));"),
            std::string::npos)
      << FragmentText();
}

// Every neighbour beyond the tent's reach: the pass returns the pixel.
TEST_F(CShaderProgramsYangBilateralTest, NoRangeWeightKeepsThePixel) {
  IShaderProgram* program =
      J(1.0, 0.05f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Tent, 5, 0, true, 8);
  ASSERT_NE(program, nullptr);
  program->Uniform1f("uInvTextureDimension", 1.0f / kHeight);
  program->Uniform1f("uK", 0.95f);
  const Image dark = FilterTests::Bytes(kWidth, kHeight, [](int x, int y) { return Pixel{10 * x + 5 * y, 0, 0, 255}; });
  ITexture2D* output = Blank(kWidth, kHeight);
  Draw(program, {Upload(dark)}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(Read(output), [&](int x, int y) { const double v = dark.Fetch(x, y)[0]; return Color{v, v, v, v}; }, 0));
}

// Combine: red becomes the interpolated J value where the source lies between the levels and keeps the
// target's red elsewhere; the other channels are never written.
TEST_F(CShaderProgramsYangBilateralTest, CombineBlendsRedBetweenTheLevels) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateYangCombineJShader(program, 1, "vec4(v, 0.0, 0.0, a)", 8, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const auto* blending = BlendingOf(program);
  ASSERT_NE(blending, nullptr);
  EXPECT_TRUE(blending->enable);
  EXPECT_FALSE(blending->colorMask.green);
  const float lower = 0.25f;
  const float upper = 0.75f;
  program->Uniform2f("uK", CVector2<float>(lower, 1.0f / (upper - lower)));
  const Image source = FilterTests::Bytes(kWidth, 1, [](int x, int) { return Pixel{0, 28 * x, 0, 255}; });
  const Image j0 = FilterTests::Bytes(kWidth, 1, [](int x, int) { return Pixel{0, 20 + 3 * x, 0, 255}; });
  const Image j1 = FilterTests::Bytes(kWidth, 1, [](int x, int) { return Pixel{0, 200 - 5 * x, 0, 255}; });
  const Image target = FilterTests::Bytes(kWidth, 1, [](int x, int) { return Pixel{90 + x, 60, 70, 80}; });
  ITexture2D* output = Upload(target);
  Draw(program, {Upload(source), Upload(j0), Upload(j1)}, output, CRender::NearestTemplate(), false);
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        Color out = target.Fetch(x, y);
        const double a = (source.Fetch(x, y)[1] - lower) / (upper - lower);
        if (a >= 0.0 && a <= 1.0) out[0] = j0.Fetch(x, y)[1] + a * (j1.Fetch(x, y)[1] - j0.Fetch(x, y)[1]);
        return out;
      },
      1));
}

TEST_F(CShaderProgramsYangBilateralTest, AllThreeRefusalsAndFilledSlots) {
  IShaderProgram* vertical = nullptr;
  IShaderProgram* horizontal = nullptr;
  IShaderProgram* combine = nullptr;
  CShaderPrograms::CreateYangBilateralShaders(vertical, horizontal, combine, 1.0, 0.1f,
                                              EBilateralSpatialFilterShape::Gaussian,
                                              EBilateralRangeFilterShape::Gaussian, -1, 1.0, 2, "vec4(v)", "vec4(v)",
                                              "vec4(v, 0.0, 0.0, a)", 8, EShaderPrecision::Highp);
  ASSERT_NE(Keep(vertical), nullptr);
  ASSERT_NE(Keep(horizontal), nullptr);
  ASSERT_NE(Keep(combine), nullptr);
  EXPECT_EQ(*UniformValue<float>(vertical, "uK"), 0.0f);
  const auto* k = UniformValue<CVector2<float>>(combine, "uK");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->y, 1.0f);
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateYangBilateralShaders(vertical, horizontal, combine, 2.0, 0.3f,
                                              EBilateralSpatialFilterShape::Box, EBilateralRangeFilterShape::Tent, 5,
                                              1.0, 0, "vec4(v)", "vec4(v)", "vec4(v)", 8, EShaderPrecision::Highp);
  EXPECT_EQ(ProgramsAsked(), asked);

  CLogCapture log;
  EXPECT_EQ(J(1.0, 0.1f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Gaussian, 4, 0, true, 8),
            nullptr);
  EXPECT_EQ(J(1.0, 0.0f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Gaussian, 5, 0, true, 8),
            nullptr);
  EXPECT_EQ(J(1.0, 0.1f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Gaussian, 5, 4, true, 8),
            nullptr);
  EXPECT_EQ(J(1.0, 0.1f, EBilateralSpatialFilterShape::Gaussian, EBilateralRangeFilterShape::Gaussian, 5, 0, true, 1),
            nullptr);
  IShaderProgram* slot = nullptr;
  CShaderPrograms::CreateYangCombineJShader(slot, -1, "vec4(v)", 8, EShaderPrecision::Highp);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(log.Count("no program"), 5);
  EXPECT_EQ(ProgramsAsked(), asked);
}

}  // namespace CShaderProgramsYangBilateralTests
}  // namespace QV::Shaders
