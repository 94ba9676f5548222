#include "app/media/ImageWriter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "app/media/ColorProfile.h"
#include "app/media/HeifCodec.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageEncoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/MediaErrors.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "foundation/CImaging.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;
using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

std::atomic<bool> g_optimizeForSharing{false};

// The pixels to write: converted to sRGB when optimising for sharing a Display P3 picture.
CImage pixelsToWrite(const tk::Image& image, std::string& reason) {
  CImage pixels = image.toCImage();
  if (pixels.Empty() || !g_optimizeForSharing.load() || pixels.ColorSpace() != CColorSpaceName::DisplayP3 ||
      pixels.Format() != CImage::EFormat::RGBA8)
    return pixels;
  if (!ColorProfile::convertToSRGB(pixels, ColorProfile::profileForColorSpace(CColorSpaceName::DisplayP3),
                                   &reason))
    return CImage();
  pixels.SetColorSpace(CColorSpaceName::SRGB);
  return pixels;
}

// The source's own profile when the pixels are still in the space it stands for (a camera's or an editor's
// sRGB or Display P3 profile, kept byte for byte); otherwise none here, and the encoder embeds the profile
// of the pixels' colour space (the space they were converted to).
std::vector<std::uint8_t> profileToKeep(const CImage& pixels, const QVariantMap& metadata) {
  if (pixels.Format() != CImage::EFormat::RGBA8) return {};
  std::vector<std::uint8_t> profile = ImageMetadata(metadata).colorProfile();
  if (profile.empty()) return {};
  const std::string space = pixels.ColorSpace().empty() ? std::string(CColorSpaceName::SRGB) : pixels.ColorSpace();
  return ColorProfile::colorSpaceOfProfile(profile) == space ? profile : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> bytesOf(const QByteArray& data) { return std::vector<std::uint8_t>(data.begin(), data.end()); }

// HEIC files are written without a rotation in their container, so the picture goes in upright: the
// stored pixels turned by the metadata's orientation, and the metadata saying up and giving the upright
// pixel size (where the source's EXIF stated one too). Readers see it as the other formats show it.
CImage uprightForHeic(const CImage& pixels, QVariantMap& dictionary) {
  ImageMetadata metadata(dictionary);
  const int orientation = metadata.orientation() != 0 ? metadata.orientation()
                                                      : metadata.value(ImageMetadata::kTIFFDictionary, "Orientation").toInt();
  CImage upright = pixels;
  if (orientation >= 2 && orientation <= 8) {
    upright.SetOrientation(QV::Foundation::ImageOrientationFromExif(orientation));
    const float side = float(std::max(pixels.Width(), pixels.Height()));
    upright = QV::Foundation::ScaleAndAutoRotate(upright, side, side);
  }
  metadata.setOrientation(1);
  const QVariantMap exif = metadata.dictionaryForKey(ImageMetadata::kExifDictionary);
  if (exif.contains("PixelXDimension"))
    metadata.setValue(ImageMetadata::kExifDictionary, "PixelXDimension", int(upright.Width()));
  if (exif.contains("PixelYDimension"))
    metadata.setValue(ImageMetadata::kExifDictionary, "PixelYDimension", int(upright.Height()));
  dictionary = metadata.dictionary();
  dictionary.insert(ImageMetadata::kPixelWidthKey, int(upright.Width()));
  dictionary.insert(ImageMetadata::kPixelHeightKey, int(upright.Height()));
  return upright;
}

QByteArray representation(const tk::Image& image, ImageFileFormat format, double quality,
                          const QVariantMap& metadata, std::string* error) {
  const char* formatName = ImageDecoder::formatName(format);
  std::string reason;
  const CImage pixels = pixelsToWrite(image, reason);
  if (pixels.Empty()) {
    if (reason.empty()) reason = "the image is empty";
    CLog::Format("ImageWriter: no %s data: %s", formatName, reason.c_str());
    setError(error, reason);
    return {};
  }
  ImageEncoder::Options options;
  options.quality = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
  options.iccProfile = profileToKeep(pixels, metadata);
  if (format == ImageFileFormat::HEIF) {
    // The HEIC encoder stores the metadata itself (it cannot be written into HEIC data afterwards).
    QVariantMap written = metadata;
    const CImage upright = uprightForHeic(pixels, written);
    options.exif = bytesOf(ImageMetadataIO::exifBlock(written));
    options.xmp = bytesOf(ImageMetadataIO::xmpPacket(written));
    const std::vector<std::uint8_t> bytes = ImageEncoder::encode(upright, format, options, error);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));  // empty: logged
  }
  const std::vector<std::uint8_t> bytes = ImageEncoder::encode(pixels, format, options, error);
  if (bytes.empty()) return {};  // the encoder logged it
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  if (!ImageMetadataIO::writeMetadata(data, metadata, error)) return {};  // logged there
  return data;
}

bool writeData(const QByteArray& data, const std::string& path, std::string* error) {
  if (data.isEmpty()) return false;
  return ImageEncoder::writeBytesAtomically(path, bytesOf(data), error);
}

}  // namespace

std::string ImageWriter::extensionForFileType(int type) {
  switch (type) {
    case kFileTypeJPEG: return ".jpg";
    case kFileTypePNG: return ".png";
    case kFileTypeTIFF: return ".tiff";
    case kFileTypeHEIC: return ".heic";
    default: return {};
  }
}

QByteArray ImageWriter::jpegRepresentation(const tk::Image& image, double quality, const QVariantMap& metadata,
                                           std::string* error) {
  return representation(image, ImageFileFormat::JPEG, quality, metadata, error);
}

QByteArray ImageWriter::pngRepresentation(const tk::Image& image, const QVariantMap& metadata, std::string* error) {
  return representation(image, ImageFileFormat::PNG, 1.0, metadata, error);
}

QByteArray ImageWriter::tiffRepresentation(const tk::Image& image, const QVariantMap& metadata, std::string* error) {
  return representation(image, ImageFileFormat::TIFF, 1.0, metadata, error);
}

bool ImageWriter::heicRepresentationSupported() {
  static const bool supported = HeifCodec::canEncode();
  return supported;
}

QByteArray ImageWriter::heicRepresentation(const tk::Image& image, double quality, const QVariantMap& metadata,
                                           std::string* error) {
  if (!heicRepresentationSupported()) {
    CLog::Line("ImageWriter: no HEIC data: HEIC files cannot be written here");
    setError(error, "HEIC files cannot be written here");
    return {};
  }
  return representation(image, ImageFileFormat::HEIF, quality, metadata, error);
}

bool ImageWriter::writeJpegRepresentation(const tk::Image& image, double quality, const QVariantMap& metadata,
                                          const std::string& path, std::string* error) {
  return writeData(jpegRepresentation(image, quality, metadata, error), path, error);
}

bool ImageWriter::writePngRepresentation(const tk::Image& image, const QVariantMap& metadata,
                                         const std::string& path, std::string* error) {
  return writeData(pngRepresentation(image, metadata, error), path, error);
}

bool ImageWriter::writeTiffRepresentation(const tk::Image& image, const QVariantMap& metadata,
                                          const std::string& path, std::string* error) {
  return writeData(tiffRepresentation(image, metadata, error), path, error);
}

bool ImageWriter::writeHeicRepresentation(const tk::Image& image, double quality, const QVariantMap& metadata,
                                          const std::string& path, std::string* error) {
  return writeData(heicRepresentation(image, quality, metadata, error), path, error);
}

std::string ImageWriter::writeImage(tk::Image& image, const std::string& directory, const std::string& name,
                                    int type, const QVariantMap& metadata, std::string* error) {
  if (const std::shared_ptr<VideoAsset> movie = VideoAsset::associatedVideoAsset(image))
    return VideoAssetMetadata::writeAssetWithMetadata(movie->path(), metadata, error);
  const std::string extension = extensionForFileType(type);
  if (extension.empty()) {
    CLog::Format("ImageWriter: image file type %d has no writer", type);
    setError(error, "image file type " + std::to_string(type) + " has no writer");
    return {};
  }
  if (directory.empty() || name.empty() || name.find('/') != std::string::npos) {
    CLog::Format("ImageWriter: cannot name a file \"%s\" in \"%s\"", name.c_str(), directory.c_str());
    setError(error, "no usable directory or file name");
    return {};
  }
  const std::string path = directory + "/" + name + extension;
  bool written = false;
  switch (type) {
    case kFileTypeJPEG: written = writeJpegRepresentation(image, kNamedJpegQuality, metadata, path, error); break;
    case kFileTypePNG: written = writePngRepresentation(image, metadata, path, error); break;
    case kFileTypeHEIC: written = writeHeicRepresentation(image, kNamedJpegQuality, metadata, path, error); break;
    default: written = writeTiffRepresentation(image, metadata, path, error); break;
  }
  return written ? path : std::string();
}

std::string ImageWriter::writeImage(tk::Image& image, const std::string& name, int type, const QVariantMap& metadata,
                                    std::string* error) {
  const std::string directory = QVFileUtility::temporaryDirectory();
  if (directory.empty()) {
    setError(error, "no temporary folder");  // logged by QVFileUtility
    return {};
  }
  return writeImage(image, directory, name, type, metadata, error);
}

void ImageWriter::optimizeForSharing(const std::function<void()>& work, bool optimize) {
  g_optimizeForSharing.store(optimize);
  if (work) work();
  g_optimizeForSharing.store(false);
}

bool ImageWriter::isOptimizingForSharing() { return g_optimizeForSharing.load(); }
