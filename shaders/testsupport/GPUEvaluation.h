#pragma once

// Evaluates generated GLSL on the real device, one fragment per input, so that one table of inputs and one
// CPU reference test a whole family of GLSL functions at once.
//
// How it runs: the inputs are uploaded into a small RGBA32F texture, one vec4 per texel (a second table, if
// given, into a second texture of the same layout). A program is generated with the library's own
// scaffolding (VertexShader4, FragmentShaderHeader, the varying declaration and the device's texture
// call) and compiled by the device (IDevice::CreateShaderProgram), so the text is proven on the device the
// system uses. Its fragment stage reads `in0` (and `in1`) at its texel, runs the caller's statements,
// which assign the vec4 `result`, and is drawn over an RGBA32F target whose texels are read back as floats.
//
// Textures, target, quad and draw are plain OpenGL: the device has no four-channel 32-bit float format
// (its RGBA16F keeps only about three decimal digits, too few to compare with a double-precision reference).
// Every binding and switch it touches is put back afterwards, so the device's state caches stay true and a
// test may draw through the device before and after.
//
// Use: derive the test fixture from ShaderDeviceTest (a headless context with the OpenGL device current),
// then
//     GPUEvaluation e;
//     e.functions = curveText + converterText;               // callee before caller
//     e.body = "result = vec4(rgbToLab(in0.rgb), 0.0);";
//     EXPECT_TRUE(MatchesReference(e, inputs, [](const Texel& in, const Texel&) { ... return Expected{...}; },
//                                  1e-4, 3));
// Only the first `components` channels are compared. CompilesOnDevice(text) checks that a text of functions
// compiles, without running anything.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "testsupport/GLTestContext.h"

namespace QV::Testing {

// One input or result texel.
using Texel = std::array<float, 4>;
// One expected result, in double precision.
using Expected = std::array<double, 4>;

// A GLTest whose thread also has the OpenGL device current (IDevice::Instance() answers it), as generators
// expect.
class ShaderDeviceTest : public GLTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  QV::Graphics::IDevice* Device() const { return m_device.get(); }

  std::unique_ptr<QV::Graphics::IDevice> m_device;
};

// What to run over the inputs.
struct GPUEvaluation {
  // GLSL pasted between the declarations and main: the functions under test with their prerequisites.
  std::string functions;
  // Statements of main. They read `vec4 in0` (and `vec4 in1` when a second table is given) and assign
  // `vec4 result`, which starts as vec4(0.0).
  std::string body;
  // Further declarations after the samplers, e.g. "uniform float uScale;\n".
  std::string uniforms;
  // Sets the values of those uniforms on the new program (through the device's program interface).
  std::function<void(QV::Graphics::IShaderProgram&)> setUniforms;
};

// Compiles a fragment stage of the functions and an empty main on the current device. Fails with the
// compiler's message when they do not compile, or when the text is marked invalid (a non-finite number).
::testing::AssertionResult CompilesOnDevice(const std::string& functions);

// Runs the evaluation once per input texel and gives the results in input order. input1, when not empty,
// must have as many texels as input0. Fails with the compiler's message or the OpenGL error.
::testing::AssertionResult EvaluateOnGPU(const GPUEvaluation& evaluation, const std::vector<Texel>& input0,
                                         std::vector<Texel>& results, const std::vector<Texel>& input1 = {});

// Draws a ready program of the device (a vertex stage over the unit-square quad at attribute 0, as the
// generated ones are) over an image of width x height RGBA32F texels, row 0 first, input0 on unit 0 and
// input1 (when given) on unit 1, both nearest and clamped at the edges, into an RGBA32F target of the same
// size, and gives the target's width x height texels in the same order. Texels the inputs do not reach are
// 0. The caller has set the program's uniforms. Fails when the image cannot hold the inputs, the program is
// not the OpenGL device's, or OpenGL reports an error.
::testing::AssertionResult DrawOnGPU(QV::Graphics::IShaderProgram* program, int width, int height,
                                     const std::vector<Texel>& input0, std::vector<Texel>& results,
                                     const std::vector<Texel>* input1 = nullptr);

using Reference = std::function<Expected(const Texel& in0, const Texel& in1)>;

// EvaluateOnGPU, then compares the first `components` channels of each result with the reference of its
// inputs: passes when every difference is at most tolerance. A failure lists the first mismatches with
// their inputs and the number of mismatching texels. A NaN result never passes; an infinite one only where
// the reference is the same infinity.
::testing::AssertionResult MatchesReference(const GPUEvaluation& evaluation, const std::vector<Texel>& input0,
                                            const Reference& reference, double tolerance, int components = 4,
                                            const std::vector<Texel>& input1 = {});

}  // namespace QV::Testing
