#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMVertexArray.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMVertexArrayTests {

using MetalTestSupport::CValidationWatch;
using MetalTestSupport::ValidatingOptions;

// Counts what a pass was sent: a recording encoder, as the device's passes open them.
class CMVertexArrayTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(nullptr, true, IDevice::EColorFormat::RGBA8, 3, ValidatingOptions());
    ASSERT_TRUE(device->Usable());
  }
  void TearDown() override { device.reset(); }
  int Frame() {
    const int slot = device->MultibufferingStart();
    device->BeginRendering();
    device->MultibufferingEnd();
    device->EndRendering(false);
    return slot;
  }

  CValidationWatch watch;
  std::unique_ptr<CMDevice> device;
};

void* VertexOffset(std::uintptr_t bytes) { return reinterpret_cast<void*>(bytes); }

TEST_F(CMVertexArrayTest, UpdatesTakeAFreshBufferAndQueueTheOldOne) {
  Frame();
  const std::vector<std::uint8_t> initial(32, 1);
  auto* buffer = static_cast<CMVertexBuffer*>(device->CreateVertexBuffer(false, 4, 8, initial.data()));
  auto first = buffer->Buffer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::memcmp(first->contents(), initial.data(), 32), 0);

  auto* mapped = static_cast<std::uint8_t*>(buffer->StartUpdate(6));
  ASSERT_NE(mapped, nullptr);
  EXPECT_NE(buffer->Buffer(), first);
  EXPECT_EQ(buffer->Buffer()->length(), 48u);
  EXPECT_EQ(buffer->NumberOfVertices(), 6u);
  EXPECT_TRUE(device->BuffersToDelete().Waiting(first.get()));
  EXPECT_EQ(first->contents() == mapped, false);

  const std::vector<std::uint8_t> two(16, 7);
  EXPECT_TRUE(buffer->Update(4, 2, two.data()));
  EXPECT_EQ(std::memcmp(mapped + 32, two.data(), 16), 0);
  EXPECT_FALSE(buffer->Update(5, 2, two.data()));
  EXPECT_FALSE(buffer->Update(0xFFFFFFFFu, 2, two.data()));  // no wrap-round past the end
  EXPECT_EQ(buffer->StartUpdate(2), nullptr);
  EXPECT_FALSE(buffer->Replace(2, two.data()));  // not while an update is open
  EXPECT_TRUE(buffer->EndUpdate());
  EXPECT_FALSE(buffer->EndUpdate());
  EXPECT_FALSE(buffer->Update(0, 1, two.data()));
  EXPECT_EQ(buffer->StartUpdate(0), nullptr);

  const int buffersBefore = device->MetalDevice()->ObjectCounts().buffers;
  EXPECT_EQ(buffersBefore, 2);  // the new one and the queued one
  first.reset();  // the test's own hold
  Frame();
  Frame();
  Frame();  // the slot of the first frame comes round: the old buffer is freed
  EXPECT_EQ(device->MetalDevice()->ObjectCounts().buffers, buffersBefore - 1);
  device->Delete(buffer);
}

TEST_F(CMVertexArrayTest, ReplaceAndStaticBuffers) {
  const std::vector<std::uint8_t> data(64, 3);
  auto* buffer = static_cast<CMVertexBuffer*>(device->CreateVertexBuffer(false, 4, 8, data.data()));
  auto old = buffer->Buffer();
  EXPECT_TRUE(buffer->Replace(3, data.data()));
  EXPECT_EQ(buffer->NumberOfVertices(), 3u);
  EXPECT_EQ(buffer->Buffer()->length(), 24u);
  EXPECT_TRUE(device->BuffersToDelete().Waiting(old.get()));
  EXPECT_FALSE(buffer->Replace(0, data.data()));
  EXPECT_FALSE(buffer->Replace(2, nullptr));

  auto* fixed = static_cast<CMVertexBuffer*>(device->CreateVertexBuffer(true, 2, 8, data.data()));
  auto kept = fixed->Buffer();
  EXPECT_EQ(fixed->StartUpdate(2), nullptr);
  EXPECT_FALSE(fixed->Replace(2, data.data()));
  EXPECT_EQ(fixed->Buffer(), kept);

  auto* empty = static_cast<CMVertexBuffer*>(device->CreateVertexBuffer(false, 0, 8, nullptr));
  EXPECT_EQ(empty->Buffer(), nullptr);
  EXPECT_TRUE(empty->Replace(2, data.data()));
  EXPECT_NE(empty->Buffer(), nullptr);

  auto* indices = static_cast<CMIndexBuffer*>(device->CreateIndexBuffer(3, std::vector<unsigned short>{1, 2, 3}.data()));
  EXPECT_EQ(indices->NumberOfIndices(), 3u);
  ASSERT_NE(indices->Buffer(), nullptr);
  EXPECT_EQ(static_cast<unsigned short*>(indices->Buffer()->contents())[2], 3);
  auto* noIndices = static_cast<CMIndexBuffer*>(device->CreateIndexBuffer(3, nullptr));
  EXPECT_EQ(noIndices->Buffer(), nullptr);
  device->Delete(noIndices);
  for (IVertexBuffer* b : {static_cast<IVertexBuffer*>(buffer), static_cast<IVertexBuffer*>(fixed),
                           static_cast<IVertexBuffer*>(empty)})
    device->Delete(b);
  device->Delete(indices);
  old.reset();
  kept.reset();
  device->DeleteAllMultibuffers();
  EXPECT_EQ(device->MetalDevice()->ObjectCounts().buffers, 0);
}

TEST_F(CMVertexArrayTest, InterleavedAttributesShareABinding) {
  auto* a = device->CreateVertexBuffer(false, 4, 16, nullptr);
  auto* b = device->CreateVertexBuffer(false, 4, 8, nullptr);
  auto* five = device->CreateVertexBuffer(false, 5, 8, nullptr);
  auto* layout = static_cast<CMVertexArrayObject*>(device->CreateVertexArrayObject());
  EXPECT_EQ(layout->Attributes().size(), 31u);
  EXPECT_TRUE(layout->AddAttribute(a, 0, 2, EDataType::Float, false, 16, VertexOffset(0), 0));
  EXPECT_TRUE(layout->AddAttribute(a, 1, 2, EDataType::Float, false, 16, VertexOffset(8), 0));
  EXPECT_TRUE(layout->AddAttribute(b, 2, 4, EDataType::UnsignedByte, true, 8, VertexOffset(0), 0));
  EXPECT_FALSE(layout->AddAttribute(five, 3, 2, EDataType::Float, false, 8, VertexOffset(0), 0));
  EXPECT_FALSE(layout->AddAttribute(a, 31, 2, EDataType::Float, false, 16, VertexOffset(0), 0));
  EXPECT_FALSE(layout->AddAttribute(nullptr, 3, 2, EDataType::Float, false, 16, VertexOffset(0), 0));
  EXPECT_EQ(layout->EnabledMask(), 0b111u);
  EXPECT_TRUE(layout->Dirty());
  layout->EnableDisable();
  EXPECT_FALSE(layout->Dirty());
  const MTL::VertexDescriptor& descriptor = *layout->VertexDescriptor();
  EXPECT_EQ(descriptor.attributes[0].bufferIndex, 0u);
  EXPECT_EQ(descriptor.attributes[1].bufferIndex, 0u);
  EXPECT_EQ(descriptor.attributes[1].offset, 8u);
  EXPECT_EQ(descriptor.attributes[2].bufferIndex, 1u);
  EXPECT_EQ(descriptor.attributes[2].format, MTL::VertexFormat::UChar4Normalized);
  EXPECT_EQ(descriptor.layouts[0].stride, 16u);
  EXPECT_EQ(descriptor.layouts[1].stride, 8u);
  EXPECT_EQ(layout->UsedBufferMask(), 0b11u);

  layout->RemoveAttribute(2);
  layout->EnableDisable();
  EXPECT_EQ(layout->Bindings().size(), 1u);
  EXPECT_EQ(layout->UsedBufferMask(), 0b1u);
  device->Delete(layout);
  for (IVertexBuffer* buffer : {a, b, five}) device->Delete(buffer);
}

TEST_F(CMVertexArrayTest, AnAttributeIsReadFromTheStartOfItsRecord) {
  auto* a = device->CreateVertexBuffer(false, 4, 16, nullptr);
  auto* layout = static_cast<CMVertexArrayObject*>(device->CreateVertexArrayObject());
  EXPECT_TRUE(layout->AddAttribute(a, 0, 2, EDataType::Float, false, 16, VertexOffset(40), 0));
  layout->EnableDisable();
  ASSERT_EQ(layout->Bindings().size(), 1u);
  EXPECT_EQ(layout->Bindings().begin()->second.offset, 32u);
  EXPECT_EQ(layout->VertexDescriptor()->attributes[0].offset, 8u);
  device->Delete(layout);
  device->Delete(a);
}

TEST_F(CMVertexArrayTest, BindingsReachTheEncoderAndLinesStayThin) {
  auto* a = device->CreateVertexBuffer(false, 3, 8, nullptr);
  auto* none = device->CreateVertexBuffer(false, 0, 8, nullptr);
  auto* layout = static_cast<CMVertexArrayObject*>(device->CreateVertexArrayObject());
  layout->AddAttribute(a, 0, 2, EDataType::Float, false, 8, VertexOffset(0), 0);
  layout->EnableDisable();
  auto texture = device->MetalDevice()->newTexture(
      MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 2, 2, false));
  auto commandBuffer = device->MetalDevice()->newCommandQueue()->commandBuffer();
  MTL::RenderPassDescriptor pass;
  pass.colorAttachment.texture = texture;
  auto encoder = commandBuffer->renderCommandEncoder(pass);
  device->VertexArrayFactory().Set(*encoder, *layout);
  EXPECT_EQ(encoder->Calls().vertexBuffers, 1);
  EXPECT_FALSE(static_cast<CMVertexBuffer*>(none)->Set(*encoder, 0, 1));
  EXPECT_TRUE(static_cast<CMVertexBuffer*>(a)->Set(*encoder, 0, 1));
  encoder->endEncoding();
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();

  device->VertexArray()->LineWidth(3.0f);
  EXPECT_EQ(device->VertexArray()->LineWidth(), 1.0f);
  device->Delete(static_cast<IVertexArrayObject*>(nullptr));
  device->Delete(layout);
  device->Delete(a);
  device->Delete(none);
}

}  // namespace CMVertexArrayTests
}  // namespace QV::Graphics
