#include <gtest/gtest.h>

#include "platform/toolkit/input/ToolTipInteraction.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"

namespace tk {
namespace {

class ToolTipInteractionTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    root = View::make(Rect(0, 0, 300, 200));
    card = View::make(Rect(10, 10, 100, 100));
    picture = View::make(Rect(10, 10, 50, 50));
    picture->setUserInteractionEnabled(false);
    card->addSubview(picture);
    root->addSubview(card);
    ToolTipInteraction::of(*card).setDefaultToolTip("the card");
  }
  ViewPtr root, card, picture;
};

TEST_F(ToolTipInteractionTest, TheNearestToolTipUnderThePointWins) {
  struct Case {
    Point point;
    std::string tip;
  };
  // Over the picture (which takes no touches) the card's tip shows; outside the card there is none.
  for (const Case& c : {Case{Point(30, 30), "the card"}, Case{Point(100, 100), "the card"},
                        Case{Point(200, 150), ""}}) {
    EXPECT_EQ(ToolTipInteraction::toolTipAt(*root, c.point), c.tip) << c.point.x << "," << c.point.y;
  }
  // A tip of the picture's own comes first there.
  ToolTipInteraction::of(*picture).setDefaultToolTip("the picture");
  EXPECT_EQ(ToolTipInteraction::toolTipAt(*root, Point(30, 30)), "the picture");
  EXPECT_EQ(ToolTipInteraction::toolTipAt(*root, Point(100, 100)), "the card");
}

TEST_F(ToolTipInteractionTest, HiddenDisabledAndEmptyTipsAreNotShown) {
  ToolTipInteraction& tip = ToolTipInteraction::of(*card);
  EXPECT_EQ(&ToolTipInteraction::of(*card), &tip) << "one interaction per view";
  tip.setEnabled(false);
  EXPECT_EQ(ToolTipInteraction::toolTipAt(*root, Point(30, 30)), "");
  tip.setEnabled(true);
  card->setHidden(true);
  EXPECT_EQ(ToolTipInteraction::toolTipAt(*root, Point(30, 30)), "");
  card->setHidden(false);
  card->setAlpha(0.0);
  EXPECT_EQ(ToolTipInteraction::toolTipAt(*root, Point(30, 30)), "");
  card->setAlpha(1.0);
  tip.setDefaultToolTip("");
  EXPECT_EQ(ToolTipInteraction::toolTipAt(*root, Point(30, 30)), "");
  // The root's own tip is found through an empty one below it.
  ToolTipInteraction::of(*root).setDefaultToolTip("the root");
  EXPECT_EQ(ToolTipInteraction::toolTipAt(*root, Point(30, 30)), "the root");
}

}  // namespace
}  // namespace tk
