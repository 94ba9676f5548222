#pragma once

// A set of row numbers kept in ascending order: the indexes that a change removed, inserted or changed in a
// fetch result.

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace photos {

class PhotoIndexSet {
public:
  PhotoIndexSet() = default;
  PhotoIndexSet(std::initializer_list<std::size_t> indexes);

  void add(std::size_t index);
  bool contains(std::size_t index) const;
  bool empty() const { return m_indexes.empty(); }
  std::size_t count() const { return m_indexes.size(); }
  // The indexes, ascending.
  const std::vector<std::size_t>& indexes() const { return m_indexes; }
  bool intersects(const PhotoIndexSet& other) const;

  bool operator==(const PhotoIndexSet& other) const = default;

private:
  std::vector<std::size_t> m_indexes;
};

}  // namespace photos
