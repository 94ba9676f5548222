#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsSwingGaussianTests {

using FilterTests::Color;
using FilterTests::GaussianKernel;
using FilterTests::Image;
using FilterTests::Pixel;
using FilterTests::Occurrences;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kSize = 8;

Image Picture() {
  return FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    return Pixel{20 + (37 * x + 11 * y) % 200, 250 - 28 * y, 10 + (x * y * 9) % 240, 60 + 20 * x};
  });
}

// The Gaussian along the step d (texels) at pixel (x, y), reads with linear sampling.
Color AlongDirection(const Image& image, int x, int y, double dx, double dy, const std::vector<double>& k) {
  const int h = static_cast<int>(k.size()) / 2;
  const double u = (x + 0.5) / image.width;
  const double v = (y + 0.5) / image.height;
  Color sum{};
  for (int j = -h; j <= h; ++j) {
    const Color c = image.Linear(u + j * dx / image.width, v + j * dy / image.height);
    for (int ch = 0; ch < 4; ++ch) sum[ch] += k[static_cast<std::size_t>(j + h)] * c[ch];
  }
  return sum;
}

// ---- The swing's angles and weights.

TEST(CShaderProgramsSwingAnglesTest, AnglesAndWeightsOfTheSwing) {
  struct sCase {
    int count;
    CVector2<float> angles;
    double sigma;
    std::vector<float> thetas;
    std::vector<double> weights;  // empty: the Gaussian of the angles, normalised
  };
  const float a = 0.3f;
  const sCase cases[] = {
      {0, {0.0f, 1.0f}, 0.5, {0.0f}, {1.0}},
      {0, {0.4f, 1.0f}, 0.0, {0.4f}, {1.0}},  // no swing: unweighted whatever the sigma
      {1, {-0.2f, 0.6f}, 0.5, {-0.2f, 0.6f}, {}},
      {2, {-a, a}, 0.25, {-a, 0.0f, a}, {}},
      {4, {-0.4f, 0.8f}, 1.0, {-0.4f, -0.1f, 0.2f, 0.5f, 0.8f}, {}},
      {2, {-a, a}, 0.0, {-a, 0.0f, a}, {0.0, 0.0, 0.0}},  // no usable sigma: every weight 0
  };
  for (const sCase& c : cases) {
    std::vector<float> thetas;
    std::vector<double> weights;
    ASSERT_TRUE(CShaderPrograms::SwingAngles(c.count, c.angles, c.sigma, thetas, weights));
    ASSERT_EQ(thetas.size(), c.thetas.size());
    ASSERT_EQ(weights.size(), c.thetas.size());
    double sum = 0.0;
    for (float t : c.thetas) sum += std::exp(-double(t) * t / (2.0 * c.sigma * c.sigma));
    for (std::size_t k = 0; k < thetas.size(); ++k) {
      EXPECT_NEAR(thetas[k], c.thetas[k], 1e-6f) << "count " << c.count << " angle " << k;
      const double expected =
          c.weights.empty() ? std::exp(-double(c.thetas[k]) * c.thetas[k] / (2.0 * c.sigma * c.sigma)) / sum
                            : c.weights[k];
      EXPECT_NEAR(weights[k], expected, 1e-6) << "count " << c.count << " weight " << k;
    }
    EXPECT_EQ(thetas.back(), c.count == 0 ? c.angles.x : c.angles.y);  // the last angle exactly
  }
  // A range symmetric about 0 weighs the unturned direction most.
  std::vector<float> thetas;
  std::vector<double> weights;
  ASSERT_TRUE(CShaderPrograms::SwingAngles(2, {-a, a}, 0.25, thetas, weights));
  EXPECT_GT(weights[1], weights[0]);
  EXPECT_DOUBLE_EQ(weights[0], weights[2]);
  EXPECT_FALSE(CShaderPrograms::SwingAngles(-1, {0.0f, 1.0f}, 1.0, thetas, weights));
  EXPECT_TRUE(thetas.empty());
  EXPECT_TRUE(weights.empty());
}

TEST(CShaderProgramsSwingAnglesTest, DirectionsTurnCounterClockwise) {
  const CVector2<float> d(2.0f, 0.5f);
  const CVector2<float> quarter = CShaderPrograms::TurnedDirection(d, 1.5707964f);
  EXPECT_NEAR(quarter.x, -0.5f, 1e-6f);
  EXPECT_NEAR(quarter.y, 2.0f, 1e-6f);
  const CVector2<float> same = CShaderPrograms::TurnedDirection(d, 0.0f);
  EXPECT_EQ(same.x, 2.0f);
  EXPECT_EQ(same.y, 0.5f);
}

// ---- The swing program against the model.

struct sSwingCase {
  std::vector<int> components;
  std::string expression;
  EGrayType grayType;
  int swingCount;
  CVector2<float> angles;
  double swingSigma;
  double sigma;
  int dimension;
  CVector2<float> direction;
  float exposure;
};

void PrintTo(const sSwingCase& c, std::ostream* os) {
  *os << c.expression << ", swing " << c.swingCount << " (" << c.angles.x << ", " << c.angles.y << "), sigma "
      << c.sigma << ", " << c.dimension << " taps, exposure " << c.exposure;
}

class SwingGaussianVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sSwingCase> {};

TEST_P(SwingGaussianVariants, MatchesTheSwungGaussianModel) {
  const sSwingCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSwingGaussianLICShader(program, c.swingSigma, c.sigma, c.dimension, 1.0, c.direction,
                                                c.grayType, EColorSpace::SRGB, false, false, EIlluminant::D65,
                                                c.swingCount, c.angles, c.components, c.expression, 4,
                                                EShaderPrecision::Highp, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  program->Uniform1f("uExposure", c.exposure);
  const Image picture = Picture();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture)}, output, CRender::LinearTemplate());

  std::vector<float> thetas;
  std::vector<double> weights;
  ASSERT_TRUE(CShaderPrograms::SwingAngles(c.swingCount, c.angles, c.swingSigma, thetas, weights));
  const std::vector<double> k = GaussianKernel(c.sigma, c.dimension);
  std::vector<int> selected;
  for (int channel = 0; channel < 4; ++channel)
    if (std::find(c.components.begin(), c.components.end(), channel) != c.components.end()) selected.push_back(channel);
  const bool gray = selected == std::vector<int>{0, 1, 2} && c.grayType != EGrayType::None;
  const auto model = [&](int x, int y) {
    Color v{};
    for (std::size_t a = 0; a < thetas.size(); ++a) {
      const double t = thetas[a];
      const double dx = std::cos(t) * c.direction.x - std::sin(t) * c.direction.y;
      const double dy = std::sin(t) * c.direction.x + std::cos(t) * c.direction.y;
      const Color along = AlongDirection(picture, x, y, dx, dy, k);
      for (int ch = 0; ch < 4; ++ch) v[ch] += weights[a] * along[ch];
    }
    if (gray) {
      const double luma = std::pow(0.299 * v[0] + 0.587 * v[1] + 0.114 * v[2], c.exposure);
      return Color{v[0], v[1], v[2], luma};
    }
    for (double& value : v) value = std::pow(value, c.exposure);
    if (selected.size() == 1) return Color{v[selected[0]], v[selected[0]], v[selected[0]], v[selected[0]]};
    Color result{0.0, 0.0, 0.0, 1.0};
    for (int channel : selected) result[channel] = v[channel];
    return result;
  };
  EXPECT_TRUE(Near(Read(output), model, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, SwingGaussianVariants,
    ::testing::Values(
        // No swing: one unweighted line, straight or turned by the first angle.
        sSwingCase{{0, 1, 2, 3}, "v", EGrayType::None, 0, {0.0f, 0.0f}, 0.5, 1.5, 5, {1.0f, 0.0f}, 1.0f},
        sSwingCase{{0, 1, 2, 3}, "v", EGrayType::None, 0, {0.7f, 2.0f}, 0.5, 1.0, 5, {1.0f, 0.5f}, 1.0f},
        // A fan symmetric about the base direction, with the grey value raised to the exposure.
        sSwingCase{{0, 1, 2}, "vec4(v, a)", EGrayType::Luma, 4, {-0.6f, 0.6f}, 0.4, 1.2, 7, {0.8f, 0.6f}, 0.7f},
        // Two directions, one channel, exposure on v.
        sSwingCase{{3}, "vec4(v)", EGrayType::Luma, 1, {-0.3f, 1.2f}, 0.8, 2.0, 3, {0.0f, 1.3f}, 1.4f},
        // Two channels in the wrong order, sigma 0 (the impulse: the pairs weigh nothing).
        sSwingCase{{1, 0}, "vec4(v, 0.0, 1.0)", EGrayType::None, 3, {0.0f, 1.5f}, 1.0, 0.0, 5, {1.0f, 1.0f},
                   0.9f},
        // A single tap reads only the centre.
        sSwingCase{{0, 1, 2, 3}, "v", EGrayType::None, 2, {-1.0f, 1.0f}, 0.7, 1.0, 1, {1.0f, 0.0f}, 1.0f}));

class CShaderProgramsSwingGaussianTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Swing(int dimension, int swingCount, CVector2<float> angles, double swingSigma,
                        const std::vector<int>& components, EGrayType grayType, const std::string& expression) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateSwingGaussianLICShader(program, swingSigma, 1.0, dimension, 1.0, {1.0f, 0.0f}, grayType,
                                                  EColorSpace::SRGB, false, false, EIlluminant::D65, swingCount,
                                                  angles, components, expression, 4, EShaderPrecision::Highp,
                                                  EShaderPrecision::Highp);
    return program;
  }
};

TEST_F(CShaderProgramsSwingGaussianTest, EveryGreyTypeCompilesAndRaisesOnlyTheGrey) {
  for (EGrayType grayType : {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::LinearLuminance,
                             EGrayType::WeightedLuminance, EGrayType::Lightness}) {
    for (EColorSpace space : {EColorSpace::SRGB, EColorSpace::DisplayP3}) {
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateSwingGaussianLICShader(program, 0.5, 1.0, 3, 1.0, {1.0f, 0.0f}, grayType, space, true,
                                                    true, EIlluminant::D50, 2, {-0.5f, 0.5f}, {0, 1, 2},
                                                    "vec4(v, a)", 4, EShaderPrecision::Mediump,
                                                    EShaderPrecision::Highp);
      ASSERT_NE(Keep(program), nullptr) << "grey type " << static_cast<int>(grayType);
      EXPECT_EQ(Occurrences(FragmentText(), "    a = pow(a, uExposure);\n"), 1);
      EXPECT_EQ(Occurrences(FragmentText(), "v = pow("), 0);
    }
  }
  // All four channels never compute the grey.
  ASSERT_NE(Keep(Swing(3, 0, {0.0f, 0.0f}, 1.0, {0, 1, 2, 3}, EGrayType::Luma, "v")), nullptr);
  EXPECT_EQ(Occurrences(FragmentText(), "float a"), 0);
  EXPECT_EQ(Occurrences(FragmentText(), "    v = pow(v, vec4(uExposure));\n"), 1);
  ASSERT_NE(Keep(Swing(3, 0, {0.0f, 0.0f}, 1.0, {2}, EGrayType::Luma, "vec4(v)")), nullptr);
  EXPECT_EQ(Occurrences(FragmentText(), "    v = pow(v, uExposure);\n"), 1);
}

TEST_F(CShaderProgramsSwingGaussianTest, TextOfTheSwing) {
  struct sCase {
    int dimension;
    int swingCount;
    CVector2<float> angles;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    int calls;
  };
  const sCase cases[] = {
      // No swing at angle 0: the direction unchanged and unweighted.
      {3, 0, {0.0f, 1.0f}, {"    vec4 v = flowFieldGaussian(img0, vTexture0, uInvTextureDimensions, c0, vec2(1.0, 0.0));"},
       {" * flowFieldGaussian("}, 1},
      // Two terms at the first and last angle.
      {3, 1, {0.0f, 1.5707964f}, {" * flowFieldGaussian(img0, vTexture0, uInvTextureDimensions, c0, vec2(1.0, 0.0));",
       "vec2(-4.37114e-08, 1.0));"}, {}, 2},
      // A middle angle of exactly 0 writes the direction unturned.
      {3, 2, {-0.25f, 0.25f}, {"c0, vec2(1.0, 0.0));"}, {}, 3},
      // One tap: the centre times 1 and no reads in the function.
      {1, 0, {0.0f, 0.0f}, {"    vec4 v = c * 1.0;\n    vec2 tn"}, {"cn = texture"}, 1},
  };
  for (const sCase& c : cases) {
    ASSERT_NE(Keep(Swing(c.dimension, c.swingCount, c.angles, 0.5, {0, 1, 2, 3}, EGrayType::None, "v")), nullptr);
    const std::string& text = FragmentText();
    for (const std::string& piece : c.present) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    for (const std::string& piece : c.absent) EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(Occurrences(text, "flowFieldGaussian(img0, vTexture0"), c.calls);
    EXPECT_EQ(Occurrences(text, "cn = texture("), c.dimension / 2);
  }
}

TEST_F(CShaderProgramsSwingGaussianTest, StartsWithNoStepAndExposureOne) {
  IShaderProgram* program = Swing(5, 2, {-0.5f, 0.5f}, 0.5, {0, 1, 2, 3}, EGrayType::None, "v");
  ASSERT_NE(Keep(program), nullptr);
  const CVector2<float>* step = UniformValue<CVector2<float>>(program, "uInvTextureDimensions");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->x, 0.0f);
  EXPECT_EQ(step->y, 0.0f);
  const float* exposure = UniformValue<float>(program, "uExposure");
  ASSERT_NE(exposure, nullptr);
  EXPECT_EQ(*exposure, 1.0f);
  // With no step every tap reads the pixel; the swing weights sum to 1, so the image comes back.
  const Image picture = Picture();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture)}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 1));
}

TEST_F(CShaderProgramsSwingGaussianTest, ASwingSigmaOfZeroGivesNothing) {
  IShaderProgram* program = Swing(3, 2, {-0.5f, 0.5f}, 0.0, {0, 1, 2}, EGrayType::None, "vec4(v, 1.0)");
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(Picture())}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(Read(output), [](int, int) { return Color{0.0, 0.0, 0.0, 1.0}; }, 0));
}

TEST_F(CShaderProgramsSwingGaussianTest, UnusableArgumentsAreRefusedBeforeAnyText) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  for (int dimension : {4, 0, -3}) program = Swing(dimension, 1, {0.0f, 1.0f}, 0.5, {0, 1, 2, 3}, EGrayType::None, "v");
  EXPECT_EQ(log.Count("is not an odd count of at least 1"), 3);
  program = Swing(3, -1, {0.0f, 1.0f}, 0.5, {0, 1, 2, 3}, EGrayType::None, "v");
  EXPECT_EQ(log.Count("is not 0 or more"), 1);
  program = Swing(3, 1, {0.0f, 1.0f}, 0.5, {7, -1}, EGrayType::None, "v");
  EXPECT_EQ(log.Count("selects no channel"), 1);
  program = Swing(3, 1, {0.0f, 1.0f}, 0.5, {0, 1, 2}, EGrayType::Alpha, "vec4(v, a)");
  EXPECT_EQ(log.Count("has no grey value"), 1);
  IShaderProgram* nanSigma = nullptr;
  CShaderPrograms::CreateSwingGaussianLICShader(nanSigma, 0.5, std::numeric_limits<double>::quiet_NaN(), 3, 1.0,
                                                {1.0f, 0.0f}, EGrayType::None, EColorSpace::SRGB, false, false,
                                                EIlluminant::D65, 1, {0.0f, 1.0f}, {0}, "vec4(v)", 4,
                                                EShaderPrecision::Highp, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("is no Gaussian"), 1);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(nanSigma, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsSwingGaussianTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = Swing(3, 1, {0.0f, 1.0f}, 0.5, {0, 1, 2, 3}, EGrayType::None, "v");
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform1f("uExposure", 2.0f);
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateSwingGaussianLICShader(slot, 0.5, 1.0, 4, 1.0, {1.0f, 0.0f}, EGrayType::None,
                                                EColorSpace::SRGB, false, false, EIlluminant::D65, 1, {0.0f, 1.0f},
                                                {0}, "v", 4, EShaderPrecision::Highp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(*UniformValue<float>(program, "uExposure"), 2.0f);
}

// ---- The folded form, in a program of its own along a fixed step.

class FlowFieldGaussianLinearTest : public FilterTests::FilterTest {
protected:
  // fragColor = flowFieldGaussian along (dx, dy) texels, centre passed when the function takes it.
  IShaderProgram* Along(const CSource& function, bool passCentre, float dx, float dy) {
    CShaderSource vertex;
    CShaderSource fragment;
    CShaderPrograms::VertexShader4(false, false, false, true, 4, EShaderPrecision::Highp, vertex);
    auto& f = *fragment.m_source;
    f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false,
                                                        EShaderDataType::Float, "along", 0);
    f.Uniforms() << "uniform highp sampler2D img0;\nuniform vec2 uInvTextureDimensions;\n"
                 << CShaderPrograms::ShaderVaryingTextureDefinitionUniform(1, false, 4);
    f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(1, true, true, 4);
    f.PreMain() << "\n" << function;
    f.Main() << "\nvoid main()\n{\n    vec4 c0 = texture(img0, vTexture0);\n    "
             << CShaderPrograms::FragmentShaderOutput() << " = flowFieldGaussian(img0, vTexture0, "
             << "uInvTextureDimensions, " << (passCentre ? "c0, " : "") << "vec2(" << dx << ", " << dy << "));\n}\n";
    IShaderProgram* program = nullptr;
    if (!CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "along")) return nullptr;
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    return program;
  }
};

TEST_F(FlowFieldGaussianLinearTest, FoldedReadsMatchTheUnfoldedKernel) {
  struct sCase {
    int dimension;
    double sigma;
    bool centreArgument;
    bool hasCentre;
  };
  const sCase cases[] = {
      {3, 1.0, false, false}, {5, 1.2, true, true}, {5, 0.8, false, true}, {7, 1.5, true, false},
      {9, 2.0, true, true},   {9, 0.0, false, true},
  };
  const Image picture = Picture();
  for (const sCase& c : cases) {
    bool hasCentre = !c.hasCentre;
    const CSource function = CShaderPrograms::FragmentShaderFunctionFlowFieldGaussianLinearFiltering(
        "vec4", "", c.sigma, c.dimension, 1.0, "0", c.centreArgument, hasCentre);
    ASSERT_FALSE(function.Text().empty());
    EXPECT_EQ(hasCentre, c.hasCentre) << c.dimension << " taps";
    const bool takesCentre = c.hasCentre && c.centreArgument;
    EXPECT_EQ(function.Text().find("vec4 c,") != std::string::npos, takesCentre) << function.Text();
    // A pair of reads per folded entry, and the centre when the function reads it itself.
    EXPECT_EQ(Occurrences(function.Text(), "texture("),
              2 * ((c.dimension / 2 + 1) / 2) + (c.hasCentre && !c.centreArgument ? 1 : 0))
        << function.Text();
    // One texel along an axis, a read between two texels blends them in the proportion of their weights.
    for (const auto& [dx, dy] : {std::pair{1.0f, 0.0f}, std::pair{0.0f, -1.0f}}) {
      IShaderProgram* program = Keep(Along(function, takesCentre, dx, dy));
      ASSERT_NE(program, nullptr);
      ITexture2D* output = Blank(kSize, kSize);
      Draw(program, {Upload(picture)}, output, CRender::LinearTemplate());
      const std::vector<double> k = GaussianKernel(c.sigma, c.dimension);
      EXPECT_TRUE(Near(Read(output), [&](int x, int y) { return AlongDirection(picture, x, y, dx, dy, k); }, 1))
          << c.dimension << " taps, sigma " << c.sigma << ", step (" << dx << ", " << dy << ")";
    }
  }
}

TEST_F(FlowFieldGaussianLinearTest, NearestFormMatchesTheKernelAndBothRefuseUnusableSizes) {
  const Image picture = Picture();
  const CSource nearest =
      CShaderPrograms::FragmentShaderFunctionFlowFieldGaussianNearestFiltering("vec4", "", 1.3, 7, 1.0, "0");
  IShaderProgram* program = Keep(Along(nearest, true, 1.0f, 1.0f));
  ASSERT_NE(program, nullptr);
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture)}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(Read(output),
                   [&](int x, int y) { return AlongDirection(picture, x, y, 1.0, 1.0, GaussianKernel(1.3, 7)); }, 1));

  CLogCapture log;
  bool hasCentre = true;
  EXPECT_TRUE(CShaderPrograms::FragmentShaderFunctionFlowFieldGaussianLinearFiltering("vec4", "", 1.0, 1, 1.0, "0",
                                                                                     true, hasCentre)
                  .Text()
                  .empty());
  EXPECT_FALSE(hasCentre);
  EXPECT_TRUE(CShaderPrograms::FragmentShaderFunctionFlowFieldGaussianNearestFiltering("vec4", "", 1.0, 6, 1.0, "0")
                  .Text()
                  .empty());
  EXPECT_EQ(log.Count("is not an odd count of at least"), 2);
}

}  // namespace CShaderProgramsSwingGaussianTests
}  // namespace QV::Shaders
