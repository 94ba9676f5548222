#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/CPixelBuffer.h"
#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMTexture.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMTextureTests {

using MetalTestSupport::CValidationWatch;
using MetalTestSupport::ValidatingOptions;

class CMTextureTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(nullptr, true, IDevice::EColorFormat::RGBA8, 3, ValidatingOptions());
    ASSERT_TRUE(device->Usable());
    factory = device->Texture();
  }
  void TearDown() override { device.reset(); }

  CMTexture2D* Make(int width, int height, EPixelFormat format, bool mipmaps = false,
                    EStorageMode storage = EStorageMode::Shared) {
    return static_cast<CMTexture2D*>(factory->CreateTexture2D(width, height, format, mipmaps, storage));
  }
  static std::vector<std::uint8_t> ReadBack(const CMTexture2D& texture, std::size_t bytesPerPixel, int level = 0) {
    const std::uint64_t width = std::max(1, texture.Width() >> level), height = std::max(1, texture.Height() >> level);
    std::vector<std::uint8_t> bytes(width * height * bytesPerPixel, 0xEE);
    texture.Texture()->getBytes(bytes.data(), width * bytesPerPixel, {{0, 0, 0}, {width, height, 1}},
                                std::uint64_t(level));
    return bytes;
  }

  CValidationWatch watch;
  std::unique_ptr<CMDevice> device;
  ITexture* factory = nullptr;
};

std::vector<std::uint8_t> TexturePattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 29 + 3) & 0x3F);
  return bytes;
}

TEST_F(CMTextureTest, SizesBeyondTheLimitAreRefused) {
  const int maximum = device->MaxTextureSize();
  ASSERT_GT(maximum, 0);
  EXPECT_EQ(factory->CreateTexture2D(maximum + 1, 10, EPixelFormat::R8, false, EStorageMode::Shared), nullptr);
  EXPECT_EQ(factory->CreateTexture2D(10, maximum + 1, EPixelFormat::R8, false, EStorageMode::Shared), nullptr);
  EXPECT_EQ(factory->CreateTexture2D(0, 10, EPixelFormat::R8, false, EStorageMode::Shared), nullptr);
  EXPECT_EQ(factory->CreateCachedTexture2D(maximum + 1, 1, EPixelFormat::RGBA8, true, EStorageMode::Shared), nullptr);
  auto* largest = Make(maximum, 1, EPixelFormat::R8);
  ASSERT_NE(largest, nullptr);
  EXPECT_NE(largest->Texture(), nullptr);
  device->Delete(largest);
}

TEST_F(CMTextureTest, TexturesAreFilledAndReadBackByteForByte) {
  struct sCase {
    EPixelFormat format;
    std::size_t bytesPerPixel;  // in memory
    int reported;               // BytesPerPixel(), as the OpenGL device answers
  };
  const sCase cases[] = {{EPixelFormat::R8, 1, 1},       {EPixelFormat::RG8, 2, 2},      {EPixelFormat::RGBA8, 4, 4},
                         {EPixelFormat::BGRA8, 4, 4},    {EPixelFormat::RG16I, 4, 4},    {EPixelFormat::R32I, 4, 4},
                         {EPixelFormat::RGBA32UI, 16, 16}, {EPixelFormat::R16F, 2, 2},   {EPixelFormat::RG16F, 4, 4},
                         {EPixelFormat::RGBA16F, 8, 8},  {EPixelFormat::R32F, 4, 4},     {EPixelFormat::SRGBA8, 4, 4},
                         {EPixelFormat::SBGRA8, 4, 4},   {EPixelFormat::R16, 2, 4},      {EPixelFormat::RG16, 4, 4},
                         {EPixelFormat::RGBA16, 8, 4}};
  for (const auto& c : cases) {
    auto* texture = Make(5, 3, c.format);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->BytesPerPixel(), c.reported) << static_cast<int>(c.format);
    EXPECT_FALSE(texture->Cached());
    const auto bytes = TexturePattern(5 * 3 * c.bytesPerPixel);
    factory->SetTexture2D(texture, 0, 0, 5, 3, 0, 1, bytes.data());
    EXPECT_EQ(ReadBack(*texture, c.bytesPerPixel), bytes) << static_cast<int>(c.format);
    device->Delete(texture);
  }
}

TEST_F(CMTextureTest, UploadsUseTheRowLengthAndStayInside) {
  auto* texture = Make(64, 64, EPixelFormat::RGBA8);
  // Rows of 128 texels: a row pitch of 512 bytes, of which the first 256 land in the texture.
  std::vector<std::uint8_t> wide(512 * 64);
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<std::uint8_t>(i / 512 + (i % 512 < 256 ? 0 : 100));
  texture->Set(device.get(), 0, 0, 64, 64, 128, 1, wide.data());
  const auto back = ReadBack(*texture, 4);
  for (int y = 0; y < 64; ++y) EXPECT_EQ(back[std::size_t(y) * 256 + 255], y) << y;
  const std::vector<std::uint8_t> other(64 * 64 * 4, 1);
  texture->Set(device.get(), 1, 0, 64, 64, 0, 1, other.data());    // one beyond the width
  texture->Set(device.get(), 0, 0, 64, 65, 0, 1, other.data());    // one beyond the height
  texture->Set(device.get(), -1, 0, 2, 2, 0, 1, other.data());     // before the start
  texture->Set(device.get(), 0, 0, 2, 2, 0, 1, nullptr);
  factory->SetTexture2D(nullptr, 0, 0, 2, 2, 0, 1, other.data());
  EXPECT_EQ(ReadBack(*texture, 4), back);
  // A part at an offset.
  texture->Set(device.get(), 10, 20, 2, 1, 0, 1, other.data());
  const auto part = ReadBack(*texture, 4);
  EXPECT_EQ(part[(20 * 64 + 10) * 4], 1);
  EXPECT_EQ(part[(20 * 64 + 12) * 4], back[(20 * 64 + 12) * 4]);
  device->Delete(texture);

  // 16-bit normalised texels are uploaded as 8 bytes each, though the texture reports 4.
  auto* wide16 = Make(2, 1, EPixelFormat::RGBA16);
  const auto sixteen = TexturePattern(16);
  factory->SetTexture2D(wide16, 0, 0, 2, 1, 0, 1, sixteen.data());
  EXPECT_EQ(ReadBack(*wide16, 8), sixteen);
  EXPECT_EQ(wide16->BytesPerPixel(), 4);
  device->Delete(wide16);
}

TEST_F(CMTextureTest, MipmappedTexturesRegenerateTheirLevelsOnUpload) {
  auto* texture = Make(4, 4, EPixelFormat::RGBA8, true);
  const std::vector<std::uint8_t> gray(4 * 4 * 4, 80);
  factory->SetTexture2D(texture, 0, 0, 4, 4, 0, 1, gray.data());
  EXPECT_EQ(ReadBack(*texture, 4, 2), std::vector<std::uint8_t>(4, 80));
  device->Delete(texture);
}

TEST_F(CMTextureTest, OneBindForTwoIdenticalBindsAndOneSamplerPerKey) {
  auto* texture = Make(2, 2, EPixelFormat::RGBA8);
  auto* other = Make(2, 2, EPixelFormat::RGBA8);
  auto target = device->MetalDevice()->newTexture(
      MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 2, 2, false));
  auto queue = device->MetalDevice()->newCommandQueue();
  auto commandBuffer = queue->commandBuffer();
  MTL::RenderPassDescriptor pass;
  pass.colorAttachment.texture = target;
  auto encoder = commandBuffer->renderCommandEncoder(pass);
  auto& textures = device->TextureFactory();
  textures.Initialize();

  const CTextureTemplate linear(ETextureMinMagFilter::Linear, ETextureMinMagFilter::Linear, ETextureMipFilter::None,
                                ETextureWrap::ClampToEdge, ETextureWrap::ClampToEdge);
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Fragment, 3, texture, linear);
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Fragment, 3, texture, linear);
  EXPECT_EQ(encoder->Calls().textures, 1);
  EXPECT_EQ(encoder->Calls().samplerStates, 1);
  // The same texture on a vertex unit of the same number is another unit.
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Vertex, 3, texture, linear);
  EXPECT_EQ(encoder->Calls().textures, 2);
  // A template of another key gets a sampler of its own; one of the same key reuses the first.
  const CTextureTemplate nearest(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest,
                                 ETextureMipFilter::None, ETextureWrap::ClampToEdge, ETextureWrap::ClampToEdge);
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Fragment, 4, other, nearest);
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Fragment, 5, other, linear);
  EXPECT_EQ(textures.Samplers().size(), 2u);
  // The default template binds the texture and no sampler.
  const int samplers = encoder->Calls().samplerStates;
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Fragment, 6, texture, CTextureTemplate());
  EXPECT_EQ(encoder->Calls().samplerStates, samplers);
  // Null textures and units beyond the table bind nothing.
  const int texturesSent = encoder->Calls().textures;
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Fragment, 1, nullptr, linear);
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Fragment, 16, texture, linear);
  EXPECT_EQ(encoder->Calls().textures, texturesSent);
  // After Initialize (a new pass) the same bind is sent again.
  textures.Initialize();
  textures.Bind(encoder.get(), nullptr, ETextureUnitType::Fragment, 3, texture, linear);
  EXPECT_EQ(encoder->Calls().textures, texturesSent + 1);
  encoder->endEncoding();

  auto compute = commandBuffer->computeCommandEncoder();
  textures.Initialize();
  textures.Bind(nullptr, compute.get(), ETextureUnitType::Compute, 0, texture, linear);
  textures.Bind(nullptr, compute.get(), ETextureUnitType::Compute, 0, texture, linear);
  EXPECT_EQ(compute->Calls().textures, 1);
  EXPECT_EQ(compute->Calls().samplerStates, 1);
  compute->endEncoding();
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();
  device->Delete(texture);
  device->Delete(other);
}

TEST_F(CMTextureTest, PixelBufferTexturesShowTheirBuffer) {
  auto* cached = static_cast<CMCachedTexture2D*>(
      factory->CreateCachedTexture2D(4, 2, EPixelFormat::RGBA16F, true, EStorageMode::Shared));
  ASSERT_NE(cached, nullptr);
  EXPECT_TRUE(cached->Cached());
  const CPixelBufferRef buffer = device->CachedTexture2DPixelBuffer(cached);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Width(), 4);
  EXPECT_EQ(buffer->PixelFormat(), EPixelFormat::RGBA16F);
  EXPECT_EQ(buffer->BytesPerPixel(), 8);

  // The default buffer is the texture's memory: what the GPU draws is in it, what the processor writes
  // is in the texture.
  ASSERT_NE(cached->Texture(), nullptr);
  MTL::RenderPassDescriptor pass;
  pass.colorAttachment.texture = cached->Texture();
  pass.colorAttachment.clear = true;
  pass.colorAttachment.clearColor[0] = 1.0;  // half float 1.0 is 0x3C00
  auto commandBuffer = device->MetalDevice()->newCommandQueue()->commandBuffer();
  commandBuffer->renderCommandEncoder(pass)->endEncoding();
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();
  pass.colorAttachment.texture.reset();
  EXPECT_EQ(buffer->Row(1)[3 * 8 + 1], 0x3C);
  buffer->Row(0)[0] = 0x11;
  EXPECT_EQ(ReadBack(*cached, 8)[0], 0x11);

  // A buffer of our own: its pixels are the texture's.
  auto own = CPixelBuffer::Create(4, 2, EPixelFormat::RGBA16F);
  const auto pixels = TexturePattern(own->ByteCount());
  std::memcpy(own->BaseAddress(), pixels.data(), pixels.size());
  device->CachedTexture2DPixelBuffer(cached, own);
  EXPECT_EQ(device->CachedTexture2DPixelBuffer(cached), own);
  ASSERT_NE(cached->Texture(), nullptr);
  EXPECT_EQ(ReadBack(*cached, 8), pixels);

  // Formats without a default buffer get none until one is given.
  auto* single = static_cast<CMCachedTexture2D*>(
      factory->CreateCachedTexture2D(4, 2, EPixelFormat::R8, true, EStorageMode::Shared));
  EXPECT_EQ(single->PixelBuffer(), nullptr);
  EXPECT_EQ(single->Texture(), nullptr);
  auto* later = static_cast<CMCachedTexture2D*>(
      factory->CreateCachedTexture2D(4, 2, EPixelFormat::BGRA8, false, EStorageMode::Shared));
  EXPECT_EQ(later->PixelBuffer(), nullptr);
  // Ordinary textures have no pixel buffer and ignore one.
  auto* plain = Make(4, 2, EPixelFormat::RGBA8);
  device->CachedTexture2DPixelBuffer(plain, own);
  EXPECT_EQ(device->CachedTexture2DPixelBuffer(plain), nullptr);
  for (ITexture2D* texture : std::vector<ITexture2D*>{cached, single, later, plain}) device->Delete(texture);
  device->DeleteAllMultibuffers();
  EXPECT_EQ(device->MetalDevice()->ObjectCounts().textures, 0);
}

TEST_F(CMTextureTest, WrappedTexturesAndAttachmentChecks) {
  auto made = device->MetalDevice()->newTexture(
      MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA16Unorm, 6, 2, false));
  auto* wrapped = static_cast<CMTexture2D*>(device->TextureFactory().CreateTexture2D(made));
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->PixelFormat(), EPixelFormat::RGBA16);
  EXPECT_EQ(wrapped->Dimensions(), (QV::Math::CIVector2<int>(6, 2)));
  EXPECT_EQ(wrapped->StorageMode(), EStorageMode::Shared);
  EXPECT_EQ(device->TextureFactory().CreateTexture2D(std::shared_ptr<MTL::Texture>()), nullptr);
  int w = -1, h = -1;
  EXPECT_TRUE(factory->ValidateDimensionsAsFBOAttachment(0, 0, w, h));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(factory->ShaderCanWriteToCachedTexture());
  device->Delete(wrapped);
}

TEST_F(CMTextureTest, AReadBackWaitsForTheCommandBufferThatPreparedIt) {
  auto* managed = Make(2, 2, EPixelFormat::RGBA8);
  auto* gpuOnly = Make(2, 2, EPixelFormat::RGBA8, false, EStorageMode::Private);
  auto event = device->MetalDevice()->newSharedEvent();
  device->BeginRendering();
  device->CommandBuffer()->encodeWait(event, 1);
  managed->SemaphoreDispatch(*device->CommandBuffer());
  managed->SemaphoreDispatch(*device->CommandBuffer());  // one semaphore for two preparations
  gpuOnly->SemaphoreDispatch(*device->CommandBuffer());
  EXPECT_TRUE(managed->ReadBackPending());
  EXPECT_FALSE(gpuOnly->ReadBackPending());
  device->EndRendering(false);
  event->signaledValue(1);
  managed->SemaphoreWait();  // returns once the command buffer completed
  EXPECT_FALSE(managed->ReadBackPending());
  gpuOnly->SemaphoreWait();
  device->Delete(managed);
  device->Delete(gpuOnly);
}

}  // namespace CMTextureTests
}  // namespace QV::Graphics
