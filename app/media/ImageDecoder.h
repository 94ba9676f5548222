#pragma once

// Reading pictures from outside bytes (files the user opens, drops or pastes): JPEG, PNG, TIFF, HEIF (HEIC)
// and camera RAW (DNG and the cameras' own formats) into the libraries' image, 8-bit RGBA with straight
// alpha, or grey for grey pictures without alpha.
//
// Outside bytes are untrusted. Every reader learns the picture's size from its header and checks it
// against the pixel cap below before it allocates anything for the pixels; a file that ends early, holds
// damaged data, holds nothing, or holds another format than its name says is refused with an error
// that says which. A picture is never handed out incomplete.
//
// Colour: an embedded ICC profile is honoured. A profile that stands for one of the colour spaces the
// application names (sRGB, Display P3, the linear ones) labels the image with that name and leaves the
// pixels as they are (Display P3 pictures stay in Display P3); any other RGB profile is converted to
// sRGB. Pictures without a profile are sRGB. The profile as found travels with the result.
//
// Orientation, the application's one rule for pictures from files: a picture is made upright here, once,
// as it is read. The file's orientation (EXIF in JPEG and PNG, the orientation tag of TIFF, the flip of
// camera RAW files, the rotation and mirroring of a HEIF container) is applied to the pixels, which are
// handed out upright with the orientation Up, so that nothing after the reader (the painting and its
// working sizes, the detail levels, crop, undo, projects, exports, thumbnails) has an orientation to
// apply or to forget. The metadata read beside the picture says up in the same way
// (ImageMetadataIO::pictureMetadata); the EXIF block below is the file's as found. Pictures that do not
// come from a file (camera frames, movie frames) carry their orientation as the toolkit image's.
//
// Errors are return values (DecodedImage::error) plus a single log line. Any thread; no shared state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CImage.h"

enum class ImageFileFormat { Unknown, JPEG, PNG, TIFF, HEIF, RAW };

// A picture read from outside bytes, or why it could not be read.
struct DecodedImage {
  QV::Foundation::CImage image;
  ImageFileFormat format = ImageFileFormat::Unknown;
  // The embedded ICC profile as found (empty when there is none).
  std::vector<std::uint8_t> iccProfile;
  // The EXIF block as found, from its TIFF header on (empty when there is none).
  std::vector<std::uint8_t> exif;
  // Why the picture was refused; empty when it was read.
  std::string error;

  bool ok() const { return error.empty() && !image.Empty(); }
};

// A picture's size as its header gives it, checked against the cap, without reading the pixels.
struct ImageHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ImageFileFormat format = ImageFileFormat::Unknown;
  std::string error;

  bool ok() const { return error.empty(); }
};

// The pixel cap: the most pixels any reader accepts, 120 megapixels (a 100-megapixel photograph, 11648 x
// 8736, fits; its RGBA pixels take 480 MB). Each side is further limited to the libraries' largest side
// (CImage::kMaximumSide). Larger headers are refused before anything is allocated, so a hostile header
// cannot exhaust memory. This is the one place the cap is set; the readers take it from the options.
inline constexpr std::uint64_t kImageMaximumPixelCount = 120'000'000;

// How pictures are read (ImageDecoder::Options).
struct ImageDecodeOptions {
  // A smaller cap for callers that want one (the fuzz targets, thumbnails of untrusted drops); a larger
  // value than the pixel cap is taken as the cap.
  std::uint64_t maximumPixelCount = kImageMaximumPixelCount;
  // False leaves the pixels in the embedded profile's space (labelled by what it stands for, or empty).
  bool convertToSRGB = true;
};

class ImageDecoder {
public:
  ImageDecoder() = delete;

  // The pixel cap (above).
  static constexpr std::uint64_t kMaximumPixelCount = kImageMaximumPixelCount;
  // The most bytes a picture file (or a dropped picture) may have: 1 GiB (a 100-megapixel TIFF of 16-bit
  // RGB takes 600 MB). Larger files are refused before they are read.
  static constexpr std::uint64_t kMaximumFileSize = std::uint64_t(1) << 30;

  using Options = ImageDecodeOptions;

  // The format that the first bytes show (magic numbers; a TIFF whose first directory has the DNG version
  // is camera RAW); Unknown when none of ours.
  static ImageFileFormat formatOfBytes(const std::uint8_t* data, std::size_t size);
  // The format that a file name's extension names (case-insensitive); Unknown for other extensions.
  static ImageFileFormat formatOfExtension(std::string_view path);
  static const char* formatName(ImageFileFormat format);

  // Reads a picture from bytes.
  static DecodedImage decode(const std::uint8_t* data, std::size_t size, const Options& options = Options());
  static DecodedImage decode(const std::vector<std::uint8_t>& bytes, const Options& options = Options()) {
    return decode(bytes.data(), bytes.size(), options);
  }
  // Reads the bytes as a picture of the given format (decode takes the format from the bytes).
  static DecodedImage decodeAs(ImageFileFormat format, const std::uint8_t* data, std::size_t size,
                               const Options& options = Options());
  // Reads a picture file. A file whose extension names one of the formats but which holds another is
  // refused (mislabelled); a file with another extension is read by what it holds. A file named as camera
  // RAW that starts like a TIFF (most cameras' formats do) is read as camera RAW.
  static DecodedImage decodeFile(const std::string& path, const Options& options = Options());

  // The size of the picture in the bytes, from its header only.
  static ImageHeader readHeader(const std::uint8_t* data, std::size_t size, const Options& options = Options());
  static ImageHeader readHeader(const std::vector<std::uint8_t>& bytes, const Options& options = Options()) {
    return readHeader(bytes.data(), bytes.size(), options);
  }

  // For the readers: why a picture of the given size may not be read, or empty when it may.
  static std::string checkSize(std::uint64_t width, std::uint64_t height, const Options& options);
  // The orientation tag (1 to 8) of an EXIF block (from its TIFF header on); 0 when it has none or
  // cannot be read.
  static int exifOrientation(const std::uint8_t* data, std::size_t size);
  // For the readers: applies the colour rules above to a freshly read RGB(A) image and its profile.
  static void manageColor(DecodedImage& decoded, const Options& options);
};
