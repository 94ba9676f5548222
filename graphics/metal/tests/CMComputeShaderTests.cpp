#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/metal/CMComputeShader.h"
#include "foundation/CLog.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMStateCache.h"
#include "graphics/metal/tests/MTLShaderTexts.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMComputeShaderTests {

using MetalTestSupport::CValidationWatch;
using MetalTestSupport::ValidatingOptions;

class CMComputeShaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(&layer, true, IDevice::EColorFormat::RGBA8, 3, ValidatingOptions());
    ASSERT_TRUE(device->Usable());
    device->Set();
  }
  void TearDown() override { device.reset(); }

  // A program made from the text, owned by the test.
  std::unique_ptr<CMComputeShaderProgram> Program(const std::string& text) {
    std::unique_ptr<IComputeShaderSource> source(device->CreateComputeShaderSource());
    source->All() << text;
    return std::unique_ptr<CMComputeShaderProgram>(
        static_cast<CMComputeShaderProgram*>(device->CreateComputeShaderProgram(*source)));
  }

  // An encoder of a command buffer of its own, to see what a program sends.
  std::shared_ptr<MTL::ComputeCommandEncoder> Encoder() {
    if (!queue) queue = device->MetalDevice()->newCommandQueue();
    commands = queue->commandBuffer();
    return commands->computeCommandEncoder();
  }

  CValidationWatch watch;
  MTL::Layer layer;
  std::unique_ptr<CMDevice> device;
  std::shared_ptr<MTL::CommandQueue> queue;
  std::shared_ptr<MTL::CommandBuffer> commands;
};

TEST_F(CMComputeShaderTest, TheOrientationKernelHasOneIntegerUniformWhoseBytesADispatchSends) {
  auto program = Program(MTLShaderTexts::OrientationKernel("half"));
  ASSERT_NE(program->Function(), nullptr);
  EXPECT_EQ(program->Function()->name(), "ksMain");
  ASSERT_EQ(program->UniformBlocks().size(), 1u);
  EXPECT_EQ(program->UniformBlockNames()[0], "kUniforms0");
  EXPECT_EQ(program->UniformBlocks()[0].bufferIndex, 0);
  EXPECT_EQ(program->UniformBlocks()[0].data.size(), 4u);

  program->Uniform1i("uOrientation", 6);
  EXPECT_EQ(program->QueuedUniforms(), 1u);
  auto encoder = Encoder();
  program->Apply(*encoder, false);
  EXPECT_EQ(program->QueuedUniforms(), 0u);
  EXPECT_EQ(encoder->Calls().bytes, 1);
  EXPECT_EQ(encoder->Calls().lastBytesIndex, 0u);
  EXPECT_EQ(encoder->Calls().lastBytes, std::vector<std::uint8_t>({6, 0, 0, 0}));

  // The same value again queues nothing and sends nothing; a new pipeline state sends every block.
  program->Uniform1i("uOrientation", 6);
  EXPECT_EQ(program->QueuedUniforms(), 0u);
  program->Apply(*encoder, false);
  EXPECT_EQ(encoder->Calls().bytes, 1);
  program->Apply(*encoder, true);
  EXPECT_EQ(encoder->Calls().bytes, 2);
  // A name the program does not have is ignored.
  program->Uniform1i("uMissing", 1);
  program->Uniform1f("uOrientation", 1.0f);
  EXPECT_EQ(program->QueuedUniforms(), 0u);
  encoder->endEncoding();
}

TEST_F(CMComputeShaderTest, AProgramsKernelRunsWithTheValuesItSends) {
  auto program = Program(MTLShaderTexts::OrientationKernel("float"));
  ASSERT_NE(program->Function(), nullptr);
  std::string error;
  auto state = device->MetalDevice()->newComputePipelineState(program->Function(), nullptr, &error);
  ASSERT_NE(state, nullptr) << error;

  auto descriptor = MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 3, 2, false);
  auto input = device->MetalDevice()->newTexture(descriptor);
  descriptor.width = 2;
  descriptor.height = 3;
  descriptor.usage = MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite;
  auto output = device->MetalDevice()->newTexture(descriptor);
  ASSERT_TRUE(input && output);
  std::vector<std::uint8_t> pixels(3 * 2 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 9);
  input->replaceRegion({{0, 0, 0}, {3, 2, 1}}, 0, pixels.data(), 12);

  program->Uniform1i("uOrientation", 6);  // mirrored left: a transpose
  auto encoder = Encoder();
  encoder->setComputePipelineState(state);
  program->Apply(*encoder, true);
  encoder->setTexture(input, 0);
  encoder->setTexture(output, 1);
  const std::uint64_t width = state->threadExecutionWidth();
  encoder->dispatchThreads({2, 3, 1}, {width, state->maxTotalThreadsPerThreadgroup() / width, 1});
  encoder->endEncoding();
  commands->commit();
  commands->waitUntilCompleted();
  std::vector<std::uint8_t> result(2 * 3 * 4);
  output->getBytes(result.data(), 8, {{0, 0, 0}, {2, 3, 1}}, 0);
  for (std::size_t y = 0; y < 3; ++y)
    for (std::size_t x = 0; x < 2; ++x)
      EXPECT_EQ(std::memcmp(&result[(y * 2 + x) * 4], &pixels[(x * 3 + y) * 4], 4), 0) << x << "," << y;
}

TEST_F(CMComputeShaderTest, UniformsComeFromEveryBlockOfTheKernelAndOnlyOfSettableTypes) {
  const std::string text =
      "#include <metal_stdlib>\nusing namespace metal;\n"
      "struct skUniforms0\n{\n    float uA;\n    float3 uV;\n    float2x2 uR;\n};\n"
      "struct skUniforms1\n{\n    int4 uI;\n    float uA;\n};\n"
      "struct sOther\n{\n    float uA;\n};\n"
      "kernel void ksMain(\n    constant skUniforms0& kUniforms0 [[buffer(0)]],\n"
      "    constant skUniforms1& kUniforms1 [[buffer(2)]],\n    constant sOther& other [[buffer(1)]],\n"
      "    device float* result [[buffer(3)]],\n    uint gid [[thread_position_in_grid]])\n{\n"
      "    result[gid] = kUniforms0.uA + kUniforms0.uV.x + kUniforms0.uR[0][0] + float(kUniforms1.uI.y) + "
      "kUniforms1.uA + other.uA;\n}\n";
  auto program = Program(text);
  ASSERT_NE(program->Function(), nullptr);
  ASSERT_EQ(program->UniformBlocks().size(), 2u);  // "other" does not begin with kUniforms
  EXPECT_EQ(program->UniformBlocks()[0].data.size(), 48u);
  EXPECT_EQ(program->UniformBlocks()[1].bufferIndex, 2);
  EXPECT_EQ(program->UniformBlocks()[1].data.size(), 32u);

  program->Uniform1f("uA", 2.5f);  // both blocks
  program->Uniform4i("uI", QV::Math::CIVector4<int>(1, 2, 3, 4));
  EXPECT_EQ(program->QueuedUniforms(), 3u);
  auto encoder = Encoder();
  program->Apply(*encoder, false);
  EXPECT_EQ(encoder->Calls().bytes, 2);
  encoder->endEncoding();
  float a0 = 0, a1 = 0;
  std::memcpy(&a0, program->UniformBlocks()[0].data.data(), 4);
  std::memcpy(&a1, program->UniformBlocks()[1].data.data() + 16, 4);
  EXPECT_EQ(a0, 2.5f);
  EXPECT_EQ(a1, 2.5f);
  std::int32_t i[4];
  std::memcpy(i, program->UniformBlocks()[1].data.data(), 16);
  EXPECT_EQ(i[3], 4);
  // The float3 member is not a uniform: its bytes stay zero.
  EXPECT_EQ(std::vector<std::uint8_t>(program->UniformBlocks()[0].data.begin() + 16,
                                      program->UniformBlocks()[0].data.begin() + 32),
            std::vector<std::uint8_t>(16, 0));
}

TEST_F(CMComputeShaderTest, ABatchCompilesOnceAndAppliesWhatWasSetWhileItWasOpen) {
  CMComputeShader& factory = device->ComputeShaderFactory();
  factory.BeginShaderBatch();
  std::vector<std::unique_ptr<CMComputeShaderProgram>> programs;
  for (int k = 0; k < 3; ++k) programs.push_back(Program(MTLShaderTexts::OrientationKernel(k == 1 ? "half" : "float")));
  EXPECT_NE(factory.Batch().Source().find("namespace nsShaderProgram2\n{\n"), std::string::npos);
  EXPECT_EQ(programs[1]->Function(), nullptr);
  programs[1]->Uniform1i("uOrientation", 3);
  programs[1]->Uniform1i("uOrientation", 5);  // the later value replaces the earlier
  factory.EndShaderBatch(device.get());
  EXPECT_FALSE(factory.Batch().Active());
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(programs[k]->Function(), nullptr);
    EXPECT_EQ(programs[k]->Function()->name(), "nsShaderProgram" + std::to_string(k) + "::ksMain");
    EXPECT_EQ(programs[k]->UniformBlocks().size(), 1u);
  }
  EXPECT_EQ(programs[1]->QueuedUniforms(), 1u);
  auto encoder = Encoder();
  programs[1]->Apply(*encoder, false);
  EXPECT_EQ(encoder->Calls().lastBytes, std::vector<std::uint8_t>({5, 0, 0, 0}));
  encoder->endEncoding();

  // One program that does not compile fails the whole batch: none has a kernel.
  factory.BeginShaderBatch();
  programs.clear();
  for (int k = 0; k < 3; ++k)
    programs.push_back(Program(k == 1 ? "kernel void ksMain() { undeclared = 1; }" : MTLShaderTexts::OrientationKernel("half")));
  factory.EndShaderBatch(device.get());
  for (const auto& program : programs) {
    EXPECT_EQ(program->Function(), nullptr);
    EXPECT_TRUE(program->UniformBlocks().empty());
  }
}

TEST_F(CMComputeShaderTest, ABatchBegunInsideABatchJoinsIt) {
  CMComputeShader& factory = device->ComputeShaderFactory();
  factory.BeginShaderBatch();
  std::vector<std::unique_ptr<CMComputeShaderProgram>> programs;
  programs.push_back(Program(MTLShaderTexts::OrientationKernel("float")));
  factory.BeginShaderBatch();
  programs.push_back(Program(MTLShaderTexts::OrientationKernel("half")));
  factory.EndShaderBatch(device.get());
  EXPECT_TRUE(factory.Batch().Active());
  EXPECT_EQ(programs[1]->Function(), nullptr);
  factory.EndShaderBatch(device.get());
  EXPECT_FALSE(factory.Batch().Active());
  for (int k = 0; k < 2; ++k) {
    ASSERT_NE(programs[k]->Function(), nullptr) << k;
    EXPECT_EQ(programs[k]->Function()->name(), "nsShaderProgram" + std::to_string(k) + "::ksMain");
  }
}

TEST_F(CMComputeShaderTest, NamedPrecompiledKernelsComeFromTheDefaultLibraryWhichHasNone) {
  struct sCase {
    const char* text;
    const char* name;
  };
  const sCase cases[] = {{"// MetalComputeFunctionName(orient)\n", "orient"},
                         {"MetalComputeFunctionName()", ""},
                         {"MetalComputeFunctionName(orient", ""},
                         {"MetalComputeFunctionName(", ""},
                         {"kernel void ksMain() {}", ""}};
  for (const auto& c : cases) {
    CMComputeShaderSource source;
    source.All() << c.text;
    EXPECT_EQ(CMComputeShaderProgram::FunctionName(source), c.name) << c.text;
  }
  auto named = Program("// MetalComputeFunctionName(orient)\n" + MTLShaderTexts::OrientationKernel("half"));
  EXPECT_EQ(named->Function(), nullptr);  // nothing compiled
  auto unclosed = Program(MTLShaderTexts::OrientationKernel("half") + "\n// MetalComputeFunctionName(orient");
  EXPECT_NE(unclosed->Function(), nullptr);
}

TEST_F(CMComputeShaderTest, TheDeviceDispatchesAProgramOverItsComputeUnits) {
  std::unique_ptr<IComputeShaderSource> source(device->CreateComputeShaderSource());
  source->All() << MTLShaderTexts::OrientationKernel("half");
  IComputeShaderProgram* program = device->CreateComputeShaderProgram(*source);
  ASSERT_NE(program, nullptr);

  auto descriptor = MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 4, 2, false);
  auto input = device->MetalDevice()->newTexture(descriptor);
  descriptor.usage = MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite;
  auto output = device->MetalDevice()->newTexture(descriptor);
  ASSERT_TRUE(input && output);
  std::vector<std::uint8_t> pixels(4 * 2 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
  input->replaceRegion({{0, 0, 0}, {4, 2, 1}}, 0, pixels.data(), 16);
  std::unique_ptr<ITexture2D> source2D(device->TextureFactory().CreateTexture2D(input));
  std::unique_ptr<ITexture2D> destination2D(device->TextureFactory().CreateTexture2D(output));

  // Outside a compute pass nothing is bound or run.
  device->Dispatch(program, {4, 2});
  device->Bind(0, source2D.get(), CTextureTemplate(), ETextureUnitType::Compute);

  std::shared_ptr<MTL::ComputePipelineState> firstState;
  for (int orientation : {1, 4}) {
    device->BeginRendering();
    device->BeginComputePass();
    ASSERT_NE(device->ComputeEncoder(), nullptr);
    device->Bind(0, source2D.get(), CTextureTemplate(), ETextureUnitType::Compute);
    device->Bind(1, destination2D.get(), CTextureTemplate(), ETextureUnitType::Compute);
    program->Uniform1i("uOrientation", orientation);
    device->Dispatch(program, {4, 2});
    device->Dispatch(nullptr, {4, 2});
    // One state for the kernel, made at its first dispatch and found again in the later pass.
    ASSERT_NE(device->CurrentComputePipelineState(), nullptr);
    if (!firstState) firstState = device->CurrentComputePipelineState();
    EXPECT_EQ(device->CurrentComputePipelineState(), firstState);
    EXPECT_EQ(device->ComputePipelineStateCache().Size(), 1u);
    device->EndRendering(true);
    std::vector<std::uint8_t> result(pixels.size());
    output->getBytes(result.data(), 16, {{0, 0, 0}, {4, 2, 1}}, 0);
    for (std::size_t y = 0; y < 2; ++y)
      for (std::size_t x = 0; x < 4; ++x) {
        const std::size_t sx = 3 - x, sy = orientation == 1 ? 1 - y : y;
        EXPECT_EQ(std::memcmp(&result[(y * 4 + x) * 4], &pixels[(sy * 4 + sx) * 4], 4), 0)
            << orientation << ": " << x << "," << y;
      }
  }
  // Deleting the program queues its state in the current slot, let go of when the slot is emptied.
  const int slot = device->CurrentMultibuffer();
  device->Delete(program);
  EXPECT_EQ(device->ComputePipelineStateCache().Size(), 0u);
  EXPECT_EQ(device->ComputePipelineStatesToDelete(slot), 1u);
  device->DeleteMultibuffers(slot);
  EXPECT_EQ(device->ComputePipelineStatesToDelete(slot), 0u);
}

TEST_F(CMComputeShaderTest, AProgramThatDoesNotCompileHasNoKernelAndIsDeletedLater) {
  IComputeShaderProgram* broken = nullptr;
  {
    std::unique_ptr<IComputeShaderSource> source(device->CreateComputeShaderSource());
    source->All() << "kernel void ksMain(";
    broken = device->CreateComputeShaderProgram(*source);
  }
  ASSERT_NE(broken, nullptr);
  auto* program = static_cast<CMComputeShaderProgram*>(broken);
  EXPECT_EQ(program->Function(), nullptr);
  EXPECT_TRUE(program->UniformBlocks().empty());
  program->Uniform1i("uOrientation", 1);
  device->BeginRendering();
  device->BeginComputePass();
  device->Dispatch(program, {2, 2});  // no kernel: nothing runs
  device->EndRendering(true);
  const int slot = device->CurrentMultibuffer();
  device->Delete(broken);
  device->Delete(broken);  // never twice
  EXPECT_EQ(device->ComputeProgramsToDelete().Count(slot), 1u);
  device->DeleteMultibuffers(slot);
  EXPECT_EQ(device->ComputeProgramsToDelete().Count(slot), 0u);
}

// A vertex function under the kernel's name: the program has a function, but no compute pipeline can be
// made of it.
std::string VertexFunctionNamedLikeTheKernel() {
  std::string text = MTLShaderTexts::Prelude(true) + MTLShaderTexts::VertexText();
  text.replace(text.find("vsMain"), 6, "ksMain");
  return text;
}

TEST_F(CMComputeShaderTest, ThePipelineCacheMakesOneStatePerKernelUntilDeletedOrCleared) {
  auto program = Program(MTLShaderTexts::OrientationKernel("half"));
  auto other = Program(MTLShaderTexts::OrientationKernel("float"));
  ASSERT_TRUE(program->Function() && other->Function());
  MTL::Device& metal = *device->MetalDevice();
  CMTLComputePipelineStateCache cache;
  testing::internal::CaptureStdout();
  auto state = cache.Get(metal, *program);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(cache.Get(metal, *program), state) << "found again, not made again";
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(CMTLComputePipelineStateCache::Descriptor(*program), CMTLComputePipelineStateCache::Descriptor(*program));
  EXPECT_EQ(CMTLComputePipelineStateCache::Descriptor(*program).hash(),
            CMTLComputePipelineStateCache::Descriptor(*program).hash());
  auto otherState = cache.Get(metal, *other);
  ASSERT_NE(otherState, nullptr);
  EXPECT_NE(otherState, state);
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "lookups print nothing";

  std::vector<std::shared_ptr<MTL::ComputePipelineState>> released;
  cache.Delete(*program, released);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0], state);
  EXPECT_EQ(cache.Size(), 1u);
  cache.Delete(*program, released);  // nothing left of it
  EXPECT_EQ(released.size(), 1u);
  EXPECT_EQ(cache.Get(metal, *other), otherState);

  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
  auto remade = cache.Get(metal, *other);
  EXPECT_NE(remade, nullptr);
  EXPECT_NE(remade, otherState) << "made anew after clearing";
}

TEST_F(CMComputeShaderTest, APipelineTheGPUCannotMakeIsLoggedOnceAndNeverRuns) {
  auto noKernel = Program("kernel void ksMain(");
  ASSERT_EQ(noKernel->Function(), nullptr);
  auto notAKernel = Program(VertexFunctionNamedLikeTheKernel());
  ASSERT_NE(notAKernel->Function(), nullptr);
  QV::Foundation::CLogCapture log;
  device->BeginRendering();
  device->BeginComputePass();
  for (int dispatch = 0; dispatch < 2; ++dispatch) {
    device->Dispatch(noKernel.get(), {2, 2});
    device->Dispatch(notAKernel.get(), {2, 2});
  }
  EXPECT_EQ(device->CurrentComputePipelineState(), nullptr) << "nothing was set on the encoder";
  device->EndRendering(true);
  // The failure is kept, so it is not tried again; a program without a kernel leaves no entry.
  EXPECT_EQ(device->ComputePipelineStateCache().Size(), 1u);
  EXPECT_EQ(log.Count("CMTLComputePipelineStateCache"), 1);
  // Deleting it removes the entry and queues nothing.
  const int slot = device->CurrentMultibuffer();
  device->Delete(notAKernel.release());
  EXPECT_EQ(device->ComputePipelineStateCache().Size(), 0u);
  EXPECT_EQ(device->ComputePipelineStatesToDelete(slot), 0u);
}

}  // namespace CMComputeShaderTests
}  // namespace QV::Graphics
