#include "app/help/NewsItemViewController.h"

#include "app/controls/SheetLayout.h"
#include "app/help/NewsAnimationController.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/values/Color.h"

NewsItemViewController::NewsItemViewController() = default;

NewsItemViewController::~NewsItemViewController() {
  if (transitioningDelegate() == this) setTransitioningDelegate(nullptr);
}

NewsItemViewControllerPtr NewsItemViewController::make() { return std::make_shared<NewsItemViewController>(); }

void NewsItemViewController::loadView() {
  // The sheet's own layout: a column as high as the sheet, and the close button.
  const tk::Rect bounds = sheet_layout::sheetBounds();
  setView(tk::View::make(bounds));
  m_scrollView = tk::ScrollView::make(tk::Rect(0.0, 0.0, kColumnWidth, bounds.height()));
  m_scrollView->setAutoresizingMask(tk::AutoresizingMask::FlexibleHeight | tk::AutoresizingMask::FlexibleWidth);
  m_scrollView->setContentInsetAdjustmentBehavior(tk::ContentInsetAdjustmentBehavior::Never);
  view()->addSubview(m_scrollView);
  std::weak_ptr<bool> alive = m_alive;
  m_dismissButton = sheet_layout::makeCloseButton([this, alive] {
    if (!alive.expired()) dismissTouched();
  });
  view()->addSubview(m_dismissButton);
}

void NewsItemViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  tk::View& root = *view();
  root.setFrame(sheet_layout::sheetBounds());
  m_scrollView->setCenter(root.bounds().center());
  setTransitioningDelegate(this);
  root.setBackgroundColor(tk::Color::clear());
  m_scrollView->setBackgroundColor(tk::Color::clear());
  m_scrollView->setAlwaysBounceVertical(true);
  m_dismissButton->setAlpha(kDimmedButtonAlpha);
  const double topInset = DeviceUtility::safeAreaInsets().top;
  tk::EdgeInsets insets = m_scrollView->contentInset();
  insets.top += kTopMargin;
  if (sheet_layout::moveCloseButtonBelowTopInset(*m_dismissButton, topInset)) insets.top += kTopInsetExtra;
  m_scrollView->setContentInset(insets);
  m_scrollView->setContentOffset(tk::Point(0.0, -insets.top));
  refreshNewsItemView();
}

void NewsItemViewController::setNewsItem(NewsItemPtr item) {
  m_newsItem = std::move(item);
  refreshNewsItemView();
}

void NewsItemViewController::refreshNewsItemView() {
  if (!m_newsItem || !m_scrollView || m_newsItemView) return;
  tk::ScrollView& scroll = *m_scrollView;

  m_newsItemView = NewsItemView::initWithNewsItem(m_newsItem);
  // At the top of the content, whatever the offset.
  tk::Rect cardFrame(tk::Point(0.0, 0.0), scroll.bounds().size);
  cardFrame.size.height -= kCardShortening;
  m_newsItemView->setFrame(cardFrame);
  const double cardHeight = m_newsItemView->frame().height();

  m_extendedView = NewsItemExtendedView::makeForIdentifier(m_newsItem->identifier());
  double extendedHeight = 0.0;
  if (m_extendedView) {
    // It starts where the expanded card ends.
    tk::Rect frame = m_extendedView->frame();
    frame.origin.y += cardHeight + m_newsItemView->expandedOffset();
    m_extendedView->setFrame(frame);
    extendedHeight = frame.height();
    scroll.addSubview(m_extendedView);
  }
  scroll.setContentSize(tk::Size(scroll.bounds().width(), cardHeight + extendedHeight + kContentFooter));
  scroll.addSubview(m_newsItemView);

  const double wider = view()->bounds().width() - scroll.frame().width();
  if (wider > 0.0) {
    const tk::Rect frame = scroll.frame();
    scroll.setFrame(tk::Rect(0.0, frame.origin.y, view()->bounds().width(), frame.height()));
    tk::EdgeInsets insets = scroll.contentInset();
    insets.left = wider * 0.5;
    insets.right = wider * 0.5;
    scroll.setContentInset(insets);
    scroll.setContentOffset(tk::Point(-insets.left, scroll.contentOffset().y));
  }
}

void NewsItemViewController::dismissTouched() {
  if (m_dismissBlock) m_dismissBlock();
}

tk::AnimatedTransitioningPtr NewsItemViewController::animationControllerForPresented(tk::ViewController& presented,
                                                                                     tk::ViewController&,
                                                                                     tk::ViewController&) {
  if (!dynamic_cast<NewsItemViewController*>(&presented)) return nullptr;
  auto animator = std::make_shared<NewsAnimationController>();
  animator->setReverse(false);
  return animator;
}

tk::AnimatedTransitioningPtr NewsItemViewController::animationControllerForDismissed(tk::ViewController& dismissed) {
  if (!dynamic_cast<NewsItemViewController*>(&dismissed)) return nullptr;
  auto animator = std::make_shared<NewsAnimationController>();
  animator->setReverse(true);
  return animator;
}
