// Runs the guided image filter of the shader library on a 4-megapixel image (2048 x 2048) and reports how
// fast it goes, one line per figure (median of R runs after an untimed one, the device drained with
// glFinish before the clock stops):
//
//   guided_filter_ms   the five passes of CRender::Guided on one channel (box window, epsilon 0.01): the
//                      input program, the two coefficient passes and the two output passes.
//
//   DabworkGuidedFilterBenchmark [--runs R] [--radius N] [--size S]
//
// R defaults to 5, the window radius N to 8 (a 17-texel box) and the side S to 2048. Runs headless (EGL on
// Mesa), with no window system.

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchmarkClock.h"
#include "bench/BenchmarkCommandLine.h"
#include "bench/BenchmarkContext.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "graphics/ITexture.h"
#include "graphics/IVertexArray.h"
#include "graphics/gl/CDevice.h"
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"

namespace {

using namespace benchmark_clock;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Shaders::CRender;
using QV::Shaders::CShaderPrograms;
using QV::Shaders::EGuidedMean;
using QV::Shaders::EShaderPrecision;

constexpr const char* kUsage = "[--runs R >= 1] [--radius N >= 0] [--size S >= 16]";

}  // namespace

int main(int argc, char** argv) {
  if (benchmark_command_line::AsksForHelp(argc, argv)) {
    benchmark_command_line::PrintUsage(stdout, argv[0], kUsage);
    return 0;
  }
  int runs = 5;
  double radius = 8.0;
  int side = 2048;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (arg == "--radius" && i + 1 < argc) radius = std::atof(argv[++i]);
    else if (arg == "--size" && i + 1 < argc) side = std::atoi(argv[++i]);
    else return benchmark_command_line::UsageError(argv[0], kUsage);
  }
  if (runs < 1 || !(radius >= 0.0) || side < 16) return benchmark_command_line::UsageError(argv[0], kUsage);
  const auto context = benchmark_context::CurrentHeadlessContext();
  if (!context) return 1;
  {
    QV::Graphics::CDevice device(nullptr, true, QV::Graphics::IDevice::EColorFormat::RGBA8, false, 3);
    const int varyings = device.MaxVaryingElements() / 2;
    static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    auto* buffer = device.CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
    auto* quad = device.CreateVertexArrayObject();
    if (buffer == nullptr || quad == nullptr ||
        !quad->AddAttribute(buffer, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float), nullptr, 0)) {
      std::fprintf(stderr, "no vertex array\n");
      return 1;
    }

    const int dimension = CShaderPrograms::GuidedShaderDimension(radius);
    IShaderProgram* programs[5] = {};
    CShaderPrograms::CreateGuidedInputShader(programs[0], false, {1}, EShaderPrecision::Lowp, varyings,
                                             EShaderPrecision::Highp);
    for (bool vertical : {true, false}) {
      CShaderPrograms::CreateGuidedCoefficientsShader(programs[vertical ? 1 : 2], EGuidedMean::Box, false, 0.0,
                                                      dimension, 1.0, vertical, {1}, EShaderPrecision::Highp,
                                                      varyings, EShaderPrecision::Highp);
      CShaderPrograms::CreateGuidedShader(programs[vertical ? 3 : 4], {.meanKind = EGuidedMean::Box,
                                                                       .sizeFromSigma = false,
                                                                       .sigma = 0.0,
                                                                       .dimension = dimension,
                                                                       .scale = 1.0,
                                                                       .verticalPass = vertical,
                                                                       .iterations = 1,
                                                                       .dataComponents = {1},
                                                                       .outputExpression = "vec4(0.0, I, 0.0, 1.0)",
                                                                       .coefficientPrecision = EShaderPrecision::Highp,
                                                                       .guidePrecision = EShaderPrecision::Lowp,
                                                                       .luminancePrecision = EShaderPrecision::Lowp,
                                                                       .maxTextureVaryings = varyings,
                                                                       .precision = EShaderPrecision::Highp});
    }
    for (IShaderProgram* program : programs)
      if (program == nullptr) {
        std::fprintf(stderr, "the guided filter programs could not be made\n");
        return 1;
      }
    programs[2]->Uniform1f("uEpsilon", 0.01f);

    auto* textures = device.Texture();
    ITexture2D* input = textures->CreateTexture2D(side, side, EPixelFormat::RGBA8, false,
                                                  QV::Graphics::EStorageMode::Private);
    ITexture2D* output = textures->CreateTexture2D(side, side, EPixelFormat::RGBA8, false,
                                                   QV::Graphics::EStorageMode::Private);
    ITexture2D* pair[2] = {
        textures->CreateTexture2D(side, side, EPixelFormat::RGBA16F, false, QV::Graphics::EStorageMode::Private),
        textures->CreateTexture2D(side, side, EPixelFormat::RGBA16F, false, QV::Graphics::EStorageMode::Private)};
    if (input == nullptr || output == nullptr || pair[0] == nullptr || pair[1] == nullptr) {
      std::fprintf(stderr, "no memory for the textures\n");
      return 1;
    }
    // Edges and texture: a checker of blocks with a ramp and a little pattern.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * side + x) * 4];
        const int block = ((x / 64) + (y / 64)) % 2;
        p[0] = static_cast<std::uint8_t>(x * 255 / side);
        p[1] = static_cast<std::uint8_t>(block * 160 + (x * 7 + y * 13) % 64);
        p[2] = static_cast<std::uint8_t>(y * 255 / side);
        p[3] = 255;
      }
    textures->SetTexture2D(input, 0, 0, side, side, 0, 1, pixels.data());

    const QV::Math::CVector2<float> inverse(1.0f / side, 1.0f / side);
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
      const auto start = Clock::now();
      CRender::Guided(&device, quad, programs[0], programs[1], programs[2], programs[3], programs[4], inverse, pair,
                      input, nullptr, output);
      device.Flush();
      glFinish();
      if (i > 0) times.push_back(Milliseconds(start, Clock::now()));
    }
    std::printf("guided_filter_ms %.1f (%dx%d, box %d, %d runs)\n", Median(times), side, side,
                dimension, runs);

    for (IShaderProgram* program : programs) device.Delete(program);
    for (ITexture2D* texture : {input, output, pair[0], pair[1]}) device.Delete(texture);
    device.Delete(quad);
    device.Delete(buffer);
  }
  return 0;
}
