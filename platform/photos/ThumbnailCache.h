#pragma once

// Thumbnails of library pictures in the desktop's shared thumbnail cache, as the freedesktop.org Thumbnail
// Managing Standard lays it out, so other desktop programs use ours and we use theirs:
// <cache>/thumbnails/normal (128 pixels) and .../large (256), each thumbnail a PNG named by the MD5 of the
// picture's file URI, carrying the URI and the picture's modification time (Thumb::URI, Thumb::MTime). A
// thumbnail whose time differs from the picture's is stale and made again. Folders are made with mode 0700
// and thumbnails written atomically with mode 0600, as the standard asks.
//
// Thumbnails are read and made on worker threads, never on the calling thread; every request completes once
// on the main queue, with the thumbnail or with an error (a picture that cannot be decoded, a time limit).
// A movie's thumbnail is its first frame, kept in the cache like a picture's, once the media layer gave the
// cache its movie frame reader (setMovieFrameReader); until then a movie gets a failure result.

#include <QImage>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace photos {

enum class ThumbnailSize { Normal = 128, Large = 256 };

struct ThumbnailResult {
  bool ok = false;
  QImage image;
  // The thumbnail file (also when made afresh).
  std::string thumbnailPath;
  // Taken from the cache rather than made.
  bool fromCache = false;
  std::string error;
};

class ThumbnailCache {
public:
  using Completion = std::function<void(const ThumbnailResult&)>;

  // cacheRoot is the folder that holds normal/ and large/ ($XDG_CACHE_HOME/thumbnails: standardRoot()).
  explicit ThumbnailCache(std::string cacheRoot, int workerThreads = 2);
  ~ThumbnailCache();
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  static std::string standardRoot();
  // The file URI of a local path, percent-encoded as the standard's URIs are.
  static std::string fileUri(const std::string& path);
  // The MD5 of the URI in lower-case hex, followed by ".png".
  static std::string thumbnailName(const std::string& uri);
  std::string thumbnailPath(const std::string& picturePath, ThumbnailSize size) const;

  // Any thread. The completion runs on the main queue.
  void request(const std::string& picturePath, ThumbnailSize size, Completion completion);
  void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
  // Requests whose work has not begun are dropped with a "cancelled" failure.
  void cancelAll();

  // The first frame of the movie at path, whole; null with the reason in error when it cannot be read.
  // Called on the cache's worker threads.
  using MovieFrameReader = std::function<QImage(const std::string& path, std::string& error)>;
  // Any thread: the movie frame reader of every cache of the process (empty: movies get no thumbnail).
  static void setMovieFrameReader(MovieFrameReader reader);
  static bool readsMovieFrames();

private:
  struct Workers;
  std::string m_root;
  std::chrono::milliseconds m_timeout{30000};
  std::unique_ptr<Workers> m_workers;
};

}  // namespace photos
