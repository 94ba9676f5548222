#include "platform/photos/PhotoLibrary.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/QVFileUtility.h"
#include "platform/photos/PhotoLibraryScanner.h"
#include "platform/photos/PhotoRequestTimer.h"

namespace photos {

namespace {

using QV::Foundation::CLog;
using QV::Foundation::CMainQueue;

// A folder's path as the index keeps folders: absolute, without "." or ".." steps or a trailing slash.
std::string NormalFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  std::error_code code;
  std::string normal = std::filesystem::absolute(folder, code).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// The folders to scan, without those that lie inside another of them (a scan covers its sub-folders).
std::vector<std::string> OutermostFolders(std::vector<std::string> folders) {
  for (std::string& folder : folders) folder = NormalFolder(folder);
  std::erase(folders, std::string());
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  std::vector<std::string> outermost;
  for (const std::string& folder : folders) {
    const bool inside = std::any_of(outermost.begin(), outermost.end(), [&](const std::string& outer) {
      return folder.size() > outer.size() && folder.compare(0, outer.size(), outer) == 0 && folder[outer.size()] == '/';
    });
    if (!inside) outermost.push_back(folder);
  }
  return outermost;
}

PhotoLibraryChange ChangeOf(const PhotoScanResult& scan) {
  return PhotoLibraryChange{scan.inserted, scan.removed, scan.changed};
}

}  // namespace

PhotoLibraryConfiguration PhotoLibraryConfiguration::standard(const std::vector<std::string>& addedFolders) {
  PhotoLibraryConfiguration configuration;
  const std::string pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
  configuration.picturesFolder = pictures;
  if (!pictures.empty()) configuration.folders.push_back(pictures);
  for (const std::string& folder : addedFolders)
    if (!folder.empty() && std::find(configuration.folders.begin(), configuration.folders.end(), folder) ==
                               configuration.folders.end())
      configuration.folders.push_back(folder);
  configuration.databasePath =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/dabwork/library.sqlite";
  return configuration;
}

std::vector<std::string> PhotoFetchResult::identifiers() const {
  std::vector<std::string> result;
  result.reserve(assets.size());
  for (const PhotoAsset& asset : assets) result.push_back(asset.localIdentifier);
  return result;
}

// The library's worker: one thread running posted work in order.
struct PhotoLibrary::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> work;
  bool stopping = false;
  std::thread thread;

  Worker() {
    thread = std::thread([this] {
      for (;;) {
        std::function<void()> next;
        {
          std::unique_lock lock(mutex);
          wake.wait(lock, [&] { return stopping || !work.empty(); });
          if (work.empty()) return;
          next = std::move(work.front());
          work.pop_front();
        }
        next();
      }
    });
  }
  // Runs what was posted before, then ends the thread.
  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    thread.join();
  }
};

// The folder watcher and the debounce timer, on the library's thread.
struct PhotoLibrary::Watcher {
  QFileSystemWatcher watcher;
  QTimer debounce;
};

PhotoLibrary::PhotoLibrary(PhotoLibraryConfiguration configuration)
    : m_configuration(std::move(configuration)),
      m_index(std::make_unique<PhotoLibraryIndex>(m_configuration.databasePath)),
      m_alive(std::make_shared<int>(0)),
      m_worker(std::make_unique<Worker>()) {
  if (m_configuration.picturesFolder.empty() && !m_configuration.folders.empty())
    m_configuration.picturesFolder = m_configuration.folders.front();
  m_configuration.picturesFolder = NormalFolder(m_configuration.picturesFolder);
  m_watcher = std::make_unique<Watcher>();
  m_watcher->debounce.setSingleShot(true);
  m_watcher->debounce.setInterval(static_cast<int>(m_configuration.debounce.count()));
  QObject::connect(&m_watcher->debounce, &QTimer::timeout, &m_watcher->debounce, [this] { flushChangedFolders(); });
  QObject::connect(&m_watcher->watcher, &QFileSystemWatcher::directoryChanged, &m_watcher->watcher,
                   [this](const QString& folder) { folderChanged(folder.toStdString()); });
}

PhotoLibrary::~PhotoLibrary() {
  cancelIndexing();
  m_worker.reset();
  m_watcher.reset();
}

void PhotoLibrary::post(std::function<void()> work) {
  {
    std::lock_guard lock(m_worker->mutex);
    m_worker->work.push_back(std::move(work));
  }
  m_worker->wake.notify_one();
}

void PhotoLibrary::cancelIndexing() {
  std::lock_guard lock(m_cancelMutex);
  for (const std::weak_ptr<std::atomic<bool>>& weak : m_cancelFlags)
    if (const std::shared_ptr<std::atomic<bool>> flag = weak.lock()) flag->store(true);
  m_cancelFlags.clear();
}

struct PhotoLibrary::IndexOpening {
  PhotoLibraryIndex::OpenResult result = PhotoLibraryIndex::OpenResult::Failed;
  std::string error;
};

void PhotoLibrary::open(Progress progress, IndexingCompletion completion) {
  // Opened here rather than on the worker: whoever reads the library right after opening it (the gallery
  // fetches its album at once, on a queue of its own) must find what the index held. Opened on the worker,
  // a read that came first found no index, and reopening an unchanged library brought no change notice to
  // correct it: the library stayed empty on screen.
  IndexOpening opening;
  opening.result = m_index->isOpen() ? PhotoLibraryIndex::OpenResult::Opened : m_index->open(&opening.error);
  indexFolders(OutermostFolders(m_configuration.folders), std::move(opening), std::move(progress),
               std::move(completion), false);
}

void PhotoLibrary::rescanFolders(std::vector<std::string> folders, IndexingCompletion completion) {
  indexFolders(OutermostFolders(std::move(folders)), std::nullopt, {}, std::move(completion), false);
}

void PhotoLibrary::indexFolders(std::vector<std::string> roots, std::optional<IndexOpening> opening,
                                Progress progress, IndexingCompletion completion, bool settle) {
  // Each indexing has a flag of its own: cancelling stops those under way and queued, never a later one.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard lock(m_cancelMutex);
    std::erase_if(m_cancelFlags, [](const std::weak_ptr<std::atomic<bool>>& flag) { return flag.expired(); });
    m_cancelFlags.push_back(cancelled);
  }
  ++m_indexing;
  std::weak_ptr<int> alive = m_alive;
  post([this, alive, cancelled, roots = std::move(roots), opening = std::move(opening), settle,
        progress = std::move(progress), completion = std::move(completion), scanStart = m_scanStartForTesting] {
    if (scanStart) scanStart();
    PhotoIndexingResult result;
    PhotoScanResult scan;
    const PhotoLibraryIndex::OpenResult opened =
        opening ? opening->result
                : m_index->isOpen() ? PhotoLibraryIndex::OpenResult::Opened : PhotoLibraryIndex::OpenResult::Failed;
    if (opened == PhotoLibraryIndex::OpenResult::Failed) {
      result.error = opening ? "the library index cannot be opened: " + opening->error : "the library is not open";
      CLog::Format("Photo library: %s", result.error.c_str());
    } else {
      result.rebuilt = opened == PhotoLibraryIndex::OpenResult::Rebuilt;
      PhotoLibraryScanner::Progress report;
      if (progress)
        report = [alive, progress](std::size_t done, std::size_t total) {
          CMainQueue::Shared().Async([alive, progress, done, total] {
            if (alive.lock()) progress(done, total);
          });
        };
      scan = PhotoLibraryScanner::scan(*m_index, roots, cancelled.get(), report, m_configuration.metadataReader);
      result.cancelled = scan.cancelled;
      result.ok = !scan.cancelled && scan.written;
      result.error = scan.cancelled ? "cancelled" : scan.error;
      result.assetCount = m_index->countIn(PhotoAlbum::smart(PhotoSmartAlbum::Library), true);
    }
    CMainQueue::Shared().Async([this, alive, completion, result, scan, settle] {
      if (!alive.lock()) return;
      --m_indexing;
      afterScan(scan.folders, ChangeOf(scan));
      // The watcher is not told when a file it saw appear is written further (a copy still running, a
      // picture written in place): the folders where this scan found new or changed files are looked at
      // once more after the debounce time, and again while that finds changes.
      if (settle)
        for (const std::string& folder : scan.touchedFolders) folderChanged(folder);
      if (completion) completion(result);
    });
  });
}

void PhotoLibrary::afterScan(const std::vector<std::string>& folders, const PhotoLibraryChange& change) {
  if (m_configuration.watchFolders && !folders.empty()) {
    const QStringList directories = m_watcher->watcher.directories();
    QSet<QString> watched(directories.begin(), directories.end());
    QStringList added;
    for (const std::string& folder : folders) {
      const QString path = QString::fromStdString(folder);
      if (!watched.contains(path)) {
        watched.insert(path);
        added.push_back(path);
      }
    }
    if (!added.isEmpty()) m_watcher->watcher.addPaths(added);
  }
  if (change.inserted.empty() && change.removed.empty() && change.changed.empty()) return;
  // Observers may add or remove observers while told.
  const auto observers = m_observers;
  for (const auto& [token, observer] : observers) observer(change);
}

std::vector<std::string> PhotoLibrary::watchedFolders() const {
  std::vector<std::string> folders;
  for (const QString& folder : m_watcher->watcher.directories()) folders.push_back(folder.toStdString());
  std::sort(folders.begin(), folders.end());
  return folders;
}

void PhotoLibrary::folderChanged(const std::string& folder) {
  m_pendingFolders.insert(folder);
  m_watcher->debounce.start();
}

void PhotoLibrary::flushChangedFolders() {
  m_watcher->debounce.stop();
  if (m_pendingFolders.empty()) return;
  std::vector<std::string> folders(m_pendingFolders.begin(), m_pendingFolders.end());
  m_pendingFolders.clear();
  indexFolders(OutermostFolders(std::move(folders)), std::nullopt, {}, {}, true);
}

std::string PhotoLibrary::applicationAlbumFolder() const {
  return m_configuration.picturesFolder + "/" + kApplicationAlbumName;
}

PhotoAlbum PhotoLibrary::applicationAlbum() const {
  PhotoAlbum album = PhotoAlbum::forFolder(applicationAlbumFolder());
  album.isApplicationAlbum = true;
  album.count = m_index->countIn(album, m_configuration.includeMovies);
  return album;
}

std::vector<PhotoAlbum> PhotoLibrary::albums() const {
  std::vector<PhotoAlbum> albums;
  for (PhotoSmartAlbum smart : smartAlbumOrder(m_configuration.includeMovies)) {
    PhotoAlbum album = PhotoAlbum::smart(smart);
    album.count = m_index->countIn(album, m_configuration.includeMovies);
    albums.push_back(std::move(album));
  }
  albums.push_back(applicationAlbum());
  for (const std::string& folder : m_index->folders()) {
    if (folder == applicationAlbumFolder()) continue;
    PhotoAlbum album = PhotoAlbum::forFolder(folder);
    album.count = m_index->countIn(album, m_configuration.includeMovies);
    if (album.count > 0) albums.push_back(std::move(album));
  }
  return albums;
}

PhotoFetchResult PhotoLibrary::fetchAssets(const PhotoAlbum& album) const {
  return PhotoFetchResult{album, m_index->assetsIn(album, m_configuration.includeMovies)};
}

std::optional<PhotoAsset> PhotoLibrary::asset(const std::string& localIdentifier) const {
  return m_index->asset(localIdentifier);
}

int PhotoLibrary::addChangeObserver(ChangeObserver observer) {
  const int token = m_nextObserver++;
  m_observers.emplace_back(token, std::move(observer));
  return token;
}

void PhotoLibrary::removeChangeObserver(int token) {
  std::erase_if(m_observers, [token](const auto& entry) { return entry.first == token; });
}

std::optional<PhotoChange> PhotoLibrary::changeDetails(const PhotoLibraryChange& change, const PhotoFetchResult& before,
                                                       PhotoFetchResult* after) const {
  PhotoFetchResult now = fetchAssets(before.album);
  const PhotoChange details = PhotoChange::between(before.identifiers(), now.identifiers(), change.changed);
  if (after != nullptr) *after = std::move(now);
  if (details.empty()) return std::nullopt;
  return details;
}

void PhotoLibrary::setFavorite(const std::string& localIdentifier, bool favorite, RequestCompletion completion) {
  auto request = PhotoPendingRequest<PhotoRequestResult>::start(std::move(completion), m_configuration.requestTimeout,
                                                                PhotoRequestResult{false, "the request took too long"});
  std::weak_ptr<int> alive = m_alive;
  post([this, alive, request, localIdentifier, favorite] {
    const bool ok = m_index->setFavorite(localIdentifier, favorite);
    request->finish(PhotoRequestResult{ok, ok ? std::string() : "no such asset"});
    if (!ok) return;
    CMainQueue::Shared().Async([this, alive, localIdentifier] {
      if (alive.lock()) afterScan({}, PhotoLibraryChange{{}, {}, {localIdentifier}});
    });
  });
}

bool PhotoLibrary::updatePixelSize(const std::string& localIdentifier, int width, int height) {
  return m_index->setPixelSize(localIdentifier, width, height);
}

bool PhotoLibrary::updateDuration(const std::string& localIdentifier, double seconds) {
  return m_index->setDuration(localIdentifier, seconds);
}

std::string PhotoLibrary::sanitizedFileName(std::string_view displayName, std::string_view fallbackExtension) {
  constexpr std::size_t kMaximumBytes = 120;
  std::string name = QV::Foundation::QVFileUtility::safeFileName(displayName, kMaximumBytes);
  if (photoFileType(name) == PhotoFileType::Still && name.rfind('.') > 0) return name;
  // Not a picture's name: the fallback extension is added.
  const std::string extension = "." + std::string(fallbackExtension);
  name = QV::Foundation::QVFileUtility::safeFileName(displayName, kMaximumBytes - extension.size());
  if (name.empty()) name = "Painting";
  return name + extension;
}

}  // namespace photos
