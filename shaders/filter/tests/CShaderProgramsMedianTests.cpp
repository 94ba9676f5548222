#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

class CShaderProgramsMedianTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Median() {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateMedianShader(program, 8, EShaderPrecision::Highp);
    return Keep(program);
  }
  Image Run(const Image& image, bool setTexel = true) {
    IShaderProgram* program = Median();
    if (program == nullptr) return {};
    if (setTexel)
      program->Uniform2f("uInvTextureDimensions",
                         CVector2<float>(1.0f / static_cast<float>(image.width), 1.0f / static_cast<float>(image.height)));
    ITexture2D* output = Blank(image.width, image.height);
    Draw(program, {Upload(image)}, output, CRender::NearestTemplate());
    return Read(output);
  }
  // The per-channel median of the 3 x 3 neighbourhood (clamped at the edges), alpha its luma.
  static Color Model(const Image& image, int x, int y) {
    Color out{};
    for (int k = 0; k < 3; ++k) {
      std::array<double, 9> values{};
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) values[static_cast<std::size_t>(n++)] = image.Fetch(x + dx, y + dy)[k];
      std::nth_element(values.begin(), values.begin() + 4, values.end());
      out[k] = values[4];
    }
    out[3] = 0.299 * out[0] + 0.587 * out[1] + 0.114 * out[2];
    return out;
  }
};

TEST_F(CShaderProgramsMedianTest, MatchesTheModelOnEveryPixel) {
  const Image noisy = FilterTests::Bytes(9, 8, [](int x, int y) {
    return Pixel{(71 * x + 13 * y * y) % 256, (29 * x * y + 7) % 256, (x + y) % 3 == 0 ? 255 : 10 * x, 255};
  });
  EXPECT_TRUE(Near(Run(noisy), [&](int x, int y) { return Model(noisy, x, y); }, 1));
}

// Every ordering of nine distinct values around the centre gives the middle one.
TEST_F(CShaderProgramsMedianTest, NetworkFindsTheMiddleOfEveryArrangement) {
  // 3 x 3 images holding 10, 20, ..., 90 in different orders; the centre pixel sees all nine.
  const std::array<std::array<int, 9>, 3> orders = {{{90, 80, 70, 60, 50, 40, 30, 20, 10},
                                                     {50, 10, 90, 20, 80, 30, 70, 40, 60},
                                                     {10, 20, 30, 40, 90, 80, 70, 60, 50}}};
  for (const auto& order : orders) {
    const Image block = FilterTests::Bytes(3, 3, [&](int x, int y) {
      const int v = order[static_cast<std::size_t>(3 * y + x)];
      return Pixel{v, 100 - v, v + 100, 255};
    });
    const Image result = Run(block);
    EXPECT_EQ(FilterTests::Level(result.Fetch(1, 1)[0]), 50);
    EXPECT_EQ(FilterTests::Level(result.Fetch(1, 1)[1]), 50);
    EXPECT_EQ(FilterTests::Level(result.Fetch(1, 1)[2]), 150);
  }
}

TEST_F(CShaderProgramsMedianTest, OutliersGoAndMajoritiesStay) {
  // One bright texel in a dark field vanishes; a bright centre with four bright neighbours stays.
  const Image lone = FilterTests::Bytes(5, 5, [](int x, int y) { return x == 2 && y == 2 ? Pixel{255, 255, 255, 255} : Pixel{20, 30, 40, 255}; });
  const Image result = Run(lone);
  EXPECT_TRUE(Near(result, [&](int x, int y) { return Model(lone, x, y); }, 0));
  EXPECT_EQ(FilterTests::Level(result.Fetch(2, 2)[0]), 20);
  const Image cross = FilterTests::Bytes(5, 5, [](int x, int y) {
    return (x == 2 || y == 2) ? Pixel{200, 0, 0, 255} : Pixel{0, 0, 200, 255};
  });
  const Image crossResult = Run(cross);
  EXPECT_EQ(FilterTests::Level(crossResult.Fetch(2, 2)[0]), 200);
  EXPECT_EQ(FilterTests::Level(crossResult.Fetch(2, 2)[2]), 0);
  // Flat colour: itself, alpha its luma.
  const Image flat = FilterTests::Bytes(3, 3, [](int, int) { return Pixel{100, 150, 200, 7}; });
  EXPECT_TRUE(Near(Run(flat), [&](int x, int y) { return Model(flat, x, y); }, 0));
}

TEST_F(CShaderProgramsMedianTest, InitialStepIsAWholeTextureAndAFilledSlotIsKept) {
  IShaderProgram* program = Median();
  ASSERT_NE(program, nullptr);
  const auto* step = UniformValue<CVector2<float>>(program, "uInvTextureDimensions");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->x, 1.0f);
  EXPECT_EQ(step->y, 1.0f);
  EXPECT_NE(VertexText().find("    vTexture8 = vaPosition;\n"), std::string::npos) << VertexText();
  EXPECT_NE(FragmentText().find("#define mnmx6(a, b, c, d, e, f) s2(a, d); s2(b, e); s2(c, f); mn3(a, b, c); mx3(d, e, f);"),
            std::string::npos);
  const Image ramp = FilterTests::Bytes(3, 1, [](int x, int) { return Pixel{100 * x, 0, 0, 255}; });
  const Image result = Run(ramp, false);
  // Neighbours land a whole width away, clamped to the ends: the centre column sees 0, 0, 0 / 100 / 200, 200, 200.
  EXPECT_EQ(FilterTests::Level(result.Fetch(1, 0)[0]), 100);
  const int asked = ProgramsAsked();
  IShaderProgram* slot = program;
  CShaderPrograms::CreateMedianShader(slot, 8, EShaderPrecision::Lowp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
}

}  // namespace
}  // namespace QV::Shaders
