#pragma once

// Brings the index in step with the library's folders: walks them, reads only the files that are new or whose
// size or time changed, drops the rows of files that are gone, and pairs stills with movies into Live
// Photos. Renamed or moved files keep their identifier. Nothing on disk is written, moved or deleted.
//
// Runs on the library's worker thread (never the main thread): header reads of thousands of files take
// seconds.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/photos/PhotoAsset.h"
#include "platform/photos/PhotoLibraryIndex.h"

namespace photos {

struct PhotoScanResult {
  bool cancelled = false;
  bool written = true;   // false when the index refused the edits (error says why)
  std::string error;
  // What the scan did, by local identifier.
  std::unordered_set<std::string> inserted;
  std::unordered_set<std::string> removed;
  std::unordered_set<std::string> changed;   // re-read, renamed or moved
  // The folders of the assets inserted or changed (a file may still be being written there).
  std::unordered_set<std::string> touchedFolders;
  // Every folder found under the roots that still exist (the roots included), for watching.
  std::vector<std::string> folders;
  bool anyChange() const { return !inserted.empty() || !removed.empty() || !changed.empty(); }
};

class PhotoLibraryScanner {
public:
  // Called now and then with the assets looked at so far and the number found.
  using Progress = std::function<void(std::size_t done, std::size_t total)>;

  // Scans the folders below roots (all of them, recursively) against the index rows under the same roots,
  // and writes the differences in one transaction. Cancelling (the flag set from any thread) stops before
  // anything is written.
  // Every file read is also given to reader when there is one: the facts it gives replace those of the header.
  static PhotoScanResult scan(PhotoLibraryIndex& index, const std::vector<std::string>& roots,
                              const std::atomic<bool>* cancelled = nullptr, const Progress& progress = {},
                              const PhotoMetadataReader& reader = {});

  // The record of one still or movie file as the index keeps it (no identifier or added date yet); empty
  // when the file cannot be looked at (gone, not a regular file). Reads only the file's header, and what
  // reader (when given) says of the file's metadata.
  static std::optional<PhotoAsset> readFile(const std::string& path, const PhotoMetadataReader& reader = {});

  // The time of day in milliseconds since 1970 (UTC), as the index keeps dates.
  static std::int64_t nowMilliseconds();
  // A new random local identifier.
  static std::string makeIdentifier();
};

}  // namespace photos
