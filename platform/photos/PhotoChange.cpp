#include "platform/photos/PhotoChange.h"

#include <algorithm>
#include <unordered_map>

namespace photos {

namespace {

// Positions (into values) of one longest strictly increasing subsequence.
std::vector<std::size_t> LongestIncreasingRun(const std::vector<std::size_t>& values) {
  std::vector<std::size_t> tails;     // position of the last value of the best run of each length
  std::vector<std::size_t> previous(values.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                     [&](std::size_t position, std::size_t value) { return values[position] < value; });
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<std::size_t> run;
  for (std::size_t i = tails.empty() ? values.size() : tails.back(); i < values.size(); i = previous[i]) run.push_back(i);
  std::reverse(run.begin(), run.end());
  return run;
}

}  // namespace

PhotoChange PhotoChange::between(const std::vector<std::string>& before, const std::vector<std::string>& after,
                                 const std::unordered_set<std::string>& changed) {
  PhotoChange change;
  change.m_countBefore = before.size();
  change.m_countAfter = after.size();
  std::unordered_map<std::string, std::size_t> rowBefore;
  for (std::size_t i = 0; i < before.size(); ++i) rowBefore.emplace(before[i], i);
  std::unordered_map<std::string, std::size_t> rowAfter;
  for (std::size_t i = 0; i < after.size(); ++i) rowAfter.emplace(after[i], i);

  for (std::size_t i = 0; i < before.size(); ++i)
    if (!rowAfter.contains(before[i])) change.m_removed.add(i);

  // The assets that stayed, in their new order, with their old rows: those outside the longest run that
  // is still in the old order are the ones that moved.
  std::vector<std::size_t> keptOldRows;
  std::vector<std::size_t> keptNewRows;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto old = rowBefore.find(after[i]);
    if (old == rowBefore.end()) {
      change.m_inserted.add(i);
      continue;
    }
    keptOldRows.push_back(old->second);
    keptNewRows.push_back(i);
    if (changed.contains(after[i])) change.m_changed.add(i);
  }
  const std::vector<std::size_t> run = LongestIncreasingRun(keptOldRows);
  std::vector<bool> inRun(keptOldRows.size(), false);
  for (std::size_t position : run) inRun[position] = true;
  for (std::size_t k = 0; k < keptOldRows.size(); ++k)
    if (!inRun[k]) change.m_moves.push_back(PhotoMove{keptOldRows[k], keptNewRows[k]});
  return change;
}

PhotoIndexSet PhotoChange::galleryRows(const PhotoIndexSet& indexes, std::size_t count, bool reversed) {
  if (!reversed) return indexes;
  PhotoIndexSet rows;
  for (std::size_t index : indexes.indexes())
    if (index < count) rows.add(count - 1 - index);
  return rows;
}

bool PhotoChange::needsFullReload(bool reversed) const {
  if (!m_incremental || hasMoves()) return true;
  const PhotoIndexSet removed = galleryRows(m_removed, m_countBefore, reversed);
  const PhotoIndexSet changed = galleryRows(m_changed, m_countAfter, reversed);
  return removed.intersects(changed);
}

}  // namespace photos
