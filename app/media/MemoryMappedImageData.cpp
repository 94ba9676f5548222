#include "app/media/MemoryMappedImageData.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "app/media/ToolkitImageData.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

MemoryMappedImageData::~MemoryMappedImageData() {
  unmapData();
  removeFile();
}

std::shared_ptr<MemoryMappedImageData> MemoryMappedImageData::make(const ImageDataPtr& source) {
  auto payload = std::make_shared<MemoryMappedImageData>();
  if (source == nullptr) return payload;
  MemoryMappedImageData* target = payload.get();
  source->data([target](std::uint32_t width, std::uint32_t height, tk::ImageOrientation orientation,
                        PixelFormat format, const std::uint8_t* pixels) {
    target->fill(width, height, orientation, format, pixels);
  });
  return payload;
}

std::shared_ptr<MemoryMappedImageData> MemoryMappedImageData::make(const tk::ImagePtr& image) {
  auto payload = std::make_shared<MemoryMappedImageData>();
  MemoryMappedImageData* target = payload.get();
  ToolkitImageData::data(
      [target](std::uint32_t width, std::uint32_t height, tk::ImageOrientation orientation, PixelFormat format,
               const std::uint8_t* pixels) { target->fill(width, height, orientation, format, pixels); },
      image);
  return payload;
}

void MemoryMappedImageData::fill(std::uint32_t width, std::uint32_t height, tk::ImageOrientation orientation,
                                 PixelFormat format, const std::uint8_t* pixels) {
  setSize(tk::Size(width, height));
  m_orientation = orientation;
  m_format = format;
  serializeMappedData(pixels, size());
}

bool MemoryMappedImageData::serializeMappedData(const std::uint8_t* pixels, const tk::Size& size) {
  unmapData();
  removeFile();
  if (pixels == nullptr || !(size.width >= 1) || !(size.height >= 1) || size.width * size.height > 4e9) {
    CLog::Format("MemoryMappedImageData: nothing to park (%.0f x %.0f pixels)", size.width, size.height);
    return false;
  }
  const auto byteCount = static_cast<std::uint64_t>(std::floor(size.width)) *
                         static_cast<std::uint64_t>(std::floor(size.height)) * 4;
  const std::string path = QVFileUtility::uniqueFilename(QVFileUtility::temporaryPath("CachedImage.pixels"));
  if (path.empty()) return false;  // logged by the file utility
  FILE* file = std::fopen(path.c_str(), "wb");
  const bool written = file != nullptr && std::fwrite(pixels, 1, byteCount, file) == byteCount;
  const bool closed = file != nullptr && std::fclose(file) == 0;
  if (!written || !closed) {
    CLog::Format("MemoryMappedImageData: cannot write the pixel file %s", path.c_str());
    std::remove(path.c_str());
    return false;
  }
  m_mappedPath = path;
  return true;
}

const void* MemoryMappedImageData::mapData() {
  if (m_mappedData != nullptr) return m_mappedData;
  if (m_mappedPath.empty()) return nullptr;
  const int descriptor = ::open(m_mappedPath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || status.st_size <= 0) {
    if (descriptor >= 0) ::close(descriptor);
    CLog::Format("MemoryMappedImageData: cannot open the pixel file %s", m_mappedPath.c_str());
    return nullptr;
  }
  void* mapping = ::mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
  ::close(descriptor);
  if (mapping == MAP_FAILED) {
    CLog::Format("MemoryMappedImageData: cannot map the pixel file %s", m_mappedPath.c_str());
    return nullptr;
  }
  m_mappedData = mapping;
  m_mappedDataSize = std::uint64_t(status.st_size);
  return m_mappedData;
}

void MemoryMappedImageData::unmapData() {
  if (m_mappedData == nullptr) return;
  ::munmap(m_mappedData, std::size_t(m_mappedDataSize));
  m_mappedData = nullptr;
  m_mappedDataSize = 0;
}

void MemoryMappedImageData::data(const PixelHandler& handler) const {
  if (!handler) return;
  // Mapping is bookkeeping, not a change the caller sees: the payload maps and unmaps around the call.
  auto* self = const_cast<MemoryMappedImageData*>(this);
  const void* mapping = self->mapData();
  if (mapping == nullptr) return;
  const auto width = static_cast<std::uint32_t>(size().width);
  const auto height = static_cast<std::uint32_t>(size().height);
  if (std::uint64_t(width) * height * 4 > m_mappedDataSize) {
    CLog::Format("MemoryMappedImageData: the pixel file %s is shorter than %u x %u pixels", m_mappedPath.c_str(),
                 width, height);
  } else {
    handler(width, height, m_orientation, m_format, static_cast<const std::uint8_t*>(mapping));
  }
  self->unmapData();
}

void MemoryMappedImageData::removeFile() {
  if (m_mappedPath.empty()) return;
  std::remove(m_mappedPath.c_str());
  m_mappedPath.clear();
}
