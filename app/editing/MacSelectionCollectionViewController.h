#pragma once

// The selection side bar of the desktop window: the items of one edit type (0 styles, 1 colours,
// 2 canvases) as a vertical list that hangs below the window's strip of edit-type buttons, each item
// with its thumbnail, name and selection ring, each heading as a caption, and the favourites block near
// the top. It shows the editing screen's own items (the selection strip's lists), so a selection made
// anywhere (a click here, an undo, an opened project) shows here at once, and a click here selects
// through the same path as the screen's strip: one undo step, applied and rendered. Main thread.
//
// Rules:
// - The list is the type's full list (headings included) with the favourites block (its heading and one
//   copy per favourite name, as the strip keeps them) inserted after the first item, after the first two
//   for canvases (the items "None", "Normal", "Auto" stay above it). Every block entry's index is 100000 +
//   its place in the block: the heading 100000, the first favourite 100001.
// - Items are numbered as the arrow keys count them: item 0 is a header one point high, item i >= 1 the
//   object at position i - 1. Rows stack down a column kSideInset in from each side: the header, then 74
//   points for a heading and 140 for an item, with kTopInset above the header and kBottomInset below the
//   last row.
// - An item shows in one place at a time: each row binds a display view to its item for as long as the
//   list is not rebuilt; the screen's strip gives its entries up in the window.
// - A click selects only while the screen's edit type is the side bar's type; headings and the space
//   beside the items select nothing.
// - Favourites are kept in the settings (favoriteBrushTypes, favoriteColorTypes, favoriteCanvasTypes) as
//   the items' texts, which are their stable identifiers (a style's code, a colour's or canvas's own
//   name): no translation or new caption changes them. Membership is exact equality of the identifier.
//   Every change is stored and saved at once, the list is rebuilt, then favoritesChanged runs.
// - Any item below the block's place that is not a heading may be a favourite: its context menu (a
//   secondary click) offers "Add to Favorites", or "Remove from Favorites" for a favourite and for an
//   item of the list that is one. The items above the block, the headings and the block's heading offer
//   no menu. Adding keeps the rows in view in place (the offset grows by one item) when the list was
//   scrolled; removing the selected favourite makes the list's own item of that name the selection.
// - Favourites are reordered by dragging one (a long press, then moving) within the block; a drop
//   outside the block leaves the order as it was. While one is dragged, the other favourites make room
//   where it would land: those between its place and the landing place move one row towards its place,
//   in kMakeRoomDuration on the toolkit's clock (moveGapOffset).
// - When the favourites are rebuilt while a favourite is selected, the new copy of that favourite becomes
//   the selection without anything being applied (the painting does not change).
// - The first time the style side bar is put in the window with favourites, its first favourite becomes
//   the selection and the undo history is emptied, so that a user with favourite styles starts with the
//   first of them (once per process).
// - When the screen's selection of the type changes (a click, an undo, a redo), the side bar scrolls it
//   into view on the next turn of the main queue, unless it is wholly visible. A selection by the arrow
//   keys is always centred (as far as the list can scroll), with animation.
// - The side bar holds the screen and the strip weakly: when they are gone it shows what it has and
//   selects nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editing/PigmoraSelectionDisplayView.h"
#include "app/editing/SelectionToolbar.h"
#include "app/shell/SelectionFavorites.h"
#include "app/shell/SelectionListStepping.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/ScrollView.h"

class PigmoraAppSettings;
class PigmoraEditViewController;

// The arrow keys step through it (SelectionListStepping): its items are a header (item 0) and then the
// objects, the headings being the separators. The Edit menu's favourite commands act on its selected item
// (SelectionFavorites).
class MacSelectionCollectionViewController : public tk::ViewController,
                                       public SelectionListStepping,
                                       public SelectionFavorites,
                                       public tk::ContextMenuInteractionDelegate,
                                       public tk::GestureRecognizerDelegate {
public:
  // Row heights, the space above the header and below the last row, and the margin at each side.
  static constexpr double kHeaderHeight = 1.0;
  static constexpr double kHeadingHeight = 74.0;
  static constexpr double kItemHeight = 140.0;
  static constexpr double kTopInset = 16.0;
  static constexpr double kBottomInset = 16.0;
  static constexpr double kSideInset = 10.0;
  static constexpr double kHeadingMargin = 12.0;
  // The context menu's titles.
  static constexpr const char* kAddFavoriteTitle = "Add to Favorites";
  static constexpr const char* kRemoveFavoriteTitle = "Remove from Favorites";
  // Their glyphs.
  static constexpr const char* kAddFavoriteImageName = "plus";
  static constexpr const char* kRemoveFavoriteImageName = "minus";

  // What an item is to the favourites.
  struct FavoriteState {
    // The item's text (its identifier); empty for the header and items outside the list.
    std::string text;
    // The item may be added to or removed from the favourites.
    bool selectable = false;
    // The item is in the block or is a favourite elsewhere in the list.
    bool favorite = false;
    // The item is the selection, or (outside the block) its favourite copy is.
    bool wasSelected = false;
    // The item lies outside the block and is a favourite.
    bool favoriteOutsideBlock = false;
  };

  // Null settings are the shared settings.
  MacSelectionCollectionViewController(std::weak_ptr<PigmoraEditViewController> screen,
                                 std::weak_ptr<SelectionToolbar> toolbar, EditType editType, std::string name,
                                 PigmoraAppSettings* settings = nullptr);
  ~MacSelectionCollectionViewController() override;
  // Null (with a log line) for an edit type outside 0..2.
  static std::shared_ptr<MacSelectionCollectionViewController> make(std::weak_ptr<PigmoraEditViewController> screen,
                                                              std::weak_ptr<SelectionToolbar> toolbar, EditType editType,
                                                              std::string name, PigmoraAppSettings* settings = nullptr);

  EditType editType() const { return m_editType; }
  const std::string& headerName() const { return m_name; }
  // Where the favourites block begins in the list, and how many entries it has (its heading included;
  // 0 without favourites).
  std::size_t favoritesIndex() const { return m_editType == EditType::Canvas ? 2 : 1; }
  std::size_t favoritesCount() const { return m_favoritesCount; }

  // The items shown, in order (built when the view loads).
  const std::vector<PigmoraSelectionViewPtr>& objects() const { return m_objects; }
  // The row view of the item at the position, or null.
  tk::View* rowView(std::size_t position) const;
  tk::ScrollView* listView() const { return m_list.get(); }
  // The height of an item's row (item 0 the header); 0 outside the list.
  double heightForItem(int item) const;
  // The item's row in the list's content (item 0 the header); the empty rectangle outside the list.
  tk::Rect itemFrame(int item) const;
  // The item whose row holds the point (list content coordinates), or -1.
  int itemAtPoint(const tk::Point& point) const;
  // The position of the screen's selection of this type in the list, or npos.
  std::size_t selectedObjectIndex() const;
  // Its item (one more), or -1.
  int selectedItem() const;

  // Builds the list again from the strip's lists (after the favourites changed).
  void reloadObjects();
  // Selects the item at the position as a click does.
  void selectObjectAtIndex(std::size_t position);
  // Scrolls the selected item into view when it is not wholly visible (centred then).
  void scrollToSelectedIndexIfNotVisible();
  // Scrolls the list so that the item's row is centred, as far as the list can scroll; nothing for an
  // item outside the list.
  void scrollToItem(int item, bool animated);
  // Selects the first favourite of the style list, once per process (see the rules).
  void selectFavoriteIfNeeded();
  static void resetFavoriteSelectionForTesting();

  // --- Favourites ---
  // The stored names of the side bar's type.
  std::vector<std::string> favoriteNames() const;
  // Stores the names under the type's key and saves the settings.
  void setFavorites(const std::vector<std::string>& names);
  // Rebuilds the favourites block from the names (the list is built again).
  void setFavoriteNames(const std::vector<std::string>& names);
  // Appends the name, stores and rebuilds; false with nothing changed when it is stored already.
  bool addFavoriteName(const std::string& name);
  // Removes every entry of the name, stores and rebuilds (also when it was not there).
  bool removeFavoriteName(const std::string& name);
  FavoriteState favoriteStateForItem(int item) const;
  bool canAddFavoriteAtItem(int item) const;
  bool canRemoveFavoriteAtItem(int item) const;
  // The context menu's actions (see the rules); out-of-range items change nothing.
  void addFavoriteAtItem(int item);
  void removeFavoriteAtItem(int item);
  // The menu of a secondary click on the item, or null for an item that cannot be a favourite.
  tk::ContextMenuConfigurationPtr contextMenuConfigurationForItem(int item);
  // Runs after every change of the favourites, once the list is rebuilt.
  void setFavoritesChanged(std::function<void()> block) { m_favoritesChanged = std::move(block); }

  // --- Reordering ---
  // Only the favourites (not the block's heading) move.
  bool canMoveItem(int item) const;
  // Where a favourite dragged from item over proposed goes: proposed inside the block, else where it
  // started.
  int targetItemForMove(int from, int proposed) const;
  // Moves the favourite at item from to the place of the favourite at item to (items before the move),
  // stores and rebuilds. Anything but two favourites changes nothing.
  void moveItem(int from, int to);
  // How long the rows take to make room when the landing place changes (as the toolkit's lists take).
  static constexpr double kMakeRoomDuration = tk::CollectionView::kMoveAnimationDuration;
  // How far the row of item stands from its place while the item from is dragged to land at item to
  // (both as targetItemForMove answers): the rows after from up to to move up one row, the rows from to
  // up to before from move down one row, every other row (the dragged one too) stays. rowHeight is the
  // favourites' row height.
  static double moveGapOffset(int item, int from, int to, double rowHeight = kItemHeight);
  // While a favourite is dragged: its item and where it would land; -1 for both otherwise.
  int movingItem() const { return m_movingItem; }
  int moveTargetItem() const { return m_moveTarget; }

  // --- SelectionFavorites ---
  bool canAddSelectedFavorite() const override { return canAddFavoriteAtItem(selectedItem()); }
  bool canRemoveSelectedFavorite() const override { return canRemoveFavoriteAtItem(selectedItem()); }
  void addSelectedFavorite() override { addFavoriteAtItem(selectedItem()); }
  void removeSelectedFavorite() override { removeFavoriteAtItem(selectedItem()); }

  // --- SelectionListStepping ---
  int steppingItemCount() const override { return static_cast<int>(m_objects.size()) + 1; }
  int steppingSelectedObject() const override;
  bool steppingItemIsSeparator(int item) const override;
  void steppingSelectItem(int item) override;

  // --- ContextMenuInteractionDelegate ---
  tk::ContextMenuConfigurationPtr contextMenuConfigurationForLocation(tk::ContextMenuInteraction& interaction,
                                                                      const tk::Point& location) override;

  // --- GestureRecognizerDelegate ---
  // The drag that reorders takes only touches on a favourite, so that a long click elsewhere selects.
  bool shouldReceiveTouch(tk::GestureRecognizer& recognizer, const tk::Touch& touch) override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void didMoveToParentViewController(tk::ViewController* parent) override;

private:
  void buildObjects();
  void listTapped(tk::GestureRecognizer& recognizer);
  void listPressed(tk::GestureRecognizer& recognizer);
  // Puts the item in the selection in place of an equal one, applying nothing.
  void replaceSelection(const PigmoraSelectionViewPtr& item);
  // Stores the names, rebuilds and runs favoritesChanged.
  void storeFavorites(const std::vector<std::string>& names);

  std::weak_ptr<PigmoraEditViewController> m_screen;
  std::weak_ptr<SelectionToolbar> m_toolbar;
  EditType m_editType;
  std::string m_name;
  PigmoraAppSettings* m_settings;
  std::vector<PigmoraSelectionViewPtr> m_objects;
  std::size_t m_favoritesCount = 0;
  // One per object: a display view for an item, none for a heading (its caption is in m_headings).
  std::vector<PigmoraSelectionDisplayViewPtr> m_displayViews;
  std::vector<tk::LabelPtr> m_headings;
  std::vector<tk::ViewPtr> m_rows;
  // One per item, the header first.
  std::vector<tk::Rect> m_itemFrames;
  std::shared_ptr<tk::ScrollView> m_list;
  std::shared_ptr<tk::TapGestureRecognizer> m_tap;
  std::shared_ptr<tk::LongPressGestureRecognizer> m_press;
  tk::ContextMenuInteractionPtr m_contextMenu;
  std::function<void()> m_favoritesChanged;
  tk::NotificationCenter::Token m_selectionObserver = 0;
  bool m_scrollPending = false;
  // Moves the rows of the block to make room at the landing place (animated).
  void makeRoomForMove(int target);

  // The favourite being dragged (its item), or -1, and where it would land, or -1.
  int m_movingItem = -1;
  int m_moveTarget = -1;
};
