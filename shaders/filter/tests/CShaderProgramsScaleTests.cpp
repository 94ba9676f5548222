#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "math/CMatrix.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/core/tests/ColorReferences.h"
#include "shaders/filter/tests/FilterTestKit.h"

namespace QV::Shaders {
namespace CShaderProgramsScaleTests {

using FilterTests::Color;
using FilterTests::Image;
using FilterTests::Pixel;
using QV::Foundation::CLogCapture;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
namespace Ref = ColorReferences;

constexpr EGrayType kOpaque = CShaderPrograms::kOpaqueGrayType;

// A colourful 4 x 4 image with distinct alphas.
Image Source() {
  return FilterTests::Bytes(4, 4, [](int x, int y) {
    return Pixel{40 + 60 * x, 20 + 70 * y, 230 - 50 * x, 30 + 15 * (x + 4 * y)};
  });
}

// The grey of a colour as the grey functions define it (colour space 0 sRGB, 1 Display P3; D65).
double Gray(EGrayType type, EColorSpace space, bool nonlinear, const Ref::Vec3& color) {
  const Ref::Vec3 weights = Ref::VectorOf(CShaderPrograms::LuminanceVec3(space, EIlluminant::D65).Text());
  const Ref::Vec3 linear = nonlinear ? Ref::SRGBDecode(color) : color;
  switch (type) {
    case EGrayType::Luma:
      return Ref::Dot(color, {0.299, 0.587, 0.114});
    case EGrayType::NonlinearLuminance:
      return Ref::SRGBEncode(std::clamp(Ref::Dot(linear, weights), 0.0, 1.0));
    case EGrayType::LinearLuminance:
      return std::clamp(Ref::Dot(linear, weights), 0.0, 1.0);
    case EGrayType::WeightedLuminance:
      return Ref::Dot(color, weights);
    case EGrayType::Lightness:
      return 1.16 * Ref::CIEF(Ref::Dot(linear, weights)) - 0.16;
    default:
      return 0.0;
  }
}

// The program's result for one texel of the source, in double precision.
Color Model(const Color& c, bool swap, EGrayType type, EColorSpace space, bool nonlinear) {
  const Color swapped = swap ? Color{c[2], c[1], c[0], c[3]} : c;
  if (type == EGrayType::None) return swapped;
  if (type == kOpaque) return {swapped[0], swapped[1], swapped[2], 1.0};
  return {swapped[0], swapped[1], swapped[2], Gray(type, space, nonlinear, {swapped[0], swapped[1], swapped[2]})};
}

struct sScaleCase {
  bool swap;
  EGrayType type;
  EColorSpace space;
  bool nonlinear;
  bool textureMatrix;
};

void PrintTo(const sScaleCase& c, std::ostream* os) {
  *os << "grey " << static_cast<int>(c.type) << (c.swap ? ", swapped" : "") << ", space " << static_cast<int>(c.space)
      << (c.nonlinear ? ", nonlinear" : "") << (c.textureMatrix ? ", matrix" : "");
}

class ScaleVariants : public FilterTests::FilterTest, public ::testing::WithParamInterface<sScaleCase> {};

// The 4 x 4 source drawn into an 8 x 8 target with nearest sampling: each source texel covers 2 x 2 output
// pixels; with the texture matrix the image is mirrored left to right.
TEST_P(ScaleVariants, ResizesAndConvertsLikeTheModel) {
  const sScaleCase& c = GetParam();
  IShaderProgram* program = nullptr;
  CShaderPrograms::CreateScaleShader(program, c.swap, c.type, c.space, c.nonlinear, false, EIlluminant::D65,
                                     c.textureMatrix, false, 4, EShaderPrecision::Highp, EShaderPrecision::Highp,
                                     EShaderDataType::Float);
  ASSERT_NE(Keep(program), nullptr);
  if (c.textureMatrix) {
    QV::Math::CMatrix4<float> mirror;
    mirror.Identity();
    mirror.Set(-1.0f, 0.0f, 0.0f, 1.0f,  //
               0.0f, 1.0f, 0.0f, 0.0f,   //
               0.0f, 0.0f, 1.0f, 0.0f,   //
               0.0f, 0.0f, 0.0f, 1.0f);
    program->UniformMatrix4f("uModelViewProjectionTextureMatrix", mirror);
  }
  const Image source = Source();
  ITexture2D* output = Blank(8, 8);
  Draw(program, {Upload(source)}, output, CRender::NearestTemplate());
  EXPECT_TRUE(Near(
      Read(output),
      [&](int x, int y) {
        const int sx = c.textureMatrix ? 3 - x / 2 : x / 2;
        return Model(source.Fetch(sx, y / 2), c.swap, c.type, c.space, c.nonlinear);
      },
      1));
}

INSTANTIATE_TEST_SUITE_P(
    Filter, ScaleVariants,
    ::testing::Values(sScaleCase{false, EGrayType::Luma, EColorSpace::SRGB, true, true},
                      sScaleCase{true, EGrayType::Luma, EColorSpace::SRGB, true, false},
                      sScaleCase{false, EGrayType::NonlinearLuminance, EColorSpace::DisplayP3, true, true},
                      sScaleCase{true, EGrayType::NonlinearLuminance, EColorSpace::SRGB, true, false},
                      sScaleCase{false, EGrayType::LinearLuminance, EColorSpace::SRGB, false, false},
                      sScaleCase{false, EGrayType::WeightedLuminance, EColorSpace::DisplayP3, true, false},
                      sScaleCase{true, EGrayType::Lightness, EColorSpace::SRGB, true, false},
                      sScaleCase{false, kOpaque, EColorSpace::SRGB, false, true},
                      sScaleCase{true, kOpaque, EColorSpace::SRGB, false, false},
                      sScaleCase{false, EGrayType::None, EColorSpace::SRGB, false, false},
                      sScaleCase{true, EGrayType::None, EColorSpace::SRGB, false, true}));

class CShaderProgramsScaleTest : public FilterTests::FilterTest {
protected:
  IShaderProgram* Scale(bool swap, EGrayType type, bool framebufferFetch, const std::string* extra, int varyings = 4,
                        bool textureMatrix = false, EShaderDataType dataType = EShaderDataType::Float) {
    IShaderProgram* program = nullptr;
    if (extra != nullptr)
      CShaderPrograms::CreateScaleShader(program, swap, type, EColorSpace::SRGB, true, false, EIlluminant::D65,
                                         textureMatrix, framebufferFetch, *extra, varyings, EShaderPrecision::Lowp,
                                         EShaderPrecision::Highp, dataType);
    else
      CShaderPrograms::CreateScaleShader(program, swap, type, EColorSpace::SRGB, true, false, EIlluminant::D65,
                                         textureMatrix, framebufferFetch, varyings, EShaderPrecision::Lowp,
                                         EShaderPrecision::Highp, dataType);
    if (program != nullptr) Keep(program);
    return program;
  }
};

TEST_F(CShaderProgramsScaleTest, ExtraMainStandsOnlyInTheOpaqueTextureBody) {
  const std::string extra = "    v.g = 0.25;\n";
  ASSERT_NE(Scale(false, kOpaque, false, &extra), nullptr);
  EXPECT_NE(FragmentText().find("    vec4 v = vec4(texture(img0, vTexture0).rgb, 1.0);\n    v.g = 0.25;\n"
                                "    fragColor = v;\n}\n"),
            std::string::npos)
      << FragmentText();

  // It runs: green is replaced.
  ITexture2D* output = Blank(4, 4);
  Draw(m_programs.back(), {Upload(Source())}, output, CRender::NearestTemplate());
  EXPECT_EQ(FilterTests::Level(Read(output).Fetch(2, 1)[1]), 64);

  // Swapped, grey and copying bodies ignore it.
  for (EGrayType type : {kOpaque, EGrayType::Luma, EGrayType::None}) {
    ASSERT_NE(Scale(type == kOpaque, type, false, &extra), nullptr);
    EXPECT_EQ(FragmentText().find("v.g"), std::string::npos) << FragmentText();
  }
}

TEST_F(CShaderProgramsScaleTest, WithoutExtraMainTheTextIsTheSameAsWithAnEmptyOne) {
  const std::string empty;
  for (EGrayType type : {kOpaque, EGrayType::Lightness}) {
    ASSERT_NE(Scale(false, type, false, &empty), nullptr);
    const std::string withEmpty = VertexText() + FragmentText();
    ASSERT_NE(Scale(false, type, false, nullptr), nullptr);
    EXPECT_EQ(VertexText() + FragmentText(), withEmpty);
  }
}

TEST_F(CShaderProgramsScaleTest, GreyFunctionsOnlyForTheTypesThatCallThem) {
  const std::string empty;
  for (EGrayType type : {EGrayType::Luma, EGrayType::WeightedLuminance, kOpaque, EGrayType::None}) {
    ASSERT_NE(Scale(false, type, false, &empty), nullptr);
    const std::string text = FragmentText();
    EXPECT_EQ(text.substr(0, text.find("void main()")).find('{'), std::string::npos) << text;
  }
  ASSERT_NE(Scale(false, EGrayType::Lightness, false, &empty), nullptr);
  EXPECT_NE(FragmentText().find("float rgbToLXX(vec3 rgb)"), std::string::npos);
}

TEST_F(CShaderProgramsScaleTest, VaryingLimitZeroDeclaresTheStepUniform) {
  const std::string empty;
  ASSERT_NE(Scale(false, EGrayType::None, false, &empty, 0), nullptr);
  EXPECT_NE(FragmentText().find("uniform float uInvTextureDimension;\n"), std::string::npos);
  ASSERT_NE(Scale(false, EGrayType::None, false, &empty, 1), nullptr);
  EXPECT_EQ(FragmentText().find("uInvTextureDimension"), std::string::npos);
}

// The device may lack framebuffer fetch, so the texts are checked whether or not they build.
TEST_F(CShaderProgramsScaleTest, FramebufferFetchReadsTheTargetInsteadOfATexture) {
  const std::string empty;
  for (bool textureMatrix : {false, true}) {
    IShaderProgram* program = nullptr;
    CLogCapture quiet;
    CShaderPrograms::CreateScaleShader(program, true, EGrayType::Luma, EColorSpace::SRGB, true, false, EIlluminant::D65,
                                       textureMatrix, true, empty, 4, EShaderPrecision::Lowp, EShaderPrecision::Highp,
                                       EShaderDataType::Float);
    if (program != nullptr) Keep(program);
    const std::string& f = FragmentText();
    EXPECT_NE(f.find("#extension GL_EXT_shader_framebuffer_fetch : require\n"), std::string::npos);
    EXPECT_NE(f.find("inout vec4 fragColor;\n"), std::string::npos);
    EXPECT_EQ(f.find("img0"), std::string::npos);
    EXPECT_EQ(f.find("vTexture0"), std::string::npos);
    EXPECT_NE(f.find("    fragColor = vec4(fragColor.bgr, dot(fragColor.bgr, vec3(0.299, 0.587, 0.114)));\n"),
              std::string::npos)
        << f;
    EXPECT_EQ(VertexText().find("vTexture0 = ") != std::string::npos, textureMatrix) << VertexText();
    EXPECT_EQ(VertexText().find("uniform mat4 uModelViewProjectionTextureMatrix;") != std::string::npos, textureMatrix);
    // The stage builds wherever the device reads the framebuffer. (The texture matrix is declared and set, but
    // with nothing reading vTexture0 the compiler drops it.)
    EXPECT_EQ(program != nullptr, Device()->ShaderFramebufferFetch());
    if (program == nullptr) continue;
    // In place: the target's own colour, swapped, with its luma in alpha.
    const Image source = Source();
    ITexture2D* target = Upload(source);
    Draw(program, {}, target, CRender::NearestTemplate(), false);
    EXPECT_TRUE(Near(
        Read(target),
        [&](int x, int y) { return Model(source.Fetch(x, y), true, EGrayType::Luma, EColorSpace::SRGB, true); }, 1));
  }
}

TEST_F(CShaderProgramsScaleTest, IntegerDataIsCopiedWithItsOwnType) {
  const std::string empty;
  IShaderProgram* program = Scale(true, EGrayType::None, false, &empty, 4, false, EShaderDataType::UInt);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(FragmentText().find("uniform lowp usampler2D img0;"), std::string::npos);
  EXPECT_NE(FragmentText().find("    fragColor = texture(img0, vTexture0).bgra;\n"), std::string::npos);

  ITexture2D* input = Texture(2, 1, EPixelFormat::RGBA32UI);
  ITexture2D* output = Texture(2, 1, EPixelFormat::RGBA32UI);
  const std::uint32_t values[8] = {1, 2, 3, 4, 70000, 6, 7, 4000000000u};
  m_device->Texture()->SetTexture2D(input, 0, 0, 2, 1, 0, 4, values);
  Draw(program, {input}, output, CRender::NearestTemplate());
  std::uint32_t read[8] = {};
  ASSERT_TRUE(m_device->ReadColorBuffer(output, 0, 0, 2, 1, read));
  EXPECT_EQ(read[0], 3u);
  EXPECT_EQ(read[2], 1u);
  EXPECT_EQ(read[4], 7u);
  EXPECT_EQ(read[6], 70000u);
  EXPECT_EQ(read[7], 4000000000u);
}

TEST_F(CShaderProgramsScaleTest, VariantsWithoutATypedResultAreRefused) {
  const std::string empty;
  CLogCapture log;
  EXPECT_EQ(Scale(false, static_cast<EGrayType>(7), false, &empty), nullptr);
  EXPECT_EQ(Scale(false, EGrayType::Alpha, false, &empty), nullptr);
  EXPECT_EQ(Scale(false, EGrayType::Luma, false, &empty, 4, false, EShaderDataType::Int), nullptr);
  EXPECT_EQ(log.Count("no program"), 3);
  EXPECT_EQ(ProgramsAsked(), 0);
}

TEST_F(CShaderProgramsScaleTest, AFilledSlotIsLeftAlone) {
  const std::string empty;
  IShaderProgram* program = Scale(false, EGrayType::None, false, &empty, 4, true);
  ASSERT_NE(program, nullptr);
  QV::Math::CMatrix4<float> scale;
  scale.Scale(2.0f, 2.0f, 1.0f);
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", scale);
  const int asked = ProgramsAsked();
  IShaderProgram* slot = program;
  CShaderPrograms::CreateScaleShader(slot, true, EGrayType::Luma, EColorSpace::SRGB, true, false, EIlluminant::D65,
                                     true, false, 4, EShaderPrecision::Lowp, EShaderPrecision::Highp,
                                     EShaderDataType::Float);
  EXPECT_EQ(slot, program);
  EXPECT_EQ(ProgramsAsked(), asked);
  const auto* matrix = UniformValue<QV::Math::CMatrix4<float>>(program, "uModelViewProjectionTextureMatrix");
  ASSERT_NE(matrix, nullptr);
  EXPECT_TRUE(*matrix == scale);
}

}  // namespace CShaderProgramsScaleTests
}  // namespace QV::Shaders
