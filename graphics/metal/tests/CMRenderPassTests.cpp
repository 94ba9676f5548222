// Render passes, their pending state, the state caches and draws of translated programs on the GPU.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/metal/CMDevice.h"
#include "graphics/metal/CMShaderProgram.h"
#include "graphics/metal/CMTexture.h"
#include "graphics/metal/CMVertexArray.h"
#include "graphics/metal/tests/MetalTestDevice.h"

namespace QV::Graphics {
namespace CMRenderPassTests {

struct sPassSections {
  std::string header = {};
  std::string uniforms = {};
  std::string in = {};
  std::string out = {};
  std::string main = {};
};

// A quad whose positions go through the model-view-projection matrix, passing them on as vPosition.
const sPassSections kPassVertex{
    .header = "#version 150\nprecision highp float;\n",
    .uniforms = "uniform mat4 uModelViewProjectionMatrix;\n",
    .in = "// glBindAttribLocation 0 vaPosition\nin vec2 vaPosition;\n",
    .out = "out vec2 vPosition;\n",
    .main = "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
            "    vPosition = vaPosition;\n}\n"};

// Paints one colour.
const sPassSections kColorFragment{.header = "#version 150\nprecision mediump float;\nout vec4 fragColor;\n",
                                   .uniforms = "uniform vec4 uColor;\n",
                                   .in = "in vec2 vPosition;\n",
                                   .main = "\nvoid main()\n{\n    fragColor = uColor;\n}\n"};

// Halves the colour already in the attachment and adds uColor.
const sPassSections kFetchFragment{
    .header = "#version 150\n#extension GL_EXT_shader_framebuffer_fetch : require\nprecision mediump float;\n"
              "inout vec4 fragColor;\n",
    .uniforms = "uniform vec4 uColor;\n",
    .in = "in vec2 vPosition;\n",
    .main = "\nvoid main()\n{\n    fragColor = fragColor * 0.5 + uColor;\n}\n"};

const QV::Math::CMatrix4<float> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

using sPixel = std::array<int, 4>;

class CMRenderPassTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = std::make_unique<CMDevice>(&layer, true, IDevice::EColorFormat::RGBA8, 3,
                                        MetalTestSupport::ValidatingOptions());
    ASSERT_TRUE(device->Usable());
    device->Set();
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    buffer = device->CreateVertexBuffer(true, 4, 8, corners);
    quad = device->CreateVertexArrayObject();
    ASSERT_TRUE(quad->AddAttribute(buffer, 0, 2, EDataType::Float, false, 8, nullptr, 0));
  }
  void TearDown() override {
    if (device->CommandBuffer()) EndFrame();
    for (IShaderProgram* program : programs) device->Delete(program);
    for (ITexture2D* texture : textures) device->Delete(texture);
    device->Delete(quad);
    device->Delete(buffer);
    device.reset();
  }

  CMShaderProgram* Make(const sPassSections& vertex, const sPassSections& fragment) {
    auto source = [this](const sPassSections& sections) {
      std::unique_ptr<IShaderSource> made(device->CreateShaderSource());
      made->Header() << sections.header;
      made->Uniforms() << sections.uniforms;
      made->In() << sections.in;
      made->Out() << sections.out;
      made->Main() << sections.main;
      return made;
    };
    auto v = source(vertex);
    auto f = source(fragment);
    auto* program = static_cast<CMShaderProgram*>(device->CreateShaderProgram(*v, *f));
    programs.push_back(program);
    EXPECT_NE(program->VertexFunction(), nullptr);
    EXPECT_NE(program->FragmentFunction(), nullptr);
    program->UniformMatrix4f("uModelViewProjectionMatrix", kIdentity);
    return program;
  }
  CMTexture2D* Target(int width, int height, EPixelFormat format = EPixelFormat::RGBA8) {
    auto* texture = static_cast<CMTexture2D*>(
        device->Texture()->CreateTexture2D(width, height, format, false, EStorageMode::Shared));
    textures.push_back(texture);
    return texture;
  }
  void BeginFrame() {
    device->MultibufferingStart();
    device->BeginRendering();
  }
  void EndFrame() {
    device->MultibufferingEnd();
    device->EndRendering(true);
  }
  void Pass(CMTexture2D* target, QV::Math::CVector4<float> clear = {0, 0, 0, 1}) {
    sRenderPassDescriptor pass;
    pass.colorTexture = target;
    pass.clearColorAttachment = true;
    pass.clearColor = clear;
    device->BeginRenderPass(pass);
  }
  const MTL::EncoderCalls& Calls() const { return device->RenderEncoder()->Calls(); }
  static std::vector<std::uint8_t> Pixels(CMTexture2D* texture) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(texture->Width() * texture->Height() * 4));
    texture->Texture()->getBytes(bytes.data(), static_cast<std::uint64_t>(texture->Width()) * 4,
                                 {{0, 0, 0}, {std::uint64_t(texture->Width()), std::uint64_t(texture->Height()), 1}},
                                 0);
    return bytes;
  }
  // The pixel at (x, y), row 0 at the top of the texture as the interface stores it.
  static sPixel At(const std::vector<std::uint8_t>& bytes, int width, int x, int y) {
    const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
  }
  static void ExpectNear(const sPixel& actual, const sPixel& expected, const std::string& where) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[static_cast<std::size_t>(c)], expected[static_cast<std::size_t>(c)], 1)
        << where << " channel " << c;
  }

  MetalTestSupport::CValidationWatch watch;
  MTL::Layer layer;
  std::unique_ptr<CMDevice> device;
  IVertexBuffer* buffer = nullptr;
  IVertexArrayObject* quad = nullptr;
  std::vector<IShaderProgram*> programs;
  std::vector<ITexture2D*> textures;
};

TEST_F(CMRenderPassTest, AQuadInTheLowerLeftQuarterLandsInTheBottomRowsOfTheTexture) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  program->Uniform4f("uColor", {1.0f, 0.5f, 0.0f, 1.0f});
  CMTexture2D* target = Target(64, 32);
  BeginFrame();
  Pass(target);
  device->Viewport({0, 0, 32, 16});
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().lastViewport.originY, 16.0);
  EndFrame();
  const auto pixels = Pixels(target);
  for (auto [x, y] : {std::pair{0, 31}, std::pair{31, 16}, std::pair{5, 20}})
    ExpectNear(At(pixels, 64, x, y), {255, 128, 0, 255}, "inside " + std::to_string(x) + "," + std::to_string(y));
  for (auto [x, y] : {std::pair{0, 15}, std::pair{32, 31}, std::pair{63, 0}, std::pair{40, 20}})
    ExpectNear(At(pixels, 64, x, y), {0, 0, 0, 255}, "outside " + std::to_string(x) + "," + std::to_string(y));
}

TEST_F(CMRenderPassTest, AnUpperTriangleStaysUpAndTheScissorCutsItsRectangle) {
  // A triangle in the top half of the clip space (y up) and a scissor around the left half.
  const float triangle[] = {-1, 0, 1, 0, -1, 1};
  IVertexBuffer* upper = device->CreateVertexBuffer(true, 3, 8, triangle);
  IVertexArrayObject* vertices = device->CreateVertexArrayObject();
  ASSERT_TRUE(vertices->AddAttribute(upper, 0, 2, EDataType::Float, false, 8, nullptr, 0));
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  program->Uniform4f("uColor", {0.0f, 1.0f, 0.0f, 1.0f});
  CMTexture2D* target = Target(32, 32);
  BeginFrame();
  Pass(target);
  device->ScissorRect({0, 0, 16, 32});
  device->Draw(program, vertices, EMode::Triangles);
  EXPECT_EQ(Calls().scissorRects, 1);
  EndFrame();
  const auto pixels = Pixels(target);
  ExpectNear(At(pixels, 32, 1, 1), {0, 255, 0, 255}, "top left");
  ExpectNear(At(pixels, 32, 1, 30), {0, 0, 0, 255}, "bottom left");
  ExpectNear(At(pixels, 32, 20, 1), {0, 0, 0, 255}, "top right, cut by the scissor");
  device->Delete(vertices);
  device->Delete(upper);
}

TEST_F(CMRenderPassTest, BlendingMixesTheColourWithTheCleared) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  sBlending blending;
  blending.enable = true;
  blending.sourceRGB = EBlendFunctionSeparateSource::SrcAlpha;
  blending.destinationRGB = EBlendFunctionSeparateDestination::OneMinusSrcAlpha;
  blending.sourceAlpha = EBlendFunctionSeparateSource::One;
  blending.destinationAlpha = EBlendFunctionSeparateDestination::OneMinusSrcAlpha;
  program->Blending(blending);
  program->Uniform4f("uColor", {1.0f, 0.0f, 0.0f, 0.5f});
  CMTexture2D* target = Target(8, 8);
  BeginFrame();
  Pass(target, {0.0f, 0.0f, 1.0f, 1.0f});
  device->Draw(program, quad, EMode::TriangleStrip);
  EndFrame();
  // Colour: 0.5 red over 0.5 of the blue; alpha: 0.5 + 0.5 * 1.
  ExpectNear(At(Pixels(target), 8, 3, 3), {128, 0, 128, 255}, "blended");
}

TEST_F(CMRenderPassTest, AColourMaskKeepsTheMaskedChannels) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  sColorMask mask;
  mask.green = false;
  program->ColorMask(mask);
  program->Uniform4f("uColor", {1.0f, 1.0f, 1.0f, 1.0f});
  CMTexture2D* target = Target(4, 4);
  BeginFrame();
  Pass(target, {0.0f, 0.25f, 0.0f, 1.0f});
  device->Draw(program, quad, EMode::TriangleStrip);
  EndFrame();
  ExpectNear(At(Pixels(target), 4, 2, 2), {255, 64, 255, 255}, "green kept");
}

TEST_F(CMRenderPassTest, AFragmentStageThatReadsTheAttachmentSeesWhatIsThere) {
  CMShaderProgram* program = Make(kPassVertex, kFetchFragment);
  program->Uniform4f("uColor", {0.0f, 0.25f, 0.0f, 0.0f});
  CMTexture2D* target = Target(8, 8);
  BeginFrame();
  Pass(target, {0.8f, 0.0f, 0.4f, 1.0f});
  device->Draw(program, quad, EMode::TriangleStrip);
  // The second draw reads what the first wrote.
  device->Draw(program, quad, EMode::TriangleStrip);
  EndFrame();
  // Red 0.8 -> 0.4 -> 0.2; green 0 -> 0.25 -> 0.375; blue 0.4 -> 0.2 -> 0.1; alpha 1 -> 0.5 -> 0.25.
  ExpectNear(At(Pixels(target), 8, 4, 4), {51, 96, 26, 64}, "read twice");
}

TEST_F(CMRenderPassTest, AFullTargetViewportIsNotSentAndAHalfOneIsFlipped) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  program->Uniform4f("uColor", {1, 1, 1, 1});
  CMTexture2D* target = Target(512, 256);
  BeginFrame();
  Pass(target);
  device->Viewport({0, 0, 512, 256});
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().viewports, 0);
  device->Viewport({0, 0, 256, 128});
  device->Draw(program, quad, EMode::TriangleStrip);
  ASSERT_EQ(Calls().viewports, 1);
  const auto& viewport = Calls().lastViewport;
  EXPECT_EQ(viewport.originX, 0.0);
  EXPECT_EQ(viewport.originY, 128.0);
  EXPECT_EQ(viewport.width, 256.0);
  EXPECT_EQ(viewport.height, 128.0);
  EXPECT_EQ(viewport.znear, 0.0);
  EXPECT_EQ(viewport.zfar, 1.0);
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().viewports, 1) << "an unchanged viewport is not sent again";
  EXPECT_EQ(device->Viewport().z, 256);
}

TEST_F(CMRenderPassTest, TheScissorRectangleIsFlippedOnceAndNegativeSidesCountAsZero) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  CMTexture2D* target = Target(100, 100);
  BeginFrame();
  Pass(target);
  device->ScissorRect({10, 20, 30, 40});
  device->Draw(program, quad, EMode::TriangleStrip);
  device->Draw(program, quad, EMode::TriangleStrip);
  ASSERT_EQ(Calls().scissorRects, 1);
  EXPECT_EQ(Calls().lastScissorRect.x, 10u);
  EXPECT_EQ(Calls().lastScissorRect.y, 40u);
  EXPECT_EQ(Calls().lastScissorRect.width, 30u);
  EXPECT_EQ(Calls().lastScissorRect.height, 40u);
  device->ScissorRect({-5, 200, 10, 10});
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().lastScissorRect.x, 0u);
  EXPECT_EQ(Calls().lastScissorRect.y, 0u);
}

TEST_F(CMRenderPassTest, ThePipelineStateIsSetOnceAndFoundAgainInALaterPass) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  CMTexture2D* first = Target(16, 16);
  CMTexture2D* second = Target(16, 16);
  CMTexture2D* wide = Target(16, 16, EPixelFormat::RGBA16F);
  BeginFrame();
  Pass(first);
  device->Draw(program, quad, EMode::TriangleStrip);
  const int bytesOfTheFirstDraw = Calls().bytes;
  EXPECT_EQ(bytesOfTheFirstDraw, 2) << "both uniform blocks go with a new pipeline state";
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().renderPipelineStates, 1);
  EXPECT_EQ(Calls().bytes, bytesOfTheFirstDraw) << "unchanged blocks are not sent again";
  EXPECT_EQ(Calls().draws, 2);
  const auto state = device->CurrentRenderPipelineState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(device->RenderPipelineStateCache().Size(), 1u);
  Pass(second);
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(device->CurrentRenderPipelineState(), state) << "the cache answers the same state";
  EXPECT_EQ(device->RenderPipelineStateCache().Size(), 1u);
  Pass(wide);
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_NE(device->CurrentRenderPipelineState(), state);
  EXPECT_EQ(device->RenderPipelineStateCache().Size(), 2u);
  EndFrame();
}

TEST_F(CMRenderPassTest, DeletingAProgramQueuesItsStatesInTheCurrentSlot) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  CMShaderProgram* other = Make(kPassVertex, kColorFragment);
  CMTexture2D* target = Target(8, 8);
  BeginFrame();
  Pass(target);
  device->Draw(program, quad, EMode::TriangleStrip);
  device->Draw(other, quad, EMode::TriangleStrip);
  EndFrame();
  ASSERT_EQ(device->RenderPipelineStateCache().Size(), 2u);
  const int slot = device->CurrentMultibuffer();
  programs.erase(programs.begin());
  device->Delete(program);
  EXPECT_EQ(device->RenderPipelineStateCache().Size(), 1u);
  EXPECT_EQ(device->RenderPipelineStatesToDelete(slot), 1u);
  for (int frame = 0; frame < 3; ++frame) {
    BeginFrame();
    EndFrame();
  }
  EXPECT_EQ(device->RenderPipelineStatesToDelete(slot), 0u);
}

TEST_F(CMRenderPassTest, DrawsWithoutAProgramARenderPassOrARangeAreSkipped) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  CMTexture2D* target = Target(8, 8);
  BeginFrame();
  device->Draw(program, quad, EMode::TriangleStrip);  // no pass yet
  Pass(target);
  device->Draw(nullptr, quad, EMode::TriangleStrip);
  device->Draw(program, nullptr, EMode::TriangleStrip);
  device->Draw(program, quad, EMode::TriangleStrip, -1, 3);
  device->Draw(program, quad, EMode::TriangleStrip, 0, 0);
  device->DrawInstanced(program, quad, EMode::TriangleStrip, 0);
  EXPECT_EQ(Calls().draws, 0);
  device->Draw(program, quad, EMode::TriangleStrip, 1, 3);
  device->DrawInstanced(program, quad, EMode::TriangleStrip, 0, 4, 2);
  EXPECT_EQ(Calls().draws, 2);
  EndFrame();
}

TEST_F(CMRenderPassTest, IndexedDrawsReadTheIndexBufferAndRefuseARangeBeyondIt) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  program->Uniform4f("uColor", {0.0f, 0.0f, 1.0f, 1.0f});
  const unsigned short lowerRight[] = {0, 1, 3};
  IIndexBuffer* indices = device->CreateIndexBuffer(3, lowerRight);
  quad->AddIndexBuffer(indices);
  CMTexture2D* target = Target(16, 16);
  BeginFrame();
  Pass(target);
  device->Draw(program, quad, EMode::Triangles, 1, 3);
  EXPECT_EQ(Calls().draws, 0) << "indices 1 to 3 of 3";
  device->Draw(program, quad, EMode::Triangles);
  EXPECT_EQ(Calls().draws, 1);
  EndFrame();
  const auto pixels = Pixels(target);
  ExpectNear(At(pixels, 16, 14, 14), {0, 0, 255, 255}, "lower right");
  ExpectNear(At(pixels, 16, 1, 1), {0, 0, 0, 255}, "upper left");
  quad->AddIndexBuffer(nullptr);
  device->Delete(indices);
}

TEST_F(CMRenderPassTest, ABoundTextureIsSampledByEveryDrawOfThePassAndABindOutsideIsDropped) {
  const sPassSections tapFragment{
      .header = "#version 150\nprecision mediump float;\nout vec4 fragColor;\n",
      .uniforms = "uniform lowp sampler2D img3;\n",
      .in = "in vec2 vPosition;\n",
      .main = "\nvoid main()\n{\n    fragColor = " + device->FragmentShaderTextureCall("3") +
              "vPosition * 0.5 + 0.5);\n}\n"};
  CMShaderProgram* program = Make(kPassVertex, tapFragment);
  CMTexture2D* source = Target(1, 1);
  const std::uint8_t texel[] = {10, 20, 30, 255};
  source->Set(device.get(), 0, 0, 1, 1, 0, 1, texel);
  CMTexture2D* target = Target(8, 8);
  const CTextureTemplate sampling(ETextureMinMagFilter::Nearest, ETextureMinMagFilter::Nearest,
                                  ETextureMipFilter::None, ETextureWrap::ClampToEdge, ETextureWrap::ClampToEdge);
  BeginFrame();
  device->Bind(3, source, sampling, ETextureUnitType::Fragment);  // no pass: dropped
  Pass(target);
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().textures, 0) << "the draw lacks its texture";
  device->Bind(3, source, sampling, ETextureUnitType::Fragment);
  device->Draw(program, quad, EMode::TriangleStrip);
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().textures, 1) << "bound again at each draw, sent once";
  EndFrame();
  ExpectNear(At(Pixels(target), 8, 4, 4), {10, 20, 30, 255}, "sampled");
}

TEST_F(CMRenderPassTest, ABufferIndexTheNextDrawDoesNotUseIsUnbound) {
  // Two inputs from two buffers: vertex buffers 0 and 1, the uniform block at buffer 2.
  sPassSections twoInputs = kPassVertex;
  twoInputs.in += "// glBindAttribLocation 1 vaShift\nin vec2 vaShift;\n";
  twoInputs.main = "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition + vaShift, 0.0, 1.0);\n"
                   "    vPosition = vaPosition;\n}\n";
  CMShaderProgram* shifted = Make(twoInputs, kColorFragment);
  CMShaderProgram* plain = Make(kPassVertex, kColorFragment);
  EXPECT_EQ(shifted->VertexBufferMask(), 0b100u);
  EXPECT_EQ(plain->VertexBufferMask(), 0b10u);
  const float zero[] = {0, 0, 0, 0, 0, 0, 0, 0};
  IVertexBuffer* shifts = device->CreateVertexBuffer(true, 4, 8, zero);
  IVertexArrayObject* vertices = device->CreateVertexArrayObject();
  ASSERT_TRUE(vertices->AddAttribute(buffer, 0, 2, EDataType::Float, false, 8, nullptr, 0));
  ASSERT_TRUE(vertices->AddAttribute(shifts, 1, 2, EDataType::Float, false, 8, nullptr, 0));
  CMTexture2D* target = Target(8, 8);
  BeginFrame();
  Pass(target);
  device->Draw(shifted, vertices, EMode::TriangleStrip);
  EXPECT_EQ(device->VertexBufferMask(), 0b111u);
  EXPECT_EQ(Calls().vertexBuffers, 2);
  device->Draw(plain, quad, EMode::TriangleStrip);
  EXPECT_EQ(device->VertexBufferMask(), 0b11u);
  EXPECT_EQ(Calls().vertexBuffers, 4) << "the quad's buffer and the unbinding of index 2";
  EXPECT_EQ(Calls().draws, 2);
  EndFrame();
  device->Delete(vertices);
  device->Delete(shifts);
}

TEST_F(CMRenderPassTest, ADepthTestSetsOneStateFromTheCache) {
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  CMTexture2D* target = Target(8, 8);
  BeginFrame();
  Pass(target);
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().depthStencilStates, 0) << "a pass that never tests depth sets no state";
  device->DepthTest({true, true, EDepthFunction::LEqual});
  device->Draw(program, quad, EMode::TriangleStrip);
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(Calls().depthStencilStates, 1);
  EXPECT_EQ(device->DepthStencilStateCache().Size(), 1u);
  Pass(target);
  EXPECT_EQ(device->DepthTest(), (sDepthTestDescriptor{false, false, EDepthFunction::Always}));
  device->DepthTest({true, true, EDepthFunction::LEqual});
  device->Draw(program, quad, EMode::TriangleStrip);
  EXPECT_EQ(device->DepthStencilStateCache().Size(), 1u);
  EndFrame();
}

TEST_F(CMRenderPassTest, CullingFollowsTheWindingWithYUp) {
  // Counter-clockwise with y up: a front face.
  const float triangle[] = {-1, -1, 1, -1, -1, 1};
  IVertexBuffer* front = device->CreateVertexBuffer(true, 3, 8, triangle);
  IVertexArrayObject* vertices = device->CreateVertexArrayObject();
  ASSERT_TRUE(vertices->AddAttribute(front, 0, 2, EDataType::Float, false, 8, nullptr, 0));
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  program->Uniform4f("uColor", {1, 1, 1, 1});
  CMTexture2D* culled = Target(8, 8);
  CMTexture2D* kept = Target(8, 8);
  BeginFrame();
  Pass(culled);
  device->CullFace(ECullFace::Front);
  device->Draw(program, vertices, EMode::Triangles);
  EXPECT_EQ(Calls().cullModes, 1);
  Pass(kept);
  EXPECT_EQ(device->CullFace(), ECullFace::None);
  device->CullFace(ECullFace::Back);
  device->Draw(program, vertices, EMode::Triangles);
  EndFrame();
  ExpectNear(At(Pixels(culled), 8, 1, 6), {0, 0, 0, 255}, "front face culled");
  ExpectNear(At(Pixels(kept), 8, 1, 6), {255, 255, 255, 255}, "front face kept");
  device->Delete(vertices);
  device->Delete(front);
}

TEST_F(CMRenderPassTest, APassMarksItsTargetAsWrittenInTheFrame) {
  CMTexture2D* target = Target(4, 4);
  for (int frame = 0; frame <= 10; ++frame) {
    BeginFrame();
    if (frame == 10) Pass(target);
    EndFrame();
  }
  EXPECT_EQ(target->LastWrittenFrame(), 10);
  EXPECT_FALSE(target->Synchronized());
  for (int frame = 11; frame <= 13; ++frame) {
    BeginFrame();
    EXPECT_EQ(device->ResourceNotBeingWrittenTo(target), frame == 13) << frame;
    EndFrame();
  }
}

TEST_F(CMRenderPassTest, PreparingATextureForReadingEndsThePassAndArmsItsWait) {
  CMTexture2D* target = Target(4, 4);
  BeginFrame();
  Pass(target);
  device->PrepareTextureForReading(target);
  EXPECT_EQ(device->RenderEncoder(), nullptr);
  EXPECT_TRUE(target->Synchronized());
  EXPECT_TRUE(target->ReadBackPending());
  device->PrepareTextureForReading(target);
  EXPECT_TRUE(target->Synchronized());
  EndFrame();
  target->SemaphoreWait();
  EXPECT_FALSE(target->ReadBackPending());
}

TEST_F(CMRenderPassTest, APresentationPassDrawsIntoTheLayersNextDrawable) {
  layer.drawableSize = {16, 8};
  CMShaderProgram* program = Make(kPassVertex, kColorFragment);
  program->Uniform4f("uColor", {1, 0, 0, 1});
  BeginFrame();
  ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(true, {0, 0, 1, 1}));
  device->Draw(program, quad, EMode::TriangleStrip);
  device->Present();
  EndFrame();
  auto presented = layer.PresentedTexture();
  ASSERT_NE(presented, nullptr);
  std::vector<std::uint8_t> bytes(16 * 8 * 4);
  presented->getBytes(bytes.data(), 16 * 4, {{0, 0, 0}, {16, 8, 1}}, 0);
  // The layer's drawables are blue first.
  ExpectNear(At(bytes, 16, 3, 3), {0, 0, 255, 255}, "red in a blue-first texture");

  MTL::Layer empty;
  CMDevice unlayered(nullptr, true, IDevice::EColorFormat::RGBA8, 1, MetalTestSupport::ValidatingOptions());
  unlayered.BeginRendering();
  EXPECT_FALSE(unlayered.BeginPresentationFramebufferRenderPass(true, {0, 0, 0, 1}));
  unlayered.EndRendering(true);
  device->Set();
}

}  // namespace CMRenderPassTests
}  // namespace QV::Graphics
