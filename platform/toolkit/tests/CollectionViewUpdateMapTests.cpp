#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/views/CollectionViewUpdateMap.h"

namespace tk {
namespace CollectionViewUpdateMapTests {

using Item = CollectionViewUpdateItem;

// The old paths each new place shows, written as "s.i", "new" for an appearing item.
std::vector<std::string> origins(const CollectionViewUpdateMap& map, const std::vector<int>& newCounts) {
  std::vector<std::string> result;
  for (int s = 0; s < static_cast<int>(newCounts.size()); ++s)
    for (int i = 0; i < newCounts[s]; ++i) {
      auto old = map.oldIndexPath({s, i});
      result.push_back(old ? std::to_string(old->section) + "." + std::to_string(old->item) : "new");
    }
  return result;
}

TEST(CollectionViewUpdateMapTest, CarriesItemsAndSectionsThroughTheToolkitsRules) {
  struct Case {
    const char* name;
    std::vector<int> before;
    std::vector<Item> updates;
    std::vector<int> after;
    std::vector<std::string> shows;
  };
  const Case cases[] = {
      {"delete, insert, move and reload in one section",
       {6},
       {Item::remove({0, 0}), Item::insert({0, 1}), Item::move({0, 3}, {0, 2}), Item::reload({0, 4})},
       {6},
       {"0.1", "new", "0.3", "0.2", "0.4", "0.5"}},
      {"a move between sections",
       {2, 2},
       {Item::move({0, 0}, {1, 2})},
       {1, 3},
       {"0.1", "1.0", "1.1", "0.0"}},
      {"a section inserted before another is deleted",
       {1, 2, 1},
       {Item::insert(IndexPath::forSection(0)), Item::remove(IndexPath::forSection(1))},
       {3, 1, 1},
       {"new", "new", "new", "0.0", "2.0"}},
      {"sections swapped",
       {1, 2},
       {Item::move(IndexPath::forSection(0), IndexPath::forSection(1))},
       {2, 1},
       {"1.0", "1.1", "0.0"}},
      {"a reloaded section takes the new count",
       {2, 1},
       {Item::reload(IndexPath::forSection(0))},
       {3, 1},
       {"new", "new", "new", "1.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CollectionViewUpdateMap map(c.before, c.updates, c.after);
    ASSERT_TRUE(map.isConsistent()) << map.inconsistency();
    EXPECT_EQ(origins(map, c.after), c.shows);
  }
  // Both directions agree, and deleted and reloaded items are told apart.
  const CollectionViewUpdateMap map({6}, cases[0].updates, {6});
  EXPECT_EQ(map.newIndexPath({0, 0}), std::nullopt);
  EXPECT_EQ(map.newIndexPath({0, 3}), IndexPath(0, 2));
  EXPECT_TRUE(map.isReloaded({0, 4}));
  EXPECT_EQ(map.newIndexPath({0, 4}), IndexPath(0, 4));
}

TEST(CollectionViewUpdateMapTest, UpdatesThatDoNotFitTheCountsAreInconsistent) {
  struct Case {
    const char* name;
    std::vector<int> before;
    std::vector<Item> updates;
    std::vector<int> after;
    const char* says;
  };
  const Case cases[] = {
      {"a deletion the data source did not make", {3}, {Item::remove({0, 1})}, {3}, "must be the number before (3)"},
      {"an insertion without a deletion", {3}, {Item::insert({0, 0})}, {3}, "plus 1 inserted"},
      {"a section count off", {1, 1}, {Item::remove(IndexPath::forSection(0))}, {1, 1}, "number of sections"},
      {"an item that did not exist", {2}, {Item::remove({0, 5})}, {1}, "did not exist"},
      {"an item deleted twice", {3}, {Item::remove({0, 1}), Item::remove({0, 1})}, {1}, "more than one update"},
      {"an insertion past the end", {1}, {Item::insert({0, 3})}, {2}, "cannot place"},
      {"an item of a deleted section", {1, 2}, {Item::remove(IndexPath::forSection(1)), Item::remove({1, 0})}, {1},
       "deleted or reloaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CollectionViewUpdateMap map(c.before, c.updates, c.after);
    EXPECT_FALSE(map.isConsistent());
    EXPECT_NE(map.inconsistency().find(c.says), std::string::npos) << map.inconsistency();
    EXPECT_EQ(map.newIndexPath({0, 0}), std::nullopt);
  }
}

}  // namespace CollectionViewUpdateMapTests
}  // namespace tk
