#include "graphics/SavePNG.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;

namespace {

// The encoder is deliberately small: the image data goes into the zlib stream in stored (uncompressed)
// deflate blocks, which every PNG reader accepts, so the library needs no compression dependency for a
// debugging aid. Files are larger than a compressing writer's.

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> result{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      result[n] = c;
    }
    return result;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian32(out, Crc32(out.data() + start, out.size() - start));
}

std::vector<std::uint8_t> BigEndianValues(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t value : values) PutBigEndian32(out, value);
  return out;
}

// How the pixels are laid out and which colour space the file is tagged with.
struct sPNGLayout {
  std::uint8_t colourType;  // 6 RGBA, 0 grey
  unsigned channels;
  enum class ETag { None, SRGB, DisplayP3 } tag;
};

std::vector<std::uint8_t> EncodePNG(const sPNGLayout& layout, int width, int height, const std::uint8_t* pixels) {
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header = BigEndianValues({std::uint32_t(width), std::uint32_t(height)});
  header.insert(header.end(), {8, layout.colourType, 0, 0, 0});  // 8 bits, deflate, adaptive filters, no interlace
  PutChunk(file, "IHDR", header);

  // Colour space: primaries and white point (cHRM, in units of 1/100000), the sRGB tone curve as a gamma
  // of 1/2.2 for older readers (gAMA), and coding-independent code points (cICP: primaries 1 sRGB or 12
  // Display P3, transfer 13 the sRGB curve, RGB, full range). sRGB images also carry the sRGB chunk.
  // Untagged files hold values, not colours, and carry none of these so that no reader converts them.
  if (layout.tag != sPNGLayout::ETag::None) {
    const bool displayP3 = layout.tag == sPNGLayout::ETag::DisplayP3;
    if (displayP3) {
      PutChunk(file, "cHRM", BigEndianValues({31270, 32900, 68000, 32000, 26500, 69000, 15000, 6000}));
    } else {
      PutChunk(file, "sRGB", {0});
      PutChunk(file, "cHRM", BigEndianValues({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000}));
    }
    PutChunk(file, "gAMA", BigEndianValues({45455}));
    PutChunk(file, "cICP", {std::uint8_t(displayP3 ? 12 : 1), 13, 0, 1});
  }

  // Scanlines, each led by filter type 0 (none).
  const std::size_t rowBytes = std::size_t(width) * layout.channels;
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const std::uint8_t* row = pixels + rowBytes * std::size_t(y);
    raw.insert(raw.end(), row, row + rowBytes);
  }

  std::vector<std::uint8_t> stream = {0x78, 0x01};  // zlib: deflate, 32K window, no dictionary
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
    const bool last = offset + length == raw.size();
    stream.push_back(last ? 1 : 0);  // stored block
    stream.push_back(static_cast<std::uint8_t>(length));
    stream.push_back(static_cast<std::uint8_t>(length >> 8));
    stream.push_back(static_cast<std::uint8_t>(~length));
    stream.push_back(static_cast<std::uint8_t>(~length >> 8));
    stream.insert(stream.end(), raw.begin() + std::ptrdiff_t(offset), raw.begin() + std::ptrdiff_t(offset + length));
    offset += length;
  } while (offset < raw.size());
  PutBigEndian32(stream, Adler32(raw));
  PutChunk(file, "IDAT", stream);
  PutChunk(file, "IEND", {});
  return file;
}

// Encodes the pixels and writes them to path; name leads the log lines.
bool SaveEncoded(const char* name, const std::string& path, const sPNGLayout& layout, int width, int height,
                 const void* pixels) {
  // The PNG limit on a side is 2^31 - 1; the memory for the encoded file is the practical one.
  constexpr std::uint64_t kMaximumBytes = std::uint64_t(1) << 30;
  if (path.empty() || !pixels || width < 1 || height < 1 ||
      std::uint64_t(width) * std::uint64_t(height) * layout.channels > kMaximumBytes) {
    CLog::Format("%s: nothing written for %d x %d pixels%s%s", name, width, height, pixels ? "" : ", no pixels",
                 path.empty() ? ", no path" : "");
    return false;
  }
  const std::vector<std::uint8_t> file = EncodePNG(layout, width, height, static_cast<const std::uint8_t*>(pixels));

  // Written beside the destination and renamed over it, so a reader never sees half a file.
  std::string why;
  if (!QVFileUtility::writeFileAtomically(path, file.data(), file.size(), &why)) {
    CLog::Format("%s: cannot write %s: %s", name, path.c_str(), why.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SavePNG(const std::string& path, bool displayP3, int width, int height, const void* pixels) {
  const sPNGLayout layout{6, 4, displayP3 ? sPNGLayout::ETag::DisplayP3 : sPNGLayout::ETag::SRGB};
  return SaveEncoded("SavePNG", path, layout, width, height, pixels);
}

bool SaveGrayPNG(const std::string& path, int width, int height, const void* pixels) {
  return SaveEncoded("SaveGrayPNG", path, sPNGLayout{0, 1, sPNGLayout::ETag::None}, width, height, pixels);
}

}  // namespace QV::Graphics
