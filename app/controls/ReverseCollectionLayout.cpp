#include "app/controls/ReverseCollectionLayout.h"

#include "platform/toolkit/views/CollectionView.h"

ReverseCollectionLayoutPtr ReverseCollectionLayout::make() { return std::make_shared<ReverseCollectionLayout>(); }

std::optional<tk::CollectionViewLayoutAttributes> ReverseCollectionLayout::layoutAttributesForItemAtIndexPath(
    const tk::IndexPath& path) const {
  tk::CollectionView* view = collectionView();
  if (!view) return std::nullopt;
  const int count = view->numberOfItemsInSection(path.section);
  auto attributes =
      tk::CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(tk::IndexPath(path.section, count - 1 - path.item));
  if (attributes) attributes->setIndexPath(path);
  return attributes;
}

tk::LayoutAttributesList ReverseCollectionLayout::layoutAttributesForElementsInRect(const tk::Rect& rect) const {
  tk::LayoutAttributesList list = tk::CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
  tk::CollectionView* view = collectionView();
  if (!view) return list;
  for (auto& attributes : list) {
    if (!attributes.isCell()) continue;
    const tk::IndexPath path = attributes.indexPath();
    const tk::IndexPath mirrored(path.section, view->numberOfItemsInSection(path.section) - 1 - path.item);
    if (auto placed = layoutAttributesForItemAtIndexPath(mirrored)) attributes = *placed;
  }
  return list;
}
