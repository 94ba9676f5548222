#include "app/shell/PictureFileOpener.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/LivePhotoReader.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/TypeIdentifier.h"

using QV::Foundation::CLog;

namespace {

// Enough of a file's start for every reader's signature.
constexpr qint64 kSignatureBytes = 4096;

ImageFileFormat formatOfFirstBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return ImageFileFormat::Unknown;
  const QByteArray head = file.read(kSignatureBytes);
  return ImageDecoder::formatOfBytes(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                     static_cast<std::size_t>(head.size()));
}

}  // namespace

OpenFileKind PictureFileOpener::kindOfFile(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return OpenFileKind::Missing;
  if (info.suffix().compare(kProjectExtension, Qt::CaseInsensitive) == 0) return OpenFileKind::Project;
  if (!info.isFile()) return OpenFileKind::Unsupported;
  if (ImageDecoder::formatOfExtension(path.toStdString()) != ImageFileFormat::Unknown) return OpenFileKind::Picture;
  if (isMovieFileName(path)) return OpenFileKind::Movie;
  return formatOfFirstBytes(path) != ImageFileFormat::Unknown ? OpenFileKind::Picture : OpenFileKind::Unsupported;
}

bool PictureFileOpener::isMovieFileName(const QString& path) {
  const std::string extension = QFileInfo(path).suffix().toStdString();
  if (extension.empty()) return false;
  return tk::TypeIdentifier::conformsTo(tk::TypeIdentifier::forFileExtension(extension), tk::TypeIdentifier::kMovie);
}

std::string PictureFileOpener::plainReason(const QString& path, const std::string& reason) {
  return ErrorUtility::plainReason(path.toStdString(), reason);
}

AppError PictureFileOpener::openError(const QString& path, ErrorCode code, const std::string& reason) {
  return ErrorUtility::fileError(kErrorDomain, code, path.toStdString(), "could not be opened.", reason);
}

OpenedPicture PictureFileOpener::readPicture(const QString& path) {
  OpenedPicture result;
  result.name = QFileInfo(path).completeBaseName().toStdString();
  const OpenFileKind kind = kindOfFile(path);
  if ((kind == OpenFileKind::Picture || kind == OpenFileKind::Movie) && !QFileInfo(path).isReadable()) {
    result.error = openError(path, kUnreadablePicture, "Dabwork is not allowed to read it: permission denied.");
    CLog::Format("PictureFileOpener: %s is not readable", path.toStdString().c_str());
    return result;
  }
  switch (kind) {
    case OpenFileKind::Missing:
      result.error = openError(path, kMissingFile, "There is no such file.");
      break;
    case OpenFileKind::Project:
    case OpenFileKind::Unsupported:
      result.error = openError(path, kUnsupportedFile,
                               QFileInfo(path).isDir() ? "It is a folder, not a picture."
                                                       : "It is not a picture that Dabwork can read.");
      break;
    case OpenFileKind::Picture: {
      DecodedImage decoded = ImageDecoder::decodeFile(path.toStdString());
      if (!decoded.ok()) {
        std::string reason = decoded.error.empty() ? std::string("The file holds no picture.") : decoded.error;
        result.error = openError(path, kUnreadablePicture, reason);
        break;
      }
      // The decoded pixels become the picture's own, without a copy.
      result.image = tk::Image::fromCImage(std::move(decoded.image));
      if (!result.image || result.image->isEmpty()) {
        result.image = nullptr;
        result.error = openError(path, kUnreadablePicture, "The picture could not be prepared for showing.");
        break;
      }
      if (decoded.format == ImageFileFormat::RAW) ImageMetadata::setIsRawFormat(*result.image, true);
      // The picture keeps what its file says of it, for the paintings made from it.
      result.image->setMetadata(ImageMetadataIO::pictureMetadataFromFile(path.toStdString(), decoded.iccProfile));
      // A still with its movie beside it (one identifier), or a motion photo, is a Live Photo: the still is
      // painted and carries the Live Photo. A Live Photo whose movie cannot be had opens as its still.
      std::string livePhotoError;
      if (const LivePhotoPtr livePhoto = LivePhotoReader::open(path.toStdString(), &livePhotoError))
        result.image->setAssociatedValue(livePhoto);
      else if (!livePhotoError.empty())
        CLog::Format("PictureFileOpener: %s opens as a still: %s", path.toStdString().c_str(), livePhotoError.c_str());
      break;
    }
    case OpenFileKind::Movie: {
      std::string error;
      const std::shared_ptr<VideoAsset> movie = VideoAsset::open(path.toStdString(), &error);
      if (movie == nullptr) {
        result.error = openError(path, kUnreadablePicture, error.empty() ? std::string("The movie cannot be read.") : error);
        break;
      }
      // The poster is a new image that no other thread holds yet.
      result.image = movie->imageForVideoAsset();
      if (!result.image || result.image->isEmpty()) {
        result.image = nullptr;
        result.error = openError(path, kUnreadablePicture, "The movie's first frame cannot be read.");
        break;
      }
      result.image->setMetadata(VideoAssetMetadata::imageMetadata(path.toStdString()));
      break;
    }
  }
  if (result.error) {
    CLog::Format("PictureFileOpener: %s %s", result.error->localizedDescription.c_str(),
                 result.error->localizedFailureReason.c_str());
  }
  return result;
}

void PictureFileOpener::readPictureAsync(const QString& path, std::function<void(OpenedPicture)> done) {
  if (!done) {
    CLog::Line("PictureFileOpener: a picture read without a callback is not made");
    return;
  }
  GlobalQueue::async([path, done = std::move(done)]() mutable {
    auto result = std::make_shared<OpenedPicture>(readPicture(path));
    tk::MainQueue::async([result, done = std::move(done)] { done(std::move(*result)); });
  });
}
