#include "app/editing/MacSelectionCollectionViewController.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editing/EditingSelectionStrip.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/PigmoraSelectionDisplayView.h"
#include "app/editing/tests/EditingFakes.h"
#include "app/editing/tests/EditingTest.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StateController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"
#include "platform/toolkit/views/ScrollView.h"

namespace editing_testing {
namespace MacSelectionCollectionViewControllerTests {

// Short lists with a heading in the style list.
class ShortLists final : public SelectionItemSource {
public:
  std::vector<std::string> itemNames(EditType editType) const override {
    switch (editType) {
      case EditType::Brush: return {"None", "~Oil", "O1", "O2", "O3"};
      case EditType::Color: return {"Normal", "Natural", "Warm"};
      case EditType::Canvas: return {"Auto", "None", "Linen", "Burlap"};
      case EditType::Adjust: return {"Realism", "Reset"};
      default: return {};
    }
  }
  PigmoraSelectionView::ImageBlock thumbnail(EditType, const std::string&) const override { return {}; }
  std::vector<std::string> newItemNames(EditType) const override { return {}; }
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
    MacSelectionCollectionViewController::resetFavoriteSelectionForTesting();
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
    MacSelectionCollectionViewController::resetFavoriteSelectionForTesting();
    EditingTest::TearDown();
  }
  // The screen in the window's layout beside a side bar of the type, which is put into a parent as the
  // window does.
  MacSelectionCollectionViewController& ShowSideBar(EditType editType, const std::vector<std::string>& favorites = {}) {
    m_screen->useWindowLayout();
    m_strip->leaveStripForWindow();
    m_window->setRootViewController(m_screen);
    m_window->layoutIfNeeded();
    m_strip->toolbar().setFavoriteNames(editType, favorites);
    auto sideBar = MacSelectionCollectionViewController::make(m_screen, m_strip->toolbar().weak_from_this(), editType,
                                                        "List");
    sideBar->view()->setFrame(tk::Rect(0, 0, 164, 400));
    m_screen->addChildViewController(sideBar);
    m_screen->view()->addSubview(sideBar->view());
    sideBar->didMoveToParentViewController(m_screen.get());
    m_sideBars.push_back(sideBar);
    return *sideBar;
  }
  std::size_t PositionOf(const MacSelectionCollectionViewController& sideBar, const std::string& text) {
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
  std::vector<std::shared_ptr<MacSelectionCollectionViewController>> m_sideBars;
};

TEST_F(SelectionSideBarTest, TheListIsTheTypesItemsWithTheFavouritesBlockNearTheTop) {
  struct Case {
    EditType editType;
    std::vector<std::string> favorites;
    std::vector<std::string> expected;
    std::size_t favoritesCount;
  };
  const std::vector<Case> cases = {
      {EditType::Brush, {}, {"None", "Oil", "O1", "O2", "O3"}, 0},
      {EditType::Brush, {"O3", "O1"}, {"None", "Favorites", "O3", "O1", "Oil", "O1", "O2", "O3"}, 3},
      {EditType::Color, {"Warm"}, {"Normal", "Favorites", "Warm", "Natural", "Warm"}, 2},
      // The canvas list keeps "Auto" and "None" above the block; an unknown name is left out.
      {EditType::Canvas, {"Burlap", "Velvet"}, {"Auto", "None", "Favorites", "Burlap", "Linen", "Burlap"}, 2},
  };
  for (const Case& each : cases) {
    MacSelectionCollectionViewController& sideBar = ShowSideBar(each.editType, each.favorites);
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
  MacSelectionCollectionViewController& sideBar = ShowSideBar(EditType::Color);
  m_screen->setEditType(EditType::Color);
  StateController& states = StateController::sharedInstance();
  states.clear();
  states.pushState();
  const std::size_t natural = PositionOf(sideBar, "Natural");
  const std::size_t warm = PositionOf(sideBar, "Warm");
  ASSERT_EQ(m_screen->editSelection(EditType::Color), std::optional<std::string>("Normal"));

  sideBar.selectObjectAtIndex(warm);
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(EditType::Color), std::optional<std::string>("Warm"));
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
  EXPECT_EQ(m_screen->editSelection(EditType::Color), std::optional<std::string>("Warm"));
  EXPECT_EQ(sideBar.selectedObjectIndex(), warm);
  EXPECT_TRUE(sideBar.objects()[warm]->selected());
  EXPECT_FALSE(sideBar.objects()[natural]->selected());
}

TEST_F(SelectionSideBarTest, ASelectionOutOfViewIsScrolledIntoViewAndOneInViewStays) {
  MacSelectionCollectionViewController& sideBar = ShowSideBar(EditType::Brush, {"O3", "O2", "O1"});
  m_screen->setEditType(EditType::Brush);
  // The list shows about three rows of its eleven.
  sideBar.view()->setFrame(tk::Rect(0, 0, 164, 3 * MacSelectionCollectionViewController::kItemHeight));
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

TEST_F(SelectionSideBarTest, AnItemSteppedToIsCentredEvenWhenItWasInView) {
  MacSelectionCollectionViewController& sideBar = ShowSideBar(EditType::Brush, {"O3", "O2", "O1"});
  m_screen->setEditType(EditType::Brush);
  sideBar.view()->setFrame(tk::Rect(0, 0, 164, 3 * MacSelectionCollectionViewController::kItemHeight));
  sideBar.view()->layoutIfNeeded();
  tk::ScrollView& list = *sideBar.listView();
  const double height = list.bounds().size.height;
  const double limit = list.contentSize().height - height;
  ASSERT_GT(limit, 0.0);
  // Rows in view (item 3, the first favourite) and out of view alike; the first and last rows only as far
  // as the list scrolls.
  const int last = sideBar.steppingItemCount() - 1;
  for (const int item : {4, 3, 9, last, 1}) {
    SCOPED_TRACE(item);
    list.setContentOffset(tk::Point(0, 0), false);
    sideBar.steppingSelectItem(item);
    EXPECT_EQ(sideBar.selectedItem(), item);
    advance(1.0);
    SettleRendering();
    const double expected = std::clamp(sideBar.itemFrame(item).midY() - height / 2.0, 0.0, limit);
    EXPECT_NEAR(list.contentOffset().y, expected, 0.5);
  }
}

TEST_F(SelectionSideBarTest, HeadingsOtherListsAndPositionsOutsideSelectNothing) {
  MacSelectionCollectionViewController& styles = ShowSideBar(EditType::Brush);
  MacSelectionCollectionViewController& colors = ShowSideBar(EditType::Color);
  m_screen->setEditType(EditType::Brush);
  const std::optional<std::string> style = m_screen->editSelection(EditType::Brush);
  const std::optional<std::string> color = m_screen->editSelection(EditType::Color);
  styles.selectObjectAtIndex(1);  // the "Oil" heading
  styles.selectObjectAtIndex(99);
  colors.selectObjectAtIndex(PositionOf(colors, "Warm"));  // not the current list
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(EditType::Brush), style);
  EXPECT_EQ(m_screen->editSelection(EditType::Color), color);
  EXPECT_TRUE(m_presets->colors.empty());
}

TEST_F(SelectionSideBarTest, ATapOnARowSelectsItsItem) {
  MacSelectionCollectionViewController& sideBar = ShowSideBar(EditType::Brush);
  m_screen->setEditType(EditType::Brush);
  const std::size_t o2 = PositionOf(sideBar, "O2");
  const tk::Rect row = sideBar.rowView(o2)->frame();
  // The row in view, a row below the top.
  sideBar.listView()->setContentOffset(tk::Point(0, row.minY() - MacSelectionCollectionViewController::kItemHeight), false);
  // Through the window, as a click arrives.
  const tk::Point point = sideBar.listView()->convertPoint(row.center(), nullptr);
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Began, point));
  advance(0.05);
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Ended, point));
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(EditType::Brush), std::optional<std::string>("O2"));
}

TEST_F(SelectionSideBarTest, TheFirstFavouriteStyleIsSelectedOnceWithAnEmptyHistory) {
  StateController& states = StateController::sharedInstance();
  MacSelectionCollectionViewController& styles = ShowSideBar(EditType::Brush, {"O3", "O2"});
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(EditType::Brush), std::optional<std::string>("O3"));
  EXPECT_EQ(styles.selectedObjectIndex(), styles.favoritesIndex() + 1) << "the favourite copy is the selection";
  EXPECT_LE(states.states().size(), 1u);
  // Once per process: another style list does not select again.
  styles.selectObjectAtIndex(PositionOf(styles, "O1"));
  SettleRendering();
  ShowSideBar(EditType::Brush, {"O2"});
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(EditType::Brush), std::optional<std::string>("O1"));
}

TEST_F(SelectionSideBarTest, TypesWithoutAListGetNoSideBar) {
  for (EditType type : {EditType::None, EditType::Signature, EditType::Adjust, static_cast<EditType>(5)}) {
    EXPECT_EQ(MacSelectionCollectionViewController::make(m_screen, m_strip->toolbar().weak_from_this(), type, "List"),
              nullptr)
        << type;
  }
}

TEST_F(SelectionSideBarTest, ASideBarWhoseScreenIsGoneShowsNothingAndSelectsNothing) {
  auto sideBar = MacSelectionCollectionViewController::make(std::weak_ptr<PigmoraEditViewController>(),
                                                      std::weak_ptr<SelectionToolbar>(), EditType::Brush, "List");
  ASSERT_NE(sideBar, nullptr);
  sideBar->loadViewIfNeeded();
  EXPECT_TRUE(sideBar->objects().empty());
  EXPECT_EQ(sideBar->selectedObjectIndex(), std::string::npos);
  sideBar->selectObjectAtIndex(0);
  sideBar->scrollToSelectedIndexIfNotVisible();
}

TEST_F(SelectionSideBarTest, AColourListDoesNotSelectAFavourite) {
  ShowSideBar(EditType::Color, {"Warm"});
  SettleRendering();
  EXPECT_EQ(m_screen->editSelection(EditType::Color), std::optional<std::string>("Normal"));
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
  for (EditType type : {EditType::Brush, EditType::Color, EditType::Canvas, EditType::Adjust}) {
    tk::Button* button = m_screen->buttonForEditType(type);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->superview(), strip.get()) << type;
    EXPECT_NEAR(button->frame().minX(), x, 0.01) << type;
    // No title is cut, and each keeps its room on both sides at a size no smaller than the strip allows.
    EXPECT_GE(button->frame().size.width,
              button->sizeThatFits(tk::Size()).width + 2.0 * PigmoraEditViewController::kWindowStripTitlePadding)
        << type;
    EXPECT_GE(button->titleLabel()->font().pointSize(), PigmoraEditViewController::kWindowStripMinimumFontSize);
    x = button->frame().maxX();
  }
  EXPECT_NEAR(x, strip->bounds().size.width, 0.01);
  EXPECT_NE(m_screen->buttonForEditType(EditType::Signature)->superview(), strip.get());

  // A button switches the type; the switch only fills the type's slot (no strip is laid out).
  m_screen->buttonForEditType(EditType::Canvas)->sendActionsForControlEvents(tk::ControlEvents::TouchUpInside);
  EXPECT_EQ(m_screen->editType(), EditType::Canvas);
  EXPECT_TRUE(m_screen->buttonForEditType(EditType::Canvas)->isSelected());
  EXPECT_FALSE(m_screen->buttonForEditType(EditType::Brush)->isSelected());
  EXPECT_TRUE(m_strip->toolbar().stripDisplayViews().empty());
  EXPECT_EQ(m_screen->editSelection(EditType::Canvas), std::optional<std::string>("Auto"));

  // Once only.
  m_screen->useWindowLayout();
  EXPECT_EQ(m_screen->windowEditTypeStrip(), strip);
}

// --- Row heights ---

TEST_F(SelectionSideBarTest, RowsAreOnePointForTheHeaderSeventyFourForAHeadingAndOneHundredFortyForAnItem) {
  struct Case {
    EditType editType;
    std::vector<std::string> favorites;
    // Per item, the header first.
    std::vector<double> heights;
  };
  const std::vector<Case> cases = {
      // None, Oil, O1, O2, O3.
      {EditType::Brush, {}, {1, 140, 74, 140, 140, 140}},
      // None, Favorites, O2, Oil, O1, O2, O3.
      {EditType::Brush, {"O2"}, {1, 140, 74, 140, 74, 140, 140, 140}},
      // Auto, None, Favorites, Linen, Linen, Burlap.
      {EditType::Canvas, {"Linen"}, {1, 140, 140, 74, 140, 140, 140}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.editType);
    MacSelectionCollectionViewController& sideBar = ShowSideBar(each.editType, each.favorites);
    ASSERT_EQ(sideBar.steppingItemCount(), int(each.heights.size()));
    double y = MacSelectionCollectionViewController::kTopInset;
    for (int item = 0; item < int(each.heights.size()); ++item) {
      EXPECT_EQ(sideBar.heightForItem(item), each.heights[std::size_t(item)]) << item;
      // One under another, down a column ten points in from each side (144 wide in the 164-point bar).
      EXPECT_EQ(sideBar.itemFrame(item), tk::Rect(10, y, 144, each.heights[std::size_t(item)])) << item;
      y += each.heights[std::size_t(item)];
    }
    EXPECT_EQ(sideBar.listView()->contentSize().height, y + MacSelectionCollectionViewController::kBottomInset);
    // Items outside the list have no row.
    EXPECT_EQ(sideBar.heightForItem(-1), 0.0);
    EXPECT_EQ(sideBar.heightForItem(int(each.heights.size())), 0.0);
    EXPECT_EQ(sideBar.itemFrame(int(each.heights.size())), tk::Rect());
    // A display view stands in the middle of its item's row.
    for (int item = 1; item < int(each.heights.size()); ++item) {
      if (sideBar.objects()[std::size_t(item - 1)]->separator()) continue;
      EXPECT_NEAR(sideBar.rowView(std::size_t(item - 1))->frame().midY(), sideBar.itemFrame(item).midY(), 0.5);
      EXPECT_EQ(sideBar.itemAtPoint(sideBar.itemFrame(item).center()), item);
    }
  }
}

// --- Favourites ---

class SelectionFavoritesTest : public SelectionSideBarTest {
protected:
  // The side bar with the names stored as the type's favourites.
  MacSelectionCollectionViewController& ShowWithStored(EditType editType, const std::vector<std::string>& names) {
    QStringList stored;
    for (const std::string& name : names) stored.push_back(QString::fromStdString(name));
    PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
    if (editType == EditType::Brush) settings.setFavoriteBrushTypes(stored);
    if (editType == EditType::Color) settings.setFavoriteColorTypes(stored);
    if (editType == EditType::Canvas) settings.setFavoriteCanvasTypes(stored);
    MacSelectionCollectionViewController& sideBar = ShowSideBar(editType, names);
    m_screen->setEditType(editType);
    return sideBar;
  }
  // The item of the first non-heading object with the text at or after the position.
  int ItemOf(const MacSelectionCollectionViewController& sideBar, const std::string& text, std::size_t from = 0) {
    for (std::size_t i = from; i < sideBar.objects().size(); ++i) {
      if (sideBar.objects()[i]->text() == text && !sideBar.objects()[i]->separator()) return int(i) + 1;
    }
    ADD_FAILURE() << "no item " << text;
    return -1;
  }
  // The item of the text below the favourites block.
  int OwnItemOf(const MacSelectionCollectionViewController& sideBar, const std::string& text) {
    return ItemOf(sideBar, text, sideBar.favoritesIndex() + sideBar.favoritesCount());
  }
  static std::vector<std::string> StoredStyles() {
    std::vector<std::string> names;
    for (const QString& each : PigmoraAppSettings::sharedInstance().favoriteBrushTypes()) {
      names.push_back(each.toStdString());
    }
    return names;
  }
  // Texts and indexes of the block.
  static std::vector<std::pair<std::string, std::uint32_t>> Block(const MacSelectionCollectionViewController& sideBar) {
    std::vector<std::pair<std::string, std::uint32_t>> block;
    for (std::size_t k = 0; k < sideBar.favoritesCount(); ++k) {
      const PigmoraSelectionViewPtr& entry = sideBar.objects()[sideBar.favoritesIndex() + k];
      block.emplace_back(entry->text(), entry->index());
    }
    return block;
  }
};

TEST_F(SelectionFavoritesTest, WhatEachItemIsToTheFavourites) {
  // Styles: None | Favorites, O3 | Oil, O1, O2, O3 (items 1 to 7). Canvases: Auto, None | Favorites, Burlap
  // | Linen, Burlap (items 1 to 6).
  struct Case {
    EditType editType;
    int item;
    std::string text;
    bool selectable, favorite, outside, canAdd, canRemove;
  };
  const std::vector<Case> cases = {
      {EditType::Brush, 0, "", false, false, false, false, false},       // the header
      {EditType::Brush, 1, "None", false, false, false, false, false},   // above the block
      {EditType::Brush, 2, "Favorites", false, true, false, false, false},  // the block's heading
      {EditType::Brush, 3, "O3", true, true, false, false, true},        // a favourite
      {EditType::Brush, 4, "Oil", false, false, false, false, false},    // a heading
      {EditType::Brush, 5, "O1", true, false, false, true, false},       // an item
      {EditType::Brush, 7, "O3", true, true, true, false, true},         // the list's own item of a favourite
      {EditType::Brush, 8, "", false, false, false, false, false},       // past the end
      {EditType::Canvas, 1, "Auto", false, false, false, false, false},
      {EditType::Canvas, 2, "None", false, false, false, false, false},
      {EditType::Canvas, 4, "Burlap", true, true, false, false, true},
      {EditType::Canvas, 5, "Linen", true, false, false, true, false},
  };
  MacSelectionCollectionViewController& styles = ShowWithStored(EditType::Brush, {"O3"});
  MacSelectionCollectionViewController& canvases = ShowWithStored(EditType::Canvas, {"Burlap"});
  for (const Case& each : cases) {
    SCOPED_TRACE(std::to_string(editTypeNumber(each.editType)) + " item " + std::to_string(each.item));
    MacSelectionCollectionViewController& sideBar = each.editType == EditType::Brush ? styles : canvases;
    const auto state = sideBar.favoriteStateForItem(each.item);
    EXPECT_EQ(state.text, each.text);
    EXPECT_EQ(state.selectable, each.selectable);
    EXPECT_EQ(state.favorite, each.favorite);
    EXPECT_EQ(state.favoriteOutsideBlock, each.outside);
    EXPECT_EQ(sideBar.canAddFavoriteAtItem(each.item), each.canAdd);
    EXPECT_EQ(sideBar.canRemoveFavoriteAtItem(each.item), each.canRemove);
    // A menu exactly where the item can be added or removed.
    const tk::ContextMenuConfigurationPtr menu = sideBar.contextMenuConfigurationForItem(each.item);
    ASSERT_EQ(menu != nullptr, each.selectable);
    if (!menu) continue;
    EXPECT_EQ(menu->identifier(), std::to_string(each.item));
    const tk::MenuPtr built = menu->makeMenu();
    ASSERT_EQ(built->children().size(), 1u);
    EXPECT_EQ(built->children()[0]->title(), each.canAdd ? "Add to Favorites" : "Remove from Favorites");
    // With its glyph: a plus to add, a minus to remove.
    const tk::ImagePtr glyph = built->children()[0]->image();
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph, tk::Image::named(each.canAdd ? "plus" : "minus"));
  }
}

TEST_F(SelectionFavoritesTest, TheFirstFavouriteAddsTheHeadingAndItselfAsIndex100001AndIsStoredAtOnce) {
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {});
  int changes = 0;
  sideBar.setFavoritesChanged([&changes] { ++changes; });
  const std::size_t before = sideBar.objects().size();
  sideBar.listView()->setContentOffset(tk::Point(0, 30), false);

  sideBar.addFavoriteAtItem(OwnItemOf(sideBar, "O2"));
  EXPECT_EQ(sideBar.objects().size(), before + 2) << "two rows: the heading and the favourite";
  EXPECT_EQ(Block(sideBar), (std::vector<std::pair<std::string, std::uint32_t>>{{"Favorites", 100000},
                                                                                 {"O2", 100001}}));
  EXPECT_TRUE(sideBar.objects()[1]->separator());
  EXPECT_EQ(StoredStyles(), (std::vector<std::string>{"O2"}));
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(sideBar.listView()->contentOffset().y, 30 + MacSelectionCollectionViewController::kItemHeight)
      << "the rows in view stay in place";
  // Saved: the settings file has it.
  PigmoraAppSettings reread(PigmoraAppSettings::sharedInstance().filePath());
  reread.loadSettings();
  EXPECT_EQ(reread.favoriteBrushTypes(), QStringList{"O2"});

  // The next one goes to the end; one already there changes nothing.
  sideBar.addFavoriteAtItem(OwnItemOf(sideBar, "O1"));
  EXPECT_EQ(StoredStyles(), (std::vector<std::string>{"O2", "O1"}));
  EXPECT_EQ(Block(sideBar).back(), (std::pair<std::string, std::uint32_t>("O1", 100002)));
  const std::size_t size = sideBar.objects().size();
  EXPECT_FALSE(sideBar.addFavoriteName("O1"));
  sideBar.addFavoriteAtItem(OwnItemOf(sideBar, "O1"));
  EXPECT_EQ(sideBar.objects().size(), size);
  EXPECT_EQ(changes, 2);
}

// The short lists with a thumbnail of its own colour for every item.
class PaintedShortLists final : public SelectionItemSource {
public:
  std::vector<std::string> itemNames(EditType editType) const override { return m_lists.itemNames(editType); }
  PigmoraSelectionView::ImageBlock thumbnail(EditType, const std::string& name) const override {
    return [name] {
      QImage pixels(2, 2, QImage::Format_RGBA8888);
      pixels.fill(colorOf(name));
      return tk::Image::make(pixels);
    };
  }
  std::vector<std::string> newItemNames(EditType) const override { return {}; }
  static QColor colorOf(const std::string& name) {
    const auto hash = static_cast<unsigned>(std::hash<std::string>()(name));
    return QColor(int(hash & 0xff), int((hash >> 8) & 0xff), int((hash >> 16) & 0xff));
  }

private:
  ShortLists m_lists;
};

TEST_F(SelectionFavoritesTest, EveryFavouriteShowsTheThumbnailOfItsOwnItem) {
  m_strip = std::make_shared<EditingSelectionStrip>(*m_screen, std::make_shared<PaintedShortLists>());
  m_screen->setSelectionToolbar(m_strip);
  struct Case {
    std::vector<std::string> added;  // in this order, by the context menu's action
  };
  const std::vector<Case> cases = {{{"O1"}}, {{"O1", "O2"}}, {{"O2", "O1"}}, {{"O3", "O1", "O2"}}};
  for (const Case& each : cases) {
    std::string trace;
    for (const std::string& name : each.added) trace += name + " ";
    SCOPED_TRACE(trace);
    MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {});
    for (const std::string& name : each.added) sideBar.addFavoriteAtItem(OwnItemOf(sideBar, name));
    ASSERT_EQ(sideBar.favoritesCount(), each.added.size() + 1);
    // The favourites and the list's own items alike: each row shows its own item's picture.
    for (std::size_t position = 0; position < sideBar.objects().size(); ++position) {
      const PigmoraSelectionViewPtr& object = sideBar.objects()[position];
      if (object->separator()) continue;
      SCOPED_TRACE(object->text() + " at " + std::to_string(position));
      ASSERT_NE(object->displayView(), nullptr);
      const tk::ImagePtr shown = object->displayView()->contentViewImage();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->uprightPixels().pixelColor(0, 0), PaintedShortLists::colorOf(object->text()));
    }
    // Favourite k is the k-th name added.
    for (std::size_t k = 0; k < each.added.size(); ++k) {
      EXPECT_EQ(sideBar.objects()[sideBar.favoritesIndex() + 1 + k]->text(), each.added[k]) << k;
    }
  }
}

TEST_F(SelectionFavoritesTest, RemovingTheLastFavouriteRemovesTheHeadingAndASelectedOneLeavesItsOwnItemSelected) {
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {"O2"});
  SettleRendering();
  // The first favourite was selected at start-up.
  ASSERT_EQ(sideBar.selectedItem(), 3);
  StateController& states = StateController::sharedInstance();
  const std::size_t steps = states.states().size();
  // Right-clicking the list's own item offers removal, which counts the selected copy.
  const int own = OwnItemOf(sideBar, "O2");
  EXPECT_TRUE(sideBar.favoriteStateForItem(own).wasSelected);
  sideBar.listView()->setContentOffset(tk::Point(0, 200), false);

  sideBar.removeFavoriteAtItem(own);
  EXPECT_EQ(sideBar.favoritesCount(), 0u);
  EXPECT_EQ(textsOf(sideBar.objects()), (std::vector<std::string>{"None", "Oil", "O1", "O2", "O3"}));
  EXPECT_TRUE(StoredStyles().empty());
  EXPECT_DOUBLE_EQ(sideBar.listView()->contentOffset().y, 200 - MacSelectionCollectionViewController::kItemHeight);
  // The list's own item is the selection now; the painting is left as it was.
  EXPECT_EQ(sideBar.selectedObjectIndex(), PositionOf(sideBar, "O2"));
  EXPECT_TRUE(sideBar.objects()[PositionOf(sideBar, "O2")]->selected());
  EXPECT_EQ(m_screen->editSelection(EditType::Brush), std::optional<std::string>("O2"));
  SettleRendering();
  EXPECT_EQ(states.states().size(), steps) << "no undo step";
  // Removing again is harmless.
  EXPECT_TRUE(sideBar.removeFavoriteName("O2"));
  sideBar.removeFavoriteAtItem(OwnItemOf(sideBar, "O2"));
  EXPECT_EQ(sideBar.favoritesCount(), 0u);
}

TEST_F(SelectionFavoritesTest, ASelectedFavouriteStaysSelectedWhenTheBlockIsRebuilt) {
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {"O3"});
  SettleRendering();
  const PigmoraSelectionViewPtr copy = sideBar.objects()[2];
  ASSERT_EQ(sideBar.selectedItem(), 3);
  sideBar.addFavoriteAtItem(OwnItemOf(sideBar, "O1"));
  // A new copy of O3 (still index 100001) is the selection.
  EXPECT_EQ(sideBar.selectedItem(), 3);
  EXPECT_NE(sideBar.objects()[2], copy);
  EXPECT_EQ(m_strip->toolbar().selectedIndex(EditType::Brush), 100001u);
  EXPECT_TRUE(sideBar.objects()[2]->selected());
  EXPECT_EQ(m_screen->editSelection(EditType::Brush), std::optional<std::string>("O3"));
}

TEST_F(SelectionFavoritesTest, FavouritesMoveOnlyWithinTheBlock) {
  // None | Favorites, O1, O2, O3 | Oil, O1, O2, O3: the favourites are items 3 to 5.
  struct Case {
    int from;
    int proposed;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {3, 5, {"O2", "O3", "O1"}},  // the first to the last place
      {5, 3, {"O3", "O1", "O2"}},  // the last to the first place
      {4, 3, {"O2", "O1", "O3"}},
      {4, 4, {"O1", "O2", "O3"}},  // dropped where it was
      {3, 2, {"O1", "O2", "O3"}},  // onto the heading: back where it started
      {3, 7, {"O1", "O2", "O3"}},  // below the block
      {5, 1, {"O1", "O2", "O3"}},  // above the block
  };
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {"O1", "O2", "O3"});
  EXPECT_FALSE(sideBar.canMoveItem(1));
  EXPECT_FALSE(sideBar.canMoveItem(2)) << "the heading stays";
  EXPECT_TRUE(sideBar.canMoveItem(3));
  EXPECT_TRUE(sideBar.canMoveItem(5));
  EXPECT_FALSE(sideBar.canMoveItem(6));
  for (const Case& each : cases) {
    SCOPED_TRACE(std::to_string(each.from) + " to " + std::to_string(each.proposed));
    sideBar.setFavorites({"O1", "O2", "O3"});
    sideBar.setFavoriteNames({"O1", "O2", "O3"});
    const int target = sideBar.targetItemForMove(each.from, each.proposed);
    EXPECT_EQ(target, sideBar.canMoveItem(each.proposed) ? each.proposed : each.from);
    sideBar.moveItem(each.from, target);
    EXPECT_EQ(StoredStyles(), each.expected);
    std::vector<std::string> block;
    for (const auto& [text, index] : Block(sideBar)) block.push_back(text);
    block.erase(block.begin());
    EXPECT_EQ(block, each.expected) << "the block shows the stored order";
    EXPECT_EQ(Block(sideBar)[1].second, 100001u);
  }
  // A move from outside the block changes nothing.
  sideBar.moveItem(7, 3);
  EXPECT_EQ(StoredStyles(), (std::vector<std::string>{"O1", "O2", "O3"}));
}

TEST_F(SelectionFavoritesTest, DraggingAFavouriteReordersTheBlock) {
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {"O1", "O2", "O3"});
  sideBar.view()->setFrame(tk::Rect(0, 0, 164, 480));
  sideBar.view()->layoutIfNeeded();
  sideBar.listView()->setContentOffset(tk::Point(0, 0), false);
  auto windowPoint = [&](int item) {
    return sideBar.listView()->convertPoint(sideBar.itemFrame(item).center(), nullptr);
  };
  // Hold O1 (item 3), then drag it onto O2 (item 4).
  const tk::Point start = windowPoint(3);
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Began, start));
  advance(0.6);
  const tk::Point end = windowPoint(4);
  for (int step = 1; step <= 4; ++step) {
    m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(start.x, start.y + (end.y - start.y) * step / 4.0));
    advance(0.02);
  }
  m_window->sendTouch(tk::TouchPhase::Ended, end);
  tk::MainQueue::drain();
  EXPECT_EQ(StoredStyles(), (std::vector<std::string>{"O2", "O1", "O3"}));
  EXPECT_EQ(sideBar.objects()[3]->text(), "O1");
}

TEST(SelectionSideBarMoveGapTest, TheRowsBetweenTheDraggedFavouriteAndItsLandingPlaceMoveOneRowTowardsIt) {
  // A block whose favourites are items 3 to 6 (item 2 its heading, item 7 the first below it); each case
  // lists the offsets of items 2 to 7, in rows of 140 points.
  struct Case {
    int from;
    int to;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {3, 3, {0, 0, 0, 0, 0, 0}},     // over its own place: nothing moves
      {3, 4, {0, 0, -1, 0, 0, 0}},    // one down: the next row takes its place
      {3, 6, {0, 0, -1, -1, -1, 0}},  // to the last place: all after it move up
      {6, 3, {0, 1, 1, 1, 0, 0}},     // to the first place: all before it move down
      {5, 4, {0, 0, 1, 0, 0, 0}},
      {4, 5, {0, 0, 0, -1, 0, 0}},
      {6, 5, {0, 0, 0, 1, 0, 0}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::to_string(each.from) + " to " + std::to_string(each.to));
    for (int item = 2; item <= 7; ++item) {
      EXPECT_EQ(MacSelectionCollectionViewController::moveGapOffset(item, each.from, each.to),
                each.rows[std::size_t(item - 2)] * MacSelectionCollectionViewController::kItemHeight)
          << "item " << item;
    }
  }
  // Rows of another height move by that height.
  EXPECT_EQ(MacSelectionCollectionViewController::moveGapOffset(4, 3, 5, 50.0), -50.0);
  EXPECT_EQ(MacSelectionCollectionViewController::moveGapOffset(4, 5, 3, 50.0), 50.0);
}

TEST_F(SelectionFavoritesTest, WhileAFavouriteIsDraggedTheOthersMakeRoomWhereItWouldLand) {
  // None | Favorites, O1, O2, O3 | Oil, ...: the favourites are items 3 to 5.
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {"O1", "O2", "O3"});
  sideBar.view()->setFrame(tk::Rect(0, 0, 164, 900));
  sideBar.view()->layoutIfNeeded();
  sideBar.listView()->setContentOffset(tk::Point(0, 0), false);
  auto windowPoint = [&](int item) {
    return sideBar.listView()->convertPoint(sideBar.itemFrame(item).center(), nullptr);
  };
  // Where a row shows now (list coordinates), and where it rests.
  auto shownY = [&](int item) { return sideBar.rowView(std::size_t(item - 1))->layer().presentation().position.y; };
  auto restY = [&](int item) { return sideBar.itemFrame(item).midY(); };
  const double row = MacSelectionCollectionViewController::kItemHeight;
  auto dragTo = [&](const tk::Point& from, const tk::Point& to) {
    for (int step = 1; step <= 4; ++step) {
      m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(from.x, from.y + (to.y - from.y) * step / 4.0));
      advance(0.01);
    }
  };

  // Hold O1 (item 3) and drag it over O3 (item 5): O2 and O3 move up one row, on the clock.
  const tk::Point start = windowPoint(3);
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Began, start));
  advance(0.6);
  ASSERT_EQ(sideBar.movingItem(), 3);
  EXPECT_EQ(sideBar.moveTargetItem(), 3);
  dragTo(start, windowPoint(5));
  EXPECT_EQ(sideBar.moveTargetItem(), 5);
  const double o3Halfway = shownY(5);
  EXPECT_LT(o3Halfway, restY(5)) << "on its way up";
  EXPECT_GT(o3Halfway, restY(5) - row) << "not there yet";
  advance(MacSelectionCollectionViewController::kMakeRoomDuration);
  EXPECT_NEAR(shownY(4), restY(4) - row, 0.5);
  EXPECT_NEAR(shownY(5), restY(5) - row, 0.5);
  EXPECT_NEAR(shownY(6), restY(6), 0.5) << "the heading below the block stays";
  EXPECT_NEAR(shownY(3), windowPoint(5).y - windowPoint(3).y + restY(3), 0.5) << "the dragged row follows";

  // Back over its own place: the rows go back; below the block: it would land where it started.
  dragTo(windowPoint(5), windowPoint(3));
  advance(MacSelectionCollectionViewController::kMakeRoomDuration);
  EXPECT_EQ(sideBar.moveTargetItem(), 3);
  EXPECT_NEAR(shownY(4), restY(4), 0.5);
  EXPECT_NEAR(shownY(5), restY(5), 0.5);
  dragTo(windowPoint(3), windowPoint(7));
  advance(MacSelectionCollectionViewController::kMakeRoomDuration);
  EXPECT_EQ(sideBar.moveTargetItem(), 3);
  EXPECT_NEAR(shownY(4), restY(4), 0.5);

  // Dropped over O2: the order follows and the drag is over.
  dragTo(windowPoint(7), windowPoint(4));
  advance(MacSelectionCollectionViewController::kMakeRoomDuration);
  EXPECT_NEAR(shownY(4), restY(4) - row, 0.5);
  m_window->sendTouch(tk::TouchPhase::Ended, windowPoint(4));
  tk::MainQueue::drain();
  EXPECT_EQ(StoredStyles(), (std::vector<std::string>{"O2", "O1", "O3"}));
  EXPECT_EQ(sideBar.movingItem(), -1);
  EXPECT_EQ(sideBar.moveTargetItem(), -1);
  for (int item = 3; item <= 5; ++item) EXPECT_NEAR(shownY(item), restY(item), 0.5) << "item " << item;
}

TEST_F(SelectionFavoritesTest, AClickHeldLongOnAnItemThatCannotMoveStillSelectsIt) {
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {"O1"});
  // Laid out: the start-up selection of the first favourite is scrolled into view.
  sideBar.view()->setNeedsLayout();
  sideBar.view()->layoutIfNeeded();
  SettleRendering();
  // O2, below the block, in view.
  const int item = OwnItemOf(sideBar, "O2");
  sideBar.listView()->setContentOffset(tk::Point(0, sideBar.itemFrame(item).minY() - 200), false);
  const tk::Point point =
      sideBar.listView()->convertPoint(sideBar.rowView(std::size_t(item - 1))->frame().center(), nullptr);
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Began, point));
  advance(0.8);
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Ended, point));
  SettleRendering();
  EXPECT_EQ(sideBar.selectedItem(), item);
}

TEST_F(SelectionFavoritesTest, FavouritesAreKeptByTheItemsIdentifiersWhateverTheCaptionSays) {
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {"O2"});
  // The caption shown for the item changes (another language, a new name); the item is still O2.
  const int own = OwnItemOf(sideBar, "O2");
  sideBar.objects()[std::size_t(own - 1)]->displayView()->setText("Ölfarbe zwei");
  sideBar.reloadObjects();
  EXPECT_TRUE(sideBar.canRemoveFavoriteAtItem(OwnItemOf(sideBar, "O2")));
  EXPECT_EQ(Block(sideBar)[1], (std::pair<std::string, std::uint32_t>("O2", 100001)));
  // Membership is exact: a name in another case is another name.
  EXPECT_TRUE(sideBar.addFavoriteName("o2"));
  EXPECT_EQ(StoredStyles(), (std::vector<std::string>{"O2", "o2"}));
  EXPECT_TRUE(sideBar.removeFavoriteName("o2"));
  EXPECT_EQ(StoredStyles(), (std::vector<std::string>{"O2"}));
  // Stored identifiers come back as favourites in a new side bar.
  MacSelectionCollectionViewController& again = ShowWithStored(EditType::Brush, StoredStyles());
  EXPECT_TRUE(again.canRemoveFavoriteAtItem(OwnItemOf(again, "O2")));
}

TEST_F(SelectionFavoritesTest, ASecondaryClickOffersTheFavouriteCommandAndChoosingItRuns) {
  std::shared_ptr<tk::MenuPresenter> previous;
  auto menus = tk::testing::RecordingMenuPresenter::install(&previous);
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Brush, {});
  sideBar.listView()->setContentOffset(tk::Point(0, 0), false);
  auto windowPoint = [&](int item) {
    return sideBar.listView()->convertPoint(sideBar.itemFrame(item).center(), nullptr);
  };
  // Nothing over "None" or a heading.
  EXPECT_FALSE(m_window->sendContextMenuRequest(windowPoint(1)));
  EXPECT_FALSE(m_window->sendContextMenuRequest(windowPoint(2)));
  EXPECT_EQ(menus->currentMenu(), nullptr);

  ASSERT_TRUE(m_window->sendContextMenuRequest(windowPoint(3)));
  ASSERT_TRUE(menus->choose("Add to Favorites"));
  tk::MainQueue::drain();
  EXPECT_EQ(StoredStyles(), (std::vector<std::string>{"O1"}));
  EXPECT_EQ(sideBar.objects()[2]->text(), "O1");

  // The favourite's menu removes it.
  ASSERT_TRUE(m_window->sendContextMenuRequest(windowPoint(3)));
  ASSERT_TRUE(menus->choose("Remove from Favorites"));
  tk::MainQueue::drain();
  EXPECT_TRUE(StoredStyles().empty());
  tk::MenuPresenter::setShared(previous);
}

TEST_F(SelectionFavoritesTest, TheEditMenuActsOnTheSelectedItem) {
  MacSelectionCollectionViewController& sideBar = ShowWithStored(EditType::Color, {});
  SelectionFavorites& favorites = sideBar;
  // "Normal", the first colour, is selected: above the block, never a favourite.
  ASSERT_EQ(sideBar.selectedItem(), 1);
  EXPECT_FALSE(favorites.canAddSelectedFavorite());
  EXPECT_FALSE(favorites.canRemoveSelectedFavorite());
  favorites.addSelectedFavorite();
  EXPECT_EQ(sideBar.favoritesCount(), 0u);

  sideBar.selectObjectAtIndex(PositionOf(sideBar, "Warm"));
  SettleRendering();
  EXPECT_TRUE(favorites.canAddSelectedFavorite());
  favorites.addSelectedFavorite();
  EXPECT_EQ(PigmoraAppSettings::sharedInstance().favoriteColorTypes(), QStringList{"Warm"});
  EXPECT_FALSE(favorites.canAddSelectedFavorite());
  EXPECT_TRUE(favorites.canRemoveSelectedFavorite());
  favorites.removeSelectedFavorite();
  EXPECT_TRUE(PigmoraAppSettings::sharedInstance().favoriteColorTypes().isEmpty());
}

}  // namespace MacSelectionCollectionViewControllerTests
}  // namespace editing_testing
