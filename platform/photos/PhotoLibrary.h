#pragma once

// The photo library of the user's picture folders: the Pictures folder by default, plus the folders the user
// added (the caller keeps that list in its settings). An SQLite index (PhotoLibraryIndex) keeps one row per
// asset; opening the library brings it in step with the folders on a worker thread, with progress, and
// can be cancelled. While it is open the folders are watched: changes on disk are collected for a moment
// (debounced), the changed folders are indexed again, and observers get a change notice from which every
// fetch result gets its change details (PhotoChange). Paintings are saved into the application's own album,
// a folder "Dabwork" in the Pictures folder, made on the first save.
//
// Main thread, unless documented: the folder watcher and the debounce timer live on the thread that made
// the library, which must run a Qt event loop for them (in tests: QCoreApplication::processEvents). Work
// runs on one worker thread of the library's own; every completion, progress report and change notice
// arrives on the main queue (CMainQueue). Requests complete exactly once, with an error when their time
// limit passes first. Indexing never writes, moves or deletes the user's pictures.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/photos/PhotoAdjustmentSidecar.h"
#include "platform/photos/PhotoAlbum.h"
#include "platform/photos/PhotoAsset.h"
#include "platform/photos/PhotoChange.h"
#include "platform/photos/PhotoLibraryIndex.h"

namespace photos {

struct PhotoLibraryConfiguration {
  // The library's folders, the Pictures folder first.
  std::vector<std::string> folders;
  // The folder that holds the application's album; the first of folders when empty.
  std::string picturesFolder;
  // The index's database file.
  std::string databasePath;
  // Whether movies (and the movie albums) are offered.
  bool includeMovies = true;
  // Watch the folders for changes while open.
  bool watchFolders = true;
  // How long changes on disk are collected before the changed folders are indexed again.
  std::chrono::milliseconds debounce{300};
  // The time limit of every request.
  std::chrono::milliseconds requestTimeout{30000};
  // Reads capture date, place, pixel size and duration from the files' metadata while indexing (on the
  // worker); without one the index takes the file's time and what the headers Qt reads say.
  PhotoMetadataReader metadataReader;

  // The user's library: $XDG_PICTURES_DIR (xdg-user-dirs) and the added folders; the index in the user's
  // data folder ($XDG_DATA_HOME/dabwork/library.sqlite).
  static PhotoLibraryConfiguration standard(const std::vector<std::string>& addedFolders = {});
};

struct PhotoIndexingResult {
  bool ok = false;
  bool cancelled = false;
  // The index found was unusable and was rebuilt from the folders.
  bool rebuilt = false;
  std::string error;
  std::size_t assetCount = 0;
};

struct PhotoRequestResult {
  bool ok = false;
  std::string error;
};

struct PhotoSaveResult {
  bool ok = false;
  PhotoAsset asset;
  std::string error;
  // The failure may pass when the save is tried again: the system was busy or a write failed midway
  // (isTransientFileError), or the time limit ran out. A missing file, a missing asset or a refused
  // folder is not.
  bool transient = false;
  // The edited version written with a new asset (saveNewAssetFromFile with edited content).
  std::optional<PhotoAsset> editedVersion;
  // The movie of a Live Photo saved as a pair (saveLivePhoto); asset is its still.
  std::optional<PhotoAsset> pairedVideo;
};

// The edited content a new asset is saved with: the picture's encoded bytes (of the type extension names)
// and the adjustment data that goes into the sidecar.
struct PhotoEditedContent {
  std::vector<std::uint8_t> bytes;
  std::string extension = "jpg";
  PhotoAdjustmentData adjustment;
};

// One album's assets, in the library's order (capture date, then path), as fetched at one moment.
struct PhotoFetchResult {
  PhotoAlbum album;
  std::vector<PhotoAsset> assets;
  std::size_t count() const { return assets.size(); }
  std::vector<std::string> identifiers() const;
};

// What one change of the library touched, by local identifier.
struct PhotoLibraryChange {
  std::unordered_set<std::string> inserted;
  std::unordered_set<std::string> removed;
  std::unordered_set<std::string> changed;
};

class PhotoLibrary {
public:
  using Progress = std::function<void(std::size_t done, std::size_t total)>;
  using IndexingCompletion = std::function<void(const PhotoIndexingResult&)>;
  using RequestCompletion = std::function<void(const PhotoRequestResult&)>;
  using SaveCompletion = std::function<void(const PhotoSaveResult&)>;
  using ChangeObserver = std::function<void(const PhotoLibraryChange&)>;

  static constexpr const char* kApplicationAlbumName = "Dabwork";

  explicit PhotoLibrary(PhotoLibraryConfiguration configuration);
  // Cancels indexing and waits for the worker; completions not yet delivered are dropped.
  ~PhotoLibrary();
  PhotoLibrary(const PhotoLibrary&) = delete;
  PhotoLibrary& operator=(const PhotoLibrary&) = delete;

  const PhotoLibraryConfiguration& configuration() const { return m_configuration; }

  // Opens the index at once, on the calling thread (setting a damaged one aside), then brings it in step
  // with the folders on the worker. Progress and the completion arrive on the main queue. The library can be
  // read as soon as this returns, before indexing ends: it shows what the index held, and the indexing's
  // changes follow as change notices. (An index that was already open is kept as it is.)
  void open(Progress progress, IndexingCompletion completion);
  // Any thread: stops the indexing under way and any queued (not those asked for later); their completions
  // report cancelled and nothing of them is written.
  void cancelIndexing();
  bool isIndexing() const { return m_indexing.load() > 0; }

  // The albums: the smart albums in their fixed order, the application's album, then one album per folder
  // that holds assets, by path. Each with its count.
  std::vector<PhotoAlbum> albums() const;
  PhotoAlbum applicationAlbum() const;
  std::string applicationAlbumFolder() const;
  PhotoFetchResult fetchAssets(const PhotoAlbum& album) const;
  std::optional<PhotoAsset> asset(const std::string& localIdentifier) const;

  // Change notices, on the main queue, after every change that touched an asset.
  int addChangeObserver(ChangeObserver observer);
  void removeChangeObserver(int token);
  // What a change did to a fetch result: empty when it touched none of its assets and none of the album's
  // new ones. after (when given) receives the fetch result after the change.
  std::optional<PhotoChange> changeDetails(const PhotoLibraryChange& change, const PhotoFetchResult& before,
                                           PhotoFetchResult* after = nullptr) const;

  // The watcher's report of a changed folder: collected, and indexed again once the debounce time passed
  // without another report.
  void folderChanged(const std::string& folder);
  // Indexes the collected folders now, without waiting for the debounce time.
  void flushChangedFolders();
  // Indexes the given folders again (their sub-folders too).
  void rescanFolders(std::vector<std::string> folders, IndexingCompletion completion);
  // The folders the watcher watches.
  std::vector<std::string> watchedFolders() const;

  // The index's own fields and what the caller learnt of an asset later. Favourites complete on the main
  // queue; the others answer whether the asset was found.
  void setFavorite(const std::string& localIdentifier, bool favorite, RequestCompletion completion);
  bool updatePixelSize(const std::string& localIdentifier, int width, int height);
  bool updateDuration(const std::string& localIdentifier, double seconds);

  // Saves a finished painting (the encoded file's bytes) as a new file of the application's album, written
  // atomically under a unique name made from displayName (sanitised; its extension tells the type), and
  // indexes it. The completion gets the new asset.
  void saveNewAsset(std::vector<std::uint8_t> bytes, std::string displayName, SaveCompletion completion);
  // Saves an edit of an asset: the edited picture (encoded bytes, of the type extension names) beside the
  // original, which stays as it was, and the adjustment data in a sidecar beside the edited file. The
  // completion reports success only when both files were written and the edited version indexed.
  void saveEditedVersion(const std::string& originalIdentifier, std::vector<std::uint8_t> bytes,
                         std::string extension, PhotoAdjustmentData adjustment, SaveCompletion completion);
  // The adjustment data kept beside an edited asset; empty when there is none or it cannot be read.
  std::optional<PhotoAdjustmentData> adjustmentData(const PhotoAsset& asset) const;
  // Saves the file at sourcePath (left as it was) as a new asset of the application's album: copied there
  // atomically under a unique name made from its own, and indexed. With edited content, the content is
  // written as the new asset's edited version beside the copy, as saveEditedVersion does; both files or
  // neither. The completion gets the copy and, with edited content, the edited version.
  void saveNewAssetFromFile(std::string sourcePath, std::optional<PhotoEditedContent> edited,
                            SaveCompletion completion);
  // Saves a Live Photo, a still and its movie (both left as they were), as one new asset of the
  // application's album: both copied there atomically under unique names made from their own, and indexed
  // together; both or neither. The completion gets the still as the asset and the movie as pairedVideo.
  void saveLivePhoto(std::string photoPath, std::string videoPath, SaveCompletion completion);
  // Saves an edit of a Live Photo (or of a still): the edited still and its movie (the files at photoPath
  // and videoPath, left as they were, which share a Live Photo identifier of their own) beside the
  // original's still, which stays as it was, with the adjustment data in a sidecar beside the edited still,
  // as saveEditedVersion keeps it. All three or none: each is written whole under a hidden staging name
  // beside its place and moved into place only once all three are written; on a failure what was staged or
  // already moved goes again. The completion gets the edited still as the asset and its movie as
  // pairedVideo.
  void saveEditedLivePhoto(const std::string& originalIdentifier, std::string photoPath, std::string videoPath,
                           PhotoAdjustmentData adjustment, SaveCompletion completion);

  // An asset "is edited" when it has edited versions: files of its folder whose sidecar names its file as
  // the original. An edited version itself reverts to the original its sidecar names. The index keeps no
  // flag of its own for this: the sidecar on disk is the record, so an edit made or removed by hand is
  // seen as it is.
  //   The edited versions of an asset (or, for an edited version, of its original), by path.
  std::vector<std::string> editedVersions(const PhotoAsset& asset) const;
  // Reverts an asset to its unedited version: its edited versions and their sidecars move to the user's
  // trash the desktop's way (nothing is unlinked), the folder is indexed again, and the completion gets the
  // original. Fails, touching nothing, for an asset without an edit.
  void revertToOriginal(const std::string& localIdentifier, SaveCompletion completion);

  // An errno value that may not come again when the same read or write is tried once more (interrupted,
  // busy, out of handles or memory, an I/O error, a stale or timed-out network file).
  static bool isTransientFileError(int error);
  // For tests: called before every file the library writes when saving; a nonzero errno value fails that
  // write with it. Empty: the writes go to disk. Any thread.
  using WriteFault = std::function<int(const std::string& path)>;
  static void setWriteFaultForTesting(WriteFault fault);
  // For tests: called on the worker as each indexing begins its scan, so that a test can hold the scan
  // while it does something it must do first (set it before asking for the indexing).
  void setScanStartForTesting(std::function<void()> hook) { m_scanStartForTesting = std::move(hook); }

  // A file name safe to create from a name a user or a document gave: no folders, no control characters,
  // no leading dots, at most 120 bytes, with an extension of a still picture (fallbackExtension when it has
  // none that is).
  static std::string sanitizedFileName(std::string_view displayName, std::string_view fallbackExtension = "jpg");

  // For tests and the benchmark: the index itself.
  const PhotoLibraryIndex& index() const { return *m_index; }

private:
  struct Watcher;
  struct Worker;

  void post(std::function<void()> work);
  // Scans roots on the worker. opening: how open() found the index (its result and, on failure, why);
  // none: the index must already be open. settle: the scan answers the watcher, and the folders where it
  // found changes are looked at again.
  struct IndexOpening;
  void indexFolders(std::vector<std::string> roots, std::optional<IndexOpening> opening, Progress progress,
                    IndexingCompletion completion, bool settle);
  void afterScan(const std::vector<std::string>& folders, const PhotoLibraryChange& change);
  // On the worker: indexes the files just saved (all or none) and tells the observers. The assets in the
  // order of the paths, or empty with the reason in error.
  std::optional<std::vector<PhotoAsset>> indexSavedFiles(const std::vector<std::string>& paths, std::string& error);
  // On the worker: writes bytes as an edited version of the file at originalPath, beside it, with its
  // sidecar (both or neither). The edited file's path, or empty with the failure in result.
  std::string writeEditedVersion(const std::string& originalPath, const std::vector<std::uint8_t>& bytes,
                                 const std::string& extension, PhotoAdjustmentData adjustment,
                                 PhotoSaveResult& result);

  PhotoLibraryConfiguration m_configuration;
  std::unique_ptr<PhotoLibraryIndex> m_index;
  std::mutex m_cancelMutex;
  std::vector<std::weak_ptr<std::atomic<bool>>> m_cancelFlags;
  std::atomic<int> m_indexing{0};
  std::vector<std::pair<int, ChangeObserver>> m_observers;
  int m_nextObserver = 1;
  std::unordered_set<std::string> m_pendingFolders;
  std::unique_ptr<Watcher> m_watcher;
  // Main-queue blocks of the library hold this weakly: they do nothing once the library is gone.
  std::shared_ptr<int> m_alive;
  std::function<void()> m_scanStartForTesting;
  std::unique_ptr<Worker> m_worker;
};

}  // namespace photos
