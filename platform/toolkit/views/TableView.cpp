#include "platform/toolkit/views/TableView.h"

#include <algorithm>
#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/values/Assign.h"
#include "platform/toolkit/views/Label.h"

using QV::Foundation::CLog;

namespace tk {

namespace {
const char* const kHeaderIdentifier = "TableViewSectionHeader";
}

// The section header of a titled section: the title in small grey capitals' place, on a light band.
class TableView::HeaderView : public CollectionReusableView {
public:
  explicit HeaderView(const Rect& frame) : CollectionReusableView(frame) {
    setBackgroundColor(Color::systemGray5());
    m_label = Label::make(Rect(TableViewCell::kMargin, 0, std::max(0.0, frame.width() - 2 * TableViewCell::kMargin),
                               frame.height()));
    m_label->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_label->setFont(Font::systemFont(13.0, Font::kWeightSemibold));
    m_label->setTextColor(Color::gray());
    addSubview(m_label);
  }
  Label& label() { return *m_label; }

private:
  LabelPtr m_label;
};

// Rows one under another at full width; a header before every titled section.
class TableView::ListLayout : public CollectionViewLayout {
public:
  explicit ListLayout(TableView& table) : m_table(table) {}

  void prepareLayout() override {
    m_headers.clear();
    m_rows.clear();
    const EdgeInsets inset = m_table.adjustedContentInset();
    m_width = std::max(0.0, m_table.bounds().width() - inset.left - inset.right);
    double y = 0.0;
    const int sections = m_table.numberOfSections();
    m_headers.resize(static_cast<std::size_t>(sections));
    m_rows.resize(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) {
      const double header = headerHeight(s);
      if (header > 0) m_headers[s] = Rect(0, y, m_width, header);
      y += header;
      const int rows = m_table.numberOfItemsInSection(s);
      for (int r = 0; r < rows; ++r) {
        const double height = rowHeight(IndexPath(s, r));
        m_rows[s].push_back(Rect(0, y, m_width, height));
        y += height;
      }
    }
    m_height = y;
  }
  Size collectionViewContentSize() const override { return Size(m_width, m_height); }
  LayoutAttributesList layoutAttributesForElementsInRect(const Rect& rect) const override {
    LayoutAttributesList list;
    for (int s = 0; s < static_cast<int>(m_rows.size()); ++s) {
      if (!m_headers[s].isEmpty() && m_headers[s].intersects(rect)) list.push_back(header(s));
      for (int r = 0; r < static_cast<int>(m_rows[s].size()); ++r)
        if (m_rows[s][r].intersects(rect)) list.push_back(row(IndexPath(s, r)));
    }
    return list;
  }
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p) const override {
    if (p.section < 0 || p.section >= static_cast<int>(m_rows.size())) return std::nullopt;
    if (p.item < 0 || p.item >= static_cast<int>(m_rows[p.section].size())) return std::nullopt;
    return row(p);
  }
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind, const IndexPath& p) const override {
    if (kind != CollectionElementKind::SectionHeader || p.section < 0 || p.section >= static_cast<int>(m_headers.size()) ||
        m_headers[p.section].isEmpty())
      return std::nullopt;
    return header(p.section);
  }

private:
  double headerHeight(int section) const {
    TableViewDataSource* source = m_table.m_tableDataSource;
    if (!source || !source->titleForHeaderInSection(m_table, section)) return 0.0;
    std::optional<double> height;
    if (m_table.m_tableDelegate) height = m_table.m_tableDelegate->heightForHeaderInSection(m_table, section);
    return std::max(0.0, height.value_or(m_table.m_sectionHeaderHeight));
  }
  double rowHeight(const IndexPath& path) const {
    std::optional<double> height;
    if (m_table.m_tableDelegate) height = m_table.m_tableDelegate->heightForRow(m_table, path);
    const double h = height.value_or(m_table.m_rowHeight);
    return std::isfinite(h) && h > 0 ? h : 0.0;
  }
  CollectionViewLayoutAttributes row(const IndexPath& p) const {
    auto a = CollectionViewLayoutAttributes::forCell(p);
    a.setFrame(m_rows[p.section][p.item]);
    return a;
  }
  CollectionViewLayoutAttributes header(int section) const {
    auto a = CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKind::SectionHeader,
                                                                  IndexPath(section, 0));
    a.setFrame(m_headers[section]);
    a.setZIndex(10);
    return a;
  }

  TableView& m_table;
  std::vector<Rect> m_headers;
  std::vector<std::vector<Rect>> m_rows;
  double m_width = 0.0;
  double m_height = 0.0;
};

// Turns the collection view's questions into the table's, and passes the scroll view's calls on.
class TableView::Bridge : public CollectionViewDataSource, public CollectionViewDelegate {
public:
  explicit Bridge(TableView& table) : m_table(table) {}

  int numberOfSections(CollectionView&) override {
    TableViewDataSource* source = m_table.m_tableDataSource;
    return source ? source->numberOfSections(m_table) : 0;
  }
  int numberOfItemsInSection(CollectionView&, int section) override {
    TableViewDataSource* source = m_table.m_tableDataSource;
    return source ? source->numberOfRowsInSection(m_table, section) : 0;
  }
  CollectionViewCellPtr cellForItem(CollectionView&, const IndexPath& path) override {
    TableViewDataSource* source = m_table.m_tableDataSource;
    TableViewCellPtr cell = source ? source->cellForRow(m_table, path) : nullptr;
    if (!cell) {
      CLog::Format("TableView: the data source gave no cell for row %d of section %d; an empty row shows", path.item,
                   path.section);
      cell = TableViewCell::make();
    }
    m_table.configure(*cell);
    return cell;
  }
  CollectionReusableViewPtr viewForSupplementaryElement(CollectionView&, const std::string& kind,
                                                        const IndexPath& path) override {
    TableViewDataSource* source = m_table.m_tableDataSource;
    if (!source || kind != CollectionElementKind::SectionHeader) return nullptr;
    const std::optional<std::string> title = source->titleForHeaderInSection(m_table, path.section);
    if (!title) return nullptr;
    auto view = std::dynamic_pointer_cast<HeaderView>(m_table.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, path));
    if (view) view->label().setText(*title);
    return view;
  }
  bool canMoveItem(CollectionView&, const IndexPath& path) override {
    TableViewDataSource* source = m_table.m_tableDataSource;
    return m_table.m_editing && source && source->canMoveRow(m_table, path);
  }
  void moveItem(CollectionView&, const IndexPath& from, const IndexPath& to) override {
    if (TableViewDataSource* source = m_table.m_tableDataSource) source->moveRow(m_table, from, to);
  }

  bool shouldHighlightItem(CollectionView&, const IndexPath& path) override {
    if (m_table.m_editing && !m_table.m_allowsSelectionDuringEditing) return false;
    return !delegate() || delegate()->shouldHighlightRow(m_table, path);
  }
  void didHighlightItem(CollectionView&, const IndexPath& path) override {
    if (delegate()) delegate()->didHighlightRow(m_table, path);
  }
  void didUnhighlightItem(CollectionView&, const IndexPath& path) override {
    if (delegate()) delegate()->didUnhighlightRow(m_table, path);
  }
  bool shouldSelectItem(CollectionView&, const IndexPath& path) override {
    return !delegate() || delegate()->willSelectRow(m_table, path).has_value();
  }
  void didSelectItem(CollectionView&, const IndexPath& path) override {
    if (delegate()) delegate()->didSelectRow(m_table, path);
  }
  void didDeselectItem(CollectionView&, const IndexPath& path) override {
    if (delegate()) delegate()->didDeselectRow(m_table, path);
  }
  void willDisplayCell(CollectionView&, CollectionViewCell& cell, const IndexPath& path) override {
    auto* row = dynamic_cast<TableViewCell*>(&cell);
    if (delegate() && row) delegate()->willDisplayCell(m_table, *row, path);
  }
  void didEndDisplayingCell(CollectionView&, CollectionViewCell& cell, const IndexPath& path) override {
    auto* row = dynamic_cast<TableViewCell*>(&cell);
    if (delegate() && row) delegate()->didEndDisplayingCell(m_table, *row, path);
  }
  IndexPath targetIndexPathForMove(CollectionView&, const IndexPath& from, const IndexPath& proposed) override {
    return delegate() ? delegate()->targetIndexPathForMove(m_table, from, proposed) : proposed;
  }

  void scrollViewDidScroll(ScrollView& s) override {
    if (delegate()) delegate()->scrollViewDidScroll(s);
  }
  void scrollViewWillBeginDragging(ScrollView& s) override {
    if (delegate()) delegate()->scrollViewWillBeginDragging(s);
  }
  void scrollViewWillEndDragging(ScrollView& s, const Point& velocity, Point& target) override {
    if (delegate()) delegate()->scrollViewWillEndDragging(s, velocity, target);
  }
  void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
    if (delegate()) delegate()->scrollViewDidEndDragging(s, decelerate);
  }
  void scrollViewWillBeginDecelerating(ScrollView& s) override {
    if (delegate()) delegate()->scrollViewWillBeginDecelerating(s);
  }
  void scrollViewDidEndDecelerating(ScrollView& s) override {
    if (delegate()) delegate()->scrollViewDidEndDecelerating(s);
  }
  void scrollViewDidEndScrollingAnimation(ScrollView& s) override {
    if (delegate()) delegate()->scrollViewDidEndScrollingAnimation(s);
  }

private:
  TableViewDelegate* delegate() const { return m_table.m_tableDelegate; }
  TableView& m_table;
};

TableView::TableView(const Rect& frame, TableViewStyle style)
    : CollectionView(frame, std::make_shared<ListLayout>(*this)),  // the layout asks the table only once it is whole
      m_style(style),
      m_bridge(std::make_unique<Bridge>(*this)) {
  registerSupplementaryViewClass<HeaderView>(CollectionElementKind::SectionHeader, kHeaderIdentifier);
  CollectionView::setDataSource(m_bridge.get());
  CollectionView::setDelegate(m_bridge.get());
}

TableView::~TableView() {
  // The screen's source and delegate may be gone already: nobody hears of the last cells.
  m_tableDataSource = nullptr;
  m_tableDelegate = nullptr;
  CollectionView::setDelegate(nullptr);
  CollectionView::setDataSource(nullptr);
}

TableViewPtr TableView::make(const Rect& frame, TableViewStyle style) { return std::make_shared<TableView>(frame, style); }

void TableView::setDataSource(TableViewDataSource* dataSource) {
  if (assignChanged(m_tableDataSource, dataSource)) reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  if (delegate == m_tableDelegate) return;
  m_tableDelegate = delegate;
  collectionViewLayout()->invalidateLayout();  // heights may come from the delegate
}

void TableView::setRowHeight(double height) {
  if (!(height >= 0) || !std::isfinite(height)) {
    CLog::Line("TableView: a row height must be finite and not negative");
    return;
  }
  if (assignChanged(m_rowHeight, height)) collectionViewLayout()->invalidateLayout();
}

void TableView::setSectionHeaderHeight(double height) {
  if (!(height >= 0) || !std::isfinite(height)) {
    CLog::Line("TableView: a header height must be finite and not negative");
    return;
  }
  if (assignChanged(m_sectionHeaderHeight, height)) collectionViewLayout()->invalidateLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  if (style == m_separatorStyle) return;
  m_separatorStyle = style;
  for (CollectionViewCell* cell : visibleCells())
    if (auto* row = dynamic_cast<TableViewCell*>(cell)) configure(*row);
}

void TableView::setSeparatorColor(const Color& color) {
  if (color == m_separatorColor) return;
  m_separatorColor = color;
  for (CollectionViewCell* cell : visibleCells())
    if (auto* row = dynamic_cast<TableViewCell*>(cell)) configure(*row);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
  if (inset == m_separatorInset) return;
  m_separatorInset = inset;
  for (CollectionViewCell* cell : visibleCells())
    if (auto* row = dynamic_cast<TableViewCell*>(cell)) configure(*row);
}

void TableView::configure(TableViewCell& cell) {
  cell.setSeparator(m_separatorStyle == TableViewCellSeparatorStyle::SingleLine, m_separatorColor, m_separatorInset);
  cell.setEditing(m_editing, false);
  cell.m_onDelete = [this](TableViewCell& row) { commitDelete(row); };
}

void TableView::commitDelete(TableViewCell& cell) {
  const std::optional<IndexPath> path = indexPathForCell(&cell);
  if (!path || !m_tableDataSource || !m_tableDataSource->canEditRow(*this, *path)) return;
  const TableViewCellEditingStyle style =
      m_tableDelegate ? m_tableDelegate->editingStyleForRow(*this, *path) : TableViewCellEditingStyle::Delete;
  if (style == TableViewCellEditingStyle::None) return;
  m_tableDataSource->commitEditingStyle(*this, style, *path);
}

TableViewCellPtr TableView::dequeueReusableCell(const std::string& identifier, const IndexPath& path) {
  CollectionViewCellPtr cell = CollectionView::dequeueReusableCell(identifier, path);
  auto row = std::dynamic_pointer_cast<TableViewCell>(cell);
  if (row) return row;
  CLog::Format("TableView: the cells registered as \"%s\" are no table cells; a plain row stands in",
               identifier.c_str());
  row = TableViewCell::make(TableViewCellStyle::Default, identifier);
  if (auto attributes = layoutAttributesForItem(path)) row->setFrame(attributes->frame());
  return row;
}

void TableView::runAnimated(TableViewRowAnimation animation, const std::function<void()>& change) {
  if (animation != TableViewRowAnimation::None) {
    change();
    return;
  }
  const bool enabled = View::areAnimationsEnabled();
  View::setAnimationsEnabled(false);
  change();
  View::setAnimationsEnabled(enabled);
}

void TableView::insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  runAnimated(animation, [&] { insertItems(paths); });
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  runAnimated(animation, [&] { deleteItems(paths); });
}

void TableView::reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  runAnimated(animation, [&] { reloadItems(paths); });
}

void TableView::insertSections(const std::set<int>& sections, TableViewRowAnimation animation) {
  runAnimated(animation, [&] { CollectionView::insertSections(sections); });
}

void TableView::deleteSections(const std::set<int>& sections, TableViewRowAnimation animation) {
  runAnimated(animation, [&] { CollectionView::deleteSections(sections); });
}

TableViewCell* TableView::cellForRow(const IndexPath& path) const {
  return dynamic_cast<TableViewCell*>(cellForItem(path));
}

Rect TableView::rectForRow(const IndexPath& path) {
  const auto attributes = layoutAttributesForItem(path);
  return attributes ? attributes->frame() : Rect::null();
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  const std::vector<IndexPath> selected = indexPathsForSelectedItems();
  if (selected.empty()) return std::nullopt;
  return selected.front();
}

unsigned TableView::scrollPositionBits(TableViewScrollPosition position) {
  switch (position) {
    case TableViewScrollPosition::Top: return CollectionViewScrollPosition::Top;
    case TableViewScrollPosition::Middle: return CollectionViewScrollPosition::CenteredVertically;
    case TableViewScrollPosition::Bottom: return CollectionViewScrollPosition::Bottom;
    case TableViewScrollPosition::None: break;
  }
  return CollectionViewScrollPosition::None;
}

void TableView::selectRow(const std::optional<IndexPath>& path, bool animated, TableViewScrollPosition position) {
  selectItem(path, animated, scrollPositionBits(position));
}

void TableView::scrollToRow(const IndexPath& path, TableViewScrollPosition position, bool animated) {
  scrollToItem(path, scrollPositionBits(position), animated);
}

void TableView::setEditing(bool editing, bool animated) {
  if (editing == m_editing) return;
  m_editing = editing;
  for (CollectionViewCell* cell : visibleCells())
    if (auto* row = dynamic_cast<TableViewCell*>(cell)) row->setEditing(editing, animated);
  setInstallsStandardGestureForInteractiveMovement(editing);
}

}  // namespace tk
