#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsShockTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Occurrences;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kWidth = 8;
constexpr int kHeight = 3;

// ---- Resampling weights.

TEST(CShaderProgramsShockWeightsTest, WindowsAndTheirWeights) {
  struct Case {
    double width;
    int count;
    int samples;
    std::vector<std::vector<sSampleWeight>> expected;
  };
  const std::vector<Case> cases = {
      {2.0, 3, 7, {{{0, 0.25f}, {1, 0.5f}, {2, 0.25f}}, {{2, 0.25f}, {3, 0.5f}, {4, 0.25f}},
                   {{4, 0.25f}, {5, 0.5f}, {6, 0.25f}}}},
      {1.0, 5, 5, {{{0, 1.0f}}, {{1, 1.0f}}, {{2, 1.0f}}, {{3, 1.0f}}, {{4, 1.0f}}}},
      // Windows [0.5, 2], [2, 3.5]: a half sample then a whole one, and the reverse.
      {1.5, 2, 4, {{{0, 1.0f / 3.0f}, {1, 2.0f / 3.0f}}, {{2, 2.0f / 3.0f}, {3, 1.0f / 3.0f}}}},
      // Overlaps of 2.5e-7 at both ends are dropped before the weights are normalised.
      {1.0000005, 1, 3, {{{1, 1.0f}}}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<sSampleWeight>> weights{{{9, 9.0f}}};
    CShaderPrograms::MinMaxSampleWeights(c.width, c.count, c.samples, weights);
    ASSERT_EQ(weights.size(), c.expected.size() + 1) << c.width;
    EXPECT_EQ(weights[0].size(), 1u) << "the list is appended to";
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      ASSERT_EQ(weights[i + 1].size(), c.expected[i].size()) << c.width << " window " << i;
      for (std::size_t j = 0; j < c.expected[i].size(); ++j) {
        EXPECT_EQ(weights[i + 1][j].index, c.expected[i][j].index);
        EXPECT_NEAR(weights[i + 1][j].weight, c.expected[i][j].weight, 1e-6) << c.width << " window " << i;
      }
    }
  }
}

// ---- Programs.

// A picture whose red and alpha vary along x, flat along y (so a step of a fraction of a texel vertically
// changes nothing), and the packed horizontal eigenvector (1, 0).
Image Picture() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    static const int red[kWidth] = {10, 200, 40, 90, 250, 0, 120, 60};
    static const int alpha[kWidth] = {30, 90, 60, 200, 10, 180, 120, 150};
    return Pixel{red[x], (40 * x + 9 * y) % 256, 255 - 20 * x, alpha[x]};
  });
}
Image Horizontal() {
  return FilterTests::Bytes(kWidth, kHeight, [](int, int) { return Pixel{255, 128, 0, 255}; });
}

class CShaderProgramsShockTest : public FilterTests::FilterTest {
public:
  // Draws the program over the picture with the horizontal flow and the selector image, all nearest.
  Image Run(IShaderProgram* program, const Image& selector, bool halfSelector = false) {
    ITexture2D* target = Blank(kWidth, kHeight);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
    Draw(program, {Upload(Horizontal()), halfSelector ? UploadHalf(selector) : Upload(selector), Upload(Picture())},
         target, CRender::NearestTemplate());
    return Read(target);
  }
};

TEST_F(CShaderProgramsShockTest, ThreeSamplesNeedNoWindows) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateShockShader(program, 3, 0.0, false, {0}, 4, EShaderPrecision::Highp, true);
  ASSERT_NE(Keep(program), nullptr);
  const std::string& text = FragmentText();
  EXPECT_NE(text.find("    float c0 = "), std::string::npos);
  EXPECT_NE(text.find("    t -= eigenvector;\n    float c1 = "), std::string::npos);
  EXPECT_NE(text.find("    t = vTexture0;\n    t += eigenvector;\n    float c2 = "), std::string::npos);
  EXPECT_NE(text.find("c0 = (zx0 * max(c2, max(c1, c0))) + ((1.0 - zx0) * min(c2, min(c1, c0)));\n"),
            std::string::npos);
  EXPECT_NE(text.find("fragColor = vec4(c0);"), std::string::npos);
  EXPECT_EQ(Occurrences(text, "v0"), 0);
  const auto* step = UniformValue<CVector2<float>>(program, "uInvTextureDimensions");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(*step, CVector2<float>(0.0f, 0.0f));
}

TEST_F(CShaderProgramsShockTest, RadiusTwoWindows) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateShockShader(program, 7, 2.0, true, {0}, 4, EShaderPrecision::Highp, false);
  ASSERT_NE(Keep(program), nullptr);
  const std::string& text = FragmentText();
  EXPECT_NE(text.find("    float v0 = (0.5 * c0) + (0.25 * c1);\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    float v1 = (0.25 * c1) + (0.5 * c2) + (0.25 * c3);\n"), std::string::npos);
  EXPECT_NE(text.find("    v0 += (0.25 * c4);\n"), std::string::npos);
  EXPECT_NE(text.find("    float v2 = (0.25 * c4) + (0.5 * c5) + (0.25 * c6);\n"), std::string::npos);
  EXPECT_NE(text.find("readMajorEigenvector(img0, vTexture0)"), std::string::npos);
}

TEST_F(CShaderProgramsShockTest, EveryAcceptedVariantCompiles) {
  struct Case {
    int size;
    double radius;
  };
  for (const Case& c : {Case{3, 0.0}, Case{7, 2.0}, Case{5, 1.5}, Case{9, 3.0}, Case{9, 2.5}}) {
    for (const std::vector<int>& components : {std::vector<int>{0}, std::vector<int>{3}, std::vector<int>{0, 1, 2, 3}})
      for (bool major : {false, true})
        for (EShaderPrecision precision : {EShaderPrecision::Mediump, EShaderPrecision::Highp}) {
          IShaderProgram* program = nullptr;
          CShaderPrograms::CreateShockShader(program, c.size, c.radius, major, components, 4, precision, major);
          EXPECT_NE(Keep(program), nullptr) << "size " << c.size << " radius " << c.radius << " channels "
                                            << components.size();
        }
  }
  for (int samples : {3, 4, 5, 7})
    for (int windows : {samples, 3})
      for (EGrayType grey : {EGrayType::Luma, EGrayType::NonlinearLuminance, EGrayType::WeightedLuminance})
        for (bool tensor : {false, true})
          for (float threshold : {0.0f, 0.1f}) {
            IShaderProgram* program = nullptr;
            CShaderPrograms::CreateAlternateShockShader(
                program, windows, samples, samples / static_cast<double>(windows), grey, threshold, tensor, !tensor,
                samples % 4, tensor, EColorSpace::DisplayP3, tensor, false, EIlluminant::D65, 4,
                EShaderPrecision::Mediump, EShaderPrecision::Lowp, EShaderPrecision::Highp, tensor);
            EXPECT_NE(Keep(program), nullptr) << samples << " samples, " << windows << " windows, grey "
                                              << static_cast<int>(grey);
          }
}

TEST_F(CShaderProgramsShockTest, UncompilableArgumentsAreRefused) {
  CLogCapture log;
  auto shock = [](int size, double radius, const std::vector<int>& components) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateShockShader(program, size, radius, false, components, 4, EShaderPrecision::Highp, false);
    return program;
  };
  auto alternate = [](int windows, int samples, double width, EGrayType grey, int channel) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateAlternateShockShader(program, windows, samples, width, grey, 0.0f, true, false, channel,
                                                false, EColorSpace::SRGB, false, false, EIlluminant::D65, 4,
                                                EShaderPrecision::Mediump, EShaderPrecision::Lowp,
                                                EShaderPrecision::Highp, false);
    return program;
  };
  const int before = ProgramsAsked();
  EXPECT_EQ(shock(4, 0.0, {0}), nullptr);       // even
  EXPECT_EQ(shock(1, 0.0, {0}), nullptr);       // no neighbours
  EXPECT_EQ(shock(3, 0.0, {0, 1}), nullptr);    // vec2 does not spread into vec4
  EXPECT_EQ(shock(3, 0.0, {}), nullptr);        // no channel
  EXPECT_EQ(shock(5, 2.0, {0}), nullptr);       // radius 2 needs size 7
  EXPECT_EQ(shock(5, 1.0, {0}), nullptr);       // radius not above 1
  EXPECT_EQ(alternate(2, 2, 1.0, EGrayType::Luma, 0), nullptr);         // too few samples
  EXPECT_EQ(alternate(6, 5, 1.0, EGrayType::Luma, 0), nullptr);         // more windows than samples
  EXPECT_EQ(alternate(3, 5, 0.0, EGrayType::Luma, 0), nullptr);         // no width
  EXPECT_EQ(alternate(3, 5, 2.0, EGrayType::Luma, 0), nullptr);         // windows wider than the samples
  EXPECT_EQ(alternate(3, 5, 1.0, EGrayType::Luma, 4), nullptr);         // no such channel
  EXPECT_EQ(alternate(3, 3, 1.0, EGrayType::LinearLuminance, 0), nullptr);  // needs functions not pasted
  EXPECT_EQ(alternate(3, 3, 1.0, EGrayType::None, 0), nullptr);         // no grey
  EXPECT_EQ(ProgramsAsked(), before);
  EXPECT_EQ(log.Lines().size(), 13u);
}

TEST_F(CShaderProgramsShockTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateShockShader(program, 3, 0.0, false, {0}, 4, EShaderPrecision::Highp, true);
  IShaderProgram* first = Keep(program);
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateShockShader(program, 7, 2.0, false, {0}, 4, EShaderPrecision::Highp, true);
  CShaderPrograms::CreateAlternateShockShader(program, 3, 3, 1.0, EGrayType::Luma, 0.0f, true, false, 0, false,
                                              EColorSpace::SRGB, false, false, EIlluminant::D65, 4,
                                              EShaderPrecision::Mediump, EShaderPrecision::Lowp,
                                              EShaderPrecision::Highp, false);
  EXPECT_EQ(program, first);
  EXPECT_EQ(ProgramsAsked(), asked);
}

// The selector alternates erosion and dilation by column (and blends in the last two columns); red is
// compared along the row.
TEST_F(CShaderProgramsShockTest, ComponentwiseShockMatchesTheModel) {
  const Image picture = Picture();
  const Image selector = FilterTests::Bytes(kWidth, kHeight, [](int x, int) {
    return Pixel{0, 0, 0, x >= 6 ? (x == 6 ? 64 : 191) : (x % 2 == 0 ? 0 : 255)};
  });
  auto red = [&picture](int x) { return picture.Fetch(x, 0)[0]; };
  struct Case {
    int size;
    double radius;
  };
  for (const Case& c : {Case{3, 0.0}, Case{7, 2.0}}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateShockShader(program, c.size, c.radius, false, {0}, 4, EShaderPrecision::Highp, true);
    ASSERT_NE(Keep(program), nullptr);
    const Image result = Run(program, selector);
    EXPECT_TRUE(Near(
        result,
        [&](int x, int y) {
          double a, b, m;
          if (c.size == 3) {
            a = red(x - 1);
            m = red(x);
            b = red(x + 1);
          } else {
            m = 0.25 * red(x - 1) + 0.5 * red(x) + 0.25 * red(x + 1);
            a = 0.25 * red(x - 1) + 0.5 * red(x - 2) + 0.25 * red(x - 3);
            b = 0.25 * red(x + 1) + 0.5 * red(x + 2) + 0.25 * red(x + 3);
          }
          const double z = selector.Fetch(x, y)[3];
          const double v = z * std::max({a, m, b}) + (1.0 - z) * std::min({a, m, b});
          return Color{v, v, v, v};
        },
        1))
        << "size " << c.size;
  }
}

// Whole colours by alpha: where the selector is 1 the neighbour of largest alpha, else of smallest; ties to
// the later candidate.
TEST_F(CShaderProgramsShockTest, WholeColourShockChoosesByAlpha) {
  const Image picture = Picture();
  const Image selector = FilterTests::Bytes(kWidth, kHeight, [](int x, int) { return Pixel{0, 0, 0, x < 4 ? 255 : 0}; });
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateShockShader(program, 3, 0.0, false, {0, 1, 2, 3}, 4, EShaderPrecision::Highp, true);
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_TRUE(Near(Run(program, selector),
                   [&](int x, int y) {
                     const bool dilate = x < 4;
                     Color chosen = picture.Fetch(x, y);
                     for (int dx : {-1, 1}) {
                       const Color& candidate = picture.Fetch(x + dx, y);
                       const double d = candidate[3] - chosen[3];
                       if (dilate ? d >= 0.0 : d <= 0.0) chosen = candidate;
                     }
                     return chosen;
                   },
                   1));
}

// The signed selector: negative takes the smallest grey, positive the largest, and within the threshold the
// pixel keeps its colour; the grey (luma) goes to alpha.
TEST_F(CShaderProgramsShockTest, AlternateShockChoosesByGreyAndSign) {
  const Image picture = Picture();
  static const double sign[kWidth] = {-1.0, 1.0, -0.5, 0.5, 0.05, -0.05, 0.0, 1.0};
  Image selector(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) selector.At(x, y) = {sign[x], 0.0, 0.0, 1.0};
  auto luma = [](const Color& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
  for (float threshold : {0.0f, 0.1f}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateAlternateShockShader(program, 3, 3, 1.0, EGrayType::Luma, threshold, true, false, 0, false,
                                                EColorSpace::SRGB, false, false, EIlluminant::D65, 4,
                                                EShaderPrecision::Highp, EShaderPrecision::Highp,
                                                EShaderPrecision::Highp, true);
    ASSERT_NE(Keep(program), nullptr);
    EXPECT_TRUE(Near(Run(program, selector, true),
                     [&](int x, int y) {
                       Color s = picture.Fetch(x, y);
                       s[3] = luma(s);
                       const double z = sign[x];
                       if (threshold > 0.0f && std::abs(z) <= threshold) return s;
                       const bool smallest = 0.0 > z;
                       for (int dx : {1, -1}) {  // windows 2 then 0
                         Color c = picture.Fetch(x + dx, y);
                         c[3] = luma(c);
                         if (smallest ? c[3] <= s[3] : c[3] >= s[3]) s = c;
                       }
                       return s;
                     },
                     1))
        << "threshold " << threshold;
  }
}

TEST_F(CShaderProgramsShockTest, AlternateShockText) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateAlternateShockShader(program, 4, 4, 1.0, EGrayType::Luma, 0.0f, false, true, 2, false,
                                              EColorSpace::SRGB, false, false, EIlluminant::D65, 4,
                                              EShaderPrecision::Mediump, EShaderPrecision::Lowp,
                                              EShaderPrecision::Highp, false);
  ASSERT_NE(Keep(program), nullptr);
  const std::string& text = FragmentText();
  EXPECT_NE(text.find("float zx0 = texture(img1, vTexture0).b;"), std::string::npos) << text;
  EXPECT_NE(text.find("    vec4 s = c2;\n"), std::string::npos);
  EXPECT_NE(text.find("    vec2 t = vTexture0 - (2.0 * eigenvector);\n"), std::string::npos);
  EXPECT_NE(text.find("    if (0.0 > zx0)\n    {\n        s = (c3.a == max(c3.a, s.a)) ? c3 : s;\n"
                      "        s = (c1.a == max(c1.a, s.a)) ? c1 : s;\n"
                      "        s = (c0.a == max(c0.a, s.a)) ? c0 : s;\n    }\n    else\n    {\n"),
            std::string::npos);
  EXPECT_EQ(Occurrences(text, " = (c"), 6);
  EXPECT_EQ(Occurrences(text, "if ((zx0"), 0);
  EXPECT_NE(text.find("uniform mediump sampler2D img1;\nuniform lowp sampler2D img2;"), std::string::npos);
}

}  // namespace CShaderProgramsShockTests
}  // namespace QV::Shaders
