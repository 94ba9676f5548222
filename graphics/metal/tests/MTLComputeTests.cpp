#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/metal/mtl/MTL.h"
#include "graphics/metal/tests/MTLShaderTexts.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace MTLComputeTests {

using MetalTestSupport::MetalInterfaceTest;

class MTLComputeTest : public MetalInterfaceTest {
protected:
  // The pipeline of the text's one kernel "ksMain", with its reflection.
  std::shared_ptr<MTL::ComputePipelineState> Pipeline(const std::string& text,
                                                      MTL::ComputePipelineReflection* reflection = nullptr) {
    std::string error;
    auto library = device->newLibraryWithSource(text, &error);
    EXPECT_NE(library, nullptr) << error;
    if (!library) return nullptr;
    auto state = device->newComputePipelineState(library->newFunctionWithName("ksMain"), reflection, &error);
    EXPECT_NE(state, nullptr) << error;
    return state;
  }

  // Threadgroups as the device's dispatch makes them: the execution width by what the maximum leaves.
  static MTL::Size Threadgroup(const MTL::ComputePipelineState& state) {
    const std::uint64_t width = state.threadExecutionWidth();
    return {width, state.maxTotalThreadsPerThreadgroup() / width, 1};
  }

  std::shared_ptr<MTL::Texture> Texture(std::uint64_t width, std::uint64_t height, std::uint64_t usage) {
    auto descriptor = MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, width, height, false);
    descriptor.usage = usage;
    return device->newTexture(descriptor);
  }
};

TEST_F(MTLComputeTest, PipelinesReportTheirKernelsArgumentsAndThreads) {
  MTL::ComputePipelineReflection reflection;
  auto state = Pipeline(MTLShaderTexts::OrientationKernel("half"), &reflection);
  ASSERT_NE(state, nullptr);
  EXPECT_GE(state->threadExecutionWidth(), 1u);
  EXPECT_GE(state->maxTotalThreadsPerThreadgroup(), state->threadExecutionWidth());
  ASSERT_EQ(reflection.arguments.size(), 3u);
  const auto& block = reflection.arguments[2];
  EXPECT_EQ(block.name, "kUniforms0");
  EXPECT_EQ(block.type, MTL::ArgumentType::Buffer);
  EXPECT_EQ(block.bufferDataSize, 4u);
  ASSERT_EQ(block.bufferStructMembers.size(), 1u);
  EXPECT_EQ(block.bufferStructMembers[0].name, "uOrientation");
  EXPECT_EQ(block.bufferStructMembers[0].dataType, MTL::DataType::Int);

  // Only kernels make compute pipelines.
  std::string error;
  auto library = device->newLibraryWithSource(MTLShaderTexts::ProgramText(), &error);
  ASSERT_NE(library, nullptr) << error;
  MTL::ComputePipelineReflection none;
  none.arguments.resize(2);
  EXPECT_EQ(device->newComputePipelineState(library->newFunctionWithName("vsMain"), &none, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(none.arguments.empty());
  EXPECT_EQ(device->newComputePipelineState(nullptr, nullptr, nullptr), nullptr);
}

// The source texel the orientation kernel reads for a destination texel (destination size w by h).
void OrientationSource(int orientation, std::uint64_t w, std::uint64_t h, std::uint64_t x, std::uint64_t y,
                       std::uint64_t& sx, std::uint64_t& sy) {
  sx = x;
  sy = y;
  switch (orientation) {
    case 1: sx = w - x - 1, sy = h - y - 1; break;
    case 2: sx = h - y - 1, sy = x; break;
    case 3: sx = y, sy = w - x - 1; break;
    case 4: sx = w - x - 1; break;
    case 5: sy = h - y - 1; break;
    case 6: sx = y, sy = x; break;
    case 7: sx = h - y - 1, sy = w - x - 1; break;
    default: break;
  }
}

TEST_F(MTLComputeTest, TheOrientationKernelRunsForEveryOrientation) {
  const std::uint64_t width = 5, height = 3;
  std::vector<std::uint8_t> source(width * height * 4);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 3 + 1);
  auto input = Texture(width, height, MTL::TextureUsageShaderRead);
  ASSERT_NE(input, nullptr);
  input->replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, source.data(), width * 4);

  for (const char* element : {"half", "float"}) {
    auto state = Pipeline(MTLShaderTexts::OrientationKernel(element));
    ASSERT_NE(state, nullptr);
    for (int orientation = 0; orientation <= 8; ++orientation) {
      const bool turned = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
      const std::uint64_t w = turned ? height : width, h = turned ? width : height;
      auto output = Texture(w, h, MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite);
      ASSERT_NE(output, nullptr);
      auto commands = queue->commandBuffer();
      auto encoder = commands->computeCommandEncoder();
      encoder->setComputePipelineState(state);
      encoder->setTexture(input, 0);
      encoder->setTexture(output, 1);
      const std::int32_t value = orientation == 8 ? 0 : orientation;
      encoder->setBytes(&value, sizeof(value), 0);
      EXPECT_EQ(encoder->Calls().bytes, 1);
      EXPECT_EQ(encoder->Calls().lastBytesIndex, 0u);
      EXPECT_EQ(encoder->Calls().lastBytesLength, 4u);
      EXPECT_EQ(encoder->Calls().lastBytes, std::vector<std::uint8_t>({std::uint8_t(value), 0, 0, 0}));
      encoder->dispatchThreads({w, h, 1}, Threadgroup(*state));
      encoder->endEncoding();
      commands->commit();
      commands->waitUntilCompleted();

      std::vector<std::uint8_t> result(w * h * 4);
      output->getBytes(result.data(), w * 4, {{0, 0, 0}, {w, h, 1}}, 0);
      int wrong = 0;
      for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
          std::uint64_t sx = 0, sy = 0;
          OrientationSource(orientation == 8 ? 0 : orientation, w, h, x, y, sx, sy);
          if (std::memcmp(&result[(y * w + x) * 4], &source[(sy * width + sx) * 4], 4) != 0) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << element << " orientation " << orientation;
    }
  }
}

TEST_F(MTLComputeTest, DispatchesCoverTheGridAndNoThreadBeyondIt) {
  const std::string text =
      "#include <metal_stdlib>\nusing namespace metal;\n"
      "struct skUniforms0\n{\n    float4 uScale;\n    int uOffset;\n};\n"
      "kernel void ksMain(\n    device uint* values [[buffer(1)]],\n"
      "    constant skUniforms0& kUniforms0 [[buffer(0)]],\n    uint gid [[thread_position_in_grid]],\n"
      "    uint count [[threads_per_grid]])\n{\n"
      "    values[gid] = gid * 2u + uint(kUniforms0.uOffset) + count + uint(kUniforms0.uScale.x);\n}\n";
  auto state = Pipeline(text);
  ASSERT_NE(state, nullptr);
  std::vector<std::uint32_t> initial(32, 0xFFFFFFFFu);
  auto values = device->newBuffer(initial.data(), initial.size() * 4);
  ASSERT_NE(values, nullptr);
  auto commands = queue->commandBuffer();
  auto encoder = commands->computeCommandEncoder();
  encoder->setComputePipelineState(state);
  encoder->setBuffer(values, 0, 1);
  // Fewer bytes than the struct: the rest reads as zero.
  const float scale[4] = {5, 0, 0, 0};
  encoder->setBytes(scale, sizeof(scale), 0);
  encoder->dispatchThreads({10, 1, 1}, {4, 1, 1});
  // A second dispatch of the same encoder with other bytes, into the second half of the buffer.
  const float otherScale[4] = {7, 0, 0, 0};
  encoder->setBytes(otherScale, sizeof(otherScale), 0);
  encoder->setBuffer(values, 64, 1);
  encoder->dispatchThreads({3, 1, 1}, {2, 1, 1});
  encoder->endEncoding();
  commands->commit();
  commands->waitUntilCompleted();
  const auto* result = static_cast<const std::uint32_t*>(values->contents());
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(result[i], i * 2 + 10 + 5) << i;
  for (std::uint32_t i = 10; i < 16; ++i) EXPECT_EQ(result[i], 0xFFFFFFFFu) << i;
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(result[16 + i], i * 2 + 3 + 7) << i;
  for (std::uint32_t i = 19; i < 32; ++i) EXPECT_EQ(result[i], 0xFFFFFFFFu) << i;
}

TEST_F(MTLComputeTest, KernelsSampleTexturesThroughSamplers) {
  const std::string text =
      "#include <metal_stdlib>\nusing namespace metal;\n"
      "float4 fetch(thread const texture2d<float>& img0, thread const sampler& sampler0, float2 uv)\n{\n"
      "    return img0.sample(sampler0, uv, level(0.0));\n}\n"
      "kernel void ksMain(\n    texture2d<float> img0 [[texture(0)]],\n    sampler sampler0 [[sampler(0)]],\n"
      "    texture2d<float, access::write> img1 [[texture(1)]],\n    uint2 gid [[thread_position_in_grid]])\n{\n"
      "    float2 size = float2(img1.get_width(), img1.get_height());\n"
      "    img1.write(saturate(fetch(img0, sampler0, (float2(gid) + 0.5f) / size)), gid);\n}\n";
  auto state = Pipeline(text);
  ASSERT_NE(state, nullptr);
  const std::uint8_t pixels[16] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
  auto input = Texture(2, 2, MTL::TextureUsageShaderRead);
  auto output = Texture(2, 2, MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite);
  ASSERT_TRUE(input && output);
  input->replaceRegion({{0, 0, 0}, {2, 2, 1}}, 0, pixels, 8);
  auto sampler = device->newSamplerState(MTL::SamplerDescriptor{});
  auto commands = queue->commandBuffer();
  auto encoder = commands->computeCommandEncoder();
  encoder->setComputePipelineState(state);
  encoder->setTexture(input, 0);
  encoder->setTexture(output, 1);
  encoder->setSamplerState(sampler, 0);
  encoder->dispatchThreads({2, 2, 1}, Threadgroup(*state));
  encoder->endEncoding();
  commands->commit();
  commands->waitUntilCompleted();
  std::uint8_t result[16] = {};
  output->getBytes(result, 8, {{0, 0, 0}, {2, 2, 1}}, 0);
  EXPECT_EQ(std::memcmp(result, pixels, sizeof(pixels)), 0);
}

TEST_F(MTLComputeTest, TheLibrarysMathsKeepsItsMeaning) {
  // Each thread writes one result; the expected values are those of the shading language's functions.
  const std::string text =
      "#include <metal_stdlib>\nusing namespace metal;\n"
      "struct sValue\n{\n    float x;\n    float y;\n};\n"
      "kernel void ksMain(\n    device float* results [[buffer(0)]],\n"
      "    device const sValue* value [[buffer(1)]],\n    uint gid [[thread_position_in_grid]])\n{\n"
      "    const float x = value->x;\n    const float y = value->y;\n    float r = 0.0f;\n"
      "    switch (gid)\n    {\n"
      "    case 0: r = fmod(x, y); break;\n"
      "    case 1: r = saturate(x); break;\n"
      "    case 2: r = select(1.0h, 2.0h, x < y); break;\n"
      "    case 3: r = rsqrt(4.0f); break;\n"
      "    case 4: r = atan2(1.0f, -1.0f); break;\n"
      "    case 5: r = metal::fabs(x) + fmax(x, y) + fmin(x, y); break;\n"
      "    case 6: r = static_cast<float>(int(y) * 2); break;\n"
      "    case 7: r = float(popcount(7u)); break;\n"
      "    default: break;\n    }\n    results[gid] = r;\n}\n";
  auto state = Pipeline(text);
  ASSERT_NE(state, nullptr);
  auto results = device->newBuffer(8 * sizeof(float));
  const float value[2] = {-7.5f, 2.0f};
  auto input = device->newBuffer(value, sizeof(value));
  ASSERT_TRUE(results && input);
  auto commands = queue->commandBuffer();
  auto encoder = commands->computeCommandEncoder();
  encoder->setComputePipelineState(state);
  encoder->setBuffer(results, 0, 0);
  encoder->setBuffer(input, 0, 1);
  encoder->dispatchThreads({8, 1, 1}, Threadgroup(*state));
  encoder->endEncoding();
  commands->commit();
  commands->waitUntilCompleted();
  const auto* r = static_cast<const float*>(results->contents());
  EXPECT_FLOAT_EQ(r[0], -1.5f);  // truncated, not floored: the sign of x
  EXPECT_FLOAT_EQ(r[1], 0.0f);
  EXPECT_FLOAT_EQ(r[2], 2.0f);
  EXPECT_FLOAT_EQ(r[3], 0.5f);
  EXPECT_NEAR(r[4], 2.35619449f, 1e-5f);
  EXPECT_FLOAT_EQ(r[5], 7.5f + 2.0f - 7.5f);
  EXPECT_FLOAT_EQ(r[6], 4.0f);
  EXPECT_FLOAT_EQ(r[7], 3.0f);
}

TEST_F(MTLComputeTest, ADispatchWithoutWhatItsKernelReadsIsLeftOut) {
  auto state = Pipeline(MTLShaderTexts::OrientationKernel("half"));
  ASSERT_NE(state, nullptr);
  auto input = Texture(2, 2, MTL::TextureUsageShaderRead);
  // Not writable: a storage binding cannot take it.
  auto readOnly = Texture(2, 2, MTL::TextureUsageShaderRead);
  ASSERT_TRUE(input && readOnly);
  const std::int32_t value = 0;
  auto commands = queue->commandBuffer();
  auto encoder = commands->computeCommandEncoder();
  encoder->dispatchThreads({2, 2, 1}, {1, 1, 1});  // no pipeline
  encoder->setComputePipelineState(state);
  encoder->setTexture(input, 0);
  encoder->dispatchThreads({2, 2, 1}, {1, 1, 1});  // no destination, no bytes
  encoder->setTexture(readOnly, 1);
  encoder->setBytes(&value, sizeof(value), 0);
  encoder->dispatchThreads({2, 2, 1}, {1, 1, 1});  // a destination it cannot write
  encoder->dispatchThreads({2, 2, 1}, {100000, 1, 1});  // a threadgroup too large
  encoder->endEncoding();
  commands->commit();
  commands->waitUntilCompleted();
  EXPECT_EQ(commands->status(), MTL::CommandBufferStatus::Completed);
}

}  // namespace MTLComputeTests
}  // namespace QV::Graphics
