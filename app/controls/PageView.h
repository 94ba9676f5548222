#pragma once

// A row of full-size pages (any views, pictures or movies) in a horizontally paging scroll view, with a
// page indicator near the bottom edge; it can turn the pages by itself every few seconds until the user
// swipes. Each page can carry a decorator view made by a closure. Main thread.
//
// Turning: beginAnimating starts after 2 s with a turn at once and one every 4 s after it, from the last
// page back to the first; a swipe that comes to rest, or stopAnimating, ends it. The pages are the
// scroll view's subviews, in order; the content is one point less wide than the pages together.
// The owner calls stopAnimating before letting the view go (the timer holds on to it otherwise).

#include <functional>
#include <memory>
#include <vector>

#include "app/media/VideoAsset.h"
#include "platform/toolkit/controls/PageControl.h"
#include "platform/toolkit/services/Timer.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ScrollView.h"
#include "platform/toolkit/views/View.h"

class PageView;
using PageViewPtr = std::shared_ptr<PageView>;

class PageView : public tk::View, public tk::ScrollViewDelegate {
public:
  using Decorator = std::function<tk::ViewPtr()>;

  static constexpr double kStartDelay = 2.0;
  static constexpr double kTurnInterval = 4.0;

  explicit PageView(const tk::Rect& frame = tk::Rect());
  ~PageView() override;
  static PageViewPtr make(const tk::Rect& frame = tk::Rect());

  const tk::ScrollViewPtr& scrollView() const { return m_scrollView; }
  const tk::PageControlPtr& pageControl() const { return m_pageControl; }
  const tk::TimerPtr& animationTimer() const { return m_animationTimer; }
  const std::vector<tk::ViewPtr>& pages() const { return m_scrollView->subviews(); }

  void setPageViews(const std::vector<tk::ViewPtr>& views);
  // One clipping, aspect-filling image view per picture.
  void setPageImages(const std::vector<tk::ImagePtr>& images);
  // One silent, looping movie view per movie, without a play button, starting as it is added.
  void setPageAssets(const std::vector<std::shared_ptr<VideoAsset>>& assets);
  // Only with at least one closure and no more closures than pages; each page i gets closure i's view
  // over its bounds.
  void setPageDecorators(const std::vector<Decorator>& decorators);

  // The page whose centre is nearest to the left edge of the visible area.
  unsigned currentPage() const;
  // The same on plain values.
  static unsigned pageForOffset(double offsetX, double pageWidth);
  // The page after current, wrapping to 0 after the last.
  static unsigned nextPage(unsigned current, unsigned pageCount);

  void beginAnimating();
  void startAnimationTimer();
  void stopAnimating();
  void scrollPages();
  bool isAnimating() const { return m_animationTimer != nullptr || m_pendingStart != 0; }

  void scrollViewDidEndDecelerating(tk::ScrollView& scrollView) override;

private:
  tk::ScrollViewPtr m_scrollView;
  tk::PageControlPtr m_pageControl;
  tk::TimerPtr m_animationTimer;
  tk::Clock::EventId m_pendingStart = 0;
};
