// The part of ImageMetadata that asks the application's services: the filler (location service, device),
// the location setter (its fix time comes from the toolkit clock) and the RAW type tests (settings, MIME
// database). Kept apart from ImageMetadata.cpp so that the dictionary and its reader link without the
// application.

#include "app/media/ImageMetadata.h"

#include <QMimeDatabase>
#include <QSysInfo>

#include <cmath>

#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/services/Clock.h"

namespace {

// The MIME type every camera RAW type of the shared MIME database derives from.
constexpr const char* kRawImageType = "image/x-dcraw";

}  // namespace

void ImageMetadata::autoPopulate(int options) {
  if (options & kOptionOrientationUp) setImageOrientation(tk::ImageOrientation::Up);
  if (options & kOptionCaptureDate) setDateOriginal(now());
  if (options & kOptionDigitizedDate) setDateDigitized(now());
  if (options & kOptionSoftware) {
    appendKeyword(kProductKeyword);
    setSoftware(softwareEntry());
  }
  if (options & kOptionEditKeyword) appendKeyword(kEditKeyword);
  if (options & kOptionDevice)
    setMake(QSysInfo::kernelType(), QString::fromStdString(DeviceUtility::modelIdentifier()));
  if (options & kOptionLocation) {
    const LocationUtility& service = LocationUtility::sharedInstance();
    if (service.currentLocationAvailable()) setLocation(service.currentLocation());
    if (service.currentHeadingAvailable()) setHeading(service.currentHeading());
  }
}

void ImageMetadata::setLocation(const std::optional<LocationUtility::Location>& location) {
  if (!location) return;
  // When the fix was taken, by the wall clock: the toolkit clock says how long ago that was.
  const double age = tk::Clock::shared().now() - location->timestamp;
  const QDateTime taken = now().addMSecs(-static_cast<qint64>(std::llround(age * 1000.0)));
  QVariantMap gps = dictionaryForKey(kGPSDictionary);
  gps.insert(kGPSTimeStamp, utcDateText(taken));
  gps.insert(kGPSLatitudeRef, location->latitude < 0.0 ? "S" : "N");
  gps.insert(kGPSLatitude, static_cast<float>(std::fabs(location->latitude)));
  gps.insert(kGPSLongitudeRef, location->longitude < 0.0 ? "W" : "E");
  gps.insert(kGPSLongitude, static_cast<float>(std::fabs(location->longitude)));
  gps.insert(kGPSDOP, static_cast<float>(location->horizontalAccuracy));
  gps.insert(kGPSAltitude, static_cast<float>(location->altitude));
  m_dictionary.insert(kGPSDictionary, gps);
}

std::string ImageMetadata::rawFormatTypeForExtension(const std::string& extension) {
  if (!AppConstants::supportsRawFormats() || extension.empty()) return {};
  const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForFile("file." + QString::fromStdString(extension),
                                                  QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return {};
  return rawFormatTypeForType(type.name().toStdString());
}

std::string ImageMetadata::rawFormatTypeForType(const std::string& mediaType) {
  if (!AppConstants::supportsRawFormats() || mediaType.empty()) return {};
  const QMimeDatabase database;
  const QMimeType type = database.mimeTypeForName(QString::fromStdString(mediaType));
  if (!type.isValid() || !type.inherits(kRawImageType)) return {};
  return mediaType;
}

namespace {
const char kIsRawPhotoFormat = 0;
}  // namespace

void ImageMetadata::setIsRawFormat(tk::Image& image, bool raw) { image.setAssociatedValue(&kIsRawPhotoFormat, raw); }

bool ImageMetadata::isRawFormat(const tk::Image& image) {
  const bool* raw = image.associatedValue<bool>(&kIsRawPhotoFormat);
  return raw != nullptr && *raw;
}
