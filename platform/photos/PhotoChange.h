#pragma once

// What a change of the library did to one fetch result: the rows removed (numbered as before the change),
// the rows inserted and the rows whose asset changed (numbered as after it), and the assets that kept their
// place in the album but moved within its order. A gallery applies it as a batch update, or reloads when the
// update cannot be applied row by row (needsFullReload).

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/photos/PhotoIndexSet.h"

namespace photos {

// An asset that stayed in the fetch result at another row.
struct PhotoMove {
  std::size_t from = 0;  // row before the change
  std::size_t to = 0;    // row after it
  bool operator==(const PhotoMove& other) const = default;
};

class PhotoChange {
public:
  // The change from one ordered list of local identifiers to another; changed names the assets whose
  // content or record changed (those present before and after become changed rows).
  static PhotoChange between(const std::vector<std::string>& before, const std::vector<std::string>& after,
                             const std::unordered_set<std::string>& changed);

  const PhotoIndexSet& removedIndexes() const { return m_removed; }
  const PhotoIndexSet& insertedIndexes() const { return m_inserted; }
  const PhotoIndexSet& changedIndexes() const { return m_changed; }
  const std::vector<PhotoMove>& moves() const { return m_moves; }
  std::size_t countBefore() const { return m_countBefore; }
  std::size_t countAfter() const { return m_countAfter; }

  // Whether the change can be applied row by row (always, for changes this library computes).
  bool hasIncrementalChanges() const { return m_incremental; }
  bool hasMoves() const { return !m_moves.empty(); }
  bool empty() const { return m_removed.empty() && m_inserted.empty() && m_changed.empty() && m_moves.empty(); }

  // Whether a gallery must reload the whole album instead of a batch update: when the change is not
  // incremental, has moves, or a changed row is also a removed row once both are mapped to the gallery's
  // rows (a smart album shows its fetch result last first: reversed).
  bool needsFullReload(bool reversed) const;
  // The rows of an index set as the gallery shows them: reversed maps i to count - 1 - i.
  static PhotoIndexSet galleryRows(const PhotoIndexSet& indexes, std::size_t count, bool reversed);

private:
  PhotoIndexSet m_removed;
  PhotoIndexSet m_inserted;
  PhotoIndexSet m_changed;
  std::vector<PhotoMove> m_moves;
  std::size_t m_countBefore = 0;
  std::size_t m_countAfter = 0;
  bool m_incremental = true;
};

}  // namespace photos
