#include "platform/toolkit/views/CollectionViewUpdateItem.h"

#include <ostream>

namespace tk {

bool CollectionViewUpdateItem::isSectionOperation() const {
  const std::optional<IndexPath>& path = m_before ? m_before : m_after;
  return path && path->isWholeSection();
}

std::ostream& operator<<(std::ostream& out, const CollectionViewUpdateItem& item) {
  static const char* const names[] = {"insert", "delete", "reload", "move", "none"};
  out << names[static_cast<int>(item.updateAction())];
  if (item.indexPathBeforeUpdate()) out << " " << *item.indexPathBeforeUpdate();
  if (item.indexPathAfterUpdate()) out << " -> " << *item.indexPathAfterUpdate();
  return out;
}

}  // namespace tk
