#include "app/media/ImageDecoder.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "app/media/ColorProfile.h"
#include "app/media/HeifCodec.h"
#include "app/media/JpegCodec.h"
#include "app/media/PngCodec.h"
#include "app/media/RawCodec.h"
#include "app/media/TiffCodec.h"
#include "foundation/CImaging.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

using QV::Foundation::CImage;
using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

bool startsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length,
                std::size_t offset = 0) {
  return size >= offset + length && std::memcmp(data + offset, magic, length) == 0;
}

// Whether the first directory of a TIFF holds the DNG version tag (a DNG file starts like any TIFF).
bool tiffIsDng(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return false;
  const bool little = data[0] == 'I';
  auto read16 = [&](std::uint64_t at) -> std::uint32_t {
    return little ? std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8
                  : std::uint32_t(data[at]) << 8 | std::uint32_t(data[at + 1]);
  };
  const std::uint64_t ifd = little ? read16(4) | std::uint64_t(read16(6)) << 16 : std::uint64_t(read16(4)) << 16 | read16(6);
  if (ifd + 2 > size) return false;
  const std::uint32_t count = read16(ifd);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t entry = ifd + 2 + std::uint64_t(i) * 12;
    if (entry + 2 > size) return false;
    if (read16(entry) == 50706) return true;
  }
  return false;
}

DecodedImage refused(ImageFileFormat format, std::string error) {
  DecodedImage result;
  result.format = format;
  result.error = std::move(error);
  return result;
}

}  // namespace

ImageFileFormat ImageDecoder::formatOfBytes(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr) return ImageFileFormat::Unknown;
  if (startsWith(data, size, "\xFF\xD8\xFF", 3)) return ImageFileFormat::JPEG;
  if (startsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return ImageFileFormat::PNG;
  // Camera RAW files with their own signatures: Canon (CR2, and CR3 in an ISO box), Olympus, Panasonic, Fujifilm.
  if ((startsWith(data, size, "II*\0", 4) && startsWith(data, size, "CR\2", 3, 8)) ||
      startsWith(data, size, "IIRO", 4) || startsWith(data, size, "IIRS", 4) || startsWith(data, size, "MMOR", 4) ||
      startsWith(data, size, "IIU\0", 4) || startsWith(data, size, "FUJIFILMCCD-RAW", 15) ||
      startsWith(data, size, "ftypcrx ", 8, 4)) {
    return ImageFileFormat::RAW;
  }
  if (startsWith(data, size, "II*\0", 4) || startsWith(data, size, "MM\0*", 4)) {
    return tiffIsDng(data, size) ? ImageFileFormat::RAW : ImageFileFormat::TIFF;
  }
  if (startsWith(data, size, "ftyp", 4, 4)) {
    static const char* const brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"};
    for (const char* brand : brands) {
      if (startsWith(data, size, brand, 4, 8)) return ImageFileFormat::HEIF;
    }
  }
  return ImageFileFormat::Unknown;
}

ImageFileFormat ImageDecoder::formatOfExtension(std::string_view path) {
  const std::string extension = QVFileUtility::lowercaseExtension(path);
  if (extension == "jpg" || extension == "jpeg" || extension == "jpe") return ImageFileFormat::JPEG;
  if (extension == "png") return ImageFileFormat::PNG;
  if (extension == "tif" || extension == "tiff") return ImageFileFormat::TIFF;
  if (extension == "heic" || extension == "heif" || extension == "hif") return ImageFileFormat::HEIF;
  static const char* const raws[] = {"dng", "cr2", "cr3", "nef", "nrw", "arw", "raf", "orf", "rw2", "pef", "srw"};
  for (const char* raw : raws) {
    if (extension == raw) return ImageFileFormat::RAW;
  }
  return ImageFileFormat::Unknown;
}

const char* ImageDecoder::formatName(ImageFileFormat format) {
  switch (format) {
    case ImageFileFormat::JPEG: return "JPEG";
    case ImageFileFormat::PNG: return "PNG";
    case ImageFileFormat::TIFF: return "TIFF";
    case ImageFileFormat::HEIF: return "HEIF";
    case ImageFileFormat::RAW: return "camera RAW";
    case ImageFileFormat::Unknown: break;
  }
  return "unknown";
}

std::string ImageDecoder::checkSize(std::uint64_t width, std::uint64_t height, const Options& options) {
  if (width == 0 || height == 0) {
    return "the header gives the picture no area (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  }
  const std::uint64_t cap = std::min(options.maximumPixelCount, kMaximumPixelCount);
  if (width > CImage::kMaximumSide || height > CImage::kMaximumSide || width * height > cap) {
    return "the picture is too large: " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the " + std::to_string(cap) + " pixels allowed";
  }
  return {};
}

int ImageDecoder::exifOrientation(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 8) return 0;
  const bool little = data[0] == 'I' && data[1] == 'I';
  if (!little && !(data[0] == 'M' && data[1] == 'M')) return 0;
  auto read16 = [&](std::size_t at) -> std::uint32_t {
    return little ? std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8
                  : std::uint32_t(data[at]) << 8 | std::uint32_t(data[at + 1]);
  };
  auto read32 = [&](std::size_t at) -> std::uint32_t {
    return little ? read16(at) | read16(at + 2) << 16 : read16(at) << 16 | read16(at + 2);
  };
  if (read16(2) != 42) return 0;
  const std::uint64_t ifd = read32(4);
  if (ifd + 2 > size) return 0;
  const std::uint32_t count = read16(ifd);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t entry = ifd + 2 + std::uint64_t(i) * 12;
    if (entry + 12 > size) return 0;
    if (read16(entry) != 0x0112) continue;
    if (read16(entry + 2) != 3 || read32(entry + 4) != 1) return 0;  // one SHORT
    const std::uint32_t value = read16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
  }
  return 0;
}

void ImageDecoder::manageColor(DecodedImage& decoded, const Options& options) {
  CImage& image = decoded.image;
  if (image.Empty()) return;
  if (decoded.iccProfile.empty()) {
    if (image.Format() == CImage::EFormat::RGBA8) image.SetColorSpace(QV::Foundation::CColorSpaceName::SRGB);
    return;
  }
  if (image.Format() != CImage::EFormat::RGBA8) return;  // grey pictures keep their grey
  const std::string known = ColorProfile::colorSpaceOfProfile(decoded.iccProfile);
  if (!known.empty()) {
    image.SetColorSpace(known);
    return;
  }
  if (!options.convertToSRGB) return;
  std::string error;
  if (ColorProfile::convertToSRGB(image, decoded.iccProfile, &error)) {
    image.SetColorSpace(QV::Foundation::CColorSpaceName::SRGB);
  } else {
    // A profile we cannot use is not a reason to refuse the picture: it is shown as sRGB.
    CLog::Format("ImageDecoder: the embedded colour profile is ignored: %s", error.c_str());
    image.SetColorSpace(QV::Foundation::CColorSpaceName::SRGB);
  }
}

DecodedImage ImageDecoder::decode(const std::uint8_t* data, std::size_t size, const Options& options) {
  return decodeAs(formatOfBytes(data, size), data, size, options);
}

DecodedImage ImageDecoder::decodeAs(ImageFileFormat format, const std::uint8_t* data, std::size_t size,
                                    const Options& options) {
  DecodedImage result;
  if (data == nullptr || size == 0) {
    result = refused(ImageFileFormat::Unknown, "there are no bytes: the file is empty");
  } else {
    switch (format) {
      case ImageFileFormat::JPEG: result = JpegCodec::decode(data, size, options); break;
      case ImageFileFormat::PNG: result = PngCodec::decode(data, size, options); break;
      case ImageFileFormat::TIFF: result = TiffCodec::decode(data, size, options); break;
      case ImageFileFormat::HEIF: result = HeifCodec::decode(data, size, options); break;
      case ImageFileFormat::RAW: result = RawCodec::decode(data, size, options); break;
      case ImageFileFormat::Unknown:
        result = refused(format, "the bytes are not a picture in a format that can be read");
        break;
    }
    result.format = format;
    if (result.error.empty() && result.image.Empty()) result.error = "the picture could not be read";
    // JPEG and PNG carry their orientation only in the EXIF block (TIFF and RAW readers report their own;
    // HEIF pictures come upright).
    if (result.error.empty() && (format == ImageFileFormat::JPEG || format == ImageFileFormat::PNG))
      if (const int orientation = exifOrientation(result.exif.data(), result.exif.size()); orientation != 0)
        result.image.SetOrientation(QV::Foundation::ImageOrientationFromExif(orientation));
    if (result.error.empty()) manageColor(result, options);
    // The one place a picture from a file is turned upright (see the header).
    if (result.error.empty() && result.image.Orientation() != QV::Foundation::EImageOrientation::Up) {
      result.image = QV::Foundation::TurnUpright(result.image);
      if (result.image.Empty()) result.error = "there is no memory to turn the picture upright";
    }
  }
  if (!result.error.empty()) {
    result.image = CImage();
    CLog::Format("ImageDecoder: refused a %s picture: %s", formatName(result.format), result.error.c_str());
  }
  return result;
}

DecodedImage ImageDecoder::decodeFile(const std::string& path, const Options& options) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    CLog::Format("ImageDecoder: cannot open \"%s\"", path.c_str());
    return refused(ImageFileFormat::Unknown, "the file cannot be opened");
  }
  const std::streamoff length = file.tellg();
  if (length <= 0) {
    CLog::Format("ImageDecoder: \"%s\" is empty", path.c_str());
    return refused(formatOfExtension(path), "the file is empty");
  }
  if (std::uint64_t(length) > kMaximumFileSize) {
    CLog::Format("ImageDecoder: \"%s\" is too large to be a picture we read", path.c_str());
    return refused(formatOfExtension(path), "the file is too large (" + std::to_string(length) + " bytes)");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), length);
  if (!file) {
    CLog::Format("ImageDecoder: cannot read \"%s\"", path.c_str());
    return refused(formatOfExtension(path), "the file cannot be read");
  }
  const ImageFileFormat named = formatOfExtension(path);
  const ImageFileFormat held = formatOfBytes(bytes.data(), bytes.size());
  // A TIFF-based RAW file (DNG and most camera formats) starts like a TIFF.
  const bool rawAsTiff = named == ImageFileFormat::RAW && held == ImageFileFormat::TIFF;
  if (named != ImageFileFormat::Unknown && held != named && !rawAsTiff) {
    const std::string error = held == ImageFileFormat::Unknown
                                  ? std::string("the file is named as ") + formatName(named) +
                                        " but does not hold a picture in that format"
                                  : std::string("the file is named as ") + formatName(named) + " but holds a " +
                                        formatName(held) + " picture";
    CLog::Format("ImageDecoder: refused \"%s\": %s", path.c_str(), error.c_str());
    return refused(named, error);
  }
  if (rawAsTiff) return decodeAs(ImageFileFormat::RAW, bytes.data(), bytes.size(), options);
  return decode(bytes, options);
}

ImageHeader ImageDecoder::readHeader(const std::uint8_t* data, std::size_t size, const Options& options) {
  ImageHeader header;
  if (data == nullptr || size == 0) {
    header.error = "there are no bytes: the file is empty";
  } else {
    header.format = formatOfBytes(data, size);
    switch (header.format) {
      case ImageFileFormat::JPEG: header = JpegCodec::readHeader(data, size, options); break;
      case ImageFileFormat::PNG: header = PngCodec::readHeader(data, size, options); break;
      case ImageFileFormat::TIFF: header = TiffCodec::readHeader(data, size, options); break;
      case ImageFileFormat::HEIF: header = HeifCodec::readHeader(data, size, options); break;
      case ImageFileFormat::RAW: header = RawCodec::readHeader(data, size, options); break;
      default: header.error = "the bytes are not a picture in a format whose header can be read"; break;
    }
  }
  if (!header.error.empty()) {
    CLog::Format("ImageDecoder: refused the header of a %s picture: %s", formatName(header.format),
                 header.error.c_str());
  }
  return header;
}
