#include "app/controls/DetailSelectionTableViewController.h"

#include "app/controls/DetailSelectionTableViewCell.h"

DetailSelectionTableViewController::DetailSelectionTableViewController(tk::TableViewStyle style)
    : tk::TableViewController(style) {}

DetailSelectionTableViewControllerPtr DetailSelectionTableViewController::make(tk::TableViewStyle style) {
  return std::make_shared<DetailSelectionTableViewController>(style);
}

void DetailSelectionTableViewController::viewDidLoad() {
  tk::TableViewController::viewDidLoad();
  tableView().registerCellClass<DetailSelectionTableViewCell>(kCellIdentifier);
}

void DetailSelectionTableViewController::setDetailImages(std::vector<tk::ImagePtr> images) {
  m_detailImages = std::move(images);
  if (isViewLoaded()) tableView().reloadData();
}

int DetailSelectionTableViewController::numberOfRowsInSection(tk::TableView&, int) {
  return static_cast<int>(m_detailImages.size());
}

tk::TableViewCellPtr DetailSelectionTableViewController::cellForRow(tk::TableView& table, const tk::IndexPath& path) {
  auto cell = table.dequeueReusableCell(kCellIdentifier, path);
  auto* detail = dynamic_cast<DetailSelectionTableViewCell*>(cell.get());
  if (detail && path.row() >= 0 && path.row() < static_cast<int>(m_detailImages.size()))
    detail->setDetailImage(m_detailImages[static_cast<std::size_t>(path.row())]);
  return cell;
}

void DetailSelectionTableViewController::didSelectRow(tk::TableView&, const tk::IndexPath& path) {
  if (path.row() < 0) return;
  m_selectedIndexPathRow = static_cast<unsigned>(path.row());
  // The block may release the list.
  if (SelectBlock block = m_selectBlock) block(m_selectedIndexPathRow);
}

void DetailSelectionTableViewController::willDisplayCell(tk::TableView& table, tk::TableViewCell& cell,
                                                         const tk::IndexPath& path) {
  if (path.row() < 0 || static_cast<unsigned>(path.row()) != m_selectedIndexPathRow) return;
  cell.setSelected(true);
  table.selectRow(path, false, tk::TableViewScrollPosition::None);
}
