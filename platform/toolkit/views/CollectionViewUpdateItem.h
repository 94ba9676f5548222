#pragma once

// One change of a collection view's items or sections, as a batch update hands it to the layout
// (CollectionViewLayout::prepareForCollectionViewUpdates): what happened and where, before and after the
// update. An insertion has no path before, a deletion none after; a reload and a move have both. A
// section operation carries paths whose item is IndexPath::kWholeSection.

#include <iosfwd>
#include <optional>

#include "platform/toolkit/values/IndexPath.h"

namespace tk {

// The toolkit's update actions.
enum class CollectionUpdateAction { Insert = 0, Delete = 1, Reload = 2, Move = 3, None = 4 };

class CollectionViewUpdateItem {
public:
  CollectionViewUpdateItem() = default;
  CollectionViewUpdateItem(CollectionUpdateAction action, std::optional<IndexPath> before,
                           std::optional<IndexPath> after)
      : m_action(action), m_before(before), m_after(after) {}

  static CollectionViewUpdateItem insert(const IndexPath& after) { return {CollectionUpdateAction::Insert, {}, after}; }
  static CollectionViewUpdateItem remove(const IndexPath& before) { return {CollectionUpdateAction::Delete, before, {}}; }
  static CollectionViewUpdateItem reload(const IndexPath& path) { return {CollectionUpdateAction::Reload, path, path}; }
  static CollectionViewUpdateItem move(const IndexPath& from, const IndexPath& to) {
    return {CollectionUpdateAction::Move, from, to};
  }

  CollectionUpdateAction updateAction() const { return m_action; }
  const std::optional<IndexPath>& indexPathBeforeUpdate() const { return m_before; }
  const std::optional<IndexPath>& indexPathAfterUpdate() const { return m_after; }
  bool isSectionOperation() const;

  bool operator==(const CollectionViewUpdateItem&) const = default;

private:
  CollectionUpdateAction m_action = CollectionUpdateAction::None;
  std::optional<IndexPath> m_before;
  std::optional<IndexPath> m_after;
};

std::ostream& operator<<(std::ostream& out, const CollectionViewUpdateItem& item);

}  // namespace tk
