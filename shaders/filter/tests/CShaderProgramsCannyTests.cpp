#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/NoiseModels.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsCannyTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using FilterTests::kOffsets;
using NoiseModels::Smoothstep;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

// The gradient pass in doubles: (unit direction, magnitude, 1).
Image GradientModel(const Image& source, int channel) {
  Image gradient(source.width, source.height);
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      std::array<double, 8> q{};
      for (int i = 0; i < 8; ++i) q[i] = source.Fetch(x + kOffsets[i][0], y + kOffsets[i][1])[channel];
      const double sx = 0.183 * (q[0] + q[1] - q[2] - q[3]) + 0.634 * (q[4] - q[5]);
      const double sy = 0.183 * (q[2] + q[0] - q[3] - q[1]) + 0.634 * (q[6] - q[7]);
      const double magnitude = std::hypot(sx, sy);
      const double d = std::max(magnitude, 0.001);
      gradient.At(x, y) = Color{sx / d, sy / d, magnitude, 1.0};
    }
  return gradient;
}

// The whole chain in doubles, the grades rounded to 8 bits as the suppression's target holds them. A pixel
// is doubtful where the GPU may decide otherwise: a magnitude within a hair of its larger neighbour's, or a
// grade on a level whose comparison with 1/255 or 254/255 is a tie. The result is 1 on edges (0 inverted).
struct sCannyModel {
  std::vector<int> levels;  // after the hysteresis passes
  std::vector<bool> edge;
  std::vector<bool> doubtful;
};

sCannyModel CannyModel(const Image& source, int channel, double low, double high, int passes) {
  const Image gradient = GradientModel(source, channel);
  const int w = source.width;
  const int h = source.height;
  sCannyModel model;
  model.levels.assign(static_cast<std::size_t>(w * h), 0);
  model.doubtful.assign(static_cast<std::size_t>(w * h), false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color& g = gradient.Fetch(x, y);
      const double u = (x + 0.5) / w;
      const double v = (y + 0.5) / h;
      const double su = g[0] / w;
      const double sv = g[1] / h;
      const double neighbour = std::max(gradient.Linear(u - su, v - sv)[2], gradient.Linear(u + su, v + sv)[2]);
      const double grade = g[2] >= neighbour ? Smoothstep(low, high, g[2]) : 0.0;
      const int level = FilterTests::Level(grade);
      const std::size_t at = static_cast<std::size_t>(y * w + x);
      model.levels[at] = level;
      model.doubtful[at] = (std::abs(g[2] - neighbour) < 0.01 && (g[0] != 0.0 || g[1] != 0.0)) || level == 1 ||
                           level == 254;
    }
  // The final pass promotes once more before it binarises.
  for (int pass = 0; pass <= passes; ++pass) {
    std::vector<int> next = model.levels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool strongNeighbour = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
              strongNeighbour = strongNeighbour ||
                                model.levels[static_cast<std::size_t>(std::clamp(y + dy, 0, h - 1) * w +
                                                                      std::clamp(x + dx, 0, w - 1))] == 255;
        const int c0 = model.levels[static_cast<std::size_t>(y * w + x)];
        if (c0 == 255 || (strongNeighbour && c0 >= 2)) next[static_cast<std::size_t>(y * w + x)] = 255;
      }
    model.levels = next;
  }
  model.edge.resize(model.levels.size());
  for (std::size_t i = 0; i < model.levels.size(); ++i) model.edge[i] = model.levels[i] >= 254;
  return model;
}

class CannyTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Gradient(int channel, bool encode, bool thresholdAlpha, float threshold, int varyings = 8) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateScharrGradientShader(program, channel, encode, thresholdAlpha, threshold, varyings,
                                                EShaderPrecision::Mediump, EShaderPrecision::Highp);
    return Keep(program);
  }
  IShaderProgram* Suppression(bool encoded, int varyings = 1) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateCannyNonMaximumSuppressionShader(program, encoded, varyings, EShaderPrecision::Highp,
                                                            EShaderPrecision::Highp);
    return Keep(program);
  }
  IShaderProgram* Hysteresis(int channel, bool final, bool invert, int varyings = 9) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateCannyMultiPassEdgeTrackingByHysteresisShader(program, channel, final, invert, varyings,
                                                                        EShaderPrecision::Lowp,
                                                                        EShaderPrecision::Highp);
    return Keep(program);
  }

  // The chain through the driver; the result's red channel as edge flags.
  std::vector<bool> RunChain(const Image& source, int channel, float low, float high, int passes, bool invert) {
    IShaderProgram* gradient = Gradient(channel, false, false, 0.0f);
    IShaderProgram* suppression = Suppression(false);
    IShaderProgram* hysteresis = Hysteresis(0, false, false);
    IShaderProgram* final = Hysteresis(1, true, invert);
    if (gradient == nullptr || suppression == nullptr || hysteresis == nullptr || final == nullptr) return {};
    suppression->Uniform2f("uDoubleThreshold", CVector2<float>(low, high));
    const int w = source.width;
    const int h = source.height;
    ITexture2D* output = Blank(w, h);
    CRender::CannyEdges(Device(), gradient, suppression, hysteresis, final, m_quad, Upload(source),
                        Texture(w, h, EPixelFormat::RGBA16F), Blank(w, h), Blank(w, h), passes, output);
    const Image result = Read(output);
    std::vector<bool> edge;
    for (const Color& c : result.texels) edge.push_back((c[0] > 0.5) != invert);
    return edge;
  }

  // Every pixel as the model has it, except near a doubtful one (doubt spreads a pixel a pass).
  ::testing::AssertionResult SameEdges(const std::vector<bool>& got, const sCannyModel& model, int w, int h,
                                       int passes) {
    if (got.size() != model.edge.size()) return ::testing::AssertionFailure() << "no result";
    int wrong = 0;
    std::string where;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * w + x);
        if (got[at] == model.edge[at]) continue;
        bool excused = false;
        for (int dy = -passes - 1; dy <= passes + 1 && !excused; ++dy)
          for (int dx = -passes - 1; dx <= passes + 1 && !excused; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            excused = nx >= 0 && ny >= 0 && nx < w && ny < h && model.doubtful[static_cast<std::size_t>(ny * w + nx)];
          }
        if (excused) continue;
        ++wrong;
        where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ from the model:" << where;
  }
};

// A vertical step at column 6 (half value there) whose right side is bright in rows 0 to 4 (a strong edge)
// and dimmer from row 6 (a weak one), with a half row at 5 whose horizontal step is weak too. At the corner
// the weak column loses its pixel next to the strong edge (its gradient turns towards the horizontal step),
// so the weak column is an isolated weak edge, and the horizontal one a weak edge touching a strong one.
Image Step() {
  return FilterTests::Bytes(14, 12, [](int x, int y) {
    const int right = y < 5 ? 230 : y == 5 ? 166 : 102;
    const int value = x < 6 ? 26 : x == 6 ? (26 + right) / 2 : right;
    return Pixel{0, value, 0, 255};
  });
}

TEST_F(CannyTest, StepGivesOnePixelEdgesGrownByHysteresis) {
  const Image step = Step();
  for (int passes : {0, 2, 12}) {
    const sCannyModel model = CannyModel(step, 1, 0.1, 0.6, passes);
    EXPECT_LE(std::count(model.doubtful.begin(), model.doubtful.end(), true), 1);
    const std::vector<bool> edge = RunChain(step, 1, 0.1f, 0.6f, passes, false);
    ASSERT_EQ(edge.size(), model.edge.size());
    EXPECT_TRUE(SameEdges(edge, model, 14, 12, passes)) << passes << " passes";
    const auto at = [&edge](int x, int y) { return static_cast<bool>(edge[static_cast<std::size_t>(y * 14 + x)]); };
    // The strong part is the step's own column only.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 14; ++x) EXPECT_EQ(at(x, y), x == 6) << x << ", " << y << ", " << passes << " passes";
    // The weak row grows from the strong column one pixel a pass (the final pass being one of them); the
    // isolated weak column is dropped.
    for (int x = 7; x < 14; ++x) EXPECT_EQ(at(x, 5), x <= 7 + passes) << x << ", " << passes << " passes";
    if (passes < 12) {
      for (int y = 7; y < 12; ++y) EXPECT_FALSE(at(6, y)) << y << ", " << passes << " passes";
    }
  }
}

TEST_F(CannyTest, DiscGivesAThinRingAsTheModelDoes) {
  // A disc of radius 6.5 anti-aliased by its coverage of 4 x 4 samples per pixel.
  constexpr int kSize = 20;
  constexpr double kRadius = 6.5;
  constexpr double kCentre = 9.7;
  const Image disc = FilterTests::Bytes(kSize, kSize, [&](int x, int y) {
    int inside = 0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        inside += std::hypot(x + (i + 0.5) / 4 - kCentre, y + (j + 0.5) / 4 - kCentre) < kRadius ? 1 : 0;
    return Pixel{20 + 13 * inside, 0, 0, 255};
  });
  const int passes = 3;
  const sCannyModel model = CannyModel(disc, 0, 0.05, 0.3, passes);
  const std::vector<bool> edge = RunChain(disc, 0, 0.05f, 0.3f, passes, true);
  ASSERT_EQ(edge.size(), model.edge.size());
  EXPECT_TRUE(SameEdges(edge, model, kSize, kSize, passes));
  EXPECT_LT(std::count(model.doubtful.begin(), model.doubtful.end(), true), kSize * kSize / 20);

  // Every edge pixel lies on the circle, and the ring is one pixel wide: about 2 pi r of them, where a ring
  // two pixels wide would have twice as many.
  int count = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!edge[static_cast<std::size_t>(y * kSize + x)]) continue;
      ++count;
      EXPECT_NEAR(std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre), kRadius, 1.0) << x << ", " << y;
    }
  EXPECT_GE(count, static_cast<int>(5.0 * kRadius));
  EXPECT_LE(count, static_cast<int>(8.0 * kRadius));
}

TEST_F(CannyTest, GradientMatchesTheModel) {
  const Image source = FilterTests::Bytes(10, 9, [](int x, int y) {
    return Pixel{0, 0, std::min(255, x * x * 3 + y * 11), (x + 2 * y) % 5 == 0 ? 255 : 60};
  });
  for (const auto& [channel, threshold] : {std::pair<int, float>{2, 0.3f}, std::pair<int, float>{3, 0.6f}}) {
    IShaderProgram* program = Gradient(channel, true, true, threshold);
    ASSERT_NE(program, nullptr);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 10, 1.0f / 9));
    ITexture2D* output = Blank(10, 9);
    Draw(program, {Upload(source)}, output, CRender::NearestTemplate());
    const Image model = GradientModel(source, channel);
    EXPECT_TRUE(Near(
        Read(output),
        [&](int x, int y) {
          const Color& g = model.Fetch(x, y);
          // Magnitudes right at the threshold could round either way.
          const double alpha = std::abs(g[2] - threshold) < 0.005 ? -1.0 : g[2] >= threshold ? 1.0 : 0.0;
          return Color{0.5 * g[0] + 0.5, 0.5 * g[1] + 0.5, g[2], alpha < 0.0 ? (g[2] >= threshold ? 1.0 : 0.0)
                                                                               : alpha};
        },
        1))
        << "channel " << channel;
  }
}

TEST_F(CannyTest, FlatRegionsHaveNoDirection) {
  const Image flat = FilterTests::Bytes(4, 4, [](int, int) { return Pixel{80, 80, 80, 255}; });
  struct sCase {
    bool encode;
    bool thresholdAlpha;
    float threshold;
    Color expected;
  };
  const sCase cases[] = {{true, true, 0.2f, {0.5, 0.5, 0.0, 0.0}},
                         {true, true, 0.0f, {0.5, 0.5, 0.0, 1.0}},
                         {false, false, 0.2f, {0.0, 0.0, 0.0, 1.0}}};
  for (const sCase& c : cases) {
    IShaderProgram* program = Gradient(0, c.encode, c.thresholdAlpha, c.threshold);
    ASSERT_NE(program, nullptr);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.25f, 0.25f));
    ITexture2D* output = Blank(4, 4);
    Draw(program, {Upload(flat)}, output, CRender::NearestTemplate());
    EXPECT_TRUE(Near(
        Read(output), [&](int, int) { return c.expected; }, 0));
  }
}

TEST_F(CannyTest, SuppressionKeepsRidgesAndGradesThem) {
  // A gradient texture pointing along x: a ridge at column 2 (between its neighbours' magnitudes), a plateau
  // at columns 4 and 5 (ties survive), and a pixel without direction at column 7.
  const double magnitudes[] = {0.05, 0.2, 0.5, 0.2, 0.3, 0.3, 0.1, 0.09};
  Image gradient(8, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) gradient.At(x, y) = Color{x == 7 ? 0.0 : 1.0, 0.0, magnitudes[x], 1.0};
  IShaderProgram* program = Suppression(false);
  ASSERT_NE(program, nullptr);
  const CVector2<float>* thresholds = UniformValue<CVector2<float>>(program, "uDoubleThreshold");
  ASSERT_NE(thresholds, nullptr);
  EXPECT_FLOAT_EQ(thresholds->x, 0.025f);
  EXPECT_FLOAT_EQ(thresholds->y, 0.125f);
  program->Uniform2f("uDoubleThreshold", CVector2<float>(0.1f, 0.4f));
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 8, 1.0f / 2));
  ITexture2D* output = Blank(8, 2);
  Draw(program, {UploadHalf(gradient)}, output, CRender::LinearTemplate());
  const double expected[] = {0.0, 0.0, 1.0, 0.0, Smoothstep(0.1, 0.4, 0.3), Smoothstep(0.1, 0.4, 0.3), 0.0, 0.0};
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int) { return Color{expected[x], expected[x], expected[x], expected[x]}; }, 1));

  // The encoded form reads the same directions from 0.5 d + 0.5.
  for (Color& c : gradient.texels) {
    c[0] = 0.5 * c[0] + 0.5;
    c[1] = 0.5 * c[1] + 0.5;
  }
  IShaderProgram* encoded = Suppression(true);
  ASSERT_NE(encoded, nullptr);
  EXPECT_NE(FragmentText().find("    vec2 s = ((2.0 * c0.xy) - 1.0) * uInvTextureDimensions;\n"), std::string::npos);
  encoded->Uniform2f("uDoubleThreshold", CVector2<float>(0.1f, 0.4f));
  encoded->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / 8, 1.0f / 2));
  Draw(encoded, {UploadHalf(gradient)}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int) { return Color{expected[x], expected[x], expected[x], expected[x]}; }, 1));
}

TEST_F(CannyTest, HysteresisGrowsStrongEdgesOnePixelAPass) {
  // Row 1: a strong pixel at 0, then a chain of weak ones; row 3: an isolated weak pixel; column 7: two weak
  // pixels that only touch each other.
  Image grades(8, 5);
  const auto set = [&grades](int x, int y, int level) {
    grades.At(x, y) = Color{level / 255.0, level / 255.0, level / 255.0, level / 255.0};
  };
  set(0, 1, 255);
  for (int x = 1; x < 6; ++x) set(x, 1, 120);
  set(5, 3, 120);
  set(7, 0, 250);
  set(7, 1, 60);
  IShaderProgram* pass = Hysteresis(2, false, false);
  IShaderProgram* final = Hysteresis(0, true, false);
  IShaderProgram* inverted = Hysteresis(0, true, true);
  ASSERT_NE(pass, nullptr);
  ASSERT_NE(final, nullptr);
  ASSERT_NE(inverted, nullptr);
  const CVector2<float> texel(1.0f / 8, 1.0f / 5);
  ITexture2D* a = Upload(grades);
  ITexture2D* b = Blank(8, 5);
  for (IShaderProgram* program : {pass, final, inverted}) program->Uniform2f("uInvTextureDimensions", texel);
  Draw(pass, {a}, b, CRender::NearestTemplate());
  Draw(pass, {b}, a, CRender::NearestTemplate());

  // Two passes: the chain is strong up to x = 2, the rest keeps its grade; the final pass grows it once
  // more and drops every pixel still weak.
  const auto afterTwo = [&grades](int x, int y) {
    const double g = grades.Fetch(x, y)[0];
    const double v = y == 1 && x <= 2 ? 1.0 : g;
    return Color{v, v, v, v};
  };
  EXPECT_TRUE(Near(Read(a), afterTwo, 0));
  ITexture2D* output = Blank(8, 5);
  Draw(final, {a}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output),
      [](int x, int y) {
        const double v = y == 1 && x <= 3 ? 1.0 : 0.0;
        return Color{v, v, v, v};
      },
      0));
  Draw(inverted, {a}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output),
      [](int x, int y) {
        const double v = y == 1 && x <= 3 ? 0.0 : 1.0;
        return Color{v, v, v, v};
      },
      0));
}

TEST_F(CannyTest, TextsOfTheChain) {
  ASSERT_NE(Gradient(3, true, true, 0.25f), nullptr);
  const std::string& g = FragmentText();
  EXPECT_NE(g.find("    float c7 = texture(img0, vTexture7).a;\n"), std::string::npos) << g;
  EXPECT_NE(g.find("    s /= max(magnitude, 0.001);\n    s = (0.5 * s) + 0.5;\n"
                   "    fragColor = vec4(s, magnitude, step(0.25, magnitude));\n"),
            std::string::npos)
      << g;
  ASSERT_NE(Hysteresis(1, false, false), nullptr);
  EXPECT_NE(VertexText().find("    vTexture4 = vTexture0 - uInvTextureDimensions;\n"), std::string::npos);
  EXPECT_NE(FragmentText().find("    float c8 = texture(img0, vTexture8).g;\n"), std::string::npos);
  EXPECT_EQ(FragmentText().find("step(k2"), std::string::npos);
  ASSERT_NE(Hysteresis(1, true, true), nullptr);
  EXPECT_NE(FragmentText().find("    v = 1.0 - step(k2, v);\n"), std::string::npos);
}

TEST_F(CannyTest, EveryVariantCompiles) {
  for (int channel = 0; channel < 4; ++channel)
    for (bool a : {false, true})
      for (bool b : {false, true}) {
        EXPECT_NE(Gradient(channel, a, b, 0.5f), nullptr);
        EXPECT_NE(Hysteresis(channel, a, b), nullptr);
      }
  for (bool encoded : {false, true})
    for (int varyings : {1, 8}) EXPECT_NE(Suppression(encoded, varyings), nullptr);
}

TEST_F(CannyTest, BadArgumentsAreRefusedBeforeAnyText) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  for (int channel : {-1, 4}) {
    CShaderPrograms::CreateScharrGradientShader(program, channel, true, true, 0.1f, 8, EShaderPrecision::Lowp,
                                                EShaderPrecision::Highp);
    CShaderPrograms::CreateCannyMultiPassEdgeTrackingByHysteresisShader(program, channel, true, false, 9,
                                                                        EShaderPrecision::Lowp,
                                                                        EShaderPrecision::Highp);
  }
  EXPECT_EQ(log.Count("is not one of 0 to 3"), 4);
  CShaderPrograms::CreateScharrGradientShader(program, 0, true, true, 0.1f, 7, EShaderPrecision::Lowp,
                                              EShaderPrecision::Highp);
  CShaderPrograms::CreateCannyNonMaximumSuppressionShader(program, true, 0, EShaderPrecision::Lowp,
                                                          EShaderPrecision::Highp);
  CShaderPrograms::CreateCannyMultiPassEdgeTrackingByHysteresisShader(program, 0, false, false, 8,
                                                                      EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("varyings are fewer than the"), 3);
  CShaderPrograms::CreateScharrGradientShader(program, 0, true, true, std::numeric_limits<float>::quiet_NaN(), 8,
                                              EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(log.Count("not a finite number"), 1);
  EXPECT_EQ(static_cast<int>(log.Lines().size()), 8);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CannyTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = Suppression(true);
  ASSERT_NE(program, nullptr);
  program->Uniform2f("uDoubleThreshold", CVector2<float>(0.3f, 0.7f));
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateCannyNonMaximumSuppressionShader(slot, false, 8, EShaderPrecision::Lowp,
                                                          EShaderPrecision::Highp);
  CShaderPrograms::CreateScharrGradientShader(slot, 0, true, true, 0.1f, 8, EShaderPrecision::Lowp,
                                              EShaderPrecision::Highp);
  CShaderPrograms::CreateCannyMultiPassEdgeTrackingByHysteresisShader(slot, 0, true, false, 9,
                                                                      EShaderPrecision::Lowp, EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uDoubleThreshold")->x, 0.3f);
}

TEST_F(CannyTest, DriverRefusesBadPassCountsAndSelfReads) {
  IShaderProgram* gradient = Gradient(0, true, false, 0.0f);
  IShaderProgram* suppression = Suppression(true);
  IShaderProgram* hysteresis = Hysteresis(0, false, false);
  ASSERT_NE(gradient, nullptr);
  ASSERT_NE(suppression, nullptr);
  ASSERT_NE(hysteresis, nullptr);
  ITexture2D* a = Blank(4, 4);
  ITexture2D* b = Blank(4, 4);
  ITexture2D* c = Blank(4, 4);
  ITexture2D* d = Blank(4, 4);
  CLogCapture log;
  CRender::CannyEdges(Device(), gradient, suppression, hysteresis, hysteresis, m_quad, a, b, c, d, -1, a);
  EXPECT_EQ(log.Count("-1 hysteresis passes"), 1);
  // After one pass the result lies in the second texture, which the final pass cannot also write.
  CRender::CannyEdges(Device(), gradient, suppression, hysteresis, hysteresis, m_quad, a, b, c, d, 1, d);
  CRender::CannyEdges(Device(), gradient, suppression, hysteresis, hysteresis, m_quad, a, b, b, d, 0, a);
  EXPECT_EQ(log.Count("would read the texture it writes"), 2);
  CRender::CannyEdges(Device(), gradient, nullptr, hysteresis, hysteresis, m_quad, a, b, c, d, 1, a);
  EXPECT_EQ(log.Count("is missing"), 1);
}

}  // namespace CShaderProgramsCannyTests
}  // namespace QV::Shaders
