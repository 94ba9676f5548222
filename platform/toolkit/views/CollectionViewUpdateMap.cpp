#include "platform/toolkit/views/CollectionViewUpdateMap.h"

#include <map>
#include <optional>
#include <vector>

namespace tk {

namespace {

constexpr IndexPath kNone{-1, -1};

// Where a section map sends index: none outside the map and for a section it marks as having none.
std::optional<int> mappedSection(const std::vector<int>& map, int index) {
  if (index < 0 || index >= static_cast<int>(map.size())) return std::nullopt;
  const int section = map[index];
  return section < 0 ? std::nullopt : std::optional<int>(section);
}

// Where an item map sends path: none outside the map and for an item it marks as having none.
std::optional<IndexPath> mappedPath(const std::vector<std::vector<IndexPath>>& map, const IndexPath& path) {
  if (path.section < 0 || path.section >= static_cast<int>(map.size())) return std::nullopt;
  const auto& items = map[path.section];
  if (path.item < 0 || path.item >= static_cast<int>(items.size())) return std::nullopt;
  const IndexPath mapped = items[path.item];
  return mapped == kNone ? std::nullopt : std::optional<IndexPath>(mapped);
}

}  // namespace

CollectionViewUpdateMap::CollectionViewUpdateMap(const std::vector<int>& oldCounts,
                                                 const std::vector<CollectionViewUpdateItem>& updates,
                                                 const std::vector<int>& newCounts)
    : m_oldCounts(oldCounts), m_newCounts(newCounts) {
  if (!mapSections(updates)) return;
  mapItems(updates);
}

bool CollectionViewUpdateMap::fail(std::string message) {
  if (m_inconsistency.empty()) m_inconsistency = std::move(message);
  return false;
}

bool CollectionViewUpdateMap::mapSections(const std::vector<CollectionViewUpdateItem>& updates) {
  const int oldSections = static_cast<int>(m_oldCounts.size());
  const int newSections = static_cast<int>(m_newCounts.size());
  std::set<int> deleted, inserted, touchedOld;
  std::map<int, int> moved;  // old -> new
  auto claimOld = [&](int section, const char* what) {
    if (section < 0 || section >= oldSections)
      return fail(std::string("cannot ") + what + " section " + std::to_string(section) + ": there were " +
                  std::to_string(oldSections) + " sections before the update");
    if (!touchedOld.insert(section).second)
      return fail("section " + std::to_string(section) + " is named by more than one update");
    return true;
  };
  for (const CollectionViewUpdateItem& update : updates) {
    if (!update.isSectionOperation()) continue;
    const std::optional<IndexPath>& before = update.indexPathBeforeUpdate();
    const std::optional<IndexPath>& after = update.indexPathAfterUpdate();
    switch (update.updateAction()) {
      case CollectionUpdateAction::Insert:
        inserted.insert(after->section);
        break;
      case CollectionUpdateAction::Delete:
        if (!claimOld(before->section, "delete")) return false;
        deleted.insert(before->section);
        break;
      case CollectionUpdateAction::Reload:
        if (!claimOld(before->section, "reload")) return false;
        m_reloadedSections.insert(before->section);
        break;
      case CollectionUpdateAction::Move:
        if (!before || !after) return fail("a section move needs a section before and after");
        if (!claimOld(before->section, "move")) return false;
        moved[before->section] = after->section;
        break;
      case CollectionUpdateAction::None:
        break;
    }
  }
  const int expected = oldSections - static_cast<int>(deleted.size()) + static_cast<int>(inserted.size());
  if (expected != newSections)
    return fail("the number of sections after the update (" + std::to_string(newSections) +
                ") must be the number before (" + std::to_string(oldSections) + ") plus " +
                std::to_string(inserted.size()) + " inserted minus " + std::to_string(deleted.size()) + " deleted");

  m_sectionNewToOld.assign(newSections, -2);
  for (int section : inserted) {
    if (section < 0 || section >= newSections)
      return fail("cannot insert section " + std::to_string(section) + ": there are " + std::to_string(newSections) +
                  " sections after the update");
    m_sectionNewToOld[section] = -1;
  }
  for (const auto& [from, to] : moved) {
    if (to < 0 || to >= newSections || m_sectionNewToOld[to] != -2)
      return fail("cannot move section " + std::to_string(from) + " to " + std::to_string(to));
    m_sectionNewToOld[to] = from;
  }
  int slot = 0;
  for (int section = 0; section < oldSections; ++section) {
    if (deleted.count(section) || moved.count(section)) continue;
    while (slot < newSections && m_sectionNewToOld[slot] != -2) ++slot;
    m_sectionNewToOld[slot] = section;  // the counts above leave exactly one free slot for each
  }
  m_sectionOldToNew.assign(oldSections, -1);
  for (int section = 0; section < newSections; ++section)
    if (m_sectionNewToOld[section] >= 0) m_sectionOldToNew[m_sectionNewToOld[section]] = section;
  return true;
}

bool CollectionViewUpdateMap::mapItems(const std::vector<CollectionViewUpdateItem>& updates) {
  const int oldSections = static_cast<int>(m_oldCounts.size());
  const int newSections = static_cast<int>(m_newCounts.size());
  // Per old section: the items that leave their place; per new section: the places taken by arrivals.
  std::vector<std::set<int>> leaving(oldSections);
  std::vector<std::map<int, IndexPath>> arriving(newSections);  // new item -> old path (kNone: inserted)
  std::vector<std::map<int, IndexPath>> movedOut(oldSections);  // old item -> new path

  auto checkOld = [&](const IndexPath& path, const char* what) {
    if (path.section < 0 || path.section >= oldSections || path.item < 0 || path.item >= m_oldCounts[path.section])
      return fail(std::string("cannot ") + what + " item " + describe(path) + ": it did not exist before the update");
    if (m_sectionOldToNew[path.section] < 0 || m_reloadedSections.count(path.section))
      return fail(std::string("cannot ") + what + " item " + describe(path) +
                  " of a section that is deleted or reloaded in the same update");
    return true;
  };
  auto checkNew = [&](const IndexPath& path, const char* what) {
    if (path.section < 0 || path.section >= newSections || path.item < 0)
      return fail(std::string("cannot ") + what + " item " + describe(path) + ": no such place after the update");
    const int old = m_sectionNewToOld[path.section];
    if (old < 0 || m_reloadedSections.count(old))
      return fail(std::string("cannot ") + what + " item " + describe(path) +
                  " into a section that is inserted or reloaded in the same update");
    if (arriving[path.section].count(path.item))
      return fail("item " + describe(path) + " is the destination of more than one update");
    return true;
  };
  std::set<IndexPath> touched;
  auto claim = [&](const IndexPath& path) {
    if (!touched.insert(path).second) return fail("item " + describe(path) + " is named by more than one update");
    return true;
  };

  for (const CollectionViewUpdateItem& update : updates) {
    if (update.isSectionOperation()) continue;
    const std::optional<IndexPath>& before = update.indexPathBeforeUpdate();
    const std::optional<IndexPath>& after = update.indexPathAfterUpdate();
    switch (update.updateAction()) {
      case CollectionUpdateAction::Insert:
        if (!checkNew(*after, "insert")) return false;
        arriving[after->section][after->item] = kNone;
        break;
      case CollectionUpdateAction::Delete:
        if (!checkOld(*before, "delete") || !claim(*before)) return false;
        leaving[before->section].insert(before->item);
        break;
      case CollectionUpdateAction::Reload:
        if (!checkOld(*before, "reload") || !claim(*before)) return false;
        m_reloadedItems.insert(*before);
        break;
      case CollectionUpdateAction::Move:
        if (!before || !after) return fail("an item move needs a path before and after");
        if (!checkOld(*before, "move") || !claim(*before) || !checkNew(*after, "move")) return false;
        leaving[before->section].insert(before->item);
        movedOut[before->section][before->item] = *after;
        arriving[after->section][after->item] = *before;
        break;
      case CollectionUpdateAction::None:
        break;
    }
  }

  m_itemOldToNew.assign(oldSections, {});
  for (int section = 0; section < oldSections; ++section)
    m_itemOldToNew[section].assign(static_cast<std::size_t>(std::max(0, m_oldCounts[section])), kNone);
  m_itemNewToOld.assign(newSections, {});
  for (int section = 0; section < newSections; ++section) {
    const int count = std::max(0, m_newCounts[section]);
    m_itemNewToOld[section].assign(static_cast<std::size_t>(count), kNone);
    const int old = m_sectionNewToOld[section];
    if (old < 0 || m_reloadedSections.count(old)) continue;  // every item is new
    int staying = 0;
    for (int item = 0; item < m_oldCounts[old]; ++item)
      if (!leaving[old].count(item)) ++staying;
    int arrivals = 0, inserts = 0, movesIn = 0;
    for (const auto& [item, from] : arriving[section]) {
      ++arrivals;
      (from == kNone ? inserts : movesIn)++;
      if (item >= count)
        return fail("cannot place item " + describe(IndexPath(section, item)) + ": section " +
                    std::to_string(section) + " has " + std::to_string(count) + " items after the update");
    }
    if (staying + arrivals != count) {
      int deletes = 0, movesOut = 0;
      for (int item : leaving[old]) (movedOut[old].count(item) ? movesOut : deletes)++;
      return fail("the number of items in section " + std::to_string(section) + " after the update (" +
                  std::to_string(count) + ") must be the number before (" + std::to_string(m_oldCounts[old]) +
                  ") plus " + std::to_string(inserts) + " inserted and " + std::to_string(movesIn) +
                  " moved in, minus " + std::to_string(deletes) + " deleted and " + std::to_string(movesOut) +
                  " moved out");
    }
    for (const auto& [item, from] : arriving[section]) m_itemNewToOld[section][item] = from;
    int slot = 0;
    for (int item = 0; item < m_oldCounts[old]; ++item) {
      if (leaving[old].count(item)) continue;
      while (m_itemNewToOld[section][slot] != kNone || arriving[section].count(slot)) ++slot;
      m_itemNewToOld[section][slot] = IndexPath(old, item);
      ++slot;
    }
  }
  for (int section = 0; section < newSections; ++section)
    for (int item = 0; item < static_cast<int>(m_itemNewToOld[section].size()); ++item) {
      const IndexPath from = m_itemNewToOld[section][item];
      if (from != kNone) m_itemOldToNew[from.section][from.item] = IndexPath(section, item);
    }
  return true;
}

std::optional<int> CollectionViewUpdateMap::newSection(int oldSection) const {
  return isConsistent() ? mappedSection(m_sectionOldToNew, oldSection) : std::nullopt;
}

std::optional<int> CollectionViewUpdateMap::oldSection(int newSection) const {
  return isConsistent() ? mappedSection(m_sectionNewToOld, newSection) : std::nullopt;
}

std::optional<IndexPath> CollectionViewUpdateMap::newIndexPath(const IndexPath& oldPath) const {
  return isConsistent() ? mappedPath(m_itemOldToNew, oldPath) : std::nullopt;
}

std::optional<IndexPath> CollectionViewUpdateMap::oldIndexPath(const IndexPath& newPath) const {
  return isConsistent() ? mappedPath(m_itemNewToOld, newPath) : std::nullopt;
}

bool CollectionViewUpdateMap::isReloaded(const IndexPath& oldPath) const {
  return m_reloadedItems.count(oldPath) != 0 || m_reloadedSections.count(oldPath.section) != 0;
}

}  // namespace tk
