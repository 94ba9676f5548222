#pragma once

// A table view: a vertical list of full-width rows in sections, each section optionally under a header
// with a title. It is a collection view with a list layout of its own: rows take rowHeight or the
// delegate's height, headers sectionHeaderHeight (or the delegate's) when the data source gives a title.
// Reuse, batch updates, scrolling and interactive movement are the collection view's; the table speaks
// in rows and talks to a table data source and delegate. Main thread.
//
// Selection: a tap on a row highlights it while the touch is down, then asks willSelectRow and selects
// it (a single selection lets the previous row go with didDeselectRow) and tells didSelectRow. By code,
// selectRow selects without delegate calls and scrolls by the table's scroll positions.
//
// Row changes: insertRows, deleteRows and reloadRows change rows in step with the data source's model
// (which the source changes first), animated as the animation says (Fade and the other animated kinds
// fade; None changes at once); deleted rows fade out while the rows below close up.
//
// Editing: while editing, rows show a delete control; tapping it asks the data source to commit the
// deletion (commitEditingStyle with Delete). Rows the data source lets move reorder by a long press, and
// the data source hears moveRow. Rows are not selected while editing unless allowsSelectionDuringEditing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/TableViewCell.h"

namespace tk {

class TableView;
using TableViewPtr = std::shared_ptr<TableView>;

// The toolkit's values.
enum class TableViewStyle { Plain = 0, Grouped = 1, InsetGrouped = 2 };
enum class TableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6, Automatic = 100 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };

// Where a table's rows come from. Not owned. The defaults are the answers of a source that does not answer.
class TableViewDataSource {
public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  virtual int numberOfRowsInSection(TableView&, int section) = 0;
  // A cell from dequeueReusableCell or made by hand; null is a fault (logged; an empty row shows).
  virtual TableViewCellPtr cellForRow(TableView&, const IndexPath& path) = 0;
  // None: the section has no header.
  virtual std::optional<std::string> titleForHeaderInSection(TableView&, int) { return std::nullopt; }
  virtual bool canEditRow(TableView&, const IndexPath&) { return true; }
  // The model must delete (insert) the row, then tell the table (deleteRows).
  virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
  virtual bool canMoveRow(TableView&, const IndexPath&) { return false; }
  virtual void moveRow(TableView&, const IndexPath& /*from*/, const IndexPath& /*to*/) {}
};

// What a table tells and asks its delegate, besides the scroll view's calls. Not owned.
class TableViewDelegate : public ScrollViewDelegate {
public:
  // None: the table's rowHeight (sectionHeaderHeight).
  virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
  virtual std::optional<double> heightForHeaderInSection(TableView&, int) { return std::nullopt; }
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual bool shouldHighlightRow(TableView&, const IndexPath&) { return true; }
  virtual void didHighlightRow(TableView&, const IndexPath&) {}
  virtual void didUnhighlightRow(TableView&, const IndexPath&) {}
  // The row to select, or none: no selection.
  virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& path) { return path; }
  virtual void didSelectRow(TableView&, const IndexPath&) {}
  virtual void didDeselectRow(TableView&, const IndexPath&) {}
  virtual TableViewCellEditingStyle editingStyleForRow(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual IndexPath targetIndexPathForMove(TableView&, const IndexPath& /*from*/, const IndexPath& proposed) {
    return proposed;
  }
};

class TableView : public CollectionView {
public:
  static constexpr double kDefaultRowHeight = 44.0;
  static constexpr double kDefaultSectionHeaderHeight = 28.0;

  explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;
  static TableViewPtr make(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle style() const { return m_style; }

  // --- Data source and delegate (not owned) ---
  TableViewDataSource* dataSource() const { return m_tableDataSource; }
  void setDataSource(TableViewDataSource* dataSource);
  TableViewDelegate* delegate() const { return m_tableDelegate; }
  void setDelegate(TableViewDelegate* delegate);

  // --- Metrics ---
  double rowHeight() const { return m_rowHeight; }
  void setRowHeight(double height);
  double estimatedRowHeight() const { return m_estimatedRowHeight; }
  void setEstimatedRowHeight(double height) { m_estimatedRowHeight = height; }
  double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
  void setSectionHeaderHeight(double height);
  TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  const Color& separatorColor() const { return m_separatorColor; }
  void setSeparatorColor(const Color& color);
  const EdgeInsets& separatorInset() const { return m_separatorInset; }
  void setSeparatorInset(const EdgeInsets& inset);

  // --- Reuse ---
  // A queued or new cell for path (plain default-style cells for identifiers never registered, with a
  // log line; a registered class that is no table cell also gives one).
  TableViewCellPtr dequeueReusableCell(const std::string& identifier, const IndexPath& path);

  // --- Rows ---
  int numberOfRowsInSection(int section) { return numberOfItemsInSection(section); }
  void insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void insertSections(const std::set<int>& sections, TableViewRowAnimation animation);
  void deleteSections(const std::set<int>& sections, TableViewRowAnimation animation);
  TableViewCell* cellForRow(const IndexPath& path) const;
  std::optional<IndexPath> indexPathForRowAtPoint(const Point& point) { return indexPathForItemAtPoint(point); }
  std::vector<IndexPath> indexPathsForVisibleRows() const { return indexPathsForVisibleItems(); }
  // The row's frame in content coordinates (null for a row that does not exist).
  Rect rectForRow(const IndexPath& path);

  // --- Selection ---
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const { return indexPathsForSelectedItems(); }
  void selectRow(const std::optional<IndexPath>& path, bool animated, TableViewScrollPosition position);
  void deselectRow(const IndexPath& path, bool animated) { deselectItem(path, animated); }
  void scrollToRow(const IndexPath& path, TableViewScrollPosition position, bool animated);
  bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
  void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }

  // --- Editing ---
  bool isEditing() const { return m_editing; }
  void setEditing(bool editing, bool animated);

private:
  class Bridge;
  class ListLayout;
  class HeaderView;
  friend class Bridge;
  friend class ListLayout;
  void configure(TableViewCell& cell);
  void commitDelete(TableViewCell& cell);
  static unsigned scrollPositionBits(TableViewScrollPosition position);
  void runAnimated(TableViewRowAnimation animation, const std::function<void()>& change);

  TableViewStyle m_style;
  std::unique_ptr<Bridge> m_bridge;
  TableViewDataSource* m_tableDataSource = nullptr;
  TableViewDelegate* m_tableDelegate = nullptr;
  double m_rowHeight = kDefaultRowHeight;
  double m_estimatedRowHeight = 0.0;
  double m_sectionHeaderHeight = kDefaultSectionHeaderHeight;
  TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
  Color m_separatorColor = Color::white(0.78);
  EdgeInsets m_separatorInset{0, 16, 0, 0};
  bool m_editing = false;
  bool m_allowsSelectionDuringEditing = false;
};

}  // namespace tk
