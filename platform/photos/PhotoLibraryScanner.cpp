#include "platform/photos/PhotoLibraryScanner.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QImageReader>
#include <QList>
#include <QSize>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <unordered_map>
#include <utility>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

namespace photos {

namespace {

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

// The last bytes of a file (up to count).
std::string FileTail(const std::string& path, long count) {
  std::string tail;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return tail;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    const long start = std::max(0L, size - count);
    if (size > 0 && std::fseek(file, start, SEEK_SET) == 0) {
      tail.resize(static_cast<std::size_t>(size - start));
      tail.resize(std::fread(tail.data(), 1, tail.size(), file));
    }
  }
  std::fclose(file);
  return tail;
}

// Whether a JPEG or PNG file ends as a whole one does: a PNG with its closing chunk, a JPEG with its
// end-of-image marker within the last kilobyte (cameras pad or append a little after it). A file cut short
// while copying fails this though its header reads well.
bool EndsWhole(const std::string& path, const std::string& extension) {
  if (extension == "png") {
    static const std::string kEnd("IEND\xAE\x42\x60\x82", 8);
    const std::string tail = FileTail(path, 8);
    return tail == kEnd;
  }
  if (extension == "jpg" || extension == "jpeg") return FileTail(path, 1024).find("\xFF\xD9") != std::string::npos;
  return true;
}

// The header of a still: its pixel size when Qt can read the format here; broken when Qt knows the
// format and cannot read it. Answers false when the file does not end as a whole one does (cut short, or a
// motion photo, which ends with its movie), true otherwise.
bool ReadStillHeader(const std::string& path, PhotoAsset& asset) {
  const std::string extension = QVFileUtility::lowercaseExtension(path);
  static const QList<QByteArray> kReadable = QImageReader::supportedImageFormats();
  const QByteArray format = extension == "jpg" ? QByteArray("jpeg") : extension == "tif" ? QByteArray("tiff")
                                                                                        : QByteArray::fromStdString(extension);
  if (!kReadable.contains(format)) return true;
  QImageReader reader(QString::fromStdString(path));
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) {
    asset.broken = true;
    return true;
  }
  if (!EndsWhole(path, extension)) return false;
  // The size as the picture is shown: a quarter turn swaps the sides.
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  asset.pixelWidth = turned ? size.height() : size.width();
  asset.pixelHeight = turned ? size.width() : size.height();
  return true;
}

struct FileFacts {
  PhotoFileStamp stamp;
  std::uint64_t node = 0;
};

std::optional<FileFacts> Stat(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  FileFacts facts;
  facts.stamp.size = static_cast<std::int64_t>(info.st_size);
  facts.stamp.modificationTime = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  facts.node = static_cast<std::uint64_t>(info.st_ino);
  return facts;
}

// One asset as found on disk: a still, a movie, or both (a Live Photo); or a motion photo.
struct Found {
  std::string still;
  std::string movie;
  std::string folder;
  std::string contentIdentifier;
  bool motionPhoto = false;
  const std::string& path() const { return still.empty() ? movie : still; }
};

// The stills and movies of each folder under the roots, sorted; the folders seen are appended to folders.
using FolderFiles = std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>>;

FolderFiles Walk(const std::vector<std::string>& roots, std::vector<std::string>& folders,
                 const std::atomic<bool>* cancelled) {
  FolderFiles files;
  for (const std::string& root : roots) {
    std::error_code code;
    if (!std::filesystem::is_directory(root, code)) continue;
    folders.push_back(root);
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                     code);
    for (; !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
      if (cancelled != nullptr && cancelled->load()) return {};
      const std::filesystem::directory_entry& entry = *it;
      const std::string name = entry.path().filename().string();
      std::error_code kind;
      if (entry.is_directory(kind)) {
        // Hidden folders (caches, trash) are not albums; symbolic links to folders are not followed.
        if (name.starts_with('.') || entry.is_symlink(kind)) {
          it.disable_recursion_pending();
          continue;
        }
        folders.push_back(entry.path().string());
        continue;
      }
      const PhotoFileType type = photoFileType(name);
      if (type == PhotoFileType::None) continue;
      auto& group = files[entry.path().parent_path().string()];
      (type == PhotoFileType::Still ? group.first : group.second).push_back(entry.path().string());
    }
  }
  for (auto& [folder, group] : files) {
    std::sort(group.first.begin(), group.first.end());
    std::sort(group.second.begin(), group.second.end());
  }
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return files;
}

// What the pairing needs of a file: its identifier and whether it is a motion photo.
struct PairingFacts {
  std::string contentIdentifier;
  bool motionPhoto = false;
};

// Groups each folder's files into assets: a still and a movie that carry the same identifier are a Live
// Photo (the first of each, in name order; others of the same identifier stand alone); a still and a movie
// of which neither carries an identifier are one when their names without the extension are the same
// (IMG_1.JPG and IMG_1.MOV; again the first of each in name order). A motion photo is a Live Photo of its
// own, any other file stands alone.
std::vector<Found> Pair(const FolderFiles& files, const std::function<PairingFacts(const std::string&, bool)>& factsOf,
                        const std::atomic<bool>* cancelled) {
  std::vector<Found> found;
  for (const auto& [folder, group] : files) {
    const auto& [stills, movies] = group;
    std::map<std::string, std::string> movieByIdentifier;
    // The movies without an identifier, by their names without the extension.
    std::map<std::string, std::string> movieByStem;
    std::vector<PairingFacts> movieFacts;
    for (const std::string& movie : movies) {
      if (cancelled != nullptr && cancelled->load()) return {};
      movieFacts.push_back(factsOf(movie, false));
      if (!movieFacts.back().contentIdentifier.empty())
        movieByIdentifier.emplace(movieFacts.back().contentIdentifier, movie);
      else
        movieByStem.emplace(std::filesystem::path(movie).stem().string(), movie);
    }
    std::unordered_set<std::string> paired;
    for (const std::string& still : stills) {
      if (cancelled != nullptr && cancelled->load()) return {};
      const PairingFacts facts = factsOf(still, true);
      Found item{still, {}, folder, facts.contentIdentifier, facts.motionPhoto};
      const std::map<std::string, std::string>& candidates =
          facts.contentIdentifier.empty() ? movieByStem : movieByIdentifier;
      const auto movie = candidates.find(facts.contentIdentifier.empty() ? std::filesystem::path(still).stem().string()
                                                                          : facts.contentIdentifier);
      if (!facts.motionPhoto && movie != candidates.end() && !paired.contains(movie->second)) {
        item.movie = movie->second;
        paired.insert(movie->second);
      }
      found.push_back(std::move(item));
    }
    for (std::size_t m = 0; m < movies.size(); ++m)
      if (!paired.contains(movies[m])) found.push_back(Found{{}, movies[m], folder, movieFacts[m].contentIdentifier});
  }
  return found;
}

// Lays the facts of the file's metadata over those of its header.
void TakeMetadata(const PhotoMetadataFacts& facts, PhotoAsset& asset) {
  if (facts.captureDate) asset.captureDate = *facts.captureDate * 1000;
  if (facts.latitude && facts.longitude) {
    asset.latitude = facts.latitude;
    asset.longitude = facts.longitude;
  }
  if (facts.pixelWidth && facts.pixelHeight && *facts.pixelWidth > 0 && *facts.pixelHeight > 0) {
    asset.pixelWidth = *facts.pixelWidth;
    asset.pixelHeight = *facts.pixelHeight;
  }
  if (facts.duration && *facts.duration >= 0.0) asset.duration = *facts.duration;
}

// Whether a row still describes what is on disk (same files, same sizes and times).
bool Unchanged(const PhotoAsset& row, const Found& found, const FileFacts& main, const std::optional<FileFacts>& movie) {
  if (row.moviePath != (found.still.empty() ? std::string() : found.movie)) return false;
  return row.file == main.stamp && (!movie || row.movieFile == movie->stamp);
}

// The record of a found asset, read from disk.
std::optional<PhotoAsset> ReadFound(const Found& found, const PhotoMetadataReader& reader) {
  std::optional<PhotoAsset> asset = PhotoLibraryScanner::readFile(found.path(), reader);
  if (!asset) return asset;
  asset->contentIdentifier = found.contentIdentifier;
  // A motion photo's movie is inside its still: taken out only when it is asked for.
  if (found.motionPhoto && !asset->broken) asset->kind = PhotoAssetKind::LivePhoto;
  if (!found.still.empty() && !found.movie.empty()) {
    const std::optional<FileFacts> movie = Stat(found.movie);
    if (movie) {
      asset->kind = PhotoAssetKind::LivePhoto;
      asset->moviePath = found.movie;
      asset->movieFile = movie->stamp;
      // A Live Photo's duration is its movie's.
      if (reader)
        if (const std::optional<PhotoMetadataFacts> facts = reader(found.movie, PhotoAssetKind::Movie);
            facts && facts->duration && *facts->duration >= 0.0)
          asset->duration = *facts->duration;
    }
  }
  return asset;
}

void LogBroken(const PhotoAsset& asset) {
  CLog::Format("Photo library: %s cannot be read as a picture (cut short or damaged); it is shown as a broken item",
               asset.path.c_str());
}

}  // namespace

std::int64_t PhotoLibraryScanner::nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string PhotoLibraryScanner::makeIdentifier() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                static_cast<unsigned long long>(generator()));
  return text;
}

std::optional<PhotoAsset> PhotoLibraryScanner::readFile(const std::string& path, const PhotoMetadataReader& reader) {
  const PhotoFileType type = photoFileType(path);
  const std::optional<FileFacts> facts = Stat(path);
  if (type == PhotoFileType::None || !facts) return std::nullopt;
  PhotoAsset asset;
  asset.path = path;
  const std::filesystem::path file(path);
  asset.folder = file.parent_path().string();
  asset.kind = type == PhotoFileType::Movie ? PhotoAssetKind::Movie : PhotoAssetKind::Photo;
  asset.file = facts->stamp;
  asset.fileNode = facts->node;
  // The file's time stands for the capture date when its metadata does not say.
  asset.captureDate = facts->stamp.modificationTime / 1000000;
  bool endsWhole = true;
  if (type == PhotoFileType::Still) {
    if (facts->stamp.size == 0)
      asset.broken = true;
    else
      endsWhole = ReadStillHeader(path, asset);
  }
  // A still that does not end whole is broken unless it is a motion photo, which ends with its movie.
  const PhotoAsset header = asset;
  if (reader && !asset.broken)
    if (const std::optional<PhotoMetadataFacts> metadata = reader(path, asset.kind)) {
      TakeMetadata(*metadata, asset);
      asset.contentIdentifier = metadata->contentIdentifier.value_or(std::string());
      if (metadata->motionPhoto && type == PhotoFileType::Still) asset.kind = PhotoAssetKind::LivePhoto;
    }
  if (!endsWhole && asset.kind != PhotoAssetKind::LivePhoto) {
    asset = header;
    asset.pixelWidth = 0;
    asset.pixelHeight = 0;
    asset.broken = true;
  }
  return asset;
}

PhotoScanResult PhotoLibraryScanner::scan(PhotoLibraryIndex& index, const std::vector<std::string>& roots,
                                          const std::atomic<bool>* cancelled, const Progress& progress,
                                          const PhotoMetadataReader& reader) {
  PhotoScanResult result;
  const FolderFiles files = Walk(roots, result.folders, cancelled);
  if (cancelled != nullptr && cancelled->load()) {
    result.cancelled = true;
    return result;
  }

  // The rows under the roots, by path; a root inside another root is read once.
  std::unordered_map<std::string, PhotoAsset> rows;
  for (const std::string& root : roots)
    for (PhotoAsset& row : index.assetsUnder(root)) rows.emplace(row.path, std::move(row));

  // What the rows know of each file they hold, good while the file is unchanged.
  std::unordered_map<std::string, std::pair<PhotoFileStamp, PairingFacts>> known;
  for (const auto& [path, row] : rows) {
    const bool motionPhoto = row.kind == PhotoAssetKind::LivePhoto && row.moviePath.empty();
    known.emplace(path, std::pair{row.file, PairingFacts{row.contentIdentifier, motionPhoto}});
    if (!row.moviePath.empty()) known.emplace(row.moviePath, std::pair{row.movieFile, PairingFacts{row.contentIdentifier}});
  }
  // The reader's answers, each file read once per scan.
  std::unordered_map<std::string, std::optional<PhotoMetadataFacts>> answers;
  PhotoMetadataReader once;
  if (reader)
    once = [&](const std::string& path, PhotoAssetKind kind) {
      const auto answer = answers.find(path);
      if (answer != answers.end()) return answer->second;
      return answers.emplace(path, reader(path, kind)).first->second;
    };
  const auto factsOf = [&](const std::string& path, bool still) {
    const std::optional<FileFacts> stat = Stat(path);
    const auto row = known.find(path);
    if (stat && row != known.end() && row->second.first == stat->stamp) return row->second.second;
    std::optional<PhotoMetadataFacts> facts;
    if (once && stat && stat->stamp.size > 0) facts = once(path, still ? PhotoAssetKind::Photo : PhotoAssetKind::Movie);
    if (!facts) return PairingFacts{};
    return PairingFacts{facts->contentIdentifier.value_or(std::string()), still && facts->motionPhoto};
  };
  const std::vector<Found> found = Pair(files, factsOf, cancelled);
  if (cancelled != nullptr && cancelled->load()) {
    result.cancelled = true;
    return result;
  }

  PhotoIndexEdits edits;
  std::vector<PhotoAsset> fresh;   // new on disk: inserted, unless one is a gone row renamed
  const std::size_t total = found.size();
  auto lastReport = std::chrono::steady_clock::now();
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (cancelled != nullptr && cancelled->load()) {
      result.cancelled = true;
      return result;
    }
    if (progress) {
      const auto now = std::chrono::steady_clock::now();
      if (i == 0 || now - lastReport > std::chrono::milliseconds(50)) {
        progress(i, total);
        lastReport = now;
      }
    }
    const Found& item = found[i];
    seen.insert(item.path());
    const std::optional<FileFacts> main = Stat(item.path());
    if (!main) continue;
    const auto row = rows.find(item.path());
    if (row != rows.end()) {
      const std::optional<FileFacts> movie = item.still.empty() || item.movie.empty() ? std::nullopt : Stat(item.movie);
      if (Unchanged(row->second, item, *main, movie)) continue;
      std::optional<PhotoAsset> asset = ReadFound(item, once);
      if (!asset) continue;
      asset->localIdentifier = row->second.localIdentifier;
      asset->addedDate = row->second.addedDate;
      asset->favorite = row->second.favorite;
      if (asset->broken && !row->second.broken) LogBroken(*asset);
      result.changed.insert(asset->localIdentifier);
      result.touchedFolders.insert(asset->folder);
      edits.updated.push_back(std::move(*asset));
      continue;
    }
    std::optional<PhotoAsset> asset = ReadFound(item, once);
    if (asset) fresh.push_back(std::move(*asset));
  }

  // Rows whose file is gone: a new file with the same inode, size and time is the same file renamed.
  std::unordered_map<std::uint64_t, const PhotoAsset*> goneByNode;
  std::vector<const PhotoAsset*> gone;
  for (const auto& [path, row] : rows) {
    if (seen.contains(path)) continue;
    gone.push_back(&row);
    if (row.fileNode != 0) goneByNode.emplace(row.fileNode, &row);
  }
  std::unordered_set<std::string> renamed;
  const std::int64_t now = nowMilliseconds();
  for (PhotoAsset& asset : fresh) {
    const auto match = goneByNode.find(asset.fileNode);
    if (match != goneByNode.end() && match->second->file == asset.file &&
        !renamed.contains(match->second->localIdentifier)) {
      const PhotoAsset& old = *match->second;
      asset.localIdentifier = old.localIdentifier;
      asset.addedDate = old.addedDate;
      asset.favorite = old.favorite;
      renamed.insert(old.localIdentifier);
      result.changed.insert(asset.localIdentifier);
      result.touchedFolders.insert(asset.folder);
      edits.updated.push_back(std::move(asset));
      continue;
    }
    asset.localIdentifier = makeIdentifier();
    asset.addedDate = now;
    if (asset.broken) LogBroken(asset);
    result.inserted.insert(asset.localIdentifier);
    result.touchedFolders.insert(asset.folder);
    edits.inserted.push_back(std::move(asset));
  }
  for (const PhotoAsset* row : gone) {
    if (renamed.contains(row->localIdentifier)) continue;
    result.removed.insert(row->localIdentifier);
    edits.removed.push_back(row->localIdentifier);
  }
  // A renamed file may take the path of a row updated or removed in the same batch: the index removes
  // first, and updates of renamed rows go after the re-read ones.
  if (progress) progress(total, total);
  if (!index.apply(edits, &result.error)) {
    result.written = false;
    result.inserted.clear();
    result.removed.clear();
    result.changed.clear();
    result.touchedFolders.clear();
    CLog::Format("Photo library: the index could not be written (%s)", result.error.c_str());
  }
  return result;
}

}  // namespace photos
