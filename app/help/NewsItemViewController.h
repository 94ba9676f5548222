#pragma once

// The item sheet: a full-window page that the news list presents when a card is opened. It shows the
// item's card expanded (the whole picture and the whole text) and, under it, the item's extension view
// (NewsItemExtendedView) with its call to action; the close button runs the dismiss closure, which the
// list gives. The sheet is its own transitioning delegate: the card springs from the list into the sheet
// and back (NewsAnimationController). Main thread.
//
// The content is built once, when both the item is set and the view has loaded. The sheet knows the list
// it was opened from (the transition reads the list's opened card): on the desktop the list is a panel of
// the home screen and the sheet is presented from the top of the window's controllers, not from the list.

#include <functional>
#include <memory>

#include "app/help/NewsItem.h"
#include "app/help/NewsItemExtendedViews.h"
#include "app/help/NewsItemView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/presentation/ViewControllerTransitioning.h"
#include "platform/toolkit/views/ScrollView.h"

class NewsViewController;
class NewsItemViewController;
using NewsItemViewControllerPtr = std::shared_ptr<NewsItemViewController>;

class NewsItemViewController : public tk::ViewController, public tk::ViewControllerTransitioningDelegate {
public:
  // The sheet's column: as wide as its extension views.
  static constexpr double kColumnWidth = NewsItemExtendedView::kExtendedViewWidth;
  // The card is this much shorter than the column.
  static constexpr double kCardShortening = 100.0;
  static constexpr double kContentFooter = 40.0;
  static constexpr double kDimmedButtonAlpha = 0.6;
  static constexpr double kTopInsetExtra = 18.0;
  // The card's distance from the top of the sheet, which on the desktop meets the title bar.
  static constexpr double kTopMargin = 20.0;

  NewsItemViewController();
  ~NewsItemViewController() override;
  static NewsItemViewControllerPtr make();

  void loadView() override;
  void viewDidLoad() override;

  const NewsItemPtr& newsItem() const { return m_newsItem; }
  void setNewsItem(NewsItemPtr item);
  // Builds the content once: when the item is set, the view has loaded and there is no card yet.
  void refreshNewsItemView();
  // Runs the dismiss closure when one is set.
  void dismissTouched();

  const std::function<void()>& dismissBlock() const { return m_dismissBlock; }
  void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }
  std::shared_ptr<NewsViewController> newsViewController() const { return m_list.lock(); }
  void setNewsViewController(const std::shared_ptr<NewsViewController>& list) { m_list = list; }

  const tk::ButtonPtr& dismissButton() const { return m_dismissButton; }
  const tk::ScrollViewPtr& scrollView() const { return m_scrollView; }
  const NewsItemViewPtr& newsItemView() const { return m_newsItemView; }
  const std::shared_ptr<NewsItemExtendedView>& newsItemExtendedView() const { return m_extendedView; }

  // --- Its own transitioning delegate ---
  tk::AnimatedTransitioningPtr animationControllerForPresented(tk::ViewController& presented,
                                                               tk::ViewController& presenting,
                                                               tk::ViewController& source) override;
  tk::AnimatedTransitioningPtr animationControllerForDismissed(tk::ViewController& dismissed) override;

private:
  std::function<void()> m_dismissBlock;
  tk::ButtonPtr m_dismissButton;
  tk::ScrollViewPtr m_scrollView;
  NewsItemPtr m_newsItem;
  NewsItemViewPtr m_newsItemView;
  std::shared_ptr<NewsItemExtendedView> m_extendedView;
  std::weak_ptr<NewsViewController> m_list;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
