#pragma once

// A flow layout that shows the items of each section in reverse order: each place of the flow shows
// the mirrored item (n − 1 − i of a section of n), so the last item stands where the first would.
// Main thread.

#include <memory>

#include "platform/toolkit/views/CollectionViewFlowLayout.h"

class ReverseCollectionLayout;
using ReverseCollectionLayoutPtr = std::shared_ptr<ReverseCollectionLayout>;

class ReverseCollectionLayout : public tk::CollectionViewFlowLayout {
public:
  ReverseCollectionLayout() = default;
  static ReverseCollectionLayoutPtr make();

  tk::LayoutAttributesList layoutAttributesForElementsInRect(const tk::Rect& rect) const override;
  std::optional<tk::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const tk::IndexPath& path) const override;
};
