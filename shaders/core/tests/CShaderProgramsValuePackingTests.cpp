#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/core/CGLSLFunctions.h"
#include "shaders/core/CMiscellaneous.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders {
namespace {

using QV::Foundation::CLogCapture;
using QV::Math::CVector2;
using QV::Math::CVector3;
using QV::Math::CVector4;
using QV::Testing::CompilesOnDevice;
using QV::Testing::EvaluateOnGPU;
using QV::Testing::Expected;
using QV::Testing::GPUEvaluation;
using QV::Testing::MatchesReference;
using QV::Testing::Texel;
using G = CGLSLFunctions;

const CVector2<float> kUnit(0.0f, 1.0f);
const CVector2<float> kSigned(-2.0f, 2.0f);

std::string Signature(const QV::Graphics::CSource& text) {
  const std::string& t = text.Text();
  return t.substr(0, t.find('\n'));
}

// ---- Texts

TEST(CShaderProgramsValuePacking, NamesFollowBytesRangeAndSuffix) {
  struct Case {
    int bytes;
    CVector2<float> range;
    const char* pack;
    const char* unpack;
  };
  const Case cases[] = {
      {2, kUnit, "vec2 packFloatToBytes2A(float v)", "float unpackBytes2ToFloatA(vec2 v)"},
      {3, kUnit, "vec3 packFloatToBytes3A(float v)", "float unpackBytes3ToFloatA(vec3 v)"},
      {4, kUnit, "vec4 packFloatToBytes4A(float v)", "float unpackBytes4ToFloatA(vec4 v)"},
      {5, kUnit, "vec4 packFloatToBytes4A(float v)", "float unpackBytes4ToFloatA(vec4 v)"},
      {2, kSigned, "vec2 scaleAndPackFloatToBytes2A(float v)", "float unpackAndScaleBytes2ToFloatA(vec2 v)"},
      {3, kSigned, "vec3 scaleAndPackFloatToBytes3A(float v)", "float unpackAndScaleBytes3ToFloatA(vec3 v)"},
      {4, kSigned, "vec4 scaleAndPackFloatToBytes4A(float v)", "float unpackAndScaleBytes4ToFloatA(vec4 v)"},
      // A range of zero width is the plain form, with no division by its width.
      {2, CVector2<float>(2.0f, 2.0f), "vec2 packFloatToBytes2A(float v)", "float unpackBytes2ToFloatA(vec2 v)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Signature(CShaderPrograms::PackFloatToBytes(c.bytes, c.range, "A")), c.pack) << c.bytes;
    EXPECT_EQ(Signature(CShaderPrograms::UnpackBytesToFloat(c.bytes, c.range, "A")), c.unpack) << c.bytes;
  }
  EXPECT_EQ(Signature(CShaderPrograms::PackVec2ToFourBytes(kUnit, "")), "vec4 packVec2ToBytes4(vec2 v)");
  EXPECT_EQ(Signature(CShaderPrograms::PackVec2ToFourBytes(kSigned, "X")), "vec4 scaleAndPackVec2ToBytes4X(vec2 v)");
  EXPECT_EQ(Signature(CShaderPrograms::UnpackFourBytesToVec2(kUnit, "")), "vec2 unpackBytes2ToFloat(vec4 v)");
  EXPECT_EQ(Signature(CShaderPrograms::UnpackFourBytesToVec2(kSigned, "X")),
            "vec2 unpackAndScaleBytes2ToFloatX(vec4 v)");
  // The scaling texts carry the lower bound and the reciprocal width (packing) or the width (unpacking).
  const std::string pack = CShaderPrograms::PackFloatToBytes(2, CVector2<float>(-1.0f, 3.0f), "").Text();
  EXPECT_NE(pack.find("v = clamp((v - -1.0) * 0.25, 0.0, 1.0);"), std::string::npos) << pack;
  const std::string unpack = CShaderPrograms::UnpackBytesToFloat(2, CVector2<float>(-1.0f, 3.0f), "").Text();
  EXPECT_NE(unpack.find("return -1.0 + value * 4.0;"), std::string::npos) << unpack;
}

TEST(CShaderProgramsValuePacking, TextsThatCannotBeWrittenAreEmpty) {
  CLogCapture log;
  // Five bytes have no scaling form.
  EXPECT_EQ(CShaderPrograms::PackFloatToBytes(5, CVector2<float>(0.0f, 2.0f), "").Text(), "");
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(CShaderPrograms::PackFloatToBytes(2, CVector2<float>(0.0f, inf), "").Text(), "");
  EXPECT_EQ(CShaderPrograms::UnpackBytesToFloat(3, CVector2<float>(std::nanf(""), 1.0f), "").Text(), "");
  EXPECT_EQ(CShaderPrograms::PackVec2ToFourBytes(CVector2<float>(0.0f, 1e-40f), "").Text(), "");
  EXPECT_EQ(CShaderPrograms::UnpackFourBytesToVec2(CVector2<float>(-inf, 0.0f), "").Text(), "");
  EXPECT_EQ(log.Lines().size(), 5u);
}

TEST(CShaderProgramsValuePacking, PackRangePutsZeroOnACode) {
  struct Case {
    int bytes;
    float range;
    double upper;
  };
  const Case cases[] = {{2, 1.0f, 1.0 + 1.0 / 127.0}, {4, 2.0f, 2.0 + 2.0 / 32767.0}, {3, 0.5f, 0.5 + 0.5 / 2047.0}};
  for (const Case& c : cases) {
    const CVector2<float> r = CShaderPrograms::PackRange(c.bytes, c.range);
    EXPECT_EQ(r.x, -c.range);
    EXPECT_EQ(r.y, static_cast<float>(c.upper));
  }
}

// ---- On the device

// The packer's bytes, from the formula in double precision.
std::vector<double> PackModel(double v, int bytes, CVector2<float> range) {
  const bool plain = (range.x == 0.0f && range.y == 1.0f) || range.y - range.x == 0.0f;
  if (!plain) v = std::clamp((v - range.x) * double(1.0f / (range.y - range.x)), 0.0, 1.0);
  double k = std::floor(v * (std::pow(256.0, bytes) - 1.0));
  std::vector<double> out;
  for (int i = bytes - 1; i >= 1; --i) {
    const double b = std::floor(k / std::pow(256.0, i));
    k -= b * std::pow(256.0, i);
    out.push_back(b);
  }
  out.push_back(std::floor(k));
  return out;
}

class CShaderProgramsValuePackingGPU : public QV::Testing::ShaderDeviceTest {};

TEST_F(CShaderProgramsValuePackingGPU, EveryFormCompilesTogether) {
  std::string all;
  for (int bytes = 2; bytes <= 4; ++bytes)
    for (const CVector2<float>& range : {kUnit, kSigned}) {
      all += CShaderPrograms::PackFloatToBytes(bytes, range, "").Text();
      all += CShaderPrograms::UnpackBytesToFloat(bytes, range, "").Text();
    }
  for (const CVector2<float>& range : {kUnit, kSigned}) {
    all += CShaderPrograms::PackVec2ToFourBytes(range, "").Text();
    all += CShaderPrograms::UnpackFourBytesToVec2(range, "").Text();
  }
  EXPECT_TRUE(CompilesOnDevice(all));
}

// Two bytes, plain and scaled: the device's bytes are the model's, and unpacking returns the value to within
// one code. 1.0 packs to (255, 255) and back to 1.0; 0.0 to zeros.
TEST_F(CShaderProgramsValuePackingGPU, TwoBytesPackAndUnpack) {
  for (const CVector2<float>& range : {kUnit, kSigned}) {
    SCOPED_TRACE(range.x);
    const bool plain = range.x == 0.0f;
    GPUEvaluation e;
    e.functions = CShaderPrograms::PackFloatToBytes(2, range, "").Text() +
                  CShaderPrograms::UnpackBytesToFloat(2, range, "").Text();
    const std::string pack = plain ? "packFloatToBytes2" : "scaleAndPackFloatToBytes2";
    const std::string unpack = plain ? "unpackBytes2ToFloat" : "unpackAndScaleBytes2ToFloat";
    e.body = "vec2 b = " + pack + "(in0.x);\n    result = vec4(b * 255.0, " + unpack + "(b), 0.0);";
    std::vector<Texel> inputs;
    for (int i = 0; i <= 40; ++i) {
      const float v = range.x + (range.y - range.x) * float(i) / 40.0f + 0.0001f * float(i % 3);
      inputs.push_back({std::min(v, range.y), 0, 0, 0});
    }
    inputs.push_back({range.y, 0, 0, 0});
    inputs.push_back({range.x, 0, 0, 0});
    const double step = (double(range.y) - double(range.x)) / 65535.0;
    std::vector<Texel> results;
    ASSERT_TRUE(EvaluateOnGPU(e, inputs, results));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const std::vector<double> bytes = PackModel(inputs[i][0], 2, range);
      EXPECT_NEAR(results[i][0], bytes[0], 1e-3) << "input " << inputs[i][0];
      EXPECT_NEAR(results[i][1], bytes[1], 1e-3) << "input " << inputs[i][0];
      EXPECT_NEAR(results[i][2], inputs[i][0], 1.01 * step) << "input " << inputs[i][0];
    }
    EXPECT_FLOAT_EQ(results[inputs.size() - 2][0], 255.0f);
    EXPECT_FLOAT_EQ(results[inputs.size() - 2][1], 255.0f);
    EXPECT_FLOAT_EQ(results[inputs.size() - 2][2], range.y);
    EXPECT_FLOAT_EQ(results[inputs.size() - 1][0], 0.0f);
    EXPECT_FLOAT_EQ(results[inputs.size() - 1][2], range.x);
  }
}

// Three bytes unpacked from byte values written by the CPU, and a scaled pair through four bytes.
TEST_F(CShaderProgramsValuePackingGPU, ThreeBytesAndPairs) {
  GPUEvaluation e;
  e.functions = CShaderPrograms::UnpackBytesToFloat(3, kUnit, "").Text();
  e.body = "result = vec4(unpackBytes3ToFloat(in0.xyz), 0.0, 0.0, 0.0);";
  std::vector<Texel> bytes;
  for (int i = 0; i < 30; ++i)
    bytes.push_back({float((i * 37) % 256) / 255.0f, float((i * 101) % 256) / 255.0f, float((i * 13) % 256) / 255.0f,
                     0.0f});
  EXPECT_TRUE(MatchesReference(
      e, bytes,
      [](const Texel& b, const Texel&) {
        const double v = (std::floor(b[0] * 255.0 + 0.5) * 65536.0 + std::floor(b[1] * 255.0 + 0.5) * 256.0 +
                          std::floor(b[2] * 255.0 + 0.5)) /
                         16777215.0;
        return Expected{v, 0, 0, 0};
      },
      1e-6, 1));

  GPUEvaluation pair;
  pair.functions = CShaderPrograms::PackVec2ToFourBytes(kSigned, "").Text() +
                   CShaderPrograms::UnpackFourBytesToVec2(kSigned, "").Text();
  pair.body = "result = vec4(unpackAndScaleBytes2ToFloat(scaleAndPackVec2ToBytes4(in0.xy)), 0.0, 0.0);";
  std::vector<Texel> values;
  for (int i = 0; i < 25; ++i) values.push_back({-2.0f + 0.16f * float(i), 1.9f - 0.15f * float(i), 0, 0});
  values.push_back({-3.0f, 5.0f, 0, 0});  // clamped to the range
  EXPECT_TRUE(MatchesReference(
      pair, values,
      [](const Texel& v, const Texel&) {
        return Expected{std::clamp(double(v[0]), -2.0, 2.0), std::clamp(double(v[1]), -2.0, 2.0), 0, 0};
      },
      4.0 / 65535.0 * 1.01, 2));
}

// ---- CPU encoding into RGBA bytes

TEST(CMiscellaneous, WorkedExamples) {
  const CVector4<double> quarter = CMiscellaneous::EncodeFloatToRGBA(0.25, false);
  EXPECT_EQ(quarter.x * 255.0, 64.0);
  EXPECT_EQ(quarter.y, 0.0);
  EXPECT_EQ(quarter.z, 0.0);
  EXPECT_EQ(quarter.w, 0.0);
  const CVector4<double> one = CMiscellaneous::EncodeFloatToRGBA(1.0, false);
  EXPECT_EQ(one.x + one.y + one.z + one.w, 0.0);
  EXPECT_EQ(CMiscellaneous::DecodeRGBAToFloat(one, false), 0.0);
  EXPECT_EQ(CMiscellaneous::DecodeRGBAToFloat(CMiscellaneous::EncodeFloatToRGBA(1.0, true), true), 1.0);
}

TEST(CMiscellaneous, RoundTripWithinTheLastByte) {
  for (bool doubleRange : {false, true}) {
    const double top = doubleRange ? 2.0 : 1.0;
    for (int i = 0; i < 500; ++i) {
      const double v = top * std::fmod(0.1234567 * i + 0.000731 * i * i, 1.0);
      const CVector4<double> rgba = CMiscellaneous::EncodeFloatToRGBA(v, doubleRange);
      // A channel just below a carry can round up to the code 256 (a value of 256 / 255).
      for (double c : {rgba.x, rgba.y, rgba.z, rgba.w}) {
        EXPECT_GE(c, 0.0);
        EXPECT_LE(c, 256.0 / 255.0);
      }
      EXPECT_NEAR(CMiscellaneous::DecodeRGBAToFloat(rgba, doubleRange), v, std::ldexp(1.0, -32) * (doubleRange ? 2 : 1))
          << v;
    }
  }
}

// ---- CPU built-ins

TEST(CGLSLFunctions, EdgesAreFixed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(G::clamp(nan, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(G::clamp(0.5f, 1.0f, 0.0f), 1.0f);
  EXPECT_EQ(G::max(1.0f, nan), 1.0f);
  EXPECT_TRUE(std::isnan(G::max(nan, 1.0f)));
  EXPECT_EQ(G::min(2.0f, nan), 2.0f);
  EXPECT_EQ(G::step(0.5f, 0.5f), 1.0f);
  EXPECT_EQ(G::step(0.5f, nan), 1.0f);
  EXPECT_EQ(G::sign(-0.0f), 0.0f);
  EXPECT_EQ(G::sign(nan), 0.0f);
  EXPECT_EQ(G::smoothstep(1.0f, 1.0f, 1.0f), 0.0f);
  EXPECT_EQ(G::smoothstep(1.0f, 1.0f, 2.0f), 1.0f);
  EXPECT_EQ(G::smoothstep(1.0f, 1.0f, 0.5f), 0.0f);
  EXPECT_FALSE(std::signbit(G::abs(-0.0f)));
  EXPECT_EQ(G::fract(-0.25f), 0.75f);
  EXPECT_EQ(G::mod(-1.0f, 3.0f), 2.0f);
  EXPECT_TRUE(std::isnan(G::mod(1.0f, 0.0f)));
  EXPECT_EQ(G::inversesqrt(0.0f), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(G::inversesqrt(-1.0f)));
  const CVector2<float> zero = G::normalize(CVector2<float>(0.0f, 0.0f));
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  const CVector3<float> c = G::cross(CVector3<float>(1, 0, 0), CVector3<float>(0, 1, 0));
  EXPECT_EQ(c.z, 1.0f);
  EXPECT_EQ(c.x, 0.0f);
  EXPECT_EQ(G::mix(2.0f, 4.0f, 0.25f), 2.5f);
  const CVector4<float> m = G::mix(CVector4<float>(0.0f), CVector4<float>(1.0f, 2.0f, 3.0f, 4.0f), 0.5f);
  EXPECT_EQ(m.w, 2.0f);
  EXPECT_EQ(G::distance(CVector2<float>(0, 0), CVector2<float>(3, 4)), 5.0f);
}

class CGLSLFunctionsGPU : public QV::Testing::ShaderDeviceTest {};

// Away from the edges GLSL leaves open, the CPU functions give the device's values.
TEST_F(CGLSLFunctionsGPU, AgreeWithTheDevice) {
  struct Case {
    const char* body;
    float (*cpu)(float, float);
  };
  const Case cases[] = {
      {"result = vec4(mod(in0.x, in0.y));", [](float a, float b) { return G::mod(a, b); }},
      {"result = vec4(fract(in0.x));", [](float a, float) { return G::fract(a); }},
      {"result = vec4(sign(in0.x));", [](float a, float) { return G::sign(a); }},
      {"result = vec4(step(in0.y, in0.x));", [](float a, float b) { return G::step(b, a); }},
      {"result = vec4(clamp(in0.x, -0.5, in0.y));", [](float a, float b) { return G::clamp(a, -0.5f, b); }},
      {"result = vec4(smoothstep(-1.0, in0.y, in0.x));", [](float a, float b) { return G::smoothstep(-1.0f, b, a); }},
      {"result = vec4(mix(in0.x, in0.y, 0.3));", [](float a, float b) { return G::mix(a, b, 0.3f); }},
      {"result = vec4(atan(in0.x, in0.y));", [](float a, float b) { return G::atan(a, b); }},
      {"result = vec4(max(in0.x, in0.y) + min(in0.x, in0.y));",
       [](float a, float b) { return G::max(a, b) + G::min(a, b); }},
  };
  std::vector<Texel> inputs;
  for (int i = 0; i < 40; ++i) inputs.push_back({-3.1f + 0.17f * float(i), 0.5f + 0.13f * float(i % 9), 0, 0});
  for (const Case& c : cases) {
    GPUEvaluation e;
    e.body = c.body;
    EXPECT_TRUE(MatchesReference(
        e, inputs, [&c](const Texel& in, const Texel&) { return Expected{c.cpu(in[0], in[1]), 0, 0, 0}; }, 1e-5, 1))
        << c.body;
  }
}

}  // namespace
}  // namespace QV::Shaders
