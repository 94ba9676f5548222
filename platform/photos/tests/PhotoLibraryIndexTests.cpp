#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/photos/tests/PhotoTestSupport.h"

namespace photos {
namespace {

using testing::PhotoTest;

PhotoAsset IndexRow(const std::string& identifier, const std::string& path, std::int64_t captureDate) {
  PhotoAsset asset;
  asset.localIdentifier = identifier;
  asset.path = path;
  asset.folder = std::filesystem::path(path).parent_path().string();
  asset.contentIdentifier = asset.folder + "/" + std::filesystem::path(path).stem().string();
  asset.captureDate = captureDate;
  asset.addedDate = 1;
  asset.file.size = 10;
  asset.file.modificationTime = 20;
  return asset;
}

// A value of the database file read with a connection of its own.
std::string Pragma(const std::string& database, const char* sql) {
  sqlite3* connection = nullptr;
  sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
    value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(connection);
  return value;
}

class PhotoLibraryIndexTest : public PhotoTest {
protected:
  std::string database() const { return root + "/data/dabwork/library.sqlite"; }
};

TEST_F(PhotoLibraryIndexTest, MakesAVersionedDatabaseInWalMode) {
  PhotoLibraryIndex index(database());
  EXPECT_EQ(index.open(), PhotoLibraryIndex::OpenResult::Created);
  EXPECT_TRUE(std::filesystem::exists(database()));
  EXPECT_EQ(index.schemaVersion(), PhotoLibraryIndex::kSchemaVersion);
  EXPECT_EQ(Pragma(database(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Pragma(database(), "PRAGMA user_version"), std::to_string(PhotoLibraryIndex::kSchemaVersion));
}

TEST_F(PhotoLibraryIndexTest, WritesReadsAndOrdersByCaptureDate) {
  PhotoLibraryIndex index(database());
  ASSERT_NE(index.open(), PhotoLibraryIndex::OpenResult::Failed);
  PhotoIndexEdits edits;
  edits.inserted = {IndexRow("b", "/p/x/b.jpg", 200), IndexRow("a", "/p/a.jpg", 100), IndexRow("c", "/p/x/y/c.jpg", 300)};
  ASSERT_TRUE(index.apply(edits));
  const std::vector<PhotoAsset> all = index.allAssets();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].localIdentifier, "a");
  EXPECT_EQ(all[2].localIdentifier, "c");
  EXPECT_EQ(all[1], edits.inserted[0]);
  EXPECT_EQ(index.assetsUnder("/p/x").size(), 2u);
  // "/p/xy" is not below "/p/x".
  EXPECT_EQ(index.assetsUnder("/p/x/y").size(), 1u);
  EXPECT_EQ(index.folders(), (std::vector<std::string>{"/p", "/p/x", "/p/x/y"}));
  EXPECT_EQ(index.assetAtPath("/p/a.jpg")->localIdentifier, "a");
}

TEST_F(PhotoLibraryIndexTest, AnUpdateKeepsTheFavouriteFlagAndTheAddedDate) {
  PhotoLibraryIndex index(database());
  ASSERT_NE(index.open(), PhotoLibraryIndex::OpenResult::Failed);
  ASSERT_TRUE(index.apply(PhotoIndexEdits{{IndexRow("a", "/p/a.jpg", 100)}, {}, {}}));
  ASSERT_TRUE(index.setFavorite("a", true));
  PhotoAsset renamed = IndexRow("a", "/p/renamed.jpg", 150);
  renamed.addedDate = 999;
  ASSERT_TRUE(index.apply(PhotoIndexEdits{{}, {renamed}, {}}));
  const PhotoAsset stored = *index.asset("a");
  EXPECT_EQ(stored.path, "/p/renamed.jpg");
  EXPECT_TRUE(stored.favorite);
  EXPECT_EQ(stored.addedDate, 1);
  EXPECT_FALSE(index.setFavorite("nobody", true));
}

TEST_F(PhotoLibraryIndexTest, AFailingBatchWritesNothing) {
  PhotoLibraryIndex index(database());
  ASSERT_NE(index.open(), PhotoLibraryIndex::OpenResult::Failed);
  // Two rows of one path: the second breaks the batch, so the first is not kept either.
  std::string error;
  EXPECT_FALSE(index.apply(PhotoIndexEdits{{IndexRow("a", "/p/a.jpg", 1), IndexRow("b", "/p/a.jpg", 2)}, {}, {}}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(index.allAssets().empty());
}

TEST_F(PhotoLibraryIndexTest, FileNamesAreValuesNeverSql) {
  PhotoLibraryIndex index(database());
  ASSERT_NE(index.open(), PhotoLibraryIndex::OpenResult::Failed);
  const std::string path = "/p/it's'); DROP TABLE assets; --.jpg";
  ASSERT_TRUE(index.apply(PhotoIndexEdits{{IndexRow("q", path, 1)}, {}, {}}));
  EXPECT_EQ(index.assetAtPath(path)->localIdentifier, "q");
  EXPECT_EQ(index.countIn(PhotoAlbum::forFolder("/p"), true), 1u);
}

TEST_F(PhotoLibraryIndexTest, MigratesADatabaseOfTheFirstSchema) {
  std::filesystem::create_directories(std::filesystem::path(database()).parent_path());
  {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &connection), SQLITE_OK);
    const char* first =
        "CREATE TABLE assets (id INTEGER PRIMARY KEY, local_identifier TEXT NOT NULL UNIQUE, path TEXT NOT NULL UNIQUE,"
        " movie_path TEXT NOT NULL DEFAULT '', folder TEXT NOT NULL, kind INTEGER NOT NULL,"
        " pixel_width INTEGER NOT NULL DEFAULT 0, pixel_height INTEGER NOT NULL DEFAULT 0,"
        " duration REAL NOT NULL DEFAULT 0, capture_date INTEGER NOT NULL, added_date INTEGER NOT NULL,"
        " favorite INTEGER NOT NULL DEFAULT 0, content_identifier TEXT NOT NULL, file_size INTEGER NOT NULL,"
        " modification_time INTEGER NOT NULL);"
        "INSERT INTO assets (local_identifier, path, folder, kind, capture_date, added_date, favorite,"
        " content_identifier, file_size, modification_time) VALUES ('old', '/p/old.jpg', '/p', 1, 5, 6, 1, '/p/old', 7, 8);"
        "PRAGMA user_version=1;";
    ASSERT_EQ(sqlite3_exec(connection, first, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(connection);
  }
  PhotoLibraryIndex index(database());
  EXPECT_EQ(index.open(), PhotoLibraryIndex::OpenResult::Opened);
  EXPECT_EQ(index.schemaVersion(), PhotoLibraryIndex::kSchemaVersion);
  const std::optional<PhotoAsset> kept = index.asset("old");
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(kept->favorite);
  EXPECT_FALSE(kept->broken);
  EXPECT_EQ(kept->file.size, 7);
}

TEST_F(PhotoLibraryIndexTest, MigratesADatabaseOfTheSecondSchemaWithoutPlaces) {
  {
    PhotoLibraryIndex index(database());
    ASSERT_NE(index.open(), PhotoLibraryIndex::OpenResult::Failed);
  }
  // Back to the second schema: the place columns gone, one row kept.
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(database().c_str(), &connection), SQLITE_OK);
  const char* second =
      "ALTER TABLE assets DROP COLUMN latitude;"
      "ALTER TABLE assets DROP COLUMN longitude;"
      "INSERT INTO assets (local_identifier, path, folder, kind, capture_date, added_date, favorite,"
      " content_identifier, file_size, modification_time, broken) VALUES ('old', '/p/old.jpg', '/p', 1, 5, 6, 1,"
      " '/p/old', 7, 8, 1);"
      "PRAGMA user_version=2;";
  ASSERT_EQ(sqlite3_exec(connection, second, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(connection);
  PhotoLibraryIndex index(database());
  EXPECT_EQ(index.open(), PhotoLibraryIndex::OpenResult::Opened);
  EXPECT_EQ(index.schemaVersion(), PhotoLibraryIndex::kSchemaVersion);
  const std::optional<PhotoAsset> kept = index.asset("old");
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(kept->favorite);
  EXPECT_TRUE(kept->broken);
  EXPECT_EQ(kept->captureDate, 5);
  EXPECT_FALSE(kept->latitude.has_value());
  EXPECT_FALSE(kept->longitude.has_value());
  // The name that stood for a Live Photo identifier is gone, and the file is read again at the next scan.
  EXPECT_TRUE(kept->contentIdentifier.empty());
  EXPECT_EQ(kept->file.modificationTime, -1);
  // A place written after the migration is read back.
  PhotoAsset placed = IndexRow("new", "/p/new.jpg", 9);
  placed.latitude = -33.5;
  placed.longitude = 151.25;
  ASSERT_TRUE(index.apply(PhotoIndexEdits{{placed}, {}, {}}));
  EXPECT_EQ(index.asset("new")->latitude, -33.5);
  EXPECT_EQ(index.asset("new")->longitude, 151.25);
}

TEST_F(PhotoLibraryIndexTest, ADamagedDatabaseIsSetAsideAndMadeAnew) {
  std::filesystem::create_directories(std::filesystem::path(database()).parent_path());
  {
    std::ofstream garbage(database(), std::ios::binary);
    for (int i = 0; i < 4096; ++i) garbage.put(static_cast<char>(i * 7));
  }
  PhotoLibraryIndex index(database());
  EXPECT_EQ(index.open(), PhotoLibraryIndex::OpenResult::Rebuilt);
  ASSERT_FALSE(index.setAsidePath().empty());
  EXPECT_TRUE(std::filesystem::exists(index.setAsidePath()));
  EXPECT_EQ(std::filesystem::file_size(index.setAsidePath()), 4096u);
  EXPECT_EQ(index.schemaVersion(), PhotoLibraryIndex::kSchemaVersion);
  EXPECT_TRUE(index.apply(PhotoIndexEdits{{IndexRow("a", "/p/a.jpg", 1)}, {}, {}}));
}

TEST_F(PhotoLibraryIndexTest, ADatabaseOfANewerSchemaIsSetAside) {
  {
    PhotoLibraryIndex index(database());
    ASSERT_NE(index.open(), PhotoLibraryIndex::OpenResult::Failed);
  }
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(database().c_str(), &connection), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(connection, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(connection);
  PhotoLibraryIndex index(database());
  EXPECT_EQ(index.open(), PhotoLibraryIndex::OpenResult::Rebuilt);
  EXPECT_EQ(index.schemaVersion(), PhotoLibraryIndex::kSchemaVersion);
}

TEST_F(PhotoLibraryIndexTest, FailsWhereNoDatabaseCanBeMade) {
  std::ofstream(root + "/file") << "x";
  PhotoLibraryIndex index(root + "/file/library.sqlite");
  std::string error;
  EXPECT_EQ(index.open(&error), PhotoLibraryIndex::OpenResult::Failed);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(index.isOpen());
  EXPECT_FALSE(index.apply(PhotoIndexEdits{{IndexRow("a", "/p/a.jpg", 1)}, {}, {}}));
}

}  // namespace
}  // namespace photos
