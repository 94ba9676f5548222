#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/CPixelBuffer.h"
#include "graphics/IComputeShaderSource.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMDeviceQueriesTests {

using MetalTestSupport::CValidationWatch;
using MetalTestSupport::ValidatingOptions;
using QV::Math::CVector4;

class CMDeviceQueriesTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(&layer, true, IDevice::EColorFormat::RGBA8, 3, ValidatingOptions());
    ASSERT_TRUE(device->Usable());
    device->Set();
  }
  void TearDown() override { device.reset(); }

  std::unique_ptr<ITexture2D> Texture(int width, int height, EPixelFormat format) {
    return std::unique_ptr<ITexture2D>(device->Texture()->CreateTexture2D(width, height, format, false,
                                                                          EStorageMode::Shared));
  }

  CValidationWatch watch;
  MTL::Layer layer;
  std::unique_ptr<CMDevice> device;
};

TEST_F(CMDeviceQueriesTest, TheCapabilitiesAreThoseOfThisGpu) {
  const MTL::Device& gpu = *device->MetalDevice();
  EXPECT_EQ(device->Renderer(), gpu.name());
  EXPECT_EQ(device->DeviceType(), IDevice::EDeviceType::Metal);
  EXPECT_EQ(device->MaxTextureSize(), static_cast<int>(gpu.maxTexture2DSize()));
  EXPECT_GE(device->MaxTextureSize(), 4096);

  const MTL::Device::Limits limits = gpu.limits();
  EXPECT_GT(limits.pointSizeMax, 1.0f);
  EXPECT_EQ(device->AliasedPointSizeRange().x, std::max(1.0f, limits.pointSizeMin));
  EXPECT_EQ(device->AliasedPointSizeRange().y, limits.pointSizeMax);
  EXPECT_EQ(device->MaxVaryingElements(),
            static_cast<int>(std::min(limits.vertexOutputComponents, limits.fragmentInputComponents)));
  EXPECT_GE(device->MaxVaryingElements(), 64);  // Vulkan's floor

  // 32-bit floats in every stage.
  EXPECT_EQ(device->HighPMaxMagnitude(), 1.70141183e38f);
  EXPECT_EQ(device->MediumPMaxMagnitude(), 1.70141183e38f);
  EXPECT_EQ(device->LowPMaxMagnitude(), 1.70141183e38f);
  EXPECT_TRUE(device->FragmentShaderHighpSupport());
  EXPECT_TRUE(device->ShaderFramebufferFetch());
  EXPECT_FALSE(device->TextureSamplingPerformanceBug());

  // The format answers follow the driver's; Vulkan requires all of these of every device.
  const auto half = gpu.formatSupport(MTL::PixelFormat::RGBA16Float);
  EXPECT_EQ(device->TextureHalfFloat(), half.sampled);
  EXPECT_EQ(device->ColorBufferHalfFloat(), half.renderTarget);
  EXPECT_EQ(device->TextureHalfFloatLinear(), half.linearFilter);
  EXPECT_TRUE(device->TextureHalfFloat());
  EXPECT_TRUE(device->ColorBufferHalfFloat());
  EXPECT_TRUE(device->TextureHalfFloatLinear());
  EXPECT_TRUE(device->TextureFloat());
  EXPECT_TRUE(device->TextureRG());
  EXPECT_TRUE(device->ReadFormatBGRA());
  EXPECT_EQ(device->Capabilities().textureUnitCount, 16);
  EXPECT_EQ(device->Capabilities().vertexAttributeCount, 31);

  EXPECT_FALSE(gpu.formatSupport(MTL::PixelFormat::BGRA10_XR).sampled);
}

TEST_F(CMDeviceQueriesTest, CapabilitiesBeforeTheyAreSetAreZero) {
  const CMDevice::CDeviceCapabilities capabilities;
  EXPECT_EQ(capabilities.aliasedPointSizeRange.x, 1.0f);
  EXPECT_EQ(capabilities.aliasedPointSizeRange.y, 1.0f);
  EXPECT_EQ(capabilities.maxTextureSize, 0);
  EXPECT_EQ(capabilities.highPMaxMagnitude, 0.0f);
  EXPECT_FALSE(capabilities.textureFloat);
}

void ExpectVector(const CVector4<float>& actual, const CVector4<float>& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
  EXPECT_FLOAT_EQ(actual.w, expected.w);
}

TEST_F(CMDeviceQueriesTest, TheFullScreenMatricesMapTheUnitSquareOntoClipSpaceWithDepthZeroToOne) {
  const auto& quad = device->FullScreenQuadModelViewProjectionMatrix();
  ExpectVector(quad * CVector4<float>(0, 0, 0, 1), {-1, -1, 0.5f, 1});
  ExpectVector(quad * CVector4<float>(1, 1, 0, 1), {1, 1, 0.5f, 1});
  ExpectVector(quad * CVector4<float>(0, 0, 1, 1), {-1, -1, 0, 1});
  const auto& flipped = device->FullScreenFlipVQuadModelViewProjectionMatrix();
  ExpectVector(flipped * CVector4<float>(0, 0, 0, 1), {-1, 1, 0.5f, 1});
  ExpectVector(flipped * CVector4<float>(1, 1, 0, 1), {1, -1, 0.5f, 1});
  // Kept: the same object on every call.
  EXPECT_EQ(&quad, &device->FullScreenQuadModelViewProjectionMatrix());

  const auto orthographic = device->OrthographicMatrixf(0, 1, 0, 1, -1, 1);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(orthographic.m[i], quad.m[i]) << i;
  const auto wide = device->OrthographicMatrixf(0, 512, 0, 256, 0, 10);
  ExpectVector(wide * CVector4<float>(512, 256, -10, 1), {1, 1, 1, 1});  // the far plane at depth 1
  ExpectVector(wide * CVector4<float>(0, 0, 0, 1), {-1, -1, 0, 1});
}

TEST_F(CMDeviceQueriesTest, ReadingARegionOfAHalfFloatTexturePacksItsRows) {
  auto texture = Texture(8, 4, EPixelFormat::RGBA16F);
  std::vector<std::uint16_t> texels(8 * 4 * 4);
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint16_t>(i);
  device->Texture()->SetTexture2D(texture.get(), 0, 0, 8, 4, 0, 1, texels.data());

  std::vector<std::uint8_t> pixels(80, 0xAB);
  ASSERT_TRUE(device->ReadColorBuffer(texture.get(), 3, 1, 4, 2, pixels.data()));
  // 64 bytes, rows of 32 bytes, in the texture's row order; nothing beyond.
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(std::memcmp(pixels.data() + row * 32, &texels[((1 + row) * 8 + 3) * 4], 32), 0) << row;
  for (std::size_t i = 64; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], 0xAB);
}

TEST_F(CMDeviceQueriesTest, BadReadsAreRefusedAndTouchNothing) {
  auto texture = Texture(4, 4, EPixelFormat::RGBA8);
  std::vector<std::uint8_t> pixels(4 * 4 * 4, 0xCD);
  struct sCase {
    const char* what;
    bool texture;
    bool pixels;
    int x, y, width, height;
  };
  const sCase cases[] = {
      {"no texture", false, true, 0, 0, 1, 1},    {"no pixels", true, false, 0, 0, 1, 1},
      {"negative x", true, true, -1, 0, 2, 2},    {"past the right", true, true, 3, 0, 2, 1},
      {"past the bottom", true, true, 0, 2, 1, 3}, {"empty", true, true, 0, 0, 0, 1},
      {"huge", true, true, 1, 1, 2147483647, 1},
  };
  for (const sCase& c : cases) {
    EXPECT_FALSE(device->ReadColorBuffer(c.texture ? texture.get() : nullptr, c.x, c.y, c.width, c.height,
                                         c.pixels ? pixels.data() : nullptr))
        << c.what;
    EXPECT_FALSE(device->Rendering()) << c.what;
    EXPECT_EQ(device->CommandBuffer(), nullptr) << c.what;
  }
  for (std::uint8_t byte : pixels) EXPECT_EQ(byte, 0xCD);
}

TEST_F(CMDeviceQueriesTest, AReadWhileRenderingSeesTheFramesComputedTexelsAndRendersOn) {
  const std::string kernel =
      "#include <metal_stdlib>\nusing namespace metal;\n"
      "kernel void ksMain(texture2d<float, access::write> img0 [[texture(0)]],\n"
      "    uint2 gid [[thread_position_in_grid]])\n{\n"
      "    img0.write(float4(float(gid.x) / 255.0, float(gid.y) / 255.0, 0.5, 1.0), gid);\n}\n";
  std::unique_ptr<IComputeShaderSource> source(device->CreateComputeShaderSource());
  source->All() << kernel;
  std::unique_ptr<IComputeShaderProgram> program(device->CreateComputeShaderProgram(*source));
  ASSERT_NE(program, nullptr);

  auto descriptor = MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 5, 3, false);
  descriptor.usage = MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite;
  std::unique_ptr<ITexture2D> target(device->TextureFactory().CreateTexture2D(device->MetalDevice()->newTexture(descriptor)));
  ASSERT_NE(target, nullptr);

  device->BeginRendering();
  device->BeginComputePass();
  device->Bind(0, target.get(), CTextureTemplate(), ETextureUnitType::Compute);
  device->Dispatch(program.get(), {5, 3});
  const auto frame = device->CommandBuffer();
  std::vector<std::uint8_t> pixels(5 * 3 * 4);
  ASSERT_TRUE(device->ReadColorBuffer(target.get(), 0, 0, 5, 3, pixels.data()));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const std::uint8_t* p = &pixels[std::size_t(y * 5 + x) * 4];
      EXPECT_EQ(p[0], x);
      EXPECT_EQ(p[1], y);
      EXPECT_EQ(p[2], 128);
      EXPECT_EQ(p[3], 255);
    }
  // The frame was committed early; rendering goes on in a new command buffer.
  EXPECT_TRUE(device->Rendering());
  ASSERT_NE(device->CommandBuffer(), nullptr);
  EXPECT_NE(device->CommandBuffer(), frame);
  EXPECT_EQ(frame->status(), MTL::CommandBufferStatus::Completed);
  device->EndRendering(true);
  device->Delete(program.release());
}

TEST_F(CMDeviceQueriesTest, AReadWhileIdleLeavesTheDeviceIdleAndEveryReadSynchronisesAgain) {
  auto texture = Texture(2, 2, EPixelFormat::R8);
  const std::uint8_t texels[4] = {1, 2, 3, 4};
  device->Texture()->SetTexture2D(texture.get(), 0, 0, 2, 2, 0, 1, texels);
  auto* metalTexture = static_cast<CMTexture2D*>(texture.get());
  std::uint8_t pixels[4] = {};
  for (int read = 0; read < 2; ++read) {
    metalTexture->Synchronized(true);
    ASSERT_TRUE(device->ReadColorBuffer(texture.get(), 0, 0, 2, 2, pixels));
    EXPECT_EQ(std::memcmp(pixels, texels, 4), 0);
    EXPECT_FALSE(metalTexture->Synchronized()) << "the next read synchronises again";
    EXPECT_FALSE(device->Rendering());
    EXPECT_EQ(device->CommandBuffer(), nullptr);
  }
}

TEST_F(CMDeviceQueriesTest, APixelBufferIsAnsweredOnlyForACachedTexture) {
  EXPECT_EQ(device->CachedTexture2DPixelBuffer(static_cast<const ITexture2D*>(nullptr)), nullptr);
  auto plain = Texture(4, 4, EPixelFormat::RGBA8);
  EXPECT_EQ(device->CachedTexture2DPixelBuffer(static_cast<const ITexture2D*>(plain.get())), nullptr);

  std::unique_ptr<ITexture2D> cached(
      device->Texture()->CreateCachedTexture2D(4, 4, EPixelFormat::RGBA8, true, EStorageMode::Shared));
  ASSERT_NE(cached, nullptr);
  auto buffer = CPixelBuffer::Create(4, 4, EPixelFormat::RGBA8);
  device->CachedTexture2DPixelBuffer(cached.get(), buffer);
  device->BeginRendering();
  EXPECT_EQ(device->CachedTexture2DPixelBuffer(static_cast<const ITexture2D*>(cached.get())), buffer);
  EXPECT_TRUE(device->Rendering());
  device->EndRendering(true);
}

}  // namespace CMDeviceQueriesTests
}  // namespace QV::Graphics
