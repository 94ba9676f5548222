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
//   for canvases (the items "None", "Normal", "Auto" stay above it).
// - An item shows in one place at a time: each row binds a display view to its item for as long as the
//   side bar lives; the screen's strip gives its entries up in the window.
// - A click selects only while the screen's edit type is the side bar's type; headings and the space
//   beside the items select nothing.
// - The first time the style side bar is put in the window with favourites, its first favourite becomes
//   the selection and the undo history is emptied, so that a user with favourite styles starts with the
//   first of them (once per process).
// - When the screen's selection of the type changes (a click, an undo, a redo), the side bar scrolls it
//   into view on the next turn of the main queue, unless it is wholly visible.
// - The side bar holds the screen and the strip weakly: when they are gone it shows what it has and
//   selects nothing.

#include <memory>
#include <string>
#include <vector>

#include "app/editing/PigmoraSelectionDisplayView.h"
#include "app/editing/SelectionToolbar.h"
#include "app/shell/SelectionListStepping.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/NotificationCenter.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/TapGestureRecognizer.h"
#include "platform/toolkit/ViewController.h"

class PigmoraEditViewController;

// The arrow keys step through it (SelectionListStepping): its items are a header (item 0) and then the
// objects, the headings being the separators.
class SelectionSideBarViewController : public tk::ViewController, public SelectionListStepping {
public:
  // Row heights and the space above the first and below the last row.
  static constexpr double kItemHeight = 120.0;
  static constexpr double kHeadingHeight = 32.0;
  static constexpr double kTopInset = 8.0;
  static constexpr double kBottomInset = 16.0;
  static constexpr double kHeadingMargin = 12.0;

  SelectionSideBarViewController(std::weak_ptr<PigmoraEditViewController> screen,
                                 std::weak_ptr<SelectionToolbar> toolbar, int editType, std::string name);
  ~SelectionSideBarViewController() override;
  // Null (with a log line) for an edit type outside 0..2.
  static std::shared_ptr<SelectionSideBarViewController> make(std::weak_ptr<PigmoraEditViewController> screen,
                                                              std::weak_ptr<SelectionToolbar> toolbar, int editType,
                                                              std::string name);

  int editType() const { return m_editType; }
  const std::string& headerName() const { return m_name; }
  // Where the favourites block begins in the list, and how many entries it has (its heading included;
  // 0 without favourites).
  std::size_t favoritesIndex() const { return m_editType == SelectionToolbar::kEditTypeCanvas ? 2 : 1; }
  std::size_t favoritesCount() const { return m_favoritesCount; }

  // The items shown, in order (built when the view loads).
  const std::vector<PigmoraSelectionViewPtr>& objects() const { return m_objects; }
  // The row view of the item at the position, or null.
  tk::View* rowView(std::size_t position) const;
  tk::ScrollView* listView() const { return m_list.get(); }
  // The position of the screen's selection of this type in the list, or npos.
  std::size_t selectedObjectIndex() const;

  // Builds the list again from the strip's lists (after the favourites changed).
  void reloadObjects();
  // Selects the item at the position as a click does.
  void selectObjectAtIndex(std::size_t position);
  // Scrolls the selected item into view when it is not wholly visible (centred then).
  void scrollToSelectedIndexIfNotVisible();
  // Selects the first favourite of the style list, once per process (see the rules).
  void selectFavoriteIfNeeded();
  static void resetFavoriteSelectionForTesting();

  // --- SelectionListStepping ---
  int steppingItemCount() const override { return static_cast<int>(m_objects.size()) + 1; }
  int steppingSelectedObject() const override;
  bool steppingItemIsSeparator(int item) const override;
  void steppingSelectItem(int item) override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void didMoveToParentViewController(tk::ViewController* parent) override;

private:
  void buildObjects();
  void layoutRows();
  void listTapped(tk::GestureRecognizer& recognizer);

  std::weak_ptr<PigmoraEditViewController> m_screen;
  std::weak_ptr<SelectionToolbar> m_toolbar;
  int m_editType;
  std::string m_name;
  std::vector<PigmoraSelectionViewPtr> m_objects;
  std::size_t m_favoritesCount = 0;
  // One per object: a display view for an item, none for a heading (its caption is in m_headings).
  std::vector<PigmoraSelectionDisplayViewPtr> m_displayViews;
  std::vector<tk::LabelPtr> m_headings;
  std::vector<tk::ViewPtr> m_rows;
  std::shared_ptr<tk::ScrollView> m_list;
  std::shared_ptr<tk::TapGestureRecognizer> m_tap;
  tk::NotificationCenter::Token m_selectionObserver = 0;
  bool m_scrollPending = false;
};
