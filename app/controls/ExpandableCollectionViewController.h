#pragma once

// A small controller that drives an ExpandableCollectionView: sections named "Section", six items in
// each, the header of every section on red, headers 400 × 44 in a flow layout. addSection puts a new
// collapsed section after the one under a given view. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "app/controls/ExpandableCollectionView.h"
#include "platform/toolkit/controllers/ViewController.h"

class ExpandableCollectionViewController;
using ExpandableCollectionViewControllerPtr = std::shared_ptr<ExpandableCollectionViewController>;

class ExpandableCollectionViewController : public tk::ViewController,
                                           public tk::CollectionViewDataSource,
                                           public ExpandableCollectionViewDelegate {
public:
  static constexpr const char* kCellIdentifier = "ExpandableCollectionViewCell";
  static constexpr int kItemsPerSection = 6;

  ExpandableCollectionViewController() = default;
  ~ExpandableCollectionViewController() override;
  static ExpandableCollectionViewControllerPtr make();

  ExpandableCollectionView* collectionView();
  const std::vector<std::string>& sections() const { return m_sections; }
  // A new collapsed section after the section of the item under sender's origin.
  void addSection(const tk::View* sender);

  void loadView() override;
  void viewDidLoad() override;

  // --- Data source ---
  int numberOfSections(tk::CollectionView&) override;
  int numberOfItemsInSection(tk::CollectionView&, int section) override;
  tk::CollectionViewCellPtr cellForItem(tk::CollectionView& view, const tk::IndexPath& path) override;

  // --- Delegate ---
  std::optional<double> minimumInteritemSpacingForSection(tk::CollectionView&, tk::CollectionViewLayout&, int) override {
    return 50.0;
  }
  std::optional<double> minimumLineSpacingForSection(tk::CollectionView&, tk::CollectionViewLayout&, int) override {
    return 100.0;
  }
  bool answersDidCollapseItem() const override { return true; }
  void collectionViewDidCollapseItem(ExpandableCollectionView&, const tk::IndexPath& header) override;

private:
  ExpandableCollectionViewPtr m_collectionView;
  std::vector<std::string> m_sections;
};
