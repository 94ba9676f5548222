#include "platform/photos/PhotoAsset.h"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/QVFileUtility.h"

namespace photos {

PhotoFileType photoFileType(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // Hidden files (a name beginning with a dot) are never assets, nor are names without an extension.
  if (name.empty() || name.front() == '.' || dot == std::string_view::npos || dot == 0) return PhotoFileType::None;
  const std::string extension = QV::Foundation::QVFileUtility::lowercaseExtension(name);
  static constexpr std::array<std::string_view, 22> kStills = {
      "jpg", "jpeg", "png", "tif", "tiff", "heic", "heif",
      // camera RAW
      "dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "orf", "rw2", "raf", "pef", "srw", "x3f"};
  static constexpr std::array<std::string_view, 3> kMovies = {"mov", "mp4", "m4v"};
  if (std::find(kStills.begin(), kStills.end(), extension) != kStills.end()) return PhotoFileType::Still;
  if (std::find(kMovies.begin(), kMovies.end(), extension) != kMovies.end()) return PhotoFileType::Movie;
  return PhotoFileType::None;
}

}  // namespace photos
