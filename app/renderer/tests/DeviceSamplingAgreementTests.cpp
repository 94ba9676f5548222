#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "graphics/CTextureTemplate.h"
#include "graphics/IDevice.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "graphics/tests/DeviceDrawKit.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QuadVertexOpening.h"
#include "testsupport/PixelBuffer.h"

// One tiny program drawn on the OpenGL device (type 0) and on the explicit-GPU device (type 1): texture
// filtering, texel reads and the conversion of a shader's floats to 8-bit targets, read back from both.

namespace renderer_testing {
namespace DeviceSamplingAgreementTests {

using QV::Graphics::CTextureTemplate;
using QV::Graphics::ETextureMinMagFilter;
using QV::Graphics::ETextureMipFilter;
using QV::Graphics::ETextureWrap;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Graphics::TestSupport::CDeviceDrawKit;
using QV::Testing::PixelBuffer;
using QV::Testing::RGBA8;

// A fixed 16 × 16 texture of scattered bytes, so that every filter weight shows in the result.
PixelBuffer SamplingAgreementSourceTexels() {
  std::uint32_t state = 12345u;
  return PixelBuffer::Generate(16, 16, [&state](int, int) {
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return static_cast<std::uint8_t>(state >> 24);
    };
    RGBA8 p;
    p.r = next();
    p.g = next();
    p.b = next();
    p.a = next();
    return p;
  });
}

// What one probe draws: the target's size, the source texture (none for pure arithmetic), its sampling and
// the fragment program's body writing fragColor (vTexture0 runs over the target from 0 to 1).
struct sSamplingProbe {
  const char* name;
  int width;
  int height;
  bool textured;
  bool mipmaps;
  CTextureTemplate sampling;
  std::string fragment;  // %TEX% stands for the device's texture call on img0
  // When given, the vertex stage's statements after gl_Position is set (uModelViewProjectionMatrix times
  // vaPosition) in place of the plain copy of the square's corner into vTexture0.
  std::string vertexBody{};
  // When given, a fragment body drawn first into a half-float texture of the target's size, which the
  // probe's fragment then reads as img0 in place of the fixed texels.
  std::string halfFloatStage{};
};

IShaderProgram* MakeSamplingProbeProgram(IDevice& device, const std::string& fragmentBody,
                                         const std::string& vertexBody,
                                         std::vector<std::function<void()>>& cleanup) {
  namespace Sh = QV::Shaders;
  using Scaffolding = Sh::CShaderProgramsScaffolding;
  std::string body = fragmentBody;
  auto replaceAll = [&body](const std::string& from, const std::string& to) {
    for (std::size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
      body.replace(at, from.size(), to);
  };
  replaceAll("%TEX%", Sh::CShaderProgramsTextureReads::TextureCall(0));
  replaceAll("fragColor", Sh::CShaderProgramsTables::FragmentShaderOutput());
  Sh::CShaderSource vertex;
  Sh::CShaderSource fragment;
  if (vertexBody.empty()) {
    Scaffolding::VertexShader1(Sh::EShaderPrecision::Highp, true, vertex);
  } else {
    auto& v = Sh::OpenQuadVertexStage(Sh::EShaderPrecision::Highp, "", vertex);
    v.Out() << Scaffolding::ShaderVaryingTextureDefinition(1, true, false, 8);
    v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
             << vertexBody << "}\n";
  }
  auto& source = *fragment.m_source;
  source.Header() << Scaffolding::FragmentShaderHeader(Sh::EShaderPrecision::Highp, false, false,
                                                       Sh::EShaderDataType::Float, "probe", 0);
  if (fragmentBody.find("%TEX%") != std::string::npos) source.Uniforms() << "uniform highp sampler2D img0;\n";
  source.In() << Scaffolding::ShaderVaryingTextureDefinition(1, true, true, 8);
  source.Main() << "\nvoid main()\n{\n" << body << "}\n";
  IShaderProgram* program = nullptr;
  EXPECT_TRUE(Sh::CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, "probe")) << body;
  if (program) cleanup.push_back([&device, program] { device.Delete(program); });
  return program;
}

// The probe drawn on the device, read back top row first; empty when something could not be made.
PixelBuffer DrawSamplingProbe(IDevice& device, const sSamplingProbe& probe) {
  device.Set();
  PixelBuffer pixels;
  {
    std::vector<std::function<void()>> cleanup;
    CDeviceDrawKit kit(device);
    IShaderProgram* program = MakeSamplingProbeProgram(device, probe.fragment, probe.vertexBody, cleanup);
    QV::Graphics::IVertexArrayObject* square = kit.UnitSquare();
    ITexture2D* target = kit.Texture(probe.width, probe.height);
    ITexture2D* source = nullptr;
    if (probe.textured) {
      const PixelBuffer texels = SamplingAgreementSourceTexels();
      source = device.Texture()->CreateTexture2D(texels.Width(), texels.Height(), QV::Graphics::EPixelFormat::RGBA8,
                                                 probe.mipmaps, QV::Graphics::EStorageMode::Private);
      if (source) {
        cleanup.push_back([&device, source] { device.Delete(source); });
        device.Texture()->SetTexture2D(source, 0, 0, texels.Width(), texels.Height(), 0, 1, texels.Data());
      }
    }
    IShaderProgram* stage = nullptr;
    if (!probe.halfFloatStage.empty()) {
      stage = MakeSamplingProbeProgram(device, probe.halfFloatStage, "", cleanup);
      source = kit.Texture(probe.width, probe.height, QV::Graphics::EPixelFormat::RGBA16F);
    }
    if (program && square && target && (source || (!probe.textured && !stage))) {
      device.BeginRendering();
      if (stage) {
        kit.Pass(source, QV::Math::CVector4<float>(0, 0, 0, 0));
        stage->UniformMatrix4f("uModelViewProjection", device.FullScreenQuadModelViewProjectionMatrix());
        device.Draw(stage, square, QV::Graphics::EMode::TriangleStrip);
      }
      kit.Pass(target, QV::Math::CVector4<float>(0, 0, 0, 0));
      if (source) device.Bind(0, source, probe.sampling, QV::Graphics::ETextureUnitType::Fragment);
      program->UniformMatrix4f(probe.vertexBody.empty() ? "uModelViewProjection" : "uModelViewProjectionMatrix",
                               device.FullScreenQuadModelViewProjectionMatrix());
      device.Draw(program, square, QV::Graphics::EMode::TriangleStrip);
      device.EndRendering(true);
      pixels = kit.Read(target);
    }
    for (auto it = cleanup.rbegin(); it != cleanup.rend(); ++it) (*it)();
  }
  QV::Graphics::ThreadDictionary(nullptr);
  return pixels;
}

// How far two read-backs are apart: the channels that differ, the largest difference and the first place.
struct sProbeDifference {
  int channels = 0;
  int largest = 0;
  std::string first;
};

sProbeDifference CompareProbeReadBacks(const PixelBuffer& a, const PixelBuffer& b) {
  sProbeDifference difference;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const RGBA8 p = a.At(x, y), q = b.At(x, y);
      const int pc[4] = {p.r, p.g, p.b, p.a}, qc[4] = {q.r, q.g, q.b, q.a};
      for (int c = 0; c < 4; ++c) {
        const int d = std::abs(pc[c] - qc[c]);
        if (d == 0) continue;
        if (difference.channels++ == 0) {
          std::ostringstream text;
          text << "(" << x << ", " << y << ") channel " << c << ": " << pc[c] << " against " << qc[c];
          difference.first = text.str();
        }
        difference.largest = std::max(difference.largest, d);
      }
    }
  return difference;
}

class DeviceSamplingAgreementTest : public ::testing::Test {
protected:
  void SetUp() override { QV::Graphics::RegisterMetalDevice(); }
  void TearDown() override { IDevice::OtherDeviceMaker(nullptr); }

  // The probe on both devices; fails when either cannot draw it.
  void DrawOnBoth(const sSamplingProbe& probe) {
    {
      std::string error;
      std::unique_ptr<QV::Graphics::CEGLHeadlessContext> context = QV::Graphics::CEGLHeadlessContext::Create(&error);
      ASSERT_TRUE(context) << error;
      ASSERT_TRUE(context->MakeCurrent());
      std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::OpenGL));
      ASSERT_NE(device, nullptr);
      m_onOpenGL = DrawSamplingProbe(*device, probe);
      device->Set();
      device.reset();
      QV::Graphics::ThreadDictionary(nullptr);
    }
    std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::Metal));
    ASSERT_NE(device, nullptr);
    m_onSecond = DrawSamplingProbe(*device, probe);
    device->Set();
    device.reset();
    QV::Graphics::ThreadDictionary(nullptr);
    ASSERT_EQ(m_onOpenGL.Width(), probe.width) << probe.name;
    ASSERT_EQ(m_onSecond.Width(), probe.width) << probe.name;
  }

  void ExpectSameOnBoth(const sSamplingProbe& probe) {
    DrawOnBoth(probe);
    if (HasFatalFailure()) return;
    const sProbeDifference difference = CompareProbeReadBacks(m_onOpenGL, m_onSecond);
    EXPECT_EQ(difference.channels, 0) << probe.name << ": " << difference.channels << " channels differ, by up to "
                                      << difference.largest << ", first " << difference.first;
  }

  PixelBuffer m_onOpenGL;
  PixelBuffer m_onSecond;
};

const CTextureTemplate kProbeLinearClamp(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear,
                                         ETextureMipFilter::None, ETextureWrap::ClampToEdge,
                                         ETextureWrap::ClampToEdge);
const CTextureTemplate kProbeNearestClamp(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest,
                                          ETextureMipFilter::None, ETextureWrap::ClampToEdge,
                                          ETextureWrap::ClampToEdge);
const CTextureTemplate kProbeTrilinearClamp(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear,
                                            ETextureMipFilter::Linear, ETextureWrap::ClampToEdge,
                                            ETextureWrap::ClampToEdge);
const CTextureTemplate kProbeLinearNearestMipClamp(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear,
                                                   ETextureMipFilter::Nearest, ETextureWrap::ClampToEdge,
                                                   ETextureWrap::ClampToEdge);
const CTextureTemplate kProbeLinearRepeat(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear,
                                          ETextureMipFilter::None, ETextureWrap::Repeat, ETextureWrap::Repeat);
const char* const kProbeCopy = "  fragColor = %TEX%vTexture0);\n";

TEST_F(DeviceSamplingAgreementTest, FloatsConvertToBytesAlikeAtHalfStepBoundaries) {
  ExpectSameOnBoth({"half steps", 256, 4, false, false, kProbeNearestClamp,
                    "  float k = floor(gl_FragCoord.x); float f = floor(gl_FragCoord.y);\n"
                    "  fragColor = vec4((k + 0.5) / 255.0, (k + 0.49 + 0.0001 * f) / 255.0,\n"
                    "                   (k + 0.51 - 0.0001 * f) / 255.0, (k + 0.4999) / 255.0);\n"});
}

TEST_F(DeviceSamplingAgreementTest, ArithmeticOfAFractionConvertsAlike) {
  ExpectSameOnBoth({"arithmetic", 64, 64, false, false, kProbeNearestClamp,
                    "  vec2 t = vTexture0 * 3.7;\n"
                    "  fragColor = vec4(fract(t.x * t.y), 0.5 + 0.5 * sin(t.x * 5.0), sqrt(t.y / 3.7), "
                    "pow(t.x / 3.7, 2.2));\n"});
}

TEST_F(DeviceSamplingAgreementTest, TexelCentresReadTheTexelsAlike) {
  ExpectSameOnBoth({"centres, nearest", 16, 16, true, false, kProbeNearestClamp, kProbeCopy});
  ExpectSameOnBoth({"centres, linear", 16, 16, true, false, kProbeLinearClamp, kProbeCopy});
}

TEST_F(DeviceSamplingAgreementTest, BilinearMagnificationAgrees) {
  ExpectSameOnBoth({"magnified", 45, 37, true, false, kProbeLinearClamp, kProbeCopy});
}

TEST_F(DeviceSamplingAgreementTest, BilinearMinificationWithoutMipmapsAgrees) {
  ExpectSameOnBoth({"minified", 7, 5, true, false, kProbeLinearClamp, kProbeCopy});
}

TEST_F(DeviceSamplingAgreementTest, OffsetsOfAFractionOfATexelAgree) {
  ExpectSameOnBoth({"offset one texel size", 16, 16, true, false, kProbeLinearClamp,
                    "  vec2 d = vec2(0.3 / 16.0, 0.7 / 16.0);\n"
                    "  fragColor = 0.5 * (%TEX%vTexture0 + d) + %TEX%vTexture0 - d));\n"});
}

TEST_F(DeviceSamplingAgreementTest, RepeatedTilesAgree) {
  // Coordinates well outside the texture, as a tiled brush texture is read.
  ExpectSameOnBoth({"repeated, magnified", 45, 37, true, false, kProbeLinearRepeat,
                    "  fragColor = %TEX%(vTexture0 * 2.7) - vec2(3.61, 0.37));\n"});
  ExpectSameOnBoth({"repeated, minified", 13, 11, true, false, kProbeLinearRepeat,
                    "  fragColor = %TEX%(vTexture0 * 5.3) + vec2(7.13, -2.9));\n"});
}

TEST_F(DeviceSamplingAgreementTest, MipmapLevelsAndEvenMinificationAgree) {
  // 16 to 8 texels: the first level read at its texel centres, so its contents are compared.
  ExpectSameOnBoth({"level one", 8, 8, true, true, kProbeLinearNearestMipClamp, kProbeCopy});
  ExpectSameOnBoth({"level two", 4, 4, true, true, kProbeLinearNearestMipClamp, kProbeCopy});
  ExpectSameOnBoth({"level three", 2, 2, true, true, kProbeLinearNearestMipClamp, kProbeCopy});
  ExpectSameOnBoth({"mipmapped, magnified", 45, 37, true, true, kProbeTrilinearClamp, kProbeCopy});
  ExpectSameOnBoth({"mipmapped, even scale", 5, 5, true, true, kProbeTrilinearClamp, kProbeCopy});
}

TEST_F(DeviceSamplingAgreementTest, UnevenMipmappedMinificationAgrees) {
  ExpectSameOnBoth({"mipmapped, linear between levels", 7, 5, true, true, kProbeTrilinearClamp, kProbeCopy});
  ExpectSameOnBoth({"mipmapped, nearest level", 7, 5, true, true, kProbeLinearNearestMipClamp, kProbeCopy});
}

TEST_F(DeviceSamplingAgreementTest, DotProductsLengthsAndInterpolationsRoundAlike) {
  // A difference of one unit in the last place is magnified into the bytes, so the order in which the
  // products are summed shows.
  const char* const setUp =
      "  vec4 a = vec4(vTexture0.x * 1.37, vTexture0.y * 0.71, fract(vTexture0.x * vTexture0.y * 13.1), "
      "0.3 + vTexture0.y);\n"
      "  vec4 b = vec4(0.299, 0.587, 0.114, 0.4173) + 0.01 * vTexture0.yxxy;\n";
  ExpectSameOnBoth({"dot products", 64, 64, false, false, kProbeNearestClamp,
                    std::string(setUp) +
                        "  fragColor = vec4(fract(dot(a.xy, b.xy) * 1.0e5), fract(dot(a.xyz, b.xyz) * 1.0e5),\n"
                        "                   fract(dot(a, b) * 1.0e5), fract(dot(a.xyz, vec3(0.299, 0.587, 0.114)) "
                        "* 1.0e5));\n"});
  ExpectSameOnBoth({"lengths", 64, 64, false, false, kProbeNearestClamp,
                    std::string(setUp) +
                        "  fragColor = vec4(fract(length(a.xy) * 1.0e5), fract(length(a.xyz) * 1.0e5),\n"
                        "                   fract(distance(a, b) * 1.0e5), fract(normalize(a.xyz).y * 1.0e5));\n"});
  ExpectSameOnBoth({"interpolation and reflection", 64, 64, false, false, kProbeNearestClamp,
                    std::string(setUp) +
                        "  fragColor = vec4(fract(mix(a.x, a.y, a.z) * 1.0e5), fract(mix(a.xy, b.xy, a.w).y * 1.0e5),\n"
                        "                   fract(mix(a, b, b.wzyx).z * 1.0e5), "
                        "fract(reflect(a.xyz, normalize(b.xyz)).x * 1.0e5));\n"});
}

TEST_F(DeviceSamplingAgreementTest, ProductsOfMatricesAndVectorsRoundAlike) {
  const char* const setUp =
      "  vec4 a = vec4(vTexture0.x * 1.37, vTexture0.y * 0.71, fract(vTexture0.x * vTexture0.y * 13.1), "
      "0.3 + vTexture0.y);\n"
      "  vec4 b = vec4(0.299, 0.587, 0.114, 0.4173) + 0.01 * vTexture0.yxxy;\n";
  ExpectSameOnBoth({"matrix times vector", 64, 64, false, false, kProbeNearestClamp,
                    std::string(setUp) +
                        "  mat3 m3 = mat3(a.xyz, b.xyz, a.wzy);\n"
                        "  fragColor = vec4(fract((mat2(a.x, a.y, a.z, a.w) * b.xy).x * 1.0e5), "
                        "fract((m3 * b.xyz).y * 1.0e5),\n"
                        "                   fract((mat4(a, b, a.wzyx, b.wzyx) * b).z * 1.0e5), "
                        "fract((m3 * (m3 * a.xyz)).x * 1.0e5));\n"});
  ExpectSameOnBoth({"vector times matrix", 64, 64, false, false, kProbeNearestClamp,
                    std::string(setUp) +
                        "  mat3 m3 = mat3(a.xyz, b.xyz, a.wzy);\n"
                        "  fragColor = vec4(fract((b.xy * mat2(a.x, a.y, a.z, a.w)).x * 1.0e5), "
                        "fract((b.xyz * m3).y * 1.0e5),\n"
                        "                   fract((b * mat4(a, b, a.wzyx, b.wzyx)).z * 1.0e5), "
                        "fract(((a.xyz * m3) * m3).x * 1.0e5));\n"});
}

// The single operations the flow field, smoothing and sharpness programs are made of, each magnified so
// that a unit in the last place of its result shows in the bytes.
struct sSingleOperationProbe {
  const char* name;
  const char* expression;  // of a and b, magnified by fract(... * 1.0e5) per channel
};

TEST_F(DeviceSamplingAgreementTest, SingleOperationsRoundAlike) {
  const char* const setUp =
      "  vec4 a = vec4(vTexture0.x * 1.37, vTexture0.y * 0.71, fract(vTexture0.x * vTexture0.y * 13.1), "
      "0.3 + vTexture0.y);\n"
      "  vec4 b = vec4(0.299, 0.587, 0.114, 0.4173) + 0.01 * vTexture0.yxxy;\n";
  const sSingleOperationProbe operations[] = {
      {"pow", "vec4(pow(a.x, 2.2), pow(a.w, b.x * 3.0), pow(a.y + 0.01, 0.4545), pow(b.w, a.z))"},
      {"sign and abs", "vec4(sign(a.x - 0.5) * a.y, abs(a.z - 0.5), sign(b.y - a.y) * b.x, abs(b.z - a.z))"},
      {"inversesqrt and sqrt", "vec4(inversesqrt(a.x + 0.1), inversesqrt(a.w), sqrt(a.z), sqrt(a.x * a.y + 0.5))"},
      {"exp and log", "vec4(exp(a.x), log(a.w), exp(-a.z * 3.0), log(a.y + 0.1))"},
      {"exp2 and log2", "vec4(exp2(a.x), log2(a.w), exp2(-a.z * 3.0), log2(a.y + 0.1))"},
      {"smoothstep with varying edges",
       "vec4(smoothstep(a.y, a.w + 0.5, a.x), smoothstep(0.1, 0.9, a.z), smoothstep(b.z, b.y, a.y), "
       "smoothstep(a.z * 0.5, 1.0, a.w))"},
      {"clamp", "vec4(clamp(a.x * 1.7, a.y, a.w), clamp(a.z, 0.25, 0.75), clamp(b.x - a.y, 0.0, 1.0), 0.0)"},
      {"atan", "vec4(atan(a.y - 0.3, a.x - 0.6), atan(a.z - 0.5), atan(b.y - a.w, b.x), atan(a.x * 3.0 - 2.0))"},
      {"acos and trigonometry", "vec4(acos(a.z * 2.0 - 1.0), sin(a.x * 7.0), cos(a.w * 5.0), tan(a.y))"},
      {"division", "vec4(a.x / a.w, 1.0 / a.w, a.z / (b.x + a.y), b.y / 3.0)"},
      {"products and sums", "vec4(a.x * b.y + a.z, a.w * a.y - b.x * a.x, (a.x + a.y) * b.z + b.w, a.z * a.z * b.y)"},
  };
  for (const sSingleOperationProbe& operation : operations)
    ExpectSameOnBoth({operation.name, 64, 64, false, false, kProbeNearestClamp,
                      std::string(setUp) + "  vec4 r = " + operation.expression +
                          ";\n  fragColor = fract(r * 1.0e5);\n"});
}

TEST_F(DeviceSamplingAgreementTest, InterpolatedCoordinatesAgreeToTheLastPlace) {
  ExpectSameOnBoth({"coordinates", 128, 96, false, false, kProbeNearestClamp,
                    "  fragColor = vec4(fract(vTexture0 * 1.0e5), fract(vTexture0 * 1.0e6));\n"});
  ExpectSameOnBoth({"fragment position", 128, 96, false, false, kProbeNearestClamp,
                    "  fragColor = vec4(fract(gl_FragCoord.xy * 1.0e4), fract(gl_FragCoord.xy / 7.0));\n"});
}

TEST_F(DeviceSamplingAgreementTest, VaryingsOfUnevenValuesAgreeToTheLastPlace) {
  // Each triangle of the strip interpolates from its own vertices in their own order: values that are not
  // exact in binary then round differently unless both devices cut the strip into the same triangles with
  // their vertices in the same order. The flow field's smoothing passes set their taps this way.
  const char* const vertexBody =
      "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
      "    vTexture0 = vTexture0 * vec2(0.7, 0.3) + vec2(0.1234567, 0.7654321) + vTexture0.yx * 0.0123;\n";
  const char* const fragment = "  fragColor = vec4(fract(vTexture0 * 1.0e5), fract(vTexture0 * 1.0e6));\n";
  ExpectSameOnBoth({"uneven varyings", 128, 96, false, false, kProbeNearestClamp, fragment, vertexBody});
  ExpectSameOnBoth({"uneven varyings, odd size", 45, 37, false, false, kProbeNearestClamp, fragment, vertexBody});
}

TEST_F(DeviceSamplingAgreementTest, HalfFloatTargetsStoreAndReadAlike) {
  // Floats rounded to half floats when stored (the flow field's targets), read back nearest and linearly
  // filtered, the last bit of each half magnified into the bytes.
  const char* const stage =
      "  vec2 t = vTexture0 * 3.7;\n"
      "  fragColor = vec4(t.x * 0.1234567 + 0.3, -t.y * 0.0123457, 100.0 * t.x * t.y + 0.5, 1.0 / (t.x + 0.7));\n";
  const char* const magnify = "  vec4 h = %TEX%vTexture0);\n  fragColor = fract(h * vec4(1.0e3, 1.0e4, 10.0, 1.0e3));\n";
  // The magnified halves spread over the bytes, so that the comparison sees them.
  auto spread = [](const PixelBuffer& pixels) {
    std::set<int> seen;
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x) seen.insert(pixels.At(x, y).r);
    return seen.size();
  };
  ExpectSameOnBoth({"half floats, nearest", 64, 48, false, false, kProbeNearestClamp, magnify, "", stage});
  EXPECT_GT(spread(m_onSecond), 32u);
  ExpectSameOnBoth({"half floats, linear", 64, 48, false, false, kProbeLinearClamp,
                    "  vec4 h = %TEX%vTexture0 + vec2(0.37 / 64.0, -0.21 / 48.0));\n"
                    "  fragColor = fract(h * vec4(1.0e3, 1.0e4, 10.0, 1.0e3));\n",
                    "", stage});
  EXPECT_GT(spread(m_onSecond), 32u);
}

}  // namespace DeviceSamplingAgreementTests
}  // namespace renderer_testing
