#include <gtest/gtest.h>

#include "app/help/NewsButton.h"
#include "app/help/NewsItem.h"
#include "app/help/tests/NewsTest.h"
#include "platform/toolkit/layers/ShapeLayer.h"

namespace {

using news_testing::NewsTest;

class NewsButtonTest : public NewsTest {
protected:
  static NewsButtonPtr MakeButton() { return NewsButton::make(tk::Rect(0.0, 0.0, 96.0, 34.0)); }
  static int BadgeCount(const NewsButton& button) {
    int badges = 0;
    for (const tk::ViewPtr& view : button.subviews())
      if (view == button.isNewBadgeLabel()) ++badges;
    return badges;
  }
};

TEST_F(NewsButtonTest, AFreshInstallationShowsTwoInABadgeOverTheTopRightCornerCutOutOfTheRing) {
  const NewsButtonPtr button = MakeButton();
  ASSERT_NE(button->newsButtonOutlineView(), nullptr);
  EXPECT_EQ(button->newsButtonOutlineView()->frame(), button->bounds());
  EXPECT_EQ(button->newsButtonOutlineView()->layer().borderWidth(), 0.75);
  EXPECT_EQ(button->newsButtonOutlineView()->layer().cornerRadius(), 17.0);
  EXPECT_FALSE(button->newsButtonOutlineView()->isUserInteractionEnabled());
  ASSERT_NE(button->newsButtonImageView(), nullptr);
  EXPECT_EQ(button->newsButtonImageView()->frame(), tk::Rect(0.0, -5.0, 44.0, 44.0));
  ASSERT_NE(button->newsButtonImageView()->image(), nullptr) << "the generated icon is found";
  EXPECT_EQ(button->newsButtonImageView()->image()->renderingMode(), tk::Image::RenderingMode::AlwaysOriginal);
  EXPECT_EQ(button->titleForState(tk::ControlState::Normal), std::optional<std::string>("News"));
  EXPECT_EQ(button->titleEdgeInsets().left, 22.0);

  const tk::LabelPtr& badge = button->isNewBadgeLabel();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->text(), "2");
  EXPECT_EQ(badge->frame(), tk::Rect(96.0 - 14.40000057220459, -9.59999942779541, 24.0, 24.0));
  EXPECT_EQ(badge->layer().cornerRadius(), 12.0);
  EXPECT_EQ(badge->superview(), button.get());
  // The ring is cut where the badge sits and whole elsewhere.
  auto mask = std::dynamic_pointer_cast<tk::ShapeLayer>(button->newsButtonOutlineView()->layer().mask());
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->fillRule(), tk::ShapeLayer::FillRule::EvenOdd);
  const QPainterPath& path = mask->path();
  EXPECT_FALSE(path.contains(QPointF(badge->center().x, badge->center().y))) << "under the badge";
  EXPECT_TRUE(path.contains(QPointF(2.0, 17.0))) << "the ring's left";
  EXPECT_TRUE(path.contains(QPointF(60.0, 1.0))) << "the ring's top, left of the badge";
}

TEST_F(NewsButtonTest, TheBadgeFollowsTheSeenItemsOnlyWhenRefreshedAndGoesWithTheLastOne) {
  const NewsButtonPtr button = MakeButton();
  std::vector<NewsItemPtr> items = NewsItem::availableNewsItems();
  items[1]->setIsNew(false);
  EXPECT_EQ(button->isNewBadgeLabel()->text(), "2") << "counted only when asked";
  button->refreshIsNewBadge();
  button->refreshIsNewBadge();
  ASSERT_NE(button->isNewBadgeLabel(), nullptr);
  EXPECT_EQ(button->isNewBadgeLabel()->text(), "1");
  EXPECT_EQ(BadgeCount(*button), 1) << "twice refreshed, one badge";
  const tk::LabelPtr last = button->isNewBadgeLabel();

  items[0]->setIsNew(false);
  button->refreshIsNewBadge();
  EXPECT_EQ(button->isNewBadgeLabel(), nullptr);
  EXPECT_EQ(last->superview(), nullptr);
  EXPECT_EQ(button->newsButtonOutlineView()->layer().mask(), nullptr) << "the ring is whole again";
}

TEST_F(NewsButtonTest, AnotherContentColourDrawsTheIconInItAndColoursTheRingTitleAndBadge) {
  const NewsButtonPtr button = MakeButton();
  const tk::Color grey = tk::Color::white(0.27);
  button->setContentColor(grey);
  EXPECT_EQ(button->newsButtonImageView()->image()->renderingMode(), tk::Image::RenderingMode::AlwaysTemplate);
  EXPECT_EQ(button->newsButtonImageView()->tintColor(), std::optional<tk::Color>(grey));
  EXPECT_EQ(button->newsButtonOutlineView()->layer().borderColor(), grey);
  EXPECT_EQ(button->titleColorForState(tk::ControlState::Normal), grey);
  ASSERT_NE(button->isNewBadgeLabel(), nullptr);
  EXPECT_EQ(button->isNewBadgeLabel()->textColor(), grey);
  EXPECT_EQ(button->isNewBadgeLabel()->layer().borderColor(), grey);
  button->setHighlighted(true);
  EXPECT_EQ(button->newsButtonOutlineView()->layer().borderColor(), grey.withAlpha(0.4000000059604645));
  button->setContentColor(tk::Color::whiteColor());
  EXPECT_EQ(button->newsButtonImageView()->image()->renderingMode(), tk::Image::RenderingMode::AlwaysOriginal);
}

TEST_F(NewsButtonTest, PressingDimsTheIconTheRingAndTheBadge) {
  for (bool allSeen : {false, true}) {
    SCOPED_TRACE(allSeen ? "no badge" : "with a badge");
    if (allSeen)
      for (const NewsItemPtr& item : NewsItem::availableNewsItems()) item->setIsNew(false);
    const NewsButtonPtr button = MakeButton();
    button->setHighlighted(true);
    EXPECT_EQ(button->newsButtonImageView()->alpha(), 0.4000000059604645);
    EXPECT_EQ(button->newsButtonOutlineView()->layer().borderColor(), tk::Color::white(1.0, 0.4000000059604645));
    if (!allSeen) {
      EXPECT_EQ(button->isNewBadgeLabel()->alpha(), 0.4000000059604645);
    }
    button->setHighlighted(false);
    EXPECT_EQ(button->newsButtonImageView()->alpha(), 1.0);
    EXPECT_EQ(button->newsButtonOutlineView()->layer().borderColor(), tk::Color::whiteColor());
    if (!allSeen) {
      EXPECT_EQ(button->isNewBadgeLabel()->alpha(), 1.0);
    }
  }
}

}  // namespace
