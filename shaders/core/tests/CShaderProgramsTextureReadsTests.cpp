#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <limits>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "shaders/core/QVShaderPrograms.h"
#include "testsupport/CommaLocale.h"
#include "testsupport/GLTestContext.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;

// The kernel reads need the device's texture call.
class CShaderProgramsTextureReadsTest : public QV::Testing::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    m_device.reset(IDevice::Create(IDevice::EDeviceType::OpenGL));
    ASSERT_NE(m_device, nullptr);
  }
  void TearDown() override {
    m_device.reset();
    GLTest::TearDown();
  }

  // A complete kernel program: the vertex stage passes the taps the limit allows, the fragment stage reads
  // all n and sums them. An empty offset list means unit offsets.
  bool KernelProgramBuilds(int n, int limit, bool vertical, const std::vector<double>& offsets) {
    CShaderSource vertex;
    CShaderSource fragment;
    auto& v = *vertex.m_source;
    v.Header() << CShaderPrograms::VertexShaderHeader(EShaderPrecision::Highp, true);
    v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform float uInvTextureDimension;\n";
    v.In() << CShaderPrograms::VertexShaderInputQualifier(0, "vec2", "vaPosition");
    v.Out() << CShaderPrograms::ShaderVaryingTextureDefinition(n, true, false, limit);
    v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
             << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
             << (offsets.empty() ? CShaderPrograms::VertexShaderVaryingTextureSet(n, vertical, limit, "vTexture")
                                 : CShaderPrograms::VertexShaderVaryingTextureSet(n, offsets, vertical, "vTexture0",
                                                                                  limit, "vTexture"))
             << "}\n";
    auto& f = *fragment.m_source;
    f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float,
                                                        "test", 0);
    f.Uniforms() << "uniform lowp sampler2D img0;\n"
                 << CShaderPrograms::ShaderVaryingTextureDefinitionUniform(n, false, limit);
    f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(n, true, true, limit);
    f.Main() << "\nvoid main()\n{\n    vec4 c0 = texture(img0, vTexture0);\n"
             << (offsets.empty()
                     ? CShaderPrograms::FragmentShaderTextureReading(n, 0, "c", vertical, "vec4", "", limit, "vTexture")
                     : CShaderPrograms::FragmentShaderTextureReading(n, offsets, 0, "c", vertical, "vec4", "", limit,
                                                                     "vTexture"))
             << "    fragColor = c0";
    for (int i = 1; i < n; ++i) f.Main() << " + c" << i;
    f.Main() << ";\n}\n";
    IShaderProgram* slot = nullptr;
    const bool built = CShaderPrograms::StoreShaderProgram(slot, vertex, fragment, "KernelTest");
    m_device->Delete(slot);
    return built;
  }

  std::unique_ptr<IDevice> m_device;
};

TEST_F(CShaderProgramsTextureReadsTest, UnitOffsetsAllAsVaryings) {
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(5, false, 8, "vTexture").Text(),
            "    float k = uInvTextureDimension;\n"
            "    vTexture1 = vTexture0 + vec2(-k, 0.0);\n"
            "    vTexture2 = vTexture0 + vec2(k, 0.0);\n"
            "    k += uInvTextureDimension;\n"
            "    vTexture3 = vTexture0 + vec2(-k, 0.0);\n"
            "    vTexture4 = vTexture0 + vec2(k, 0.0);\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(5, 0, "c", false, "vec4", "", 8, "vTexture").Text(),
            "    vec4 c1 = texture(img0, vTexture1);\n"
            "    vec4 c2 = texture(img0, vTexture2);\n"
            "    vec4 c3 = texture(img0, vTexture3);\n"
            "    vec4 c4 = texture(img0, vTexture4);\n");
}

TEST_F(CShaderProgramsTextureReadsTest, UnitOffsetsBeyondTheVaryingLimit) {
  // An even limit: the last varying is a negative tap, its partner is read first.
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(7, 1, "t", true, "float", ".r", 4, "vTexture").Text(),
            "    float t1 = texture(img1, vTexture1).r;\n"
            "    float t2 = texture(img1, vTexture2).r;\n"
            "    float t3 = texture(img1, vTexture3).r;\n"
            "    float k = vTexture0.y - vTexture3.y;\n"
            "    float t4 = texture(img1, vTexture0 + vec2(0.0, k)).r;\n"
            "    k += uInvTextureDimension;\n"
            "    float t5 = texture(img1, vTexture0 + vec2(0.0, -k)).r;\n"
            "    float t6 = texture(img1, vTexture0 + vec2(0.0, k)).r;\n");
  // An odd limit: the last varying is a positive tap.
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(7, 0, "t", true, "vec2", ".xy", 5, "vT").Text(),
            "    vec2 t1 = texture(img0, vT1).xy;\n"
            "    vec2 t2 = texture(img0, vT2).xy;\n"
            "    vec2 t3 = texture(img0, vT3).xy;\n"
            "    vec2 t4 = texture(img0, vT4).xy;\n"
            "    float k = vT4.y - vT0.y;\n"
            "    k += uInvTextureDimension;\n"
            "    vec2 t5 = texture(img0, vT0 + vec2(0.0, -k)).xy;\n"
            "    vec2 t6 = texture(img0, vT0 + vec2(0.0, k)).xy;\n");
  // The vertex stage passes only what the limit allows.
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(7, true, 4, "vTexture").Text(),
            "    float k = uInvTextureDimension;\n"
            "    vTexture1 = vTexture0 + vec2(0.0, -k);\n"
            "    vTexture2 = vTexture0 + vec2(0.0, k);\n"
            "    k += uInvTextureDimension;\n"
            "    vTexture3 = vTexture0 + vec2(0.0, -k);\n");
}

TEST_F(CShaderProgramsTextureReadsTest, ExplicitOffsets) {
  const std::vector<double> five = {3.2, 1.4, 1.4, 3.2};
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(5, five, true, "vTexture0", 8, "vTexture").Text(),
            "    float k = 1.4 * uInvTextureDimension;\n"
            "    vTexture1 = vTexture0 + vec2(0.0, -k);\n"
            "    vTexture2 = vTexture0 + vec2(0.0, k);\n"
            "    k = 3.2 * uInvTextureDimension;\n"
            "    vTexture3 = vTexture0 + vec2(0.0, -k);\n"
            "    vTexture4 = vTexture0 + vec2(0.0, k);\n");

  const std::vector<double> seven = {5.5, 3.5, 1.5, 1.5, 3.5, 5.5};
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(7, seven, 0, "c", false, "vec4", "", 4, "vTexture").Text(),
            "    vec4 c1 = texture(img0, vTexture1);\n"
            "    vec4 c2 = texture(img0, vTexture2);\n"
            "    vec4 c3 = texture(img0, vTexture3);\n"
            "    float k = 3.5 * uInvTextureDimension;\n"
            "    vec4 c4 = texture(img0, vTexture0 + vec2(k, 0.0));\n"
            "    k = 5.5 * uInvTextureDimension;\n"
            "    vec4 c5 = texture(img0, vTexture0 + vec2(-k, 0.0));\n"
            "    vec4 c6 = texture(img0, vTexture0 + vec2(k, 0.0));\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(7, seven, 0, "c", false, "vec4", "", 3, "vTexture").Text(),
            "    vec4 c1 = texture(img0, vTexture1);\n"
            "    vec4 c2 = texture(img0, vTexture2);\n"
            "    float k;\n"
            "    k = 3.5 * uInvTextureDimension;\n"
            "    vec4 c3 = texture(img0, vTexture0 + vec2(-k, 0.0));\n"
            "    vec4 c4 = texture(img0, vTexture0 + vec2(k, 0.0));\n"
            "    k = 5.5 * uInvTextureDimension;\n"
            "    vec4 c5 = texture(img0, vTexture0 + vec2(-k, 0.0));\n"
            "    vec4 c6 = texture(img0, vTexture0 + vec2(k, 0.0));\n");
}

TEST_F(CShaderProgramsTextureReadsTest, OffsetsIgnoreADecimalCommaLocale) {
  std::string reason;
  const std::string name = QV::Testing::CommaLocaleName(&reason);
  ASSERT_FALSE(name.empty()) << reason;
  const std::string previousC = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr);
  const std::locale previous = std::locale::global(std::locale(name.c_str()));
  const std::string text =
      CShaderPrograms::VertexShaderVaryingTextureSet(3, {1.5, 1.5}, false, "vTexture0", 8, "vTexture").Text();
  const bool built = KernelProgramBuilds(5, 3, true, {2.5, 0.75, 0.75, 2.5});
  std::locale::global(previous);
  std::setlocale(LC_ALL, previousC.c_str());
  EXPECT_EQ(text.substr(0, 42), "    float k = 1.5 * uInvTextureDimension;\n");
  EXPECT_TRUE(built);
}

TEST_F(CShaderProgramsTextureReadsTest, FewerThanTwoTapsWriteNothing) {
  for (int n : {1, 0, -3}) {
    EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(n, false, 8, "vTexture").Text(), "");
    EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(n, {1.0, 1.0}, false, "vTexture0", 8, "vTexture").Text(),
              "");
    EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(n, 0, "c", false, "vec4", "", 1, "vTexture").Text(), "");
    EXPECT_EQ(
        CShaderPrograms::FragmentShaderTextureReading(n, {1.0, 1.0}, 0, "c", false, "vec4", "", 1, "vTexture").Text(),
        "");
  }
}

TEST_F(CShaderProgramsTextureReadsTest, AnOffsetListTooShortGivesNoText) {
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(9, {1.0, 1.0}, false, "vTexture0", 8, "vTexture").Text(),
            "");
  EXPECT_EQ(
      CShaderPrograms::FragmentShaderTextureReading(9, {1.0, 1.0}, 0, "c", false, "vec4", "", 2, "vTexture").Text(),
      "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(9, {}, 0, "c", false, "vec4", "", 3, "vTexture").Text(), "");
  EXPECT_EQ(log.Count("are too few for 9 taps"), 3);
}

TEST_F(CShaderProgramsTextureReadsTest, EveryLayoutOfTapsCompiles) {
  const std::vector<double> offsets = {7.5, 5.5, 3.5, 1.5, 1.5, 3.5, 5.5, 7.5};
  for (int n : {3, 5, 9}) {
    // Half the list's length must be half the tap count.
    std::vector<double> explicitOffsets(offsets.begin() + (4 - n / 2), offsets.end() - (4 - n / 2));
    for (int limit : {1, 2, 3, 4, 8, 16}) {
      for (bool vertical : {false, true}) {
        EXPECT_TRUE(KernelProgramBuilds(n, limit, vertical, {})) << n << " taps, limit " << limit;
        EXPECT_TRUE(KernelProgramBuilds(n, limit, vertical, explicitOffsets))
            << n << " taps, limit " << limit << ", explicit offsets";
      }
    }
  }
}

TEST_F(CShaderProgramsTextureReadsTest, ANonFiniteOffsetIsRefused) {
  CLogCapture log;
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(KernelProgramBuilds(5, 8, false, {inf, 1.5, 1.5, inf}));
  EXPECT_EQ(log.Count("KernelTest: the device made no program"), 1);
  EXPECT_EQ(log.Count("holds a number that is not finite"), 1);
}

// The builders stepping by the vec2 uInvTextureDimensions.
class CShaderProgramsStepVectorTapsTest : public CShaderProgramsTextureReadsTest {
protected:
  // A kernel program of count taps along x or y: the vertex stage passes what the limit allows from the
  // centre vTexture0, the fragment stage reads every tap (tap count too, when the computed pairs overrun).
  bool StepVectorProgramBuilds(int count, int limit, const std::vector<double>& offsets) {
    CShaderSource vertex;
    CShaderSource fragment;
    auto& v = *vertex.m_source;
    v.Header() << CShaderPrograms::VertexShaderHeader(EShaderPrecision::Highp, true);
    v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform vec2 uInvTextureDimensions;\n";
    v.In() << CShaderPrograms::VertexShaderInputQualifier(0, "vec2", "vaPosition");
    v.Out() << CShaderPrograms::ShaderVaryingTextureDefinition(count, true, false, limit);
    v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
             << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
             << (offsets.empty() ? CShaderPrograms::VertexShaderVaryingTextureSet(count, limit, "vTexture")
                                 : CShaderPrograms::VertexShaderVaryingTextureSet(count, offsets, "vTexture0", limit,
                                                                                  "vTexture"))
             << "}\n";
    auto& f = *fragment.m_source;
    f.Header() << CShaderPrograms::FragmentShaderHeader(EShaderPrecision::Highp, false, false, EShaderDataType::Float,
                                                        "test", 0);
    f.Uniforms() << "uniform lowp sampler2D img0;\n"
                 << CShaderPrograms::ShaderVaryingTextureDefinitionUniform(count, true, limit);
    f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(count, true, true, limit);
    const int read = count > std::max(limit, 1) && count % 2 == 0 ? count + 1 : count;
    f.Main() << "\nvoid main()\n{\n    vec3 c0 = texture(img0, vTexture0).rgb;\n"
             << (offsets.empty()
                     ? CShaderPrograms::FragmentShaderTextureReading(count, 0, "c", "vec3", ".rgb", limit, "vTexture")
                     : CShaderPrograms::FragmentShaderTextureReading(count, offsets, 0, "c", "vec3", ".rgb", limit,
                                                                     "vTexture"))
             << "    fragColor = vec4(c0";
    for (int i = 1; i < read; ++i) f.Main() << " + c" << i;
    f.Main() << ", 1.0);\n}\n";
    IShaderProgram* slot = nullptr;
    const bool built = CShaderPrograms::StoreShaderProgram(slot, vertex, fragment, "StepVectorTest");
    m_device->Delete(slot);
    return built;
  }
};

TEST_F(CShaderProgramsStepVectorTapsTest, OffsetsBeyondAnOddLimit) {
  // Five taps over a list of five entries (o2 the centre), three varyings.
  const std::vector<double> offsets = {3.25, 1.5, 0.0, 1.5, 3.25};
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(5, offsets, "textureCenter", 3, "vTexture").Text(),
            "    vec2 k = 1.5 * uInvTextureDimensions;\n"
            "    vTexture1 = textureCenter - k;\n"
            "    vTexture2 = textureCenter + k;\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(5, offsets, 0, "c", "vec4", "", 3, "vTexture").Text(),
            "    vec4 c1 = texture(img0, vTexture1);\n"
            "    vec4 c2 = texture(img0, vTexture2);\n"
            "    vec2 k;\n"
            "    k = 3.25 * uInvTextureDimensions;\n"
            "    vec4 c3 = texture(img0, vTexture0 - k);\n"
            "    vec4 c4 = texture(img0, vTexture0 + k);\n");
}

TEST_F(CShaderProgramsStepVectorTapsTest, OffsetsBeyondAnEvenLimit) {
  // A list without its centre entry (four merged reads of seven taps) serves the same pairs.
  const std::vector<double> offsets = {5.5, 3.5, 1.5, 1.5, 3.5, 5.5};
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(7, offsets, 2, "t", "float", ".g", 4, "vT").Text(),
            "    float t1 = texture(img2, vT1).g;\n"
            "    float t2 = texture(img2, vT2).g;\n"
            "    float t3 = texture(img2, vT3).g;\n"
            "    vec2 k = 3.5 * uInvTextureDimensions;\n"
            "    float t4 = texture(img2, vT0 + k).g;\n"
            "    k = 5.5 * uInvTextureDimensions;\n"
            "    float t5 = texture(img2, vT0 - k).g;\n"
            "    float t6 = texture(img2, vT0 + k).g;\n");
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(7, offsets, "vT0", 4, "vT").Text(),
            "    vec2 k = 1.5 * uInvTextureDimensions;\n"
            "    vT1 = vT0 - k;\n"
            "    vT2 = vT0 + k;\n"
            "    k = 3.5 * uInvTextureDimensions;\n"
            "    vT3 = vT0 - k;\n");
}

TEST_F(CShaderProgramsStepVectorTapsTest, ListsWithAndWithoutTheCentreEntryPickTheSamePairs) {
  // Pair 1 takes the entry just before the centre, pair 2 the first entry.
  const std::vector<double> withCentre = {2.75, 1.25, 0.0, 1.25, 2.75};
  const std::vector<double> withoutCentre = {2.75, 1.25, 1.25, 2.75};
  for (int limit : {1, 2, 3, 5}) {
    EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(5, withCentre, "c", limit, "vTexture").Text(),
              CShaderPrograms::VertexShaderVaryingTextureSet(5, withoutCentre, "c", limit, "vTexture").Text());
    const std::string text =
        CShaderPrograms::FragmentShaderTextureReading(5, withCentre, 0, "c", "vec4", "", limit, "vTexture").Text();
    EXPECT_EQ(text,
              CShaderPrograms::FragmentShaderTextureReading(5, withoutCentre, 0, "c", "vec4", "", limit, "vTexture")
                  .Text());
    if (limit < 5) {
      EXPECT_NE(text.find("2.75 * uInvTextureDimensions"), std::string::npos) << limit;
    }
  }
}

TEST_F(CShaderProgramsStepVectorTapsTest, UnitStepsBeyondTheLimit) {
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(7, 4, "vTexture").Text(),
            "    vec2 k = uInvTextureDimensions;\n"
            "    vTexture1 = vTexture0 - k;\n"
            "    vTexture2 = vTexture0 + k;\n"
            "    k += uInvTextureDimensions;\n"
            "    vTexture3 = vTexture0 - k;\n");
  // The step is measured from the last varying, a negative member two texels out.
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(7, 0, "c", "vec3", ".rgb", 4, "vTexture").Text(),
            "    vec3 c1 = texture(img0, vTexture1).rgb;\n"
            "    vec3 c2 = texture(img0, vTexture2).rgb;\n"
            "    vec3 c3 = texture(img0, vTexture3).rgb;\n"
            "    vec2 k = vTexture0 - vTexture3;\n"
            "    vec3 c4 = texture(img0, vTexture0 + k).rgb;\n"
            "    k += uInvTextureDimensions;\n"
            "    vec3 c5 = texture(img0, vTexture0 - k).rgb;\n"
            "    vec3 c6 = texture(img0, vTexture0 + k).rgb;\n");
  // An odd limit: the last varying is a positive member.
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(5, 0, "c", "float", ".a", 3, "vTexture").Text(),
            "    float c1 = texture(img0, vTexture1).a;\n"
            "    float c2 = texture(img0, vTexture2).a;\n"
            "    vec2 k = vTexture2 - vTexture0;\n"
            "    k += uInvTextureDimensions;\n"
            "    float c3 = texture(img0, vTexture0 - k).a;\n"
            "    float c4 = texture(img0, vTexture0 + k).a;\n");
}

TEST_F(CShaderProgramsStepVectorTapsTest, ALimitOfOneComputesEveryTap) {
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(3, 1, "vTexture").Text(), "");
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(3, {1.5, 1.5}, "c", 1, "vTexture").Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(3, 0, "c", "vec4", "", 1, "vTexture").Text(),
            "    vec2 k = vTexture0 - vTexture0;\n"
            "    k += uInvTextureDimensions;\n"
            "    vec4 c1 = texture(img0, vTexture0 - k);\n"
            "    vec4 c2 = texture(img0, vTexture0 + k);\n");
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(3, {1.5, 1.5}, 0, "c", "vec4", "", 1, "vTexture").Text(),
            "    vec2 k;\n"
            "    k = 1.5 * uInvTextureDimensions;\n"
            "    vec4 c1 = texture(img0, vTexture0 - k);\n"
            "    vec4 c2 = texture(img0, vTexture0 + k);\n");
}

TEST_F(CShaderProgramsStepVectorTapsTest, EnoughVaryingsComputeNothing) {
  const std::vector<double> offsets = {4.5, 2.5, 0.5, 0.5, 2.5, 4.5};
  for (int limit : {7, 12}) {
    const std::string unit =
        CShaderPrograms::FragmentShaderTextureReading(7, 0, "c", "vec4", "", limit, "vTexture").Text();
    const std::string listed =
        CShaderPrograms::FragmentShaderTextureReading(7, offsets, 0, "c", "vec4", "", limit, "vTexture").Text();
    EXPECT_EQ(unit, listed);
    EXPECT_EQ(unit.find("uInvTextureDimensions"), std::string::npos);
    EXPECT_NE(unit.find("    vec4 c6 = texture(img0, vTexture6);\n"), std::string::npos);
  }
}

TEST_F(CShaderProgramsStepVectorTapsTest, FewerThanTwoTapsWriteNothing) {
  for (int count : {1, 0, -4}) {
    EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(count, 8, "vTexture").Text(), "");
    EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(count, {1.0, 1.0}, "vTexture0", 8, "vTexture").Text(),
              "");
    EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(count, 0, "c", "vec4", "", 1, "vTexture").Text(), "");
    EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(count, {1.0, 1.0}, 0, "c", "vec4", "", 1, "vTexture").Text(),
              "");
  }
}

TEST_F(CShaderProgramsStepVectorTapsTest, AListTooShortGivesNoText) {
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::VertexShaderVaryingTextureSet(9, {1.0, 1.0}, "vTexture0", 8, "vTexture").Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(9, {1.0, 1.0}, 0, "c", "vec4", "", 2, "vTexture").Text(), "");
  EXPECT_EQ(CShaderPrograms::FragmentShaderTextureReading(9, std::vector<double>{}, 0, "c", "vec4", "", 3, "vTexture")
                .Text(),
            "");
  EXPECT_EQ(log.Count("are too few for 9 taps"), 3);
}

TEST_F(CShaderProgramsStepVectorTapsTest, EveryLayoutOfTapsCompiles) {
  const std::vector<double> offsets = {7.5, 5.5, 3.5, 1.5, 0.0, 1.5, 3.5, 5.5, 7.5};
  for (int count : {2, 3, 4, 5, 9}) {
    const std::vector<double> table(offsets.begin() + (4 - count / 2), offsets.end() - (4 - count / 2));
    for (int limit : {1, 2, 3, 4, 8, 16}) {
      EXPECT_TRUE(StepVectorProgramBuilds(count, limit, {})) << count << " taps, limit " << limit;
      EXPECT_TRUE(StepVectorProgramBuilds(count, limit, table)) << count << " taps, limit " << limit << ", table";
    }
  }
}

TEST(CShaderProgramsTextureReads, WithoutADeviceTheReadIsLeftOut) {
  ASSERT_EQ(IDevice::Instance(), nullptr);
  CLogCapture log;
  EXPECT_EQ(CShaderPrograms::TextureCall(0), "");
  EXPECT_EQ(log.Count("no device is current"), 1);
}

TEST(CShaderProgramsTextureReads, IncludeCenterForSmoothing) {
  struct sCase {
    int n, limit;
    bool includeCenter, odd;
    int count;
  };
  const sCase cases[] = {
      {5, 8, true, true, 5},
      {4, 8, false, false, 5},
      {4, 4, true, false, 5},
      {-3, 8, false, false, -2},
  };
  for (const sCase& c : cases) {
    bool includeCenter = !c.includeCenter;
    bool odd = !c.odd;
    int count = -99;
    CShaderPrograms::IncludeCenterForSmoothing(c.n, c.limit, includeCenter, odd, count);
    EXPECT_EQ(includeCenter, c.includeCenter) << c.n;
    EXPECT_EQ(odd, c.odd) << c.n;
    EXPECT_EQ(count, c.count) << c.n;
  }
}

TEST(CShaderProgramsComponents, SortAndIntersect) {
  EXPECT_EQ(CShaderPrograms::SortComponents({0, 2}, true), (std::vector<int>{1, 3}));
  EXPECT_EQ(CShaderPrograms::SortComponents({3, 1, 1, 7, -1}, false), (std::vector<int>{1, 3}));
  EXPECT_EQ(CShaderPrograms::SortComponents({}, true), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(CShaderPrograms::ComponentsIntersection({3, 0, 2, 2}, {2, 3}), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(CShaderPrograms::ComponentsIntersection({1}, {}), (std::vector<int>{}));
}

TEST(CShaderProgramsComponents, TypesAndSwizzles) {
  struct sCase {
    EShaderDataType dataType;
    std::vector<int> components;
    bool withPoint, complement;
    std::vector<int> sorted;
    const char *type, *swizzle, *partSwizzle;
  };
  const sCase cases[] = {
      {EShaderDataType::Float, {3, 1, 1, 7}, true, false, {1, 3}, "vec2", ".ga", ".ga"},
      {EShaderDataType::Float, {0, 1, 2, 3}, true, false, {0, 1, 2, 3}, "vec4", ".rgba", ""},
      {EShaderDataType::Float, {}, true, false, {}, "", "", ""},
      {EShaderDataType::Float, {0, 1, 2, 3}, true, true, {}, "", "", ""},
      {EShaderDataType::Int, {2}, false, false, {2}, "int", "b", "b"},
      {EShaderDataType::UInt, {0, 1}, false, false, {0, 1}, "uvec2", "rg", "rg"},
      {EShaderDataType::Int, {3}, true, true, {0, 1, 2}, "ivec3", ".rgb", ".rgb"},
      {EShaderDataType::UInt, {9}, true, true, {0, 1, 2, 3}, "uvec4", ".rgba", ""},
      // One channel of an unknown data type has no type name; several take the unsigned prefix.
      {static_cast<EShaderDataType>(5), {1}, true, false, {1}, "", ".g", ".g"},
      {static_cast<EShaderDataType>(5), {1, 2}, true, false, {1, 2}, "uvec2", ".gb", ".gb"},
  };
  for (const sCase& c : cases) {
    std::vector<int> sorted = {42};
    std::string type = "x", swizzle = "x", partSwizzle = "x";
    CShaderPrograms::Components(c.dataType, c.components, c.withPoint, c.complement, sorted, type, swizzle,
                                partSwizzle);
    EXPECT_EQ(sorted, c.sorted);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(swizzle, c.swizzle);
    EXPECT_EQ(partSwizzle, c.partSwizzle);
  }
  std::string type, swizzle, partSwizzle;
  CShaderPrograms::Components({2, 0, 1}, false, false, type, swizzle, partSwizzle);
  EXPECT_EQ(type + " " + swizzle + " " + partSwizzle, "vec3 rgb rgb");
}

TEST(CShaderProgramsComponents, ProcessedChannelsWithinTheData) {
  struct sCase {
    std::vector<int> process, data;
    bool withPoint;
    const char* text;
  };
  const sCase cases[] = {
      {{0, 1, 2, 3}, {0, 1, 2, 3}, true, ""},
      {{2}, {0, 2}, false, "g"},
      {{1, 2}, {0, 1, 2}, true, ".gb"},
      {{3}, {1, 3}, true, ".g"},
      {{0, 1, 2}, {2, 1}, true, ""},
      {{0, 3}, {0, 1, 2, 3}, true, ".ra"},
      {{2}, {0, 1}, true, "."},  // a channel that is not read stops the walk
  };
  for (const sCase& c : cases)
    EXPECT_EQ(CShaderPrograms::DataProcessComponentsStr(c.process, c.data, c.withPoint), c.text);
}

TEST(CShaderProgramsComponents, TypicalComponentStrings) {
  std::string dataType, dataSwizzle, dataPart, processType, processSwizzle, processPart, processInData;
  std::string keepType, keepSwizzle, keepPart, keepInData;
  CShaderPrograms::TypicalComponentStrings({2, 0}, {3}, dataType, dataSwizzle, dataPart, processType, processSwizzle,
                                           processPart, processInData, keepType, keepSwizzle, keepPart, keepInData);
  EXPECT_EQ(dataType + " " + dataSwizzle + " " + dataPart, "vec3 .rba .rba");
  EXPECT_EQ(processType + " " + processSwizzle + " " + processPart + " " + processInData, "vec2 .rb .rb .rg");
  EXPECT_EQ(keepType + " " + keepSwizzle + " " + keepPart + " " + keepInData, "float .a .a .b");

  std::string shortType, shortSwizzle, shortPart, shortProcessType, shortProcessSwizzle, shortProcessPart, shortIn;
  CShaderPrograms::TypicalComponentStrings({0, 1, 2}, {3}, shortType, shortSwizzle, shortPart, shortProcessType,
                                           shortProcessSwizzle, shortProcessPart, shortIn);
  EXPECT_EQ(shortType + " " + shortSwizzle + " [" + shortPart + "] " + shortProcessType + " " + shortIn,
            "vec4 .rgba [] vec3 .rgb");
}

TEST(CShaderProgramsComponents, TypicalComponentStringsAsOneRecord) {
  const auto s = CShaderPrograms::TypicalComponentStrings({2, 0}, {3});
  EXPECT_EQ(s.data.type + " " + s.data.swizzle + " " + s.data.readSwizzle, "vec3 .rba .rba");
  EXPECT_EQ(s.process.type + " " + s.process.swizzle + " " + s.process.readSwizzle + " " + s.processInData,
            "vec2 .rb .rb .rg");
  EXPECT_EQ(s.keep.type + " " + s.keep.swizzle + " " + s.keep.readSwizzle + " " + s.keepInData, "float .a .a .b");
  const auto all = CShaderPrograms::TypicalComponentStrings({0, 1, 2}, {3});
  EXPECT_EQ(all.data.type + " " + all.data.swizzle + " [" + all.data.readSwizzle + "] " + all.process.type + " " +
                all.processInData,
            "vec4 .rgba [] vec3 .rgb");
}

TEST(CShaderProgramsComponents, ChannelStringsOfAGenerator) {
  const auto plain = CShaderPrograms::ChannelStrings({1, 0, 1});
  EXPECT_EQ(plain.type + " " + plain.swizzle + " " + plain.readSwizzle, "vec2 .rg .rg");

  QV::Foundation::CLogCapture log;
  CShaderProgramsTextureReads::sChannelStrings strings;
  EXPECT_TRUE(CShaderPrograms::ChannelStrings("Generator", {3, 2, 1, 0}, strings));
  EXPECT_EQ(strings.type + " " + strings.swizzle + " [" + strings.readSwizzle + "]", "vec4 .rgba []");
  EXPECT_EQ(log.Count("selects no channel"), 0);
  EXPECT_FALSE(CShaderPrograms::ChannelStrings("Generator", {7, -1}, strings));
  EXPECT_TRUE(strings.type.empty());
  EXPECT_EQ(log.Count("Generator: the channel list selects no channel 0 to 3; no program"), 1);
}

}  // namespace
}  // namespace QV::Shaders
