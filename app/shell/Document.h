#pragma once

// A project document: the project file on disk (".dabwork") and the project it holds. A project file is
// one ZIP container (ZipContainer) holding the package's layout, every entry stored uncompressed:
//
//   Contents.dat              the project archive (DocumentProjectCoder)
//   QuickLook/Thumbnail.jpg   the preview thumbnail, JPEG at quality 90 without metadata
//   QuickLook/Preview.jpg     the preview image, JPEG at quality 90 without metadata
//
// Saving writes the whole container into a hidden temporary file beside the project,
// ".<project file name>.saving-<process number>", flushes it to the disk, and only then renames it over
// the project, so a save that fails, or a process killed while saving, leaves the previous project whole
// and readable. The temporary file is made with the mode the project is to have
// (QVFileUtility::createReplacementFile): a project saved over keeps its permission bits and, where the
// user may give it, its group (a refused group is ignored); a folder package lends its read and write
// bits; a new project gets 0666 less the umask. A project that earlier versions saved as a folder of the
// same layout still opens, and saving it replaces the folder by a project file in one atomic exchange
// (where the file system has none, in two renames: the old folder is parked under the temporary name
// plus ".previous" between them). Opening reads only "Contents.dat", within the archive's size limit and
// its start first (an archive that cannot be a project is refused before the rest is inflated); the
// previews are for file managers and are never read back.
//
// What a killed save leaves (its temporary file, or a parked old folder) is removed by
// removeAbandonedStagings: at every save, for the folder saved into, and at program start for the folders
// where projects are kept (ProjectController::removeAbandonedSavesAtStart). It removes only names of that
// exact pattern, of this user, whose process has ended; another running instance's files, and those of
// this process's saves still running, are left alone.
//
// Errors are return values (with a message for the user) plus a single log line. Any thread, one document
// at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/DocumentProject.h"
#include "app/shell/DocumentProjectCoder.h"
#include "app/shell/ProjectPackageLayout.h"
#include "foundation/CImage.h"

class Document {
public:
  // The moments of a save, in order (for tests that stop a save halfway).
  enum class SaveStep : std::uint8_t {
    StagingCreated,      // the temporary file exists, empty
    ContentsHalfWritten, // half of "Contents.dat" is on disk
    ContentsWritten,     // "Contents.dat" is complete
    PreviewsWritten,     // the previews and the directory are complete and everything is flushed
    Swapped,             // the new project is in place; an old folder package is not yet removed
  };

  // path: the project file, ending in ".dabwork".
  explicit Document(std::string path);

  const std::string& path() const { return m_path; }

  // The content.
  std::optional<DocumentProject> project;
  // Written with the package on save, never read back; an empty image is not written.
  QV::Foundation::CImage previewImage;
  QV::Foundation::CImage previewThumbnailImage;
  // The picture the desktop shows for the file; kept for the desktop bridge, not written by the package.
  QV::Foundation::CImage fileThumbnailImage;

  // Writes the project file (above). False, with the reason in error, when the previous project (if any)
  // was left in place.
  bool save(std::string* error = nullptr);
  // Reads the project into `project`, from a project file or a folder package. False, with the reason in
  // error and `project` empty, when it is missing, is neither, has no archive, or a part is refused.
  bool load(const DocumentStateSchema& schema, std::string* error = nullptr);
  bool load(const DocumentStateSchema& schema, const DocumentProjectCoder::Limits& limits, std::string* error = nullptr);

  // Whether path is a project: a project file (a ZIP container holding "Contents.dat") or a folder package
  // of an earlier version (a folder holding one). Only the container's directory is read.
  static bool isProject(const std::string& path);

  // Removes from folder what saves killed part way left there: the entries named
  // ".<name>.dabwork.saving-<pid>" or the same plus ".previous" (a file, or a folder package parked by a
  // two-step replacement) that belong to this user and whose process has ended (kill(pid, 0) says there is
  // none). Left alone: a process that runs (another instance, or a process that took the number since:
  // the number alone cannot tell, so a file of a live number is never removed), this process's own while
  // a save of it writes that name (one of its number that none writes is a killed earlier process's), and
  // a pair whose project is missing while its ".previous" entry exists (a replacement cut off between its
  // renames: they are the project's only copies). Lists only that folder, with a log line per entry
  // removed; answers how many went. Any thread.
  static int removeAbandonedStagings(const std::string& folder);

  // Called at each step of a save; for tests.
  void setSaveObserverForTesting(std::function<void(SaveStep)> observer) { m_saveObserver = std::move(observer); }

  static constexpr const char* kExtension = ProjectPackageLayout::kExtension;
  static constexpr const char* kContentsName = ProjectPackageLayout::kContentsName;
  static constexpr const char* kQuickLookName = ProjectPackageLayout::kQuickLookName;
  static constexpr const char* kThumbnailName = ProjectPackageLayout::kThumbnailName;
  static constexpr const char* kPreviewName = ProjectPackageLayout::kPreviewName;

private:
  bool writeStaging(const std::string& staging, const QByteArray& contents, std::string& why);
  bool loadFolder(const DocumentProjectCoder::Limits& limits, QByteArray& contents, std::string& why) const;
  bool loadFile(const DocumentProjectCoder::Limits& limits, QByteArray& contents, std::string& why) const;
  void step(SaveStep s) const {
    if (m_saveObserver) m_saveObserver(s);
  }

  std::string m_path;
  std::function<void(SaveStep)> m_saveObserver;
};
