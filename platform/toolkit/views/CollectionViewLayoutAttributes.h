#pragma once

// Where a layout puts one element of a collection view (a cell or a supplementary view such as a
// section header), and how it shows it: centre and size (the frame follows from them, before the
// transform), alpha, transform, z-index (higher in front; equal values keep the order of the index
// paths) and hidden. A value: layouts make and copy them freely.

#include <iosfwd>
#include <string>

#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/IndexPath.h"

namespace tk {

// The toolkit's element categories.
enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

// The kinds of supplementary views the flow layout places.
namespace CollectionElementKind {
inline constexpr const char* SectionHeader = "SectionHeader";
inline constexpr const char* SectionFooter = "SectionFooter";
}  // namespace CollectionElementKind

class CollectionViewLayoutAttributes {
public:
  CollectionViewLayoutAttributes() = default;
  static CollectionViewLayoutAttributes forCell(const IndexPath& indexPath);
  static CollectionViewLayoutAttributes forSupplementaryView(const std::string& kind, const IndexPath& indexPath);

  // The untransformed frame: setting it sets the centre and the size.
  Rect frame() const;
  void setFrame(const Rect& frame);
  const Point& center() const { return m_center; }
  void setCenter(const Point& center) { m_center = center; }
  const Size& size() const { return m_size; }
  void setSize(const Size& size) { m_size = size; }
  // The frame the element takes on screen, with the transform applied about the centre.
  Rect transformedFrame() const;

  double alpha() const { return m_alpha; }
  void setAlpha(double alpha) { m_alpha = alpha; }
  const AffineTransform& transform() const { return m_transform; }
  void setTransform(const AffineTransform& transform) { m_transform = transform; }
  int zIndex() const { return m_zIndex; }
  void setZIndex(int zIndex) { m_zIndex = zIndex; }
  bool isHidden() const { return m_hidden; }
  void setHidden(bool hidden) { m_hidden = hidden; }

  CollectionElementCategory representedElementCategory() const { return m_category; }
  // The kind of a supplementary view; empty for cells.
  const std::string& representedElementKind() const { return m_kind; }
  const IndexPath& indexPath() const { return m_indexPath; }
  void setIndexPath(const IndexPath& indexPath) { m_indexPath = indexPath; }
  bool isCell() const { return m_category == CollectionElementCategory::Cell; }

  bool operator==(const CollectionViewLayoutAttributes&) const = default;

private:
  Point m_center;
  Size m_size;
  double m_alpha = 1.0;
  AffineTransform m_transform;
  int m_zIndex = 0;
  bool m_hidden = false;
  CollectionElementCategory m_category = CollectionElementCategory::Cell;
  std::string m_kind;
  IndexPath m_indexPath;
};

std::ostream& operator<<(std::ostream& out, const CollectionViewLayoutAttributes& attributes);

}  // namespace tk
