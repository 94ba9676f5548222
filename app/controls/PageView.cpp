#include "app/controls/PageView.h"

#include <cmath>

#include "app/controls/VideoPlayerView.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/ImageView.h"

PageView::PageView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(tk::Color::clear());
  m_scrollView = tk::ScrollView::make(bounds());
  m_scrollView->setPagingEnabled(true);
  m_scrollView->setShowsHorizontalScrollIndicator(false);
  m_scrollView->setShowsVerticalScrollIndicator(false);
  m_scrollView->setScrollsToTop(false);
  m_scrollView->setDelegate(this);
  addSubview(m_scrollView);

  const bool tablet = DeviceUtility::isIPad();
  m_pageControl = tk::PageControl::make();
  m_pageControl->setFrame(tk::Rect(tk::Point(0, 0), m_pageControl->sizeForNumberOfPages(1)));
  const double margin = tablet ? 20.0 : 10.0;
  m_pageControl->setCenter(
      tk::Point(bounds().width() / 2.0, bounds().height() - m_pageControl->frame().height() - margin));
  m_pageControl->setPageIndicatorTintColor(tk::Color::white(1.0, 0.6));
  m_pageControl->setCurrentPageIndicatorTintColor(tk::Color::whiteColor());
  const double scale = tablet ? 1.4 : 1.2;
  m_pageControl->setTransform(tk::AffineTransform::makeScale(scale, scale));
  addSubview(m_pageControl);
}

PageView::~PageView() {
  m_scrollView->setDelegate(nullptr);
  while (!m_scrollView->subviews().empty()) m_scrollView->subviews().back()->removeFromSuperview();
  stopAnimating();
}

PageViewPtr PageView::make(const tk::Rect& frame) { return std::make_shared<PageView>(frame); }

void PageView::setPageViews(const std::vector<tk::ViewPtr>& views) {
  const int count = int(views.size());
  m_pageControl->setNumberOfPages(count);
  m_pageControl->setCurrentPage(0);
  m_pageControl->setHidden(count < 2);
  const double w = m_scrollView->frame().width(), h = m_scrollView->frame().height();
  m_scrollView->setContentSize(tk::Size(count * w - 1.0, h));
  for (int i = 0; i < count; ++i) {
    if (!views[std::size_t(i)]) continue;
    views[std::size_t(i)]->setFrame(tk::Rect(i * w, 0, w, h));
    m_scrollView->addSubview(views[std::size_t(i)]);
  }
  m_scrollView->setContentOffset(tk::Point(0, 0));
}

void PageView::setPageImages(const std::vector<tk::ImagePtr>& images) {
  std::vector<tk::ViewPtr> views;
  for (const tk::ImagePtr& image : images) {
    auto view = tk::ImageView::make(m_scrollView->bounds());
    view->setImage(image);
    view->setContentMode(tk::ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    views.push_back(view);
  }
  setPageViews(views);
}

void PageView::setPageAssets(const std::vector<std::shared_ptr<VideoAsset>>& assets) {
  std::vector<tk::ViewPtr> views;
  for (const auto& asset : assets) {
    auto view = VideoPlayerView::make(m_scrollView->bounds());
    view->setShowsPlayButton(false);
    view->setPlayerItem(MoviePlayerItem::make(asset));
    view->playerLayerView()->setContentMode(tk::ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    view->setShouldLoopVideo(true);
    view->setShouldAutoPlay(true);
    view->setShouldMuteAudio(true);
    views.push_back(view);
  }
  setPageViews(views);
}

void PageView::setPageDecorators(const std::vector<Decorator>& decorators) {
  const auto& pages = m_scrollView->subviews();
  if (decorators.empty() || decorators.size() > pages.size()) return;
  for (std::size_t i = 0; i < decorators.size(); ++i) {
    tk::ViewPtr decoration = decorators[i] ? decorators[i]() : nullptr;
    if (!decoration) continue;
    const tk::ViewPtr page = pages[i];
    page->addSubview(decoration);
    decoration->setFrame(page->bounds());
  }
}

unsigned PageView::pageForOffset(double offsetX, double pageWidth) {
  if (!(pageWidth > 0.0)) return 0;
  const double page = std::floor((offsetX - pageWidth / 2.0) / pageWidth) + 1.0;
  return page < 0.0 ? 0u : unsigned(page);
}

unsigned PageView::nextPage(unsigned current, unsigned pageCount) {
  const unsigned next = current + 1;
  return next >= pageCount ? 0u : next;
}

unsigned PageView::currentPage() const {
  return pageForOffset(m_scrollView->contentOffset().x, m_scrollView->frame().width());
}

void PageView::scrollViewDidEndDecelerating(tk::ScrollView&) {
  m_pageControl->setCurrentPage(int(currentPage()));
  stopAnimating();
}

void PageView::beginAnimating() {
  if (m_pendingStart != 0) tk::MainQueue::cancel(m_pendingStart);
  m_pendingStart = tk::MainQueue::after(kStartDelay, [this] {
    m_pendingStart = 0;
    startAnimationTimer();
  }, this);
}

void PageView::startAnimationTimer() {
  if (m_animationTimer) m_animationTimer->invalidate();
  scrollPages();
  m_animationTimer = tk::Timer::scheduled(kTurnInterval, true, [this](tk::Timer&) { scrollPages(); });
}

void PageView::stopAnimating() {
  if (m_pendingStart != 0) {
    tk::MainQueue::cancel(m_pendingStart);
    m_pendingStart = 0;
  }
  if (m_animationTimer) {
    m_animationTimer->invalidate();
    m_animationTimer.reset();
  }
}

void PageView::scrollPages() {
  const unsigned next = nextPage(currentPage(), unsigned(m_scrollView->subviews().size()));
  m_pageControl->setCurrentPage(int(next));
  m_scrollView->setContentOffset(tk::Point(next * m_scrollView->frame().width(), 0), true);
}
