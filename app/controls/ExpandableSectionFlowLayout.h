#pragma once

// A flow layout that puts the sections of an expandable collection view in columns: sections fill the
// columns from the top, maxRowCount to a column, and the last sections spread one to a column so that
// no column stays empty (with more columns than sections each section has its own, from the left).
// Within a column, sections stack one below the other and each section's items one below its header,
// centred in the column. The items of a section grow out of its header when they appear and fold back
// into it when they go; a header lies above its items, and each item above the next. Main thread.

#include <memory>
#include <vector>

#include "platform/toolkit/views/CollectionViewFlowLayout.h"

class ExpandableSectionFlowLayout;
using ExpandableSectionFlowLayoutPtr = std::shared_ptr<ExpandableSectionFlowLayout>;

class ExpandableSectionFlowLayout : public tk::CollectionViewFlowLayout {
public:
  // --- The arithmetic (no views) ---
  struct Metrics {
    double width = 0.0;  // the collection view's width less its content inset
    tk::Size itemSize;
    tk::EdgeInsets sectionInset;
    double lineSpacing = 0.0;
  };
  struct Column {
    int column = 0;
    int firstSection = 0;  // the column's first section
  };
  // At least one column of the item's width plus the section's side insets.
  static int columnCountFor(const Metrics& metrics);
  static Column columnForSection(int section, int sectionCount, int columnCount);
  // The centre of every item of every section; itemSizes gives each item's size, section by section.
  static std::vector<std::vector<tk::Point>> itemCenters(const Metrics& metrics,
                                                         const std::vector<std::vector<tk::Size>>& itemSizes);

  ExpandableSectionFlowLayout() = default;
  static ExpandableSectionFlowLayoutPtr make();

  // --- The last layout pass ---
  int sectionCount() const { return m_sectionCount; }
  int columnCount() const { return m_columnCount; }
  int maxRowCount() const { return m_maxRowCount; }
  double remainingSpaceBetweenColumns() const { return m_remainingSpaceBetweenColumns; }
  const std::vector<std::vector<tk::Point>>& points() const { return m_points; }
  // The size the delegate gives the item, else itemSize.
  tk::Size itemSizeForIndexPath(const tk::IndexPath& path) const { return sizeForItem(path); }
  // The stored centre of the item (the section's first point when the item lies beyond them).
  tk::Point pointForIndexPath(const tk::IndexPath& path) const;
  void applySectionTopToBottomLayoutAttributes(tk::CollectionViewLayoutAttributes& attributes) const;
  // The header attributes of the section recorded by the last layout pass, else the current ones.
  tk::CollectionViewLayoutAttributes previousLayoutAttributesForSection(int section) const;

  // --- Layout ---
  void prepareLayout() override;
  tk::Size collectionViewContentSize() const override { return m_contentSize; }
  tk::LayoutAttributesList layoutAttributesForElementsInRect(const tk::Rect& rect) const override;
  std::optional<tk::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const tk::IndexPath& path) const override;
  void prepareForCollectionViewUpdates(const std::vector<tk::CollectionViewUpdateItem>& updateItems) override;
  void finalizeCollectionViewUpdates() override;
  std::optional<tk::CollectionViewLayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(
      const tk::IndexPath& path) const override;
  std::optional<tk::CollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(
      const tk::IndexPath& path) const override;

private:
  tk::CollectionViewLayoutAttributes attributesFor(const tk::IndexPath& path) const;
  void updatePreviousLayoutAttributes();

  int m_sectionCount = 0;
  int m_columnCount = 1;
  int m_maxRowCount = 0;
  double m_remainingSpaceBetweenColumns = 0.0;
  tk::Size m_contentSize;
  std::vector<std::vector<tk::Point>> m_points;
  std::vector<tk::IndexPath> m_indexPathsBeforeUpdate;
  std::vector<tk::IndexPath> m_indexPathsAfterUpdate;
  std::vector<tk::CollectionViewLayoutAttributes> m_previousLayoutAttributes;
};
