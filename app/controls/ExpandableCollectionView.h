#pragma once

// A collection view whose sections fold: the first item of each section is its header and always
// shows; the section's other items show only while it is expanded. A tap on the header of a section
// with more than one item toggles it in one animated batch update (optionally collapsing every other
// expanded section in the same update) and, when expanding, scrolls so that the section shows: a
// section taller than the view puts its header at the top, a shorter one that runs below the view ends
// at the bottom edge. Every section starts collapsed. Main thread.
//
// The view is its own data source: it asks the real one (set with setDataSource) for everything and
// answers one item for a collapsed section. The desktop side bars allow several expanded sections, turn
// interactive toggling off and expand their first section by code.

#include <memory>
#include <vector>

#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewFlowLayout.h"

namespace tk {
class TapGestureRecognizer;
}

class ExpandableCollectionView;
using ExpandableCollectionViewPtr = std::shared_ptr<ExpandableCollectionView>;

// The collection view's delegate; told of the sections it expands and collapses, with the header's
// index path. A delegate that does not answer a call (answers... false, the default) is not told.
class ExpandableCollectionViewDelegate : public tk::CollectionViewDelegateFlowLayout {
public:
  virtual bool answersDidExpandItem() const { return false; }
  virtual bool answersDidCollapseItem() const { return false; }
  virtual void collectionViewDidExpandItem(ExpandableCollectionView&, const tk::IndexPath& /*header*/) {}
  virtual void collectionViewDidCollapseItem(ExpandableCollectionView&, const tk::IndexPath& /*header*/) {}
};

class ExpandableCollectionView : public tk::CollectionView,
                                 public tk::CollectionViewDataSource,
                                 public tk::GestureRecognizerDelegate {
public:
  static constexpr double kToggleAnimationDuration = 0.2;

  ExpandableCollectionView(const tk::Rect& frame, tk::CollectionViewLayoutPtr layout);
  ~ExpandableCollectionView() override;
  static ExpandableCollectionViewPtr make(const tk::Rect& frame, tk::CollectionViewLayoutPtr layout);

  // --- Data source and delegate (not owned) ---
  tk::CollectionViewDataSource* expandableDataSource() const { return m_expandableDataSource; }
  // Keeps the real data source; the base view's data source stays this view.
  void setDataSource(tk::CollectionViewDataSource* dataSource);
  ExpandableCollectionViewDelegate* expandableDelegate() const { return m_expandableDelegate; }
  // Also the base view's delegate.
  void setDelegate(ExpandableCollectionViewDelegate* delegate);

  // --- Switches ---
  bool allowsMultipleExpandedSections() const { return m_allowsMultipleExpandedSections; }
  void setAllowsMultipleExpandedSections(bool allows) { m_allowsMultipleExpandedSections = allows; }
  bool allowsInteractiveCollapseExpand() const { return m_allowsInteractiveCollapseExpand; }
  void setAllowsInteractiveCollapseExpand(bool allows) { m_allowsInteractiveCollapseExpand = allows; }
  tk::TapGestureRecognizer* tapGestureRecognizer() const { return m_tap.get(); }

  // --- Section states ---
  // One state per section, built on first read with every section collapsed.
  const std::vector<bool>& expandedSections();
  bool isExpandedSection(int section);
  void addExpandedSection(bool expanded);
  // Ignored (a log line) past the end of the list.
  void insertExpandedSection(bool expanded, int index);
  // Forgets every state: the next read has all sections collapsed.
  void collapseAllSections();

  // --- Index paths ---
  // Items 1 to n − 1 of the section by the real data source.
  std::vector<tk::IndexPath> indexPathsForSection(int section);
  // The headers of the expanded sections when only one may be expanded; otherwise none.
  std::vector<tk::IndexPath> expandedSectionIndexPaths();
  std::vector<tk::IndexPath> collapseIndexPathsForSectionIndexPaths(const std::vector<tk::IndexPath>& headers);
  void updateExpandedSectionsForSectionIndexPaths(const std::vector<tk::IndexPath>& headers);
  void didCollapseItemsForSectionIndexPaths(const std::vector<tk::IndexPath>& headers);

  // --- Toggling ---
  // Nothing unless path is the header (item 0) of an existing section.
  void expandCollapseSectionAtIndexPath(const tk::IndexPath& path, bool animated = true);
  // The content offset that shows a section expanding between top and bottom (content y) in a view
  // of boundsHeight scrolled to offsetY, or none when it shows already.
  static std::optional<double> expandScrollOffset(double top, double bottom, double offsetY, double boundsHeight);

  // --- Data source answers ---
  using tk::CollectionView::numberOfItemsInSection;
  using tk::CollectionView::numberOfSections;
  int numberOfSections(tk::CollectionView&) override;
  int numberOfItemsInSection(tk::CollectionView&, int section) override;
  using tk::CollectionView::cellForItem;
  tk::CollectionViewCellPtr cellForItem(tk::CollectionView&, const tk::IndexPath& path) override;
  tk::CollectionReusableViewPtr viewForSupplementaryElement(tk::CollectionView&, const std::string& kind,
                                                            const tk::IndexPath& path) override;
  bool canMoveItem(tk::CollectionView&, const tk::IndexPath& path) override;
  using tk::CollectionView::moveItem;
  void moveItem(tk::CollectionView&, const tk::IndexPath& from, const tk::IndexPath& to) override;

  // --- Recogniser delegate ---
  bool shouldReceiveTouch(tk::GestureRecognizer& recognizer, const tk::Touch& touch) override;

private:
  int realItemCount(int section);
  void handleTapGesture(tk::GestureRecognizer& recognizer);

  tk::CollectionViewDataSource* m_expandableDataSource = nullptr;
  ExpandableCollectionViewDelegate* m_expandableDelegate = nullptr;
  bool m_allowsMultipleExpandedSections = true;
  bool m_allowsInteractiveCollapseExpand = true;
  std::vector<bool> m_expandedSections;
  bool m_expandedSectionsBuilt = false;
  std::shared_ptr<tk::TapGestureRecognizer> m_tap;
};
