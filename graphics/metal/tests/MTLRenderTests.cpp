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

}  // namespace MTLRenderTests
}  // namespace QV::Graphics
