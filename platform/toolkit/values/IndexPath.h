#pragma once

// The address of an item (or a table's row) in a sectioned list: a section and an item within it.
// Index paths order by section, then by item. An item of kWholeSection stands for the whole section (the
// update items of section operations carry such paths).

#include <compare>
#include <iosfwd>
#include <string>

namespace tk {

struct IndexPath {
  static constexpr int kWholeSection = -1;

  int section = 0;
  int item = 0;

  constexpr IndexPath() = default;
  constexpr IndexPath(int section_, int item_) : section(section_), item(item_) {}
  // The toolkit's spellings: item (or row) first, then section.
  static constexpr IndexPath forItem(int item, int section) { return {section, item}; }
  static constexpr IndexPath forRow(int row, int section) { return {section, row}; }
  static constexpr IndexPath forSection(int section) { return {section, kWholeSection}; }

  // A table's name for the item.
  constexpr int row() const { return item; }
  constexpr bool isWholeSection() const { return item == kWholeSection; }

  constexpr auto operator<=>(const IndexPath&) const = default;
};

std::ostream& operator<<(std::ostream& out, const IndexPath& path);
// The same text as a string, for log lines: "[section, item]", or "[section]" for a whole section.
std::string describe(const IndexPath& path);

}  // namespace tk
