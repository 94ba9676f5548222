#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/stylize/tests/ProgramPixelKit.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;
using namespace Testing;

std::vector<double> Weights(double radius, int index) {
  std::vector<double> w;
  CShaderPrograms::MinMax3SampleWeights(radius, index, w);
  return w;
}

TEST(CShaderProgramsWeightedMorphology, SampleWeightsOfTheWindows) {
  struct Case {
    double radius;
    std::vector<double> centre;
    std::vector<double> outer;
  };
  const Case cases[] = {
      {0.5, {1.0}, {0.5, 0.5}},
      {1.0, {1.0}, {1.0}},
      {1.25, {0.1, 0.8, 0.1}, {0.7, 0.3}},
      {1.5, {1.0 / 6, 2.0 / 3, 1.0 / 6}, {0.5, 0.5}},
      {2.0, {0.25, 0.5, 0.25}, {0.25, 0.5, 0.25}},
      {2.5, {0.3, 0.4, 0.3}, {0.1, 0.4, 0.4, 0.1}},
      {3.0, {1.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
  };
  for (const Case& c : cases) {
    const std::vector<double> a = Weights(c.radius, 0);
    const std::vector<double> b = Weights(c.radius, 1);
    ASSERT_EQ(a.size(), c.centre.size()) << c.radius;
    ASSERT_EQ(b.size(), c.outer.size()) << c.radius;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i], c.centre[i], 1e-12) << c.radius;
      EXPECT_NEAR(a[i], a[a.size() - 1 - i], 1e-12) << "symmetric, " << c.radius;
    }
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(b[i], c.outer[i], 1e-12) << c.radius;
    EXPECT_NEAR(std::accumulate(a.begin(), a.end(), 0.0), 1.0, 1e-12);
    EXPECT_NEAR(std::accumulate(b.begin(), b.end(), 0.0), 1.0, 1e-12);
  }
  // Appends: the outer window follows the centre one.
  std::vector<double> both;
  CShaderPrograms::MinMax3SampleWeights(2.5, 0, both);
  CShaderPrograms::MinMax3SampleWeights(2.5, 1, both);
  EXPECT_EQ(both.size(), 7u);
  EXPECT_NEAR(both[3], 0.1, 1e-12);
}

TEST(CShaderProgramsWeightedMorphology, RadiiWithoutWeightsAppendNothing) {
  for (double radius :
       {0.0, -1.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e9}) {
    CLogCapture log;
    std::vector<double> w = {7.0};
    CShaderPrograms::MinMax3SampleWeights(radius, 0, w);
    CShaderPrograms::MinMax3SampleWeights(radius, 1, w);
    EXPECT_EQ(w, std::vector<double>{7.0}) << radius;
    EXPECT_EQ(log.Count("MinMax3SampleWeights"), 2) << radius;
  }
}

// ---- Texts

void Separable(IShaderProgram*& slot, int taps, double radius, bool dilate, bool vertical,
               const std::vector<int>& components = {0, 1, 2, 3}, int limit = 8, const std::string& output = "v") {
  CShaderPrograms::CreateWeighted3x3DilationErosionShader(slot, taps, radius, dilate, vertical, components, output,
                                                          limit, EShaderPrecision::Highp);
}

class CShaderProgramsWeightedMorphologyText : public ProgramTextTest {};

TEST_F(CShaderProgramsWeightedMorphologyText, WeightedLines) {
  ASSERT_NE(Generate([](IShaderProgram*& slot) { Separable(slot, 5, 1.5, true, false); }), nullptr);
  EXPECT_TRUE(Contains(Fragment(),
                       "    vec4 v0 = (0.666667 * c0) + (0.166667 * (c1 + c2));\n"
                       "    vec4 v1 = (0.5 * c3) + (0.5 * c1);\n"
                       "    vec4 v2 = (0.5 * c2) + (0.5 * c4);\n"
                       "    vec4 v = max(max(v0, v1), v2);\n"))
      << Fragment();

  // The outer window of radius 3 starts at cell 2.
  ASSERT_NE(Generate([](IShaderProgram*& slot) { Separable(slot, 9, 3.0, false, true, {3}, 8, "vec4(v)"); }), nullptr);
  EXPECT_TRUE(Contains(Fragment(),
                       "    float v0 = (0.333333 * c0) + (0.333333 * (c1 + c2));\n"
                       "    float v1 = (0.333333 * c7) + (0.333333 * c5) + (0.333333 * c3);\n"
                       "    float v2 = (0.333333 * c4) + (0.333333 * c6) + (0.333333 * c8);\n"
                       "    float v = min(min(v0, v1), v2);\n"))
      << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    float c0 = texture(img0, vTexture0).a;\n"));

  // Three taps: the plain filter, whatever the radius.
  for (double radius : {0.0, 0.5, 2.0}) {
    ASSERT_NE(Generate([&](IShaderProgram*& slot) {
                Separable(slot, 3, radius, true, false, {0, 1, 2}, 8, "vec4(v, 1.0)");
              }),
              nullptr);
    EXPECT_TRUE(Contains(Fragment(), "    vec3 v = max(max(c0, c1), c2);\n")) << Fragment();
    EXPECT_FALSE(Contains(Fragment(), "v0"));
  }
}

TEST_F(CShaderProgramsWeightedMorphologyText, UnusableTapsAndRadiiAreRefused) {
  struct Case {
    int taps;
    double radius;
    std::vector<int> components;
  };
  const Case cases[] = {
      {1, 1.0, {0}}, {4, 1.5, {0}},  {0, 1.0, {0}},
      {5, 0.0, {0}}, {5, -2.0, {0}}, {5, 2.0, {0}},  // radius 2 reaches cell 3: seven taps
      {3, 1.0, {}},                                  // no channel
  };
  for (const Case& c : cases) {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) { Separable(slot, c.taps, c.radius, true, false, c.components); }),
              nullptr)
        << c.taps << " " << c.radius;
    EXPECT_EQ(log.Count("CreateWeighted3x3DilationErosionShader"), 1) << c.taps << " " << c.radius;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(slot, c.taps, c.radius, c.components,
                                                                                 {}, "vec4(v)", true, true, true, true,
                                                                                 8, EShaderPrecision::Highp, false);
              }),
              nullptr);
  }
  // More taps than the radius needs: the outer weights go to the outermost taps.
  ASSERT_NE(Generate([](IShaderProgram*& slot) { Separable(slot, 7, 1.5, true, false); }), nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    vec4 v1 = (0.5 * c5) + (0.5 * c3);\n")) << Fragment();
}

TEST_F(CShaderProgramsWeightedMorphologyText, FlowProgramChannelsAndOperation) {
  ASSERT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(slot, 5, 1.5, {0, 1, 2}, {3},
                                                                               "vec4(v, c0.a)", true, true, false, true,
                                                                               8, EShaderPrecision::Highp, false);
            }),
            nullptr);
  const std::string& f = Fragment();
  EXPECT_TRUE(Contains(f, "uniform mediump sampler2D img1;\n"));
  EXPECT_TRUE(Contains(f, "    vec2 eigenvector = readMajorEigenvector(img1, vTexture0);\n"));
  EXPECT_TRUE(Contains(f, "    vec4 c0 = texture(img0, vTexture0);\n"));
  EXPECT_TRUE(Contains(f, "    vec3 c3 = texture(img0, tn).rgb;\n")) << f;
  EXPECT_TRUE(Contains(f, "    vec3 v0 = (0.666667 * c0.rgb) + (0.166667 * (c1 + c2));\n")) << f;
  EXPECT_TRUE(Contains(f, "    vec3 v = max(max(v0, v1), v2);\n"));
  EXPECT_TRUE(Contains(f, "    fragColor = vec4(v, c0.a);\n"));

  // A dark foreground dilates with the minimum; a packed eigenvector is read at low precision.
  ASSERT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(slot, 3, 0.0, {3}, {0, 1, 2},
                                                                               "vec4(c0.rgb, v)", false, true, true,
                                                                               false, 8, EShaderPrecision::Highp, true);
            }),
            nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    float v = min(min(c0.a, c1), c2);\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "uniform lowp sampler2D img1;\n"));
  EXPECT_FALSE(Contains(Fragment(), "structureTensorToMinorEigenvector"));
  EXPECT_TRUE(Contains(Fragment(), "readMinorEigenvector(img1, vTexture0)"));
}

TEST_F(CShaderProgramsWeightedMorphologyText, WholeColoursPickOneCandidateByLuma) {
  // Colour and alpha together: the colour of one candidate, alpha by its own maximum.
  ASSERT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateWeighted3x3DilationErosionShader(slot, 5, 1.5, true, false, {0, 1, 2, 3}, "v", 8,
                                                                      EShaderPrecision::Highp,
                                                                      EMorphologyChannels::WholeColour);
            }),
            nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    return dot(b, luma) > dot(a, luma) ? b : a;\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(),
                       "    vec4 v = vec4(brighterColour(brighterColour(v0.rgb, v1.rgb), v2.rgb), "
                       "max(max(v0.a, v1.a), v2.a));\n"))
      << Fragment();

  // Colour alone along the flow, eroding: the darker colour.
  ASSERT_NE(Generate([](IShaderProgram*& slot) {
              CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(
                  slot, 3, 1.0, {0, 1, 2}, {3}, "vec4(v, c0.a)", true, false, false, true, 8, EShaderPrecision::Highp,
                  false, EMorphologyChannels::WholeColour);
            }),
            nullptr);
  EXPECT_TRUE(Contains(Fragment(), "    return dot(b, luma) < dot(a, luma) ? b : a;\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    vec3 v = darkerColour(darkerColour(c0.rgb, c1), c2);\n")) << Fragment();
  EXPECT_FALSE(Contains(Fragment(), "brighterColour"));
}

TEST_F(CShaderProgramsWeightedMorphologyText, WholeColoursNeedRedGreenAndBlue) {
  const std::vector<std::vector<int>> lists = {{3}, {0, 1}, {0, 2, 3}};
  for (const std::vector<int>& channels : lists) {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateWeighted3x3DilationErosionShader(slot, 3, 1.0, true, false, channels, "vec4(v)",
                                                                        8, EShaderPrecision::Highp,
                                                                        EMorphologyChannels::WholeColour);
              }),
              nullptr)
        << channels.size();
    EXPECT_EQ(log.Count("whole colours need the red, green and blue channels"), 1);
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) {
                CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(
                    slot, 3, 1.0, channels, {}, "vec4(v)", true, true, true, true, 8, EShaderPrecision::Highp, false,
                    EMorphologyChannels::WholeColour);
              }),
              nullptr);
    EXPECT_EQ(log.Count("whole colours need the red, green and blue channels"), 2);
  }
}

// ---- On the device

class CShaderProgramsWeightedMorphologyPixels : public ProgramPixelTest {
 protected:
  static constexpr int kSize = 16;
  // A bright block with a soft shoulder, and a little texture in the background.
  static Rgba ImageAt(int x, int y) {
    const bool block = x >= 6 && x <= 9 && y >= 5 && y <= 10;
    const float v = block ? 1.0f : (x == 10 && y >= 5 && y <= 10 ? 0.5f : 0.1f * static_cast<float>((x + y) % 3));
    return {v, 1.0f - v, 0.3f * v, v};
  }

  // The weighted filter of one pass on the CPU, along x (or y), clamped at the edges.
  static double Filtered(int x, int y, int channel, int taps, double radius, bool dilate, bool vertical) {
    const auto at = [&](int d) {
      const int px = vertical ? x : std::clamp(x + d, 0, kSize - 1);
      const int py = vertical ? std::clamp(y + d, 0, kSize - 1) : y;
      return Stored8(ImageAt(px, py)[channel]);
    };
    const auto pick = [dilate](double a, double b) { return dilate ? std::max(a, b) : std::min(a, b); };
    if (taps == 3) return pick(pick(at(0), at(-1)), at(1));
    const std::vector<double> a = Weights(radius, 0);
    const std::vector<double> b = Weights(radius, 1);
    const int h = static_cast<int>(a.size()) / 2;
    const int m = static_cast<int>(b.size());
    const int reach = (taps - 1) / 2;
    double v0 = 0.0;
    for (int k = -h; k <= h; ++k) v0 += a[h + k] * at(k);
    double v1 = 0.0;
    double v2 = 0.0;
    for (int j = 0; j < m; ++j) {
      v1 += b[j] * at(-(reach - (m - 1 - j)));
      v2 += b[j] * at(reach - (m - 1 - j));
    }
    return pick(pick(v0, v1), v2);
  }
};

TEST_F(CShaderProgramsWeightedMorphologyPixels, SeparablePassesMatchTheWeightedFilter) {
  ITexture2D* image = Texture8(kSize, kSize, ImageAt);
  ITexture2D* output = Blank8(kSize, kSize);
  struct Case {
    int taps;
    double radius;
  };
  const Case cases[] = {{3, 1.0}, {5, 1.25}, {5, 1.5}, {7, 2.0}, {9, 2.5}, {9, 3.0}};
  for (const Case& c : cases) {
    for (bool dilate : {true, false}) {
      for (bool vertical : {false, true}) {
        // Fewer varyings than taps reads the rest at computed offsets, with the same result.
        for (int limit : {c.taps, 2}) {
          IShaderProgram* program = nullptr;
          Separable(program, c.taps, c.radius, dilate, vertical, {0, 1, 2, 3}, limit);
          ASSERT_NE(Keep(program), nullptr);
          program->Uniform1f("uInvTextureDimension", 1.0f / kSize);
          Draw(program, output, {image});
          const std::vector<Rgba> result = Read(output, false);
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
              for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(result[y * kSize + x][i], Filtered(x, y, i, c.taps, c.radius, dilate, vertical),
                            1.0 / 255.0)
                    << "radius " << c.radius << (dilate ? " dilate" : " erode") << (vertical ? " vertical" : "")
                    << " limit " << limit << " at " << x << ", " << y << " channel " << i;
        }
      }
    }
  }
}

TEST_F(CShaderProgramsWeightedMorphologyPixels, ShapesGrowAndShrinkByTheRadius) {
  // A 4 x 4 white square in black.
  const auto square = [](int x, int y) {
    const float v = x >= 6 && x <= 9 && y >= 6 && y <= 9 ? 1.0f : 0.0f;
    return Rgba{v, v, v, 1.0f};
  };
  ITexture2D* image = Texture8(kSize, kSize, square);
  ITexture2D* middle = Blank8(kSize, kSize);
  ITexture2D* output = Blank8(kSize, kSize);
  const auto run = [&](int taps, double radius, bool dilate) {
    IShaderProgram* horizontal = nullptr;
    IShaderProgram* vertical = nullptr;
    Separable(horizontal, taps, radius, dilate, false, {0}, 8, "vec4(v)");
    Separable(vertical, taps, radius, dilate, true, {0}, 8, "vec4(v)");
    EXPECT_TRUE(Keep(horizontal) && Keep(vertical));
    if (!horizontal || !vertical) return std::vector<Rgba>(kSize * kSize);
    horizontal->Uniform1f("uInvTextureDimension", 1.0f / kSize);
    vertical->Uniform1f("uInvTextureDimension", 1.0f / kSize);
    Draw(vertical, middle, {image});
    Draw(horizontal, output, {middle});
    return Read(output, false);
  };
  const auto inside = [](int x, int y, int grow) {
    return x >= 6 - grow && x <= 9 + grow && y >= 6 - grow && y <= 9 + grow;
  };
  // Radius 1: one pixel every way.
  std::vector<Rgba> grown = run(3, 1.0, true);
  std::vector<Rgba> shrunk = run(3, 1.0, false);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      EXPECT_EQ(grown[y * kSize + x][0], inside(x, y, 1) ? 1.0f : 0.0f) << x << ", " << y;
      EXPECT_EQ(shrunk[y * kSize + x][0], inside(x, y, -1) ? 1.0f : 0.0f) << x << ", " << y;
    }
  // Radius 2: the outer window reaches cells 1 to 3 with weights 1/4, 1/2, 1/4, so the square grows fully by
  // one pixel, by 3/4 at the second and 1/4 at the third, and not at all beyond.
  grown = run(7, 2.0, true);
  const double ramp[] = {1.0, 1.0, 0.75, 0.25, 0.0};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int dx = x < 6 ? 6 - x : (x > 9 ? x - 9 : 0);
      const int dy = y < 6 ? 6 - y : (y > 9 ? y - 9 : 0);
      const double expected = ramp[std::min(dx, 4)] * ramp[std::min(dy, 4)];
      EXPECT_NEAR(grown[y * kSize + x][0], expected, 1.0 / 255.0) << x << ", " << y;
    }
}

TEST_F(CShaderProgramsWeightedMorphologyPixels, WholeColoursKeepTheColoursOfTheImage) {
  // A gold line two texels wide on blue, whose alpha rises to the right. The channel-wise maximum of
  // gold (0.9, 0.65, 0.15) and blue (0.2, 0.35, 0.7) is pink (0.9, 0.65, 0.7), a colour in neither.
  const Rgba gold = {0.9f, 0.65f, 0.15f, 0.0f};
  const Rgba blue = {0.2f, 0.35f, 0.7f, 0.0f};
  const auto line = [&](int x, int) {
    Rgba c = x == 7 || x == 8 ? gold : blue;
    c[3] = static_cast<float>(x) / (kSize - 1);
    return c;
  };
  ITexture2D* image = Texture8(kSize, kSize, line);
  ITexture2D* tensor = TextureHalf(kSize, kSize, [](int, int) { return TensorForFlow(0.0f, 1.0f); });
  ITexture2D* output = Blank8(kSize, kSize);
  const auto same = [](const Rgba& out, const Rgba& in) {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(out[i] - Stored8(in[i])) > 0.5 / 255.0) return false;
    return true;
  };
  for (bool dilate : {true, false}) {
    for (bool flow : {false, true}) {
      IShaderProgram* program = nullptr;
      // The flow runs along y, so across it the pass steps along x, as the separable one does.
      if (flow)
        CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(
            program, 3, 1.0, {0, 1, 2, 3}, {}, "v", true, dilate, false, true, 8, EShaderPrecision::Highp, false,
            EMorphologyChannels::WholeColour);
      else
        CShaderPrograms::CreateWeighted3x3DilationErosionShader(program, 3, 1.0, dilate, false, {0, 1, 2, 3}, "v", 8,
                                                                EShaderPrecision::Highp,
                                                                EMorphologyChannels::WholeColour);
      ASSERT_NE(Keep(program), nullptr);
      if (flow)
        program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
      else
        program->Uniform1f("uInvTextureDimension", 1.0f / kSize);
      Draw(program, output, flow ? std::vector<ITexture2D*>{image, tensor} : std::vector<ITexture2D*>{image});
      const std::vector<Rgba> result = Read(output, false);
      const int y = kSize / 2;
      for (int x = 0; x < kSize; ++x) {
        const Rgba& out = result[y * kSize + x];
        // Dilation widens the brighter gold by a texel each side, erosion takes the line away.
        const bool onGold = dilate ? x >= 6 && x <= 9 : false;
        EXPECT_TRUE(same(out, onGold ? gold : blue))
            << (dilate ? "dilate" : "erode") << (flow ? " flow" : "") << " at " << x << ": " << out[0] << ", "
            << out[1] << ", " << out[2];
        // Alpha keeps its own extreme.
        const int from = std::clamp(dilate ? x + 1 : x - 1, 0, kSize - 1);
        EXPECT_NEAR(out[3], Stored8(line(from, y)[3]), 0.5 / 255.0) << x;
      }
    }
  }
}

TEST_F(CShaderProgramsWeightedMorphologyPixels, FlowPassesStepAlongAndAcrossTheFlow) {
  ITexture2D* image = Texture8(kSize, kSize, ImageAt);
  // The flow runs along x: along it the pass is the horizontal one, across it the vertical one.
  ITexture2D* tensor = TextureHalf(kSize, kSize, [](int, int) { return TensorForFlow(1.0f, 0.0f); });
  ITexture2D* packed = Texture8(kSize, kSize, [](int, int) { return Rgba{1.0f, 0.5f, 0.0f, 1.0f}; });
  ITexture2D* output = Blank8(kSize, kSize);
  for (bool along : {true, false}) {
    for (bool tensorInput : {true, false}) {
      IShaderProgram* program = nullptr;
      // Alpha filtered, colour passed through.
      CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(
          program, 7, 2.0, {3}, {0, 1, 2}, "vec4(c0.rgb, v)", true, true, along, tensorInput, 8,
          EShaderPrecision::Highp, !tensorInput);
      ASSERT_NE(Keep(program), nullptr);
      program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
      Draw(program, output, {image, tensorInput ? tensor : packed});
      const std::vector<Rgba> result = Read(output, false);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const Rgba& out = result[y * kSize + x];
          for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], Stored8(ImageAt(x, y)[i]), 0.5 / 255.0);
          EXPECT_NEAR(out[3], Filtered(x, y, 3, 7, 2.0, true, !along), 1.0 / 255.0)
              << (along ? "along" : "across") << (tensorInput ? " tensor" : " packed") << " at " << x << ", " << y;
        }
    }
  }
}

// Steps through the tap offsets against the flow program: a swirling flow with a flat (zero) patch, and
// colours that differ in every channel, so that any tap landing elsewhere, a tie taken the other way or an
// edge clamped differently shows.
class CShaderProgramsWeightedMorphologySteps : public ProgramPixelTest {
 protected:
  static constexpr int kWidth = 23;
  static constexpr int kHeight = 17;

  static Rgba Colour(int x, int y) {
    const auto value = [](int n) { return static_cast<float>(n % 256) / 255.0f; };
    // Some neighbours share a luma with different colours: grey and a colour of the same brightness.
    if ((x + 2 * y) % 7 == 0) return {0.5f, 0.5f, 0.5f, value(x * 40)};
    return {value(x * 37 + y * 11), value(x * 13 + y * 71), value(x * y * 29 + 5), value(x * 5 + y * 45)};
  }
  static Rgba Tensor(int x, int y) {
    if (x >= 15 && y >= 11) return {0.0f, 0.0f, 0.0f, 0.0f};
    const float angle = 0.37f * static_cast<float>(x) + 0.23f * static_cast<float>(y);
    return TensorForFlow(std::cos(angle), std::sin(angle));
  }

  // Runs the program from the image into the target, the second input on unit 1.
  void Run(IShaderProgram* program, ITexture2D* from, ITexture2D* second, ITexture2D* into) {
    Draw(program, into, {from, second});
  }
};

TEST_F(CShaderProgramsWeightedMorphologySteps, OneAndTwoStepsEqualThePassesOfTheFlowProgram) {
  ITexture2D* image = Texture8(kWidth, kHeight, Colour);
  ITexture2D* tensor = TextureHalf(kWidth, kHeight, Tensor);
  ITexture2D* offsets = Blank8(kWidth, kHeight);
  ITexture2D* middle = Blank8(kWidth, kHeight);
  ITexture2D* expected = Blank8(kWidth, kHeight);
  ITexture2D* actual = Blank8(kWidth, kHeight);
  const CVector2<float> inverse(1.0f / kWidth, 1.0f / kHeight);

  struct Case {
    std::vector<int> process;
    std::vector<int> keep;
    std::string output;
    EMorphologyChannels channels;
    bool along;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, {}, "v", EMorphologyChannels::WholeColour, false},
      {{0, 1, 2}, {3}, "vec4(v, c0.a)", EMorphologyChannels::WholeColour, false},
      {{0, 1, 2, 3}, {}, "v", EMorphologyChannels::Separate, true},
  };
  for (const Case& c : cases) {
    IShaderProgram* tapOffsets = nullptr;
    CShaderPrograms::CreateFlowFieldTapOffsetsShader(tapOffsets, c.along, true, 8, EShaderPrecision::Highp, false);
    ASSERT_NE(Keep(tapOffsets), nullptr);
    tapOffsets->Uniform2f("uInvTextureDimensions", inverse);
    Run(tapOffsets, image, tensor, offsets);
    IShaderProgram* flow[2] = {nullptr, nullptr};
    for (int d = 0; d < 2; ++d) {
      CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(flow[d], 3, 1.0, c.process, c.keep, c.output,
                                                                       true, d == 0, c.along, true, 8,
                                                                       EShaderPrecision::Highp, false, c.channels);
      ASSERT_NE(Keep(flow[d]), nullptr);
      flow[d]->Uniform2f("uInvTextureDimensions", inverse);
    }
    for (const std::vector<bool>& steps : std::vector<std::vector<bool>>{
             {true}, {false}, {true, true}, {true, false}, {false, true}, {false, false}}) {
      IShaderProgram* program = nullptr;
      CShaderPrograms::CreateFlowFieldDilationErosionStepsShader(program, steps, c.process, c.keep, c.output, true,
                                                                 EShaderPrecision::Highp, c.channels);
      ASSERT_NE(Keep(program), nullptr);
      Run(program, image, offsets, actual);
      Run(flow[steps[0] ? 0 : 1], image, tensor, steps.size() == 1 ? expected : middle);
      if (steps.size() == 2) Run(flow[steps[1] ? 0 : 1], middle, tensor, expected);
      const std::vector<Rgba> want = Read(expected, false);
      const std::vector<Rgba> got = Read(actual, false);
      int differing = 0;
      for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i]) ++differing;
      EXPECT_EQ(differing, 0) << c.output << (c.along ? " along" : " across") << " steps " << steps.size()
                              << (steps[0] ? " dilate" : " erode")
                              << (steps.size() == 2 ? (steps[1] ? ", dilate" : ", erode") : "");
    }
  }
}

TEST_F(CShaderProgramsWeightedMorphologyText, StepsProgramsTakeOneOrTwoStepsAndColourChannels) {
  const auto steps = [](IShaderProgram*& slot, const std::vector<bool>& dilate, const std::vector<int>& channels,
                        EMorphologyChannels order) {
    CShaderPrograms::CreateFlowFieldDilationErosionStepsShader(slot, dilate, channels, {}, "vec4(v)", true,
                                                               EShaderPrecision::Highp, order);
  };
  ASSERT_NE(Generate([&](IShaderProgram*& slot) {
              steps(slot, {true, false}, {0, 1, 2, 3}, EMorphologyChannels::WholeColour);
            }),
            nullptr);
  // Each luma once, the first step's choice over the pixel and its taps, then the second.
  EXPECT_TRUE(Contains(Fragment(), "    float lc = dot(c.rgb, luma);\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    vec4 v = smallest(w0, w1, w2);\n")) << Fragment();
  EXPECT_TRUE(Contains(Fragment(), "    vec4 w1 = largest(c1, texelFetch(img0, ivec2(pn + on.xy), 0), "
                                   "texelFetch(img0, ivec2(pn + on.zw), 0));\n"))
      << Fragment();

  struct Refusal {
    std::vector<bool> dilate;
    std::vector<int> channels;
    EMorphologyChannels order;
  };
  const Refusal refusals[] = {
      {{}, {0, 1, 2}, EMorphologyChannels::Separate},
      {{true, true, true}, {0, 1, 2}, EMorphologyChannels::Separate},
      {{true}, {}, EMorphologyChannels::Separate},
      {{true}, {0, 3}, EMorphologyChannels::WholeColour},
  };
  for (const Refusal& r : refusals) {
    CLogCapture log;
    EXPECT_EQ(Generate([&](IShaderProgram*& slot) { steps(slot, r.dilate, r.channels, r.order); }), nullptr)
        << r.dilate.size() << " steps";
    EXPECT_EQ(log.Count("CreateFlowFieldDilationErosionStepsShader"), 1) << r.dilate.size() << " steps";
  }
}

}  // namespace
}  // namespace QV::Shaders
