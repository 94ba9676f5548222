// Writing into the photo library: paintings saved anew into the application's album, edits saved beside
// their originals with the adjustment data in a sidecar, files saved anew with an edited version, and edits
// reverted by moving them to the user's trash. Everything here runs on the library's worker; completions
// arrive on the main queue.

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

#include "foundation/CLog.h"
#include "foundation/CMainQueue.h"
#include "foundation/QVFileUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryScanner.h"
#include "platform/photos/PhotoRequestTimer.h"

namespace photos {

namespace {

using QV::Foundation::CLog;
using QV::Foundation::CMainQueue;
using QV::Foundation::QVAtomicFile;
using QV::Foundation::QVFileUtility;

PhotoSaveResult SaveFailure(std::string error, bool transient = false) {
  PhotoSaveResult result;
  result.error = std::move(error);
  result.transient = transient;
  return result;
}

// A save's request: its time limit passing is a failure worth another try.
std::shared_ptr<PhotoPendingRequest<PhotoSaveResult>> StartSave(PhotoLibrary::SaveCompletion completion,
                                                                std::chrono::milliseconds timeout) {
  return PhotoPendingRequest<PhotoSaveResult>::start(std::move(completion), timeout,
                                                     SaveFailure("the save took too long", true));
}

std::mutex g_faultMutex;
PhotoLibrary::WriteFault g_writeFault;

int WriteFaultFor(const std::string& path) {
  std::lock_guard lock(g_faultMutex);
  return g_writeFault ? g_writeFault(path) : 0;
}

// Writes bytes as the whole content of path; false with the failure in result.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, PhotoSaveResult& result) {
  int failure = WriteFaultFor(path);
  std::string error;
  if (failure == 0) {
    errno = 0;
    if (QVFileUtility::writeFileAtomically(path, bytes.data(), bytes.size(), &error)) return true;
    failure = errno;
  } else {
    error = std::strerror(failure);
  }
  CLog::Format("Photo library: %s could not be written (%s)", path.c_str(), error.c_str());
  result = SaveFailure(error, PhotoLibrary::isTransientFileError(failure));
  return false;
}

// The whole content of the file at path, when it is there, no larger than limit and could be read; errno
// tells why not.
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path, std::uintmax_t limit) {
  std::error_code code;
  const std::uintmax_t size = std::filesystem::file_size(path, code);
  if (code || size > limit) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  errno = 0;
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

// The sidecar beside the file at path, read and checked; empty when there is none or it cannot be read.
// A file to be saved anew into a folder: its bytes and the unique file reserved for its copy there, or
// why not (failure.error set).
struct SourceCopy {
  std::vector<std::uint8_t> bytes;
  std::string target;
  PhotoSaveResult failure;
};

SourceCopy ReadSourceCopy(const std::string& sourcePath, const std::string& folder) {
  SourceCopy copy;
  const std::filesystem::path source(sourcePath);
  const PhotoFileType type = photoFileType(sourcePath);
  std::error_code code;
  if (type == PhotoFileType::None) {
    copy.failure = SaveFailure(sourcePath + " is neither a picture nor a movie");
    return copy;
  }
  if (!std::filesystem::is_regular_file(source, code)) {
    copy.failure = SaveFailure("the file to save is missing: " + sourcePath);
    return copy;
  }
  std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(sourcePath, UINTMAX_MAX);
  if (!bytes) {
    const int failure = errno;
    copy.failure =
        SaveFailure("the file to save cannot be read: " + sourcePath, PhotoLibrary::isTransientFileError(failure));
    return copy;
  }
  copy.bytes = std::move(*bytes);
  // A still keeps its name; a movie keeps its own extension, which the still names never take.
  const std::string extension = source.extension().string();
  const std::string name =
      type == PhotoFileType::Still
          ? PhotoLibrary::sanitizedFileName(source.filename().string())
          : PhotoLibrary::sanitizedFileName(source.stem().string(), extension.empty() ? "mov" : extension.substr(1));
  std::filesystem::create_directories(folder, code);
  copy.target = QVFileUtility::uniqueFilename(folder + "/" + name);
  if (copy.target.empty()) copy.failure = SaveFailure("no file can be made in " + folder);
  return copy;
}

std::optional<PhotoAdjustmentData> ReadSidecar(const std::string& path) {
  // Never more than the largest sidecar a writer makes.
  constexpr std::uintmax_t kLimit =
      PhotoAdjustmentSidecar::kMaximumDataBytes + 4 * PhotoAdjustmentSidecar::kMaximumTextBytes + 64;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(path + PhotoAdjustmentSidecar::kSuffix, kLimit);
  return bytes ? PhotoAdjustmentSidecar::decode(*bytes) : std::nullopt;
}

// The original an edited version's sidecar names, when the file is there; empty otherwise.
std::string OriginalOfEdit(const std::string& path) {
  const std::optional<PhotoAdjustmentData> own = ReadSidecar(path);
  if (!own || own->originalFileName.empty()) return {};
  const std::string named = (std::filesystem::path(path).parent_path() / own->originalFileName).string();
  std::error_code code;
  return named != path && std::filesystem::is_regular_file(named, code) ? named : std::string();
}

// Moves a file to the user's trash; true when it went (or was not there, for an optional file).
bool MoveToTrash(const std::string& path, bool optional) {
  std::error_code code;
  if (optional && !std::filesystem::exists(path, code)) return true;
  if (QFile::moveToTrash(QString::fromStdString(path))) return true;
  CLog::Format("Photo library: %s cannot be moved to the trash", path.c_str());
  return false;
}

}  // namespace

bool PhotoLibrary::isTransientFileError(int error) {
  switch (error) {
    case EINTR:
    case EAGAIN:
    case EBUSY:
    case EIO:
    case ENFILE:
    case EMFILE:
    case ENOMEM:
    case ETIMEDOUT:
    case ESTALE:
      return true;
    default:
      return false;
  }
}

void PhotoLibrary::setWriteFaultForTesting(WriteFault fault) {
  std::lock_guard lock(g_faultMutex);
  g_writeFault = std::move(fault);
}

std::optional<std::vector<PhotoAsset>> PhotoLibrary::indexSavedFiles(const std::vector<std::string>& paths,
                                                                     std::string& error) {
  PhotoIndexEdits edits;
  for (const std::string& path : paths) {
    std::optional<PhotoAsset> asset = PhotoLibraryScanner::readFile(path, m_configuration.metadataReader);
    if (!asset) {
      error = "the saved file cannot be read back";
      return std::nullopt;
    }
    asset->localIdentifier = PhotoLibraryScanner::makeIdentifier();
    asset->addedDate = PhotoLibraryScanner::nowMilliseconds();
    edits.inserted.push_back(*asset);
  }
  if (!m_index->apply(edits, &error)) return std::nullopt;
  PhotoLibraryChange change;
  for (const PhotoAsset& asset : edits.inserted) change.inserted.insert(asset.localIdentifier);
  std::weak_ptr<int> alive = m_alive;
  CMainQueue::Shared().Async([this, alive, folder = edits.inserted.front().folder, change] {
    if (alive.lock()) afterScan({folder}, change);
  });
  return edits.inserted;
}

std::string PhotoLibrary::writeEditedVersion(const std::string& originalPath, const std::vector<std::uint8_t>& bytes,
                                             const std::string& extension, PhotoAdjustmentData adjustment,
                                             PhotoSaveResult& result) {
  const std::filesystem::path source(originalPath);
  adjustment.originalFileName = source.filename().string();
  const std::optional<std::vector<std::uint8_t>> sidecar = PhotoAdjustmentSidecar::encode(adjustment);
  if (!sidecar) {
    result = SaveFailure("the adjustment data is too large");
    return {};
  }
  const std::string name = sanitizedFileName(source.stem().string() + " (edited)." + extension, extension);
  const std::string target = QVFileUtility::uniqueFilename((source.parent_path() / name).string());
  if (target.empty()) {
    result = SaveFailure("no file can be made beside " + originalPath);
    return {};
  }
  // Both files or neither: the edited picture is only kept once its sidecar is written.
  if (!WriteBytes(target, bytes, result) ||
      !WriteBytes(target + PhotoAdjustmentSidecar::kSuffix, *sidecar, result)) {
    std::error_code code;
    std::filesystem::remove(target, code);
    CLog::Format("Photo library: the edit of %s could not be saved (%s)", originalPath.c_str(), result.error.c_str());
    return {};
  }
  return target;
}

void PhotoLibrary::saveNewAsset(std::vector<std::uint8_t> bytes, std::string displayName, SaveCompletion completion) {
  auto request = StartSave(std::move(completion), m_configuration.requestTimeout);
  post([this, request, bytes = std::move(bytes), displayName = std::move(displayName)] {
    if (!m_index->isOpen()) {
      request->finish(SaveFailure("the library is not open"));
      return;
    }
    const std::string folder = applicationAlbumFolder();
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    // The name is reserved (an empty file made exclusively) and then replaced whole by the content.
    const std::string target = QVFileUtility::uniqueFilename(folder + "/" + sanitizedFileName(displayName));
    if (target.empty()) {
      request->finish(SaveFailure("no file can be made in " + folder));
      return;
    }
    PhotoSaveResult result;
    if (!WriteBytes(target, bytes, result)) {
      std::filesystem::remove(target, code);
      request->finish(std::move(result));
      return;
    }
    std::string error;
    const std::optional<std::vector<PhotoAsset>> saved = indexSavedFiles({target}, error);
    request->finish(saved ? PhotoSaveResult{true, saved->front(), {}, false, {}, {}} : SaveFailure(error, true));
  });
}

void PhotoLibrary::saveEditedVersion(const std::string& originalIdentifier, std::vector<std::uint8_t> bytes,
                                     std::string extension, PhotoAdjustmentData adjustment, SaveCompletion completion) {
  auto request = StartSave(std::move(completion), m_configuration.requestTimeout);
  post([this, request, originalIdentifier, bytes = std::move(bytes), extension = std::move(extension),
        adjustment = std::move(adjustment)]() mutable {
    const std::optional<PhotoAsset> original = m_index->asset(originalIdentifier);
    if (!original) {
      request->finish(SaveFailure("no such asset"));
      return;
    }
    PhotoSaveResult result;
    const std::string target = writeEditedVersion(original->path, bytes, extension, std::move(adjustment), result);
    if (target.empty()) {
      request->finish(std::move(result));
      return;
    }
    std::string error;
    const std::optional<std::vector<PhotoAsset>> saved = indexSavedFiles({target}, error);
    request->finish(saved ? PhotoSaveResult{true, saved->front(), {}, false, {}, {}} : SaveFailure(error, true));
  });
}

void PhotoLibrary::saveNewAssetFromFile(std::string sourcePath, std::optional<PhotoEditedContent> edited,
                                        SaveCompletion completion) {
  auto request = StartSave(std::move(completion), m_configuration.requestTimeout);
  post([this, request, sourcePath = std::move(sourcePath), edited = std::move(edited)]() mutable {
    if (!m_index->isOpen()) {
      request->finish(SaveFailure("the library is not open"));
      return;
    }
    std::error_code code;
    SourceCopy copy = ReadSourceCopy(sourcePath, applicationAlbumFolder());
    if (!copy.failure.error.empty()) {
      request->finish(std::move(copy.failure));
      return;
    }
    const std::string& target = copy.target;
    PhotoSaveResult result;
    std::vector<std::string> written;
    if (WriteBytes(target, copy.bytes, result)) written.push_back(target);
    if (!written.empty() && edited) {
      const std::string version =
          writeEditedVersion(target, edited->bytes, edited->extension, std::move(edited->adjustment), result);
      if (version.empty()) written.clear();
      else written.push_back(version);
    }
    std::string error;
    const std::optional<std::vector<PhotoAsset>> saved =
        written.empty() ? std::nullopt : indexSavedFiles(written, error);
    if (!saved) {
      // The files just made go again: a save tried anew makes them anew.
      std::filesystem::remove(target, code);
      if (written.size() > 1) {
        std::filesystem::remove(written[1], code);
        std::filesystem::remove(written[1] + PhotoAdjustmentSidecar::kSuffix, code);
      }
      request->finish(written.empty() ? std::move(result) : SaveFailure(error, true));
      return;
    }
    result = PhotoSaveResult{true, saved->front(), {}, false, {}, {}};
    if (saved->size() > 1) result.editedVersion = saved->back();
    request->finish(std::move(result));
  });
}

void PhotoLibrary::saveLivePhoto(std::string photoPath, std::string videoPath, SaveCompletion completion) {
  auto request = StartSave(std::move(completion), m_configuration.requestTimeout);
  post([this, request, photoPath = std::move(photoPath), videoPath = std::move(videoPath)] {
    if (!m_index->isOpen()) {
      request->finish(SaveFailure("the library is not open"));
      return;
    }
    if (photoFileType(photoPath) != PhotoFileType::Still || photoFileType(videoPath) != PhotoFileType::Movie) {
      request->finish(SaveFailure("a Live Photo is a still and a movie: " + photoPath + ", " + videoPath));
      return;
    }
    const std::string folder = applicationAlbumFolder();
    SourceCopy still = ReadSourceCopy(photoPath, folder);
    SourceCopy movie = still.failure.error.empty() ? ReadSourceCopy(videoPath, folder) : SourceCopy();
    PhotoSaveResult result = !still.failure.error.empty() ? std::move(still.failure) : std::move(movie.failure);
    std::vector<std::string> written;
    if (result.error.empty() && WriteBytes(still.target, still.bytes, result)) written.push_back(still.target);
    if (written.size() == 1 && WriteBytes(movie.target, movie.bytes, result)) written.push_back(movie.target);
    std::string error;
    const std::optional<std::vector<PhotoAsset>> saved =
        written.size() == 2 ? indexSavedFiles(written, error) : std::nullopt;
    if (!saved) {
      // Both or neither: whatever was made of the pair goes again, reservations included.
      std::error_code code;
      for (const std::string& made : {still.target, movie.target})
        if (!made.empty()) std::filesystem::remove(made, code);
      request->finish(written.size() == 2 ? SaveFailure(error, true) : std::move(result));
      return;
    }
    result = PhotoSaveResult{true, saved->front(), {}, false, {}, {}};
    result.pairedVideo = saved->back();
    request->finish(std::move(result));
  });
}

void PhotoLibrary::saveEditedLivePhoto(const std::string& originalIdentifier, std::string photoPath,
                                       std::string videoPath, PhotoAdjustmentData adjustment,
                                       SaveCompletion completion) {
  auto request = StartSave(std::move(completion), m_configuration.requestTimeout);
  post([this, request, originalIdentifier, photoPath = std::move(photoPath), videoPath = std::move(videoPath),
        adjustment = std::move(adjustment)]() mutable {
    if (!m_index->isOpen()) {
      request->finish(SaveFailure("the library is not open"));
      return;
    }
    const std::optional<PhotoAsset> original = m_index->asset(originalIdentifier);
    if (!original) {
      request->finish(SaveFailure("no such asset"));
      return;
    }
    if (photoFileType(photoPath) != PhotoFileType::Still || photoFileType(videoPath) != PhotoFileType::Movie) {
      request->finish(SaveFailure("a Live Photo is a still and a movie: " + photoPath + ", " + videoPath));
      return;
    }
    const std::filesystem::path source(original->path);
    adjustment.originalFileName = source.filename().string();
    const std::optional<std::vector<std::uint8_t>> sidecar = PhotoAdjustmentSidecar::encode(adjustment);
    if (!sidecar) {
      request->finish(SaveFailure("the adjustment data is too large"));
      return;
    }
    std::optional<std::vector<std::uint8_t>> still = ReadWhole(photoPath, UINTMAX_MAX);
    std::optional<std::vector<std::uint8_t>> movie = still ? ReadWhole(videoPath, UINTMAX_MAX) : std::nullopt;
    if (!still || !movie) {
      const int failure = errno;
      request->finish(SaveFailure("the edit to save cannot be read: " + (still ? videoPath : photoPath),
                                  isTransientFileError(failure)));
      return;
    }

    // The places, reserved beside the original: "<name> (edited).<still's extension>" and the movie of the
    // same stem, and the sidecar of the still.
    const std::string stillExtension = std::filesystem::path(photoPath).extension().string();
    const std::string movieExtension = std::filesystem::path(videoPath).extension().string();
    const std::string stillName = sanitizedFileName(source.stem().string() + " (edited)" + stillExtension,
                                                    stillExtension.empty() ? "jpg" : stillExtension.substr(1));
    const std::string stillTarget = QVFileUtility::uniqueFilename((source.parent_path() / stillName).string());
    const std::string movieTarget =
        stillTarget.empty() ? std::string()
                            : QVFileUtility::uniqueFilename(
                                  std::filesystem::path(stillTarget).replace_extension(movieExtension).string());
    std::error_code code;
    const auto release = [&] {
      for (const std::string& made : {stillTarget, movieTarget})
        if (!made.empty()) std::filesystem::remove(made, code);
    };
    if (stillTarget.empty() || movieTarget.empty()) {
      release();
      request->finish(SaveFailure("no file can be made beside " + original->path));
      return;
    }

    // Staged: all three written whole under their partial names before any takes its place.
    struct Staged {
      std::string target;
      const std::vector<std::uint8_t>* bytes;
      std::unique_ptr<QVAtomicFile> file;
    };
    std::vector<Staged> staged;
    staged.push_back({stillTarget, &*still, nullptr});
    staged.push_back({movieTarget, &*movie, nullptr});
    staged.push_back({stillTarget + PhotoAdjustmentSidecar::kSuffix, &*sidecar, nullptr});
    PhotoSaveResult result;
    bool written = true;
    for (Staged& file : staged) {
      int failure = WriteFaultFor(file.target);
      std::string error;
      if (failure == 0) {
        errno = 0;
        file.file = std::make_unique<QVAtomicFile>(file.target);
        if (file.file->write(file.bytes->data(), file.bytes->size()) && file.file->finish()) continue;
        failure = errno;
        error = file.file->error();
      } else {
        error = std::strerror(failure);
      }
      CLog::Format("Photo library: %s could not be written (%s)", file.target.c_str(), error.c_str());
      result = SaveFailure(error, isTransientFileError(failure));
      written = false;
      break;
    }
    // Moved into place, the sidecar last: only a whole pair is ever named an edit.
    std::size_t moved = 0;
    for (; written && moved < staged.size(); ++moved) {
      if (staged[moved].file->commit()) continue;
      result = SaveFailure(staged[moved].file->error());
      CLog::Format("Photo library: %s could not be moved into place (%s)", staged[moved].target.c_str(),
                   result.error.c_str());
      written = false;
    }
    std::string error;
    const std::optional<std::vector<PhotoAsset>> saved =
        written ? indexSavedFiles({stillTarget, movieTarget}, error) : std::nullopt;
    if (!saved) {
      // Nothing of the edit stays: the staged files go with their objects, the moved ones and the
      // reservations here.
      staged.clear();
      std::filesystem::remove(stillTarget + PhotoAdjustmentSidecar::kSuffix, code);
      release();
      CLog::Format("Photo library: the edit of %s could not be saved (%s)", original->path.c_str(),
                   written ? error.c_str() : result.error.c_str());
      request->finish(written ? SaveFailure(error, true) : std::move(result));
      return;
    }
    result = PhotoSaveResult{true, saved->front(), {}, false, {}, {}};
    result.pairedVideo = saved->back();
    request->finish(std::move(result));
  });
}

std::optional<PhotoAdjustmentData> PhotoLibrary::adjustmentData(const PhotoAsset& asset) const {
  return ReadSidecar(asset.path);
}

std::vector<std::string> PhotoLibrary::editedVersions(const PhotoAsset& asset) const {
  std::string original = OriginalOfEdit(asset.path);
  if (original.empty()) original = asset.path;
  const std::filesystem::path originalFile(original);
  const std::string originalName = originalFile.filename().string();
  const std::string_view suffix = PhotoAdjustmentSidecar::kSuffix;
  std::vector<std::string> versions;
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(originalFile.parent_path(), code)) {
    const std::string sidecar = entry.path().string();
    if (!sidecar.ends_with(suffix)) continue;
    const std::string version = sidecar.substr(0, sidecar.size() - suffix.size());
    if (version == original || !std::filesystem::is_regular_file(version, code)) continue;
    const std::optional<PhotoAdjustmentData> adjustment = ReadSidecar(version);
    if (adjustment && adjustment->originalFileName == originalName) versions.push_back(version);
  }
  std::sort(versions.begin(), versions.end());
  return versions;
}

void PhotoLibrary::revertToOriginal(const std::string& localIdentifier, SaveCompletion completion) {
  auto request = StartSave(std::move(completion), m_configuration.requestTimeout);
  std::weak_ptr<int> alive = m_alive;
  post([this, alive, request, localIdentifier] {
    const std::optional<PhotoAsset> asset = m_index->asset(localIdentifier);
    if (!asset) {
      request->finish(SaveFailure("no such asset"));
      return;
    }
    const std::vector<std::string> versions = editedVersions(*asset);
    if (versions.empty()) {
      request->finish(SaveFailure("the asset has no edit"));
      return;
    }
    const std::string ownOriginal = OriginalOfEdit(asset->path);
    const std::string original = ownOriginal.empty() ? asset->path : ownOriginal;
    bool trashed = true;
    std::size_t moved = 0;
    for (const std::string& version : versions) {
      if (!MoveToTrash(version, false)) {
        trashed = false;
        break;
      }
      ++moved;
      trashed = MoveToTrash(version + PhotoAdjustmentSidecar::kSuffix, true) && trashed;
    }
    if (moved > 0) {
      const PhotoScanResult scan =
          PhotoLibraryScanner::scan(*m_index, {asset->folder}, nullptr, {}, m_configuration.metadataReader);
      CMainQueue::Shared().Async([this, alive, scan] {
        if (alive.lock()) afterScan(scan.folders, PhotoLibraryChange{scan.inserted, scan.removed, scan.changed});
      });
    }
    const std::optional<PhotoAsset> reverted = m_index->assetAtPath(original);
    if (!trashed || !reverted) {
      request->finish(SaveFailure(trashed ? "the original is not in the library" : "the edit cannot be moved to the trash"));
      return;
    }
    request->finish(PhotoSaveResult{true, *reverted, {}, false, {}, {}});
  });
}

}  // namespace photos
