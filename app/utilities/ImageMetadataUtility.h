#pragma once

// Saving an image to the photo album with metadata and the metadata filler it uses, and the comparison
// of stored signatures. A class of class methods. Main thread.
//
// Until the photo library exists, the album is the folder "Dabwork" in the user's Pictures folder
// (QStandardPaths::PicturesLocation; tests give their own folder). An image is written there as a PNG
// file under a new name ("Dabwork <date> <time>.png", numbered when taken), atomically: the name is
// reserved exclusively, the pixels go to a temporary file beside it, and a rename puts them in place.
//
// Metadata is a dictionary in the image-property layout: top-level values (such as "Orientation") and
// the dictionaries "{Exif}", "{TIFF}", "{IPTC}" and "{GPS}". A PNG file holds it as text entries: one per
// value, named "Orientation" or "Exif.DateTimeOriginal" (a PNG text key holds no colon), lists joined with ", ". Writing it as EXIF, TIFF,
// IPTC and GPS tags needs an image-metadata library (exiv2), which the application does not use yet.
//
// Filler options (bits): 1 location and heading (from LocationUtility, when it has them), 2 original date,
// 4 digitised date, 8 product keyword and software, 16 edit keyword, 32 orientation reset, 64 maker and
// model (the system's name and the hardware model).
//
// Signatures: a signature is an array of segments, each a run of points. The signature subsystem's
// segments are compared through SignatureSegmentComparable, the little this side needs of them (declared
// here, so that the utilities do not reach up into the signature subsystem): whether a segment has points,
// and equality. Before comparing, each array loses a last segment without points (the trailing empty
// segment a finished stroke leaves): signatureSegmentsWithoutEmptyLast, which the signature store uses too.

#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/utilities/AppError.h"
#include "platform/toolkit/Image.h"

// What the comparison needs of a signature segment.
class SignatureSegmentComparable {
public:
  virtual ~SignatureSegmentComparable();
  virtual bool hasPoints() const = 0;
  virtual bool isEqualToSegment(const SignatureSegmentComparable& other) const = 0;
};

using SignatureSegmentArray = std::vector<std::shared_ptr<const SignatureSegmentComparable>>;

class ImageMetadataUtility {
public:
  ImageMetadataUtility() = delete;

  enum Option {
    kLocation = 1,
    kOriginalDate = 2,
    kDigitizedDate = 4,
    kProductKeywordAndSoftware = 8,
    kEditKeyword = 16,
    kOrientationReset = 32,
    kMakerAndModel = 64,
  };
  static constexpr int kDefaultOptions = 4;
  static constexpr int kOptionsWithoutMetadata = 46;
  static constexpr const char* kAlbumName = "Dabwork";
  static constexpr const char* kErrorDomain = "ImageMetadataUtility";
  // The maker dictionary and its burst entry.
  static constexpr const char* kMakerNoteDictionary = "{MakerNote}";
  static constexpr const char* kBurstKey = "11";

  // error is null on success (and when the save did not happen because access is missing).
  using Completion = std::function<void(const AppError* error)>;

  static void saveToAlbum(const tk::ImagePtr& image, Completion completion);
  // With the default options (4).
  static void saveToAlbumWithMetadata(const tk::ImagePtr& image, const QVariantMap* metadata, Completion completion);
  // With metadata: a copy without burst information, filled in with the options; without: a new
  // dictionary filled in with options 46. Without photo access the access prompt shows and the completion
  // gets no error; otherwise the image is written and a failure shows as a share error alert and reaches
  // the completion. The completion runs on a later main-queue turn.
  static void saveToAlbumWithMetadata(const tk::ImagePtr& image, const QVariantMap* metadata, int options,
                                      Completion completion);

  static void autoPopulateMetadata(QVariantMap& metadata, int options);
  static void removeBurstMetadata(QVariantMap& metadata);

  // Writes the image with the metadata into the album; the new file's path, or empty with error set.
  static std::string exportNewAsset(const tk::ImagePtr& image, const QVariantMap& metadata, AppError& error);

  // The album folder: "Dabwork" in the Pictures folder.
  static std::string albumDirectory();
  // The folder that stands for the Pictures folder (empty: the user's again).
  static void setPicturesDirectoryForTesting(std::string directory);

  // --- Signatures ---
  // The array itself when its last segment has points; otherwise a copy without the last segment. A
  // null segment counts as one without points.
  static SignatureSegmentArray signatureSegmentsWithoutEmptyLast(const SignatureSegmentArray& segments);
  // Both arrays trimmed, then compared element by element (two null segments are equal).
  static bool isEqualToSignatureArray(const SignatureSegmentArray& segments, const SignatureSegmentArray& other);
};
