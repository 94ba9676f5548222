// The painting view's render requests: render kinds, the render body, coalescing of preset render blocks,
// the activity view, the display link, showing the original, and draws into images.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionUtility.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/layers/RenderLayer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"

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

// The render kind that does what both do: the same kind; the cached layers for the two cached kinds (the
// layers' redraw goes on to the cached painting's stages); else the full painting.
int CombinedOutputMode(int a, int b) {
  if (a == b) return a;
  const auto cached = [](int mode) {
    return mode == PigmoraGraphicsController::kOutputCachedPainting || mode == PigmoraGraphicsController::kOutputCachedLayers;
  };
  return cached(a) && cached(b) ? PigmoraGraphicsController::kOutputCachedLayers : PigmoraGraphicsController::kOutputFull;
}

constexpr int kActivityViewTag = 1;
// The turns each reduced copy made after a painting gives to other work waiting for the render queue
// before it is made all the same (a queue that is never idle must not keep it from a drag for ever).
constexpr int kReducedCopiesTurns = 16;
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
    // Nothing can be painted: the request has its answer all the same.
    answerRenderRequest();
    if (graphicsDidFinishRender) graphicsDidFinishRender();
    return;
  }
  const bool quickOnly = m_quickFirst.exchange(false);
  const bool fullOnly = m_fullOnly.exchange(false);
  if (m_renderOutputImageView && deliver && !quickOnly && !fullOnly && m_adjustmentDragging.load() &&
      renderReducedFrame()) {
    deliverRenderedFrame();
    if (graphicsDidFinishRender) graphicsDidFinishRender();
    return;
  }
  if (m_renderOutputImageView) {
    // A painting in full at a working size much larger than the painting shows is preceded by a quick one
    // at about the size shown.
    const tk::Size quick = m_graphicsController->OutputMode() == PigmoraGraphicsController::kOutputFull && !fullOnly
                               ? quickPaintingSize()
                               : tk::Size();
    if (quick.width > 0.0 && (quickOnly || deliver)) {
      renderOutputFrame(quick, PigmoraGraphicsController::kOutputImage);
      if (deliver) deliverRenderedFrame();
      // The painting in full is owed: a request that renders before it paints in full.
      m_supersededOutputMode = PigmoraGraphicsController::kOutputFull;
      CommonRenderThreading& threading = CommonRenderThreading::sharedInstance();
      if (quickOnly) {
        // The painting in full follows as a request of its own, asked on the main thread once whatever
        // holds the render queue now (a picture's intake) has let it go.
        std::weak_ptr<bool> alive = m_alive;
        tk::MainQueue::async([alive, this] {
          if (auto flag = alive.lock(); !flag || !*flag) return;
          m_fullOnly = true;
          drawViewAndUseCachedTexture(false);
        });
        if (graphicsDidFinishRender) graphicsDidFinishRender();
        return;
      }
      if (threading.threadingActive()) {
        // The painting in full is queued from the main thread, after what the main thread has to do first
        // (showing the quick painting, reading values it waits for), so that none of that waits for it.
        if (graphicsDidFinishRender) graphicsDidFinishRender();
        std::weak_ptr<bool> alive = m_alive;
        const std::uint64_t request = m_renderRequestRunning.load();
        tk::MainQueue::async([alive, this, request] {
          if (auto flag = alive.lock(); !flag || !*flag) return;
          runOnRenderQueue([this, request] { renderInFull(true, request); });
        });
        return;
      }
    }
    renderInFull(deliver, 0);
  } else {
    m_graphicsController->Render();
    if (nextRenderBlock) {
      Block block = std::move(nextRenderBlock);
      nextRenderBlock = nullptr;
      block();
    }
    answerRenderRequest();
    if (m_videoAssetFrameSet.load()) {
      std::weak_ptr<bool> alive = m_alive;
      CommonRenderThreading::sharedInstance().executeBlockOnMainThread([alive, this] {
        if (auto flag = alive.lock(); flag && *flag) endVideoAssetStarting();
      });
    }
  }
  if (graphicsDidFinishRender) graphicsDidFinishRender();
}

void CameraGraphicsView::renderInFull(bool deliver, std::uint64_t continuedRequest) {
  const bool continued = continuedRequest != 0;
  if (continued) {
    // A later request paints in full in place of this one (the painting in full it owes is kept for it).
    if (m_graphicsController == nullptr || continuedRequest < m_renderRequests.load()) return;
    m_supersededOutputMode = -1;
    m_renderRequestRunning = continuedRequest;
    m_graphicsController->SetOutputMode(PigmoraGraphicsController::kOutputFull);
    if (graphicsWillBeginRender) graphicsWillBeginRender();
  }
  // A painting in full owed after a quick one is this one.
  if (m_graphicsController->OutputMode() == PigmoraGraphicsController::kOutputFull) m_supersededOutputMode = -1;
  renderOutputFrame(bounds().size, m_graphicsController->OutputMode());
  {
    std::lock_guard lock(m_lock);
    if (nextRenderBlock) {
      Block block = std::move(nextRenderBlock);
      nextRenderBlock = nullptr;
      block();
    }
  }
  answerRenderRequest();
  if (deliver) {
    deliverRenderedFrame();
    prepareReducedCopiesWhenIdle(m_renderRequestRunning.load(), kReducedCopiesTurns);
  }
  if (continued) {
    m_graphicsController->SetOutputMode(PigmoraGraphicsController::kOutputFull);
    if (graphicsDidFinishRender) graphicsDidFinishRender();
  }
}

void CameraGraphicsView::renderOutputFrame(const tk::Size& size, int outputMode) {
  // The lock is held only to hand the picture over: the main thread may show the last one meanwhile.
  const int mode = m_graphicsController->OutputMode();
  m_graphicsController->SetOutputMode(outputMode);
  m_graphicsController->SetDirectToScreenOutput(true);
  QV::Foundation::CImage image =
      m_graphicsController->RenderToImage(static_cast<int>(size.width), static_cast<int>(size.height));
  m_graphicsController->SetDirectToScreenOutput(false);
  m_graphicsController->SetOutputMode(mode);
  storeRenderedFrame(std::move(image));
}

void CameraGraphicsView::storeRenderedFrame(QV::Foundation::CImage&& image) {
  // The read-back pixels become the frame's own, without a copy.
  const double width = static_cast<double>(image.Width());
  tk::ImagePtr frame = image.Empty() ? nullptr : tk::Image::fromCImage(std::move(image));
  // Here rather than on the main thread's first drawing of the frame.
  if (const double across = m_shownScreenWidth.load(); frame && across > 0.0)
    frame->prepareReducedCopies(across / width);
  const StrokeGraphicsController* strokes = m_graphicsController->StrokeController();
  const bool signedFrame = strokes != nullptr && strokes->IsEnabled() && strokes->HasStrokes();
  std::lock_guard lock(m_lock);
  m_renderOutputImage = std::move(frame);
  m_renderOutputImageSigned = signedFrame;
}

bool CameraGraphicsView::renderReducedFrame() {
  if (m_graphicsController->OutputMode() != PigmoraGraphicsController::kOutputCachedPainting) return false;
  const tk::Size size = quickRenderSize();
  if (!(size.width > 0.0)) return false;
  QV::Foundation::CImage image = m_graphicsController->RenderReducedCachedPainting(
      static_cast<int>(size.width), static_cast<int>(size.height));
  if (image.Empty()) return false;
  storeRenderedFrame(std::move(image));
  // The redraw at the working size is owed: a request that renders before it redraws in full.
  const int cached = PigmoraGraphicsController::kOutputCachedPainting;
  m_supersededOutputMode = m_supersededOutputMode < 0 ? cached : CombinedOutputMode(m_supersededOutputMode, cached);
  // Unless another change comes first, it is painted once the drag has paused.
  const std::uint64_t request = m_renderRequestRunning.load();
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(kDragPauseSeconds, [alive, this, request] {
    if (auto flag = alive.lock(); !flag || !*flag) return;
    if (m_renderRequests.load() == request) paintOwedInFull();
  });
  return true;
}

void CameraGraphicsView::prepareReducedCopiesWhenIdle(std::uint64_t request, int turns) {
  // Through the main thread, so that what it queues on showing the painting goes first.
  std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::async([alive, this, request, turns] {
    if (auto flag = alive.lock(); !flag || !*flag) return;
    runOnRenderQueue([this, request, turns] {
      // A later request paints something else, and makes the copies of its own painting.
      if (m_graphicsController == nullptr || m_renderRequests.load() != request) return;
      const tk::Size size = quickRenderSize();
      if (!(size.width > 0.0)) return;
      if (turns > 0 && CommonRenderThreading::sharedInstance().blocksWaiting() > 0) {
        prepareReducedCopiesWhenIdle(request, turns - 1);
        return;
      }
      if (m_graphicsController->PrepareReducedCachedPainting(static_cast<int>(size.width),
                                                             static_cast<int>(size.height), true) ==
          PigmoraGraphicsController::EReducedCopies::Owed)
        prepareReducedCopiesWhenIdle(request, kReducedCopiesTurns);
    });
  });
}

void CameraGraphicsView::setAdjustmentDragging(bool dragging) {
  if (m_adjustmentDragging.exchange(dragging) == dragging) return;
  if (dragging) {
    // The reduced copies are made after a painting is shown (prepareReducedCopiesWhenIdle); those still
    // owed (a drag begun at once) are made while the slider's own threshold holds its first change back.
    if (m_renderOutputImageView)
      runOnRenderQueue([this] {
        const tk::Size size = quickRenderSize();
        if (m_graphicsController != nullptr && size.width > 0.0)
          m_graphicsController->PrepareReducedCachedPainting(static_cast<int>(size.width),
                                                             static_cast<int>(size.height));
      });
    return;
  }
  // The drag's last change is painted at the working size now, in place of any request still waiting.
  paintOwedInFull();
}

void CameraGraphicsView::paintOwedInFull() {
  runRenderRequest([this] {
    // A later request paints what is owed (and keeps the owed kind: nothing is recorded for this one).
    if (m_renderRequestRunning.load() < m_renderRequests.load()) return;
    if (m_supersededOutputMode < 0 || m_graphicsController == nullptr) {
      answerRenderRequest();
      return;
    }
    m_graphicsController->SetOutputMode(PigmoraGraphicsController::kOutputCachedPainting);
    m_fullOnly = true;
    reconstructAndDrawView();
  });
}

void CameraGraphicsView::deliverRenderedFrame() {
  std::weak_ptr<bool> alive = m_alive;
  // Whether this render painted a frame of the playing movie (its starting discs then go).
  const bool movieFrame = m_videoAssetFrameSet.load();
  CommonRenderThreading::sharedInstance().executeBlockOnMainThread([alive, this, movieFrame] {
    if (auto flag = alive.lock(); !flag || !*flag || !m_renderOutputImageView) return;
    showRenderedFrame();
    if (movieFrame) endVideoAssetStarting();
  });
}

tk::Size CameraGraphicsView::quickRenderSize() const {
  const tk::Size working = bounds().size;
  tk::Size shown;
  {
    std::lock_guard lock(m_shownSizeLock);
    shown = m_shownPixelSize;
  }
  const double workingPixels = working.width * working.height;
  if (workingPixels < kQuickRenderMinimumPixels || !(shown.width >= 1.0) || !(shown.height >= 1.0)) return {};
  // The working size's shape at the area shown.
  const double scale = std::sqrt(shown.width * shown.height / workingPixels);
  if (scale * scale > kQuickRenderShare) return {};
  return tk::Size(std::max(1.0, std::round(working.width * scale)), std::max(1.0, std::round(working.height * scale)));
}

tk::Size CameraGraphicsView::quickPaintingSize() const {
  const tk::Size shown = quickRenderSize();
  const double pixels = shown.width * shown.height;
  if (!(pixels > kQuickPaintingMaximumPixels)) return shown;
  const double scale = std::sqrt(kQuickPaintingMaximumPixels / pixels);
  return tk::Size(std::max(1.0, std::floor(shown.width * scale)), std::max(1.0, std::floor(shown.height * scale)));
}

void CameraGraphicsView::drawViewQuicklyThenInFull() {
  m_quickFirst = true;
  drawViewAndUseCachedTexture(false);
}

void CameraGraphicsView::answerRenderRequest() {
  // The render asked for last before this one began has its answer.
  m_renderRequestAnswered = std::max(m_renderRequestAnswered.load(), m_renderRequestRunning.load());
}

void CameraGraphicsView::runRenderRequest(Block block) {
  if (!tk::MainQueue::isMainThread()) {
    runOnRenderQueue(std::move(block));
    return;
  }
  // The size the painting shows at now, in pixels, for the quick painting before a painting in full.
  const tk::Rect shown = convertRect(bounds(), nullptr);
  const double scale = AppConstants::screenScale();
  {
    std::lock_guard lock(m_shownSizeLock);
    m_shownPixelSize = tk::Size(std::fabs(shown.size.width) * scale, std::fabs(shown.size.height) * scale);
  }
  const std::uint64_t request = ++m_renderRequests;
  runOnRenderQueue([this, request, block = std::move(block)] {
    m_renderRequestRunning = request;
    block();
  });
}

bool CameraGraphicsView::renderRequestSuperseded() {
  if (m_graphicsController == nullptr || m_renderRequestRunning.load() >= m_renderRequests.load()) return false;
  const int mode = m_graphicsController->OutputMode();
  m_supersededOutputMode = m_supersededOutputMode < 0 ? mode : CombinedOutputMode(m_supersededOutputMode, mode);
  m_graphicsController->SetOutputMode(PigmoraGraphicsController::kOutputFull);
  return true;
}

void CameraGraphicsView::takeSupersededOutputMode() {
  if (m_supersededOutputMode < 0 || m_graphicsController == nullptr) return;
  m_graphicsController->SetOutputMode(CombinedOutputMode(m_supersededOutputMode, m_graphicsController->OutputMode()));
  m_supersededOutputMode = -1;
}

bool CameraGraphicsView::rendersPending() const {
  if (m_renderRequestAnswered.load() < m_renderRequests.load()) return true;
  sCoalescing& coalescing = Coalescing();
  std::lock_guard lock(coalescing.mutex);
  return !coalescing.pending.empty();
}

void CameraGraphicsView::postPaintingShown() {
  tk::NotificationCenter::defaultCenter().post(kGraphicsViewDidShowPaintingNotification, this,
                                               {{kPaintingFinalKey, !rendersPending()}});
}

tk::ImagePtr CameraGraphicsView::renderOutputImage() const {
  std::lock_guard lock(m_lock);
  return m_renderOutputImage;
}

tk::ImagePtr CameraGraphicsView::renderOutputImageWithoutSignature() const {
  std::lock_guard lock(m_lock);
  return m_renderOutputImageSigned ? nullptr : m_renderOutputImage;
}

void CameraGraphicsView::beginDrawView() {
  runRenderRequest([this] {
    if (renderRequestSuperseded()) return;
    takeSupersededOutputMode();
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
  const double screenWidth = std::hypot(across.x, across.y) * screen->contentScaleFactor();
  const double scale = screenWidth / pixels;
  if (std::isfinite(scale) && scale > 0.0) {
    m_displayScale.store(scale);
    m_shownScreenWidth.store(screenWidth);
  }
}

void CameraGraphicsView::showRenderedFrame() {
  updateDisplayScale();
  if (m_renderOutputImageView) {
    {
      std::lock_guard lock(m_lock);
      m_renderOutputImageView->setImage(nullptr);
      m_renderOutputImageView->setImage(m_renderOutputImage);
    }
    postPaintingShown();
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
      const std::uint64_t request = ++m_renderRequests;
      dissolveToNewRender([this, request] {
        runOnRenderQueueAndWait([this, request] {
          m_renderRequestRunning = request;
          renderBody(false);
        });
      });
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
    runRenderRequest([this] {
      if (renderRequestSuperseded()) return;
      takeSupersededOutputMode();
      renderBody();
    });
}

void CameraGraphicsView::drawViewAndUseCachedTexture(bool use) { drawViewAndUseCachedTexture(use, false); }

void CameraGraphicsView::drawViewAndUseCachedTexture(bool use, bool fineLayer) {
  runRenderRequest([this, use, fineLayer] {
    if (use && m_graphicsController != nullptr) {
      const int kind = fineLayer ? 2 * int(m_graphicsController->CacheMaskTextures())
                                 : PigmoraGraphicsController::kOutputCachedPainting;
      m_graphicsController->SetOutputMode(kind);
    }
    reconstructAndDrawView();
  });
}

void CameraGraphicsView::reconstructAndDrawView() {
  runRenderRequest([this] {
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
  runRenderRequest([this, kind, show] {
    if (m_graphicsController != nullptr) {
      m_graphicsController->SetOutputMode(kind);
      m_graphicsController->SetStyleMode(show ? PigmoraGraphicsController::kStyleNone
                                              : PigmoraGraphicsController::kStylePainting);
    }
    beginDrawView();
  });
  noteUnforeseenWrite();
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
    QV::Foundation::CImage image = m_graphicsController->RenderToImage(static_cast<int>(size.width),
                                                                       static_cast<int>(size.height));
    // The read-back pixels become the image's own, without a copy.
    if (!image.Empty()) result = tk::Image::fromCImage(std::move(image));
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
