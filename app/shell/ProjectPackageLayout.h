#pragma once

// The names inside a project, the same in a project file (one ZIP container) and in the folder packages
// that earlier versions saved, the sides its previews fit in and the most their entries are read to.
// Shared by the document and by the thumbnailer that file managers run.

#include <cstdint>

namespace ProjectPackageLayout {

inline constexpr const char* kExtension = ".dabwork";
inline constexpr const char* kContentsName = "Contents.dat";
inline constexpr const char* kQuickLookName = "QuickLook";
inline constexpr const char* kThumbnailName = "Thumbnail.jpg";
inline constexpr const char* kPreviewName = "Preview.jpg";
// The previews' paths inside the package.
inline constexpr const char* kThumbnailPath = "QuickLook/Thumbnail.jpg";
inline constexpr const char* kPreviewPath = "QuickLook/Preview.jpg";

// The preview fits in a square of this side, the thumbnail in the smaller one.
inline constexpr int kPreviewSide = 1280;
inline constexpr int kThumbnailSide = 512;
// The picture the desktop shows for the file fits in this side.
inline constexpr int kFileThumbnailSide = 1024;

// The most bytes a preview's entry is read to: an uncompressed RGBA picture of its side, which the JPEG
// kept there stays far below.
inline constexpr std::uint64_t kMaximumPreviewBytes = std::uint64_t(kPreviewSide) * kPreviewSide * 4;
inline constexpr std::uint64_t kMaximumThumbnailBytes = std::uint64_t(kThumbnailSide) * kThumbnailSide * 4;

}  // namespace ProjectPackageLayout
