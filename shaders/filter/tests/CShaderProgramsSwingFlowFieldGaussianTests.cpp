#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsSwingFlowFieldGaussianTests {

using FilterTests::Color;
using FilterTests::GaussianKernel;
using FilterTests::Image;
using FilterTests::Occurrences;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kSize = 8;

Image Picture() {
  return FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    return Pixel{20 + (37 * x + 61 * y) % 200, 240 - 26 * y, 10 + (x * y * 19) % 240, 60 + 20 * x};
  });
}

// Minor directions packed as 0.5 d + 0.5, turning across the image.
Image Directions() { return FilterTests::TurningDirections(kSize, 0.35, -0.6, 0.2); }

TEST(CShaderProgramsSwingRotationTest, MatricesInStorageOrder) {
  EXPECT_EQ(CShaderPrograms::SwingRotationMatrix(0.0f), "mat2(1.0)");
  EXPECT_EQ(CShaderPrograms::SwingRotationMatrix(0.5f), "mat2(0.877583, 0.479426, -0.479426, 0.877583)");
  EXPECT_EQ(CShaderPrograms::SwingRotationMatrix(-0.5f), "mat2(0.877583, -0.479426, 0.479426, 0.877583)");
}

// ---- The straight form against the model.

struct sStraightCase {
  std::vector<int> components;
  std::string expression;
  EGrayType grayType;
  bool minor;
  bool maxNorm;
  int swingCount;
  CVector2<float> angles;
  double swingSigma;
  double sigma;
  int dimension;
  float exposure;
};

void PrintTo(const sStraightCase& c, std::ostream* os) {
  *os << c.expression << (c.minor ? ", minor" : ", major") << (c.maxNorm ? ", max-norm" : "") << ", swing "
      << c.swingCount << " (" << c.angles.x << ", " << c.angles.y << "), " << c.dimension << " taps";
}

class SwingFlowFieldStraightVariants : public FilterTests::FilterTest,
                                       public ::testing::WithParamInterface<sStraightCase> {};

TEST_P(SwingFlowFieldStraightVariants, MatchesTheSwungGaussianModel) {
  const sStraightCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSwingFlowFieldGaussianLICShader(
      program, c.swingSigma, c.sigma, c.dimension, 1.0, c.minor, c.grayType, EColorSpace::SRGB, false, false,
      EIlluminant::D65, false, c.swingCount, c.angles, false, c.components, c.expression, 4, EShaderPrecision::Highp,
      EShaderPrecision::Highp, c.maxNorm);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  program->Uniform1f("uExposure", c.exposure);
  const Image picture = Picture();
  const Image directions = Directions();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture), Upload(directions)}, output, CRender::LinearTemplate());

  std::vector<float> thetas;
  std::vector<double> weights;
  ASSERT_TRUE(CShaderPrograms::SwingAngles(c.swingCount, c.angles, c.swingSigma, thetas, weights));
  const std::vector<double> k = GaussianKernel(c.sigma, c.dimension);
  const int h = c.dimension / 2;
  std::vector<int> selected;
  for (int channel = 0; channel < 4; ++channel)
    if (std::find(c.components.begin(), c.components.end(), channel) != c.components.end()) selected.push_back(channel);
  const bool gray = selected == std::vector<int>{0, 1, 2} && c.grayType != EGrayType::None;
  const auto model = [&](int x, int y) {
    const Color& packed = directions.Fetch(x, y);
    double ex = 2.0 * packed[0] - 1.0;
    double ey = 2.0 * packed[1] - 1.0;
    if (!c.minor) {
      const double t = ex;
      ex = -ey;
      ey = t;
    }
    if (c.maxNorm) {
      const double larger = std::max(std::abs(ex), std::abs(ey));
      ex /= larger;
      ey /= larger;
    }
    const double u = (x + 0.5) / kSize;
    const double v = (y + 0.5) / kSize;
    Color sum{};
    for (std::size_t a = 0; a < thetas.size(); ++a) {
      // The row vector times the matrix: a clockwise turn.
      const double cs = std::cos(thetas[a]);
      const double sn = std::sin(thetas[a]);
      const double dx = ex * cs + ey * sn;
      const double dy = -ex * sn + ey * cs;
      for (int j = -h; j <= h; ++j) {
        const Color s = j == 0 ? picture.Fetch(x, y) : picture.Linear(u + j * dx / kSize, v + j * dy / kSize);
        for (int ch = 0; ch < 4; ++ch) sum[ch] += weights[a] * k[static_cast<std::size_t>(j + h)] * s[ch];
      }
    }
    if (gray) return Color{sum[0], sum[1], sum[2], std::pow(0.299 * sum[0] + 0.587 * sum[1] + 0.114 * sum[2], c.exposure)};
    for (double& value : sum) value = std::pow(value, c.exposure);
    if (selected.size() == 1) return Color{sum[selected[0]], sum[selected[0]], sum[selected[0]], sum[selected[0]]};
    Color result{0.0, 0.0, 0.0, 1.0};
    for (int channel : selected) result[channel] = sum[channel];
    return result;
  };
  EXPECT_TRUE(Near(Read(output), model, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, SwingFlowFieldStraightVariants,
    ::testing::Values(
        sStraightCase{{0, 1, 2, 3}, "v", EGrayType::None, true, false, 0, {0.0f, 0.0f}, 0.5, 1.5, 5, 1.0f},
        sStraightCase{{0, 1, 2, 3}, "v", EGrayType::None, false, true, 0, {0.6f, 0.0f}, 0.5, 1.0, 5, 1.0f},
        sStraightCase{{0, 1, 2}, "vec4(v, a)", EGrayType::Luma, true, true, 4, {-0.8f, 0.8f}, 0.5, 1.2, 7, 0.8f},
        sStraightCase{{2}, "vec4(v)", EGrayType::Luma, false, false, 1, {-0.2f, 1.0f}, 0.6, 2.0, 3, 1.3f}));

// ---- The streamline form: the turn decides which stripes are smoothed.

class CShaderProgramsSwingFlowFieldGaussianTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Swing(bool streamline, int swingCount, CVector2<float> angles, bool fromTensor = true,
                        const std::vector<int>& components = {0, 1, 2, 3}, const std::string& expression = "v",
                        int dimension = 5, EGrayType grayType = EGrayType::None) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateSwingFlowFieldGaussianLICShader(
        program, 0.5, 1.5, dimension, 1.0, true, grayType, EColorSpace::SRGB, false, false, EIlluminant::D65,
        fromTensor, swingCount, angles, streamline, components, expression, 4, EShaderPrecision::Highp,
        EShaderPrecision::Highp, true);
    return program;
  }
  // Tensors whose gradient runs along x: the flow (the minor eigenvector) is vertical.
  ITexture2D* VerticalFlow() {
    Image image(kSize, kSize);
    for (Color& t : image.texels) t = {0.5, 0.0, 0.0, 1.0};
    return UploadHalf(image);
  }
  Image Smooth(IShaderProgram* program, const Image& picture) {
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    ITexture2D* output = Blank(kSize, kSize);
    Draw(program, {Upload(picture), VerticalFlow()}, output, CRender::LinearTemplate());
    return Read(output);
  }
};

TEST_F(CShaderProgramsSwingFlowFieldGaussianTest, StreamlinesFollowTheTurnedFlow) {
  const Image rows = FilterTests::Bytes(kSize, kSize, [](int, int y) {
    return y % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
  });
  const Image columns = FilterTests::Bytes(kSize, kSize, [](int x, int) {
    return x % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
  });
  struct sCase {
    int swingCount;
    CVector2<float> angles;
    bool smoothsRows;  // along the vertical flow (rows mix), else across it (columns mix)
  };
  for (const sCase& c : {sCase{0, {0.0f, 0.0f}, true}, sCase{0, {1.5707964f, 0.0f}, false},
                         sCase{2, {-3.1415927f, 3.1415927f}, true}, sCase{1, {1.5707964f, 1.5707964f}, false}}) {
    IShaderProgram* program = Keep(Swing(true, c.swingCount, c.angles));
    ASSERT_NE(program, nullptr);
    const Image mixed = Smooth(program, c.smoothsRows ? rows : columns);
    const Image kept = Smooth(program, c.smoothsRows ? columns : rows);
    for (int y = 2; y < kSize - 2; ++y)
      for (int x = 2; x < kSize - 2; ++x) {
        const int level = FilterTests::Level(mixed.Fetch(x, y)[0]);
        EXPECT_GT(level, 60) << "swing " << c.swingCount << " at " << x << ", " << y;
        EXPECT_LT(level, 195) << "swing " << c.swingCount << " at " << x << ", " << y;
        const int expected = (c.smoothsRows ? x : y) % 2 == 0 ? 255 : 0;
        EXPECT_NEAR(FilterTests::Level(kept.Fetch(x, y)[0]), expected, 2) << "swing " << c.swingCount;
      }
  }
}

// Until the texel size is set every step stays on the pixel: both forms give the image back.
TEST_F(CShaderProgramsSwingFlowFieldGaussianTest, StartsWithNoStepAndExposureOne) {
  const Image picture = Picture();
  for (bool streamline : {false, true}) {
    IShaderProgram* program = Keep(Swing(streamline, 2, {-0.4f, 0.4f}));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(*UniformValue<float>(program, "uExposure"), 1.0f);
    EXPECT_EQ(UniformValue<CVector2<float>>(program, "uInvTextureDimensions")->x, 0.0f);
    ITexture2D* output = Blank(kSize, kSize);
    Draw(program, {Upload(picture), VerticalFlow()}, output, CRender::LinearTemplate());
    EXPECT_TRUE(Near(Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 1)) << streamline;
  }
}

TEST_F(CShaderProgramsSwingFlowFieldGaussianTest, TextsOfTheVariants) {
  struct sCase {
    bool streamline;
    int swingCount;
    CVector2<float> angles;
    bool fromTensor;
    std::vector<int> components;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::string call = "streamlineIntegration(img0, img1, vTexture0, uInvTextureDimensions";
  const sCase cases[] = {
      {true, 0, {0.0f, 0.0f}, true, {0, 1, 2, 3},
       {"    vec4 v = " + call + ");\n", "uniform mediump sampler2D img1;", "float acosine(",
        "vec2 structureTensorToMinorEigenvector("},
       {"matrixForEigenvector", "c0", "readMinorEigenvector(img1, vTexture0)", ".rgba)"}},
      {true, 0, {0.5f, 0.0f}, false, {0, 1, 2},
       {"    vec3 v = " + call + ", mat2(0.877583, 0.479426, -0.479426, 0.877583));\n", "matrixForEigenvector",
        "uniform lowp sampler2D img1;"},
       {" * " + call, "structureTensorToMinorEigenvector"}},
      {true, 2, {-0.25f, 0.25f}, true, {0, 1, 2, 3}, {call + ", mat2(1.0));\n"}, {}},
      {false, 2, {-0.25f, 0.25f}, true, {0, 1, 2, 3},
       {"    vec4 c0 = texture(img0, vTexture0).rgba;\n", "c0, eigenvector);\n", "c0, eigenvector * mat2(",
        "cn = texture(img0, tn).rgba;"},
       {"streamlineIntegration", "acosine"}},
      {false, 0, {0.0f, 0.0f}, false, {1},
       {"    float v = flowFieldGaussian(img0, vTexture0, uInvTextureDimensions, c0, eigenvector);\n",
        "    v = pow(v, uExposure);\n"},
       {"mat2", " * flowFieldGaussian"}},
  };
  for (const sCase& c : cases) {
    static const char* const kOutputs[] = {"vec4(v)", "vec4(v, 0.0, 1.0)", "vec4(v, 1.0)", "v"};
    ASSERT_NE(Keep(Swing(c.streamline, c.swingCount, c.angles, c.fromTensor, c.components,
                         kOutputs[c.components.size() - 1])),
              nullptr);
    const std::string& text = FragmentText();
    for (const std::string& piece : c.present) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    for (const std::string& piece : c.absent) EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(Occurrences(text, c.streamline ? call : "flowFieldGaussian(img0, vTexture0"), c.swingCount + 1);
  }
}

TEST_F(CShaderProgramsSwingFlowFieldGaussianTest, EveryGreyTypeCompilesInBothForms) {
  for (bool streamline : {false, true})
    for (EGrayType grayType : {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::LinearLuminance,
                               EGrayType::WeightedLuminance, EGrayType::Lightness}) {
      ASSERT_NE(Keep(Swing(streamline, 1, {0.0f, 0.5f}, true, {0, 1, 2}, "vec4(v, a)", 3, grayType)), nullptr);
      EXPECT_EQ(Occurrences(FragmentText(), "    a = pow(a, uExposure);\n"), 1);
    }
}

TEST_F(CShaderProgramsSwingFlowFieldGaussianTest, UnusableArgumentsAreRefusedAndAFilledSlotIsLeftAlone) {
  CLogCapture log;
  EXPECT_EQ(Swing(false, 1, {0.0f, 1.0f}, true, {0, 1, 2, 3}, "v", 4), nullptr);
  EXPECT_EQ(Swing(true, 1, {0.0f, 1.0f}, true, {0, 1, 2, 3}, "v", 0), nullptr);
  EXPECT_EQ(Swing(false, -2, {0.0f, 1.0f}), nullptr);
  EXPECT_EQ(log.Count("is not 0 or more"), 1);
  EXPECT_EQ(Swing(true, 1, {0.0f, 1.0f}, true, {9}), nullptr);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(Swing(true, 1, {0.0f, 1.0f}, true, {0, 1, 2}, "vec4(v, a)", 5, EGrayType::DecodedAlpha), nullptr);
  EXPECT_EQ(log.Count("has no grey value"), 1);
  EXPECT_GE(log.Lines().size(), 5u);
  EXPECT_EQ(ProgramsAsked(), 0);

  IShaderProgram* program = Keep(Swing(true, 0, {0.0f, 0.0f}));
  ASSERT_NE(program, nullptr);
  program->Uniform1f("uExposure", 3.0f);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateSwingFlowFieldGaussianLICShader(slot, 0.5, 1.0, 4, 1.0, true, EGrayType::None,
                                                         EColorSpace::SRGB, false, false, EIlluminant::D65, false, 1,
                                                         {0.0f, 1.0f}, false, {0}, "v", 4, EShaderPrecision::Highp,
                                                         EShaderPrecision::Highp, false);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), 1);
  EXPECT_EQ(*UniformValue<float>(program, "uExposure"), 3.0f);
}

}  // namespace CShaderProgramsSwingFlowFieldGaussianTests
}  // namespace QV::Shaders
