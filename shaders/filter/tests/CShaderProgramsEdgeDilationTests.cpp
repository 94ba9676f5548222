#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsEdgeDilationTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

constexpr int kWidth = 9;
constexpr int kHeight = 7;

// An edge map in alpha: a dark vertical line, a dark dot and a soft diagonal.
Image EdgeMap() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    int alpha = 255;
    if (x == 3) alpha = 0;
    if (x == 7 && y == 2) alpha = 40;
    if (x == y + 1) alpha = std::min(alpha, 128);
    return Pixel{17 * x, 30 * y, 99, alpha};
  });
}

Image Colours() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) { return Pixel{25 * x + 20, 255 - 30 * y, 180, 255}; });
}

class CShaderProgramsEdgeDilationTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Pass(int taps, bool colorImage, bool vertical, int varyings = 8) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateEdgeDilationShader(program, taps, colorImage, vertical, varyings, EShaderPrecision::Highp);
    return program == nullptr ? nullptr : Keep(program);
  }
  // Both passes; the first one's result is read back too.
  Image Run(int taps, bool colorImage, float strength, int varyings, Image* first = nullptr) {
    IShaderProgram* vertical = Pass(taps, false, true, varyings);
    IShaderProgram* horizontal = Pass(taps, colorImage, false, varyings);
    if (vertical == nullptr || horizontal == nullptr) return {};
    vertical->Uniform1f("uInvTextureDimension", 1.0f / kHeight);
    horizontal->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
    horizontal->Uniform1f("uEdgeDilationStrength", strength);
    ITexture2D* middle = Blank(kWidth, kHeight);
    Draw(vertical, {Upload(EdgeMap())}, middle, CRender::NearestTemplate());
    if (first != nullptr) *first = Read(middle);
    ITexture2D* output = Blank(kWidth, kHeight);
    std::vector<const ITexture2D*> inputs{middle};
    if (colorImage) inputs.push_back(Upload(Colours()));
    Draw(horizontal, inputs, output, CRender::NearestTemplate());
    return Read(output);
  }
};

struct sDilationCase {
  int taps;
  bool colorImage;
  float strength;
  int varyings;
};

class EdgeDilationCases : public CShaderProgramsEdgeDilationTest,
                          public ::testing::WithParamInterface<sDilationCase> {};

// Both passes against the model: the first pass's vertical box mean (kept in 8 bits), then the centre
// alpha lowered by strength x (1 - the window's mean), or the colour image multiplied by it.
TEST_P(EdgeDilationCases, MatchesTheModel) {
  const sDilationCase c = GetParam();
  Image first;
  const Image result = Run(c.taps, c.colorImage, c.strength, c.varyings, &first);
  ASSERT_EQ(result.width, kWidth);
  const Image edges = EdgeMap();
  // Taps 2j - 1 and 2j lie j before and after the centre; an even count has one more before.
  const auto offsets = [&] {
    std::vector<int> list{0};
    for (int i = 1; i < c.taps; ++i) list.push_back(i % 2 == 1 ? -((i + 1) / 2) : i / 2);
    return list;
  }();
  Image mean(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      double sum = 0.0;
      for (int o : offsets) sum += edges.Fetch(x, y + o)[3];
      mean.At(x, y) = {FilterTests::Level(sum / c.taps) / 255.0, edges.Fetch(x, y)[3], 0.0, 0.0};
    }
  EXPECT_TRUE(Near(first, [&](int x, int y) { return mean.Fetch(x, y); }, 1));
  const Image colours = Colours();
  EXPECT_TRUE(Near(
      result,
      [&](int x, int y) {
        double sum = 0.0;
        for (int o : offsets) sum += mean.Fetch(x + o, y)[0];
        const double value = mean.Fetch(x, y)[1] - c.strength * (1.0 - sum / c.taps);
        if (!c.colorImage) return Color{value, value, value, value};
        Color out{};
        for (int k = 0; k < 3; ++k) out[k] = colours.Fetch(x, y)[k] * value;
        out[3] = 0.299 * out[0] + 0.587 * out[1] + 0.114 * out[2];
        return out;
      },
      1));
}

INSTANTIATE_TEST_SUITE_P(Filter, EdgeDilationCases,
                         ::testing::Values(sDilationCase{3, false, 0.5f, 8}, sDilationCase{5, false, 1.0f, 8},
                                           sDilationCase{5, true, 0.7f, 2}, sDilationCase{4, false, 0.3f, 8},
                                           sDilationCase{7, true, 0.25f, 3}));

TEST_F(CShaderProgramsEdgeDilationTest, StrengthZeroGivesTheCentreAlpha) {
  const Image result = Run(5, false, 0.0f, 8);
  const Image edges = EdgeMap();
  EXPECT_TRUE(Near(result, [&](int x, int y) { const double a = edges.Fetch(x, y)[3]; return Color{a, a, a, a}; }, 0));
}

// A window that is all edge gives 0 - strength, which the shader does not clamp (seen through a half-float target).
TEST_F(CShaderProgramsEdgeDilationTest, AllEdgeWindowIsNotClamped) {
  IShaderProgram* vertical = Pass(3, false, true);
  IShaderProgram* horizontal = Pass(3, false, false);
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  horizontal->Uniform1f("uEdgeDilationStrength", 0.75f);
  const Image dark = FilterTests::Bytes(3, 3, [](int, int) { return Pixel{255, 255, 255, 0}; });
  ITexture2D* middle = Blank(3, 3);
  Draw(vertical, {Upload(dark)}, middle, CRender::NearestTemplate());  // uInvTextureDimension still 0: centre only
  ITexture2D* output = Texture(3, 3, QV::Graphics::EPixelFormat::RGBA16F);
  Draw(horizontal, {middle}, output, CRender::NearestTemplate());
  std::vector<std::uint16_t> halves(4 * 9);
  ASSERT_TRUE(m_device->ReadColorBuffer(output, 0, 0, 3, 3, halves.data()));
  for (std::uint16_t half : halves) EXPECT_EQ(QV::Foundation::CHalf::ToFloat(half), -0.75f);
}

TEST_F(CShaderProgramsEdgeDilationTest, TextsInitialValuesAndRefusals) {
  IShaderProgram* first = Pass(3, true, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(FragmentText().find("img1"), std::string::npos) << "the first pass reads no colour image";
  EXPECT_NE(FragmentText().find("    fragColor = vec4(luminance, c0, 0.0, 0.0);\n"), std::string::npos);
  EXPECT_EQ(UniformValue<float>(first, "uEdgeDilationStrength"), nullptr);
  IShaderProgram* second = Pass(3, true, false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(FragmentText().find("float luminance = c0.g - (uEdgeDilationStrength * (1.0 - (0.333333 * (c0.r + c1 + c2))));"),
            std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("uniform lowp sampler2D img1;"), std::string::npos);
  ASSERT_NE(UniformValue<float>(second, "uEdgeDilationStrength"), nullptr);
  EXPECT_EQ(*UniformValue<float>(second, "uEdgeDilationStrength"), 0.0f);
  EXPECT_EQ(*UniformValue<float>(second, "uInvTextureDimension"), 0.0f);

  CLogCapture log;
  const int asked = ProgramsAsked();
  EXPECT_EQ(Pass(2, false, true), nullptr);
  EXPECT_EQ(Pass(-1, false, false), nullptr);
  EXPECT_EQ(log.Count("at least 3 needed"), 2);
  EXPECT_EQ(ProgramsAsked(), asked);
  IShaderProgram* slot = second;
  CShaderPrograms::CreateEdgeDilationShader(slot, 5, false, true, 8, EShaderPrecision::Highp);
  EXPECT_EQ(slot, second);
  EXPECT_EQ(ProgramsAsked(), asked);
}

}  // namespace CShaderProgramsEdgeDilationTests
}  // namespace QV::Shaders
