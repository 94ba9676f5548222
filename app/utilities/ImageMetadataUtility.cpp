#include "app/utilities/ImageMetadataUtility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include "app/utilities/AccessViewController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/LocationUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/MainQueue.h"

using QV::Foundation::CLog;

namespace {

std::string& picturesOverride() {
  static std::string directory;
  return directory;
}

QString exifDate() { return QDateTime::currentDateTime().toString("yyyy:MM:dd HH:mm:ss"); }

void setIn(QVariantMap& metadata, const char* dictionary, const char* key, const QVariant& value) {
  QVariantMap inner = metadata.value(dictionary).toMap();
  inner.insert(key, value);
  metadata.insert(dictionary, inner);
}

void appendKeyword(QVariantMap& metadata, const QString& keyword) {
  QVariantMap iptc = metadata.value("{IPTC}").toMap();
  QStringList keywords = iptc.value("Keywords").toStringList();
  keywords.append(keyword);
  iptc.insert("Keywords", keywords);
  metadata.insert("{IPTC}", iptc);
}

QString textOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
    return value.toStringList().join(", ");
  return value.toString();
}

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

void ImageMetadataUtility::removeBurstMetadata(QVariantMap& metadata) {
  if (!metadata.contains(kMakerNoteDictionary)) return;
  QVariantMap maker = metadata.value(kMakerNoteDictionary).toMap();
  if (!maker.contains(kBurstKey)) return;
  maker.remove(kBurstKey);
  metadata.insert(kMakerNoteDictionary, maker);
}

void ImageMetadataUtility::autoPopulateMetadata(QVariantMap& metadata, int options) {
  const QString product = AppConstants::kProductName;
  if (options & kOrientationReset) metadata.insert("Orientation", 0);
  if (options & kOriginalDate) setIn(metadata, "{Exif}", "DateTimeOriginal", exifDate());
  if (options & kDigitizedDate) setIn(metadata, "{Exif}", "DateTimeDigitized", exifDate());
  if (options & kProductKeywordAndSoftware) {
    appendKeyword(metadata, product);
    const QString version = QCoreApplication::applicationVersion();
    setIn(metadata, "{TIFF}", "Software", version.isEmpty() ? product : product + " " + version);
  }
  if (options & kEditKeyword) appendKeyword(metadata, product + " Edit");
  if (options & kMakerAndModel) {
    setIn(metadata, "{TIFF}", "Make", QSysInfo::kernelType());
    setIn(metadata, "{TIFF}", "Model", QString::fromStdString(DeviceUtility::modelIdentifier()));
  }
  if (options & kLocation) {
    LocationUtility& location = LocationUtility::sharedInstance();
    if (const auto& fix = location.currentLocation()) {
      setIn(metadata, "{GPS}", "Latitude", std::abs(fix->latitude));
      setIn(metadata, "{GPS}", "LatitudeRef", fix->latitude < 0 ? "S" : "N");
      setIn(metadata, "{GPS}", "Longitude", std::abs(fix->longitude));
      setIn(metadata, "{GPS}", "LongitudeRef", fix->longitude < 0 ? "W" : "E");
      setIn(metadata, "{GPS}", "Altitude", fix->altitude);
    }
    if (const auto& heading = location.currentHeading()) {
      setIn(metadata, "{GPS}", "ImgDirection", heading->trueHeading);
      setIn(metadata, "{GPS}", "ImgDirectionRef", "T");
    }
  }
}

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
  QSaveFile file(path);  // a temporary file beside the target, renamed over it on commit
  bool written = file.open(QIODevice::WriteOnly);
  if (written) {
    QImageWriter writer(&file, "png");
    for (auto it = metadata.begin(); it != metadata.end(); ++it) {
      if (it.value().typeId() == QMetaType::QVariantMap) {
        const QVariantMap inner = it.value().toMap();
        QString dictionary = it.key();
        dictionary.remove('{').remove('}');
        for (auto entry = inner.begin(); entry != inner.end(); ++entry)
          writer.setText(dictionary + "." + entry.key(), textOf(entry.value()));
      } else {
        writer.setText(it.key(), textOf(it.value()));
      }
    }
    written = writer.write(image->uprightPixels()) && file.commit();
    if (!written) CLog::Format("ImageMetadataUtility: writing %s failed: %s", path.toStdString().c_str(),
                               writer.errorString().toStdString().c_str());
  }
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
    removeBurstMetadata(filled);
    autoPopulateMetadata(filled, options);
  } else {
    autoPopulateMetadata(filled, kOptionsWithoutMetadata);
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
