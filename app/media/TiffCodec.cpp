#include "app/media/TiffCodec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/media/ImageEncoder.h"

using QV::Foundation::CImage;

namespace {

// libtiff's largest single allocation apart from the pixels (which we allocate): strips, tiles, tags.
constexpr tmsize_t kMaximumLibraryAllocation = 256 << 20;

// The bytes libtiff reads or writes, with its position, and the first error it reported.
struct Stream {
  const std::uint8_t* data = nullptr;
  std::vector<std::uint8_t>* output = nullptr;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  std::string error;
  // A tag whose data could not be read (libtiff ignores such a tag with a warning): the file ends early.
  std::string unreadTag;
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t length) {
  auto* stream = static_cast<Stream*>(handle);
  if (length < 0 || stream->position >= stream->size) return 0;
  const std::uint64_t count = std::min<std::uint64_t>(std::uint64_t(length), stream->size - stream->position);
  if (stream->output != nullptr) {
    std::memcpy(buffer, stream->output->data() + stream->position, count);
  } else {
    std::memcpy(buffer, stream->data + stream->position, count);
  }
  stream->position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t length) {
  auto* stream = static_cast<Stream*>(handle);
  if (stream->output == nullptr || length < 0) return 0;
  const std::uint64_t end = stream->position + std::uint64_t(length);
  if (end > stream->output->size()) stream->output->resize(end);
  std::memcpy(stream->output->data() + stream->position, buffer, std::size_t(length));
  stream->position = end;
  stream->size = std::max<std::uint64_t>(stream->size, end);
  return length;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
  auto* stream = static_cast<Stream*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = stream->position;
  if (whence == SEEK_END) base = stream->size;
  const std::uint64_t target = base + offset;
  if (target < base) return static_cast<toff_t>(-1);
  stream->position = target;
  return target;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return static_cast<Stream*>(handle)->size; }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

int errorHandler(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
  auto* stream = static_cast<Stream*>(user);
  if (stream->error.empty()) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    stream->error = std::string(module != nullptr ? module : "libtiff") + ": " + message;
  }
  return 1;
}

int warningHandler(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
  auto* stream = static_cast<Stream*>(user);
  char message[512];
  std::vsnprintf(message, sizeof message, format, arguments);
  if (stream->unreadTag.empty() && std::strstr(message, "IO error") != nullptr)
    stream->unreadTag = std::string(module != nullptr ? module : "libtiff") + ": " + message;
  return 1;
}

// Opens the stream with our handlers and allocation bound; null when libtiff refuses it.
TIFF* open(Stream& stream, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaximumLibraryAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, errorHandler, &stream);
  TIFFOpenOptionsSetWarningHandlerExtR(options, warningHandler, &stream);
  TIFF* tiff = TIFFClientOpenExt("picture", mode, &stream, readProc, writeProc, seekProc, closeProc, sizeProc,
                                 mapProc, unmapProc, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

struct TiffHandle {
  TIFF* tiff;
  ~TiffHandle() {
    if (tiff != nullptr) TIFFClose(tiff);
  }
};

std::string corruptTiff(const Stream& stream, const char* what) {
  std::string text = std::string("the file is corrupt or not a TIFF picture: ") + what;
  if (!stream.error.empty()) text += " (" + stream.error + ")";
  return text;
}

// A TIFF opened for reading, with its picture's size. libtiff holds on to the stream: it stays in place.
struct OpenTiff {
  Stream stream;
  TiffHandle handle{nullptr};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Opens the bytes for reading into file, reads the picture's size and checks it against the cap. False
// (and error says why) when libtiff refuses the bytes; true with error saying why when the size is refused.
bool openForReading(OpenTiff& file, const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options,
                    std::string& error) {
  file.stream.data = data;
  file.stream.size = size;
  file.handle.tiff = open(file.stream, "rm");
  if (file.handle.tiff == nullptr) {
    error = corruptTiff(file.stream, "its header cannot be read");
    return false;
  }
  TIFFGetField(file.handle.tiff, TIFFTAG_IMAGEWIDTH, &file.width);
  TIFFGetField(file.handle.tiff, TIFFTAG_IMAGELENGTH, &file.height);
  error = ImageDecoder::checkSize(file.width, file.height, options);
  return true;
}

// libtiff multiplies colour by alpha; our images keep alpha straight.
void unpremultiply(CImage& image) {
  for (std::uint32_t y = 0; y < image.Height(); ++y) {
    std::uint8_t* pixel = image.Row(y);
    for (std::uint32_t x = 0; x < image.Width(); ++x, pixel += 4) {
      const unsigned alpha = pixel[3];
      if (alpha == 255 || alpha == 0) continue;
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(std::min(255u, (pixel[c] * 255u + alpha / 2) / alpha));
    }
  }
}

}  // namespace

ImageHeader TiffCodec::readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  ImageHeader header;
  header.format = ImageFileFormat::TIFF;
  OpenTiff file;
  if (openForReading(file, data, size, options, header.error)) {
    header.width = file.width;
    header.height = file.height;
  }
  return header;
}

DecodedImage TiffCodec::decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options) {
  DecodedImage result;
  result.format = ImageFileFormat::TIFF;
  OpenTiff file;
  if (!openForReading(file, data, size, options, result.error) || !result.error.empty()) return result;
  TIFF* tiff = file.handle.tiff;
  const Stream& stream = file.stream;
  const std::uint32_t width = file.width;
  const std::uint32_t height = file.height;
  if (!stream.unreadTag.empty()) {
    result.error = "the file ends early: part of its directory is missing (" + stream.unreadTag + ")";
    return result;
  }

  char message[1024] = {};
  if (TIFFRGBAImageOK(tiff, message) == 0) {
    result.error = std::string("the TIFF picture's layout cannot be read: ") + message;
    return result;
  }
  std::uint32_t profileLength = 0;
  void* profile = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileLength, &profile) != 0 && profile != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(profile);
    result.iccProfile.assign(bytes, bytes + profileLength);
  }
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  if (orientation < 1 || orientation > 8) orientation = ORIENTATION_TOPLEFT;
  std::uint16_t extraCount = 0;
  std::uint16_t* extraTypes = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
  const bool alpha = extraCount > 0;

  // The common layouts (8-bit grey, grey with alpha, RGB and RGBA in strips, unassociated alpha) are read
  // row by row as they are; everything else goes through libtiff's RGBA interface.
  std::uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  const bool straightAlpha = extraCount == 1 && extraTypes != nullptr && extraTypes[0] == EXTRASAMPLE_UNASSALPHA;
  const bool greyLayout = photometric == PHOTOMETRIC_MINISBLACK && (samples == 1 || (samples == 2 && straightAlpha));
  const bool rgbLayout = photometric == PHOTOMETRIC_RGB && (samples == 3 || (samples == 4 && straightAlpha));
  if (bits == 8 && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tiff) && (greyLayout || rgbLayout) &&
      TIFFScanlineSize64(tiff) == std::uint64_t(width) * samples) {
    const bool grey = samples == 1;
    result.image = CImage(width, height, grey ? CImage::EFormat::Grey8 : CImage::EFormat::RGBA8);
    if (result.image.Empty()) {
      result.error = "there is no memory for the picture";
      return result;
    }
    std::vector<std::uint8_t> row(std::size_t(width) * samples);
    for (std::uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(tiff, row.data(), y, 0) != 1 || !stream.error.empty()) {
        result.error = corruptTiff(stream, "its pixel data are missing, short or damaged");
        result.image = CImage();
        return result;
      }
      std::uint8_t* out = result.image.Row(y);
      if (grey) {
        std::memcpy(out, row.data(), width);
        continue;
      }
      for (std::uint32_t x = 0; x < width; ++x, out += 4) {
        const std::uint8_t* in = row.data() + std::size_t(x) * samples;
        if (samples == 2) {
          out[0] = out[1] = out[2] = in[0];
          out[3] = in[1];
        } else {
          std::memcpy(out, in, 3);
          out[3] = samples == 4 ? in[3] : 255;
        }
      }
    }
    result.image.SetOrientation(QV::Foundation::ImageOrientationFromExif(orientation));
    return result;
  }

  TIFFRGBAImage reader;
  if (TIFFRGBAImageBegin(&reader, tiff, 1, message) == 0) {
    result.error = std::string("the TIFF picture's layout cannot be read: ") + message;
    return result;
  }
  // The rows as stored: the orientation travels beside them, like in the other formats.
  reader.req_orientation = orientation;
  result.image = CImage(width, height, CImage::EFormat::RGBA8);
  bool complete = false;
  if (!result.image.Empty()) {
    // RGBA8 rows are packed and the pixels are 32-bit words of R, G, B, A bytes on a little-endian machine,
    // which is what libtiff's raster holds.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the raster's byte order assumes little-endian");
    auto* raster = reinterpret_cast<std::uint32_t*>(result.image.Pixels());
    complete = TIFFRGBAImageGet(&reader, raster, width, height) != 0;
  }
  TIFFRGBAImageEnd(&reader);
  if (result.image.Empty()) {
    result.error = "there is no memory for the picture";
    return result;
  }
  if (!complete || !stream.error.empty()) {
    result.error = corruptTiff(stream, "its pixel data are missing, short or damaged");
    result.image = CImage();
    return result;
  }
  if (alpha) unpremultiply(result.image);
  result.image.SetOrientation(QV::Foundation::ImageOrientationFromExif(orientation));
  return result;
}

std::vector<std::uint8_t> TiffCodec::encode(const CImage& image, const std::vector<std::uint8_t>& profile,
                                            std::string* error) {
  auto fail = [&](const std::string& reason) {
    if (error != nullptr) *error = reason;
    return std::vector<std::uint8_t>();
  };
  if (image.Empty()) return fail("the image is empty");
  std::vector<std::uint8_t> bytes;
  Stream stream;
  stream.output = &bytes;
  TIFF* tiff = open(stream, "w");
  if (tiff == nullptr) return fail("the TIFF writer could not start: " + stream.error);
  const bool grey = image.Format() == CImage::EFormat::Grey8;
  // An opaque picture is written without its alpha.
  const bool opaque = !grey && image.IsOpaqueRGBA();
  const int samples = grey ? 1 : opaque ? 3 : 4;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.Width());
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.Height());
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  if (samples == 4) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (!profile.empty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(profile.size()), profile.data());
  bool ok = true;
  // The predictor and the encoder change the row they are given: each row is handed over as a copy.
  const std::size_t rowBytes = std::size_t(image.Width()) * std::size_t(samples);
  std::vector<std::uint8_t> row(rowBytes);
  for (std::uint32_t y = 0; y < image.Height() && ok; ++y) {
    const std::uint8_t* source = image.Row(y);
    if (opaque) {
      for (std::uint32_t x = 0; x < image.Width(); ++x) std::memcpy(&row[x * 3], source + x * 4, 3);
    } else {
      std::memcpy(row.data(), source, rowBytes);
    }
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  ok = ok && TIFFWriteDirectory(tiff) != 0;
  TIFFClose(tiff);
  if (!ok || !stream.error.empty()) return fail("the TIFF writer failed: " + stream.error);
  bytes.resize(stream.size);
  return bytes;
}
