#include "app/shell/Document.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/media/ImageEncoder.h"
#include "app/shell/ZipContainer.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

namespace fs = std::filesystem;
using QV::Foundation::CLog;

namespace document {

std::string systemError(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

bool syncFolder(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return why = systemError("cannot open " + path), false;
  const bool ok = ::fsync(fd) == 0;
  if (!ok) why = systemError("cannot flush " + path);
  ::close(fd);
  return ok;
}

// The preview as JPEG bytes; none for an empty image.
bool jpegBytes(const QV::Foundation::CImage& image, const char* name, std::vector<std::uint8_t>& jpeg, std::string& why) {
  jpeg.clear();
  if (image.Empty()) return true;
  ImageEncoder::Options options;
  options.quality = 90;
  options.embedColorProfile = false;
  jpeg = ImageEncoder::encode(image, ImageFileFormat::JPEG, options, &why);
  if (jpeg.empty()) return why = std::string("cannot make ") + name + ": " + why, false;
  return true;
}

// Makes bytes size bytes long for a reader to fill; nullptr when there is not the memory.
void* roomFor(QByteArray& bytes, std::size_t size) {
  try {
    bytes = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return bytes.data();
}

// A save's temporary file is ".<project file name>.saving-<process number>"; a two-step replacement
// (below) parks the old folder package under that name plus ".previous".
constexpr std::string_view kStagingMark = ".saving-";
constexpr std::string_view kPreviousSuffix = ".previous";

std::string stagingName(const std::string& projectName, pid_t pid) {
  return "." + projectName + std::string(kStagingMark) + std::to_string(pid);
}

// The temporary files that saves of this process are writing, by name (without a folder: a name of this
// process found in any folder is left alone while a save of that name runs).
struct ActiveStagings {
  std::mutex mutex;
  std::multiset<std::string> names;
};

ActiveStagings& activeStagings() {
  static ActiveStagings* stagings = new ActiveStagings;  // never destroyed: saves may run at exit
  return *stagings;
}

// Marks a temporary file name as written by a save of this process while it lives.
class ActiveStaging {
public:
  explicit ActiveStaging(std::string name) : m_name(std::move(name)) {
    std::lock_guard lock(activeStagings().mutex);
    activeStagings().names.insert(m_name);
  }
  ~ActiveStaging() {
    std::lock_guard lock(activeStagings().mutex);
    const auto it = activeStagings().names.find(m_name);
    if (it != activeStagings().names.end()) activeStagings().names.erase(it);
  }
  ActiveStaging(const ActiveStaging&) = delete;
  ActiveStaging& operator=(const ActiveStaging&) = delete;

private:
  std::string m_name;
};

bool isActive(const std::string& name) {
  std::lock_guard lock(activeStagings().mutex);
  return activeStagings().names.count(name) != 0;
}

// A temporary file's name taken apart: "." PROJECT ".saving-" PID, or the same with ".previous".
struct StagingName {
  std::string project;  // the project file's name
  pid_t pid = 0;
};

// The parts of name when it is a save's temporary file: of a project file named "<something>.dabwork",
// or named alsoProject; nothing for any other name.
std::optional<StagingName> parseStagingName(std::string_view name, std::string_view alsoProject) {
  if (name.size() < 2 || name.front() != '.') return std::nullopt;
  if (name.ends_with(kPreviousSuffix)) name.remove_suffix(kPreviousSuffix.size());
  const std::size_t mark = name.rfind(kStagingMark);
  if (mark == std::string_view::npos || mark < 2) return std::nullopt;
  const std::string_view project = name.substr(1, mark - 1);
  const std::string_view number = name.substr(mark + kStagingMark.size());
  // Written by std::to_string: decimal digits without a leading zero.
  if (number.empty() || number.size() > 10 || number.front() == '0') return std::nullopt;
  long long pid = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  if (pid > INT_MAX) return std::nullopt;
  const std::string_view extension = Document::kExtension;
  const bool projectFile = project.size() > extension.size() && project.ends_with(extension);
  if (!projectFile && (alsoProject.empty() || project != alsoProject)) return std::nullopt;
  return StagingName{std::string(project), static_cast<pid_t>(pid)};
}

// Whether the process may still run: it does, or it is another user's (the kernel does not say).
bool processMayRun(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Removes from the folder the temporary files (and the folders of earlier versions parked under their
// names) that saves left behind when their process ended; see Document::removeAbandonedStagings.
int removeAbandonedStagings(const fs::path& folder, const std::string& alsoProject) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return 0;
  std::vector<std::pair<std::string, StagingName>> found;
  while (const dirent* entry = ::readdir(directory)) {
    if (std::optional<StagingName> parsed = parseStagingName(entry->d_name, alsoProject)) {
      found.emplace_back(entry->d_name, std::move(*parsed));
    }
  }
  ::closedir(directory);
  int removed = 0;
  for (const auto& [name, staging] : found) {
    const fs::path path = folder / name;
    struct stat info {};
    // Only this user's own files.
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid()) continue;
    const std::string base = stagingName(staging.project, staging.pid);
    // This process's own are left while a save of it writes that name; another process's while it runs.
    if (staging.pid == ::getpid() ? isActive(base) : processMayRun(staging.pid)) continue;
    // A two-step replacement cut off between its renames: the project's own name is free, the old package
    // is parked under the ".previous" name and the new file may be under the temporary name. Those are
    // the project's only copies: they stay.
    struct stat other {};
    if (::lstat((folder / staging.project).c_str(), &other) != 0 &&
        ::lstat((folder / (base + std::string(kPreviousSuffix))).c_str(), &other) == 0) {
      CLog::Format("Document: leaving %s: %s is missing, and this is what a cut-off save left of it",
                   path.c_str(), staging.project.c_str());
      continue;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) {
      CLog::Format("Document: cannot remove %s, left by a save that ended: %s", path.c_str(), ec.message().c_str());
    } else {
      CLog::Format("Document: removed %s, left by a save that ended", path.c_str());
      ++removed;
    }
  }
  return removed;
}

// For file systems without an atomic exchange: the old folder package steps aside under the staging
// name's "previous" twin, the new file takes its name, and the staging name then holds the old package,
// as after an exchange. Between the two renames the project's name is briefly free; the old package is
// whole beside it.
bool replaceInTwoSteps(const std::string& staging, const std::string& target, std::string& why) {
  if (errno != EINVAL && errno != ENOSYS) return why = systemError("cannot move the new project into place"), false;
  CLog::Format("Document: no atomic exchange for %s; replacing in two steps", target.c_str());
  const std::string aside = staging + ".previous";
  std::error_code ec;
  fs::remove_all(aside, ec);
  if (::rename(target.c_str(), aside.c_str()) != 0) return why = systemError("cannot move the old package aside"), false;
  if (::rename(staging.c_str(), target.c_str()) != 0) {
    why = systemError("cannot move the new project into place");
    if (::rename(aside.c_str(), target.c_str()) != 0) why += "; the previous package is at " + aside;
    return false;
  }
  if (::rename(aside.c_str(), staging.c_str()) != 0) fs::remove_all(aside, ec);
  return true;
}

}  // namespace document

Document::Document(std::string path) : m_path(std::move(path)) {
  while (m_path.size() > 1 && m_path.back() == '/') m_path.pop_back();
}

bool Document::writeStaging(const std::string& staging, const QByteArray& contents, std::string& why) {
  std::vector<std::uint8_t> thumbnail, preview;
  if (!document::jpegBytes(previewThumbnailImage, kThumbnailName, thumbnail, why) || !document::jpegBytes(previewImage, kPreviewName, preview, why)) {
    return false;
  }
  // With the mode the project is to have: the one saved over's (and its group, where allowed), else 0666
  // less the umask.
  const int fd = QV::Foundation::QVFileUtility::createReplacementFile(staging, m_path);
  if (fd < 0) return why = document::systemError("cannot create " + staging), false;
  step(SaveStep::StagingCreated);
  std::string writeError;
  ZipWriter zip([fd, &staging, &writeError](const void* data, std::size_t size) {
    const char* from = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = ::write(fd, from, std::min<std::size_t>(size, std::size_t(1) << 24));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        writeError = document::systemError("cannot write " + staging);
        return false;
      }
      from += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  });
  auto failed = [&](const std::string& reason) {
    why = writeError.empty() ? reason : writeError;
    ::close(fd);
    return false;
  };
  std::string reason;
  if (!zip.add(kContentsName, contents.constData(), static_cast<std::size_t>(contents.size()), &reason,
               [this] { step(SaveStep::ContentsHalfWritten); })) {
    return failed(reason);
  }
  step(SaveStep::ContentsWritten);
  if ((!thumbnail.empty() && !zip.add(ProjectPackageLayout::kThumbnailPath, thumbnail.data(), thumbnail.size(), &reason)) ||
      (!preview.empty() && !zip.add(ProjectPackageLayout::kPreviewPath, preview.data(), preview.size(), &reason)) ||
      !zip.finish(&reason)) {
    return failed(reason);
  }
  if (::fsync(fd) != 0) return failed(document::systemError("cannot flush " + staging));
  if (::close(fd) != 0) return why = document::systemError("cannot close " + staging), false;
  step(SaveStep::PreviewsWritten);
  return true;
}

bool Document::save(std::string* error) {
  auto failed = [&](const std::string& why) {
    CLog::Format("Document: cannot save %s: %s", m_path.c_str(), why.c_str());
    if (error) *error = "The project could not be saved: " + why + ".";
    return false;
  };
  if (!project) return failed("there is no project");
  const fs::path target(m_path);
  struct stat existing {};
  const bool replacing = ::lstat(m_path.c_str(), &existing) == 0;
  // A folder is replaced only when it is a project of an earlier version.
  const bool replacingFolder = replacing && S_ISDIR(existing.st_mode);
  if (replacingFolder && !fs::exists(target / kContentsName)) return failed("a folder that is not a project is in the way");
  std::string why;
  const QByteArray contents = DocumentProjectCoder::encode(*project, &why);
  if (contents.isEmpty()) return failed(why);

  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  // What saves killed part way left in the folder goes first, this project's whatever its name.
  document::removeAbandonedStagings(parent, name);
  const std::string stagingName = document::stagingName(name, ::getpid());
  const document::ActiveStaging active(stagingName);
  const std::string staging = (parent / stagingName).string();
  std::error_code ec;
  fs::remove_all(staging, ec);

  if (!writeStaging(staging, contents, why)) {
    fs::remove_all(staging, ec);
    return failed(why);
  }
  if (replacingFolder) {
    // One atomic exchange: at every moment the project's name holds either the old package or the new file.
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) != 0 &&
        !document::replaceInTwoSteps(staging, m_path, why)) {
      fs::remove_all(staging, ec);
      return failed(why);
    }
  } else if (::rename(staging.c_str(), m_path.c_str()) != 0) {
    // Replacing a file is one atomic rename.
    why = document::systemError("cannot move the new project into place");
    fs::remove_all(staging, ec);
    return failed(why);
  }
  if (!document::syncFolder(parent.string(), why)) CLog::Format("Document: %s", why.c_str());
  step(SaveStep::Swapped);
  if (replacingFolder) {
    // The temporary name now holds the earlier version's folder.
    fs::remove_all(staging, ec);
    if (ec) CLog::Format("Document: cannot remove the previous package %s: %s", staging.c_str(), ec.message().c_str());
  }
  return true;
}

int Document::removeAbandonedStagings(const std::string& folder) {
  return folder.empty() ? 0 : document::removeAbandonedStagings(fs::path(folder), std::string());
}

bool Document::isProject(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) {
    struct stat contents {};
    return ::stat((path + "/" + kContentsName).c_str(), &contents) == 0 && S_ISREG(contents.st_mode);
  }
  if (!S_ISREG(info.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ZipReader zip;
  const bool project = zip.openFile(fd) && zip.find(kContentsName) != nullptr;
  ::close(fd);
  return project;
}

bool Document::load(const DocumentStateSchema& schema, std::string* error) {
  return load(schema, DocumentProjectCoder::Limits(), error);
}

bool Document::loadFolder(const DocumentProjectCoder::Limits& limits, QByteArray& bytes, std::string& why) const {
  const std::string contentsPath = m_path + "/" + kContentsName;
  const int fd = ::open(contentsPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return why = "The project could not be opened: the package has no project archive.", false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limits.maximumArchiveBytes) {
    ::close(fd);
    return why = "The project could not be opened: the project archive is not a file or is too large.", false;
  }
  bytes = QByteArray(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
  qsizetype read = 0;
  while (read < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + read, static_cast<std::size_t>(bytes.size() - read));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    read += n;
  }
  ::close(fd);
  if (read != bytes.size()) return why = "The project could not be opened: the project archive cannot be read.", false;
  return true;
}

bool Document::loadFile(const DocumentProjectCoder::Limits& limits, QByteArray& bytes, std::string& why) const {
  const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return why = document::systemError("The project could not be opened: it cannot be read") + ".", false;
  ZipReader zip;
  std::string reason;
  bool ok = zip.openFile(fd, &reason);
  if (!ok) {
    why = "The project could not be opened: it is not a project file (" + reason + ").";
  } else if (const ZipReader::Entry* contents = zip.find(kContentsName); contents == nullptr) {
    why = "The project could not be opened: the project file has no project archive.";
    ok = false;
  } else {
    // The archive is read within its own limit. Its start is looked at first, so that an archive that
    // cannot be a project (zeros, say) is refused before the rest is inflated.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::max<std::int64_t>(limits.maximumArchiveBytes, 0));
    const std::optional<std::string> start = zip.readStart(*contents, DocumentProjectCoder::kArchiveStartBytes, limit, &reason);
    if (!start) {
      why = "The project could not be opened: " + reason + ".";
      ok = false;
    } else if (!DocumentProjectCoder::mayBeginArchive(start->data(), start->size(), &why)) {
      ok = false;
    } else {
      ok = zip.read(*contents, limit, [&bytes](std::size_t size) { return document::roomFor(bytes, size); }, &reason);
      if (!ok) why = "The project could not be opened: " + reason + ".";
    }
  }
  ::close(fd);
  return ok;
}

bool Document::load(const DocumentStateSchema& schema, const DocumentProjectCoder::Limits& limits, std::string* error) {
  project.reset();
  auto failed = [&](const std::string& why) {
    CLog::Format("Document: cannot open %s: %s", m_path.c_str(), why.c_str());
    if (error) *error = why;
    return false;
  };
  struct stat info {};
  if (::stat(m_path.c_str(), &info) != 0) return failed("The project could not be opened: there is no such file.");
  QByteArray bytes;
  std::string why;
  if (S_ISDIR(info.st_mode)) {
    // A package saved by an earlier version.
    if (!loadFolder(limits, bytes, why)) return failed(why);
  } else if (S_ISREG(info.st_mode)) {
    if (!loadFile(limits, bytes, why)) return failed(why);
  } else {
    return failed("The project could not be opened: it is not a project file.");
  }
  project = DocumentProjectCoder::decode(bytes, schema, limits, &why);
  if (!project) return failed(why);
  return true;
}
