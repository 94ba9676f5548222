#include "app/utilities/ImageMetadataUtility.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QStandardPaths>

#include "app/utilities/AccessViewController.h"
#include "app/utilities/ErrorUtility.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

std::string& picturesOverride() {
  static std::string directory;
  return directory;
}

std::shared_ptr<ImageMetadataProvider>& provider() {
  static std::shared_ptr<ImageMetadataProvider> instance;
  return instance;
}

// The options bit that sets the orientation to up.
constexpr int kOrientationUpOption = 32;

}  // namespace

std::string ImageMetadataUtility::albumDirectory() {
  const QString pictures = picturesOverride().empty()
                               ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                               : QString::fromStdString(picturesOverride());
  return QDir(pictures).filePath(kAlbumName).toStdString();
}

void ImageMetadataUtility::setPicturesDirectoryForTesting(std::string directory) {
  picturesOverride() = std::move(directory);
}

void ImageMetadataUtility::setMetadataProvider(std::shared_ptr<ImageMetadataProvider> metadataProvider) {
  provider() = std::move(metadataProvider);
}

std::shared_ptr<ImageMetadataProvider> ImageMetadataUtility::metadataProvider() { return provider(); }

std::string ImageMetadataUtility::exportNewAsset(const tk::ImagePtr& image, const QVariantMap& metadata,
                                                 AppError& error) {
  error = AppError{kErrorDomain, 0, "The image could not be saved to the album.", ""};
  if (!image || image->pixels().isNull()) {
    CLog::Line("ImageMetadataUtility: no image to save");
    error.code = 1;
    error.localizedFailureReason = "There is no image.";
    return {};
  }
  const QDir album(QString::fromStdString(albumDirectory()));
  if (!album.mkpath(".")) {
    CLog::Format("ImageMetadataUtility: cannot make the album folder %s", album.path().toStdString().c_str());
    error.code = 2;
    error.localizedFailureReason = "The album folder cannot be made.";
    return {};
  }
  // A new name, reserved exclusively so that no other save takes it.
  const QString stem = QString(kAlbumName) + " " + QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss");
  QString path;
  for (int number = 0; number < 1000 && path.isEmpty(); ++number) {
    const QString candidate = album.filePath(number == 0 ? stem + ".png" : stem + " " + QString::number(number) + ".png");
    QFile reservation(candidate);
    if (reservation.open(QIODevice::WriteOnly | QIODevice::NewOnly)) path = candidate;
  }
  if (path.isEmpty()) {
    CLog::Format("ImageMetadataUtility: no free file name in %s", album.path().toStdString().c_str());
    error.code = 3;
    error.localizedFailureReason = "No file name is free in the album folder.";
    return {};
  }
  // The upright pixels as PNG, with the metadata written into them.
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  bool written = writer.write(image->uprightPixels());
  if (!written)
    CLog::Format("ImageMetadataUtility: encoding %s failed: %s", path.toStdString().c_str(),
                 writer.errorString().toStdString().c_str());
  const std::shared_ptr<ImageMetadataProvider> metadataWriter = provider();
  if (written && !metadataWriter) {
    static bool logged = false;
    if (!logged) CLog::Line("ImageMetadataUtility: no image metadata provider; images are saved without metadata");
    logged = true;
  } else if (written && !metadata.isEmpty()) {
    QVariantMap upright = metadata;
    if (upright.contains("Orientation") || upright.value("{TIFF}").toMap().contains("Orientation"))
      metadataWriter->autoPopulateMetadata(upright, kOrientationUpOption);
    std::string reason;
    written = metadataWriter->writeMetadata(encoded, upright, reason);
    if (!written)
      CLog::Format("ImageMetadataUtility: the metadata of %s cannot be written: %s", path.toStdString().c_str(),
                   reason.c_str());
  }
  // Written beside the target and renamed over it, so that the album never shows half a picture.
  written = written && QVFileUtility::writeFileAtomically(QFile::encodeName(path).toStdString(), encoded.constData(),
                                                          static_cast<std::size_t>(encoded.size()));
  if (!written) {
    QFile::remove(path);
    error.code = 4;
    error.localizedFailureReason = "The image file could not be written.";
    return {};
  }
  error = AppError{};
  return path.toStdString();
}

void ImageMetadataUtility::saveToAlbum(const tk::ImagePtr& image, Completion completion) {
  saveToAlbumWithMetadata(image, nullptr, std::move(completion));
}

void ImageMetadataUtility::saveToAlbumWithMetadata(const tk::ImagePtr& image, const QVariantMap* metadata,
                                                   Completion completion) {
  saveToAlbumWithMetadata(image, metadata, kDefaultOptions, std::move(completion));
}

void ImageMetadataUtility::saveToAlbumWithMetadata(const tk::ImagePtr& image, const QVariantMap* metadata,
                                                   int options, Completion completion) {
  QVariantMap filled;
  if (metadata) {
    filled = *metadata;
    if (const auto filler = provider()) {
      filler->removeBurstMetadata(filled);
      filler->autoPopulateMetadata(filled, options);
    }
  } else if (const auto filler = provider()) {
    filler->autoPopulateMetadata(filled, kOptionsWithoutMetadata);
  }
  if (AccessViewController::hasPhotoAccess() != AccessViewController::kGranted) {
    AccessViewController::showNotAuthorizedPrompt();
    tk::MainQueue::async([completion] {
      if (completion) completion(nullptr);
    });
    return;
  }
  AppError error;
  const bool saved = !exportNewAsset(image, filled, error).empty();
  if (!saved) ErrorUtility::sharedInstance().showAlertForShareError(&error);
  tk::MainQueue::async([completion, saved, error] {
    if (completion) completion(saved ? nullptr : &error);
  });
}

// --- Signatures ---

SignatureSegmentComparable::~SignatureSegmentComparable() = default;

SignatureSegmentArray ImageMetadataUtility::signatureSegmentsWithoutEmptyLast(const SignatureSegmentArray& segments) {
  if (segments.empty() || (segments.back() && segments.back()->hasPoints())) return segments;
  return SignatureSegmentArray(segments.begin(), segments.end() - 1);
}

bool ImageMetadataUtility::isEqualToSignatureArray(const SignatureSegmentArray& segments,
                                                   const SignatureSegmentArray& other) {
  const SignatureSegmentArray a = signatureSegmentsWithoutEmptyLast(segments);
  const SignatureSegmentArray b = signatureSegmentsWithoutEmptyLast(other);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (!a[i] || !b[i] || !a[i]->isEqualToSegment(*b[i])) return false;
  }
  return true;
}
