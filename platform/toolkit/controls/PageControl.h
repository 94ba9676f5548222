#pragma once

// A page control: a row of dots, one per page, the current page's dot stronger. Main thread.
//
// numberOfPages is never negative (a negative count is taken as 0, with a log line) and currentPage
// stays within the pages (0 when there are none). With hidesForSinglePage a control of at most one
// page draws nothing and takes no touches. A tap left of the current page's dot turns back a page, one
// right of it forward a page; when the page changed, ValueChanged is sent. Setting the page from code
// sends nothing.

#include <memory>
#include <optional>

#include "platform/toolkit/controls/Control.h"

namespace tk {

class PageControl;
using PageControlPtr = std::shared_ptr<PageControl>;

class PageControl : public Control {
public:
  static constexpr double kDotDiameter = 7.0;
  // From one dot's centre to the next.
  static constexpr double kDotPitch = 16.0;
  static constexpr double kPreferredHeight = 26.0;

  explicit PageControl(const Rect& frame = Rect());
  ~PageControl() override;
  static PageControlPtr make(const Rect& frame = Rect());

  int numberOfPages() const { return m_pages; }
  void setNumberOfPages(int pages);
  int currentPage() const { return m_current; }
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return m_hidesForSinglePage; }
  void setHidesForSinglePage(bool hides);
  // None: a translucent grey, and a dark grey for the current page.
  const std::optional<Color>& pageIndicatorTintColor() const { return m_pageTint; }
  void setPageIndicatorTintColor(const std::optional<Color>& color);
  const std::optional<Color>& currentPageIndicatorTintColor() const { return m_currentTint; }
  void setCurrentPageIndicatorTintColor(const std::optional<Color>& color);

  // The size the dots of pages take (the preferred height).
  Size sizeForNumberOfPages(int pages) const;
  Size sizeThatFits(const Size& size) const override;
  // The centre of a page's dot in the bounds.
  Point dotCenter(int page) const;

  View* hitTest(const Point& point, const Event* event) override;
  void draw(QPainter& painter, const Rect& rect) override;
  void endTracking(const Touch* touch, const Event* event) override;

protected:
  bool actsOnSingleTaps() const override { return true; }

private:
  bool showsNothing() const { return m_hidesForSinglePage && m_pages <= 1; }

  int m_pages = 0;
  int m_current = 0;
  bool m_hidesForSinglePage = false;
  std::optional<Color> m_pageTint;
  std::optional<Color> m_currentTint;
};

}  // namespace tk
