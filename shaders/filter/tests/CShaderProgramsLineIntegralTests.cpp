#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsLineIntegralTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CHalf;
using QV::Foundation::CLogCapture;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Math::CVector2;

constexpr int kSize = 8;

Image Picture() {
  return FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    return Pixel{(37 * x + 11 * y) % 256, 255 - 30 * y, (x * y * 9) % 256, 60 + 20 * x};
  });
}

// Structure tensors (xx, yy, xy) whose gradient direction turns across the image, a zero tensor and an
// isotropic one in the first row, rounded to half floats as the texture keeps them.
Image Tensors() {
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double angle = 0.45 * x - 0.3 * y;
      const double gx = std::cos(angle) * (0.5 + 0.1 * y);
      const double gy = std::sin(angle) * (0.5 + 0.1 * y);
      Color t{gx * gx, gy * gy, gx * gy, 1.0};
      if (y == 0 && x < 2) t = {0.0, 0.0, 0.0, 1.0};
      if (y == 0 && x == 2) t = {0.3, 0.3, 0.0, 1.0};
      for (double& v : t) v = CHalf::ToFloat(CHalf::FromFloat(static_cast<float>(v)));
      image.At(x, y) = t;
    }
  return image;
}

// The unit minor eigenvector as the program computes it, (0, 1) without a direction.
std::array<double, 2> Minor(const Color& t) {
  const double d = 0.5 * (t[0] - t[1]);
  const double r = std::sqrt(d * d + t[2] * t[2]);
  if (!(t[0] > -t[1]) || !(r > 0.0)) return {0.0, 1.0};
  const double n = r + std::abs(d);
  const std::array<double, 2> v = d < 0.0 ? std::array<double, 2>{-n, t[2]} : std::array<double, 2>{-t[2], n};
  const double length = std::hypot(v[0], v[1]);
  return {v[0] / length, v[1] / length};
}

struct sLineIntegralCase {
  std::vector<int> components;
  std::string expression;
  bool edgeMask;
  bool major;
  float saturation;
  bool fromTensor;
  float step;  // multiplies the reciprocal texture size
};

void PrintTo(const sLineIntegralCase& c, std::ostream* os) {
  *os << c.expression << (c.major ? ", major" : ", minor") << (c.fromTensor ? ", tensor" : ", direction")
      << (c.edgeMask ? ", edge mask" : "") << ", saturation " << c.saturation;
}

class LineIntegralVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sLineIntegralCase> {};

TEST_P(LineIntegralVariants, MatchesTheThreeTapModel) {
  const sLineIntegralCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateLineIntegralShader(program, c.components, c.expression, c.edgeMask, c.major, c.saturation,
                                            c.fromTensor, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(c.step / kSize, c.step / kSize));

  const Image picture = Picture();
  const Image tensors = Tensors();
  // The stored form: the minor direction packed into 8 bits as 0.5 d + 0.5.
  Image directions(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const auto d = Minor(tensors.Fetch(x, y));
      directions.At(x, y) = {FilterTests::Level(0.5 * d[0] + 0.5) / 255.0, FilterTests::Level(0.5 * d[1] + 0.5) / 255.0,
                             0.0, 1.0};
    }
  const Image edges = FilterTests::Bytes(kSize, kSize, [](int x, int y) {
    return Pixel{0, 0, 0, std::min(255, 30 * (x + y))};
  });
  std::vector<const ITexture2D*> inputs = {Upload(picture), c.fromTensor ? UploadHalf(tensors) : Upload(directions)};
  if (c.edgeMask) inputs.push_back(Upload(edges));
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, inputs, output, CRender::LinearTemplate());

  std::vector<int> selected;
  for (int channel = 0; channel < 4; ++channel)
    if (std::find(c.components.begin(), c.components.end(), channel) != c.components.end()) selected.push_back(channel);
  const auto model = [&](int x, int y) {
    std::array<double, 2> d;
    if (c.fromTensor) {
      d = Minor(tensors.Fetch(x, y));
    } else {
      const Color& packed = directions.Fetch(x, y);
      d = {2.0 * packed[0] - 1.0, 2.0 * packed[1] - 1.0};
    }
    if (c.major) d = {-d[1], d[0]};
    const double u = (x + 0.5) / kSize;
    const double v = (y + 0.5) / kSize;
    const double su = d[0] * c.step / kSize;
    const double sv = d[1] * c.step / kSize;
    const Color c0 = picture.Fetch(x, y);
    const Color c1 = picture.Linear(u - su, v - sv);
    const Color c2 = picture.Linear(u + su, v + sv);
    Color c3{};
    for (int k = 0; k < 4; ++k) c3[k] = 0.451863 * c0[k] + 0.274069 * (c1[k] + c2[k]);
    if (c.saturation != 1.0f && selected.size() >= 3 && selected[2] == 2) {
      const double s = c.saturation;
      const double w[3] = {(1 - s) * 0.299, (1 - s) * 0.587, (1 - s) * 0.114};
      const double r = c3[0], g = c3[1], b = c3[2];
      c3[0] = (w[0] + s) * r + w[1] * g + w[2] * b;
      c3[1] = w[0] * r + (w[1] + s) * g + w[2] * b;
      c3[2] = w[0] * r + w[1] * g + (w[2] + s) * b;
    }
    if (c.edgeMask)
      for (double& value : c3) value *= edges.Fetch(x, y)[3];
    // The expressions below put the smoothed channels back in their places.
    Color result{0.0, 0.0, 0.0, 1.0};
    if (selected.size() == 1) return Color{c3[selected[0]], c3[selected[0]], c3[selected[0]], c3[selected[0]]};
    for (int channel : selected) result[channel] = c3[channel];
    return result;
  };
  EXPECT_TRUE(Near(Read(output), model, 2));
}

INSTANTIATE_TEST_SUITE_P(Filter, LineIntegralVariants,
                         ::testing::Values(
                             // The painting renderer's three programs.
                             sLineIntegralCase{{3}, "vec4(c3)", false, false, 1.0f, true, 1.0f},
                             sLineIntegralCase{{0, 1, 2, 3}, "c3", false, false, 1.0f, true, 1.0f},
                             sLineIntegralCase{{3, 2, 1, 0, 0}, "c3", false, true, 1.0f, true, 1.6f},
                             // Saturation matrix, edge mask, stored directions, two channels.
                             sLineIntegralCase{{0, 1, 2}, "vec4(c3, 1.0)", false, false, 0.5f, true, 1.0f},
                             sLineIntegralCase{{0, 1, 2, 3}, "c3", true, false, 1.8f, false, 1.3f},
                             sLineIntegralCase{{1, 0}, "vec4(c3, 0.0, 1.0)", false, true, 0.0f, false, 1.0f}));

class CShaderProgramsLineIntegralTest : public FilterTests::FilterTest {};

// With no step set yet all three taps read the pixel: the weights sum to 1, so the image comes back.
TEST_F(CShaderProgramsLineIntegralTest, WithoutAStepTheImageComesBack) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateLineIntegralShader(program, {0, 1, 2, 3}, "c3", false, false, 1.0f, true, 4,
                                            EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const Image picture = Picture();
  ITexture2D* output = Blank(kSize, kSize);
  Draw(program, {Upload(picture), UploadHalf(Tensors())}, output, CRender::LinearTemplate());
  EXPECT_TRUE(Near(
      Read(output), [&](int x, int y) { return picture.Fetch(x, y); }, 1));
}

TEST_F(CShaderProgramsLineIntegralTest, TextsOfTheVariants) {
  struct sCase {
    std::vector<int> components;
    float saturation;
    bool fromTensor;
    bool edgeMask;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const sCase cases[] = {
      {{0, 1, 2, 3, 3},
       0.5f,
       true,
       false,
       {"uniform mediump sampler2D img1;", "    vec4 c0 = texture(img0, vTexture0);\n",
        "    vec4 c3 = (0.451863 * c0) + (0.274069 * (c1 + c2));\n", "vec2 structureTensorToMinorEigenvector(",
        "    c3.rgb = vec3(dot(c3.rgb, "},
       {"img2"}},
      {{0, 1},
       0.5f,
       false,
       true,
       {"uniform lowp sampler2D img1;", "uniform lowp sampler2D img2;",
        "    vec2 c1 = texture(img0, vTexture0 - "
        "eigenvector).rg;\n",
        "    float edge = texture(img2, vTexture0).a;\n", "    c3 *= edge;\n"},
       {"structureTensorToMinorEigenvector", "c3.rgb = "}},
      {{0, 1, 2}, 0.5f, true, false, {"    vec3 c0 = texture(img0, vTexture0).rgb;\n", "c3.rgb = "}, {}},
      {{0, 1, 2}, 1.0f, true, false, {"vec3 c3"}, {"c3.rgb = "}},
  };
  for (const sCase& c : cases) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateLineIntegralShader(program, c.components, "vec4(1.0)", c.edgeMask, false, c.saturation,
                                              c.fromTensor, 4, EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    for (const std::string& piece : c.present) EXPECT_NE(FragmentText().find(piece), std::string::npos) << piece;
    for (const std::string& piece : c.absent) EXPECT_EQ(FragmentText().find(piece), std::string::npos) << piece;
  }
  // Reordered and repeated lists make the same program.
  IShaderProgram* a = nullptr;
  IShaderProgram* b = nullptr;
  CShaderPrograms::CreateLineIntegralShader(a, {3, 0, 1, 2}, "c3", false, true, 1.0f, true, 4, EShaderPrecision::Highp);
  const std::string first = FragmentText();
  CShaderPrograms::CreateLineIntegralShader(b, {0, 1, 2, 3}, "c3", false, true, 1.0f, true, 4, EShaderPrecision::Highp);
  Keep(a);
  Keep(b);
  EXPECT_EQ(FragmentText(), first);
  EXPECT_NE(first.find("readMajorEigenvector(img1, vTexture0)"), std::string::npos);
}

TEST_F(CShaderProgramsLineIntegralTest, ListWithoutAChannelIsRefused) {
  CLogCapture log;
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateLineIntegralShader(program, {7}, "c3", false, false, 1.0f, true, 4, EShaderPrecision::Highp);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(log.Count("selects no channel"), 1);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsLineIntegralTest, AFilledSlotIsLeftAlone) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateLineIntegralShader(program, {3}, "vec4(c3)", false, false, 1.0f, true, 4,
                                            EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  ASSERT_NE(UniformValue<CVector2<float>>(program, "uInvTextureDimensions"), nullptr);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.5f, 0.25f));
  IShaderProgram* slot = program;
  const int asked = ProgramsAsked();
  CShaderPrograms::CreateLineIntegralShader(slot, {0, 1, 2, 3}, "c3", true, true, 0.5f, false, 4,
                                            EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  EXPECT_EQ(UniformValue<CVector2<float>>(program, "uInvTextureDimensions")->y, 0.25f);
}

}  // namespace CShaderProgramsLineIntegralTests
}  // namespace QV::Shaders
