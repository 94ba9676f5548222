#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/flowfield/tests/HalfFloatPixelTest.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace FlowFieldPixelTests {

using QV::Foundation::CHalf;
using QV::Graphics::EDataType;
using QV::Graphics::EMode;
using QV::Graphics::EPixelFormat;
using QV::Graphics::EStorageMode;
using QV::Graphics::ETextureUnitType;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::IVertexArrayObject;
using QV::Graphics::IVertexBuffer;
using QV::Math::CIVector2;
using QV::Math::CVector2;

using Texel = std::array<float, 4>;
constexpr EShaderPrecision kHigh = EShaderPrecision::Highp;
constexpr EShaderPrecision kMedium = EShaderPrecision::Mediump;
constexpr double kPi = 3.141592653589793;

// The flow-field programs on the real device over tiny half-float images, as the painting renderer keeps
// its tensors.
class CFlowFieldPixelTest : public Testing::CHalfFloatPixelTest {
protected:
  template <typename F>
  ITexture2D* Texture(int width, int height, F texel) {
    ITexture2D* texture =
        m_device->Texture()->CreateTexture2D(width, height, EPixelFormat::RGBA16F, false, EStorageMode::Private);
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr) return nullptr;
    m_textures.push_back(texture);
    std::vector<std::uint16_t> data;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (float value : texel(x, y)) data.push_back(CHalf::FromFloat(value));
    m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 2, data.data());
    return texture;
  }
  ITexture2D* Blank(int width, int height) {
    return Texture(width, height, [](int, int) { return Texel{0.0f, 0.0f, 0.0f, 0.0f}; });
  }
  IShaderProgram* Keep(IShaderProgram* program) {
    EXPECT_NE(program, nullptr);
    if (program != nullptr) m_programs.push_back(program);
    return program;
  }
  void Pass(const ITexture2D* target) {
    QV::Graphics::sRenderPassDescriptor descriptor;
    descriptor.clearColorAttachment = true;
    descriptor.colorTexture = target;
    m_device->BeginRenderPass(descriptor);
  }

};

// The Sobel program over ramps: a value rising one unit per texel has a derivative of 2, so the tensor is
// (4, 0, 0) along x, (0, 4, 0) along y and (4, 4, 4) along the diagonal; a flat image has no tensor and is
// not trusted.
TEST_F(CFlowFieldPixelTest, StructureTensorOfRamps) {
  CStructureTensorSobel stage;
  IShaderProgram* sobel = nullptr;
  CShaderPrograms::CreateFloatStructureTensorSobelShader(sobel, true, false, false, EColorSpace::SRGB, false, false,
                                                         EIlluminant::D65, stage, 8, kMedium, kHigh);
  ASSERT_NE(Keep(sobel), nullptr);
  struct Case {
    const char* name;
    float dx;
    float dy;
    Texel expected;
  };
  const Case cases[] = {
      {"along x", 1.0f, 0.0f, {4.0f, 0.0f, 0.0f, 1.0f}},
      {"along y", 0.0f, 1.0f, {0.0f, 4.0f, 0.0f, 1.0f}},
      {"diagonal", 1.0f, 1.0f, {4.0f, 4.0f, 4.0f, 1.0f}},
      {"falling diagonal", 0.5f, -0.5f, {1.0f, 1.0f, -1.0f, 1.0f}},
      {"flat", 0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  constexpr int kSize = 8;
  for (const Case& c : cases) {
    ITexture2D* image = Texture(kSize, kSize, [&](int x, int y) {
      return Texel{0.0f, 0.0f, 0.0f, c.dx * static_cast<float>(x) + c.dy * static_cast<float>(y) + 0.25f};
    });
    ITexture2D* tensor = Blank(kSize, kSize);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(tensor, nullptr);
    Pass(tensor);
    m_device->Bind(0, image, CRender::NearestTemplate(), ETextureUnitType::Fragment);
    sobel->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / kSize, 1.0f / kSize));
    sobel->Uniform1f("uTauR", 0.5f);
    m_device->Draw(sobel, m_quad, EMode::TriangleStrip);
    const std::vector<Texel> texels = Read(tensor);
    // The border reads clamp; the interior sees the whole ramp.
    for (int y = 1; y < kSize - 1; ++y) {
      for (int x = 1; x < kSize - 1; ++x) {
        const Texel& t = texels[static_cast<std::size_t>(y * kSize + x)];
        for (std::size_t k = 0; k < 4; ++k)
          EXPECT_NEAR(t[k], c.expected[k], 0.01) << c.name << " at (" << x << ", " << y << ") channel " << k;
      }
    }
  }
}

// The whole multigrid road on concentric rings with flat bands between their edges: the flow runs along
// the rings, in the flat bands too, where the tensor is untrusted and only the multigrid solve fills it
// (no smoothing afterwards, so the weights still tell the two apart).
TEST_F(CFlowFieldPixelTest, MultigridFlowFollowsConcentricRings) {
  constexpr int kSize = 32;
  constexpr double kCentre = 16.0;
  const auto radius = [&](int x, int y) { return std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre); };
  ITexture2D* image = Texture(kSize, kSize, [&](int x, int y) {
    const double r = radius(x, y);
    const float value = static_cast<float>(0.5 + 0.5 * std::tanh(4.0 * std::sin(2.0 * kPi * r / 8.0)));
    return Texel{value, value, value, value};
  });
  ASSERT_NE(image, nullptr);

  std::vector<CIVector2<int>> sizes;
  std::vector<CVector2<float>> inverseSizes;
  std::vector<std::vector<ITexture2D*>> levels;
  for (int side = kSize; side >= 4; side /= 2) {
    sizes.emplace_back(side, side);
    inverseSizes.emplace_back(1.0f / side, 1.0f / side);
    levels.push_back({Blank(side, side), Blank(side, side)});
  }
  ITexture2D* tensorOutput = Blank(kSize, kSize);
  ITexture2D* flowOutput = Blank(kSize, kSize);
  // As the painting renderer does for output level 0: the first texture of level 0 is the tensor output.
  levels[0][0] = tensorOutput;

  CStructureTensorSobel stage;
  IShaderProgram* slots[13] = {};
  CShaderPrograms::CreateGPU4FlowFieldShaders(slots[0], slots[1], slots[2], slots[3], slots[4], slots[5], slots[6],
                                              slots[7], slots[8], slots[9], slots[10], slots[11], slots[12], 1.0, -1,
                                              1.0, EGPU4FlowFieldAs::None, stage, 0.0f, 0.0f, true, EColorSpace::SRGB,
                                              true, false, EIlluminant::D65, false, 16, EShaderPrecision::Lowp, kHigh);
  for (IShaderProgram* program : slots)
    if (program != nullptr) m_programs.push_back(program);
  for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}) ASSERT_NE(slots[slot], nullptr) << "slot " << slot;
  EXPECT_EQ(slots[11], nullptr);
  EXPECT_EQ(slots[12], nullptr);
  IShaderProgram* passThru = nullptr;
  CShaderPrograms::CreatePassThruShader(passThru, {0, 1, 2, 3}, "v", false, 8, kMedium, true, kHigh,
                                        EShaderDataType::Float);
  ASSERT_NE(Keep(passThru), nullptr);

  CRender::GPU4FlowField(m_device.get(), slots[0], slots[1], slots[2], slots[3], slots[4], slots[5], slots[6],
                         slots[7], slots[8], slots[9], slots[10], nullptr, slots[11], passThru, false, 0, 0, 0.05f,
                         true, 4, false, CVector2<float>(0.0f, 0.0f), m_quad, sizes.data(), inverseSizes.data(), image,
                         levels, nullptr, CRender::NearestTemplate(), tensorOutput, flowOutput, nullptr, 1.0f,
                         CVector2<float>(1.0f, 1.0f), false, false, EGPU4FlowFieldAs::None, false,
                         m_device->FullScreenQuadModelViewProjectionMatrix());

  const std::vector<Texel> flow = Read(flowOutput);
  const std::vector<Texel> tensor = Read(tensorOutput);
  int flat = 0;
  int checked = 0;
  double worst = 1.0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double r = radius(x, y);
      if (r < 4.0 || r > 13.0) continue;
      const Texel& f = flow[static_cast<std::size_t>(y * kSize + x)];
      const double vx = 2.0 * f[0] - 1.0;
      const double vy = 2.0 * f[1] - 1.0;
      const double tx = -(y + 0.5 - kCentre) / r;
      const double ty = (x + 0.5 - kCentre) / r;
      const double alignment = std::abs(vx * tx + vy * ty) / std::max(std::hypot(vx, vy), 1e-6);
      worst = std::min(worst, alignment);
      ++checked;
      if (tensor[static_cast<std::size_t>(y * kSize + x)][3] == 0.0f) ++flat;
      EXPECT_GT(alignment, std::cos(15.0 * kPi / 180.0)) << "at (" << x << ", " << y << "), flow (" << vx << ", " << vy
                                                          << ")";
    }
  }
  // The test means something only when part of the annulus was flat and filled by the solve.
  EXPECT_GT(flat, checked / 5) << "untrusted texels " << flat << " of " << checked;
  EXPECT_GT(worst, 0.9);
}

// A restriction of a 2 x 2 block averages its trusted texels only; a block without any gives zero.
TEST_F(CFlowFieldPixelTest, RestrictAveragesTrustedTexels) {
  IShaderProgram* restriction = nullptr;
  CShaderPrograms::CreateGPU4RestrictShader(restriction, 4, kMedium, kHigh);
  ASSERT_NE(Keep(restriction), nullptr);
  // Left block: weights 1, 0, 1, 0; right block: all untrusted.
  ITexture2D* fine = Texture(4, 2, [](int x, int y) {
    const float value = static_cast<float>(1 + x + 4 * y);
    const float weight = (x < 2 && x == 0) ? 1.0f : 0.0f;
    return Texel{value, 2.0f * value, -value, weight};
  });
  ITexture2D* coarse = Blank(2, 1);
  Pass(coarse);
  m_device->Bind(0, fine, CRender::NearestTemplate(), ETextureUnitType::Fragment);
  restriction->Uniform2f("uImg0HalfInvTextureDimensions", CVector2<float>(0.5f / 4.0f, 0.5f / 2.0f));
  m_device->Draw(restriction, m_quad, EMode::TriangleStrip);
  const std::vector<Texel> texels = Read(coarse);
  // Trusted texels (0, 0) = 1 and (0, 1) = 5: mean 3.
  const Texel left{3.0f, 6.0f, -3.0f, 1.0f};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(texels[0][k], left[k], 1e-3) << "channel " << k;
    EXPECT_NEAR(texels[1][k], 0.0f, 1e-6) << "channel " << k;
  }
}

// Quantization to four directions per half turn snaps each angle to the nearest multiple of 45 degrees; the
// copy driver leaves the result in the field. The tensor form snaps the orientation and keeps the trace.
TEST_F(CFlowFieldPixelTest, QuantizationSnapsDirections) {
  IShaderProgram* vector = nullptr;
  IShaderProgram* tensor = nullptr;
  IShaderProgram* passThru = nullptr;
  CShaderPrograms::CreateFlowFieldVectorQuantizationShader(vector, false, 1, kHigh);
  CShaderPrograms::CreateFlowFieldStructureTensorQuantizationShader(tensor, false, 1, kHigh);
  CShaderPrograms::CreatePassThruShader(passThru, {0, 1, 2, 3}, "v", false, 8, kMedium, true, kHigh,
                                        EShaderDataType::Float);
  ASSERT_NE(Keep(vector), nullptr);
  ASSERT_NE(Keep(tensor), nullptr);
  ASSERT_NE(Keep(passThru), nullptr);
  const double angles[] = {30.0, 20.0, 170.0, -60.0};
  const double snapped[] = {45.0, 0.0, 180.0, -45.0};
  const auto radians = [](double degrees) { return degrees * kPi / 180.0; };

  ITexture2D* field = Texture(4, 1, [&](int x, int) {
    const double a = radians(angles[x]);
    return Texel{static_cast<float>(0.5 * std::cos(a) + 0.5), static_cast<float>(0.5 * std::sin(a) + 0.5), 0.0f, 1.0f};
  });
  // Tensors whose minor eigenvector has the angle: the outer product of the perpendicular, trace 2.
  ITexture2D* tensors = Texture(4, 1, [&](int x, int) {
    const double a = radians(angles[x]);
    const double sx = -std::sin(a) * std::sqrt(2.0);
    const double sy = std::cos(a) * std::sqrt(2.0);
    return Texel{static_cast<float>(sx * sx), static_cast<float>(sy * sy), static_cast<float>(sx * sy), 1.0f};
  });
  ITexture2D* scratch = Blank(4, 1);
  CRender::GPU4FlowFieldQuantization(m_device.get(), vector, passThru, 4, m_quad, field, scratch);
  CRender::GPU4FlowFieldQuantization(m_device.get(), tensor, passThru, 4, m_quad, tensors, scratch);
  const std::vector<Texel> directions = Read(field);
  const std::vector<Texel> snappedTensors = Read(tensors);
  for (int x = 0; x < 4; ++x) {
    const double a = radians(snapped[x]);
    const Texel& d = directions[static_cast<std::size_t>(x)];
    // Directions have no sign: 180 degrees may come back as -180.
    EXPECT_NEAR(std::abs((2.0 * d[0] - 1.0) * std::cos(a) + (2.0 * d[1] - 1.0) * std::sin(a)), 1.0, 2e-3)
        << angles[x] << " degrees";
    EXPECT_NEAR(d[3], 1.0, 1e-6);
    const Texel& t = snappedTensors[static_cast<std::size_t>(x)];
    EXPECT_NEAR(t[0] + t[1], 2.0, 4e-3) << angles[x] << " degrees: the trace is kept";
    EXPECT_NEAR(t[0], 2.0 * std::sin(a) * std::sin(a), 4e-3) << angles[x] << " degrees";
    EXPECT_NEAR(t[2], -2.0 * std::sin(a) * std::cos(a), 4e-3) << angles[x] << " degrees";
  }
}

// Every kernel of the isotropic smoothing keeps the mass of an impulse, spreads it symmetrically, and
// leaves a constant image unchanged; the folded taps need the linear template.
TEST_F(CFlowFieldPixelTest, IsotropicSmoothingKeepsMassAndSymmetry) {
  struct Case {
    EIsotropicSmootingEquation equation;
    double parameter;
    int n;
  };
  const Case cases[] = {{EIsotropicSmootingEquation::Gaussian, 1.0, 7},
                        {EIsotropicSmootingEquation::Box, 0.0, 5},
                        {EIsotropicSmootingEquation::Tent, 0.0, 7},
                        {EIsotropicSmootingEquation::DualExponential, 1.0, 9}};
  constexpr int kWidth = 16;
  ITexture2D* impulse = Texture(kWidth, 1, [](int x, int) {
    const float v = x == 8 ? 1.0f : 0.0f;
    return Texel{v, v, v, v};
  });
  ITexture2D* constant = Texture(kWidth, 1, [](int, int) { return Texel{0.5f, 0.25f, 0.75f, 1.0f}; });
  ITexture2D* output = Blank(kWidth, 1);
  for (const Case& c : cases) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateIsotropicSmoothingShader(program, c.equation, c.parameter, c.n, 1.0, {0, 1, 2, 3}, {}, "v",
                                                    "", false, false, kMedium, 8, kHigh);
    ASSERT_NE(Keep(program), nullptr) << "equation " << static_cast<int>(c.equation);
    for (ITexture2D* input : {impulse, constant}) {
      Pass(output);
      m_device->Bind(0, input, CRender::LinearTemplate(), ETextureUnitType::Fragment);
      program->Uniform1f("uInvTextureDimension", 1.0f / kWidth);
      m_device->Draw(program, m_quad, EMode::TriangleStrip);
      const std::vector<Texel> texels = Read(output);
      if (input == constant) {
        for (const Texel& t : texels) EXPECT_NEAR(t[1], 0.25f, 2e-3) << "equation " << static_cast<int>(c.equation);
        continue;
      }
      double sum = 0.0;
      for (const Texel& t : texels) sum += t[0];
      EXPECT_NEAR(sum, 1.0, 5e-3) << "equation " << static_cast<int>(c.equation);
      EXPECT_GT(texels[8][0], texels[3][0] + 0.05f) << "equation " << static_cast<int>(c.equation);
      for (int d = 1; d < 7; ++d)
        EXPECT_NEAR(texels[static_cast<std::size_t>(8 - d)][0], texels[static_cast<std::size_t>(8 + d)][0], 1e-3)
            << "equation " << static_cast<int>(c.equation) << " distance " << d;
    }
  }
}

// The vector perturbation turns each direction by atan(strength * (noise - 0.5)): noise 0.5 leaves it, noise
// 1.0 with strength 1 turns it by atan(0.5) towards its perpendicular. Both drivers: in place (framebuffer
// fetch, where the device has it) and with copy.
TEST_F(CFlowFieldPixelTest, VectorPerturbationTurnsByTheNoise) {
  IShaderProgram* copying = nullptr;
  IShaderProgram* passThru = nullptr;
  CShaderPrograms::CreateFlowFieldVectorPerturbationShader(copying, 1.0f, false, false, 2, kHigh);
  CShaderPrograms::CreatePassThruShader(passThru, {0, 1, 2, 3}, "v", false, 8, kMedium, true, kHigh,
                                        EShaderDataType::Float);
  ASSERT_NE(Keep(copying), nullptr);
  ASSERT_NE(Keep(passThru), nullptr);
  IShaderProgram* inPlace = nullptr;
  if (m_device->ShaderFramebufferFetch()) {
    CShaderPrograms::CreateFlowFieldVectorPerturbationShader(inPlace, 1.0f, true, false, 1, kHigh);
    ASSERT_NE(Keep(inPlace), nullptr);
  }
  const double angle = 0.3;
  const auto field = [&]() {
    return Texture(2, 1, [&](int, int) {
      return Texel{static_cast<float>(0.5 * std::cos(angle) + 0.5), static_cast<float>(0.5 * std::sin(angle) + 0.5),
                   0.0f, 0.0f};
    });
  };
  for (float noiseValue : {0.5f, 1.0f}) {
    ITexture2D* noise = Texture(2, 1, [&](int, int) { return Texel{0.0f, 0.0f, 0.0f, noiseValue}; });
    const double expected = angle + std::atan(1.0 * (noiseValue - 0.5));
    std::vector<ITexture2D*> results;
    ITexture2D* copied = field();
    CRender::GPU4FlowFieldPerturbation(m_device.get(), copying, passThru, m_quad, copied, Blank(2, 1), noise,
                                       CRender::NearestTemplate(), CVector2<float>(1.0f, 1.0f));
    results.push_back(copied);
    if (inPlace != nullptr) {
      ITexture2D* target = field();
      CRender::GPU4FlowFieldPerturbation(m_device.get(), inPlace, m_quad, target, noise, CRender::NearestTemplate(),
                                         CVector2<float>(1.0f, 1.0f));
      results.push_back(target);
    }
    for (ITexture2D* result : results) {
      const Texel t = Read(result)[0];
      EXPECT_NEAR(2.0 * t[0] - 1.0, std::cos(expected), 2e-3) << "noise " << noiseValue;
      EXPECT_NEAR(2.0 * t[1] - 1.0, std::sin(expected), 2e-3) << "noise " << noiseValue;
      EXPECT_EQ(t[2], 0.0f);
      EXPECT_EQ(t[3], 1.0f);
    }
  }
}

}  // namespace FlowFieldPixelTests
}  // namespace QV::Shaders
