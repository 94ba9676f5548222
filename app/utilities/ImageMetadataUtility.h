#pragma once

// Saving an image to the photo album with metadata, and the comparison of stored signatures. A class of class methods. Main thread.
//
// Until the photo library exists, the album is the folder "Dabwork" in the user's Pictures folder
// (QStandardPaths::PicturesLocation; tests give their own folder). An image is written there as a PNG
// file under a new name ("Dabwork <date> <time>.png", numbered when taken), atomically: the name is
// reserved exclusively, the pixels go to a temporary file beside it, and a rename puts them in place.
//
// Metadata is a dictionary in the image-property layout: top-level values (such as "Orientation") and
// the dictionaries "{Exif}", "{TIFF}", "{IPTC}" and "{GPS}". The media subsystem's image metadata fills it
// in and writes it into the PNG file (as EXIF, IPTC and XMP), through the ImageMetadataProvider it
// registers at start-up. Without a provider the image is saved without metadata (and that is logged).
//
// Filler options (bits, see ImageMetadataProvider): 1 location and heading, 2 original date, 4 digitised
// date, 8 product keyword and software, 16 edit keyword, 32 orientation up, 64 maker and model.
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
#include "app/utilities/ImageMetadataProvider.h"
#include "platform/toolkit/values/Image.h"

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

  static constexpr int kDefaultOptions = 4;
  static constexpr int kOptionsWithoutMetadata = 46;
  static constexpr const char* kAlbumName = "Dabwork";
  static constexpr const char* kErrorDomain = "ImageMetadataUtility";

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

  // The media subsystem's filler and writer (null: none; images are saved without metadata).
  static void setMetadataProvider(std::shared_ptr<ImageMetadataProvider> provider);
  static std::shared_ptr<ImageMetadataProvider> metadataProvider();

  // Writes the image with the metadata into the album; the new file's path, or empty with error set. The
  // pixels are written upright, so a metadata orientation is written as up.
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
