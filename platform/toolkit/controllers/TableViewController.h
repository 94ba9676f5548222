#pragma once

// A view controller whose view is a table view of a fixed style, made when the view loads. The
// controller is the table's data source and delegate until someone else is set (the defaults have no
// rows); subclasses answer the table's questions or hand them to another object. Main thread.

#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/TableView.h"

namespace tk {

class TableViewController;
using TableViewControllerPtr = std::shared_ptr<TableViewController>;

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
  explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);
  static TableViewControllerPtr make(TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle tableViewStyle() const { return m_style; }
  // Loads the view when it is not loaded yet.
  TableView& tableView();

  void loadView() override;

  // No rows.
  int numberOfRowsInSection(TableView&, int) override { return 0; }
  TableViewCellPtr cellForRow(TableView&, const IndexPath&) override { return nullptr; }

private:
  TableViewStyle m_style;
};

}  // namespace tk
