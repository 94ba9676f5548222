#include "platform/photos/PhotoIndexSet.h"

#include <algorithm>

namespace photos {

PhotoIndexSet::PhotoIndexSet(std::initializer_list<std::size_t> indexes) {
  for (std::size_t index : indexes) add(index);
}

void PhotoIndexSet::add(std::size_t index) {
  const auto at = std::lower_bound(m_indexes.begin(), m_indexes.end(), index);
  if (at == m_indexes.end() || *at != index) m_indexes.insert(at, index);
}

bool PhotoIndexSet::contains(std::size_t index) const {
  return std::binary_search(m_indexes.begin(), m_indexes.end(), index);
}

bool PhotoIndexSet::intersects(const PhotoIndexSet& other) const {
  auto a = m_indexes.begin();
  auto b = other.m_indexes.begin();
  while (a != m_indexes.end() && b != other.m_indexes.end()) {
    if (*a == *b) return true;
    if (*a < *b)
      ++a;
    else
      ++b;
  }
  return false;
}

}  // namespace photos
