#include "platform/toolkit/controllers/TableViewController.h"

namespace tk {

TableViewController::TableViewController(TableViewStyle style) : m_style(style) {}

TableViewControllerPtr TableViewController::make(TableViewStyle style) {
  return std::make_shared<TableViewController>(style);
}

TableView& TableViewController::tableView() { return static_cast<TableView&>(*view()); }

void TableViewController::loadView() {
  auto table = TableView::make(Rect(0, 0, kDefaultViewWidth, kDefaultViewHeight), m_style);
  table->setDataSource(this);
  table->setDelegate(this);
  setView(table);
}

}  // namespace tk
