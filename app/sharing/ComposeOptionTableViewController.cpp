#include "app/sharing/ComposeOptionTableViewController.h"

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Label.h"

ComposeOptionTableViewController::ComposeOptionTableViewController() : tk::TableViewController(tk::TableViewStyle::Plain) {}

ComposeOptionTableViewController::~ComposeOptionTableViewController() = default;

ComposeOptionTableViewControllerPtr ComposeOptionTableViewController::make() {
  return std::make_shared<ComposeOptionTableViewController>();
}

void ComposeOptionTableViewController::setOptionNames(std::vector<std::string> names) {
  m_optionNames = std::move(names);
  if (isViewLoaded()) tableView().reloadData();
}

void ComposeOptionTableViewController::viewDidLoad() {
  tk::TableViewController::viewDidLoad();
  tableView().setBackgroundColor(tk::Color::clear());
}

int ComposeOptionTableViewController::numberOfRowsInSection(tk::TableView&, int) {
  return static_cast<int>(m_optionNames.size());
}

tk::TableViewCellPtr ComposeOptionTableViewController::cellForRow(tk::TableView&, const tk::IndexPath& path) {
  tk::TableViewCellPtr cell = tk::TableViewCell::make(tk::TableViewCellStyle::Default, kCellIdentifier);
  if (path.row() >= 0 && path.row() < static_cast<int>(m_optionNames.size()))
    cell->textLabel().setText(m_optionNames[static_cast<std::size_t>(path.row())]);
  cell->setBackgroundColor(tk::Color::clear());
  return cell;
}

void ComposeOptionTableViewController::didSelectRow(tk::TableView&, const tk::IndexPath& path) {
  // The block may release the chooser.
  if (SelectBlock block = m_selectBlock) block(path.row());
}
