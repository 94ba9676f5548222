#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsBloomTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;

constexpr int kWidth = 11;
constexpr int kHeight = 9;

// The Gaussian density of standard deviation sigma at whole texels, trimmed where the bell is not above
// 1e-5, at most n taps; index h is the centre.
std::vector<double> Density(double sigma, int n) {
  std::vector<double> w;
  for (int i = -(n / 2); i <= n / 2; ++i) {
    const double bell = std::exp(-i * i / (2.0 * sigma * sigma));
    if (bell > 1e-5) w.push_back(bell / (sigma * std::sqrt(2.0 * M_PI)));
  }
  return w;
}

// A dim picture with a few bright spots, so that the bloom stays mostly below 1.
Image Picture() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    const bool spot = (x == 5 && y == 4) || (x == 1 && y == 7);
    return Pixel{spot ? 200 : (7 * x + 3 * y) % 40, spot ? 120 : (5 * x * y) % 50, 30, spot ? 250 : 20 + x};
  });
}

// The target the second pass blends into.
Image Target() {
  return FilterTests::Bytes(kWidth, kHeight, [](int x, int y) {
    const int v = (23 * x + 41 * y) % 256;
    return Pixel{v, 255 - v, (x % 2) * 255, 128};
  });
}

class CShaderProgramsBloomTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Bloom(double size, double factor, bool vertical, int channel, EBloomMixOn mixOn, int varyings = 8) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateBloomShader(program, size, factor, vertical, channel, mixOn, EShaderPrecision::Highp,
                                       varyings, EShaderPrecision::Highp);
    return program == nullptr ? nullptr : Keep(program);
  }
  bool Fetch() const { return m_device->ShaderFramebufferFetch(); }
};

struct sBloomCase {
  double size;
  double factor;
  int channel;
  EBloomMixOn mixOn;
  float strength;
  int varyings;
};

class BloomCases : public CShaderProgramsBloomTest, public ::testing::WithParamInterface<sBloomCase> {};

// Both passes against the model: the two blurs in a half-float texture, then the blend into the target.
TEST_P(BloomCases, MatchesTheModel) {
  const sBloomCase c = GetParam();
  if (!Fetch()) GTEST_SKIP() << "no framebuffer fetch on this device";
  IShaderProgram* first = Bloom(c.size, c.factor, true, c.channel, c.mixOn, c.varyings);
  IShaderProgram* second = Bloom(c.size, c.factor, false, c.channel, c.mixOn, c.varyings);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->Uniform1f("uInvTextureDimension", 1.0f / kHeight);
  second->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
  if (c.mixOn == EBloomMixOn::Strength) second->Uniform1f("uStrength", c.strength);
  const Image picture = Picture();
  const Image target = Target();
  ITexture2D* middle = Texture(kWidth, kHeight, EPixelFormat::RGBA16F);
  Draw(first, {Upload(picture)}, middle, CRender::NearestTemplate());
  ITexture2D* output = Upload(target);
  Draw(second, {middle}, output, CRender::NearestTemplate(), false);

  const double s = 0.5 * c.size;
  const int n = static_cast<int>(std::ceil(c.size * c.factor)) | 1;
  const std::vector<double> a = Density(0.089442719099992 * s, n);
  const std::vector<double> b = Density(0.24 * s, n);
  const auto blur = [](const std::vector<double>& w, const std::function<double(int)>& at) {
    const int h = static_cast<int>(w.size()) / 2;
    double sum = 0.0;
    for (int i = -h; i <= h; ++i) sum += w[static_cast<std::size_t>(i + h)] * at(i);
    return sum;
  };
  const auto vertical = [&](const std::vector<double>& w, int x, int y) {
    return blur(w, [&](int i) { return picture.Fetch(x, y + i)[c.channel]; });
  };
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        const double va = blur(a, [&](int i) { return vertical(a, std::clamp(x + i, 0, kWidth - 1), y); });
        const double vb = blur(b, [&](int i) { return vertical(b, std::clamp(x + i, 0, kWidth - 1), y); });
        const double bloom = 0.0174 * s * s * va + 0.192 * s * s * vb;
        const double d = target.Fetch(x, y)[c.channel];
        const double t = c.mixOn == EBloomMixOn::Target ? d
                         : c.mixOn == EBloomMixOn::Bloom ? std::clamp(bloom, 0.0, 1.0)
                                                         : static_cast<double>(c.strength);
        const double value = std::clamp(d + (bloom - d) * t, 0.0, 1.0);
        return Color{value, value, value, value};
      },
      1));
}

INSTANTIATE_TEST_SUITE_P(Filter, BloomCases,
                         ::testing::Values(sBloomCase{8.0, 2.0, 0, EBloomMixOn::Strength, 1.0f, 8},
                                           sBloomCase{8.0, 2.0, 1, EBloomMixOn::Target, 0.0f, 3},
                                           sBloomCase{6.0, 0.5, 3, EBloomMixOn::Bloom, 0.0f, 8},
                                           sBloomCase{10.0, 3.0, 2, EBloomMixOn::Strength, 0.4f, 4},
                                           sBloomCase{1.0, 1.0, 0, EBloomMixOn::Strength, 0.0f, 8}));

TEST_F(CShaderProgramsBloomTest, KernelsAndTexts) {
  // size x factor of 1: a single tap per kernel and no neighbour read.
  ASSERT_NE(Bloom(1.0, 1.0, true, 2, EBloomMixOn::Strength), nullptr);
  EXPECT_EQ(FragmentText().find("c1"), std::string::npos) << FragmentText();
  EXPECT_NE(FragmentText().find("    float c0 = texture(img0, vTexture0).b;\n"), std::string::npos) << FragmentText();
  EXPECT_NE(FragmentText().find("    v.r = (8.92062 * c0);\n    v.g = (3.32452 * c0);\n"), std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("    fragColor = vec4(v, 0.0, 0.0);\n"), std::string::npos);
  // Kernel B is the longer one: with s = 4, A keeps 3 taps and B 9.
  ASSERT_NE(Bloom(8.0, 2.0, true, 0, EBloomMixOn::Strength), nullptr);
  EXPECT_NE(FragmentText().find("c8"), std::string::npos);
  EXPECT_EQ(FragmentText().find("c9"), std::string::npos);
  EXPECT_NE(FragmentText().find("    v.r = (1.11508 * c0) + (0.0224307 * (c1 + c2));\n"), std::string::npos)
      << FragmentText();
  if (!Fetch()) GTEST_SKIP() << "no framebuffer fetch on this device";
  IShaderProgram* strength = Bloom(8.0, 2.0, false, 1, EBloomMixOn::Strength);
  ASSERT_NE(strength, nullptr);
  EXPECT_NE(FragmentText().find("    float bloom = dot(v, vec2(0.2784, 3.072));\n"), std::string::npos)
      << FragmentText();
  EXPECT_NE(FragmentText().find("    bloom = mix(fragColor.g, bloom, uStrength);\n"), std::string::npos);
  ASSERT_NE(UniformValue<float>(strength, "uStrength"), nullptr);
  EXPECT_EQ(*UniformValue<float>(strength, "uStrength"), 1.0f);
  EXPECT_EQ(*UniformValue<float>(strength, "uInvTextureDimension"), 0.0f);
  IShaderProgram* target = Bloom(8.0, 2.0, false, 3, EBloomMixOn::Target);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(FragmentText().find("uStrength"), std::string::npos);
  EXPECT_NE(FragmentText().find("    bloom = mix(fragColor.a, bloom, fragColor.a);\n"), std::string::npos);
}

TEST_F(CShaderProgramsBloomTest, RefusalsAndAFilledSlot) {
  CLogCapture log;
  const int asked = ProgramsAsked();
  EXPECT_EQ(Bloom(0.0, 2.0, true, 0, EBloomMixOn::Target), nullptr);
  EXPECT_EQ(Bloom(4.0, -1.0, true, 0, EBloomMixOn::Target), nullptr);
  EXPECT_EQ(Bloom(std::nan(""), 1.0, true, 0, EBloomMixOn::Target), nullptr);
  EXPECT_EQ(Bloom(4.0, 2.0, true, 4, EBloomMixOn::Target), nullptr);
  EXPECT_EQ(Bloom(4.0, 2.0, false, 0, static_cast<EBloomMixOn>(3)), nullptr);
  EXPECT_EQ(log.Count("no program"), 5);
  EXPECT_EQ(ProgramsAsked(), asked);
  IShaderProgram* program = Bloom(4.0, 2.0, true, 0, EBloomMixOn::Target);
  ASSERT_NE(program, nullptr);
  IShaderProgram* slot = program;
  CShaderPrograms::CreateBloomShader(slot, 2.0, 2.0, false, 1, EBloomMixOn::Bloom, EShaderPrecision::Highp, 8,
                                     EShaderPrecision::Highp);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked + 1);
}

}  // namespace CShaderProgramsBloomTests
}  // namespace QV::Shaders
