#pragma once

// Reading the metadata dictionary (ImageMetadata's layout) out of encoded image data, and writing it
// into encoded JPEG, PNG and TIFF data, through exiv2. Any thread (exiv2 is set up once, under a lock).
//
// What is carried, each way:
// - "Orientation" (top level and "{TIFF}"): the EXIF orientation tag.
// - "{TIFF}": the EXIF image (IFD0) tags by name: Make, Model, Software, DateTime, ImageDescription,
//   Artist, Copyright, ResolutionUnit...; "{Exif}": the EXIF photo tags by name (dates, user comment,
//   digital zoom, and the camera's exposure, lens and other settings). The tags that describe the file's
//   own layout (offsets, strip and tile sizes, pixel dimensions, compression, the maker note) are never
//   copied: the new file has its own.
// - "{GPS}": latitude and longitude as degrees with their "N"/"S" and "E"/"W" references, altitude
//   (negative below sea level), DOP, image direction and its reference, and the time stamp as UTC text
//   (the GPS date and time tags together); the other GPS tags by name without their "GPS" prefix
//   ("MapDatum", "Speed"...).
// - "{IPTC}": "Keywords", the IPTC keywords and those only the XMP subject list has (UTF-8), written as
//   both; the other datasets of the IPTC application record by name ("By-line" is "Byline", "City",
//   "Copyright"...), a list for the repeatable ones.
// - "XMPPacket": the file's whole XMP packet. Written back with what the dictionary says instead of its
//   own keywords, orientation and pixel size (where it states them) and application entries, without its
//   thumbnails, and without its location when the dictionary has no "{GPS}".
// - "{MakerNote}": the burst entry ("11") and the Live Photo identifier ("17"), in the application's own
//   XMP namespace (the camera makers' own notes are not written).
// - Reading also gives "PixelWidth" and "PixelHeight".
// Embedded thumbnails (the EXIF thumbnail, XMP thumbnails) are never read nor written. The colour profile
// ("ICCProfile") is the encoder's to write, not this class's.
//
// Outside data is untrusted: data larger than kMaximumDataSize is refused, and every failure (data that is
// no image, corrupt metadata, an exception inside exiv2) is a log line and a safe result.
//
// HEIC: exiv2 (0.27) reads the metadata of HEIC files but cannot write into them; writers of HEIC store
// exifBlock() and xmpPacket() through their encoder instead. Where exiv2 finds no metadata in a HEIC file
// (the item layout libheif writes), its EXIF and XMP items are read through libheif (HeifCodec), under the
// same size checks as its pictures, and parsed by exiv2.

#include <QByteArray>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ImageMetadataIO {
public:
  ImageMetadataIO() = delete;

  // Encoded data beyond this size (512 MiB) is not looked at.
  static constexpr qsizetype kMaximumDataSize = qsizetype(512) * 1024 * 1024;

  enum class Format { Unknown, Jpeg, Png, Tiff, Heif, Other };
  // The container exiv2 finds in the data (Other: an image format it knows but we do not write).
  static Format formatOfData(const QByteArray& data);

  // The metadata of the image in the data; nullopt (a log line, and the reason in error when given) when
  // the data is no image, too large, or its metadata cannot be read.
  static std::optional<QVariantMap> readMetadata(const QByteArray& data, std::string* error = nullptr);
  static std::optional<QVariantMap> readMetadataFromFile(const std::string& path, std::string* error = nullptr);

  // The metadata a picture read from data (or a file) keeps with it: readMetadata's dictionary (empty when
  // it cannot be read, which does not stop the picture) with the colour profile the picture was read with
  // (ImageMetadata::kICCProfileKey; none for an empty profile), saying up as the decoder's upright
  // picture reads (ImageMetadata::setUpright).
  static QVariantMap pictureMetadata(const QByteArray& data, const std::vector<std::uint8_t>& colorProfile);
  static QVariantMap pictureMetadataFromFile(const std::string& path, const std::vector<std::uint8_t>& colorProfile);

  // Replaces the EXIF, IPTC and XMP of encoded JPEG, PNG or TIFF data by the dictionary's. On failure
  // (another format, corrupt data) data is left as it was, false is returned with a log line and the
  // reason in error when given.
  static bool writeMetadata(QByteArray& data, const QVariantMap& metadata, std::string* error = nullptr);

  // The dictionary's EXIF as a TIFF-structured block (little-endian, no "Exif" prefix); empty when the
  // dictionary holds nothing EXIF can carry.
  static QByteArray exifBlock(const QVariantMap& metadata);
  // The XMP packet writeMetadata would put into a file for the dictionary (its own packet made true of the
  // new file, the keywords as the subject list, the application's entries), without the packet wrapper;
  // empty when there is nothing to carry or the packet cannot be made (a log line).
  static QByteArray xmpPacket(const QVariantMap& metadata);
};
