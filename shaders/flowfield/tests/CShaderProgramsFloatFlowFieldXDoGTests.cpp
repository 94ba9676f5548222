#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/flowfield/QVVariance.h"
#include "shaders/flowfield/QVXDoG.h"
#include "shaders/testsupport/GPUEvaluation.h"
#include "shaders/testsupport/ShaderImageTest.h"

namespace QV::Shaders {
namespace {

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
using Channels = std::vector<int>;

// The multi-channel flow-field XDoG passes on the real device over tiny RGBA8 images: img0 is the image,
// img1 a packed minor eigenvector field.
class CFloatFlowFieldXDoGTest : public QV::Testing::ShaderImageTest {
protected:
  // A field whose minor eigenvector is vertical everywhere: (0, 1) packed; the major one is horizontal.
  ITexture2D* VerticalFlow(int width, int height) {
    return Texture(width, height, [](int, int) { return Pixel{128, 255, 0, 255}; });
  }
  // One draw into a new target of the image's size; with a background the target starts with it and is
  // not cleared, so the program's blending shows.
  ITexture2D* Draw(IShaderProgram* program, ITexture2D* image, ITexture2D* flow, int width, int height,
                   const Pixel* background = nullptr) {
    const Pixel start = background != nullptr ? *background : Pixel{0, 0, 0, 0};
    ITexture2D* output = Texture(width, height, [&](int, int) { return start; });
    QV::Graphics::sRenderPassDescriptor descriptor;
    descriptor.clearColorAttachment = background == nullptr;
    descriptor.colorTexture = output;
    m_device->BeginRenderPass(descriptor);
    m_device->Bind(0, image, CRender::NearestTemplate(), ETextureUnitType::Fragment);
    m_device->Bind(1, flow, CRender::NearestTemplate(), ETextureUnitType::Fragment);
    program->Uniform2f("uInvTextureDimensions", CVector2<float>(1.0f / width, 1.0f / height));
    m_device->Draw(program, m_quad, QV::Graphics::EMode::TriangleStrip);
    return output;
  }
  Pixel Read(const ITexture2D* texture, int x, int y) {
    std::uint8_t rgba[4] = {};
    EXPECT_TRUE(m_device->ReadColorBuffer(texture, x, y, 1, 1, rgba));
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  IShaderProgram* Keep(IShaderProgram* program) {
    if (program != nullptr) m_programs.push_back(program);
    return program;
  }

  // The options of one single-pass request; the defaults draw soft-thresholded lines of sigma 1.
  struct sSingle {
    EThresholdingFunction type = EThresholdingFunction::SoftThreshold;
    double sigma = 1.0;
    double k = 1.6;
    int size = 7;
    bool threshold = true;
    bool noBlending = true;
    float p = 20.0f;
    float phi = 0.1f;
    float epsilon = 0.0f;
    bool uniforms = false;
    bool hardStep = false;
    Channels components{0, 1};
    Channels outputComponents{0, 1};
    EOutputMethod outputMethod = EOutputMethod::Multiply;
    bool structureTensor = false;
    bool minor = false;
    EShaderPrecision imagePrecision = EShaderPrecision::Mediump;
    EEVSamplingStepSize step = EEVSamplingStepSize::Eigenvector;
  };
  IShaderProgram* Single(const sSingle& o, const CXDoGPass0& pass0, const CVariance& variance,
                         IShaderProgram* slot = nullptr) {
    CShaderPrograms::CreateFloatFlowFieldXDoGSinglePassShader(
        slot, o.type, o.sigma, o.k, o.size, o.threshold, o.noBlending, 1.0, o.p, o.phi, o.epsilon, pass0, 1.0f,
        o.uniforms, o.hardStep, 0.25f, 0.75f, 0.1f, 0.5f, o.components, o.outputComponents, o.outputMethod, variance,
        o.structureTensor, o.minor, 8, o.imagePrecision, EShaderPrecision::Highp, o.step);
    return slot;
  }

  struct sSmooth {
    EThresholdingFunction type = EThresholdingFunction::NoThreshold;
    double sigmaM = 1.0;
    int size = 5;
    Channels components{0};
    bool uniforms = false;
    bool hardStep = false;
    bool structureTensor = false;
    int order = 1;
    bool adaptive = false;
    bool minor = true;
    EShaderPrecision precision = EShaderPrecision::Highp;
    EEVSamplingStepSize step = EEVSamplingStepSize::Eigenvector;
  };
  IShaderProgram* Smooth(const sSmooth& o, IShaderProgram* slot = nullptr) {
    CShaderPrograms::CreateFloatFlowFieldXDoGPass1Shader(slot, o.type, o.sigmaM, o.size, 1.0, o.components, 0.1f, 0.0f,
                                                         1.0f, o.uniforms, o.hardStep, 0.25f, 0.75f, 0.1f, 0.5f,
                                                         o.structureTensor, o.order, o.adaptive, 0.0f, o.minor, 8,
                                                         o.precision, o.step, 1.0f);
    return slot;
  }

};

const Channels kChannelLists[] = {{3}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}};
const Channels kOutputLists[] = {{0}, {1, 2}, {0, 1, 2}, {0, 1, 2, 3}};

TEST_F(CFloatFlowFieldXDoGTest, EverySinglePassVariantBuilds) {
  int i = 0;
  for (int type = 0; type <= 8; ++type)
    for (int step = 0; step <= 2; ++step)
      for (int nonlinear = 0; nonlinear < 4; ++nonlinear)
        for (int method = 0; method <= 2; ++method, ++i) {
          CXDoGPass0 pass0;
          pass0.m_nonlinearInEnable = (nonlinear & 1) != 0;
          pass0.m_nonlinearOutEnable = (nonlinear & 2) != 0;
          pass0.m_offsetEquation = static_cast<CXDoGPass0::EOffsetEquation>(i % 5);
          CVariance variance;
          variance.m_components = {0};
          variance.m_enable = i % 4 == 1;
          sSingle o;
          o.type = static_cast<EThresholdingFunction>(type);
          o.step = static_cast<EEVSamplingStepSize>(step);
          o.outputMethod = static_cast<EOutputMethod>(method);
          o.components = kChannelLists[i % 4];
          o.outputComponents = kOutputLists[i % 4];
          o.threshold = i % 7 != 0;
          o.noBlending = i % 3 == 0;
          o.structureTensor = i % 2 == 0;
          o.minor = i % 3 == 1;
          o.uniforms = (i / 2) % 2 == 0;
          o.hardStep = (i / 3) % 2 == 0;
          o.size = i % 6 == 0 ? -1 : (i % 6 == 1 ? 1 : 5);
          o.epsilon = i % 5 == 0 ? 0.5f : 0.0f;
          EXPECT_NE(Keep(Single(o, pass0, variance)), nullptr)
              << "type " << type << " step " << step << " nonlinear " << nonlinear << " method " << method << " case "
              << i;
        }
  // The first pass of the two-pass form.
  const CVariance off;
  const CXDoGPass0 pass0;
  for (int method = 0; method <= 2; ++method) {
    IShaderProgram* slot = nullptr;
    CShaderPrograms::CreateFloatFlowFieldXDoGPass0Shader(slot, EThresholdingFunction::NegatedSoft, 1.0, 1.0, -1, false,
                                                         1.0, 20.0f, 0.1f, pass0, {0, 1, 2}, {0, 1, 2},
                                                         static_cast<EOutputMethod>(method), off, true, false, 8,
                                                         EShaderPrecision::Highp, EShaderPrecision::Highp,
                                                         EEVSamplingStepSize::UnitStep);
    EXPECT_NE(Keep(slot), nullptr) << method;
  }
}

TEST_F(CFloatFlowFieldXDoGTest, StepEdgeGivesOneLinePerChannelAlongTheEdge) {
  // Red is dark on the left, green dark on the right, both with their edge between x = 5 and x = 6; the
  // flow runs along the edge, so the kernel (along the major eigenvector) runs across it. Each channel
  // draws its line on its own dark side; alpha, not processed, is written as 1.
  const int width = 12, height = 4;
  ITexture2D* image = Texture(width, height, [](int x, int) {
    return x < 6 ? Pixel{0, 255, 128, 255} : Pixel{255, 0, 128, 255};
  });
  ITexture2D* flow = VerticalFlow(width, height);
  const CVariance off;
  for (int step : {0, 1, 2}) {
    for (bool nonlinearOut : {true, false}) {
      CXDoGPass0 pass0;
      pass0.m_nonlinearOutEnable = nonlinearOut;
      sSingle o;
      o.components = {0, 1};
      o.outputComponents = {0, 1};
      o.step = static_cast<EEVSamplingStepSize>(step);
      IShaderProgram* program = Keep(Single(o, pass0, off));
      ASSERT_NE(program, nullptr);
      ITexture2D* output = Draw(program, image, flow, width, height);
      const std::string what = "step " + std::to_string(step) + " nonlinear out " + std::to_string(nonlinearOut);
      for (int y = 0; y < height; ++y) {
        EXPECT_LT(Read(output, 5, y)[0], 30) << what << " row " << y;
        EXPECT_LT(Read(output, 6, y)[1], 30) << what << " row " << y;
        for (int x : {0, 1, 2, 6, 7, 8, 11}) EXPECT_EQ(Read(output, x, y)[0], 255) << what << " at " << x;
        for (int x : {0, 3, 4, 5, 9, 10, 11}) EXPECT_EQ(Read(output, x, y)[1], 255) << what << " at " << x;
        EXPECT_EQ(Read(output, 2, y)[3], 255) << what;
      }
    }
  }

  // Output method 0 keeps the darker line of the two channels in every output channel.
  sSingle o;
  o.outputMethod = EOutputMethod::MinimumAll;
  IShaderProgram* minimum = Keep(Single(o, CXDoGPass0(), off));
  ASSERT_NE(minimum, nullptr);
  ITexture2D* output = Draw(minimum, image, flow, width, height);
  for (int x : {5, 6}) EXPECT_LT(Read(output, x, 1)[2], 30) << x;
  for (int x : {0, 2, 9, 11}) EXPECT_EQ(Read(output, x, 1), (Pixel{255, 255, 255, 255})) << x;
}

TEST_F(CFloatFlowFieldXDoGTest, OutputMethodsBlendIntoTheTarget) {
  // The red/green edge image over a target of (100, 200, 50, 255): far from the edge both tones are 1, at
  // x = 5 the red tone and at x = 6 the green tone are about 0.
  const int width = 12, height = 2;
  ITexture2D* image = Texture(width, height, [](int x, int) {
    return x < 6 ? Pixel{0, 255, 128, 255} : Pixel{255, 0, 128, 255};
  });
  ITexture2D* flow = VerticalFlow(width, height);
  const Pixel background{100, 200, 50, 255};
  const CVariance off;
  struct sCase {
    EOutputMethod method;
    Pixel far;     // at x = 0
    Pixel redLine; // at x = 5, within a few levels
  };
  const sCase cases[] = {
      // Minimum of the channels into all four, kept where darker than the target.
      {EOutputMethod::MinimumAll, {100, 200, 50, 255}, {0, 0, 0, 0}},
      // Multiplied into the processed channels only.
      {EOutputMethod::Multiply, {100, 200, 50, 255}, {0, 200, 50, 255}},
      // The darker of tone and target, processed channels only.
      {EOutputMethod::Minimum, {100, 200, 50, 255}, {0, 200, 50, 255}},
  };
  for (const sCase& c : cases) {
    sSingle o;
    o.noBlending = false;
    o.outputMethod = c.method;
    IShaderProgram* program = Keep(Single(o, CXDoGPass0(), off));
    ASSERT_NE(program, nullptr);
    ITexture2D* output = Draw(program, image, flow, width, height, &background);
    const Pixel far = Read(output, 0, 1);
    const Pixel line = Read(output, 5, 1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(far[i], c.far[i], 1) << "method " << static_cast<int>(c.method) << " channel " << i;
      EXPECT_NEAR(line[i], c.redLine[i], 12) << "method " << static_cast<int>(c.method) << " channel " << i;
    }
  }
}

TEST_F(CFloatFlowFieldXDoGTest, OffsetIsScaledByTheWeightsOfEverySamplingForm) {
  // A flat image of 0.25 with p 0: the difference is the image itself (total weight 1), and the offset
  // "minus k" with k 0.5 raises it by 0.5 in the unrolled forms and in the loop form alike.
  const int size = 6;
  ITexture2D* image = Texture(size, size, [](int, int) { return Pixel{64, 64, 64, 64}; });
  ITexture2D* flow = VerticalFlow(size, size);
  const CVariance off;
  CXDoGPass0 pass0;
  pass0.m_offsetEquation = CXDoGPass0::EOffsetEquation::MinusK;
  pass0.m_offsetK = 0.5f;
  for (int step : {0, 1, 2}) {
    sSingle o;
    o.type = EThresholdingFunction::ThreeTones;
    o.threshold = false;
    o.p = 0.0f;
    o.components = {0};
    o.outputComponents = {0};
    o.step = static_cast<EEVSamplingStepSize>(step);
    IShaderProgram* program = Keep(Single(o, pass0, off));
    ASSERT_NE(program, nullptr);
    ITexture2D* output = Draw(program, image, flow, size, size);
    EXPECT_NEAR(Read(output, 3, 3)[0], 64 + 128, 2) << "step " << step;
  }
}

TEST_F(CFloatFlowFieldXDoGTest, RefusedSinglePassRequestsLeaveTheSlotEmpty) {
  const CVariance off;
  const CXDoGPass0 pass0;
  struct sCase {
    const char* what;
    void (*change)(sSingle&);
  };
  const sCase cases[] = {
      {"even size", [](sSingle& o) { o.size = 4; }},
      {"negative size", [](sSingle& o) { o.size = -3; }},
      {"type", [](sSingle& o) { o.type = static_cast<EThresholdingFunction>(9); }},
      {"output method", [](sSingle& o) { o.outputMethod = static_cast<EOutputMethod>(3); }},
      {"precision", [](sSingle& o) { o.imagePrecision = static_cast<EShaderPrecision>(3); }},
      {"no channels", [](sSingle& o) { o.components = {}; }},
      {"repeated channel", [](sSingle& o) { o.components = {1, 1}; }},
      {"channel 4", [](sSingle& o) { o.components = {0, 4}; }},
      {"five channels", [](sSingle& o) { o.components = {0, 1, 2, 3, 0}; }},
      {"output count", [](sSingle& o) { o.outputComponents = {0, 1, 2}; }},
  };
  for (const sCase& c : cases) {
    sSingle o;
    c.change(o);
    CLogCapture capture;
    EXPECT_EQ(Keep(Single(o, pass0, off)), nullptr) << c.what;
    EXPECT_EQ(capture.Lines().size(), 1u) << c.what;
  }
  // Method 0 ignores the output list.
  sSingle o;
  o.outputMethod = EOutputMethod::MinimumAll;
  o.outputComponents = {};
  EXPECT_NE(Keep(Single(o, pass0, off)), nullptr);
  // An offset equation outside its range.
  CXDoGPass0 odd;
  odd.m_offsetEquation = static_cast<CXDoGPass0::EOffsetEquation>(7);
  {
    CLogCapture capture;
    EXPECT_EQ(Keep(Single(sSingle(), odd, off)), nullptr);
    EXPECT_EQ(capture.Lines().size(), 1u);
  }

  // A filled slot is kept as it is.
  IShaderProgram* first = Keep(Single(sSingle(), pass0, off));
  ASSERT_NE(first, nullptr);
  sSingle other;
  other.size = 9;
  EXPECT_EQ(Single(other, pass0, off, first), first);
}

TEST_F(CFloatFlowFieldXDoGTest, EverySmoothingVariantBuilds) {
  int i = 0;
  for (int type = 0; type <= 8; ++type)
    for (int size : {1, -1, 9})
      for (bool adaptive : {false, true})
        for (int order : {1, 2}) {
          sSmooth o;
          o.type = static_cast<EThresholdingFunction>(type);
          o.size = size;
          o.adaptive = adaptive;
          o.order = order;
          o.components = kChannelLists[i % 4];
          o.structureTensor = i % 2 == 0;
          o.minor = i % 3 != 1;
          o.uniforms = (i / 2) % 2 == 0;
          o.hardStep = (i / 3) % 2 == 0;
          o.step = static_cast<EEVSamplingStepSize>(i % 3);
          o.sigmaM = 1.0 + 0.5 * (i % 3);
          EXPECT_NE(Keep(Smooth(o)), nullptr)
              << "type " << type << " size " << size << " adaptive " << adaptive << " order " << order;
          ++i;
        }
}

TEST_F(CFloatFlowFieldXDoGTest, SmoothingPassSmoothsTheResponseAlongTheFlow) {
  const int size = 8;
  ITexture2D* flow = VerticalFlow(size, size);
  // Stripes across the flow (alternating rows) are smoothed; stripes along it (alternating columns) stay.
  ITexture2D* rows =
      Texture(size, size, [](int, int y) { return y % 2 == 0 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 0, 255}; });
  ITexture2D* columns =
      Texture(size, size, [](int x, int) { return x % 2 == 0 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 0, 255}; });
  for (bool adaptive : {false, true})
    for (int order : {1, 2}) {
      sSmooth o;
      o.adaptive = adaptive;
      o.order = order;
      IShaderProgram* program = Keep(Smooth(o));
      ASSERT_NE(program, nullptr);
      ITexture2D* across = Draw(program, rows, flow, size, size);
      ITexture2D* along = Draw(program, columns, flow, size, size);
      for (int y = 2; y < size - 2; ++y)
        for (int x : {1, 4, 6}) {
          const int value = Read(across, x, y)[0];
          EXPECT_GT(value, 80) << "adaptive " << adaptive << " order " << order << " at " << x << ", " << y;
          EXPECT_LT(value, 175) << "adaptive " << adaptive << " order " << order << " at " << x << ", " << y;
          EXPECT_NEAR(Read(along, x, y)[0], x % 2 == 0 ? 255 : 0, 1) << "adaptive " << adaptive;
        }
    }
  // One tap thresholds the pixel's own value.
  sSmooth one;
  one.size = 1;
  IShaderProgram* program = Keep(Smooth(one));
  ASSERT_NE(program, nullptr);
  ITexture2D* output = Draw(program, rows, flow, size, size);
  for (int y = 0; y < size; ++y) EXPECT_NEAR(Read(output, 3, y)[0], y % 2 == 0 ? 255 : 0, 1) << y;
}

TEST_F(CFloatFlowFieldXDoGTest, SmoothingPassCombinesTheChannelTones) {
  // Two flat channels of about 0.5 and 0.75 without a threshold: the product of the tones.
  const int size = 4;
  ITexture2D* flow = VerticalFlow(size, size);
  ITexture2D* image = Texture(size, size, [](int, int) { return Pixel{128, 192, 0, 255}; });
  sSmooth product;
  product.components = {0, 1};
  IShaderProgram* program = Keep(Smooth(product));
  ASSERT_NE(program, nullptr);
  EXPECT_NEAR(Read(Draw(program, image, flow, size, size), 1, 1)[0], 96, 2);

  // The negated soft threshold writes the smaller of the negated channels: for these positive differences
  // both are negative, and the target keeps 0.
  sSmooth minimum;
  minimum.type = EThresholdingFunction::NegatedSoft;
  minimum.components = {0, 1};
  IShaderProgram* minProgram = Keep(Smooth(minimum));
  ASSERT_NE(minProgram, nullptr);
  EXPECT_EQ(Read(Draw(minProgram, image, flow, size, size), 1, 1)[0], 0);
}

TEST_F(CFloatFlowFieldXDoGTest, RefusedSmoothingRequestsLeaveTheSlotEmpty) {
  struct sCase {
    const char* what;
    void (*change)(sSmooth&);
  };
  const sCase cases[] = {
      {"even size", [](sSmooth& o) { o.size = 6; }},
      {"zero size", [](sSmooth& o) { o.size = 0; }},
      {"type", [](sSmooth& o) { o.type = static_cast<EThresholdingFunction>(-1); }},
      {"precision", [](sSmooth& o) { o.precision = static_cast<EShaderPrecision>(5); }},
      {"no channels", [](sSmooth& o) { o.components = {}; }},
      {"repeated channel", [](sSmooth& o) { o.components = {2, 2}; }},
      {"adaptive without spread", [](sSmooth& o) {
         o.adaptive = true;
         o.sigmaM = 0.0;
         o.size = 3;
       }},
  };
  for (const sCase& c : cases) {
    sSmooth o;
    c.change(o);
    CLogCapture capture;
    EXPECT_EQ(Keep(Smooth(o)), nullptr) << c.what;
    EXPECT_GE(capture.Lines().size(), 1u) << c.what;
  }
  IShaderProgram* first = Keep(Smooth(sSmooth()));
  ASSERT_NE(first, nullptr);
  sSmooth other;
  other.size = 9;
  EXPECT_EQ(Smooth(other, first), first);
}

}  // namespace
}  // namespace QV::Shaders
