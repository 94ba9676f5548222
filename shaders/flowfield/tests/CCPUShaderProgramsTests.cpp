#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/flowfield/CCPUShaderPrograms.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace CCPUShaderProgramsTests {

using CoreTests::Count;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;
using QV::Math::CVector3;
using QV::Math::CVector4;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;
using CPU = CCPUShaderPrograms;

TEST(CCPUShaderProgramsTest, StructureTensorEdgeCases) {
  struct Case {
    CVector3<float> egf;
    CVector2<float> minor;
  };
  for (const Case& c : {Case{{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f}}, Case{{2.0f, 2.0f, 0.0f}, {0.0f, 1.0f}},
                        Case{{1.0f, 4.0f, 0.0f}, {-1.0f, 0.0f}}, Case{{4.0f, 1.0f, 0.0f}, {0.0f, 1.0f}}}) {
    const CVector2<float> v = CPU::structureTensorToMinorEigenvector(c.egf);
    EXPECT_FLOAT_EQ(v.x, c.minor.x) << c.egf.x << " " << c.egf.y << " " << c.egf.z;
    EXPECT_FLOAT_EQ(v.y, c.minor.y);
    const CVector2<float> major = CPU::StructureTensorToEigenvector(c.egf, false);
    EXPECT_FLOAT_EQ(major.x, -c.minor.y);
    EXPECT_FLOAT_EQ(major.y, c.minor.x);
  }
  const CVector2<float> l = CPU::structureTensorToEigenvalues({4.0f, 1.0f, 0.0f});
  EXPECT_FLOAT_EQ(l.x, 4.0f);
  EXPECT_FLOAT_EQ(l.y, 1.0f);
  const CVector2<float> zero = CPU::structureTensorToEigenvalues({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  const CVector3<float> t = CPU::StructureTensor({3.0f, -2.0f});
  EXPECT_EQ(t.x, 9.0f);
  EXPECT_EQ(t.y, 4.0f);
  EXPECT_EQ(t.z, -6.0f);
}

TEST(CCPUShaderProgramsTest, SobelTensor) {
  const CVector4<float> flat = CPU::CreateFloatStructureTensorSobelShader(0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f,
                                                                          false, {0.0f, 0.0f});
  EXPECT_EQ(flat.x, 0.0f);
  EXPECT_EQ(flat.y, 0.0f);
  EXPECT_EQ(flat.z, 0.0f);
  EXPECT_EQ(flat.w, 0.0f);
  // A horizontal ramp of one per texel: gx = 0.183 * 4 + 0.634 * 2 = 2.0, gy = 0.
  const CVector4<float> ramp =
      CPU::CreateFloatStructureTensorSobelShader(1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f, false, {0.0f, 0.0f});
  EXPECT_FLOAT_EQ(ramp.x, 4.0f);
  EXPECT_FLOAT_EQ(ramp.y, 0.0f);
  EXPECT_FLOAT_EQ(ramp.z, 0.0f);
  EXPECT_EQ(ramp.w, 1.0f);
  // A given gradient too weak for the threshold 0.001.
  const CVector4<float> weak = CPU::CreateFloatStructureTensorSobelShader(0, 0, 0, 0, 0, 0, 0, 0, true, {0.02f, 0.0f});
  EXPECT_FLOAT_EQ(weak.x, 0.0004f);
  EXPECT_EQ(weak.w, 0.0f);
}

// A tensor turned by noise keeps its trace and becomes one-dimensional; noise 0.5 keeps the direction.
TEST(CCPUShaderProgramsTest, PerturbedTensor) {
  const CVector3<float> egf(3.0f, 1.0f, 0.5f);
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    const CVector3<float> p = CPU::perturbStructureTensor(egf, t);
    EXPECT_NEAR(p.x + p.y, 4.0f, 1e-5f) << t;
    EXPECT_NEAR(p.x * p.y - p.z * p.z, 0.0f, 1e-4f) << t;
  }
  const CVector2<float> before = CPU::structureTensorToMinorEigenvector(egf);
  const CVector2<float> after = CPU::structureTensorToMinorEigenvector(CPU::perturbStructureTensor(egf, 0.5f));
  EXPECT_NEAR(std::abs(before.x * after.x + before.y * after.y), 1.0f, 1e-5f);
}

TEST(CCPUShaderProgramsTest, GreyQuantization) {
  for (int levels : {1, 2, 4, 7, 256}) {
    EXPECT_EQ(CPU::GrayscaleQuantization(0.0f, levels, false, 0.0f, false), 0.0f) << levels;
    EXPECT_EQ(CPU::GrayscaleQuantization(255.0f, levels, false, 0.0f, false), 255.0f) << levels;
  }
  EXPECT_EQ(CPU::GrayscaleQuantization(128.0f, 4, false, 0.0f, false), 128.0f);
  // A variant without width is the hard form.
  EXPECT_EQ(CPU::GrayscaleQuantization(100.0f, 4, true, 0.0f, true), CPU::GrayscaleQuantization(100.0f, 4, false, 0.0f, false));
  // The smooth forms lie between the neighbouring levels and reach them away from the steps.
  for (float value = 0.0f; value <= 255.0f; value += 5.0f) {
    for (bool variant : {false, true}) {
      const float v = CPU::GrayscaleQuantization(value, 4, true, 0.05f, variant);
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 255.0f);
    }
  }
  // On a level the smooth step is at its middle: the level itself.
  EXPECT_EQ(CPU::GrayscaleQuantization(63.75f, 4, true, 0.0f, false), 64.0f);
  // The smooth form never falls as the value rises.
  float previous = 0.0f;
  for (float value = 0.0f; value <= 255.0f; value += 0.5f) {
    const float v = CPU::GrayscaleQuantization(value, 4, true, 0.0f, false);
    EXPECT_GE(v, previous) << value;
    previous = v;
  }
}

TEST(CCPUShaderProgramsTest, FragmentCoordinatesRoundTrip) {
  int failures = 0;
  for (int y = 0; y < 4096; ++y)
    for (int x = 0; x < 4096; x += (y % 7 == 0 ? 1 : 13)) {
      const CVector2<float> p(static_cast<float>(x) + (x % 3) * 0.25f, static_cast<float>(y) + (y % 5) * 0.125f);
      const CVector2<float> back = CPU::decodeFragCoord(CPU::encodeFragCoord(p, 16.0f), 16.0f);
      if (back.x != std::floor(p.x) || back.y != std::floor(p.y)) ++failures;
    }
  EXPECT_EQ(failures, 0);
  const CVector3<float> e = CPU::encodeFragCoord({4095.0f, 4095.0f}, 16.0f);
  EXPECT_NEAR(e.z, 1.0f, 1e-6f);
}

TEST(CCPUShaderProgramsTest, ChromaScaleOfNeutralColoursIsOne) {
  const CVector3<float> grey(0.5f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(CPU::deltaEDE2000ChromaScale(grey, grey), 1.0f);
  EXPECT_FLOAT_EQ(CPU::deltaEDE2000ChromaScale_x_0(grey, grey), 1.0f);
  EXPECT_FLOAT_EQ(CPU::deltaEDE2000ChromaScale_x_1(grey, grey), 1.0f);
  EXPECT_FLOAT_EQ(CPU::deltaEDE2000ChromaScale_x_2(grey, grey), 1.0f);
  // The CIE-scale and unit-scale forms agree.
  const CVector3<float> a(0.3f, 0.2f, -0.1f), b(0.6f, -0.05f, 0.3f);
  EXPECT_NEAR(CPU::deltaEDE2000ChromaScale_x_0(a, b), CPU::deltaEDE2000ChromaScale_x_1(a, b), 1e-4f);
}

TEST(CCPUShaderProgramsTest, WeightedSumsAndGuidedFilter) {
  EXPECT_EQ(XDoGNoShift0(2, {1.0, 2.0, 3.0}, {}), 0.0f);
  // Indices before the first value and past the last take the end values.
  EXPECT_FLOAT_EQ(XDoGNoShift0(0, {1.0, 2.0, 3.0}, {1.0, 10.0, 100.0}), 1.0f + 10.0f + 200.0f);
  EXPECT_FLOAT_EQ(XDoGNoShift0(2, {1.0, 2.0, 3.0}, {1.0, 10.0, 100.0}), 2.0f + 30.0f + 300.0f);
  const double samples[] = {0.0, 10.0, 30.0};
  EXPECT_DOUBLE_EQ(CPU::SamplingTestValue(samples, 2.0, 3.0), 20.0);
  EXPECT_NEAR(CPU::SimplifiedGuidedImageFilter1D({0.4f, 0.4f, 0.4f, 0.4f, 0.4f}, {0.1, 0.2, 0.4, 0.2, 0.1}, 0.01f), 0.4f,
              1e-6f);
  // A strong edge with a small epsilon is kept; a large epsilon gives the weighted mean.
  EXPECT_NEAR(CPU::SimplifiedGuidedImageFilter1D({0.0f, 0.0f, 1.0f, 1.0f, 1.0f}, {0.2, 0.2, 0.2, 0.2, 0.2}, 1e-6f), 1.0f,
              1e-3f);
  EXPECT_NEAR(CPU::SimplifiedGuidedImageFilter1D({0.0f, 0.0f, 1.0f, 1.0f, 1.0f}, {0.2, 0.2, 0.2, 0.2, 0.2}, 1e6f), 0.6f,
              1e-3f);
}

TEST(CCPUShaderProgramsTest, NoiseHelpers) {
  const CVector3<float> m = CPU::Mod289({290.0f, -1.0f, 5.0f});
  EXPECT_NEAR(m.x, 1.0f, 1e-3f);
  EXPECT_NEAR(m.y, 288.0f, 1e-3f);
  EXPECT_NEAR(m.z, 5.0f, 1e-4f);
  const CVector3<float> p = CPU::Permute({1.0f, 2.0f, 0.0f});
  EXPECT_NEAR(p.x, 35.0f, 1e-3f);
  EXPECT_NEAR(p.y, 138.0f, 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

// The routines against the GLSL functions they mirror, on the device.
class CCPUShaderProgramsGPUTest : public QV::Testing::ShaderDeviceTest {};

std::vector<Texel> Tensors() {
  std::vector<Texel> tensors;
  std::srand(17);
  for (int i = 0; i < 200; ++i) {
    const float gx = (std::rand() % 2001 - 1000) * 0.001f;
    const float gy = (std::rand() % 2001 - 1000) * 0.001f;
    const float w = (std::rand() % 100) * 0.01f;
    tensors.push_back({gx * gx + w * 0.1f, gy * gy + w * 0.05f, gx * gy, 0.0f});
  }
  tensors.push_back({0.0f, 0.0f, 0.0f, 0.0f});
  tensors.push_back({1.0f, 1.0f, 0.0f, 0.0f});
  return tensors;
}

TEST_F(CCPUShaderProgramsGPUTest, TensorFunctionsMatchTheirShaders) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(false).Text() +
                CShaderPrograms::FragmentShaderFunctionStructureTensorToEigenvalues().Text();
  e.body = "result = vec4(structureTensorToMinorEigenvector(in0.xyz), structureTensorToEigenvalues(in0.xyz));";
  EXPECT_TRUE(MatchesReference(
      e, Tensors(),
      [](const Texel& in, const Texel&) {
        const CVector3<float> egf(in[0], in[1], in[2]);
        const CVector2<float> v = CPU::structureTensorToMinorEigenvector(egf);
        const CVector2<float> l = CPU::structureTensorToEigenvalues(egf);
        return Expected{v.x, v.y, l.x, l.y};
      },
      1e-4));
}

TEST_F(CCPUShaderProgramsGPUTest, NoiseMatchesItsShader) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionSNoise2().Text();
  e.body = "result = vec4(snoise(in0.xy), 0.0, 0.0, 0.0);";
  std::vector<Texel> points;
  for (int i = 0; i < 150; ++i) points.push_back({i * 0.37f - 20.0f, i * 0.21f + 3.3f, 0.0f, 0.0f});
  EXPECT_TRUE(MatchesReference(
      e, points, [](const Texel& in, const Texel&) { return Expected{CPU::SNoise({in[0], in[1]}), 0.0, 0.0, 0.0}; },
      2e-3, 1));
}

TEST_F(CCPUShaderProgramsGPUTest, ChromaScaleMatchesItsShader) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionDeltaEDE2000ChromaScale().Text();
  e.body = "result = vec4(deltaEDE2000ChromaScale(in0.xyz, in1.xyz), 0.0, 0.0, 0.0);";
  std::vector<Texel> first, second;
  for (int i = 0; i < 100; ++i) {
    first.push_back({(i % 10) * 0.1f, (i % 7 - 3) * 0.1f, (i % 5 - 2) * 0.15f, 0.0f});
    second.push_back({((i * 3) % 10) * 0.1f, (i % 3 - 1) * 0.2f, (i % 9 - 4) * 0.05f, 0.0f});
  }
  EXPECT_TRUE(MatchesReference(
      e, first,
      [](const Texel& a, const Texel& b) {
        return Expected{CPU::deltaEDE2000ChromaScale_x_2({a[0], a[1], a[2]}, {b[0], b[1], b[2]}), 0.0, 0.0, 0.0};
      },
      1e-4, 1, second));
}

// The GLSL function gives the level in 0..1; the routine rounds it to 0..255.
TEST_F(CCPUShaderProgramsGPUTest, QuantizationMatchesItsShader) {
  struct Case {
    bool smooth;
    float width;
    bool variant;
  };
  std::vector<Texel> values;
  for (int i = 0; i <= 255; ++i) values.push_back({i / 255.0f, 0.0f, 0.0f, 0.0f});
  for (const Case& c : {Case{false, 0.0f, false}, Case{true, 0.0f, false}, Case{true, 0.1f, true}}) {
    GPUEvaluation e;
    e.functions = CShaderPrograms::FragmentShaderFunctionGrayscaleQuantization(false, 5, c.smooth, c.width, c.variant).Text();
    e.body = "result = vec4(grayscaleQuantization(in0.x), 0.0, 0.0, 0.0);";
    EXPECT_TRUE(MatchesReference(
        e, values,
        [&c](const Texel& in, const Texel&) {
          return Expected{CPU::GrayscaleQuantization(in[0] * 255.0f, 5, c.smooth, c.width, c.variant) / 255.0, 0.0,
                          0.0, 0.0};
        },
        0.6 / 255.0, 1))
        << "smooth " << c.smooth << " variant " << c.variant;
  }
}

// The tensor turned by noise: the routine takes the noise as an argument where the GLSL function reads it
// from the alpha of its noise image (here the second input, at the same texel), strength 0.5 in both. Both
// run in single precision, but through a square root, a normalisation and the minor eigenvector, which for
// nearly isotropic tensors magnifies the rounding of (E - G) / 2 and F; results reach about 1.2, and the
// device's sqrt and inversesqrt may be a few units in the last place off. 1e-5 (some 80 units in the last
// place of 1) covers that on any device, yet a strength 2 % off fails nearly every texel.
TEST_F(CCPUShaderProgramsGPUTest, PerturbedTensorMatchesItsShader) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(false).Text() +
                CShaderPrograms::FragmentShaderFunctionPerturbStructureTensor(0.5f, "1").Text();
  e.body = "result = vec4(perturbStructureTensor(img1, vTexture0, in0.xyz), 0.0);";
  const std::vector<Texel> tensors = Tensors();
  std::vector<Texel> noise;
  for (std::size_t i = 0; i < tensors.size(); ++i)
    noise.push_back({0.0f, 0.0f, 0.0f, static_cast<float>(i % 11) * 0.1f});
  EXPECT_TRUE(MatchesReference(
      e, tensors,
      [](const Texel& in, const Texel& n) {
        const CVector3<float> p = CPU::perturbStructureTensor({in[0], in[1], in[2]}, n[3]);
        return Expected{p.x, p.y, p.z, 0.0};
      },
      1e-5, 3, noise));
}

// The generated float Sobel program drawn over a tiny single-precision image, every texel against the routine
// given the same eight neighbours (clamped at the border, as the program's reads are), drawn in 32-bit floats.
class CCPUSobelGPUTest : public CCPUShaderProgramsGPUTest {
 protected:
  static constexpr int kWidth = 7;
  static constexpr int kHeight = 5;

  // Draws the program over the image (kWidth x kHeight texels, row 0 first) into a float target of the same
  // size and gives the target's texels in the same order.
  ::testing::AssertionResult Draw(QV::Graphics::IShaderProgram* program, const std::vector<Texel>& image,
                                  std::vector<Texel>& result) {
    program->UniformMatrix4f("uModelViewProjectionMatrix", Device()->FullScreenQuadModelViewProjectionMatrix());
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kWidth, 1.0f / kHeight));
    program->Uniform1f("uTauR", 0.001f);
    return QV::Testing::DrawOnGPU(program, kWidth, kHeight, image, result);
  }

  // The routine at texel (x, y), from the alpha of the image's neighbours, clamped at the border.
  static CVector4<float> Reference(const std::vector<Texel>& image, int x, int y) {
    auto a = [&](int dx, int dy) {
      const int cx = std::clamp(x + dx, 0, kWidth - 1);
      const int cy = std::clamp(y + dy, 0, kHeight - 1);
      return image[static_cast<std::size_t>(cy * kWidth + cx)][3];
    };
    return CPU::CreateFloatStructureTensorSobelShader(a(1, 1), a(1, -1), a(-1, 1), a(-1, -1), a(1, 0), a(-1, 0),
                                                      a(0, 1), a(0, -1), false, {0.0f, 0.0f});
  }
};

// Both sum the same eight samples with the weights 0.183 and 0.634, the program in single precision, the
// routine in double rounded once to float; with values in 0..1 the gradients stay below about 1, so E, G and
// F part by a few units in the last place of 1 (1.2e-7 each): 1e-6 is the single-precision allowance. The
// weight is a step at 0.001 of the larger eigenvalue: it must agree wherever that eigenvalue is not within
// rounding of the threshold.
TEST_F(CCPUSobelGPUTest, SobelTensorMatchesItsProgram) {
  CStructureTensorSobel stage;  // the alpha channel, as the routine takes it
  IShaderProgram* sobel = nullptr;
  CShaderPrograms::CreateFloatStructureTensorSobelShader(sobel, true, false, false, EColorSpace::SRGB, false, false,
                                                         EIlluminant::D65, stage, 8, EShaderPrecision::Highp,
                                                         EShaderPrecision::Highp);
  ASSERT_NE(sobel, nullptr);
  struct Case {
    const char* name;
    float amplitude;  // of the random alpha values; the other channels hold unrelated values
    bool flatLeft;    // the three left columns flat: no gradient, untrusted
  };
  std::srand(23);
  int trusted = 0, untrusted = 0;
  for (const Case& c : {Case{"strong", 1.0f, false}, Case{"near the threshold", 0.04f, false},
                        Case{"partly flat", 0.5f, true}}) {
    std::vector<Texel> image;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const float value = c.flatLeft && x < 3 ? 0.375f : (std::rand() % 1001) * 0.001f * c.amplitude;
        image.push_back({(std::rand() % 100) * 0.01f, 0.5f, -2.0f, value});
      }
    std::vector<Texel> result;
    ASSERT_TRUE(Draw(sobel, image, result)) << c.name;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Texel& gpu = result[static_cast<std::size_t>(y * kWidth + x)];
        const CVector4<float> cpu = Reference(image, x, y);
        EXPECT_NEAR(gpu[0], cpu.x, 1e-6) << c.name << " E at (" << x << ", " << y << ")";
        EXPECT_NEAR(gpu[1], cpu.y, 1e-6) << c.name << " G at (" << x << ", " << y << ")";
        EXPECT_NEAR(gpu[2], cpu.z, 1e-6) << c.name << " F at (" << x << ", " << y << ")";
        const CVector2<float> l = CPU::structureTensorToEigenvalues({cpu.x, cpu.y, cpu.z});
        if (std::abs(l.x - 0.001f) > 1e-6f) {
          EXPECT_EQ(gpu[3], cpu.w) << c.name << " weight at (" << x << ", " << y << "), larger eigenvalue " << l.x;
          (cpu.w == 1.0f ? trusted : untrusted) += 1;
        }
      }
  }
  // The cases reach both sides of the threshold.
  EXPECT_GT(trusted, 10);
  EXPECT_GT(untrusted, 5);
  IDevice::Instance()->Delete(sobel);
}

// ---- Drivers: their output, captured.

std::string Captured(void (*driver)(std::FILE*)) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return {};
  driver(file);
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

TEST(CCPUShaderProgramsDriversTest, SamplingTestPrintsThreeTests) {
  const std::string text = Captured([](std::FILE* f) { CPU::XFDoGSamplingTest(f); });
  EXPECT_EQ(Count(text, "**** Test "), 3);
  EXPECT_EQ(Count(text, "Filtered values\n"), 3);
  EXPECT_EQ(Count(text, "\nnumPositivefilteredValue "), 3);
  EXPECT_EQ(Count(text, "\n    "), 3 * (17 + 18));
}

TEST(CCPUShaderProgramsDriversTest, ScalingTestsPrintTheirSections) {
  const std::string t0 = Captured([](std::FILE* f) { CPU::XDoGScalingTest0(f); });
  const std::size_t greys = t0.find("***** Grays *****");
  ASSERT_NE(greys, std::string::npos);
  EXPECT_EQ(Count(t0.substr(0, greys), ": "), 13) << "one weight per tap";
  EXPECT_EQ(Count(t0, "offset["), 10);
  EXPECT_EQ(Count(t0, "result[0]("), 1 + 10) << "row 0 of the first section and both methods";
  EXPECT_EQ(Count(t0, "] = 5.747667\n"), 4) << "the four step rows differ from their offsets alike";
  // Row 0 is flat at 0 before the centre and 0.25 after; the flat row 4 of -1 and 1 is last.
  EXPECT_NE(t0.find("c[4]:  -1.00"), std::string::npos);
  const std::string t1 = Captured([](std::FILE* f) { CPU::XDoGScalingTest1(f); });
  EXPECT_EQ(Count(t1, "centerC("), 120);
  EXPECT_NE(t1.find("119: 1.0\n"), std::string::npos);
  const std::string t2 = Captured([](std::FILE* f) { CPU::XDoGScalingAndSeparateGaussianTest(f); });
  EXPECT_EQ(Count(t2, "cl["), 4);
  EXPECT_NE(t2.find("totalCoefficients(23.000000)"), std::string::npos);
  EXPECT_EQ(Count(t2, "combinedResults["), 8);
}

// The optimised single pass gives the same value as the two separate ones, scaled or not.
TEST(CCPUShaderProgramsDriversTest, SeparabilityTestAgrees) {
  for (bool scaled : {false, true}) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    CPU::FDoGSeparabiltyTest(scaled, file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(static_cast<char>(c));
    std::fclose(file);
    const std::size_t d = text.find("difference(");
    const std::size_t v = text.find("verticalValue(");
    ASSERT_NE(d, std::string::npos);
    ASSERT_NE(v, std::string::npos);
    const double difference = std::strtod(text.c_str() + d + 11, nullptr);
    const double vertical = std::strtod(text.c_str() + v + 14, nullptr);
    EXPECT_NEAR(vertical, difference, 2e-6) << text;
    EXPECT_EQ(Count(text, " = ("), 9);
    EXPECT_NE(text.find("\n\n***** Optimization Test *****\n"), std::string::npos);
  }
}

}  // namespace CCPUShaderProgramsTests
}  // namespace QV::Shaders
