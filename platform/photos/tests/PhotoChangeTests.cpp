#include <gtest/gtest.h>

#include "platform/photos/PhotoAlbum.h"
#include "platform/photos/PhotoChange.h"
#include "platform/photos/PhotoIndexSet.h"

namespace photos {
namespace {

TEST(PhotoIndexSetTest, KeepsIndexesAscendingAndOnce) {
  PhotoIndexSet set{5, 1, 3, 1};
  EXPECT_EQ(set.indexes(), (std::vector<std::size_t>{1, 3, 5}));
  EXPECT_TRUE(set.contains(3));
  EXPECT_FALSE(set.contains(2));
  EXPECT_TRUE(set.intersects(PhotoIndexSet{0, 5}));
  EXPECT_FALSE(set.intersects(PhotoIndexSet{0, 2, 4}));
  EXPECT_FALSE(PhotoIndexSet{}.intersects(set));
}

TEST(PhotoChangeTest, RemovedRowsCountBeforeInsertedAndChangedRowsAfter) {
  const PhotoChange change = PhotoChange::between({"a", "b", "c", "d"}, {"a", "c", "x", "d", "y"}, {"d"});
  EXPECT_EQ(change.removedIndexes(), (PhotoIndexSet{1}));
  EXPECT_EQ(change.insertedIndexes(), (PhotoIndexSet{2, 4}));
  EXPECT_EQ(change.changedIndexes(), (PhotoIndexSet{3}));
  EXPECT_FALSE(change.hasMoves());
  EXPECT_TRUE(change.hasIncrementalChanges());
  EXPECT_EQ(change.countBefore(), 4u);
  EXPECT_EQ(change.countAfter(), 5u);
  EXPECT_FALSE(change.needsFullReload(false));
}

TEST(PhotoChangeTest, NothingChangedIsEmpty) {
  EXPECT_TRUE(PhotoChange::between({"a", "b"}, {"a", "b"}, {"z"}).empty());
  EXPECT_FALSE(PhotoChange::between({"a", "b"}, {"a", "b"}, {"b"}).empty());
}

TEST(PhotoChangeTest, AnAssetThatChangedPlaceIsAMove) {
  // b's capture date changed: it went from the second row to the last.
  const PhotoChange change = PhotoChange::between({"a", "b", "c", "d"}, {"a", "c", "d", "b"}, {"b"});
  ASSERT_EQ(change.moves().size(), 1u);
  EXPECT_EQ(change.moves()[0], (PhotoMove{1, 3}));
  EXPECT_TRUE(change.removedIndexes().empty());
  EXPECT_TRUE(change.insertedIndexes().empty());
  EXPECT_EQ(change.changedIndexes(), (PhotoIndexSet{3}));
}

TEST(PhotoChangeTest, AChangeWithMovesReloadsTheWholeGrid) {
  const PhotoChange change = PhotoChange::between({"a", "b", "c"}, {"c", "a", "b"}, {});
  EXPECT_TRUE(change.hasMoves());
  EXPECT_TRUE(change.needsFullReload(false));
  EXPECT_TRUE(change.needsFullReload(true));
}

TEST(PhotoChangeTest, AChangedRowThatIsAlsoARemovedRowReloadsTheWholeGrid) {
  // b (row 1) goes and c, now at row 1, changed: row 1 is both removed and changed.
  const PhotoChange change = PhotoChange::between({"a", "b", "c"}, {"a", "c"}, {"c"});
  EXPECT_EQ(change.removedIndexes(), (PhotoIndexSet{1}));
  EXPECT_EQ(change.changedIndexes(), (PhotoIndexSet{1}));
  EXPECT_TRUE(change.needsFullReload(false));
  // In a smart album the rows are counted from the end: removed row 1 of 3 is row 1, changed row 1 of 2 is
  // row 0, so the batch update applies.
  EXPECT_FALSE(change.needsFullReload(true));
}

TEST(PhotoChangeTest, GalleryRowsOfASmartAlbumCountFromTheEnd) {
  EXPECT_EQ(PhotoChange::galleryRows(PhotoIndexSet{0, 3}, 4, true), (PhotoIndexSet{3, 0}));
  EXPECT_EQ(PhotoChange::galleryRows(PhotoIndexSet{0, 3}, 4, false), (PhotoIndexSet{0, 3}));
  // An index beyond the count has no row.
  EXPECT_TRUE(PhotoChange::galleryRows(PhotoIndexSet{7}, 4, true).empty());
}

TEST(PhotoChangeTest, ReorderingManyKeepsTheLongestRunInPlace) {
  const PhotoChange change = PhotoChange::between({"a", "b", "c", "d", "e"}, {"b", "c", "d", "e", "a"}, {});
  ASSERT_EQ(change.moves().size(), 1u);
  EXPECT_EQ(change.moves()[0], (PhotoMove{0, 4}));
}

TEST(PhotoAlbumTest, ASmartAlbumShowsItsLastAssetFirst) {
  EXPECT_EQ(PhotoAlbum::assetIndexAtIndex(0, 5, true), 4u);
  EXPECT_EQ(PhotoAlbum::assetIndexAtIndex(4, 5, true), 0u);
  EXPECT_EQ(PhotoAlbum::assetIndexAtIndex(0, 5, false), 0u);
  EXPECT_EQ(PhotoAlbum::assetIndexAtIndex(3, 5, false), 3u);
  // Beyond the count the index stays beyond it, so the asset lookup finds nothing.
  EXPECT_GE(PhotoAlbum::assetIndexAtIndex(5, 5, true), 5u);
}

TEST(PhotoAlbumTest, TheSmartAlbumsComeInTheirFixedOrder) {
  EXPECT_EQ(smartAlbumOrder(true),
            (std::vector<PhotoSmartAlbum>{PhotoSmartAlbum::Library, PhotoSmartAlbum::Favorites, PhotoSmartAlbum::Movies,
                                          PhotoSmartAlbum::SelfPortraits, PhotoSmartAlbum::LivePhotos,
                                          PhotoSmartAlbum::Panoramas, PhotoSmartAlbum::TimeLapses,
                                          PhotoSmartAlbum::SlowMotion, PhotoSmartAlbum::Portraits}));
  // Without movies the three albums of movies are left out.
  EXPECT_EQ(smartAlbumOrder(false),
            (std::vector<PhotoSmartAlbum>{PhotoSmartAlbum::Library, PhotoSmartAlbum::Favorites,
                                          PhotoSmartAlbum::SelfPortraits, PhotoSmartAlbum::LivePhotos,
                                          PhotoSmartAlbum::Panoramas, PhotoSmartAlbum::Portraits}));
}

TEST(PhotoAlbumTest, AFolderAlbumIsNamedAfterItsFolder) {
  const PhotoAlbum album = PhotoAlbum::forFolder("/home/a/Pictures/Holiday 2024");
  EXPECT_EQ(album.title, "Holiday 2024");
  EXPECT_FALSE(album.isSmartAlbum());
  EXPECT_TRUE(PhotoAlbum::smart(PhotoSmartAlbum::Favorites).isSmartAlbum());
  EXPECT_NE(PhotoAlbum::smart(PhotoSmartAlbum::Favorites).identifier, PhotoAlbum::smart(PhotoSmartAlbum::Library).identifier);
}

}  // namespace
}  // namespace photos
