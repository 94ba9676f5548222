#include "app/help/NewsViewController.h"

#include <algorithm>

#include "app/controls/SheetLayout.h"
#include "app/help/NewsItemViewController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Color.h"

tk::Color NewsViewController::backdropColor() { return tk::Color::black(); }

NewsViewController::NewsViewController() = default;

NewsViewController::~NewsViewController() = default;

NewsViewControllerPtr NewsViewController::make() { return std::make_shared<NewsViewController>(); }

void NewsViewController::loadView() {
  // The panel's own layout: a column as wide as a card, as high as the panel, and the close button.
  const tk::Rect bounds = sheet_layout::sheetBounds();
  setView(tk::View::make(bounds));
  m_scrollView = tk::ScrollView::make(tk::Rect(0.0, 0.0, NewsItemView::kCardWidth, bounds.height()));
  m_scrollView->setAutoresizingMask(tk::AutoresizingMask::FlexibleHeight | tk::AutoresizingMask::FlexibleLeftMargin |
                                    tk::AutoresizingMask::FlexibleRightMargin);
  view()->addSubview(m_scrollView);
  std::weak_ptr<bool> alive = m_alive;
  m_dismissButton = sheet_layout::makeCloseButton([this, alive] {
    if (!alive.expired()) dismissTouched();
  });
  view()->addSubview(m_dismissButton);
}

void NewsViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  tk::View& root = *view();
  m_scrollView->setContentInsetAdjustmentBehavior(tk::ContentInsetAdjustmentBehavior::Never);

  root.setFrame(sheet_layout::sheetBounds());
  m_scrollView->setCenter(root.bounds().center());
  root.setBackgroundColor(backdropColor());
  m_scrollView->setBackgroundColor(tk::Color::clear());
  m_scrollView->setAlwaysBounceVertical(true);

  double y = kCardGap;
  for (const NewsItemPtr& item : NewsItem::availableNewsItems()) {
    NewsItemViewPtr card = NewsItemView::initWithNewsItem(item);
    enableAnimationsForNewsItemView(*card);
    // Every card steps by the first card's size.
    if (m_cards.empty()) m_cardSize = card->frame().size;
    tk::Rect frame = card->frame();
    frame.origin.y += y;
    card->setFrame(frame);
    m_scrollView->addSubview(card);
    m_cards.push_back(card);
    y += m_cardSize.height + kCardGap;
  }
  const double n = static_cast<double>(m_cards.size());
  m_scrollView->setContentSize(tk::Size(m_cardSize.width, n * (m_cardSize.height + kCardGap) + kContentFooter));

  m_dismissButton->setAlpha(kDimmedButtonAlpha);
  const double topInset = DeviceUtility::safeAreaInsets().top;
  sheet_layout::moveCloseButtonBelowTopInset(*m_dismissButton, topInset);
  applyContentInsets(AppConstants::defaultTopSafeAreaInsetHeight(), AppConstants::defaultBottomSafeAreaInsetHeight());
}

void NewsViewController::viewDidLayoutSubviews() {
  tk::ViewController::viewDidLayoutSubviews();
  if (!m_scrollView || view()->bounds().size == m_laidOutSize) return;
  applyContentInsets(AppConstants::defaultTopSafeAreaInsetHeight(), AppConstants::defaultBottomSafeAreaInsetHeight());
}

void NewsViewController::applyContentInsets(double topSafeAreaInset, double bottomSafeAreaInset) {
  tk::View& root = *view();
  m_laidOutSize = root.bounds().size;
  // The column spans the panel; its side insets keep the cards in the middle.
  tk::Rect frame = m_scrollView->frame();
  const double width = std::max(root.bounds().width(), m_cardSize.width);
  m_scrollView->setFrame(tk::Rect(0.0, frame.origin.y, width, frame.height()));
  const double side = std::max(0.0, (width - m_cardSize.width) * 0.5);

  const double n = static_cast<double>(m_cards.size());
  const double listHeight = n * (m_cardSize.height + kCardGap);
  const double available = m_scrollView->bounds().height() - topSafeAreaInset - bottomSafeAreaInset;
  tk::EdgeInsets insets = m_scrollView->contentInset();
  insets.top = available > listHeight ? (available - listHeight) * 0.5 : 0.0;
  if (topSafeAreaInset != 0.0) insets.top += kTopInsetExtra;
  insets.left = side;
  insets.right = side;
  m_scrollView->setContentInset(insets);
  // Scrolled to the top of the list, the cards in the middle.
  m_scrollView->setContentOffset(tk::Point(-insets.left, -insets.top));
}

void NewsViewController::enableAnimationsForNewsItemView(NewsItemView& card) {
  std::weak_ptr<bool> alive = m_alive;
  std::weak_ptr<NewsItemView> weakCard = std::static_pointer_cast<NewsItemView>(card.sharedAs<tk::View>());
  auto spring = [](const std::shared_ptr<NewsItemView>& pressed, const tk::AffineTransform& transform) {
    tk::View::animateSpring(kPressDuration, 0.0, 1.0, 1.0, 0, [pressed, transform] { pressed->setTransform(transform); });
  };
  card.touchDownBlock = [this, alive, weakCard, spring] {
    const auto pressed = weakCard.lock();
    if (alive.expired() || !pressed) return;
    m_touchedTime = tk::Clock::shared().now();
    spring(pressed, tk::AffineTransform::makeScale(kPressedScale, kPressedScale));
  };
  card.touchCanceledBlock = [this, alive, weakCard, spring] {
    const auto pressed = weakCard.lock();
    if (alive.expired() || !pressed) return;
    m_touchedTime.reset();
    spring(pressed, tk::AffineTransform());
  };
  card.touchUpBlock = [this, alive, weakCard] {
    if (alive.expired() || !weakCard.lock()) return;
    // Seconds from now back to the touch down: negative or zero.
    const double since = m_touchedTime ? *m_touchedTime - tk::Clock::shared().now() : 0.0;
    m_touchedTime.reset();
    auto open = [this, alive, weakCard] {
      const auto pressed = weakCard.lock();
      if (!alive.expired() && pressed) openNewsItemView(*pressed);
    };
    if (since > -kMinimumPressDuration)
      tk::MainQueue::after(since + kMinimumPressDuration, open);
    else
      open();
  };
}

void NewsViewController::openNewsItemView(NewsItemView& card) {
  m_selected = std::static_pointer_cast<NewsItemView>(card.sharedAs<tk::View>());
  if (card.newsItem()) card.newsItem()->setIsNew(false);
  card.refreshNewsItemIsNew();

  auto sheet = NewsItemViewController::make();
  sheet->setNewsItem(card.newsItem());
  sheet->setNewsViewController(std::static_pointer_cast<NewsViewController>(sharedAs<tk::ViewController>()));
  std::weak_ptr<bool> alive = m_alive;
  std::weak_ptr<NewsItemViewController> weakSheet = sheet;
  sheet->setDismissBlock([this, alive, weakSheet] {
    const auto shown = weakSheet.lock();
    if (alive.expired() || !shown) return;
    shown->dismiss(true, [this, alive, weakSheet] {
      if (!alive.expired() && m_sheet == weakSheet.lock()) m_sheet = nullptr;
    });
  });
  sheet->setModalPresentationStyle(tk::ModalPresentationStyle::FullScreen);
  m_sheet = sheet;
  present(sheet, true);
}

void NewsViewController::dismissTouched() {
  if (m_dismissBlock) m_dismissBlock();
}
