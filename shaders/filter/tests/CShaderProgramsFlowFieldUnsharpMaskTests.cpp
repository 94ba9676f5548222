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
namespace CShaderProgramsFlowFieldUnsharpMaskTests {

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

// Texture-like detail with a column at full value (for the fade back to the input).
Image Picture() {
  return FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    if (x == 6) return Pixel{255, 255, 250, 255};
    return Pixel{(37 * x + 71 * y) % 256, 230 - 28 * y + ((x % 2) * 40 - 20), (x * y * 29) % 256, 60 + 20 * x};
  });
}

// Minor directions packed as 0.5 d + 0.5, turning across the image.
Image Directions() { return FilterTests::TurningDirections(kSize, 0.4, -0.7, 0.0); }

// Tensors whose gradient runs along x in even rows and along y in odd rows: the major eigenvector (across
// the flow) is then horizontal in even rows and vertical in odd ones.
Image Tensors() {
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) image.At(x, y) = y % 2 == 0 ? Color{0.5, 0.0, 0.0, 1.0} : Color{0.0, 0.5, 0.0, 1.0};
  return image;
}

struct sUnsharpCase {
  std::vector<int> components;
  std::vector<int> extra;
  std::string expression;
  bool darkenBrighten;
  bool mixToInput;
  bool fromTensor;
  EEVSamplingStepSize stepSize;
  double sigma;
  int dimension;
  float amount;
  float threshold;
  CVector2<float> strengths;
  float mixStart;
};

void PrintTo(const sUnsharpCase& c, std::ostream* os) {
  *os << c.expression << (c.darkenBrighten ? ", darken/brighten" : "") << (c.mixToInput ? ", mix to input" : "")
      << (c.fromTensor ? ", tensor" : ", direction") << ", " << c.dimension << " taps";
}

class FlowFieldUnsharpMaskVariants : public FilterTests::FilterTest,
                                     public ::testing::WithParamInterface<sUnsharpCase> {};

TEST_P(FlowFieldUnsharpMaskVariants, MatchesTheModel) {
  const sUnsharpCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFlowFieldUnsharpMaskShader(program, c.sigma, c.dimension, 1.0, c.components, c.extra,
                                                    c.expression, c.darkenBrighten, c.mixToInput, c.fromTensor, 4,
                                                    EShaderPrecision::Highp, c.stepSize);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
  program->Uniform1f("uAmount", c.amount);
  program->Uniform1f("uThreshold", c.threshold);
  if (c.darkenBrighten) program->Uniform2f("uDarkenBrightenStrength", c.strengths);
  if (c.mixToInput) program->Uniform1f("uMixStart", c.mixStart);
  const Image picture = Picture();
  const Image directions = Directions();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture), c.fromTensor ? UploadHalf(Tensors()) : Upload(directions)}, output,
       CRender::LinearTemplate());

  const std::vector<double> k = GaussianKernel(c.sigma, c.dimension);
  const int h = c.dimension / 2;
  std::vector<int> selected;
  for (int channel = 0; channel < 4; ++channel)
    if (std::find(c.components.begin(), c.components.end(), channel) != c.components.end()) selected.push_back(channel);
  const auto model = [&](int x, int y) {
    double mx;
    double my;
    if (c.fromTensor) {
      mx = y % 2 == 0 ? 1.0 : 0.0;
      my = y % 2 == 0 ? 0.0 : 1.0;
    } else {
      const Color& packed = directions.Fetch(x, y);
      const double dx = 2.0 * packed[0] - 1.0;
      const double dy = 2.0 * packed[1] - 1.0;
      const double length = std::hypot(dx, dy);
      mx = -dy / length;
      my = dx / length;
    }
    if (c.stepSize != EEVSamplingStepSize::Eigenvector) {
      const double larger = std::max(std::abs(mx), std::abs(my));
      mx /= larger;
      my /= larger;
    }
    const double u = (x + 0.5) / kSize;
    const double v = (y + 0.5) / kSize;
    const Color centre = picture.Fetch(x, y);
    Color blur{};
    for (int j = -h; j <= h; ++j) {
      const Color s = j == 0 ? centre : picture.Linear(u + j * mx / kSize, v + j * my / kSize);
      for (int ch = 0; ch < 4; ++ch) blur[ch] += k[static_cast<std::size_t>(j + h)] * s[ch];
    }
    Color result = centre;
    for (int ch : selected) {
      const double difference = centre[ch] - blur[ch];
      double value = centre[ch] + (std::abs(difference) >= c.threshold ? c.amount * difference : 0.0);
      if (c.darkenBrighten) {
        const double delta = value - centre[ch];
        value = centre[ch] + (delta >= 0.0 ? c.strengths.y : c.strengths.x) * delta;
      }
      if (c.mixToInput) {
        const double t = std::clamp((centre[ch] - c.mixStart) / (1.0 - c.mixStart), 0.0, 1.0);
        const double s = t * t * (3.0 - 2.0 * t);
        value = value + (centre[ch] - value) * s;
      }
      result[ch] = value;
    }
    if (selected.size() == 1) return Color{result[selected[0]], result[selected[0]], result[selected[0]], 1.0};
    if (c.extra.empty() && selected.size() == 3) result[3] = 1.0;
    return result;
  };
  EXPECT_TRUE(Near(Read(output), model, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, FlowFieldUnsharpMaskVariants,
    ::testing::Values(
        // Colour sharpened, alpha carried through, the eigenvector as read.
        sUnsharpCase{{0, 1, 2}, {3}, "vec4(v, c0.a)", false, false, false, EEVSamplingStepSize::Eigenvector, 1.0, 5,
                     1.5f, 0.0f, {1.0f, 1.0f}, 1.0f},
        // A threshold and separate darkening and brightening strengths, unit steps.
        sUnsharpCase{{0, 1, 2}, {}, "vec4(v, 1.0)", true, false, false, EEVSamplingStepSize::UnitStep, 1.3, 7, 2.0f,
                     0.06f, {0.3f, 1.0f}, 1.0f},
        // One channel with another carried through, from the structure tensor, fading to the input.
        sUnsharpCase{{1}, {0}, "vec4(v, v, v, 1.0)", false, true, true, EEVSamplingStepSize::UnitStep, 0.8, 3, 1.0f,
                     0.0f, {1.0f, 1.0f}, 0.5f},
        // Every channel, darkening only, both stages, the default fade start.
        sUnsharpCase{{0, 1, 2, 3}, {}, "v", true, true, true, EEVSamplingStepSize::Eigenvector, 1.0, 5, 2.5f, 0.0f,
                     {1.0f, 0.0f}, 254.0f / 255.0f},
        // Sigma 0 gives the impulse: nothing to sharpen.
        sUnsharpCase{{0, 1, 2, 3}, {}, "v", false, false, false, EEVSamplingStepSize::UnitStepLoop, 0.0, 5, 3.0f,
                     0.0f, {1.0f, 1.0f}, 1.0f}));

class CShaderProgramsFlowFieldUnsharpMaskTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Mask(int dimension, const std::vector<int>& components, const std::vector<int>& extra,
                       bool darkenBrighten, bool mixToInput, bool fromTensor) {
    // An output of the type of v, which holds as many channels as are listed.
    static const char* const kOutputs[] = {"vec4(v)", "vec4(v, 0.0, 1.0)", "vec4(v, 1.0)", "v"};
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFlowFieldUnsharpMaskShader(program, 1.0, dimension, 1.0, components, extra,
                                                      kOutputs[std::clamp<std::size_t>(components.size(), 1, 4) - 1], darkenBrighten, mixToInput, fromTensor, 4,
                                                      EShaderPrecision::Highp, EEVSamplingStepSize::Eigenvector);
    return program;
  }
};

// Until the texel size is set every tap reads the pixel, so nothing is sharpened.
TEST_F(CShaderProgramsFlowFieldUnsharpMaskTest, StartsWithItsDefaultsAndChangesNothing) {
  IShaderProgram* program = Mask(5, {0, 1, 2}, {}, true, true, false);
  ASSERT_NE(Keep(program), nullptr);
  EXPECT_EQ(*UniformValue<float>(program, "uAmount"), 1.0f);
  EXPECT_EQ(*UniformValue<float>(program, "uThreshold"), 0.0f);
  EXPECT_EQ(*UniformValue<float>(program, "uMixStart"), 254.0f / 255.0f);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uDarkenBrightenStrength")->x, 1.0f);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uDarkenBrightenStrength")->y, 1.0f);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uInvTextureDimensions")->x, 0.0f);
  program->Uniform1f("uAmount", 4.0f);
  const Image picture = Picture();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture), Upload(Directions())}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        Color c = picture.Fetch(x, y);
        c[3] = 1.0;
        return c;
      },
      1));
}

TEST_F(CShaderProgramsFlowFieldUnsharpMaskTest, TextsOfTheVariants) {
  struct sCase {
    std::vector<int> components;
    std::vector<int> extra;
    bool darkenBrighten;
    bool mixToInput;
    bool fromTensor;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const sCase cases[] = {
      {{0, 1, 2},
       {3},
       false,
       false,
       false,
       {"uniform lowp sampler2D img1;", "    vec4 c0 = texture(img0, vTexture0);\n",
        "    vec3 v = flowFieldGaussian(img0, vTexture0, uInvTextureDimensions, c0.rgb, majorEigenvector);\n"},
       {"uDarkenBrightenStrength", "uMixStart", "structureTensorToMinorEigenvector"}},
      {{0, 1, 2},
       {},
       true,
       true,
       true,
       {"uniform mediump sampler2D img1;", "    vec3 c0 = texture(img0, vTexture0).rgb;\n",
        "    vec3 difference = c0 - v;\n", "uniform vec2 uDarkenBrightenStrength;", "uniform float uMixStart;",
        "    v = mix(v, c0, smoothstep(uMixStart, 1.0, c0));\n", "vec2 structureTensorToMinorEigenvector("},
       {}},
      {{2}, {0}, false, true, false, {"    vec2 c0 = texture(img0, vTexture0).rb;\n", "float difference = c0.g - v;"}, {}},
  };
  for (const sCase& c : cases) {
    ASSERT_NE(Keep(Mask(5, c.components, c.extra, c.darkenBrighten, c.mixToInput, c.fromTensor)), nullptr);
    const std::string& text = FragmentText();
    for (const std::string& piece : c.present) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    for (const std::string& piece : c.absent) EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(Occurrences(text, "texture(img0"), 1 + 4);
  }
}

TEST_F(CShaderProgramsFlowFieldUnsharpMaskTest, UnusableArgumentsAreRefusedAndAFilledSlotIsLeftAlone) {
  CLogCapture log;
  EXPECT_EQ(Mask(4, {0, 1, 2}, {}, false, false, false), nullptr);
  EXPECT_EQ(Mask(-1, {0, 1, 2}, {}, false, false, false), nullptr);
  EXPECT_EQ(log.Count("is not an odd count"), 2);
  EXPECT_EQ(Mask(5, {}, {3}, false, false, false), nullptr);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(ProgramsAsked(), 0);

  IShaderProgram* program = Keep(Mask(3, {0}, {}, false, false, false));
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateFlowFieldUnsharpMaskShader(slot, 1.0, 4, 1.0, {0}, {}, "v", true, true, true, 4,
                                                    EShaderPrecision::Highp, EEVSamplingStepSize::UnitStep);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), 1);
}

}  // namespace CShaderProgramsFlowFieldUnsharpMaskTests
}  // namespace QV::Shaders
