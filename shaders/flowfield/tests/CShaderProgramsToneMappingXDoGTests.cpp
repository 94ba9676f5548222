#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "math/CFilter.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/flowfield/QVVariance.h"
#include "shaders/testsupport/GPUEvaluation.h"
#include "shaders/testsupport/ShaderImageTest.h"

namespace QV::Shaders {
namespace CShaderProgramsToneMappingXDoGTests {

using QV::Foundation::CLogCapture;
using QV::Graphics::EDataType;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ETextureUnitType;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using QV::Graphics::IVertexBuffer;
using QV::Math::CVector2;

using Pixel = std::array<int, 4>;

constexpr int kWidth = 12;
constexpr int kHeight = 3;
// One row of values across the image; every row is the same, so the filter across x sees a profile with
// dark and bright edges of several heights.
constexpr int kRow[kWidth] = {30, 30, 30, 30, 200, 200, 60, 60, 220, 90, 90, 90};

// The tone-mapping programs on the real device over tiny RGBA8 images: img0 the image, img1 a packed minor
// eigenvector field.
class CToneMappingXDoGTest : public QV::Testing::ShaderImageTest {
 protected:
  // The test image: the row profile in alpha and, mixed with fixed offsets, in the colour channels.
  ITexture2D* Image() {
    return Texture(kWidth, kHeight, [](int x, int) {
      return Pixel{kRow[x] / 2 + 20, 255 - kRow[x], kRow[(x + 3) % kWidth], kRow[x]};
    });
  }
  // Minor eigenvector (0, 1) packed: the major one, and so the filter, runs along x.
  ITexture2D* VerticalFlow() {
    return Texture(kWidth, kHeight, [](int, int) { return Pixel{128, 255, 0, 255}; });
  }
  ITexture2D* Draw(IShaderProgram* program, ITexture2D* image, ITexture2D* flow) {
    ITexture2D* output = Texture(kWidth, kHeight, [](int, int) { return Pixel{0, 0, 0, 0}; });
    QV::Graphics::sRenderPassDescriptor descriptor;
    descriptor.clearColorAttachment = true;
    descriptor.colorTexture = output;
    m_device->BeginRenderPass(descriptor);
    m_device->Bind(0, image, CRender::NearestTemplate(), ETextureUnitType::Fragment);
    if (flow != nullptr) m_device->Bind(1, flow, CRender::NearestTemplate(), ETextureUnitType::Fragment);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
    m_device->Draw(program, m_quad, QV::Graphics::EMode::TriangleStrip);
    return output;
  }
  std::vector<Pixel> Read(const ITexture2D* texture) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(4 * kWidth * kHeight));
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, 0, 0, kWidth, kHeight, rgba.data()));
    std::vector<Pixel> pixels(static_cast<std::size_t>(kWidth * kHeight));
    for (std::size_t i = 0; i < pixels.size(); ++i)
      for (std::size_t c = 0; c < 4; ++c) pixels[i][c] = rgba[4 * i + c];
    return pixels;
  }
  IShaderProgram* Keep(IShaderProgram* program) {
    if (program != nullptr) m_programs.push_back(program);
    return program;
  }

  struct Options {
    int n = 5;
    float p = 2.0f;
    std::vector<int> process = {3};
    std::vector<int> keep = {0, 1, 2};
    std::string output = "vec4(c0.rgb, difference)";
    float colorMatrixStrength = 1.0f;
    bool darkenBrighten = true;
    bool mixToSource = false;
    bool structureTensor = false;
    EGrayType grayType = EGrayType::None;
    EColorSpace colorSpace = EColorSpace::SRGB;
    EShaderPrecision precision = EShaderPrecision::Highp;
    EEVSamplingStepSize step = EEVSamplingStepSize::Eigenvector;
  };
  IShaderProgram* FlowField(const Options& o, const CVariance& variance = CVariance()) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateToneMappingFlowFieldXDoGShader(program, 1.0, 1.6, o.n, 1.0, o.p, o.process, o.keep, o.output,
                                                          o.colorMatrixStrength, o.darkenBrighten, o.mixToSource,
                                                          variance, o.structureTensor, o.grayType, o.colorSpace, false,
                                                          false, EIlluminant::D65, 8, o.precision, o.step);
    return Keep(program);
  }

};

// The renderer's alpha configuration against a CPU model of the filter: the sharpened DoG along x with the
// edge clamped, darkening kept at half strength and brightening in full, colour carried through.
TEST_F(CToneMappingXDoGTest, AlphaToneMappingMatchesTheCPUModel) {
  Options o;
  IShaderProgram* program = FlowField(o);
  ASSERT_NE(program, nullptr);
  program->Uniform2f("uDarkenBrightenStrength", CVector2<float>(0.5f, 1.0f));
  ITexture2D* image = Image();
  const std::vector<Pixel> out = Read(Draw(program, image, VerticalFlow()));

  std::vector<double> narrow, wide;
  QV::Math::CDiscreteGaussianFilter::Coefficients1D(1.0, o.n, 1.0, 0, -1.0, true, narrow);
  QV::Math::CDiscreteGaussianFilter::Coefficients1D(1.6, o.n, 1.0, 0, -1.0, true, wide);
  ASSERT_EQ(narrow.size(), 5u);
  ASSERT_EQ(wide.size(), 5u);
  const int c = o.n / 2;
  for (int x = 0; x < kWidth; ++x) {
    double filtered = 0.0;
    for (int i = 0; i < o.n; ++i) {
      const int at = std::clamp(x + i - c, 0, kWidth - 1);
      filtered += ((1.0 + o.p) * narrow[i] - o.p * wide[i]) * kRow[at] / 255.0;
    }
    const double source = kRow[x] / 255.0;
    const double delta = filtered - source;
    const double expected = std::clamp(source + (delta < 0.0 ? 0.5 : 1.0) * delta, 0.0, 1.0) * 255.0;
    for (int y = 0; y < kHeight; ++y) {
      const Pixel& pixel = out[static_cast<std::size_t>(y * kWidth + x)];
      EXPECT_NEAR(pixel[3], expected, 1.5) << "x " << x << " y " << y;
      EXPECT_EQ(pixel[0], kRow[x] / 2 + 20) << "x " << x;
      EXPECT_EQ(pixel[1], 255 - kRow[x]) << "x " << x;
    }
  }
  // The profile has real edges: the model is not the source.
  double change = 0.0;
  for (int x = 0; x < kWidth; ++x) change += std::abs(out[static_cast<std::size_t>(x)][3] - kRow[x]);
  EXPECT_GT(change, 50.0);
}

// Strengths (0, 0) take back every change, darkening and brightening alike: the source comes out.
TEST_F(CToneMappingXDoGTest, NoDarkeningOrBrighteningReturnsTheSource) {
  struct Case {
    const char* name;
    std::vector<int> process;
    std::vector<int> keep;
    std::string output;
  };
  const Case cases[] = {
      {"all channels", {0, 1, 2, 3}, {}, "difference"},
      {"alpha", {3}, {0, 1, 2}, "vec4(c0.rgb, difference)"},
      {"colour", {0, 1, 2}, {3}, "vec4(difference, c0.a)"},
  };
  ITexture2D* image = Image();
  ITexture2D* flow = VerticalFlow();
  for (const Case& k : cases) {
    Options o;
    o.n = 7;
    o.p = 20.0f;
    o.process = k.process;
    o.keep = k.keep;
    o.output = k.output;
    IShaderProgram* program = FlowField(o);
    ASSERT_NE(program, nullptr) << k.name;
    program->Uniform2f("uDarkenBrightenStrength", CVector2<float>(0.0f, 0.0f));
    const std::vector<Pixel> out = Read(Draw(program, image, flow));
    for (int x = 0; x < kWidth; ++x) {
      const Pixel source{kRow[x] / 2 + 20, 255 - kRow[x], kRow[(x + 3) % kWidth], kRow[x]};
      for (int ch = 0; ch < 4; ++ch)
        EXPECT_NEAR(out[static_cast<std::size_t>(x)][ch], source[ch], 1) << k.name << " x " << x;
    }
  }
}

TEST_F(CToneMappingXDoGTest, EveryFlowFieldVariantBuilds) {
  struct Channels {
    std::vector<int> process;
    std::vector<int> keep;
    std::string output;
  };
  const Channels channels[] = {
      {{0, 1, 2, 3}, {}, "difference"},
      {{3}, {0, 1, 2}, "vec4(c0.rgb, difference)"},
      {{0, 1, 2}, {3}, "vec4(difference, c0.a)"},
      {{0, 1, 2}, {}, "vec4(difference, a)"},
  };
  CVariance variance;
  variance.m_components = {3};
  int index = 0;
  for (const Channels& ch : channels)
    for (int n : {3, 5})
      for (bool mask : {false, true})
        for (int flags = 0; flags < 4; ++flags) {
          ++index;
          Options o;
          o.n = n;
          o.process = ch.process;
          o.keep = ch.keep;
          o.output = ch.output;
          o.darkenBrighten = (flags & 1) != 0;
          o.mixToSource = (flags & 2) != 0;
          o.colorMatrixStrength = flags == 3 ? 1.0f : 0.5f;
          o.structureTensor = (index % 2) == 0;
          o.step = index % 3 == 0 ? EEVSamplingStepSize::UnitStep : EEVSamplingStepSize::Eigenvector;
          o.grayType = ch.output.find(", a)") != std::string::npos
                           ? static_cast<EGrayType>(index % 5)
                           : (index % 2 == 0 ? EGrayType::None : EGrayType::Luma);
          o.colorSpace = index % 4 == 0 ? EColorSpace::DisplayP3 : EColorSpace::SRGB;
          o.precision = index % 3 == 1 ? EShaderPrecision::Mediump : EShaderPrecision::Highp;
          variance.m_enable = mask;
          EXPECT_NE(FlowField(o, variance), nullptr)
              << "process " << ch.output << " n " << n << " mask " << mask << " flags " << flags;
        }
}

TEST_F(CToneMappingXDoGTest, EveryIsotropicVariantBuilds) {
  for (int n : {1, 3, 9, 15})
    for (bool vertical : {false, true})
      for (int varyings : {1, 4, 16}) {
        IShaderProgram* all = nullptr;
        CShaderPrograms::CreateToneMappingIsotropicXDoGShader(all, 1.0, 1.6, n, 1.0, 20.0f, vertical, {0, 1, 2, 3}, {},
                                                              "difference", varyings, EShaderPrecision::Mediump,
                                                              EShaderPrecision::Highp);
        EXPECT_NE(Keep(all), nullptr) << "n " << n << " vertical " << vertical << " varyings " << varyings;
        IShaderProgram* alpha = nullptr;
        CShaderPrograms::CreateToneMappingIsotropicXDoGShader(alpha, 2.0, 1.6, n, 0.5, 0.0f, vertical, {3}, {0, 1, 2},
                                                              "vec4(c0.rgb, difference)", varyings,
                                                              EShaderPrecision::Lowp, EShaderPrecision::Mediump);
        EXPECT_NE(Keep(alpha), nullptr) << "n " << n << " vertical " << vertical << " varyings " << varyings;
      }
}

// The isotropic pass along x with p = 0 is the narrow Gaussian: a constant image stays constant, and a
// heavily sharpened kernel of nine taps (trimmed first) still leaves a constant image alone.
TEST_F(CToneMappingXDoGTest, IsotropicPassKeepsAConstantImage) {
  ITexture2D* image = Texture(kWidth, kHeight, [](int, int) { return Pixel{100, 150, 200, 250}; });
  for (float p : {0.0f, 20.0f}) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateToneMappingIsotropicXDoGShader(program, 1.0, 1.6, 9, 1.0, p, false, {0, 1, 2, 3}, {},
                                                          "difference", 8, EShaderPrecision::Highp,
                                                          EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    program->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
    const std::vector<Pixel> out = Read(Draw(program, image, nullptr));
    for (const Pixel& pixel : out) {
      EXPECT_NEAR(pixel[0], 100, 1) << "p " << p;
      EXPECT_NEAR(pixel[3], 250, 1) << "p " << p;
    }
  }
}

// The isotropic pass along x against a CPU model of the same kernel, outer taps below 1 % of the centre
// weight dropped in pairs.
TEST_F(CToneMappingXDoGTest, IsotropicPassMatchesTheCPUModel) {
  for (float p : {2.0f, 20.0f}) {
    const auto weights = [&](int n) {
      std::vector<double> narrow, wide, d;
      QV::Math::CDiscreteGaussianFilter::Coefficients1D(1.0, n, 1.0, 0, -1.0, true, narrow);
      QV::Math::CDiscreteGaussianFilter::Coefficients1D(1.6, n, 1.0, 0, -1.0, true, wide);
      for (std::size_t i = 0; i < narrow.size(); ++i) d.push_back((1.0 + p) * narrow[i] - p * wide[i]);
      return d;
    };
    int n = 15;
    std::vector<double> d = weights(n);
    ASSERT_EQ(d.size(), 15u);
    int i = 0;
    while (i < n / 2 && std::abs(d[static_cast<std::size_t>(i)]) < 0.01 * d[7]) ++i;
    if (i > 0) {
      n -= 2 * i;
      d = weights(n);
    }
    // Fifteen taps reach far beyond the narrow Gaussian: the kernel is trimmed.
    EXPECT_LT(n, 15) << "p " << p;
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateToneMappingIsotropicXDoGShader(program, 1.0, 1.6, 15, 1.0, p, false, {3}, {0, 1, 2},
                                                          "vec4(c0.rgb, difference)", 4, EShaderPrecision::Highp,
                                                          EShaderPrecision::Highp);
    ASSERT_NE(Keep(program), nullptr);
    program->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
    const std::vector<Pixel> out = Read(Draw(program, Image(), nullptr));
    const int c = n / 2;
    for (int x = 0; x < kWidth; ++x) {
      double filtered = 0.0;
      for (int t = 0; t < n; ++t)
        filtered += d[static_cast<std::size_t>(t)] * kRow[std::clamp(x + t - c, 0, kWidth - 1)];
      EXPECT_NEAR(out[static_cast<std::size_t>(kWidth + x)][3], std::clamp(filtered, 0.0, 255.0), 1.5)
          << "p " << p << " x " << x << " taps " << n;
    }
  }
}

TEST_F(CToneMappingXDoGTest, RefusedRequestsLeaveTheSlotEmpty) {
  CLogCapture capture;
  struct Case {
    const char* name;
    Options options;
  };
  std::vector<Case> cases;
  for (int n : {4, 1, -3, 0}) {
    Options o;
    o.n = n;
    cases.push_back({"even, short or negative size", o});
  }
  {
    Options o;
    o.process = {};
    cases.push_back({"no processed channel", o});
  }
  {
    Options o;
    o.output = "";
    cases.push_back({"no output", o});
  }
  for (int gray : {6, 8, 5, -1, 12}) {
    Options o;
    o.grayType = static_cast<EGrayType>(gray);
    cases.push_back({"grey type", o});
  }
  {
    Options o;
    o.colorSpace = static_cast<EColorSpace>(3);
    cases.push_back({"colour space", o});
  }
  {
    Options o;
    o.precision = static_cast<EShaderPrecision>(5);
    cases.push_back({"precision", o});
  }
  for (const Case& c : cases) EXPECT_EQ(FlowField(c.options), nullptr) << c.name;
  CVariance broken;
  broken.m_enable = true;  // on without channels: no text
  EXPECT_EQ(FlowField(Options(), broken), nullptr);

  for (int n : {0, 2, -1}) {
    IShaderProgram* slot = nullptr;
    CShaderPrograms::CreateToneMappingIsotropicXDoGShader(slot, 1.0, 1.6, n, 1.0, 1.0f, false, {3}, {},
                                                          "vec4(difference)", 8, EShaderPrecision::Highp,
                                                          EShaderPrecision::Highp);
    EXPECT_EQ(slot, nullptr) << "isotropic n " << n;
  }
  EXPECT_GE(capture.Lines().size(), cases.size() + 4);

  // A filled slot is kept as it is.
  IShaderProgram* first = FlowField(Options());
  ASSERT_NE(first, nullptr);
  IShaderProgram* slot = first;
  CShaderPrograms::CreateToneMappingFlowFieldXDoGShader(slot, 1.0, 1.6, 7, 1.0, 1.0f, {0, 1, 2, 3}, {}, "difference",
                                                        1.0f, false, false, CVariance(), false, EGrayType::None,
                                                        EColorSpace::SRGB, false, false, EIlluminant::D65, 8,
                                                        EShaderPrecision::Highp, EEVSamplingStepSize::Eigenvector);
  EXPECT_EQ(slot, first);
  CShaderPrograms::CreateToneMappingIsotropicXDoGShader(slot, 1.0, 1.6, 5, 1.0, 1.0f, false, {3}, {},
                                                        "vec4(difference)", 8, EShaderPrecision::Highp,
                                                        EShaderPrecision::Highp);
  EXPECT_EQ(slot, first);
}

// ---- The tone mapping from a derived value ----

struct FromOptions {
  int n = 5;
  float p = 2.0f;
  std::vector<int> channels = {0, 1, 2, 3};
  EToneMappingInputAlpha input = EToneMappingInputAlpha::FromColor;
  EToneMappingOutputAlpha output = EToneMappingOutputAlpha::Source;
  EToneMappingColorFrom method = EToneMappingColorFrom::Ratio;
  float colorMatrixStrength = 1.0f;
  bool darkenBrighten = true;
  bool structureTensor = false;
  bool clampBeforeMix = false;
};

IShaderProgram* CreateFrom(const FromOptions& o, const CVariance& variance = CVariance()) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateToneMappingFromAlphaFlowFieldXDoGShader(
      program, 1.0, 1.6, o.n, 1.0, o.p, 0.5f * o.p, o.channels, o.input, o.output, o.method, o.colorMatrixStrength,
      o.darkenBrighten, variance, o.structureTensor, 8, EShaderPrecision::Highp, true, o.clampBeforeMix);
  return program;
}

// A colour image with a black pixel, a grey one and saturated ones, so that ratios and saturations meet
// their zero cases.
Pixel ColourAt(int x) {
  if (x == 2) return Pixel{0, 0, 0, 40};
  if (x == 7) return Pixel{128, 128, 128, 255};
  return Pixel{kRow[x], 255 - kRow[x], kRow[(x + 5) % kWidth] / 2, kRow[(x + 2) % kWidth]};
}

TEST_F(CToneMappingXDoGTest, EveryFromAlphaVariantBuilds) {
  CVariance variance;
  variance.m_components = {3};
  int built = 0;
  int tried = 0;
  int index = 0;
  for (int method = 0; method <= 6; ++method)
    for (int input = 0; input <= 1; ++input)
      for (int output = 0; output <= 3; ++output)
        for (bool rgba : {true, false})
          for (bool darkenBrighten : {true, false}) {
            ++index;
            const bool fromAlpha = input == 1;
            if (fromAlpha && (!rgba || method >= 4)) continue;
            if (rgba && output == 2 && (fromAlpha || method == 3 || method == 5)) continue;
            ++tried;
            FromOptions o;
            o.method = static_cast<EToneMappingColorFrom>(method);
            o.input = static_cast<EToneMappingInputAlpha>(input);
            o.output = static_cast<EToneMappingOutputAlpha>(output);
            o.channels = rgba ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 2};
            o.darkenBrighten = darkenBrighten;
            o.n = index % 3 == 0 ? 1 : (index % 3 == 1 ? 3 : 5);
            o.colorMatrixStrength = index % 4 == 0 ? 0.5f : 1.0f;
            o.structureTensor = index % 2 == 0;
            o.clampBeforeMix = index % 5 < 2;
            variance.m_enable = o.n > 1 && index % 7 == 0;
            IShaderProgram* program = CreateFrom(o, variance);
            EXPECT_NE(Keep(program), nullptr) << "method " << method << " input " << input << " output " << output
                                              << " rgba " << rgba << " darkenBrighten " << darkenBrighten;
            built += program != nullptr;
          }
  // Every combination a caller may ask for: 108 from the colour, 24 from the alpha.
  EXPECT_EQ(tried, 132);
  EXPECT_EQ(built, tried);
}

// Strengths (0, 0) take back the change of every colour method, black and grey pixels included; the
// source alpha passes through.
TEST_F(CToneMappingXDoGTest, FromAlphaWithoutDarkeningOrBrighteningKeepsTheColour) {
  ITexture2D* image = Texture(kWidth, kHeight, [](int x, int) { return ColourAt(x); });
  ITexture2D* flow = VerticalFlow();
  for (int method = 0; method <= 6; ++method)
    for (int input : {0, 1}) {
      if (input == 1 && method >= 4) continue;
      FromOptions o;
      o.p = 20.0f;
      o.method = static_cast<EToneMappingColorFrom>(method);
      o.input = static_cast<EToneMappingInputAlpha>(input);
      IShaderProgram* program = Keep(CreateFrom(o));
      ASSERT_NE(program, nullptr) << "method " << method;
      program->Uniform2f("uDarkenBrightenStrength", CVector2<float>(0.0f, 0.0f));
      const std::vector<Pixel> out = Read(Draw(program, image, flow));
      // The luminance round trip through YIQ uses rounded matrices.
      const int tolerance = method == 1 ? 3 : 1;
      for (int x = 0; x < kWidth; ++x)
        for (int ch = 0; ch < 4; ++ch)
          EXPECT_NEAR(out[static_cast<std::size_t>(x)][ch], ColourAt(x)[ch], tolerance)
              << "method " << method << " input " << input << " x " << x << " channel " << ch;
    }
}

// The ratio method against a CPU model: the luminance filtered along x, the colour scaled by filtered over
// source luminance (the black pixel kept finite), the source alpha kept.
TEST_F(CToneMappingXDoGTest, FromAlphaRatioMatchesTheCPUModel) {
  FromOptions o;
  IShaderProgram* program = Keep(CreateFrom(o));
  ASSERT_NE(program, nullptr);
  ITexture2D* image = Texture(kWidth, kHeight, [](int x, int) { return ColourAt(x); });
  const std::vector<Pixel> out = Read(Draw(program, image, VerticalFlow()));

  std::vector<double> narrow, wide;
  QV::Math::CDiscreteGaussianFilter::Coefficients1D(1.0, o.n, 1.0, 0, -1.0, true, narrow);
  QV::Math::CDiscreteGaussianFilter::Coefficients1D(1.6, o.n, 1.0, 0, -1.0, true, wide);
  ASSERT_EQ(narrow.size(), 5u);
  const auto lum = [](int x) {
    const Pixel c = ColourAt(std::clamp(x, 0, kWidth - 1));
    return (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]) / 255.0;
  };
  for (int x = 0; x < kWidth; ++x) {
    double filtered = 0.0;
    for (int i = 0; i < o.n; ++i) filtered += ((1.0 + o.p) * narrow[i] - o.p * wide[i]) * lum(x + i - 2);
    const double ratio = std::max(filtered, 0.0) / std::max(lum(x), 0.003);
    const Pixel source = ColourAt(x);
    const Pixel& pixel = out[static_cast<std::size_t>(kWidth + x)];
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_NEAR(pixel[ch], std::clamp(ratio * source[ch], 0.0, 255.0), 2.0) << "x " << x << " channel " << ch;
    EXPECT_EQ(pixel[3], source[3]) << "x " << x;
  }
}

TEST_F(CToneMappingXDoGTest, SaturationFunctionsMatchTheReference) {
  const std::vector<QV::Testing::Texel> inputs = {{0.0f, 0.0f, 0.0f, 0.0f},   {1.0f, 0.0f, 0.0f, 0.0f},
                                                  {0.5f, 0.25f, 0.25f, 0.0f}, {0.2f, 0.2f, 0.2f, 0.0f},
                                                  {0.1f, 0.9f, 0.4f, 0.0f},   {1.0e-6f, 0.0f, 0.0f, 0.0f}};
  QV::Testing::GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionRGBToXSX().Text() + "\n" +
                CShaderPrograms::FragmentShaderFunctionRGBToXSV().Text();
  e.body = "result = vec4(rgbToXSX(in0.rgb), rgbToXSV(in0.rgb), 0.0);";
  EXPECT_TRUE(QV::Testing::MatchesReference(
      e, inputs,
      [](const QV::Testing::Texel& in, const QV::Testing::Texel&) {
        const double maxC = std::max({double(in[0]), double(in[1]), double(in[2])});
        const double minC = std::min({double(in[0]), double(in[1]), double(in[2])});
        const double s = maxC > 0.0 ? (maxC - minC) / maxC : 0.0;
        return QV::Testing::Expected{s, s, maxC, 0.0};
      },
      1e-5, 3));
}

TEST_F(CToneMappingXDoGTest, FromAlphaRefusedRequestsLeaveTheSlotEmpty) {
  CLogCapture capture;
  struct Case {
    const char* name;
    FromOptions options;
  };
  std::vector<Case> cases;
  for (int n : {0, 2, -3}) {
    FromOptions o;
    o.n = n;
    cases.push_back({"size", o});
  }
  for (const std::vector<int>& channels : {std::vector<int>{3}, std::vector<int>{0, 1}, std::vector<int>{}}) {
    FromOptions o;
    o.channels = channels;
    cases.push_back({"channels", o});
  }
  {
    FromOptions o;
    o.method = static_cast<EToneMappingColorFrom>(7);
    cases.push_back({"method", o});
  }
  {
    FromOptions o;
    o.input = static_cast<EToneMappingInputAlpha>(2);
    cases.push_back({"input", o});
  }
  {
    FromOptions o;
    o.output = static_cast<EToneMappingOutputAlpha>(-1);
    cases.push_back({"output", o});
  }
  for (int method : {4, 5, 6}) {
    FromOptions o;
    o.input = EToneMappingInputAlpha::FromAlpha;
    o.method = static_cast<EToneMappingColorFrom>(method);
    cases.push_back({"alpha input with a saturation method", o});
  }
  {
    FromOptions o;
    o.input = EToneMappingInputAlpha::FromAlpha;
    o.channels = {0, 1, 2};
    cases.push_back({"alpha input without alpha", o});
  }
  for (int method : {3, 5}) {
    FromOptions o;
    o.output = EToneMappingOutputAlpha::FilteredInput;
    o.method = static_cast<EToneMappingColorFrom>(method);
    cases.push_back({"filtered input without one value", o});
  }
  for (const Case& c : cases) EXPECT_EQ(CreateFrom(c.options), nullptr) << c.name;
  CVariance broken;
  broken.m_enable = true;
  EXPECT_EQ(CreateFrom(FromOptions(), broken), nullptr);
  EXPECT_GE(capture.Lines().size(), cases.size() + 1);

  IShaderProgram* first = Keep(CreateFrom(FromOptions()));
  ASSERT_NE(first, nullptr);
  IShaderProgram* slot = first;
  CShaderPrograms::CreateToneMappingFromAlphaFlowFieldXDoGShader(
      slot, 1.0, 1.6, 3, 1.0, 1.0f, 1.0f, {0, 1, 2}, EToneMappingInputAlpha::FromColor,
      EToneMappingOutputAlpha::Luminance, EToneMappingColorFrom::YIQ, 1.0f, false, CVariance(), false, 8,
      EShaderPrecision::Highp, false, false);
  EXPECT_EQ(slot, first);
}

}  // namespace CShaderProgramsToneMappingXDoGTests
}  // namespace QV::Shaders
