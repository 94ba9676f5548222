#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "graphics/metal/CMDevice.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMDeviceTests {

using MetalTestSupport::CValidationWatch;
using MetalTestSupport::ValidatingOptions;

class CMDeviceTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(&layer, true, IDevice::EColorFormat::RGBA8, 3, ValidatingOptions());
    ASSERT_TRUE(device->Usable());
    device->Set();
  }
  void TearDown() override { device.reset(); }

  // One whole frame as the render drivers run it.
  int RunFrame() {
    const int slot = device->MultibufferingStart();
    device->BeginRendering();
    device->MultibufferingEnd();
    device->EndRendering(false);
    return slot;
  }

  CValidationWatch watch;
  MTL::Layer layer;
  std::unique_ptr<CMDevice> device;
};

TEST_F(CMDeviceTest, ANewDeviceAndItsFirstFrames) {
  EXPECT_EQ(device->DeviceType(), IDevice::EDeviceType::Metal);
  EXPECT_EQ(IDevice::Instance(), device.get());
  EXPECT_EQ(layer.device, device->MetalDevice());
  EXPECT_EQ(layer.pixelFormat, MTL::PixelFormat::BGRA8Unorm);
  EXPECT_EQ(device->NumMultibuffers(), 3);
  EXPECT_EQ(device->CurrentMultibuffer(), 2);
  EXPECT_EQ(device->CurrentFrame(), -1);
  EXPECT_EQ(RunFrame(), 0);
  EXPECT_EQ(device->CurrentFrame(), 0);
  RunFrame();
  RunFrame();
  EXPECT_EQ(RunFrame(), 0);
  EXPECT_EQ(device->CurrentMultibuffer(), 0);
  EXPECT_EQ(device->CurrentFrame(), 3);
  device->Unset();
  EXPECT_EQ(IDevice::Instance(), nullptr);
}

TEST_F(CMDeviceTest, AHeldFrameBlocksTheStartOfTheFourth) {
  auto event = device->MetalDevice()->newSharedEvent();
  ASSERT_NE(event, nullptr);
  // Frame 0's command buffer waits on the GPU until the event is set.
  device->MultibufferingStart();
  device->BeginRendering();
  device->CommandBuffer()->encodeWait(event, 1);
  device->MultibufferingEnd();
  device->EndRendering(false);
  RunFrame();
  RunFrame();
  std::atomic<bool> started{false};
  int slot = -1;
  std::thread fourth([&] {
    slot = device->MultibufferingStart();
    started = true;
  });
  // While frame 0 is held the fourth start waits (a wrong device would let it through, seen here or not;
  // a right one can never fail this).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(started.load());
  event->signaledValue(1);
  fourth.join();
  EXPECT_TRUE(started.load());
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(device->CurrentFrame(), 3);
  device->BeginRendering();
  device->MultibufferingEnd();
  device->EndRendering(true);
}

TEST_F(CMDeviceTest, ATextureDeletedInFrameFiveIsDestroyedAtTheStartOfFrameEight) {
  for (int frame = 0; frame < 5; ++frame) RunFrame();
  const int before = device->MetalDevice()->ObjectCounts().textures;
  ITexture2D* texture = device->Texture()->CreateTexture2D(8, 8, EPixelFormat::RGBA8, false, EStorageMode::Shared);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(device->MetalDevice()->ObjectCounts().textures, before + 1);

  EXPECT_EQ(device->MultibufferingStart(), 2);  // frame 5, slot 2
  device->BeginRendering();
  device->Delete(texture);
  device->MultibufferingEnd();
  device->EndRendering(false);
  EXPECT_EQ(device->TexturesToDelete().Count(2), 1u);

  device->MultibufferingStart();  // frame 6: deleting it again neither moves it nor destroys it twice
  device->Delete(texture);
  device->Delete(static_cast<ITexture2D*>(nullptr));
  EXPECT_EQ(device->TexturesToDelete().Count(0), 0u);
  EXPECT_EQ(device->TexturesToDelete().Count(2), 1u);
  device->BeginRendering();
  device->MultibufferingEnd();
  device->EndRendering(false);
  RunFrame();  // frame 7
  EXPECT_EQ(device->MetalDevice()->ObjectCounts().textures, before + 1);
  RunFrame();  // frame 8 reuses slot 2
  EXPECT_EQ(device->CurrentFrame(), 8);
  EXPECT_EQ(device->TexturesToDelete().Count(2), 0u);
  EXPECT_EQ(device->MetalDevice()->ObjectCounts().textures, before);
}

TEST_F(CMDeviceTest, DeleteAllMultibuffersEmptiesEverySlot) {
  RunFrame();
  device->Delete(device->Texture()->CreateTexture2D(4, 4, EPixelFormat::R8, false, EStorageMode::Private));
  device->Delete(device->CreateVertexBuffer(false, 4, 8, nullptr));
  device->Delete(device->CreateIndexBuffer(0, nullptr));
  RunFrame();
  device->Delete(device->Texture()->CreateTexture2D(4, 4, EPixelFormat::R8, false, EStorageMode::Private));
  device->DeleteAllMultibuffers();
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(device->TexturesToDelete().Count(slot), 0u);
    EXPECT_EQ(device->VertexBuffersToDelete().Count(slot), 0u);
    EXPECT_EQ(device->IndexBuffersToDelete().Count(slot), 0u);
  }
  EXPECT_EQ(device->MetalDevice()->ObjectCounts().textures, 0);
  EXPECT_EQ(device->MetalDevice()->ObjectCounts().buffers, 0);
}

TEST_F(CMDeviceTest, FlushIntervalSplitsFramesAtMultiples) {
  device->FlushInterval(-5);
  EXPECT_EQ(device->FlushInterval(), 0);
  device->BeginRendering();
  device->IncrementFlushForDraw();
  EXPECT_EQ(device->DrawCounter(), 0);  // no interval, no counting
  device->FlushInterval(2);
  const auto first = device->CommandBuffer();
  for (int draws = 1; draws <= 4; ++draws) {
    device->IncrementFlushForDraw();
    const auto before = device->CommandBuffer();
    device->FlushForDraw();
    if (draws % 2 == 0) {
      // Flushed at 2 and again 2 draws later: the old command buffer went to the GPU and a new one is current, counting from 0.
      EXPECT_NE(device->CommandBuffer(), before);
      EXPECT_EQ(device->DrawCounter(), 0);
      EXPECT_NE(before->status(), MTL::CommandBufferStatus::NotEnqueued);
      EXPECT_NE(before->status(), MTL::CommandBufferStatus::Enqueued);
    } else {
      EXPECT_EQ(device->CommandBuffer(), before) << draws;
    }
  }
  EXPECT_NE(device->CommandBuffer(), first);
  EXPECT_TRUE(device->Rendering());
  device->EndRendering(true);
  EXPECT_FALSE(device->Rendering());
  EXPECT_EQ(device->CommandBuffer(), nullptr);
}

TEST_F(CMDeviceTest, EndRenderingWithWaitReturnsAfterTheGpuCompleted) {
  auto event = device->MetalDevice()->newSharedEvent();
  std::atomic<bool> completed{false};
  device->BeginRendering();
  auto commandBuffer = device->CommandBuffer();
  commandBuffer->encodeWait(event, 1);
  commandBuffer->addCompletedHandler([&completed] { completed = true; });
  device->EndRendering(false);  // scheduled, held on the GPU
  EXPECT_FALSE(completed.load());
  event->signaledValue(1);
  device->BeginRendering();
  auto second = device->CommandBuffer();
  device->EndRendering(true);
  EXPECT_EQ(second->status(), MTL::CommandBufferStatus::Completed);
  EXPECT_TRUE(completed.load());  // completion is in commit order
}

TEST_F(CMDeviceTest, MipmapsAreNotGeneratedWhileRendering) {
  auto descriptor = MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::R8Unorm, 2, 2, true);
  auto texture = device->MetalDevice()->newTexture(descriptor);
  ASSERT_NE(texture, nullptr);
  const std::uint8_t level0[4] = {100, 100, 100, 100};
  texture->replaceRegion({{0, 0, 0}, {2, 2, 1}}, 0, level0, 2);
  device->BeginRendering();
  const auto current = device->CommandBuffer();
  device->GenerateMipmaps(texture);
  EXPECT_EQ(device->CommandBuffer(), current);
  device->EndRendering(true);
  std::uint8_t top = 1;
  texture->getBytes(&top, 1, {{0, 0, 0}, {1, 1, 1}}, 1);
  EXPECT_EQ(top, 0);
  device->GenerateMipmaps(texture);
  EXPECT_EQ(device->CommandBuffer(), nullptr);
  texture->getBytes(&top, 1, {{0, 0, 0}, {1, 1, 1}}, 1);
  EXPECT_EQ(top, 100);
}

TEST_F(CMDeviceTest, ThePresentationSurfaceFollowsTheLayer) {
  layer.bounds = {100.5, 50};
  layer.contentsScale = 2;
  device->RecreatePresentationFramebuffer();
  EXPECT_EQ(layer.drawableSize.width, 201);
  EXPECT_EQ(layer.drawableSize.height, 100);
  EXPECT_EQ(device->PresentationFramebufferDimensions(), (QV::Math::CIVector2<int>(201, 100)));
  device->RecreatePresentationFramebuffer();
  EXPECT_EQ(layer.drawableSize.width, 201);
  EXPECT_TRUE(device->PresentationFramebufferObjectExists());

  device->DisplayColorSpace(IDevice::EDisplayColorSpace::DisplayP3);
  EXPECT_EQ(layer.colorspace, 1);
  device->DisplayColorSpace(IDevice::EDisplayColorSpace::Default);
  EXPECT_EQ(layer.colorspace, 0);
  EXPECT_EQ(device->DisplayColorSpace(), IDevice::EDisplayColorSpace::Default);
}

TEST_F(CMDeviceTest, PoolBuffersAreReusedOnlyWhenNoFrameCanReadThem) {
  RunFrame();
  CFrameMultibuffering pool(device.get(), 256);
  EXPECT_EQ(pool.Current(), nullptr);
  std::set<MTL::Buffer*> first;
  for (int i = 0; i < 3; ++i) first.insert(pool.Next().get());
  EXPECT_EQ(first.size(), 3u);
  EXPECT_EQ(pool.Size(), 3u);
  RunFrame();
  RunFrame();
  RunFrame();  // three frames later
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(first.count(pool.Next().get()));
  EXPECT_EQ(pool.Size(), 3u);
  EXPECT_EQ(pool.Next()->length(), 256u);
}

TEST(CMDeviceFactory, TheFactoryMakesThisDeviceOnceRegistered) {
  CValidationWatch watch;
  RegisterMetalDevice();
  std::unique_ptr<IDevice> device(IDevice::Create(IDevice::EDeviceType::Metal));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->DeviceType(), IDevice::EDeviceType::Metal);
  EXPECT_GE(device->MaxTextureSize(), 4096);
  IDevice::OtherDeviceMaker(nullptr);
  EXPECT_EQ(IDevice::Create(IDevice::EDeviceType::Metal), nullptr);
}

}  // namespace CMDeviceTests
}  // namespace QV::Graphics
