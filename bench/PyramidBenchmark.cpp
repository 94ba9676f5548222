// Builds a Gaussian pyramid of a 4-megapixel image on the GPU and reports how fast it goes, one line per
// figure (medians of R runs after an untimed one, the device drained at the end of each):
//
//   gaussian_pyramid_ms   every level down to 1 x 1 from a 2048 x 2048 RGBA8 image, each level one
//                         GaussianPyramidReduce step (two passes of the folded reduce program);
//   gaussian_pyramid_expand_ms   the first level expanded back to full size (two passes of the expand program).
//
//   DabworkPyramidBenchmark [--runs R] [--taps N] [--sigma S]
//
// It needs no display: the device draws into a headless OpenGL context.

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
#include "shaders/core/QVRender.h"
#include "shaders/core/QVShaderPrograms.h"

namespace {

using namespace benchmark_clock;
using QV::Graphics::EPixelFormat;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::ITexture2D;
using QV::Shaders::CRender;
using QV::Shaders::CShaderPrograms;
using QV::Shaders::EShaderPrecision;

constexpr int kSide = 2048;
constexpr const char* kUsage = "[--runs R >= 1] [--taps N odd >= 3] [--sigma S > 0]";

}  // namespace

int main(int argc, char** argv) {
  if (benchmark_command_line::AsksForHelp(argc, argv)) {
    benchmark_command_line::PrintUsage(stdout, argv[0], kUsage);
    return 0;
  }
  int runs = 5;
  int taps = 5;
  double sigma = 1.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (arg == "--taps" && i + 1 < argc) taps = std::atoi(argv[++i]);
    else if (arg == "--sigma" && i + 1 < argc) sigma = std::atof(argv[++i]);
    else return benchmark_command_line::UsageError(argv[0], kUsage);
  }
  if (runs < 1 || taps < 3 || taps % 2 == 0 || !(sigma > 0.0)) return benchmark_command_line::UsageError(argv[0], kUsage);
  const auto context = benchmark_context::CurrentHeadlessContext();
  if (!context) return 1;
  IDevice* device = IDevice::Create(IDevice::EDeviceType::OpenGL);
  if (device == nullptr) {
    std::fprintf(stderr, "no graphics device\n");
    return 1;
  }
  const int varyings = device->MaxVaryingElements() / 2;
  IShaderProgram* reduce = nullptr;
  IShaderProgram* expand = nullptr;
  CShaderPrograms::CreateGaussianPyramidReduceShader(reduce, sigma, taps, 1.0, {0, 1, 2, 3}, "v",
                                                     EShaderPrecision::Mediump, varyings, EShaderPrecision::Highp);
  CShaderPrograms::CreateGaussianPyramidExpandShader(expand, sigma, taps, 1.0, {0, 1, 2, 3}, EShaderPrecision::Mediump,
                                                     varyings, EShaderPrecision::Highp);
  if (reduce == nullptr || expand == nullptr) {
    std::fprintf(stderr, "the pyramid programs could not be made\n");
    return 1;
  }
  static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  auto* vertices = device->CreateVertexBuffer(true, 4, 2 * sizeof(float), corners);
  auto* quad = device->CreateVertexArrayObject();
  quad->AddAttribute(vertices, 0, 2, QV::Graphics::EDataType::Float, false, 2 * sizeof(float), nullptr, 0);

  const auto make = [device](int width, int height) {
    return device->Texture()->CreateTexture2D(width, height, EPixelFormat::RGBA8, false,
                                              QV::Graphics::EStorageMode::Private);
  };
  // A picture with detail at every scale.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kSide + x) * 4];
      p[0] = static_cast<std::uint8_t>((x ^ y) & 0xff);
      p[1] = static_cast<std::uint8_t>((x * 7 + y * 3) >> 4);
      p[2] = static_cast<std::uint8_t>(((x / 64 + y / 64) % 2) * 255);
      p[3] = 255;
    }
  std::vector<ITexture2D*> levels = {make(kSide, kSide)};
  std::vector<ITexture2D*> intermediates;
  device->Texture()->SetTexture2D(levels[0], 0, 0, kSide, kSide, 0, 1, pixels.data());
  for (int w = kSide, h = kSide; w > 1 || h > 1;) {
    const int nw = (w + 1) / 2;
    const int nh = (h + 1) / 2;
    intermediates.push_back(make(w, nh));
    levels.push_back(make(nw, nh));
    w = nw;
    h = nh;
  }
  ITexture2D* upHalf = make(kSide / 2, kSide);
  ITexture2D* up = make(kSide, kSide);

  std::vector<double> downTimes;
  std::vector<double> upTimes;
  for (int run = 0; run <= runs; ++run) {
    auto start = Clock::now();
    for (std::size_t l = 0; l + 1 < levels.size(); ++l)
      CRender::GaussianPyramidReduce(device, reduce, quad, levels[l], intermediates[l], levels[l + 1]);
    device->Finish();
    auto end = Clock::now();
    if (run > 0) downTimes.push_back(Milliseconds(start, end));
    start = Clock::now();
    CRender::GaussianPyramidExpand(device, expand, quad, levels[1], upHalf, up);
    device->Finish();
    end = Clock::now();
    if (run > 0) upTimes.push_back(Milliseconds(start, end));
  }
  std::printf("gaussian_pyramid_ms %.1f (%dx%d, %zu levels, %d taps)\n", Median(downTimes), kSide, kSide,
              levels.size(), taps);
  std::printf("gaussian_pyramid_expand_ms %.1f (%dx%d to %dx%d, %d taps)\n", Median(upTimes), kSide / 2, kSide / 2,
              kSide, kSide, taps);

  for (ITexture2D* texture : levels) device->Delete(texture);
  for (ITexture2D* texture : intermediates) device->Delete(texture);
  device->Delete(upHalf);
  device->Delete(up);
  device->Delete(quad);
  device->Delete(vertices);
  device->Delete(reduce);
  device->Delete(expand);
  delete device;
  return 0;
}
