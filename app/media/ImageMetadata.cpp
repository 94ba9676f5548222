#include "app/media/ImageMetadata.h"

#include <QCoreApplication>
#include <QTimeZone>

#include "foundation/CLog.h"

#ifndef DABWORK_SHORT_VERSION
#define DABWORK_SHORT_VERSION ""
#endif

using QV::Foundation::CLog;

namespace {

constexpr const char* kTIFFOrientation = "Orientation";
constexpr const char* kTIFFDateTime = "DateTime";
constexpr const char* kTIFFMake = "Make";
constexpr const char* kTIFFModel = "Model";
constexpr const char* kTIFFSoftware = "Software";
constexpr const char* kTIFFImageDescription = "ImageDescription";
constexpr const char* kTIFFResolutionUnit = "ResolutionUnit";
constexpr const char* kExifDateTimeOriginal = "DateTimeOriginal";
constexpr const char* kExifDateTimeDigitized = "DateTimeDigitized";
constexpr const char* kExifUserComment = "UserComment";
constexpr const char* kExifDigitalZoomRatio = "DigitalZoomRatio";
constexpr const char* kIPTCKeywords = "Keywords";

std::optional<QDateTime>& nowOverride() {
  static std::optional<QDateTime> now;
  return now;
}

}  // namespace

// --- Dictionary ---

void ImageMetadata::setColorProfile(const std::vector<std::uint8_t>& profile) {
  if (profile.empty()) {
    m_dictionary.remove(kICCProfileKey);
    return;
  }
  m_dictionary.insert(kICCProfileKey,
                      QByteArray(reinterpret_cast<const char*>(profile.data()), qsizetype(profile.size())));
}

std::vector<std::uint8_t> ImageMetadata::colorProfile() const {
  const QVariant value = m_dictionary.value(kICCProfileKey);
  if (value.typeId() != QMetaType::QByteArray) return {};
  const QByteArray bytes = value.toByteArray();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

QVariantMap ImageMetadata::dictionaryForKey(const QString& key) const {
  const QVariant value = m_dictionary.value(key);
  return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap{};
}

void ImageMetadata::setValue(const QString& dictionary, const QString& key, const QVariant& value) {
  QVariantMap inner = dictionaryForKey(dictionary);
  inner.insert(key, value);
  m_dictionary.insert(dictionary, inner);
}

QVariant ImageMetadata::value(const QString& dictionary, const QString& key) const {
  return dictionaryForKey(dictionary).value(key);
}

void ImageMetadata::setUserComment(const QString& comment) { setValue(kExifDictionary, kExifUserComment, comment); }

void ImageMetadata::setDescription(const QString& description) {
  setValue(kTIFFDictionary, kTIFFImageDescription, description);
}

void ImageMetadata::setSoftware(const QString& software) { setValue(kTIFFDictionary, kTIFFSoftware, software); }

void ImageMetadata::setKeywords(const QStringList& keywords) { setValue(kIPTCDictionary, kIPTCKeywords, keywords); }

void ImageMetadata::setMake(const QString& make, const QString& model) {
  QVariantMap tiff = dictionaryForKey(kTIFFDictionary);
  tiff.insert(kTIFFMake, make);
  tiff.insert(kTIFFModel, model);
  m_dictionary.insert(kTIFFDictionary, tiff);
}

void ImageMetadata::setMake(const QString& make, const QString& model, const QString& software) {
  setMake(make, model);
  setSoftware(software);
}

void ImageMetadata::setDateOriginal(const QDateTime& date) {
  const QString text = localDateText(date);
  setValue(kExifDictionary, kExifDateTimeOriginal, text);
  setValue(kTIFFDictionary, kTIFFDateTime, text);
}

void ImageMetadata::setDateDigitized(const QDateTime& date) {
  setValue(kExifDictionary, kExifDateTimeDigitized, localDateText(date));
}

void ImageMetadata::setDigitalZoom(double zoom) {
  setValue(kExifDictionary, kExifDigitalZoomRatio, static_cast<float>(zoom));
}

void ImageMetadata::appendKeyword(const QString& keyword) {
  if (hasKeyword(keyword)) return;
  setKeywords(keywords() << keyword);
}

bool ImageMetadata::hasKeyword(const QString& keyword) const { return keywords().contains(keyword); }

QStringList ImageMetadata::keywords() const {
  const QVariant value = this->value(kIPTCDictionary, kIPTCKeywords);
  // A single keyword may arrive as plain text.
  if (value.typeId() == QMetaType::QString) return {value.toString()};
  return value.toStringList();
}

void ImageMetadata::setOrientation(int orientation) {
  if (orientation < 1 || orientation > 8) {
    CLog::Format("ImageMetadata: metadata orientation %d is not 1 to 8; not set", orientation);
    return;
  }
  m_dictionary.insert(kOrientationKey, orientation);
  setValue(kTIFFDictionary, kTIFFOrientation, orientation);
}

int ImageMetadata::orientation() const { return m_dictionary.value(kOrientationKey).toInt(); }

void ImageMetadata::setImageOrientation(tk::ImageOrientation orientation) {
  setOrientation(metadataOrientationFromImageOrientation(orientation));
}

tk::ImageOrientation ImageMetadata::imageOrientation() const {
  return imageOrientationFromMetadataOrientation(orientation());
}

void ImageMetadata::setUpright() {
  const int stated = orientation() != 0 ? orientation() : value(kTIFFDictionary, kTIFFOrientation).toInt();
  if (stated == 0) return;
  // Orientations 5 to 8 turn the picture a quarter.
  if (stated >= 5 && stated <= 8) {
    const auto exchange = [](QVariantMap& map, const char* a, const char* b) {
      if (!map.contains(a) && !map.contains(b)) return;
      const QVariant first = map.value(a);
      const QVariant second = map.value(b);
      map.remove(a);
      map.remove(b);
      if (second.isValid()) map.insert(a, second);
      if (first.isValid()) map.insert(b, first);
    };
    exchange(m_dictionary, kPixelWidthKey, kPixelHeightKey);
    if (m_dictionary.contains(kExifDictionary)) {
      QVariantMap exif = dictionaryForKey(kExifDictionary);
      exchange(exif, "PixelXDimension", "PixelYDimension");
      m_dictionary.insert(kExifDictionary, exif);
    }
  }
  setOrientation(1);
}

void ImageMetadata::setHeading(const std::optional<LocationUtility::Heading>& heading) {
  if (!heading) return;
  QVariantMap gps = dictionaryForKey(kGPSDictionary);
  gps.insert(kGPSImgDirectionRef, "T");
  gps.insert(kGPSImgDirection, static_cast<float>(heading->trueHeading));
  m_dictionary.insert(kGPSDictionary, gps);
}

std::optional<LocationUtility::Location> ImageMetadata::location() const {
  const QVariant gpsValue = m_dictionary.value(kGPSDictionary);
  if (gpsValue.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariantMap gps = gpsValue.toMap();
  bool hasLatitude = false, hasLongitude = false;
  const float latitude = gps.value(kGPSLatitude).toFloat(&hasLatitude);
  const float longitude = gps.value(kGPSLongitude).toFloat(&hasLongitude);
  if (!hasLatitude || !hasLongitude) return std::nullopt;
  LocationUtility::Location location;
  location.latitude = gps.value(kGPSLatitudeRef).toString() == "S" ? -latitude : latitude;
  location.longitude = gps.value(kGPSLongitudeRef).toString() == "W" ? -longitude : longitude;
  return location;
}

double ImageMetadata::trueHeading() const { return value(kGPSDictionary, kGPSImgDirection).toDouble(); }

std::optional<QString> ImageMetadata::softwareMetadata() const {
  const QVariant software = value(kTIFFDictionary, kTIFFSoftware);
  if (!software.isValid() || software.isNull()) return std::nullopt;
  return software.toString();
}

bool ImageMetadata::hasSoftwareMetadata(const QString& prefix) const {
  const std::optional<QString> software = softwareMetadata();
  return software && software->startsWith(prefix);
}

bool ImageMetadata::hasBurstMetadata() const { return dictionaryForKey(kMakerDictionary).contains(kBurstKey); }

void ImageMetadata::removeBurstMetadata() {
  if (!hasBurstMetadata()) return;
  QVariantMap maker = dictionaryForKey(kMakerDictionary);
  maker.remove(kBurstKey);
  m_dictionary.insert(kMakerDictionary, maker);
}

std::optional<QString> ImageMetadata::livePhotoIdentifier() const {
  const QVariant identifier = value(kMakerDictionary, kLivePhotoIdentifierKey);
  if (!identifier.isValid() || identifier.isNull()) return std::nullopt;
  return identifier.toString();
}

void ImageMetadata::setLivePhotoIdentifier(const QString& identifier) {
  setValue(kMakerDictionary, kLivePhotoIdentifierKey, identifier);
}

bool ImageMetadata::hasResolutionUnit() const { return dictionaryForKey(kTIFFDictionary).contains(kTIFFResolutionUnit); }

// --- Class services ---

int ImageMetadata::metadataOrientationFromImageOrientation(tk::ImageOrientation orientation) {
  switch (orientation) {
    case tk::ImageOrientation::Up: return 1;
    case tk::ImageOrientation::Down: return 3;
    case tk::ImageOrientation::Left: return 8;
    case tk::ImageOrientation::Right: return 6;
    case tk::ImageOrientation::UpMirrored: return 2;
    case tk::ImageOrientation::DownMirrored: return 4;
    case tk::ImageOrientation::LeftMirrored: return 5;
    case tk::ImageOrientation::RightMirrored: return 7;
  }
  return 1;
}

tk::ImageOrientation ImageMetadata::imageOrientationFromMetadataOrientation(int orientation) {
  // A missing entry is common and means up; other strangers are logged by the foundation's mapping.
  if (orientation == 0) return tk::ImageOrientation::Up;
  return QV::Foundation::ImageOrientationFromExif(orientation);
}

QString ImageMetadata::softwareEntry() {
  QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) version = QStringLiteral(DABWORK_SHORT_VERSION);
  return version.isEmpty() ? QString(kProductKeyword) : QString("%1 %2").arg(kProductKeyword, version);
}

QString ImageMetadata::localDateText(const QDateTime& date) { return date.toLocalTime().toString(kDateFormat); }

QString ImageMetadata::utcDateText(const QDateTime& date) { return date.toUTC().toString(kDateFormat); }

QDateTime ImageMetadata::now() { return nowOverride() ? *nowOverride() : QDateTime::currentDateTime(); }

void ImageMetadata::setNowForTesting(std::optional<QDateTime> now) { nowOverride() = std::move(now); }
