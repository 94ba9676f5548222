#include "app/media/gallery/PhotoAssetReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/ImageUtility.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "platform/photos/PhotoLibrary.h"

using QV::Foundation::CDispatchQueue;
using QV::Foundation::CLog;

namespace {

std::mutex g_readerMutex;
PhotoAssetReader::FileReader g_readerForTesting;

// Reads the whole file; 0 or the errno of the failure. Files larger than the metadata reader takes are
// refused as too big.
int readFromDisk(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return errno;
  struct stat status {};
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    const int error = errno != 0 ? errno : EISDIR;
    ::close(file);
    return error;
  }
  if (status.st_size > ImageMetadataIO::kMaximumDataSize) {
    ::close(file);
    return EFBIG;
  }
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      const int error = got < 0 ? errno : EIO;
      ::close(file);
      return error;
    }
    done += static_cast<std::size_t>(got);
  }
  ::close(file);
  return 0;
}

QByteArray asByteArray(const std::vector<std::uint8_t>& bytes) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The pixel rectangle of a normalised crop of a picture of that size; empty when the crop leaves nothing.
tk::Rect pixelCrop(const tk::Rect& crop, const tk::Size& size) {
  const double left = std::clamp(crop.origin.x, 0.0, 1.0) * size.width;
  const double top = std::clamp(crop.origin.y, 0.0, 1.0) * size.height;
  const double right = std::clamp(crop.origin.x + crop.size.width, 0.0, 1.0) * size.width;
  const double bottom = std::clamp(crop.origin.y + crop.size.height, 0.0, 1.0) * size.height;
  return tk::Rect(std::round(left), std::round(top), std::round(right) - std::round(left),
                  std::round(bottom) - std::round(top));
}

}  // namespace

std::chrono::milliseconds PhotoAssetReader::retryDelay(int attempt) {
  return std::chrono::milliseconds(25 << std::clamp(attempt - 1, 0, 8));
}

bool PhotoAssetReader::isTransientError(int error) { return photos::PhotoLibrary::isTransientFileError(error); }

bool PhotoAssetReader::readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  FileReader reader;
  {
    std::lock_guard<std::mutex> lock(g_readerMutex);
    reader = g_readerForTesting;
  }
  int failure = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(retryDelay(attempt));
    bytes.clear();
    failure = reader ? reader(path, bytes) : readFromDisk(path, bytes);
    if (failure == 0) return true;
    if (!isTransientError(failure)) break;
  }
  error = std::string("the file cannot be read: ") + std::strerror(failure);
  CLog::Format("Gallery: %s: %s", path.c_str(), error.c_str());
  return false;
}

PhotoAssetContent PhotoAssetReader::readPicture(const photos::PhotoAsset& asset, const tk::Rect& crop) {
  PhotoAssetContent content;
  std::vector<std::uint8_t> bytes;
  if (!readFile(asset.path, bytes, content.error)) return content;
  DecodedImage decoded = ImageDecoder::decode(bytes);
  if (!decoded.ok()) {
    content.error = decoded.error.empty() ? std::string("the file holds no picture") : decoded.error;
    return content;
  }
  // The picture and its metadata are new here and held by no other thread.
  tk::ImagePtr image = tk::Image::fromCImage(decoded.image);
  if (!image || image->isEmpty()) {
    content.error = "the picture could not be prepared";
    return content;
  }
  if (crop.size.width > 0.0 && crop.size.height > 0.0) {
    tk::ImagePtr upright = ImageUtility::normalizeOrientation(image);
    const tk::Rect rect = upright ? pixelCrop(crop, upright->size()) : tk::Rect();
    image = rect.size.width >= 1.0 && rect.size.height >= 1.0 ? ImageUtility::croppedImage(upright, rect) : nullptr;
    if (!image) {
      content.error = "the crop leaves nothing of the picture";
      return content;
    }
  }
  content.metadata = ImageMetadataIO::pictureMetadata(asByteArray(bytes), decoded.iccProfile);
  image->setMetadata(*content.metadata);
  content.image = std::move(image);
  return content;
}

PhotoAssetContent PhotoAssetReader::readMovie(const std::string& path, std::uint64_t mediaSubtypes) {
  PhotoAssetContent content;
  std::shared_ptr<VideoAsset> movie = VideoAsset::open(path, &content.error);
  if (!movie) {
    if (content.error.empty()) content.error = "the movie cannot be read";
    return content;
  }
  movie->setMediaSubtypes(mediaSubtypes);
  // The movie and its first frame are new here and held by no other thread.
  content.image = movie->imageForVideoAsset();
  if (!content.image) {
    content.error = "the movie's first frame cannot be read";
    return content;
  }
  content.metadata = VideoAssetMetadata::imageMetadata(path);
  content.movie = std::move(movie);
  return content;
}

std::optional<QVariantMap> PhotoAssetReader::readMetadata(const photos::PhotoAsset& asset, std::string& error) {
  if (asset.isMovie()) return VideoAssetMetadata::imageMetadata(asset.path);
  std::vector<std::uint8_t> bytes;
  if (!readFile(asset.path, bytes, error)) return std::nullopt;
  std::optional<QVariantMap> metadata = ImageMetadataIO::readMetadata(asByteArray(bytes), &error);
  if (!metadata) return std::nullopt;
  // The metadata of the picture readPicture hands, which the decoder turned upright.
  ImageMetadata upright(*metadata);
  upright.setUpright();
  return upright.dictionary();
}

CDispatchQueue& PhotoAssetReader::queue() {
  static CDispatchQueue requests("com.quorvane.gallery.requests");
  return requests;
}

void PhotoAssetReader::setFileReaderForTesting(FileReader reader) {
  std::lock_guard<std::mutex> lock(g_readerMutex);
  g_readerForTesting = std::move(reader);
}
