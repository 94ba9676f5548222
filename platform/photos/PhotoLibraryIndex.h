#pragma once

// The photo library's index: one row per asset in an SQLite database file of our own (never one of the
// user's pictures). The schema carries its version (user_version) and is migrated forward on opening; the
// database runs in WAL mode; every write is one transaction; every value reaches SQL as a bound parameter.
//
// A database that cannot be read (damaged, not a database, or written by a newer schema) is set aside
// beside the original name and a new empty one is made: the library then rebuilds it from the folders.
//
// Any thread: one connection, its calls serialised by a lock.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/photos/PhotoAlbum.h"
#include "platform/photos/PhotoAsset.h"

struct sqlite3;

namespace photos {

// One batch of index writes, applied together or not at all.
struct PhotoIndexEdits {
  std::vector<PhotoAsset> inserted;   // local identifiers are given by the caller
  std::vector<PhotoAsset> updated;    // by local identifier; the favourite flag and added date are kept
  std::vector<std::string> removed;   // local identifiers
  bool empty() const { return inserted.empty() && updated.empty() && removed.empty(); }
};

class PhotoLibraryIndex {
public:
  static constexpr int kSchemaVersion = 4;

  enum class OpenResult { Opened, Created, Rebuilt, Failed };

  explicit PhotoLibraryIndex(std::string databasePath);
  ~PhotoLibraryIndex();
  PhotoLibraryIndex(const PhotoLibraryIndex&) = delete;
  PhotoLibraryIndex& operator=(const PhotoLibraryIndex&) = delete;

  // Opens (making the folder and the file when missing), checks and migrates the database. Rebuilt: the
  // file found could not be used and was set aside (setAsidePath). Failed: no database at all (error says
  // why).
  OpenResult open(std::string* error = nullptr);
  bool isOpen() const;
  const std::string& databasePath() const { return m_path; }
  // Where an unusable database was moved to (empty when none was).
  const std::string& setAsidePath() const { return m_setAside; }

  // Reading. Assets come ordered by capture date, then path.
  std::vector<PhotoAsset> allAssets() const;
  // The assets whose folder is folder or lies below it.
  std::vector<PhotoAsset> assetsUnder(const std::string& folder) const;
  std::vector<PhotoAsset> assetsIn(const PhotoAlbum& album, bool includeMovies) const;
  std::size_t countIn(const PhotoAlbum& album, bool includeMovies) const;
  // The distinct folders that hold assets, sorted.
  std::vector<std::string> folders() const;
  std::optional<PhotoAsset> asset(const std::string& localIdentifier) const;
  std::optional<PhotoAsset> assetAtPath(const std::string& path) const;

  // Writing: one transaction; false (and nothing written) when any of it fails.
  bool apply(const PhotoIndexEdits& edits, std::string* error = nullptr);
  bool setFavorite(const std::string& localIdentifier, bool favorite);
  // What the caller learnt of an asset that the index could not read cheaply.
  bool setPixelSize(const std::string& localIdentifier, int width, int height);
  bool setDuration(const std::string& localIdentifier, double seconds);

  int schemaVersion() const;

private:
  bool openFile(std::string* error);
  bool checkAndMigrate(std::string* error);
  void close();
  bool setAside();
  std::vector<PhotoAsset> select(const std::string& where, const std::vector<std::string>& parameters) const;
  bool execute(const char* sql, std::string* error = nullptr) const;

  std::string m_path;
  std::string m_setAside;
  sqlite3* m_database = nullptr;
  mutable std::mutex m_mutex;
};

}  // namespace photos
