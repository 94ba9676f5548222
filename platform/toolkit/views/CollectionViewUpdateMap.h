#pragma once

// How a batch update of a collection view carries its sections and items from before to after: which
// old index path becomes which new one, which disappear and which appear, and whether the update fits
// the counts the data source gives afterwards.
//
// The rules are the toolkit's: deletions, reloads and the sources of moves name paths before the
// update; insertions and the destinations of moves name paths after it. Sections (and items) that are
// not touched keep their order and fill the places the insertions and move destinations leave free. A
// reloaded item keeps its place but gets a new cell; a reloaded section takes whatever count the data
// source now gives, all its items new.
//
// Consistency: after the update every section must hold its count before, plus its insertions and
// moves in, minus its deletions and moves out; the number of sections likewise; every path must exist
// on its side of the update, and no item or section may be named twice. Anything else is a fault of the
// caller, described by inconsistency().

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/toolkit/values/IndexPath.h"
#include "platform/toolkit/views/CollectionViewUpdateItem.h"

namespace tk {

class CollectionViewUpdateMap {
public:
  // oldCounts and newCounts: the number of items of each section before and after the update.
  CollectionViewUpdateMap(const std::vector<int>& oldCounts, const std::vector<CollectionViewUpdateItem>& updates,
                          const std::vector<int>& newCounts);

  bool isConsistent() const { return m_inconsistency.empty(); }
  // What does not fit, in a sentence; empty when consistent.
  const std::string& inconsistency() const { return m_inconsistency; }

  // The section's place on the other side, or none (deleted, or inserted).
  std::optional<int> newSection(int oldSection) const;
  std::optional<int> oldSection(int newSection) const;
  // The item's path on the other side, or none: deleted (or its section deleted or reloaded), or
  // inserted (or in an inserted or reloaded section). A reloaded item has both.
  std::optional<IndexPath> newIndexPath(const IndexPath& oldPath) const;
  std::optional<IndexPath> oldIndexPath(const IndexPath& newPath) const;
  // The item (a path before the update) gets a new cell: it or its section was reloaded.
  bool isReloaded(const IndexPath& oldPath) const;
  bool isSectionReloaded(int oldSection) const { return m_reloadedSections.count(oldSection) != 0; }

private:
  bool fail(std::string message);
  bool mapSections(const std::vector<CollectionViewUpdateItem>& updates);
  bool mapItems(const std::vector<CollectionViewUpdateItem>& updates);

  std::vector<int> m_oldCounts;
  std::vector<int> m_newCounts;
  std::vector<int> m_sectionOldToNew;  // -1: gone
  std::vector<int> m_sectionNewToOld;  // -1: new
  std::set<int> m_reloadedSections;    // old
  std::set<IndexPath> m_reloadedItems; // old
  std::vector<std::vector<IndexPath>> m_itemOldToNew;  // section -1: gone
  std::vector<std::vector<IndexPath>> m_itemNewToOld;  // section -1: new
  std::string m_inconsistency;
};

}  // namespace tk
