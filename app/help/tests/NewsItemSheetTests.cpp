#include <gtest/gtest.h>

#include "app/help/NewsAnimationController.h"
#include "app/help/NewsItem.h"
#include "app/help/NewsItemExtendedViews.h"
#include "app/help/NewsItemViewController.h"
#include "app/help/tests/NewsScreenTest.h"
#include "platform/toolkit/presentation/PresentationController.h"

namespace {

using news_testing::NewsScreenTest;
using news_testing::NewsTest;

class NewsItemSheetTest : public NewsTest {};

TEST_F(NewsItemSheetTest, TheContentIsBuiltOnceWhicheverOfTheItemAndTheViewComesLast) {
  for (bool itemFirst : {true, false}) {
    SCOPED_TRACE(itemFirst ? "item first" : "view first");
    const NewsItemPtr item = NewsItem::availableNewsItems()[0];
    const NewsItemViewControllerPtr sheet = NewsItemViewController::make();
    if (itemFirst) sheet->setNewsItem(item);
    EXPECT_EQ(sheet->newsItemView(), nullptr);
    sheet->loadViewIfNeeded();
    if (!itemFirst) {
      EXPECT_EQ(sheet->newsItemView(), nullptr);
      sheet->setNewsItem(item);
    }
    ASSERT_NE(sheet->newsItemView(), nullptr);
    const NewsItemViewPtr card = sheet->newsItemView();
    sheet->refreshNewsItemView();
    EXPECT_EQ(sheet->newsItemView(), card) << "built once";
    EXPECT_EQ(sheet->transitioningDelegate(), sheet.get());

    const tk::ScrollView& scroll = *sheet->scrollView();
    EXPECT_EQ(card->superview(), &scroll);
    EXPECT_EQ(card->frame().height(), scroll.bounds().height() - 100.0);
    ASSERT_NE(sheet->newsItemExtendedView(), nullptr);
    const tk::View& extended = *sheet->newsItemExtendedView();
    EXPECT_EQ(extended.superview(), &scroll);
    // Under the expanded card, which is laid over it.
    EXPECT_DOUBLE_EQ(extended.frame().origin.y, card->frame().height() + card->expandedOffset());
    EXPECT_EQ(scroll.contentSize().height, card->frame().height() + extended.frame().height() + 40.0);
    EXPECT_EQ(scroll.subviews().back(), card);
    // The column spans the sheet, its content in the middle.
    const double width = sheet->view()->bounds().width();
    if (width > NewsItemViewController::kColumnWidth) {
      EXPECT_EQ(scroll.frame().width(), width);
      EXPECT_EQ(scroll.contentInset().left, (width - NewsItemViewController::kColumnWidth) / 2.0);
    }
  }
}

TEST_F(NewsItemSheetTest, AnItemWithoutAnExtensionViewGetsTheCardAlone) {
  auto item = std::make_shared<NewsItem>(*NewsItem::availableNewsItems()[1]);
  item->setIdentifier("Unknown");
  EXPECT_EQ(NewsItemExtendedView::makeForIdentifier("Unknown"), nullptr);
  const NewsItemViewControllerPtr sheet = NewsItemViewController::make();
  sheet->setNewsItem(item);
  sheet->loadViewIfNeeded();
  ASSERT_NE(sheet->newsItemView(), nullptr);
  EXPECT_EQ(sheet->newsItemExtendedView(), nullptr);
  EXPECT_EQ(sheet->scrollView()->contentSize().height, sheet->newsItemView()->frame().height() + 40.0);
}

TEST_F(NewsItemSheetTest, EachBuiltInItemHasItsExtensionViewByClassName) {
  EXPECT_EQ(NewsItemExtendedView::className("Scrivelle"), "NewsItemScrivelleView");
  const auto orvenne = NewsItemExtendedView::makeForIdentifier("VarnholdOrvenne");
  ASSERT_NE(std::dynamic_pointer_cast<NewsItemVarnholdOrvenneView>(orvenne), nullptr);
  const auto scrivelle = std::dynamic_pointer_cast<NewsItemScrivelleView>(NewsItemExtendedView::makeForIdentifier("Scrivelle"));
  ASSERT_NE(scrivelle, nullptr);
  for (const auto& view : {orvenne, std::static_pointer_cast<NewsItemExtendedView>(scrivelle)}) {
    EXPECT_EQ(view->frame().origin, tk::Point(0.0, 0.0));
    EXPECT_EQ(view->frame().size, view->contentView()->bounds().size);
    EXPECT_TRUE(view->contentView()->clipsToBounds());
    ASSERT_FALSE(view->bevelViews().empty());
    for (const tk::ViewPtr& bevel : view->bevelViews()) EXPECT_EQ(bevel->layer().cornerRadius(), 16.0);
  }
  EXPECT_FALSE(NewsItemVarnholdOrvenneView::competitionAddress().isEmpty());
  EXPECT_FALSE(NewsItemScrivelleView::storeAddress().isEmpty());
}

TEST_F(NewsItemSheetTest, ItsOwnDelegateAnimatesOnlyItsOwnPresentations) {
  const NewsItemViewControllerPtr sheet = NewsItemViewController::make();
  tk::ViewController other;
  auto presenting = sheet->animationControllerForPresented(*sheet, other, other);
  ASSERT_NE(std::dynamic_pointer_cast<NewsAnimationController>(presenting), nullptr);
  EXPECT_FALSE(std::dynamic_pointer_cast<NewsAnimationController>(presenting)->reverse());
  EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<NewsAnimationController>(presenting)->duration(), 0.4000000059604645);
  auto dismissing = std::dynamic_pointer_cast<NewsAnimationController>(sheet->animationControllerForDismissed(*sheet));
  ASSERT_NE(dismissing, nullptr);
  EXPECT_TRUE(dismissing->reverse());
  EXPECT_EQ(sheet->animationControllerForPresented(other, other, other), nullptr);
  EXPECT_EQ(sheet->animationControllerForDismissed(other), nullptr);
}

class NewsTransitionTest : public NewsScreenTest {};

TEST_F(NewsTransitionTest, TheCardSpringsIntoTheSheetAndBackAndBothCardsEndOpaqueAndUnscaled) {
  ShowList();
  NewsItemView& listCard = *m_list->newsItemViews()[0];
  listCard.contentViewTouchDown();
  advance(0.2);
  listCard.contentViewTouchUp();
  tk::MainQueue::runPending();
  const NewsItemViewControllerPtr sheet = m_list->newsItemViewController();
  ASSERT_NE(sheet, nullptr);
  tk::View* container = sheet->presentationController()->containerView();
  ASSERT_NE(container, nullptr);
  // Under way: a third card moves, the real ones are hidden, the extension view fades in.
  tk::View* moving = container->subviews().back().get();
  ASSERT_NE(dynamic_cast<NewsItemView*>(moving), nullptr);
  EXPECT_NE(moving, sheet->newsItemView().get());
  EXPECT_EQ(listCard.alpha(), 0.0);
  EXPECT_EQ(sheet->newsItemView()->alpha(), 0.0);
  EXPECT_TRUE(sheet->newsItemView()->newsItemExpanded());
  Run(0.31);
  EXPECT_LT(m_root->view()->layer().presentation().opacity, 0.01) << "the list with the home screen faded out";
  Run(0.3);
  // Arrived: the moving card has gone, the real cards show, unscaled.
  EXPECT_EQ(sheet->presentationController()->isTransitioning(), false);
  EXPECT_EQ(moving->superview(), nullptr);
  for (NewsItemView* card : {&listCard, sheet->newsItemView().get()}) {
    EXPECT_EQ(card->alpha(), 1.0);
    EXPECT_EQ(card->transform(), tk::AffineTransform());
  }
  EXPECT_EQ(sheet->newsItemExtendedView()->alpha(), 1.0);
  EXPECT_EQ(m_root->view()->window(), nullptr) << "the sheet covers the window";
  EXPECT_EQ(sheet->newsItemView()->convertRect(sheet->newsItemView()->bounds(), nullptr).origin,
            tk::Point((1000.0 - NewsItemViewController::kColumnWidth) / 2.0, NewsItemViewController::kTopMargin));

  sheet->dismissBlock()();
  EXPECT_EQ(m_root->view()->window(), m_window.get()) << "the list is back as the dismissal begins";
  EXPECT_LT(m_root->view()->layer().presentation().opacity, 0.01);
  Run(0.29);
  EXPECT_LT(m_root->view()->layer().presentation().opacity, 0.05) << "still hidden in the first half";
  Run(0.32);
  EXPECT_EQ(m_list->newsItemViewController(), nullptr);
  EXPECT_EQ(sheet->view()->window(), nullptr);
  EXPECT_EQ(m_root->view()->alpha(), 1.0);
  EXPECT_FALSE(listCard.newsItemExpanded());
  for (NewsItemView* card : {&listCard, sheet->newsItemView().get()}) {
    EXPECT_EQ(card->alpha(), 1.0);
    EXPECT_EQ(card->transform(), tk::AffineTransform());
  }
  EXPECT_EQ(m_root->view()->superview(), m_window.get());
}

}  // namespace
