// The painting view's render requests: render kinds, the render body, coalescing of preset render blocks,
// the activity view, the display link, showing the original, and draws into images.

#include <cmath>
#include <vector>

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionUtility.h"
#include "foundation/CLog.h"
#include "graphics/CommonRenderThreading.h"
#include "graphics/IDevice.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/MainQueue.h"
#include "platform/toolkit/RenderLayer.h"
#include "platform/toolkit/Window.h"

using QV::Foundation::CLog;
using QV::Graphics::CommonRenderThreading;

namespace {

// The coalescing of preset render blocks: made by the first request that needs it and kept for the rest
// of the program. The pending list's mutex guards the list and the rendering flag.
struct sCoalescing {
  std::mutex mutex;
  std::vector<CameraGraphicsView::Block> pending;
  bool rendering = false;
  // The life of the view whose render hooks feed the rendering flag (a view made later at the same
  // address is another view).
  std::weak_ptr<bool> hookedView;
};

sCoalescing& Coalescing() {
  static sCoalescing* coalescing = new sCoalescing();
  return *coalescing;
}

constexpr int kActivityViewTag = 1;
// The caption of the full-screen activity indicator (the interface is not translated yet).
constexpr const char* kPaintingCaption = "Painting...";

}  // namespace

void CameraGraphicsView::renderBody(bool deliver) {
  if (graphicsWillBeginRender) graphicsWillBeginRender();
  if (notifyNextRender) {
    notifyNextRender = false;
    tk::NotificationCenter::defaultCenter().post(kGraphicsViewWillRenderNotification, this);
  }
  if (m_graphicsController == nullptr) {
    if (graphicsDidFinishRender) graphicsDidFinishRender();
    return;
  }
  if (m_renderOutputImageView) {
    {
      std::lock_guard lock(m_lock);
      m_graphicsController->SetDirectToScreenOutput(true);
      m_renderOutputImage = nullptr;
      const tk::Rect b = bounds();
      const QV::Foundation::CImage image =
          m_graphicsController->RenderToImage(static_cast<int>(b.size.width), static_cast<int>(b.size.height));
      if (!image.Empty()) {
        m_renderOutputImage = tk::Image::fromCImage(image);
        // Here rather than on the main thread's first drawing of the frame.
        m_renderOutputImage->prepareReducedCopies(m_displayScale.load());
      }
      m_graphicsController->SetDirectToScreenOutput(false);
      if (nextRenderBlock) {
        Block block = std::move(nextRenderBlock);
        nextRenderBlock = nullptr;
        block();
      }
    }
    if (deliver) {
      std::weak_ptr<bool> alive = m_alive;
      CommonRenderThreading::sharedInstance().executeBlockOnMainThread([alive, this] {
        if (auto flag = alive.lock(); !flag || !*flag || !m_renderOutputImageView) return;
        showRenderedFrame();
      });
    }
  } else {
    m_graphicsController->Render();
    if (nextRenderBlock) {
      Block block = std::move(nextRenderBlock);
      nextRenderBlock = nullptr;
      block();
    }
  }
  if (graphicsDidFinishRender) graphicsDidFinishRender();
}

tk::ImagePtr CameraGraphicsView::renderOutputImage() const {
  std::lock_guard lock(m_lock);
  return m_renderOutputImage;
}

void CameraGraphicsView::beginDrawView() {
  runOnRenderQueue([this] {
    CommonRenderThreading& threading = CommonRenderThreading::sharedInstance();
    std::weak_ptr<bool> alive = m_alive;
    // A main thread that waits for the render queue runs the waited-for removal before the queued
    // addition: the addition of a render that has already finished is dropped, so no activity view is
    // left behind (nor touches left ignored).
    const std::uint64_t request = ++m_activityRequests;
    if (shouldShowActivityIndicator())
      threading.executeBlockOnMainThread([alive, this, request] {
        if (auto flag = alive.lock(); flag && *flag && m_activityFinished < request) addActivityView();
      });
    drawView();
    if (m_graphicsController != nullptr) m_graphicsController->SetOutputMode(PigmoraGraphicsController::kOutputFull);
    if (shouldShowActivityIndicator()) {
      // Waits for the main thread, which serves this while it waits for the render queue itself.
      tk::MainQueue::sync([alive, this, request] {
        if (auto flag = alive.lock(); !flag || !*flag) return;
        m_activityFinished = request;
        removeActivityView();
      });
    } else {
      m_activityFinished = request;
    }
  });
}

void CameraGraphicsView::updateDisplayScale() {
  const tk::View* shown = m_renderOutputImageView ? static_cast<const tk::View*>(m_renderOutputImageView.get()) : this;
  const tk::Window* screen = window();
  const tk::Size size = shown->bounds().size;
  if (screen == nullptr || size.width <= 0.0) return;
  // The image fills the view: its pixels per point of the view, against the screen's per point.
  double pixels = size.width;
  if (tk::ImagePtr image = renderOutputImage(); image && !image->isEmpty()) pixels = image->pixels().width();
  const tk::Point across = shown->convertPoint(tk::Point(size.width, 0.0), nullptr) -
                           shown->convertPoint(tk::Point(0.0, 0.0), nullptr);
  const double scale = std::hypot(across.x, across.y) * screen->contentScaleFactor() / pixels;
  if (std::isfinite(scale) && scale > 0.0) m_displayScale.store(scale);
}

void CameraGraphicsView::showRenderedFrame() {
  updateDisplayScale();
  if (m_renderOutputImageView) {
    std::lock_guard lock(m_lock);
    m_renderOutputImageView->setImage(nullptr);
    m_renderOutputImageView->setImage(m_renderOutputImage);
  } else {
    // Frames presented through the layer are shown now rather than on their own later turn.
    renderLayer().showPendingFrame();
  }
}

void CameraGraphicsView::dissolveToNewRender(const Block& render) {
  auto changes = [this, &render] {
    if (render) render();
    showRenderedFrame();
    if (CameraGraphicsView* shared = sharedInstance()) shared->setAlpha(1.0);
  };
  tk::View* outer = superview() != nullptr ? superview()->superview() : nullptr;
  if (outer != nullptr)
    tk::View::transition(outer, 0.2, tk::AnimationOptions::TransitionCrossDissolve, changes);
  else
    changes();
}

void CameraGraphicsView::drawView() {
  if (animateNextRender) {
    animateNextRender = false;
    // The old picture is taken before the new one is shown: the render keeps its picture back until the
    // transition's changes show it.
    if (tk::MainQueue::isMainThread()) {
      // The main thread waits for the render queue (serving what that waits for on the main thread).
      dissolveToNewRender([this] { runOnRenderQueueAndWait([this] { renderBody(false); }); });
    } else {
      // On the render queue: render here, then let the main thread dissolve to the picture while this
      // queue waits for it.
      runOnRenderQueueAndWait([this] { renderBody(false); });
      std::weak_ptr<bool> alive = m_alive;
      tk::MainQueue::sync([alive, this] {
        if (auto flag = alive.lock(); flag && *flag) dissolveToNewRender({});
      });
    }
    return;
  }
  if (hasVideoAsset())
    runOnRenderQueueAndWait([this] { renderBody(); });
  else
    runOnRenderQueue([this] { renderBody(); });
}

void CameraGraphicsView::drawViewAndUseCachedTexture(bool use) { drawViewAndUseCachedTexture(use, false); }

void CameraGraphicsView::drawViewAndUseCachedTexture(bool use, bool fineLayer) {
  runOnRenderQueue([this, use, fineLayer] {
    if (use && m_graphicsController != nullptr) {
      const int kind = fineLayer ? 2 * int(m_graphicsController->CacheMaskTextures())
                                 : PigmoraGraphicsController::kOutputCachedPainting;
      m_graphicsController->SetOutputMode(kind);
    }
    reconstructAndDrawView();
  });
}

void CameraGraphicsView::reconstructAndDrawView() {
  runOnRenderQueue([this] {
    if (m_graphicsController != nullptr) m_graphicsController->SetStyleMode(m_graphicsController->StyleMode());
    beginDrawView();
  });
}

void CameraGraphicsView::applyRenderBlock(Block block) { applyRenderBlock(std::move(block), true); }

void CameraGraphicsView::applyRenderBlock(Block block, bool willRender) {
  if (!block) return;
  if (!willRender || !CommonRenderThreading::sharedInstance().threadingActive()) {
    block();
    return;
  }
  sCoalescing& coalescing = Coalescing();
  CameraGraphicsView* shared = sharedInstance();
  if (shared != nullptr && coalescing.hookedView.lock() != shared->m_alive) {
    // The shared view's render hooks now belong to the coalescing: they keep the rendering flag, and the
    // end of a render drains what came in meanwhile.
    coalescing.hookedView = shared->m_alive;
    shared->graphicsWillBeginRender = [] {
      std::lock_guard lock(Coalescing().mutex);
      Coalescing().rendering = true;
    };
    std::weak_ptr<bool> alive = shared->m_alive;
    shared->graphicsDidFinishRender = [alive, shared] {
      {
        std::lock_guard lock(Coalescing().mutex);
        Coalescing().rendering = false;
      }
      if (auto flag = alive.lock(); flag && *flag) shared->renderAdjustments();
    };
  }
  std::lock_guard lock(coalescing.mutex);
  coalescing.pending.push_back(std::move(block));
  renderAdjustments();
}

void CameraGraphicsView::renderAdjustments() {
  tk::MainQueue::async([] {
    sCoalescing& coalescing = Coalescing();
    Block latest;
    {
      std::lock_guard lock(coalescing.mutex);
      // A render that is running drains again when it ends.
      if (coalescing.rendering || coalescing.pending.empty()) return;
      latest = std::move(coalescing.pending.back());
      coalescing.pending.clear();
    }
    // Run outside the lock: the block usually asks for a render, which may take the lock again.
    latest();
  });
}

bool CameraGraphicsView::shouldShowActivityIndicator() const {
  if (!showActivityIndicatorOnRender) return false;
  const int kind = m_graphicsController != nullptr ? m_graphicsController->OutputMode() : 0;
  return kind != PigmoraGraphicsController::kOutputCachedPainting &&
         kind != PigmoraGraphicsController::kOutputCachedLayers;
}

void CameraGraphicsView::addActivityView() {
  if (m_showingActivityIndicator) return;
  m_showingActivityIndicator = true;
  if (activityViewWillBegin) {
    activityViewWillBegin();
    return;
  }
  tk::Application::shared().beginIgnoringInteractionEvents();
  if (!showSubtleActivityIndicator) {
    // The full-screen form: a dimmed window with the three discs and a caption.
    auto transition = TransitionFactory::customTransitionFor(
        TransitionFactory::blackTransitionWithAlpha(0.6),
        [] {
          auto discs = PigmoraHorizontalActivityView::activityView();
          discs->startAnimating();
          return tk::ViewPtr(discs);
        },
        kPaintingCaption);
    TransitionUtility::fadeToFullScreenTransition(transition, 0.2);
    return;
  }
  // The three-disc activity view, centred on the superview.
  auto activity = PigmoraHorizontalActivityView::activityView();
  activity->startAnimating();
  activity->setTag(kActivityViewTag);
  activity->setUserInteractionEnabled(false);
  tk::View* parent = superview();
  const tk::Rect area = parent != nullptr ? parent->bounds() : tk::Rect();
  activity->setCenter(tk::Point(area.origin.x + area.size.width / 2.0, area.origin.y + area.size.height / 2.0));
  if (parent != nullptr) parent->addSubview(activity);
}

void CameraGraphicsView::removeActivityView() {
  if (!m_showingActivityIndicator) return;
  if (activityViewWillFinish) {
    activityViewWillFinish();
    m_showingActivityIndicator = false;
    return;
  }
  if (!showSubtleActivityIndicator) {
    std::weak_ptr<bool> alive = m_alive;
    TransitionUtility::fadeFromLastFullScreenTransition(0.2, 0.0, true, [alive, this](bool) {
      if (auto flag = alive.lock(); !flag || !*flag) return;
      tk::Application::shared().endIgnoringInteractionEvents();
      m_showingActivityIndicator = false;
    });
    return;
  }
  if (tk::View* parent = superview()) {
    // viewWithTag finds the parent itself first when it carries the tag: look among its subviews only.
    for (const tk::ViewPtr& child : std::vector<tk::ViewPtr>(parent->subviews()))
      if (child->tag() == kActivityViewTag && child.get() != this) {
        child->removeFromSuperview();
        break;
      }
  }
  tk::Application::shared().endIgnoringInteractionEvents();
  m_showingActivityIndicator = false;
}

void CameraGraphicsView::setShowOriginal(bool show) {
  static bool s_videoWasPlaying = false;
  tk::NotificationCenter::defaultCenter().post(kGraphicsViewWillShowOriginalNotification, show ? this : nullptr);
  m_showOriginal = show;
  int kind = PigmoraGraphicsController::kOutputCachedPainting;
  if (playingVideoAsset)
    kind = PigmoraGraphicsController::kOutputImage;
  else if (!show && s_videoWasPlaying)
    kind = PigmoraGraphicsController::kOutputFull;
  s_videoWasPlaying = playingVideoAsset;
  runOnRenderQueue([this, kind, show] {
    if (m_graphicsController != nullptr) {
      m_graphicsController->SetOutputMode(kind);
      m_graphicsController->SetStyleMode(show ? PigmoraGraphicsController::kStyleNone
                                              : PigmoraGraphicsController::kStylePainting);
    }
    beginDrawView();
  });
}

void CameraGraphicsView::setUseRenderOutputImageView(bool use) {
  if (use == (m_renderOutputImageView != nullptr)) return;
  if (use) {
    m_renderOutputImageView = tk::ImageView::make(bounds());
    m_renderOutputImageView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth |
                                                 tk::AutoresizingMask::FlexibleHeight);
    insertSubview(m_renderOutputImageView, 0);
  } else {
    m_renderOutputImageView->removeFromSuperview();
    std::lock_guard lock(m_lock);
    m_renderOutputImageView = nullptr;
  }
}

tk::ImagePtr CameraGraphicsView::drawCurrentImageToImageOfSize(const tk::Size& size, bool useCachedTexture) {
  tk::ImagePtr result;
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController == nullptr) return;
    m_graphicsController->SetOutputMode(useCachedTexture ? PigmoraGraphicsController::kOutputCachedPainting
                                                         : PigmoraGraphicsController::kOutputImage);
    std::lock_guard lock(m_lock);
    const QV::Foundation::CImage image = m_graphicsController->RenderToImage(static_cast<int>(size.width),
                                                                             static_cast<int>(size.height));
    if (!image.Empty()) result = tk::Image::fromCImage(image);
    m_graphicsController->SetOutputMode(PigmoraGraphicsController::kOutputFull);
  });
  return result;
}

// --- Display link ---

void CameraGraphicsView::startAnimation() {
  if (m_animating) return;
  std::weak_ptr<bool> alive = m_alive;
  m_displayLink = tk::DisplayLink::make([alive, this](tk::DisplayLink&) {
    if (auto flag = alive.lock(); flag && *flag) beginDrawView();
  });
  m_displayLink->setFrameInterval(m_animationFrameInterval);
  m_displayLink->add(m_useCommonModesRunLoop ? tk::DisplayLink::RunLoopMode::Common
                                             : tk::DisplayLink::RunLoopMode::Default);
  m_animating = true;
}

void CameraGraphicsView::stopAnimation() {
  if (!m_animating) return;
  if (m_displayLink) m_displayLink->invalidate();
  m_displayLink = nullptr;
  m_animating = false;
}

void CameraGraphicsView::setAnimationFrameInterval(int interval) {
  if (interval < 1) return;
  m_animationFrameInterval = interval;
  if (m_animating) {
    stopAnimation();
    startAnimation();
  }
}

void CameraGraphicsView::setUseCommonModesRunLoop(bool use) {
  m_useCommonModesRunLoop = use;
  if (m_animating) {
    stopAnimation();
    startAnimation();
  }
}
