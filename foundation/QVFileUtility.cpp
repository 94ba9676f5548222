#include "foundation/QVFileUtility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "foundation/CLog.h"

namespace QV::Foundation {

namespace {

// Far more names than any run hands out; the bound keeps a folder full of leftovers from turning into an
// endless search.
constexpr int kMaximumIterations = 100000;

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
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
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

}  // namespace

std::string QVFileUtility::temporaryDirectory() {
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

}  // namespace QV::Foundation
