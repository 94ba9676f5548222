// Scratch-file blocks mapped into memory, and the process-wide registry of mapped blocks.

#include "app/utilities/MemoryMappedData.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColorSpace>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <map>
#include <mutex>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

struct sRegistry {
  std::mutex lock;
  std::map<const void*, std::shared_ptr<MemoryMappedData>> blocks;
};

sRegistry& Registry() {
  static sRegistry* registry = new sRegistry;  // never destroyed: blocks may be given back at exit
  return *registry;
}

// A fresh scratch file in the private temporary folder, reserved and marked in use; empty on failure.
std::string ReserveScratchFile(const char* name) {
  const std::string base = QVFileUtility::temporaryPath(name);
  if (base.empty()) return {};
  std::string path = QVFileUtility::uniqueFilename(base);
  if (!path.empty()) QVFileUtility::markUniqueFilename(path, true);
  return path;
}

void ReleaseScratchFile(const std::string& path) {
  if (path.empty()) return;
  QVFileUtility::markUniqueFilename(path, false);
  QVFileUtility::markUniqueFilenameForDelete(path);
}

// The file's length, or -1.
std::int64_t FileSize(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return -1;
  return std::int64_t(status.st_size);
}

// A whole file mapped: shared and writable, or private and read-only. When opened is false the file could
// not be opened (the owner's note of it is logged); when address is MAP_FAILED it could not be mapped (an
// empty file never is). error is errno's value after the step that failed.
struct FileMapping {
  bool opened = false;
  void* address = MAP_FAILED;
  std::int64_t length = -1;
  int error = 0;
};

FileMapping MapFile(const char* owner, const std::string& path, bool writable) {
  FileMapping mapping;
  const int descriptor = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (descriptor < 0) {
    mapping.error = errno;
    CLog::Format("%s: cannot open %s: %s", owner, path.c_str(), std::strerror(mapping.error));
    return mapping;
  }
  mapping.opened = true;
  mapping.length = FileSize(descriptor);
  if (mapping.length > 0)
    mapping.address = ::mmap(nullptr, std::size_t(mapping.length), writable ? PROT_READ | PROT_WRITE : PROT_READ,
                             writable ? MAP_SHARED : MAP_PRIVATE, descriptor, 0);
  mapping.error = errno;
  ::close(descriptor);
  return mapping;
}

bool WriteAll(int descriptor, const std::uint8_t* data, std::uint64_t length) {
  while (length > 0) {
    const ssize_t written = ::write(descriptor, data, std::size_t(std::min<std::uint64_t>(length, 1u << 30)));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    length -= std::uint64_t(written);
  }
  return true;
}

}  // namespace

// --- MemoryMappedData ---

MemoryMappedData::MemoryMappedData(sPrivate, std::string path, std::uint64_t size)
    : m_dataPath(std::move(path)), m_size(size) {}

std::shared_ptr<MemoryMappedData> MemoryMappedData::memoryMappedDataWithSize(std::uint64_t size) {
  if (size == 0 || size > std::uint64_t(std::numeric_limits<off_t>::max())) {
    CLog::Format("MemoryMappedData: refused a block of %llu bytes", static_cast<unsigned long long>(size));
    return nullptr;
  }
  std::string path = ReserveScratchFile("cachedData.txt");
  if (path.empty()) {
    CLog::Line("MemoryMappedData: no scratch file could be made");
    return nullptr;
  }
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  // The contents are unspecified: only the length matters, so the file is extended without writing.
  const bool sized = descriptor >= 0 && ::ftruncate(descriptor, off_t(size)) == 0;
  const int error = errno;
  if (descriptor >= 0) ::close(descriptor);
  if (!sized) {
    CLog::Format("MemoryMappedData: the scratch file %s could not take %llu bytes: %s", path.c_str(),
                 static_cast<unsigned long long>(size), std::strerror(error));
    ReleaseScratchFile(path);
    return nullptr;
  }
  auto data = std::make_shared<MemoryMappedData>(sPrivate{}, std::move(path), size);
  data->m_self = data;
  return data;
}

MemoryMappedData::~MemoryMappedData() {
  // Only reached unmapped through the registry (it holds every mapped block's owner); unmap what is left.
  if (m_mappedData != nullptr) ::munmap(m_mappedData, std::size_t(m_mappedDataSize));
  ReleaseScratchFile(m_dataPath);
}

void* MemoryMappedData::map() {
  if (m_mappedData != nullptr) return m_mappedData;
  const FileMapping mapping = MapFile("MemoryMappedData", m_dataPath, true);
  const std::int64_t length = mapping.length;
  void* address = mapping.address;
  if (address == MAP_FAILED) {
    if (mapping.opened)
      CLog::Format("MemoryMappedData: cannot map %s (%lld bytes): %s", m_dataPath.c_str(),
                   static_cast<long long>(length), length > 0 ? std::strerror(mapping.error) : "the file is empty");
    return nullptr;
  }
  m_mappedData = address;
  m_mappedDataSize = std::uint64_t(length);
  if (auto self = m_self.lock()) {
    sRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.blocks[address] = std::move(self);
  }
  return address;
}

void MemoryMappedData::unmap() {
  if (m_mappedData == nullptr) return;
  // Keeps this object alive for the rest of the step: the registry may hold its last reference.
  std::shared_ptr<MemoryMappedData> keep;
  {
    sRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    auto found = registry.blocks.find(m_mappedData);
    if (found != registry.blocks.end()) {
      keep = std::move(found->second);
      registry.blocks.erase(found);
    }
  }
  ::munmap(m_mappedData, std::size_t(m_mappedDataSize));
  m_mappedData = nullptr;
  m_mappedDataSize = 0;
}

std::shared_ptr<MemoryMappedData> MemoryMappedData::cachedMemoryMappedDataForData(const void* data) {
  if (data == nullptr) return nullptr;
  sRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  auto found = registry.blocks.find(data);
  return found == registry.blocks.end() ? nullptr : found->second;
}

std::size_t MemoryMappedData::registeredCount() {
  sRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  return registry.blocks.size();
}

// --- MemoryMappedImage ---

std::shared_ptr<MemoryMappedImage> MemoryMappedImage::memoryMappedImageWithImage(const tk::Image& image) {
  QImage pixels = image.pixels();
  if (pixels.isNull()) {
    CLog::Line("MemoryMappedImage: refused an empty image");
    return nullptr;
  }
  bool bgra = false, alpha = false;
  switch (pixels.format()) {
    // Little-endian 32-bit words with alpha (or a skipped byte) first: blue, green, red, alpha in memory.
    case QImage::Format_ARGB32: bgra = true, alpha = true; break;
    case QImage::Format_ARGB32_Premultiplied: bgra = true, alpha = true; break;
    case QImage::Format_RGB32: bgra = true; break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: alpha = true; break;
    case QImage::Format_RGBX8888: break;
    default:
      pixels = pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
      alpha = pixels.hasAlphaChannel();
      if (pixels.isNull()) {
        CLog::Line("MemoryMappedImage: the image could not be converted to 8-bit pixels");
        return nullptr;
      }
      break;
  }
  std::shared_ptr<MemoryMappedImage> result(new MemoryMappedImage);
  MemoryMappedImage& m = *result;
  m.m_width = std::uint64_t(pixels.width());
  m.m_height = std::uint64_t(pixels.height());
  m.m_bytesPerRow = std::uint64_t(pixels.bytesPerLine());
  m.m_imageBGRA = bgra;
  m.m_hasAlpha = alpha;
  m.m_imageOrientation = static_cast<int>(image.orientation());
  m.m_colorSpaceName = image.colorSpaceName();
  // The row length in pixels: the width, or the padded row when rows are padded.
  m.m_imageWidth = m.m_bytesPerRow == 4 * m.m_width ? double(m.m_width) : double(m.m_bytesPerRow / 4);
  m.m_imageHeight = m.m_imageSubHeight = double(m.m_height);
  m.m_imageSubWidth = double(m.m_width);

  m.m_imagePath = ReserveScratchFile("cachedImage.txt");
  if (m.m_imagePath.empty()) {
    CLog::Line("MemoryMappedImage: no scratch file could be made");
    return nullptr;
  }
  const std::uint64_t length = (m.m_bytesPerRow / 4) * 4 * m.m_height;
  const int descriptor = ::open(m.m_imagePath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool written = descriptor >= 0;
  for (int y = 0; written && y < pixels.height(); ++y)
    written = WriteAll(descriptor, pixels.constScanLine(y), (m.m_bytesPerRow / 4) * 4);
  if (descriptor >= 0 && ::close(descriptor) != 0) written = false;
  if (!written) {
    CLog::Format("MemoryMappedImage: %llu bytes could not be written to %s",
                 static_cast<unsigned long long>(length), m.m_imagePath.c_str());
    return nullptr;  // the destructor gives the file up
  }
  return result;
}

MemoryMappedImage::~MemoryMappedImage() {
  unmap();
  ReleaseScratchFile(m_imagePath);
}

const void* MemoryMappedImage::map() {
  if (m_mappedImage != nullptr) return m_mappedImage;
  const FileMapping mapping = MapFile("MemoryMappedImage", m_imagePath, false);
  if (mapping.address == MAP_FAILED) {
    if (mapping.opened) CLog::Format("MemoryMappedImage: cannot map %s", m_imagePath.c_str());
    return nullptr;
  }
  m_mappedImage = mapping.address;
  m_mappedImageSize = std::uint64_t(mapping.length);
  return mapping.address;
}

void MemoryMappedImage::unmap() {
  if (m_mappedImage == nullptr) return;
  ::munmap(m_mappedImage, std::size_t(m_mappedImageSize));
  m_mappedImage = nullptr;
  m_mappedImageSize = 0;
}

bool MemoryMappedImage::displayP3() const { return m_colorSpaceName == "Display P3"; }

tk::ImagePtr MemoryMappedImage::imageFromMemoryMappedImage(const std::shared_ptr<MemoryMappedImage>& image) {
  if (!image) return nullptr;
  // A mapping of its own, so that unmapping the object leaves the image's pixels valid.
  const int descriptor = ::open(image->m_imagePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  const std::int64_t length = FileSize(descriptor);
  const std::uint64_t needed = image->m_bytesPerRow / 4 * 4 * image->m_height;
  void* address = length > 0 && std::uint64_t(length) >= needed
                      ? ::mmap(nullptr, std::size_t(length), PROT_READ, MAP_PRIVATE, descriptor, 0)
                      : MAP_FAILED;
  ::close(descriptor);
  if (address == MAP_FAILED) {
    CLog::Format("MemoryMappedImage: cannot map %s for an image", image->m_imagePath.c_str());
    return nullptr;
  }
  struct sHold {
    std::shared_ptr<MemoryMappedImage> owner;
    void* address;
    std::size_t length;
  };
  auto* hold = new sHold{image, address, std::size_t(length)};
  const QImage::Format format = image->m_imageBGRA ? (image->m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32)
                                                   : (image->m_hasAlpha ? QImage::Format_RGBA8888
                                                                        : QImage::Format_RGBX8888);
  // Read-only pixels: writing through the image copies them first.
  QImage pixels(static_cast<const uchar*>(address), int(image->m_width), int(image->m_height),
                qsizetype(image->m_bytesPerRow / 4 * 4), format,
                [](void* info) {
                  auto* h = static_cast<sHold*>(info);
                  ::munmap(h->address, h->length);
                  delete h;
                },
                hold);
  if (image->displayP3()) pixels.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
  return tk::Image::make(pixels, 1.0, static_cast<tk::ImageOrientation>(image->m_imageOrientation));
}
