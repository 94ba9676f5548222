#pragma once

// A single-choice list of pictures: one row per picture, the chosen row shown with its cell's selection
// wash (no check mark), and a block told of every choice by row index, also when the chosen row is chosen
// again. A row chosen in code (selectedIndexPathRow) shows selected when it comes into view, without
// telling the block. Rows are DetailSelectionTableViewCell. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/controllers/TableViewController.h"
#include "platform/toolkit/values/Image.h"

class DetailSelectionTableViewController;
using DetailSelectionTableViewControllerPtr = std::shared_ptr<DetailSelectionTableViewController>;

class DetailSelectionTableViewController : public tk::TableViewController {
public:
  using SelectBlock = std::function<void(unsigned row)>;

  static constexpr const char* kCellIdentifier = "kDetailSelectionTableViewCellIdentifer";

  explicit DetailSelectionTableViewController(tk::TableViewStyle style = tk::TableViewStyle::Plain);
  static DetailSelectionTableViewControllerPtr make(tk::TableViewStyle style = tk::TableViewStyle::Plain);

  const std::vector<tk::ImagePtr>& detailImages() const { return m_detailImages; }
  // Reloads the rows when the view is loaded.
  void setDetailImages(std::vector<tk::ImagePtr> images);
  const SelectBlock& selectBlock() const { return m_selectBlock; }
  void setSelectBlock(SelectBlock block) { m_selectBlock = std::move(block); }
  unsigned selectedIndexPathRow() const { return m_selectedIndexPathRow; }
  void setSelectedIndexPathRow(unsigned row) { m_selectedIndexPathRow = row; }

  void viewDidLoad() override;

  // --- Table ---
  int numberOfRowsInSection(tk::TableView&, int section) override;
  tk::TableViewCellPtr cellForRow(tk::TableView& table, const tk::IndexPath& path) override;
  void didSelectRow(tk::TableView& table, const tk::IndexPath& path) override;
  void willDisplayCell(tk::TableView& table, tk::TableViewCell& cell, const tk::IndexPath& path) override;

private:
  std::vector<tk::ImagePtr> m_detailImages;
  SelectBlock m_selectBlock;
  unsigned m_selectedIndexPathRow = 0;
};
