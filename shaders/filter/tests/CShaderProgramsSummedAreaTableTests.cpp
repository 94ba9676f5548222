#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Occurrences;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

class CShaderProgramsSummedAreaTableTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Pass(bool vertical, int taps, const std::vector<int>& components,
                       EShaderDataType dataType = EShaderDataType::Float) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateSummedAreaTableShader(program, vertical, taps, components, 4, EShaderPrecision::Highp,
                                                 EShaderPrecision::Highp, dataType);
    return Keep(program);
  }
  // One pass with a step of `step` texels into a new target.
  ITexture2D* Run(IShaderProgram* program, const ITexture2D* input, bool vertical, int step) {
    const int extent = vertical ? input->Height() : input->Width();
    program->Uniform1f("uInvTextureDimension", static_cast<float>(step) / static_cast<float>(extent));
    ITexture2D* output = Blank(input->Width(), input->Height());
    Draw(program, {input}, output, CRender::NearestTemplate());
    return output;
  }
};

// The worked example: a row (1, 2, 3, 4) becomes (1, 3, 5, 7) with step 1 and (1, 3, 6, 10) with step 2.
TEST_F(CShaderProgramsSummedAreaTableTest, WorkedRow) {
  const Image row = FilterTests::Bytes(4, 2, [](int x, int) { return Pixel{x + 1, 2 * (x + 1), 0, 10}; });
  IShaderProgram* program = Pass(false, 2, {0, 1, 2, 3});
  ASSERT_NE(program, nullptr);
  ITexture2D* first = Run(program, Upload(row), false, 1);
  const Image once = Read(first);
  const Image twice = Read(Run(program, first, false, 2));
  const int ones[] = {1, 3, 5, 7};
  const int tens[] = {1, 3, 6, 10};
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(FilterTests::Level(once.Fetch(x, y)[0]), ones[x]) << x;
      EXPECT_EQ(FilterTests::Level(once.Fetch(x, y)[1]), 2 * ones[x]) << x;
      EXPECT_EQ(FilterTests::Level(twice.Fetch(x, y)[0]), tens[x]) << x;
      EXPECT_EQ(FilterTests::Level(twice.Fetch(x, y)[3]), 10 * (x + 1)) << x;
    }
}

// Doubling passes, vertical then horizontal, give the whole table.
TEST_F(CShaderProgramsSummedAreaTableTest, DoublingPassesGiveTheTable) {
  constexpr int kWidth = 8;
  constexpr int kHeight = 5;
  const Image picture =
      FilterTests::Bytes(kWidth, kHeight, [](int x, int y) { return Pixel{(x + 2 * y) % 4, (x * y) % 3, 1, 0}; });
  IShaderProgram* vertical = Pass(true, 2, {0, 1, 2});
  IShaderProgram* horizontal = Pass(false, 0, {0, 1, 2});  // fewer than 2 taps count as 2
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  ITexture2D* current = Upload(picture);
  for (int step = 1; step < kHeight; step *= 2) current = Run(vertical, current, true, step);
  for (int step = 1; step < kWidth; step *= 2) current = Run(horizontal, current, false, step);
  EXPECT_TRUE(Near(
      Read(current),
      [&](int x, int y) {
        Color sum{};
        for (int j = 0; j <= y; ++j)
          for (int i = 0; i <= x; ++i)
            for (int k = 0; k < 3; ++k) sum[k] += picture.Fetch(i, j)[k];
        return sum;  // alpha is left out, so written as 0
      },
      0));
}

TEST_F(CShaderProgramsSummedAreaTableTest, ThreeTapsSumTwoSamplesBefore) {
  const Image column = FilterTests::Bytes(2, 6, [](int, int y) { return Pixel{y + 1, 0, 0, 0}; });
  IShaderProgram* program = Pass(true, 3, {0});
  ASSERT_NE(program, nullptr);
  EXPECT_NE(FragmentText().find("    float c2 = float(step(0.0, vTexture2.y)) * texture(img0, vTexture2).r;\n"),
            std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("    fragColor.gba = vec3(0.0);\n    fragColor.r = v;\n"), std::string::npos)
      << FragmentText();
  const Image result = Read(Run(program, Upload(column), true, 2));
  // Row y sums rows y, y - 2 and y - 4.
  const int expected[] = {1, 2, 4, 6, 9, 12};
  for (int y = 0; y < 6; ++y) EXPECT_EQ(FilterTests::Level(result.Fetch(1, y)[0]), expected[y]) << y;
}

TEST_F(CShaderProgramsSummedAreaTableTest, IntegerDataCompilesAndRefusalsLeaveTheSlotEmpty) {
  ASSERT_NE(Pass(false, 2, {0, 1, 2, 3}, EShaderDataType::Int), nullptr);
  EXPECT_NE(FragmentText().find("uniform highp isampler2D img0;"), std::string::npos);
  EXPECT_NE(FragmentText().find("    ivec4 c1 = int(step(0.0, vTexture1.x)) * texture(img0, vTexture1);\n"),
            std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("    fragColor = v;\n"), std::string::npos);
  ASSERT_NE(Pass(true, 4, {1, 3}, EShaderDataType::UInt), nullptr);
  EXPECT_NE(FragmentText().find("fragColor.rb = uvec2(0);"), std::string::npos) << FragmentText();
  EXPECT_EQ(Occurrences(VertexText(), " + vec2(0.0, -uInvTextureDimension);\n"), 3);

  CLogCapture log;
  const int asked = ProgramsAsked();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSummedAreaTableShader(program, true, 2, {5}, 4, EShaderPrecision::Highp,
                                               EShaderPrecision::Highp, EShaderDataType::Float);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(ProgramsAsked(), asked);
  IShaderProgram* filled = Pass(true, 2, {0});
  ASSERT_NE(filled, nullptr);
  IShaderProgram* slot = filled;
  CShaderPrograms::CreateSummedAreaTableShader(slot, false, 3, {1}, 4, EShaderPrecision::Highp,
                                               EShaderPrecision::Highp, EShaderDataType::Int);
  EXPECT_EQ(slot, filled);
  EXPECT_EQ(ProgramsAsked(), asked + 1);
}

}  // namespace
}  // namespace QV::Shaders
