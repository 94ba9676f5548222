#include "graphics/SavePNG.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVPngWriter.h"

namespace QV::Graphics {

using QV::Foundation::CLog;
using QV::Foundation::QVFileUtility;
using QV::Foundation::QVPngWriter;

namespace {

// The files are written for looking at, quickly and exactly: the rows go unfiltered into stored (uncompressed)
// deflate blocks, which every PNG reader accepts. Files are larger than a compressing writer's.

// How the pixels are laid out and which colour space the file is tagged with (sRGB and Display P3 files
// also carry coding-independent code points); untagged files hold values, not colours.
struct sPNGLayout {
  QVPngWriter::EPixels pixels;
  unsigned channels;
  QVPngWriter::ETag tag;
};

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
  QVPngWriter::sSettings settings;
  settings.compressionLevel = 0;
  settings.filterRows = false;
  settings.tag = layout.tag;
  settings.codePoints = true;
  std::string why;
  const std::vector<std::uint8_t> file =
      QVPngWriter::Encode({std::uint32_t(width), std::uint32_t(height), layout.pixels,
                           static_cast<const std::uint8_t*>(pixels), std::size_t(width) * layout.channels},
                          settings, &why);
  if (file.empty()) {
    CLog::Format("%s: cannot encode %s: %s", name, path.c_str(), why.c_str());
    return false;
  }

  // Written beside the destination and renamed over it, so a reader never sees half a file.
  if (!QVFileUtility::writeFileAtomically(path, file.data(), file.size(), &why)) {
    CLog::Format("%s: cannot write %s: %s", name, path.c_str(), why.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SavePNG(const std::string& path, bool displayP3, int width, int height, const void* pixels) {
  const sPNGLayout layout{QVPngWriter::EPixels::RGBA8, 4,
                          displayP3 ? QVPngWriter::ETag::DisplayP3 : QVPngWriter::ETag::SRGB};
  return SaveEncoded("SavePNG", path, layout, width, height, pixels);
}

bool SaveGrayPNG(const std::string& path, int width, int height, const void* pixels) {
  const sPNGLayout layout{QVPngWriter::EPixels::Grey8, 1, QVPngWriter::ETag::None};
  return SaveEncoded("SaveGrayPNG", path, layout, width, height, pixels);
}

}  // namespace QV::Graphics
