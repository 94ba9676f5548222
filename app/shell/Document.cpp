#include "app/shell/Document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/media/ImageEncoder.h"
#include "foundation/CLog.h"

namespace fs = std::filesystem;
using QV::Foundation::CLog;

namespace {

std::string systemError(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

// Writes the bytes to a new file and flushes it to the disk; halfway is called once half is written.
bool writeFileSynced(const std::string& path, const char* data, std::size_t size, std::string& why,
                     const std::function<void()>& halfway = {}) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return why = systemError("cannot create " + path), false;
  std::size_t written = 0;
  bool halfDone = false;
  while (written < size) {
    const std::size_t goal = halfway && !halfDone ? size / 2 : size;
    const ssize_t n = ::write(fd, data + written, std::min<std::size_t>(goal - written, std::size_t(1) << 24));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = systemError("cannot write " + path);
      ::close(fd);
      return false;
    }
    written += static_cast<std::size_t>(n);
    if (halfway && !halfDone && written >= size / 2) {
      halfDone = true;
      halfway();
    }
  }
  if (::fsync(fd) != 0) {
    why = systemError("cannot flush " + path);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) return why = systemError("cannot close " + path), false;
  return true;
}

bool syncFolder(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return why = systemError("cannot open " + path), false;
  const bool ok = ::fsync(fd) == 0;
  if (!ok) why = systemError("cannot flush " + path);
  ::close(fd);
  return ok;
}

bool writeJpeg(const QV::Foundation::CImage& image, const std::string& path, std::string& why) {
  if (image.Empty()) return true;
  ImageEncoder::Options options;
  options.quality = 90;
  options.embedColorProfile = false;
  const std::vector<std::uint8_t> jpeg = ImageEncoder::encode(image, ImageFileFormat::JPEG, options, &why);
  if (jpeg.empty()) return why = "cannot make " + path + ": " + why, false;
  return writeFileSynced(path, reinterpret_cast<const char*>(jpeg.data()), jpeg.size(), why);
}

// Removes the sibling folders that saves of this package left behind when their process died.
void removeAbandonedStagings(const fs::path& parent, const std::string& prefix) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::string pidText = name.substr(prefix.size());
    if (const std::size_t dot = pidText.find('.'); dot != std::string::npos) pidText.resize(dot);
    char* end = nullptr;
    const long pid = std::strtol(pidText.c_str(), &end, 10);
    if (pidText.empty() || *end != '\0' || pid <= 0) continue;
    if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    fs::remove_all(entry.path(), ec);
  }
}

// For file systems without an atomic exchange: the old package steps aside under the staging name's
// "previous" twin, the new one takes its name, and the staging name then holds the old package, as after
// an exchange. Between the two renames the package's name is briefly free; the old package is whole
// beside it.
bool replaceInTwoSteps(const std::string& staging, const std::string& target, std::string& why) {
  if (errno != EINVAL && errno != ENOSYS) return why = systemError("cannot move the new package into place"), false;
  CLog::Format("Document: no atomic exchange for %s; replacing in two steps", target.c_str());
  const std::string aside = staging + ".previous";
  std::error_code ec;
  fs::remove_all(aside, ec);
  if (::rename(target.c_str(), aside.c_str()) != 0) return why = systemError("cannot move the old package aside"), false;
  if (::rename(staging.c_str(), target.c_str()) != 0) {
    why = systemError("cannot move the new package into place");
    if (::rename(aside.c_str(), target.c_str()) != 0) why += "; the previous package is at " + aside;
    return false;
  }
  if (::rename(aside.c_str(), staging.c_str()) != 0) fs::remove_all(aside, ec);
  return true;
}

}  // namespace

Document::Document(std::string path) : m_path(std::move(path)) {
  while (m_path.size() > 1 && m_path.back() == '/') m_path.pop_back();
}

bool Document::writeStaging(const std::string& staging, const QByteArray& contents, std::string& why) {
  if (::mkdir(staging.c_str(), 0755) != 0) return why = systemError("cannot create " + staging), false;
  step(SaveStep::StagingCreated);
  if (!writeFileSynced(staging + "/" + kContentsName, contents.constData(), static_cast<std::size_t>(contents.size()),
                       why, [this] { step(SaveStep::ContentsHalfWritten); })) {
    return false;
  }
  step(SaveStep::ContentsWritten);
  const std::string quickLook = staging + "/" + kQuickLookName;
  if (::mkdir(quickLook.c_str(), 0755) != 0) return why = systemError("cannot create " + quickLook), false;
  if (!writeJpeg(previewThumbnailImage, quickLook + "/" + kThumbnailName, why) ||
      !writeJpeg(previewImage, quickLook + "/" + kPreviewName, why) || !syncFolder(quickLook, why) ||
      !syncFolder(staging, why)) {
    return false;
  }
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
  std::string why;
  const QByteArray contents = DocumentProjectCoder::encode(*project, &why);
  if (contents.isEmpty()) return failed(why);

  const fs::path target(m_path);
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = "." + target.filename().string() + ".saving-";
  removeAbandonedStagings(parent, prefix);
  const std::string staging = (parent / (prefix + std::to_string(::getpid()))).string();
  std::error_code ec;
  fs::remove_all(staging, ec);

  if (!writeStaging(staging, contents, why)) {
    fs::remove_all(staging, ec);
    return failed(why);
  }
  struct stat existing {};
  const bool replacing = ::lstat(m_path.c_str(), &existing) == 0;
  if (replacing) {
    // One atomic exchange: at every moment the package's name holds either the old or the new package.
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) != 0 &&
        !replaceInTwoSteps(staging, m_path, why)) {
      fs::remove_all(staging, ec);
      return failed(why);
    }
  } else if (::rename(staging.c_str(), m_path.c_str()) != 0) {
    why = systemError("cannot move the new package into place");
    fs::remove_all(staging, ec);
    return failed(why);
  }
  if (!syncFolder(parent.string(), why)) CLog::Format("Document: %s", why.c_str());
  step(SaveStep::Swapped);
  // The sibling now holds the previous package.
  fs::remove_all(staging, ec);
  if (ec) CLog::Format("Document: cannot remove the previous package %s: %s", staging.c_str(), ec.message().c_str());
  return true;
}

bool Document::load(const DocumentStateSchema& schema, std::string* error) {
  return load(schema, DocumentProjectCoder::Limits(), error);
}

bool Document::load(const DocumentStateSchema& schema, const DocumentProjectCoder::Limits& limits, std::string* error) {
  project.reset();
  auto failed = [&](const std::string& why) {
    CLog::Format("Document: cannot open %s: %s", m_path.c_str(), why.c_str());
    if (error) *error = why;
    return false;
  };
  struct stat folder {};
  if (::stat(m_path.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    return failed("The project could not be opened: it is not a project package.");
  }
  const std::string contentsPath = m_path + "/" + kContentsName;
  const int fd = ::open(contentsPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed("The project could not be opened: the package has no project archive.");
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limits.maximumArchiveBytes) {
    ::close(fd);
    return failed("The project could not be opened: the project archive is not a file or is too large.");
  }
  QByteArray bytes(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
  qsizetype read = 0;
  while (read < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + read, static_cast<std::size_t>(bytes.size() - read));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    read += n;
  }
  ::close(fd);
  if (read != bytes.size()) return failed("The project could not be opened: the project archive cannot be read.");
  std::string why;
  project = DocumentProjectCoder::decode(bytes, schema, limits, &why);
  if (!project) return failed(why);
  return true;
}
