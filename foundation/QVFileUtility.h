#pragma once

// Output paths for the movie writers and the movie export: a path that no other part of the program is
// using or about to delete, and deletion of given-up files once nobody holds them.
//
// A path is reserved when it is handed out: its file is created empty and exclusively (O_EXCL), with the
// mode other programs give new files (0666 less the umask), so two callers, or another process, never get
// the same one, and a name that already exists on disk is skipped like a name in use. The holder
// overwrites the empty file (open it for writing with truncation, not exclusively) or replaces it whole
// (QVAtomicFile, which keeps its mode: that of a new file). Temporary outputs belong in this process's own temporary folder (`temporaryPath`), whose
// file names all begin with "Dabwork".
//
// Each running instance has a folder of its own inside the user's private folder, so that two instances
// never share a temporary name and what an instance leaves behind can be told from what a live one is
// using. The folder holds a lock file that the instance keeps locked (flock) while it runs; the kernel lets
// the lock go when the process ends, however it ends, so a folder whose lock can be taken belongs to no
// live instance (a process number alone could have been given to another process since). Making a folder
// and sweeping the folders of ended instances both happen under a lock on the user's folder, so a sweep
// never sees a folder between its making and its locking.
//
// Paths are plain strings; an empty path stands for no path. The bookkeeping is process-wide and locked,
// so the operations may be called from any thread.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace QV::Foundation {

class QVFileUtility {
public:
  // The user's private folder for temporary files: "dabwork-<uid>" in $TMPDIR (when that is an absolute
  // path) or in /tmp, created with mode 0700. A folder found there that is not a folder (a symbolic link
  // included) or not ours is refused; a folder of ours open to others is closed to mode 0700. Empty, with
  // a log line, when there is no usable folder.
  static std::string userTemporaryDirectory();
  // This process's own folder inside it: "process-<pid>" (or "process-<pid>-<n>" when that name is taken),
  // mode 0700, made and locked on first use, when the folders of ended instances are removed first. At the
  // process's normal end the folder is removed; after a crash or a kill the next instance removes it.
  // Empty, with a log line, when there is no usable folder.
  static std::string temporaryDirectory();
  // temporaryDirectory() + "/Dabwork" + name, e.g. ".../DabworkEdit.mov". Empty, with a log line, when the
  // folder is unusable or the name is empty or holds a '/'. Hand the result to uniqueFilename.
  static std::string temporaryPath(std::string_view name);

  // Removes, from the user's private folder, the folders of instances that no longer run (their lock can
  // be taken) and answers how many it removed. A live instance's folder is never touched. Temporary files
  // that earlier versions left loose in that folder go too once a day old. Called at start;
  // temporaryDirectory does it too when it first makes the folder.
  static int removeFoldersOfEndedInstances();

  // A new empty file beside target, for writing target's next content whole before renaming it over the
  // target: "<folder>/.<name>.<random>.part", created exclusively with the mode target is to have
  // (createReplacementFile), which the rename keeps. Empty, with a log line, when none can be created
  // there.
  static std::string partialFilename(std::string_view target);

  // Creates path, a new file that is to take target's place whole (written, flushed, then renamed over
  // target), exclusively (O_EXCL; a symbolic link at path is not followed) and open for writing, with
  // the mode that target is to have:
  // - target is a file (a symbolic link is followed to it): its permission bits (rwx of owner, group
  //   and others; set-user-ID, set-group-ID and sticky bits are not carried over) and its group, where
  //   the system lets this user give the new file that group (a refusal is ignored: the new file keeps
  //   the group new files get there);
  // - target is a folder (a project package of an earlier version): its read and write bits, and its
  //   group as for a file;
  // - otherwise (no target yet, or one that cannot be looked at): the mode other programs give new
  //   files, 0666 less the umask.
  // When a mode is taken over, the file is made readable and writable by its owner only and gets its
  // group before its mode, so it is never open to more people than the target is; a mode the file system
  // refuses (a FAT drive) leaves it at that, with a log line. Answers the descriptor (close-on-exec), or
  // -1 with errno set.
  static int createReplacementFile(const std::string& path, const std::string& target);

  // A reserved path for the path asked for: the path itself or, when that is taken, the first free of
  // "<path without extension>1.<extension>", "...2.<extension>", and so on. Files pending deletion that
  // nobody uses are deleted first, so a writer that gave its previous file up usually gets its base name
  // back. The path is not marked in use. Empty for an empty path, and empty with a log line when no file
  // can be created there (a missing folder, no permission).
  static std::string uniqueFilename(std::string_view path);
  // The same search starting at the given iteration (0 stands for the path itself), without deleting
  // pending files first.
  static std::string uniqueFilename(std::string_view path, int iteration);

  // Declares a path in use (true) or no longer in use (false); then deletes the files pending deletion that
  // nobody uses. An empty path is ignored.
  static void markUniqueFilename(std::string_view path, bool inUse);
  // Gives a path up: its file is deleted as soon as the path is not in use (at once when it is not). An
  // empty path is ignored.
  static void markUniqueFilenameForDelete(std::string_view path);

  // Deletes the file of every path pending deletion that is not in use (a failure, such as a missing file,
  // is ignored) and forgets the path.
  static void checkAndValidateFileNames();
  // Creates the bookkeeping on first use.
  static void ensureInitialization();

  // Writes size bytes as the whole new content of target (QVAtomicFile; see there). False, with the reason
  // in *error, when it could not; the file at target is then as it was. The caller logs what it failed at.
  static bool writeFileAtomically(const std::string& target, const void* bytes, std::size_t size,
                                  std::string* error = nullptr);

  // A name that came from outside (a dropped item's suggested name, a picture's display name) made safe
  // to be one component of a path: only its last component ('/' or '\\'); without control and
  // invisible formatting characters (which can disguise an extension) or bytes that are not UTF-8; the
  // characters other systems refuse in names (:*?"<>|) as '_'; no leading dots or blanks (no hidden
  // files, no ".."), no trailing dots or blanks; at most maximumBytes long, cut between characters and
  // keeping a short extension. Empty when nothing is left: the caller names the file itself then.
  static std::string safeFileName(std::string_view suggested, std::size_t maximumBytes);

  // What follows the last dot of the path's last component, in ASCII lower case ("jpg" for ".../A.JPG");
  // empty when that component has no dot. Inline, so that the readers that only ask this need none of
  // the bookkeeping above.
  static std::string lowercaseExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
  }
};

// A file's next content, written whole before it takes the file's place: the bytes go into a partial file
// beside the target (partialFilename: never a file another writer holds), are flushed to the disk (fsync)
// and the partial file is then renamed over the target, so a reader, a crash or a full disk leaves the old
// file or the new one and never half of one. The partial file is made with the mode the target is to have
// (createReplacementFile: a file written over keeps its mode and, where allowed, its group; a new one
// gets 0666 less the umask), and the rename keeps it. A caller may change the partial file's mode before
// the commit (a private cache file does).
//
// Writing and committing may happen on different threads (one at a time): a writer can fill the file on a
// worker and let the main thread decide whether it replaces the target. Discarding, or destroying the
// object before a commit, removes the partial file and leaves the target alone. Errors are return values
// with a reason and no log line (the caller knows what it was writing); the first failed write makes every
// later write and the commit fail.
class QVAtomicFile {
public:
  // Makes the partial file beside target; isOpen() tells whether that worked.
  explicit QVAtomicFile(std::string target);
  ~QVAtomicFile();
  QVAtomicFile(const QVAtomicFile&) = delete;
  QVAtomicFile& operator=(const QVAtomicFile&) = delete;

  bool isOpen() const { return m_descriptor >= 0; }
  const std::string& target() const { return m_target; }
  // The partial file's path (empty when none could be made or once committed or discarded).
  const std::string& partialPath() const { return m_partial; }
  // Why the last operation failed (empty while all went well).
  const std::string& error() const { return m_error; }

  // Appends bytes to the partial file.
  bool write(const void* bytes, std::size_t size);
  // Flushes the partial file to the disk and closes it; the content is then final. commit does it too.
  bool finish();
  // Finishes the file and renames it over the target.
  bool commit();
  // Gives the partial file up; the target is left alone.
  void discard();

private:
  bool fail(const std::string& what, int code);

  std::string m_target;
  std::string m_partial;
  std::string m_error;
  int m_descriptor = -1;
  bool m_finished = false;
};

}  // namespace QV::Foundation
