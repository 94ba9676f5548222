#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsStreamlineSmoothingTests {

using FilterTests::Color;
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
    return Pixel{(37 * x + 11 * y) % 256, 250 - 28 * y, (x * y * 9) % 240, 60 + 20 * x};
  });
}
// A structure tensor (E, G, F) whose minor eigenvector is horizontal: the gradient is vertical.
Image HorizontalFlowTensor() {
  Image image(kSize, kSize);
  for (Color& c : image.texels) c = {0.0, 1.0, 0.0, 1.0};
  return image;
}

class CShaderProgramsStreamlineSmoothingTest : public FilterTests::FilterTest {
public:
  Image Run(IShaderProgram* program, const ITexture2D* image, const ITexture2D* flow) {
    ITexture2D* target = Blank(kSize, kSize);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    Draw(program, {image, flow}, target, CRender::NearestTemplate());
    return Read(target);
  }
  IShaderProgram* Optimized(int size, bool adaptive, bool exposure, const std::vector<int>& components,
                            const std::string& output, EGrayType grey, bool tensor, bool minor = true) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGPU4OptimizedStreamlineIntegration(
        program, 1.0, size, 1.0, 1, adaptive, 1.0f, exposure, components, output, grey, EColorSpace::SRGB, false,
        false, EIlluminant::D65, tensor, minor, 4, EShaderPrecision::Mediump, EShaderPrecision::Highp);
    return program;
  }
};

// Along a straight horizontal flow every step is one texel, so both forms of the walk take the samples
// u = 1 ... half - 1 texels either side with weights exp(-u^2 / (2 sigma^2)), the pixel itself with 1.
TEST_F(CShaderProgramsStreamlineSmoothingTest, ReferenceWalkMatchesTheModel) {
  const Image picture = Picture();
  ITexture2D* image = Upload(picture);
  ITexture2D* tensor = UploadHalf(HorizontalFlowTensor());
  struct Case {
    double sigma;
    bool adaptive;
  };
  for (const Case& c : {Case{2.0, false}, Case{2.0, true}, Case{1.0, false}, Case{0.6, true}}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateGPU4ReferenceStreamlineIntegration(program, c.sigma, c.adaptive, 4, EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    const int half = (static_cast<int>(std::ceil(4.0 * c.sigma)) | 1) / 2;
    EXPECT_TRUE(Near(Run(program, image, tensor),
                     [&](int x, int y) {
                       Color sum = picture.Fetch(x, y);
                       double total = 1.0;
                       for (int u = 1; u < half; ++u) {
                         const double w = std::exp(-u * u / (2.0 * c.sigma * c.sigma));
                         total += 2.0 * w;
                         for (int k = 0; k < 4; ++k) sum[k] += w * (picture.Fetch(x - u, y)[k] + picture.Fetch(x + u, y)[k]);
                       }
                       for (double& v : sum) v /= total;
                       return sum;
                     },
                     1))
        << "sigma " << c.sigma << (c.adaptive ? " adaptive" : "");
  }
}

TEST_F(CShaderProgramsStreamlineSmoothingTest, ReferenceText) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGPU4ReferenceStreamlineIntegration(program, 2.0, false, 4, EShaderPrecision::Highp);
  ASSERT_NE(Keep(program), nullptr);
  const std::string& text = FragmentText();
  EXPECT_NE(text.find("    bool adaptive = false;\n"), std::string::npos);
  EXPECT_NE(text.find("    float sign = -1.0;\n"), std::string::npos) << "backwards first";
  EXPECT_NE(text.find("float dr = " + QV::Graphics::CSource::FormatFloat(4.0f / 3.14159265f) + ";"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("if (u >= 4.0) break;"), std::string::npos);
  EXPECT_NE(text.find("for (float kk = 0.0; kk < 100.0; kk += 1.0)"), std::string::npos);
  EXPECT_NE(text.find("return exp2(-d * d * " + QV::Graphics::CSource::FormatFloat(0.721347511f / 4.0f) + ");"),
            std::string::npos);
  const auto* step = UniformValue<CVector2<float>>(program, "uInvTextureDimensions");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(*step, CVector2<float>(0.0f, 0.0f));
}

// Stripes across the flow are smoothed, stripes along it stay; the exposure starts at 1 and changes nothing.
TEST_F(CShaderProgramsStreamlineSmoothingTest, OptimizedSmoothsAlongTheFlowOnly) {
  const Image across = FilterTests::Bytes(kSize, kSize, [](int x, int) {
    return x % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
  });
  const Image along = FilterTests::Bytes(kSize, kSize, [](int, int y) {
    return y % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
  });
  ITexture2D* tensor = UploadHalf(HorizontalFlowTensor());
  for (bool adaptive : {false, true}) {
    IShaderProgram* program = Keep(Optimized(5, adaptive, true, {0, 1, 2, 3}, "v", EGrayType::None, true));
    ASSERT_NE(program, nullptr);
    const auto* exposure = UniformValue<float>(program, "uExposure");
    ASSERT_NE(exposure, nullptr);
    EXPECT_EQ(*exposure, 1.0f);
    const Image smoothed = Run(program, Upload(across), tensor);
    const Image kept = Run(program, Upload(along), tensor);
    for (int y = 0; y < kSize; ++y)
      for (int x = 2; x < kSize - 2; ++x) {
        EXPECT_GT(FilterTests::Level(smoothed.Fetch(x, y)[0]), 60) << x << ", " << y;
        EXPECT_LT(FilterTests::Level(smoothed.Fetch(x, y)[0]), 195) << x << ", " << y;
        EXPECT_NEAR(FilterTests::Level(kept.Fetch(x, y)[0]), y % 2 == 0 ? 255 : 0, 1) << x << ", " << y;
      }
  }
}

// With exactly rgb the grey of the result is available as a; here it goes to alpha, on a flat image.
TEST_F(CShaderProgramsStreamlineSmoothingTest, OptimizedGreyOutput) {
  const Pixel flat{200, 100, 40, 255};
  ITexture2D* image = Upload(FilterTests::Bytes(kSize, kSize, [&](int, int) { return flat; }));
  IShaderProgram* program = Keep(Optimized(3, false, false, {0, 1, 2}, "vec4(v, a)", EGrayType::Luma, true));
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(Occurrences(FragmentText(), "uExposure"), 0);
  EXPECT_TRUE(Near(Run(program, image, UploadHalf(HorizontalFlowTensor())),
                   [&](int, int) {
                     const double r = flat[0] / 255.0, g = flat[1] / 255.0, b = flat[2] / 255.0;
                     return Color{r, g, b, 0.299 * r + 0.587 * g + 0.114 * b};
                   },
                   1));
  // Four channels compute no grey, whatever the grey type.
  ASSERT_NE(Keep(Optimized(3, false, false, {0, 1, 2, 3}, "v", EGrayType::Luma, false)), nullptr);
  EXPECT_EQ(Occurrences(FragmentText(), "float a"), 0);
}

TEST_F(CShaderProgramsStreamlineSmoothingTest, EveryAcceptedVariantCompiles) {
  for (bool adaptive : {false, true})
    for (bool tensor : {false, true})
      for (bool minor : {false, true})
        for (int size : {3, 7}) {
          EXPECT_NE(Keep(Optimized(size, adaptive, true, {0}, "vec4(v)", EGrayType::Luma, tensor, minor)), nullptr);
          EXPECT_NE(Keep(Optimized(size, adaptive, false, {0, 1, 2}, "vec4(v, a)", EGrayType::NonlinearLuminance,
                                   tensor, minor)),
                    nullptr);
          EXPECT_NE(Keep(Optimized(size, adaptive, true, {0, 1, 2, 3}, "v", EGrayType::None, tensor, minor)), nullptr);
        }
  for (double sigma : {0.2, 1.0, 3.5})
    for (bool adaptive : {false, true})
      for (EShaderPrecision precision : {EShaderPrecision::Mediump, EShaderPrecision::Highp}) {
        IShaderProgram* program = nullptr;
        CShaderPrograms::CreateGPU4ReferenceStreamlineIntegration(program, sigma, adaptive, 4, precision);
        EXPECT_NE(Keep(program), nullptr) << sigma;
      }
}

TEST_F(CShaderProgramsStreamlineSmoothingTest, UnusableArgumentsAreRefused) {
  CLogCapture log;
  const int before = ProgramsAsked();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateGPU4ReferenceStreamlineIntegration(program, 0.0, false, 4, EShaderPrecision::Highp);
  CShaderPrograms::CreateGPU4ReferenceStreamlineIntegration(program, -1.0, true, 4, EShaderPrecision::Highp);
  EXPECT_EQ(Optimized(4, false, false, {0}, "vec4(v)", EGrayType::None, false), nullptr);
  EXPECT_EQ(Optimized(3, false, false, {0}, "", EGrayType::None, false), nullptr);
  EXPECT_EQ(Optimized(3, false, false, {0, 1, 2}, "vec4(v, a)", EGrayType::DecodedAlpha, false), nullptr);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(ProgramsAsked(), before);
  EXPECT_GE(log.Lines().size(), 5u);
}

}  // namespace CShaderProgramsStreamlineSmoothingTests
}  // namespace QV::Shaders
