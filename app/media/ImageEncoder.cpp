#include "app/media/ImageEncoder.h"

#include "app/media/ColorProfile.h"
#include "app/media/HeifCodec.h"
#include "app/media/JpegCodec.h"
#include "app/media/MediaErrors.h"
#include "app/media/PngCodec.h"
#include "app/media/TiffCodec.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CImage;
using QV::Foundation::CLog;

namespace {

std::vector<std::uint8_t> profileToEmbed(const CImage& image, const ImageEncoder::Options& options) {
  if (!options.embedColorProfile) return {};
  if (!options.iccProfile.empty()) return options.iccProfile;
  const bool grey = image.Format() == CImage::EFormat::Grey8;
  return ColorProfile::profileForColorSpace(image.ColorSpace(), grey);
}

}  // namespace

std::vector<std::uint8_t> ImageEncoder::encode(const CImage& image, ImageFileFormat format, const Options& options,
                                               std::string* error) {
  std::string reason;
  std::vector<std::uint8_t> bytes;
  if (image.Empty()) {
    reason = "the image is empty";
  } else {
    const std::vector<std::uint8_t> profile = profileToEmbed(image, options);
    switch (format) {
      case ImageFileFormat::JPEG: bytes = JpegCodec::encode(image, options.quality, profile, options.exif, &reason); break;
      case ImageFileFormat::PNG: bytes = PngCodec::encode(image, profile, options.exif, &reason); break;
      case ImageFileFormat::TIFF: bytes = TiffCodec::encode(image, profile, &reason); break;
      case ImageFileFormat::HEIF: bytes = HeifCodec::encode(image, options.quality, profile, options.exif, options.xmp, &reason); break;
      default:
        reason = std::string(ImageDecoder::formatName(format)) + " files cannot be written";
        break;
    }
  }
  if (bytes.empty()) {
    if (reason.empty()) reason = "the writer produced nothing";
    CLog::Format("ImageEncoder: cannot write a %s picture: %s", ImageDecoder::formatName(format), reason.c_str());
    setError(error, reason);
  }
  return bytes;
}

bool ImageEncoder::writeBytesAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                        std::string* error) {
  if (path.empty()) {
    CLog::Line("ImageEncoder: no path to write to");
    setError(error, "no path to write to");
    return false;
  }
  std::string reason;
  if (!QV::Foundation::QVFileUtility::writeFileAtomically(path, bytes.data(), bytes.size(), &reason)) {
    CLog::Format("ImageEncoder: cannot write \"%s\": %s", path.c_str(), reason.c_str());
    setError(error, "the file cannot be written: " + reason);
    return false;
  }
  return true;
}

std::string ImageEncoder::writeFile(const CImage& image, const std::string& path, ImageFileFormat format,
                                    const Options& options, std::string* error) {
  if (format == ImageFileFormat::Unknown) format = ImageDecoder::formatOfExtension(path);
  const std::vector<std::uint8_t> bytes = encode(image, format, options, error);
  if (bytes.empty()) return {};
  return writeBytesAtomically(path, bytes, error) ? path : std::string();
}
