#include "foundation/QVFileUtility.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "foundation/CLog.h"

namespace QV::Foundation {

namespace {

// Far more names than any run hands out; the bound keeps a folder full of leftovers from turning into an
// endless search.
constexpr int kMaximumIterations = 100000;

constexpr const char* kInstancePrefix = "process-";
constexpr const char* kLockName = ".lock";
// Earlier versions kept their temporary files ("Dabwork" and a name) loose in the user folder, with nothing
// to tell whether their instance still runs; such a file untouched for this long is a leftover.
constexpr const char* kLooseFilePrefix = "Dabwork";
constexpr std::time_t kLooseFileAge = 24 * 60 * 60;

// A folder of this process inside a user folder, with its lock held through fd.
struct SInstanceFolder {
  std::string path;
  int fd = -1;
};

// The instance folders this process made (one per user folder: tests point TMPDIR elsewhere), removed when
// the process ends normally.
struct SInstanceFolders {
  std::mutex mutex;
  std::map<std::string, SInstanceFolder, std::less<>> byUserFolder;
  ~SInstanceFolders() {
    for (auto& [user, folder] : byUserFolder) {
      std::error_code ignored;
      std::filesystem::remove_all(folder.path, ignored);
      ::close(folder.fd);
    }
  }
};

SInstanceFolders& InstanceFolders() {
  static SInstanceFolders folders;
  return folders;
}

struct SState {
  std::mutex mutex;
  bool initialized = false;
  std::set<std::string, std::less<>> fileNamesInUse;
  std::set<std::string, std::less<>> fileNamesPendingDelete;
};

SState& State() {
  static SState state;
  return state;
}

void EnsureInitializationLocked(SState& state) {
  if (state.initialized) return;
  state.fileNamesInUse.clear();
  state.fileNamesPendingDelete.clear();
  state.initialized = true;
}

void CheckAndValidateLocked(SState& state) {
  for (auto it = state.fileNamesPendingDelete.begin(); it != state.fileNamesPendingDelete.end();) {
    if (state.fileNamesInUse.contains(*it)) {
      ++it;
      continue;
    }
    ::unlink(it->c_str());  // a file that is already gone is fine
    it = state.fileNamesPendingDelete.erase(it);
  }
}

// The path without its extension, and the extension without its dot (empty when there is none). The
// extension is what follows the last dot of the last path component, a leading dot (a hidden file)
// excepted.
void SplitExtension(std::string_view path, std::string_view& base, std::string_view& extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= nameStart) {
    base = path;
    extension = {};
    return;
  }
  base = path.substr(0, dot);
  extension = path.substr(dot + 1);
}

std::string Candidate(std::string_view path, int iteration) {
  if (iteration == 0) return std::string(path);
  std::string_view base, extension;
  SplitExtension(path, base, extension);
  std::string candidate(base);
  candidate += std::to_string(iteration);
  candidate += '.';
  candidate += extension;
  return candidate;
}

std::string UniqueFilenameLocked(SState& state, std::string_view path, int iteration) {
  if (path.empty()) return {};
  if (iteration < 0) iteration = 0;
  for (int count = 0; count < kMaximumIterations; ++count, ++iteration) {
    const std::string candidate = Candidate(path, iteration);
    if (state.fileNamesInUse.contains(candidate) || state.fileNamesPendingDelete.contains(candidate)) continue;
    // A reservation stands for a new file: the mode other programs give new files (the kernel takes the
    // umask off), which a file written whole over it keeps.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno == EEXIST) continue;
    const int error = errno;
    CLog::Format("QVFileUtility: cannot create %s: %s", candidate.c_str(), std::strerror(error));
    return {};
  }
  CLog::Format("QVFileUtility: no free name for %.*s", static_cast<int>(path.size()), path.data());
  return {};
}

// Makes sure the folder is a folder of ours closed to others; a symbolic link is not followed.
bool ValidatePrivateFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    CLog::Format("QVFileUtility: refusing temporary folder %s: %s", folder.c_str(),
                 error == ELOOP ? "a symbolic link" : std::strerror(error));
    return false;
  }
  struct stat status {};
  bool good = ::fstat(fd, &status) == 0;
  if (good && !S_ISDIR(status.st_mode)) {
    CLog::Format("QVFileUtility: refusing temporary folder %s: not a folder", folder.c_str());
    good = false;
  }
  if (good && status.st_uid != ::geteuid()) {
    CLog::Format("QVFileUtility: refusing temporary folder %s: owned by another user", folder.c_str());
    good = false;
  }
  if (good && (status.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    const int error = errno;
    CLog::Format("QVFileUtility: cannot make temporary folder %s private: %s", folder.c_str(),
                 std::strerror(error));
    good = false;
  }
  ::close(fd);
  return good;
}

// Holds an exclusive lock on the user folder's lock file while it lives (blocking: the holders only make
// or sweep folders, which is quick).
class CUserFolderLock {
public:
  explicit CUserFolderLock(const std::string& userFolder) {
    const std::string path = userFolder + "/" + kLockName;
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
      const int error = errno;
      CLog::Format("QVFileUtility: cannot open %s: %s", path.c_str(), std::strerror(error));
      return;
    }
    while (::flock(m_fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      CLog::Format("QVFileUtility: cannot lock %s: %s", path.c_str(), std::strerror(error));
      ::close(m_fd);
      m_fd = -1;
      return;
    }
  }
  ~CUserFolderLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing lets the lock go
  }
  CUserFolderLock(const CUserFolderLock&) = delete;
  CUserFolderLock& operator=(const CUserFolderLock&) = delete;
  bool Held() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};

bool IsInstanceFolderName(const char* name) { return std::strncmp(name, kInstancePrefix, std::strlen(kInstancePrefix)) == 0; }

// With the user folder locked: removes every instance folder whose lock can be taken (its process ended),
// except the ones this process holds.
int SweepLocked(const std::string& userFolder) {
  DIR* directory = ::opendir(userFolder.c_str());
  if (directory == nullptr) return 0;
  std::vector<std::string> names;
  std::vector<std::string> loose;
  while (const dirent* entry = ::readdir(directory)) {
    if (IsInstanceFolderName(entry->d_name)) names.emplace_back(entry->d_name);
    else if (std::strncmp(entry->d_name, kLooseFilePrefix, std::strlen(kLooseFilePrefix)) == 0) loose.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  int removed = 0;
  for (const std::string& name : loose) {
    const std::string path = userFolder + "/" + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
    if (std::time(nullptr) - status.st_mtime < kLooseFileAge) continue;
    if (::unlink(path.c_str()) == 0) CLog::Format("QVFileUtility: removed %s, left by an earlier version", path.c_str());
  }
  for (const std::string& name : names) {
    const std::string folder = userFolder + "/" + name;
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) continue;
    const std::string lockPath = folder + "/" + kLockName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    // Held by a live instance (this one included: a second open file is refused the lock as well).
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    // A folder without its lock file was left half made: made folders get their lock file under the user
    // folder's lock, which this sweep holds.
    std::error_code code;
    std::filesystem::remove_all(folder, code);
    if (fd >= 0) ::close(fd);
    if (code) {
      CLog::Format("QVFileUtility: cannot remove %s, left by an instance that ended: %s", folder.c_str(),
                   code.message().c_str());
    } else {
      ++removed;
    }
  }
  return removed;
}

// This process's folder inside the user folder, made, locked and remembered on first use.
std::string InstanceFolder(const std::string& userFolder) {
  SInstanceFolders& folders = InstanceFolders();
  std::lock_guard lock(folders.mutex);
  if (const auto it = folders.byUserFolder.find(userFolder); it != folders.byUserFolder.end()) {
    struct stat status {};
    if (::lstat(it->second.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return it->second.path;
    // Taken away from under us (a cleaner of the temporary folder): made again.
    ::close(it->second.fd);
    folders.byUserFolder.erase(it);
  }
  CUserFolderLock userLock(userFolder);
  if (!userLock.Held()) return {};
  SweepLocked(userFolder);
  const std::string base = userFolder + "/" + kInstancePrefix + std::to_string(::getpid());
  for (int attempt = 0; attempt < kMaximumIterations; ++attempt) {
    const std::string folder = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    if (::mkdir(folder.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      const int error = errno;
      CLog::Format("QVFileUtility: cannot create temporary folder %s: %s", folder.c_str(), std::strerror(error));
      return {};
    }
    const std::string lockPath = folder + "/" + kLockName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      CLog::Format("QVFileUtility: cannot lock temporary folder %s: %s", folder.c_str(), std::strerror(error));
      if (fd >= 0) ::close(fd);
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
      return {};
    }
    folders.byUserFolder[userFolder] = SInstanceFolder{folder, fd};
    return folder;
  }
  CLog::Format("QVFileUtility: no free name for a temporary folder in %s", userFolder.c_str());
  return {};
}

}  // namespace

std::string QVFileUtility::temporaryDirectory() {
  const std::string user = userTemporaryDirectory();
  return user.empty() ? std::string() : InstanceFolder(user);
}

int QVFileUtility::removeFoldersOfEndedInstances() {
  const std::string user = userTemporaryDirectory();
  if (user.empty()) return 0;
  CUserFolderLock lock(user);
  return lock.Held() ? SweepLocked(user) : 0;
}

namespace {

// A new empty partial file beside target (see partialFilename); empty, with the reason in why, when none
// can be made.
std::string CreatePartialFile(std::string_view target, std::string& why) {
  const std::string path(target);
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    why = "no file name in " + path;
    return {};
  }
  static std::mutex mutex;
  static std::mt19937_64 random{std::random_device{}()};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    {
      std::lock_guard lock(mutex);
      for (int i = 0; i < 8; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    }
    const std::string candidate = (folder == "/" ? std::string() : folder) + "/." + name + "." + suffix + ".part";
    const int fd = QVFileUtility::createReplacementFile(candidate, path);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno == EEXIST) continue;
    const int error = errno;
    why = "cannot create " + candidate + ": " + std::strerror(error);
    return {};
  }
  why = "no free name beside " + path;
  return {};
}

}  // namespace

int QVFileUtility::createReplacementFile(const std::string& path, const std::string& target) {
  struct stat existing {};
  const bool found = ::stat(target.c_str(), &existing) == 0 && (S_ISREG(existing.st_mode) || S_ISDIR(existing.st_mode));
  // A new file: the mode other programs ask for, the kernel takes the umask off.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, found ? 0600 : 0666);
  if (fd < 0 || !found) return fd;
  // The target's group first, while only the owner may read the file, then its mode.
  struct stat created {};
  if (::fstat(fd, &created) == 0 && created.st_gid != existing.st_gid &&
      ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
    // Not a group this user may give: the file keeps the group new files get in the folder.
  }
  const mode_t mode = existing.st_mode & (S_ISDIR(existing.st_mode) ? mode_t(0666) : mode_t(0777));
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    CLog::Format("QVFileUtility: cannot give %s the mode %03o of %s: %s", path.c_str(), unsigned(mode), target.c_str(),
                 std::strerror(error));
  }
  return fd;
}

std::string QVFileUtility::partialFilename(std::string_view target) {
  std::string why;
  std::string partial = CreatePartialFile(target, why);
  if (partial.empty()) CLog::Format("QVFileUtility: %s", why.c_str());
  return partial;
}

std::string QVFileUtility::userTemporaryDirectory() {
  const char* environment = std::getenv("TMPDIR");
  std::string folder = environment != nullptr && environment[0] == '/' ? environment : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder += '/';
  folder += "dabwork-";
  folder += std::to_string(::geteuid());

  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    const int error = errno;
    CLog::Format("QVFileUtility: cannot create temporary folder %s: %s", folder.c_str(), std::strerror(error));
    return {};
  }
  if (!ValidatePrivateFolder(folder)) return {};
  return folder;
}

std::string QVFileUtility::temporaryPath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) {
    CLog::Format("QVFileUtility: unusable temporary file name \"%.*s\"", static_cast<int>(name.size()),
                 name.data());
    return {};
  }
  std::string folder = temporaryDirectory();
  if (folder.empty()) return {};
  folder += "/Dabwork";
  folder += name;
  return folder;
}

std::string QVFileUtility::uniqueFilename(std::string_view path) {
  if (path.empty()) return {};
  SState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureInitializationLocked(state);
  CheckAndValidateLocked(state);
  return UniqueFilenameLocked(state, path, 0);
}

std::string QVFileUtility::uniqueFilename(std::string_view path, int iteration) {
  SState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureInitializationLocked(state);
  return UniqueFilenameLocked(state, path, iteration);
}

void QVFileUtility::markUniqueFilename(std::string_view path, bool inUse) {
  if (path.empty()) return;
  SState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureInitializationLocked(state);
  if (inUse) {
    state.fileNamesInUse.emplace(path);
  } else if (auto it = state.fileNamesInUse.find(path); it != state.fileNamesInUse.end()) {
    state.fileNamesInUse.erase(it);
  }
  CheckAndValidateLocked(state);
}

void QVFileUtility::markUniqueFilenameForDelete(std::string_view path) {
  if (path.empty()) return;
  SState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureInitializationLocked(state);
  state.fileNamesPendingDelete.emplace(path);
  CheckAndValidateLocked(state);
}

void QVFileUtility::checkAndValidateFileNames() {
  SState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureInitializationLocked(state);
  CheckAndValidateLocked(state);
}

void QVFileUtility::ensureInitialization() {
  SState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureInitializationLocked(state);
}

bool QVFileUtility::writeFileAtomically(const std::string& target, const void* bytes, std::size_t size,
                                       std::string* error) {
  QVAtomicFile file(target);
  const bool written = file.isOpen() && file.write(bytes, size) && file.commit();
  if (!written && error != nullptr) *error = file.error();
  return written;
}

QVAtomicFile::QVAtomicFile(std::string target) : m_target(std::move(target)) {
  if (m_target.empty()) {
    fail("no file to write", 0);
    return;
  }
  std::string why;
  m_partial = CreatePartialFile(m_target, why);
  if (m_partial.empty()) {
    fail(why, 0);
    return;
  }
  m_descriptor = ::open(m_partial.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (m_descriptor < 0) {
    fail("cannot open " + m_partial, errno);
    ::unlink(m_partial.c_str());
    m_partial.clear();
  }
}

QVAtomicFile::~QVAtomicFile() { discard(); }

bool QVAtomicFile::fail(const std::string& what, int code) {
  m_error = code != 0 ? what + " (" + std::strerror(code) + ")" : what;
  return false;
}

bool QVAtomicFile::write(const void* bytes, std::size_t size) {
  if (!m_error.empty()) return false;
  if (m_descriptor < 0 || m_finished) return fail("cannot write " + m_target + ": the file is not open", 0);
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(m_descriptor, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return fail("cannot write " + m_partial, written < 0 ? errno : ENOSPC);
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool QVAtomicFile::finish() {
  if (!m_error.empty()) return false;
  if (m_finished) return true;
  if (m_descriptor < 0) return fail("cannot write " + m_target + ": the file is not open", 0);
  const bool flushed = ::fsync(m_descriptor) == 0;
  const int flushError = errno;
  const bool closed = ::close(m_descriptor) == 0;
  const int closeError = errno;
  m_descriptor = -1;
  if (!flushed) return fail("cannot flush " + m_partial, flushError);
  if (!closed) return fail("cannot close " + m_partial, closeError);
  m_finished = true;
  return true;
}

bool QVAtomicFile::commit() {
  if (!finish()) return false;
  if (::rename(m_partial.c_str(), m_target.c_str()) != 0) return fail("cannot move the file into place at " + m_target, errno);
  m_partial.clear();
  return true;
}

void QVAtomicFile::discard() {
  if (m_descriptor >= 0) ::close(m_descriptor);
  m_descriptor = -1;
  if (!m_partial.empty()) ::unlink(m_partial.c_str());
  m_partial.clear();
}

// --- Names from outside ---

namespace {

// Code points that draw nothing but change how a name reads: the format characters (soft hyphen,
// zero-width characters, the bidirectional marks, embeddings, overrides and isolates, the byte-order
// mark, interlinear annotations, tags) and the replacement character that stands for bad bytes.
bool IsInvisibleCodePoint(char32_t c) {
  return c == 0xAD || (c >= 0x600 && c <= 0x605) || c == 0x61C || c == 0x6DD || c == 0x70F || c == 0x180E ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
         c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFD) || (c >= 0xE0000 && c <= 0xE007F);
}

// The code point of the UTF-8 sequence at text[at] and its length; length 0 for a byte that starts no
// well-formed sequence (overlong forms and surrogates included).
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) return {first, 1};
  std::size_t length = first >= 0xF0 && first <= 0xF4 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
  if (length == 0 || first > 0xF4 || at + length > text.size()) return {0, 0};
  char32_t c = first & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

}  // namespace

std::string QVFileUtility::safeFileName(std::string_view suggested, std::size_t maximumBytes) {
  const std::size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    const auto [c, length] = DecodeUtf8(suggested, at);
    if (length == 0) {
      ++at;
      continue;
    }
    const std::string_view sequence = suggested.substr(at, length);
    at += length;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || IsInvisibleCodePoint(c)) continue;
    if (c < 0x80 && std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) name += '_';
    else name += sequence;
  }
  const auto blankOrDot = [](char c) { return c == '.' || c == ' ' || c == '\t'; };
  std::size_t begin = 0;
  while (begin < name.size() && blankOrDot(name[begin])) ++begin;
  std::size_t end = name.size();
  while (end > begin && blankOrDot(name[end - 1])) --end;
  name = name.substr(begin, end - begin);
  if (name.size() <= maximumBytes) return name;
  // Too long: the stem is cut between characters (never before a continuation byte 10xxxxxx) and a short
  // extension is kept.
  const std::size_t dot = name.rfind('.');
  std::string extension = dot != std::string::npos && dot > 0 && name.size() - dot <= 10 ? name.substr(dot) : std::string();
  if (extension.size() >= maximumBytes) extension.clear();
  std::size_t keep = maximumBytes - extension.size();
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  name.erase(keep);
  while (!name.empty() && blankOrDot(name.back())) name.pop_back();
  return name.empty() ? std::string() : name + extension;
}

}  // namespace QV::Foundation
