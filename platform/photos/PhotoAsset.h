#pragma once

// One asset of the photo library: a picture, a movie, or a Live Photo (a still and a movie of one folder
// that share a content identifier, or that carry none and share their name without the extension, or a
// motion photo: a JPEG with its movie appended; shown as one asset).
// Plain values, copied freely.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace photos {

enum class PhotoAssetKind : int { Photo = 1, Movie = 2, LivePhoto = 3 };

// What a file of a library folder is, from its extension (case does not matter).
enum class PhotoFileType { None, Still, Movie };
PhotoFileType photoFileType(std::string_view path);

// What tells whether a file changed since the index read it.
struct PhotoFileStamp {
  std::int64_t size = 0;
  // Nanoseconds since 1970 of the file's last change.
  std::int64_t modificationTime = 0;
  bool operator==(const PhotoFileStamp& other) const = default;
};

struct PhotoAsset {
  // Stays the same for the asset's file while the index lives, also when the file is renamed or moved.
  std::string localIdentifier;
  // The still of a photo or Live Photo, the movie of a movie.
  std::string path;
  // The movie of a Live Photo (empty otherwise, and for a motion photo, whose movie is inside its still).
  std::string moviePath;
  // The folder that holds path.
  std::string folder;
  PhotoAssetKind kind = PhotoAssetKind::Photo;
  // Pixels as the file declares them; 0 when not known yet (the caller may fill them in later).
  int pixelWidth = 0;
  int pixelHeight = 0;
  // Seconds, for movies and Live Photos; 0 when not known yet.
  double duration = 0.0;
  // Milliseconds since 1970 (UTC): when the picture was taken, or the file's time when the file does not say.
  std::int64_t captureDate = 0;
  // Where the picture was taken, in degrees (north and east positive); none when the file does not say.
  std::optional<double> latitude;
  std::optional<double> longitude;
  // Milliseconds since 1970 (UTC): when the index first saw the asset.
  std::int64_t addedDate = 0;
  bool favorite = false;
  // The Live Photo content identifier the file's metadata carries (empty when none): a still and a movie of
  // one folder that carry the same one are a Live Photo (without one on either, the same name makes one).
  std::string contentIdentifier;
  // The still's file (the movie's, for a movie) and a Live Photo's movie, as last read.
  PhotoFileStamp file;
  PhotoFileStamp movieFile;
  // The file's inode number: a file renamed or moved within the library keeps it (and its identifier).
  std::uint64_t fileNode = 0;
  // The file could not be read as what its extension says (truncated, corrupt or unreadable).
  bool broken = false;

  bool isMovie() const { return kind == PhotoAssetKind::Movie; }
  bool operator==(const PhotoAsset& other) const = default;
};

// What a file's metadata says of it; each fact is given only when the file states it.
struct PhotoMetadataFacts {
  // Seconds since 1970 (UTC) of the capture.
  std::optional<std::int64_t> captureDate;
  std::optional<double> latitude;
  std::optional<double> longitude;
  // Pixels as shown (a quarter turn already applied).
  std::optional<int> pixelWidth;
  std::optional<int> pixelHeight;
  // Seconds, for movies.
  std::optional<double> duration;
  // The Live Photo content identifier of a still or a movie.
  std::optional<std::string> contentIdentifier;
  // The still is a motion photo: a JPEG with its movie appended.
  bool motionPhoto = false;
};

// Reads the metadata of a file the index takes in (a still, or a movie for PhotoAssetKind::Movie); empty when
// the file says nothing or cannot be read. Called on the library's worker thread, so it must not touch the
// main thread's objects.
using PhotoMetadataReader = std::function<std::optional<PhotoMetadataFacts>(const std::string& path, PhotoAssetKind kind)>;

}  // namespace photos
