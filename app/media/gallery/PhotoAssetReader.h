#pragma once

// Reading a library asset's files for the gallery's requests, on the requests' worker queue: a picture at
// full resolution (upright and cropped when asked), a movie with its first frame, and the metadata
// dictionary (ImageMetadataIO's for pictures, VideoAssetMetadata's for movies).
//
// Everything is local: the library's assets are files in the user's folders, so there is nothing to
// download and no working file is written; a movie is read where it lies. A file is read whole into
// memory once and the picture and its metadata are taken from those bytes. Reading a file that fails with
// a transient error (interrupted, busy, out of file handles, an I/O error of a slow or network disk) is
// tried again a few times with a growing pause; any other failure (no such file, no permission, not a
// picture) fails at once. Failures are results with an error text, never exceptions. Any thread.

#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/photos/PhotoAsset.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class VideoAsset;

namespace QV::Foundation {
class CDispatchQueue;
}

// What a request read of an asset.
struct PhotoAssetContent {
  // The picture (a picture's, or a movie's first frame with the movie attached).
  tk::ImagePtr image;
  // The movie of a movie or of a Live Photo.
  std::shared_ptr<VideoAsset> movie;
  std::optional<QVariantMap> metadata;
  // Why it could not be read; empty when it was.
  std::string error;

  bool ok() const { return error.empty(); }
};

class PhotoAssetReader {
public:
  PhotoAssetReader() = delete;

  // Reads a file's bytes into bytes; 0 or the errno of the failure.
  using FileReader = std::function<int(const std::string& path, std::vector<std::uint8_t>& bytes)>;

  // How often a read is tried in all, and the pause before each further try (attempt 1 is the first
  // retry): 25 ms, doubling.
  static constexpr int kAttempts = 4;
  static std::chrono::milliseconds retryDelay(int attempt);
  // Whether a read that failed with the errno may succeed when tried again.
  static bool isTransientError(int error);

  // The file's bytes, tried again on transient errors; false with the reason in error.
  static bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

  // The still of a picture or Live Photo at full resolution with its metadata. crop is a normalised
  // rectangle of the upright picture (0 to 1 on both axes); the zero rectangle keeps the whole picture,
  // which then keeps its file's orientation.
  static PhotoAssetContent readPicture(const photos::PhotoAsset& asset, const tk::Rect& crop = tk::Rect());
  // A movie file with its first frame (the movie attached to it, its media subtypes set).
  static PhotoAssetContent readMovie(const std::string& path, std::uint64_t mediaSubtypes = 0);
  // The asset's metadata dictionary (saying up, as readPicture's picture reads), or nullopt with the reason
  // in error.
  static std::optional<QVariantMap> readMetadata(const photos::PhotoAsset& asset, std::string& error);

  // The queue on which the requests read: one for the process.
  static QV::Foundation::CDispatchQueue& queue();

  // Tests: reads files through reader instead of the file system (null: the file system again).
  static void setFileReaderForTesting(FileReader reader);
};
