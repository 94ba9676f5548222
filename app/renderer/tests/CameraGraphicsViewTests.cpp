#include <gtest/gtest.h>

#include <QImage>

#include <any>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionUtility.h"
#include "foundation/CLog.h"
#include "graphics/gl/CDevice.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/layers/RenderLayer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/Window.h"

namespace renderer_testing {
namespace {

using namespace std::chrono_literals;
using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;
using QV::Graphics::CommonRenderThreading;
using C = PigmoraGraphicsController;

// --- Pixels of an image, as the view hands them to the controller ---

struct sHanded {
  int bufferWidth = -1, bufferHeight = -1, width = -1, height = -1, orientation = -1, pixelOrder = -1;
  bool displayP3 = false;
  std::vector<std::uint8_t> firstPixels;
  const void* pointer = nullptr;
  int calls = 0;
};

CameraGraphicsView::PixelBlock Recorder(sHanded& handed, int bytes) {
  return [&handed, bytes](int bw, int bh, int w, int h, int, int, int, int, int orientation, int order, bool p3,
                          const void* pixels) -> void* {
    handed.bufferWidth = bw, handed.bufferHeight = bh, handed.width = w, handed.height = h;
    handed.orientation = orientation, handed.pixelOrder = order, handed.displayP3 = p3;
    handed.pointer = pixels;
    const auto* bytesIn = static_cast<const std::uint8_t*>(pixels);
    handed.firstPixels.assign(bytesIn, bytesIn + bytes);
    ++handed.calls;
    return const_cast<void*>(pixels);
  };
}

TEST(CameraGraphicsViewPixels, GreyWithAlphaBecomesOpaqueGreyRGBA) {
  // Two pixels of grey + alpha.
  const std::uint8_t grey[] = {10, 99, 200, 7};
  sImagePixels pixels{2, 1, 4, 1, sImagePixels::EAlpha::Last, 3, false, grey};
  sHanded handed;
  CameraGraphicsView::processPixels(&pixels, Recorder(handed, 8));
  ASSERT_EQ(handed.calls, 1);
  EXPECT_EQ(handed.pixelOrder, 0);
  EXPECT_EQ(handed.orientation, 3);
  EXPECT_EQ(handed.firstPixels, (std::vector<std::uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));
}

TEST(CameraGraphicsViewPixels, PaddedRGBARowsAreHandedOverWithoutCopying) {
  std::vector<std::uint8_t> rgba(3 * 24, 1);  // 3 rows of 5 pixels padded to 6
  sImagePixels pixels{5, 3, 24, 3, sImagePixels::EAlpha::PremultipliedLast, 0, true, rgba.data()};
  sHanded handed;
  EXPECT_EQ(CameraGraphicsView::processPixels(&pixels, Recorder(handed, 4)), rgba.data());
  EXPECT_EQ(handed.pointer, rgba.data());
  EXPECT_EQ(handed.bufferWidth, 6);
  EXPECT_EQ(handed.width, 5);
  EXPECT_EQ(handed.pixelOrder, 1);
  EXPECT_TRUE(handed.displayP3);
}

TEST(CameraGraphicsViewPixels, AlphaFirstPixelsKeepTheirOrderCode) {
  std::vector<std::uint8_t> bgra(2 * 2 * 4, 5);
  sImagePixels pixels{2, 2, 8, 3, sImagePixels::EAlpha::NoneSkipFirst, 0, false, bgra.data()};
  sHanded handed;
  CameraGraphicsView::processPixels(&pixels, Recorder(handed, 4));
  EXPECT_EQ(handed.pixelOrder, 0);
  EXPECT_EQ(handed.pointer, bgra.data());
}

TEST(CameraGraphicsViewPixels, ThreeBytePixelsAreMadeOpaqueRGBA) {
  const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 0, 0};  // two pixels, rows padded to 8 bytes
  sImagePixels pixels{2, 1, 8, 3, sImagePixels::EAlpha::None, 0, false, rgb};
  sHanded handed;
  CameraGraphicsView::processPixels(&pixels, Recorder(handed, 8));
  ASSERT_EQ(handed.calls, 1);
  EXPECT_EQ(handed.pixelOrder, 1);
  EXPECT_EQ(handed.firstPixels, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(CameraGraphicsViewPixels, RowsTooShortForTheirPixelsAreRefused) {
  const std::uint8_t rgba[8] = {};
  sImagePixels pixels{4, 1, 8, 3, sImagePixels::EAlpha::Last, 0, false, rgba};
  sHanded handed;
  CLogCapture log;
  EXPECT_EQ(CameraGraphicsView::processPixels(&pixels, Recorder(handed, 4)), nullptr);
  EXPECT_EQ(handed.calls, 0);
  EXPECT_EQ(log.Count("is refused"), 1);
}

TEST(CameraGraphicsViewPixels, NoImageIsABlackTwoByTwo) {
  sHanded handed;
  EXPECT_EQ(CameraGraphicsView::processPixels(nullptr, Recorder(handed, 16)), nullptr);
  EXPECT_EQ(handed.bufferWidth, 2);
  EXPECT_EQ(handed.height, 2);
  EXPECT_EQ(handed.firstPixels, std::vector<std::uint8_t>(16, 0));
}

TEST(CameraGraphicsViewPixels, QtImagesAreDescribedByTheirLayout) {
  struct sCase {
    QImage::Format format;
    int components;
    sImagePixels::EAlpha alpha;
  };
  const sCase cases[] = {
      {QImage::Format_Grayscale8, 1, sImagePixels::EAlpha::None},
      {QImage::Format_RGBA8888, 3, sImagePixels::EAlpha::Last},
      {QImage::Format_ARGB32, 3, sImagePixels::EAlpha::First},
      {QImage::Format_RGB32, 3, sImagePixels::EAlpha::NoneSkipFirst},
      // Other layouts are converted first.
      {QImage::Format_RGB16, 3, sImagePixels::EAlpha::NoneSkipLast},
      {QImage::Format_Grayscale16, 1, sImagePixels::EAlpha::None},
  };
  for (const sCase& c : cases) {
    QImage image(3, 2, c.format);
    image.fill(Qt::gray);
    QImage kept;
    const sImagePixels pixels = CameraGraphicsView::describe(tk::Image(image), kept);
    EXPECT_EQ(pixels.componentCount, c.components) << c.format;
    EXPECT_EQ(pixels.alpha, c.alpha) << c.format;
    EXPECT_EQ(pixels.width, 3);
    EXPECT_NE(pixels.data, nullptr);
  }
}

// --- The view ---

class CameraGraphicsViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    InstallTestResources();
  }
  void TearDown() override {
    m_view.reset();
    m_window.reset();
    tk::testing::ToolkitTest::TearDown();
  }

  // A window with the painting view at points (0, 0) of the size.
  void MakeView(double width, double height) {
    m_window = tk::Window::make(tk::Rect(0, 0, width, height));
    m_view = CameraGraphicsView::make(tk::Rect(0, 0, width, height));
    m_window->addSubview(m_view);
    ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device over the view's layer";
  }

  void SetStyleMode(int mode) {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { m_view->graphicsController()->SetStyleMode(mode); });
  }

  // Waits, turning the main queue, until the image view shows a new image; returns it as RGBA bytes.
  CImage WaitForShownImage(const tk::ImagePtr& previous = nullptr) {
    tk::ImageView* imageView = m_view->renderOutputImageView();
    if (imageView == nullptr) return {};
    const bool shown = tk::MainQueue::spinUntil(
        [&] { return imageView->image() != nullptr && imageView->image() != previous; }, 20s);
    if (!shown) return {};
    return imageView->image()->toCImage();
  }

  // Lets every posted render finish: the render queue's blocks (which wait for the main thread where
  // they must) and then what they left on the main queue.
  static void Settle() {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([] {});
    tk::MainQueue::drain();
  }

  std::shared_ptr<tk::Window> m_window;
  std::shared_ptr<CameraGraphicsView> m_view;
};

TEST_F(CameraGraphicsViewTest, TheSharedInstanceIsTheFirstLiveView) {
  EXPECT_EQ(CameraGraphicsView::sharedInstance(), nullptr);
  MakeView(8, 6);
  EXPECT_EQ(CameraGraphicsView::sharedInstance(), m_view.get());
  {
    auto second = CameraGraphicsView::make(tk::Rect(0, 0, 4, 4));
    EXPECT_EQ(CameraGraphicsView::sharedInstance(), m_view.get());
  }
  m_view->removeFromSuperview();
  m_view.reset();
  EXPECT_EQ(CameraGraphicsView::sharedInstance(), nullptr);
}

TEST_F(CameraGraphicsViewTest, CreationMakesTheDeviceAndAControllerReadyToPaint) {
  MakeView(8, 6);
  EXPECT_TRUE(m_view->pigmoraEnabled());
  EXPECT_TRUE(m_view->useRenderOutputImageView());
  EXPECT_EQ(m_view->animationFrameInterval(), 4);
  EXPECT_EQ(m_view->currentImageSize(), tk::Size(0, 0));
  int style = -1;
  float scale = 0.0f;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
    style = m_view->graphicsController()->StyleMode();
    scale = m_view->graphicsController()->ImageScale();
  });
  EXPECT_EQ(style, C::kStylePainting);
  EXPECT_FLOAT_EQ(scale, 2.0f);  // the default detail level 2
  // The image view lies beneath every other subview.
  ASSERT_FALSE(m_view->subviews().empty());
  EXPECT_EQ(m_view->subviews().front().get(), m_view->renderOutputImageView());
}

TEST_F(CameraGraphicsViewTest, TheViewportIsTheBoundsInPixels) {
  MakeView(8, 6);
  m_view->setCameraViewport(tk::Rect(0, 0, 10.9, 0), 2.0f);
  EXPECT_EQ(m_view->cameraViewport(), tk::Rect(0, 0, 21, 1));
  m_view->setCameraViewport(tk::Rect(3, 4, 0, 5), 1.0f);
  EXPECT_EQ(m_view->cameraViewport(), tk::Rect(3, 4, 1, 5));

  m_view->resetContentScaleFactor(2.0f);
  EXPECT_EQ(m_view->cameraViewport(), tk::Rect(0, 0, 16, 12));
  m_view->setCameraViewport(tk::Rect(0, 0, 1, 1), 1.0f);
  // The same scale again changes nothing.
  m_view->resetContentScaleFactor(2.0f);
  EXPECT_EQ(m_view->cameraViewport(), tk::Rect(0, 0, 1, 1));
}

TEST_F(CameraGraphicsViewTest, ANilImageHandsTheControllerABlackTwoByTwo) {
  MakeView(8, 6);
  m_view->setImageWithImage(nullptr);
  EXPECT_EQ(m_view->currentImageSize(), tk::Size(2, 2));
}

// The whole road: a photo handed to the view, a render request, and the painted frame in the image view.
struct sRoadCase {
  int styleMode;
  int orientation;
};

class RenderRoadTest : public CameraGraphicsViewTest, public ::testing::WithParamInterface<sRoadCase> {};

TEST_P(RenderRoadTest, APhotoComesBackThroughTheRenderRequestPath) {
  const sRoadCase& c = GetParam();
  const bool turns = c.orientation == 3;
  MakeView(turns ? 6 : 8, turns ? 8 : 6);
  SetStyleMode(c.styleMode);
  CImage photo = QuadrantPhoto(8, 6);
  photo.SetOrientation(static_cast<QV::Foundation::EImageOrientation>(c.orientation));
  m_view->setImageWithImage(tk::Image::fromCImage(photo));
  EXPECT_EQ(m_view->currentImageSize(), tk::Size(8, 6));

  m_view->beginDrawView();
  const CImage shown = WaitForShownImage();
  ASSERT_FALSE(shown.Empty()) << "no image reached the image view";
  EXPECT_EQ(shown.Width(), turns ? 6u : 8u);
  EXPECT_EQ(shown.Height(), turns ? 8u : 6u);
  if (turns)
    EXPECT_TRUE(ShowsQuadrants(shown, kBottomLeft, kTopLeft, kBottomRight, kTopRight));
  else
    EXPECT_TRUE(ShowsQuadrants(shown, kTopLeft, kTopRight, kBottomLeft, kBottomRight));
  // The activity view came and went; touches are handled again.
  Settle();
  EXPECT_FALSE(m_view->showingActivityIndicator());
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(m_window->viewWithTag(1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(StyleModes, RenderRoadTest,
                         ::testing::Values(sRoadCase{C::kStyleNone, 0}, sRoadCase{C::kStyleColorPreLayer, 0},
                                           sRoadCase{C::kStyleNone, 3}));

TEST_F(CameraGraphicsViewTest, APaintingShownSmallComesWithTheReducedCopiesItIsDrawnFrom) {
  MakeView(64, 48);
  SetStyleMode(C::kStyleNone);
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(64, 48)));
  EXPECT_DOUBLE_EQ(m_view->displayScale(), 1.0) << "before any frame was shown";
  // Shown at a quarter of its size, as a zoomed-out picture is, on a screen of two pixels per point.
  m_view->setTransform(tk::AffineTransform::makeScale(0.25, 0.25));
  m_window->setContentScaleFactor(2.0);
  m_view->beginDrawView();
  const tk::ImagePtr first = m_view->renderOutputImageView()->image();
  ASSERT_FALSE(WaitForShownImage(first).Empty());
  EXPECT_NEAR(m_view->displayScale(), 0.5, 1e-9);
  // The next frame is drawn at half its pixels: from its first halving.
  const tk::ImagePtr shown = m_view->renderOutputImageView()->image();
  m_view->beginDrawView();
  ASSERT_FALSE(WaitForShownImage(shown).Empty());
  const tk::ImagePtr next = m_view->renderOutputImageView()->image();
  EXPECT_EQ(next->reductionLevel(m_view->displayScale()), 1);
  EXPECT_EQ(next->reducedPixels(m_view->displayScale()).size(), QSize(32, 24));
  Settle();
}

TEST_F(CameraGraphicsViewTest, WithoutTheImageViewTheFrameIsPresentedThroughTheLayer) {
  MakeView(16, 12);
  m_view->setUseRenderOutputImageView(false);
  EXPECT_EQ(m_view->renderOutputImageView(), nullptr);
  SetStyleMode(C::kStyleNone);
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(8, 6)));
  // setImage brings the image view back for a photo; this test wants the layer.
  m_view->setUseRenderOutputImageView(false);
  const std::uint64_t before = m_view->renderLayer().shownFrameCount();
  m_view->drawView();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return m_view->renderLayer().shownFrameCount() > before; }, 20s));
  ASSERT_NE(m_view->layer().contents(), nullptr);
  const CImage frame = m_view->layer().contents()->toCImage();
  ASSERT_EQ(frame.Width(), 16u);
  EXPECT_TRUE(ShowsQuadrants(frame, kTopLeft, kTopRight, kBottomLeft, kBottomRight));
}

// A render asked to animate cross-dissolves the view two levels up from the old picture to the new one
// over 0.2 s and makes the view opaque; the render may be asked for on the main thread or come through
// a render request on the render queue.
class AnimatedRenderTest : public CameraGraphicsViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnimatedRenderTest, TheNewPictureDissolvesInOverTheOld) {
  const bool throughRequest = GetParam();
  m_window = tk::Window::make(tk::Rect(0, 0, 8, 6));
  m_window->setBackgroundColor(tk::Color::black());
  auto outer = tk::View::make(tk::Rect(0, 0, 8, 6));
  auto middle = tk::View::make(tk::Rect(0, 0, 8, 6));
  m_view = CameraGraphicsView::make(tk::Rect(0, 0, 8, 6));
  m_window->addSubview(outer);
  outer->addSubview(middle);
  middle->addSubview(m_view);
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device over the view's layer";
  SetStyleMode(C::kStyleNone);
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(8, 6)));
  m_view->beginDrawView();
  ASSERT_FALSE(WaitForShownImage().Empty());
  Settle();
  const tk::ImagePtr old = m_view->renderOutputImageView()->image();

  // The new photo is all blue; the old picture shows at half strength.
  CImage blue(8, 6, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < 6; ++y)
    for (std::uint32_t x = 0; x < 8; ++x) {
      std::uint8_t* p = blue.Pixel(x, y);
      p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
    }
  m_view->setAlpha(0.5);
  m_view->setImageWithImage(tk::Image::fromCImage(blue));
  m_view->animateNextRender = true;
  // The render's activity indicator would stand over this tiny view; the dissolve is what is looked at.
  m_view->showActivityIndicatorOnRender = false;
  if (throughRequest) {
    m_view->beginDrawView();
    ASSERT_FALSE(WaitForShownImage(old).Empty());
    Settle();
  } else {
    m_view->drawView();
    EXPECT_NE(m_view->renderOutputImageView()->image(), old) << "the new picture is shown at once";
  }
  EXPECT_FALSE(m_view->animateNextRender);
  EXPECT_DOUBLE_EQ(m_view->alpha(), 1.0);
  EXPECT_TRUE(outer->layer().hasAnimations());

  auto near = [](const QColor& actual, int r, int g, int b) {
    return tk::testing::colorNear(actual, QColor(r, g, b), 4);
  };
  // At the start the old picture, at half strength over black.
  QImage frame = m_window->renderToImage();
  EXPECT_TRUE(near(tk::testing::pixelAt(frame, 2, 1), 128, 0, 0));
  EXPECT_TRUE(near(tk::testing::pixelAt(frame, 6, 1), 0, 128, 0));
  advance(0.1);
  // Half way (the default curve is symmetric): a quarter of the old red or green, half of the new blue.
  frame = m_window->renderToImage();
  EXPECT_TRUE(near(tk::testing::pixelAt(frame, 2, 1), 64, 0, 128));
  EXPECT_TRUE(near(tk::testing::pixelAt(frame, 6, 1), 0, 64, 128));
  advance(0.1);
  frame = m_window->renderToImage();
  EXPECT_TRUE(near(tk::testing::pixelAt(frame, 2, 1), 0, 0, 255));
  EXPECT_TRUE(near(tk::testing::pixelAt(frame, 6, 4), 0, 0, 255));
  EXPECT_FALSE(outer->layer().hasAnimations());
}

INSTANTIATE_TEST_SUITE_P(Callers, AnimatedRenderTest, ::testing::Values(false, true));

TEST_F(CameraGraphicsViewTest, AnAnimatedRenderWithoutTwoLevelsAboveJustRenders) {
  MakeView(8, 6);
  SetStyleMode(C::kStyleNone);
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(8, 6)));
  m_view->setAlpha(0.0);
  m_view->animateNextRender = true;
  m_view->drawView();
  ASSERT_NE(m_view->renderOutputImageView()->image(), nullptr);
  EXPECT_TRUE(ShowsQuadrants(m_view->renderOutputImageView()->image()->toCImage(), kTopLeft, kTopRight, kBottomLeft,
                             kBottomRight));
  EXPECT_DOUBLE_EQ(m_view->alpha(), 1.0);
  EXPECT_FALSE(m_window->layer().hasAnimations());
}

// A render that holds still until released. The render queue's hook keeps the hold's state alive itself, and
// the hold lets the render go when it goes out of scope: a test that stops early (a wait that failed) never
// leaves the render queue waiting for it or reaching into its frame.
class RenderHold {
public:
  explicit RenderHold(CameraGraphicsView& view) : m_state(std::make_shared<State>()) {
    view.nextRenderBlock = [state = m_state] {
      std::unique_lock lock(state->mutex);
      state->entered = true;
      state->changed.wait(lock, [&] { return state->released; });
    };
  }
  ~RenderHold() { release(); }
  RenderHold(const RenderHold&) = delete;
  RenderHold& operator=(const RenderHold&) = delete;

  // True once the held render has begun.
  bool entered() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->entered;
  }
  void release() {
    {
      std::lock_guard lock(m_state->mutex);
      m_state->released = true;
    }
    m_state->changed.notify_all();
  }

private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
  };
  std::shared_ptr<State> m_state;
};

TEST_F(CameraGraphicsViewTest, RepeatedRenderBlocksCollapseIntoTheLatest) {
  MakeView(8, 6);
  SetStyleMode(C::kStyleNone);
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(8, 6)));
  // The first request sets up the coalescing (it runs at once: nothing renders).
  int first = 0;
  m_view->applyRenderBlock([&] { ++first; });
  tk::MainQueue::drain();
  EXPECT_EQ(first, 1);

  RenderHold hold(*m_view);
  m_view->drawView();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return hold.entered(); }, 20s));

  int runs[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) m_view->applyRenderBlock([&runs, i] { ++runs[i]; });
  tk::MainQueue::drain();
  EXPECT_EQ(runs[0] + runs[1] + runs[2], 0) << "nothing runs while a render runs";

  // Without willRender a block runs at once, render or not.
  int immediate = 0;
  m_view->applyRenderBlock([&] { ++immediate; }, false);
  EXPECT_EQ(immediate, 1);

  hold.release();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return runs[2] == 1; }, 20s));
  tk::MainQueue::drain();
  EXPECT_EQ(runs[0], 0);
  EXPECT_EQ(runs[1], 0);
  EXPECT_EQ(runs[2], 1);
}

TEST_F(CameraGraphicsViewTest, RequestsAskedDuringARenderArePaintedOnceAfterItWithWhatEachAskedFor) {
  MakeView(8, 6);
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(8, 6)));
  // Every painting the view shows, with its word on being final.
  std::vector<bool> shown;
  const tk::NotificationCenter::Token token = tk::NotificationCenter::defaultCenter().addObserver(
      CameraGraphicsView::kGraphicsViewDidShowPaintingNotification, m_view.get(), [&](const tk::Notification& note) {
        const auto found = note.userInfo.find(CameraGraphicsView::kPaintingFinalKey);
        shown.push_back(found != note.userInfo.end() && std::any_cast<bool>(found->second));
      });
  // The render kind of every render, as it begins.
  std::vector<int> kinds;
  m_view->graphicsWillBeginRender = [&] { kinds.push_back(m_view->graphicsController()->OutputMode()); };
  // However the test ends, the hooks that reach into its frame go before the frame does: the hook is
  // taken away on the render queue, between renders, and the observer on the main thread.
  struct sUnhook {
    CameraGraphicsView* view;
    tk::NotificationCenter::Token token;
    ~sUnhook() {
      CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
          [view = view] { view->graphicsWillBeginRender = nullptr; });
      tk::NotificationCenter::defaultCenter().removeObserver(token);
    }
  } unhook{m_view.get(), token};

  RenderHold hold(*m_view);
  m_view->drawView();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return hold.entered(); }, 20s));
  EXPECT_TRUE(m_view->rendersPending());

  // A slider's cached redraws, then a full one (a new style), while the render runs.
  for (int i = 0; i < 3; ++i) m_view->drawViewAndUseCachedTexture(true);
  m_view->drawViewAndUseCachedTexture(false);
  m_view->drawViewAndUseCachedTexture(true);
  hold.release();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !shown.empty() && shown.back(); }, 20s));
  Settle();
  // The held render, then one render for the five requests: in full, since one of them asked for it.
  EXPECT_EQ(kinds, (std::vector<int>{C::kOutputFull, C::kOutputFull}));
  // Each render's picture is shown (the held one's may show the later picture already, when the later render
  // ended before the main thread took the first); the last shown is final.
  EXPECT_GE(shown.size(), 1u);
  EXPECT_LE(shown.size(), 2u);
  EXPECT_TRUE(shown.back());
  EXPECT_FALSE(m_view->rendersPending());

  // Cached redraws alone stay cached.
  kinds.clear();
  m_view->drawViewAndUseCachedTexture(true);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return kinds.size() == 1 && !m_view->rendersPending(); }, 20s));
  EXPECT_EQ(kinds, (std::vector<int>{C::kOutputCachedPainting}));
}

// A painting view of three million pixels shown at a quarter of its side, as the window shows a photo's
// working size; the sizes of the pictures the image view shows, with their word on being final, are recorded.
class QuickPaintingTest : public CameraGraphicsViewTest {
protected:
  void SetUp() override {
    CameraGraphicsViewTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 500, 375));
    m_view = CameraGraphicsView::make(tk::Rect(0, 0, 2000, 1500));
    m_view->setTransform(tk::AffineTransform::makeScale(0.25, 0.25));
    m_view->setCenter(tk::Point(250, 187.5));
    m_window->addSubview(m_view);
    ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device over the view's layer";
    m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(2000, 1500)));
    m_token = tk::NotificationCenter::defaultCenter().addObserver(
        CameraGraphicsView::kGraphicsViewDidShowPaintingNotification, m_view.get(), [this](const tk::Notification& note) {
          const auto found = note.userInfo.find(CameraGraphicsView::kPaintingFinalKey);
          const tk::ImagePtr shown = m_view->renderOutputImageView()->image();
          m_shown.push_back({shown ? int(shown->pixels().width()) : 0,
                             found != note.userInfo.end() && std::any_cast<bool>(found->second)});
        });
  }
  void TearDown() override {
    tk::NotificationCenter::defaultCenter().removeObserver(m_token);
    CameraGraphicsViewTest::TearDown();
  }
  bool WaitForFinal() {
    const bool came = tk::MainQueue::spinUntil([&] { return !m_shown.empty() && m_shown.back().final; }, 120s);
    Settle();
    Settle();
    return came;
  }

  struct sShown {
    int width = 0;
    bool final = false;
    bool operator==(const sShown&) const = default;
  };
  std::vector<sShown> m_shown;
  tk::NotificationCenter::Token m_token = 0;
};

TEST_F(QuickPaintingTest, APaintingInFullIsPrecededByAQuickOneAtTheSizeShown) {
  m_view->drawViewAndUseCachedTexture(false);
  ASSERT_TRUE(WaitForFinal());
  EXPECT_EQ(m_shown, (std::vector<sShown>{{500, false}, {2000, true}}));

  // A cached redraw is quick already: it comes at once in full.
  m_shown.clear();
  m_view->drawViewAndUseCachedTexture(true);
  ASSERT_TRUE(WaitForFinal());
  EXPECT_EQ(m_shown, (std::vector<sShown>{{2000, true}}));
}

TEST_F(QuickPaintingTest, TheQuickPaintingAloneIsRenderedAtOnceAndThePaintingInFullAskedAfterwards) {
  // As a photo's intake asks: with render threading held, the request returns after the quick painting.
  CommonRenderThreading::sharedInstance().setPauseThreading(true);
  m_view->drawViewQuicklyThenInFull();
  CommonRenderThreading::sharedInstance().setPauseThreading(false);
  EXPECT_TRUE(m_view->rendersPending()) << "the painting in full is still to come";
  ASSERT_TRUE(WaitForFinal());
  EXPECT_EQ(m_shown, (std::vector<sShown>{{500, false}, {2000, true}}));
  EXPECT_FALSE(m_view->rendersPending());
}

TEST_F(QuickPaintingTest, AQuickPaintingShowsThePhotoAsThePaintingInFullDoes) {
  // The quick painting is the same painting at the size shown: each quadrant keeps its colour.
  SetStyleMode(C::kStyleNone);
  m_view->drawViewAndUseCachedTexture(false);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_shown.empty(); }, 120s));
  const tk::ImagePtr quick = m_view->renderOutputImage();
  ASSERT_TRUE(WaitForFinal());
  ASSERT_NE(quick, nullptr);
  ASSERT_EQ(quick->pixels().width(), 500);
  EXPECT_TRUE(ShowsQuadrants(quick->toCImage(), kTopLeft, kTopRight, kBottomLeft, kBottomRight));
}

// Shown at half its side (750,000 pixels) the quick painting keeps within its pixels, in the shape shown,
// while a drag's redraws still come at the size shown.
TEST_F(QuickPaintingTest, AQuickPaintingShownLargeIsPaintedWithinItsPixelsAndADragAtTheSizeShown) {
  m_view->setTransform(tk::AffineTransform::makeScale(0.5, 0.5));
  m_view->drawViewAndUseCachedTexture(false);
  ASSERT_TRUE(WaitForFinal());
  ASSERT_EQ(m_shown.size(), 2u);
  EXPECT_EQ(m_shown.back(), (sShown{2000, true}));
  const int quickWidth = m_shown.front().width;
  EXPECT_FALSE(m_shown.front().final);
  const double within = std::sqrt(CameraGraphicsView::kQuickPaintingMaximumPixels / (1000.0 * 750.0));
  EXPECT_EQ(quickWidth, int(std::floor(1000.0 * within)));

  m_shown.clear();
  m_view->setAdjustmentDragging(true);
  m_view->setAdjustment("Global Saturation", 0.2f);
  m_view->drawViewAndUseCachedTexture(true);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_shown.empty(); }, 120s));
  EXPECT_EQ(m_shown, (std::vector<sShown>{{1000, false}}));
  m_view->setAdjustmentDragging(false);
  ASSERT_TRUE(WaitForFinal());
  EXPECT_EQ(m_shown.back(), (sShown{2000, true}));
}

TEST_F(QuickPaintingTest, TheReducedCopiesADragReadsAreMadeOnceAPaintingIsShownAndAgainAfterTheNext) {
  PigmoraGraphicsController& controller = *m_view->graphicsController();
  const auto ready = [&] {
    bool made = false;
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { made = controller.ReducedCopiesReady(500, 375); });
    return made;
  };
  m_view->drawViewAndUseCachedTexture(false);
  ASSERT_TRUE(WaitForFinal());
  EXPECT_TRUE(tk::MainQueue::spinUntil(ready, 60s)) << "made with no drag begun";

  // A painting that changes the cached painting leaves them stale; once the view's next painting is shown
  // they are made again.
  bool stale = false;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
    controller.SetOutputMode(C::kOutputFull);
    controller.RenderToImage(2000, 1500);
    stale = !controller.ReducedCopiesReady(500, 375);
  });
  EXPECT_TRUE(stale);
  m_shown.clear();
  m_view->drawViewAndUseCachedTexture(false);
  ASSERT_TRUE(WaitForFinal());
  EXPECT_TRUE(tk::MainQueue::spinUntil(ready, 60s));

  // A drag that follows finds them made: its changes come at the size shown as before.
  m_shown.clear();
  m_view->setAdjustmentDragging(true);
  m_view->setAdjustment("Global Saturation", 0.2f);
  m_view->drawViewAndUseCachedTexture(true);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_shown.empty(); }, 120s));
  EXPECT_EQ(m_shown, (std::vector<sShown>{{500, false}}));
  m_view->setAdjustmentDragging(false);
  ASSERT_TRUE(WaitForFinal());
}

TEST_F(QuickPaintingTest, ASliderDragsChangeIsPaintedAtTheSizeShownAndItsReleaseInFullAsWithoutTheDrag) {
  m_view->drawViewAndUseCachedTexture(false);
  ASSERT_TRUE(WaitForFinal());
  m_shown.clear();
  m_view->setAdjustmentDragging(true);
  m_view->setAdjustment("Global Saturation", 0.2f);
  m_view->drawViewAndUseCachedTexture(true);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !m_shown.empty(); }, 120s));
  EXPECT_EQ(m_shown, (std::vector<sShown>{{500, false}})) << "the change at the size shown, with more to come";
  EXPECT_TRUE(m_view->rendersPending());

  m_view->setAdjustmentDragging(false);
  ASSERT_TRUE(WaitForFinal());
  EXPECT_EQ(m_shown, (std::vector<sShown>{{500, false}, {2000, true}}));
  const tk::ImagePtr released = m_view->renderOutputImage();
  const tk::ImagePtr expected = m_view->drawCurrentImageToImageOfSize(tk::Size(2000, 1500), true);
  ASSERT_NE(released, nullptr);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(released->pixels(), expected->pixels()) << "the released painting is the cached redraw in full";

  // Without a drag a cached redraw comes in full at once, as before.
  m_shown.clear();
  m_view->setAdjustment("Global Saturation", 0.4f);
  m_view->drawViewAndUseCachedTexture(true);
  ASSERT_TRUE(WaitForFinal());
  EXPECT_EQ(m_shown, (std::vector<sShown>{{2000, true}}));
}

TEST_F(CameraGraphicsViewTest, PreparingThePaintingShowsNothingKeepsNoPictureAndChangesNoPainting) {
  MakeView(16, 12);
  const tk::ImagePtr photo = tk::Image::fromCImage(QuadrantPhoto(16, 12));
  m_view->setImageWithImage(photo);
  const tk::ImagePtr unprepared = m_view->drawCurrentImageToImageOfSize(tk::Size(16, 12), false);
  ASSERT_NE(unprepared, nullptr);

  // Another view of the same size, prepared before its photo.
  m_view.reset();
  m_window.reset();
  MakeView(16, 12);
  m_view->preparePainting();
  Settle();
  EXPECT_EQ(m_view->renderOutputImageView()->image(), nullptr) << "nothing is shown";
  bool pictureKept = true, programsMade = false;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
    pictureKept = m_view->graphicsController()->InputFrame(0).texture != nullptr;
    programsMade = m_view->graphicsController()->Program(EProgramSlot::PassThru) != nullptr;
  });
  EXPECT_FALSE(pictureKept);
  EXPECT_TRUE(programsMade);
  m_view->setImageWithImage(photo);
  const tk::ImagePtr prepared = m_view->drawCurrentImageToImageOfSize(tk::Size(16, 12), false);
  ASSERT_NE(prepared, nullptr);
  EXPECT_EQ(prepared->pixels(), unprepared->pixels());
}

// The software rasteriser compiles a program once for textures whose sides are powers of two and once for
// the others; a photo's working levels are of the second kind, and so must the preparation's be, or a
// photo's first painting compiles its programs again.
TEST_F(CameraGraphicsViewTest, ThePreparationPaintsAtLevelsWhoseSidesAreNoPowersOfTwo) {
  MakeView(16, 12);
  std::vector<QV::Math::CIVector2<int>> levels;
  int passes = 0;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
    m_view->graphicsController()->SetPassObserver([&](const C::sPassRecord&) {
      if (passes++ == 0) levels = m_view->graphicsController()->LevelSizes();
    });
  });
  m_view->preparePainting();
  Settle();
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
      [&] { m_view->graphicsController()->SetPassObserver({}); });
  EXPECT_GT(passes, 10) << "the preparation paints";
  ASSERT_GE(levels.size(), 5u);
  const auto powerOfTwo = [](int side) { return side > 0 && (side & (side - 1)) == 0; };
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_FALSE(powerOfTwo(levels[i].x)) << "level " << i << " is " << levels[i].x << " wide";
    EXPECT_FALSE(powerOfTwo(levels[i].y)) << "level " << i << " is " << levels[i].y << " high";
  }
}

TEST_F(CameraGraphicsViewTest, ActivityIndicatorsAreShownOnceAndNotForCachedRedraws) {
  MakeView(8, 6);
  m_view->showActivityIndicatorOnRender = true;
  EXPECT_TRUE(m_view->shouldShowActivityIndicator());
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
      [&] { m_view->graphicsController()->SetOutputMode(C::kOutputCachedPainting); });
  EXPECT_FALSE(m_view->shouldShowActivityIndicator());
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
      [&] { m_view->graphicsController()->SetOutputMode(C::kOutputFull); });

  m_view->addActivityView();
  m_view->addActivityView();
  std::vector<PigmoraHorizontalActivityView*> indicators;
  for (const auto& child : m_window->subviews())
    if (child->tag() == 1) indicators.push_back(dynamic_cast<PigmoraHorizontalActivityView*>(child.get()));
  ASSERT_EQ(indicators.size(), 1u);
  // The three-disc view, pulsing, centred on the view's superview.
  ASSERT_NE(indicators[0], nullptr);
  EXPECT_TRUE(indicators[0]->isAnimating());
  EXPECT_FALSE(indicators[0]->isHidden());
  EXPECT_EQ(indicators[0]->center(), tk::Point(m_window->bounds().size.width / 2, m_window->bounds().size.height / 2));
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  m_view->removeActivityView();
  EXPECT_EQ(PigmoraHorizontalActivityView::sharedInstance(), nullptr);  // removed and gone
  EXPECT_FALSE(m_view->showingActivityIndicator());
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(m_window->viewWithTag(1), nullptr);
}

TEST_F(CameraGraphicsViewTest, WithoutTheSubtleIndicatorTheWindowDimsWithACaption) {
  MakeView(300, 200);
  m_view->showSubtleActivityIndicator = false;
  TransitionUtility::setViewForTransition(m_window.get());
  m_view->addActivityView();
  m_view->addActivityView();  // one at a time
  const tk::ViewPtr transition = TransitionFactory::lastTransition();
  ASSERT_NE(transition, nullptr);
  EXPECT_TRUE(transition->isDescendantOf(m_window.get()));
  ASSERT_NE(TransitionFactory::captionLabel(transition.get()), nullptr);
  EXPECT_EQ(TransitionFactory::captionLabel(transition.get())->text(), "Painting...");
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  advance(0.3);
  EXPECT_DOUBLE_EQ(transition->alpha(), 1.0);
  m_view->removeActivityView();
  EXPECT_TRUE(m_view->showingActivityIndicator()) << "until the fade has ended";
  advance(0.3);
  EXPECT_FALSE(m_view->showingActivityIndicator());
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  TransitionUtility::setViewForTransition(nullptr);
}

TEST_F(CameraGraphicsViewTest, TheDisplayLinkKeepsItsIntervalAgainstZero) {
  MakeView(8, 6);
  m_view->setAnimationFrameInterval(0);
  EXPECT_EQ(m_view->animationFrameInterval(), 4);
  m_view->startAnimation();
  EXPECT_TRUE(m_view->isAnimating());
  m_view->setAnimationFrameInterval(2);
  EXPECT_EQ(m_view->animationFrameInterval(), 2);
  EXPECT_TRUE(m_view->isAnimating());
  // Resigning active stops the link; becoming active again restarts it.
  m_view->applicationWillResignActive();
  EXPECT_FALSE(m_view->isAnimating());
  m_view->applicationDidBecomeActive();
  EXPECT_TRUE(m_view->isAnimating());
  m_view->stopAnimation();
  EXPECT_FALSE(m_view->isAnimating());
}

TEST_F(CameraGraphicsViewTest, DrawingIntoAnImageRestoresTheRenderKind) {
  MakeView(8, 6);
  SetStyleMode(C::kStyleNone);
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(8, 6)));
  const tk::ImagePtr image = m_view->drawCurrentImageToImageOfSize(tk::Size(4, 3), false);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixels().width(), 4);
  int kind = -1;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
      [&] { kind = m_view->graphicsController()->OutputMode(); });
  EXPECT_EQ(kind, C::kOutputFull);
}

TEST_F(CameraGraphicsViewTest, EnteringTheBackgroundDropsTheTemporaryTextures) {
  MakeView(8, 6);
  SetStyleMode(C::kStyleNone);
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(8, 6)));
  ASSERT_NE(m_view->drawCurrentImageToImageOfSize(tk::Size(8, 6), false), nullptr);
  tk::NotificationCenter::defaultCenter().post(tk::Application::kDidEnterBackgroundNotification,
                                               &tk::Application::shared());
  bool deleted = false;
  std::size_t pooled = 1;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
    deleted = m_view->graphicsController()->LevelTexture(0) == nullptr;
    // Their storage is given back too, not kept in the device's pool.
    if (auto* device = dynamic_cast<QV::Graphics::CDevice*>(m_view->device()))
      pooled = device->TextureFactory().PooledTextures();
  });
  EXPECT_TRUE(deleted);
  EXPECT_EQ(pooled, 0u);
}

}  // namespace
}  // namespace renderer_testing
