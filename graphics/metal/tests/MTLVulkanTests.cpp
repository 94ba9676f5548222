#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "graphics/CPixelBuffer.h"
#include "graphics/metal/mtl/MTL.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace MTLVulkanTests {

using MetalTestSupport::MetalInterfaceTest;

std::vector<std::uint8_t> MTLPattern(std::size_t size, int seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 37 + std::size_t(seed) * 11) & 0xFF);
  return bytes;
}

TEST_F(MetalInterfaceTest, TheValidationLayerChecksTheTests) {
  // Debian's vulkan-validationlayers is one of the build's packages: without it nothing would be checked.
  EXPECT_TRUE(device->Validating());
  EXPECT_FALSE(device->name().empty());
  EXPECT_GE(device->maxTexture2DSize(), 4096u);
}

TEST_F(MetalInterfaceTest, BuffersHoldTheirBytes) {
  EXPECT_EQ(device->newBuffer(0), nullptr);
  const auto bytes = MTLPattern(100, 1);
  auto buffer = device->newBuffer(bytes.data(), bytes.size());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->length(), 100u);
  EXPECT_EQ(std::memcmp(buffer->contents(), bytes.data(), bytes.size()), 0);
  auto zeroed = device->newBuffer(16);
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(zeroed->contents()),
                                      static_cast<std::uint8_t*>(zeroed->contents()) + 16),
            std::vector<std::uint8_t>(16, 0));
  EXPECT_EQ(device->ObjectCounts().buffers, 2);
  buffer.reset();
  EXPECT_EQ(device->ObjectCounts().buffers, 1);
}

TEST_F(MetalInterfaceTest, TexturesOfEveryFormatReadBackByteForByte) {
  struct sCase {
    MTL::PixelFormat format;
    std::size_t bytesPerPixel;
  };
  const sCase cases[] = {{MTL::PixelFormat::R8Unorm, 1},       {MTL::PixelFormat::RG8Unorm, 2},
                         {MTL::PixelFormat::RGBA8Unorm, 4},    {MTL::PixelFormat::BGRA8Unorm, 4},
                         {MTL::PixelFormat::RG16Sint, 4},      {MTL::PixelFormat::R32Sint, 4},
                         {MTL::PixelFormat::RGBA32Uint, 16},   {MTL::PixelFormat::R16Float, 2},
                         {MTL::PixelFormat::RG16Float, 4},     {MTL::PixelFormat::RGBA16Float, 8},
                         {MTL::PixelFormat::R32Float, 4},      {MTL::PixelFormat::RGBA8Unorm_sRGB, 4},
                         {MTL::PixelFormat::BGRA8Unorm_sRGB, 4}, {MTL::PixelFormat::R16Unorm, 2},
                         {MTL::PixelFormat::RG16Unorm, 4},     {MTL::PixelFormat::RGBA16Unorm, 8}};
  for (const auto& c : cases) {
    auto texture = device->newTexture(MTL::TextureDescriptor::texture2DDescriptor(c.format, 7, 5, false));
    ASSERT_NE(texture, nullptr) << static_cast<int>(c.format);
    // Half-float bit patterns that are NaNs may be quietened on the way; keep every value a number by
    // clearing the top exponent bit of each 16-bit word for those formats.
    auto bytes = MTLPattern(7 * 5 * c.bytesPerPixel, static_cast<int>(c.format));
    const bool halfFloat = c.format == MTL::PixelFormat::R16Float || c.format == MTL::PixelFormat::RG16Float ||
                           c.format == MTL::PixelFormat::RGBA16Float;
    const bool singleFloat = c.format == MTL::PixelFormat::R32Float;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (halfFloat && i % 2 == 1) bytes[i] &= 0x3F;
      if (singleFloat && i % 4 == 3) bytes[i] &= 0x3F;
    }
    const MTL::Region whole{{0, 0, 0}, {7, 5, 1}};
    texture->replaceRegion(whole, 0, bytes.data(), 7 * c.bytesPerPixel);
    std::vector<std::uint8_t> back(bytes.size(), 0xEE);
    texture->getBytes(back.data(), 7 * c.bytesPerPixel, whole, 0);
    EXPECT_EQ(back, bytes) << "format " << static_cast<int>(c.format);
  }
  EXPECT_EQ(device->newTexture(MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::BGRA10_XR, 4, 4, false)),
            nullptr);
}

TEST_F(MetalInterfaceTest, RegionsWithRowPitchesAndRefusedRegions) {
  auto texture = device->newTexture(MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 8, 8, false));
  ASSERT_NE(texture, nullptr);
  // A 3 × 2 block at (4, 5) from rows 20 bytes apart.
  const auto source = MTLPattern(40, 3);
  texture->replaceRegion({{4, 5, 0}, {3, 2, 1}}, 0, source.data(), 20);
  std::vector<std::uint8_t> all(8 * 8 * 4, 0xEE);
  texture->getBytes(all.data(), 32, {{0, 0, 0}, {8, 8, 1}}, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      for (int channel = 0; channel < 4; ++channel) {
        const std::uint8_t expected = (x >= 4 && x < 7 && y >= 5 && y < 7)
                                          ? source[std::size_t((y - 5) * 20 + (x - 4) * 4 + channel)]
                                          : 0;  // a new texture is zero
        ASSERT_EQ(all[std::size_t(y * 32 + x * 4 + channel)], expected) << x << "," << y;
      }
  // Regions that leave the texture and row pitches shorter than a row copy nothing.
  const auto other = MTLPattern(8 * 8 * 4, 9);
  texture->replaceRegion({{5, 0, 0}, {4, 1, 1}}, 0, other.data(), 32);
  texture->replaceRegion({{0, 0, 0}, {8, 8, 1}}, 0, other.data(), 31);
  texture->replaceRegion({{0, 0, 0}, {8, 8, 1}}, 1, other.data(), 32);
  std::vector<std::uint8_t> again(all.size(), 0xEE);
  texture->getBytes(again.data(), 32, {{0, 0, 0}, {8, 8, 1}}, 0);
  EXPECT_EQ(again, all);
}

TEST_F(MetalInterfaceTest, MipmapsAreGeneratedFromTheFirstLevel) {
  auto texture = device->newTexture(MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 4, 2, true));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->mipmapLevelCount(), 3u);
  const std::vector<std::uint8_t> gray(4 * 2 * 4, 200);
  texture->replaceRegion({{0, 0, 0}, {4, 2, 1}}, 0, gray.data(), 16);
  auto commandBuffer = queue->commandBuffer();
  auto blit = commandBuffer->blitCommandEncoder();
  ASSERT_NE(blit, nullptr);
  blit->generateMipmaps(texture);
  blit->endEncoding();
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();
  EXPECT_EQ(commandBuffer->status(), MTL::CommandBufferStatus::Completed);
  std::vector<std::uint8_t> last(4, 0);
  texture->getBytes(last.data(), 4, {{0, 0, 0}, {1, 1, 1}}, 2);
  EXPECT_EQ(last, std::vector<std::uint8_t>(4, 200));
}

TEST_F(MetalInterfaceTest, ARenderPassClearsItsAttachment) {
  auto descriptor = MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 3, 3, false);
  descriptor.usage = MTL::TextureUsageShaderRead | MTL::TextureUsageRenderTarget;
  auto texture = device->newTexture(descriptor);
  ASSERT_NE(texture, nullptr);
  MTL::RenderPassDescriptor pass;
  pass.colorAttachment.texture = texture;
  pass.colorAttachment.clear = true;
  pass.colorAttachment.clearColor[0] = 1.0;
  pass.colorAttachment.clearColor[3] = 1.0;
  auto commandBuffer = queue->commandBuffer();
  auto encoder = commandBuffer->renderCommandEncoder(pass);
  ASSERT_NE(encoder, nullptr);
  // One encoder at a time.
  EXPECT_EQ(commandBuffer->computeCommandEncoder(), nullptr);
  encoder->endEncoding();
  commandBuffer->commit();
  EXPECT_EQ(commandBuffer->blitCommandEncoder(), nullptr);  // nothing is recorded after commit
  commandBuffer->waitUntilCompleted();
  std::vector<std::uint8_t> pixels(3 * 3 * 4, 0);
  texture->getBytes(pixels.data(), 12, {{0, 0, 0}, {3, 3, 1}}, 0);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    EXPECT_EQ(pixels[i], 255);
    EXPECT_EQ(pixels[i + 1], 0);
    EXPECT_EQ(pixels[i + 3], 255);
  }
}

TEST_F(MetalInterfaceTest, CompletionHandlersRunInCommitOrderBeforeTheWaitReturns) {
  std::vector<int> order;
  std::mutex orderMutex;
  std::vector<std::shared_ptr<MTL::CommandBuffer>> buffers;
  for (int i = 0; i < 5; ++i) {
    auto commandBuffer = queue->commandBuffer();
    commandBuffer->enqueue();
    commandBuffer->addCompletedHandler([&order, &orderMutex, i] {
      std::lock_guard lock(orderMutex);
      order.push_back(i);
    });
    commandBuffer->commit();
    buffers.push_back(commandBuffer);
  }
  buffers.back()->waitUntilCompleted();
  std::lock_guard lock(orderMutex);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MetalInterfaceTest, AHeldCommandBufferCompletesOnlyAfterItsEvent) {
  auto event = device->newSharedEvent();
  ASSERT_NE(event, nullptr);
  MTL::Semaphore done(0);
  auto commandBuffer = queue->commandBuffer();
  commandBuffer->encodeWait(event, 1);
  commandBuffer->addCompletedHandler([&done] { done.Signal(); });
  commandBuffer->commit();
  EXPECT_FALSE(done.TryWait());
  EXPECT_NE(commandBuffer->status(), MTL::CommandBufferStatus::Completed);
  event->signaledValue(1);
  done.Wait();
  commandBuffer->waitUntilCompleted();
  EXPECT_EQ(event->signaledValue(), 1u);
}

TEST_F(MetalInterfaceTest, ALayerShowsThePresentedDrawable) {
  MTL::Layer layer;
  EXPECT_EQ(layer.nextDrawable(), nullptr);  // no device
  layer.device = device;
  layer.drawableSize = {4.9, 2.0};
  auto drawable = layer.nextDrawable();
  ASSERT_NE(drawable, nullptr);
  EXPECT_EQ(drawable->texture()->width(), 4u);
  EXPECT_EQ(drawable->texture()->height(), 2u);
  MTL::RenderPassDescriptor pass;
  pass.colorAttachment.texture = drawable->texture();
  pass.colorAttachment.clear = true;
  pass.colorAttachment.clearColor[2] = 1.0;
  auto commandBuffer = queue->commandBuffer();
  commandBuffer->renderCommandEncoder(pass)->endEncoding();
  commandBuffer->presentDrawable(drawable);
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();
  EXPECT_EQ(layer.PresentedCount(), 1);
  ASSERT_EQ(layer.PresentedTexture(), drawable->texture());
  std::vector<std::uint8_t> pixel(4, 0);
  layer.PresentedTexture()->getBytes(pixel.data(), 4, {{3, 1, 0}, {1, 1, 1}}, 0);
  EXPECT_EQ(pixel, (std::vector<std::uint8_t>{255, 0, 0, 0}));  // BGRA: blue first
}

TEST_F(MetalInterfaceTest, ATextureCacheShowsItsPixelBuffer) {
  auto cache = device->newTextureCache();
  auto pixelBuffer = CPixelBuffer::Create(3, 2, EPixelFormat::RGBA8);
  ASSERT_NE(pixelBuffer, nullptr);
  std::memset(pixelBuffer->BaseAddress(), 7, pixelBuffer->ByteCount());
  auto texture = cache->textureFromPixelBuffer(pixelBuffer, MTL::PixelFormat::RGBA8Unorm, 3, 2);
  ASSERT_NE(texture, nullptr);
  std::vector<std::uint8_t> back(3 * 2 * 4, 0);
  texture->getBytes(back.data(), 12, {{0, 0, 0}, {3, 2, 1}}, 0);
  EXPECT_EQ(back, std::vector<std::uint8_t>(back.size(), 7));
  // Writes to the buffer reach the texture at the next flush.
  std::memset(pixelBuffer->BaseAddress(), 9, pixelBuffer->ByteCount());
  cache->flush();
  texture->getBytes(back.data(), 12, {{0, 0, 0}, {3, 2, 1}}, 0);
  EXPECT_EQ(back, std::vector<std::uint8_t>(back.size(), 9));
  // A buffer that does not fit the size or format gives no texture.
  EXPECT_EQ(cache->textureFromPixelBuffer(pixelBuffer, MTL::PixelFormat::RGBA8Unorm, 4, 2), nullptr);
  EXPECT_EQ(cache->textureFromPixelBuffer(pixelBuffer, MTL::PixelFormat::RGBA16Float, 3, 2), nullptr);
  EXPECT_EQ(cache->textureFromPixelBuffer(nullptr, MTL::PixelFormat::RGBA8Unorm, 3, 2), nullptr);
}

TEST_F(MetalInterfaceTest, APixelBufferTextureSharesTheBuffersMemory) {
  auto cache = device->newTextureCache();
  for (int width : {1, 3, 16, 64, 333}) {
    // Rows and memory as the GPU wants them (what a texture's own default buffer is made with).
    const auto layout = cache->pixelBufferLayout(MTL::PixelFormat::RGBA8Unorm, std::uint64_t(width), 5);
    EXPECT_GE(layout.bytesPerRow, std::uint64_t(width) * 4);
    auto pixelBuffer = CPixelBuffer::Create(width, 5, EPixelFormat::RGBA8, layout.bytesPerRow, layout.bytes);
    ASSERT_NE(pixelBuffer, nullptr);
    auto texture = cache->textureFromPixelBuffer(pixelBuffer, MTL::PixelFormat::RGBA8Unorm, std::uint64_t(width), 5);
    ASSERT_NE(texture, nullptr);
    // The processor's writes are the texture's texels, without a flush.
    std::memset(pixelBuffer->Row(4), 42, std::size_t(width) * 4);
    std::vector<std::uint8_t> row(std::size_t(width) * 4, 0);
    texture->getBytes(row.data(), row.size(), {{0, 4, 0}, {std::uint64_t(width), 1, 1}}, 0);
    EXPECT_EQ(row, std::vector<std::uint8_t>(row.size(), 42)) << width;
    // And what the GPU draws is in the buffer once the command buffer completed.
    MTL::RenderPassDescriptor pass;
    pass.colorAttachment.texture = texture;
    pass.colorAttachment.clear = true;
    pass.colorAttachment.clearColor[1] = 1.0;
    auto commandBuffer = queue->commandBuffer();
    commandBuffer->renderCommandEncoder(pass)->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(pixelBuffer->Row(2)[std::size_t(width - 1) * 4 + 1], 255) << width;
    EXPECT_EQ(pixelBuffer->Row(2)[std::size_t(width - 1) * 4 + 0], 0) << width;
  }
}

TEST_F(MetalInterfaceTest, SamplersAndObjectCounts) {
  MTL::SamplerDescriptor descriptor;
  descriptor.minFilter = MTL::SamplerMinMagFilter::Linear;
  descriptor.sAddressMode = MTL::SamplerAddressMode::Repeat;
  auto sampler = device->newSamplerState(descriptor);
  ASSERT_NE(sampler, nullptr);
  EXPECT_EQ(sampler->descriptor().sAddressMode, MTL::SamplerAddressMode::Repeat);
  descriptor.mipFilter = MTL::SamplerMipFilter::Linear;
  auto mipmapped = device->newSamplerState(descriptor);
  EXPECT_EQ(device->ObjectCounts().samplers, 2);
  sampler.reset();
  mipmapped.reset();
  EXPECT_EQ(device->ObjectCounts().samplers, 0);
}

}  // namespace MTLVulkanTests
}  // namespace QV::Graphics
