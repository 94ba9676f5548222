// Render pipelines and draws of the GPU interface on Vulkan.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/metal/mtl/MTL.h"
#include "graphics/metal/tests/MTLShaderTexts.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace MTLRenderTests {

// A position at attribute 0 and a colour from a uniform block at fragment buffer 0.
std::string RenderText() {
  return MTLShaderTexts::Prelude(true) +
         "\nstruct sVertexIn\n{\n    vec2 aPosition [[attribute(0)]];\n};\n"
         "\nstruct sVertexOut\n{\n    vec4 gl_Position [[position]];\n};\n"
         "\nstruct sfUniforms0\n{\n    vec4 uColor;\n};\n"
         "\nvertex sVertexOut vsMain(\n    sVertexIn vertexIn [[stage_in]])\n{\n"
         "    sVertexOut vertexOut;\n    vertexOut.gl_Position = vec4(vertexIn.aPosition, 0.0, 1.0);\n"
         "    return vertexOut;\n}\n"
         "\nfragment vec4 fsMain(\n    const sVertexOut vertexIn [[stage_in]],\n"
         "    constant sfUniforms0& fUniforms0 [[buffer(0)]])\n{\n    return fUniforms0.uColor;\n}\n";
}

class MTLRenderTest : public MetalTestSupport::MetalInterfaceTest {
protected:
  void SetUp() override {
    MetalInterfaceTest::SetUp();
    std::string error;
    library = device->newLibraryWithSource(RenderText(), &error);
    ASSERT_NE(library, nullptr) << error;
    descriptor.vertexFunction = library->newFunctionWithName("vsMain");
    descriptor.fragmentFunction = library->newFunctionWithName("fsMain");
    descriptor.vertexDescriptor.attributes[0] = {MTL::VertexFormat::Float2, 0, 0};
    descriptor.vertexDescriptor.layouts[0].stride = 8;
    descriptor.colorAttachment.pixelFormat = MTL::PixelFormat::RGBA8Unorm;
  }
  void TearDown() override {
    library.reset();
    descriptor = {};
    MetalInterfaceTest::TearDown();
  }

  // Clears an 8 by 8 texture to grey, runs draw on the pass, and answers the texel at (4, 4).
  template <typename TDraw>
  std::vector<std::uint8_t> Render(TDraw draw) {
    auto target = device->newTexture(
        MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 8, 8, false));
    MTL::RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    pass.colorAttachment.clear = true;
    pass.colorAttachment.clearColor[0] = pass.colorAttachment.clearColor[1] = pass.colorAttachment.clearColor[2] = 0.5;
    pass.colorAttachment.clearColor[3] = 1.0;
    auto commands = queue->commandBuffer();
    auto encoder = commands->renderCommandEncoder(pass);
    draw(*encoder);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    std::vector<std::uint8_t> texel(4);
    target->getBytes(texel.data(), 4, {{4, 4, 0}, {1, 1, 1}}, 0);
    return texel;
  }

  std::shared_ptr<MTL::Library> library;
  MTL::RenderPipelineDescriptor descriptor;
};

TEST_F(MTLRenderTest, APipelineIsMadeFromTwoFunctionsAndAVertexDescriptor) {
  std::string error = "stale";
  auto state = device->newRenderPipelineState(descriptor, &error);
  ASSERT_NE(state, nullptr) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(state->descriptor(), descriptor);
}

TEST_F(MTLRenderTest, APipelineIsRefusedWithTheReason) {
  struct sCase {
    const char* what;
    void (*change)(MTL::RenderPipelineDescriptor&);
    const char* reason;
  };
  const sCase cases[] = {
      {"no vertex function", [](MTL::RenderPipelineDescriptor& d) { d.vertexFunction.reset(); }, "vertex function"},
      {"fragment as vertex", [](MTL::RenderPipelineDescriptor& d) { d.vertexFunction = d.fragmentFunction; },
       "vertex function"},
      {"no fragment function", [](MTL::RenderPipelineDescriptor& d) { d.fragmentFunction.reset(); },
       "fragment function"},
      {"undescribed input",
       [](MTL::RenderPipelineDescriptor& d) { d.vertexDescriptor.attributes[0].format = MTL::VertexFormat::Invalid; },
       "attribute 0"},
  };
  for (const auto& test : cases) {
    MTL::RenderPipelineDescriptor changed = descriptor;
    test.change(changed);
    std::string error;
    EXPECT_EQ(device->newRenderPipelineState(changed, &error), nullptr) << test.what;
    EXPECT_NE(error.find(test.reason), std::string::npos) << test.what << ": " << error;
  }
}

TEST_F(MTLRenderTest, DescriptorsBuiltApartAreEqualAndHashAlike) {
  MTL::RenderPipelineDescriptor other;
  other.vertexFunction = library->newFunctionWithName("vsMain");
  other.fragmentFunction = library->newFunctionWithName("fsMain");
  other.vertexDescriptor.attributes[0] = {MTL::VertexFormat::Float2, 0, 0};
  other.vertexDescriptor.layouts[0].stride = 8;
  other.colorAttachment.pixelFormat = MTL::PixelFormat::RGBA8Unorm;
  EXPECT_EQ(other, descriptor);
  EXPECT_EQ(other.hash(), descriptor.hash());
  other.colorAttachment.writeMask = MTL::ColorWriteMaskRed;
  EXPECT_FALSE(other == descriptor);
  other = descriptor;
  other.vertexDescriptor.layouts[0].stride = 16;
  EXPECT_FALSE(other == descriptor);

  MTL::DepthStencilDescriptor depth, same;
  depth.depthWriteEnabled = same.depthWriteEnabled = true;
  EXPECT_EQ(depth, same);
  EXPECT_EQ(depth.hash(), same.hash());
  same.depthCompareFunction = MTL::CompareFunction::Less;
  EXPECT_NE(depth.hash(), same.hash());
}

TEST_F(MTLRenderTest, ADrawPaintsWithItsInlineBytes) {
  auto state = device->newRenderPipelineState(descriptor, nullptr);
  ASSERT_NE(state, nullptr);
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  auto vertices = device->newBuffer(corners, sizeof(corners));
  const float color[] = {0.0f, 1.0f, 0.0f, 1.0f};
  const auto texel = Render([&](MTL::RenderCommandEncoder& encoder) {
    encoder.setRenderPipelineState(state);
    encoder.setVertexBuffer(vertices, 0, 0);
    encoder.setFragmentBytes(color, sizeof(color), 0);
    encoder.drawPrimitives(MTL::PrimitiveType::TriangleStrip, 0, 4, 1);
  });
  EXPECT_EQ(texel, (std::vector<std::uint8_t>{0, 255, 0, 255}));
}

TEST_F(MTLRenderTest, DrawsLackingABindingOrBeyondTheirIndicesAreLeftOut) {
  auto state = device->newRenderPipelineState(descriptor, nullptr);
  ASSERT_NE(state, nullptr);
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  auto vertices = device->newBuffer(corners, sizeof(corners));
  const std::uint16_t indices[] = {0, 1, 2};
  auto indexBuffer = device->newBuffer(indices, sizeof(indices));
  const float color[] = {1.0f, 0.0f, 0.0f, 1.0f};
  int draws = 0;
  const auto texel = Render([&](MTL::RenderCommandEncoder& encoder) {
    encoder.drawPrimitives(MTL::PrimitiveType::TriangleStrip, 0, 4, 1);  // no pipeline
    encoder.setRenderPipelineState(state);
    encoder.setVertexBuffer(vertices, 0, 0);
    encoder.drawPrimitives(MTL::PrimitiveType::TriangleStrip, 0, 4, 1);  // no fragment bytes
    encoder.setFragmentBytes(color, sizeof(color), 0);
    encoder.setVertexBuffer(nullptr, 0, 0);
    encoder.drawPrimitives(MTL::PrimitiveType::TriangleStrip, 0, 4, 1);  // no vertex buffer
    encoder.setVertexBuffer(vertices, 0, 0);
    encoder.drawIndexedPrimitives(MTL::PrimitiveType::Triangle, 6, MTL::IndexType::UInt16, indexBuffer, 0, 1);
    encoder.drawIndexedPrimitives(MTL::PrimitiveType::Triangle, 3, MTL::IndexType::UInt16, indexBuffer, 1, 1);
    draws = encoder.Calls().draws;
  });
  EXPECT_EQ(draws, 5);
  EXPECT_EQ(texel, (std::vector<std::uint8_t>{128, 128, 128, 255})) << "nothing drawn";
}

// A fragment function that adds its colour to what the attachment holds at its pixel.
std::string AddingToAttachmentText() {
  std::string text = RenderText();
  const std::string reads = "    constant sfUniforms0& fUniforms0 [[buffer(0)]])\n{\n    return fUniforms0.uColor;\n}\n";
  text.replace(text.find(reads), reads.size(),
               "    constant sfUniforms0& fUniforms0 [[buffer(0)]],\n    vec4 fragColor [[color(0)]])\n{\n"
               "    return fragColor + fUniforms0.uColor;\n}\n");
  return text;
}

// Each draw that reads the attachment sees what every earlier draw wrote at its pixels, whether the draws
// before it covered the same part of the attachment, another part or all of it (through the viewport or
// the scissor rectangle).
TEST_F(MTLRenderTest, DrawsReadingTheAttachmentSeeEveryEarlierDrawInTheirPart) {
  std::string error;
  auto adding = device->newLibraryWithSource(AddingToAttachmentText(), &error);
  ASSERT_NE(adding, nullptr) << error;
  MTL::RenderPipelineDescriptor readingDescriptor = descriptor;
  readingDescriptor.vertexFunction = adding->newFunctionWithName("vsMain");
  readingDescriptor.fragmentFunction = adding->newFunctionWithName("fsMain");
  auto reading = device->newRenderPipelineState(readingDescriptor, &error);
  ASSERT_NE(reading, nullptr) << error;
  auto painting = device->newRenderPipelineState(descriptor, &error);
  ASSERT_NE(painting, nullptr) << error;
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  auto vertices = device->newBuffer(corners, sizeof(corners));
  auto target =
      device->newTexture(MTL::TextureDescriptor::texture2DDescriptor(MTL::PixelFormat::RGBA8Unorm, 8, 8, false));
  MTL::RenderPassDescriptor pass;
  pass.colorAttachment.texture = target;
  pass.colorAttachment.clear = true;  // to transparent black
  const float step[] = {32.0f / 255.0f, 0.0f, 0.0f, 0.0f};
  const float green[] = {0.0f, 64.0f / 255.0f, 0.0f, 0.0f};
  const MTL::Viewport whole{0, 0, 8, 8, 0, 1}, left{0, 0, 4, 8, 0, 1}, right{4, 0, 4, 8, 0, 1};
  auto commands = queue->commandBuffer();
  auto encoder = commands->renderCommandEncoder(pass);
  encoder->setVertexBuffer(vertices, 0, 0);
  auto draw = [&](const std::shared_ptr<MTL::RenderPipelineState>& state, const float* color) {
    encoder->setRenderPipelineState(state);
    encoder->setFragmentBytes(color, 4 * sizeof(float), 0);
    encoder->drawPrimitives(MTL::PrimitiveType::TriangleStrip, 0, 4, 1);
  };
  encoder->setViewport(left);
  draw(reading, step);  // left 32, right 0
  encoder->setViewport(whole);
  encoder->setScissorRect({4, 0, 4, 8});
  draw(reading, step);  // left 32, right 32
  encoder->setScissorRect({0, 0, 8, 8});
  draw(reading, step);  // left 64, right 64
  encoder->setViewport(left);
  draw(reading, step);  // left 96
  draw(reading, step);  // left 128
  encoder->setViewport(right);
  draw(painting, green);  // right: green 64, red 0
  draw(reading, step);  // right: red 32
  encoder->setViewport(whole);
  draw(reading, step);  // left red 160, right red 64
  encoder->endEncoding();
  commands->commit();
  commands->waitUntilCompleted();
  std::vector<std::uint8_t> texels(8 * 8 * 4);
  target->getBytes(texels.data(), 8 * 4, {{0, 0, 0}, {8, 8, 1}}, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t* texel = &texels[std::size_t(y * 8 + x) * 4];
      const std::vector<std::uint8_t> expected =
          x < 4 ? std::vector<std::uint8_t>{160, 0, 0, 0} : std::vector<std::uint8_t>{64, 64, 0, 0};
      EXPECT_EQ(std::vector<std::uint8_t>(texel, texel + 4), expected) << "at (" << x << ", " << y << ")";
    }
}

}  // namespace MTLRenderTests
}  // namespace QV::Graphics
