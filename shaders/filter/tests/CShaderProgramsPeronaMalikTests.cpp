#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsPeronaMalikTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kSize = 8;

class CShaderProgramsPeronaMalikTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Program(bool eight, bool exponential, const std::vector<int>& components,
                          const std::string& expression, int varyings = 9) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreatePeronaMalikAnisotropicDiffusionShader(program, eight, exponential, components, expression,
                                                                 varyings, EShaderPrecision::Highp,
                                                                 EShaderPrecision::Highp);
    return program == nullptr ? nullptr : Keep(program);
  }
};

struct sDiffusionCase {
  bool eight;
  bool exponential;
  float k;
  float lambda;
  int steps;
};

class DiffusionCases : public CShaderProgramsPeronaMalikTest, public ::testing::WithParamInterface<sDiffusionCase> {};

// Several steps against the model, each reading the previous result (kept in 8 bits on both sides).
TEST_P(DiffusionCases, StepsMatchTheModel) {
  const sDiffusionCase c = GetParam();
  IShaderProgram* program = Program(c.eight, c.exponential, {0, 1, 2}, "vec4(i0, 1.0)");
  ASSERT_NE(program, nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  program->Uniform1f("uInvKSquared", 1.0f / (c.k * c.k));
  program->Uniform1f("uLambda", c.lambda);
  Image model = FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    return Pixel{x < 4 ? 30 : 220, (37 * x + 19 * y) % 256, (x + y) % 2 == 0 ? 100 : 140, 77};
  });
  ITexture2D* current = Upload(model);
  const auto g = [&](double d) {
    const double r = d * d / (c.k * c.k);
    return c.exponential ? std::exp(-r) : 1.0 / (1.0 + r);
  };
  static const int offsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
  for (int step = 0; step < c.steps; ++step) {
    ITexture2D* next = Blank(kSize, kSize);
    Draw(program, {current}, next, CRender::NearestTemplate());
    current = next;
    Image updated(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        for (int k = 0; k < 3; ++k) {
          const double i0 = model.Fetch(x, y)[k];
          double sum = 0.0;
          for (int j = 0; j < (c.eight ? 8 : 4); ++j) {
            double d = model.Fetch(x + offsets[j][0], y + offsets[j][1])[k] - i0;
            if (j >= 4) d *= 0.5;
            sum += g(d) * d;
          }
          updated.At(x, y)[k] = FilterTests::Level(i0 + c.lambda * sum) / 255.0;
        }
        updated.At(x, y)[3] = 1.0;
      }
    model = updated;
    ASSERT_TRUE(Near(Read(current), [&](int x, int y) { return model.Fetch(x, y); }, 1)) << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Filter, DiffusionCases,
                         ::testing::Values(sDiffusionCase{false, true, 0.9f, 0.25f, 3},
                                           sDiffusionCase{false, false, 0.2f, 0.25f, 2},
                                           sDiffusionCase{true, true, 0.3f, 1.0f / 6.0f, 3},
                                           sDiffusionCase{true, false, 0.9f, 1.0f / 6.0f, 1}));

// Conductance at a difference of K: exp(-1) or 1/2; a diagonal difference counts half.
TEST_F(CShaderProgramsPeronaMalikTest, ConductanceAtKAndHalvedDiagonals) {
  // A lit centre of 0.4 in a black field with K = 0.4: the texel right of it sees a difference of K.
  struct sCase {
    bool eight;
    bool exponential;
    double expected;  // red at the neighbour to the right of a lit centre, lambda 1, K 0.4
  };
  const Image lit = FilterTests::Bytes(3, 3, [](int x, int y) { return Pixel{x == 1 && y == 1 ? 102 : 0, 0, 0, 255}; });
  const double d = 0.4;  // 102 / 255
  const sCase cases[] = {{false, true, d * std::exp(-1.0)},
                         {false, false, d * 0.5},
                         {true, false, d * 0.5},  // the centre is an axis neighbour of (2, 1)
                         {true, true, d * std::exp(-1.0)}};
  for (const sCase& c : cases) {
    IShaderProgram* program = Program(c.eight, c.exponential, {0}, "vec4(i0, 0.0, 0.0, 1.0)");
    ASSERT_NE(program, nullptr);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 3.0f, 1.0f / 3.0f));
    program->Uniform1f("uInvKSquared", static_cast<float>(1.0 / (d * d)));
    program->Uniform1f("uLambda", 1.0f);
    ITexture2D* output = Blank(3, 3);
    Draw(program, {Upload(lit)}, output, CRender::NearestTemplate());
    const Image result = Read(output);
    EXPECT_EQ(FilterTests::Level(result.Fetch(2, 1)[0]), FilterTests::Level(c.expected)) << c.eight << c.exponential;
    if (c.eight) {
      // The corner (2, 2) sees the centre diagonally: d / 2 through the conductance of d / 2.
      const double half = 0.5 * d;
      const double gHalf = c.exponential ? std::exp(-0.25) : 1.0 / 1.25;
      EXPECT_EQ(FilterTests::Level(result.Fetch(2, 2)[0]), FilterTests::Level(gHalf * half)) << c.exponential;
    }
  }
}

TEST_F(CShaderProgramsPeronaMalikTest, FixedPointsInitialValuesAndRefusals) {
  IShaderProgram* program = Program(true, true, {0, 1, 2, 3}, "i0");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(*UniformValue<float>(program, "uLambda"), static_cast<float>(1.0 / 6.0));
  EXPECT_EQ(*UniformValue<float>(program, "uInvKSquared"), 1.234568f);
  EXPECT_NE(FragmentText().find("    vec4 gradient8 = 0.5 * (i8 - i0);\n"), std::string::npos) << FragmentText();
  EXPECT_NE(VertexText().find("    vTexture5 = vaPosition + vec2(-uInvTextureDimensions.x, -uInvTextureDimensions.y);\n"),
            std::string::npos);
  // With the step still (0, 0) every neighbour is the pixel: nothing changes.
  const Image picture = FilterTests::Bytes(4, 4, [](int x, int y) { return Pixel{60 * x, 50 * y, 10 * x * y, 200}; });
  ITexture2D* output = Blank(4, 4);
  Draw(program, {Upload(picture)}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 0));
  // A constant image is a fixed point with a real step too.
  IShaderProgram* four = Program(false, false, {1}, "vec4(i0)");
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(*UniformValue<float>(four, "uLambda"), 0.25f);
  EXPECT_NE(FragmentText().find("    return 1.0 / (1.0 + (gradient * gradient * uInvKSquared));\n"), std::string::npos);
  four->Uniform2f("uInvTextureDimensions", CVector2<float>(0.25f, 0.25f));
  const Image flat = FilterTests::Bytes(4, 4, [](int, int) { return Pixel{0, 140, 0, 0}; });
  Draw(four, {Upload(flat)}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(Read(output), [](int, int) { return Color{140 / 255.0, 140 / 255.0, 140 / 255.0, 140 / 255.0}; }, 0));

  CLogCapture log;
  const int asked = ProgramsAsked();
  EXPECT_EQ(Program(false, true, {}, "vec4(0.0)"), nullptr);
  EXPECT_EQ(Program(false, true, {0}, "vec4(i0)", 4), nullptr);
  EXPECT_EQ(Program(true, true, {0}, "vec4(i0)", 8), nullptr);
  EXPECT_EQ(log.Count("no program"), 3);
  EXPECT_EQ(ProgramsAsked(), asked);
  IShaderProgram* slot = program;
  CShaderPrograms::CreatePeronaMalikAnisotropicDiffusionShader(slot, false, false, {0}, "vec4(i0)", 9,
                                                               EShaderPrecision::Highp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
}

}  // namespace CShaderProgramsPeronaMalikTests
}  // namespace QV::Shaders
