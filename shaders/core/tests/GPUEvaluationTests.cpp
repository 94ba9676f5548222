#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Testing {
namespace {

class GPUEvaluationTest : public ShaderDeviceTest {};

// Results come back in input order, across rows of the input texture, exactly as stored in float.
TEST_F(GPUEvaluationTest, ResultsFollowTheInputOrder) {
  std::vector<Texel> inputs;
  for (int i = 0; i < 150; ++i) inputs.push_back({float(i), -0.125f * float(i), 1e-7f * float(i), 3.0e5f});
  GPUEvaluation e;
  e.body = "result = in0;";
  std::vector<Texel> results;
  ASSERT_TRUE(EvaluateOnGPU(e, inputs, results));
  EXPECT_EQ(results, inputs);
}

TEST_F(GPUEvaluationTest, SecondInputFunctionsAndUniforms) {
  GPUEvaluation e;
  e.functions = "float twice(float v)\n{\n    return 2.0 * v;\n}\n";
  e.uniforms = "uniform float uOffset;\n";
  e.setUniforms = [](QV::Graphics::IShaderProgram& program) { program.Uniform1f("uOffset", 0.5f); };
  e.body = "result = vec4(twice(in0.x), in1.y + uOffset, in0.z * in1.z, 0.0);";
  const std::vector<Texel> a = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  const std::vector<Texel> b = {{0, 10, 2, 0}, {0, 20, -1, 0}};
  EXPECT_TRUE(MatchesReference(
      e, a,
      [](const Texel& x, const Texel& y) {
        return Expected{2.0 * x[0], y[1] + 0.5, x[2] * y[2], 0.0};
      },
      0.0, 4, b));
}

TEST_F(GPUEvaluationTest, FailuresSayWhy) {
  GPUEvaluation e;
  e.body = "result = in0;";
  std::vector<Texel> results;
  // Tables of different sizes.
  EXPECT_FALSE(EvaluateOnGPU(e, {{1, 2, 3, 4}}, results, {{1, 2, 3, 4}, {5, 6, 7, 8}}));
  // Text that does not compile: the message carries the compiler's words.
  e.body = "result = undeclared;";
  const ::testing::AssertionResult broken = EvaluateOnGPU(e, {{1, 2, 3, 4}}, results);
  EXPECT_FALSE(broken);
  EXPECT_NE(std::string(broken.message()).find("undeclared"), std::string::npos) << broken.message();
  EXPECT_FALSE(CompilesOnDevice("float f(float x) { return x + ; }"));
  EXPECT_TRUE(CompilesOnDevice("float f(float x) { return x + 1.0; }"));
  // A mismatch names the input and both values; NaN never matches.
  e.body = "result = vec4(in0.x + 1.0, in0.yzw);";
  const ::testing::AssertionResult off = MatchesReference(
      e, {{1, 0, 0, 0}, {2, 1, 0, 0}},
      [](const Texel& t, const Texel&) {
        return Expected{t[0], 0, 0, 0};
      },
      0.5, 1);
  EXPECT_FALSE(off);
  EXPECT_NE(std::string(off.message()).find("2 of 2"), std::string::npos) << off.message();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(MatchesReference(
      e, {{1, nan, 0, 0}},
      [](const Texel&, const Texel&) {
        return Expected{2, 0, 0, 0};
      },
      1e9, 2));
  EXPECT_TRUE(MatchesReference(
      e, {{1, nan, 0, 0}},
      [](const Texel&, const Texel&) {
        return Expected{2, 0, 0, 0};
      },
      1e-9, 1));
  // No inputs: nothing to run, nothing wrong.
  EXPECT_TRUE(EvaluateOnGPU(e, {}, results));
  EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace QV::Testing
