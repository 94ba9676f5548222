#include "app/controls/ExpandableSectionFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/views/CollectionView.h"

using tk::CollectionViewLayoutAttributes;
using tk::IndexPath;
using tk::Point;
using tk::Size;

namespace {

int ceilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

ExpandableSectionFlowLayoutPtr ExpandableSectionFlowLayout::make() {
  return std::make_shared<ExpandableSectionFlowLayout>();
}

// --- The arithmetic ---

int ExpandableSectionFlowLayout::columnCountFor(const Metrics& metrics) {
  const double columnWidth = metrics.itemSize.width + metrics.sectionInset.left + metrics.sectionInset.right;
  if (!(columnWidth > 0.0)) return 1;
  return std::max(1, static_cast<int>(std::floor(metrics.width / columnWidth)));
}

ExpandableSectionFlowLayout::Column ExpandableSectionFlowLayout::columnForSection(int section, int sectionCount,
                                                                                  int columnCount) {
  const int rows = std::max(1, ceilDiv(sectionCount, columnCount));
  Column column{section / rows, rows * (section / rows)};
  // The last sections take a column each, so that no column stays empty.
  if (columnCount <= sectionCount && sectionCount - section < columnCount - column.column) {
    column.column = columnCount - (sectionCount - section);
    column.firstSection = section;
  }
  return column;
}

std::vector<std::vector<Point>> ExpandableSectionFlowLayout::itemCenters(const Metrics& metrics,
                                                                         const std::vector<std::vector<Size>>& sizes) {
  const int sectionCount = static_cast<int>(sizes.size());
  const int columnCount = columnCountFor(metrics);
  const tk::EdgeInsets& inset = metrics.sectionInset;
  const double columnWidth = metrics.itemSize.width + inset.left + inset.right;
  const double remaining = (metrics.width - columnCount * columnWidth) / std::max(columnCount - 1, 1);
  std::vector<std::vector<Point>> points(sizes.size());
  for (int s = 0; s < sectionCount; ++s) {
    const Column column = columnForSection(s, sectionCount, columnCount);
    // What lies above the section in its column: the items of its earlier sections.
    int itemsAbove = 0;
    double heightAbove = 0.0;
    for (int earlier = column.firstSection; earlier < s; ++earlier) {
      for (const Size& size : sizes[static_cast<std::size_t>(earlier)]) heightAbove += size.height;
      itemsAbove += static_cast<int>(sizes[static_cast<std::size_t>(earlier)].size());
    }
    const int row = s - column.firstSection;
    for (const Size& size : sizes[static_cast<std::size_t>(s)]) {
      const double y = inset.top + row * (inset.top + inset.bottom) + (itemsAbove - row) * metrics.lineSpacing +
                       heightAbove + size.height * 0.5;
      const double x = (size.width + inset.left + inset.right) * (column.column + 0.5) + remaining * column.column;
      points[static_cast<std::size_t>(s)].emplace_back(x, y);
      ++itemsAbove;
      heightAbove += size.height;
    }
  }
  return points;
}

// --- The layout pass ---

void ExpandableSectionFlowLayout::prepareLayout() {
  tk::CollectionViewFlowLayout::prepareLayout();
  tk::CollectionView* view = collectionView();
  if (!view) return;
  Metrics metrics;
  metrics.width = view->bounds().size.width - view->contentInset().left - view->contentInset().right;
  metrics.itemSize = itemSize();
  metrics.sectionInset = sectionInset();
  metrics.lineSpacing = minimumLineSpacing();
  m_sectionCount = view->numberOfSections();
  m_columnCount = columnCountFor(metrics);
  m_maxRowCount = ceilDiv(m_sectionCount, m_columnCount);
  const double columnWidth = metrics.itemSize.width + metrics.sectionInset.left + metrics.sectionInset.right;
  m_remainingSpaceBetweenColumns = (metrics.width - m_columnCount * columnWidth) / std::max(m_columnCount - 1, 1);

  std::vector<std::vector<Size>> sizes(static_cast<std::size_t>(std::max(m_sectionCount, 0)));
  for (int s = 0; s < m_sectionCount; ++s) {
    const int items = view->numberOfItemsInSection(s);
    for (int i = 0; i < items; ++i) sizes[static_cast<std::size_t>(s)].push_back(sizeForItem(IndexPath(s, i)));
  }
  m_points = itemCenters(metrics, sizes);
  double lowest = 0.0;
  for (const auto& section : m_points)
    for (const Point& point : section) lowest = std::max(lowest, point.y);
  m_contentSize = Size(metrics.width, lowest + metrics.itemSize.height * 0.5 + metrics.sectionInset.bottom);
  updatePreviousLayoutAttributes();
}

Point ExpandableSectionFlowLayout::pointForIndexPath(const IndexPath& path) const {
  if (path.section < 0 || path.section >= static_cast<int>(m_points.size())) return Point();
  const auto& section = m_points[static_cast<std::size_t>(path.section)];
  if (section.empty()) return Point();
  if (path.item < 0 || path.item >= static_cast<int>(section.size())) return section.front();
  return section[static_cast<std::size_t>(path.item)];
}

void ExpandableSectionFlowLayout::applySectionTopToBottomLayoutAttributes(CollectionViewLayoutAttributes& attributes) const {
  attributes.setAlpha(1.0);
  attributes.setCenter(pointForIndexPath(attributes.indexPath()));
  attributes.setSize(sizeForItem(attributes.indexPath()));
  attributes.setZIndex(-attributes.indexPath().item);
}

CollectionViewLayoutAttributes ExpandableSectionFlowLayout::attributesFor(const IndexPath& path) const {
  auto attributes = tk::CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(path)
                        .value_or(CollectionViewLayoutAttributes::forCell(path));
  applySectionTopToBottomLayoutAttributes(attributes);
  return attributes;
}

tk::LayoutAttributesList ExpandableSectionFlowLayout::layoutAttributesForElementsInRect(const tk::Rect& rect) const {
  const Size item = itemSize();
  const tk::Rect grown = rect.insetBy(-item.width * 0.5, -item.height * 0.5);
  tk::LayoutAttributesList list;
  for (std::size_t s = 0; s < m_points.size(); ++s) {
    for (std::size_t i = 0; i < m_points[s].size(); ++i) {
      if (!grown.contains(m_points[s][i])) continue;
      list.push_back(attributesFor(IndexPath(static_cast<int>(s), static_cast<int>(i))));
    }
  }
  return list;
}

std::optional<CollectionViewLayoutAttributes> ExpandableSectionFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& path) const {
  return attributesFor(path);
}

void ExpandableSectionFlowLayout::updatePreviousLayoutAttributes() {
  m_previousLayoutAttributes.clear();
  for (int s = 0; s < m_sectionCount; ++s) m_previousLayoutAttributes.push_back(attributesFor(IndexPath(s, 0)));
}

CollectionViewLayoutAttributes ExpandableSectionFlowLayout::previousLayoutAttributesForSection(int section) const {
  if (section >= 0 && section < static_cast<int>(m_previousLayoutAttributes.size())) {
    return m_previousLayoutAttributes[static_cast<std::size_t>(section)];
  }
  return attributesFor(IndexPath(section, 0));
}

// --- Updates ---

void ExpandableSectionFlowLayout::prepareForCollectionViewUpdates(const std::vector<tk::CollectionViewUpdateItem>& items) {
  tk::CollectionViewFlowLayout::prepareForCollectionViewUpdates(items);
  for (const auto& item : items) {
    if (item.indexPathBeforeUpdate()) m_indexPathsBeforeUpdate.push_back(*item.indexPathBeforeUpdate());
    if (item.indexPathAfterUpdate()) m_indexPathsAfterUpdate.push_back(*item.indexPathAfterUpdate());
  }
}

void ExpandableSectionFlowLayout::finalizeCollectionViewUpdates() {
  tk::CollectionViewFlowLayout::finalizeCollectionViewUpdates();
  m_indexPathsBeforeUpdate.clear();
  m_indexPathsAfterUpdate.clear();
}

std::optional<CollectionViewLayoutAttributes> ExpandableSectionFlowLayout::initialLayoutAttributesForAppearingItemAtIndexPath(
    const IndexPath& path) const {
  const bool listed =
      std::find(m_indexPathsAfterUpdate.begin(), m_indexPathsAfterUpdate.end(), path) != m_indexPathsAfterUpdate.end();
  if (path.item == 0 || !listed) return tk::CollectionViewFlowLayout::initialLayoutAttributesForAppearingItemAtIndexPath(path);
  CollectionViewLayoutAttributes attributes = attributesFor(path);
  attributes.setCenter(previousLayoutAttributesForSection(path.section).center());
  attributes.setSize(Size(attributes.size().width, 0.0));
  return attributes;
}

std::optional<CollectionViewLayoutAttributes> ExpandableSectionFlowLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(
    const IndexPath& path) const {
  const bool listed = std::find(m_indexPathsBeforeUpdate.begin(), m_indexPathsBeforeUpdate.end(), path) !=
                      m_indexPathsBeforeUpdate.end();
  if (path.item == 0 || !listed) return tk::CollectionViewFlowLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(path);
  CollectionViewLayoutAttributes attributes = attributesFor(path);
  attributes.setCenter(attributesFor(IndexPath(path.section, 0)).center());
  attributes.setSize(Size(attributes.size().width, 0.0));
  return attributes;
}
