#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/CLog.h"
#include "graphics/platform/CEGLHeadlessContext.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "graphics/platform/CommonRenderer.h"
#include "platform/toolkit/layers/RenderLayer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using namespace std::chrono_literals;
using QV::Foundation::CImage;
using tk::testing::colorNear;
using tk::testing::pixelAt;

// A view whose layer is a render layer, as the painting view's is.
class RenderView : public View {
public:
  explicit RenderView(const Rect& frame) : View(frame, RenderLayer::make()) {}
  RenderLayer& renderLayer() { return static_cast<RenderLayer&>(layer()); }
};

class RenderLayerTest : public tk::testing::ToolkitTest {};

// A frame as a device reads it back: top half red, bottom half blue, RGBA bytes.
CImage frame(std::uint32_t width, std::uint32_t height) {
  CImage image(width, height, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      const bool top = y < height / 2;
      p[0] = top ? 255 : 0, p[1] = 0, p[2] = top ? 0 : 255, p[3] = 255;
    }
  return image;
}

TEST_F(RenderLayerTest, AFrameFromTheRenderQueueShowsInTheWindow) {
  auto window = Window::make(Rect(0, 0, 100, 100));
  window->setBackgroundColor(Color::whiteColor());
  auto view = std::make_shared<RenderView>(Rect(10, 10, 80, 80));
  window->addSubview(view);

  std::thread renderQueue([&] { view->renderLayer().presentFrame(frame(160, 160), 2.0); });
  renderQueue.join();
  EXPECT_EQ(view->renderLayer().shownFrameCount(), 0u);  // shown by the main thread, later
  ASSERT_TRUE(MainQueue::spinUntil([&] { return view->renderLayer().shownFrameCount() == 1; }, 10s));

  const QImage shot = window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(shot, 50, 20), QColor(255, 0, 0)));
  EXPECT_TRUE(colorNear(pixelAt(shot, 50, 80), QColor(0, 0, 255)));
  EXPECT_TRUE(colorNear(pixelAt(shot, 5, 5), QColor(255, 255, 255)));
  ASSERT_NE(view->layer().contents(), nullptr);
  EXPECT_EQ(view->layer().contents()->size(), Size(80, 80));
}

TEST_F(RenderLayerTest, OnlyTheNewestOfQuickFramesIsShown) {
  auto view = std::make_shared<RenderView>(Rect(0, 0, 4, 4));
  QImage green(4, 4, QImage::Format_RGBA8888);
  green.fill(Qt::green);
  std::thread renderQueue([&] {
    view->renderLayer().presentFrame(frame(4, 4));
    view->renderLayer().presentFrame(green);
  });
  renderQueue.join();
  MainQueue::drain();
  EXPECT_EQ(view->renderLayer().shownFrameCount(), 1u);
  EXPECT_EQ(QColor(view->layer().contents()->pixels().pixel(0, 0)), QColor(Qt::green));

  QV::Foundation::CLogCapture log;
  view->renderLayer().presentFrame(CImage());
  view->renderLayer().presentFrame(QImage());
  MainQueue::drain();
  EXPECT_EQ(log.Count("empty frame"), 2);
  EXPECT_EQ(view->renderLayer().shownFrameCount(), 1u);
}

// The graphics device over the view's render layer: what it presents, read back, is what the window shows.
TEST_F(RenderLayerTest, TheGraphicsDevicesPresentedFrameShowsInTheWindow) {
  using namespace QV::Graphics;
  // No render queue: the device's work runs inline on this thread, as before the painting view makes one.
  CommonRenderThreading& threading = CommonRenderThreading::sharedInstance();
  const auto savedQueue = threading.rendererQueue();
  threading.setRendererQueue(nullptr);
  CEGLHeadlessContext::ReleaseCurrent();

  auto window = Window::make(Rect(0, 0, 40, 40));
  window->setBackgroundColor(Color::whiteColor());
  auto view = std::make_shared<RenderView>(Rect(10, 10, 20, 20));
  view->setContentScaleFactor(2.0);
  window->addSubview(view);
  {
    std::unique_ptr<IDevice> device(IDevice::Create(CommonRenderer::renderDeviceType(), &view->renderLayer().surface(),
                                                    true, IDevice::EColorFormat::RGBA8, false, 3));
    ASSERT_NE(device, nullptr) << "no OpenGL device over the render layer";
    EXPECT_EQ(device->PresentationFramebufferDimensions(), QV::Math::CIVector2<int>(0, 0));
    ASSERT_TRUE(device->BeginPresentationFramebufferRenderPass(
        true, QV::Math::CVector4<float>(0.0f, 128.0f / 255.0f, 1.0f, 1.0f)));
    EXPECT_EQ(device->PresentationFramebufferDimensions(), QV::Math::CIVector2<int>(40, 40));  // 20 points at 2
    device->Present();
    EXPECT_FALSE(device->Error());
  }
  MainQueue::drain();
  EXPECT_EQ(view->renderLayer().shownFrameCount(), 1u);
  ASSERT_NE(view->layer().contents(), nullptr);
  EXPECT_EQ(view->layer().contents()->size(), Size(20, 20));
  const QImage shot = window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(shot, 20, 20), QColor(0, 128, 255)));
  EXPECT_TRUE(colorNear(pixelAt(shot, 5, 5), QColor(255, 255, 255)));

  ThreadDictionary(nullptr);
  CEGLHeadlessContext::ReleaseCurrent();
  threading.setRendererQueue(savedQueue);
}

}  // namespace
}  // namespace tk
