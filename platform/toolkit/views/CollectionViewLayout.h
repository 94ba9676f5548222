#pragma once

// The base of collection view layouts: it decides where every cell and supplementary view goes, and the
// collection view places its views from those answers. Abstract in spirit: the base places nothing.
// Main thread.
//
// Life: a layout serves one collection view at a time (collectionView()). prepareLayout runs before the
// first layout pass and again after every invalidateLayout, before the collection view asks anything
// else; answers must then stay the same until the next invalidation. The collection view invalidates
// its layout when its data is reloaded or updated, when it gets a new layout, and when its bounds change
// in a way shouldInvalidateLayoutForBoundsChange accepts (by default: a change of size).
//
// Batch updates: prepareForCollectionViewUpdates hears the update items before the layout is prepared
// for the new state; then the collection view asks where inserted items appear from
// (initialLayoutAttributesForAppearing...) and where deleted ones go
// (finalLayoutAttributesForDisappearing...), and calls finalizeCollectionViewUpdates once the animations
// are set up. No answer (the default) means: fade in at the final place, or fade out at the old one.
//
// Subclasses override what they place: collectionViewContentSize, layoutAttributesForElementsInRect
// (every element whose frame meets the rect; more is allowed) and the per-element answers.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"
#include "platform/toolkit/views/CollectionViewLayoutAttributes.h"
#include "platform/toolkit/views/CollectionViewUpdateItem.h"

namespace tk {

class CollectionView;
class CollectionViewLayout;
using CollectionViewLayoutPtr = std::shared_ptr<CollectionViewLayout>;
using LayoutAttributesList = std::vector<CollectionViewLayoutAttributes>;

class CollectionViewLayout : public Object {
public:
  CollectionViewLayout();
  ~CollectionViewLayout() override;

  // The collection view the layout serves, or null.
  CollectionView* collectionView() const { return m_collectionView; }

  // --- The layout pass ---
  virtual void prepareLayout();
  virtual Size collectionViewContentSize() const;
  virtual LayoutAttributesList layoutAttributesForElementsInRect(const Rect& rect) const;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& path) const;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind, const IndexPath& path) const;

  // --- Invalidation ---
  // The layout is prepared again before the collection view next needs it (a layout pass follows).
  void invalidateLayout();
  bool isValid() const { return m_valid; }
  // Asked when the collection view's bounds differ from those the layout was prepared with: by default,
  // true when their size differs.
  virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const;
  // The collection view's bounds when the layout was last prepared.
  const Rect& preparedBounds() const { return m_preparedBounds; }

  // --- Batch updates ---
  virtual void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& updateItems);
  virtual void finalizeCollectionViewUpdates();
  virtual std::optional<CollectionViewLayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(
      const IndexPath& path) const;
  virtual std::optional<CollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(
      const IndexPath& path) const;
  virtual std::optional<CollectionViewLayoutAttributes> initialLayoutAttributesForAppearingSupplementaryElement(
      const std::string& kind, const IndexPath& path) const;
  virtual std::optional<CollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingSupplementaryElement(
      const std::string& kind, const IndexPath& path) const;

  // --- Where scrolling stops ---
  // After the layout or the data changed: the offset to show; the proposed one by default.
  virtual Point targetContentOffsetForProposedContentOffset(const Point& proposed) const;
  // At the end of a drag with velocity (points per millisecond): where the glide should end.
  virtual Point targetContentOffsetForProposedContentOffset(const Point& proposed, const Point& velocity) const;

private:
  friend class CollectionView;
  // Prepares when invalid (called by the collection view before it asks anything).
  void prepareIfNeeded();

  CollectionView* m_collectionView = nullptr;
  bool m_valid = false;
  Rect m_preparedBounds;  // the collection view's bounds when the layout was last prepared
};

}  // namespace tk
