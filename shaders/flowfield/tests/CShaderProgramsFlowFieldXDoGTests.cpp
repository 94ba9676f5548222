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
using QV::Testing::CompilesOnDevice;

// The flow-field XDoG program and the streamline walk on the real device, over tiny RGBA8 images: img0 is
// the image, img1 a packed minor eigenvector field.
class CFlowFieldXDoGTest : public QV::Testing::ShaderImageTest {
protected:
  // A field whose minor eigenvector is vertical everywhere: (0, 1) packed.
  ITexture2D* VerticalFlow(int width, int height) {
    return Texture(width, height, [](int, int) { return Pixel{128, 255, 0, 255}; });
  }

  // One draw of the program from image (unit 0) and flow (unit 1) into a new target of the image's size.
  ITexture2D* Draw(IShaderProgram* program, ITexture2D* image, ITexture2D* flow, int width, int height) {
    ITexture2D* output = Texture(width, height, [](int, int) { return Pixel{0, 0, 0, 0}; });
    QV::Graphics::sRenderPassDescriptor descriptor;
    descriptor.clearColorAttachment = true;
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

  IShaderProgram* XDoG(EThresholdingFunction type, int size, float epsilon, const CVariance& variance,
                       bool structureTensor, bool unitStep) {
    IShaderProgram* program = nullptr;
    CShaderPrograms::CreateFlowFieldXDoGShader(program, type, 1.0, size, 1.0, 20.0f, 0.1f, epsilon, 0.0f, 0.5f, 0.1f,
                                               0.5f, false, variance, structureTensor, 8, EShaderPrecision::Highp,
                                               unitStep);
    return Keep(program);
  }

  // A program that writes streamlineIntegration of img0 along the flow of img1.
  IShaderProgram* Streamline(const std::string& function, bool adaptive, int order,
                             const std::string& name = "streamlineIntegration") {
    CShaderSource vertex;
    CShaderSource fragment;
    CShaderPrograms::VertexShader4(false, false, false, true, 8, EShaderPrecision::Highp, vertex);
    auto& f = *fragment.m_source;
    f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float,
                                                        "Streamline", 0);
    f.Uniforms() << "uniform sampler2D img0;\nuniform sampler2D img1;\nuniform vec2 uInvTextureDimensions;\n";
    f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(1, true, true, 8);
    if (adaptive) f.PreMain() << CShaderPrograms::FragmentShaderFunctionACos(3);
    f.PreMain() << CShaderPrograms::FragmentShaderFunctionReadEigenvector(true, false, false, "1", "")
                << CShaderPrograms::FragmentShaderFunctionReadNextEigenvector(true, order, adaptive, false, "1")
                << function;
    f.Main() << "\nvoid main()\n{\n    fragColor = " << name << "(img0, img1, vTexture0, uInvTextureDimensions);\n}\n";
    IShaderProgram* program = nullptr;
    EXPECT_TRUE(CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "Streamline"));
    return Keep(program);
  }

};

TEST_F(CFlowFieldXDoGTest, StepEdgeGivesALineAlongTheEdgeAndWhiteElsewhere) {
  // Dark left half, bright right half: the edge runs vertically between x = 5 and x = 6, so the flow's
  // minor eigenvector is vertical and the kernel runs across the edge. The line lies on the dark side,
  // as wide as the wider Gaussian reaches; beyond it, and on the bright side, the tone is white.
  const int width = 12, height = 4;
  ITexture2D* image = Texture(width, height, [](int x, int) { return Pixel{0, 0, 0, x < 6 ? 0 : 255}; });
  ITexture2D* flow = VerticalFlow(width, height);
  CVariance variance;
  for (bool unitStep : {false, true}) {
    IShaderProgram* program = XDoG(EThresholdingFunction::SoftThreshold, 7, 0.0f, variance, false, unitStep);
    ASSERT_NE(program, nullptr);
    ITexture2D* output = Draw(program, image, flow, width, height);
    for (int y = 0; y < height; ++y) {
      EXPECT_LT(Read(output, 5, y)[0], 30) << "unit step " << unitStep << " row " << y;
      for (int x : {0, 1, 2, 6, 7, 8, 11}) EXPECT_EQ(Read(output, x, y)[0], 255) << x << ", " << y;
    }
  }

  // The hard threshold draws the same line.
  IShaderProgram* hard = XDoG(EThresholdingFunction::HardThreshold, 7, 0.0f, variance, false, false);
  ASSERT_NE(hard, nullptr);
  ITexture2D* output = Draw(hard, image, flow, width, height);
  EXPECT_EQ(Read(output, 5, 1)[0], 0);
  EXPECT_EQ(Read(output, 8, 1)[0], 255);
  EXPECT_EQ(Read(output, 0, 1)[0], 255);
}

TEST_F(CFlowFieldXDoGTest, EveryProgramVariantBuilds) {
  CVariance variance;
  variance.m_components = {3};
  for (bool enable : {false, true}) {
    variance.m_enable = enable;
    for (int equation = 0; equation < 3; ++equation) {
      variance.m_equation = static_cast<CVariance::EEquation>(equation);
      variance.m_minDimension = equation;
      variance.m_sigma = equation == 1 ? 1.0f : 0.0f;
      for (int type = 0; type <= 7; ++type)
        for (int size : {3, 7}) {
          const bool structureTensor = (type + size) % 2 == 0;
          EXPECT_NE(XDoG(static_cast<EThresholdingFunction>(type), size, type == 0 ? 0.5f : 0.0f, variance,
                         structureTensor, type % 3 == 0),
                    nullptr)
              << "mask " << enable << " equation " << equation << " type " << type << " size " << size;
        }
    }
  }
  // The renderer's luminance form of the mask.
  variance.m_components = {0};
  variance.m_sampleFormat = "dot(%sgb, vec3(0.2126, 0.7152, 0.0722))";
  EXPECT_NE(XDoG(EThresholdingFunction::SoftThreshold, 5, 0.0f, variance, true, true), nullptr);
}

TEST_F(CFlowFieldXDoGTest, RefusedRequestsLeaveTheSlotEmpty) {
  CVariance variance;
  CLogCapture capture;
  EXPECT_EQ(XDoG(EThresholdingFunction::SoftThreshold, 4, 0.0f, variance, false, false), nullptr);
  EXPECT_EQ(XDoG(EThresholdingFunction::SoftThreshold, 1, 0.0f, variance, false, false), nullptr);
  EXPECT_EQ(XDoG(EThresholdingFunction::SoftThreshold, -5, 0.0f, variance, false, false), nullptr);
  EXPECT_EQ(XDoG(EThresholdingFunction::NegatedSoft, 5, 0.0f, variance, false, false), nullptr);
  EXPECT_EQ(XDoG(static_cast<EThresholdingFunction>(12), 5, 0.0f, variance, false, false), nullptr);
  // The mask on without channels, or with a template that is not one text.
  variance.m_enable = true;
  EXPECT_EQ(XDoG(EThresholdingFunction::SoftThreshold, 5, 0.0f, variance, false, false), nullptr);
  variance.m_components = {3};
  variance.m_sampleFormat = "%s %d";
  EXPECT_EQ(XDoG(EThresholdingFunction::SoftThreshold, 5, 0.0f, variance, false, false), nullptr);
  variance.m_sampleFormat.clear();
  variance.m_equation = static_cast<CVariance::EEquation>(5);
  EXPECT_EQ(XDoG(EThresholdingFunction::SoftThreshold, 5, 0.0f, variance, false, false), nullptr);
  EXPECT_GE(capture.Lines().size(), 8u);

  // A filled slot is kept as it is: nothing is generated over it.
  const CVariance off;
  IShaderProgram* first = XDoG(EThresholdingFunction::SoftThreshold, 5, 0.0f, off, false, false);
  ASSERT_NE(first, nullptr);
  IShaderProgram* slot = first;
  CShaderPrograms::CreateFlowFieldXDoGShader(slot, EThresholdingFunction::HardThreshold, 1.0, 7, 1.0, 20.0f, 0.1f,
                                             0.0f, 0.0f, 0.5f, 0.1f, 0.5f, false, off, false, 8,
                                             EShaderPrecision::Highp, false);
  EXPECT_EQ(slot, first);
}

TEST_F(CFlowFieldXDoGTest, StreamlineSmoothsAlongTheFlowAndNotAcrossIt) {
  const int size = 8;
  ITexture2D* flow = VerticalFlow(size, size);
  // Stripes across the flow (alternating rows) are smoothed; stripes along it (alternating columns) stay.
  ITexture2D* rows = Texture(size, size, [](int, int y) { return y % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255}; });
  ITexture2D* columns =
      Texture(size, size, [](int x, int) { return x % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255}; });
  struct sCase {
    bool adaptive;
    int order;
    float stepScale;
  };
  for (const sCase& c : {sCase{false, 1, 1.0f}, sCase{true, 1, 1.0f}, sCase{false, 2, 1.0f}, sCase{true, 2, 1.0f}}) {
    IShaderProgram* program = Streamline(CShaderPrograms::FragmentShaderFunctionStreamlineIntegration(
                                             true, 1.0, 5, 1.0, c.order, c.adaptive, c.stepScale, false, "vec4", "",
                                             1.0f, "0", "1")
                                             .Text(),
                                         c.adaptive, c.order);
    ASSERT_NE(program, nullptr);
    ITexture2D* acrossOutput = Draw(program, rows, flow, size, size);
    ITexture2D* alongOutput = Draw(program, columns, flow, size, size);
    for (int y = 2; y < size - 2; ++y)
      for (int x : {1, 4, 6}) {
        const int across = Read(acrossOutput, x, y)[0];
        EXPECT_GT(across, 80) << "adaptive " << c.adaptive << " at " << x << ", " << y;
        EXPECT_LT(across, 175) << "adaptive " << c.adaptive << " at " << x << ", " << y;
        EXPECT_NEAR(Read(alongOutput, x, y)[0], x % 2 == 0 ? 255 : 0, 1) << "adaptive " << c.adaptive;
      }
  }
}

TEST_F(CFlowFieldXDoGTest, BilateralStreamlineKeepsDifferentValuesApart) {
  // Stripes across the flow: a narrow range weight leaves them nearly as they are, a wide one smooths them.
  const int size = 8;
  ITexture2D* flow = VerticalFlow(size, size);
  ITexture2D* rows = Texture(size, size, [](int, int y) { return y % 2 == 0 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255}; });
  for (bool adaptive : {false, true}) {
    for (double rangeSigma : {0.05, 10.0}) {
      IShaderProgram* program =
          Streamline(CShaderPrograms::FragmentShaderFunctionBilateralStreamlineIntegration(
                         true, 1.0, rangeSigma, 5, 1.0, 1, adaptive, 1.0f, false, "vec4", "", 1.0f, "0", "1")
                         .Text(),
                     adaptive, 1, "bilateralStreamlineIntegration");
      ASSERT_NE(program, nullptr);
      ITexture2D* output = Draw(program, rows, flow, size, size);
      const int bright = Read(output, 3, 4)[0];
      const int dark = Read(output, 3, 3)[0];
      if (rangeSigma < 1.0) {
        EXPECT_GT(bright, 240) << adaptive;
        EXPECT_LT(dark, 15) << adaptive;
      } else {
        EXPECT_LT(bright, 175) << adaptive;
        EXPECT_GT(dark, 80) << adaptive;
      }
    }
  }
}

TEST_F(CFlowFieldXDoGTest, StreamlineOfOneTapIsTheCentreSample) {
  const int size = 4;
  ITexture2D* flow = VerticalFlow(size, size);
  ITexture2D* rows = Texture(size, size, [](int, int y) { return y % 2 == 0 ? Pixel{200, 0, 0, 255} : Pixel{40, 0, 0, 255}; });
  for (bool adaptive : {false, true}) {
    IShaderProgram* program = Streamline(CShaderPrograms::FragmentShaderFunctionStreamlineIntegration(
                                             true, 1.0, 1, 1.0, 1, adaptive, 1.0f, false, "vec4", "", 1.0f, "0", "1")
                                             .Text(),
                                         adaptive, 1);
    ASSERT_NE(program, nullptr);
    ITexture2D* output = Draw(program, rows, flow, size, size);
    for (int y = 0; y < size; ++y) EXPECT_NEAR(Read(output, 1, y)[0], y % 2 == 0 ? 200 : 40, 1) << adaptive;
  }
}

TEST_F(CFlowFieldXDoGTest, StreamlineTextsCompile) {
  // Every form with its prerequisites, pasted callee first.
  for (bool adaptive : {false, true})
    for (int order : {1, 2})
      for (bool matrix : {false, true})
        for (int size : {1, 3, 7}) {
          std::string prerequisites = CShaderPrograms::FragmentShaderFunctionACos(3).Text() +
                                      CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(false).Text();
          std::string minor = prerequisites +
                              CShaderPrograms::FragmentShaderFunctionReadEigenvector(true, true, false, "2", "").Text() +
                              CShaderPrograms::FragmentShaderFunctionReadNextEigenvector(true, order, adaptive, matrix, "2")
                                  .Text();
          const std::string plain =
              CShaderPrograms::FragmentShaderFunctionStreamlineIntegration(true, 2.0, size, 1.0, order, adaptive, 1.5f,
                                                                           matrix, "vec3", ".rgb", 1.0f, "0", "2")
                  .Text();
          const std::string bilateral = CShaderPrograms::FragmentShaderFunctionBilateralStreamlineIntegration(
                                            true, 2.0, 0.1, size, 1.0, order, adaptive, 1.0f, matrix, "float", ".a",
                                            1.0f, "0", "2")
                                            .Text();
          const std::string joint = CShaderPrograms::FragmentShaderFunctionJointBilateralStreamlineIntegration(
                                        true, 2.0, 0.1, size, 1.0, order, adaptive, 1.0f, matrix, "vec4", "", "vec2",
                                        ".rg", 1.0f, "0", "1", "2")
                                        .Text();
          EXPECT_TRUE(CompilesOnDevice(minor + plain + bilateral + joint))
              << "adaptive " << adaptive << " order " << order << " matrix " << matrix << " size " << size;
          // The major walk.
          std::string major =
              prerequisites + CShaderPrograms::FragmentShaderFunctionReadEigenvector(false, false, false, "1", "").Text() +
              CShaderPrograms::FragmentShaderFunctionReadNextEigenvector(false, order, adaptive, matrix, "1").Text() +
              CShaderPrograms::FragmentShaderFunctionStreamlineIntegration(false, 1.0, size, 2.0, order, adaptive, 1.0f,
                                                                           matrix, "vec2", ".rg", 0.5f, "0", "1")
                  .Text();
          EXPECT_TRUE(CompilesOnDevice(major));
        }
}

TEST_F(CFlowFieldXDoGTest, StreamlineTextDetailsAndRefusals) {
  const std::string one =
      CShaderPrograms::FragmentShaderFunctionStreamlineIntegration(true, 1.0, 3, 1.0, 2, false, 1.5f, false, "float",
                                                                   ".a", 1.0f, "0", "1")
          .Text();
  EXPECT_EQ(one.rfind("float streamlineIntegration(sampler2D img0, sampler2D img1, vec2 textureCoordinate0, vec2 "
                      "invTextureDimensions)\n{\n",
                      0),
            0u)
      << one;
  EXPECT_NE(one.find("    invTextureDimensions *= 1.5;\n"), std::string::npos);
  EXPECT_NE(one.find(", invTextureDimensions, "), std::string::npos);
  EXPECT_NE(one.find("    return u;\n}\n"), std::string::npos);
  const std::string unscaled =
      CShaderPrograms::FragmentShaderFunctionStreamlineIntegration(true, 1.0, 3, 1.0, 1, true, 1.0f, false, "float",
                                                                   ".a", 1.0f, "0", "1")
          .Text();
  EXPECT_EQ(unscaled.find("invTextureDimensions *="), std::string::npos);
  EXPECT_EQ(unscaled.find(", invTextureDimensions, "), std::string::npos);

  CLogCapture capture;
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionStreamlineIntegration(true, 1.0, 4, 1.0, 1, false, 1.0f, false,
                                                                         "float", ".a", 1.0f, "0", "1")
                .Text(),
            "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionStreamlineIntegration(true, 1.0, -3, 1.0, 1, true, 1.0f, false,
                                                                         "float", ".a", 1.0f, "0", "1")
                .Text(),
            "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderFunctionBilateralStreamlineIntegration(
                true, 1.0, 0.0, 5, 1.0, 1, true, 1.0f, false, "float", ".a", 1.0f, "0", "1")
                .Text(),
            "");
  EXPECT_EQ(capture.Lines().size(), 3u);
}

TEST_F(CFlowFieldXDoGTest, VarianceAndOffsetTextsCompile) {
  CVariance variance;
  variance.m_components = {0, 1, 2};
  for (float sigma : {0.0f, 1.0f})
    for (int n : {1, 3, 9}) {
      variance.m_sigma = sigma;
      const std::string function =
          CShaderPrograms::FragmentShaderFunctionVarianceComputation(m_device.get(), variance, n, "3").Text();
      ASSERT_FALSE(function.empty());
      EXPECT_TRUE(CompilesOnDevice(function + CShaderPrograms::FragmentShaderFunctionVarianceComputation(
                                                  "vec2", n == 1 ? 3 : n, sigma)
                                                  .Text()));
    }
  CXDoGPass0 pass0;
  for (int equation = 1; equation <= 4; ++equation) {
    pass0.m_offsetEquation = static_cast<CXDoGPass0::EOffsetEquation>(equation);
    for (const std::string type : {"float", "vec3"}) {
      const std::string text = pass0.Uniforms().Text() + pass0.Function(type).Text() + type + " use(" + type +
                               " c)\n{\n    return " +
                               pass0.FunctionCall("c", "uOffsetCutoff", "uOffsetK", "2.0").Text() + ";\n}\n";
      EXPECT_TRUE(CompilesOnDevice(text)) << equation << " " << type;
    }
  }
}

// The variance mask measures what it should: with the equal weights, the variance of the samples along
// the step; the GPU result against the mean of squares around the mean.
TEST_F(CFlowFieldXDoGTest, VarianceOfSamplesMatchesTheReference) {
  QV::Testing::GPUEvaluation e;
  e.functions = CShaderPrograms::FragmentShaderFunctionVarianceComputation("float", 5, 0.0).Text();
  e.body = "float v[5];\nv[0] = in0.x; v[1] = in0.y; v[2] = in0.z; v[3] = in0.w; v[4] = in1.x;\n"
           "result = vec4(varianceComputation(v));";
  const std::vector<QV::Testing::Texel> a = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0.2f, 0.4f, 0.6f, 0.8f}, {1, 1, 1, 1}};
  const std::vector<QV::Testing::Texel> b = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
  EXPECT_TRUE(QV::Testing::MatchesReference(
      e, a,
      [](const QV::Testing::Texel& x, const QV::Testing::Texel& y) {
        const double v[5] = {x[0], x[1], x[2], x[3], y[0]};
        double mean = 0.0, variance = 0.0;
        for (double s : v) mean += s / 5.0;
        for (double s : v) variance += (s - mean) * (s - mean) / 5.0;
        return QV::Testing::Expected{variance, variance, variance, variance};
      },
      1e-5, 1, b));
}

}  // namespace
}  // namespace QV::Shaders
