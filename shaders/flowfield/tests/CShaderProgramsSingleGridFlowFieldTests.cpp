#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "math/CFilter.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/CoreTestDevice.h"
#include "shaders/stylize/tests/SubTileModel.h"
#include "shaders/flowfield/tests/HalfFloatPixelTest.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace CShaderProgramsSingleGridFlowFieldTests {

using CoreTests::CNoQuad;
using CoreTests::CRecordingProgram;
using CoreTests::CSizedTexture;
using CoreTests::Events;
using CoreTests::Pass;
using CoreTests::Bind;
using CoreTests::Uniform;
using CoreTests::Draw;
using CoreTests::kLinear;
using CoreTests::kNearest;
using QV::Foundation::CHalf;
using QV::Foundation::CLogCapture;
using QV::Graphics::CSource;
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
using QV::Math::CDiscreteGaussianFilter;
using QV::Math::CMatrix4;
using QV::Math::CVector2;
using From = EStructureTensorSobelFrom;

using Texel = std::array<float, 4>;
constexpr EShaderPrecision kHigh = EShaderPrecision::Highp;
constexpr EShaderPrecision kMedium = EShaderPrecision::Mediump;

// ---- Generators on the recording device (programs compiled for real)

class CSingleGridGeneratorsTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
  }
  void TearDown() override {
    Clear();
    m_device.reset();
    GLTest::TearDown();
  }
  void Clear() {
    for (IShaderProgram*& slot : m_slots) {
      if (slot != nullptr) m_device->Delete(slot);
      slot = nullptr;
    }
  }
  void Float(int kernelSize, bool fetch, int varyings, double sigma = 2.0) {
    CStructureTensorSobel stage;
    CShaderPrograms::CreateFloatFlowFieldShaders(m_slots[0], m_slots[1], m_slots[2], m_slots[3], sigma, kernelSize,
                                                 1.0, 0.5f, true, EColorSpace::SRGB, true, false, EIlluminant::D65,
                                                 stage, fetch, varyings, kMedium, kHigh);
  }
  void UByte(int kernelSize, bool fetch, int varyings, From from = From::Luma, bool scaleSobel = false,
             double sigma = 2.0) {
    CShaderPrograms::CreateUByteFlowFieldShaders(m_slots[0], m_slots[1], m_slots[2], m_slots[3], sigma, kernelSize,
                                                 1.0, 0.5f, false, EColorSpace::SRGB, EIlluminant::D65, fetch,
                                                 varyings, kMedium, kHigh, scaleSobel, from);
  }
  bool AllFilled() const {
    for (IShaderProgram* slot : m_slots)
      if (slot == nullptr) return false;
    return true;
  }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::array<IShaderProgram*, 4> m_slots{};
};

TEST_F(CSingleGridGeneratorsTest, EveryVariantOfBothSetsCompiles) {
  for (int kernel : {-1, 3, 5, 9}) {
    for (int varyings : {8, 16}) {
      SCOPED_TRACE("kernel " + std::to_string(kernel) + ", varying limit " + std::to_string(varyings));
      Clear();
      Float(kernel, false, varyings);
      EXPECT_TRUE(AllFilled()) << "float";
      Clear();
      UByte(kernel, false, varyings);
      EXPECT_TRUE(AllFilled()) << "byte";
    }
  }
  // A wide kernel whose taps outnumber the varyings, and folded kernels of both parities (with and without a
  // centre tap, whose centre is then a local of the vertex stage).
  Clear();
  Float(-1, false, 8, 6.0);
  EXPECT_TRUE(AllFilled());
  for (int kernel = 3; kernel <= 13; kernel += 2) {
    Clear();
    Float(kernel, false, 16, 0.8 * kernel);
    EXPECT_TRUE(AllFilled()) << "kernel " << kernel;
  }
  for (int from = 0; from <= 3; ++from)
    for (bool scaleSobel : {false, true}) {
      Clear();
      UByte(5, false, 8, static_cast<From>(from), scaleSobel);
      EXPECT_TRUE(AllFilled()) << "from " << from << " scale " << scaleSobel;
    }
  IShaderProgram* anisotropy = nullptr;
  CShaderPrograms::CreateFlowFieldAnisotropyShader(anisotropy, 8, kHigh);
  EXPECT_NE(anisotropy, nullptr);
  EXPECT_NE(m_device->FragmentText().find("vec4(structureTensorAnisotropy(egf))"), std::string::npos);
  if (anisotropy != nullptr) m_device->Delete(anisotropy);
}

TEST_F(CSingleGridGeneratorsTest, ByteHorizontalPassOfThreeTaps) {
  UByte(3, false, 8);
  ASSERT_TRUE(AllFilled());
  // The horizontal pass was the third program made: make it alone again to read its text.
  m_device->Delete(m_slots[2]);
  m_slots[2] = nullptr;
  m_device->Delete(m_slots[1]);
  m_slots[1] = nullptr;
  UByte(3, false, 8);
  const std::string text = m_device->FragmentText();
  std::vector<double> w;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(2.0, 3, 1.0, 0, -1.0, true, w));
  CSource expected;
  expected << "vec3 egf = (" << w[1] << " * egf0) + (" << w[0] << " * (egf1 + egf2));";
  EXPECT_NE(text.find(expected.Text()), std::string::npos) << text;
  EXPECT_EQ(text.find("egf3"), std::string::npos) << text;
  CSource q;
  q << "vec2 uv2 = c2.rg + " << (1.0f / 255.0f) << " * c2.ba;";
  EXPECT_NE(text.find(q.Text()), std::string::npos) << text;
}

// Slots 1 and 2 filled: no kernel is worked out (a size of -1 with a standard deviation of no use is not even
// looked at), and only the empty slots are made.
TEST_F(CSingleGridGeneratorsTest, FilledSmoothingSlotsAreLeftAlone) {
  Float(5, false, 8);
  ASSERT_TRUE(AllFilled());
  IShaderProgram* vertical = m_slots[1];
  IShaderProgram* horizontal = m_slots[2];
  m_device->Delete(m_slots[0]);
  m_device->Delete(m_slots[3]);
  m_slots[0] = m_slots[3] = nullptr;
  const int asked = m_device->ProgramsAsked();
  CLogCapture log;
  Float(-1, false, 8, std::nan(""));
  EXPECT_EQ(m_device->ProgramsAsked(), asked + 2);
  EXPECT_EQ(m_slots[1], vertical);
  EXPECT_EQ(m_slots[2], horizontal);
  EXPECT_TRUE(AllFilled());
  EXPECT_EQ(log.Lines().size(), 0u);
}

// Slot 1 empty, slot 2 filled: both smoothing programs are made, slot 2 anew.
TEST_F(CSingleGridGeneratorsTest, EmptyVerticalSlotRemakesTheHorizontalOne) {
  Float(5, false, 8);
  ASSERT_TRUE(AllFilled());
  m_device->Delete(m_slots[1]);
  m_slots[1] = nullptr;
  const int asked = m_device->ProgramsAsked();
  Float(5, false, 8);
  EXPECT_EQ(m_device->ProgramsAsked(), asked + 2);
  EXPECT_TRUE(AllFilled());
  EXPECT_NE(m_device->FragmentText().find("vec4(structureTensorToMinorEigenvector(egf), 0.0, 1.0)"), std::string::npos);
}

TEST_F(CSingleGridGeneratorsTest, KernelsThatCannotBeBuiltAreRefused) {
  struct Case {
    const char* name;
    bool byteSet;
    int kernel;
    double sigma;
  };
  const Case cases[] = {
      {"even float kernel", false, 4, 2.0},     {"zero float kernel", false, 0, 2.0},
      {"float sigma of zero", false, 5, 0.0},   {"byte kernel of one", true, 1, 2.0},
      {"even byte kernel", true, 6, 2.0},       {"byte sigma not a number", true, 5, std::nan("")},
  };
  for (const Case& c : cases) {
    Clear();
    CLogCapture log;
    if (c.byteSet)
      UByte(c.kernel, false, 8, From::Luma, false, c.sigma);
    else
      Float(c.kernel, false, 8, c.sigma);
    EXPECT_EQ(m_slots[1], nullptr) << c.name;
    EXPECT_EQ(m_slots[2], nullptr) << c.name;
    EXPECT_NE(m_slots[0], nullptr) << c.name;
    EXPECT_NE(m_slots[3], nullptr) << c.name;
    EXPECT_EQ(log.Lines().size(), 1u) << c.name;
  }
}

// ---- The drivers on the recording device


class CSingleGridDriverTest : public QV::Testing::GLTest {
public:
  void SetUp() override {
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    m_device = std::make_unique<CoreTests::CRecordingDevice>();
    for (const char* name : {"sobel", "vertical", "horizontal", "perturb"})
      m_programs.push_back(m_device->NamedProgram(name));
    m_device->Name(&m_quad, "quad");
    m_device->Name(&m_input, "input");
    m_device->Name(&m_smallInput, "smallInput");
    m_device->Name(&m_noise, "noise");
    m_device->Name(&m_output, "output");
    m_device->Name(&m_scratch0, "s0");
    m_device->Name(&m_scratch1, "s1");
  }
  void TearDown() override {
    m_programs.clear();
    m_device.reset();
    GLTest::TearDown();
  }
  IShaderProgram* P(int i) { return m_programs[static_cast<std::size_t>(i)].get(); }
  void RunFloat(bool perturb, bool fetch, const ITexture2D* input) {
    CRender::FloatFlowField(m_device.get(), P(0), P(1), P(2), P(3), &m_quad, &m_noise, CRender::LinearTemplate(),
                            CVector2<float>(0.25f, 0.5f), perturb, input, &m_output, m_scratch, fetch,
                            CMatrix4<float>());
  }
  const Events& Recorded() { return m_device->Recorded(); }

  std::unique_ptr<CoreTests::CRecordingDevice> m_device;
  std::vector<std::unique_ptr<CRecordingProgram>> m_programs;
  CNoQuad m_quad;
  CSizedTexture m_input{4, 2};
  CSizedTexture m_smallInput{2, 1};
  CSizedTexture m_noise{4, 4};
  CSizedTexture m_output{4, 2};
  CSizedTexture m_scratch0{4, 2};
  CSizedTexture m_scratch1{4, 2};
  ITexture2D* m_scratch[2] = {&m_scratch0, &m_scratch1};
};

Events FloatHead(const std::string& input, int inputKey, const std::string& horizontalTarget) {
  return {Pass("s0"), Bind(0, input, inputKey), Uniform("sobel", "uModelViewProjectionMatrix", "mat4"),
          Uniform("sobel", "uInvTextureDimensions", "0.25 0.5"), Draw("sobel"),
          Pass("s1"), Bind(0, "s0", kLinear), Uniform("vertical", "uModelViewProjectionMatrix", "mat4"),
          Uniform("vertical", "uInvTextureDimension", "0.5"), Draw("vertical"),
          Pass(horizontalTarget), Bind(0, "s1", kLinear), Uniform("horizontal", "uModelViewProjectionMatrix", "mat4"),
          Uniform("horizontal", "uInvTextureDimension", "0.25"), Draw("horizontal")};
}

TEST_F(CSingleGridDriverTest, FloatWithoutPerturbationIsThreePasses) {
  RunFloat(false, false, &m_input);
  EXPECT_EQ(Recorded(), FloatHead("input", kNearest, "output"));
}

TEST_F(CSingleGridDriverTest, InputOfAnotherSizeIsReadLinearly) {
  RunFloat(false, false, &m_smallInput);
  EXPECT_EQ(Recorded(), FloatHead("smallInput", kLinear, "output"));
}

TEST_F(CSingleGridDriverTest, FloatPerturbationWithFetchDrawsIntoTheLastPass) {
  RunFloat(true, true, &m_input);
  Events expected = FloatHead("input", kNearest, "output");
  for (const std::string& line : {Bind(0, "noise", kLinear), Uniform("perturb", "uModelViewProjectionMatrix", "mat4"),
                                  Draw("perturb")})
    expected.push_back(line);
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(CSingleGridDriverTest, FloatPerturbationWithoutFetchIsAFourthPass) {
  RunFloat(true, false, &m_input);
  Events expected = FloatHead("input", kNearest, "s0");
  for (const std::string& line : {Pass("output"), Bind(0, "noise", kLinear), Bind(1, "s0", kNearest),
                                  Uniform("perturb", "uModelViewProjectionMatrix", "mat4"), Draw("perturb")})
    expected.push_back(line);
  EXPECT_EQ(Recorded(), expected);
}

// The byte driver keeps the matrix each program was made with.
TEST_F(CSingleGridDriverTest, ByteDriverSetsNoMatrix) {
  CRender::UByteFlowField(m_device.get(), P(0), P(1), P(2), P(3), &m_quad, &m_noise, CVector2<float>(0.25f, 0.5f),
                          true, false, &m_input, &m_output, m_scratch, CRender::NearestTemplate());
  const Events expected = {Pass("s0"), Bind(0, "input", kNearest), Uniform("sobel", "uInvTextureDimensions", "0.25 0.5"),
                           Draw("sobel"), Pass("s1"), Bind(0, "s0", kLinear),
                           Uniform("vertical", "uInvTextureDimension", "0.5"), Draw("vertical"), Pass("s0"),
                           Bind(0, "s1", kLinear), Uniform("horizontal", "uInvTextureDimension", "0.25"),
                           Draw("horizontal"), Pass("output"), Bind(0, "noise", kNearest), Bind(1, "s0", kNearest),
                           Draw("perturb")};
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(CSingleGridDriverTest, MissingPiecesAreRefusedBeforeAnyPass) {
  CLogCapture log;
  ITexture2D* oneScratch[2] = {&m_scratch0, nullptr};
  CRender::FloatFlowField(m_device.get(), P(0), P(1), P(2), P(3), &m_quad, &m_noise, CRender::LinearTemplate(),
                          CVector2<float>(0.25f, 0.5f), false, &m_input, &m_output, oneScratch, false,
                          CMatrix4<float>());
  // Perturbation asked for without a noise texture.
  CRender::UByteFlowField(m_device.get(), P(0), P(1), P(2), P(3), &m_quad, nullptr, CVector2<float>(0.25f, 0.5f),
                          true, false, &m_input, &m_output, m_scratch, CRender::NearestTemplate());
  // The input is the first scratch texture.
  RunFloat(false, false, &m_scratch0);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(log.Lines().size(), 3u);
}

// ---- Pixels on the real device

class CSingleGridPixelTest : public Testing::CHalfFloatPixelTest {
protected:
  // A half-float texture; the values as stored are what the models read.
  ITexture2D* Texture(int width, int height, std::vector<Texel>& texels) {
    ITexture2D* texture =
        m_device->Texture()->CreateTexture2D(width, height, EPixelFormat::RGBA16F, false, EStorageMode::Private);
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr) return nullptr;
    m_textures.push_back(texture);
    std::vector<std::uint16_t> data;
    for (Texel& t : texels)
      for (float& value : t) {
        data.push_back(CHalf::FromFloat(value));
        value = CHalf::ToFloat(data.back());
      }
    m_device->Texture()->SetTexture2D(texture, 0, 0, width, height, 0, 2, data.data());
    return texture;
  }
  // Draws program over target with source on unit 0, uInvTextureDimension one texel along x.
  std::vector<Texel> Run(IShaderProgram* program, ITexture2D* source, int width, int height, bool linear) {
    std::vector<Texel> blank(static_cast<std::size_t>(width * height), Texel{0, 0, 0, 0});
    ITexture2D* target = Texture(width, height, blank);
    QV::Graphics::sRenderPassDescriptor descriptor;
    descriptor.clearColorAttachment = true;
    descriptor.colorTexture = target;
    m_device->BeginRenderPass(descriptor);
    m_device->Bind(0, source, linear ? CRender::LinearTemplate() : CRender::NearestTemplate(),
                   ETextureUnitType::Fragment);
    program->Uniform1f("uInvTextureDimension", 1.0f / float(width));
    m_device->Draw(program, m_quad, EMode::TriangleStrip);
    return Read(target);
  }

};

// Tensor texels varying along x (and a little along y) over a row of 12 texels.
std::vector<Texel> TensorRow(int width, int height) {
  std::vector<Texel> texels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double a = 0.4 * x + 0.9 * y;
      const double m = 1.0 + 0.2 * x;
      const double gx = m * std::cos(a), gy = m * std::sin(a);
      texels.push_back({float(gx * gx), float(gy * gy), float(gx * gy), 1.0f});
    }
  return texels;
}

Texel Packed(double e, double g, double f) {
  const Testing::Vec2 v = Testing::MinorEigenvector(e, g, f);
  return {float(0.5 * v.x + 0.5), float(0.5 * v.y + 0.5), 0.0f, 1.0f};
}

// The float horizontal pass: the discrete Gaussian along x of the tensor, then its packed minor eigenvector.
TEST_F(CSingleGridPixelTest, FloatHorizontalPassMatchesTheModel) {
  constexpr int kWidth = 12;
  constexpr int kHeight = 3;
  for (int kernel : {5, 7}) {
    SCOPED_TRACE("kernel " + std::to_string(kernel));
    IShaderProgram* slots[4] = {};
    CStructureTensorSobel stage;
    CShaderPrograms::CreateFloatFlowFieldShaders(slots[0], slots[1], slots[2], slots[3], 1.5, kernel, 1.0, 0.5f, false,
                                                 EColorSpace::SRGB, false, false, EIlluminant::D65, stage, false, 16,
                                                 kMedium, kHigh);
    for (IShaderProgram* p : slots) {
      ASSERT_NE(p, nullptr);
      m_programs.push_back(p);
    }
    std::vector<Texel> tensor = TensorRow(kWidth, kHeight);
    ITexture2D* source = Texture(kWidth, kHeight, tensor);
    const std::vector<Texel> result = Run(slots[2], source, kWidth, kHeight, true);
    std::vector<double> w;
    ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1.5, kernel, 1.0, 0, -1.0, true, w));
    const int h = kernel / 2;
    for (int y = 0; y < kHeight; ++y)
      for (int x = h; x < kWidth - h; ++x) {
        double egf[3] = {0, 0, 0};
        for (int k = -h; k <= h; ++k)
          for (int c = 0; c < 3; ++c) egf[c] += w[std::size_t(k + h)] * tensor[std::size_t(y * kWidth + x + k)][c];
        const Texel expected = Packed(egf[0], egf[1], egf[2]);
        const Texel& got = result[std::size_t(y * kWidth + x)];
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], expected[c], 0.01) << "(" << x << ", " << y << ") " << c;
      }
  }
}

// The byte horizontal pass of three taps: each packed gradient becomes a tensor, egf = w1 egf0 + w0 (egf1 +
// egf2).
TEST_F(CSingleGridPixelTest, ByteHorizontalPassOfThreeTapsMatchesTheModel) {
  constexpr int kWidth = 8;
  constexpr int kHeight = 2;
  IShaderProgram* slots[4] = {};
  CShaderPrograms::CreateUByteFlowFieldShaders(slots[0], slots[1], slots[2], slots[3], 1.0, 3, 1.0, 0.5f, false,
                                               EColorSpace::SRGB, EIlluminant::D65, false, 8, kMedium, kHigh, false,
                                               From::Luma);
  for (IShaderProgram* p : slots) {
    ASSERT_NE(p, nullptr);
    m_programs.push_back(p);
  }
  // Directions stored as 16-bit fixed point: high bytes in rg, low bytes in ba.
  std::vector<Texel> packed;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double a = 0.7 * x + 1.3 * y;
      const double u = 0.5 * std::cos(a) + 0.5, v = 0.5 * std::sin(a) + 0.5;
      auto split = [](double value) {
        const int fixed = int(std::lround(value * 65535.0));
        return std::array<float, 2>{float(fixed / 256) / 255.0f, float(fixed % 256) / 255.0f};
      };
      const auto su = split(u), sv = split(v);
      packed.push_back({su[0], sv[0], su[1], sv[1]});
    }
  ITexture2D* source = Texture(kWidth, kHeight, packed);
  const std::vector<Texel> result = Run(slots[2], source, kWidth, kHeight, false);
  std::vector<double> w;
  ASSERT_TRUE(CDiscreteGaussianFilter::Coefficients1D(1.0, 3, 1.0, 0, -1.0, true, w));
  const double q = double(1.0f / 255.0f);
  auto tensorAt = [&](int x, int y) {
    const Texel& t = packed[std::size_t(y * kWidth + x)];
    const double u = 2.0 * (t[0] + q * t[2]) - 1.0, v = 2.0 * (t[1] + q * t[3]) - 1.0;
    return std::array<double, 3>{u * u, v * v, u * v};
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 1; x < kWidth - 1; ++x) {
      const auto a = tensorAt(x, y), l = tensorAt(x - 1, y), r = tensorAt(x + 1, y);
      const Texel expected = Packed(w[1] * a[0] + w[0] * (l[0] + r[0]), w[1] * a[1] + w[0] * (l[1] + r[1]),
                                    w[1] * a[2] + w[0] * (l[2] + r[2]));
      const Texel& got = result[std::size_t(y * kWidth + x)];
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], expected[c], 0.01) << "(" << x << ", " << y << ") " << c;
    }
}

// The anisotropy view: (l1 - l2) / (l1 + l2) in every channel; 0 for an isotropic tensor.
TEST_F(CSingleGridPixelTest, AnisotropyView) {
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateFlowFieldAnisotropyShader(program, 8, kHigh);
  ASSERT_NE(program, nullptr);
  m_programs.push_back(program);
  std::vector<Texel> tensors = {{1.0f, 1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
                                {3.0f, 1.0f, 0.5f, 1.0f}, {0.25f, 0.5f, -0.1f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  ITexture2D* source = Texture(int(tensors.size()), 1, tensors);
  const std::vector<Texel> result = Run(program, source, int(tensors.size()), 1, false);
  for (std::size_t i = 0; i < tensors.size(); ++i) {
    const double e = tensors[i][0], g = tensors[i][1], f = tensors[i][2];
    double expected = 0.0;
    if (e + g > 0.0) {
      const double r = std::hypot(0.5 * (e - g), f);
      const double l1 = 0.5 * (e + g) + r, l2 = std::max(0.0, 0.5 * (e + g) - r);
      expected = std::max(0.0, (l1 - l2) / std::max(l1 + l2, 0.000001));
    }
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(result[i][c], expected, 2e-3) << "tensor " << i << " channel " << c;
  }
}

}  // namespace CShaderProgramsSingleGridFlowFieldTests
}  // namespace QV::Shaders
