#include <gtest/gtest.h>

#include "app/help/NewsItem.h"
#include "app/help/NewsItemView.h"
#include "app/help/NewsItemViewController.h"
#include "app/help/NewsViewController.h"
#include "app/help/tests/NewsScreenTest.h"

namespace {

using news_testing::NewsScreenTest;
using news_testing::NewsTest;

class NewsItemViewTest : public NewsTest {};

TEST_F(NewsItemViewTest, ACardShowsItsItemCollapsedWithTheBadgeBeforeTheHeadline) {
  const NewsItemPtr item = NewsItem::availableNewsItems()[0];
  const NewsItemViewPtr card = NewsItemView::initWithNewsItem(item);
  EXPECT_EQ(card->frame(), tk::Rect(0.0, 0.0, NewsItemView::kCardWidth, NewsItemView::kCardHeight));
  EXPECT_FALSE(card->clipsToBounds());
  EXPECT_EQ(card->titleLabel()->text(), item->title());
  EXPECT_EQ(card->descriptionLabel()->text(), item->shortDescription());
  EXPECT_EQ(card->imageView()->image(), item->image());
  EXPECT_EQ(card->imageView()->layer().cornerRadius(), card->imageView()->bounds().height() / 6.0);
  EXPECT_EQ(card->contentView()->layer().cornerRadius(), card->imageView()->bounds().height() / 6.0);
  EXPECT_EQ(card->titleLabel()->alpha(), 0.6);
  EXPECT_EQ(card->itemIsNewLabel()->layer().borderWidth(), 1.0);

  EXPECT_FALSE(card->newsItemExpanded());
  EXPECT_EQ(card->imageView()->contentsRect(), item->imageRect());
  EXPECT_EQ(card->descriptionLabel()->bounds().size, card->defaultDescriptionLabelSize());
  // New: the headline starts 14 points after the badge and ends at the picture's right edge.
  EXPECT_FALSE(card->itemIsNewLabel()->isHidden());
  const tk::Rect badge = card->itemIsNewLabel()->frame();
  const tk::Rect title = card->titleLabel()->frame();
  EXPECT_EQ(title.origin.x, badge.origin.x + badge.width() + 14.0);
  EXPECT_EQ(title.origin.x + title.width(), card->imageView()->frame().origin.x + card->imageView()->frame().width());
}

TEST_F(NewsItemViewTest, ExpandingShowsTheWholePictureAndTheWholeText) {
  const NewsItemViewPtr card = NewsItemView::initWithNewsItem(NewsItem::availableNewsItems()[0]);
  const tk::Rect collapsed = card->descriptionLabel()->frame();
  const double measured = card->descriptionLabel()
                              ->textRectForBounds(tk::Rect(0.0, 0.0, collapsed.width(), 1.0e7), 0)
                              .height();
  EXPECT_GT(measured, collapsed.height()) << "the text is longer than the collapsed card shows";
  EXPECT_DOUBLE_EQ(card->expandedOffset(), measured - collapsed.height());

  card->setNewsItemExpanded(true);
  EXPECT_EQ(card->imageView()->contentsRect(), tk::Rect(0.0, 0.0, 1.0, 1.0));
  const tk::Rect expanded = card->descriptionLabel()->frame();
  EXPECT_EQ(expanded.origin, collapsed.origin);
  EXPECT_EQ(expanded.width(), collapsed.width());
  EXPECT_DOUBLE_EQ(expanded.height(), 1.100000023841858 * measured);

  card->setNewsItemExpanded(false);
  EXPECT_EQ(card->descriptionLabel()->frame(), collapsed);
  EXPECT_EQ(card->imageView()->contentsRect(), tk::Rect(0.0, 0.10000000149011612, 1.0, 0.5));
}

TEST_F(NewsItemViewTest, TheContentsRectangleChoosesThePartOfThePictureThatFillsThePicturesBox) {
  const tk::Size picture(600.0, 800.0);
  // The band of a collapsed card fills a box of its own shape exactly.
  EXPECT_EQ(NewsItemImageView::pictureRect(picture, tk::Rect(0.0, 0.1, 1.0, 0.5), tk::Rect(0.0, 0.0, 300.0, 200.0)),
            tk::Rect(0.0, -40.0, 300.0, 400.0));
  // The whole picture fills a box of its own shape.
  EXPECT_EQ(NewsItemImageView::pictureRect(picture, tk::Rect(0.0, 0.0, 1.0, 1.0), tk::Rect(0.0, 0.0, 300.0, 400.0)),
            tk::Rect(0.0, 0.0, 300.0, 400.0));
  // An empty rectangle shows nothing.
  EXPECT_TRUE(NewsItemImageView::pictureRect(picture, tk::Rect(), tk::Rect(0.0, 0.0, 300.0, 400.0)).isEmpty());
}

TEST_F(NewsItemViewTest, OpeningHidesTheBadgeAndWidensTheHeadlineAndAMissingPictureLeavesTheLayout) {
  auto item = std::make_shared<NewsItem>(*NewsItem::availableNewsItems()[1]);
  item->setImage(nullptr);
  item->setImageName("newsNoSuchPicture.jpg");
  const NewsItemViewPtr card = NewsItemView::initWithNewsItem(item);
  EXPECT_EQ(card->imageView()->image(), nullptr);
  EXPECT_EQ(card->frame(), tk::Rect(0.0, 0.0, NewsItemView::kCardWidth, NewsItemView::kCardHeight));
  item->setIsNew(false);
  card->refreshNewsItemIsNew();
  EXPECT_TRUE(card->itemIsNewLabel()->isHidden());
  EXPECT_EQ(card->titleLabel()->frame().origin.x, card->imageView()->frame().origin.x);
  EXPECT_EQ(card->titleLabel()->frame().width(), card->imageView()->frame().width());
}

TEST_F(NewsItemViewTest, TheContentButtonsEventsRunThePressClosures) {
  const NewsItemViewPtr card = NewsItemView::initWithNewsItem(NewsItem::availableNewsItems()[0]);
  std::vector<std::string> ran;
  card->touchDownBlock = [&] { ran.push_back("down"); };
  card->touchUpBlock = [&] { ran.push_back("up"); };
  card->touchCanceledBlock = [&] { ran.push_back("cancelled"); };
  card->contentView()->sendActionsForControlEvents(tk::ControlEvents::TouchDown);
  card->contentView()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  card->contentView()->sendActionsForControlEvents(tk::ControlEvents::TouchUpOutside);
  card->contentView()->sendActionsForControlEvents(tk::ControlEvents::TouchCancel);
  EXPECT_EQ(ran, (std::vector<std::string>{"down", "up", "cancelled", "cancelled"}));
}

class NewsListTest : public NewsScreenTest {};

TEST_F(NewsListTest, TheCardsStandInAColumnCentredInThePanelWhileTheyFit) {
  ShowList(1000.0, 800.0);
  const std::vector<NewsItemViewPtr>& cards = m_list->newsItemViews();
  ASSERT_EQ(cards.size(), 2u);
  const double h = NewsItemView::kCardHeight, w = NewsItemView::kCardWidth;
  EXPECT_EQ(cards[0]->frame(), tk::Rect(0.0, 20.0, w, h));
  EXPECT_EQ(cards[1]->frame(), tk::Rect(0.0, 20.0 + h + 20.0, w, h));
  const tk::ScrollView& scroll = *m_list->scrollView();
  EXPECT_EQ(scroll.contentSize(), tk::Size(w, 2.0 * (h + 20.0) + 80.0));
  EXPECT_TRUE(scroll.alwaysBounceVertical());
  EXPECT_EQ(m_list->dismissButton()->alpha(), 0.6);
  // As wide as the panel, the column in the middle; centred vertically in the room.
  EXPECT_EQ(scroll.frame().width(), 1000.0);
  EXPECT_EQ(scroll.contentInset().left, (1000.0 - w) / 2.0);
  EXPECT_EQ(scroll.contentInset().right, (1000.0 - w) / 2.0);
  EXPECT_EQ(scroll.contentInset().top, (scroll.bounds().height() - 2.0 * (h + 20.0)) / 2.0);
  EXPECT_EQ(scroll.contentOffset(), tk::Point(-scroll.contentInset().left, -scroll.contentInset().top));
  const tk::Rect shown = cards[0]->convertRect(cards[0]->bounds(), m_window.get());
  EXPECT_DOUBLE_EQ(shown.midX(), 500.0);

  // Too low a panel: no centring inset, the list starts 20 points below its top.
  m_list->view()->setFrame(tk::Rect(0.0, 0.0, 1000.0, 500.0));
  m_list->view()->layoutIfNeeded();
  EXPECT_EQ(scroll.contentInset().top, 0.0);
  EXPECT_EQ(cards[0]->convertRect(cards[0]->bounds(), m_window.get()).origin.y, 20.0);
}

TEST_F(NewsListTest, APressShrinksTheCardAndACancelSpringsItBack) {
  ShowList();
  NewsItemView& card = *m_list->newsItemViews()[0];
  card.contentViewTouchDown();
  ASSERT_TRUE(m_list->newsItemTouchedTime().has_value());
  EXPECT_EQ(card.transform(), tk::AffineTransform::makeScale(0.94, 0.94));
  Run(0.2);
  EXPECT_FALSE(card.layer().hasAnimations());
  card.contentViewTouchCancelled();
  EXPECT_FALSE(m_list->newsItemTouchedTime().has_value());
  EXPECT_EQ(card.transform(), tk::AffineTransform());
  Run(0.3);
  EXPECT_EQ(m_list->newsItemViewController(), nullptr) << "a cancelled press opens nothing";
}

TEST_F(NewsListTest, ThePressedLookLastsATenthOfASecondBeforeTheItemOpens) {
  struct Case {
    const char* name;
    bool touchDown;
    double held;
    double opensAfterRelease;
  };
  const Case cases[] = {
      {"a short press opens a tenth after the touch down", true, 0.04, 0.06},
      {"a long press opens at once", true, 0.3, 0.0},
      {"a release without a press opens after a tenth", false, 0.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowList();
    NewsItemView& card = *m_list->newsItemViews()[0];
    if (c.touchDown) card.contentViewTouchDown();
    advance(c.held);
    card.contentViewTouchUp();
    EXPECT_FALSE(m_list->newsItemTouchedTime().has_value());
    if (c.opensAfterRelease > 0.0) {
      advance(c.opensAfterRelease - 0.01);
      tk::MainQueue::runPending();
      EXPECT_EQ(m_list->newsItemViewController(), nullptr) << "not yet";
      advance(0.011);
      tk::MainQueue::runPending();
    }
    ASSERT_NE(m_list->newsItemViewController(), nullptr);
    EXPECT_EQ(m_list->selectedNewsItemView(), &card);
    EXPECT_FALSE(card.newsItem()->isNew()) << "opened: seen";
    EXPECT_TRUE(card.itemIsNewLabel()->isHidden());
    Run(1.0);
    m_list->newsItemViewController()->dismissBlock()();
    Run(1.0);
    EXPECT_EQ(m_list->newsItemViewController(), nullptr);
  }
}

TEST_F(NewsListTest, TheCloseButtonRunsTheDismissClosureOnly) {
  ShowList();
  int dismissed = 0;
  m_list->dismissTouched();  // none set: nothing
  m_list->setDismissBlock([&] { ++dismissed; });
  m_list->dismissButton()->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(m_list->view()->superview(), m_root->view().get()) << "removing the panel is the presenter's job";
}

}  // namespace
