#pragma once

// The flow layout: items in lines, one line after another, sections one after another, each section
// with an optional header before its items and footer after them. Main thread.
//
// Vertical scrolling (the default): lines are rows across the collection view's width (less its content
// inset), stacked downwards; horizontal scrolling: lines are columns across its height, stacked to the
// right. Per section, in the direction of the stacking: the header (its reference size: its height when
// vertical, its width when horizontal, spanning the whole width or height; none when zero), the section
// inset's leading edge, the lines (minimumLineSpacing apart), the trailing inset, the footer. A section
// without items has no insets. Across a line, items fill the room between the section's side insets with
// at least minimumInteritemSpacing between them; a line of several items is spread to both edges, a line
// of one item is centred, and an item wider than the room starts at the leading inset. Items are centred
// within the line's depth (its deepest item). Sizes, insets and spacings come from a delegate that is a
// CollectionViewDelegateFlowLayout when it answers, else from the layout's properties.
//
// Pinning: with sectionHeadersPinToVisibleBounds a header stays at the leading edge of the visible part
// (inside the content inset) while its section shows, until the end of its section's items pushes it
// away; footers likewise at the trailing edge (sectionFootersPinToVisibleBounds), never before the end
// of their header. Headers and footers lie above cells (z-index 10, pinned kPinnedZIndex); pinned ones
// follow the scrolling at every layout pass.
//
// Every setter that changes a value invalidates the layout.

#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewLayout.h"

namespace tk {

class CollectionViewFlowLayout;
using CollectionViewFlowLayoutPtr = std::shared_ptr<CollectionViewFlowLayout>;

// The toolkit's scroll directions.
enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// What a collection view's delegate may decide for its flow layout, section by section or item by item.
// The defaults answer nothing: the layout's properties apply.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
  virtual std::optional<Size> sizeForItem(CollectionView&, CollectionViewLayout&, const IndexPath&) { return {}; }
  virtual std::optional<EdgeInsets> insetForSection(CollectionView&, CollectionViewLayout&, int) { return {}; }
  virtual std::optional<double> minimumLineSpacingForSection(CollectionView&, CollectionViewLayout&, int) { return {}; }
  virtual std::optional<double> minimumInteritemSpacingForSection(CollectionView&, CollectionViewLayout&, int) {
    return {};
  }
  virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&, int) { return {}; }
  virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView&, CollectionViewLayout&, int) { return {}; }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
  static constexpr int kSupplementaryZIndex = 10;
  static constexpr int kPinnedZIndex = 1024;

  CollectionViewFlowLayout();
  ~CollectionViewFlowLayout() override;
  static CollectionViewFlowLayoutPtr make();

  // --- Metrics ---
  const Size& itemSize() const { return m_itemSize; }
  void setItemSize(const Size& size);
  double minimumLineSpacing() const { return m_lineSpacing; }
  void setMinimumLineSpacing(double spacing);
  double minimumInteritemSpacing() const { return m_interitemSpacing; }
  void setMinimumInteritemSpacing(double spacing);
  const EdgeInsets& sectionInset() const { return m_sectionInset; }
  void setSectionInset(const EdgeInsets& inset);
  const Size& headerReferenceSize() const { return m_headerSize; }
  void setHeaderReferenceSize(const Size& size);
  const Size& footerReferenceSize() const { return m_footerSize; }
  void setFooterReferenceSize(const Size& size);
  CollectionViewScrollDirection scrollDirection() const { return m_direction; }
  void setScrollDirection(CollectionViewScrollDirection direction);
  bool sectionHeadersPinToVisibleBounds() const { return m_pinHeaders; }
  void setSectionHeadersPinToVisibleBounds(bool pin);
  bool sectionFootersPinToVisibleBounds() const { return m_pinFooters; }
  void setSectionFootersPinToVisibleBounds(bool pin);

  // --- What the delegate answers, or the properties (for subclasses) ---
  Size sizeForItem(const IndexPath& path) const;
  EdgeInsets insetForSection(int section) const;
  double lineSpacingForSection(int section) const;
  double interitemSpacingForSection(int section) const;
  Size headerSizeForSection(int section) const;
  Size footerSizeForSection(int section) const;

  // --- Layout ---
  void prepareLayout() override;
  Size collectionViewContentSize() const override;
  LayoutAttributesList layoutAttributesForElementsInRect(const Rect& rect) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& path) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind, const IndexPath& path) const override;

private:
  struct SectionGeometry {
    Rect frame;   // header to footer
    Rect header;  // empty: none
    Rect footer;
    std::vector<Rect> items;
  };
  CollectionViewDelegateFlowLayout* flowDelegate() const;
  // The header's or footer's frame with pinning applied.
  Rect placedHeader(const SectionGeometry& section) const;
  Rect placedFooter(const SectionGeometry& section) const;
  CollectionViewLayoutAttributes supplementaryAttributes(const std::string& kind, int section) const;

  Size m_itemSize{50, 50};
  double m_lineSpacing = 10.0;
  double m_interitemSpacing = 10.0;
  EdgeInsets m_sectionInset;
  Size m_headerSize;
  Size m_footerSize;
  CollectionViewScrollDirection m_direction = CollectionViewScrollDirection::Vertical;
  bool m_pinHeaders = false;
  bool m_pinFooters = false;

  std::vector<SectionGeometry> m_sections;
  Size m_contentSize;
};

}  // namespace tk
