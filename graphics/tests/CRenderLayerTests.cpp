// The OpenGL device over its off-screen layer: the render context, the layer's drawing, presenting, and
// frames from the first pass to the presented pixels.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/CNotificationCenter.h"
#include "graphics/CTextureTemplate.h"
#include "graphics/gl/CDevice.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "graphics/platform/CommonRenderer.h"
#include "graphics/tests/DeviceDrawKit.h"
#include "testsupport/PixelBuffer.h"

namespace QV::Graphics {
namespace {

using QV::Foundation::CLogCapture;
using QV::Foundation::CMainQueue;
using QV::Foundation::CNotificationCenter;
using QV::Graphics::TestSupport::Byte;
using QV::Graphics::TestSupport::CDeviceDrawKit;
using QV::Graphics::TestSupport::Color;
using QV::Graphics::TestSupport::kNearestClamp;
using QV::Math::CIVector2;
using QV::Math::CIVector4;
using QV::Math::CVector4;
using QV::Testing::AllPixelsNear;
using QV::Testing::PixelBuffer;
using QV::Testing::RGBA8;

CommonRenderThreading& Threading() { return CommonRenderThreading::sharedInstance(); }

// The frames a layer presents.
class CFrameSink {
public:
  MacRenderLayer::Presenter Presenter() {
    return [this](std::shared_ptr<const sPresentedFrame> frame) {
      std::lock_guard lock(m_mutex);
      m_frames.push_back(std::move(frame));
      m_threads.push_back(std::this_thread::get_id());
    };
  }
  std::size_t Count() const {
    std::lock_guard lock(m_mutex);
    return m_frames.size();
  }
  PixelBuffer Frame(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    const sPresentedFrame& frame = *m_frames.at(index);
    return PixelBuffer::FromBytes(frame.width, frame.height, frame.pixels.data());
  }
  std::thread::id Thread(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    return m_threads.at(index);
  }

private:
  mutable std::mutex m_mutex;
  std::vector<std::shared_ptr<const sPresentedFrame>> m_frames;
  std::vector<std::thread::id> m_threads;
};

// Runs without a render queue (every block inline on the test's thread), as before the painting view makes
// the queue; the process's queue, if any, is put back afterwards.
class CRenderLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_savedQueue = Threading().rendererQueue();
    Threading().setRendererQueue(nullptr);
    CEGLHeadlessContext::ReleaseCurrent();
  }
  void TearDown() override {
    ThreadDictionary(nullptr);
    CEGLHeadlessContext::ReleaseCurrent();
    Threading().setRendererQueue(m_savedQueue);
  }

  static std::unique_ptr<MacRenderLayer> MakeLayer(double width, double height, double scale) {
    auto layer = std::make_unique<CommonRenderer::renderLayerClass>();
    layer->setBounds(sLayerRect{0.0, 0.0, width, height});
    layer->setContentsScale(scale);
    return layer;
  }
  static std::unique_ptr<CDevice> MakeDevice(CommonRenderLayer* layer,
                                             IDevice::EColorFormat format = IDevice::EColorFormat::RGBA8) {
    return std::unique_ptr<CDevice>(
        static_cast<CDevice*>(IDevice::Create(CommonRenderer::renderDeviceType(), layer, true, format, false, 3)));
  }

  std::shared_ptr<QV::Foundation::CDispatchQueue> m_savedQueue;
};

// The context ------------------------------------------------------------------------------------------

TEST_F(CRenderLayerTest, OnlyTheCoreProfileAPIIsOffered) {
  for (int api : {1, 3, 0}) {
    CLogCapture log;
    EXPECT_EQ(MacRenderContext::initWithAPI(api, nullptr), nullptr) << api;
    EXPECT_EQ(log.Count("is not offered"), 1);
  }
  auto context = MacRenderContext::initWithAPI(2, nullptr);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->API(), 2);
  EXPECT_EQ(context->contextLayer(), nullptr);
  EXPECT_EQ(context->internalPresentationFrameBuffer(), 0u);
  EXPECT_FALSE(context->presentRenderbufferAtTime(GL_RENDERBUFFER, 1.0));
  EXPECT_FALSE(context->presentRenderbufferAfterMinimumDuration(GL_RENDERBUFFER, 1.0));
  // A 3.2 core profile context, or a later core profile that contains it.
  ASSERT_TRUE(MacRenderContext::setCurrentContext(context.get()));
  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_GE(major * 10 + minor, 32);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST_F(CRenderLayerTest, TheCurrentContextIsPerThread) {
  auto first = MacRenderContext::initWithAPI(2, nullptr);
  auto second = MacRenderContext::initWithAPI(2, nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(MacRenderContext::currentContext(), nullptr);
  EXPECT_TRUE(MacRenderContext::setCurrentContext(first.get()));
  EXPECT_EQ(MacRenderContext::currentContext(), first.get());
  MacRenderContext* seenElsewhere = first.get();
  std::thread([&] { seenElsewhere = MacRenderContext::currentContext(); }).join();
  EXPECT_EQ(seenElsewhere, nullptr);
  EXPECT_TRUE(MacRenderContext::setCurrentContext(second.get()));
  EXPECT_EQ(MacRenderContext::currentContext(), second.get());
  EXPECT_TRUE(MacRenderContext::setCurrentContext(nullptr));
  EXPECT_EQ(MacRenderContext::currentContext(), nullptr);

  // A plain context is no render context.
  auto plain = CEGLHeadlessContext::Create();
  ASSERT_TRUE(plain && plain->MakeCurrent());
  EXPECT_EQ(MacRenderContext::currentContext(), nullptr);
  // Destroying a context leaves whatever is current as it was.
  second.reset();
  EXPECT_TRUE(plain->IsCurrent());
}

TEST_F(CRenderLayerTest, ADefaultRenderbufferIsMadeWhenTheLayerAsksForIt) {
  auto layer = MakeLayer(3, 2, 2);
  layer->setDrawableProperties({{kCommonGLDrawablePropertyCreateDefaultRenderBuffer, true}});
  auto context = MacRenderContext::initWithAPI(2, layer.get());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(layer->context(), context.get());
  EXPECT_EQ(context->contextLayer(), layer.get());
  EXPECT_TRUE(context->frameBufferWasCreated());
  EXPECT_NE(context->internalPresentationRenderBuffer(), 0u);
  EXPECT_NE(context->internalPresentationFrameBuffer(), 0u);
  EXPECT_TRUE(layer->canDrawInContext());
  // Presenting keeps the update mark of a context that made its own renderbuffer.
  EXPECT_TRUE(context->frameBufferNeedsUpdate());
  context.reset();
  EXPECT_EQ(layer->context(), nullptr);
}

// The device over a layer ----------------------------------------------------------------------------------

TEST_F(CRenderLayerTest, TheDeviceGivesItsLayerPropertiesAndAContext) {
  struct sCase {
    IDevice::EColorFormat format;
    const char* expected;
  };
  for (const sCase& c : {sCase{IDevice::EColorFormat::RGBA8, kCommonGLColorFormatRGBA8},
                         sCase{IDevice::EColorFormat::SRGBA8, kCommonGLColorFormatSRGBA8}}) {
    auto layer = MakeLayer(2, 2, 1);
    layer->setOpaque(false);
    auto device = MakeDevice(layer.get(), c.format);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(layer->isOpaque());
    const CDrawableProperties properties = layer->drawableProperties();
    EXPECT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties.at(kCommonGLDrawablePropertyRetainedBacking), CDrawableValue(false));
    EXPECT_EQ(properties.at(kCommonGLDrawablePropertyColorFormat), CDrawableValue(std::string(c.expected)));
    ASSERT_NE(device->Context(), nullptr);
    EXPECT_EQ(device->Context()->API(), 2);
    EXPECT_EQ(layer->context(), device->Context());
    EXPECT_EQ(MacRenderContext::currentContext(), device->Context());
    EXPECT_EQ(IDevice::Instance(), device.get());
    EXPECT_FALSE(device->PresentationFramebufferObjectExists());
    EXPECT_EQ(device->PresentationFramebufferDimensions(), CIVector2<int>(0, 0));
    device.reset();
    EXPECT_EQ(layer->context(), nullptr);
    EXPECT_EQ(IDevice::Instance(), nullptr);
    EXPECT_EQ(MacRenderContext::currentContext(), nullptr);
  }
}

TEST_F(CRenderLayerTest, TheSurfaceIsTheLayerBoundsTimesItsScale) {
  auto layer = MakeLayer(4, 3, 2);
  auto device = MakeDevice(layer.get());
  ASSERT_NE(device, nullptr);
  struct sCase {
    double width, height, scale;
    CIVector2<int> pixels;
  };
  const sCase cases[] = {
      {4, 3, 2, {8, 6}}, {3, 3, 1.5, {4, 4}}, {5, 2, 1, {5, 2}}, {2.9, 1.2, 1, {2, 1}},
  };
  for (const sCase& c : cases) {
    layer->setBounds(sLayerRect{0, 0, c.width, c.height});
    layer->setContentsScale(c.scale);
    device->RecreatePresentationFramebuffer();
    ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(true, Color(0, 0, 0, 255)));
    EXPECT_TRUE(device->PresentationFramebufferObjectExists());
    EXPECT_EQ(device->PresentationFramebufferDimensions(), c.pixels);
    EXPECT_EQ(device->Viewport(), CIVector4<int>(0, 0, c.pixels.x, c.pixels.y));
    EXPECT_EQ(LayerPixelSize(*layer), c.pixels);
  }
  // A change of bounds marks the context's framebuffer, but the surface is rebuilt only when asked.
  auto* context = static_cast<MacRenderContext*>(device->Context());
  device->Present();  // clears the mark
  EXPECT_FALSE(context->frameBufferNeedsUpdate());
  layer->setBounds(sLayerRect{0, 0, 7, 7});
  EXPECT_TRUE(context->frameBufferNeedsUpdate());
  ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(false, Color(0, 0, 0, 0)));
  EXPECT_EQ(device->PresentationFramebufferDimensions(), CIVector2<int>(2, 1));
  EXPECT_TRUE(context->frameBufferNeedsUpdate());
}

TEST_F(CRenderLayerTest, ALayerOfNoSizeHasNoSurface) {
  auto layer = MakeLayer(0, 3, 2);
  auto device = MakeDevice(layer.get());
  ASSERT_NE(device, nullptr);
  CLogCapture log;
  EXPECT_FALSE(device->BeginPresentationFramebufferRenderPass(true, Color(0, 0, 0, 0)));
  EXPECT_EQ(log.Count("no surface of 0 x 6 pixels"), 1);
  EXPECT_EQ(device->PresentationFramebufferDimensions(), CIVector2<int>(0, 0));
  EXPECT_FALSE(layer->canDrawInContext());
  std::uint8_t pixels[4] = {};
  EXPECT_FALSE(device->ReadColorBuffer(nullptr, 0, 0, 1, 1, pixels));
  EXPECT_FALSE(device->Error());
}

TEST_F(CRenderLayerTest, TheLayerDrawsOnlyWhileItsContextHasASurface) {
  auto layer = MakeLayer(2, 2, 1);
  CFrameSink sink;
  layer->setPresenter(sink.Presenter());
  auto device = MakeDevice(layer.get());
  ASSERT_NE(device, nullptr);
  auto* context = static_cast<MacRenderContext*>(device->Context());

  // Before the first pass into the surface.
  EXPECT_FALSE(layer->canDrawInContext());
  layer->setNeedsDisplay();
  layer->displayIfNeeded();
  EXPECT_FALSE(layer->needsDisplay());
  EXPECT_EQ(sink.Count(), 0u);
  EXPECT_EQ(layer->layerFrameBuffer(), 0u);

  ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(true, Color(1, 2, 3, 255)));
  EXPECT_TRUE(layer->canDrawInContext());
  device->Present();
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_TRUE(AllPixelsNear(sink.Frame(0), RGBA8{1, 2, 3, 255}));
  // Displaying again without a request draws nothing.
  layer->displayIfNeeded();
  EXPECT_EQ(sink.Count(), 1u);

  // Releasing the storage deletes the context's framebuffer: the layer declines again.
  const GLuint frameBuffer = context->internalPresentationFrameBuffer();
  EXPECT_TRUE(glIsFramebuffer(frameBuffer));
  EXPECT_TRUE(context->renderbufferStorage(GL_RENDERBUFFER, nullptr));
  EXPECT_EQ(context->internalPresentationFrameBuffer(), 0u);
  EXPECT_FALSE(glIsFramebuffer(frameBuffer));
  EXPECT_TRUE(context->frameBufferNeedsUpdate());
  EXPECT_FALSE(layer->canDrawInContext());
  layer->setNeedsDisplay();
  layer->displayIfNeeded();
  EXPECT_EQ(sink.Count(), 1u);

  // A rebuilt surface gets storage again.
  device->RecreatePresentationFramebuffer();
  ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(true, Color(4, 5, 6, 255)));
  EXPECT_TRUE(layer->canDrawInContext());
  device->Present();
  ASSERT_EQ(sink.Count(), 2u);
  EXPECT_TRUE(AllPixelsNear(sink.Frame(1), RGBA8{4, 5, 6, 255}));
  EXPECT_FALSE(device->Error());
}

TEST_F(CRenderLayerTest, ThreeMultibufferedFramesArePresentedExactly) {
  auto layer = MakeLayer(4, 3, 1);
  CFrameSink sink;
  layer->setPresenter(sink.Presenter());
  auto device = MakeDevice(layer.get());
  ASSERT_NE(device, nullptr);
  CDeviceDrawKit kit(*device);
  IShaderProgram* solid = kit.Solid();
  IShaderProgram* textured = kit.Textured();
  IVertexArrayObject* square = kit.UnitSquare();
  ITexture2D* picture = kit.Texture(4, 3);
  ASSERT_TRUE(solid && textured && square && picture);

  const RGBA8 colors[] = {{200, 10, 20, 255}, {30, 220, 40, 255}, {50, 60, 230, 255}};
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(device->MultibufferingStart(), frame);
    device->BeginRendering();
    // The picture: its colour, with a white bottom row.
    const RGBA8 c = colors[frame];
    kit.Pass(picture, Color(c.r, c.g, c.b, c.a));
    device->Viewport(CIVector4<int>(0, 0, 4, 1));
    kit.Fill(solid, square, Color(255, 255, 255, 255));
    // The surface shows the picture.
    ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(true, Color(0, 0, 0, 255)));
    device->Bind(0, picture, kNearestClamp, ETextureUnitType::Fragment);
    textured->UniformMatrix4f("uModelViewProjection", device->FullScreenQuadModelViewProjectionMatrix());
    device->Draw(textured, square, EMode::TriangleStrip);
    device->Present();
    device->MultibufferingEnd();
    device->EndRendering(false);

    ASSERT_EQ(sink.Count(), static_cast<std::size_t>(frame + 1));
    const PixelBuffer shown = sink.Frame(static_cast<std::size_t>(frame));
    ASSERT_EQ(shown.Width(), 4);
    ASSERT_EQ(shown.Height(), 3);
    const RGBA8 white{255, 255, 255, 255};
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(shown.At(x, y), y == 2 ? white : c) << frame << ": " << x << ", " << y;
    // The layer's drawing dropped the device's framebuffer binding.
    EXPECT_EQ(device->Framebuffer().BoundObject(), nullptr);
  }
  const auto& fences = device->FrameData().fences;
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_NE(fences[static_cast<std::size_t>(slot)].fence, nullptr);
    EXPECT_EQ(fences[static_cast<std::size_t>(slot)].frame, slot);
  }
  EXPECT_EQ(device->MultibufferingStart(), 0);
  EXPECT_TRUE(fences[0].completed);
  EXPECT_TRUE(device->ResourceNotBeingWrittenTo(0));

  // The surface reads back as blue, green, red, alpha.
  std::uint8_t bgra[4] = {};
  ASSERT_TRUE(device->ReadColorBuffer(nullptr, 1, 2, 1, 1, bgra));
  EXPECT_EQ(std::vector<std::uint8_t>(bgra, bgra + 4), (std::vector<std::uint8_t>{230, 60, 50, 255}));
  EXPECT_FALSE(device->ReadColorBuffer(nullptr, 0, 0, 5, 1, bgra));
  EXPECT_FALSE(device->Error());
}

TEST_F(CRenderLayerTest, TheLayerCopiesItsSurfaceAtItsOwnPixelSize) {
  auto layer = MakeLayer(2, 1, 2);
  CFrameSink sink;
  layer->setPresenter(sink.Presenter());
  auto device = MakeDevice(layer.get());
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(true, Color(9, 8, 7, 255)));
  // The device may leave the scissor test on; the copy is not clipped by it.
  device->ScissorRect(CIVector4<int>(0, 0, 1, 1));
  CDeviceDrawKit kit(*device);
  kit.Fill(kit.Solid(), kit.UnitSquare(), Color(255, 0, 0, 255));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  device->Present();
  EXPECT_EQ(layer->layerFrameBufferSize(), CIVector2<int>(4, 2));
  ASSERT_EQ(sink.Count(), 1u);
  const PixelBuffer shown = sink.Frame(0);
  ASSERT_EQ(shown.Width(), 4);
  ASSERT_EQ(shown.Height(), 2);
  EXPECT_EQ(shown.At(0, 1), (RGBA8{255, 0, 0, 255}));  // the bottom-left pixel the draw covered
  EXPECT_EQ(shown.At(0, 0), (RGBA8{9, 8, 7, 255}));
  EXPECT_EQ(shown.At(3, 1), (RGBA8{9, 8, 7, 255}));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(CRenderLayerTest, TheDeviceStopsObservingWhenItGoes) {
  auto& center = CNotificationCenter::DefaultCenter();
  const std::size_t before = center.NumberOfObservers();
  auto layer = MakeLayer(1, 1, 1);
  auto device = MakeDevice(layer.get());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(center.NumberOfObservers(), before + 1);
  device.reset();
  EXPECT_EQ(center.NumberOfObservers(), before);
  // A notification after the device went reaches nobody.
  center.Post(kCommonRenderContextFrameBufferChangedNotification);
}

TEST_F(CRenderLayerTest, ADrawingConcernsOnlyTheDeviceWhoseContextDrew) {
  auto paintingLayer = MakeLayer(2, 2, 1);
  auto signatureLayer = MakeLayer(2, 2, 1);
  CFrameSink paintingFrames, signatureFrames;
  paintingLayer->setPresenter(paintingFrames.Presenter());
  signatureLayer->setPresenter(signatureFrames.Presenter());
  auto painting = MakeDevice(paintingLayer.get());
  auto signature = MakeDevice(signatureLayer.get());
  ASSERT_TRUE(painting && signature);
  // The signature pad asks for its previous context back after its layer draws.
  CDrawableProperties properties = signatureLayer->drawableProperties();
  properties[kCommonGLDrawablePropertyRestoreContext] = true;
  signatureLayer->setDrawableProperties(properties);

  ASSERT_TRUE(signature->Set());
  ASSERT_TRUE(signature->BeginPresentationFramebufferRenderPass(true, Color(0, 0, 100, 255)));
  ASSERT_TRUE(painting->Set());
  EXPECT_EQ(IDevice::Instance(), painting.get());
  CDeviceDrawKit kit(*painting);
  ITexture2D* texture = kit.Texture(2, 2);
  kit.Pass(texture, Color(1, 1, 1, 255));
  const CFramebufferObject* paintingPass = painting->Framebuffer().BoundObject();
  ASSERT_NE(paintingPass, nullptr);

  // The signature's layer draws while the painting device is current: its context is put back, and the
  // painting device keeps its pass.
  signature->Present();
  ASSERT_EQ(signatureFrames.Count(), 1u);
  EXPECT_TRUE(AllPixelsNear(signatureFrames.Frame(0), RGBA8{0, 0, 100, 255}));
  EXPECT_EQ(MacRenderContext::currentContext(), painting->Context());
  EXPECT_EQ(painting->Framebuffer().BoundObject(), paintingPass);
  EXPECT_EQ(signature->Framebuffer().BoundObject(), nullptr);
  kit.Fill(kit.Solid(), kit.UnitSquare(), Color(0, 77, 0, 255));
  EXPECT_TRUE(AllPixelsNear(kit.Read(texture), RGBA8{0, 77, 0, 255}));

  // The painting's layer keeps its context current after drawing (no restore asked for).
  ASSERT_TRUE(painting->BeginPresentationFramebufferRenderPass(true, Color(5, 5, 5, 255)));
  ASSERT_TRUE(signature->Set());
  painting->Present();
  ASSERT_EQ(paintingFrames.Count(), 1u);
  EXPECT_TRUE(AllPixelsNear(paintingFrames.Frame(0), RGBA8{5, 5, 5, 255}));
  EXPECT_EQ(MacRenderContext::currentContext(), painting->Context());
  ASSERT_TRUE(painting->Set());
}

TEST_F(CRenderLayerTest, ADeviceWithoutALayerCannotBeMadeWhereARenderContextIsCurrent) {
  auto layer = MakeLayer(1, 1, 1);
  auto device = MakeDevice(layer.get());
  ASSERT_NE(device, nullptr);
  CLogCapture log;
  IDevice* layerless = IDevice::Create(IDevice::EDeviceType::OpenGL);
  EXPECT_EQ(layerless, nullptr);
  EXPECT_EQ(log.Count("could not be made"), 1);
  // Nothing changed for the device that is current.
  EXPECT_EQ(IDevice::Instance(), device.get());
  EXPECT_EQ(MacRenderContext::currentContext(), device->Context());
}

// On the render queue ----------------------------------------------------------------------------------

// As the application runs it: a render queue, a device-set block, and a main thread that is pumped.
class CRenderLayerOnQueueTest : public CRenderLayerTest {
protected:
  void SetUp() override {
    CRenderLayerTest::SetUp();
    Threading().setRendererQueue(std::make_shared<QV::Foundation::CDispatchQueue>("render layer test"));
    Threading().setDeviceSetBlock([this] {
      if (m_device) m_device->Set();
    });
  }
  void TearDown() override {
    Threading().executeBlockAndWaitForCompletion([this] {
      m_kit.reset();
      m_device.reset();
    });
    while (CMainQueue::Shared().RunPending() > 0) {
    }
    Threading().setDeviceSetBlock(nullptr);
    CRenderLayerTest::TearDown();
  }

  // Declared first: the layer outlives its device.
  std::unique_ptr<MacRenderLayer> m_layer = MakeLayer(2, 2, 1);
  std::unique_ptr<CDevice> m_device;
  std::unique_ptr<CDeviceDrawKit> m_kit;
};

TEST_F(CRenderLayerOnQueueTest, PresentingHandsTheFrameOverOnTheRenderQueueWithoutTheMainThread) {
  CFrameSink sink;
  m_layer->setPresenter(sink.Presenter());
  std::thread::id queueThread;
  Threading().executeBlockAndWaitForCompletion([&] {
    queueThread = std::this_thread::get_id();
    m_device = MakeDevice(m_layer.get());
  });
  ASSERT_NE(m_device, nullptr);
  EXPECT_NE(queueThread, std::this_thread::get_id());

  Threading().executeBlockAndWaitForCompletion([&] {
    m_device->MultibufferingStart();
    m_device->BeginRendering();
    m_device->BeginPresentationFramebufferRenderPass(true, Color(11, 22, 33, 255));
    m_device->Present();
    m_device->MultibufferingEnd();
    m_device->EndRendering(false);
  });
  // The frame was copied and handed over when it was presented; nothing waits for the main thread.
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_EQ(sink.Thread(0), queueThread);
  EXPECT_TRUE(AllPixelsNear(sink.Frame(0), RGBA8{11, 22, 33, 255}));
  EXPECT_EQ(CMainQueue::Shared().RunPending(), 0u);

  // The next block finds its device current, and the binding the drawing dropped.
  bool bound = true;
  IDevice* current = nullptr;
  Threading().executeBlockAndWaitForCompletion([&] {
    current = IDevice::Instance();
    bound = m_device->Framebuffer().BoundObject() != nullptr;
  });
  EXPECT_EQ(current, m_device.get());
  EXPECT_FALSE(bound);
  m_layer->setPresenter(nullptr);  // the sink goes before the fixture
}

// A frame presented while other renders wait behind it reaches its presenter (and so the window's main
// thread) without waiting for them, and the main thread never waits on the render queue to get it.
TEST_F(CRenderLayerOnQueueTest, APresentedFrameDoesNotWaitForTheRendersQueuedBehindIt) {
  CFrameSink sink;
  m_layer->setPresenter(sink.Presenter());
  Threading().executeBlockAndWaitForCompletion([&] { m_device = MakeDevice(m_layer.get()); });
  ASSERT_NE(m_device, nullptr);

  // The frame, then a long render queued behind it: held until released, or for a few seconds at most, so
  // that a main thread waiting for it makes the test fail rather than hang.
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false, renderEnded = false;
  Threading().executeBlock([this] {
    m_device->BeginPresentationFramebufferRenderPass(true, Color(40, 50, 60, 255));
    m_device->Present();
  });
  Threading().executeBlock([&] {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(5), [&] { return released; });
    renderEnded = true;
  });
  // The main thread turns (runs whatever is posted to it) until the frame is there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sink.Count() == 0 && std::chrono::steady_clock::now() < deadline) {
    CMainQueue::Shared().RunPending();
    std::this_thread::yield();
  }
  {
    std::lock_guard lock(mutex);
    EXPECT_FALSE(renderEnded) << "the frame waited for the render queued behind it";
    released = true;
  }
  changed.notify_all();
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_TRUE(AllPixelsNear(sink.Frame(0), RGBA8{40, 50, 60, 255}));

  // Frames come in the order they were presented, the newest last.
  Threading().executeBlock([this] {
    for (int shade : {70, 80, 90}) {
      m_device->BeginPresentationFramebufferRenderPass(true, Color(shade, shade, shade, 255));
      m_device->Present();
    }
  });
  Threading().executeBlockAndWaitForCompletion([] {});
  ASSERT_EQ(sink.Count(), 4u);
  for (std::size_t i = 1; i < 4; ++i) {
    const auto shade = static_cast<std::uint8_t>(60 + 10 * i);
    EXPECT_TRUE(AllPixelsNear(sink.Frame(i), RGBA8{shade, shade, shade, 255})) << i;
  }
  m_layer->setPresenter(nullptr);
}

TEST_F(CRenderLayerTest, ALayerThatGoesFirstIsForgottenByItsContext) {
  auto layer = MakeLayer(2, 2, 1);
  auto device = MakeDevice(layer.get());
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(true, Color(0, 0, 0, 255)));
  device->Present();
  auto* context = static_cast<MacRenderContext*>(device->Context());
  EXPECT_EQ(context->contextLayer(), layer.get());
  layer.reset();
  EXPECT_EQ(context->contextLayer(), nullptr);
  EXPECT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER));  // shows nothing
  device.reset();
}

TEST_F(CRenderLayerOnQueueTest, AFramePresentedJustBeforeItsDeviceGoesIsStillHandedOver) {
  auto layer = MakeLayer(2, 2, 1);
  CFrameSink sink;
  layer->setPresenter(sink.Presenter());
  Threading().executeBlockAndWaitForCompletion([&] {
    m_device = MakeDevice(layer.get());
    m_device->BeginPresentationFramebufferRenderPass(true, Color(1, 1, 1, 255));
    m_device->Present();
    m_device.reset();
  });
  // Nothing is left for the main thread that could find the device gone.
  EXPECT_EQ(CMainQueue::Shared().RunPending(), 0u);
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_TRUE(AllPixelsNear(sink.Frame(0), RGBA8{1, 1, 1, 255}));
  EXPECT_EQ(layer->context(), nullptr);
}

}  // namespace
}  // namespace QV::Graphics
