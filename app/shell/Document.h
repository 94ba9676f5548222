#pragma once

// A project document: the package on disk (a folder with the extension ".dabwork") and the project it
// holds. The package's layout:
//
//   Contents.dat              the project archive (DocumentProjectCoder)
//   QuickLook/Thumbnail.jpg   the preview thumbnail, JPEG at quality 90 without metadata
//   QuickLook/Preview.jpg     the preview image, JPEG at quality 90 without metadata
//
// Saving writes the whole package into a hidden sibling folder, flushes it to the disk, and only then
// swaps it with the old package in one atomic rename, so a save that fails, or a process killed while
// saving, leaves the previous package whole and readable (a leftover sibling from a killed save is removed
// by the next save of the same package). Opening reads only "Contents.dat"; the previews are for the
// desktop's file previews and are never read back.
//
// Errors are return values (with a message for the user) plus a single log line. Main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/DocumentProject.h"
#include "app/shell/DocumentProjectCoder.h"
#include "foundation/CImage.h"

class Document {
public:
  // The moments of a save, in order (for tests that stop a save halfway).
  enum class SaveStep : std::uint8_t {
    StagingCreated,      // the sibling folder exists, empty
    ContentsHalfWritten, // half of "Contents.dat" is on disk
    ContentsWritten,     // "Contents.dat" is complete
    PreviewsWritten,     // the previews are complete and everything is flushed
    Swapped,             // the new package is in place; the old one is not yet removed
  };

  // path: the package's folder, ending in ".dabwork".
  explicit Document(std::string path);

  const std::string& path() const { return m_path; }

  // The content.
  std::optional<DocumentProject> project;
  // Written with the package on save, never read back; an empty image is not written.
  QV::Foundation::CImage previewImage;
  QV::Foundation::CImage previewThumbnailImage;
  // The picture the desktop shows for the file; kept for the desktop bridge, not written by the package.
  QV::Foundation::CImage fileThumbnailImage;

  // Writes the package (above). False, with the reason in error, when the previous package (if any) was
  // left in place.
  bool save(std::string* error = nullptr);
  // Reads the package's project into `project`. False, with the reason in error and `project` empty, when
  // the package is missing, has no archive, or its archive is refused.
  bool load(const DocumentStateSchema& schema, std::string* error = nullptr);
  bool load(const DocumentStateSchema& schema, const DocumentProjectCoder::Limits& limits, std::string* error = nullptr);

  // Called at each step of a save; for tests.
  void setSaveObserverForTesting(std::function<void(SaveStep)> observer) { m_saveObserver = std::move(observer); }

  static constexpr const char* kExtension = ".dabwork";
  static constexpr const char* kContentsName = "Contents.dat";
  static constexpr const char* kQuickLookName = "QuickLook";
  static constexpr const char* kThumbnailName = "Thumbnail.jpg";
  static constexpr const char* kPreviewName = "Preview.jpg";

private:
  bool writeStaging(const std::string& staging, const QByteArray& contents, std::string& why);
  void step(SaveStep s) const {
    if (m_saveObserver) m_saveObserver(s);
  }

  std::string m_path;
  std::function<void(SaveStep)> m_saveObserver;
};
