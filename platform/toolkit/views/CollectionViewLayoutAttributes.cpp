#include "platform/toolkit/views/CollectionViewLayoutAttributes.h"

#include <ostream>

namespace tk {

CollectionViewLayoutAttributes CollectionViewLayoutAttributes::forCell(const IndexPath& indexPath) {
  CollectionViewLayoutAttributes attributes;
  attributes.m_indexPath = indexPath;
  return attributes;
}

CollectionViewLayoutAttributes CollectionViewLayoutAttributes::forSupplementaryView(const std::string& kind,
                                                                                   const IndexPath& indexPath) {
  CollectionViewLayoutAttributes attributes;
  attributes.m_category = CollectionElementCategory::SupplementaryView;
  attributes.m_kind = kind;
  attributes.m_indexPath = indexPath;
  return attributes;
}

Rect CollectionViewLayoutAttributes::frame() const {
  return {m_center.x - m_size.width / 2, m_center.y - m_size.height / 2, m_size.width, m_size.height};
}

void CollectionViewLayoutAttributes::setFrame(const Rect& frame) {
  const Rect f = frame.standardized();
  m_center = f.center();
  m_size = f.size;
}

Rect CollectionViewLayoutAttributes::transformedFrame() const {
  if (m_transform.isIdentity()) return frame();
  const Rect local(-m_size.width / 2, -m_size.height / 2, m_size.width, m_size.height);
  return m_transform.apply(local).offsetBy(m_center.x, m_center.y);
}

std::ostream& operator<<(std::ostream& out, const CollectionViewLayoutAttributes& a) {
  out << (a.isCell() ? "cell" : a.representedElementKind()) << " " << a.indexPath() << " " << a.frame();
  if (a.alpha() != 1.0) out << " alpha " << a.alpha();
  if (a.zIndex() != 0) out << " z " << a.zIndex();
  if (a.isHidden()) out << " hidden";
  return out;
}

}  // namespace tk
