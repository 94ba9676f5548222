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
namespace CShaderProgramsSwingBilateralTests {

using FilterTests::Color;
using FilterTests::GaussianKernel;
using FilterTests::Image;
using FilterTests::Occurrences;
using FilterTests::Pixel;
using FilterTests::Selected;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kSize = 8;

// Detail with a hard edge between columns 4 and 5, where the range weights matter.
Image Picture() {
  return FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    const int base = x < 5 ? 40 : 200;
    return Pixel{base + (13 * x + 7 * y) % 40, base + (5 * y) % 30, 230 - base + (x * y) % 20, 60 + 20 * x};
  });
}

struct sSwingBilateralCase {
  std::vector<int> components;
  std::string expression;
  int swingCount;
  CVector2<float> angles;
  double swingSigma;
  double sigma;
  double rangeSigma;
  int dimension;
  CVector2<float> direction;
  float exposure;
};

void PrintTo(const sSwingBilateralCase& c, std::ostream* os) {
  *os << c.expression << ", swing " << c.swingCount << " (" << c.angles.x << ", " << c.angles.y << "), "
      << c.dimension << " taps, range sigma " << c.rangeSigma;
}

// The pooled bilateral swing over the selected channels: guide gives the range weights (the image itself
// for the plain form) over the guide channels.
Color PooledModel(const Image& image, const Image& guide, const std::vector<int>& selected,
                  const std::vector<int>& guideSelected, int x, int y, const std::vector<float>& thetas,
                  const std::vector<double>& weights, const std::vector<double>& k, double rangeSigma,
                  CVector2<float> direction) {
  const int h = static_cast<int>(k.size()) / 2;
  const double u = (x + 0.5) / kSize;
  const double v = (y + 0.5) / kSize;
  const Color centre = image.Fetch(x, y);
  const Color guideCentre = guide.Fetch(x, y);
  Color sum{};
  double total = 0.0;
  for (std::size_t a = 0; a < thetas.size(); ++a) {
    const double t = thetas[a];
    const double dx = std::cos(t) * direction.x - std::sin(t) * direction.y;
    const double dy = std::sin(t) * direction.x + std::cos(t) * direction.y;
    for (int j = -h; j <= h; ++j) {
      const Color s = j == 0 ? centre : image.Linear(u + j * dx / kSize, v + j * dy / kSize);
      const Color g = j == 0 ? guideCentre : guide.Linear(u + j * dx / kSize, v + j * dy / kSize);
      double d2 = 0.0;
      for (int ch : guideSelected) d2 += (g[ch] - guideCentre[ch]) * (g[ch] - guideCentre[ch]);
      const double w = weights[a] * k[static_cast<std::size_t>(j + h)] * std::exp(-d2 / (2.0 * rangeSigma * rangeSigma));
      total += w;
      for (int ch : selected) sum[ch] += w * s[ch];
    }
  }
  for (double& value : sum) value /= total;
  return sum;
}

Color Placed(Color v, const std::vector<int>& selected, float exposure) {
  for (double& value : v) value = std::pow(value, exposure);
  if (selected.size() == 1) return Color{v[selected[0]], v[selected[0]], v[selected[0]], v[selected[0]]};
  Color result{0.0, 0.0, 0.0, 1.0};
  for (int channel : selected) result[channel] = v[channel];
  return result;
}

class SwingBilateralVariants : public FilterTests::FilterTest,
                               public ::testing::WithParamInterface<sSwingBilateralCase> {};

TEST_P(SwingBilateralVariants, MatchesThePooledModel) {
  const sSwingBilateralCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSwingBilateralLICShader(program, c.swingSigma, c.sigma, c.rangeSigma, c.dimension, 1.0,
                                                 c.direction, c.swingCount, c.angles, c.components, c.expression, 4,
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
  const std::vector<int> selected = Selected(c.components);
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        return Placed(PooledModel(picture, picture, selected, selected, x, y, thetas, weights, k, c.rangeSigma,
                                  c.direction),
                      selected, c.exposure);
      },
      2));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, SwingBilateralVariants,
    ::testing::Values(
        // No swing: the returning form along the base direction, straight or turned.
        sSwingBilateralCase{{0, 1, 2, 3}, "v", 0, {0.0f, 0.0f}, 0.5, 1.5, 0.2, 5, {1.0f, 0.0f}, 1.0f},
        sSwingBilateralCase{{0, 1, 2}, "vec4(v, 1.0)", 0, {0.9f, 3.0f}, 0.5, 1.0, 0.3, 5, {1.0f, 0.4f}, 1.2f},
        // Swings pooled into one mean.
        sSwingBilateralCase{{0, 1, 2}, "vec4(v, 1.0)", 4, {-0.7f, 0.7f}, 0.4, 1.3, 0.15, 7, {0.9f, 0.3f}, 0.8f},
        sSwingBilateralCase{{1}, "vec4(v)", 1, {0.0f, 1.5707964f}, 1.0, 2.0, 0.1, 3, {1.0f, 0.0f}, 1.0f},
        sSwingBilateralCase{{2, 0}, "vec4(v.x, 0.0, v.y, 1.0)", 2, {-0.5f, 0.5f}, 0.8, 1.0, 0.5, 5, {0.0f, 1.0f},
                            1.0f},
        // One tap: v is the centre sample.
        sSwingBilateralCase{{0, 1, 2, 3}, "v", 3, {-1.0f, 1.0f}, 0.7, 1.0, 0.2, 1, {1.0f, 0.0f}, 1.0f}));

class CShaderProgramsSwingBilateralTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Swing(int swingCount, CVector2<float> angles, const std::vector<int>& components = {0, 1, 2, 3},
                        const std::string& expression = "v", int dimension = 5, double rangeSigma = 0.2) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateSwingBilateralLICShader(program, 0.5, 1.0, rangeSigma, dimension, 1.0, {1.0f, 0.0f},
                                                   swingCount, angles, components, expression, 4,
                                                   EShaderPrecision::Highp, EShaderPrecision::Highp);
    return program;
  }
};

TEST_F(CShaderProgramsSwingBilateralTest, TextsOfTheSwing) {
  struct sCase {
    int swingCount;
    CVector2<float> angles;
    std::vector<int> components;
    std::string expression;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::string call = "flowFieldBilateral(img0, c0, vTexture0, uInvTextureDimensions, vec2(";
  const sCase cases[] = {
      {0, {0.0f, 0.0f}, {0, 1, 2, 3}, "v",
       {"    vec4 v = " + call + "1.0, 0.0));\n", "    vec4 c0 = texture(img0, vTexture0);\n",
        "    v = pow(v, vec4(uExposure));\n"},
       {"float weight = 0.0", "invWeight", "inout"}},
      {1, {0.0f, 1.5707964f}, {1}, "vec4(v)",
       {"    float v = 0.0;\n    float weight = 0.0;\n", call + "1.0, 0.0), ", ", weight, v);\n",
        "    float invWeight = 1.0 / weight;\n    v *= invWeight;\n", "    v = pow(v, uExposure);\n"},
       {}},
      {2, {-0.25f, 0.25f}, {0, 1, 2}, "vec4(v, 1.0)", {"    vec3 v = vec3(0.0);\n", call + "1.0, 0.0), "}, {}},
  };
  for (const sCase& c : cases) {
    ASSERT_NE(Keep(Swing(c.swingCount, c.angles, c.components, c.expression)), nullptr);
    const std::string& text = FragmentText();
    for (const std::string& piece : c.present) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    for (const std::string& piece : c.absent) EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(Occurrences(text, call), c.swingCount + 1);
  }
}

TEST_F(CShaderProgramsSwingBilateralTest, StartsWithNoStepAndExposureOne) {
  IShaderProgram* program = Swing(2, {-0.5f, 0.5f});
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_EQ(*UniformValue<float>(program, "uExposure"), 1.0f);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uInvTextureDimensions")->y, 0.0f);
  const Image picture = Picture();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture)}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 1));
}

TEST_F(CShaderProgramsSwingBilateralTest, UnusableArgumentsAreRefusedAndAFilledSlotIsLeftAlone) {
  CLogCapture log;
  EXPECT_EQ(Swing(1, {0.0f, 1.0f}, {0, 1, 2, 3}, "v", 4), nullptr);
  EXPECT_EQ(Swing(1, {0.0f, 1.0f}, {0, 1, 2, 3}, "v", 5, 0.0), nullptr);
  EXPECT_EQ(Swing(-1, {0.0f, 1.0f}), nullptr);
  EXPECT_EQ(Swing(1, {0.0f, 1.0f}, {}), nullptr);
  EXPECT_EQ(log.Count("not a positive odd count"), 1);
  EXPECT_EQ(log.Count("are not all usable"), 1);
  EXPECT_EQ(log.Count("is not 0 or more"), 1);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(ProgramsAsked(), 0);

  IShaderProgram* program = Keep(Swing(0, {0.0f, 0.0f}));
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateSwingBilateralLICShader(slot, 0.5, 1.0, 0.1, 4, 1.0, {1.0f, 0.0f}, 1, {0.0f, 1.0f}, {0}, "v",
                                                 4, EShaderPrecision::Highp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), 1);
}

// ---- The joint form: range weights from a guide.

// A guide with its own edge, between rows 3 and 4.
Image Guide() {
  return FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    const int base = y < 4 ? 30 : 220;
    return Pixel{base + (3 * x) % 20, 255 - base, (11 * x + 17 * y) % 256, 255};
  });
}

struct sJointCase {
  std::vector<int> components;
  std::vector<int> rangeComponents;
  std::string expression;
  int swingCount;
  CVector2<float> angles;
  double rangeSigma;
  int dimension;
  CVector2<float> direction;
  float exposure;
};

void PrintTo(const sJointCase& c, std::ostream* os) {
  *os << c.expression << ", " << c.rangeComponents.size() << " guide channels, swing " << c.swingCount << ", "
      << c.dimension << " taps";
}

class SwingJointBilateralVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sJointCase> {};

TEST_P(SwingJointBilateralVariants, MatchesThePooledModelWithTheGuidesWeights) {
  const sJointCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSwingJointBilateralLICShader(program, 0.6, 1.2, c.rangeSigma, c.dimension, 1.0, c.direction,
                                                      c.swingCount, c.angles, c.components, c.rangeComponents,
                                                      c.expression, 4, EShaderPrecision::Highp,
                                                      EShaderPrecision::Mediump, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  program->Uniform1f("uExposure", c.exposure);
  const Image picture = Picture();
  const Image guide = Guide();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture), Upload(guide)}, output, CRender::LinearTemplate());

  std::vector<float> thetas;
  std::vector<double> weights;
  ASSERT_TRUE(CShaderPrograms::SwingAngles(c.swingCount, c.angles, 0.6, thetas, weights));
  const std::vector<double> k = GaussianKernel(1.2, c.dimension);
  const std::vector<int> selected = Selected(c.components);
  const std::vector<int> guideSelected = Selected(c.rangeComponents);
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        return Placed(PooledModel(picture, guide, selected, guideSelected, x, y, thetas, weights, k, c.rangeSigma,
                                  c.direction),
                      selected, c.exposure);
      },
      2));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, SwingJointBilateralVariants,
    ::testing::Values(
        sJointCase{{0, 1, 2, 3}, {0}, "v", 0, {0.0f, 0.0f}, 0.1, 5, {0.0f, 1.0f}, 1.0f},
        sJointCase{{0, 1, 2}, {0, 1, 2}, "vec4(v, 1.0)", 3, {-0.6f, 0.9f}, 0.2, 5, {0.7f, 0.7f}, 0.9f},
        sJointCase{{1}, {2, 1}, "vec4(v)", 1, {0.0f, 1.5707964f}, 0.05, 7, {1.0f, 0.0f}, 1.1f},
        sJointCase{{0, 3}, {1}, "vec4(v.x, 0.0, 0.0, v.y)", 2, {-0.4f, 0.4f}, 0.3, 1, {1.0f, 0.0f}, 1.0f}));

class CShaderProgramsSwingJointBilateralTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Joint(int swingCount, const std::vector<int>& components, const std::vector<int>& rangeComponents,
                        const std::string& expression = "v", int dimension = 5, double rangeSigma = 0.2) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateSwingJointBilateralLICShader(program, 0.5, 1.0, rangeSigma, dimension, 1.0, {1.0f, 0.3f},
                                                        swingCount, {-0.5f, 0.5f}, components, rangeComponents,
                                                        expression, 4, EShaderPrecision::Highp,
                                                        EShaderPrecision::Lowp, EShaderPrecision::Highp);
    return program;
  }
};

// The image as its own guide gives what the plain swing gives.
TEST_F(CShaderProgramsSwingJointBilateralTest, TheImageAsItsOwnGuideIsThePlainSwing) {
  const Image picture = Picture();
  for (int swingCount : {0, 2}) {
    IShaderProgram* joint = Keep(Joint(swingCount, {0, 1, 2, 3}, {0, 1, 2, 3}));
    IShaderProgram* plain = nullptr;
    CShaderPrograms::CreateSwingBilateralLICShader(plain, 0.5, 1.0, 0.2, 5, 1.0, {1.0f, 0.3f}, swingCount,
                                                   {-0.5f, 0.5f}, {0, 1, 2, 3}, "v", 4, EShaderPrecision::Highp,
                                                   EShaderPrecision::Highp);
    ASSERT_NE(Keep(plain), nullptr);
    ASSERT_NE(joint, nullptr);
    ITexture2D* image = Upload(picture);
    Image results[2];
    for (int i = 0; i < 2; ++i) {
      IShaderProgram* program = i == 0 ? joint : plain;
      program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
      ITexture2D* output = Blank(kSize, kSize);
      Draw(program, {image, image}, output, CRender::LinearTemplate());
      results[i] = Read(output);
    }
    EXPECT_TRUE(Near(results[0], [&](int x, int y) { return results[1].Fetch(x, y); }, 1)) << swingCount;
  }
}

TEST_F(CShaderProgramsSwingJointBilateralTest, TextsOfTheJointForm) {
  ASSERT_NE(Keep(Joint(0, {0, 1, 2}, {1}, "vec4(v, 1.0)")), nullptr);
  const std::string returning = FragmentText();
  for (const std::string& piece :
       {std::string("uniform lowp sampler2D img1;"), std::string("    float c0Range = texture(img1, vTexture0).g;\n"),
        std::string("vec3 flowFieldJointBilateral(sampler2D img0, sampler2D img1, vec3 c, float cRange, vec2 "
                    "textureCoordinate, vec2 invTextureDimensions, vec2 eigenvector)"),
        std::string("    float difference;\n"), std::string("    cRange_0 = texture(img1, tn).g;\n"),
        std::string("    c_1 = texture(img0, tp).rgb;\n"),
        // No swing: one unweighted call along the base direction turned by the first angle, -0.5.
        std::string("    vec3 v = flowFieldJointBilateral(img0, img1, c0, c0Range, vTexture0, uInvTextureDimensions, "
                    "vec2(1.02141, -0.216151));\n"),
        std::string("    v *= invWeight;\n    return v;\n")})
    EXPECT_NE(returning.find(piece), std::string::npos) << piece << "\n" << returning;
  ASSERT_NE(Keep(Joint(2, {0, 1, 2, 3}, {0, 1, 2, 3})), nullptr);
  const std::string accumulating = FragmentText();
  EXPECT_NE(accumulating.find("void flowFieldJointBilateral("), std::string::npos);
  EXPECT_NE(accumulating.find("    vec4 c0Range = texture(img1, vTexture0);\n"), std::string::npos);
  EXPECT_EQ(Occurrences(accumulating, ", weight, v);\n"), 3);
  EXPECT_EQ(Occurrences(accumulating, "    totalWeight += (coefficient * weight);\n"), 1);
  // One tap: nothing read beyond the centre.
  EXPECT_EQ(Occurrences(CShaderPrograms::FragmentShaderFunctionFlowFieldJointBilateral(false, "vec4", "", "vec4", "",
                                                                                       1.0, 0.1, 1, 1.0, "0", "1")
                            .Text(),
                        "texture("),
            0);
}

TEST_F(CShaderProgramsSwingJointBilateralTest, UnusableArgumentsAreRefusedAndAFilledSlotIsLeftAlone) {
  CLogCapture log;
  EXPECT_EQ(Joint(1, {0, 1, 2}, {}), nullptr);
  EXPECT_EQ(Joint(1, {}, {0}), nullptr);
  EXPECT_EQ(log.Count("selects no channel"), 2);
  EXPECT_EQ(Joint(1, {0}, {0}, "vec4(v)", 6), nullptr);
  EXPECT_EQ(log.Count("not a positive odd count"), 1);
  EXPECT_EQ(Joint(1, {0}, {0}, "vec4(v)", 5, -0.1), nullptr);
  EXPECT_EQ(log.Count("are not all usable"), 1);
  EXPECT_EQ(ProgramsAsked(), 0);

  IShaderProgram* program = Keep(Joint(0, {0}, {0}, "vec4(v)"));
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateSwingJointBilateralLICShader(slot, 0.5, 1.0, 0.2, 4, 1.0, {1.0f, 0.0f}, 1, {0.0f, 1.0f},
                                                      {0}, {}, "v", 4, EShaderPrecision::Highp,
                                                      EShaderPrecision::Highp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), 1);
}

// ---- Along a flow field.

// Minor directions packed as 0.5 d + 0.5, turning across the image.
Image Directions() { return FilterTests::TurningDirections(kSize, 0.3, -0.5, 0.4); }

// The step the straight program takes at a pixel before the swing turns it.
CVector2<float> FieldStep(const Image& directions, int x, int y, bool minor, bool maxNorm) {
  const Color& packed = directions.Fetch(x, y);
  double ex = 2.0 * packed[0] - 1.0;
  double ey = 2.0 * packed[1] - 1.0;
  if (!minor) {
    const double t = ex;
    ex = -ey;
    ey = t;
  }
  if (maxNorm) {
    const double larger = std::max(std::abs(ex), std::abs(ey));
    ex /= larger;
    ey /= larger;
  }
  return {static_cast<float>(ex), static_cast<float>(ey)};
}

struct sFlowCase {
  std::vector<int> components;
  std::string expression;
  bool minor;
  bool maxNorm;
  int swingCount;
  CVector2<float> angles;
  double rangeSigma;
  int dimension;
};

void PrintTo(const sFlowCase& c, std::ostream* os) {
  *os << c.expression << (c.minor ? ", minor" : ", major") << (c.maxNorm ? ", max-norm" : "") << ", swing "
      << c.swingCount << " (" << c.angles.x << ", " << c.angles.y << "), " << c.dimension << " taps";
}

class SwingFlowFieldBilateralVariants : public FilterTests::FilterTest,
                                        public ::testing::WithParamInterface<sFlowCase> {};

TEST_P(SwingFlowFieldBilateralVariants, StraightMatchesThePooledModelTurnedClockwise) {
  const sFlowCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateSwingFlowFieldBilateralLICShader(program, 0.6, 1.2, c.rangeSigma, c.dimension, 1.0, c.minor,
                                                          false, c.swingCount, c.angles, false, c.components,
                                                          c.expression, 4, EShaderPrecision::Highp,
                                                          EShaderPrecision::Highp, c.maxNorm);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  const Image picture = Picture();
  const Image directions = Directions();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture), Upload(directions)}, output, CRender::LinearTemplate());

  std::vector<float> thetas;
  std::vector<double> weights;
  ASSERT_TRUE(CShaderPrograms::SwingAngles(c.swingCount, c.angles, 0.6, thetas, weights));
  for (float& t : thetas) t = -t;  // the matrix turns the other way
  const std::vector<double> k = GaussianKernel(1.2, c.dimension);
  const std::vector<int> selected = Selected(c.components);
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        return Placed(PooledModel(picture, picture, selected, selected, x, y, thetas, weights, k, c.rangeSigma,
                                  FieldStep(directions, x, y, c.minor, c.maxNorm)),
                      selected, 1.0f);
      },
      2));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, SwingFlowFieldBilateralVariants,
    ::testing::Values(sFlowCase{{0, 1, 2, 3}, "v", true, false, 0, {0.0f, 0.0f}, 0.2, 5},
                      sFlowCase{{0, 1, 2}, "vec4(v, 1.0)", false, true, 0, {0.7f, 0.0f}, 0.3, 5},
                      sFlowCase{{0, 1, 2}, "vec4(v, 1.0)", true, true, 4, {-0.8f, 0.8f}, 0.15, 7},
                      sFlowCase{{1}, "vec4(v)", false, false, 1, {0.0f, 1.2f}, 0.1, 3}));

class CShaderProgramsSwingFlowFieldBilateralTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Flow(bool streamline, int swingCount, CVector2<float> angles, bool fromTensor = true,
                       const std::vector<int>& components = {0, 1, 2, 3}, const std::string& expression = "v",
                       int dimension = 5, double rangeSigma = 0.3) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateSwingFlowFieldBilateralLICShader(program, 0.5, 1.5, rangeSigma, dimension, 1.0, true,
                                                            fromTensor, swingCount, angles, streamline, components,
                                                            expression, 4, EShaderPrecision::Highp,
                                                            EShaderPrecision::Highp, true);
    return program;
  }
  // Tensors whose gradient runs along x: the flow (the minor eigenvector) is vertical.
  ITexture2D* VerticalFlow() {
    Image image(kSize, kSize);
    for (Color& t : image.texels) t = {0.5, 0.0, 0.0, 1.0};
    return UploadHalf(image);
  }
};

// With a wide range sigma the stripes along the turned flow are smoothed and those across it kept.
TEST_F(CShaderProgramsSwingFlowFieldBilateralTest, StreamlinesFollowTheTurnedFlow) {
  const Image rows = FilterTests::Bytes(kSize, kSize, [](int, int y) {
    return y % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
  });
  const Image columns = FilterTests::Bytes(kSize, kSize, [](int x, int) {
    return x % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
  });
  struct sCase {
    int swingCount;
    CVector2<float> angles;
    bool smoothsRows;
  };
  for (const sCase& c : {sCase{0, {0.0f, 0.0f}, true}, sCase{0, {1.5707964f, 0.0f}, false},
                         sCase{2, {-3.1415927f, 3.1415927f}, true}}) {
    IShaderProgram* program = Keep(Flow(true, c.swingCount, c.angles, true, {0, 1, 2, 3}, "v", 5, 10.0));
    ASSERT_NE(program, nullptr);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    ITexture2D* mixedOutput = Blank(kSize, kSize);
    Draw(program, {Upload(c.smoothsRows ? rows : columns), VerticalFlow()}, mixedOutput, CRender::LinearTemplate());
    ITexture2D* keptOutput = Blank(kSize, kSize);
    Draw(program, {Upload(c.smoothsRows ? columns : rows), VerticalFlow()}, keptOutput, CRender::LinearTemplate());
    const Image mixed = Read(mixedOutput);
    const Image kept = Read(keptOutput);
    for (int y = 2; y < kSize - 2; ++y)
      for (int x = 2; x < kSize - 2; ++x) {
        const int level = FilterTests::Level(mixed.Fetch(x, y)[0]);
        EXPECT_GT(level, 60) << "swing " << c.swingCount << " at " << x << ", " << y;
        EXPECT_LT(level, 195) << "swing " << c.swingCount << " at " << x << ", " << y;
        EXPECT_NEAR(FilterTests::Level(kept.Fetch(x, y)[0]), (c.smoothsRows ? x : y) % 2 == 0 ? 255 : 0, 2);
      }
  }
}

TEST_F(CShaderProgramsSwingFlowFieldBilateralTest, TextsOfTheVariants) {
  struct sCase {
    bool streamline;
    int swingCount;
    CVector2<float> angles;
    bool fromTensor;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    int calls;
  };
  const std::string streamlineCall = "bilateralStreamlineIntegration(img0, img1, vTexture0, uInvTextureDimensions";
  const std::string straightCall = "flowFieldBilateral(img0, c0, vTexture0, uInvTextureDimensions, eigenvector";
  const sCase cases[] = {
      {true, 0, {0.0f, 0.0f}, true, {"    vec4 v = " + streamlineCall + ");\n", "uniform mediump sampler2D img1;"},
       {"matrixForEigenvector", "c0", "readMinorEigenvector(img1, vTexture0)"}, 1},
      {true, 0, {0.5f, 0.0f}, false,
       {"    vec4 v = " + streamlineCall + ", mat2(0.877583, 0.479426, -0.479426, 0.877583));\n",
        "matrixForEigenvector", "uniform lowp sampler2D img1;"},
       {"structureTensorToMinorEigenvector"}, 1},
      {true, 2, {-0.25f, 0.25f}, true, {streamlineCall + ", mat2(1.0));\n", " * " + streamlineCall}, {}, 3},
      {false, 0, {0.0f, 0.0f}, true,
       {"    vec4 c0 = texture(img0, vTexture0).rgba;\n", "    vec4 v = " + straightCall + ");\n"},
       {"mat2", "streamlineIntegration"}, 1},
      {false, 2, {-0.25f, 0.25f}, true,
       {"    vec4 v = vec4(0.0);\n", straightCall + " * mat2(", straightCall + ", ", "v *= invWeight;"}, {}, 3},
  };
  for (const sCase& c : cases) {
    ASSERT_NE(Keep(Flow(c.streamline, c.swingCount, c.angles, c.fromTensor)), nullptr);
    const std::string& text = FragmentText();
    for (const std::string& piece : c.present) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    for (const std::string& piece : c.absent) EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(Occurrences(text, c.streamline ? streamlineCall : straightCall), c.calls);
  }
  // The middle angle of exactly 0 passes the eigenvector unturned in the straight form.
  ASSERT_NE(Keep(Flow(false, 2, {-0.25f, 0.25f})), nullptr);
  EXPECT_EQ(Occurrences(FragmentText(), straightCall + ", "), 1);
}

TEST_F(CShaderProgramsSwingFlowFieldBilateralTest, UnusableArgumentsAreRefusedAndAFilledSlotIsLeftAlone) {
  CLogCapture log;
  EXPECT_EQ(Flow(false, 1, {0.0f, 1.0f}, true, {0, 1, 2, 3}, "v", 4), nullptr);
  EXPECT_EQ(Flow(true, 1, {0.0f, 1.0f}, true, {0, 1, 2, 3}, "v", 5, 0.0), nullptr);
  EXPECT_EQ(Flow(true, -1, {0.0f, 1.0f}), nullptr);
  EXPECT_EQ(log.Count("is not 0 or more"), 1);
  EXPECT_EQ(Flow(false, 1, {0.0f, 1.0f}, true, {8}), nullptr);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_GE(log.Lines().size(), 4u);
  EXPECT_EQ(ProgramsAsked(), 0);

  IShaderProgram* program = Keep(Flow(true, 1, {0.0f, 1.0f}));
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(*UniformValue<float>(program, "uExposure"), 1.0f);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateSwingFlowFieldBilateralLICShader(slot, 0.5, 1.0, 0.1, 4, 1.0, true, false, 0, {0.0f, 0.0f},
                                                          false, {0}, "v", 4, EShaderPrecision::Highp,
                                                          EShaderPrecision::Highp, false);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), 1);
}

// ---- Along a flow field with a guide.

class CShaderProgramsSwingFlowFieldJointBilateralTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Joint(bool streamline, int swingCount, CVector2<float> angles, const std::vector<int>& components,
                        const std::vector<int>& rangeComponents, const std::string& expression, double rangeSigma,
                        bool fromTensor = false, int dimension = 5) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateSwingFlowFieldJointBilateralLICShader(
        program, 0.6, 1.2, rangeSigma, dimension, 1.0, true, fromTensor, swingCount, angles, streamline, components,
        rangeComponents, expression, 4, EShaderPrecision::Highp, EShaderPrecision::Mediump, EShaderPrecision::Highp,
        true);
    return program;
  }
};

TEST_F(CShaderProgramsSwingFlowFieldJointBilateralTest, StraightMatchesThePooledModelWithTheGuidesWeights) {
  struct sCase {
    std::vector<int> components;
    std::vector<int> rangeComponents;
    std::string expression;
    int swingCount;
    CVector2<float> angles;
    double rangeSigma;
  };
  const Image picture = Picture();
  const Image guide = Guide();
  const Image directions = Directions();
  for (const sCase& c : {sCase{{0, 1, 2, 3}, {0}, "v", 0, {0.0f, 0.0f}, 0.1},
                         sCase{{0, 1, 2}, {0, 1, 2}, "vec4(v, 1.0)", 3, {-0.6f, 0.9f}, 0.2},
                         sCase{{2}, {1, 0}, "vec4(v)", 0, {0.8f, 0.0f}, 0.05}}) {
    IShaderProgram* program = Keep(Joint(false, c.swingCount, c.angles, c.components, c.rangeComponents,
                                         c.expression, c.rangeSigma));
    ASSERT_NE(program, nullptr);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    ITexture2D* output = Blank(kSize, kSize);
    Draw(program, {Upload(picture), Upload(guide), Upload(directions)}, output, CRender::LinearTemplate());
    std::vector<float> thetas;
    std::vector<double> weights;
    ASSERT_TRUE(CShaderPrograms::SwingAngles(c.swingCount, c.angles, 0.6, thetas, weights));
    for (float& t : thetas) t = -t;
    const std::vector<double> k = GaussianKernel(1.2, 5);
    const std::vector<int> selected = Selected(c.components);
    const std::vector<int> guideSelected = Selected(c.rangeComponents);
    EXPECT_TRUE(Near(
        Read(output),
        [&](int x, int y) {
          return Placed(PooledModel(picture, guide, selected, guideSelected, x, y, thetas, weights, k, c.rangeSigma,
                                    FieldStep(directions, x, y, true, true)),
                        selected, 1.0f);
        },
        2))
        << c.expression << ", swing " << c.swingCount;
  }
}

// The image as its own guide gives what the plain flow-field program gives, in both forms.
TEST_F(CShaderProgramsSwingFlowFieldJointBilateralTest, TheImageAsItsOwnGuideIsThePlainProgram) {
  const Image picture = Picture();
  const Image directions = Directions();
  for (bool streamline : {false, true}) {
    IShaderProgram* joint = Keep(Joint(streamline, 2, {-0.5f, 0.5f}, {0, 1, 2, 3}, {0, 1, 2, 3}, "v", 0.3));
    IShaderProgram* plain = nullptr;
    CShaderPrograms::CreateSwingFlowFieldBilateralLICShader(plain, 0.6, 1.2, 0.3, 5, 1.0, true, false, 2,
                                                            {-0.5f, 0.5f}, streamline, {0, 1, 2, 3}, "v", 4,
                                                            EShaderPrecision::Highp, EShaderPrecision::Highp, true);
    ASSERT_NE(joint, nullptr);
    ASSERT_NE(Keep(plain), nullptr);
    ITexture2D* image = Upload(picture);
    ITexture2D* field = Upload(directions);
    joint->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    plain->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    ITexture2D* jointOutput = Blank(kSize, kSize);
    Draw(joint, {image, image, field}, jointOutput, CRender::LinearTemplate());
    ITexture2D* plainOutput = Blank(kSize, kSize);
    Draw(plain, {image, field}, plainOutput, CRender::LinearTemplate());
    const Image expected = Read(plainOutput);
    EXPECT_TRUE(Near(Read(jointOutput), [&](int x, int y) { return expected.Fetch(x, y); }, 1)) << streamline;
  }
}

TEST_F(CShaderProgramsSwingFlowFieldJointBilateralTest, TextsAndRefusals) {
  ASSERT_NE(Keep(Joint(true, 1, {0.0f, 1.0f}, {0, 1, 2}, {1}, "vec4(v, 1.0)", 0.2, true)), nullptr);
  const std::string streamline = FragmentText();
  for (const std::string& piece :
       {std::string("uniform mediump sampler2D img1;"), std::string("uniform mediump sampler2D img2;"),
        std::string("jointBilateralStreamlineIntegration(img0, img1, img2, vTexture0, uInvTextureDimensions, mat2(")})
    EXPECT_NE(streamline.find(piece), std::string::npos) << piece << "\n" << streamline;
  EXPECT_EQ(streamline.find("c0Range ="), std::string::npos);
  ASSERT_NE(Keep(Joint(false, 0, {0.0f, 0.0f}, {0, 1, 2}, {1}, "vec4(v, 1.0)", 0.2)), nullptr);
  const std::string straight = FragmentText();
  for (const std::string& piece :
       {std::string("uniform lowp sampler2D img2;"), std::string("    vec2 eigenvector = readMinorEigenvector(img2, "
                                                                 "vTexture0);\n"),
        std::string("    vec3 c0 = texture(img0, vTexture0).rgb;\n"),
        std::string("    float c0Range = texture(img1, vTexture0).g;\n"),
        std::string("    vec3 v = flowFieldJointBilateral(img0, img1, c0, c0Range, vTexture0, uInvTextureDimensions, "
                    "eigenvector);\n")})
    EXPECT_NE(straight.find(piece), std::string::npos) << piece << "\n" << straight;

  CLogCapture log;
  const int asked = ProgramsAsked();
  EXPECT_EQ(Joint(false, 1, {0.0f, 1.0f}, {0}, {}, "vec4(v)", 0.2), nullptr);
  EXPECT_EQ(Joint(true, 1, {0.0f, 1.0f}, {0}, {0}, "vec4(v)", 0.2, false, 4), nullptr);
  EXPECT_EQ(Joint(true, -3, {0.0f, 1.0f}, {0}, {0}, "vec4(v)", 0.2), nullptr);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(log.Count("is not 0 or more"), 1);
  EXPECT_GE(log.Lines().size(), 3u);
  EXPECT_EQ(ProgramsAsked(), asked);

  IShaderProgram* program = Keep(Joint(false, 0, {0.0f, 0.0f}, {0}, {0}, "vec4(v)", 0.2));
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateSwingFlowFieldJointBilateralLICShader(slot, 0.5, 1.0, 0.1, 4, 1.0, true, false, 0,
                                                               {0.0f, 0.0f}, false, {0}, {}, "v", 4,
                                                               EShaderPrecision::Highp, EShaderPrecision::Highp,
                                                               EShaderPrecision::Highp, false);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked + 1);
}

}  // namespace CShaderProgramsSwingBilateralTests
}  // namespace QV::Shaders
