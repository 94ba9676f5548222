#include "foundation/CFile.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "foundation/CHalf.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVPngWriter.h"

namespace QV::Foundation {

namespace {

// The dump files this program wrote: the only existing files a dump may replace.
struct SWritten {
  std::mutex mutex;
  std::set<std::string> paths;
};

SWritten& Written() {
  static SWritten written;
  return written;
}

bool ValidArguments(const char* operation, const std::string& path, int width, int height, const void* buffer) {
  if (path.empty() || buffer == nullptr || width < 1 || height < 1 ||
      static_cast<std::uint32_t>(width) > CImage::kMaximumSide ||
      static_cast<std::uint32_t>(height) > CImage::kMaximumSide) {
    CLog::Format("CFile: %s refused: path \"%s\", %d x %d pixels, %s buffer", operation, path.c_str(), width, height,
                 buffer ? "a" : "no");
    return false;
  }
  return true;
}

// libpng's complaints: kept for our own log line instead of going to standard error.
thread_local char tPNGError[160];

void PNGError(png_structp png, png_const_charp message) {
  std::snprintf(tPNGError, sizeof tPNGError, "%s", message != nullptr ? message : "");
  png_longjmp(png, 1);
}

void PNGWarning(png_structp, png_const_charp) {}

struct SPNGDescription {
  std::uint32_t width;
  std::uint32_t height;
  QVPngWriter::EPixels pixels;  // Grey8, RGBA8 or RGBA16
  bool displayP3;               // RGBA files carry sRGB or Display P3 tags; grey files none
};

// The PNG file's bytes of the rows; empty, with the reason in why, when they cannot be encoded.
std::vector<std::uint8_t> EncodeRows(const SPNGDescription& d, const std::vector<std::uint8_t>& pixels,
                                     std::string& why) {
  const bool grey = d.pixels == QVPngWriter::EPixels::Grey8;
  QVPngWriter::sSettings settings;
  settings.tag = grey ? QVPngWriter::ETag::None : d.displayP3 ? QVPngWriter::ETag::DisplayP3 : QVPngWriter::ETag::SRGB;
  return QVPngWriter::Encode({d.width, d.height, d.pixels, pixels.data(), pixels.size() / d.height}, settings, &why);
}

// The image's rows without padding, and how they are to be written.
SPNGDescription PackImageRows(const CImage& image, std::vector<std::uint8_t>& pixels) {
  const bool grey = image.Format() == CImage::EFormat::Grey8;
  const std::size_t rowBytes = std::size_t(image.Width()) * image.BytesPerPixel();
  pixels.resize(rowBytes * image.Height());
  for (std::uint32_t y = 0; y < image.Height(); ++y) std::memcpy(pixels.data() + y * rowBytes, image.Row(y), rowBytes);
  return {image.Width(), image.Height(), grey ? QVPngWriter::EPixels::Grey8 : QVPngWriter::EPixels::RGBA8,
          image.ColorSpace() == CColorSpaceName::DisplayP3};
}

// Writes the rows to path without replacing anything that is not one of our dumps.
bool WritePNG(const std::string& requested, const SPNGDescription& d, const std::vector<std::uint8_t>& pixels) {
  const std::string path = CFile::DumpPath(requested);
  if (path.empty()) return false;
  SWritten& written = Written();
  std::lock_guard lock(written.mutex);
  const bool ours = written.paths.count(path) != 0;
  struct stat existing {};
  const bool exists = ::lstat(path.c_str(), &existing) == 0;
  if (exists && (!ours || !S_ISREG(existing.st_mode))) {
    CLog::Format("CFile: refusing to write over %s, which is not one of our dump files", path.c_str());
    return false;
  }

  std::string why;
  const std::vector<std::uint8_t> bytes = EncodeRows(d, pixels, why);
  if (bytes.empty()) {
    CLog::Format("CFile: encoding %s failed: %s", path.c_str(), why.c_str());
    return false;
  }

  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    const int error = errno;
    CLog::Format("CFile: cannot create a file beside %s: %s", path.c_str(), std::strerror(error));
    return false;
  }
  FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(temporary.c_str());
    CLog::Format("CFile: cannot open a file beside %s", path.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = (std::fflush(file) == 0) && ok;
  ok = (std::fclose(file) == 0) && ok;
  if (ok) {
    // Our earlier dump is replaced; a new name is linked without replacing anything that appeared meanwhile.
    ok = exists ? ::rename(temporary.c_str(), path.c_str()) == 0 : ::link(temporary.c_str(), path.c_str()) == 0;
  }
  if (!ok) {
    const int error = errno;
    CLog::Format("CFile: cannot write %s: %s", path.c_str(), std::strerror(error));
  }
  ::unlink(temporary.c_str());  // after a rename the name is already gone
  if (ok) written.paths.insert(path);
  return ok;
}

// Copies an RGBA byte buffer, applying the flags.
std::vector<std::uint8_t> PrepareRGBA(int width, int height, bool alpha255, bool bgra, const std::uint8_t* rgba) {
  const std::size_t count = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> pixels(rgba, rgba + count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* p = pixels.data() + i * 4;
    if (alpha255) p[3] = 255;
    if (bgra) std::swap(p[0], p[2]);
  }
  return pixels;
}

}  // namespace

unsigned CFile::sPNG::Sample(std::uint32_t x, std::uint32_t y, int c) const {
  const std::size_t bytesPerSample = bitDepth == 16 ? 2 : 1;
  const std::size_t index = ((std::size_t(y) * width + x) * channels + c) * bytesPerSample;
  if (index + bytesPerSample > bytes.size()) return 0;
  return bitDepth == 16 ? (unsigned(bytes[index]) << 8) | bytes[index + 1] : bytes[index];
}

std::string CFile::DumpPath(std::string_view path) {
  if (path.empty()) {
    CLog::Line("CFile: no path for a dump file");
    return {};
  }
  if (path.find('/') != std::string_view::npos) return std::string(path);
  const std::string folder = QVFileUtility::temporaryDirectory();
  if (folder.empty()) return {};
  return folder + "/" + std::string(path);
}

std::uint8_t CFile::HalfToByte(std::uint16_t half) {
  const float v = std::floor(CHalf::ToFloat(half) * 255.0f + 0.5f);
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255 : static_cast<std::uint8_t>(v);
}

std::uint16_t CFile::HalfToUShort(std::uint16_t half) {
  const float v = std::floor(CHalf::ToFloat(half) * 65535.0f + 0.5f);
  if (!(v > 0.0f)) return 0;
  return v >= 65535.0f ? 65535 : static_cast<std::uint16_t>(v);
}

bool CFile::SaveRGBAToFile(const std::string& path, int width, int height, bool alpha255, bool bgra, bool displayP3,
                           const std::uint8_t* rgba) {
  if (!ValidArguments("SaveRGBAToFile", path, width, height, rgba)) return false;
  std::vector<std::uint8_t> pixels = PrepareRGBA(width, height, alpha255, bgra, rgba);
  return WritePNG(path, {std::uint32_t(width), std::uint32_t(height), QVPngWriter::EPixels::RGBA8, displayP3}, pixels);
}

bool CFile::SaveRGBAAsUCharToFile(const std::string& path, int width, int height, bool alpha255, bool bgra,
                                  bool displayP3, const std::uint16_t* rgbaHalves) {
  if (!ValidArguments("SaveRGBAAsUCharToFile", path, width, height, rgbaHalves)) return false;
  const std::size_t samples = std::size_t(width) * std::size_t(height) * 4;
  std::vector<std::uint8_t> bytes(samples);
  for (std::size_t i = 0; i < samples; ++i) bytes[i] = HalfToByte(rgbaHalves[i]);
  return SaveRGBAToFile(path, width, height, alpha255, bgra, displayP3, bytes.data());
}

bool CFile::SaveRGBAToFile(const std::string& path, int width, int height, bool alpha255, bool bgra, bool displayP3,
                           const std::uint16_t* rgbaHalves) {
  if (!ValidArguments("SaveRGBAToFile", path, width, height, rgbaHalves)) return false;
  const std::size_t count = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> pixels(count * 8);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t p[4] = {rgbaHalves[i * 4], rgbaHalves[i * 4 + 1], rgbaHalves[i * 4 + 2], rgbaHalves[i * 4 + 3]};
    if (alpha255) p[3] = 0x3C00;  // 1.0
    if (bgra) std::swap(p[0], p[2]);
    for (int c = 0; c < 4; ++c) {
      const std::uint16_t v = HalfToUShort(p[c]);
      pixels[i * 8 + c * 2] = static_cast<std::uint8_t>(v >> 8);
      pixels[i * 8 + c * 2 + 1] = static_cast<std::uint8_t>(v & 0xFF);
    }
  }
  return WritePNG(path, {std::uint32_t(width), std::uint32_t(height), QVPngWriter::EPixels::RGBA16, displayP3},
                  pixels);
}

bool CFile::SaveRToFile(const std::string& path, int width, int height, bool /*displayP3*/, const std::uint8_t* r) {
  if (!ValidArguments("SaveRToFile", path, width, height, r)) return false;
  std::vector<std::uint8_t> pixels(r, r + std::size_t(width) * std::size_t(height));
  return WritePNG(path, {std::uint32_t(width), std::uint32_t(height), QVPngWriter::EPixels::Grey8, false}, pixels);
}

bool CFile::SaveRAsUCharToFile(const std::string& path, int width, int height, bool displayP3,
                               const std::uint16_t* rHalves) {
  if (!ValidArguments("SaveRAsUCharToFile", path, width, height, rHalves)) return false;
  const std::size_t count = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = HalfToByte(rHalves[i]);
  return SaveRToFile(path, width, height, displayP3, bytes.data());
}

bool CFile::SaveRAsRRR255ToFile(const std::string& path, int width, int height, bool displayP3, const std::uint8_t* r) {
  if (!ValidArguments("SaveRAsRRR255ToFile", path, width, height, r)) return false;
  const std::size_t count = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> rgba(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = r[i];
    rgba[i * 4 + 3] = 255;
  }
  return SaveRGBAToFile(path, width, height, false, false, displayP3, rgba.data());
}

bool CFile::SaveRGBAAsRToFile(const std::string& path, int width, int height, bool displayP3,
                              const std::uint8_t* rgba) {
  if (!ValidArguments("SaveRGBAAsRToFile", path, width, height, rgba)) return false;
  const std::size_t count = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> r(count);
  for (std::size_t i = 0; i < count; ++i) r[i] = rgba[i * 4];
  return SaveRToFile(path, width, height, displayP3, r.data());
}

bool CFile::SaveImageToFile(const std::string& path, const CImage& image) {
  if (image.Empty()) {
    CLog::Format("CFile: SaveImageToFile refused: an empty image for \"%s\"", path.c_str());
    return false;
  }
  if (path.empty()) {
    CLog::Line("CFile: SaveImageToFile refused: no path");
    return false;
  }
  std::vector<std::uint8_t> pixels;
  const SPNGDescription description = PackImageRows(image, pixels);
  return WritePNG(path, description, pixels);
}

std::vector<std::uint8_t> CFile::EncodeRGBA(int width, int height, bool alpha255, bool bgra, bool displayP3,
                                            const std::uint8_t* rgba) {
  if (!ValidArguments("EncodeRGBA", "(memory)", width, height, rgba)) return {};
  const std::vector<std::uint8_t> pixels = PrepareRGBA(width, height, alpha255, bgra, rgba);
  std::string why;
  std::vector<std::uint8_t> bytes = EncodeRows(
      {std::uint32_t(width), std::uint32_t(height), QVPngWriter::EPixels::RGBA8, displayP3}, pixels, why);
  if (bytes.empty()) CLog::Format("CFile: encoding %d x %d pixels failed: %s", width, height, why.c_str());
  return bytes;
}

std::vector<std::uint8_t> CFile::EncodeImage(const CImage& image) {
  if (image.Empty()) {
    CLog::Line("CFile: EncodeImage refused: an empty image");
    return {};
  }
  std::vector<std::uint8_t> pixels;
  const SPNGDescription description = PackImageRows(image, pixels);
  std::string why;
  std::vector<std::uint8_t> bytes = EncodeRows(description, pixels, why);
  if (bytes.empty()) CLog::Format("CFile: encoding an image failed: %s", why.c_str());
  return bytes;
}

namespace {

// Decodes into out; no C++ object with a destructor lives in this frame across setjmp.
bool DecodePNG(FILE* file, CFile::sPNG& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_user_limits(png, CImage::kMaximumSide, CImage::kMaximumSide);
  png_read_info(png, info);
  png_set_expand(png);  // palette to RGB, low-bit grey to 8 bits, transparency to alpha
  png_read_update_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.channels = png_get_channels(png, info);
  out.bitDepth = png_get_bit_depth(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  out.bytes.resize(rowBytes * out.height);
  for (std::uint32_t y = 0; y < out.height; ++y) png_read_row(png, out.bytes.data() + y * rowBytes, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool CFile::ReadPNG(const std::string& path, sPNG& out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    CLog::Format("CFile: cannot open %s", path.c_str());
    return false;
  }
  sPNG read;
  tPNGError[0] = '\0';
  const bool ok = DecodePNG(file, read);
  std::fclose(file);
  if (!ok) {
    CLog::Format("CFile: %s is not a readable PNG file: %s", path.c_str(), tPNGError);
    return false;
  }
  out = std::move(read);
  return true;
}

int CFile::Compare(const std::string& path1, const std::string& path2) {
  sPNG a, b;
  if (!ReadPNG(path1, a) || !ReadPNG(path2, b)) return -1;
  if (a.width != b.width || a.height != b.height) {
    CLog::Format("CFile: cannot compare %s (%u x %u) with %s (%u x %u)", path1.c_str(), a.width, a.height,
                 path2.c_str(), b.width, b.height);
    return -1;
  }
  const std::size_t pixelA = std::size_t(a.channels) * (a.bitDepth == 16 ? 2 : 1);
  const std::size_t pixelB = std::size_t(b.channels) * (b.bitDepth == 16 ? 2 : 1);
  const std::size_t compared = std::min(pixelA, pixelB);
  int differing = 0;
  for (std::size_t i = 0; i < std::size_t(a.width) * a.height; ++i)
    if (std::memcmp(a.bytes.data() + i * pixelA, b.bytes.data() + i * pixelB, compared) != 0) ++differing;
  return differing;
}

}  // namespace QV::Foundation
