#include "platform/photos/PhotoLibraryIndex.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "foundation/CLog.h"

namespace photos {

namespace {

using QV::Foundation::CLog;

// One prepared statement, finalised when it goes.
class Statement {
public:
  Statement(sqlite3* database, const char* sql) {
    if (sqlite3_prepare_v2(database, sql, -1, &m_statement, nullptr) != SQLITE_OK) m_statement = nullptr;
  }
  ~Statement() { sqlite3_finalize(m_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool valid() const { return m_statement != nullptr; }
  void bind(int column, const std::string& text) {
    sqlite3_bind_text(m_statement, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int column, std::int64_t value) { sqlite3_bind_int64(m_statement, column, value); }
  void bind(int column, double value) { sqlite3_bind_double(m_statement, column, value); }
  void bind(int column, const std::optional<double>& value) {
    if (value)
      sqlite3_bind_double(m_statement, column, *value);
    else
      sqlite3_bind_null(m_statement, column);
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return m_statement == nullptr ? SQLITE_MISUSE : sqlite3_step(m_statement); }
  void reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
  double real(int column) const { return sqlite3_column_double(m_statement, column); }
  std::optional<double> optionalReal(int column) const {
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL) return std::nullopt;
    return real(column);
  }
  std::string text(int column) const {
    const unsigned char* value = sqlite3_column_text(m_statement, column);
    return value == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(value),
                                          static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
  }

private:
  sqlite3_stmt* m_statement = nullptr;
};

constexpr const char* kColumns =
    "local_identifier, path, movie_path, folder, kind, pixel_width, pixel_height, duration, capture_date, "
    "added_date, favorite, content_identifier, file_size, modification_time, broken, inode, movie_file_size, "
    "movie_modification_time, latitude, longitude";

// Binds an asset's columns in the order of kColumns, from column first on.
void BindAsset(Statement& statement, const PhotoAsset& asset, int first) {
  int c = first;
  statement.bind(c++, asset.localIdentifier);
  statement.bind(c++, asset.path);
  statement.bind(c++, asset.moviePath);
  statement.bind(c++, asset.folder);
  statement.bind(c++, static_cast<std::int64_t>(asset.kind));
  statement.bind(c++, static_cast<std::int64_t>(asset.pixelWidth));
  statement.bind(c++, static_cast<std::int64_t>(asset.pixelHeight));
  statement.bind(c++, asset.duration);
  statement.bind(c++, asset.captureDate);
  statement.bind(c++, asset.addedDate);
  statement.bind(c++, static_cast<std::int64_t>(asset.favorite ? 1 : 0));
  statement.bind(c++, asset.contentIdentifier);
  statement.bind(c++, asset.file.size);
  statement.bind(c++, asset.file.modificationTime);
  statement.bind(c++, static_cast<std::int64_t>(asset.broken ? 1 : 0));
  statement.bind(c++, static_cast<std::int64_t>(asset.fileNode));
  statement.bind(c++, asset.movieFile.size);
  statement.bind(c++, asset.movieFile.modificationTime);
  statement.bind(c++, asset.latitude);
  statement.bind(c++, asset.longitude);
}

PhotoAsset ReadAsset(const Statement& statement) {
  PhotoAsset asset;
  int c = 0;
  asset.localIdentifier = statement.text(c++);
  asset.path = statement.text(c++);
  asset.moviePath = statement.text(c++);
  asset.folder = statement.text(c++);
  const std::int64_t kind = statement.integer(c++);
  asset.kind = kind == 2 ? PhotoAssetKind::Movie : kind == 3 ? PhotoAssetKind::LivePhoto : PhotoAssetKind::Photo;
  asset.pixelWidth = static_cast<int>(statement.integer(c++));
  asset.pixelHeight = static_cast<int>(statement.integer(c++));
  asset.duration = statement.real(c++);
  asset.captureDate = statement.integer(c++);
  asset.addedDate = statement.integer(c++);
  asset.favorite = statement.integer(c++) != 0;
  asset.contentIdentifier = statement.text(c++);
  asset.file.size = statement.integer(c++);
  asset.file.modificationTime = statement.integer(c++);
  asset.broken = statement.integer(c++) != 0;
  asset.fileNode = static_cast<std::uint64_t>(statement.integer(c++));
  asset.movieFile.size = statement.integer(c++);
  asset.movieFile.modificationTime = statement.integer(c++);
  asset.latitude = statement.optionalReal(c++);
  asset.longitude = statement.optionalReal(c++);
  return asset;
}

// The schema, one step per version: step n takes a database of version n - 1 to version n.
constexpr const char* kMigrations[PhotoLibraryIndex::kSchemaVersion] = {
    // 1: the assets.
    "CREATE TABLE assets ("
    " id INTEGER PRIMARY KEY,"
    " local_identifier TEXT NOT NULL UNIQUE,"
    " path TEXT NOT NULL UNIQUE,"
    " movie_path TEXT NOT NULL DEFAULT '',"
    " folder TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " pixel_width INTEGER NOT NULL DEFAULT 0,"
    " pixel_height INTEGER NOT NULL DEFAULT 0,"
    " duration REAL NOT NULL DEFAULT 0,"
    " capture_date INTEGER NOT NULL,"
    " added_date INTEGER NOT NULL,"
    " favorite INTEGER NOT NULL DEFAULT 0,"
    " content_identifier TEXT NOT NULL,"
    " file_size INTEGER NOT NULL,"
    " modification_time INTEGER NOT NULL);"
    "CREATE INDEX assets_folder ON assets(folder);"
    "CREATE INDEX assets_order ON assets(capture_date, path);",
    // 2: broken files, and what tells a renamed file and a Live Photo's changed movie.
    "ALTER TABLE assets ADD COLUMN broken INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE assets ADD COLUMN inode INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE assets ADD COLUMN movie_file_size INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE assets ADD COLUMN movie_modification_time INTEGER NOT NULL DEFAULT 0;",
    // 3: where the picture was taken (degrees; NULL when the file does not say).
    "ALTER TABLE assets ADD COLUMN latitude REAL;"
    "ALTER TABLE assets ADD COLUMN longitude REAL;",
    // 4: Live Photos are paired by the identifier the files carry, no longer by name: the names kept as
    // identifiers go, and the file times are cleared so that the next scan reads every file again.
    "UPDATE assets SET content_identifier = '', modification_time = -1, movie_modification_time = -1;",
};

// The condition (with ?n parameters appended to parameters) that selects an album's assets.
std::string AlbumCondition(const PhotoAlbum& album, bool includeMovies, std::vector<std::string>& parameters) {
  std::string condition = includeMovies ? "1" : "kind != 2";
  if (!album.isSmartAlbum()) {
    parameters.push_back(album.folder);
    return condition + " AND folder = ?" + std::to_string(parameters.size());
  }
  switch (album.smartAlbum) {
    case PhotoSmartAlbum::Library: return condition;
    case PhotoSmartAlbum::Favorites: return condition + " AND favorite = 1";
    case PhotoSmartAlbum::Movies: return condition + " AND kind = 2";
    case PhotoSmartAlbum::LivePhotos: return condition + " AND kind = 3";
    case PhotoSmartAlbum::Panoramas:
      return condition + " AND kind != 2 AND pixel_height > 0 AND pixel_width >= 2 * pixel_height";
    case PhotoSmartAlbum::SelfPortraits:
    case PhotoSmartAlbum::TimeLapses:
    case PhotoSmartAlbum::SlowMotion:
    case PhotoSmartAlbum::Portraits: return "0";
  }
  return "0";
}

}  // namespace

PhotoLibraryIndex::PhotoLibraryIndex(std::string databasePath) : m_path(std::move(databasePath)) {}

PhotoLibraryIndex::~PhotoLibraryIndex() { close(); }

void PhotoLibraryIndex::close() {
  if (m_database != nullptr) sqlite3_close_v2(m_database);
  m_database = nullptr;
}

bool PhotoLibraryIndex::isOpen() const {
  std::lock_guard lock(m_mutex);
  return m_database != nullptr;
}

bool PhotoLibraryIndex::execute(const char* sql, std::string* error) const {
  char* message = nullptr;
  const int code = sqlite3_exec(m_database, sql, nullptr, nullptr, &message);
  if (code != SQLITE_OK && error != nullptr) *error = message != nullptr ? message : sqlite3_errstr(code);
  sqlite3_free(message);
  return code == SQLITE_OK;
}

bool PhotoLibraryIndex::openFile(std::string* error) {
  close();
  const int code = sqlite3_open_v2(m_path.c_str(), &m_database,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (code != SQLITE_OK) {
    if (error != nullptr) *error = sqlite3_errstr(code);
    close();
    return false;
  }
  sqlite3_busy_timeout(m_database, 5000);
  return true;
}

bool PhotoLibraryIndex::checkAndMigrate(std::string* error) {
  // A file that is not a database fails the first statement that reads it; a damaged one fails the check.
  {
    Statement check(m_database, "PRAGMA quick_check");
    if (!check.valid() || check.step() != SQLITE_ROW || check.text(0) != "ok") {
      if (error != nullptr) *error = sqlite3_errmsg(m_database);
      return false;
    }
  }
  if (!execute("PRAGMA journal_mode=WAL", error)) return false;
  execute("PRAGMA synchronous=NORMAL");
  int version = 0;
  {
    Statement statement(m_database, "PRAGMA user_version");
    if (statement.step() != SQLITE_ROW) return false;
    version = static_cast<int>(statement.integer(0));
  }
  if (version < 0 || version > kSchemaVersion) {
    if (error != nullptr) *error = "schema version " + std::to_string(version) + " is not one this program knows";
    return false;
  }
  for (; version < kSchemaVersion; ++version) {
    const std::string step = std::string("BEGIN IMMEDIATE;") + kMigrations[version] +
                             "PRAGMA user_version=" + std::to_string(version + 1) + ";COMMIT;";
    if (!execute(step.c_str(), error)) {
      execute("ROLLBACK");
      return false;
    }
  }
  return true;
}

bool PhotoLibraryIndex::setAside() {
  close();
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  std::string target = m_path + ".damaged-" + std::to_string(stamp);
  std::error_code code;
  for (int n = 1; std::filesystem::exists(target, code); ++n)
    target = m_path + ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
  std::filesystem::rename(m_path, target, code);
  if (code) return false;
  // The write-ahead log and its index belong to the file set aside.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (std::filesystem::exists(m_path + suffix, ignored)) std::filesystem::rename(m_path + suffix, target + suffix, ignored);
  }
  m_setAside = target;
  return true;
}

PhotoLibraryIndex::OpenResult PhotoLibraryIndex::open(std::string* error) {
  std::lock_guard lock(m_mutex);
  m_setAside.clear();
  std::error_code code;
  const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, code);
  const bool existed = std::filesystem::exists(m_path, code);
  std::string why;
  if (openFile(&why) && checkAndMigrate(&why)) return existed ? OpenResult::Opened : OpenResult::Created;
  if (!existed) {
    if (error != nullptr) *error = why;
    close();
    return OpenResult::Failed;
  }
  CLog::Format("Photo library: the index %s cannot be used (%s); it is set aside and rebuilt", m_path.c_str(),
               why.c_str());
  if (!setAside()) {
    if (error != nullptr) *error = "the unusable index could not be set aside";
    return OpenResult::Failed;
  }
  if (openFile(&why) && checkAndMigrate(&why)) return OpenResult::Rebuilt;
  if (error != nullptr) *error = why;
  close();
  return OpenResult::Failed;
}

int PhotoLibraryIndex::schemaVersion() const {
  std::lock_guard lock(m_mutex);
  if (m_database == nullptr) return 0;
  Statement statement(m_database, "PRAGMA user_version");
  return statement.step() == SQLITE_ROW ? static_cast<int>(statement.integer(0)) : 0;
}

std::vector<PhotoAsset> PhotoLibraryIndex::select(const std::string& where,
                                                  const std::vector<std::string>& parameters) const {
  std::lock_guard lock(m_mutex);
  std::vector<PhotoAsset> assets;
  if (m_database == nullptr) return assets;
  const std::string sql =
      std::string("SELECT ") + kColumns + " FROM assets WHERE " + where + " ORDER BY capture_date, path";
  Statement statement(m_database, sql.c_str());
  for (std::size_t i = 0; i < parameters.size(); ++i) statement.bind(static_cast<int>(i + 1), parameters[i]);
  while (statement.step() == SQLITE_ROW) assets.push_back(ReadAsset(statement));
  return assets;
}

std::vector<PhotoAsset> PhotoLibraryIndex::allAssets() const { return select("1", {}); }

std::vector<PhotoAsset> PhotoLibraryIndex::assetsUnder(const std::string& folder) const {
  // Below the folder: names from "folder/" up to (not including) "folder0", '0' following '/'.
  return select("folder = ?1 OR (folder >= ?2 AND folder < ?3)", {folder, folder + "/", folder + "0"});
}

std::vector<PhotoAsset> PhotoLibraryIndex::assetsIn(const PhotoAlbum& album, bool includeMovies) const {
  std::vector<std::string> parameters;
  const std::string condition = AlbumCondition(album, includeMovies, parameters);
  return select(condition, parameters);
}

std::size_t PhotoLibraryIndex::countIn(const PhotoAlbum& album, bool includeMovies) const {
  std::vector<std::string> parameters;
  const std::string sql = "SELECT COUNT(*) FROM assets WHERE " + AlbumCondition(album, includeMovies, parameters);
  std::lock_guard lock(m_mutex);
  if (m_database == nullptr) return 0;
  Statement statement(m_database, sql.c_str());
  for (std::size_t i = 0; i < parameters.size(); ++i) statement.bind(static_cast<int>(i + 1), parameters[i]);
  return statement.step() == SQLITE_ROW ? static_cast<std::size_t>(statement.integer(0)) : 0;
}

std::vector<std::string> PhotoLibraryIndex::folders() const {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> result;
  if (m_database == nullptr) return result;
  Statement statement(m_database, "SELECT DISTINCT folder FROM assets ORDER BY folder");
  while (statement.step() == SQLITE_ROW) result.push_back(statement.text(0));
  return result;
}

std::optional<PhotoAsset> PhotoLibraryIndex::asset(const std::string& localIdentifier) const {
  std::vector<PhotoAsset> found = select("local_identifier = ?1", {localIdentifier});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<PhotoAsset> PhotoLibraryIndex::assetAtPath(const std::string& path) const {
  std::vector<PhotoAsset> found = select("path = ?1", {path});
  if (found.empty()) return std::nullopt;
  return found.front();
}

bool PhotoLibraryIndex::apply(const PhotoIndexEdits& edits, std::string* error) {
  std::lock_guard lock(m_mutex);
  if (m_database == nullptr) {
    if (error != nullptr) *error = "the index is not open";
    return false;
  }
  if (edits.empty()) return true;
  if (!execute("BEGIN IMMEDIATE", error)) return false;
  bool good = true;
  {
    // Removals first: a file that took the path of a removed one must find the path free.
    Statement remove(m_database, "DELETE FROM assets WHERE local_identifier = ?1");
    for (const std::string& identifier : edits.removed) {
      remove.bind(1, identifier);
      good = good && remove.step() == SQLITE_DONE;
      remove.reset();
    }
    // The added date (?10) and the favourite flag (?11) are the index's own: an update keeps them.
    const std::string update = std::string(
        "UPDATE assets SET local_identifier = ?1, path = ?2, movie_path = ?3, folder = ?4, kind = ?5, "
        "pixel_width = ?6, pixel_height = ?7, duration = ?8, capture_date = ?9, content_identifier = ?12, "
        "file_size = ?13, modification_time = ?14, broken = ?15, inode = ?16, movie_file_size = ?17, "
        "movie_modification_time = ?18, latitude = ?19, longitude = ?20"
        " WHERE local_identifier = ?1");
    Statement updating(m_database, update.c_str());
    for (const PhotoAsset& asset : edits.updated) {
      BindAsset(updating, asset, 1);
      good = good && updating.step() == SQLITE_DONE;
      updating.reset();
    }
    const std::string insert = std::string("INSERT INTO assets (") + kColumns +
                               ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)";
    Statement inserting(m_database, insert.c_str());
    for (const PhotoAsset& asset : edits.inserted) {
      BindAsset(inserting, asset, 1);
      good = good && inserting.step() == SQLITE_DONE;
      inserting.reset();
    }
  }
  if (!good) {
    if (error != nullptr) *error = sqlite3_errmsg(m_database);
    execute("ROLLBACK");
    return false;
  }
  return execute("COMMIT", error);
}

bool PhotoLibraryIndex::setFavorite(const std::string& localIdentifier, bool favorite) {
  std::lock_guard lock(m_mutex);
  if (m_database == nullptr) return false;
  Statement statement(m_database, "UPDATE assets SET favorite = ?2 WHERE local_identifier = ?1");
  statement.bind(1, localIdentifier);
  statement.bind(2, static_cast<std::int64_t>(favorite ? 1 : 0));
  return statement.step() == SQLITE_DONE && sqlite3_changes(m_database) == 1;
}

bool PhotoLibraryIndex::setPixelSize(const std::string& localIdentifier, int width, int height) {
  std::lock_guard lock(m_mutex);
  if (m_database == nullptr || width < 0 || height < 0) return false;
  Statement statement(m_database, "UPDATE assets SET pixel_width = ?2, pixel_height = ?3 WHERE local_identifier = ?1");
  statement.bind(1, localIdentifier);
  statement.bind(2, static_cast<std::int64_t>(width));
  statement.bind(3, static_cast<std::int64_t>(height));
  return statement.step() == SQLITE_DONE && sqlite3_changes(m_database) == 1;
}

bool PhotoLibraryIndex::setDuration(const std::string& localIdentifier, double seconds) {
  std::lock_guard lock(m_mutex);
  if (m_database == nullptr || !(seconds >= 0.0)) return false;
  Statement statement(m_database, "UPDATE assets SET duration = ?2 WHERE local_identifier = ?1");
  statement.bind(1, localIdentifier);
  statement.bind(2, seconds);
  return statement.step() == SQLITE_DONE && sqlite3_changes(m_database) == 1;
}

}  // namespace photos
