#pragma once

// The compose sheet's account chooser: one plain row per name, on a clear background, and a block told
// of the chosen row's index. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/TableViewController.h"
#include "platform/toolkit/values/Geometry.h"

class ComposeOptionTableViewController;
using ComposeOptionTableViewControllerPtr = std::shared_ptr<ComposeOptionTableViewController>;

class ComposeOptionTableViewController : public tk::TableViewController {
public:
  using SelectBlock = std::function<void(int index)>;

  static constexpr const char* kCellIdentifier = "kComposeOptionTableViewControllerCell";

  ComposeOptionTableViewController();
  ~ComposeOptionTableViewController() override;
  static ComposeOptionTableViewControllerPtr make();

  const std::vector<std::string>& optionNames() const { return m_optionNames; }
  // Reloads the rows when the view is loaded.
  void setOptionNames(std::vector<std::string> names);
  const SelectBlock& selectBlock() const { return m_selectBlock; }
  void setSelectBlock(SelectBlock block) { m_selectBlock = std::move(block); }
  // The size the chooser was given (the compose sheet's preferred content size).
  tk::Size size() const { return m_size; }
  void setSize(const tk::Size& size) { m_size = size; }

  void viewDidLoad() override;

  int numberOfRowsInSection(tk::TableView&, int section) override;
  tk::TableViewCellPtr cellForRow(tk::TableView& table, const tk::IndexPath& path) override;
  void didSelectRow(tk::TableView& table, const tk::IndexPath& path) override;

private:
  std::vector<std::string> m_optionNames;
  SelectBlock m_selectBlock;
  tk::Size m_size;
};
