#pragma once

// A menu shown as a compact table in a popover anchored to a bar-button item: the desktop toolbar's
// menus and the signature screen's bar-button menus. The menu's elements are flattened into rows in menu
// order (a submenu's elements stand in its place, without a row of its own). A row shows the element's
// title, or its picture when the title is empty; with useAccessories the rows leave room at their left
// for the check mark of an action that is on.
//
// Rows are disabled (grey, not selectable) for a command whose title menuAttributesBlock answers with
// exactly the disabled attribute, and for an action whose attributes are exactly that; every other row is
// enabled (white). Choosing a row dismisses the popover and then runs the element: a command's action (or
// nothing when no one performs it), an action's handler. An action without a handler leaves the popover
// up and does nothing.
//
// The popover's panel is dark under the white rows. The width of the list is 36 points plus the widest row (a title in the row font, or a picture drawn 20
// points high), 28 more with accessories; every row is 44 points high. The table refers to this controller
// without owning it: the caller keeps it while its popover is shown. Made once per opening. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controllers/TableViewController.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/TableViewCell.h"

class MenuViewController;
class MenuViewTableViewController;
using MenuViewControllerPtr = std::shared_ptr<MenuViewController>;
using MenuViewTableViewControllerPtr = std::shared_ptr<MenuViewTableViewController>;

// The popover's content.
class MenuViewTableViewController : public tk::TableViewController {
public:
  using tk::TableViewController::TableViewController;
};

// A row of the list: clear, with the check mark moved to the left edge and the title moved aside for it.
class MenuViewControllerCell : public tk::TableViewCell {
public:
  static constexpr double kAccessoryX = 10.0;
  static constexpr double kAccessoryIndent = 20.0;

  explicit MenuViewControllerCell(const tk::Rect& frame = tk::Rect(0, 0, 320, 44));

  bool useAccessories() const { return m_useAccessories; }
  void setUseAccessories(bool use);

  void layoutSubviews() override;

private:
  void positionAccessoryView();

  bool m_useAccessories = false;
};

class MenuViewController : public tk::ViewController, public tk::TableViewDataSource, public tk::TableViewDelegate {
public:
  // The answer of the attributes block that disables a command's row.
  using AttributesBlock = std::function<unsigned(const std::string& title)>;

  static constexpr const char* kCellIdentifier = "kMenuViewControllerCellIdentifer";
  static constexpr double kRowHeight = 44.0;
  static constexpr double kBaseWidth = 36.0;
  static constexpr double kAccessoriesWidth = 28.0;
  static constexpr double kImageRowHeight = 20.0;

  explicit MenuViewController(const tk::MenuPtr& menu);
  static MenuViewControllerPtr make(const tk::MenuPtr& menu);

  const std::vector<tk::MenuElementPtr>& menuElements() const { return m_menuElements; }
  // Appends the menu's elements, flattening submenus. A null menu adds nothing.
  void addMenuElementsFromMenu(const tk::MenuPtr& menu);

  bool useAccessories() const { return m_useAccessories; }
  void setUseAccessories(bool use) { m_useAccessories = use; }
  const AttributesBlock& menuAttributesBlock() const { return m_menuAttributesBlock; }
  void setMenuAttributesBlock(AttributesBlock block) { m_menuAttributesBlock = std::move(block); }

  // The list's width for these elements in the row font.
  static double contentWidth(const std::vector<tk::MenuElementPtr>& elements, const tk::Font& font, bool useAccessories);
  // The font of a plain table row's title.
  static tk::Font rowFont();
  // Whether a row of the element is enabled (the rules above).
  bool isRowEnabled(const tk::MenuElement& element) const;

  // Builds the table and presents it from presenter as a popover on item. A missing presenter or item is
  // refused with a log line.
  void presentMenuFromViewController(tk::ViewController* presenter, const tk::BarButtonItemPtr& item);
  // Null until presented.
  const MenuViewTableViewControllerPtr& tableViewController() const { return m_tableViewController; }

  // --- Table ---
  int numberOfRowsInSection(tk::TableView&, int section) override;
  tk::TableViewCellPtr cellForRow(tk::TableView& table, const tk::IndexPath& path) override;
  void didSelectRow(tk::TableView& table, const tk::IndexPath& path) override;
  std::optional<tk::IndexPath> willSelectRow(tk::TableView& table, const tk::IndexPath& path) override;

private:
  std::vector<tk::MenuElementPtr> m_menuElements;
  bool m_useAccessories = false;
  AttributesBlock m_menuAttributesBlock;
  MenuViewTableViewControllerPtr m_tableViewController;
};
