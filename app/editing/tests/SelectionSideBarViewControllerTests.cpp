#include "app/editing/SelectionSideBarViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/editing/EditingSelectionStrip.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/tests/EditingFakes.h"
#include "app/editing/tests/EditingTest.h"
#include "app/shell/StateController.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ScrollView.h"

namespace editing_testing {
namespace {

// Short lists with a heading in the style list.
class ShortLists final : public SelectionItemSource {
public:
  std::vector<std::string> itemNames(int editType) const override {
    switch (editType) {
      case 0: return {"None", "~Oil", "O1", "O2", "O3"};
      case 1: return {"Normal", "Natural", "Warm"};
      case 2: return {"Auto", "None", "Linen", "Burlap"};
      case 4: return {"Realism", "Reset"};
      default: return {};
    }
  }
  PigmoraSelectionView::ImageBlock thumbnail(int, const std::string&) const override { return {}; }
  std::vector<std::string> newItemNames(int) const override { return {}; }
};

std::vector<std::string> textsOf(const std::vector<PigmoraSelectionViewPtr>& items) {
  std::vector<std::string> texts;
  for (const PigmoraSelectionViewPtr& item : items) texts.push_back(item->text());
  return texts;
}

class SelectionSideBarTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    SelectionSideBarViewController::resetFavoriteSelectionForTesting();
    MakeWindow(600, 500);
    m_screen = PigmoraEditViewController::make();
    m_strip = std::make_shared<EditingSelectionStrip>(*m_screen, std::make_shared<ShortLists>());
    m_presets = std::make_shared<RecordingPresets>();
    m_screen->setSelectionToolbar(m_strip);
    m_screen->setPresets(m_presets);
  }
  void TearDown() override {
    SettleRendering();
    m_sideBars.clear();
    m_window.reset();
    m_strip.reset();
    m_screen.reset();
    SelectionSideBarViewController::resetFavoriteSelectionForTesting();
    EditingTest::TearDown();
  }
  // The screen in the window's layout beside a side bar of the type, which is put into a parent as the
  // window does.
  SelectionSideBarViewController& ShowSideBar(int editType, const std::vector<std::string>& favorites = {}) {
    m_screen->useWindowLayout();
    m_strip->leaveStripForWindow();
    m_window->setRootViewController(m_screen);
    m_window->layoutIfNeeded();
    m_strip->toolbar().setFavoriteNames(editType, favorites);
    auto sideBar = SelectionSideBarViewController::make(m_screen, m_strip->toolbar().weak_from_this(), editType,
                                                        "List");
    sideBar->view()->setFrame(tk::Rect(0, 0, 164, 400));
    m_screen->addChildViewController(sideBar);
    m_screen->view()->addSubview(sideBar->view());
    sideBar->didMoveToParentViewController(m_screen.get());
    m_sideBars.push_back(sideBar);
    return *sideBar;
  }
  std::size_t PositionOf(const SelectionSideBarViewController& sideBar, const std::string& text) {
    const auto& objects = sideBar.objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->text() == text && !objects[i]->separator()) return i;
    }
    ADD_FAILURE() << "no item " << text;
    return objects.size();
  }

  std::shared_ptr<PigmoraEditViewController> m_screen;
  std::shared_ptr<EditingSelectionStrip> m_strip;
  std::shared_ptr<RecordingPresets> m_presets;
  std::vector<std::shared_ptr<SelectionSideBarViewController>> m_sideBars;
};

TEST_F(SelectionSideBarTest, TheListIsTheTypesItemsWithTheFavouritesBlockNearTheTop) {
  struct Case {
    int editType;
    std::vector<std::string> favorites;
    std::vector<std::string> expected;
    std::size_t favoritesCount;
  };
  const std::vector<Case> cases = {
      {0, {}, {"None", "Oil", "O1", "O2", "O3"}, 0},
      {0, {"O3", "O1"}, {"None", "Favorites", "O3", "O1", "Oil", "O1", "O2", "O3"}, 3},
      {1, {"Warm"}, {"Normal", "Favorites", "Warm", "Natural", "Warm"}, 2},
      // The canvas list keeps "Auto" and "None" above the block; an unknown name is left out.
      {2, {"Burlap", "Velvet"}, {"Auto", "None", "Favorites", "Burlap", "Linen", "Burlap"}, 2},
  };
  for (const Case& each : cases) {
    SelectionSideBarViewController& sideBar = ShowSideBar(each.editType, each.favorites);
    EXPECT_EQ(textsOf(sideBar.objects()), each.expected) << each.editType;
    EXPECT_EQ(sideBar.favoritesCount(), each.favoritesCount) << each.editType;
    // Headings are captions; items are display views bound to the very items of the screen's lists.
    for (std::size_t i = 0; i < sideBar.objects().size(); ++i) {
      const PigmoraSelectionViewPtr& item = sideBar.objects()[i];
      ASSERT_NE(sideBar.rowView(i), nullptr);
      if (item->separator()) {
        EXPECT_EQ(PigmoraSelectionDisplayView::displayViewForView(sideBar.rowView(i)), nullptr);
      } else {
        ASSERT_NE(item->displayView(), nullptr) << item->text();
        EXPECT_EQ(item->displayView()->view().get(), sideBar.rowView(i));
      }
    }
    // The rows stand one under another inside the list's content.
    for (std::size_t i = 1; i < sideBar.objects().size(); ++i) {
      EXPECT_GE(sideBar.rowView(i)->frame().minY(), sideBar.rowView(i - 1)->frame().maxY() - 0.5);
    }
    EXPECT_GE(sideBar.listView()->contentSize().height,
              sideBar.rowView(sideBar.objects().size() - 1)->frame().maxY());
  }
}

TEST_F(SelectionSideBarTest, ClickingAnItemAppliesItAsOneUndoStepAndTheListFollowsAnUndo) {
  SelectionSideBarViewController& sideBar = ShowSideBar(1);
  m_screen->setEditType(1);
  StateController& states = StateController::sharedInstance();
  states.clear();
  states.pushState();
  const std::size_t natural = PositionOf(sideBar, "Natural");
  const std::size_t warm = PositionOf(sideBar, "Warm");
  ASSERT_EQ(m_screen->editSelection(1), std::optional<std::string>("Normal"));

  sideBar.selectObjectAtIndex(warm);
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(1), std::optional<std::string>("Warm"));
  EXPECT_EQ(m_presets->colors, (std::vector<std::string>{"Warm"}));
  EXPECT_EQ(sideBar.selectedObjectIndex(), warm);
  EXPECT_DOUBLE_EQ(sideBar.objects()[warm]->displayView()->overlaySelectionView()->alpha(), 1.0)
      << "the list shows the selection ring";
  EXPECT_EQ(states.states().size(), 2u) << "one undo step";

  sideBar.selectObjectAtIndex(natural);
  SettleRendering();
  EXPECT_EQ(sideBar.selectedObjectIndex(), natural);
  // An undo restores the selection before, and the list shows it.
  states.popState();
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(1), std::optional<std::string>("Warm"));
  EXPECT_EQ(sideBar.selectedObjectIndex(), warm);
  EXPECT_TRUE(sideBar.objects()[warm]->selected());
  EXPECT_FALSE(sideBar.objects()[natural]->selected());
}

TEST_F(SelectionSideBarTest, ASelectionOutOfViewIsScrolledIntoViewAndOneInViewStays) {
  SelectionSideBarViewController& sideBar = ShowSideBar(0, {"O3", "O2", "O1"});
  m_screen->setEditType(0);
  // The list shows about three rows of its eleven.
  sideBar.view()->setFrame(tk::Rect(0, 0, 164, 3 * SelectionSideBarViewController::kItemHeight));
  sideBar.view()->layoutIfNeeded();
  tk::ScrollView& list = *sideBar.listView();
  ASSERT_GT(list.contentSize().height, 2 * list.bounds().size.height);
  list.setContentOffset(tk::Point(0, 0), false);

  const std::size_t last = sideBar.objects().size() - 1;
  sideBar.selectObjectAtIndex(last);
  SettleRendering();
  const tk::Rect row = sideBar.rowView(last)->frame();
  EXPECT_GE(row.minY(), list.bounds().minY());
  EXPECT_LE(row.maxY(), list.bounds().maxY());

  // A row already in view does not move the list.
  const double offset = list.contentOffset().y;
  sideBar.selectObjectAtIndex(last - 1);
  SettleRendering();
  EXPECT_DOUBLE_EQ(list.contentOffset().y, offset);
}

TEST_F(SelectionSideBarTest, HeadingsOtherListsAndPositionsOutsideSelectNothing) {
  SelectionSideBarViewController& styles = ShowSideBar(0);
  SelectionSideBarViewController& colors = ShowSideBar(1);
  m_screen->setEditType(0);
  const std::optional<std::string> style = m_screen->editSelection(0);
  const std::optional<std::string> color = m_screen->editSelection(1);
  styles.selectObjectAtIndex(1);  // the "Oil" heading
  styles.selectObjectAtIndex(99);
  colors.selectObjectAtIndex(PositionOf(colors, "Warm"));  // not the current list
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(0), style);
  EXPECT_EQ(m_screen->editSelection(1), color);
  EXPECT_TRUE(m_presets->colors.empty());
}

TEST_F(SelectionSideBarTest, ATapOnARowSelectsItsItem) {
  SelectionSideBarViewController& sideBar = ShowSideBar(0);
  m_screen->setEditType(0);
  const std::size_t o2 = PositionOf(sideBar, "O2");
  const tk::Rect row = sideBar.rowView(o2)->frame();
  sideBar.listView()->setContentOffset(tk::Point(0, 0), false);
  // Through the window, as a click arrives.
  const tk::Point point = sideBar.listView()->convertPoint(row.center(), nullptr);
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Began, point));
  advance(0.05);
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Ended, point));
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(0), std::optional<std::string>("O2"));
}

TEST_F(SelectionSideBarTest, TheFirstFavouriteStyleIsSelectedOnceWithAnEmptyHistory) {
  StateController& states = StateController::sharedInstance();
  SelectionSideBarViewController& styles = ShowSideBar(0, {"O3", "O2"});
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(0), std::optional<std::string>("O3"));
  EXPECT_EQ(styles.selectedObjectIndex(), styles.favoritesIndex() + 1) << "the favourite copy is the selection";
  EXPECT_LE(states.states().size(), 1u);
  // Once per process: another style list does not select again.
  styles.selectObjectAtIndex(PositionOf(styles, "O1"));
  SettleRendering();
  ShowSideBar(0, {"O2"});
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(0), std::optional<std::string>("O1"));
}

TEST_F(SelectionSideBarTest, TypesWithoutAListGetNoSideBar) {
  for (int type : {-1, 3, 4, 5}) {
    EXPECT_EQ(SelectionSideBarViewController::make(m_screen, m_strip->toolbar().weak_from_this(), type, "List"),
              nullptr)
        << type;
  }
}

TEST_F(SelectionSideBarTest, ASideBarWhoseScreenIsGoneShowsNothingAndSelectsNothing) {
  auto sideBar = SelectionSideBarViewController::make(std::weak_ptr<PigmoraEditViewController>(),
                                                      std::weak_ptr<SelectionToolbar>(), 0, "List");
  ASSERT_NE(sideBar, nullptr);
  sideBar->loadViewIfNeeded();
  EXPECT_TRUE(sideBar->objects().empty());
  EXPECT_EQ(sideBar->selectedObjectIndex(), std::string::npos);
  sideBar->selectObjectAtIndex(0);
  sideBar->scrollToSelectedIndexIfNotVisible();
}

TEST_F(SelectionSideBarTest, AColourListDoesNotSelectAFavourite) {
  ShowSideBar(1, {"Warm"});
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(1), std::optional<std::string>("Normal"));
}

TEST_F(SelectionSideBarTest, TheWindowLayoutGivesUpThePanelAndMovesFourButtonsIntoTheStrip) {
  m_window->setRootViewController(m_screen);
  m_window->layoutIfNeeded();
  ASSERT_NE(m_screen->toolbarBackgroundView()->superview(), nullptr);
  EXPECT_FALSE(m_screen->usesWindowLayout());
  EXPECT_EQ(m_screen->windowEditTypeStrip(), nullptr);

  m_screen->useWindowLayout();
  m_strip->leaveStripForWindow();
  EXPECT_TRUE(m_screen->usesWindowLayout());
  EXPECT_EQ(m_screen->toolbarBackgroundView()->superview(), nullptr);
  EXPECT_TRUE(m_strip->toolbar().stripDisplayViews().empty()) << "the strip lets its entries go";
  // The painting's view fills the screen and follows its size.
  tk::View* content = m_screen->graphicsContentViewController()->view().get();
  EXPECT_EQ(content->frame(), m_screen->view()->bounds());
  m_window->setFrame(tk::Rect(0, 0, 700, 300));
  m_window->layoutIfNeeded();
  EXPECT_EQ(content->frame(), m_screen->view()->bounds());

  // Paint, Color, Canvas and Adjust, left to right, filling the strip; the signature's button stays out.
  const tk::ViewPtr& strip = m_screen->windowEditTypeStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_DOUBLE_EQ(strip->frame().size.height, PigmoraEditViewController::kWindowStripHeight);
  double x = 0.0;
  for (int type : {0, 1, 2, 4}) {
    tk::Button* button = m_screen->buttonForEditType(type);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->superview(), strip.get()) << type;
    EXPECT_NEAR(button->frame().minX(), x, 0.01) << type;
    // No title is cut.
    EXPECT_GE(button->frame().size.width, button->sizeThatFits(tk::Size()).width) << type;
    x = button->frame().maxX();
  }
  EXPECT_NEAR(x, strip->bounds().size.width, 0.01);
  EXPECT_NE(m_screen->buttonForEditType(3)->superview(), strip.get());

  // A button switches the type; the switch only fills the type's slot (no strip is laid out).
  m_screen->buttonForEditType(2)->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(m_screen->editType(), 2);
  EXPECT_TRUE(m_screen->buttonForEditType(2)->isSelected());
  EXPECT_FALSE(m_screen->buttonForEditType(0)->isSelected());
  EXPECT_TRUE(m_strip->toolbar().stripDisplayViews().empty());
  EXPECT_EQ(m_screen->editSelection(2), std::optional<std::string>("Auto"));

  // Once only.
  m_screen->useWindowLayout();
  EXPECT_EQ(m_screen->windowEditTypeStrip(), strip);
}

}  // namespace
}  // namespace editing_testing
