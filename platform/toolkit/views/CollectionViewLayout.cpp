#include "platform/toolkit/views/CollectionViewLayout.h"

#include "platform/toolkit/views/CollectionView.h"

namespace tk {

CollectionViewLayout::CollectionViewLayout() = default;
CollectionViewLayout::~CollectionViewLayout() = default;

void CollectionViewLayout::prepareLayout() {}

Size CollectionViewLayout::collectionViewContentSize() const { return {}; }

LayoutAttributesList CollectionViewLayout::layoutAttributesForElementsInRect(const Rect&) const { return {}; }

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath&) const {
  return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryView(
    const std::string&, const IndexPath&) const {
  return std::nullopt;
}

void CollectionViewLayout::invalidateLayout() {
  if (!m_valid) return;
  m_valid = false;
  if (m_collectionView) m_collectionView->setNeedsLayout();
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
  return newBounds.size != m_preparedBounds.size;
}

void CollectionViewLayout::prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>&) {}

void CollectionViewLayout::finalizeCollectionViewUpdates() {}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::initialLayoutAttributesForAppearingItemAtIndexPath(
    const IndexPath&) const {
  return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(const IndexPath&) const {
  return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewLayout::initialLayoutAttributesForAppearingSupplementaryElement(const std::string&,
                                                                             const IndexPath&) const {
  return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewLayout::finalLayoutAttributesForDisappearingSupplementaryElement(const std::string&,
                                                                              const IndexPath&) const {
  return std::nullopt;
}

Point CollectionViewLayout::targetContentOffsetForProposedContentOffset(const Point& proposed) const {
  return proposed;
}

Point CollectionViewLayout::targetContentOffsetForProposedContentOffset(const Point& proposed, const Point&) const {
  return proposed;
}

void CollectionViewLayout::prepareIfNeeded() {
  if (m_valid) return;
  // Valid first: a layout that asks the collection view for its counts must not start over.
  m_valid = true;
  if (m_collectionView) m_preparedBounds = m_collectionView->bounds();
  prepareLayout();
}

}  // namespace tk
