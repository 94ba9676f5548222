#pragma once

// The metadata dictionary that travels with every picture (tk::Image::metadata) and is written into
// every file the application exports, and the conventions written into it: software entry, keywords,
// dates, orientation, location, burst and Live Photo keys. A value: it holds the dictionary, and
// dictionary() hands it back to be stored on an image. Not thread-safe; one thread at a time.
//
// Layout (the image-property layout): top-level values ("Orientation", "PixelWidth", "PixelHeight")
// and the nested dictionaries "{TIFF}", "{Exif}", "{GPS}", "{IPTC}" and "{MakerNote}" (the camera maker's
// entries: "11" burst data, "17" the Live Photo identifier). Numbers the application writes are single
// precision (float), dates are text "yyyy:MM:dd HH:mm:ss" (capture and digitised dates in local time,
// the GPS time stamp in UTC), keywords are a string list.
//
// Two more top-level values keep what the picture came with whole, so that a file written from it carries
// it on: "XMPPacket", the picture's XMP packet as text, and "ICCProfile", the bytes of the colour profile
// embedded in the picture (ImageMetadataIO and ImageWriter use them; see there).
//
// Orientation: the toolkit's orientation (0 up, 1 down, 2 left, 3 right, 4 to 7 their mirrors) and the
// metadata orientation 1 to 8 of the image file standards, mapped both ways; anything else maps to up.
//
// Software entry: the product word, a blank and the short version (the application's version when one
// is set, else the version this build carries, e.g. "Dabwork 4.2"). A picture whose software entry
// begins with "Dabwork" is the application's own.
//
// Getters never change the dictionary (no empty nested dictionary is left behind by asking).
//
// What needs the application's services (the location service, the device, the toolkit clock, the RAW
// settings: autoPopulate, setLocation, the RAW type tests) lives in
// ImageMetadataServices.cpp, so that the dictionary and its reader (ImageMetadataIO) build with Qt, exiv2
// and the foundation alone (the metadata fuzz target links just those).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/utilities/LocationUtility.h"
#include "platform/toolkit/values/Image.h"

class ImageMetadata {
public:
  // What autoPopulate fills in (bits).
  enum Option : int {
    kOptionLocation = 1,         // GPS location and heading, each when the location service has one
    kOptionCaptureDate = 2,      // original date (and the TIFF date) = now
    kOptionDigitizedDate = 4,    // digitised date = now
    kOptionSoftware = 8,         // keyword "Dabwork", then the software entry
    kOptionEditKeyword = 16,     // keyword "Dabwork Edit"
    kOptionOrientationUp = 32,   // orientation = up
    kOptionDevice = 64,          // make and model of this machine
  };

  static constexpr const char* kOrientationKey = "Orientation";
  static constexpr const char* kPixelWidthKey = "PixelWidth";
  static constexpr const char* kPixelHeightKey = "PixelHeight";
  static constexpr const char* kXMPPacketKey = "XMPPacket";
  static constexpr const char* kICCProfileKey = "ICCProfile";
  static constexpr const char* kTIFFDictionary = "{TIFF}";
  static constexpr const char* kExifDictionary = "{Exif}";
  static constexpr const char* kGPSDictionary = "{GPS}";
  static constexpr const char* kIPTCDictionary = "{IPTC}";
  static constexpr const char* kMakerDictionary = "{MakerNote}";
  // Keys of the maker dictionary.
  static constexpr const char* kBurstKey = "11";
  static constexpr const char* kLivePhotoIdentifierKey = "17";
  // Keys of the GPS dictionary.
  static constexpr const char* kGPSTimeStamp = "TimeStamp";
  static constexpr const char* kGPSLatitudeRef = "LatitudeRef";
  static constexpr const char* kGPSLatitude = "Latitude";
  static constexpr const char* kGPSLongitudeRef = "LongitudeRef";
  static constexpr const char* kGPSLongitude = "Longitude";
  static constexpr const char* kGPSDOP = "DOP";
  static constexpr const char* kGPSAltitude = "Altitude";
  static constexpr const char* kGPSImgDirectionRef = "ImgDirectionRef";
  static constexpr const char* kGPSImgDirection = "ImgDirection";

  static constexpr const char* kProductKeyword = "Dabwork";
  static constexpr const char* kEditKeyword = "Dabwork Edit";
  static constexpr const char* kDateFormat = "yyyy:MM:dd HH:mm:ss";

  ImageMetadata() = default;
  explicit ImageMetadata(QVariantMap dictionary) : m_dictionary(std::move(dictionary)) {}

  const QVariantMap& dictionary() const { return m_dictionary; }

  // Fills in what the option bits say, in this order: orientation up, capture date, digitised date,
  // product keyword and software entry, edit keyword, make and model, location and heading.
  void autoPopulate(int options);

  // The nested dictionary under key (empty when missing or not a dictionary).
  QVariantMap dictionaryForKey(const QString& key) const;
  // Stores value under key in the nested dictionary, creating the dictionary when missing.
  void setValue(const QString& dictionary, const QString& key, const QVariant& value);
  QVariant value(const QString& dictionary, const QString& key) const;

  void setUserComment(const QString& comment);
  void setDescription(const QString& description);
  void setSoftware(const QString& software);
  void setKeywords(const QStringList& keywords);
  void setMake(const QString& make, const QString& model);
  void setMake(const QString& make, const QString& model, const QString& software);
  // Local date text as the original date and the TIFF date.
  void setDateOriginal(const QDateTime& date);
  // Local date text as the digitised date.
  void setDateDigitized(const QDateTime& date);
  void setDigitalZoom(double zoom);

  // Adds the keyword unless it is present.
  void appendKeyword(const QString& keyword);
  bool hasKeyword(const QString& keyword) const;
  QStringList keywords() const;

  // The metadata orientation, at the top level and in the TIFF dictionary. Values outside 1...8 are
  // refused with a log line.
  void setOrientation(int orientation);
  // The top-level orientation; 0 when missing.
  int orientation() const;
  void setImageOrientation(tk::ImageOrientation orientation);
  tk::ImageOrientation imageOrientation() const;
  // The metadata of the same picture once its pixels are turned upright: an orientation it states
  // (top level or TIFF dictionary) becomes 1, and for a quarter turn the pixel sizes it states (top level
  // and EXIF) are exchanged. Metadata without an orientation is left as it is.
  void setUpright();

  // Nothing for no location / no heading; otherwise the GPS entries merged over the existing ones.
  void setLocation(const std::optional<LocationUtility::Location>& location);
  void setHeading(const std::optional<LocationUtility::Heading>& heading);
  // Latitude and longitude (signed by their references); nullopt without a GPS dictionary or without
  // both numbers.
  std::optional<LocationUtility::Location> location() const;
  // The GPS image direction; 0 without one.
  double trueHeading() const;

  // The TIFF software entry; nullopt without one.
  std::optional<QString> softwareMetadata() const;
  bool hasSoftwareMetadata(const QString& prefix) const;

  bool hasBurstMetadata() const;
  // Removes the burst entry and nothing else of the maker dictionary.
  void removeBurstMetadata();
  std::optional<QString> livePhotoIdentifier() const;
  bool isLivePhoto() const { return livePhotoIdentifier().has_value(); }
  void setLivePhotoIdentifier(const QString& identifier);

  bool hasResolutionUnit() const;

  // The colour profile the picture came with (bytes); empty when none. An empty profile removes the entry.
  void setColorProfile(const std::vector<std::uint8_t>& profile);
  std::vector<std::uint8_t> colorProfile() const;

  // --- Class services ---
  static int metadataOrientationFromImageOrientation(tk::ImageOrientation orientation);
  // 0 (a missing entry) and values outside 1...8 give up.
  static tk::ImageOrientation imageOrientationFromMetadataOrientation(int orientation);

  // "Dabwork <short version>".
  static QString softwareEntry();
  static QString localDateText(const QDateTime& date);
  static QString utcDateText(const QDateTime& date);
  // The time the dates are filled with: now, or the test's.
  static QDateTime now();
  static void setNowForTesting(std::optional<QDateTime> now);

  // The media type of a camera RAW file with this extension (without the dot, any case), or empty when
  // RAW formats are not supported, the extension is empty, or it names no RAW format.
  static std::string rawFormatTypeForExtension(const std::string& extension);
  // The media type itself when RAW formats are supported and it is a camera RAW type, else empty.
  static std::string rawFormatTypeForType(const std::string& mediaType);

  // The RAW mark of a picture decoded from a camera RAW file (false when nothing is attached). Set by
  // whoever decodes the picture, before the picture is shared: associated values are main-thread state.
  static void setIsRawFormat(tk::Image& image, bool raw);
  static bool isRawFormat(const tk::Image& image);

private:
  QVariantMap m_dictionary;
};
