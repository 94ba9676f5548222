#include "app/media/ImageMetadataIO.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "app/media/HeifCodec.h"
#include "app/media/ImageMetadata.h"
#include "foundation/CLog.h"

// exiv2 0.27 hands images out through std::auto_ptr, which C++17 deprecates; its use stays in this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

using QV::Foundation::CLog;

namespace {

// The application's own XMP namespace, for the maker entries it keeps.
constexpr const char* kXmpNamespace = "http://ns.dabwork.app/metadata/1.0/";
constexpr const char* kXmpPrefix = "dabwork";
constexpr const char* kXmpBurstKey = "Xmp.dabwork.Burst";
constexpr const char* kXmpLivePhotoKey = "Xmp.dabwork.LivePhotoIdentifier";
constexpr const char* kXmpSubjectKey = "Xmp.dc.subject";
constexpr const char* kIptcKeywordsKey = "Iptc.Application2.Keywords";
constexpr const char* kIptcCharsetKey = "Iptc.Envelope.CharacterSet";
constexpr const char* kIptcUtf8 = "\x1b%G";
constexpr const char* kUserCommentKey = "Exif.Photo.UserComment";

// Tags that describe a file's own layout: never copied from a dictionary into a file, nor read into one.
// A TIFF file's colour profile is kept where it is.
const std::set<std::string>& layoutTags() {
  static const std::set<std::string> tags = {
      "NewSubfileType", "SubfileType", "ImageWidth", "ImageLength", "BitsPerSample", "Compression",
      "PhotometricInterpretation", "FillOrder", "StripOffsets", "SamplesPerPixel", "RowsPerStrip",
      "StripByteCounts", "PlanarConfiguration", "Predictor", "TileWidth", "TileLength", "TileOffsets",
      "TileByteCounts", "SubIFDs", "ExtraSamples", "SampleFormat", "JPEGTables", "JPEGInterchangeFormat",
      "JPEGInterchangeFormatLength", "YCbCrCoefficients", "YCbCrSubSampling", "YCbCrPositioning",
      "ExifTag", "GPSTag", "InteroperabilityTag", "MakerNote", "PixelXDimension", "PixelYDimension",
      "InterColorProfile", "XMLPacket", "IPTCNAA", "ImageResources", "PrintImageMatching", "DNGPrivateData",
      "Orientation"};  // orientation is carried on its own
  return tags;
}

// The XMP toolkit inside exiv2 is not thread-safe by itself: every use of it goes through this lock.
std::recursive_mutex& xmpMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

void lockXmp(void* mutex, bool lock) {
  auto* m = static_cast<std::recursive_mutex*>(mutex);
  if (lock) {
    m->lock();
  } else {
    m->unlock();
  }
}

// GPS tags that the dictionary carries under names of its own (gpsOf, addGps); the others keep their tag
// names without the "GPS" prefix.
const std::set<std::string>& gpsTagsWithOwnKeys() {
  static const std::set<std::string> tags = {
      "GPSVersionID", "GPSLatitudeRef", "GPSLatitude", "GPSLongitudeRef", "GPSLongitude", "GPSAltitudeRef",
      "GPSAltitude", "GPSTimeStamp", "GPSDateStamp", "GPSDOP", "GPSImgDirectionRef", "GPSImgDirection"};
  return tags;
}
const std::set<QString>& gpsOwnKeys() {
  static const std::set<QString> keys = {"Latitude", "LatitudeRef", "Longitude", "LongitudeRef", "Altitude",
                                         "DOP", "ImgDirection", "ImgDirectionRef", "TimeStamp"};
  return keys;
}

void setUpExiv2() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(lockXmp, &xmpMutex());
    Exiv2::XmpProperties::registerNs(kXmpNamespace, kXmpPrefix);
#ifdef EXV_ENABLE_BMFF
    Exiv2::enableBMFF(true);
#endif
  });
}

bool isRational(Exiv2::TypeId type) { return type == Exiv2::unsignedRational || type == Exiv2::signedRational; }
bool isReal(Exiv2::TypeId type) {
  return isRational(type) || type == Exiv2::tiffFloat || type == Exiv2::tiffDouble;
}
bool isInteger(Exiv2::TypeId type) {
  switch (type) {
    case Exiv2::unsignedByte: case Exiv2::unsignedShort: case Exiv2::unsignedLong: case Exiv2::signedByte:
    case Exiv2::signedShort: case Exiv2::signedLong: case Exiv2::tiffIfd:
      return true;
    default:
      return false;
  }
}

QString trimmedText(const std::string& text) {
  QString result = QString::fromUtf8(text.c_str());  // stops at an embedded NUL
  return result.trimmed();
}

// ---- Reading ----

// A tag's value as a dictionary value, or an invalid QVariant for values we do not carry.
QVariant variantOf(const Exiv2::Exifdatum& datum) {
  const Exiv2::TypeId type = datum.typeId();
  const long count = datum.count();
  if (count <= 0) return {};
  if (type == Exiv2::asciiString) return trimmedText(datum.toString());
  if (type == Exiv2::comment || datum.key() == kUserCommentKey) {
    const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&datum.value());
    return comment ? trimmedText(comment->comment()) : QVariant();
  }
  if (type == Exiv2::undefined) return count <= 64 ? QVariant(QString::fromStdString(datum.toString())) : QVariant();
  if (!isReal(type) && !isInteger(type)) return {};
  if (count > 64) return {};
  QVariantList numbers;
  for (long i = 0; i < count; ++i) {
    if (isInteger(type)) {
      numbers.append(QVariant::fromValue<qlonglong>(datum.toLong(i)));
    } else {
      const double value = datum.toFloat(i);
      if (!std::isfinite(value)) return {};
      numbers.append(value);
    }
  }
  if (numbers.size() == 1) {
    const QVariant& only = numbers.front();
    if (only.typeId() == QMetaType::LongLong && std::abs(only.toLongLong()) <= 0x7fffffffLL) return only.toInt();
    return only;
  }
  return numbers;
}

std::optional<double> degreesOf(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() < 1 || !isReal(it->typeId())) return std::nullopt;
  double degrees = 0.0, unit = 1.0;
  for (long i = 0; i < std::min(it->count(), 3L); ++i, unit *= 60.0) {
    const double part = it->toFloat(i);
    if (!std::isfinite(part)) return std::nullopt;
    degrees += part / unit;
  }
  return degrees;
}

std::optional<double> numberOf(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() < 1) return std::nullopt;
  const double value = it->toFloat(0);
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString textOf(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  return it == exif.end() ? QString() : trimmedText(it->toString());
}

QVariantMap gpsOf(const Exiv2::ExifData& exif) {
  QVariantMap gps;
  if (const auto latitude = degreesOf(exif, "Exif.GPSInfo.GPSLatitude")) {
    gps.insert("Latitude", static_cast<float>(*latitude));
    gps.insert("LatitudeRef", textOf(exif, "Exif.GPSInfo.GPSLatitudeRef") == "S" ? "S" : "N");
  }
  if (const auto longitude = degreesOf(exif, "Exif.GPSInfo.GPSLongitude")) {
    gps.insert("Longitude", static_cast<float>(*longitude));
    gps.insert("LongitudeRef", textOf(exif, "Exif.GPSInfo.GPSLongitudeRef") == "W" ? "W" : "E");
  }
  if (const auto altitude = numberOf(exif, "Exif.GPSInfo.GPSAltitude")) {
    const auto below = numberOf(exif, "Exif.GPSInfo.GPSAltitudeRef");
    gps.insert("Altitude", static_cast<float>(below && *below == 1.0 ? -*altitude : *altitude));
  }
  if (const auto dop = numberOf(exif, "Exif.GPSInfo.GPSDOP")) gps.insert("DOP", static_cast<float>(*dop));
  if (const auto direction = numberOf(exif, "Exif.GPSInfo.GPSImgDirection")) {
    gps.insert("ImgDirection", static_cast<float>(*direction));
    const QString reference = textOf(exif, "Exif.GPSInfo.GPSImgDirectionRef");
    if (!reference.isEmpty()) gps.insert("ImgDirectionRef", reference);
  }
  const auto time = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSTimeStamp"));
  if (time != exif.end() && time->count() == 3 && isReal(time->typeId())) {
    // A file's numbers may be anything: a part outside its range makes no time (and is never narrowed).
    const auto part = [&](long index, double limit) {
      const double value = time->toFloat(index);
      return value >= 0.0 && value < limit ? static_cast<int>(value) : -1;
    };
    const QTime clock(part(0, 24.0), part(1, 60.0), part(2, 60.0));
    const QString date = textOf(exif, "Exif.GPSInfo.GPSDateStamp");
    if (clock.isValid()) {
      gps.insert("TimeStamp", date.isEmpty() ? clock.toString("HH:mm:ss") : date + " " + clock.toString("HH:mm:ss"));
    }
  }
  if (gps.isEmpty()) return gps;  // the other tags say nothing without a position, time or direction
  for (const Exiv2::Exifdatum& datum : exif) {
    if (datum.groupName() != "GPSInfo") continue;
    const std::string name = datum.tagName();
    if (name.rfind("GPS", 0) != 0 || gpsTagsWithOwnKeys().count(name)) continue;
    const QVariant value = variantOf(datum);
    if (value.isValid()) gps.insert(QString::fromStdString(name.substr(3)), value);
  }
  return gps;
}

// IPTC text is UTF-8 when the envelope says so or when it reads as UTF-8; older files wrote Latin-1.
QString iptcText(const std::string& bytes) {
  const QString text = QString::fromUtf8(bytes.c_str());
  return (text.toUtf8() == QByteArray(bytes.c_str()) ? text : QString::fromLatin1(bytes.c_str())).trimmed();
}

// The application record's datasets other than the keywords, by dataset name: a list for the repeatable
// ones, else text.
QVariantMap iptcEntriesOf(const Exiv2::IptcData& iptc) {
  QVariantMap entries;
  for (const Exiv2::Iptcdatum& datum : iptc) {
    if (datum.record() != Exiv2::IptcDataSets::application2) continue;
    const std::string name = datum.tagName();
    if (name == "Keywords" || name == "RecordVersion" || name.rfind("0x", 0) == 0) continue;
    const QString key = QString::fromStdString(name);
    const QString text = iptcText(datum.toString());
    if (text.isEmpty()) continue;
    if (Exiv2::IptcDataSets::dataSetRepeatable(datum.tag(), datum.record())) {
      QStringList list = entries.value(key).toStringList();
      list.append(text);
      entries.insert(key, list);
    } else {
      entries.insert(key, text);
    }
  }
  return entries;
}

// The phone maker's note of a camera photo: its ten-byte signature, a two-byte version, the byte order ("MM"
// or "II") and an IFD whose offsets count from the note's start. exiv2 0.27 does not read this note, so the
// two entries the metadata dictionary names are read here: the burst (0x000B) and the Live Photo
// identifier (0x0011), both text. Anything malformed is no entry.
std::map<int, std::string> phoneMakerNoteTexts(const Exiv2::ExifData& exif) {
  std::map<int, std::string> texts;
  const auto note = exif.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote"));
  if (note == exif.end()) return texts;
  std::vector<Exiv2::byte> bytes(static_cast<std::size_t>(note->size()));
  if (bytes.size() < 16 || bytes.size() > (1u << 20)) return texts;
  note->copy(bytes.data(), Exiv2::invalidByteOrder);
  static constexpr char kSignature[] = "Apple iOS";
  if (!std::equal(kSignature, kSignature + 10, bytes.begin())) return texts;
  const bool big = bytes[12] == 'M' && bytes[13] == 'M';
  if (!big && !(bytes[12] == 'I' && bytes[13] == 'I')) return texts;
  const auto u16 = [&](std::size_t at) {
    return big ? std::uint32_t(bytes[at] << 8 | bytes[at + 1]) : std::uint32_t(bytes[at + 1] << 8 | bytes[at]);
  };
  const auto u32 = [&](std::size_t at) { return big ? (u16(at) << 16 | u16(at + 2)) : (u16(at + 2) << 16 | u16(at)); };
  const std::size_t count = u16(14);
  for (std::size_t i = 0; i < count && 16 + (i + 1) * 12 <= bytes.size(); ++i) {
    const std::size_t entry = 16 + i * 12;
    const int tag = static_cast<int>(u16(entry));
    if ((tag != 0x000B && tag != 0x0011) || u16(entry + 2) != 2) continue;  // ASCII only
    const std::size_t length = u32(entry + 4);
    const std::size_t at = length <= 4 ? entry + 8 : u32(entry + 8);
    if (length == 0 || length > 256 || at > bytes.size() || bytes.size() - at < length) continue;
    std::string text(reinterpret_cast<const char*>(bytes.data() + at), length);
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    if (!text.empty()) texts[tag] = text;
  }
  return texts;
}

// exiv2 finds no metadata in HEIC files whose items are laid out as libheif writes them (their own
// pictures among them); libheif reads the EXIF and XMP items, which exiv2 then parses.
void addHeifItems(Exiv2::Image& image, const QByteArray& data) {
  if (ImageDecoder::formatOfBytes(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())) !=
      ImageFileFormat::HEIF)
    return;
  const HeifCodec::MetadataBlocks blocks =
      HeifCodec::readMetadataBlocks(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()));
  if (!blocks.exif.empty()) {
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, blocks.exif.data(), static_cast<uint32_t>(blocks.exif.size()));
    image.setExifData(exif);
  }
  if (!blocks.xmp.empty()) {
    const std::string packet(blocks.xmp.begin(), blocks.xmp.end());
    Exiv2::XmpData xmp;
    if (Exiv2::XmpParser::decode(xmp, packet) == 0) {
      image.setXmpPacket(packet);
      image.setXmpData(xmp);
    }
  }
}

QVariantMap dictionaryOf(Exiv2::Image& image) {
  QVariantMap dictionary;
  if (image.pixelWidth() > 0) dictionary.insert(ImageMetadata::kPixelWidthKey, image.pixelWidth());
  if (image.pixelHeight() > 0) dictionary.insert(ImageMetadata::kPixelHeightKey, image.pixelHeight());

  const Exiv2::ExifData& exif = image.exifData();
  QVariantMap tiff, photo;
  for (const Exiv2::Exifdatum& datum : exif) {
    const std::string group = datum.groupName();
    if (group != "Image" && group != "Photo") continue;
    const std::string name = datum.tagName();
    if (layoutTags().count(name) || name.rfind("0x", 0) == 0) continue;
    const QVariant value = variantOf(datum);
    if (value.isValid()) (group == "Image" ? tiff : photo).insert(QString::fromStdString(name), value);
  }
  if (const auto orientation = numberOf(exif, "Exif.Image.Orientation");
      orientation && *orientation >= 1 && *orientation <= 8) {
    dictionary.insert(ImageMetadata::kOrientationKey, static_cast<int>(*orientation));
    tiff.insert("Orientation", static_cast<int>(*orientation));
  }
  if (!tiff.isEmpty()) dictionary.insert(ImageMetadata::kTIFFDictionary, tiff);
  if (!photo.isEmpty()) dictionary.insert(ImageMetadata::kExifDictionary, photo);
  const QVariantMap gps = gpsOf(exif);
  if (!gps.isEmpty()) dictionary.insert(ImageMetadata::kGPSDictionary, gps);

  // Keywords: the IPTC ones, then those only the XMP subject has.
  QStringList keywords;
  for (const Exiv2::Iptcdatum& datum : image.iptcData())
    if (datum.key() == kIptcKeywordsKey) keywords.append(iptcText(datum.toString()));
  const Exiv2::XmpData& xmp = image.xmpData();
  const auto subject = xmp.findKey(Exiv2::XmpKey(kXmpSubjectKey));
  if (subject != xmp.end()) {
    for (long i = 0; i < subject->count(); ++i) {
      const QString keyword = trimmedText(subject->toString(i));
      if (!keyword.isEmpty() && !keywords.contains(keyword)) keywords.append(keyword);
    }
  }
  QVariantMap iptc = iptcEntriesOf(image.iptcData());
  if (!keywords.isEmpty()) iptc.insert("Keywords", keywords);
  if (!iptc.isEmpty()) dictionary.insert(ImageMetadata::kIPTCDictionary, iptc);
  // The whole packet: what no dictionary entry names (creator, rights, ratings, captions...) goes on with it.
  const std::string& packet = image.xmpPacket();
  if (!packet.empty()) {
    const QString text = QString::fromUtf8(packet.data(), qsizetype(packet.size())).trimmed();
    if (!text.isEmpty()) dictionary.insert(ImageMetadata::kXMPPacketKey, text);
  }

  // The burst and the Live Photo identifier: ours in the XMP, or the phone maker's note of a camera photo.
  QVariantMap maker;
  for (const auto& [tag, text] : phoneMakerNoteTexts(exif)) {
    const QString value = trimmedText(text);
    if (!value.isEmpty()) maker.insert(tag == 0x0011 ? ImageMetadata::kLivePhotoIdentifierKey : ImageMetadata::kBurstKey, value);
  }
  const auto burst = xmp.findKey(Exiv2::XmpKey(kXmpBurstKey));
  if (burst != xmp.end()) maker.insert(ImageMetadata::kBurstKey, trimmedText(burst->toString()));
  const auto livePhoto = xmp.findKey(Exiv2::XmpKey(kXmpLivePhotoKey));
  if (livePhoto != xmp.end()) maker.insert(ImageMetadata::kLivePhotoIdentifierKey, trimmedText(livePhoto->toString()));
  if (!maker.isEmpty()) dictionary.insert(ImageMetadata::kMakerDictionary, maker);
  return dictionary;
}

// ---- Writing ----

Exiv2::URational unsignedRational(double value) {
  const Exiv2::Rational r = Exiv2::floatToRationalCast(static_cast<float>(std::fabs(value)));
  return {static_cast<uint32_t>(std::abs(r.first)), static_cast<uint32_t>(std::abs(r.second))};
}

std::string rationalText(double value, bool isSigned) {
  const Exiv2::Rational r = Exiv2::floatToRationalCast(static_cast<float>(value));
  if (!isSigned && r.first < 0) return "0/1";
  return std::to_string(r.first) + "/" + std::to_string(r.second);
}

// Sets a tag by its full key from a dictionary value; false when the tag is unknown or the value does not
// fit it.
bool setTag(Exiv2::ExifData& exif, const std::string& keyName, const QVariant& value) {
  try {
    const Exiv2::ExifKey key(keyName);
    // The user comment is text with a character-set prefix, whatever type its tag is listed with.
    const Exiv2::TypeId type = keyName == kUserCommentKey ? Exiv2::comment : key.defaultTypeId();
    std::string text;
    if (type == Exiv2::asciiString || type == Exiv2::comment || type == Exiv2::undefined) {
      text = value.toString().toStdString();
      if (type == Exiv2::comment) {
        bool ascii = true;
        for (unsigned char c : text) ascii = ascii && c < 0x80;
        text = (ascii ? "charset=Ascii " : "charset=Unicode ") + text;
      }
    } else if (isReal(type) || isInteger(type)) {
      const QVariantList items = value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
      for (const QVariant& item : items) {
        bool isNumber = false;
        const double number = item.toDouble(&isNumber);
        if (!isNumber || !std::isfinite(number)) return false;
        if (!text.empty()) text += ' ';
        text += isRational(type) ? rationalText(number, type == Exiv2::signedRational)
                                 : isInteger(type) ? std::to_string(std::llround(number)) : std::to_string(number);
      }
    } else {
      return false;
    }
    auto tagValue = Exiv2::Value::create(type);
    if (tagValue->read(text) != 0 || tagValue->count() == 0) return false;
    exif.erase(std::remove_if(exif.begin(), exif.end(), [&](const Exiv2::Exifdatum& d) { return d.key() == keyName; }),
               exif.end());
    exif.add(key, tagValue.get());
    return true;
  } catch (const Exiv2::AnyError&) {
    return false;
  }
}

void addDegrees(Exiv2::ExifData& exif, const char* key, double degrees) {
  degrees = std::fabs(degrees);
  const double whole = std::floor(degrees);
  const double minutes = std::floor((degrees - whole) * 60.0);
  const double seconds = (degrees - whole - minutes / 60.0) * 3600.0;
  Exiv2::URationalValue value;
  value.value_.push_back({static_cast<uint32_t>(whole), 1});
  value.value_.push_back({static_cast<uint32_t>(minutes), 1});
  value.value_.push_back({static_cast<uint32_t>(std::llround(std::max(0.0, seconds) * 10000.0)), 10000});
  exif.add(Exiv2::ExifKey(key), &value);
}

void addRational(Exiv2::ExifData& exif, const char* key, double number) {
  Exiv2::URationalValue value;
  value.value_.push_back(unsignedRational(number));
  exif.add(Exiv2::ExifKey(key), &value);
}

void addGps(Exiv2::ExifData& exif, const QVariantMap& gps) {
  if (gps.isEmpty()) return;
  exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
  bool ok = false;
  const double latitude = gps.value("Latitude").toDouble(&ok);
  if (ok && std::isfinite(latitude) && std::fabs(latitude) <= 90.0) {
    exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string(gps.value("LatitudeRef").toString() == "S" ? "S" : "N");
    addDegrees(exif, "Exif.GPSInfo.GPSLatitude", latitude);
  }
  const double longitude = gps.value("Longitude").toDouble(&ok);
  if (ok && std::isfinite(longitude) && std::fabs(longitude) <= 180.0) {
    exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string(gps.value("LongitudeRef").toString() == "W" ? "W" : "E");
    addDegrees(exif, "Exif.GPSInfo.GPSLongitude", longitude);
  }
  const double altitude = gps.value("Altitude").toDouble(&ok);
  if (ok && std::isfinite(altitude)) {
    exif["Exif.GPSInfo.GPSAltitudeRef"] = std::string(altitude < 0.0 ? "1" : "0");
    addRational(exif, "Exif.GPSInfo.GPSAltitude", altitude);
  }
  const double dop = gps.value("DOP").toDouble(&ok);
  if (ok && std::isfinite(dop) && dop >= 0.0) addRational(exif, "Exif.GPSInfo.GPSDOP", dop);
  const double direction = gps.value("ImgDirection").toDouble(&ok);
  if (ok && std::isfinite(direction) && direction >= 0.0) {
    exif["Exif.GPSInfo.GPSImgDirectionRef"] = std::string(gps.value("ImgDirectionRef").toString() == "M" ? "M" : "T");
    addRational(exif, "Exif.GPSInfo.GPSImgDirection", direction);
  }
  const QString stamp = gps.value("TimeStamp").toString();
  QDateTime when = QDateTime::fromString(stamp, ImageMetadata::kDateFormat);
  if (when.isValid()) {
    exif["Exif.GPSInfo.GPSDateStamp"] = when.date().toString("yyyy:MM:dd").toStdString();
  }
  const QTime time = when.isValid() ? when.time() : QTime::fromString(stamp.left(8), "HH:mm:ss");
  if (time.isValid()) {
    Exiv2::URationalValue value;
    value.value_ = {{uint32_t(time.hour()), 1}, {uint32_t(time.minute()), 1}, {uint32_t(time.second()), 1}};
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSTimeStamp"), &value);
  }
  for (auto it = gps.begin(); it != gps.end(); ++it) {
    if (gpsOwnKeys().count(it.key())) continue;
    const std::string key = "Exif.GPSInfo.GPS" + it.key().toStdString();
    if (!setTag(exif, key, it.value()))
      CLog::Format("ImageMetadataIO: %s is not written (unknown tag or unfit value)", key.c_str());
  }
}

// Everything EXIF carries of the dictionary, added to exif.
void addExif(Exiv2::ExifData& exif, const ImageMetadata& metadata) {
  const int orientation = metadata.orientation() != 0 ? metadata.orientation()
                                                      : metadata.value(ImageMetadata::kTIFFDictionary, "Orientation").toInt();
  if (orientation >= 1 && orientation <= 8) exif["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
  const std::pair<const char*, const char*> groups[] = {{ImageMetadata::kTIFFDictionary, "Exif.Image."},
                                                        {ImageMetadata::kExifDictionary, "Exif.Photo."}};
  for (const auto& [dictionary, prefix] : groups) {
    const QVariantMap entries = metadata.dictionaryForKey(dictionary);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      const std::string name = it.key().toStdString();
      // The pixel size is never read from a file (it was the source's); a writer that sets it states the
      // new file's.
      const bool pixelSize = name == "PixelXDimension" || name == "PixelYDimension";
      if (layoutTags().count(name) && !pixelSize) continue;
      if (!setTag(exif, prefix + name, it.value()))
        CLog::Format("ImageMetadataIO: %s%s is not written (unknown tag or unfit value)", prefix, name.c_str());
    }
  }
  addGps(exif, metadata.dictionaryForKey(ImageMetadata::kGPSDictionary));
}

// Adds one IPTC dataset of the application record by name; false when the name or the text does not fit.
bool addIptc(Exiv2::IptcData& iptc, const QString& name, const QString& text) {
  try {
    const Exiv2::IptcKey key("Iptc.Application2." + name.toStdString());
    auto value = Exiv2::Value::create(Exiv2::IptcDataSets::dataSetType(key.tag(), key.record()));
    if (value->read(text.toStdString()) != 0) return false;
    iptc.add(key, value.get());
    return true;
  } catch (const Exiv2::AnyError&) {
    return false;
  }
}

void removeXmp(Exiv2::XmpData& xmp, const std::function<bool(const std::string&)>& matches) {
  for (auto it = xmp.begin(); it != xmp.end();) {
    if (matches(it->key())) {
      it = xmp.erase(it);
    } else {
      ++it;
    }
  }
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Whether an XMP key describes a movie appended to the picture's file, as a phone's motion photo does (the
// camera's MotionPhoto... and MicroVideo... properties, whatever their prefix, and the container's
// directory of the file's items). A new file has no such movie: a reader that believed the description
// would look for one where there is none.
bool describesAppendedMovie(const std::string& key) {
  const std::size_t dot = key.find('.', 4);
  if (!startsWith(key, "Xmp.") || dot == std::string::npos) return false;
  const std::string prefix = key.substr(4, dot - 4);
  const std::string property = key.substr(dot + 1);
  if (startsWith(property, "MotionPhoto") || startsWith(property, "MicroVideo")) return true;
  if (!startsWith(property, "Directory")) return false;
  try {
    return Exiv2::XmpProperties::ns(prefix).find("/container/") != std::string::npos;
  } catch (...) {
    return false;
  }
}

// The picture's own XMP, made true of the new file: no thumbnails, no description of an appended movie,
// the dictionary's orientation and pixel size where the packet states them, no location when the
// dictionary has none, and the keywords and the application's own entries left to the dictionary (added
// after this).
void addXmpPacket(Exiv2::XmpData& xmp, const ImageMetadata& metadata) {
  const QString packet = metadata.dictionary().value(ImageMetadata::kXMPPacketKey).toString();
  if (packet.isEmpty()) return;
  if (Exiv2::XmpParser::decode(xmp, packet.toStdString()) != 0) {
    CLog::Line("ImageMetadataIO: the picture's XMP packet cannot be read; it is not written");
    xmp.clear();
    return;
  }
  const bool location = !metadata.dictionaryForKey(ImageMetadata::kGPSDictionary).isEmpty();
  removeXmp(xmp, [location](const std::string& key) {
    return startsWith(key, "Xmp.xmp.Thumbnails") || startsWith(key, "Xmp.xmpGImg.") || key == kXmpSubjectKey ||
           startsWith(key, "Xmp.dabwork.") || (!location && startsWith(key, "Xmp.exif.GPS")) || describesAppendedMovie(key);
  });
  const int orientation = metadata.orientation();
  if (xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != xmp.end() && orientation >= 1 && orientation <= 8)
    xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
  const std::pair<const char*, const char*> sizes[] = {{"Xmp.exif.PixelXDimension", ImageMetadata::kPixelWidthKey},
                                                       {"Xmp.exif.PixelYDimension", ImageMetadata::kPixelHeightKey},
                                                       {"Xmp.tiff.ImageWidth", ImageMetadata::kPixelWidthKey},
                                                       {"Xmp.tiff.ImageLength", ImageMetadata::kPixelHeightKey}};
  for (const auto& [key, entry] : sizes) {
    const auto found = xmp.findKey(Exiv2::XmpKey(key));
    if (found == xmp.end()) continue;
    bool ok = false;
    const int pixels = metadata.dictionary().value(entry).toInt(&ok);
    if (ok && pixels > 0) {
      xmp[key] = std::to_string(pixels);
    } else {
      xmp.erase(found);
    }
  }
}

void addIptcAndXmp(Exiv2::IptcData& iptc, Exiv2::XmpData& xmp, const ImageMetadata& metadata) {
  addXmpPacket(xmp, metadata);
  const QVariantMap entries = metadata.dictionaryForKey(ImageMetadata::kIPTCDictionary);
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it.key() == "Keywords") continue;
    const QStringList texts = it.value().typeId() == QMetaType::QStringList || it.value().typeId() == QMetaType::QVariantList
                                  ? it.value().toStringList()
                                  : QStringList{it.value().toString()};
    for (const QString& text : texts) {
      if (!addIptc(iptc, it.key(), text))
        CLog::Format("ImageMetadataIO: IPTC %s is not written (unknown dataset or unfit value)", qUtf8Printable(it.key()));
    }
  }
  const QStringList keywords = metadata.keywords();
  if (!keywords.isEmpty()) {
    Exiv2::XmpArrayValue subject(Exiv2::xmpBag);
    for (const QString& keyword : keywords) {
      const std::string text = keyword.toStdString();
      Exiv2::StringValue value(text);
      iptc.add(Exiv2::IptcKey(kIptcKeywordsKey), &value);
      subject.read(text);
    }
    xmp.add(Exiv2::XmpKey(kXmpSubjectKey), &subject);
  }
  if (!iptc.empty()) iptc[kIptcCharsetKey] = std::string(kIptcUtf8);
  const QVariantMap maker = metadata.dictionaryForKey(ImageMetadata::kMakerDictionary);
  if (maker.contains(ImageMetadata::kBurstKey))
    xmp[kXmpBurstKey] = maker.value(ImageMetadata::kBurstKey).toString().toStdString();
  if (maker.contains(ImageMetadata::kLivePhotoIdentifierKey))
    xmp[kXmpLivePhotoKey] = maker.value(ImageMetadata::kLivePhotoIdentifierKey).toString().toStdString();
}

void reportFailure(std::string* error, const std::string& reason) {
  CLog::Format("ImageMetadataIO: %s", reason.c_str());
  if (error) *error = reason;
}

}  // namespace

ImageMetadataIO::Format ImageMetadataIO::formatOfData(const QByteArray& data) {
  if (data.isEmpty() || data.size() > kMaximumDataSize) return Format::Unknown;
  setUpExiv2();
  try {
    switch (Exiv2::ImageFactory::getType(reinterpret_cast<const Exiv2::byte*>(data.constData()), static_cast<long>(data.size()))) {
      case Exiv2::ImageType::none: return Format::Unknown;
      case Exiv2::ImageType::jpeg: return Format::Jpeg;
      case Exiv2::ImageType::png: return Format::Png;
      case Exiv2::ImageType::tiff: return Format::Tiff;
#ifdef EXV_ENABLE_BMFF
      case Exiv2::ImageType::bmff: return Format::Heif;
#endif
      default: return Format::Other;
    }
  } catch (const std::exception&) {
    return Format::Unknown;
  }
}

std::optional<QVariantMap> ImageMetadataIO::readMetadata(const QByteArray& data, std::string* error) {
  if (data.isEmpty()) {
    reportFailure(error, "no data to read metadata from");
    return std::nullopt;
  }
  if (data.size() > kMaximumDataSize) {
    reportFailure(error, "the data is too large to read metadata from (" + std::to_string(data.size()) + " bytes)");
    return std::nullopt;
  }
  if (formatOfData(data) == Format::Unknown) {
    reportFailure(error, "the data is no image whose metadata can be read");
    return std::nullopt;
  }
  try {
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(data.constData()),
                                           static_cast<long>(data.size()));
    if (!image.get()) {
      reportFailure(error, "the data is no image whose metadata can be read");
      return std::nullopt;
    }
    image->readMetadata();
    if (image->imageType() != Exiv2::ImageType::jpeg && image->imageType() != Exiv2::ImageType::png &&
        image->imageType() != Exiv2::ImageType::tiff && image->exifData().empty() && image->xmpData().empty())
      addHeifItems(*image, data);
    return dictionaryOf(*image);
  } catch (const Exiv2::AnyError& exception) {
    reportFailure(error, std::string("the image's metadata is corrupt: ") + exception.what());
  } catch (const std::exception& exception) {
    reportFailure(error, std::string("reading the image's metadata failed: ") + exception.what());
  }
  return std::nullopt;
}

std::optional<QVariantMap> ImageMetadataIO::readMetadataFromFile(const std::string& path, std::string* error) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    reportFailure(error, "cannot open " + path + ": " + file.errorString().toStdString());
    return std::nullopt;
  }
  if (file.size() > kMaximumDataSize) {
    reportFailure(error, path + " is too large to read metadata from");
    return std::nullopt;
  }
  return readMetadata(file.readAll(), error);
}

QVariantMap ImageMetadataIO::pictureMetadata(const QByteArray& data, const std::vector<std::uint8_t>& colorProfile) {
  ImageMetadata metadata(readMetadata(data).value_or(QVariantMap()));
  metadata.setColorProfile(colorProfile);
  // The decoder hands the picture upright.
  metadata.setUpright();
  return metadata.dictionary();
}

QVariantMap ImageMetadataIO::pictureMetadataFromFile(const std::string& path,
                                                     const std::vector<std::uint8_t>& colorProfile) {
  ImageMetadata metadata(readMetadataFromFile(path).value_or(QVariantMap()));
  metadata.setColorProfile(colorProfile);
  metadata.setUpright();
  return metadata.dictionary();
}

bool ImageMetadataIO::writeMetadata(QByteArray& data, const QVariantMap& metadata, std::string* error) {
  const Format format = formatOfData(data);
  if (format != Format::Jpeg && format != Format::Png && format != Format::Tiff) {
    reportFailure(error, format == Format::Heif
                             ? "metadata cannot be written into HEIC data here (its encoder stores it)"
                             : "metadata can be written only into JPEG, PNG or TIFF data");
    return false;
  }
  try {
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(data.constData()),
                                           static_cast<long>(data.size()));
    image->readMetadata();
    // What describes the file itself (and a TIFF file's colour profile) stays; the rest is replaced.
    Exiv2::ExifData exif = image->exifData();
    exif.erase(std::remove_if(exif.begin(), exif.end(),
                              [](const Exiv2::Exifdatum& d) {
                                return !(d.groupName() == "Image" && layoutTags().count(d.tagName()) &&
                                         d.tagName() != "Orientation");
                              }),
               exif.end());
    const ImageMetadata dictionary(metadata);
    addExif(exif, dictionary);
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    addIptcAndXmp(iptc, xmp, dictionary);
    image->setExifData(exif);
    image->setIptcData(iptc);
    image->setXmpData(xmp);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    if (io.open() != 0) {
      reportFailure(error, "the written image cannot be read back");
      return false;
    }
    const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
    io.close();
    if (written.size_ <= 0) {
      reportFailure(error, "writing the metadata gave no data");
      return false;
    }
    data = QByteArray(reinterpret_cast<const char*>(written.pData_), static_cast<qsizetype>(written.size_));
    return true;
  } catch (const Exiv2::AnyError& exception) {
    reportFailure(error, std::string("writing the metadata failed: ") + exception.what());
  } catch (const std::exception& exception) {
    reportFailure(error, std::string("writing the metadata failed: ") + exception.what());
  }
  return false;
}

QByteArray ImageMetadataIO::exifBlock(const QVariantMap& metadata) {
  setUpExiv2();
  try {
    Exiv2::ExifData exif;
    addExif(exif, ImageMetadata(metadata));
    if (exif.empty()) return {};
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
  } catch (const std::exception& exception) {
    CLog::Format("ImageMetadataIO: the EXIF block cannot be made: %s", exception.what());
    return {};
  }
}

QByteArray ImageMetadataIO::xmpPacket(const QVariantMap& metadata) {
  setUpExiv2();
  try {
    Exiv2::IptcData iptc;  // HEIC has no IPTC item: its keywords travel as the XMP subject list
    Exiv2::XmpData xmp;
    addIptcAndXmp(iptc, xmp, ImageMetadata(metadata));
    if (xmp.empty()) return {};
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::omitPacketWrapper) != 0 || packet.empty()) {
      CLog::Line("ImageMetadataIO: the XMP packet cannot be made");
      return {};
    }
    return QByteArray::fromStdString(packet);
  } catch (const std::exception& exception) {
    CLog::Format("ImageMetadataIO: the XMP packet cannot be made: %s", exception.what());
    return {};
  }
}

#pragma GCC diagnostic pop
