#include "app/sharing/MailUtility.h"

#include <QVariantMap>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/media/ImageWriter.h"
#include "app/sharing/MailLauncher.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

// The longest attachment name kept, in bytes, before ".png".
constexpr std::size_t kMaximumAttachmentNameBytes = 200;

struct MailCache {
  std::optional<std::vector<tk::ImagePtr>> images;
  std::optional<std::vector<std::string>> filenames;
  bool lastAddedWasFilename = false;
};

MailCache& mailCache() {
  static MailCache cache;
  return cache;
}

}  // namespace

void MailUtility::beginCachingImages() { mailCache().images.emplace(); }

void MailUtility::beginCachingImagesAndFilenames() {
  mailCache().images.emplace();
  mailCache().filenames.emplace();
}

void MailUtility::addCachedImage(tk::ImagePtr image) {
  MailCache& cache = mailCache();
  if (cache.images && image) cache.images->push_back(std::move(image));
  cache.lastAddedWasFilename = false;
}

void MailUtility::addCachedFilename(const std::string& filename) {
  MailCache& cache = mailCache();
  if (cache.filenames) {
    if (cache.lastAddedWasFilename && !cache.filenames->empty()) cache.filenames->pop_back();
    cache.filenames->push_back(filename);
  }
  cache.lastAddedWasFilename = true;
}

void MailUtility::mailCachedImages() {
  MailCache& cache = mailCache();
  if (!cache.images) return;
  std::vector<tk::ImagePtr> images = std::move(*cache.images);
  cache.images.reset();
  if (cache.filenames) {
    std::vector<std::string> filenames = std::move(*cache.filenames);
    cache.filenames.reset();
    if (cache.lastAddedWasFilename && !filenames.empty()) filenames.pop_back();
    mailImages(images, filenames);
  } else {
    mailImages(images);
  }
}

void MailUtility::mailImages(const std::vector<tk::ImagePtr>& images) { mailImages(images, {}); }

bool MailUtility::isUsableFilename(const std::string& filename) {
  return !filename.empty() && QVFileUtility::safeFileName(filename, kMaximumAttachmentNameBytes) == filename;
}

std::vector<std::string> MailUtility::attachmentNames(std::size_t count, const std::vector<std::string>& filenames) {
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    const bool named = index < filenames.size() && isUsableFilename(filenames[index]);
    names.push_back((named ? filenames[index] : std::to_string(index + 1)) + ".png");
  }
  return names;
}

std::string MailUtility::newAttachmentFolder() {
  const std::string root = QVFileUtility::temporaryDirectory();
  std::string folder = root + "/DabworkMail-XXXXXX";
  if (root.empty() || mkdtemp(folder.data()) == nullptr) {
    CLog::Line("MailUtility: no folder for the attachments could be made");
    return {};
  }
  return folder;
}

void MailUtility::mailImages(const std::vector<tk::ImagePtr>& images, const std::vector<std::string>& filenames) {
  MailLauncher& launcher = MailLauncher::shared();
  if (!launcher.canSendMail()) return;
  MailMessage message;
  if (!images.empty()) {
    const std::string folder = newAttachmentFolder();
    if (folder.empty()) return;
    const std::vector<std::string> names = attachmentNames(images.size(), filenames);
    for (std::size_t index = 0; index < images.size(); ++index) {
      const std::string place = folder + "/" + std::to_string(index + 1);
      const std::string path = place + "/" + names[index];
      std::error_code code;
      std::filesystem::create_directory(place, code);
      std::string error;
      if (code || !images[index] ||
          !ImageWriter::writePngRepresentation(*images[index], QVariantMap(), path, &error)) {
        CLog::Format("MailUtility: attachment %zu was left out: %s", index + 1,
                     code ? code.message().c_str() : error.c_str());
        continue;
      }
      message.attachments.push_back(path);
    }
    if (message.attachments.empty()) return;
  }
  launcher.send(message);
}

bool MailUtility::isCachingImages() { return mailCache().images.has_value(); }
bool MailUtility::isCachingFilenames() { return mailCache().filenames.has_value(); }
std::size_t MailUtility::cachedImageCount() { return mailCache().images ? mailCache().images->size() : 0; }

std::vector<std::string> MailUtility::cachedFilenames() {
  return mailCache().filenames ? *mailCache().filenames : std::vector<std::string>();
}

bool MailUtility::lastAddedWasFilename() { return mailCache().lastAddedWasFilename; }

void MailUtility::resetForTesting() { mailCache() = MailCache(); }
